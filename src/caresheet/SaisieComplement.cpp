/*
 * Holds the state and checks of two small dialogs. In the first, stored values become two option
 * flags and two texts, leaving a field tidies it, and the final validation checks everything again
 * before writing anything back, so a refusal leaves the caller's values untouched. The second
 * loads a table into a two-column list and returns the second cell of the selected row.
 */
#include "caresheet/SaisieComplement.h"

#include "common/DatesSaisies.h"
#include "foundation/Textes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kTitreDate = QStringLiteral("Date d'installation de l'appareil");

QString texte(const db::Valeur& v) {
    return v.estNul() ? QString() : v.texte();
}

} // namespace

void SaisieComplement::Charger(const ComplementPrestation& valeurs) {
    valide = false;
    // The number is compared, so "035" and "35" both select the first option. Empty or non-numeric
    // text gives 0: both options stay off and Valider refuses until one is chosen.
    const int type = valeurs.TypeAgrement.trimmed().toInt();
    opt_ent1 = type == 35;
    opt_ent2 = type == 753;
    Num_agrement = valeurs.NumeroAgrement.left(17);
    // An empty stored date leaves the field as it was instead of clearing it.
    if (!valeurs.DateAgrement.isEmpty()) Date_Agrement = valeurs.DateAgrement;
}

void SaisieComplement::QuitterDate(dialogues::Dialogues& ihm, const Horloge& horloge) {
    if (Date_Agrement.trimmed().isEmpty()) return;
    // The result is ignored here, so a refused date does not block leaving the box; Valider makes
    // the check that counts.
    AnalyseSaisieDate(Date_Agrement, kTitreDate, 0, &ihm, horloge);
}

void SaisieComplement::QuitterNumero() {
    if (Num_agrement.isEmpty()) return;
    Num_agrement = MajusculesSansAccents(Num_agrement).trimmed();
}

bool SaisieComplement::Valider(dialogues::Dialogues& ihm, const Horloge& horloge,
                               ComplementPrestation& valeurs) {
    if (!opt_ent1 && !opt_ent2) {
        ihm.message({QStringLiteral("Vous n'avez pas sélectionné la discipline de Prestation."), kTitre,
                     Icone::Exclamation, Boutons::OK});
        return false;
    }
    Date_Agrement = Date_Agrement.trimmed();
    // The date is optional: only a non-empty one must be accepted by the parser.
    if (!Date_Agrement.isEmpty() &&
        AnalyseSaisieDate(Date_Agrement, kTitre, 0, &ihm, horloge) != kDateAcceptee)
        return false;
    valeurs.TypeAgrement = opt_ent1 ? QStringLiteral("035") : QStringLiteral("753");
    valeurs.DateAgrement = Date_Agrement;
    valeurs.NumeroAgrement = Num_agrement.trimmed();
    valide = true;
    return true;
}

void ChoixAppareillage::Charger(const db::Base& groupe, dialogues::Dialogues& ihm) {
    fpListe_App.vider();
    db::Recordset rs;
    bool lu = !db::ouvrirSurCle(groupe, QStringLiteral("APPAREILLAGE"), rs).echec();
    // An empty table is treated like a failed read, and the first row is only asked for once the
    // table is open.
    if (lu) lu = !rs.premier().echec() && !rs.finFichier();
    if (!lu) {
        ihm.message({QStringLiteral("Erreur lors de la lecture de la table 'APPAREILLAGE'"),
                     QStringLiteral("Erreur"), Icone::Exclamation, Boutons::OK});
        return;
    }
    // The cell order matters: Valider returns cell 1, the approval number.
    for (; !rs.finFichier(); rs.suivant())
        fpListe_App.Lignes.append(
            {texte(rs.champ(QStringLiteral("NomAppareil"))), texte(rs.champ(QStringLiteral("NoAgrement")))});
}

std::optional<QString> ChoixAppareillage::Valider() const {
    if (fpListe_App.Selection < 0 || fpListe_App.Selection >= fpListe_App.Lignes.size()) return std::nullopt;
    return fpListe_App.cellule(fpListe_App.Selection, 1);
}
