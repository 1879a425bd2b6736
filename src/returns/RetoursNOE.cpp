/*
 * Settles the undated rows of NOEMIE, the returns received for transmitted lots; a Noemie_Date_Ok
 * of "00000000" means still to be handled. charger accepts what can be accepted without the user
 * and queues the other lots in TabIdLot, which the user then walks through one lot at a time.
 * Settling a lot goes through enTransaction: the work updates FSE and NOEMIE and gathers lines in
 * m_lignesFAC, and valider hands those lines over together with the commit. Duplicates are printed
 * only after a confirmed commit. quitter writes the closing answer, which differs when a commit
 * stayed in doubt.
 */
#include "returns/RetoursNOE.h"

#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/IssueIncertaineHote.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/Moteur.h"
#include "printing/TravauxImpression.h"
#include "returns/AidesRetours.h"
#include "transmission/AidesTransmission.h"
#include "transmission/AnalyseReception.h"

#include <QDir>

#include <QSet>
#include <algorithm>

namespace retours {

namespace {

const QString kAttention = QStringLiteral("Attention !! ");
const QString kFichierFAC = QStringLiteral("B_NOE.FAC");
const QString kFichierReponse = QStringLiteral("B_NOE.REP");
const QString kTitreRetours = QStringLiteral("Gestion des Retours");

// "compared with 0 as a number": a null or a text that is no number is not 0.
bool CodeNul(const db::Valeur& v) {
    if (v.estNul()) return false;
    bool ok = false;
    // " 00 " converts and counts as zero; an empty text or "0A" fails the conversion and does not.
    const qlonglong n = v.texte().trimmed().toLongLong(&ok);
    return ok && n == 0;
}

// Montant Total times 100 on nine digits at least.
QString Centimes(const db::Valeur& v) {
    // The sign stays outside the padding: 12.50 gives "000001250" and -12.50 gives "-000001250". A
    // null gives nine zeros, and a longer number keeps all its digits.
    const std::int64_t c = v.estNul() ? 0 : v.montant().centimesArrondis();
    return c < 0 ? u'-' + QString::number(-c).rightJustified(9, u'0')
                 : QString::number(c).rightJustified(9, u'0');
}

// "##0000.00": four integer digits at least, the French separator.
QString MontantListe(const db::Valeur& v) {
    // The sign is set aside first so that it does not count as one of the four digits: "12,50"
    // becomes "0012,50" and "-3,00" becomes "-0003,00".
    QString t = FormatMontant2(v.estNul() ? Montant() : v.montant());
    const bool negatif = t.startsWith(u'-');
    if (negatif) t.remove(0, 1);
    const qsizetype virgule = t.indexOf(u',');
    if (virgule >= 0 && virgule < 4) t.prepend(QString(4 - virgule, u'0'));
    return negatif ? u'-' + t : t;
}

// Builds one comma-separated line of B_NOE.FAC. `sorte` is 'A' for an accepted sheet and 'R' for a
// rejected one. `texte` is not quoted, so it has to stay the last field: a comma inside it then
// shifts nothing before it.
QString LigneFAC(const db::Recordset& fse, const QString& dateRetour, char sorte, const QString& texte) {
    return TexteChamp(fse, QStringLiteral("No Lot")) + u',' + TexteChamp(fse, QStringLiteral("No_Facture")) +
           u',' + dateRetour + u',' + TexteChamp(fse, QStringLiteral("Date Facture")) + u',' +
           QLatin1Char(sorte) + QStringLiteral(",O,") + Centimes(fse.champ(QStringLiteral("Montant Total"))) +
           u',' + texte + QStringLiteral("\r\n");
}

} // namespace

// Counts the service messages still pending. A query that fails also gives 0, so 0 does not prove
// that there are none.
std::int32_t NbMessagesServiceNonTraites(const db::Base& groupe) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT count(*) AS n FROM FICHIERS_MESSAGES_SERVICE WHERE "
                                          "DateRetraitement = '00000000'"),
                           {}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant())
        return 0;
    return static_cast<std::int32_t>(rs.champ(0).entier());
}

// Spreads the digits over a pattern of 15 places, padding with zeros on the left: "123" becomes "0
// 00 00 00 000 001 23". An empty text, or one holding anything but digits, comes back exactly as
// received, blanks included.
QString FormatMatricule(const QString& matricule) {
    const QString m = matricule.trimmed();
    bool chiffres = !m.isEmpty();
    for (const QChar c : m)
        chiffres = chiffres && c.isDigit();
    if (!chiffres) return matricule;
    const QString motif = QStringLiteral("0 00 00 00 000 000 00");
    const qsizetype places = motif.count(u'0');
    // A number longer than the pattern keeps its extra digits in front.
    QString reste = m.size() > places ? m.right(places) : m.rightJustified(places, u'0');
    QString r = m.size() > places ? m.left(m.size() - places) : QString();
    qsizetype i = 0;
    // `reste` has exactly as many characters as the pattern has zeros, so the index cannot run
    // past its end.
    for (const QChar c : motif)
        r += c == u'0' ? reste.at(i++) : c;
    return r;
}

// The printing actions are function members that can be replaced. These defaults capture ctx by
// reference, so the context must outlive them. imprimerBordereauxRSP gets no default here, which
// is why quitter tests it before the call.
RetoursNOE::RetoursNOE(ContexteExecution& ctx) : m_ctx(ctx) {
    imprimerDuplicata = [&ctx](std::int32_t numero) {
        qint16 type = 0;
        ImprimerQuittanceFSE(ServicesImpressionDe(ctx), numero, true, type);
    };
    imprimerQuittance = [&ctx](std::int32_t numero) { ImprimerQuittance(ServicesImpressionDe(ctx), numero); };
}

void RetoursNOE::trace(const QString& texte) const {
    EcrireTrace(m_ctx.requete, m_ctx.horloge, texte);
}

// Gives 0 for a position outside the queue. The other methods read 0 as a notice matched to no
// lot: it can be acknowledged, but it has no sheets to work on.
std::int32_t RetoursNOE::idLotCourant() const {
    return IndexLotCourant >= 1 && IndexLotCourant < TabIdLot.size() ? TabIdLot.at(IndexLotCourant) : 0;
}

bool RetoursNOE::questionOui(const QString& texte, const QString& titre) {
    return m_ctx.ihm().message({texte, titre, dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
           dialogues::Reponse::Oui;
}

// Separates a commit whose outcome is unknown from a sure failure. In the first case the error is
// kept in m_doute, which changes the final answer; in the second the user is told that nothing was
// modified. Both callers have rolled back before coming here, so no transaction stays open while a
// message box waits.
void RetoursNOE::erreurEcriture(const db::Erreur& e, const QList<std::int32_t>& quittances) {
    if (db::issueIncertaine(e)) {
        // Maybe recorded: what landed is dated and never processed again,
        // its B_NOE.FAC lines handed over by the next run from their record.
        // The duplicates are not printed (a paper claim could go twice):
        // the sheets are named, for the user to print them once it is
        // known the lot was settled.
        trace(QStringLiteral("Écriture des retours non confirmée : ") + e.description);
        m_doute = e;
        QString texte = e.description;
        if (!quittances.isEmpty()) {
            QStringList numeros;
            for (const std::int32_t n : quittances)
                numeros << QString::number(n);
            // The lot number known to the user comes from the first rejection line; the internal
            // identifier is used only when no line was loaded.
            const QString lot =
                Liste_Rejet.isEmpty() ? QString::number(idLotCourant()) : Liste_Rejet.first().lot;
            const QString ligne = QStringLiteral("Lot ") + lot +
                                  QStringLiteral(" : duplicata non imprimé des FSE N° ") +
                                  numeros.join(QStringLiteral(", "));
            trace(ligne);
            // The lines add up over the run, so the answer names the sheets of every lot left in
            // doubt, not just the last one.
            m_duplicatasNonImprimes << ligne;
            texte += QStringLiteral("\r\n\r\n") + ligne +
                     QStringLiteral(".\r\nSi ce lot n'est plus proposé au prochain traitement des retours, "
                                    "imprimez ces duplicatas depuis le Tableau de Bord FSE (menu Imprimer, "
                                    "Imprimé Cerfa FSE).");
        }
        // The answer is written before the box opens, so it does not depend on the user closing
        // that box.
        repondreDoute();
        m_ctx.ihm().message({texte, kTitreRetours, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        return;
    }
    trace(QStringLiteral("Erreur d'écriture des retours : rien n'a été modifié"));
    m_ctx.ihm().information(QStringLiteral("Le traitement des retours n'a pas pu être enregistré : "
                                           "rien n'a été modifié, il sera proposé de nouveau."),
                            kTitreRetours, dialogues::Icone::Exclamation);
}

// Rebuilds the whole answer from m_doute and the lines gathered so far. It is called at each new
// doubt and once more by quitter, so a later call includes what the earlier ones reported.
void RetoursNOE::repondreDoute() {
    EcrireReponse(m_ctx.requete, m_ctx.horloge,
                  QStringList{LigneReponseIncertaine(m_doute)} + m_duplicatasNonImprimes, kFichierReponse);
}

// Commits the open transaction together with its B_NOE.FAC lines. EnregistrerRemise must come
// before the commit, so that the record of the lines is committed or rolled back with the database
// changes. RemettreFichiers comes after it: the work is then already settled, so a failure there
// only shows a message and the result is still a success.
db::Erreur RetoursNOE::valider() {
    RemiseHote remise;
    if (!m_lignesFAC.isEmpty()) remise.ajouter(kFichierFAC, m_lignesFAC);
    m_lignesFAC.clear();
    db::Erreur e = EnregistrerRemise(m_ctx.bases, m_ctx.requete, m_ctx.horloge, remise);
    if (e.ok()) e = m_ctx.bases.espace.validerTransaction(true);
    if (e.echec()) {
        // Only hidden files go: the record, committed or not with the
        // work, tells the next run.
        AbandonnerRemise(remise);
        return e;
    }
    if (!remise.textes.isEmpty() && !RemettreFichiers(m_ctx.bases, m_ctx.requete, m_ctx.horloge, remise))
        m_ctx.ihm().information(QStringLiteral("Les lignes des factures traitées n'ont pas pu être écrites "
                                               "dans B_NOE.FAC : elles le seront à la prochaine exécution "
                                               "de la Boîte de Fonctions."),
                                kTitreRetours, dialogues::Icone::Exclamation);
    return {};
}

// Runs `travail` in a write transaction on BaseGroupe and returns true only when the commit is
// confirmed. `travail` returns false to have everything rolled back. `quittances` is a pointer to
// the list that `travail` itself fills, and it is read only after a failure, to name the
// duplicates that will not be printed.
bool RetoursNOE::enTransaction(const std::function<bool()>& travail, const QList<std::int32_t>* quittances) {
    db::Espace& esp = m_ctx.bases.espace;
    m_lignesFAC.clear();
    db::Erreur e;
    if (esp.commencerTransactionEcriture({&m_ctx.bases.BaseGroupe}).ok()) {
        // valider runs only when the work succeeded. If the work returns false, e keeps its
        // default value, so the failure is not taken for a commit in doubt.
        if (travail() && (e = valider()).ok()) return true;
        m_lignesFAC.clear();
        esp.annulerTransaction();
    }
    erreurEcriture(e, quittances ? *quittances : QList<std::int32_t>{});
    return false;
}

// Resets the state of the window and does the part that needs no user. It returns false only when
// the emitter number is empty; m_quitte then keeps quitter from replacing the answer just written.
// Having no lots, or failing to record them, still returns true, with `message` set for the
// window.
bool RetoursNOE::charger() {
    ActivationFaite = false;
    TraitementManuelLotDemande = false;
    MessagesIllisibles.clear();
    if (QString teletrans =
            parametres::LireParametre(m_ctx.bases, CodeParametre::DossierPreparationFichiers).trimmed();
        !teletrans.isEmpty()) {
        // The folder name is appended directly below, so the separator has to be there. If that
        // folder does not exist, QDir lists no entry and MessagesIllisibles stays empty.
        if (!teletrans.endsWith(u'/')) teletrans += u'/';
        const QDir dossier(teletrans + kDossierMessagesIllisibles);
        for (const QString& nom : dossier.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
            MessagesIllisibles << dossier.filePath(nom);
    }
    trace(QStringLiteral("Lecture Table PARAMETRES"));
    // The Intranet kit transmits the deposited lots on its own: they are
    // stamped from its last successful communication.
    if (parametres::LireParametreEntier(m_ctx.bases, CodeParametre::ReseauMessagerie) == 7)
        MAJ_DateTransmissionOCT(m_ctx.bases.BaseGroupe, m_ctx.ihm());
    // A missing row reads as an empty one: a fresh base has no emitter either.
    const QString emetteur = parametres::LireParametre(m_ctx.bases, CodeParametre::NumeroEmetteurFichier);
    if (emetteur.isEmpty()) {
        m_ctx.ihm().information(QStringLiteral("Les Renseignements du PS ne sont pas Valides ! "),
                                QStringLiteral("Attention"));
        // Nothing was processed: the host is told so, not "Fin normale".
        EcrireReponse(m_ctx.requete, m_ctx.horloge, {kReponseNOEEmetteurInvalide},
                      QStringLiteral("B_NOE.REP"));
        m_quitte = true;
        return false;
    }
    NumeroEmetteur = emetteur;
    CompteRenduARLRempli = false;
    CompteRenduARL.clear();
    NbLotsAcceptes = 0;
    NbLotsRejetes = 0;
    m_idLotExamine = 0;
    // Slot 0 is a filler in both lists, so the first rejected lot has number 1, like
    // IndexLotCourant. The two lists must grow together.
    TabIdLot = {0};
    TabLotTraite = {false};
    okActif = true;
    reduit = false;
    parcours = false;
    listeFactureVisible = false;
    Liste_Rejet.clear();
    Liste_Facture.clear();
    // The whole automatic work in one transaction: a run stopped on the way
    // leaves every return undated, to be done again whole by the next one,
    // and the disk is synced once, not at every lot. The lines of B_NOE.FAC
    // are handed over with the commit.
    m_lignesFAC.clear();
    m_echecChargement = false;
    db::Espace& esp = m_ctx.bases.espace;
    const bool ouverte = esp.commencerTransactionEcriture({&m_ctx.bases.BaseGroupe}).ok();
    const bool vide = !ouverte || !chargerRetours();
    db::Erreur e;
    // valider is reached only when the transaction opened and no update failed. In the other cases
    // everything is rolled back, including the acceptances already dated in this pass.
    if (!ouverte || m_echecChargement || (e = valider()).echec()) {
        if (ouverte) esp.annulerTransaction();
        erreurEcriture(e);
    }
    m_lignesFAC.clear();
    // `vide` speaks only for the second query of chargerRetours. When there were only positive ART
    // rows it is true as well, yet NbLotsAcceptes is above 0 and the message about rejections
    // applies instead.
    if (vide && NbLotsAcceptes == 0) {
        message = QStringLiteral("Pas d'accusé de lot à Traiter");
        okActif = false;
        reduit = true;
        return true;
    }
    if (NbLotsRejetes == 0) {
        message = QStringLiteral("Pas de rejets de lot à Traiter");
        okActif = false;
    } else {
        message = QStringLiteral("Traitement des Rejets : ") + QString::number(NbLotsRejetes) +
                  QStringLiteral(" Lot(s) de factures ");
        if (NbLotsAcceptes != 0)
            message += QStringLiteral("\r\n(") + QString::number(NbLotsAcceptes) +
                       QStringLiteral(" Lot(s) acceptés)");
    }
    return true;
}

// Works in two passes over the undated rows. The first dates and counts the positive ART notices;
// the second judges the other rows of the emitter, accepting a lot or queuing it as rejected. It
// returns false when the second query fails or finds nothing. A failed update does not stop the
// loop: it sets m_echecChargement, which makes charger roll back.
bool RetoursNOE::chargerRetours() {
    const db::Base& g = m_ctx.bases.BaseGroupe;
    const QString aujourdhui = FormatAAAAMMJJ(m_ctx.horloge.aujourdhui());

    trace(QStringLiteral("Sql Recherche dans NOEMIE pour Traitement ART positifs"));
    db::Recordset rs;
    if (g.ouvrirRequete(QStringLiteral("SELECT * FROM NOEMIE WHERE Noemie_Reference = 'ART' AND "
                                       "Noemie_Date_Ok = '00000000' AND \"Code Traitement\" = '0' "
                                       "ORDER BY Noemie_Lot, rowid"),
                        {}, rs, db::TypeRecordset::Snapshot)
            .ok() &&
        rs.premier().ok()) {
        for (; rs.courant(); rs.suivant()) {
            CompteRenduARLRempli = true;
            CompteRenduARL << QStringLiteral("Lot : ") + TexteChamp(rs, QStringLiteral("Noemie_Lot")) +
                                  QStringLiteral(" : Accusé Positif du Concentrateur");
            ++NbLotsAcceptes;
            trace(QStringLiteral("Sql MAJ Date Noemie OK "));
            if (g.executer(QStringLiteral("UPDATE NOEMIE SET Noemie_Date_Ok = ? WHERE IDLot = ? AND "
                                          "\"Code Traitement\" = '0' AND Noemie_Reference = 'ART' AND "
                                          "Noemie_Date_Ok = '00000000'"),
                           {aujourdhui, rs.champ(QStringLiteral("IDLot"))})
                    .echec())
                m_echecChargement = true;
        }
    }
    rs.fermer();

    trace(QStringLiteral("Sql Recherche Des retours autres que ART"));
    // This must run after the first pass: the ART rows dated there no longer match. The rowid gets
    // a name of its own so that lotDejaAccuse can leave out the very row being judged.
    const bool vide = g.ouvrirRequete(QStringLiteral("SELECT rowid AS RangNoemie, * FROM NOEMIE WHERE "
                                                     "Noemie_Date_Ok = '00000000' "
                                                     "AND \"No Emetteur\" = ? ORDER BY Noemie_Lot, "
                                                     "\"Code Traitement\", rowid"),
                                      {NumeroEmetteur}, rs, db::TypeRecordset::Snapshot)
                          .echec() ||
                      rs.premier().echec() || !rs.courant();
    for (; !vide && rs.courant(); rs.suivant()) {
        const db::Valeur id = rs.champ(QStringLiteral("IDLot"));
        // Consecutive rows of a lot already queued as rejected are skipped, so several rejections
        // of one lot take a single place in the queue. A row without IDLot is passed over.
        if (id.estNul() || id.entier() == m_idLotExamine) continue;
        m_idLotExamine = static_cast<std::int32_t>(id.entier());
        const QString libelle = TexteChamp(rs, QStringLiteral("Noemie_Lib_Rejet"));
        // A zero code is not enough to accept a lot. The label must also contain "MONTANT", in
        // upper or lower case, or the exact text of the conforming test; a zero code with another
        // label is queued as a rejection.
        const bool accepte = CodeNul(rs.champ(QStringLiteral("Code Traitement"))) &&
                             (libelle.toUpper().contains(QStringLiteral("MONTANT")) ||
                              libelle.contains(QStringLiteral("Test d'emission conforme")));
        // Such a label also meets the acceptance test, so it must be caught before the plain
        // branch. With a first acknowledgement and a repeat both undated, the plain branch counts
        // the lot, lotDejaAccuse then finds that first row, and the total stays at 1.
        if (accepte && EstAccuseDeDoublon(libelle)) {
            // A file sent again after a send that may have gone out: the
            // insurer says it has the lot already. Its sheets are accepted
            // (in case the first acknowledgement never came) but the lot is
            // counted once, by its first acknowledgement when there is one.
            const bool premierAccuse =
                lotDejaAccuse(m_idLotExamine, rs.champ(QStringLiteral("RangNoemie")).entier());
            CompteRenduARLRempli = true;
            CompteRenduARL << QStringLiteral("Lot : ") + TexteChamp(rs, QStringLiteral("Noemie_Lot")) +
                                  QStringLiteral(" : déjà reçu par l'organisme (fichier envoyé deux fois, "
                                                 "sans effet)");
            if (!premierAccuse) ++NbLotsAcceptes;
            if (!accepterLot(m_idLotExamine, TexteChamp(rs, QStringLiteral("Date Creation ARL"))))
                m_echecChargement = true;
            m_idLotExamine = 0;
        } else if (accepte) {
            CompteRenduARLRempli = true;
            CompteRenduARL << QStringLiteral("Lot : ") + TexteChamp(rs, QStringLiteral("Noemie_Lot")) +
                                  QStringLiteral(" : ") + libelle.toLower();
            ++NbLotsAcceptes;
            trace(QStringLiteral("Ouverture Fichier B_NOE.FAC"));
            if (!accepterLot(m_idLotExamine, TexteChamp(rs, QStringLiteral("Date Creation ARL"))))
                m_echecChargement = true;
            // Forgetting the lot lets its next row be judged too. If lot 12 has a row with code 0
            // and then one with code 3002, it is accepted by the first and queued as rejected by
            // the second.
            m_idLotExamine = 0;
        } else if (NbLotsRejetes < kMaxLotsRejetes) {
            // Lots beyond kMaxLotsRejetes are not queued. Their rows stay undated, so a later
            // loading finds them again.
            ++NbLotsRejetes;
            TabIdLot << m_idLotExamine;
            TabLotTraite << false;
        }
    }
    return !vide;
}

// Case is ignored, as in the "MONTANT" test that comes before it.
bool EstAccuseDeDoublon(const QString& libelle) {
    // "LOT 001 DEJA RECU - MONTANT …"
    return libelle.toUpper().contains(QStringLiteral("DEJA RECU"));
}

// Looks for another acceptance of the same lot, on a row other than `rang` and without the "DEJA
// RECU" wording. The date is not tested, so an acknowledgement settled in an earlier run counts as
// well. A failed query answers false, and the caller then counts the lot.
bool RetoursNOE::lotDejaAccuse(std::int32_t idLot, std::int64_t rang) const {
    if (idLot == 0) return false;
    db::Recordset rs;
    return m_ctx.bases.BaseGroupe
               .ouvrirRequete(
                   QStringLiteral("SELECT COUNT(*) FROM NOEMIE WHERE IDLot = ? AND rowid <> ? AND "
                                  "Noemie_Reference = '930' AND trim(\"Code Traitement\") = '0' AND "
                                  "upper(Noemie_Lib_Rejet) LIKE '%MONTANT%' AND "
                                  "upper(Noemie_Lib_Rejet) NOT LIKE '%DEJA RECU%'"),
                   {idLot, static_cast<qint64>(rang)}, rs, db::TypeRecordset::Snapshot)
               .ok() &&
           rs.premier().ok() && rs.courant() && rs.champ(0).entier() > 0;
}

// Dates the zero-code notices of a lot, then sets its waiting sheets to 'EP' and prepares an 'A'
// line for each. It must run inside a transaction, because a false result can leave part of the
// updates done. The lines join m_lignesFAC only once all the updates have passed.
bool RetoursNOE::accepterLot(std::int32_t idLot, const QString& dateRetour) {
    const db::Base& g = m_ctx.bases.BaseGroupe;
    const QString aujourdhui = FormatAAAAMMJJ(m_ctx.horloge.aujourdhui());
    trace(QStringLiteral("Sql MAJ Noemie Date Ok a la date du Jour"));
    if (g.executer(QStringLiteral("UPDATE NOEMIE SET Noemie_Date_Ok = ? WHERE IDLot = ? AND "
                                  "\"Code Traitement\" = '0'"),
                   {aujourdhui, idLot})
            .echec())
        return false;
    QString lignes;
    // Sheets in no lot are never marked by a return; in the lot, only the
    // sheets still waiting for it: one already accepted, rejected or in
    // manual treatment keeps its state and gets no second line. A sheet
    // that a rejection of the same lot names, still to be settled, is
    // never announced as accepted first: its rejection gives its line.
    db::Recordset fse;
    // The IS NOT NULL test on Noemie_Fact_Rejet is needed: in SQL, a single null in the list keeps
    // NOT IN from ever being true, and no sheet of the lot would be accepted.
    if (idLot != 0 &&
        g.ouvrirRequete(
             QStringLiteral("SELECT \"No Lot\", No_Facture, \"Date Facture\", \"Montant Total\" FROM "
                            "FSE WHERE IDLot = ? AND trim(coalesce(Etat, '')) = '' AND No_Facture NOT IN "
                            "(SELECT trim(Noemie_Fact_Rejet) FROM NOEMIE WHERE IDLot = ? AND "
                            "Noemie_Date_Ok = '00000000' AND Noemie_Fact_Rejet IS NOT NULL AND "
                            "\"Code Traitement\" IS NOT NULL AND trim(\"Code Traitement\") <> '0') "
                            "ORDER BY rowid"),
             {idLot, idLot}, fse, db::TypeRecordset::Snapshot)
            .ok() &&
        fse.premier().ok()) {
        for (; fse.courant(); fse.suivant()) {
            lignes += LigneFAC(fse, dateRetour, 'A', QStringLiteral("Facture O K"));
            if (g.executer(
                     QStringLiteral("UPDATE FSE SET Etat = 'EP', \"Date_accusé\" = ? WHERE No_Facture = ?"),
                     {aujourdhui, fse.champ(QStringLiteral("No_Facture"))})
                    .echec())
                return false;
        }
    }
    fse.fermer();
    m_lignesFAC += lignes;
    return true;
}

// Acts once. The answer depends on the whole run: nothing here resets m_doute, so one commit left
// in doubt replaces the normal answer even if the lots settled after it went well.
void RetoursNOE::quitter() {
    if (m_quitte) return;
    m_quitte = true;
    if (!m_ctx.requete.ListeFichiersARL.isEmpty() &&
        parametres::LireParametreEntier(m_ctx.bases, CodeParametre::ImprimerRSPNoemie) == 1 &&
        imprimerBordereauxRSP)
        imprimerBordereauxRSP(m_ctx.requete.ListeFichiersARL);
    if (m_doute.echec())
        repondreDoute();
    else
        EcrireReponseApresValidation(m_ctx.requete, m_ctx.horloge, {kReponseNOE}, kFichierReponse);
}

// Starts the walk at lot 1. With no rejected lot `parcours` stays false, and precedent, suivant
// and Bouton_Traitement then do nothing.
void RetoursNOE::commencerParcours() {
    if (NbLotsRejetes < 1) return;
    parcours = true;
    IndexLotCourant = 1;
    precedentActif = false;
    suivantActif = NbLotsRejetes > 1;
    listeFactureVisible = false;
    AffichageRejetsLot();
}

// Reloads the notices of the current lot, dated or not, and derives from them what the user may
// do. Each row overwrites libelleTraitement and LotARetraiter, so the last row decides, whereas
// ARTFacturesRejetees stays set for the lot once a row has raised it.
void RetoursNOE::AffichageRejetsLot() {
    Liste_Rejet.clear();
    trace(QStringLiteral("Sql recherche des ref Noemie ARL Negatif et Rejets"));
    ARTFacturesRejetees = false;
    const std::int32_t id = idLotCourant();
    db::Recordset rs;
    if (m_ctx.bases.BaseGroupe
            .ouvrirRequete(QStringLiteral("SELECT * FROM NOEMIE WHERE IDLot = ? AND Noemie_Reference IN "
                                          "('930', '900', 'ART') AND \"Type Code TT\" <> '0' ORDER BY rowid"),
                           {id}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec())
        return;
    for (; rs.courant(); rs.suivant()) {
        const QString reference = TexteChamp(rs, QStringLiteral("Noemie_Reference"));
        const QString lot = TexteChamp(rs, QStringLiteral("Noemie_Lot"));
        const QString code = TexteChamp(rs, QStringLiteral("Code Traitement")).trimmed();
        const QString libelle = TexteChamp(rs, QStringLiteral("Noemie_Lib_Rejet"));
        QString facture;
        if (reference == u"930") {
            libelleTraitement = id != 0 ? QStringLiteral("Traitement des Rejets du Lot ") + lot
                                        : QStringLiteral("Traitement ARL non rapprochés ");
            // Only a notice matched to a lot leads to releasing sheets. With id 0 the notice can
            // only be acknowledged.
            LotARetraiter = id != 0;
            suppressionFactureActive = true;
            traitementManuelLotActif = true;
            // With these codes the first nine characters of the label are taken as the sheet
            // number. ReperageFSEincriminees later compares them with No_Facture to mark that
            // sheet 'EX'.
            if (code == u"1002" || code == u"2004" || code == u"3002") {
                facture = libelle.left(9);
            } else if (code == u"5001" || code == u"5002") {
                // The lot is refused whole: its manual treatment is the
                // user's choice (the whole-lot action), never made by
                // merely showing the notice.
            } else {
                // The notice names no sheet here: `facture` stays empty, and TraitementManuelFSE
                // refuses to act while this flag is false.
                suppressionFactureActive = false;
            }
        } else if (reference == u"ART") {
            // A code of 50 leads to a plain acknowledgement, in which majNoemie leaves the sheets
            // alone; a code of 49 makes the lot one to be released.
            if (id != 0 && ValEntier(code) >= 50) {
                libelleTraitement = QStringLiteral("ART : Fact. Rejetées du Lot ") + lot;
                ARTFacturesRejetees = true;
                LotARetraiter = false;
            } else if (id != 0) {
                libelleTraitement = QStringLiteral("Traitement ART Négatif du Lot ") + lot;
                LotARetraiter = true;
            } else {
                libelleTraitement = QStringLiteral("Traitement ART non rapprochés ");
                LotARetraiter = false;
            }
        } else {
            libelleTraitement = QStringLiteral("Factures Rejetées du Lot ") + lot;
            LotARetraiter = false;
            facture = QString::number(ValEntier(TexteChamp(rs, QStringLiteral("Noemie_Fact_Rejet"))));
        }
        Liste_Rejet << LigneRejet{lot, facture, libelle};
    }
}

// Leaving a lot opens the way back to it, hence suivantActif. The sheet list is emptied and hidden
// because the actions on sheets work from that list and would otherwise apply to the lot just
// left.
void RetoursNOE::precedent() {
    if (!parcours || IndexLotCourant <= 1) return;
    suivantActif = true;
    listeFactureVisible = false;
    Liste_Facture.clear();
    --IndexLotCourant;
    if (IndexLotCourant == 1) precedentActif = false;
    AffichageRejetsLot();
}

// Mirrors precedent. Lots already settled are not skipped: they are shown again, and
// Bouton_Traitement refuses to treat them twice.
void RetoursNOE::suivant() {
    if (!parcours || IndexLotCourant >= NbLotsRejetes) return;
    precedentActif = true;
    listeFactureVisible = false;
    Liste_Facture.clear();
    ++IndexLotCourant;
    if (IndexLotCourant == NbLotsRejetes) suivantActif = false;
    AffichageRejetsLot();
}

// Takes one of two paths for the lot shown. When it can be sent again, its sheets are marked and
// listed, and nothing is settled until ValidationRetraitement or TraitementManuelLot. Otherwise
// one confirmation is enough, and MAJ_NOEMIE acknowledges the notices at once.
void RetoursNOE::Bouton_Traitement() {
    if (!parcours) return;
    if (TabLotTraite.value(IndexLotCourant)) {
        m_ctx.ihm().information(QStringLiteral("Ce rejet à déjà été traité ! "), QStringLiteral("Attention"));
        return;
    }
    if (LotARetraiter) {
        // The order decides the final mark: a sheet that was already released once and is also
        // named by the rejection gets 'MA' first, then 'EX'. The list is read last so that it
        // shows both marks.
        ReperageFSEDejaEmise();
        ReperageFSEincriminees();
        ChargementFSELot();
        return;
    }
    QString question;
    if (ARTFacturesRejetees)
        question =
            QStringLiteral("Confirmez vous la suppression de l'avertissement de l'ART Lot recu en double ");
    else if (idLotCourant() != 0)
        question =
            QStringLiteral("Confirmez vous la suppression de l'avertissement des factures rejetées de ce "
                           "lot \r\nCeci implique l'édition d'un dupplicata !");
    else
        question = QStringLiteral(
            "Confirmez vous la suppression de l'avertissement des l'ARL non rapprochés pour ces lots ");
    if (questionOui(question, QStringLiteral("Notification de Rejet"))) MAJ_NOEMIE();
}

// Sets the sheets named by the undated rejections to 'RJ', prepares an 'R' line for each, then
// dates the notices. It must run in the caller's transaction. `quittances` receives the sheet
// numbers, to be printed only after the commit. With no matched lot, or for an ART about rejected
// sheets, only the dating is done.
bool RetoursNOE::majNoemie(QList<std::int32_t>& quittances) {
    const db::Base& g = m_ctx.bases.BaseGroupe;
    const std::int32_t id = idLotCourant();
    const QString aujourdhui = FormatAAAAMMJJ(m_ctx.horloge.aujourdhui());
    if (id != 0 && !ARTFacturesRejetees) {
        trace(QStringLiteral("Ouverture Fichier B_NOE.FAC"));
        trace(QStringLiteral("Sql Recherche des FSE d'un Lot par son Identifiant"));
        // Only the notices acknowledged now give lines: those of an earlier
        // acknowledgement were answered then. A sheet named twice gets one
        // line and one receipt.
        db::Recordset rs;
        QString lignes;
        QSet<QString> nommees;
        if (g.ouvrirRequete(
                 QStringLiteral("SELECT * FROM NOEMIE WHERE IDLot = ? AND Noemie_Date_Ok = '00000000' "
                                "ORDER BY rowid"),
                 {id}, rs, db::TypeRecordset::Snapshot)
                .echec())
            return false;
        if (rs.premier().ok()) {
            for (; rs.courant(); rs.suivant()) {
                const db::Valeur code = rs.champ(QStringLiteral("Code Traitement"));
                // A row with code 0 is no rejection, and one without a code does not say what it
                // is: neither changes a sheet, but both are dated below.
                if (code.estNul() || code.texte() == u"0") continue;
                const QString numero = TexteChamp(rs, QStringLiteral("Noemie_Fact_Rejet"));
                if (numero.isEmpty() || nommees.contains(numero)) continue;
                db::Recordset fse;
                if (g.ouvrirRequete(QStringLiteral("SELECT * FROM FSE WHERE No_Facture = ?"), {numero}, fse,
                                    db::TypeRecordset::Snapshot)
                        .echec())
                    return false;
                // A number unknown to FSE gives neither line nor duplicate, and its notice is
                // still dated at the end.
                if (fse.premier().echec() || !fse.courant()) continue;
                nommees.insert(numero);
                lignes += LigneFAC(fse, TexteChamp(rs, QStringLiteral("Date Creation ARL")), 'R',
                                   TexteChamp(rs, QStringLiteral("Noemie_Lib_Rejet")));
                if (g.executer(QStringLiteral(
                                   "UPDATE FSE SET Etat = 'RJ', \"Date_accusé\" = ? WHERE No_Facture = ?"),
                               {aujourdhui, numero})
                        .echec())
                    return false;
                quittances << static_cast<std::int32_t>(ValEntier(numero));
            }
        }
        m_lignesFAC += lignes;
    }
    trace(QStringLiteral("ON flague les rejet pour le lot :== Traitement Enreg Noemie Terminé"));
    // The dating must come last, since the loop above selects the rows by their missing date. With
    // id 0, this acknowledges in one go all the undated notices whose IDLot is 0.
    return g
        .executer(QStringLiteral("UPDATE NOEMIE SET Noemie_Date_Ok = ? WHERE IDLot = ? AND "
                                 "Noemie_Date_Ok = '00000000'"),
                  {aujourdhui, id})
        .ok();
}

// The duplicates wait for the confirmed commit because paper cannot be rolled back. If the outcome
// is in doubt, enTransaction reports their numbers instead, and the lot is not marked as treated.
void RetoursNOE::MAJ_NOEMIE() {
    QList<std::int32_t> quittances;
    if (!enTransaction([&] { return majNoemie(quittances); }, &quittances)) return;
    if (IndexLotCourant >= 1 && IndexLotCourant < TabLotTraite.size()) TabLotTraite[IndexLotCourant] = true;
    for (const std::int32_t n : quittances)
        imprimerDuplicata(n);
}

// Sends to manual treatment the sheets of the lot that were already released once. libererLot adds
// 1 to NBArlNegatif at each release, so a sheet goes from 0 to 1 the first time and is caught here
// at the next negative return.
void RetoursNOE::ReperageFSEDejaEmise() {
    trace(
        QStringLiteral("Sql recherche des FSE d'un LOT pour reperage des FSE déjà Emise et qui seront traite "
                       "manuellement"));
    const std::int32_t id = idLotCourant();
    if (id == 0) return;
    m_ctx.bases.BaseGroupe.executer(QStringLiteral("UPDATE FSE SET Etat = 'MA', \"Date_accusé\" = ? WHERE "
                                                   "IDLot = ? AND NBArlNegatif >= 1"),
                                    {FormatAAAAMMJJ(m_ctx.horloge.aujourdhui()), id});
}

// Marks 'EX' the sheets named by the rejection lines, all or none. The condition on IDLot keeps a
// number cut out of a label from touching a sheet of another lot; lines that name no sheet are
// passed over.
void RetoursNOE::ReperageFSEincriminees() {
    trace(QStringLiteral("Sql recherche des FSE d'un LOT pour reperage FSE incriminées par ARL Negatif"));
    const std::int32_t id = idLotCourant();
    if (id == 0) return;
    enTransaction([&] {
        for (const LigneRejet& l : Liste_Rejet)
            if (!l.facture.isEmpty() &&
                m_ctx.bases.BaseGroupe
                    .executer(
                        QStringLiteral("UPDATE FSE SET Etat = 'EX', \"Date_accusé\" = ? WHERE IDLot = ? AND "
                                       "No_Facture = ?"),
                        {FormatAAAAMMJJ(m_ctx.horloge.aujourdhui()), id, l.facture})
                    .echec())
                return false;
        return true;
    });
}

// Rebuilds the displayed list from FSE. The list is declared visible even when it turns out empty,
// so the actions that depend on it have to check its content themselves.
void RetoursNOE::ChargementFSELot() {
    Liste_Facture.clear();
    listeFactureVisible = true;
    trace(QStringLiteral("Sql recherche des FSE d'un LOT pour retraitement LOT"));
    db::Recordset rs;
    const bool vide = m_ctx.bases.BaseGroupe
                          .ouvrirRequete(QStringLiteral("SELECT * FROM FSE WHERE IDLot = ? ORDER BY rowid"),
                                         {idLotCourant()}, rs, db::TypeRecordset::Snapshot)
                          .echec() ||
                      rs.premier().echec();
    trace(QStringLiteral("Lecture du Sql recherche des FSE d'un LOT"));
    if (vide) return;
    for (; rs.courant(); rs.suivant()) {
        const QString etat = TexteChamp(rs, QStringLiteral("Etat"));
        LigneFacture l;
        l.matricule = FormatMatricule(TexteChamp(rs, QStringLiteral("Matricule Assure")));
        // The two leading blanks are for display only; the methods that read the number back trim
        // them first.
        l.facture = QStringLiteral("  ") + TexteChamp(rs, QStringLiteral("No_Facture"));
        l.date = FormatDateAAAAMMJJ(TexteChamp(rs, QStringLiteral("Date Facture")));
        l.montant = MontantListe(rs.champ(QStringLiteral("Montant Total")));
        // These texts also drive the program: TraitementManuelFSE and TraitementManuelLot compare
        // them to choose what to do, so their wording must change in all these places together.
        // Any state other than 'EX' and 'MA', blank included, reads as "A Retraiter".
        l.etat = etat == u"EX"   ? QStringLiteral("A Expurger.")
                 : etat == u"MA" ? QStringLiteral("Pour Tt Manuel")
                                 : QStringLiteral("A Retraiter");
        l.couleur = etat == u"EX"   ? CouleurLigne::Jaune
                    : etat == u"MA" ? CouleurLigne::Cyan
                                    : CouleurLigne::Liste;
        Liste_Facture << l;
    }
}

// Changes the fate of one listed sheet after confirmation. "A Retraiter" becomes 'MA' and "A
// Expurger." returns to waiting, while "Pour Tt Manuel" is refused. A sheet set to 'MA' here is
// therefore final as far as this method goes.
void RetoursNOE::TraitementManuelFSE(int ligne) {
    if (!listeFactureVisible || !suppressionFactureActive) return;
    if (ligne < 0 || ligne >= Liste_Facture.size()) {
        m_ctx.ihm().information(QStringLiteral("Aucune FSE n'a été sélectionnée.."), kAttention,
                                dialogues::Icone::Exclamation);
        return;
    }
    const QString etat = Liste_Facture.at(ligne).etat.trimmed();
    const std::int64_t numero = ValEntier(Liste_Facture.at(ligne).facture.trimmed());
    // The key is rebuilt on nine digits from the displayed text: "  1234" gives 1234, then
    // "000001234".
    const QString sur9 = QString::number(numero).rightJustified(9, u'0');
    const db::Base& g = m_ctx.bases.BaseGroupe;
    if (etat == u"Pour Tt Manuel") {
        m_ctx.ihm().information(QStringLiteral("Cette FSE ne peut plus être télétransmise !"),
                                QStringLiteral("FSE déjà Ré-émise"));
        return;
    }
    if (etat == u"A Retraiter") {
        if (!questionOui(QStringLiteral("Etes vous sûr de vouloir expurger\r\n la FSE ") +
                             QString::number(numero),
                         QStringLiteral("Suppression de Facture")))
            return;
        trace(QStringLiteral("Sql MAJ des FSE a expurger"));
        g.executer(QStringLiteral("UPDATE FSE SET Etat = 'MA', \"Date_accusé\" = ? WHERE No_Facture = ?"),
                   {FormatAAAAMMJJ(m_ctx.horloge.aujourdhui()), sur9});
    } else {
        if (!questionOui(QStringLiteral("Attention, \rLa facture ") + QString::number(numero) +
                             QStringLiteral(" était déjà expurgée, \r\nConfirmez vous ??"),
                         QStringLiteral("Annulation de Suppression de Facture")))
            return;
        trace(QStringLiteral("Sql MAJ des FSE a ne plus expurger"));
        // A blank state means waiting: the list shows the sheet as "A Retraiter" and libererLot
        // will release it with the others.
        g.executer(
            QStringLiteral("UPDATE FSE SET Etat = ' ', \"Date_accusé\" = '00000000' WHERE No_Facture = ?"),
            {sur9});
    }
    // The list must be read again, because the next decision rests on its texts and not on the
    // table.
    ChargementFSELot();
}

// Sends all the sheets of the lot to manual treatment, in two transactions: the first marks them
// 'MA', the second, in ValidationRetraitement, settles the lot. It returns true only when both
// went through. If the second fails, the marks of the first remain.
bool RetoursNOE::TraitementManuelLot() {
    const std::int32_t id = idLotCourant();
    if (!listeFactureVisible) return false;
    if (id == 0) {
        m_ctx.ihm().information(QStringLiteral("Lot Non Rapproché"), kAttention,
                                dialogues::Icone::Exclamation);
        return false;
    }
    if (Liste_Facture.isEmpty()) {
        m_ctx.ihm().information(QStringLiteral("Pas de FSE pour ce Lot"), kAttention,
                                dialogues::Icone::Exclamation);
        return false;
    }
    trace(QStringLiteral("Demande de retraitement manuel du lot identifie ") + QString::number(id));
    // One sheet still to be sent again is enough to go on. When each one is 'EX' or 'MA', an
    // ordinary validation already leads them to manual treatment, since libererLot turns 'EX' into
    // 'MA'.
    const bool aRetraiter =
        std::any_of(Liste_Facture.cbegin(), Liste_Facture.cend(),
                    [](const LigneFacture& l) { return l.etat.trimmed() == u"A Retraiter"; });
    if (!aRetraiter) {
        m_ctx.ihm().information(
            QStringLiteral("Le traitement manuel est déjà prévu pour les FSE de ce lot !"),
            QStringLiteral("Traitement Manuel du lot impossible"));
        trace(QStringLiteral("Retraitement manuel Refuse "));
        return false;
    }
    if (!questionOui(
            QStringLiteral("Etes vous sûr de vouloir traiter manuellement toutes les FSE de ce lot ?"),
            QStringLiteral("Traitement Manuel Global du Lot")))
        return false;
    trace(QStringLiteral("Confirmation du traitement manuel du lot identifie ") + QString::number(id));
    const bool marque = enTransaction([&] {
        for (const LigneFacture& l : Liste_Facture) {
            const QString numero = QString::number(ValEntier(l.facture.trimmed()));
            trace(QStringLiteral("Flaguage de la FSE ") + numero +
                  QStringLiteral(" du LOT en Traitement Manuel"));
            if (m_ctx.bases.BaseGroupe
                    .executer(QStringLiteral(
                                  "UPDATE FSE SET Etat = 'MA', \"Date_accusé\" = ? WHERE No_Facture = ?"),
                              {FormatAAAAMMJJ(m_ctx.horloge.aujourdhui()), numero.rightJustified(9, u'0')})
                    .echec())
                return false;
        }
        return true;
    });
    if (!marque) return false;
    // Spares the user a second question, as the choice has just been confirmed;
    // ValidationRetraitement clears the flag.
    TraitementManuelLotDemande = true;
    return ValidationRetraitement();
}

// Settles each sheet of the lot by its mark: 'EX' becomes 'MA', 'MA' stays, and the others are
// detached from the lot so that they can be sent again. `manuel` is only ever raised here, so the
// caller must start it at false. A false result can leave sheets half treated, which the caller's
// rollback undoes.
bool RetoursNOE::libererLot(std::int32_t id, bool& manuel) {
    const db::Base& g = m_ctx.bases.BaseGroupe;
    db::Recordset rs;
    if (g.ouvrirRequete(
             QStringLiteral("SELECT No_Facture, Etat FROM FSE WHERE IDLot = ? ORDER BY \"No Lot\", "
                            "No_Facture"),
             {id}, rs, db::TypeRecordset::Snapshot)
            .echec())
        return false;
    if (id != 0 && rs.premier().ok()) {
        for (; rs.courant(); rs.suivant()) {
            const QString etat = TexteChamp(rs, QStringLiteral("Etat"));
            const db::Valeur numero = rs.champ(QStringLiteral("No_Facture"));
            db::Erreur e;
            if (etat == u"EX") {
                manuel = true;
                // The sheet keeps its IDLot, unlike those released below, so
                // ValidationRetraitement can still find it by lot when it prints the duplicates.
                e = g.executer(QStringLiteral("UPDATE FSE SET Etat = 'MA' WHERE No_Facture = ?"), {numero});
            } else if (etat == u"MA") {
                manuel = true;
            } else {
                // The coalesce matters: null plus 1 stays null in SQL, and the sheet would never
                // meet the NBArlNegatif >= 1 test of ReperageFSEDejaEmise.
                e = g.executer(QStringLiteral("UPDATE FSE SET \"Date_accusé\" = '', Etat = '', Archive = 0, "
                                              "IDLot = 0, NBArlNegatif = coalesce(NBArlNegatif, 0) + 1 WHERE "
                                              "No_Facture = ?"),
                               {numero});
            }
            if (e.echec()) return false;
        }
    }
    return true;
}

// Settles the current lot for good: sheets released or kept for manual treatment, notices dated,
// lot marked as treated, duplicates printed. It returns false when the sheet list is hidden, the
// user declines or the transaction fails, and the lot is then not marked as treated.
bool RetoursNOE::ValidationRetraitement() {
    if (!listeFactureVisible) return false;
    if (!TraitementManuelLotDemande &&
        !questionOui(QStringLiteral("Etes vous sûr de vouloir retraiter \r\nle lot de factures ") +
                         (Liste_Rejet.isEmpty() ? QString() : Liste_Rejet.first().lot),
                     QStringLiteral(" Retraitement d'un lot")))
        return false;
    // Cleared before the work starts, so that the next lot asks its question again even if this
    // one fails.
    TraitementManuelLotDemande = false;
    const std::int32_t id = idLotCourant();
    const db::Base& g = m_ctx.bases.BaseGroupe;
    trace(QStringLiteral("Sql recherche par son Identifiant LOT des FSE "));
    // The sheets released, the notices acknowledged and their lines in
    // B_NOE.FAC go together; the questions and the printing come after.
    bool manuel = false;
    QList<std::int32_t> quittances;
    // libererLot must come first. A sheet named by a notice then ends as 'RJ' whatever mark it
    // had; in the reverse order libererLot would find 'RJ', take it for an ordinary sheet and
    // blank its state.
    if (!enTransaction([&] { return libererLot(id, manuel) && majNoemie(quittances); }, &quittances))
        return false;
    if (IndexLotCourant >= 1 && IndexLotCourant < TabLotTraite.size()) TabLotTraite[IndexLotCourant] = true;
    db::Recordset rs;
    if (manuel && questionOui(QStringLiteral("Ce traitement implique que des FSE doivent être traitées "
                                             "manuellement,\r\nDésirez vous en éditer les dupplicatas "),
                              QStringLiteral(" Retraitement Manuel des FSE"))) {
        if (g.ouvrirRequete(
                 QStringLiteral("SELECT No_Facture, Etat FROM FSE WHERE IDLot = ? ORDER BY \"No Lot\", "
                                "No_Facture"),
                 {id}, rs, db::TypeRecordset::Snapshot)
                .ok() &&
            rs.premier().ok())
            for (; rs.courant(); rs.suivant()) {
                // The states are read again after the commit. Named sheets are 'RJ' by now, so
                // this loop leaves them out and the one below prints them, without asking.
                const QString etat = TexteChamp(rs, QStringLiteral("Etat"));
                if (etat == u"MA" || etat == u"EX")
                    imprimerDuplicata(
                        static_cast<std::int32_t>(ValEntier(TexteChamp(rs, QStringLiteral("No_Facture")))));
            }
    }
    for (const std::int32_t n : quittances)
        imprimerDuplicata(n);
    return true;
}

// Prints through imprimerQuittance, not as a duplicate, and changes no state. A row outside the
// list, such as -1 for no selection, is ignored without a message.
void RetoursNOE::ReeditionQuittance(int ligne) {
    trace(QStringLiteral("Reedition d'une Quittance"));
    if (ligne < 0 || ligne >= Liste_Facture.size()) return;
    imprimerQuittance(static_cast<std::int32_t>(ValEntier(Liste_Facture.at(ligne).facture.trimmed())));
}

} // namespace retours
