// Files handed over to the host after a commit: each text written once, in
// its order, in Windows-1252; what a killed run recorded is written by the
// next one, only the rest of a text it had begun to add; nothing of a
// transaction rolled back.
#include "common/RemiseHote.h"

#include "common/EtatRequete.h"
#include "foundation/Cp1252.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/VerrouUtilisation.h"
#include "support/BaseTemporaire.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using test::ecrireOctets;
using test::lireOctets;

namespace {

class Remise : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    db::BasesOuvertes bases;
    EtatRequete requete;
    Horloge horloge;

    void SetUp() override {
        const QString base = chemin(QStringLiteral("v_data3.mdb"));
        ASSERT_TRUE(test::creerBase(base, {QStringLiteral("CREATE TABLE ESSAI (Valeur INTEGER)")}));
        ASSERT_TRUE(bases.espace.ouvrir(base, QStringLiteral("main"), bases.BaseLocale).ok());
        requete.RepEchange = dossier.path() + u'/';
    }
    void TearDown() override { bases.espace.fermerTout(); }

    QString chemin(const QString& nom) const { return dossier.filePath(nom); }
    std::optional<QByteArray> fichier(const QString& nom) const {
        if (!QFile::exists(chemin(nom))) return std::nullopt;
        return lireOctets(chemin(nom));
    }
    // The transaction of a subsystem: its row and the record of the texts.
    void enregistrer(RemiseHote& r, bool valider = true) {
        ASSERT_TRUE(bases.espace.commencerTransactionEcriture({&bases.BaseLocale}).ok());
        ASSERT_TRUE(bases.BaseLocale.executer(QStringLiteral("INSERT INTO ESSAI VALUES (1)")).ok());
        ASSERT_TRUE(EnregistrerRemise(bases, requete, horloge, r).ok());
        ASSERT_NE(r.numero, 0);
        if (valider) {
            ASSERT_TRUE(bases.espace.validerTransaction(true).ok());
        } else {
            ASSERT_TRUE(bases.espace.annulerTransaction().ok());
            AbandonnerRemise(r);
        }
    }
    void reprendre() { ReprendreRemises(bases, requete, horloge); }
    QStringList caches() const {
        return QDir(dossier.path()).entryList({QStringLiteral(".B_*")}, QDir::Files | QDir::Hidden);
    }
    QList<IssueTexte> issues(const RemiseHote& r) const {
        QList<IssueTexte> l;
        for (const TexteRemis& t : r.textes)
            l << t.issue;
        return l;
    }
};

const QString kTexte = QStringLiteral("Séance n°1 ; 25,00 €\r\n");
const QByteArray kOctets = "S\xE9"
                           "ance n\xB0"
                           "1 ; 25,00 \x80\r\n";

} // namespace

// Each mode on a file that is there or not, prepared before the commit or
// written whole after it.
TEST_F(Remise, ChaqueModeLaisseSonFichier) {
    struct Cas {
        const char* nom;
        ModeRemise mode;
        std::optional<QByteArray> avant;
        bool preparer;
        std::optional<QByteArray> apres;
    };
    const Cas cas[] = {
        {"remplacé, préparé", ModeRemise::Remplacer, "ancien\r\n", true, kOctets},
        {"remplacé, écrit après", ModeRemise::Remplacer, "ancien\r\n", false, kOctets},
        {"créé", ModeRemise::Remplacer, std::nullopt, true, kOctets},
        {"complété", ModeRemise::Ajouter, "ancien\r\n", false, "ancien\r\n" + kOctets},
        {"complété, créé", ModeRemise::Ajouter, std::nullopt, true, kOctets},
        {"supprimé", ModeRemise::Supprimer, "ancien\r\n", false, std::nullopt},
        {"supprimé, absent", ModeRemise::Supprimer, std::nullopt, false, std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString nom = QStringLiteral("B_TLATLA.FAC");
        QFile::remove(chemin(nom));
        if (c.avant) ecrireOctets(chemin(nom), *c.avant);
        RemiseHote r;
        if (c.mode == ModeRemise::Remplacer) r.remplacer(nom, kTexte);
        if (c.mode == ModeRemise::Ajouter) r.ajouter(nom, kTexte);
        if (c.mode == ModeRemise::Supprimer) r.supprimer(nom);
        if (c.preparer) {
            EXPECT_TRUE(PreparerRemise(requete, r));
        }
        enregistrer(r);
        // Nothing is the host's before the commit.
        EXPECT_EQ(fichier(nom), c.avant);
        EXPECT_TRUE(RemettreFichiers(bases, requete, horloge, r));
        EXPECT_EQ(fichier(nom), c.apres);
        EXPECT_EQ(issues(r), QList{IssueTexte::Ecrit});
        EXPECT_EQ(caches(), QStringList());
        // Written once: a later run finds nothing to write again.
        reprendre();
        EXPECT_EQ(fichier(nom), c.apres);
        OublierRemises(bases.BaseLocale);
    }
}

// The texts of a transaction in their order, two files appended turn by
// turn; the end step forgets them and no later run writes them again.
TEST_F(Remise, PlusieursTextesDansLeurOrdre) {
    ecrireOctets(chemin(QStringLiteral("B_TLATLA.FAC")), "0\r\n");
    RemiseHote r;
    r.ajouter(QStringLiteral("B_TLATLA.FAC"), QStringLiteral("1\r\n"));
    r.ajouter(QStringLiteral("B_TLACON.FAC"), QStringLiteral("a\r\n"));
    r.ajouter(QStringLiteral("B_TLATLA.FAC"), QStringLiteral("2\r\n"));
    r.remplacer(QStringLiteral("B_TLA.REP"), QStringLiteral("ERR0000\r\n"));
    r.ajouter(QStringLiteral("B_TLACON.FAC"), QStringLiteral("b\r\n"));
    enregistrer(r);
    EXPECT_TRUE(RemettreFichiers(bases, requete, horloge, r));
    OublierRemises(bases.BaseLocale);
    reprendre();
    EXPECT_EQ(fichier(QStringLiteral("B_TLATLA.FAC")), QByteArray("0\r\n1\r\n2\r\n"));
    EXPECT_EQ(fichier(QStringLiteral("B_TLACON.FAC")), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(fichier(QStringLiteral("B_TLA.REP")), QByteArray("ERR0000\r\n"));
    EXPECT_EQ(test::lireSql(chemin(QStringLiteral("v_data3.mdb")),
                            QStringLiteral("SELECT COUNT(*) FROM REMISES_HOTE")),
              QStringLiteral("0"));
}

// What a killed run leaves, and what the next run makes of it: the texts
// written, an append's bytes already there never added again, only the
// rest of one cut short; a file the host took since gets nothing more.
TEST_F(Remise, RepriseApresUnArret) {
    const QByteArray ancien = "000000077\r\n";
    const QByteArray premier = "000000101\r\n*FINFAC\r\n";
    const QByteArray second = "000000102\r\n*FINFAC\r\n";
    struct Cas {
        const char* nom;
        bool taillesNotees; // killed after the sizes' commit
        QByteArray laisse;  // B_TLATLA.FAC as the kill left it
        QByteArray attendu; // after the next run
    };
    const Cas cas[] = {
        {"arrêt avant toute écriture", false, ancien, ancien + premier + second},
        {"rien d'ajouté", true, ancien, ancien + premier + second},
        {"premier coupé", true, ancien + premier.left(5), ancien + premier + second},
        {"premier ajouté", true, ancien + premier, ancien + premier + second},
        {"second coupé", true, ancien + premier + second.left(12), ancien + premier + second},
        {"tout ajouté", true, ancien + premier + second, ancien + premier + second},
        {"repris par l'hôte depuis", true, "", ""},
        {"réécrit par l'hôte depuis", true, "000000099\r\n*FINFAC\r\n", "000000099\r\n*FINFAC\r\n"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrireOctets(chemin(QStringLiteral("B_TLATLA.FAC")), ancien);
        RemiseHote r;
        r.ajouter(QStringLiteral("B_TLATLA.FAC"), cp1252::decoder(premier));
        r.ajouter(QStringLiteral("B_TLATLA.FAC"), cp1252::decoder(second));
        r.remplacer(QStringLiteral("B_TLA.REP"), QStringLiteral("ERR0000\r\n"));
        enregistrer(r);
        // The sizes' commit of the killed run.
        for (int ordre = 0; c.taillesNotees && ordre < 2; ++ordre)
            ASSERT_TRUE(bases.BaseLocale
                            .executer(QStringLiteral("UPDATE REMISES_HOTE SET Etat = 1, TailleAvant = ? "
                                                     "WHERE Ordre = ?"),
                                      {ancien.size() + (ordre == 0 ? 0 : premier.size()), ordre})
                            .ok());
        ecrireOctets(chemin(QStringLiteral("B_TLATLA.FAC")), c.laisse);
        QFile::remove(chemin(QStringLiteral("B_TLA.REP")));
        reprendre();
        EXPECT_EQ(fichier(QStringLiteral("B_TLATLA.FAC")), c.attendu);
        EXPECT_EQ(fichier(QStringLiteral("B_TLA.REP")), QByteArray("ERR0000\r\n"));
        // Marked written: a second replay adds nothing.
        ecrireOctets(chemin(QStringLiteral("B_TLA.REP")), "pris par l'hôte");
        reprendre();
        EXPECT_EQ(fichier(QStringLiteral("B_TLATLA.FAC")), c.attendu);
        EXPECT_EQ(fichier(QStringLiteral("B_TLA.REP")), QByteArray("pris par l'hôte"));
        OublierRemises(bases.BaseLocale);
    }
}

// A killed run's answer to the command this run serves is not written by
// its replays (a FAC killed after its commit, then FAC cancelled): the
// failure this run's start wrote stands until this run answers. The killed
// run's other files are written as given, and a later run, whatever its
// command, does not bring the answer back.
TEST_F(Remise, LaReponseDUneExecutionPrecedenteNeRemplacePasCelleDeLaCommande) {
    const QByteArray prealable = "ERR0999 Abandon du traitement par l'utilisateur\r\n";
    RemiseHote tuee;
    tuee.ajouter(QStringLiteral("B_TLATLA.FAC"), kTexte);
    tuee.remplacer(QStringLiteral("B_FAC.REP"),
                   QStringLiteral("ERR0000 OK, 2 paiement(s) enregistré(s)\r\n"));
    tuee.remplacer(QStringLiteral("B_TLA.REP"), QStringLiteral("ERR0000\r\n"),
                   QStringLiteral("ERR0000 incomplet\r\n"));
    enregistrer(tuee);
    // This run's start: the earlier answer removed, its failure written.
    ecrireOctets(chemin(QStringLiteral("B_FAC.REP")), prealable);
    ReprendreRemises(bases, requete, horloge, {QStringLiteral("B_SLD.REP"), QStringLiteral("b_fac.rep")});
    EXPECT_EQ(fichier(QStringLiteral("B_FAC.REP")), prealable);
    EXPECT_EQ(fichier(QStringLiteral("B_TLATLA.FAC")), kOctets);
    EXPECT_EQ(fichier(QStringLiteral("B_TLA.REP")), QByteArray("ERR0000\r\n"));

    // The run's own hand-overs write their answer, and nothing older.
    QFile::remove(chemin(QStringLiteral("B_TLA.REP")));
    RemiseHote sienne;
    sienne.ajouter(QStringLiteral("B_TLACON.FAC"), QStringLiteral("a\r\n"));
    enregistrer(sienne);
    EXPECT_TRUE(RemettreFichiers(bases, requete, horloge, sienne));
    EXPECT_EQ(fichier(QStringLiteral("B_FAC.REP")), prealable);
    EXPECT_EQ(fichier(QStringLiteral("B_TLA.REP")), std::nullopt);
    RemiseHote reponse;
    reponse.remplacer(QStringLiteral("B_FAC.REP"), QStringLiteral("ERR0000 OK, 1 paiement(s)\r\n"));
    enregistrer(reponse);
    EXPECT_TRUE(RemettreFichiers(bases, requete, horloge, reponse));
    EXPECT_EQ(fichier(QStringLiteral("B_FAC.REP")), QByteArray("ERR0000 OK, 1 paiement(s)\r\n"));

    // This run killed before its end step forgot the records, then another
    // command: its answer may be written again, never the older one.
    QFile::remove(chemin(QStringLiteral("B_FAC.REP")));
    reprendre();
    EXPECT_EQ(fichier(QStringLiteral("B_FAC.REP")), QByteArray("ERR0000 OK, 1 paiement(s)\r\n"));
    EXPECT_EQ(fichier(QStringLiteral("B_TLATLA.FAC")), kOctets);
    EXPECT_EQ(fichier(QStringLiteral("B_TLA.REP")), std::nullopt);
}

// A transaction rolled back leaves nothing to write, now or later, and its
// hidden files go.
TEST_F(Remise, RienApresUneAnnulation) {
    ecrireOctets(chemin(QStringLiteral("B_TLA.REP")), "ancien\r\n");
    RemiseHote r;
    r.remplacer(QStringLiteral("B_TLA.REP"), QStringLiteral("ERR0000\r\n"));
    r.ajouter(QStringLiteral("B_TLATLA.FAC"), QStringLiteral("1\r\n"));
    EXPECT_TRUE(PreparerRemise(requete, r));
    EXPECT_EQ(caches().size(), 1);
    enregistrer(r, false);
    EXPECT_EQ(caches(), QStringList());
    reprendre();
    EXPECT_EQ(fichier(QStringLiteral("B_TLA.REP")), QByteArray("ancien\r\n"));
    EXPECT_EQ(fichier(QStringLiteral("B_TLATLA.FAC")), std::nullopt);
    EXPECT_EQ(
        test::lireSql(chemin(QStringLiteral("v_data3.mdb")), QStringLiteral("SELECT COUNT(*) FROM ESSAI")),
        QStringLiteral("0"));
}

// A text that cannot be written (a folder under its name, a name outside
// the exchange directory): the later texts of its file are not written
// either, and an answer after it takes its text for that case. The text
// its file could not take is kept; a name no file may have is given up.
TEST_F(Remise, UnTexteNonEcritEtCeuxQuiLeSuivent) {
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("B_TLABEN.FAC")));
    ecrireOctets(chemin(QStringLiteral("B_TLATLA.FAC")), "0\r\n");
    RemiseHote r;
    r.ajouter(QStringLiteral("B_TLATLA.FAC"), QStringLiteral("1\r\n"));
    r.ajouter(QStringLiteral("B_TLABEN.FAC"), QStringLiteral("droits\r\n"));
    r.ajouter(QStringLiteral("B_TLABEN.FAC"), QStringLiteral("suite\r\n"));
    r.remplacer(QStringLiteral("../B_TLA.REP"), QStringLiteral("ailleurs\r\n"));
    r.ajouter(QStringLiteral(".B_TLATLA.FAC.1.0"), QStringLiteral("caché\r\n"));
    r.remplacer(QStringLiteral("B_TLA.REP"), QStringLiteral("ERR0000\r\n"),
                QStringLiteral("ERR0999 incomplet\r\n"));
    r.ajouter(QStringLiteral("B_TLATLA.FAC"), QStringLiteral("2\r\n"));
    EXPECT_FALSE(PreparerRemise(requete, r));
    enregistrer(r);
    EXPECT_FALSE(RemettreFichiers(bases, requete, horloge, r));
    using I = IssueTexte;
    EXPECT_EQ(issues(r), (QList{I::Ecrit, I::NonEcrit, I::NonEcrit, I::NonEcrit, I::NonEcrit,
                                I::EcritSiIncomplet, I::Ecrit}));
    EXPECT_EQ(fichier(QStringLiteral("B_TLATLA.FAC")), QByteArray("0\r\n1\r\n2\r\n"));
    EXPECT_EQ(fichier(QStringLiteral("B_TLA.REP")), QByteArray("ERR0999 incomplet\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(dossier.path()).filePath(QStringLiteral("../B_TLA.REP"))));
    EXPECT_EQ(caches(), QStringList());
    EXPECT_EQ(r.textes[1].enAttente, true);
    EXPECT_EQ(r.textes[3].enAttente, false);
    // The file takes it at the next run: written there, once.
    OublierRemises(bases.BaseLocale);
    ASSERT_TRUE(QDir(dossier.path()).rmdir(QStringLiteral("B_TLABEN.FAC")));
    reprendre();
    reprendre();
    EXPECT_EQ(fichier(QStringLiteral("B_TLABEN.FAC")), QByteArray("droits\r\nsuite\r\n"));
    EXPECT_EQ(fichier(QStringLiteral("B_TLATLA.FAC")), QByteArray("0\r\n1\r\n2\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(dossier.path()).filePath(QStringLiteral("../B_TLA.REP"))));
}

// A host file that cannot be written, then can again: every text the run
// could not write is kept over the end step, and reaches the file once, in
// its order, whether the run's next hand-over or the next run finds the
// file writable; the answer of the failed run says it is incomplete.
TEST_F(Remise, UnFichierNonInscriptiblePuisInscriptible) {
    const QString journal = QStringLiteral("B_COMPTA.REP");
    struct Cas {
        const char* nom;
        bool parLaRemiseSuivante; // else by the next run
    };
    for (const Cas c : {Cas{"remise suivante", true}, Cas{"exécution suivante", false}}) {
        SCOPED_TRACE(c.nom);
        QFile::remove(chemin(journal));
        ecrireOctets(chemin(journal), "0\r\n");
        // Unwritable: a link is never followed.
        const QString cible = chemin(QStringLiteral("ailleurs"));
        ASSERT_TRUE(QFile::rename(chemin(journal), cible));
        ASSERT_TRUE(QFile::link(cible, chemin(journal)));
        for (const char* ligne : {"SUP:1\r\n", "MOD:2\r\n"}) {
            RemiseHote r;
            r.ajouter(journal, QString::fromLatin1(ligne));
            r.remplacer(QStringLiteral("B_FAC.REP"), QStringLiteral("ERR0000 OK\r\n"),
                        QStringLiteral("ERR0999 incomplet\r\n"));
            enregistrer(r);
            EXPECT_FALSE(RemettreFichiers(bases, requete, horloge, r));
            EXPECT_EQ(issues(r), (QList{IssueTexte::NonEcrit, IssueTexte::EcritSiIncomplet}));
            EXPECT_TRUE(r.textes[0].enAttente);
            EXPECT_EQ(fichier(QStringLiteral("B_FAC.REP")), QByteArray("ERR0999 incomplet\r\n"));
            OublierRemises(bases.BaseLocale);
            reprendre(); // the link still there: nothing written
        }
        EXPECT_EQ(lireOctets(cible), QByteArray("0\r\n"));
        ASSERT_TRUE(QFile::remove(chemin(journal)));
        ASSERT_TRUE(QFile::rename(cible, chemin(journal)));
        if (c.parLaRemiseSuivante) {
            RemiseHote r;
            r.ajouter(journal, QStringLiteral("PMT:3\r\n"));
            enregistrer(r);
            EXPECT_TRUE(RemettreFichiers(bases, requete, horloge, r));
        } else {
            reprendre();
        }
        OublierRemises(bases.BaseLocale);
        reprendre();
        const QByteArray attendu =
            c.parLaRemiseSuivante ? "0\r\nSUP:1\r\nMOD:2\r\nPMT:3\r\n" : "0\r\nSUP:1\r\nMOD:2\r\n";
        EXPECT_EQ(fichier(journal), attendu);
        EXPECT_EQ(test::lireSql(chemin(QStringLiteral("v_data3.mdb")),
                                QStringLiteral("SELECT COUNT(*) FROM REMISES_HOTE")),
                  QStringLiteral("0"));
    }
}

// A text its file cannot take, whose mark as waiting the base refuses too
// (a trigger): never forgotten. A whole file is kept by the end step, the
// mark committed there or, still refused, the record left as it stood; an
// append is replayed in its order before the next text of its file. Each
// text lands once.
TEST_F(Remise, TexteEnAttenteDontLaMarqueEstRefusee) {
    struct Cas {
        const char* nom;
        bool ajout;
        bool refusALaFin;    // the mark still refused by the end step
        bool remiseSuivante; // another text of the file handed over in the run
        const char* attendu;
    };
    const Cas cas[] = {
        {"fichier entier, marqué à la fin", false, false, false, "1\r\n"},
        {"fichier entier, toujours refusé", false, true, false, "1\r\n"},
        {"ajout suivi d'un autre", true, false, true, "0\r\n1\r\n2\r\n"},
        {"ajout suivi d'un autre, toujours refusé", true, true, true, "0\r\n1\r\n2\r\n"},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString nom = QStringLiteral("B_ESSAI%1.REP").arg(++n);
        // Unwritable: a folder under its name.
        ASSERT_TRUE(QDir().mkdir(chemin(nom)));
        RemiseHote r;
        if (c.ajout)
            r.ajouter(nom, QStringLiteral("1\r\n"));
        else
            r.remplacer(nom, QStringLiteral("1\r\n"));
        enregistrer(r);
        ASSERT_TRUE(bases.BaseLocale
                        .executer(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON REMISES_HOTE WHEN "
                                                 "NEW.Etat = 3 BEGIN SELECT RAISE(ABORT, 'refus'); END"))
                        .ok());
        EXPECT_FALSE(RemettreFichiers(bases, requete, horloge, r));
        EXPECT_TRUE(r.textes[0].enAttente);
        ASSERT_TRUE(QDir().rmdir(chemin(nom)));
        if (c.ajout) ecrireOctets(chemin(nom), "0\r\n");
        if (c.remiseSuivante) {
            RemiseHote suivante;
            suivante.ajouter(nom, QStringLiteral("2\r\n"));
            enregistrer(suivante);
            EXPECT_TRUE(RemettreFichiers(bases, requete, horloge, suivante));
        }
        if (!c.refusALaFin) bases.BaseLocale.executer(QStringLiteral("DROP TRIGGER refus"));
        OublierRemises(bases.BaseLocale); // the end step
        bases.BaseLocale.executer(QStringLiteral("DROP TRIGGER IF EXISTS refus"));
        reprendre(); // the next run
        OublierRemises(bases.BaseLocale);
        reprendre();
        EXPECT_EQ(fichier(nom), QByteArray(c.attendu));
    }
}

// A file an outside program takes from a folder of its own, named by its
// whole path: written, and replayed, there; a path that climbs out of a
// folder or names a hidden file is never written.
TEST_F(Remise, UnFichierDUnAutreDossierParSonCheminComplet) {
    QTemporaryDir autre;
    const QString cible = autre.filePath(QStringLiteral("AG2035.AG"));
    ecrireOctets(cible, "0\r\n");
    RemiseHote r;
    r.ajouter(cible, QStringLiteral("1\r\n"));
    r.ajouter(autre.path() + QStringLiteral("/../AG2035.AG"), QStringLiteral("dehors\r\n"));
    r.ajouter(autre.path() + QStringLiteral("/.AG2035.AG"), QStringLiteral("caché\r\n"));
    r.ajouter(autre.path() + QStringLiteral("/./AG2035.AG"), QStringLiteral("point\r\n"));
    enregistrer(r);
    EXPECT_FALSE(RemettreFichiers(bases, requete, horloge, r));
    using I = IssueTexte;
    EXPECT_EQ(issues(r), (QList{I::Ecrit, I::NonEcrit, I::NonEcrit, I::NonEcrit}));
    EXPECT_EQ(lireOctets(cible), QByteArray("0\r\n1\r\n"));
    EXPECT_FALSE(QFile::exists(autre.path() + QStringLiteral("/.AG2035.AG")));

    // Killed after its commit, before any byte: the next run adds it there.
    RemiseHote suite;
    suite.ajouter(cible, QStringLiteral("2\r\n"));
    enregistrer(suite);
    reprendre();
    EXPECT_EQ(lireOctets(cible), QByteArray("0\r\n1\r\n2\r\n"));
}

// A file of a folder other workstations share, killed once its size was
// noted, before or after its bytes: its lock died with it, and another
// workstation may have appended an equal record since, or the accounting
// program taken the file. The replay adds the text once in all; where it
// cannot know whether the program got it (the file taken after the bytes
// may have landed), it adds it again and says so, naming the record.
TEST_F(Remise, UnFichierPartageApresUnArretAutrePosteOuFichierPris) {
    QTemporaryDir autre;
    QTemporaryDir autrePoste;
    const QString cible = autre.filePath(QStringLiteral("AG2035.AG"));
    const QByteArray avant = "0\r\n";
    const QByteArray sien = "1;25,00\r\n";
    // The other workstation: a local base of its own.
    db::BasesOuvertes bases2;
    EtatRequete requete2;
    const QString base2 = autrePoste.filePath(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(test::creerBase(base2, {QStringLiteral("CREATE TABLE ESSAI (Valeur INTEGER)")}));
    ASSERT_TRUE(bases2.espace.ouvrir(base2, QStringLiteral("main"), bases2.BaseLocale).ok());
    requete2.RepEchange = autrePoste.path() + u'/';
    const auto ajoutAutrePoste = [&] {
        RemiseHote r;
        r.ajouter(cible, cp1252::decoder(sien));
        ASSERT_TRUE(EnregistrerRemise(bases2, requete2, horloge, r).ok());
        EXPECT_TRUE(RemettreFichiers(bases2, requete2, horloge, r));
        OublierRemises(bases2.BaseLocale);
    };
    enum Octets { Aucun, SansFin, AvecFin }; // killed before its bytes, after them, after their note
    struct Cas {
        const char* nom;
        Octets octets;
        bool autrePosteAjoute;
        bool pris; // the program took the file (emptied it) since
        QByteArray attendu;
        bool doute;
    };
    const Cas cas[] = {
        {"rien d'ajouté, puis un autre poste, le même", Aucun, true, false, avant + sien + sien, false},
        {"ajouté, puis un autre poste, le même", AvecFin, true, false, avant + sien + sien, false},
        {"ajouté sans fin notée, puis un autre poste", SansFin, true, false, avant + sien + sien, false},
        {"rien d'ajouté, puis le fichier pris", Aucun, false, true, sien, false},
        {"ajouté, puis le fichier pris", AvecFin, false, true, "", false},
        {"ajouté sans fin notée, puis le fichier pris", SansFin, false, true, sien, true},
        {"ajouté sans fin notée, pris, puis un autre poste", SansFin, true, true, sien + sien, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString journal = db::VerrouUtilisation::cheminVerrou(cible);
        QFile::remove(journal);
        ecrireOctets(cible, avant);
        RemiseHote r;
        r.ajouter(cible, cp1252::decoder(sien));
        enregistrer(r);
        if (c.octets != Aucun) {
            EXPECT_TRUE(RemettreFichiers(bases, requete, horloge, r));
            EXPECT_EQ(lireOctets(cible), avant + sien);
        }
        // Killed between its bytes and the note that they are written.
        if (c.octets == SansFin) {
            QByteArray notes = lireOctets(journal);
            ASSERT_TRUE(notes.endsWith("\tfait\n"));
            notes.chop(notes.size() - notes.lastIndexOf('\n', notes.size() - 2) - 1);
            ecrireOctets(journal, notes);
        }
        // Killed before its mark: the record as the noting of the size
        // left it.
        ASSERT_TRUE(
            bases.BaseLocale
                .executer(QStringLiteral("UPDATE REMISES_HOTE SET Etat = 1, TailleAvant = ?"), {avant.size()})
                .ok());
        if (c.pris) ecrireOctets(cible, {});
        if (c.autrePosteAjoute) ajoutAutrePoste();
        reprendre();
        EXPECT_EQ(lireOctets(cible), c.attendu);
        const QStringList doutes = PrendreDoutesRemises();
        EXPECT_EQ(doutes.size(), c.doute ? 1 : 0);
        if (c.doute) {
            EXPECT_TRUE(doutes.value(0).contains(cible));
            EXPECT_TRUE(doutes.value(0).endsWith(QStringLiteral("1;25,00"))) << doutes.value(0).toStdString();
        }
        // Marked written: a second replay adds nothing.
        reprendre();
        EXPECT_EQ(lireOctets(cible), c.attendu);
        OublierRemises(bases.BaseLocale);
    }
    bases2.espace.fermerTout();
}
