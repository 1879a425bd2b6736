#pragma once
// The partners' transfer kit (network kind 3): no connection; each lot file
// is deposited into the kit's emission directory, then the kit's batch runs
// once and the session waits until it ends or leaves its end marker. The
// kit is found through DIR_DIVUZIRER: its batch is <kit>/exemple/
// atos_fse_NT.bat, started from <kit>/exemple as a program with one
// argument (never through a shell), and it signals its end by
// <kit>/exemple/atos.eta.
#include "transmission/Transport.h"

#include <QString>
#include <QStringList>
#include <memory>

class TransportKitATOS : public TransportTransmission {
public:
    bool connecter(SessionTransmission&) override { return true; }
    void recevoir(SessionTransmission&) override {}
    // Envoi_Message_ATOS.
    bool envoyer(SessionTransmission& s, std::int32_t index) override;
    // The kit could not be started (DIR_DIVUZIRER unset, no billing number
    // to give it): nothing was deposited.
    bool envoiRefuse() const override { return m_refuse; }
    // After the sends: TeletransATOS, its result kept as the session's
    // TransmissionEnCours.
    void deconnecter(SessionTransmission& s) override;

private:
    std::int32_t m_deposes = 0;
    bool m_refuse = false;
};

// The kit's command: program and its single argument (the last 9 digits of
// the billing number); an empty program when DIR_DIVUZIRER is not set or
// the billing number has no 9 digits to give.
struct CommandeKit {
    QString repertoireKit; // ends with "/"
    QString programme;
    QStringList arguments;
    QString texte() const { return (QStringList{programme} + arguments).join(u' '); }
};
CommandeKit CommandeDuKit(const QString& dirDivuzirer, const QString& noIdentificationPS);

// Starts the kit and waits for its end or its marker; true when it started.
bool TeletransATOS(SessionTransmission& s, std::int32_t deposes);

std::unique_ptr<TransportTransmission> TransportKitDuReseau();
