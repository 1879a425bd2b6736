/*
 * Builds and drives the amount area that the card windows share. ConstruireMontantsCB creates the
 * controls for both layouts, and AfficherMontantsCB then shows either the entry field or the fixed
 * amount, according to bSaisieSomme. ControlerMontantSaisiCB and ChangerMonnaieCB act on the same
 * ContratFenetreCB, whose card amount and currency are the state carried from one call to the
 * next. The construction must come first, since the other steps use its pointers without testing
 * them.
 */
#include "cardpayment/ui/ControlesCB.h"

#include "cardpayment/PaiementCB.h"
#include "common/SaisiesControlees.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/FenetresCommunes.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// In twips. The window grows and the widgets below move down by this same amount, so their
// distance to the bottom edge does not change.
constexpr int kLigneAutresModes = 540;

} // namespace

// The parent owns the label and deletes it, so callers keep the pointer only to change it later.
QLabel* EtiquetteCB(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l, int h) {
    auto* e = new QLabel(texte, parent);
    e->setObjectName(QString::fromLatin1(nom));
    e->setGeometry(twips(x), twips(y), twips(l), twips(h));
    return e;
}

QPushButton* BoutonCB(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l, int h) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setGeometry(twips(x), twips(y), twips(l), twips(h));
    return b;
}

// The size is set on a copy of the widget's own font, which keeps its family; the style sheet
// carries only the colour.
void Bleu12CB(QWidget* w) {
    QFont f = w->font();
    f.setPointSize(12);
    w->setFont(f);
    w->setStyleSheet(QStringLiteral("color: #0000c0;"));
}

ControlesMontantCB ConstruireMontantsCB(QWidget* fenetre) {
    ControlesMontantCB m;
    // Up to the amount: the system font here is wider than the old one.
    EtiquetteCB(fenetre, "Label1", QStringLiteral("Montant à régler par carte bancaire :"), 120, 180, 3360,
                285);
    // Shares its place with txtMontant and reaches over btMonnaie (3480 + 2370 = 5850, past 5700),
    // so this label and the entry controls are not meant to show together.
    m.lblSommeCB = EtiquetteCB(fenetre, "lblSommeCB", {}, 3480, 120, 2370, 375);
    Bleu12CB(m.lblSommeCB);
    m.txtMontant = new ChampSaisie(fenetre, "txtMontant", 12);
    m.txtMontant->setGeometry(twips(3480), twips(120), twips(1335), twips(375));
    m.txtMontant->setAlignment(Qt::AlignRight);
    Bleu12CB(m.txtMontant);
    FiltrerMontant(m.txtMontant);
    m.txtMontant->hide();
    m.lblDevise = EtiquetteCB(fenetre, "lblDevise", {}, 4875, 150, 855, 345);
    Bleu12CB(m.lblDevise);
    m.lblDevise->hide();
    m.btMonnaie = BoutonCB(fenetre, "btMonnaie", QStringLiteral("E"), 5700, 120, 330, 375);
    m.btMonnaie->setToolTip(QStringLiteral("Monnaie à utiliser pour la transaction (Franc / Euro)"));
    m.Label2 = EtiquetteCB(fenetre, "Label2", QStringLiteral("Montant à régler par autres modes :"), 120, 660,
                           3255, 285);
    m.lblSommeAutre = EtiquetteCB(fenetre, "lblSommeAutre", {}, 3480, 600, 2100, 375);
    QFont grand = m.lblSommeAutre->font();
    grand.setPointSize(12);
    m.lblSommeAutre->setFont(grand);
    m.ImageEsp = EtiquetteCB(fenetre, "ImageEsp", {}, 5640, 600, 375, 375);
    m.ImageEsp->setPixmap(fenetre->style()->standardPixmap(QStyle::SP_DialogApplyButton));
    for (QWidget* w : {static_cast<QWidget*>(m.Label2), static_cast<QWidget*>(m.lblSommeAutre),
                       static_cast<QWidget*>(m.ImageEsp)})
        w->hide();
    return m;
}

QString AfficherMontantsCB(QDialog& fenetre, ContratFenetreCB& c, const ControlesMontantCB& m,
                           const QList<QWidget*>& aDescendre, const QDateTime& maintenant) {
    // Rounded before the comparison further down: a total of 50.004 against a card amount of 50
    // becomes 50.00 on both sides, and the line of other modes stays hidden.
    c.dMontantTotal = Arrondi2Decimales(c.dMontantTotal);
    c.dMontantCB = Arrondi2Decimales(c.dMontantCB);
    if (c.lDeviseUtilisee != 0) c.lDeviseUtilisee = 1;
    const QString libelle = LibelleDeviseCB(c.lDeviseUtilisee);
    m.lblSommeCB->setText(FormatMontant2(c.dMontantCB) + u' ' + libelle);
    if (c.bSaisieSomme) {
        m.lblDevise->setText(libelle);
        m.txtMontant->setText(c.dMontantCB > Montant() ? FormatMontant2(c.dMontantCB) : QString());
        m.txtMontant->show();
        m.lblDevise->show();
        m.lblSommeCB->hide();
        m.btMonnaie->setText(LettreDeviseCB(c.lDeviseUtilisee));
        // The comparison is strict: at the very instant kFinDuFrancCB the button is already
        // hidden.
        m.btMonnaie->setVisible(maintenant < kFinDuFrancCB);
        return libelle;
    }
    m.btMonnaie->hide();
    if (c.dMontantTotal > c.dMontantCB) {
        // The growth is relative to the present height and nothing records it, so this must run
        // once per window. A total of 100 with 60 by card opens the line and shows 40.
        fenetre.setFixedSize(fenetre.width(), fenetre.height() + twips(kLigneAutresModes));
        for (QWidget* w : aDescendre)
            w->move(w->x(), w->y() + twips(kLigneAutresModes));
        m.ImageEsp->show();
        m.Label2->show();
        m.lblSommeAutre->show();
        m.lblSommeAutre->setText(FormatMontant2(c.dMontantTotal - c.dMontantCB) + u' ' + libelle);
    }
    return libelle;
}

bool ControlerMontantSaisiCB(dialogues::Dialogues& ihm, ContratFenetreCB& c, ChampSaisie* txtMontant,
                             bool signalerVide) {
    const std::int16_t cible = c.lDeviseUtilisee != 0 ? 1 : 0;
    // Read as every amount box reads it: "1e3", "+5" or "1 000" are no
    // amount, and no reading of part of them may reach the terminal.
    if (!txtMontant->text().trimmed().isEmpty() && !LireMontantSaisi(txtMontant->text(), cible)) {
        // Drops any amount accepted earlier, so that a refused text does not leave the previous
        // figure in the contract. The typed text itself stays in the field.
        c.dMontantCB = Montant();
        // Too large to be read is above the terminal's maximum too: the
        // window's own message for it.
        ihm.information(MontantSaisiTropGrand(txtMontant->text())
                            ? QStringLiteral("Erreur, somme maximale dépassée.")
                            : kMessageMontantInvalide,
                        QStringLiteral("Montant saisi"), dialogues::Icone::Exclamation);
        txtMontant->setFocus();
        return false;
    }
    // Blank text also comes this way: ControlerMontant decides on it, with signalerVide. It may
    // rewrite the text and ask for the focus, hence the copy put back into the field.
    QString texte = ConvertirMontantSaisi(txtMontant->text(), cible);
    bool focus = false;
    const bool accepte = ControlerMontant(ihm, texte, c.dMontantCB, c.lDeviseUtilisee, signalerVide, &focus);
    txtMontant->setText(texte);
    if (focus) txtMontant->setFocus();
    return accepte;
}

void ChangerMonnaieCB(ContratFenetreCB& c, const ControlesMontantCB& m) {
    // Only the currency flips. The card amount and the typed text are left alone, and the next
    // ControlerMontantSaisiCB reads that text for the new currency.
    c.lDeviseUtilisee = c.lDeviseUtilisee != 0 ? 0 : 1;
    if (c.bSaisieSomme) m.lblDevise->setText(LibelleDeviseCB(c.lDeviseUtilisee));
    m.btMonnaie->setText(LettreDeviseCB(c.lDeviseUtilisee));
}
