// Care-pathway indicators, NGAP pairs and consultations with kilometric
// allowances, date by date.
#include "ContexteTarif.h"
#include "tariff/ReglesParcours.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Acts "date lettre[:coefficient]".
void Actes(ContexteTarif& t, std::initializer_list<std::pair<const char*, const char*>> actes) {
    for (const auto& [date, acte] : actes) {
        // "C:2" splits into letter C and coefficient 2.
        const QString a = QString::fromLatin1(acte);
        LigneActe& l = t.ligne(QString::fromLatin1(date), a.section(u':', 0, 0));
        // The text after the colon must be a readable number, since the result is dereferenced at
        // once. Without a colon the line keeps the coefficient that ligne() gave it.
        if (a.contains(u':')) l.Coefficient = *Taux::lire(a.section(u':', 1));
    }
}

// A kilometric allowance appended after the acts, as the validation does.
void IK(ContexteTarif& t, const char* date) {
    ++t.feuille.NbLignesIK1;
    const auto n = static_cast<std::int16_t>(t.feuille.LigneActe.size());
    // The array must grow before back() is used, or the date and code below would overwrite the
    // last act.
    DimensionneActes(t.feuille, n, true, true);
    t.feuille.LigneActe.back().DateActe = QString::fromLatin1(date);
    t.feuille.LigneActe.back().CodeActe = QStringLiteral("IK");
    // NbLignesActes now includes the allowance. NbActes is left alone here, so the two counts
    // differ by the number of allowances added.
    t.feuille.NbLignesActes = n;
}

} // namespace

TEST(ReglesParcours, UnSeulIndicateurParcoursParDate) {
    struct Cas {
        const char* nom;
        std::initializer_list<std::pair<const char*, const char*>> actes;
        bool attendu;
    };
    // What is refused is a second indicator on one date, whether it differs from the first or
    // repeats it. An act such as C between the two changes nothing, and a sheet without acts
    // passes.
    const Cas cas[] = {
        {"MTD et MTU le même jour",
         {{"01/12/2026", "MTD"}, {"01/12/2026", "C"}, {"01/12/2026", "MTU"}},
         false},
        {"MTD et MTU à deux dates", {{"01/12/2026", "MTD"}, {"02/12/2026", "MTU"}}, true},
        {"deux MTD le même jour", {{"01/12/2026", "MTD"}, {"01/12/2026", "MTD"}}, false},
        {"aucun acte", {}, true},
    };
    for (const Cas& c : cas) {
        ContexteTarif t;
        Actes(t, c.actes);
        EXPECT_EQ(Verification_IndicateurParcoursSoins(t.feuille), c.attendu) << c.nom;
    }
}

TEST(ReglesParcours, PairesNGAPNonCumulables) {
    ContexteTarif t;
    // MTR and MCG are the one pair sharing a date. They are entered in that order, yet the message
    // names MCG first, so its wording follows the pair and not the entry.
    Actes(t, {{"01/12/2026", "MCS"}, {"02/12/2026", "MTU"}, {"03/12/2026", "MTR"}, {"03/12/2026", "MCG"}});
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Les actes MCG et MTR ne sont pas cumulables ! "),
                            QStringLiteral("Attention"));
    EXPECT_FALSE(Verification_AssociationNGAP(t.feuille, t.ihm()));

    ContexteTarif u;
    // MTU and MPC share 02/12 but are no forbidden pair, and MCS is on another day. No message is
    // announced, as none is due.
    Actes(u, {{"01/12/2026", "MCS"}, {"02/12/2026", "MTU"}, {"02/12/2026", "MPC"}});
    EXPECT_TRUE(Verification_AssociationNGAP(u.feuille, u.ihm()));
}

TEST(ReglesParcours, ConsultationEtIKAuDomicile) {
    struct Cas {
        const char* nom;
        std::initializer_list<std::pair<const char*, const char*>> actes;
        std::initializer_list<const char*> ik;
        bool surPlace;
        bool attendu;
    };
    // A refusal takes a consultation and an allowance on the same date. A coefficient of 2, or an
    // act done on the spot that day, lifts it. The fifth case shows that a visit with its own
    // allowance on the first date doesn't hide the conflict on the second, and that CNP counts as
    // a consultation.
    const Cas cas[] = {
        {"CS et IK le même jour", {{"01/12/2026", "CS"}}, {"01/12/2026"}, false, false},
        {"CS et IK, acte sur place", {{"01/12/2026", "CS"}}, {"01/12/2026"}, true, true},
        {"C de coefficient 2", {{"01/12/2026", "C:2"}}, {"01/12/2026"}, false, true},
        {"C à une date, IK à une autre",
         {{"01/12/2026", "C"}, {"02/12/2026", "V"}},
         {"02/12/2026"},
         false,
         true},
        {"visite puis C, IK aux deux dates",
         {{"01/12/2026", "V"}, {"02/12/2026", "CNP"}},
         {"01/12/2026", "02/12/2026"},
         false,
         false},
        {"sans IK", {{"01/12/2026", "C"}}, {}, false, true},
    };
    for (const Cas& c : cas) {
        ContexteTarif t;
        Actes(t, c.actes);
        // Must come before the allowances: it sets the line count to the acts alone, and IK() then
        // moves it on. For the case without allowances this value stands.
        t.feuille.NbLignesActes = t.feuille.NbActes;
        for (const char* d : c.ik)
            IK(t, d);
        // Fixed to 01/12 because the one case that sets surPlace has its act and allowance on that
        // date.
        if (c.surPlace) t.feuille.DatesSurPlace << QStringLiteral("01/12/2026");
        EXPECT_EQ(Verification_C_Plus_IK(t.feuille), c.attendu) << c.nom;
    }
}

TEST(ReglesParcours, ActesAvecLeForfaitDeDeplacementEtZoneIK) {
    struct Cas {
        const char* nom;
        const char* categorie;
        std::int16_t specialite;
        std::int16_t forfait;
        const char* acte;
        const char* coefficient;
        const char* refus; // nullptr: accepted
    };
    // The text names the act, C, so it fits just the cases where C is the act refused.
    const char* r12 = "Cette prestation (C) n'est pas sujet aux indemnités de déplacement.";
    // R12 refuses an act marked 'N' when the category is PR and a travel forfait is present.
    // Specialty 21 escapes it with coefficient 2 but not with 1, and an act that the table doesn't
    // know is accepted.
    const Cas cas[] = {
        {"praticien, C refusé", "PR", 1, 1, "C", "1", r12},
        {"auxiliaire", "AM", 24, 1, "C", "1", nullptr},
        {"sans forfait", "PR", 1, 0, "C", "1", nullptr},
        {"sage-femme, C 2", "PR", 21, 1, "C", "2", nullptr},
        {"sage-femme, C 1", "PR", 21, 1, "C", "1", r12},
        {"acte admis", "PR", 1, 1, "V", "1", nullptr},
        {"acte absent de la table", "PR", 1, 1, "QQ", "1", nullptr},
    };
    for (const Cas& c : cas) {
        ContexteTarif t;
        ContexteTarif::executer(t.dico(),
                                QStringLiteral("UPDATE Reglementation_TABLE_4 SET Compatible_ID = 'N' "
                                               "WHERE \"Code Prestation\" = 'C'"));
        t.feuille.Forfait = c.forfait;
        // Announced for refusals alone; an accepted act must not bring up a message.
        if (c.refus)
            t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(c.refus),
                                    QStringLiteral("Règle Tarification R12"));
        EXPECT_EQ(REGLES_IK_ID({t.dico(), t.ihm(), QString::fromLatin1(c.categorie), c.specialite}, t.feuille,
                               QString::fromLatin1(c.acte), coef(c.coefficient)),
                  c.refus == nullptr)
            << c.nom;
    }

    // Without an act: only the acts of the date of care shown.
    ContexteTarif t;
    ContexteTarif::executer(t.dico(), QStringLiteral("UPDATE Reglementation_TABLE_4 SET Compatible_ID = 'N' "
                                                     "WHERE \"Code Prestation\" = 'C'"));
    t.feuille.Forfait = 1;
    // C is the incompatible act and V the accepted one, on separate dates, so moving the date of
    // care is enough to turn the answer round.
    Actes(t, {{"01/12/2026", "C"}, {"02/12/2026", "V"}});
    t.feuille.Date = QStringLiteral("02/12/2026");
    const ServicesReglesIK s{t.dico(), t.ihm(), QStringLiteral("PR"), 1};
    // An empty act code asks for a check of the acts already on the sheet: on 02/12 that is V, and
    // the C of the day before isn't looked at.
    EXPECT_TRUE(REGLES_IK_ID(s, t.feuille, QString(), coef("1")));
    t.feuille.Date = QStringLiteral("01/12/2026");
    t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(r12), QStringLiteral("Règle Tarification R12"));
    EXPECT_FALSE(REGLES_IK_ID(s, t.feuille, QString(), coef("1")));

    // Kilometres typed while the IK zone allows none, for every professional.
    t.feuille.Forfait = 0;
    t.feuille.KM2 = QStringLiteral("12");
    // Category AM escaped the R12 check above, so the refusal that follows can come only from the
    // zone check.
    const ServicesReglesIK aux{t.dico(), t.ihm(), QStringLiteral("AM"), 24};
    t.ihm().attendreMessage(Reponse::OK,
                            QStringLiteral("Le Code Zone IK ne vous permet pas de coter des Indemnités "
                                           "Horokilométriques "),
                            QStringLiteral("Tarification IK"));
    EXPECT_FALSE(REGLES_IK_ID(aux, t.feuille, QStringLiteral("AMI"), coef("1")));
    // The same 12 km pass once the zone allows them.
    t.feuille.ZoneIK = 1;
    EXPECT_TRUE(REGLES_IK_ID(aux, t.feuille, QStringLiteral("AMI"), coef("1")));
    t.feuille.ZoneIK = 0;
    // Text that isn't a number counts as no kilometres, so it is accepted even though the zone is
    // back to 0.
    t.feuille.KM2 = QStringLiteral("abc");
    EXPECT_TRUE(REGLES_IK_ID(aux, t.feuille, QStringLiteral("AMI"), coef("1")));
}
