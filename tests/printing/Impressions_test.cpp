// ImprimerEtat: the catalogue, the destinations, the exports and the
// messages of a print that cannot be done.
#include "printing/ContexteImpression.h"
#include "printing/Impressions.h"
#include "printing/TravauxImpression.h"
#include "support/NomsDeCas.h"
#include "support/ServeurCups.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using dialogues::Genre;
using dialogues::Reponse;

// Separates the parts of a destination: a printer name comes first and the port last, as in
// "Imprimante", two separators, "File:".
const QChar k1(1);

// An absent file reads as empty bytes, so a search for an expected text in it fails instead of
// passing unnoticed.
QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test its own bases with sheet 1234 stored and the receipt query in place, ready to
// print report type 1. The parameterised tests further down do not derive from it and repeat the
// steps they need.
class ImprimerEtatTest : public testing::Test {
protected:
    void SetUp() override {
        c.enregistrerFeuille(1234, QStringLiteral("DUPONT Marie"));
        // The receipt report reads its data through this query, so it must exist in the base
        // before the first print. A failure here ends the test before its body runs.
        ASSERT_TRUE(
            AssurerRequete(c.ctx.bases.BaseGroupe, kRequeteFacture, TexteRequeteEtat(kRequeteFacture)).ok());
    }
    // The receipt of the stored sheet to that destination.
    bool quittance(QString& destination) {
        // ImprimerEtat may rewrite the directories as well as the destination, so it is given
        // copies and the context keeps its own. The destination is passed by reference for the
        // tests that check how it was rewritten.
        QString etats = c.ctx.requete.RepApplication, base = c.ctx.requete.RepBaseGroupe;
        return ImprimerEtat(ServicesImpressionDe(c.ctx), 1, destination, etats, base,
                            {{QStringLiteral("NoFeuille"), 1234}});
    }
    // For callers that do not need the rewritten destination. The local copy is a non-const
    // variable, so the inner call picks the other overload and does not recurse.
    bool quittance(const QString& destination) {
        QString d = destination;
        return quittance(d);
    }

    test::ContexteImpression c;
};

} // namespace

// 0 and 19 lie just outside the catalogue, which runs from 1 to 18. The trace is switched on so
// that the absence of its file shows the call stopped before tracing; the strings keep their
// values, and the empty directory does not even gain a slash.
TEST_F(ImprimerEtatTest, UnTypeHorsDuCatalogueNeFaitRien) {
    c.ctx.requete.TraceActive = true;
    c.ctx.requete.RepTrace = c.chemin(QString()) + u'/';
    for (qint16 type : {0, 19, -1}) {
        QString destination = QStringLiteral("FILE:"), etats, base;
        EXPECT_FALSE(ImprimerEtat(ServicesImpressionDe(c.ctx), type, destination, etats, base));
        EXPECT_EQ(destination, QStringLiteral("FILE:"));
        EXPECT_EQ(etats, QString());
    }
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("messages.dbg"))));
    EXPECT_FALSE(c.ctx.impressions->MoteurImpressionOuvert);
}

TEST(CatalogueEtats, DixHuitEtatsSousLeursNomsDeFichier) {
    for (qint16 t = 1; t <= 18; ++t)
        EXPECT_TRUE(EntreeCatalogueEtat(t).has_value()) << t;
    // Two types may share one layout file, so a file name does not identify a type.
    EXPECT_EQ(EntreeCatalogueEtat(12)->fichier, EntreeCatalogueEtat(17)->fichier);
    EXPECT_EQ(EntreeCatalogueEtat(10)->fichier, QStringLiteral("v_BonExamen.rpt"));
    EXPECT_EQ(EntreeCatalogueEtat(4)->base, QStringLiteral("v_cta3.mdb"));
    EXPECT_EQ(EntreeCatalogueEtat(2)->orientation, 2);
    EXPECT_EQ(EntreeCatalogueEtat(18)->libelle, QStringLiteral("des informations pour feuille de soins"));
}

// Format 0 means the extension selects none of the numbered formats. That is not a failure by
// itself: pdf gives 0, and the receipt is exported to PDF below.
struct CasExtension {
    const char* nom;
    const char* extension;
    qint16 format;
};
// Both functions receive the same name, so a case shows the extension found and the format drawn
// from it side by side.
class Extension : public testing::TestWithParam<CasExtension> {};
TEST_P(Extension, ChoisitLeFormat) {
    const QString nom = QString::fromUtf8(GetParam().nom);
    EXPECT_EQ(ExtensionFichier(nom), QString::fromUtf8(GetParam().extension));
    EXPECT_EQ(FormatExportExtension(nom), GetParam().format);
}
// The extension is what follows the last dot of the whole path, so "/d.x/liste" gives "x/liste"
// and no format. Its case is kept, but the format ignores case, as XLS and Doc show, and a
// trailing blank: "txt " still gives 2. "htm" has a format while "html" has none.
INSTANTIATE_TEST_SUITE_P(
    Cas, Extension,
    testing::Values(CasExtension{"liste.htm", "htm", 20}, CasExtension{"liste.html", "html", 0},
                    CasExtension{"liste.prn", "prn", 0}, CasExtension{"liste", "", 0},
                    CasExtension{"", "", 0}, CasExtension{"LISTE.XLS", "XLS", 10},
                    CasExtension{"a.b.Doc", "Doc", 17}, CasExtension{"liste.txt ", "txt ", 2},
                    CasExtension{"liste.rtf", "rtf", 15}, CasExtension{"liste.csv", "csv", 4},
                    CasExtension{"liste.dif", "dif", 3}, CasExtension{"liste.pdf", "pdf", 0},
                    CasExtension{"/d.x/liste", "x/liste", 0}),
    [](const testing::TestParamInfo<CasExtension>& i) {
        return test::NomDeCas(i.index, {QString::fromUtf8(i.param.nom)});
    });

// Upright, 270 pixels remain on both sides of a width of 484, and 38 above against 39 below a
// height of 691. Sideways, 154 remain on the left and 153 on the right of 717, with 97 above and
// below 574.
TEST(PlacementApercu, CentreSurLEcranEnPixelsEntiers) {
    EXPECT_EQ(PlacementApercu(1024, 768, false), QRect(270, 38, 484, 691));
    EXPECT_EQ(PlacementApercu(1024, 768, true), QRect(154, 97, 717, 574));
}

// An inch is 1440 twips or 2.54 cm: 1.5 cm makes 850.39 and gives 850, 2 cm makes 1133.86 and
// gives 1134, and 1 cm makes 566.93 and gives 567.
TEST(MargesEtat, CentimetresEnTwipsArrondisAuPair) {
    EXPECT_EQ(MargeEnTwips(1.5), 850);
    EXPECT_EQ(MargeEnTwips(2.0), 1134);
    EXPECT_EQ(MargeEnTwips(1.0), 567);
    EXPECT_EQ(MargeEnTwips(0), 0);
}

TEST_F(ImprimerEtatTest, VersUnFichierLeDialogueProposeLeNomDeLEtatEtLExtensionChoisitLeFormat) {
    c.ctx.requete.TraceActive = true;
    c.ctx.requete.RepTrace = c.chemin(QString()) + u'/';
    const QString pdf = c.chemin(QStringLiteral("quittance.pdf"));
    // The dialog must propose the report's own name, and the test answers with a full path whose
    // extension decides the format.
    c.ihm->attendre(Genre::FichierAEnregistrer, pdf, QStringLiteral("Quittance"),
                    QStringLiteral("Enregistrer l'impression dans"));
    QString destination = QStringLiteral("FILE:");
    ASSERT_TRUE(quittance(destination));
    // The bare "FILE:" comes back in the full form of a destination, with the parts before the
    // port left empty.
    EXPECT_EQ(destination, QString(2, k1) + QStringLiteral("FILE:"));
    EXPECT_TRUE(lire(pdf).startsWith("%PDF-"));
    EXPECT_TRUE(test::textePdf(pdf).contains(QStringLiteral("DUPONT Marie")));
    // The trace is read as Latin-1, so the accented letter of the expected text is the single byte
    // E8 in the file. "Format: 0" is what the pdf extension gives.
    const QString trace = QString::fromLatin1(lire(c.chemin(QStringLiteral("messages.dbg"))));
    EXPECT_TRUE(trace.contains(QStringLiteral("Export de la quittance. Format: 0  Mod\xe8le: v_fact3.rpt")))
        << trace.toStdString();

    // The rewritten destination still exports; so do "file:" and a printer
    // whose port is a file.
    for (const QString& d : {destination, QStringLiteral("file:"),
                             QStringLiteral("Imprimante") + k1 + k1 + QStringLiteral("File:")}) {
        const QString txt = c.chemin(QStringLiteral("quittance.txt"));
        // The three passes write to the same path; without this removal a pass that exported
        // nothing would find the text of the one before.
        QFile::remove(txt);
        c.ihm->attendre(Genre::FichierAEnregistrer, txt);
        EXPECT_TRUE(quittance(d)) << d.toStdString();
        EXPECT_TRUE(lire(txt).contains("DUPONT Marie")) << d.toStdString();
    }
}

TEST_F(ImprimerEtatTest, UnFichierExistantEstRemplaceEtUnDialogueAnnuleLeLaisse) {
    const QString txt = c.chemin(QStringLiteral("quittance.txt"));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ancien");
    f.close();
    // No answer stands for a cancelled dialog. The print then returns false, and the file must
    // still hold its old bytes.
    c.ihm->attendre(Genre::FichierAEnregistrer, std::nullopt);
    EXPECT_FALSE(quittance(QStringLiteral("FILE:")));
    EXPECT_EQ(lire(txt), QByteArray("ancien"));
    c.ihm->attendre(Genre::FichierAEnregistrer, txt);
    EXPECT_TRUE(quittance(QStringLiteral("FILE:")));
    // The old text must be gone: the export replaces the contents and does not append to them.
    EXPECT_FALSE(lire(txt).contains("ancien"));
    EXPECT_TRUE(lire(txt).contains("QUITTANCE"));
}

// A file that could not be written is reported and the export fails.
TEST_F(ImprimerEtatTest, UnExportQuiNAboutitPasEstUnEchec) {
    // The folder does not exist, so the failure comes when the file is written, after the dialog
    // has been answered.
    c.ihm->attendre(Genre::FichierAEnregistrer, QStringLiteral("/nonexistent/dossier/quittance.txt"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("/nonexistent/dossier/quittance.txt"),
                           QStringLiteral("Export des données"));
    EXPECT_FALSE(quittance(QStringLiteral("FILE:")));
}

TEST_F(ImprimerEtatTest, LesRepertoiresRecoiventLeurBarreFinale) {
    // Both directories are given without a final slash. They are passed by reference, and the
    // completed form is handed back to the caller.
    QString etats = QStringLiteral(CARVONEL_PROGDIR), base = c.chemin(QString());
    QString destination = QStringLiteral("FILE:");
    c.ihm->attendre(Genre::FichierAEnregistrer, c.chemin(QStringLiteral("q.txt")));
    EXPECT_TRUE(ImprimerEtat(ServicesImpressionDe(c.ctx), 1, destination, etats, base,
                             {{QStringLiteral("NoFeuille"), 1234}}));
    EXPECT_EQ(etats, QStringLiteral(CARVONEL_PROGDIR "/"));
    EXPECT_EQ(base, c.chemin(QString()) + u'/');
}

struct CasModeleAbsent {
    const char* destination;
    const char* texte;
    const char* titre;
};
// Builds its context in the test body, because a value-parameterised class cannot also be the
// fixture used above.
class ModeleAbsent : public testing::TestWithParam<CasModeleAbsent> {};
// A program folder without the layout of the care list.
TEST_P(ModeleAbsent, LeDitSelonLaSortie) {
    test::ContexteImpression c;
    QTemporaryDir sansModeles;
    // The cases write "|" for the separator character, which would be unreadable in the table and
    // in the test names.
    const QString destination = QString::fromUtf8(GetParam().destination).replace(u'|', QChar(1));
    // An export asks for its file before the missing layout is noticed, so that dialog has to be
    // expected too. The printer and the preview go straight to the message.
    if (destination.endsWith(QStringLiteral("FILE:")))
        c.ihm->attendre(Genre::FichierAEnregistrer, c.chemin(QStringLiteral("soins.txt")));
    c.ihm->attendreMessage(Reponse::OK,
                           QString::fromUtf8(GetParam().texte) +
                               QStringLiteral("\r\nVérifiez que le modèle de rapport existe (") +
                               sansModeles.path() + QStringLiteral("/v_soins3.rpt)."),
                           QString::fromUtf8(GetParam().titre));
    // The directory has no final slash here, yet the message shows one before v_soins3.rpt: the
    // path is completed before it is reported.
    QString d = destination, etats = sansModeles.path(), base = c.ctx.requete.RepBaseGroupe;
    EXPECT_FALSE(ImprimerEtat(ServicesImpressionDe(c.ctx), 4, d, etats, base));
}
// One case for each kind of output: a printer, the preview asked for by "A", and a file. The
// sentence and the title change with it, while the advice about the layout stays the same.
INSTANTIATE_TEST_SUITE_P(
    Cas, ModeleAbsent,
    testing::Values(
        CasModeleAbsent{"PDF||", "Impossible d'effectuer le travail d'impression.", "Impression"},
        CasModeleAbsent{"A", "Impossible d'afficher l'aperçu avant impression.", "Aperçu avant impression"},
        CasModeleAbsent{"FILE:", "Impossible d'effectuer le travail d'export.", "Export de données"}),
    [](const testing::TestParamInfo<CasModeleAbsent>& i) {
        return test::NomDeCas(i.index, {QString::fromUtf8(i.param.destination)});
    });

struct CasImprimanteInconnue {
    const char* destination;
    const char* texte;
};
class ImprimanteInconnue : public testing::TestWithParam<CasImprimanteInconnue> {};
// "a" and "?x" are printer names, not a preview or a dialog; without a
// print server the default printer is none. A job that cannot reach a
// printer has printed nothing: the print fails.
TEST_P(ImprimanteInconnue, EchoueAvecDeuxMessages) {
    test::ContexteImpression c;
    c.enregistrerFeuille(1234, QStringLiteral("DUPONT Marie"));
    // This class does not use the fixture's SetUp, so the query has to be put in place here.
    // Without it the print could fail for another reason than the printer.
    AssurerRequete(c.ctx.bases.BaseGroupe, kRequeteFacture, TexteRequeteEtat(kRequeteFacture));
    const QString texte = QString::fromUtf8(GetParam().texte);
    // Two messages for one print: the first says why no printer could be selected, the second that
    // the job was not printed.
    c.ihm->attendreMessage(Reponse::OK, texte, QStringLiteral("Selection de l'imprimante à utiliser"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("n'a pas été imprimé"),
                           QStringLiteral("Démarrage du travail d'impression"));
    QString d = QString::fromUtf8(GetParam().destination), etats = c.ctx.requete.RepApplication,
            base = c.ctx.requete.RepBaseGroupe;
    EXPECT_FALSE(
        ImprimerEtat(ServicesImpressionDe(c.ctx), 1, d, etats, base, {{QStringLiteral("NoFeuille"), 1234}}));
}
// The empty destination asks for the default printer and has its own text, since there is no name
// to quote.
INSTANTIATE_TEST_SUITE_P(
    Cas, ImprimanteInconnue,
    testing::Values(CasImprimanteInconnue{"a", "L'imprimante « a » n'est pas installée sur ce poste."},
                    CasImprimanteInconnue{"?x", "L'imprimante « ?x » n'est pas installée sur ce poste."},
                    CasImprimanteInconnue{"", "Aucune imprimante n'est désignée"}),
    [](const testing::TestParamInfo<CasImprimanteInconnue>& i) {
        return test::NomDeCas(i.index, {QString::fromUtf8(i.param.destination)});
    });

// Calls the export directly with a number, because a file name cannot lead to 11 among the formats
// listed above. No file dialog is expected, as the target is already given.
TEST_F(ImprimerEtatTest, UnFormatInconnuNEstPasExporte) {
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Format d'export non reconnu.\r\n"),
                           QStringLiteral("Export de données"));
    EXPECT_FALSE(ExporterEtat(ServicesImpressionDe(c.ctx), QStringLiteral(CARVONEL_PROGDIR "/v_fact3.rpt"),
                              11, c.chemin(QStringLiteral("x")), c.chemin(QStringLiteral("v_data3.mdb"))));
}

TEST_F(ImprimerEtatTest, LaDestinationParDefautEtLaQuestionVontAuxFilesDuPoste) {
    test::ServeurCups serveur;
    // Without a print server the test is skipped with its reason, so a machine lacking one does
    // not count as a failure.
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    // A printer's entry has its parts ended by character 1, and the entry itself is ended by
    // character 2. Here the last part is empty for both queues.
    EXPECT_EQ(ListeImprimantes(), QStringLiteral("PDF\1Carvonel PDF\1\2Refus\1Carvonel PDF\1\2"));

    QString destination;
    // The output is emptied before a job so that the wait below can be satisfied by that job
    // alone, not by an earlier one.
    serveur.viderSortie();
    ASSERT_TRUE(quittance(destination));
    // The empty destination is replaced by the default printer's entry, in the form used by the
    // list but without its closing character 2.
    EXPECT_EQ(destination, QStringLiteral("PDF\1Carvonel PDF\1"));
    auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(test::textePdf(*pdf).contains(QStringLiteral("DUPONT Marie")));

    // "?" asks once: the variable then holds the printer chosen.
    destination = QStringLiteral("?");
    c.ihm->attendre(Genre::Imprimante, QStringLiteral("PDF"));
    serveur.viderSortie();
    ASSERT_TRUE(quittance(destination));
    // The chosen name is stored with its two separators and without the driver text, unlike the
    // default printer's entry above.
    EXPECT_EQ(destination, QStringLiteral("PDF\1\1"));
    ASSERT_TRUE(serveur.attendreSortie().has_value());
    serveur.viderSortie();
    // No printer dialog is expected this time: the rewritten destination names the printer, so the
    // second print goes out without a question.
    ASSERT_TRUE(quittance(destination));
    ASSERT_TRUE(serveur.attendreSortie().has_value());

    // A cancelled dialog prints nothing.
    destination = QStringLiteral("?");
    c.ihm->attendre(Genre::Imprimante, std::nullopt);
    EXPECT_FALSE(quittance(destination));
    // After a cancelled dialog the question mark remains, so another print with this variable
    // would ask again.
    EXPECT_EQ(destination, QStringLiteral("?"));
}

TEST_F(ImprimerEtatTest, UneFileQuiRefuseLeTravailFaitEchouerLImpression) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("L'imprimante « Refus » n'a pas accepté le travail"),
                           QStringLiteral("Démarrage du travail d'impression"));
    // The queue exists and is found, so there is no selection message as with an unknown printer;
    // the refusal comes when the job is submitted and makes the print fail.
    EXPECT_FALSE(quittance(QStringLiteral("Refus\1\1")));
}

// The care-sheet form alone takes the identification switch and the
// margins of the settings; any other report keeps its layout's.
struct CasIdentification {
    // Read as the number at the start of the text: " 2x" gives 2 and switches the identification
    // on, while "0" and "abc" give 0 and switch it off. An empty setting counts as on.
    const char* parametre81;
    bool imprimee;
};
class IdentificationPS : public testing::TestWithParam<CasIdentification> {};
TEST_P(IdentificationPS, SuitLeParametre81) {
    test::ContexteImpression c;
    c.enregistrerFeuille(1234, QStringLiteral("DUPONT Marie"));
    // The sheet is prepared under its 9-digit text number, the key of its FSE row, before type 5
    // is printed. The same text is then passed as the NoFSE parameter.
    ASSERT_TRUE(
        PrepareEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(), QStringLiteral("000001234"), false));
    AssurerRequete(c.ctx.bases.BaseGroupe, kRequeteFSEManuelle, TexteRequeteEtat(kRequeteFSEManuelle));
    c.parametre(81, QString::fromUtf8(GetParam().parametre81));
    const QString txt = c.chemin(QStringLiteral("fse.txt"));
    c.ihm->attendre(Genre::FichierAEnregistrer, txt);
    QString d = QStringLiteral("FILE:"), etats = c.ctx.requete.RepApplication,
            base = c.ctx.requete.RepBaseGroupe;
    ASSERT_TRUE(ImprimerEtat(ServicesImpressionDe(c.ctx), 5, d, etats, base,
                             {{QStringLiteral("NoFSE"), QStringLiteral("000001234")}}));
    // The address line comes from the practitioner's settings stored by the context, and serves as
    // the mark of the whole identification block.
    EXPECT_EQ(lire(txt).contains("12 rue des Lilas"), GetParam().imprimee);
    // The print leaves the switch it used in the shared print state, as 1 or 0.
    EXPECT_EQ(c.ctx.impressions->ImpressionIdentitePS, GetParam().imprimee ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Cas, IdentificationPS,
                         testing::Values(CasIdentification{"", true}, CasIdentification{"1", true},
                                         CasIdentification{"0", false}, CasIdentification{"abc", false},
                                         CasIdentification{" 2x", true}),
                         [](const testing::TestParamInfo<CasIdentification>& i) {
                             return test::NomDeCas(i.index, {QString::fromUtf8(i.param.parametre81)});
                         });

TEST_F(ImprimerEtatTest, LesMargesDuParametre82NeValentQuePourLaFeuilleDeSoins) {
    ASSERT_TRUE(
        PrepareEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(), QStringLiteral("000001234"), false));
    AssurerRequete(c.ctx.bases.BaseGroupe, kRequeteFSEManuelle, TexteRequeteEtat(kRequeteFSEManuelle));
    // Exports to HTML because positions can be read there as text in millimetres. The same file is
    // reused, so its contents are read and returned before the next call replaces it.
    auto html = [&](qint16 type, const ParametresEtat& p) {
        const QString f = c.chemin(QStringLiteral("etat.htm"));
        c.ihm->attendre(Genre::FichierAEnregistrer, f);
        QString d = QStringLiteral("FILE:"), etats = c.ctx.requete.RepApplication,
                base = c.ctx.requete.RepBaseGroupe;
        EXPECT_TRUE(ImprimerEtat(ServicesImpressionDe(c.ctx), type, d, etats, base, p));
        return QString::fromUtf8(lire(f));
    };
    const ParametresEtat feuille{{QStringLiteral("NoFSE"), QStringLiteral("000001234")}};
    // The setting holds centimetres, left then top. 1.5 cm becomes 850 twips, which is 14.993 mm
    // and is written 14.99; 2 cm becomes 1134 twips, written 20.00. The passage through whole
    // twips explains why the left position is not 15.00.
    c.parametre(82, QStringLiteral("1,50|2,00|1,00|"));
    EXPECT_TRUE(html(5, feuille).contains(QStringLiteral("left:14.99mm;top:20.00mm")));
    EXPECT_EQ(c.ctx.impressions->MargesEdition.MargeGauche, 1.5);
    // A point is accepted as decimal mark as well as a comma, with the same positions.
    c.parametre(82, QStringLiteral("1.50|2.00|1.00|"));
    EXPECT_TRUE(html(5, feuille).contains(QStringLiteral("left:14.99mm;top:20.00mm")));
    // An empty setting puts the form at the corner of the page; the margins of the previous print
    // must not linger.
    c.parametre(82, QString());
    EXPECT_TRUE(html(5, feuille).contains(QStringLiteral("left:0.00mm;top:0.00mm")));
    // The receipt right after keeps its own margins of 15 mm.
    c.parametre(82, QStringLiteral("1,50|2,00|1,00|"));
    // Printed for its effect on the shared state alone: it makes the margins active, so the
    // receipt that follows would show 14.99 and 20.00 if they were not reset.
    html(5, feuille);
    EXPECT_TRUE(
        html(1, {{QStringLiteral("NoFeuille"), 1234}}).contains(QStringLiteral("left:15.00mm;top:15.00mm")));
    EXPECT_FALSE(c.ctx.impressions->MargesEdition.MargesActives);
}
