#pragma once
// Which edition of the dictionary base is installed, and whether it is recent
// enough for the professional's discipline.
#include "common/DeclarationsEtat.h"
#include "startup/ServicesDemarrage.h"

#include <QString>
#include <cstdint>

// Two-line form: the date alone on a first line, then the label.
// `numVersion` receives NumVersion of the current edition (empty for Null or none).
QString LibelleVersionDictionnaire(ServicesDemarrage& services, bool deuxLignes, QString& numVersion);

// NumVersion as a number; 0 for Null or a non-number, -1 when the table
// cannot be read, is empty or the number does not fit 16 bits.
std::int16_t NumVersionDictionnaire(ServicesDemarrage& services);

// False, after a warning, when the dictionary is too old for the dental
// disciplines; true otherwise.
bool VerifCompatibiliteDictionnaire(const EtatRequete& requete, dialogues::Dialogues& ihm,
                                    ServicesDemarrage& services);
