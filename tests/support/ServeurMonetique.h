#pragma once
// The tests' card-terminal server (tests/outils/terminal) started on a free
// loopback port in a folder of its own, and named to the terminal library's
// stand-in of this process and of the programs it starts
// (CARVONEL_SERVEUR_MONETIQUE). The test stops it by its process number,
// gently or not, or lets it stop with the object.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test {

class ServeurMonetique {
public:
    ServeurMonetique();
    ~ServeurMonetique();
    ServeurMonetique(const ServeurMonetique&) = delete;
    ServeurMonetique& operator=(const ServeurMonetique&) = delete;

    bool demarre() const { return m_port > 0; }
    const QString& raison() const { return m_raison; }
    QString dossier() const { return m_dossier.path(); }
    int port() const { return m_port; }
    qint64 pid() const { return m_pid; }

    // Replaces D/scenario.ini (Windows-1252, read again at each request).
    void scenario(const QString& texte) const;
    // The logs' lines, each without its time: "poste\tforcage\trequete" and
    // "poste\ttouche\tcode".
    QStringList requetes() const;
    QStringList touches() const;
    // The results sent, logged once written to the program:
    // "poste\tresultat".
    QStringList resultats() const;
    // The terminal's log of the ACBSante control's sessions: "SESSION",
    // "DEBIT centimes devise", "FIN".
    QStringList terminal() const;
    // The results the terminal sent the control, once written:
    // "RESULTAT ok centimes devise".
    QStringList resultatsTerminal() const;
    // Its address as a control's stored configuration names it.
    QString adresse() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // The ticket files the server wrote.
    QStringList tickets() const;

    // SIGTERM, or SIGKILL, by process number; waits for the end.
    void arreter();
    void tuer();

private:
    QTemporaryDir m_dossier;
    QProcess m_processus;
    qint64 m_pid = 0;
    int m_port = 0;
    QString m_raison;
    QByteArray m_ancienneAdresse;
    bool m_avaitAdresse = false;
};

// The terminal library of the build (CARVONEL_WIM for in-process tests,
// whose program folder is the tests' own).
inline const QString kBibliothequeWim = QStringLiteral(CARVONEL_PROGDIR "/libwim_dlls.so");

// The ACBSante control's stand-in of the build (CARVONEL_ACBSANTE for
// in-process tests).
inline const QString kBibliothequeACBSante = QStringLiteral(CARVONEL_PROGDIR "/libacbsante.so");

} // namespace test
