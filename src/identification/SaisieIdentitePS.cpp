/*
 * Prepares, checks and answers the entry of a professional's identity made without a card.
 * ChargerIdentitePS gives the lists and the record read from B_VIT.PAR; the fields then pass
 * through ControleIdentitePS before ValiderIdentitePS copies them into that record and hands it to
 * SaisiePSSansCarte. Success, failure and abandonment are written to the same answer file. No
 * state is kept here between calls: the caller holds the record and the fields.
 */
#include "identification/SaisieIdentitePS.h"

#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/Specialite.h"
#include "common/ZonesTarifaires.h"
#include "identification/SituationsPS.h"

namespace {

const QString kNonSignificatif = QStringLiteral("Non Significatif (CS)");

const QString kReponseVIT = QStringLiteral("B_VIT.REP");

QString CodeEtLibelle(const QString& code, int chiffres, const QString& libelle) {
    return FormatZeros(code, chiffres) + QStringLiteral(" ; ") + libelle;
}

} // namespace

ListesIdentitePS ChargerIdentitePS(ContexteExecution& ctx) {
    ListesIdentitePS l;
    ChargeListeCivilites(ctx, l.civilites);
    ChargeListeSpecialites(ctx, l.specialites);
    ChargeListeTable(ctx, l.zonesIK, QStringLiteral("Code Zone IK"), QStringLiteral("Lecture des codes IK"));
    ChargeListeTable(ctx, l.agrementsRadio, QStringLiteral("Code Agrément 1"),
                     QStringLiteral("Lecture des types d'agréments radio"));
    // The result is not tested: without the file the record stays empty, the number is not taken
    // for a health centre's and the lists are still usable.
    LireParamsVIT(ctx.requete.RepEchange, l.params);
    l.centreSante = EstNumeroCentreSante(l.params.NumeroIdentification);
    // The added codes, 99 for the discipline and 9 for the IK zone, are among those
    // LireSituationPS takes as not given and replaces from INFOS_CONV.
    if (l.centreSante) {
        l.specialites << QStringLiteral("99\t") + kNonSignificatif;
        l.zonesIK << QStringLiteral("09\t") + kNonSignificatif;
    }
    return l;
}

QStringList CodesConventionnelsIdentitePS(std::int32_t specialite, bool centreSante) {
    // The flag is inverted on the way: true asks for the list without the salaried code, hence the
    // negation for a health centre.
    return ChargeListeCodesConventionnels(specialite, !centreSante);
}

QStringList ZonesTarifairesIdentitePS(ContexteExecution& ctx, const QString& convention,
                                      std::int32_t specialite, bool centreSante) {
    QStringList zones;
    ChargeListeZonesTarifaires(ctx.bases, ctx.ihm(), zones, convention, specialite);
    // Added after the loaded zones, so a health centre has this row even when no zone could be
    // listed.
    if (centreSante) zones << QStringLiteral("99\t") + kNonSignificatif;
    return zones;
}

// This only informs; the chosen discipline is neither cleared nor refused here.
void SpecialiteChoisieIdentitePS(ContexteExecution& ctx, std::int32_t specialite) {
    if (SpecialiteGeree(static_cast<std::int16_t>(specialite))) return;
    ctx.ihm().information(
        QStringLiteral("Spécialité de professionnel de santé (%1) non gérée par cette librairie.")
            .arg(specialite),
        QStringLiteral("Librairie de Fonctions SESAM/VORARA"), dialogues::Icone::Information);
}

bool ControleIdentitePS(ContexteExecution& ctx, const SaisieIdentitePS& s, ChampIdentitePS& focus) {
    // Cleared first, so that the field of an earlier refusal does not remain when this check
    // passes or stops on a list.
    focus = ChampIdentitePS::Aucun;
    const auto refuser = [&](const QString& texte, ChampIdentitePS champ) {
        ctx.ihm().information(texte, kTitreIdentitePS, dialogues::Icone::Exclamation);
        focus = champ;
        return false;
    };
    // The order of the rows is the order of the messages, and only the first gap is shown: with
    // both civility and tariff zone missing, the box speaks of the civility alone. These refusals
    // name no field for the focus.
    const std::pair<bool, const char*> listes[] = {
        {s.civiliteChoisie, "Vous n'avez pas indiqué la civilité."},
        {s.specialite.choisi, "Vous n'avez pas indiqué votre spécialité."},
        {s.convention.choisi, "Vous n'avez pas indiqué le code convention."},
        {s.zoneTarifaire.choisi, "Vous n'avez pas indiqué la zone tarifaire."},
        {s.zoneIK.choisi, "Vous n'avez pas indiqué le code zone IK."},
        {s.agrementRadio.choisi, "Vous n'avez pas indiqué le code d'agrément radio."},
    };
    for (const auto& [choisi, texte] : listes)
        if (!choisi) return refuser(QString::fromUtf8(texte), ChampIdentitePS::Aucun);
    if (s.nom.trimmed().isEmpty())
        return refuser(QStringLiteral("Le nom n'est pas indiqué."), ChampIdentitePS::Nom);
    if (s.prenom.trimmed().isEmpty())
        return refuser(QStringLiteral("Le prénom n'est pas indiqué."), ChampIdentitePS::Prenom);
    if (s.idNat.isEmpty())
        return refuser(QStringLiteral("Le numéro d'identification national n'a pas été saisi."),
                       ChampIdentitePS::IdNat);
    // Any result other than 0 refuses the number. No box is opened at this point; only the focus
    // is set.
    if (VerifNumeroIdentificationPS(ctx, s.idNat) != 0) {
        focus = ChampIdentitePS::IdNat;
        return false;
    }
    return true;
}

// Reserve and DossierFichiers are not touched, so the record passed in must be the one loaded from
// B_VIT.PAR if those values are to survive.
void RemplirParamsVIT(const SaisieIdentitePS& s, ParamsVIT& p) {
    p.CodeCivilite = FormatZeros(s.civilite, 2);
    p.Nom = s.nom.trimmed();
    p.Prenom = s.prenom.trimmed();
    p.RaisonSociale = s.raisonSociale.trimmed();
    p.CodeConventionnel = FormatZeros(s.convention.code, 1);
    p.CodeSpecialite = FormatZeros(s.specialite.code, 2);
    p.CodeZoneTarifaire = FormatZeros(s.zoneTarifaire.code, 2);
    p.CodeZoneIK = FormatZeros(s.zoneIK.code, 2);
    p.CodeAgrementRadio = FormatZeros(s.agrementRadio.code, 1);
    p.NumeroIdentification = s.idNat;
}

QStringList LignesReponseIdentitePS(const SaisieIdentitePS& s) {
    // The host reads these lines by position. An empty business name therefore still takes its
    // line, and the discipline comes before the conventional code, the reverse of B_VIT.PAR.
    return {QStringLiteral("ERR0000"),
            s.idNat,
            FormatZeros(s.civilite, 2) + QStringLiteral(" ; ") + s.libelleCivilite,
            s.nom.trimmed(),
            s.prenom.trimmed(),
            s.raisonSociale.trimmed(),
            CodeEtLibelle(s.specialite.code, 2, s.specialite.libelle),
            CodeEtLibelle(s.convention.code, 1, s.convention.libelle),
            CodeEtLibelle(s.zoneTarifaire.code, 2, s.zoneTarifaire.libelle),
            CodeEtLibelle(s.zoneIK.code, 2, s.zoneIK.libelle),
            CodeEtLibelle(s.agrementRadio.code, 1, s.agrementRadio.libelle)};
}

void EcrireAbandonIdentitePS(ContexteExecution& ctx) {
    EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0999  Abandon de la saisie")}, kReponseVIT);
}

void ValiderIdentitePS(ContexteExecution& ctx, const SaisieIdentitePS& s, ParamsVIT& p) {
    // Must come first, because the recording reads the record and not the fields. The record keeps
    // the new values even when the recording is then refused.
    RemplirParamsVIT(s, p);
    if (!SaisiePSSansCarte(ctx, p)) {
        // The old answer of a refused set-up: one line without a line end.
        EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0999  Erreur de paramètres")},
                      kReponseVIT, FinDerniereLigne::Sans);
        return;
    }
    // Built from the fields because the record holds codes without their labels. Since
    // ControleIdentitePS refuses an empty number, the number answered is the one recorded.
    EcrireReponse(ctx.requete, ctx.horloge, LignesReponseIdentitePS(s), kReponseVIT);
    // Reached only after a successful recording; a refusal returns above with the command
    // unchanged.
    ctx.requete.CodeCommande = QStringLiteral("PAR");
}
