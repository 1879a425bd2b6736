#include "cardpayment/DebitsCB.h"
#include "platform/db/IssueIncertaine.h"

#include "cardpayment/LiaisonCB.h"
#include "common/Bases.h"
#include "common/EtatRequete.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/dialogs/Question.h"
#include "platform/sys/FichierNeuf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTable = QStringLiteral("DEBITS_CB");
const QString kDefinition = QStringLiteral(
    "CREATE TABLE \"%1\" (NoDebit LONG NOT NULL, DateHeure TEXT(19), Commande TEXT(3), "
    "Centimes LONG, Devise SHORT, Etat SHORT, Autorisation TEXT(16), IdFsoin LONG, "
    "NoDossier LONG, ReponseNonRemise LONG, Operation SHORT, CentimesDemandes LONG, CONSTRAINT PrimaryKey "
    "PRIMARY KEY (NoDebit))");
const QString kDossier = QStringLiteral("NoDossier");
const QString kOperation = QStringLiteral("Operation");
// The amount asked, kept when the terminal's answer puts the amount it
// debited in Centimes: a debit of another amount is still its payment's.
const QString kDemande = QStringLiteral("CentimesDemandes");
// Not 0 from the row's closing with its host's answer until its run has
// said the file written (-1: its hidden answer file carries the debit's
// number; 1: there is none to tell by; rows of an earlier version hold the
// process that wrote it): a row closed whose answer may not have reached
// the host is open again for the next payment. Not replayed by a later run as other
// host files are: a stale success answer rewritten by a run that debits
// nothing would tell the host of a payment never made.
const QString kRemise = QStringLiteral("ReponseNonRemise");
const QString kFormatDate = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kTitre = QStringLiteral("Paiement par Carte Bancaire");

bool tableExiste(const db::Base& locale) {
    return locale.ouverte() && !locale.nomReel(kTable).isEmpty();
}

// The table as this version writes it: made, or given the columns a first
// version of it lacked (the patient file, the hand-over of its answer, the
// operation, the amount asked).
db::Erreur preparerTable(const db::Base& locale) {
    if (!tableExiste(locale)) return locale.executer(kDefinition.arg(kTable));
    db::DefinitionTable def;
    if (const db::Erreur e = locale.definitionTable(kTable, def); e.echec()) return e;
    const std::pair<QString, db::TypeChamp> colonnes[] = {{kDossier, db::TypeChamp::Long},
                                                          {kRemise, db::TypeChamp::Long},
                                                          {kOperation, db::TypeChamp::Entier},
                                                          {kDemande, db::TypeChamp::Long}};
    for (const auto& [nom, type] : colonnes) {
        if (def.champ(nom)) continue;
        db::DefinitionChamp champ;
        champ.nom = nom;
        champ.type = type;
        if (const db::Erreur e = locale.ajouterChamp(kTable, champ); e.echec()) return e;
    }
    return {};
}

void tracer(const EtatRequete& requete, const Horloge& horloge, const QString& quoi, const db::Erreur& e) {
    EcrireTrace(requete, horloge, QStringLiteral("Débit carte non noté (%1) : %2").arg(quoi, e.description));
}

// Why the base refused, as a box says it between brackets: the engine's
// words (held by another workstation, disk full…), not a guess.
QString raisonBase(const db::Erreur& e) {
    QString r = e.description.trimmed();
    if (r.endsWith(u'.')) r.chop(1);
    return r.isEmpty() ? QStringLiteral("erreur %1 de la base").arg(e.numero) : r;
}

void direRaison(QString* raison, const db::Erreur& e) {
    if (raison) *raison = raisonBase(e);
}

// One statement, committed on its own so that it is on the disk before the
// terminal is asked or the run goes on.
db::Erreur executerSeul(db::BasesOuvertes& bases, const QString& sql, const QList<db::Valeur>& valeurs) {
    db::Espace& espace = bases.espace;
    if (const db::Erreur e = espace.commencerTransactionEcriture({&bases.BaseLocale}); e.echec()) return e;
    if (const db::Erreur e = bases.BaseLocale.executer(sql, valeurs); e.echec()) {
        espace.annulerTransaction();
        return e;
    }
    return bases::ValiderEcritures(bases, true);
}

} // namespace

std::int32_t NoterDemandeDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                 Montant montant, std::int32_t devise, std::int32_t dossier,
                                 std::int16_t operation, QString* raison) {
    const db::Base& locale = bases.BaseLocale;
    if (!locale.ouverte()) return 0;
    if (locale.lectureSeule()) {
        EcrireTrace(requete, horloge, QStringLiteral("Débit carte non noté : base locale en lecture seule."));
        if (raison) *raison = QStringLiteral("base locale en lecture seule");
        return -1;
    }
    if (const db::Erreur e = preparerTable(locale); e.echec()) {
        tracer(requete, horloge, QStringLiteral("table"), e);
        direRaison(raison, e);
        return -1;
    }
    // The number is read and used under the write lock: two workstations on
    // one local base never share one.
    db::Espace& espace = bases.espace;
    if (const db::Erreur e = espace.commencerTransactionEcriture({&locale}); e.echec()) {
        tracer(requete, horloge, QStringLiteral("demande"), e);
        direRaison(raison, e);
        return -1;
    }
    db::Recordset rs;
    std::int32_t numero = 0;
    db::Erreur e = locale.ouvrirRequete(
        QStringLiteral("SELECT MAX(NoDebit) AS Dernier FROM \"%1\"").arg(kTable), {}, rs);
    if (e.ok()) {
        numero = static_cast<std::int32_t>(rs.champ(QStringLiteral("Dernier")).entier()) + 1;
        rs.fermer();
        e = locale.executer(
            QStringLiteral(
                "INSERT INTO \"%1\" (NoDebit, DateHeure, Commande, Centimes, Devise, Etat, IdFsoin, "
                "NoDossier, Operation, CentimesDemandes) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)")
                .arg(kTable),
            {numero, horloge.maintenant().toString(kFormatDate), requete.CodeCommande,
             montant.centimesArrondis(), devise, static_cast<int>(etat_debit_cb::Demande), dossier,
             static_cast<int>(operation), montant.centimesArrondis()});
    }
    if (e.ok())
        e = bases::ValiderEcritures(bases, true);
    else
        espace.annulerTransaction();
    if (e.echec()) {
        tracer(requete, horloge, QStringLiteral("demande"), e);
        direRaison(raison, e);
        return -1;
    }
    return numero;
}

void NoterResultatDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          const DebitCB& debit) {
    if (debit.numero <= 0 || !tableExiste(bases.BaseLocale)) return;
    const db::Erreur e = executerSeul(
        bases,
        QStringLiteral(
            "UPDATE \"%1\" SET Centimes = ?, Devise = ?, Etat = ?, Autorisation = ? WHERE NoDebit = ?")
            .arg(kTable),
        {debit.montant.centimesArrondis(), debit.devise, static_cast<int>(debit.etat), debit.autorisation,
         debit.numero});
    if (e.echec()) tracer(requete, horloge, QStringLiteral("résultat"), e);
}

bool MarquerDebitEnregistreCB(db::BasesOuvertes& bases, std::int32_t numero, std::int32_t IdFsoin) {
    if (numero <= 0 || !tableExiste(bases.BaseLocale)) return true;
    return bases.BaseLocale
        .executer(QStringLiteral("UPDATE \"%1\" SET Etat = ?, IdFsoin = ? WHERE NoDebit = ?").arg(kTable),
                  {static_cast<int>(etat_debit_cb::Enregistre), IdFsoin, numero})
        .ok();
}

bool CloreDebitRemisCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                       DebitCB& debit, std::int32_t remise, QString* raison, db::Erreur* doute) {
    if (debit.numero <= 0 || !tableExiste(bases.BaseLocale)) {
        if (raison) *raison = QStringLiteral("table des débits absente");
        return false;
    }
    db::Erreur e = preparerTable(bases.BaseLocale);
    if (e.ok())
        e = executerSeul(
            bases,
            QStringLiteral("UPDATE \"%1\" SET Centimes = ?, Devise = ?, Etat = ?, Autorisation = ?, "
                           "ReponseNonRemise = ? WHERE NoDebit = ?")
                .arg(kTable),
            {debit.montant.centimesArrondis(), debit.devise, static_cast<int>(etat_debit_cb::Enregistre),
             debit.autorisation, remise != 0 ? remise : 1, debit.numero});
    if (e.echec()) {
        tracer(requete, horloge, QStringLiteral("réponse"), e);
        direRaison(raison, e);
        if (doute && db::issueIncertaine(e)) *doute = e;
        return false;
    }
    debit.etat = etat_debit_cb::Enregistre;
    return true;
}

bool RenommerReponseCacheeCB(const QString& cache, const QString& chemin, QString* raison) {
    const QFileInfo i(chemin);
    const int dossier =
        ::open(QFile::encodeName(i.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int erreur = 0;
    if (dossier < 0) {
        erreur = errno;
    } else {
        // Through the descriptor /proc gives the folder, as the other
        // writes of the exchange files name it (renameat without /proc).
        const QByteArray de = QFile::encodeName(QFileInfo(cache).fileName());
        const QByteArray vers = QFile::encodeName(i.fileName());
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(dossier) + '/';
        const int r = ::access("/proc/self/fd", X_OK) == 0
                          ? ::rename((proc + de).constData(), (proc + vers).constData())
                          : ::renameat(dossier, de.constData(), dossier, vers.constData());
        if (r != 0) erreur = errno;
        ::close(dossier);
    }
    if (erreur == 0) return true;
    if (raison) {
        // A name taken by a folder or another thing than a file is said
        // as the other writes say it: the host may free it.
        struct stat st {};
        const bool autreChose =
            ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 && !S_ISREG(st.st_mode);
        *raison = autreChose || erreur == EISDIR || erreur == ENOTDIR
                      ? fichiers::TexteIssue(fichiers::Issue::NomRefuse)
                  : erreur == ENOSPC || erreur == EDQUOT ? fichiers::TexteIssue(fichiers::Issue::DisquePlein)
                                                         : fichiers::TexteIssue(fichiers::Issue::Echec);
    }
    return false;
}

bool RouvrirDebitNonRemisCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                            DebitCB& debit) {
    if (debit.numero <= 0 || !tableExiste(bases.BaseLocale)) return false;
    const db::Erreur e = executerSeul(
        bases,
        QStringLiteral("UPDATE \"%1\" SET Etat = ?, ReponseNonRemise = 0 WHERE NoDebit = ?").arg(kTable),
        {static_cast<int>(etat_debit_cb::Effectue), debit.numero});
    if (e.echec()) {
        tracer(requete, horloge, QStringLiteral("réouverture"), e);
        return false;
    }
    debit.etat = etat_debit_cb::Effectue;
    return true;
}

void NoterReponseRemiseCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          const DebitCB& debit) {
    if (debit.numero <= 0 || !tableExiste(bases.BaseLocale)) return;
    const db::Erreur e = executerSeul(
        bases, QStringLiteral("UPDATE \"%1\" SET ReponseNonRemise = 0 WHERE NoDebit = ?").arg(kTable),
        {debit.numero});
    if (e.echec()) tracer(requete, horloge, QStringLiteral("réponse remise"), e);
}

QString MarquerRemiseCB(const QString& cache, std::int32_t numero) {
    const QFileInfo i(cache);
    const QString prefixe = QStringLiteral(".B_PCB.REP.");
    if (numero <= 0 || !i.fileName().startsWith(prefixe)) return {};
    const QString marque = i.absolutePath() + u'/' + prefixe + QStringLiteral("D%1.").arg(numero) +
                           i.fileName().mid(prefixe.size());
    // Its own hidden file, renamed within the folder: the new name holds
    // the process and the random part, so nothing else stands there.
    if (std::rename(QFile::encodeName(cache).constData(), QFile::encodeName(marque).constData()) != 0)
        return {};
    return marque;
}

bool RetirerRemisesAnciennesCB(const QString& repertoire, std::int32_t numero, const QString& garder,
                               QString* raison) {
    if (numero <= 0) return true;
    const QRegularExpression nom(QStringLiteral("^\\.B_PCB\\.REP\\.D%1\\.").arg(numero));
    const QString sien = QFileInfo(garder).fileName();
    const QDir dossier(repertoire);
    for (const QString& f : dossier.entryList({QStringLiteral(".B_PCB.REP.D*")},
                                              QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (f == sien || !nom.match(f).hasMatch()) continue;
        if (::unlink(QFile::encodeName(dossier.filePath(f)).constData()) == 0 || errno == ENOENT) continue;
        if (raison)
            *raison = QStringLiteral("l'ancienne réponse cachée %1 n'a pas pu être retirée : %2")
                          .arg(f, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

namespace {

DebitCB ligneDebit(const db::Recordset& rs) {
    DebitCB d;
    d.numero = static_cast<std::int32_t>(rs.champ(QStringLiteral("NoDebit")).entier());
    d.montant = Montant::depuisCentimes(rs.champ(QStringLiteral("Centimes")).entier());
    d.devise = static_cast<std::int32_t>(rs.champ(QStringLiteral("Devise")).entier());
    d.etat = static_cast<std::int16_t>(rs.champ(QStringLiteral("Etat")).entier());
    d.autorisation = rs.champ(QStringLiteral("Autorisation")).texte();
    d.dateHeure = LireDateHeureAuFormat(rs.champ(QStringLiteral("DateHeure")).texte(), FormatDateHeure::Iso);
    d.commande = rs.champ(QStringLiteral("Commande")).texte();
    if (rs.indiceChamp(kDossier) >= 0) d.dossier = static_cast<std::int32_t>(rs.champ(kDossier).entier());
    if (rs.indiceChamp(kDemande) >= 0) d.demande = Montant::depuisCentimes(rs.champ(kDemande).entier());
    if (rs.indiceChamp(kOperation) >= 0) {
        const auto operation = static_cast<std::int16_t>(rs.champ(kOperation).entier());
        if (operation == operation_cb::Credit || operation == operation_cb::Annulation)
            d.operation = operation;
    }
    return d;
}

QList<DebitCB> lireDebits(const db::BasesOuvertes& bases, const QString& condition,
                          const QList<db::Valeur>& valeurs) {
    QList<DebitCB> debits;
    const db::Base& locale = bases.BaseLocale;
    if (!tableExiste(locale)) return debits;
    db::Recordset rs;
    if (locale
            .ouvrirRequete(
                QStringLiteral("SELECT * FROM \"%1\" WHERE %2 ORDER BY NoDebit").arg(kTable, condition),
                valeurs, rs)
            .echec())
        return debits;
    for (; !rs.finFichier(); rs.suivant())
        debits << ligneDebit(rs);
    return debits;
}

// The unpaid items' collection and a care sheet's payment are not the same
// payment, even for one patient file.
bool memeGenre(const QString& a, const QString& b) {
    return (a == u"CTA") == (b == u"CTA");
}

// The patient file says the debit was made for this payment's patient.
bool duDossier(const DebitCB& d, const PaiementAttenduCB& p) {
    return p.dossier != 0 && d.dossier == p.dossier && memeGenre(d.commande, p.commande);
}

// The user may say the debit is this payment's: one of its patient file
// (what it debited above the due becomes the file's trop-percu), or one made
// without a file within its amount, or, for a payment without a file, one
// without a file of its amount, debited or asked: a terminal may debit
// another amount than the one asked (any, when the amount is still to
// type); none by amount when nothing is due.
bool peutEtreCeluiDe(const DebitCB& d, const PaiementAttenduCB& p) {
    if (d.devise != p.devise) return false;
    if (p.dossier != 0) return duDossier(d, p) || (d.dossier == 0 && d.montant <= p.montant);
    if (p.rienDu) return false;
    return d.dossier == 0 &&
           (p.montant.estNul() || d.montant == p.montant || (!d.demande.estNul() && d.demande == p.montant));
}

QString quand(const DebitCB& d) {
    return QStringLiteral("le %1 à %2")
        .arg(FormatJJMMAAAA(d.dateHeure.date()), d.dateHeure.toString(QStringLiteral("HH:mm")));
}

QString montant(const DebitCB& d) {
    return FormatMontant2(d.montant) + u' ' + LettreDeviseCB(d.devise);
}

} // namespace

DebitCB LireDebitCB(const db::BasesOuvertes& bases, std::int32_t numero) {
    if (numero == 0) return {};
    return lireDebits(bases, QStringLiteral("NoDebit = ?"), {numero}).value(0);
}

QList<DebitCB> LireDebitsOuvertsCB(const db::BasesOuvertes& bases) {
    // Filtered here, not in the query: a table of a first version has no
    // operation column until its next row.
    QList<DebitCB> ouverts =
        lireDebits(bases, QStringLiteral("Etat IN (?, ?)"),
                   {static_cast<int>(etat_debit_cb::Demande), static_cast<int>(etat_debit_cb::Effectue)});
    ouverts.removeIf([](const DebitCB& d) {
        return d.operation != operation_cb::Debit && d.etat != etat_debit_cb::Demande;
    });
    return ouverts;
}

namespace {

// The closed rows owing their answer whose hand-over wrote a hidden file are
// settled by it: still there, the answer never reached the host (the row
// is marked to be reopened, 1); gone, it was renamed and the host holds it
// (0). `caches`: the hidden answer files of the exchange folder. Returns
// the files that must stay, those of rows left undecided: the base would
// not let them be read or written, or nothing tells (a row of an earlier
// version naming this run's process, whose own files are not leftovers).
// `indecis` tells whether any row was left so.
bool enCoursAilleurs(const QString& cache) {
    static const QRegularExpression kNom(QStringLiteral("\\.([0-9]{1,10})@([A-Za-z0-9-]+)\\.[0-9a-f]{8}$"));
    const QRegularExpressionMatch m = kNom.match(cache);
    if (!m.hasMatch() || m.captured(2) != fichiers::HotePourNomTemporaire()) return false;
    const qint64 processus = m.captured(1).toLongLong();
    if (processus <= 0 || processus == QCoreApplication::applicationPid() || processus > INT_MAX)
        return false;
    return ::kill(static_cast<pid_t>(processus), 0) == 0 || errno == EPERM;
}

QStringList reglerRemises(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          const QStringList& caches, bool& indecis) {
    indecis = false;
    const db::Base& locale = bases.BaseLocale;
    db::Recordset rs;
    if (locale
            .ouvrirRequete(QStringLiteral("SELECT NoDebit, ReponseNonRemise FROM \"%1\" WHERE Etat = ? AND "
                                          "(ReponseNonRemise > 1 OR ReponseNonRemise < 0) ORDER BY NoDebit")
                               .arg(kTable),
                           {static_cast<int>(etat_debit_cb::Enregistre)}, rs)
            .echec()) {
        indecis = true;
        return caches;
    }
    QList<std::pair<std::int32_t, qint64>> remises;
    for (; !rs.finFichier(); rs.suivant())
        remises.append({static_cast<std::int32_t>(rs.champ(QStringLiteral("NoDebit")).entier()),
                        rs.champ(kRemise).entier()});
    rs.fermer();
    QStringList garder;
    for (const auto& [numero, processus] : remises) {
        // The answer is written under a hidden name that carries the
        // debit's number, then renamed (the writer's process, with its host
        // since the names carry one, follows). A row of an earlier version
        // names its run's process instead.
        if (processus > 0 && processus == QCoreApplication::applicationPid()) {
            indecis = true;
            continue;
        }
        const QRegularExpression nom(
            processus < 0
                ? QStringLiteral("^\\.B_PCB\\.REP\\.D%1\\.[0-9]{1,10}(@[A-Za-z0-9-]+)?\\.[0-9a-f]{8}$")
                      .arg(numero)
                : QStringLiteral("^\\.B_PCB\\.REP\\.%1(@[A-Za-z0-9-]+)?\\.[0-9a-f]{8}$").arg(processus));
        const QStringList siens = caches.filter(nom);
        // A hand-over another run of this workstation is making (its
        // process alive) is its own to settle: its file may be renamed at
        // any time.
        if (std::any_of(siens.cbegin(), siens.cend(), enCoursAilleurs)) {
            garder += siens;
            indecis = true;
            continue;
        }
        const bool renomme = siens.isEmpty();
        const DebitCB d = LireDebitCB(bases, numero);
        const db::Erreur e = executerSeul(
            bases, QStringLiteral("UPDATE \"%1\" SET ReponseNonRemise = ? WHERE NoDebit = ?").arg(kTable),
            {renomme ? 0 : 1, numero});
        if (e.echec()) {
            // Not settled (another workstation holds the base): its hidden
            // file is all that tells, it stays for a later try.
            tracer(requete, horloge, QStringLiteral("réponse remise"), e);
            garder += siens;
            indecis = true;
            continue;
        }
        EcrireTrace(requete, horloge,
                    RepereTraceCB(d) + (renomme
                                            ? QStringLiteral(" : réponse remise au logiciel avant l'arrêt.")
                                            : QStringLiteral(" : réponse non remise avant l'arrêt.")));
        // The row says it now: its file has told all it could, and a
        // later hand-over of the same debit must not be read by it.
        for (const QString& f : siens)
            ::unlink(QFile::encodeName(QDir(requete.RepEchange).filePath(f)).constData());
    }
    return garder;
}

QStringList cachesRemise(const EtatRequete& requete) {
    return QDir(requete.RepEchange)
        .entryList({QStringLiteral(".B_PCB.REP.*")}, QDir::Files | QDir::Hidden | QDir::System);
}

bool colonneRemise(const db::Base& locale) {
    db::DefinitionTable def;
    return tableExiste(locale) && locale.definitionTable(kTable, def).ok() && def.champ(kRemise);
}

} // namespace

QStringList ReconnaitreRemisesCB(db::BasesOuvertes& bases, const EtatRequete& requete,
                                 const Horloge& horloge) {
    const db::Base& locale = bases.BaseLocale;
    if (!colonneRemise(locale)) return {};
    const QStringList caches = cachesRemise(requete);
    // A base that cannot be written settles nothing: every hidden answer
    // stays, for a run that can.
    if (locale.lectureSeule()) return caches;
    bool indecis = false;
    return reglerRemises(bases, requete, horloge, caches, indecis);
}

NomOperationCB NommerOperationCB(const DebitCB& d) {
    switch (d.operation) {
    case operation_cb::Credit:
        return {QStringLiteral("le crédit de ") + montant(d), QStringLiteral("Ce crédit"), false};
    case operation_cb::Annulation:
        return {QStringLiteral("l'annulation de la dernière transaction"), QStringLiteral("Cette annulation"),
                true};
    default:
        return {QStringLiteral("le débit de ") + montant(d), QStringLiteral("Ce débit"), false};
    }
}

QString RepereTraceCB(const DebitCB& d) {
    switch (d.operation) {
    case operation_cb::Credit:
        return QStringLiteral("Crédit carte n° %1 de %2").arg(d.numero).arg(montant(d));
    case operation_cb::Annulation:
        return QStringLiteral("Annulation de la dernière transaction carte n° %1").arg(d.numero) +
               (d.montant.estNul() ? QString() : QStringLiteral(" (transaction de %1)").arg(montant(d)));
    default:
        return QStringLiteral("Débit carte n° %1 de %2").arg(d.numero).arg(montant(d));
    }
}

namespace {

QString pour(const DebitCB& d) {
    return d.dossier != 0 ? QStringLiteral(" (dossier N° %1)").arg(d.dossier) : QString();
}

QString texteSansReponse(const DebitCB& d) {
    return QStringLiteral("Un débit par carte bancaire de %1%2 a été demandé %3 sans que la réponse du "
                          "terminal ait été notée.\r\nVérifiez sur le terminal (ou ses tickets) s'il a "
                          "été effectué.\r\n\r\n")
        .arg(montant(d), pour(d), quand(d));
}

QString texteFait(const DebitCB& d) {
    const QString demande =
        !d.demande.estNul() && d.demande != d.montant
            ? QStringLiteral(" (%1 %2 demandés)").arg(FormatMontant2(d.demande), LettreDeviseCB(d.devise))
            : QString();
    return QStringLiteral("La carte bancaire a été débitée de %1%2%3 %4 ; ce débit n'a été enregistré avec "
                          "aucun paiement.\r\n\r\n")
        .arg(montant(d), demande, pour(d), quand(d));
}

// A row closed with its answer for the host, whose run did not say the
// file written: the host may never have been told of the debit. One whose
// hidden answer file tells is settled by it first, as at start-up: the host
// told, it stays closed; never offered to another payment on a guess.
// False when a row could not be decided or reopened: it may be any
// payment's debit, already made, so no new request may go.
bool rouvrirNonRemis(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge) {
    bool indecis = false;
    if (colonneRemise(bases.BaseLocale))
        reglerRemises(bases, requete, horloge, cachesRemise(requete), indecis);
    bool rouverts = !indecis;
    for (DebitCB d : lireDebits(bases, QStringLiteral("Etat = ? AND ReponseNonRemise = 1"),
                                {static_cast<int>(etat_debit_cb::Enregistre)})) {
        if (!RouvrirDebitNonRemisCB(bases, requete, horloge, d)) {
            rouverts = false;
            continue;
        }
        EcrireTrace(requete, horloge,
                    QStringLiteral("Débit carte n° %1 de %2 : réponse au logiciel peut-être non remise, "
                                   "débit à revoir.")
                        .arg(d.numero)
                        .arg(montant(d)));
    }
    return rouverts;
}

void noter(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge, DebitCB& d,
           std::int16_t etat, const QString& selon) {
    d.etat = etat;
    NoterResultatDebitCB(bases, requete, horloge, d);
    EcrireTrace(requete, horloge, RepereTraceCB(d) + QStringLiteral(" : %1 selon l'utilisateur.").arg(selon));
}

// A credit or a cancel whose answer a killed run did not note: whether it
// was done is all there is to know; no payment takes it.
void revoirAutreOperation(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          dialogues::Dialogues& ihm, DebitCB& d) {
    const NomOperationCB nom = NommerOperationCB(d);
    const QString e = nom.e();
    const QString il = nom.il();
    const QString siIl = nom.feminin ? QStringLiteral("si elle") : QStringLiteral("s'il");
    const QString r =
        DemanderCB(ihm,
                   QStringLiteral("%1 a été demandé%2 au terminal %3 sans que sa réponse ait été notée.\r\n"
                                  "Vérifiez sur le terminal (ou ses tickets) %4 a été effectué%2.\r\n\r\n%5 "
                                  "a-t-%6 été effectué%2 ?\r\nOui : effectué%2.\r\nNon : non effectué%2.\r\n"
                                  "Plus tard : à vérifier plus tard.")
                       .arg(nom.enTete(), e, quand(d), siIl, nom.ce, il),
                   {bouton_cb::Oui, bouton_cb::Non, bouton_cb::PlusTard});
    if (r == bouton_cb::Oui) {
        // The terminal may credit another amount than the one asked: the
        // user reads it there, as for a debit; a dismissed box records
        // nothing. A cancel's amount is the cancelled transaction's, not
        // one the terminal chooses.
        if (d.operation == operation_cb::Credit) {
            const std::optional<Montant> m = DemanderMontantDebiteCB(ihm, d);
            if (!m) return;
            d.montant = *m;
        }
        noter(bases, requete, horloge, d, etat_debit_cb::Effectue, QStringLiteral("effectué") + e);
    } else if (r == bouton_cb::Non)
        noter(bases, requete, horloge, d, etat_debit_cb::NonEffectue, QStringLiteral("non effectué") + e);
}

} // namespace

std::optional<Montant> DemanderMontantDebiteCB(dialogues::Dialogues& ihm, const DebitCB& d) {
    // Read whole, as the amount of a payment's file: a text that is no
    // amount is said and asked again, never rounded into another.
    static const QRegularExpression kMontant(QStringLiteral("^([0-9]+([.,][0-9]{0,2})?|[.,][0-9]{1,2})$"));
    const QString fait =
        d.operation == operation_cb::Credit ? QStringLiteral("crédité") : QStringLiteral("débité");
    // The debit being made in this run has no time noted yet.
    const QString demande = d.dateHeure.isValid() ? QStringLiteral(" demandé ") + quand(d) : QString();
    const QString invite = QStringLiteral("Montant %1 par le terminal pour %2%3, tel que le "
                                          "terminal (ou son ticket) l'indique :")
                               .arg(fait, NommerOperationCB(d).texte, demande);
    const QString devise = QStringLiteral(" ") + LettreDeviseCB(d.devise);
    for (;;) {
        const std::optional<QString> saisi = ihm.saisie(invite, kTitre, FormatMontant2(d.montant));
        if (!saisi) return std::nullopt;
        const QString t = saisi->trimmed();
        std::optional<Montant> lu;
        if (kMontant.match(t).hasMatch() && !MontantSaisiTropGrand(t)) {
            const Montant m = ConvertirEnMontant(ConvertirMontantSaisi(t, d.devise != 0 ? 1 : 0));
            if (m > Montant() && m <= kMontantMaximalCB) lu = m;
        }
        if (!lu) {
            ihm.information(
                QStringLiteral("Montant « %1 » invalide : saisissez le montant %2, par exemple %3.")
                    .arg(t.left(40), fait, FormatMontant2(d.montant)),
                kTitre, dialogues::Icone::Exclamation);
            continue;
        }
        if (*lu == d.montant) return lu;
        // A typo (1619 for 16,19) would be recorded, told to the host and
        // exported: another amount than the one asked is confirmed first.
        // "Non" asks the amount again; a dismissed box records nothing.
        const QString r = DemanderCB(
            ihm,
            QStringLiteral("Le montant saisi (%1) diffère du montant demandé (%2).\r\n"
                           "Confirmez-vous que le terminal a %3 %1 ?")
                .arg(FormatMontantGroupe(*lu) + devise, FormatMontantGroupe(d.montant) + devise, fait),
            {bouton_cb::Oui, bouton_cb::Non});
        if (r == bouton_cb::Oui) return lu;
        if (r != bouton_cb::Non) return std::nullopt;
    }
}

QString DemanderCB(dialogues::Dialogues& ihm, const QString& texte, const QStringList& boutons) {
    const std::optional<int> i =
        dialogues::PoserQuestion(ihm, {texte, kTitre, dialogues::Icone::Question, boutons, 0});
    return i ? boutons.value(*i) : QString();
}

std::optional<DebitCB> RevoirDebitsOuvertsCB(db::BasesOuvertes& bases, const EtatRequete& requete,
                                             const Horloge& horloge, dialogues::Dialogues& ihm,
                                             const PaiementAttenduCB& paiement, bool* enSuspens) {
    // Every question has a button for each answer it records; one
    // dismissed (Escape, its close box, a script line naming no button)
    // records nothing: the debit stays as it was, asked again next time.
    using namespace bouton_cb;
    std::optional<DebitCB> sien;
    const auto demander = [&ihm](const QString& texte, const QStringList& boutons) {
        return DemanderCB(ihm, texte, boutons);
    };
    const QString effectue = QStringLiteral("effectué, pour ce paiement");
    const QString nonEffectue = QStringLiteral("non effectué");
    // A debit said done without its answer: the amount the terminal
    // debited is asked; false when that box was dismissed.
    const auto montantDebite = [&ihm](DebitCB& d) {
        const std::optional<Montant> m = DemanderMontantDebiteCB(ihm, d);
        if (m) d.montant = *m;
        return m.has_value();
    };
    // A debit that cannot be told yet holds back any new request.
    bool suspens = !rouvrirNonRemis(bases, requete, horloge);
    for (DebitCB d : LireDebitsOuvertsCB(bases)) {
        if (d.operation != operation_cb::Debit) {
            revoirAutreOperation(bases, requete, horloge, ihm, d);
            continue;
        }
        const bool possible = !sien && peutEtreCeluiDe(d, paiement);
        if (d.etat == etat_debit_cb::Demande && duDossier(d, paiement)) {
            // The patient file says whose it is: only whether it was done is
            // asked.
            const QString r =
                demander(texteSansReponse(d) + QStringLiteral("Ce débit a-t-il été effectué ?\r\n"
                                                              "Oui : effectué.\r\nNon : non effectué.\r\n"
                                                              "Plus tard : pas encore vérifié (aucune "
                                                              "nouvelle demande)."),
                         {Oui, Non, PlusTard});
            if (r == Non) {
                noter(bases, requete, horloge, d, etat_debit_cb::NonEffectue, nonEffectue);
            } else if (r == Oui && montantDebite(d)) {
                noter(bases, requete, horloge, d, etat_debit_cb::Effectue,
                      possible ? effectue : QStringLiteral("effectué"));
                if (possible) sien = d;
            } else {
                suspens = true;
            }
        } else if (d.etat == etat_debit_cb::Demande && possible) {
            // Only the user knows whose a debit without a file is.
            const QString r =
                demander(texteSansReponse(d) +
                             QStringLiteral("Ce débit a-t-il été effectué pour ce paiement ?\r\n"
                                            "Oui : effectué, pour ce paiement (sans nouvelle demande au "
                                            "terminal).\r\nNon : non effectué.\r\nAutre paiement : "
                                            "effectué, pour un autre paiement (il reste noté).\r\n"
                                            "Plus tard : pas encore vérifié (aucune nouvelle demande)."),
                         {Oui, Non, AutrePaiement, PlusTard});
            if (r == Non) {
                noter(bases, requete, horloge, d, etat_debit_cb::NonEffectue, nonEffectue);
            } else if ((r == Oui || r == AutrePaiement) && !montantDebite(d)) {
                suspens = true;
            } else if (r == Oui) {
                noter(bases, requete, horloge, d, etat_debit_cb::Effectue, effectue);
                sien = d;
            } else if (r == AutrePaiement) {
                noter(bases, requete, horloge, d, etat_debit_cb::Effectue,
                      QStringLiteral("effectué, pour un autre paiement"));
            } else {
                suspens = true;
            }
        } else if (d.etat == etat_debit_cb::Demande) {
            const QString r =
                demander(texteSansReponse(d) + QStringLiteral("Il n'est pas celui de ce paiement.\r\n"
                                                              "Ce débit a-t-il été effectué ?\r\n"
                                                              "Oui : effectué (il reste noté, à "
                                                              "encaisser).\r\nNon : non effectué.\r\n"
                                                              "Plus tard : à vérifier plus tard."),
                         {Oui, Non, PlusTard});
            if (r == Oui && montantDebite(d))
                noter(bases, requete, horloge, d, etat_debit_cb::Effectue, QStringLiteral("effectué"));
            else if (r == Non)
                noter(bases, requete, horloge, d, etat_debit_cb::NonEffectue, nonEffectue);
        } else if (possible) {
            const QString r =
                demander(texteFait(d) + QStringLiteral("Est-il celui de ce paiement ?\r\n"
                                                       "Oui : le reprendre pour ce paiement, sans nouvelle "
                                                       "demande au terminal.\r\nNon : déjà encaissé "
                                                       "autrement (il sera clos).\r\nAutre paiement : "
                                                       "celui d'un autre paiement, pas encore enregistré (il "
                                                       "reste noté).\r\nPlus tard : il reste noté (aucune "
                                                       "nouvelle demande)."),
                         {Oui, Non, AutrePaiement, PlusTard});
            if (r == AutrePaiement) {
                // Another payment's, whose host will ask again: it stays
                // for that one, and this payment's own debit may go.
                EcrireTrace(requete, horloge,
                            RepereTraceCB(d) +
                                QStringLiteral(" : d'un autre paiement selon l'utilisateur, il reste noté."));
            } else if (r == Oui) {
                EcrireTrace(requete, horloge,
                            RepereTraceCB(d) +
                                QStringLiteral(" : repris pour ce paiement selon l'utilisateur."));
                sien = d;
            } else if (r == Non) {
                noter(bases, requete, horloge, d, etat_debit_cb::Classe,
                      QStringLiteral("déjà encaissé autrement"));
            } else {
                // Not checked yet, or dismissed: it may be this payment's,
                // already debited, so no new request goes.
                suspens = true;
            }
        } else {
            if (demander(texteFait(d) + QStringLiteral("Il n'est pas celui de ce paiement.\r\n"
                                                       "A-t-il déjà été encaissé autrement ?\r\n"
                                                       "Oui : il sera clos.\r\nNon : il reste noté, "
                                                       "à vérifier plus tard."),
                         {Oui, Non}) == Oui)
                noter(bases, requete, horloge, d, etat_debit_cb::Classe,
                      QStringLiteral("déjà encaissé autrement"));
        }
    }
    if (enSuspens) *enSuspens = suspens && !sien;
    return sien;
}
