#pragma once
// The selections of a formatting run: the stored care sheets of the
// practice situation that wait for a lot, cut into lots, and the formatted
// lots of the emitter that wait for a file, grouped into files.
#include <cstdint>

#include <QString>

struct ContexteExecution;
struct EtatFormatage;

// Care sheets a lot holds at most.
inline constexpr int kFacturesParLotMaxi = 999;

// The care sheets of `NoFacturationPS` not archived, not held back and dated
// up to today, in the order of their grouping key and number; a lot opens
// each time the pair (lot number, grouping key) changes from one sheet to
// the next, and after every 999 sheets of one pair. The number of lots; the
// list is left as it was when none.
std::int32_t RechercheLotsAFormater(ContexteExecution& ctx, EtatFormatage& etat);

// The formatted lots of the emitter not yet in a file and dated up to
// today; lots share a file while their norm, grouping key, former file and
// re-emission count are equal (the variant of networks 6 and 9: while their
// norm is). The number of files; the list is left as it was when none.
std::int32_t RechercheFichierAFormater(ContexteExecution& ctx, EtatFormatage& etat);
std::int32_t RechercheFichierAFormaterOCT(ContexteExecution& ctx, EtatFormatage& etat);
// The variant the network type asks for.
std::int32_t RechercheFichiers(ContexteExecution& ctx, EtatFormatage& etat);

// The highest FSE_LOT and FICHIER_RSS identifiers, 0 when the table is empty.
std::int32_t DernierIDLot(ContexteExecution& ctx);
std::int32_t DernierIDFichier(ContexteExecution& ctx);
