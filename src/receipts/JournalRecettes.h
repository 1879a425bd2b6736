#pragma once
// The receipts journal: one line per receipt stored and per payment added,
// deleted or changed, in a file of the exchange directory whose name
// follows the export target of the practice (PARAMETRES 68): B_COMPTA.REP,
// left for the host, when no accounting program is set; EXPORT.TMP, which
// the accounting export reads, for the five programs.
//
// Every line is a kind ("FSE", "PMT", "SUP", "MOD"), ":" and fields
// separated by "|"; a line never holds a "|", a tab or a line end of its
// own in a field, whatever a name or a payer holds.
//
// A line reaches the file once, after the commit of the rows it tells of:
// the payment window records it in the RemiseHote of its transaction.
//     InitExportCompta(...);                        // when the window opens
//     TransactionRecettes t(bases);
//     ... the receipt and its payments ...
//     EcrireLigneRecettes(recettes, remise, LigneJournalPaiement(...));
//     EnregistrerRemise(bases, requete, horloge, remise);   // in t
//     t.valider();
//     RemettreFichiers(bases, requete, horloge, remise);
//     ExporterRecettes(...);                        // after the commit
// A run killed after the commit has the lines written by the next run; a
// transaction rolled back writes none.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QDate>
#include <QString>
#include <cstdint>

struct EtatRecettes;
struct FeuilleSoinsPaiement;
struct RemiseHote;

// The export targets.
namespace export_compta {
inline constexpr std::int16_t Aucun = 0;
inline constexpr std::int16_t Vorna = 1;
inline constexpr std::int16_t AG2035 = 2;
inline constexpr std::int16_t Ciel = 3;
inline constexpr std::int16_t DIA = 4;
inline constexpr std::int16_t CLM = 5;
} // namespace export_compta

inline const QString kJournalHote = QStringLiteral("B_COMPTA.REP");
inline const QString kJournalExport = QStringLiteral("EXPORT.TMP");

// When a payment window opens: the list of changed patient files emptied,
// the export target read from PARAMETRES 68 (missing or not a number: 0),
// and for Vorna the logs of an earlier day removed.
void InitExportCompta(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                      const Horloge& horloge);
std::int16_t TypeExportCompta(const EtatRecettes& recettes);

// The journal file of a target, in the exchange directory; empty for a
// target outside 0 to 5, which journals nothing.
QString FichierJournalRecettes(std::int16_t typeExport);

// Adds the text and CR LF to the journal file in the remise (several lines
// joined by CR LF may be given at once). True; a target outside 0 to 5
// adds nothing and answers true as well.
bool EcrireLigneRecettes(const EtatRecettes& recettes, RemiseHote& remise, const QString& ligne);

// A Vorna log not empty and last written on another day than today is
// removed, so that the logs hold the lines of the current day.
void SupprimerFichierAncien(const QString& chemin, const Horloge& horloge);

// The "FSE" line of a receipt just stored: its patient file as a number,
// its key, date, fees ("#0.00", "." as decimal point), currency letter
// ("E" for Euros, else "F"), then Cotation, InfosSupp, NumFSE, Nom, Prenom,
// DateNaiss, RangGem and NumSS as the record holds them.
QString LigneJournalRecette(std::int32_t ID, const FeuilleSoinsPaiement& recette, bool euros);
// A "PMT", "SUP" or "MOD" line: the receipt's key (0 for none), the
// payment's key (0 when not stored), the payment text, the payment group
// (0 for none).
QString LigneJournalPaiement(const QString& genre, std::int32_t ID, std::int32_t IdEnreg,
                             const QString& textePaiement, std::int32_t IdGroupePmt);
