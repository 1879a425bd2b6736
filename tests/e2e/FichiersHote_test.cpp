// Every command form that reads a file the host hands over, given instead a
// link to a file outside the exchange folder: the file is not read, nothing
// of it reaches an answer, a box or the trace, and the run answers as the
// command does for a parameter file it cannot open.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const QByteArray kMarqueur = "MARQUEUR95";

// Lines each reader would take, and answer or show, were it to read them:
// a care-sheet number, an INI line, the payment files' named values.
QByteArray contenuSecret() {
    QByteArray t = kMarqueur + "\r\n008:" + kMarqueur + "\r\n";
    for (const char* nom : {"sNomPrenom", "sNumFact", "NomPatientPmt", "Nom"})
        t += QByteArray(nom) + '=' + kMarqueur + "\r\n";
    for (int i = 0; i < 30; ++i)
        t += kMarqueur + "\r\n";
    return t;
}

struct Forme {
    const char* commande; // with its option
    const char* parametres;
    bool console;        // an entry of the test console
    const char* reponse; // the answer file; nullptr: none
    // The start of its first line; nullptr: a failure (ERR, not ERR0000);
    // "": the parameter list, with no ERR line.
    const char* premiere;
    bool feuille = false; // from a base whose cards were read
};

const Forme kFormes[] = {
    {"SFC", "B_SFC.PAR", false, "B_SFC.REP",
     "ERR0999 Facture abandonnée, problème d'ouverture du fichier de paramètres B_SFC.PAR", true},
    {"SFI", "B_SFC.PAR", false, "B_SFI.REP",
     "ERR0999 Facture abandonnée, problème d'ouverture du fichier de paramètres B_SFC.PAR", true},
    {"SFV", "B_SFC.PAR", false, "B_SFV.REP",
     "ERR0999 Facture abandonnée, problème d'ouverture du fichier de paramètres B_SFC.PAR", true},
    {"TAB", "B_TAB.PAR", false, nullptr, nullptr},
    {"TAB#1", "B_TAB.PAR", false, nullptr, nullptr},
    {"UTI", "B_TAB.PAR", false, nullptr, nullptr},
    {"MED", "B_VIT.PAR", false, "B_VIT.REP", nullptr},
    {"MED#1", "B_VIT.PAR", false, "B_VIT.REP", "ERR0999  Erreur de paramètres"},
    {"IOP", "B_IOP.PAR", false, "B_IOP.REP", nullptr},
    {"IOP#1", "B_IOP.PAR", false, "B_IOP.REP", nullptr},
    {"PCB", "B_PCB.PAR", false, "B_PCB.REP", nullptr},
    {"SIT", "B_SIT.PAR", false, "B_SIT.REP", nullptr},
    {"XPA", "B_XPA.PAR", false, "B_XPA.REP", "ERR0999  Erreur de paramètres"},
    // The list of the parameters, none imported.
    {"INI", "B_INI.PAR", false, "B_INI.REP", ""},
    {"CTA", "B_COMPTA.PAR", true, "B_CTA.REP", nullptr},
    {"RSP", "B_RSP.PAR", true, nullptr, nullptr},
    {"HPT", "B_HPT.PAR", true, nullptr, nullptr},
    {"VIR", "B_VIR.PAR", true, nullptr, nullptr},
};

class FichiersHote : public ::testing::TestWithParam<Forme> {};

TEST_P(FichiersHote, UnLienHorsDuRepertoireDEchangeNEstPasLu) {
    const Forme& f = GetParam();
    LecteurDemo lecteur;
    ExecutionCarvonel run;
    if (f.feuille) {
        const DepartPartage& depart = DepartCartesLues();
        ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();
        ASSERT_TRUE(run.partirDe(depart));
    }
    if (f.console) {
        ASSERT_TRUE(run.installerBaseRecettes());
    }
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("VORARA.INI"), "[DIVERS]\r\nDBG=1\r\n"));
    QTemporaryDir dehors;
    const QString secret = dehors.filePath(QStringLiteral("secret"));
    {
        QFile s(secret);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(contenuSecret());
    }
    const QString lien = run.cheminEchange(QString::fromLatin1(f.parametres));
    ASSERT_TRUE(QFile::link(secret, lien));

    const QString commande = QString::fromLatin1(f.commande);
    const int code = f.console ? run.executerEntree(commande, {}, kDateDemo)
                               : run.executer(commande + u'@' + run.echange(), {}, kDateDemo);
    ASSERT_NE(code, -1) << run.sortieErreur().toStdString();

    // Every file the run left: the exchange folder's (the link aside) and
    // the traces of the private folder.
    for (const QString& dossier : {run.echange(), run.repertoireTemporairePrive()}) {
        for (const QFileInfo& i : QDir(dossier).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (i.isSymLink()) continue;
            QFile fichier(i.absoluteFilePath());
            ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << i.absoluteFilePath().toStdString();
            EXPECT_FALSE(fichier.readAll().contains(kMarqueur)) << i.absoluteFilePath().toStdString();
        }
    }
    const QString boites = run.journal().join(u'\n');
    EXPECT_FALSE(boites.contains(QString::fromLatin1(kMarqueur))) << boites.toStdString();
    EXPECT_TRUE(QFileInfo(lien).isSymLink());
    QFile s(secret);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    EXPECT_EQ(s.readAll(), contenuSecret());

    if (f.reponse) {
        const QString reponse = cp1252::decoder(run.fichier(QString::fromLatin1(f.reponse)));
        const QString premiere = reponse.section(QStringLiteral("\r\n"), 0, 0);
        if (f.premiere && !*f.premiere) {
            EXPECT_FALSE(premiere.isEmpty() || premiere.startsWith(u"ERR")) << reponse.toStdString();
        } else if (f.premiere) {
            EXPECT_TRUE(premiere.startsWith(QString::fromUtf8(f.premiere))) << reponse.toStdString();
        } else {
            EXPECT_TRUE(premiere.startsWith(u"ERR") && !premiere.startsWith(u"ERR0000"))
                << reponse.toStdString();
        }
        EXPECT_FALSE(reponse.contains(QStringLiteral("FIN_ACTES")));
    }
    std::cout << "[ fichiers de l'hôte ] " << f.commande << " : code " << code << ", "
              << run.journal().join(QStringLiteral(" | ")).left(300).toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Formes, FichiersHote, ::testing::ValuesIn(kFormes), [](const auto& i) {
    return QString::fromLatin1(i.param.commande).replace(u'#', u'_').toStdString();
});

} // namespace
