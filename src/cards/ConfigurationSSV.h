#pragma once
// The card-services configuration as the configuration reading decodes it
// (groups 60 to 63). Values are kept as stored, one byte a character; a
// group met again overwrites the fields it carries and leaves the others, so
// group 61 holds the reader decoded last.
#include <QString>
#include <array>

struct ConfigurationSSV {
    // Group 60, the header.
    QString VersionSSV, VersionGALSS, VersionPSS;
    // Group 61, one reader.
    QString ConstructeurLecteur, TypeLecteur, NoSerieLecteur, SystemeExploitation, NbLogicielsLecteur;
    // Fields 6 to 17 of group 61: four per software (name, version, date
    // YYYYMMDD, checksum). Entry n of the old list is index n - 1.
    std::array<QString, 12> LogicielsLecteur;
    // Group 62, the services components.
    QString VersionDllSSV, LibelleTablesExternes, VersionTablesExternes, NbTablesDestinataires;
    // Fields 5 to 103 of group 62: a scheme with its file version each.
    std::array<QString, 99> TablesDestinataires;
    // Group 63, the reader access layer.
    QString VersionGalss63, VersionGalssServeur, VersionGalssClient, VersionGalssInfo;
};

// Stores the fields of one group's data (the bytes after its number and
// length); groups other than 60 to 63 store nothing.
void DecoderGroupeConfiguration(ConfigurationSSV& config, int numero, const QByteArray& donnees);

// A count field (software entries, destination tables): its leading number,
// 0 when empty or not a number.
int CompteConfiguration(const QString& champ);
