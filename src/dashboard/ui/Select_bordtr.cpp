/*
 * Lets the user choose between a date period, all the lots of one file and a single lot, and hands
 * the choice back through public fields. The constructor builds the three choices disabled, so the
 * opener sets iEnable and iSelect and then calls activer before showing the dialog. choisir keeps
 * the date boxes usable with the period choice alone. OKButton_Click rewrites iSelect, checks the
 * dates when they count, and sets bValidationOk just before accepting, which lets the opener tell
 * a validated choice from a closed dialog.
 */
#include "dashboard/ui/Select_bordtr.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/ui/ChampSaisie.h"
#include "dashboard/ImpressionsTableau.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Select_bordtr::Select_bordtr(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Select_bordtr"));
    setWindowTitle(QStringLiteral("Impression de bordereaux"));
    auto* cadre = new QGroupBox(this);
    OptSelect[2] = new QRadioButton(QStringLiteral("Uniquement le lot sélectionné"), cadre);
    OptSelect[1] =
        new QRadioButton(QStringLiteral("Tous les lots du fichier contenant le lot sélectionné"), cadre);
    OptSelect[0] = new QRadioButton(QStringLiteral("Lots créés en&tre le"), cadre);
    DateDeb = new ChampSaisie(cadre);
    DateDeb->setObjectName(QStringLiteral("DateDeb"));
    DateFin = new ChampSaisie(cadre);
    DateFin->setObjectName(QStringLiteral("DateFin"));
    auto* et = new QLabel(QStringLiteral("et &le"), cadre);
    et->setBuddy(DateFin);
    auto* g = new QGridLayout(cadre);
    g->addWidget(OptSelect[2], 0, 0, 1, 4);
    g->addWidget(OptSelect[1], 1, 0, 1, 4);
    g->addWidget(OptSelect[0], 2, 0);
    g->addWidget(DateDeb, 2, 1);
    g->addWidget(et, 2, 2);
    g->addWidget(DateFin, 2, 3);
    for (int i = 0; i < 3; ++i) {
        OptSelect[i]->setObjectName(QStringLiteral("OptSelect%1").arg(i));
        OptSelect[i]->setEnabled(false);
        connect(OptSelect[i], &QRadioButton::toggled, this, [this](bool coche) {
            if (coche) choisir();
        });
    }
    OKButton = new QPushButton(QStringLiteral("&Imprimer"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(cadre);
    tout->addLayout(boutons);

    sDateDeb = sDatefin = tableau::DerniereDateBordereau(ctx.bases.BaseGroupe);
    DateDeb->setText(sDateDeb);
    DateFin->setText(sDatefin);
    RegleDateLue(DateDeb, ctx, CancelButton, QStringLiteral("Date de début"));
    RegleDateLue(DateFin, ctx, CancelButton, QStringLiteral("Date de fin"));
    connect(OKButton, &QPushButton::clicked, this, &Select_bordtr::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// iEnable is a bit mask while OptSelect is indexed by position: bit 1 goes with index 0, bit 2
// with index 1, bit 4 with index 2. With iEnable at 5, the period and the single lot are offered
// and the whole file stays grey.
void Select_bordtr::activer() {
    OptSelect[1]->setEnabled(iEnable & 2);
    OptSelect[2]->setEnabled(iEnable & 4);
    OptSelect[0]->setEnabled(iEnable & 1);
    // An iSelect other than 2 or 4 falls back to the period, at index 0.
    const int choix = iSelect == 2 ? 1 : iSelect == 4 ? 2 : 0;
    OptSelect[choix]->setChecked(true);
    // Called directly because toggled is emitted only on a change: a button that was already
    // checked would leave the date boxes as they were.
    choisir();
}

void Select_bordtr::choisir() {
    const bool periode = OptSelect[0]->isChecked();
    DateDeb->setEnabled(periode);
    DateFin->setEnabled(periode);
}

void Select_bordtr::OKButton_Click() {
    // The period is assumed first; the else branch below replaces it with 2 or 4.
    iSelect = 1;
    if (OptSelect[0]->isChecked()) {
        QString debut = DateDeb->text().trimmed();
        QString fin = DateFin->text().trimmed();
        if (debut.isEmpty() && fin.isEmpty()) {
            m_ctx.ihm().information(QStringLiteral("Vous n'avez saisi aucune date."),
                                    QStringLiteral("Impression de bordereaux"),
                                    dialogues::Icone::Exclamation);
            return;
        }
        // A single date stands for both ends, which gives a one-day period.
        if (debut.isEmpty()) debut = fin;
        if (fin.isEmpty()) fin = debut;
        if (AnalyseSaisieDate(debut, QStringLiteral("Date de début"), 0, m_ctx.dialogues.get(),
                              m_ctx.horloge) != kDateAcceptee)
            return;
        // The start is written back to its box even if the end is then refused, but sDateDeb and
        // sDatefin change only once both dates are accepted.
        DateDeb->setText(debut);
        if (AnalyseSaisieDate(fin, QStringLiteral("Date de fin"), 0, m_ctx.dialogues.get(), m_ctx.horloge) !=
            kDateAcceptee)
            return;
        DateFin->setText(fin);
        sDateDeb = debut;
        sDatefin = fin;
    } else {
        iSelect = OptSelect[1]->isChecked() ? 2 : 4;
    }
    bValidationOk = true;
    accept();
}
