/*
 * Decides at the first activation of the care sheet whether entry may go on, then settles the
 * questions about cover. ControleActivation turns a loading error or a currency that doesn't fit
 * the date into a message and a reply line; if it passes, SuiteActivation prepares the sheet and
 * calls REPONSE_QUESTION. CodeChargement carries two sorts of value: the errors listed in
 * ReponsePourCodeChargement, and the question codes that VERIFICATION_CODE_COUVERTURE sets and
 * REPONSE_QUESTION consumes. The two sets must not overlap, and the verification must come before
 * the activation for a question to be asked.
 */
#include "caresheet/ActivationFeuille.h"

#include "cards/DonneesCartes.h"
#include "cards/NombresCarte.h"
#include "cards/TauxCouverture.h"
#include "caresheet/NombresFeuille.h"
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Monnaie.h"
#include "foundation/Textes.h"
#include "identification/CodesSituation.h"
#include "tariff/FeuilleSoins.h"

namespace {

const QString kAbandon = QStringLiteral("ERR0999 Facture abandonnée, ");
const QString kLigneSFI = QStringLiteral("Attention, le parametre ligne SFI n'est pas Valide.");
const QString kReponseSFI =
    QStringLiteral("ERR0999 Facture abandonnée, le parametre ligne SFI n'est pas valide");

// Both refusals of ControleActivation end here, so the reply line and the closing flag are always
// set together.
void Repondre(ContexteExecution& ctx, FeuilleSoins& f, const QString& ligne) {
    EcrireReponse(ctx.requete, ctx.horloge, {ligne});
    f.FermetureSansQuestion = true;
}

} // namespace

// Pure lookup without side effects: a title and a text for the message box, and the line for the
// reply file. A code with no case gives nullopt, which ControleActivation takes as leave to go on,
// so a new blocking code needs its own case here.
std::optional<ReponseChargement> ReponsePourCodeChargement(const FeuilleSoins& f, const QString& repEchange) {
    // Padded on the left to nine digits: 1234 becomes 000001234. A longer number is kept whole.
    const QString fse = QString::number(f.NumeroFSE).rightJustified(9, u'0');
    const QString& libelle = f.LibelleErreurChargement;
    switch (f.CodeChargement) {
    case 1:
        return ReponseChargement{QStringLiteral("Attention"),
                                 QStringLiteral("Le code Situation Exercice du PS n'existe pas."),
                                 kAbandon + QStringLiteral("Le code situation exercice du PS n'existe pas")};
    case 2:
        return ReponseChargement{
            QStringLiteral("Attention"),
            QStringLiteral("La Feuille de Soins ") + fse + QStringLiteral(" existe déjà."),
            kAbandon + QStringLiteral("La Feuille de Soins ") + fse + QStringLiteral(" existe déjà")};
    case 3:
        return ReponseChargement{
            QStringLiteral("Attention"),
            QStringLiteral("Il manque les coordonnées A.M.O pour la Feuille de Soins ") + fse,
            kAbandon + QStringLiteral("il manque les coordonnées A.M.O pour la Feuille de Soins ")};
    case 4:
        return ReponseChargement{
            QStringLiteral("Attention parametres incorrects"),
            QStringLiteral("F.S.E impossible, cette carte Vorara n'a pas été lue "),
            QStringLiteral("ERR0999 Feuille de Soins impossible, cette carte Vorara n'a pas été lue  ")};
    case 5:
        return ReponseChargement{
            QStringLiteral("Attention No SS ") + f.NumeroImmatriculation,
            QStringLiteral("Le No matricule SS est invalide pour élaborer la Feuille de Soins ") + fse,
            kAbandon + QStringLiteral("No matricule SS invalide ")};
    // The three organisation codes are formatted to widths of 2, 3 and 4 so that the user can
    // compare them with the entries of the database.
    case 6:
        return ReponseChargement{
            QStringLiteral("Coordonnées introuvables"),
            QStringLiteral(
                "Les coordonnées de l'Assurance Maladie Obligatoire sont inexistantes dans la base "
                "v_dico3 \r (Régime ") +
                FormatZeros(f.CodeRegime, 2) + QStringLiteral(" - Caisse ") + FormatZeros(f.CodeCaisse, 3) +
                QStringLiteral(" - Centre ") + FormatZeros(f.CodeCentre, 4) + u')',
            kAbandon + QStringLiteral("coordonnées de l'organisme AMO introuvables ")};
    // Codes 21 to 24 share the same text and the same reply line. Just the title of the box names
    // the field concerned, so the reply alone doesn't tell them apart.
    case 21:
        return ReponseChargement{QStringLiteral("Code Tiers Payant "), kLigneSFI, kReponseSFI};
    case 22:
        return ReponseChargement{QStringLiteral("Nature de la pièce justificative  "), kLigneSFI,
                                 kReponseSFI};
    case 23:
        return ReponseChargement{QStringLiteral("Origine de la pièce justificative "), kLigneSFI,
                                 kReponseSFI};
    case 24:
        return ReponseChargement{QStringLiteral("Date de validité de la pièce justificative  "), kLigneSFI,
                                 kReponseSFI};
    case 25:
        return ReponseChargement{QStringLiteral("Lecture des paramètres"),
                                 QStringLiteral("Problème de lecture de la table PARAMETRES"),
                                 kAbandon + QStringLiteral("problème de lecture de la table de paramètres")};
    // The one case that uses repEchange. The folder is joined directly to the file name, so it
    // must end with a separator.
    case 26:
        return ReponseChargement{
            QStringLiteral("Lecture du fichier de paramètres"),
            QStringLiteral("Impossible d'ouvrir ") + repEchange + QStringLiteral("B_SFC.PAR"),
            kAbandon + QStringLiteral("problème d'ouverture du fichier de paramètres B_SFC.PAR")};
    case 27:
        return ReponseChargement{
            QStringLiteral("Sécurisation de FSE sans carte VORARA"),
            QStringLiteral("Fonctionnalité non acccessible à votre spécialité de professionnel de santé"),
            kAbandon + QStringLiteral(
                           "mode sécurisation sans carte VORARA non acccessible à cette spécialité de PS")};
    case 28:
        return ReponseChargement{QStringLiteral("Lecture de la situation PS"),
                                 QStringLiteral("Problème de lecture de la table SITUATION_MEDECIN"),
                                 kAbandon +
                                     QStringLiteral("problème de lecture de la table SITUATION_MEDECIN")};
    case 29:
        return ReponseChargement{
            QStringLiteral("Centre de santé"),
            QStringLiteral("Problème de lecture des informations conventionnelles dans la table INFOS_CONV"),
            kAbandon + QStringLiteral("problème de lecture de la table INFOS_CONV (Centre de santé)")};
    case 30:
        return ReponseChargement{QStringLiteral("Paramètre introuvable"),
                                 QStringLiteral("Zone Nom@Prenom du PS non spécifiée dans le paramétrage."),
                                 kAbandon + QStringLiteral("Zone Nom@Prenom du PS non spécifiée")};
    case 31:
        return ReponseChargement{QStringLiteral("Données introuvables"),
                                 QStringLiteral("Contexte de facturation introuvable ou endommagé."),
                                 kAbandon +
                                     QStringLiteral("contexte de facturation introuvable ou endommagé")};
    case 32:
        return ReponseChargement{
            QStringLiteral("Données erronées"),
            QStringLiteral(
                "Le contexte de facturation lu dans la base ne correspond pas au bénéficiaire spécifié."),
            kAbandon + QStringLiteral("contexte de facturation erroné")};
    case 33:
        return ReponseChargement{
            QStringLiteral("Données erronées"),
            QStringLiteral("Le numéro de TLA spécifié dans les paramètres est incorrect."),
            kAbandon + QStringLiteral("Numéro de TLA erroné")};
    case 34:
        return ReponseChargement{
            QStringLiteral("N° FSE incorrect"),
            QStringLiteral("Le numéro de FSE fourni (") + fse +
                QStringLiteral(") est incorrect.\r\nConflit avec numéros réservés aux TLA."),
            kAbandon + QStringLiteral("Numéro de FSE incorrect - conflit avec numéros réservés TLA")};
    case 35:
        return ReponseChargement{
            QStringLiteral("Centre de santé"),
            QStringLiteral("Le N° de facturation sélectionné (") + f.NumeroFacturationPS +
                QStringLiteral(") ne correspond pas \r\nà une activité en Centre de santé.\r\n"
                               "Saisie de FSE impossible dans le cadre du centre de santé."),
            kAbandon + QStringLiteral("No facturation activité libérale (") + f.NumeroFacturationPS +
                QStringLiteral(") non utilisable en centre de santé")};
    case 36:
        return ReponseChargement{QStringLiteral("Données obsolètes"),
                                 QStringLiteral("La date de lecture de carte Vorara ne correspond à \r\n"
                                                "aucune période de droits référencée dans la carte."),
                                 kAbandon + QStringLiteral("date de lecture de carte : invalide")};
    // Codes 98 and 99 take their wording from LibelleErreurChargement, which must therefore be
    // filled along with the code.
    case 98:
        return ReponseChargement{QStringLiteral("Problème de paramétrage"), libelle, kAbandon + libelle};
    case 99:
        return ReponseChargement{QStringLiteral("Paramètre erroné"),
                                 QStringLiteral("Paramètre manquant ou incorrect: ") + libelle,
                                 kAbandon + QStringLiteral("paramètre erroné ou manquant : ") + libelle};
    // Covers 0 as well as the question codes, which REPONSE_QUESTION deals with later.
    default:
        return std::nullopt;
    }
}

// ControleActivation raises ActivationEffectuee itself, so the checks and questions run for the
// first activation, and later ones return true at once.
bool ActivationFeuille(ContexteExecution& ctx) {
    if (Feuille(ctx).ActivationEffectuee) return true;
    if (!ControleActivation(ctx)) return false;
    SuiteActivation(ctx);
    return true;
}

bool ControleActivation(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    // Raised before any message box: closing a box can activate the window again, and that
    // activation must find the flag set or the checks would start over.
    f.ActivationEffectuee = true;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("*** Activation fenêtre saisie FSE"));
    // The error text is added from 98 up, where the number alone says too little: 6 is traced as
    // "Code chargement = 6", 99 as "Code chargement = 99 : " and the text.
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Code chargement = ") + QString::number(f.CodeChargement) +
                    (f.CodeChargement >= 98 ? QStringLiteral(" : ") + f.LibelleErreurChargement : QString()));

    // The user sees the box first; the reply line is written once it has been closed.
    if (const std::optional<ReponseChargement> r = ReponsePourCodeChargement(f, ctx.requete.RepEchange)) {
        ctx.ihm().message({r->texte, r->titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        Repondre(ctx, f, r->ligneReponse);
        return false;
    }

    // The currency of the tariffs must fit the date: Euros from 2002 on,
    // Francs before the changeover. Partial Euro only applies between the
    // changeover's start and 2002.
    f.EuroObligatoireParam = EuroObligatoire(ctx.horloge);
    f.EuroAutoriseParam = EuroAutoriseAujourdhui(ctx.horloge);
    f.EuroPartiel = parametres::LireParametreEntier(ctx.bases, CodeParametre::EuroPartiel) != 0;
    const std::int16_t monnaie = MonnaieCourante(ctx.requete);
    QString erreurMonnaie;
    // With the Euro mandatory, tariffs in Francs build message 1 and lead to a refusal. With
    // another currency the sheet goes on, the button that changes currency is hidden and disabled,
    // and partial Euro is dropped whatever the parameter says.
    if (f.EuroObligatoireParam) {
        if (monnaie != kMonnaieFranc) {
            f.btChangeMonnaieActif = false;
            f.btChangeMonnaieVisible = false;
            f.EuroPartiel = false;
        } else {
            erreurMonnaie = MessageEuroObligatoire(1);
        }
    } else {
        // Before the Euro is mandatory, the partial Euro parameter survives only if the Euro is
        // already authorised. Tariffs in Euros are refused with message 0 even then.
        if (!f.EuroAutoriseParam) f.EuroPartiel = false;
        if (monnaie == kMonnaieEuro) erreurMonnaie = MessageEuroObligatoire(0);
    }
    // Runs before the refusal below, so the label already matches the currency when the error box
    // appears.
    if (monnaie == kMonnaieEuro) ChangerLabelMonnaieActes(f, 1);
    // An empty text means that the currency fits the date; no separate flag is kept.
    if (!erreurMonnaie.isEmpty()) {
        ctx.ihm().information(erreurMonnaie, QStringLiteral("Erreur de monnaie pour les tarifs"));
        Repondre(ctx, f, kAbandon + QStringLiteral("monnaie incorrecte pour les tarifs"));
        return false;
    }
    return true;
}

// Relies on ControleActivation having passed: the conversion below uses EuroPartiel, whose final
// value is settled there.
void SuiteActivation(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    // Reads the first entry of LigneID, which must therefore exist. The converted amount is kept
    // as text.
    f.rappel_ID = ConversionEuroPartiel(f.LigneID.at(0).Montant, 0, f.EuroPartiel, f.MonnaieFSE).texte();
    // Negative stands for a value not set and becomes 2; 0 and above are kept.
    if (f.RegleAMC < 0) f.RegleAMC = 2;
    REPONSE_QUESTION(ctx, f);
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Interprétation de la cotation : ") + f.CotationPrecodee);
}

// Returns the position of the sheet's patient among the card's beneficiaries, counted from 1, or 0
// when none matches. Birth date, twin rank, quality and registration number must all agree; the
// rank is what separates twins, who share a birth date. The first match wins.
std::int16_t TROUVE_BENEFICIAIRE(const FeuilleSoins& f, const DonneesCartes& cartes) {
    // The card keeps the registration number in two fields while the sheet has it in one, so they
    // are joined before comparing. The second is brought to two digits: 7 is appended as 07.
    const QString immatriculation =
        TexteCarte(cartes.AssureCarte.Champ[4]) + FormatZeros(TexteCarte(cartes.AssureCarte.Champ[5]), 2);
    // The count comes from the card data, so it is capped to keep the index within the table.
    const int nb = std::min<int>(cartes.NbBeneficiaires, kNbMaxBeneficiaires);
    for (int i = 1; i <= nb; ++i) {
        const LigneBeneficiaireCarte& b = cartes.BeneficiaireCarte[static_cast<std::size_t>(i)];
        if (FormatDateNombre(b.DateNaissance) == f.DateNaissancePatient &&
            b.RangGemellaire == f.RangGemellaire && b.Qualite == f.QualiteBeneficiaire &&
            f.NumeroImmatriculation == immatriculation)
            return static_cast<std::int16_t>(i);
    }
    return 0;
}

// Looks at the first character alone: "1001" qualifies, "4001" and an empty code do not.
bool CodeCouvertureALD(const QString& code) {
    return code.startsWith(u'1') || code.startsWith(u'2') || code.startsWith(u'3');
}

// Finds out which questions the cover code calls for and leaves them in CodeChargement for
// REPONSE_QUESTION. ModeSecurisation 1 uses one rate lookup, 2 and 3 another; with a different
// mode the sheet is left unchanged. TypeQuestionCouverture first takes the exemption code of the
// rate and may be replaced by 6 once the questions are answered.
void VERIFICATION_CODE_COUVERTURE(ContexteExecution& ctx, FeuilleSoins& f) {
    using namespace question_couverture;
    const QString& code = f.CodeCouvertureSoins;
    // The number is needed for LireTauxALD; the tests on "04" and "05" further down use the text,
    // leading zero included.
    const std::int16_t regime =
        static_cast<std::int16_t>(EntierEnTeteBorne(f.CodeRegime, INT16_MIN, INT16_MAX));
    // Adds a second question to a pending ALD one: RATP alone stays RATP, but after ALD it becomes
    // ALDPuisRATP. The ALD test must therefore come before the calls to this lambda in both
    // branches.
    const auto puis = [&f](std::int16_t seul, std::int16_t apresALD) {
        f.CodeChargement = f.CodeChargement == ALD ? apresALD : seul;
    };
    if (f.ModeSecurisation == 1) {
        RequeteTaux requete;
        requete.CodeSituation = code;
        requete.CodeRegime = f.CodeRegime;
        requete.Specialite = ctx.requete.SpecialitePS;
        TauxCouverture taux;
        TauxRemboursement(ctx.bases.BaseDico, ctx.ihm(), ctx.requete.CategoriePS, ctx.requete.SpecialitePS,
                          requete, taux);
        f.TypeQuestionCouverture =
            static_cast<std::int16_t>(EntierEnTeteBorne(taux.codeExoneration, INT16_MIN, INT16_MAX));
        // In mode 1 the rate lookup decides whether the long-term illness question applies; in
        // modes 2 and 3 the first digit of the code does.
        if (LireTauxALD(ctx.bases.BaseDico, ctx.ihm(), code, regime)) {
            f.CodeChargement = ALD;
            f.QuestionALDAPoser = true;
        }
        // The code is compared as a whole number here. 6011 with an ALD rate found gives
        // ALDPuisRATP, without one RATP.
        const std::int64_t n = EntierEnTete(code);
        if (n == 6011 || n == 6012) puis(RATP, ALDPuisRATP);
        if (n == 1022) puis(SNCF, ALDPuisSNCF);
    } else if (f.ModeSecurisation == 2 || f.ModeSecurisation == 3) {
        RequeteTaux requete;
        requete.CodeSituation = code;
        requete.CodeRegime = f.CodeRegime;
        requete.Specialite = ctx.requete.SpecialitePS;
        TauxCouverture taux;
        TauxSaisis saisis;
        // The entered rates are passed in empty, and the sheet takes just the exemption code from
        // the result.
        TauxRemboursementTable8(ctx.bases.BaseDico, ctx.ihm(), ctx.requete.CategoriePS,
                                ctx.requete.SpecialitePS, requete, taux, saisis, {});
        f.TypeQuestionCouverture =
            static_cast<std::int16_t>(EntierEnTeteBorne(taux.codeExoneration, INT16_MIN, INT16_MAX));
        if (CodeCouvertureALD(code)) {
            f.QuestionALDAPoser = true;
            f.CodeChargement = ALD;
        }
        // Here the regime and the last four characters decide. With regime "05", code "10550"
        // starts with 1, so ALD is set first, and its ending "0550" turns that into ALDPuisRATP.
        if (f.CodeRegime == u"05" && code.right(4) == u"0550") puis(RATP, ALDPuisRATP);
        // The SNCF question has one more condition in these modes: the practitioner's category
        // must be AM.
        if (ctx.requete.CategoriePS == u"AM" && f.CodeRegime == u"04" && code.right(4) == u"0401")
            puis(SNCF, ALDPuisSNCF);
    }
}

// Asks the pending questions and clears CodeChargement as it goes, so none is asked twice. A yes
// to the long-term illness question cancels the second question of a chained code; a no, or a
// sheet for an accident or maternity, lets it follow.
void REPONSE_QUESTION(ContexteExecution& ctx, FeuilleSoins& f) {
    using namespace question_couverture;
    const std::int16_t question = f.CodeChargement;
    if (question == ALD || question == ALDPuisSNCF || question == ALDPuisRATP) {
        // The chained code is reduced to its second question before the first is asked.
        // ALDPuisSNCF becomes SNCF: a yes resets it to 0 and the blocks below are skipped, a no
        // leaves SNCF for the second block.
        f.CodeChargement = question == ALD ? 0 : question == ALDPuisSNCF ? SNCF : RATP;
        // An accident or a maternity is no long-term illness.
        if (!f.FlagAccidentDroitCommun && !f.FlagAccidentTravail && !f.FlagMaternite) {
            // In modes 2 and 3 the box is titled after the first digit of the cover code. In other
            // modes, or when that gives no label, the general title is used.
            QString titre;
            if (f.ModeSecurisation == 2 || f.ModeSecurisation == 3)
                titre = LibelleALD(f.CodeCouvertureSoins.left(1));
            if (titre.isEmpty()) titre = QStringLiteral("A.L.D.");
            // Reset before asking, so that any answer other than yes leaves it false.
            f.SoinsALD = false;
            if (ctx.ihm().message({QStringLiteral("Soins en relation avec l'Affection Longue Durée ?"), titre,
                                   dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
                dialogues::Reponse::Oui) {
                f.SoinsALD = true;
                f.ReponseALD = true;
                f.CodeChargement = 0;
            }
            if (f.SoinsALD)
                EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Soins en Relation avec ALD"));
        }
    }
    if (f.CodeChargement == RATP) {
        f.CodeChargement = 0;
        // No box for RATP: the answer is a parameter, and a non-zero number there means that the
        // practitioner is approved.
        if (EntierEnTete(parametres::LireParametre(ctx.bases, CodeParametre::AgreeRATP)) != 0) {
            f.ReponseRATP = true;
            f.TypeQuestionCouverture = 6;
        }
        if (f.ReponseRATP)
            EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Praticien agréé par Régime RATP"));
    } else if (f.CodeChargement == SNCF) {
        f.CodeChargement = 0;
        // Set whatever the answer is, so the sheet can tell a refusal from a question never asked.
        f.QuestionSNCFPosee = true;
        if (ctx.ihm().message(
                {QStringLiteral("La prescription est-elle établie par le service médical SNCF ?"),
                 QStringLiteral("Regime SNCF"), dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
            dialogues::Reponse::Oui) {
            f.ReponseSNCF = true;
            f.TypeQuestionCouverture = 6;
        }
        if (f.ReponseSNCF)
            EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Prescription établie par Médecin SNCF"));
    }
}

// Starts from the label in francs at each call, so it can switch in either direction. Replacing
// "franc" and not "francs" keeps the plural: "(en francs)" becomes "(en euros)". A value other
// than 1 gives francs.
void ChangerLabelMonnaieActes(FeuilleSoins& f, std::int16_t iDevise) {
    QString libelle = QStringLiteral("Montant (en francs) des honoraires");
    if (iDevise == 1) RemplacerTexte(libelle, QStringLiteral("franc"), QStringLiteral("euro"));
    f.Label18 = libelle;
}
