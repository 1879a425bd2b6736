/*
 * Connects the start-up, the dispatcher and the end step to the real services, passing them the
 * bases, request, clock and dialogs held by the shared execution context. Most methods only
 * forward a call; the logic lies in recovering from interrupted runs and in closing a run
 * properly. Recovery clears leftover files, then reprendreRemises, which needs the bases open,
 * decides whether the command still has to run. At the end, marquerFinCorrecte groups the last
 * writes to the local base. The only state kept here is the number of files the lot formatting
 * made ready.
 */
#include "startup/ServicesDemarrage.h"

#include "cardpayment/PaiementCB.h"

#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/IssueIncertaineHote.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "common/Specialite.h"
#include "common/TemporairesAbandonnes.h"
#include "common/Trace.h"
#include "foundation/Monnaie.h"
#include "platform/sys/Processus.h"
#include "printing/Impressions.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/SoldesDossiers.h"
#include "startup/MaintenanceBases.h"
#include "startup/MiseAJourFormat.h"
#include "startup/TableCommandes.h"
#include "transmission/ProprietesTransmission.h"
#include "validation/PublicationFSE.h"

#include <QCoreApplication>
#include <QFileInfo>

// Stand-ins, until the services they name are built, are marked so.

QString ServicesDemarrage::repertoireWindows() {
    return RepertoireWindows();
}

namespace {
// Follows the kernel's link to the running executable, so the result depends neither on the
// working directory nor on how the program was started.
QFileInfo programmeCourant() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}
} // namespace

QString ServicesDemarrage::repertoireProgramme() {
    return programmeCourant().absolutePath();
}

std::optional<QDate> ServicesDemarrage::dateProgramme() {
    const QFileInfo programme = programmeCourant();
    // If the executable was deleted or replaced during the run, the link no longer resolves to an
    // existing file and there is no date to give.
    if (!programme.exists()) return std::nullopt;
    return programme.lastModified().date();
}

void ServicesDemarrage::initTraceDebug() {
    InitTraceDebug(m_contexte.requete);
}
void ServicesDemarrage::ecrireTrace(const QString& ligne) {
    EcrireTrace(m_contexte.requete, m_contexte.horloge, ligne);
}
void ServicesDemarrage::ecrireReponse(const QStringList& lignes, const QString& fichier) {
    EcrireReponse(m_contexte.requete, m_contexte.horloge, lignes, fichier);
}

// Writes the file directly instead of going through EcrireReponse, which is what keeps this answer
// from being noted as the run's own. A failed write is traced and the start-up goes on.
void ServicesDemarrage::ecrireReponsePrealable(const QStringList& lignes, const QString& fichier) {
    const QString chemin = CheminReponse(m_contexte.requete, fichier);
    if (!EcrireFichier(chemin, TexteReponse(lignes), Durabilite::Provisoire))
        EcrireTrace(m_contexte.requete, m_contexte.horloge, QStringLiteral("Réponse non écrite : ") + chemin);
}

// The trace names the whole list, not just the file that stayed, because the removal reports a
// single result for all of them.
void ServicesDemarrage::retirerReponses(const QStringList& fichiers) {
    if (!SupprimerFichiersDurable(m_contexte.requete.RepEchange, fichiers))
        EcrireTrace(m_contexte.requete, m_contexte.horloge,
                    QStringLiteral("Réponse précédente non supprimée : ") + fichiers.join(u' '));
}

void ServicesDemarrage::publierReponsesDifferees() {
    PublierReponsesDifferees(m_contexte.requete, m_contexte.horloge);
}

void ServicesDemarrage::nettoyerRestes() {
    const QString& rep = m_contexte.requete.RepEchange;
    // A card debit's answer killed during its hand-over is told by its
    // hidden file: read before that file goes, and kept while its row
    // could not be settled.
    const QStringList remises =
        ReconnaitreRemisesCB(m_contexte.bases, m_contexte.requete, m_contexte.horloge);
    // The names in remises are spared: they are the hidden files whose payment row is still
    // unsettled, and a later run needs them.
    const int fichiers = SupprimerTemporairesAbandonnesSauf(rep, remises);
    const int journaux = SupprimerSuperJournauxOrphelins(rep);
    if (fichiers + journaux > 0)
        EcrireTrace(m_contexte.requete, m_contexte.horloge,
                    QStringLiteral("Restes d'exécutions interrompues supprimés : %1 fichier(s) "
                                   "temporaire(s), %2 journal(aux) de transaction")
                        .arg(fichiers)
                        .arg(journaux));
}

namespace {

const QString kFichierSoldes = QStringLiteral("B_SLD.REP");

// A success's balances handed over from an interrupted run's record are
// those of its time: another request may have changed them since. The
// same patient files' balances are read again from the base and written
// in their place; when they cannot be, the recorded ones stay.
// `r`: the run's request, its currency set.
void soldesAJour(ContexteExecution& contexte, const EtatRequete& r) {
    // Only a recorded success is refreshed. A missing, unreadable or empty file, or one whose
    // first line does not start with ERR0000, is left as it is.
    const std::optional<QStringList> lignes = LireLignesBornees(r.RepEchange + kFichierSoldes);
    if (!lignes || lignes->isEmpty() || !lignes->first().startsWith(QStringLiteral("ERR0000"))) return;
    QStringList dossiers;
    // The first line is the status, so it is skipped. On the others, the patient file is the text
    // before the first colon: "125 : 40.00" gives "125". A line with no colon, or starting with
    // one, is ignored.
    for (const QString& l : lignes->mid(1))
        if (const qsizetype fin = l.indexOf(u':'); fin > 0) dossiers << l.left(fin).trimmed();
    if (dossiers.isEmpty()) return;
    EtatRecettes& recettes = Recettes(contexte);
    OuvrirBasePaiements(recettes, contexte.bases, r, contexte.ihm(), false);
    QString texte;
    // The tests run in order and stop at the first failure, so the file is rewritten only once the
    // base is open and the new balances have been read in full.
    if (!BaseComptaEstOuverte(recettes) ||
        TexteSoldesDossiers(contexte.bases, r, dossiers.join(u','), texte).echec() ||
        !EcrireFichier(r.RepEchange + kFichierSoldes, texte))
        EcrireTrace(r, contexte.horloge,
                    QStringLiteral("Soldes non relus : ceux de l'exécution interrompue sont remis"));
}

} // namespace

// Returns true when the command must still run, false when the run ends here with its answer
// already given. Four outcomes are handled in turn: nothing to resume, an answer handed over
// again, a refusal, and a doubt that the user settles. Past the first, the code reads rejouable
// without testing it, so ReprendreRemises may report the others only for a replayable command.
bool ServicesDemarrage::reprendreRemises() {
    ConvertirPublicationsAnciennes(m_contexte.bases, m_contexte.requete, m_contexte.horloge);
    EtatRequete& r = m_contexte.requete;
    // Set only for the commands DemandeRejouableDe knows: FSP gives B_FSP.PAR as its parameters,
    // with B_CTA.REP and B_SLD.REP as its answers. For any other command the key of the request
    // served is empty.
    const std::optional<DemandeRejouable> rejouable = DemandeRejouableDe(r.CodeCommande, r.ModeConsoleTest);
    FixerDemandeServie(rejouable ? CleDemande(r, rejouable->parametres) : QString());
    // The start-up removed the command's answers: they are this run's.
    QString ligne;
    // The line given to the question is kept, since a refusal below writes it as the answer.
    const RepriseDemande reprise = ReprendreRemises(m_contexte.bases, r, m_contexte.horloge,
                                                    ReponsesDeLaCommande(r.CodeCommande, r.ModeConsoleTest),
                                                    QuestionDemandeIdentique(m_contexte.ihm(), ligne));
    // What a replay could not tell is the user's to check.
    for (const QString& doute : PrendreDoutesRemises())
        m_contexte.ihm().message(
            {doute, kTitreRepriseDemande, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    if (reprise == RepriseDemande::Aucune) return true;
    if (reprise == RepriseDemande::Remise) {
        if (rejouable->reponses.contains(kFichierSoldes, Qt::CaseInsensitive)) {
            // Not set yet by the start-up at this point: the same setting.
            EtatRequete avecMonnaie = r;
            // Set on a copy, so the run's own request is left for the start-up to fill in. A
            // parameter of 1 gives code 1, any other value gives 0.
            FixeMonnaie(avecMonnaie, lireParametreEntier(CodeParametre::MonnaieTarifs) == 1 ? 1 : 0);
            soldesAJour(m_contexte, avecMonnaie);
        }
        DireDemandeRemise(m_contexte.ihm());
        // The run ends here, before the bases are marked open: its end
        // step, which forgets the records handed over, is done now.
        OublierRemises(m_contexte.bases.BaseLocale);
        return false;
    }
    // Not told whether it is a new request: nothing done, and said.
    if (reprise == RepriseDemande::Refusee) {
        // Each answer file of the command gets the same single line, so a host waiting for any one
        // of them finds the outcome.
        for (const QString& fichier : rejouable->reponses)
            EcrireFichier(r.RepEchange + fichier, TexteReponse({ligne}));
        return false;
    }
    // Maybe recorded, nothing can tell: done again only when the user,
    // having checked, says so; otherwise answered as a commit in doubt.
    if (RefaireDemandeIncertaine(m_contexte.ihm(), ligne)) {
        EcrireTrace(r, m_contexte.horloge,
                    QStringLiteral("Demande en doute enregistrée de nouveau à la demande de l'utilisateur"));
        AbandonnerDouteDemande(r);
        return true;
    }
    // The user chose not to record the request again: the doubt is written to each answer file and
    // the command does not run.
    for (const QString& fichier : rejouable->reponses)
        EcrireFichier(r.RepEchange + fichier, TexteReponse({ligne}));
    return false;
}

void ServicesDemarrage::oublierPublications() {
    OublierPublications(m_contexte);
}

// Not virtual, but the steps it calls on this object are, so a derived class can still watch them.
// The writes between GrouperEcritures and ValiderEcritures belong to one group; a new end-of-run
// write to the local base goes between the two, or it costs a commit of its own.
void ServicesDemarrage::marquerFinCorrecte(bool oublierLesPublications) {
    db::BasesOuvertes& bases = m_contexte.bases;
    const bool groupees = bases::GrouperEcritures(bases, bases.BaseLocale);
    OublierRemises(bases.BaseLocale);
    if (oublierLesPublications) oublierPublications();
    // A mark never written leaves the flag as this run found it, not "0".
    if (!m_contexte.requete.MarqueOuvertureDifferee)
        ecrireParametre(CodeParametre::BaseFermeeCorrectement, QStringLiteral("1"));
    // Cleared whether or not the parameter was written, so a second call would write "1".
    m_contexte.requete.MarqueOuvertureDifferee = false;
    bases::ValiderEcritures(bases, groupees);
}

// Equal schema names are how the group base is recognised as the same file as the local one. A
// base that is closed, or a read-only local base, gives false.
bool ServicesDemarrage::marqueAvecLaNumerotation() {
    const db::BasesOuvertes& bases = m_contexte.bases;
    return bases.BaseLocale.ouverte() && !bases.BaseLocale.lectureSeule() && bases.BaseGroupe.ouverte() &&
           bases.BaseGroupe.schema() == bases.BaseLocale.schema();
}

void ServicesDemarrage::lireOptionsCNDA() {
    LireOptionsCNDA(m_contexte.requete);
}

bool ServicesDemarrage::ouvrirBases(const QString& local, const QString& dico, const QString& groupe) {
    return bases::OuvrirBases(m_contexte.bases, m_contexte.requete, m_contexte.horloge,
                              m_contexte.dialogues.get(), local, dico, groupe);
}

void ServicesDemarrage::fermerBases() {
    bases::FermerBases(m_contexte.bases);
}

// Keeps a missing row apart from a row whose text is empty, which lireParametre's plain string
// cannot do.
std::optional<QString> ServicesDemarrage::chercherParametre(CodeParametre code) {
    const auto valeur = parametres::ChercherParametre(m_contexte.bases, code);
    if (!valeur) return std::nullopt;
    return valeur->texte();
}

QString ServicesDemarrage::lireParametre(CodeParametre code) {
    return parametres::LireParametre(m_contexte.bases, code);
}

std::int32_t ServicesDemarrage::lireParametreEntier(CodeParametre code) {
    return parametres::LireParametreEntier(m_contexte.bases, code);
}

void ServicesDemarrage::ecrireParametre(CodeParametre code, const QString& libelle,
                                        const QString& commentaire) {
    parametres::EcrireParametre(m_contexte.bases, code, libelle, commentaire);
}

std::int16_t ServicesDemarrage::lireSpecialitePS() {
    return specialite::LireSpecialitePS(m_contexte.bases);
}

QString ServicesDemarrage::familleSpecialite(std::int16_t code) {
    QString famille;
    // An unreadable dictionary gives no family: the care-sheet windows then
    // match no family rule.
    if (specialite::FamilleSpecialite(m_contexte.bases, code, famille).echec()) return {};
    return famille;
}

// The most recent date comes first, so the first row is the current version. A failed query and an
// empty table both give nullopt.
std::optional<VersionDictionnaire> ServicesDemarrage::versionDictionnaire() {
    db::Recordset rs;
    if (m_contexte.bases.BaseDico
            .ouvrirRequete(QStringLiteral("SELECT * FROM VERSION ORDER BY Date DESC;"), {}, rs)
            .echec() ||
        !rs.courant())
        return std::nullopt;
    VersionDictionnaire v;
    v.Date = rs.champ(QStringLiteral("Date")).date().date();
    const db::Valeur version = rs.champ(QStringLiteral("Version"));
    // Null leaves the field unset, so a caller can tell it from an empty text.
    if (!version.estNul()) v.Version = version.texte();
    const db::Valeur numero = rs.champ(QStringLiteral("NumVersion"));
    if (!numero.estNul()) v.NumVersion = numero.texte();
    return v;
}

bool ServicesDemarrage::reparationAutomatique() {
    return ReparationAutomatique(m_contexte.bases, m_contexte.requete, m_contexte.horloge, m_contexte.ihm());
}
void ServicesDemarrage::miseAJourFormatBase() {
    MiseAJourFormatBase(m_contexte.bases, m_contexte.requete, m_contexte.horloge, m_contexte.ihm());
}
std::int16_t ServicesDemarrage::optionAffectationReglements() {
    return OptionAffectationReglements();
}
void ServicesDemarrage::fixeMonnaie(std::int16_t code) {
    FixeMonnaie(m_contexte.requete, code);
}
// Without a printing state there is no engine to close, and none is created just to be closed.
void ServicesDemarrage::fermerMoteurImpression() {
    if (m_contexte.impressions) FermerMoteurImpression(*m_contexte.impressions);
}
void ServicesDemarrage::lancerProgramme(const QString& programme, const QStringList& arguments) {
    // A normal window with the focus, the start error shown, not waited for.
    constexpr std::int16_t kFenetreNormaleActive = 1;
    // The program's name is the first element and each argument stays an element of its own, so
    // one containing spaces is not split here.
    LancerProgramme(EtatSousSysteme(m_contexte.processus), m_contexte.dialogues.get(),
                    QStringList{programme} + arguments, kFenetreNormaleActive, true, true);
}

void ServicesDemarrage::traiterEvenements() {
    // Without a Qt application object there is no event queue to serve, so the call does nothing.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Zero until noterFichiersPrets is called. After the lot formatting, CFL goes on to the
// transmission only when this is not zero.
std::int32_t ServicesDemarrage::nbFichiersPrets() {
    return m_fichiersPrets;
}
void ServicesDemarrage::noterFichiersPrets(std::int32_t nombre) {
    m_fichiersPrets = nombre;
}
// An empty refusal text means the parameters were accepted. Otherwise the caller must stop,
// because B_PCB.REP has already received the failure code and the reason. That answer goes
// straight to EcrireReponse, so a class overriding ecrireReponse does not see it.
bool ServicesDemarrage::lireParamsPCB(Montant& montant, std::int32_t& monnaie, bool& saisieMontant) {
    QString refus;
    LireParamsPCB(m_contexte.requete, montant, monnaie, saisieMontant, &refus);
    if (refus.isEmpty()) return true;
    EcrireReponse(m_contexte.requete, m_contexte.horloge, {kReponseEchecPCB, refus},
                  QStringLiteral("B_PCB.REP"));
    EcrireTrace(m_contexte.requete, m_contexte.horloge, refus);
    return false;
}
std::int16_t ServicesDemarrage::monnaieCourante() {
    return MonnaieCourante(m_contexte.requete);
}
