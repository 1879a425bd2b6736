#pragma once
// Loading a new software version into the card reader: the logic behind the
// window of command TEL. The window shows `etat` and calls the events; the
// answer goes to B_TEL.REP. The file is only read and handed to the reader,
// never run.
#include <QByteArray>
#include <QString>
#include <optional>

class ServicesLecteur;
namespace dialogues {
class Dialogues;
}

// What the window shows.
struct EtatTelechargement {
    QString Version; // full path of the software file
    QString message; // progress and outcome
    bool messageVisible = false;
    bool okActif = true;
    QString libelleAnnuler = QStringLiteral("&Annuler");
};

// The download buffer: one group 50 holding the version (characters 5-8 of
// the file name, "0000" to force) and the whole file. Empty when the file is
// too big for the length coding.
QByteArray TamponTelechargement(const QString& version, const QByteArray& fichier);
// Characters 5-8 of the file name (the part after the last "/").
QString VersionDuFichier(const QString& nomFichier);
// The open-file dialog for a reader's software file (Monetel, Dassault,
// GemPlus or any file); nullopt when none was chosen.
std::optional<QString> ChoisirFichierLogiciel(dialogues::Dialogues& ihm);

class TelechargementLecteur {
public:
    explicit TelechargementLecteur(ServicesLecteur& services) : m_s(services) {}

    EtatTelechargement etat;

    // The window opens: the abandon is answered at once and replaced by
    // the outcome of an attempt, so that a run cut off while the window is
    // open never leaves the host an earlier run's answer.
    void ouvrir();
    // "Parcourir": the file dialog; false when no file was chosen (the
    // window then gives the focus back to the path).
    bool parcourir();
    // "&Ok": true when an attempt was made (the window then only closes);
    // false when the file was refused and the window stays open for another.
    bool ok();
    // "&Annuler" / "Quitter": answers the abandon when nothing was tried.
    // The window closes in both cases.
    void annuler();

private:
    void repondre(const QString& ligne);
    void terminer(const QString& message, const QString& ligne);

    ServicesLecteur& m_s;
};
