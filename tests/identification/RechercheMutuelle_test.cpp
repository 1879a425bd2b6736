// Links from a complementary insurer's number to its contract and rule:
// the professional's own before the delivered ones, exact numbers before
// masks, the discipline lists and the second rule's date.
#include "common/ContexteExecution.h"
#include "identification/RechercheMutuelle.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

// Tests put links in the group base or the dictionary with lien(), adjust critere, then search.
// The criterion is read at each search, so one test can repeat the same number under another
// speciality without building anything again.
class Mutuelles : public ::testing::Test {
protected:
    Mutuelles() {
        // A group base of its own, so that the two halves are told apart.
        c.ctx.bases.BaseGroupe = c.ctx.bases.BaseLocale;
        // The starting criterion: speciality 1, a fixed date so that the second rule does not
        // depend on the day of the run, and messages shown.
        critere.specialite = 1;
        critere.dateReference = QDate(2025, 3, 15);
        critere.silencieux = false;
    }
    // Adds one link, to the professional's base when groupe is true and to the dictionary
    // otherwise. An empty date and a second rule of 0 are stored as NULL, meaning none. A failed
    // insert is reported, but ASSERT_TRUE leaves this helper alone and the calling test goes on.
    void lien(bool groupe, const QString& numero, int ordre, const QString& specialites, const QString& type,
              int regle, const QString& libelle, const QString& date = {}, const QString& type2 = {},
              int regle2 = 0) {
        const db::Base& base = groupe ? c.ctx.bases.BaseGroupe : c.ctx.bases.BaseDico;
        ASSERT_TRUE(base.executer(QStringLiteral("INSERT INTO AMC_Organismes (\"No Mutuelle\", \"No Ordre\", "
                                                 "Specialite, \"Type Contrat\", \"Code Regle\", Libelle, "
                                                 "\"Date application\", \"Type Contrat2\", \"Code Regle2\") "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                  {numero, ordre, specialites, type, regle, libelle,
                                   date.isEmpty() ? db::Valeur() : db::Valeur(date), type2,
                                   regle2 ? db::Valeur(regle2) : db::Valeur()})
                        .ok());
    }
    std::optional<LienMutuelle> chercher(const QString& numero) {
        return RechercheMutuelle(c.ctx.bases, c.ctx.ihm(), numero, critere);
    }
    // Reduces a search to the label of the link found, which is why the tests give each link a
    // label of its own. "(rien)" means that no link was found.
    QString libelle(const QString& numero) {
        const auto l = chercher(numero);
        return l ? l->Libelle : QStringLiteral("(rien)");
    }

    ContexteCartes c;
    CritereMutuelle critere;
};

TEST(SpecialiteDansListe, ListesEtExclusions) {
    struct Cas {
        int specialite;
        const char* liste;
        bool admis;
    };
    // Codes stand between '@' on two digits, so 7 is found in "@07@" and not in "@7@". A leading
    // '-' reverses the list: "-@18@19@" refuses 19 and admits 1. An empty or blank list admits the
    // speciality.
    const std::vector<Cas> cas = {
        {19, "-@18@19@", false}, {1, "-@18@19@", true}, {19, "@19@", true}, {1, "@19@", false},
        {7, "@07@", true},       {7, "@7@", false},     {1, "  ", true},    {1, "", true},
    };
    for (const Cas& k : cas)
        EXPECT_EQ(SpecialiteDansListe(static_cast<std::int16_t>(k.specialite), QString::fromLatin1(k.liste)),
                  k.admis)
            << k.specialite << " " << k.liste;
}

// A dot takes the digit of the number at that place, and another character stays as it is in the
// mask. The number fits when the result equals it: 1244567890 under "123......." gives 1234567890,
// so it does not fit. The result "1.3" gives agrees with a mask filled on the left, 00000001.3,
// and characters past the tenth are ignored.
TEST(AppliquerMasqueNumero, PointsPrisDuNumero) {
    EXPECT_EQ(AppliquerMasqueNumero(QStringLiteral("0000000123"), QStringLiteral("1.3")),
              QStringLiteral("0000000123"));
    EXPECT_EQ(AppliquerMasqueNumero(QStringLiteral("1234567890"), QStringLiteral("12........")),
              QStringLiteral("1234567890"));
    EXPECT_EQ(AppliquerMasqueNumero(QStringLiteral("1244567890"), QStringLiteral("123.......")),
              QStringLiteral("1234567890"));
    EXPECT_EQ(AppliquerMasqueNumero(QStringLiteral("1234567890"), QStringLiteral("12........XYZ")),
              QStringLiteral("1234567890"));
}

TEST_F(Mutuelles, NumeroVideOuTropLongSansRecherche) {
    // Not even a table: nothing may be opened.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.executer(QStringLiteral("DROP TABLE AMC_Organismes")).ok());
    EXPECT_FALSE(chercher(QString()));
    EXPECT_FALSE(chercher(QStringLiteral("12345678901")));
}

TEST_F(Mutuelles, NumeroCourtCompleteEtBaseDuProfessionnelDAbord) {
    // The link is stored under ten digits while the search is made with "123", which must first be
    // completed to 0000000123.
    lien(false, QStringLiteral("0000000123"), 1, {}, QStringLiteral("01"), 2, QStringLiteral("DICO"));
    EXPECT_EQ(libelle(QStringLiteral("123")), QStringLiteral("DICO"));
    // A mask of the professional wins over the dictionary's exact number.
    lien(true, QStringLiteral("00000001.."), 1, {}, QStringLiteral("02"), 3, QStringLiteral("PS MASQUE"));
    EXPECT_EQ(libelle(QStringLiteral("123")), QStringLiteral("PS MASQUE"));
}

TEST_F(Mutuelles, LienDuProfessionnelQuiNAdmetPasLaSpecialite) {
    // An exact number in the professional's base does not end the search when its list refuses the
    // speciality. Speciality 1 goes on to the dictionary; 19 is admitted and stops at the
    // professional's link.
    lien(true, QStringLiteral("0000000123"), 1, QStringLiteral("@19@"), QStringLiteral("01"), 2,
         QStringLiteral("PS DENTISTES"));
    lien(false, QStringLiteral("0000000123"), 1, {}, QStringLiteral("01"), 2, QStringLiteral("DICO"));
    EXPECT_EQ(libelle(QStringLiteral("123")), QStringLiteral("DICO"));
    critere.specialite = 19;
    EXPECT_EQ(libelle(QStringLiteral("123")), QStringLiteral("PS DENTISTES"));
}

TEST_F(Mutuelles, OrdreDesLiensEtMasquesEnDernier) {
    lien(false, QStringLiteral("0000000456"), 1, QStringLiteral("@19@"), QStringLiteral("01"), 2,
         QStringLiteral("ORDRE 1"));
    // Both rows have the same number and are tried by "No Ordre". Speciality 19 is admitted by
    // both and gets the first; 1 is refused by the first and gets the second.
    lien(false, QStringLiteral("0000000456"), 2, {}, QStringLiteral("01"), 2, QStringLiteral("ORDRE 2"));
    critere.specialite = 19;
    EXPECT_EQ(libelle(QStringLiteral("456")), QStringLiteral("ORDRE 1"));
    critere.specialite = 1;
    EXPECT_EQ(libelle(QStringLiteral("456")), QStringLiteral("ORDRE 2"));

    // Exact rows found but none admitted: the masks are tried, even when
    // those rows end the table.
    lien(false, QStringLiteral("0000000..."), 1, {}, QStringLiteral("09"), 9, QStringLiteral("TOUT 0000000"));
    lien(false, QStringLiteral("9999999999"), 1, QStringLiteral("@19@"), QStringLiteral("01"), 2,
         QStringLiteral("DERNIER"));
    // The exact row is for 19 and is refused to speciality 1. The masks are then tried, but
    // "0000000..." does not fit 9999999999, so nothing is found. The number 789, completed to
    // 0000000789, does fit it.
    EXPECT_EQ(libelle(QStringLiteral("9999999999")), QStringLiteral("(rien)"));
    EXPECT_EQ(libelle(QStringLiteral("789")), QStringLiteral("TOUT 0000000"));
    // With masks turned off the same number finds nothing, which shows that the previous result
    // came from the mask alone.
    critere.masques = false;
    EXPECT_EQ(libelle(QStringLiteral("789")), QStringLiteral("(rien)"));
}

TEST_F(Mutuelles, LeMasqueLePlusPrecisDAbord) {
    // The wider mask is inserted first on purpose: 1234567890 fits both, and the one with more
    // fixed digits must win whatever the order of insertion. 1244567890 fits only the wider one,
    // and 1344567890 neither.
    lien(false, QStringLiteral("12........"), 1, {}, QStringLiteral("01"), 2, QStringLiteral("12"));
    lien(false, QStringLiteral("123......."), 1, {}, QStringLiteral("01"), 2, QStringLiteral("123"));
    EXPECT_EQ(libelle(QStringLiteral("1234567890")), QStringLiteral("123"));
    EXPECT_EQ(libelle(QStringLiteral("1244567890")), QStringLiteral("12"));
    EXPECT_EQ(libelle(QStringLiteral("1344567890")), QStringLiteral("(rien)"));
}

TEST_F(Mutuelles, SecondeRegleAPartirDeSaDate) {
    // The reference date is 2025-03-15. Link A starts that same day and already applies; B starts
    // the day after and keeps its first contract type and rule. C has its date written day first,
    // which must be understood as well, and has no second rule.
    lien(false, QStringLiteral("0000000001"), 1, {}, QStringLiteral("01"), 2, QStringLiteral("A"),
         QStringLiteral("2025-03-15"), QStringLiteral("07"), 3);
    lien(false, QStringLiteral("0000000002"), 1, {}, QStringLiteral("01"), 2, QStringLiteral("B"),
         QStringLiteral("2025-03-16"), QStringLiteral("07"), 3);
    lien(false, QStringLiteral("0000000003"), 1, {}, QStringLiteral("01"), 2, QStringLiteral("C"),
         QStringLiteral("01/01/2020"), QStringLiteral("07"), 0);
    const auto a = chercher(QStringLiteral("1"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->TypeContrat, QStringLiteral("07"));
    EXPECT_EQ(a->CodeRegle, 3);
    const auto b = chercher(QStringLiteral("2"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->TypeContrat, QStringLiteral("01"));
    EXPECT_EQ(b->CodeRegle, 2);
    // No second rule: the first stays, the second contract type applies.
    const auto cc = chercher(QStringLiteral("3"));
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->TypeContrat, QStringLiteral("07"));
    EXPECT_EQ(cc->CodeRegle, 2);
}

TEST_F(Mutuelles, UnNumeroNEstJamaisDuSQL) {
    lien(false, QStringLiteral("0000000123"), 1, {}, QStringLiteral("01"), 2, QStringLiteral("DICO"));
    EXPECT_EQ(libelle(QStringLiteral("1' OR '1'='1")), QStringLiteral("(rien)"));
}

TEST_F(Mutuelles, TableIllisibleDuProfessionnelPuisDictionnaire) {
    QTemporaryDir dossier;
    // A group base without the table: its message, then the dictionary.
    const QString chemin = dossier.filePath(QStringLiteral("groupe.mdb"));
    // A base that opens normally but has no AMC_Organismes, so the failure comes from reading the
    // table and not from opening the file.
    ASSERT_TRUE(test::creerBase(chemin, {QStringLiteral("CREATE TABLE X (a TEXT)")}));
    ASSERT_TRUE(c.ctx.bases.espace.ouvrir(chemin, QStringLiteral("groupe"), c.ctx.bases.BaseGroupe).ok());
    lien(false, QStringLiteral("0000000123"), 1, {}, QStringLiteral("01"), 2, QStringLiteral("DICO"));
    c.ihm->attendreMessage(
        dialogues::Reponse::OK,
        QStringLiteral("pendant l'accès à la table 'AMC_Organismes' (données saisies par le PS)"),
        QStringLiteral("Erreur"));
    EXPECT_EQ(libelle(QStringLiteral("123")), QStringLiteral("DICO"));
    // The same failure in silent mode. One message was scripted and the first search has used it,
    // so this search must reach the dictionary without showing another.
    critere.silencieux = true;
    EXPECT_EQ(libelle(QStringLiteral("123")), QStringLiteral("DICO"));
    c.ihm->verifier();
}

} // namespace
