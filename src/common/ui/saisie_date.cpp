/*
 * Lets the user type a date, step it with the arrow keys and have it checked. The field is handled
 * on three occasions: an arrow key passes it to dateFlecheHautBas, moving to another control
 * passes it to analyseSaisieDate, and Ok passes it to ValiderSaisieDate. The first two are
 * optional functions held in ctx.communs and are tested before use. Only the Ok check can accept
 * the dialog.
 */
#include "common/ui/saisie_date.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/FenetresCommunes.h"
#include "foundation/Dates.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

saisie_date::saisie_date(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("saisie_date"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const auto& champs = ctx.communs.saisieDate;
    setWindowTitle(champs.sTitre.isEmpty() ? QStringLiteral("Saisie de date") : champs.sTitre);

    auto* cadre = new QGroupBox(this);
    cadre->setObjectName(QStringLiteral("Frame1"));
    cadre->setGeometry(twips(120), twips(60), twips(4335), twips(615));
    cadre->setFlat(true);
    auto* libelle = new QLabel(QStringLiteral("Date à prendre en compte :"), cadre);
    libelle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    libelle->setGeometry(twips(60), twips(220), twips(2520), twips(285));
    m_date = new QLineEdit(champs.sDate, cadre);
    m_date->setObjectName(QStringLiteral("Date_saisie"));
    m_date->setGeometry(twips(2640), twips(200), twips(1455), twips(315));
    m_date->installEventFilter(this);

    auto* btAide = new QPushButton(QStringLiteral("Aide"), this);
    btAide->setObjectName(QStringLiteral("bouton_Aide"));
    btAide->setToolTip(QStringLiteral("Info. sur les différents formats de date reconnus"));
    btAide->setGeometry(twips(120), twips(795), twips(1095), twips(375));
    // Without this, the button would become the default one when focused and Enter would open the
    // help instead of confirming. The Cancel button is treated alike.
    btAide->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("bouton_ok"));
    m_ok->setGeometry(twips(1980), twips(795), twips(1095), twips(375));
    m_ok->setDefault(true);
    m_annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    m_annuler->setObjectName(QStringLiteral("Bouton_Annulation"));
    m_annuler->setGeometry(twips(3360), twips(795), twips(1095), twips(375));
    m_annuler->setAutoDefault(false);
    setFixedSize(twips(4575), twips(1290));

    connect(m_ok, &QPushButton::clicked, this, &saisie_date::valider);
    connect(m_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(btAide, &QPushButton::clicked, this, &saisie_date::aide);
}

void saisie_date::valider() {
    QString texte = m_date->text();
    const bool ok = ValiderSaisieDate(m_ctx.communs, m_ctx.ihm(), texte, windowTitle());
    // The text is put back before the result is acted on, so the field shows what the check left
    // in it even when the date is refused.
    m_date->setText(texte);
    if (ok)
        accept();
    else
        m_date->setFocus();
}

void saisie_date::aide() {
    // The shared record is loaded first, then filled, and the window is shown last, so it opens
    // with these values.
    ChargerAfficheInfos(m_ctx.communs);
    auto& infos = m_ctx.communs.afficheInfos;
    infos.bHideBtImprimer = true;
    infos.titre = QStringLiteral("Formats de saisie des dates");
    infos.txtInfos = AideFormatsDate();
    MontrerAfficheInfos(m_ctx.communs);
}

// Checks the field when the user leaves it, without ever holding the focus there. A blank field is
// skipped, and a non-zero result from the analysis leaves the typed text as it is.
void saisie_date::quitteChamp() {
    if (m_date->text().trimmed().isEmpty() || !m_ctx.communs.analyseSaisieDate) return;
    QString texte = m_date->text();
    if (m_ctx.communs.analyseSaisieDate(m_ctx.ihm(), texte, windowTitle()) != 0) return;
    m_date->setText(texte);
    // The analysed text is read back as day, month, year; the limits are tested only if that gives
    // a real date. The outcome of the test is not used, so Ok remains the step that decides.
    const QDate d = LireDateAuFormat(texte, FormatDate::JJMMAAAA);
    if (d.isValid()) TestLimitesDate(m_ctx.communs, m_ctx.ihm(), d);
}

bool saisie_date::eventFilter(QObject* o, QEvent* e) {
    if (o != m_date) return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(e);
        // Up counts as 1, Down as -1, and 0 stands for a key that is not handled here.
        const int sens = touche->key() == Qt::Key_Up ? 1 : touche->key() == Qt::Key_Down ? -1 : 0;
        // Alt, or Shift with Ctrl, leaves the date alone and the key goes on.
        const int majuscule = EtatMajuscule(touche->modifiers() & ~Qt::KeypadModifier);
        if (sens != 0 && majuscule <= 2 && !m_date->text().trimmed().isEmpty() &&
            m_ctx.communs.dateFlecheHautBas) {
            m_date->setText(m_ctx.communs.dateFlecheHautBas(m_date->text(), sens, majuscule));
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // Only when the user moves on: not when a box takes the focus, and
        // not towards Cancel or Ok (Ok reads the field itself).
        const auto raison = static_cast<QFocusEvent*>(e)->reason();
        // Qt has already recorded the new focus widget when FocusOut arrives, so this is where the
        // user is going, not the date field.
        QWidget* vers = QApplication::focusWidget();
        if ((raison == Qt::TabFocusReason || raison == Qt::BacktabFocusReason ||
             raison == Qt::MouseFocusReason || raison == Qt::OtherFocusReason) &&
            vers != m_annuler && vers != m_ok)
            quitteChamp();
    }
    return QDialog::eventFilter(o, e);
}
