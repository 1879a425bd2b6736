#pragma once
// The payment history: the receipts of a period with their payments, one
// list row of 15 text cells per payment (and per unpaid receipt on
// request), the sort keys written into the hidden first column, the totals
// per payment mode and currency, and the helpers over the selection that
// the corrections use. The rows live in the window's list model; the rules
// here read and write them by column index.
#include "foundation/Montant.h"
#include "payments/CriteresRecherche.h"
#include "payments/LigneHistorique.h"
#include "platform/db/Erreur.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QAbstractItemModel;
struct EtatRequete;
namespace db {
struct BasesOuvertes;
}

namespace historique {

class ModeleHistorique;

// The column titles; column 1 reads "Date Facture" when asked.
QStringList EntetesHistorique(bool dateFacture);

struct FiltresHistorique {
    criteres::Criteres criteres;
    std::int16_t mode = -1;   // a payment mode code, -1 all
    std::int16_t monnaie = 0; // 0 all, 1 Francs only, 2 Euros only
    std::int16_t typeFS = 0;  // 0 all, 1 manual only, 2 electronic only
    bool fsSansPmt = false;   // also the receipts without payment
};

// Reads the receipts of the period (both days included) with their
// payments, in receipt order, and hands each row to `ajouter`. After each
// receipt that brings the rows since the last pause to 100, `pause` runs
// and a true answer stops the read. The period and patient file reach the
// query as bound values. Returns the rows added; `erreur` the failed opening.
std::int32_t LireHistorique(const db::BasesOuvertes& bases, const FiltresHistorique& f,
                            const std::function<void(LigneHistorique&&)>& ajouter,
                            const std::function<bool()>& pause, db::Erreur& erreur);

// The sort keys of the "Trier par" list.
enum CleTri : std::int16_t {
    TriNaturel = 0,
    TriDateSoins = 1,
    TriPatient = 2,
    TriCotation = 3,
    TriDatePmt = 4,
    TriMontant = 5,
    TriMonnaie = 6,
    TriMode = 7,
    TriPayeur = 8,
};
// The text written into column 0 for the key: the receipt id on 10 digits,
// a date as YYYYMMDD (empty when none), an amount in cents of the current
// currency on 10 digits (so 10.00 F sorts before 2.00 E in Euros), else the
// cell as it stands.
QString TexteCleTri(const QStringList& cellules, std::int16_t cle, std::int16_t monnaieCourante);

// The totals frame: Chèques, CB, Espèces, Tiers Payants, Autres, per
// currency; never converted.
struct TotauxHistorique {
    std::array<Montant, 5> francs{};
    std::array<Montant, 5> euros{};
    Montant totalFrancs() const;
    Montant totalEuros() const;
    // Adds one row: mode 3 counts nowhere, any mode but 0, 1, 2 and 99
    // (an unpaid row included) in Autres.
    void ajouter(const QString& libelleMode, const QString& monnaie, const QString& montant);
};
// The column of a mode code: 0 to 4, or -1 for mode 3.
int ColonneTotal(std::int16_t mode);
TotauxHistorique CalculerTotauxHistorique(const ModeleHistorique& liste);

// The mode common to the selected rows (taken in list order) and their
// indexes, each followed by ","; -1 and an empty list when they differ or
// none is selected.
std::int16_t ModeReglementSelection(const QAbstractItemModel& liste, QList<int> lignes, QString& listeLignes);

// A cell as text.
QString Cellule(const QAbstractItemModel& liste, int ligne, int colonne);

} // namespace historique
