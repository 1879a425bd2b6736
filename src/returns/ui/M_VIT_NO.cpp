/*
 * Drives the window of the NOEMIE returns, which has two faces: a summary of the load, then a walk
 * through the rejected lots. The state lives in the logic object; handlers call it and afficher
 * copies that state back to the widgets, so a change made in the logic shows only after afficher.
 * CommandeRetoursNOE fixes the order: failure answer, load, activation steps, window, then
 * quitter. A successful validation goes through recharger, which repeats the load and the
 * activation without opening a second window.
 */
#include "returns/ui/M_VIT_NO.h"

#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/ui/Listes.h"
#include "lots/Reemission.h"
#include "lots/ui/F_VIT_REE.h"
#include "returns/LotsSansART.h"
#include "returns/ui/EditionBordereauRSP.h"
#include "returns/ui/F_VIT_NOART.h"
#include "returns/ui/FrmGestionMessageService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

template <class W> W* Nomme(W* w, const char* nom) {
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

// The number of columns comes from the headers, so the two cannot disagree. The table starts
// hidden and empty; afficher decides when it is seen.
QTableWidget* Liste(QWidget* parent, const char* nom, const QStringList& colonnes) {
    auto* t = Nomme(new QTableWidget(0, static_cast<int>(colonnes.size()), parent), nom);
    t->setHorizontalHeaderLabels(colonnes);
    PresenterTableDeLignes(*t, HauteurLignes::Style);
    t->hide();
    return t;
}

// Replaces the whole content of a table, one item per cell. Old items are deleted first, so a row
// shorter than the table leaves blank cells and not text from the previous fill.
void Remplir(QTableWidget* t, const QList<QStringList>& lignes, const QList<QColor>& couleurs) {
    t->clearContents();
    t->setRowCount(static_cast<int>(lignes.size()));
    for (int r = 0; r < lignes.size(); ++r)
        for (int c = 0; c < lignes[r].size(); ++c) {
            auto* e = new QTableWidgetItem(lignes[r][c]);
            // couleurs may be shorter than lignes: value(r) then gives an invalid colour and
            // couleurs[r] is not read. Liste_Rejet passes an empty list, so value(0) is already
            // invalid and its rows keep the normal background.
            if (couleurs.value(r).isValid()) e->setBackground(couleurs[r]);
            t->setItem(r, c, e);
        }
    t->resizeColumnsToContents();
}

} // namespace

M_VIT_NO::M_VIT_NO(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ctx(ctx), m_noe(ctx) {
    setObjectName(QStringLiteral("M_VIT_NO"));
    setWindowTitle(QStringLiteral("Gestion des Retours de Télétransmission NOEMIE"));
    QFont police = font();
    police.setBold(true);
    setFont(police);
    Frame1 = Nomme(new QFrame(this), "Frame1");
    Frame1->setFrameShape(QFrame::Box);
    message = Nomme(new QLabel(Frame1), "message");
    message->setFrameShape(QFrame::Box);
    message->setAlignment(Qt::AlignCenter);
    message->setMinimumHeight(50);
    CompteRenduARL = Nomme(new QListWidget(Frame1), "CompteRenduARL");
    CompteRenduARL->setToolTip(QStringLiteral("Visualisation des ARL positifs"));
    CompteRenduARL->hide();
    MessagesIllisibles = Nomme(new QListWidget(Frame1), "MessagesIllisibles");
    MessagesIllisibles->setToolTip(QStringLiteral(
        "Retours reçus que le poste n'a pu lire, conservés entiers : à faire relire ou renvoyer"));
    MessagesIllisibles->setMaximumHeight(90);
    MessagesIllisibles->hide();
    auto bouton = [this](const QString& texte, const char* nom) {
        auto* b = Nomme(new QPushButton(texte, Frame1), nom);
        // Enter must not set off whichever button has the focus, since several of them change the
        // state of a lot.
        b->setAutoDefault(false);
        return b;
    };
    button_ok = bouton(QStringLiteral("&Ok"), "button_ok");
    button_annuler = bouton(QStringLiteral("&Annuler"), "button_annuler");
    Liste_Rejet =
        Liste(Frame1, "Liste_Rejet",
              {QStringLiteral("No Lot"), QStringLiteral("No Facture"), QStringLiteral("Explications")});
    Liste_Facture = Liste(Frame1, "Liste_Facture",
                          {QStringLiteral("No Matricule"), QStringLiteral("No Facture"),
                           QStringLiteral("Date Facture"), QStringLiteral("Montant"), QString()});
    Bouton_Precedent = bouton(QStringLiteral("<<"), "Bouton_Precedent");
    Bouton_Traitement = bouton(QString(), "Bouton_Traitement");
    Bouton_Suivant = bouton(QStringLiteral(">>"), "Bouton_Suivant");
    Bouton_TraitementManuelLOT =
        bouton(QStringLiteral("&Traitement Manuel du Lot Complet"), "Bouton_TraitementManuelLOT");
    Bouton_Reedition_Quittance = bouton(QStringLiteral("&Réédition de la FSE"), "Bouton_Reedition_Quittance");
    Bouton_Suppression_Facture =
        bouton(QStringLiteral(" &Traitement Manuel  de la FSE"), "Bouton_Suppression_Facture");
    Bouton_Retraitement_Lot =
        bouton(QStringLiteral("&Validation du Retraitement"), "Bouton_Retraitement_Lot");
    for (QPushButton* b : {Bouton_Precedent, Bouton_Traitement, Bouton_Suivant, Bouton_TraitementManuelLOT,
                           Bouton_Reedition_Quittance, Bouton_Suppression_Facture, Bouton_Retraitement_Lot})
        b->hide();

    auto* parcours = new QHBoxLayout;
    parcours->addWidget(Bouton_Precedent);
    parcours->addWidget(Bouton_Traitement, 1);
    parcours->addWidget(Bouton_Suivant);
    auto* lot = new QHBoxLayout;
    lot->addWidget(Bouton_TraitementManuelLOT);
    lot->addWidget(Bouton_Reedition_Quittance);
    lot->addWidget(Bouton_Suppression_Facture);
    lot->addWidget(Bouton_Retraitement_Lot);
    auto* fin = new QHBoxLayout;
    fin->addStretch();
    fin->addWidget(button_ok);
    fin->addWidget(button_annuler);
    auto* l = new QVBoxLayout(Frame1);
    l->addWidget(Liste_Rejet);
    l->addWidget(message);
    l->addLayout(parcours);
    l->addWidget(CompteRenduARL);
    l->addWidget(MessagesIllisibles);
    l->addWidget(Liste_Facture);
    l->addLayout(lot);
    l->addLayout(fin);
    auto* cadre = new QVBoxLayout(this);
    cadre->addWidget(Frame1);
    resize(600, 360);

    connect(button_ok, &QPushButton::clicked, this, &M_VIT_NO::Button_ok_Click);
    // The logic asks for the printing through this callback, which supplies the context and this
    // window as parent. It is set in the constructor so that it is in place before Form_Load calls
    // charger. Capturing this is sound because m_noe is a member and goes away with the window.
    m_noe.imprimerBordereauxRSP = [this](const QString& fichiers) {
        EditionBordereauxRSP(m_ctx, fichiers, this);
    };
    connect(button_annuler, &QPushButton::clicked, this, &M_VIT_NO::button_annuler_Click);
    connect(Bouton_Precedent, &QPushButton::clicked, this, &M_VIT_NO::Bouton_Precedent_Click);
    connect(Bouton_Suivant, &QPushButton::clicked, this, &M_VIT_NO::Bouton_Suivant_Click);
    connect(Bouton_Traitement, &QPushButton::clicked, this, &M_VIT_NO::Bouton_Traitement_Click);
    connect(Bouton_TraitementManuelLOT, &QPushButton::clicked, this,
            &M_VIT_NO::Bouton_TraitementManuelLOT_Click);
    connect(Bouton_Reedition_Quittance, &QPushButton::clicked, this,
            &M_VIT_NO::Bouton_Reedition_Quittance_Click);
    connect(Bouton_Suppression_Facture, &QPushButton::clicked, this, &M_VIT_NO::Liste_Facture_DblClick);
    connect(Bouton_Retraitement_Lot, &QPushButton::clicked, this, &M_VIT_NO::Bouton_Retraitement_Lot_Click);
    // The row and column of the double click are dropped: the handler reads the selected row
    // itself, which lets the button connected above share it.
    connect(Liste_Facture, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { Liste_Facture_DblClick(); });
}

bool M_VIT_NO::Form_Load() {
    const bool montrer = m_noe.charger();
    // The widgets are filled whatever the load returned; the result only tells the caller whether
    // to go on with the window.
    afficher();
    return montrer;
}

// Runs the steps that follow a reception once, in a fixed order: service messages, AbsenceART for
// one type of transmission, then the lots to re-emit. Each step may open its own window and
// finishes before the next begins.
void M_VIT_NO::Form_Activate() {
    if (m_noe.ActivationFaite) return;
    // Set before the steps and not after them, so that a second call made while one of their
    // windows is open returns at once.
    m_noe.ActivationFaite = true;
    EtatRequete& r = m_ctx.requete;
    if (r.TransmissionEnCours) {
        // Cleared on first use: when recharger activates the window again, the steps are skipped
        // unless a new transmission has set it in the meantime.
        r.TransmissionEnCours = false;
        if (retours::NbMessagesServiceNonTraites(m_ctx.bases.BaseGroupe) > 0) {
            FrmGestionMessageService messages(m_ctx, this);
            messages.Form_Load();
            m_ctx.ihm().fenetre(messages);
            // Opens the manual lot windows after the messages window has closed, while its logic
            // object still holds the list of lots.
            messages.Form_Unload();
        }
        if (r.TypeTransmission == 3) AbsenceART(m_ctx);
        if (const QList<LotNonAcquitte> lots = RechercheLotsNonAcquittes(m_ctx); !lots.isEmpty())
            ProposerReemissionLots(m_ctx, lots, retours::RetoursNOE::DelaiReemissionJours);
    }
    // ActivationFaite is now true, which afficher requires before it shows CompteRenduARL; without
    // this second display the list would stay hidden.
    afficher();
}

// Copies the whole state of the logic to the widgets and changes nothing in it, so it can be
// called after any action. n.parcours chooses the face: false shows the message and the two
// reports, true shows the rejects and the browsing buttons.
void M_VIT_NO::afficher() {
    const retours::RetoursNOE& n = m_noe;
    message->setText(n.message);
    message->setVisible(!n.parcours);
    CompteRenduARL->clear();
    CompteRenduARL->addItems(n.CompteRenduARL);
    CompteRenduARL->setVisible(!n.parcours && n.CompteRenduARLRempli && n.ActivationFaite);
    MessagesIllisibles->clear();
    if (!n.MessagesIllisibles.isEmpty()) {
        // The first line of the list is a count and not a message: with 2 unreadable messages the
        // list has 3 lines.
        MessagesIllisibles->addItem(QStringLiteral("%1 message(s) de retour illisible(s) conservé(s) :")
                                        .arg(n.MessagesIllisibles.size()));
        MessagesIllisibles->addItems(n.MessagesIllisibles);
    }
    MessagesIllisibles->setVisible(!n.parcours && !n.MessagesIllisibles.isEmpty());
    button_ok->setEnabled(n.okActif);
    button_ok->setVisible(!n.parcours && !n.reduit);
    button_annuler->setText(n.parcours ? QStringLiteral("Quitter") : QStringLiteral("&Annuler"));
    for (QPushButton* b : {Bouton_Precedent, Bouton_Traitement, Bouton_Suivant})
        b->setVisible(n.parcours);
    Bouton_Precedent->setEnabled(n.precedentActif);
    Bouton_Suivant->setEnabled(n.suivantActif);
    Bouton_Traitement->setText(n.libelleTraitement);
    Liste_Rejet->setVisible(n.parcours);
    QList<QStringList> rejets;
    for (const retours::LigneRejet& l : n.Liste_Rejet)
        rejets << QStringList{l.lot, l.facture, l.explications};
    Remplir(Liste_Rejet, rejets, {});
    const bool lot = n.parcours && n.listeFactureVisible;
    Liste_Facture->setVisible(lot);
    for (QPushButton* b : {Bouton_TraitementManuelLOT, Bouton_Reedition_Quittance, Bouton_Retraitement_Lot})
        b->setVisible(lot);
    Bouton_TraitementManuelLOT->setEnabled(n.traitementManuelLotActif);
    Bouton_Suppression_Facture->setEnabled(n.suppressionFactureActive);
    // Read before Remplir, which empties the table and loses the selection. The row is selected
    // again below if it still exists: row 4 is not restored in a list that now has 3 rows.
    const int selection = ligneFacture();
    QList<QStringList> factures;
    QList<QColor> couleurs;
    for (const retours::LigneFacture& l : n.Liste_Facture) {
        factures << QStringList{l.matricule, l.facture, l.date, l.montant, l.etat};
        // The default QColor() is invalid, which tells Remplir to leave the row uncoloured.
        couleurs << (l.couleur == retours::CouleurLigne::Jaune  ? QColor(255, 255, 0)
                     : l.couleur == retours::CouleurLigne::Cyan ? QColor(0, 255, 255)
                                                                : QColor());
    }
    Remplir(Liste_Facture, factures, couleurs);
    if (selection >= 0 && selection < Liste_Facture->rowCount()) Liste_Facture->selectRow(selection);
    // Only the height changes, so a reduced window keeps its current width.
    if (n.reduit) resize(width(), 220);
}

int M_VIT_NO::ligneFacture() const {
    return LigneChoisie(*Liste_Facture);
}

void M_VIT_NO::Button_ok_Click() {
    if (!m_noe.okActif) return;
    m_noe.commencerParcours();
    afficher();
}

void M_VIT_NO::button_annuler_Click() {
    m_noe.quitter();
    // done() does not pass through the reject() of this class, hence the call to quitter just
    // above.
    done(QDialog::Rejected);
}

void M_VIT_NO::reject() {
    // Esc and the close box leave the window as Annuler does: the host
    // always gets its answer.
    m_noe.quitter();
    QDialog::reject();
}

void M_VIT_NO::Bouton_Precedent_Click() {
    m_noe.precedent();
    // Cleared before the display, otherwise afficher would carry the row number of the lot just
    // left over to the invoices of the next one.
    Liste_Facture->clearSelection();
    afficher();
}

void M_VIT_NO::Bouton_Suivant_Click() {
    m_noe.suivant();
    Liste_Facture->clearSelection();
    afficher();
}

void M_VIT_NO::Bouton_Traitement_Click() {
    m_noe.Bouton_Traitement();
    afficher();
}

void M_VIT_NO::Bouton_TraitementManuelLOT_Click() {
    // True means the lot was settled and the data must be read again; recharger then does the
    // display itself. On false, the current state is simply shown again.
    if (m_noe.TraitementManuelLot()) return recharger();
    afficher();
}

void M_VIT_NO::Bouton_Reedition_Quittance_Click() {
    // The row is handed over as it is, even when nothing is selected, and the window is not
    // redrawn afterwards.
    m_noe.ReeditionQuittance(ligneFacture());
}

void M_VIT_NO::Bouton_Retraitement_Lot_Click() {
    if (m_noe.ValidationRetraitement()) return recharger();
    afficher();
}

void M_VIT_NO::Liste_Facture_DblClick() {
    m_noe.TraitementManuelFSE(ligneFacture());
    afficher();
}

// Starts again from the load in the same window. The selection goes first because row numbers of
// the old list mean nothing in the new one.
void M_VIT_NO::recharger() {
    Liste_Facture->clearSelection();
    if (!m_noe.charger()) {
        // Nothing is left to show, so the window closes. quitter is not called here:
        // CommandeRetoursNOE calls it once the window has returned.
        done(QDialog::Rejected);
        return;
    }
    Form_Activate();
}

std::int32_t CommandeRetoursNOE(ContexteExecution& ctx) {
    // Written before anything else, so that a run cut short leaves an "interrupted" answer for the
    // host to read.
    EcrireReponse(ctx.requete, ctx.horloge, {retours::kReponseNOEInterrompue}, QStringLiteral("B_NOE.REP"));
    M_VIT_NO fenetre(ctx);
    if (!fenetre.Form_Load()) return 0;
    // Called by hand before the window is run, so the windows of the follow-up steps come up first
    // and the summary already reflects their outcome.
    fenetre.Form_Activate();
    ctx.ihm().fenetre(fenetre);
    // Covers every way out of the window, including the close made by recharger. After Annuler or
    // Escape it is the second call, so quitter has to bear being repeated.
    fenetre.logique().quitter();
    return 0;
}
