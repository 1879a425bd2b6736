// Whole runs of XPA as a host starts it: the professional recorded from a
// demo CPS (a general practitioner, a nurse; one reading per card for all
// the cases), then the acts of the key
// letters of B_XPA.PAR answered in B_XPA.REP at the delivered tariffs.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The answer's lines, one text, for readable failures.
std::string texte(const QStringList& lignes) {
    return lignes.join(u'\n').toStdString();
}

struct ExportActesE2E : ::testing::Test {
    ExecutionCarvonel run;

    // The professional recorded by a reading of the card (LPS): the base it
    // leaves is made once per card for this build of the tests.
    void professionnel(const char* carte) {
        const QString chemin = QString::fromLatin1(carte);
        const DepartPartage& p =
            Depart(QStringLiteral("professionnel-") + QFileInfo(chemin).completeBaseName(),
                   [&chemin](ExecutionCarvonel& lecture) {
                       QDir().mkpath(lecture.cheminWindows(QStringLiteral("lecteur")));
                       if (!QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/lib/cartesps/") + chemin,
                                        lecture.cheminWindows(QStringLiteral("lecteur/cps.grp"))))
                           return QStringLiteral("copie de la carte ") + chemin;
                       if (lecture.executer(QStringLiteral("LPS@") + lecture.echange()) != 0)
                           return QStringLiteral("LPS : ") + lecture.sortieErreur();
                       return QString();
                   });
        ASSERT_TRUE(p.erreur.isEmpty()) << p.erreur.toStdString();
        ASSERT_TRUE(run.partirDe(p));
    }
    QStringList exporter(const QString& parametres, int sortie = 0) {
        QFile f(run.cheminEchange(QStringLiteral("B_XPA.PAR")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cp1252::encoder(parametres));
        f.close();
        EXPECT_EQ(run.executer(QStringLiteral("XPA@") + run.echange()), sortie)
            << run.sortieErreur().toStdString();
        QStringList l =
            cp1252::decoder(run.fichier(QStringLiteral("B_XPA.REP"))).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
};

TEST_F(ExportActesE2E, MedecinGeneraliste) {
    professionnel("Medecins/MARTIN_PAUL_751012345.grp");
    // Consultations, two technical letters, a nurse's act and a letter that
    // does not exist.
    EXPECT_EQ(
        texte(exporter(QStringLiteral("c ; consultations\r\nK,Z\r\nAMI\r\nXYZ\r\n"))),
        texte({QStringLiteral("ERR0000  OK"), QStringLiteral("C,C,Consultation,0003000,0003000,E"),
               QStringLiteral("CS,CS,Consultation spécialiste,0003000,0003000,E"),
               QStringLiteral("K,K,Acte de spécialité,0000192,0000192,E"),
               QStringLiteral("Z,Z,Acte de radiologie,0000133,0000133,E"), QStringLiteral("FIN_ACTES")}));
    EXPECT_TRUE(run.journal().isEmpty()) << run.journal().join(u'\n').toStdString();
}

TEST_F(ExportActesE2E, Infirmiere) {
    professionnel("Auxiliaires/LEROY_CLAIRE_756012340.grp");
    // Tariffs in francs, set on purpose (the delivered base has euros).
    run.ecrireParametre(56, QStringLiteral("0"));
    EXPECT_EQ(
        texte(exporter(QStringLiteral("AMI , AIS\r\nC\r\nXYZ ; inconnue\r\n"))),
        texte({QStringLiteral("ERR0000  OK"),
               QStringLiteral("AIS,AIS,Acte infirmier de soins,0000265,0000265,F"),
               QStringLiteral("AMI,AMI,Acte infirmier,0000315,0000315,F"), QStringLiteral("FIN_ACTES")}));
}

TEST_F(ExportActesE2E, FichierDeParametresVideOuAbsent) {
    professionnel("Medecins/MARTIN_PAUL_751012345.grp");
    EXPECT_EQ(exporter(QString(), 1), QStringList{QStringLiteral("ERR0999  Erreur de paramètres")});
    QFile::remove(run.cheminEchange(QStringLiteral("B_XPA.PAR")));
    EXPECT_EQ(run.executer(QStringLiteral("XPA@") + run.echange()), 1);
    EXPECT_EQ(run.fichier(QStringLiteral("B_XPA.REP")), QByteArray("ERR0999  Erreur de param\xe8tres\r\n"));
}

} // namespace
