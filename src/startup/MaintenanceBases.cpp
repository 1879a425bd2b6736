/*
 * Repairs and compacts database files, either automatically after a run that was not closed
 * properly or on request with a log. RepareBase and CompacteBase are the shared steps: each leaves
 * its error number in ErreurMaintenanceBase, shows its own messages and returns whether it
 * succeeded. Repair comes before compaction, and a failed repair prevents it. Rows lost in a
 * repair count as a success for the step, so callers learn of them through the BilanReparation.
 */
#include "startup/MaintenanceBases.h"

#include "common/Bases.h"
#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "common/FichiersRepertoires.h"
#include "common/Trace.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/dialogs/Dialogues.h"

#include <QFileInfo>
#include <QMetaObject>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A bare file name has no directory part; the search for a free name still needs one to look in.
QString repertoireOuCourant(const QString& chemin) {
    const QString rep = RepertoireDuChemin(chemin);
    return rep.isEmpty() ? QStringLiteral("./") : rep;
}

void montrerEchec(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& contexte) {
    ihm.message({contexte + QStringLiteral("\r\n\r") + e.description,
                 QStringLiteral("Erreur N° ") + QString::number(e.numero), dialogues::Icone::Exclamation,
                 dialogues::Boutons::OK, 0});
}

} // namespace

// These numbers say that the file is held or refused, not that it is damaged, so the automatic
// repair does not report them as a defect.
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
    // The name is joined to rep, not to the "./" used for the search, so a bare path stays bare.
    f.temporaire =
        rep + NomFichierLibre(repertoireOuCourant(chemin), QStringLiteral("BASE"), QStringLiteral("MDB"));
    return f;
}

// An empty result means success. On failure the context names the two files of the step that
// stopped, as the user may have to find them.
EchecMaintenance CompacterFichierBase(const QString& chemin) {
    const FichiersCompactage f = FichiersDeCompactage(chemin);
    const db::ResultatCompactage r = db::compacterBase(chemin, f.sauvegarde);
    if (!r.echec()) return {};
    // The computed name is not given to the engine; it only completes the message when the engine
    // reports no temporary file.
    const QString temporaire = r.temporaire.isEmpty() ? f.temporaire : r.temporaire;
    switch (r.etape) {
    case db::EtapeCompactage::Sauvegarde:
        return {r.erreur, QStringLiteral("Erreur en renommant l'ancienne base ") + chemin +
                              QStringLiteral(" en ") + f.sauvegarde};
    case db::EtapeCompactage::Remplacement:
        return {r.erreur, QStringLiteral("Erreur en renommant la base créée ") + temporaire +
                              QStringLiteral(" en ") + chemin};
    default:
        return {r.erreur,
                QStringLiteral("Erreur en compactant ") + chemin + QStringLiteral(" vers ") + temporaire};
    }
}

// One line per table of the report. When auMoins is set the loss is a lower bound: 120 kept and 3
// lost reads "120 ligne(s) récupérée(s), au moins 3 ligne(s) perdue(s)".
QStringList LignesPertesReparation(const db::BilanReparation& bilan) {
    QStringList lignes;
    for (const db::PerteTable& t : bilan.tables)
        lignes << QStringLiteral("Table %1 : %2 ligne(s) récupérée(s), %3%4 ligne(s) perdue(s)")
                      .arg(t.table)
                      .arg(t.gardees)
                      .arg(t.auMoins ? QStringLiteral("au moins ") : QString())
                      .arg(t.perdues);
    return lignes;
}

// Returns true even when rows were lost, after telling the user; a caller that cares must pass
// bilan and look at pertes(). With a null bilan a local one serves for the message.
bool RepareBase(EtatRequete& requete, dialogues::Dialogues& ihm, const QString& chemin,
                bool ignorerErreursEnService, db::BilanReparation* bilan) {
    // Cleared before anything else, so the number found afterwards belongs to this call. An empty
    // path gives false with number 0 and no message.
    requete.ErreurMaintenanceBase = 0;
    db::BilanReparation local;
    db::BilanReparation& b = bilan ? *bilan : local;
    // A report reused by the caller must not keep the losses of an earlier base.
    b = {};
    if (chemin.isEmpty()) return false;
    const db::Erreur e = db::reparerBase(chemin, &b);
    if (e.ok()) {
        // The base is whole again, but not as it was: that is no plain
        // success, whoever asked for the repair.
        if (b.pertes())
            ihm.message({QStringLiteral("La base ") + chemin +
                             QStringLiteral(" était endommagée : des lignes n'ont pas pu être récupérées.") +
                             kCRLF + kCRLF + LignesPertesReparation(b).join(kCRLF) + kCRLF + kCRLF +
                             QStringLiteral("Le fichier endommagé est conservé sous le nom ") +
                             b.copieEndommagee + QStringLiteral("."),
                         QStringLiteral("Réparation de la base de données"), dialogues::Icone::Exclamation,
                         dialogues::Boutons::OK, 0});
        return true;
    }
    // Stored even when the message is held back: ReparationAutomatique reads it to tell a busy
    // base from a failed repair.
    requete.ErreurMaintenanceBase = e.numero;
    if (!(ignorerErreursEnService && EstErreurBaseEnService(e.numero)))
        montrerEchec(ihm, e, QStringLiteral("Erreur pendant la réparation de ") + chemin);
    return false;
}

// Follows the same contract as RepareBase, except that every compaction error is shown, those of a
// busy base included.
bool CompacteBase(EtatRequete& requete, dialogues::Dialogues& ihm, const QString& chemin) {
    requete.ErreurMaintenanceBase = 0;
    if (chemin.isEmpty()) return false;
    const EchecMaintenance r = CompacterFichierBase(chemin);
    if (!r.echec()) return true;
    requete.ErreurMaintenanceBase = r.erreur.numero;
    montrerEchec(ihm, r.erreur, r.contexte);
    return false;
}

namespace {

// What the automatic repair works with.
struct Reparation {
    // References only: the struct must not outlive the call that builds it.
    EtatRequete& requete;
    const Horloge& horloge;
    dialogues::Dialogues& ihm;
    void tracer(const QString& texte) const { EcrireTrace(requete, horloge, texte); }
};

bool reparerEtCompacter(const Reparation& rep, dialogues::FenetreAttente& attente, const QString& chemin) {
    rep.tracer(QStringLiteral("Réparation de ") + chemin +
               QStringLiteral(" (BD incorrectement fermée lors de la précédente commande)."));
    db::BilanReparation bilan;
    // True keeps a busy base silent here. The message about lost rows has already been shown when
    // the lines below trace them.
    if (!RepareBase(rep.requete, rep.ihm, chemin, true, &bilan)) return false;
    for (const QString& ligne : LignesPertesReparation(bilan))
        rep.tracer(QStringLiteral("Réparation de ") + chemin + QStringLiteral(" : ") + ligne);
    attente.changerTitre(QStringLiteral("Compactage de la base en cours..."));
    rep.tracer(QStringLiteral("Compactage de ") + chemin);
    return CompacteBase(rep.requete, rep.ihm, chemin);
}

// Takes "Globale" or "Locale", which goes into the text, the title and the trace.
void signalerEchec(const Reparation& rep, const QString& quelle) {
    rep.ihm.information(
        QStringLiteral("La tentative de réparation ne s'est pas déroulée correctement.") + kCRLF +
            QStringLiteral("Votre base de données ") + quelle +
            QStringLiteral(" v_data3.mdb semble présenter un défaut.") + kCRLF + kCRLF +
            QStringLiteral("Nous vous conseillons de contacter votre service de maintenance."),
        QStringLiteral("Problème avec la base de données ") + quelle);
    rep.tracer(QStringLiteral("Echec de la tentative de réparation de la base ") + quelle);
}

} // namespace

// Returns true only when the bases could be opened again. After a reported repair failure it
// returns false with the group and local bases still closed.
bool ReparationAutomatique(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                           dialogues::Dialogues& ihm) {
    const Reparation rep{requete, horloge, ihm};
    EtatRequete& r = requete;
    std::unique_ptr<dialogues::FenetreAttente> attente = ihm.attente(
        {QStringLiteral("Réparation de la base en cours..."),
         kCRLF + QStringLiteral("Base de données incorrectement fermée lors de la précédente commande.") +
             kCRLF + kCRLF + QStringLiteral("Le programme effectue une vérification de la base."),
         true});

    // Repair and compaction work on closed files; the dictionary stays open.
    auto& b = bases;
    b.espace.fermer(b.BaseGroupe);
    b.espace.fermer(b.BaseLocale);

    bool r1 = reparerEtCompacter(rep, *attente, r.CheminBaseGroupe);
    // Saved now because working on the local base resets the number.
    const int e1 = r.ErreurMaintenanceBase;
    bool r2 = true;
    // Without a separate group directory both paths name the same file, which must not be
    // processed twice; r2 then stays true.
    if (!MemeChemin(r.CheminBaseLocale, r.CheminBaseGroupe))
        r2 = reparerEtCompacter(rep, *attente, r.CheminBaseLocale);
    // The wait window goes before any failure message or reopening.
    attente.reset();

    // A failure is final only if neither number means a busy base. For example, a locked group
    // base gives r1 false, but this test fails and the reopening below decides.
    if ((!r1 || !r2) && !EstErreurBaseEnService(r.ErreurMaintenanceBase) && !EstErreurBaseEnService(e1)) {
        if (!r1) {
            signalerEchec(rep, QStringLiteral("Globale"));
            // Group failed and local fine: one report is enough. When both failed, the local
            // report follows; when r1 is true, only the local one is shown.
            if (r2) return false;
        }
        signalerEchec(rep, QStringLiteral("Locale"));
        return false;
    }
    return bases::OuvrirBases(bases, requete, horloge, &ihm, r.CheminBaseLocale, QString(),
                              r.CheminBaseGroupe);
}

// Only asks: the state is const here, so using the chosen path is left to the caller.
std::optional<QString> ChoisirBaseATraiter(const EtatRequete& requete, dialogues::Dialogues& ihm,
                                           const QString& cheminActuel) {
    dialogues::ChoixFichier c;
    c.titre = QStringLiteral("Sélection de la base  à traiter");
    c.dossierInitial = requete.RepEchange;
    c.nomInitial = cheminActuel;
    c.filtre = QStringLiteral("Tous les fichiers|*.*|Bases Access|*.mdb");
    c.indexFiltre = 2;
    c.extensionParDefaut = QStringLiteral("mdb");
    return ihm.fichierAOuvrir(c);
}

// Progress goes to journal, errors to dialogs. The result is true only when each requested step
// succeeded and no row was lost.
bool ExecuterMaintenance(EtatRequete& requete, dialogues::Dialogues& ihm, const QString& chemin, bool reparer,
                         bool compacter, const std::function<void(const QString&)>& journal) {
    // The repair and the compaction rewrite the file: through a link (one
    // someone put in place of the base), that is whatever file it leads to.
    if (const QFileInfo fi(chemin); fi.isSymLink()) {
        ihm.message({QStringLiteral("Le fichier ") + chemin + QStringLiteral(" est un lien vers ") +
                         fi.symLinkTarget() +
                         QStringLiteral(", pas une base de données : il n'est ni réparé ni compacté, rien "
                                        "n'a été modifié.") +
                         kCRLF + kCRLF +
                         QStringLiteral("Indiquez le fichier de la base lui-même, ou retirez ce lien et "
                                        "remettez la base à sa place."),
                     QStringLiteral("Maintenance de la base de données"), dialogues::Icone::Exclamation,
                     dialogues::Boutons::OK, 0});
        journal(QStringLiteral("Le fichier est un lien : traitement annulé") + kCRLF);
        return false;
    }
    bool resultat = true;
    bool pertes = false;
    if (reparer) {
        journal(QStringLiteral("Réparation de la base en cours...") + kCRLF);
        db::BilanReparation bilan;
        // False, unlike the automatic repair: the user asked for this, so a busy base is reported
        // too.
        resultat = RepareBase(requete, ihm, chemin, false, &bilan);
        pertes = bilan.pertes();
        // Tested before the plain result, because a repair that lost rows also returns true and
        // would otherwise be logged as a full success.
        if (pertes)
            journal(QStringLiteral("Réparation terminée avec des lignes perdues :") + kCRLF +
                    LignesPertesReparation(bilan).join(kCRLF) + kCRLF);
        else
            journal(resultat ? QStringLiteral("Réparation terminée avec succès") + kCRLF
                             : QStringLiteral(
                                   "Problème rencontré lors de la réparation, annulation du traitement"));
    }
    // Lost rows do not prevent the compaction, since resultat is still true then; only a failed
    // repair does.
    if (compacter && resultat) {
        journal(QStringLiteral("Compactage de la base en cours...") + kCRLF);
        resultat = CompacteBase(requete, ihm, chemin);
        journal(resultat ? QStringLiteral("compactage terminé avec succès") + kCRLF
                         : QStringLiteral("Problème rencontré lors du compactage, annulation du traitement"));
    }
    // Rows lost: the window stays open on its log.
    return resultat && !pertes;
}
