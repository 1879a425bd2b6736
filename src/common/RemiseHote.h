#pragma once
// Files handed over to the host after a commit, exactly once: a text that
// replaces a file of the exchange directory or is appended to it, or the
// file removed. The texts are recorded in the exchange directory's local
// base (table REMISES_HOTE) inside the transaction of what they tell the
// host, and written once it is committed:
// - a whole file goes through the atomic write (hidden file, disk sync,
//   renaming); it may be written under its hidden name before the commit
//   (PreparerRemise), leaving only the renaming after it;
// - before its appends, a commit of their own notes the size each file has
//   before its text (TailleAvant, Etat 1); each text's bytes are then added
//   and synced. A run killed before they are marked written leaves the next
//   one to find how much of the text stands at that place: the rest is
//   added, never the whole again;
// - a run killed after the commit leaves the record: the next run in that
//   exchange directory, whatever its command, writes what is left before
//   its command runs (ReprendreRemises, called by the start-up once the
//   bases are open);
// - the texts of one transaction are written in their order. A text that
//   cannot be written (its file cannot take it) stays recorded, the later
//   texts of its file with it: the next hand-over of the run, or the next
//   run, writes them first, in their order, once the file takes them. The
//   texts after it take their text "si incomplet" when they have one: an
//   answer then does not say that a file is there. Only a name no file may
//   have, or an appended file the host rewrote since a kill, is given up
//   (traced);
// - the end step of a run that ended properly forgets the records of the
//   texts written or given up; appends whose sizes could not be noted (the
//   base refused the commit) and texts not written are left for a later
//   run; a text not written whose mark the base refused too is held by the
//   run as waiting (replayed in its order, its mark tried again), and kept
//   by the end step until marked.
//
// How a subsystem hands files over:
//     RemiseHote remise;
//     remise.ajouter(QStringLiteral("B_TLATLA.FAC"), texte);
//     remise.remplacer(QStringLiteral("B_TLA.REP"), reponse, reponseSansFichier);
//     PreparerRemise(requete, remise);                         // optional
//     in the transaction of the bases, beside its own rows:
//         EnregistrerRemise(bases, requete, horloge, remise);  // an error rolls back
//     the commit (on failure: AbandonnerRemise(remise), nothing is written);
//     RemettreFichiers(bases, requete, horloge, remise);       // after the commit
//     and each text's `issue` tells what was written.
// The replay and the forgetting need nothing more from the subsystem.
//
// A base that cannot hold the record (read-only, or the table not made)
// still gets its texts written after the commit, without the replay.
// Known limit: when the host takes or rewrites an appended file of the
// exchange directory between a killed run and the next, the replay cannot
// always tell whether the text had landed. A file shorter than the size
// noted, or holding other bytes at that place, gets nothing more (traced):
// never a text twice. A file the host removed after the text had created
// it gets the text again.
//
// A file of a folder several workstations share (named by its whole path,
// outside the exchange directory: an accounting program's import file) is
// appended to under its lock (taken here unless the caller holds it), and
// each append is noted, before its bytes and once they are written, in the
// lock file. The replay of a killed append, under the lock, tells from
// those notes whether its bytes landed even when another workstation
// appended an equal record since; when the accounting program took the
// file meanwhile, it adds the text again and says so
// (PrendreDoutesRemises). A replay that cannot have the lock leaves its
// records whole for a later run (RemisesLaisseesEnAttente).
#include "platform/db/Erreur.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class Horloge;
struct EtatRequete;
namespace db {
class Base;
struct BasesOuvertes;
} // namespace db

enum class ModeRemise : std::int16_t { Remplacer = 0, Ajouter = 1, Supprimer = 2 };

enum class IssueTexte {
    AFaire,
    Ecrit,
    EcritSiIncomplet, // its text "si incomplet" written, a text before it was not
    NonEcrit,
};

struct TexteRemis {
    // A file of the exchange directory, without folder; or a file an
    // outside program takes elsewhere, by its whole path ("/…").
    QString fichier;
    ModeRemise mode = ModeRemise::Remplacer;
    QString texte; // every line ended by CR LF, as in every exchange file
    // For a whole file: written instead when a text before it was not.
    std::optional<QString> texteSiIncomplet;
    IssueTexte issue = IssueTexte::AFaire;
    QString temporaire; // the whole file written under its hidden name
    // Why it could not be (PreparerRemise), in French; empty when it was.
    QString raison;
    // Not written, kept in the record: a later hand-over writes it.
    bool enAttente = false;

    // As the record holds it.
    std::int32_t ordre = 0;
    std::int16_t etat = 0;
    std::optional<qint64> tailleAvant; // an append's file size before it
};

// The texts of one transaction, in their order.
struct RemiseHote {
    std::int32_t numero = 0; // in the record; 0 while not recorded
    QList<TexteRemis> textes;

    void remplacer(const QString& fichier, const QString& texte,
                   const std::optional<QString>& texteSiIncomplet = std::nullopt);
    void ajouter(const QString& fichier, const QString& texte);
    void supprimer(const QString& fichier);
};

// Before the transaction: the whole files written under their hidden
// names. False when one could not be (its text is then written whole after
// the commit, or not at all).
bool PreparerRemise(const EtatRequete& requete, RemiseHote& remise);
// The transaction failed: the hidden files go.
void AbandonnerRemise(RemiseHote& remise);

// Inside the caller's transaction: the record of the texts (the table made
// first when missing).
db::Erreur EnregistrerRemise(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                             RemiseHote& remise);

// After the commit: the texts an earlier hand-over could not write, then
// these, written in their order. True when each of these was written as
// given; false tells that the hand-over is not complete (each text's
// `issue` and `enAttente` say which texts are missing, and which a later
// run will still write).
bool RemettreFichiers(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                      RemiseHote& remise);

// How an answer says a file of the exchange directory was not written:
// "non écrit", why (`raison`, when known) and, when its text waits in the
// record (`garde`), that it is written once its name allows.
QString TexteNonEcrit(const QString& raison, bool garde);

// The request of a run: its command, option and exchange directory, the
// bytes of its parameter file `parametres` (of the exchange directory; none
// when it cannot be read) and what was typed for it (`saisie`).
QString CleDemande(const EtatRequete& requete, const QString& parametres, const QByteArray& saisie = {});
// The request this process serves (a process serves one), for a command
// the host sends again, the same, after a run it heard no end of; empty
// for the others. Set by the start-up before ReprendreRemises; recorded
// with each hand-over of the run, so that a run of the same request finds
// them.
void FixerDemandeServie(const QString& cle);
const QString& DemandeServie();

// What a run's start found of an earlier run of its own request
// (DemandeServie).
enum class RepriseDemande {
    Aucune,   // none: the command runs
    Remise,   // its work was recorded: its answers handed over now
    Inconnue, // the records could not be read: it may have been
    // An identical request recorded earlier the same day, whose answer the
    // host never had and from which it has gone on: the user, asked whether
    // this is a new one, did not answer. Nothing is recorded.
    Refusee,
};

// An identical request's record, kept after the host went on to another
// request of its command: the user is asked whether this one is new, given
// when it was recorded ("dd/MM/yyyy", "hh:mm") and its answer's first line.
// true: a new request, recorded; false: the same, answered from its record;
// nullopt: no answer (a dismissed box), nothing done.
using QuestionDemandeAncienne =
    std::function<std::optional<bool>(const QString& jour, const QString& heure, const QString& reponse)>;

// Once the bases are open, before the command: what a killed run recorded
// and did not write, written now. `reponsesDeLaRun`: the answer files of
// this run's command, which the host reads as this run's answer: an
// earlier run's text for one of them is given up (traced), by this replay
// and by every later one of the run, as if it had been written and then
// removed by this run's start (a run killed after its commit, then the
// same command cancelled, never answers the killed run's success).
// Except for the texts of this run's own request not handed over yet,
// recorded by an earlier run killed after its commit or whose commit was
// left in doubt: they are written, their record kept to the run's end step
// (OublierRemises); the caller then ends the run with that answer rather
// than doing the work again.
// The answers of a request whose run was stopped before answering are kept
// once handed over; when the host goes on to another request of the same
// command they are still kept, through the day after the one they were
// recorded, and the same request sent again then is asked about
// (`question`; none: not answered).
RepriseDemande ReprendreRemises(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                const QStringList& reponsesDeLaRun = {},
                                const QuestionDemandeAncienne& question = {});
// The request part of the above alone, for a request known only later in
// the run (a payment series, by what was typed): its records found (handed
// over by this run's replay but for its answers) are written again.
// Only a record (or a note of its doubt) that holds one of `reponses`, the
// request's answer files, is its earlier run's work not answered: the
// appends a run that answered left for the replay are handed over as any
// others, and the request is done.
RepriseDemande ReprendreDemande(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                const QStringList& reponses, const QuestionDemandeAncienne& question = {});

// A transaction left in doubt (db::issueIncertaine) after EnregistrerRemise:
// its record, if it landed, is kept by the end step for a run of the same
// request, never forgotten as if written; with a request (DemandeServie), the
// doubt is noted in the exchange directory (B_<command>.DOUTE, with the
// answers it would give), so that a run of the same request after another
// command's run has handed the record over still tells it landed. Its
// start answers it then (RepriseDemande::Remise), or, when nothing can
// tell (no record could be made, the base unreadable), says so (Inconnue).
void GarderRemiseIncertaine(const db::Base& locale, const EtatRequete& requete, const RemiseHote& remise);
// The user chose to do the request again all the same: its doubt dropped.
void AbandonnerDouteDemande(const EtatRequete& requete);

// What the replays of this process could not tell (an accounting
// program's file taken while a killed run appended to it): one text for
// the user a case, naming the record; the list is emptied.
QStringList PrendreDoutesRemises();

// A replay left records whole (a shared file's lock not had): what they
// hold must not be handed over again before a later run writes them.
bool RemisesLaisseesEnAttente(const db::Base& locale);

// The end step of a run that ended properly: the records go.
void OublierRemises(const db::Base& locale);

// The local base holds the table of the records.
bool TableRemisesExiste(const db::Base& locale);
