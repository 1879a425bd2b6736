#include "cardpayment/ui/TransactionCB.h"

#include "cardpayment/PaiementCB.h"
#include "cardpayment/ui/ControlesCB.h"
#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/FenetresCommunes.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Pointeur.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kLigneAutresModes = 540;
constexpr int kHautBoutons = 1440;

const QString kAttenteCommande = QStringLiteral("Attente commande");

} // namespace

TransactionCB::TransactionCB(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_contrat(PaiementCB(ctx).contrat) {
    setObjectName(QStringLiteral("TransactionCB"));
    setWindowTitle(QStringLiteral("Paiement par carte bancaire"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("*** Chargement fenêtre Transaction CB"));
    ChargerContratCB(m_contrat);
    bFenetreActivee = false;
    sTexteReponse.clear();
    construire();
    EchecChargementCB echec;
    m_lecteur = LecteurACBSante::creer([this](const QString& t) { etat(t); }, echec);
    if (!m_lecteur) {
        setProperty("numeroErreurChargement", echec.numero);
        setProperty("descriptionErreurChargement", echec.description);
        return;
    }
    AfficherAlertes(LireAlertesCB(ctx.requete.RepWindows));
}

TransactionCB::~TransactionCB() = default;

void TransactionCB::construire() {
    // The old sizes held the frame and the caption.
    setFixedSize(twips(6630 - 90), twips(2400 - 420));
    Label1 = EtiquetteCB(this, "Label1", QStringLiteral("Montant à régler par carte bancaire :"), 120, 180,
                         3360, 285);
    lblSommeCB = EtiquetteCB(this, "lblSommeCB", {}, 3480, 120, 1920, 375);
    Bleu12CB(lblSommeCB);
    txtMontant = new ChampSaisie(this, "txtMontant", 12);
    txtMontant->setGeometry(twips(3480), twips(120), twips(1215), twips(375));
    txtMontant->setAlignment(Qt::AlignRight);
    Bleu12CB(txtMontant);
    FiltrerMontant(txtMontant);
    txtMontant->hide();
    lblDevise = EtiquetteCB(this, "lblDevise", {}, 4755, 150, 705, 345);
    Bleu12CB(lblDevise);
    lblDevise->hide();
    btMonnaie = BoutonCB(this, "btMonnaie", QStringLiteral("E"), 5460, 120, 330, 375);
    btMonnaie->setToolTip(QStringLiteral("Monnaie à utiliser pour la transaction (Franc / Euro)"));
    ImageCB = EtiquetteCB(this, "ImageCB", {}, 5940, 120, 480, 375);
    ImageCB->setPixmap(style()->standardPixmap(QStyle::SP_DriveFDIcon));
    Label2 = EtiquetteCB(this, "Label2", QStringLiteral("Montant à régler par autres modes :"), 120, 660,
                         3255, 285);
    lblSommeAutre = EtiquetteCB(this, "lblSommeAutre", {}, 3480, 600, 1920, 375);
    QFont grand = lblSommeAutre->font();
    grand.setPointSize(12);
    lblSommeAutre->setFont(grand);
    ImageEsp = EtiquetteCB(this, "ImageEsp", {}, 5940, 600, 480, 375);
    ImageEsp->setPixmap(style()->standardPixmap(QStyle::SP_DialogApplyButton));
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(lblSommeAutre),
                       static_cast<QWidget*>(ImageEsp)})
        w->hide();

    Frame1 = new QGroupBox(QStringLiteral("Etat "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120), twips(600), twips(6300), twips(720));
    lblEtat = EtiquetteCB(Frame1, "lblEtat", {}, 120, 240, 6060, 405);
    lblEtat->setAlignment(Qt::AlignCenter);
    lblEtat->setWordWrap(true);

    OKButton = BoutonCB(this, "OKButton", QStringLiteral("&Transaction"), 120, kHautBoutons, 1455, 375);
    OKButton->setDefault(true);
    OKButton->setToolTip(QStringLiteral("Démarre la transaction de débit sur la carte bancaire"));
    btFonction = BoutonCB(this, "btFonction", QStringLiteral("&Fonctions"), 1695, kHautBoutons, 1455, 375);
    btFonction->setToolTip(QStringLiteral("Accède aux fonctions du lecteur Monetel"));
    btConfig = BoutonCB(this, "btConfig", QStringLiteral("&Maintenance"), 3270, kHautBoutons, 1455, 375);
    btConfig->setToolTip(QStringLiteral("Définit les éléments à utiliser par le lecteur"));
    btAnnuler = BoutonCB(this, "btAnnuler", QStringLiteral("&Annuler"), 4965, kHautBoutons, 1455, 375);
    btAnnuler->setToolTip(QStringLiteral("Annule la transaction"));

    mnuConfig = new QMenu(QStringLiteral("Maintenance"), this);
    mnuConfig->setObjectName(QStringLiteral("mnuConfig"));
    const auto entree = [this](const char* nom, const QString& texte, auto action) {
        QAction* a = mnuConfig->addAction(texte);
        a->setObjectName(QString::fromLatin1(nom));
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    mnuConnexLecteur = entree("mnuConnexLecteur", QStringLiteral("Démarrer une session"),
                              [this] { OuvrirSessionLecteur(); });
    mnuDeconnexLecteur = entree("mnuDeconnexLecteur", QStringLiteral("Arrêter la session"),
                                [this] { FermerSessionLecteur(); });
    mnuConfig->addSeparator();
    mnuConfigLiaisonLecteur =
        entree("mnuConfigLiaisonLecteur", QStringLiteral("Configurer la liaison lecteur..."), [this] {
            configurer(acb::DialogueLiaison, QStringLiteral("Configuration de la liaison lecteur, en cours"));
        });
    mnuConfigLiaisonImpr =
        entree("mnuConfigLiaisonImpr", QStringLiteral("Configurer l'impression..."), [this] {
            configurer(acb::DialogueImpression, QStringLiteral("Configuration de l'impression, en cours"));
        });
    mnuConfigLiaisonModem = entree("mnuConfigLiaisonModem", QStringLiteral("Configurer le modem..."), [this] {
        configurer(acb::DialogueModem, QStringLiteral("Configuration du modem, en cours"));
    });
    mnuConfig->addSeparator();
    mnuAlertDlg = entree("mnuAlertDlg", QStringLiteral("Afficher les boîtes d'alerte"),
                         [this] { AfficherAlertes(!m_lecteur->lire(acb::AlertesAffichees)); });
    mnuAlertDlg->setCheckable(true);

    connect(OKButton, &QPushButton::clicked, this, &TransactionCB::transaction);
    connect(btAnnuler, &QPushButton::clicked, this, &TransactionCB::fermer);
    connect(btConfig, &QPushButton::clicked, this, &TransactionCB::afficherMenu);
    connect(btFonction, &QPushButton::clicked, this,
            [this] { m_lecteur->avecFenetre(acb::Fonctions, poignee()); });
    connect(btMonnaie, &QPushButton::clicked, this, &TransactionCB::changerMonnaie);
    connect(txtMontant, &ChampSaisie::sortie, this, &TransactionCB::sortieMontant);
}

std::int32_t TransactionCB::poignee() {
    return static_cast<std::int32_t>(winId());
}

void TransactionCB::etat(const QString& texte) {
    lblEtat->setText(texte);
    lblEtat->repaint();
}

void TransactionCB::premiereActivation() {
    if (bFenetreActivee || !m_lecteur) return;
    bFenetreActivee = true;
    ContratFenetreCB& c = m_contrat;
    c.bTransactionOk = false;
    c.dMontantTotal = Arrondi2Decimales(c.dMontantTotal);
    c.dMontantCB = Arrondi2Decimales(c.dMontantCB);
    if (c.lDeviseUtilisee != 0) c.lDeviseUtilisee = 1;
    sLibelleDevise = LibelleDeviseCB(c.lDeviseUtilisee);
    lblSommeCB->setText(FormatMontant2(c.dMontantCB) + u' ' + sLibelleDevise);
    lblEtat->setText(QStringLiteral("Attente de démarrage"));
    if (c.bSaisieSomme) {
        lblDevise->setText(sLibelleDevise);
        txtMontant->setText(c.dMontantCB > Montant() ? FormatMontant2(c.dMontantCB) : QString());
        txtMontant->show();
        lblDevise->show();
        lblSommeCB->hide();
        btMonnaie->setText(c.lDeviseUtilisee != 0 ? QStringLiteral("E") : QStringLiteral("F"));
        btMonnaie->setVisible(m_ctx.horloge.maintenant() < kFinDuFrancCB);
    } else {
        btMonnaie->hide();
        if (c.dMontantTotal > c.dMontantCB) {
            setFixedSize(width(), height() + twips(kLigneAutresModes));
            for (QWidget* w : {static_cast<QWidget*>(btConfig), static_cast<QWidget*>(btFonction),
                               static_cast<QWidget*>(btAnnuler), static_cast<QWidget*>(OKButton),
                               static_cast<QWidget*>(Frame1)})
                w->move(w->x(), w->y() + twips(kLigneAutresModes));
            ImageEsp->show();
            Label2->show();
            lblSommeAutre->show();
            lblSommeAutre->setText(FormatMontant2(c.dMontantTotal - c.dMontantCB) + u' ' + sLibelleDevise);
        }
    }
    repaint();
    m_lecteur->avecFenetre(acb::FenetreProprietaire, poignee());
    m_lecteur->configuration(acb::ChargerConfiguration);
    if (!m_lecteur->lire(acb::LiaisonConfiguree))
        configurer(acb::DialogueLiaison, QStringLiteral("Configuration de la liaison lecteur, en cours"));
    if (!m_lecteur->lire(acb::ImpressionConfiguree))
        configurer(acb::DialogueImpression, QStringLiteral("Configuration de l'impression, en cours"));
    if (!m_lecteur->lire(acb::ModemConfigure))
        configurer(acb::DialogueModem, QStringLiteral("Configuration du modem, en cours"));
    OuvrirSessionLecteur();
    if (c.bSaisieSomme) txtMontant->setFocus();
}

void TransactionCB::configurer(acb::Operation dialogue, const QString& enCours) {
    etat(enCours);
    if (m_lecteur->avecFenetre(dialogue, poignee())) {
        m_lecteur->configuration(acb::EnregistrerConfiguration);
        if (dialogue == acb::DialogueLiaison) MAJ_MenusLecteur();
    }
    etat(kAttenteCommande);
}

void TransactionCB::transaction() {
    OuvrirSessionLecteur();
    if (!m_lecteur->lire(acb::SessionOuverte)) return;
    ContratFenetreCB& c = m_contrat;
    if (c.bSaisieSomme) {
        txtMontant->setText(ConvertirMontantSaisi(txtMontant->text(), c.lDeviseUtilisee != 0 ? 1 : 0));
        if (!ControlerMontant(true)) return;
    }
    // The terminal may change the amount and the currency it debited.
    if (!m_lecteur->debiter(poignee(), c.dMontantCB, c.lDeviseUtilisee)) return;
    OKButton->setEnabled(false);
    btFonction->setEnabled(false);
    FermerSessionLecteur();
    if (sTexteReponse.isEmpty()) sTexteReponse = TexteReponseDebitCB(c.dMontantCB, c.lDeviseUtilisee);
    c.bTransactionOk = true;
    fermer();
}

bool TransactionCB::ControlerMontant(bool bDemanderSiVide) {
    QString texte = txtMontant->text();
    bool focus = false;
    const bool accepte = ::ControlerMontant(m_ctx.ihm(), texte, m_contrat.dMontantCB,
                                            m_contrat.lDeviseUtilisee, bDemanderSiVide, &focus);
    txtMontant->setText(texte);
    if (focus) txtMontant->setFocus();
    return accepte;
}

void TransactionCB::sortieMontant() {
    if (txtMontant->text().trimmed().isEmpty()) return;
    txtMontant->setText(ConvertirMontantSaisi(txtMontant->text(), m_contrat.lDeviseUtilisee != 0 ? 1 : 0));
    ControlerMontant(false);
}

void TransactionCB::changerMonnaie() {
    ContratFenetreCB& c = m_contrat;
    c.lDeviseUtilisee = c.lDeviseUtilisee != 0 ? 0 : 1;
    if (c.bSaisieSomme) lblDevise->setText(LibelleDeviseCB(c.lDeviseUtilisee));
    btMonnaie->setText(c.lDeviseUtilisee != 0 ? QStringLiteral("E") : QStringLiteral("F"));
}

void TransactionCB::afficherMenu() {
    mnuConfig->exec(QCursor::pos());
}

void TransactionCB::OuvrirSessionLecteur() {
    if (m_lecteur->lire(acb::SessionOuverte)) return;
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    const bool ouverte = m_lecteur->lire(acb::OuvrirSession);
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
    if (!ouverte)
        m_ctx.ihm().information(
            QStringLiteral("Impossible de communiquer avec le lecteur.\r\n"
                           "Vérifier éventuellement la configuration, ou réinitialiser le "
                           "lecteur."),
            QStringLiteral("Connexion au lecteur"), dialogues::Icone::Exclamation);
    MAJ_MenusLecteur();
}

void TransactionCB::FermerSessionLecteur() {
    if (m_lecteur->lire(acb::SessionOuverte)) {
        dialogues::definirPointeur(dialogues::Pointeur::Sablier);
        const bool fermee = m_lecteur->lire(acb::FermerSession);
        dialogues::definirPointeur(dialogues::Pointeur::Defaut);
        if (!fermee)
            m_ctx.ihm().information(QStringLiteral("Erreur lors de la fermeture de session."),
                                    QStringLiteral("Déconnexion lecteur"), dialogues::Icone::Exclamation);
    }
    MAJ_MenusLecteur();
}

void TransactionCB::MAJ_MenusLecteur() {
    const MenusLecteurCB m = m_lecteur->menus();
    btFonction->setEnabled(m.fonctions);
    mnuConnexLecteur->setEnabled(m.demarrer);
    mnuDeconnexLecteur->setEnabled(m.arreter);
    mnuConfigLiaisonLecteur->setEnabled(m.liaison);
    mnuConfigLiaisonImpr->setEnabled(m.impression);
    mnuConfigLiaisonModem->setEnabled(m.modem);
}

void TransactionCB::AfficherAlertes(bool bAfficher) {
    mnuAlertDlg->setChecked(bAfficher);
    m_lecteur->afficherAlertes(bAfficher);
    EcrireAlertesCB(m_ctx.requete.RepWindows, bAfficher);
}

bool TransactionCB::fermetureAcceptee() {
    if (m_fermee) return true;
    if (!m_contrat.bTransactionOk &&
        m_ctx.ihm().message({QStringLiteral("La transaction n'a pas été effectuée.\r\n\r\n"
                                            "Voulez-vous vraiment annuler ?"),
                             QStringLiteral("Annulation de la transaction"), dialogues::Icone::Question,
                             dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return false;
    if (m_lecteur) FermerSessionLecteur();
    if (!m_contrat.bTransactionOk) {
        EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("*** Transaction non effectuée"));
    } else {
        EcrireTrace(m_ctx.requete, m_ctx.horloge,
                    TraceTransactionEffectueeCB(m_contrat.dMontantCB, m_contrat.lDeviseUtilisee));
        EcrireReponseDebitCB(m_ctx.requete, m_ctx.horloge, sTexteReponse);
    }
    m_fermee = true;
    return true;
}

void TransactionCB::fermer() {
    if (fermetureAcceptee()) done(m_contrat.bTransactionOk ? QDialog::Accepted : QDialog::Rejected);
}

void TransactionCB::reject() {
    fermer();
}

void TransactionCB::closeEvent(QCloseEvent* e) {
    if (!fermetureAcceptee()) {
        e->ignore();
        return;
    }
    e->accept();
    done(m_contrat.bTransactionOk ? QDialog::Accepted : QDialog::Rejected);
}
