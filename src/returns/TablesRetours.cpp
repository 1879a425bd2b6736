/*
 * Turns decoded returns into database rows and text lines. The row writers format the lot number
 * on three digits, look up the lot's identifier with it and the lot date, and pass matching lists
 * of columns and values to one shared insertion. Rows for NOEMIE first take an order number from
 * ProchainNoOrdre, whereas payments go to PAIEMENTS without one. The B_XMD.FAC lines are built
 * from the same return structure without touching the base.
 */
#include "returns/TablesRetours.h"

#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "transmission/AidesTransmission.h"

namespace retours {

using noemie::FormatChiffres;

namespace {

const QString kNoemie = QStringLiteral("NOEMIE");

// DDMMYYYY as DD/MM/YYYY; an empty date stays empty.
QString JJMMAAAA(const QString& d) {
    if (d.isEmpty()) return {};
    // The year is whatever follows the fourth character, so a six-digit 150342 gives 15/03/42, a
    // case the birth date of a payment relies on.
    return d.left(2) + u'/' + d.mid(2, 2) + u'/' + d.mid(4);
}

// The decimal comma becomes a point because the comma separates the fields of a B_XMD.FAC line:
// 12,50 would otherwise count as two fields.
QString MontantFAC(Montant m) {
    return FormatMontant2(m).replace(u',', u'.');
}

// Only plain spaces at the end go; leading spaces and tabs stay, and a text made of spaces alone
// becomes empty.
QString SansBlancsFinaux(const QString& t) {
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    return t.left(n);
}

// One row added through the table, as the engine numbers its counters there.
db::Erreur Inserer(const db::Base& groupe, const QString& table, const QStringList& colonnes,
                   const QList<db::Valeur>& valeurs) {
    db::Recordset rs;
    if (const db::Erreur e = groupe.ouvrirTable(table, rs); e.echec()) return e;
    if (const db::Erreur e = rs.ajouter(); e.echec()) return e;
    // Columns and values are paired by position, so both lists must be changed together. A value
    // missing at the end would be written as a default-constructed one, with no error from the
    // list itself.
    for (qsizetype i = 0; i < colonnes.size(); ++i)
        if (const db::Erreur e = rs.definir(colonnes.at(i), valeurs.value(i)); e.echec()) {
            // The pending row is dropped before the error goes back, so a partly filled row never
            // reaches miseAJour.
            rs.annulerMiseAJour();
            return e;
        }
    return rs.miseAJour();
}

} // namespace

// Numbers outside the list give an empty string, so callers can ask for a field the group lacks.
// Latin-1 turns each byte into one character, so the cuts made with left() count bytes of the
// received field.
QString GroupeARL31::champ(int n) const {
    return n >= 1 && n <= champs.size() ? QString::fromLatin1(champs.at(n - 1)) : QString();
}

db::Erreur ProchainNoOrdre(const db::Base& groupe, const QString& noLot, std::int16_t& ordre) {
    db::Recordset rs;
    if (const db::Erreur e = groupe.ouvrirRequete(
            QStringLiteral("SELECT \"No Ordre\" FROM NOEMIE WHERE \"Noemie_Lot\" = ? ORDER BY \"No Ordre\""),
            {noLot}, rs, db::TypeRecordset::Snapshot);
        e.echec())
        return e;
    // No row at all leaves the order at 0, and that is a success.
    ordre = 0;
    if (rs.premier().echec()) return {};
    for (; rs.courant(); rs.suivant()) {
        const auto n = rs.champ(QStringLiteral("No Ordre")).entier();
        // Rows come in ascending order, so the first number above the candidate proves a gap: 0,
        // 1, 3 gives 2. A repeated number is below the candidate by then and is skipped: 0, 0, 1
        // also gives 2.
        if (n > ordre) break;
        if (n == ordre) ++ordre;
    }
    return {};
}

// Inserts the acknowledgement row, then dates the matching lot. The order number is searched with
// the same formatted lot that is stored, otherwise the next search would not see this row.
db::Erreur EcrireLigneARL(const db::Base& groupe, const GroupeARL31& g) {
    const QString lot = FormatChiffres(g.champ(6), 3);
    std::int16_t ordre = 0;
    if (const db::Erreur e = ProchainNoOrdre(groupe, lot, ordre); e.echec()) return e;
    // A missing type or code is stored as "0" rather than as empty text; the code is also trimmed,
    // so one made of blanks counts as missing.
    const QString typeTT = g.champ(8).isEmpty() ? QStringLiteral("0") : g.champ(8);
    const QString code = g.champ(9).trimmed().isEmpty() ? QStringLiteral("0") : g.champ(9).trimmed();
    const std::int32_t idLot = RechercheIDLot(groupe, lot, g.champ(7).left(8));
    if (const db::Erreur e = Inserer(
            groupe, kNoemie,
            {QStringLiteral("Noemie_Lot"), QStringLiteral("No Ordre"), QStringLiteral("Noemie_Fact_Rejet"),
             QStringLiteral("Noemie_Lib_Rejet"), QStringLiteral("Date Creation ARL"),
             QStringLiteral("No Arl"), QStringLiteral("Type Emetteur"), QStringLiteral("No Emetteur"),
             QStringLiteral("No Destinataire"), QStringLiteral("Date reception LOT"),
             QStringLiteral("Type Code TT"), QStringLiteral("Code Traitement"),
             QStringLiteral("Noemie_Date_Ok"), QStringLiteral("Noemie_Reference"),
             QStringLiteral("OrigineRetour"), QStringLiteral("IDLot")},
            {lot, ordre, QString(), g.champ(10).left(80), g.champ(2).left(8),
             static_cast<double>(ValEntier(g.champ(1))), g.champ(3), g.champ(4), g.champ(5),
             g.champ(7).left(8), typeTT, code, QStringLiteral("00000000"), QStringLiteral("930"),
             QStringLiteral("RO"), idLot});
        e.echec())
        return e;
    // An identifier of 0 means no lot to update, and the acknowledgement row is kept on its own.
    // The update comes after the insertion, so a failed insertion leaves the lot undated.
    if (idLot == 0) return {};
    return groupe.executer(QStringLiteral("UPDATE FSE_LOT SET \"Date ARL\" = ? WHERE IDAuto = ?"),
                           {g.champ(2).left(8), idLot});
}

// Fills the same NOEMIE columns as an acknowledgement, but with the invoice number and the
// return's own reference. With no acknowledgement number or sender type to store, it writes 0 and
// an empty text.
db::Erreur EcrireRejetNOEMIE(const db::Base& groupe, const noemie::RetourNOEMIE& r) {
    const QString lot = FormatChiffres(r.NoLot, 3);
    std::int16_t ordre = 0;
    if (const db::Erreur e = ProchainNoOrdre(groupe, lot, ordre); e.echec()) return e;
    return Inserer(
        groupe, kNoemie,
        {QStringLiteral("Noemie_Lot"), QStringLiteral("No Ordre"), QStringLiteral("Noemie_Fact_Rejet"),
         QStringLiteral("Noemie_Lib_Rejet"), QStringLiteral("Date Creation ARL"), QStringLiteral("No Arl"),
         QStringLiteral("Type Emetteur"), QStringLiteral("No Emetteur"), QStringLiteral("No Destinataire"),
         QStringLiteral("Date reception LOT"), QStringLiteral("Type Code TT"),
         QStringLiteral("Code Traitement"), QStringLiteral("Noemie_Date_Ok"),
         QStringLiteral("Noemie_Reference"), QStringLiteral("OrigineRetour"), QStringLiteral("IDLot")},
        {lot, ordre, r.NoFacture, r.LibelleRejet, noemie::DateAAAAMMJJ(r.DateCreation), 0.0, QString(),
         r.NoEmetteur, r.NoDestinataire, noemie::DateAAAAMMJJ(r.DateLot), QStringLiteral("9"),
         r.CodeTraitement, QStringLiteral("00000000"), r.Reference, QStringLiteral("RO"),
         RechercheIDLot(groupe, lot, noemie::DateAAAAMMJJ(r.DateLot))});
}

db::Erreur EcrirePaiement(const db::Base& groupe, const noemie::RetourNOEMIE& r, const Horloge& horloge) {
    const QString lot = FormatChiffres(r.NoLot, 3);
    const QDate comptable = LireDateTexte(JJMMAAAA(r.DateComptable));
    // An accounting date that does not read as valid is replaced by today's, so the column always
    // gets a date.
    const QDate dateComptable = comptable.isValid() ? comptable : horloge.aujourdhui();
    // A birth date read after today is of the last century.
    QString naissance = JJMMAAAA(r.DateNaissanceBenef);
    const QDate n = LireDateTexte(naissance);
    // A birth date 150342 read as 15/03/2042 is rebuilt from 15031942 into 15/03/1942. The
    // comparison takes midnight at the start of the day, so a birth dated today is not moved back
    // a century.
    if (n.isValid() && QDateTime(n, QTime(0, 0)) > horloge.maintenant())
        naissance =
            JJMMAAAA(r.DateNaissanceBenef.left(4) + QStringLiteral("19") + r.DateNaissanceBenef.right(2));
    // The table keeps the last 14 characters of the invoice's recipient, while the B_XMD.FAC line
    // carries it whole. Both fall back on the return's recipient when it is empty.
    const QString destinataire =
        r.DestinataireFacture.isEmpty() ? r.NoDestinataire : r.DestinataireFacture.right(14);
    return Inserer(
        groupe, QStringLiteral("PAIEMENTS"),
        {QStringLiteral("Facture"), QStringLiteral("Emetteur"), QStringLiteral("Lot"),
         QStringLiteral("DateLot"), QStringLiteral("Destinataire"), QStringLiteral("Date comptable"),
         QStringLiteral("N° assuré"), QStringLiteral("Lien Archivage"), QStringLiteral("Montant paiement"),
         QStringLiteral("Reliquat"), QStringLiteral("InfoSup"), QStringLiteral("Mandataire"),
         QStringLiteral("NomPrenom"), QStringLiteral("DateNaissanceBenef"), QStringLiteral("NatureAssurance"),
         QStringLiteral("Monnaie"), QStringLiteral("IDLot"), QStringLiteral("OrganismeComplementaire")},
        {r.NoFacture, r.NoEmetteur, lot, JJMMAAAA(r.DateLot), destinataire, dateComptable, r.NoAssure,
         r.LienArchivage, r.MontantPaiement, r.Reliquat, QString(), r.Mandataire, r.NomBeneficiaire,
         naissance, r.NatureAssurance, r.Monnaie,
         RechercheIDLot(groupe, lot, noemie::DateAAAAMMJJ(r.DateLot)), r.OrganismeComplementaire});
}

// The first eight fields hold the same things in the same order as in a payment line; the
// treatment code and the label then take the place of the amounts and the currency.
QString LigneRejetFAC(const noemie::RetourNOEMIE& r) {
    return QStringList{QStringLiteral("R"), FormatChiffres(r.NoLot, 3),      r.NoFacture, r.NoEmetteur,
                       r.NoDestinataire,    JJMMAAAA(r.DateComptable),       r.NoAssure,  r.LienArchivage,
                       r.CodeTraitement,    SansBlancsFinaux(r.LibelleRejet)}
        .join(u',');
}

QString LignePaiementFAC(const noemie::RetourNOEMIE& r) {
    return QStringList{QStringLiteral("P"),
                       FormatChiffres(r.NoLot, 3),
                       r.NoFacture,
                       r.NoEmetteur,
                       r.DestinataireFacture.isEmpty() ? r.NoDestinataire : r.DestinataireFacture,
                       JJMMAAAA(r.DateComptable),
                       r.NoAssure,
                       r.LienArchivage,
                       MontantFAC(r.MontantPaiement),
                       MontantFAC(r.Reliquat),
                       r.Monnaie}
        .join(u',');
}

} // namespace retours
