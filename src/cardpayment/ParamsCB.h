#pragma once
// The card transaction settings (dialog Params_CB): the terminal server's
// settings of [CB] in VORARA.INI as the dialog shows and stores them, its
// printer list and its sample ticket.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct EtatRequete;
struct ModuleCB_Dassault;
namespace dialogues {
class Dialogues;
}

// One row of the ticket printer list: the device name, and the printer's
// whole record (device, driver and port).
struct LigneImprimanteCB {
    QString peripherique;
    QString enregistrement;
};

inline const QString kImprimanteParDefautCB = QStringLiteral("Utiliser l'imprimante par défaut du système");

// What the dialog shows, as its boxes hold it.
struct ParamsCB {
    QString txtPoste = QStringLiteral("1");
    QString txtOperateur = QStringLiteral("1");
    // 0 no ticket, 1 the customer's ticket, 2 the ticket twice, 3 as the
    // server says.
    int optImprimTicket = 3;
    QList<LigneImprimanteCB> imprimantes; // the first row: the default printer
    int imprimanteChoisie = 0;
    QString txtPolice = QStringLiteral("Times New Roman");
    QString txtTaillePolice = QStringLiteral("8");
};

// The list of the installed printers (records separated by the character
// of code 2, fields by the character of code 1) as rows after the default
// printer's: empty records skipped, a record kept at its last occurrence.
QList<LigneImprimanteCB> ChargerListeImprimantesCB(const QString& listeImprimantes);
// The ticket option that ImprimerTicket and DupTicket stand for.
int OptionTicketCB(const QString& imprimerTicket, const QString& dupTicket);
ParamsCB ChargerParamsCB(const EtatRequete& requete, const QString& listeImprimantes);
// The device name of the chosen row; nullopt for the default printer.
std::optional<QString> LireImprimanteChoisieCB(const ParamsCB& p);
// Writes every key the dialog shows, as typed; nothing when there is no
// VORARA.INI.
void EnregistrerParamsCB(const EtatRequete& requete, const ParamsCB& p);

// The font box's and size box's texts after the font dialog's answer
// ("Arial,10.5"); false when cancelled.
bool AppliquerPoliceCB(ParamsCB& p, const std::optional<QString>& choix);
// The font dialog's current choice ("Times New Roman,8").
QString PoliceActuelleCB(const ParamsCB& p);

// The sample ticket: thirteen lines of 39 characters, each ended by CR LF.
QString TicketExempleCB();
// Asks, then (the dialog repainted) prints the sample ticket twice side by
// side with the values on screen, saved or not, and removes its file.
void TesterTicketCB(dialogues::Dialogues& ihm, const EtatRequete& requete, ModuleCB_Dassault& module,
                    const ParamsCB& p, const std::function<void()>& redessiner);
