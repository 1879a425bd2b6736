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
    // The folder the server writes its tickets into ([CB] DossierTickets,
    // else the exchange directory, the server's working directory): a
    // ticket is read only there.
    QString DossierTickets;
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
    // The answer of the last request's sending (1 accepted; 0 none sent).
    std::int16_t CodeRequeteCB = 0;
    std::int16_t TypeCarteCB = -1;
    QString MonnaieResultatCB;
    // The amount of a debit's or a credit's result: what the terminal did.
    Montant MontantResultatCB;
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
    // The result has just been decoded (StatutCB and the outcome set),
    // before anything else happens (the ticket's printing).
    std::function<void()> ResultatRecu;
};

// [CB] of the VORARA.INI in force (the exchange directory's, else the
// Windows directory's): a key's value, empty when absent or when there is
// no file. Writing nullopt removes the key; nothing is written, and no file
// created, when there is no VORARA.INI.
QString LireIniCB(const EtatRequete& requete, const QString& cle);
void EcrireIniCB(const EtatRequete& requete, const QString& cle, const std::optional<QString>& valeur);
// A number of [CB]: the whole text when it is a number (a decimal fraction
// rounded), else the number at its start ("4 ; poste accueil" and "4a2"
// give 4), 0 when it starts with none.
std::int64_t NombreCB(const QString& valeur);
// A "yes" value: first character, once trimmed, "O" in either case, or a
// number other than 0.
bool ValeurOuiCB(const QString& valeur);

ReglagesCB LireParamsCB(const EtatRequete& requete);

// The ticket path the server handed over names a regular file inside the
// folder (a relative path is taken from the folder), with no link on the
// way from the folder to it.
// Its whole path, or nullopt when it is not one.
std::optional<QString> TicketDansDossierCB(const QString& chemin, const QString& dossier);

// The 28-character request of the service held in the module.
QByteArray ConstruireRequeteCB(const ModuleCB_Dassault& m, Montant montant, std::int16_t devise);
// Decodes a result string into the module's fields; the outcome's text.
QString AnalyserResultatCB(ModuleCB_Dassault& m, const QString& resultat);
// The currency the decoded result names (1 euro, 0 franc), if it names one.
std::optional<std::int32_t> DeviseResultatCB(const ModuleCB_Dassault& m);
// "E" for the euro (any currency but 0), "F" for the franc.
QString LettreDeviseCB(std::int32_t devise);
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
// The largest amount the request carries (eight digits of cents).
inline constexpr Montant kMontantMaximalCB = Montant::depuisCentimes(99999999);
// An amount a debit's or a credit's request can carry: above 0 and at most
// eight digits of cents.
bool MontantTransmissibleCB(Montant montant);
// What is said of an amount the request cannot carry.
QString TexteMontantNonTransmissibleCB(Montant montant, std::int32_t devise);

// The outcome of a result that is not the terminal's protocol.
inline const QString kResultatIncomprisCB =
    QStringLiteral("Réponse du serveur monétique non comprise : opération non effectuée");

// Runs one operation of the service ("1" debit, "2" credit, "3" cancel the
// last transaction, "4" duplicate ticket, "5" summary, "8" degraded debit;
// any argument not one character long runs "1"). Returns the status: 0, 1
// or 2 when the operation was done, any other value when not (-1: no
// result decoded).
std::int16_t LancerTransactionCB(ModuleCB_Dassault& m, const EtatRequete& requete, Montant montant,
                                 std::int16_t devise, const QString& service,
                                 const FenetreLiaisonCB& fenetre);
