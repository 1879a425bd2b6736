#pragma once
// The lists of the care sheet: filling a list from rows of cells, the
// switch between the catalogue's acts and the stored cotations, and the two
// lists of acts the tariff engine fills.
#include <QDate>
#include <QStringList>
#include <cstdint>

struct ContexteExecution;
struct FeuilleSoins;
struct ListeFeuille;

// Empties the list, then adds one row per text (cells separated by a tab).
void RemplirListe(ListeFeuille& liste, const QStringList& lignes);

// Shows the acts (0) or the stored cotations (1), the other list hidden.
void ChoisirListeActes(FeuilleSoins& feuille, std::int16_t index);

// The acts the discipline may bill with their tariffs at the date ("label,
// code, fee, base, key letter"), after the other-act row when asked; and
// the stored cotations ("name, cotation, overrun").
void ChargeListeActesAutorises(ContexteExecution& ctx, ListeFeuille& liste, const QDate& date,
                               std::int16_t specialite, bool autreActe);
void RemplirListeCotations(ContexteExecution& ctx, ListeFeuille& liste);
