/*
 * Runs card operations through LancerTransactionCB(), with a keypad on screen for the terminal's
 * input. The transaction button and the menu's card operations all go through executer(), which
 * settles operations left in doubt, locks the window, records the request, runs it and records its
 * outcome. While the request runs, callbacks show its messages and process events so that the
 * keypad still answers. bTransactionEnCours marks that time: it blocks a second operation and any
 * closing, and DebutTransac() must be followed by FinTransac() or liberer(). The opener reads the
 * outcome in the shared contract.
 */
#include "cardpayment/ui/TransactionCB_WP.h"

#include "cardpayment/LiaisonCB.h"
#include "cardpayment/PaiementCB.h"
#include "cardpayment/ui/ControlesCB.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Trace.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/FenetresCommunes.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/FenetreAutonome.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

// Top of the button row, in twips, just below the keypad frame, which ends at 60 + 2220 = 2280.
constexpr int kHautBoutons = 2340;

// Waits with the window still painted.
void patienter(int ms) {
    // A local event loop also delivers clicks during the wait, so a caller that must not be
    // disturbed keeps the window marked busy meanwhile.
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

// The messages use Windows line ends; the label needs only the line feed.
QString texteEcran(QString t) {
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The contract and the link's module are references into the shared payment state, not copies:
// what is changed here is seen by the opener and by the link.
TransactionCB_WP::TransactionCB_WP(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_contrat(PaiementCB(ctx).contrat),
      m_module(PaiementCB(ctx).module) {
    setObjectName(QStringLiteral("TransactionCB_WP"));
    setWindowTitle(QStringLiteral("Paiement par carte bancaire"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("*** Chargement fenêtre Transaction CB"));
    ChargerContratCB(m_contrat);
    bTransactionEnCours = false;
    sTexteReponse.clear();
    construire();
    // The button is built but not shown; the functions menu opens from btConfig instead.
    btFonction->hide();
    btConfig->setToolTip(QString());
}

// Builds the controls in a client area of 8805 by 2820 twips. The close button is set apart at the
// right, and its edge (7320 + 1455 = 8775) lines up with that of the keypad frame (6090 + 2685).
void TransactionCB_WP::construire() {
    setFixedSize(twips(8895 - 90), twips(3240 - 420));
    montants = ConstruireMontantsCB(this);

    Frame1 = new QGroupBox(QStringLiteral("Etat "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120), twips(600), twips(5850), twips(1590));
    lblEtat = EtiquetteCB(Frame1, "lblEtat", {}, 120, 270, 5610, 1200);
    lblEtat->setAlignment(Qt::AlignCenter);
    lblEtat->setWordWrap(true);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twips(6090), twips(60), twips(2685), twips(2220));
    Frame2->setToolTip(
        QStringLiteral("Clavier opérationnel uniquement si le message d'état implique une saisie"));
    txtCodeSaisi = new QLineEdit(Frame2);
    txtCodeSaisi->setObjectName(QStringLiteral("txtCodeSaisi"));
    txtCodeSaisi->setGeometry(twips(120), twips(180), twips(2445), twips(345));
    // Read-only and without focus: its content comes only from toucheClavier(), not from the
    // physical keyboard.
    txtCodeSaisi->setReadOnly(true);
    txtCodeSaisi->setFocusPolicy(Qt::NoFocus);
    // The keys typed are those of the card holder's secret code: shown as
    // many marks, never in the clear.
    txtCodeSaisi->setEchoMode(QLineEdit::Password);
    struct Touche {
        const char* legende;
        int ligne, colonne;
        const char* couleur;
        const char* bulle;
    };
    // The position in this table is the key's index in btTouche and in its object name. The digits
    // must stay first and in order, since the test on i below relies on indexes 0 to 9 being
    // digits.
    static const Touche touches[14] = {
        {"0", 3, 1, "white", nullptr},        {"1", 0, 0, "white", nullptr},
        {"2", 0, 1, "white", nullptr},        {"3", 0, 2, "white", nullptr},
        {"4", 1, 0, "white", nullptr},        {"5", 1, 1, "white", nullptr},
        {"6", 1, 2, "white", nullptr},        {"7", 2, 0, "white", nullptr},
        {"8", 2, 1, "white", nullptr},        {"9", 2, 2, "white", nullptr},
        {"F", 3, 0, "#c0c0c0", "Forçage"},    {"A", 0, 3, "#ff4040", "Annulation"},
        {"C", 1, 3, "#ffff40", "Correction"}, {"V", 2, 3, "#40c040", "Validation"},
    };
    for (int i = 0; i < 14; ++i) {
        const Touche& t = touches[i];
        auto* b = new QPushButton(QString::fromLatin1(t.legende), Frame2);
        b->setObjectName(QStringLiteral("btTouche_%1").arg(i));
        // Columns are 615 twips apart and rows 390. Key V, row 2 and column 3, lands at 120 + 3 *
        // 615 = 1965 and 630 + 2 * 390 = 1410.
        b->setGeometry(twips(120 + t.colonne * 615), twips(630 + t.ligne * 390), twips(555), twips(345));
        b->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(t.couleur)));
        // Pressing a key must not take the focus from the amount box, which would set off the
        // check made when that box is left.
        b->setFocusPolicy(Qt::NoFocus);
        if (t.bulle) b->setToolTip(QString::fromUtf8(t.bulle));
        // A digit is a digit of the secret code: the journal of a scripted
        // run does not name it.
        if (i <= 9) b->setProperty(dialogues::kSaisieMasquee, true);
        connect(b, &QPushButton::clicked, this, [this, i] { toucheClavier(i); });
        btTouche[static_cast<std::size_t>(i)] = b;
    }

    OKButton = BoutonCB(this, "OKButton", QStringLiteral("&Transaction"), 120, kHautBoutons, 1455, 375);
    OKButton->setDefault(true);
    btConfig = BoutonCB(this, "btConfig", QStringLiteral("&Maintenance"), 1695, kHautBoutons, 1455, 375);
    btFonction = BoutonCB(this, "btFonction", QStringLiteral("&Fonctions"), 3270, kHautBoutons, 1455, 375);
    btAnnuler = BoutonCB(this, "btAnnuler", QStringLiteral("&Fermer"), 7320, kHautBoutons, 1455, 375);

    mnuFonctions = new QMenu(this);
    mnuFonctions->setObjectName(QStringLiteral("mnuFonctions"));
    // Returns nothing, because these entries are not enabled or disabled one by one: their
    // handlers test bTransactionEnCours themselves.
    const auto entree = [this](const char* nom, const QString& texte, auto action) {
        QAction* a = mnuFonctions->addAction(texte);
        a->setObjectName(QString::fromLatin1(nom));
        connect(a, &QAction::triggered, this, action);
    };
    entree("mnuConfigLiaisonImpr_WP", QStringLiteral("Paramètres transactions Carte Bancaire..."), [this] {
        // The settings stay closed while a request is running.
        if (bTransactionEnCours) return;
        OuvrirFenetreCommune(m_ctx, QStringLiteral("Params_CB"));
    });
    mnuFonctions->addSeparator();
    entree("mnuDebitModeDegrade", QStringLiteral("Débiter la carte en mode dégradé"),
           [this] { executer(DeclencheurCB::DebitModeDegrade); });
    entree("mnuAnnulationCB", QStringLiteral("Annuler la dernière transaction..."),
           [this] { executer(DeclencheurCB::Annulation); });
    entree("mnuDuplicata", QStringLiteral("Imprimer le dernier ticket..."),
           [this] { executer(DeclencheurCB::Duplicata); });
    entree("mnuRecapituler", QStringLiteral("Récapitulatif des transactions..."),
           [this] { executer(DeclencheurCB::Recapitulatif); });
    entree("mnuCredit", QStringLiteral("Créditer la carte bancaire..."),
           [this] { executer(DeclencheurCB::Credit); });

    connect(OKButton, &QPushButton::clicked, this, [this] { executer(DeclencheurCB::Transaction); });
    connect(btAnnuler, &QPushButton::clicked, this, &TransactionCB_WP::fermer);
    connect(btConfig, &QPushButton::clicked, this, &TransactionCB_WP::afficherMenu);
    connect(montants.btMonnaie, &QPushButton::clicked, this, &TransactionCB_WP::changerMonnaie);
    // Checked whole when left (a paste kept whole, not cut to the box's
    // length into another amount), not when left for the cancel button.
    montants.txtMontant->definirControle([this] { return sortieMontant(); }, btAnnuler);
}

// Resets the success flag, shows the amounts, then gives the link its exchange directory. If that
// fails, the error text is shown and only the close button stays enabled, so no operation can be
// started.
void TransactionCB_WP::premiereActivation() {
    ContratFenetreCB& c = m_contrat;
    c.bTransactionOk = false;
    sLibelleDevise = AfficherMontantsCB(
        *this, c, montants, {OKButton, btConfig, btFonction, btAnnuler, Frame1}, m_ctx.horloge.maintenant());
    repaint();
    if (c.bSaisieSomme) montants.txtMontant->setFocus();
    repaint();
    AfficheMessage(QStringLiteral("Attente de démarrage"), 0);
    const QString erreur = DefinirRepertoireCB(m_module, m_ctx.requete.RepEchange);
    if (!erreur.isEmpty()) {
        btConfig->setEnabled(false);
        btFonction->setEnabled(false);
        OKButton->setEnabled(false);
        m_ctx.ihm().information(erreur, QStringLiteral("Problème d'installation"),
                                dialogues::Icone::Critique);
    }
}

// Draws the text at once, then waits only for a positive delay. The link's callback passes 0, so
// its messages do not hold up the exchange.
void TransactionCB_WP::AfficheMessage(const QString& sMess, std::int32_t lTempo_ms) {
    lblEtat->setText(texteEcran(sMess));
    lblEtat->repaint();
    if (lTempo_ms > 0) patienter(lTempo_ms);
}

// Keeps the member tested in this class and the property readable from outside it equal; both must
// change together.
void TransactionCB_WP::occuper(bool occupee) {
    bTransactionEnCours = occupee;
    setProperty(dialogues::kFenetreOccupee, occupee);
}

// On false nothing has been changed and the caller simply stops. On true the window is busy and
// its buttons are disabled until FinTransac() or liberer() is called. A typed amount is checked
// only for operations that ask for it.
bool TransactionCB_WP::DebutTransac(bool bTestMontant) {
    if (bTransactionEnCours) return false;
    ContratFenetreCB& c = m_contrat;
    if (c.bSaisieSomme && bTestMontant && !ControlerMontantSaisiCB(m_ctx.ihm(), c, montants.txtMontant, true))
        return false;
    occuper(true);
    for (QPushButton* b : {btConfig, btFonction, OKButton, btAnnuler})
        b->setEnabled(false);
    return true;
}

// Closes the run begun by DebutTransac(). bDebit says that success counts as the payment expected
// by the opener, bQuit that the window closes after a success.
void TransactionCB_WP::FinTransac(bool bDebit, std::int16_t Iret, bool bQuit) {
    // Status 0 to 2 means done; a negative one means no status, and a higher one a refusal.
    // executer() applies the same limits when it records the result.
    const bool faite = Iret >= 0 && Iret <= 2;
    if (faite) {
        // Leaves the last message readable for a second. The window is still busy then, so a click
        // cannot start another operation or close it.
        patienter(1000);
        occuper(false);
    }
    // The summary is traced with the card number cut to its last digits.
    EcrireTrace(m_ctx.requete, m_ctx.horloge, MessageEtatCB(m_module, true));
    // A debit whose answer could not be handed over (its row refused) is
    // not this window's success: it stays to be settled.
    if (faite && bDebit && !DebitInconnuCB(PaiementCB(m_ctx))) {
        // What the terminal debited, as its result says.
        if (sTexteReponse.isEmpty())
            sTexteReponse = TexteReponseDebitCB(m_module.MontantResultatCB, deviseDebit());
        m_contrat.bTransactionOk = true;
    }
    // Has to come before fermer(), because fermetureAcceptee() refuses to close a busy window.
    liberer();
    // A debit not handed over stays open: the window asks about it.
    if (faite && bQuit && (!bDebit || m_contrat.bTransactionOk)) fermer();
}

// Undoes DebutTransac(). It is also called directly when the start of an operation could not be
// recorded, as FinTransac() is not reached in that case. Enabling btFonction does not make it
// visible.
void TransactionCB_WP::liberer() {
    for (QPushButton* b : {btConfig, btFonction, OKButton, btAnnuler})
        b->setEnabled(true);
    occuper(false);
}

// The trigger is turned into a description (service, amount, question, whether it ends the
// window), so this one path serves them all. An operation code of 0 skips both the settling of
// earlier doubts and the recording.
void TransactionCB_WP::executer(DeclencheurCB declencheur) {
    if (bTransactionEnCours) return;
    const OperationCB op = OperationDe(declencheur);
    EtatPaiementCB& etat = PaiementCB(m_ctx);
    // An operation whose outcome is not known is settled by the user first:
    // no new request that moves money while it may have been done.
    if (op.operation != 0) {
        if (const std::optional<bool> fait =
                DemanderIssueDebitCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm());
            !fait || *fait) {
            // Yes means the earlier debit was done: it becomes this payment and the window closes.
            // No answer stops here; only a no lets the new operation go on.
            if (fait) debitConfirme();
            return;
        }
        if (!DemanderIssueOperationCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm())) return;
    }
    if (!op.question.isEmpty()) {
        if (m_ctx.ihm().message({op.question, op.titre, dialogues::Icone::Question,
                                 dialogues::Boutons::OKAnnuler, 0}) != dialogues::Reponse::OK)
            return;
        // Redraws the area the question covered before the request starts.
        repaint();
    }
    if (!DebutTransac(op.testMontant)) return;
    FenetreLiaisonCB fenetre;
    fenetre.AfficheMessage = [this](const QString& texte) { AfficheMessage(texte, 0); };
    // The request runs inside this call, so without events processed along the way the keypad
    // would not respond.
    fenetre.TraiterSaisies = [this](bool attendue) { traiterSaisies(attendue); };
    const Montant montant = op.avecMontant ? m_contrat.dMontantCB : Montant();
    // An operation that moves money is noted before its request (an amount
    // the request cannot carry is refused by the link, before any request),
    // and its answer as soon as it is decoded, before its ticket is printed.
    const bool notee = op.operation != 0 && (!op.avecMontant || MontantTransmissibleCB(montant));
    const bool debit = notee && op.operation == operation_cb::Debit;
    // Sends the outcome to the debit's record or to that of the other operations. The
    // authorisation number is left empty when no result supplied one.
    const auto noterFin = [this, debit](IssueDebitCB issue, Montant fait, std::int32_t devise,
                                        const QString& autorisation = {}) {
        if (debit)
            NoterFinDebitCB(PaiementCB(m_ctx), m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm(), issue,
                            fait, devise, autorisation);
        else
            NoterFinOperationCB(PaiementCB(m_ctx), m_ctx.bases, m_ctx.requete, m_ctx.horloge, issue, fait,
                                devise, autorisation);
    };
    // A debit the terminal said was done, whose row could not be closed,
    // is not unknown: only its row is retried, at the next "Transaction".
    const auto inconnue = [&etat, debit] {
        return debit ? DebitInconnuCB(etat) && !etat.dernierDebit->effectueNonNote
                     : OperationInconnueCB(etat);
    };
    if (notee) {
        // Without a record no request is sent. The window was already locked by DebutTransac(), so
        // it has to be released here.
        if (!NoterDebutDebitCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm(), montant,
                               m_contrat.lDeviseUtilisee, op.operation)) {
            liberer();
            return;
        }
        fenetre.ResultatRecu = [this, noterFin] {
            // A result not understood tells nothing of the operation: it
            // stays noted as asked.
            if (m_module.StatutCB < 0) return;
            // A status of 1 is recorded as done, with the amount and currency of the result; a
            // status of 5 is recorded as refused.
            noterFin(m_module.StatutCB <= 2 ? IssueDebitCB::Effectue : IssueDebitCB::Refuse,
                     m_module.MontantResultatCB, deviseDebit(), m_module.NumeroAutorisationCB);
        };
    }
    // Returns when the exchange is over; ResultatRecu may already have closed the record by then.
    const std::int16_t statut =
        LancerTransactionCB(m_module, m_ctx.requete, montant,
                            static_cast<std::int16_t>(m_contrat.lDeviseUtilisee), op.service, fenetre);
    // A request the server turned down was never run; anything else with
    // no status may have moved money.
    const bool refusee = m_module.CodeRequeteCB >= 2 && m_module.CodeRequeteCB <= 4;
    // Runs only if the result callback did not settle the record. With status -1 and request code
    // 3 it is recorded as refused; with -1 and a code outside 2 to 4, as unknown. The amount and
    // currency are those asked, since no result can be relied on.
    if (notee && inconnue())
        noterFin(statut < 0 && refusee ? IssueDebitCB::Refuse : IssueDebitCB::Inconnue, montant,
                 m_contrat.lDeviseUtilisee);
    AfficheMessage(MessageEtatCB(m_module), 0);
    // Shown before FinTransac(), which may close the window.
    if (debit && statut >= 0 && statut <= 2)
        SignalerAutreMontantDebiteCB(m_ctx.ihm(), m_module.MontantResultatCB, deviseDebit(), montant,
                                     m_contrat.lDeviseUtilisee);
    FinTransac(op.debit, statut, op.quitter);
    // Asked after FinTransac() has released the window, so that a yes can close it through
    // debitConfirme(). For an operation other than a debit the answer only settles the record, and
    // the window stays open.
    if (notee && inconnue()) {
        AfficheMessage(MessageEtatCB(m_module) +
                           (debit ? QStringLiteral("\r\nDébit") : QStringLiteral("\r\nOpération")) +
                           QStringLiteral(" d'issue inconnue : vérifiez sur le terminal."),
                       0);
        if (!debit) {
            DemanderIssueOperationCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm());
            return;
        }
        const std::optional<bool> fait =
            DemanderIssueDebitCB(etat, m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm());
        if (fait && *fait) debitConfirme();
    }
}

// Ends the window with the recorded debit, which must exist. It replaces any answer text kept so
// far and sets the success flag before fermer(), so that no question is asked.
void TransactionCB_WP::debitConfirme() {
    const DebitCB& d = *PaiementCB(m_ctx).dernierDebit;
    sTexteReponse = TexteReponseDebitCB(d.montant, d.devise);
    m_contrat.bTransactionOk = true;
    fermer();
}

std::int32_t TransactionCB_WP::deviseDebit() const {
    // The result's currency when it names one, else the one asked.
    return DeviseResultatCB(m_module).value_or(m_contrat.lDeviseUtilisee);
}

void TransactionCB_WP::traiterSaisies(bool toucheAttendue) {
    QCoreApplication::processEvents();
    // The module's flag is read after the events are processed, because a key pressed during them
    // may have answered the request already.
    if (toucheAttendue && m_module.ToucheAttendue) m_ctx.ihm().entreeAttendue(*this);
}

// A blank box may be left freely; DebutTransac() checks a typed amount again when the operation
// needs one.
bool TransactionCB_WP::sortieMontant() {
    return montants.txtMontant->text().trimmed().isEmpty() ||
           ControlerMontantSaisiCB(m_ctx.ihm(), m_contrat, montants.txtMontant, false);
}

// The currency button is not among those DebutTransac() disables, so the test is made here.
// executer() reads the contract's currency again after the request, and a switch in between would
// record the wrong one.
void TransactionCB_WP::changerMonnaie() {
    if (!bTransactionEnCours) ChangerMonnaieCB(m_contrat, montants);
}

// The key goes to the module first, and the display changes only if it was accepted. From two
// marks, a digit gives three, C takes one back, V or A empties the box and F leaves it as it is. C
// on an empty box does nothing.
void TransactionCB_WP::toucheClavier(int index) {
    const QString touche = btTouche.at(static_cast<std::size_t>(index))->text().trimmed();
    if (!EnvoyerToucheCB(m_module, touche)) return;
    QString code = txtCodeSaisi->text();
    if (touche == u"C")
        code.chop(1);
    else if (touche == u"V" || touche == u"A")
        code.clear();
    else if (touche != u"F")
        code += touche;
    txtCodeSaisi->setText(code);
}

void TransactionCB_WP::afficherMenu() {
    if (bTransactionEnCours) return;
    mnuFonctions->exec(QCursor::pos());
}

// Refuses with a beep while a request is running, since executer() is still at work in this
// window. A successful debit closes without a question; otherwise the user must confirm.
bool TransactionCB_WP::fermetureAcceptee() {
    if (bTransactionEnCours) {
        QApplication::beep();
        return false;
    }
    // Its answer was handed over with the debit's record when the terminal
    // said it done (NoterFinDebitCB): written again here, bare, it would
    // tell the host of a debit its record may say untold.
    if (m_contrat.bTransactionOk) return true;
    const EtatPaiementCB& etat = PaiementCB(m_ctx);
    const bool inconnu = DebitInconnuCB(etat);
    // A credit or a cancel whose outcome is not known is said first.
    const QString autre =
        OperationInconnueCB(etat) ? TexteDebitInconnuCB(*etat.derniereOperation) : QString();
    // The text can join two warnings: first the other operation in doubt, then the debit,
    // described either as unknown or as not done.
    if (m_ctx.ihm().message(
            {autre +
                 (inconnu ? TexteDebitInconnuCB(*etat.dernierDebit)
                          : QStringLiteral("La transaction débit n'a pas été effectuée.\r\n\r\n")) +
                 QStringLiteral("Voulez-vous vraiment annuler ?"),
             QStringLiteral("Annulation de la transaction"), dialogues::Icone::Question,
             dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return false;
    // Traced only after the user has confirmed, so a refused closing leaves no line.
    EcrireTrace(m_ctx.requete, m_ctx.horloge,
                inconnu ? QStringLiteral("*** Transaction débit d'issue inconnue, à vérifier")
                        : QStringLiteral("*** Transaction débit non effectuée"));
    return true;
}

void TransactionCB_WP::fermer() {
    if (fermetureAcceptee()) done(m_contrat.bTransactionOk ? QDialog::Accepted : QDialog::Rejected);
}

// Escape arrives here through QDialog and gets the same checks as the close button, including the
// refusal while busy.
void TransactionCB_WP::reject() {
    fermer();
}

// A refused closing must ignore the event, or Qt would hide the window during a running request.
void TransactionCB_WP::closeEvent(QCloseEvent* e) {
    if (!fermetureAcceptee()) {
        e->ignore();
        return;
    }
    e->accept();
    done(m_contrat.bTransactionOk ? QDialog::Accepted : QDialog::Rejected);
}
