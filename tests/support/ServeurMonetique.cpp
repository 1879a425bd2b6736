/*
 * Runs the card-terminal server as a child process and exchanges files with it in a temporary
 * folder. The constructor lets the server choose its port, reads it from serveur.port and
 * publishes the address in the environment; the scenario goes in through one file and the logs
 * come back through others. The destructor stops the child, then puts the environment back.
 */
#include "support/ServeurMonetique.h"

#include "foundation/Cp1252.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>

namespace test {

namespace {

// Drops everything up to the first tab: "time\tposte\tresultat" gives "poste\tresultat". A line
// without a tab stays whole, as indexOf gives -1 and the cut starts at 0. A missing file reads as
// an empty log.
QStringList lignesSansHeure(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lignes;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty()) lignes << QString::fromLatin1(l.mid(l.indexOf('\t') + 1));
    return lignes;
}

} // namespace

ServeurMonetique::ServeurMonetique() {
    // Saved before any early return, since the destructor restores it even after a failed start.
    // The flag is needed because qgetenv gives the same empty value for an unset variable and an
    // empty one.
    m_avaitAdresse = qEnvironmentVariableIsSet("CARVONEL_SERVEUR_MONETIQUE");
    m_ancienneAdresse = qgetenv("CARVONEL_SERVEUR_MONETIQUE");
    m_processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_processus.start(
        QStringLiteral(CARVONEL_OUTILS "/serveur_monetique"),
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--dossier"), dossier()});
    if (!m_processus.waitForStarted(10000)) {
        m_raison = QStringLiteral("serveur_monetique ne démarre pas : ") + m_processus.errorString();
        return;
    }
    // Kept aside because QProcess reports 0 once the process has ended.
    m_pid = m_processus.processId();
    QDeadlineTimer delai(15000);
    QFile fichier(m_dossier.filePath(QStringLiteral("serveur.port")));
    // Watching the state as well ends the wait at once when the server dies before writing its
    // port.
    while (!delai.hasExpired() && m_processus.state() == QProcess::Running) {
        if (fichier.open(QIODevice::ReadOnly)) {
            m_port = fichier.readAll().trimmed().toInt();
            break;
        }
        QThread::msleep(20);
    }
    if (m_port <= 0) {
        m_raison = QStringLiteral("serveur_monetique n'écoute pas");
        return;
    }
    qputenv("CARVONEL_SERVEUR_MONETIQUE", QByteArray("127.0.0.1:") + QByteArray::number(m_port));
}

ServeurMonetique::~ServeurMonetique() {
    arreter();
    if (m_avaitAdresse)
        qputenv("CARVONEL_SERVEUR_MONETIQUE", m_ancienneAdresse);
    else
        qunsetenv("CARVONEL_SERVEUR_MONETIQUE");
}

void ServeurMonetique::scenario(const QString& texte) const {
    QFile f(m_dossier.filePath(QStringLiteral("scenario.ini")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(cp1252::encoder(texte));
}

QStringList ServeurMonetique::requetes() const {
    return lignesSansHeure(m_dossier.filePath(QStringLiteral("requetes.log")));
}

QStringList ServeurMonetique::resultats() const {
    return lignesSansHeure(m_dossier.filePath(QStringLiteral("resultats.log")));
}

QStringList ServeurMonetique::touches() const {
    return lignesSansHeure(m_dossier.filePath(QStringLiteral("touches.log")));
}

QStringList ServeurMonetique::terminal() const {
    return lignesSansHeure(m_dossier.filePath(QStringLiteral("terminal.log")));
}

QStringList ServeurMonetique::resultatsTerminal() const {
    return lignesSansHeure(m_dossier.filePath(QStringLiteral("resultats-terminal.log")));
}

QStringList ServeurMonetique::tickets() const {
    const QDir d(m_dossier.filePath(QStringLiteral("tickets")));
    QStringList chemins;
    for (const QString& nom : d.entryList(QDir::Files, QDir::Name))
        chemins << d.filePath(nom);
    return chemins;
}

// May be called again, as the destructor does after a test's own stop. The state check matters:
// after a failed start m_pid is 0, and kill on 0 would signal the tests' whole process group.
void ServeurMonetique::arreter() {
    if (m_processus.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    if (!m_processus.waitForFinished(5000)) tuer();
}

void ServeurMonetique::tuer() {
    if (m_processus.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    m_processus.waitForFinished(5000);
}

} // namespace test
