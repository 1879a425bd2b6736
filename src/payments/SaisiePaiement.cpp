/*
 * Runs the payment entry dialog without its widgets: the fields live in EtatAjoutPmt, while the
 * opener's presets and the result live in EtatRecettes. ActiverAjoutPmt must come first, since it
 * fills the fields and the starting currency and amount that later mode and currency changes rely
 * on. Handlers for leaving a field tidy what was typed, but ValiderAjoutPmt reads and checks the
 * fields again before it fills PaiementSaisi. An accepted payment sets bValide, which lets
 * AnnulerAjoutPmt close without a question or a reset; otherwise closing may ask first and then
 * empties the result.
 */
#include "payments/SaisiePaiement.h"

#include "common/DatesSaisies.h"
#include "common/MonnaieCourante.h"
#include "common/SaisiesControlees.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TextePaiement.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

const QString kTitreDatePaiement = QStringLiteral("Date de paiement");
const QString kTitreDateDifferee = QStringLiteral("Date d'encaissement différé");

void avertir(const ServicesAjoutPmt& s, const QString& texte) {
    s.ihm.message({texte, s.recettes.ajoutPmt.Caption, Icone::Exclamation, Boutons::OK, 0});
}

// An empty title falls back to the dialog's own caption. Any answer other than Oui counts as a
// refusal.
bool confirmer(const ServicesAjoutPmt& s, const QString& texte, const QString& titre) {
    return s.ihm.message({texte, titre.isEmpty() ? s.recettes.ajoutPmt.Caption : titre, Icone::Question,
                          Boutons::OuiNon, 0}) == Reponse::Oui;
}

// The text is passed by reference and may be rewritten by the reader, so callers hand over a copy
// and store it back only on success. Zero is the reader's code for an accepted date.
bool lireDate(const ServicesAjoutPmt& s, QString& texte, const QString& titre) {
    return AnalyseSaisieDate(texte, titre, 0, &s.ihm, s.horloge) == 0;
}

// "|" and tabs become blanks: they would split the payment text.
QString sansSeparateurs(QString texte) {
    return texte.replace(u'|', u' ').replace(u'\t', u' ');
}

} // namespace

void ActiverAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    ChampsAjoutPmt& f = s.recettes.ajoutPmt;
    // From here on the currency is 0 or 1, which the switch in ChangerMonnaieAjoutPmt relies on.
    if (f.iMonnaiePmt != 1) f.iMonnaiePmt = 0;
    // The amount due is the starting value, so choosing a mode before an amount is typed proposes
    // the full sum.
    a.MontantMemorise = f.ResteDu;
    a.MonnaieInitiale = f.iMonnaiePmt;
    if (!f.bPartiel) a.Label5 = QStringLiteral("Montant dû :");
    a.LabelMonnaie = LibelleMonnaie(1, f.iMonnaiePmt, s.requete);
    a.btMonnaieVisible = (f.iModeFenetre & 2) != 0;
    a.APhonoraires = FormatMontant2(f.Honoraires);
    a.APaRegler = FormatMontant2(f.ResteDu);
    a.APdate = FormatJJMMAAAA(f.DatePmt);
    // A negative preset means no amount: the field is left alone. Zero is a real preset and is
    // shown.
    if (f.MontantPmt >= Montant()) a.APpaiement = FormatMontant2(f.MontantPmt);
    a.APpaiementActif = !f.BloquerMnt;
    // The amount and payer have to be in place before ChoisirModeAjoutPmt is called below, because
    // it reads both back from the fields and would otherwise save an empty payer over the preset
    // one.
    if (!f.sNomPayeur.isEmpty()) a.APpayeur = f.sNomPayeur;
    const bool tp = (f.iModeFenetre & 8) != 0;
    if ((f.ModeReglement >= 0 && f.ModeReglement <= 4) || tp) {
        if (tp) {
            a.libelleOption4 = QStringLiteral("Tiers Payant");
            a.bOptionTP = true;
        }
        // A preset outside 0 to 4 gets this far only through bit 8 of iModeFenetre; no option is
        // then chosen and the mode stays as given.
        if (f.ModeReglement >= 0 && f.ModeReglement <= 4) ChoisirModeAjoutPmt(a, s, f.ModeReglement);
        if (!f.DebloquerModeRegl) a.cadreModesActif = false;
    } else if (f.iModeFenetre & 1) {
        a.gratuitVisible = false;
        ChoisirModeAjoutPmt(a, s, 4);
    } else if (f.ModeReglement == mode_paiement::TiersPayant) {
        a.libelleOption4 = QStringLiteral("Tiers Payant");
        a.bOptionTP = true;
        ChoisirModeAjoutPmt(a, s, 4);
        a.cadreModesActif = false;
    } else {
        // A negative mode means none chosen yet; ValiderAjoutPmt refuses it until an option is
        // picked.
        f.ModeReglement = -2;
    }
    if (!f.sNumCHQ.isEmpty()) a.NumCheque = f.sNumCHQ;
    a.ChkCCP = f.bCCP;
    a.ChkHorsPlace = f.bHP;
    const QDate differe = LireDateAuFormat(f.sDateDiff, FormatDate::JJMMAAAA);
    if (differe.isValid()) a.txtDateDifferee = FormatJJMMAAAA(differe);
}

// The first matching rule wins: a partial payment selects the proposed amount for overtyping, then
// come an empty amount, an empty payer and a missing cheque number.
FocusAjoutPmt FocusInitialAjoutPmt(const EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    const ChampsAjoutPmt& f = s.recettes.ajoutPmt;
    // "Gratuit" preset has disabled the amount: the focus goes on down the list.
    if (f.bPartiel && !f.BloquerMnt && a.APpaiementActif) return FocusAjoutPmt::MontantSelectionne;
    if (a.APpaiement.isEmpty() && !f.BloquerMnt && a.APpaiementActif) return FocusAjoutPmt::Montant;
    if (a.APpayeur.isEmpty() && a.APpayeurActif) return FocusAjoutPmt::Payeur;
    if (a.NumCheque.isEmpty() && f.ModeReglement == mode_paiement::Cheque) return FocusAjoutPmt::Cheque;
    return FocusAjoutPmt::Aucun;
}

void ChangerMonnaieAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    ChampsAjoutPmt& f = s.recettes.ajoutPmt;
    // An amount too large to convert, or no amount ("1e3"), stays as typed,
    // refused at OK.
    const bool illisible = !f.BloquerMnt && !MontantSaisiValide(a.APpaiement);
    // The typed text has to be resolved in the old currency, before iMonnaiePmt is switched.
    if (!f.BloquerMnt && !illisible) a.APpaiement = ConvertirMontantSaisi(a.APpaiement, f.iMonnaiePmt);
    const std::int16_t nouvelle = f.iMonnaiePmt == 0 ? 1 : 0;
    f.iMonnaiePmt = nouvelle;
    a.LabelMonnaie = LibelleMonnaie(1, nouvelle, s.requete);
    // The preset amounts never change: switching back shows them exactly.
    const auto montre = [&](Montant m) {
        return FormatMontant2(nouvelle == a.MonnaieInitiale ? m : ConvertirFrancEuro(m, nouvelle));
    };
    a.APhonoraires = montre(f.Honoraires);
    a.APaRegler = montre(f.ResteDu);
    // This may hold a typed amount rather than a preset, so it is converted from its current value
    // at each switch.
    a.MontantMemorise = ConvertirFrancEuro(a.MontantMemorise, nouvelle);
    // A locked amount follows the same rule as the presets and starts from MontantPmt each time; a
    // free one is converted from the text just resolved above.
    const Montant montant =
        f.BloquerMnt
            ? (nouvelle == a.MonnaieInitiale ? f.MontantPmt : ConvertirFrancEuro(f.MontantPmt, nouvelle))
            : ConvertirFrancEuro(ConvertirEnMontant(a.APpaiement), nouvelle);
    if (!illisible) a.APpaiement = montant >= Montant() ? FormatMontant2(montant) : QString();
}

void QuitterDateAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    ChampsAjoutPmt& f = s.recettes.ajoutPmt;
    QString texte = a.APdate;
    if (lireDate(s, texte, kTitreDatePaiement)) {
        f.DatePmt = LireDateAuFormat(texte, FormatDate::JJMMAAAA);
        // This is only a notice: a later date is kept.
        if (f.DatePmt > s.horloge.aujourdhui())
            s.ihm.message(
                {QStringLiteral("Attention:\r\nLa date de paiement saisie est postérieure à la date "
                                "d'aujourd'hui."),
                 QStringLiteral("Date du paiement"), Icone::Information, Boutons::OK, 0});
    }
    // The field is rewritten in both cases. After a refused text, DatePmt still holds the previous
    // date, which comes back on screen.
    a.APdate = FormatJJMMAAAA(f.DatePmt);
}

void QuitterMontantAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    if (!a.APpaiement.isEmpty() && MontantSaisiValide(a.APpaiement))
        a.APpaiement = ConvertirMontantSaisi(a.APpaiement, s.recettes.ajoutPmt.iMonnaiePmt);
}

bool ProposerDateDiffereeAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    const QDate paiement = s.recettes.ajoutPmt.DatePmt;
    if (!a.txtDateDifferee.trimmed().isEmpty() || !paiement.isValid()) return false;
    const QDate fin(paiement.year(), paiement.month(), paiement.daysInMonth());
    // On the last day of the month there is no later day to propose. A payment of 10 March gives
    // 31 March, but one of 31 March gives nothing.
    if (paiement >= fin) return false;
    a.txtDateDifferee = FormatJJMMAAAA(fin);
    return true;
}

void QuitterDateDiffereeAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    QString texte = a.txtDateDifferee.trimmed();
    if (texte.isEmpty()) {
        a.txtDateDifferee = texte;
        return;
    }
    // Not read: left as typed, the reader has said why.
    if (lireDate(s, texte, kTitreDateDifferee)) a.txtDateDifferee = texte;
}

// Reads the shared mode, so the answer is current only after ChoisirModeAjoutPmt has stored the
// option.
bool ZoneChequeVisible(const EtatRecettes& recettes) {
    return recettes.ajoutPmt.ModeReglement == mode_paiement::Cheque;
}

void ChoisirModeAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s, std::int16_t option) {
    ChampsAjoutPmt& f = s.recettes.ajoutPmt;
    const Montant lu = ConvertirEnMontant(a.APpaiement);
    // Zero is not remembered, so the amount survives a passage through Gratuit. With 23,00 typed,
    // Gratuit shows 0,00; choosing Cheque next reads that zero, keeps 23,00 in memory and shows it
    // again.
    if (!lu.estNul()) a.MontantMemorise = lu;
    // "Aucun" is the text Gratuit puts in the field; skipping it keeps the real payer's name for
    // the next mode.
    if (a.APpayeur != u"Aucun") f.sNomPayeur = a.APpayeur;
    f.ModeReglement = option;
    if (option == mode_paiement::Gratuit) {
        a.APpaiement = FormatMontant2(Montant());
        a.APpaiementActif = false;
        a.APpayeur = QStringLiteral("Aucun");
        a.APpayeurActif = false;
        return;
    }
    a.APpaiement = FormatMontant2(a.MontantMemorise);
    // Leaving Gratuit reopens the amount only if the opener did not lock it.
    a.APpaiementActif = !f.BloquerMnt;
    a.APpayeur = f.sNomPayeur;
    a.APpayeurActif = true;
}

// Checks run in order and the first failure returns false with the dialog still open. Currency,
// amount due and amount are written to PaiementSaisi before the later checks, so its content
// counts only after a true return.
bool ValiderAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    ChampsAjoutPmt& f = s.recettes.ajoutPmt;
    PaiementSaisi& p = s.recettes.paiementSaisi;
    QString date = a.APdate;
    if (!lireDate(s, date, kTitreDatePaiement)) return false;
    a.APdate = date;
    f.DatePmt = LireDateAuFormat(date, FormatDate::JJMMAAAA);
    if (a.APpaiement.trimmed().isEmpty()) {
        avertir(s, QStringLiteral("Le montant du paiement n'est pas indiqué."));
        return false;
    }
    // Beyond what the fields hold, the conversion would wrap.
    if (MontantSaisiTropGrand(a.APpaiement)) {
        avertir(s, kMessageMontantTropEleve);
        return false;
    }
    // Read, "1e3" would be 1,00 and "-25" a negative payment.
    if (!MontantSaisiValide(a.APpaiement)) {
        avertir(s, QStringLiteral("Le format est invalide.\r\nFormat à utiliser : ") +
                       FormatMontant2(ConvertirEnMontant(QStringLiteral("124.56"))));
        return false;
    }
    a.APpaiement = ConvertirMontantSaisi(a.APpaiement, f.iMonnaiePmt);
    p.Monnaie = f.iMonnaiePmt;
    const bool resteLu = LireNombre(a.APaRegler).has_value();
    const bool montantLu = LireNombre(a.APpaiement).has_value();
    // Both sums are rounded to the cent before they are compared, so no smaller fraction can
    // appear as an unpaid remainder.
    p.ResteDu = ConvertirEnMontant(a.APaRegler).arrondiCentime();
    p.Montant = ConvertirEnMontant(a.APpaiement).arrondiCentime();
    if (!resteLu || !montantLu) {
        avertir(s, QStringLiteral("Le format est invalide.\r\nFormat à utiliser : ") +
                       FormatMontant2(ConvertirEnMontant(QStringLiteral("124.56"))));
        return false;
    }
    if (p.Montant < Montant()) {
        avertir(s, QStringLiteral("Le montant du paiement n'est pas une valeur valide."));
        return false;
    }
    // Gratuit is exempt because ChoisirModeAjoutPmt has set its amount to zero.
    if (f.ModeReglement != mode_paiement::Gratuit && p.Montant <= Montant()) {
        avertir(s, QStringLiteral("Le montant d'un paiement ne peut pas être égal à zéro."));
        return false;
    }
    if (f.ModeReglement < 0) {
        avertir(s, QStringLiteral("Vous n'avez pas indiqué le mode de paiement "));
        return false;
    }
    // With 50,00 due, paying 60,00 leaves -10,00 and is refused, while paying 30,00 leaves 20,00
    // and goes on to the unpaid question below.
    const Montant reste = (p.ResteDu - p.Montant).arrondiCentime();
    if (reste < Montant()) {
        avertir(s, QStringLiteral("Le montant du paiement ne peut être supérieur au montant dû."));
        return false;
    }
    // Cleared first so that a date from the opener or an earlier attempt does not stay with a
    // payment that is no longer a deferred cheque.
    f.sDateDiff.clear();
    if (f.ModeReglement == mode_paiement::Cheque && !a.txtDateDifferee.trimmed().isEmpty()) {
        QString differe = a.txtDateDifferee.trimmed();
        if (!lireDate(s, differe, kTitreDateDifferee)) return false;
        a.txtDateDifferee = differe;
        // The same day also raises the question, since the deferred date has to be strictly later.
        if (LireDateAuFormat(differe, FormatDate::JJMMAAAA) <= f.DatePmt &&
            !confirmer(s,
                       QStringLiteral("Pour être opérationnelle, la date d'encaissement différé\r\ndoit être "
                                      "postérieure à la date du paiement.\r\n\r\nValider malgré tout ?"),
                       QStringLiteral("Problème de date")))
            return false;
        f.sDateDiff = differe;
    }
    if (a.APpayeur.isEmpty() &&
        !confirmer(s, QStringLiteral("Les zones ne sont pas toutes renseignées.\r\nValider malgré tout ?"),
                   {}))
        return false;
    // An announced partial payment is expected to leave a remainder, and Gratuit leaves the whole
    // sum at this point, so neither is asked about.
    if (!f.bPartiel && reste > Montant() && f.ModeReglement != mode_paiement::Gratuit &&
        !confirmer(
            s,
            QStringLiteral("Il restera un impayé de %1 %2 par rapport au montant dû.\r\n\r\nContinuer ?")
                .arg(FormatMontant2(reste), LibelleMonnaie(0, f.iMonnaiePmt, s.requete)),
            {}))
        return false;
    // Option 4 serves both modes; bOptionTP tells which one was on offer. This has to precede the
    // copy into p.Mode.
    if (f.ModeReglement == mode_paiement::Virement && a.bOptionTP)
        f.ModeReglement = mode_paiement::TiersPayant;
    p.Mode = f.ModeReglement;
    p.NomPayeur = sansSeparateurs(a.APpayeur);
    p.NumCheque = sansSeparateurs(a.NumCheque);
    p.HorsPlace = a.ChkHorsPlace;
    p.CCP = a.ChkCCP;
    p.DatePmt = f.DatePmt;
    p.DateDiff = f.sDateDiff;
    // The field showed 0,00, but the result carries the full sum due: 23,00 due gives a Gratuit
    // payment of 23,00.
    if (p.Mode == mode_paiement::Gratuit) {
        p.Montant = p.ResteDu;
        p.NomPayeur = QStringLiteral("Aucun");
    }
    a.bValide = true;
    return true;
}

bool AnnulerAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s) {
    const ChampsAjoutPmt& f = s.recettes.ajoutPmt;
    if (!a.bValide) {
        const Montant du = ConvertirEnMontant(a.APaRegler.trimmed());
        const QString lettre = LibelleMonnaie(0, f.iMonnaiePmt, s.requete);
        const QString impaye = QStringLiteral("L'annulation va générer un impayé de %1 %2\r\nContinuer ?")
                                   .arg(FormatMontant2(du), lettre);
        const QString titre = QStringLiteral("Annulation du paiement");
        // With bit 4 the question is put even when nothing is due, as the care sheet remains.
        // Without it, the question needs both bMessIfCancel and a positive sum due.
        if (f.iModeFenetre & 4) {
            const QString texte =
                du > Montant()
                    ? impaye + QStringLiteral("\r\n\r\nRemarque:\r\nL'annulation du paiement n'annulera pas "
                                              "la feuille de soins venant d'être saisie.")
                    : QStringLiteral("Attention, l'annulation du paiement n'annulera pas la feuille de "
                                     "soins venant d'être saisie.\r\nConfirmer l'annulation du paiement ?");
            if (!confirmer(s, texte, titre)) return false;
        } else if (f.bMessIfCancel && du > Montant() && !confirmer(s, impaye, titre)) {
            return false;
        }
        // Everything typed is dropped except the payment date already in the result. Currency -1
        // cannot come from an accepted payment, which carries 0 or 1.
        PaiementSaisi& p = s.recettes.paiementSaisi;
        const QDate date = p.DatePmt;
        p = PaiementSaisi{};
        p.Monnaie = -1;
        p.DatePmt = date;
    }
    return true;
}
