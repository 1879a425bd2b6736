/*
 * Reads, writes and exports the rows of the PARAMETRES table in the local base, each found by its
 * numeric code. The typed readers all go through ChercherParametre and differ only in how they
 * convert the text found. Readers and writers accept a recordset the caller has already opened,
 * which saves reopening the table over several calls, and otherwise open one of their own.
 */
#include "common/Parametres.h"

#include "common/FichierReponse.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"

namespace parametres {

namespace {
const QString kTable = QStringLiteral("PARAMETRES");

// The table to work on: the caller's, or one opened here.
db::Recordset* tableParametres(const db::BasesOuvertes& bases, db::Recordset* donnee, db::Recordset& propre) {
    // A table supplied by the caller must be open on its key, since the functions seek in it, and
    // its current row moves.
    if (donnee) return donnee;
    if (OuvrirParametres(bases, propre).echec()) return nullptr;
    return &propre;
}

// The key is compared as a number, so the enumeration is converted to int first.
db::Valeur cle(CodeParametre code) {
    return db::Valeur(int(code));
}
} // namespace

db::Erreur OuvrirParametres(const db::BasesOuvertes& bases, db::Recordset& table) {
    return db::ouvrirSurCle(bases.BaseLocale, kTable, table);
}

std::optional<db::Valeur> ChercherParametre(const db::BasesOuvertes& bases, CodeParametre code,
                                            db::Recordset* table) {
    // Opening the table and seeking its row under one read lock.
    db::LecturesGroupees lectures(bases.BaseLocale);
    // Declared here because rs may point to it: it has to live until the value has been read.
    db::Recordset propre;
    db::Recordset* rs = tableParametres(bases, table, propre);
    if (!rs) return std::nullopt;
    // A table that will not open, a failed seek and a missing row all give nullopt; callers cannot
    // tell them apart.
    if (rs->chercher(QStringLiteral("="), {cle(code)}).echec() || rs->aucuneCorrespondance())
        return std::nullopt;
    return rs->champ(QStringLiteral("Libelle"));
}

QString LireParametre(const db::BasesOuvertes& bases, CodeParametre code, db::Recordset* table) {
    const auto valeur = ChercherParametre(bases, code, table);
    // A missing parameter and an empty one both come back as empty text. ChercherParametre is the
    // call that separates them.
    return valeur ? valeur->texte() : QString();
}

qint32 LireParametreLong(const db::BasesOuvertes& bases, CodeParametre code, db::Recordset* table) {
    return qint32(ConvertirEntier(LireParametre(bases, code, table), INT32_MIN, INT32_MAX));
}

qint16 LireParametreEntier(const db::BasesOuvertes& bases, CodeParametre code, db::Recordset* table) {
    // Converted within the 16-bit limits, so the cast cannot cut the number.
    return qint16(ConvertirEntier(LireParametre(bases, code, table), INT16_MIN, INT16_MAX));
}

bool EcrireParametre(const db::BasesOuvertes& bases, CodeParametre code, const QString& valeur,
                     const QString& commentaire, db::Recordset* table) {
    return EnregistrerParametre(bases, code, valeur, commentaire, table).ok();
}

db::Erreur EnregistrerParametre(const db::BasesOuvertes& bases, CodeParametre code, const QString& valeur,
                                const QString& commentaire, db::Recordset* table) {
    // Longer values and comments are shortened without any notice to the caller.
    const QString v = valeur.left(kLongueurMaxValeurParametre);
    const QString c = commentaire.left(80);
    db::Recordset propre;
    db::Recordset* rs = table;
    if (!rs) {
        // Opened directly, not through tableParametres, which would reduce the engine's error to a
        // null pointer when the caller needs it.
        if (db::Erreur e = OuvrirParametres(bases, propre); e.echec()) return e;
        rs = &propre;
    }
    if (db::Erreur e = rs->chercher(QStringLiteral("="), {cle(code)}); e.echec()) return e;
    if (rs->aucuneCorrespondance()) {
        if (db::Erreur e = rs->ajouter(); e.echec()) return e;
        rs->definir(QStringLiteral("Code"), cle(code));
    } else if (db::Erreur e = rs->modifier(); e.echec()) {
        return e;
    }
    rs->definir(QStringLiteral("Libelle"), v);
    // An empty comment leaves the one already stored as it is.
    if (!c.isEmpty()) rs->definir(QStringLiteral("Commentaires"), c);
    if (db::Erreur e = rs->miseAJour(); e.echec()) {
        // Drops the pending edit, which matters when the recordset belongs to the caller and will
        // be used again.
        rs->annulerMiseAJour();
        return e;
    }
    return {};
}

void ExporterParametres(const db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                        const QString& fichier) {
    QStringList lignes;
    db::Recordset rs;
    db::Erreur e = OuvrirParametres(bases, rs);
    if (e.ok()) {
        // A move that fails (a damaged base) fails the whole list: part of
        // the parameters would read as all of them.
        for (rs.premier(); e.ok() && !rs.finFichier(); e = rs.suivant()) {
            const qint64 code = rs.champ(QStringLiteral("Code")).entier();
            // "000": three digits at least, after the sign of a negative code.
            const QString chiffres = QString::number(qAbs(code)).rightJustified(3, QLatin1Char('0'));
            // Code 7 with value "1" gives "007:1", and code -7 gives "-007:1".
            lignes << (code < 0 ? QStringLiteral("-") : QString()) + chiffres + QLatin1Char(':') +
                          rs.champ(QStringLiteral("Libelle")).texte();
        }
        // An empty table is reported as an error, so the reader of the reply never receives an
        // empty list.
        if (e.ok() && lignes.isEmpty())
            e = db::erreur(db::code::PasEnregistrementCourant, QStringLiteral("PARAMETRES"));
    }
    if (e.echec())
        lignes = {QStringLiteral("ERR%1 Paramètres illisibles : %2").arg(e.numero).arg(e.description)};
    EcrireReponse(requete, horloge, lignes, fichier);
}

} // namespace parametres
