/*
 * Finds the lot files that one emitter has waiting in a directory, composes the subject and
 * recipient of the message carrying each, and sets a sent file aside in a yearly backup folder.
 * The search yields FichierAEmettre records, which the message and backup functions then take as
 * their input. Directories are joined to names by plain concatenation, so they must end with "/".
 * The remaining functions serve receptions: a free numbered name, a whole-file read, and the way
 * back from a reply reference to its FICHIER_RSS row.
 */
#include "transmission/FichiersAEmettre.h"

#include "common/FichierBorne.h"
#include "common/FichiersRepertoires.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "platform/db/Moteur.h"
#include "transmission/AidesTransmission.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

// Any type not listed falls back to .TXT. The search matches the extension case-sensitively, so
// these must stay in upper case.
QString ExtensionFichiersReseau(std::int32_t type) {
    switch (type) {
    case 3:
        return QStringLiteral(".RGO");
    case 6:
        return QStringLiteral(".SAN");
    case 9:
        return QStringLiteral(".QUA");
    default:
        return QStringLiteral(".TXT");
    }
}

// The first two characters are dropped without being checked: "F_123.TXT" gives 123, and so would
// any other two-character prefix. Text that is not a number, or that exceeds 32 bits, gives 0,
// which the search takes as no identifier.
std::int32_t RecupIdentifiantNomFichier(const QString& nom) {
    QString reste = nom.mid(2);
    const qsizetype point = reste.indexOf(u'.');
    if (point >= 0) reste.truncate(point);
    bool ok = false;
    const qlonglong n = reste.trimmed().toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX) return 0;
    return static_cast<std::int32_t>(n);
}

// A file must pass each test in turn: a number in its name, a row under that number, the same name
// in the row, a regular file, then the emitter's number in its content. Only a differing name and
// a non-regular file are traced; the other refusals pass silently. Etat keeps its default "E"
// here.
QList<FichierAEmettre> RechercheFichiersAEmettre(const EtatRequete& requete, const Horloge& horloge,
                                                 const db::Base& groupe, const QString& repertoire,
                                                 const QString& noEmetteur, std::int32_t type,
                                                 QStringList* enAttente) {
    QList<FichierAEmettre> liste;
    const QString ext = ExtensionFichiersReseau(type);
    const QDir dossier(repertoire);
    // Unsorted: the directory's own order, as the old listing gave it.
    // Pipes too, so that one in place of a file is said rather than passed.
    const QStringList noms = dossier.entryList(
        {u'*' + ext}, QDir::Files | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive,
        QDir::Unsorted);
    for (const QString& nom : noms) {
        const std::int32_t id = RecupIdentifiantNomFichier(nom);
        if (id == 0) continue;
        // A failed query and an absent row are treated alike: the file is skipped and stays in the
        // directory.
        db::Recordset rs;
        if (groupe
                .ouvrirRequete(QStringLiteral("SELECT * FROM FICHIER_RSS WHERE IdAuto = ?"), {id}, rs,
                               db::TypeRecordset::Snapshot)
                .echec() ||
            rs.premier().echec() || !rs.courant())
            continue;
        // Both sides are trimmed and upper-cased, so case or padding in the stored name does not
        // count as a mismatch.
        const QString nomLigne = rs.champ(QStringLiteral("Nom Fichier")).texte().trimmed().toUpper();
        if (nomLigne != nom.trimmed().toUpper()) {
            TraceTransfert(requete, horloge, QStringLiteral(" "));
            TraceTransfert(requete, horloge,
                           QStringLiteral("Fichier : ") + nom +
                               QStringLiteral("Dans le repertoire de teletransmission"));
            TraceTransfert(requete, horloge,
                           QStringLiteral("Identifiant  : ") + QString::number(id) +
                               QStringLiteral(" ne correspond au fichier ") + nomLigne);
            TraceTransfert(requete, horloge, QStringLiteral("Ce fichier ne pas repris en teletransmission "));
            continue;
        }
        // Never through a link nor waiting on a pipe: whoever may write the
        // folder must not have another file read or sent under this name.
        const int fd = OuvrirFichierRegulier(dossier.filePath(nom), Liens::Refuses);
        if (fd < 0) {
            const QString texte = QStringLiteral("Fichier ") + nom +
                                  QStringLiteral(" non transmis : ce n'est pas un fichier ordinaire (lien, "
                                                 "tube ou dossier) ; il attend");
            TraceTransfert(requete, horloge, texte);
            if (enAttente) *enAttente << texte;
            continue;
        }
        QFile f;
        // Once open succeeds, AutoCloseHandle makes f close the descriptor on every later path,
        // including the continue below; when it fails, the descriptor is still ours to close.
        if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            continue;
        }
        // The emitter's number sits in the 14 bytes after the first 5 of the file. The comparison
        // is exact, so noEmetteur must come without padding that the file does not have.
        const QByteArray premier = f.read(128);
        if (cp1252::decoder(premier.mid(5, 14)) != noEmetteur) continue;
        FichierAEmettre e;
        e.Repertoire = repertoire;
        e.NomFichier = nom;
        e.IdAuto = id;
        e.ModeFichier = rs.champ(QStringLiteral("ModeFichier")).texte();
        // The recipient is cut by position: "01751" gives Regime "01" and Caisse "751".
        const QString dest = rs.champ(QStringLiteral("Destinataire")).texte();
        e.Regime = dest.left(2);
        e.Caisse = dest.mid(2, 3);
        e.NoFichier = rs.champ(QStringLiteral("No Fichier")).texte();
        e.NombreFactures = static_cast<std::int32_t>(rs.champ(QStringLiteral("Nombre_Facture")).entier());
        liste << e;
    }
    return liste;
}

// File number 42 with 7 care sheets ends the subject in "00042/00007", the 00042 directly
// following the seconds. Padding never cuts, so a six-digit number lengthens the subject, and a
// NoFichier that is not a number gives 00000.
QString RemplirMessageSujet(const FichierAEmettre& f, const QString& noEmetteur,
                            const QDateTime& maintenant) {
    const auto cinq = [](qlonglong n) { return QString::number(n).rightJustified(5, u'0'); };
    return QStringLiteral("SV131000/") + noEmetteur + u'/' +
           maintenant.toString(QStringLiteral("yyyyMMddHHmmss")) + cinq(f.NoFichier.trimmed().toLongLong()) +
           u'/' + cinq(f.NombreFactures);
}

QString RemplirMessageDestinataire(const FichierAEmettre& f, bool reroutageCNDA) {
    const QString t = f.Regime + (reroutageCNDA ? QStringLiteral("349") : f.Caisse);
    return t + u'@' + t.mid(2, 3) + u'.' + t.left(2) + kDomaineOrganismes;
}

// "F_12.TXT" saved on 1 February becomes "F_12_1.032", then "F_12_2.032" if that name is taken.
// The name is only chosen here, not reserved.
QString NomSauvegarde(const FichierAEmettre& f, const QDate& aujourdhui) {
    const QString d = f.Repertoire + QStringLiteral("SV_") + aujourdhui.toString(QStringLiteral("yyyy"));
    const QString racine = f.NomFichier.section(u'.', 0, 0);
    const QString jour = QString::number(aujourdhui.dayOfYear()).rightJustified(3, u'0');
    QString b;
    for (int k = 1; k <= 9; ++k) {
        b = d + u'/' + racine + u'_' + QString::number(k) + u'.' + jour;
        // A link, dangling or not, is no free name.
        if (!QFileInfo(b).exists() && !QFileInfo(b).isSymLink()) break;
    }
    return b;
}

DeplacementFichier DeplacementFichierTransmis(const FichierAEmettre& f, const QDate& aujourdhui) {
    const QString source = f.Repertoire + f.NomFichier;
    // The year's folder must exist before the copy. mkdir also returns false when the folder is
    // already there, so its result tells nothing useful.
    QDir().mkdir(f.Repertoire + QStringLiteral("SV_") + aujourdhui.toString(QStringLiteral("yyyy")));
    DeplacementFichier r;
    r.sauvegarde = NomSauvegarde(f, aujourdhui);
    // Never through a link at the backup's name or in place of its folder:
    // the file then stays where it is, and the caller says so.
    r.copieFaite = CopierFichierEntier(source, r.sauvegarde);
    if (!r.copieFaite) {
        // The sent file is its only copy: it stays, under a name the next
        // search does not take again.
        const QString garde = source + QStringLiteral(".envoye");
        // The added suffix takes the name out of the "*.TXT" style pattern of the search.
        // QFile::rename does not replace an existing file; if it fails, the file keeps its name
        // and sauvegarde gives the source path.
        r.sauvegarde = QFile::rename(source, garde) ? garde : source;
    }
    return r;
}

// The name is split at its first ".", so "A.B.TXT" becomes "A001.B.TXT". Past 999 the number
// simply grows to four digits, as the loop has no upper limit.
QString VerifConflit(const QString& nom, const QString& repertoire) {
    const qsizetype point = nom.indexOf(u'.');
    const QString racine = point >= 0 ? nom.left(point) : nom;
    const QString ext = point >= 0 ? nom.mid(point + 1) : QString();
    for (int k = 1;; ++k) {
        QString c = racine + QString::number(k).rightJustified(3, u'0');
        if (!ext.isEmpty()) c += u'.' + ext;
        if (!FichierPresent(repertoire + c)) return c;
    }
}

// A file that cannot be opened also gives an empty result, and is not removed even when supprimer
// is set. The closing trace is written only after a read, so its absence marks an early return.
QByteArray GetFichier(const EtatRequete& requete, const Horloge& horloge, const QString& chemin,
                      bool supprimer) {
    TraceTransfert(requete, horloge, QStringLiteral("Fonction Get fichier "));
    if (!FichierPresent(chemin)) return {};
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray contenu = f.readAll();
    f.close();
    if (supprimer) QFile::remove(chemin);
    TraceTransfert(requete, horloge, QStringLiteral("Fin Fonction Get fichier "));
    return contenu;
}

std::int32_t IdFichierInReplyTo(const db::Base& groupe, const QString& inReplyTo) {
    // Without this test, an empty reference could match a row whose Info_Messagerie is empty and
    // return an unrelated file.
    if (inReplyTo.isEmpty()) return 0;
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT IdAuto FROM FICHIER_RSS WHERE Info_Messagerie = ?"),
                           {inReplyTo}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant())
        return 0;
    return static_cast<std::int32_t>(rs.champ(0).entier());
}
