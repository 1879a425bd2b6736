// The payment windows driven as a person would: valid_pmts of a care sheet
// with a third-party share, a cheque entered through ajout_pmt, then OK; a
// picture of each window goes with the test's artefacts. Then the checks of
// the payment dialog's OK.
#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"
#include "foundation/Nombres.h"
#include "payments/SaisiePaiement.h"
#include "payments/ui/Enregistrement.h"
#include "payments/ui/ajout_pmt.h"
#include "payments/ui/valid_pmts.h"
#include "receipts/EtatRecettes.h"
#include "receipts/PostesRecettes.h"
#include "receipts/TextePaiement.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using dialogues::Reponse;

Montant montant(const char* texte) {
    return ConvertirEnMontant(QString::fromUtf8(texte));
}

struct Fenetres : ::testing::Test {
    ContexteCartes c;
    Fenetres() {
        c.ctx.horloge.fixer(QDateTime(QDate(2001, 3, 20), QTime(10, 0)));
        c.ctx.requete.RepBaseGroupe = c.ctx.requete.RepEchange;
        c.ctx.requete.CodeCommande = QStringLiteral("FSP");
        FixeMonnaie(c.ctx.requete, 1);
        EXPECT_TRUE(test::CopierModeleRecettes(c.chemin(QString())));
        EnregistrerPaiements(c.ctx);
    }
};

template <typename T> T* enfant(QObject& o, const char* nom) {
    return o.findChild<T*>(QString::fromLatin1(nom));
}

TEST_F(Fenetres, ValidationAvecUnCheque) {
    c.ihm->surFenetre(QStringLiteral("ajout_pmt"), [](QObject& o) {
        auto& w = static_cast<ajout_pmt&>(o);
        w.show();
        QCoreApplication::processEvents();
        enfant<QRadioButton>(w, "OptModeRegl_0")->setChecked(true);
        enfant<QLineEdit>(w, "APpaiement")->setText(QStringLiteral("4,00"));
        enfant<QLineEdit>(w, "NumCheque")->setText(QStringLiteral("0012345"));
        test::EnregistrerImage(w, QStringLiteral("ajout_pmt"));
        enfant<QPushButton>(w, "OKButton")->click();
        return w.result();
    });
    c.ihm->surFenetre(QStringLiteral("valid_pmts"), [](QObject& o) {
        auto& w = static_cast<valid_pmts&>(o);
        w.show();
        QCoreApplication::processEvents();
        enfant<QPushButton>(w, "btAjout")->click();
        EXPECT_EQ(enfant<QLineEdit>(w, "FSaRegler")->text(), QStringLiteral("2,90"));
        EXPECT_EQ(enfant<QLineEdit>(w, "MontantRegle")->text(), QStringLiteral("4,00  Euros"));
        EXPECT_EQ(enfant<ListePmts>(w, "fpListPmt")->rowCount(), 2);
        test::EnregistrerImage(w, QStringLiteral("valid_pmts"));
        enfant<QPushButton>(w, "OKButton")->click();
        return w.result();
    });
    c.ihm->attendreMessage(Reponse::Oui,
                           QStringLiteral("Il restera un impayé de 2,90 E pour cette feuille de soins."),
                           QStringLiteral("Paiement incomplet ou non effectué"));
    valid_pmts w(c.ctx);
    EntreesPaiementFS& in = w.entrees();
    in.NoDossierPatient = -1;
    in.DateFSPmt = QDate(2001, 3, 15);
    in.CotationFSPmt = QStringLiteral("C");
    in.HonorairesFSPmt = montant("23");
    in.MontantARegler = montant("6.90");
    in.MonnaieRecettes = 1;
    in.MontantTPAMO = montant("16.10");
    in.OrganismeAMO = QStringLiteral("01/751/0001");
    in.PayeurParDefaut = QStringLiteral("DUPONT Jean");
    FeuilleSoinsPaiement& f = Recettes(c.ctx).feuilleSoinsPaiement;
    f.DateFS = in.DateFSPmt;
    f.Honoraires = montant("23");
    f.ResteDu = montant("6.90");
    f.Nom = QStringLiteral("DUPONT");
    const std::int32_t id = w.AfficheEtRetourneIdFsoin();
    EXPECT_NE(id, 0);
    EXPECT_EQ(c.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    EXPECT_EQ(
        test::lireSql(c.chemin(QStringLiteral("V_CTA3.MDB")),
                      QStringLiteral("SELECT ResteDu_E || '/' || Dossier FROM FSOINS WHERE ID = %1").arg(id)),
        QStringLiteral("%1/00000").arg(montant("2.90").dixMilliemes()));
}

// The checks of OK in the payment dialog, each leaving it open.
TEST_F(Fenetres, ControlesDeLaSaisie) {
    EtatRecettes& r = Recettes(c.ctx);
    const ServicesAjoutPmt s{r, c.ctx.requete, c.ctx.horloge, c.ctx.ihm()};
    const struct {
        const char* montant;
        std::int16_t mode;
        const char* message;
    } cas[] = {
        {"", 2, "Le montant du paiement n'est pas indiqué."},
        {"0", 2, "Le montant d'un paiement ne peut pas être égal à zéro."},
        {"12", -2, "Vous n'avez pas indiqué le mode de paiement "},
        {"30", 1, "Le montant du paiement ne peut être supérieur au montant dû."},
    };
    for (const auto& k : cas) {
        ChargerAjoutPmt(r, c.ctx.horloge);
        r.ajoutPmt.ResteDu = r.ajoutPmt.MontantPmt = montant("23");
        r.ajoutPmt.ModeReglement = k.mode;
        r.ajoutPmt.sNomPayeur = QStringLiteral("A|B\tC");
        EtatAjoutPmt a;
        ActiverAjoutPmt(a, s);
        a.APpaiement = QString::fromUtf8(k.montant);
        c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message));
        EXPECT_FALSE(ValiderAjoutPmt(a, s)) << k.message;
        EXPECT_EQ(r.paiementSaisi.Mode, -1);
    }
    // Free: the amount due, payer "Aucun"; a payer's separators become blanks.
    ChargerAjoutPmt(r, c.ctx.horloge);
    r.ajoutPmt.ResteDu = montant("23");
    r.ajoutPmt.sNomPayeur = QStringLiteral("A|B\tC");
    EtatAjoutPmt a;
    ActiverAjoutPmt(a, s);
    ChoisirModeAjoutPmt(a, s, mode_paiement::Especes);
    a.APpaiement = QStringLiteral("10.5");
    EXPECT_TRUE(ValiderAjoutPmt(a, s));
    EXPECT_EQ(r.paiementSaisi.Montant, montant("10.50"));
    EXPECT_EQ(r.paiementSaisi.NomPayeur, QStringLiteral("A B C"));
    ChoisirModeAjoutPmt(a, s, mode_paiement::Gratuit);
    EXPECT_TRUE(ValiderAjoutPmt(a, s));
    EXPECT_EQ(r.paiementSaisi.Montant, montant("23"));
    EXPECT_EQ(r.paiementSaisi.NomPayeur, QStringLiteral("Aucun"));
}

} // namespace
