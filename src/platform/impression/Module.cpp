#include "platform/impression/Module.h"

#include "platform/sys/Bibliotheques.h"

#include <dlfcn.h>

namespace impression {

namespace {

constexpr const char* kFichierModule = "libcarvonel_impression.so";

struct Module {
    const ServicesImpression* services = nullptr;
    QString erreur;
};

Module Ouvrir() {
    Module m;
    QString raison;
    void* h = OuvrirBibliothequeDuProgramme("CARVONEL_MODULE_IMPRESSION", kFichierModule, raison);
    if (!h) {
        m.erreur = QStringLiteral("Module d'impression %1 introuvable : %2")
                       .arg(QLatin1String(kFichierModule), raison);
        return m;
    }
    using Entree = const ServicesImpression* (*)();
    const auto entree = reinterpret_cast<Entree>(dlsym(h, CARVONEL_SYMBOLE_IMPRESSION));
    const ServicesImpression* s = entree ? entree() : nullptr;
    if (!s || s->version != kVersionServicesImpression) {
        m.erreur =
            QStringLiteral("Module d'impression %1 d'une autre version").arg(QLatin1String(kFichierModule));
        return m;
    }
    m.services = s;
    return m;
}

// Never closed: its widgets and printers may live until the run ends.
const Module& LeModule() {
    static const Module m = Ouvrir();
    return m;
}

} // namespace

std::unique_ptr<VueApercu> NouvelleVue(QWidget* parent, const QPageLayout* miseEnPage, Peintre peindre,
                                       std::function<void()> changement) {
    if (const ServicesImpression* s = LeModule().services)
        return std::unique_ptr<VueApercu>(
            s->nouvelleVue(parent, miseEnPage, std::move(peindre), std::move(changement)));
    return nullptr;
}

std::optional<dialogues::ChoixImprimante> ChoisirImprimante(QWidget* parent,
                                                            const dialogues::ChoixImprimante& choix) {
    if (const ServicesImpression* s = LeModule().services) return s->choisirImprimante(parent, choix);
    return std::nullopt;
}

bool ImprimerLignes(const QStringList& lignes) {
    if (const ServicesImpression* s = LeModule().services) return s->imprimerLignes(lignes);
    return false;
}

QString ErreurModule() {
    return LeModule().erreur;
}

} // namespace impression
