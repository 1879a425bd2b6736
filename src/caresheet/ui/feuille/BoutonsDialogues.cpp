// The care sheet's buttons that open its dialogs, and what the sheet does
// once each is closed.
#include "caresheet/DialoguesFeuille.h"
#include "caresheet/Exoneration.h"
#include "caresheet/ListesFeuille.h"
#include "caresheet/PresentationFeuille.h"
#include "caresheet/SaisieIndemnite.h"
#include "caresheet/TiersPayant.h"
#include "caresheet/ui/F_VIT_HISTO.h"
#include "caresheet/ui/F_VIT_IDK.h"
#include "caresheet/ui/F_VIT_RMO.h"
#include "caresheet/ui/F_VIT_TIERS.h"
#include "caresheet/ui/M_FS_EXO.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "reference/Prescripteurs.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesTarification.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

void FSOINS::connecterDialogues() {
    connect(Bouton_IRIS, &QPushButton::clicked, this, [this] {
        Bouton_IRIS_Click(m_ctx);
        afficher();
    });
    connect(Bouton_tiersPayant, &QPushButton::clicked, this, &FSOINS::Bouton_tiersPayant_Click);
    connect(bouton_exo, &QPushButton::clicked, this, &FSOINS::bouton_exo_Click);
    connect(Bouton_Historique, &QPushButton::clicked, this, [this] {
        F_VIT_HISTO w(m_f, this);
        m_ctx.ihm().fenetre(w);
    });
    connect(Bouton_RMO, &QPushButton::clicked, this, [this] {
        F_VIT_RMO w(m_ctx, this);
        m_ctx.ihm().fenetre(w);
    });
    connect(modif_forfait, &QPushButton::clicked, this, [this] { modif_IDK_Click(QStringLiteral("ID")); });
    for (int i = 0; i < 3; ++i)
        connect(modif_km[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { modif_IDK_Click(QStringLiteral("IK%1").arg(i + 1)); });
    connect(Bouton_GestionPrescripteurs, &QPushButton::clicked, this,
            &FSOINS::Bouton_GestionPrescripteurs_Click);
    connect(mode_nouveau, &QPushButton::clicked, this, [this] {
        // The editor appends the new mode to the sheet's list and selects it.
        OuvrirFenetreCommune(m_ctx, QStringLiteral("REGLT"));
        afficher();
    });
}

// The window hands nothing back: the combo is read again from the table,
// and the prescriber chosen before is chosen again while it still exists.
void FSOINS::Bouton_GestionPrescripteurs_Click() {
    ListeFeuille& liste = m_f.fpComboPrescripteurs;
    const QString numero = liste.cellule(liste.Selection, 1);
    OuvrirFenetreCommune(m_ctx, QStringLiteral("F_VIT_PRS"));
    RemplirListe(liste, RemplirListePrescripteurs(m_ctx.bases.BaseGroupe));
    if (!numero.isEmpty())
        for (int i = 0; i < liste.Lignes.size(); ++i)
            if (liste.cellule(i, 1) == numero) {
                liste.Selection = i;
                break;
            }
    afficher();
}

// The buttons of the dialogs as the sheet stands: the RMO button while an
// act is subject to RMO, the history once the acts span several dates, and
// the third-party button's caption.
void FSOINS::afficherBoutonsDialogues() {
    Bouton_RMO->setEnabled(m_f.Bouton_RMO);
    Bouton_Historique->setVisible(m_f.fpDateVisible);
    MajLabelBoutonTP();
}

void FSOINS::MajLabelBoutonTP() {
    Bouton_tiersPayant->setText(LibelleBoutonTP(m_f.ModeTiersPayant));
    // Light cyan under the CMU, the button's colour otherwise.
    Bouton_tiersPayant->setStyleSheet(
        BoutonTPCMU(m_f) ? QStringLiteral("background-color: #%1;").arg(kCyanClair, 6, 16, QLatin1Char('0'))
                         : QString());
}

void FSOINS::Bouton_tiersPayant_Click() {
    F_VIT_TIERS w(m_ctx, this);
    m_ctx.ihm().fenetre(w);
    ApresTiersPayant(m_f);
    MajLabelBoutonTP();
}

void FSOINS::bouton_exo_Click() {
    M_FS_EXO w(m_ctx, this);
    m_ctx.ihm().fenetre(w);
    ApresExoneration(m_f);
    afficher();
    MajLabelBoutonTP();
}

void FSOINS::modif_IDK_Click(const QString& selection) {
    {
        F_VIT_IDK w(m_ctx, selection, this);
        m_ctx.ihm().fenetre(w);
    }
    ApresSaisieIndemnite(m_f, Tarification(m_ctx), selection, ServicesTarificationDe(m_ctx));
    afficher();
    if (selection == u"ID")
        Forfait->setFocus();
    else
        KM[static_cast<std::size_t>(selection.right(1).toInt() - 1)]->setFocus();
}
