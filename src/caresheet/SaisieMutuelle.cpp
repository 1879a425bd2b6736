/*
 * Fills the insurer dialog's fields from the care sheet, keeps them consistent while the user
 * edits, and copies them back once the checks pass. ChargerSaisieMutuelle comes first, since it
 * supplies the rule list, the concentrator flag and the initial number that later calls read from
 * SaisieMutuelle. Leaving the number and ticking the CMU box both end in SortieNumeroOrganisme,
 * which settles the contract type, the rule and its lock together. ValiderSaisieMutuelle touches
 * the sheet after its last question, so a refused attempt can be corrected and repeated on the
 * same fields.
 */
#include "caresheet/SaisieMutuelle.h"

#include "common/Parametres.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/RechercheMutuelle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

namespace {

const QString kAttention = QStringLiteral("Attention "); // the trailing blank is the dialog's own

// Anything but an explicit Yes counts as a refusal.
bool Confirme(dialogues::Dialogues& ihm, const QString& texte) {
    return ihm.message({texte, kAttention, Icone::Question, Boutons::OuiNon, 0}) == Reponse::Oui;
}

} // namespace

std::optional<std::int32_t> SaisieMutuelle::regle() const {
    // Covers both the -1 of an empty selection and a row beyond the list, so callers test the
    // optional rather than the index.
    if (regleChoisie < 0 || regleChoisie >= regles.size()) return std::nullopt;
    return regles.at(regleChoisie).code;
}

void SaisieMutuelle::choisirRegle(std::int32_t code) {
    // Cleared before the search, so a code missing from the list leaves no row selected instead of
    // the previous rule. ValiderSaisieMutuelle then refuses until a rule is picked.
    regleChoisie = -1;
    for (int i = 0; i < regles.size(); ++i)
        if (regles.at(i).code == code) {
            regleChoisie = i;
            return;
        }
}

bool TeletransVersOCT(const db::BasesOuvertes& bases) {
    // The direct networks are the ones listed, so a type not named here counts as going through a
    // concentrator.
    switch (parametres::LireParametreEntier(bases, CodeParametre::ReseauMessagerie)) {
    case 0:
    case 2:
    case 4:
    case 5:
        return false;
    default:
        return true;
    }
}

bool EstNumeroCMU(const QString& numero) {
    return EstCMUCaisse(numero) || EstCMUAutreOrganisme(numero);
}

bool EstCMUComplementaire(const FeuilleSoins& feuille) {
    // The number counts only together with the organism option: 99999997 left in a sheet that
    // carries just the top mutualiste is not CMU. The tick without a card is enough by itself.
    return (EstNumeroCMU(feuille.NumeroAMC) && feuille.OrganismeComplementaire) ||
           feuille.CMUComplementaireHorsCarte;
}

SaisieMutuelle ChargerSaisieMutuelle(const FeuilleSoins& f, QList<LigneRegleAMC> regles, bool concentrateur,
                                     const RechercheLienMutuelle& recherche, const QString& dateDebutAMC,
                                     const QString& dateFinAMC) {
    SaisieMutuelle s;
    // Kept for ClicCMUHorsCarte, which puts this text back when the tick is removed. It comes from
    // AMCTexteSaisi, not from the NumeroAMC shown in the field.
    s.numeroInitial = SupprimeZerosGauche(f.AMCTexteSaisi);
    s.concentrateur = concentrateur;
    if (f.ModeSecurisation < 2) s.Lab_OkMut = QStringLiteral("Aucun droit mutuelle ouvert");
    if (!dateDebutAMC.isEmpty()) s.DateAMCD = FormatDateAAAAMMJJ(dateDebutAMC);
    if (!dateFinAMC.isEmpty()) s.DateAMCF = FormatDateAAAAMMJJ(dateFinAMC);
    s.FrameDateAMCVisible = f.ModeSecurisation == 3;
    s.regles = std::move(regles);
    // A negative rule on the sheet means none, and the selection stays at -1.
    if (f.RegleAMC >= 0) s.choisirRegle(f.RegleAMC);
    s.cbTopMut = f.TypeTopMutualiste == u"R" ? QStringLiteral("R") : QStringLiteral("M");
    s.Lab_OkMutVisible = !f.DroitsAMCCarte;
    // Two options of one frame: selecting the second unselects the first.
    s.OPT_Mut2 = f.OrganismeComplementaire;
    s.OPT_Mut1 = f.TopMutualiste && !f.OrganismeComplementaire;
    s.Mut_TypCont = f.TypeContratAMC;
    s.Mut_NoAdh = f.NumeroAdherentAMC;
    s.Mut_NoOrg = f.NumeroAMC;
    s.Mut_ZL1 = f.ZoneLibreAMC1;
    s.Mut_ZL2 = f.ZoneLibreAMC2;
    if (recherche) {
        if (const auto lien = recherche(f.NumeroAMC)) s.infoBulleNoOrg = lien->Libelle;
    }
    // Loading shows the CMU frame and locks the rule, but does not force rule or contract type as
    // SortieNumeroOrganisme does: the sheet's own values stay displayed.
    const bool cmu = AfficheCMU(s, f.NumeroAMC);
    s.chk_CMU_CPL_HorsCarte = f.CMUComplementaireHorsCarte;
    s.Combo_ReglesVerrouille = f.CMUComplementaireHorsCarte || cmu;
    return s;
}

bool AfficheCMU(SaisieMutuelle& s, const QString& numero) {
    const bool caisse = EstCMUCaisse(numero);
    const bool autre = EstCMUAutreOrganisme(numero);
    // For any other number the label keeps its old text, which is harmless because the frame that
    // holds it is hidden.
    s.cadreCMUVisible = caisse || autre;
    if (caisse)
        s.LabelTypeCMU = QStringLiteral("Caisse");
    else if (autre)
        s.LabelTypeCMU = QStringLiteral("Consulter attestation compl.");
    return caisse || autre;
}

void SortieNumeroOrganisme(SaisieMutuelle& s, const RechercheLienMutuelle& recherche) {
    s.Mut_NoOrg = SansBlancsAutour(MajusculesSansAccents(s.Mut_NoOrg));
    // The CMU test and the search use this normalised form, while the field keeps what the user
    // typed, trimmed and in upper case.
    const QString n = NoAMCSur10(s.Mut_NoOrg);
    if (AfficheCMU(s, n)) {
        // CMU dictates the rule and contract type, so the insurer search is skipped and the rule
        // list locked.
        s.choisirRegle(kRegleAMCTicketModerateur);
        s.Mut_TypCont = QString::fromLatin1(kTypeContratCMU);
        s.infoBulleNoOrg = QStringLiteral("CMU complémentaire");
        s.Combo_ReglesVerrouille = true;
        return;
    }
    // With an ordinary number the lock depends on the tick alone, which releases a lock left by an
    // earlier CMU number.
    s.Combo_ReglesVerrouille = s.chk_CMU_CPL_HorsCarte;
    s.infoBulleNoOrg.clear();
    if (!recherche) return;
    // When no link is found, the contract type and rule keep their present values; only the tool
    // tip has been emptied.
    if (const auto lien = recherche(n)) {
        s.infoBulleNoOrg = lien->Libelle;
        s.Mut_TypCont = lien->TypeContrat;
        s.choisirRegle(lien->CodeRegle);
    }
}

void ClicCMUHorsCarte(SaisieMutuelle& s, bool coche, const RechercheLienMutuelle& recherche) {
    s.chk_CMU_CPL_HorsCarte = coche;
    if (!coche) {
        s.Mut_NoOrg = s.numeroInitial;
        // Emptied because a search without result would leave the old type standing, for instance
        // the 89 set by a CMU number. The call below fills it again if the restored number has a
        // link.
        s.Mut_TypCont.clear();
    }
    SortieNumeroOrganisme(s, recherche);
}

void SortieTexteMutuelle(QString& texte) {
    texte = MajusculesSansAccents(texte);
}

bool ControleTypeContrat(const QString& typeContrat, bool concentrateur, dialogues::Dialogues& ihm) {
    if (SansBlancsAutour(typeContrat).isEmpty()) return true;
    // Without a concentrator, 89 passes and 90 is refused; with one, both pass.
    if (ValEntier(typeContrat) < 90 || concentrateur) return true;
    ihm.information(QStringLiteral("Valeur incorrecte pour la zone 'Type de contrat'."),
                    QStringLiteral("Identification de la Mutuelle"));
    return false;
}

bool ValiderSaisieMutuelle(SaisieMutuelle& s, FeuilleSoins& f, dialogues::Dialogues& ihm) {
    s.champFautif.clear();
    if (!s.OPT_Mut1 && !s.OPT_Mut2) {
        ihm.information(
            QStringLiteral("Vous n'avez pas spécifié d'organisme complémentaire, ni de top Mutualiste"),
            kAttention);
        return false;
    }
    // The number is checked for an organism alone. Its trimmed form goes back into the field even
    // if a later check refuses.
    if (s.OPT_Mut2) {
        s.Mut_NoOrg = SansBlancsAutour(s.Mut_NoOrg);
        if (s.Mut_NoOrg.isEmpty()) {
            ihm.information(QStringLiteral("La saisie du No d'organisme complémentaire est obligatoire"),
                            kAttention);
            s.champFautif = QStringLiteral("Mut_NoOrg");
            return false;
        }
        if (s.Mut_NoOrg.contains(u'.')) {
            ihm.information(QStringLiteral("N° d'organisme complémentaire invalide ('.' non autorisé)"),
                            QStringLiteral("Erreur de saisie"), Icone::Exclamation);
            s.champFautif = QStringLiteral("Mut_NoOrg");
            return false;
        }
    }
    // Required for both options, and it guarantees that regle() holds a value when it is
    // dereferenced further down.
    if (!s.regle()) {
        ihm.information(QStringLiteral("Vous n'avez pas spécifié de règle de calcul pour la mutuelle."),
                        kAttention);
        return false;
    }
    // Without rights on the card the choice has to be confirmed, and the order of the branches
    // matters. The top mutualiste is asked first, whatever the number field holds. A compulsory
    // insurer's CMU number without the tick is refused outright; with the tick it falls to the
    // next branch, which asks about the paper certificate. Other organisms get the plain question.
    if (!f.DroitsAMCCarte) {
        const QString P =
            QStringLiteral("Les droits à l'Assurance Maladie Complémentaire ne sont pas ouverts.\r\n"
                           "Le tiers payant est autorisé si le patient dispose d'une attestation "
                           "papier de CMU complémentaire.\r\n\r\nConfirmez vous votre choix ?");
        bool confirme = false;
        if (s.OPT_Mut1) {
            confirme =
                Confirme(ihm, s.chk_CMU_CPL_HorsCarte
                                  ? P
                                  : QStringLiteral("Les droits à l'Assurance Maladie Complémentaire ne "
                                                   "sont pas ouverts, confirmez vous votre choix ?"));
        } else if (EstCMUCaisse(s.Mut_NoOrg) && !s.chk_CMU_CPL_HorsCarte) {
            ihm.information(
                QStringLiteral("Les droits à l'Assurance Maladie Complémentaire ne sont pas ouverts,\r\n"
                               "le tiers payant sur la part AMC n'est pas autorisé."),
                QStringLiteral("Attention"));
            return false;
        } else if (EstCMUAutreOrganisme(s.Mut_NoOrg) || s.chk_CMU_CPL_HorsCarte) {
            confirme = Confirme(ihm, P);
        } else {
            confirme =
                Confirme(ihm, QStringLiteral("Les droits à l'Assurance Maladie Complémentaire ne sont pas "
                                             "ouverts.\r\nConfirmez vous votre choix ?"));
        }
        if (!confirme) return false;
    }
    if (!ControleTypeContrat(s.Mut_TypCont, s.concentrateur, ihm)) {
        s.champFautif = QStringLiteral("Mut_TypCont");
        return false;
    }
    // Ticked CMU with an organism number that is neither of the two CMU numbers is unusual enough
    // to be confirmed separately, whether or not the card has rights.
    if (s.chk_CMU_CPL_HorsCarte && s.OPT_Mut2 && !EstNumeroCMU(s.Mut_NoOrg)) {
        if (ihm.message(
                {QStringLiteral("CMU par organisme référencé, dans le cadre d'un contrat de gestion AMO / "
                                "AMC.\r\n\r\nConfirmez vous votre choix ?"),
                 QStringLiteral("CMU organisme référencé"), Icone::Question, Boutons::OuiNon, 0}) !=
            Reponse::Oui)
            return false;
    }
    // From here on nothing can refuse, so the sheet receives the fields as one consistent set.
    f.TopMutualiste = s.OPT_Mut1;
    f.OrganismeComplementaire = s.OPT_Mut2;
    f.TypeTopMutualiste = s.cbTopMut == u"R" ? QStringLiteral("R") : QStringLiteral("M");
    f.TypeContratAMC = s.Mut_TypCont;
    f.NumeroAdherentAMC = MajusculesSansAccents(s.Mut_NoAdh);
    f.NumeroAMC = MajusculesSansAccents(s.Mut_NoOrg);
    f.ZoneLibreAMC1 = MajusculesSansAccents(s.Mut_ZL1);
    f.ZoneLibreAMC2 = MajusculesSansAccents(s.Mut_ZL2);
    f.RegleAMC = static_cast<std::int16_t>(*s.regle());
    f.CMUComplementaireHorsCarte = s.chk_CMU_CPL_HorsCarte;
    // Tested after the copy because EstCMUComplementaire reads the sheet, not the dialog. With
    // organism 99999997 and a selected rule of 3, the sheet ends with 2 while the dialog's
    // selection still shows 3; the user is told but not asked.
    if (EstCMUComplementaire(f) && f.RegleAMC != kRegleAMCTicketModerateur) {
        ihm.information(
            QStringLiteral("La règle mutuelle saisie n'est pas autorisée en cas de CMU.\r\nLa règle "
                           "'Ticket modérateur' sera appliquée."),
            kAttention);
        f.RegleAMC = kRegleAMCTicketModerateur;
    }
    return true;
}

void AbandonSaisieMutuelle(FeuilleSoins& feuille) {
    // Only this mode changes; the insurer fields of the sheet stay as they were.
    feuille.ModeTiersPayant = -1;
}
