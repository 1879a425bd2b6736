/*
 * Shows the unacknowledged lots in a dialog where a decision is chosen for each, then applies them
 * all on OK. Table row, m_lots and m_decisions share one index, so rows must not be sorted, added
 * or removed on their own. Buttons and double clicks change m_decisions through decider, and
 * Compte_Liste then redraws the table and the counts from it. Nothing is written to the database
 * before Validation_Click calls AppliquerDecisions, so cancelling leaves the lots as they were.
 */
#include "lots/ui/F_VIT_REE.h"
#include "common/ui/ListeChoix.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "foundation/Dates.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The switch has no default, which lets a compiler warn when a new decision is not handled;
// DejaReemis leaves it and gets "D" below.
const char* Code(DecisionReemission d) {
    switch (d) {
    case DecisionReemission::Reemettre:
        return "E";
    case DecisionReemission::NePlusProposer:
        return "S";
    case DecisionReemission::RienFaire:
        return "R";
    case DecisionReemission::DejaReemis:
        break;
    }
    return "D";
}

} // namespace

// These window flags give a title bar without a close button. The lots are moved into m_lots, so
// the body must read m_lots and not the parameter.
F_VIT_REE::F_VIT_REE(ContexteExecution& ctx, QList<LotNonAcquitte> lots, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx),
      m_lots(std::move(lots)) {
    setObjectName(QStringLiteral("F_VIT_REE"));
    setWindowTitle(QStringLiteral("Gestion des Lots Sécurisés Non Acquittés à Ré-émettre"));
    fpRetrait = new ListeChoix(6, this);
    fpRetrait->setObjectName(QStringLiteral("fpRetrait"));
    fpRetrait->setHorizontalHeaderLabels({QStringLiteral("No Lot"), QStringLiteral("Date"),
                                          QStringLiteral("Organisme Destinataire"), QStringLiteral("Nb Fact"),
                                          QStringLiteral("Conduite à Tenir"), QString()});
    // Column 5 carries the decision's letter and stays hidden; the code here writes it but takes
    // its decisions from m_decisions.
    fpRetrait->setColumnHidden(5, true);
    for (const LotNonAcquitte& l : m_lots) {
        const int r = fpRetrait->rowCount();
        fpRetrait->insertRow(r);
        // One earlier re-emission is enough to lock a lot. Its preset decision is applied on OK
        // like the others, so the lot gets closed for manual treatment even if the user never
        // touches its row.
        const bool deja = l.NbReemissions >= 1;
        m_decisions.append(deja ? DecisionReemission::DejaReemis : DecisionReemission::Reemettre);
        // Without an organism name the row shows the codes instead, such as "01-751". The last
        // cell reads m_decisions.last(), so the decision must be appended before this list is
        // built.
        const QStringList cellules = {l.NoLot,
                                      FormatDateAAAAMMJJ(l.DateLot),
                                      l.NomOrganisme.isEmpty() ? l.Regime + u'-' + l.Caisse : l.NomOrganisme,
                                      QString::number(l.NbFactures),
                                      deja ? QStringLiteral("Lot Déjà Réémis (%1)").arg(l.NbReemissions)
                                           : QStringLiteral("Demande de Réémission"),
                                      QString::fromLatin1(Code(m_decisions.last()))};
        for (int c = 0; c < cellules.size(); ++c) {
            auto* e = new QTableWidgetItem(cellules[c]);
            if (deja) e->setBackground(QColor(0x00, 0xFF, 0xFF));
            fpRetrait->setItem(r, c, e);
        }
    }
    fpRetrait->resizeColumnsToContents();
    // The object name equals the member's name, so a widget can be found by it from outside the
    // class.
    auto label = [this](const char* nom) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nom));
        return l;
    };
    Label_Total = label("Label_Total");
    Label_AEmettre = label("Label_AEmettre");
    Label_Supp = label("Label_Supp");
    Label_Deja = label("Label_Deja");
    Label4 = label("Label4");
    Label4->setWordWrap(true);
    Label4->setText(QStringLiteral(
        "Ces lots vous sont proposés pour une ré-émission car ils n'ont pas été acquittés par les organismes "
        "destinataires. Vous pouvez, après sélection du lot sécurisé, choisir de confirmer la ré-émission, "
        "de ne "
        "rien faire pour l'instant, ou d'annuler définitivement la proposition de ré-envoi. Attention, un "
        "lot qui a "
        "déjà été ré-émis doit être traité manuellement par le Professionel de Santé, ainsi que ceux dont il "
        "aura "
        "choisi de ne plus gérer la ré-émission."));
    auto bouton = [this](const QString& texte, const char* nom) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        // Qt makes push buttons in a dialog auto-default, so Enter would press the one that has
        // the focus. Turned off here, Enter goes to Validation, the default button.
        b->setAutoDefault(false);
        return b;
    };
    Validation = bouton(QStringLiteral("&Ok"), "Validation");
    Validation->setDefault(true);
    Bouton_Annulation = bouton(QStringLiteral("&Annuler"), "Bouton_Annulation");
    Bouton_Emettre = bouton(QStringLiteral("Lot à &Ré-emettre"), "Bouton_Emettre");
    Bouton_Supp = bouton(QStringLiteral("Lot à Ne Plus &Proposer"), "Bouton_Supp");
    Bouton_RienFaire = bouton(QStringLiteral("Ne Rien &Faire pour ce Lot"), "Bouton_RienFaire");
    connect(Validation, &QPushButton::clicked, this, &F_VIT_REE::Validation_Click);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    connect(Bouton_Emettre, &QPushButton::clicked, this, [this] { decider(DecisionReemission::Reemettre); });
    connect(Bouton_Supp, &QPushButton::clicked, this,
            [this] { decider(DecisionReemission::NePlusProposer); });
    connect(Bouton_RienFaire, &QPushButton::clicked, this,
            [this] { decider(DecisionReemission::RienFaire); });
    // A double click steps through the decisions and needs the row alone, so the column is
    // dropped.
    connect(fpRetrait, &QTableWidget::cellDoubleClicked, this, [this](int ligne, int) { suivante(ligne); });

    auto* decisions = new QHBoxLayout;
    decisions->addWidget(Bouton_Emettre);
    decisions->addWidget(Bouton_Supp);
    decisions->addWidget(Bouton_RienFaire);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Validation);
    boutons->addWidget(Bouton_Annulation);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label4);
    l->addWidget(fpRetrait);
    l->addLayout(decisions);
    l->addWidget(Label_Total);
    l->addWidget(Label_AEmettre);
    l->addWidget(Label_Supp);
    l->addWidget(Label_Deja);
    l->addLayout(boutons);
    resize(640, 460);
    // This comes last because it writes to the cells and the four count labels, which must all
    // exist by then.
    Compte_Liste();
}

// Redraws every row from m_decisions, so it can be called after any change. It counts on the
// constructor having put an item in each cell, as item() returns null for an empty one.
void F_VIT_REE::Compte_Liste() {
    for (int r = 0; r < m_decisions.size(); ++r) {
        const DecisionReemission d = m_decisions[r];
        // DejaReemis has no branch, so its cell keeps the text with the number of re-emissions set
        // by the constructor.
        if (d == DecisionReemission::Reemettre)
            fpRetrait->item(r, 4)->setText(QStringLiteral("Demande de Ré-émission"));
        else if (d == DecisionReemission::NePlusProposer)
            fpRetrait->item(r, 4)->setText(QStringLiteral("Ne Plus Proposer"));
        else if (d == DecisionReemission::RienFaire)
            fpRetrait->item(r, 4)->setText(QStringLiteral("Ne Rien Faire"));
        fpRetrait->item(r, 5)->setText(QString::fromLatin1(Code(d)));
    }
    const ComptesReemission c = CompteListe(m_decisions);
    Label_Total->setText(c.total);
    Label_AEmettre->setText(c.aEmettre);
    Label_Supp->setText(c.supp);
    Label_Deja->setText(c.deja);
}

// Applies one decision to the current row. A locked lot is refused with a message and keeps
// DejaReemis, so no path in this window can send it again.
void F_VIT_REE::decider(DecisionReemission d) {
    const int r = fpRetrait->currentRow();
    // A table can keep a current row while nothing is selected, so the selection is checked too;
    // otherwise a button could change a row that is not highlighted.
    if (r < 0 || r >= m_decisions.size() || fpRetrait->selectedItems().isEmpty()) return;
    if (m_decisions[r] == DecisionReemission::DejaReemis) {
        m_ctx.ihm().message({QStringLiteral("Ce lot doit impérativement être traité manuellement !"),
                             QStringLiteral("Attention"), dialogues::Icone::Information,
                             dialogues::Boutons::OK, 0});
        return;
    }
    m_decisions[r] = d;
    Compte_Liste();
}

// The cycle is re-emit, do not propose again, do nothing, then re-emit again. A locked lot stays
// as it is, without the message decider would show.
void F_VIT_REE::suivante(int ligne) {
    if (ligne < 0 || ligne >= m_decisions.size()) return;
    // decider works on the current selected row, not on an argument, so the row is selected first.
    fpRetrait->selectRow(ligne);
    switch (m_decisions[ligne]) {
    case DecisionReemission::Reemettre:
        return decider(DecisionReemission::NePlusProposer);
    case DecisionReemission::NePlusProposer:
        return decider(DecisionReemission::RienFaire);
    case DecisionReemission::RienFaire:
        return decider(DecisionReemission::Reemettre);
    case DecisionReemission::DejaReemis:
        return;
    }
}

// Saves first, then informs, then closes. On failure the window stays open with the decisions
// intact, so OK can be tried again.
void F_VIT_REE::Validation_Click() {
    bool ok = false;
    const ResultatReemission r = AppliquerDecisions(m_ctx, m_lots, m_decisions, &ok);
    if (!ok) {
        m_ctx.ihm().message(
            {QStringLiteral("Les décisions n'ont pas pu être enregistrées : aucun lot n'a été modifié."),
             QStringLiteral("Gestion des lots non acquittés"), dialogues::Icone::Exclamation,
             dialogues::Boutons::OK, 0});
        return;
    }
    // An empty text means that no lot was re-emitted, and no message is shown.
    if (const QString m = MessageReemission(r.reemis); !m.isEmpty())
        m_ctx.ihm().message({m, QStringLiteral("Gestion des lots non acquittés"),
                             dialogues::Icone::Information, dialogues::Boutons::OK, 0});
    // One manual treatment window is opened for each closed lot that had sheets. The lot's
    // identifier is set before the window is shown, and a lot whose window could not be created is
    // passed over, as its closing is already saved.
    for (const std::int32_t id : r.traitementManuel)
        if (auto w = CreerFenetre(m_ctx, QStringLiteral("frmTraitementManuelLOT"))) {
            w->setProperty("IdentLot", id);
            m_ctx.ihm().fenetre(*w);
        }
    accept();
}

// The question comes first; an empty list or a refusal ends here without building the window.
// nbJours only appears in the question's text and does not filter the lots, which the caller has
// already selected.
void ProposerReemissionLots(ContexteExecution& ctx, const QList<LotNonAcquitte>& lots, std::int32_t nbJours) {
    if (!ProposerReemissions(ctx, static_cast<std::int32_t>(lots.size()), nbJours)) return;
    F_VIT_REE fenetre(ctx, lots);
    ctx.ihm().fenetre(fenetre);
}
