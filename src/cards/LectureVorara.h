#pragma once
// Reading the insured person's Vorara card through the card-services
// interface library: the rights of every beneficiary at a date, or the
// card's identity and beneficiaries alone when the reader's software has
// no rights function. The answer fills the run's card data and its
// beneficiary table.
#include "cards/CodesSSV.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <cstdint>

struct ContexteExecution;
struct DonneesCartes;
struct EtatRequete;

// Rights reading at a consultation date. Mode 'L' (commands DVF and DVB)
// records every beneficiary for the portable reader, falls back to the full
// reading on 0xF022 and answers a failure in B_<command>.REP itself; mode
// 'F' (rights check of a care sheet) sets DateReferenceDroits to the
// consultation date and leaves every failure to its caller. Returns the
// card-services code (0 or 0xF001 with data) or the fallback's result.
std::int32_t LectureDroitsVorara(ContexteExecution& ctx, const QDate& consultation, const QDate& reference,
                                 QChar mode);

// Full card reading (groups 4 and 5). The card-services code, 0 on success;
// -1 after an error box when the library cannot be called.
std::int32_t LectureCarteVorara(ContexteExecution& ctx, const QDate& execution, const QDate& reference);

// Appends a row from the group 5 (or 41) just decoded; false, leaving the
// table as it was, when it is full.
bool AjouterBeneficiaireCarte(DonneesCartes& donnees);
bool AjouterBeneficiaireDroits(DonneesCartes& donnees, const EtatRequete& requete);
// AssureCarte from the insured's identity of a full reading; fields 1 and 2
// (card generation and serial number) become empty.
void CopierIdentiteAssure(DonneesCartes& donnees);

// The record of the last card read: PARAMETRES 19 (registration number,
// the dates read, " LV" and the kind of reading) and 67 (serial number).
void MemoriserDerniereLecture(ContexteExecution& ctx);
// Once a day, the warning that the reader's software is too old.
void AvertirVersionLecteur(ContexteExecution& ctx);

// The failure line "ERR<code in hexadecimal> <first line of its text>".
QString LigneErreurSSV(ContexteExecution& ctx, std::int32_t code);
