#pragma once
// The stand-in of the networks: a folder plays the network
// (docs/reseau-simule.md). CARVONEL_RESEAU_SIMULE names it.
#include "transmission/Transport.h"

#include <QString>
#include <memory>

class TransportSimule : public TransportTransmission {
public:
    explicit TransportSimule(QString dossier) : m_dossier(std::move(dossier)) {}
    bool connecter(SessionTransmission& s) override;
    void recevoir(SessionTransmission& s) override;
    bool envoyer(SessionTransmission& s, std::int32_t index) override;
    void deconnecter(SessionTransmission& s) override;

private:
    QString m_dossier; // ends with "/"
};

// The transport of a network kind on this system: the stand-in when
// CARVONEL_RESEAU_SIMULE names its folder, else standard Internet mail for
// kinds 2, 6, 9 and 10, the network library FTUAECL for 4 and 5, the
// partners' kit for 3 (whatever the stand-in); nullptr
// when none.
std::unique_ptr<TransportTransmission> TransportDuReseau(std::int32_t type);
