#pragma once
// The terminal server's library as the program reaches it: the file named by
// CARVONEL_WIM, else libwim_dlls.so beside the program, else the loader's
// search (platform/sys/Bibliotheques.h), so that the maker's library can
// replace the stand-in. Each function is bound by name at its first call;
// `verifier` binds them all at once, for the payment window's start-up
// check. The library is never closed.
#include "platform/terminals/InterfaceWim.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace terminaux {

// What a call answers when its function could not be bound.
inline constexpr std::int16_t kEchecFonctionWim = -1;

class LiaisonServeurMonetique {
public:
    // Empty when the library opens and exports the six functions; else the
    // platform's description of the first failure.
    QString verifier();

    std::int16_t definirRepertoire(const QByteArray& repertoire);
    std::int16_t activerForcage(std::int32_t autoriser);
    std::int16_t envoyerRequete(std::int32_t poste, std::int32_t constante, const QByteArray& requete);
    // The buffers are brought to the sizes the library may fill before the
    // call and hold what it wrote after it.
    std::int16_t lireMessage(std::int32_t poste, QByteArray& type, QByteArray& texte);
    std::int16_t lireResultat(std::int32_t poste, std::int32_t constante, QByteArray& resultat,
                              QByteArray& ticket);
    std::int16_t envoyerMessage(std::int32_t poste, const QByteArray& type, const QByteArray& message);

private:
    // The function of that name, bound now when it was not; null, with
    // m_erreur saying why, when it cannot be.
    template <class F> F lier(F& place, const char* nom);

    void* m_bibliotheque = nullptr;
    QString m_erreur;
    WimApiSetWorkingDirectory_t m_definirRepertoire = nullptr;
    WimApiEnableForce_t m_activerForcage = nullptr;
    WimApiSendRequest_t m_envoyerRequete = nullptr;
    WimApiGetMessage_t m_lireMessage = nullptr;
    WimApiGetResult_t m_lireResultat = nullptr;
    WimApiSendMessage_t m_envoyerMessage = nullptr;
};

} // namespace terminaux
