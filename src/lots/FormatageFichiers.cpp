/*
 * Turns the prepared groups of billing lots into numbered transmission files on disk and records
 * each one in the group base. FormatageFichier drives the run: it first settles temporary files
 * left by interrupted runs, then for each ready file picks a free number, has the card library
 * build the header and trailer, and writes and records the result. The group base is shared with
 * other workstations, so lots and number are checked again inside the write transaction. The
 * content is synced under a temporary name before the commit and renamed after it, which lets a
 * later run finish a file whose rename did not happen.
 */
#include "lots/FormatageFichiers.h"

#include "cards/CaissesAssurance.h"
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "lots/EtatFormatage.h"
#include "lots/FormatageLots.h"
#include "lots/SelectionLots.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Pointeur.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One byte per character, so a field padded to a width in characters has that same width in bytes
// once it reaches the group coder.
QByteArray Octets(const QString& t) {
    return t.toLatin1();
}

// Used by the abandon path of FormatageFichier; a run that succeeds writes no reply line from
// here.
void EcrireLigne(ContexteExecution& ctx, const QString& ligne) {
    EcrireReponse(ctx.requete, ctx.horloge, {ligne}, kReponseFormatage);
}

// The temporary name of a file: its own name, the workstation and the
// process, so that the cleanup of one run never touches a file another run
// is writing.
QString NomTemporaire(const QString& nom) {
    // RecupererFichiersInterrompus takes this name apart again: it removes the four characters of
    // ".tmp", then splits at the last dot into file name and mark. A change of layout here must be
    // made there too.
    return nom + u'.' + MarqueExecution() + QStringLiteral(".tmp");
}

// Returns true once all the bytes are written, synced and closed. On a failure after the creation
// the partial file is removed, so a temporary file is not left half written by a write error.
bool EcrireDurable(const QString& chemin, const QByteArray& octets) {
    const QByteArray c = QFile::encodeName(chemin);
    // O_EXCL makes the creation fail if the name already exists, so an existing file is not
    // truncated, and O_NOFOLLOW refuses a symbolic link in its place.
    const int fd = ::open(c.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    qsizetype ecrit = 0;
    while (ecrit < octets.size()) {
        const ssize_t n = ::write(fd, octets.constData() + ecrit, static_cast<size_t>(octets.size() - ecrit));
        if (n < 0) {
            // A signal that arrives before anything was written is not an error: the same part is
            // written again.
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(c.constData());
            return false;
        }
        // write may take less than it was given; the next pass goes on from the first byte not yet
        // written.
        ecrit += n;
    }
    // The result of fsync is kept aside so that the descriptor is closed whether or not the sync
    // worked; an error from either one fails the whole write.
    const bool ok = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(c.constData());
        return false;
    }
    return true;
}

// The new name reaches the disk with its directory.
bool Renommer(const QString& de, const QString& vers) {
    // rename swaps the name in one step, so a reader sees no partial file, but it also replaces a
    // file already bearing the target name: callers test for that first.
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(vers).constData()) != 0) return false;
    const int fd =
        ::open(QFile::encodeName(QFileInfo(vers).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    // Syncing the directory is an extra effort: if it cannot be opened, the rename has still taken
    // place and the result stays true.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

// The coordinates are cut by position: two characters of scheme, three of fund, four of centre.
// "011234567" gives "01", "123" and "4567".
QString NomOrganisme(ContexteExecution& ctx, const QString& coordonnees) {
    const QString regime = coordonnees.left(2), caisse = coordonnees.mid(2, 3),
                  centre = coordonnees.mid(5, 4);
    // Without a known name the three codes themselves make up the label, so the slip still tells
    // where the lot goes. Both forms are cut to 50 characters.
    QString nom = LireNomCaisse(ctx, regime, caisse, centre);
    if (nom.isEmpty())
        nom = QStringLiteral("Régime : ") + regime + QStringLiteral(" Caisse :") + caisse +
              QStringLiteral(" Centre Prestation : ") + centre;
    return nom.left(50);
}

// A null column goes through the conversion as an empty string, so the callers need no null test
// of their own.
QString JJMMAAAA(const db::Valeur& v) {
    return FormatDateAAAAMMJJ(v.estNul() ? QString() : v.texte());
}

// The lots, their sheets' slip rows and the file's row, with the counter.
db::Erreur Enregistrer(ContexteExecution& ctx, const ParametresFormatage& p, const FichierAFormater& f,
                       std::int32_t idFichier, const QString& nom, const QString& numero, qint64 taille) {
    // Must run inside the transaction opened by FormatageFichier: it opens none, stops at the
    // first failed statement and leaves the rollback to its caller. Rows already changed by then
    // are undone there.
    const db::Base& g = ctx.bases.BaseGroupe;
    // The lot and file rows hold six digits while the parameter keeps the number as given: "012"
    // is stored as "000012" in the rows. NumeroFichierPris compares them as integers, so the zeros
    // do not matter.
    const QString numero6 = numero.rightJustified(6, u'0');
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Table PARAMETRES : MAJ du No fichier"));
    if (db::Erreur e =
            parametres::EnregistrerParametre(ctx.bases, CodeParametre::DernierNumeroFichier, numero);
        e.echec())
        return e;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Ouverture Table FSE_LOT"));
    for (const std::int32_t idLot : f.IdLots) {
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Recherche Enregistrement FSE_LOT Id : ") + QString::number(idLot));
        db::Recordset lot;
        if (db::Erreur e = g.ouvrirRequete(
                QStringLiteral("SELECT \"Coordonées\", \"Date LOT\" FROM FSE_LOT WHERE IDAuto = ?"), {idLot},
                lot, db::TypeRecordset::Snapshot);
            e.echec())
            return e;
        // A lot deleted since the selection is passed over without failing the file.
        if (lot.premier().echec() || !lot.courant()) continue;
        const QString coordonnees = lot.champ(QStringLiteral("Coordonées")).texte();
        const QString dateLot = lot.champ(QStringLiteral("Date LOT")).texte();
        // Both values have been copied out by now, so the recordset can be closed before the same
        // table is updated.
        lot.fermer();
        // These columns are what the later checks rely on: Archive = 1 makes LotsDejaEnFichier
        // report the lot as taken, and IDFichier lets NumeroFichierPris find the sender of the
        // file through its lots.
        if (db::Erreur e = g.executer(QStringLiteral("UPDATE FSE_LOT SET \"No Fichier\" = ?, IDFichier = ?, "
                                                     "Archive = 1 WHERE IDAuto = ?"),
                                      {numero6, idFichier, idLot});
            e.echec())
            return e;
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Table FSE_LOT : MAJ pour LOT ") + QString::number(idLot));
        const QString organisme = NomOrganisme(ctx, coordonnees);

        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Sql de recherche des factures du lot ID ") + QString::number(idLot));
        db::Recordset fse;
        if (db::Erreur e = g.ouvrirRequete(QStringLiteral("SELECT * FROM FSE WHERE IDLot = ?"), {idLot}, fse,
                                           db::TypeRecordset::Snapshot);
            e.echec())
            return e;
        // A lot without sheets keeps the update made above but gets no slip row.
        if (fse.premier().echec() || !fse.courant()) continue;
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Lectures de FSE pour Integration dans Etat Transmission"));
        for (; fse.courant(); fse.suivant()) {
            const QString noFacture = fse.champ(QStringLiteral("No_Facture")).texte();
            db::Recordset et;
            // The slip row is keyed by file, lot and invoice number. Looking it up first means a
            // row already there under that key is updated instead of being inserted a second time.
            if (db::Erreur e = db::chercherParCle(g, QStringLiteral("ETAT_TRANSMISSION"),
                                                  {idFichier, idLot, noFacture}, et);
                e.echec())
                return e;
            const bool nouvelle = et.aucuneCorrespondance();
            if (db::Erreur e = nouvelle ? et.ajouter() : et.modifier(); e.echec()) return e;
            QString cotation = fse.champ(QStringLiteral("Cotation")).texte().left(255);
            // An empty cotation is stored as a dot, so the column is not left blank.
            if (cotation.isEmpty()) cotation = QStringLiteral(".");
            QList<std::pair<QString, db::Valeur>> champs;
            // The key columns are set on a new row alone; an existing one was found by these same
            // values.
            if (nouvelle)
                champs = {{QStringLiteral("IdFichier"), idFichier},
                          {QStringLiteral("IdLot"), idLot},
                          {QStringLiteral("No_Facture"), noFacture}};
            // The lot date is stored as a real date, or as null when its text cannot be read as
            // one, whereas the invoice and birth dates below stay text.
            const QDate date = LireDateTexte(FormatDateAAAAMMJJ(dateLot));
            champs += {
                {QStringLiteral("Taille"), taille},
                {QStringLiteral("Nom Fichier"), nom},
                {QStringLiteral("No Lot"), fse.champ(QStringLiteral("No Lot"))},
                {QStringLiteral("Date Lot"), date.isValid() ? db::Valeur(date) : db::Valeur()},
                {QStringLiteral("Date Facture"), JJMMAAAA(fse.champ(QStringLiteral("Date Facture")))},
                {QStringLiteral("Securisation"), fse.champ(QStringLiteral("Securisation"))},
                {QStringLiteral("NoInterne"), fse.champ(QStringLiteral("NoInterne"))},
                {QStringLiteral("Matricule Assure"), fse.champ(QStringLiteral("Matricule Assure"))},
                {QStringLiteral("Nom beneficiaire"), fse.champ(QStringLiteral("Nom beneficiaire"))},
                {QStringLiteral("Date Naissance"), JJMMAAAA(fse.champ(QStringLiteral("Date Naissance")))},
                {QStringLiteral("Montant Total"), fse.champ(QStringLiteral("Montant Total"))},
                {QStringLiteral("Montant AMO"), fse.champ(QStringLiteral("Montant AMO"))},
                {QStringLiteral("Montant AMC"), fse.champ(QStringLiteral("Montant AMC"))},
                {QStringLiteral("Cotation"), cotation},
                {QStringLiteral("Tiers Payant"), fse.champ(QStringLiteral("Tiers Payant"))},
                {QStringLiteral("Coordonées"), fse.champ(QStringLiteral("Coordonées"))},
                {QStringLiteral("Nom PS"), p.NomPS},
                {QStringLiteral("No Id Nat"), p.NoFacturationPS},
                {QStringLiteral("Ad1 PS"), p.AdressePS1},
                {QStringLiteral("Ad2 PS"), p.AdressePS2},
                {QStringLiteral("Ville PS"), p.VillePS},
                {QStringLiteral("Nombre_Facture"), f.NbFSE},
                {QStringLiteral("Nom_Organisme"), organisme},
                {QStringLiteral("Monnaie"), fse.champ(QStringLiteral("Monnaie"))},
            };
            // The size and the number of invoices describe the whole file and are repeated on each
            // of its rows, along with the sender's details.
            for (const auto& [n, v] : champs)
                if (db::Erreur e = et.definir(n, v); e.echec()) return e;
            if (db::Erreur e = et.miseAJour(); e.echec()) return e;
        }
    }

    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Enregistrement du Fichier") + nom + QStringLiteral(" dans FICHIER_RSS"));
    // Zero date and time mark a file not yet sent. A waiting row with the same name is removed so
    // that the insert below does not leave two rows for one file; rows with an emission date are
    // kept.
    int supprimees = 0;
    if (db::Erreur e =
            g.executer(QStringLiteral("DELETE FROM FICHIER_RSS WHERE \"Date Emission\" = '00000000' "
                                      "AND \"Heure Emission\" = '00:00' AND \"Nom Fichier\" = ?"),
                       {nom}, &supprimees);
        e.echec())
        return e;
    if (supprimees > 0)
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Supp OLd Enregistrement du Fichier") + nom +
                        QStringLiteral(" dans FICHIER_RSS"));
    db::Recordset rss;
    if (db::Erreur e = db::ouvrirSurCle(g, QStringLiteral("FICHIER_RSS"), rss); e.echec()) return e;
    if (db::Erreur e = rss.ajouter(); e.echec()) return e;
    // The identifier is set explicitly to the one used in the file name and in the lot and slip
    // rows, which ties the three tables together. The zero emission date makes the number count as
    // taken in NumeroFichierPris until the file is sent.
    const QList<std::pair<QString, db::Valeur>> ligne = {
        {QStringLiteral("IdAuto"), idFichier},
        {QStringLiteral("Date Emission"), QStringLiteral("00000000")},
        {QStringLiteral("Heure Emission"), QStringLiteral("00:00")},
        {QStringLiteral("Nom Fichier"), nom},
        {QStringLiteral("No Fichier"), numero6},
        {QStringLiteral("SupportTeletrans"), 0},
        {QStringLiteral("ModeFichier"), ModeFichier(f.Regroupement)},
        {QStringLiteral("Nom Sauvegarde"), QStringLiteral(" ")},
        {QStringLiteral("Nombre_Facture"), f.NbFSE},
        {QStringLiteral("Destinataire"), f.Regime + f.CodeDestinataire},
        {QStringLiteral("Info_Messagerie"), QStringLiteral(" ")},
    };
    for (const auto& [n, v] : ligne)
        if (db::Erreur e = rss.definir(n, v); e.echec()) return e;
    if (db::Erreur e = rss.miseAJour(); e.echec()) return e;
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Enregistrement du Fichier") + nom + QStringLiteral(" OK"));
    return {};
}

// Whether a lot of the file is already in a file: another workstation
// filed it since the search (a lot no longer there is skipped, as the
// records do).
db::Erreur LotsDejaEnFichier(const db::Base& g, const QList<std::int32_t>& idLots, bool& pris) {
    // Cleared first, so that pris is false on an error as well: the caller has to look at the
    // returned error before it trusts the flag.
    pris = false;
    for (const std::int32_t idLot : idLots) {
        db::Recordset rs;
        if (db::Erreur e = g.ouvrirRequete(QStringLiteral("SELECT Archive FROM FSE_LOT WHERE IDAuto = ? AND "
                                                          "IFNULL(Archive, 0) <> 0"),
                                           {idLot}, rs, db::TypeRecordset::Snapshot);
            e.echec())
            return e;
        // The query returns a row just for a lot whose Archive is neither null nor zero. One such
        // lot is enough to reject the whole file, so the search ends there.
        if (rs.premier().ok() && rs.courant()) {
            pris = true;
            return {};
        }
    }
    return {};
}

} // namespace

// Numbers run on three digits and wrap after 999: "041" gives "042" and "999" gives "001", since
// it restarts from "000". Empty or unreadable text counts as 0 and also gives "001".
QString NumeroFichierSuivant(const QString& stocke) {
    const QString t = stocke == u"999" ? QStringLiteral("000") : stocke;
    bool ok = false;
    const qlonglong n = t.trimmed().toLongLong(&ok);
    return QString::number((ok ? n : 0) + 1).rightJustified(3, u'0');
}

// A number is taken when the same sender has a file under it that is still waiting, or that was
// sent on `date`. The same number is therefore free again on another day, and for another sender.
db::Erreur NumeroFichierPris(const db::Base& groupe, const QString& noEmetteur, const QString& numero,
                             const QString& date, bool& pris) {
    pris = false;
    bool ok = false;
    const qlonglong n = numero.trimmed().toLongLong(&ok);
    // Text that is not a number cannot match a stored one: it is reported as free, without an
    // error.
    if (!ok) return {};
    // The subject is compared by its beginning, using the length of this prefix; the closing slash
    // keeps a sender number from matching a longer one that starts with the same digits.
    const QString sujet = QStringLiteral("SV131000/") + noEmetteur + u'/';
    db::Recordset rs;
    if (db::Erreur e = groupe.ouvrirRequete(
            // The file row itself says whose it is: its lots, those it was
            // formatted with (ETAT_TRANSMISSION keeps them when a service
            // message moved them to a new file), or the subject it was sent
            // under.
            QStringLiteral(
                "SELECT f.IdAuto FROM FICHIER_RSS f WHERE CAST(trim(f.\"No Fichier\") AS INTEGER) = ? AND "
                "(f.\"Date Emission\" = '00000000' OR f.\"Date Emission\" = ?) AND ("
                "substr(coalesce(f.Info_Messagerie, ''), 1, ?) = ? OR "
                "EXISTS (SELECT 1 FROM FSE_LOT l WHERE l.IDFichier = f.IdAuto AND l.\"No Emetteur Lot\" = ?) "
                "OR "
                "EXISTS (SELECT 1 FROM ETAT_TRANSMISSION t JOIN FSE_LOT l ON l.IDAuto = t.IdLot WHERE "
                "t.IdFichier = f.IdAuto AND l.\"No Emetteur Lot\" = ?)) LIMIT 1"),
            {n, date, static_cast<qlonglong>(sujet.size()), sujet, noEmetteur, noEmetteur}, rs,
            db::TypeRecordset::Snapshot);
        e.echec())
        return e;
    // An empty result means the number is free; the query is limited to one row because its
    // existence is all that counts.
    pris = rs.premier().ok() && rs.courant();
    return {};
}

// Starts after the stored number and steps over those in use. A null string means that all were
// taken, which FormatageFichier treats as the end of the run.
QString NumeroFichierLibre(const db::Base& groupe, const QString& noEmetteur, const QString& stocke,
                           const QString& date) {
    QString numero = NumeroFichierSuivant(stocke);
    // 999 tries go round the whole range once: from a stored "041" they cover 042 to 999, which is
    // 958 numbers, then 001 to 041.
    for (int essai = 0; essai < 999; ++essai) {
        bool pris = false;
        // A number that cannot be checked here is checked again where the
        // file is recorded.
        if (NumeroFichierPris(groupe, noEmetteur, numero, date, pris).echec() || !pris) return numero;
        numero = NumeroFichierSuivant(numero);
    }
    return {};
}

// Identifier 12 with extension ".x" gives "F_000012.x"; the extension must bring its own dot. The
// "F_" prefix is also what the recovery of temporary files searches for.
QString NomFichierTransmission(std::int32_t idFichier, const QString& extension) {
    return QStringLiteral("F_") + QString::number(idFichier).rightJustified(6, u'0') + extension;
}

// Fills the last record with spaces so that the length is a multiple of 128. For 300 bytes the
// remainder is 44, so 84 spaces are added, making 384; a length that already fits, or empty
// content, is unchanged.
QByteArray EnregistrementsFichier(const QByteArray& contenu) {
    QByteArray r = contenu;
    const qsizetype reste = r.size() % 128;
    if (reste != 0) r.append(128 - reste, ' ');
    return r;
}

// Three outcomes to keep apart: a configured type is returned as it is, an empty string is a valid
// answer for the schemes listed below, and nullopt means the scheme is unknown and stops the
// formatting.
std::optional<QString> TypeDestination(ContexteExecution& ctx, const QString& typeDestinataireFichier,
                                       const QString& regime) {
    if (!typeDestinataireFichier.isEmpty()) return typeDestinataireFichier;
    bool ok = false;
    const int r = regime.trimmed().toInt(&ok);
    // These schemes need no lookup. Others, such as 11 or 13, or a code that is not a number, are
    // searched for in the dictionary.
    if (ok && ((r >= 1 && r <= 10) || r == 12 || (r >= 14 && r <= 16) || (r >= 90 && r <= 96) || r == 99))
        return QString();
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Recherche Coordonées Organismes"));
    const auto type = db::valeurParCle(ctx.bases.BaseDico, QStringLiteral("Code Régime"), {regime},
                                       QStringLiteral("Type Destinataire"));
    // A missing row and a blank type are treated alike, as an unknown scheme.
    if (!type || type->estNul() || type->texte().trimmed().isEmpty()) return std::nullopt;
    return type->texte().trimmed();
}

// The result has 14 characters in each case. Types 6 and 9 have a fixed identifier; otherwise it
// is six zeros, then scheme, centre and recipient on 2, 3 and 3 characters. "1", "75" and "12"
// give "00000001075012". Longer values keep their rightmost characters.
QString IdentifiantDestination(int type, const QString& regime, const QString& centreInfo,
                               const QString& destinataire) {
    if (type == 6) return QStringLiteral("39054394000014");
    if (type == 9) return QStringLiteral("00000000920009");
    return QStringLiteral("000000") + regime.rightJustified(2, u'0').right(2) +
           centreInfo.rightJustified(3, u'0').right(3) + destinataire.rightJustified(3, u'0').right(3);
}

// The final T counts from 24 characters on; a shorter grouping that happens to end in T gives 0.
std::int16_t ModeFichier(const QString& regroupement) {
    return regroupement.size() > 23 && regroupement.endsWith(u'T') ? 2 : 0;
}

// Decides for each temporary file whether it is to be put in place, left alone or deleted. The
// group base is the judge: a recorded file is completed, one it does not know is deleted once its
// run is known to have ended.
void RecupererFichiersInterrompus(ContexteExecution& ctx, const QString& repertoire) {
    const QDir dossier(repertoire);
    if (repertoire.isEmpty() || !dossier.exists()) return;
    for (const QString& temporaire : dossier.entryList({QStringLiteral("F_*.tmp")}, QDir::Files)) {
        // <name>.<host>-<space>-<pid>.tmp (the mark of an earlier version,
        // "<host>-<pid>", names no run of this process space)
        const QString sansTmp = temporaire.chopped(4);
        const qsizetype point = sansTmp.lastIndexOf(u'.');
        // Without a dot, or with nothing before it, the name does not have the layout of
        // NomTemporaire and is left alone.
        if (point <= 0) continue;
        const QString marque = sansTmp.mid(point + 1);
        const QString nom = sansTmp.left(point);
        // A file bearing the mark of the current process is not a leftover of an earlier run.
        if (marque == MarqueExecution()) continue;
        db::Recordset rs;
        const db::Erreur lu = ctx.bases.BaseGroupe.ouvrirRequete(
            QStringLiteral("SELECT IdAuto FROM FICHIER_RSS WHERE \"Nom Fichier\" = ?"), {nom}, rs,
            db::TypeRecordset::Snapshot);
        // If the base cannot answer, nothing is known about the file, so it is neither renamed nor
        // deleted and waits for a later run.
        if (lu.echec()) continue;
        const bool enregistre = rs.premier().ok() && rs.courant();
        // A file the group base records was written whole and synced before
        // its rows were committed: whichever workstation finds it puts it in
        // place, the one that wrote it may have been killed on another host.
        if (enregistre) {
            // The rename would replace a file already in place under the final name, so this test
            // comes first.
            if (QFileInfo::exists(dossier.filePath(nom))) continue;
            if (Renommer(dossier.filePath(temporaire), dossier.filePath(nom)))
                EcrireTrace(ctx.requete, ctx.horloge,
                            QStringLiteral("Fichier ") + nom + QStringLiteral(" enregistré : mis en place"));
            continue;
        }
        // One the base does not know may still be written by its run: only
        // a run of this workstation known to be gone left it for good.
        if (!MarqueRunTerminee(marque)) continue;
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Fichier temporaire abandonné supprimé : ") + temporaire);
        QFile::remove(dossier.filePath(temporaire));
    }
}

// Handles the first NbFichiersPrets files of the list, each in its own transaction. Returns 0 at
// the end of the loop, otherwise the code of the abandon that stopped it; files committed before
// that stay recorded. The callbacks of suivi are optional and are tested before each call.
std::int32_t FormatageFichier(ContexteExecution& ctx, EtatFormatage& etat, const SuiviFormatage& suivi) {
    const ParametresFormatage& p = etat.parametres;
    const db::Base& g = ctx.bases.BaseGroupe;
    db::Espace& esp = ctx.bases.espace;
    // Done before the names are tested, so that files recorded earlier already stand under their
    // final names when the existence checks below look for them.
    RecupererFichiersInterrompus(ctx, p.RepertoireTeletransmission);
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    // Read once, so all the files of a run carry the same date and their numbers are checked
    // against it, even if midnight passes.
    const QString date = FormatAAAAMMJJ(ctx.horloge.aujourdhui());
    // Common exit for failures: tells the window, restores the pointer, writes the reply line and
    // hands the code back, so the caller can store or return it in one expression.
    auto abandon = [&](const QString& ligne, std::int32_t code) {
        if (suivi.message) suivi.message(QStringLiteral("Abandon du formatage de Fichier"));
        dialogues::definirPointeur(dialogues::Pointeur::Defaut);
        EcrireLigne(ctx, ligne);
        return code;
    };
    auto dejaEnAttente = [&](const QString& nom) {
        ctx.ihm().message(
            {QStringLiteral("Fichier ") + nom + QStringLiteral(" Déja en attente de télétransmission"),
             QStringLiteral("Génération Impossible"), dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Fichier Deja existant : ") + nom + QStringLiteral(" Abandon formatage "));
        return abandon(QStringLiteral("ERR0999  Fichier ") + nom +
                           QStringLiteral(" Déja en attente de télétransmission"),
                       -1);
    };

    // Tells the loop below how to go on: NumeroPris tries the same file with another number,
    // LotsPris drops the file and moves to the next, and Arret ends the run with the value left in
    // `code`.
    enum class Issue { Fait, NumeroPris, LotsPris, Arret };
    std::int32_t code = 0;
    // One file under `numero`: formatted, then written and recorded in one
    // transaction that first makes sure its lots and its number are still
    // free (another workstation may have filed the lots or used the number
    // meanwhile).
    auto faire = [&](FichierAFormater& f, const QString& numero) {
        // The identifier the file will most likely get; taken for good
        // inside the transaction that records it.
        std::int32_t idFichier = DernierIDFichier(ctx) + 1;
        f.IdFichier = idFichier;
        QString nom = NomFichierTransmission(idFichier, p.ExtensionTeletrans);
        // Directory and name are joined without a separator, so the configured directory has to
        // end with one. Testing here avoids formatting a file that could not be put in place.
        if (QFileInfo::exists(p.RepertoireTeletransmission + nom)) {
            code = dejaEnAttente(nom);
            return Issue::Arret;
        }

        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Table FSE_LOT : Lecture des LOTS pour chargement Bloc d'infos"));
        // The lot blocks follow one another in the order of IdLots; their total size is declared
        // in the header data and the same bytes are placed in the file.
        QByteArray lots;
        for (const std::int32_t idLot : f.IdLots) {
            db::Recordset rs;
            if (g.ouvrirRequete(QStringLiteral("SELECT \"LOT Facture\" FROM FSE_LOT WHERE IDAuto = ?"),
                                {idLot}, rs, db::TypeRecordset::Snapshot)
                    .ok() &&
                rs.premier().ok() && rs.courant())
                lots += rs.champ(QStringLiteral("LOT Facture")).octets();
        }

        const auto typeDestination = TypeDestination(ctx, p.TypeDestinataireFichier, f.Regime);
        if (!typeDestination) {
            ctx.ihm().message({QStringLiteral(" Le Régime ") + f.Regime + QStringLiteral(" est inexistant"),
                               QStringLiteral("Attention "), dialogues::Icone::Information,
                               dialogues::Boutons::OK, 0});
            code = abandon(QStringLiteral("ERR0999 Regime ") + f.Regime +
                               QStringLiteral(" Inexistant dans Table REGIME"),
                           -1);
            if (suivi.fermer) suivi.fermer();
            return Issue::Arret;
        }
        // Input of the library: grouping, file description and sender. The figures are padded with
        // zeros to fixed widths, so number "012" becomes "000012", 2 lots "002" and 5120 bytes
        // "0005120". The file identifier is not part of it, which is why it can still change
        // inside the transaction without formatting again.
        const QByteArray tampon =
            CoderGroupeChamps(10, {Octets(f.Regroupement)}) +
            CoderGroupeChamps(
                12, {Octets(date + QStringLiteral("0000")), Octets(numero.rightJustified(6, u'0')),
                     Octets(QString::number(f.NbLots()).rightJustified(3, u'0')),
                     Octets(QString::number(lots.size()).rightJustified(7, u'0')),
                     Octets(p.TypeApplicationFichier), Octets(*typeDestination),
                     Octets(IdentifiantDestination(p.typeNumerique(), f.Regime, f.CodeCentreInformatique,
                                                   f.CodeDestinataire))}) +
            CoderGroupeChamps(14, {Octets(p.TypeEmetteur), Octets(p.NoEmetteur), Octets(f.MessageFichier)});
        if (VisuGroupesSSV(ctx.requete)) {
            // The hourglass is lifted while the group window is open and put back for the rest of
            // the work.
            dialogues::definirPointeur(dialogues::Pointeur::Defaut);
            AfficherGroupeInfo(ctx.communs, tampon);
            dialogues::definirPointeur(dialogues::Pointeur::Sablier);
        }
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Appel fonction API Formater Fichier"));
        QByteArray sortie;
        // Called before the write transaction begins, so the group base is not held for writing
        // while the library works or an error window waits for the user.
        const AppelLexbrid appel = Formater_Fichier(ctx, tampon, sortie);
        if (!appel.effectue || appel.code != 0) {
            // Only the low 16 bits are kept, as an unsigned value: a returned -1 becomes 65535 for
            // the label, the reply line and the result.
            const std::int32_t c = std::int32_t(std::uint32_t(appel.code) & 0xFFFFu);
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Erreur fonction API Formater Fichier ") + CodeHexa(c));
            const QString texte = LibelleErreurSSV(ctx.bases.BaseDico, c);
            if (suivi.message) suivi.message(QStringLiteral("Abandon du formatage de Fichier"));
            AfficherMessageErreur(ctx.communs, c, texte,
                                  QStringLiteral("Fonction SSV : Formater Fichier ") + numero, QString());
            code = abandon(LigneErreurSSV(c, texte), c);
            AfficherGroupeInfo(ctx.communs, tampon);
            return Issue::Arret;
        }
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Recuperation Bloc Info pour Memo Fichier"));
        DonneesCartes& cartes = Cartes(ctx);
        // The decoded groups are shared through the context and reused from file to file. Clearing
        // them keeps the header and trailer of the previous file from ending up in this one if the
        // answer lacks a group.
        cartes.GroupeFichier20 = {};
        cartes.GroupeFichier21 = {};
        for (const GroupeInformation& gi : GroupesDeReponse(sortie))
            DecoderGroupe(cartes, gi.numero, gi.donnees);
        // Field 1 of group 20 goes before the lots and field 1 of group 21 after them; padding
        // comes last, over the assembled whole.
        const QByteArray contenu =
            EnregistrementsFichier(cartes.GroupeFichier20.Champ[1] + lots + cartes.GroupeFichier21.Champ[1]);

        // The records and the counter in one transaction, the file under a
        // temporary name meanwhile; its own name once they are committed.
        if (db::Erreur e = esp.commencerTransactionEcriture({&ctx.bases.BaseLocale, &g}); e.echec()) {
            code = abandon(
                QStringLiteral("ERR%1 Fichier non enregistré : %2")
                    .arg(QString::number(e.numero).rightJustified(4, u'0'), e.description.simplified()),
                e.numero);
            return Issue::Arret;
        }
        bool lotsPris = false, numeroPris = false;
        // The lots are tested first: if they are gone, a new number would not help, so the number
        // is not even looked up and LotsPris wins.
        db::Erreur e = LotsDejaEnFichier(g, f.IdLots, lotsPris);
        if (e.ok() && !lotsPris) e = NumeroFichierPris(g, p.NoEmetteur, numero, date, numeroPris);
        if (e.ok() && (lotsPris || numeroPris)) {
            // Nothing has been written yet; the rollback releases the bases before the loop tries
            // again or moves on.
            esp.annulerTransaction();
            return lotsPris ? Issue::LotsPris : Issue::NumeroPris;
        }
        if (e.echec()) {
            esp.annulerTransaction();
            const int c = CodeReponseBase(e);
            code = abandon(QStringLiteral("ERR%1 Fichier non enregistré : %2")
                               .arg(QString::number(c).rightJustified(4, u'0'), e.description.simplified()),
                           c);
            return Issue::Arret;
        }
        // The identifier is read again now that the write transaction is open, because another
        // workstation may have recorded a file since the first reading. If it took 12 meanwhile,
        // this file becomes 13, and the name and existence test are redone to match.
        idFichier = DernierIDFichier(ctx) + 1;
        f.IdFichier = idFichier;
        nom = NomFichierTransmission(idFichier, p.ExtensionTeletrans);
        const QString chemin = p.RepertoireTeletransmission + nom;
        if (QFileInfo::exists(chemin)) {
            // Rolled back before the message box opens, so that other workstations do not wait for
            // the user's answer.
            esp.annulerTransaction();
            code = dejaEnAttente(nom);
            return Issue::Arret;
        }
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Creation Fichier") + nom);
        const QString temporaire = p.RepertoireTeletransmission + NomTemporaire(nom);
        // The content must be complete on disk before the rows are committed:
        // RecupererFichiersInterrompus takes a recorded name as proof that its temporary file is
        // whole.
        if (!EcrireDurable(temporaire, contenu)) {
            esp.annulerTransaction();
            code = abandon(QStringLiteral("ERR0999 Fichier ") + nom + QStringLiteral(" non écrit dans ") +
                               p.RepertoireTeletransmission,
                           -1);
            return Issue::Arret;
        }
        // The size recorded is that of the padded content, as it stands on disk.
        e = Enregistrer(ctx, p, f, idFichier, nom, numero, contenu.size());
        if (e.ok()) e = esp.validerTransaction(true);
        if (e.echec()) {
            esp.annulerTransaction();
            // The rows are undone, so the temporary file has no record to complete and is removed
            // at once.
            QFile::remove(temporaire);
            const int c = CodeReponseBase(e);
            code =
                abandon(QStringLiteral("ERR%1 Fichier %2 non enregistré : %3")
                            .arg(QString::number(c).rightJustified(4, u'0'), nom, e.description.simplified()),
                        c);
            return Issue::Arret;
        }
        // A failed rename does not fail the file: its rows are committed and its temporary file is
        // kept, so the next run puts it in place from there.
        if (!Renommer(temporaire, chemin))
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Fichier ") + nom +
                            QStringLiteral(" : renommage différé au prochain formatage"));
        return Issue::Fait;
    };

    QList<FichierAFormater> faits;
    // The smaller of the two counts is taken, so a ready count larger than the list cannot lead
    // past its end.
    const qsizetype prets = std::min<qsizetype>(etat.NbFichiersPrets, etat.ListeFichiersAFormater.size());
    for (qsizetype i = 0; i < prets; ++i) {
        FichierAFormater& f = etat.ListeFichiersAFormater[i];
        // Each turn reads the counter and searches again. If 042 was free but another workstation
        // recorded it during the formatting, `faire` answers NumeroPris and the next turn finds
        // 042 in use and goes on to 043.
        for (int tour = 0;; ++tour) {
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Table PARAMETRES : Increment du No Fichier"));
            const QString numero = NumeroFichierLibre(
                g, p.NoEmetteur, parametres::LireParametre(ctx.bases, CodeParametre::DernierNumeroFichier),
                date);
            // Stops when no number is free, or after 999 formatting attempts have each lost their
            // number to another workstation, so the loop cannot run for ever.
            if (numero.isEmpty() || tour >= 999)
                return abandon(QStringLiteral("ERR0999 Plus de numéro de fichier libre pour l'émetteur ") +
                                   p.NoEmetteur,
                               -1);
            const Issue issue = faire(f, numero);
            // Each path of `faire` that answers Arret has set `code` and written its reply line
            // beforehand, so there is nothing more to report here.
            if (issue == Issue::Arret) return code;
            if (issue == Issue::NumeroPris) continue;
            if (issue == Issue::LotsPris) {
                // Another workstation put a lot of this file in a file of its
                // own: this file is dropped, its lots stay where they went.
                EcrireTrace(
                    ctx.requete, ctx.horloge,
                    QStringLiteral("Fichier non formaté : lots déjà mis en fichier par un autre poste"));
                f.IdFichier = 0;
            } else {
                faits << f;
            }
            break;
        }
    }
    // The files dropped are neither counted nor printed.
    etat.ListeFichiersAFormater = faits + etat.ListeFichiersAFormater.mid(prets);
    // The finished files now head the list, followed by those that were not ready. With 3 ready
    // out of 5 and one dropped, the list holds 4 files and this count is 2.
    etat.NbFichiersPrets = static_cast<std::int32_t>(faits.size());
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
    // Also returned when all the ready files were dropped; the count, then 0, is what tells that
    // nothing was produced.
    return 0;
}
