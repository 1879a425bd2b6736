/*
 * Settles rates and exemptions by walking the act lines and the sheet's indicators. The functions
 * do not call one another and each writes its own fields, so none relies on another having run.
 * The two that read tables work line by line: the base rate depends on the act code and the
 * regime, the person-linked rate on a request filled once from the sheet. TARIF_Prestation looks
 * at the act lines first, then at an ordered list of indicators.
 */
#include "tariff/TauxValidation.h"

#include "cards/NombresCarte.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// The regimes whose act lines take their base rate from the regulation.
constexpr std::array<std::int64_t, 18> kRegimesTauxDeBase = {1,  2,  3,  6,  8,  10, 12, 14, 15,
                                                             16, 90, 91, 92, 93, 94, 95, 96, 99};

// Acts whose coefficient of 50 or more exempts the whole sheet.
constexpr std::array<const char*, 6> kActesK50 = {"KE", "K", "KC", "KCC", "D", "DC"};

// The sheet's exemptions from the indicators, the first that holds wins.
struct Exoneration {
    // A pointer to the sheet's indicator, which lets one loop in TARIF_Prestation test every
    // entry.
    std::int16_t FeuilleSoins::*indicateur; // null: the ALD of a degraded sheet
    const char* code;
    const char* taux;
};
// The order is the priority: a sheet with both FlagPrematures and FlagAssureExonere gets code "3",
// not "5". FlagFNS stands last, so its "080" applies only when no entry at "100" holds.
const std::array<Exoneration, 9> kExonerations = {{
    {&FeuilleSoins::FlagExoK50, "1", "100"},
    {&FeuilleSoins::FlagPrestationsExonerantes, "3", "100"},
    {&FeuilleSoins::FlagPrematures, "3", "100"},
    {&FeuilleSoins::FlagDepistageHIV, "3", "100"},
    {&FeuilleSoins::FlagSterilite, "3", "100"},
    {&FeuilleSoins::FlagNourrissons, "3", "100"},
    {&FeuilleSoins::FlagAssureExonere, "5", "100"},
    {nullptr, "4", "100"},
    {&FeuilleSoins::FlagFNS, "9", "080"},
}};

} // namespace

bool RechercherLesTauxDeBase(const ServicesTaux& s, FeuilleSoins& f) {
    // The regime is compared as a number, so leading zeros in its code do not matter.
    const std::int64_t regime = static_cast<std::int16_t>(NombreEnTete(f.CodeRegime).partieEntiere());
    if (std::find(kRegimesTauxDeBase.begin(), kRegimesTauxDeBase.end(), regime) == kRegimesTauxDeBase.end())
        return true;
    const QString table = QStringLiteral("Reglementation_TABLE_4");
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(s.dico, table, rs);
    if (e.echec()) {
        s.ihm.information(QStringLiteral("Erreur N° %1 pendant l'ouverture de la table '%2'\r\n%3")
                              .arg(e.numero)
                              .arg(table, e.description),
                          QStringLiteral("Recherche du taux de remboursement de base"),
                          dialogues::Icone::Exclamation);
        return false;
    }
    // Each act code is sought once: a sheet repeats the same few codes.
    struct LigneTable4 {
        bool lue = false; // false: the seek failed, the line is left as it is
        bool trouvee = false;
        db::Valeur taux1, taux4;
    };
    std::map<QString, LigneTable4> lignes;
    // Lines start at 1 and the bound respects the vector's real size. An empty vector gives -1
    // after the conversion, so the loop does not run.
    const std::int16_t n =
        std::min<std::int16_t>(f.NbLignesActes, static_cast<std::int16_t>(f.LigneActe.size() - 1));
    for (std::int16_t i = 1; i <= n; ++i) {
        LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        auto it = lignes.find(l.CodeActe);
        if (it == lignes.end()) {
            LigneTable4 t;
            // The outcome is kept even when the seek fails, so later lines with the same code are
            // skipped too, without a new attempt.
            t.lue = rs.chercher(QStringLiteral("="), {l.CodeActe}).ok();
            t.trouvee = t.lue && !rs.aucuneCorrespondance();
            if (t.trouvee) {
                t.taux1 = rs.champ(QStringLiteral("Taux_Remb_1"));
                t.taux4 = rs.champ(QStringLiteral("Taux_Remb_4"));
            }
            it = lignes.emplace(l.CodeActe, t).first;
        }
        const LigneTable4& t = it->second;
        if (!t.lue) continue;
        if (!t.trouvee) {
            // An act missing from the table gets a zero rate and an empty justification, which
            // sets it apart from the "0" of an act that was found.
            l.TauxBase = QStringLiteral("000");
            l.JustifTauxBase.clear();
            continue;
        }
        // A null rate keeps the line's previous TauxBase, though the justification is still set to
        // "0" below.
        if (!t.taux1.estNul()) l.TauxBase = t.taux1.texte();
        // The order of these two tests matters, the later one winning: an "IFA" line of discipline
        // 21 gets "070", but under regime 10 it ends with Taux_Remb_4.
        if (l.CodeActe == u"IFA" && s.specialitePS == 21) l.TauxBase = QStringLiteral("070");
        if (regime == 10) l.TauxBase = t.taux4.texte();
        l.JustifTauxBase = QStringLiteral("0");
    }
    return true;
}

void TARIF_T2(const ServicesTaux& s, FeuilleSoins& f) {
    // One request serves the whole sheet; inside the loop only the act code changes.
    RequeteTaux q;
    q.Accident = f.FlagAccidentTravail == 1 || f.FlagAccidentDroitCommun == 1;
    q.ALD = f.SoinsALD;
    // Shared by the calls for all the lines and written back to the sheet after the loop. It
    // starts from the sheet's last rate entered.
    TauxSaisis saisis{0, f.DernierTauxSaisi};
    if (s.trace) s.trace(QStringLiteral("Lecture des taux de remboursement dans v_dico3.mdb"));
    // Column 2 of the selected prescriber: his discipline.
    if (s.categoriePS == u"AM")
        q.SpecialitePrescripteur = static_cast<std::int16_t>(
            NombreEnTete(f.fpComboPrescripteurs.cellule(f.fpComboPrescripteurs.Selection, 2))
                .partieEntiere());
    q.CodeSituation = f.CodeCouvertureSoins;
    q.CodeRegime = f.CodeRegime;
    q.Specialite = f.SpecialitePSFeuille;
    q.ReponseSNCF = f.ReponseSNCF;
    q.ReponseRATP = f.ReponseRATP;
    const std::int16_t n =
        std::min<std::int16_t>(f.NbLignesActes, static_cast<std::int16_t>(f.LigneActe.size() - 1));
    for (std::int16_t i = 1; i <= n; ++i) {
        LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        q.CodeActe = l.CodeActe;
        // Created anew for each line, so that no rate or exemption code carries over from the line
        // before.
        TauxCouverture r;
        if (f.ModeSecurisation < 2)
            TauxRemboursement(s.dico, s.ihm, s.categoriePS, s.specialitePS, q, r);
        else
            TauxRemboursementTable8(s.dico, s.ihm, s.categoriePS, s.specialitePS, q, r, saisis,
                                    s.demandeTaux);
        l.TauxPersonne = r.taux;
        l.JustifTauxPersonne = r.codeExoneration;
    }
    // Below ModeSecurisation 2 the calls do not receive these values, so the sheet's
    // TauxLiePersonne goes back to 0 and DernierTauxSaisi stays as it was.
    f.TauxLiePersonne = saisis.TauxLiePersonne;
    f.DernierTauxSaisi = saisis.DernierTauxSaisi;
}

QString TARIF_Nature(const FeuilleSoins& f) {
    // FlagAccidentDroitCommun does not count here, although TARIF_T2 treats it as an accident.
    return f.FlagMaternite == 1 || f.FlagAccidentTravail == 1 ? QStringLiteral("100") : QStringLiteral("000");
}

bool TARIF_Prestation(FeuilleSoins& f) {
    // Reset first, so that an exemption from an earlier run does not remain. An empty rate with
    // code "0" is also the result when nothing below holds.
    f.TauxExonerationFSE.clear();
    f.CodeExonerationFSE = QStringLiteral("0");
    const std::int16_t n =
        std::min<std::int16_t>(f.NbLignesActes, static_cast<std::int16_t>(f.LigneActe.size() - 1));
    for (std::int16_t i = 1; i <= n; ++i) {
        const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        const bool acteK = std::any_of(kActesK50.begin(), kActesK50.end(),
                                       [&](const char* c) { return l.CodeActe == QLatin1String(c); });
        // One line must reach 50 by itself, 50 included: two "K" lines at 30 do not qualify. This
        // test comes before the list, so such a sheet gets code "3" even when FlagExoK50 would
        // give "1".
        if (acteK && l.Coefficient >= Taux::depuisEntier(50)) {
            f.CodeExonerationFSE = QStringLiteral("3");
            f.TauxExonerationFSE = QStringLiteral("100");
            return true;
        }
    }
    for (const Exoneration& e : kExonerations) {
        // An indicator holds only when it is exactly 1. The entry without an indicator needs both
        // SoinsALD and a ModeSecurisation of 0.
        const bool tient = e.indicateur ? f.*e.indicateur == 1 : f.ModeSecurisation == 0 && f.SoinsALD;
        if (!tient) continue;
        f.CodeExonerationFSE = QString::fromLatin1(e.code);
        f.TauxExonerationFSE = QString::fromLatin1(e.taux);
        return true;
    }
    return false;
}
