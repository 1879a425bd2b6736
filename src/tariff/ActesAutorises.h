#pragma once
// The prestations a discipline may bill (its list of key letters, rule R1)
// and the beneficiary qualities a prestation may be billed for (rule R2):
// the check at act entry, the plain test of the act editor, the raw list,
// and the acts of "CODES ACTES" a discipline may bill with their tariffs.
#include "foundation/Montant.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct FeuilleSoins;
struct ServicesTarification;
namespace db {
class Base;
}

// R1 and R2 for the act being entered. An unlisted act passes both. A
// prestation outside the discipline's list is asked about (R1, the user may
// confirm it); one refused for the beneficiary's quality is refused (R2),
// except orthodontics under regime 10. False after the message when a rule
// refuses or a table cannot be read.
bool ControleReglesR1R2(const FeuilleSoins& feuille, const ServicesTarification& services,
                        const QString& code, std::int16_t specialite);
// True when the code is in the discipline's list; false on any failure.
bool PrestationAutorisee(const db::Base& dico, const QString& code, std::int16_t specialite);
// The discipline's list of "@"-enclosed codes (empty for a null list); false,
// the text unchanged, when the discipline has no row or the table cannot be
// read.
bool LireCodesPrestations(const db::Base& dico, std::int16_t specialite, QString& codes);

// The rows of the act list of the care sheet and of the act-selection
// dialog: "label<TAB>act code<TAB>fee<TAB>base<TAB>key letter" for every
// act the discipline may bill (listed for it, unlisted, or forced by the
// user), its tariff at the date; first, when asked, the other-act row.
// False, after its message and with the list unchanged, when a table
// cannot be read or the act table is empty.
bool ChargeListeActesAutorises(const ServicesTarification& services, QStringList& liste, const QDate& date,
                               std::int16_t specialite, bool autreActe);

// One act of the payment forms' table.
struct ActeAutorise {
    QString ActePS;
    QString CodeActe;
    Montant Montant1;
    QString DateApplication;
    Montant Montant2;
};
// The acts the discipline may bill (listed or unlisted) with both tariffs,
// stored from index 1 on (index 0 holds nothing), the table grown as
// needed. The number stored, or -1 after its message when a table cannot be
// read.
std::int16_t ChargeTableActesAutorises(const ServicesTarification& services, std::int16_t specialite,
                                       std::vector<ActeAutorise>& actes);
