#pragma once
// Beneficiaries as the portable reader keeps them (tla/<billing number>/
// beneficiaires/<name>.grp): the insured's group 40 and one rights group 41
// taken from a family card of the build, then the billing context of the
// visit (group 42).
#include "foundation/CodageGroupes.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace lecteur {

inline QByteArray CarteFamille(const char* nom = "DURAND_PIERRE") {
    QFile f(QStringLiteral(CARVONEL_PROGDIR "/lib/cartesbenef/Familles/") + QLatin1String(nom) +
            QStringLiteral(".grp"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Group 42: date YYYYMMDD, type ("ML", "AT", "MT"…), not a common-law
// accident ("N"), its date, maternity date, work-accident date and number.
inline QByteArray Contexte(const QList<QByteArray>& champs) {
    std::vector<std::string> c;
    for (const QByteArray& v : champs)
        c.push_back(v.toStdString());
    const std::string g = groupes::CoderGroupeChamps(42, c);
    return QByteArray(g.data(), static_cast<qsizetype>(g.size()));
}

// Group 40 and the `rang`-th group 41 (from 1) of the card, then `contexte`.
inline QByteArray Beneficiaire(const QByteArray& carte, int rang, const QByteArray& contexte) {
    const std::string_view t(carte.constData(), static_cast<std::size_t>(carte.size()));
    const auto d = groupes::DecouperStrict(t);
    QByteArray r;
    int n41 = 0;
    for (const auto& g : d.groupes) {
        const QByteArray codage(t.data() + g.debut, static_cast<qsizetype>(g.taille));
        if (g.numero == 40) r += codage;
        if (g.numero == 41 && ++n41 == rang) r += codage;
    }
    return r + contexte;
}

} // namespace lecteur
