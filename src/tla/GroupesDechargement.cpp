/*
 * Turns a reader's answer into a list of self-contained groups, then checks rules that span
 * several groups or fields; the two checks work on the list the decoding returns.
 */
#include "tla/GroupesDechargement.h"

#include "foundation/CodageGroupes.h"

namespace tla {

namespace {

QByteArray Octets(std::string_view v) {
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace

std::optional<QList<GroupeLu>> GroupesDechargement(const QByteArray& reponse) {
    const std::string_view t(reponse.constData(), static_cast<std::size_t>(reponse.size()));
    const groupes::Decoupage d = groupes::DecouperStrict(t);
    if (!d.valide) return std::nullopt;
    QList<GroupeLu> liste;
    for (const groupes::GroupeDecoupe& g : d.groupes) {
        GroupeLu l;
        l.numero = g.numero;
        l.donnees = Octets(g.donnees);
        // The positions in d index the same bytes as t, so this slice is the group as received;
        // Octets copies it out, so the list does not depend on reponse.
        l.codage = Octets(t.substr(g.debut, g.taille));
        for (const std::string_view c : g.champs)
            l.champs.append(Octets(c));
        liste.append(l);
    }
    return liste;
}

bool BeneficiairesEntiers(const QList<GroupeLu>& groupes) {
    int attendu = 40;
    for (const GroupeLu& g : groupes) {
        if (g.numero != 40 && g.numero != 41 && g.numero != 42) continue;
        if (g.numero != attendu && g.numero != 40) return false;
        attendu = g.numero == 42 ? 40 : g.numero + 1;
    }
    // A list cut after 40, 41 still expects 42 and fails; one with no such group passes.
    return attendu == 40;
}

bool FeuillesEntieres(const QList<GroupeLu>& groupes) {
    for (const GroupeLu& g : groupes)
        if (g.numero == 72 && g.champs.size() != 7) return false;
    return true;
}

} // namespace tla
