/*
 * Builds a fixed-size wait window, a label inside a frame, from sizes in twips turned into pixels.
 * The constructor creates the frame and the label before it calls setMessage and setAgrandi, which
 * use them. setAgrandi computes the layout from the base sizes each time, so repeated calls do not
 * add up.
 */
#include "platform/dialogs/ui/LECT_PA.h"

#include "platform/dialogs/ui/Twips.h"

#include <QGroupBox>
#include <QLabel>

namespace {
constexpr int kLargeur = 4800, kHauteur = 1500;
constexpr int kCadreL = 4560, kCadreH = 1200;
constexpr int kMessageL = 4320, kMessageH = 900;
} // namespace

LECT_PA::LECT_PA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LECT_PA"));
    // CustomizeWindowHint turns off the default title bar controls, and only the title is asked
    // back.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Lecture Carte VORARA"));
    m_cadre = new QGroupBox(this);
    m_cadre->setObjectName(QStringLiteral("Frame1"));
    m_message = new QLabel(m_cadre);
    m_message->setObjectName(QStringLiteral("MESSAGE"));
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setWordWrap(true);
    QFont gras = m_message->font();
    gras.setBold(true);
    m_message->setFont(gras);
    setMessage(QStringLiteral("\nLecture Carte Assuré"));
    setAgrandi(false);
}

QString LECT_PA::message() const {
    return m_message->text();
}

// Turns each CR LF pair into a single line feed; a lone CR is left in place.
void LECT_PA::setMessage(const QString& texte) {
    m_message->setText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void LECT_PA::setAgrandi(bool oui) {
    m_agrandi = oui;
    const int l = oui ? 2400 : 0, h = oui ? 800 : 0;
    // The window is 320 by 73 pixels at its base size (100 - 27 for the height) and 480 by 126
    // when enlarged (153 - 27).
    setFixedSize(twips(kLargeur + l), twips(kHauteur + h) - twips(400));
    m_cadre->setGeometry(twips(120), twips(0), twips(kCadreL + l), twips(kCadreH + h) - twips(150));
    m_message->setGeometry(twips(120), twips(150), twips(kMessageL + l), twips(kMessageH + h) - twips(150));
}
