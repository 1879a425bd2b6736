// A professional without card declared in B_VIT.PAR: reading, checks, the
// rows recorded in one transaction, and the answer.
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "common/ui/Enregistrement.h"
#include "foundation/Cp1252.h"
#include "identification/ProfessionnelSansCarte.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// The lines of a B_VIT.PAR; any of them may be replaced by a test.
QStringList LignesPAR() {
    // The position of a line is its meaning. Counting from 0: reserved text, title, name, first
    // name, practice name, convention code, speciality, tariff zone, travel zone (IK), agreement
    // code, file folder, identification number. What follows a semicolon is a remark and is
    // dropped on reading. Tests replace lines by index, so a line inserted here would shift them.
    return {QStringLiteral("reserve12345 ; zone réservée"),
            QStringLiteral("1 ; civilité"),
            QStringLiteral("  Dupont-Martin   ; nom"),
            QStringLiteral("Jean"),
            QStringLiteral("Cabinet du Centre"),
            QStringLiteral("1"),
            QStringLiteral("01"),
            QStringLiteral("10"),
            QStringLiteral("1"),
            QStringLiteral("3"),
            QStringLiteral("/srv/fichiers/"),
            QStringLiteral(" 123456782 ")};
}

// Each test goes from file to file: par() writes B_VIT.PAR, ParametrageSansCarte() runs on c.ctx,
// then reponse() and sql() look at the answer file and the base it left behind.
struct SansCarteTest : ::testing::Test {
    ContexteCartes c;
    SansCarteTest() { EnregistrerCommuns(c.ctx); }
    // Lines are joined with CR LF and encoded in cp1252, where an accented letter takes one byte.
    // Calling it again puts another file in place of the previous one.
    void par(const QStringList& lignes) {
        c.ecrire(QStringLiteral("B_VIT.PAR"), cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + "\r\n"));
    }
    // The base is named by its file path and not taken from c.ctx, so what is compared is what the
    // run left in the file.
    QString sql(const QString& requete) {
        return test::lireSql(c.chemin(QStringLiteral("v_data3.mdb")), requete);
    }
    // Adds the rows of both tables into one number, enough to see that a refused run added nothing
    // to either.
    int lignesStockees() {
        return sql(QStringLiteral("SELECT (SELECT COUNT(*) FROM SITUATION_MEDECIN) + (SELECT COUNT(*) FROM "
                                  "PARAMETRES)"))
            .toInt();
    }
    QString reponse() { return cp1252::decoder(c.fichier(QStringLiteral("B_VIT.REP"))); }
};

TEST_F(SansCarteTest, LectureDuFichier) {
    par(LignesPAR());
    ParamsVIT p;
    ASSERT_TRUE(LireParamsVIT(c.ctx.requete.RepEchange, p));
    // Three steps show in one value: the remark after the semicolon is dropped, the text is cut to
    // 8 characters and it is put in capitals.
    EXPECT_EQ(p.Reserve, QStringLiteral("RESERVE1"));
    EXPECT_EQ(p.CodeCivilite, QStringLiteral("1"));
    EXPECT_EQ(p.Nom, QStringLiteral("Dupont-Martin"));
    EXPECT_EQ(p.RaisonSociale, QStringLiteral("Cabinet du Centre"));
    EXPECT_EQ(p.DossierFichiers, QStringLiteral("/srv/fichiers/"));
    EXPECT_EQ(p.NumeroIdentification, QStringLiteral("123456782"));

    // Values longer than their width are cut; leading blanks of a code stay,
    // a tab is no blank.
    QStringList longs = LignesPAR();
    // The name has 30 characters and is cut to 25, ending at Y. The first name loses its outer
    // blanks before being cut to 15, which leaves exactly "Marie-Christine". The practice name
    // keeps its leading blank, and that blank counts among its 25 characters.
    longs[2] = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    longs[3] = QStringLiteral("  Marie-Christine-Anne  ");
    longs[4] = QStringLiteral(" Société civile de moyens du centre");
    longs[5] = QStringLiteral(" 4");
    longs[11] = QStringLiteral("\t123456782");
    par(longs);
    ASSERT_TRUE(LireParamsVIT(c.ctx.requete.RepEchange, p));
    EXPECT_EQ(p.Nom, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_EQ(p.Prenom, QStringLiteral("Marie-Christine"));
    EXPECT_EQ(p.RaisonSociale, QStringLiteral(" Société civile de moyens"));
    EXPECT_EQ(p.CodeConventionnel, QStringLiteral(" 4"));
    EXPECT_EQ(p.NumeroIdentification, QStringLiteral("\t123456782"));

    // Ten lines are enough; nine are not.
    par(LignesPAR().mid(0, 10));
    ASSERT_TRUE(LireParamsVIT(c.ctx.requete.RepEchange, p));
    // The structure still held the folder and number of the previous reading. Finding them empty
    // shows that lines absent from the file clear their fields instead of leaving old values.
    EXPECT_TRUE(p.DossierFichiers.isEmpty());
    EXPECT_TRUE(p.NumeroIdentification.isEmpty());
    par(LignesPAR().mid(0, 9));
    EXPECT_FALSE(LireParamsVIT(c.ctx.requete.RepEchange, p));
    QFile::remove(c.chemin(QStringLiteral("B_VIT.PAR")));
    EXPECT_FALSE(LireParamsVIT(c.ctx.requete.RepEchange, p));
}

TEST_F(SansCarteTest, EnregistrementEtReponse) {
    // Situation 2 of an earlier reading stays as it is.
    ASSERT_TRUE(
        c.ctx.bases.BaseLocale
            .executer(QStringLiteral("INSERT INTO SITUATION_MEDECIN ([No Logique de Situation], [Code "
                                     "Specialite]) VALUES (2, 12)"))
            .ok());
    par(LignesPAR());
    ASSERT_TRUE(ParametrageSansCarte(c.ctx));
    // The answer opens with the status and the identification number, although the number comes
    // last in the file. Names and codes follow, and the reserved text closes it, in the form it
    // has after reading.
    EXPECT_EQ(reponse(), QStringLiteral("ERR0000\r\n123456782\r\n01\r\nDupont-Martin\r\nJean\r\nCabinet du "
                                        "Centre\r\n01\r\n1\r\n10\r\n01\r\n3\r\nRESERVE1\r\n"));
    // The columns are joined in one string so that the row is compared at once. A NULL in any of
    // them would make the whole string NULL, so the columns set to 0 must really be written.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT [Type Identification Structure] || '|' || [No Identification Structure] "
                           "|| '|' || [Raison Sociale Structure] || '|' || [No Identification Facturation] "
                           "|| '|' || [No Identification Remplacant] || '|' || [Code Conventionnel] || '|' "
                           "|| [Code Specialite] || '|' || [Code Zone Tarifaire] || '|' || [Code Zone IK] "
                           "|| '|' || [Code Agrement 1] || '|' || [Code Agrement 2] || '|' || [Code "
                           "Agrement 3] || '|' || [Habilitation FSE] || '|' || [Habilitation LOT] || '|' || "
                           "[Mode Exercice] || '|' || [Statut Exercice] || '|' || [Secteur Activite] FROM "
                           "SITUATION_MEDECIN WHERE [No Logique de Situation] = 1")),
        QStringLiteral("0|0|Cabinet du Centre|123456782|0|1|1|10|1|3|0|0|-1|-1|0|0|0"));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT [Code Specialite] FROM SITUATION_MEDECIN WHERE [No Logique de Situation] "
                           "= 2")),
        QStringLiteral("12"));
    // Some parameters are derived and not copied. 7 joins the title, name and first name, title
    // code 1 giving "Monsieur". 12 joins name and first name with '@'. 31 is the number filled
    // with zeros to 14 digits: five zeros, then 123456782.
    const std::pair<int, const char*> attendus[] = {
        {1, "123456782"},
        {3, "Professionnel de Santé sans CPS"},
        {6, "1"},
        {4, "Identifiant National"},
        {7, "Monsieur Dupont-Martin Jean"},
        {12, "Dupont-Martin@Jean"},
        {31, "00000123456782"},
        {33, "/srv/fichiers/"},
    };
    for (const auto& [code, valeur] : attendus)
        EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre(static_cast<qint16>(code))),
                  QString::fromUtf8(valeur))
            << code;
}

TEST_F(SansCarteTest, NomsNormalisesEtDossierAbsent) {
    // With parameter 59 at "1", names are stored in capitals, without accents, and with hyphens
    // and apostrophes turned into blanks. It has to be set before the run, which reads it while
    // preparing the rows.
    parametres::EcrireParametre(c.ctx.bases, CodeParametre(59), QStringLiteral("1"));
    parametres::EcrireParametre(c.ctx.bases, CodeParametre(33), QStringLiteral("/ancien/"));
    QStringList l = LignesPAR();
    l[4] = QStringLiteral("Cabinet d'Orthopédie");
    // An empty folder line means no change, so the value already stored in parameter 33 must
    // survive the run.
    l[10] = QString();
    par(l);
    ASSERT_TRUE(ParametrageSansCarte(c.ctx));
    EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre(7)),
              QStringLiteral("MONSIEUR DUPONT MARTIN JEAN"));
    EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre(12)),
              QStringLiteral("DUPONT MARTIN@JEAN"));
    EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre(33)),
              QStringLiteral("/ancien/")); // left as it was
    EXPECT_EQ(sql(QStringLiteral("SELECT [Raison Sociale Structure] FROM SITUATION_MEDECIN")),
              QStringLiteral("CABINET D ORTHOPEDIE"));
    // The answer repeats the file as read.
    EXPECT_TRUE(reponse().contains(QStringLiteral("\r\nCabinet d'Orthopédie\r\n")));
}

TEST_F(SansCarteTest, ValeursRefuseesNeStockentRien) {
    struct Cas {
        // Index in LignesPAR(), counted from 0. The other eleven lines keep their valid values, so
        // the outcome depends on this one.
        int ligne;
        const char* valeur;
        const char* message; // nullptr: accepted
    };
    const Cas cas[] = {
        {11, "123456789", "Le No national d'identification : 123456789 est incorrect."},
        {11, "12345678", "Le No national d'identification : 12345678 est incorrect."},
        {11, "1234 5678", "Le No national d'identification : 1234 5678 est incorrect."},
        {9, "7", "Le code d'agrément indiqué est incorrect."},
        {9, " 7", nullptr}, // read on one character: a blank, so 0
        {5, "4", "Le code conventionnel indiqué est incorrect."},
        {5, "9", "Le code zone tarifaire est incorrect, ou incompatible avec le code conventionnel indiqué"},
        {6, "50", "Le code specialité indiqué (50) est incorrect."},
        {6, "79", "Le code specialité indiqué (79) est incorrect."},
        {6, "-5", "Le code specialité indiqué (-5) est incorrect."},
        {6, "37", "Cette librairie de fonctions SESAM/VORARA ne gère pas cette spécialité"},
        {6, "99", nullptr},
        {8, "3", "Le code zone IK indiqué est Incorrect."},
        {8, "9", nullptr},
        {8, "09", nullptr},
        {1, "7", "Le code civilité est incorrect."},
        {7, "50", "Le code zone tarifaire est incorrect, ou incompatible avec le code conventionnel indiqué"},
        {7, "99", nullptr},
    };
    for (const Cas& k : cas) {
        // A new context for each row: an accepted row writes to the base, and its rows would
        // otherwise spoil the count of 0 expected after a refused one.
        ContexteCartes autre;
        QStringList l = LignesPAR();
        l[k.ligne] = QString::fromLatin1(k.valeur);
        // Written without a final CR LF, unlike par(), so the last line, the identification
        // number, must be read up to the end of the file.
        autre.ecrire(QStringLiteral("B_VIT.PAR"), cp1252::encoder(l.join(QStringLiteral("\r\n"))));
        // PARAMETRES is compared with its count before the run, since it need not start empty,
        // while SITUATION_MEDECIN is expected to hold no row.
        const auto avant = test::lireSql(autre.chemin(QStringLiteral("v_data3.mdb")),
                                         QStringLiteral("SELECT COUNT(*) FROM PARAMETRES"));
        if (k.message)
            autre.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message),
                                       QStringLiteral("Paramétrage P.S. sans carte"));
        EXPECT_EQ(ParametrageSansCarte(autre.ctx), k.message == nullptr) << k.ligne << " " << k.valeur;
        autre.ihm->verifier();
        const QByteArray rep = autre.fichier(QStringLiteral("B_VIT.REP"));
        if (k.message) {
            // Compared as a whole: a refusal writes the error line and nothing after it, so no
            // value from the refused file reaches the answer.
            EXPECT_EQ(rep, cp1252::encoder(QStringLiteral("ERR0999  Erreur de paramètres\r\n"))) << k.valeur;
            EXPECT_EQ(test::lireSql(autre.chemin(QStringLiteral("v_data3.mdb")),
                                    QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")),
                      QStringLiteral("0"));
            EXPECT_EQ(test::lireSql(autre.chemin(QStringLiteral("v_data3.mdb")),
                                    QStringLiteral("SELECT COUNT(*) FROM PARAMETRES")),
                      avant);
        } else {
            EXPECT_TRUE(rep.startsWith("ERR0000\r\n")) << k.valeur;
        }
    }
}

TEST_F(SansCarteTest, NumeroDemandeQuandLeFichierNeLeDonnePas) {
    // Eleven lines end at the folder, so the number is missing and the SaisieInfo window asks for
    // it. The window is driven from the callback below, which fills the field, presses OK and
    // hands back the dialog's result as its outcome.
    par(LignesPAR().mid(0, 11));
    c.ihm->surFenetre(QStringLiteral("SaisieInfo"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Saisie du N° identifiant le PS"));
        // The blanks around the number are removed before it is checked and stored: the answer and
        // parameter 1 both hold 751012345.
        f.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral(" 751012345 "));
        f.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        return d.result();
    });
    ASSERT_TRUE(ParametrageSansCarte(c.ctx));
    EXPECT_TRUE(reponse().startsWith(QStringLiteral("ERR0000\r\n751012345\r\n")));
    EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre(1)), QStringLiteral("751012345"));
}

// Cancelling the window is the user's own choice, so no message is expected. The run still fails,
// stores nothing and writes the error answer, which the calling program needs in order to learn
// the outcome.
TEST_F(SansCarteTest, NumeroNonDonneNiMessageNiStockage) {
    par(LignesPAR().mid(0, 10));
    c.ihm->surFenetre(QStringLiteral("SaisieInfo"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        f.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        return d.result();
    });
    const int avant = lignesStockees();
    EXPECT_FALSE(ParametrageSansCarte(c.ctx));
    EXPECT_EQ(lignesStockees(), avant);
    EXPECT_TRUE(reponse().startsWith(QStringLiteral("ERR0999  Erreur de paramètres")));
}

TEST_F(SansCarteTest, FichierAbsentOuIncomplet) {
    // An answer from an earlier run is already there. It must be replaced and not added to, or its
    // ERR0000 would be read as the result of this run.
    c.ecrire(QStringLiteral("B_VIT.REP"), "ERR0000\r\nancien\r\n");
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("B_VIT.PAR\r\nFichier de données introuvable."),
                           QStringLiteral("Recherche de B_VIT.PAR"));
    EXPECT_FALSE(ParametrageSansCarte(c.ctx));
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999  Erreur de paramètres\r\n"));
    // Nine lines are one too few. The file exists this time, so the message and its title are
    // about reading it and no longer about finding it.
    par(LignesPAR().mid(0, 9));
    c.ihm->attendreMessage(
        Reponse::OK, QStringLiteral("B_VIT.PAR\r\nProblème d'ouverture du fichier, ou fichier incomplet"),
        QStringLiteral("Lecture de B_VIT.PAR"));
    EXPECT_FALSE(ParametrageSansCarte(c.ctx));
}

TEST_F(SansCarteTest, ErreurDeBaseAnnuleTout) {
    // PARAMETRES cannot be written once the situation is: nothing stays.
    ASSERT_TRUE(c.ctx.bases.BaseLocale.executer(QStringLiteral("DROP TABLE PARAMETRES")).ok());
    par(LignesPAR());
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur 3011\r\n"),
                           QStringLiteral("Enregistrement des paramètres"));
    EXPECT_FALSE(ParametrageSansCarte(c.ctx));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")), QStringLiteral("0"));
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999  Erreur de paramètres\r\n"));
}

} // namespace
