// Whole runs of the identification commands: MED with an option (the
// professional without card from B_VIT.PAR), MED without option (the
// identity window) and SIT (the rights-situation choice), windows driven by
// the run's script.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The cases address these lines by index from 0: 1 civility, 5 convention, 6 speciality, 7 tariff
// zone, 8 IK zone, 9 agreement, 10 folder, 11 identification number. Inserting or moving a line
// shifts each index used by the refusal table and the `mid(0, 10)` cut below.
QStringList LignesVIT() {
    return {QStringLiteral("A1B2C3D4E5 ; réservé"),
            QStringLiteral("1 ; civilité"),
            QStringLiteral("DURAND ; nom"),
            QStringLiteral("Paul"),
            QStringLiteral("Cabinet Durand"),
            QStringLiteral("1"),
            QStringLiteral("01"),
            QStringLiteral("10"),
            QStringLiteral("1"),
            QStringLiteral("2"),
            QStringLiteral("/srv/fse/"),
            QStringLiteral("123456782")};
}

// After the set-up the settings window follows as PAR: these runs have no
// GALSS.INI, which its first showing says (OK), then the exhausted script
// cancels it. It answers nothing, so the run's exit code follows MED's own
// answer in B_VIT.REP.
const QString kParametresAnnules = QStringLiteral("OK");
// Exit codes as `executer` returns them: 0 goes with a reply starting with ERR0000, 1 with one
// starting with ERR0999.
constexpr int kSucces = 0;
// Searched for in the run's journal to prove that the settings window was really shown after MED.
const QString kFenetreParametres = QStringLiteral("Paramètres de la Fonction SESAM/VORARA");
constexpr int kEchec = 1;

// One run's exchange directory, read and written.
struct Echange {
    ExecutionCarvonel run;
    // Writes the lines in code page 1252, each ended by CR LF, the last one included. The ASSERT
    // needs a void function and, when it fails, leaves only this helper: the calling test goes on.
    void ecrire(const char* nom, const QStringList& lignes) {
        QFile f(run.cheminEchange(QString::fromLatin1(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // Decoded from code page 1252, so that accented replies compare equal to the UTF-8 literals
    // once passed through `toStdString`.
    QString fichier(const char* nom) { return cp1252::decoder(run.fichier(QString::fromLatin1(nom))); }
    QString sql(const QString& requete) {
        return test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")), requete);
    }
    QString journal() { return run.journal().join(u'\n'); }
    // What a refused set-up must leave: the failure line, no situation and
    // none of the identity's rows.
    void rienStocke(const std::string& cas) {
        EXPECT_EQ(fichier("B_VIT.REP").toStdString(), "ERR0999  Erreur de paramètres\r\n") << cas;
        EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("0")) << cas;
        // Code 33 can be in this list only because a refused run stops before the settings window,
        // whose loading would create that row even without a folder.
        EXPECT_EQ(
            sql(QStringLiteral("SELECT COUNT(*) FROM PARAMETRES WHERE Code IN (1, 3, 4, 6, 7, 12, 31, 33)")),
            QStringLiteral("0"))
            << cas;
        EXPECT_FALSE(run.existe(QStringLiteral("B_PAR.REP"))) << cas;
    }
};

// GoogleTest builds a new fixture for each TEST_F, so each test starts with its own exchange
// directory and calls the helpers of `Echange` directly.
struct IdentificationE2E : ::testing::Test, Echange {};

TEST_F(IdentificationE2E, MEDAvecOptionEnregistreLeProfessionnel) {
    ecrire("B_VIT.PAR", LignesVIT());
    ASSERT_EQ(run.executer(QStringLiteral("MED#1@") + run.echange(), {kParametresAnnules}), kSucces)
        << run.sortieErreur().toStdString();
    // The reply is not in the order of the input: the number, last line of B_VIT.PAR, comes right
    // after the status, and the speciality comes before the convention. Civility and IK zone go
    // from "1" to "01", and the reserved text A1B2C3D4E5 is cut to its first eight characters.
    EXPECT_EQ(fichier("B_VIT.REP").toStdString(), "ERR0000\r\n123456782\r\n01\r\nDURAND\r\nPaul\r\nCabinet "
                                                  "Durand\r\n01\r\n1\r\n10\r\n01\r\n2\r\nA1B2C3D4\r\n");
    // Joining the columns checks the whole row in one comparison. A null joined with || makes the
    // whole result null, so a single column left unset fails the test.
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT [No Logique de Situation] || '|' || [No Identification Facturation] || '|' "
                  "|| [Code Specialite] || '|' || [Code Conventionnel] || '|' || [Code Zone "
                  "Tarifaire] || '|' || [Code Zone IK] || '|' || [Code Agrement 1] || '|' || "
                  "[Habilitation FSE] FROM SITUATION_MEDECIN")),
              QStringLiteral("1|123456782|1|1|10|1|2|-1"));
    // Some values are composed: 7 joins the title for civility 1 with the name and first name, 12
    // joins name and first name with "@", and 31 pads the nine-digit number with zeros to
    // fourteen.
    const std::pair<int, const char*> attendus[] = {
        {1, "123456782"},
        {3, "Professionnel de Santé sans CPS"},
        {4, "Identifiant National"},
        {6, "1"},
        {7, "Monsieur DURAND Paul"},
        {12, "DURAND@Paul"},
        {31, "00000123456782"},
        {33, "/srv/fse/"},
    };
    // The "(absent)" default makes a missing row fail with a readable value, distinct from a row
    // that is present but empty.
    for (const auto& [code, valeur] : attendus)
        EXPECT_EQ(run.parametre(code).value_or(QStringLiteral("(absent)")), QString::fromUtf8(valeur))
            << code;
    // Then the settings, as PAR, which answer nothing.
    EXPECT_TRUE(journal().contains(kFenetreParametres)) << journal().toStdString();
    EXPECT_FALSE(run.existe(QStringLiteral("B_PAR.REP")));
}

TEST_F(IdentificationE2E, MEDAvecOptionDemandeLeNumeroAbsent) {
    // Keeps indexes 0 to 9, which drops the folder and the number. Ten lines are still accepted as
    // a complete file, so the run asks for the number instead of refusing.
    ecrire("B_VIT.PAR", LignesVIT().mid(0, 10));
    // Each script entry answers one window: tabs separate the fields to set from the button that
    // closes it. The number box comes first, then the settings window's message.
    ASSERT_EQ(run.executer(QStringLiteral("MED#2@") + run.echange(),
                           {QStringLiteral("Text1=751012345\tOKButton"), kParametresAnnules}),
              kSucces);
    EXPECT_TRUE(fichier("B_VIT.REP").startsWith(QStringLiteral("ERR0000\r\n751012345\r\n")));
    EXPECT_EQ(run.parametre(1), QStringLiteral("751012345"));
    // No folder given: only the settings window's loading made the row, empty.
    EXPECT_EQ(run.parametre(33), QString());
}

TEST_F(IdentificationE2E, MEDAvecOptionRefuseEtNeStockeRien) {
    struct Cas {
        const char* nom;
        int ligne; // -1: the file removed; 100+n: only n lines
        const char* valeur;
        QStringList script;  // the boxes' answers
        const char* message; // in the journal
    };
    // 109 and 110 frame the shortest accepted file: nine lines are refused as incomplete, while
    // ten lead to the number box, which is cancelled here. Specialities 50 and 38 are both
    // refused, but with different messages: an incorrect code, and one that is not handled.
    const Cas cas[] = {
        {"fichier absent", -1, "", {}, "Fichier de données introuvable."},
        {"fichier incomplet", 109, "", {}, "Problème d'ouverture du fichier, ou fichier incomplet"},
        {"clé fausse", 11, "123456789", {}, "Le No national d'identification : 123456789 est incorrect."},
        {"numéro non donné", 110, "", {QStringLiteral("Annuler")}, "Saisie du N° identifiant le PS"},
        {"civilité", 1, "9", {}, "Le code civilité est incorrect."},
        {"code conventionnel", 5, "4", {}, "Le code conventionnel indiqué est incorrect."},
        {"spécialité", 6, "50", {}, "Le code specialité indiqué (50) est incorrect."},
        {"spécialité non gérée", 6, "38", {}, "ne gère pas cette spécialité"},
        {"zone IK", 8, "3", {}, "Le code zone IK indiqué est Incorrect."},
        {"agrément", 9, "8", {}, "Le code d'agrément indiqué est incorrect."},
        {"zone tarifaire", 7, "50", {}, "Le code zone tarifaire est incorrect"},
    };
    for (const Cas& k : cas) {
        Echange e; // a fresh exchange directory for each case
        QStringList l = LignesVIT();
        // Lengths are tested first, since 109 would otherwise be taken as an index far past the
        // twelve lines. For 109, `mid(0, 9)` keeps nine lines.
        if (k.ligne >= 100)
            l = l.mid(0, k.ligne - 100);
        else if (k.ligne >= 0)
            l[k.ligne] = QString::fromUtf8(k.valeur);
        if (k.ligne != -1) e.ecrire("B_VIT.PAR", l);
        ASSERT_EQ(e.run.executer(QStringLiteral("MED#1@") + e.run.echange(), k.script), kEchec) << k.nom;
        EXPECT_TRUE(e.journal().contains(QString::fromUtf8(k.message))) << k.nom << "\n"
                                                                        << e.journal().toStdString();
        e.rienStocke(k.nom);
    }
}

TEST_F(IdentificationE2E, MEDSansOptionParLaFenetre) {
    ASSERT_EQ(
        run.executer(QStringLiteral("MED@") + run.echange(),
                     {QStringLiteral("fpCbCivilite=Madame\ttxtNom=LEROY\ttxtPrenom=Anne\ttxtIdNat=751012345\t"
                                     "fpCbSpecialite=01\tfpCbConvention=2\tfpCbZoneTar=20\tfpCbIK=02\t"
                                     "fpCbAgrementRadio=1\tOKButton"),
                      kParametresAnnules}),
        kSucces)
        << run.sortieErreur().toStdString();
    // Here coded values carry their labels, unlike the reply to MED with option. The script fills
    // no practice name, yet its empty line stays, so that the following lines keep their
    // positions; no reserved text ends the reply.
    EXPECT_EQ(
        fichier("B_VIT.REP").toStdString(),
        "ERR0000\r\n751012345\r\n02 ; Madame\r\nLEROY\r\nAnne\r\n\r\n01 ; Médecine générale\r\n2 ; "
        "Conventionné dépassements permanents\r\n20 ; Zone B: Antilles - Guyane\r\n02 ; Montagne\r\n1 ; "
        "Agrément radiologie conventionnelle\r\n");
    EXPECT_EQ(run.parametre(7), QStringLiteral("Madame LEROY Anne"));
    EXPECT_TRUE(journal().contains(kFenetreParametres));
}

TEST_F(IdentificationE2E, MEDSansOptionAbandon) {
    ASSERT_EQ(run.executer(QStringLiteral("MED@") + run.echange(), {QStringLiteral("Annuler")}), kEchec);
    // Two spaces follow the code here, whereas the B_SIT.REP answer has one; the comparisons are
    // exact.
    EXPECT_EQ(fichier("B_VIT.REP").toStdString(), "ERR0999  Abandon de la saisie\r\n");
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("0"));
}

TEST_F(IdentificationE2E, SITRepondSelonLeCodeChoisi) {
    struct Cas {
        const char* nom;
        QStringList par;
        QString script;
        QStringList lignes;
    };
    const QString pasExo = QStringLiteral("Pas d'exonération");
    // The first input line is the scheme, with or without a label after ";", and the second the
    // code to preselect: "1022" selects 01022, so the leading zero may be left out. A successful
    // reply has six lines; without ALD the last one is empty but still written.
    const Cas cas[] = {
        {"code présélectionné sans taux",
         {QStringLiteral("1"), QStringLiteral("1022")},
         QStringLiteral("OKButton"),
         {"ERR0000", "01022", "Agent SNCF - prescription du service médical", "N ; Pas d'ALD",
          QStringLiteral("XXX,0 ; ") + pasExo +
              QStringLiteral(" (100% si service médical SNCF ou pour certaines spécialités de PS / actes)"),
          ""}},
        {"code choisi avec taux ALD",
         {QStringLiteral("0"), QStringLiteral("1022")},
         QStringLiteral("fpCbListe=00300\tOKButton"),
         {"ERR0000", "00300", "Soins particuliers exonérés", "O ; Patient en ALD",
          "100,3 ; Soins particuliers exonérés", "100,4 ; Soins en rapport avec une ALD"}},
        {"RATP",
         {QStringLiteral("05 ; régime RATP"), QStringLiteral("")},
         QStringLiteral("fpCbListe=06011\tOKButton"),
         {"ERR0000", "06011", "Agent RATP - praticien agréé", "N ; Pas d'ALD",
          QStringLiteral("XXX,0 ; ") + pasExo +
              QStringLiteral(" (100% si médecin agréé RATP ou spécialité ouverte RATP)"),
          ""}},
        {"abandon",
         {QStringLiteral("2")},
         QStringLiteral("Annuler"),
         {"ERR0999 Abandon de la saisie par l'utilisateur"}},
    };
    for (const Cas& k : cas) {
        Echange e;
        e.ecrire("B_SIT.PAR", k.par);
        // The expected exit code is derived from the case's own first line, so a case that ends in
        // ERR0999 needs no separate field.
        ASSERT_EQ(e.run.executer(QStringLiteral("SIT@") + e.run.echange(), {k.script}),
                  k.lignes.front() == u"ERR0000" ? 0 : kEchec)
            << k.nom;
        EXPECT_EQ(e.fichier("B_SIT.REP").toStdString(),
                  (k.lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString())
            << k.nom << "\n"
            << e.journal().toStdString();
        EXPECT_TRUE(e.journal().contains(QStringLiteral("Sélection de la situation du bénéficiaire")))
            << k.nom;
    }
}

TEST_F(IdentificationE2E, SITSansChoixAvertitPuisAbandon) {
    ecrire("B_SIT.PAR", {QStringLiteral("2"), QStringLiteral("1022")}); // not in the agricultural table
    // With nothing preselected, the first OKButton only brings up the warning. "OK" closes it, the
    // choice window is still open, and "Annuler" then produces the abandon answer.
    ASSERT_EQ(run.executer(QStringLiteral("SIT@") + run.echange(),
                           {QStringLiteral("OKButton"), QStringLiteral("OK"), QStringLiteral("Annuler")}),
              kEchec);
    EXPECT_TRUE(journal().contains(
        QStringLiteral("Vous n'avez pas pas sélectionné le libellé des droits du bénéficiaire.")))
        << journal().toStdString();
    EXPECT_EQ(fichier("B_SIT.REP").toStdString(), "ERR0999 Abandon de la saisie par l'utilisateur\r\n");
}

} // namespace
