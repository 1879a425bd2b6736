// The configuration window's reading and its report files, against the
// simulated reader's configuration.
#include "ServicesLecteurTest.h"
#include "cards/GroupesInformation.h"
#include "cards/LectureConfiguration.h"
#include "cards/RapportConfiguration.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "foundation/Cp1252.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The expected report files are kept in the source tree; the macro is a string literal joined to
// the path at compile time.
const QString kFixtures = QStringLiteral(CARVONEL_SOURCE_DIR "/tests/cards/fixtures/");

// A reader run under the command code CFG, with the window's state beside it. Tests call
// ActiverConfiguration first to fill etat, then the clock or report functions that work from it.
struct RunConfiguration : RunLecteur {
    EtatConfiguration etat;
    RunConfiguration() : RunLecteur("CFG") {
        // The report names come from this date: 14 December 2026 is day 348 of its year, hence the
        // SV26348 expected below. Moving the clock means changing those names too.
        ctx.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(8, 15, 42)));
        // A request with this number gets a value line in the .MIF text, so the fixture compared
        // byte for byte depends on it.
        ctx.requete.NoAgrementLogiciel = QStringLiteral("AGR0000042");
    }
    // The creation confirmed by OK, then the box that tells how it went
    // (" Information" when done, " Attention" when it was refused).
    void creer(const QString& titreIssue = QStringLiteral(" Information")) {
        // Both answers are queued in opening order before the call, since the boxes must be
        // answered while CreerFichiersConfiguration is still running.
        ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral(" Confirmation"));
        ihm->attendreMessage(dialogues::Reponse::OK, {}, titreIssue);
        CreerFichiersConfiguration(s, etat);
    }
    // Sorted by name, so that a whole list can be compared. The folder is taken from the request
    // at each call and follows a change of RepEchange.
    QStringList fichiers() const { return QDir(ctx.requete.RepEchange).entryList(QDir::Files, QDir::Name); }
};

// Codes one reader as a group 61: five leading fields, then four values per software. The fifth
// field is size / 4, so 8 values announce 2 software, and a list that is not a multiple of four
// would announce too few.
QByteArray Lecteur(const QByteArray& nom, const QList<QByteArray>& logiciels) {
    QList<QByteArray> champs = {nom, "TYPE " + nom, "S" + nom, "7", QByteArray::number(logiciels.size() / 4)};
    return CoderGroupeChamps(61, champs + logiciels);
}

} // namespace

TEST(LectureConfiguration, DeuxLecteursDonnentDeuxPages) {
    DonneesCartes cartes;
    EtatConfiguration etat;
    // The group 60 comes before the two readers and gives no page. Adding a char to a QByteArray
    // appends it even when it is zero, so the buffer really ends with that byte, which must not
    // pass for a third reader.
    const QByteArray tampon =
        CoderGroupeChamps(60, {"0131", "0300", "0131"}) +
        Lecteur("UN", {"LOGA", "0102", "20260131", "AAAA", "LOGB", "0203", "20250228", "BBBB"}) +
        Lecteur("DEUX", {"L1", "0001", "20200101", "C1", "L2", "0002", "20200102", "C2", "L3", "0003",
                         "20200103", "C3"}) +
        '\0';
    ParcourirConfiguration(cartes, etat, tampon);
    EXPECT_EQ(etat.NbLecteurs, 2);
    ASSERT_EQ(etat.pages.size(), 2);
    EXPECT_EQ(etat.pages[0].legende, QStringLiteral("Lecteur 1"));
    EXPECT_EQ(etat.pages[1].legende, QStringLiteral("Lecteur 2"));
    EXPECT_EQ(etat.pages[0].Champ1, QStringLiteral("UN"));
    EXPECT_EQ(etat.pages[0].Champ3, QStringLiteral("SUN"));
    EXPECT_EQ(etat.pages[1].Champ2, QStringLiteral("TYPE DEUX"));
    // Four values make one line, joined by tabs: 0102 becomes 01.02, 20260131 becomes 31/01/2026,
    // and the name and last value stay as received.
    EXPECT_EQ(etat.pages[0].Logiciel, QStringList({QStringLiteral("LOGA\t01.02\t31/01/2026\tAAAA"),
                                                   QStringLiteral("LOGB\t02.03\t28/02/2025\tBBBB")}));
    // Three software here against two on the first page: the count belongs to each group and does
    // not carry over from the reader before.
    EXPECT_EQ(etat.pages[1].Logiciel.size(), 3);
    EXPECT_EQ(etat.pages[1].Logiciel[2], QStringLiteral("L3\t00.03\t03/01/2020\tC3"));
}

TEST(LectureConfiguration, LogicielsAbsentsOuEnSurnombre) {
    struct Cas {
        QByteArray compte;
        int lignes;
    };
    // An empty or unreadable count is taken as zero. A count of 5 is cut to 3 lines, the most a
    // page shows here.
    for (const Cas& c : {Cas{"0", 0}, Cas{"", 0}, Cas{"x", 0}, Cas{"5", 3}}) {
        DonneesCartes cartes;
        EtatConfiguration etat;
        QList<QByteArray> champs = {"M", "T", "S", "O", c.compte};
        // Twenty values are enough for 5 software of four values each, so the 3 lines of the last
        // case come from the display limit and not from a lack of data.
        for (int i = 0; i < 20; ++i)
            champs << QByteArray::number(i);
        ParcourirConfiguration(cartes, etat, CoderGroupeChamps(61, champs));
        ASSERT_EQ(etat.pages.size(), 1);
        EXPECT_EQ(etat.pages[0].Logiciel.size(), c.lignes) << c.compte.toStdString();
    }
}

TEST(LectureConfiguration, AuDelaDeDixLecteursPasDePage) {
    DonneesCartes cartes;
    EtatConfiguration etat;
    QByteArray tampon;
    for (int i = 0; i < 11; ++i)
        tampon += Lecteur("L" + QByteArray::number(i), {});
    ParcourirConfiguration(cartes, etat, tampon);
    // The reader count goes on to 11 while the pages stop at kPagesLecteurs. Code that walks the
    // pages must therefore use pages.size() and not NbLecteurs.
    EXPECT_EQ(etat.NbLecteurs, 11);
    EXPECT_EQ(etat.pages.size(), kPagesLecteurs);
}

TEST(LectureConfiguration, FormesAffichees) {
    EXPECT_EQ(VersionAffichee(QStringLiteral("0131")), QStringLiteral("01.31"));
    EXPECT_EQ(DateLogicielAffichee(QStringLiteral("20261201")), QStringLiteral("01/12/2026"));
}

TEST(LectureConfiguration, LaConfigurationSimuleeRemplitLesChamps) {
    RunConfiguration run;
    ASSERT_TRUE(run.s.visu == false);
    ASSERT_TRUE(ActiverConfiguration(run.s, run.etat));
    const EtatConfiguration& e = run.etat;
    EXPECT_TRUE(e.ConfigLue);
    EXPECT_EQ(e.VersionSSV, QStringLiteral("01.31"));
    EXPECT_EQ(e.VersionGALSS, QStringLiteral("03.00"));
    EXPECT_EQ(e.NoVersionTabExterne, QStringLiteral("00.01"));
    EXPECT_EQ(e.Label_LibelleFichierTableExterne,
              QStringLiteral("Libellé Fichier Tables Externes : Tables externes simulées"));
    EXPECT_EQ(e.fpListeTableDest,
              QStringList({QStringLiteral("1\t01\t0100"), QStringLiteral("2\t02\t0100")}));
    // The form dd/mm/yyyy hh:mm takes 10 + 1 + 5 = 16 characters. Only the length is checked, not
    // the time itself.
    EXPECT_EQ(e.txtDateHeure.size(), 16);
    // A later activation reads nothing again.
    run.lecteur.forcer("SSV_LireConfig", "F0F0");
    // A new reading would meet the forced F0F0, return false and note an error, as in the failure
    // test below. Success with no error shows that the first reading was kept.
    EXPECT_TRUE(ActiverConfiguration(run.s, run.etat));
    EXPECT_TRUE(run.s.erreurs.empty());
}

TEST(LectureConfiguration, HorlogeIllisible) {
    RunConfiguration run;
    run.lecteur.forcer("SSV_LireDateLecteur", "F001");
    // A clock that cannot be read does not fail the activation; its message simply takes the place
    // of the date.
    ASSERT_TRUE(ActiverConfiguration(run.s, run.etat));
    EXPECT_EQ(run.etat.txtDateHeure, QStringLiteral("Problème Lecture Date Heure"));
}

TEST(LectureConfiguration, EchecDeLectureMontreLeVisualiseurPuisLErreur) {
    RunConfiguration run;
    run.s.visu = true;
    run.lecteur.forcer("SSV_LireConfig", "F0F0");
    EXPECT_FALSE(ActiverConfiguration(run.s, run.etat));
    // With visu on, the viewer is called once even though the reading failed, and it receives an
    // empty buffer.
    ASSERT_EQ(run.s.groupesVus.size(), 1u);
    EXPECT_TRUE(run.s.groupesVus[0].isEmpty());
    ASSERT_EQ(run.s.erreurs.size(), 1u);
    EXPECT_EQ(run.s.erreurs[0].titre, QStringLiteral("Fonction SSV : Lecture Configuration "));
    // The status forced as the text F0F0 is reported as a number, read in base 16.
    EXPECT_EQ(run.s.erreurs[0].numero, 0xF0F0);
    EXPECT_TRUE(run.fichiers().isEmpty());
}

TEST(LectureConfiguration, MajDateHeureRepondDansBCFG) {
    RunConfiguration run;
    ASSERT_TRUE(ActiverConfiguration(run.s, run.etat));
    // Reading the configuration writes no answer file, so the B_CFG.REP found below can only come
    // from MajDateHeure.
    EXPECT_TRUE(run.fichiers().isEmpty());
    // The confirmed value runs from year to minute without separators: 203012312359 is 31/12/2030
    // at 23:59.
    run.s.confirmation = QStringLiteral("203012312359");
    MajDateHeure(run.s, run.etat);
    EXPECT_EQ(run.reponse(QStringLiteral("B_CFG.REP")),
              "ERR0000 Mise a Jour Date et Heure du Lecteur Vorara OK \r\n");
    // The reader's clock keeps running once set. If the minute ends before it is read back, 23:59
    // has become midnight of the next day, so both dates are accepted.
    EXPECT_TRUE(run.etat.txtDateHeure.startsWith(QStringLiteral("31/12/2030 23:5")) ||
                run.etat.txtDateHeure.startsWith(QStringLiteral("01/01/2031 00:00")))
        << run.etat.txtDateHeure.toStdString();
}

TEST(RapportConfiguration, LesDeuxFichiersOctetPourOctet) {
    RunConfiguration run;
    ASSERT_TRUE(ActiverConfiguration(run.s, run.etat));
    run.creer();
    EXPECT_EQ(run.fichiers(), QStringList({QStringLiteral("SV26348A.MIF"), QStringLiteral("SV26348A.TXT")}));
    // Raw bytes are compared, so a change of encoding or line ends fails here as surely as a
    // change of wording.
    EXPECT_EQ(run.reponse(QStringLiteral("SV26348A.MIF")),
              test::lireOctets(kFixtures + "configuration-simulee.MIF"));
    EXPECT_EQ(run.reponse(QStringLiteral("SV26348A.TXT")),
              test::lireOctets(kFixtures + "configuration-simulee.TXT"));
    // The question is seen first and the outcome second; a third box would fail this count.
    ASSERT_EQ(run.ihm->vues().size(), 2);
    EXPECT_EQ(run.ihm->vues()[0].texte,
              QStringLiteral("Confirmez vous la création du fichier de configuration? "));
    EXPECT_EQ(run.ihm->vues()[1].texte, QStringLiteral("Création du fichier de configuration terminée "));
}

TEST(RapportConfiguration, LettresDuJour) {
    RunConfiguration run;
    ASSERT_TRUE(ActiverConfiguration(run.s, run.etat));
    // A lone .TXT does not make its letter used; a .MIF in small letters does.
    test::ecrireOctets(run.chemin(QStringLiteral("SV26348A.TXT")), "ancien");
    run.creer();
    // Letter A was still free because only a .MIF takes a letter, so the old .TXT is overwritten
    // by the new pair.
    EXPECT_NE(run.reponse(QStringLiteral("SV26348A.TXT")), "ancien");
    test::ecrireOctets(run.chemin(QStringLiteral("sv26348b.mif")), "x");
    run.creer();
    // A was taken by the first creation and B by the file in small letters, so this second
    // creation goes to C.
    EXPECT_TRUE(QFile::exists(run.chemin(QStringLiteral("SV26348C.MIF"))));

    // Refused confirmation: nothing.
    run.ihm->attendreMessage(dialogues::Reponse::Annuler, {}, QStringLiteral(" Confirmation"));
    // A single answer is queued because a refusal opens no outcome box. D would be the next
    // letter, so its absence shows that nothing was written.
    CreerFichiersConfiguration(run.s, run.etat);
    EXPECT_FALSE(QFile::exists(run.chemin(QStringLiteral("SV26348D.MIF"))));

    // The name is SV, the year on two digits and the day of the year on three: 2024 is a leap year
    // and ends on day 366, while 1 January gives 001.
    EXPECT_EQ(BaseNomRapport(QDate(2024, 12, 31)), QStringLiteral("SV24366"));
    EXPECT_EQ(BaseNomRapport(QDate(2027, 1, 1)), QStringLiteral("SV27001"));
}

TEST(RapportConfiguration, VingtCinqPairesParJourAuPlus) {
    RunConfiguration run;
    ASSERT_TRUE(ActiverConfiguration(run.s, run.etat));
    // The .MIF files alone are enough to take the 25 letters from A to Y.
    for (char l = 'A'; l <= 'Y'; ++l)
        test::ecrireOctets(run.chemin(QStringLiteral("SV26348%1.MIF").arg(QLatin1Char(l))), "x");
    run.creer(QStringLiteral(" Attention"));
    // Still 25 files: Z is not used as a further letter, and the refused creation leaves nothing
    // behind.
    EXPECT_EQ(run.fichiers().size(), 25);
    ASSERT_EQ(run.ihm->vues().size(), 2);
    EXPECT_EQ(run.ihm->vues()[1].texte,
              QStringLiteral("Il faut épurer les fichiers de configuration existants à cette date "));
}

TEST(RapportConfiguration, DossierAbsentNeLaissePasDeDemiPaire) {
    RunConfiguration run;
    ASSERT_TRUE(ActiverConfiguration(run.s, run.etat));
    // A folder that does not exist, under the temporary one. The closing slash is needed because
    // file names are appended directly to RepEchange.
    run.ctx.requete.RepEchange = run.echange.path() + QStringLiteral("/absent/");
    run.creer(QStringLiteral(" Attention"));
    ASSERT_EQ(run.ihm->vues().size(), 2);
    EXPECT_TRUE(run.ihm->vues()[1].texte.contains(QStringLiteral("SV26348A")));
}

TEST(RapportConfiguration, LignesDesTablesDeLecteursEtDeLogiciels) {
    DonneesCartes cartes;
    EtatConfiguration etat;
    ParcourirConfiguration(cartes, etat, Lecteur("UN", {"A", "0102", "20260101", "X"}) + Lecteur("DEUX", {}));
    const QString mif = TexteMIF(etat, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), {});
    // In a row, the serial number SUN gains a leading N, then come the reader's rank from 1 and
    // its fourth field, 7. Rows are separated by a line end alone, without a comma.
    EXPECT_TRUE(
        mif.contains(QStringLiteral("\t\t\t{\"UN\",\"TYPE UN\",\"NSUN\",1,7}\r\n\t\t\t{\"DEUX\",\"TYPE "
                                    "DEUX\",\"NSDEUX\",2,7}\r\n\r\n\t\tEnd Table")));
    // The reader decoded last has no software: the rows line holds 3 tabs.
    EXPECT_TRUE(
        mif.contains(QStringLiteral("Name = \"Logiciel Lecteur\"\r\n\t\t\tID = 5\r\n\t\t\tClass = \"Lecteur "
                                    "Physique|Logiciel Lecteur|2210\"\r\n\t\t\t\r\n\t\tEnd Table")));
    // Without an approval number, no value line.
    EXPECT_TRUE(mif.contains(QStringLiteral("Type = String(12)\r\n\t\t\tEnd Attribute")));
}

TEST(RapportConfiguration, LeTexteNeGardeQueLesLogicielsDuDernierLecteur) {
    DonneesCartes cartes;
    EtatConfiguration etat;
    ParcourirConfiguration(cartes, etat,
                           Lecteur("UN", {"A", "0101", "20260101", "X", "B", "0202", "20260202", "Y"}) +
                               Lecteur("DEUX", {"C", "0303", "20260303", "Z"}));
    // The .TXT is built from the decoded card data, where a later reader replaces the one before,
    // and not from the pages in etat. Versions and dates therefore keep their raw form, such as
    // 0303.
    const QString txt = TexteTXT(cartes.ConfigurationSSV);
    EXPECT_TRUE(txt.contains(QStringLiteral("Constructeur LecteurCarte=DEUX\r\n")));
    EXPECT_TRUE(txt.contains(
        QStringLiteral("Nombre de Logiciel Lecteur=1\r\nNom Logiciel =C\r\nVersion Logiciel =0303\r\n"
                       "Date Logiciel =20260303\r\nChecksum Logiciel =Z\r\n\r\n")));
    // B is the second software of the first reader. The last reader has only one, so a second
    // entry left over from UN would show up here.
    EXPECT_FALSE(txt.contains(QStringLiteral("=B\r\n")));
}
