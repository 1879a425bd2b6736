/*
 * Ends a run in a fixed order: trace, clean-end mark, archiving question, held answers, closing,
 * launch. The question comes before the closing because it reads and writes parameters, and its
 * outcome is kept as an optional argument until the program can start. One parameter text carries
 * the whole reminder state: the planned date, then the day the question was last answered with no.
 */
#include "startup/FinCommande.h"

#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "platform/dialogs/Dialogues.h"

namespace {

std::optional<QDate> dateValide(const QString& texte) {
    // The first format that yields a valid date wins.
    for (const FormatDate format : {FormatDate::JJMMAAAA, FormatDate::JMAAAA}) {
        const QDate date = LireDateAuFormat(texte, format);
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

// Returns the archiving argument when the user asked for the archiving now.
std::optional<QString> rappelArchivage(const EtatRequete& r, const Horloge& horloge,
                                       dialogues::Dialogues& ihm, ServicesDemarrage& s) {
    const QString plan = s.lireParametre(CodeParametre::ProgrammationArchivage).trimmed();
    if (plan.isEmpty()) return std::nullopt;
    QString reste = plan;
    QString texteDatePrevue;
    QString dernierJour;
    // The text has the form the "Non" branch below writes, "dd/MM/yyyy dd/MM/yyyy"; the second
    // date is absent until a first refusal.
    ExtraireChamp(reste, texteDatePrevue, QStringLiteral(" "));
    ExtraireChamp(reste, dernierJour, QStringLiteral(" "));
    const auto datePrevue = dateValide(texteDatePrevue);
    if (!datePrevue) return std::nullopt;
    const QDate aujourdhui = horloge.aujourdhui();
    // The planned day itself already counts as due.
    if (aujourdhui < *datePrevue) return std::nullopt;
    // Shown at most once a day.
    if (dateValide(dernierJour) == aujourdhui) return std::nullopt;
    const QString texteAujourdhui = aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));

    const auto reponse = ihm.message(
        {QStringLiteral("Un archivage de vos données a été programmé pour le ") + texteDatePrevue +
             QStringLiteral("\nVoulez-vous démarrer l'archivage maintenant ?\n\n"
                            "(Cliquer sur Annuler pour ne plus revoir ce message)\n"),
         QStringLiteral("Archivage des données"), dialogues::Icone::Question,
         dialogues::Boutons::OuiNonAnnuler, 0});
    switch (reponse) {
    case dialogues::Reponse::Oui:
        // Emptying the plan makes the next run return at the first test instead of asking again.
        s.ecrireParametre(CodeParametre::ProgrammationArchivage, QString());
        // Built here as number@exchange directory, before the caller closes the bases.
        return s.lireParametre(CodeParametre::NumeroPS) + u'@' + r.RepEchange;
    case dialogues::Reponse::Non:
        // The planned date is kept as it was written and today is added, so the question rests
        // until tomorrow.
        s.ecrireParametre(CodeParametre::ProgrammationArchivage, texteDatePrevue + u' ' + texteAujourdhui);
        return std::nullopt;
    // Annuler drops the plan for good, as the message says; any answer other than yes or no does
    // the same.
    default:
        s.ecrireParametre(CodeParametre::ProgrammationArchivage, QString());
        return std::nullopt;
    }
}
} // namespace

void TerminerCommande(const EtatRequete& r, const Horloge& horloge, dialogues::Dialogues& ihm,
                      ServicesDemarrage& s) {
    s.ecrireTrace(QStringLiteral("Fin d'exécution de la commande ") + r.CodeCommande);
    if (r.BasesMarqueesOuvertes) {
        // Ended properly: a later run of the same care sheet is a new one.
        s.marquerFinCorrecte(r.CodeCommande.startsWith(u"SF"));
    }

    std::optional<QString> argumentArchivage;
    // A command that was not handled, or a run in test console mode, asks nothing and so starts no
    // archiving.
    if (r.CommandeTraitee && !r.ModeConsoleTest) argumentArchivage = rappelArchivage(r, horloge, ihm, s);

    // Every commit of the run is done: the success answers held for it can
    // be told to the host.
    s.publierReponsesDifferees();
    // The archiving program must find the bases free.
    s.fermerBases();
    s.fermerMoteurImpression();
    if (!argumentArchivage) return;

    const QString programme = r.RepApplication + kProgrammeArchivage;
    s.ecrireTrace(QStringLiteral("Exécution de la commande \"") + programme + QStringLiteral("\" \"") +
                  *argumentArchivage + u'"');
    s.traiterEvenements();
    // The argument is passed as one list element; the quotes in the trace are not part of it.
    s.lancerProgramme(programme, {*argumentArchivage});
}
