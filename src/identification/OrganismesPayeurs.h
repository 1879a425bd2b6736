#pragma once
// Command CTD: adding a paying body of the compulsory insurance (one office
// and centre of a regime) to the dictionary, or correcting one, with its
// name, its recipient code and its computing-centre code; a regime the
// dictionary lacks is added first. These rows route the care sheets and
// lots of every workstation that shares the dictionary: each write is one
// transaction, every value bound.
#include <QString>
#include <cstdint>
#include <functional>

namespace db {
class Base;
struct BasesOuvertes;
} // namespace db
namespace dialogues {
class Dialogues;
}

inline const QString kTitreMAJ_Organisme = QStringLiteral("Ajout / mise à jour des coordonnées d'une caisse");
inline const QString kTitreMAJ_Regime = QStringLiteral("Ajout d'un régime");

// The six fields of the window MAJ_Organisme, as typed.
struct SaisieOrganisme {
    QString CodeRegime, CodeCaisse, CodeCentre, NomCaisse, CodeDestinataire, CodeCentreInfo;
};

// A field left: digits written with at least that many digits ("3" gives
// "03"); an empty field stays empty.
QString FormatCodeSaisi(const QString& texte, int chiffres);
// The centre left: a centre shorter than 4 characters, with a regime typed,
// is completed as the regime's centres are written (regime 3: "12" gives
// "0120"; any other: "0012"); otherwise unchanged.
QString RegleCentre(const QString& centre, const QString& regime);

// The fields of the regime dialog MAJ_Regime, set by its opener and read
// back after it closes.
struct ChampsMAJ_Regime {
    std::int16_t iRegime = -1; // -1: the code is typed in the dialog
    QString sLibRegime;
    QString sTypeDest;
    bool bValidation = false;
};
// The regime dialog's OK: its refusal message, or an empty text when the
// fields are accepted and copied into `champs` (bValidation set).
QString ValiderMAJ_Regime(const QString& code, const QString& libelle, const QString& typeDestinataire,
                          ChampsMAJ_Regime& champs);

// The regime's row of the dictionary table "Code Régime". Read: 1 found
// (label and type set), 0 not found. Write: 1 written, 0 the write failed.
// 0 for a number outside 0 to 99; -1 when the table cannot be opened.
std::int16_t InfosRegime(db::BasesOuvertes& bases, bool lecture, std::int16_t regime, QString& libelle,
                         QString& typeDestinataire);

// The field a refused entry sends the focus back to.
enum class ChampOrganisme {
    Aucun,
    CodeRegime,
    CodeCaisse,
    CodeCentre,
    NomCaisse,
    CodeDestinataire,
    CodeCentreInfo
};

struct IssueValidation {
    bool fermer = false; // the paying body was written, or its write failed
    ChampOrganisme champ = ChampOrganisme::Aucun;
};

// The window's OK: the checks of the fields, the regime (asking for its
// label through `saisirRegime` when the dictionary lacks it), the question
// that shows a stored row or offers to add one, then the write. Messages go
// through `ihm`.
IssueValidation ValiderOrganisme(db::BasesOuvertes& bases, dialogues::Dialogues& ihm, SaisieOrganisme& saisie,
                                 const std::function<void(ChampsMAJ_Regime&)>& saisirRegime);
