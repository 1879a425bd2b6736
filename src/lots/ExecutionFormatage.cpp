/*
 * Runs the formatting of lots and then of transmission files for the commands CFL and CHN. The
 * first activation reads the settings, checks the folder and counts the work; ok carries it out;
 * annuler serves as both abandon and normal exit. Lots, files and counts live in the shared
 * EtatFormatage, while m_a holds what the window displays and m_f the optional calls back to it.
 * Once an outcome is settled, reponseDefinitive must run before annuler, which otherwise records
 * an abandon by the user.
 */
#include "lots/ExecutionFormatage.h"

#include "cards/CodePorteur.h"
#include "cards/CodesSSV.h"
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "cards/SelectionLecteur.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/FichiersRepertoires.h"
#include "common/Gestionnaires.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "lots/EtatFormatage.h"
#include "lots/FormatageFichiers.h"
#include "lots/FormatageLots.h"
#include "lots/SelectionLots.h"
#include "platform/dialogs/Pointeur.h"
#include "printing/TravauxImpression.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// An unlisted type gives an empty label. Type 1 needs none, since activer turns it away before
// asking.
QString LibelleReseau(const QString& type) {
    static const std::pair<const char*, const char*> kReseaux[] = {
        {"0", "Télétransmission R.S.S."},           {"2", "Télétransmission Internet"},
        {"3", "Télétransmission Partenaires Atos"}, {"4", "Télétransmission WanadooSanté"},
        {"5", "Télétransmission Libéralis"},        {"6", "Télétransmission SANTEFFI"},
        {"7", "Télétransmission SANTE-SURF"},       {"9", "Télétransmission Qualitrans-Télépharma"},
        {"10", "Télétransmission OCT_Medsyn"},
    };
    for (const auto& [code, libelle] : kReseaux)
        if (type == QLatin1String(code)) return QString::fromUtf8(libelle);
    return {};
}

// Only 1 takes the singular, so 0 reads as a plural. The words bring their own leading space.
QString Pluriel(std::int32_t n, const char* un, const char* plusieurs) {
    return QString::number(n) + QString::fromUtf8(n == 1 ? un : plusieurs);
}

} // namespace

ExecutionFormatage::ExecutionFormatage(ContexteExecution& ctx, FenetresFormatage fenetres,
                                       VersionLogiciel version)
    : m_ctx(ctx), m_f(std::move(fenetres)), m_version(version) {
    // More than a caption: annuler compares the button's text with this value to tell a normal
    // exit from an abandon.
    m_libelleSortie =
        ctx.requete.CodeCommande == u"CHN" ? QStringLiteral("Continuer") : QStringLiteral("Quitter");
}

void ExecutionFormatage::ecrire(const QString& ligne) {
    EcrireReponse(m_ctx.requete, m_ctx.horloge, {ligne}, kReponseFormatage);
}

// Marks the outcome as settled: OK is disabled and the cancel button becomes the exit button. It
// neither writes the response nor closes the window.
void ExecutionFormatage::reponseDefinitive() {
    m_a.okActif = false;
    m_a.libelleAnnuler = m_libelleSortie;
}

// Only raises a flag, so a caller that must stop has to return by itself.
void ExecutionFormatage::fermer() {
    m_a.fermee = true;
}

void ExecutionFormatage::activer() {
    // Activation can happen again, for instance after a message box closes; the preparation must
    // run only once.
    if (m_dejaActive) return;
    m_dejaActive = true;
    EtatFormatage& e = etat();
    ParametresFormatage& p = e.parametres;
    if (const std::int16_t statut = LectureParametres(m_ctx, e, m_version); statut != 0) {
        m_a.voirLots = false;
        const QString ligne = LigneStatutParametres(statut, p);
        // The message leaves out the first eight characters, the width of a prefix such as
        // "ERR0807 ", while the response receives the whole line.
        m_ctx.ihm().message({ligne.mid(8), QStringLiteral("Lecture Paramètres du P.S."),
                             dialogues::Icone::Information, dialogues::Boutons::OK, 0});
        ecrire(ligne);
        fermer();
        return;
    }
    m_a.editionRapport = p.EditionRapport;
    // Refused before the folder is checked or any lot is searched for.
    if (p.TypeTeletransmission == u"1") {
        m_ctx.ihm().message(
            {QStringLiteral("La télétransmission Xmodem n'est plus possible avec cette version ! "),
             QStringLiteral("Attention Cahier Des Charges 1.30"), dialogues::Icone::Information,
             dialogues::Boutons::OK, 0});
        ecrire(
            QStringLiteral("ERR0807 La télétransmission Xmodem n'est plus possible avec cette version ! "));
        fermer();
        return;
    }
    m_a.identifTrans = LibelleReseau(p.TypeTeletransmission);
    if (p.TypeTeletransmission == u"7") {
        // Each callback of m_f may be unset and is tested before it is called, here and below.
        if (m_f.rafraichir) m_f.rafraichir();
        // The lots the Intranet kit has sent since they were deposited.
        m_ctx.gestionnaires.executer(m_ctx, AppelGestionnaire(QStringLiteral("MAJ_DateTransmissionOCT")));
    }
    m_a.identif2 = QStringLiteral("N° Identification ") + p.NoFacturationPS;
    m_a.identif0 = p.NomPS;
    m_a.identif1 = QStringLiteral("Emetteur : ") + p.TypeEmetteur + u' ' + p.NoEmetteur;

    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("Verif Existence du repertoire Teletrans"));
    const QString question = QStringLiteral("Le Répertoire de Préparation des Fichiers de Télétransmision ") +
                             kCRLF + QChar(0xAB) + p.RepertoireTeletransmission + QChar(0xBB) +
                             QStringLiteral(" n'existe pas,") + kCRLF + kCRLF +
                             QStringLiteral("Desirez vous le créer ? ");
    // Without the folder nothing can be prepared. The window is left open with the reason in
    // messageLOT, and the return skips the searches and the CHN step below.
    if (!VerifierDossier(m_ctx.ihm(), p.RepertoireTeletransmission, true, question)) {
        m_a.messageLOT = QStringLiteral(" Repertoire de Télétransmission non Créé ");
        ecrire(QStringLiteral("ERR0999") + m_a.messageLOT);
        reponseDefinitive();
        return;
    }
    // Placed after the folder check, which it depends on, and before the searches that count the
    // work.
    RecupererFichiersInterrompus(m_ctx, p.RepertoireTeletransmission);

    // Files are looked for here only when there is no lot. With lots present, ok searches for the
    // files after formatting them.
    e.NbLotsFormates = RechercheLotsAFormater(m_ctx, e);
    if (e.NbLotsFormates == 1) {
        m_a.messageLOT = QStringLiteral("Il y a 1 lot de FSE à formater");
    } else if (e.NbLotsFormates > 1) {
        m_a.messageLOT = QStringLiteral("Il y a %1 lots de FSE à formater").arg(e.NbLotsFormates);
    } else {
        m_a.voirLots = false;
        e.NbFichiersPrets = RechercheFichiers(m_ctx, e);
        if (e.NbFichiersPrets == 1) {
            m_a.messageLOT = QStringLiteral("Il y a 1 fichier de FSE à formater");
        } else if (e.NbFichiersPrets > 1) {
            m_a.messageLOT = QStringLiteral("Il y a %1 fichiers de FSE à formater").arg(e.NbFichiersPrets);
        } else {
            m_a.messageLOT = QStringLiteral("Pas de lot, ni de fichier de FSE à formater");
            m_a.messageVide = true;
            // Disabling OK also tells the CHN step below that there is nothing to do.
            reponseDefinitive();
            ecrire(QStringLiteral("ERR0801 Pas de lot, ni de fichier de FSE à formater"));
        }
    }
    if (m_ctx.requete.CodeCommande == u"CHN") {
        const QString delai = parametres::LireParametre(m_ctx.bases, CodeParametre::DelaiChainage).trimmed();
        // An empty or unreadable delay gives 0, which turns off the automatic exit below.
        e.IndicateurFormatage = delai.isEmpty() ? 0 : delai.toInt();
        // OK disabled at this point means that nothing was found. A chained run then leaves by
        // itself; annuler sees the exit caption and records no abandon.
        if (e.IndicateurFormatage != 0 && !m_a.okActif) {
            if (m_f.rafraichir) m_f.rafraichir();
            if (m_f.pause) m_f.pause(2000);
            annuler();
        }
    }
}

// Reads the CPS card until it succeeds or the person gives up, then checks that the card belongs
// to the practice set up for this run. True requires a group 2 whose situation number and billing
// number both match the settings; a read failure and a mismatch both give false.
bool ExecutionFormatage::verificationCarteCPS() {
    EtatFormatage& e = etat();
    const ParametresFormatage& p = e.parametres;
    for (;;) {
        m_a.messageLOT = QStringLiteral("Vérification de la Carte CPS en Cours");
        if (m_f.rafraichir) m_f.rafraichir();
        dialogues::definirPointeur(dialogues::Pointeur::Sablier);
        QByteArray sortie;
        const AppelLexbrid appel = Lire_CPS(m_ctx, NomLADLecteur(m_ctx, 0), NomLADLecteur(m_ctx, 2),
                                            m_ctx.requete.CodePorteurCPS, sortie);
        const std::int32_t rc = appel.code;
        if (rc != 0) {
            const std::int32_t c = CodeSSV(rc);
            const QString libelle = LibelleErreurSSV(m_ctx.bases.BaseDico, rc);
            // The normal pointer comes back before any message box; a new attempt sets the
            // hourglass again.
            dialogues::definirPointeur(dialogues::Pointeur::Defaut);
            // Only these three causes offer another attempt. Other errors, or a refusal, fall
            // through to the optional error display and end in false.
            if (c == kCarteCPSAbsente || c == kCodePorteurFaux || c == kCarteCPSBloquee) {
                const QString q = libelle + kCRLF +
                                  QStringLiteral("Vous devez réintroduire votre carte CPS   ") + kCRLF +
                                  kCRLF + QStringLiteral("Souhaitez vous ré-essayer la lecture CPS ? ");
                if (m_ctx.ihm().message({q, QStringLiteral("Fonction SSV : Lecture CPS"),
                                         dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
                    dialogues::Reponse::Oui)
                    continue;
            }
            if (m_ctx.requete.AfficherErreursSSV)
                AfficherMessageErreur(m_ctx.communs, std::int32_t(c), libelle,
                                      QStringLiteral("Fonction SSV : Lecture CPS"), QString());
            return false;
        }
        if (VisuGroupesSSV(m_ctx.requete)) {
            dialogues::definirPointeur(dialogues::Pointeur::Defaut);
            AfficherGroupeInfo(m_ctx.communs, sortie);
        }
        bool verifiee = false;
        DonneesCartes& cartes = Cartes(m_ctx);
        // Every group is decoded into the shared card data, but only group 2 is compared, right
        // after its decoding. One match is enough, and the loop goes on so that the remaining
        // groups are decoded too.
        for (const GroupeInformation& g : GroupesDeReponse(sortie)) {
            DecoderGroupe(cartes, g.numero, g.donnees);
            if (g.numero != 2) continue;
            const QByteArray& numero = cartes.SituationCPS.Champ[1];
            // The billing number is spread over two fields. Joined, read as a number and padded to
            // nine digits, "1234567" and "8" give "012345678"; text that is not a number is
            // compared as it stands.
            const QByteArray facturation = cartes.SituationCPS.Champ[9] + cartes.SituationCPS.Champ[10];
            bool ok = false;
            const qlonglong n = facturation.toLongLong(&ok);
            const QString sur9 =
                ok ? QString::number(n).rightJustified(9, u'0') : QString::fromLatin1(facturation);
            // The situation number is the value of the first byte, not a digit character: byte 3
            // matches situation 3, whereas the character "3" would count as 51. The emptiness test
            // protects the access to that byte.
            if (!numero.isEmpty() && static_cast<unsigned char>(numero[0]) == p.NoLogiqueSituation &&
                sur9 == p.NoFacturationPS)
                verifiee = true;
        }
        dialogues::definirPointeur(dialogues::Pointeur::Defaut);
        return verifiee;
    }
}

void ExecutionFormatage::ok() {
    EtatFormatage& e = etat();
    const ParametresFormatage& p = e.parametres;
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("*** Bouton OK"));
    // Lets the two formatting steps report text and progress, or ask for closure, without knowing
    // the window. Its lambdas capture this, so it must not outlive this object.
    SuiviFormatage suivi;
    suivi.message = [this](const QString& m) {
        m_a.messageLOT = m;
        if (m_f.rafraichir) m_f.rafraichir();
    };
    suivi.avancement = [this](int pourcentage) {
        m_a.pourcentage = pourcentage;
        if (m_f.rafraichir) m_f.rafraichir();
    };
    suivi.fermer = [this] { fermer(); };
    // Shared ending for the failures below. It resets the progress and settles the outcome but
    // leaves messageLOT alone, so a caller may set its text before or after.
    auto arret = [this] {
        m_a.pourcentage = -1;
        m_a.avancement.clear();
        reponseDefinitive();
    };

    // With no lot to format, the card and the holder code are not needed and the work starts at
    // the files.
    if (e.NbLotsFormates != 0) {
        m_a.voirLots = false;
        bool securise = false;
        // One lot other than "0" is enough to ask for the holder code: "0", "0", "3" asks, while
        // "0", "0" does not.
        for (std::int32_t i = 0; i < e.NbLotsFormates && i < e.ListeLotsAFormater.size(); ++i)
            securise = securise || e.ListeLotsAFormater[i].Securisation != u"0";
        if (securise && m_f.codePorteur) {
            m_f.codePorteur();
            if (m_f.rafraichir) m_f.rafraichir();
            // The holder-code window closed without a code is the user's
            // abandon, not a wrong code for the card to refuse.
            if (m_ctx.requete.CodePorteurCPS.isEmpty()) {
                m_a.messageLOT.clear();
                arret();
                ecrire(QStringLiteral("ERR0999 Abandon Utilisateur"));
                EcrireTrace(m_ctx.requete, m_ctx.horloge,
                            QStringLiteral("Certification des lots: code porteur non saisi, abandon"));
                return;
            }
        }
        // The card is compared with the settings only in health-centre mode; an empty group
        // short-circuits the test and no card is read here.
        const bool verifiee = p.GroupeCentreSante.isEmpty() || verificationCarteCPS();
        if (!verifiee) {
            m_a.messageLOT = QStringLiteral("Echec Verification Carte CPS ");
            arret();
            ecrire(QStringLiteral("ERR99999 ") + m_a.messageLOT);
            // This return bypasses the erasure that follows FormatageLOT, so the holder code is
            // erased here as well.
            EffacerCodePorteur(m_ctx.requete.CodePorteurCPS);
            return;
        }
        const std::int32_t rc = FormatageLOT(m_ctx, e, suivi);
        // The holder code is needed by the lots only.
        EffacerCodePorteur(m_ctx.requete.CodePorteurCPS);
        // A failure stops before the file search. This method settles the display but adds no
        // response line of its own.
        if (rc != 0) {
            arret();
            return;
        }
        m_a.messageLOT = QString::number(e.NbLotsFormates) + QStringLiteral(" Lot Formaté(s) ");
        if (m_f.rafraichir) m_f.rafraichir();
    }

    // Searched again even if activer already counted files, because the lots just formatted can
    // give new ones.
    e.NbFichiersPrets = RechercheFichiers(m_ctx, e);
    if (e.NbFichiersPrets != 0) {
        // Asked before formatting, while the messages can still go into the files.
        if (m_a.saisieMessage && m_f.messages) {
            m_f.messages();
            if (m_f.rafraichir) m_f.rafraichir();
        }
        if (FormatageFichier(m_ctx, e, suivi) != 0) {
            arret();
            return;
        }
        // Uses the choice as it stands now, which the person may have changed since the settings
        // were read. An IdFichier of 0 marks a file that was not made, and no slip is printed for
        // it.
        if (m_a.editionRapport)
            for (std::int32_t i = 0; i < e.NbFichiersPrets && i < e.ListeFichiersAFormater.size(); ++i)
                if (e.ListeFichiersAFormater[i].IdFichier != 0)
                    ImprimerBordereauLot(ServicesImpressionDe(m_ctx), e.ListeFichiersAFormater[i].IdFichier,
                                         0);
    }

    // Results take two lines when there are both lots and files, otherwise one. With 2 lots and 1
    // file, messageLOT reads "2 Lots Formatés " and avancement "1 Fichier Prêt pour la
    // Télétransmission".
    const std::int32_t n = e.NbLotsFormates, m = e.NbFichiersPrets;
    if (n != 0 && m != 0) {
        m_a.messageLOT = Pluriel(n, " Lot Formaté ", " Lots Formatés ");
        m_a.avancement =
            Pluriel(m, " Fichier Prêt pour la Télétransmission", " Fichiers Prêts pour la Télétransmission");
    } else if (n != 0) {
        m_a.messageLOT = Pluriel(n, " Lot Formaté", " Lots Formatés");
    } else {
        m_a.messageLOT =
            Pluriel(m, " Fichier Prêt pour la Télétransmission", " Fichiers Prêts pour la Télétransmission");
    }
    m_a.pourcentage = -1;
    // The response keeps a fixed wording whatever the counts, unlike the text shown in the window.
    const QString ligne =
        QStringLiteral("ERR0000 %1 Lot(s) Formaté(s) et %2 Fichier(s) Prêts à Emettre").arg(n).arg(m);
    EcrireTrace(m_ctx.requete, m_ctx.horloge, ligne);
    ecrire(ligne);
    // Must come before the annuler of a chained run: with the old caption still in place, a
    // successful run would be answered as an abandon.
    reponseDefinitive();
    if (m_ctx.requete.CodeCommande == u"CHN") {
        if (m_f.rafraichir) m_f.rafraichir();
        if (m_f.pause) m_f.pause(2000);
        annuler();
    }
}

void ExecutionFormatage::annuler() {
    EtatFormatage& e = etat();
    // Any caption other than the exit one means that no outcome was settled, so leaving now is an
    // abandon.
    if (m_a.libelleAnnuler != m_libelleSortie) {
        ecrire(QStringLiteral("ERR0999 Abandon Utilisateur"));
        EcrireTrace(m_ctx.requete, m_ctx.horloge,
                    QStringLiteral("Certification des lots: Annulation par l'utilisateur"));
        // At 0 the transmission window does not start by itself. Outside CHN the count of ready
        // files, which goes back to the dispatcher as the status, is cleared too; a chained run
        // keeps it.
        e.IndicateurFormatage = 0;
        if (m_ctx.requete.CodeCommande != u"CHN") e.NbFichiersPrets = 0;
    }
    EcrireTrace(m_ctx.requete, m_ctx.horloge,
                QStringLiteral("Fin Normale : ") + m_ctx.requete.CodeCommande +
                    QStringLiteral(" Sortie de la fenêtre de certification des lots"));
    // Covers the exits that did not go through ok as well as those that did.
    EffacerCodePorteur(m_ctx.requete.CodePorteurCPS);
    fermer();
}

// Saved at once, so the choice lasts even if the run is then abandoned. The copy in m_a is the one
// ok reads; the settings loaded at the start are not updated.
void ExecutionFormatage::editionRapport(bool coche) {
    m_a.editionRapport = coche;
    parametres::EcrireParametre(m_ctx.bases, CodeParametre::EditionRapportTeletransmission,
                                coche ? QStringLiteral("1") : QStringLiteral("0"),
                                QStringLiteral("Edition Rapport Télétransmission"));
}

void ExecutionFormatage::voirLots() {
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("Appel Formulaire Visu Detail des LOTS"));
}
