// Whole runs of DVF and DVB with the demo Vorara cards in the simulated
// reader.
#include "ExecutionCarvonel.h"
#include "cards/LecteurTest.h"
#include "foundation/Cp1252.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The clock given to the runs falls inside the cards' rights, 20260101 to 20261231, so the
// expected lines do not depend on the day the tests run.
const QString kDate = QStringLiteral("2026-03-15 10:00:00");

// A card that cannot be opened gives empty bytes and no failure here; the test then fails on the
// program's answer.
QByteArray CarteDemo(const char* chemin) {
    QFile f(QStringLiteral(CARVONEL_PROGDIR "/lib/cartesbenef/") + QLatin1String(chemin));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The last line gets its CRLF too, so the result can be compared byte for byte with the answer
// file.
QByteArray Fichier(const QStringList& lignes) {
    QByteArray b;
    for (const QString& l : lignes)
        b += cp1252::encoder(l) + "\r\n";
    return b;
}

// What follows the status line: 7 heading lines, 5 beneficiaries, the end marker and 2 lines about
// the card, 15 in all. LUCAS and EMMA share a birth date and differ by rank, 01 and 02. LEA has no
// coverage code and her rights flag is N.
const QStringList kDurand = {
    "175017512345614",
    "01 ; Régime général",
    "10 ; Assurés du régime général",
    "751 ; CPAM de Paris",
    "0123 ; Centre Gestionnaire",
    "A ; Immatriculation de l'Assuré",
    "05 Bénéficiaire(s)",
    "DURAND,PIERRE,15/01/1975,01,00 - Assuré,00100,12345678,O,,20260101,20261231,00100,,,,,,,,,,,,,20260101,"
    "20261231,,,,,20260101,20261231,,,,",
    "DURAND,MARIE,20/03/1978,01,02 - Conjoint,00100,12345678,O,,20260101,20261231,00100,,,,,,,,,,,,,20260101,"
    "20261231,,,,,20260101,20261231,,,,",
    "DURAND,LUCAS,10/06/2018,01,06 - Enfant,00100,12345678,O,,20260101,20261231,00100,,,,,,,,,,,,,20260101,"
    "20261231,,,,,20260101,20261231,,,,",
    "DURAND,EMMA,10/06/2018,02,06 - Enfant,00100,12345678,O,,20260101,20261231,00100,,,,,,,,,,,,,20260101,"
    "20261231,,,,,20260101,20261231,,,,",
    "DURAND,LEA,05/05/2015,01,06 - "
    "Enfant,00100,,N,,20260101,20261231,00100,,,,,,,,,,,,,20260101,20261231,,,,,,,,"
    ",,",
    "*FINBENEF",
    "1 ; Génération de Carte Vorara",
    "0000000123 ; No de Série de Carte Vorara",
};

// The constructor puts the card in the reader before a command can run. Members are built in
// declaration order, so the reader exists before the run and outlives it.
struct Lecture {
    LecteurTest lecteur;
    ExecutionCarvonel run;
    explicit Lecture(const char* carte = "Familles/DURAND_PIERRE.grp") {
        // A null name leaves the reader without a Vorara card.
        if (carte) lecteur.ecrire(QStringLiteral("vorara.grp"), CarteDemo(carte));
    }
    int executer(const QString& commande, const QStringList& reponses = {}) {
        return run.executer(commande + u'@' + run.echange(), reponses, kDate);
    }
};

} // namespace

TEST(LectureVoraraE2E, DVFSansFenetreLigneParLigne) {
    Lecture l;
    // ERR0820, a reading without CPS, is no ERR0000: exit code 1.
    ASSERT_EQ(l.executer(QStringLiteral("DVF#1")), 1) << l.run.sortieErreur().toStdString();
    EXPECT_EQ(l.run.fichier(QStringLiteral("B_DVF.REP")),
              Fichier(QStringList{"ERR0820 Lecture Carte Vorara OK sans Carte CPS"} + kDurand));
}

TEST(LectureVoraraE2E, DVFAvecCPSEtDateDeLaCommande) {
    Lecture l;
    // The size is given because the first byte is zero: built from the pointer alone, the array
    // would be empty. This one short group is enough for the reading to count as made with a CPS,
    // so the status becomes ERR0000 and the exit code 0.
    l.lecteur.ecrire(QStringLiteral("cps.grp"), QByteArray(QByteArray("\x00\x01\x02\x01\x30", 5)));
    // The date sits in the command as day, month, year: 15022004 is 15 February 2004.
    ASSERT_EQ(l.executer(QStringLiteral("DVF15022004#1")), 0);
    const QStringList lignes =
        cp1252::decoder(l.run.fichier(QStringLiteral("B_DVF.REP"))).split(QStringLiteral("\r\n"));
    // 16 lines (the status and the 15 of kDurand) plus the empty element that split leaves after
    // the last CRLF.
    ASSERT_EQ(lignes.size(), 17);
    EXPECT_EQ(lignes[0], u"ERR0000 Lecture Carte Vorara OK");
    // In 2004 the card's 2026 rights are not open.
    EXPECT_EQ(lignes[8],
              u"DURAND,PIERRE,15/01/1975,01,00 - Assuré,,12345678,N,,20260101,20261231,00100,,,,,,,,,,,,,"
              u"20260101,20261231,,,,,20260101,20261231,,,,");
}

TEST(LectureVoraraE2E, DVFAvecLaFenetreDeDate) {
    Lecture l;
    // The script changes the day alone. The 14th is inside the same rights period, so the answer
    // is the one given without the window.
    ASSERT_EQ(l.executer(QStringLiteral("DVF"), {QStringLiteral("dateE1=14\tOk")}), 1);
    EXPECT_EQ(l.run.fichier(QStringLiteral("B_DVF.REP")),
              Fichier(QStringList{"ERR0820 Lecture Carte Vorara OK sans Carte CPS"} + kDurand));
}

// The date as the old date check took it: one digit for the day or the
// month, two for the year.
TEST(LectureVoraraE2E, DVFDateAUnChiffreEtAnneeSurDeux) {
    Lecture l;
    ASSERT_EQ(l.executer(QStringLiteral("DVF"), {QStringLiteral("dateE1=5\tdateE2=3\tdateE3=26\tOk")}), 1)
        << l.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(l.run.fichier(QStringLiteral("B_DVF.REP")),
              Fichier(QStringList{"ERR0820 Lecture Carte Vorara OK sans Carte CPS"} + kDurand));
    // The stored row shows which date was used: 5, 3 and 26 became 05032026, present twice. Before
    // it stand the first 13 digits of the number that opens kDurand. A missing parameter reads as
    // an empty string and fails the comparison.
    EXPECT_EQ(l.run.parametre(19).value_or(QString()), QStringLiteral("1750175123456 0503202605032026 LV0"));
}

// The card-services debugging switch: the rows stored for the portable
// reader are shown in the group viewer, and the input of a full reading.
TEST(LectureVoraraE2E, DVFMontreLesGroupesQuandLaConfigurationLeDemande) {
    Lecture l;
    QFile ini(l.run.cheminEchange(QStringLiteral("VORARA.INI")));
    // The switch must be on disk, and the file closed, before the command starts.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CNDA]\r\nVisu_API=OUI\r\n");
    ini.close();
    ASSERT_EQ(l.executer(QStringLiteral("DVF#1")), 1);
    const QStringList vues = l.run.journal();
    ASSERT_EQ(vues.size(), 5) << vues.join(u'\n').toStdString();
    for (const QString& v : vues)
        EXPECT_TRUE(v.contains(QStringLiteral("\tvisu_grp\t"))) << v.toStdString();

    Lecture complete;
    // With the rights function answering F022, the program falls back to a full reading, whose
    // input is what the switch shows.
    complete.lecteur.forcer("SSV_LireDroitsVorara", "F022");
    // The second run has its own exchange directory, so it needs its own copy of the switch.
    ASSERT_TRUE(QFile::copy(l.run.cheminEchange(QStringLiteral("VORARA.INI")),
                            complete.run.cheminEchange(QStringLiteral("VORARA.INI"))));
    ASSERT_EQ(complete.executer(QStringLiteral("DVF#1"), {QStringLiteral("OK"), QStringLiteral("OK")}), 0);
    const QStringList entree = complete.run.journal();
    ASSERT_EQ(entree.size(), 2) << entree.join(u'\n').toStdString();
    // Entry 0 is the warning about the reader's software, closed by the first "OK". Both dates are
    // the run's clock, year first.
    EXPECT_EQ(entree[1],
              QStringLiteral("Message\tVisualisation des Paramètres d'entrée\tLecture Carte Vorara "
                             "(20260315 , 20260315)\tOK"));
}

TEST(LectureVoraraE2E, DVFAbandonDansLaFenetreDeDate) {
    Lecture l;
    ASSERT_EQ(l.executer(QStringLiteral("DVF"), {QStringLiteral("Annuler")}), 1);
    EXPECT_EQ(l.run.fichier(QStringLiteral("B_DVF.REP")),
              "ERR0999 Abandon du traitement par l'utilisateur\r\n");
}

TEST(LectureVoraraE2E, DVBChoixDansLaListe) {
    Lecture l;
    // "Ok" accepts the date window, then the list is answered. Its index starts at 0: 4 is the
    // fifth beneficiary, LEA.
    ASSERT_EQ(l.executer(QStringLiteral("DVB"), {QStringLiteral("Ok"), QStringLiteral("Liste_ben=4\tOk")}),
              1);
    const QStringList lignes =
        cp1252::decoder(l.run.fichier(QStringLiteral("B_DVB.REP"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 42);
    // DVB writes "Sans" with a capital where DVF writes "sans", and the comparison is
    // case-sensitive.
    EXPECT_EQ(lignes[0], u"ERR0820 Lecture Carte Vorara OK Sans Carte CPS");
    EXPECT_EQ(lignes[7], u"05 ; No de Bénéficiaire");
    EXPECT_EQ(lignes[10], u"LEA");
    // The insured is PIERRE, although the beneficiary chosen is LEA.
    EXPECT_EQ(lignes[17], u"DURAND,PIERRE,15/01/1975");
    // Coverage 0100, the insured without exemption: the common rate.
    EXPECT_EQ(lignes[25], u"070,0 ; Pas d'exonération");
    // DVB writes the period as day/month/year; DVF gives the same dates as 20260101 and 20261231.
    EXPECT_EQ(lignes[27], u"01/01/2026,31/12/2026,00100 ; Periode de Droits  1");
    EXPECT_EQ(lignes[40], u"N");
}

TEST(LectureVoraraE2E, DVBUnSeulBeneficiaireEtAbandonDuChoix) {
    {
        Lecture l("Familles/MOREAU_ANNE.grp");
        // No answer is scripted: with a single beneficiary the list does not open. DURAND's five
        // do open it below, and there it is cancelled.
        ASSERT_EQ(l.executer(QStringLiteral("DVB#1")), 1);
        const QStringList lignes =
            cp1252::decoder(l.run.fichier(QStringLiteral("B_DVB.REP"))).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lignes.size(), 42);
        EXPECT_EQ(lignes[9], u"MOREAU");
        EXPECT_EQ(lignes[13], u"40100");
    }
    Lecture l;
    ASSERT_EQ(l.executer(QStringLiteral("DVB#1"), {QStringLiteral("Annuler")}), 1);
    EXPECT_EQ(l.run.fichier(QStringLiteral("B_DVB.REP")),
              "ERR0999 Abandon du traitement par l'utilisateur\r\n");
}

TEST(LectureVoraraE2E, FonctionDroitsAbsenteLectureComplete) {
    Lecture l;
    l.lecteur.forcer("SSV_LireDroitsVorara", "F022");
    // Exit code 0 although no CPS is in the reader: the full reading answers ERR0000, not ERR0820.
    ASSERT_EQ(l.executer(QStringLiteral("DVF#1"), {QStringLiteral("OK")}), 0);
    const QStringList lignes =
        cp1252::decoder(l.run.fichier(QStringLiteral("B_DVF.REP"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 17);
    EXPECT_EQ(lignes[0], u"ERR0000 Lecture Carte Vorara OK");
    EXPECT_EQ(lignes[8],
              u"DURAND,PIERRE,15/01/1975,01,00 - Assuré,00100,12345678,O,,,,,,,,,,,,,,,,,,,,,,,,,,,,");
    EXPECT_EQ(lignes[14], u" ; Génération de Carte Vorara");
    EXPECT_EQ(lignes[15], u" ; No de Série de Carte Vorara");
    const QStringList journal = l.run.journal();
    // front() on an empty list is undefined, so the test stops here if no box was shown.
    ASSERT_FALSE(journal.isEmpty());
    EXPECT_TRUE(journal.front().contains(QStringLiteral("Attention Version du Logiciel Lecteur")));
}

TEST(LectureVoraraE2E, CarteAbsenteRepondLErreurDesServicesCarte) {
    Lecture l(nullptr);
    ASSERT_EQ(l.executer(QStringLiteral("DVF#1")), 1);
    // The card services' code appears twice, in the status and at the head of the message, and no
    // card line follows.
    EXPECT_EQ(l.run.fichier(QStringLiteral("B_DVF.REP")),
              "ERRF002 F002 - Carte Vorara absente du lecteur.\r\n");
}
