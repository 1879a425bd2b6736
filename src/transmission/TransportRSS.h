#pragma once
// Network kind 0, the RSS network, through its mail library: the library
// opened in three stages (API, network, mailbox session) at the connection
// and closed in the reverse order, each lot file sent as one message of one
// body part, the mailbox read through the library's entries, and the
// accessors that read the library's texts.
#include "transmission/BibliothequeRSS.h"
#include "transmission/Transport.h"

#include <QString>
#include <cstdint>

namespace db {
class Base;
}
class Horloge;
struct EtatRequete;

struct ContexteExecution;

class TransportRSS : public TransportTransmission {
public:
    // `f` null: the library could not be opened, `erreurBibliotheque` says why.
    TransportRSS(const FonctionsRSS* f, QString erreurBibliotheque = {});
    ~TransportRSS() override;

    bool connecter(SessionTransmission& s) override;
    void recevoir(SessionTransmission& s) override;
    bool envoyer(SessionTransmission& s, std::int32_t index) override;
    void deconnecter(SessionTransmission& s) override;

    const FonctionsRSS& f() const { return *m_f; }
    std::int32_t session() const { return m_session; }
    std::int32_t erreur();
    // "Anomalie " the number, two blanks and its text.
    QString ligneAnomalie(const db::Base& dico, std::int32_t numero) const;

    // The accessors: the text, or empty with a "Fonction …" trace line.
    QString LireSujetEntree(SessionTransmission& s, std::int32_t h);
    QString LireExpediteurMessage(SessionTransmission& s, std::int32_t h);
    QString LireExpediteurRapport(SessionTransmission& s, std::int32_t h);
    QString LireDestinataireMessage(SessionTransmission& s, std::int32_t h);
    QString LireDestinataireRapport(SessionTransmission& s, std::int32_t h);
    QString LireInReplyToMessage(SessionTransmission& s, std::int32_t h);
    QString LireCheminPiece(SessionTransmission& s, std::int32_t h);
    QString LireDescriptionPiece(SessionTransmission& s, std::int32_t h);
    QString LireTypePiece(SessionTransmission& s, std::int32_t h);
    QString LireTypeRapport(SessionTransmission& s, std::int32_t h);
    QString LireEnvIDRapport(SessionTransmission& s, std::int32_t h);
    QString LireInReplyToRapport(SessionTransmission& s, std::int32_t h);
    QString LireActionNotification(SessionTransmission& s, std::int32_t h);

private:
    QString lire(SessionTransmission& s, const char* texte, const char* getter, bool separateur);
    // The library's error read and traced after the step that failed; its
    // number.
    std::int32_t traceAnomalie(SessionTransmission& s, const QString& etape);
    void echecAPI(SessionTransmission& s);
    void echecReseau(SessionTransmission& s);

    const FonctionsRSS* m_f;
    QString m_erreurBibliotheque;
    std::int32_t m_api = 0;
    std::int32_t m_reseau = 0;
    std::int32_t m_session = 0;
    std::int32_t m_erreur = 0;
    QString m_adresseRetour;
};

// The French text of an RSS error number: the dictionary's RSS_Erreur,
// else empty (this system has no dial-up error texts to fall back on).
QString LibelleErreurRSS(const db::Base& dico, std::int32_t numero);

// The library's texts: 8-bit ANSI, cut at the NUL, trimmed.
QString TexteRSS(const char* texte);

// The transport of kind 0 over the library the setting names.
std::unique_ptr<TransportTransmission> TransportReseauRSS();

// Leaving the transmission window of the RSS network: the kit's tray
// program has no window on this system; the three lines of its closing are
// still written.
void FermerTrayManager(const EtatRequete& requete, const Horloge& horloge);
