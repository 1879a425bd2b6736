#pragma once
// The practice's receipts in its days: care sheets paid at the sheet (by
// cheque, cash, card through the terminal server or the third party, their
// receipt and payments recorded in the receipts base the workstations
// share, FSP as a host drives it) and
// payment series (FAC), each amount one of its own so the audit tells the
// payments apart; and their audit from the outside.
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ExecutionCarvonel;

namespace semaine {

enum class GenreRecette { Reglement, Serie };
// A sheet's payment mode: as the payment window proposes them.
enum class ModeRecette { Cheque, Especes, Tiers, Carte };

// What a terminal that debits another amount debits above the one asked:
// far above every payment's amount, so each debit still tells its payment
// (card payments below 5 000,00 E, a sheet's card payment from there up to
// this).
constexpr qint64 kEcartMontant = 1000000;
inline qint64 PaiementDe(qint64 debite) {
    return debite >= kEcartMontant ? debite - kEcartMontant : debite;
}

struct Recette {
    GenreRecette genre = GenreRecette::Reglement;
    ModeRecette mode = ModeRecette::Cheque;
    qint64 centimes = 0; // the receipt's amount; a series' entries follow it by 100 cents each
    int entrees = 1;     // a series' entries
};

// The receipts of one workstation-day, from the generator of their own:
// none to two, each amount one of its own (`compteur` counts the amounts
// given; a sheet's card payment is 5 000,00 E above the others).
std::vector<Recette> TirerRecettes(QRandomGenerator& gen, int& compteur);

std::string Texte(const Recette& r);

// Plays a receipt on `run`: writes its parameter file, then `executer`
// (the console's command line and its script, the answer file's name)
// runs it under the step's fault. `questions`: for a card payment, what
// the user answers the boxes of the open debits first. What the host read.
QString JouerRecette(ExecutionCarvonel& run, const Recette& r, const QStringList& questions,
                     const std::function<QString(const QString& commande, const QStringList& script,
                                                 const QString& reponse)>& executer);

// The receipts and payments the receipts base holds, "receipts/payments".
QString CompterRecettes(const QString& dossierGroupe);

// Whether the receipt of a sheet is in the receipts base (the host looks
// at the history before it records a payment again).
bool RecetteEnregistree(const QString& dossierGroupe, const Recette& r);

// The receipts and payments of `r`'s amounts the receipts base holds,
// "receipts/payments" (a card payment's at the amount debited above the
// one asked too).
QString LignesDe(const QString& dossierGroupe, const Recette& r);

struct RecetteJouee {
    Recette recette;
    QString reponse;
};

// The receipts base's invariants: intact; each receipt and each payment
// at most once, with its amount; each one answered recorded is there, a
// series whole or not at all; receipt numbers from 1 without gap or
// duplicate, payment numbers too but for the payments a history run was
// asked to delete (`supprimes`); each answer that says success is a
// record; each payment at an amount somebody typed. `autres`: the amounts
// (cents) of the receipts other steps enter (the history's cash payments),
// which no sheet's audit takes; `modifies`: those the history's corrections
// typed. `debites`:
// what the terminal debited (cents, kEcartMontant above the amount asked
// when it debited another amount): a card payment holds what was debited.
QStringList AuditRecettes(const QString& dossierGroupe, const std::vector<RecetteJouee>& jouees,
                          const QList<qint64>& autres, const QList<qint64>& modifies,
                          const QSet<qint64>& supprimes, const QSet<qint64>& debites);

} // namespace semaine
