#pragma once
// The link with the card-terminal server (terminal kind 2): the settings of
// section [CB] of VORARA.INI, the request string of an operation, its run
// (the request sent, the server's messages relayed to the payment window,
// the keys of its keypad relayed to the server, the result fetched and
// decoded), the status texts and the printing of the ticket the server
// made. All server work goes through the terminal library
// (platform/terminals/LiaisonServeurMonetique.h). One run at a time; the
// state lives for the whole process and is overwritten by the next run.
#include "foundation/Montant.h"
#include "platform/terminals/LiaisonServeurMonetique.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class Horloge;
struct EtatRequete;

// What a run of the link reads from [CB] before each request.
struct ReglagesCB {
    std::int32_t PosteCB = 1;
    std::int32_t OperateurCB = 1;
    bool DupTicketCB = false;
    // Debit tickets: -1 follow the server's count, 0 none, 1 print.
    std::int16_t ModeImpressionTicket = -1;
    QString ImprimanteTicket;
    QString PoliceTicket;
    std::int16_t TaillePoliceTicket = 0;
    bool AutoriserForcage = false;
    // Seconds the link waits for a server that says nothing before it ends
    // the operation as stopped ([CB] DelaiServeur).
    std::int32_t DelaiServeur = 120;
};

inline constexpr std::int32_t kDelaiServeurParDefaut = 120;

struct ModuleCB_Dassault {
    ReglagesCB reglages;
    QString CodeServiceCB = QStringLiteral("1");
    bool ToucheAttendue = false;
    QByteArray TamponTexteCB; // 8000 single-byte characters
    QByteArray TamponTypeCB;  // 1024
    QString EtapeTransaction;
    QString TexteResultatCB;
    // The same outcome with the card number cut to its last four digits:
    // the form the traces get.
    QString TexteResultatMasqueCB;
    std::int32_t IconeEtatCB = 48;
    std::int16_t StatutCB = -1;
    std::int16_t TypeCarteCB = -1;
    QString MonnaieResultatCB;
    QString NumeroAutorisationCB;
    QString NumeroCarteCB;
    std::int16_t NombreTicketsCB = 1;
    // The process's current printer for direct printing: empty for the
    // system's default one.
    QString ImprimanteCourante;
    terminaux::LiaisonServeurMonetique bibliotheque;
};

inline constexpr std::int32_t kIconeAvertissement = 48;
inline constexpr std::int32_t kIconeInformation = 64;

// What the link asks of the payment window while an operation runs.
struct FenetreLiaisonCB {
    // Shows a message of the server in the status line, at once.
    std::function<void(const QString&)> AfficheMessage;
    // Lets the window process its pending input (keypad clicks reach
    // EnvoyerToucheCB from here); `toucheAttendue` says the server waits
    // for a key.
    std::function<void(bool toucheAttendue)> TraiterSaisies;
};

// [CB] of the VORARA.INI in force (the exchange directory's, else the
// Windows directory's): a key's value, empty when absent or when there is
// no file. Writing nullopt removes the key; nothing is written, and no file
// created, when there is no VORARA.INI.
QString LireIniCB(const EtatRequete& requete, const QString& cle);
void EcrireIniCB(const EtatRequete& requete, const QString& cle, const std::optional<QString>& valeur);
// A "yes" value: first character, once trimmed, "O" in either case, or a
// number other than 0.
bool ValeurOuiCB(const QString& valeur);

ReglagesCB LireParamsCB(const EtatRequete& requete);

// The 28-character request of the service held in the module.
QByteArray ConstruireRequeteCB(const ModuleCB_Dassault& m, Montant montant, std::int16_t devise);
// Decodes a result string into the module's fields; the outcome's text.
QString AnalyserResultatCB(ModuleCB_Dassault& m, const QString& resultat);
QString LibelleRetourRequeteCB(std::int16_t code);
QString LibelleTypeCarte(std::int16_t code);
// The summary of the last run; `masque`: with the card number cut to its
// last four digits, for the traces.
QString MessageEtatCB(const ModuleCB_Dassault& m, bool masque = false);

// Binds the library and hands it the directory; empty on success, else
// why the library cannot be used.
QString DefinirRepertoireCB(ModuleCB_Dassault& m, const QString& repertoire);
// Relays a key of the keypad when the server waits for one; true when the
// server took it.
bool EnvoyerToucheCB(ModuleCB_Dassault& m, const QString& touche);
// Runs one operation of the service ("1" debit, "2" credit, "3" cancel the
// last transaction, "4" duplicate ticket, "5" summary, "8" degraded debit;
// any argument not one character long runs "1"). Returns the status: 0, 1
// or 2 when the operation was done, any other value when not (-1: no
// result decoded).
std::int16_t LancerTransactionCB(ModuleCB_Dassault& m, const EtatRequete& requete, Montant montant,
                                 std::int16_t devise, const QString& service,
                                 const FenetreLiaisonCB& fenetre);
