/*
 * Decides which acts a discipline may bill by searching its "@"-separated list in
 * Reglementation_TABLE_2 of BaseDico. ControleReglesR1R2 applies the rule to one act and may ask
 * the user, while PrestationAutorisee answers without any message. The two loaders read the
 * discipline's list first, then walk "CODES ACTES" of BaseGroupe and keep the rows whose key
 * letter is listed or whose flags exempt them. Both tables are opened before a loader writes to
 * its output, so a failed read leaves the caller's data as it was.
 */
#include "tariff/ActesAutorises.h"

#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarifsActes.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kTable2 = QStringLiteral("Reglementation_TABLE_2");
const QString kCodesActes = QStringLiteral("CODES ACTES");

// Pads to two digits for the text key: 1 gives "01", 21 stays "21".
QString specialiteSur2(std::int16_t specialite) {
    return QString::number(specialite).rightJustified(2, u'0');
}

// The enclosing "@" signs force a whole-code match: in "@CS@K@" the code "K" is found, but "C" is
// not, although "CS" contains it.
bool listee(const QString& liste, const QString& code) {
    return liste.contains(u'@' + code + u'@');
}

void avertir(const ServicesTarification& services, const QString& texte, const QString& titre) {
    services.ihm.message({texte, titre, Icone::Exclamation, Boutons::OK});
}

// The discipline's list for the act fillers: empty when the discipline has
// none. False after the warning when the table cannot be read.
bool listeDeLaSpecialite(const ServicesTarification& services, std::int16_t specialite, QString& liste) {
    db::Recordset rs;
    if (db::ouvrirSurCle(services.bases.BaseDico, kTable2, rs).echec()) {
        avertir(services, QStringLiteral("Erreur lors de l'accès à la table 'Reglementation_Table_2'"),
                QStringLiteral("Lecture des codes actes autorisés"));
        return false;
    }
    // A discipline without a row is no failure: the list keeps the caller's value, empty in both
    // loaders, and only the acts exempted by a flag are then kept.
    if (db::trouverCle(rs, {specialite})) liste = rs.champ(QStringLiteral("Codes Prestations")).texte();
    return true;
}

// "CODES ACTES" on its first row in key order. False after the warning when
// it cannot be read or holds no row.
bool premierActe(const ServicesTarification& services, db::Recordset& rs) {
    // The order matters: the table is opened, moved to its first row, and only then tested for a
    // current row, which an empty table does not have.
    if (db::ouvrirSurCle(services.bases.BaseGroupe, kCodesActes, rs).echec() || rs.premier().echec() ||
        !rs.courant()) {
        avertir(services, QStringLiteral("Erreur lors de l'accès à la table 'CODES ACTES'"),
                QStringLiteral("Chargement des codes actes"));
        return false;
    }
    return true;
}

// A null flag counts as not set, so it is tested before the value is read.
bool drapeau(const db::Recordset& rs, const QString& champ) {
    const db::Valeur v = rs.champ(champ);
    return !v.estNul() && v.oui();
}

Montant montant(const db::Recordset& rs, const QString& champ) {
    return rs.champ(champ).montant();
}

} // namespace

bool ControleReglesR1R2(const FeuilleSoins& feuille, const ServicesTarification& services,
                        const QString& code, std::int16_t specialite) {
    if (ActeNonRepertorie(services.bases.BaseGroupe, code)) return true;
    {
        db::Recordset rs;
        if (db::Erreur e = db::ouvrirSurCle(services.bases.BaseDico, kTable2, rs); e.echec()) {
            avertir(services, QStringLiteral("Problème de lecture de la table Reglementation_TABLE_2."),
                    QStringLiteral("Erreur ") + QString::number(e.numero));
            return false;
        }
        // R1 asks its question only when the discipline has a row, its list is not null and the
        // code is missing from it. In the other cases the check goes on to R2 without a message.
        // Any answer but Oui refuses the act.
        if (db::trouverCle(rs, {specialiteSur2(specialite)})) {
            const db::Valeur liste = rs.champ(QStringLiteral("Codes Prestations"));
            if (!liste.estNul() && !listee(liste.texte(), code.trimmed()) &&
                services.ihm.message(
                    {QStringLiteral("La Prestation ") + code +
                         QStringLiteral(" n'est pas autorisée pour cette spécialité (") +
                         QString::number(specialite) + QStringLiteral("),") + QStringLiteral("\r\n") +
                         QStringLiteral("Confirmez vous cette cotation ?"),
                     QStringLiteral("Règle Tarification R1"), Icone::Question, Boutons::OuiNon}) !=
                    dialogues::Reponse::Oui)
                return false;
        }
    }
    // This exemption comes after R1, so it spares these two codes the quality check only.
    if (feuille.CodeRegime == u"10" && (code == u"ORT" || code == u"TO")) return true;

    db::Recordset rs;
    if (db::Erreur e =
            db::ouvrirSurCle(services.bases.BaseDico, QStringLiteral("Reglementation_TABLE_3"), rs);
        e.echec()) {
        avertir(services, QStringLiteral("Problème de lecture de la table Reglementation_TABLE_3."),
                QStringLiteral("Erreur ") + QString::number(e.numero));
        return false;
    }
    // A prestation without a row in this table has no restriction by quality.
    if (!db::trouverCle(rs, {code})) return true;
    const std::int16_t qualite = feuille.QualiteBeneficiaire;
    // Qualities run from 0 to 9 and the columns from Benef_1 to Benef_10, hence the + 1 below:
    // quality 0 reads Benef_1. A quality outside the range has no column and is accepted.
    if (qualite < 0 || qualite > 9) return true;
    const db::Valeur autorise = rs.champ(QStringLiteral("Benef_") + QString::number(qualite + 1));
    // Only an explicit 0 refuses; a null column accepts.
    if (autorise.estNul() || autorise.entier() != 0) return true;
    services.ihm.message({QStringLiteral("Cette Prestation ") + code +
                              QStringLiteral(" n'est pas autorisée pour cette qualité de bénéficiaire  "),
                          QStringLiteral("Règle Tarification R2"), Icone::Information, Boutons::OK});
    return false;
}

bool PrestationAutorisee(const db::Base& dico, const QString& code, std::int16_t specialite) {
    QString c = code;
    // Only trailing spaces are removed, as in "K  " giving "K". An empty code or one starting with
    // "*" is then refused without reading the table.
    while (c.endsWith(u' '))
        c.chop(1);
    if (c.isEmpty() || c.startsWith(u'*')) return false;
    QString liste;
    if (!LireCodesPrestations(dico, specialite, liste)) return false;
    return listee(liste, c);
}

bool LireCodesPrestations(const db::Base& dico, std::int16_t specialite, QString& codes) {
    db::Recordset rs;
    if (db::ouvrirSurCle(dico, kTable2, rs).echec() || !db::trouverCle(rs, {specialite})) return false;
    // Written only once the row is found, which keeps the caller's text intact on failure.
    codes = rs.champ(QStringLiteral("Codes Prestations")).texte();
    return true;
}

bool ChargeListeActesAutorises(const ServicesTarification& services, QStringList& liste, const QDate& date,
                               std::int16_t specialite, bool autreActe) {
    const auto trace = [&](const QString& texte) {
        // The trace function is optional: calling an empty std::function would throw.
        if (services.trace) services.trace(texte);
    };
    trace(QStringLiteral("Lecture liste des codes actes autorisés"));
    QString prestations;
    if (!listeDeLaSpecialite(services, specialite, prestations)) return false;
    trace(QStringLiteral("Chargement liste des codes actes de la spécialité ") + QString::number(specialite));
    db::Recordset rs;
    if (!premierActe(services, rs)) return false;
    // Added only after both tables were read. Its four tabs give it the same five columns as the
    // act rows.
    if (autreActe) liste << QStringLiteral("< Autre acte >\t \t\t\t");
    // Each move through the table is a statement: one read lock for all.
    db::LecturesGroupees lectures(services.bases.BaseGroupe);
    for (; !rs.finFichier(); rs.suivant()) {
        const QString code = rs.champ(QStringLiteral("Code Acte")).texte();
        if (code.startsWith(u'*')) continue;
        const QString lettre = rs.champ(QStringLiteral("Lettre Clef")).texte();
        // The list holds key letters, so the row's letter is compared and not its act code. Either
        // flag lets the act in without being listed.
        if (!drapeau(rs, QStringLiteral("ActeNonRépertorié")) &&
            !drapeau(rs, QStringLiteral("ForcageSpecialite")) && !listee(prestations, lettre.trimmed()))
            continue;
        QString honoraires = FormatMontant2(montant(rs, QStringLiteral("Montant_1")));
        QString base = FormatMontant2(montant(rs, QStringLiteral("Base secu_1")));
        // The first tariff is the default; when the second applies at the date, the fee and the
        // base are replaced together so that a row never mixes the two tariffs.
        if (SecondTarifApplicable(DateApplicationTarif(rs.champ(QStringLiteral("Dateapplication"))), date)) {
            honoraires = FormatMontantGroupe(montant(rs, QStringLiteral("Montant_2")));
            base = FormatMontantGroupe(montant(rs, QStringLiteral("Base secu_2")));
        }
        liste << QStringList{rs.champ(QStringLiteral("Libellé")).texte(), code, honoraires, base, lettre}
                     .join(u'\t');
    }
    return true;
}

std::int16_t ChargeTableActesAutorises(const ServicesTarification& services, std::int16_t specialite,
                                       std::vector<ActeAutorise>& actes) {
    QString prestations;
    if (!listeDeLaSpecialite(services, specialite, prestations)) return -1;
    db::Recordset rs;
    if (!premierActe(services, rs)) return -1;
    db::LecturesGroupees lectures(services.bases.BaseGroupe);
    std::int16_t n = 0;
    for (; !rs.finFichier(); rs.suivant()) {
        const QString code = rs.champ(QStringLiteral("Code Acte")).texte();
        if (code.startsWith(u'*')) continue;
        const QString lettre = rs.champ(QStringLiteral("Lettre Clef")).texte();
        // Unlike the list above, ForcageSpecialite gives no exemption here.
        if (!drapeau(rs, QStringLiteral("ActeNonRépertorié")) && !listee(prestations, lettre.trimmed()))
            continue;
        // Incremented before storing, so the first act goes to index 1 and n is both the last
        // index used and the count returned.
        ++n;
        // Grows in steps: with an empty vector, act 1 resizes it to 22 entries (indices 0 to 21),
        // and act 22 then resizes it to 43. The vector may therefore end with unused entries, and
        // the caller must rely on the returned count, not on its size.
        if (static_cast<std::size_t>(n) >= actes.size()) actes.resize(static_cast<std::size_t>(n) + 21);
        // Both tariffs are stored with the application date as text; no choice between them is
        // made here.
        actes[static_cast<std::size_t>(n)] = {code, lettre,
                                              montant(rs, QStringLiteral("Montant_1")).arrondiCentime(),
                                              rs.champ(QStringLiteral("Dateapplication")).texte(),
                                              montant(rs, QStringLiteral("Montant_2")).arrondiCentime()};
    }
    return n;
}
