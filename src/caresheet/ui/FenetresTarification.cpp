/*
 * Opens the tariff dialogs for the engine, each as a local object run through the context's
 * ihm().fenetre. The methods differ in how a cancel gets back to the caller: as false, an empty
 * optional, an empty string, or a call to Abandonner on the structure passed by reference.
 * EnregistrerFenetresTarification puts one instance in the run's tariff state.
 */
#include "caresheet/ui/FenetresTarification.h"

#include "caresheet/ui/F_VIT_DMT.h"
#include "caresheet/ui/F_VIT_ENT.h"
#include "caresheet/ui/F_VIT_QT.h"
#include "caresheet/ui/SaisieActe.h"
#include "caresheet/ui/SaisieTaux.h"
#include "caresheet/ui/saisieCotation.h"
#include "common/ContexteExecution.h"
#include "tariff/EtatTarification.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// Asked again at each opening, so a dialog opened from another modal one gets that one as its
// parent. With no modal window active it is null and the dialog has no parent.
QWidget* parent() {
    return QApplication::activeModalWidget();
}

} // namespace

bool FenetresTarification::F_VIT_ENT(EntentePrealable& valeurs, const QString& sActeConcerne) {
    // The values change only on a complete OK.
    EntentePrealable copie = valeurs;
    ::F_VIT_ENT f(m_ctx, copie, sActeConcerne, parent());
    if (m_ctx.ihm().fenetre(f) != QDialog::Accepted) return false;
    valeurs = copie;
    return true;
}

QString FenetresTarification::SaisieSousTraitant(const QString& acteConcerne, const QString& sInfosSaisies) {
    ::SaisieSousTraitant f(m_ctx, acteConcerne.trimmed(), sInfosSaisies, parent());
    m_ctx.ihm().fenetre(f);
    return f.sInfosSaisies();
}

void FenetresTarification::F_VIT_DMT(ComplementPrestation& valeurs) {
    ::F_VIT_DMT f(m_ctx, valeurs, parent());
    // The method returns nothing, so a cancel reaches the caller only through what Abandonner does
    // to valeurs.
    if (m_ctx.ihm().fenetre(f) != QDialog::Accepted) SaisieComplement::Abandonner(valeurs);
}

std::optional<QString> FenetresTarification::F_VIT_Z() {
    ::F_VIT_Z f(m_ctx, parent());
    if (m_ctx.ihm().fenetre(f) != QDialog::Accepted) return std::nullopt;
    return f.agrement;
}

void FenetresTarification::SaisieActe(SelectionActe& selection) {
    ::SaisieActe f(m_ctx, selection, parent());
    if (m_ctx.ihm().fenetre(f) != QDialog::Accepted) ChoixActe::Abandonner(selection);
}

void FenetresTarification::saisieCotation(SaisieCotation& saisie) {
    ::saisieCotation f(m_ctx, saisie, parent());
    m_ctx.ihm().fenetre(f);
}

void FenetresTarification::F_VIT_QT(FeuilleSoins& feuille) {
    // Raised before the window is built, so it is already set while the dialog runs.
    feuille.ActeModifie = true;
    ::F_VIT_QT f(m_ctx, feuille, parent());
    m_ctx.ihm().fenetre(f);
}

QString FenetresTarification::SaisieTaux(const QString& propose, const QString& acte, bool& tousActes) {
    SaisieTauxManuel etat;
    etat.sInfoSaisie = propose;
    etat.sInfoActe = acte;
    // The pointer the screen had comes back after the question.
    const bool curseur = QGuiApplication::overrideCursor() != nullptr;
    // Overrides form a stack in Qt: the arrow is pushed over the caller's cursor and popped under
    // the same condition. An unpaired restore would remove the caller's own cursor.
    if (curseur) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    ::SaisieTaux f(m_ctx, etat, parent());
    m_ctx.ihm().fenetre(f);
    if (curseur) QGuiApplication::restoreOverrideCursor();
    // Written on every outcome, so after a cancel the caller gets false and not the value it
    // passed in.
    tousActes = etat.valide && etat.bTousActes;
    return etat.valide ? etat.sInfoSaisie : QString();
}

void EnregistrerFenetresTarification(ContexteExecution& ctx) {
    Tarification(ctx).fenetres = std::make_shared<FenetresTarification>(ctx);
}
