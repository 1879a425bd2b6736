#include "startup/Demarrage.h"

#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Specialite.h"
#include "foundation/Nombres.h"
#include "platform/db/Erreur.h"
#include "startup/CompatibiliteDictionnaire.h"
#include "startup/IdentiteHote.h"
#include "startup/TableCommandes.h"
#include "startup/VersionProgramme.h"

#include <array>

namespace {

// Settings value of the transmission type (0, 2…7, 9, 10) to its normalised
// value 9…17; there is no normalised value for 8.
std::int16_t typeTransmissionNormalise(const NombreDecimal& valeurParametre) {
    static constexpr std::array<int, 9> kValeurs = {0, 2, 3, 4, 5, 6, 7, 9, 10};
    for (std::size_t i = 0; i < kValeurs.size(); ++i)
        if (valeurParametre.vaut(kValeurs.at(i))) return static_cast<std::int16_t>(9 + i);
    return 0;
}

// A stored number as a 16-bit integer, half to even; one that does not fit
// reads as 0 (not set) rather than as a wrapped value.
std::int16_t entier16(const NombreDecimal& valeur) {
    const auto n = valeur.entier();
    if (!n || *n < -32768 || *n > 32767) return 0;
    return static_cast<std::int16_t>(*n);
}

void lireParametresGeneraux(EtatRequete& r, ServicesDemarrage& s) {
    // The help file (code 60) has no use on this platform: the windows have no
    // help system to hand it to.
    if (const auto erreurs = s.chercherParametre(CodeParametre::AfficherErreursSSV)) {
        r.AfficherErreursSSV = NombreEnTete(*erreurs).vaut(1);
    } else {
        s.ecrireParametre(CodeParametre::AfficherErreursSSV, QStringLiteral("1"));
        r.AfficherErreursSSV = true;
    }
    if (const auto type = s.chercherParametre(CodeParametre::ReseauMessagerie)) {
        const NombreDecimal valeur = NombreEnTete(*type);
        if (valeur.vaut(1)) {
            if (const auto normalise = s.chercherParametre(CodeParametre::TypeTransmissionNormalise))
                r.TypeTransmissionParam = entier16(NombreEnTete(*normalise));
        } else {
            r.TypeTransmissionParam = typeTransmissionNormalise(valeur);
        }
    }
}

} // namespace

IssueCommande ExecuterLigneCommande(ContexteExecution& contexte, ServicesDemarrage& s,
                                    const QString& repProgramme, const std::optional<QDate>& dateProgramme) {
    EtatRequete& r = contexte.requete;
    EtatDispatcheur etat;
    etat.texteVersion = TexteVersion(dateProgramme);
    etat.commande = AnalyserLigneCommande(r, repProgramme);
    // Before anything that can take time (the bases, their repair): a run
    // stopped there leaves its failure answer or none, never the previous
    // success. The old answers go first and for good (the folder synced):
    // a run stopped while the failure answer replaces one leaves nothing.
    if (!etat.commande.repEchangeVide) {
        s.retirerReponses(ReponsesDeLaCommande(r.CodeCommande, r.ModeConsoleTest));
        if (const auto prealable =
                ReponsePrealableCommande(r.CodeCommande, r.OptionCommande, r.ModeConsoleTest))
            s.ecrireReponsePrealable({prealable->ligne}, prealable->fichier);
    }

    s.initTraceDebug();
    s.lireOptionsCNDA();
    s.ecrireTrace(QString());
    s.ecrireTrace(QStringLiteral("Le ") + DateAbregee(contexte.horloge.aujourdhui()));
    s.ecrireTrace(QStringLiteral("Début d'exécution ligne de commande: ") + r.LigneCommande);
    if (!r.ParamLecteur.isEmpty())
        s.ecrireTrace(QStringLiteral("ParamLecteurLignedeCommande: ") + r.ParamLecteur);
    if (!etat.commande.repBaseGroupeDonne.isEmpty())
        s.ecrireTrace(QStringLiteral("ParamBaseGlobaleLignedeCommande: ") + etat.commande.repBaseGroupeDonne);

    const LigneTable* ligne = TrouverCommande(r.CodeCommande, r.ModeConsoleTest);
    const Moment moment = ligne ? ligne->moment : Moment::Normal;
    if (moment == Moment::AvantBases) {
        ExecuterLigne(contexte, s, etat, *ligne);
        return IssueCommande::Executee;
    }
    // An empty exchange part would make the filesystem root the exchange
    // directory: its local base, and the answer written beside it. The run
    // is refused as a missing local base, with no answer file, since there
    // is no exchange directory to hold one.
    if (etat.commande.repEchangeVide) {
        const int n = db::code::FichierIntrouvable;
        s.ecrireTrace(QStringLiteral("Erreur %1: ERR%1 Base v_data3.mdb Non Trouvée (répertoire d'échange "
                                     "vide dans la ligne de commande)")
                          .arg(n));
        contexte.ihm().information(QStringLiteral("Erreur %1\r\nLa ligne de commande ne donne pas de "
                                                  "répertoire d'échange.")
                                       .arg(n),
                                   QStringLiteral("Ouverture de la base de données"),
                                   dialogues::Icone::Information);
        return IssueCommande::Refusee;
    }
    if (moment == Moment::DicoSeul) {
        if (!s.ouvrirBases(QString(), r.CheminBaseDico, QString())) return IssueCommande::Refusee;
        ExecuterLigne(contexte, s, etat, *ligne);
        return IssueCommande::Executee;
    }

    if (!s.ouvrirBases(r.CheminBaseLocale, r.CheminBaseDico, r.CheminBaseGroupe))
        return IssueCommande::Refusee;
    // Whatever the command, what the host should have had from a killed run
    // comes first; the same request, recorded by it, is not done again.
    if (!s.reprendreRemises()) return IssueCommande::Executee;
    if (!ChargerDLLPersonnalisation(r, contexte.ihm())) return IssueCommande::Refusee;

    // VER and the about box come before the gates and never touch the dirty
    // flag. Their answers hold no speciality, whose look-ups cost VER a tenth
    // of its own work: it is read once they are out of the way.
    if (moment == Moment::AvantControles) {
        ExecuterLigne(contexte, s, etat, *ligne);
        return IssueCommande::Executee;
    }
    r.SpecialitePS = s.lireSpecialitePS();
    r.CategoriePS = s.familleSpecialite(r.SpecialitePS);

    if (r.CodeCommande.startsWith(u"SF")) {
        if (!SpecialiteGeree(r.SpecialitePS)) {
            const QString code = QString::number(r.SpecialitePS);
            contexte.ihm().information(QStringLiteral("Spécialité de professionnel de santé (") + code +
                                           QStringLiteral(") non gérée par cette librairie."),
                                       QStringLiteral("Librairie de Fonctions SESAM/VORARA"));
            s.ecrireReponse({QStringLiteral("ERR0999 Spécialité de PS (") + code +
                             QStringLiteral(") non gérée par cette librairie")});
            return IssueCommande::Refusee;
        }
        if (!VerifCompatibiliteDictionnaire(r, contexte.ihm(), s)) return IssueCommande::Refusee;
    }

    // A previous run that did not reach its end step left the flag at "0".
    const QString drapeau = s.lireParametre(CodeParametre::BaseFermeeCorrectement);
    const bool laisseeOuverte = !drapeau.isEmpty() && NombreEnTete(drapeau).estNul();
    if (laisseeOuverte) {
        if (!s.reparationAutomatique()) return IssueCommande::Refusee;
    }

    // A care sheet's first commit of its own reserves its number: the mark
    // goes in it rather than costing a commit (four disk syncs) here. Until
    // then each write of the run commits whole on its own, so a run killed
    // before leaves the bases as sound as the flag "1" says. After a repair
    // the mark is written at once: the end step then sets the flag back.
    if (r.CodeCommande.startsWith(u"SF") && !laisseeOuverte && s.marqueAvecLaNumerotation())
        r.MarqueOuvertureDifferee = true;
    else
        s.ecrireParametre(CodeParametre::BaseFermeeCorrectement, QStringLiteral("0"));
    r.BasesMarqueesOuvertes = true;
    // From here the end step commits last: the success answers that wait
    // for it are written after it.
    r.SuccesApresDerniereValidation = true;
    r.MonnaieTarifs[0] = s.optionAffectationReglements();
    s.miseAJourFormatBase();
    // The bases are read: any transaction a killed run left is rolled back.
    s.nettoyerRestes();
    lireParametresGeneraux(r, s);
    s.fixeMonnaie(s.lireParametreEntier(CodeParametre::MonnaieTarifs) == 1 ? 1 : 0);

    return ExecuterCommande(contexte, s, etat);
}

IssueCommande ExecuterCommande(ContexteExecution& contexte, ServicesDemarrage& s,
                               const EtatDispatcheur& etat) {
    const QString& code = contexte.requete.CodeCommande;
    if (const LigneTable* ligne = TrouverCommande(code, contexte.requete.ModeConsoleTest)) {
        ExecuterLigne(contexte, s, etat, *ligne);
        return IssueCommande::Executee;
    }
    contexte.ihm().information(QStringLiteral("Fonction «") + code + QStringLiteral("» non supportée."),
                               kTitreProgramme, dialogues::Icone::Aucune);
    return IssueCommande::Refusee;
}
