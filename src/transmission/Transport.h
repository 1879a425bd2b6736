#pragma once
// What a session asks of the transport of its network kind: connect,
// fetch what the network delivered, send one waiting file, disconnect. One
// implementation per transport; each reports its own failures through the
// session (report, trace, boxes).
#include <cstdint>

class SessionTransmission;

class TransportTransmission {
public:
    virtual ~TransportTransmission() = default;
    // True when the network is reached.
    virtual bool connecter(SessionTransmission& s) = 0;
    // The mailbox of the networks that fetch on a second connection; false
    // ends the session after the disconnection.
    virtual bool connecterReception(SessionTransmission&) { return true; }
    // Stores the returns in the teletransmission directory.
    virtual void recevoir(SessionTransmission& s) = 0;
    // Sends entry `index` (from 0) of the session's files; fills the trace
    // zones and the message subject. True when the file went out.
    virtual bool envoyer(SessionTransmission& s, std::int32_t index) = 0;
    // After a failed envoyer, for a transport that can tell: the network
    // plainly took nothing (a refusal), or what it took is not known (the
    // message went to its end without an answer), so the file may have gone.
    // Neither: a failure the next run reports as a send that may have gone.
    virtual bool envoiRefuse() const { return false; }
    // Of a send that took nothing: the network itself refused it (else the
    // link failed before the message was written, or the file was unread).
    virtual bool envoiRefuseParLeReseau() const { return envoiRefuse(); }
    virtual bool envoiIncertain() const { return false; }
    virtual void deconnecter(SessionTransmission& s) = 0;
};
