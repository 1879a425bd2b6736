/*
 * Edits an act's prior agreement through m_etat, which holds the captions, the option, the two
 * fields and whether they are active. Each event reads the widgets with lire, applies one rule of
 * m_etat, then redraws everything with afficher. The constructor loads and shows a first state;
 * premiereActivation completes it and places the focus. Valider alone is given the caller's values
 * to write, and its answer decides whether the window closes.
 */
#include "caresheet/ui/F_VIT_ENT.h"

#include "caresheet/ui/ControlesDialogues.h"
#include "common/ContexteExecution.h"

#include <QSignalBlocker>

using namespace controles;

F_VIT_ENT::F_VIT_ENT(ContexteExecution& ctx, EntentePrealable& valeurs, const QString& sActeConcerne,
                     QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_valeurs(valeurs) {
    m_etat.Charger(valeurs);
    // Set after Charger and before the rules that run on activation or input.
    m_etat.sActeConcerne = sActeConcerne;
    fenetreFixe(this, QStringLiteral("F_VIT_ENT"), m_etat.Caption, 5790, 3330);
    auto* Frame1 = cadre(this, QStringLiteral("Frame1"), {}, 120, 60, 5535, 1455);
    for (int i = 0; i < 4; ++i) {
        // Rows are 300 twips apart, at 180, 480, 780 and 1080; the last ends at 1335, inside the
        // frame's 1455.
        opt_ent[i] = option(Frame1, QStringLiteral("opt_ent") + QString::number(i), m_etat.LibellesOptions[i],
                            240, 180 + 300 * i, 5055);
        // Uses clicked, which setChecked does not emit, so afficher cannot set this off again. The
        // button is already checked by then: lire has put i in opt_ent before ChoisirOption runs.
        connect(opt_ent[i], &QRadioButton::clicked, this, [this, i] {
            lire();
            m_etat.ChoisirOption(i);
            afficher();
        });
    }
    auto* Frame2 = cadre(this, QStringLiteral("Frame2"), {}, 120, 1560, 5535, 1035);
    auto* l1 = etiquette(Frame2, QStringLiteral("Label1"), QStringLiteral("&Date d'envoi de la demande :"),
                         240, 240, 2895, 255);
    Date_ent = champ(Frame2, QStringLiteral("Date_ent"), 3240, 180, 1455, 315);
    l1->setBuddy(Date_ent);
    auto* l2 = etiquette(Frame2, QStringLiteral("Label2"), QStringLiteral("&Identification de l'entente :"),
                         240, 660, 2895, 255);
    Id_Ent = champ(Frame2, QStringLiteral("Id_Ent"), 3240, 600, 2055, 315, 15);
    l2->setBuddy(Id_Ent);
    Validation = bouton(this, QStringLiteral("Validation"), QStringLiteral("&Ok"), 3120, 2760);
    Validation->setDefault(true);
    Bouton_Annulation =
        bouton(this, QStringLiteral("Bouton_Annulation"), QStringLiteral("&Annuler"), 4440, 2760);

    regleDate(Date_ent, ctx, Bouton_Annulation, [this] {
        lire();
        m_etat.QuitterDate(m_ctx.ihm(), m_ctx.horloge);
        afficher();
    });
    connect(Validation, &QPushButton::clicked, this, &F_VIT_ENT::valider);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    afficher();
}

void F_VIT_ENT::premiereActivation() {
    m_etat.Activer(m_valeurs);
    afficher();
    // With no option held (-1) the focus is left alone, which also avoids indexing outside the
    // array.
    if (m_etat.opt_ent >= 0) opt_ent[static_cast<std::size_t>(m_etat.opt_ent)]->setFocus();
}

void F_VIT_ENT::afficher() {
    setWindowTitle(m_etat.Caption);
    for (std::size_t i = 0; i < opt_ent.size(); ++i) {
        // Keeps toggled from being emitted while the buttons are only being matched to the state.
        const QSignalBlocker b(opt_ent[i]);
        opt_ent[i]->setText(m_etat.LibellesOptions[i]);
        // Exclusive buttons cannot all be cleared while exclusive.
        opt_ent[i]->setAutoExclusive(false);
        // An opt_ent of -1 matches no index, so all four buttons are cleared.
        opt_ent[i]->setChecked(static_cast<int>(i) == m_etat.opt_ent);
        opt_ent[i]->setAutoExclusive(true);
    }
    Date_ent->setText(m_etat.Date_ent);
    Id_Ent->setText(m_etat.Id_Ent);
    Date_ent->setEnabled(m_etat.DateEtIdActifs);
    Id_Ent->setEnabled(m_etat.DateEtIdActifs);
}

void F_VIT_ENT::lire() {
    m_etat.Date_ent = Date_ent->text();
    m_etat.Id_Ent = Id_Ent->text();
    // Reset first so that no checked button reads as -1; with the third one checked the loop gives
    // 2.
    m_etat.opt_ent = -1;
    for (std::size_t i = 0; i < opt_ent.size(); ++i)
        if (opt_ent[i]->isChecked()) m_etat.opt_ent = static_cast<int>(i);
}

// Redraws before closing or staying, so a refusal shows the state as Valider left it.
void F_VIT_ENT::valider() {
    lire();
    const bool ok = m_etat.Valider(m_ctx.ihm(), m_ctx.horloge, m_valeurs);
    afficher();
    if (ok) accept();
}
