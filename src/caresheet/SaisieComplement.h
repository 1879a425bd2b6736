#pragma once
// Two dialogs of the pricing of imaging acts: the complement of a heavy
// imaging forfait ("Complément de Prestation ": discipline of the
// equipment, installation date, approval number) and the choice of the
// radiation equipment used ("Choix de l'appareillage de Radiation"). Their
// fields and events; the windows copy their controls in and out.
#include "tariff/DialoguesTarification.h"
#include "tariff/ListeFeuille.h"

#include <QString>

class Horloge;
namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

struct SaisieComplement {
    static inline const QString kTitre = QStringLiteral("Complément de Prestation ");

    bool opt_ent1 = false; // 035 scanner
    bool opt_ent2 = false; // 753 magnetic resonance imaging
    QString Date_Agrement;
    QString Num_agrement; // at most 17 characters
    bool valide = false;

    // The values left by the last use in the run.
    void Charger(const ComplementPrestation& valeurs);
    void QuitterDate(dialogues::Dialogues& ihm, const Horloge& horloge);
    // Capitals without accents, trimmed.
    void QuitterNumero();
    // "&Ok": true, with the values written back, unless refused.
    bool Valider(dialogues::Dialogues& ihm, const Horloge& horloge, ComplementPrestation& valeurs);
    // Closed without OK: the discipline is emptied (date and number kept).
    static void Abandonner(ComplementPrestation& valeurs) { valeurs.TypeAgrement.clear(); }
};

struct ChoixAppareillage {
    // One row per apparatus: name, approval number.
    ListeFeuille fpListe_App;

    // Reads APPAREILLAGE in key order; a table missing or empty gives its
    // message and an empty list.
    void Charger(const db::Base& groupe, dialogues::Dialogues& ihm);
    // "&Ok" or a double click: the approval number of the row chosen;
    // nothing (the window stays) without a selection.
    std::optional<QString> Valider() const;
};
