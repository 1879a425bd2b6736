#pragma once
// Small lookups and helpers of the teletransmission that the returns
// processing and the transmission window share.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

// IDAuto of the FSE_LOT row of that number and date ("YYYYMMDD"); 0 when
// there is none.
std::int32_t RechercheIDLot(const db::Base& groupe, const QString& noLot, const QString& dateLot);
// Among the lots of that number, the one whose date is the fewest days
// before the reference date (a lot dated after it counts negative and so
// wins; the first read wins a tie; 100000 days or more never); 0 when none.
std::int32_t RechercheLotParNumero(const db::Base& groupe, const QString& noLot,
                                   const QString& dateReference);

// The lots deposited with the Intranet kit up to its last successful
// communication, not stamped yet, take that day as their transmission date.
void MAJ_DateTransmissionOCT(const db::Base& groupe, dialogues::Dialogues& ihm);

// The text after the last "/" of a path; empty when it holds none.
QString NomFichierDuChemin(const QString& chemin);

// The first visible line of a trace list of n lines, so that its last 7
// show; 0 when it need not scroll.
std::int32_t PremiereLigneVisible(std::int32_t n);

// The files a kit leaves for the workstation come from outside: a link is
// never followed and a header or notice larger than a megabyte is no text.
// True when something (a dangling link included) has that name.
bool FichierOuLienPresent(const QString& chemin);
// The text of a regular file that is not a link, not empty and not too
// large; nullopt otherwise.
std::optional<QByteArray> LireTexteDuKit(const QString& chemin);
// A copy of a regular file that is not a link, written whole (under another
// name, then renamed); false when a link or anything but a regular file
// stands at the copy's name or in place of its folder.
bool CopierFichierEntier(const QString& source, const QString& cible);
