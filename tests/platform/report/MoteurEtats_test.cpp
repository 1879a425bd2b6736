// The report engine: jobs on layout files, tables pointed to a base file,
// parameters, and the three outputs (printer queue, export file, preview).
#include "platform/report/Cups.h"
#include "platform/report/MoteurEtats.h"
#include "support/BaseTemporaire.h"
#include "support/DialoguesDeTest.h"
#include "support/ServeurCups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace etats;

namespace {

// Table 0 is the view, filtered and sorted by Numero, and table 1 supplies the name in the header;
// localiserTable uses these positions. The default of Titre is an expression, so its text carries
// its own quotes. With sansDonnees="refuser", a run that selects no row is a failure.
const QByteArray kModele = R"(<etat nom="Essai" sansDonnees="refuser">
  <table nom="VueSoins" tri="Numero"><filtre champ="Numero" parametre="Numero"/></table>
  <table nom="Cabinet"/>
  <formule nom="Titre" defaut="&quot;Soins&quot;"/>
  <enteteEtat hauteur="10"><texte x="0" y="0" l="100" h="5">{@Titre} — {Cabinet.Nom}</texte></enteteEtat>
  <detail hauteur="6"><texte x="0" y="0" l="60" h="5">{Patient}</texte>
    <texte x="60" y="0" l="40" h="5" align="droite">{Montant}</texte></detail>
</etat>)";

// Each test gets its own folder, base, layout file and opened engine. A fatal failure in SetUp
// keeps the test body from running, so the tests can take these for granted.
class MoteurEtatsTest : public testing::Test {
protected:
    void SetUp() override {
        base = dossier.filePath(QStringLiteral("v_data3.mdb"));
        // CURRENCY values are given in ten-thousandths: 482000 is printed as 48,20. Row 1 has the
        // larger amount and the name that sorts first, which the tests on order rely on.
        ASSERT_TRUE(
            test::creerBase(base, {
                                      "CREATE TABLE Soins (Numero LONG, Patient TEXT(60), Montant CURRENCY)",
                                      "INSERT INTO Soins VALUES (1, 'DUPONT Marie', 482000)",
                                      "INSERT INTO Soins VALUES (2, 'MARTIN Paul', 250000)",
                                      "CREATE VIEW VueSoins AS SELECT Soins.* FROM Soins",
                                      "CREATE TABLE Cabinet (Nom TEXT(60))",
                                      "INSERT INTO Cabinet VALUES ('Cabinet des Lilas')",
                                  }));
        modele = dossier.filePath(QStringLiteral("essai.rpt"));
        QFile f(modele);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kModele);
        // The layout must be on disk before a job reads it through its path.
        f.close();
        ASSERT_TRUE(moteur.ouvrir());
    }

    // Opens a job and points both tables to the base, but leaves the parameter Numero undefined: a
    // caller that expects demarrer to succeed must set it first. Job 0 means that opening failed,
    // and the error is then read under number 0. The checks are EXPECT because ASSERT can't be
    // used in a function that returns a value.
    int travailPret() {
        const int t = moteur.ouvrirTravail(modele);
        EXPECT_NE(t, 0) << moteur.texteErreur(0).toStdString();
        EXPECT_EQ(moteur.nombreTables(t), 2);
        EXPECT_TRUE(moteur.localiserTable(t, 0, base));
        EXPECT_TRUE(moteur.localiserTable(t, 1, base));
        return t;
    }

    // Declared first and so destroyed last: the engine is gone before the folder and its files are
    // removed.
    QTemporaryDir dossier;
    QString base, modele;
    MoteurEtats moteur;
    DialoguesDeTest ihm;
};

} // namespace

TEST_F(MoteurEtatsTest, UnModeleIntrouvableOuIllisibleNOuvrePasDeTravail) {
    EXPECT_EQ(moteur.ouvrirTravail(dossier.filePath(QStringLiteral("absent.rpt"))), 0);
    // There is no job to ask, so the error of a failed opening is kept under number 0.
    EXPECT_EQ(moteur.codeErreur(0), erreurs::ModeleIllisible);
    EXPECT_TRUE(moteur.texteErreur(0).contains(QStringLiteral("absent.rpt")));
}

TEST_F(MoteurEtatsTest, LocaliserRefuseUneBaseAbsenteOuSansLaTable) {
    const int t = moteur.ouvrirTravail(modele);
    EXPECT_FALSE(moteur.localiserTable(t, 0, dossier.filePath(QStringLiteral("absente.mdb"))));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::BaseIllisible);
    const QString autre = dossier.filePath(QStringLiteral("autre.mdb"));
    // This base has Cabinet but not VueSoins. Table 0 is therefore refused with TableIntrouvable,
    // while table 1 can be located in it: the tables of one job may come from different files.
    ASSERT_TRUE(test::creerBase(autre, {"CREATE TABLE Cabinet (Nom TEXT(60))"}));
    EXPECT_FALSE(moteur.localiserTable(t, 0, autre));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::TableIntrouvable);
    EXPECT_TRUE(moteur.localiserTable(t, 1, autre));
    // The layout has two tables, so index 2 is past the end and is refused even with a good base.
    EXPECT_FALSE(moteur.localiserTable(t, 2, base));
    // A table left unlocated stops the job.
    moteur.exporterVersDisque(t, dossier.filePath(QStringLiteral("x.txt")), FormatExport::Texte);
    // Table 0 is still unlocated after its two refusals. Numero is undefined too, yet the error
    // expected is the one about the table, so that check has to come before the one on parameters.
    EXPECT_FALSE(moteur.demarrer(t, ihm));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::TableNonLocalisee);
}

// The path of the base goes to the engine whole, however long.
TEST_F(MoteurEtatsTest, UnCheminDeBaseDePlusDe256CaracteresSeLocalise) {
    QString profond = dossier.path();
    // Adds 29 characters at a time until the path reaches 300. Each folder name stays short enough
    // for the file system; it is the whole path that is long.
    while (profond.size() < 300)
        profond += QStringLiteral("/un_dossier_au_nom_assez_long");
    ASSERT_TRUE(QDir().mkpath(profond));
    const QString loin = profond + QStringLiteral("/v_data3.mdb");
    ASSERT_TRUE(QFile::copy(base, loin));
    const int t = moteur.ouvrirTravail(modele);
    EXPECT_TRUE(moteur.localiserTable(t, 0, loin)) << moteur.texteErreur(t).toStdString();
    EXPECT_TRUE(moteur.localiserTable(t, 1, loin));
    moteur.definirParametre(t, QStringLiteral("Numero"), 1);
    moteur.exporterVersDisque(t, dossier.filePath(QStringLiteral("x.txt")), FormatExport::Texte);
    EXPECT_TRUE(moteur.demarrer(t, ihm)) << moteur.texteErreur(t).toStdString();
}

TEST_F(MoteurEtatsTest, LeParametreChoisitLesLignesEtSonAbsenceArreteLeTravail) {
    const int t = travailPret();
    const QString sortie = dossier.filePath(QStringLiteral("x.txt"));
    ASSERT_TRUE(moteur.exporterVersDisque(t, sortie, FormatExport::Texte));
    // The job is located and has an output, so the missing parameter is the one thing that stops
    // it. The failure must not use up the job: the same number is started again below.
    EXPECT_FALSE(moteur.demarrer(t, ihm));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::ParametreManquant);
    EXPECT_TRUE(moteur.texteErreur(t).contains(QStringLiteral("« Numero »")));

    // Defined as "numero" while the layout says "Numero": names of parameters are matched without
    // regard to case.
    moteur.definirParametre(t, QStringLiteral("numero"), 2);
    ASSERT_TRUE(moteur.demarrer(t, ihm)) << moteur.texteErreur(t).toStdString();
    QFile f(sortie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The texts looked for are plain ASCII, so decoding as Latin-1 gives the same result whatever
    // 8-bit Windows page the export used.
    const QString texte = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(texte.contains(QStringLiteral("MARTIN Paul")));
    EXPECT_FALSE(texte.contains(QStringLiteral("DUPONT")));
    // No formula was defined for this job, so the title comes from the default in the layout.
    EXPECT_TRUE(texte.contains(QStringLiteral("Soins")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Cabinet des Lilas")));
    InfoTravailImpression info;
    // 3 is the state expected of a job that ran to its end, and -1 the answer for a number that
    // belongs to no job. One record is counted, not two: the filter has already been applied.
    EXPECT_EQ(moteur.etatTravail(t, info), 3);
    EXPECT_EQ(info.enregistrements, 1);
    EXPECT_TRUE(info.impressionTerminee);
    EXPECT_EQ(moteur.etatTravail(999, info), -1);
}

TEST_F(MoteurEtatsTest, AucuneLigneQuandLeModeleLaRefuseFaitEchouerLeTravail) {
    const int t = travailPret();
    // No row has number 99. The layout refuses an empty report, so the start must fail and leave
    // no output file behind.
    moteur.definirParametre(t, QStringLiteral("Numero"), 99);
    moteur.exporterVersDisque(t, dossier.filePath(QStringLiteral("x.txt")), FormatExport::Texte);
    EXPECT_FALSE(moteur.demarrer(t, ihm));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::AucuneDonnee);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("x.txt"))));
}

TEST_F(MoteurEtatsTest, SeulesLesFormulesDuModeleSeDefinissent) {
    const int t = travailPret();
    // Formula names ignore case as well. The value is an expression, hence the inner quotes around
    // a plain text.
    EXPECT_TRUE(moteur.definirFormule(t, QStringLiteral("titre"), QStringLiteral("\"Liste\"")));
    // A formula that the layout does not declare is refused instead of being added.
    EXPECT_FALSE(moteur.definirFormule(t, QStringLiteral("NomPS"), QStringLiteral("\"x\"")));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::FormuleInconnue);
}

TEST_F(MoteurEtatsTest, SansServeurDImpressionAucuneImprimanteNEstConnue) {
    // This test starts no ServeurCups, so the list of queues is expected to be empty and the
    // default printer an empty string, without an error.
    EXPECT_TRUE(cups::destinations().isEmpty());
    EXPECT_EQ(moteur.imprimanteParDefaut(), QString());
    const int t = travailPret();
    // With the tables and the parameter in place, the printer is the one reason left for the start
    // to fail.
    moteur.definirParametre(t, QStringLiteral("Numero"), 1);
    moteur.sortieImprimante(t, 1);
    EXPECT_FALSE(moteur.choisirImprimante(t, {}, {}, {}, ModeImprimante{}));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::ImprimanteInconnue);
    // The job that follows a refused printer prints nothing and says so.
    EXPECT_FALSE(moteur.demarrer(t, ihm));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::ImprimanteInconnue);
}

TEST_F(MoteurEtatsTest, UnApercuSansFenetreInstalleeEchoue) {
    const int t = travailPret();
    moteur.definirParametre(t, QStringLiteral("Numero"), 1);
    moteur.sortieFenetre(t, QStringLiteral("Aperçu avant impression"), QRect(0, 0, 400, 500));
    // The engine of the fixture is built without services, so it has no function to show a
    // preview; the next test passes one.
    EXPECT_FALSE(moteur.demarrer(t, ihm));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::ApercuImpossible);
}

TEST_F(MoteurEtatsTest, LApercuMontreLesPagesEtImprimeSurLaFileChoisie) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    int pages = 0;
    // The preview function is called while demarrer runs, with the finished document, the title
    // and the placement given to sortieFenetre. It prints from inside the preview through
    // d.imprimer, so a print job is sent before demarrer returns. The capture by reference holds
    // because pages is declared before the engine and outlives it.
    MoteurEtats avecApercu(ServicesMoteur{[&](DemandeApercu& d) {
                                              pages = static_cast<int>(d.document->pages.size());
                                              EXPECT_EQ(d.titre, QStringLiteral("Aperçu"));
                                              EXPECT_EQ(d.placement, QRect(1, 2, 300, 400));
                                              EXPECT_TRUE(d.imprimer(false));
                                              return true;
                                          },
                                          {}});
    ASSERT_TRUE(avecApercu.ouvrir());
    const int t = avecApercu.ouvrirTravail(modele);
    avecApercu.localiserTable(t, 0, base);
    avecApercu.localiserTable(t, 1, base);
    avecApercu.definirParametre(t, QStringLiteral("Numero"), 1);
    avecApercu.sortieFenetre(t, QStringLiteral("Aperçu"), QRect(1, 2, 300, 400));
    // The answer to the printer dialog must be queued before the start, since the dialog opens
    // during demarrer. It picks the PDF queue.
    ihm.attendre(dialogues::Genre::Imprimante, QStringLiteral("PDF"));
    // Earlier output is cleared so that the file awaited below comes from this job.
    serveur.viderSortie();
    ASSERT_TRUE(avecApercu.demarrer(t, ihm)) << avecApercu.texteErreur(t).toStdString();
    EXPECT_EQ(pages, 1);
    const auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(test::textePdf(*pdf).contains(QStringLiteral("DUPONT Marie")));
}

TEST_F(MoteurEtatsTest, UneFileQuiRefuseLesTravauxFaitEchouerLImpression) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    const auto files = cups::destinations();
    ASSERT_EQ(files.size(), 2);
    // The default printer comes back as fields that each end with the character \1, the last field
    // being empty.
    EXPECT_EQ(moteur.imprimanteParDefaut(), QStringLiteral("PDF\1Carvonel PDF\1"));

    const int t = travailPret();
    moteur.definirParametre(t, QStringLiteral("Numero"), 1);
    moteur.sortieImprimante(t, 1);
    // Choosing this queue succeeds because it exists; the refusal appears once demarrer sends the
    // job, and the message must name the queue.
    ASSERT_TRUE(moteur.choisirImprimante(t, {}, QStringLiteral("Refus"), {}, ModeImprimante{}));
    EXPECT_FALSE(moteur.demarrer(t, ihm));
    EXPECT_EQ(moteur.codeErreur(t), erreurs::TravailRefuse);
    EXPECT_TRUE(moteur.texteErreur(t).contains(QStringLiteral("« Refus »")))
        << moteur.texteErreur(t).toStdString();

    // The same job is pointed to another queue and started again: a refusal must not stay attached
    // to it.
    ASSERT_TRUE(moteur.choisirImprimante(t, {}, QStringLiteral("PDF"), {}, ModeImprimante{}));
    serveur.viderSortie();
    ASSERT_TRUE(moteur.demarrer(t, ihm)) << moteur.texteErreur(t).toStdString();
    const auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    const QString texte = test::textePdf(*pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("DUPONT Marie"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("48,20"))) << texte.toStdString();
}

namespace {
// Enough for many pages: with 6 mm rows and a 6 mm footer, an A4 page of 297 mm holds at most 48
// rows, so 4500 rows need at least 94 pages, well over the 50 that verifierLongEtat asks for.
constexpr int kLignesLongEtat = 4500;

// A long report over rows of seven equal keys; the layout's path.
QString preparerLongEtat(const QTemporaryDir& dossier, const QString& base) {
    // Numero is v % 7, so each key from 0 to 6 is shared by 642 or 643 rows. The sort alone does
    // not settle their order, which is what would let a row be lost or repeated where the reading
    // is cut into parts. The five-digit number in Patient identifies each row.
    EXPECT_TRUE(test::creerBase(
        base, {QStringLiteral("CREATE TABLE Grand (Numero LONG, Patient TEXT(60))"),
               QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < %1) "
                              "INSERT INTO Grand SELECT v % 7, printf('PATIENT%05d', v) FROM n")
                   .arg(kLignesLongEtat)}));
    const QString grand = dossier.filePath(QStringLiteral("grand.rpt"));
    QFile f(grand);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<etat nom="Grand" papier="A4"><table nom="Grand" tri="Numero"/>
  <detail hauteur="6"><texte x="0" y="0" l="60" h="5">{Patient}</texte></detail>
  <piedPage hauteur="6"><texte x="0" y="0" l="60" h="5">Page {#Page} / {#Pages}</texte></piedPage>
</etat>)");
    // The file is closed by its destructor on return, before the caller opens the layout.
    return grand;
}

// Every row once, in the layout's order (rows of equal keys in stored
// order), and every page showing the page count.
void verifierLongEtat(const QString& texte, const InfoTravailImpression& info) {
    EXPECT_EQ(info.enregistrementsImprimes, kLignesLongEtat);
    // Builds the expected order key by key: 7, 14, up to 4494 for key 0, then 1, 8, up to 4495 for
    // key 1, and so on until 4500 closes key 6.
    QList<int> attendus;
    for (int reste = 0; reste < 7; ++reste)
        for (int v = 1; v <= kLignesLongEtat; ++v)
            if (v % 7 == reste) attendus << v;
    QList<int> lus;
    // The word is 7 characters long and the number after it 5, so "PATIENT00042" gives 42.
    // Comparing whole lists catches a missing, repeated or misplaced row alike.
    for (qsizetype p = texte.indexOf(QStringLiteral("PATIENT")); p >= 0;
         p = texte.indexOf(QStringLiteral("PATIENT"), p + 1))
        lus << texte.mid(p + 7, 5).toInt();
    EXPECT_EQ(lus, attendus);
    const QString total = QString::number(info.dernierePage);
    EXPECT_GT(info.dernierePage, 50);
    // Each footer must show the final total, the first page included, so the count of these texts
    // equals the number of pages. A footer written with a provisional total would make it fall
    // short.
    EXPECT_EQ(texte.count(QStringLiteral(" / ") + total), info.dernierePage);
    EXPECT_TRUE(texte.contains(QStringLiteral("Page %1 / %1").arg(total)));
}
} // namespace

TEST_F(MoteurEtatsTest, UnLongEtatImprimeGardeChaqueLigneUneFoisEtLeNombreDePages) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    const int t = moteur.ouvrirTravail(preparerLongEtat(dossier, base));
    // This layout has a single table and no parameter, so nothing else has to be set before the
    // start.
    ASSERT_TRUE(moteur.localiserTable(t, 0, base));
    moteur.sortieImprimante(t, 1);
    ASSERT_TRUE(moteur.choisirImprimante(t, {}, QStringLiteral("PDF"), {}, ModeImprimante{}));
    serveur.viderSortie();
    ASSERT_TRUE(moteur.demarrer(t, ihm)) << moteur.texteErreur(t).toStdString();
    InfoTravailImpression info;
    moteur.etatTravail(t, info);
    const auto pdf = serveur.attendreSortie(120000);
    ASSERT_TRUE(pdf.has_value());
    verifierLongEtat(test::textePdf(*pdf), info);
}

// A PDF file is written a page at a time as a printer's job is; the job
// keeps its first page for pictures.
TEST_F(MoteurEtatsTest, UnLongEtatEnFichierPdfGardeChaqueLigneUneFoisEtLeNombreDePages) {
    const int t = moteur.ouvrirTravail(preparerLongEtat(dossier, base));
    ASSERT_TRUE(moteur.localiserTable(t, 0, base));
    const QString sortie = dossier.filePath(QStringLiteral("grand.pdf"));
    ASSERT_TRUE(moteur.exporterVersDisque(t, sortie, FormatExport::Etat));
    ASSERT_TRUE(moteur.demarrer(t, ihm)) << moteur.texteErreur(t).toStdString();
    InfoTravailImpression info;
    EXPECT_EQ(moteur.etatTravail(t, info), 3);
    verifierLongEtat(test::textePdf(sortie), info);
    const Document* d = moteur.document(t);
    ASSERT_TRUE(d);
    // The document kept by the job holds one page, so the size of its list is not the length of
    // the report; pagesDonnees carries the full count.
    ASSERT_EQ(d->pages.size(), 1);
    EXPECT_EQ(d->pagesDonnees, info.dernierePage);
}

// The order a run hands to its layout ("triParametre"): the rows come in
// it; any other text stays a quoted name and adds nothing to the
// statement.
TEST_F(MoteurEtatsTest, LOrdreDuTravailVientDeSonParametre) {
    const QString chemin = dossier.filePath(QStringLiteral("ordre.rpt"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<etat nom="Ordre"><table nom="VueSoins" triParametre="Ordre"/>
  <detail hauteur="6"><texte x="0" y="0" l="60" h="5">{Patient}</texte></detail></etat>)");
    f.close();
    struct Cas {
        const char* ordre;
        bool ok;
        const char* premier;
    };
    // Ascending Montant puts MARTIN first (25.00 before 48.20) and "desc" turns that round. A
    // semicolon separates keys: Patient alone already puts DUPONT first, so Numero does not
    // decide. The last text tries to close the quoted name and add a statement; the job must still
    // run.
    for (const Cas& c :
         {Cas{"Montant", true, "MARTIN"}, Cas{"Montant desc", true, "DUPONT"},
          Cas{"Patient; Numero desc", true, "DUPONT"}, Cas{"Montant\"; DROP TABLE Soins; --", false, ""}}) {
        SCOPED_TRACE(c.ordre);
        const int t = moteur.ouvrirTravail(chemin);
        ASSERT_NE(t, 0) << moteur.texteErreur(0).toStdString();
        ASSERT_TRUE(moteur.localiserTable(t, 0, base));
        const QString sortie = dossier.filePath(QStringLiteral("ordre.txt"));
        // Removes the file of the previous case, so that each case reads its own output.
        QFile::remove(sortie);
        ASSERT_TRUE(moteur.exporterVersDisque(t, sortie, FormatExport::Texte));
        moteur.definirParametre(t, QStringLiteral("Ordre"), QString::fromUtf8(c.ordre));
        ASSERT_TRUE(moteur.demarrer(t, ihm)) << moteur.texteErreur(t).toStdString();
        // No order is expected for the last case; what matters there is that the start succeeded
        // and that the table is intact, which is checked after the loop.
        if (*c.premier == 0) continue;
        QFile lu(sortie);
        ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
        const QString texte = QString::fromLatin1(lu.readAll());
        const QString autre =
            QString::fromLatin1(c.premier) == u"DUPONT" ? QStringLiteral("MARTIN") : QStringLiteral("DUPONT");
        EXPECT_LT(texte.indexOf(QString::fromLatin1(c.premier)), texte.indexOf(autre)) << texte.toStdString();
    }
    // Both rows of Soins are still there once all the cases have run, so the text of the last one
    // was not executed.
    EXPECT_EQ(test::lireSql(base, QStringLiteral("SELECT count(*) FROM Soins")), QStringLiteral("2"));
}
