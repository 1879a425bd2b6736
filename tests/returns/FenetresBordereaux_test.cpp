// The windows of the RSP slips, of the third-party payments, of UT2 and of
// the transmission slip selection, filled with demo data (a picture of each
// under the build's artefacts), and what their buttons do.
#include "AidesTestsRetours.h"
#include "FichiersRetours.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Cp1252.h"
#include "printing/TravauxImpression.h"
#include "returns/AnalyseRetour.h"
#include "returns/BordereauRSP.h"
#include "returns/PaiementsTiers.h"
#include "returns/RetoursNOE.h"
#include "returns/SelectionBordereau.h"
#include "returns/UtilitaireUT2.h"
#include "returns/ui/EditionBordereauRSP.h"
#include "returns/ui/F_VIT_UT2.h"
#include "returns/ui/M_VIT_TP.h"
#include "returns/ui/Select_bordtr.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"
#include "support/ValidationIncertaine.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Base fixture for these window tests: it freezes the clock, makes the exchange directory double
// as the group base's, and supplies ready-made files. The payment tests derive from it and add
// rows.
struct Bordereaux : test::BancRetours {
    Bordereaux() {
        // The expected dates are worked out from this instant: the 30-day payment period runs from
        // 16/02/2026 to 18/03/2026, and the "this year" period covers 2026. Moving the clock means
        // recomputing them.
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        // The group base is the local one, in the exchange directory.
        c.ctx.requete.RepBaseGroupe = c.ctx.requete.RepEchange;
    }

    // The RSP file of the simulated insurer, and a file that is none.
    QString rsp(const QString& nom) {
        // The content is the same whatever the name, so several RSP files in one test differ only
        // by their path.
        c.ecrire(nom, fichiers::FichierRSP());
        return c.chemin(nom);
    }
    // The rejects file exists on disk, so it gets past a check for existence and is refused only
    // by the RSP test.
    QString autre(const QString& nom) {
        c.ecrire(nom, fichiers::FichierRejets());
        return c.chemin(nom);
    }
    // Queue the message before the click that raises it. Callers give either the whole sentence or
    // just its end, from the file name on.
    void attention(const QString& texte) {
        c.ihm->attendreMessage(Reponse::OK, texte, QStringLiteral("Attention"));
    }
};

// Each file printed, with the printer it went to.
struct Generation {
    // One entry per call in call order, as file@printer. Failed calls are recorded too, since the
    // entry is added before the result is chosen.
    QStringList appels;
    // Results are taken from the front, one per call. Once the list is empty each call returns 1,
    // which the window treats as printed.
    QList<std::int32_t> resultats;
    void installer(EditionBordereauRSP& f) {
        // The callback captures this object's address, so the Generation must stay in place,
        // neither copied nor destroyed, until the last click that can print.
        f.generation = [this](const QString& chemin, const QString& imprimante) {
            // dirName() gives the last part of a path, here the file name: a path ending in
            // /R1.txt sent to PDF is recorded as "R1.txt@PDF".
            appels << QDir(chemin).dirName() + u'@' + imprimante;
            return resultats.isEmpty() ? 1 : resultats.takeFirst();
        };
    }
};

} // namespace

// --- RSP slip window --------------------------------------------------------------------

TEST_F(Bordereaux, ModeAutomatiqueImprimeSurLImprimanteParDefautEtSeFerme) {
    // A list passed to the constructor, with paths separated by '|', puts the window in automatic
    // mode. The label counts the entries before their content is tested, hence 2 although R2.txt
    // will be refused.
    const QString liste = rsp(QStringLiteral("R1.txt")) + u'|' + autre(QStringLiteral("R2.txt"));
    EditionBordereauRSP f(c.ctx, liste);
    Generation g;
    g.installer(f);
    EXPECT_TRUE(f.modeAutomatique());
    EXPECT_FALSE(f.FrameEditionAuto->isHidden());
    EXPECT_EQ(f.LabelEditionAuto->text(), QStringLiteral("Edition de 2 Bordereaux RSP NOEMIE"));
    EXPECT_TRUE(f.OKButton->isEnabled());
    EXPECT_EQ(f.fpCbListeImp->currentText(), QStringLiteral("Utiliser l'imprimante par défaut du système"));
    f.show();
    test::EnregistrerImage(f, QStringLiteral("EditionBordereauRSP_auto"));
    attention(QStringLiteral("Le fichier ") + c.chemin(QStringLiteral("R2.txt")) +
              QStringLiteral(" ne doit pas être un fichier Noemie RSP ! "));
    f.OKButton->click();
    // Nothing follows the '@': the system default choice reaches the printing as an empty printer
    // name. The refusal of R2.txt neither cancels R1.txt nor keeps the window open.
    EXPECT_EQ(g.appels, QStringList{QStringLiteral("R1.txt@")});
    EXPECT_FALSE(f.isVisible());
}

// Unlike manual mode, automatic mode has no separate message for a missing file: it gets the "not
// an RSP file" one. The window must still close, with nothing sent to print.
TEST_F(Bordereaux, ModeAutomatiqueDUnFichierDisparuLeDitEtSeFerme) {
    EditionBordereauRSP f(c.ctx, c.chemin(QStringLiteral("parti.txt")));
    Generation g;
    g.installer(f);
    EXPECT_EQ(f.LabelEditionAuto->text(), QStringLiteral("Edition de 1 Bordereau RSP NOEMIE"));
    f.show();
    attention(QStringLiteral("parti.txt ne doit pas être un fichier Noemie RSP ! "));
    f.OKButton->click();
    EXPECT_TRUE(g.appels.isEmpty());
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Bordereaux, ModeManuelVerifieTousLesFichiersAvantDImprimer) {
    parametre(33, c.chemin(QStringLiteral("transfert")));
    const QString r1 = rsp(QStringLiteral("R1.txt"));
    EditionBordereauRSP f(c.ctx);
    Generation g;
    g.installer(f);
    f.show();
    EXPECT_TRUE(f.FrameEditionAuto->isHidden());
    // Without a list the window opens in manual mode, and OK stays disabled until a file is
    // chosen.
    EXPECT_FALSE(f.OKButton->isEnabled());
    // Browsing starts in the year's folder of the received returns.
    c.ihm->attendre(dialogues::Genre::FichierAOuvrir, r1);
    f.Bouton_Parcourir_Click();
    EXPECT_EQ(f.TxtNomfichier->text(), r1);
    EXPECT_TRUE(f.OKButton->isEnabled());
    // Two files, the second gone: nothing printed at all.
    f.FichiersAEditer = {r1, c.chemin(QStringLiteral("R9.txt"))};
    attention(QStringLiteral("Le fichier ") + c.chemin(QStringLiteral("R9.txt")) +
              QStringLiteral(" est inexistant ! "));
    f.OKButton->click();
    // R1.txt exists and is valid, yet it is not printed: the whole list is checked for existence
    // before the first print.
    EXPECT_TRUE(g.appels.isEmpty());
    EXPECT_TRUE(f.isVisible());
    // Every file refused by the RSP test: one message each, the window stays.
    f.FichiersAEditer = {autre(QStringLiteral("X1.txt")), autre(QStringLiteral("X2.txt"))};
    attention(QStringLiteral("X1.txt ne doit pas être un fichier Noemie RSP ! "));
    attention(QStringLiteral("X2.txt ne doit pas être un fichier Noemie RSP ! "));
    f.OKButton->click();
    EXPECT_TRUE(f.isVisible());
    // The first printed, the second's workbook in use: OK disabled, the window stays.
    f.FichiersAEditer = {r1, rsp(QStringLiteral("R2.txt"))};
    // The item's data holds fields ended by character 1, the name first. The visible text and that
    // first field are both "PDF", so the recorded calls must end in "@PDF".
    f.fpCbListeImp->addItem(QStringLiteral("PDF"),
                            QStringLiteral("PDF") + QChar(1) + QStringLiteral("Generic") + QChar(1));
    f.fpCbListeImp->setCurrentIndex(f.fpCbListeImp->count() - 1);
    // One result per file, in list order: R1.txt prints, R2.txt finds the workbook busy.
    g.resultats = {1, retours::kClasseurOccupe};
    attention(QStringLiteral("Le fichier Temporaire Excel est en cours d'éxecution ! "));
    f.OKButton->click();
    EXPECT_EQ(g.appels, (QStringList{QStringLiteral("R1.txt@PDF"), QStringLiteral("R2.txt@PDF")}));
    EXPECT_FALSE(f.OKButton->isEnabled());
    EXPECT_TRUE(f.isVisible());
    // A path typed in the box is the only file printed; the window then closes.
    f.TxtNomfichier->setText(r1);
    // setText() clears the modified flag of a QLineEdit, so it is set again by hand to imitate
    // typing before the focus handler runs.
    f.TxtNomfichier->setModified(true);
    f.TxtNomfichier_LostFocus();
    // The typed path replaces the two-file list left by the previous step, and OK, disabled by the
    // busy workbook, becomes available again.
    EXPECT_EQ(f.FichiersAEditer, QStringList{r1});
    EXPECT_TRUE(f.OKButton->isEnabled());
    test::EnregistrerImage(f, QStringLiteral("EditionBordereauRSP"));
    // Both prepared results have been used, so this print returns the default 1 and the window can
    // close.
    f.OKButton->click();
    EXPECT_FALSE(f.isVisible());
}

// NOE's leaving opens the slips of the RSP files kept in the run, when the
// settings ask for them.
TEST_F(Bordereaux, LeDepartDeNOEImprimeLesBordereauxQuandLeReglageLeDemande) {
    c.ctx.requete.CodeCommande = QStringLiteral("NOE");
    for (const char* reglage : {"0", "1"}) {
        parametre(98, QString::fromLatin1(reglage));
        // The list is filled again on each pass, so that the second setting does not depend on
        // what leaving did to it during the first.
        c.ctx.requete.ListeFichiersARL = QStringLiteral("/a/R1.txt|/a/R2.txt");
        retours::RetoursNOE noe(c.ctx);
        QStringList ouvertures;
        noe.imprimerBordereauxRSP = [&ouvertures](const QString& l) { ouvertures << l; };
        noe.quitter();
        // The second call checks that leaving twice does not open the slips twice: with setting 1
        // exactly one opening is expected.
        noe.quitter();
        // Wrapping the setting in a QByteArray compares the characters; comparing the bare const
        // char* with "1" would compare addresses.
        EXPECT_EQ(ouvertures, QByteArray(reglage) == "1" ? QStringList{QStringLiteral("/a/R1.txt|/a/R2.txt")}
                                                         : QStringList())
            << reglage;
        // The answer reports success whether or not the slips were opened.
        EXPECT_TRUE(c.fichier(QStringLiteral("B_NOE.REP")).startsWith("ERR0000"));
    }
}

// --- Third-party payments -----------------------------------------------------------------

namespace {

// Inserts one payment row directly. The invoice must be all digits because it also supplies IdRSP:
// "000001234" becomes 1234. The amount is in centimes, and a null nonAffecte is stored as NULL,
// which differs from 0 in the base although the window shows both as assigned. Values are bound,
// so the apostrophe in D'ALMEIDA needs no escaping.
void paiement(test::BancRetours& b, const char* facture, const char* lot, const QDate& comptable,
              qint64 centimes, const char* monnaie, const char* nature, const QVariant& nonAffecte,
              const char* nom) {
    const db::Erreur e = b.c.ctx.bases.BaseGroupe.executer(
        QStringLiteral(
            "INSERT INTO PAIEMENTS (Facture, Lot, DateLot, Emetteur, \"Date comptable\", "
            "\"Montant paiement\", Reliquat, Monnaie, NatureAssurance, NonAffecte, NomPrenom, "
            "\"Lien Archivage\", IdRSP) VALUES (?, ?, '15/03/2026', '00000001751000', ?, ?, 0, ?, ?, ?, ?, "
            "'00000123400700001', ?)"),
        {QString::fromLatin1(facture), QString::fromLatin1(lot), comptable, Montant::depuisCentimes(centimes),
         QString::fromLatin1(monnaie), QString::fromLatin1(nature),
         nonAffecte.isNull() ? db::Valeur() : db::Valeur(nonAffecte.toInt()), QString::fromUtf8(nom),
         QString::fromLatin1(facture).toInt()});
    EXPECT_TRUE(e.ok()) << e.description.toStdString();
}

// Four payments, each chosen for a case: NULL, -1 and 0 in NonAffecte, a blank, a lower-case and
// an upper-case currency, an unknown insurance nature, and one date outside the last thirty days.
struct Paiements : Bordereaux {
    Paiements() {
        // The blank currency is shown as francs, so 123450 centimes reads "1 234,50 F". The NULL
        // state counts as assigned.
        paiement(*this, "000001234", "007", QDate(2026, 3, 17), 123450, "", "AS", QVariant(), "DURAND LEA");
        // The only unassigned payment (-1). Its lower-case "e" is displayed as "E", and the
        // unknown nature "XX" gives an empty cell.
        paiement(*this, "000001235", "007", QDate(2026, 3, 17), 2000, "e", "XX", -1, "D'ALMEIDA LEA");
        // 10 January falls before 16 February, so this row is missing from the default period and
        // appears only when the whole year is searched.
        paiement(*this, "000000999", "001", QDate(2026, 1, 10), 9900, "E", "AS", 0, "ANCIEN PAUL");
        paiement(*this, "000001100", "003", QDate(2026, 3, 10), 500, "E", "MA", 0, "MARTIN JEAN");
    }
    // Reads a column from top to bottom. Every cell must have an item, since item() returns null
    // for a cell never filled.
    static QStringList colonne(const QTableWidget& t, int c) {
        QStringList l;
        for (int r = 0; r < t.rowCount(); ++r)
            l << t.item(r, c)->text();
        return l;
    }
};

} // namespace

TEST_F(Paiements, LaVisionneuseListeLesPaiementsDesTrenteDerniersJours) {
    M_VIT_TP f(c.ctx, 0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Visualisation des règlements de Tiers Payant"));
    EXPECT_TRUE(f.cbEtat->isHidden());
    EXPECT_TRUE(f.btAffecter->isHidden());
    // 18 March less 30 days: 18 days back is 28 February, 12 more is 16 February.
    EXPECT_EQ(f.txtDebut->text(), QStringLiteral("16/02/2026"));
    EXPECT_EQ(f.txtFin->text(), QStringLiteral("18/03/2026"));
    f.show();
    const QTableWidget& l = *f.Liste_Paiement;
    ASSERT_EQ(l.rowCount(), 3);
    // Latest accounting date first: the two payments of 17 March, then the one of 10 March.
    EXPECT_EQ(colonne(l, 2), (QStringList{QStringLiteral("000001234"), QStringLiteral("000001235"),
                                          QStringLiteral("000001100")}));
    EXPECT_EQ(l.item(0, 8)->text(), QStringLiteral("17/03/2026"));
    EXPECT_EQ(l.item(0, 9)->text(), QStringLiteral("1 234,50 F"));
    EXPECT_EQ(l.item(1, 9)->text(), QStringLiteral("20,00 E"));
    EXPECT_EQ(colonne(l, 11),
              (QStringList{QStringLiteral("Maladie"), QString(), QStringLiteral("Maternité")}));
    EXPECT_EQ(colonne(l, 13), (QStringList{QStringLiteral("O"), QStringLiteral("N"), QStringLiteral("O")}));
    EXPECT_EQ(l.item(1, 7)->text(), QStringLiteral("D'ALMEIDA LEA"));
    EXPECT_TRUE(f.btImprimer->isEnabled());
    test::EnregistrerImage(f, QStringLiteral("M_VIT_TP"));

    // A period without payment: an empty list, nothing to print.
    f.txtDebut->setText(QStringLiteral("01/02/2026"));
    f.txtFin->setText(QStringLiteral("05/02/2026"));
    f.btRechercher_Click();
    EXPECT_EQ(l.rowCount(), 0);
    EXPECT_FALSE(f.btImprimer->isEnabled());
    // Choosing a computed period (12: this year) searches at once and is the next default.
    f.CbPlages->setCurrentIndex(12);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand to start the search.
    emit f.CbPlages->activated(12);
    EXPECT_EQ(l.rowCount(), 4);
    f.btQuit->click();
    M_VIT_TP suivante(c.ctx, 0);
    // The new window shares only the context with the closed one, and still starts on period 12.
    // The dates of a computed period cannot be edited.
    EXPECT_EQ(suivante.CbPlages->currentIndex(), 12);
    EXPECT_FALSE(suivante.txtDebut->isEnabled());
}

TEST_F(Paiements, LaGestionFiltreLesPaiementsNonTraitesEtImprimeLaListe) {
    c.ctx.requete.GestionRecettes = 1;
    M_VIT_TP f(c.ctx, 1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des règlements de Tiers Payant"));
    EXPECT_EQ(f.cbEtat->currentText(), QStringLiteral("Non traités"));
    f.show();
    // Of the three payments in the period, only 000001235 has NonAffecte at -1, so the default
    // state leaves one row.
    ASSERT_EQ(f.Liste_Paiement->rowCount(), 1);
    EXPECT_EQ(f.Liste_Paiement->item(0, 2)->text(), QStringLiteral("000001235"));
    f.Liste_Paiement->selectRow(0);
    EXPECT_TRUE(f.btAffecter->isEnabled());
    // Entry 0 lifts the filter on the state but keeps the period: three rows, still without
    // January's.
    f.cbEtat->setCurrentIndex(0);
    emit f.cbEtat->activated(0);
    ASSERT_EQ(f.Liste_Paiement->rowCount(), 3);
    // Assigned payments in blue.
    EXPECT_EQ(f.Liste_Paiement->item(0, 0)->foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(f.Liste_Paiement->item(1, 0)->foreground().color(), QColor(Qt::black));

    test::ServeurCups serveur;
    // Without a print server the rest is skipped, but the checks on the list above have already
    // run.
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    parametre(63, QString());
    // The output is emptied before the click so that the PDF awaited next is the one from this
    // print.
    serveur.viderSortie();
    f.btImprimer->click();
    auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    QString t = test::textePdf(*pdf);
    // 1 234,50 + 20,00 + 5,00 over the period, the January payment left out.
    for (const char* attendu : {"LISTE DES RÈGLEMENTS DE TIERS PAYANT", "000001234", "D'ALMEIDA LEA",
                                "Total : 3 paiement(s)", "1 259,50"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(attendu))) << attendu << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("ANCIEN"))) << t.toStdString();
    EXPECT_TRUE(test::ImagePdf(*pdf, QStringLiteral("v_rsp")));
    // The state goes to the print: the unprocessed payment alone.
    f.cbEtat->setCurrentIndex(2);
    serveur.viderSortie();
    f.btImprimer->click();
    pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    t = test::textePdf(*pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("Total : 1 paiement(s)"))) << t.toStdString();
    // After a filtered print the view must be back to its plain definition, with no WHERE left
    // behind. simplified() evens out the white space before the comparison.
    EXPECT_EQ(lire(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'SQLEditRSP'")).simplified(),
              QStringLiteral("CREATE VIEW \"SQLEditRSP\" AS SELECT PAIEMENTS.* FROM PAIEMENTS"));
}

// --- UT2 ----------------------------------------------------------------------------------

namespace {

// The test runs in a folder of its own, as the host starts the program there.
struct DossierCourant {
    // The old path is saved in the initialiser, before the body changes folder. The destructor
    // restores it even when an ASSERT leaves the test early. The folder must already exist, as the
    // result of setCurrent() is not checked.
    explicit DossierCourant(const QString& d) : ancien(QDir::currentPath()) { QDir::setCurrent(d); }
    ~DossierCourant() { QDir::setCurrent(ancien); }
    QString ancien;
};

} // namespace

TEST_F(Bordereaux, UT2TraduitLesFichiersArssDuDossierCourant) {
    c.ctx.requete.CodeCommande = QStringLiteral("UT2");
    const QString dossier = c.chemin(QStringLiteral("courant"));
    QDir().mkpath(dossier);
    // The object needs a name: an unnamed temporary would be destroyed at once and put the old
    // folder back.
    const DossierCourant ici(dossier);
    // The file closes when the lambda returns, so its bytes are on disk before UT2 reads the
    // folder.
    const auto ecrire = [&dossier](const QString& nom, const QByteArray& octets) {
        QFile f(dossier + u'/' + nom);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    };
    F_VIT_UT2 f(c.ctx);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Utilitaires Dure RAVIVA"));
    test::EnregistrerImage(f, QStringLiteral("F_VIT_UT2"));

    // No file: the end at once, no answer.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Fin du Traitement Noemie"));
    f.Bouton_NOEMIE->click();
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("B_UT2.REP"))));

    // A file cut short comes first and fails; the next one waits.
    ecrire(QStringLiteral("Arss0001.txt"), fichiers::EnTete("531", "00000001751000", "75112345600000"));
    ecrire(QStringLiteral("arss0002.txt"), fichiers::FichierRSP());
    ecrire(QStringLiteral("Arss0003.txt"), QByteArray());
    ecrire(QStringLiteral("Autre.txt"), fichiers::FichierRSP());
    // The analysis says the file is damaged and sets it aside, then UT2 says its code.
    c.ihm->attendreMessage(Reponse::OK);
    c.ihm->attendreMessage(Reponse::OK, QString(), QString::fromLatin1(retours::kTitreUT2));
    f.Bouton_NOEMIE->click();
    const QByteArray reponse = c.fichier(QStringLiteral("B_UT2.REP"));
    EXPECT_TRUE(reponse.startsWith("ERRFFFFFFFE ")) << reponse.toStdString();
    EXPECT_TRUE(reponse.endsWith("\r\n"));
    EXPECT_EQ(reponse.count("\r\n"), 1);
    // The run stops at the first failure: the valid file behind it is still in the folder.
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/arss0002.txt")));

    // The damaged file was set aside: the rest translates and the stale failure goes.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Fin du Traitement Noemie"));
    f.Bouton_NOEMIE->click();
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("/arss0002.txt")));
    // The empty file is left where it is and does not stop the run from ending normally.
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/Arss0003.txt")));
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("2"));
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("B_UT2.REP"))));
}

// A file whose rows' commit the disk leaves in doubt: the doubt is said once
// and answered ERR3043, never as a failed translation; the file waits. A
// second click of the run finds the import landed and puts the file away,
// but the answer stays the doubt: the file's B_XMD.FAC lines are the next
// run's to write.
TEST_F(Bordereaux, UT2RepondLeDouteDUnFichierEnregistreSansConfirmation) {
    c.ctx.requete.CodeCommande = QStringLiteral("UT2");
    const QString dossier = c.chemin(QStringLiteral("courant"));
    QDir().mkpath(dossier);
    const DossierCourant ici(dossier);
    {
        QFile f(dossier + QStringLiteral("/Arss0001.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fichiers::FichierRSP());
    }
    const QString doute = ValidationIncertaine::texte();
    c.ihm->attendreMessage(Reponse::OK, doute, QStringLiteral("Enregistrement du fichier retour"));
    {
        ValidationIncertaine panne;
        EXPECT_EQ(retours::TraduireRetoursRSS(c.ctx), retours::kIssueIncertaine);
        // Without this check the test could pass judgement on a run in which no commit had been
        // disturbed.
        ASSERT_TRUE(panne.faite()) << "no commit failed";
    }
    EXPECT_EQ(c.ihm->bilan().join(u'\n'), QString());
    const QString reponseDoute = QStringLiteral("ERR3043 ") + doute + QStringLiteral("\r\n");
    // The answer file is in code page 1252, so it is decoded before being compared with the
    // Unicode text.
    EXPECT_EQ(cp1252::decoder(c.fichier(QStringLiteral("B_UT2.REP"))), reponseDoute);
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/Arss0001.txt")));

    test::RouvrirBases(c);
    // An ASSERT failing inside a helper returns only from that helper, so the test has to look for
    // the fatal failure itself and stop.
    ASSERT_FALSE(HasFatalFailure());
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Fin du Traitement Noemie"));
    EXPECT_EQ(retours::TraduireRetoursRSS(c.ctx), 0);
    EXPECT_EQ(c.ihm->bilan().join(u'\n'), QString());
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("/Arss0001.txt")));
    // Two rows, not four: the file's payments were already recorded by the doubtful commit and are
    // not inserted again.
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("2"));
    EXPECT_TRUE(c.fichier(QStringLiteral("B_XMD.FAC")).isEmpty());
    EXPECT_EQ(cp1252::decoder(c.fichier(QStringLiteral("B_UT2.REP"))), reponseDoute);
}

// --- Transmission slip selection ------------------------------------------------------------

namespace {

// Adds one transmitted row. The lot number is padded to three digits, so 7 is stored as "007", the
// form looked for in the printed slip. A null date is stored as NULL.
void lotTransmis(test::BancRetours& b, int fichier, int lot, const QVariant& date) {
    EXPECT_TRUE(
        b.c.ctx.bases.BaseGroupe
            .executer(QStringLiteral("INSERT INTO ETAT_TRANSMISSION (IdFichier, IdLot, No_Facture, "
                                     "\"No Lot\", \"Date Lot\", \"Nom beneficiaire\", \"Montant Total\") "
                                     "VALUES (?, ?, '000001234', ?, ?, 'DURAND LEA', 25)"),
                      {fichier, lot, QString::number(lot).rightJustified(3, u'0'),
                       date.isNull() ? db::Valeur() : db::Valeur(date.toDate())})
            .ok());
}

} // namespace

TEST_F(Bordereaux, LaSelectionDuBordereauProposeLaDateDuDernierLot) {
    lotTransmis(*this, 5, 7, QDate(2026, 3, 10));
    lotTransmis(*this, 5, 8, QDate(2026, 3, 15));
    // Five later rows without a date must not hide the last known one: the proposed date remains
    // 15/03/2026.
    for (int i = 0; i < 5; ++i)
        lotTransmis(*this, 6, 20 + i, QVariant());
    EXPECT_EQ(retours::GetLastDateBordtr(c.ctx.bases.BaseGroupe), QStringLiteral("15/03/2026"));
    Select_bordtr f(c.ctx);
    EXPECT_EQ(f.DateDeb->text(), QStringLiteral("15/03/2026"));
    EXPECT_FALSE(f.bValidationOk);
    // Both values are set before show(), which applies them to the buttons. They work as bits: 1
    // stands for OptSelect[0] and 2 for OptSelect[1], so iEnable = 1 leaves only the first option
    // available.
    f.iEnable = 1;
    f.iSelect = 1;
    f.show();
    EXPECT_TRUE(f.OptSelect[0]->isEnabled() && f.OptSelect[0]->isChecked());
    EXPECT_FALSE(f.OptSelect[1]->isEnabled());
    EXPECT_TRUE(f.DateDeb->isEnabled());
    test::EnregistrerImage(f, QStringLiteral("Select_bordtr"));
    // Only the end date typed: the period is that single day.
    f.DateDeb->setText(QString());
    // Eight digits without separators are accepted: 12032026 comes back as 12/03/2026, and is
    // copied to the empty start date.
    f.DateFin->setText(QStringLiteral("12032026"));
    f.OKButton_Click();
    EXPECT_TRUE(f.bValidationOk);
    EXPECT_EQ(f.iSelect, 1);
    EXPECT_EQ(f.sDateDeb, QStringLiteral("12/03/2026"));
    EXPECT_EQ(f.sDatefin, QStringLiteral("12/03/2026"));
}

TEST_F(Bordereaux, LaSelectionDuBordereauSansDateEstRefusee) {
    // The five most recent rows without a date: both boxes start empty.
    for (int i = 0; i < 5; ++i)
        lotTransmis(*this, 6, 20 + i, QVariant());
    Select_bordtr f(c.ctx);
    EXPECT_EQ(f.DateDeb->text(), QString());
    f.show();
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Vous n'avez saisi aucune date."),
                           QStringLiteral("Impression de bordereaux"));
    f.OKButton_Click();
    EXPECT_FALSE(f.bValidationOk);
    // A refusal keeps the window open for a correction, and bValidationOk stays false, as it does
    // after Cancel.
    EXPECT_TRUE(f.isVisible());
    f.CancelButton->click();
    EXPECT_FALSE(f.bValidationOk);
}

// The opener prints the slip of the choice: here every lot of the file.
TEST_F(Bordereaux, LaSelectionPiloteLImpressionDuBordereau) {
    lotTransmis(*this, 5, 7, QDate(2026, 3, 15));
    lotTransmis(*this, 5, 8, QDate(2026, 3, 15));
    Select_bordtr f(c.ctx);
    // 7 is 1 + 2 + 4, which enables all three options; iSelect = 2 then checks the second, for
    // which the date boxes are disabled.
    f.iEnable = 7;
    f.iSelect = 2;
    f.show();
    EXPECT_TRUE(f.OptSelect[1]->isChecked());
    EXPECT_TRUE(f.OptSelect[2]->isEnabled());
    EXPECT_FALSE(f.DateDeb->isEnabled());
    f.OKButton->click();
    ASSERT_TRUE(f.bValidationOk);
    // A wrong choice stops the test here, because the print below derives its lot argument from
    // it.
    ASSERT_EQ(f.iSelect, 2);
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    parametre(62, QString());
    serveur.viderSortie();
    // The last argument restricts the slip to one lot, and 0 means the whole file. With iSelect at
    // 2 it is 0, so both 007 and 008 must appear; a choice of 4 would pass lot 8.
    ASSERT_TRUE(ImprimerBordereauLot(ServicesImpressionDe(c.ctx), 5, f.iSelect == 4 ? 8 : 0));
    const auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    const QString t = test::textePdf(*pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("Lot n° 007"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Lot n° 008"))) << t.toStdString();
}
