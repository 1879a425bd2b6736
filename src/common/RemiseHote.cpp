#include "common/RemiseHote.h"

#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/VerrouUtilisation.h"
#include "platform/sys/FichierNeuf.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kTable = QStringLiteral("REMISES_HOTE");

// Where a text stands.
enum Etat : std::int16_t {
    kAEcrire = 0,
    kEnCours = 1, // an append whose file size before it is noted
    kRemis = 2,   // written, or given up
    // Not written when its run tried (a file that could not take it): a
    // later run writes it, never forgotten.
    kEnAttente = 3,
};

// What became of one text.
enum class Ecriture { Faite, Echec, Abandon };

// Texts of this process left waiting whose mark the base refused (a commit
// that failed, the sizes not noted): their record still says where they
// stood before, which the end step would take for a whole file written and
// a later hand-over for a text already tried. Held here, by the local
// base's file, they are replayed in their order before the later texts of
// their file, their mark is tried again by each hand-over and by the end
// step, and the end step keeps their record until it is marked.
using CleTexte = std::pair<std::int32_t, std::int32_t>; // NoRemise, Ordre
QSet<CleTexte>& marquesDues(const db::Base& locale) {
    static QHash<QString, QSet<CleTexte>> dues;
    return dues[locale.chemin()];
}

// By the local base's file: the records a replay left whole (a shared
// file's lock not had), kept by the end step for a later run.
QSet<std::int32_t>& remisesLaissees(const db::Base& locale) {
    static QHash<QString, QSet<std::int32_t>> laissees;
    return laissees[locale.chemin()];
}

// The request this process serves (FixerDemandeServie); empty for most.
QString& demandeServie() {
    static QString cle;
    return cle;
}

// By the local base's file: records of this run whose commit was left in
// doubt, kept by the end step (they may have landed).
QSet<std::int32_t>& remisesIncertaines(const db::Base& locale) {
    static QHash<QString, QSet<std::int32_t>> incertaines;
    return incertaines[locale.chemin()];
}

// By the local base's file: the last record an earlier run left, noted by
// the start-up's replay before this run records any, the answer files of
// this run's command, and the records of this run's own request an earlier
// run left (their answers are this run's).
struct RunCourante {
    std::int32_t dernierePrecedente = 0;
    QStringList reponses;
    QSet<std::int32_t> demande;
};
QHash<QString, RunCourante>& runsCourantes() {
    static QHash<QString, RunCourante> runs;
    return runs;
}

// A text of an earlier run for one of the answer files of this run's
// command (ReprendreRemises).
bool reponsePerimee(const db::Base& locale, std::int32_t numero, const QString& fichier) {
    const auto it = runsCourantes().constFind(locale.chemin());
    return it != runsCourantes().cend() && numero <= it->dernierePrecedente &&
           !it->demande.contains(numero) && it->reponses.contains(fichier, Qt::CaseInsensitive);
}

// The engine reads the old types from the declaration; "PrimaryKey" is the
// key's index.
const QString kDefinition = QStringLiteral(
    "CREATE TABLE \"%1\" (NoRemise LONG NOT NULL, Ordre LONG NOT NULL, Fichier TEXT(64), Mode SHORT, "
    "Texte LONGTEXT, TexteSiIncomplet LONGTEXT, TailleAvant LONG, Etat SHORT, Cle TEXT(255), Quand TEXT(19), "
    "CONSTRAINT PrimaryKey PRIMARY KEY (NoRemise, Ordre))");
// The request (DemandeServie) of the run that recorded a text;
// added to a table made before it.
const QString kColonneCle = QStringLiteral("Cle");
// When the request's record was made (the run's clock, as kFormatQuand);
// added to a table made before it.
const QString kColonneQuand = QStringLiteral("Quand");
const QString kFormatQuand = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// Before a request's key once the host has gone on from it (a run of
// another request of its command since its record was handed over): its
// record is kept through the day after the one it was made (a night
// between two sendings), so that the same request sent again later is
// asked about rather than recorded twice or answered unasked.
const QString kMarqueDepassee = QStringLiteral("~");

// The table has the column (a table of an older version has not).
bool colonne(const db::Base& locale, const QString& nom) {
    db::Recordset rs;
    return locale.ouvrirRequete(QStringLiteral("SELECT %1 FROM \"%2\" WHERE 0").arg(nom, kTable), {}, rs)
        .ok();
}
bool colonneCle(const db::Base& locale) {
    return colonne(locale, kColonneCle);
}

// The number of the last record (0 when there is none).
db::Erreur derniereRemise(const db::Base& locale, std::int32_t& numero) {
    db::Recordset rs;
    if (const db::Erreur e = locale.ouvrirRequete(
            QStringLiteral("SELECT MAX(NoRemise) AS Derniere FROM \"%1\"").arg(kTable), {}, rs);
        e.echec())
        return e;
    numero = static_cast<std::int32_t>(rs.champ(QStringLiteral("Derniere")).entier());
    return {};
}

TexteRemis nouveauTexte(const QString& fichier, ModeRemise mode, const QString& texte) {
    TexteRemis t;
    t.fichier = fichier;
    t.mode = mode;
    t.texte = texte;
    return t;
}

// A file of the exchange directory itself, or one named by its whole path
// (a file an outside program takes from its own folder). A name read back
// from the base never climbs out of a folder, nor lands on a hidden file
// of a write.
QString cheminDans(const QString& repEchange, const QString& fichier) {
    if (fichier.isEmpty() || fichier.contains(QChar())) return {};
    if (fichier.startsWith(u'/')) {
        const QStringList parties = fichier.split(u'/');
        const QString& nom = parties.last();
        if (nom.isEmpty() || nom.startsWith(u'.') || parties.contains(QStringLiteral("..")) ||
            parties.contains(QStringLiteral(".")))
            return {};
        return fichier;
    }
    if (fichier.startsWith(u'.') || fichier.contains(u'/')) return {};
    return repEchange + fichier;
}

// The size of a regular file, 0 when there is none; nullopt for anything
// else under the name (a folder, a link, a pipe) or when it cannot be seen.
std::optional<qint64> tailleFichier(const QString& chemin) {
    struct stat st;
    if (::lstat(QFile::encodeName(chemin).constData(), &st) != 0)
        return errno == ENOENT ? std::optional<qint64>(0) : std::nullopt;
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return st.st_size;
}

// The file's bytes from `taille` on, at most `max` of them; nullopt when it
// is shorter than `taille` or cannot be read.
std::optional<QByteArray> lireApres(const QString& chemin, qint64 taille, qint64 max) {
    const std::optional<qint64> actuelle = tailleFichier(chemin);
    if (!actuelle || *actuelle < taille) return std::nullopt;
    const qsizetype n = static_cast<qsizetype>(std::min<qint64>(*actuelle - taille, max));
    if (n == 0) return QByteArray();
    const int fd = OuvrirFichierRegulier(chemin);
    if (fd < 0) return std::nullopt;
    QByteArray lu(n, '\0');
    qsizetype fait = 0;
    while (fait < n) {
        const ssize_t r = ::pread(fd, lu.data() + fait, static_cast<size_t>(n - fait), taille + fait);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        fait += r;
    }
    ::close(fd);
    if (fait != n) return std::nullopt;
    return lu;
}

// How much of the text's bytes already stands in the file from `taille`
// on: 0 when the file has that size, up to all of them; nullopt when it is
// shorter or holds other bytes there (the host took or rewrote it since).
std::optional<qsizetype> dejaAjoute(const QString& chemin, qint64 taille, const QByteArray& octets) {
    const std::optional<QByteArray> lu = lireApres(chemin, taille, octets.size());
    if (!lu || *lu != octets.first(lu->size())) return std::nullopt;
    return lu->size();
}

// --- Files several workstations append to -----------------------------------
//
// An accounting program's import file lies in a folder the workstations
// share, and the program takes it (imports and empties it) when it likes.
// Its appends run under its lock (VerrouUtilisation, held by the export
// or taken here), and each writer notes in the lock file, before its bytes,
// the text's mark and the file's size before and after it, then "fait"
// once they are written; a new try of a text first notes "nouveau", which
// ends what its earlier tries noted. A replay of a killed append, under
// the lock, decides from that journal whether its bytes landed, even when
// another workstation appended an equal record since or the program took
// the file meanwhile; what it cannot tell is said, never decided in
// silence.

// The journal beyond this size keeps its most recent half.
constexpr qint64 kTailleMaxJournalPartage = 256 * 1024;
constexpr qint64 kGardeJournalPartage = 128 * 1024;
// How long a replay waits for the lock of a shared file.
constexpr int kAttenteVerrouPartageMs = 10000;

// The doubts the replays of this process found, for the user.
QStringList& doutesRemises() {
    static QStringList doutes;
    return doutes;
}

// A file another workstation may append to: named by its whole path,
// outside the run's own exchange folder.
bool fichierPartage(const EtatRequete& requete, const TexteRemis& t, const QString& chemin) {
    return t.mode == ModeRemise::Ajouter && t.fichier.startsWith(u'/') && !chemin.isEmpty() &&
           !(!requete.RepEchange.isEmpty() && chemin.startsWith(requete.RepEchange));
}

// The mark of a text in the journal: the workstation, its local base and
// the text's place in its records.
QByteArray jetonTexte(const db::Base& locale, std::int32_t numero, std::int32_t ordre) {
    const QByteArray source = QSysInfo::machineHostName().toUtf8() + '\0' + locale.chemin().toUtf8() + '\0' +
                              QByteArray::number(numero) + '\0' + QByteArray::number(ordre);
    return QCryptographicHash::hash(source, QCryptographicHash::Sha1).toHex().left(24);
}

// A line added to the journal, on the disk before it returns; the journal
// cut to its recent half first when it grew too large.
bool noterJournal(const QString& journal, const QByteArray& ligne) {
    const QByteArray nom = QFile::encodeName(journal);
    const int fd = ::open(nom.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && st.st_size > kTailleMaxJournalPartage) {
        QByteArray fin(kGardeJournalPartage, '\0');
        const ssize_t lu = ::pread(fd, fin.data(), static_cast<size_t>(fin.size()), st.st_size - fin.size());
        if (lu == fin.size()) {
            fin = fin.mid(fin.indexOf('\n') + 1);
            // Rewritten in place: the lock lives on this very file.
            ok = ::pwrite(fd, fin.constData(), static_cast<size_t>(fin.size()), 0) == fin.size() &&
                 ::ftruncate(fd, fin.size()) == 0;
        }
    }
    if (ok) ok = ::lseek(fd, 0, SEEK_END) >= 0;
    const QByteArray texte = ligne + '\n';
    if (ok) ok = ::write(fd, texte.constData(), static_cast<size_t>(texte.size())) == texte.size();
    if (ok) ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// In a commit of its own, before any byte is added: the size each appended
// file has before its text. A text whose file cannot take it keeps no size
// and is not appended.
bool noterTailles(db::BasesOuvertes& bases, const EtatRequete& requete, RemiseHote& remise) {
    db::Espace& espace = bases.espace;
    // Inside a transaction the size would not be on the disk before the
    // bytes are.
    if (espace.niveauTransaction() > 0) return false;
    QHash<QString, qint64> suivante; // a file's size once the texts before are in
    QList<std::pair<TexteRemis*, qint64>> tailles;
    for (TexteRemis& t : remise.textes) {
        if (t.mode != ModeRemise::Ajouter || (t.etat != kAEcrire && t.etat != kEnAttente)) continue;
        const QString chemin = cheminDans(requete.RepEchange, t.fichier);
        std::optional<qint64> taille;
        if (const auto it = suivante.constFind(t.fichier); it != suivante.cend())
            taille = *it;
        else if (!chemin.isEmpty())
            taille = tailleFichier(chemin);
        if (!taille) continue;
        tailles.emplaceBack(&t, *taille);
        suivante[t.fichier] = *taille + cp1252::encoder(t.texte).size();
    }
    if (tailles.isEmpty()) return true;
    const db::Base& locale = bases.BaseLocale;
    if (espace.commencerTransactionEcriture({&locale}).echec()) return false;
    for (const auto& [t, taille] : tailles) {
        if (locale
                .executer(QStringLiteral("UPDATE \"%1\" SET TailleAvant = ?, Etat = ? WHERE NoRemise = ? AND "
                                         "Ordre = ?")
                              .arg(kTable),
                          {taille, static_cast<int>(kEnCours), remise.numero, t->ordre})
                .echec()) {
            espace.annulerTransaction();
            return false;
        }
    }
    if (espace.validerTransaction(true).echec()) {
        espace.annulerTransaction();
        return false;
    }
    for (const auto& [t, taille] : tailles) {
        t->tailleAvant = taille;
        t->etat = kEnCours;
    }
    return true;
}

// The file as it stands: device, inode and time of its last change, which
// any write or taking by the program changes; "absent" when there is none.
QByteArray identiteFichier(const QString& chemin) {
    struct stat st;
    if (::lstat(QFile::encodeName(chemin).constData(), &st) != 0) return QByteArrayLiteral("absent");
    return QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(st.st_ino)) + ':' +
           QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_nsec));
}

// A noted append: the size its bytes went after and the file as it was.
struct Note {
    qint64 avant = 0;
    QByteArray identite;
};

// What the journal tells of a text since its last new try.
struct Intention {
    std::optional<Note> note;
    bool faite = false;
    std::optional<Note> suivante; // the next writer's note after it
};

std::optional<Intention> lireIntention(const QString& journal, const QByteArray& jeton) {
    Intention i;
    if (!tailleFichier(journal).value_or(1)) return i;
    const std::optional<QByteArray> contenu = LireFichierBorne(journal, 2 * kTailleMaxJournalPartage);
    if (!contenu) return std::nullopt;
    for (const QByteArray& ligne : contenu->split('\n')) {
        const QList<QByteArray> champs = ligne.split('\t');
        if (champs.size() < 2) continue;
        const bool note = champs[1] == "avant" && champs.size() >= 5;
        if (champs[0] == jeton) {
            if (champs[1] == "nouveau")
                i = {};
            else if (note)
                i = {Note{champs[2].toLongLong(), champs[4]}, false, std::nullopt};
            else if (champs[1] == "fait")
                i.faite = true;
        } else if (note && i.note && !i.suivante) {
            i.suivante = Note{champs[2].toLongLong(), champs[4]};
        }
    }
    return i;
}

// A shared file's text, its lock held: from the journal, its bytes added
// once, whoever appended since. When the program took the file after the
// text was noted, nothing can tell whether it got the text: it is added
// again and the user is told to check it is not there twice.
Ecriture ajouterPartage(const QString& chemin, const TexteRemis& t, const QByteArray& octets,
                        const QByteArray& jeton, const EtatRequete& requete, const Horloge& horloge) {
    const QString journal = db::VerrouUtilisation::cheminVerrou(chemin);
    const qint64 n = octets.size();
    const auto fait = [&] {
        noterJournal(journal, jeton + "\tfait");
        return Ecriture::Faite;
    };
    // Noted, then added at the end, then said done. The file is made
    // first, so that the note holds what it was.
    const auto ecrire = [&]() {
        const int fd = ::open(QFile::encodeName(chemin).constData(),
                              O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) return Ecriture::Echec;
        ::close(fd);
        const std::optional<qint64> taille = tailleFichier(chemin);
        if (!taille) return Ecriture::Echec;
        if (!noterJournal(journal, jeton + "\tavant\t" + QByteArray::number(*taille) + '\t' +
                                       QByteArray::number(*taille + n) + '\t' + identiteFichier(chemin)))
            return Ecriture::Echec;
        if (!AjouterOctetsAuFichier(chemin, octets, Durabilite::Durable)) return Ecriture::Echec;
        return fait();
    };
    const auto doute = [&]() {
        EcrireTrace(requete, horloge,
                    QStringLiteral("%1 pris par le logiciel comptable depuis l'exécution interrompue : "
                                   "enregistrement ajouté de nouveau, à vérifier : %2")
                        .arg(chemin, t.texte.trimmed()));
        const Ecriture e = ecrire();
        doutesRemises() << QStringLiteral("Le fichier ") + chemin +
                               QStringLiteral(" a été pris par le logiciel comptable pendant qu'une "
                                              "exécution interrompue y ajoutait l'enregistrement "
                                              "ci-dessous : il a pu le recevoir déjà. ") +
                               (e == Ecriture::Faite
                                    ? QStringLiteral("Il y a été ajouté de nouveau ; vérifiez qu'il n'y "
                                                     "figure pas deux fois.")
                                    : QStringLiteral("Il n'a pu y être ajouté de nouveau et le sera à la "
                                                     "prochaine exécution ; vérifiez qu'il n'y figure pas "
                                                     "deux fois.")) +
                               QStringLiteral("\r\n\r\n") + t.texte.trimmed();
        return e;
    };
    const std::optional<Intention> i = lireIntention(journal, jeton);
    if (!i) return Ecriture::Echec;
    if (i->faite) return Ecriture::Faite;
    // Never noted: none of its bytes went.
    if (!i->note) return ecrire();
    const Note& note = *i->note;
    if (i->suivante) {
        // The next writer found the file as this text left it, or as it
        // was before it (untouched since).
        if (i->suivante->avant == note.avant + n) return fait();
        if (i->suivante->avant == note.avant && i->suivante->identite == note.identite) return ecrire();
        return doute();
    }
    const std::optional<qint64> taille = tailleFichier(chemin);
    if (!taille) return Ecriture::Echec;
    if (*taille == note.avant && identiteFichier(chemin) == note.identite) return ecrire();
    if (const std::optional<qsizetype> deja = dejaAjoute(chemin, note.avant, octets);
        deja && *deja > 0 && *taille == note.avant + *deja) {
        if (*deja == n) return fait();
        if (!AjouterOctetsAuFichier(chemin, octets.sliced(*deja), Durabilite::Durable))
            return Ecriture::Echec;
        return fait();
    }
    return doute();
}

// The text's bytes after the file's noted size, what is already there left
// alone. An append that fails leaves the file as it was before the text.
Ecriture ajouter(const QString& chemin, const TexteRemis& t, bool enregistree, const QByteArray& jeton,
                 const EtatRequete& requete, const Horloge& horloge) {
    const QByteArray octets = cp1252::encoder(t.texte);
    if (!enregistree)
        return AjouterOctetsAuFichier(chemin, octets, Durabilite::Durable) ? Ecriture::Faite
                                                                           : Ecriture::Echec;
    // Without its size on the disk, a replay could not tell it was added.
    if (t.etat != kEnCours || !t.tailleAvant) return Ecriture::Echec;
    if (!jeton.isEmpty()) return ajouterPartage(chemin, t, octets, jeton, requete, horloge);
    const std::optional<qsizetype> deja = dejaAjoute(chemin, *t.tailleAvant, octets);
    if (!deja) {
        EcrireTrace(requete, horloge,
                    QStringLiteral("%1 modifié depuis l'exécution interrompue : texte non ajouté de nouveau")
                        .arg(chemin));
        return Ecriture::Abandon;
    }
    if (*deja == octets.size()) return Ecriture::Faite;
    if (AjouterOctetsAuFichier(chemin, octets.sliced(*deja), Durabilite::Durable)) return Ecriture::Faite;
    // Cut back only when nothing but this text's bytes follow the size.
    if (*deja > 0 && tailleFichier(chemin) == *t.tailleAvant + *deja) {
        // Cut back to the noted size, never through a link nor into a pipe.
        const int fd =
            ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // Only a file of this user no other name shares.
            if (struct stat st{}; ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                                  st.st_uid == ::geteuid()) {
                const int coupe = ::ftruncate(fd, *t.tailleAvant);
                static_cast<void>(coupe);
            }
            ::close(fd);
        }
    }
    return Ecriture::Echec;
}

Ecriture ecrireTexte(const QString& chemin, TexteRemis& t, bool repli, bool enregistree,
                     const QByteArray& jeton, const EtatRequete& requete, const Horloge& horloge) {
    const auto issue = [](bool ok) { return ok ? Ecriture::Faite : Ecriture::Echec; };
    switch (t.mode) {
    case ModeRemise::Remplacer: {
        const QString temporaire = std::exchange(t.temporaire, QString());
        if (!temporaire.isEmpty() && !repli) return issue(PublierFichier(temporaire, chemin));
        AbandonnerFichier(temporaire);
        return issue(EcrireFichier(chemin, repli ? *t.texteSiIncomplet : t.texte));
    }
    case ModeRemise::Supprimer:
        return issue(::unlink(QFile::encodeName(chemin).constData()) == 0 || errno == ENOENT);
    case ModeRemise::Ajouter:
        return ajouter(chemin, t, enregistree, jeton, requete, horloge);
    }
    return Ecriture::Echec;
}

// A record written but not marked so: the next run writes it again, an
// append over the size it noted. Until then no one of this run may take
// what it wrote away (an export that sends and removes its file would
// leave the next run to write its lines again for a second sending): kept,
// as a replay left for a later run is.
void garderNonNotee(const db::Base& locale, std::int32_t numero) {
    if (numero != 0) remisesLaissees(locale).insert(numero);
}

// Each text marked as done or as waiting for a later run, a waiting
// append's noted size cleared (none of its bytes stayed, and the file may
// change before the next try).
void noterEnAttente(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                    const RemiseHote& remise) {
    QSet<CleTexte>& dues = marquesDues(bases.BaseLocale);
    for (const TexteRemis& t : remise.textes) {
        const bool attente = t.enAttente;
        const bool notee =
            bases.BaseLocale
                .executer(QStringLiteral("UPDATE \"%1\" SET Etat = ?, TailleAvant = ? WHERE NoRemise = ? AND "
                                         "Ordre = ?")
                              .arg(kTable),
                          {static_cast<int>(attente ? kEnAttente : kRemis),
                           attente || !t.tailleAvant ? db::Valeur() : db::Valeur(*t.tailleAvant),
                           remise.numero, t.ordre})
                .ok();
        if (!notee) {
            EcrireTrace(requete, horloge,
                        QStringLiteral("Remise %1 non notée comme faite").arg(remise.numero));
            if (!attente) garderNonNotee(bases.BaseLocale, remise.numero);
        }
        if (attente && !notee)
            dues.insert({remise.numero, t.ordre});
        else
            dues.remove({remise.numero, t.ordre});
    }
}

// The marks owed, tried again; false when some are still owed.
bool noterMarquesDues(const db::Base& locale) {
    QSet<CleTexte>& dues = marquesDues(locale);
    for (auto it = dues.begin(); it != dues.end();) {
        if (locale
                .executer(
                    QStringLiteral("UPDATE \"%1\" SET Etat = ?, TailleAvant = NULL WHERE NoRemise = ? AND "
                                   "Ordre = ? AND Etat <> ?")
                        .arg(kTable),
                    {static_cast<int>(kEnAttente), it->first, it->second, static_cast<int>(kRemis)})
                .ok())
            it = dues.erase(it);
        else
            ++it;
    }
    return dues.isEmpty();
}

// `enEchec`: the files whose earlier texts wait for a later run, so that a
// text never lands before one that came first.
// `laissee`: a replay whose shared file's lock could not be had, nothing
// of it touched.
bool remettre(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
              RemiseHote& remise, bool reprise, QSet<QString>& enEchec, bool* laissee = nullptr) {
    const bool enregistree = remise.numero != 0;
    const bool ajouts = std::any_of(remise.textes.cbegin(), remise.textes.cend(),
                                    [](const TexteRemis& t) { return t.mode == ModeRemise::Ajouter; });
    // A shared file's lock, held from the noting of its size to the end of
    // its appends: the caller's, or taken here. Its texts are not written
    // without it.
    std::vector<std::unique_ptr<db::VerrouUtilisation>> verrous;
    QSet<QString> sansVerrou;
    QHash<const TexteRemis*, QByteArray> jetons;
    if (enregistree) {
        for (const TexteRemis& t : remise.textes) {
            const QString chemin = cheminDans(requete.RepEchange, t.fichier);
            if (!fichierPartage(requete, t, chemin)) continue;
            jetons.insert(&t, jetonTexte(bases.BaseLocale, remise.numero, t.ordre));
            if (sansVerrou.contains(t.fichier) || db::VerrouUtilisation::tenuExclusifIci(chemin)) continue;
            auto verrou = std::make_unique<db::VerrouUtilisation>();
            if (verrou->prendre(chemin, db::VerrouUtilisation::Mode::Exclusif, kAttenteVerrouPartageMs)
                    .echec()) {
                EcrireTrace(requete, horloge,
                            QStringLiteral("Fichier %1 non réservé : texte non écrit").arg(chemin));
                sansVerrou.insert(t.fichier);
                continue;
            }
            verrous.push_back(std::move(verrou));
        }
        if (reprise && !sansVerrou.isEmpty()) {
            if (laissee) *laissee = true;
            // Within a run, the later texts of its files wait behind it.
            for (const TexteRemis& t : remise.textes)
                enEchec.insert(t.fichier);
            return false;
        }
        // A new try ends in the journal what earlier ones of the text noted.
        for (const TexteRemis& t : remise.textes) {
            const auto jeton = jetons.constFind(&t);
            if (jeton == jetons.cend() || sansVerrou.contains(t.fichier) ||
                (t.etat != kAEcrire && t.etat != kEnAttente))
                continue;
            const QString chemin = cheminDans(requete.RepEchange, t.fichier);
            if (!noterJournal(db::VerrouUtilisation::cheminVerrou(chemin), *jeton + "\tnouveau"))
                sansVerrou.insert(t.fichier);
        }
    }
    // Appends whose sizes could not be noted are left for a later run.
    const bool notees = !enregistree || !ajouts || noterTailles(bases, requete, remise);
    if (!notees) EcrireTrace(requete, horloge, QStringLiteral("Tailles des fichiers à compléter non notées"));
    bool incomplet = false;
    bool attente = false;
    // The files of a text given up: the later texts of the transaction
    // follow it, as they would have followed it into the file.
    QSet<QString> abandonnes;
    for (TexteRemis& t : remise.textes) {
        const QString chemin = cheminDans(requete.RepEchange, t.fichier);
        const bool repli = incomplet && t.texteSiIncomplet.has_value();
        const bool abandonne = abandonnes.contains(t.fichier);
        if (!abandonne && reprise && reponsePerimee(bases.BaseLocale, remise.numero, t.fichier)) {
            EcrireTrace(requete, horloge,
                        QString::fromUtf8("Réponse %1 d'une exécution précédente non écrite : "
                                          "elle est celle de cette commande")
                            .arg(t.fichier));
            t.issue = IssueTexte::NonEcrit;
            t.enAttente = false;
            continue;
        }
        Ecriture ecriture = Ecriture::Abandon; // a name no file may have
        if (abandonne)
            ecriture = Ecriture::Abandon;
        else if (enEchec.contains(t.fichier) || sansVerrou.contains(t.fichier))
            ecriture = Ecriture::Echec;
        else if (!chemin.isEmpty())
            ecriture = ecrireTexte(chemin, t, repli, enregistree, jetons.value(&t), requete, horloge);
        const bool ecrit = ecriture == Ecriture::Faite;
        t.issue = !ecrit ? IssueTexte::NonEcrit : repli ? IssueTexte::EcritSiIncomplet : IssueTexte::Ecrit;
        // Kept in the record: a later run writes it.
        t.enAttente = enregistree && ecriture == Ecriture::Echec;
        if (!ecrit) {
            // A name taken by something else than a file (a link, a pipe, a
            // folder) is said; the host may free it.
            if (struct stat st{}; t.raison.isEmpty() && !chemin.isEmpty() &&
                                  ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 &&
                                  !S_ISREG(st.st_mode))
                t.raison = fichiers::TexteIssue(fichiers::Issue::NomRefuse);
            AbandonnerFichier(std::exchange(t.temporaire, QString()));
            EcrireTrace(requete, horloge,
                        QString::fromUtf8(t.enAttente ? "Fichier %1 non écrit : gardé pour un nouvel essai"
                                                      : "Fichier %1 non écrit")
                            .arg(chemin.isEmpty() ? requete.RepEchange + t.fichier : chemin));
            incomplet = true;
            attente = attente || t.enAttente;
            (t.enAttente ? enEchec : abandonnes).insert(t.fichier);
        }
    }
    // Each waiting text owes its mark until one is committed.
    if (enregistree) {
        QSet<CleTexte>& dues = marquesDues(bases.BaseLocale);
        for (const TexteRemis& t : remise.textes)
            if (t.enAttente)
                dues.insert({remise.numero, t.ordre});
            else
                dues.remove({remise.numero, t.ordre});
    }
    if (enregistree && notees && attente) noterEnAttente(bases, requete, horloge, remise);
    // Whole files written again hold the same text: only appends, and a
    // replay, are worth a commit.
    else if (enregistree && notees && (ajouts || reprise) &&
             bases.BaseLocale
                 .executer(QStringLiteral("UPDATE \"%1\" SET Etat = ? WHERE NoRemise = ?").arg(kTable),
                           {static_cast<int>(kRemis), remise.numero})
                 .echec()) {
        EcrireTrace(requete, horloge, QStringLiteral("Remise %1 non notée comme faite").arg(remise.numero));
        garderNonNotee(bases.BaseLocale, remise.numero);
    }
    return !incomplet;
}

// The records not written yet, in their order: all of them, or (`avant`)
// only the texts an earlier hand-over of a finished run could not write.
void reprendre(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
               std::optional<std::int32_t> avant, QSet<QString>& enEchec) {
    const db::Base& locale = bases.BaseLocale;
    // Marked now if the base takes it; else known waiting all the same.
    noterMarquesDues(locale);
    const QSet<CleTexte>& dues = marquesDues(locale);
    db::Recordset rs;
    const db::Erreur e =
        avant
            // The texts owed their mark stand at another state: only
            // then is every text not done read.
            ? locale.ouvrirRequete(
                  QStringLiteral(
                      "SELECT * FROM \"%1\" WHERE Etat %2 ? AND NoRemise < ? ORDER BY NoRemise, Ordre")
                      .arg(kTable, dues.isEmpty() ? QStringLiteral("=") : QStringLiteral("<>")),
                  {static_cast<int>(dues.isEmpty() ? kEnAttente : kRemis), *avant}, rs)
            : locale.ouvrirRequete(
                  QStringLiteral("SELECT * FROM \"%1\" WHERE Etat <> ? ORDER BY NoRemise, Ordre").arg(kTable),
                  {static_cast<int>(kRemis)}, rs);
    if (e.echec()) {
        EcrireTrace(requete, horloge, QStringLiteral("Table %1 illisible : %2").arg(kTable, e.description));
        return;
    }
    QList<RemiseHote> remises;
    for (; rs.courant(); rs.suivant()) {
        const auto numero = static_cast<std::int32_t>(rs.champ(QStringLiteral("NoRemise")).entier());
        const auto ordre = static_cast<std::int32_t>(rs.champ(QStringLiteral("Ordre")).entier());
        const auto etat = static_cast<std::int16_t>(rs.champ(QStringLiteral("Etat")).entier());
        const bool due = dues.contains({numero, ordre});
        // Within the run, only the texts an earlier hand-over left waiting.
        if (avant && etat != kEnAttente && !due) continue;
        if (remises.isEmpty() || remises.last().numero != numero) {
            remises.append(RemiseHote());
            remises.last().numero = numero;
        }
        TexteRemis t = nouveauTexte(rs.champ(QStringLiteral("Fichier")).texte(),
                                    static_cast<ModeRemise>(rs.champ(QStringLiteral("Mode")).entier()),
                                    rs.champ(QStringLiteral("Texte")).texte());
        if (const db::Valeur v = rs.champ(QStringLiteral("TexteSiIncomplet")); !v.estNul())
            t.texteSiIncomplet = v.texte();
        t.ordre = ordre;
        // A text owed its mark stands as its mark would have left it.
        t.etat = due ? static_cast<std::int16_t>(kEnAttente) : etat;
        if (const db::Valeur v = rs.champ(QStringLiteral("TailleAvant")); !v.estNul() && !due)
            t.tailleAvant = v.entier();
        remises.last().textes.append(t);
    }
    rs.fermer();
    // A record whose shared file could not be locked is left whole, and
    // so are the later ones of its files, which must come after it.
    QSet<QString> bloques;
    for (RemiseHote& remise : remises) {
        bool laissee = std::any_of(remise.textes.cbegin(), remise.textes.cend(),
                                   [&](const TexteRemis& t) { return bloques.contains(t.fichier); });
        if (!laissee) {
            EcrireTrace(requete, horloge,
                        QStringLiteral("Fichiers de la remise %1 d'une exécution précédente écrits")
                            .arg(remise.numero));
            remettre(bases, requete, horloge, remise, true, enEchec, &laissee);
        }
        if (!laissee) continue;
        EcrireTrace(requete, horloge,
                    QStringLiteral("Remise %1 d'une exécution précédente laissée pour une exécution suivante")
                        .arg(remise.numero));
        remisesLaissees(locale).insert(remise.numero);
        for (const TexteRemis& t : remise.textes)
            bloques.insert(t.fichier);
    }
}

} // namespace

void RemiseHote::remplacer(const QString& fichier, const QString& texte,
                           const std::optional<QString>& texteSiIncomplet) {
    textes.append(nouveauTexte(fichier, ModeRemise::Remplacer, texte));
    textes.last().texteSiIncomplet = texteSiIncomplet;
}

void RemiseHote::ajouter(const QString& fichier, const QString& texte) {
    textes.append(nouveauTexte(fichier, ModeRemise::Ajouter, texte));
}

void RemiseHote::supprimer(const QString& fichier) {
    textes.append(nouveauTexte(fichier, ModeRemise::Supprimer, {}));
}

bool TableRemisesExiste(const db::Base& locale) {
    return locale.ouverte() && !locale.nomReel(kTable).isEmpty();
}

bool PreparerRemise(const EtatRequete& requete, RemiseHote& remise) {
    bool toutes = true;
    for (TexteRemis& t : remise.textes) {
        if (t.mode != ModeRemise::Remplacer) continue;
        const QString chemin = cheminDans(requete.RepEchange, t.fichier);
        t.raison.clear();
        const std::optional<QString> temporaire =
            chemin.isEmpty() ? std::nullopt : PreparerFichier(chemin, t.texte, &t.raison);
        t.temporaire = temporaire.value_or(QString());
        toutes = toutes && temporaire.has_value();
    }
    return toutes;
}

void AbandonnerRemise(RemiseHote& remise) {
    for (TexteRemis& t : remise.textes)
        AbandonnerFichier(std::exchange(t.temporaire, QString()));
}

db::Erreur EnregistrerRemise(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                             RemiseHote& remise) {
    remise.numero = 0;
    const db::Base& locale = bases.BaseLocale;
    if (remise.textes.isEmpty()) return {};
    // Made inside the caller's transaction rather than by a commit of its
    // own; a failed definition is undone alone.
    if (locale.ouverte() && !locale.lectureSeule() && !TableRemisesExiste(locale))
        if (const db::Erreur e = locale.executer(kDefinition.arg(kTable)); e.echec())
            EcrireTrace(requete, horloge,
                        QStringLiteral("Table %1 non créée : %2").arg(kTable, e.description));
    if (!TableRemisesExiste(locale)) return {};
    db::Espace& espace = bases.espace;
    if (const db::Erreur e = espace.commencerTransaction(); e.echec()) return e;
    const auto echec = [&espace](const db::Erreur& e) {
        espace.annulerTransaction();
        return e;
    };
    // The request is recorded with its texts: a run of the same request
    // finds them. A table of an older version takes its column first.
    const bool avecCle = !demandeServie().isEmpty();
    for (const QString& nom : {kColonneCle, kColonneQuand}) {
        if (!avecCle || colonne(locale, nom)) continue;
        db::DefinitionChamp champ;
        champ.nom = nom;
        if (const db::Erreur e = locale.ajouterChamp(kTable, champ); e.echec()) return echec(e);
    }
    std::int32_t derniere = 0;
    if (const db::Erreur e = derniereRemise(locale, derniere); e.echec()) return echec(e);
    // Never the number of a record in doubt: it may stand in the base.
    for (const std::int32_t n : remisesIncertaines(locale))
        derniere = std::max(derniere, n);
    const std::int32_t numero = derniere + 1;
    std::int32_t ordre = 0;
    for (const TexteRemis& t : remise.textes) {
        const db::Valeur siIncomplet = t.texteSiIncomplet ? db::Valeur(*t.texteSiIncomplet) : db::Valeur();
        QList<db::Valeur> valeurs = {numero,
                                     ordre++,
                                     t.fichier,
                                     static_cast<int>(t.mode),
                                     t.texte,
                                     siIncomplet,
                                     static_cast<int>(kAEcrire)};
        if (avecCle) valeurs << demandeServie() << horloge.maintenant().toString(kFormatQuand);
        if (const db::Erreur e = locale.executer(
                QStringLiteral("INSERT INTO \"%1\" (NoRemise, Ordre, Fichier, Mode, Texte, TexteSiIncomplet, "
                               "Etat%2) VALUES (?, ?, ?, ?, ?, ?, ?%3)")
                    .arg(kTable,
                         avecCle ? QStringLiteral(", %1, %2").arg(kColonneCle, kColonneQuand) : QString(),
                         avecCle ? QStringLiteral(", ?, ?") : QString()),
                valeurs);
            e.echec())
            return echec(e);
    }
    if (const db::Erreur e = espace.validerTransaction(); e.echec()) return echec(e);
    remise.numero = numero;
    ordre = 0;
    for (TexteRemis& t : remise.textes) {
        t.ordre = ordre++;
        t.etat = kAEcrire;
        t.tailleAvant.reset();
    }
    return {};
}

QString TexteNonEcrit(const QString& raison, bool garde) {
    QString t = QStringLiteral("non écrit");
    if (!raison.isEmpty()) t += QStringLiteral(" (") + raison + u')';
    if (garde) t += QStringLiteral(" : son texte est gardé, écrit dès que son nom le permet");
    return t;
}

bool RemettreFichiers(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                      RemiseHote& remise) {
    QSet<QString> enEchec;
    // What an earlier hand-over could not write goes first, once its file
    // takes it.
    if (remise.numero != 0) reprendre(bases, requete, horloge, remise.numero, enEchec);
    return remettre(bases, requete, horloge, remise, false, enEchec);
}

namespace {

// A request whose commit was left in doubt, noted in the exchange directory
// (the bases could not be trusted then): its key, its record's number (0:
// none was recorded, nothing in the base can tell) and its whole files, the
// answers it would have given. Every later run's start settles it before
// its replay can hand the record over and forget it: the record there, the
// work landed ("1", noted first); not there in a base that reads, it did
// not (the note goes). A run of the same request then answers from it, one
// of another request of the command drops it.
struct NoteDoute {
    bool posee = false;
    QString cle;
    std::int32_t numero = 0;
    QList<std::pair<QString, QString>> fichiers;
};

QString cheminNoteDoute(const EtatRequete& requete, const QString& commande) {
    return requete.RepEchange + QStringLiteral("B_") + commande + QStringLiteral(".DOUTE");
}

bool ecrireNoteDoute(const QString& chemin, const NoteDoute& n) {
    QStringList lignes = {n.posee ? QStringLiteral("1") : QStringLiteral("0"), n.cle,
                          QString::number(n.numero)};
    for (const auto& [fichier, texte] : n.fichiers)
        lignes << fichier + u'\t' + QString::fromLatin1(texte.toUtf8().toBase64());
    // This user's alone: another may neither write it nor plant one (below).
    fichiers::OptionsEcriture options;
    options.modeMax = 0600;
    return fichiers::EcrireFichierNeuf(
               chemin, (lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(), options) ==
           fichiers::Issue::Faite;
}

// A note holds a key and the answers of one request: well under this.
constexpr qint64 kTailleMaxNote = 1024 * 1024;

// The note at `chemin` when it is this program's own: a regular file under
// the name itself (a link is never followed), of this user, that no other
// user may write, with one name. Whoever else may write the exchange
// directory must not make a payment taken as recorded, nor its answers
// chosen. `refusee`: something else stands there.
std::optional<NoteDoute> lireNoteDoute(const QString& chemin, bool& refusee) {
    refusee = false;
    const int fd = OuvrirFichierRegulier(chemin, Liens::Refuses);
    if (fd < 0) {
        refusee = errno != ENOENT;
        return std::nullopt;
    }
    struct stat st {};
    QByteArray octets;
    bool propre = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
                  (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && st.st_size <= kTailleMaxNote;
    if (propre) {
        QFile f;
        propre = f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
        if (propre) octets = f.read(kTailleMaxNote + 1);
        propre = propre && octets.size() <= kTailleMaxNote;
    }
    ::close(fd);
    if (!propre) {
        refusee = true;
        return std::nullopt;
    }
    const QStringList lignes = QString::fromLatin1(octets).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lignes.size() < 3) return std::nullopt;
    NoteDoute n;
    n.posee = lignes[0] == u"1";
    n.cle = lignes[1];
    n.numero = lignes[2].toInt();
    for (const QString& l : lignes.mid(3))
        n.fichiers.append({l.section(u'\t', 0, 0),
                           QString::fromUtf8(QByteArray::fromBase64(l.section(u'\t', 1).toLatin1()))});
    return n;
}

// What the base tells of a note not settled yet: its record is there (1),
// is not (0), or cannot be told (-1).
int recordDuDoute(const db::Base& locale, const NoteDoute& n) {
    if (n.numero == 0) return -1;
    if (!TableRemisesExiste(locale)) return 0;
    if (!colonneCle(locale)) return 0;
    db::Recordset rs;
    if (locale
            .ouvrirRequete(
                QStringLiteral("SELECT COUNT(*) AS N FROM \"%1\" WHERE NoRemise = ? AND (%2 = ? OR %2 = ?)")
                    .arg(kTable, kColonneCle),
                {n.numero, n.cle, kMarqueDepassee + n.cle}, rs)
            .echec())
        return -1;
    return rs.champ(QStringLiteral("N")).entier() > 0 ? 1 : 0;
}

// The notes of the exchange directory settled; the one of this run's
// command, if any (nullopt: none, or dropped).
std::optional<NoteDoute> reglerNotesDoute(const db::Base& locale, const EtatRequete& requete,
                                          const Horloge& horloge) {
    std::optional<NoteDoute> sienne;
    const QDir dossier(requete.RepEchange);
    for (const QString& nom : dossier.entryList({QStringLiteral("B_*.DOUTE")}, QDir::Files)) {
        const QString chemin = dossier.filePath(nom);
        bool refusee = false;
        std::optional<NoteDoute> n = lireNoteDoute(chemin, refusee);
        // Not this program's note: it tells nothing, and stays where it is.
        if (refusee)
            EcrireTrace(requete, horloge,
                        QStringLiteral("Note de doute ignorée (pas un fichier du programme) : ") + chemin);
        if (!n) continue;
        if (!n->posee) {
            const int record = recordDuDoute(locale, *n);
            if (record == 0) {
                EcrireTrace(requete, horloge, QStringLiteral("Demande en doute non enregistrée : ") + n->cle);
                SupprimerFichier(chemin);
                continue;
            }
            if (record == 1) {
                n->posee = true;
                EcrireTrace(requete, horloge, QStringLiteral("Demande en doute enregistrée : ") + n->cle);
                // Noted before the replay hands the record over.
                if (!ecrireNoteDoute(chemin, *n))
                    EcrireTrace(requete, horloge, QStringLiteral("Note non écrite : ") + chemin);
            }
        }
        if (nom != QStringLiteral("B_%1.DOUTE").arg(requete.CodeCommande) || demandeServie().isEmpty())
            continue;
        // Another request of the command: the host has gone on.
        if (n->cle != demandeServie()) {
            SupprimerFichier(chemin);
            continue;
        }
        sienne = n;
    }
    return sienne;
}

// What became of this request's record kept after the host went on.
enum class Depassee { Aucune, Nouvelle, Meme, SansReponse, Illisible };

// This request's record kept after the host went on to another request of
// its command (marked): an identical request may be a new one (the same
// series typed again the same day), which only the user can tell. New: the
// record goes and the request is recorded; the same: its key is given
// back, and it is answered from it; no answer: nothing is done.
Depassee reprendreDepassee(const db::Base& locale, const EtatRequete& requete, const Horloge& horloge,
                           const QStringList& reponses, const QuestionDemandeAncienne& question,
                           bool avecQuand) {
    const QString marquee = kMarqueDepassee + demandeServie();
    db::Recordset rs;
    if (locale
            .ouvrirRequete(
                QStringLiteral("SELECT Fichier, Texte%3 FROM \"%1\" WHERE %2 = ? AND Mode <> ?")
                    .arg(kTable, kColonneCle, avecQuand ? QStringLiteral(", ") + kColonneQuand : QString()),
                {marquee, static_cast<int>(ModeRemise::Ajouter)}, rs)
            .echec()) {
        EcrireTrace(requete, horloge, QStringLiteral("Remises d'une demande identique illisibles"));
        return Depassee::Illisible;
    }
    QDateTime quand;
    QHash<QString, QString> textes; // by answer file, upper case
    for (; rs.courant(); rs.suivant()) {
        const QString fichier = rs.champ(QStringLiteral("Fichier")).texte();
        if (!reponses.contains(fichier, Qt::CaseInsensitive)) continue;
        textes.insert(fichier.toUpper(), rs.champ(QStringLiteral("Texte")).texte());
        if (avecQuand) quand = LireDateHeureAuFormat(rs.champ(kColonneQuand).texte(), FormatDateHeure::Iso);
    }
    rs.fermer();
    if (textes.isEmpty()) return Depassee::Aucune;
    QString reponse;
    for (const QString& fichier : reponses)
        if (const auto it = textes.constFind(fichier.toUpper()); it != textes.cend()) {
            reponse = it->section(QStringLiteral("\r\n"), 0, 0).trimmed();
            break;
        }
    const std::optional<bool> nouvelle = question ? question(quand.toString(QStringLiteral("dd/MM/yyyy")),
                                                             quand.toString(QStringLiteral("hh:mm")), reponse)
                                                  : std::nullopt;
    if (!nouvelle) {
        EcrireTrace(requete, horloge,
                    QStringLiteral("Demande identique à une demande déjà enregistrée : sans réponse de "
                                   "l'utilisateur, rien n'est fait"));
        return Depassee::SansReponse;
    }
    if (*nouvelle) {
        EcrireTrace(
            requete, horloge,
            QStringLiteral("Demande identique à une demande déjà enregistrée : nouvelle demande selon "
                           "l'utilisateur"));
        // Left, it would be asked about again at the next identical request.
        if (locale
                .executer(QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?").arg(kTable, kColonneCle),
                          {marquee})
                .echec())
            EcrireTrace(requete, horloge, QStringLiteral("Remises de la demande identique non oubliées"));
        return Depassee::Nouvelle;
    }
    if (locale
            .executer(QStringLiteral("UPDATE \"%1\" SET %2 = ? WHERE %2 = ?").arg(kTable, kColonneCle),
                      {demandeServie(), marquee})
            .echec()) {
        EcrireTrace(requete, horloge, QStringLiteral("Remises de la demande identique non reprises"));
        return Depassee::Illisible;
    }
    return Depassee::Meme;
}

} // namespace

void FixerDemandeServie(const QString& cle) {
    demandeServie() = cle;
}

const QString& DemandeServie() {
    return demandeServie();
}

QString CleDemande(const EtatRequete& requete, const QString& parametres, const QByteArray& saisie) {
    QCryptographicHash empreinte(QCryptographicHash::Sha1);
    empreinte.addData(requete.RepEchange.toUtf8() + '\0');
    const QByteArray octets = LireFichierBorne(requete.RepEchange + parametres).value_or(QByteArray());
    empreinte.addData(QByteArray::number(octets.size()) + '\0' + octets);
    empreinte.addData(saisie);
    return QStringLiteral("%1#%2:").arg(requete.CodeCommande).arg(requete.OptionCommande) +
           QString::fromLatin1(empreinte.result().toHex());
}

RepriseDemande ReprendreRemises(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                const QStringList& reponsesDeLaRun, const QuestionDemandeAncienne& question) {
    const db::Base& locale = bases.BaseLocale;
    // The doubts noted are settled before the replay hands their records
    // over: after it, only their notes tell.
    reglerNotesDoute(locale, requete, horloge);
    // Left for a run that may write the base: without the marks, a replay
    // would add its texts again at every run.
    if (TableRemisesExiste(locale) && !locale.lectureSeule()) {
        RunCourante& run = runsCourantes()[locale.chemin()];
        run = {};
        if (std::int32_t derniere = 0; derniereRemise(locale, derniere).ok()) {
            run.dernierePrecedente = derniere;
            run.reponses = reponsesDeLaRun;
        }
        QSet<QString> enEchec;
        reprendre(bases, requete, horloge, std::nullopt, enEchec);
    }
    return ReprendreDemande(bases, requete, horloge, reponsesDeLaRun, question);
}

RepriseDemande ReprendreDemande(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                const QStringList& reponses, const QuestionDemandeAncienne& question) {
    const QString& cle = demandeServie();
    if (cle.isEmpty()) return RepriseDemande::Aucune;
    const db::Base& locale = bases.BaseLocale;
    // A doubt of this very request, settled first.
    const std::optional<NoteDoute> doute = reglerNotesDoute(locale, requete, horloge);
    // The answers kept for another request of the command: the host has
    // gone on. Handed over already, they stay marked through the day after
    // the one they were recorded (a night between the two sendings): the
    // same request sent again later is asked about. Older ones go (a table
    // without the time keeps none), never this request's own: it is looked
    // for below, whatever its day, before anything drops it.
    const bool tableCle = TableRemisesExiste(locale) && !locale.lectureSeule() && colonneCle(locale);
    const bool avecQuand = tableCle && colonne(locale, kColonneQuand);
    const QString autres = requete.CodeCommande + QStringLiteral("#%");
    const QString quandCondition =
        QStringLiteral(" AND %1 <> ?").arg(kColonneCle) +
        (avecQuand ? QStringLiteral(" AND (%1 IS NULL OR %1 < ?)").arg(kColonneQuand) : QString());
    QList<db::Valeur> valeursAnciennes = {kMarqueDepassee + autres, kMarqueDepassee + cle};
    if (avecQuand)
        valeursAnciennes << horloge.aujourdhui().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    if (tableCle &&
        (locale
             .executer(
                 QStringLiteral("UPDATE \"%1\" SET %2 = ? || %2 WHERE %2 LIKE ? AND %2 <> ? AND Etat = ?")
                     .arg(kTable, kColonneCle),
                 {kMarqueDepassee, autres, cle, static_cast<int>(kRemis)})
             .echec() ||
         locale
             .executer(QStringLiteral("DELETE FROM \"%1\" WHERE %2 LIKE ?%3")
                           .arg(kTable, kColonneCle, quandCondition),
                       valeursAnciennes)
             .echec()))
        EcrireTrace(requete, horloge, QStringLiteral("Remises d'une autre demande non mises de côté"));
    // The records of this very request this run found: an earlier run's
    // work, committed, whose answer the host did not have (given up or not
    // written yet by this run's replay).
    RepriseDemande issue = RepriseDemande::Aucune;
    QSet<std::int32_t> numeros;
    if (tableCle && !doute) {
        // The same: its key given back, it is answered below.
        const Depassee d = reprendreDepassee(locale, requete, horloge, reponses, question, avecQuand);
        if (d == Depassee::SansReponse) return RepriseDemande::Refusee;
        if (d == Depassee::Illisible) issue = RepriseDemande::Inconnue;
    }
    if (issue == RepriseDemande::Aucune && tableCle) {
        db::Recordset rs;
        // Only a record that holds the request's answer tells it was not
        // answered: the appends an answered run could not write (its
        // journal, its export) are the replay's, as any others, and the
        // request is then a new one.
        if (locale
                .ouvrirRequete(
                    QStringLiteral("SELECT NoRemise, Fichier FROM \"%1\" WHERE %2 = ? AND Mode <> ?")
                        .arg(kTable, kColonneCle),
                    {cle, static_cast<int>(ModeRemise::Ajouter)}, rs)
                .echec()) {
            EcrireTrace(requete, horloge,
                        QStringLiteral("Remises d'une exécution précédente de la même demande illisibles"));
            issue = RepriseDemande::Inconnue;
        }
        for (; issue == RepriseDemande::Aucune && rs.courant(); rs.suivant())
            if (reponses.contains(rs.champ(QStringLiteral("Fichier")).texte(), Qt::CaseInsensitive))
                numeros.insert(static_cast<std::int32_t>(rs.champ(QStringLiteral("NoRemise")).entier()));
    }
    if (!numeros.isEmpty()) {
        issue = RepriseDemande::Remise;
        // Its answers are this run's: written, whole files again (the
        // replay gave them up), its appends left as the replay wrote them.
        runsCourantes()[locale.chemin()].demande += numeros;
        if (locale
                .executer(QStringLiteral("UPDATE \"%1\" SET Etat = ? WHERE %2 = ? AND Etat = ? AND Mode <> ?")
                              .arg(kTable, kColonneCle),
                          {static_cast<int>(kAEcrire), cle, static_cast<int>(kRemis),
                           static_cast<int>(ModeRemise::Ajouter)})
                .echec())
            EcrireTrace(requete, horloge, QStringLiteral("Réponses de la même demande non reprises"));
        QSet<QString> enEchec;
        reprendre(bases, requete, horloge, std::nullopt, enEchec);
        // Handed over, its records stay until this run's end step forgets
        // them, as a run that recorded them would: killed before, this run
        // leaves them for the host's next try, answered from them again.
    } else if (doute && issue == RepriseDemande::Aucune) {
        // Landed and handed over since by another command's run: its
        // answers again, from the note; not told: maybe landed.
        // Answered only with the answer files it holds, never with none.
        bool repondue = false;
        if (doute->posee)
            for (const auto& [fichier, texte] : doute->fichiers) {
                if (!reponses.contains(fichier, Qt::CaseInsensitive)) continue;
                if (const QString chemin = cheminDans(requete.RepEchange, fichier);
                    !chemin.isEmpty() && EcrireFichier(chemin, texte))
                    repondue = true;
                else
                    EcrireTrace(requete, horloge, QStringLiteral("Fichier %1 non écrit").arg(fichier));
            }
        issue = repondue ? RepriseDemande::Remise : RepriseDemande::Inconnue;
    }
    // Answered: the doubt is settled for good.
    if (doute && issue == RepriseDemande::Remise) AbandonnerDouteDemande(requete);
    if (issue == RepriseDemande::Remise)
        EcrireTrace(requete, horloge,
                    QStringLiteral("Demande déjà enregistrée par une exécution précédente : sa réponse est "
                                   "remise, elle n'est pas refaite"));
    return issue;
}

void AbandonnerDouteDemande(const EtatRequete& requete) {
    SupprimerFichier(cheminNoteDoute(requete, requete.CodeCommande));
}

void GarderRemiseIncertaine(const db::Base& locale, const EtatRequete& requete, const RemiseHote& remise) {
    if (remise.numero != 0) remisesIncertaines(locale).insert(remise.numero);
    if (demandeServie().isEmpty()) return;
    NoteDoute n;
    n.cle = demandeServie();
    n.numero = remise.numero;
    for (const TexteRemis& t : remise.textes)
        if (t.mode == ModeRemise::Remplacer && !t.fichier.startsWith(u'/'))
            n.fichiers.append({t.fichier, t.texte});
    ecrireNoteDoute(cheminNoteDoute(requete, requete.CodeCommande), n);
}

QStringList PrendreDoutesRemises() {
    return std::exchange(doutesRemises(), {});
}

bool RemisesLaisseesEnAttente(const db::Base& locale) {
    return !remisesLaissees(locale).isEmpty();
}

void OublierRemises(const db::Base& locale) {
    if (!TableRemisesExiste(locale) || locale.lectureSeule()) return;
    // An append not made yet (its size could not be noted) and a text its
    // file could not take wait for a later run; other whole files are
    // written, a run's own ones or a replay's. A waiting text whose mark
    // the base still refuses is kept as it stands: the next run writes it.
    QString faits = QStringLiteral("((Mode <> ? AND Etat <> ?) OR Etat = ?)");
    QList<db::Valeur> valeurs = {static_cast<int>(ModeRemise::Ajouter), static_cast<int>(kEnAttente),
                                 static_cast<int>(kRemis)};
    if (!noterMarquesDues(locale))
        for (const CleTexte& cle : marquesDues(locale)) {
            faits += QStringLiteral(" AND NOT (NoRemise = ? AND Ordre = ?)");
            valeurs << cle.first << cle.second;
        }
    for (const std::int32_t numero : remisesLaissees(locale) + remisesIncertaines(locale)) {
        faits += QStringLiteral(" AND NoRemise <> ?");
        valeurs << numero;
    }
    // The answers of another request, handed over by this run's replay,
    // stay for a run of that request the host may send again (the run
    // that recorded it was stopped before answering): it is answered from
    // them rather than recorded twice. A run of another request of that
    // command drops them (ReprendreDemande).
    if (colonneCle(locale)) {
        faits += QStringLiteral(" AND NOT (Mode <> ? AND %1 IS NOT NULL AND %1 <> '' AND %1 <> ?)")
                     .arg(kColonneCle);
        valeurs << static_cast<int>(ModeRemise::Ajouter) << demandeServie();
    }
    // Nothing written when there is nothing to forget: outside the end
    // step's grouped writes, a write costs a commit of its own.
    db::Recordset rs;
    if (locale
            .ouvrirRequete(QStringLiteral("SELECT NoRemise FROM \"%1\" WHERE %2 LIMIT 1").arg(kTable, faits),
                           valeurs, rs)
            .echec())
        return;
    const bool vide = !rs.courant();
    rs.fermer();
    if (!vide) locale.executer(QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(kTable, faits), valeurs);
}
