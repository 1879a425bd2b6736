/*
 * Turns a situation code into a reimbursement rate and an exemption code. Both entry points,
 * TauxRemboursement for the regimes' tables and TauxRemboursementTable8 for the card tables, clear
 * the result, read one dictionary row and let LireChampTaux interpret its rate field. When the row
 * gives nothing usable, ReglesSituation goes through constant arrays of rules, where the first row
 * that fits decides. A failed table read shows a warning and raises an error flag that makes the
 * entry point return false. TauxSaisis carries the typed rate from one call to the next.
 */
#include "cards/TauxCouverture.h"

#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "foundation/Montant.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

namespace {

const QString kTitreTaux = QStringLiteral("Recherche du taux de remboursement");

void AvertirTable(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& table,
                  const QString& titre) {
    // The table name and the description go in through one arg call, so a "%3" inside the name
    // would not be taken for a placeholder.
    ihm.information(QStringLiteral("Erreur N° %1 pendant l'ouverture de la table %2\r\n%3")
                        .arg(e.numero)
                        .arg(table, e.description),
                    titre, dialogues::Icone::Exclamation);
}

// The comparison is exact, case included. An empty list gives false, which the groups of kTableA
// without any act in `actesA75` rely on.
bool Parmi(const QString& code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == QLatin1String(c); });
}

bool Parmi(std::int64_t n, std::initializer_list<std::int64_t> valeurs) {
    return std::find(valeurs.begin(), valeurs.end(), n) != valeurs.end();
}

// A rate written as a number, rounded to a whole percentage (half to the
// even neighbour) on three digits: "70" and "070" are the same rate.
QString NormaliserTaux(const QString& taux) {
    const std::optional<Taux> t = Taux::lire(taux);
    // A text that cannot be read as a rate is handed back unchanged rather than replaced by a
    // number.
    if (!t) return taux;
    const std::int64_t entier = t->entier();
    return FormatZeros(entier, 3);
}

// Rates of situations 3005 and 3006 by the discipline's group and the act;
// an empty act leaves the rate unknown.
struct GroupeTableA {
    std::initializer_list<std::int16_t> specialites; // empty: every other discipline
    std::initializer_list<const char*> actesA100;
    std::initializer_list<const char*> actesA75;
    const char* autreActe; // "HN" is never reimbursed
};

// The first group that admits the discipline decides, so the last one, whose empty list admits
// everything, must stay last. TauxTableA also recognises the groups of 24 and of 26 to 29 by their
// positions 2 and 3: inserting or moving a row means changing the indexes there.
const std::array<GroupeTableA, 5> kTableA = {{
    {{21}, {"IK", "IKM", "IKS", "A", "AM"}, {"C", "V", "SF"}, "065"},
    {{19, 36, 41, 44, 45}, {"ORT", "TO"}, {}, "075"},
    {{24}, {"IK", "IKM", "IKS"}, {}, "065"},
    {{26, 27, 28, 29}, {"IK", "IKM", "IKS"}, {}, "075"},
    {{}, {"IK", "IKM", "IKS", "A", "AM", "FTN", "FTR", "PH1", "SES"}, {}, "075"},
}};

// For discipline 21, act "IK" gives "100", "HN" "000", "C" "075" and an act in no list "065". With
// `sansGroupeKines`, discipline 24 falls through to the last group, so an act in no list gives
// "075" instead of "065".
QString TauxTableA(std::int16_t specialite, const QString& acte, bool sansGroupeKines = false) {
    if (acte.isEmpty()) return {};
    for (const GroupeTableA& g : kTableA) {
        // Situation 900 knows no group of the disciplines 24 and 26 to 29.
        if (sansGroupeKines && (&g == &kTableA[2] || &g == &kTableA[3])) continue;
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

// A rate field: a rate, or a rate, a blank and the exemption code, or
// "TCG" (the act's own rate). True when it gave a rate (possibly empty for
// "TCG" without act); otherwise the rate and the code stay "".
bool LireChampTaux(const db::Base& dico, dialogues::Dialogues& ihm, std::int16_t specialitePS,
                   const RequeteTaux& q, const QString& champBrut, TauxCouverture& r, bool& erreur) {
    // The field is cut at its first blank: "70 4" gives the rate "70" and the code "4", while "70"
    // alone leaves the code empty.
    const QString champ = champBrut.trimmed();
    const qsizetype blanc = champ.indexOf(u' ');
    QString taux = (blanc < 0 ? champ : champ.left(blanc)).trimmed();
    const QString code = blanc < 0 ? QString() : champ.mid(blanc + 1).trimmed();
    // A field that is neither a rate nor "TCG" returns before `r` is written, so the rules that
    // follow start from an empty rate and code.
    if (!Taux::lire(taux)) {
        if (taux.compare(QLatin1String("TCG"), Qt::CaseInsensitive) != 0) return false;
        // A failed read of the act table gives an empty rate and still ends in true; only `erreur`
        // tells the difference, so callers must test it before the returned value.
        taux = TauxRemboursementActe(dico, ihm, q.CodeActe, q.CodeRegime, specialitePS, erreur);
    }
    r.taux = taux;
    r.codeExoneration = code;
    return true;
}

// The rules of the situation numbers that the tables leave to the program,
// as data below: the situation tables' (Table_50_x) and the card tables'.
// A number no rule names leaves the rate and the code as they stand.
enum class TablesSituation { Regimes, Cartes };
// Declared ahead because TauxRemboursement calls it before the arrays of rules are defined.
// `saisis` and `demande` may be null: without `saisis` a rule asking for the typed rate leaves the
// rate empty.
void ReglesSituation(TablesSituation tables, const db::Base& dico, dialogues::Dialogues& ihm,
                     const QString& categoriePS, std::int16_t specialitePS, const RequeteTaux& q,
                     TauxCouverture& r, bool& erreur, TauxSaisis* saisis, const DemandeTaux* demande);

} // namespace

QString TableCodesSituation(std::int16_t regime) {
    switch (regime) {
    case 2:
        return QStringLiteral("Table_50_2");
    case 5:
        return QStringLiteral("Table_50_6");
    case 9:
        return QStringLiteral("Table_50_3");
    case 10:
        return QStringLiteral("Table_50_4");
    case 16:
        return QStringLiteral("Table_50_5");
    default:
        return QStringLiteral("Table_50_1");
    }
}

QString LigneTauxReponse(const db::Base& dico, const TauxCouverture& t) {
    QString taux = t.taux.isEmpty() ? QStringLiteral("XXX") : t.taux;
    // Only a short rate is padded, "80" becoming "080"; a longer text is written whole.
    if (taux.size() < 3) taux = FormatZeros(taux, 3);
    // The substitute "0" also serves as the key of the label, so an empty code is written with the
    // label of code 0.
    const QString exo = t.codeExoneration.isEmpty() ? QStringLiteral("0") : t.codeExoneration;
    return taux + u',' + exo + QStringLiteral(" ; ") + LibelleCodeSSV(dico, QStringLiteral("CJE"), exo);
}

bool SpecialiteRemboursable(std::int32_t specialite) {
    return !Parmi(specialite, {1, 6, 30, 38, 39, 40});
}

// `erreur` is raised here but never lowered, so the caller must set it to false first and can
// share it between several look-ups.
QString TauxRemboursementActe(const db::Base& dico, dialogues::Dialogues& ihm, const QString& acte,
                              const QString& regime, std::int16_t specialitePS, bool& erreur) {
    if (acte.trimmed().isEmpty()) return {};
    const QString table = QStringLiteral("reglementation_TABLE_4");
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e = db::lireLigneParCle(
        dico, table, {acte}, {QStringLiteral("Taux_Remb_1"), QStringLiteral("Taux_Remb_4")}, ligne);
    if (e.echec()) {
        AvertirTable(ihm, e, table, QStringLiteral("Recherche du taux de remboursement de l'acte ") + acte);
        erreur = true;
        return {};
    }
    // An act missing from the table is not an error. This default is returned before the regime is
    // considered, so it holds for regime "10" too.
    if (!ligne) return QStringLiteral("070");
    QString taux = (*ligne)[0].texte();
    if (acte == u"IFA" && specialitePS == 21) taux = QStringLiteral("070");
    // Tested after the "IFA" case, so the fourth rate wins when both apply: a midwife's "IFA"
    // under regime "10" takes Taux_Remb_4, not "070".
    if (regime == u"10") taux = (*ligne)[1].texte();
    return taux;
}

bool TauxRemboursement(const db::Base& dico, dialogues::Dialogues& ihm, const QString& categoriePS,
                       std::int16_t specialitePS, const RequeteTaux& q, TauxCouverture& r) {
    r = TauxCouverture{};
    bool erreur = false;
    bool utilisable = false;
    // The regime is text with a leading zero: "02" becomes 2, which selects Table_50_2 and also
    // opens the accident case below.
    const auto n = static_cast<std::int16_t>(NombreEnTete(q.CodeRegime).partieEntiere());
    const QString table = TableCodesSituation(n);
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e = db::lireLigneParCle(
        dico, table, {q.CodeSituation},
        {QStringLiteral("TauxStd"), QStringLiteral("TauxAld"), QStringLiteral("AccNonCouvert")}, ligne);
    if (e.echec()) {
        AvertirTable(ihm, e, table, kTitreTaux);
        erreur = true;
    } else if (ligne) {
        // Only regime 2 has this case: an accident the row marks as not covered gives "000" and
        // "0" without reading the rate fields. `utilisable` stays false, so the rules still run,
        // and these values stand when no rule names the situation.
        if (q.Accident && n == 2 && (*ligne)[2].oui()) {
            r.taux = QStringLiteral("000");
            r.codeExoneration = QStringLiteral("0");
        }
        if (r.taux.isEmpty()) {
            QString champ = q.ALD ? (*ligne)[1].texte() : QString();
            // A blank ALD rate falls back to the standard one here, whereas the card tables leave
            // that case to the rules.
            if (champ.trimmed().isEmpty()) champ = (*ligne)[0].texte();
            utilisable = LireChampTaux(dico, ihm, specialitePS, q, champ, r, erreur);
        }
    }
    // Must come before the test of `utilisable`, which can be true after a "TCG" whose act table
    // could not be read.
    if (erreur) return false;
    if (utilisable) {
        // The rate can be empty in a usable row, when the field is "TCG" and the request has no
        // act; it then stays empty and the answer is still true.
        if (!r.taux.isEmpty()) r.taux = NormaliserTaux(r.taux);
        return true;
    }
    ReglesSituation(TablesSituation::Regimes, dico, ihm, categoriePS, specialitePS, q, r, erreur, nullptr,
                    nullptr);
    // The rules can fail as well, when the rate they choose has to be read from the act table.
    return !erreur;
}

// --- Rules of the situation numbers after a card reading (Table_8_1 and
// Table_8_2 giving no rate), as data: for one situation, the first row
// whose conditions hold gives the rate. An empty list admits everything.
namespace {

enum class Famille { Toutes, Autres, Auxiliaires, Praticiens }; // "AM" auxiliaries, "PR" practitioners
enum class CondALD { Tous, Oui, Non };
enum class CondActe { Tous, Liste, AutreActe }; // AutreActe: any act but the empty one
// How a situation sets its exemption code. The code belongs to the whole situation and does not
// depend on which row of rules gives the rate.
enum class CodeT8 { Zero, Neuf, ALD, SNCF, SNCFAuxiliaire, RATP };

// Rates that are not a literal.
const char* const kTauxGeneral = "GEN";          // the act's general rate
// ReglesSituation compares these words by content before it takes the text as a literal rate. A
// new word therefore needs its own branch there, or the word itself would be stored as the rate.
const char* const kTauxDemande = "ASK";          // the rate typed by the professional
const char* const kTauxTableA = "TABA";          // table A without the group of 24, 26 to 29
const char* const kTauxTableAComplete = "TABA+"; // table A
const char* const kTauxRATP = "RATP";            // as situation 6011

// A row applies when all its conditions hold together. `specialitesExclues` turns the list of
// disciplines into the ones refused and has no effect on an empty list; `actes` is read only when
// `acte` is Liste. `taux` holds three digits or one of the words above.
struct RegleTable8 {
    Famille famille;
    CondALD ald;
    std::initializer_list<std::int16_t> specialites;
    bool specialitesExclues;
    std::initializer_list<std::int16_t> prescripteurs; // auxiliaries' prescriber
    bool siSNCF;                                       // only with the SNCF answer
    CondActe acte;
    std::initializer_list<const char*> actes;
    const char* taux;
};

// The numbers in `valeurs` share one code and one list of rows, whose order matters. In situation
// 718 without ALD, discipline 19 with act "SPR" passes over the first two rows and gets "070" from
// the third; with another act it reaches the last row and gets "100". Under ALD the first row
// gives it "000".
struct SituationTable8 {
    std::initializer_list<std::int64_t> valeurs;
    CodeT8 code;
    std::initializer_list<RegleTable8> regles;
};

using F = Famille;
using A = CondALD;
using C = CondActe;
// A macro because a braced list cannot take in the elements of another list; it is undefined again
// after the tables.
#define IK_ "IK", "IKM", "IKS"

// Situation 401 tests this list against the request's discipline in one row and the prescriber's
// in another. Copying an initializer_list does not copy its elements, so the list must live as
// long as the tables.
const std::initializer_list<std::int16_t> kSpecialites100 = {7, 18, 19, 36, 70, 77};

// Situations of the regimes' tables (the care made without a card).
const SituationTable8 kSituationsRegimes[] = {
    {{1022},
     CodeT8::SNCF,
     {{F::Toutes, A::Tous, {}, false, {}, true, C::Tous, {}, "100"},
      {F::Toutes, A::Tous, {7, 18, 19, 36, 70, 77}, false, {}, false, C::Tous, {}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Liste, {"K", "KC", "KCC", "Z", "KE", "ZN"}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, kTauxGeneral}}},
    {{1025, 1026},
     CodeT8::Zero,
     {{F::Toutes, A::Tous, {}, false, {}, false, C::Liste, {"PRO", "SPR"}, "075"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{3005, 3006},
     CodeT8::Zero,
     {{F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, kTauxTableAComplete}}},
    {{4002, 4003},
     CodeT8::Neuf,
     {{F::Praticiens, A::Tous, {}, false, {}, false, C::Tous, {}, "085"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "080"}}},
    {{6011, 6012}, CodeT8::RATP, {{F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, kTauxRATP}}},
};

// Situations of the card tables (the care made after a card reading).
const SituationTable8 kSituationsTable8[] = {
    {{400},
     CodeT8::Zero,
     {{F::Autres,
       A::Tous,
       {},
       false,
       {},
       false,
       C::Liste,
       {"A", "AM", "FTN", "FTR", IK_, "TO", "ORT"},
       "100"},
      {F::Auxiliaires, A::Tous, {}, false, {}, false, C::Liste, {IK_}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::AutreActe, {}, "075"}}},
    {{401},
     CodeT8::SNCFAuxiliaire,
     {{F::Autres, A::Tous, kSpecialites100, false, {}, false, C::Tous, {}, "100"},
      {F::Autres, A::Tous, {}, false, {}, false, C::Liste, {"K", "KC", "KCC", "Z", "KE", "ZN"}, "100"},
      {F::Auxiliaires, A::Tous, {}, false, {}, true, C::Tous, {}, "100"},
      {F::Auxiliaires, A::Tous, {}, false, kSpecialites100, false, C::Tous, {}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, kTauxGeneral}}},
    {{402},
     CodeT8::Zero,
     {{F::Autres, A::Tous, {18, 19, 36}, false, {}, false, C::Liste, {"PRO", "SPR"}, "075"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{550}, CodeT8::RATP, {{F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, kTauxRATP}}},
    {{900},
     CodeT8::Zero,
     {{F::Autres, A::Tous, {}, false, {}, false, C::Tous, {}, kTauxTableA},
      {F::Auxiliaires, A::Tous, {}, false, {}, false, C::Liste, {IK_}, "100"},
      {F::Auxiliaires, A::Tous, {}, false, {}, false, C::Liste, {"HN"}, "000"},
      {F::Auxiliaires, A::Tous, {24}, false, {}, false, C::AutreActe, {}, "065"},
      {F::Auxiliaires, A::Tous, {}, false, {}, false, C::AutreActe, {}, "075"}}},
    {{9020, 9021, 9022, 9023, 9024},
     CodeT8::Zero,
     {{F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "000"}}},
    {{701}, CodeT8::Zero, {{F::Toutes, A::Tous, {}, false, {}, false, C::AutreActe, {}, kTauxDemande}}},
    {{703},
     CodeT8::Zero,
     {{F::Toutes, A::Tous, {18, 19, 36, 45}, false, {}, false, C::Liste, {"SPR", "PRO"}, "090"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{705},
     CodeT8::Zero,
     {{F::Toutes, A::Tous, {19, 36}, false, {}, false, C::Tous, {}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Liste, {IK_}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "095"}}},
    {{706, 709},
     CodeT8::Zero,
     {{F::Autres, A::Tous, {19, 36}, true, {}, false, C::Tous, {}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Liste, {IK_}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "080"}}},
    {{707},
     CodeT8::Zero,
     {{F::Toutes, A::Tous, {}, false, {}, false, C::Liste, {IK_}, "100"},
      {F::Autres, A::Tous, {}, false, {}, false, C::Liste, {"A", "AM", "FTN", "FTR", "SES"}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "080"}}},
    {{708},
     CodeT8::Zero,
     {{F::Toutes, A::Tous, {19, 36}, false, {}, false, C::Tous, {}, kTauxGeneral},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{711},
     CodeT8::Zero,
     {{F::Autres, A::Tous, {1, 19, 36}, true, {}, false, C::Tous, {}, "100"},
      {F::Autres, A::Tous, {}, false, {}, false, C::Liste, {"A", "AM", "FTN", "FTR", "SES"}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Liste, {IK_}, "100"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "090"}}},
    {{713, 714},
     CodeT8::ALD,
     {{F::Toutes, A::Tous, {1}, false, {}, false, C::Tous, {}, "000"},
      {F::Toutes, A::Non, {18, 19, 36, 45}, false, {}, false, C::Liste, {"SPR", "PRO"}, "090"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{715},
     CodeT8::ALD,
     {{F::Toutes, A::Tous, {1, 19, 36}, false, {}, false, C::Tous, {}, "000"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{716},
     CodeT8::ALD,
     {{F::Toutes, A::Non, {19, 36}, false, {}, false, C::Tous, {}, kTauxGeneral},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{717},
     CodeT8::ALD,
     {{F::Toutes, A::Non, {19, 36}, false, {}, false, C::Tous, {}, "000"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{718},
     CodeT8::ALD,
     {{F::Toutes, A::Oui, {1, 19, 36}, false, {}, false, C::Tous, {}, "000"},
      {F::Toutes, A::Non, {1}, false, {}, false, C::Tous, {}, "000"},
      {F::Toutes, A::Non, {18, 19, 36, 45}, false, {}, false, C::Liste, {"SPR", "PRO"}, "070"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{719, 720},
     CodeT8::ALD,
     {{F::Toutes, A::Non, {18, 19, 36, 45}, false, {}, false, C::Liste, {"SPR", "PRO"}, "070"},
      {F::Toutes, A::Tous, {}, false, {}, false, C::Tous, {}, "100"}}},
    {{721},
     CodeT8::ALD,
     {{F::Autres, A::Tous, {1, 19, 36}, false, {}, false, C::Tous, {}, "000"},
      {F::Autres, A::Tous, {}, false, {}, false, C::Tous, {}, "100"},
      {F::Auxiliaires, A::Tous, {}, false, {}, false, C::Liste, {"AMI", "AIS"}, "100"},
      {F::Auxiliaires, A::Tous, {}, false, {}, false, C::AutreActe, {}, "000"}}},
};
#undef IK_

// An empty list contains nothing here, so RegleApplicable checks the size first to make an empty
// condition admit everything.
bool Contient(std::initializer_list<std::int16_t> liste, std::int16_t v) {
    return std::find(liste.begin(), liste.end(), v) != liste.end();
}

// Disciplines are tested on the request's own `Specialite`, not on the `specialitePS` given to the
// entry points, which only reaches the act table look-up.
bool RegleApplicable(const RegleTable8& r, const QString& categoriePS, const RequeteTaux& q) {
    const bool auxiliaire = categoriePS == u"AM";
    if ((r.famille == F::Autres && auxiliaire) || (r.famille == F::Auxiliaires && !auxiliaire)) return false;
    if (r.famille == F::Praticiens && categoriePS != u"PR") return false;
    if ((r.ald == A::Oui && !q.ALD) || (r.ald == A::Non && q.ALD)) return false;
    // One comparison serves both meanings of the list. With {19, 36} excluded, discipline 19 gives
    // true == true and is refused, while 7 gives false == true and passes; with the same list
    // required, the two outcomes are reversed.
    if (r.specialites.size() > 0 && Contient(r.specialites, q.Specialite) == r.specialitesExclues)
        return false;
    if (r.prescripteurs.size() > 0 && !Contient(r.prescripteurs, q.SpecialitePrescripteur)) return false;
    if (r.siSNCF && !q.ReponseSNCF) return false;
    // This does not check the acts named in other rows: "other" comes from the order, earlier rows
    // having already taken theirs. An empty act is refused, so the look-up of a person's own rate
    // can end without any rate.
    if (r.acte == C::AutreActe) return !q.CodeActe.isEmpty();
    if (r.acte == C::Liste) return Parmi(q.CodeActe, r.actes);
    return true;
}

void ReglesSituation(TablesSituation tables, const db::Base& dico, dialogues::Dialogues& ihm,
                     const QString& categoriePS, std::int16_t specialitePS, const RequeteTaux& q,
                     TauxCouverture& r, bool& erreur, TauxSaisis* saisis, const DemandeTaux* demande) {
    // The regimes' tables key by the whole code, the card tables by its
    // characters 2 to 5.
    const std::int64_t v =
        NombreEnTete(tables == TablesSituation::Regimes ? q.CodeSituation : q.CodeSituation.mid(1, 4))
            .partieEntiere();
    // The two arrays differ in length, hence in type; spans give the conditional expression one
    // common type.
    const auto situations = tables == TablesSituation::Regimes
                                ? std::span<const SituationTable8>(kSituationsRegimes)
                                : std::span<const SituationTable8>(kSituationsTable8);
    // Run only when a rule asks for it, so the act table is not read for nothing. The regime is
    // fixed at "01", which keeps the fourth rate of regime "10" out of these rules.
    const auto tauxGeneralActe = [&] {
        return TauxRemboursementActe(dico, ihm, q.CodeActe, QStringLiteral("01"), specialitePS, erreur);
    };
    for (const SituationTable8& s : situations) {
        if (!Parmi(v, s.valeurs)) continue;
        // Set before the rows are tried, so the code is kept even when no row applies: situation
        // 701 with an empty act gives code "0" and no rate.
        switch (s.code) {
        case CodeT8::Zero:
            r.codeExoneration = QStringLiteral("0");
            break;
        case CodeT8::Neuf:
            r.codeExoneration = QStringLiteral("9");
            break;
        case CodeT8::SNCF:
            r.codeExoneration = q.ReponseSNCF ? QStringLiteral("6") : QStringLiteral("0");
            break;
        case CodeT8::ALD:
            r.codeExoneration = q.ALD ? QStringLiteral("4") : QStringLiteral("0");
            break;
        case CodeT8::SNCFAuxiliaire:
            // The answer counts for auxiliaries alone; any other category gets "0" even when
            // `ReponseSNCF` is true.
            r.codeExoneration =
                categoriePS == u"AM" && q.ReponseSNCF ? QStringLiteral("6") : QStringLiteral("0");
            break;
        case CodeT8::RATP:
            // Goes in step with the kTauxRATP rate below: "6" with "100", "0" with the act's
            // general rate, and an empty code with "000". Without the RATP answer, discipline 6
            // falls in the last case.
            r.codeExoneration = q.ReponseRATP                          ? QStringLiteral("6")
                                : SpecialiteRemboursable(q.Specialite) ? QStringLiteral("0")
                                                                       : QString();
            break;
        }
        for (const RegleTable8& regle : s.regles) {
            if (!RegleApplicable(regle, categoriePS, q)) continue;
            const QLatin1String taux(regle.taux);
            if (taux == QLatin1String(kTauxGeneral)) {
                r.taux = tauxGeneralActe();
            } else if (taux == QLatin1String(kTauxTableA)) {
                r.taux = TauxTableA(q.Specialite, q.CodeActe, true);
            } else if (taux == QLatin1String(kTauxTableAComplete)) {
                r.taux = TauxTableA(q.Specialite, q.CodeActe);
            } else if (taux == QLatin1String(kTauxRATP)) {
                r.taux = q.ReponseRATP                          ? QStringLiteral("100")
                         : SpecialiteRemboursable(q.Specialite) ? tauxGeneralActe()
                                                                : QStringLiteral("000");
            } else if (taux == QLatin1String(kTauxDemande)) {
                if (!saisis) {
                    r.taux.clear();
                } else if (saisis->TauxLiePersonne >= 1) {
                    // The stored value is the rate plus 1, so that 0 can mean "none" while a rate
                    // of zero stays possible: 66 gives "065" and 1 gives "000". The professional
                    // is not asked again.
                    r.taux = FormatZeros(saisis->TauxLiePersonne - 1, 3);
                } else {
                    bool tousActes = false;
                    r.taux = DemanderTaux(demande ? *demande : DemandeTaux{}, saisis->DernierTauxSaisi,
                                          q.CodeActe, tousActes);
                    // A cancelled entry comes back as "000" and is stored like a typed one, so
                    // "000" is the next proposal.
                    saisis->DernierTauxSaisi = r.taux;
                    // With "065" applied to every act, 66 is stored. The upper bound stops one
                    // short of INT16_MAX so that adding 1 still fits the 16-bit field.
                    if (tousActes)
                        saisis->TauxLiePersonne = static_cast<std::int16_t>(
                            NombreEnTete(r.taux).entierBorne(INT16_MIN, INT16_MAX - 1) + 1);
                }
            } else {
                r.taux = taux;
            }
            // The first row that applies ends the search, so a wide row placed above a narrow one
            // would hide it.
            break;
        }
        break;
    }
}

} // namespace

QString DemanderTaux(const DemandeTaux& demande, const QString& propose, const QString& acte,
                     bool& tousActes) {
    tousActes = false;
    const QString taux = demande ? demande(propose, acte, tousActes) : QString();
    // An unset function and a cancelled entry both arrive here as an empty text. `tousActes` is
    // lowered again because the entry may have set it before being cancelled, and "000" must not
    // then spread to every act.
    if (taux.isEmpty()) {
        tousActes = false;
        return QStringLiteral("000");
    }
    return taux;
}

bool TauxRemboursementTable8(const db::Base& dico, dialogues::Dialogues& ihm, const QString& categoriePS,
                             std::int16_t specialitePS, const RequeteTaux& q, TauxCouverture& r,
                             TauxSaisis& saisis, const DemandeTaux& demande) {
    // Clears what the caller's variable held, since a situation no rule names writes neither
    // field.
    r = TauxCouverture{};
    bool erreur = false;
    bool utilisable = false;
    const bool auxiliaire = categoriePS == u"AM";
    const QString table = auxiliaire ? QStringLiteral("Table_8_2") : QStringLiteral("Table_8_1");
    // The key stays text with its leading zeros, "10701" looking up "0701"; ReglesSituation makes
    // the same cut before turning it into a number.
    const QString cle = q.CodeSituation.mid(1, 4);
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e = db::lireLigneParCle(dico, table, {cle},
                                             {QStringLiteral("TauxStd"), QStringLiteral("TauxAld")}, ligne);
    if (e.echec()) {
        AvertirTable(ihm, e, table, kTitreTaux);
        erreur = true;
    } else if (ligne) {
        // Under long-term illness the ALD rate alone: an empty one leaves
        // the rules to decide.
        utilisable = LireChampTaux(dico, ihm, specialitePS, q, (*ligne)[q.ALD ? 1 : 0].texte(), r, erreur);
    }
    // A failed read stops here, so the rules never stand in for a table that could not be read.
    if (erreur) return false;
    if (!utilisable) {
        ReglesSituation(TablesSituation::Cartes, dico, ihm, categoriePS, specialitePS, q, r, erreur, &saisis,
                        &demande);
    }
    // Covers the rates from the rules as well as those from the row, so a typed "65" also leaves
    // as "065". The empty rate is passed over and keeps meaning "unknown".
    if (!r.taux.isEmpty()) r.taux = NormaliserTaux(r.taux);
    return !erreur;
}
