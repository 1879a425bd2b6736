#pragma once
// The configuration report files of the configuration window: a pair
// SV<YY><day of year><letter>.MIF and .TXT in the exchange directory, the
// first in the text syntax of the Management Information Format, the second
// as sections of "key=value" lines. Windows-1252, CR LF.
#include <QDateTime>
#include <QString>

struct EtatConfiguration;
struct ConfigurationSSV;
class ServicesLecteur;

// "SV" + YY + day of year on three digits: the name of the day's pairs
// before their letter.
QString BaseNomRapport(const QDate& date);

// The texts of the two reports: the MIF from what the window shows, the
// text report from the run's card data as stored.
QString TexteMIF(const EtatConfiguration& etat, const QDateTime& maintenant, const QString& noAgrement);
QString TexteTXT(const ConfigurationSSV& config);

// Writes each report to the full path given; false when the file could not
// be written (nothing is then left half written).
bool Ecriture_MIF(ServicesLecteur& s, const EtatConfiguration& etat, const QString& chemin);
bool Ecriture_TXT(ServicesLecteur& s, const EtatConfiguration& etat, const QString& chemin);

// "Création Fichier de Configuration": after a confirmation, writes the
// day's next pair (letters A to Y).
void CreerFichiersConfiguration(ServicesLecteur& s, const EtatConfiguration& etat);
