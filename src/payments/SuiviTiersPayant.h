#pragma once
// The third-party follow-up: the third-party payments (mode 99) still held
// on the receipts of a period of care dates, one row a payment, narrowed by
// patient file, social-security number and the paying body's regime,
// caisse, centre and mutuelle; its criteria preset by the host's B_VIR.PAR;
// the choice lists of those criteria; the sort keys; the totals per
// currency; and the print's work table PMT_HPT_VIR filled with the run's
// own rows. Every criterion reaches the base as a bound value.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

struct EtatRecettes;

namespace suivi_tp {

inline const QString kFichierParamsVIR = QStringLiteral("B_VIR.PAR");

// The criteria as B_VIR.PAR presets them: each line's value (before the
// first ";", tabs as blanks, trimmed) replaces its default unless empty; a
// date only when it reads as one; a start later than the end swapped. A
// file that is missing, no regular file or over 16 MB leaves every default.
void LireParamsVIR(const QString& chemin, QString& sNumdos, QDate& dDate1, QDate& dDate2, QString& sReg,
                   QString& sCaisse, QString& sCentre, QString& sMut);

// VORARA.INI [DIVERS] MODE of the exchange directory, 0 when empty.
std::int64_t ModeDivers(const EtatRequete& requete);

struct Criteres {
    QString dossier; // five digits, or empty for every patient file
    QDate debut;
    QDate fin;
    QString regime = QStringLiteral("Tous");
    QString caisse = QStringLiteral("Toutes");
    QString centre = QStringLiteral("Tous");
    QString mutuelle = QStringLiteral("Toutes");
    QString numSS = QStringLiteral("Tous");
};

// The choice lists: the "all" row, the "unknown" row, then the distinct
// values met, in text order.
struct ChoixCritere {
    const char* tous;
    const char* inconnus;
};
inline constexpr ChoixCritere kChoixRegime{"Tous", "Inconnus"};
inline constexpr ChoixCritere kChoixCaisse{"Toutes", "Inconnues"};
inline constexpr ChoixCritere kChoixCentre{"Tous", "Inconnus"};
inline constexpr ChoixCritere kChoixMutuelle{"Toutes", "Inconnues"};
inline constexpr ChoixCritere kChoixNumSS{"Tous", "Inconnus"};
struct ListesChoix {
    QStringList regimes, caisses, centres, mutuelles, numSS;
};
// The values of the base, unless MODE is 1 or the base is closed: the fixed
// rows alone then. A query the base refuses is told in the box
// "Remplissage des listes de choix"; the other still runs.
ListesChoix RemplirListesChoixTP(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                                 std::int64_t mode);
// The index of the row a criterion text selects: row 0 for a text beginning
// "Tou" or matching no row.
int SelectionnerChoixTP(const QStringList& lignes, const QString& texte);

enum Colonne {
    kColID,
    kColDateSoins,
    kColPatient,
    kColCotation,
    kColDateTP,
    kColMontant,
    kColPointe,
    kColPayeur,
    kColIdPmt,
    kColInfos,
    kColRegime,
    kColCaisse,
    kColCentre,
    kColMutuelle,
    kColNumSS,
    kColIdFS
};
inline constexpr int kNbColonnes = 16;
const QStringList& EntetesColonnes();
using Ligne = std::array<QString, kNbColonnes>;

// Loads the rows of the criteria, in ascending receipt ID. False, the rows
// untouched, when the receipts base cannot be opened (its message shown); a
// query refused by the base is told in the box "Lecture des informations"
// and leaves the rows empty. `pause` runs every 100 receipts; a true answer
// stops the load, the rows read so far kept.
bool RemplirListeTP(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                    dialogues::Dialogues& ihm, const Criteres& criteres, QList<Ligne>& lignes,
                    const std::function<bool()>& pause);

// The sort choices: label and code (the column the key is drawn from).
struct ChoixTri {
    const char* libelle;
    int code;
};
const std::array<ChoixTri, 11>& ChoixTris();
// The key of a row for a sort code; amounts in cents of the current
// currency on ten digits.
QString CleTri(int code, const Ligne& ligne, std::int16_t monnaieCourante);
// Rewrites the keys and sorts (0 ascending, 1 descending), equal keys kept
// in their order.
void ChangerTri(QList<Ligne>& lignes, int code, int ordre, std::int16_t monnaieCourante);
// Whether the cell repeats the receipt of the row above in the natural
// order (its care date, patient and cotation shown once).
bool CelluleFusionnee(const QList<Ligne>& lignes, int ligne, int colonne, int code);

// The totals of the rows by their currency letter; never added together.
struct Totaux {
    Montant francs;
    Montant euros;
};
Totaux CalculerTotauxTP(const QList<Ligne>& lignes);

// The print: report type 9 in the natural order, 16 in any other; the
// saved query over PMT_HPT_VIR, one text for every workstation (the
// history prints through it too), and the order of one run, handed to the
// report as its parameter kParametreOrdre ("Tri" or "Tri desc", empty in
// the natural order).
std::int16_t TypeEtatVIR(int code);
inline const QString kRequeteVIR = QStringLiteral("RqListePmts");
QString RequeteVIR();
QString OrdreVIR(int code, int ordre);
// The header texts of the print, from the last search's criteria.
struct EnTetesVIR {
    QString periode, organismes, patient;
};
EnTetesVIR EnTetesImpression(const Criteres& criteres);
// Fills the run's rows of PMT_HPT_VIR from the rows, the saved query
// RqListePmts renewed first where an older text is left. False on a
// failure, told in the box "Ecriture de la table PMT_HPT_VIR"; the table
// keeps the run's former rows.
bool RemplirTableImpressionVIR(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                               const QList<Ligne>& lignes, const Criteres& criteres);

} // namespace suivi_tp
