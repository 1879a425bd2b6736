#pragma once
// The RSS network's mail library as the program reaches it: every entry
// point it calls, taken by name from the library the setting names
// (CARVONEL_BIBLIOTHEQUE_RSS, a path), else from librssmail.so in the
// program's folder, else from the loader's search. Opened on the first RSS
// session and kept for the run. Tests hand their own table instead.
#include "transmission/InterfaceRSS.h"

#include <QString>
#include <optional>

struct FonctionsRSS {
    RSS_API_Initialize_t API_Initialize = nullptr;
    RSS_API_Finalize_t API_Finalize = nullptr;
    RSS_API_GetVersion_t API_GetVersion = nullptr;
    RSS_GetErrno_t GetErrno = nullptr;
    RSS_Network_Connect_t Network_Connect = nullptr;
    RSS_Network_Disconnect_t Network_Disconnect = nullptr;
    RSS_SMTP_Login_t SMTP_Login = nullptr;
    RSS_SMTP_Logout_t SMTP_Logout = nullptr;
    RSS_SMTP_ResolveFromAddr_t SMTP_ResolveFromAddr = nullptr;
    RSS_SMTP_SendMail_t SMTP_SendMail = nullptr;
    RSS_SMTP_ListInBox_t SMTP_ListInBox = nullptr;
    RSS_SMTP_FetchInBoxEntry_t SMTP_FetchInBoxEntry = nullptr;
    RSS_SMTP_FetchMessage_t SMTP_FetchMessage = nullptr;
    RSS_SMTP_FetchReport_t SMTP_FetchReport = nullptr;
    RSS_SMTP_Delete_t SMTP_Delete = nullptr;
    RSS_Entier_t MBEntry_GetType = nullptr;
    RSS_Entier_t MBEntry_GetSeqNum = nullptr;
    RSS_Texte_t MBEntry_GetSubject = nullptr;
    RSS_Entier_t MBEntry_Destroy = nullptr;
    RSS_Entier_t Message_New = nullptr;
    RSS_Fixer_t Message_SetDate = nullptr;
    RSS_Fixer_t Message_SetFromAddr = nullptr;
    RSS_Fixer_t Message_AddToAddr = nullptr;
    RSS_Fixer_t Message_SetSubject = nullptr;
    RSS_Fixer_t Message_SetEnvelopeID = nullptr;
    RSS_Relier_t Message_SetNotifReq = nullptr;
    RSS_Relier_t Message_AddBody = nullptr;
    RSS_NiemeTexte_t Message_NthToAddr = nullptr;
    RSS_Texte_t Message_GetFromAddr = nullptr;
    RSS_Texte_t Message_GetInReplyTo = nullptr;
    RSS_Nieme_t Message_NthBody = nullptr;
    RSS_Entier_t Message_Destroy = nullptr;
    RSS_Entier_t BodyPart_New = nullptr;
    RSS_Fixer_t BodyPart_SetPathName = nullptr;
    RSS_Fixer_t BodyPart_SetCntType = nullptr;
    RSS_Fixer_t BodyPart_SetCntDesc = nullptr;
    RSS_Texte_t BodyPart_GetPathName = nullptr;
    RSS_Texte_t BodyPart_GetCntType = nullptr;
    RSS_Texte_t BodyPart_GetCntDesc = nullptr;
    RSS_Entier_t BodyPart_Destroy = nullptr;
    RSS_Texte_t Report_GetMsgEnvID = nullptr;
    RSS_Texte_t Report_GetToAddr = nullptr;
    RSS_Texte_t Report_GetFromAddr = nullptr;
    RSS_Texte_t Report_GetCntType = nullptr;
    RSS_Texte_t Report_GetInReplyTo = nullptr;
    RSS_Nieme_t Report_NthNotif = nullptr;
    RSS_Entier_t Report_Destroy = nullptr;
    RSS_Texte_t Notif_GetAction = nullptr;
};

// The library's table; nullptr when it cannot be opened or lacks an entry
// point, `erreur` then saying why.
const FonctionsRSS* BibliothequeRSS(QString& erreur);

// The library's version text as it gives it; nullopt when the library
// cannot be opened or gives none.
std::optional<QString> VersionBibliothequeRSS();
