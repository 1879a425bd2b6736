#pragma once
// The mailbox analysis of the mail networks: each entry of the
// workstation's mailbox is sorted into a return of this emitter (stored as
// a return file, or as a service message), a delivery report or a
// non-delivery notice on a message this workstation sent, or something
// else, which stays in the mailbox and is reported. An entry leaves the
// mailbox only once what it carried is stored.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class SessionTransmission;

// What the analysis needs of a mailbox; entries are numbered from 1.
class BoiteAuxLettres {
public:
    virtual ~BoiteAuxLettres() = default;
    virtual std::int32_t nombre() = 0;
    // The whole raw entry; nullopt when it cannot be fetched.
    virtual std::optional<QByteArray> lire(std::int32_t numero) = 0;
    // The whole raw entry written to `sortie`; false when it cannot be
    // fetched whole. A mailbox that can should write it as it arrives.
    virtual bool lireVers(std::int32_t numero, QIODevice& sortie) {
        const std::optional<QByteArray> brut = lire(numero);
        return brut && sortie.write(*brut) == brut->size();
    }
    // Marks the entry for deletion (done by the server at the logout).
    virtual bool effacer(std::int32_t numero) = 0;
};

// A return of this emitter that cannot be read whole (no data part, a part
// nested too deep, content not in the encoding it claims) is kept as it
// came, in this folder of the teletransmission directory, before it leaves
// the mailbox; what could be read of it is stored as well.
inline const QString kDossierMessagesIllisibles = QStringLiteral("Illisibles");

// Each entry is written to a file of the teletransmission directory as it
// arrives, then read from there. An entry larger than this is never decoded
// in memory: a return of this emitter that large is kept whole in the
// folder of unreadable messages, reported, and leaves the mailbox; any other
// stays there, reported. Under it, the decoded contents of its parts are
// what the analysis holds in memory (three quarters of its size in base64).
inline constexpr qint64 kTailleMaxEntreeLue = 128LL * 1024 * 1024;

// The file an entry is written to while it is read (a hidden name: no
// listing of the directory takes it); gone once the entry is dealt with.
// Workstations share the teletransmission directory and fetch from one
// mailbox: the name is the run's own ("<host>-<pid>"), made exclusively,
// so that no run ever reads or stores what another one wrote.
QString FichierEntreeEnCours();
// Same for the text of a service message, before it is stored.
QString FichierServiceEnCours();

// Moves a file written whole under the run's own name (`temporaire`) to the
// first free name `nom(k)` offers, k from 0, without ever replacing another
// run's file of that name, and so that no listing sees it half written (a
// link, or on a shared folder without links an exclusive copy). The name
// taken; empty when none could be (the temporary file is gone either way).
QString PublierSousNomLibre(const QString& temporaire, const std::function<QString(int)>& nom);

void AnalyseReception_INTSTD(SessionTransmission& s, BoiteAuxLettres& boite,
                             qint64 tailleMaxLue = kTailleMaxEntreeLue);

// The text after `cle` (found in any case) up to the first CR or the end,
// trimmed; empty when `cle` is absent.
QString DecodeBufferRecu_INTSTD(const QString& texte, const QString& cle);

// The free return file name of entry `numero`: prefix, entry number on two
// digits at least, the smallest counter from 0 whose file does not exist,
// "." and the extension. Never an existing file's name.
QString NomFichierRetour(const QString& repertoire, const QString& prefixe, std::int32_t numero,
                         const QString& extension);
