#pragma once

#include <QString>
#include <QStringList>

// As SupprimerTemporairesAbandonnes, but the hidden files named in `garder`
// stay: a record that could not be settled still needs them to tell what
// a killed run did.
int SupprimerTemporairesAbandonnesSauf(const QString& dossier, const QStringList& garder);
