#pragma once
// The identification of the portable reader: its answer (group 65, then one
// group 66 per professional it knows) decoded, the functionality family it
// offers against the professional's, the counters list, and the checks of
// its FSE-number range against the readers used before on the workstation
// and against the workstation's own range.
#include "tla/EtatTLA.h"

#include <QByteArray>
#include <optional>

namespace db {
struct BasesOuvertes;
}

namespace tla {

// Decodes the answer into `identite`; false when it holds no group. Lines
// of groups 66 beyond the count group 65 announces, or before it, are left
// out.
bool DecoderIdentification(const QByteArray& reponse, IdentiteLecteur& identite);

// The caption of a functionality family (group 65 field 4), empty for an
// unknown one, and whether the professional's family ("PR", "AM"...) may
// not use it.
struct FonctionnaliteLecteur {
    QString libelle;
    bool refusee = false;
};
FonctionnaliteLecteur Fonctionnalite(const QString& champ4, const QString& famillePS);

// The counters list, the professional's own line painted, and his three
// counters taken from it (0 when the reader holds no line for him).
void RemplirCompteurs(EtatTLA& etat);

// A refusal of the window: its answer code, its text and its box's title.
struct Refus {
    QString code;
    QString texte;
    QString titre;
};

// The range checks at the window's first activation, with the reader's
// range (group 65 field 5 on three digits) and serial number: PARAMETRES 94
// (the last reader accepted) follows the reader when it is accepted; a
// range of a former reader or of the workstation (PARAMETRES 96) refuses it.
std::optional<Refus> ControlerNumerotation(const db::BasesOuvertes& bases, const QString& plage,
                                           const QString& noSerie);

// The range of group 65 field 5 as three digits ("12" gives "012").
QString PlageSur3Chiffres(const QString& champ5);

} // namespace tla
