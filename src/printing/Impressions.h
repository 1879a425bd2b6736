#pragma once
// Every report of the system goes through ImprimerEtat: a report type of
// the catalogue, a destination (the empty text for the default printer,
// "?" for the printer dialog, "A" for a preview, "FILE:" for an export, or a
// printer text "device<1>driver<1>port" naming a queue of the workstation),
// the directory of the report layouts and the directory of the base files.
// The caller prepares the report's data first; the values that pick its
// rows (a care sheet, a lot) go to the report as parameters, never into the
// text of a saved query.
#include "platform/db/Valeur.h"
#include "platform/report/MoteurEtats.h"
#include "printing/ServicesImpression.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <memory>

struct ContexteExecution;

// One entry of the report catalogue.
struct EntreeCatalogue {
    QString fichier;        // layout file in the report directory
    QString nom;            // default file name of an export
    QString libelle;        // words after "Impression " or "Export " in the trace
    QString base;           // base file in the base directory
    qint16 orientation = 1; // 1 portrait, 2 landscape
};
// Types 1 to 18; nullopt for any other.
std::optional<EntreeCatalogue> EntreeCatalogueEtat(qint16 type);

// Margins of the care-sheet form, in centimetres (PARAMETRES 82).
struct MargesEtat {
    double MargeGauche = 0;
    double MargeHaute = 0;
    double MargeBasse = 0;
    bool MargesActives = false;
};

// Formula values that the receipts and payment prints set before printing;
// each a formula text (a text constant between double quotes).
struct FormulesEtat {
    QString NomPS, Adr1PS, Adr2PS, Adr3PS, Adr4PS, Titre, MonnaieDuMontant;
    qint16 Type = 0;
};

// The state of the print module for a run.
struct EtatImpressions {
    bool MoteurImpressionOuvert = false;
    qint16 TypeEtatCourant = 0;
    qint16 ImpressionIdentitePS = -1; // -1: the formula is left alone
    MargesEtat MargesEdition;
    FormulesEtat FormulesEdition;
    // What the engine needs of the program's windows: the preview window,
    // opened by name through the run's registry, and the Qt application.
    etats::ServicesMoteur services;
    std::unique_ptr<etats::MoteurEtats> moteur;
    // The preview being shown, for the preview window's constructor.
    etats::DemandeApercu* apercuEnCours = nullptr;
    // The run's key of its rows of TABLE_EDITION_FSE.
    QString CleEdition;

    etats::MoteurEtats& moteurEtats();
};
// The run's print state, made at its first use with the preview window
// opened through the run's registry.
EtatImpressions& Impressions(ContexteExecution& ctx);

// The name the preview window is registered under.
inline const QString kFenetreApercu = QStringLiteral("ApercuEtat");

// Values a report's filters take (a care-sheet number, a lot).
using ParametresEtat = QList<QPair<QString, db::Valeur>>;

// True when the report was printed, previewed or exported. The destination
// may be rewritten (the printer chosen, the default printer, "<1><1>FILE:"),
// and both directories get a final "/" when they lack one. `sorti`, when
// given, says whether the report left as paper or a file: a preview only
// when its own print button printed it.
bool ImprimerEtat(const ServicesImpression& services, qint16 type, QString& destination, QString& repEtats,
                  QString& repBase, const ParametresEtat& parametres = {}, bool* sorti = nullptr);

bool ImprimerSurImprimante(const ServicesImpression& services, const QString& cheminEtat,
                           const QString& peripherique, const QString& pilote, const QString& port,
                           const QString& cheminBase, const etats::ModeImprimante& mode,
                           const ParametresEtat& parametres = {});
bool AfficherApercu(const ServicesImpression& services, const QString& cheminEtat, const QString& cheminBase,
                    bool paysage, const ParametresEtat& parametres = {}, bool* imprimeDepuisApercu = nullptr);
bool ExporterEtat(const ServicesImpression& services, const QString& cheminEtat, qint16 format,
                  const QString& fichier, const QString& cheminBase, const ParametresEtat& parametres = {});
bool LocaliserTablesEtat(EtatImpressions& impressions, dialogues::Dialogues& ihm, int travail,
                         const QString& cheminBase);
bool OuvrirMoteurImpression(EtatImpressions& impressions, dialogues::Dialogues& ihm);
void FermerMoteurImpression(EtatImpressions& impressions);
bool AfficherErreurMoteur(EtatImpressions& impressions, dialogues::Dialogues& ihm, const QString& titre,
                          int travail);
void AppliquerFormulesEtat(EtatImpressions& impressions, int travail);
void AppliquerMargesEtat(EtatImpressions& impressions, int travail, const MargesEtat& marges);
int EtatTravailImpression(EtatImpressions& impressions, int travail, etats::InfoTravailImpression& info);
QString ImprimanteParDefaut(EtatImpressions& impressions);
// Each installed printer's text followed by the character of code 2.
QString ListeImprimantes();
QString ExtensionFichier(const QString& nom);

// The export format of a chosen file's extension (trimmed, any case).
qint16 FormatExportExtension(const QString& fichier);
// Where the preview window stands on a screen of that size, in pixels.
QRect PlacementApercu(int largeurEcran, int hauteurEcran, bool paysage);
// A margin in centimetres as twips, rounded half to even.
qint16 MargeEnTwips(double centimetres);
