#pragma once
// GALSS.INI, the configuration of the reader access server in the Windows
// directory: its channels (serial or parallel ports), the readers (PADs) of
// each channel and their card resources. The program reads the port, the
// speed and the resource names of the workstation's reader, and rewrites
// only the port number, the speed and the resource names, never creating
// the file, a section or a key of its own.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

struct EtatRequete;
namespace dialogues {
class Dialogues;
}

// The reader's configuration for the run.
struct ConfigLecteur {
    // [0] NbCanaux as read, -1 when the file was absent at the last reading,
    // 0 before any reading; [1] NbPAD of the channel read, 0 when unknown.
    std::array<std::int16_t, 2> ConfigGALSS{0, 0};
    QString TypePortLecteur; // "COM", "LPT" or empty
    QString NumeroPortLecteur;
    QString VitessePortLecteur;
    // By resource entry: 0 the reader's SV software, 1 the CPS card, 2 the
    // Vorara card.
    std::array<QString, 3> RessourcesGALSS;
    std::int16_t CanalLecteur = 0;
    std::int16_t PADLecteur = 0;
    // Stops a running reader access server before the file is rewritten;
    // installed by the card subsystem.
    std::function<void()> arreterServeurGALSS;
};

// The path of GALSS.INI in the Windows directory (its name matched without
// regard to case); empty when there is none.
QString CheminGalssIni(const EtatRequete& requete);

// The speed in the "Caracteristiques" value: 19200 or 9600 wherever they
// appear, else the text before the first comma, else the whole text.
QString VitesseDepuisCaracteristiques(const QString& caracteristiques);

// Reads the reader's channel and PAD (corrected in place to 1 when beyond
// the counts) into the run's configuration. False when GALSS.INI is absent.
bool LireConfigGALSS(const EtatRequete& requete, ConfigLecteur& lecteur, std::int16_t& canal,
                     std::int16_t& pad);
// Writes the port number, the speed (serial ports) and the resource names
// of the reader back. False when GALSS.INI is absent.
bool EcrireConfigGALSS(const EtatRequete& requete, const ConfigLecteur& lecteur);

// What the window "Modification de paramètres" asks for.
struct SaisieGalss {
    QString ressourceCPS;
    QString ressourceLogSV;
    QString numeroPort;
    bool vitesse19200 = false;
};
enum class ChampGalss { Aucun, RessourceCPS, RessourceLogSV, NumeroPort };
// "Modifier GALSS.INI": checks the entry (blanks removed from the names,
// the port number trimmed, written back into `saisie`), stores it, stops
// the server, writes the file and reads it back. The field to correct, or
// Aucun when the window may close.
ChampGalss ModifierGalssIni(const EtatRequete& requete, ConfigLecteur& lecteur, dialogues::Dialogues& ihm,
                            SaisieGalss& saisie);
// The caption of the window's frame.
QString TitreCadreGalss(const ConfigLecteur& config);
