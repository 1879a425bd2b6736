#pragma once
// Network kind 7, the SanteSurf Intranet deposit: no connection, each lot
// file is handed to the Intranet kit by a copy into its deposit directory
// and one line of its list svthal.lst; the kit transmits on its own and
// leaves the returns in its SESAM directory (AnalyseReceptionOCT.h).
#include "transmission/Transport.h"

#include <QString>
#include <cstdint>
#include <memory>

class SessionTransmission;

// The 8 upper-case hexadecimal digits of the sum of the text's
// Windows-1252 character codes, kept in 32 bits.
QString SommeControleLigne(const QString& texte);

// The kit user, the last three digits of the file number, "." and the
// regime's destination type in lower case.
QString NomDepotOCT(const QString& noThales, const QString& nomFichier, const QString& typeDestinataire);
// A plain file name: not empty, no folder separator, no control
// character, not hidden (nor "." or "..").
bool NomDeFichierSimple(const QString& nom);

// Deposits entry `index` (from 0) of the session's files. False when the
// deposit could not be made whole (the name unusable, a file of that name
// still waiting for the kit, the copy or the list line failed): nothing
// of it is left in the kit's directory and the file keeps waiting.
bool Envoi_Message_OCT_SanteSurf(SessionTransmission& s, std::int32_t index);

class TransportIntranet : public TransportTransmission {
public:
    bool connecter(SessionTransmission&) override { return true; }
    void recevoir(SessionTransmission& s) override;
    bool envoyer(SessionTransmission& s, std::int32_t index) override {
        return Envoi_Message_OCT_SanteSurf(s, index);
    }
    void deconnecter(SessionTransmission&) override {}
};

std::unique_ptr<TransportTransmission> TransportIntranetOCT();
