#pragma once
// The small shared dialogs of the program: error box with help (InfoMess),
// one-line text entry (SaisieInfo), text viewer (AfficheInfos), date entry
// (saisie_date) and print choice (SelecTypeImp). The wait window is the
// dialog layer's (dialogues::Dialogues::attente).
// Each exists once per process: its public fields live here, in the run
// context; loading a dialog resets them, the opener sets them, shows the
// dialog modally and reads them after it has closed.
//
// The windows themselves live in the ui library, which the logic does not
// include: the ui registers their constructors in the run context's
// registry (EnregistrerCommuns) and the logic opens a window by name
// through the dialog layer.
#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

struct ContexteExecution;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

// The title of the program's own message boxes (the old program's title,
// which a message box without a title of its own showed).
inline const QString kTitreProgramme = QStringLiteral("Carvonel");

struct ChampsInfoMess {
    std::int32_t lNumErreur = 0;
    QString sMessage;
    QString sTitre;
    QString sAide;
};

struct ChampsSaisieInfo {
    QString sTitreFen = QStringLiteral("saisie d'information");
    QString sTitrezone;
    QString sInfoSaisie;
    bool bChiffresSeulement = false;
    bool bAutoriserDecimales = false;
    bool bChiffreOuMajuscule = false;
    bool bAutoriserEspaces = false;
    bool bStric = false;
    std::int16_t iNbCaracteresMaxi = 0;
};

struct ChampsAfficheInfos {
    bool bHideBtImprimer = false;
    QString titre;      // window caption, first line of the printout
    QString labelInfos; // one line above the text
    QString txtInfos;   // lines separated by CR LF
};

struct ChampsSaisieDate {
    QString sDate;
    QString sTitre;
    QDate dDateInf; // kept from one load to the next; in force only with sMessInf
    QDate dDateSup;
    QString sMessInf;
    QString sMessSup;
    bool bOk = false;
};

struct ChampsSelecTypeImp {
    std::int16_t iSelect = -1;
    bool bValidationOk = false;
    QString sTitre;
    std::int32_t iNbElem = 0;
    QString sOptSelect0; // not reset by loading
    std::int16_t iFlag = 0;
    QString sTitreElem;
};

// The typed-date reader and the arrow-key stepping of date fields, as the
// date fields of the whole program use them. Result of the reader: 0 the
// text accepted and rewritten as DD/MM/YYYY, else refused (the reader has
// shown why, under the title given).
using AnalyseurDate = std::function<int(dialogues::Dialogues& ihm, QString& texte, const QString& titre)>;
// Key: +1 Up, -1 Down; shift state: 0 a day, 1 (Shift) a month, 2 (Ctrl) a
// year; any other state (Alt, Shift with Ctrl) gives the text unchanged.
using PasDate = std::function<QString(const QString& texte, int sens, int unite)>;

struct DialoguesCommuns {
    ChampsInfoMess infoMess;
    ChampsSaisieInfo saisieInfo;
    ChampsAfficheInfos afficheInfos;
    ChampsSaisieDate saisieDate;
    ChampsSelecTypeImp selecTypeImp;

    // Help text of an error number from the dictionary's "CODE ERREUR"
    // table; nullopt when there is no row. Left empty, the dictionary answers;
    // tests may set it to answer themselves.
    std::function<std::optional<QString>(std::int32_t numero)> rechercheAide;
    AnalyseurDate analyseSaisieDate;
    PasDate dateFlecheHautBas;
    // Builds the shared window registered under `nom`, lets `preparer` (when
    // given) set it up, and shows it modally through the dialog layer; its
    // result code, 0 when no such window can be built. The run context sets
    // it to its registry, so that opening a shared dialog needs these fields
    // alone.
    std::function<int(const QString& nom, const std::function<void(QObject&)>& preparer)> ouvrirFenetre;
};

// Builds the window registered under that name; null when there is none.
std::unique_ptr<QObject> CreerFenetre(ContexteExecution& ctx, const QString& nom);
// Builds the named window, lets `preparer` (when given) set it up, and shows
// it modally through the dialog layer; its result code, 0 when no such window
// can be built.
int OuvrirFenetreCommune(ContexteExecution& ctx, const QString& nom,
                         const std::function<void(QObject&)>& preparer = {});

// --- InfoMess -------------------------------------------------------------
void AfficherMessageErreur(DialoguesCommuns& communs, std::int32_t numero, const QString& message,
                           const QString& titre, const QString& aide);
QString AideCodeErreur(const DialoguesCommuns& communs, const db::BasesOuvertes& bases, std::int32_t numero);
// "Erreur N° F001H" then CR LF and the message; the message alone for 0.
QString TexteInfoMess(std::int32_t numero, const QString& message);

// --- SaisieInfo -----------------------------------------------------------
// Opens the text entry with the fields the caller set (after
// ChargerSaisieInfo); the entry, or an empty text when cancelled.
void ChargerSaisieInfo(DialoguesCommuns& communs);
QString MontrerSaisieInfo(DialoguesCommuns& communs);
// The character that reaches the field for a typed one; QChar() refuses it.
QChar FiltrerCaractereSaisieInfo(const ChampsSaisieInfo& champs, QChar c);
// OK pressed with this text: true when accepted (the caller closes), false
// after the refusal message.
bool ValiderSaisieInfo(DialoguesCommuns& communs, dialogues::Dialogues& ihm, const QString& texte);

// --- AfficheInfos ---------------------------------------------------------
void ChargerAfficheInfos(DialoguesCommuns& communs);
void MontrerAfficheInfos(DialoguesCommuns& communs);
// The lines of the printout: the caption (centred by the printer), three
// empty lines, then the text's lines from line 5 and one more empty line.
QStringList LignesImpressionInfos(const QString& titre, const QString& texte);

// --- saisie_date ----------------------------------------------------------
bool SaisirDate(DialoguesCommuns& communs, const QString& titre, QString& date, const QString& dateInf,
                const QString& messInf, const QString& dateSup, const QString& messSup);
// The second part of every bound message, built at activation.
QString TexteBornesDate(const ChampsSaisieDate& champs);
// True when the date respects the bounds in force; else shows the bound's
// message under "Date incorrecte".
bool TestLimitesDate(const DialoguesCommuns& communs, dialogues::Dialogues& ihm, const QDate& date);
// "&Ok": the typed text read, bounds checked. The normalised text is
// written back into `texte` when it reads; true when the dialog may close.
bool ValiderSaisieDate(DialoguesCommuns& communs, dialogues::Dialogues& ihm, QString& texte,
                       const QString& titreFenetre);
// The help on date formats (22 lines, each ended by CR LF).
QString AideFormatsDate();

// --- SelecTypeImp ---------------------------------------------------------
void ChargerSelecTypeImp(DialoguesCommuns& communs);
// Caption of the first choice and whether it can be chosen.
QString LibellePremierChoix(const ChampsSelecTypeImp& champs);

// --- Wait and obsolete commands -------------------------------------------
// Waits `secondes` while the windows of the process keep handling their
// events (at least once). The start is cut to the whole second, as the old
// clock read it, so the wait lasts between secondes - 1 and secondes. A
// wait measures real time: the run's clock, which tests may fix, dates
// things and does not time them.
void Attente(int secondes);
// Answers a retired command: a notice in the wait window for four seconds.
void FonctionObsolete(dialogues::Dialogues& ihm);
// Shows an information-group buffer of the card services in the group
// viewer (the window "visu_grp"), modally; returns when it is closed.
// Nothing when no viewer is registered.
void AfficherGroupeInfo(DialoguesCommuns& communs, const QByteArray& tampon);
