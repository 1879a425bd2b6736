/*
 * Applies the events of the care sheet's side boxes to the sheet that Feuille(ctx) returns, which
 * is the state these functions share. Boxes are checked when left: a false result means the focus
 * must stay, after a message has been shown. Dates asked through SaisirDate are edited in a local
 * copy and reach the sheet only when the dialog is accepted. The common-law accident is kept as a
 * flag and two option states that must change together, and the currency switch must set the
 * currency before any amount is converted or shown.
 */
#include "caresheet/DonneesFeuille.h"

#include "caresheet/ActivationFeuille.h"
#include "caresheet/NombresFeuille.h"
#include "caresheet/SaisieActes.h"
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/DialoguesCommuns.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Textes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/LignesFeuille.h"
#include "tariff/MontantsFeuille.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarifsActes.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitreFinArret = QStringLiteral("Date de fin d'arrêt de travail");

void informer(ContexteExecution& ctx, const QString& texte, const QString& titre, Icone icone) {
    ctx.ihm().message({texte, titre, icone, Boutons::OK, 0});
}

QDate dateDuTexte(const QString& t) {
    return LireDateTexte(t);
}

// The earliest or latest date of the date list shown, else the date box.
QDate dateSoinsExtreme(const FeuilleSoins& f, bool maxi) {
    if (!f.fpDateVisible) return dateDuTexte(f.Date);
    QDate r;
    for (const QString& t : f.fpDate) {
        const QDate d = dateDuTexte(t);
        // An unreadable entry is passed over; if none can be read, the result is an invalid QDate.
        if (!d.isValid()) continue;
        if (!r.isValid() || (maxi ? d > r : d < r)) r = d;
    }
    return r;
}

} // namespace

// Sets "Oui" first, then falls back to "Non" in two cases: the sheet already carries a work
// accident or a maternity, or the accident date is not accepted. The flag therefore stays at 1
// only with a compatible nature of insurance and an accepted date.
void Accident_DC_OUI(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    f.FlagAccidentDroitCommun = 1;
    f.Accident_DC_OUI = true;
    f.Accident_DC_NON = false;
    if (f.FlagAccidentTravail == 1 || f.FlagMaternite == 1) {
        QString texte =
            QStringLiteral("La spécification d'un 'Accident de droit commun' (assurance maladie)") + kCrLf +
            QStringLiteral("est incompatible avec la nature d'assurance ?? spécifiée") + kCrLf +
            QStringLiteral("dans la fenêtre 'Exonérations'.") + kCrLf;
        // When both flags are set, the message names the maternity.
        texte.replace(QStringLiteral("??"),
                      f.FlagMaternite == 1 ? QStringLiteral("maternité") : QStringLiteral("AT"));
        informer(ctx, texte, QStringLiteral("Accident de droit commun causé par un tiers"),
                 Icone::Information);
        Accident_DC_NON(f);
        return;
    }
    // A copy is edited, so a cancelled dialog leaves the earlier date on the sheet although the
    // answer turns to "Non".
    QString date = f.DateAccidentDroitCommun;
    if (SaisirDate(ctx.communs, QStringLiteral("Date d'accident de droit commun"), date, QString(), QString(),
                   QString(), QString()))
        f.DateAccidentDroitCommun = date;
    else
        Accident_DC_NON(f);
}

// Leaves DateAccidentDroitCommun as it is; only the flag and the two options tell that there is no
// such accident.
void Accident_DC_NON(FeuilleSoins& f) {
    f.FlagAccidentDroitCommun = 0;
    f.Accident_DC_OUI = false;
    f.Accident_DC_NON = true;
}

void Arret1_LostFocus(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    const std::int64_t jours = EntierEnTete(f.Arret1);
    // A count that reads as 0 means no stoppage, so the end date goes with it.
    if (jours == 0) {
        f.Arret1.clear();
        f.Arret2.clear();
        return;
    }
    const QDate soins = dateDuTexte(f.Date);
    // The day of care counts as the first day, hence the minus one: 3 days from 10/03 end on
    // 12/03. An end date already present is kept.
    if (f.Arret2.isEmpty() && soins.isValid()) f.Arret2 = FormatJJMMAAAA(soins.addDays(jours - 1));
}

// Works in stages: an empty box clears the days too, an unreadable date is recomputed or emptied,
// and a readable one is checked against the date of care before the missing days are derived from
// it.
bool Arret2_LostFocus(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    QString texte = f.Arret2.trimmed();
    if (texte.isEmpty()) {
        f.Arret2.clear();
        f.Arret1.clear();
        return true;
    }
    const QDate soins = dateDuTexte(f.Date);
    if (AnalyseSaisieDate(texte, kTitreFinArret, 0, ctx.dialogues.get(), ctx.horloge) != kDateAcceptee) {
        // Recomputed from the days; without days the end date would fall
        // before the date of care, so the box is emptied instead.
        const std::int64_t jours = EntierEnTete(f.Arret1);
        f.Arret2 = jours >= 1 && soins.isValid() ? FormatJJMMAAAA(soins.addDays(jours - 1)) : QString();
        // The rejected text has already been replaced, so the focus may move on. The two refusals
        // further down leave the typed date in the box and return false instead.
        return true;
    }
    f.Arret2 = texte;
    const QDate fin = dateDuTexte(texte);
    // Without two readable dates there is nothing to compare or count, and the box is accepted as
    // it stands.
    if (!soins.isValid() || !fin.isValid()) return true;
    if (soins > fin) {
        informer(ctx,
                 QStringLiteral("Valeur de date incorrecte.") + kCrLf +
                     QStringLiteral("Saisir une date supérieure à la date des soins"),
                 kTitreFinArret, Icone::Information);
        return false;
    }
    // Days already entered take precedence and are not recounted from the new end date.
    if (!f.Arret1.isEmpty()) return true;
    // Both ends count: care and end on the same day give 1, and 10/03 to 12/03 gives 2 + 1 = 3,
    // the inverse of the sum in Arret1_LostFocus.
    const qint64 jours = soins.daysTo(fin) + 1;
    // The limit itself is accepted: from 01/03, an end on 07/06 gives 99 days and passes, while
    // 08/06 gives 100 and is refused.
    if (jours > 99) {
        informer(
            ctx,
            QStringLiteral("Valeur de date incorrecte.") + kCrLf +
                QStringLiteral(
                    "Le nombre de jours d'arrêt correspondant à la date est supérieur à la limite maxi."),
            kTitreFinArret, Icone::Information);
        return false;
    }
    f.Arret1 = QString::number(jours);
    return true;
}

void Arret2_KeyDown(ContexteExecution& ctx, std::int16_t touche, std::int16_t majuscule) {
    FeuilleSoins& f = Feuille(ctx);
    if (f.Arret2.trimmed().isEmpty()) return;
    f.Arret2 = DateFlecheHautBas(f.Arret2, touche, majuscule, ctx.horloge);
}

// The caption names the panel that the next click brings back, not the one on display: with the
// prescribers visible the button reads "Arrêt de Travail".
void Bouton_ArretTravail_Click(FeuilleSoins& f) {
    f.Frame_PrescripteursVisible = !f.Frame_PrescripteursVisible;
    f.Bouton_ArretTravail =
        f.Frame_PrescripteursVisible ? QStringLiteral("Arrêt de Travail") : QStringLiteral("Prescripteur");
}

void Bouton_Date_Elab_FSE_Click(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    const QStringList dates = GetDatesActesTriees(f).split(u'|', Qt::SkipEmptyParts);
    // Taking the last element as the latest act relies on GetDatesActesTriees giving ascending
    // dates. With no act date, the latest date of care on the sheet serves as the lower bound.
    const QString borne = dates.isEmpty() ? FormatJJMMAAAA(dateSoinsExtreme(f, true)) : dates.last();
    QString date = f.DateElaboration;
    if (SaisirDate(
            ctx.communs, QStringLiteral("Date d'élaboration de la feuille de soins"), date, borne,
            QStringLiteral("La date d'élaboration de la Feuille de Soins ne peut être antérieure à la date "
                           "d'exécution des actes."),
            f.DateDuJour,
            QStringLiteral("La date d'élaboration de la Feuille de Soins ne peut être postérieure à la date "
                           "du jour.")))
        f.DateElaboration = date;
}

void Bouton_Date_Origine_Prescription_Click(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    const QStringList dates = GetDatesActesTriees(f).split(u'|', Qt::SkipEmptyParts);
    // Mirror of the elaboration date: here the earliest act, or failing that the earliest date of
    // care, is the upper bound, and no lower bound is given.
    const QString borne = dates.isEmpty() ? FormatJJMMAAAA(dateSoinsExtreme(f, false)) : dates.first();
    // The dental speciality changes only the dialog's title; the bound and the field written are
    // the same.
    const QString titre = EstSpecialiteDentaire(ctx.requete.SpecialitePS, false)
                              ? QStringLiteral("Date de prescription / proposition de prothèse dentaire")
                              : QStringLiteral("Date d'origine de la prescription");
    QString date = f.DatePrescription;
    if (SaisirDate(ctx.communs, titre, date, QString(), QString(), borne,
                   QStringLiteral(
                       "La date de prescription ne peut être supérieure à la date d'exécution des Actes.")))
        f.DatePrescription = date;
}

void Code_LIEU_MouseUp(ContexteExecution& ctx, bool coche) {
    FeuilleSoins& f = Feuille(ctx);
    f.Code_LIEU = coche ? 1 : 0;
    if (!coche) {
        SUPPR_MENTION_SURPLACE(ctx);
        return;
    }
    // Dates are stored from index 1 and slot 0 stays unused, so the counter is also the index of
    // the last entry. Starting from an empty list, the counter becomes 1, two blanks are appended,
    // and the date goes into slot 1. HistoriqueActes reads the list with the same convention.
    ++f.NbDatesSurPlace;
    while (f.DatesSurPlace.size() <= f.NbDatesSurPlace)
        f.DatesSurPlace.append(QString());
    f.DatesSurPlace[f.NbDatesSurPlace] = FormatJJMMAAAA(DateDesSoins(f, ctx.ihm()));
}

// Any text other than "oui", in whatever case, turns to "Oui", so the first click on an empty box
// gives "Oui".
void Ordonnance_Click(FeuilleSoins& f) {
    f.Ordonnance = f.Ordonnance.toUpper() != u"OUI" ? QStringLiteral("Oui") : QStringLiteral("Non");
}

bool Ordonnance_LostFocus(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    const QString t = f.Ordonnance.toUpper();
    if (t == u"OUI" || t == u"NON") {
        // Rewrites accepted input in a single spelling, so "OUI" or "oui" is held as "Oui".
        f.Ordonnance = t == u"OUI" ? QStringLiteral("Oui") : QStringLiteral("Non");
        return true;
    }
    informer(ctx,
             QStringLiteral("Prescription Ordonnance") + kCrLf +
                 QStringLiteral("Valeurs autorisées : Oui /  Non "),
             kTitreProgramme, Icone::Aucune);
    // The refused text is replaced by "Non" even though the focus stays in the box.
    f.Ordonnance = QStringLiteral("Non");
    return false;
}

// An empty or unexpected value becomes "1"; only "1" gives "2".
void Sortie_Click(FeuilleSoins& f) {
    f.Sortie = f.Sortie == u"1" ? QStringLiteral("2") : QStringLiteral("1");
}

bool Sortie_LostFocus(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    // Unlike the prescription box, this one may be left empty.
    if (f.Sortie.isEmpty() || f.Sortie == u"1" || f.Sortie == u"2") return true;
    informer(ctx,
             QStringLiteral("Prescription Chambre") + kCrLf + QStringLiteral("Valeurs autorisées : 1 /  2 "),
             kTitreProgramme, Icone::Aucune);
    f.Sortie.clear();
    return false;
}

void Mode_supprimer_Click(ContexteExecution& ctx) {
    ListeFeuille& liste = Feuille(ctx).Liste_reglt;
    if (liste.Selection < 0) {
        informer(ctx, QStringLiteral("Aucun mode de règlement n'a été sélectionné."),
                 QStringLiteral("Attention"), Icone::Exclamation);
        return;
    }
    const QString libelle = liste.cellule(liste.Selection, 0);
    // Column 0 holds the label shown in the question, column 1 the code that identifies the row to
    // delete.
    const QString code = liste.cellule(liste.Selection, 1);
    if (ctx.ihm().message(
            {QStringLiteral("Confirmez-vous la suppression du mode de règlement : ") + u'\r' + libelle + u' ',
             QStringLiteral(" Suppression "), Icone::Question, Boutons::OuiNon, 0}) != Reponse::Oui)
        return;
    if (!SupprimerLigneChoisie(ctx.bases.BaseGroupe, QStringLiteral("Mode reglement"), code, liste))
        informer(ctx, QStringLiteral("Impossible de mettre à jour la base de données."),
                 QStringLiteral("Suppression d'un mode de règlement"), Icone::Exclamation);
}

// Without EuroPartiel, showing the totals again is enough. With it, the labels, the travel fee
// reminder and the act amounts are redone in the new currency before the totals are updated.
void btChangeMonnaie_Click(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    f.MonnaieFSE = f.MonnaieFSE != 0 ? 0 : 1;
    if (!f.EuroPartiel) {
        AfficherMontantsTotaux(f, ctx.requete);
        return;
    }
    ChangerLabelMonnaieActes(f, f.MonnaieFSE);
    // Element 0 of LigneID is the fee's template, not an entered fee, so it must exist even when
    // the sheet has no travel fee.
    f.rappel_ID = ConversionEuroPartiel(f.LigneID.at(0).Montant, 0, f.EuroPartiel, f.MonnaieFSE).texte();
    CalculMontantsActes(f, 0);
    MiseAJourMontants(f, ServicesTarificationDe(ctx));
}
