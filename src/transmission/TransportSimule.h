#pragma once
// The stand-in of the mail networks until their transports are built: a
// folder plays the network (docs/reseau-simule.md). CARVONEL_RESEAU_SIMULE
// names it; without it no mail network is reachable from this program.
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

// The transport of a network kind on this system; nullptr when none.
std::unique_ptr<TransportTransmission> TransportDuReseau(std::int32_t type);
