// The receipt printed once a validated sheet is stored: when the payment
// mode (or, in degraded mode, the sheet's receipt option) asks for it, the
// print job carries the receipt data of the sheet; a print that fails is
// said to the professional and leaves the stored FSE and its answer alone.
// The jobs go to a CUPS server of the test's own.
#include "cards/LecteurTest.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "platform/db/TableParCle.h"
#include "printing/Impressions.h"
#include "printing/ui/Enregistrement.h"
#include "support/ContexteCartes.h"
#include "support/FeuilleValidation.h"
#include "support/ServeurCups.h"
#include "tariff/FeuilleSoins.h"
#include "validation/ValidationFSE.h"

#include <QFile>
#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

struct ContexteQuittance {
    ContexteCartes c;
    FeuilleSoins f;
    LecteurTest lecteur;

    explicit ContexteQuittance(const QString& destination) {
        FixeMonnaie(c.ctx.requete, 1);
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        c.ctx.requete.CategoriePS = QStringLiteral("PR");
        c.ctx.requete.SpecialitePS = 1;
        c.ctx.requete.CodeCommande = QStringLiteral("SFC");
        c.ctx.requete.RepBaseGroupe = c.ctx.requete.RepEchange;
        EnregistrerImpression(c.ctx);
        EXPECT_TRUE(
            parametres::EcrireParametre(c.ctx.bases, CodeParametre::ImprimanteQuittances, destination));
        QFile cps(QStringLiteral(CARVONEL_PROGDIR "/lib/cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
        EXPECT_TRUE(cps.open(QIODevice::ReadOnly));
        lecteur.ecrire(QStringLiteral("cps.grp"), cps.readAll());
        RemplirFeuilleValidation(f);
        // Secured without the Vorara card, paid by cheque: the cheque's
        // receipt is printed.
        f.ModeSecurisation = 1;
    }
    ~ContexteQuittance() {
        if (c.ctx.impressions) FermerMoteurImpression(*c.ctx.impressions);
    }

    bool fseStockee() {
        return db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FSE"), {QStringLiteral("000001234")},
                                QStringLiteral("No_Facture"))
            .has_value();
    }
};

} // namespace

// The receipt of the validated sheet, on the printer of the receipts: by
// the payment mode in secured modes, by the receipt option in degraded mode
// (printed, or asked first).
TEST(QuittanceValidation, ImprimeeAvecLesDonneesDeLaFeuille) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    struct Cas {
        const char* nom;
        std::int16_t mode;
        const char* option;
        const char* reponse;
    };
    for (const Cas& k :
         {Cas{"sécurisé, chèque", 1, "N", "ERR0000 Facture 1234 Ok Mode Securis\xC3\xA9\r\n"},
          Cas{"dégradé, option O", 0, "O", "ERR0800 Facture 1234 Ok Mode D\xC3\xA9grad\xC3\xA9\r\n"},
          Cas{"dégradé, option D", 0, "D", "ERR0800 Facture 1234 Ok Mode D\xC3\xA9grad\xC3\xA9\r\n"}}) {
        SCOPED_TRACE(k.nom);
        ContexteQuittance q(QStringLiteral("PDF\1\1"));
        q.f.ModeSecurisation = k.mode;
        q.f.OptionImpressionQuittance = QString::fromLatin1(k.option);
        if (k.mode == 0) q.c.ctx.requete.CodeCommande = QStringLiteral("SFI");
        if (QString::fromLatin1(k.option) == u"D")
            q.c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Edition de la Quittance ?"),
                                     QStringLiteral("Quittance en Mode Dégradé"));
        if (k.mode == 0)
            q.c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Imprimer la feuille de soins papier ?."));
        serveur.viderSortie();
        ASSERT_EQ(ValidationFeuille(q.c.ctx, q.f, {}), IssueValidation::Terminee)
            << q.c.ihm->bilan().join(u'\n').toStdString();
        const auto pdf = serveur.attendreSortie();
        ASSERT_TRUE(pdf.has_value());
        const QString texte = test::textePdf(*pdf);
        for (const char* attendu : {"QUITTANCE", "DURAND PIERRE", "25,00"})
            EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
        EXPECT_EQ(
            QString::fromLatin1(q.c.fichier(QStringLiteral("B_%1.REP").arg(q.c.ctx.requete.CodeCommande))),
            QString::fromUtf8(k.reponse));
    }
}

// The print queue refuses the job after the FSE is committed: the
// professional is told, the FSE stays stored and the host is answered that
// the sheet is validated, never that its storage failed.
TEST(QuittanceValidation, ImpressionRefuseeNeDefaitPasLaFSE) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    ContexteQuittance q(QStringLiteral("Refus\1\1"));
    q.c.ihm->attendreMessage(Reponse::OK,
                             QStringLiteral("L'imprimante « Refus » n'a pas accepté le travail"));
    ASSERT_EQ(ValidationFeuille(q.c.ctx, q.f, {}), IssueValidation::Terminee)
        << q.c.ihm->bilan().join(u'\n').toStdString();
    EXPECT_TRUE(q.fseStockee());
    EXPECT_TRUE(db::valeurParCle(q.c.ctx.bases.BaseGroupe, QStringLiteral("EditionFacture"), {1234},
                                 QStringLiteral("NoFeuille"))
                    .has_value());
    EXPECT_EQ(q.c.fichier(QStringLiteral("B_SFC.REP")),
              QByteArray("ERR0000 Facture 1234 Ok Mode Securis\xE9\r\n"));
    EXPECT_TRUE(q.c.fichier(QStringLiteral("B_SFC.FAC")).startsWith("000001234\r\n"));
    for (const dialogues::BoiteVue& b : q.c.ihm->vues())
        EXPECT_FALSE(b.texte.contains(QStringLiteral("enregistrement"), Qt::CaseInsensitive))
            << b.texte.toStdString();
    EXPECT_TRUE(q.f.FermetureSansQuestion);
}
