/*
 * Takes an entered care sheet through its checks, its formatting by the card services, its storage
 * and its publication to the host. ValidationFeuille keeps a second run out and calls
 * ValidationFSE, which holds the sequence; a step that returns false ends it. EtatValidation
 * carries the act dates, the reference flags and the CMU flag from the entry checks to the rights
 * and regulatory checks. The sheet itself is changed on the way (reference date, added travel
 * lines, rates), so the steps cannot be reordered freely. The FSE is stored only once formatting
 * has succeeded, and printing and card payment follow the commit.
 */
#include "validation/ValidationFSE.h"

#include "cards/CodesSSV.h"
#include "cards/DonneesCartes.h"
#include "cards/DroitsBeneficiaire.h"
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "cards/SelectionLecteur.h"
#include "cards/VerificationDroits.h"
#include "caresheet/DialoguesFeuille.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/CodesSituation.h"
#include "identification/SpecialitesPS.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Pointeur.h"
#include "printing/TravauxImpression.h"
#include "tariff/ControlesSituation.h"
#include "tariff/Cotations.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/LignesFeuille.h"
#include "tariff/MontantsFeuille.h"
#include "tariff/ReglesValidation.h"
#include "tariff/ServicesReglementation.h"
#include "tariff/TarifsActes.h"
#include "tariff/TauxValidation.h"
#include "validation/FichierFAC.h"
#include "validation/GroupesFSE.h"
#include "validation/MonnaieFSE.h"
#include "validation/PublicationFSE.h"
#include "validation/ReglesMoteur.h"
#include "validation/StockageFSE.h"

#include <QFile>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

using dialogues::Boutons;
using dialogues::definirPointeur;
using dialogues::Icone;
using dialogues::Pointeur;
using dialogues::Reponse;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

Reponse Boite(ContexteExecution& ctx, const QString& texte, const QString& titre,
              Icone icone = Icone::Exclamation, Boutons boutons = Boutons::OK, int parDefaut = 0) {
    return ctx.ihm().message({texte, titre, icone, boutons, parDefaut});
}

// Callers test isValid() where an unreadable text matters. In plain comparisons Qt orders a null
// date before all valid ones.
QDate Date(const QString& texte) {
    return LireDateTexte(texte.trimmed());
}

// Lines are numbered from 1 and entry 0 is left out of the loops. The index is not checked here,
// so callers bound it with NbLignes.
LigneActe& Ligne(FeuilleSoins& f, int i) {
    return f.LigneActe[std::size_t(i)];
}
const LigneActe& Ligne(const FeuilleSoins& f, int i) {
    return f.LigneActe[std::size_t(i)];
}
// The last line number that can be read: the count `n`, or the last index of the vector when that
// is lower. With n = 5 and 4 entries (0 to 3) it gives 3; an empty vector gives -1, and a loop
// starting at 1 does not run.
int NbLignes(const FeuilleSoins& f, int n) {
    return std::min(n, int(f.LigneActe.size()) - 1);
}

// The prior-agreement date of a tag: characters 2 to 9, DDMMYYYY.
QDate DateEntente(const QString& tag) {
    // The first character is not part of the date: "410032024" is read from "10032024", 10 March
    // 2024. That first character is tested on its own for orthodontics in TauxDeValidation.
    return LireDateAuFormat(tag.mid(1, 8), FormatDate::JJMMAAAASur8);
}

// Decides whether the prescription date becomes the sheet's reference date. Category AM and a
// sheet with a prosthesis qualify by themselves, specialty 21 only when a prescriber has been
// chosen.
bool PrescriptionApplicable(const ContexteExecution& ctx, const FeuilleSoins& f) {
    return ctx.requete.CategoriePS == u"AM" ||
           (f.fpComboPrescripteurs.Selection != -1 && f.SpecialitePSFeuille == 21) || f.ProthesePresente;
}

// Acts on both sides of the Euro change (01/01/2002) cannot share a sheet.
bool DatesCompatiblesPassageEuro(const FeuilleSoins& f) {
    const QDate euro(2002, 1, 1);
    bool avant = false, apres = false;
    for (int i = 1; i <= NbLignes(f, f.NbActes); ++i) {
        const QDate d = Date(Ligne(f, i).DateActe);
        // A line whose date cannot be read counts on neither side. The first of January itself is
        // on the Euro side, so acts of 31/12/2001 and 01/01/2002 on one sheet are refused.
        if (!d.isValid()) continue;
        (d < euro ? avant : apres) = true;
    }
    return !(avant && apres);
}

// Puts the reason `msg` and asks whether to go on without complementary rights. Any answer but Yes
// gives false, and ControleDroitsValidation then refuses the run so that the entry can be changed.
bool ContinuerSansDroitsAMC(ContexteExecution& ctx, const QString& msg, const QString& titre) {
    const QString texte =
        msg + kCRLF + QStringLiteral("Voulez-vous continuer malgré tout ?") + kCRLF + kCRLF +
        QStringLiteral("Cliquez [ Non ] pour modifier la saisie de la FSE (pratiquer TP sur AMO seule)") +
        kCRLF + QStringLiteral("Cliquez [ Oui  ] pour forcer les droits AMC (cas d'une attestation papier)") +
        kCRLF + QStringLiteral("    Attention, en cas d'absence de droits, la part AMC peut ne pas vous") +
        kCRLF + QStringLiteral("    être remboursée.");
    return Boite(ctx, texte, titre, Icone::Question, Boutons::OuiNon, 1) == Reponse::Oui;
}

// The rate entry comes from `s`, which ValidationFSE completes on its own copy. That copy, not the
// services its caller gave, has to reach this function.
ServicesSituation Situation(ContexteExecution& ctx, const FeuilleSoins& f, const ServicesValidation& s) {
    return {ctx.bases, ctx.ihm(), ctx.requete.CategoriePS, f.SpecialitePSFeuille, s.demandeTaux};
}

} // namespace

// --- Entry checks -------------------------------------------------------------

bool ControlesSaisieFeuille(ContexteExecution& ctx, FeuilleSoins& f, const ServicesValidation& s,
                            EtatValidation& v) {
    // The first check that fails ends the function. It also fills `v` and changes the sheet:
    // reference date, default prescription date, contract type, tiers payant mode. Those changes
    // stay even when a later check refuses, so a new attempt starts from them.
    const QString titreDate = QStringLiteral("Erreur de date");
    const QString categorie = ctx.requete.CategoriePS;
    if (f.NbActes <= 0) {
        Boite(ctx, QStringLiteral("Aucune cotation n'a été saisie."), QStringLiteral("Validation de la FSE"),
              Icone::Information);
        return false;
    }
    if (!DatesCompatiblesPassageEuro(f)) {
        Boite(ctx,
              QStringLiteral("Vous devez constituer 2 feuilles de soins, en") + kCRLF +
                  QStringLiteral("séparant les actes pratiqués avant le 01/01/2002") + kCRLF +
                  QStringLiteral("des actes pratiqués après cette date.") + kCRLF,
              QStringLiteral("Validation de la FSE"), Icone::Information);
        return false;
    }
    // Act dates.
    v.PremiereDateActe = {};
    // The bounds are emptied at each run: a null date means that none has been seen yet, and the
    // loop below relies on it to take the first valid date.
    v.DerniereDateActe = {};
    v.PremiereDateEP = {};
    for (int i = 1; i <= NbLignes(f, f.NbActes); ++i) {
        const QDate d = Date(Ligne(f, i).DateActe);
        if (d.isValid()) {
            // The first valid date sets both bounds and the others can only widen them, so the
            // order of the lines does not matter: acts of 12, 5 and 20 March give 5 and 20 March.
            if (!v.PremiereDateActe.isValid() || d < v.PremiereDateActe) v.PremiereDateActe = d;
            if (!v.DerniereDateActe.isValid() || d > v.DerniereDateActe) v.DerniereDateActe = d;
        }
        const QString ep = Ligne(f, i).IndicateurEP;
        if (!ep.trimmed().isEmpty()) {
            const QDate e = DateEntente(ep);
            // A tag whose date cannot be read is left out of the earliest agreement date; the
            // minimum is taken over the others.
            if (e.isValid() && (!v.PremiereDateEP.isValid() || e < v.PremiereDateEP)) v.PremiereDateEP = e;
        }
    }
    // Elaboration date.
    const QDate elaboration = Date(f.DateElaboration);
    // Equality passes: a sheet made out on the current day is accepted.
    if (Date(f.DateDuJour) < elaboration) {
        Boite(ctx,
              QStringLiteral(
                  "La date d'élaboration de la Feuille de Soins ne peut être postérieure à la date du jour."),
              titreDate);
        return false;
    }
    // The test is against the latest act, not the first: with acts on 5 and 20 March, an
    // elaboration date of 12 March is refused and 20 March is accepted. A null elaboration date
    // sorts before the acts and stops here too.
    if (elaboration < v.DerniereDateActe) {
        Boite(ctx,
              QStringLiteral("La date d'élaboration de la Feuille de Soins ne peut être antérieure à la date "
                             "d'exécution d'un acte."),
              titreDate);
        return false;
    }
    // Reference date of the date checks.
    const bool prescription = PrescriptionApplicable(ctx, f);
    v.ReferencePrescription = v.ReferenceEntente = false;
    // An agreement can be the reference only if its earliest date is not after the first act. Even
    // then it comes second: when a prescription applies, the branch below takes the prescription
    // date and ReferenceEntente stays false.
    const bool ententeReference = v.PremiereDateEP.isValid() && v.PremiereDateEP <= v.PremiereDateActe;
    if (prescription) {
        f.DateReferenceSoins = Date(f.DatePrescription);
        v.ReferencePrescription = true;
        // A prescription made on the day of the first act passes; one made a day later is refused.
        if (f.DateReferenceSoins > v.PremiereDateActe) {
            Boite(ctx,
                  QStringLiteral(
                      "La date de prescription ne peut être supérieure à la date d'exécution d'un acte."),
                  titreDate);
            return false;
        }
    } else if (ententeReference) {
        f.DateReferenceSoins = v.PremiereDateEP;
        v.ReferenceEntente = true;
    } else {
        f.DateReferenceSoins = v.PremiereDateActe;
    }
    // Prior-agreement dates.
    if (v.PremiereDateEP.isValid()) {
        // Each tagged line is tested, because PremiereDateEP holds just the earliest agreement and
        // a later one may still be out of range.
        for (int i = 1; i <= NbLignes(f, f.NbActes); ++i) {
            const LigneActe& l = Ligne(f, i);
            if (l.IndicateurEP.isEmpty()) continue;
            const QDate e = DateEntente(l.IndicateurEP);
            const QString acte = l.CodeActe + QStringLiteral(" du ") + l.DateActe;
            if (prescription) {
                // Both ends of the range are allowed. With a prescription of 1 March and a first
                // act on 10 March, an agreement of 1, 5 or 10 March passes and one of 12 March is
                // refused.
                if (e < f.DateReferenceSoins || e > v.PremiereDateActe) {
                    Boite(ctx,
                          QStringLiteral("Date d'entente préalable indiquée pour l'acte ") + acte +
                              QStringLiteral(" :") + kCRLF +
                              QStringLiteral(
                                  "Cette date doit être comprise entre la date de prescription et la date du "
                                  "premier acte.") +
                              kCRLF +
                              QStringLiteral("Vérifiez cette date ainsi que la date de prescription."),
                          QStringLiteral("Date d'entente préalable"));
                    return false;
                }
            } else if (e > v.PremiereDateActe) {
                Boite(ctx,
                      QStringLiteral("La date d'entente préalable indiquée pour l'acte ") + acte +
                          QStringLiteral(" n'est pas valide.") + kCRLF +
                          QStringLiteral("La date doit être antérieure ou égale à la date du premier acte."),
                      QStringLiteral("Date d'entente préalable"));
                return false;
            }
        }
    }
    // Nature date.
    QString dateNature, mots;
    // One nature is kept, in this order: work accident, maternity, ordinary-law accident. With
    // none of them `mots` stays empty, which is what skips the date test below.
    if (f.FlagAccidentTravail == 1) {
        dateNature = f.DateAccidentTravail;
        mots = QStringLiteral("d'accident de travail");
    } else if (f.FlagMaternite == 1) {
        dateNature = f.DateMaternite;
        mots = QStringLiteral("de maternité");
    } else if (f.FlagAccidentDroitCommun == 1) {
        dateNature = f.DateAccidentDroitCommun;
        mots = QStringLiteral("d'accident de droit commun");
    }
    if (!mots.isEmpty() && Date(dateNature) > f.DateReferenceSoins) {
        // The wording follows the choice of reference made above, so that the message names the
        // date the test really used.
        const QString fin = prescription       ? QStringLiteral("de prescription.")
                            : ententeReference ? QStringLiteral("d'entente préalable.")
                                               : QStringLiteral("des actes.");
        Boite(ctx,
              QStringLiteral("La date ") + mots +
                  QStringLiteral(" doit être antérieure ou égale à la date ") + fin,
              titreDate);
        return false;
    }
    // Default prescription date: stays whatever the outcome.
    if (f.SansControlePrescription) f.DatePrescription = FormatJJMMAAAA(v.PremiereDateActe);
    // Prescriber, rule R5.
    const ListeFeuille& presc = f.fpComboPrescripteurs;
    // A selection of -1 means that no prescriber was chosen. Category AM is then refused outright,
    // whereas specialty 21 is refused only if the base says that one of the acts needs a
    // prescription; the rest pass.
    if (presc.Selection == -1) {
        if (categorie == u"AM") {
            Boite(ctx, QStringLiteral("Le médecin prescripteur n'est pas indiqué."),
                  QStringLiteral("Règle Tarification R5"));
            return false;
        }
        if (f.SpecialitePSFeuille == 21) {
            for (int i = 1; i <= NbLignes(f, f.NbActes); ++i)
                if (NecessitePrescription(ctx.bases.BaseDico, Ligne(f, i).CodeActe)) {
                    Boite(ctx,
                          QStringLiteral("L'acte ") + Ligne(f, i).CodeActe +
                              QStringLiteral(
                                  " nécessite une prescription, mais aucun prescripteur n'est indiqué."),
                          QStringLiteral("Règle Tarification R5"));
                    return false;
                }
        }
    }
    // Right to prescribe.
    if ((categorie == u"AM" || f.SpecialitePSFeuille == 21) && presc.Selection != -1) {
        // The conversion to a number drops leading zeros, so the text is padded back to 9
        // characters: "001234567" becomes 1234567, then "001234567" again. The test on the third
        // character below needs this fixed width.
        const QString numero =
            QString::number(ValEntier(presc.cellule(presc.Selection, 1))).rightJustified(9, u'0');
        if (!DroitPrescription(ctx, numero)) return false;
        // The prescriber is turned down for specialty 24 if its own specialty is 21 or if the
        // third character of its number is 5, as in "005000000". A sheet of specialty 24 reaches
        // this test through category AM, since the block is otherwise kept for specialty 21.
        if ((ValEntier(presc.cellule(presc.Selection, 2)) == 21 || numero.mid(2, 1) == u"5") &&
            f.SpecialitePSFeuille == 24) {
            Boite(ctx,
                  QStringLiteral(
                      "Le prescripteur indiqué n'est pas autorisé à prescrire des soins infirmiers."),
                  QStringLiteral("Habilitation à prescrire"));
            return false;
        }
    }
    // Payment mode.
    if (f.ModeSecurisation != 2 && f.ModeTiersPayant == 1 && f.Liste_reglt.Selection == -1 &&
        !f.TotalDuFeuille.estNul()) {
        // This early test covers mode 1 with an amount due. What the patient owes in the other
        // modes is known after the groups are built, so ValidationFSE tests the payment mode a
        // second time there.
        Boite(ctx, QStringLiteral("Le mode de règlement n'a pas été saisi."), QStringLiteral("Attention"));
        return false;
    }
    // Counts the entered acts, before IntegrationDeplacements adds the travel lines: 200 acts
    // pass, 201 do not.
    if (f.NbActes > 200) {
        Boite(ctx, QStringLiteral("La feuille comporte trop d'actes (%1)").arg(f.NbActes),
              QStringLiteral("Attention"));
        return false;
    }
    if (!Date(f.Date).isValid()) {
        Boite(ctx, QStringLiteral("La date de la feuille de soins est obligatoire"),
              QStringLiteral("Attention"));
        return false;
    }
    // The box is the last operand, so it opens only for such a contract without tiers payant. Any
    // answer but Yes refuses.
    if (f.ContratMedecinReferent && f.ModeTiersPayant < 2 &&
        Boite(ctx,
              QStringLiteral("L'option médecin référent suppose une dispense d'avance des frais.") + kCRLF +
                  QStringLiteral("Voulez-vous vraiment continuer sans pratiquer de Tiers Payant ?"),
              QStringLiteral("Option Médecin référent"), Icone::Question, Boutons::OuiNon) != Reponse::Oui)
        return false;
    if (categorie == u"PR" && f.ModeTiersPayant >= 2 && !ControleSeuilTitreMedecin(Situation(ctx, f, s), f))
        return false;
    if (f.FlagAccidentTravail == 1) {
        if (f.ModeTiersPayant < 2) {
            Boite(ctx, QStringLiteral("Tiers payant obligatoire sur part AMO, en cas d'accident de travail."),
                  QStringLiteral("Règle R29"));
            return false;
        }
        if (!ControleATRegime(ctx.ihm(), f.CodeRegime, false)) return false;
    }
    // Contract type of the CMU.
    v.TiersPayantCMU = false;
    // A CMU number needs OrganismeComplementaire as well, while CMUComplementaireHorsCarte is
    // enough alone. The flag goes up only in modes 3 and 4, those with tiers payant on the
    // complementary share. It later opens the dental flat fees and brings in the comparison of
    // fees with their base.
    if (((EstCMUCaisse(f.NumeroAMC) || EstCMUAutreOrganisme(f.NumeroAMC)) && f.OrganismeComplementaire) ||
        f.CMUComplementaireHorsCarte) {
        if (f.TypeContratAMC.trimmed().isEmpty()) f.TypeContratAMC = QStringLiteral("89");
        if (f.ModeTiersPayant == 3 || f.ModeTiersPayant == 4) v.TiersPayantCMU = true;
    }
    const QString amc = f.NumeroAMC.trimmed();
    if (amc == u"R" || amc == u"M") {
        // "R" forces contract type 89 even over an entered one, whereas "M" only fills in an empty
        // type.
        if (f.TypeContratAMC.trimmed().isEmpty() || amc == u"R") f.TypeContratAMC = QStringLiteral("89");
    }
    // AMC attestation, asked once in the run.
    if (!f.QuestionAttestationAMCPosee && ValEntier(f.NumeroAMC) != 0 && f.ModeTiersPayant == 2 &&
        !f.DroitsAMCCarte) {
        // Raised before the box opens, so that whatever the answer the question does not come back
        // at the next attempt on this sheet.
        f.QuestionAttestationAMCPosee = true;
        if (Boite(ctx,
                  QStringLiteral(
                      "Les droits à l'assurance maladie complémentaire étant fermés, la presentation d'une "
                      "attestation peut vous permettre d'effectuer un TP AMO+AMC.") +
                      u'\r' + QStringLiteral("Une attestation vous a t elle été présentée ? "),
                  QStringLiteral("Attention"), Icone::Question, Boutons::OuiNon) == Reponse::Oui) {
            // Mode 3 is set before the insurer's entry opens. If the mode is -1 when the entry
            // returns, it goes back to 2, the mode from before the question. The run is refused in
            // both cases, so that validation starts again from the new data.
            f.ModeTiersPayant = 3;
            if (s.MajLabelBoutonTP) s.MajLabelBoutonTP();
            OuvrirSaisieMutuelle(ctx);
            if (f.ModeTiersPayant == -1) {
                f.ModeTiersPayant = 2;
                if (s.MajLabelBoutonTP) s.MajLabelBoutonTP();
            }
            return false;
        }
    }
    // In mode 0, value 9 counts as not filled in. Bouton_IRIS_Click is called after the message,
    // and the run is still refused, so validation has to be asked for again.
    if (f.ModeSecurisation == 0 && f.NaturePieceJustificative == 9) {
        Boite(ctx, QStringLiteral("La nature de la pièce justificative des droits n'est pas renseignée"),
              QStringLiteral("Attention"));
        Bouton_IRIS_Click(ctx);
        return false;
    }
    // Yes and No are two separate flags, which lets a missing answer be told from a No. Work
    // accident and maternity sheets need no answer.
    if (f.FlagAccidentTravail != 1 && f.FlagMaternite != 1 && !f.Accident_DC_OUI && !f.Accident_DC_NON) {
        Boite(ctx, QStringLiteral("La rubrique 'Accident de droit commun' n'est pas renseignée"),
              QStringLiteral("Accident de droit commun"));
        return false;
    }
    // Has to come after the CMU flag has been worked out above, since that flag alone lets a
    // dental flat fee through.
    if (!v.TiersPayantCMU)
        for (int i = 1; i <= NbLignes(f, f.NbActes); ++i)
            if (EstForfaitDentaire(Ligne(f, i).CodeActe)) {
                Boite(ctx,
                      QStringLiteral("Un forfait dentaire n'est utilisable qu'en pratiquant") + kCRLF +
                          QStringLiteral("le tiers payant sur la part complémentaire au titre") + kCRLF +
                          QStringLiteral("de la CMU complémentaire."),
                      QStringLiteral("Forfait dentaire"));
                return false;
            }
    return true;
}

// --- Rights and complementary insurer ------------------------------------------

bool RegimeGereAMC(const QString& regime, const QString& caisse, const QString& centre, std::int16_t qualite,
                   const QString& dateNaissance, const QString& numeroAMC, const QDate& aujourdhui) {
    // A true result makes ControleDroitsValidation skip its test of closed complementary rights. A
    // CMU number gives false before the regime is looked at.
    if (EstCMUCaisse(numeroAMC) || EstCMUAutreOrganisme(numeroAMC)) return false;
    const qint64 r = ValEntier(regime);
    const qint64 ce = ValEntier(centre);
    const qint64 ca = ValEntier(caisse);
    // Regimes 91 to 96 qualify by themselves. Regime 99 needs centre 609, or centre 613 with
    // caisse 281 or 441: 99/613/281 qualifies and 99/613/300 does not.
    const bool gere =
        (r >= 91 && r <= 96) || (r == 99 && ce == 609) || (r == 99 && ce == 613 && (ca == 281 || ca == 441));
    if (!gere) return false;
    // Quality 6 has an age limit: 5844 days are 16 years of 365.25 days. The 5844th day still
    // qualifies, the next one does not, and neither does a birth date that cannot be read.
    if (qualite == 6) {
        const QDate n = Date(dateNaissance);
        if (!n.isValid() || n.daysTo(aujourdhui) > 5844) return false;
    }
    return true;
}

// Works out at which dates the rights have to be read, and reads them again if these differ from
// the dates of the last reading or if a change of situation has to be looked for. The
// complementary rights are then checked, with a question for each kind of gap. False means a
// reading without result, a situation check that refused, or a user who chose to go back to the
// entry.
bool ControleDroitsValidation(ContexteExecution& ctx, FeuilleSoins& f, const ServicesValidation& s,
                              EtatValidation& v) {
    // One of three reasons is enough: a number that differs from AMCTexteSaisi, no complementary
    // rights on the card, or TopMutualiste. The complementary checks at the end of this function
    // are then left out.
    v.AMCHorsCarte = f.ModeTiersPayant > 2 &&
                     (NoAMCSur10(f.NumeroAMC) != f.AMCTexteSaisi || !f.DroitsAMCCarte || f.TopMutualiste);
    // Asked of the reading when the acts have more than one date and the insurer is the card's.
    v.TestDroitsAMC = f.ModeTiersPayant > 2 && !v.AMCHorsCarte && v.PremiereDateActe != v.DerniereDateActe;
    ListeDroitsDates& droits = DroitsDates(ctx);
    // Emptied before the first return, so that dates left by an earlier attempt cannot answer for
    // this one. Below mode 2 nothing is read and the function ends with success.
    ViderListeDroitsDates(droits);
    if (f.ModeSecurisation < 2) return true;

    const int regime = int(ValEntier(f.CodeRegime));
    const QDate premiere = v.PremiereDateActe, derniere = v.DerniereDateActe;
    const QDate prescription = Date(f.DatePrescription);
    bool evolution = false;
    QDate consultation, execution, reference;
    QString libelle;
    if (f.ProthesePresente) {
        consultation = execution = reference = derniere;
        libelle = premiere != derniere ? QStringLiteral("(date d'achèvement des soins)")
                                       : QStringLiteral("(date d'exécution des actes)");
        // With a prosthesis the three dates are those of the last act. Outside regime 3 a change
        // is looked for unless the sheet has a single act date already read: acts of 3 and 17
        // March always bring a new reading, a lone act of 17 March read at that date does not.
        if (regime != 3 && (execution != f.DateExecutionLecture || reference != f.DateReferenceLecture ||
                            premiere != derniere))
            evolution = true;
    } else if (f.chkActesEnSerie || premiere != derniere) {
        // For acts in series or on several dates, regime 3 is read at the last act and needs no
        // search for a change. The other regimes are read at the prescription date, with the last
        // act as execution date.
        if (regime == 3) {
            consultation = derniere;
            libelle = QStringLiteral("(date du dernier acte pratiqué)");
            execution = derniere;
            reference = prescription;
        } else {
            consultation = prescription;
            libelle = f.SansControlePrescription ? QStringLiteral("(date de l'acte le plus ancien)")
                                                 : QStringLiteral("(date de prescription)");
            execution = derniere;
            reference = prescription;
            if (regime != 4) {
                evolution = true;
                // The agreement date replaces the prescription date for consultation and
                // reference. Execution stays at the last act, so the period examined still reaches
                // the end of the care.
                if (v.ReferenceEntente) {
                    consultation = reference = f.DateReferenceSoins;
                    libelle = QStringLiteral("(date d'entente préalable)");
                }
            }
        }
    } else {
        consultation = execution = reference = derniere;
        libelle = QStringLiteral("(date d'exécution des actes)");
        // With a single act date, a change is worth looking for only if another date starts the
        // period. Under SansControlePrescription the entry checks have made the prescription date
        // equal to the act date, so without an agreement there is no interval to examine.
        if (regime != 3 && regime != 4 && (!f.SansControlePrescription || v.ReferenceEntente)) {
            evolution = true;
            if (v.ReferenceEntente) {
                consultation = reference = f.DateReferenceSoins;
                libelle = QStringLiteral("(date d'entente préalable)");
            }
        }
    }

    VerificationDroits lecture;
    lecture.sDatesActesTriees = GetDatesActesTriees(f);
    lecture.sDate_De_Naissance = f.DateNaissancePatient;
    lecture.iRang_gemel = f.RangGemellaire;
    lecture.iQual_benef = f.QualiteBeneficiaire;
    lecture.sNumImmat = f.NumeroImmatriculation;
    lecture.iRegime = std::int16_t(regime);
    // The same choice of starting date is made again after the reading, for
    // VerificationSituationActes; the two have to agree.
    lecture.dDatePresc = v.ReferenceEntente ? f.DateReferenceSoins : prescription;
    bool relu = false;
    DonneesCartes& cartes = Cartes(ctx);
    // Reading type 1 works with an execution date and a reference date, and either one being
    // different brings a new reading. The other type knows a single consultation date.
    if (cartes.TypeLectureVorara == 1) {
        if (execution != f.DateExecutionLecture || reference != f.DateReferenceLecture || evolution) {
            lecture.Lab_Lect = QStringLiteral("Examen de la situation du bénéficiaire") + kCRLF + kCRLF +
                               QStringLiteral("Lecture de la Carte Vorara");
            lecture.iMode = 2;
            lecture.dDateExec = execution;
            lecture.dDateRefe = reference;
            lecture.bVerifEvol = evolution;
            lecture.bTestDroitsAMC = v.TestDroitsAMC;
            LectureDroitsFenetre(ctx, lecture);
            // A result other than 0, or beneficiary 0, refuses before the dates are remembered:
            // the sheet keeps those of its last good reading, and the next attempt compares with
            // them.
            if (lecture.lResultLecture != 0 || lecture.lNumBenef == 0) return false;
            f.DateExecutionLecture = lecture.dDateExec;
            f.DateReferenceLecture = lecture.dDateRefe;
            relu = true;
        }
    } else if (consultation != f.DateExecutionLecture || evolution) {
        const QString texte = !evolution ? QStringLiteral("Vérification des droits au ") +
                                               FormatJJMMAAAA(consultation) + u' ' + libelle
                              : f.ProthesePresente
                                  ? QStringLiteral("Vérification de la situation")
                                  : QStringLiteral("Vérification d'une éventuelle évolution de situation");
        EcrireTrace(ctx.requete, ctx.horloge, texte);
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Lecture des périodes de droits, date fournie : ") +
                        FormatJJMMAAAA(consultation));
        lecture.Lab_Lect = texte + kCRLF + kCRLF + QStringLiteral("Lecture des droits Vorara au ") +
                           FormatJJMMAAAA(consultation);
        lecture.iMode = f.ContexteVisiteCharge ? 3 : 1;
        lecture.dDateCons = consultation;
        lecture.bVerifEvol = evolution;
        lecture.bTestDroitsAMC = v.TestDroitsAMC;
        LectureDroitsFenetre(ctx, lecture);
        if (lecture.lResultLecture != 0 || lecture.lNumBenef == 0) return false;
        // This kind of reading has one date, so both remembered dates take it. A new attempt at
        // the same date skips the reading, unless a change has to be looked for.
        f.DateExecutionLecture = f.DateReferenceLecture = consultation;
        relu = true;
    }
    if (relu) {
        // The number indexes the beneficiary table of the card, hence the clamp between 0 and
        // kNbMaxBeneficiaires.
        const auto n = std::size_t(std::clamp<std::int32_t>(lecture.lNumBenef, 0, kNbMaxBeneficiaires));
        const LigneBeneficiaireCarte& b = cartes.BeneficiaireCarte[n];
        // The rights and the complementary data are joined in one text, from which the checks
        // below take their parts through PartieCodeCotation.
        f.LigneDroitsAMC = b.DroitsAMC + u'@' + b.DonneeAMC;
        // Kept in order to see whether the reading changed the coverage code. When no change of
        // situation is looked for, the SNCF question is put again only if it did.
        const QString ancien = f.CodeCouvertureSoins;
        f.CodeCouvertureSoins = b.CodeCouverture;
        if (evolution) {
            const QDate d = v.ReferenceEntente ? f.DateReferenceSoins : prescription;
            if (!VerificationSituationActes(Situation(ctx, f, s), f, droits, d, derniere, v.ReferenceEntente,
                                            v.ReferencePrescription))
                return false;
        } else if (f.CodeCouvertureSoins != ancien) {
            // The call gets the sheet as well as these two values, so it works on copies; the
            // exoneration type and the code chosen go into the sheet once it has returned.
            std::int16_t exoneration = f.TypeQuestionCouverture;
            QString choisi = f.CodeCouvertureSoins;
            const QString code = f.CodeCouvertureSoins;
            QuestionPrescriptionSNCF(Situation(ctx, f, s), f, code, code, exoneration, choisi);
            f.TypeQuestionCouverture = exoneration;
            f.CodeCouvertureSoins = choisi;
        }
    }
    // What follows concerns the complementary share paid directly under the card's own insurer;
    // other sheets are done here.
    if (!(f.ModeTiersPayant > 2 && !v.AMCHorsCarte)) return true;
    const QString titreGaranties = QStringLiteral("Garanties effectives de l'AMC");
    const QString g = PartieCodeCotation(f.LigneDroitsAMC, true);
    if (!g.isEmpty()) {
        // In the guarantees text the fourth character stands for dental prostheses and the first
        // for fees, with "N" for not covered. The two are tested one after the other, so a sheet
        // with a prosthesis may bring two questions; an empty text brings none.
        if (f.ProthesePresente && g.mid(3, 1) == u"N" &&
            !ContinuerSansDroitsAMC(ctx,
                                    QStringLiteral("Attention:") + kCRLF +
                                        QStringLiteral("Le bénéficiaire n'est pas couvert par l'AMC pour le "
                                                       "remboursement de prothèses dentaires."),
                                    titreGaranties))
            return false;
        if (g.left(1) == u"N" &&
            !ContinuerSansDroitsAMC(
                ctx,
                QStringLiteral("Attention:") + kCRLF +
                    QStringLiteral(
                        "Le bénéficiaire n'est pas couvert par l'AMC pour le remboursement d'Honoraires."),
                titreGaranties))
            return false;
    }
    // RegimeGereAMC uses this number for its two CMU tests and nothing else, so one of two fixed
    // numbers chosen by the CMU flag is enough.
    const QString numero = v.TiersPayantCMU ? QStringLiteral("99999997") : QStringLiteral("12345678");
    if (RegimeGereAMC(f.CodeRegime, f.CodeCaisse, f.CodeCentre, f.QualiteBeneficiaire, f.DateNaissancePatient,
                      numero, ctx.horloge.maintenant().date()))
        return true;
    const QString titreDroits = QStringLiteral("Droits AMC non ouverts");
    // After a new reading, the list of rights can be asked about each act date, and the closed
    // dates are shown in one box: a single Yes forces them all. Without a reading, the marker kept
    // in the sheet is all there is to test.
    if (relu) {
        QStringList fermees;
        for (const QString& d : GetDatesActesTriees(f).split(u'|', Qt::SkipEmptyParts)) {
            const QString t = d.trimmed();
            // A date that cannot be read is passed over; it is not counted as closed.
            if (!Date(t).isValid()) continue;
            if (!DroitsMutuelleDate(droits, t)) fermees << t;
        }
        if (!fermees.isEmpty() &&
            !ContinuerSansDroitsAMC(ctx,
                                    QStringLiteral("Attention:") + kCRLF +
                                        QStringLiteral("Droits AMC non ouverts pour les soins du : ") +
                                        kCRLF + fermees.join(kCRLF),
                                    titreDroits))
            return false;
    } else if (PartieCodeCotation(f.LigneDroitsAMC, false) == u"N" &&
               !ContinuerSansDroitsAMC(ctx,
                                       QStringLiteral("Attention:") + kCRLF +
                                           QStringLiteral("Droits AMC non ouverts, dans ce contexte de FSE."),
                                       titreDroits)) {
        return false;
    }
    return true;
}

// --- Regulatory conditions ---------------------------------------------------------

bool ConditionsReglementaires(ContexteExecution& ctx, FeuilleSoins& f, const EtatValidation& v) {
    // Refuses the sheet on its coverage situation, on the radiology approval, on the rules of
    // REGLES_VALID, or on CMU fees above their base. It works on the entered acts, since the
    // travel lines are added after it.
    const bool mines = ValEntier(parametres::LireParametre(ctx.bases, CodeParametre::PartenaireMines)) != 0;
    ControleSituation c;
    const QString titreR18 = QStringLiteral("Règle R18");
    if (f.ModeSecurisation >= 2 && f.CodeCouvertureSoins.right(4) == u"0701" && !f.SoinsALD &&
        f.ModeTiersPayant > 1 && !mines) {
        // This coverage code is settled without ControleCodeSituation: an FSE is allowed, but not
        // with tiers payant. As tiers payant is a condition for getting here, both ways refuse.
        // The message asks for a paper sheet when the contract or the CMU is involved, and
        // otherwise, further down, for an FSE without tiers payant.
        c.FSEAutorisee = c.SecuriseeAutorisee = true;
        c.TiersPayantAutorise = false;
        if (f.ContratMedecinReferent || v.TiersPayantCMU) {
            Boite(ctx,
                  QStringLiteral("Les conditions ne sont pas réunies pour effectuer une FSE.") + kCRLF +
                      QStringLiteral("Effectuez une Feuille de Soins papier."),
                  QStringLiteral("Règle T11"), Icone::Information);
            return false;
        }
    } else {
        SituationFeuille s;
        s.ModeFSE = f.ModeSecurisation;
        s.CodeSituation = f.CodeCouvertureSoins;
        s.CodeRegime = f.CodeRegime;
        s.CodeCaisse = f.CodeCaisse;
        s.Specialite = f.SpecialitePSFeuille;
        s.ALD = f.SoinsALD;
        s.AccidentDroitCommun = f.FlagAccidentDroitCommun == 1;
        s.AccidentTravail = f.FlagAccidentTravail == 1;
        s.ReponseSNCF = f.ReponseSNCF;
        s.AgreeRATP = f.ReponseRATP;
        s.CategoriePS = ctx.requete.CategoriePS;
        for (int i = 1; i <= NbLignes(f, f.NbActes); ++i)
            s.CodesActes << Ligne(f, i).CodeActe;
        c = ControleCodeSituation(ctx.bases.BaseDico, ctx.ihm(), s);
    }
    // The refusals go from the widest to the narrowest: no FSE at all, no secured FSE, no tiers
    // payant. The message thus gives the largest obstacle first.
    if (!c.FSEAutorisee) {
        Boite(ctx,
              QStringLiteral("Les conditions ne sont pas réunies pour une Feuille de Soins Electronique") +
                  kCRLF + c.Motif + kCRLF + QStringLiteral("Effectuez une Feuille de Soins PAPIER."),
              titreR18, Icone::Information);
        return false;
    }
    // When a secured FSE is not allowed, a sheet in mode 0 goes on, and the tiers payant test in
    // the other branch does not apply to it.
    if (!c.SecuriseeAutorisee) {
        if (f.ModeSecurisation != 0) {
            Boite(ctx,
                  QStringLiteral("Les conditions ne sont pas réunies pour effectuer") + kCRLF +
                      QStringLiteral("une Feuille de Soins Electronique sécurisée") + kCRLF + c.Motif +
                      kCRLF +
                      QStringLiteral("Effectuez une Feuille de Soins papier ou une FSE en mode dégradé."),
                  titreR18, Icone::Information);
            return false;
        }
    } else if (!c.TiersPayantAutorise && f.ModeTiersPayant > 1 && !v.TiersPayantCMU) {
        Boite(ctx,
              QStringLiteral("Les conditions ne sont pas réunies pour effectuer") + kCRLF +
                  QStringLiteral("une Feuille de Soins Electronique en Tiers Payant") + kCRLF + c.Motif +
                  kCRLF + QStringLiteral("Effectuez une Feuille de Soins hors Tiers Payant."),
              titreR18, Icone::Information);
        return false;
    }
    // Radiology approval.
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Vérification Agrement RADIO pour Actes en Z"));
    for (int i = 1; i <= NbLignes(f, f.NbActes); ++i) {
        const LigneActe& l = Ligne(f, i);
        if (l.CodeActe != u"Z" && l.CodeActe != u"ZN") continue;
        // An approval starting with "0" rules out Z and ZN acts altogether. With another one, each
        // such line still needs its own AgrementRadio, and the first line without it refuses the
        // sheet.
        if (f.SituationPS.CodeAgrement1.left(1) == u"0") {
            Boite(ctx,
                  QStringLiteral("Votre agrément radio ne vous autorise pas à coter des actes ") + l.CodeActe,
                  QStringLiteral("Actes de radiologie"));
            return false;
        }
        if (l.AgrementRadio.isEmpty()) {
            Boite(ctx,
                  QStringLiteral(
                      "Votre prescription d'actes de radiologie ne comporte pas un No d'agrément correct."),
                  QStringLiteral("Actes de radiologie"));
            return false;
        }
    }
    if (!REGLES_VALID({ctx.bases.BaseDico, ctx.ihm(),
                       [&ctx](const QString& t) { EcrireTrace(ctx.requete, ctx.horloge, t); }},
                      f))
        return false;
    // Under the CMU, fees above the base are let through for qualifier "E" or for a line attached
    // to another one. A fee of 25,00 on a base of 23,00 with no qualifier and no attachment
    // refuses the sheet.
    if (v.TiersPayantCMU)
        for (int i = 1; i <= NbLignes(f, f.NbActes); ++i) {
            const LigneActe& l = Ligne(f, i);
            if (l.MontantHonoraires > l.BaseRemboursement && l.QualificatifDepense != u"E" &&
                l.LigneRattachee == 0) {
                Boite(ctx,
                      QStringLiteral(
                          "Le montant des honoraires est supérieur à la base de remboursement pour l'acte ") +
                          l.CodeActe + kCRLF +
                          QStringLiteral(
                              "FSE non autorisée car le qualificatif de la dépense est différent de 'E'"),
                      QStringLiteral("FSE non autorisée"));
                return false;
            }
        }
    return true;
}

// --- Travel allowances as act lines ----------------------------------------------------

void IntegrationDeplacements(ContexteExecution& ctx, FeuilleSoins& f) {
    // Adds one act line for each travel allowance and each kilometre entry, so that the place and
    // rate steps treat them like acts. NbActes stays the number of entered acts and NbLignesActes
    // becomes the number of all lines; the later loops choose between them.
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Intégration des ID/IK"));
    // Starting again from NbActes keeps repeated attempts from piling up lines: 3 acts and 2
    // allowances give 5 lines at the first attempt and 5 at the second.
    f.NbLignesActes = f.NbActes;
    // Back to the entered acts: the lines of an earlier attempt go.
    DimensionneActes(f, f.NbActes, true, false);
    // In a context starting with "0" the base that is reimbursed comes from the authority tariff.
    // BaseSecuUnitaire keeps the base of the entry in both cases.
    const bool autorite = f.TexteContexteFSE.left(1) == u"0";
    // C(): the partial-Euro conversion to the cent; R(): rounded to the cent.
    const auto C = [&f](Montant m) {
        return ConversionEuroPartiel(m, 0, f.EuroPartiel, f.MonnaieFSE).enMontant(Arrondi::DemiPair);
    };
    const auto ajouter = [&](const QString& date, const QString& code, std::int32_t quantite, Montant montant,
                             Montant base) {
        ++f.NbLignesActes;
        DimensionneActes(f, f.NbLignesActes, true, true);
        // The reference is taken after the resize, because growing a vector may move its elements.
        // It must not be kept from one call to the next.
        LigneActe& l = Ligne(f, f.NbLignesActes);
        l.DateActe = date;
        l.CodeActe = l.ActePS = l.Cotation = code;
        l.Quantite = quantite;
        l.Coefficient = Taux::depuisEntier(1);
        l.MontantUnitaire = montant;
        l.BaseSecuUnitaire = base;
        l.BaseUnitaire = autorite ? LireTarifAutorite(ctx.bases.BaseDico, ctx.ihm(), code,
                                                      f.SpecialitePSFeuille, f.TexteContexteFSE, Date(date))
                                  : base;
        // The unit amount is brought to the cent before it is multiplied, so the line is an exact
        // multiple of it: 12 km at 0,61 give 7,32.
        l.MontantHonoraires = (C(montant) * quantite).arrondiCentime();
        l.BaseRemboursement = (C(l.BaseUnitaire) * quantite).arrondiCentime();
    };
    // The entries are numbered from 1 like the act lines. The count is held apart from the vector,
    // so the loop is bounded by both.
    for (int j = 1; j <= f.NbLignesID && j < int(f.LigneID.size()); ++j) {
        const IndemniteDeplacement& d = f.LigneID[std::size_t(j)];
        ajouter(d.Date, d.Code, 1, d.Montant, d.Base);
    }
    const auto kilometres = [&](const std::vector<IndemniteKilometrique>& lignes, std::int32_t nb) {
        for (int j = 1; j <= nb && j < int(lignes.size()); ++j) {
            const IndemniteKilometrique& k = lignes[std::size_t(j)];
            // For kilometres the quantity is the distance and the amount is that of one kilometre,
            // whereas an allowance above is one unit.
            ajouter(k.Date, k.Code, k.NbKm, k.Montant, k.Base);
        }
    };
    // The three lists follow the allowances in this order, which is also the order of the lines in
    // the sheet.
    kilometres(f.LigneIK1, f.NbLignesIK1);
    kilometres(f.LigneIK2, f.NbLignesIK2);
    kilometres(f.LigneIK3, f.NbLignesIK3);
}

// --- Place of care ----------------------------------------------------------------------

bool ControleLieuSoins(ContexteExecution& ctx, const FeuilleSoins& f) {
    // Compares each line with the two fields that say whether its act may be done outside the
    // practice and in it. DatesSurPlace lists the dates of care in the practice; any other date
    // counts as outside. The first incompatible line stops the search and gives the message.
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Vérification correspondance entre type d'acte et lieu des soins"));
    db::Recordset table;
    if (const db::Erreur e =
            db::ouvrirSurCle(ctx.bases.BaseDico, QStringLiteral("Reglementation_TABLE_1"), table);
        e.echec()) {
        // Without the table nothing can be checked, and the run is refused instead of going on
        // unchecked.
        Boite(ctx, QStringLiteral("Impossible d'accéder à la table 'Reglementation_TABLE_1'."),
              QStringLiteral("Erreur %1").arg(e.numero));
        return false;
    }
    // Each act code is sought once: a sheet repeats the same few codes.
    std::map<QString, std::optional<std::pair<db::Valeur, db::Valeur>>> lieux;
    QString message;
    for (int i = 1; i <= NbLignes(f, f.NbLignesActes) && message.isEmpty(); ++i) {
        const LigneActe& l = Ligne(f, i);
        auto it = lieux.find(l.CodeActe);
        if (it == lieux.end()) {
            // Stays empty for a code that the table does not hold. That empty result is kept in
            // the map too, so an unknown code is not sought again, and it refuses nothing.
            std::optional<std::pair<db::Valeur, db::Valeur>> lu;
            if (db::trouverCle(table, {l.CodeActe}))
                lu.emplace(table.champ(QStringLiteral("Sujet Hors Cabinet")),
                           table.champ(QStringLiteral("Sujet en Cabinet")));
            it = lieux.emplace(l.CodeActe, std::move(lu)).first;
        }
        if (!it->second) continue;
        const db::Valeur& hors = it->second->first;
        const db::Valeur& cabinet = it->second->second;
        // An empty field is neither true nor false: it never refuses.
        const bool horsVrai = !hors.estNul() && hors.oui(), horsFaux = !hors.estNul() && !hors.oui();
        const bool cabVrai = !cabinet.estNul() && cabinet.oui(),
                   cabFaux = !cabinet.estNul() && !cabinet.oui();
        // An act allowed in both places needs no look at its date.
        if (horsVrai && cabVrai) continue;
        bool surPlace = false;
        for (int k = 1; k <= f.NbDatesSurPlace && k < f.DatesSurPlace.size() && !surPlace; ++k)
            surPlace = f.DatesSurPlace.at(k) == l.DateActe;
        // In the practice a refusal takes an explicit No in the practice field, outside it an
        // explicit No in the other. One case is let through outside: act C with coefficient 2 when
        // the request's specialty is 21.
        bool refuse = false;
        if (surPlace)
            refuse = cabFaux;
        else if (horsFaux)
            refuse = !(l.CodeActe == u"C" && l.Coefficient == Taux::depuisEntier(2) &&
                       ctx.requete.SpecialitePS == 21);
        if (refuse) {
            const QDate d = Date(l.DateActe);
            message = QStringLiteral("Lieu de prestation incompatible avec les actes cotés (") + l.CodeActe +
                      QStringLiteral(")") + kCRLF + QStringLiteral("pour la date du ") +
                      (d.isValid() ? FormatJJMMAAAA(d) : l.DateActe);
        }
    }
    if (message.isEmpty()) return true;
    Boite(ctx, message, QStringLiteral("Lieu d'exécution de la prestation"));
    return false;
}

// --- Rates ----------------------------------------------------------------------------------

bool TauxDeValidation(ContexteExecution& ctx, FeuilleSoins& f, const ServicesValidation& s) {
    // Gives each line its rate and its exoneration reason in three passes: the base rate, the rate
    // linked to the person, then the one kept. The third pass reads what the first two wrote. The
    // loops cover the travel lines as well as the entered acts.
    const ServicesTaux services{ctx.bases.BaseDico,
                                ctx.ihm(),
                                ctx.requete.CategoriePS,
                                f.SpecialitePSFeuille,
                                [&ctx](const QString& t) { EcrireTrace(ctx.requete, ctx.horloge, t); },
                                s.demandeTaux};
    const auto valeur = [](const QString& t) { return ValEntier(t); };
    const int n = NbLignes(f, f.NbLignesActes);
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Recherche du taux de remboursement de base"));
    if (!RechercherLesTauxDeBase(services, f)) return false;
    // Comes after the search because it overwrites what it found: in this case all lines take 090,
    // with reason 0.
    if (f.CodeRegime == u"01" && f.ModeSecurisation == 0 && f.IndicateurAlsaceMoselle == u"O")
        for (int i = 1; i <= n; ++i) {
            Ligne(f, i).TauxBase = QStringLiteral("090");
            Ligne(f, i).JustifTauxBase = QStringLiteral("0");
        }
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Recherche du taux de remboursement lié à la personne."));
    // In mode 0 the rate of the person is not looked up. Putting 000 lets the base rate win the
    // comparison of the third pass.
    if (f.ModeSecurisation != 0)
        TARIF_T2(services, f);
    else
        for (int i = 1; i <= n; ++i) {
            Ligne(f, i).TauxPersonne = QStringLiteral("000");
            Ligne(f, i).JustifTauxPersonne = QStringLiteral("0");
        }
    // The first line speaks for the whole sheet. A rate of 0 with reason "0" means here that the
    // regime does not cover the accident, and no FSE is made.
    if (f.NbActes >= 1 && n >= 1 && f.CodeRegime == u"02" && f.FlagAccidentDroitCommun == 1 &&
        valeur(Ligne(f, 1).TauxPersonne) == 0 && Ligne(f, 1).JustifTauxPersonne == u"0") {
        Boite(ctx,
              QStringLiteral("Accident de la vie privée non pris en charge ") + kCRLF +
                  QStringLiteral("pour cette catégorie d'assuré de la MSA (Code couverture ") +
                  f.CodeCouvertureSoins + u')',
              QStringLiteral("FSE non Autorisée"), Icone::Information);
        return false;
    }
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Détermination du taux à prendre en compte"));
    f.PresenceIndicateurDT = false;
    const QString cent = QStringLiteral("100");
    for (int i = 1; i <= n; ++i) {
        LigneActe& l = Ligne(f, i);
        if (!l.IndicateurDT.isEmpty()) f.PresenceIndicateurDT = true;
        // The first case that fits decides: an HN act at 000, then maternity under regime 3 at
        // 100, then a line with an exoneration code of its own, and last the comparison of the
        // rates found.
        if (l.CodeActe.trimmed() == u"HN") {
            l.Taux = QStringLiteral("000");
            l.JustifExoneration.clear();
            l.QualificatifDepense = QStringLiteral("N");
        } else if (valeur(f.CodeRegime) == 3 && f.FlagMaternite == 1) {
            l.Taux = cent;
            l.JustifExoneration = f.TypeQuestionCouverture == 5 ? QStringLiteral("5") : QStringLiteral("3");
        } else if (!l.CodeExoSpecif.isEmpty()) {
            const qint64 propre = valeur(l.CodeExoSpecif);
            // A code of -2 hands the choice over to the sheet's TypeQuestionCouverture. Then 0
            // gives the base rate, 9 gives 080 and any other value 100: with a base of "070", code
            // 0 gives "070" and code 3 gives "100".
            const qint64 k = propre == -2 ? f.TypeQuestionCouverture : propre;
            l.Taux = k == 0   ? QString::number(valeur(l.TauxBase)).rightJustified(3, u'0')
                     : k == 9 ? QStringLiteral("080")
                              : cent;
            if (propre == -2) {
                l.JustifExoneration = QString::number(f.TypeQuestionCouverture);
            } else {
                // The later lines win: the line's code is the starting reason, a sheet value of 5
                // replaces it, and a personal reason of 4 replaces both.
                l.JustifExoneration = l.CodeExoSpecif;
                if (f.TypeQuestionCouverture == 5) l.JustifExoneration = QStringLiteral("5");
                if (valeur(l.JustifTauxPersonne) == 4) l.JustifExoneration = l.JustifTauxPersonne;
            }
        } else {
            // The higher of the two rates, the base rate on a tie. The steps that follow can raise
            // it but not lower it, and they stop at 100: base "070", person "000" and nature "080"
            // give "080".
            l.Taux = valeur(l.TauxPersonne) > valeur(l.TauxBase) ? l.TauxPersonne : l.TauxBase;
            l.JustifExoneration = l.JustifTauxPersonne;
            const QString nature = TARIF_Nature(f);
            if (l.Taux != cent && valeur(nature) > valeur(l.Taux)) l.Taux = nature;
            const bool exoneration = TARIF_Prestation(f);
            // The exoneration code and rate of the sheet are read after TARIF_Prestation has run
            // on it; keep that order.
            QString code = f.CodeExonerationFSE;
            if (exoneration && l.Taux != cent && valeur(f.TauxExonerationFSE) > valeur(l.Taux))
                l.Taux = f.TauxExonerationFSE;
            if (l.Taux != cent) {
                // The limits differ: a Z or ZN act reaches 100 from coefficient 50 included, an
                // orthodontic one only above 15. A prior-agreement tag starting with "4" is enough
                // for orthodontics whatever the coefficient.
                const bool radio =
                    (l.CodeActe == u"Z" || l.CodeActe == u"ZN") && l.Coefficient >= Taux::depuisEntier(50);
                const bool orthodontie =
                    (l.CodeActe == u"ORT" || l.CodeActe == u"TO") &&
                    (l.Coefficient > Taux::depuisEntier(15) || l.IndicateurEP.trimmed().left(1) == u"4");
                if (radio || orthodontie) {
                    l.Taux = cent;
                    code = QStringLiteral("3");
                }
            }
            // Reasons 4 and 5 found for the person are kept against the code of the sheet. An
            // empty code or "0" also leaves the reason as it was.
            if (l.JustifExoneration != u"4" && l.JustifExoneration != u"5" && code != u"0" && !code.isEmpty())
                l.JustifExoneration = code;
        }
        // Done after all the cases, because qualifier "N" may have been on the line from the start
        // and not just set by the HN case.
        if (l.QualificatifDepense == u"N") l.JustifExoneration.clear();
    }
    return true;
}

// --- Sector-1 overruns -------------------------------------------------------------------

bool ConfirmationDepassements(ContexteExecution& ctx, const FeuilleSoins& f) {
    // Concerns contexts starting with "1"; the others pass without a question. Each overrun gets
    // its own box, and the first one not confirmed refuses the run. The loop stops at the entered
    // acts, so travel lines are not asked about.
    if (f.TexteContexteFSE.left(1) != u"1") return true;
    // In partial-Euro mode the line amounts have been converted, so the label is "E" whatever the
    // currency of the request.
    const QString lettre = ModeEuroPartiel(f.EuroPartiel, f.MonnaieFSE)
                               ? QStringLiteral("E")
                               : LibelleMonnaie(0, MonnaieCourante(ctx.requete), ctx.requete);
    for (int i = 1; i <= NbLignes(f, f.NbActes); ++i) {
        const LigneActe& l = Ligne(f, i);
        if (!(l.MontantHonoraires > l.BaseRemboursement)) continue;
        // A line that already has a qualifier needs no confirmation, nor does a dental flat fee.
        if (!l.QualificatifDepense.isEmpty() || EstForfaitDentaire(l.CodeActe)) continue;
        const QString texte = QStringLiteral("Attention, Cotation acte ") + l.CodeActe + kCRLF +
                              QStringLiteral("Détection d'un dépassement de  ") +
                              FormatMontantGroupe(l.MontantHonoraires - l.BaseRemboursement) + u' ' + lettre +
                              kCRLF + kCRLF + QStringLiteral("Confirmez vous ce dépassement ?");
        if (Boite(ctx, texte, QStringLiteral("P.S. conventionné secteur 1"), Icone::Information,
                  Boutons::OKAnnuler) != Reponse::OK)
            return false;
    }
    return true;
}

// --- The sequence --------------------------------------------------------------------------

namespace {

// The card and reader errors that the user can put right on the spot, for which Formatage offers
// another try. It expects the code as CodeSSV gives it, not the one the call returned.
bool CodeAvecNouvelEssai(std::int32_t code) {
    switch (code) {
    case kCarteCPSAbsente:
    case kCodePorteurFaux:
    case kCarteCPSBloquee:
    case kCarteIllisible:
    case kDelaiLecteurDepasse:
    case kCommunicationLecteur:
    case kCarteVoraraNonConforme:
    case kCarteCPSNonConforme:
        return true;
    default:
        return false;
    }
}

void EcrireLigneReponse(ContexteExecution& ctx, const QString& ligne) {
    EcrireReponse(ctx.requete, ctx.horloge, {ligne});
}

// The formatting by the card services, retried while the professional asks
// for it. True with the answer on success; false once the failure answer is
// written (the window then closes).
bool Formatage(ContexteExecution& ctx, FeuilleSoins& f, QByteArray& reponse) {
    static const char* const kTraces[] = {"Appel fonction Formatage FSE (mode non sécurisé)",
                                          "Appel fonction Formatage FSE (mode sécurisé sans Vorara)",
                                          "Appel fonction Formatage FSE (mode sécurisé FSE visite)",
                                          "Appel fonction Formatage FSE (mode sécurisé avec CPS + Vorara)"};
    for (;;) {
        // Clamped because it also chooses among the four trace texts above. The same clamped value
        // is sent to the card services.
        const int mode = std::clamp<int>(f.ModeSecurisation, 0, 3);
        reponse.clear();
        EcrireTrace(ctx.requete, ctx.horloge, QString::fromUtf8(kTraces[mode]));
        // In mode 0 no reader takes part and both names go empty. In the other modes they are
        // asked for again at each try.
        const QString ps = mode == 0 ? QString() : NomLADLecteur(ctx, 0);
        const QString sv = mode == 0 ? QString() : NomLADLecteur(ctx, 2);
        const AppelLexbrid appel =
            Formater_FSE(ctx, ps, sv, QString(), QString::number(mode), f.GroupesFSE, reponse);
        const std::int32_t code = appel.code;
        // Both conditions are needed: a code of 0 means success only if the call took place.
        if (appel.effectue && code == 0) return true;
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Code erreur retourné : ") + CodeHexa(code));
        definirPointeur(Pointeur::Defaut);
        const QString texte = LibelleErreurSSV(ctx.bases.BaseDico, code);
        const QString premiere = PremiereLigne(texte);
        bool abandon = false;
        // The reduced code serves the comparisons and the message box, while the answer line for
        // the host gets the code as returned.
        const std::int32_t c = CodeSSV(code);
        if (CodeAvecNouvelEssai(c)) {
            const QString conseil = c == kCarteVoraraNonConforme ? QStringLiteral("Vérifiez la carte VORARA.")
                                    : c == kCarteCPSNonConforme
                                        ? QStringLiteral("Vérifiez la carte CPS.")
                                        : QStringLiteral("Veuillez corriger le problème.");
            // On OK the loop starts again with nothing written for the host, so an error put right
            // in time leaves no trace in the answer. Otherwise `abandon` records that the user has
            // already seen the message.
            if (Boite(ctx, premiere + kCRLF + conseil + kCRLF, QStringLiteral("Fonction SSV : Formater FSE"),
                      Icone::Exclamation, Boutons::OKAnnuler) == Reponse::OK)
                continue;
            abandon = true;
        }
        // Written once, when no further try will follow. After a cancelled retry the detailed
        // message is left out, the box having shown its first line.
        EcrireLigneReponse(ctx, LigneErreurSSV(code, texte));
        if (!abandon) {
            AfficherMessageErreur(ctx.communs, std::int32_t(c), texte,
                                  QStringLiteral("Fonction SSV : Formater FSE"), QString());
            // Both bounds are excluded: for codes 0x9001 to 0xFEFF the groups that were sent are
            // shown after the message.
            if (c > 0x9000 && c < 0xFF00) AfficherGroupeInfo(ctx.communs, f.GroupesFSE);
        }
        return false;
    }
}

// In mode 0 the option decides: "O" prints, "D" asks, anything else prints nothing. In the other
// modes the chosen payment mode decides, through its EditionQuittance field, which must be 1; no
// choice or an unknown code prints nothing. Printing is given just the FSE number, so the sheet
// has to be stored before.
void ImpressionQuittance(ContexteExecution& ctx, const FeuilleSoins& f) {
    bool imprimer = false;
    if (f.ModeSecurisation == 0) {
        if (f.OptionImpressionQuittance == u"O")
            imprimer = true;
        else if (f.OptionImpressionQuittance == u"D")
            imprimer = Boite(ctx, QStringLiteral("Edition de la Quittance ?"),
                             QStringLiteral("Quittance en Mode Dégradé"), Icone::Question,
                             Boutons::OuiNon) == Reponse::Oui;
    } else if (f.Liste_reglt.Selection >= 0) {
        const QString code = f.Liste_reglt.cellule(f.Liste_reglt.Selection, 1);
        const auto edition = db::valeurParCle(ctx.bases.BaseGroupe, QStringLiteral("Mode reglement"), {code},
                                              QStringLiteral("EditionQuittance"));
        imprimer = edition && edition->entier() == 1;
    }
    if (imprimer) ImprimerQuittance(ServicesImpressionDe(ctx), f.NumeroFSE);
}

void FeuillePapier(ContexteExecution& ctx, const FeuilleSoins& f) {
    const qint16 lu = parametres::LireParametreEntier(ctx.bases, CodeParametre::QuestionFeuillePapier);
    const QString texte =
        QStringLiteral("ATTENTION :") + kCRLF +
        QStringLiteral("La remise d'une feuille de soins papier, est obligatoire avec les FSE en mode "
                       "dégradé.") +
        kCRLF +
        QStringLiteral("Le patient, ou le praticien, devra impérativement envoyer cette feuille de "
                       "soins papier à la caisse.") +
        kCRLF + kCRLF + QStringLiteral("\t\tImprimer la feuille de soins papier ?.");
    // The setting remembers the last answer, 256 for No and 0 for Yes, and serves to preselect the
    // same button.
    const Reponse r = Boite(ctx, texte, QStringLiteral("Edition de l'imprimé Cerfa"), Icone::Question,
                            Boutons::OuiNon, lu == 256 ? 1 : 0);
    qint16 retenu = 256;
    if (r == Reponse::Oui) {
        retenu = 0;
        qint16 type = 0;
        ImprimerQuittanceFSE(ServicesImpressionDe(ctx), f.NumeroFSE, false, type);
    }
    // The base is written only when the answer differs from the last one.
    if (retenu != lu)
        parametres::EcrireParametre(ctx.bases, CodeParametre::QuestionFeuillePapier, QString::number(retenu));
}

// Does nothing in mode 2, for a payment type other than 2, or when the patient's share is not
// above 0. Without a card payment service, the failure line goes to B_PCB.REP so that the host
// finds an answer there.
void PaiementCarte(ContexteExecution& ctx, const FeuilleSoins& f, const ServicesValidation& s) {
    if (f.ModeSecurisation == 2 || TypeModeReglementSaisi(f) != 2) return;
    const Montant part = GetPartPatient(f);
    if (!(part > Montant())) return;
    if (s.PaiementCarteBancaire) {
        s.PaiementCarteBancaire(part, f.TotalFSE, f.MonnaieFSE);
        return;
    }
    EcrireReponse(ctx.requete, {QStringLiteral("ERR0999 Traitement non effectué")},
                  QStringLiteral("B_PCB.REP"));
}

} // namespace

IssueValidation ValidationFeuille(ContexteExecution& ctx, FeuilleSoins& f, const ServicesValidation& s) {
    // A second call on a sheet already being validated returns at once and leaves the flag up; the
    // call that raised it lowers it. The flag is in the sheet, so ValidationFSE called directly is
    // not covered.
    if (f.ValidationEnCours) return IssueValidation::DejaEnCours;
    f.ValidationEnCours = true;
    const IssueValidation r = ValidationFSE(ctx, f, s);
    f.ValidationEnCours = false;
    return r;
}

// Runs the whole sequence. Refusee means that nothing was formatted. FormatageEchoue and
// NonEnregistree come with a failure answer for the host, and Terminee means that the FSE is in
// the base. FermetureSansQuestion is set for a failed formatting and for a finished run, not for a
// refusal or a failed storage.
IssueValidation ValidationFSE(ContexteExecution& ctx, FeuilleSoins& f, const ServicesValidation& services) {
    // The manual rate entry is the care sheet's rate window once it is
    // registered.
    ServicesValidation s = services;
    // Filled in only when the caller gave none, and on the copy, so the caller's services stay as
    // they were.
    if (!s.demandeTaux)
        if (const auto& fenetres = Tarification(ctx).fenetres) s.demandeTaux = DemandeTauxDe(*fenetres);
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("*** Bouton Validation"));
    f.ErreurAMCSignalee = false;
    EtatValidation v;
    // The entry checks come first because they fill `v`: the rights check uses its act dates and
    // CMU flag, and the regulatory check uses that flag.
    if (!ControlesSaisieFeuille(ctx, f, s, v)) return IssueValidation::Refusee;
    if (!ControleDroitsValidation(ctx, f, s, v)) return IssueValidation::Refusee;
    if (!ConditionsReglementaires(ctx, f, v)) return IssueValidation::Refusee;
    // From here on the hourglass; every ending leaves the default pointer.
    struct Sablier {
        // The destructor runs at each return below, so no ending has to restore the pointer
        // itself. A copy would restore it too early, hence the deleted copy operations.
        Sablier() { definirPointeur(Pointeur::Sablier); }
        ~Sablier() { definirPointeur(Pointeur::Defaut); }
        Sablier(const Sablier&) = delete;
        Sablier& operator=(const Sablier&) = delete;
    } sablier;
    // Placed before the place and rate checks, which have to see the travel lines it adds.
    IntegrationDeplacements(ctx, f);
    if (!ControleLieuSoins(ctx, f)) return IssueValidation::Refusee;
    if (!TauxDeValidation(ctx, f, s)) return IssueValidation::Refusee;
    if (!ConfirmationDepassements(ctx, f)) return IssueValidation::Refusee;
    if (!INIT_GROUPE(ctx, f, ReglesGroupesDuMoteur(ctx, f))) {
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Retour INIT_GROUPE = Faux"));
        return IssueValidation::Refusee;
    }
    // Read after the groups are built: ConstruireGroupe1910 replaces TotalFSE and TotalAMC with
    // the amounts the FSE declares, and the share and the confirmation below must match them.
    const Montant part = GetPartPatient(f);
    // Here the amount counts, not the tiers payant mode: a sheet in tiers payant that leaves 5,00
    // to the patient needs a payment mode too. Mode 2 is exempt.
    if (f.ModeSecurisation != 2 && f.Liste_reglt.Selection == -1 && part > Montant()) {
        definirPointeur(Pointeur::Defaut);
        Boite(ctx, QStringLiteral("Le mode de règlement de la part patient n'a pas été saisi."),
              QStringLiteral("Attention"));
        return IssueValidation::Refusee;
    }
    // The last point where the run can be refused before the card services are called. The amounts
    // shown are rounded copies, and the sheet's totals are left as they are.
    if (parametres::LireParametreLong(ctx.bases, CodeParametre::ConfirmationMontants) == 1) {
        MontantsAConfirmer m;
        m.Total = f.TotalFSE.arrondiCentime();
        m.AMO = f.TotalAMO.arrondiCentime();
        m.AMC = f.TotalAMC.arrondiCentime();
        m.Assure = part.arrondiCentime();
        m.NoFSE = QStringLiteral("No FSE ") + QString::number(f.NumeroFSE);
        if (!ConfirmeMontants(ctx, m)) return IssueValidation::Refusee;
    }
    // The group viewer is looked at with the default pointer.
    const bool visu = VisuGroupesSSV(ctx.requete);
    const auto visualiser = [&ctx](const QByteArray& groupes) {
        definirPointeur(Pointeur::Defaut);
        AfficherGroupeInfo(ctx.communs, groupes);
        definirPointeur(Pointeur::Sablier);
    };
    if (visu) visualiser(f.GroupesFSE);
    // A sheet paid by card may write B_PCB.REP: its failure line goes first,
    // before anything leaves the run, so that an earlier run's debit is
    // never read as this one's.
    if (f.ModeSecurisation != 2 && TypeModeReglementSaisi(f) == 2)
        EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0999 Traitement non effectué")},
                      QStringLiteral("B_PCB.REP"));
    QByteArray reponse;
    if (!Formatage(ctx, f, reponse)) {
        // Formatage has already written the failure answer, so the window can close without
        // asking.
        f.FermetureSansQuestion = true;
        return IssueValidation::FormatageEchoue;
    }
    if (visu) visualiser(reponse);

    // The answer's groups: 6 the grouping key, 7 the B2 invoice.
    DonneesCartes& cartes = Cartes(ctx);
    // Emptied before decoding, so that an answer without group 6 or 7 leaves empty fields and not
    // those of a former sheet.
    cartes.GroupeFSE6 = {};
    cartes.GroupeFSE7 = {};
    for (const GroupeInformation& g : GroupesDeReponse(reponse))
        DecoderGroupe(cartes, g.numero, g.donnees);
    DonneesFSE donnees;
    donnees.TiersPayantCMU = v.TiersPayantCMU;
    donnees.Regroupement = cartes.GroupeFSE6.Champ[1];
    donnees.FactureB2 = cartes.GroupeFSE7.Champ[1];
    // The text is built in all modes but goes to one place: with the stored data in mode 2,
    // otherwise to the publication that makes the file.
    const QString texteFAC = ConstitutionFichierFAC(f, ctx.requete);
    if (f.ModeSecurisation == 2) donnees.FactureVisite = texteFAC;

    // What the host is to read is made ready before the commit and shown
    // right after it: a run killed in between leaves the record the next
    // run publishes from.
    PublicationFSE publication = PreparerPublication(ctx, f.NumeroFSE, ReponseValidation(f),
                                                     f.ModeSecurisation != 2 ? texteFAC : QString());

    // One transaction: the receipt data, the FSE row, the visit sheet's
    // reader copy, the number's reservation, the record of the answer and
    // the last card reading, spent on this sheet. Nothing is half-stored,
    // and one commit costs the disk syncs of one.
    const auto dansLaTransaction = [&ctx, &publication, &f] {
        // An error returned from here makes the whole storage fail, FSE row included, so no sheet
        // is committed without the record of its answer. The card setting below does not have that
        // power.
        if (db::Erreur e = EnregistrerPublication(ctx, publication); e.echec()) return e;
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("RAZ paramètre 'interrogation Carte'"));
        // Its failure never keeps the sheet from being stored.
        parametres::EcrireParametre(ctx.bases, CodeParametre::DerniereCarteVorara,
                                    DerniereCarteRemiseAZero(f.DerniereLectureCarte));
        return db::Erreur();
    };
    if (const db::Erreur e = StockerFSE(ctx, f, donnees, dansLaTransaction); e.echec()) {
        // Dropped first, since the answer prepared announces a success. The host gets the storage
        // failure instead. The card services have formatted the sheet by then, hence an outcome of
        // its own and not a plain refusal.
        AbandonnerPublication(publication);
        Boite(ctx,
              QStringLiteral("Problème d'enregistrement de la FSE dans la base.") + kCRLF +
                  QStringLiteral("Erreur %1").arg(e.numero) + kCRLF + e.description,
              QStringLiteral("Enregistrement de la FSE"));
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Problème d'enregistrement de la FSE, erreur %1").arg(e.numero));
        EcrireLigneReponse(ctx, ReponseStockageImpossible(f, e));
        return IssueValidation::NonEnregistree;
    }
    if (f.ModeSecurisation != 2)
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Création de ") + ctx.requete.RepEchange + kFichierFAC);
    // The FSE is committed at this point, so a failure to publish is told and traced but does not
    // change the outcome: reporting a failed run would make a stored sheet look lost.
    if (!Publier(ctx, publication)) {
        // Why, when known: its name taken, the disk full.
        ctx.ihm().information(
            QStringLiteral("Problème lors de l'écriture du fichier B_SFC.FAC") +
                (publication.raisonFAC.isEmpty() ? QString() : kCRLF + publication.raisonFAC),
            QStringLiteral("Fichier de sortie"), dialogues::Icone::Exclamation);
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Problème survenu lors de l'écriture de ") + ctx.requete.RepEchange +
                        kFichierFAC);
    }
    // Both prints come after the commit because they find the sheet by its FSE number. The paper
    // sheet question belongs to mode 0.
    ImpressionQuittance(ctx, f);
    if (f.ModeSecurisation == 0) FeuillePapier(ctx, f);

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Validation FSE terminée"));
    definirPointeur(Pointeur::Defaut);
    // Left to the end, so that no payment is asked for on a sheet that could not be formatted or
    // stored.
    PaiementCarte(ctx, f, s);
    f.FermetureSansQuestion = true;
    return IssueValidation::Terminee;
}
