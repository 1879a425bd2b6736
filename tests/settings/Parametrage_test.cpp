// The settings window over the delivered local base: what its loading
// creates and shows, the rules of its field handlers, and Valider, which
// checks everything before it stores anything, in one transaction.
#include "caresheet/ActivationFeuille.h"
#include "common/ConfigGalss.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/Enregistrement.h"
#include "common/ui/ListeColonnes.h"
#include "foundation/Cles.h"
#include "foundation/Monnaie.h"
#include "platform/db/TableParCle.h"
#include "reference/ui/ControlesReference.h"
#include "reference/ui/Enregistrement.h"
#include "reference/ui/ParamsCerfa.h"
#include "settings/ConversionTarifs.h"
#include "settings/Parametrage.h"
#include "settings/ui/M_VORARAP.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/MontantsFeuille.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;
using C = CodeParametre;

// Base fixture for the tests that touch the base. GoogleTest builds a new one per test, so rows,
// triggers and renamed tables never leak from one test to the next. Validation, Tarifs and Centre
// derive from it, add their rows in their own constructors and only then load the settings. The
// usual path is: write rows, queue the dialogs expected, call the code, then read the base back.
struct Reglages : ::testing::Test {
    ContexteCartes c;
    Reglages() {
        // The clock is fixed well after the Euro changeover, so a test that needs the Francs
        // period sets its own date. The fixed time also lets the conversion tests compare a
        // recorded date exactly and expect the text "15/03/2026 à 10:00".
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        EnregistrerTablesReference(c.ctx);
        // The GALSS.INI of a reader on COM1 with one channel.
        QFile f(c.chemin(QStringLiteral("windows/GALSS.INI")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The loading reads its reader values from here: the port shown as COM1, the speed 9600
        // taken from the start of Caracteristiques, and CPS_A as the first resource name. Changing
        // this text changes what several tests expect.
        f.write("[CONFIG]\r\nNbCanaux=1\r\n\r\n[CANAL1]\r\nNbPAD=1\r\nTcanal=1\r\nIndex=1\r\n"
                "Caracteristiques=9600,1,8,0,0\r\n\r\n[CANAL1.PAD1.LAD1]\r\nLAD=1\r\nNomLAD=CPS_A\r\n\r\n"
                "[CANAL1.PAD1.LAD2]\r\nLAD=5\r\nNomLAD=VORARA\r\n\r\n[CANAL1.PAD1.LAD3]\r\nLAD=0\r\n"
                "NomLAD=LOGSV\r\n");
        f.close();
        // One situation is present from the start, because a base without one makes the loading
        // show a message. A test that wants that message deletes this row first.
        situation(1, "751012345");
    }
    // Whatever the scripted dialogs report at the end fails the test, so tests need no closing
    // check of their own. The check sits in a destructor, where GoogleTest allows EXPECT but not
    // ASSERT.
    ~Reglages() override { EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), ""); }
    // Keeps a missing row apart from an empty one: no row gives nullopt, an empty row gives an
    // empty text. Comparing the result with "" therefore fails when the row does not exist, which
    // the tests of created rows rely on.
    std::optional<QString> valeur(CodeParametre code) {
        const auto v = parametres::ChercherParametre(c.ctx.bases, code);
        if (!v) return std::nullopt;
        return v->texte();
    }
    void ecrire(CodeParametre code, const QString& v) {
        EXPECT_TRUE(parametres::EcrireParametre(c.ctx.bases, code, v));
    }
    // Runs one instruction on the test's own base file, past the application's code. This is how
    // tests prepare states the settings window would not produce itself, such as missing tables,
    // renamed tables or triggers that refuse a write.
    void sql(const QString& instruction) {
        QString erreur;
        EXPECT_TRUE(test::creerBase(c.chemin(QStringLiteral("v_data3.mdb")), {instruction}, &erreur))
            << erreur.toStdString();
    }
    QString lireSql(const QString& requete) {
        return test::lireSql(c.chemin(QStringLiteral("v_data3.mdb")), requete);
    }
    // Every row of PARAMETRES, "code=value" in code order.
    QString tout() {
        // The ordered subquery makes two snapshots comparable as plain texts. IFNULL is needed
        // because joining a Null gives Null in SQLite, and group_concat skips Nulls: the row would
        // vanish from the snapshot instead of showing as "<nul>".
        return lireSql(
            QStringLiteral("SELECT group_concat(Code || '=' || IFNULL(libelle, '<nul>'), ';') FROM "
                           "(SELECT * FROM PARAMETRES ORDER BY Code)"));
    }
    // Only the number and the billing number vary; the other columns are the same for every
    // situation inserted. The -1 and 0 of the two Habilitation columns are what the situation's
    // grid later shows as "Oui" and "Non".
    void situation(int numero, const char* facturation) {
        sql(QStringLiteral(
                "INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", \"No Identification "
                "Facturation\", \"Code Conventionnel\", \"Code Specialite\", \"Code Zone Tarifaire\", "
                "\"Code Zone IK\", \"Code Agrement 1\", \"Habilitation FSE\", \"Habilitation LOT\") "
                "VALUES (%1, '%2', 1, 1, 10, 1, '0', -1, 0)")
                .arg(numero)
                .arg(QString::fromLatin1(facturation)));
    }
    // Builds a new Parametrage from what the base holds at that moment, so a row written
    // afterwards needs another call to be seen. A message the loading should show has to be queued
    // before the call.
    Parametrage charger() {
        Parametrage p;
        ChargerParametrage(c.ctx, p);
        return p;
    }
};

// Nothing is validated here: the rows are looked up straight after the loading, which proves that
// the loading itself writes the defaults. Closing the window without saving would leave them in
// the base.
TEST_F(Reglages, UneBaseNeuveRecoitSesLignesParDefautMemeAnnulee) {
    // The situation inserted by the fixture has to go, otherwise the message about an empty list
    // would not appear and SituationSelectionnee would not be tested against an empty table.
    sql(QStringLiteral("DELETE FROM SITUATION_MEDECIN"));
    sql(QStringLiteral(
        "DELETE FROM PARAMETRES WHERE Code IN (1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 14, 15, 22, 30, "
        "31, 33, 34, 37, 38, 76)"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Aucune situation n'est enregistrée dans la base."),
                           QStringLiteral("Lecture de la situation"));
    const Parametrage p = charger();
    const std::pair<CodeParametre, const char*> crees[] = {
        {C::TypeEmetteurFichier, "TP"},
        {C::ReseauMessagerie, "1"},
        {C::NumeroEmetteurFichier, ""},
        {C::QuittanceModeDegrade, "D"},
        {C::ImpressionCerfaManuelle, "D"},
        {C::AccusesReception, "0"},
        {C::TraceTransmission, "0"},
        {C::DossierPreparationFichiers, ""},
        {C::NumeroPS, ""},
        {C::TypeCartePS, ""},
        {C::TypeIdentificationPS, ""},
        {C::NomPS, ""},
        {C::DernierNumeroFichier, "000"},
        {C::DernierNumeroLot, "000"},
        {C::ExtensionFichiersNoemie, ""},
        {C::SituationSelectionnee, "0"},
    };
    for (const auto& [code, v] : crees)
        EXPECT_EQ(valeur(code), QString::fromUtf8(v)) << static_cast<int>(code);
    // The row just created holds "1", yet no network comes out selected: the initial network and
    // the list are both -1. Valider refuses an unselected network, so the user has to choose one
    // before saving.
    EXPECT_EQ(p.ReseauInitial, -1);
    EXPECT_EQ(p.fpComboReseau, -1);
    // An empty identification number is shown as zeros in the same grouping as a real one, two,
    // one, five and one characters. With 751012345 stored, the same box reads "75 1 01234 5".
    EXPECT_EQ(p.txident, QStringLiteral("00 0 00000 0"));
    // Without a situation there is no situation tab to bring forward, so the GALSS tab is the one
    // selected.
    EXPECT_EQ(p.ongletSelectionne, kOngletGALSS);
    EXPECT_EQ(p.SituationE, QStringLiteral("Aucune situation d'exercice trouvée"));
    EXPECT_EQ(p.PortLecteur, QStringLiteral("COM1"));
    EXPECT_EQ(p.VitLecteur, QStringLiteral("9600"));
    EXPECT_EQ(p.Ressource[0], QStringLiteral("CPS_A"));
}

TEST_F(Reglages, LectureDesLignes) {
    // One stored text and what the loading must make of it. The check is a function because each
    // code ends up in a different field of Parametrage.
    struct Cas {
        CodeParametre code;
        const char* stocke;
        std::function<void(const Parametrage&)> verifier;
    };
    // Stored network codes are not list positions: "10" selects entry 7. They are compared as
    // exact texts, so " 2" and "02" select nothing. Other rows are more lenient: a blank delay
    // becomes "0", an unreadable error level becomes 0, and a ten-digit identification number
    // loses its last digit.
    const Cas cas[] = {
        {C::ReseauMessagerie, "10", [](const Parametrage& p) { EXPECT_EQ(p.fpComboReseau, 7); }},
        {C::ReseauMessagerie, " 2", [](const Parametrage& p) { EXPECT_EQ(p.ReseauInitial, -1); }},
        {C::ReseauMessagerie, "02", [](const Parametrage& p) { EXPECT_EQ(p.fpComboReseau, -1); }},
        {C::DelaiChainage, "  ", [](const Parametrage& p) { EXPECT_EQ(p.txtDelaiCHN, QStringLiteral("0")); }},
        {C::SansFonctionsTLA, "1",
         [](const Parametrage& p) {
             // A refusal already stored comes back ticked and disabled, so the user cannot take it
             // back from the window. This matches the warning shown when the box is ticked.
             EXPECT_EQ(p.ChkRefusTLA, 1);
             EXPECT_FALSE(p.ChkRefusTLAActif);
         }},
        {C::ListeActesInitiale, "2", [](const Parametrage& p) { EXPECT_EQ(p.OptListeSel, 1); }},
        {C::MonnaieTarifs, "Euro", [](const Parametrage& p) { EXPECT_EQ(p.MonnaieInitiale, 0); }},
        {C::AfficherErreursSSV, "abc", [](const Parametrage& p) { EXPECT_EQ(p.Aff_Erreur, 0); }},
        {C::AfficherErreursSSV, "2", [](const Parametrage& p) { EXPECT_EQ(p.Aff_Erreur, 2); }},
        {C::MargesFeuilleDeSoins, "1,5",
         [](const Parametrage& p) {
             // Margins are held as whole hundredths: "1,5" gives 150. The stored text has one part
             // per margin, separated by bars; here the second part is missing and reads as 0
             // rather than as an error.
             EXPECT_EQ(p.MargeGaucheCerfa, 150);
             EXPECT_EQ(p.MargeHauteCerfa, 0);
         }},
        {C::NumeroPS, "1234567890", [](const Parametrage& p) { EXPECT_EQ(p.txident, "12 3 45678 9"); }},
        {C::ModeCentreSante, "1",
         [](const Parametrage& p) {
             // The health-centre mode alone puts "TE" in the type box. Outside that mode the same
             // value is refused when the box is left and again by Valider.
             EXPECT_TRUE(p.CentreSanteActif);
             EXPECT_EQ(p.TypeEm, QStringLiteral("TE"));
         }},
        {C::CategorieConventionnelle, " éta1 ",
         [](const Parametrage& p) { EXPECT_EQ(p.txtCategorie, QStringLiteral("ETA")); }},
        {C::TypeTerminalCarteBancaire, "7", [](const Parametrage& p) { EXPECT_EQ(p.CbTypeLecteur, -1); }},
        {C::ImprimanteQuittances, "?",
         [](const Parametrage& p) { EXPECT_EQ(LireImprimanteChoisie(p, 0), QStringLiteral("?")); }},
        {C::ImprimanteQuittances,
         "file:", [](const Parametrage& p) { EXPECT_EQ(LireImprimanteChoisie(p, 0), QString()); }},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(static_cast<int>(k.code));
        SCOPED_TRACE(k.stocke);
        // The cases share one base and nothing is undone between them, so each one also runs over
        // the rows written before it. The health-centre mode, for example, is still on when the
        // category case is loaded. Keep this in mind when adding or moving a case.
        ecrire(k.code, QString::fromUtf8(k.stocke));
        k.verifier(charger());
    }
}

// Before 2002 the stored choice is honoured and can be changed, while the Euro is not yet offered
// as the tariff currency. From 1 January 2002 the date wins over the base.
TEST_F(Reglages, EuroSelonLaDate) {
    ecrire(C::EuroPartiel, QStringLiteral("1"));
    c.ctx.horloge.fixer(QDateTime(QDate(2001, 11, 15), QTime(10, 0)));
    Parametrage p = charger();
    EXPECT_EQ(p.optEuro, 1);
    EXPECT_TRUE(p.optEuroActif);
    EXPECT_FALSE(p.optDeviseEuroActif);
    // The stored "0" is there to be overruled: on 1 January 2002 the loading must still give
    // optEuro 1, and lock it. With "1" left in the row the test could not tell the date from the
    // stored value.
    ecrire(C::EuroPartiel, QStringLiteral("0"));
    c.ctx.horloge.fixer(QDateTime(QDate(2002, 1, 1), QTime(10, 0)));
    p = charger();
    EXPECT_EQ(p.optEuro, 1);
    EXPECT_FALSE(p.optEuroActif);
    EXPECT_FALSE(p.optDeviseFrancActif);
}

TEST_F(Reglages, SituationsEtSelection) {
    // The second situation has an eight-digit billing number where the first has nine, so the
    // tests see padding of different lengths and can tell which situation a number came from.
    situation(2, "12345678");
    ecrire(C::SituationSelectionnee, QStringLiteral("2"));
    Parametrage p = charger();
    ASSERT_EQ(p.situations.size(), 2);
    EXPECT_EQ(p.situations[0].caption, QStringLiteral("Situation &1"));
    // Greyed means not the selected one: with "2" stored, the first situation is grey and the
    // second is not. The tab index counts from 0, so situation 2 is tab 1. The ampersand in the
    // caption marks the Qt shortcut key.
    EXPECT_TRUE(p.situations[0].grise);
    EXPECT_FALSE(p.situations[1].grise);
    EXPECT_EQ(p.ongletSelectionne, 1);
    EXPECT_EQ(p.DecalageOnglets, 300);
    EXPECT_EQ(p.SituationE, QStringLiteral("Situation d'exercice en cours : 2"));
    EXPECT_EQ(p.Lab_PS_Fact, QStringLiteral("N° de facturation : 12345678"));
    EXPECT_EQ(p.situations[0].grille.at(9), QStringLiteral("Signature FSE : Oui     Signature LOT : Non "));
    // "TP": the selected situation's number, locked.
    ecrire(C::TypeEmetteurFichier, QStringLiteral("TP"));
    p = charger();
    // The billing number is padded on the left with zeros to 14 digits: 12345678 gets six of them.
    // It is locked because under "TP" it comes from the situation, not from the user.
    EXPECT_EQ(p.NoEmFichier, QStringLiteral("00000012345678"));
    EXPECT_TRUE(p.NoEmFichierVerrouille);
    // Compared as texts: "02" names no situation.
    ecrire(C::SituationSelectionnee, QStringLiteral("02"));
    p = charger();
    // No match behaves like no selection: the GALSS tab comes forward and the billing label holds
    // one space, not an empty text.
    EXPECT_EQ(p.ongletSelectionne, kOngletGALSS);
    EXPECT_EQ(p.Lab_PS_Fact, QStringLiteral(" "));
}

TEST_F(Reglages, TypeEtNumeroEmetteur) {
    ecrire(C::SituationSelectionnee, QStringLiteral("1"));
    ecrire(C::TypeEmetteurFichier, QStringLiteral("TP"));
    Parametrage p = charger();
    const QString typeRefuse = QStringLiteral("Valeur du Paramètre Incorrecte");
    // "TE" is refused because the health-centre mode is off, "XX" because it is no known type, and
    // " T" although it is as long as a valid one. Each refusal shows its own message, so one has
    // to be queued per turn.
    for (const char* refuse : {"TE", "XX", " T"}) {
        p.TypeEm = QString::fromLatin1(refuse);
        c.ihm->attendreMessage(Reponse::OK, typeRefuse, QStringLiteral("Type émetteur fichier"));
        EXPECT_FALSE(TypeEmetteurQuitte(c.ctx, p)) << refuse;
    }
    // Lower case is accepted and put in capitals in the field itself. Moving to "SI" also unlocks
    // the number, since it is then typed by hand.
    p.TypeEm = QStringLiteral("si");
    ASSERT_TRUE(TypeEmetteurQuitte(c.ctx, p));
    EXPECT_EQ(p.TypeEm, QStringLiteral("SI"));
    EXPECT_FALSE(p.NoEmFichierVerrouille);
    const struct {
        const char* tape;
        const char* montre;
        bool accepte;
    } numeros[] = {
        {"123", "00000000000123", true}, {"12A", "12A", false}, {"", "", false}, {"0", "0", false}};
    // An accepted number is rewritten with its zeros, 123 becoming 14 digits. A refused one stays
    // exactly as typed so that the user can correct it. Empty and "0" are refused too: a number
    // made only of zeros names no emitter.
    for (const auto& n : numeros) {
        p.NoEmFichier = QString::fromLatin1(n.tape);
        if (!n.accepte)
            c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Valeur du paramètre incorrecte"),
                                   QStringLiteral("Numéro émetteur"));
        EXPECT_EQ(NoEmetteurQuitte(c.ctx, p), n.accepte) << n.tape;
        EXPECT_EQ(p.NoEmFichier, QString::fromLatin1(n.montre));
    }
    // The number typed for "SI" survives a return to "TP" and back.
    p.TypeEm = QStringLiteral("tp");
    // The box still holds the refused "0" at this point. Leaving for "TP" replaces it with the
    // situation's 751012345 padded to 14 digits, and the return to "SI" brings back 123, the last
    // number accepted, not the last one typed.
    ASSERT_TRUE(TypeEmetteurQuitte(c.ctx, p));
    EXPECT_EQ(p.NoEmFichier, QStringLiteral("00000751012345"));
    p.TypeEm = QStringLiteral("SI");
    ASSERT_TRUE(TypeEmetteurQuitte(c.ctx, p));
    EXPECT_EQ(p.NoEmFichier, QStringLiteral("00000000000123"));
    // Health centre: "TE" is a type, and a locked type is not checked.
    p.CentreSanteActif = true;
    p.TypeEm = QStringLiteral("te");
    EXPECT_TRUE(TypeEmetteurQuitte(c.ctx, p));
    p.TypeEmVerrouille = true;
    p.TypeEm = QStringLiteral("XX");
    EXPECT_TRUE(TypeEmetteurQuitte(c.ctx, p));
}

TEST_F(Reglages, MessagesDesCasesEtDeLActivation) {
    Parametrage p;
    p.TypeLecteurCharge = false;
    p.CbTypeLecteur = 2;
    TypeLecteurChoisi(c.ctx, p); // the loading selects it: no message
    p.TypeLecteurCharge = true;
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Pour être opérationnelle, la gestion Carte Bancaire"),
                           QStringLiteral("Gestion Carte Bancaire"));
    TypeLecteurChoisi(c.ctx, p);
    // Choice 0 shows no warning even when the user makes it, so no message is queued for the call
    // that follows.
    p.CbTypeLecteur = 0;
    TypeLecteurChoisi(c.ctx, p);
    p.ChkRefusTLA = 1;
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Définitif et Irréversible !"),
                           QStringLiteral("Attention, Note importante"));
    RefusTLACoche(c.ctx, p);

    // GALSS.INI missing, then without channel.
    for (const auto& [contenu, fin] :
         {std::pair<QByteArray, QString>{{}, QStringLiteral("GALSS.INI est absent.")},
          {"[CONFIG]\r\nNbCanaux=0\r\n", QStringLiteral("GALSS.INI est endommagé.")}}) {
        // The file of the previous turn is removed first. With empty content nothing is written
        // back, which is the "absent" case; the other content creates a readable file that
        // declares no channel, which is the "endommagé" case.
        QFile::remove(c.chemin(QStringLiteral("windows/GALSS.INI")));
        if (!contenu.isEmpty()) {
            QFile f(c.chemin(QStringLiteral("windows/GALSS.INI")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(contenu);
        }
        // The reader's values are cleared before the file is read again, so that nothing read from
        // an earlier GALSS.INI can hide the failure being tested.
        c.ctx.lecteur = {};
        std::int16_t canal = 0, pad = 0;
        LireConfigGALSS(c.ctx.requete, c.ctx.lecteur, canal, pad);
        Parametrage q;
        c.ihm->attendreMessage(Reponse::OK, c.ctx.requete.RepWindows + fin,
                               QStringLiteral("Lecture de GALSS.INI"));
        // A missing or unusable GALSS.INI does not stop the window: the activation still returns
        // true and only the GALSS button is disabled. The one case here that returns false is a
        // loading that failed, checked at the end of the test.
        EXPECT_TRUE(PremiereActivationParametrage(c.ctx, q));
        EXPECT_FALSE(q.BoutonGALSSActif);
        EXPECT_TRUE(PremiereActivationParametrage(c.ctx, q)); // later activations say nothing
    }
    Parametrage echec;
    echec.ErreurChargement = true;
    EXPECT_FALSE(PremiereActivationParametrage(c.ctx, echec));
}

TEST_F(Reglages, ExportDesPaiements) {
    Parametrage p;
    // The box is already ticked before the window is marked as activated, as it is when the
    // loading restores a stored choice. FenetreActivee is what separates that from a click by the
    // user, and only the click brings the message.
    p.chkExpAsynch = true;
    ExportAutonomeCoche(c.ctx, p); // ticked by the loading: no message
    p.FenetreActivee = true;
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("nécessite la présence du fichier exp_vorna.exe"),
                           QStringLiteral("Paramètre d'export vers VORNA"));
    ExportAutonomeCoche(c.ctx, p);
    EXPECT_TRUE(p.chkExpAsynch);

    // The folder chosen is kept as chosen; a cancelled choice changes nothing.
    const QString dossier = c.chemin(QStringLiteral("windows"));
    c.ihm->attendre(dialogues::Genre::Dossier, dossier, {}, QStringLiteral("Dossier d'export :"));
    ASSERT_TRUE(ChoisirDossierExport(c.ctx, p));
    EXPECT_EQ(p.txtDossierExport, dossier);
    // A choice without a value stands for the user cancelling the folder dialog. The function then
    // returns false and the folder chosen before it must still be there.
    c.ihm->attendre(dialogues::Genre::Dossier, std::nullopt);
    EXPECT_FALSE(ChoisirDossierExport(c.ctx, p));
    EXPECT_EQ(p.txtDossierExport, dossier);
    // Three ways of leaving the box: an existing folder and a blank one pass without a word, a
    // folder that does not exist brings the message. The handler returns nothing, so it warns but
    // has no result with which to hold the user back.
    DossierExportQuitte(c.ctx, p);
    p.txtDossierExport = QStringLiteral("  ");
    DossierExportQuitte(c.ctx, p);
    p.txtDossierExport = c.chemin(QStringLiteral("absent"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le dossier spécifié pour l'export n'existe pas"),
                           QStringLiteral("Export des paiements"));
    DossierExportQuitte(c.ctx, p);
}

// Settings that Valider accepts as they stand, so that a test only has to change what it is about.
// The rows are written before the loading because p is a picture of the base taken at that point.
struct Validation : Reglages {
    Parametrage p;
    Validation() {
        ecrire(C::SituationSelectionnee, QStringLiteral("1"));
        // Stored "4" is entry 1 of the network list. The tests rely on this pair: entry 1 is the
        // network as loaded, so choosing any other entry counts as a change.
        ecrire(C::ReseauMessagerie, QStringLiteral("4"));
        ecrire(C::MonnaieTarifs, QStringLiteral("1"));
        ecrire(C::TypeEmetteurFichier, QStringLiteral("TP"));
        p = charger();
    }
};

TEST_F(Validation, ToutEstEnregistre) {
    // Typed in lower case and never passed through the handler of the box: Valider applies the
    // same rules itself, and the row must hold "SI".
    p.TypeEm = QStringLiteral("si");
    p.NoEmFichier = QStringLiteral("00000000000123");
    p.Txad1 = QStringLiteral("12 rue des Lilas");
    p.txtDelaiCHN = QStringLiteral(" 30 ");
    p.ChkAgreeRATP = 1;
    p.fpComboReseau = 3; // Internet standard
    // No terminal selected is stored as "0", not as -1 or an empty text. The network list, by
    // contrast, has its own codes: entry 3 is stored as "2".
    p.CbTypeLecteur = -1;
    p.optEuro = 1;
    p.OptListeSel = 1;
    // The reverse of the loading: 150 and 200 hundredths become "1,50" and "2,00". A margin left
    // at 0 is still written as "0,00", and every part ends with a bar, giving "1,50|2,00|0,00|".
    p.MargeGaucheCerfa = 150;
    p.MargeHauteCerfa = 200;
    p.fpCbListeImp[1].selection = 3;
    ASSERT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Enregistree);
    const std::pair<CodeParametre, const char*> attendus[] = {
        {C::TypeEmetteurFichier, "SI"},
        {C::NumeroEmetteurFichier, "00000000000123"},
        {C::AdressePS1, "12 rue des Lilas"},
        {C::DelaiChainage, "30"},
        {C::AgreeRATP, "1"},
        {C::ReseauMessagerie, "2"},
        {C::TypeTerminalCarteBancaire, "0"},
        {C::EuroPartiel, "1"},
        {C::ListeActesInitiale, "1"},
        {C::MargesFeuilleDeSoins, "1,50|2,00|0,00|"},
        {C::ImprimanteBordereaux, "FILE:"},
        {C::ImprimanteRecettes, ""},
        {C::MonnaieTarifs, "1"},
    };
    for (const auto& [code, v] : attendus)
        EXPECT_EQ(valeur(code), QString::fromUtf8(v)) << static_cast<int>(code);
    // The centre's codes are only stored in health-centre mode.
    EXPECT_EQ(valeur(C::CategorieConventionnelle), std::nullopt);
}

// Each refusal stores nothing at all, even the settings checked before it.
TEST_F(Validation, UnRefusNEnregistreRien) {
    // The whole table is kept as one text and compared after each refusal, so a change to any row
    // shows, not only to the settings the case is about.
    const QString avant = tout();
    const auto refuser = [&](const char* cas, IssueParametrage attendue) {
        EXPECT_EQ(ValiderParametrage(c.ctx, p), attendue) << cas;
        EXPECT_EQ(tout(), avant) << cas;
    };
    // A valid change left pending for the rest of the test. If a refusal came after some rows had
    // already been written, this setting would show up in the comparison with the first snapshot.
    p.ChkAgreeRATP = 1;
    p.TypeEm = QStringLiteral("TE");
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Valeur du Paramètre Incorrecte"));
    refuser("TE hors centre", IssueParametrage::TypeEmetteurRefuse);

    // What leaving the boxes refuses (a script or a paste skips the keys).
    p.TypeEm = QStringLiteral("SI");
    p.NoEmFichier = QStringLiteral("12A");
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Valeur du paramètre incorrecte"),
                           QStringLiteral("Numéro émetteur"));
    refuser("numéro émetteur SI illisible", IssueParametrage::NoEmetteurRefuse);
    p.NoEmFichier = QStringLiteral("123");
    const QString delaiCharge = p.txtDelaiCHN;
    // Besides texts that are not numbers, 1000 is refused although it is one, while " 30 " is
    // accepted in the previous test. The loaded delay is put back after the loop, or it would stop
    // the later cases before they reach their own check.
    for (const char* delai : {"-5x", "abc", "1000"}) {
        p.txtDelaiCHN = QString::fromLatin1(delai);
        c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Valeur du paramètre incorrecte"),
                               QStringLiteral("Délai chaînage (en secondes)"));
        refuser(delai, IssueParametrage::DelaiChainageRefuse);
    }
    p.txtDelaiCHN = delaiCharge;

    p.TypeEm = QStringLiteral("TP");
    p.fpComboReseau = -1;
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Le Réseau de messagerie à utiliser n'est pas spécifié."),
                           QStringLiteral("Paramétrage Messagerie"));
    refuser("sans réseau", IssueParametrage::ReseauAbsent);
    // The tab that holds the list comes forward before the box says so.
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Le Réseau de messagerie à utiliser n'est pas spécifié."));
    qsizetype boitesAvantOnglet = -1;
    // The third argument is called when the messaging tab has to be shown. It notes how many boxes
    // had been displayed by then; the total afterwards is one higher, which proves that the box
    // came after the tab.
    EXPECT_EQ(ValiderParametrage(c.ctx, p, [&] { boitesAvantOnglet = c.ihm->vues().size(); }),
              IssueParametrage::ReseauAbsent);
    EXPECT_EQ(boitesAvantOnglet, c.ihm->vues().size() - 1);

    // Changing network while files wait to be sent needs the user's consent. Answering No refuses
    // the save and also puts the list back on the entry that was loaded, so a second Valider would
    // not ask again.
    p.fpComboReseau = 0;
    p.FichiersEnAttente = true;
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Il vous reste des fichiers à transmettre."));
    refuser("changement de réseau refusé", IssueParametrage::Refusee);
    EXPECT_EQ(p.fpComboReseau, 1); // Wanadoo Santé again

    p.CentreSanteActif = true;
    p.txtCategorie.clear();
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("La saisie de la catégorie du centre de santé est obligatoire."),
                           QStringLiteral("Saisie incomplète"));
    refuser("centre sans catégorie", IssueParametrage::Refusee);

    // A write refused part-way (here the Euro mode, near the end) undoes
    // the ones before it.
    p.CentreSanteActif = false;
    // Two triggers because the row with code 75 may be updated or inserted, depending on whether
    // it exists already; one alone might never fire. RAISE(ABORT) makes the single statement fail
    // and leaves it to the application to undo the earlier ones.
    sql(QStringLiteral("CREATE TRIGGER refus AFTER UPDATE ON PARAMETRES WHEN NEW.Code = 75 BEGIN SELECT "
                       "RAISE(ABORT, 'refus'); END"));
    sql(QStringLiteral("CREATE TRIGGER refusAjout AFTER INSERT ON PARAMETRES WHEN NEW.Code = 75 BEGIN SELECT "
                       "RAISE(ABORT, 'refus'); END"));
    // Files are still marked as waiting, but the network is back on its loaded entry, so no
    // question comes first. The write error is the only dialog expected.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Impossible de mettre à jour la table 'PARAMETRES'."),
                           QStringLiteral("Actualisation des paramètres"));
    refuser("écriture refusée", IssueParametrage::Refusee);
}

TEST_F(Validation, ChangementDeReseauAccepteEtMonnaie) {
    p.fpComboReseau = 0;
    p.FichiersEnAttente = true;
    c.ihm->attendreMessage(Reponse::Oui,
                           QStringLiteral("Voulez vous vraiment changer le mode de transmission ?"));
    ASSERT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Enregistree);
    EXPECT_EQ(valeur(C::ReseauMessagerie), QStringLiteral("0"));
    // With no file waiting, the saves that follow ask only about the currency, which keeps the
    // queue of expected messages down to what this part tests.
    p.FichiersEnAttente = false;

    // Currency: Cancel keeps it and stores the rest; No stores it alone;
    // Yes converts the tariffs in the same transaction.
    const QString tarif = QStringLiteral(
        "SELECT \"Montant_1\" FROM \"CODES ACTES\" WHERE \"Montant_1\" <> 0 ORDER BY rowid LIMIT 1");
    // The query takes the first amount that is not 0, because 0 stays 0 in either currency and
    // could not show whether a conversion took place.
    const QString avant = lireSql(tarif);
    p.optDevise = 0;
    p.ChkAgreeMines = 1;
    const QString question =
        QStringLiteral("Voulez vous que les tarifs actuels soient convertis en Francs ?");
    // Cancel does not cancel the save: Valider still reports success and stores the other
    // settings, here the Mines box, while the currency row stays at "1". The choice in p is kept
    // as well, so the next Valider asks the same question.
    c.ihm->attendreMessage(Reponse::Annuler, question, QStringLiteral("Changement de monnaie des tarifs"));
    ASSERT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Enregistree);
    EXPECT_EQ(valeur(C::MonnaieTarifs), QStringLiteral("1"));
    EXPECT_EQ(valeur(C::PartenaireMines), QStringLiteral("1"));
    c.ihm->attendreMessage(Reponse::Non, question);
    ASSERT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Enregistree);
    EXPECT_EQ(valeur(C::MonnaieTarifs), QStringLiteral("0"));
    EXPECT_EQ(lireSql(tarif), avant);
    // Puts the window in the state of a new opening over a base in Francs, so that choosing Euros
    // is seen as a change and the question is asked in the other direction.
    p.MonnaieInitiale = 0;
    p.optDevise = 1;
    // A tariff table that cannot be converted: nothing at all is stored.
    sql(QStringLiteral("ALTER TABLE DEPASSEMENTS RENAME TO DEPASSEMENTS_CACHES"));
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("convertis en Euros ?"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("lors de l'accès à la table 'DEPASSEMENTS'"),
                           QStringLiteral("Conversion des tarifs"));
    ASSERT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Refusee);
    EXPECT_EQ(valeur(C::MonnaieTarifs), QStringLiteral("0"));
    // This amount is in CODES ACTES, a different table from the one that failed. It must be
    // unchanged too, since both tables are converted in one transaction.
    EXPECT_EQ(lireSql(tarif), avant);
    sql(QStringLiteral("ALTER TABLE DEPASSEMENTS_CACHES RENAME TO DEPASSEMENTS"));
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("convertis en Euros ?"));
    // The same object is validated again after the refusal, without a new loading. A failed save
    // must therefore leave the user's choices in place, ready for another try once the cause is
    // gone.
    ASSERT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Enregistree);
    EXPECT_EQ(valeur(C::MonnaieTarifs), QStringLiteral("1"));
    EXPECT_NE(lireSql(tarif), avant);
}

// PARAMETRES 75 as the window stores it is the Euro mode the care sheet
// reads: the same totals come out differently under each choice.
TEST_F(Validation, LaFeuilleSuitLeModeEuro) {
    // A date before 2002 is essential: later on, the loading forces the Euro mode and locks it,
    // and the two turns of the loop would give the same result.
    c.ctx.horloge.fixer(QDateTime(QDate(2001, 11, 15), QTime(10, 0)));
    ecrire(C::MonnaieTarifs, QStringLiteral("0"));
    QStringList totaux;
    for (int choix : {0, 1}) {
        Parametrage q = charger();
        ASSERT_TRUE(q.optEuroActif);
        q.optEuro = choix;
        ASSERT_EQ(ValiderParametrage(c.ctx, q), IssueParametrage::Enregistree);
        EXPECT_EQ(valeur(C::EuroPartiel), choix == 1 ? QStringLiteral("1") : QStringLiteral("0"));

        FixeMonnaie(c.ctx.requete, kMonnaieFranc);
        FeuilleSoins& f = Feuille(c.ctx);
        // Feuille gives a reference to the sheet held by the context, so it is the same object in
        // both turns. It is emptied so that the total and the mode of the first turn cannot pass
        // for those of the second.
        f = FeuilleSoins{};
        f.MonnaieFSE = 1;
        // The link under test: the activation check reads row 75, just written by Valider, into
        // the sheet's EuroPartiel. The totals are then shown according to it.
        ASSERT_TRUE(ControleActivation(c.ctx));
        EXPECT_EQ(f.EuroPartiel, choix == 1);
        f.TotalDuFeuille = f.TotalDuDate = Montant::depuisCentimes(65596);
        AfficherMontantsTotaux(f, c.ctx.requete);
        totaux << f.DU;
    }
    // The same 655,96 is shown as 100,00 when the mode is off and as it stands when it is on. The
    // first figure is 655,96 divided by the official rate of 6,55957, rounded to the cent.
    EXPECT_EQ(totaux, (QStringList{QStringLiteral("100,00"), QStringLiteral("655,96")}));
}

// The window over the same base: every tab pictured, and Valider and
// Annuler through the buttons.
TEST_F(Validation, FenetreEtSesOnglets) {
    // The window shows one tab per situation, so a second row is needed for the second tab to be
    // visible and pictured.
    situation(2, "12345678");
    ecrire(C::NomPS, QStringLiteral("Docteur MARTIN Paul"));
    ecrire(C::AdressePS1, QStringLiteral("3 RUE DE LA PAIX"));
    ecrire(C::AdressePS2, QStringLiteral("75002 PARIS"));
    ecrire(C::TypeIdentificationPS, QStringLiteral("N° ADELI"));
    ecrire(C::NumeroPS, QStringLiteral("751012345"));
    ecrire(C::TypeCartePS, QStringLiteral("Carte de Professionnel de Santé"));
    ecrire(C::ModeCentreSante, QStringLiteral("1"));
    ecrire(C::CategorieConventionnelle, QStringLiteral("ab"));
    // The window loads its own settings from the base, so every row above has to be written first.
    // The p of the fixture was loaded earlier and plays no part here.
    M_VORARAP w(c.ctx);
    w.show();
    QApplication::processEvents();
    const QStringList noms = {
        QStringLiteral("Situation1"),       QStringLiteral("Situation2"),    QStringLiteral("GALSS"),
        QStringLiteral("Teletransmission"), QStringLiteral("Quittance"),     QStringLiteral("Impressions"),
        QStringLiteral("Divers"),           QStringLiteral("CarteBancaire"), QStringLiteral("CentreSante")};
    // Tab positions in the same order as the names above, one for one. The situation tabs come
    // first and the fixed tabs start at 8; with two situations in the base, position 2 is hidden.
    const int onglets[] = {0, 1, 8, 9, 10, 11, 12, 13, 14};
    for (int i = 0; i < noms.size(); ++i) {
        ASSERT_TRUE(w.Onglet_PAR->isTabVisible(onglets[i])) << i;
        w.Onglet_PAR->setCurrentIndex(onglets[i]);
        QApplication::processEvents();
        test::EnregistrerImage(w, QStringLiteral("M_VORARAP_") + noms.at(i));
    }
    EXPECT_FALSE(w.Onglet_PAR->isTabVisible(2));
    EXPECT_EQ(w.TypeEm->text(), QStringLiteral("TE"));
    EXPECT_EQ(w.txtCategorie->text(), QStringLiteral("AB"));
    EXPECT_EQ(w.Type_Ident->text(), QStringLiteral("N° ADELI :"));
    EXPECT_EQ(w.txident->text(), QStringLiteral("75 1 01234 5"));

    // The margins dialog opened by name; its values reach the save.
    c.ihm->surFenetre(QStringLiteral("ParamsCerfa"), [](QObject& o) {
        auto& d = static_cast<ParamsCerfa&>(o);
        d.show();
        d.txtMargeGauche->saisir(QStringLiteral("1,5"));
        d.OKButton->click();
        return d.result();
    });
    w.btParamCerfa->click();
    // The reader's settings open Modif_INI by name; the resources are read again.
    c.ihm->surFenetre(QStringLiteral("Modif_INI"), [](QObject&) { return 0; });
    w.BoutonGALSS->click();
    EXPECT_EQ(w.Ressource[0]->text(), QStringLiteral("CPS_A"));
    EXPECT_EQ(w.PortLecteur->text(), QStringLiteral("COM1"));
    // The chaining delay takes digits only.
    w.txtDelaiCHN->clear();
    // Real key events are sent because the digit filter acts on key presses; setting the text
    // directly would pass it by. That is also why Valider checks the delay again on its own.
    for (QChar ch : QStringLiteral("1a2")) {
        QKeyEvent touche(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w.txtDelaiCHN, &touche);
    }
    EXPECT_EQ(w.txtDelaiCHN->text(), QStringLiteral("12"));
    // Ticking the refusal of the portable-reader functions warns.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Définitif et Irréversible !"));
    w.ChkRefusTLA->setChecked(true);
    // The card-terminal kind chosen by the user warns.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("ATTENTION:"),
                           QStringLiteral("Gestion Carte Bancaire"));
    // Entry 1 is stored as "1", so a terminal's list position is also its code, unlike the
    // network's. The warning shows that the window no longer takes the selection for one made by
    // the loading.
    w.CbTypeLecteur->setCurrentIndex(1);
    w.Txad1->setText(QStringLiteral("4 RUE DE LA PAIX"));
    w.Bouton_Valider->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(valeur(C::AdressePS1), QStringLiteral("4 RUE DE LA PAIX"));
    EXPECT_EQ(valeur(C::TypeTerminalCarteBancaire), QStringLiteral("1"));
    EXPECT_EQ(valeur(C::MargesFeuilleDeSoins), QStringLiteral("1,50|0,00|0,00|"));
    EXPECT_EQ(valeur(C::CategorieConventionnelle), QStringLiteral("AB"));
    EXPECT_EQ(valeur(C::DelaiChainage), QStringLiteral("12"));
    EXPECT_EQ(valeur(C::SansFonctionsTLA), QStringLiteral("1"));
}

// PARAMETRES that cannot be read: the message, then the window closes by
// itself at its first showing and nothing is written.
TEST_F(Reglages, SansTableParametresLaFenetreSeFerme) {
    sql(QStringLiteral("DROP TABLE PARAMETRES"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Impossible d'accéder à la table PARAMETRES."),
                           QStringLiteral("Lecture des paramètres"));
    M_VORARAP w(c.ctx);
    w.show();
    // The window closes while its events are processed, not inside show(), so this call has to
    // come before the two checks.
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// The tariffs of the group base, by table and code, as cents; -1 for Null.
struct Tarifs : Validation {
    Tarifs() {
        // Amounts are stored in ten-thousandths: 1000000 is 100 F and 200000 is 20 F. The row
        // mixes a normal amount, a Null and a 0, so that one conversion covers all three cases.
        sql(QStringLiteral("UPDATE \"CODES ACTES\" SET \"Montant_1\" = 1000000, \"Base Secu_1\" = NULL, "
                           "\"Montant_2\" = 0, \"Base Secu_2\" = 200000 WHERE \"Code Acte\" = 'C'"));
        // The two values are swapped compared with the first table, so a conversion that mixed up
        // tables or columns would show in the list. The spelling of the table and columns varies
        // between queries, which SQLite accepts since it ignores the case of plain letters in
        // names.
        sql(QStringLiteral("UPDATE Depassements SET \"Montant_1\" = 200000, \"Base sécu_1\" = 1000000 WHERE "
                           "\"Code dépassement\" = 'D'"));
        // Validation has already set the currency to Euros and loaded it. The row is changed back
        // to Francs and p loaded again, otherwise the window would see no change of currency to
        // ask about.
        ecrire(C::MonnaieTarifs, QStringLiteral("0"));
        p = charger();
        p.optDevise = 1;
    }
    std::int64_t centimes(const char* table, const char* cle, const char* champ) {
        const auto v = db::valeurParCle(c.ctx.bases.BaseGroupe, QString::fromUtf8(table),
                                        {QString::fromUtf8(cle)}, QString::fromUtf8(champ));
        // From ten-thousandths to cents, so 1000000 gives 10000. A row that is not found also
        // gives -1, which means a wrong table or key reads like a Null in the expected lists.
        return !v || v->estNul() ? -1 : v->montant().dixMilliemes() / 100;
    }
    QList<std::int64_t> tarifs() {
        return {centimes("CODES ACTES", "C", "Montant_1"),  centimes("CODES ACTES", "C", "Base Secu_1"),
                centimes("CODES ACTES", "C", "Montant_2"),  centimes("CODES ACTES", "C", "Base Secu_2"),
                centimes("DEPASSEMENTS", "D", "Montant_1"), centimes("DEPASSEMENTS", "D", "Base Sécu_1")};
    }
    // The currency change to `monnaie`, its question answered Yes, then the
    // message expected after it, if any.
    IssueParametrage convertir(int monnaie, const QString& puis = {}, const QString& titre = {}) {
        // The initial currency is set to the opposite of the target, so that Valider always sees a
        // change, even when p has already been through a save and was not loaded again.
        p.MonnaieInitiale = 1 - monnaie;
        p.optDevise = monnaie;
        c.ihm->attendreMessage(Reponse::Oui,
                               QStringLiteral("Voulez vous que les tarifs actuels soient convertis"),
                               QStringLiteral("Changement de monnaie des tarifs"));
        // Queued after the question, since the conversion only starts once the user has answered
        // Yes and any message about it comes later.
        if (!puis.isEmpty()) c.ihm->attendreMessage(Reponse::OK, puis, titre);
        return ValiderParametrage(c.ctx, p);
    }
};

// Each amount is converted and rounded on its own: 100 F gives 15,24 E,
// which gives 99,97 F back; Null and 0 stay as they are.
TEST_F(Tarifs, ConvertisEtArrondisChacun) {
    ASSERT_EQ(convertir(1), IssueParametrage::Enregistree);
    // 100 F divided by 6,55957 is 15,245, stored as 1524 cents; 20 F is 3,049, stored as 305. On
    // the way back 15,24 gives 99,97 and 3,05 gives 20,01, so a round trip does not restore the
    // tariffs. This is why converting twice by mistake must be prevented.
    EXPECT_EQ(tarifs(), (QList<std::int64_t>{1524, -1, 0, 305, 305, 1524}));
    EXPECT_EQ(valeur(C::MonnaieTarifs), QStringLiteral("1"));
    const auto d = DerniereConversion(c.ctx.bases.BaseGroupe);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->Monnaie, 1);
    EXPECT_EQ(d->DateConversion, c.ctx.horloge.maintenant());
    ASSERT_EQ(convertir(0), IssueParametrage::Enregistree);
    EXPECT_EQ(tarifs(), (QList<std::int64_t>{9997, -1, 0, 2001, 2001, 9997}));
    EXPECT_EQ(valeur(C::MonnaieTarifs), QStringLiteral("0"));
    EXPECT_EQ(DerniereConversion(c.ctx.bases.BaseGroupe)->Monnaie, 0);
}

// A second workstation on the same group base, its own setting still in
// Francs: the shared tariffs are converted already, it converts nothing,
// says so and takes their currency.
TEST_F(Tarifs, UnSecondPosteNeConvertitPasDeNouveau) {
    ASSERT_EQ(convertir(1), IssueParametrage::Enregistree);
    const QList<std::int64_t> convertis = tarifs();
    // Only the setting is put back to Francs; the amounts stay in Euros. That is the situation of
    // a workstation that has not yet heard of the conversion made by another one.
    ecrire(C::MonnaieTarifs, QStringLiteral("0"));
    p = charger();
    ASSERT_EQ(p.MonnaieInitiale, 0);
    ASSERT_EQ(
        convertir(1,
                  QStringLiteral("Les tarifs de la base de regroupement ont déjà été convertis en Euros "
                                 "le 15/03/2026 à 10:00.\r\nAucun tarif n'est converti de nouveau."),
                  QStringLiteral("Conversion des tarifs")),
        IssueParametrage::Enregistree);
    EXPECT_EQ(tarifs(), convertis);
    EXPECT_EQ(valeur(C::MonnaieTarifs), QStringLiteral("1"));
    // Still one recorded conversion: taking over the currency is not recorded as a new one, so the
    // date shown to later workstations remains that of the real conversion.
    EXPECT_EQ(lireSql(QStringLiteral("SELECT COUNT(*) FROM CONVERSIONS_TARIFS")), QStringLiteral("1"));
}

// A row that cannot be stored: the pass goes on and says so at its end, then
// nothing at all is converted or stored, the currency setting included.
TEST_F(Tarifs, UneLigneRefuseeNeConvertitRien) {
    // The refused row is 'V', while the amounts compared are those of 'C' and 'D', which no
    // trigger blocks. If they are unchanged afterwards, the rows that could be converted were
    // undone as well.
    sql(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON \"CODES ACTES\" WHEN OLD.\"Code Acte\" = 'V' "
                       "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    const QList<std::int64_t> avant = tarifs();
    const QString parametres = tout();
    EXPECT_EQ(convertir(1, QStringLiteral("Erreurs survenues pendant la conversion des tarifs codes actes."),
                        QStringLiteral("Conversion de tarifs")),
              IssueParametrage::Refusee);
    EXPECT_EQ(tarifs(), avant);
    EXPECT_EQ(tout(), parametres);
    EXPECT_FALSE(DerniereConversion(c.ctx.bases.BaseGroupe).has_value());
}

TEST_F(Reglages, EditionQuittanceParModeDeReglement) {
    const auto edition = [&](const char* code) {
        return lireSql(QStringLiteral("SELECT EditionQuittance FROM \"Mode reglement\" WHERE \"Code Mode "
                                      "Reglement\" = '%1'")
                           .arg(QString::fromLatin1(code)));
    };
    // Each call reverses the stored value and returns the new one; the row is changed at once,
    // without Valider. An unknown code returns nullopt, which keeps "no such mode" apart from
    // "switched off".
    EXPECT_EQ(BasculerEditionQuittance(c.ctx, QStringLiteral("04")), std::optional<bool>(true));
    EXPECT_EQ(edition("04"), QStringLiteral("1"));
    EXPECT_EQ(BasculerEditionQuittance(c.ctx, QStringLiteral("04")), std::optional<bool>(false));
    EXPECT_EQ(edition("04"), QStringLiteral("0"));
    EXPECT_EQ(BasculerEditionQuittance(c.ctx, QStringLiteral("99")), std::nullopt);
    EXPECT_TRUE(ModesReglementQuittance(c.ctx).contains(QStringLiteral("02\tCHEQUE\tOui")));

    const struct {
        const char* saisi;
        bool degrade;
        const char* reste; // nullptr: refused
    } cas[] = {
        {" oui", true, "O"}, {"d", false, "D"}, {"N", true, "N"}, {"x", true, nullptr}, {"", false, nullptr}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.saisi);
        // The handler receives the text by reference and rewrites it: " oui" is trimmed, reduced
        // to its first letter and put in capitals, giving "O". On a refusal the text is left as
        // typed. The flag chooses which of the two settings the message names.
        QString texte = QString::fromUtf8(k.saisi);
        if (!k.reste)
            c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Entrez uniquement les valeurs O, N ou D"),
                                   k.degrade ? QStringLiteral("Edition quittance en mode dégradé")
                                             : QStringLiteral("Edition imprimé Cerfa en mode manuel"));
        EXPECT_EQ(EditionModeQuitte(c.ctx, texte, k.degrade), k.reste != nullptr);
        EXPECT_EQ(texte, k.reste ? QString::fromLatin1(k.reste) : QString::fromUtf8(k.saisi));
    }
}

// The health centre's billing numbers over a base in health-centre mode.
struct Centre : Reglages {
    Parametrage p;
    Centre() {
        EnregistrerCommuns(c.ctx);
        ecrire(C::ModeCentreSante, QStringLiteral("1"));
        ecrire(C::CategorieConventionnelle, QStringLiteral("A1"));
        ecrire(C::SituationSelectionnee, QStringLiteral("1"));
        ecrire(C::ReseauMessagerie, QStringLiteral("4"));
        // The billing number the tests start from. It is complete and valid, with its key 6, so
        // that the number checks can use it as the duplicate and Valider accepts it unchanged.
        sql(QStringLiteral(
            "INSERT INTO INFOS_CONV (NumFacturation, \"Code Specialite\", \"Code Conventionnel\", "
            "\"Code Zone Tarifaire\", \"Code zone IK\") VALUES ('750012346', 1, 1, 99, 1)"));
        p = charger();
    }
    // The entry of a number typed (nullptr: cancelled).
    void saisir(const char* numero) {
        // Scripts the entry window that NouveauNumFac opens, so it has to be called first. The
        // pointer is copied into the script and read only when the window opens; the texts passed
        // are literals, which live long enough.
        c.ihm->surFenetre(QStringLiteral("SaisieInfo"), [numero](QObject& f) {
            auto& d = static_cast<QDialog&>(f);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Saisie du N° de facturation"));
            if (numero) {
                f.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::fromLatin1(numero));
                f.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            } else {
                f.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
            }
            return d.result();
        });
    }
    // One text per table content, "number:discipline,convention,zone,IK", sorted by number, with a
    // dash for a Null. The codes appear here as stored, 1 and not the 01 that the window's list
    // shows.
    QString infosConv() {
        return lireSql(QStringLiteral(
            "SELECT group_concat(NumFacturation || ':' || IFNULL(\"Code Specialite\", '-') || ',' || "
            "IFNULL(\"Code Conventionnel\", '-') || ',' || IFNULL(\"Code Zone Tarifaire\", '-') || ',' || "
            "IFNULL(\"Code zone IK\", '-'), ';') FROM (SELECT * FROM INFOS_CONV ORDER BY NumFacturation)"));
    }
};

TEST_F(Centre, ChargementEtActivation) {
    EXPECT_TRUE(p.ListeNumFacChargee);
    EXPECT_FALSE(p.ListeNumFacModifiee);
    // A line of the list is the number followed by its four codes, separated by tabs. The
    // discipline and the IK zone are padded to two digits, which is the form the combos use to
    // find their entry.
    EXPECT_EQ(p.centre.fpListNumFac, QStringList{QStringLiteral("750012346\t01\t1\t99\t01")});
    EXPECT_TRUE(p.centre.champsActifs && p.centre.listeActive && p.centre.btNouveauActif);
    // The code combos stay disabled until a number is selected, because what they hold is written
    // back to the number shown and there is none yet.
    EXPECT_FALSE(p.centre.conventionActive);
    EXPECT_TRUE(p.TypeEmVerrouille);
    EXPECT_FALSE(p.centre.fpCbSpecialite.lignes.isEmpty());
    EXPECT_FALSE(p.centre.fpCbIK.lignes.isEmpty());
    // Out of health-centre mode: INFOS_CONV is not read, nothing is enabled.
    ecrire(C::ModeCentreSante, QStringLiteral("0"));
    const Parametrage hors = charger();
    EXPECT_FALSE(hors.ListeNumFacChargee);
    EXPECT_TRUE(hors.centre.fpListNumFac.isEmpty());
    EXPECT_FALSE(hors.centre.champsActifs || hors.centre.listeActive || hors.centre.btNouveauActif);
    // INFOS_CONV unreadable: its message, the list and "Nouveau" stay disabled.
    ecrire(C::ModeCentreSante, QStringLiteral("1"));
    sql(QStringLiteral("ALTER TABLE INFOS_CONV RENAME TO INFOS_CONV_CACHEE"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur "),
                           QStringLiteral("Lecture de la table INFOS_CONV"));
    const Parametrage illisible = charger();
    // Not loaded is kept apart from empty: the flag stays false and the list cannot be edited,
    // while the centre's other fields remain usable.
    EXPECT_FALSE(illisible.ListeNumFacChargee);
    EXPECT_TRUE(illisible.centre.champsActifs);
    EXPECT_FALSE(illisible.centre.listeActive || illisible.centre.btNouveauActif);
    sql(QStringLiteral("ALTER TABLE INFOS_CONV_CACHEE RENAME TO INFOS_CONV"));
}

TEST_F(Centre, NouveauNumeroControle) {
    // 75001234 and 75009999 have the Luhn key 6, 75301234 has 3.
    const struct {
        const char* saisi;
        const char* message; // nullptr: accepted
    } cas[] = {
        {"12345678", "Le N° de facturation saisi (12345678) n'est pas complet"},
        {"750012347", "Le N° de facturation saisi (750012347) n'est pas valide"},
        {"753012343",
         "Le N° de facturation saisi (753012343) ne correspond pas \r\nà une activité salariée en "
         "Centre de santé."},
        {"750012346", "Le N° de facturation saisi existe déjà"},
        {"750099996", nullptr},
    };
    // Luhn worked out for 75009999: from the right, every second digit is doubled, less 9 when it
    // passes 9, giving 9+9+9+9+0+0+1+7 = 44, and 6 more makes 50. The third case carries its
    // correct key 3, so it is the activity rule that refuses it, not the key.
    ASSERT_EQ(CleLuhn(QStringLiteral("75009999")), QStringLiteral("6"));
    ASSERT_EQ(CleLuhn(QStringLiteral("75301234")), QStringLiteral("3"));
    for (const auto& k : cas) {
        SCOPED_TRACE(k.saisi);
        saisir(k.saisi);
        if (k.message)
            c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message),
                                   QStringLiteral("Saisie incorrecte"));
        EXPECT_EQ(NouveauNumFac(c.ctx, p), k.message == nullptr);
    }
    saisir(nullptr);
    EXPECT_FALSE(NouveauNumFac(c.ctx, p));
    ASSERT_EQ(p.centre.fpListNumFac.size(), 2);
    // A number just accepted is added with its four codes empty and becomes the selected line. It
    // can stay incomplete while the user works on it; only Valider insists on the codes.
    EXPECT_EQ(p.centre.fpListNumFac.at(1), QStringLiteral("750099996\t\t\t\t"));
    EXPECT_EQ(p.centre.ligneNumFac, 1);
    EXPECT_TRUE(p.centre.conventionActive);
    EXPECT_EQ(p.centre.fpCbSpecialite.selection, -1);
}

// Selecting a number shows its codes, the combos filled in order; what the
// combos hold goes back into the number when another is selected, and
// Valider stores the list, or refuses an incomplete number.
TEST_F(Centre, SelectionCombosEtValidation) {
    // Loads the number's codes into the combos in order: the discipline first, since the
    // conventions and zones offered depend on it, then the code of each one is looked up in its
    // list.
    SelectionNumFac(c.ctx, p, 0);
    CentreSante& ce = p.centre;
    EXPECT_EQ(ce.NumFacturationCourant, QStringLiteral("750012346"));
    EXPECT_EQ(ce.fpCbSpecialite.code(), QStringLiteral("01"));
    EXPECT_EQ(ce.SpecialiteCentre, 1);
    EXPECT_EQ(ce.fpCbConvention.lignes,
              QStringList{QStringLiteral("1\tConventionné - Salarié d'un centre de santé")});
    EXPECT_EQ(ce.fpCbConvention.code(), QStringLiteral("1"));
    EXPECT_EQ(ce.fpCbZoneTar.lignes.last(), QStringLiteral("99\tNon Significatif (CS)"));
    EXPECT_EQ(ce.fpCbZoneTar.code(), QStringLiteral("99"));
    EXPECT_EQ(ce.fpCbIK.code(), QStringLiteral("01"));

    // Another discipline of the same family keeps the zones; an unhandled one
    // says so and offers the salaried convention all the same.
    const QStringList zones = ce.fpCbZoneTar.lignes;
    ce.fpCbSpecialite.choisirCode(QStringLiteral("02"));
    SelectionSpecialite(c.ctx, p, ce.fpCbSpecialite.selection);
    // Discipline 02 is handled under 1, so the centre's discipline does not change, the zones are
    // not filled again and the zone already chosen survives. With 30 it does change and the zone
    // is lost.
    EXPECT_EQ(ce.SpecialiteCentre, 1);
    EXPECT_EQ(ce.fpCbZoneTar.code(), QStringLiteral("99"));
    ce.fpCbSpecialite.choisirCode(QStringLiteral("30"));
    ASSERT_GE(ce.fpCbSpecialite.selection, 0);
    c.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Spécialité de professionnel de santé (30) non gérée par cette librairie."),
        QStringLiteral("Librairie de Fonctions SESAM/VORARA"));
    SelectionSpecialite(c.ctx, p, ce.fpCbSpecialite.selection);
    EXPECT_EQ(ce.SpecialiteCentre, 30);
    EXPECT_EQ(ce.fpCbConvention.code(), QStringLiteral("1"));
    EXPECT_EQ(ce.fpCbZoneTar.selection, -1);

    // A new number without codes: Valider stops on it, stores nothing.
    saisir("750099996");
    ASSERT_TRUE(NouveauNumFac(c.ctx, p));
    // Adding a number first writes the combos back to the one that was shown. The line now has 30,
    // convention 1, an empty zone and IK 01, so the first number has become incomplete as well.
    EXPECT_EQ(ce.fpListNumFac.at(0), QStringLiteral("750012346\t30\t1\t\t01"));
    const QString avant = infosConv();
    c.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Paramètres centre de santé :\r\nInformations conventionnelles non "
                       "renseignées ou incomplètes\r\npour le N° de facturation 750012346"),
        QStringLiteral("Saisie incomplète"));
    // Both numbers are incomplete at this point, and the message names the first in the list.
    // Nothing reaches INFOS_CONV, not even the discipline changed above.
    EXPECT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Refusee);
    EXPECT_EQ(infosConv(), avant);

    // Both completed (the combos of the number shown reach the list at
    // Valider), then the first removed: INFOS_CONV mirrors the list. Shown
    // again, the unhandled discipline says so again.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("(30) non gérée par cette librairie."));
    SelectionNumFac(c.ctx, p, 0);
    ce.fpCbSpecialite.choisirCode(QStringLiteral("01"));
    SelectionSpecialite(c.ctx, p, ce.fpCbSpecialite.selection);
    ce.fpCbZoneTar.choisirCode(QStringLiteral("99"));
    // Moving to the second number is what saves the corrections made to the first. Its convention
    // was chosen by the discipline change, and its IK zone 01 was kept from before.
    SelectionNumFac(c.ctx, p, 1);
    ce.fpCbSpecialite.choisirCode(QStringLiteral("01"));
    SelectionSpecialite(c.ctx, p, ce.fpCbSpecialite.selection);
    ce.fpCbZoneTar.choisirCode(QStringLiteral("99"));
    ce.fpCbIK.choisirCode(QStringLiteral("02"));
    c.ihm->attendreMessage(Reponse::Non,
                           QStringLiteral("Supprimer les informations conventionnelles concernant le N° "
                                          "de facturation 750099996 ?"),
                           QStringLiteral("Suppression"));
    // A No leaves the list and the selection as they were. The save that follows can then check
    // that the combos still on screen reach the second number without another selection.
    EXPECT_FALSE(SupprimerNumFac(c.ctx, p));
    ASSERT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Enregistree);
    EXPECT_EQ(infosConv(), QStringLiteral("750012346:1,1,99,1;750099996:1,1,99,2"));

    SelectionNumFac(c.ctx, p, 0);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("N° de facturation 750012346 ?"));
    ASSERT_TRUE(SupprimerNumFac(c.ctx, p));
    // Removing the selected number leaves nothing selected and empties the current number. Without
    // that, the next Valider could write the combos back for a number that has left the list.
    EXPECT_EQ(ce.ligneNumFac, -1);
    EXPECT_FALSE(ce.conventionActive);
    EXPECT_TRUE(ce.NumFacturationCourant.isEmpty());
    ASSERT_EQ(ValiderParametrage(c.ctx, p), IssueParametrage::Enregistree);
    EXPECT_EQ(infosConv(), QStringLiteral("750099996:1,1,99,2"));
}

// Filters one character at a time: a letter comes back in capitals and without its accent, a digit
// unchanged, and anything else as a null character to be dropped. Of "a-1 é", the dash and the
// space disappear.
TEST(FiltreCodeCentre, MajusculesEtChiffresSeuls) {
    QString tape;
    for (QChar ch : QStringLiteral("a-1 é"))
        if (const QChar r = FiltreCodeCentre(ch); !r.isNull()) tape += r;
    EXPECT_EQ(tape, QStringLiteral("A1E"));
}

// The window's tabs of this page: a double-click switches a mode's receipt
// printing, a wrong letter keeps the focus, the centre's list and combos
// follow the selection.
TEST_F(Centre, FenetreQuittanceEtCentre) {
    M_VORARAP w(c.ctx);
    w.show();
    QApplication::processEvents();
    // The list is refreshed by the double-click itself, so the new value is read at once. Mode 04
    // is on the fourth row, with the Oui or Non in its third column.
    w.Liste_Regl->doubleCliquer(QStringLiteral("04"));
    EXPECT_EQ(w.Liste_Regl->item(3, 2)->text(), QStringLiteral("Oui"));
    w.Onglet_PAR->setCurrentIndex(kOngletQuittance);
    QApplication::processEvents();
    test::EnregistrerImage(w, QStringLiteral("M_VORARAP_Quittance_DoubleClic"));
    w.Liste_Regl->doubleCliquer(QStringLiteral("04"));
    EXPECT_EQ(w.Liste_Regl->item(3, 2)->text(), QStringLiteral("Non"));

    w.Onglet_PAR->setCurrentIndex(kOngletCentre);
    QApplication::processEvents();
    EXPECT_FALSE(w.fpCbSpecialite->isEnabled());
    w.fpListNumFac->choisirLigne(0);
    EXPECT_TRUE(w.fpCbSpecialite->isEnabled());
    EXPECT_EQ(w.fpCbSpecialite->code(), QStringLiteral("01"));
    EXPECT_EQ(w.fpCbZoneTar->code(), QStringLiteral("99"));
    // From here the same steps as in the tests without a window, but through the widgets: the
    // script is set first, the button adds the number, and choosing the discipline fills the
    // convention without an explicit call.
    saisir("750099996");
    w.btNouveau->click();
    EXPECT_EQ(w.fpListNumFac->rowCount(), 2);
    EXPECT_EQ(w.fpListNumFac->ligneChoisie(), 1);
    EXPECT_EQ(w.fpCbSpecialite->code(), QString());
    w.fpCbSpecialite->choisirCode(QStringLiteral("01"));
    EXPECT_EQ(w.fpCbConvention->code(), QStringLiteral("1"));
    w.fpCbZoneTar->choisirCode(QStringLiteral("99"));
    // The last of the codes the new number needs. Without it Valider would stop on an incomplete
    // number and the window would not close as accepted.
    w.fpCbIK->choisirCode(QStringLiteral("01"));
    QApplication::processEvents();
    test::EnregistrerImage(w, QStringLiteral("M_VORARAP_CentreSante_Numeros"));
    w.Bouton_Valider->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(infosConv(), QStringLiteral("750012346:1,1,99,1;750099996:1,1,99,1"));
}

} // namespace
