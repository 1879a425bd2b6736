/*
 * Edits one overrun code, its label and its two tariffs through m_etat.depassement, the boxes
 * shared with the opener. The constructor fixes which fields can be changed from the current mode,
 * and the first activation fills them and places the focus. Ok runs valider(), which reads the
 * widgets, calls ValiderDepassement(), shows the boxes again and passes the result to conclure().
 */
#include "reference/ui/M_MODSUP.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/ui/ChampSaisie.h"
#include "reference/CodesActes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

M_MODSUP::M_MODSUP(ContexteExecution& ctx, QWidget* parent)
    : EditeurTarifs(ctx, QStringLiteral("M_MODSUP"), QStringLiteral("Gestion des dépassements"), parent) {
    Frame1 = new QGroupBox(QStringLiteral("Qualificatif de la dépense"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    saisie_code = new ChampSaisie(Frame1, "saisie_code", 4);
    saisie_libelle = new ChampSaisie(Frame1, "saisie_libelle", 40);
    saisie_libelle->setMinimumWidth(260);
    auto* f1 = new QFormLayout(Frame1);
    f1->addRow(QStringLiteral("Code :"), saisie_code);
    f1->addRow(QStringLiteral("Libellé :"), saisie_libelle);
    colonne()->addWidget(Frame1);

    poserTarifs(QStringLiteral("Tarifs du dépassement associé, en "), QStringLiteral("A partir &du :"),
                QStringLiteral("&Base Remb.:"));
    Bouton_Validation = poserBoutons("Bouton_Validation");

    // A modification changes only the amounts and the date.
    const bool modification = m_etat.ModeTableActes == kModificationLigne;
    // The mode is read once, at construction, so the opener must set ModeTableActes before it
    // creates this window.
    saisie_code->setEnabled(!modification);
    saisie_libelle->setEnabled(!modification);

    // Two conditions must hold for the duplicate rule: a creation, and one started from the CODACT
    // window. They are read at each call, unlike the enabled state above.
    regleCode(saisie_code, QStringLiteral("Création impossible car ce dépassement existe déjà "), [this] {
        return m_etat.ModeTableActes == kCreationLigne && m_etat.OrigineTableActes == kOrigineCODACT;
    });
}

// The disabled label is tested first because a disabled field cannot take the focus; a
// modification therefore starts on the base amount whatever the Tag. In a creation, L leads to the
// label, C to the code and an empty Tag to the base amount.
void M_MODSUP::premiereActivation() {
    afficher();
    const QString tag = m_etat.depassement.Tag;
    if (!saisie_libelle->isEnabled())
        saisie_base->setFocus();
    else if (tag == u"L")
        saisie_libelle->setFocus();
    else if (tag == u"C" && saisie_code->isEnabled())
        saisie_code->setFocus();
    else if (tag.isEmpty())
        saisie_base->setFocus();
}

void M_MODSUP::afficher() {
    m_affichage = true;
    const ChampsM_MODSUP& c = m_etat.depassement;
    saisie_code->setText(c.saisie_code);
    saisie_libelle->setText(c.saisie_libelle);
    afficherTarifs(c);
    m_affichage = false;
}

void M_MODSUP::lire() {
    ChampsM_MODSUP& c = m_etat.depassement;
    c.saisie_code = saisie_code->text();
    c.saisie_libelle = saisie_libelle->text();
    lireTarifs(c);
}

// Reading comes before the check and showing after it, so that typed values are checked and values
// changed by the check are displayed.
void M_MODSUP::valider() {
    lire();
    const ResultatEditeur r =
        ValiderDepassement(m_etat, m_ctx.bases, m_ctx.ihm(), m_ctx.requete, m_ctx.horloge);
    afficher();
    conclure(r);
}
