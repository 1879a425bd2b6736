#include "startup/MaintenanceBases.h"

#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichiersRepertoires.h"
#include "common/Trace.h"
#include "platform/db/Moteur.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The old runtime's "path/file access error", for a renaming or a copy
// that the system refuses: not one of the engine's in-use numbers, so the
// start-up never takes it for another workstation's lock.
constexpr int kErreurAccesFichier = 75;

db::Erreur erreurAccesFichier(const QString& chemin) {
    return {kErreurAccesFichier, QStringLiteral("Erreur d'accès au chemin ou au fichier '%1'.").arg(chemin)};
}

QByteArray natif(const QString& chemin) {
    return QFile::encodeName(chemin);
}

// What was written reaches the disk before a renaming makes it the base.
void synchroniser(const QString& chemin, bool repertoire = false) {
    const int fd = ::open(natif(chemin).constData(), repertoire ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

QString repertoireOuCourant(const QString& chemin) {
    const QString rep = RepertoireDuChemin(chemin);
    return rep.isEmpty() ? QStringLiteral("./") : rep;
}

void montrerEchec(ContexteExecution& ctx, const db::Erreur& e, const QString& contexte) {
    ctx.ihm().message({contexte + QStringLiteral("\r\n\r") + e.description,
                       QStringLiteral("Erreur N° ") + QString::number(e.numero),
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

} // namespace

bool EstErreurBaseEnService(int numero) {
    return numero == db::code::BaseVerrouillee || numero == db::code::AccesRefuse ||
           numero == db::code::BaseOuverteExclusivement;
}

FichiersCompactage FichiersDeCompactage(const QString& chemin) {
    FichiersCompactage f;
    f.base = chemin;
    const QString rep = RepertoireDuChemin(chemin);
    // The backup keeps the base's own name: only the file name's extension
    // is dropped, never a dot of a directory.
    f.sauvegarde = rep + QFileInfo(chemin).completeBaseName() + QStringLiteral(".BAK");
    f.temporaire =
        rep + NomFichierLibre(repertoireOuCourant(chemin), QStringLiteral("BASE"), QStringLiteral("MDB"));
    return f;
}

EchecMaintenance CompacterFichierBase(const QString& chemin) {
    const FichiersCompactage f = FichiersDeCompactage(chemin);
    QString contexte =
        QStringLiteral("Erreur en compactant ") + chemin + QStringLiteral(" vers ") + f.temporaire;
    if (db::Erreur e = db::compacterBase(chemin, f.temporaire); e.echec()) return {e, contexte};
    synchroniser(f.temporaire);

    // The old backup goes only now that a compacted copy exists, and the
    // base keeps its name while the backup is made: a second name on the
    // same file, or a copy where the file system has no such names.
    contexte = QStringLiteral("Erreur en renommant l'ancienne base ") + chemin + QStringLiteral(" en ") +
               f.sauvegarde;
    QFile::remove(f.sauvegarde);
    if (::link(natif(chemin).constData(), natif(f.sauvegarde).constData()) != 0) {
        if (!QFile::copy(chemin, f.sauvegarde)) return {erreurAccesFichier(f.sauvegarde), contexte};
        synchroniser(f.sauvegarde);
    }

    // One renaming puts the copy in the base's place: the name holds the
    // old base or the new one, never nothing.
    contexte =
        QStringLiteral("Erreur en renommant la base créée ") + f.temporaire + QStringLiteral(" en ") + chemin;
    if (::rename(natif(f.temporaire).constData(), natif(chemin).constData()) != 0)
        return {erreurAccesFichier(chemin), contexte};
    synchroniser(repertoireOuCourant(chemin), true);
    return {};
}

bool RepareBase(ContexteExecution& ctx, const QString& chemin, bool ignorerErreursEnService) {
    ctx.requete.ErreurMaintenanceBase = 0;
    if (chemin.isEmpty()) return false;
    const db::Erreur e = db::reparerBase(chemin);
    if (e.ok()) return true;
    ctx.requete.ErreurMaintenanceBase = e.numero;
    if (!(ignorerErreursEnService && EstErreurBaseEnService(e.numero)))
        montrerEchec(ctx, e, QStringLiteral("Erreur pendant la réparation de ") + chemin);
    return false;
}

bool CompacteBase(ContexteExecution& ctx, const QString& chemin) {
    ctx.requete.ErreurMaintenanceBase = 0;
    if (chemin.isEmpty()) return false;
    const EchecMaintenance r = CompacterFichierBase(chemin);
    if (!r.echec()) return true;
    ctx.requete.ErreurMaintenanceBase = r.erreur.numero;
    montrerEchec(ctx, r.erreur, r.contexte);
    return false;
}

namespace {

bool reparerEtCompacter(ContexteExecution& ctx, dialogues::FenetreAttente& attente, const QString& chemin) {
    EcrireTrace(ctx, QStringLiteral("Réparation de ") + chemin +
                         QStringLiteral(" (BD incorrectement fermée lors de la précédente commande)."));
    if (!RepareBase(ctx, chemin, true)) return false;
    attente.changerTitre(QStringLiteral("Compactage de la base en cours..."));
    EcrireTrace(ctx, QStringLiteral("Compactage de ") + chemin);
    return CompacteBase(ctx, chemin);
}

void signalerEchec(ContexteExecution& ctx, const QString& quelle) {
    ctx.ihm().information(
        QStringLiteral("La tentative de réparation ne s'est pas déroulée correctement.") + kCRLF +
            QStringLiteral("Votre base de données ") + quelle +
            QStringLiteral(" v_data3.mdb semble présenter un défaut.") + kCRLF + kCRLF +
            QStringLiteral("Nous vous conseillons de contacter votre service de maintenance."),
        QStringLiteral("Problème avec la base de données ") + quelle);
    EcrireTrace(ctx, QStringLiteral("Echec de la tentative de réparation de la base ") + quelle);
}

} // namespace

bool ReparationAutomatique(ContexteExecution& ctx) {
    EtatRequete& r = ctx.requete;
    std::unique_ptr<dialogues::FenetreAttente> attente = ctx.ihm().attente(
        {QStringLiteral("Réparation de la base en cours..."),
         kCRLF + QStringLiteral("Base de données incorrectement fermée lors de la précédente commande.") +
             kCRLF + kCRLF + QStringLiteral("Le programme effectue une vérification de la base."),
         true});

    // Repair and compaction work on closed files; the dictionary stays open.
    auto& b = ctx.bases;
    b.espace.fermer(b.BaseGroupe);
    b.espace.fermer(b.BaseLocale);

    bool r1 = reparerEtCompacter(ctx, *attente, r.CheminBaseGroupe);
    const int e1 = r.ErreurMaintenanceBase;
    bool r2 = true;
    if (!MemeChemin(r.CheminBaseLocale, r.CheminBaseGroupe))
        r2 = reparerEtCompacter(ctx, *attente, r.CheminBaseLocale);
    attente.reset();

    if ((!r1 || !r2) && !EstErreurBaseEnService(r.ErreurMaintenanceBase) && !EstErreurBaseEnService(e1)) {
        if (!r1) {
            signalerEchec(ctx, QStringLiteral("Globale"));
            if (r2) return false;
        }
        signalerEchec(ctx, QStringLiteral("Locale"));
        return false;
    }
    return bases::OuvrirBases(ctx, r.CheminBaseLocale, QString(), r.CheminBaseGroupe);
}

std::optional<QString> ChoisirBaseATraiter(ContexteExecution& ctx, const QString& cheminActuel) {
    dialogues::ChoixFichier c;
    c.titre = QStringLiteral("Sélection de la base  à traiter");
    c.dossierInitial = ctx.requete.RepEchange;
    c.nomInitial = cheminActuel;
    c.filtre = QStringLiteral("Tous les fichiers|*.*|Bases Access|*.mdb");
    c.indexFiltre = 2;
    c.extensionParDefaut = QStringLiteral("mdb");
    return ctx.ihm().fichierAOuvrir(c);
}

bool ExecuterMaintenance(ContexteExecution& ctx, const QString& chemin, bool reparer, bool compacter,
                         const std::function<void(const QString&)>& journal) {
    bool resultat = true;
    if (reparer) {
        journal(QStringLiteral("Réparation de la base en cours...") + kCRLF);
        resultat = RepareBase(ctx, chemin, false);
        journal(resultat
                    ? QStringLiteral("Réparation terminée avec succès") + kCRLF
                    : QStringLiteral("Problème rencontré lors de la réparation, annulation du traitement"));
    }
    if (compacter && resultat) {
        journal(QStringLiteral("Compactage de la base en cours...") + kCRLF);
        resultat = CompacteBase(ctx, chemin);
        journal(resultat ? QStringLiteral("compactage terminé avec succès") + kCRLF
                         : QStringLiteral("Problème rencontré lors du compactage, annulation du traitement"));
    }
    return resultat;
}
