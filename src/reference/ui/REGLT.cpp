/*
 * Takes a two-character code, a label and a receipt option, and stores them as a payment mode.
 * Code and label are normalised when their field is left and again on Ok, where Validation_Click()
 * checks them, writes to the database and then updates the care sheet's list. The list is changed
 * after a successful write, so that it stays in step with the table.
 */
#include "reference/ui/REGLT.h"

#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Textes.h"
#include "reference/ModesReglement.h"
#include "tariff/FeuilleSoins.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using dialogues::Boutons;
using dialogues::Icone;

namespace {

// Keystroke filter for the code field. A character beyond Latin-1 is passed to the numeric filter
// as 0, which also avoids narrowing a large code to a negative 16-bit number; the euro sign, 8364,
// becomes 0. A refused character is returned as a null QChar.
QChar Chiffre(QChar c, const QString&) {
    return FiltreSaisieNumerique(static_cast<std::int16_t>(c.unicode() < 256 ? c.unicode() : 0), 0) != 0
               ? c
               : QChar();
}

// The care sheet's list: rows of that code relabelled, or the new mode
// appended and selected.
void MajListeReglements(ListeFeuille& liste, const QString& code, const QString& libelle, bool nouveau) {
    // Rows hold the label first and the code second. The new row is the last one, so with three
    // rows after the append the selection becomes 2.
    if (nouveau) {
        liste.Lignes.append({libelle, code});
        liste.Selection = static_cast<int>(liste.Lignes.size() - 1);
        return;
    }
    for (QStringList& ligne : liste.Lignes) {
        // A row without a code cannot be compared, and at(1) would be out of range.
        if (ligne.size() < 2) continue;
        // The row's code is normalised before the comparison, as the typed one was, and used raw
        // if it is not valid. The loop does not stop at the first match, and the selection is left
        // as it was.
        if (CodeModeReglement(ligne.at(1)).value_or(ligne.at(1)) == code) ligne[0] = libelle;
    }
}

} // namespace

REGLT::REGLT(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("REGLT"));
    setWindowTitle(QStringLiteral("Saisie d'un mode de règlement"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* entete =
        new QLabel(QStringLiteral("Saisir les Informations concernant le nouveau mode de règlement"), this);
    Code = new ChampSaisie(this);
    Code->setObjectName(QStringLiteral("Code"));
    Code->setMaxLength(2);
    Code->setMaximumWidth(50);
    Code->definirFiltre(Chiffre);
    Libelle = new ChampSaisie(this);
    Libelle->setObjectName(QStringLiteral("Libellé"));
    Libelle->setMaxLength(50);
    Libelle->setMinimumWidth(280);
    EditionQ = new QCheckBox(QStringLiteral("Edition de la Quittance de Feuille de Soins"), this);
    EditionQ->setObjectName(QStringLiteral("EditionQ"));
    Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Validation->setObjectName(QStringLiteral("Validation"));
    Validation->setDefault(true);
    retour = new QPushButton(QStringLiteral("&Annuler"), this);
    retour->setObjectName(QStringLiteral("retour"));
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Code (2 Chiffres) :"), Code);
    f->addRow(QStringLiteral("Libellé :"), Libelle);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Validation);
    b->addWidget(retour);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(entete);
    l->addLayout(f);
    l->addWidget(EditionQ);
    l->addLayout(b);

    // An empty code is let through silently, so the user can move about or cancel without a
    // message. An invalid one is reported but kept for correction; Validation_Click() refuses
    // both.
    connect(Code, &ChampSaisie::sortie, this, [this] {
        if (Code->text().trimmed().isEmpty()) return;
        if (const auto code = CodeModeReglement(Code->text()))
            Code->setText(*code);
        else
            m_ctx.ihm().message({QStringLiteral("Le code saisi n'est pas valide."),
                                 QStringLiteral("Attention"), Icone::Exclamation, Boutons::OK, 0});
    });
    connect(Libelle, &ChampSaisie::sortie, this,
            [this] { Libelle->setText(LibelleModeReglement(Libelle->text())); });
    connect(Validation, &QPushButton::clicked, this, &REGLT::Validation_Click);
    connect(retour, &QPushButton::clicked, this, &QDialog::reject);
}

// Each failed check shows a message and returns with the window still open, and the focus goes to
// the field at fault. Normalising is repeated here because Enter can press the default button
// without the current field being left.
void REGLT::Validation_Click() {
    const auto attention = [this](const QString& texte, QWidget* focus) {
        m_ctx.ihm().message({texte, QStringLiteral("Attention"), Icone::Exclamation, Boutons::OK, 0});
        focus->setFocus();
    };
    const auto code = CodeModeReglement(Code->text());
    if (!code) return attention(QStringLiteral("Le code n'est pas valide."), Code);
    Code->setText(*code);
    Libelle->setText(LibelleModeReglement(Libelle->text()));
    // Tested after normalising, so a label that LibelleModeReglement() reduces to nothing is
    // refused too.
    if (Libelle->text().isEmpty()) return attention(QStringLiteral("Le Libellé n'a pas été saisi."), Libelle);
    const EcritureModeReglement r =
        EnregistrerModeReglement(m_ctx.bases, *code, Libelle->text(), EditionQ->isChecked());
    // A write that failed is told, and the sheet's list left alone, rather
    // than offering a mode the table does not hold.
    if (r == EcritureModeReglement::Echec) {
        m_ctx.ihm().message({QStringLiteral("Impossible d'enregistrer le mode de règlement dans la base."),
                             QStringLiteral("Erreur"), Icone::Exclamation, Boutons::OK, 0});
        return;
    }
    // A row is appended only when the write added a mode. When an existing mode was rewritten, its
    // rows are relabelled instead, so the list does not gain a duplicate.
    MajListeReglements(Feuille(m_ctx).Liste_reglt, *code, Libelle->text(),
                       r == EcritureModeReglement::Ajoute);
    accept();
}
