// The receipts journal window over a receipts base of some size (payments
// of every mode in both currencies, receipts outside the convention): the
// first list, the criteria, both totals checked against the base, the name
// column narrowed past fifteen rows, "&Arrêter" stopping a load, the close
// refused meanwhile, and the journal printed with and without names through
// the tests' CUPS server. A picture of the window goes with the artefacts.
#include "PostesRecettes.h"

#include "common/Parametres.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Nombres.h"
#include "printing/Impressions.h"
#include "printing/ui/Enregistrement.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ListeJournal.h"
#include "receipts/ui/jnlRecettes.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Pdf.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

struct FenetreJournal : ::testing::Test {
    ContexteCartes c;
    EtatRecettes& recettes = Recettes(c.ctx);

    FenetreJournal() {
        EnregistrerImpression(c.ctx);
        EXPECT_TRUE(
            test::PreparerRecettes(c.ctx, c.chemin(QString()), QDateTime(QDate(2001, 3, 31), QTime(10, 0))));
        EXPECT_TRUE(parametres::EcrireParametre(c.ctx.bases, CodeParametre::ImprimanteRecettes, QString()));
        EXPECT_TRUE(
            parametres::EcrireParametre(c.ctx.bases, CodeParametre::NomPS, QStringLiteral("DOCTEUR MARTIN")));
        // 2000 payments over March: the modes in turn, one in three in
        // Francs; receipts 1 to 10, the even ones outside the convention.
        QString message;
        EXPECT_TRUE(test::creerBase(
            c.chemin(kFichierBaseRecettes),
            {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                            "INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Prenom, RangGem, HorsConvention) "
                            "SELECT i, printf('%05d', i), '2001-03-01', 'PATIENT' || i, 'PRENOM', 0, "
                            "CASE WHEN i % 2 = 0 THEN -1 ELSE 0 END FROM n"),
             QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                 "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur) "
                 "SELECT i + 1, 1 + i % 10, date('2001-03-01', '+' || (i % 31) || ' days'), "
                 "CASE WHEN i % 3 = 0 THEN 'F' ELSE 'E' END, (1 + i % 50) * 65596, (1 + i % 50) * 10000, "
                 "CASE i % 8 WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 3 THEN 3 WHEN 4 THEN 4 "
                 "WHEN 5 THEN 50 WHEN 6 THEN 99 ELSE 100 END, 'PAYEUR ' || i FROM n")},
            &message))
            << message.toStdString();
        OuvrirBasePaiements(recettes, c.ctx.bases, c.ctx.requete, *c.ihm, true);
    }
    ~FenetreJournal() override {
        if (c.ctx.impressions) FermerMoteurImpression(*c.ctx.impressions);
    }
    Montant somme(const QString& condition) const {
        return Montant::depuisDixMilliemes(
            test::lireSql(
                c.chemin(kFichierBaseRecettes),
                QStringLiteral("SELECT coalesce(SUM(P.Montant_E), 0) FROM PAIEMENTS P LEFT JOIN FSOINS F "
                               "ON F.ID = P.ID WHERE P.Monnaie = 'E' AND ") +
                    condition)
                .toLongLong());
    }
    static void choisir(jnlRecettes& w, std::int16_t type, int monnaie) {
        const QSignalBlocker b(w.cbMonnaie);
        w.cbMonnaie->setCurrentIndex(monnaie);
        w.cbTypePaiement->setCurrentIndex(w.cbTypePaiement->findData(type));
        ASSERT_FALSE(w.chargementEnCours());
    }
};

TEST_F(FenetreJournal, ListeTotauxArretEtImpressions) {
    test::ServeurCups serveur;
    jnlRecettes w(c.ctx);
    w.DateDeb->setText(QStringLiteral("01/03/2001"));
    w.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The first list: paid at the practice, in the current currency (Euro).
    EXPECT_EQ(w.cbTypePaiement->currentText(), QStringLiteral("Tous sauf Tiers Payants"));
    EXPECT_EQ(w.cbMonnaie->currentText(), QStringLiteral("Euro"));
    const Montant pratique = somme(QStringLiteral("P.Mode IN (0, 1, 2, 4)"));
    EXPECT_EQ(w.liste().totalListe, pratique);
    EXPECT_EQ(w.lblTotal->text(), FormatMontant2(pratique));
    EXPECT_EQ(w.Label9->text(), QStringLiteral(" Euros"));
    EXPECT_EQ(w.liste().totalHorsConv,
              somme(QStringLiteral("P.Mode IN (0, 1, 2, 4) AND F.HorsConvention <> 0")));
    EXPECT_EQ(w.lblTotalHorsConv->text(), FormatMontant2(w.liste().totalHorsConv));
    EXPECT_TRUE(w.btImprimer->isEnabled());
    EXPECT_LT(w.largeurNom(), 48.2);
    test::EnregistrerImage(w, QStringLiteral("jnlRecettes"));

    // Every mode but the free one; the Tiers Payant alone.
    choisir(w, journal::kTous, 1);
    EXPECT_EQ(w.liste().totalListe, somme(QStringLiteral("P.Mode <> 3")));
    choisir(w, 99, 1);
    EXPECT_EQ(w.liste().totalListe, somme(QStringLiteral("P.Mode = 99")));
    EXPECT_EQ(w.liste().lignes.first().cellules[journal::kColMode], QStringLiteral("Tiers Payant"));

    // "&Arrêter" during a load: seen at the next pause, the rows so far kept;
    // the window refuses to close meanwhile.
    choisir(w, journal::kTous, 1);
    const auto complet = w.liste().nbLignes;
    int pauses = 0;
    bool fermee = false;
    w.pendantChargement = [&](int) {
        if (++pauses != 2) return;
        EXPECT_EQ(w.btRechercher->text(), QStringLiteral("&Arrêter"));
        EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - Chargement de la liste, en cours...")));
        w.reject();
        fermee = !w.isVisible();
        w.btRechercher->click();
    };
    w.btRechercher->click();
    w.pendantChargement = {};
    EXPECT_FALSE(fermee);
    EXPECT_EQ(pauses, 2);
    EXPECT_LT(w.liste().nbLignes, complet);
    EXPECT_GT(w.liste().nbLignes, 0);
    EXPECT_EQ(w.btRechercher->text(), QStringLiteral("&Rechercher"));
    EXPECT_TRUE(w.btFermer->isEnabled());

    // Printed with and without names, in Francs: kinds 14 and 15.
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    choisir(w, journal::kTousSaufTiersPayants, 0);
    for (const bool noms : {true, false}) {
        SCOPED_TRACE(noms);
        serveur.viderSortie();
        w.ImprimerJournal(noms);
        const auto pdf = serveur.attendreSortie();
        ASSERT_TRUE(pdf.has_value());
        const QString texte = test::textePdf(*pdf);
        EXPECT_TRUE(texte.contains(QStringLiteral("JOURNAL DES RECETTES"))) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("Recettes encaissées du 01/03/2001 au 31/03/2001")));
        EXPECT_TRUE(texte.contains(QStringLiteral("DOCTEUR MARTIN")));
        EXPECT_TRUE(texte.contains(QStringLiteral("Montants en Francs")));
        EXPECT_TRUE(texte.contains(QStringLiteral("%1 paiement(s)").arg(w.liste().nbLignes)));
        EXPECT_TRUE(texte.contains(FormatMontantGroupe(w.liste().totalListe)))
            << texte.right(400).toStdString();
        EXPECT_TRUE(texte.contains(FormatMontantGroupe(w.liste().totalHorsConv)));
        EXPECT_EQ(texte.contains(QStringLiteral("PATIENT1 PRENOM")), noms);
    }
    // The print leaves none of the run's rows behind.
    EXPECT_EQ(test::lireSql(c.chemin(kFichierBaseRecettes), QStringLiteral("SELECT COUNT(*) FROM JOURNAL")),
              QStringLiteral("0"));
    w.btFermer->click();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
