// What the insurer answers a workstation of the RSS network (kind 0)
// differently: a non-delivery comes back as a delivery report, which the
// RSS library lists as an entry of type 2 and whose envelope identifier
// names the undelivered message.
#include "Assureur.h"
#include "platform/messagerie/Mime.h"

#include <QLocale>

namespace assureur {

// Builds a complete MIME message as one CRLF string: the main headers, then a readable text, the
// machine-readable delivery status and the headers of the undelivered message, cut by one shared
// boundary. `numero` goes into both the boundary and the Message-ID, so reports with different
// numbers differ in both.
QByteArray RapportNonRemiseRSS(const MessageRecu& recu, const QString& domaine, const QDateTime& maintenant,
                               int numero) {
    const QString frontiere = QStringLiteral("rapport-") + QString::number(numero);
    // The C locale keeps day and month names in English whatever the machine's language. "+0000"
    // is literal text, so `maintenant` has to be in UTC already.
    const QString date = QLocale::c().toString(maintenant, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss +0000"));
    QString t;
    t += QStringLiteral("From: MAILER-DAEMON@") + domaine + QStringLiteral("\r\n");
    t += QStringLiteral("To: ") + recu.expediteur + QStringLiteral("\r\n");
    t += QStringLiteral("Subject: Undelivered Mail Returned to Sender\r\n");
    t += QStringLiteral("Date: ") + date + QStringLiteral("\r\n");
    t += QStringLiteral("Message-ID: <assureur-") + QString::number(numero) + u'@' + domaine +
         QStringLiteral(">\r\n");
    t += QStringLiteral("MIME-Version: 1.0\r\n");
    t += QStringLiteral("Content-Type: multipart/report; report-type=delivery-status;\r\n boundary=\"") +
         frontiere + QStringLiteral("\"\r\n\r\n");
    t += QStringLiteral("--") + frontiere +
         QStringLiteral("\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n");
    t += QStringLiteral("Your message to <") + recu.destinataire +
         QStringLiteral("> could not be delivered.\r\n\r\n");
    t += QStringLiteral("--") + frontiere +
         QStringLiteral("\r\nContent-Type: message/delivery-status\r\n\r\n");
    t += QStringLiteral("Reporting-MTA: dns; mx.") + domaine + QStringLiteral("\r\n");
    // The subject serves as the identifier. The blank line ends the fields about the message;
    // those about the recipient must follow as a separate group.
    t += QStringLiteral("Original-Envelope-Id: ") + recu.sujet + QStringLiteral("\r\n\r\n");
    t += QStringLiteral("Final-Recipient: rfc822; ") + recu.destinataire + QStringLiteral("\r\n");
    t += QStringLiteral("Action: failed\r\nStatus: 5.1.1\r\n");
    t += QStringLiteral("Diagnostic-Code: smtp; 550 5.1.1 User unknown\r\n\r\n");
    t += QStringLiteral("--") + frontiere + QStringLiteral("\r\nContent-Type: text/rfc822-headers\r\n\r\n");
    t += QStringLiteral("From: ") + recu.expediteur + QStringLiteral("\r\nTo: ") + recu.destinataire +
         QStringLiteral("\r\nSubject: ") + recu.sujet + QStringLiteral("\r\n\r\n");
    // The two trailing hyphens make this the closing boundary; without them a reader would expect
    // a further part.
    t += QStringLiteral("--") + frontiere + QStringLiteral("--\r\n");
    return t.toUtf8();
}

} // namespace assureur
