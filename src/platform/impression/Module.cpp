/*
 * Forwards printing calls to a table of functions taken from a shared library that is opened on
 * first use. Each printing call fetches the table through LeModule() and, when it is null, returns
 * its own failure value: null, nullopt or false. ErreurModule() goes through the same opening, so
 * it can be asked before anything is printed.
 */
#include "platform/impression/Module.h"

#include "platform/sys/Bibliotheques.h"

namespace impression {

namespace {

constexpr const char* kFichierModule = "libcarvonel_impression.so";

// Never closed: its widgets and printers may live until the run ends.
const ModuleDuProgramme<TableImpressionQt>& LeModule() {
    // A static local is initialised once, even with several threads, so an opening that reports an
    // error is remembered and not tried again.
    static const auto m = OuvrirModuleDuProgramme<TableImpressionQt>(
        "CARVONEL_MODULE_IMPRESSION", kFichierModule, CARVONEL_SYMBOLE_IMPRESSION, kVersionTableImpressionQt,
        QStringLiteral("Module d'impression"));
    return m;
}

} // namespace

std::unique_ptr<VueApercu> NouvelleVue(QWidget* parent, const QPageLayout* miseEnPage, Peintre peindre,
                                       std::function<void()> changement) {
    // The module hands back a raw pointer; the unique_ptr takes ownership and later deletes it
    // through VueApercu's virtual destructor.
    if (const TableImpressionQt* s = LeModule().services)
        return std::unique_ptr<VueApercu>(
            s->nouvelleVue(parent, miseEnPage, std::move(peindre), std::move(changement)));
    return nullptr;
}

std::optional<dialogues::ChoixImprimante> ChoisirImprimante(QWidget* parent,
                                                            const dialogues::ChoixImprimante& choix) {
    if (const TableImpressionQt* s = LeModule().services) return s->choisirImprimante(parent, choix);
    return std::nullopt;
}

bool ImprimerLignes(const QStringList& lignes) {
    if (const TableImpressionQt* s = LeModule().services) return s->imprimerLignes(lignes);
    return false;
}

bool ImprimerPage(const PageTexte& page) {
    if (const TableImpressionQt* s = LeModule().services) return s->imprimerPage(page);
    return false;
}

QString ErreurModule() {
    return LeModule().erreur;
}

} // namespace impression
