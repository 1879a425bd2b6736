#pragma once
// The standard Internet mail transport of network kinds 2, 6, 9 and 10:
// each lot file goes out as one MIME message over SMTP (with delivery
// status notifications when the server has them), the returns come from
// the workstation's POP3 mailbox.
#include "platform/messagerie/ClientsMessagerie.h"
#include "transmission/AnalyseReception.h"
#include "transmission/Numerotation.h"
#include "transmission/Transport.h"

#include <QString>
#include <memory>

class TransportMessagerie : public TransportTransmission {
public:
    bool connecter(SessionTransmission& s) override;
    bool connecterReception(SessionTransmission& s) override;
    void recevoir(SessionTransmission& s) override;
    bool envoyer(SessionTransmission& s, std::int32_t index) override;
    bool envoiRefuse() const override { return m_refuse; }
    bool envoiIncertain() const override { return m_incertain; }
    bool envoiRefuseParLeReseau() const override { return m_refuseParLeServeur; }
    void deconnecter(SessionTransmission& s) override;

private:
    ClientSMTP m_smtp;
    bool m_refuse = false;
    bool m_incertain = false;
    bool m_refuseParLeServeur = false;
    ClientPOP3 m_pop3;
    bool m_gestionDSN = false;
    // The dial of a session over a dial-up entry.
    std::unique_ptr<ConnexionDistante> m_numerotation;
};

// The recipient of a lot message by network kind: the organism's address
// for kind 2, the network's fixed address for 6, 9 and 10 (VIT_APP.INI key
// "Destinataire" of the network's section, else the default below).
QString DestinataireReseau(std::int32_t type, const QString& adresseOrganisme, const QString& reglage);
QString DestinataireParDefaut(std::int32_t type);
// The domain of a mail address: what follows its last "@"; empty when none.
QString DomaineDe(const QString& adresse);
