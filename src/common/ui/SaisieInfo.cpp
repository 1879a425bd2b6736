/*
 * Runs a one-line entry whose title, prompt, starting text and limits come from
 * ctx.communs.saisieInfo, which must be filled before construction. Keys are filtered one at a
 * time by eventFilter, then ValiderSaisieInfo judges the whole text at OK. Each way of closing
 * goes through done, which decides whether the shared text survives.
 */
#include "common/ui/SaisieInfo.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/FenetresCommunes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SaisieInfo::SaisieInfo(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("SaisieInfo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const auto& champs = ctx.communs.saisieInfo;
    setWindowTitle(champs.sTitreFen);

    auto* invite = new QLabel(champs.sTitrezone, this);
    invite->setObjectName(QStringLiteral("Label1"));
    invite->setGeometry(twips(240), twips(240), twips(5475), twips(255));
    m_texte = new QLineEdit(champs.sInfoSaisie, this);
    m_texte->setObjectName(QStringLiteral("Text1"));
    m_texte->setGeometry(twips(240), twips(540), twips(5475), twips(315));
    // The length is kept by the keys and checked whole at OK, never by the
    // box itself: a paste cut to the length would be taken silently ("1000"
    // for a rate of 3 digits gives "100").
    m_texte->installEventFilter(this);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(twips(3090), twips(1140), twips(1255), twips(375));
    ok->setDefault(true);
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("CancelButton"));
    annuler->setGeometry(twips(4500), twips(1140), twips(1255), twips(375));
    setFixedSize(twips(5985), twips(1680) - twips(400));

    connect(ok, &QPushButton::clicked, this, [this] {
        if (ValiderSaisieInfo(m_ctx.communs, m_ctx.ihm(), m_texte->text())) {
            // The flag must be set before accept(), because accept() calls done(), which would
            // otherwise erase the text just validated.
            m_valide = true;
            accept();
        } else {
            m_texte->setFocus();
        }
    });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void SaisieInfo::done(int r) {
    // Cancelling always hands back an empty text, even after a refused OK.
    if (!m_valide) m_ctx.communs.saisieInfo.sInfoSaisie.clear();
    QDialog::done(r);
}

bool SaisieInfo::eventFilter(QObject* o, QEvent* e) {
    if (o == m_texte && e->type() == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(e);
        const QString t = touche->text();
        // Keys without a single printable character, such as Backspace or the arrows, go straight
        // to the box.
        if (t.size() == 1 && t.at(0).isPrint()) {
            const std::int16_t maxi = m_ctx.communs.saisieInfo.iNbCaracteresMaxi;
            // A limit of 0 or less means none. With a limit of 3 and "100" in the box, a fourth
            // digit is swallowed, unless some text is selected, since the key then replaces it.
            if (maxi > 0 && !m_texte->hasSelectedText() && m_texte->text().size() >= maxi) return true;
            const QChar filtre = FiltrerCaractereSaisieInfo(m_ctx.communs.saisieInfo, t.at(0));
            if (filtre.isNull()) return true;
            // The filter may answer with another character: that one is inserted and the key is
            // consumed, or both would appear.
            if (filtre != t.at(0)) {
                m_texte->insert(QString(filtre));
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}
