#pragma once
// The card-services configuration window of command CFG, without its
// widgets: reading the configuration, the reader pages, the version fields,
// the reader clock. The window shows `EtatConfiguration` and calls the
// events below.
#include "cards/DonneesCartes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class ServicesLecteur;

// The tab control has ten pages; readers beyond the tenth are decoded but
// get no page, and a reader keeps at most three software entries.
inline constexpr int kPagesLecteurs = 10;
inline constexpr int kLogicielsParLecteur = 3;

struct PageLecteur {
    QString legende; // "Lecteur 1", "Lecteur 2"...
    QString Champ1, Champ2, Champ3, Champ4;
    QStringList Logiciel; // rows: name, version, date, checksum separated by tabs
};

struct EtatConfiguration {
    int NbLecteurs = 0;
    // Software entries of the reader decoded last, indexes 1 to 3 used.
    std::array<QString, 5> NomLogiciel, VersionLogiciel, DateLogiciel, ChecksumLogiciel;
    // Software count of the reader decoded last, within the three kept.
    int NbLogicielsRetenus = 0;
    bool ConfigLue = false;
    QList<PageLecteur> pages;

    QString VersionSSV, VersionGALSS, VersionPSS, VersionDllSSV, NoVersionTabExterne;
    QString VersionGalss63, VersionGalssServeur, VersionGalssClient, VersionGalssInfo;
    QString Label_LibelleFichierTableExterne;
    QStringList fpListeTableDest; // rows: entry number, scheme, file version
    QString txtDateHeure;
};

// A field of the configuration as text (the card services write
// Windows-1252, one byte a character).
QString TexteConfiguration(const QByteArray& champ);
// A count field (software entries, destination tables): its leading number,
// 0 when empty or not a number.
int CompteConfiguration(const QByteArray& champ);

// A version of four characters ABCD shown as AB.CD.
QString VersionAffichee(const QString& version);
// "YYYYMMDD" shown as "DD/MM/YYYY".
QString DateLogicielAffichee(const QString& date);

// Walks the configuration buffer, decoding each group into the run's card
// data and adding a reader page after each group 61.
void ParcourirConfiguration(DonneesCartes& cartes, EtatConfiguration& etat, const QByteArray& tampon);

// First activation of the window: reads the configuration and fills the
// state. False when the reading failed (the error was shown): the window
// closes. Later activations do nothing and return true.
bool ActiverConfiguration(ServicesLecteur& s, EtatConfiguration& etat);
// Reads the reader clock into txtDateHeure.
void AfficherDateHeureLecteur(ServicesLecteur& s, EtatConfiguration& etat);
// "&MAJ Date Heure": sets the reader clock after the confirmation window
// (answer in B_CFG.REP), then reads it again.
void MajDateHeure(ServicesLecteur& s, EtatConfiguration& etat);
