#include "common/RemiseHote.h"

#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "platform/db/BasesOuvertes.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// By the local base's file: the last record an earlier run left, noted by
// the start-up's replay before this run records any, and the answer files
// of this run's command.
struct RunCourante {
    std::int32_t dernierePrecedente = 0;
    QStringList reponses;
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
           it->reponses.contains(fichier, Qt::CaseInsensitive);
}

// The engine reads the old types from the declaration; "PrimaryKey" is the
// key's index.
const QString kDefinition = QStringLiteral(
    "CREATE TABLE \"%1\" (NoRemise LONG NOT NULL, Ordre LONG NOT NULL, Fichier TEXT(64), Mode SHORT, "
    "Texte LONGTEXT, TexteSiIncomplet LONGTEXT, TailleAvant LONG, Etat SHORT, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (NoRemise, Ordre))");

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

// Whether the whole text stands in the file after `taille`; nullopt when
// the file is shorter or cannot be read.
std::optional<bool> presentApres(const QString& chemin, qint64 taille, const QByteArray& octets) {
    const std::optional<QByteArray> lu = lireApres(chemin, taille, std::numeric_limits<qint64>::max());
    if (!lu) return std::nullopt;
    return lu->contains(octets);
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

// The text's bytes after the file's noted size, what is already there left
// alone. An append that fails leaves the file as it was before the text.
Ecriture ajouter(const QString& chemin, const TexteRemis& t, bool enregistree, const EtatRequete& requete,
                 const Horloge& horloge) {
    const QByteArray octets = cp1252::encoder(t.texte);
    if (!enregistree)
        return AjouterOctetsAuFichier(chemin, octets, Durabilite::Durable) ? Ecriture::Faite
                                                                           : Ecriture::Echec;
    // Without its size on the disk, a replay could not tell it was added.
    if (t.etat != kEnCours || !t.tailleAvant) return Ecriture::Echec;
    const std::optional<qsizetype> deja = dejaAjoute(chemin, *t.tailleAvant, octets);
    // A file named by its whole path lies in a folder other workstations
    // append to as well (an accounting program's import file): once the
    // killed run's lock died with it, another one may have appended at the
    // size this one noted. Its text is then looked for after that size, and
    // added at the end when it is not there: giving it up would lose it.
    if (!deja && t.fichier.startsWith(u'/')) {
        if (const std::optional<bool> present = presentApres(chemin, *t.tailleAvant, octets)) {
            if (*present) return Ecriture::Faite;
            EcrireTrace(
                requete, horloge,
                QStringLiteral("%1 complété par un autre poste depuis l'exécution interrompue : texte "
                               "ajouté à la fin")
                    .arg(chemin));
            return AjouterOctetsAuFichier(chemin, octets, Durabilite::Durable) ? Ecriture::Faite
                                                                               : Ecriture::Echec;
        }
    }
    if (!deja) {
        EcrireTrace(requete, horloge,
                    QStringLiteral("%1 modifié depuis l'exécution interrompue : texte non ajouté de nouveau")
                        .arg(chemin));
        return Ecriture::Abandon;
    }
    if (*deja == octets.size()) return Ecriture::Faite;
    if (AjouterOctetsAuFichier(chemin, octets.sliced(*deja), Durabilite::Durable)) return Ecriture::Faite;
    if (*deja > 0) {
        const int coupe = ::truncate(QFile::encodeName(chemin).constData(), *t.tailleAvant);
        static_cast<void>(coupe);
    }
    return Ecriture::Echec;
}

Ecriture ecrireTexte(const QString& chemin, TexteRemis& t, bool repli, bool enregistree,
                     const EtatRequete& requete, const Horloge& horloge) {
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
        return ajouter(chemin, t, enregistree, requete, horloge);
    }
    return Ecriture::Echec;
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
        if (!notee)
            EcrireTrace(requete, horloge,
                        QStringLiteral("Remise %1 non notée comme faite").arg(remise.numero));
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
bool remettre(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
              RemiseHote& remise, bool reprise, QSet<QString>& enEchec) {
    const bool enregistree = remise.numero != 0;
    const bool ajouts = std::any_of(remise.textes.cbegin(), remise.textes.cend(),
                                    [](const TexteRemis& t) { return t.mode == ModeRemise::Ajouter; });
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
        else if (enEchec.contains(t.fichier))
            ecriture = Ecriture::Echec;
        else if (!chemin.isEmpty())
            ecriture = ecrireTexte(chemin, t, repli, enregistree, requete, horloge);
        const bool ecrit = ecriture == Ecriture::Faite;
        t.issue = !ecrit ? IssueTexte::NonEcrit : repli ? IssueTexte::EcritSiIncomplet : IssueTexte::Ecrit;
        // Kept in the record: a later run writes it.
        t.enAttente = enregistree && ecriture == Ecriture::Echec;
        if (!ecrit) {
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
                 .echec())
        EcrireTrace(requete, horloge, QStringLiteral("Remise %1 non notée comme faite").arg(remise.numero));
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
    for (RemiseHote& remise : remises) {
        EcrireTrace(
            requete, horloge,
            QStringLiteral("Fichiers de la remise %1 d'une exécution précédente écrits").arg(remise.numero));
        remettre(bases, requete, horloge, remise, true, enEchec);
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
        const std::optional<QString> temporaire =
            chemin.isEmpty() ? std::nullopt : PreparerFichier(chemin, t.texte);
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
    std::int32_t derniere = 0;
    if (const db::Erreur e = derniereRemise(locale, derniere); e.echec()) return echec(e);
    const std::int32_t numero = derniere + 1;
    std::int32_t ordre = 0;
    for (const TexteRemis& t : remise.textes) {
        const db::Valeur siIncomplet = t.texteSiIncomplet ? db::Valeur(*t.texteSiIncomplet) : db::Valeur();
        if (const db::Erreur e = locale.executer(
                QStringLiteral("INSERT INTO \"%1\" (NoRemise, Ordre, Fichier, Mode, Texte, TexteSiIncomplet, "
                               "Etat) VALUES (?, ?, ?, ?, ?, ?, ?)")
                    .arg(kTable),
                {numero, ordre++, t.fichier, static_cast<int>(t.mode), t.texte, siIncomplet,
                 static_cast<int>(kAEcrire)});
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

bool RemettreFichiers(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                      RemiseHote& remise) {
    QSet<QString> enEchec;
    // What an earlier hand-over could not write goes first, once its file
    // takes it.
    if (remise.numero != 0) reprendre(bases, requete, horloge, remise.numero, enEchec);
    return remettre(bases, requete, horloge, remise, false, enEchec);
}

void ReprendreRemises(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                      const QStringList& reponsesDeLaRun) {
    const db::Base& locale = bases.BaseLocale;
    // Left for a run that may write the base: without the marks, a replay
    // would add its texts again at every run.
    if (!TableRemisesExiste(locale) || locale.lectureSeule()) return;
    if (std::int32_t derniere = 0; derniereRemise(locale, derniere).ok())
        runsCourantes()[locale.chemin()] = {derniere, reponsesDeLaRun};
    QSet<QString> enEchec;
    reprendre(bases, requete, horloge, std::nullopt, enEchec);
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
