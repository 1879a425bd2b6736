#pragma once
// Network kind 8, the SanteSurf Mailer: the mailbox is reached through an
// outside component (libSmtpSanteSurf.so, docs/santesurf.md) that keeps
// its own settings, sends one lot file per call and, in one acceptance
// call, leaves the returns as files in folders under the teletransmission
// directory, which are then sorted here. No setting selects this kind.
#include "transmission/Transport.h"

#include <QString>
#include <cstdint>
#include <memory>

class SessionTransmission;
struct ContexteExecution;

// The connection name the mailer stores when none is chosen; also the last
// entry of the window's connection list.
inline const QString kConnexionRouteurSanteSurf = QStringLiteral("Routeur Internet");

// The stored settings into the session's connection name, login and
// password (emptied when the component has none); false only when the
// component cannot be opened (a box says why).
bool LireParametresSanteSurf(SessionTransmission& s);
// Stores the settings (an empty connection name is "Routeur Internet");
// false when the component cannot be opened or refuses them.
bool MAJ_ParametresSanteSurf(ContexteExecution& ctx, const QString& identification, const QString& repEchange,
                             QString connexion, const QString& login, const QString& motPasse);
bool Connexion_SMTP_SanteSurf(SessionTransmission& s);
// Sends entry `index` (from 0). The file counts as sent only when the
// component took it away; it is then put back for the session's backup.
bool Envoi_Message_SMTP_SANTESURF(SessionTransmission& s, std::int32_t index);
void AnalyseReception_SMTP_SANTESURF(SessionTransmission& s);
void Deconnexion_SMTP_SanteSurf(SessionTransmission& s);
// "Version de l'API SMTP_SanteSurf : " and the component's version, or
// the anomaly text when it cannot be opened.
QString VersionSanteSurf();

// The name a return is saved under: its name, the first counter from 0
// with no file (nor link) of that name, "." and the extension.
QString NomRetourSanteSurf(const QString& repertoire, const QString& nom, const QString& extension);

class TransportSanteSurf : public TransportTransmission {
public:
    bool connecter(SessionTransmission& s) override;
    void recevoir(SessionTransmission& s) override { AnalyseReception_SMTP_SANTESURF(s); }
    bool envoyer(SessionTransmission& s, std::int32_t index) override {
        return Envoi_Message_SMTP_SANTESURF(s, index);
    }
    void deconnecter(SessionTransmission& s) override { Deconnexion_SMTP_SanteSurf(s); }
};

std::unique_ptr<TransportTransmission> TransportMailerSanteSurf();
