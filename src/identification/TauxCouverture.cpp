/*
 * Works out the reimbursement rate and exemption code that go with a situation, a professional and
 * an act. The situation's row, in the table picked by the regime, is tried first: its text holds a
 * rate, or sends the search to the act's own rate, or is unusable, and then fixed rules by
 * situation number decide. A table failure shows a box and raises one error flag shared by the
 * steps, which makes the final answer false. The result may be partly filled by then, so it counts
 * only when the answer is true.
 */
#include "identification/TauxCouverture.h"

#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "cards/TablesCartes.h"
#include "foundation/Montant.h"
#include "foundation/Taux.h"
#include "identification/CodesSituation.h"
#include "platform/dialogs/Dialogues.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

const QString kTitreTaux = QStringLiteral("Recherche du taux de remboursement");

void AvertirTable(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& table,
                  const QString& titre) {
    ihm.information(QStringLiteral("Erreur N° %1 pendant l'ouverture de la table %2\r\n%3")
                        .arg(e.numero)
                        .arg(table, e.description),
                    titre, dialogues::Icone::Exclamation);
}

// Exact comparison: case and blanks count, so "ik" does not match "IK".
bool Parmi(const QString& code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == QLatin1String(c); });
}

bool Parmi(std::int64_t n, std::initializer_list<std::int64_t> valeurs) {
    return std::find(valeurs.begin(), valeurs.end(), n) != valeurs.end();
}

// A rate written as a number, rounded to a whole percentage (half to the
// even neighbour) on three digits: "70" and "070" are the same rate.
QString NormaliserTaux(const QString& taux) {
    // Text that does not read as a rate is handed back untouched. A rate of 64.5 gives "064" and
    // one of 65.5 gives "066", both going to the even neighbour.
    const std::optional<Taux> t = Taux::lire(taux);
    if (!t) return taux;
    const std::int64_t entier = arrondi::demiPair(t->millioniemes(), Taux::kEchelle);
    return FormatZeros(entier, 3);
}

// Rates of situations 3005 and 3006 by the specialty's group and the act;
// an empty act leaves the rate unknown.
struct GroupeTableA {
    std::initializer_list<std::int16_t> specialites; // empty: every other specialty
    std::initializer_list<const char*> actesA100;
    std::initializer_list<const char*> actesA75;
    const char* autreActe; // "HN" is never reimbursed
};

// The first row that fits the specialty decides, so the row with the empty specialty list must
// stay last: placed higher, it would hide the rows below it.
const std::array<GroupeTableA, 5> kTableA = {{
    {{21}, {"IK", "IKM", "IKS", "A", "AM"}, {"C", "V", "SF"}, "065"},
    {{19, 36, 41, 44, 45}, {"ORT", "TO"}, {}, "075"},
    {{24}, {"IK", "IKM", "IKS"}, {}, "065"},
    {{26, 27, 28, 29}, {"IK", "IKM", "IKS"}, {}, "075"},
    {{}, {"IK", "IKM", "IKS", "A", "AM", "FTN", "FTR", "PH1", "SES"}, {}, "075"},
}};

// Specialty 21 with act "C" stops at the first row and gives "075"; with an act that row does not
// name, "065". Specialty 24 with "C" gives "065", since its row has no 75 list.
QString TauxTableA(std::int16_t specialite, const QString& acte) {
    if (acte.isEmpty()) return {};
    for (const GroupeTableA& g : kTableA) {
        const bool groupe = g.specialites.size() == 0 || std::find(g.specialites.begin(), g.specialites.end(),
                                                                   specialite) != g.specialites.end();
        if (!groupe) continue;
        if (Parmi(acte, g.actesA100)) return QStringLiteral("100");
        if (acte == u"HN") return QStringLiteral("000");
        if (Parmi(acte, g.actesA75)) return QStringLiteral("075");
        return QString::fromLatin1(g.autreActe);
    }
    return {};
}

// The rules of the situation numbers that the tables leave to the program.
// A number no rule names leaves the rate and the code as they stand.
void ReglesSituation(const db::Base& dico, dialogues::Dialogues& ihm, const QString& categoriePS,
                     std::int16_t specialitePS, const RequeteTaux& q, TauxCouverture& r, bool& erreur) {
    const std::int64_t v = NombreEnTeteCarte(q.CodeSituation);
    const QString& acte = q.CodeActe;
    // Wrapped in a function so that the act's table is read, and a box possibly shown, only by the
    // rules that need it. The fixed regime "01" always selects the first rate column.
    const auto tauxGeneralActe = [&] {
        return TauxRemboursementActe(dico, ihm, acte, QStringLiteral("01"), specialitePS, erreur);
    };
    if (v == 1022) {
        r.codeExoneration = q.ReponseSNCF ? QStringLiteral("6") : QStringLiteral("0");
        // A yes to the SNCF question gives 100 whatever the act. Otherwise the listed specialties
        // or acts give 100 too, but with code 0, and the rest take the act's own rate.
        if (q.ReponseSNCF || Parmi(q.Specialite, {7, 18, 19, 36, 70, 77}) ||
            Parmi(acte, {"K", "KC", "KCC", "Z", "KE", "ZN"}))
            r.taux = QStringLiteral("100");
        else
            r.taux = tauxGeneralActe();
    } else if (v == 1025 || v == 1026) {
        r.codeExoneration = QStringLiteral("0");
        r.taux = Parmi(acte, {"PRO", "SPR"}) ? QStringLiteral("075") : QStringLiteral("100");
    } else if (v == 3005 || v == 3006) {
        r.codeExoneration = QStringLiteral("0");
        // An empty act replaces whatever rate stood there with an empty one, and this is not
        // reported as an error.
        r.taux = TauxTableA(q.Specialite, acte);
    } else if (v == 4002 || v == 4003) {
        r.codeExoneration = QStringLiteral("9");
        r.taux = categoriePS == u"PR" ? QStringLiteral("085") : QStringLiteral("080");
    } else if (v == 6011 || v == 6012) {
        if (q.ReponseRATP) {
            r.codeExoneration = QStringLiteral("6");
            r.taux = QStringLiteral("100");
        } else if (SpecialiteRemboursable(q.Specialite)) {
            r.codeExoneration = QStringLiteral("0");
            r.taux = tauxGeneralActe();
        } else {
            r.codeExoneration.clear();
            r.taux = QStringLiteral("000");
        }
    }
}

} // namespace

bool SpecialiteRemboursable(std::int32_t specialite) {
    // Works by exclusion: a number outside this list counts as reimbursable, 0 included.
    return !Parmi(specialite, {1, 6, 30, 38, 39, 40});
}

QString TauxRemboursementActe(const db::Base& dico, dialogues::Dialogues& ihm, const QString& acte,
                              const QString& regime, std::int16_t specialitePS, bool& erreur) {
    // A blank act gives an empty rate without touching `erreur`. The flag is only ever raised
    // here, never cleared, so the caller must start it at false.
    if (acte.trimmed().isEmpty()) return {};
    const QString table = QStringLiteral("reglementation_TABLE_4");
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e = LireLigneParCle(
        dico, table, {acte}, {QStringLiteral("Taux_Remb_1"), QStringLiteral("Taux_Remb_4")}, ligne);
    if (e.echec()) {
        AvertirTable(ihm, e, table, QStringLiteral("Recherche du taux de remboursement de l'acte ") + acte);
        erreur = true;
        return {};
    }
    // An act absent from the table is no error: it gets 70 %, whatever the regime.
    if (!ligne) return QStringLiteral("070");
    QString taux = (*ligne)[0].texte();
    if (acte == u"IFA" && specialitePS == 21) taux = QStringLiteral("070");
    // Comes after the IFA exception and so overrides it: for regime "10" the second column is used
    // even for that act and specialty 21.
    if (regime == u"10") taux = (*ligne)[1].texte();
    return taux;
}

bool TauxRemboursement(const db::Base& dico, dialogues::Dialogues& ihm, const QString& categoriePS,
                       std::int16_t specialitePS, const RequeteTaux& q, TauxCouverture& r) {
    r = TauxCouverture{};
    bool erreur = false;
    bool utilisable = false;
    const auto n = static_cast<std::int16_t>(NombreEnTeteCarte(q.CodeRegime));
    const QString table = TableCodesSituation(n);
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e = LireLigneParCle(
        dico, table, {q.CodeSituation},
        {QStringLiteral("TauxStd"), QStringLiteral("TauxAld"), QStringLiteral("AccNonCouvert")}, ligne);
    if (e.echec()) {
        AvertirTable(ihm, e, table, kTitreTaux);
        erreur = true;
    } else if (ligne) {
        // `utilisable` stays false here, so the rules further down still run; this zero rate
        // stands unless one of them names the situation.
        if (q.Accident && n == 2 && (*ligne)[2].oui()) {
            r.taux = QStringLiteral("000");
            r.codeExoneration = QStringLiteral("0");
        }
        if (r.taux.isEmpty()) {
            // A blank long-illness rate falls back on the standard one.
            QString champ = q.ALD ? (*ligne)[1].texte() : QString();
            if (champ.trimmed().isEmpty()) champ = (*ligne)[0].texte();
            // The rate, then after the first blank the exemption code.
            champ = champ.trimmed();
            // "100 4" splits into rate "100" and code "4"; "70" alone gives an empty code.
            const qsizetype blanc = champ.indexOf(u' ');
            QString taux = (blanc < 0 ? champ : champ.left(blanc)).trimmed();
            const QString code = blanc < 0 ? QString() : champ.mid(blanc + 1).trimmed();
            if (Taux::lire(taux)) {
                utilisable = true;
            } else if (taux.compare(QLatin1String("TCG"), Qt::CaseInsensitive) == 0) {
                // TCG stands for the act's own rate. The row counts as usable even if that rate
                // comes back empty, so the fixed rules are then not consulted.
                taux = TauxRemboursementActe(dico, ihm, q.CodeActe, q.CodeRegime, specialitePS, erreur);
                utilisable = true;
            }
            if (utilisable) {
                r.taux = taux;
                r.codeExoneration = code;
            }
        }
    }
    // Tested before `utilisable`, which the TCG branch sets even when reading the act's table has
    // failed.
    if (erreur) return false;
    if (utilisable) {
        if (!r.taux.isEmpty()) r.taux = NormaliserTaux(r.taux);
        return true;
    }
    ReglesSituation(dico, ihm, categoriePS, specialitePS, q, r, erreur);
    return !erreur;
}
