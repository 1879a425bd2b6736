#pragma once
// ART files: the acknowledgements of the lots sent through the partners'
// transfer kit, left by the kit in a reception directory. Each lot record of
// the professional becomes a NOEMIE row "ART" and dates its lot; the file is
// then moved into its yearly backup folder.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Horloge;

namespace retours {

struct ServicesRetours;

// The line the session shows in its report and keeps for its answer.
using RapportTransmission = std::function<void(const QString&)>;

// `noPS`: the professional's number on nine digits; `repertoire` ends with
// "/". A lot record of another professional stops the file: its report
// line, the file left in place, nothing of it written. Rows, lot dates and
// the file's fingerprint are written in one transaction, so a file read
// again (left in place, or met again after a stopped run) never writes its
// rows twice. False when the file was left in place.
bool TraitementFichierART(const ServicesRetours& s, const RapportTransmission& rapport, const QString& noPS,
                          const QString& repertoire, const QString& nomFichier);

// One lot record with the header values current when it was read.
struct LotART {
    QString noLot, statut, libelle, origine;
    QString dateART; // DDMMYYYY
};
// The records of a file (128 bytes each, a shorter tail not read): its lot
// records, or the number of the other professional met first (positions
// 2-10 of that record), which stops the reading. `ps9`: nine digits.
struct LectureART {
    QList<LotART> lots;
    std::optional<QString> autreEmetteur;
};
LectureART LireFichierART(const QByteArray& contenu, const QString& ps9, const Horloge& horloge);

// "00 0 00000 0" applied to nine digits.
QString FormatNumeroPS(const QString& neufChiffres);

} // namespace retours
