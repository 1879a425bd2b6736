/*
 * Builds coded information groups and takes them apart again, as a Qt layer over the byte rules of
 * the groupes namespace. Going in, QByteArray buffers are lent as views; coming out, results are
 * copied back into QByteArray. Search and replace count positions from 1, and replacement relies
 * on the search to find both ends of the old group.
 */
#include "cards/GroupesInformation.h"

#include "foundation/Dates.h"

#include "foundation/CodageGroupes.h"

namespace {

std::string_view Vue(const QByteArray& b) {
    return {b.constData(), static_cast<std::size_t>(b.size())};
}
// Copies the bytes, so what the readers return stays valid once the buffer behind the view is
// gone.
QByteArray Octets(std::string_view v) {
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}
QByteArray Octets(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

QByteArray Entier2Octets(qint64 numero) {
    return Octets(groupes::Entier2Octets(static_cast<std::uint32_t>(numero)));
}

QByteArray CodageLongueur(qint64 longueur) {
    if (longueur < 0) return {};
    return Octets(groupes::CodageLongueur(static_cast<std::uint64_t>(longueur)));
}

QByteArray CoderChamp(const QByteArray& valeur) {
    return CodageLongueur(valeur.size()) + valeur;
}

QByteArray CoderGroupe(int numero, const QByteArray& donnees) {
    return Entier2Octets(numero) + CodageLongueur(donnees.size()) + donnees;
}

QByteArray CoderGroupeChamps(int numero, const QList<QByteArray>& champs) {
    QByteArray donnees;
    for (const auto& c : champs)
        donnees += CoderChamp(c);
    return CoderGroupe(numero, donnees);
}

QList<GroupeInformation> GroupesDeReponse(const QByteArray& reponse) {
    QList<GroupeInformation> r;
    for (const auto& g : groupes::GroupesDeReponse(Vue(reponse)))
        r.append({g.numero, Octets(g.donnees), Octets(g.codage)});
    return r;
}

QList<QByteArray> ChampsDeGroupe(const QByteArray& donnees) {
    QList<QByteArray> r;
    for (const auto v : groupes::ChampsDeGroupe(Vue(donnees)))
        r.append(Octets(v));
    return r;
}

ChampsGroupes DecoupeBufferGroupes(const QByteArray& tampon) {
    ChampsGroupes t;
    for (const auto& g : groupes::GroupesDeListe(Vue(tampon))) {
        qint32 i = 0;
        for (const auto v : groupes::ChampsDeListe(g.donnees))
            t.champs.append({g.numero, ++i, Octets(v)});
    }
    return t;
}

QDate DateChampGroupe(const ChampsGroupes& table, qint64 index) {
    if (index < 1 || index > table.NbChampsGroupes()) return DateZero().date();
    const QByteArray v = table.champs[static_cast<qsizetype>(index - 1)].Valeur.left(8);
    // Eight digits are required before the parts are converted. 20240230 passes this test but is
    // no calendar day, so isValid turns it into the zero date.
    if (v.size() != 8) return DateZero().date();
    for (char c : v)
        if (c < '0' || c > '9') return DateZero().date();
    const QDate d(v.left(4).toInt(), v.mid(4, 2).toInt(), v.mid(6, 2).toInt());
    return d.isValid() ? d : DateZero().date();
}

qint32 RechercheChampGroupe(qint32 numero, const QByteArray& tampon, qint32 debut) {
    const std::size_t p = static_cast<std::size_t>(debut < 1 ? 0 : debut - 1);
    // Positions count from 1 here and from 0 in groupes: debut 5 searches from offset 4, and a hit
    // at offset 4 comes back as 5.
    const std::size_t r = groupes::RechercheGroupe(numero, Vue(tampon), p);
    return r == std::string_view::npos ? 0 : static_cast<qint32>(r + 1);
}

bool RemplaceChampGroupe(qint32 numero, QByteArray& tampon, const QByteArray& nouveauGroupe) {
    if (numero < 0) return false;
    const qint32 pos = RechercheChampGroupe(numero, tampon, 0);
    if (pos == 0) return false;
    // The next group's start marks the old one's end. With pos 5 and suivant 12, bytes 1 to 4 are
    // kept, the new group follows, and copying resumes at byte 12.
    const qint32 suivant = RechercheChampGroupe(-1, tampon, pos);
    QByteArray r = tampon.left(pos - 1) + nouveauGroupe;
    if (suivant > 0) r += tampon.mid(suivant - 1);
    tampon = r;
    return true;
}
