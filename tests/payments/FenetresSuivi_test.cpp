// The activity statistics, their act details and chart, and the
// third-party follow-up, as windows over a small receipts base of both
// currencies: the first search, the counters, the details' percentages,
// the chart of each type (its columns and "Autres" read on the chart's
// series, a picture of each), the classic display, "&Arrêter" stopping a
// long load with the close refused meanwhile, the follow-up's criteria,
// sort and totals, and both lists printed through the tests' CUPS server.
#include "receipts/PostesRecettes.h"

#include "common/Parametres.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Nombres.h"
#include "payments/SuiviTiersPayant.h"
#include "payments/ui/Graph.h"
#include "payments/ui/InfosActes.h"
#include "payments/ui/POINTAGE_TP.h"
#include "payments/ui/STAT_PMT.h"
#include "printing/Impressions.h"
#include "printing/ui/Enregistrement.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Pdf.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

struct FenetresSuivi : ::testing::Test {
    ContexteCartes c;
    EtatRecettes& recettes = Recettes(c.ctx);

    FenetresSuivi() {
        EnregistrerImpression(c.ctx);
        EXPECT_TRUE(
            test::PreparerRecettes(c.ctx, c.chemin(QString()), QDateTime(QDate(2001, 3, 31), QTime(10, 0))));
        EXPECT_TRUE(parametres::EcrireParametre(c.ctx.bases, CodeParametre::ImprimanteRecettes, QString()));
        EXPECT_TRUE(
            parametres::EcrireParametre(c.ctx.bases, CodeParametre::NomPS, QStringLiteral("DOCTEUR MARTIN")));
        EXPECT_TRUE(parametres::EcrireParametre(c.ctx.bases, CodeParametre::AdressePS1,
                                                QStringLiteral("1 RUE DU PORT")));
    }
    ~FenetresSuivi() override {
        if (c.ctx.impressions) FermerMoteurImpression(*c.ctx.impressions);
    }
    void sql(const QStringList& instructions) {
        QString message;
        EXPECT_TRUE(test::creerBase(c.chemin(kFichierBaseRecettes), instructions, &message))
            << message.toStdString();
    }
    // Receipts 1 to n in March, the acts of each taken in turn from the
    // codes (C, V, then twenty others), with their third-party payments:
    // one in three in Francs, regimes 01 and 02, caisses 891 and 751.
    void base(int recus) {
        sql({QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, NumSS, "
                 "Monnaie, Honoraires, Honoraires_E) SELECT i, printf('%05d', 1 + i % 20), "
                 "date('2001-03-01', '+' || (i % 28) || ' days'), 'C+K 2', printf('%09d', i), "
                 "'PATIENT' || (1 + i % 20), 'PRENOM', 0, '1' || printf('%012d', 1 + i % 20), 'E', "
                 "150000, 230000 FROM n")
                 .arg(recus),
             QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO FSOINS_ACTES (ID_FSOINS, CODE_ACTE, DATE_EXEC, COEFF_ACTE, MONTANT_ACTE) "
                 "SELECT 1 + i / 2, CASE WHEN i % 4 = 0 THEN 'C' WHEN i % 8 = 1 THEN 'V' "
                 "ELSE 'A' || char(65 + i % 22) END, date('2001-03-01', '+' || ((i / 2) % 28) || ' days'), "
                 "1000000, 230000 FROM n")
                 .arg(recus * 2 - 1),
             QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur, "
                 "Regime, "
                 "Caisse, Centre, Mutuelle) SELECT i, i, '2001-03-30', CASE WHEN i % 3 = 0 THEN 'F' ELSE 'E' "
                 "END, (100 + i) * 10000, (100 + i) * 10000, 99, 'CAISSE ' || (i % 2), "
                 "printf('%02d', 1 + i % 2), CASE WHEN i % 2 = 0 THEN '891' ELSE '751' END, '0001', '' "
                 "FROM n")
                 .arg(recus)});
        OuvrirBasePaiements(recettes, c.ctx.bases, c.ctx.requete, *c.ihm, true);
    }
    static void montrer(QWidget& w) {
        w.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

QStringList libelles(const QList<statistiques::ColonneGraphique>& colonnes) {
    QStringList r;
    for (const auto& c : colonnes)
        r << c.libelle;
    return r;
}

TEST_F(FenetresSuivi, StatistiquesDetailsEtGraphique) {
    base(200);
    STAT_PMT w(c.ctx, true);
    w.DateDeb->setText(QStringLiteral("01/03/2001"));
    montrer(w);
    // Detailed display: one line per act of the period, 400 acts.
    EXPECT_EQ(w.modeListe(), statistiques::kAffichageDetaille);
    EXPECT_EQ(w.liste().lignes.size(), 400);
    EXPECT_EQ(w.liste().lignes.first()[4], QStringLiteral("1")); // the coefficient, written the French way
    EXPECT_EQ(w.lblConsult->text(), QStringLiteral("100"));
    EXPECT_EQ(w.lblVisites->text(), QStringLiteral("50"));
    EXPECT_EQ(w.lblAutres->text(), QStringLiteral("250"));
    EXPECT_TRUE(w.cmdModeAffichage->isVisible());
    EXPECT_TRUE(w.btDetails->isEnabled());
    test::EnregistrerImage(w, QStringLiteral("STAT_PMT"));

    int details = 0;
    c.ihm->surFenetre(QStringLiteral("InfosActes"), [&](QObject& o) {
        auto& f = static_cast<InfosActes&>(o);
        ++details;
        EXPECT_EQ(f.fpListActes->item(0, 0)->text(), QStringLiteral("C"));
        EXPECT_EQ(f.fpListActes->item(0, 1)->text(), QStringLiteral("100"));
        EXPECT_EQ(f.fpListActes->item(0, 2)->text(), QStringLiteral("25,0"));
        EXPECT_EQ(f.fpListActes->item(1, 2)->text(), QStringLiteral("12,5"));
        f.show();
        QCoreApplication::processEvents();
        // At the window's fixed size, "% approximatif" stays in view.
        const QTableWidget& l = *f.fpListActes;
        EXPECT_LE(l.columnViewportPosition(2) + l.columnWidth(2), l.viewport()->width() + 1);
        EXPECT_GT(l.columnWidth(2),
                  l.horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("% approximatif")));
        test::EnregistrerImage(f, QStringLiteral("InfosActes"));
        return 0;
    });
    w.btDetails->click();
    EXPECT_EQ(details, 1);

    // The chart: C and V, then the most frequent; twenty codes in all, the
    // rest under "Autres"; each type drawn.
    int graphes = 0;
    // The checks of the chart window, which gtest's assertions end early.
    const auto verifierGraphique = [&](Graph& g) {
        ++graphes;
        const QStringList cols = libelles(g.colonnes());
        EXPECT_EQ(cols.size(), 16);
        EXPECT_EQ(cols.mid(0, 2), (QStringList{QStringLiteral("C"), QStringLiteral("V")}));
        EXPECT_EQ(cols.last(), QStringLiteral("Autres"));
        std::int64_t somme = 0;
        for (const auto& col : g.colonnes())
            somme += col.valeur;
        EXPECT_EQ(somme, 400);
        g.show();
        struct Cas {
            bool troisD;
            int index;
            int type;
            const char* image;
        };
        for (const Cas& k :
             {Cas{false, 0, Graph::kBarres2D, "Graph_barres2D"},
              Cas{false, 1, Graph::kSecteurs2D, "Graph_secteurs"},
              Cas{true, 0, Graph::kBarres3D, "Graph_barres3D"}, Cas{true, 1, Graph::kAire3D, "Graph_aire"}}) {
            SCOPED_TRACE(k.image);
            (k.troisD ? g.Option3D : g.Option2D)->click();
            g.fpCbType->setCurrentIndex(k.index);
            EXPECT_EQ(g.typeGraphique(), k.type);
            QChart* chart = g.MSChart1->chart();
            ASSERT_EQ(chart->series().size(), 1);
            QAbstractSeries* s = chart->series().first();
            if (k.type == Graph::kSecteurs2D) {
                auto* pie = qobject_cast<QPieSeries*>(s);
                ASSERT_NE(pie, nullptr);
                ASSERT_EQ(pie->count(), 16);
                EXPECT_EQ(pie->slices().last()->label(), QStringLiteral("Autres"));
            } else if (k.type == Graph::kAire3D) {
                auto* aire = qobject_cast<QAreaSeries*>(s);
                ASSERT_NE(aire, nullptr);
                EXPECT_EQ(aire->upperSeries()->count(), 16);
            } else {
                auto* barres = qobject_cast<QAbstractBarSeries*>(s);
                ASSERT_NE(barres, nullptr);
                ASSERT_EQ(barres->barSets().size(), 1);
                EXPECT_EQ(barres->barSets().first()->count(), 16);
                EXPECT_EQ(barres->barSets().first()->at(0), 100);
            }
            test::EnregistrerImage(g, QString::fromLatin1(k.image));
        }
        // Made smaller than 6000 by 4000 twips, it keeps that size.
        g.resize(100, 100);
        EXPECT_GE(g.width(), 400);
        EXPECT_GE(g.height(), 267);
    };
    c.ihm->surFenetre(QStringLiteral("Graph"), [&](QObject& o) {
        verifierGraphique(static_cast<Graph&>(o));
        return 0;
    });
    w.btGraph->click();
    EXPECT_EQ(graphes, 1);

    // The classic display: one line per receipt, its cotation counted.
    w.cmdModeAffichage->click();
    EXPECT_EQ(w.modeListe(), statistiques::kAffichageClassique);
    EXPECT_EQ(w.liste().lignes.size(), 200);
    EXPECT_EQ(w.lblConsult->text(), QStringLiteral("200"));
    EXPECT_EQ(w.lblAutres->text(), QStringLiteral("200"));
    EXPECT_EQ(w.cmdModeAffichage->text(), QStringLiteral("Vers Affichage Affiné"));

    // One patient file.
    w.txtNumDossier->setText(QStringLiteral("12"));
    w.Bouton_Recherche->click();
    EXPECT_EQ(w.txtNumDossier->text(), QStringLiteral("00012"));
    EXPECT_EQ(w.liste().lignes.size(), 10);

    // Printed: the list of care of that patient file.
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    serveur.viderSortie();
    w.ImprimerListe();
    const auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    const QString texte = test::textePdf(*pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("LISTE DES SOINS"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("PATIENT12 PRENOM")));
    EXPECT_FALSE(texte.contains(QStringLiteral("PATIENT13 PRENOM")));
    // The classic display prints its receipts, one line each.
    EXPECT_TRUE(texte.contains(QStringLiteral("10 recette(s)"))) << texte.right(300).toStdString();
}

TEST_F(FenetresSuivi, ArretDUnLongChargementEtFermetureRefusee) {
    base(5000);
    STAT_PMT w(c.ctx, false);
    w.DateDeb->setText(QStringLiteral("01/03/2001"));
    montrer(w);
    EXPECT_FALSE(w.cmdModeAffichage->isVisible());
    ASSERT_EQ(w.liste().lignes.size(), 10000);
    int pauses = 0;
    w.pendantChargement = [&](int) {
        if (++pauses != 5) return;
        EXPECT_EQ(w.Bouton_Recherche->text(), QStringLiteral("&Arrêter"));
        EXPECT_FALSE(w.bt_quit->isEnabled());
        w.reject();
        EXPECT_TRUE(w.isVisible());
        w.Bouton_Recherche->click();
    };
    w.Bouton_Recherche->click();
    EXPECT_EQ(w.liste().lignes.size(), 500);
    EXPECT_EQ(statistiques::CompterCategories(w.liste().actes).total(), 500);
    EXPECT_TRUE(w.bt_quit->isEnabled());
    // A big year prints only if asked: No cancels. The paper holds the
    // search's 10,000 acts under their 5,000 receipts, not the 500 lines
    // loaded before the stop: its own pages are announced.
    c.ihm->attendreMessage(dialogues::Reponse::Non, QStringLiteral("Impression de la liste (257 pages) ?"),
                           QStringLiteral("Impression"));
    w.ImprimerListe();
}

TEST_F(FenetresSuivi, SuiviDesTiersPayants) {
    base(300);
    // B_VIR.PAR: the regime 01, the period of March.
    QFile par(c.chemin(suivi_tp::kFichierParamsVIR));
    ASSERT_TRUE(par.open(QIODevice::WriteOnly));
    par.write("\r\n01/03/2001\r\n31/03/2001\r\n01\r\n");
    par.close();
    POINTAGE_TP w(c.ctx);
    montrer(w);
    EXPECT_EQ(w.fpCbRegime->currentText(), QStringLiteral("01"));
    EXPECT_EQ(w.fpCbCaisse->currentText(), QStringLiteral("Toutes"));
    EXPECT_EQ(w.fpCbRegime->count(), 4);
    ASSERT_EQ(w.lignes().size(), 150);
    const auto somme = [&](const QString& monnaie) {
        return Montant::depuisDixMilliemes(
            test::lireSql(c.chemin(kFichierBaseRecettes),
                          QStringLiteral("SELECT SUM(%1) FROM PAIEMENTS WHERE Regime = '01' AND Monnaie %2")
                              .arg(monnaie == u"E" ? QStringLiteral("Montant_E") : QStringLiteral("Montant"),
                                   monnaie == u"E" ? QStringLiteral("= 'E'") : QStringLiteral("<> 'E'")))
                .toLongLong());
    };
    EXPECT_EQ(w.totaux().euros, somme(QStringLiteral("E")));
    EXPECT_EQ(w.totaux().francs, somme(QStringLiteral("F")));
    EXPECT_EQ(w.LabelTotaux1->text(), FormatMontant2(somme(QStringLiteral("E"))));
    test::EnregistrerImage(w, QStringLiteral("POINTAGE_TP"));

    // Sorted by amount, descending: the largest first.
    w.cbTri->setCurrentIndex(w.cbTri->findText(QStringLiteral("Montant")));
    w.cbOrdreTri->setCurrentIndex(1);
    EXPECT_EQ(w.codeTri(), 5);
    EXPECT_EQ(w.lignes().first()[suivi_tp::kColMontant], QStringLiteral("398,00 E"));

    // Printed in that order (v_vir2), then in the natural order (v_vir).
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    for (const bool naturel : {false, true}) {
        SCOPED_TRACE(naturel);
        if (naturel) w.cbTri->setCurrentIndex(0);
        serveur.viderSortie();
        w.Imprimer();
        const auto pdf = serveur.attendreSortie();
        ASSERT_TRUE(pdf.has_value());
        const QString texte = test::textePdf(*pdf);
        EXPECT_TRUE(texte.contains(QStringLiteral("TIERS PAYANTS NON RÉGLÉS")))
            << texte.left(500).toStdString();
        EXPECT_EQ(texte.contains(QStringLiteral("(TRIÉS)")), !naturel);
        EXPECT_TRUE(texte.contains(QStringLiteral("DOCTEUR MARTIN")));
        EXPECT_TRUE(texte.contains(QStringLiteral("1 RUE DU PORT")));
        // The PDF's text joins "ff" into one ligature.
        EXPECT_TRUE(texte.contains(QStringLiteral("Soins en Tiers Payant"))) << texte.left(700).toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("entre le 01/03/2001 et le 31/03/2001")));
        EXPECT_TRUE(texte.contains(QStringLiteral("150 tiers payant(s)")));
        EXPECT_TRUE(texte.contains(FormatMontantGroupe(somme(QStringLiteral("E")))));
        if (!naturel) {
            EXPECT_LT(texte.indexOf(QStringLiteral("398,00")), texte.indexOf(QStringLiteral("102,00")));
        }
    }
}

} // namespace
