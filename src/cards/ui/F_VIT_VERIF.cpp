/*
 * Performs the rights check while showing a message, then closes itself. On first activation the
 * parameters go from the window's properties into verification and Verifier is queued; it runs
 * VerifierDroitsParDate and copies the results back to the properties. The check runs in the
 * window's own thread, so it polls m_arret and lets events through by way of the SuiviVerification
 * callbacks.
 */
#include "cards/ui/F_VIT_VERIF.h"

#include "common/ContexteExecution.h"
#include "platform/dialogs/FenetreAutonome.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

F_VIT_VERIF::F_VIT_VERIF(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("F_VIT_VERIF"));
    setWindowTitle(QStringLiteral("Lecture des Droits"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setProperty(dialogues::kFenetreAutonome, true);
    Lab_Lect = new QLabel(this);
    Lab_Lect->setObjectName(QStringLiteral("Lab_Lect"));
    Lab_Lect->setAlignment(Qt::AlignCenter);
    Lab_Lect->setMinimumSize(360, 60);
    btArreter = new QPushButton(QStringLiteral("Arrêter"), this);
    btArreter->setObjectName(QStringLiteral("btArreter"));
    btArreter->setToolTip(QStringLiteral("Arrête les lectures successives de la carte Vorara"));
    btArreter->setEnabled(false);
    btArreter->hide();
    auto* l = new QVBoxLayout(this);
    l->addWidget(Lab_Lect);
    l->addWidget(btArreter);
    connect(btArreter, &QPushButton::clicked, this, [this] {
        m_arret = true;
        btArreter->setEnabled(false);
    });
}

void F_VIT_VERIF::premiereActivation() {
    // The opener's public variables, when it set them as properties.
    DepuisProprietes(*this, verification);
    Lab_Lect->setText(verification.Lab_Lect);
    adjustSize();
    // Queued, so that the activation returns to the event loop before the long check begins.
    QTimer::singleShot(0, this, &F_VIT_VERIF::Verifier);
}

void F_VIT_VERIF::Verifier() {
    // Mode 2 alone is not enough: with both flags false the stop button stays hidden.
    const bool suivi = verification.iMode == 2 && (verification.bVerifEvol || verification.bTestDroitsAMC);
    if (suivi) {
        btArreter->show();
        btArreter->setEnabled(true);
        adjustSize();
    }
    QApplication::setOverrideCursor(suivi ? Qt::BusyCursor : Qt::WaitCursor);
    SuiviVerification s;
    s.arretDemande = [this] { return m_arret; };
    // Forgets an earlier stop request and enables the button again, whatever the argument.
    s.activerArret = [this](bool) {
        m_arret = false;
        btArreter->setEnabled(true);
    };
    s.traiterEvenements = [] { QApplication::processEvents(); };
    // A local event loop, unlike a plain sleep, still delivers a click on the stop button during
    // the second.
    s.attendreUneSeconde = [] {
        QEventLoop boucle;
        QTimer::singleShot(1000, &boucle, &QEventLoop::quit);
        boucle.exec();
    };
    VerifierDroitsParDate(m_ctx, verification, s);
    // Must precede accept(), after which the opener reads the results.
    VersProprietes(verification, *this);
    QApplication::restoreOverrideCursor();
    accept();
}
