// What the simulated insurer does with one transmission file: the scenario
// rules, the checks of the file, of its lots and of their invoices, and the
// return files it answers with (ARL, NOEMIE "900" and "531", service
// message). The records are laid out with the tests' own return-file
// helpers, position by position.
#include "Assureur.h"
#include "foundation/Cp1252.h"
#include "returns/FichiersRetours.h"
#include "standins/ssv/FormatB2S.h"

#include <QMap>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace assureur {

namespace {

// Turns one received file into the answers due to it and a journal of what was decided. Traiter,
// at the end, first looks for scenario rules that stop the processing, then cuts the file into
// 128-byte records, checks it as a whole and has LireLots split it into lots and invoices. Each
// lot gets an ARL. In a real file, the invoices of a newly accepted lot then go through
// ControlerFacture and are sorted into two lists, which Blocs lays out as NOEMIE files. What must
// outlast one call (lots and invoices seen, rules used, counters) goes through Etat.
constexpr int kT = 128;
using Zones = QList<std::pair<int, QByteArray>>;

// Characters `debut` to `fin` (from 1, both included) of a record.
QByteArray Zone(const QByteArray& e, int debut, int fin) {
    // Zone(e, 4, 6) is mid(3, 3). On an empty record it gives an empty value, so callers may read
    // a record that was not found without testing for it.
    return e.mid(debut - 1, fin - debut + 1);
}
// Blank or non-numeric text gives 0, so a caller that must tell a bad field from a real zero tests
// Chiffres first.
qint64 Nombre(const QByteArray& v) {
    bool ok = false;
    const qint64 n = v.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}
// Stricter than Nombre: a sign, a space or an empty field fails.
bool Chiffres(const QByteArray& v) {
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// A negative value is written as 0, and one too wide keeps its first digits: Num(7, 3) is "007",
// Num(1234, 3) is "123". The width therefore holds in all cases, and the zones that follow do not
// shift.
QByteArray Num(qint64 v, int largeur) {
    return QByteArray::number(std::max<qint64>(v, 0)).rightJustified(largeur, '0', true);
}
// File, lot and invoice each compare this with the 8 bytes that end their last record, so the
// bytes passed in must stop just before those 8.
QByteArray Sceau(const QByteArray& octets) {
    return QByteArray::fromStdString(b2s::Sceau(std::string_view(octets.constData(), octets.size())));
}
// "YYYYMMDD" to "DDMMYY".
QByteArray JJMMAA(const QByteArray& d) {
    // "20240315" gives "150324": the century is dropped.
    return d.mid(6, 2) + d.mid(4, 2) + d.mid(2, 2);
}
// "20240315" gives "15/03/2024", the form used in labels.
QString JJMMAAAA(const QString& d) {
    return d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4);
}
// 1205 gives "12,05": the cents are padded to two digits, otherwise it would read "12,5".
QByteArray Euros(qint64 centimes) {
    return QByteArray::number(centimes / 100) + ',' + Num(centimes % 100, 2);
}
// A NOEMIE record: 128 characters, then "@" (never one inside).
QByteArray Noemie(const Zones& zones) {
    // The inner "@" are blanked before the final one is added; in the other order the terminator
    // would be lost too.
    QByteArray e = fichiers::Enregistrement(zones).left(kT);
    e.replace('@', ' ');
    return e + '@';
}

// `enr` is never empty, because LireLots does not build an invoice from an empty list; the rest of
// the code relies on this to call first() and last() untested. Once `defaut` is set the seal is
// not computed, so `sceauFaux` means something only for a sound structure.
struct Facture {
    QList<QByteArray> enr;
    QByteArray octets;
    QByteArray noFSE;
    QString defaut; // structure: the reason; empty when sound
    bool sceauFaux = false;
    // Returns the first record of that type, or an empty array when there is none; Zone then reads
    // empty values from it.
    QByteArray e(const char* type) const {
        for (const QByteArray& r : enr)
            if (r.startsWith(type)) return r;
        return {};
    }
};

// One anomaly of a lot, which becomes one "110" record of its ARL. An empty `noFSE` means that the
// anomaly names no invoice, and is written there as nine spaces.
struct Detail {
    QByteArray code;
    QByteArray libelle;
    QByteArray noFSE;
};

// A lot is accepted exactly when `details` is empty at the end of the checks. `dejaRecu` marks an
// accepted lot that repeats one already accepted: it is answered, but its invoices are not
// processed again. `en011` and `en090` stay empty when the records are absent.
struct Lot {
    QByteArray en010, en011, en090;
    QByteArray octets; // 010 to 090
    QList<Facture> factures;
    QString defautStructure;
    QList<Detail> details;
    bool dejaRecu = false;
    QByteArray no() const { return Zone(en010, 4, 6); }
    QByteArray date() const { return Zone(en010, 7, 14); }
    // The first nine characters must equal the invoicing number at 31 to 39, and the tenth is
    // position 111, which the checks read as the class.
    QByteArray cle() const { return Zone(en010, 102, 125); }
};

// The types allowed in the body of a lot. "011" is not among them, so a second one, or one out of
// place, counts as unknown and spoils the lot's structure.
bool TypeFacture(const QByteArray& t) {
    static const QList<QByteArray> types = {"100", "101", "102", "110", "120", "121", "130",
                                            "131", "140", "141", "150", "160", "190"};
    return types.contains(t);
}

// Structure of one invoice (its records as cut at the "100"s of sequence 001).
Facture LireFacture(const QList<QByteArray>& enr) {
    Facture f;
    f.enr = enr;
    for (const QByteArray& r : enr)
        f.octets += r;
    f.noFSE = Zone(enr.first(), 4, 12);
    // `n` counts from 1 and must equal the sequence at 13 to 15, so the third record has to carry
    // "003". The field has three digits, hence an invoice of more than 999 records cannot pass.
    int n = 0;
    for (const QByteArray& r : enr) {
        ++n;
        if (Zone(r, 4, 12) != f.noFSE) {
            f.defaut = QStringLiteral("NUMERO DE FSE VARIABLE");
            return f;
        }
        if (!Chiffres(Zone(r, 13, 15)) || Nombre(Zone(r, 13, 15)) != n) {
            f.defaut = QStringLiteral("SEQUENCE INCORRECTE");
            return f;
        }
        // A "190" is accepted only in last place. The loop catches one that comes too early, the
        // test after it a missing one.
        if (r.startsWith("190") && n != enr.size()) {
            f.defaut = QStringLiteral("ENREGISTREMENT APRES LE 190");
            return f;
        }
    }
    if (!enr.last().startsWith("190")) {
        f.defaut = QStringLiteral("190 ABSENT");
        return f;
    }
    const QByteArray& en100 = enr.first();
    // After the loop `n` is the number of records, which the "100" must announce itself.
    if (!Chiffres(Zone(en100, 33, 35)) || Nombre(Zone(en100, 33, 35)) != n) {
        f.defaut = QStringLiteral("NOMBRE D'ENREGISTREMENTS");
        return f;
    }
    // In Qt an array contains the empty array, so an empty zone would pass the first test; the
    // second refuses it.
    if (!QByteArray("1234").contains(Zone(en100, 29, 29)) || Zone(en100, 29, 29).isEmpty()) {
        f.defaut = QStringLiteral("MODE DE TIERS PAYANT");
        return f;
    }
    const QByteArray& en190 = enr.last();
    // Start and length of the amounts that must be plain digits. The one at 41 to 51 is left out
    // because it may carry a sign, which Chiffres would refuse; ControlerFacture reads it with
    // Signe.
    for (const auto& [d, l] :
         std::initializer_list<std::pair<int, int>>{{19, 11}, {30, 11}, {52, 11}, {63, 11}})
        if (!Chiffres(en190.mid(d - 1, l))) {
            f.defaut = QStringLiteral("MONTANTS DU 190");
            return f;
        }
    // The seal covers the records in file order up to the last 8 bytes, positions 121 to 128 of
    // the "190".
    f.sceauFaux = Sceau(f.octets.left(f.octets.size() - 8)) != f.octets.right(8);
    return f;
}

QByteArray Libelle(const QByteArray& noFSE, const QString& texte) {
    // With a number the label reads "000000123 SCEAU DE LA FACTURE INVALIDE". It is encoded here,
    // at one byte per character, so that the later cuts to 50 or 80 bytes do not split a
    // character.
    return (noFSE.isEmpty() ? QByteArray() : noFSE + ' ') + cp1252::encoder(texte);
}

// The lots of a file that passed the file checks.
QList<Lot> LireLots(const QList<QByteArray>& enr) {
    QList<Lot> lots;
    // Starting at 1 and stopping before the last record leaves out the "000" and "999", already
    // checked by ControlerFichier.
    qsizetype i = 1;
    const qsizetype fin = enr.size() - 1;
    while (i < fin) {
        if (!enr[i].startsWith("010")) {
            // Outside any lot: belongs to none, skipped.
            ++i;
            continue;
        }
        Lot lot;
        lot.en010 = enr[i];
        qsizetype j = i + 1;
        QList<QByteArray> corps;
        // The body also stops at a new "010". A lot without its "090" thus ends there and is
        // refused alone, and the next lot is still read.
        while (j < fin && !enr[j].startsWith("090") && !enr[j].startsWith("010"))
            corps << enr[j++];
        const bool avec090 = j < fin && enr[j].startsWith("090");
        if (avec090) lot.en090 = enr[j];
        // With the "010" at index 1 and the "090" at index 6, records 1 to 6 are joined (768
        // bytes) and reading resumes at 7. Without a "090", record j belongs to the next lot or
        // ends the file, so it is left out.
        for (qsizetype k = i; k <= (avec090 ? j : j - 1); ++k)
            lot.octets += enr[k];
        i = avec090 ? j + 1 : j;

        qsizetype k = 0;
        // The "011" is recognised only right after the "010".
        if (!corps.isEmpty() && corps.first().startsWith("011")) lot.en011 = corps[k++];
        QList<QByteArray> facture;
        // Ends the invoice being gathered. It does nothing on an empty list, so the first "100" of
        // a lot, or a lot without invoices, does not create an empty invoice.
        auto clore = [&] {
            if (!facture.isEmpty()) lot.factures << LireFacture(facture);
            facture.clear();
        };
        for (; k < corps.size(); ++k) {
            const QByteArray& r = corps[k];
            if (!TypeFacture(r.left(3))) {
                // Only the first unknown type is kept as the reason. The record joins no invoice,
                // though it stays in `lot.octets`.
                if (lot.defautStructure.isEmpty())
                    lot.defautStructure = QStringLiteral("ENREGISTREMENT ") + QString::fromLatin1(r.left(3)) +
                                          QStringLiteral(" INCONNU");
                continue;
            }
            // A "100" with another sequence does not open an invoice: it joins the current one,
            // where LireFacture judges its place.
            if (r.startsWith("100") && Zone(r, 13, 15) == "001") clore();
            facture << r;
        }
        // No further "100" comes to close the last invoice.
        clore();

        const qsizetype nb = lot.factures.size();
        // Absent records are tested before their zones are read, so that the reason names the
        // absence and not a wrong count. The number at 10 to 15 of the "090" includes the "010",
        // the "011" and the "090" itself: a lot with one invoice of three records announces 6.
        if (lot.defautStructure.isEmpty()) {
            if (lot.en011.isEmpty())
                lot.defautStructure = QStringLiteral("011 ABSENT");
            else if (lot.en090.isEmpty())
                lot.defautStructure = QStringLiteral("090 ABSENT");
            else if (Nombre(Zone(lot.en010, 99, 101)) != nb || Nombre(Zone(lot.en090, 7, 9)) != nb)
                lot.defautStructure = QStringLiteral("NOMBRE DE FACTURES");
            else if (Nombre(Zone(lot.en090, 10, 15)) != lot.octets.size() / kT)
                lot.defautStructure = QStringLiteral("NOMBRE D'ENREGISTREMENTS");
            else if (Sceau(lot.octets.left(lot.octets.size() - 8)) != lot.octets.right(8))
                lot.defautStructure = QStringLiteral("SCEAU");
        }
        lots << lot;
    }
    return lots;
}

QString RaisonSignature(const Lot& l) {
    const QByteArray type = Zone(l.en010, 126, 126);
    const QByteArray classe = Zone(l.en010, 111, 111);
    // This test comes first, so a type "C" lot with a blank signatory gets this reason even if its
    // class is wrong too. After it only two pairs pass: class "S" with type "C", and class "D"
    // with type "N".
    if (type == "C" && Zone(l.en011, 59, 81).trimmed().isEmpty())
        return QStringLiteral("IDENTITE DU SIGNATAIRE ABSENTE");
    if (!((classe == "S" && type == "C") || (classe == "D" && type == "N")))
        return QStringLiteral("CLASSE DE LA CLE ET TYPE DU LOT");
    if (Zone(l.en010, 31, 39) != l.cle().left(9)) return QStringLiteral("NUMERO DE FACTURATION");
    return {};
}

// A rule of the scenario matching (number compared as numbers), not used yet.
const Regle* Chercher(const Configuration& c, Etat& etat, const QString& nom, const QByteArray& valeur,
                      int indice = 0) {
    // The first unused rule in scenario order wins, and "12" in a rule matches lot "012". Finding
    // a rule does not use it up: the caller must pass it to utiliserRegle. The pointer refers into
    // `c.scenario` and is valid only while that list is unchanged.
    for (const Regle& r : c.scenario)
        if (r.nom.compare(nom, Qt::CaseInsensitive) == 0 && r.args.size() > indice &&
            r.args[indice].trimmed().toLongLong() == Nombre(valeur) && !etat.regleUtilisee(r))
            return &r;
    return nullptr;
}

// One prestation line, with its amounts as numbers and its other zones as text ready to be copied
// into a NOEMIE record. When `presents` is false, ControlerFacture skips the check of the totals
// for the whole invoice and the comparison of AMO with base for that line.
struct Montants {
    qint64 base = 0, amo = 0, amc = 0, honoraires = 0;
    int taux = 0;
    bool presents = true;
    QByteArray date, prestation, acte, complement, quantite, coefficient, code, type;
};

// Where a prestation record keeps its amounts (from 1; 0: not in the
// record), and the NOEMIE line that pays it.
struct Disposition {
    const char* type;
    int base, taux, amo, amc, honoraires, presents, acte, complement, quantite, coefficient;
    const char* code;
    const char* ligne;
};
// Only the starts are listed; Lignes fixes the widths, nine characters for an amount and three for
// the rate. For "140" that gives the base at 71 to 79, the rate at 80 to 82, AMO at 83 to 91 and
// AMC at 92 to 100.
constexpr Disposition kDispositions[] = {
    {"140", 71, 80, 83, 92, 37, 61, 29, 35, 55, 47, "AC", "210"},
    {"150", 55, 64, 67, 76, 46, 45, 28, 0, 0, 0, "ID", "212"},
    {"160", 56, 65, 68, 77, 37, 46, 28, 0, 34, 0, "IK", "216"},
};

// The amounts of each prestation line of an invoice (140, 150, 160).
QList<Montants> Lignes(const Facture& f) {
    QList<Montants> l;
    for (const QByteArray& r : f.enr) {
        for (const Disposition& d : kDispositions) {
            // A record whose type is not in the table matches no entry and yields no line, so an
            // invoice may have none at all.
            if (!r.startsWith(d.type)) continue;
            Montants m;
            m.base = Nombre(Zone(r, d.base, d.base + 8));
            m.taux = static_cast<int>(Nombre(Zone(r, d.taux, d.taux + 2)));
            m.amo = Nombre(Zone(r, d.amo, d.amo + 8));
            m.amc = Nombre(Zone(r, d.amc, d.amc + 8));
            m.honoraires = Nombre(Zone(r, d.honoraires, d.honoraires + 8));
            m.presents = Zone(r, d.presents, d.presents) == "1";
            // Date and prestation are at the same positions in the three types, hence not in the
            // table.
            m.date = Zone(r, 20, 27);
            m.prestation = Zone(r, 16, 19);
            m.acte = Zone(r, d.acte, d.acte + 2);
            // A start of 0 must be tested before calling Zone, which counts from 1. The fallback
            // has the same width as the real zone: two spaces here, "001" and "00100" below.
            m.complement = d.complement ? Zone(r, d.complement, d.complement + 1) : QByteArray("  ");
            m.quantite = d.quantite ? Zone(r, d.quantite, d.quantite + 2) : QByteArray("001");
            // The coefficient on five digits at most.
            m.coefficient =
                d.coefficient
                    ? Num(std::min<qint64>(Nombre(Zone(r, d.coefficient, d.coefficient + 7)), 99999), 5)
                    : QByteArray("00100");
            m.code = d.code;
            m.type = d.ligne;
            l << m;
        }
    }
    return l;
}

// The sign is taken off before the digits are read, so spaces after it do no harm: "-      1250"
// gives -1250, where Nombre on the whole field would give 0.
qint64 Signe(const QByteArray& v) {
    const QByteArray t = v.trimmed();
    return t.startsWith('-') ? -Nombre(t.mid(1)) : Nombre(t);
}

// Checks of an invoice of an accepted real lot: the code and label of its
// rejection, empty when it passes.
std::pair<QByteArray, QString> ControlerFacture(const Configuration& c, Etat& etat, const Facture& f,
                                                const Lot& lot) {
    const QByteArray& en100 = f.enr.first();
    const QByteArray& en190 = f.enr.last();
    // An invoice is known by its invoicing number and its FSE number together, so the same FSE
    // number under another invoicing number is not a duplicate. The checks stop at the first
    // failure, and this one comes first.
    const QString noFacturation = QString::fromLatin1(Zone(f.e("101"), 16, 24));
    if (const auto deja = etat.facture(noFacturation, QString::fromLatin1(f.noFSE)))
        return {"2010", QStringLiteral("FACTURE DEJA RECUE LE ") + JJMMAAAA(deja->second) +
                            QStringLiteral(" DANS LE LOT ") + deja->first};
    const qint64 f2 = Nombre(Zone(en190, 19, 29)), f3 = Nombre(Zone(en190, 30, 40));
    const qint64 f4 = Signe(Zone(en190, 41, 51)), f5 = Nombre(Zone(en190, 52, 62)),
                 f6 = Nombre(Zone(en190, 63, 73));
    // Exact, with no tolerance: a total of 5000 and an AMO of 3500 require 1500 at 41 to 51. The
    // AMC check below allows an excess of one unit.
    if (f4 != f2 - f3) return {"2040", QStringLiteral("MONTANTS INCOHERENTS : TOTAL MOINS AMO")};
    if (f6 > f5 + 1) return {"2040", QStringLiteral("MONTANTS INCOHERENTS : PART AMC")};
    const QList<Montants> lignes = Lignes(f);
    // all_of is true on an empty list: a "TEU" invoice without prestation lines is still checked,
    // and with a tolerance of 0 its totals must then be zero.
    const bool tousPresents =
        std::all_of(lignes.begin(), lignes.end(), [](const Montants& m) { return m.presents; });
    if (Zone(en100, 30, 32) == "TEU" && tousPresents) {
        qint64 amo = 0, amc = 0, hono = 0, tolerance = 0;
        for (const Montants& m : lignes) {
            amo += m.amo;
            amc += m.amc;
            hono += m.honoraires;
            // The totals may differ from the sums by one unit per line. On the fees, an "IK" line
            // allows its quantity plus one: an "AC" line and an "IK" line of quantity 12 allow 1 +
            // 13 = 14, against 2 for AMO and AMC.
            tolerance += m.code == "IK" ? Nombre(m.quantite) + 1 : 1;
        }
        const qint64 n = lignes.size();
        if (std::abs(f3 - amo) > n) return {"2040", QStringLiteral("MONTANTS INCOHERENTS : TOTAL AMO")};
        if (std::abs(f5 - amc) > n) return {"2040", QStringLiteral("MONTANTS INCOHERENTS : TOTAL AMC")};
        if (std::abs(f2 - hono) > tolerance)
            return {"2040", QStringLiteral("MONTANTS INCOHERENTS : TOTAL DES HONORAIRES")};
    }
    // Both dates are YYYYMMDD text, whose alphabetical order is the order of time. Care given on
    // the day of the lot passes.
    for (const Montants& m : lignes)
        if (m.date > lot.date())
            return {"2050", QStringLiteral("DATE DES SOINS POSTERIEURE A LA DATE DU LOT")};
    for (const Montants& m : lignes)
        if (m.presents && m.amo > m.base)
            return {"2080", QStringLiteral("MONTANT AMO SUPERIEUR A LA BASE (PRESTATION ") +
                                QString::fromLatin1(m.prestation) + u')'};
    // Looked up last, so an invoice that already fails a real check does not use up the rule. A
    // rule without a code rejects with "2999".
    if (const Regle* r = Chercher(c, etat, QStringLiteral("RejetFSE"), f.noFSE)) {
        etat.utiliserRegle(*r);
        const QByteArray code = r->args.value(1).trimmed().toLatin1();
        return {code.isEmpty() ? QByteArray("2999") : code, QStringLiteral("REJET SIMULE")};
    }
    return {};
}

// The records an invoice's NOEMIE return begins with: 100, 010, 110, 120,
// 150, 160 (names blank: the care sheet carries none).
QByteArray DebutRetour(const Facture& f, const Lot& lot, int sequence) {
    const QByteArray en100 = f.enr.first(), en110 = f.e("110"), en130 = f.e("130"), en131 = f.e("131");
    const QByteArray mode = Zone(en100, 29, 29);
    // Ten characters are read and the last eight kept: "0012345678" gives "12345678". In other
    // modes, or without "1321" in the "131", the zone is filled with zeros.
    const QByteArray amc = (mode == "3" || mode == "4") && Zone(en131, 16, 19) == "1321"
                               ? Zone(en131, 22, 31).right(8)
                               : QByteArray("00000000");
    const QByteArray groupeNature = Zone(en130, 31, 34);
    // Whatever is neither "1512" nor "1513", a missing "130" included, falls to "AS".
    const QByteArray nature = groupeNature == "1512" ? "MA" : groupeNature == "1513" ? "AT" : "AS";
    return Noemie({{1, "100"}, {6, f.noFSE}, {15, Zone(en100, 18, 25)}}) + Noemie({{1, "010"}, {6, amc}}) +
           Noemie({{1, "110"}, {6, Zone(en110, 17, 31)}}) +
           Noemie({{1, "120"},
                   {6, JJMMAA(Zone(en110, 32, 39))},
                   {12, Zone(en110, 40, 40)},
                   {53, Zone(en110, 41, 42)}}) +
           Noemie({{1, "150"}, {6, nature}, {8, Zone(en130, 35, 42)}}) +
           Noemie({{1, "160"}, {6, f.noFSE + lot.no() + Num(sequence, 5)}});
}

// The paying organism: "000000", regime, office, the last 3 digits of the centre.
QByteArray Organisme(const Facture& f) {
    const QByteArray en130 = f.e("130");
    // Position 21, the first digit of the centre, is skipped. The result has 6 + 2 + 3 + 3 = 14
    // characters, the width of the zones at 6 and 28 of the "000" record.
    return "000000" + Zone(en130, 16, 17) + Zone(en130, 18, 20) + Zone(en130, 22, 24);
}

QByteArray Devise(const Facture& f) {
    return Zone(f.enr.first(), 30, 32) == "FRF" ? QByteArray("101996") : QByteArray("U");
}

// Points into the `lots` list of Traiter, which must therefore neither grow nor be destroyed until
// Blocs has run. `code` and `libelle` are filled for rejections only.
struct Retour {
    const Facture* facture;
    const Lot* lot;
    QByteArray code;
    QString libelle;
};

// NOEMIE blocks, one per paying organism and currency.
QByteArray Blocs(const QList<Retour>& retours, bool paiements, const Configuration& c, const QByteArray& e,
                 int numero, const QDateTime& maintenant) {
    // The map sorts the blocks by organism, then currency, while the returns of a block keep the
    // order in which they came. The key is split again at "|" below.
    QMap<QByteArray, QList<Retour>> blocs;
    for (const Retour& r : retours)
        blocs[Organisme(*r.facture) + '|' + Devise(*r.facture)] << r;
    const QByteArray jour = maintenant.date().toString(QStringLiteral("ddMMyy")).toLatin1();
    QByteArray fichier;
    // Runs on from one block to the next, so a sequence number is not repeated within the file.
    int sequence = 0;
    for (auto it = blocs.cbegin(); it != blocs.cend(); ++it) {
        const QList<QByteArray> cle = it.key().split('|');
        const QByteArray organisme = cle.value(0), devise = cle.value(1);
        QList<QByteArray> enr;
        // Payments go from the organism to `e`. Rejections name the organism as recipient and take
        // the issuer from the "010" of the block's first lot.
        const QByteArray emetteurBloc = paiements ? organisme : Zone(it->first().lot->en010, 17, 30);
        const QByteArray destinataireBloc = paiements ? e : organisme;
        enr << Noemie({{1, "000"},
                       {4, "01"},
                       {6, emetteurBloc},
                       {20, "00000000"},
                       {28, destinataireBloc},
                       {42, Num(numero, 6)},
                       {48, "00000000"},
                       {56, jour},
                       {62, paiements ? "531" : "900"},
                       {65, "00000"},
                       {70, devise}});
        enr << Noemie({{1, "020"}, {6, "000000000000000"}}) << Noemie({{1, "040"}, {6, "0" + e}});
        if (paiements) enr << Noemie({{1, "070"}, {6, jour}});
        qint64 total = 0;
        int nombre = 0;
        const Lot* lotCourant = nullptr;
        for (const Retour& r : *it) {
            // Returns arrive lot by lot, so comparing with the previous one is enough to write a
            // single "080" per lot in each block.
            if (r.lot != lotCourant) {
                lotCourant = r.lot;
                enr << Noemie({{1, "080"}, {6, JJMMAA(r.lot->date())}, {12, r.lot->no()}});
            }
            ++nombre;
            enr << DebutRetour(*r.facture, *r.lot, ++sequence);
            // A rejection has one "290" in place of payment lines and adds nothing to the total,
            // which stays 0 in such a block.
            if (!paiements) {
                enr << Noemie({{1, "290"},
                               {4, "0000"},
                               {8, r.code.leftJustified(10, ' ')},
                               {18, cp1252::encoder(r.libelle).left(80)}});
                continue;
            }
            const bool amc = c.paiementAMC && Zone(r.facture->enr.first(), 29, 29) == "3";
            qint64 paye = 0;
            for (const Montants& m : Lignes(*r.facture)) {
                // An AMC share that is not paid stays in the remainder at 110. With fees of 5000,
                // AMO 3500 and AMC 1000, the remainder is 500 when it is paid and 1500 when it is
                // not.
                const qint64 partAmc = amc ? m.amc : 0;
                enr << Noemie({{1, m.type},
                               {4, "00"},
                               {6, r.facture->noFSE},
                               {16, JJMMAA(m.date)},
                               {22, JJMMAA(m.date)},
                               {28, m.prestation},
                               {32, "0000000000"},
                               {42, Num(m.base, 8)},
                               {50, Num(m.taux, 3)},
                               {53, Num(m.amo, 8)},
                               {62, m.acte.left(3)},
                               {65, m.complement},
                               {67, m.quantite},
                               {70, m.coefficient},
                               {75, "000"},
                               {78, Num(m.honoraires, 8)},
                               {86, m.code},
                               {88, "00000000000"},
                               {99, "000"},
                               {102, Num(partAmc, 8)},
                               {110, Num(m.honoraires - m.amo - partAmc, 8)}});
            }
            // Taken from the totals of the "190", not from the lines, which may differ within the
            // tolerance. Traiter computes `montant` in the same way; change both together, or the
            // amount recorded and the amount announced would part.
            paye = Nombre(Zone(r.facture->enr.last(), 30, 40)) +
                   (amc ? Nombre(Zone(r.facture->enr.last(), 63, 73)) : 0);
            total += paye;
            enr << Noemie({{1, "990"}, {4, "05"}, {6, r.facture->noFSE}, {31, Num(paye, 11)}});
        }
        enr << Noemie({{1, "999"}, {4, Num(enr.size() + 1, 6)}, {10, Num(nombre, 6)}, {16, Num(total, 11)}});
        for (const QByteArray& x : enr)
            fichier += x;
    }
    return fichier;
}

QByteArray ServiceTexte(const QString& f, const QString& raison, const QByteArray& code) {
    return cp1252::encoder(QStringLiteral("Fichier n° ") + f + QStringLiteral(" rejeté : ") + raison +
                           QStringLiteral(" (code ") + QString::fromLatin1(code) + u')');
}

// The code appears in both the subject and the text: code 2103 on file 00012 ends the subject with
// "/SERVICE/00012/2103". The kit's loop takes this kind of answer as a refusal and writes no file
// for it.
Reponse Service(const Reception& r, const QString& genre, const QByteArray& code, const QString& raison) {
    Reponse s;
    s.genre = Reponse::Genre::Service;
    s.sujet = QStringLiteral("SV/") + r.emetteur + QStringLiteral("/SERVICE/") + r.noFichier + u'/' +
              QString::fromLatin1(code);
    s.description = QStringLiteral("SERVICE/") + genre;
    s.nomFichier = QStringLiteral("SERVICE.TXT");
    s.contenu = ServiceTexte(r.noFichier, raison, code);
    return s;
}

// The file checks: the code and reason of the first failure, or nothing.
std::pair<QByteArray, QString> ControlerFichier(const Reception& r, const QList<QByteArray>& enr) {
    const QByteArray& f = r.fichier;
    if (!r.lisible) return {"2107", QStringLiteral("pièce jointe absente ou illisible")};
    // Must come before first() and last(): an empty file gives an empty record list.
    if (f.isEmpty() || f.size() % kT != 0) return {"2101", QStringLiteral("longueur incorrecte")};
    const QByteArray& en000 = enr.first();
    const QByteArray& en999 = enr.last();
    // A file of a single record cannot start with both "000" and "999", so at least two records
    // remain after this test.
    if (!en000.startsWith("000") || !en999.startsWith("999"))
        return {"2102", QStringLiteral("en-tête ou fin de fichier absent")};
    // Only the first and last records are under this seal. Damage inside a lot is left to the
    // lot's own seal, which refuses that lot and not the whole file.
    if (Sceau(en000 + en999.left(120)) != Zone(en999, 121, 128))
        return {"2103", QStringLiteral("sceau invalide")};
    // The "999" counts all the records, the "000" the bytes between the two: a file of 10 records
    // carries 10 and 128 x 8 = 1024.
    if (Nombre(Zone(en999, 29, 36)) != enr.size() || Nombre(Zone(en000, 55, 61)) != kT * (enr.size() - 2))
        return {"2104", QStringLiteral("nombre d'enregistrements incorrect")};
    // The sender must agree in three places: the reception, the "000" and the "999".
    if (QString::fromLatin1(Zone(en000, 6, 19)) != r.emetteur || Zone(en999, 6, 19) != Zone(en000, 6, 19))
        return {"2105", QStringLiteral("émetteur incorrect")};
    if (enr.size() < 2 || !enr[1].startsWith("010")) return {"2106", QStringLiteral("aucun lot")};
    return {};
}

} // namespace

// Answers are added in a fixed order: one ARL per lot in file order, then rejections, then
// payments. A test file gets its ARLs but records no lot or invoice; it still uses up scenario
// rules and draws ARL numbers.
Traitement Traiter(const Configuration& c, Etat& etat, const Reception& r, const QDateTime& maintenant) {
    Traitement t;
    const QString f = r.noFichier;
    // Four columns separated by tabs; an event that concerns the whole file leaves the lot column
    // empty.
    auto noter = [&](const QString& quoi, const QString& lot, const QString& issue) {
        t.journal << quoi + u'\t' + f + u'\t' + lot + u'\t' + issue;
    };
    const QByteArray fBrut = f.toLatin1();
    using Genre = std::pair<QString, QString>;
    // These rules come before the file checks, so they also apply to a file that would fail them.
    // They are tried in this order, not the scenario's, and the first match returns before a lot
    // is read or recorded.
    for (const auto& [nom, genre] :
         std::initializer_list<Genre>{{QStringLiteral("RejetFichier"), QStringLiteral("REJET_FICHIER")},
                                      {QStringLiteral("RejetSMTP"), QStringLiteral("REJET_SMTP")},
                                      {QStringLiteral("RejetVirus"), QStringLiteral("REJET_VIRUS")}}) {
        if (const Regle* regle = Chercher(c, etat, nom, fBrut)) {
            etat.utiliserRegle(*regle);
            const QByteArray code = regle->args.value(1).trimmed().toLatin1();
            t.reponses << Service(r, genre, code, QStringLiteral("rejet simulé"));
            noter(QStringLiteral("fichier"), {},
                  QStringLiteral("service ") + genre + u' ' + QString::fromLatin1(code));
            return t;
        }
    }
    if (const Regle* regle = Chercher(c, etat, QStringLiteral("SansReponse"), fBrut)) {
        etat.utiliserRegle(*regle);
        // The flag tells the caller that the silence is intended: the kit's loop then takes the
        // file and writes nothing back.
        t.sansReponse = true;
        noter(QStringLiteral("fichier"), {}, QStringLiteral("sans réponse"));
        return t;
    }
    if (const Regle* regle = Chercher(c, etat, QStringLiteral("NonDelivrance"), fBrut)) {
        etat.utiliserRegle(*regle);
        Reponse n;
        // Only the kind is set. The caller must look at it before using the subject, name or
        // content.
        n.genre = Reponse::Genre::NonDelivrance;
        t.reponses << n;
        noter(QStringLiteral("fichier"), {}, QStringLiteral("non-délivrance"));
        return t;
    }

    QList<QByteArray> enr;
    // An incomplete last record is left out here, but ControlerFichier then refuses the file on
    // its length.
    for (qsizetype i = 0; i + kT <= r.fichier.size(); i += kT)
        enr << r.fichier.mid(i, kT);
    if (const auto [code, raison] = ControlerFichier(r, enr); !code.isEmpty()) {
        t.reponses << Service(r, QStringLiteral("REJET_FICHIER"), code, raison);
        noter(QStringLiteral("fichier"), {}, QStringLiteral("rejeté ") + QString::fromLatin1(code));
        return t;
    }

    const QByteArray en000 = enr.first();
    const QByteArray e = Zone(en000, 6, 19);
    const QByteArray destination = Zone(en000, 24, 37);
    const QString dateReception = maintenant.date().toString(QStringLiteral("yyyyMMdd"));
    // Not const: the loop below fills in the lots in place, and the two lists of returns keep
    // pointers to them.
    QList<Lot> lots = LireLots(enr);
    QList<Retour> rejets, paiements;
    for (Lot& lot : lots) {
        const QString noLot = QString::fromLatin1(lot.no()), dateLot = QString::fromLatin1(lot.date());
        const QString emetteurLot = QString::fromLatin1(Zone(lot.en010, 17, 30));
        const QByteArray sceauLot = lot.octets.right(8);
        std::optional<Etat::Lot> avant;
        // A test file is judged without regard to the lots already received.
        if (!r.test) avant = etat.lot(emetteurLot, noLot, dateLot);
        // The causes are tried from the gravest down, and a fault of the lot as a whole hides
        // those of its invoices, which are then not examined.
        if (!lot.defautStructure.isEmpty()) {
            lot.details << Detail{
                "5001",
                Libelle({}, QStringLiteral("STRUCTURE OU SCEAU DU LOT INVALIDE : ") + lot.defautStructure),
                {}};
        } else if (const QString s = RaisonSignature(lot); !s.isEmpty()) {
            lot.details << Detail{
                "5002", Libelle({}, QStringLiteral("SIGNATURE DU LOT INCOHERENTE : ") + s), {}};
        } else if (avant && avant->sceau != QString::fromLatin1(sceauLot)) {
            // The lot found in the state has another seal, so its number now covers different
            // content.
            lot.details << Detail{"4001",
                                  Libelle({}, QStringLiteral("NUMERO DE LOT DEJA UTILISE LE ") +
                                                  JJMMAAAA(avant->dateReception)),
                                  {}};
        } else if (avant && avant->accepte) {
            // Same seal and accepted before: the lot was sent again. One that was refused before
            // with the same seal goes through the full checks below.
            lot.dejaRecu = true;
        } else {
            // Class "S" takes invoices whose "190" has "C" or "V" at position 74, other classes
            // only "N"; "P" is refused before that with its own label. An invoice gets one anomaly
            // at most, the first that applies.
            const QByteArray classe = Zone(lot.en010, 111, 111);
            QList<QByteArray> vus;
            for (const Facture& fa : lot.factures) {
                if (!fa.defaut.isEmpty())
                    lot.details << Detail{
                        "2004",
                        Libelle(fa.noFSE, QStringLiteral("STRUCTURE DE LA FACTURE INVALIDE : ") + fa.defaut),
                        fa.noFSE};
                else if (fa.sceauFaux)
                    lot.details << Detail{
                        "1002", Libelle(fa.noFSE, QStringLiteral("SCEAU DE LA FACTURE INVALIDE")), fa.noFSE};
                else if (vus.contains(fa.noFSE))
                    lot.details << Detail{
                        "3002", Libelle(fa.noFSE, QStringLiteral("FACTURE EN DOUBLE DANS LE LOT")), fa.noFSE};
                else if (const QByteArray s = Zone(fa.enr.last(), 74, 74); s == "P")
                    lot.details << Detail{
                        "3002", Libelle(fa.noFSE, QStringLiteral("FSE DE VISITE NON SECURISEE")), fa.noFSE};
                else if (!(classe == "S" ? (s == "C" || s == "V") : s == "N"))
                    lot.details << Detail{
                        "3002", Libelle(fa.noFSE, QStringLiteral("SECURISATION INCOMPATIBLE AVEC LE LOT")),
                        fa.noFSE};
                // Noted even when the invoice is faulty, so a later one with the same number still
                // counts as a duplicate.
                vus << fa.noFSE;
            }
        }
        if (!lot.dejaRecu) {
            // Added after the real anomalies, so these stay first and keep deciding the status. A
            // lot already received does not use up the rule.
            if (const Regle* regle = Chercher(c, etat, QStringLiteral("ARLNegatif"), lot.no())) {
                etat.utiliserRegle(*regle);
                const QByteArray code = regle->args.value(1).trimmed().toLatin1();
                QByteArray fse = regle->args.value(2).trimmed().toLatin1();
                // "123" becomes "000000123", the nine characters of an FSE number. Without a
                // number, the three codes tested below name the lot's first invoice, if there is
                // one.
                if (!fse.isEmpty()) fse = Num(Nombre(fse), 9);
                if (fse.isEmpty() && (code == "1002" || code == "2004" || code == "3002") &&
                    !lot.factures.isEmpty())
                    fse = lot.factures.first().noFSE;
                lot.details << Detail{code, Libelle(fse, QStringLiteral("REJET SIMULE")), fse};
            }
        }
        const bool accepte = lot.details.isEmpty();
        {
            LotTraite a{Zone(lot.en010, 31, 39), lot.no(), lot.date(), "00",
                        "LOT ACCEPTE PAR LE CONCENTRATEUR"};
            if (!accepte) {
                const QByteArray& code = lot.details.first().code;
                // The first anomaly alone sets the status: a lot with one bad invoice seal,
                // "1002", gets "20".
                a.statut = code == "5001" ? "10" : code == "5002" ? "11" : code == "4001" ? "12" : "20";
                a.libelle = lot.details.first().libelle;
            }
            // Changes only this entry, which the kit writes into its ART; the ARL and the recorded
            // state still follow `accepte`. "5" becomes "05", and an absent code "00", which keeps
            // the label.
            if (const Regle* regle = Chercher(c, etat, QStringLiteral("ART"), lot.no())) {
                etat.utiliserRegle(*regle);
                a.statut = regle->args.value(1).trimmed().toLatin1().rightJustified(2, '0').left(2);
                if (a.statut != "00") a.libelle = "REJET SIMULE";
            }
            t.lots << a;
        }
        // Each transmitter `e` has its own ARL numbering, and refused lots take a number too.
        const int noARL = etat.compteur(QStringLiteral("ARL ") + QString::fromLatin1(e));

        // The ARL of the lot.
        const qint64 totalLot = Nombre(Zone(lot.en090, 16, 26));
        const int nbFSE = static_cast<int>(lot.factures.size());
        // Three invoices and 12345 cents give "LOT 012 ACCEPTE - 003 FSE - MONTANT 123,45 EUR".
        // The record takes the first 50 characters.
        QByteArray libelle;
        if (!accepte)
            libelle = "LOT " + lot.no() + " REJETE - " + Num(lot.details.size(), 2) + " ANOMALIE(S)";
        else if (lot.dejaRecu)
            libelle = "LOT " + lot.no() + " DEJA RECU - MONTANT " + Euros(totalLot) + " EUR";
        else if (r.test)
            libelle = "Test d'emission conforme - LOT " + lot.no() + " - " + Num(nbFSE, 3) + " FSE";
        else
            libelle = "LOT " + lot.no() + " ACCEPTE - " + Num(nbFSE, 3) + " FSE - MONTANT " +
                      Euros(totalLot) + " EUR";
        // 996 details and the three other records (opening, "100", "999") make 999. The cap also
        // keeps the count within its three digits at 69.
        const int nbDetails = static_cast<int>(std::min<qsizetype>(lot.details.size(), 996));
        QByteArray arl =
            fichiers::Enregistrement({{1, "00001"},
                                      {6, destination},
                                      {20, "00000000"},
                                      {28, e},
                                      {42, Num(noARL, 6)},
                                      {48, "ARL00000000000930"},
                                      {65, maintenant.toString(QStringLiteral("yyyyMMddHHmm")).toLatin1()},
                                      {77, "001"}});
        arl += fichiers::Enregistrement({{1, "100"},
                                         {4, lot.no()},
                                         {7, lot.date()},
                                         {15, Zone(lot.en010, 15, 30)},
                                         {31, Zone(lot.en011, 7, 20)},
                                         {45, Zone(lot.en010, 31, 39)},
                                         {54, Num(nbFSE, 3)},
                                         {57, Num(totalLot, 11)},
                                         {68, accepte ? "0" : "1"},
                                         {69, Num(nbDetails, 3)},
                                         {72, r.test ? "T" : "R"},
                                         {73, libelle.left(50)}});
        for (int i = 0; i < nbDetails; ++i) {
            const Detail& d = lot.details[i];
            // The code may come from a scenario rule, so it is cut to 10 characters to stay clear
            // of the label at 18.
            arl += fichiers::Enregistrement({{1, "110"},
                                             {4, lot.no()},
                                             {7, "1"},
                                             {8, d.code.leftJustified(10, ' ', true)},
                                             {18, d.libelle.left(80)},
                                             {98, d.noFSE.isEmpty() ? QByteArray(9, ' ') : d.noFSE}});
        }
        arl += fichiers::Enregistrement({{1, "999"}, {4, Num(nbDetails + 3, 6)}, {10, "001"}});
        Reponse a;
        a.genre = Reponse::Genre::ARL;
        a.sujet = QStringLiteral("SV/") + r.emetteur + QStringLiteral("/ARL/") + f + u'/' + noLot;
        a.nomFichier = QStringLiteral("ARL") + QString::number(noARL) + QStringLiteral(".TXT");
        a.description = QStringLiteral("ARL/B2");
        a.contenu = arl;
        t.reponses << a;
        noter(QStringLiteral("lot"), noLot,
              accepte ? (lot.dejaRecu ? QStringLiteral("déjà reçu") : QStringLiteral("accepté"))
                      : QStringLiteral("refusé ") + QString::fromLatin1(lot.details.first().code));

        // The ARL is all a test lot gets: nothing after this point may run for it.
        if (r.test) continue;
        if (!lot.dejaRecu && (!avant || !accepte))
            etat.noterLot(emetteurLot, noLot, dateLot, QString::fromLatin1(sceauLot), accepte, noARL,
                          dateReception);
        if (!accepte || lot.dejaRecu) continue;
        for (const Facture& fa : lot.factures) {
            const auto [code, texte] = ControlerFacture(c, etat, fa, lot);
            if (!code.isEmpty()) {
                // Goes on without noterFacture, so a rejected invoice may be sent again later
                // without being taken for a duplicate.
                rejets << Retour{&fa, &lot, code, texte};
                noter(QStringLiteral("facture ") + QString::fromLatin1(fa.noFSE), noLot,
                      QStringLiteral("rejetée ") + QString::fromLatin1(code));
                continue;
            }
            const QByteArray en190 = fa.enr.last();
            const QByteArray mode = Zone(fa.enr.first(), 29, 29);
            // With AMO 3500 and AMC 1000, mode "2" pays 3500 and mode "3" pays 4500 if
            // `paiementAMC` is set, otherwise 3500. Modes "1" and "4" pay nothing.
            const qint64 montant = (mode == "2" || mode == "3")
                                       ? Nombre(Zone(en190, 30, 40)) +
                                             (c.paiementAMC && mode == "3" ? Nombre(Zone(en190, 63, 73)) : 0)
                                       : 0;
            // Recorded even when nothing is paid, since the duplicate check must find it.
            etat.noterFacture(QString::fromLatin1(Zone(fa.e("101"), 16, 24)), QString::fromLatin1(fa.noFSE),
                              emetteurLot, noLot, dateLot, montant);
            if (montant > 0) paiements << Retour{&fa, &lot, {}, {}};
            noter(QStringLiteral("facture ") + QString::fromLatin1(fa.noFSE), noLot,
                  QStringLiteral("acceptée, tiers payant ") + QString::fromLatin1(mode) +
                      QStringLiteral(", payée ") + QString::number(montant));
        }
    }
    // NOEMIE answers: the rejections, then the payments.
    const auto noemie = [&](const QList<Retour>& retours, bool paiements) {
        // Rejections and payments share one counter, drawn once per file; the number goes into
        // both the file name and the "000" of its blocks.
        const int n = etat.compteur(QStringLiteral("NOEMIE"));
        Reponse x;
        x.genre = paiements ? Reponse::Genre::Paiements : Reponse::Genre::Rejets;
        x.sujet = QStringLiteral("SV/") + r.emetteur + QStringLiteral("/RSP/") + f +
                  (paiements ? QStringLiteral("/531") : QStringLiteral("/900"));
        x.nomFichier = (paiements ? QStringLiteral("RSP") : QStringLiteral("REJ")) + QString::number(n) +
                       QStringLiteral(".TXT");
        x.description = QStringLiteral("RSP/NOEMIE");
        x.contenu = Blocs(retours, paiements, c, e, n, maintenant);
        t.reponses << x;
    };
    if (!rejets.isEmpty()) noemie(rejets, false);
    if (!paiements.isEmpty()) {
        noemie(paiements, true);
        // Only a flag: the payments are already among the answers, and holding them back is up to
        // the caller.
        t.paiementsDiffere = c.passesAvantPaiement > 0;
    }
    return t;
}

} // namespace assureur
