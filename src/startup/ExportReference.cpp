/*
 * Copies reference tables into comma-separated text lists for the host, one file per list in the
 * exchange directory. Each list is built whole in memory by a callback that parcourir runs on
 * every record, is closed with an end marker, and goes to ecrire. A list that fails to be written
 * adds a line to the returned texts and does not stop those after it. The tables come from the
 * group base, except the specialities, which come from the dictionary.
 */
#include "startup/ExportReference.h"

#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A label as the host reads it: a comma would split the line.
QString libelle(const db::Recordset& rs, const QString& champ) {
    QString t = rs.champ(champ).texte();
    RemplacerTexte(t, QStringLiteral(","), QStringLiteral(" "));
    return t;
}

QString montant(const db::Recordset& rs, const QString& champ) {
    // Null and zero stay apart: Null becomes an empty field between two commas, zero becomes
    // 000000.
    const db::Valeur v = rs.champ(champ);
    return MontantExporte(v.estNul() ? std::nullopt : std::optional<Montant>(v.montant()));
}

// Walks the table in the order of its primary key; nothing when it cannot
// be opened.
// One list written whole, or its name and why not added to `echecs`.
void ecrire(const QString& rep, const QString& nom, const QString& texte, QStringList& echecs) {
    QString raison;
    // The text goes to a temporary file first and takes its final name only through
    // PublierFichier, so a failed preparation ends here with its reason.
    const std::optional<QString> temporaire = PreparerFichier(rep + nom, texte, &raison);
    if (!temporaire) {
        echecs << nom + QStringLiteral(" non écrit : ") + raison;
    } else if (!PublierFichier(*temporaire, rep + nom)) {
        echecs << nom + QStringLiteral(" non écrit : le dossier ou le disque a refusé l'écriture");
    }
}

template <class Ligne> void parcourir(const db::Base& base, const QString& table, Ligne ligne) {
    db::Recordset rs;
    // A failed opening is silent: the caller's text stays as it was and the file is still written,
    // with its end marker.
    if (db::ouvrirSurCle(base, table, rs).echec()) return;
    for (rs.premier(); !rs.finFichier(); rs.suivant())
        ligne(rs);
}

} // namespace

QString MontantExporte(const std::optional<Montant>& m) {
    if (!m) return {};
    const std::int64_t centimes = m->centimesArrondis();
    // Padding is done on the absolute value, before the sign: 12.50 gives 1250 cents and 001250,
    // while -12.50 gives -001250, seven characters. Longer numbers are not cut.
    const QString chiffres = QString::number(centimes < 0 ? -centimes : centimes).rightJustified(6, u'0');
    return centimes < 0 ? QStringLiteral("-") + chiffres : chiffres;
}

QStringList ExportTablesReference(const db::BasesOuvertes& bases, const EtatRequete& requete) {
    QStringList echecs;
    const db::Base& g = bases.BaseGroupe;
    const QString rep = requete.RepEchange;
    const QString virgule = QStringLiteral(",");

    QString actes;
    QString cles;
    // One pass fills both lists, so an act and its key letter carry the same label and amounts.
    parcourir(g, QStringLiteral("CODES ACTES"), [&](const db::Recordset& rs) {
        const QString lib = libelle(rs, QStringLiteral("Libellé"));
        const QString montants = virgule + montant(rs, QStringLiteral("Montant_1")) + virgule +
                                 montant(rs, QStringLiteral("Base Secu_1"));
        QString code = rs.champ(QStringLiteral("Code acte")).texte();
        // Only one leading star goes: *ABC becomes ABC, **A becomes *A.
        if (code.startsWith(u'*')) code.remove(0, 1);
        actes += code + virgule + lib + montants + kCRLF;
        const QString lettre = rs.champ(QStringLiteral("Lettre Clef")).texte().trimmed();
        // An act without a key letter is left out of B_CLE.REP only. With letter K and complement
        // 15 the line begins with "K 15,".
        if (!lettre.isEmpty()) {
            const QString complement = rs.champ(QStringLiteral("Lettre Clef Complement")).texte();
            cles += lettre + (complement.isEmpty() ? QString() : QStringLiteral(" ") + complement) + virgule +
                    lib + montants + kCRLF;
        }
    });
    ecrire(rep, QStringLiteral("B_ACTES.REP"), actes + QStringLiteral("FIN_ACTES") + kCRLF, echecs);
    ecrire(rep, QStringLiteral("B_CLE.REP"), cles + QStringLiteral("FIN_ACTES") + kCRLF, echecs);

    QString depass;
    parcourir(g, QStringLiteral("DEPASSEMENTS"), [&](const db::Recordset& rs) {
        depass += rs.champ(QStringLiteral("Code Dépassement")).texte() + virgule +
                  libelle(rs, QStringLiteral("Libellé Dépassement")) + virgule +
                  montant(rs, QStringLiteral("Montant_1")) + virgule +
                  montant(rs, QStringLiteral("Base Sécu_1")) + kCRLF;
    });
    ecrire(rep, QStringLiteral("B_DEPASS.REP"), depass + QStringLiteral("FIN_DEPASS") + kCRLF, echecs);

    // This entry is not read from the table, so it comes first and is there even when the table
    // cannot be opened.
    QString reglt = QStringLiteral("00,Pas de règlement") + kCRLF;
    parcourir(g, QStringLiteral("Mode Reglement"), [&](const db::Recordset& rs) {
        reglt += rs.champ(QStringLiteral("Code Mode reglement")).texte() + virgule +
                 libelle(rs, QStringLiteral("Libellé Mode reglement")) + kCRLF;
    });
    ecrire(rep, QStringLiteral("B_REGLT.REP"), reglt + QStringLiteral("FIN_REGLT") + kCRLF, echecs);

    QString spec;
    parcourir(bases.BaseDico, QStringLiteral("Code Spécialité"), [&](const db::Recordset& rs) {
        spec += rs.champ(QStringLiteral("Code")).texte() + virgule +
                rs.champ(QStringLiteral("Famille")).texte() + virgule +
                libelle(rs, QStringLiteral("Libellé")) + kCRLF;
    });
    ecrire(rep, QStringLiteral("B_SPEC.REP"), spec + QStringLiteral("FIN_SPEC") + kCRLF, echecs);
    return echecs;
}
