#include "startup/ImportParametres.h"
#include "startup/LigneCommande.h"

#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"

#include <QFile>
#include <QRegularExpression>

LigneParametreINI AnalyserLigneINI(const QString& brute) {
    const qsizetype pv = brute.indexOf(u';');
    const QString ligne = pv >= 0 ? brute.left(pv) : brute;
    LigneParametreINI l;
    // The number that the three characters begin with, blanks ignored.
    l.code =
        static_cast<std::int16_t>(NombreEnTete(ligne.left(3)).entierBorne(-32768, 32767, Arrondi::DemiPair));
    QString valeur = ligne.mid(4);
    qsizetype fin = valeur.size();
    while (fin > 0 && valeur.at(fin - 1) == u' ')
        --fin;
    l.valeur = valeur.left(fin);
    return l;
}

bool CodeProtegeINI(std::int32_t code) {
    return (code >= 0 && code <= 7) || code == 12 || code == 18 || code == 19 || (code >= 30 && code <= 32) ||
           code == 52 || code == 67 || code == 72 || code == 77 || code == 78;
}

QString TexteFichierINI(const QByteArray& octets) {
    // A file saved as UTF-8 by an editor begins with its byte-order mark:
    // the mark is no part of the first line, and the text is UTF-8.
    static const QByteArray kMarque("\xEF\xBB\xBF");
    if (octets.startsWith(kMarque)) {
        return TexteUtf8OuCp1252(octets.mid(kMarque.size()));
    }
    return cp1252::decoder(octets);
}

namespace {
// One line into PARAMETRES in a write transaction of its own: the lock is
// taken first, so that another workstation's import is waited for (up to
// the engine's delay) instead of failing at once; each line still stays
// once written, as the import has no transaction of its whole.
db::Erreur importerLigne(db::BasesOuvertes& bases, db::Recordset& table, const LigneParametreINI& l) {
    db::Espace& espace = bases.espace;
    if (db::Erreur e = espace.commencerTransactionEcriture({&bases.BaseLocale}); e.echec()) return e;
    db::Erreur e = parametres::EnregistrerParametre(bases, static_cast<CodeParametre>(l.code), l.valeur,
                                                    QString(), &table);
    if (e.ok()) e = espace.validerTransaction();
    if (e.echec()) espace.annulerTransaction();
    return e;
}
} // namespace

void ImportParametresINI(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge) {
    const QString rep = requete.RepEchange;
    const QString chemin = rep + QStringLiteral("B_INI.PAR");
    if (QFile::exists(chemin)) {
        // A regular file of a sensible size only: a pipe would block the run
        // (with the bases held), a device or a huge file exhaust its memory.
        const std::optional<QByteArray> lu = LireFichierBorne(chemin);
        const bool luEnEntier = lu.has_value();
        const QByteArray octets = lu.value_or(QByteArray());
        if (luEnEntier) {
            static const QRegularExpression kFinLigne(QStringLiteral("\r\n|\r|\n"));
            QStringList lignes = TexteFichierINI(octets).split(kFinLigne);
            // The last line end closes the last line; it opens no other.
            if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
            db::Recordset table;
            db::Erreur echec = parametres::OuvrirParametres(bases, table);
            for (const QString& ligne : lignes) {
                if (echec.echec()) break;
                const LigneParametreINI l = AnalyserLigneINI(ligne);
                if (CodeProtegeINI(l.code)) continue;
                // Any code the file names, those not listed by name included.
                echec = importerLigne(bases, table, l);
            }
            table.fermer();
            if (echec.ok()) {
                QFile::remove(chemin);
            } else {
                // The host sends the file again: nothing tells which lines
                // were taken, and an answer listing the parameters would
                // read as a success.
                EcrireTrace(requete, horloge,
                            QStringLiteral("Import de ") + chemin +
                                QStringLiteral(" interrompu, le fichier est conservé : erreur %1 %2")
                                    .arg(echec.numero)
                                    .arg(echec.description));
                EcrireReponse(requete, horloge,
                              {QStringLiteral("ERR%1 Paramètres non enregistrés : %2")
                                   .arg(echec.numero)
                                   .arg(echec.description)},
                              QStringLiteral("B_INI.REP"));
                return;
            }
        } else {
            EcrireTrace(requete, horloge,
                        QStringLiteral("Lecture de ") + chemin +
                            QStringLiteral(" impossible : le fichier est conservé"));
            EcrireReponse(requete, horloge,
                          {QStringLiteral("ERR0075 Fichier ") + chemin +
                           QStringLiteral(" illisible (pas un fichier ordinaire, ou trop volumineux)")},
                          QStringLiteral("B_INI.REP"));
            return;
        }
    }
    parametres::ExporterParametres(bases, requete, horloge, QStringLiteral("B_INI.REP"));
}
