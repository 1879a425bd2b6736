#pragma once
// The lot preview: the lots the run is about to make with their care
// sheets, and the sheets that will not go (held back, dated after today),
// as the nodes of one tree. It only reads.
#include <QList>
#include <QString>

struct ContexteExecution;
struct EtatFormatage;
struct LotAFormater;

struct NoeudApercu {
    QString cle;
    QString parent; // empty: a root
    QString texte;
};

// Every node in the order they are added: held-back sheets, post-dated
// sheets, then each lot with its sheets and their details. A key already
// given is left out (a sheet both held back and post-dated shows once).
QList<NoeudApercu> NoeudsApercu(ContexteExecution& ctx, const EtatFormatage& etat);
// The text of a lot's node.
QString LigneLot(const LotAFormater& lot);
