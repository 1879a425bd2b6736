// The remittance slip window over a receipts base of some size (cheques in
// both currencies, a group, cash, card payments, transfers) and the bank
// details window: the list, an exclusion, the slip of each report kind
// printed through the tests' CUPS server and its payments marked, then
// absent from the next list; a preview only looked at marks nothing, one
// printed from its own button marks like a print. A picture of each
// window goes with the test's artefacts.
#include "PostesRecettes.h"

#include "common/Parametres.h"
#include "common/SaisiesControlees.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/report/ui/ApercuEtat.h"
#include "printing/Impressions.h"
#include "printing/ui/Enregistrement.h"
#include "receipts/Banques.h"
#include "receipts/BaseRecettes.h"
#include "receipts/Bordereau.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Paiements.h"
#include "receipts/Recettes.h"
#include "receipts/ui/BordRemise.h"
#include "receipts/ui/InfosBanques.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <algorithm>

namespace {

namespace mp = mode_paiement;

// The slip's first page as a picture beside the windows' ones.
void garderImage(const QByteArray& pdf, const QString& nom) {
    const QString dossier = QStringLiteral(CARVONEL_TEST_ARTEFACTS);
    QDir().mkpath(dossier);
    QFile f(dossier + u'/' + nom + QStringLiteral(".pdf"));
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return;
    f.close();
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-singlefile"), f.fileName(), dossier + u'/' + nom});
    f.remove();
}

struct Remise : ::testing::Test {
    ContexteCartes c;
    EtatRecettes& recettes = Recettes(c.ctx);

    Remise() {
        EnregistrerImpression(c.ctx);
        EXPECT_TRUE(
            test::PreparerRecettes(c.ctx, c.chemin(QString()), QDateTime(QDate(2001, 3, 20), QTime(10, 0))));
        OuvrirBasePaiements(recettes, c.ctx.bases, c.ctx.requete, *c.ihm, true);
        parametre(CodeParametre::ConfirmerMarquagePaiements, QStringLiteral("0"));
        parametre(CodeParametre::ImprimanteRecettes, QString());

        recettes.feuilleSoinsPaiement.Dossier = QStringLiteral("00123");
        recettes.feuilleSoinsPaiement.DateFS = QDate(2001, 3, 1);
        recettes.feuilleSoinsPaiement.Nom = QStringLiteral("DUPONT");
        const std::int32_t recu = EnregistrerRecetteFS(recettes, c.ctx.bases, QStringLiteral("E"), {});
        TransactionRecettes t(c.ctx.bases);
        const auto ajouter = [&](const char* monnaie, int n, std::int16_t mode, std::int32_t groupe = 0) {
            DetailPaiement p;
            p.date = QDate(2001, 3, 1).addDays(n % 18);
            p.monnaie = QString::fromLatin1(monnaie);
            p.montant = ConvertirEnMontant(QString::number(10 + n % 50));
            p.mode = mode;
            p.payeur = QStringLiteral("PAYEUR %1").arg(n, 4, 10, QLatin1Char('0'));
            p.numCheque = mode == mp::Cheque ? QString::number(100000 + n) : QString();
            std::int32_t id = 0;
            EXPECT_TRUE(EnregistrerPaiement(recettes, c.ctx.bases, id, recu, p, {}, 0, groupe));
            return groupe;
        };
        for (int n = 0; n < 1500; ++n)
            ajouter(n % 3 ? "E" : "F", n, mp::Cheque);
        for (int n = 0; n < 600; ++n)
            ajouter(n % 2 ? "E" : "F", n, mp::Especes);
        for (int n = 0; n < 30; ++n) {
            ajouter("E", n, mp::CarteBancaire);
            ajouter("E", n, mp::Virement);
        }
        // Two cheques of one group: one row of their sum.
        const std::int32_t groupe = ajouter("E", 7, mp::Cheque, -1);
        ajouter("E", 8, mp::Cheque, groupe);
        EXPECT_TRUE(t.valider().ok());

        EXPECT_NE(
            EcrireBanque(c.ctx.bases, 0, test::BanqueDuCabinet(), QStringLiteral("Banque du cabinet"), {}),
            0);
    }
    ~Remise() override {
        if (c.ctx.impressions) FermerMoteurImpression(*c.ctx.impressions);
    }
    void parametre(CodeParametre code, const QString& valeur) {
        EXPECT_TRUE(parametres::EcrireParametre(c.ctx.bases, code, valeur));
    }
    QString marques() const {
        return test::lireSql(c.chemin(kFichierBaseRecettes),
                             QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE FlagBordereau <> 0"));
    }
    // The window's list of a type and a currency, loaded.
    static void choisir(BordRemise& w, std::int16_t type, int monnaie) {
        w.cbTypePaiement->setCurrentIndex(w.cbTypePaiement->findData(type));
        w.cbMonnaie->setCurrentIndex(monnaie);
        w.RemplirListeOperations();
        ASSERT_FALSE(w.chargementEnCours());
    }
};

TEST_F(Remise, ChaqueBordereauImpriméMarqueSesPaiements) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    BordRemise w(c.ctx);
    w.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.cbBanque->count(), 1);
    w.cbBanque->setCurrentIndex(0);
    w.DateDeb->setText(QStringLiteral("01/01/2001"));

    // On-the-spot cheques in Euros: 1000 alone, and a group of two as one row.
    choisir(w, 0, 1);
    EXPECT_EQ(w.liste().lignes.size(), 1001);
    const auto& lignes = w.liste().lignes;
    const auto groupe = std::find_if(lignes.begin(), lignes.end(), [](const bordereau::Ligne& l) {
        return l.cellules[bordereau::kColID].count(u',') == 2;
    });
    ASSERT_NE(groupe, lignes.end());
    EXPECT_EQ(groupe->montant, ConvertirEnMontant(QStringLiteral("35")));
    test::EnregistrerImage(w, QStringLiteral("BordRemise"));

    // The first row left out: it stays for a later slip.
    w.lstOperations->selectRow(0);
    w.btExclure->click();
    EXPECT_EQ(w.liste().nbExclus, 1);
    const Montant exclu = w.liste().totalExclus;
    EXPECT_GT(exclu, Montant());

    // A preview is no slip handed to the bank: nothing is marked.
    parametre(CodeParametre::ImprimanteRecettes, QStringLiteral("A"));
    c.ihm->surFenetre(QStringLiteral("ApercuEtat"), [](QObject&) { return 0; });
    w.ImprimerBordereau(true);
    EXPECT_EQ(marques(), QStringLiteral("0"));
    EXPECT_TRUE(w.paiementsAMarquer());

    // The preview's own print button sends the slip to the bank all the same.
    c.ihm->surFenetre(QStringLiteral("ApercuEtat"), [](QObject& o) {
        auto* imprimer = static_cast<ApercuEtat&>(o).findChild<QObject*>(QStringLiteral("bouton_imprimer"));
        EXPECT_TRUE(imprimer && QMetaObject::invokeMethod(imprimer, "click"));
        return 0;
    });
    const struct {
        std::int16_t type;
        int monnaie;
        const char* titre;
        int marques; // payments marked so far
        bool apercu; // printed from the preview
    } cas[] = {
        {0, 1, "BORDEREAU DE REMISE DE CHÈQUES", 1001, false},
        {bordereau::kEspeces, 0, "BORDEREAU DE REMISE D'ESPÈCES", 1001 + 300, false},
        {8, 1, "BORDEREAU DE REMISE EN BANQUE", 1001 + 300 + 30, true},
        {12, 1, "BORDEREAU DE REMISE EN BANQUE", 1001 + 300 + 60, false},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.type);
        if (k.type != 0) choisir(w, k.type, k.monnaie);
        if (k.type == bordereau::kEspeces) {
            // A typed cash total that is no amount above 0 prints nothing
            // and marks nothing: it would be the slip's cash line.
            const QString avant = marques();
            parametre(CodeParametre::ImprimanteRecettes, QString());
            for (const char* total : {"-25", "1e3", "1 000", "abc", "0", "", "99999999999"}) {
                SCOPED_TRACE(total);
                w.txtTotal->setText(QString::fromUtf8(total));
                c.ihm->attendreMessage(dialogues::Reponse::OK,
                                       *total == '9' ? kMessageMontantTropEleve : kMessageMontantInvalide);
                w.ImprimerBordereau(true);
                EXPECT_EQ(c.ihm->bilan().join(u'\n'), QString());
                EXPECT_EQ(marques(), avant);
                EXPECT_TRUE(w.paiementsAMarquer());
            }
            w.txtTotal->setText(QStringLiteral("1234,50"));
        }
        ASSERT_TRUE(w.btImprimer->isEnabled());
        parametre(CodeParametre::ImprimanteRecettes, k.apercu ? QStringLiteral("A") : QString());
        if (k.apercu) c.ihm->attendre(dialogues::Genre::Imprimante, QStringLiteral("PDF"));
        serveur.viderSortie();
        w.ImprimerBordereau(true);
        const auto pdf = serveur.attendreSortie();
        ASSERT_TRUE(pdf.has_value());
        const QString texte = test::textePdf(*pdf);
        garderImage(*pdf, QStringLiteral("BordereauRemise_%1").arg(bordereau::NatureEtat(k.type)));
        EXPECT_TRUE(texte.contains(QString::fromUtf8(k.titre))) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("Banque du cabinet"))) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("DOCTEUR MARTIN")));
        if (k.type != bordereau::kEspeces) {
            EXPECT_TRUE(texte.contains(QStringLiteral("PAYEUR "))) << texte.toStdString();
        }
        EXPECT_EQ(marques(), QString::number(k.marques));
        EXPECT_FALSE(w.paiementsAMarquer());
    }

    // The next list holds only the row left out.
    choisir(w, 0, 1);
    ASSERT_EQ(w.liste().lignes.size(), 1);
    EXPECT_EQ(w.liste().totalListe, exclu);
}

TEST_F(Remise, FenetreDesBanques) {
    InfosBanques w(c.ctx);
    w.show();
    QCoreApplication::processEvents();
    test::EnregistrerImage(w, QStringLiteral("InfosBanques"));
    EXPECT_EQ(LireBanque(c.ctx.bases, 1)->Titulaire, QStringLiteral("DOCTEUR MARTIN"));
    // A label longer than its field: no bank without a name.
    const auto banques = [this] {
        db::Recordset rs;
        EXPECT_TRUE(
            c.ctx.bases.BaseCompta.ouvrirRequete(QStringLiteral("SELECT COUNT(*) FROM BANQUES"), {}, rs)
                .ok());
        return rs.champ(0).entier();
    };
    const std::int64_t avant = banques();
    EXPECT_EQ(EcrireBanque(c.ctx.bases, 0, test::BanqueDuCabinet(), QString(51, u'B'), {}), 0);
    EXPECT_EQ(banques(), avant);
    EXPECT_NE(EcrireBanque(c.ctx.bases, 0, test::BanqueDuCabinet(), QString(50, u'B'), {}), 0);
    EXPECT_EQ(banques(), avant + 1);
}

} // namespace
