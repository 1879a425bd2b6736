/*
 * Fills the print table with rows of the payment history and builds the heading texts that go with
 * them. The rows are chosen and totalled first, then the query the report reads is made ready, and
 * only then are the records written. Headings and totals are repeated in every record, and a
 * failure at either later stage returns false.
 */
#include "payments/ImpressionHistorique.h"

#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "payments/HistoriquePaiements.h"
#include "payments/SuiviTiersPayant.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/dialogs/Dialogues.h"
#include "printing/TravauxImpression.h"
#include "receipts/TablesEdition.h"
#include "receipts/TextePaiement.h"

#include <QAbstractItemModel>

using namespace historique;

QString EnteteImpressionHPT::heading() const {
    // Empty currency or mode means no restriction and prints as "Toutes" or "Tous". The four
    // values are replaced in one pass, so a "%" inside one of them is not taken for a marker.
    return (selection ? QStringLiteral("Sélection de pmts") : QStringLiteral("Paiements")) +
           QStringLiteral(" effectués entre le %1 et le %2, Monnaie: %3, Mode règl.: %4")
               .arg(FormatJJMMAAAA(debut), FormatJJMMAAAA(fin),
                    monnaie.isEmpty() ? QStringLiteral("Toutes") : monnaie,
                    mode.isEmpty() ? QStringLiteral("Tous") : mode);
}

QString EnteteImpressionHPT::dossierTexte() const {
    return QStringLiteral("Dossier : ") + (dossier.isEmpty() ? QStringLiteral("Tous") : dossier);
}

bool RemplirTableImpressionHPT(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                               const QAbstractItemModel& liste, const QList<int>& lignes,
                               const EnteteImpressionHPT& entete) {
    // An empty list of rows stands for the whole history, not for nothing to print.
    QList<int> aEcrire = lignes;
    if (aEcrire.isEmpty())
        for (int i = 0; i < liste.rowCount(); ++i)
            aEcrire << i;
    const QString info1 = entete.heading().left(100);
    const QString info3 = entete.dossierTexte().left(100);
    TotauxHistorique totaux;
    // The totals need a pass of their own, because the first record written already carries the
    // sums of all the rows.
    for (int l : aEcrire)
        totaux.ajouter(Cellule(liste, l, kColMode), Cellule(liste, l, kColMonnaie),
                       Cellule(liste, l, kColMontant));

    // The report reads the rows through the query the third-party
    // follow-up shares: an older text that sorted them stops the print
    // when it cannot be renewed.
    if (!RequeteEtatPrete(ihm, bases.BaseCompta, suivi_tp::kRequeteVIR, suivi_tp::RequeteVIR(),
                          QStringLiteral("Ecriture de la table ") + kTableImpressionHPT))
        return false;
    RemplissageEdition table(recettes, bases, kTableImpressionHPT);
    for (int l : aEcrire) {
        const bool euros = Cellule(liste, l, kColMonnaie) == u"E";
        // The unpaid label is not a payment mode, so it gets its own short form instead of going
        // through the mode code.
        const bool impaye = Cellule(liste, l, kColMode) == kImpaye;
        const QString abrege = impaye
                                   ? QStringLiteral("IMP")
                                   : LibelleModePaiement(CodeModePaiement(Cellule(liste, l, kColMode), 0), 1);
        QList<std::pair<QString, db::Valeur>> v{
            {QStringLiteral("ID"), db::Valeur(ValEntier(Cellule(liste, l, kColIdSoins)))},
            {QStringLiteral("DateSoins"), Cellule(liste, l, kColDateSoins)},
            {QStringLiteral("Patient"), Cellule(liste, l, kColPatient)},
            {QStringLiteral("Cotation"), Cellule(liste, l, kColCotation)},
            {QStringLiteral("DatePmt"), Cellule(liste, l, kColDatePmt)},
            {euros ? QStringLiteral("Montant_E") : QStringLiteral("Montant"),
             db::Valeur(ConvertirEnMontant(Cellule(liste, l, kColMontant)))},
            {QStringLiteral("Monnaie"), Cellule(liste, l, kColMonnaie)},
            {QStringLiteral("Mode"), abrege},
            {QStringLiteral("NomPayeur"), Cellule(liste, l, kColPayeur)},
            {QStringLiteral("Info1"), info1},
            {QStringLiteral("Info3"), info3},
        };
        // The printed totals are those of the rows written.
        for (int c = 0; c < 5; ++c) {
            // Francs go to Mnt1 to Mnt5 and Euros to Mnt6 to Mnt10, in the column order of
            // TotauxHistorique: for card payments, index 1, that means Mnt2 and Mnt7.
            v.append({QStringLiteral("Mnt%1").arg(c + 1), db::Valeur(totaux.francs[c])});
            v.append({QStringLiteral("Mnt%1").arg(c + 6), db::Valeur(totaux.euros[c])});
        }
        table.ajouter(v);
    }
    // The outcome of the writing is tested here, once for all the rows, and an error is shown to
    // the user before returning false.
    const db::Erreur e = table.terminer();
    if (e.echec()) {
        ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                     QStringLiteral("Ecriture de la table ") + kTableImpressionHPT,
                     dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        return false;
    }
    return true;
}
