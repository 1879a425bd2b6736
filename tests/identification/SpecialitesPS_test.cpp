// Discipline gate, the families and the tariff-zone labels against the
// dictionary delivered with the program.
#include "common/ContexteExecution.h"
#include "common/Specialite.h"
#include "common/ZonesTarifaires.h"
#include "identification/SpecialitesPS.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

// These tests cover what the program derives from a speciality code (managed or not, family,
// tariff zones, convention codes), the lists it loads from the dictionary, and the checks on
// identification numbers and organism codes. Most are tables of cases run in a loop, with the
// input streamed into the failure text. Tests that touch a database or a dialog build their own
// ContexteCartes; the first and the last need none. Where a message is due, it is announced before
// the call and verified straight after.
TEST(SpecialitesPS, GereesEtFamilles) {
    struct Cas {
        int specialite;
        bool geree;
        const char* famille;
    };
    // Gate and family are separate answers: 37 belongs to PR1 yet is not managed, while 99 and 0
    // are managed and fall into PR1. Neighbouring codes may differ too, as 38 is LA2 between 37
    // (PR1) and 39 (LA1). Speciality 50 has no family, which the zone tests below rely on.
    const std::vector<Cas> cas = {
        {1, true, "PR1"},   {19, true, "PR2"},  {21, true, "PR3"},  {24, true, "AM1"},  {26, true, "AM2"},
        {29, true, "AM2"},  {30, false, "LA1"}, {39, false, "LA1"}, {40, false, "LA1"}, {38, false, "LA2"},
        {37, false, "PR1"}, {50, false, ""},    {99, true, "PR1"},  {0, true, "PR1"},
    };
    for (const Cas& k : cas) {
        EXPECT_EQ(SpecialiteGeree(static_cast<std::int16_t>(k.specialite)), k.geree) << k.specialite;
        EXPECT_EQ(FamillePS(k.specialite), QString::fromLatin1(k.famille)) << k.specialite;
    }
}

TEST(SpecialitesPS, LibellesDesZonesTarifaires) {
    ContexteCartes c;
    struct Cas {
        int specialite;
        const char* zone;
        const char* conv;
        bool zoneSeule;
        const char* attendu;
    };
    // A label depends on zone, convention code and the family of the speciality: zone 30 exists
    // for 1 and 24 but not for 19, and convention 9 finds nothing for zone 10. Zone 99 has its
    // label even for speciality 50, which has no family. With zoneSeule the answer shrinks to the
    // letter, "B" for zone 20. A code that is not found gives an empty text.
    const std::vector<Cas> cas = {
        {1, "10", "1", false, "Zone A: France métropolitaine"},
        {1, "30", "1", false, "Zone C: La Réunion"},
        {1, "20", "1", true, "B"},
        {24, "30", "1", false, "Zone C: La Réunion"},
        {19, "30", "1", false, ""}, // no such zone for the family
        {1, "10", "9", false, ""},
        {1, "99", "1", false, "Valeur non significative"},
        {50, "99", "1", false, "Valeur non significative"},
        {50, "10", "1", false, ""},
        {1, "10' OR '1'='1", "1", false, ""}, // a code is a value, never SQL
    };
    for (const Cas& k : cas) {
        // The speciality travels in the request, not as an argument, so it must be set before each
        // call.
        c.ctx.requete.SpecialitePS = static_cast<std::int16_t>(k.specialite);
        EXPECT_EQ(LibelleZoneTarifaire(c.ctx.requete, c.ctx.bases, c.ctx.ihm(), QString::fromUtf8(k.zone),
                                       QString::fromLatin1(k.conv), k.zoneSeule),
                  QString::fromUtf8(k.attendu))
            << k.specialite << " " << k.zone;
    }
}

TEST(SpecialitesPS, ListesDesZonesEtDesCodesConventionnels) {
    ContexteCartes c;
    QStringList zones;
    // Each line is the zone code, a tab and the full label, in code order.
    EXPECT_TRUE(ChargeListeZonesTarifaires(c.ctx.bases, c.ctx.ihm(), zones, QStringLiteral("1"), 24));
    EXPECT_EQ(zones, (QStringList{QStringLiteral("10\tZone A: France métropolitaine"),
                                  QStringLiteral("20\tZone B: Antilles - Guyane"),
                                  QStringLiteral("30\tZone C: La Réunion")}));
    // One list serves both failures, a speciality without a family and a convention code without
    // zones; it must still be empty after the two calls.
    QStringList aucune;
    EXPECT_FALSE(ChargeListeZonesTarifaires(c.ctx.bases, c.ctx.ihm(), aucune, QStringLiteral("1"), 50));
    EXPECT_FALSE(ChargeListeZonesTarifaires(c.ctx.bases, c.ctx.ihm(), aucune, QStringLiteral("7"), 1));
    EXPECT_TRUE(aucune.isEmpty());

    // The flag takes one code off the list for speciality 1, from five to four.
    EXPECT_EQ(ChargeListeCodesConventionnels(1, false).size(), 5);
    EXPECT_EQ(ChargeListeCodesConventionnels(1, true).size(), 4);
    EXPECT_EQ(ChargeListeCodesConventionnels(19, false).last(),
              QStringLiteral("9\tPS salarié d'un centre de santé"));
    EXPECT_EQ(ChargeListeCodesConventionnels(38, false).size(), 4);
    // The order is part of the contract here: 1 comes before 0. Speciality 38 has four codes where
    // 30 has two, so LA1 and LA2 do not share a list.
    EXPECT_EQ(ChargeListeCodesConventionnels(30, false),
              (QStringList{QStringLiteral("1\tConventionné"), QStringLiteral("0\tNon conventionné")}));
    // Without a family there is nothing to offer, and the list is empty.
    EXPECT_TRUE(ChargeListeCodesConventionnels(50, false).isEmpty());
}

TEST(SpecialitesPS, ListesDesTablesDeCodes) {
    ContexteCartes c;
    QStringList specialites;
    EXPECT_TRUE(ChargeListeSpecialites(c.ctx, specialites));
    EXPECT_EQ(specialites.size(), 78); // every delivered discipline but the pharmacist (50)
    EXPECT_EQ(specialites.first(), QStringLiteral("01\tMédecine générale"));
    EXPECT_FALSE(specialites.contains(QStringLiteral("50\tPharmacien")));
    // Codes are padded to two digits, so sorting the lines as text also sorts them by number; a
    // sorted copy must equal the list as loaded.
    QStringList tries = specialites;
    tries.sort();
    EXPECT_EQ(specialites, tries);

    // The list is appended to, never emptied.
    QStringList zonesIK{QStringLiteral("déjà là")};
    EXPECT_TRUE(ChargeListeTable(c.ctx, zonesIK, QStringLiteral("Code Zone IK"), QStringLiteral("Zones IK")));
    EXPECT_EQ(zonesIK,
              (QStringList{QStringLiteral("déjà là"), QStringLiteral("00\tPas d'indemnité kilométrique"),
                           QStringLiteral("01\tPlaine"), QStringLiteral("02\tMontagne"),
                           QStringLiteral("03\tÀ pied ou à ski")}));

    QList<ElementListe> civilites;
    EXPECT_TRUE(ChargeListeCivilites(c.ctx, civilites));
    // The size is asserted, not just expected, because the lines below index up to 7.
    ASSERT_EQ(civilites.size(), 8);
    EXPECT_EQ(civilites[1].texte, QStringLiteral("Madame"));
    EXPECT_EQ(civilites[1].donnee, 2);
    EXPECT_EQ(civilites[4].donnee, 5);
    // donnee is the code from the table, not the position: the eighth entry holds 32, although the
    // second and fifth happen to hold 2 and 5.
    EXPECT_EQ(civilites[7].donnee, 32);
}

TEST(SpecialitesPS, TableIllisible) {
    ContexteCartes c;
    // A table name is only ever a name: one that holds SQL opens nothing.
    for (const QString& nom :
         {QStringLiteral("Code Inconnu"), QStringLiteral("Code Zone IK\"; DROP TABLE \"Code Zone IK")}) {
        // The message must quote the name exactly as given, quotes and semicolon included, under
        // the title passed by the caller.
        c.ihm->attendreMessage(dialogues::Reponse::OK,
                               QStringLiteral(" lors de l'accès à la table '") + nom +
                                   QStringLiteral("'.\r\n"),
                               QStringLiteral("Titre de l'appelant"));
        QStringList l;
        EXPECT_FALSE(ChargeListeTable(c.ctx, l, nom, QStringLiteral("Titre de l'appelant")));
        EXPECT_TRUE(l.isEmpty());
        c.ihm->verifier();
    }
    QStringList l;
    // The second name above contained a DROP of this very table. Reading its four rows here proves
    // that the statement was not run. An empty title is accepted as well.
    EXPECT_TRUE(ChargeListeTable(c.ctx, l, QStringLiteral("Code Zone IK"), {}));
    EXPECT_EQ(l.size(), 4);

    // Removing the table is the way to force the read error; the title now belongs to the
    // function, since the caller passes none.
    c.ctx.bases.BaseDico.executer(QStringLiteral("DROP TABLE \"Code Civilité\""));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("la table 'Code Civilité'."),
                           QStringLiteral("Lecture des civilités"));
    QList<ElementListe> civilites;
    EXPECT_FALSE(ChargeListeCivilites(c.ctx, civilites));
    c.ihm->verifier();
}

TEST(SpecialitesPS, NumeroIdentificationEtDroitDePrescription) {
    ContexteCartes c;
    struct Cas {
        const char* numero;
        int attendu;
    };
    // 0 is valid, 2 a wrong key and 1 a wrong format. The first two numbers differ in the last
    // digit alone, which makes that digit the key. Empty, eight or ten digits, or a letter inside,
    // all answer 1 before any question of the key.
    for (const Cas& k : {Cas{"123456782", 0}, Cas{"123456783", 2}, Cas{"", 1}, Cas{"12345678", 1},
                         Cas{"1234567890", 1}, Cas{"12345678A", 1}}) {
        const QString numero = QString::fromLatin1(k.numero);
        if (k.attendu == 1)
            c.ihm->attendreMessage(dialogues::Reponse::OK,
                                   QStringLiteral("Le numéro national d'identification n'est pas valide."),
                                   QStringLiteral("Problème de saisie"));
        if (k.attendu == 2)
            c.ihm->attendreMessage(
                dialogues::Reponse::OK,
                QStringLiteral("La clef du numéro national d'identification n'est pas Valide."),
                QStringLiteral("Vérification de la clef"));
        EXPECT_EQ(VerifNumeroIdentificationPS(c.ctx, numero), k.attendu) << k.numero;
        // Verified inside the loop so that a wrong or missing message is tied to one number.
        c.ihm->verifier();
    }

    // The third character decides: "120000000" keeps the right while "122" below loses it. Texts
    // shorter than three characters, the empty one included, are not refused, nor is a letter in
    // second place.
    for (const char* avecDroit : {"", "12", "120000000", "111", "144", "15", "1A5", "10"})
        EXPECT_TRUE(DroitPrescription(c.ctx, QString::fromLatin1(avecDroit))) << avecDroit;
    // The third characters refused here are 2, 3, 7, 8 and 9; what follows them does not matter,
    // as "1771" and "1990" show. Each refusal shows a message quoting the number.
    for (const char* sansDroit : {"122", "133", "169", "1771", "188", "1990"}) {
        const QString numero = QString::fromLatin1(sansDroit);
        c.ihm->attendreMessage(dialogues::Reponse::OK,
                               QStringLiteral("Le numéro d'identification '") + numero +
                                   QStringLiteral("' n'indique aucun droit à prescription."),
                               QStringLiteral("PS non autorisé à prescrire"));
        EXPECT_FALSE(DroitPrescription(c.ctx, numero)) << sansDroit;
        c.ihm->verifier();
    }
}

TEST(SpecialitesPS, CodeOrganisme) {
    struct Cas {
        const char* code;
        int regime;
        const char* attendu;
    };
    // Regime 3 pads on the left to three digits, adds a zero on the right and keeps the first
    // four: "7" gives "007", then "0070", and "12345" gives "1234". Regime 1 pads on the left to
    // four and keeps the last four: "12" gives "0012" and "12345" gives "2345". A four-digit code
    // passes unchanged in both, and an empty one gives "0000".
    for (const Cas& k : {Cas{"12", 3, "0120"}, Cas{"123", 3, "1230"}, Cas{"12345", 3, "1234"},
                         Cas{"1234", 3, "1234"}, Cas{"12", 1, "0012"}, Cas{"12345", 1, "2345"},
                         Cas{"1234", 1, "1234"}, Cas{"", 1, "0000"}, Cas{"", 3, "0000"}, Cas{"7", 3, "0070"}})
        EXPECT_EQ(FormatCodeOrganisme(QString::fromLatin1(k.code), k.regime), QString::fromLatin1(k.attendu))
            << k.code << " " << k.regime;
}

} // namespace
