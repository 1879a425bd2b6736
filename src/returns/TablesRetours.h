#pragma once
// What the returns leave for the workstation and the host: NOEMIE rows
// (acknowledgements "930", rejected invoices "900", ART rows), PAIEMENTS rows
// of the group base, the lines of B_XMD.FAC, and the lot searches they use.
// Every value read from a received file reaches SQL as a bound parameter.
#include "platform/db/Moteur.h"
#include "returns/EnregistrementsNoemie.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class Horloge;

namespace retours {

// The ten fields of an acknowledgement group 31, in their order; fields the
// group does not carry are empty.
struct GroupeARL31 {
    QList<QByteArray> champs;
    QString champ(int n) const; // n from 1
};

// The first free `No Ordre` of the lot number in NOEMIE, from 0.
db::Erreur ProchainNoOrdre(const db::Base& groupe, const QString& noLot, std::int16_t& ordre);

// The rows. Each allocates its order number and inserts one row.
db::Erreur EcrireLigneARL(const db::Base& groupe, const GroupeARL31& g);
db::Erreur EcrireRejetNOEMIE(const db::Base& groupe, const noemie::RetourNOEMIE& r);
db::Erreur EcrirePaiement(const db::Base& groupe, const noemie::RetourNOEMIE& r, const Horloge& horloge);

// The lines of B_XMD.FAC, without their line end.
QString LigneRejetFAC(const noemie::RetourNOEMIE& r);
QString LignePaiementFAC(const noemie::RetourNOEMIE& r);

} // namespace retours
