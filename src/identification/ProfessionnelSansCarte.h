#pragma once
// A health professional without a CPS card, declared by the host in
// B_VIT.PAR: the values read, checked and recorded as practice situation 1
// with the PARAMETRES rows of the professional's identity, and the answer
// B_VIT.REP.
#include <QString>
#include <QStringList>

struct ContexteExecution;

// The twelve lines of B_VIT.PAR, in order.
struct ParamsVIT {
    QString Reserve; // returned unchanged as the answer's last line
    QString CodeCivilite;
    QString Nom;
    QString Prenom;
    QString RaisonSociale;
    QString CodeConventionnel;
    QString CodeSpecialite;
    QString CodeZoneTarifaire;
    QString CodeZoneIK;
    QString CodeAgrementRadio;
    QString DossierFichiers; // where transmission files are prepared; may be empty
    QString NumeroIdentification;
};

// Fills the record from B_VIT.PAR of the exchange directory (every value
// emptied first). True when the file was opened and its first ten lines
// were read; lines 11 and 12 may be missing.
bool LireParamsVIT(const QString& repEchange, ParamsVIT& params);

// Checks the values (each refusal in its own box titled "Paramétrage P.S.
// sans carte"), asks for the national number when the record has none (the
// typed number is kept in the record), and records the professional as
// situation 1 with the PARAMETRES rows of his identity, all in one
// transaction: a refusal or an error stores nothing. True when recorded.
bool SaisiePSSansCarte(ContexteExecution& ctx, ParamsVIT& params);

// The twelve lines of the success answer (without their CR LF).
QStringList LignesReponseVIT(const ParamsVIT& params);

// MED with an option: the failure answer first, then B_VIT.PAR read and the
// professional recorded, and the success answer. False when the file is
// missing or incomplete, a value is refused or the recording failed.
bool ParametrageSansCarte(ContexteExecution& ctx);
