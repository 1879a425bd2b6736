#pragma once
// The one way the program makes a file: a new file of the run's own name
// beside the target (".<name>.<process>@<host>.<random>", the host telling
// whose process it is in a folder workstations share), created exclusively
// and without following links, filled, synced, then renamed over the name. A
// link, a pipe or a file planted under the name by whoever may write the
// folder is never written through nor read from; the renaming replaces the
// name itself. The new file's mode is the program's own: kept from the file
// it replaces only when this user owns that file, and never wider than
// `modeMax`.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace fichiers {

// What a link under the name (or a link in place of its folder) does.
enum class SiLien {
    // The link is replaced by the file, never written through: an answer,
    // whose name the host chose.
    Remplace,
    // The write is refused and the caller says that its file waits: a
    // backup or a record, whose place is the program's own.
    Refuse,
};

// A file as it was seen: the name must still hold it when the new file
// replaces it.
struct FichierAttendu {
    quint64 peripherique = 0;
    quint64 inode = 0;
    qint64 taille = 0;
};

struct OptionsEcriture {
    SiLien lien = SiLien::Remplace;
    // The content reaches the disk before it is renamed over the name.
    bool synchroniser = true;
    unsigned modeMax = 0640;
    // When given, the name is replaced only while it still holds that file
    // (Echec otherwise, nothing replaced): a file rewritten from its own
    // content, which another writer may take or grow meanwhile.
    std::optional<FichierAttendu> attendu;
};

enum class Issue {
    Faite,
    // Something that is not a regular file of the program stands at the
    // name (a link refused, a pipe, a folder, a read-only file) or at the
    // folder: nothing was written.
    NomRefuse,
    // The disk (or the user's quota) is full: nothing was left under the
    // name.
    DisquePlein,
    // The folder or the disk refused the write (closed, failing).
    Echec,
};

// Why a file was not written, in French, for an answer or a message.
QString TexteIssue(Issue issue);

Issue EcrireFichierNeuf(const QString& chemin, const QByteArray& octets, const OptionsEcriture& options = {});

// The same in two steps, for a file that must appear only once something
// else is done: the new file written whole beside the name (nullopt when it
// cannot be, or when the name refuses it), then renamed over the name.
// `issue` (when given) receives why it could not be.
std::optional<QString> PreparerFichierNeuf(const QString& chemin, const QByteArray& octets,
                                           const OptionsEcriture& options = {}, Issue* issue = nullptr);
// False when the renaming failed; the prepared file is then removed.
bool PublierFichierNeuf(const QString& temporaire, const QString& chemin);

// A new file streamed in: its folder opened once, the file made in it
// and put over its name relative to that opening, so that a folder swapped
// for a link meanwhile takes nothing elsewhere. What was not published is
// removed when it goes.
class FichierEnCours {
public:
    FichierEnCours() = default;
    ~FichierEnCours();
    FichierEnCours(const FichierEnCours&) = delete;
    FichierEnCours& operator=(const FichierEnCours&) = delete;

    // Removes the new file (if it is still there) and lets the folder go.
    void abandonner();

private:
    friend int OuvrirFichierNeuf(const QString& chemin, FichierEnCours& f, unsigned mode);
    friend bool PublierFichierNeuf(FichierEnCours& f);
    int m_dossier = -1;
    QByteArray m_temporaire; // in the folder
    QByteArray m_nom;        // the name it takes there
};

// A new file of the run's own name beside `chemin`, opened for writing
// (created exclusively, no link followed, of `mode` within the process's
// mask), for a content that is streamed in, then published with
// PublierFichierNeuf(f); -1 when it cannot be made. The folder is the one
// `chemin` names at this call (a link there the host chose is followed
// once).
int OuvrirFichierNeuf(const QString& chemin, FichierEnCours& f, unsigned mode = 0600);
// The file over its name, in the folder it was made in; false when that
// failed (the new file is then removed).
bool PublierFichierNeuf(FichierEnCours& f);

// Removes from `dossier` (never through a link) the new files this host's
// runs left half-made when they were stopped: the temporaries named with
// this host's tag whose process the system says does not exist. Another
// host's or process space's, and a live or hidden process's, stay. Returns
// how many went.
int SupprimerTemporairesMortsDuPoste(const QString& dossier);

// This workstation's tag in the new files' temporary names and its runs'
// marks: its host name (at most 23 letters, digits and '-') and, after a
// '-', its process space (EspaceProcessus), so that two hosts of one name
// never take each other's processes for their own.
QString HotePourNomTemporaire();
// The tag of a host of that name in that process space.
QString EtiquettePoste(const QString& hote, const QString& espace);

// For tests only: called once the folder is opened and checked, before the
// name is examined and the file made, to force a swap of the folder there.
extern void (*crochetApresExamen)();

// Writes all the bytes to a descriptor (a write cut by a signal goes on).
bool EcrireTout(int fd, const QByteArray& octets);

} // namespace fichiers
