/*
 * Lets the user choose which lots a slip print covers and hands the choice back through public
 * fields. The opener sets iEnable and iSelect before showing; showEvent() runs activer(), which
 * turns them into enabled and checked radio buttons, and choixClique() opens or greys the two date
 * boxes to match. OKButton_Click() writes iSelect and, for a period, sDateDeb and sDatefin, then
 * sets bValidationOk and accepts. Cancelling goes straight to reject() without touching
 * bValidationOk.
 */
#include "returns/ui/Select_bordtr.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/ui/ChampSaisie.h"
#include "returns/SelectionBordereau.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// OptSelect(i) stands for the choice of this bit.
constexpr int kBits[3] = {1, 2, 4};

} // namespace

Select_bordtr::Select_bordtr(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx) {
    setObjectName(QStringLiteral("Select_bordtr"));
    setWindowTitle(QStringLiteral("Impression de bordereaux"));
    auto* cadre = new QGroupBox(this);
    OptSelect[0] = new QRadioButton(QStringLiteral("Lots créés en&tre le"), cadre);
    OptSelect[1] =
        new QRadioButton(QStringLiteral("Tous les lots du fichier contenant le lot sélectionné"), cadre);
    OptSelect[2] = new QRadioButton(QStringLiteral("Uniquement le lot sélectionné"), cadre);
    for (int i = 0; i < 3; ++i) {
        OptSelect[i]->setObjectName(QStringLiteral("OptSelect%1").arg(i));
        // toggled also fires for the button losing the choice, hence the test on coche. The slot
        // uses DateDeb and DateFin, created further down, so no button may be checked before they
        // exist.
        connect(OptSelect[i], &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche) choixClique(i);
        });
    }
    DateDeb = new ChampSaisie(cadre);
    DateDeb->setObjectName(QStringLiteral("DateDeb"));
    DateFin = new ChampSaisie(cadre);
    DateFin->setObjectName(QStringLiteral("DateFin"));
    auto* etLe = new QLabel(QStringLiteral("et &le"), cadre);
    etLe->setBuddy(DateFin);
    auto* periode = new QHBoxLayout;
    periode->addWidget(OptSelect[0]);
    periode->addWidget(DateDeb);
    periode->addWidget(etLe);
    periode->addWidget(DateFin);
    auto* lc = new QVBoxLayout(cadre);
    lc->addWidget(OptSelect[2]);
    lc->addWidget(OptSelect[1]);
    lc->addLayout(periode);
    OKButton = new QPushButton(QStringLiteral("&Imprimer"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Otherwise a focused Cancel would become the default button and take Enter from OK.
    CancelButton->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(cadre);
    tout->addLayout(boutons);
    setFixedSize(sizeHint());
    connect(OKButton, &QPushButton::clicked, this, &Select_bordtr::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    RegleDateLue(DateDeb, m_ctx, CancelButton, QStringLiteral("Date de début"));
    RegleDateLue(DateFin, m_ctx, CancelButton, QStringLiteral("Date de fin"));

    // Load.
    sDateDeb = sDatefin = retours::GetLastDateBordtr(m_ctx.bases.BaseGroupe);
    // The boxes are filled here only: activer() does not read sDateDeb and sDatefin again.
    DateDeb->setText(sDateDeb);
    DateFin->setText(sDatefin);
    for (QRadioButton* o : OptSelect)
        o->setEnabled(false);
}

void Select_bordtr::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    activer();
}

void Select_bordtr::activer() {
    // iEnable is a mask: 5 (1 + 4) enables the period and the selected lot and greys the whole
    // file.
    for (int i = 0; i < 3; ++i)
        OptSelect[i]->setEnabled((iEnable & kBits[i]) != 0);
    // 2 gives button 1, 4 gives button 2, anything else the period. iSelect is not compared with
    // iEnable, so the opener must preselect a choice it allows.
    const int index = iSelect == 2 ? 1 : iSelect == 4 ? 2 : 0;
    // Choosing it runs its click, even when it was already chosen.
    OptSelect[index]->setChecked(true);
    choixClique(index);
}

void Select_bordtr::choixClique(int index) {
    const bool periode = index == 0;
    for (ChampSaisie* c : {DateDeb, DateFin}) {
        c->setEnabled(periode);
        QPalette p = c->palette();
        // The colours come from the application's palette, as an earlier call has already changed
        // the box's own.
        p.setColor(QPalette::Base, periode ? QApplication::palette().color(QPalette::Base)
                                           : QApplication::palette().color(QPalette::Button));
        c->setPalette(p);
    }
}

// Checks one box and puts the analysed text back in it, so the caller reads the box again
// afterwards; on refusal the box keeps what was typed.
bool Select_bordtr::dateLue(ChampSaisie* champ, const QString& titre) {
    QString texte = champ->text();
    if (AnalyseSaisieDate(texte, titre, 0, m_ctx.dialogues.get(), m_ctx.horloge) != kDateAcceptee)
        return false;
    champ->setText(texte);
    return true;
}

void Select_bordtr::OKButton_Click() {
    iSelect = 1;
    if (OptSelect[0]->isChecked()) {
        const QString debut = DateDeb->text().trimmed(), fin = DateFin->text().trimmed();
        if (debut.isEmpty() && fin.isEmpty()) {
            m_ctx.ihm().message({QStringLiteral("Vous n'avez saisi aucune date."),
                                 QStringLiteral("Impression de bordereaux"), dialogues::Icone::Exclamation,
                                 dialogues::Boutons::OK, 0});
            return;
        }
        // One date alone serves for both ends: with only the end typed, the start takes the same
        // day.
        DateDeb->setText(debut.isEmpty() ? fin : debut);
        DateFin->setText(fin.isEmpty() ? debut : fin);
        if (!dateLue(DateDeb, QStringLiteral("Date de début"))) return;
        if (!dateLue(DateFin, QStringLiteral("Date de fin"))) return;
        sDateDeb = DateDeb->text();
        sDatefin = DateFin->text();
    } else {
        iSelect = OptSelect[1]->isChecked() ? 2 : 4;
    }
    // Set before accept(), so a slot connected to accepted() already sees it.
    bValidationOk = true;
    accept();
}
