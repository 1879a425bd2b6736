/*
 * Decides whether a night, Sunday or holiday majoration may apply and works out its amount.
 * ControleMajorations tests the act being entered, from the prestation and the calendar, and tells
 * the user why it refuses. CalculMajorationActe works on an existing act line and relies on
 * SujetMajoration for the key letter; it does not repeat the calendar test, so a caller that needs
 * that rule has to run the control itself. The two read different regulation tables, so one answer
 * does not imply the other.
 */
#include "tariff/Majorations.h"

#include "common/EtatRequete.h"
#include "common/JoursFeries.h"
#include "common/JoursFeriesBase.h"
#include "foundation/Dates.h"
#include "foundation/Taux.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/ServicesTarification.h"

#include <memory>

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kSautLigne = QStringLiteral("\r\n");

// Technical acts whose majoration is a share of their value from the
// coefficient 15 on.
bool majorationProportionnelle(const QString& code) {
    static const QStringList codes = {QStringLiteral("K"),   QStringLiteral("KA"),  QStringLiteral("KC"),
                                      QStringLiteral("KCC"), QStringLiteral("KE"),  QStringLiteral("Z"),
                                      QStringLiteral("ZN"),  QStringLiteral("D"),   QStringLiteral("DC"),
                                      QStringLiteral("SC"),  QStringLiteral("SCM"), QStringLiteral("SF")};
    return codes.contains(code);
}

// part % of the act's value (unit base × coefficient), held to the money
// type's 4 decimals; at least the fixed tariff, at most `plafond` unit bases
// unless that ceiling is below the fixed tariff.
Montant majorationProportionnelleBornee(const LigneActe& l, Taux part, std::int64_t plafond, Montant tarif) {
    // The product stays exact until the single rounding at the end. With a unit base of 2,00, a
    // coefficient of 20 and a part of 10 %, the share is 4,00.
    Montant m = MontantExact(l.BaseSecuUnitaire).fois(l.Coefficient).fois(part).enMontant(Arrondi::DemiPair);
    if (m <= tarif) return tarif;
    // The ceiling only bites on high coefficients: above 150 for 10 % held to 15 bases, above 160
    // for 5 % held to 8.
    const Montant maximum = l.BaseSecuUnitaire * plafond;
    if (m > maximum) m = maximum;
    // The share was above the fixed tariff before the cut, so this matters only when the ceiling
    // itself is lower: base 1,00, coefficient 300 and tariff 25,00 give 30,00, cut to 15,00, then
    // raised to 25,00.
    return m < tarif ? tarif : m;
}

// Qt numbers the days from 1 for Monday to 7 for Sunday, hence the shift by one: Wednesday, 3,
// reads noms[2]. The empty text is static because the function returns a reference.
const QString& nomJour(const QDate& d) {
    static const QString noms[] = {QStringLiteral("lundi"),    QStringLiteral("mardi"),
                                   QStringLiteral("mercredi"), QStringLiteral("jeudi"),
                                   QStringLiteral("vendredi"), QStringLiteral("samedi"),
                                   QStringLiteral("dimanche")};
    static const QString aucun;
    return d.isValid() ? noms[d.dayOfWeek() - 1] : aucun;
}

} // namespace

// Every doubtful case answers true: table not opened, key letter not found, field left empty. Only
// a row that holds an explicit no answers false.
bool SujetMajoration(const db::Base& dico, dialogues::Dialogues& ihm, const QString& CodeActe) {
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(dico, QStringLiteral("Reglementation_Table_1"), rs);
    if (e.echec()) {
        ihm.message({QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                         QStringLiteral(" lors de l'accès à la table 'Reglementation_Table_1'") + kSautLigne +
                         e.description,
                     QStringLiteral("Erreur"), Icone::Exclamation, Boutons::OK});
        return true;
    }
    if (!db::trouverCle(rs, {CodeActe})) return true;
    // A yes/no left empty cannot be read as a Boolean: the key letter stays
    // subject to majoration.
    const db::Valeur sujet = rs.champ(QStringLiteral("Sujet Majoration"));
    return sujet.estNul() ? true : sujet.oui();
}

// The line must already hold its CodeActe, Coefficient and BaseSecuUnitaire, since the amount is
// derived from them. Only MajorationNuitFerie is written: fees and reimbursement base that include
// it have to be computed afterwards.
void CalculMajorationActe(FeuilleSoins& feuille, const ServicesTarification& services,
                          std::int16_t IndexLigne, std::int16_t IndexMajoration, Montant TarifNuit,
                          Montant TarifFerie) {
    if (IndexLigne < 0 || static_cast<std::size_t>(IndexLigne) >= feuille.LigneActe.size()) return;
    LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(IndexLigne)];
    // Cleared before any exit, so that a line whose majoration is removed or not allowed does not
    // keep its former amount.
    l.MajorationNuitFerie = Montant();
    // Without a majoration there is nothing to ask the nomenclature.
    if (IndexMajoration != kMajorationNuit && IndexMajoration != kMajorationDimancheFerie) return;
    bool sujet = SujetMajoration(services.bases.BaseDico, services.ihm, l.CodeActe);
    // The threshold is inclusive: a "K" of coefficient 15 takes the share, one of 14,5 the fixed
    // tariff.
    bool proportionnel =
        sujet && majorationProportionnelle(l.CodeActe) && l.Coefficient >= Taux::depuisEntier(15);
    // A midwife's "SFI" and every act of a medical auxiliary take the fixed
    // tariff.
    if ((l.CodeActe == u"SFI" && feuille.SpecialitePSFeuille == 21) ||
        services.requete.CategoriePS == u"AM") {
        sujet = true;
        proportionnel = false;
    }
    Montant m;
    if (!sujet) return;
    if (IndexMajoration == kMajorationNuit)
        m = proportionnel ? majorationProportionnelleBornee(l, Taux::depuisFraction(1, 10), 15, TarifNuit)
                          : TarifNuit;
    else
        m = proportionnel ? majorationProportionnelleBornee(l, Taux::depuisFraction(1, 20), 8, TarifFerie)
                          : TarifFerie;
    l.MajorationNuitFerie = m.arrondiCentime();
}

bool ControleMajorations(const FeuilleSoins& feuille, const ServicesTarification& services,
                         const QString& CodeActe, std::int16_t IndexMajoration) {
    {
        db::Recordset rs;
        db::Erreur e =
            db::ouvrirSurCle(services.bases.BaseDico, QStringLiteral("Reglementation_TABLE_4"), rs);
        if (e.echec()) {
            services.ihm.message({QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                                      QStringLiteral(" lors de l'accès à la table Reglementation_TABLE_4") +
                                      kSautLigne + e.description,
                                  QStringLiteral("Vérification règles de majoration"), Icone::Exclamation,
                                  Boutons::OK});
            return false;
        }
        // Only an explicit "N" refuses. A code absent from the table goes on to the next tests.
        if (db::trouverCle(rs, {CodeActe}) && rs.champ(QStringLiteral("Compatible_MAJ")).texte() == u"N") {
            services.ihm.message(
                {QStringLiteral("Cette prestation n'est pas sujet à majoration de nuit ou de jour "
                                "ferié."),
                 QStringLiteral("Règle Tarification R14"), Icone::Information, Boutons::OK});
            return false;
        }
    }
    // The calendar concerns only the Sunday or holiday majoration; a night majoration is accepted
    // here whatever the date.
    if (IndexMajoration != kMajorationDimancheFerie) return true;

    const QDate date = LireDateTexte(feuille.ActeSaisi.DateActe);
    // A date that cannot be read passes none of the calendar tests and ends in the last refusal.
    if (date.isValid()) {
        std::unique_ptr<TableJoursFeriesBase> table;
        if (services.bases.BaseGroupe.ouverte())
            table = std::make_unique<TableJoursFeriesBase>(services.bases.BaseGroupe);
        // Tested before the Saturday rule, so a public holiday falling on a Saturday is accepted
        // for disciplines 19, 29 and 36 too.
        if (EstJourFerie(date.day(), date.month(), date.year(), services.requete, table.get())) return true;
        if (date.dayOfWeek() == Qt::Sunday) return true;
    }
    const bool samedi = date.isValid() && date.dayOfWeek() == Qt::Saturday;
    const std::int16_t s = feuille.SpecialitePSFeuille;
    if (samedi && s != 19 && s != 29 && s != 36) return true;
    // The messages name the date of care shown on the form.
    const QDate dateSoins = DateDesSoins(feuille, services.ihm);
    const QString titre = QStringLiteral("Règle Tarification R15 pour le ") + FormatJJMMAAAA(dateSoins);
    if (samedi) {
        services.ihm.message({QStringLiteral("Pas de majoration le samedi pour cette spécialité (") +
                                  QString::number(s) + QStringLiteral(") "),
                              titre, Icone::Information, Boutons::OK});
        return false;
    }
    services.ihm.message({QStringLiteral("Pas de majoration de dimanche ou jour férié (") +
                              nomJour(dateSoins) + QStringLiteral(")"),
                          titre, Icone::Information, Boutons::OK});
    return false;
}
