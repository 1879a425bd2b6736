#include "platform/messagerie/Module.h"

#include "platform/sys/Bibliotheques.h"

#include <dlfcn.h>

namespace messagerie {

namespace {

constexpr const char* kFichierModule = "libcarvonel_messagerie.so";

struct Module {
    const ServicesMessagerie* services = nullptr;
    QString erreur;
};

Module Ouvrir() {
    Module m;
    QString raison;
    void* h = OuvrirBibliothequeDuProgramme("CARVONEL_MODULE_MESSAGERIE", kFichierModule, raison);
    if (!h) {
        m.erreur = QStringLiteral("Module de messagerie %1 introuvable : %2")
                       .arg(QLatin1String(kFichierModule), raison);
        return m;
    }
    using Entree = const ServicesMessagerie* (*)();
    const auto entree = reinterpret_cast<Entree>(dlsym(h, CARVONEL_SYMBOLE_MESSAGERIE));
    const ServicesMessagerie* s = entree ? entree() : nullptr;
    if (!s || s->version != kVersionServicesMessagerie) {
        m.erreur =
            QStringLiteral("Module de messagerie %1 d'une autre version").arg(QLatin1String(kFichierModule));
        return m;
    }
    m.services = s;
    return m;
}

// Never closed: the module's connections and GMime live for the run.
const Module& LeModule() {
    static const Module m = Ouvrir();
    return m;
}

// Every opening fails and says why: the session reports a connection that
// could not be made, as for a server that does not answer.
class LiaisonAbsente final : public LiaisonTexte {
public:
    bool ouvrir(const AdresseServeur&) override { return false; }
    void fermer() override {}
    bool ouverte() const override { return false; }
    bool chiffrer(const QString&) override { return false; }
    bool chiffree() const override { return false; }
    bool ecrire(const QByteArray&) override { return false; }
    std::optional<QByteArray> lireLigne() override { return std::nullopt; }
    QString erreur() const override { return LeModule().erreur; }
};

} // namespace

std::unique_ptr<LiaisonTexte> NouvelleLiaison() {
    if (const ServicesMessagerie* s = LeModule().services)
        return std::unique_ptr<LiaisonTexte>(s->nouvelleLiaison());
    return std::make_unique<LiaisonAbsente>();
}

MessageRecu LireMessage(const QByteArray& brut) {
    if (const ServicesMessagerie* s = LeModule().services) return s->lireMessage(brut);
    return {};
}

QByteArray ConstruireMessageLot(const MessageLot& m) {
    if (const ServicesMessagerie* s = LeModule().services) return s->construireMessageLot(m);
    return {};
}

QString ErreurModule() {
    return LeModule().erreur;
}

} // namespace messagerie
