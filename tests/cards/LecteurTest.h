/*
 * Gives a test its own card reader. The constructor points the environment variable at a fresh
 * folder, the test then writes card files, raw answers or forced return codes there, and the
 * destructor puts the variable back as it was.
 */
#pragma once
// A simulated reader in a temporary folder, named to the services library
// through CARVONEL_LECTEUR for the life of the fixture.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class LecteurTest {
public:
    LecteurTest() {
        m_ancien = qgetenv("CARVONEL_LECTEUR");
        // An unset variable and an empty one both read as empty bytes, so this flag decides
        // between restoring and unsetting.
        m_avaitAncien = qEnvironmentVariableIsSet("CARVONEL_LECTEUR");
        qputenv("CARVONEL_LECTEUR", m_dossier.path().toLocal8Bit());
    }
    ~LecteurTest() {
        if (m_avaitAncien)
            qputenv("CARVONEL_LECTEUR", m_ancien);
        else
            qunsetenv("CARVONEL_LECTEUR");
    }
    LecteurTest(const LecteurTest&) = delete;
    LecteurTest& operator=(const LecteurTest&) = delete;

    QString chemin(const QString& nom) const { return m_dossier.filePath(nom); }

    void ecrire(const QString& nom, const QByteArray& contenu) const {
        // Names may hold subfolders, such as reponses/SSV_LireCartePS/zone1.bin, which open would
        // not create.
        QDir().mkpath(QFileInfo(chemin(nom)).absolutePath());
        QFile f(chemin(nom));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contenu);
    }
    QByteArray lire(const QString& nom) const {
        QFile f(chemin(nom));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void forcer(const char* fonction, const char* code) const {
        // Rewrites the whole file: a later call replaces the code forced before.
        ecrire("retours.ini", QByteArray("[Retours]\r\n") + fonction + "=" + code + "\r\n");
    }

private:
    QTemporaryDir m_dossier;
    QByteArray m_ancien;
    bool m_avaitAncien = false;
};
