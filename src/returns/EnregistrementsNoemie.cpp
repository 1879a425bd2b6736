/*
 * Walks a NOEMIE buffer record by record and turns it into returns, reading each zone by its fixed
 * position in one layout table. A single current return gathers the fields as their records go by,
 * so the order of the records decides what a line or a return holds. It is handed over at a 290 or
 * 990 record that meets the conditions on its reference, and is emptied, save for its lines, at
 * the 999 record. Damage is noted in the result without stopping the walk, and the last functions
 * turn that result into trace lines and a user message.
 */
#include "returns/EnregistrementsNoemie.h"

#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"

namespace noemie {

namespace {

// One row of the layout table. Positions count from 1, in bytes of the record with its
// three-character type included, so a start of 6 is the sixth byte. Two zones may share a byte, as
// the two signs of record 250 do.
struct Disposition {
    const char* type;
    Zone zone;
    Position position;
};

// The record layouts: every position the parser reads, once.
constexpr Disposition kDispositions[] = {
    {"000", Zone::NoEmetteur, {6, 14}},
    {"000", Zone::NoDestinataire, {28, 14}},
    {"000", Zone::DateCreation, {56, 6}},
    {"000", Zone::Reference, {62, 3}},
    {"000", Zone::Monnaie, {70, 6}},
    {"010", Zone::OrganismeComplementaire, {6, 8}},
    {"020", Zone::Mandataire, {6, 15}},
    {"040", Zone::DestinataireFacture, {6, 15}},
    {"070", Zone::DateComptable, {6, 6}},
    {"080", Zone::DateLot, {6, 6}},
    {"080", Zone::NoLot, {12, 3}},
    {"100", Zone::NoFacture, {6, 9}},
    {"110", Zone::NoAssure, {6, 15}},
    {"110", Zone::NomAssure, {22, 25}},
    {"110", Zone::PrenomAssure, {73, 15}},
    {"120", Zone::DateNaissanceBenef, {6, 6}},
    {"120", Zone::NomBeneficiaire, {13, 25}},
    {"120", Zone::PrenomBeneficiaire, {38, 15}},
    {"150", Zone::NatureAssurance, {6, 2}},
    {"160", Zone::LienArchivage, {6, 17}},
    {"21x", Zone::Date1, {16, 6}},
    {"21x", Zone::Date2, {22, 6}},
    {"21x", Zone::MontantB, {42, 8}},
    {"21x", Zone::ValeurA, {50, 3}},
    {"21x", Zone::MontantC, {53, 8}},
    {"21x", Zone::Signe, {61, 1}},
    {"21x", Zone::CodeActe, {62, 3}},
    {"21x", Zone::Complement, {65, 2}},
    {"21x", Zone::Quantite, {67, 3}},
    {"21x", Zone::Coefficient, {70, 5}},
    {"21x", Zone::MontantA, {78, 8}},
    {"21x", Zone::Code, {86, 2}},
    {"21x", Zone::ValeurBBis, {88, 3}},
    {"21x", Zone::MontantEBis, {91, 8}},
    {"21x", Zone::ValeurB, {99, 3}},
    {"21x", Zone::MontantE, {102, 8}},
    {"21x", Zone::MontantD, {110, 8}},
    {"220", Zone::Date1, {16, 6}},
    {"220", Zone::Date2, {22, 6}},
    {"220", Zone::MontantB, {36, 8}},
    {"220", Zone::ValeurA, {44, 3}},
    {"220", Zone::MontantC, {47, 8}},
    {"220", Zone::Signe, {55, 1}},
    {"220", Zone::CodeActe, {56, 3}},
    {"220", Zone::Complement, {59, 2}},
    {"220", Zone::Quantite, {61, 3}},
    {"220", Zone::Coefficient, {64, 5}},
    {"220", Zone::MontantA, {72, 8}},
    {"220", Zone::Code, {80, 2}},
    {"220", Zone::ValeurBBis, {88, 3}},
    {"220", Zone::MontantEBis, {91, 8}},
    {"220", Zone::ValeurB, {99, 3}},
    {"220", Zone::MontantE, {102, 8}},
    {"220", Zone::MontantD, {110, 8}},
    {"250", Zone::Libelle250, {24, 3}},
    {"250", Zone::Code250, {27, 3}},
    {"250", Zone::MontantC250, {30, 8}},
    {"250", Zone::SigneReliquat, {38, 1}},
    {"250", Zone::SigneC250, {38, 1}},
    {"250", Zone::Reliquat, {39, 8}},
    {"290", Zone::CodeTraitement, {8, 10}},
    {"290", Zone::LibelleRejet, {18, 80}},
    {"990", Zone::SousType, {4, 2}},
    {"990", Zone::MontantPaiement, {31, 11}},
    {"990", Zone::SignePaiement, {42, 1}},
};

// Records 210, 212 and 216 share one layout, held in the table under "21x". Any other type passes
// unchanged, "21x" included, so applying this twice, as a record's zone lookup does, changes
// nothing.
QByteArray TypeDeDisposition(const QByteArray& type) {
    if (type == "210" || type == "212" || type == "216") return QByteArrayLiteral("21x");
    return type;
}

// One record and the reading of its zones.
class Enregistrement {
public:
    Enregistrement(const QByteArray& octets) : m_octets(octets), m_type(TypeDeDisposition(octets.left(3))) {}

    // The zone's bytes as they stand (cut short by the record's end).
    QString brut(Zone z) const {
        // The zone is cut out in bytes before decoding, and the table's start, counted from 1,
        // becomes an offset from 0. A zone foreign to the record's type, or one starting past its
        // end, gives an empty text rather than an error.
        const auto p = PositionZone(m_type, z);
        if (!p || p->debut > m_octets.size()) return {};
        return cp1252::decoder(m_octets.mid(p->debut - 1, p->longueur));
    }
    QString nettoye(Zone z) const { return brut(z).trimmed(); }
    // Digits, or blanks only: what an amount zone may hold.
    bool chiffres(Zone z) const {
        // An empty zone passes too, so a record that stops before an amount is not reported for
        // it.
        for (const QChar c : brut(z))
            if (!c.isDigit() && c != u' ') return false;
        return true;
    }
    // Leading number, leniently: blanks skipped, 0 without digits.
    std::int64_t nombre(Zone z) const { return NombreEnTete(brut(z)).partieEntiere(); }
    // Amount zones hold whole centimes without a separator: "00001250" is 12,50.
    Montant montant(Zone z) const { return Montant::depuisCentimes(nombre(z)); }

private:
    QByteArray m_octets;
    QByteArray m_type;
};

// The coefficient without trailing zeros, with the French separator.
QString Coefficient(std::int64_t centiemes) {
    // The sign is set aside first because the integer division would lose it: -50 gives "-0,5",
    // not "0,5".
    const bool negatif = centiemes < 0;
    const std::int64_t v = negatif ? -centiemes : centiemes;
    QString t = QString::number(v / 100);
    if (const std::int64_t r = v % 100) {
        // The remainder is padded to two digits before its zeros are dropped: 205 gives "2,05" and
        // 250 gives "2,5". The loop ends because a remainder other than 0 has a digit to stop on.
        QString d = QString::number(r).rightJustified(2, u'0');
        while (d.endsWith(u'0'))
            d.chop(1);
        t += u',' + d;
    }
    return negatif ? u'-' + t : t;
}

// Builds one line from a 21x or 220 record; the table gives each type its own positions, so the
// same reading serves both. The current return supplies what the line's own record does not carry.
LigneRetourNOEMIE LigneActe(const Enregistrement& e, const QString& type, const RetourNOEMIE& courant) {
    LigneRetourNOEMIE l;
    l.TypeLigne = type;
    l.Date1 = DateSur8An2000(e.brut(Zone::Date1));
    l.Date2 = DateSur8An2000(e.brut(Zone::Date2));
    const std::int64_t quantite = e.nombre(Zone::Quantite);
    // The label is quantity, act code, complement and coefficient run together, leaving out a
    // quantity of 1 and a coefficient of 100 (that is, 1). Quantity 2, code "AMI", blank
    // complement and coefficient 250 give "2AMI2,5".
    if (quantite != 1) l.Libelle = QString::number(quantite);
    l.Libelle = l.Libelle.trimmed() + e.brut(Zone::CodeActe);
    const QString complement = e.nettoye(Zone::Complement);
    // The trim removes the padding of the act code, so that exactly one space precedes the
    // complement.
    if (!complement.isEmpty()) l.Libelle = l.Libelle.trimmed() + u' ' + e.brut(Zone::Complement);
    const std::int64_t coefficient = e.nombre(Zone::Coefficient);
    if (coefficient != 100) l.Libelle = l.Libelle.trimmed() + Coefficient(coefficient);
    l.Code = e.brut(Zone::Code);
    l.MontantA = e.montant(Zone::MontantA);
    l.MontantB = e.montant(Zone::MontantB);
    l.ValeurA = static_cast<std::int32_t>(e.nombre(Zone::ValeurA));
    l.MontantC = e.montant(Zone::MontantC);
    l.MontantD = e.montant(Zone::MontantD);
    l.ValeurB = static_cast<std::int32_t>(e.nombre(Zone::ValeurB));
    l.MontantE = e.montant(Zone::MontantE);
    // The second pair of zones wins when its amount is not nil, and rate and amount are replaced
    // together so that they stay matched. This comes before the sign is applied, so the replacing
    // amount is negated as well.
    if (!e.montant(Zone::MontantEBis).estNul()) {
        l.ValeurB = static_cast<std::int32_t>(e.nombre(Zone::ValeurBBis));
        l.MontantE = e.montant(Zone::MontantEBis);
    }
    // One sign covers the five amounts of the line; the two rates and the label keep theirs.
    // Anything but "N", a missing sign included, leaves the amounts as read.
    if (e.brut(Zone::Signe) == u"N") {
        l.MontantA = -l.MontantA;
        l.MontantB = -l.MontantB;
        l.MontantC = -l.MontantC;
        l.MontantD = -l.MontantD;
        l.MontantE = -l.MontantE;
    }
    // Copied at this moment: a 010 or 160 record that comes after the line does not change it.
    l.OrganismeComplementaire = courant.OrganismeComplementaire;
    l.LienArchivage = courant.LienArchivage;
    return l;
}

// Why a record cannot be trusted, or empty. The amounts checked are those
// the returns keep: read leniently, a damaged one would be kept as 0.
QString Anomalie(const Enregistrement& e, const QByteArray& type, QByteArray octets) {
    // Trailing blanks and line ends are taken off this local copy, so padding does not count
    // towards the length limit and a blank tail after the last record is no anomaly.
    while (!octets.isEmpty() && (octets.back() == ' ' || octets.back() == '\r' || octets.back() == '\n'))
        octets.chop(1);
    if (octets.isEmpty()) return {};
    const auto chiffre = [](char c) { return c >= '0' && c <= '9'; };
    // Only the form of the type is checked: a three-digit type that the decoder does not handle
    // passes here and is then ignored there.
    if (type.size() != 3 || !chiffre(type[0]) || !chiffre(type[1]) || !chiffre(type[2]))
        return QStringLiteral("type d'enregistrement inconnu « %1 »").arg(cp1252::decoder(type.left(3)));
    if (octets.size() > kLongueurEnTeteFin)
        return QStringLiteral("enregistrement %1 trop long (%2 caractères)")
            .arg(QString::fromLatin1(type))
            .arg(octets.size());
    QList<Zone> montants;
    if (type == "210" || type == "212" || type == "216" || type == "220")
        montants = {Zone::MontantA, Zone::MontantB, Zone::MontantC,
                    Zone::MontantD, Zone::MontantE, Zone::MontantEBis};
    else if (type == "250")
        montants = {Zone::Reliquat, Zone::MontantC250};
    else if (type == "990")
        montants = {Zone::MontantPaiement};
    for (const Zone z : montants)
        if (!e.chiffres(z))
            return QStringLiteral("montant illisible dans l'enregistrement %1")
                .arg(QString::fromLatin1(type));
    return {};
}

// Expected sub-type of the total record for the references that set it.
std::optional<int> SousTypeTotal(const QString& reference) {
    static const QStringList cinq{QStringLiteral("531"), QStringLiteral("536"), QStringLiteral("572"),
                                  QStringLiteral("576"), QStringLiteral("603"), QStringLiteral("613")};
    static const QStringList quatre{QStringLiteral("534"), QStringLiteral("573"), QStringLiteral("577")};
    const QString r = reference.left(3);
    if (cinq.contains(r)) return 5;
    if (quatre.contains(r)) return 4;
    return std::nullopt;
}

} // namespace

// The table is searched first; the type zone, bytes 1 to 3, is answered for any record, even one
// without a layout. No value means that the record has no such zone.
std::optional<Position> PositionZone(const QByteArray& type, Zone zone) {
    const QByteArray t = TypeDeDisposition(type);
    for (const Disposition& d : kDispositions)
        if (t == d.type && d.zone == zone) return d.position;
    if (zone == Zone::Type) return Position{1, 3};
    return std::nullopt;
}

// Collects the returns by copying each one as it is handed over, since the other overload goes on
// changing the same object.
DecodageNOEMIE DecodageBufferNOEMIE(const QByteArray& buffer, const Horloge& horloge,
                                    const std::function<bool()>& nePasFiltrer) {
    QList<RetourNOEMIE> retours;
    DecodageNOEMIE d = DecodageBufferNOEMIE(buffer, horloge, nePasFiltrer,
                                            [&retours](const RetourNOEMIE& r) { retours.append(r); });
    d.retours = std::move(retours);
    return d;
}

// Calls `recevoir` during the walk, in file order, and leaves the result's own list empty. The
// reference passed is to the working return, which later records overwrite, so the receiver must
// copy what it keeps. An empty buffer gives a default result and no call.
DecodageNOEMIE DecodageBufferNOEMIE(const QByteArray& buffer, const Horloge& horloge,
                                    const std::function<bool()>& nePasFiltrer,
                                    const std::function<void(const RetourNOEMIE&)>& recevoir) {
    DecodageNOEMIE d;
    if (buffer.isEmpty()) return d;
    RetourNOEMIE courant;
    bool sequencement = false;
    // Lives across the whole buffer: a total whose reference is in neither list of SousTypeTotal
    // is compared with the last sub-type set, or with 0 if none was.
    int sousTypeAttendu = 0;

    auto stocker = [&] {
        if (courant.Reference == u"930") return;
        const QString m = courant.Mandataire;
        // Kept when no agent is named (empty or fifteen zeros), when the agent is the invoice's
        // addressee, or when filtering is off. The setting is asked last, only if the other tests
        // fail.
        if (!(m.isEmpty() || m == u"000000000000000" || m == courant.DestinataireFacture || nePasFiltrer()))
            return;
        recevoir(courant);
    };

    qsizetype p = 0;
    const qsizetype n = buffer.size();
    do {
        const QByteArray type = buffer.mid(p, 3);
        qsizetype longueur;
        // The opening and closing records have a fixed length, and an '@' inside them does not cut
        // them. The others run to the next '@', or to the end of the buffer when none is left.
        if (type == "000" || type == "999")
            longueur = kLongueurEnTeteFin;
        else {
            const qsizetype arobase = buffer.indexOf('@', p);
            longueur = arobase < 0 ? n - p : arobase - p;
        }
        // Two '@' in a row make an empty record, which ends the reading; it would otherwise go on
        // without advancing by a record.
        if (longueur <= 0) break;
        const Enregistrement e(buffer.mid(p, longueur));
        // Only the first anomaly is kept, with the reference in force before this record is
        // applied. Decoding goes on, so the returns that follow are still handed over.
        if (d.anomalie.isEmpty()) {
            d.anomalie = Anomalie(e, type, buffer.mid(p, longueur));
            if (!d.anomalie.isEmpty()) d.reference = courant.Reference;
        }

        if (type == "000") {
            courant.Reference = e.brut(Zone::Reference);
            courant.NoEmetteur = FormatChiffres(e.brut(Zone::NoEmetteur), 14);
            courant.NoDestinataire = FormatChiffres(e.brut(Zone::NoDestinataire), 14);
            courant.DateCreation = DateSur8(e.brut(Zone::DateCreation), horloge);
            const QString monnaie = e.brut(Zone::Monnaie);
            courant.Monnaie = monnaie == u"101996"       ? QStringLiteral("F")
                              : monnaie.startsWith(u'U') ? QStringLiteral("E")
                                                         : QStringLiteral("F");
            sequencement = true;
        } else if (type == "999") {
            sequencement = false;
            // The lines survive the reset and stay until the next 100 record clears them;
            // everything else starts afresh.
            const QList<LigneRetourNOEMIE> lignes = courant.Lignes;
            courant = RetourNOEMIE{};
            courant.Lignes = lignes;
            courant.Monnaie = QStringLiteral("F");
        } else if (type == "010") {
            courant.OrganismeComplementaire = e.brut(Zone::OrganismeComplementaire);
        } else if (type == "020") {
            courant.Mandataire = e.brut(Zone::Mandataire);
        } else if (type == "040") {
            const QString v = e.brut(Zone::DestinataireFacture);
            courant.DestinataireFacture = v.trimmed().isEmpty() ? QString() : FormatChiffres(v, 15);
        } else if (type == "070") {
            courant.DateComptable = DateSur8(e.brut(Zone::DateComptable), horloge);
        } else if (type == "080") {
            courant.NoLot = CadrerTexte(e.nettoye(Zone::NoLot), 3, 2, '0');
            courant.DateLot = DateSur8(e.brut(Zone::DateLot), horloge);
        } else if (type == "100") {
            // A new invoice restarts the lines only. Insured person, beneficiary and the other
            // fields hold until their own record replaces them or a 999 record resets them.
            courant.Lignes.clear();
            courant.NoFacture = CadrerTexte(e.nettoye(Zone::NoFacture), 9, 2, '0');
        } else if (type == "110") {
            courant.NoAssure = e.brut(Zone::NoAssure);
            courant.NomAssure = e.nettoye(Zone::NomAssure) + u' ' + e.nettoye(Zone::PrenomAssure);
        } else if (type == "120") {
            courant.DateNaissanceBenef = DateSur8(e.brut(Zone::DateNaissanceBenef), horloge);
            courant.NomBeneficiaire =
                e.nettoye(Zone::NomBeneficiaire) + u' ' + e.nettoye(Zone::PrenomBeneficiaire);
        } else if (type == "150") {
            courant.NatureAssurance = e.brut(Zone::NatureAssurance);
        } else if (type == "160") {
            courant.LienArchivage = e.brut(Zone::LienArchivage);
        } else if (type == "210" || type == "212" || type == "216") {
            courant.Lignes.append(LigneActe(e, QString::fromLatin1(type), courant));
        } else if (type == "220") {
            if (nePasFiltrer()) courant.Lignes.append(LigneActe(e, QStringLiteral("220"), courant));
        } else if (type == "250") {
            // This record feeds both the return's balance and a line of its own. Both signs are
            // read from byte 38, so an "N" there negates the two amounts alike.
            courant.Reliquat = e.montant(Zone::Reliquat);
            if (e.brut(Zone::SigneReliquat) == u"N") courant.Reliquat = -courant.Reliquat;
            LigneRetourNOEMIE l;
            l.TypeLigne = QStringLiteral("250");
            l.Libelle = e.brut(Zone::Libelle250);
            l.Code = e.brut(Zone::Code250);
            l.MontantC = e.montant(Zone::MontantC250);
            if (e.brut(Zone::SigneC250) == u"N") l.MontantC = -l.MontantC;
            l.LienArchivage = courant.LienArchivage;
            courant.Lignes.append(l);
        } else if (type == "290") {
            courant.CodeTraitement = e.brut(Zone::CodeTraitement);
            courant.LibelleRejet = e.brut(Zone::LibelleRejet);
            // For reference 900 the return is complete here, without waiting for a total record.
            if (courant.Reference.left(3) == u"900") stocker();
        } else if (type == "990") {
            const QString r = courant.Reference;
            if (r.startsWith(u"53") || r.startsWith(u"57") || r.startsWith(u'6')) {
                if (const auto s = SousTypeTotal(r)) sousTypeAttendu = *s;
                // The sub-type is compared as two digits: reference 576 expects 5, so only "05" is
                // accepted. A total with another sub-type neither sets the payment nor hands the
                // return over.
                if (e.brut(Zone::SousType) == QString::number(sousTypeAttendu).rightJustified(2, u'0')) {
                    courant.MontantPaiement = e.montant(Zone::MontantPaiement);
                    if (e.brut(Zone::SignePaiement) == u"N")
                        courant.MontantPaiement = -courant.MontantPaiement;
                    stocker();
                }
            }
        }

        p += longueur;
        // The separator is skipped only if present, as a fixed-length record may be followed
        // directly by the next one. A single byte left at the end is not read as a record.
        if (p < n && buffer.at(p) == '@') ++p;
    } while (p < n - 1);
    // Still open here means that a 000 record was not followed by its 999. The details of the open
    // return replace any reference noted with an anomaly; returns already handed over stay so.
    if (sequencement) {
        d.sequencementIncomplet = true;
        d.reference = courant.Reference;
        d.noEmetteur = courant.NoEmetteur;
        d.noLot = courant.NoLot;
        d.dateLot = courant.DateLot;
    }
    return d;
}

QStringList LignesTraceSequencement(const DecodageNOEMIE& d) {
    QStringList lignes{QStringLiteral("Traitement Reference ") + d.reference +
                       QStringLiteral(" Problème Sequencement Buffer")};
    if (!d.noEmetteur.trimmed().isEmpty()) lignes << QStringLiteral("No emetteur : ") + d.noEmetteur;
    // The lot's date is given only along with a lot number.
    if (!d.noLot.trimmed().isEmpty())
        lignes << QStringLiteral("No LOT : ") + d.noLot + QStringLiteral(" Date Lot : ") + d.dateLot;
    return lignes;
}

QString MessageFichierEndommage(const DecodageNOEMIE& d) {
    // An empty reference falls to the payment message.
    return d.reference.startsWith(u'9')
               ? QStringLiteral("Fichier Notification de Rejet reçu endommagé, les informations sur le rejet "
                                "des FSE sont incomplètes")
               : QStringLiteral("Fichier de Retour Noemie reçu endommagé, les informations sur le paiement "
                                "des Tiers Payants reçues sont incomplètes");
}

QString FormatChiffres(const QString& texte, int n) {
    const QString t = texte.trimmed();
    if (t.isEmpty()) return t;
    // One character that is not a digit returns the text as received, outer blanks included.
    // Digits are padded on the left, "1234" to 6 giving "001234", and a text already longer than
    // `n` is not cut.
    for (const QChar c : t)
        if (!c.isDigit()) return texte;
    return t.rightJustified(n, u'0');
}

// "31122024" becomes "20241231", a form whose text order is the order of the dates.
QString DateAAAAMMJJ(const QString& jjmmaaaa) {
    return jjmmaaaa.mid(4, 4) + jjmmaaaa.mid(2, 2) + jjmmaaaa.left(2);
}

} // namespace noemie
