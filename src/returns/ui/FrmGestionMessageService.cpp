/*
 * Shows one service message at a time with its lots, lets the user mark each lot, then moves on
 * when the message is validated or put off. The logic object holds the current message and the
 * decisions; the widgets only mirror it and are refilled by AffichageMessage after a load, a
 * decision or a move to another message. Form_Load has to run before the window is shown, because
 * the constructor leaves the texts and the table empty. Form_Unload has to run once the window is
 * closed, while the object still exists, since it reads the manual lots from the same logic
 * object.
 */
#include "returns/ui/FrmGestionMessageService.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/Listes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so that it can be created, named and stored in a single
// expression. The name is read as Latin-1.
template <class W> W* Nomme(W* w, const char* nom) {
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

} // namespace

FrmGestionMessageService::FrmGestionMessageService(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ctx(ctx), m_messages(ctx) {
    setObjectName(QStringLiteral("FrmGestionMessageService"));
    setWindowTitle(QStringLiteral("Gestion des Message de Services Reçus"));
    LblNoFic = Nomme(new QLabel(this), "LblNoFic");
    QFont f = LblNoFic->font();
    f.setBold(true);
    f.setUnderline(true);
    LblNoFic->setFont(f);
    LblNofichier = Nomme(new QLabel(this), "LblNofichier");
    // setFont copies the font, so f can be changed and used again: LblNoFic keeps bold and
    // underline, LblNofichier gets bold only.
    f.setUnderline(false);
    LblNofichier->setFont(f);
    message = Nomme(new QLabel(this), "message");
    message->setAlignment(Qt::AlignCenter);
    Label2 = Nomme(new QLabel(QStringLiteral("Contenu du Message de Service"), this), "Label2");
    TxtContenu = Nomme(new QPlainTextEdit(this), "TxtContenu");
    Label1 = Nomme(
        new QLabel(QStringLiteral("Retraitement des lots du fichier de télétransmission concerné"), this),
        "Label1");
    Liste_FSE = Nomme(new QTableWidget(0, 3, this), "Liste_FSE");
    Liste_FSE->setHorizontalHeaderLabels({QStringLiteral("No Lot"), QStringLiteral("Nb Facture(s)"),
                                          QStringLiteral("Conduite à tenir pour le lot")});
    PresenterTableDeLignes(*Liste_FSE, HauteurLignes::Style);
    auto bouton = [this](const QString& texte, const char* nom, const QString& bulle) {
        auto* b = Nomme(new QPushButton(texte, this), nom);
        b->setToolTip(bulle);
        // None of the four buttons is auto-default or default, so Enter alone neither marks a lot
        // nor validates the message.
        b->setAutoDefault(false);
        return b;
    };
    button_RetraitementOk = bouton(QStringLiteral("&Retraitement du lot"), "button_RetraitementOk",
                                   QStringLiteral("Retraitement du lot sélectionné "));
    button_TT_manuel = bouton(QStringLiteral("&Traitement manuel du lot"), "button_TT_manuel",
                              QStringLiteral("Traitement manuel du lot sélectionné "));
    BoutonOK = bouton(QStringLiteral("&Ok"), "BoutonOK",
                      QStringLiteral("Traitement des lots correspondants au message de service"));
    BoutonAnnuler = bouton(QStringLiteral("&Annuler"), "BoutonAnnuler",
                           QStringLiteral("Ne pas traiter ce message de service pour l'instant"));
    LblOrigine = Nomme(new QLabel(this), "LblOrigine");
    LblOrigine->setFrameShape(QFrame::Box);
    LblOrigine->setAlignment(Qt::AlignCenter);

    auto* entete = new QHBoxLayout;
    entete->addWidget(LblNoFic);
    entete->addWidget(LblNofichier, 1);
    auto* decisions = new QHBoxLayout;
    decisions->addWidget(button_RetraitementOk);
    decisions->addWidget(button_TT_manuel);
    decisions->addStretch();
    decisions->addWidget(BoutonOK);
    decisions->addWidget(BoutonAnnuler);
    auto* l = new QVBoxLayout(this);
    l->addLayout(entete);
    l->addWidget(message);
    l->addWidget(Label2);
    l->addWidget(TxtContenu);
    l->addWidget(Label1);
    l->addWidget(Liste_FSE);
    l->addLayout(decisions);
    l->addWidget(LblOrigine);
    resize(600, 440);

    connect(Liste_FSE, &QTableWidget::itemSelectionChanged, this,
            &FrmGestionMessageService::Liste_FSE_Selection);
    connect(button_RetraitementOk, &QPushButton::clicked, this, [this] { decision(QStringLiteral("R")); });
    connect(button_TT_manuel, &QPushButton::clicked, this, [this] { decision(QStringLiteral("M")); });
    connect(BoutonOK, &QPushButton::clicked, this, &FrmGestionMessageService::BoutonOK_Click);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &FrmGestionMessageService::BoutonAnnuler_Click);
}

void FrmGestionMessageService::Form_Load() {
    m_messages.charger();
    AffichageMessage();
}

int FrmGestionMessageService::ligne() const {
    return LigneChoisie(*Liste_FSE);
}

void FrmGestionMessageService::AffichageMessage() {
    // Emptying and refilling the table would otherwise emit itemSelectionChanged and run
    // Liste_FSE_Selection on rows that are half built.
    const QSignalBlocker bloque(Liste_FSE);
    button_RetraitementOk->setEnabled(false);
    button_TT_manuel->setEnabled(false);
    Liste_FSE->clearSelection();
    Liste_FSE->setRowCount(0);
    if (!m_messages.aMessage()) return;
    LblNoFic->setText(m_messages.compteur());
    TxtContenu->setPlainText(m_messages.message().ContenuFichier);
    if (const QString t = m_messages.titre(); !t.isEmpty()) LblNofichier->setText(t);
    if (const QString t = m_messages.texteMessage(); !t.isEmpty()) {
        message->setText(t);
        message->setStyleSheet(m_messages.messageRouge() ? QStringLiteral("color: red")
                                                         : QStringLiteral("color: black"));
    }
    const QList<retours::LigneLotMessage> lignes = m_messages.lignes();
    Liste_FSE->setRowCount(static_cast<int>(lignes.size()));
    for (int r = 0; r < lignes.size(); ++r) {
        const QStringList cellules{lignes[r].noLot, lignes[r].nbFactures, lignes[r].conduite};
        for (int c = 0; c < 3; ++c) {
            auto* e = new QTableWidgetItem(cellules[c]);
            // Columns 0 and 1 hold numbers and are aligned right; column 2 is a sentence and stays
            // on the left.
            if (c < 2) e->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->setBackground(lignes[r].magenta ? QColor(255, 0, 255) : QColor(Qt::white));
            // The table takes ownership of the item and deletes it when setRowCount(0) empties the
            // rows at the next display.
            Liste_FSE->setItem(r, c, e);
        }
    }
    Liste_FSE->resizeColumnsToContents();
    LblOrigine->setText(m_messages.origine());
}

// The logic decides what a selected row allows: its result says whether the two decision buttons
// may be used, and effacer asks for the selection to be withdrawn.
void FrmGestionMessageService::Liste_FSE_Selection() {
    const int r = ligne();
    if (r < 0) {
        button_RetraitementOk->setEnabled(false);
        button_TT_manuel->setEnabled(false);
        return;
    }
    bool effacer = false;
    const bool actif = m_messages.selection(r, effacer);
    if (effacer) {
        // Clearing the selection emits the signal that leads here; the blocker keeps the method
        // from calling itself.
        const QSignalBlocker bloque(Liste_FSE);
        Liste_FSE->clearSelection();
        return;
    }
    if (actif) {
        button_RetraitementOk->setEnabled(true);
        button_TT_manuel->setEnabled(true);
    }
}

void FrmGestionMessageService::decision(const QString& lettre) {
    const int r = ligne();
    if (r < 0) return;
    m_messages.decision(r, lettre);
    // The row number is kept because AffichageMessage rebuilds the table and loses the selection.
    // After "M" on row 2, the table is redrawn and row 2 is selected again, ready for a change of
    // mind.
    const int garde = r;
    AffichageMessage();
    const QSignalBlocker bloque(Liste_FSE);
    Liste_FSE->selectRow(garde);
    // The selection was restored with signals blocked, so Liste_FSE_Selection did not run and the
    // buttons, disabled by the redraw, are enabled by hand.
    button_RetraitementOk->setEnabled(true);
    button_TT_manuel->setEnabled(true);
}

// Common end of both answers: closes once the logic has no message left to show, otherwise
// displays the one it now holds.
void FrmGestionMessageService::finir() {
    if (m_messages.fini())
        done(QDialog::Accepted);
    else
        AffichageMessage();
}

void FrmGestionMessageService::BoutonOK_Click() {
    // When ok() returns false the window stays as it is, on the same message and with the same
    // selection.
    if (m_messages.ok()) finir();
}

void FrmGestionMessageService::BoutonAnnuler_Click() {
    m_messages.annuler();
    finir();
}

void FrmGestionMessageService::Form_Unload() {
    for (const std::int32_t id : m_messages.lotsManuels())
        if (auto w = CreerFenetre(m_ctx, QStringLiteral("frmTraitementManuelLOT"))) {
            // The window is created from its name alone, so the lot number travels as a dynamic
            // property and must be set before the window is run.
            w->setProperty("IdentLot", id);
            m_ctx.ihm().fenetre(*w);
        }
}
