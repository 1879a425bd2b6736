// The AMC rule lists of the rule editors and the insurer's identifier.
#include "ContexteTarif.h"
#include "tariff/ReglesAMC.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Exercises the listing and deletion of AMC rules, which live in two databases: the dictionary's
// shared ones and the professional's own in the group base. The constructor replaces the
// dictionary's rules with three known ones and adds two own rules, so the expected lists can be
// written out in full. Deletion also touches the rows of the rule's formula and the insurers
// linked to it, and asks the user first when links exist. The remaining tests need no database:
// they convert code lists between their typed and stored forms and format the insurer's
// identifier.
struct BancRegles : ContexteTarif {
    BancRegles() {
        // The dictionary's own rules replaced by a known set.
        executer(dico(), QStringLiteral("DELETE FROM AMC_Liste_REGLES"));
        // Rules go in out of numeric order, in both bases, so the sorted lists expected later
        // prove that the listing orders them by code.
        regle(dico(), 3, "Dico pour tous", "");
        regle(dico(), 1, "Dico 01 et 04", "@01@04@");
        // The leading "-" reverses the list: every regime but 01 and 04. An empty list, as for
        // rule 3, admits all of them.
        regle(dico(), 2, "Dico sauf 01 et 04", "-@01@04@");
        regle(groupe(), 10002, "Propre 04", "@04@");
        regle(groupe(), 10001, "Propre 10", "@10@");
    }
    void regle(const db::Base& base, int code, const char* libelle, const char* regimes) {
        executer(base,
                 QStringLiteral("INSERT INTO AMC_Liste_REGLES (\"Code Regle\", \"Libelle Regle\", Regimes) "
                                "VALUES (?, ?, ?)"),
                 {code, libelle, regimes});
    }
    // Flattens each entry to "code=label" so that a whole list compares in one expectation; ok may
    // be left out when the return value doesn't matter.
    QStringList liste(std::int16_t regime, std::int16_t sources, bool marquer, bool* ok = nullptr) {
        QList<LigneRegleAMC> l;
        // The sources value 1 reads the dictionary, 2 the own rules and 3 both. With marquer, own
        // rules get "(*) " before their label.
        const bool r = ChargeListeReglesAMC(c.ctx.bases, ihm(), l, regime, sources, marquer);
        if (ok) *ok = r;
        QStringList lignes;
        for (const LigneRegleAMC& e : l)
            lignes << QStringLiteral("%1=%2").arg(e.code).arg(e.libelle);
        return lignes;
    }
    // For queries with a single placeholder. The count of links has two and goes through lire
    // directly.
    int compte(const QString& sql, int code) { return lire(groupe(), sql, {code}).toInt(); }
};

} // namespace

TEST(ReglesAMC, ListeDesReglesDUnRegime) {
    BancRegles t;
    bool ok = false;
    // Regime 4 is looked up as "04": rule 1 lists it, rule 2 excludes it, rule 3 is open to all
    // and 10002 lists it, while 10001 is for regime 10.
    EXPECT_EQ(t.liste(4, 3, true, &ok),
              (QStringList{"1=Dico 01 et 04", "3=Dico pour tous", "10002=(*) Propre 04"}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(t.liste(2, 3, true), (QStringList{"2=Dico sauf 01 et 04", "3=Dico pour tous"}));
    // The editor of the professional's rules: every own rule, unmarked.
    EXPECT_EQ(t.liste(-1, 2, false), (QStringList{"10001=Propre 10", "10002=Propre 04"}));
    // Regime -1 switches the filter off. Marking is requested but changes nothing, as no own rule
    // is read.
    EXPECT_EQ(t.liste(-1, 1, true),
              (QStringList{"1=Dico 01 et 04", "2=Dico sauf 01 et 04", "3=Dico pour tous"}));
}

TEST(ReglesAMC, ListeSansReglesOuIllisible) {
    BancRegles t;
    ContexteTarif::executer(t.groupe(), QStringLiteral("DELETE FROM AMC_Liste_REGLES"));
    // Starts at true so that the false found afterwards must have been written by the call.
    bool ok = true;
    // A false result doesn't mean an empty list: the dictionary's three rules are still delivered
    // when the group has none.
    EXPECT_EQ(t.liste(-1, 3, true, &ok).size(), 3);
    EXPECT_FALSE(ok); // the empty group table
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE AMC_Liste_REGLES"));
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Erreur 3011"),
                            QStringLiteral("Lecture des règles de calcul AMC du dictionnaire"));
    // When the dictionary can't be read, the list comes back empty.
    EXPECT_TRUE(t.liste(-1, 3, true, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(ReglesAMC, SuppressionDUneReglePropre) {
    const QString elements = QStringLiteral("SELECT COUNT(*) FROM AMC_REGLES WHERE \"Code Regle\" = ?");
    const QString regles = QStringLiteral("SELECT COUNT(*) FROM AMC_Liste_REGLES WHERE \"Code Regle\" = ?");
    // An insurer can name the rule in either of its two slots, so both columns are searched.
    const QString liens =
        QStringLiteral("SELECT COUNT(*) FROM AMC_Organismes WHERE \"Code Regle\" = ? OR \"Code Regle2\" = ?");
    struct Cas {
        const char* nom;
        std::optional<Reponse> reponse; // nullopt: no question
        bool supprimee;
        int liensRestants;
    };
    // Yes removes the rule and its links, No removes the rule but leaves both links in place, and
    // Cancel leaves everything as it was.
    const Cas cas[] = {
        {"liens supprimés aussi", Reponse::Oui, true, 0},
        {"liens gardés", Reponse::Non, true, 2},
        {"annulé", Reponse::Annuler, false, 2},
    };
    for (const Cas& c : cas) {
        BancRegles t;
        ContexteTarif::executer(t.groupe(),
                                QStringLiteral("INSERT INTO AMC_REGLES (\"Code Regle\", \"No Ordre\", "
                                               "Multiplicateur) VALUES (10002, 1, 10000), (10002, 2, 0)"));
        // Three links: the first uses rule 10002 in slot one, the second in slot two, and the
        // third doesn't use it at all.
        ContexteTarif::executer(
            t.groupe(),
            QStringLiteral("INSERT INTO AMC_Organismes (\"No Mutuelle\", \"No Ordre\", \"Code Regle\", "
                           "\"Code Regle2\") VALUES ('0000000123', 1, 10002, 0), "
                           "('0000000456', 1, 3, 10002), ('0000000789', 1, 3, 4)"));
        t.ihm().attendreMessage(*c.reponse,
                                QStringLiteral("La règle est reliée à certains N° d'organismes.\r\n"
                                               "Supprimer également les liaisons ?"),
                                QStringLiteral("Suppression de la règle N° 10002"));
        EXPECT_EQ(SupprimeRegleAMC(t.c.ctx.bases, t.ihm(), 10002), c.supprimee) << c.nom;
        const QString liensRestants = ContexteTarif::lire(t.groupe(), liens, {10002, 10002});
        EXPECT_EQ(liensRestants.toInt(), c.liensRestants) << c.nom;
        EXPECT_EQ(t.compte(elements, 10002), c.supprimee ? 0 : 2) << c.nom;
        EXPECT_EQ(t.compte(regles, 10002), c.supprimee ? 0 : 1) << c.nom;
        // The unrelated insurer must survive whatever the answer; it is found by its second rule,
        // 4.
        EXPECT_EQ(
            t.compte(QStringLiteral("SELECT COUNT(*) FROM AMC_Organismes WHERE \"Code Regle2\" = ?"), 4), 1);
    }

    // A new bench without insurers, so no link refers to rule 10001.
    BancRegles t;
    // Without links: no question. A dictionary rule is never deleted.
    EXPECT_TRUE(SupprimeRegleAMC(t.c.ctx.bases, t.ihm(), 10001));
    EXPECT_EQ(t.compte(regles, 10001), 0);
    EXPECT_FALSE(SupprimeRegleAMC(t.c.ctx.bases, t.ihm(), 9999));
}

TEST(ReglesAMC, ListesDeCodes) {
    struct Cas {
        const char* liste;
        const char* valeur;
        const char* attendu;
    };
    // Blanks and empty entries vanish even when nothing is added, and a value already present
    // isn't repeated: " ,1,18, ," plus "18" gives "1,18".
    const Cas ajouts[] = {
        {" ,1,18, ,", "18", "1,18"},
        {"1,18", "1", "1,18"},
        {"1,18", "19", "1,18,19"},
        {"", " 7 ", "7"},
    };
    for (const Cas& c : ajouts)
        EXPECT_EQ(AjouteElementListe(QString::fromLatin1(c.liste), QString::fromLatin1(c.valeur)),
                  QString::fromLatin1(c.attendu))
            << c.liste << " + " << c.valeur;

    // As numbers, codes are padded to two digits and unreadable text becomes 00: "x,7a" gives
    // "@00@07@". A list with no real entry gives an empty string, not a lone "@".
    const std::tuple<const char*, bool, const char*> versArobase[] = {
        {"1, 18 ,19", true, "@01@18@19@"},
        {"C,CS", false, "@C@CS@"},
        {" , ,", true, ""},
        {"x,7a", true, "@00@07@"},
    };
    for (const auto& [liste, nombres, attendu] : versArobase)
        EXPECT_EQ(ListeVirgulesVersArobase(QString::fromLatin1(liste), nombres), QString::fromLatin1(attendu))
            << liste;

    // The way back drops the padding, so "@01@18@" shows as "1,18"; letter codes are just trimmed.
    const std::tuple<const char*, bool, const char*> versVirgules[] = {
        {"@01@18@", true, "1,18"},
        {"@C@ CS @", false, "C,CS"},
        {"", true, ""},
        {"@AB@", true, "0"},
    };
    for (const auto& [liste, nombres, attendu] : versVirgules)
        EXPECT_EQ(ListeArobaseVersVirgules(QString::fromLatin1(liste), nombres), QString::fromLatin1(attendu))
            << liste;
}

// A code of a list is read as the old Val reads a whole number: where a
// reading of the leading digits alone would give something else, the number
// the user typed is kept and shown back as typed.
TEST(ReglesAMC, CodesLusCommeValLesLit) {
    // Blanks inside a number are skipped, so "1 8" is 18 and "- 12" is -12. The sign stays in
    // front of the padding ("@-05@"), and a number too long to hold is limited to a run of nines
    // instead of overflowing.
    const std::tuple<const char*, const char*, const char*> cas[] = {
        // comma list typed, stored list, comma list shown back
        {"+5", "@05@", "5"},
        {"-5", "@-05@", "-5"},
        {"- 12", "@-12@", "-12"},
        {"1 8", "@18@", "18"},
        {"1.5", "@01@", "1"}, // a code is whole: the decimals are cut, as before
        {"007", "@07@", "7"},
        {"123", "@123@", "123"},
        {"99999999999999999999", "@999999999999999999@", "999999999999999999"},
    };
    // The stored text expected from the first conversion is the input of the second, so each case
    // covers the round trip.
    for (const auto& [tape, stocke, affiche] : cas) {
        EXPECT_EQ(ListeVirgulesVersArobase(QString::fromLatin1(tape), true), QString::fromLatin1(stocke))
            << tape;
        EXPECT_EQ(ListeArobaseVersVirgules(QString::fromLatin1(stocke), true), QString::fromLatin1(affiche))
            << stocke;
    }
}

TEST(ReglesAMC, IdentifiantDeLaMutuelle) {
    // The result is ten characters wide for numbers: short ones get zeros on the left, and
    // 12345678901 loses its first digit. A dash becomes a blank that still counts in the width. A
    // lone letter is trimmed and put in capitals, then padded with blanks if the flag asks for it.
    const std::tuple<const char*, bool, const char*> cas[] = {
        {"1234", false, "0000001234"},
        {"m", false, "M"},
        {"m", true, "         M"},
        {" r ", true, "         R"},
        {"12345678901", false, "2345678901"},
        {"12-34", false, "0000012 34"},
    };
    for (const auto& [identifiant, blancs, attendu] : cas)
        EXPECT_EQ(FormatIdentificationMutuelle(QString::fromLatin1(identifiant), blancs),
                  QString::fromLatin1(attendu))
            << identifiant;
}
