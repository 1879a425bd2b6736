#pragma once
// The claim of a waiting file before it is sent, and the intent of its send.
// Workstations may share one teletransmission directory: each takes a lock
// on a small file beside the file (".<name>.intention") before it sends it,
// and one that finds the lock held leaves the file to the holder. The lock
// goes with the process however it ends. Before the send, the subject and
// the Message-ID are written in that file; the file is removed once the
// send is recorded. A claim that finds them there with no record of the
// send knows that a run stopped after the send began: the file may already
// have gone, and it goes again under the same subject and Message-ID.
#include <QString>

class ReservationEnvoi {
public:
    enum class Etat {
        Reservee, // the claim is ours
        Occupee,  // another run holds it
        // The claim file went away or was replaced under the lock: its
        // holder finished, or whoever may write the folder took the name.
        // Nothing is known of the send.
        Disparue,
        Erreur, // the directory refused the claim file
        // A file under the claim's name that this program did not make
        // (another user's, a hard link, too large): nothing is known of
        // the file's send, it waits.
        NonReconnue,
    };

    ReservationEnvoi() = default;
    ~ReservationEnvoi();
    ReservationEnvoi(const ReservationEnvoi&) = delete;
    ReservationEnvoi& operator=(const ReservationEnvoi&) = delete;

    // Claims `nom` in `repertoire` (ending with "/"), without waiting.
    Etat reserver(const QString& repertoire, const QString& nom);
    // The intent an earlier run left; empty subject when there is none.
    const QString& sujetPrecedent() const { return m_sujet; }
    const QString& messageIdPrecedent() const { return m_messageId; }
    // Writes the intent to the disk before the send; false when it could not.
    bool ecrireIntention(const QString& sujet, const QString& messageId);
    // The send is recorded (or need not happen): the claim file goes.
    void terminer();
    // The claim is let go; a written intent stays for the next run.
    void liberer();

    static QString chemin(const QString& repertoire, const QString& nom);

    // For tests only: called with the claim's path once its lock is held,
    // before the name is compared with the file locked.
    static inline void (*crochetApresVerrou)(const QString& chemin) = nullptr;

private:
    int m_fd = -1;
    QString m_chemin;
    QString m_sujet;
    QString m_messageId;
};
