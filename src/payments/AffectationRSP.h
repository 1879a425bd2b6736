#pragma once
// The choice to make for a payment that a paying body announced in an RSP
// return (the window AffecteRSP): allocate it to third-party payments
// already recorded, make a new receipt of it, or ignore it. Only reads the
// receipts base; the choice goes back to the opener.
//
// The names and numbers of the return reach the search as bound values:
// a name holding an apostrophe finds its payments and never changes the
// query.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct EtatRecettes;

struct EntreesRSP {
    QString sNumFact;
    QString sNumSS;
    QString sNomPrenom;           // "Nom Prenom"
    Montant dMontantEuro;         // 0: no amount criterion
    Montant dMontantRSP;          // 0 or less: no amount check
    std::int16_t iMonnaieRSP = 0; // 1 Euro, 0 Franc
};

// One third-party payment that the return may concern: "Tri", "ID",
// "Date", "Libellé", "N° Séc. Sociale", "Montant".
struct CandidatRSP {
    QString tri; // YYYYMMDD
    std::int32_t IdEnreg = 0;
    QString date;
    QString libelle;
    QString numSS;
    QString montant; // "#0.00 E" or "#0.00 F"
    QStringList cellules() const { return {tri, QString::number(IdEnreg), date, libelle, numSS, montant}; }
};
QStringList EnTetesCandidatsRSP();

// The candidates (an empty list when no name, number or invoice is given),
// or nullopt when the base could not be read; `erreur` then tells it.
std::optional<QList<CandidatRSP>> ChercherCandidatsRSP(const EtatRecettes& recettes,
                                                       const db::BasesOuvertes& bases, const EntreesRSP& in,
                                                       QString* erreur = nullptr);

namespace option_rsp {
inline constexpr std::int16_t Aucune = -1;
inline constexpr std::int16_t Affecter = 0;
inline constexpr std::int16_t NouvelleRecette = 1;
inline constexpr std::int16_t Ignorer = 2;
} // namespace option_rsp

// OK with the option chosen and, for an allocation, the rows selected (in
// list order). The IDs of the rows ("12,57"), their sum converted into the
// return's currency, and what OK must ask or say first.
struct ValidationRSP {
    bool fermer = false;
    QString sIdsFS;
    QString messageAucuneSelection; // shown, the window stays open
    QString question;               // asked (OK / Cancel) before closing
};
ValidationRSP ValiderAffectationRSP(const EntreesRSP& in, std::int16_t option,
                                    const QList<CandidatRSP>& choisis);

// B_RSP.PAR, the test console's file for the entry RSP: one line
// "name=value" per input (sNumFact, sNumSS, sNomPrenom, dMontantEuro,
// dMontantRSP, iMonnaieRSP). Read only as a regular file of at most 16 MB;
// texts cut to 100 characters, amounts kept within ±9 999 999.
inline const QString kFichierParamsRSP = QStringLiteral("B_RSP.PAR");
bool LireEntreesRSP(const QString& chemin, EntreesRSP& in);
