/*
 * Runs a CPS reading behind a message window. The two entry points differ only in the window's
 * name and the reading function given to AvecFenetre, which shows the window, supplies the
 * callbacks for the user's part and hides the window when the reading returns.
 */
#include "cards/ui/LECT_PS.h"

#include "cards/LectureCPS.h"
#include "cards/ui/F_VIT_MPASSE.h"
#include "cards/ui/M_VIT_SIT.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

LECT_PS::LECT_PS(const QString& nom, QWidget* parent) : QDialog(parent) {
    setObjectName(nom);
    setWindowTitle(QStringLiteral("Lecture de la Carte Professionnel de Santé"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* cadre = new QGroupBox(this);
    cadre->setObjectName(QStringLiteral("Frame1"));
    auto* message = new QLabel(QStringLiteral("Lecture de la Carte CPS en Cours"), cadre);
    message->setObjectName(QStringLiteral("MESSAGE"));
    message->setAlignment(Qt::AlignCenter);
    QFont gras = message->font();
    gras.setBold(true);
    gras.setPointSizeF(9.75);
    message->setFont(gras);
    (new QVBoxLayout(cadre))->addWidget(message);
    (new QVBoxLayout(this))->addWidget(cadre);
    resize(325, 61);
}

// The user cannot close the window: the reading closes it.
void LECT_PS::closeEvent(QCloseEvent* e) {
    // Only close requests are refused; the hide() in AvecFenetre sends none and still works.
    e->ignore();
}
void LECT_PS::keyPressEvent(QKeyEvent* e) {
    // QDialog would turn Escape into reject and hide the window during the reading.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

namespace {

// The reading runs while its window shows its message; the window is not
// modal to the script of a whole run, which only answers the boxes the
// reading opens.
void AvecFenetre(ContexteExecution& ctx, const QString& nom,
                 void (*lecture)(ContexteExecution&, const FenetresLectureCPS&)) {
    LECT_PS fenetre(nom);
    fenetre.show();
    // Gives the window a chance to paint before the reading occupies this thread.
    QApplication::processEvents();
    FenetresLectureCPS f;
    f.afficherGroupes = [&ctx](const QByteArray& tampon) { AfficherGroupeInfo(ctx.communs, tampon); };
    f.choisirSituation = [&ctx] {
        M_VIT_SIT choix(ctx);
        return ctx.ihm().fenetre(choix) == QDialog::Accepted;
    };
    // Success is judged by the code itself, not the dialog result: F_VIT_MPASSE leaves it empty
    // unless a code was accepted.
    f.saisirCodePorteur = [&ctx] {
        F_VIT_MPASSE code(ctx);
        ctx.ihm().fenetre(code);
        return !ctx.requete.CodePorteurCPS.isEmpty();
    };
    lecture(ctx, f);
    fenetre.hide();
}

} // namespace

void ExecuterLectureCPS(ContexteExecution& ctx) {
    AvecFenetre(ctx, QStringLiteral("LECT_PS"), &LectureCPS);
}

void ExecuterLectureCPS_LPN(ContexteExecution& ctx) {
    AvecFenetre(ctx, QStringLiteral("LECT_CPS"), &LectureCPS_LPN);
}
