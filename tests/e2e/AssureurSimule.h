#pragma once
// The simulated insurer of the whole mail runs: its INI file pointed at the
// tests' mail servers, and one run of it at the runs' fixed time.
#include "support/ServeurMessagerie.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace test {

// Writes `dossier`/assureur.ini: the insurer's mailbox and the organisms'
// domain on `serveur`, then these lines. False when it cannot be written.
inline bool EcrireConfigurationAssureur(const QString& dossier, const ServeurMessagerie& serveur,
                                        const QStringList& lignes) {
    QFile f(dossier + QStringLiteral("/assureur.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray texte =
        (QStringLiteral("[Messagerie]\nServeurSMTP=127.0.0.1\nPortSMTP=") + serveur.smtp().section(u':', 1) +
         QStringLiteral("\nServeurPOP3=127.0.0.1\nPortPOP3=") + serveur.pop3().section(u':', 1) +
         QStringLiteral("\nCompte=") + ServeurMessagerie::kAssureur + QStringLiteral("\nMotDePasse=") +
         ServeurMessagerie::kMotDePasse + QStringLiteral("\nDomaine=cpam.test\n") + lignes.join(u'\n') +
         u'\n')
            .toUtf8();
    return f.write(texte) == texte.size();
}

// The workstation's mail settings file (VIT_APP.INI, VIT_WS.INI) under
// `section`: the local network, the servers and the workstation's mailbox.
inline QString IniMessageriePoste(const ServeurMessagerie& serveur, const QString& section) {
    return u'[' + section +
           QStringLiteral("]\r\nConnexionDistante=Connexion par Réseau local\r\nServeurSMTP=") +
           serveur.smtp() + QStringLiteral("\r\nServeurPOP3=") + serveur.pop3() +
           QStringLiteral("\r\nLoginPOP3=") + ServeurMessagerie::kPoste +
           QStringLiteral("\r\nMotdePassePOP3=") + ServeurMessagerie::kMotDePasse +
           QStringLiteral("\r\nE_Mail=") + ServeurMessagerie::kPoste + QStringLiteral("\r\n");
}

// Runs the insurer on `dossier`/assureur.ini; its exit status (-1 when it
// never ends), what it wrote in `sortie`.
inline int ExecuterAssureur(const QString& dossier, QString& sortie) {
    QProcess p;
    // Nothing of its own beside the caller's working folder.
    p.setWorkingDirectory(dossier);
    p.start(QStringLiteral(CARVONEL_ASSUREUR),
            {QStringLiteral("--config"), dossier + QStringLiteral("/assureur.ini"),
             QStringLiteral("--maintenant"), QStringLiteral("202603151005")});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    sortie = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

} // namespace test
