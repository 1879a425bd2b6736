#pragma once
// PARAMETRES of the local base as the card routines read and write them.
#include <QString>

struct ContexteExecution;

// The value of a code; empty when the row is missing or on any error.
QString LireParametreCarte(ContexteExecution& ctx, int code);
// Adds or edits the row of a code (the value cut to 255 characters, the
// comment, cut to 80, written only when not empty). False on any error.
bool EcrireParametreCarte(ContexteExecution& ctx, int code, const QString& valeur,
                          const QString& commentaire);
