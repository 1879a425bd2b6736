// The act entry of the care sheet: the catalogue and its buttons, the date
// of care, the travel allowances, the side data, the payment modes and the
// currency. Each event hands the control's value to the sheet, runs its
// logic and shows the sheet again.
#include "caresheet/CatalogueActes.h"
#include "caresheet/DeplacementsFeuille.h"
#include "caresheet/DonneesFeuille.h"
#include "caresheet/ListesFeuille.h"
#include "caresheet/SaisieActes.h"
#include "caresheet/SaisieDates.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "common/ContexteExecution.h"
#include "tariff/FeuilleSoins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

// The shift state of an arrow key as the date stepping reads it: 0 none, 1
// Shift, 2 Ctrl; -1 for any other combination, which leaves the date as it
// is.
std::int16_t EtatMajuscule(Qt::KeyboardModifiers m) {
    m &= ~Qt::KeypadModifier;
    if (m == Qt::NoModifier) return 0;
    if (m == Qt::ShiftModifier) return 1;
    if (m == Qt::ControlModifier) return 2;
    return -1;
}

bool EstFleche(int touche) {
    return touche == Qt::Key_Up || touche == Qt::Key_Down;
}

std::int16_t CodeFleche(int touche) {
    return touche == Qt::Key_Up ? 38 : 40;
}

} // namespace

void FSOINS::connecterSaisie() {
    // The catalogue: the act list or the stored cotations, as chosen.
    for (int i = 0; i < 2; ++i)
        connect(OptChoixListe[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] {
            ChoisirListeActes(m_f, static_cast<std::int16_t>(i));
            afficher();
        });
    connect(fpListe_Actes, &QTableView::clicked, this, [this] { m_f.ActeChoisiDansListe = true; });
    connect(fpListe_Actes, &QTableView::doubleClicked, this, [this] {
        if (m_f.fpListe_Actes.Selection < 0) return;
        AjouterActeSelectionne(m_ctx, true);
        afficher();
    });
    connect(fpListActesComposes, &QTableView::doubleClicked, this, [this] {
        if (m_f.ChoixListeActes != 1) return;
        AppliquerCotationStockee(m_ctx);
        afficher();
    });
    connect(acte_ajout, &QPushButton::clicked, this, [this] {
        if (m_f.ChoixListeActes == 1)
            AppliquerCotationStockee(m_ctx);
        else
            AjouterActeSelectionne(m_ctx, false);
        afficher();
    });
    connect(acte_moins, &QPushButton::clicked, this, [this] {
        if (m_f.ChoixListeActes == 1)
            SaisirCotationFeuille(m_ctx);
        else
            SupprimerActe(m_ctx, false);
        afficher();
    });
    // On the act list, the catalogue's act editor stores the act and puts it
    // into the list itself.
    connect(acte_nouveau, &QPushButton::clicked, this, [this] {
        if (m_f.ChoixListeActes == 1)
            NouvelleCotationStockee(m_ctx);
        else
            NouvelActeCatalogue(m_ctx);
        afficher();
    });
    connect(acte_modifier, &QPushButton::clicked, this, [this] {
        if (m_f.ChoixListeActes == 1)
            ModifierCotationStockee(m_ctx);
        else if (ActeCatalogueModifiable(m_ctx))
            ModifierActeCatalogue(m_ctx);
        afficher();
    });
    connect(acte_supprimer, &QPushButton::clicked, this, [this] {
        if (m_f.ChoixListeActes == 1) {
            SupprimerCotationStockee(m_ctx);
        } else {
            SupprimerActeCatalogue(m_ctx);
            acte_nouveau->setFocus();
        }
        afficher();
    });
    connect(btRAZ_Cotation, &QPushButton::clicked, this, [this] {
        RAZ_Cotation(m_ctx);
        afficher();
    });

    // The date of care.
    connect(Date, &ChampFeuille::entre, this, [this] {
        if (Date_GotFocus(m_ctx)) Validation->setFocus();
        Date->selectAll();
    });
    connect(Date, &ChampFeuille::quitte, this, [this] {
        m_f.Date = Date->text();
        const bool acceptee = Date_LostFocus(m_ctx);
        afficher();
        if (!acceptee) Date->setFocus();
    });
    connect(Date, &ChampFeuille::touche, this, [this](int touche, Qt::KeyboardModifiers m, bool& traitee) {
        if (!EstFleche(touche)) return;
        m_f.Date = Date->text();
        Date_KeyDown(m_ctx, CodeFleche(touche), EtatMajuscule(m));
        Date->setText(m_f.Date);
        traitee = true;
    });
    connect(fpDate, &QComboBox::currentIndexChanged, this, [this](int ligne) {
        m_f.fpDateSelection = ligne;
        fpDate_Selection(m_ctx);
        afficher();
    });

    // The travel allowances of the date shown.
    connect(Forfait, &QCheckBox::clicked, this, [this](bool coche) {
        m_f.Forfait = coche ? 1 : 0;
        Saisie_ID(m_ctx);
        afficher();
    });
    const std::array<QString*, 3> km = {&m_f.KM1, &m_f.KM2, &m_f.KM3};
    for (std::size_t k = 0; k < 3; ++k) {
        ChampFeuille* champ = KM[k];
        connect(champ, &ChampFeuille::entre, this, [this, champ, k] {
            champ->selectAll();
            // The first line has no kind yet: the kind is asked at once.
            if (k == 0 && modif_km[0]->text().isEmpty()) modif_IDK_Click(QStringLiteral("IK1"));
        });
        connect(champ, &ChampFeuille::touche, this,
                [this, k](int touche, Qt::KeyboardModifiers, bool& traitee) {
                    if (touche != Qt::Key_Return && touche != Qt::Key_Enter) return;
                    traitee = true;
                    KM[(k + 1) % 3]->setFocus(Qt::TabFocusReason);
                });
        connect(champ, &ChampFeuille::quitte, this, [this, champ, k, texte = km[k]] {
            *texte = champ->text();
            ValiderSaisieIK(m_ctx, static_cast<int>(k) + 1);
            afficher();
        });
    }

    // The side data.
    Arret1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), Arret1));
    connect(Arret1, &ChampFeuille::quitte, this, [this] {
        m_f.Arret1 = Arret1->text();
        Arret1_LostFocus(m_ctx);
        afficher();
    });
    connect(Arret2, &ChampFeuille::touche, this, [this](int touche, Qt::KeyboardModifiers m, bool& traitee) {
        if (!EstFleche(touche)) return;
        m_f.Arret2 = Arret2->text();
        Arret2_KeyDown(m_ctx, CodeFleche(touche), EtatMajuscule(m));
        Arret2->setText(m_f.Arret2);
        traitee = true;
    });
    connect(Arret2, &ChampFeuille::quitte, this, [this] {
        m_f.Arret2 = Arret2->text();
        const bool acceptee = Arret2_LostFocus(m_ctx);
        afficher();
        if (!acceptee) Arret2->setFocus();
    });
    connect(Bouton_ArretTravail, &QPushButton::clicked, this, [this] {
        Bouton_ArretTravail_Click(m_f);
        afficher();
    });
    connect(Bouton_Date_Elab_FSE, &QPushButton::clicked, this, [this] {
        Bouton_Date_Elab_FSE_Click(m_ctx);
        afficher();
    });
    connect(Bouton_Date_Origine_Prescription, &QPushButton::clicked, this, [this] {
        Bouton_Date_Origine_Prescription_Click(m_ctx);
        afficher();
    });
    connect(Code_LIEU, &QCheckBox::clicked, this, [this](bool coche) {
        Code_LIEU_MouseUp(m_ctx, coche);
        afficher();
    });
    connect(Accident_DC_OUI, &QRadioButton::clicked, this, [this] {
        ::Accident_DC_OUI(m_ctx);
        afficher();
    });
    connect(Accident_DC_NON, &QRadioButton::clicked, this, [this] {
        ::Accident_DC_NON(m_f);
        afficher();
    });
    // "Non" checked without a click (a script's "Accident_DC_NON=true")
    // answers as the click does: the sheet holds what the window shows. The
    // display checks it with its signals blocked. "Oui" asks a date: only a
    // click answers it.
    connect(Accident_DC_NON, &QRadioButton::toggled, this, [this](bool coche) {
        if (!coche || m_f.Accident_DC_NON) return;
        ::Accident_DC_NON(m_f);
        afficher();
    });
    connect(Ordonnance, &ChampFeuille::clique, this, [this] {
        Ordonnance_Click(m_f);
        afficher();
    });
    connect(Ordonnance, &ChampFeuille::quitte, this, [this] {
        m_f.Ordonnance = Ordonnance->text();
        const bool acceptee = Ordonnance_LostFocus(m_ctx);
        afficher();
        if (!acceptee) Ordonnance->setFocus();
    });
    connect(Sortie, &ChampFeuille::clique, this, [this] {
        Sortie_Click(m_f);
        afficher();
    });
    connect(Sortie, &ChampFeuille::quitte, this, [this] {
        m_f.Sortie = Sortie->text();
        const bool acceptee = Sortie_LostFocus(m_ctx);
        afficher();
        if (!acceptee) Sortie->setFocus();
    });

    // The payment modes and the currency ("Nouveau" is wired with the
    // dialogs' buttons).
    connect(Mode_supprimer, &QPushButton::clicked, this, [this] {
        Mode_supprimer_Click(m_ctx);
        afficher();
        mode_nouveau->setFocus();
    });
    connect(btChangeMonnaie, &QPushButton::clicked, this, [this] {
        btChangeMonnaie_Click(m_ctx);
        afficher();
    });
}

// The catalogue buttons name what they do on the list shown.
void FSOINS::afficherBoutonsCatalogue() {
    const bool cotations = m_f.ChoixListeActes == 1;
    acte_nouveau->setToolTip(cotations ? QStringLiteral("Ajout d'une nouvelle cotation dans le fichier")
                                       : QStringLiteral("Ajout d'un acte dans le fichier"));
    acte_modifier->setToolTip(
        cotations ? QStringLiteral("Modification des caractéristiques de la cotation dans le fichier")
                  : QStringLiteral("Modification des caractéristiques de l'acte dans le fichier"));
    acte_supprimer->setToolTip(cotations ? QStringLiteral("Suppression de la cotation dans le fichier")
                                         : QStringLiteral("Suppression de l'acte dans le fichier"));
    acte_ajout->setToolTip(cotations ? QStringLiteral("Ajout de la cotation sur la Feuille de Soins")
                                     : QStringLiteral("Ajout de l'acte sur la Feuille de Soins"));
    acte_moins->setText(cotations ? QStringLiteral("Saisir cotation") : QStringLiteral("Supp. sur F.soins"));
    acte_moins->setToolTip(cotations
                               ? QStringLiteral("Saisir directement une cotation pour la Feuille de Soins")
                               : QStringLiteral("Suppression de l'acte sur la Feuille de Soins"));
    btRAZ_Cotation->setToolTip(QStringLiteral("Effacement de la cotation saisie"));
}
