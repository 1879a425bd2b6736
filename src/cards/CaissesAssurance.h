#pragma once
// Insurance offices of the dictionary table Organismes: the office's name,
// and the recipient and computing centre a care sheet is addressed to.
#include <QString>

struct ContexteExecution;

// The office's name; empty when the row is absent, except for the test
// office (office 349, or centre 349 or 3490): "Caisse de test (CNDA)".
QString LireNomCaisse(ContexteExecution& ctx, const QString& regime, const QString& caisse,
                      const QString& centre);

// The recipient and computing centre, by the routing rules of some schemes
// or from Organismes; false with both empty when none is found.
bool RechercheDestinataire(ContexteExecution& ctx, const QString& regime, const QString& caisse,
                           const QString& centre, QString& destinataire, QString& centreInfo);
