/*
 * Supplies the entry side of the prescribers' window: identification number, name and a speciality
 * picked from a two-column list. The base class shows the list, swaps it for the entry frame and
 * reports results. Ok gathers the boxes into a Prescripteur after checking them in turn, with
 * m_ligne telling a new row (-1) from a modified one.
 */
#include "reference/ui/F_VIT_PRS.h"

#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListeColonnes.h"
#include "identification/SpecialitesPS.h"
#include "reference/GestionPrescripteurs.h"
#include "reference/ui/ControlesReference.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

namespace {} // namespace

F_VIT_PRS::F_VIT_PRS(ContexteExecution& ctx, QWidget* parent)
    : FenetreListeEtSaisie(ctx,
                           {QStringLiteral("No Identification Nationale"), QStringLiteral("Nom du Médecin"),
                            QStringLiteral("Spéc.")},
                           parent) {
    setObjectName(QStringLiteral("F_VIT_PRS"));
    setWindowTitle(QStringLiteral("Gestion des médecins prescripteurs"));
    NoIdentif = new ChampSaisie(Frame_App, "NoIdentif", 9);
    NomPrescripteur = new ChampSaisie(Frame_App, "NomPrescripteur", 17);
    fpComboSpe = new ListeColonnes(Frame_App);
    fpComboSpe->setObjectName(QStringLiteral("fpComboSpe"));
    fpComboSpe->definirColonnes({QStringLiteral("Code"), QStringLiteral("Libellé de la Spécialité")}, 1);
    fpComboSpe->setMinimumWidth(280);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("No d'&identification nationale :"), NoIdentif);
    f->addRow(QStringLiteral("&Nom du Médecin :"), NomPrescripteur);
    f->addRow(QStringLiteral("&Spécialité du médecin :"), fpComboSpe);
    poserSaisie(f);

    connect(Bouton_Ajout, &QPushButton::clicked, this, [this] {
        entree(QStringLiteral("Nouveau médecin prescripteur"));
        NomPrescripteur->clear();
        NoIdentif->clear();
        // Clears the speciality left by an earlier entry; Ok refuses an index below 0, so the user
        // has to pick one.
        fpComboSpe->setCurrentIndex(-1);
        NoIdentif->setFocus();
        m_ligne = -1;
    });
    connect(Bouton_Modif, &QPushButton::clicked, this, &F_VIT_PRS::Bouton_Modif_Click);
    connect(Bouton_Suppr, &QPushButton::clicked, this, &F_VIT_PRS::Bouton_Suppr_Click);
    connect(Bouton_oK, &QPushButton::clicked, this, &F_VIT_PRS::Bouton_oK_Click);
    // Leaving the box only runs the check, whose result is not used here; an empty number passes
    // so that the user can move about freely. Ok runs the check again and does act on the result.
    connect(NoIdentif, &ChampSaisie::sortie, this, [this] {
        if (!NoIdentif->text().isEmpty()) VerifNumeroIdentificationPS(m_ctx, NoIdentif->text());
    });

    Remplir_App();
    QStringList specialites;
    ChargeListeSpecialites(m_ctx, specialites);
    fpComboSpe->ajouterLignes(specialites);
    // Adding rows may select one, so the choice is dropped again once they are in.
    fpComboSpe->setCurrentIndex(-1);
}

void F_VIT_PRS::Remplir_App() {
    remplirListe(ListePrescripteursGestion(m_ctx.bases.BaseGroupe));
}

void F_VIT_PRS::Bouton_Modif_Click() {
    if (!entreeChoisie(QStringLiteral("Modification du médecin prescripteur"))) return;
    NomPrescripteur->setText(fpListe->cellule(m_ligne, 1));
    NoIdentif->setText(fpListe->cellule(m_ligne, 0));
    fpComboSpe->setCurrentIndex(-1);
    bool ok = false;
    // Both codes are compared as numbers, so a stored "1" finds a listed "01". Text that is no
    // number, or 0, selects nothing.
    const int specialite = fpListe->cellule(m_ligne, 2).trimmed().toInt(&ok);
    if (ok && specialite != 0) {
        for (int i = 0; i < fpComboSpe->count(); ++i) {
            bool lu = false;
            if (fpComboSpe->cellule(i, 0).trimmed().toInt(&lu) == specialite && lu) {
                // When no listed code matches, the index stays at -1 from above and Ok will ask
                // for a speciality before the row can be written.
                fpComboSpe->setCurrentIndex(i);
                break;
            }
        }
    }
    NomPrescripteur->setFocus();
}

void F_VIT_PRS::Bouton_oK_Click() {
    if (NomPrescripteur->text().trimmed().isEmpty())
        return attention(QStringLiteral("Le nom du prescripteur n'est pas indiqué."),
                         QStringLiteral("Attention"), NomPrescripteur);
    const QString numero = NoIdentif->text();
    // The right to prescribe is looked up only once the number itself has passed. Either refusal
    // leaves the entry open with the focus on the number.
    if (VerifNumeroIdentificationPS(m_ctx, numero) != 0 || !DroitPrescription(m_ctx, numero)) {
        NoIdentif->setFocus();
        return;
    }
    if (fpComboSpe->currentIndex() < 0)
        return attention(QStringLiteral("La spécialité du prescripteur n'est pas indiquée."),
                         QStringLiteral("Attention"), fpComboSpe);
    // The number under which the row was listed, empty for a new one. It is kept apart from the
    // typed number because the key itself can be edited: the write needs the old one to replace
    // the row and the new one to spot a clash.
    const QString ancien = m_ligne >= 0 ? fpListe->cellule(m_ligne, 0) : QString();
    // The speciality is taken from the code column, not from the label the user sees.
    const Prescripteur p{numero, NomPrescripteur->text(), fpComboSpe->cellule(fpComboSpe->currentIndex(), 0)};
    apresEcriture(EnregistrerPrescripteur(m_ctx.bases, ancien, p),
                  QStringLiteral("No national d'identification déjà existant pour un prescripteur "
                                 "précédemment enregistré."),
                  QStringLiteral("Prescripteur déjà mémorisé"), NoIdentif,
                  QStringLiteral("Impossible d'enregistrer le prescripteur dans la base."));
}

void F_VIT_PRS::Bouton_Suppr_Click() {
    // The base class appends the row's second column, here the doctor's name, to this question and
    // deletes by the first, the number.
    supprimerChoisie(QStringLiteral("Confirmez vous la suppression des coordonnées du médecin : "),
                     kTablePrescripteurs,
                     QStringLiteral("Impossible de supprimer le prescripteur de la base."));
}
