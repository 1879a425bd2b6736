#include "common/FichiersEchange.h"

#include "foundation/Cp1252.h"
#include "platform/sys/FichierNeuf.h"
#include "platform/sys/InfosSysteme.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using test::ecrireOctets;
using test::lireOctets;

namespace {

class FichiersEchange : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString chemin(const QString& nom = QStringLiteral("B_SFC.PAR")) const { return dossier.filePath(nom); }
};

TEST_F(FichiersEchange, LignesDeParametresLuesParLesDeuxLecteurs) {
    struct Cas {
        QByteArray ligne;
        QString valeur, commentaire; // LireLigneValeurCommentaire
        QString valeurParametre;     // LireLigneParametre
    };
    const Cas cas[] = {
        {"  123456789 ;\tNo de facture", "123456789", "No de facture", "123456789"},
        {"\t 42\t; x", "42", "x", "\t 42"},
        {"\t 42\t", "42", "", "\t 42"},
        {"  sans commentaire  ", "sans commentaire", "", "sans commentaire"},
        {"a\tb ; c ; d", "a b", "c ; d", "a\tb"},
        {"Cr\xE9teil;", QStringLiteral("Créteil"), "", QStringLiteral("Créteil")},
        {"", "", "", ""},
    };
    QByteArray fichier;
    for (const Cas& c : cas)
        fichier += c.ligne + "\r\n";
    ecrireOctets(chemin(), fichier);

    FichierLignes f1(chemin());
    FichierLignes f2(chemin());
    ParametreLu lu;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne.toStdString());
        QString valeur, commentaire;
        EXPECT_TRUE(LireLigneValeurCommentaire(f1, valeur, commentaire));
        EXPECT_EQ(valeur, c.valeur);
        EXPECT_EQ(commentaire, c.commentaire);
        LireLigneParametre(f2, lu);
        EXPECT_EQ(lu.LigneParametreLue, cp1252::decoder(c.ligne));
        EXPECT_EQ(lu.ValeurParametre, c.valeurParametre);
    }
    // The end of the file: false for one reader, an empty line for the other.
    QString valeur = "x", commentaire = "y";
    EXPECT_FALSE(LireLigneValeurCommentaire(f1, valeur, commentaire));
    EXPECT_TRUE(valeur.isEmpty() && commentaire.isEmpty());
    LireLigneParametre(f2, lu);
    EXPECT_TRUE(lu.LigneParametreLue.isEmpty() && lu.ValeurParametre.isEmpty());
}

TEST_F(FichiersEchange, FinsDeLigneEtDerniereLigneSansFin) {
    ecrireOctets(chemin(), "a\r\nb\rc\nd\r\n\r\ne");
    FichierLignes f(chemin());
    QStringList lues;
    while (auto l = f.ligneSuivante())
        lues << *l;
    EXPECT_EQ(lues, QStringList({"a", "b", "c", "d", "", "e"}));

    FichierLignes absent(chemin(QStringLiteral("absent.par")));
    EXPECT_FALSE(absent.estOuvert());
    QString v, c;
    EXPECT_FALSE(LireLigneValeurCommentaire(absent, v, c));
}

TEST(SansCommentaire, GardeLeDebutEtOteLesBlancsDeFin) {
    EXPECT_EQ(SansCommentaire("  abc  ; commentaire"), "  abc");
    EXPECT_EQ(SansCommentaire("\tabc\t "), "\tabc\t");
    EXPECT_EQ(SansCommentaire(";tout"), "");
    EXPECT_EQ(SansCommentaire(""), "");
}

TEST(ExtraireChamp, CoupeChampParChamp) {
    struct Cas {
        QString texte, separateur;
        QList<std::pair<QString, int>> attendus; // field and result, until -1
    };
    const Cas cas[] = {
        {"A@@B", "@", {{"A", 1}, {"", 0}, {"B", 1}, {"", -1}}},
        {"A@", "@", {{"A", 1}, {"", -1}}},
        {"ab; cd;e", "; ", {{"ab", 2}, {"cd;e", 4}, {"", -1}}},
        {"aXb", "x", {{"aXb", 3}, {"", -1}}}, // case counts
        {"", "@", {{"", -1}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        QString texte = c.texte, champ = "?";
        for (const auto& [champAttendu, resultat] : c.attendus) {
            EXPECT_EQ(ExtraireChamp(texte, champ, c.separateur), resultat);
            EXPECT_EQ(champ, champAttendu);
        }
    }
    // An empty separator is found at the start: empty field, text unchanged.
    QString texte = "abc", champ;
    EXPECT_EQ(ExtraireChamp(texte, champ, ""), 0);
    EXPECT_EQ(champ, "");
    EXPECT_EQ(texte, "abc");
}

TEST(ChampNumero, ChampParIndex) {
    struct Cas {
        QString texte, separateur;
        int index;
        QString attendu;
    };
    const Cas cas[] = {
        {"a;b;;c", ";", 0, "a"},   {"a;b;;c", ";", 1, "b"},  {"a;b;;c", ";", 2, ""}, {"a;b;;c", ";", 3, "c"},
        {"a;b;;c", ";", 4, ""},    {"a;b;;c", ";", -1, "a"}, {"a;b;", ";", 2, ""},   {"a;b;", ";", 3, ""},
        {"a, b, c", ", ", 2, "c"}, {"", ";", 0, ""},         {"abc", "", 0, ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ChampNumero(c.texte, c.separateur, c.index), c.attendu)
            << c.texte.toStdString() << " [" << c.index << "]";
}

TEST_F(FichiersEchange, LireFichierRendAuPlus64000Caracteres) {
    QByteArray grand(70000, 'x');
    grand[0] = '\xE9';
    ecrireOctets(chemin(), grand);
    const QString lu = LireFichier(chemin());
    EXPECT_EQ(lu.size(), 64000);
    EXPECT_EQ(lu.front(), u'é');
    EXPECT_EQ(LireFichier(chemin(QStringLiteral("absent"))), "");
}

TEST_F(FichiersEchange, EcrireFichierRemplaceToutSansAjouterDeFinDeLigne) {
    const QString rep = chemin(QStringLiteral("B_SFC.REP"));
    EXPECT_TRUE(EcrireFichier(rep, "ERR0999 Abandon\r\nligne de plus\r\n"));
    EXPECT_TRUE(EcrireFichier(rep, "ERR0000 Facture réglée € ŒΩ"));
    EXPECT_EQ(lireOctets(rep), "ERR0000 Facture r\xE9gl\xE9"
                               "e \x80 \x8C?");
}

TEST_F(FichiersEchange, EcrireFichierEnEchecLaisseLAncienFichier) {
    const QString rep = chemin(QStringLiteral("B_SFC.REP"));
    ecrireOctets(rep, "ERR0999\r\n");
    QFile::setPermissions(rep, QFileDevice::ReadOwner);
    EXPECT_FALSE(EcrireFichier(rep, "ERR0000\r\n"));
    EXPECT_EQ(lireOctets(rep), "ERR0999\r\n");
    EXPECT_FALSE(EcrireFichier(dossier.filePath("manque/B_SFC.REP"), "ERR0000\r\n"));
    EXPECT_FALSE(QFile::exists(dossier.filePath("manque")));
}

TEST_F(FichiersEchange, AjouterAuFichierCreeEtProlonge) {
    const QString f = chemin(QStringLiteral("B_NOE.FAC"));
    EXPECT_TRUE(AjouterAuFichier(f, "un\r\n"));
    EXPECT_TRUE(AjouterAuFichier(f, "deux é"));
    EXPECT_EQ(lireOctets(f), "un\r\ndeux \xE9");
    EXPECT_FALSE(AjouterAuFichier(dossier.filePath("manque/B_NOE.FAC"), "x"));
}

// A write cut short (the size limit of the process reached midway) leaves
// the file as it was, never ending with part of the text.
TEST_F(FichiersEchange, AjoutCoupeEnCheminLaisseLeFichierCommeAvant) {
    const QString f = chemin(QStringLiteral("B_TLATLA.FAC"));
    ecrireOctets(f, "0\r\n");
    rlimit avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &avant), 0);
    rlimit limite = avant;
    limite.rlim_cur = 8;
    // Past the limit a write fails instead of the process being stopped.
    const sighandler_t signalAvant = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool ecrit = AjouterOctetsAuFichier(f, "1234567890\r\n", Durabilite::Durable);
    ::setrlimit(RLIMIT_FSIZE, &avant);
    ::signal(SIGXFSZ, signalAvant);
    EXPECT_FALSE(ecrit);
    EXPECT_EQ(lireOctets(f), "0\r\n");
    EXPECT_TRUE(AjouterOctetsAuFichier(f, "1\r\n", Durabilite::Durable));
    EXPECT_EQ(lireOctets(f), "0\r\n1\r\n");
}

// A file the program appends to that is not its own to add to in place:
// another name shares it (a hard link to a file outside the folder), or
// another user owns it and reads it (when the test may act as one). Its
// lines and the new one go into a new file of the program's user, closed to
// other users; the file outside is left as it was. A file of its own open to
// all is added to and closed to other users.
TEST_F(FichiersEchange, AjoutDansUnFichierQuiNEstPasLeSienEnFaitUnNeuf) {
    enum class Plante { LienDur, FichierDAutrui, FichierOuvert };
    const struct {
        const char* quoi;
        Plante plante;
    } cas[] = {{"lien dur", Plante::LienDur},
               {"fichier 0666 d'un autre", Plante::FichierDAutrui},
               {"fichier 0666 du praticien", Plante::FichierOuvert}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        if (c.plante == Plante::FichierDAutrui && ::geteuid() != 0) {
            std::cout << "fichier d'un autre utilisateur non essayé : il y faut root\n";
            continue;
        }
        QTemporaryDir dehors;
        const QString victime = dehors.filePath(QStringLiteral("victime"));
        const QString f = chemin(QStringLiteral("B_XMD.FAC"));
        QFile::remove(f);
        ecrireOctets(f, "R,001\r\n");
        const QByteArray nf = QFile::encodeName(f);
        struct stat avant {};
        ASSERT_EQ(::stat(nf.constData(), &avant), 0);
        switch (c.plante) {
        case Plante::LienDur:
            ASSERT_EQ(::chmod(nf.constData(), 0600), 0);
            ASSERT_EQ(::link(nf.constData(), QFile::encodeName(victime).constData()), 0);
            break;
        case Plante::FichierDAutrui:
            ASSERT_EQ(::chmod(nf.constData(), 0666), 0);
            ASSERT_EQ(::chown(nf.constData(), 65534, 65534), 0);
            break;
        case Plante::FichierOuvert:
            ASSERT_EQ(::chmod(nf.constData(), 0666), 0);
            break;
        }
        EXPECT_TRUE(AjouterOctetsAuFichier(f, "R,002\r\n", Durabilite::Durable));
        EXPECT_EQ(lireOctets(f), "R,001\r\nR,002\r\n");
        struct stat apres {};
        ASSERT_EQ(::lstat(nf.constData(), &apres), 0);
        EXPECT_EQ(apres.st_uid, ::geteuid());
        EXPECT_EQ(apres.st_nlink, 1u);
        EXPECT_EQ(apres.st_mode & 0137, 0u) << std::oct << (apres.st_mode & 0777);
        // Added in place only to a file of its own that no other name shares.
        EXPECT_EQ(apres.st_ino == avant.st_ino, c.plante == Plante::FichierOuvert);
        if (c.plante == Plante::LienDur) {
            EXPECT_EQ(lireOctets(victime), "R,001\r\n");
        }
        EXPECT_EQ(QDir(dossier.path()).entryList({QStringLiteral(".B_XMD*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

} // namespace

// A prepared file appears only when published; abandoned, it leaves
// nothing.
TEST_F(FichiersEchange, PreparerPuisPublierOuAbandonner) {
    const QString chemin = dossier.filePath(QStringLiteral("B_SFC.REP"));
    test::ecrireOctets(chemin, "ancien\r\n");
    const auto t = PreparerFichier(chemin, QStringLiteral("ERR0000 Facture 1\r\n"));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(test::lireOctets(chemin), QByteArray("ancien\r\n"));
    EXPECT_TRUE(PublierFichier(*t, chemin));
    EXPECT_EQ(test::lireOctets(chemin), QByteArray("ERR0000 Facture 1\r\n"));
    const auto u = PreparerFichier(chemin, QStringLiteral("autre"));
    ASSERT_TRUE(u.has_value());
    AbandonnerFichier(*u);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("B_SFC.REP")});
}

// What killed runs left goes; what a live run writes, or a transaction
// still needs, stays.
TEST_F(FichiersEchange, RestesDExecutionsInterrompues) {
    const QString vivant = QString::number(::getpid());
    const QString mort = QStringLiteral("2147483646"); // above any process number
    const QString autreEspace =
        fichiers::EtiquettePoste(QSysInfo::machineHostName(), EspaceProcessus() == QStringLiteral("00000000")
                                                                  ? QStringLiteral("00000001")
                                                                  : QStringLiteral("00000000"));
    const QString journal = dossier.filePath(QStringLiteral("v_data3.mdb-journal"));
    test::ecrireOctets(journal, "journal");
    // Emptied at its commit: a base's journal stays, with nothing in it.
    const QString journalVide = dossier.filePath(QStringLiteral("V_CTA3.MDB-journal"));
    test::ecrireOctets(journalVide, "");
    struct Cas {
        QString nom;
        QByteArray contenu;
        bool reste;
    };
    const Cas cas[] = {
        {QStringLiteral(".B_SFC.REP.") + mort + QStringLiteral(".0123abcd"), "x", false},
        {QStringLiteral(".B_SFC.FAC.") + mort + QStringLiteral(".89abcdef"), "x", false},
        {QStringLiteral(".VORARA.INI.") + mort + QStringLiteral(".89abcdef"), "x", false},
        {QStringLiteral(".B_SFC.REP.") + mort + u'@' + fichiers::HotePourNomTemporaire() +
             QStringLiteral(".0123abcd"),
         "x", false},
        // Another workstation's, in a folder they would share: its process
        // number means nothing here.
        {QStringLiteral(".B_SFC.REP.") + mort + QStringLiteral("@autre-poste.0123abcd"), "x", true},
        // A workstation of the same host name in another process space (a
        // container, a cloned machine).
        {QStringLiteral(".B_SFC.REP.") + mort + u'@' + autreEspace + QStringLiteral(".0123abcd"), "x", true},
        {QStringLiteral(".B_SFC.REP.") + vivant + QStringLiteral(".0123abcd"), "x", true},
        {QStringLiteral(".B_SFC.REP.1.0123abcd"), "x", true},
        {QStringLiteral(".notes.") + mort + QStringLiteral(".0123abcd"), "x", true},
        {QStringLiteral("B_SFC.REP"), "x", true},
        {QStringLiteral("v_data3.mdb-mj0A1B2C3D"),
         dossier.filePath(QStringLiteral("disparu-journal")).toUtf8() + '\0', false},
        {QStringLiteral("v_data3.mdb-mj11111111"), journal.toUtf8() + '\0', true},
        {QStringLiteral("v_data3.mdb-mj22222222"), journalVide.toUtf8() + '\0', false},
    };
    for (const Cas& c : cas)
        test::ecrireOctets(dossier.filePath(c.nom), c.contenu);
    EXPECT_EQ(SupprimerTemporairesAbandonnes(dossier.path() + u'/'), 4);
    EXPECT_EQ(SupprimerSuperJournauxOrphelins(dossier.path() + u'/'), 2);
    for (const Cas& c : cas)
        EXPECT_EQ(QFile::exists(dossier.filePath(c.nom)), c.reste) << c.nom.toStdString();
}
