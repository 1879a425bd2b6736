/*
 * Checks a raw card answer and returns the first defect found, or nothing when it passes. Each
 * entry point cuts the answer into groups with the strict splitter, then looks for the required
 * groups and fields. The two Vorara checks first drop the last byte, then share one routine to
 * which they pass their own group and field numbers. The rights check goes further: it decodes the
 * groups into a scratch record and tests the period dates of each beneficiary row. The cut groups
 * are views, so the bytes behind them must outlive the check.
 */
#include "cards/ControleReponsesCarte.h"

#include "cards/DonneesCartes.h"
#include "cards/LectureVorara.h"
#include "foundation/CodageGroupes.h"
#include "foundation/Dates.h"

#include <QDate>
#include <memory>
#include <string_view>

namespace {

using Groupe = groupes::GroupeDecoupe;
using Defaut = std::optional<DefautReponseCarte>;

Defaut Illisible(const QString& raison) {
    return DefautReponseCarte{DefautReponseCarte::Nature::Illisible, raison};
}

std::string_view Vue(const QByteArray& octets) {
    return {octets.constData(), static_cast<std::size_t>(octets.size())};
}

// Fields count from 1; number 0 or one the group lacks gives an empty view, so an absent field
// fails the same tests as an empty one.
std::string_view Champ(const Groupe& g, std::size_t numero) {
    return numero >= 1 && numero <= g.champs.size() ? g.champs[numero - 1] : std::string_view();
}

bool Chiffres(std::string_view texte) {
    if (texte.empty()) return false;
    for (const char c : texte)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number, blanks around allowed: a rank or a quality that is not
// one would read as 0, the insured himself.
bool Nombre(std::string_view texte) {
    while (!texte.empty() && texte.front() == ' ')
        texte.remove_prefix(1);
    while (!texte.empty() && texte.back() == ' ')
        texte.remove_suffix(1);
    // A text of blanks alone is empty by now and Chiffres refuses it; "3 2" fails too, since inner
    // blanks stay.
    return Chiffres(texte);
}

bool NonVide(std::string_view texte) {
    return texte.find_first_not_of(' ') != std::string_view::npos;
}

// The beneficiary fields both readings share: 5 birth date, 6 rank,
// 7 quality.
Defaut ControlerBeneficiaire(const Groupe& g, int rang) {
    const std::string_view naissance = Champ(g, 5);
    if (!DateNaissanceCarteValide(QByteArray(naissance.data(), static_cast<qsizetype>(naissance.size()))))
        return Illisible(QStringLiteral("bénéficiaire %1 : date de naissance invalide").arg(rang));
    if (!Nombre(Champ(g, 6)))
        return Illisible(QStringLiteral("bénéficiaire %1 : rang gémellaire invalide").arg(rang));
    if (!Nombre(Champ(g, 7)))
        return Illisible(QStringLiteral("bénéficiaire %1 : qualité invalide").arg(rang));
    return std::nullopt;
}

// Every group and field complete, nothing left over. The views of the
// result point into `groupesSeuls`.
std::optional<groupes::Decoupage> Decouper(const QByteArray& groupesSeuls, Defaut& defaut) {
    groupes::Decoupage d = groupes::DecouperStrict(Vue(groupesSeuls));
    // The defect is set only on this path, so callers return it as it stands when the result is
    // empty.
    if (!d.valide) {
        defaut =
            Illisible(QStringLiteral("réponse tronquée ou mal formée à l'octet %1").arg(d.positionErreur));
        return std::nullopt;
    }
    return d;
}

// The empty case is set apart because chopped requires a length no greater than the size.
QByteArray SansOctetFinal(const QByteArray& reponse) {
    return reponse.isEmpty() ? reponse : reponse.chopped(1);
}

// The insured's group and the beneficiaries' groups of a Vorara answer.
Defaut ControlerVorara(const groupes::Decoupage& d, int groupeAssure, std::size_t champImmatriculation,
                       int groupeBeneficiaire) {
    bool assure = false;
    int beneficiaires = 0;
    for (const Groupe& g : d.groupes) {
        if (g.numero == groupeAssure) {
            if (!NonVide(Champ(g, champImmatriculation)))
                return Illisible(QStringLiteral("numéro d'immatriculation absent"));
            assure = true;
        } else if (g.numero == groupeBeneficiaire) {
            ++beneficiaires;
            // The count is raised before this test: a 20th beneficiary goes on to its field
            // checks, a 21st is refused before its fields are looked at.
            if (beneficiaires > kNbMaxBeneficiaires)
                return DefautReponseCarte{
                    DefautReponseCarte::Nature::TropDeBeneficiaires,
                    QStringLiteral("la carte porte plus de %1 bénéficiaires").arg(kNbMaxBeneficiaires)};
            if (auto e = ControlerBeneficiaire(g, beneficiaires)) return e;
        }
    }
    if (!assure) return Illisible(QStringLiteral("données de l'assuré absentes"));
    if (beneficiaires == 0) return Illisible(QStringLiteral("aucun bénéficiaire"));
    return std::nullopt;
}

} // namespace

bool DateNaissanceCarteValide(const QByteArray& champ) {
    const QByteArray date = champ.left(8);
    if (date.size() != 8 || !Chiffres(Vue(date))) return false;
    const int mois = date.mid(4, 2).toInt();
    const int jour = date.mid(6, 2).toInt();
    // The digits are already checked, so toInt cannot fail. "19500231" and "19500000" pass;
    // "19501301" fails on month 13.
    return mois <= 12 && jour <= 31;
}

bool DatePeriodeCarteValide(const QString& date) {
    if (date.isEmpty()) return true;
    const QString huit = date.left(8);
    if (huit == u"00000000") return true;
    // Fewer than eight characters are refused, while anything after the eighth is ignored: "2024"
    // fails here.
    if (huit.size() != 8) return false;
    for (const QChar c : huit)
        if (c < u'0' || c > u'9') return false;
    return LireDateAuFormat(huit, FormatDate::AAAAMMJJ).isValid();
}

std::optional<DefautReponseCarte> ControlerReponseCPS(const QByteArray& groupesCPS) {
    Defaut defaut;
    const auto d = Decouper(groupesCPS, defaut);
    if (!d) return defaut;
    bool porteur = false;
    bool situation = false;
    for (const Groupe& g : d->groupes) {
        if (g.numero == 1) {
            if (!NonVide(Champ(g, 3))) return Illisible(QStringLiteral("numéro national du porteur absent"));
            porteur = true;
        } else if (g.numero == 2) {
            // Exactly one byte, whatever its value: an absent or empty field and a longer one are
            // both refused.
            if (Champ(g, 1).size() != 1) return Illisible(QStringLiteral("situation d'exercice sans numéro"));
            situation = true;
        }
    }
    if (!porteur) return Illisible(QStringLiteral("données du porteur absentes"));
    // A card that bills nothing: the identity stored from it would have no
    // situation to bill under.
    if (!situation) return Illisible(QStringLiteral("aucune situation d'exercice"));
    return std::nullopt;
}

std::optional<DefautReponseCarte> ControlerReponseDroits(const QByteArray& reponse,
                                                         const EtatRequete& requete) {
    // Kept in a named variable because the groups of d point into these bytes; a temporary would
    // be gone before the loop reads them.
    const QByteArray groupesSeuls = SansOctetFinal(reponse);
    Defaut defaut;
    const auto d = Decouper(groupesSeuls, defaut);
    if (!d) return defaut;
    // Runs before the loop below, so at most 20 groups 41 reach the beneficiary table of the
    // scratch record, whose last row is 20.
    if (auto e = ControlerVorara(*d, 40, 4, 41)) return e;
    // The periods are read from the rights block as the reading reads them,
    // on a copy of the card data: nothing of a refused answer is kept.
    auto essai = std::make_unique<DonneesCartes>();
    for (const Groupe& g : d->groupes) {
        DecoderGroupe(*essai, g.numero,
                      QByteArray(g.donnees.data(), static_cast<qsizetype>(g.donnees.size())));
        if (g.numero != 41) continue;
        // DecoderGroupe has just refilled the group 41 record and its periods, so the row must be
        // added now, before the next group 41 overwrites them.
        AjouterBeneficiaireDroits(*essai, requete);
        const LigneBeneficiaireCarte& l =
            essai->BeneficiaireCarte[static_cast<std::size_t>(essai->NbBeneficiaires)];
        // Index 0 of the period arrays is unused, hence the start at 1. An empty bound passes, so
        // a beneficiary may have fewer than five periods.
        for (std::size_t j = 1; j <= 5; ++j)
            if (!DatePeriodeCarteValide(l.DebutPeriodeDroits[j]) ||
                !DatePeriodeCarteValide(l.FinPeriodeDroits[j]))
                return Illisible(QStringLiteral("bénéficiaire %1 : période de droits %2 invalide")
                                     .arg(essai->NbBeneficiaires)
                                     .arg(j));
        for (std::size_t j = 1; j <= 3; ++j) {
            if (!DatePeriodeCarteValide(l.DebutPeriodeAMO[j]) || !DatePeriodeCarteValide(l.FinPeriodeAMO[j]))
                return Illisible(QStringLiteral("bénéficiaire %1 : période AMO %2 invalide")
                                     .arg(essai->NbBeneficiaires)
                                     .arg(j));
            if (!DatePeriodeCarteValide(l.DebutPeriodeAMC[j]) || !DatePeriodeCarteValide(l.FinPeriodeAMC[j]))
                return Illisible(QStringLiteral("bénéficiaire %1 : période AMC %2 invalide")
                                     .arg(essai->NbBeneficiaires)
                                     .arg(j));
        }
    }
    return std::nullopt;
}

std::optional<DefautReponseCarte> ControlerReponseVorara(const QByteArray& reponse) {
    const QByteArray groupesSeuls = SansOctetFinal(reponse);
    Defaut defaut;
    const auto d = Decouper(groupesSeuls, defaut);
    if (!d) return defaut;
    // Here the insured is group 4 with his number in field 2, against group 40 and field 4 in the
    // rights check; no period dates are tested.
    return ControlerVorara(*d, 4, 2, 5);
}
