#pragma once
// The C interface of the Wanadoo Santé and Libéralis transmission library
// (FTUAECL), as the transmission calls it: texts are 8-bit Windows-1252
// strings, handles and codes 32-bit integers, 0 a success and any other
// result an error code. Output texts are written NUL-terminated into the
// caller's buffers (256 characters where no size is passed). The last
// argument of every call is the session's options (0 for kinds 4 and 5).
#include <cstdint>

extern "C" {

// `entree`: a dial-up entry, or nullptr for the local network. -51: the
// user cancelled the dial.
using FTUA_RASOpen_t = std::int32_t (*)(const char* entree, const char* serveurSMTP, const char* email,
                                        const char* serveurPOP3, const char* loginPOP3,
                                        const char* motPassePOP3, const char* code, std::int32_t* session,
                                        std::int32_t* connexionRas, std::int32_t options);
using FTUA_SendMail_t = std::int32_t (*)(std::int32_t session, const char* destinataire, const char* sujet,
                                         const char* fichier, const char* typeContenu,
                                         const char* descriptionContenu, std::int32_t reserve,
                                         std::int32_t options);
using FTUA_RASClose_t = std::int32_t (*)(std::int32_t session, std::int32_t options);
using FTUA_RASGetError_t = std::int32_t (*)(std::int32_t code, char* texte, std::int32_t taille,
                                            std::int32_t options);
// Downloads every message of the mailbox into `repertoire` as the pair
// <prefixe><n>.TXT (the message) and <prefixe><n>.ID (its server reference).
using FTUA_CheckMail_t = std::int32_t (*)(std::int32_t session, const char* repertoire, const char* prefixe,
                                          std::int32_t mode, std::int32_t reserve, std::int32_t* nombre,
                                          std::int32_t options);
using FTUA_BeginBodyPartProcessEx_t = std::int32_t (*)(std::int32_t* traitement, const char* fichierMessage,
                                                       char* expediteur, std::int32_t tailleExpediteur,
                                                       char* sujet, std::int32_t tailleSujet,
                                                       char* destinataire, std::int32_t tailleDestinataire,
                                                       char* inReplyTo, std::int32_t tailleInReplyTo,
                                                       std::int32_t* nombreParties, std::int32_t options);
using FTUA_BodyPartProcess_t = std::int32_t (*)(std::int32_t traitement, std::int32_t rang,
                                                const char* fichierSortie, char* typeContenu,
                                                char* descriptionContenu, std::int32_t options);
// action: 0 unknown, 1 failed, 2 delayed, 3 delivered, 4 relayed, 5
// expanded; statut: the class of the status (2, 4, 5), 0 when none.
using FTUA_ReportProcess_t = std::int32_t (*)(std::int32_t traitement, char* sujetOriginal,
                                              char* destinataireOriginal, std::int32_t* action,
                                              std::int32_t* statut, char* texteStatut, std::int32_t options);
using FTUA_EndBodyPartProcess_t = std::int32_t (*)(std::int32_t traitement, std::int32_t options);
using FTUA_DeleteFromServer_t = std::int32_t (*)(std::int32_t session, const char* fichierId,
                                                 std::int32_t mode, std::int32_t reference,
                                                 std::int32_t options);
}
