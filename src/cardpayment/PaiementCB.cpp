#include "cardpayment/PaiementCB.h"

#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kFichierReponse = QStringLiteral("B_PCB.REP");

bool commenceParO(const QString& texte) {
    return texte.trimmed().startsWith(u'O', Qt::CaseInsensitive);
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

void LireParamsPCB(const EtatRequete& requete, Montant& montant, std::int32_t& monnaie, bool& saisieMontant) {
    montant = Montant();
    monnaie = 0;
    saisieMontant = false;
    // Bounded like every exchange file: a huge or special file reads as none.
    const std::optional<QStringList> lignes =
        LireLignesBornees(requete.RepEchange + QStringLiteral("B_PCB.PAR"));
    if (!lignes) return;
    const auto valeur = [&lignes](qsizetype i) {
        return SansCommentaire(QString(lignes->value(i)).replace(u'\t', u' ')).trimmed();
    };
    if (!valeur(0).isEmpty()) montant = Arrondi2Decimales(ConvertirEnMontant(valeur(0)));
    if (!valeur(1).isEmpty()) monnaie = EstMontantEuro(valeur(1));
    if (!valeur(2).isEmpty()) saisieMontant = commenceParO(valeur(2));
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
    if (s.reprendreDebit && s.reprendreDebit(montantCB, devise != 0 ? 1 : 0)) {
        s.contrat.bTransactionOk = true;
        return 1;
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

void NoterDebutDebitCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                       const Horloge& horloge, Montant montant, std::int32_t devise) {
    DebitCB d;
    d.montant = montant;
    d.devise = devise;
    d.dossier = etat.dossierFenetre.value_or(0);
    d.numero = NoterDemandeDebitCB(bases, requete, horloge, montant, devise, d.dossier);
    etat.dernierDebit = d;
}

void NoterFinDebitCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                     const Horloge& horloge, bool fait, Montant debite, std::int32_t devise,
                     const QString& autorisation) {
    std::optional<DebitCB>& d = etat.dernierDebit;
    if (!d) d = DebitCB{};
    if (fait) {
        // The host's answer first: a run killed from here on still tells it.
        EcrireReponseDebitCB(requete, horloge, TexteReponseDebitCB(debite, devise));
        d->montant = debite;
        d->devise = devise;
    }
    // Without a window to record it, the answer just written is its record.
    d->etat = !fait                 ? etat_debit_cb::NonEffectue
              : etat.dossierFenetre ? etat_debit_cb::Effectue
                                    : etat_debit_cb::Enregistre;
    d->autorisation = autorisation;
    NoterResultatDebitCB(bases, requete, horloge, *d);
}

bool ReprendreDebitOuvertCB(EtatPaiementCB& etat, db::BasesOuvertes& bases, EtatRequete& requete,
                            const Horloge& horloge, dialogues::Dialogues& ihm, Montant montant,
                            std::int32_t devise) {
    std::optional<DebitCB> d =
        RevoirDebitsOuvertsCB(bases, requete, horloge, ihm, {requete.CodeCommande, 0, montant, devise});
    if (!d) return false;
    // The host's answer first: killed before the record is closed, the
    // debit is still told, and offered again.
    EcrireReponseDebitCB(requete, horloge, TexteReponseDebitCB(d->montant, d->devise));
    d->etat = etat_debit_cb::Enregistre;
    NoterResultatDebitCB(bases, requete, horloge, *d);
    etat.dernierDebit = d;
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
    QStringList lignes{QStringLiteral("ERR0000 Transaction débit effectuée")};
    lignes += texteReponse.split(kCRLF);
    if (lignes.last().isEmpty()) lignes.removeLast();
    EcrireReponse(requete, horloge, lignes, kFichierReponse);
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
