#pragma once
// The service messages the networks sent back instead of an acknowledgement
// (FICHIERS_MESSAGES_SERVICE, DateRetraitement "00000000"), shown one after
// the other with the lots of the rejected file, and their processing: each
// lot made ready to be sent again or sent to manual (paper) processing. The
// window FrmGestionMessageService shows this state.
#include <QList>
#include <QString>
#include <cstdint>

struct ContexteExecution;

namespace retours {

struct LotMessage {
    std::int32_t IdLot = 0;
    std::int32_t NoLot = 0;
    bool LotBloque = false;
    QString Conduite; // "R" re-emit, "M" manual processing
    std::int32_t NbFactures = 0;
};

struct MessageService {
    QString cle; // DateHeureReception as stored, to find the row again
    QString DateHeureReception;
    QString Email_Emetteur;
    std::int32_t TypeMessageService = 0;
    QString ContenuFichier;
    QString CodeRejet;
    std::int32_t IdFichier = 0;
    bool lotsLus = false;
    QList<LotMessage> lots;
};

// A row of Liste_FSE.
struct LigneLotMessage {
    QString noLot, nbFactures, conduite;
    bool magenta = false;
};

class MessagesService {
public:
    explicit MessagesService(ContexteExecution& ctx);

    // Form_Load: the directory and the pending messages; the first shown.
    void charger();
    // AffichageMessage: the current message's lots read (once) and listed.
    void AffichageMessage();
    void RechercheFSE_Fichier(int indice);

    bool aMessage() const { return courant >= 1 && courant <= TableMessage.size(); }
    const MessageService& message() const { return TableMessage.at(courant - 1); }
    QString compteur() const;
    QString titre() const;
    QString texteMessage() const;
    bool messageRouge() const;
    QString origine() const;
    QList<LigneLotMessage> lignes() const;

    // The selection of a row (-1: none); true when the decision buttons may
    // act. `effacer` is set when the selection must be cleared.
    bool selection(int ligne, bool& effacer);
    // "R" or "M" for the lot of that row; a blocked lot keeps its decision.
    void decision(int ligne, const QString& lettre);
    // "&Ok": false when the message stays on screen (nothing changed).
    bool ok();
    void annuler();
    // MAJ_FichierMessage: false too when the row is no longer pending.
    bool MAJ_FichierMessage(int indice, bool dateDuJour);
    // The lots handed to the manual lot window when the window closes, each
    // once even when two messages of the same file blocked it.
    QList<std::int32_t> lotsManuels() const;
    bool fini() const { return m_fini; }

    QString RepTeletransmission;
    QList<MessageService> TableMessage;
    int courant = 0;

private:
    void suivant();
    void trace(const QString& t) const;
    // The data changes of "&Ok" in the caller's transaction; the boxes to
    // show once committed.
    bool traiter(MessageService& e, QStringList& boites, QStringList& titres, bool& copier);

    ContexteExecution& m_ctx;
    bool m_fini = false;
    bool m_dejaTraite = false; // the row was no longer pending
};

} // namespace retours
