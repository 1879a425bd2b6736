#pragma once
// The reading of the reader's unloading answers: strict, every group and
// field whole and nothing read past the end, so that a damaged answer is
// refused whole rather than half taken.
#include <QByteArray>
#include <QList>
#include <optional>

namespace tla {

struct GroupeLu {
    int numero = 0;
    QByteArray donnees, codage; // its data, and the whole group as it stood
    QList<QByteArray> champs;
};

// The groups of an answer; nullopt when it is malformed.
std::optional<QList<GroupeLu>> GroupesDechargement(const QByteArray& reponse);

// Every beneficiary is the run 40, 41, 42 (other groups may stand between).
bool BeneficiairesEntiers(const QList<GroupeLu>& groupes);
// Every care sheet (group 72) holds its seven fields.
bool FeuillesEntieres(const QList<GroupeLu>& groupes);

} // namespace tla
