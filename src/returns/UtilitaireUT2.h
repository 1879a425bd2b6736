#pragma once
// UT2's one operation: the NOEMIE return files of the RSS network lying in
// the process's current directory (the folder the host started the program
// in), names beginning with "Arss" in any case, translated one by one by the
// return-file analysis until the first failure, which is shown and answered
// in B_UT2.REP.
#include <cstdint>

struct ContexteExecution;

namespace retours {

inline constexpr const char* kTitreUT2 = "Fonction SSV : Traduire ARL ";

// 0 when every file was translated ("Fin du Traitement Noemie" shown, and a
// failure answer of an earlier click or run removed, so that the host never
// reads a stale failure); otherwise the failing result (a card-services
// status, or a negative result of the analysis), shown and answered.
std::int32_t TraduireRetoursRSS(ContexteExecution& ctx);

} // namespace retours
