/*
 * Keeps the travel entries of the care sheet in step with the flat allowance choice and the three
 * kilometre fields. In each list, entry 0 is the model holding the code and the entries of the
 * days start at 1, so the count is the size less one. The handlers work on the day given by
 * DateDesSoins: they check the entry, add, change or remove that day's entry, then have the
 * amounts computed again. A refused entry returns before the amounts are touched.
 */
#include "caresheet/DeplacementsFeuille.h"

#include "caresheet/NombresFeuille.h"
#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Taux.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/ActesAutorises.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/MontantsFeuille.h"
#include "tariff/ReglesParcours.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarifsActes.h"

#include <algorithm>
#include <vector>

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kTitreIK = QStringLiteral("Indemnités kilométriques");
// The limit of the field: two digits of kilometres.
constexpr std::int64_t kKmMaxi = 100;

// Holds references into the sheet, so a write through it changes the sheet itself; it must not
// outlive that sheet.
struct LigneKm {
    std::vector<IndemniteKilometrique>& entrees;
    std::int32_t& nb;
    QString& champ;
};

// Any number other than 2 or 3 gives the first line.
LigneKm ligneKm(FeuilleSoins& f, int n) {
    switch (n) {
    case 2:
        return {f.LigneIK2, f.NbLignesIK2, f.KM2};
    case 3:
        return {f.LigneIK3, f.NbLignesIK3, f.KM3};
    default:
        return {f.LigneIK1, f.NbLignesIK1, f.KM1};
    }
}

// An entry whose date can't be read belongs to no day: it is neither summed nor removed with one.
bool duJour(const QString& texte, const QDate& date) {
    const QDate d = LireDateTexte(texte);
    return d.isValid() && d == date;
}

void avertir(ContexteExecution& ctx, const QString& texte, const QString& titre) {
    ctx.ihm().message({texte, titre, Icone::Exclamation, Boutons::OK, 0});
}

ServicesReglesIK reglesIK(ContexteExecution& ctx) {
    return {ctx.bases.BaseDico, ctx.ihm(), ctx.requete.CategoriePS, ctx.requete.SpecialitePS};
}

} // namespace

// Forfait already holds the new choice on entry: set, the day's allowance is added; cleared, it is
// removed. Each refusal puts it back to 0 so that the form does not show an allowance the list
// lacks.
void Saisie_ID(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    const ServicesTarification s = ServicesTarificationDe(ctx);
    const QDate date = DateDesSoins(f, ctx.ihm());
    const QString d = FormatJJMMAAAA(date);
    if (f.Forfait) {
        if (f.Cotation.trimmed().isEmpty()) {
            avertir(ctx, QStringLiteral("Aucun acte n'a encore été saisi"),
                    QStringLiteral("Indemnités déplacement"));
            f.Forfait = 0;
            return;
        }
        // The second check runs only when the first one passes.
        if (!ControleReglesR1R2(f, s, f.LigneID.at(0).Code, f.SpecialitePSFeuille) ||
            !REGLES_IK_ID(reglesIK(ctx), f, QString(), Taux::depuisEntier(1))) {
            f.Forfait = 0;
            return;
        }
        // One allowance per day: when the day already has one, the list and the amounts stay as
        // they are. The loop is bounded by both the count and the real size, so a count that is
        // too high can't read past the end.
        for (std::int32_t i = 1; i <= f.NbLignesID && i < static_cast<std::int32_t>(f.LigneID.size()); ++i)
            if (f.LigneID[static_cast<std::size_t>(i)].Date == d) return;
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Ajout ID au ") + d);
        // Brings the list to the model plus the counted entries, so the new one lands right after
        // them: with a count of 2 the size becomes 3, the entry goes to index 3 and the count to
        // 3.
        f.LigneID.resize(static_cast<std::size_t>(f.NbLignesID) + 1);
        // A copy, so the date is set on the new entry and the model keeps its own.
        IndemniteDeplacement e = f.LigneID.at(0);
        e.Date = d;
        f.LigneID.push_back(e);
        ++f.NbLignesID;
    } else {
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Suppression ID au ") + d);
        // The model goes in first because it must stay at index 0, even when no day is left. A
        // model and three days, one of them removed, give a size of 3 and a count of 2.
        std::vector<IndemniteDeplacement> gardees{f.LigneID.at(0)};
        for (std::int32_t i = 1; i <= f.NbLignesID && i < static_cast<std::int32_t>(f.LigneID.size()); ++i)
            if (!duJour(f.LigneID[static_cast<std::size_t>(i)].Date, date))
                gardees.push_back(f.LigneID[static_cast<std::size_t>(i)]);
        f.LigneID = std::move(gardees);
        f.NbLignesID = static_cast<std::int32_t>(f.LigneID.size()) - 1;
    }
    MiseAJourMontants(f, s);
}

// Adds up the day's entries of the line; a sum of 0 comes back as an empty text, so the field
// shows blank instead of "0".
QString NbIKsaisis(ContexteExecution& ctx, int ligne) {
    FeuilleSoins& f = Feuille(ctx);
    const LigneKm l = ligneKm(f, ligne);
    const QDate date = DateDesSoins(f, ctx.ihm());
    std::int64_t somme = 0;
    for (std::int32_t i = 1; i <= l.nb && i < static_cast<std::int32_t>(l.entrees.size()); ++i)
        if (duJour(l.entrees[static_cast<std::size_t>(i)].Date, date))
            somme += l.entrees[static_cast<std::size_t>(i)].NbKm;
    return somme == 0 ? QString() : QString::number(somme);
}

// The checks run from the text itself to the rules of the sheet, and the entries are changed only
// after the last one. A count of 0 removes the day's entry, any other adds or replaces it.
void ValiderSaisieIK(ContexteExecution& ctx, int ligne) {
    FeuilleSoins& f = Feuille(ctx);
    LigneKm l = ligneKm(f, ligne);
    // Puts back the count still stored for the day, which replaces the refused text.
    const auto restaurer = [&] { l.champ = NbIKsaisis(ctx, ligne); };
    // An emptied field means removal, so it is handled as 0; with no entry on the line there is
    // nothing to remove.
    if (l.champ.isEmpty()) {
        if (l.nb == 0) return;
        l.champ = QStringLiteral("0");
    }
    const std::optional<Taux> lu = Taux::lire(l.champ);
    // The count the entry keeps: whole kilometres, a half rounded up. The
    // limits apply to it, so a value that would be stored as 100 is refused
    // like 100.
    const std::int64_t km = lu ? lu->entier(Arrondi::DemiLoinDeZero) : 0;
    if (f.Cotation.trimmed().isEmpty()) {
        // Emptying the field or typing 0 without any act is put back without a box.
        if (!TauxEnTete(l.champ).estNul())
            avertir(ctx, QStringLiteral("Aucun acte n'a encore été saisi"), kTitreIK);
        restaurer();
        return;
    }
    if (!lu) {
        avertir(ctx, QStringLiteral("Vous devez saisir une valeur numérique"), kTitreIK);
        restaurer();
        return;
    }
    if (km >= kKmMaxi) {
        avertir(ctx, QStringLiteral("Vous devez saisir une valeur inferieure à 100 Kms"), kTitreIK);
        restaurer();
        return;
    }
    // Tested after rounding: minus a half becomes -1 and is refused, while a smaller negative
    // fraction becomes 0 and is taken as a removal.
    if (km < 0) {
        avertir(ctx, QStringLiteral("Vous devez saisir un nombre de kilomètres positif"), kTitreIK);
        restaurer();
        return;
    }
    const QString code = l.entrees.at(0).Code;
    // Only an addition or a change needs a code and the R1/R2 check; a removal must remain
    // possible without them.
    if (km != 0) {
        if (code.trimmed().isEmpty()) {
            avertir(ctx,
                    QStringLiteral("Veuillez d'abord indiquer le type d'indemnité kilométrique") +
                        QStringLiteral("\r\n") +
                        QStringLiteral("concerné par cette saisie (bouton à droite de la zone)."),
                    kTitreIK);
            restaurer();
            return;
        }
        if (!ControleReglesR1R2(f, ServicesTarificationDe(ctx), code, f.SpecialitePSFeuille)) {
            restaurer();
            return;
        }
    }
    if (!REGLES_IK_ID(reglesIK(ctx), f, QString(), Taux::depuisEntier(1))) {
        l.champ.clear();
        return;
    }
    const QDate date = DateDesSoins(f, ctx.ihm());
    if (km == 0) {
        l.champ.clear();
        std::vector<IndemniteKilometrique> gardees{l.entrees.at(0)};
        QString trace;
        for (std::int32_t i = 1; i <= l.nb && i < static_cast<std::int32_t>(l.entrees.size()); ++i) {
            const IndemniteKilometrique& e = l.entrees[static_cast<std::size_t>(i)];
            if (!duJour(e.Date, date)) {
                gardees.push_back(e);
            } else if (trace.isEmpty()) {
                trace = QStringLiteral("Suppression des ") + e.Code + QStringLiteral(" du ") + e.Date;
            }
        }
        // The trace also tells whether an entry of the day was found: left empty, the list is not
        // replaced. It names only the first entry removed.
        if (!trace.isEmpty()) {
            EcrireTrace(ctx.requete, ctx.horloge, trace);
            l.entrees = std::move(gardees);
            l.nb = static_cast<std::int32_t>(l.entrees.size()) - 1;
        }
    } else {
        // Shows the count actually stored: twelve and a half becomes 13.
        l.champ = QString::number(km);
        const QString d = FormatJJMMAAAA(date);
        // Points into the list, so it holds only while the list is not resized; the branch that
        // grows the list is the one where it is null.
        IndemniteKilometrique* trouvee = nullptr;
        for (std::int32_t i = 1; i <= l.nb && i < static_cast<std::int32_t>(l.entrees.size()) && !trouvee;
             ++i)
            if (duJour(l.entrees[static_cast<std::size_t>(i)].Date, date))
                trouvee = &l.entrees[static_cast<std::size_t>(i)];
        if (!trouvee) {
            l.entrees.resize(static_cast<std::size_t>(l.nb) + 1);
            IndemniteKilometrique e = l.entrees.at(0);
            e.Date = d;
            e.NbKm = static_cast<std::int32_t>(km);
            l.entrees.push_back(e);
            ++l.nb;
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Ajout de ") + l.champ + u' ' + code +
                            QStringLiteral(" à la FSE au ") + d);
        } else {
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Ré-affectation de ") + l.champ + u' ' + trouvee->Code +
                            QStringLiteral(" à la FSE au ") + trouvee->Date);
            // The code is taken again from the model, as the kind of allowance may have changed
            // since the entry was made.
            trouvee->Code = code;
            trouvee->NbKm = static_cast<std::int32_t>(km);
        }
    }
    MiseAJourMontants(f, ServicesTarificationDe(ctx));
}
