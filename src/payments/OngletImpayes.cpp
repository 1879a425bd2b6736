// The unpaid tab of the payment validation window: its lists, its buttons
// and what they change in the window's amounts.
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "payments/ValidationPaiements.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TextePaiement.h"
#include "receipts/TropPercus.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;

// Read from the window's state at each call, so a change of currency counts from the next amount
// computed.
bool euros(const EtatValidPmts& e) {
    return e.entrees.MonnaieRecettes == 1;
}

// Any value other than 1 falls on list 0, which keeps the index inside the two lists.
ListeImpayes& courante(EtatValidPmts& e) {
    return e.impayes[e.ListeImpayesCourante == 1 ? 1 : 0];
}

// The lists are read independently: a failure on the first does not stop the second. A failure
// that comes without a text shows no message.
void remplir(EtatValidPmts& e, const ServicesValidPmts& s) {
    for (std::int16_t i = 0; i < 2; ++i) {
        QString erreur;
        if (!RemplirListeImpayes(e.impayes[i], s.recettes, s.bases, e.NumDossierTexte, i == 0, euros(e),
                                 &erreur) &&
            !erreur.isEmpty())
            s.ihm.message(
                {erreur, QStringLiteral("Lecture des impayés"), Icone::Exclamation, Boutons::OK, 0});
    }
}

void chargerTropPercu(EtatValidPmts& e, const ServicesValidPmts& s) {
    Montant m;
    LireTropPercu(s.recettes, s.bases, e.NumDossierTexte, m, euros(e));
    // The available amount and the starting one are set together from the same reading; payments
    // defined later move the first away from it.
    e.TropPercuDossier = e.TropPercuInitial = m;
    e.txtTropPercu = FormatMontant2(m);
}

} // namespace

void ChargerImpayes(EtatValidPmts& e, const ServicesValidPmts& s) {
    remplir(e, s);
    e.ColonneTri = 0;
    // Order 1 is descending, so both lists open sorted on column 0 from the highest value down.
    e.SensTri = 1;
    TrierPar(e.impayes[0], e.ColonneTri, e.SensTri);
    TrierPar(e.impayes[1], e.ColonneTri, e.SensTri);
    // With a patient file number the window opens on list 0, without one on list 1.
    e.ListeImpayesCourante = e.entrees.NoDossierPatient != 0 ? 0 : 1;
}

void ChoisirListeImpayes(EtatValidPmts& e, std::int16_t liste) {
    if (liste == 0 || liste == 1) e.ListeImpayesCourante = liste;
}

void ChoisirTriImpayes(EtatValidPmts& e, std::int16_t colonne) {
    if (!e.FenetreActivee) return;
    // Must be worked out before the column is replaced. From column 0 descending, choosing 0 again
    // gives ascending, and choosing 2 gives column 2 ascending.
    e.SensTri = colonne == e.ColonneTri ? (e.SensTri == 0 ? 1 : 0) : 0;
    e.ColonneTri = colonne;
    TrierPar(e.impayes[0], e.ColonneTri, e.SensTri);
    TrierPar(e.impayes[1], e.ColonneTri, e.SensTri);
}

void RafraichirImpayes(EtatValidPmts& e) {
    for (std::int16_t i = 0; i < 2; ++i) {
        // Recomputed from the rows rather than adjusted, so this can follow any treatment. The
        // difference handed on is old use minus new: from 30 to 10 it is +20, given back; from 0
        // to 30 it is -30, taken.
        const ReglementsListe r = CalculerReglements(e.impayes[i], euros(e));
        e.MontantImpayesRegles[i] = r.regle;
        // What the list uses of the trop-percu leaves the patient file's, and
        // comes back to it when its part is cancelled.
        if (r.tropPercu != e.TropPercuUtiliseListe[i])
            ReaffecterTropPercu(e, e.TropPercuUtiliseListe[i] - r.tropPercu,
                                static_cast<std::int16_t>(i + 1));
    }
    // After the loop, so that the window's amounts are redone with the figures of both lists in
    // place.
    MajMontantsPmts(e, 2, Montant(), -1);
    e.recapVisible = !LignesRecap(e.impayes[0]).isEmpty() && !LignesRecap(e.impayes[1]).isEmpty();
}

// Settles the selection with the trop-percu, a typed payment or both. When both are needed, no row
// is changed until the typed payment has been accepted, so giving up leaves the selection as it
// was.
void DefinirPaiementImpayes(EtatValidPmts& e, const ServicesValidPmts& s) {
    ListeImpayes& liste = courante(e);
    if (!BoutonsActifs(liste).pmt) return;
    QString payeur = PayeurPotentielSelection(liste);
    const Montant du = GetHonorairesRestantDusDeLaSelection(liste).arrondiCentime();
    Montant a = du;
    std::optional<Montant> regularisation;
    // Only list 0 is offered the trop-percu; for list 1 the whole amount goes to the payment
    // entry.
    if (e.ListeImpayesCourante == 0 && DemanderIntegrationTropPercu(e, s.ihm, e.ReponseTropPercuListe[0])) {
        // Enough to cover everything due: the selection is settled without opening the payment
        // entry.
        if (e.TropPercuDossier >= a) {
            // A copy is passed, so the window's own group number stays as it is; only the typed
            // payment further down passes the member itself.
            std::int32_t n = e.NumGroupePmtMulti;
            TraiterSelectionImpayes(liste, action_impaye::TropPercu, LigneRegularisation(e, s.requete, a, 1),
                                    a, false, n);
            RafraichirImpayes(e);
            return;
        }
        // Kept aside, not yet applied. With 50 due and 20 of trop-percu, 20 waits here and the
        // entry is asked for 30.
        regularisation = e.TropPercuDossier;
        a -= e.TropPercuDossier;
    }
    DemandeSaisiePaiement d;
    d.Monnaie = e.entrees.MonnaieRecettes;
    d.Honoraires = a;
    d.ResteDu = a;
    d.DatePmt = e.DatePaiement;
    d.ModeReglement = e.DernierModePmt;
    d.DebloquerModeRegl = true;
    d.bPartiel = false;
    d.ReprendreDernierCheque = e.RegrouperPmts ? -1 : 0;
    const QString texte = SaisirPaiement(s.recettes, s.communs, s.requete, s.horloge, d, payeur);
    // An empty text means no payment was entered, and the trop-percu kept aside is dropped with
    // it.
    if (texte.isEmpty()) return;
    // The call returns only the payment's text; its amount and mode are picked up from the shared
    // receipts state.
    const PaiementSaisi p = s.recettes.paiementSaisi;
    // Only modes in this range become the default for the next entry; another mode leaves the
    // earlier default.
    if (p.Mode >= mode_paiement::Cheque && p.Mode <= mode_paiement::Especes) e.DernierModePmt = p.Mode;
    // More than the selection owes would leave money received that no row
    // takes and no record keeps.
    if (p.Montant.arrondiCentime() > a) {
        s.ihm.message({QStringLiteral("Le montant du paiement (%1) dépasse le reste dû des éléments "
                                      "sélectionnés (%2).\r\nLe paiement n'a pas été défini.")
                           .arg(FormatMontant2(p.Montant), FormatMontant2(a)),
                       QStringLiteral("Paiement"), Icone::Exclamation, Boutons::OK, 0});
        return;
    }
    // Applied before the typed payment, whose ceiling was the amount due less this part.
    if (regularisation) {
        std::int32_t n = e.NumGroupePmtMulti;
        TraiterSelectionImpayes(liste, action_impaye::TropPercu,
                                LigneRegularisation(e, s.requete, *regularisation, 1), *regularisation, false,
                                n);
    }
    TraiterSelectionImpayes(liste, action_impaye::Paiement, texte, p.Montant,
                            p.Mode >= mode_paiement::Cheque && p.Mode <= mode_paiement::Especes,
                            e.NumGroupePmtMulti);
    RafraichirImpayes(e);
}

// Opens the payments of one row only: the first selected one whose debt has not been deleted.
void VoirPaiementImpayes(EtatValidPmts& e, const ServicesValidPmts& s) {
    ListeImpayes& liste = courante(e);
    if (!BoutonsActifs(liste).voirPmt || !s.voirPaiements) return;
    LigneImpaye* ligne = nullptr;
    for (LigneImpaye& l : liste.lignes)
        if (l.selectionnee && l.etat != etat_impaye::DetteSupprimee) {
            ligne = &l;
            break;
        }
    if (!ligne) return;
    const std::optional<ResultatDetailPmt> r = s.voirPaiements(ligne->donnees, ligne->liens);
    // No result leaves the row, its links and the amounts untouched.
    if (!r) return;
    // Counted from the initial due, not the current one, so opening the details twice does not
    // deduct twice: 60 with 25 paid leaves 35, and 40 paid later leaves 20.
    ligne->resteDu = (ligne->resteDuInitial - r->dTotalPmt).arrondiCentime();
    ligne->donnees = r->sData;
    ligne->liens = r->sDataLiens;
    // With no payment left the row is untreated again and takes back its exact initial due.
    if (r->dTotalPmt.estNul()) {
        ligne->etat = etat_impaye::NonTraite;
        ligne->resteDu = ligne->resteDuInitial;
    }
    // Works on the whole list, not only the row shown, and before the refresh so that the totals
    // include its effect.
    if (!r->sLiensSupp.isEmpty()) AnnulerGroupesPaiements(liste, r->sLiensSupp);
    RafraichirImpayes(e);
}

void AnnulerTraitementImpayes(EtatValidPmts& e) {
    std::int32_t n = e.NumGroupePmtMulti;
    TraiterSelectionImpayes(courante(e), action_impaye::Annuler, {}, {}, false, n);
    // The refresh sees that the rows use less trop-percu and returns the difference.
    RafraichirImpayes(e);
}

void SupprimerDetteImpayes(EtatValidPmts& e) {
    std::int32_t n = e.NumGroupePmtMulti;
    TraiterSelectionImpayes(courante(e), action_impaye::SupprimerDette, {}, {}, false, n);
}

bool MonnaieCTAModifiable(const EtatValidPmts& e, const Horloge& horloge) {
    // Strict comparison: on the limit day itself the currency can no longer be changed.
    return e.modeCTA && horloge.aujourdhui() < QDate(2002, 2, 18);
}

void ChangerMonnaieCTA(EtatValidPmts& e, const ServicesValidPmts& s, std::int16_t monnaie) {
    // Choosing the currency already in use stops here, otherwise the payments defined so far would
    // be lost for nothing.
    if (monnaie < 0 || monnaie > 1 || monnaie == e.entrees.MonnaieRecettes) return;
    // Set before the readings below, which take the currency from this field.
    e.entrees.MonnaieRecettes = monnaie;
    // Every definition goes with the rows: the trop-percu they used is read
    // again from the base, in the new currency, not given back in the old.
    for (std::int16_t i = 0; i < 2; ++i) {
        e.MontantImpayesRegles[i] = Montant();
        e.TropPercuUtiliseListe[i] = Montant();
        e.ReponseTropPercuListe[i] = 0;
    }
    remplir(e, s);
    MajMontantsPmts(e, 0, {}, -1);
    // The trop-percu belongs to a patient file, so without a file number there is none to read.
    if (e.entrees.NoDossierPatient != 0) chargerTropPercu(e, s);
    e.recapVisible = false;
}

QList<QStringList> RecapImpayes(const EtatValidPmts& e) {
    return LignesRecap(e.impayes[0]) + LignesRecap(e.impayes[1]);
}
