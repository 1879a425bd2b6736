/*
 * Two dialogs that keep their data in a state object and use the widgets only to show and collect
 * it. In F_VIT_DMT each event follows the same round: lire copies the widgets into m_etat, a rule
 * of m_etat runs, and afficher writes the result back. The caller's values are handed over on OK,
 * or to Abandonner when the dialog is rejected. F_VIT_Z binds its list to its state and leaves the
 * chosen approval number in agrement for the caller.
 */
#include "caresheet/ui/F_VIT_DMT.h"

#include "caresheet/ui/ControlesDialogues.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "common/ContexteExecution.h"

#include <QHeaderView>

using namespace controles;

// Keeps a reference to valeurs, which must outlive the dialog: it is used again on OK and on
// rejection.
F_VIT_DMT::F_VIT_DMT(ContexteExecution& ctx, ComplementPrestation& valeurs, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_valeurs(valeurs) {
    m_etat.Charger(valeurs);
    fenetreFixe(this, QStringLiteral("F_VIT_DMT"), SaisieComplement::kTitre, 6630, 3495);
    auto* Frame1 = cadre(this, QStringLiteral("Frame1"), QStringLiteral("Discipline de Prestation"), 120, 60,
                         6375, 1815);
    opt_ent1 = option(Frame1, QStringLiteral("opt_ent1"), QStringLiteral("035 - &Scanner"), 240, 300, 5895);
    opt_ent2 =
        option(Frame1, QStringLiteral("opt_ent2"),
               QStringLiteral("753 - &Imagerie à Résonnance Magnétique Nucléaire (IRM)"), 240, 600, 5895);
    auto* l1 = etiquette(Frame1, QStringLiteral("Label1"), QStringLiteral("&Date d'installation :"), 240,
                         1020, 2055, 255);
    Date_Agrement = champ(Frame1, QStringLiteral("Date_Agrement"), 2400, 960, 1455, 315);
    l1->setBuddy(Date_Agrement);
    auto* l2 =
        etiquette(Frame1, QStringLiteral("Label2"), QStringLiteral("&No d'agrément :"), 240, 1440, 2055, 255);
    Num_agrement = champ(Frame1, QStringLiteral("Num_agrement"), 2400, 1380, 2535, 315, 17);
    l2->setBuddy(Num_agrement);
    auto* Frame2 =
        cadre(this, QStringLiteral("Frame2"), QStringLiteral("Mode de Traitement"), 120, 1920, 6375, 855);
    opt_mode = option(Frame2, QStringLiteral("opt_mode"),
                      QStringLiteral("19 - Traitement et Cures ambulatoires"), 240, 360, 5895);
    // The sole treatment mode, shown for information: it is checked, locked, and not read by lire.
    opt_mode->setChecked(true);
    opt_mode->setEnabled(false);
    Validation = bouton(this, QStringLiteral("Validation"), QStringLiteral("&Ok"), 3960, 2940);
    Validation->setDefault(true);
    Bouton_Annulation =
        bouton(this, QStringLiteral("Bouton_Annulation"), QStringLiteral("&Annuler"), 5280, 2940);

    // The reading must come first: afficher rewrites every field from m_etat, so an option or
    // number entered since the last round would otherwise be lost.
    regleDate(Date_Agrement, ctx, Bouton_Annulation, [this] {
        lire();
        m_etat.QuitterDate(m_ctx.ihm(), m_ctx.horloge);
        afficher();
    });
    connect(Num_agrement, &ChampSaisie::sortie, this, [this] {
        lire();
        m_etat.QuitterNumero();
        afficher();
    });
    connect(Validation, &QPushButton::clicked, this, &F_VIT_DMT::valider);
    // Rejection covers the cancel button, Escape and the close box alike; accept does not emit
    // this signal.
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    // Closed without OK: the discipline is dropped.
    connect(this, &QDialog::rejected, this, [this] { SaisieComplement::Abandonner(m_valeurs); });
    afficher();
}

// Exclusivity is lifted around each change because Qt will not uncheck the checked button of an
// exclusive group. With both flags false, both buttons really end up cleared.
void F_VIT_DMT::afficher() {
    for (auto [o, coche] : {std::pair{opt_ent1, m_etat.opt_ent1}, std::pair{opt_ent2, m_etat.opt_ent2}}) {
        o->setAutoExclusive(false);
        o->setChecked(coche);
        o->setAutoExclusive(true);
    }
    Date_Agrement->setText(m_etat.Date_Agrement);
    Num_agrement->setText(m_etat.Num_agrement);
}

void F_VIT_DMT::lire() {
    m_etat.opt_ent1 = opt_ent1->isChecked();
    m_etat.opt_ent2 = opt_ent2->isChecked();
    m_etat.Date_Agrement = Date_Agrement->text();
    m_etat.Num_agrement = Num_agrement->text();
}

// The state is shown again even on refusal, so that whatever Valider changed in it is visible
// while the window stays open.
void F_VIT_DMT::valider() {
    lire();
    const bool ok = m_etat.Valider(m_ctx.ihm(), m_ctx.horloge, m_valeurs);
    afficher();
    if (ok) accept();
}

// The context serves only to load the list here and is not kept.
F_VIT_Z::F_VIT_Z(ContexteExecution& ctx, QWidget* parent) : QDialog(parent) {
    fenetreFixe(this, QStringLiteral("F_VIT_Z"), QStringLiteral("Choix de l'appareillage de Radiation"), 6135,
                3000);
    // Loads the rows before the view is bound to them below.
    m_etat.Charger(ctx.bases.BaseGroupe, ctx.ihm());
    fpListe_App = new ListeFeuilleVue(
        {QStringLiteral("Description Appareillage"), QStringLiteral("No Agrément")}, this);
    place(fpListe_App, QStringLiteral("fpListe_App"), 120, 120, 5895, 2175);
    fpListe_App->horizontalHeader()->resizeSection(0, twips(3600));
    // The view is given the address of the list inside m_etat, so view and validation work on the
    // same object.
    fpListe_App->lier(&m_etat.fpListe_App);
    bouton_validation = bouton(this, QStringLiteral("bouton_validation"), QStringLiteral("&Ok"), 3480, 2460);
    bouton_validation->setDefault(true);
    Bouton_Annulation =
        bouton(this, QStringLiteral("Bouton_Annulation"), QStringLiteral("&Annuler"), 4800, 2460);
    connect(bouton_validation, &QPushButton::clicked, this, &F_VIT_Z::valider);
    // A double click on a row takes the same path as OK.
    connect(fpListe_App, &QAbstractItemView::doubleClicked, this, &F_VIT_Z::valider);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
}

void F_VIT_Z::valider() {
    agrement = m_etat.Valider();
    // Tests whether agrement holds a value, not its text: an empty string would still close the
    // window, while nothing held keeps it open.
    if (agrement) accept();
}
