#pragma once
// The practice's act catalogue "CODES ACTES" and its overrun table
// "Depassements" (group base), as the act-code window and its two editors
// see them: the lists with the tariff in force, the night and holiday
// majoration rows, the deletions, and the checks and writes of the act
// editor and of the overrun editor. The editors learn who opened them and in
// which mode from the shared state below; what they store goes back to the
// opener's list through the opener's own hook.
#include "foundation/Montant.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct ContexteExecution;
struct EtatRequete;
class Horloge;
namespace db {
class Base;
struct BasesOuvertes;
} // namespace db
namespace dialogues {
class Dialogues;
}

inline const QString kTableCodesActes = QStringLiteral("CODES ACTES");
inline const QString kTableDepassements = QStringLiteral("Depassements");
inline constexpr std::int16_t kCreationLigne = 1;
inline constexpr std::int16_t kModificationLigne = 2;
inline const QString kOrigineCODACT = QStringLiteral("CODACT");
inline const QString kOrigineFSOINS = QStringLiteral("FSOINS");
inline const QString kMajorationNuit = QStringLiteral("*MN");
inline const QString kMajorationFerie = QStringLiteral("*MF");
// Entry 0 of the key-letter list: a key letter of the practice's own.
inline const QString kNouvelleLettreClef = QStringLiteral("-----");
inline const QString kNouvelActe = QStringLiteral("Nouvel acte, pas encore répertorié");
inline const QStringList kComplements = {QStringLiteral("(Sans Complement)"),
                                         QStringLiteral("F - Dimanche et Ferié"), QStringLiteral("N - Nuit")};

// The two tariffs of a row as both editors' boxes hold them: the base and
// billed amount, and those that apply from DateApplication on.
struct TarifsSaisis {
    QString saisie_base, saisie_montant, saisie_base2, saisie_montant2, DateApplication;
};

// The boxes of the act editor M_MODACT: set by its opener, then read and
// written by the window and its validation.
struct ChampsM_MODACT : TarifsSaisis {
    QString saisie_acte;
    bool saisie_acteActif = true;
    QString saisie_libelle;
    bool saisie_libelleActif = true;
    // The nomenclature, index for index: key letters and labels (entry 0 the
    // practice's own key letter), and the entry chosen (-1 none).
    QStringList Lettre_Clef_Code, Liste_Acte;
    int lettreChoisie = -1;
    // The key letter the opener wants chosen once the lists are filled
    // (empty: none).
    QString lettreAChoisir;
    int Complement = -1; // index in kComplements, -1 none
    bool Saisie_Rapide = false;
    bool Forcage_Specialite = false;
    bool Forcage_SpecialiteActif = true;
    // An unlisted act's key letter and label, put at the head of the lists.
    QString sNewCode, sNewLibel;
    // Where the focus goes at the first showing: "A" the code, "L" the
    // label, "M" the first billed amount.
    QString Tag;
    // The reduced layout of a night or holiday majoration.
    bool majoration = false;
};

// The boxes of the overrun editor M_MODSUP.
struct ChampsM_MODSUP : TarifsSaisis {
    QString saisie_code, saisie_libelle;
    QString Tag; // "C" the code, "L" the label, empty the first base
};

// An act the editor stored, for the opener's list: the texts of its row,
// base and billed amount those in force at the reference date ("##0.00").
struct ActeEnregistre {
    QString code, libelle, base, montant, lettre;
    bool nouveau = false;
    // The care sheet shows it (its discipline allows it, or it is forced or
    // unlisted); always true for the act-code window.
    bool affiche = true;
};

// A majoration row the editor stored: the amount in force today ("##0.00").
struct MajorationEnregistree {
    QString code, montant;
};

struct DepassementEnregistre {
    QString code, libelle, base, montant;
    bool nouveau = false;
};

// What the openers of the two editors share with them.
struct EtatTablesActes {
    std::int16_t ModeTableActes = 0;
    QString OrigineTableActes;
    ChampsM_MODACT acte;
    ChampsM_MODSUP depassement;
    // The codes of the opener's list, compared with a new code.
    QStringList codesListe;
    // The opener's reference date of the tariff it shows (the care sheet's
    // date; today for the act-code window) and, for the care sheet, the
    // professional's discipline.
    QDate dateReference;
    std::int16_t specialite = 0;
    // The opener's refresh of its own list and boxes; unset hooks do nothing.
    std::function<void(const ActeEnregistre&)> acteEnregistre;
    std::function<void(const MajorationEnregistree&)> majorationEnregistree;
    std::function<void(const DepassementEnregistre&)> depassementEnregistre;
};
EtatTablesActes& TablesActes(ContexteExecution& ctx);

// The base and billed amount in force at the date of a row: the second
// tariff when its application date is that date or earlier.
struct TarifEnVigueur {
    Montant base, montant;
};

// --- The act-code window ---------------------------------------------------

struct ListesCodesActes {
    QStringList codesActes;   // the acts' codes in order, their lines read by LireLigneActe
    QStringList depassements; // code, label, base, amount ("G" and "N" without amounts)
    QString MAJ_N, MAJ_F;     // the majorations in force, empty for a missing row
};
// The lists of the window at that date; an unreadable table shows its
// message and leaves its part empty.
ListesCodesActes ChargerListesCodesActes(const db::Base& groupe, dialogues::Dialogues& ihm,
                                         const QDate& jour);

enum class LectureLigne { Trouvee, Absente, TableIllisible };
// An act's line in the window at that date: code, label, base, amount, key
// letter; the code alone when its row is gone.
LectureLigne LireLigneActe(const db::Base& groupe, const QString& code, const QDate& jour, QString& ligne);
// The editor's boxes from a row of "CODES ACTES" (amounts "##0.00").
LectureLigne LireActe(const db::Base& groupe, const QString& code, ChampsM_MODACT& champs);
LectureLigne LireDepassement(const db::Base& groupe, const QString& code, ChampsM_MODSUP& champs);

enum class Suppression { Supprimee, Absente, Echec };
// Deletes the row of that code in one transaction.
Suppression SupprimerLigne(db::BasesOuvertes& bases, const QString& table, const QString& code);

// True when the code is one of the opener's list, compared trimmed and in
// upper case.
bool CodeDansListe(const QStringList& codes, const QString& code);

// --- The act editor ----------------------------------------------------------

// The nomenclature of the dictionary, travel allowances left out, in the
// lists of the editor (after their entries 0); false after the message when
// it cannot be read.
bool ChargerNomenclature(const db::Base& dico, dialogues::Dialogues& ihm, ChampsM_MODACT& champs);
// At the first showing: an unlisted act's key letter and label at the head
// of the lists and chosen; else the key letter the opener asked for.
void PlacerLettreClef(ChampsM_MODACT& champs);

// What the editor needs of the tariff engine and of the input box.
struct ServicesEditeurActe {
    std::function<bool(const QString& lettre)> existeTable7;
    std::function<bool(const QString& lettre, std::int16_t& taux)> enregistrerTaux;
    std::function<bool(const QString& lettre)> prestationAutorisee;
    // The input box: title, caption, digits only, at most that many
    // characters; empty when cancelled.
    std::function<QString(const QString& titre, const QString& zone, bool chiffres, int longueur)> demander;
};

struct ResultatEditeur {
    bool ferme = false; // stored: the editor closes
    QString focus;      // after a refusal, the box to go back to (may be empty)
};

ResultatEditeur ValiderActe(EtatTablesActes& etat, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                            const EtatRequete& requete, const Horloge& horloge, const ServicesEditeurActe& s);

// --- The overrun editor -------------------------------------------------------

ResultatEditeur ValiderDepassement(EtatTablesActes& etat, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                                   const EtatRequete& requete, const Horloge& horloge);

// Leaving a base box: the billed amount of its tariff, when empty, takes a
// base that is not zero.
void ReporterBase(const QString& base, QString& montant);
