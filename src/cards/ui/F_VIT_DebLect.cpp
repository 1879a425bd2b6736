/*
 * Reads the insured person's card at a reference date and, when the reading asks for it, has a
 * beneficiary chosen. ExecuterDVF builds the date window, then shows it or calls its Ok_Click
 * directly. Ok_Click passes the three date texts to LireCarteALaDate and, on ChoixBeneficiaire,
 * answers through RepondreDVB, either at once or from F_VORARA1. The windows share the run
 * context: the request gives the date and options, and Cartes(ctx) holds the beneficiaries, so
 * F_VORARA1 must be built after the reading. In both windows m_fait records that the outcome is
 * settled, which keeps reject from writing an abandon line over it.
 */
#include "cards/ui/F_VIT_DebLect.h"

#include "cards/CommandesVorara.h"
#include "cards/DonneesCartes.h"
#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/Specialite.h"
#include "common/ui/Listes.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Ok, the default, and Annuler on the right of a row: both steps of the
// reading end on them.
QHBoxLayout* BoutonsOkAnnuler(QWidget* parent, QPushButton*& ok, QPushButton*& annuler) {
    // The buttons belong to parent, but the returned layout has no owner until the caller adds it
    // to its own layout.
    ok = new QPushButton(QStringLiteral("&Ok"), parent);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    annuler = new QPushButton(QStringLiteral("&Annuler"), parent);
    annuler->setObjectName(QStringLiteral("cmdAnnuler"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(annuler);
    return boutons;
}

} // namespace

F_VIT_DebLect::F_VIT_DebLect(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("F_VIT_DebLect"));
    setWindowTitle(QStringLiteral("Lecture de la Carte VORARA de l'Assuré"));
    auto* haut = new QLabel(QStringLiteral("Introduire la carte de l'assuré dans le lecteur."), this);
    auto* consigne = new QLabel(
        QStringLiteral("Entrer la date de référence pour l'interrogation des droits, puis valider par 'OK'"),
        this);
    consigne->setWordWrap(true);
    auto* cadre = new QGroupBox(QStringLiteral("Date de Référence"), this);
    auto* grille = new QGridLayout(cadre);
    // Builds one part of the date, an entry with its scroll bar. The link runs one way: moving the
    // bar rewrites the entry, while typed text reaches the bar only in Ok_Click.
    auto zone = [&](const QString& nom, int longueur, const QString& nomAsc, int mini, int maxi, int col,
                    QScrollBar*& asc) {
        auto* e = new QLineEdit(cadre);
        e->setObjectName(nom);
        e->setMaxLength(longueur);
        // Digits only, as the key filter of the old boxes let through.
        e->setValidator(nullptr);
        // textEdited comes from user edits and not from setText, so the correction below does not
        // call this handler again. It works on the whole text, so pasted characters are filtered
        // as well as typed ones.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            QString chiffres;
            for (QChar c : t)
                if (FiltreSaisieNumerique(static_cast<std::int16_t>(c.unicode()), 0) != 0) chiffres += c;
            if (chiffres != t) e->setText(chiffres);
        });
        asc = new QScrollBar(Qt::Vertical, cadre);
        asc->setObjectName(nomAsc);
        // The range also bounds setValue: a month of 15 puts the bar on 12.
        asc->setRange(mini, maxi);
        // The up arrow increases: the bar runs upside down.
        asc->setInvertedControls(true);
        asc->setInvertedAppearance(true);
        grille->addWidget(e, 0, col);
        grille->addWidget(asc, 0, col + 1);
        // The length of the entry selects the width: 4 for the year, 2 for the day and the month.
        QObject::connect(asc, &QScrollBar::valueChanged, e,
                         [e, longueur](int v) { e->setText(FormatZeros(v, longueur == 4 ? 4 : 2)); });
        return e;
    };
    dateE1 = zone(QStringLiteral("dateE1"), 2, QStringLiteral("asc_de1"), 1, 31, 0, asc_de1);
    dateE2 = zone(QStringLiteral("dateE2"), 2, QStringLiteral("asc_de2"), 1, 12, 2, asc_de2);
    dateE3 = zone(QStringLiteral("dateE3"), 4, QStringLiteral("asc_de3"), 1900, 2050, 4, asc_de3);
    auto* indications = new QVBoxLayout;
    // The speciality is stored in the request first because the indication texts below are chosen
    // from it.
    ctx.requete.SpecialitePS = specialite::LireSpecialitePS(ctx.bases);
    const auto textes = IndicationsDateReference(ctx, ctx.requete.SpecialitePS);
    for (std::size_t i = 0; i < 3; ++i) {
        labelDateRef[i] = new QLabel(textes[i], this);
        labelDateRef[i]->setObjectName(QStringLiteral("labelDateRef%1").arg(i));
        indications->addWidget(labelDateRef[i]);
    }
    const std::int16_t s = ctx.requete.SpecialitePS;
    // For these specialities the third indication is hidden, not removed, so labelDateRef[2] stays
    // a valid pointer. The spacing goes in at index 0, above the first line.
    if (s == 24 || s == 26 || s == 27 || s == 28 || s == 29) {
        labelDateRef[2]->hide();
        indications->insertSpacing(0, 8);
    }
    auto* boutons = BoutonsOkAnnuler(this, cmdOk, cmdAnnuler);
    auto* l = new QVBoxLayout(this);
    l->addWidget(haut);
    l->addWidget(consigne);
    l->addWidget(cadre);
    l->addLayout(indications);
    l->addLayout(boutons);
    connect(cmdOk, &QPushButton::clicked, this, &F_VIT_DebLect::Ok_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &F_VIT_DebLect::reject);

    // The parts are cut by position, skipping the separators at 2 and 5: "15/03/2024" gives "15",
    // "03" and "2024".
    const QString& date = ctx.requete.DateReferenceDroits;
    const QString jour = date.mid(0, 2), mois = date.mid(3, 2), annee = date.mid(6, 4);
    // The bars are set before the entries because a bar that moves rewrites its entry. Setting the
    // texts last leaves in the entries what the request held, even where a bar had to clamp the
    // number.
    asc_de1->setValue(static_cast<int>(NombreEnTete(jour).entierBorne(INT_MIN, INT_MAX)));
    asc_de2->setValue(static_cast<int>(NombreEnTete(mois).entierBorne(INT_MIN, INT_MAX)));
    asc_de3->setValue(static_cast<int>(NombreEnTete(annee).entierBorne(INT_MIN, INT_MAX)));
    dateE1->setText(jour);
    dateE2->setText(mois);
    dateE3->setText(annee);
}

// Runs the reading from the texts in the entries, not from the bar positions. It also works on a
// window that was never shown, which is how ExecuterDVF uses it under option bit 0.
void F_VIT_DebLect::Ok_Click() {
    std::int32_t code = 0;
    std::unique_ptr<dialogues::FenetreAttente> attente;
    const bool dessus = m_ctx.requete.OptionDVBit1;
    // The reading calls back with true to put up the wait window and with false to take it down.
    // The pointer lives outside the callback so that the window lasts between the two calls, and
    // it is released on return in any case.
    const IssueLecture issue =
        LireCarteALaDate(m_ctx, dateE1->text(), dateE2->text(), dateE3->text(), code, [&](bool afficher) {
            if (afficher)
                attente =
                    m_ctx.ihm().attente({QStringLiteral("Lecture Carte VORARA"),
                                         QStringLiteral("\r\nLecture Carte Assuré"), false, dessus, true});
            else
                attente.reset();
        });
    // m_fait is still false here, so a later cancel writes the abandon line.
    if (issue == IssueLecture::DateRefusee) return;
    // Brings the bars in line with the typed date. Their signals are blocked because valueChanged
    // would rewrite the entries: a typed year of 1890 clamps the bar to 1900 and would otherwise
    // turn the text into 1900.
    for (auto* a : {asc_de1, asc_de2, asc_de3})
        a->blockSignals(true);
    asc_de1->setValue(static_cast<int>(NombreEnTete(dateE1->text()).entierBorne(INT_MIN, INT_MAX)));
    asc_de2->setValue(static_cast<int>(NombreEnTete(dateE2->text()).entierBorne(INT_MIN, INT_MAX)));
    asc_de3->setValue(static_cast<int>(NombreEnTete(dateE3->text()).entierBorne(INT_MIN, INT_MAX)));
    for (auto* a : {asc_de1, asc_de2, asc_de3})
        a->blockSignals(false);
    if (issue == IssueLecture::ChoixBeneficiaire) {
        hide();
        // RepondreDVB takes a row counted from 0, so 0 stands for the single beneficiary, held at
        // index 1 of BeneficiaireCarte.
        if (Cartes(m_ctx).NbBeneficiaires == 1) {
            // One beneficiary: answered at once, without waiting for a choice.
            RepondreDVB(m_ctx, 0, code);
        } else {
            F_VORARA1 choix(m_ctx);
            choix.RecupErreurAPI = code;
            if (dessus) choix.setWindowFlag(Qt::WindowStaysOnTopHint);
            // fait() is true after an Ok as well as after a cancel. The reject below therefore
            // acts only when the window ended through neither, and the abandon line is not written
            // twice.
            m_ctx.ihm().fenetre(choix);
            // Closed without a choice: its own cancel wrote the abandon.
            if (!choix.fait()) choix.reject();
        }
    }
    // Set even when the beneficiary choice was cancelled, since F_VORARA1 has then written the
    // abandon itself. From here on reject leaves the written outcome alone.
    m_fait = true;
    accept();
}

// The Annuler button, Escape and the title bar's close all arrive here, as QDialog turns the last
// two into reject.
void F_VIT_DebLect::reject() {
    if (!m_fait) EcrireAbandon(m_ctx);
    m_fait = true;
    QDialog::reject();
}

int ListeBeneficiaires::ligneChoisie() const {
    return LigneChoisie(*this);
}

// A row outside the table clears the selection, so writing -1 deselects, and asking for row 0 of
// an empty list is harmless.
void ListeBeneficiaires::choisirLigne(int ligne) {
    if (ligne < 0 || ligne >= rowCount())
        clearSelection();
    else
        selectRow(ligne);
}

F_VORARA1::F_VORARA1(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("F_VORARA1"));
    setWindowTitle(QStringLiteral("Lecture Carte VORARA"));
    auto* consigne = new QLabel(
        QStringLiteral(
            "Choisir un patient dans la liste des bénéficiaires de la carte puis valider par 'OK'"),
        this);
    NoSerieVorara = new QLabel(this);
    NoSerieVorara->setObjectName(QStringLiteral("NoSerieVorara"));
    Liste_ben = new ListeBeneficiaires(0, 2, this);
    Liste_ben->setObjectName(QStringLiteral("Liste_ben"));
    Liste_ben->setHorizontalHeaderLabels(
        {QStringLiteral("Nom et Prénom du Bénéficiaire"), QStringLiteral("Date de Naissance")});
    PresenterTableDeLignes(*Liste_ben, HauteurLignes::Style);
    const DonneesCartes& d = Cartes(ctx);
    // BeneficiaireCarte is read from index 1 to NbBeneficiaires inclusive, while table rows count
    // from 0: beneficiary 1 is on row 0. The rows must keep this order, because LigneChangee and
    // RepondreDVB find the beneficiary from the row.
    for (int i = 1; i <= d.NbBeneficiaires; ++i) {
        const LigneBeneficiaireCarte& b = d.BeneficiaireCarte[static_cast<std::size_t>(i)];
        const int r = Liste_ben->rowCount();
        Liste_ben->insertRow(r);
        auto* nom = new QTableWidgetItem(b.Nom.trimmed() + u' ' + b.Prenom.trimmed());
        if (b.Qualite == 0) {
            QFont f = nom->font();
            f.setBold(true);
            nom->setFont(f);
        }
        Liste_ben->setItem(r, 0, nom);
        Liste_ben->setItem(r, 1, new QTableWidgetItem(FormatDateNombre(b.DateNaissance)));
    }
    LabelCMU_CPL = new QLabel(QStringLiteral("Patient bénéficiant de la CMU Complémentaire"), this);
    LabelCMU_CPL->setObjectName(QStringLiteral("LabelCMU_CPL"));
    LabelTypeCMU = new QLabel(this);
    LabelTypeCMU->setObjectName(QStringLiteral("LabelTypeCMU"));
    LabelCMU_CPL->hide();
    LabelTypeCMU->hide();
    auto* boutons = BoutonsOkAnnuler(this, cmdOk, cmdAnnuler);
    auto* l = new QVBoxLayout(this);
    l->addWidget(consigne);
    l->addWidget(NoSerieVorara);
    l->addWidget(Liste_ben);
    l->addWidget(LabelCMU_CPL);
    l->addWidget(LabelTypeCMU);
    l->addLayout(boutons);
    connect(cmdOk, &QPushButton::clicked, this, &F_VORARA1::Ok_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &F_VORARA1::reject);
    // Connected once the labels exist and before the first row is selected below, so that this
    // first selection already sets the CMU labels.
    connect(Liste_ben, &QTableWidget::itemSelectionChanged, this, &F_VORARA1::LigneChangee);
    // A double click counts as Ok, but without a selected row it does nothing instead of raising
    // the warning of Ok_Click.
    connect(Liste_ben, &QTableWidget::cellDoubleClicked, this, [this] {
        if (Liste_ben->ligneChoisie() >= 0) Ok_Click();
    });
    // Selected at once (and not at the first showing) so that a script's
    // choice made when the window opens is not undone.
    Liste_ben->choisirLigne(0);
    NoSerieVorara->setText(QStringLiteral("No Série de la Carte Vorara : ") +
                           SupprimeZerosGauche(TexteCarte(d.AssureCarte.Champ[2])));
}

void F_VORARA1::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_active = true;
}

void F_VORARA1::LigneChangee() {
    // Turns the row into an index of BeneficiaireCarte. With no selection, -1 becomes 0, fails the
    // range test and leaves the text empty, which hides both labels.
    const int r = Liste_ben->ligneChoisie() + 1;
    QString type;
    if (r >= 1 && r <= Cartes(m_ctx).NbBeneficiaires) {
        const QString& amc = Cartes(m_ctx).BeneficiaireCarte[static_cast<std::size_t>(r)].NumeroAMC;
        if (EstCMUCaisse(amc))
            type = QStringLiteral("(Gestion par la caisse AMO)");
        else if (EstCMUAutreOrganisme(amc))
            type = QStringLiteral("(Consulter attestation complémentaire)");
    }
    LabelTypeCMU->setText(type);
    // The text serves as the flag: both labels show only when one of the two tests above matched.
    LabelCMU_CPL->setVisible(!type.isEmpty());
    LabelTypeCMU->setVisible(!type.isEmpty());
}

void F_VORARA1::Ok_Click() {
    const int index = Liste_ben->ligneChoisie();
    // The window stays open and m_fait stays false, so the user can still choose or cancel.
    if (index < 0) {
        QApplication::beep();
        m_ctx.ihm().message({QStringLiteral("Aucun bénéficiaire n'a été sélectionné..."),
                             QStringLiteral("Attention !!"), dialogues::Icone::Exclamation,
                             dialogues::Boutons::OK, 0});
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Passes on the code that F_VIT_DebLect::Ok_Click stored in RecupErreurAPI before showing this
    // window.
    RepondreDVB(m_ctx, index, RecupErreurAPI);
    QApplication::restoreOverrideCursor();
    m_fait = true;
    accept();
}

void F_VORARA1::reject() {
    // Written at most once: the flag set below makes a second call only close the window.
    if (!m_fait) EcrireAbandon(m_ctx);
    m_fait = true;
    QDialog::reject();
}

void ExecuterDVF(ContexteExecution& ctx) {
    EcrireAbandon(ctx);
    F_VIT_DebLect fenetre(ctx);
    // Set before the window is shown, because changing the flags of a visible Qt window hides it.
    if (ctx.requete.OptionDVBit1) fenetre.setWindowFlag(Qt::WindowStaysOnTopHint);
    // With option bit 0 the date is the one the constructor took from DateReferenceDroits, since
    // nobody can edit it.
    if (ctx.requete.OptionDVBit0)
        fenetre.Ok_Click();
    else
        ctx.ihm().fenetre(fenetre);
}
