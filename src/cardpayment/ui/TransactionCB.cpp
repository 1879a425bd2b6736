/*
 * Drives one debit from a dialog whose result reaches the opener through m_contrat, a reference
 * into the payment state shared by way of the context. The constructor builds the controls and
 * then the reader; the first activation fills in the amounts, asks for missing settings and opens
 * the session. transaction() settles any debit left in doubt, records the new one, sends it,
 * records the answer and hands over to terminer(), which marks success and closes. The cancel
 * button, Escape and the title bar all end in fermetureAcceptee(), which asks for confirmation
 * unless bTransactionOk is set.
 */
#include "cardpayment/ui/TransactionCB.h"

#include "cardpayment/LecteurACBSante.h"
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

// Top of the button row, in the twips used for the other coordinates.
constexpr int kHautBoutons = 1440;

// State text put back once a configuration dialog is over, whether its settings were kept or not.
const QString kAttenteCommande = QStringLiteral("Attente commande");

} // namespace

// A reader that cannot be created leaves m_lecteur null and the two error properties set. The
// opener has to look at them before showing the window, since the button and menu handlers need a
// reader; only the first activation and the closing do without one.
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
    // Created after construire() because the callback writes to lblEtat. The window owns the
    // reader, and members are destroyed before the child widgets, so the label is still there
    // while the reader is being destroyed.
    m_lecteur = LecteurACBSante::creer([this](const QString& t) { etat(t); }, echec);
    if (!m_lecteur) {
        setProperty("numeroErreurChargement", echec.numero);
        setProperty("descriptionErreurChargement", echec.description);
        return;
    }
    // Applies the choice kept from an earlier run. It comes last because it needs both the menu
    // entry and the reader.
    AfficherAlertes(LireAlertesCB(ctx.requete.RepWindows));
}

// Defined here, where LecteurACBSante is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete type.
TransactionCB::~TransactionCB() = default;

// Places the controls by hand in a client area of 6540 by 1980 twips. The button row starts at
// 1440 and is 375 high, so it ends at 1815, inside the window. No reader exists yet: the lambdas
// connected here use m_lecteur only when they are triggered.
void TransactionCB::construire() {
    // The old sizes held the frame and the caption.
    setFixedSize(twips(6630 - 90), twips(2400 - 420));
    montants = ConstruireMontantsCB(this);
    ImageCB = EtiquetteCB(this, "ImageCB", {}, 6090, 120, 375, 375);
    ImageCB->setPixmap(style()->standardPixmap(QStyle::SP_DriveFDIcon));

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
    // Adds a named entry and returns its action, so that MAJ_MenusLecteur() can enable or disable
    // it later. The action parameter is generic because each lambda has its own type.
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
    // The new state is the opposite of what the reader reports, not of the check mark, which Qt
    // has already flipped when triggered is emitted. AfficherAlertes() then sets the mark again;
    // setChecked() does not emit triggered, so this does not loop.
    mnuAlertDlg = entree("mnuAlertDlg", QStringLiteral("Afficher les boîtes d'alerte"),
                         [this] { AfficherAlertes(!m_lecteur->lire(acb::AlertesAffichees)); });
    mnuAlertDlg->setCheckable(true);

    connect(OKButton, &QPushButton::clicked, this, &TransactionCB::transaction);
    connect(btAnnuler, &QPushButton::clicked, this, &TransactionCB::fermer);
    connect(btConfig, &QPushButton::clicked, this, &TransactionCB::afficherMenu);
    connect(btFonction, &QPushButton::clicked, this,
            [this] { m_lecteur->avecFenetre(acb::Fonctions, poignee()); });
    connect(montants.btMonnaie, &QPushButton::clicked, this,
            [this] { ChangerMonnaieCB(m_contrat, montants); });
    // Checked whole when left (a paste kept whole, not cut to the box's
    // length into another amount), not when left for the cancel button.
    montants.txtMontant->definirControle([this] { return sortieMontant(); }, btAnnuler);
}

// The reader takes a 32-bit handle. Windows keeps window handles within 32 significant bits even
// in 64-bit processes, so the narrowing loses nothing there. winId() also creates the native
// window if there is none yet.
std::int32_t TransactionCB::poignee() {
    return static_cast<std::int32_t>(winId());
}

// repaint() draws at once, where update() would wait for the event loop, which may not run while a
// reader call is in progress.
void TransactionCB::etat(const QString& texte) {
    lblEtat->setText(texte);
    lblEtat->repaint();
}

// Runs its body once: the flag is set before any dialog opens, because closing a dialog activates
// this window again. The order matters: the reader gets its owner window, loads its configuration,
// has the gaps filled in, and only then opens the session.
void TransactionCB::premiereActivation() {
    if (bFenetreActivee || !m_lecteur) return;
    bFenetreActivee = true;
    ContratFenetreCB& c = m_contrat;
    c.bTransactionOk = false;
    lblEtat->setText(QStringLiteral("Attente de démarrage"));
    sLibelleDevise = AfficherMontantsCB(
        *this, c, montants, {btConfig, btFonction, btAnnuler, OKButton, Frame1}, m_ctx.horloge.maintenant());
    repaint();
    m_lecteur->avecFenetre(acb::FenetreProprietaire, poignee());
    m_lecteur->configuration(acb::ChargerConfiguration);
    // Each setting reported as missing opens its own dialog. One that is given up does not stop
    // the sequence: the session is still tried, and OuvrirSessionLecteur() reports a failure.
    if (!m_lecteur->lire(acb::LiaisonConfiguree))
        configurer(acb::DialogueLiaison, QStringLiteral("Configuration de la liaison lecteur, en cours"));
    if (!m_lecteur->lire(acb::ImpressionConfiguree))
        configurer(acb::DialogueImpression, QStringLiteral("Configuration de l'impression, en cours"));
    if (!m_lecteur->lire(acb::ModemConfigure))
        configurer(acb::DialogueModem, QStringLiteral("Configuration du modem, en cours"));
    OuvrirSessionLecteur();
    // Done last, because the dialogs and messages above would take the focus away again.
    if (c.bSaisieSomme) montants.txtMontant->setFocus();
}

// The configuration is saved only when the dialog call returns true; otherwise nothing is written.
// Only the link dialog refreshes the menus.
void TransactionCB::configurer(acb::Operation dialogue, const QString& enCours) {
    etat(enCours);
    if (m_lecteur->avecFenetre(dialogue, poignee())) {
        m_lecteur->configuration(acb::EnregistrerConfiguration);
        if (dialogue == acb::DialogueLiaison) MAJ_MenusLecteur();
    }
    etat(kAttenteCommande);
}

// Goes from the checks to the debit and its record; each early return leaves the window open for
// another try. Inside this method the name etat means the shared payment state and hides the
// etat() method.
void TransactionCB::transaction() {
    ContratFenetreCB& c = m_contrat;
    EtatPaiementCB& etat = PaiementCB(m_ctx);
    // A debit whose outcome is not known is settled by the user first: no
    // new request while it may have been done.
    if (const std::optional<bool> fait =
            DemanderIssueDebitCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm());
        !fait || *fait) {
        // Three outcomes: no answer leaves the window open with the doubt still standing; yes ends
        // this payment with the recorded debit, without a second request; no goes on below to a
        // new one.
        if (fait) terminer(etat.dernierDebit->montant, etat.dernierDebit->devise);
        return;
    }
    // The session may have been stopped from the menu since the first activation. The call does
    // nothing when one is open and returns no result, so the state is read again before going on.
    OuvrirSessionLecteur();
    if (!m_lecteur->lire(acb::SessionOuverte)) return;
    if (c.bSaisieSomme && !ControlerMontantSaisiCB(m_ctx.ihm(), c, montants.txtMontant, true)) return;
    if (!MontantTransmissibleCB(c.dMontantCB)) {
        m_ctx.ihm().information(TexteMontantNonTransmissibleCB(c.dMontantCB, c.lDeviseUtilisee),
                                QStringLiteral("Montant saisi"), dialogues::Icone::Exclamation);
        return;
    }
    // Noted before the request, and the terminal's answer as soon as it
    // is back, before the session is closed.
    if (!NoterDebutDebitCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm(), c.dMontantCB,
                           c.lDeviseUtilisee))
        return;
    // Copies of what was asked, needed because the debit call can overwrite both contract fields.
    // They serve to restore the fields or to compare them with what was debited.
    const Montant demande = c.dMontantCB;
    const std::int32_t deviseDemandee = c.lDeviseUtilisee;
    // The terminal may change the amount and the currency it debited.
    const IssueDebitCB issue = m_lecteur->debiter(poignee(), c.dMontantCB, c.lDeviseUtilisee);
    NoterFinDebitCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm(), issue, c.dMontantCB,
                    c.lDeviseUtilisee);
    if (issue == IssueDebitCB::Refuse) return;
    // Done, but its answer not handed over (its row refused): to be
    // settled before anything else, never closed as a success.
    if (issue == IssueDebitCB::Effectue && DebitInconnuCB(etat)) return;
    // With no certain answer, the contract goes back to the amount and currency asked before the
    // user is questioned. Only a yes goes on to terminer(); a no or no answer keeps the window
    // open.
    if (issue == IssueDebitCB::Inconnue) {
        c.dMontantCB = demande;
        c.lDeviseUtilisee = deviseDemandee;
        const std::optional<bool> fait =
            DemanderIssueDebitCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm());
        if (!fait || !*fait) return;
    } else {
        SignalerAutreMontantDebiteCB(m_ctx.ihm(), c.dMontantCB, c.lDeviseUtilisee, demande, deviseDemandee);
    }
    terminer(etat.dernierDebit->montant, etat.dernierDebit->devise);
}

// bTransactionOk has to be set before fermer(): it is what makes the closing skip its question and
// return Accepted. The transaction button is disabled first so that no second debit can start
// while the session is being closed.
void TransactionCB::terminer(Montant debite, std::int32_t devise) {
    ContratFenetreCB& c = m_contrat;
    c.dMontantCB = debite;
    c.lDeviseUtilisee = devise;
    if (sTexteReponse.isEmpty()) sTexteReponse = TexteReponseDebitCB(debite, devise);
    c.bTransactionOk = true;
    OKButton->setEnabled(false);
    btFonction->setEnabled(false);
    FermerSessionLecteur();
    fermer();
}

// A blank amount lets the focus leave the box. transaction() checks a typed amount again before
// any request, so leaving it blank here commits nothing.
bool TransactionCB::sortieMontant() {
    return montants.txtMontant->text().trimmed().isEmpty() ||
           ControlerMontantSaisiCB(m_ctx.ihm(), m_contrat, montants.txtMontant, false);
}

// Opens at the mouse pointer, even when the button was pressed from the keyboard.
void TransactionCB::afficherMenu() {
    mnuConfig->exec(QCursor::pos());
}

// Reports a failure but returns nothing, so a caller that needs the session must read
// SessionOuverte afterwards. The pointer is restored before the message, which would otherwise
// appear under an hourglass.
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

// A failed closing is reported but does not hold back the caller, so the window can still close.
// The menus are refreshed even when there was no session to stop.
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

// The reader decides what is allowed in its present state; this only copies its answer. It has to
// be called after each change of session or link.
void TransactionCB::MAJ_MenusLecteur() {
    const MenusLecteurCB menus = m_lecteur->menus();
    btFonction->setEnabled(menus.fonctions);
    mnuConnexLecteur->setEnabled(menus.demarrer);
    mnuDeconnexLecteur->setEnabled(menus.arreter);
    mnuConfigLiaisonLecteur->setEnabled(menus.liaison);
    mnuConfigLiaisonImpr->setEnabled(menus.impression);
    mnuConfigLiaisonModem->setEnabled(menus.modem);
}

// Keeps three things in step: the menu's mark, the reader and the stored setting that the
// constructor reads next time.
void TransactionCB::AfficherAlertes(bool bAfficher) {
    mnuAlertDlg->setChecked(bAfficher);
    m_lecteur->afficherAlertes(bAfficher);
    EcrireAlertesCB(m_ctx.requete.RepWindows, bAfficher);
}

// Once a closing has been accepted, m_fermee makes a later request pass at once, without a second
// question, session closing or trace. A refusal leaves it false, so the question is asked again
// next time.
bool TransactionCB::fermetureAcceptee() {
    if (m_fermee) return true;
    const EtatPaiementCB& etat = PaiementCB(m_ctx);
    const QString texte = DebitInconnuCB(etat)
                              ? TexteDebitInconnuCB(*etat.dernierDebit)
                              : QStringLiteral("La transaction n'a pas été effectuée.\r\n\r\n");
    // The question is put only when no debit succeeded. If the last debit's outcome is unknown,
    // the text says so instead of stating that nothing was done.
    if (!m_contrat.bTransactionOk &&
        m_ctx.ihm().message({texte + QStringLiteral("Voulez-vous vraiment annuler ?"),
                             QStringLiteral("Annulation de la transaction"), dialogues::Icone::Question,
                             dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return false;
    // The window can also be closed when the reader could not be created.
    if (m_lecteur) FermerSessionLecteur();
    if (!m_contrat.bTransactionOk) {
        EcrireTrace(m_ctx.requete, m_ctx.horloge,
                    DebitInconnuCB(etat) ? QStringLiteral("*** Transaction d'issue inconnue, à vérifier")
                                         : QStringLiteral("*** Transaction non effectuée"));
    } else {
        // Its answer was handed over with the debit's record when the
        // terminal said it done (NoterFinDebitCB): written again here, bare,
        // it would tell the host of a debit its record may say untold.
        EcrireTrace(m_ctx.requete, m_ctx.horloge,
                    TraceTransactionEffectueeCB(m_contrat.dMontantCB, m_contrat.lDeviseUtilisee));
    }
    m_fermee = true;
    return true;
}

void TransactionCB::fermer() {
    if (fermetureAcceptee()) done(m_contrat.bTransactionOk ? QDialog::Accepted : QDialog::Rejected);
}

// QDialog calls this on Escape; going through fermer() makes that key ask the same question as the
// cancel button.
void TransactionCB::reject() {
    fermer();
}

// Ignoring the event keeps the window open after a refusal. Otherwise done() gives the opener the
// same result code as the other ways of closing.
void TransactionCB::closeEvent(QCloseEvent* e) {
    if (!fermetureAcceptee()) {
        e->ignore();
        return;
    }
    e->accept();
    done(m_contrat.bTransactionOk ? QDialog::Accepted : QDialog::Rejected);
}
