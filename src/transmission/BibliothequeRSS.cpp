/*
 * Opens the mail library once, looks up each entry point by name and keeps them as a table of
 * function pointers. Charger does the loading; BibliothequeRSS holds its outcome in a static, so a
 * failure is kept as well and is not retried during the run. VersionBibliothequeRSS goes through
 * the same cached outcome, and may itself be the call that triggers the loading.
 */
#include "transmission/BibliothequeRSS.h"
#include "foundation/Cp1252.h"
#include "platform/sys/Bibliotheques.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace {

struct Chargement {
    FonctionsRSS f;
    bool ok = false;
    QString erreur;
};

// manque keeps only the first name not found, because later failures see it already filled; the
// null pointer is still stored in cible.
template <class T> bool Prendre(void* h, const char* nom, T& cible, QString& manque) {
    cible = reinterpret_cast<T>(dlsym(h, nom));
    if (!cible && manque.isEmpty()) manque = QString::fromLatin1(nom);
    return cible != nullptr;
}

Chargement Charger() {
    Chargement c;
    QString raison;
    void* h = OuvrirBibliothequeDuProgramme("CARVONEL_BIBLIOTHEQUE_RSS", CARVONEL_FICHIER_RSS, raison);
    if (!h) {
        c.erreur = QStringLiteral("Bibliothèque RSS %1 introuvable : %2")
                       .arg(QLatin1String(CARVONEL_FICHIER_RSS), raison);
        return c;
    }
    FonctionsRSS& f = c.f;
    QString manque;
// The field name is also the symbol's suffix: SMTP_Login fills f.SMTP_Login from "RSS_SMTP_Login",
// so renaming a field changes what is looked up.
#define RSS_PRENDRE(champ) Prendre(h, "RSS_" #champ, f.champ, manque)
    RSS_PRENDRE(API_Initialize);
    RSS_PRENDRE(API_Finalize);
    RSS_PRENDRE(API_GetVersion);
    Prendre(h, "RSS_GetErrno", f.GetErrno, manque);
    RSS_PRENDRE(Network_Connect);
    RSS_PRENDRE(Network_Disconnect);
    RSS_PRENDRE(SMTP_Login);
    RSS_PRENDRE(SMTP_Logout);
    RSS_PRENDRE(SMTP_ResolveFromAddr);
    RSS_PRENDRE(SMTP_SendMail);
    RSS_PRENDRE(SMTP_ListInBox);
    RSS_PRENDRE(SMTP_FetchInBoxEntry);
    RSS_PRENDRE(SMTP_FetchMessage);
    RSS_PRENDRE(SMTP_FetchReport);
    RSS_PRENDRE(SMTP_Delete);
    RSS_PRENDRE(MBEntry_GetType);
    RSS_PRENDRE(MBEntry_GetSeqNum);
    RSS_PRENDRE(MBEntry_GetSubject);
    RSS_PRENDRE(MBEntry_Destroy);
    RSS_PRENDRE(Message_New);
    RSS_PRENDRE(Message_SetDate);
    RSS_PRENDRE(Message_SetFromAddr);
    RSS_PRENDRE(Message_AddToAddr);
    RSS_PRENDRE(Message_SetSubject);
    RSS_PRENDRE(Message_SetEnvelopeID);
    RSS_PRENDRE(Message_SetNotifReq);
    RSS_PRENDRE(Message_AddBody);
    RSS_PRENDRE(Message_NthToAddr);
    RSS_PRENDRE(Message_GetFromAddr);
    RSS_PRENDRE(Message_GetInReplyTo);
    RSS_PRENDRE(Message_NthBody);
    RSS_PRENDRE(Message_Destroy);
    RSS_PRENDRE(BodyPart_New);
    RSS_PRENDRE(BodyPart_SetPathName);
    RSS_PRENDRE(BodyPart_SetCntType);
    RSS_PRENDRE(BodyPart_SetCntDesc);
    RSS_PRENDRE(BodyPart_GetPathName);
    RSS_PRENDRE(BodyPart_GetCntType);
    RSS_PRENDRE(BodyPart_GetCntDesc);
    RSS_PRENDRE(BodyPart_Destroy);
    RSS_PRENDRE(Report_GetMsgEnvID);
    RSS_PRENDRE(Report_GetToAddr);
    RSS_PRENDRE(Report_GetFromAddr);
    RSS_PRENDRE(Report_GetCntType);
    RSS_PRENDRE(Report_GetInReplyTo);
    RSS_PRENDRE(Report_NthNotif);
    RSS_PRENDRE(Report_Destroy);
    RSS_PRENDRE(Notif_GetAction);
#undef RSS_PRENDRE
    // One absent symbol refuses the whole table, so callers need not test each pointer. A field
    // added to FonctionsRSS needs its own lookup above, or it stays null while ok becomes true.
    if (!manque.isEmpty()) {
        c.erreur = QStringLiteral("Bibliothèque RSS %1 incomplète : %2 absente")
                       .arg(QLatin1String(CARVONEL_FICHIER_RSS), manque);
        return c;
    }
    c.ok = true;
    return c;
}

} // namespace

const FonctionsRSS* BibliothequeRSS(QString& erreur) {
    // Never closed: the library's handles live for the run.
    static const Chargement c = Charger();
    // Written on each call, so a success empties whatever text the caller had there. The pointer
    // returned refers to the static and must not be freed.
    erreur = c.erreur;
    return c.ok ? &c.f : nullptr;
}

std::optional<QString> VersionBibliothequeRSS() {
    QString erreur;
    const FonctionsRSS* f = BibliothequeRSS(erreur);
    const char* v = f && f->API_GetVersion ? f->API_GetVersion() : nullptr;
    if (!v) return std::nullopt;
    return cp1252::decoder(QByteArray(v));
}
