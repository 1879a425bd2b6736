// The care-sheet window's life: its loading, its first activation, its
// validation and its closing.
#include "caresheet/ActivationFeuille.h"
#include "caresheet/ChargementFeuille.h"
#include "caresheet/SaisieActes.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "tariff/FeuilleSoins.h"
#include "validation/ValidationFSE.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

FSOINS::FSOINS(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_f(Feuille(ctx)) {
    setObjectName(QStringLiteral("FSOINS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont police = font();
    police.setBold(true);
    setFont(police);
    construire();
    ChargerFeuille(m_ctx);
    if (m_ctx.requete.CategoriePS == u"AM") PresentationAuxiliaireMedical();
    if (m_ctx.requete.CodeCommande == u"SFM") {
        PresentationModeManuel();
        Nom_patient->hide();
        Prenom_patient->hide();
        TxtNomPat->show();
        TxtPrenomPat->show();
    }
    fpListe_Actes->lier(&m_f.fpListe_Actes);
    fpListActesComposes->lier(&m_f.fpListActesComposes);
    Liste_reglt->lier(&m_f.Liste_reglt);
    afficher();
}

void FSOINS::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

bool FSOINS::Controler() {
    if (!m_controle) m_controle = ControleActivation(m_ctx);
    return *m_controle;
}

void FSOINS::Form_Activate() {
    if (m_activee) return;
    m_activee = true;
    const bool ouverte = Controler();
    // The host's pre-coded cotation becomes act lines once the coverage
    // questions are answered.
    if (ouverte) {
        SuiteActivation(m_ctx);
        InterpreterCotationPrecodee(m_ctx);
    }
    afficher();
    if (!ouverte) {
        // Closed once the showing is over: a dialog cannot end before its
        // modal loop has started.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    if (m_f.fpListe_Actes.Lignes.isEmpty()) acte_nouveau->setFocus();
}

void FSOINS::closeEvent(QCloseEvent* e) {
    if (!FermetureFeuille(m_ctx)) {
        e->ignore();
        return;
    }
    e->accept();
    done(QDialog::Rejected);
}

void FSOINS::Bouton_Annul_Click() {
    AnnulationFeuille(m_ctx);
    done(QDialog::Rejected);
}

void FSOINS::reject() {
    if (m_f.FermetureSansQuestion) {
        done(QDialog::Rejected);
        return;
    }
    Bouton_Annul_Click();
}

void FSOINS::Validation_Click() {
    ServicesValidation services;
    services.MajLabelBoutonTP = [this] { MajLabelBoutonTP(); };
    // The card payment is a procedure of its own, run by name as the
    // sheet's dialogs are opened; the sheet's answer stays the run's outcome.
    if (PaiementCarteNomme paiement = PaiementCarteParNom(m_ctx))
        services.PaiementCarteBancaire = [paiement](Montant aPayer, Montant total, std::int16_t monnaie) {
            paiement(aPayer, total, monnaie);
        };
    switch (ValidationFeuille(m_ctx, m_f, services)) {
    case IssueValidation::DejaEnCours:
        QApplication::beep();
        return;
    case IssueValidation::Terminee:
    case IssueValidation::FormatageEchoue:
        // Answered: the window closes without the abandon question.
        m_f.FermetureSansQuestion = true;
        done(QDialog::Accepted);
        return;
    case IssueValidation::Refusee:
    case IssueValidation::NonEnregistree:
        afficher();
        return;
    }
}
