/*
 * Walks the user through the pending service messages about rejected transmission files, one at a
 * time, and applies the outcome to the lots of each file. charger fills TableMessage and sets
 * courant, the position from 1 that the display methods rely on; the lots of a message are read
 * when it is first shown. selection and decision set the conduct of a lot, ok applies the message
 * in one transaction, and annuler passes over it. Both move on through suivant until m_fini is
 * set. LotBloque then marks the lots that lotsManuels hands over for manual treatment.
 */
#include "returns/MessagesService.h"

#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "platform/db/Moteur.h"
#include "returns/AidesRetours.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace retours {

namespace {

// The reception date and time as the list shows it.
QString TexteDateHeure(const QString& stockee) {
    // Fractions of a second are cut off and the "T" form is accepted: "2024-03-15T10:20:30.123" is
    // shown as "15/03/2024 10:20:30". A text that can't be read is shown as stored.
    QString iso = stockee.left(19);
    if (iso.size() == 19 && iso.at(10) == u'T') iso[10] = u' ';
    const QDateTime d = LireDateHeureAuFormat(iso, FormatDateHeure::Iso);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : stockee;
}

// A backup copied back over the file of that name in the teletransmission
// directory, never elsewhere: the name is a plain file name.
bool RecopierSauvegarde(const QString& sauvegarde, const QString& repertoire, const QString& nom) {
    if (nom.isEmpty() || nom.contains(u'/') || nom == u"." || nom == u".." || !QFileInfo(sauvegarde).isFile())
        return false;
    const QString cible = repertoire + nom;
    // The copy is made under a provisional name, so a copy that fails halfway leaves the present
    // file of that name untouched.
    const QString provisoire = cible + QStringLiteral(".copie");
    // QFile::copy does not overwrite, so a provisional file left by a stopped run would make it
    // fail.
    QFile::remove(provisoire);
    if (!QFile::copy(sauvegarde, provisoire)) return false;
    // QFile::rename does not overwrite either, so the old file has to go first, and only once the
    // complete copy exists.
    if (QFile::exists(cible) && !QFile::remove(cible)) {
        QFile::remove(provisoire);
        return false;
    }
    return QFile::rename(provisoire, cible);
}

const QString kRejetTitre = QStringLiteral("Attention");

} // namespace

MessagesService::MessagesService(ContexteExecution& ctx) : m_ctx(ctx) {}

void MessagesService::trace(const QString& t) const {
    EcrireTrace(m_ctx.requete, m_ctx.horloge, t);
}

void MessagesService::charger() {
    RepTeletransmission = parametres::LireParametre(m_ctx.bases, CodeParametre::DossierPreparationFichiers);
    // File names are appended directly to this path, hence the final slash. An empty setting must
    // stay empty: ok tests for it, and adding the slash would turn it into the root directory.
    if (!RepTeletransmission.isEmpty() && !RepTeletransmission.endsWith(u'/')) RepTeletransmission += u'/';
    TableMessage.clear();
    courant = 0;
    m_fini = false;
    trace(
        QStringLiteral("Ouverture SQL sur Table FICHIERS_MESSAGES_SERVICE pour Chargement TableMessage() "));
    db::Recordset rs;
    if (m_ctx.bases.BaseGroupe
            .ouvrirRequete(
                QStringLiteral("SELECT *, CAST(DateHeureReception AS TEXT) AS CleTexte FROM "
                               "FICHIERS_MESSAGES_SERVICE WHERE DateRetraitement = '00000000' ORDER BY "
                               "rowid"),
                {}, rs, db::TypeRecordset::Snapshot)
            .ok() &&
        rs.premier().ok())
        for (; rs.courant(); rs.suivant()) {
            MessageService m;
            // The key keeps the stored text, unformatted, because MAJ_FichierMessage finds the row
            // again by comparing it with DateHeureReception. Only the copy made for display is
            // reformatted.
            m.cle = TexteChamp(rs, QStringLiteral("CleTexte"));
            m.DateHeureReception = TexteDateHeure(m.cle);
            m.CodeRejet = TexteChamp(rs, QStringLiteral("CodeRejet"));
            m.ContenuFichier = TexteChamp(rs, QStringLiteral("ContenuFichier"));
            m.TypeMessageService =
                static_cast<std::int32_t>(rs.champ(QStringLiteral("TypeMessageService")).entier());
            m.Email_Emetteur = TexteChamp(rs, QStringLiteral("Email_Emetteur"));
            m.IdFichier = static_cast<std::int32_t>(rs.champ(QStringLiteral("IdFichier")).entier());
            TableMessage << m;
        }
    // A failed query ends here as well, and looks the same as having no pending message.
    if (TableMessage.isEmpty()) {
        m_fini = true;
        return;
    }
    courant = 1;
    AffichageMessage();
}

void MessagesService::AffichageMessage() {
    if (aMessage()) RechercheFSE_Fichier(courant);
}

void MessagesService::RechercheFSE_Fichier(int indice) {
    MessageService& e = TableMessage[indice - 1];
    if (e.lotsLus) return;
    // Set before the query, so the lots are read once at most. Showing the message again neither
    // adds them twice nor loses the conducts chosen by the user; after a failed query the message
    // simply has no lots.
    e.lotsLus = true;
    trace(QStringLiteral("Ouverture SQL sur FSE et FSE_LOT pour Complement Chargement TableMessage() "));
    db::Recordset rs;
    if (m_ctx.bases.BaseGroupe
            .ouvrirRequete(QStringLiteral("SELECT FSE_LOT.IDAuto AS IdAutoLot, FSE.\"No Lot\" AS NoLotFSE, "
                                          "FSE.NBArlNegatif AS ArlNegatifs FROM FSE INNER JOIN FSE_LOT ON "
                                          "FSE.IDLot = FSE_LOT.IDAuto WHERE FSE_LOT.IDFichier = ? ORDER BY "
                                          "FSE_LOT.IDAuto, FSE.No_Facture"),
                           {e.IdFichier}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec())
        return;
    std::int64_t precedent = 0;
    for (; rs.courant(); rs.suivant()) {
        const std::int64_t id = rs.champ(QStringLiteral("IdAutoLot")).entier();
        // The rows are sheets sorted by lot, so a change of id opens a new lot: ids 7, 7, 9 give
        // two lots with 2 and 1 sheets. The test for an empty list covers a first id of 0, which
        // equals the initial value of precedent.
        if (id != precedent || e.lots.isEmpty()) {
            LotMessage l;
            l.IdLot = static_cast<std::int32_t>(id);
            l.NoLot = static_cast<std::int32_t>(rs.champ(QStringLiteral("NoLotFSE")).entier());
            l.Conduite = QStringLiteral("R");
            e.lots << l;
            precedent = id;
        }
        LotMessage& l = e.lots.last();
        ++l.NbFactures;
        // One sheet with a negative acknowledgement is enough to block the whole lot.
        if (rs.champ(QStringLiteral("ArlNegatifs")).entier() >= 1) {
            l.LotBloque = true;
            l.Conduite = QStringLiteral("M");
        }
    }
}

QString MessagesService::compteur() const {
    return QStringLiteral("Message ") + QString::number(courant) + QStringLiteral(" / ") +
           QString::number(TableMessage.size());
}

QString MessagesService::titre() const {
    if (!aMessage()) return {};
    switch (message().TypeMessageService) {
    case 1:
        return QStringLiteral("Traitement d'un Message de Service Rejet SMTP");
    case 2:
        return QStringLiteral("Traitement d'un Message de Service Rejet Fichier");
    case 3:
        return QStringLiteral("Traitement d'un Message de Service Rejet Virus");
    default:
        return {};
    }
}

QString MessagesService::texteMessage() const {
    if (!aMessage()) return {};
    const MessageService& m = message();
    if (m.TypeMessageService == 1 || m.TypeMessageService == 3)
        return QStringLiteral("Le Type de Rejet nous permet de retraiter le fichier de FSE");
    if (m.TypeMessageService != 2) return {};
    return messageRouge() ? QStringLiteral("Le Code Rejet ne nous permet pas de retraiter les Lots de FSE")
                          : QStringLiteral("Le Code Rejet nous permet de réemettre Les Lots de FSE indiqués");
}

// An empty code counts as red too. The codes that are not red are the same two that traiter acts
// on, so the text shown and the treatment must change together.
bool MessagesService::messageRouge() const {
    if (!aMessage() || message().TypeMessageService != 2) return false;
    const QString c = message().CodeRejet;
    return !(c.startsWith(u'2') || c.startsWith(u'3'));
}

QString MessagesService::origine() const {
    return aMessage() ? QStringLiteral("Reçu le ") + message().DateHeureReception + QStringLiteral(" de ") +
                            message().Email_Emetteur
                      : QString();
}

QList<LigneLotMessage> MessagesService::lignes() const {
    QList<LigneLotMessage> r;
    if (!aMessage()) return r;
    for (const LotMessage& l : message().lots) {
        LigneLotMessage ligne;
        ligne.noLot = QString::number(l.NoLot);
        ligne.nbFactures = QString::number(l.NbFactures);
        // The block is tested before the conduct, since a blocked lot also carries "M" and would
        // otherwise be announced as the user's own choice.
        ligne.conduite = l.LotBloque          ? QStringLiteral("Ce Lot de FSE ne sera pas ré-émis")
                         : l.Conduite == u"M" ? QStringLiteral("Ce Lot sera traité manuellement")
                                              : QStringLiteral("Ce Lot de FSE va être ré-émis");
        ligne.magenta = l.LotBloque;
        r << ligne;
    }
    return r;
}

// True only when the conduct of this lot may be changed: a type 2 message, a code starting with
// "3" and a lot that is not blocked. effacer becomes true only for a blocked lot; the other
// refusals leave it false.
bool MessagesService::selection(int ligne, bool& effacer) {
    effacer = false;
    if (!aMessage() || ligne < 0 || ligne >= message().lots.size()) return false;
    const MessageService& m = message();
    if (m.TypeMessageService != 2 || !m.CodeRejet.startsWith(u'3')) {
        m_ctx.ihm().information(
            QStringLiteral("Vous ne pouvez changer de conduite à tenir que pour les messages "
                           "de 'rejets Fichiers' de type 3xxx"),
            kRejetTitre);
        return false;
    }
    const LotMessage& l = m.lots.at(ligne);
    if (l.LotBloque) {
        m_ctx.ihm().information(
            QStringLiteral("Le lot de FSE ") + QString::number(l.NoLot) +
                QStringLiteral(" ne peut-être ré-émis ! \r\nLe nombre maximal d'envois est "
                               "atteint."),
            kRejetTitre);
        effacer = true;
        return false;
    }
    return true;
}

void MessagesService::decision(int ligne, const QString& lettre) {
    // By the row, not by the lot number: two lots of one file may share it.
    if (!aMessage() || ligne < 0 || ligne >= message().lots.size()) return;
    LotMessage& l = TableMessage[courant - 1].lots[ligne];
    // The letter is stored unchecked. traiter compares it with "M" alone, so any other letter
    // means that the lot is sent again.
    if (!l.LotBloque) l.Conduite = lettre;
}

// Runs inside the transaction opened by ok: on false, the caller rolls back the database and
// restores the lots in memory. boites and titres grow together, one title for each text, and are
// shown by the caller only after the commit.
bool MessagesService::traiter(MessageService& e, QStringList& boites, QStringList& titres, bool& copier) {
    const db::Base& g = m_ctx.bases.BaseGroupe;
    const QString aujourdhui = FormatAAAAMMJJ(m_ctx.horloge.aujourdhui());
    const bool rejetFichier = e.TypeMessageService == 2;
    // An empty code gives a null character, which matches neither '2' nor '3' and so follows the
    // path of the codes that allow no re-emission.
    const QChar code = e.CodeRejet.isEmpty() ? QChar() : e.CodeRejet.at(0);
    copier = !rejetFichier;
    const auto boite = [&](const QString& noLot, const QString& titre) {
        boites << QStringLiteral("Les FSE du Lot ") + noLot +
                      QStringLiteral(" devront être traitées manuellement ! ");
        titres << titre;
    };
    for (LotMessage& l : e.lots) {
        // With any other code no lot is touched; the message alone is marked, at the end.
        if (rejetFichier && code != u'2' && code != u'3') break;
        db::Recordset lot;
        if (g.ouvrirRequete(
                 QStringLiteral(
                     "SELECT \"No LOT\", NbReemissions, \"No Fichier\" FROM FSE_LOT WHERE IDAuto = ?"),
                 {l.IdLot}, lot, db::TypeRecordset::Snapshot)
                .echec())
            return false;
        // A lot that no longer has a row is passed over and does not fail the message.
        if (lot.premier().echec() || !lot.courant()) continue;
        // A lot an earlier notice of this file already gave back for a new
        // file (the same rejection received twice) is not given back again,
        // nor sent to manual treatment for it: it goes out once more.
        if (rejetFichier && code == u'2' && TexteChamp(lot, QStringLiteral("No Fichier")) == u"000000") {
            // The block may have been set on loading, from the negative counts of the sheets. It
            // is cleared so that lotsManuels does not return a lot that is about to go out.
            l.LotBloque = false;
            continue;
        }
        const QString noLot = TexteChamp(lot, QStringLiteral("No LOT"));
        // Read again from the lot's row within the transaction, so a re-emission recorded since
        // the message was loaded counts. A lot is given one re-emission: at 0 it may go out again,
        // at 1 it is left to manual treatment.
        const bool maximum = lot.champ(QStringLiteral("NbReemissions")).entier() >= 1;
        lot.fermer();
        // Each branch below also dates the ARL, which takes the lot out of the list made by
        // RechercheLotsSansART.
        QString miseAJour = QStringLiteral("\"Date ARL\" = ?");
        int erreur = 0;
        if (maximum || (rejetFichier && code == u'3' && l.Conduite == u"M")) {
            l.LotBloque = true;
            if (maximum)
                boite(noLot, !rejetFichier  ? QStringLiteral("Attention Rejet ")
                             : code == u'2' ? QStringLiteral("Attention Rejet Fichier (Code 2)")
                                            : QStringLiteral("Attention Rejet Fichier (Code 3)"));
            // Outside type 2 the file goes out again as a whole, so a single lot at its maximum
            // holds back the copy for all its lots.
            if (!rejetFichier) copier = false;
            erreur = MarqueEtatMALot(g, l.IdLot, m_ctx.horloge);
        } else if (rejetFichier && code == u'2') {
            // The lot leaves its rejected file to be put into a new one. The number '000000' is
            // also the mark that the test above recognises when the same rejection comes in twice.
            miseAJour += QStringLiteral(", Archive = 0, \"No Fichier\" = '000000', NbReemissions = "
                                        "coalesce(NbReemissions, 0) + 1");
            erreur = IncrementeARLNegatifLot(g, l.IdLot);
        } else if (rejetFichier) {
            erreur = RemetLotEnEnvoi(g, l.IdLot);
        } else {
            // The lot keeps its file number here, because ok puts the same file back from its
            // backup.
            miseAJour += QStringLiteral(", NbReemissions = coalesce(NbReemissions, 0) + 1");
            erreur = IncrementeARLNegatifLot(g, l.IdLot);
        }
        // A lot without sheets (3021) is no failure.
        if (erreur != 0 && erreur != db::code::PasEnregistrementCourant) return false;
        if (g.executer(QStringLiteral("UPDATE FSE_LOT SET %1 WHERE IDAuto = ?").arg(miseAJour),
                       {aujourdhui, l.IdLot})
                .echec())
            return false;
    }
    // Last, so that a message already processed elsewhere undoes the lot changes with it. A file
    // rejection with another code gets 99999999 instead of today: it leaves the pending list but
    // remains distinct from a treated one.
    return MAJ_FichierMessage(courant, !rejetFichier || code == u'2' || code == u'3');
}

// True means that the walk has moved on or is over, even when another workstation had done the
// work. False leaves the same message current, with its lots as they were.
bool MessagesService::ok() {
    if (!aMessage()) {
        m_fini = true;
        return true;
    }
    MessageService& e = TableMessage[courant - 1];
    // Type 2 messages are let through without a directory, as they never copy a file.
    if (e.TypeMessageService != 2 && RepTeletransmission.isEmpty()) {
        m_ctx.ihm().information(
            QStringLiteral("Traitement de ce Message de Service Impossible, \r\n Le répertoire "
                           "des Fichiers de Transmission n'est pas paramétré !"),
            QStringLiteral("Traitement Impossible"));
        return false;
    }
    db::Espace& esp = m_ctx.bases.espace;
    QStringList boites, titres;
    bool copier = false;
    // traiter changes LotBloque as it goes, and a rollback of the database does not undo that in
    // memory.
    const QList<LotMessage> avant = e.lots;
    // The lots and the message's processing date go together.
    m_dejaTraite = false;
    // The order of the conditions matters: traiter runs only once the transaction is open, and the
    // commit only after it has succeeded.
    if (esp.commencerTransactionEcriture({&m_ctx.bases.BaseGroupe}).echec() ||
        !traiter(e, boites, titres, copier) || esp.validerTransaction(true).echec()) {
        if (esp.niveauTransaction() > 0) esp.annulerTransaction();
        e.lots = avant;
        if (m_dejaTraite) {
            // Another workstation processed it since this one loaded it:
            // its lots are not given back or sent to manual treatment twice,
            // nor handed to the manual lot window by this one.
            for (LotMessage& l : e.lots)
                l.LotBloque = false;
            trace(QStringLiteral("Message de service déjà traité par un autre poste : Clef ") +
                  e.DateHeureReception);
            m_ctx.ihm().information(
                QStringLiteral("Ce message de service a déjà été traité par un autre poste : rien n'a été "
                               "modifié."),
                QStringLiteral("Traitement Impossible"));
            suivant();
            return true;
        }
        m_ctx.ihm().information(QStringLiteral("Le message de service n'a pas pu être traité : rien n'a été "
                                               "modifié."),
                                QStringLiteral("Traitement Impossible"), dialogues::Icone::Exclamation);
        return false;
    }
    // Shown after the commit, so that no lot is announced for manual treatment and then rolled
    // back.
    for (qsizetype i = 0; i < boites.size(); ++i)
        m_ctx.ihm().information(boites[i], titres[i]);
    // A file copy can't be rolled back, so it waits for the commit. If it fails, the message stays
    // processed and the user is told which file and which backup are concerned.
    if (copier) {
        db::Recordset f;
        if (m_ctx.bases.BaseGroupe
                .ouvrirRequete(
                    QStringLiteral("SELECT \"Nom Sauvegarde\", \"Nom Fichier\" FROM FICHIER_RSS WHERE "
                                   "IdAuto = ?"),
                    {e.IdFichier}, f, db::TypeRecordset::Snapshot)
                .ok() &&
            f.premier().ok() && f.courant()) {
            const QString sauvegarde = TexteChamp(f, QStringLiteral("Nom Sauvegarde"));
            const QString nom = TexteChamp(f, QStringLiteral("Nom Fichier"));
            if (!RecopierSauvegarde(sauvegarde, RepTeletransmission, nom)) {
                trace(QStringLiteral("Copie impossible de ") + sauvegarde + QStringLiteral(" vers ") +
                      RepTeletransmission + nom);
                m_ctx.ihm().information(QStringLiteral("Le fichier ") + nom +
                                            QStringLiteral(" n'a pas pu être remis en émission depuis sa "
                                                           "sauvegarde ") +
                                            sauvegarde + u'.',
                                        QStringLiteral("Traitement Impossible"),
                                        dialogues::Icone::Exclamation);
            }
        }
    }
    suivant();
    return true;
}

// Nothing is written: the message keeps '00000000' and comes back at the next charger. The blocks
// are cleared so that lotsManuels leaves out the lots of a message the user passed over.
void MessagesService::annuler() {
    if (!aMessage()) {
        m_fini = true;
        return;
    }
    for (LotMessage& l : TableMessage[courant - 1].lots)
        l.LotBloque = false;
    suivant();
}

// The walk only goes forward. On the last message courant keeps its value and m_fini alone tells
// that it is over.
void MessagesService::suivant() {
    if (courant < TableMessage.size()) {
        ++courant;
        AffichageMessage();
    } else {
        m_fini = true;
    }
}

bool MessagesService::MAJ_FichierMessage(int indice, bool dateDuJour) {
    const MessageService& e = TableMessage.at(indice - 1);
    const QString fin = QStringLiteral(" Id Fichier ") + QString::number(e.IdFichier);
    trace(QStringLiteral("Ouverture Table FICHIERS_MESSAGES_SERVICE pour MAJ DateTraitement"));
    int touchees = 0;
    // Only a message still pending: the one another workstation processed
    // meanwhile is not processed again (the caller's transaction then rolls
    // back what it did to the lots).
    const db::Erreur err = m_ctx.bases.BaseGroupe.executer(
        QStringLiteral(
            "UPDATE FICHIERS_MESSAGES_SERVICE SET DateRetraitement = ? WHERE DateHeureReception = ? "
            "AND DateRetraitement = '00000000'"),
        {dateDuJour ? FormatAAAAMMJJ(m_ctx.horloge.aujourdhui()) : QStringLiteral("99999999"), e.cle},
        &touchees);
    if (err.echec()) return false;
    // No row changed means that the message is no longer pending. m_dejaTraite lets ok tell this
    // case from a database error, as both return false.
    if (touchees == 0) {
        trace(QStringLiteral("Mise a Jour Impossible : Clef ") + e.DateHeureReception +
              QStringLiteral(" Non trouvée") + fin);
        m_dejaTraite = true;
        return false;
    } else
        trace((dateDuJour ? QStringLiteral("MAJ OK : Clef ") : QStringLiteral("MAJ 99999999 : Clef ")) +
              e.DateHeureReception + fin);
    trace(QStringLiteral("Fermeture Table FICHIERS_MESSAGES_SERVICE apres MAJ DateTraitement"));
    return true;
}

// Meant for the end of the walk: before that, the message on display may hold blocks from loading
// that ok or annuler has yet to settle. A lot blocked under two messages is returned once, so 7, 9
// and then 7 give 7, 9.
QList<std::int32_t> MessagesService::lotsManuels() const {
    QList<std::int32_t> r;
    for (const MessageService& m : TableMessage)
        for (const LotMessage& l : m.lots)
            if (l.LotBloque && !r.contains(l.IdLot)) r << l.IdLot;
    return r;
}

} // namespace retours
