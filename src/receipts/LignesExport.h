#pragma once
// The records the accounting programs import, built from one payment line
// of the receipts journal (its text after "PMT:", "SUP:" or "MOD:") with
// the payment and its receipt read from the receipts base:
// - the Vorna line (target 1), seventeen "|"-separated fields ending with a
//   check value, and its Comptabilité CLM form (target 5) with two more;
// - the AG2035 record (target 2), 131 characters of fixed fields;
// - the Ciel compta (3) and DIA compta (4) lines, 19 and 21 fields
//   separated by tabs.
// A record never holds a separator or a line end of its own inside a
// field, whatever a name or a payer holds. An empty result means nothing
// is to be written for that line.
#include "common/DeclarationsEtat.h"
#include "platform/db/Moteur.h"

#include <QString>
#include <cstdint>

// The receipts and payments tables, each open on its key, for the whole of
// one export.
struct TablesExport {
    db::Recordset fsoins;
    db::Recordset paiements;
};
// FSOINS first, PAIEMENTS only once FSOINS is open and indexed.
db::Erreur OuvrirTablesExport(const db::BasesOuvertes& bases, TablesExport& tables);
void FermerTablesExport(TablesExport& tables);

// The professional's identity of the Vorna and CLM lines:
// "NOM/PRENOM/" and the first 9 characters of the national number.
struct IdentitePS {
    QString texte;
    // The lines saying what is missing ("Paramètre 12 manquant dans la
    // table PARAMETRES."), each ended by CR LF; empty when nothing is.
    QString manquants;
};
IdentitePS LireIdentifiantPS(db::BasesOuvertes& bases);

// The Vorna line (clm false) or its CLM form (clm true) of a "PMT", "SUP"
// or "MOD" journal text; the kind does not change the line. A transfer is
// not sent to Vorna, unless it was noted as standing for a third-party
// payment (EstVirementTiersPayant), which goes as one. Empty when nothing
// is to be sent: for a free payment or a transfer in the Vorna form, by
// design; otherwise (the payment or its receipt gone, no export index)
// `refus` says why, so that the line is never dropped unsaid.
QString ConstruireLigneExportVorna(db::BasesOuvertes& bases, TablesExport& tables, const QString& identite,
                                   const QString& texteJournal, bool clm, QString* refus = nullptr);
// False only when the receipts base holds no payment of the journal text's
// payment number (deleted since the line was journalled); true when it
// does or cannot tell.
bool PaiementEncoreEnBase(TablesExport& tables, const QString& texteJournal);
// The record of a "PMT" journal text for AG2035, Ciel compta or DIA compta
// (by the export target); empty for any other target. An amount too wide
// for AG2035's nine characters is never cut: the line gives no record and
// `refus` says why, for the export's message.
QString ConstruireLigneExportCompta(TablesExport& tables, std::int16_t typeExport,
                                    const QString& texteJournal, QString* refus = nullptr);

// Whether the target's file takes a payment of that mode (a transfer
// noted as standing for a third-party payment goes as one to Vorna). What a
// target took is followed by its export index whatever mode the payment
// takes later: an edit to a mode it does not take is a deletion there.
bool ModePrisParLExport(std::int16_t typeExport, std::int16_t mode, bool virementTiersPayant);

// For a target whose file takes new payments only (AG2035, Ciel compta,
// DIA compta): the message that names a payment it took and that was since
// edited ("MOD") or deleted ("SUP"), to be set right by hand in `nomCible`;
// empty when the target never took the payment.
QString PaiementACorrigerALaMain(std::int16_t typeExport, const QString& genre, const QString& texteJournal,
                                 const QString& nomCible);

// The exclusive or of the Windows-1252 codes of every character but "|":
// 0 to 255.
std::int16_t ValeurControleLigne(const QString& texte);
