#pragma once
// The payer choice (Attribuer_Pmt): the names offered and the check of OK.
#include "common/DeclarationsEtat.h"

#include <QString>
#include <QStringList>

struct ServicesRecettes;

// The name typed in the payment dialog (or "Le patient" when none), then
// the paying centres that have a name, in ascending order. A receipts base
// that cannot be opened is told and leaves the first name alone.
QStringList ListeNomsPayeurs(const ServicesRecettes& s, const QString& sNomEnCours);

// OK: a text that is not blank becomes the choice, untrimmed; a blank one
// is told ("Paiement") and the dialog stays open (false).
bool ValiderPayeur(dialogues::Dialogues& ihm, const QString& texte, QString& NomPayeurChoisi);
