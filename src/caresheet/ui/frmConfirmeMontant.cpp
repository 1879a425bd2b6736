/*
 * Builds a fixed-size dialog with a number label, four read-only amount boxes and two buttons,
 * then closes it with the user's answer. The texts are kept in the widgets themselves: the setters
 * write there and the getters read back what is shown. Both buttons go through one handler that
 * tells them apart by index, and only index 0 turns m_retour true. The pointer follows the same
 * path: default while the amounts are read, hourglass once the user continues.
 */
#include "caresheet/ui/frmConfirmeMontant.h"

#include "platform/dialogs/Pointeur.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmConfirmeMontant::frmConfirmeMontant(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConfirmeMontant"));
    setWindowTitle(QStringLiteral("Visualisation des Montants de la FSE"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    LabFSE = new QLabel(QStringLiteral("FSE No "), this);
    LabFSE->setObjectName(QStringLiteral("LabFSE"));
    LabFSE->setAlignment(Qt::AlignCenter);
    QFont gras = LabFSE->font();
    gras.setBold(true);
    LabFSE->setFont(gras);

    auto* grille = new QGridLayout;
    grille->addWidget(LabFSE, 0, 1);
    // Names, labels and boxes are matched by index, and the named members are taken from the same
    // order below. Row 0 holds the number, so index i goes to row i + 1: i = 2 puts TXTAmc in row
    // 3.
    const std::array<const char*, 4> noms = {"txtTotal", "TxtAMO", "TXTAmc", "TXTAssure"};
    const std::array<QString, 4> libelles = {QStringLiteral("Montant Total :"),
                                             QStringLiteral("Montant AMO :"), QStringLiteral("Montant AMC :"),
                                             QStringLiteral("Montant Assuré :")};
    std::array<QLineEdit*, 4> boites{};
    QFont souligne = gras;
    souligne.setUnderline(true);
    QFont montant = gras;
    montant.setPointSize(9);
    for (std::size_t i = 0; i < boites.size(); ++i) {
        auto* l = new QLabel(libelles[i], this);
        l->setFont(souligne);
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(noms[i]));
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
        b->setFont(montant);
        b->setStyleSheet(QStringLiteral("background-color: #e0e0e0;"));
        b->setMinimumWidth(140);
        grille->addWidget(l, static_cast<int>(i) + 1, 0);
        grille->addWidget(b, static_cast<int>(i) + 1, 1);
        boites[i] = b;
    }
    txtTotal = boites[0];
    TxtAMO = boites[1];
    TXTAmc = boites[2];
    TXTAssure = boites[3];

    const std::array<QString, 2> captions = {QStringLiteral("&Continuer"), QStringLiteral("&Annuler")};
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    // The index is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(captions[static_cast<std::size_t>(i)], this);
        b->setObjectName(QStringLiteral("cmdOK%1").arg(i));
        cmdOK[static_cast<std::size_t>(i)] = b;
        boutons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
    }
    cmdOK[0]->setDefault(true);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grille);
    principal->addLayout(boutons);
    // The amounts are read with the default pointer.
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
    // The size is frozen on the texts present now; texts set later do not widen the window.
    adjustSize();
    setFixedSize(sizeHint());
}

void frmConfirmeMontant::setInitMontantTotal(const QString& t) {
    txtTotal->setText(t);
}
void frmConfirmeMontant::setInitMontantAMO(const QString& t) {
    TxtAMO->setText(t);
}
void frmConfirmeMontant::setInitMontantAMC(const QString& t) {
    TXTAmc->setText(t);
}
void frmConfirmeMontant::setInitMontantAssure(const QString& t) {
    TXTAssure->setText(t);
}
// Replaces the whole label, the "FSE No " put there by the constructor included: a caller that
// wants the prefix passes it in the text.
void frmConfirmeMontant::setInitNoFSE(const QString& t) {
    LabFSE->setText(t);
}

QString frmConfirmeMontant::InitMontantTotal() const {
    return txtTotal->text();
}
QString frmConfirmeMontant::InitMontantAMO() const {
    return TxtAMO->text();
}
QString frmConfirmeMontant::InitMontantAMC() const {
    return TXTAmc->text();
}
QString frmConfirmeMontant::InitMontantAssure() const {
    return TXTAssure->text();
}
QString frmConfirmeMontant::InitNoFSE() const {
    return LabFSE->text();
}

// The read-only boxes can take the focus too, so it is given to the first button at each showing,
// for the keyboard to answer at once.
void frmConfirmeMontant::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    cmdOK[0]->setFocus();
}

// Escape and the closing box reject: the result stays False.
void frmConfirmeMontant::cmdOK_Click(int index) {
    // Set before accept(), so that whoever is told of the closing already reads the final answer.
    if (index == 0) {
        m_retour = true;
        // The formatting that follows takes a while: the hourglass again.
        dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    }
    if (index == 0)
        accept();
    else
        reject();
}
