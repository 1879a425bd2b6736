#include "platform/messagerie/Module.h"

#include "platform/sys/Bibliotheques.h"

namespace messagerie {

namespace {

constexpr const char* kFichierModule = "libcarvonel_messagerie.so";

// Never closed: the module's connections and GMime live for the run.
const ModuleDuProgramme<ServicesMessagerie>& LeModule() {
    static const auto m = OuvrirModuleDuProgramme<ServicesMessagerie>(
        "CARVONEL_MODULE_MESSAGERIE", kFichierModule, CARVONEL_SYMBOLE_MESSAGERIE, kVersionServicesMessagerie,
        QStringLiteral("Module de messagerie"));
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

MessageRecu LireMessageFichier(const QString& chemin, bool entetesSeuls) {
    if (const ServicesMessagerie* s = LeModule().services) return s->lireMessageFichier(chemin, entetesSeuls);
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
