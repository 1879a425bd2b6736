#pragma once
// Pricing of the act being entered: it becomes a new act line at the end of
// the sheet, with its key letter, cotation text, radiology approval,
// divided coefficient, tariff at its date (a dental professional's
// prosthesis and conservative-care acts at the sheet's latest act date,
// orthodontics at the end of the treatment), authority tariff outside the
// convention, home-care majoration, overrun, night or holiday majoration,
// prior agreement, performer, imaging complement, tooth and dental forfait
// link; then its amounts. And the three side entries that ask the prior
// agreement, the performer and the imaging complement.
#include <QString>

struct EtatTarification;
struct FeuilleSoins;
struct ServicesTarification;

// Appends and prices the act being entered. False, with no line added and
// NbActes unchanged, when the act table cannot be read, the act is not in
// it (after their messages) or a dental forfait cannot be attached (after
// the reason). Writes back into ActeSaisi the answers it asked for, so that
// the radiology majoration lines of the same act reuse them.
bool TarificationActe(FeuilleSoins& feuille, EtatTarification& etat, const ServicesTarification& services);

// The coded prior agreement: code, request date DDMMYYYY, identifier; the
// dialog starts from the text given (same layout) or from its last answer.
// Empty when cancelled or when the act is not subject to agreement.
QString SaisieEntentePrealable(EtatTarification& etat, const ServicesTarification& services,
                               const QString& TexteInitial, const QString& ActeConcerne);
// The performer text typed, or an empty text when cancelled.
QString SaisieInfosSousTraitant(const ServicesTarification& services, const QString& TexteInitial,
                                const QString& ActeConcerne);
// The coded imaging complement: discipline, installation date DDMMYYYY (8
// blanks when none valid was given), approval number cut to 17 characters.
// Empty when cancelled.
QString SaisieComplementPrestation(EtatTarification& etat, const ServicesTarification& services);
