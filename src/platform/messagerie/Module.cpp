#include "platform/messagerie/Module.h"

#include "platform/sys/Bibliotheques.h"

#include <algorithm>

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

namespace {
// A header's value holds one line: a CR or LF (or any other control
// character) there would end it and start a header of the value's author.
bool EnteteSur(const QString& valeur) {
    return std::none_of(valeur.cbegin(), valeur.cend(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}
} // namespace

QByteArray ConstruireMessageLot(const MessageLot& m) {
    for (const QString* v : {&m.de, &m.a, &m.sujet, &m.nomFichier, &m.description, &m.domaineMessageId,
                             &m.messageId, &m.typePiece, &m.jeuCaracteres})
        if (!EnteteSur(*v)) return {};
    if (const ServicesMessagerie* s = LeModule().services) return s->construireMessageLot(m);
    return {};
}

QString ErreurModule() {
    return LeModule().erreur;
}

} // namespace messagerie
