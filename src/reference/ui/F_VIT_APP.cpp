/*
 * Supplies what is particular to the radiation apparatus window: two entry boxes, their checks and
 * the table they are written to. The base class owns the list, the switch between list and entry,
 * and the handling of results. Every path hinges on m_ligne: adding sets it to -1, modifying sets
 * it to the chosen row, and Ok derives the old key from it.
 */
#include "reference/ui/F_VIT_APP.h"

#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Textes.h"
#include "reference/Appareillage.h"
#include "reference/ui/ControlesReference.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

namespace {

// Digits, capitals and blanks; small and accented letters to their capital.
QChar Agrement(QChar c, const QString&) {
    // The filter works on single-byte codes, so a character from 256 up is passed as 0 instead of
    // being cut down to some unrelated letter.
    const std::int16_t code = static_cast<std::int16_t>(c.unicode() < 256 ? c.unicode() : 0);
    const std::int16_t f = FiltreSaisieAlphanumerique(code, 1, 1);
    // Passing through unsigned char keeps codes above 127 right: a result of -55 gives 201, where
    // a direct widening would give 65481.
    return f != 0 ? QChar(static_cast<ushort>(static_cast<unsigned char>(f))) : QChar();
}

} // namespace

F_VIT_APP::F_VIT_APP(ContexteExecution& ctx, QWidget* parent)
    : FenetreListeEtSaisie(
          ctx, {QStringLiteral("No Agrément de l'appareil"), QStringLiteral("Description de l'appareil")},
          parent) {
    setObjectName(QStringLiteral("F_VIT_APP"));
    setWindowTitle(QStringLiteral("Gestion de l'appareillage de radiations ionisantes"));
    DescriptifApp = new ChampSaisie(Frame_App, "DescriptifApp", 25);
    NoAgrement = new ChampSaisie(Frame_App, "NoAgrement", 17);
    NoAgrement->definirFiltre(Agrement);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Description de l'appareil :"), DescriptifApp);
    f->addRow(QStringLiteral("No Agrément :\n  (17 Caractères Max)"), NoAgrement);
    poserSaisie(f);

    connect(Bouton_Ajout, &QPushButton::clicked, this, [this] {
        entree(QStringLiteral("Caractéristiques du nouvel appareillage"));
        DescriptifApp->clear();
        NoAgrement->clear();
        DescriptifApp->setFocus();
        // Marks the entry as a new row. The list may still have a selected row behind the frame,
        // so without this Ok would take that row's key as the one to replace.
        m_ligne = -1;
    });
    connect(Bouton_Modif, &QPushButton::clicked, this, &F_VIT_APP::Bouton_Modif_Click);
    connect(Bouton_Suppr, &QPushButton::clicked, this, &F_VIT_APP::Bouton_Suppr_Click);
    connect(Bouton_oK, &QPushButton::clicked, this, &F_VIT_APP::Bouton_oK_Click);
    connect(NoAgrement, &ChampSaisie::sortie, this,
            [this] { NoAgrement->setText(MajusculesSansAccents(NoAgrement->text())); });
    // The base constructor cannot do this itself, as Remplir_App is pure virtual there.
    Remplir_App();
}

void F_VIT_APP::Remplir_App() {
    remplirListe(ListeAppareillage(m_ctx.bases.BaseGroupe));
}

void F_VIT_APP::Bouton_Modif_Click() {
    // Nothing is filled in when no row is chosen; otherwise m_ligne is set by this call, and the
    // cells below are read from it.
    if (!entreeChoisie(QStringLiteral("Modification des caractéristiques d'un appareillage "))) return;
    DescriptifApp->setText(fpListe->cellule(m_ligne, 1));
    NoAgrement->setText(fpListe->cellule(m_ligne, 0));
    DescriptifApp->setFocus();
}

void F_VIT_APP::Bouton_oK_Click() {
    if (DescriptifApp->text().trimmed().isEmpty())
        return attention(QStringLiteral("La description de l'appareillage est incorrecte "),
                         QStringLiteral("Attention "), DescriptifApp);
    if (NoAgrement->text().trimmed().isEmpty())
        return attention(QStringLiteral("Le No d'agrément n'est pas indiqué "), QStringLiteral("Attention "),
                         NoAgrement);
    if (NoAgrement->text().size() > 17)
        return attention(QStringLiteral("Le No d'agrément est incorrect (17 Car. Maximum) "),
                         QStringLiteral("Attention "), NoAgrement);
    // Normalised again here so that the key written does not depend on the box having been left
    // first.
    NoAgrement->setText(MajusculesSansAccents(NoAgrement->text()));
    // The key as the list shows it, before any editing. Changing A1 into A2 passes both, so the
    // write can tell which row is replaced; a new row passes an empty old key.
    const QString ancien = m_ligne >= 0 ? fpListe->cellule(m_ligne, 0) : QString();
    apresEcriture(EnregistrerAppareil(m_ctx.bases, ancien, NoAgrement->text(), DescriptifApp->text()),
                  QStringLiteral("Le No d'agrément indiqué existe déjà."), QStringLiteral("Attention"),
                  NoAgrement, QStringLiteral("Impossible d'enregistrer l'appareillage dans la base."));
}

void F_VIT_APP::Bouton_Suppr_Click() {
    supprimerChoisie(QStringLiteral("Confirmez vous la suppression de l'appareillage : "), kTableAppareillage,
                     QStringLiteral("Impossible de supprimer l'appareillage de la base."));
}
