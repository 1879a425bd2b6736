// The print jobs of a stored care sheet, of its receipt and of a lot slip:
// what they prepare, which saved query and destination they use, and the
// reports they print on paper, to a file and through the preview.
#include "platform/dialogs/DialoguesFichier.h"
#include "platform/report/Peinture.h"
#include "platform/report/ui/ApercuEtat.h"
#include "printing/ContexteImpression.h"
#include "printing/Impressions.h"
#include "printing/TravauxImpression.h"
#include "support/NomsDeCas.h"
#include "support/ServeurCups.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using dialogues::Genre;
using dialogues::Reponse;

// A file that cannot be opened reads as empty. A check that some text is absent would then pass,
// so pair it with one that some text is present.
QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The call's own result is not looked at: sql starts empty, and a comparison with the expected
// text tells whether the query was there.
QString texteRequete(test::ContexteImpression& c, const QString& nom) {
    QString sql;
    c.ctx.bases.BaseGroupe.texteRequete(nom, sql);
    return sql;
}

// What the printed care sheet shows, as the print table holds it.
void verifierFeuille(const QString& texte, const char* quoi) {
    // The amount of the acts of the 14th, then the sheet's total and its two shares, 55,10 + 23,62
    // = 78,72, with the decimal comma of the printed reports. The checks do not stop at the first
    // missing text, and quoi tells which report failed.
    for (const char* attendu : {"DUPONT Marie", "C + 02AMI1,5", "43,90", "78,72", "55,10", "23,62"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << quoi << " : " << attendu << "\n"
                                                                << texte.toStdString();
}
// The receipt joins the acts of both days in one text, C + 02AMI1,5 + V, where the print table has
// a row for each day.
void verifierQuittance(const QString& texte) {
    for (const char* attendu :
         {"QUITTANCE", "DUPONT Marie", "C + 02AMI1,5 + V", "78,72", "55,10", "23,62", "CPAM DE PARIS"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
}
// The information sheet shows the same values as the care-sheet form, so its title is what proves
// that the right layout was printed.
void verifierInfos(const QString& texte) {
    verifierFeuille(texte, "informations");
    EXPECT_TRUE(texte.contains(QStringLiteral("INFORMATIONS POUR FEUILLE DE SOINS"))) << texte.toStdString();
}

// Two sheets with different patients are stored before each test, so a report that picks the wrong
// sheet shows the wrong name.
class TravauxImpressionTest : public testing::Test {
protected:
    void SetUp() override {
        c.enregistrerFeuille(1234, QStringLiteral("DUPONT Marie"));
        c.enregistrerFeuille(5678, QStringLiteral("MARTIN Paul"));
    }
    // Gives the three print parameters the same destination, so a test need not know which job
    // reads which code. The tests use FILE: for an export through the save dialog, a queue name
    // for a printer and A for the preview.
    void destinations(const QString& d) {
        for (qint16 code : {61, 62, 80})
            c.parametre(code, d);
    }
    // Each print job exports to this file through the save dialog.
    QString versFichier(const QString& nom) {
        // Call it before the print job, because the answer must be waiting when the dialog opens.
        // Several calls queue their answers in order. Any old file is removed first, so what is
        // read afterwards was written by this print. The extension of the name chooses the export
        // format.
        const QString f = c.chemin(nom);
        QFile::remove(f);
        c.ihm->attendre(Genre::FichierAEnregistrer, f);
        return f;
    }

    test::ContexteImpression c;
};

// Adds one invoice line to the slip's table. The lot number is also stored as text on three
// digits, 3 giving 003. The first share is seven tenths in whole centimes, so 7872 gives 5510, and
// the second share is left at zero.
void ajouterBordereau(test::ContexteImpression& c, qint32 fichier, qint32 lot, const QString& facture,
                      const QString& beneficiaire, qint64 centimes) {
    const db::Erreur e = c.ctx.bases.BaseGroupe.executer(
        QStringLiteral(
            "INSERT INTO ETAT_TRANSMISSION (IdFichier, IdLot, No_Facture, \"No Lot\", \"Date Lot\", "
            "\"Nom beneficiaire\", \"Montant Total\", \"Montant AMO\", \"Montant AMC\", \"Nom PS\", "
            "\"Nom Fichier\", \"Tiers Payant\", Cotation, \"Date Facture\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {fichier, lot, facture, QString::number(lot).rightJustified(3, u'0'), QDate(2024, 3, 16),
         beneficiaire, Montant::depuisCentimes(centimes), Montant::depuisCentimes(centimes * 7 / 10),
         Montant(), QStringLiteral("Docteur Claire MARTIN"), QStringLiteral("F_000017.TXT"), 1,
         QStringLiteral("C"), QStringLiteral("15/03/2024")});
    EXPECT_TRUE(e.ok()) << e.description.toStdString();
}

} // namespace

// --- Receipt ---------------------------------------------------------------------

TEST_F(TravauxImpressionTest, QuittanceSansLigneNeTouchePasALaRequete) {
    // The saved query is replaced by a marker text. If the job rewrote the query before finding
    // out that sheet 999 has no receipt, the marker would be gone.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.supprimerRequete(kRequeteFacture).ok());
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.creerRequete(kRequeteFacture, QStringLiteral("SELECT 1 AS x")).ok());
    c.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Impossible de trouver la quittance à imprimer.\r\nImpression abandonnée."),
        QStringLiteral("Impression de quittance"));
    EXPECT_FALSE(ImprimerQuittance(ServicesImpressionDe(c.ctx), 999));
    EXPECT_EQ(texteRequete(c, kRequeteFacture).simplified(), QStringLiteral("SELECT 1 AS x"));
    EXPECT_EQ(c.ctx.bases.BaseGroupe.requetes().count(kRequeteFacture), 1);
    // The refusal must show one window and no more, so no save or printer dialog may follow the
    // message.
    ASSERT_EQ(c.ihm->vues().size(), 1);
    EXPECT_EQ(c.ihm->vues()[0].icone, dialogues::Icone::Exclamation);
}

// The saved query keeps one fixed text; the sheet goes to the report as a
// parameter, so two workstations printing at once each print their own
// patient.
TEST_F(TravauxImpressionTest, DeuxQuittancesDeSuiteUneRequeteAuTexteFixeChacuneSonPatient) {
    // The first print in a base without the query makes it.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.supprimerRequete(kRequeteFacture).ok());
    destinations(QStringLiteral("FILE:"));
    const QString premier = versFichier(QStringLiteral("q1.txt"));
    ASSERT_TRUE(ImprimerQuittance(ServicesImpressionDe(c.ctx), 1234));
    const QString texte = texteRequete(c, kRequeteFacture);
    // The text has no WHERE clause: nothing about sheet 1234 may be left in a query that other
    // workstations share.
    EXPECT_EQ(texte.simplified(), QStringLiteral("SELECT EditionFacture.* FROM EditionFacture"));
    const QString second = versFichier(QStringLiteral("q2.txt"));
    ASSERT_TRUE(ImprimerQuittance(ServicesImpressionDe(c.ctx), 5678));
    // Printing another sheet must leave the text as it was, and the query must not be created a
    // second time.
    EXPECT_EQ(texteRequete(c, kRequeteFacture), texte);
    EXPECT_EQ(c.ctx.bases.BaseGroupe.requetes().count(kRequeteFacture), 1);
    // Each file holds its own patient and not the other one, which shows that the parameter does
    // the filtering, as the query selects every sheet.
    EXPECT_TRUE(lire(premier).contains("DUPONT Marie"));
    EXPECT_FALSE(lire(premier).contains("MARTIN Paul"));
    EXPECT_TRUE(lire(second).contains("MARTIN Paul"));
    EXPECT_FALSE(lire(second).contains("DUPONT Marie"));
}

// The saved text selects sheet 5678 while 1234 is printed. Finding DUPONT Marie in the file shows
// that the query was replaced before the report read it; with the old filter her sheet could not
// come out.
TEST_F(TravauxImpressionTest, UneRequeteFiltreeDUneAncienneVersionEstRemplacee) {
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.supprimerRequete(kRequeteFacture).ok());
    ASSERT_TRUE(
        c.ctx.bases.BaseGroupe
            .creerRequete(
                kRequeteFacture,
                QStringLiteral(
                    "SELECT EditionFacture.* From EditionFacture WHERE EditionFacture.NoFeuille=5678"))
            .ok());
    destinations(QStringLiteral("FILE:"));
    const QString f = versFichier(QStringLiteral("q.txt"));
    ASSERT_TRUE(ImprimerQuittance(ServicesImpressionDe(c.ctx), 1234));
    EXPECT_TRUE(lire(f).contains("DUPONT Marie"));
    EXPECT_EQ(texteRequete(c, kRequeteFacture).simplified(),
              QStringLiteral("SELECT EditionFacture.* FROM EditionFacture"));
}

// --- Transmission slip -----------------------------------------------------------------

TEST_F(TravauxImpressionTest, BordereauDUnFichierDUnLotOuDeTousSesLots) {
    // File 17 holds lots 3 and 4, file 18 holds lot 5. The third row is there to show up if a slip
    // reaches beyond its file.
    ajouterBordereau(c, 17, 3, QStringLiteral("000001234"), QStringLiteral("DUPONT Marie"), 7872);
    ajouterBordereau(c, 17, 4, QStringLiteral("000005678"), QStringLiteral("MARTIN Paul"), 2500);
    ajouterBordereau(c, 18, 5, QStringLiteral("000009999"), QStringLiteral("DURAND Luc"), 1000);
    destinations(QStringLiteral("FILE:"));
    const QString titre = QStringLiteral("Impression de bordereau");
    // A marker text again: the two refusals below must leave it untouched, and the first slip
    // printed must replace it.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.supprimerRequete(kRequeteBordereau).ok());
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.creerRequete(kRequeteBordereau, QStringLiteral("SELECT 1 AS x")).ok());

    // The file is checked first, even for lot 0.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("(Fichier B2 Non Trouvé)\r\nImpression abandonnée."),
                           titre);
    EXPECT_FALSE(ImprimerBordereauLot(ServicesImpressionDe(c.ctx), 99, 0));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("(Lot Non Trouvé)\r\nImpression abandonnée."), titre);
    // Lot 77 is in no file, so the file is found and the lot check refuses the job.
    EXPECT_FALSE(ImprimerBordereauLot(ServicesImpressionDe(c.ctx), 17, 77));
    EXPECT_EQ(texteRequete(c, kRequeteBordereau).simplified(), QStringLiteral("SELECT 1 AS x"));

    QString f = versFichier(QStringLiteral("lot3.txt"));
    ASSERT_TRUE(ImprimerBordereauLot(ServicesImpressionDe(c.ctx), 17, 3));
    EXPECT_TRUE(lire(f).contains("DUPONT Marie"));
    EXPECT_FALSE(lire(f).contains("MARTIN Paul"));
    // As for the receipt, the file and the lot are not written into the query, so the text stays
    // the same for every slip.
    EXPECT_EQ(texteRequete(c, kRequeteBordereau).simplified(),
              QStringLiteral("SELECT ETAT_TRANSMISSION.* FROM ETAT_TRANSMISSION"));

    f = versFichier(QStringLiteral("fichier17.txt"));
    // Lot 0 stands for all the lots of the file.
    ASSERT_TRUE(ImprimerBordereauLot(ServicesImpressionDe(c.ctx), 17, 0));
    const QString tout = QString::fromLatin1(lire(f));
    EXPECT_TRUE(tout.contains(QStringLiteral("DUPONT Marie")));
    EXPECT_TRUE(tout.contains(QStringLiteral("MARTIN Paul")));
    EXPECT_FALSE(tout.contains(QStringLiteral("DURAND")));
    // The footer counts and sums the invoices of both lots: 78,72 + 25,00 = 103,72. The 10,00 of
    // file 18 must not be in it.
    EXPECT_TRUE(tout.contains(QStringLiteral("Fichier : 2 facture(s)"))) << tout.toStdString();
    EXPECT_TRUE(tout.contains(QStringLiteral("103,72"))) << tout.toStdString();

    // A lot of another file passes the checks and the slip has no row.
    f = versFichier(QStringLiteral("vide.txt"));
    // Lot 5 exists, but in file 18. The lot is looked up without its file, so the job goes on and
    // returns true, and the selection on both values then finds no row.
    ASSERT_TRUE(ImprimerBordereauLot(ServicesImpressionDe(c.ctx), 17, 5));
    EXPECT_TRUE(lire(f).contains("BORDEREAU"));
    EXPECT_FALSE(lire(f).contains("DURAND"));
}

// --- Care-sheet form, information sheet, examination slip ------------------------------

struct CasTypeFeuille {
    qint16 type;
    // The job takes the type by reference and writes back the one it really printed.
    qint16 typeApres;
    qint16 codeDestination;
};
class TypeFeuille : public testing::TestWithParam<CasTypeFeuille> {};
// The expected parameter is set last, so it replaces the "?" given just before. The save dialog is
// expected with the name of the layout, InfosFS or fse, so both the destination and the layout are
// checked.
TEST_P(TypeFeuille, ChoisitLEtatEtSaDestination) {
    test::ContexteImpression c;
    c.enregistrerFeuille(1234, QStringLiteral("DUPONT Marie"));
    // Only the expected destination exports; any other would ask for a printer.
    c.parametre(61, QStringLiteral("?"));
    c.parametre(80, QStringLiteral("?"));
    c.parametre(GetParam().codeDestination, QStringLiteral("FILE:"));
    const QString f = c.chemin(QStringLiteral("feuille.txt"));
    c.ihm->attendre(Genre::FichierAEnregistrer, f,
                    GetParam().typeApres == 18 ? QStringLiteral("InfosFS") : QStringLiteral("fse"));
    qint16 type = GetParam().type;
    ASSERT_TRUE(ImprimerQuittanceFSE(ServicesImpressionDe(c.ctx), 1234, true, type));
    EXPECT_EQ(type, GetParam().typeApres);
    // The third argument asks for a duplicate, and the word must reach the printed form.
    EXPECT_TRUE(lire(f).contains("DUPLICATA"));
    EXPECT_EQ(texteRequete(c, kRequeteFSEManuelle).simplified(),
              QStringLiteral("SELECT TABLE_EDITION_FSE.* FROM TABLE_EDITION_FSE"));
}
// Only 18 selects the information sheet, with parameter 61. The other values tried, 0, 5 and 10,
// print the care-sheet form with parameter 80 and come back as 5.
INSTANTIATE_TEST_SUITE_P(Cas, TypeFeuille,
                         testing::Values(CasTypeFeuille{0, 5, 80}, CasTypeFeuille{5, 5, 80},
                                         CasTypeFeuille{18, 18, 61}, CasTypeFeuille{10, 5, 80}),
                         [](const testing::TestParamInfo<CasTypeFeuille>& i) {
                             return test::NomDeCas(i.index, {QString::number(i.param.type)});
                         });

// Three jobs fail at the preparation step, two on a sheet that is not stored and one on an empty
// buffer. Each shows its own message and returns false. The type is written back only on success,
// so the caller still holds the value it passed.
TEST_F(TravauxImpressionTest, UnePreparationQuiEchoueArreteLeTravailEtGardeLeType) {
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.supprimerRequete(kRequeteFSEManuelle).ok());
    ASSERT_TRUE(
        c.ctx.bases.BaseGroupe.creerRequete(kRequeteFSEManuelle, QStringLiteral("SELECT 1 AS x")).ok());
    qint16 type = 18;
    c.ihm->attendreMessage(
        Reponse::OK, QStringLiteral("Impossible de trouver la facture à imprimer.\r\nImpression abandonnée."),
        QStringLiteral("Impression de quittance"));
    EXPECT_FALSE(ImprimerQuittanceFSE(ServicesImpressionDe(c.ctx), 4321, false, type));
    EXPECT_EQ(type, 18);
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Impossible de trouver la facture correspondant au bon d'examen à "
                                          "imprimer.\r\nImpression abandonnée."),
                           QStringLiteral("Impression de bon d'examen"));
    EXPECT_FALSE(ImprimerBonExamen(ServicesImpressionDe(c.ctx), 4321));
    type = 0;
    c.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Problème survenu pendant la préparation de l'impression.\r\nImpression abandonnée."),
        QStringLiteral("Impression de la Feuille de Soins"));
    EXPECT_FALSE(ImprimerFeuilleDeSoins(ServicesImpressionDe(c.ctx), QByteArray(), InfosEditionFSE{}, false,
                                        QString(), type));
    EXPECT_EQ(type, 0);
    // The marker is still there after the three failures: the query is only looked after once the
    // preparation has succeeded.
    EXPECT_EQ(texteRequete(c, kRequeteFSEManuelle).simplified(), QStringLiteral("SELECT 1 AS x"));
}

// This job gets its groups and identities from memory and does not look up a stored sheet. An
// empty number is printed as 0, and the type 0 comes back as 5 as it does for a stored sheet.
TEST_F(TravauxImpressionTest, UneFeuilleEnMemoireSansNumeroSImprimeSousLeNumeroZero) {
    destinations(QStringLiteral("FILE:"));
    InfosEditionFSE infos;
    infos.NomBeneficiaire = QStringLiteral("LEROY Anne");
    const QString f = versFichier(QStringLiteral("feuille.txt"));
    qint16 type = 0;
    ASSERT_TRUE(ImprimerFeuilleDeSoins(ServicesImpressionDe(c.ctx), test::groupesFeuille({}), infos, false,
                                       QString(), type));
    EXPECT_EQ(type, 5);
    EXPECT_TRUE(lire(f).contains("LEROY Anne"));
    // \xb0 is the degree sign in the single-byte text export. The space after it also ends the
    // escape, which would otherwise take in any hexadecimal digit that follows.
    EXPECT_TRUE(lire(f).contains("Facture n\xb0 0 du 15/03/2024")) << lire(f).toStdString();
    // Printed, the run's rows are gone.
    EXPECT_EQ(c.lignesEdition(), 0);
}

// The examination slip has no type to choose. Its title is checked beside the patient and the
// acts, since other reports of the same sheet show those too.
TEST_F(TravauxImpressionTest, BonDExamenDeLaFeuilleStockee) {
    destinations(QStringLiteral("FILE:"));
    const QString f = versFichier(QStringLiteral("bon.txt"));
    ASSERT_TRUE(ImprimerBonExamen(ServicesImpressionDe(c.ctx), 1234));
    const QString t = QString::fromLatin1(lire(f));
    EXPECT_TRUE(t.contains(QStringLiteral("BON D'EXAMEN")));
    EXPECT_TRUE(t.contains(QStringLiteral("DUPONT Marie")));
    EXPECT_TRUE(t.contains(QStringLiteral("C + 02AMI1,5")));
}

// --- A stored care sheet on paper, in a file and through the preview ----------------

// The receipt, the care-sheet form and the information sheet of one stored
// sheet, printed one after the other.
void imprimerLesTrois(test::ContexteImpression& c) {
    EXPECT_TRUE(ImprimerQuittance(ServicesImpressionDe(c.ctx), 1234));
    // The type must be set before each call, because the first one writes 5 into the variable.
    // Starting from 0 gives the form, and 18 the information sheet.
    qint16 type = 0;
    EXPECT_TRUE(ImprimerQuittanceFSE(ServicesImpressionDe(c.ctx), 1234, false, type));
    type = 18;
    EXPECT_TRUE(ImprimerQuittanceFSE(ServicesImpressionDe(c.ctx), 1234, false, type));
}

TEST_F(TravauxImpressionTest, LaFeuilleStockeeSImprimeEnPdfParFile) {
    destinations(QStringLiteral("FILE:"));
    // The three answers are queued in the order in which imprimerLesTrois prints: receipt, form,
    // information sheet. Swapping two lines would put a report in another one's file.
    const QString q = versFichier(QStringLiteral("quittance.pdf"));
    const QString fse = versFichier(QStringLiteral("fse.pdf"));
    const QString infos = versFichier(QStringLiteral("infos.pdf"));
    imprimerLesTrois(c);
    verifierQuittance(test::textePdf(q));
    verifierFeuille(test::textePdf(fse), "feuille");
    verifierInfos(test::textePdf(infos));
}

// Prints through a real CUPS queue. On a machine where the server cannot start, the test is
// skipped with the reason instead of failing.
TEST_F(TravauxImpressionTest, LaFeuilleStockeeSImprimeSurLaFilePdfDuServeur) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    destinations(QStringLiteral("PDF\1\1"));
    // Emptied before each print, so that the wait below cannot return the output of an earlier
    // job.
    serveur.viderSortie();
    ASSERT_TRUE(ImprimerQuittance(ServicesImpressionDe(c.ctx), 1234));
    auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    verifierQuittance(test::textePdf(*pdf));

    // The loop variable is a copy the job may change. It turns 0 into 5 and leaves 18 alone, so
    // the test on 18 after the call still tells the two reports apart.
    for (qint16 type : {qint16(0), qint16(18)}) {
        serveur.viderSortie();
        ASSERT_TRUE(ImprimerQuittanceFSE(ServicesImpressionDe(c.ctx), 1234, false, type));
        pdf = serveur.attendreSortie();
        ASSERT_TRUE(pdf.has_value());
        if (type == 18) {
            verifierInfos(test::textePdf(*pdf));
        } else {
            verifierFeuille(test::textePdf(*pdf), "feuille");
        }
    }
}

// The preview shows the report; its print button asks for a printer and
// prints there. A picture of the window goes with the test's artefacts.
TEST_F(TravauxImpressionTest, LaFeuilleStockeeSImprimeDepuisLApercu) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    destinations(QStringLiteral("A"));
    QStringList textes;
    int apercus = 0;
    // Runs once for each preview, while the print job waits for its window to close. It prints
    // from the window, collects the PDF and returns, which lets imprimerLesTrois go on to the next
    // report.
    c.ihm->surFenetre(QStringLiteral("ApercuEtat"), [&](QObject& o) {
        auto& fenetre = static_cast<ApercuEtat&>(o);
        EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Aperçu avant impression"));
        EXPECT_GE(fenetre.nombrePages(), 1);
        fenetre.show();
        const QString dossier = QStringLiteral(CARVONEL_TEST_ARTEFACTS);
        QDir().mkpath(dossier);
        // The picture is taken on the second preview only, the care-sheet form. The counter moves
        // on at each window all the same.
        if (apercus++ == 1) {
            EXPECT_TRUE(fenetre.grab().toImage().save(dossier + QStringLiteral("/ApercuEtat.png")));
        }
        serveur.viderSortie();
        // The button is found by its object name and clicked through the meta-object, so renaming
        // it in the window breaks this test and the script test below.
        auto* imprimer = fenetre.findChild<QObject*>(QStringLiteral("bouton_imprimer"));
        EXPECT_TRUE(imprimer && QMetaObject::invokeMethod(imprimer, "click"));
        // The wait is inside the handler, so each output is matched to the window that made it
        // before the next one opens.
        const auto pdf = serveur.attendreSortie();
        EXPECT_TRUE(pdf.has_value());
        // An empty text is added when nothing came out, which keeps the three positions in line
        // with the three reports checked at the end.
        textes << (pdf ? test::textePdf(*pdf) : QString());
        return 0;
    });
    // One answer for each preview, since each click on the print button asks for a printer again.
    for (int i = 0; i < 3; ++i)
        c.ihm->attendre(Genre::Imprimante, QStringLiteral("PDF"));
    imprimerLesTrois(c);
    ASSERT_EQ(textes.size(), 3);
    verifierQuittance(textes[0]);
    verifierFeuille(textes[1], "feuille");
    verifierInfos(textes[2]);
}

// A whole run has no person at the screen: its script drives the preview
// (print, the printer's name, close), as CARVONEL_DIALOGUES gives it.
TEST_F(TravauxImpressionTest, UnScriptDeRunPiloteLApercu) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    const QString script = c.chemin(QStringLiteral("script.txt")),
                  journal = c.chemin(QStringLiteral("journal.txt"));
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    // One line for each request: go to the next page, print, name the printer when asked, then
    // close the window.
    s.write("bouton_suivante\nbouton_imprimer\nPDF\nbouton_fermer\n");
    // Closed before the dialogues are built, so that the script is written out in full when they
    // read it.
    s.close();
    // Takes the place of the context's usual dialogues, so from here the answers come from the
    // script and each request is written to the journal.
    c.ctx.dialogues = std::make_shared<dialogues::DialoguesFichier>(script, journal);
    destinations(QStringLiteral("A"));
    serveur.viderSortie();
    EXPECT_TRUE(ImprimerQuittance(ServicesImpressionDe(c.ctx), 1234));
    const auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    verifierQuittance(test::textePdf(*pdf));
    const QString lignes = QString::fromUtf8(lire(journal));
    // The journal has one tab-separated line for each request, ending with the answer given. These
    // two lines show that the preview was told to print and that the printer question received
    // PDF.
    EXPECT_TRUE(
        lignes.contains(QStringLiteral("Fenetre\tAperçu avant impression\tApercuEtat\tbouton_imprimer")))
        << lignes.toStdString();
    EXPECT_TRUE(lignes.contains(QStringLiteral("Imprimante\tImpression\t\tPDF"))) << lignes.toStdString();
}

// --- Every export format of the stored care sheet, read back ---------------------------

struct CasExport {
    // The extension of this name is what chooses the format.
    const char* nom;
    const char* programme; // empty: the bytes are checked here
    // Separated by the byte 0x1f, because the Python scripts themselves contain spaces, quotes and
    // line breaks.
    const char* arguments;
};
class ExportFeuille : public testing::TestWithParam<CasExport> {};

// Exports the form under the name of the case, gets its text back with a reader for that format,
// and looks for the same patient, acts and amount each time. Only parameter 80 is set, as type 5
// uses no other.
TEST_P(ExportFeuille, LeFichierSOuvreDansSonFormat) {
    test::ContexteImpression c;
    c.enregistrerFeuille(1234, QStringLiteral("DUPONT Marie"));
    c.parametre(80, QStringLiteral("FILE:"));
    const QString f = c.chemin(QString::fromUtf8(GetParam().nom));
    c.ihm->attendre(Genre::FichierAEnregistrer, f);
    qint16 type = 5;
    ASSERT_TRUE(ImprimerQuittanceFSE(ServicesImpressionDe(c.ctx), 1234, false, type));
    QString texte;
    const QString programme = QString::fromUtf8(GetParam().programme);
    if (programme == u"pdftotext") {
        EXPECT_TRUE(lire(f).startsWith("%PDF-"));
        texte = test::textePdf(f);
    } else if (!programme.isEmpty()) {
        QProcess p;
        // Empty parts are skipped, so a case without arguments passes none. The file's path is
        // added last, where the scripts read it as sys.argv[1].
        QStringList arguments = QString::fromUtf8(GetParam().arguments).split(u'\x1f', Qt::SkipEmptyParts);
        arguments << f;
        p.start(programme, arguments);
        // Also false when the program could not be started, so a missing reader fails here and not
        // on the text checks.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        texte = QString::fromUtf8(p.readAllStandardOutput());
    } else {
        texte = QString::fromLatin1(lire(f));
    }
    EXPECT_TRUE(texte.contains(QStringLiteral("DUPONT Marie"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("C + 02AMI1,5"))) << texte.toStdString();
    // Spreadsheets and DIF hold amounts as numbers.
    const QString nom = QString::fromUtf8(GetParam().nom);
    // A number read back has a point and no trailing zero, so 43,90 is looked for as 43.9.
    const bool nombres = nom.endsWith(u"xls") || nom.endsWith(u"dif");
    EXPECT_TRUE(texte.contains(nombres ? QStringLiteral("43.9") : QStringLiteral("43,90")))
        << texte.toStdString();
}

// Prints the rows of the first sheet with | between cells. The script must not begin with a letter
// from a to f, which would be read as part of the \x1f escape before it; this is why all three
// begin with import.
const char* const kLectureXls = "-c\x1fimport sys, xlrd\n"
                                "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                "for r in range(s.nrows): print('|'.join(str(v) for v in s.row_values(r)))\n";
// Read as cp1252, the encoding expected of this export. The csv module asks for newline='' so that
// it can handle line breaks inside quoted cells itself.
const char* const kLectureCsv =
    "-c\x1fimport sys, csv\n"
    "for r in csv.reader(open(sys.argv[1], encoding='cp1252', newline='')): print('|'.join(r))\n";
// Prints only the text between the tags, so a value split by markup, or found only in an
// attribute, does not count.
const char* const kLectureHtml = "-c\x1fimport sys\nfrom html.parser import HTMLParser\n"
                                 "class P(HTMLParser):\n    def handle_data(self, d): print(d)\n"
                                 "P().feed(open(sys.argv[1], encoding='utf-8').read())\n";

// A name ending in prn and one with no extension both give a PDF. The doc file is read with unrtf
// like the rtf one, since it holds RTF. The txt and dif files need no reader and are searched as
// they are.
INSTANTIATE_TEST_SUITE_P(
    Cas, ExportFeuille,
    testing::Values(CasExport{"fse.prn", "pdftotext", ""}, CasExport{"fse.pdf", "pdftotext", ""},
                    CasExport{"fse", "pdftotext", ""}, CasExport{"fse.txt", "", ""},
                    CasExport{"fse.csv", "/usr/bin/python3", kLectureCsv}, CasExport{"fse.dif", "", ""},
                    CasExport{"fse.rtf", "unrtf", "--text"}, CasExport{"fse.doc", "unrtf", "--text"},
                    CasExport{"fse.htm", "/usr/bin/python3", kLectureHtml},
                    CasExport{"fse.xls", "/usr/bin/python3", kLectureXls}),
    [](const testing::TestParamInfo<CasExport>& i) {
        return test::NomDeCas(i.index, {QString::fromUtf8(i.param.nom)});
    });

// --- Pictures of the layouts with demo data ---------------------------------------------

TEST(ImagesEtats, ChaqueModeleConstruitAvecDesDonneesDeDemonstration) {
    test::ContexteImpression c;
    c.enregistrerFeuille(1234, QStringLiteral("DUPONT Marie"));
    // Called directly and not through a print job, so the rows stay in the print table for the
    // layouts drawn below.
    ASSERT_TRUE(
        PrepareEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(), QStringLiteral("000001234"), true));
    ajouterBordereau(c, 17, 3, QStringLiteral("000001234"), QStringLiteral("DUPONT Marie"), 7872);
    ajouterBordereau(c, 17, 3, QStringLiteral("000001235"), QStringLiteral("DURAND Luc"), 2500);
    ajouterBordereau(c, 17, 4, QStringLiteral("000005678"), QStringLiteral("MARTIN Paul"), 2500);
    // Twelve rows for the list layout, numbered 000001234 to 000001245, each with 30,73 + 13,17 =
    // 43,90. Their Edition value, demo, is the parameter passed with type 3.
    for (int i = 0; i < 12; ++i)
        c.ctx.bases.BaseGroupe.executer(
            QStringLiteral("INSERT INTO LISTE_FSE (No_Facture, \"No Lot\", \"Date Facture\", Cotation, "
                           "\"Nom Beneficiaire\", \"Tiers Payant\", \"Montant Total\", \"Montant AMO\", "
                           "\"Montant AMC\", \"Date_accusé\", Edition) VALUES (?, '003', '15/03/2024', 'C + "
                           "02AMI1,5', ?, 1, ?, ?, ?, '16/03/2024', 'demo')"),
            {QString::number(1234 + i).rightJustified(9, u'0'), QStringLiteral("PATIENT %1").arg(i),
             Montant::depuisCentimes(4390), Montant::depuisCentimes(3073), Montant::depuisCentimes(1317)});
    // This test drives the report engine itself, so it has to make the saved queries that the
    // print jobs otherwise make.
    for (const QString& r : {kRequeteFacture, kRequeteBordereau, kRequeteFSEManuelle})
        ASSERT_TRUE(AssurerRequete(c.ctx.bases.BaseGroupe, r, TexteRequeteEtat(r)).ok());

    struct Cas {
        qint16 type;
        ParametresEtat parametres;
    };
    // Each layout is paired with the parameter that selects its rows. The values must match the
    // data inserted above: sheet 1234, file 17 and the run demo.
    const QList<Cas> cas = {{1, {{QStringLiteral("NoFeuille"), 1234}}},
                            {2, {{QStringLiteral("IdFichier"), 17}}},
                            {3, {{QStringLiteral("Edition"), QStringLiteral("demo")}}},
                            {5, {{QStringLiteral("NoFSE"), QStringLiteral("000001234")}}},
                            {10, {{QStringLiteral("NoFSE"), QStringLiteral("000001234")}}},
                            {18, {{QStringLiteral("NoFSE"), QStringLiteral("000001234")}}}};
    const QString dossier = QStringLiteral(CARVONEL_TEST_ARTEFACTS);
    ASSERT_TRUE(QDir().mkpath(dossier));
    ASSERT_TRUE(OuvrirMoteurImpression(Impressions(c.ctx), c.ctx.ihm()));
    etats::MoteurEtats& m = Impressions(c.ctx).moteurEtats();
    for (const Cas& k : cas) {
        // The result is used without a check, so every type in the list must have an entry in the
        // catalogue.
        const EntreeCatalogue e = *EntreeCatalogueEtat(k.type);
        const int t = m.ouvrirTravail(c.ctx.requete.RepApplication + e.fichier);
        ASSERT_NE(t, 0) << e.fichier.toStdString();
        // The tables are located, then the parameters and the date are set, all before the job is
        // started.
        ASSERT_TRUE(
            LocaliserTablesEtat(Impressions(c.ctx), c.ctx.ihm(), t, c.chemin(QStringLiteral("v_data3.mdb"))));
        for (const auto& [nom, valeur] : k.parametres)
            m.definirParametre(t, nom, valeur);
        // A fixed date keeps the pictures the same from one day to the next.
        m.definirDateImpression(t, QDate(2024, 3, 15));
        m.exporterVersDisque(t, c.chemin(QStringLiteral("image.pdf")), etats::FormatExport::Etat);
        ASSERT_TRUE(m.demarrer(t, c.ctx.ihm())) << m.texteErreur(t).toStdString();
        // Taken after the start, which produces the pages, and used before the job is closed, as
        // the document is reached through the job's number.
        const etats::Document* d = m.document(t);
        ASSERT_TRUE(d);
        const QImage image = etats::imagePage(*d, 0, 110);
        EXPECT_TRUE(image.save(dossier + QStringLiteral("/etat_%1.png").arg(e.nom)));
        m.fermerTravail(t);
    }
}
