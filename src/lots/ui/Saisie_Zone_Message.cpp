/*
 * Lists the messages of the run's files and edits them one at a time. The dialog has two modes: in
 * the list mode the table is active and only Bouton_Annulation shows; choisir keeps the row in
 * m_ligne and opens the edit mode, where Bouton_Validation replaces it. Bouton_Validation_Click
 * writes the text into the caller's EtatFormatage, reloads the table and goes back to the list. A
 * validated message is therefore already in place, and leaving the dialog does not undo it.
 */
#include "lots/ui/Saisie_Zone_Message.h"
#include "common/ui/ListeChoix.h"

#include "lots/EtatFormatage.h"
#include "lots/ZoneMessage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Saisie_Zone_Message::Saisie_Zone_Message(ContexteExecution& ctx, EtatFormatage& etat, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx), m_etat(etat) {
    setObjectName(QStringLiteral("Saisie_Zone_Message"));
    setWindowTitle(QStringLiteral("Saisie de la Zone Message pour les Fichiers de Télétransmission"));
    auto* cadre = new QGroupBox(QStringLiteral("Sélectionnez le fichier qui comportera le message"), this);
    cadre->setObjectName(QStringLiteral("Frame1"));
    fpListeMessages = new ListeChoix(2, cadre);
    fpListeMessages->setObjectName(QStringLiteral("fpListeMessages"));
    fpListeMessages->setHorizontalHeaderLabels(
        {QStringLiteral("Organisme destinataire"), QStringLiteral("Message")});
    Titre = new QLabel(QStringLiteral("Message"), this);
    Titre->setObjectName(QStringLiteral("Titre"));
    Titre->hide();
    MESSAGE = new QLineEdit(this);
    MESSAGE->setObjectName(QStringLiteral("MESSAGE"));
    MESSAGE->setMaxLength(kLongueurMessageFichier);
    MESSAGE->hide();
    Bouton_Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Validation->setObjectName(QStringLiteral("Bouton_Validation"));
    Bouton_Validation->setAutoDefault(false);
    Bouton_Validation->hide();
    Bouton_Annulation = new QPushButton(QStringLiteral("&Retour"), this);
    Bouton_Annulation->setObjectName(QStringLiteral("Bouton_Annulation"));
    Bouton_Annulation->setDefault(true);

    connect(fpListeMessages, &QTableWidget::cellClicked, this, [this](int ligne, int) { choisir(ligne); });
    connect(Bouton_Validation, &QPushButton::clicked, this, &Saisie_Zone_Message::Bouton_Validation_Click);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the message goes to "&Ok".
    connect(MESSAGE, &QLineEdit::returnPressed, Bouton_Validation, [this] { Bouton_Validation->setFocus(); });
    // editingFinished comes on Enter and on loss of focus, so the user sees the normalised text
    // before confirming it.
    connect(MESSAGE, &QLineEdit::editingFinished, this,
            [this] { MESSAGE->setText(MessageNormalise(MESSAGE->text())); });

    auto* lc = new QVBoxLayout(cadre);
    lc->addWidget(fpListeMessages);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Bouton_Validation);
    b->addWidget(Bouton_Annulation);
    auto* l = new QVBoxLayout(this);
    l->addWidget(cadre);
    l->addWidget(Titre);
    l->addWidget(MESSAGE);
    l->addLayout(b);
    resize(560, 360);
    Charge_Messages();
}

// The row number later serves as an index into ListeFichiersAFormater. The lines must therefore
// come one per file and in that list's order; sorting or filtering the table would put a message
// on the wrong file.
void Saisie_Zone_Message::Charge_Messages() {
    const QList<LigneMessage> lignes = ChargeMessages(m_ctx, m_etat);
    fpListeMessages->setRowCount(0);
    for (const LigneMessage& l : lignes) {
        const int r = fpListeMessages->rowCount();
        fpListeMessages->insertRow(r);
        fpListeMessages->setItem(r, 0, new QTableWidgetItem(l.organisme));
        fpListeMessages->setItem(r, 1, new QTableWidgetItem(l.message));
    }
    fpListeMessages->resizeColumnToContents(0);
}

void Saisie_Zone_Message::choisir(int ligne) {
    if (ligne < 0 || ligne >= fpListeMessages->rowCount()) return;
    m_ligne = ligne;
    // A hidden default button does not react to Enter, so Enter in the message cannot close the
    // dialog. Escape still closes it and drops the text being typed.
    Bouton_Annulation->hide();
    Titre->setText(QStringLiteral("Message pour ") + fpListeMessages->item(ligne, 0)->text());
    Titre->show();
    Bouton_Validation->show();
    MESSAGE->setText(fpListeMessages->item(ligne, 1)->text().left(kLongueurMessageFichier));
    MESSAGE->show();
    MESSAGE->setFocus();
    MESSAGE->selectAll();
    // The table stays disabled until the message is validated, so m_ligne cannot move to another
    // row during the edit.
    fpListeMessages->setEnabled(false);
}

void Saisie_Zone_Message::Bouton_Validation_Click() {
    // The row is checked against the list that will be written, not against the table. With no row
    // picked m_ligne is -1, and the call changes nothing.
    if (m_ligne < 0 || m_ligne >= m_etat.ListeFichiersAFormater.size()) return;
    // Normalised again here, because this method can be called without editingFinished having run.
    m_etat.ListeFichiersAFormater[m_ligne].MessageFichier = MessageNormalise(MESSAGE->text());
    Bouton_Validation->hide();
    MESSAGE->hide();
    Titre->hide();
    Bouton_Annulation->show();
    fpListeMessages->setEnabled(true);
    fpListeMessages->clearSelection();
    m_ligne = -1;
    Charge_Messages();
}
