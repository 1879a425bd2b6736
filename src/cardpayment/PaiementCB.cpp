#include "cardpayment/PaiementCB.h"

#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/IssueIncertaineHote.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/sys/FichierNeuf.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <utility>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kFichierReponse = QStringLiteral("B_PCB.REP");
const QString kTitreCB = QStringLiteral("Paiement par Carte Bancaire");

bool commenceParO(const QString& texte) {
    return texte.trimmed().startsWith(u'O', Qt::CaseInsensitive);
}

QStringList lignesReponseDebit(const QString& texteReponse) {
    QStringList lignes{QStringLiteral("ERR0000 Transaction débit effectuée")};
    lignes += texteReponse.split(kCRLF);
    if (lignes.last().isEmpty()) lignes.removeLast();
    return lignes;
}

// "25,00 E".
QString montantDebite(const DebitCB& d) {
    return FormatMontant2(d.montant) + u' ' + LettreDeviseCB(d.devise);
}

// The hand-over asked again: only a button says so, a dismissed box
// answers nothing and the debit stays open.
bool reessayer(dialogues::Dialogues& ihm, const DebitCB& d, const QString& pourquoi) {
    return DemanderCB(ihm,
                      QStringLiteral("La carte bancaire a été débitée de %1, mais %2 : le logiciel n'en est "
                                     "pas averti.\r\n\r\nRéessayer ?\r\nOui : réessayer.\r\nNon : le "
                                     "débit reste noté, à reprendre au prochain paiement (sans nouvelle "
                                     "demande au terminal).")
                          .arg(montantDebite(d), pourquoi),
                      {bouton_cb::Oui, bouton_cb::Non}) == bouton_cb::Oui;
}

// Given up: the debit stays open, to be offered to the next payment; the
// user was told, the trace and the host's failure answer say it.
bool laisserOuvert(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge, DebitCB& d,
                   std::int16_t avant, const QString& pourquoi, const QString& statut = kReponseEchecPCB) {
    // The row says what the terminal said, if the base takes it: the next
    // payment offers the debit rather than asking whether it was done.
    if (d.etat != etat_debit_cb::Effectue) {
        DebitCB fait = d;
        fait.etat = etat_debit_cb::Effectue;
        NoterResultatDebitCB(bases, requete, horloge, fait);
    }
    d.etat = avant;
    d.effectueNonNote = true;
    d.raisonNonRemise = pourquoi;
    EcrireTrace(requete, horloge,
                RepereTraceCB(d) + QStringLiteral(" : effectué, réponse non remise : %1.").arg(pourquoi));
    EcrireReponse(requete, horloge,
                  {statut, QStringLiteral("Débit de %1 effectué, non remis au logiciel : %2 ; il sera "
                                          "proposé au prochain paiement.")
                               .arg(montantDebite(d), pourquoi)},
                  kFichierReponse);
    return false;
}

// A debit done that no window records: its answer is its record. Its
// hidden answer file, named by the debit's number, is written first; the
// row is closed owing its answer, told by that file (-1); the file is
// renamed onto the answer, then the row told so. A run killed at any
// step leaves the next one to read the row and the file: the file still
// there, the host was not told and the debit is open again; gone, it was
// renamed. The file never goes before a commit says the host was not told.
// Each step that fails is retried on the user's word, and given up, the
// debit stays open, to be offered again, said to the user and the host:
// never a success the record cannot tell, never a success with its row
// open (a later payment would take it too). False then. With no base
// that keeps debits, the answer is all.
bool remettreReponse(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                     dialogues::Dialogues& ihm, DebitCB& d) {
    const QString texte = TexteReponseDebitCB(d.montant, d.devise);
    const QStringList lignes = lignesReponseDebit(texte);
    if (d.numero <= 0) {
        EcrireReponseDebitCB(requete, horloge, texte);
        return true;
    }
    const QString chemin = CheminReponse(requete, kFichierReponse);
    const std::int16_t avant = d.etat;
    QString& cache = d.reponseCachee;
    // The row says -1 with that file: a file kept by an earlier try is
    // kept only so.
    bool ligneMarquee = !cache.isEmpty();
    for (;;) {
        // A file kept by an earlier try is reused: two files for one
        // debit would tell two stories.
        if (!cache.isEmpty() && !QFileInfo(cache).isFile()) {
            cache.clear();
            ligneMarquee = false;
        }
        if (cache.isEmpty()) {
            QString raison;
            if (const std::optional<QString> t = PreparerFichier(chemin, TexteReponse(lignes), &raison)) {
                cache = MarquerRemiseCB(*t, d.numero);
                if (cache.isEmpty()) {
                    AbandonnerFichier(*t);
                    raison = fichiers::TexteIssue(fichiers::Issue::Echec);
                }
            }
            if (cache.isEmpty()) {
                const QString pourquoi =
                    QStringLiteral("sa réponse n'a pas pu être préparée (%1)").arg(raison);
                if (reessayer(ihm, d, pourquoi)) continue;
                return laisserOuvert(bases, requete, horloge, d, avant, pourquoi);
            }
        }
        // Only this hand-over's file may speak for the row once it says -1:
        // one an earlier hand-over of the debit left would tell the next run
        // that this one never reached the host.
        if (QString raison; !RetirerRemisesAnciennesCB(requete.RepEchange, d.numero, cache, &raison)) {
            const QString pourquoi = QStringLiteral("sa réponse n'a pas pu être préparée (%1)").arg(raison);
            if (reessayer(ihm, d, pourquoi)) continue;
            if (!ligneMarquee) AbandonnerFichier(std::exchange(cache, QString()));
            return laisserOuvert(bases, requete, horloge, d, avant, pourquoi);
        }
        QString refus;
        db::Erreur doute;
        if (!CloreDebitRemisCB(bases, requete, horloge, d, -1, &refus, &doute)) {
            if (doute.echec()) {
                // The row may say -1 with this file: the file stays, its
                // proof. The next review reads both (the file there: the
                // host not told, the debit open again), so no second try
                // here, and the host is answered the doubt.
                DireIssueIncertaine(ihm, doute, kTitreCB);
                return laisserOuvert(bases, requete, horloge, d, avant, refus, LigneReponseIncertaine(doute));
            }
            const QString pourquoi =
                QStringLiteral("ce débit n'a pas pu être noté dans la base locale (%1)").arg(refus);
            if (reessayer(ihm, d, pourquoi)) continue;
            // A row that does not say -1 is told nothing by the file: it
            // goes. One that says it keeps it, its proof.
            if (!ligneMarquee) AbandonnerFichier(std::exchange(cache, QString()));
            return laisserOuvert(bases, requete, horloge, d, avant, pourquoi);
        }
        ligneMarquee = true;
        QString raison;
        if (RenommerReponseCacheeCB(cache, chemin, &raison)) {
            cache.clear();
            d.effectueNonNote = false;
            d.raisonNonRemise.clear();
            NoterReponse(requete, lignes, true);
            NoterReponseRemiseCB(bases, requete, horloge, d);
            return true;
        }
        // Not renamed: the row open again, then only its file goes. The
        // base refusing, the file stays: the next review, or the next run,
        // reads it as not told.
        if (RouvrirDebitNonRemisCB(bases, requete, horloge, d)) {
            ligneMarquee = false;
            AbandonnerFichier(std::exchange(cache, QString()));
        }
        const QString pourquoi = QStringLiteral("sa réponse n'a pas pu être écrite (%1)").arg(raison);
        if (reessayer(ihm, d, pourquoi)) continue;
        return laisserOuvert(bases, requete, horloge, d, avant, pourquoi);
    }
}

void tracerIssueInconnue(const EtatRequete& requete, const Horloge& horloge, const DebitCB& d) {
    EcrireTrace(requete, horloge,
                RepereTraceCB(d) + QStringLiteral(" : issue inconnue, à vérifier au terminal."));
}

// The user, who checks the terminal, says whether the operation was done:
// true done, false not done, nullopt not checked yet. Traced.
std::optional<bool> demanderIssue(const EtatRequete& requete, const Horloge& horloge,
                                  dialogues::Dialogues& ihm, const DebitCB& d) {
    const NomOperationCB nom = NommerOperationCB(d);
    const QString e = nom.e();
    const QString il = nom.il();
    const QString r = DemanderCB(
        ihm,
        QStringLiteral("Le terminal n'a pas dit si %1 a été effectué%2 : %3 a pu l'être.\r\n"
                       "Vérifiez sur le terminal (ou ses tickets).\r\n\r\n%4 a-t-%3 été effectué%2 ?"
                       "\r\nOui : effectué%2.\r\nNon : non effectué%2, %3 peut être demandé%2 à nouveau."
                       "\r\nPlus tard : pas encore vérifié%2 (aucune nouvelle demande).")
            .arg(nom.texte, e, il, nom.ce),
        {bouton_cb::Oui, bouton_cb::Non, bouton_cb::PlusTard});
    if (r != bouton_cb::Oui && r != bouton_cb::Non) return std::nullopt;
    const bool fait = r == bouton_cb::Oui;
    EcrireTrace(requete, horloge,
                RepereTraceCB(d) +
                    QStringLiteral(" : %1 selon l'utilisateur.")
                        .arg(fait ? QStringLiteral("effectué") + e : QStringLiteral("non effectué") + e));
    return fait;
}

} // namespace

EtatPaiementCB& PaiementCB(ContexteExecution& ctx) {
    return EtatSousSysteme(ctx.paiementCB);
}

void ChargerContratCB(ContratFenetreCB& contrat) {
    contrat.dMontantCB = Montant();
    contrat.dMontantTotal = Montant();
    contrat.lDeviseUtilisee = 0;
    contrat.bSaisieSomme = false;
}

void LireParamsPCB(const EtatRequete& requete, Montant& montant, std::int32_t& monnaie, bool& saisieMontant,
                   QString* refus) {
    montant = Montant();
    monnaie = 0;
    saisieMontant = false;
    if (refus) refus->clear();
    // Bounded like every exchange file: a huge or special file reads as none.
    const std::optional<QStringList> lignes =
        LireLignesBornees(requete.RepEchange + QStringLiteral("B_PCB.PAR"));
    if (!lignes) return;
    const auto valeur = [&lignes](qsizetype i) {
        return SansCommentaire(QString(lignes->value(i)).replace(u'\t', u' ')).trimmed();
    };
    if (!valeur(1).isEmpty()) monnaie = EstMontantEuro(valeur(1));
    if (!valeur(2).isEmpty()) saisieMontant = commenceParO(valeur(2));
    const QString texte = valeur(0);
    if (texte.isEmpty()) return;
    // Read whole: a part of a text that is no amount ("2 5", "1e3") never
    // reaches the terminal, nor an amount rounded into another ("25,505").
    static const QRegularExpression kMontant(QStringLiteral("^([0-9]+([.,][0-9]{0,2})?|[.,][0-9]{1,2})$"));
    const auto refuser = [&](const QString& pourquoi) {
        if (refus)
            *refus = QStringLiteral("Montant « %1 » du fichier B_PCB.PAR %2 : aucun débit demandé.")
                         .arg(texte.left(40), pourquoi);
    };
    if (!kMontant.match(texte).hasMatch() || MontantSaisiTropGrand(texte)) {
        refuser(MontantSaisiTropGrand(texte) ? QStringLiteral("au-dessus de la somme maximale")
                                             : QStringLiteral("invalide"));
        return;
    }
    const Montant lu = ConvertirEnMontant(ConvertirMontantSaisi(texte, monnaie != 0 ? 1 : 0));
    if (lu.estNul()) return;
    // The bounds of the amount box.
    if (lu < Montant::depuisUnites(monnaie != 0 ? 1 : 5)) {
        refuser(QStringLiteral("sous la somme minimale"));
        return;
    }
    if (lu > kMontantMaximalCB) {
        refuser(QStringLiteral("au-dessus de la somme maximale"));
        return;
    }
    montant = lu;
}

std::int16_t PaiementCarteBancaire(const ServicesPaiementCB& s, Montant montantCB, Montant total,
                                   std::int32_t devise, bool saisie) {
    // Every call starts from the failure: only a window that completed a
    // debit replaces it.
    EcrireReponse(s.requete, s.horloge, {kReponseEchecPCB}, kFichierReponse, FinDerniereLigne::Avec,
                  Durabilite::Provisoire);
    const std::int16_t type =
        parametres::LireParametreEntier(s.bases, CodeParametre::TypeTerminalCarteBancaire);
    if (type < 1 || type > 2) return -1;
    // An amount the request cannot carry is refused before any window or
    // request: the terminal would debit another amount than the one asked.
    // 0 is no amount: the window asks for it.
    if (!montantCB.estNul() && !MontantTransmissibleCB(montantCB)) {
        const QString texte = TexteMontantNonTransmissibleCB(montantCB, devise);
        EcrireReponse(s.requete, s.horloge, {kReponseEchecPCB, texte}, kFichierReponse);
        EcrireTrace(s.requete, s.horloge, texte);
        s.ihm.information(texte, QStringLiteral("Paiement par Carte Bancaire"),
                          dialogues::Icone::Exclamation);
        return 0;
    }
    if (s.reprendreDebit) {
        const std::optional<bool> repris = s.reprendreDebit(montantCB, devise != 0 ? 1 : 0);
        if (!repris) {
            // A debit that may be this one's is not known yet: a new request
            // could debit the card twice.
            const QString texte = QStringLiteral(
                "Un débit par carte bancaire d'issue inconnue peut être celui de ce paiement : aucune "
                "nouvelle demande n'est faite au terminal.\r\nVérifiez-le sur le terminal (ou ses "
                "tickets), puis recommencez le paiement.");
            EcrireTrace(s.requete, s.horloge, texte);
            s.ihm.information(texte, kTitreCB, dialogues::Icone::Exclamation);
            return 0;
        }
        if (*repris) {
            s.contrat.bTransactionOk = true;
            return 1;
        }
    }
    const bool serveur = type == 2;
    EcrireTrace(s.requete, s.horloge,
                serveur ? QStringLiteral("Paiement CB avec Lecteur DASSAULT.")
                        : QStringLiteral("Paiement CB avec Lecteur ASCOM."));
    const std::optional<EchecChargementCB> echec =
        s.montrer(serveur ? QStringLiteral("TransactionCB_WP") : QStringLiteral("TransactionCB"), [&] {
            s.contrat.dMontantCB = montantCB;
            s.contrat.dMontantTotal = total;
            s.contrat.lDeviseUtilisee = devise;
            s.contrat.bSaisieSomme = saisie;
        });
    if (echec) {
        s.ihm.information(QStringLiteral("Erreur ") + QString::number(echec->numero) + kCRLF +
                              echec->description + kCRLF +
                              QStringLiteral("Impossible de gérer le paiement par Carte Bancaire."),
                          QStringLiteral("Installation incorrecte"), dialogues::Icone::Critique);
        return 0;
    }
    return s.contrat.bTransactionOk ? 1 : 0;
}

bool NoterDebutDebitCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                       const Horloge& horloge, dialogues::Dialogues& ihm, Montant montant,
                       std::int32_t devise, std::int16_t operation) {
    DebitCB d;
    d.montant = montant;
    d.devise = devise;
    d.dossier = etat.dossierFenetre.value_or(0);
    d.operation = operation;
    const NomOperationCB nom = NommerOperationCB(d);
    const QString e = nom.e();
    for (;;) {
        QString raison;
        d.numero =
            NoterDemandeDebitCB(bases, requete, horloge, montant, devise, d.dossier, operation, &raison);
        if (d.numero >= 0) break;
        // Without its row, an operation killed or lost on the way would be
        // known to nobody.
        if (ihm.message({QStringLiteral("%1 n'a pas pu être noté%2 dans la base locale (%4) : %3 n'a pas été "
                                        "demandé%2 au terminal.\r\n\r\nRéessayer ?")
                             .arg(nom.enTete(), e,
                                  nom.feminin ? QStringLiteral("elle") : QStringLiteral("il"), raison),
                         kTitreCB, dialogues::Icone::Exclamation, dialogues::Boutons::RecommencerAnnuler,
                         0}) != dialogues::Reponse::Recommencer)
            return false;
    }
    (operation == operation_cb::Debit ? etat.dernierDebit : etat.derniereOperation) = d;
    return true;
}

void NoterFinDebitCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                     const Horloge& horloge, dialogues::Dialogues& ihm, IssueDebitCB issue, Montant debite,
                     std::int32_t devise, const QString& autorisation) {
    std::optional<DebitCB>& d = etat.dernierDebit;
    if (!d) d = DebitCB{};
    if (issue == IssueDebitCB::Inconnue) {
        tracerIssueInconnue(requete, horloge, *d);
        return;
    }
    const bool fait = issue == IssueDebitCB::Effectue;
    d->autorisation = autorisation;
    if (fait) {
        d->montant = debite;
        d->devise = devise;
        // Without a window to record it, the answer is its record.
        if (!etat.dossierFenetre) {
            // Not handed over, it stays unknown to this run: settled by the
            // user before any new request, never answered as done.
            if (!remettreReponse(bases, requete, horloge, ihm, *d)) d->etat = etat_debit_cb::Demande;
            return;
        }
        // The host's answer first: a run killed from here on still tells it.
        EcrireReponseDebitCB(requete, horloge, TexteReponseDebitCB(debite, devise));
    }
    d->etat = fait ? etat_debit_cb::Effectue : etat_debit_cb::NonEffectue;
    NoterResultatDebitCB(bases, requete, horloge, *d);
}

void NoterFinOperationCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                         const Horloge& horloge, IssueDebitCB issue, Montant fait, std::int32_t devise,
                         const QString& autorisation) {
    std::optional<DebitCB>& d = etat.derniereOperation;
    if (!d) return;
    if (issue == IssueDebitCB::Inconnue) {
        tracerIssueInconnue(requete, horloge, *d);
        return;
    }
    d->autorisation = autorisation;
    // What the terminal credited, or the amount of the transaction it
    // cancelled, as its result says.
    if (issue == IssueDebitCB::Effectue &&
        (d->operation == operation_cb::Credit || d->operation == operation_cb::Annulation)) {
        d->montant = fait;
        d->devise = devise;
    }
    d->etat = issue == IssueDebitCB::Effectue ? etat_debit_cb::Effectue : etat_debit_cb::NonEffectue;
    NoterResultatDebitCB(bases, requete, horloge, *d);
    if (issue == IssueDebitCB::Effectue && d->operation == operation_cb::Annulation)
        EcrireTrace(requete, horloge, RepereTraceCB(*d) + QStringLiteral(" : effectuée par le terminal."));
}

bool DebitInconnuCB(const EtatPaiementCB& etat) {
    return etat.dernierDebit && etat.dernierDebit->etat == etat_debit_cb::Demande;
}

bool OperationInconnueCB(const EtatPaiementCB& etat) {
    return etat.derniereOperation && etat.derniereOperation->etat == etat_debit_cb::Demande;
}

QString TexteDebitInconnuCB(const DebitCB& debit) {
    if (debit.effectueNonNote)
        return QStringLiteral("La carte bancaire a été débitée de %1 %2, mais %3 : le logiciel n'en est pas "
                              "averti ; il reste à lui remettre, sans nouvelle demande au terminal, et sera "
                              "proposé au prochain paiement.\r\n\r\n")
            .arg(FormatMontant2(debit.montant), LettreDeviseCB(debit.devise),
                 debit.raisonNonRemise.isEmpty()
                     ? QStringLiteral("ce débit n'a pas pu être noté dans la base locale")
                     : debit.raisonNonRemise);
    const NomOperationCB nom = NommerOperationCB(debit);
    const QString e = nom.e();
    const QString il = nom.il();
    return QStringLiteral(
               "Le terminal n'a pas dit si %1 a été effectué%2 : %3 reste noté%2, à vérifier sur le "
               "terminal (ou ses tickets) ; %3 sera demandé%2 au prochain paiement.\r\n\r\n")
        .arg(nom.texte, e, il);
}

std::optional<bool> DemanderIssueDebitCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                                         const Horloge& horloge, dialogues::Dialogues& ihm) {
    if (!DebitInconnuCB(etat)) return false;
    // The terminal said it was done: only its row is retried ("Plus tard"
    // is the retry declined), and no answer may call it not done.
    if (etat.dernierDebit->effectueNonNote) {
        if (!remettreReponse(bases, requete, horloge, ihm, *etat.dernierDebit)) return std::nullopt;
        return true;
    }
    const DebitCB d = *etat.dernierDebit;
    const std::optional<bool> fait = demanderIssue(requete, horloge, ihm, d);
    if (!fait) return std::nullopt;
    // Done: the terminal may have debited another amount than the one
    // asked; the user reads it there. A dismissed box records nothing.
    Montant debite = d.montant;
    if (*fait) {
        const std::optional<Montant> m = DemanderMontantDebiteCB(ihm, d);
        if (!m) return std::nullopt;
        debite = *m;
    }
    NoterFinDebitCB(etat, bases, requete, horloge, ihm, *fait ? IssueDebitCB::Effectue : IssueDebitCB::Refuse,
                    debite, d.devise);
    // Done but not handed over (its row refused): still to be settled.
    if (DebitInconnuCB(etat)) return std::nullopt;
    return fait;
}

std::optional<bool> DemanderIssueOperationCB(EtatPaiementCB& etat, db::BasesOuvertes& bases,
                                             EtatRequete& requete, const Horloge& horloge,
                                             dialogues::Dialogues& ihm) {
    if (!OperationInconnueCB(etat)) return false;
    const DebitCB d = *etat.derniereOperation;
    const std::optional<bool> fait = demanderIssue(requete, horloge, ihm, d);
    if (!fait) return fait;
    // A credit done may be of another amount than the one asked: the user
    // reads it on the terminal. A dismissed box records nothing.
    Montant credite = d.montant;
    if (*fait && d.operation == operation_cb::Credit) {
        const std::optional<Montant> m = DemanderMontantDebiteCB(ihm, d);
        if (!m) return std::nullopt;
        credite = *m;
    }
    NoterFinOperationCB(etat, bases, requete, horloge, *fait ? IssueDebitCB::Effectue : IssueDebitCB::Refuse,
                        credite, d.devise);
    return fait;
}

std::optional<bool> ReprendreDebitOuvertCB(EtatPaiementCB& etat, db::BasesOuvertes& bases,
                                           EtatRequete& requete, const Horloge& horloge,
                                           dialogues::Dialogues& ihm, Montant montant, std::int32_t devise) {
    bool enSuspens = false;
    std::optional<DebitCB> d = RevoirDebitsOuvertsCB(bases, requete, horloge, ihm,
                                                     {requete.CodeCommande, 0, montant, devise}, &enSuspens);
    if (enSuspens) return std::nullopt;
    if (!d) return false;
    // Its row refused: the host is not told, and no new request is made.
    if (!remettreReponse(bases, requete, horloge, ihm, *d)) return std::nullopt;
    etat.dernierDebit = d;
    return true;
}

bool SignalerAutreMontantDebiteCB(dialogues::Dialogues& ihm, Montant debite, std::int32_t deviseDebitee,
                                  Montant demande, std::int32_t deviseDemandee) {
    if (debite == demande && (deviseDebitee != 0) == (deviseDemandee != 0)) return false;
    ihm.information(QStringLiteral("Le terminal a débité %1 %2 au lieu des %3 %4 demandés.")
                        .arg(FormatMontant2(debite), LibelleDeviseCB(deviseDebitee), FormatMontant2(demande),
                             LibelleDeviseCB(deviseDemandee)),
                    kTitreCB, dialogues::Icone::Exclamation);
    return true;
}

QString LibelleDeviseCB(std::int32_t devise) {
    return devise != 0 ? QStringLiteral("Euros") : QStringLiteral("Francs");
}

QString TexteReponseDebitCB(Montant montant, std::int32_t devise) {
    QString texte = FormatMontant2(montant) + kCRLF + LettreDeviseCB(devise) + kCRLF;
    texte.replace(u',', u'.');
    return texte;
}

void EcrireReponseDebitCB(EtatRequete& requete, const Horloge& horloge, const QString& texteReponse) {
    EcrireReponse(requete, horloge, lignesReponseDebit(texteReponse), kFichierReponse);
}

bool ControlerMontant(dialogues::Dialogues& ihm, QString& txtMontant, Montant& dMontantCB,
                      std::int32_t devise, bool signalerVide, bool* focus) {
    dMontantCB = Montant();
    if (focus) *focus = false;
    const Montant minimum = Montant::depuisUnites(devise != 0 ? 1 : 5);
    const QString saisi = txtMontant.trimmed();
    bool accepte = false;
    bool erreur = false;
    QString nouveau;
    if (!saisi.isEmpty()) {
        const Montant valeur = Arrondi2Decimales(ConvertirEnMontant(saisi));
        const auto refuser = [&](const QString& texte) {
            ihm.information(texte, QStringLiteral("Montant saisi"), dialogues::Icone::Exclamation);
            erreur = true;
        };
        if (!(valeur > Montant())) {
        } else if (valeur < minimum) {
            refuser(QStringLiteral("Erreur, somme minimale non atteinte."));
        } else if (valeur > kMontantMaximalCB) {
            refuser(QStringLiteral("Erreur, somme maximale dépassée."));
        } else {
            dMontantCB = valeur;
            nouveau = FormatMontant2(valeur);
            accepte = true;
        }
    }
    txtMontant = nouveau;
    if (nouveau.isEmpty() && signalerVide && !erreur) {
        ihm.information(QStringLiteral("Aucun montant n'a été saisi."), QStringLiteral("Montant saisi"),
                        dialogues::Icone::Exclamation);
        if (focus) *focus = true;
    }
    return accepte;
}
