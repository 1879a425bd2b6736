#pragma once
// The state of a lot and file formatting run (CFL, CHN): the settings read
// once at its start, the lots found to format and the files found to make.
// The run owns it; its window and the steps below it share it. The number
// of files ready goes back to the dispatcher as the handler's status.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// One lot to format: the fields of its first care sheet and its sheets'
// numbers in selection order.
struct LotAFormater {
    QString Securisation; // "0": degraded sheets, formatted without the card
    bool ArlNegatif = false;
    QString Regroupement;
    QString Monnaie;
    QString ModeFSE;
    QString TiersPayant;
    QStringList NoFactures;
    std::int32_t NbFSE() const { return static_cast<std::int32_t>(NoFactures.size()); }
};

// One transmission file to make from formatted lots.
struct FichierAFormater {
    QString Norme;
    QString Regroupement;
    QString MessageFichier;
    QString Destinataire;
    QString Regime;
    QString CodeCentreInformatique;
    QString CodeDestinataire;
    std::int32_t NbFSE = 0;
    QString Coordonnees;
    QStringList NoLots;
    QList<std::int32_t> IdLots;
    std::int32_t IdFichier = 0; // set once the file is made
    std::int32_t NbLots() const { return static_cast<std::int32_t>(IdLots.size()); }
};

// What the run needs of the local base, the practice situation, the
// health-centre tables and VORARA.INI.
struct ParametresFormatage {
    QString NomPS;
    QString NomEmetteurCNDA;
    QString NoFacturationPS;
    QString RaisonSociale;
    std::int32_t NoLogiqueSituation = 0;
    QString NoEmetteur;
    QString TypeEmetteur;
    QByteArray GroupeCentreSante; // empty outside health-centre mode
    QString TypeTeletransmission;
    QString RepertoireTeletransmission; // ends with "/" (empty for type 1)
    QString ExtensionTeletrans;
    QString AdressePS1, AdressePS2, VillePS;
    QString MessageFichierB2;
    QString TypeApplicationFichier = QStringLiteral("TR");
    QString TypeDestinataireFichier;
    bool EditionRapport = true;

    // The transmission type read as a number (0 when it is none).
    int typeNumerique() const;
};

struct EtatFormatage {
    ParametresFormatage parametres;
    QList<LotAFormater> ListeLotsAFormater;
    QList<FichierAFormater> ListeFichiersAFormater;
    std::int32_t NbLotsFormates = 0;
    std::int32_t NbFichiersPrets = 0;
    // Seconds before the transmission window starts by itself (CHN only).
    std::int32_t IndicateurFormatage = 0;
};
