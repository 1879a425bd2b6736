/*
 * Calls the terminal server's library through function pointers resolved by name. Each public
 * method asks lier for its pointer, which opens the library and looks the symbol up when needed,
 * then passes the call on; when nothing could be bound it answers kEchecFonctionWim without
 * calling. Outgoing texts are copied with a final NUL, and incoming buffers are enlarged first,
 * because the library receives no sizes.
 */
#include "platform/terminals/LiaisonServeurMonetique.h"

#include "platform/sys/Bibliotheques.h"

#include <dlfcn.h>

namespace terminaux {

namespace {

constexpr const char* kFichier = "libwim_dlls.so";

// A NUL-terminated buffer of at least `taille` bytes; what lies beyond the
// caller's text is the caller's own filling.
char* tampon(QByteArray& octets, int taille) {
    // A larger buffer keeps its size and a smaller one grows with NULs; the byte at taille - 1 is
    // then NUL in both cases.
    if (octets.size() < taille) octets.resize(taille, '\0');
    octets[taille - 1] = '\0';
    return octets.data();
}

// A text handed to the library ends with its NUL even when it holds one.
QByteArray avecNul(const QByteArray& texte) {
    QByteArray t = texte;
    t.append('\0');
    return t;
}

} // namespace

template <class F> F LiaisonServeurMonetique::lier(F& place, const char* nom) {
    // A pointer once found is reused. After a failure both the handle and the pointer stay null,
    // so the next call tries again.
    if (place) return place;
    if (!m_bibliotheque) {
        QString raison;
        m_bibliotheque = OuvrirBibliothequeDuProgramme("CARVONEL_WIM", kFichier, raison);
        if (!m_bibliotheque) {
            m_erreur =
                QStringLiteral("Bibliothèque %1 introuvable : %2").arg(QLatin1String(kFichier), raison);
            return nullptr;
        }
    }
    place = reinterpret_cast<F>(dlsym(m_bibliotheque, nom));
    if (!place)
        m_erreur = QStringLiteral("Fonction %1 absente de la bibliothèque %2")
                       .arg(QLatin1String(nom), QLatin1String(kFichier));
    return place;
}

QString LiaisonServeurMonetique::verifier() {
    m_erreur.clear();
    // The && chain stops at the first function that cannot be bound, so m_erreur describes that
    // one and the later ones are not tried.
    const bool lies = lier(m_definirRepertoire, "WimApiSetWorkingDirectory") &&
                      lier(m_activerForcage, "WimApiEnableForce") &&
                      lier(m_envoyerRequete, "WimApiSendRequest") &&
                      lier(m_lireMessage, "WimApiGetMessage") && lier(m_lireResultat, "WimApiGetResult") &&
                      lier(m_envoyerMessage, "WimApiSendMessage");
    return lies ? QString() : m_erreur;
}

std::int16_t LiaisonServeurMonetique::definirRepertoire(const QByteArray& repertoire) {
    const auto f = lier(m_definirRepertoire, "WimApiSetWorkingDirectory");
    // The temporary made by avecNul lives until the end of the full expression, so its pointer
    // stays valid throughout the call.
    return f ? f(avecNul(repertoire).constData()) : kEchecFonctionWim;
}

std::int16_t LiaisonServeurMonetique::activerForcage(std::int32_t autoriser) {
    const auto f = lier(m_activerForcage, "WimApiEnableForce");
    return f ? f(autoriser) : kEchecFonctionWim;
}

std::int16_t LiaisonServeurMonetique::envoyerRequete(std::int32_t poste, std::int32_t constante,
                                                     const QByteArray& requete) {
    const auto f = lier(m_envoyerRequete, "WimApiSendRequest");
    return f ? f(poste, constante, avecNul(requete).constData()) : kEchecFonctionWim;
}

std::int16_t LiaisonServeurMonetique::lireMessage(std::int32_t poste, QByteArray& type, QByteArray& texte) {
    const auto f = lier(m_lireMessage, "WimApiGetMessage");
    // The kind gets 1024 bytes and the text 8000; swapping the two sizes would let the library
    // write past the smaller buffer.
    return f ? f(poste, tampon(type, kTailleTamponType), tampon(texte, kTailleTamponTexte))
             : kEchecFonctionWim;
}

std::int16_t LiaisonServeurMonetique::lireResultat(std::int32_t poste, std::int32_t constante,
                                                   QByteArray& resultat, QByteArray& ticket) {
    const auto f = lier(m_lireResultat, "WimApiGetResult");
    // Here the large buffer comes first: 8000 bytes for the result, then 1024 for the ticket's
    // path.
    return f ? f(poste, constante, tampon(resultat, kTailleTamponTexte), tampon(ticket, kTailleTamponType))
             : kEchecFonctionWim;
}

std::int16_t LiaisonServeurMonetique::envoyerMessage(std::int32_t poste, const QByteArray& type,
                                                     const QByteArray& message) {
    const auto f = lier(m_envoyerMessage, "WimApiSendMessage");
    return f ? f(poste, avecNul(type).constData(), avecNul(message).constData()) : kEchecFonctionWim;
}

} // namespace terminaux
