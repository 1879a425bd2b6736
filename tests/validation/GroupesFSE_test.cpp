// The information groups of care sheets, field by field against buffers
// written by hand, and formatted through the interface library and the
// simulated services library of the build.
#include "cards/LecteurTest.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"
#include "support/ContexteCartes.h"
#include "support/FeuillesFSE.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "validation/GroupesFSE.h"
#include "validation/MonnaieFSE.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace feuilles;
using dialogues::Reponse;

namespace {

// Amounts are given in whole cents of whichever currency the case works in, so 25,00 is M(2500).
// The same integer reappears zero-padded in the expected groups, as "0002500" on a line and
// "00002500" in the totals.
Montant M(std::int64_t centimes) {
    return Montant::depuisCentimes(centimes);
}

// A GP's sheet: FSE 1234 of 15/03/2026, practice situation 1 (billing number
// 75112345 key 6), an insured of regime 01 office 751, secured with the CPS,
// tiers payant for the AMO, tariffs and sheet in Euros.
FeuilleSoins FeuilleMedecin() {
    // The tests start from this sheet and change only what they examine, so a new value here
    // shifts many expected buffers. The identifiers are stored with their keys attached and are
    // split in the output: the billing number into 8 digits and 1, the insured's number into 13
    // and 2.
    FeuilleSoins f;
    f.NumeroFSE = 1234;
    f.SituationSelectionnee = QStringLiteral("1");
    SituationPS& s = f.SituationPS;
    s.NoFacturation = QStringLiteral("751123456");
    s.CodeConventionnel = 1;
    s.CodeSpecialite = 1;
    s.CodeZoneTarifaire = 10;
    s.CodeZoneIK = 1;
    s.CodeAgrement1 = s.CodeAgrement2 = s.CodeAgrement3 = QStringLiteral("0");
    f.SpecialitePSFeuille = 1;
    // The '@' separates the surname from the first name. Group 1120 writes the two parts in
    // separate fields, and leaves both empty when the separator is absent, as the header test
    // shows.
    f.NomPrenomPS = QStringLiteral("MARTIN@PAUL");
    f.TypeIdentification = QStringLiteral("A");
    f.NumeroImmatriculation = QStringLiteral("175017512345614");
    f.DateElaboration = QStringLiteral("15/03/2026");
    // Same day as DateElaboration on purpose. With equal dates a professional who prescribes for
    // himself gets no prescription group; as soon as the two differ, group 1211 appears with this
    // date.
    f.DateReferenceSoins = QDate(2026, 3, 15);
    f.DateNaissancePatient = QStringLiteral("15/01/1975");
    f.RangGemellaire = 1;
    // Written only for a sheet secured with both cards, cut into its first character and the other
    // four: "00100" gives "0" and "0100" in group 1130. With the CPS alone both fields stay empty.
    f.CodeCouvertureSoins = QStringLiteral("00100");
    f.CodeRegime = QStringLiteral("01");
    f.CodeCaisse = QStringLiteral("751");
    f.CodeCentre = QStringLiteral("0123");
    f.IndicateurAlsaceMoselle = QStringLiteral("N");
    f.ModeSecurisation = 1;
    f.ModeTiersPayant = 2;
    f.MonnaieFSE = 1;
    return f;
}

// The input of one act line. The fee may exceed the reimbursement base, which gives an overrun,
// and the unit base is kept apart because the line's base can cover several units. The rate is a
// three-character percentage.
struct Acte {
    const char* date;
    const char* code;
    std::int64_t honoraires; // cents
    std::int64_t base;       // cents, the line's reimbursement base
    std::int64_t unitaire;   // cents, the unit base
    const char* taux = "070";
};

LigneActe& AjouterActe(FeuilleSoins& f, const Acte& a) {
    // Lines are numbered from 1; index 0 is kept for the result of merged radiology lines. Setting
    // NbLignesActes back to NbActes forgets any allowance already appended, so a test must add all
    // its acts before the first allowance.
    ++f.NbActes;
    f.NbLignesActes = f.NbActes;
    // The arrays must be sized for the new number before the line is indexed. Since this may move
    // the lines, a reference returned by an earlier call should not be used after another line is
    // added; the tests finish with each one first.
    DimensionneActes(f, f.NbActes, true, true);
    LigneActe& l = f.LigneActe[static_cast<std::size_t>(f.NbActes)];
    l.DateActe = QString::fromLatin1(a.date);
    l.CodeActe = QString::fromLatin1(a.code);
    l.MontantHonoraires = M(a.honoraires);
    l.BaseRemboursement = M(a.base);
    l.BaseUnitaire = M(a.unitaire);
    l.MontantUnitaire = M(a.unitaire);
    l.Taux = QString::fromLatin1(a.taux);
    return l;
}

// The allowances as the validation appends them after the acts: the travel
// flat fees first, then the kilometres, each product rounded to the cent.
LigneActe& AjouterIndemnite(FeuilleSoins& f, const char* date, const char* code, std::int32_t quantite,
                            std::int64_t parUnite, std::int64_t baseParUnite) {
    // Only the line count grows, not NbActes, which is what distinguishes an allowance from an
    // act. Both amounts are per unit and multiplied here: 12 km at 61 with a base of 58 give a fee
    // of 732 and a base of 696 cents.
    ++f.NbLignesActes;
    DimensionneActes(f, f.NbLignesActes, true, true);
    LigneActe& l = f.LigneActe[static_cast<std::size_t>(f.NbLignesActes)];
    l.DateActe = QString::fromLatin1(date);
    l.CodeActe = QString::fromLatin1(code);
    l.Quantite = quantite;
    l.MontantUnitaire = M(parUnite);
    l.BaseUnitaire = M(baseParUnite);
    l.MontantHonoraires = M(parUnite * quantite);
    l.BaseRemboursement = M(baseParUnite * quantite);
    l.Taux = QStringLiteral("070");
    return l;
}
void AjouterDeplacement(FeuilleSoins& f, const char* date, const char* code, std::int64_t montant,
                        std::int64_t base) {
    // A flat fee is an allowance of quantity 1, also counted in NbLignesID. It has to be added
    // before the kilometres, since the lines are told apart by their order and these counters.
    AjouterIndemnite(f, date, code, 1, montant, base);
    ++f.NbLignesID;
}
void AjouterKilometres(FeuilleSoins& f, const char* date, const char* code, std::int32_t km,
                       std::int64_t parKm, std::int64_t baseParKm) {
    // One line carries all the kilometres of a date, the distance being its quantity. NbLignesIK1
    // therefore counts lines and not kilometres.
    AjouterIndemnite(f, date, code, km, parKm, baseParKm);
    ++f.NbLignesIK1;
}

// A run context with the bases, the rules of the tariff engine as doubles.
struct Banc {
    ContexteCartes c;
    FeuilleSoins f = FeuilleMedecin();
    // The answers of the three yes/no rules. The rules read them when they are called, so a test
    // may change them at any moment before construire().
    bool parcours = true;
    bool ngap = true;
    bool cPlusIK = true;
    // Counts the calls of the AMC rule, which lets a test tell a rule that was not consulted from
    // one that returned zero.
    int appelsAMC = 0;
    // The AMC double: the co-payment of the line by default.
    std::function<void(FeuilleSoins&, std::int16_t)> amc = [](FeuilleSoins& f, std::int16_t i) {
        LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        // The co-payment is the base less the AMO amount, held at zero if the AMO amount is
        // larger. A base of 10750 with 7525 paid gives 3225. The build must have set MontantAMO on
        // the line before it calls the rule, or the result would be the whole base.
        const Montant tm = l.BaseRemboursement - l.MontantAMO;
        l.MontantAMC = tm < Montant() ? Montant() : tm;
    };

    // Tariffs in Euros by default, the counterpart of MonnaieFSE = 1 on the sheet. The currency
    // test calls FixeMonnaie again to replace this.
    Banc() { FixeMonnaie(c.ctx.requete, 1); }

    ReglesGroupesFSE regles() {
        // The order must follow the members of ReglesGroupesFSE, as nothing names them here. The
        // closures hold a pointer to this bench, which must outlive them. The last one trims the
        // AMC number and brings it to ten digits: "12345678" becomes "0012345678" and an empty
        // number ten zeros.
        return {
            [this] { return parcours; },
            [this] {
                // This rule shows its own message before it refuses. The two other yes/no rules
                // only answer, so the messages expected for them must come from INIT_GROUPE.
                if (!ngap)
                    c.ctx.ihm().information(QStringLiteral("Les actes MCG et MTR ne sont pas cumulables ! "),
                                            QStringLiteral("Attention"));
                return ngap;
            },
            [this] { return cPlusIK; },
            [this](std::int16_t i) {
                ++appelsAMC;
                amc(f, i);
            },
            [](const QString& numero, bool) { return numero.trimmed().rightJustified(10, u'0').right(10); }};
    }
    bool construire() { return INIT_GROUPE(c.ctx, f, regles()); }
    // Turns the raw buffer into one text per group, the number, a colon and a space, then the
    // fields separated by '|'. Comparing lists of these texts makes a failing field readable.
    QStringList lignes() const { return Lignes(f.GroupesFSE); }
};

// The lines of one group number.
QStringList Groupes(const QStringList& lignes, int numero) {
    // Anchored at the start and closed by the colon, so that a number found inside a field does
    // not match. The result is empty when the group was not written, which several tests rely on.
    return lignes.filter(QRegularExpression(QStringLiteral("^%1: ").arg(numero)));
}

struct Formatage {
    int code = -1;
    QByteArray cle;
    QByteArray facture;
};

// The sheet's buffer formatted as the validation has it formatted.
Formatage Formater(const QByteArray& groupes, const char* mode) {
    // A fresh context, independent of the bench that built the buffer: only the groups and the
    // securing mode passed in link the two steps. The mode has to agree with the sheet's
    // ModeSecurisation.
    ContexteExecution ctx;
    ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
    QByteArray sortie;
    const auto appel = Formater_FSE(ctx, "CPS", "SV", "", mode, groupes, sortie);
    Formatage r;
    r.code = appel.code;
    // On an error the key and the invoice stay empty and only the code is meaningful, so callers
    // check the code first.
    if (r.code != 0) return r;
    const auto g = GroupesDeReponse(sortie);
    // The reply is read only if it holds exactly two groups, the key then the invoice. With
    // another count both stay empty while the code is still 0, and a test that compares them fails
    // there.
    if (g.size() == 2) {
        r.cle = ChampsDeGroupe(g[0].donnees).value(0);
        r.facture = ChampsDeGroupe(g[1].donnees).value(0);
    }
    return r;
}

QByteArray Carte(const char* chemin) {
    // A file that cannot be opened gives an empty array and no error, so a wrong path shows up
    // only later, when the card is used.
    QFile f(QStringLiteral(CARVONEL_PROGDIR "/lib/") + QLatin1String(chemin));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Lecteur {
    // Puts the professional's card and the beneficiary's card in the simulated reader. The object
    // is created before Formater is called and stays in scope during the call.
    LecteurTest lecteur;
    Lecteur() {
        lecteur.ecrire("cps.grp", Carte("cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
        lecteur.ecrire("vorara.grp", Carte("cartesbenef/Familles/DURAND_PIERRE.grp"));
    }
};

const Groupe k100{100, {"", "", "", "", ""}};
// Group 1120 as FeuilleMedecin gives it. The codes are padded to two digits except the first one
// after the name, and the three approvals come last. A change to the professional in the base
// sheet must be repeated here.
const Groupe k1120{1120, {"75112345", "6", "MARTIN", "PAUL", "1", "01", "10", "01", "0", "0", "0"}};

} // namespace

// The worked example: a "C" of 25,00 EUR at 70 %, tiers payant AMO. Under
// the maternity insurance the act has no exemption group, so its record
// 140 is the last of the act, as in the example.
TEST(GroupesFSE, UnActeExempleTravaille) {
    Banc b;
    // Maternity also replaces group 1511 by group 1512, which carries the date alone.
    b.f.FlagMaternite = 1;
    b.f.DateMaternite = QStringLiteral("15/03/2026");
    AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500});
    ASSERT_TRUE(b.construire());
    // The whole buffer is compared, so the order of the groups is checked as well. The act gives
    // 2500 x 70 % = 1750 for the AMO, and the totals group holds the line count, 2500, 1750, the
    // remaining 750, then the AMC sum and share, both zero in this mode.
    const feuilles::Feuille attendue = {
        k100,
        {1110, {"000001234", "1", "202603150000", QByteArray(1, '\x01'), "", ""}},
        k1120,
        {1130, {"A", "1750175123456", "14", "197501150000", "1", "00", "", "", "N"}},
        {1310, {"01", "751", "0123", "751", "000"}},
        {1410, {"2", "", "TEU"}},
        {1512, {"202603150000"}},
        {1610,
         {"0001", "202603150000", "1", "C", "", "0002500", "", "000100", "01", "01", "0002500", "0002500",
          "070", "0001750", "0000000"}},
        {1910, {"001", "00002500", "00001750", "00000750", "00000000", "00000000"}},
    };
    EXPECT_EQ(b.lignes(), Lignes(attendue));
    EXPECT_EQ(b.f.TotalFSE, M(2500));
    EXPECT_EQ(b.f.TotalAMO, M(1750));
    EXPECT_EQ(b.f.TotalAMC, M(0));

    Lecteur lecteur;
    const auto r = Formater(b.f.GroupesFSE, "1");
    ASSERT_EQ(r.code, 0) << std::hex << r.code;
    // Office 751 of regime 01 is its own recipient in the dictionary.
    EXPECT_EQ(r.cle, "751123456S001751751U000R");
    // Six records of 128 bytes. An ASSERT because the comparison below cuts the fifth record out
    // by its position, which means nothing if the length is different.
    ASSERT_EQ(r.facture.size(), 6 * 128);
    // clang-format off
    QByteArray exemple("1400000012340050001202603151C·······000002500·0000010000100110000025000000025000700000017500000000000···························");
    // clang-format on
    exemple.replace("\xC2\xB7", " ");
    // The dots in the expected text stand for spaces and take two bytes each in UTF-8, so they
    // have to be replaced before the comparison for the record to come back to its 128 bytes.
    EXPECT_EQ(r.facture.mid(4 * 128, 128), exemple);
}

// Acts on two dates entered out of order, a travel flat fee and kilometres
// on the second; a sheet secured with both cards.
TEST(GroupesFSE, PlusieursDatesEtIndemnites) {
    Banc b;
    b.f.ModeSecurisation = 3;
    b.f.DateElaboration = QStringLiteral("12/03/2026");
    b.f.DateReferenceSoins = QDate(2026, 3, 12);
    // The act of a date listed here has "0" in the third field of group 1610; the act of the other
    // date has "1".
    b.f.DatesSurPlace = {QStringLiteral("10/03/2026")};
    // Added first though it is the later of the two dates. The expected buffer numbers the act of
    // the 10th 0001 and this one 0002, so the numbers follow the dates and not the order of entry.
    AjouterActe(b.f, {"12/03/2026", "V", 3500, 3500, 3500});
    AjouterActe(b.f, {"10/03/2026", "C", 2500, 2500, 2500});
    AjouterDeplacement(b.f, "12/03/2026", "ID", 350, 300);
    AjouterKilometres(b.f, "12/03/2026", "IK", 12, 61, 58);
    ASSERT_TRUE(b.construire());
    const QStringList l = b.lignes();
    // Allowances share the numbering of the acts but have no group 1820. The totals add all four
    // lines: 2500 + 3500 + 350 + 732 = 7082 in fees and 1750 + 2450 + 210 + 487 = 4897 for the
    // AMO, where 70 % of 696 is 487,2 and is rounded to 487.
    const feuilles::Feuille prestations = {
        {1610,
         {"0001", "202603100000", "0", "C", "", "0002500", "", "000100", "01", "01", "0002500", "0002500",
          "070", "0001750", "0000000"}},
        {1820, {"0001", "0"}},
        {1610,
         {"0002", "202603120000", "1", "V", "", "0003500", "", "000100", "01", "01", "0003500", "0003500",
          "070", "0002450", "0000000"}},
        {1820, {"0002", "0"}},
        {1620,
         {"0003", "202603120000", "ID", "0000350", "01", "0000350", "0000300", "070", "0000210", "0000000"}},
        {1630,
         {"0004", "202603120000", "IK", "12", "0000732", "0000061", "0000696", "070", "0000487", "0000000"}},
        {1910, {"004", "00007082", "00004897", "00002185", "00000000", "00000000"}},
    };
    // Stops the test on a short buffer, for which the start position computed on the next
    // statement would be negative.
    ASSERT_GE(l.size(), prestations.size());
    EXPECT_EQ(l.mid(l.size() - prestations.size()), Lignes(prestations));
    // With the Vorara card: the coverage code, no rights proof, no
    // Alsace-Moselle indicator.
    EXPECT_EQ(Groupes(l, 1130),
              Lignes(feuilles::Feuille{
                  {1130, {"A", "1750175123456", "14", "197501150000", "1", "00", "0", "0100", "N"}}}));
    EXPECT_EQ(Groupes(l, 1511), Lignes(feuilles::Feuille{{1511, {"", ""}}}));
    EXPECT_TRUE(Groupes(l, 1420).isEmpty());
    EXPECT_EQ(b.f.TotalFSE, M(7082));

    Lecteur lecteur;
    const auto r = Formater(b.f.GroupesFSE, "3");
    EXPECT_EQ(r.code, 0) << std::hex << r.code;
}

// A degraded sheet without tiers payant carries no amounts on its lines.
TEST(GroupesFSE, DegradeSansTiersPayant) {
    Banc b;
    // Securing mode 0 and tiers payant 1 together are what empties the amounts. A secured sheet in
    // tiers payant 1 still writes them, as the test of the modes shows.
    b.f.ModeSecurisation = 0;
    b.f.ModeTiersPayant = 1;
    b.f.NaturePieceJustificative = 2;
    b.f.DatePieceJustificative = QStringLiteral("01/03/2026");
    // Padded to three digits in group 1420, so "5" is written as "005".
    b.f.OriginePiece = QStringLiteral("5");
    b.f.IndicateurAlsaceMoselle = QStringLiteral("O");
    // The accident's date takes the first field of group 1511, which is otherwise empty; the
    // second carries the Alsace-Moselle indicator "O" set above.
    b.f.FlagAccidentDroitCommun = 1;
    b.f.DateAccidentDroitCommun = QStringLiteral("02/03/2026");
    AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500});
    AjouterDeplacement(b.f, "15/03/2026", "ID", 350, 300);
    AjouterKilometres(b.f, "15/03/2026", "IK", 12, 61, 58);
    ASSERT_TRUE(b.construire());
    const QStringList l = b.lignes();
    // The reimbursement fields are empty and not zero, while the fees and the kilometre rate are
    // still written. The totals count the fees, 2500 + 350 + 732 = 3582, with nothing for the AMO,
    // so the whole sum is left to pay.
    const feuilles::Feuille attendue = {
        {1420, {"2", "202603010000", "005"}},
        {1511, {"202603020000", "O"}},
        {1610,
         {"0001", "202603150000", "1", "C", "", "0002500", "", "000100", "01", "01", "", "", "", "", ""}},
        {1820, {"0001", "0"}},
        {1620, {"0002", "202603150000", "ID", "0000350", "01", "", "", "", "", ""}},
        {1630, {"0003", "202603150000", "IK", "12", "0000732", "", "", "", "", ""}},
        {1910, {"003", "00003582", "00000000", "00003582", "00000000", "00000000"}},
    };
    EXPECT_EQ(l.mid(l.size() - attendue.size()), Lignes(attendue));
    // Below tiers payant 3 the AMC rule is not consulted at all.
    EXPECT_EQ(b.appelsAMC, 0);

    Lecteur lecteur;
    EXPECT_EQ(Formater(b.f.GroupesFSE, "0").code, 0);
}

// A dentist: the prescription date group, a prosthesis act whose overrun a
// flat fee covers, another whose fee is its base (its flat fee is not
// written), tooth numbers, the AMC by its rule under tiers payant 3.
TEST(GroupesFSE, Dentaire) {
    Banc b;
    // The professional's specialty and the sheet's are separate values, and a coherent dentist
    // needs both. The tests of the flat fee and of the prescription set the sheet's alone, which
    // is enough for the dental rules they check.
    b.f.SituationPS.CodeSpecialite = 18;
    b.f.SpecialitePSFeuille = 18;
    b.f.DateReferenceSoins = QDate(2026, 3, 10);
    b.f.ModeTiersPayant = 3;
    // With this flag each act gets a group 1860, and an act without a tooth number is written with
    // "0", as the flat fee's is.
    b.f.PresenceIndicateurDT = true;
    b.f.TypeContratAMC = QStringLiteral("1");
    b.f.NumeroAMC = QStringLiteral("12345678");
    // Twelve characters here, of which group 1321 keeps the first eight, "ADH00042".
    b.f.NumeroAdherentAMC = QStringLiteral("ADH000421234");
    b.f.ZoneLibreAMC1 = QStringLiteral("ZONE 1");
    b.f.ZoneLibreAMC2 = QStringLiteral("Z2");
    // The fee exceeds the base by 19250, so the attached flat fee is due. The AMO pays 70 % of
    // 10750, that is 7525, and the AMC rule gives the remaining 3225 of the base.
    LigneActe& spr = AjouterActe(b.f, {"15/03/2026", "SPR", 30000, 10750, 10750});
    spr.IndicateurDT = QStringLiteral("36");
    spr.JustifExoneration = QStringLiteral("3");
    // The link between a prosthesis act and its flat fee is held on both lines, each naming the
    // other's number: 1 with 2, then 3 with 4.
    spr.LigneRattachee = 2;
    // Entered with no base at all. The expected group shows its fee of 5000 as the unit base and
    // as the AMC amount, with a reimbursement base and an AMO amount of zero: the AMC bears all of
    // it, although the rule's double would give zero.
    AjouterActe(b.f, {"15/03/2026", "FDA", 5000, 0, 0}).LigneRattachee = 1;
    // Fee equal to base, hence no overrun. The flat fee of 4000 attached to it must leave no
    // trace: the line count is 003 and the total is 30000 + 5000 + 10000 = 45000.
    LigneActe& sansDepassement = AjouterActe(b.f, {"15/03/2026", "SPR", 10000, 10000, 10000});
    sansDepassement.IndicateurDT = QStringLiteral("11");
    sansDepassement.LigneRattachee = 4;
    AjouterActe(b.f, {"15/03/2026", "FDC", 4000, 0, 0}).LigneRattachee = 3;
    ASSERT_TRUE(b.construire());
    const feuilles::Feuille attendue = {
        k100,
        {1110, {"000001234", "1", "202603150000", QByteArray(1, '\x01'), "", ""}},
        {1120, {"75112345", "6", "MARTIN", "PAUL", "1", "18", "10", "01", "0", "0", "0"}},
        {1130, {"A", "1750175123456", "14", "197501150000", "1", "00", "", "", "N"}},
        {1212, {"202603100000"}},
        {1310, {"01", "751", "0123", "751", "000"}},
        {1321, {"1", "0012345678", "ADH00042", "ZONE 1", "Z2"}},
        {1410, {"3", "", "TEU"}},
        {1511, {"", "N"}},
        {1610,
         {"0001", "202603150000", "1", "SPR", "", "0030000", "", "000100", "01", "01", "0010750", "0010750",
          "070", "0007525", "0003225"}},
        {1820, {"0001", "3"}},
        {1860, {"0001", "36"}},
        {1610,
         {"0002", "202603150000", "1", "FDA", "", "0005000", "", "000100", "01", "01", "0005000", "0000000",
          "070", "0000000", "0005000"}},
        {1820, {"0002", "0"}},
        {1860, {"0002", "0"}},
        {1610,
         {"0003", "202603150000", "1", "SPR", "", "0010000", "", "000100", "01", "01", "0010000", "0010000",
          "070", "0007000", "0003000"}},
        {1820, {"0003", "0"}},
        {1860, {"0003", "11"}},
        // The FSE totals its lines, the flat fee's included.
        {1910, {"003", "00045000", "00014525", "00030475", "00011225", "00011225"}},
    };
    EXPECT_EQ(b.lignes(), Lignes(attendue));
    // The flat fee was added without an exemption code. Once the groups are built the sheet's own
    // line holds the "0" that group 1820 carries.
    EXPECT_EQ(b.f.LigneActe[2].JustifExoneration, QStringLiteral("0"));
    // The sheet's totals are those the FSE declares: the flat fee the AMC
    // pays counts in the sheet's total as in its AMC total.
    EXPECT_EQ(b.f.TotalFSE, M(45000));
    EXPECT_EQ(b.f.TotalAMO, M(14525));
    EXPECT_EQ(b.f.TotalAMC, M(11225));
    // What the patient still owes: 45000 - 14525 - 11225 = 19250. It equals the overrun of the
    // first prosthesis, since its base, its flat fee and the second prosthesis are fully covered.
    EXPECT_EQ(b.f.TotalFSE - b.f.TotalAMO - b.f.TotalAMC, M(19250));

    Lecteur lecteur;
    EXPECT_EQ(Formater(b.f.GroupesFSE, "1").code, 0);
}

// A written dental flat fee counts in the sheet's total and in its AMC
// total alike, whichever the tiers-payant mode, so the patient's share is the
// one the FSE declares (field 2 less fields 3 and 6 of group 1910).
TEST(GroupesFSE, ForfaitDentaireDansLesDeuxTotaux) {
    struct Cas {
        std::int16_t mode;
        std::int64_t total, amo, amc; // cents
    };
    // The total is 30000 + 5000 in each mode. In modes 1 and 2 the AMC total is the flat fee
    // alone, 5000; in mode 3 the prosthesis adds its co-payment of 3225, which makes 8225.
    for (const auto& c : QList<Cas>{{1, 35000, 7525, 5000}, {2, 35000, 7525, 5000}, {3, 35000, 7525, 8225}}) {
        SCOPED_TRACE(c.mode);
        Banc b;
        b.f.SpecialitePSFeuille = 18;
        b.f.ModeTiersPayant = c.mode;
        b.f.TopMutualiste = true;
        AjouterActe(b.f, {"15/03/2026", "SPR", 30000, 10750, 10750}).LigneRattachee = 2;
        AjouterActe(b.f, {"15/03/2026", "FDA", 5000, 0, 0}).LigneRattachee = 1;
        ASSERT_TRUE(b.construire());
        EXPECT_EQ(b.f.TotalFSE, M(c.total));
        EXPECT_EQ(b.f.TotalAMO, M(c.amo));
        EXPECT_EQ(b.f.TotalAMC, M(c.amc));
        const QStringList totaux = Groupes(b.lignes(), 1910);
        ASSERT_EQ(totaux.size(), 1);
        // Removes the six characters "1910: " to leave the fields alone. The sections count from
        // 0, so section 5 is field 6, and the conversion to a number drops the leading zeros.
        const QString t = totaux.front().mid(6);
        EXPECT_EQ(t.section(u'|', 1, 1).toLongLong(), c.total);
        EXPECT_EQ(t.section(u'|', 2, 2).toLongLong(), c.amo);
        EXPECT_EQ(t.section(u'|', 5, 5).toLongLong(), c.amc);
    }
}

// Radiology lines of coefficient 1 or 2 merged per date into one, written
// where the first of them stood; the approval of the apparatus.
TEST(GroupesFSE, RadiologieFusionnee) {
    Banc b;
    b.f.DateElaboration = QStringLiteral("17/03/2026");
    // Three lines of this date merge into a coefficient and a quantity of 3, a fee of 6000 and an
    // AMO amount of 4200. The approval kept is the first line's, APP1; APP9 does not appear in the
    // buffer.
    AjouterActe(b.f, {"15/03/2026", "Z", 2000, 2000, 2000}).AgrementRadio = QStringLiteral("APP1");
    AjouterActe(b.f, {"15/03/2026", "Z", 2000, 2000, 2000}).AgrementRadio = QStringLiteral("APP9");
    // Stands between the lines to be merged, to show that the merged line takes the first one's
    // place: it is numbered 0001 and this act 0002.
    AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500});
    AjouterActe(b.f, {"15/03/2026", "Z", 2000, 2000, 2000});
    AjouterActe(b.f, {"16/03/2026", "Z", 2000, 2000, 2000}).AgrementRadio = QStringLiteral("APP2");
    // Coefficient 2 times quantity 2 gives the merged coefficient 4, written "000400", while the
    // quantity stays 02. The unit base is 4000 and the line's base 8000, which makes 5600 for the
    // AMO.
    LigneActe& double2 = AjouterActe(b.f, {"17/03/2026", "Z", 8000, 8000, 4000});
    double2.Coefficient = Taux::depuisEntier(2);
    double2.Quantite = 2;
    double2.AgrementRadio = QStringLiteral("APP3");
    ASSERT_TRUE(b.construire());
    const QStringList l = b.lignes();
    // The professional is his own prescriber: the reference date is not the
    // sheet's date.
    EXPECT_EQ(Groupes(l, 1211), Lignes(feuilles::Feuille{{1211, {"75112345", "6", "202603150000", ""}}}));
    const feuilles::Feuille attendue = {
        {1610,
         {"0001", "202603150000", "1", "Z", "", "0006000", "", "000300", "01", "03", "0002000", "0006000",
          "070", "0004200", "0000000"}},
        {1820, {"0001", "0"}},
        {1430, {"0001", "APP1"}},
        {1610,
         {"0002", "202603150000", "1", "C", "", "0002500", "", "000100", "01", "01", "0002500", "0002500",
          "070", "0001750", "0000000"}},
        {1820, {"0002", "0"}},
        // Alone on its date with a quantity of 1: written as it stands.
        {1610,
         {"0003", "202603160000", "1", "Z", "", "0002000", "", "000100", "01", "01", "0002000", "0002000",
          "070", "0001400", "0000000"}},
        {1820, {"0003", "0"}},
        {1430, {"0003", "APP2"}},
        // Alone too, but a quantity of 2: merged, coefficient 4.
        {1610,
         {"0004", "202603170000", "1", "Z", "", "0008000", "", "000400", "01", "02", "0004000", "0008000",
          "070", "0005600", "0000000"}},
        {1820, {"0004", "0"}},
        {1430, {"0004", "APP3"}},
        {1910, {"004", "00018500", "00012950", "00005550", "00000000", "00000000"}},
    };
    EXPECT_EQ(l.mid(l.size() - attendue.size()), Lignes(attendue));
    // The merged lines keep their own amounts; line 0 holds the last merge.
    EXPECT_EQ(b.f.LigneActe[1].MontantAMO, Montant());
    EXPECT_EQ(b.f.LigneActe[0].MontantAMO, M(5600));

    Lecteur lecteur;
    EXPECT_EQ(Formater(b.f.GroupesFSE, "1").code, 0);
}

// The AMC share of the sheet by the limits of its rule (tiers payant with
// the AMC), the lines' sum kept in field 5.
TEST(GroupesFSE, PartAMCParRegle) {
    struct Cas {
        const char* nom;
        std::int16_t modeTiersPayant;
        std::int64_t amcLigne; // cents, each of the two lines
        std::int64_t forfait, seuil, plafond, franchise;
        std::int64_t part;
    };
    // With two lines the sum is twice amcLigne. A flat fee acts as a maximum and sets the other
    // limits aside. The threshold is inclusive: 998 gives 0 but 1000 gives 1000. The ceiling comes
    // before the deductible: 8000 is cut to 5000, then 4000 remains, where the reverse order would
    // give 5000. The deductible cannot bring the share below zero.
    const QList<Cas> cas = {
        {"sans limite", 3, 750, 0, 0, 0, 0, 1500},
        {"forfait au-dessus de la somme", 3, 750, 2000, 0, 0, 0, 1500},
        {"forfait au-dessous de la somme", 3, 1750, 2000, 0, 0, 0, 2000},
        {"forfait sans les autres limites", 4, 1750, 2000, 0, 1000, 3000, 2000},
        {"sous le seuil", 3, 499, 0, 1000, 0, 0, 0},
        {"au seuil", 3, 500, 0, 1000, 0, 0, 1000},
        {"au-dessus du plafond", 4, 4000, 0, 0, 5000, 0, 5000},
        {"franchise", 3, 1750, 0, 0, 0, 500, 3000},
        {"franchise plus grande que la somme", 3, 750, 0, 0, 0, 2000, 0},
        {"plafond puis franchise", 3, 4000, 0, 0, 5000, 1000, 4000},
        // Without the AMC in the tiers payant, no limit applies.
        {"tiers payant AMO", 2, 0, 2000, 0, 0, 0, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        b.f.ModeTiersPayant = c.modeTiersPayant;
        b.f.TopMutualiste = true;
        // The rule writes the limits on the sheet while it handles a line, so the build can apply
        // them only after the lines have gone through the rule. Reading them earlier would find
        // none of those set here.
        b.amc = [&c](FeuilleSoins& f, std::int16_t i) {
            f.LigneActe[static_cast<std::size_t>(i)].MontantAMC = M(c.amcLigne);
            f.ForfaitAMC = M(c.forfait);
            f.SeuilAMC = M(c.seuil);
            f.PlafondAMC = M(c.plafond);
            f.FranchiseAMC = M(c.franchise);
        };
        // Limits a rule left that does not apply must not matter in mode 2.
        b.f.ForfaitAMC = M(c.forfait);
        AjouterActe(b.f, {"15/03/2026", "C", 10000, 10000, 10000});
        AjouterActe(b.f, {"15/03/2026", "C", 10000, 10000, 10000});
        ASSERT_TRUE(b.construire());
        // Field 5 must show this sum even when field 6 was limited. In mode 2 the rule is not
        // called, so the lines contribute nothing.
        const std::int64_t somme = c.modeTiersPayant >= 3 ? 2 * c.amcLigne : 0;
        const QByteArray s = QByteArray::number(somme).rightJustified(8, '0');
        const QByteArray p = QByteArray::number(c.part).rightJustified(8, '0');
        EXPECT_EQ(Groupes(b.lignes(), 1910),
                  Lignes(feuilles::Feuille{{1910, {"002", "00020000", "00014000", "00006000", s, p}}}));
        EXPECT_EQ(b.f.TotalAMC, M(c.part));
        EXPECT_EQ(b.appelsAMC, c.modeTiersPayant >= 3 ? 2 : 0);
    }
}

// Which groups and amounts each tiers-payant mode gives, and the
// qualifiers that change an act's amounts.
TEST(GroupesFSE, ModesDeTiersPayantEtQualificatifs) {
    struct Cas {
        const char* nom;
        std::int16_t mode;
        bool mutualiste;
        const char* typeMutualiste;
        QStringList complementaire; // the lines of 1321 / 1322
        int appelsAMC;
    };
    // The first two modes have no complementary group. In the others a mutualiste sheet gets 1322
    // and the rest 1321, where an empty AMC number comes out as ten zeros. The rule is called for
    // two of the three acts, the free one being left out.
    const QList<Cas> cas = {
        {"sans tiers payant", 1, false, "", {}, 0},
        {"AMO", 2, false, "", {}, 0},
        {"AMO et AMC", 3, false, "", Lignes(feuilles::Feuille{{1321, {"", "0000000000", "", "", ""}}}), 2},
        {"AMC, mutualiste", 4, true, "R", Lignes(feuilles::Feuille{{1322, {"R"}}}), 2},
        {"AMC, type de mutualiste incorrect", 4, true, "XY", Lignes(feuilles::Feuille{{1322, {"M"}}}), 2},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        b.f.ModeTiersPayant = c.mode;
        b.f.TopMutualiste = c.mutualiste;
        b.f.TypeTopMutualiste = QString::fromLatin1(c.typeMutualiste);
        AjouterActe(b.f, {"15/03/2026", "C", 3000, 2500, 2500}).QualificatifDepense = QStringLiteral("D");
        AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500}).QualificatifDepense = QStringLiteral("G");
        AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500}).QualificatifDepense = QStringLiteral("N");
        ASSERT_TRUE(b.construire());
        const QStringList l = b.lignes();
        EXPECT_EQ(Groupes(l, 1321) + Groupes(l, 1322), c.complementaire);
        EXPECT_EQ(b.appelsAMC, c.appelsAMC);
        // A type that is not exactly one character long is replaced by "M" on the sheet itself as
        // well as in group 1322, so the build changes its input here.
        if (c.mutualiste && QByteArray(c.typeMutualiste).size() != 1) {
            EXPECT_EQ(b.f.TypeTopMutualiste, QStringLiteral("M"));
        }
        const bool amc = c.mode >= 3;
        const feuilles::Feuille actes = {
            {1610,
             {"0001", "202603150000", "1", "C", "", "0003000", "D", "000100", "01", "01", "0002500",
              "0002500", "070", "0001750", amc ? "0000750" : "0000000"}},
            {1820, {"0001", "0"}},
            // A free act: no fee, no rate, no AMO, no AMC computed.
            {1610,
             {"0002", "202603150000", "1", "C", "", "0000000", "G", "000100", "01", "01", "0002500",
              "0002500", "000", "0000000", "0000000"}},
            {1820, {"0002", "0"}},
            // An act outside the nomenclature: no base, no rate, no AMO; the
            // AMC still computed (here the co-payment of its whole base).
            {1610,
             {"0003", "202603150000", "1", "C", "", "0002500", "N", "000100", "01", "01", "0002500",
              "0000000", "000", "0000000", amc ? "0002500" : "0000000"}},
            {1820, {"0003", "0"}},
        };
        // The last group is the totals; the six before it are the three acts, each with its group
        // 1820.
        EXPECT_EQ(l.mid(l.size() - 7, 6), Lignes(actes));
        // The free act adds nothing to the total.
        EXPECT_EQ(b.f.TotalFSE, M(5500));
        EXPECT_EQ(b.f.TotalAMO, M(1750));

        Lecteur lecteur;
        EXPECT_EQ(Formater(b.f.GroupesFSE, "1").code, 0);
    }
}

// Currencies: what group 1410 declares, which totals are converted, and the
// rule's limits in the lines' currency.
TEST(GroupesFSE, MonnaieDeLaFeuille) {
    struct Cas {
        const char* nom;
        std::int16_t monnaieTarifs;
        std::int16_t monnaieFSE;
        bool euroPartiel;
        Acte acte;
        std::int64_t amcLigne, plafond; // cents, in the rule's currency for the ceiling
        QString code;
        std::int16_t mode;
        QByteArray champ11; // the act's unit base
        feuilles::Feuille totaux;
        Montant totalAMC;
    };
    // Field 4 of the totals is the fees less the AMO amount and does not depend on the AMC: in the
    // partial-Euro case it stays 750 although the line's AMC amount is 2000. The ceiling changes
    // field 6 only, and field 5 keeps the sum before it.
    const QList<Cas> cas = {
        // clang-format off
        //  tarifs, feuille, partiel, acte, AMC of the line, ceiling, code, mode, field 11, totals, TotalAMC
        {"tarifs et feuille en euros", 1, 1, false, {"15/03/2026", "C", 2500, 2500, 2500}, 750, 0,
         QStringLiteral("TEU"), 2, "0002500",
         {{1910, {"001", "00002500", "00001750", "00000750", "00000750", "00000750"}}}, M(750)},
        // Franc tariffs, a sheet in Euros: the lines stay in Francs, the
        // totals are converted (655,96 F = 100,00 EUR).
        {"feuille en euros, tarifs en francs", 0, 1, false, {"15/03/2026", "C", 65596, 65596, 65596}, 19679, 0,
         QStringLiteral("EUR"), 1, "0065596",
         {{1910, {"001", "00010000", "00007000", "00003000", "00003000", "00003000"}}}, M(3000)},
        {"feuille et tarifs en francs", 0, 0, false, {"15/03/2026", "C", 11500, 11500, 11500}, 3450, 0,
         QStringLiteral("FRF"), 0, "0011500",
         {{1910, {"001", "00011500", "00008050", "00003450", "00003450", "00003450"}}}, M(3450)},
        // Partial Euro: the lines are in Euros (their unit base converted to
        // 5 decimals, 100 F = 15,24490 EUR), the rule's ceiling of 100 F is
        // applied as 15,24 EUR.
        {"euro partiel, plafond en francs", 0, 1, true, {"15/03/2026", "C", 2500, 2500, 10000}, 2000, 10000,
         QStringLiteral("TEU"), 2, "0001524",
         {{1910, {"001", "00002500", "00001750", "00000750", "00002000", "00001524"}}}, M(1524)},
        // Tariffs in Francs and a sheet converted at its totals: the ceiling
        // applies in Francs, then the share is converted.
        {"feuille en euros, plafond en francs", 0, 1, false, {"15/03/2026", "C", 65596, 65596, 65596}, 19679, 10000,
         QStringLiteral("EUR"), 1, "0065596",
         {{1910, {"001", "00010000", "00007000", "00003000", "00003000", "00001524"}}}, M(1524)},
        // clang-format on
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        // Has to come after the bench is made, because its constructor sets tariffs in Euros.
        FixeMonnaie(b.c.ctx.requete, c.monnaieTarifs);
        b.f.MonnaieFSE = c.monnaieFSE;
        b.f.EuroPartiel = c.euroPartiel;
        // The AMC has to take part for its rule to be called; without it neither the amount nor
        // the ceiling of the case would reach the sheet.
        b.f.ModeTiersPayant = 3;
        b.f.TopMutualiste = true;
        b.amc = [&c](FeuilleSoins& f, std::int16_t i) {
            f.LigneActe[static_cast<std::size_t>(i)].MontantAMC = M(c.amcLigne);
            f.PlafondAMC = M(c.plafond);
        };
        AjouterActe(b.f, c.acte);
        EXPECT_EQ(CodeMonnaieFSE(b.f, b.c.ctx.requete), c.code);
        EXPECT_EQ(ModeMonnaieFSE(b.f, b.c.ctx.requete), c.mode);
        ASSERT_TRUE(b.construire());
        const QStringList l = b.lignes();
        EXPECT_EQ(Groupes(l, 1410), Lignes(feuilles::Feuille{{1410, {"3", "", c.code.toLatin1()}}}));
        ASSERT_EQ(Groupes(l, 1610).size(), 1);
        // Field 11, counted from 0 as section 10. The group number stays attached to the first
        // section and so does not shift the others.
        EXPECT_EQ(Groupes(l, 1610).front().section(u'|', 10, 10), QString::fromLatin1(c.champ11));
        EXPECT_EQ(Groupes(l, 1910), Lignes(c.totaux));
        EXPECT_EQ(b.f.TotalAMC, c.totalAMC);

        Lecteur lecteur;
        EXPECT_EQ(Formater(b.f.GroupesFSE, "1").code, 0);
    }
}

// The partial-Euro mode applies to a sheet in Euros only.
TEST(GroupesFSE, CodeEtModeMonnaie) {
    struct Cas {
        std::int16_t tarifs, feuille;
        bool partiel;
        const char* code;
        std::int16_t mode;
    };
    // Tariffs in Euros give "TEU" whatever the sheet's currency. With tariffs in Francs the sheet
    // decides, and the partial flag matters only if it is in Euros: the last case sets the flag on
    // a sheet in Francs and still gets "FRF".
    for (const auto& c : QList<Cas>{{0, 1, true, "TEU", 2},
                                    {1, 1, false, "TEU", 2},
                                    {1, 0, false, "TEU", 2},
                                    {0, 1, false, "EUR", 1},
                                    {0, 0, false, "FRF", 0},
                                    {0, 0, true, "FRF", 0}}) {
        SCOPED_TRACE(c.code);
        EtatRequete r;
        FixeMonnaie(r, c.tarifs);
        FeuilleSoins f;
        f.MonnaieFSE = c.feuille;
        f.EuroPartiel = c.partiel;
        EXPECT_EQ(CodeMonnaieFSE(f, r), QString::fromLatin1(c.code));
        EXPECT_EQ(ModeMonnaieFSE(f, r), c.mode);
    }
}

// The class follows the selected entry: 1, 2 and 3 for the entries coded 01 to 03, and 0 for the
// one coded 04. No selection, or an index past the end of the list, gives -1, which must stay
// distinct from that 0.
TEST(GroupesFSE, ClasseDuModeDeReglement) {
    FeuilleSoins f;
    for (const char* mode : {"Chèque\t01", "Carte bancaire\t02", "Espèces\t03", "Virement\t04"})
        f.Liste_reglt.ajouter(QString::fromUtf8(mode));
    const QList<std::pair<int, std::int16_t>> cas = {{-1, -1}, {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, -1}};
    for (const auto& [index, classe] : cas) {
        f.Liste_reglt.Selection = index;
        EXPECT_EQ(TypeModeReglementSaisi(f), classe) << index;
    }
}

// A check that refuses the sheet shows its message and leaves the buffer and
// the totals of the previous attempt.
TEST(GroupesFSE, RefusLaissentLaFeuille) {
    struct Cas {
        const char* nom;
        // Run after the act and the earlier totals are in place, so it can add to a sheet that
        // would otherwise be accepted.
        std::function<void(Banc&)> preparer;
        QString message; // empty: the check shows its own
        QString titre;
    };
    const QList<Cas> cas = {
        {"indicateurs de parcours", [](Banc& b) { b.parcours = false; },
         QStringLiteral("Les Codes Indicateurs Parcours des Soins ne sont pas compatibles entre eux !"),
         QStringLiteral("Validation de la Facture : Fiche Réglementaire N° 23")},
        {"actes non cumulables", [](Banc& b) { b.ngap = false; },
         QStringLiteral("Les actes MCG et MTR ne sont pas cumulables ! "), QStringLiteral("Attention")},
        {"C avec IK", [](Banc& b) { b.cPlusIK = false; },
         QStringLiteral("Vous ne pouvez pas coter 'C' ou 'CS' ou 'CNP' avec des IK au domicile du patient."),
         QStringLiteral("Validation de la Facture : Article 16 NGAP")},
        {"soins infirmiers prescrits par un centre",
         [](Banc& b) {
             b.f.SituationPS.NoFacturation = QStringLiteral("755123456");
             // A reference date other than the sheet's makes the professional his own prescriber,
             // as in the prescription test. His billing number is then the one examined for the
             // nursing act.
             b.f.DateReferenceSoins = QDate(2026, 3, 1);
             AjouterActe(b.f, {"15/03/2026", "AMI", 300, 300, 300});
         },
         QStringLiteral("Le prescripteur indiqué n'est pas autorisé à prescrire des soins infirmiers."),
         QStringLiteral("Habilitation à prescrire")},
        {"organisme absent du dictionnaire",
         [](Banc& b) {
             b.f.CodeRegime = QStringLiteral("77");
             // Given short to check the padding: the message shows the office as 012 and the
             // centre as 0001, the widths used in the groups.
             b.f.CodeCaisse = QStringLiteral("12");
             b.f.CodeCentre = QStringLiteral("1");
         },
         QStringLiteral("Les coordonnées de l'Assurance Maladie Obligatoire sont inexistantes dans la base "
                        "dictionnaire \r (77 - 012 - 0001)"),
         QStringLiteral("Coordonnées introuvables")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500});
        b.f.GroupesFSE = "avant";
        b.f.TotalFSE = M(123);
        b.f.TotalAMO = M(45);
        b.f.TotalAMC = M(6);
        c.preparer(b);
        // The expected message and its answer are registered before the build, which shows the
        // message during the call.
        b.c.ihm->attendreMessage(Reponse::OK, c.message, c.titre);
        EXPECT_FALSE(b.construire());
        ASSERT_FALSE(b.c.ihm->vues().isEmpty());
        EXPECT_EQ(b.c.ihm->vues().back().texte, c.message);
        EXPECT_EQ(b.f.GroupesFSE, "avant");
        EXPECT_EQ(b.f.TotalFSE, M(123));
        EXPECT_EQ(b.f.TotalAMO, M(45));
        EXPECT_EQ(b.f.TotalAMC, M(6));
        // A refusal leaves no AMO amount on the act either, not just the previous buffer and
        // totals.
        EXPECT_EQ(b.f.LigneActe[1].MontantAMO, Montant());
    }
}

// The prescription group by the professional and the prescriber chosen.
TEST(GroupesFSE, Prescription) {
    struct Cas {
        const char* nom;
        std::function<void(Banc&)> preparer;
        QStringList attendu; // the prescription group, or none
    };
    const auto prescripteur = [](Banc& b) {
        // The entry has three parts separated by tabs: the name, the number with its key as ninth
        // digit, and the specialty, whose surrounding spaces must not reach the group. The date is
        // moved away from the sheet's so that a prescription group is due.
        b.f.fpComboPrescripteurs.ajouter(QStringLiteral("DR DUPONT\t691234565\t Médecine du travail "));
        b.f.fpComboPrescripteurs.Selection = 0;
        b.f.DateReferenceSoins = QDate(2026, 3, 1);
    };
    const QList<Cas> cas = {
        {"son propre prescripteur, date de la feuille", [](Banc&) {}, {}},
        {"son propre prescripteur", [](Banc& b) { b.f.DateReferenceSoins = QDate(2026, 3, 1); },
         Lignes(feuilles::Feuille{{1211, {"75112345", "6", "202603010000", ""}}})},
        {"auxiliaire, prescripteur salarié",
         [&](Banc& b) {
             // Group 1213 needs the auxiliary category and the salaried box together, and alone
             // carries the prescriber's specialty, in Latin-1. The expected text is cut after the
             // accented letter because the "d" that follows would be read as part of the
             // hexadecimal escape.
             prescripteur(b);
             b.c.ctx.requete.CategoriePS = QStringLiteral("AM");
             b.f.ChkPrescripteurSalarie = true;
         },
         Lignes(feuilles::Feuille{{1213,
                                   {"69123456", "5",
                                    "M\xE9"
                                    "decine du travail",
                                    "202603010000", ""}}})},
        {"auxiliaire",
         [&](Banc& b) {
             prescripteur(b);
             b.c.ctx.requete.CategoriePS = QStringLiteral("AM");
         },
         Lignes(feuilles::Feuille{{1211, {"69123456", "5", "202603010000", ""}}})},
        {"spécialité 21 avec prescripteur",
         [&](Banc& b) {
             prescripteur(b);
             b.f.SpecialitePSFeuille = 21;
         },
         Lignes(feuilles::Feuille{{1211, {"69123456", "5", "202603010000", ""}}})},
        {"dentiste, quel que soit le prescripteur",
         [&](Banc& b) {
             // The dental rule wins over the prescriber chosen: group 1212 holds the date and no
             // number.
             prescripteur(b);
             b.f.SpecialitePSFeuille = 18;
         },
         Lignes(feuilles::Feuille{{1212, {"202603010000"}}})},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        c.preparer(b);
        AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500});
        ASSERT_TRUE(b.construire());
        const QStringList l = b.lignes();
        // Joining the three lists also checks that no second kind of prescription group was
        // written beside the expected one.
        EXPECT_EQ(Groupes(l, 1211) + Groupes(l, 1212) + Groupes(l, 1213), c.attendu);
    }
}

// Header groups from the sheet's values.
TEST(GroupesFSE, GroupesEntete) {
    struct Cas {
        const char* nom;
        std::function<void(Banc&)> preparer;
        // Only this group is compared, and an empty expected list means that it must not be
        // written.
        int groupe;
        QStringList attendu;
    };
    const QList<Cas> cas = {
        {"situation 3 en un octet", [](Banc& b) { b.f.SituationSelectionnee = QStringLiteral("3"); }, 1110,
         Lignes(
             feuilles::Feuille{{1110, {"000001234", "1", "202603150000", QByteArray(1, '\x03'), "", ""}}})},
        {"agréments numériques et textes",
         [](Banc& b) {
             // A numeric approval loses its leading zeros, "0012" giving "12"; one with letters is
             // copied as it is, and an empty one stays empty and does not become "0".
             b.f.SituationPS.CodeAgrement1 = QStringLiteral("0012");
             b.f.SituationPS.CodeAgrement2 = QStringLiteral("AB");
             b.f.SituationPS.CodeAgrement3.clear();
             b.f.NomPrenomPS = QStringLiteral("MARTIN");
         },
         1120,
         Lignes(feuilles::Feuille{{1120, {"75112345", "6", "", "", "1", "01", "10", "01", "12", "AB", ""}}})},
        {"date de naissance lunaire, jumeau de rang 2, carnet",
         [](Banc& b) {
             // Day and month of zero are accepted and carried over as zeros, "197500000000". The
             // date must therefore not go through a calendar type, which would reject it.
             b.f.DateNaissancePatient = QStringLiteral("00/00/1975");
             b.f.RangGemellaire = 2;
             b.f.QualiteBeneficiaire = 6;
             b.f.CarnetMedical = true;
         },
         1130,
         Lignes(feuilles::Feuille{
             {1130, {"A", "1750175123456", "14", "197500000000", "2", "06", "", "", "O"}}})},
        {"remplaçant", [](Banc& b) { b.f.SituationPS.NoRemplacant = QStringLiteral("751987654"); }, 1150,
         Lignes(feuilles::Feuille{{1150, {"75198765", "4", "MARTIN", "PAUL"}}})},
        {"remplaçant d'un caractère",
         [](Banc& b) { b.f.SituationPS.NoRemplacant = QStringLiteral("4"); },
         1150,
         {}},
        {"arrêt de travail",
         [](Banc& b) {
             b.f.Arret1 = QStringLiteral("5");
             b.f.Arret2 = QStringLiteral("25/03/2026");
         },
         1220, Lignes(feuilles::Feuille{{1220, {"05", "202603250000"}}})},
        {"arrêt de 0 jour", [](Banc& b) { b.f.Arret1 = QStringLiteral("0"); }, 1220, {}},
        {"pièce justificative sans origine",
         [](Banc& b) {
             b.f.NaturePieceJustificative = 1;
             // The origin is set but its field is expected empty, unlike the degraded sheet above,
             // which has a document of nature 2 with a date.
             b.f.OriginePiece = QStringLiteral("5");
         },
         1420, Lignes(feuilles::Feuille{{1420, {"1", "", ""}}})},
        {"accident du travail, clé juste",
         [](Banc& b) {
             b.f.FlagAccidentTravail = 1;
             b.f.DateAccidentTravail = QStringLiteral("01/03/2026");
             b.f.NumeroAccidentTravail = QStringLiteral("123456782");
         },
         1513, Lignes(feuilles::Feuille{{1513, {"202603010000", "12345678", "2"}}})},
        {"accident du travail, clé fausse",
         [](Banc& b) {
             b.f.FlagAccidentTravail = 1;
             b.f.DateAccidentTravail = QStringLiteral("01/03/2026");
             // Differs from the case before by the last digit only. A wrong key empties both the
             // number and the key but keeps the accident's date, and the sheet is not refused.
             b.f.NumeroAccidentTravail = QStringLiteral("123456783");
         },
         1513, Lignes(feuilles::Feuille{{1513, {"202603010000", "", ""}}})},
        {"maternité au régime 03",
         [](Banc& b) {
             // For this regime maternity gives the ordinary group 1511 without the date, in place
             // of 1512. The centre is changed along with the regime because the body has to be
             // found in the dictionary, or the build would be refused.
             b.f.CodeRegime = QStringLiteral("03");
             b.f.CodeCentre = QStringLiteral("0750");
             b.f.FlagMaternite = 1;
             b.f.DateMaternite = QStringLiteral("01/03/2026");
         },
         1511, Lignes(feuilles::Feuille{{1511, {"", "N"}}})},
        {"organisme du dictionnaire",
         [](Banc& b) {
             b.f.CodeRegime = QStringLiteral("03");
             b.f.CodeCentre = QStringLiteral("0750");
         },
         1310, Lignes(feuilles::Feuille{{1310, {"03", "751", "0750", "751", "075"}}})},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        c.preparer(b);
        AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500});
        ASSERT_TRUE(b.construire());
        EXPECT_EQ(Groupes(b.lignes(), c.groupe), c.attendu);
    }
}

// The act's complementary groups from its tags.
TEST(GroupesFSE, GroupesDeLActe) {
    Banc b;
    // Maternity again, to keep group 1820 out of the sequence checked below.
    b.f.FlagMaternite = 1;
    b.f.DateMaternite = QStringLiteral("15/03/2026");
    LigneActe& l = AjouterActe(b.f, {"15/03/2026", "ZN", 2500, 2500, 2500});
    // Each tag is a string of fixed-width parts. The second one is a code of 3, a date of 8 as
    // day, month, year, then the number; the third a code of 1, a date of 8 and a number whose
    // trailing space is dropped. The last splits into 8, 1, 2 and 2, and its final "1" does not
    // appear in group 1870.
    l.IndicateurRMO = QStringLiteral("H");
    l.IndicateurFT = QStringLiteral("035") + QStringLiteral("01022026") + QStringLiteral("APPROB12345678901");
    l.IndicateurEP = QStringLiteral("4") + QStringLiteral("01022003") + QStringLiteral("ENT1234 ");
    l.IndicateurST = QStringLiteral("7515432120110") + QStringLiteral("1");
    LigneActe& sansDate = AjouterActe(b.f, {"15/03/2026", "C", 2500, 2500, 2500});
    // Eight blanks hold the place of the date so that the number stays at its position. They give
    // an empty date field and not a date of zeros.
    sansDate.IndicateurFT = QStringLiteral("753") + QStringLiteral("        ") + QStringLiteral("APP");
    ASSERT_TRUE(b.construire());
    const QStringList l2 = b.lignes();
    const feuilles::Feuille attendue = {
        {1810, {"0001", "HR"}},
        {1830, {"0001", "035", "19", "APPROB12345678901", "202602010000", "", "", ""}},
        {1840, {"0001", "4", "200302010000", "ENT1234"}},
        {1870, {"0001", "75154321", "2", "01", "10"}},
        {1430, {"0001", "" /* no approval on the line */}},
    };
    // Takes the five groups that directly follow the first act's 1610, which checks their order
    // too. The test on the list avoids calling front() on an empty one.
    EXPECT_EQ(l2.mid(Groupes(l2, 1610).isEmpty() ? 0 : l2.indexOf(Groupes(l2, 1610).front()) + 1, 5),
              Lignes(attendue));
    EXPECT_EQ(Groupes(l2, 1830).last(),
              Lignes(feuilles::Feuille{{1830, {"0002", "753", "19", "APP", "", "", "", ""}}}).front());
    EXPECT_TRUE(Groupes(l2, 1820).isEmpty());
    EXPECT_TRUE(Groupes(l2, 1860).isEmpty());
}

TEST(GroupesFSE, FeuilleSansActe) {
    // A sheet with no line is accepted: the build succeeds and still writes the totals group, with
    // a count of 000 and zeros, so a reader of the buffer can count on that group being there.
    Banc b;
    ASSERT_TRUE(b.construire());
    EXPECT_EQ(Groupes(b.lignes(), 1910),
              Lignes(feuilles::Feuille{
                  {1910, {"000", "00000000", "00000000", "00000000", "00000000", "00000000"}}}));
    EXPECT_TRUE(Groupes(b.lignes(), 1610).isEmpty());
}
