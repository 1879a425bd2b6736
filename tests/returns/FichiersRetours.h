/*
 * Builds return files in memory as fixed-width records joined end to end. Two helpers lay out
 * single records: one looks zones up in the parser's own position table and closes the record with
 * "@", the other takes explicit positions and adds no terminator. The functions above them
 * assemble whole files in the order header, lot, invoices or details, end record. A value has to
 * respect the width of its field, since the fields that follow are found by position alone.
 */
#pragma once
// Return files for the tests, built from the layouts the parser reads
// (noemie::PositionZone) and from the design's ARL and ART records: a NOEMIE
// RSP "531" with two paid invoices, rejections "900", acknowledgements.
#include "returns/EnregistrementsNoemie.h"

#include <QByteArray>
#include <QList>
#include <utility>

namespace fichiers {

using noemie::Zone;
using Zones = QList<std::pair<Zone, QByteArray>>;

// A NOEMIE record: the zones at their positions, blanks elsewhere, 128
// characters, then "@".
inline QByteArray Noemie(const QByteArray& type, const Zones& zones) {
    // The record starts as blanks, so a zone that is not given reads as spaces.
    QByteArray e(noemie::kLongueurEnTeteFin, ' ');
    e.replace(0, 3, type);
    for (const auto& [zone, valeur] : zones) {
        const auto p = noemie::PositionZone(type, zone);
        // A zone that does not exist for this record type is skipped silently, so a wrong pairing
        // of type and zone shows up as a missing value and not as an error.
        if (!p) continue;
        // Positions count from 1 and the byte array from 0, hence the -1. A value no longer than
        // its zone replaces as many bytes as it writes, which keeps the record at its length; a
        // shorter one leaves blanks on its right.
        e.replace(p->debut - 1, valeur.size(), valeur.left(p->longueur));
    }
    return e + '@';
}

// A positional record of 128 characters: (position from 1, text) pairs.
inline QByteArray Enregistrement(const QList<std::pair<int, QByteArray>>& zones) {
    // The text given must end by position 128, otherwise the array grows and the records joined
    // after it are shifted.
    QByteArray e(128, ' ');
    for (const auto& [pos, valeur] : zones)
        e.replace(pos - 1, valeur.size(), valeur);
    return e;
}

// One paid invoice of an RSP file: 100, 010, 110, 120, 150, 160, a line 210, 990.
inline QByteArray FacturePayee(const QByteArray& facture, const QByteArray& centimes, const QByteArray& lien,
                               const QByteArray& assure = "DURAND", const QByteArray& beneficiaire = "DURAND",
                               const QByteArray& montantC = "00001750") {
    return Noemie("100", {{Zone::NoFacture, facture}}) +
           Noemie("010", {{Zone::OrganismeComplementaire, "00000000"}}) +
           Noemie("110", {{Zone::NoAssure, "175017512345612"},
                          {Zone::NomAssure, assure},
                          {Zone::PrenomAssure, "PAUL"}}) +
           Noemie("120", {{Zone::DateNaissanceBenef, "150375"},
                          {Zone::NomBeneficiaire, beneficiaire},
                          {Zone::PrenomBeneficiaire, "LEA"}}) +
           Noemie("150", {{Zone::NatureAssurance, "AS"}}) + Noemie("160", {{Zone::LienArchivage, lien}}) +
           Noemie("210", {{Zone::Date1, "150326"},
                          {Zone::Date2, "150326"},
                          {Zone::MontantB, "00002500"},
                          {Zone::ValeurA, "070"},
                          {Zone::MontantC, montantC},
                          {Zone::CodeActe, "C  "},
                          {Zone::Quantite, "001"},
                          {Zone::Coefficient, "00100"},
                          {Zone::MontantA, "00002500"},
                          {Zone::Code, "AC"},
                          {Zone::ValeurBBis, "000"},
                          {Zone::MontantEBis, "00000000"},
                          {Zone::ValeurB, "000"},
                          {Zone::MontantE, "00000000"},
                          {Zone::MontantD, "00000750"}}) +
           Noemie("990", {{Zone::SousType, "05"}, {Zone::MontantPaiement, centimes}});
}

// Makes the 000 record that opens a NOEMIE file. The reference passed in, "531" or "900", is what
// tells payments from rejections.
inline QByteArray EnTete(const QByteArray& reference, const QByteArray& emetteur,
                         const QByteArray& destinataire) {
    QByteArray e = Noemie("000", {{Zone::NoEmetteur, emetteur},
                                  {Zone::NoDestinataire, destinataire},
                                  {Zone::DateCreation, "170326"},
                                  {Zone::Reference, reference},
                                  {Zone::Monnaie, "U"}});
    // Fills positions 4 and 5, just after the record type, directly by index. Two bytes replace
    // two bytes, so the zones behind them do not move.
    e.replace(3, 2, "01");
    return e;
}

// The insurer's RSP "531": two paid invoices of lot 007 of 15/03/2026.
inline QByteArray FichierRSP() {
    // Lot number and date are given once, in record 080, ahead of the invoices that belong to it.
    // The two invoices carry different totals, 1750 and 2000 cents, and different archiving links.
    return EnTete("531", "00000001751000", "75112345600000") +
           Noemie("020", {{Zone::Mandataire, "000000000000000"}}) +
           Noemie("040", {{Zone::DestinataireFacture, "075112345600000"}}) +
           Noemie("070", {{Zone::DateComptable, "170326"}}) +
           Noemie("080", {{Zone::DateLot, "150326"}, {Zone::NoLot, "007"}}) +
           FacturePayee("000001234", "00000001750", "00000123400700001") +
           FacturePayee("000001235", "00000002000", "00000123500700002") + Noemie("999", {});
}

// Rejections "900": one rejected invoice (code 2010) of lot 007.
inline QByteArray FichierRejets(const QByteArray& facture = "000001236") {
    // Emitter and recipient are the reverse of those in FichierRSP. The default invoice,
    // 000001236, is not one of the two paid there, so both files can be imported together without
    // dealing with the same invoice.
    return EnTete("900", "75112345600000", "00000001751000") +
           Noemie("020", {{Zone::Mandataire, "000000000000000"}}) +
           Noemie("040", {{Zone::DestinataireFacture, "075112345600000"}}) +
           Noemie("080", {{Zone::DateLot, "150326"}, {Zone::NoLot, "007"}}) +
           Noemie("100", {{Zone::NoFacture, facture}}) +
           Noemie("010", {{Zone::OrganismeComplementaire, "00000000"}}) +
           Noemie("110", {{Zone::NoAssure, "175017512345612"}}) +
           Noemie("160", {{Zone::LienArchivage, "00000123600700001"}}) +
           Noemie("290", {{Zone::CodeTraitement, "2010      "},
                          {Zone::LibelleRejet, "ACTE NON REMBOURSABLE, VOIR"}}) +
           Noemie("999", {});
}

// The design's worked ARL: lot 007 of 15/03/2026 accepted, then its 999.
inline QByteArray ArlEnTete(int lots, const QByteArray& numero = "000017") {
    // The pieces after the first are contiguous: the file number takes positions 42 to 47, the
    // next text 48 to 76 with the date 20260316 in it, and the lot count 77 to 79, so numero must
    // be six characters long.
    return Enregistrement({{1, "00001000000010003410000000012345678901234"},
                           {42, numero},
                           {48, "ARL00000000000930202603160915"},
                           {77, QByteArray::number(lots).rightJustified(3, '0')}});
}
// The state, the detail count on three digits and "R" fill positions 68 to 72, just before the
// label at 73: '1' with 2 details gives "1002R". State '0' is used for an accepted lot and '1' for
// a rejected one.
inline QByteArray ArlLot(const QByteArray& lot, char etat, int details, const QByteArray& libelle) {
    return Enregistrement(
        {{1, "100" + lot + "20260315PS1234567890123400000001000341751123456001000000025000"},
         {68, QByteArray(1, etat) + QByteArray::number(details).rightJustified(3, '0') + "R"},
         {73, libelle}});
}
// The code is padded to ten characters so that the label starts at position 18 whatever its
// length.
inline QByteArray ArlDetail(const QByteArray& lot, const QByteArray& code, const QByteArray& libelle) {
    return Enregistrement({{1, "110" + lot + "1" + code.leftJustified(10, ' ') + libelle}});
}
// The record count includes the header and this end record: an accepted lot makes 3, a rejection
// with two details 5.
inline QByteArray ArlFin(int enregistrements, int lots) {
    return Enregistrement({{1, "999" + QByteArray::number(enregistrements).rightJustified(6, '0') +
                                   QByteArray::number(lots).rightJustified(3, '0')}});
}
inline QByteArray ArlAccepte(const QByteArray& lot = "007") {
    return ArlEnTete(1) + ArlLot(lot, '0', 0, "LOT 007 ACCEPTE - 001 FSE - MONTANT 25,00 EUR") + ArlFin(3, 1);
}
// The detail count in the lot record and the total in the end record must follow the number of
// details added here.
inline QByteArray ArlRefuse() {
    return ArlEnTete(1) + ArlLot("007", '1', 2, "LOT 007 REJETE - 02 ANOMALIE(S)") +
           ArlDetail("007", "1002", "000001234 FACTURE ALTEREE") +
           ArlDetail("007", "3002", "000001235 FSE INCONNUE") + ArlFin(5, 1);
}
// A rejection whose label announces an anomaly while no detail record explains it; its detail
// count is 0, and the total therefore stays at 3.
inline QByteArray ArlRefuseSansDetail() {
    return ArlEnTete(1) + ArlLot("007", '1', 0, "LOT 007 REJETE - 01 ANOMALIE(S)") + ArlFin(3, 1);
}

} // namespace fichiers
