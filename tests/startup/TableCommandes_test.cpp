#include "ServicesFactices.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Gestionnaires.h"
#include "startup/Demarrage.h"
#include "startup/TableCommandes.h"
#include "support/NomsDeCas.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kEchange = QStringLiteral("/srv/ech/");

// The table runs after the start-up sequence: these tests start at the table.
class TableCommandesTest : public ::testing::Test {
protected:
    // The dialogs are installed before a command can show one. The clock is fixed because a
    // command without a date takes the current day: the date cases below expect 15/03/2004.
    void SetUp() override {
        ihm = installerDialogues(contexte);
        contexte.horloge.fixer(QDateTime(QDate(2004, 3, 15), QTime(10, 0)));
    }
    // Parses the line into the request, then runs the table on the result. The request, the state
    // and the recorded calls are not reset here, so values set beforehand reach the command, and a
    // test that runs several lines must clear what it compares. The outcome is dropped; tests that
    // need it call ExecuterCommande themselves.
    void executer(const QString& ligne) {
        contexte.requete.LigneCommande = ligne;
        etat.commande = AnalyserLigneCommande(contexte.requete, QStringLiteral("/opt/carvonel"));
        ExecuterCommande(contexte, services, etat);
    }
    QStringList textes() const {
        QStringList t;
        for (const auto& m : ihm->vues())
            t << m.texte;
        return t;
    }

    // Must stay declared before the services: they are built from it and register their handlers
    // in it, and members are initialised in the order of declaration.
    ContexteExecution contexte;
    std::shared_ptr<DialoguesDeTest> ihm;
    ServicesFactices services{contexte};
    EtatDispatcheur etat;
};

// One command and its expected effect. The line is given without its @ part, which the test adds;
// a # introduces the option, as in TAB#1.
struct CasCommande {
    const char* ligne;
    const char* gestionnaires; // handlers called, joined by ","
    bool principale;
};

class CommandeSimpleTest : public TableCommandesTest, public ::testing::WithParamInterface<CasCommande> {};

// The whole list of calls is compared, so an extra handler fails the case as surely as a missing
// one. The services keep their defaults here, which makes commands that can chain stop after their
// first handler: MED calls IdentitePS alone because no professional is recorded.
TEST_P(CommandeSimpleTest, AppelleSonGestionnaireEtMarqueLesCommandesPrincipales) {
    executer(QString::fromUtf8(GetParam().ligne) + u'@' + kEchange);
    EXPECT_EQ(services.appels.join(u','), QString::fromUtf8(GetParam().gestionnaires));
    EXPECT_EQ(contexte.requete.CommandeTraitee, GetParam().principale);
    EXPECT_TRUE(ihm->vues().isEmpty());
}

// An option can change the handler (LPS gives LECT_PS, LPS#1 gives F_VIT_MPASSE) or only the
// main-command mark (TAB sets it, TAB#1 does not), so such commands have a row for each form.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandeSimpleTest,
    ::testing::Values(
        CasCommande{"APP", "F_VIT_APP", true}, CasCommande{"RGM", "GestionRegimes", true},
        CasCommande{"GPR", "F_VIT_PRS", true}, CasCommande{"TAB", "VISU_FSE", true},
        CasCommande{"TAB#1", "VISU_FSE", false}, CasCommande{"UTI", "VISU_FSE", true},
        CasCommande{"UT2", "F_VIT_UT2", false}, CasCommande{"NOE", "M_VIT_NO", true},
        CasCommande{"PMT", "M_VIT_TP", true}, CasCommande{"EBR", "EditionBordereauRSP", false},
        CasCommande{"SFI", "FSOINS", true}, CasCommande{"SFV", "FSOINS", true},
        CasCommande{"TLA", "FrmTLA", false}, CasCommande{"ACT", "M_CODACT", true},
        CasCommande{"TEL", "M_VIT_TL", true}, CasCommande{"CFG", "M_VIT_CFG", true},
        CasCommande{"PAR", "M_VORARAP", true}, CasCommande{"RAZ", "RemiseAZeroBase", false},
        CasCommande{"MED", "IdentitePS", true}, CasCommande{"MED#1", "ParametrageSansCarte", true},
        CasCommande{"VID", "ExportTablesReference", false}, CasCommande{"INI", "ImportParametresINI", false},
        CasCommande{"FER", "F_VIT_FE", true}, CasCommande{"IOP", "Ident", true},
        CasCommande{"CBR", "EcrireReponseCBR", false}, CasCommande{"SIT", "ChoixCodeSituation", false},
        CasCommande{"LDH", "EcrireReponseLDH", false},
        CasCommande{"EDH0103200412", "MAJ_DateHeureLecteur", false},
        CasCommande{"CTD", "MAJ_Organisme", true}, CasCommande{"MUT", "EditionReglesAMC", true},
        CasCommande{"RCH#4", "RechercheDossier", true}, CasCommande{"XPA", "ExportActesSpecialite", false},
        CasCommande{"LAB", "FonctionObsolete", false}, CasCommande{"CTR", "FonctionObsolete", false},
        CasCommande{"LPS", "LECT_PS", false}, CasCommande{"LPS#1", "F_VIT_MPASSE", false},
        CasCommande{"DVF", "F_VIT_DebLect", false}, CasCommande{"DVB#1", "F_VIT_DebLect", false},
        CasCommande{"SFC", "FSOINS", true}, CasCommande{"PCB", "PaiementCarteBancaire", true},
        CasCommande{"LAF", "FonctionObsolete", false}, CasCommande{"PPT", "FonctionObsolete", false}),
    [](const auto& i) { return test::NomDeCas(i.index, {i.param.ligne}); });

TEST_F(TableCommandesTest, LeTableauDeBordEnLectureSeuleAvecUneOption) {
    executer(QStringLiteral("TAB#2@/e"));
    EXPECT_TRUE(services.dernierAppel->lectureSeule);
    // Gives the second line a fresh request, so that nothing of option 2 can carry over into the
    // run without an option.
    contexte.requete = EtatRequete{};
    executer(QStringLiteral("TAB@/e"));
    EXPECT_FALSE(services.dernierAppel->lectureSeule);
}

TEST_F(TableCommandesTest, LpsAvecCodePorteurSaisiLitLaCarte) {
    services.codePorteurSaisi = QStringLiteral("1234");
    contexte.requete.CodePorteurCPS = QStringLiteral("ancien");
    executer(QStringLiteral("LPS#1@/e"));
    EXPECT_EQ(services.appels, (QStringList{QStringLiteral("F_VIT_MPASSE"), QStringLiteral("LECT_PS")}));
}

TEST_F(TableCommandesTest, CflSansFichierFinitEn000) {
    executer(QStringLiteral("CFL@/e"));
    EXPECT_EQ(services.appels, QStringList{QStringLiteral("M_VIT_CL")});
    EXPECT_EQ(contexte.requete.CodeCommande, QStringLiteral("000"));
    EXPECT_EQ(services.dernierAppel->fichierReponse, QStringLiteral("B_CFL.REP"));
}

// With 2 files ready the chain goes on to the transmission, then to M_VIT_NO under the code NOE.
// The parameter 16 is turned into network 9 on the way, the same pair as in the loop over the
// types below.
TEST_F(TableCommandesTest, CflAvecFichiersPassesALaTransmissionPuisAuxRetours) {
    services.fichiersPrets = 2;
    contexte.requete.TypeTransmissionParam = 16;
    executer(QStringLiteral("CFL@/e"));
    EXPECT_EQ(services.appels, (QStringList{QStringLiteral("M_VIT_CL"), QStringLiteral("M_VIT_TRANSMISSION"),
                                            QStringLiteral("M_VIT_NO")}));
    EXPECT_EQ(contexte.requete.TypeTransmission, 9);
    EXPECT_EQ(contexte.requete.CodeCommande, QStringLiteral("NOE"));
    EXPECT_TRUE(services.traces.contains(QStringLiteral("Branchement sur la commande NOE")));
}

// Unlike CFL, this command reaches the transmission with 0 files ready. The type parameter is left
// unset, so the message appears, the code stays at XMD, the network is 0 and M_VIT_NO is not
// called.
TEST_F(TableCommandesTest, ChnTransmetMemeSansFichierEtSansTypeNeVaPasAuxRetours) {
    ihm->attendreMessage(dialogues::Reponse::OK,
                         QStringLiteral("Le Type de Transmission n'est pas renseigné."),
                         QStringLiteral("Attention"));
    executer(QStringLiteral("CHN@/e"));
    EXPECT_EQ(services.appels,
              (QStringList{QStringLiteral("M_VIT_CL"), QStringLiteral("M_VIT_TRANSMISSION")}));
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Le Type de Transmission n'est pas renseigné.")});
    EXPECT_TRUE(services.traces.contains(QStringLiteral("Erreur : Type de Transmission non renseigné.")));
    EXPECT_EQ(contexte.requete.CodeCommande, QStringLiteral("XMD"));
    EXPECT_EQ(contexte.requete.TypeTransmission, 0);
}

TEST_F(TableCommandesTest, XmdDonneLeReseauDuTypeNormalise) {
    // Indexed by type minus 9: type 9 gives 0, type 10 gives 2, type 16 gives 9 and type 17 gives
    // 10. The values 1 and 8 do not occur, so the network cannot be had by one subtraction.
    const std::array<int, 9> reseaux = {0, 2, 3, 4, 5, 6, 7, 9, 10};
    for (int type = 9; type <= 17; ++type) {
        contexte.requete.TypeTransmissionParam = static_cast<std::int16_t>(type);
        // The request survives from one turn to the next; -1 is no expected value, so a run that
        // left the field untouched would fail.
        contexte.requete.TypeTransmission = -1;
        executer(QStringLiteral("XMD@/e"));
        EXPECT_EQ(contexte.requete.TypeTransmission, reseaux.at(static_cast<std::size_t>(type - 9))) << type;
    }
}

TEST_F(TableCommandesTest, MedSansOptionOuvreLesParametresUneFoisLeProfessionnelEnregistre) {
    services.identiteEnregistree = true;
    executer(QStringLiteral("MED@/e"));
    EXPECT_EQ(services.appels, (QStringList{QStringLiteral("IdentitePS"), QStringLiteral("M_VORARAP")}));
    EXPECT_EQ(services.dernierAppel->fichierReponse, QString()); // the settings answer nothing
}

TEST_F(TableCommandesTest, MedAvecOptionReussiOuvreLesParametresSousPar) {
    services.parametrageReussi = true;
    executer(QStringLiteral("MED#1@/e"));
    EXPECT_EQ(services.appels,
              (QStringList{QStringLiteral("ParametrageSansCarte"), QStringLiteral("M_VORARAP")}));
    EXPECT_EQ(contexte.requete.CodeCommande, QStringLiteral("PAR"));
}

// The date is the expected reference date as dd/MM/yyyy; the two flags are the low bits of the
// option, so #1 sets bit 0, #2 sets bit 1 and #3 sets both.
struct CasDate {
    const char* ligne;
    const char* date;
    bool bit0;
    bool bit1;
};

class DateReferenceTest : public TableCommandesTest, public ::testing::WithParamInterface<CasDate> {};

TEST_P(DateReferenceTest, LitLaDateEtLesBitsDeLOption) {
    executer(QString::fromUtf8(GetParam().ligne));
    EXPECT_EQ(contexte.requete.DateReferenceDroits, QString::fromUtf8(GetParam().date));
    EXPECT_EQ(contexte.requete.OptionDVBit0, GetParam().bit0);
    EXPECT_EQ(contexte.requete.OptionDVBit1, GetParam().bit1);
    EXPECT_EQ(services.appels, QStringList{QStringLiteral("F_VIT_DebLect")});
}

// The cases cover a missing date or blanks, which give the clock's day; seven digits, where
// 1022004 reads as 01/02/2004; a code in lower case; and a date with slashes, which is not
// accepted and gives 00/00/0001.
INSTANTIATE_TEST_SUITE_P(Lignes, DateReferenceTest,
                         ::testing::Values(CasDate{"DVF#1@/e", "15/03/2004", true, false},
                                           CasDate{"DVF01022004#2@/e", "01/02/2004", false, true},
                                           CasDate{"dvb1022004#3@/e", "01/02/2004", true, true},
                                           CasDate{"DVB   @/e", "15/03/2004", false, false},
                                           CasDate{"DVF01/02/2004@/e", "00/00/0001", false, false}),
                         [](const auto& i) { return test::NomDeCas(i.index, {i.param.ligne}); });

// A result of -1 from the payment handler brings the message, on screen and in the trace. The
// command still counts as a treated main command.
TEST_F(TableCommandesTest, PcbSansTerminalLeDit) {
    services.resultatPaiement = -1;
    ihm->attendreMessage(dialogues::Reponse::OK,
                         QStringLiteral("Paiement par Carte Bancaire, non paramétré."));
    executer(QStringLiteral("PCB@/e"));
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Paiement par Carte Bancaire, non paramétré.")});
    EXPECT_TRUE(services.traces.contains(QStringLiteral("Paiement par Carte Bancaire, non paramétré.")));
    EXPECT_TRUE(contexte.requete.CommandeTraitee);
}

// What stands between the three-letter code and the @ is handed to the handler as its argument,
// digits unchanged.
TEST_F(TableCommandesTest, EdhRecoitLaSuiteDeLaCommande) {
    executer(QStringLiteral("EDH150320041230@/e"));
    EXPECT_EQ(services.dernierAppel->argument, QStringLiteral("150320041230"));
}

// A name that nothing registers is a fault of the program, said as such.
TEST(TableCommandes, UnGestionnaireNonEnregistreEstUneFauteDuProgramme) {
    // Declared first so that the folder outlives the services that write in it.
    QTemporaryDir echange;
    ContexteExecution contexte;
    auto ihm = installerDialogues(contexte);
    contexte.requete.RepEchange = echange.path() + u'/';
    contexte.requete.CodeCommande = QStringLiteral("LDH");
    ServicesDemarrage reels(contexte);
    const LigneTable* ldh = TrouverCommande(QStringLiteral("LDH"));
    ASSERT_NE(ldh, nullptr);
    ihm->attendreMessage(
        dialogues::Reponse::OK,
        QStringLiteral("Le gestionnaire «EcrireReponseLDH» de la commande «LDH» est introuvable."));
    AppelerGestionnaire(contexte, reels, *ldh, AppelGestionnaire(QStringLiteral("EcrireReponseLDH")));
    QFile reponse(echange.filePath(QStringLiteral("B_LDH.REP")));
    ASSERT_TRUE(reponse.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the comparison covers the final CR LF too.
    EXPECT_EQ(reponse.readAll(), QByteArray("ERR0999 Gestionnaire EcrireReponseLDH introuvable\r\n"));
}

// The command table holds no unknown command: the message, and a refused
// run. "000", the value a CFL chain ends on, is no command of the host's.
TEST_F(TableCommandesTest, UneCommandeInconnueEstRefusee) {
    for (const QString& code : {QStringLiteral("SFX"), QStringLiteral("000")}) {
        SCOPED_TRACE(code.toStdString());
        ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("Fonction «") + code + QStringLiteral("» non supportée."));
        contexte.requete.LigneCommande = code + QStringLiteral("@/e");
        etat.commande = AnalyserLigneCommande(contexte.requete, QStringLiteral("/opt/carvonel"));
        // Called directly, since executer would drop the outcome that is checked here.
        EXPECT_EQ(ExecuterCommande(contexte, services, etat), IssueCommande::Refusee);
        EXPECT_TRUE(services.appels.isEmpty());
        EXPECT_FALSE(contexte.requete.CommandeTraitee);
    }
}

// The console's entries: run from the console, through the second table,
// as no main command; from a host, refused as any code the table does not
// hold, whatever the entry.
TEST_F(TableCommandesTest, LesEntreesDeLaConsoleNeServentQuALaConsole) {
    // Without this an empty list would pass the test with nothing checked.
    ASSERT_FALSE(EntreesEssai().empty());
    for (const EntreeEssai& e : EntreesEssai()) {
        const QString code = QString::fromLatin1(e.ligne.code);
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(TrouverCommande(code), nullptr) << "dans la table de l'hôte";
        EXPECT_EQ(TrouverCommande(code, true), &e.ligne);
        EXPECT_EQ(TrouverCommande(code, false), nullptr);
        EXPECT_EQ(e.ligne.moment, Moment::Normal);
        EXPECT_EQ(e.ligne.principale, Principale::Non);

        // The previous turn ended in console mode with one recorded call, so both are put back
        // before the host's run.
        services.appels.clear();
        contexte.requete.ModeConsoleTest = false;
        contexte.requete.CommandeTraitee = false;
        contexte.requete.LigneCommande = code + u'@' + kEchange;
        etat.commande = AnalyserLigneCommande(contexte.requete, QStringLiteral("/opt/carvonel"));
        ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("Fonction «") + code + QStringLiteral("» non supportée."));
        EXPECT_EQ(ExecuterCommande(contexte, services, etat), IssueCommande::Refusee);
        EXPECT_TRUE(services.appels.isEmpty()) << services.appels.join(u',').toStdString();

        // Only the mode changes between the two runs; the parsed command is the same, so the move
        // from refused to executed is due to the mode alone.
        contexte.requete.ModeConsoleTest = true;
        EXPECT_EQ(ExecuterCommande(contexte, services, etat), IssueCommande::Executee);
        EXPECT_EQ(services.appels, QStringList{QString::fromLatin1(e.ligne.gestionnaire)});
        EXPECT_FALSE(contexte.requete.CommandeTraitee);
    }
}

} // namespace

// The console's entries that answer start as the commands do: their
// earlier answers removed (the payment windows' balances too), then their
// failure line, whatever the option; outside the console they are no
// commands.
TEST(TableCommandes, LesEntreesDeLaConsoleCommencentParLeurEchec) {
    // The removed files are listed in order, and the first is the command's own answer file: for
    // CTA it is B_CTA.REP, followed by B_SLD.REP.
    struct Cas {
        const char* code;
        std::int16_t option;
        QStringList retirees;
        const char* echec; // nullptr: none
    };
    const Cas cas[] = {
        {"FAC", 0, {QStringLiteral("B_FAC.REP")}, "ERR0999 Abandon du traitement par l'utilisateur"},
        {"FAC", 1, {QStringLiteral("B_FAC.REP")}, "ERR0999 Abandon du traitement par l'utilisateur"},
        {"CTA",
         0,
         {QStringLiteral("B_CTA.REP"), QStringLiteral("B_SLD.REP")},
         "ERR0999 Traitement non effectué"},
        {"FSP",
         0,
         {QStringLiteral("B_FSP.REP"), QStringLiteral("B_SLD.REP"), QStringLiteral("B_CTA.REP")},
         nullptr},
        {"HPT", 0, {QStringLiteral("B_HPT.REP"), QStringLiteral("B_SLD.REP")}, nullptr},
    };
    for (const Cas& c : cas) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(code.toStdString() + "#" + std::to_string(c.option));
        EXPECT_EQ(ReponsesDeLaCommande(code, true), c.retirees);
        EXPECT_TRUE(ReponsesDeLaCommande(code, false).isEmpty());
        EXPECT_FALSE(ReponsePrealableCommande(code, c.option, false).has_value());
        const auto prealable = ReponsePrealableCommande(code, c.option, true);
        // Stops the test on a mismatch, so the checks below read a failure line only where one is
        // expected.
        ASSERT_EQ(prealable.has_value(), c.echec != nullptr);
        if (!prealable) continue;
        EXPECT_EQ(prealable->fichier, c.retirees.first());
        EXPECT_EQ(prealable->ligne, QString::fromUtf8(c.echec));
    }
}
