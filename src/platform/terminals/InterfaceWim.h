#pragma once
// The C interface of the terminal server's library (wim_dlls): six
// functions with C linkage, each answering a 16-bit code. Texts are
// single-byte (ANSI code page) and NUL-terminated; the caller owns every
// buffer and gives its size by convention: the library writes at most 1024
// bytes into a kind or ticket-path buffer and 8000 into a text or result
// buffer, NUL included. The program binds these by name; any library that
// exports them can take the stand-in's place.
#include <cstdint>

extern "C" {

// Where the library may keep its own files; the code is not used.
typedef std::int16_t (*WimApiSetWorkingDirectory_t)(const char* repertoire);
// Forced transactions allowed for the requests that follow (argument 1).
typedef std::int16_t (*WimApiEnableForce_t)(std::int32_t autoriser);
// Submits a request of a workstation; 1 when it is accepted and running.
typedef std::int16_t (*WimApiSendRequest_t)(std::int32_t poste, std::int32_t constante, const char* requete);
// The next message of the running request: its kind ("A", "K", "J", "E")
// into `type` (1024) and its text into `texte` (8000).
typedef std::int16_t (*WimApiGetMessage_t)(std::int32_t poste, char* type, char* texte);
// The result string into `resultat` (8000) and the ticket file's path into
// `ticket` (1024); 1 while it is not ready.
typedef std::int16_t (*WimApiGetResult_t)(std::int32_t poste, std::int32_t constante, char* resultat,
                                          char* ticket);
// Sends a message of that kind ("K": a key of the keypad) to the request.
typedef std::int16_t (*WimApiSendMessage_t)(std::int32_t poste, const char* type, const char* message);
}

namespace terminaux {

// The buffer sizes the library may fill, NUL included.
inline constexpr int kTailleTamponType = 1024;
inline constexpr int kTailleTamponTexte = 8000;

} // namespace terminaux
