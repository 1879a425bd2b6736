#pragma once
// The C interface of the RSS network's mail library, as the program calls
// it: handles and numbers are 32-bit integers, 0 a failed handle; a text
// result points to a NUL-terminated 8-bit text owned by the library (null:
// none); "ok" results are 0 on success. The program opens the library by
// name and takes each entry point with dlsym, so this header only gives
// their types and names.
#include <cstdint>

extern "C" {

// API
using RSS_API_Initialize_t = std::int32_t (*)();
using RSS_API_Finalize_t = std::int32_t (*)(std::int32_t api);
using RSS_API_GetVersion_t = const char* (*)();
using RSS_GetErrno_t = std::int32_t (*)(std::int32_t api);
// Network
using RSS_Network_Connect_t = std::int32_t (*)(std::int32_t api, std::int32_t mode);
using RSS_Network_Disconnect_t = std::int32_t (*)(std::int32_t reseau);
// SMTP session and mailbox
using RSS_SMTP_Login_t = std::int32_t (*)(std::int32_t api, const char* identifiant);
using RSS_SMTP_Logout_t = std::int32_t (*)(std::int32_t session);
using RSS_SMTP_ResolveFromAddr_t = const char* (*)(std::int32_t session, const char* cle);
using RSS_SMTP_SendMail_t = std::int32_t (*)(std::int32_t session, std::int32_t message);
using RSS_SMTP_ListInBox_t = std::int32_t (*)(std::int32_t session);
using RSS_SMTP_FetchInBoxEntry_t = std::int32_t (*)(std::int32_t session, std::int32_t n);
using RSS_SMTP_FetchMessage_t = std::int32_t (*)(std::int32_t session, std::int32_t sequence);
using RSS_SMTP_FetchReport_t = std::int32_t (*)(std::int32_t session, std::int32_t sequence);
using RSS_SMTP_Delete_t = std::int32_t (*)(std::int32_t session, std::int32_t sequence);
// Handle and text, handle and number, handle alone
using RSS_Texte_t = const char* (*)(std::int32_t handle);
using RSS_Nieme_t = std::int32_t (*)(std::int32_t handle, std::int32_t n);
using RSS_NiemeTexte_t = const char* (*)(std::int32_t handle, std::int32_t n);
using RSS_Entier_t = std::int32_t (*)(std::int32_t handle);
using RSS_Fixer_t = std::int32_t (*)(std::int32_t handle, const char* texte);
using RSS_Relier_t = std::int32_t (*)(std::int32_t handle, std::int32_t autre);
}

// The file name the program opens when no setting names another one.
#define CARVONEL_FICHIER_RSS "librssmail.so"
