#pragma once
// The record of each beneficiary read from a Vorara card, kept in the
// group base for visits billed later (table BeneficiairesTLA).
#include <QByteArray>

#include "platform/db/Erreur.h"

struct ContexteExecution;

// Adds or overwrites (its key kept) the row of the beneficiary whose groups
// 40, 41 and 42 were just decoded; the three texts are the whole coded
// groups as they stood in the answer (group 42 empty when there was none).
// The error is the table's; the row is then not saved. `deja`, when given,
// tells whether the row held these very groups already.
db::Erreur EnregistrerBeneficiaireTLA(ContexteExecution& ctx, const QByteArray& groupe40,
                                      const QByteArray& groupe41, const QByteArray& groupe42,
                                      bool* deja = nullptr);
