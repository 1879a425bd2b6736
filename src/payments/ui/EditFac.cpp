/*
 * Edits one receipt held in the run's shared record: the constructor builds the form, loads the
 * codes with their tariffs and copies the record into the boxes. The first activation then applies
 * the locks the opener has set in the meantime. Leaving a box tidies its text or fills another box
 * from it, such as the fee from the code. The window writes nothing back to the record until
 * btValider_Click has had the boxes checked, so cancelling leaves it as it was.
 */
#include "payments/ui/EditFac.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/SaisiesControlees.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "payments/IdentificationRecette.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Recettes.h"
#include "receipts/TropPercus.h"
#include "tariff/ServicesTarification.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitre = QStringLiteral("Identification de recette");
} // namespace

EditFac::EditFac(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("EditFac"));
    setWindowTitle(kTitre);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* Frame3 = new QGroupBox(this);
    txtDossier = new ChampSaisie(Frame3, "txtDossier", 5);
    txtDate = new ChampSaisie(Frame3, "txtDate", 10);
    txtLibelle = new ChampSaisie(Frame3, "txtLibelle", 60);
    fpcbCotation = new QComboBox(Frame3);
    fpcbCotation->setObjectName(QStringLiteral("fpcbCotation"));
    fpcbCotation->setEditable(true);
    txtMontant = new ChampSaisie(Frame3, "txtMontant");
    cbMonnaie = new QComboBox(Frame3);
    cbMonnaie->setObjectName(QStringLiteral("cbMonnaie"));
    // Kept as a member, unlike the other captions, because it is hidden together with its box at
    // the end of the loading.
    Label6 = new QLabel(QStringLiteral("Nom du pa&yeur :"), Frame3);
    fpCbPayeurs = new QComboBox(Frame3);
    fpCbPayeurs->setObjectName(QStringLiteral("fpCbPayeurs"));
    fpCbPayeurs->setEditable(true);
    Label6->setBuddy(fpCbPayeurs);
    chkConvention = new QCheckBox(QStringLiteral("Recette hors convention"), Frame3);
    chkConvention->setObjectName(QStringLiteral("chkConvention"));
    btValider = new QPushButton(QStringLiteral("&Valider"), this);
    btValider->setObjectName(QStringLiteral("btValider"));
    btValider->setDefault(true);
    btAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    // Buttons of a dialog are auto-default unless told otherwise and take Enter when focused; this
    // way Enter still goes to btValider.
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    btAnnuler->setAutoDefault(false);

    auto* g = new QGridLayout(Frame3);
    const auto etiquette = [Frame3](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, Frame3);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(etiquette(QStringLiteral("Dossier :"), txtDossier), 0, 0);
    g->addWidget(txtDossier, 0, 1);
    g->addWidget(etiquette(QStringLiteral("&Date :"), txtDate), 0, 2);
    g->addWidget(txtDate, 0, 3);
    g->addWidget(etiquette(QStringLiteral("&Libellé de la recette ou Nom du patient :"), txtLibelle), 1, 0, 1,
                 4);
    g->addWidget(txtLibelle, 2, 0, 1, 4);
    g->addWidget(etiquette(QStringLiteral("&Cotation :"), fpcbCotation), 3, 0);
    g->addWidget(fpcbCotation, 3, 1);
    g->addWidget(etiquette(QStringLiteral("&Honoraires :"), txtMontant), 3, 2);
    g->addWidget(txtMontant, 3, 3);
    g->addWidget(etiquette(QStringLiteral("M&onnaie :"), cbMonnaie), 4, 2);
    g->addWidget(cbMonnaie, 4, 3);
    g->addWidget(chkConvention, 4, 0, 1, 2);
    g->addWidget(Label6, 5, 0);
    g->addWidget(fpCbPayeurs, 5, 1, 1, 3);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btValider);
    boutons->addWidget(btAnnuler);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(Frame3);
    tout->addLayout(boutons);
    setFixedSize(560, 240);

    // Loading.
    lFlag = 0;
    bValidationOk = false;
    const std::int16_t n =
        ChargeTableActesAutorises(ServicesTarificationDe(m_ctx), m_ctx.requete.SpecialitePS, m_actes);
    // The codes sit at 1 to n, so entry 0 is not offered. The size bounds the loop as well: with n
    // = 3 and a table of 4 entries, indexes 1, 2 and 3 are added.
    for (std::int16_t i = 1; i <= n && static_cast<std::size_t>(i) < m_actes.size(); ++i)
        fpcbCotation->addItem(m_actes[static_cast<std::size_t>(i)].CodeActe);
    // The position is the currency code that AfficherRecette selects and MemoriserRecette stores:
    // 0 for Franc, 1 for Euro. The text counts too, since it is compared with "Euro" when an
    // amount is read, so neither order nor wording can change alone.
    cbMonnaie->addItems({QStringLiteral("Franc"), QStringLiteral("Euro")});
    QStringList centres;
    EtatRecettes& recettes = Recettes(m_ctx);
    RemplirListeCentresPayeurs(recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), centres);
    fpCbPayeurs->addItems(centres);
    // Must follow the filling of the lists: the currency can be selected only once its entry
    // exists, and adding to an empty combo box selects the first entry, which would overwrite the
    // code and payer shown.
    AfficherRecette();
    // Hidden but still in use: the box carries the record's payer through to MemoriserRecette.
    fpCbPayeurs->hide();
    Label6->hide();

    txtDossier->definirFiltre([](QChar c, const QString&) { return c.isDigit() ? c : QChar(); });
    // An empty box stays empty here instead of being formatted as file 0.
    connect(txtDossier, &ChampSaisie::sortie, this, [this] {
        const QString t = txtDossier->text().trimmed();
        if (!t.isEmpty()) txtDossier->setText(FormatDossier(ValEntier(t)));
    });
    RegleDateLue(txtDate, m_ctx, btAnnuler, QStringLiteral("Date du paiement"));
    // The label becomes the payer only while the payer box is empty; once filled, it does not
    // follow later changes of the label.
    connect(txtLibelle, &ChampSaisie::sortie, this, [this] {
        if (fpCbPayeurs->currentText().isEmpty() && !txtLibelle->text().isEmpty())
            fpCbPayeurs->setEditText(txtLibelle->text());
    });
    ControleMontant(txtMontant, m_ctx, btAnnuler);
    connect(txtMontant, &ChampSaisie::sortie, this, &EditFac::montantQuitte);
    if (fpcbCotation->lineEdit())
        connect(fpcbCotation->lineEdit(), &QLineEdit::editingFinished, this, &EditFac::cotationQuittee);
    connect(btValider, &QPushButton::clicked, this, &EditFac::btValider_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &EditFac::reject);
}

// The locks are read here because the constructor sets lFlag to 0 and the opener gives its bits
// afterwards. A locked date or amount is also left out of the checks at validation. With lFlag =
// 5, date (1) and currency (4) are locked while the amount stays open and checked.
void EditFac::premiereActivation() {
    m_controleDate = (lFlag & kVerrouDate) == 0;
    if (!m_controleDate) txtDate->setEnabled(false);
    m_controleMontant = (lFlag & kVerrouMontant) == 0;
    if (!m_controleMontant) txtMontant->setEnabled(false);
    if (lFlag & kVerrouMonnaie) cbMonnaie->setEnabled(false);
    txtLibelle->setFocus();
}

void EditFac::AfficherRecette() {
    const RecetteEdition& r = Recettes(m_ctx).recetteEdition;
    const std::int64_t dossier = ValEntier(r.Dossier);
    txtDossier->setText(dossier == 0 ? QString() : FormatDossier(dossier));
    txtDate->setText(FormatJJMMAAAA(r.DateFS));
    txtLibelle->setText(r.Libelle);
    fpcbCotation->setEditText(r.Cotation);
    txtMontant->setText(FormatMontant2(r.Montant));
    // Any code other than 1 shows as Franc, and is then stored as 0 on validation.
    cbMonnaie->setCurrentIndex(r.Monnaie == 1 ? 1 : 0);
    fpCbPayeurs->setEditText(r.PayeurParDefaut);
    chkConvention->setChecked(r.HorsConvention != 0);
}

// Writes the boxes into the shared record in place, so it runs only after the checks have passed.
void EditFac::MemoriserRecette() {
    RecetteEdition& r = Recettes(m_ctx).recetteEdition;
    const QString dossier = txtDossier->text().trimmed();
    r.Dossier = dossier.isEmpty() ? QString() : FormatDossier(ValEntier(dossier));
    const QDate d = LireDateAuFormat(txtDate->text(), FormatDate::JJMMAAAA);
    // A date that cannot be read leaves the record's former one, as does an amount whose
    // conversion gives nothing.
    if (d.isValid()) r.DateFS = d;
    r.HorsConvention = chkConvention->isChecked() ? 1 : 0;
    const std::int16_t monnaie = cbMonnaie->currentText() == u"Euro" ? 1 : 0;
    const QString montant = ConvertirMontantSaisi(txtMontant->text().trimmed(), monnaie);
    if (!montant.isEmpty()) r.Montant = ConvertirEnMontant(montant);
    // With no entry selected the index is -1, which is stored as 0, Franc.
    r.Monnaie = static_cast<std::int16_t>(std::max(0, cbMonnaie->currentIndex()));
    r.Cotation = fpcbCotation->currentText();
    r.Libelle = txtLibelle->text();
    r.PayeurParDefaut = fpCbPayeurs->currentText();
}

// An empty message from the check means the entry is accepted; otherwise the message is shown, the
// window stays open and the record is untouched.
void EditFac::btValider_Click() {
    QString date = txtDate->text();
    const std::int16_t monnaie = cbMonnaie->currentText() == u"Euro" ? 1 : 0;
    const QString message =
        ControlerSaisieRecette(m_controleDate, m_controleMontant, date, txtLibelle->text(),
                               txtMontant->text(), monnaie, m_ctx.horloge);
    if (!message.isEmpty()) {
        m_ctx.ihm().message({message, kTitre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        return;
    }
    // Put back before MemoriserRecette, which reads the date from the box and not from this local
    // copy.
    if (m_controleDate) txtDate->setText(date);
    MemoriserRecette();
    // Set before accept() so that whatever reacts to the closing already finds it true.
    bValidationOk = true;
    accept();
}

// Rewrites a readable amount in the standard form. Zero empties the box, which lets
// cotationQuittee propose a tariff again.
void EditFac::montantQuitte() {
    const std::int16_t monnaie = cbMonnaie->currentText() == u"Euro" ? 1 : 0;
    // Left as typed when it is no amount: rewritten, "1e3" would be 1,00.
    const std::optional<Montant> m = LireMontantSaisi(txtMontant->text(), monnaie);
    if (m) txtMontant->setText(m->estNul() ? QString() : FormatMontant2(*m));
}

// Proposes the tariff of the code as the fee, but only in an enabled, empty amount box: a fee
// already typed or locked is not replaced when the code changes.
void EditFac::cotationQuittee() {
    const QString code = fpcbCotation->currentText().trimmed();
    if (code.isEmpty() || !txtMontant->isEnabled() || !txtMontant->text().trimmed().isEmpty()) return;
    QString date = txtDate->text();
    // The tariff depends on a date, so today's stands in for one that is not accepted. Only the
    // local copy changes; the date box keeps what was typed.
    if (AnalyseSaisieDate(date, QString(), 1, nullptr, m_ctx.horloge) != kDateAcceptee)
        date = FormatJJMMAAAA(m_ctx.horloge.aujourdhui());
    // A null tariff leaves the amount box empty for the user to fill.
    const Montant tarif = LireTarifActe(m_actes, date, code);
    if (!tarif.estNul()) txtMontant->setText(FormatMontant2(tarif));
    montantQuitte();
}
