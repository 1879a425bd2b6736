#pragma once
// The tab "Centre santé" of the settings: the health centre's billing
// numbers (the mirror of INFOS_CONV) with the conventional data of each,
// shown through four combos for the selected number.
#include <QString>
#include <QStringList>

struct ContexteExecution;
struct Parametrage;

// A combo of rows "code<TAB>label" and the row selected (-1 none).
struct ComboCodes {
    QStringList lignes;
    int selection = -1;
    // The code (column 0) of the selected row; empty when none.
    QString code() const;
    // Selects the first row of that code exactly; no row when none has it.
    void choisirCode(const QString& code);
};

struct CentreSante {
    // One row per billing number, five columns separated by TAB: number,
    // discipline ("00"), conventional code ("0"), tariff zone ("00"), IK zone
    // ("00"); a code not chosen is empty.
    QStringList fpListNumFac;
    int ligneNumFac = -1;
    ComboCodes fpCbSpecialite, fpCbConvention, fpCbZoneTar, fpCbIK;
    QString NumFacturationCourant;
    int SpecialiteCentre = -1;
    // What the tab enables.
    bool champsActifs = false;     // the three codes
    bool listeActive = false;      // the list
    bool btNouveauActif = false;   // "&Nouveau"
    bool conventionActive = false; // "&Supprimer" and the four combos
};

// Column `colonne` of a row of the list.
QString ColonneNumFac(const QString& ligne, int colonne);

// The lists of the loading: the disciplines and the IK zones always, the
// billing numbers in health-centre mode (ListeNumFacChargee when INFOS_CONV
// could be read).
void ChargerListesCentre(ContexteExecution& ctx, Parametrage& p);
void ChargerNumerosFacturation(ContexteExecution& ctx, Parametrage& p);

// Enables the tab's fields and locks the emitter type by the mode; once the
// window is activated the emitter type is checked again.
void ActiverParamCentreSante(ContexteExecution& ctx, Parametrage& p, bool actif);
void MajEtatConventionNumFac(Parametrage& p);

// The selection of a row of the list (-1 none), by the user or the program:
// the combos are stored into the number shown before, then show the row's
// codes.
void SelectionNumFac(ContexteExecution& ctx, Parametrage& p, int ligne);
// The selection of a discipline (-1 none): another family offers the
// salaried convention again.
void SelectionSpecialite(ContexteExecution& ctx, Parametrage& p, int ligne);
// The selection of a conventional code (-1 none): the tariff zones again.
void SelectionConvention(ContexteExecution& ctx, Parametrage& p, int ligne);
void SelectionZoneTarifaire(Parametrage& p, int ligne);
void SelectionZoneIK(Parametrage& p, int ligne);

// "&Nouveau": a number entered and checked, appended and selected; false
// when cancelled or refused (after its message).
bool NouveauNumFac(ContexteExecution& ctx, Parametrage& p);
// "&Supprimer": the selected number removed after the question; false when
// none is selected or the answer is not Yes.
bool SupprimerNumFac(ContexteExecution& ctx, Parametrage& p);

// True when every number has its four codes; else the message for the
// first that lacks one.
bool VerifierListeInfosConv(ContexteExecution& ctx, const Parametrage& p);

// The key filter of the centre's three codes: digits and capitals, small and
// accented letters as capitals without accent; QChar() drops the key.
QChar FiltreCodeCentre(QChar c);
