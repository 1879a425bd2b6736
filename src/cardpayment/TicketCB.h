#pragma once
// The printing of a card-payment ticket: the text file the terminal server
// wrote for an operation, or the sample of the settings dialog, copied line
// by line onto one page of a chosen printer in a chosen font, once or twice
// side by side (a customer copy beside the practice's). The file is never
// changed here.
#include "platform/impression/Module.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Largest ticket file printed: a ticket is a few hundred bytes.
inline constexpr qint64 kTailleMaxTicket = 64 * 1024;

// The rows and columns of a ticket's lines: two rows down first, then each
// non-empty line on its row (in both columns when `duplicata`) and one row
// down, an empty line two rows down.
QList<impression::PageTexte::Texte> PlacerTicketCB(const QStringList& lignes, bool duplicata);

// Makes the installed printer of exactly that name the process's current
// printer (`courante`); false, with it unchanged, when none has that name.
bool SelectionnerImprimanteTicket(QString& courante, const QString& nom);

// Prints the ticket file on `imprimante` (the current printer when empty),
// which is selected for the print and the previous one selected again
// after it. An empty font name becomes "Courier" and a size of 0 becomes
// 8, in the caller's variables too; a font the printer lacks prints in
// Courier 8. Only a regular file of at most kTailleMaxTicket bytes is
// printed, never a link or a folder the path may name. True when the page
// was sent to the printer.
bool ImprimerTicketCB(QString& courante, const QString& chemin, bool duplicata, QString& imprimante,
                      QString& police, std::int16_t& taille);
