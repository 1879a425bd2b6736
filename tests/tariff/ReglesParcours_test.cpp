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
        const QString a = QString::fromLatin1(acte);
        LigneActe& l = t.ligne(QString::fromLatin1(date), a.section(u':', 0, 0));
        if (a.contains(u':')) l.Coefficient = *Taux::lire(a.section(u':', 1));
    }
}

// A kilometric allowance appended after the acts, as the validation does.
void IK(ContexteTarif& t, const char* date) {
    ++t.feuille.NbLignesIK1;
    const auto n = static_cast<std::int16_t>(t.feuille.LigneActe.size());
    DimensionneActes(t.feuille, n, true, true);
    t.feuille.LigneActe.back().DateActe = QString::fromLatin1(date);
    t.feuille.LigneActe.back().CodeActe = QStringLiteral("IK");
    t.feuille.NbLignesActes = n;
}

} // namespace

TEST(ReglesParcours, UnSeulIndicateurParcoursParDate) {
    struct Cas {
        const char* nom;
        std::initializer_list<std::pair<const char*, const char*>> actes;
        bool attendu;
    };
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
    Actes(t, {{"01/12/2026", "MCS"}, {"02/12/2026", "MTU"}, {"03/12/2026", "MTR"}, {"03/12/2026", "MCG"}});
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Les actes MCG et MTR ne sont pas cumulables ! "),
                            QStringLiteral("Attention"));
    EXPECT_FALSE(Verification_AssociationNGAP(t.feuille, t.ihm()));

    ContexteTarif u;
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
        t.feuille.NbLignesActes = t.feuille.NbActes;
        for (const char* d : c.ik)
            IK(t, d);
        if (c.surPlace) t.feuille.DatesSurPlace << QStringLiteral("01/12/2026");
        EXPECT_EQ(Verification_C_Plus_IK(t.feuille), c.attendu) << c.nom;
    }
}
