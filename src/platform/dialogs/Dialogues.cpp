#include "platform/dialogs/Dialogues.h"

#include <array>
#include <utility>

namespace dialogues {

namespace {
constexpr std::array<std::pair<Reponse, const char*>, 7> kLibelles = {{
    {Reponse::OK, "OK"},
    {Reponse::Annuler, "Annuler"},
    {Reponse::Abandon, "Abandonner"},
    {Reponse::Recommencer, "Recommencer"},
    {Reponse::Ignorer, "Ignorer"},
    {Reponse::Oui, "Oui"},
    {Reponse::Non, "Non"},
}};
} // namespace

QString libelle(Reponse r) {
    for (const auto& [rep, texte] : kLibelles)
        if (rep == r) return QString::fromUtf8(texte);
    return {};
}

std::optional<Reponse> reponseDepuisLibelle(const QString& l) {
    const QString t = l.trimmed();
    for (const auto& [rep, texte] : kLibelles)
        if (t.compare(QString::fromUtf8(texte), Qt::CaseInsensitive) == 0) return rep;
    return std::nullopt;
}

} // namespace dialogues
