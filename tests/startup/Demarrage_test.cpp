/*
 * Runs ExecuterLigneCommande on one command line at a time and checks what it leaves in the
 * request state and in services that record calls, files, traces and parameters. The tests fix the
 * order of a start: earlier answers removed, preliminary failure answer written, bases opened,
 * repair if the in-use flag asks for it, flag set, then the command's handler. A stop at one step
 * must leave the later ones undone. State and recorded lists last for a whole test, so a test with
 * several runs clears or counts across them, and a dialogue is announced before the run that shows
 * it.
 */
#include "ServicesFactices.h"
#include "common/ContexteExecution.h"
#include "startup/Demarrage.h"
#include "startup/IdentiteHote.h"
#include "support/NomsDeCas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The final slash matters: answer file names are appended directly to it to form the keys looked
// up in services.fichiers.
const QString kEchange = QStringLiteral("/srv/ech/");

// Gives the tests a start that can succeed: a fixed clock, a Windows directory and a readable host
// identity. A test then spoils the one condition it is about.
class DemarrageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ihm = installerDialogues(contexte);
        // The trace takes its date from this clock. It differs on purpose from the 5 March passed
        // by executer(), which is the date shown with the version, so a mix-up of the two would be
        // seen.
        contexte.horloge.fixer(QDateTime(QDate(2004, 3, 15), QTime(10, 0)));
        // Set by hand because these tests do not go through Main. The final slash is needed, as in
        // the value Main stores.
        contexte.requete.RepWindows = windows.path() + u'/';
        // One value per line, in a fixed order: the first three are shown as "MEDILOG 7.2
        // Cabinet", that is second, first, third.
        ecrireIdentite(QStringLiteral("7.2\r\nMEDILOG\r\nCabinet\r\nFalse\r\n123456789012\r\n"));
    }
    // Truncates, so a test that calls it again replaces the identity written by SetUp instead of
    // adding lines to it.
    void ecrireIdentite(const QString& texte) {
        QFile f(windows.filePath(kFichierIdentiteHote));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texte.toUtf8());
    }
    // Runs on the shared context without resetting it: a second call in the same test starts from
    // the flags and parameters the first one left. The path given is the directory where the
    // dictionary base is looked for.
    IssueCommande executer(const QString& ligne) {
        contexte.requete.LigneCommande = ligne;
        return ExecuterLigneCommande(contexte, services, QStringLiteral("/opt/carvonel"), QDate(2004, 3, 5));
    }
    // Texts of the dialogues shown since the start of the test, in order, and not just those of
    // the last run.
    QStringList textes() const {
        QStringList t;
        for (const auto& m : ihm->vues())
            t << m.texte;
        return t;
    }

    QTemporaryDir windows;
    ContexteExecution contexte;
    std::shared_ptr<DialoguesDeTest> ihm;
    ServicesFactices services{contexte};
};

TEST_F(DemarrageTest, VerEcritSesNeufLignesSansToucherAuDrapeau) {
    // A flag at "0" would make another command repair the bases and write the flag again. VER must
    // do neither, which the checks after the answer confirm.
    services.parametres[52] = QStringLiteral("0");
    services.dictionnaire =
        VersionDictionnaire{QDate(2004, 1, 2), QStringLiteral("V12"), QStringLiteral("2")};
    executer(QStringLiteral("VER@") + kEchange);
    // The ninth line stays empty here because the run is not in health centre mode; the next test
    // shows it filled.
    EXPECT_EQ(services.fichiers.value(kEchange + QStringLiteral("B_VER.REP")),
              QStringLiteral("3.1.0\r\n"
                             "Version 3.1 du 05 mars 2004  (Version 32 Bits)\r\n"
                             "02/01/2004\r\n"
                             "Base dictionnaire du 02/01/2004 (V12)\r\n"
                             "1.31\r\n"
                             "Basée sur la version 1.31 du cahier des charges SESAM-VORARA\r\n"
                             "Intégrée dans le logiciel MEDILOG 7.2 Cabinet\r\n"
                             "N\r\n"
                             "\r\n"));
    EXPECT_EQ(services.parametres.value(52), QStringLiteral("0"));
    EXPECT_FALSE(services.appels.contains(QStringLiteral("reparationAutomatique")));
    EXPECT_FALSE(services.appels.contains(QStringLiteral("miseAJourFormatBase")));
    EXPECT_FALSE(contexte.requete.BasesMarqueesOuvertes);
    EXPECT_TRUE(ihm->vues().isEmpty());
}

TEST_F(DemarrageTest, VerMarqueLAgrementDeTestEtLeCentreDeSante) {
    // Bare line feeds and a last line without an end are accepted as well as the CRLF form used by
    // SetUp.
    ecrireIdentite(QStringLiteral("1\nHOTE\nX\n-1\nTESTCNDA0000"));
    services.parametres[90] = QStringLiteral("1");
    // The code may come in lower case; the answer file still takes the upper-case name B_VER.REP.
    executer(QStringLiteral("ver@") + kEchange);
    const QStringList lignes =
        services.fichiers.value(kEchange + QStringLiteral("B_VER.REP")).split(QStringLiteral("\r\n"));
    // Nine lines that each end in CRLF split into ten pieces, the last one empty.
    ASSERT_EQ(lignes.size(), 10);
    // No dictionary version was given to the services: its date line is left empty and the next
    // says it was not found, so the later lines keep their positions for the host.
    EXPECT_EQ(lignes.at(2), QString());
    EXPECT_EQ(lignes.at(3), QStringLiteral("Version de la base dictionnaire introuvable"));
    EXPECT_EQ(lignes.at(6),
              QStringLiteral("Intégrée dans le logiciel HOTE 1 X (Compilée avec No d'agrément de test)"));
    EXPECT_EQ(lignes.at(7), QStringLiteral("O"));
    EXPECT_EQ(lignes.at(8), QStringLiteral("Librairie utilisée en mode 'Centre de santé'"));
    EXPECT_TRUE(contexte.requete.ModeCentreSante);
}

TEST_F(DemarrageTest, TraceLaLigneDeCommandeEtSesOptionsTellesQueDonnees) {
    executer(QStringLiteral("MNT@/e@LECTEUR=1,2@BASEREGROUP=/groupe"));
    // The whole list is compared, so order counts: an empty line, the date, the raw command line,
    // then the options. The value "1,2" is traced as received, not split at its comma.
    EXPECT_EQ(services.traces,
              (QStringList{QString(), QStringLiteral("Le 15 mars 2004"),
                           QStringLiteral(
                               "Début d'exécution ligne de commande: MNT@/e@LECTEUR=1,2@BASEREGROUP=/groupe"),
                           QStringLiteral("ParamLecteurLignedeCommande: 1,2"),
                           QStringLiteral("ParamBaseGlobaleLignedeCommande: /groupe")}));
}

TEST_F(DemarrageTest, LaCommandeVideMontreLaBoiteAProposSansFichier) {
    // Without a version label the dictionary line ends after the date, with no parentheses, unlike
    // the "(V12)" of the VER answer.
    services.dictionnaire = VersionDictionnaire{QDate(2004, 1, 2), std::nullopt, std::nullopt};
    // An empty expected text accepts whatever text comes with this title; the content is checked
    // afterwards on the recorded message.
    ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral("Librairie de Fonctions SESAM/VORARA"));
    executer(QStringLiteral("@") + kEchange);
    ASSERT_EQ(ihm->vues().size(), 1u);
    const auto& m = ihm->vues().front();
    EXPECT_EQ(m.icone, dialogues::Icone::Information);
    // Just the beginning is compared, so lines may be added at the end of the box without breaking
    // this test.
    EXPECT_TRUE(
        m.texte.startsWith(QStringLiteral("Version 3.1 du 05 mars 2004  (Version 32 Bits)\n"
                                          "Basée sur la version 1.31 du cahier des charges SESAM-VORARA\n"
                                          "Intégrée dans le Logiciel MEDILOG 7.2 Cabinet\n"
                                          "Base dictionnaire du 02/01/2004\n")))
        << m.texte.toStdString();
    EXPECT_TRUE(services.fichiers.isEmpty());
}

// The files a killed run recorded for the host are written once the bases
// are open, before the handler, whatever the command; a command that opens
// no local base has none to write.
TEST_F(DemarrageTest, LesFichiersDUneExecutionInterrompueAvantLaCommande) {
    struct Cas {
        const char* commande;
        bool reprise;
        const char* gestionnaire; // called after it
    };
    // VER opens the local base but has no handler call to look for. LPN opens the dictionary alone
    // and MNT opens nothing, so neither has a local base that could hold such files.
    for (const Cas& c : {Cas{"VER", true, nullptr}, Cas{"IOP", true, "Ident"}, Cas{"LPN", false, nullptr},
                         Cas{"MNT", false, nullptr}}) {
        SCOPED_TRACE(c.commande);
        // A fresh context and services for each command, as the marks and calls of one run would
        // distort the next. Of the fixture, the Windows directory with its identity file is
        // reused.
        ContexteExecution ctx;
        auto dialogues = installerDialogues(ctx);
        ctx.requete.RepWindows = contexte.requete.RepWindows;
        ServicesFactices s{ctx};
        s.dictionnaire = VersionDictionnaire{QDate(2004, 1, 2), std::nullopt, std::nullopt};
        ctx.requete.LigneCommande = QString::fromLatin1(c.commande) + u'@' + kEchange;
        ExecuterLigneCommande(ctx, s, QStringLiteral("/opt/carvonel"), QDate(2004, 3, 5));
        ASSERT_EQ(s.appelsAvantReprises.size(), c.reprise ? 1 : 0) << s.appels.join(u' ').toStdString();
        if (!c.reprise) continue;
        // The snapshot taken when the files are written holds one call, the opening of the bases,
        // which proves that it came before the handler.
        EXPECT_EQ(s.appelsAvantReprises.first(), QStringList{s.appels.first()});
        EXPECT_TRUE(s.appels.first().startsWith(QStringLiteral("ouvrirBases(/srv/ech/v_data3.mdb|")));
        if (c.gestionnaire) {
            EXPECT_TRUE(s.appels.contains(QString::fromLatin1(c.gestionnaire)));
        }
    }
}

TEST_F(DemarrageTest, CommandeInconnueMessageSansFichierReponse) {
    ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral("Carvonel"));
    // The code is put in upper case before the lookup, hence «ABC» in the message for "abc".
    EXPECT_EQ(executer(QStringLiteral("abc@") + kEchange), IssueCommande::Refusee);
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Fonction «ABC» non supportée.")});
    EXPECT_EQ(ihm->vues().front().icone, dialogues::Icone::Aucune);
    EXPECT_TRUE(services.fichiers.isEmpty());
    EXPECT_FALSE(contexte.requete.CommandeTraitee);
    // An unknown code is found out late: the bases have been opened and marked by then, so the end
    // step has a mark to set back even for this refused run.
    EXPECT_TRUE(contexte.requete.BasesMarqueesOuvertes);
    EXPECT_EQ(services.parametres.value(52), QStringLiteral("0"));
}

// Text stored in parameter 52 before the run, nullopt when the row does not exist, and whether a
// repair must follow.
struct CasDrapeau {
    std::optional<const char*> valeur;
    bool reparation;
};

class DrapeauTest : public DemarrageTest, public ::testing::WithParamInterface<CasDrapeau> {};

TEST_P(DrapeauTest, LaReparationNeSuitQuUnDrapeauAZero) {
    if (GetParam().valeur) services.parametres[52] = QString::fromUtf8(*GetParam().valeur);
    // XYZ is unknown on purpose: the run passes through the whole preparation of the bases and
    // ends on this message, with no handler to add calls of its own.
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Fonction «XYZ» non supportée."));
    executer(QStringLiteral("XYZ@") + kEchange);
    EXPECT_EQ(services.appels.contains(QStringLiteral("reparationAutomatique")), GetParam().reparation);
    // Whatever the flag held before, it is "0" while the bases are in use. A run killed at that
    // point leaves the "0" that makes the next one repair.
    EXPECT_EQ(services.parametres.value(52), QStringLiteral("0"));
    EXPECT_TRUE(contexte.requete.BasesMarqueesOuvertes);
    EXPECT_TRUE(services.appels.contains(QStringLiteral("miseAJourFormatBase")));
    // What a killed run left goes once the bases are read (and rolled back).
    EXPECT_EQ(services.nettoyages, 1);
}

// The text counts by its numeric value: " 0" and "abc" both read as zero and start the repair, "1"
// and "2" do not. A missing row is not taken for zero.
INSTANTIATE_TEST_SUITE_P(Valeurs, DrapeauTest,
                         ::testing::Values(CasDrapeau{std::nullopt, false}, CasDrapeau{"", false},
                                           CasDrapeau{"1", false}, CasDrapeau{"0", true},
                                           CasDrapeau{"abc", true}, CasDrapeau{" 0", true},
                                           CasDrapeau{"2", false}),
                         [](const auto& i) {
                             return test::NomDeCas(i.index,
                                                   {i.param.valeur ? QString::fromUtf8(*i.param.valeur)
                                                                   : QStringLiteral("absent")});
                         });

// A care sheet's in-use mark waits for the commit that reserves its number
// when that commit can carry it (the group base is the local file); another
// command, a separate group base or a flag left at "0" (the end step must
// then set it back) writes it at once.
struct CasMarque {
    const char* commande;
    // Handed to services.marqueDifferable: whether the commit that reserves the number can also
    // carry the mark.
    bool avecLaNumerotation;
    std::optional<const char*> drapeau;
    bool differee;
};

class MarqueTest : public DemarrageTest, public ::testing::WithParamInterface<CasMarque> {};

TEST_P(MarqueTest, LaMarqueDUneFeuilleAttendLaReservationDeSonNumero) {
    const CasMarque& c = GetParam();
    services.marqueDifferable = c.avecLaNumerotation;
    if (c.drapeau) services.parametres[52] = QString::fromUtf8(*c.drapeau);
    EXPECT_EQ(executer(QString::fromUtf8(c.commande) + u'@' + kEchange), IssueCommande::Executee);
    // True in the deferred case too, where nothing is written yet. MarqueOuvertureDifferee tells
    // the two states apart, so code that relies on the stored flag must look at both.
    EXPECT_TRUE(contexte.requete.BasesMarqueesOuvertes);
    EXPECT_EQ(contexte.requete.MarqueOuvertureDifferee, c.differee);
    if (c.differee)
        EXPECT_EQ(services.parametres.value(52), c.drapeau ? QString::fromUtf8(*c.drapeau) : QString());
    else
        EXPECT_EQ(services.parametres.value(52), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, MarqueTest,
    ::testing::Values(CasMarque{"SFC", true, "1", true}, CasMarque{"SFI", true, std::nullopt, true},
                      CasMarque{"SFC", false, "1", false}, CasMarque{"SFC", true, "0", false},
                      CasMarque{"TAB", true, "1", false}),
    [](const auto& i) {
        // The flag is not part of the name: the first and fourth rows both give SFC and
        // memeFichier, so the index must keep them distinct, as GoogleTest refuses duplicate
        // names.
        return test::NomDeCas(i.index, {QString::fromUtf8(i.param.commande),
                                        i.param.avecLaNumerotation ? QStringLiteral("memeFichier")
                                                                   : QStringLiteral("groupeAPart")});
    });

// The repair comes before the mark. If it fails, the run is refused with the flag still at "0", so
// the next start tries the repair again.
TEST_F(DemarrageTest, UneReparationEchoueeArreteSansMarquerLesBases) {
    services.parametres[52] = QStringLiteral("0");
    services.reparationReussie = false;
    EXPECT_EQ(executer(QStringLiteral("TAB@") + kEchange), IssueCommande::Refusee);
    EXPECT_FALSE(contexte.requete.BasesMarqueesOuvertes);
    EXPECT_FALSE(services.appels.contains(QStringLiteral("VISU_FSE")));
}

TEST_F(DemarrageTest, BasesNonOuvertesOuIdentiteAbsenteArretentAvantTout) {
    // First stop: the bases do not open. The start adds no dialogue of its own in that case.
    services.basesOuvrables = false;
    EXPECT_EQ(executer(QStringLiteral("TAB@") + kEchange), IssueCommande::Refusee);
    EXPECT_FALSE(contexte.requete.BasesMarqueesOuvertes);
    EXPECT_TRUE(ihm->vues().isEmpty());

    services.basesOuvrables = true;
    // Second stop, in the same context: the bases would open now, but the identity file is gone.
    QFile::remove(windows.filePath(kFichierIdentiteHote));
    ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral("Problème dans l'appel CARVONEL.DLL"));
    EXPECT_EQ(executer(QStringLiteral("TAB@") + kEchange), IssueCommande::Refusee);
    ASSERT_EQ(ihm->vues().size(), 1u);
    EXPECT_TRUE(ihm->vues().front().texte.endsWith(
        QStringLiteral("\n\nLa DLL de Personnalisation du Logiciel Appelant est introuvable ou non "
                       "referencée dans le Registre")));
    EXPECT_EQ(contexte.requete.CodeErreurAppel, 53);
    EXPECT_FALSE(contexte.requete.BasesMarqueesOuvertes);
    EXPECT_TRUE(services.fichiers.isEmpty());
    // Neither run created the parameter, so a start that stops this early cannot cause a repair at
    // the next one.
    EXPECT_FALSE(services.parametres.contains(52));
}

TEST_F(DemarrageTest, MntLibEtLpnNOuvrentPasLesBasesDeDonnees) {
    EXPECT_EQ(executer(QStringLiteral("MNT@") + kEchange), IssueCommande::Executee);
    EXPECT_EQ(executer(QStringLiteral("LIB@") + kEchange), IssueCommande::Executee);
    // The exact list matters: one handler call for each command and no ouvrirBases between them.
    EXPECT_EQ(services.appels,
              (QStringList{QStringLiteral("F_REP_COMP"), QStringLiteral("ArreterServeurGALSS")}));
    services.appels.clear();
    EXPECT_EQ(executer(QStringLiteral("LPN#1@") + kEchange), IssueCommande::Executee);
    // The three parts are separated by '|'. LPN fills the middle one alone, the dictionary in the
    // program directory; the local base and the last part stay empty.
    EXPECT_EQ(services.appels, (QStringList{QStringLiteral("ouvrirBases(|/opt/carvonel/v_dico3.mdb|)"),
                                            QStringLiteral("F_VIT_MPASSE")}));
    EXPECT_FALSE(services.parametres.contains(52));
}

// An empty exchange part names no directory: nothing is opened or written
// at the filesystem root; the commands that use no exchange directory run.
struct CasEchangeVide {
    const char* ligne;
    bool refusee;
};

class EchangeVideTest : public DemarrageTest, public ::testing::WithParamInterface<CasEchangeVide> {};

TEST_P(EchangeVideTest, UnRepertoireDEchangeVideNEstPasLaRacine) {
    const QString ligne = QString::fromUtf8(GetParam().ligne);
    if (GetParam().refusee)
        ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("La ligne de commande ne donne pas de répertoire d'échange"));
    const IssueCommande issue = executer(ligne);
    EXPECT_TRUE(services.fichiers.isEmpty()) << services.fichiers.keys().join(u' ').toStdString();
    // LPN normally leaves a preliminary answer before the bases open. With no directory to put it
    // in, that early write must be skipped as well.
    EXPECT_TRUE(services.prealables.isEmpty()) << services.prealables.keys().join(u' ').toStdString();
    if (!GetParam().refusee) {
        EXPECT_EQ(issue, IssueCommande::Executee);
        return;
    }
    EXPECT_EQ(issue, IssueCommande::Refusee);
    // Other calls are tolerated; what must not happen is an opening, whose path would otherwise
    // start at the root.
    for (const QString& appel : services.appels)
        EXPECT_FALSE(appel.startsWith(QStringLiteral("ouvrirBases"))) << appel.toStdString();
    EXPECT_TRUE(services.traces.contains(QStringLiteral(
        "Erreur 3024: ERR3024 Base v_data3.mdb Non Trouvée (répertoire d'échange vide dans la ligne de "
        "commande)")));
    EXPECT_FALSE(contexte.requete.BasesMarqueesOuvertes);
    EXPECT_FALSE(services.parametres.contains(52));
}

// "VER@@" has its empty part between two '@'. The DVF row names a group base, which does not make
// up for the missing exchange directory. MNT and LIB use none and run.
INSTANTIATE_TEST_SUITE_P(Lignes, EchangeVideTest,
                         ::testing::Values(CasEchangeVide{"VER@", true}, CasEchangeVide{"@", true},
                                           CasEchangeVide{"VER@@", true},
                                           CasEchangeVide{"DVF#1@@BASEREGROUP=/srv/groupe/", true},
                                           CasEchangeVide{"LPN@", true}, CasEchangeVide{"XYZ@", true},
                                           CasEchangeVide{"MNT@", false}, CasEchangeVide{"LIB@", false}),
                         [](const auto& i) {
                             return test::NomDeCas(i.index, {QString::fromUtf8(i.param.ligne)});
                         });

TEST_F(DemarrageTest, SpecialiteRefuseeRepondAvecLeCode) {
    services.specialite = 30;
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Spécialité de professionnel de santé (30)"));
    EXPECT_EQ(executer(QStringLiteral("SFC@") + kEchange), IssueCommande::Refusee);
    // The host gets the short wording with its error code in the file, the user a full sentence in
    // the dialogue. Both carry the number 30, so the two texts must be kept in step.
    EXPECT_EQ(services.fichiers.value(kEchange + QStringLiteral("B_SFC.REP")),
              QStringLiteral("ERR0999 Spécialité de PS (30) non gérée par cette librairie\r\n"));
    EXPECT_EQ(textes(), QStringList{QStringLiteral(
                            "Spécialité de professionnel de santé (30) non gérée par cette librairie.")});
    EXPECT_FALSE(contexte.requete.BasesMarqueesOuvertes);
}

// The specialty check applies to SFX although no such command exists. It comes before the lookup:
// with an accepted specialty the code is reported unknown, with 50 the specialty is reported
// instead.
TEST_F(DemarrageTest, SfInconnuPasseLaBarriereDeSpecialitePuisEstInconnu) {
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Fonction «SFX» non supportée."));
    executer(QStringLiteral("SFX@") + kEchange);
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Fonction «SFX» non supportée.")});
    services.specialite = 50;
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Spécialité de professionnel de santé (50)"));
    executer(QStringLiteral("SFX@") + kEchange);
    // The messages add up over both runs: one for the unknown code, one for the specialty.
    EXPECT_EQ(textes().size(), 2);
}

TEST_F(DemarrageTest, DictionnaireTropAncienArreteLaFeuilleDeSoinsDentaire) {
    services.specialite = 36;
    // The third field is the version number that is compared; "1" is too old for specialty 36, and
    // "2", set further down, is enough.
    services.dictionnaire = VersionDictionnaire{QDate(2004, 1, 2), std::nullopt, QStringLiteral("1")};
    ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral("Installation incorrecte"));
    EXPECT_EQ(executer(QStringLiteral("SFC@") + kEchange), IssueCommande::Refusee);
    ASSERT_EQ(ihm->vues().size(), 1u);
    EXPECT_FALSE(services.appels.contains(QStringLiteral("FSOINS")));
    EXPECT_TRUE(services.fichiers.isEmpty());

    services.dictionnaire->NumVersion = QStringLiteral("2");
    EXPECT_EQ(executer(QStringLiteral("SFC@") + kEchange), IssueCommande::Executee);
    // Still the single message of the first run: the second one went through without a dialogue.
    EXPECT_EQ(ihm->vues().size(), 1u);
    EXPECT_TRUE(services.appels.contains(QStringLiteral("FSOINS")));
    EXPECT_TRUE(contexte.requete.CarteVoraraPresente);
}

// Texts of parameters 2 and 27, nullopt when absent, and the transmission type expected from them.
struct CasType {
    std::optional<const char*> code2;
    std::optional<const char*> code27;
    int attendu;
};

class TypeTransmissionTest : public DemarrageTest, public ::testing::WithParamInterface<CasType> {};

TEST_P(TypeTransmissionTest, NormaliseLeTypeDesParametres) {
    if (GetParam().code2) services.parametres[2] = QString::fromUtf8(*GetParam().code2);
    if (GetParam().code27) services.parametres[27] = QString::fromUtf8(*GetParam().code27);
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Fonction «XYZ» non supportée."));
    executer(QStringLiteral("XYZ@") + kEchange);
    EXPECT_EQ(contexte.requete.TypeTransmissionParam, GetParam().attendu);
}

// Parameter 2 is translated, not copied: "0" gives 9, "2" gives 10, "7" gives 15, "9" gives 16 and
// "10" gives 17, while "8" and "11" give 0. With "1" the type comes from parameter 27, so "13"
// there gives 13, and 0 results if it is absent.
INSTANTIATE_TEST_SUITE_P(
    Valeurs, TypeTransmissionTest,
    ::testing::Values(CasType{std::nullopt, std::nullopt, 0}, CasType{"0", std::nullopt, 9},
                      CasType{"2", std::nullopt, 10}, CasType{"7", std::nullopt, 15},
                      CasType{"8", std::nullopt, 0}, CasType{"9", std::nullopt, 16},
                      CasType{"10", std::nullopt, 17}, CasType{"11", std::nullopt, 0}, CasType{"1", "13", 13},
                      CasType{"1", std::nullopt, 0}),
    [](const auto& i) {
        return test::NomDeCas(
            i.index, {i.param.code2 ? QString::fromUtf8(*i.param.code2) : QStringLiteral("absent"),
                      i.param.code27 ? QString::fromUtf8(*i.param.code27) : QStringLiteral("absent")});
    });

TEST_F(DemarrageTest, ParametresGenerauxCreentLAffichageDesErreurs) {
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Fonction «XYZ» non supportée."));
    executer(QStringLiteral("XYZ@") + kEchange);
    // The parameter did not exist: the first run creates it with "1", so error display is on by
    // default.
    EXPECT_EQ(services.parametres.value(41), QStringLiteral("1"));
    EXPECT_TRUE(contexte.requete.AfficherErreursSSV);

    services.parametres[41] = QStringLiteral("0");
    // Clears what the first run put in the request state, so the values checked below come from
    // the parameters. The Windows directory is lost with it and has to be set again.
    contexte.requete = EtatRequete{};
    contexte.requete.RepWindows = windows.path() + u'/';
    services.parametres[56] = QStringLiteral("1");
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Fonction «XYZ» non supportée."));
    executer(QStringLiteral("XYZ@") + kEchange);
    EXPECT_FALSE(contexte.requete.AfficherErreursSSV);
    EXPECT_EQ(contexte.requete.MonnaieTarifs[1], 1);
}

} // namespace

// The commands whose handler begins with a failure answer have it written
// before the bases are opened (a run killed while they open or are repaired
// leaves it); the others keep whatever answer stands.
struct CasPrealable {
    // "%1" stands for the exchange directory and is filled in by the test.
    const char* ligne;
    const char* fichier; // nullptr: no preliminary answer
    const char* reponse;
};

class ReponsePrealableTest : public DemarrageTest, public ::testing::WithParamInterface<CasPrealable> {};

TEST_P(ReponsePrealableTest, EcriteAvantLOuvertureDesBases) {
    const CasPrealable& c = GetParam();
    // The bases are kept shut so that the run stops at their opening: what the services hold
    // afterwards was done before it or by the failure itself.
    services.basesOuvrables = false;
    executer(QString::fromUtf8(c.ligne).arg(kEchange));
    if (!c.fichier) {
        EXPECT_TRUE(services.prealables.isEmpty()) << services.prealables.keys().join(u' ').toStdString();
        return;
    }
    // Comparing the whole map also proves that no second file was written. The answer ends in CRLF
    // like a final one, so the host reads both the same way.
    EXPECT_EQ(services.prealables,
              (QMap<QString, QString>{{kEchange + QString::fromUtf8(c.fichier),
                                       QString::fromUtf8(c.reponse) + QStringLiteral("\r\n")}}));
    EXPECT_TRUE(services.appelsAvantPrealable.isEmpty())
        << services.appelsAvantPrealable.join(u' ').toStdString();
    // The earlier answer removed before: a run stopped while the failure
    // replaces it leaves nothing rather than it.
    EXPECT_TRUE(services.retireesAvantPrealable.contains(QString::fromUtf8(c.fichier)))
        << services.retireesAvantPrealable.join(u' ').toStdString();
    // The opening was attempted, so the empty list checked above means that the answer came first,
    // not that nothing was called.
    EXPECT_FALSE(services.appels.isEmpty());
    // Written, not noted: a run refused later keeps its refusal's exit code.
    EXPECT_FALSE(contexte.requete.StatutReponse.has_value());
}

// The file name does not simply follow the code: MED answers in B_VIT.REP, and its "#1" form has
// another text. For DVF01032004#1 the date stuck to the code is left out of the name. The double
// spaces in some texts are part of the expected answer.
INSTANTIATE_TEST_SUITE_P(
    Commandes, ReponsePrealableTest,
    ::testing::Values(
        CasPrealable{"SFC@%1", "B_SFC.REP", "ERR0999 Facture non validée"},
        CasPrealable{"sfi@%1", "B_SFI.REP", "ERR0999 Facture non validée"},
        CasPrealable{"SFV@%1", "B_SFV.REP", "ERR0999 Facture non validée"},
        CasPrealable{"LPS@%1", "B_LPS.REP", "ERR0999 Lecture CPS interrompue"},
        CasPrealable{"LPN@%1", "B_LPN.REP", "ERR0999 Lecture CPS interrompue"},
        CasPrealable{"DVF01032004#1@%1", "B_DVF.REP", "ERR0999 Abandon du traitement par l'utilisateur"},
        CasPrealable{"DVB@%1", "B_DVB.REP", "ERR0999 Abandon du traitement par l'utilisateur"},
        CasPrealable{"TEL@%1", "B_TEL.REP", "ERR0999 Abandon Utilisateur"},
        CasPrealable{"IOP#1@%1", "B_IOP.REP", "ERR0999 Abandon par l'utilisateur"},
        CasPrealable{"SIT@%1", "B_SIT.REP", "ERR0999 Abandon de la saisie par l'utilisateur"},
        CasPrealable{"XPA@%1", "B_XPA.REP", "ERR0999  Erreur de paramètres"},
        CasPrealable{"MED@%1", "B_VIT.REP", "ERR0999  Abandon de la saisie"},
        CasPrealable{"MED#1@%1", "B_VIT.REP", "ERR0999  Erreur de paramètres"},
        CasPrealable{"LDH@%1", "B_LDH.REP", "ERR0999 Lecture Date et Heure du Lecteur Vorara interrompue"},
        CasPrealable{"EDH200403151000@%1", "B_EDH.REP",
                     "ERR0999 Mise a Jour Date et Heure du Lecteur Vorara interrompue"},
        // The holder code is asked first; cancelled, nothing is answered.
        CasPrealable{"LPS#1@%1", nullptr, nullptr},
        // The confirmation is asked first; cancelled, its own answer.
        CasPrealable{"EDH200403151000#1@%1", nullptr, nullptr},
        // No preliminary answer on purpose, or none to give.
        CasPrealable{"CFL@%1", nullptr, nullptr}, CasPrealable{"UT2@%1", nullptr, nullptr},
        CasPrealable{"VER@%1", nullptr, nullptr}, CasPrealable{"INI@%1", nullptr, nullptr},
        CasPrealable{"MNT@%1", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<CasPrealable>& info) {
        return test::NomDeCas(info.index, {QString::fromUtf8(info.param.ligne)});
    });

// Every command the table holds first removes the answers its run may
// write, before the bases are opened: a run killed before it answers
// leaves no earlier run's success. A chain's later answers go with them.
TEST_F(DemarrageTest, ReponsesPrecedentesRetireesAvantToutTravail) {
    struct Cas {
        const char* ligne;
        QStringList retirees;
    };
    // The chain runs CFL, XMD, NOE, and a command removes its own answer and those after it: CFL
    // three, XMD two, NOE one. An XMD run must leave B_CFL.REP alone, since it will not write it
    // again.
    const Cas cas[] = {
        {"CFL@%1", {"B_CFL.REP", "B_XMD.REP", "B_NOE.REP"}},
        {"CHN@%1", {"B_CFL.REP", "B_XMD.REP", "B_NOE.REP"}},
        {"XMD@%1", {"B_XMD.REP", "B_NOE.REP"}},
        {"NOE@%1", {"B_NOE.REP"}},
        {"UT2@%1", {"B_UT2.REP"}},
        {"RCH@%1", {"B_RCH.REP"}},
        {"TAB#1@%1", {"B_TAB.REP"}},
        {"EBR@%1", {"B_EBR.REP"}},
        {"PMT@%1", {"B_PMT.REP"}},
        {"PAR@%1", {"B_PAR.REP"}},
        {"SFC@%1", {"B_SFC.REP"}},
        {"MED@%1", {"B_VIT.REP"}},
        {"LPS#1@%1", {"B_LPS.REP"}},
        // A code the table does not hold names no file.
        {"ZZZ@%1", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        // The services are shared by the whole loop, so the lists are emptied before each line;
        // otherwise the names of earlier commands would add up.
        services.retirees.clear();
        services.appels.clear();
        services.appelsAvantRetrait.clear();
        services.basesOuvrables = false;
        executer(QString::fromUtf8(c.ligne).arg(kEchange));
        // File names without their directory, compared in order: the command's own answer first,
        // then the later ones of its chain.
        EXPECT_EQ(services.retirees, c.retirees);
        EXPECT_TRUE(services.appelsAvantRetrait.isEmpty())
            << services.appelsAvantRetrait.join(u' ').toStdString();
    }
}
