#pragma once
// The Wanadoo Santé (4) and Libéralis (5) transport: the network's library
// FTUAECL opens the session (local network only on this system), sends each
// lot file as one message and reads the mailbox (AnalyseReceptionWS). The
// library is opened on first use: libftuaecl.so beside the program, or the
// file CARVONEL_FTUAECL names.
#include "transmission/FTUAECL.h"
#include "transmission/Transport.h"

#include <QString>
#include <memory>

// The library's calls this system uses; all set, or `erreur` says why.
struct BibliothequeFTUA {
    FTUA_RASOpen_t RASOpen = nullptr;
    FTUA_SendMail_t SendMail = nullptr;
    FTUA_RASClose_t RASClose = nullptr;
    FTUA_RASGetError_t RASGetError = nullptr;
    FTUA_CheckMail_t CheckMail = nullptr;
    FTUA_BeginBodyPartProcessEx_t BeginBodyPartProcessEx = nullptr;
    FTUA_BodyPartProcess_t BodyPartProcess = nullptr;
    FTUA_ReportProcess_t ReportProcess = nullptr;
    FTUA_EndBodyPartProcess_t EndBodyPartProcess = nullptr;
    FTUA_DeleteFromServer_t DeleteFromServer = nullptr;
    QString erreur;
};

// Opened once for the run, never closed.
const BibliothequeFTUA& BibliothequeFTUAECL();

// The French text of a library code: the program's table, else the
// library's own text, else "Erreur Non Referencée" and the code.
QString LibelleErreurFTUA(const BibliothequeFTUA& b, std::int32_t code);

// The 11-character code the session opens with: the last 9 characters of
// the billing number followed by "11".
QString CodeConnexionWS(const QString& noIdentificationPS);

class TransportWS : public TransportTransmission {
public:
    explicit TransportWS(const BibliothequeFTUA& b) : m_b(b) {}
    // A session left open (a run ending early) is closed all the same.
    ~TransportWS() override;
    bool connecter(SessionTransmission& s) override;
    void recevoir(SessionTransmission& s) override;
    bool envoyer(SessionTransmission& s, std::int32_t index) override;
    void deconnecter(SessionTransmission& s) override;

private:
    const BibliothequeFTUA& m_b;
    std::int32_t m_session = 0;
    std::int32_t m_connexionRas = 0;
    bool m_ouverte = false;
};

std::unique_ptr<TransportTransmission> TransportWSDuReseau();
