// The amounts the care-sheet form shows: fees, cotations and qualifiers of
// the date of care, travel allowances, totals due, and the patient's share.
#include "ContexteTarif.h"
#include "common/MonnaieCourante.h"
#include "tariff/MontantsFeuille.h"

#include <gtest/gtest.h>

namespace {

// Builds a care sheet line by line, runs one calculation and compares the fields it writes back.
// The constructor sets specialty 1, currency 1 and the date of care, and a test that needs other
// values changes them after construction. The helpers append act, journey and travel lines, and
// these must be in place before MiseAJourMontants runs, since that call turns them into totals and
// displayed text. Formatting the totals and splitting off the patient's part are tested apart, on
// totals set directly in the sheet.
struct FeuilleDeTest : ContexteTarif {
    FeuilleDeTest() {
        c.ctx.requete.SpecialitePS = 1;
        FixeMonnaie(c.ctx.requete, 1);
        feuille.Date = QStringLiteral("14/12/2026");
    }
    void acteFacture(const char* date, const char* lettre, const char* cotation, const char* honoraires,
                     const char* qualificatif) {
        LigneActe& l = ligne(QString::fromLatin1(date), QString::fromLatin1(lettre));
        l.Cotation = QString::fromLatin1(cotation);
        l.MontantHonoraires = euros(honoraires);
        l.QualificatifDepense = QString::fromLatin1(qualificatif);
    }
    void kilometres(const char* date, std::int32_t km) {
        IndemniteKilometrique e;
        e.Date = QString::fromLatin1(date);
        e.Code = QStringLiteral("IK");
        e.NbKm = km;
        // Price of one kilometre, not of the journey: 5 km are expected to give 3,05.
        e.Montant = euros("0,61");
        feuille.LigneIK1.push_back(e);
        // The list already holds an entry 0 that is no journey, so the count is one less than the
        // size: three journeys make four entries and a count of 3.
        feuille.NbLignesIK1 = static_cast<std::int32_t>(feuille.LigneIK1.size()) - 1;
    }
    void deplacement(const char* date, const char* montant) {
        // Both amount fields get the same value, so the expected totals don't depend on which of
        // them is summed.
        feuille.LigneID.push_back(
            {QString::fromLatin1(date), QStringLiteral("ID"), euros(montant), euros(montant)});
        feuille.NbLignesID = static_cast<std::int32_t>(feuille.LigneID.size()) - 1;
    }
};

} // namespace

TEST(MontantsFeuille, MontantsDeLaDateEtDeLaFeuille) {
    FeuilleDeTest f;
    // Entry 0 carries a code of its own, which comes back in modif_km[0] below; entry 0 of the
    // travel lines does the same for modif_forfait.
    f.feuille.LigneIK1.front().Code = QStringLiteral("IKM");
    f.feuille.LigneID.front().Code = QStringLiteral("IFA");
    // The fees kept for 14/12 are 30 + 12,48 + 3,84 + 3,84 = 50,16. The 1000 of 13/12 joins the
    // sheet's total alone, giving 1050,16.
    f.acteFacture("14/12/2026", "C", "C", "30", "");
    f.acteFacture("14/12/2026", "K", "K6,5", "12,48", "D");
    f.acteFacture("14/12/2026", "FDA", "FDA", "50", ""); // a forfait adds nothing
    f.acteFacture("14/12/2026", "C", "C", "30", "G");    // free
    f.acteFacture("14/12/2026", "K", "K2", "3,84", "E");
    f.acteFacture("14/12/2026", "K", "K2", "3,84", "D");
    f.acteFacture("13/12/2026", "C", "C", "1000", "F");
    // Two journeys of the date (5 and 7 km) and one of another date.
    f.kilometres("14/12/2026", 5);
    f.kilometres("14/12/2026", 7);
    f.kilometres("13/12/2026", 10);
    f.deplacement("14/12/2026", "2,5");
    f.deplacement("13/12/2026", "2,5");
    // The date of care is in this list, hence Code_LIEU 1 below; 12/12 is not, hence 0 after the
    // second call.
    f.feuille.DatesSurPlace = {QStringLiteral("01/12/2026"), QStringLiteral("14/12/2026")};

    MiseAJourMontants(f.feuille, f.services);
    // A reference, so the checks after the second call read the new values and not a copy of the
    // first ones.
    const FeuilleSoins& s = f.feuille;
    // Acts that add no money, the forfait and the free one, still appear here, in order of entry.
    EXPECT_EQ(s.Cotation, QStringLiteral("C+ K6,5+ FDA+ C+ K2+ K2"));
    // D is borne by two acts but shown once, and E follows it although entered between them. The G
    // of the free act is left out, and F belongs to another date.
    EXPECT_EQ(s.txtDepassement, QStringLiteral("D+E"));
    EXPECT_EQ(s.Montant_reglement_Date, QStringLiteral("50,16"));
    EXPECT_EQ(s.Montant_reglement, QStringLiteral("1 050,16"));
    // Every journey of the date counts, as the kilometres shown add up.
    EXPECT_EQ(s.KM1, QStringLiteral("12"));
    EXPECT_EQ(s.TotalIK1, euros("13,42")); // 3,05 + 4,27 + 6,10
    EXPECT_EQ(s.Total_km1, QStringLiteral("13,42"));
    // Without a line of the second kind the kilometres stay blank, while their total still reads
    // 0,00.
    EXPECT_EQ(s.KM2, QString());
    EXPECT_EQ(s.Total_km2, QStringLiteral("0,00"));
    EXPECT_EQ(s.TotalID, euros("5"));
    EXPECT_EQ(s.Forfait, 1);
    EXPECT_EQ(s.TotalDuFeuille, euros("1068,58")); // 1050,16 + 13,42 + 5
    EXPECT_EQ(s.TotalDuDate, euros("59,98"));      // 50,16 + 7,32 + 2,5
    EXPECT_EQ(s.DU, QStringLiteral("1 068,58"));
    EXPECT_EQ(s.DU_Date, QStringLiteral("59,98"));
    EXPECT_EQ(s.modif_forfait, QStringLiteral("IFA"));
    EXPECT_EQ(s.modif_km[0], QStringLiteral("IKM"));
    EXPECT_EQ(s.Code_LIEU, 1);

    // Another date of care: its own acts, the sheet's totals unchanged.
    f.feuille.Date = QStringLiteral("12/12/2026");
    // Running again on the same sheet shows that the date's fields are rebuilt, not added to: no
    // act, journey or travel line falls on 12/12, so they return to blank or zero.
    MiseAJourMontants(f.feuille, f.services);
    EXPECT_EQ(s.Cotation, QString());
    EXPECT_EQ(s.txtDepassement, QString());
    EXPECT_EQ(s.Montant_reglement_Date, QStringLiteral("0,00"));
    EXPECT_EQ(s.Montant_reglement, QStringLiteral("1 050,16"));
    EXPECT_EQ(s.KM1, QString());
    EXPECT_EQ(s.Forfait, 0);
    EXPECT_EQ(s.Code_LIEU, 0);
    EXPECT_EQ(s.TotalDuDate, Montant());
}

TEST(MontantsFeuille, BoutonRMO) {
    // The button needs both an act flagged in the regulation table and a specialty the rule
    // concerns: K passes for 1 but not for 24 or 36, and XX has no flag.
    const std::tuple<std::int16_t, const char*, bool> cas[] = {
        {1, "K", true}, {1, "XX", false}, {24, "K", false}, {36, "K", false}};
    for (const auto& [specialite, lettre, rmo] : cas) {
        FeuilleDeTest f;
        ContexteTarif::executer(f.dico(),
                                QStringLiteral("UPDATE Reglementation_TABLE_1 SET \"Sujet RMO\" = -1 WHERE "
                                               "\"Code Prestation\" = 'K'"));
        f.c.ctx.requete.SpecialitePS = specialite;
        // The act is dated 01/12 while the date of care is 14/12, so the button depends on the
        // acts of the whole sheet.
        f.acteFacture("01/12/2026", lettre, lettre, "10", "");
        MiseAJourMontants(f.feuille, f.services);
        EXPECT_EQ(f.feuille.Bouton_RMO, rmo) << specialite << " " << lettre;
    }
    FeuilleDeTest f;
    ContexteTarif::executer(f.dico(), QStringLiteral("DROP TABLE Reglementation_TABLE_1"));
    // A marker text: finding it unchanged after the call proves that a failed read leaves the
    // displayed amounts alone.
    f.feuille.DU = QStringLiteral("avant");
    f.ihm().attendreMessage(dialogues::Reponse::OK, QStringLiteral("Mise à jour des montants impossible."),
                            QStringLiteral("Mise à jour des montants"));
    MiseAJourMontants(f.feuille, f.services);
    EXPECT_EQ(f.feuille.DU, QStringLiteral("avant"));
}

TEST(MontantsFeuille, TotauxEnEurosDeTarifsEnFrancs) {
    // 655,96 francs at 6,55957 to the euro make 100,00. The division takes place in one case out
    // of four: tariffs in francs, sheet in euros, partial mode off.
    const std::tuple<std::int16_t, std::int16_t, bool, const char*> cas[] = {
        {0, 1, false, "100,00"}, // francs, sheet in euros: converted
        {0, 1, true, "655,96"},  // partial mode: already converted
        {0, 0, false, "655,96"}, // francs both
        {1, 0, false, "655,96"}, // euro tariffs on a sheet in francs: as they are
    };
    for (const auto& [monnaie, monnaieFeuille, partiel, du] : cas) {
        FeuilleDeTest f;
        FixeMonnaie(f.c.ctx.requete, monnaie);
        f.feuille.MonnaieFSE = monnaieFeuille;
        f.feuille.EuroPartiel = partiel;
        // The totals are set by hand because this function formats them without summing any line.
        f.feuille.TotalDuFeuille = f.feuille.TotalDuDate = euros("655,96");
        AfficherMontantsTotaux(f.feuille, f.c.ctx.requete);
        EXPECT_EQ(f.feuille.DU, QString::fromLatin1(du)) << monnaie << monnaieFeuille << partiel;
        EXPECT_EQ(f.feuille.DU_Date, QString::fromLatin1(du));
    }
}

TEST(MontantsFeuille, PartDuPatient) {
    // With 100 in all, 70 AMO and 20 AMC, mode 1 leaves 100, mode 2 takes off AMO (30), mode 3
    // takes off both (10) and mode 4 takes off AMC (80). In the second mode 4 case 30 - 40 would
    // be negative and is brought to 0. Mode 9 leaves nothing to pay.
    const std::tuple<std::int16_t, const char*, const char*, const char*, const char*> cas[] = {
        {1, "100", "70", "20", "100"}, {2, "100", "70", "20", "30"}, {3, "100", "70", "20", "10"},
        {4, "100", "70", "20", "80"},  {4, "30", "0", "40", "0"},    {9, "100", "70", "20", "0"},
    };
    for (const auto& [mode, total, amo, amc, part] : cas) {
        FeuilleSoins f;
        f.ModeTiersPayant = mode;
        f.TotalFSE = euros(total);
        f.TotalAMO = euros(amo);
        f.TotalAMC = euros(amc);
        EXPECT_EQ(GetPartPatient(f), euros(part)) << mode << " " << total;
    }
}
