// The service messages placed in FICHIERS_MESSAGES_SERVICE and what "&Ok"
// does to the lots of the rejected file (a new file, new lots, manual
// processing, the sent file copied back), the lots of the partners' kit
// without technical acknowledgement, and the texts of the manual lot window.
#include "AidesTestsRetours.h"
#include "lots/EtatFormatage.h"
#include "lots/SelectionLots.h"
#include "returns/LotsSansART.h"
#include "returns/MessagesService.h"
#include "support/ContexteCartes.h"
#include "transmission/TraitementManuelLot.h"

#include <QDir>
#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Stored as parameter 31 and compared with the emitter of a lot: a lot from another emitter is not
// proposed for re-emission.
const QString kEmetteur = QStringLiteral("12345678901234");

// Common ground for both fixtures: the clock at 18/03/2026, which is the 20260318 found in the
// expectations, the emitter in parameter 31 and the teletransmission directory, with its final
// slash, in parameter 33.
struct Base : test::BancRetours {
    QString teletrans;

    Base() {
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        teletrans = c.chemin(QStringLiteral("teletrans")) + u'/';
        QDir().mkpath(teletrans + QStringLiteral("SV_2026"));
        parametre(31, kEmetteur);
        parametre(33, teletrans);
    }
};

// File 5 was sent with two lots that differ on purpose. Lot 51 has two sheets and was never sent
// again; lot 52 has one sheet and one re-emission, which is the limit. Tests that want both lots
// eligible first reset NbReemissions to 0.
struct Messages : Base {
    Messages() {
        c.ecrire(QStringLiteral("teletrans/SV_2026/F_000005_1.076"), "contenu du fichier 5");
        sql(QStringLiteral(
                "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"Nom Sauvegarde\", Nombre_Facture) "
                "VALUES (5, 'F_000005.TXT', '%1', 3)")
                .arg(teletrans + QStringLiteral("SV_2026/F_000005_1.076")));
        lot(51, "011", 0);
        lot(52, "012", 1);
        fse("000000511", 51, "011");
        fse("000000512", 51, "011");
        fse("000000521", 52, "012");
    }
    // Archive 1 and file number 000005 describe a lot already sent. Giving it back for a new file
    // means Archive 0 and number 000000.
    void lot(int id, const char* no, int reemissions) {
        sql(QStringLiteral(
                "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, Archive, \"No Fichier\", "
                "NbReemissions) VALUES ('%1', '20260315', %2, 5, 1, '000005', %3)")
                .arg(QLatin1String(no))
                .arg(id)
                .arg(reemissions));
    }
    // A sheet starts as 'EP' with NbArlNegatif 0. Re-emission raises that counter, manual
    // processing changes the state to 'MA', and release empties the state and the lot link.
    void fse(const char* numero, int idLot, const char* lot) {
        sql(QStringLiteral(
                "INSERT INTO FSE (No_Facture, IDLot, \"No Lot\", Etat, NbArlNegatif, Archive) VALUES "
                "('%1', %2, '%3', 'EP', 0, 1)")
                .arg(QLatin1String(numero))
                .arg(idLot)
                .arg(QLatin1String(lot)));
    }
    // Type 1 is an SMTP rejection, 2 a file rejection with a code, 3 a virus. The messages are
    // handled in order of reception time, so tests with two messages give them different times.
    void message(const char* quand, int type, const char* code) {
        sql(QStringLiteral("INSERT INTO FICHIERS_MESSAGES_SERVICE (DateHeureReception, Email_Emetteur, "
                           "ContenuFichier, TypeMessageService, IdFichier, CodeRejet) VALUES ('%1', "
                           "'rejet@cpam.fr', 'Fichier rejeté', %2, 5, '%3')")
                .arg(QLatin1String(quand))
                .arg(type)
                .arg(QLatin1String(code)));
    }
    // One row reads identifier, Archive, file number, re-emissions, acknowledgement date, and rows
    // are joined by ";". For example "51:0:000000:1:20260318" is lot 51 given back for a new file
    // on 18/03/2026.
    QString lots() {
        return lire(
            QStringLiteral("SELECT IDAuto || ':' || Archive || ':' || \"No Fichier\" || ':' || NbReemissions "
                           "|| ':' || \"Date ARL\" FROM FSE_LOT ORDER BY IDAuto"));
    }
    // One row reads invoice, lot, state, NbArlNegatif, Archive: "000000521:52:MA:0:1" is a sheet
    // of lot 52 gone to manual processing without having been sent again.
    QString fses() {
        return lire(
            QStringLiteral("SELECT No_Facture || ':' || IDLot || ':' || Etat || ':' || NbArlNegatif || ':' "
                           "|| Archive FROM FSE ORDER BY No_Facture"));
    }
    // Zeros mean a message still pending, a date the day it was processed, and 99999999 a message
    // whose code allowed nothing.
    QString dates() {
        return lire(QStringLiteral(
            "SELECT DateRetraitement FROM FICHIERS_MESSAGES_SERVICE ORDER BY DateHeureReception"));
    }
};

} // namespace

TEST_F(Messages, RejetFichierCode2NouveauFichierOuManuel) {
    message("2026-03-17 09:00:00", 2, "2305");
    retours::MessagesService m(c.ctx);
    m.charger();
    EXPECT_EQ(m.compteur(), QStringLiteral("Message 1 / 1"));
    EXPECT_EQ(m.titre(), QStringLiteral("Traitement d'un Message de Service Rejet Fichier"));
    EXPECT_EQ(m.texteMessage(),
              QStringLiteral("Le Code Rejet nous permet de réemettre Les Lots de FSE indiqués"));
    EXPECT_FALSE(m.messageRouge());
    EXPECT_EQ(m.origine(), QStringLiteral("Reçu le 17/03/2026 09:00:00 de rejet@cpam.fr"));
    const auto l = m.lignes();
    ASSERT_EQ(l.size(), 2);
    // The count of 2 comes from the sheets of the lot, not from the 3 recorded for the file.
    EXPECT_EQ(l[0].noLot + u'|' + l[0].nbFactures + u'|' + l[0].conduite,
              QStringLiteral("11|2|Ce Lot de FSE va être ré-émis"));
    // Only a "3xxx" file rejection lets the decision change.
    bool effacer = false;
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("de type 3xxx"), QStringLiteral("Attention"));
    EXPECT_FALSE(m.selection(0, effacer));
    // Lot 012 already has one re-emission, so it cannot go into a new file: the user is told and
    // the lot becomes manual, while lot 011 goes out again.
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Les FSE du Lot 012 devront être traitées manuellement ! "),
                           QStringLiteral("Attention Rejet Fichier (Code 2)"));
    EXPECT_TRUE(m.ok());
    EXPECT_TRUE(m.fini());
    // Both lots receive the date of the day, but lot 51 alone leaves its file and has its counter
    // raised. Lot 52 keeps Archive 1 and number 000005.
    EXPECT_EQ(lots(), QStringLiteral("51:0:000000:1:20260318;52:1:000005:1:20260318"));
    EXPECT_EQ(fses(), QStringLiteral("000000511:51:EP:1:1;000000512:51:EP:1:1;000000521:52:MA:0:1"));
    EXPECT_EQ(m.lotsManuels(), QList<std::int32_t>{52});
    EXPECT_EQ(dates(), QStringLiteral("20260318"));
    // The next file search of the lot formatting takes lot 11, alone.
    sql(QStringLiteral("UPDATE FSE_LOT SET \"No Emetteur lot\" = '%1'").arg(kEmetteur));
    EtatFormatage etat;
    etat.parametres.NoEmetteur = kEmetteur;
    ASSERT_EQ(RechercheFichierAFormater(c.ctx, etat), 1);
    EXPECT_EQ(etat.ListeFichiersAFormater[0].IdLots, QList<std::int32_t>{51});
}

// The same file rejection received twice (two rows), and the window of a
// second workstation loaded before the first processed them: the lots are
// given back for a new file once, never then sent to manual treatment, and
// a message processed elsewhere changes nothing.
TEST_F(Messages, RejetFichierRecuDeuxFoisAppliqueUneFois) {
    // With both counters at 0 the two lots may be sent again once, so a second application would
    // show as a counter at 2 or as a switch to manual processing.
    sql(QStringLiteral("UPDATE FSE_LOT SET NbReemissions = 0"));
    message("2026-03-17 09:00:00", 2, "2101");
    message("2026-03-17 09:00:05", 2, "2101");
    // This instance loads the messages while they are pending and keeps that state in memory, like
    // a window left open on another workstation.
    retours::MessagesService autre(c.ctx);
    autre.charger();
    retours::MessagesService m(c.ctx);
    m.charger();
    const QString lotsRendus = QStringLiteral("51:0:000000:1:20260318;52:0:000000:1:20260318");
    const QString feuilles = QStringLiteral("000000511:51:EP:1:1;000000512:51:EP:1:1;000000521:52:EP:1:1");
    EXPECT_TRUE(m.ok());
    EXPECT_EQ(lots(), lotsRendus);
    // The second message concerns lots already given back. It is closed with its date, but lots
    // and sheets stay as the first one left them.
    EXPECT_TRUE(m.ok());
    EXPECT_TRUE(m.fini());
    EXPECT_EQ(lots(), lotsRendus);
    EXPECT_EQ(fses(), feuilles);
    EXPECT_TRUE(m.lotsManuels().isEmpty());
    EXPECT_EQ(dates(), QStringLiteral("20260318;20260318"));
    // One warning is expected for each message of the stale window, since each is found to be
    // processed already. ok() still returns true, so that the window can move on and finish.
    for (int i = 0; i < 2; ++i)
        c.ihm->attendreMessage(Reponse::OK, QStringLiteral("déjà été traité par un autre poste"),
                               QStringLiteral("Traitement Impossible"));
    EXPECT_TRUE(autre.ok());
    EXPECT_TRUE(autre.ok());
    EXPECT_TRUE(autre.fini());
    EXPECT_EQ(lots(), lotsRendus);
    EXPECT_EQ(fses(), feuilles);
    EXPECT_TRUE(autre.lotsManuels().isEmpty());
}

TEST_F(Messages, RejetFichierCode3AuChoixParLot) {
    sql(QStringLiteral("UPDATE FSE_LOT SET NbReemissions = 0"));
    // A single sheet already sent again is enough to block its whole lot, even with the counter of
    // the lot at 0.
    sql(QStringLiteral("UPDATE FSE SET NbArlNegatif = 1 WHERE No_Facture = '000000512'"));
    message("2026-03-17 09:00:00", 2, "3001");
    message("2026-03-17 10:00:00", 2, "9999");
    retours::MessagesService m(c.ctx);
    m.charger();
    EXPECT_EQ(m.compteur(), QStringLiteral("Message 1 / 2"));
    // Lot 11 holds a sheet already sent again: blocked, in magenta.
    auto l = m.lignes();
    EXPECT_TRUE(l[0].magenta);
    EXPECT_EQ(l[0].conduite, QStringLiteral("Ce Lot de FSE ne sera pas ré-émis"));
    bool effacer = false;
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Le lot de FSE 11 ne peut-être ré-émis ! \r\nLe nombre "
                                          "maximal d'envois est atteint."));
    // The refusal also sets effacer, which tells the caller to remove the selection from the row.
    EXPECT_FALSE(m.selection(0, effacer));
    EXPECT_TRUE(effacer);
    // Asking for re-emission on the blocked lot has no effect: lot 51 still ends in manual
    // processing below. For lot 52 the last of the three decisions counts.
    m.decision(0, QStringLiteral("R"));
    EXPECT_TRUE(m.selection(1, effacer));
    m.decision(1, QStringLiteral("M"));
    m.decision(1, QStringLiteral("R"));
    m.decision(1, QStringLiteral("M"));
    EXPECT_EQ(m.lignes()[1].conduite, QStringLiteral("Ce Lot sera traité manuellement"));
    EXPECT_TRUE(m.ok());
    // Manual processing dates the lots but leaves their archive flag, file number and counter
    // alone. The sheets change state and keep the NbArlNegatif they had, 1 for 000000512.
    EXPECT_EQ(lots(), QStringLiteral("51:1:000005:0:20260318;52:1:000005:0:20260318"));
    EXPECT_EQ(fses(), QStringLiteral("000000511:51:MA:0:1;000000512:51:MA:1:1;000000521:52:MA:0:1"));
    // The second, a code that allows nothing: in red, nothing changes.
    EXPECT_FALSE(m.fini());
    EXPECT_TRUE(m.messageRouge());
    EXPECT_EQ(m.texteMessage(),
              QStringLiteral("Le Code Rejet ne nous permet pas de retraiter les Lots de FSE"));
    EXPECT_TRUE(m.ok());
    // The second message is marked 99999999 instead of the date of the day, which also takes it
    // out of the pending ones.
    EXPECT_EQ(dates(), QStringLiteral("20260318;99999999"));
    // The list still holds the lots of the first message after the second one has been handled,
    // for the manual windows opened at the end.
    EXPECT_EQ(m.lotsManuels(), (QList<std::int32_t>{51, 52}));
}

// No decision is made for either lot, so the default for a 3xxx code applies: the sheets leave
// their lot (IDLot 0), lose their state and are no longer archived, with NbArlNegatif at 1. The
// lots keep their file and their counter.
TEST_F(Messages, RejetFichierCode3LibereLesFSE) {
    sql(QStringLiteral("UPDATE FSE_LOT SET NbReemissions = 0"));
    message("2026-03-17 09:00:00", 2, "3204");
    retours::MessagesService m(c.ctx);
    m.charger();
    EXPECT_TRUE(m.ok());
    EXPECT_EQ(fses(), QStringLiteral("000000511:0::1:0;000000512:0::1:0;000000521:0::1:0"));
    EXPECT_EQ(lots(), QStringLiteral("51:1:000005:0:20260318;52:1:000005:0:20260318"));
    EXPECT_TRUE(m.lotsManuels().isEmpty());
}

TEST_F(Messages, RejetSMTPRecopieLeFichierPuisManuel) {
    sql(QStringLiteral("UPDATE FSE_LOT SET NbReemissions = 0"));
    // A leftover copy already stands at the destination. QFile::copy does not overwrite an
    // existing file, so the processing has to deal with it for the saved content to arrive.
    c.ecrire(QStringLiteral("teletrans/F_000005.TXT"), "reste d'une copie");
    message("2026-03-17 09:00:00", 1, "");
    message("2026-03-17 11:00:00", 3, "");
    retours::MessagesService m(c.ctx);
    m.charger();
    EXPECT_EQ(m.titre(), QStringLiteral("Traitement d'un Message de Service Rejet SMTP"));
    EXPECT_EQ(m.texteMessage(),
              QStringLiteral("Le Type de Rejet nous permet de retraiter le fichier de FSE"));
    EXPECT_TRUE(m.ok());
    EXPECT_EQ(c.fichier(QStringLiteral("teletrans/F_000005.TXT")), QByteArray("contenu du fichier 5"));
    // The same file goes out again, so the lots keep Archive 1 and number 000005; their counter
    // alone records the new sending.
    EXPECT_EQ(lots(), QStringLiteral("51:1:000005:1:20260318;52:1:000005:1:20260318"));
    EXPECT_EQ(fses(), QStringLiteral("000000511:51:EP:1:1;000000512:51:EP:1:1;000000521:52:EP:1:1"));
    // The same file rejected again (a virus this time): every lot manual, nothing copied.
    QFile::remove(c.chemin(QStringLiteral("teletrans/F_000005.TXT")));
    EXPECT_EQ(m.titre(), QStringLiteral("Traitement d'un Message de Service Rejet Virus"));
    // The first message used up the single re-emission of both lots, so each one now gets its own
    // warning, in lot order.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Lot 011"), QStringLiteral("Attention Rejet "));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Lot 012"), QStringLiteral("Attention Rejet "));
    EXPECT_TRUE(m.ok());
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("teletrans/F_000005.TXT"))));
    EXPECT_EQ(fses(), QStringLiteral("000000511:51:MA:1:1;000000512:51:MA:1:1;000000521:52:MA:1:1"));
    EXPECT_EQ(m.lotsManuels(), (QList<std::int32_t>{51, 52}));
    EXPECT_EQ(dates(), QStringLiteral("20260318;20260318"));
}

TEST_F(Messages, SansRepertoireRienNeChangeEtAnnulerPasseAuSuivant) {
    // An empty directory parameter stops the processing with a message and leaves the current
    // message pending.
    parametre(33, QString());
    sql(QStringLiteral("UPDATE FSE SET NbArlNegatif = 1 WHERE No_Facture = '000000521'"));
    message("2026-03-17 09:00:00", 1, "");
    retours::MessagesService m(c.ctx);
    m.charger();
    // Trying twice shows that a failed attempt does not move to the next message and does not add
    // the manual lot to the list a second time.
    for (int i = 0; i < 2; ++i) {
        c.ihm->attendreMessage(Reponse::OK,
                               QStringLiteral("Le répertoire des Fichiers de Transmission n'est pas "
                                              "paramétré !"),
                               QStringLiteral("Traitement Impossible"));
        EXPECT_FALSE(m.ok());
    }
    EXPECT_EQ(lots(), QStringLiteral("51:1:000005:0:00000000;52:1:000005:1:00000000"));
    EXPECT_EQ(m.lotsManuels(), QList<std::int32_t>{52});
    // Cancelling moves on without dating the message, so it stays pending in the base, and drops
    // the manual lots gathered for it.
    m.annuler();
    EXPECT_TRUE(m.fini());
    EXPECT_TRUE(m.lotsManuels().isEmpty());
    EXPECT_EQ(dates(), QStringLiteral("00000000"));
    // A row processed elsewhere in between (no longer pending) is not
    // processed again: the caller's transaction rolls back what it did.
    m.TableMessage[0].cle = QStringLiteral("2000-01-01 00:00:00");
    EXPECT_FALSE(m.MAJ_FichierMessage(1, true));
    EXPECT_EQ(dates(), QStringLiteral("00000000"));
}

namespace {

// Of the four lots, 71 alone meets the conditions. Lot 72 comes from another emitter, lot 73
// already has an acknowledgement date, and lot 74 belongs to file 8, whose support is 2 and not 3.
// Each of the others fails on one point, which shows that every condition counts.
struct SansART : Base {
    SansART() {
        sql(QStringLiteral(
            "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", SupportTeletrans, Nombre_Facture) "
            "VALUES (7, 'F_000007.TXT', 3, 4), (8, 'F_000008.TXT', 2, 1)"));
        lot(71, "021", 7, kEmetteur, "00000000");
        lot(72, "022", 7, QStringLiteral("99999999999999"), "00000000");
        lot(73, "023", 7, kEmetteur, "20260302");
        lot(74, "024", 8, kEmetteur, "00000000");
        sql(QStringLiteral(
            "INSERT INTO FSE (No_Facture, IDLot, \"No Lot\", NbArlNegatif) VALUES ('000000711', 71, "
            "'021', 0)"));
    }
    // All lots share the transmission date 20260301, from which the waiting period is counted, so
    // the clock given to trouves decides whether they are late.
    void lot(int id, const char* no, int fichier, const QString& emetteur, const char* arl) {
        sql(QStringLiteral(
                "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, Archive, \"No Fichier\", "
                "\"No Emetteur lot\", \"Date Transmission\", \"Date ARL\", \"Coordonées\", Destinataire) "
                "VALUES ('%1', '20260228', %2, %3, 1, '000007', '%4', '20260301', '%5', '999999999', "
                "'CAISSE DE TEST')")
                .arg(QLatin1String(no))
                .arg(id)
                .arg(fichier)
                .arg(emetteur)
                .arg(QLatin1String(arl)));
    }
    // The clock stays at the time given after the call, and later operations in the same test use
    // it.
    QStringList trouves(const QDateTime& quand) {
        c.ctx.horloge.fixer(quand);
        QStringList r;
        for (const retours::LotSansART& l : retours::RechercheLotsSansART(c.ctx))
            r << QStringList{l.NoLot, l.DateLot, l.Organisme, QString::number(l.NbFactures),
                             QString::number(l.IdLot)}
                     .join(u'|');
        return r;
    }
};

} // namespace

TEST_F(SansART, DelaiEmetteurEtReemission) {
    // Without parameter 32 the search creates it with a delay of 5 days, as the check of its row
    // shows.
    sql(QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 32"));
    EXPECT_TRUE(trouves(QDateTime(QDate(2026, 3, 5), QTime(23, 59))).isEmpty());
    EXPECT_EQ(lire(QStringLiteral("SELECT Libelle || '|' || Commentaires FROM PARAMETRES WHERE Code = 32")),
              QStringLiteral("5|Délai de réception des ART en jours"));
    // The delay counts calendar days, not hours: 1 March + 5 gives 6 March, so the lot is absent
    // on the 5th at 23:59 and present on the 6th at 00:01. The 4 is the invoice count of file 7,
    // although a single sheet is stored for the lot.
    EXPECT_EQ(trouves(QDateTime(QDate(2026, 3, 6), QTime(0, 1))),
              QStringList{QStringLiteral("021|28/02/2026|CAISSE DE TEST|4|71")});
    // A delay of 0 makes the lot late on the very day it was sent.
    parametre(32, QStringLiteral("0"));
    EXPECT_EQ(trouves(QDateTime(QDate(2026, 3, 1), QTime(10, 0))).size(), 1);
    // Re-emitted: back to the next file formatting, not proposed again.
    EXPECT_TRUE(retours::ReemettreLotsSansART(c.ctx, {71}));
    EXPECT_EQ(lire(QStringLiteral("SELECT Archive || ':' || \"No Fichier\" || ':' || NbReemissions || ':' || "
                                  "\"Date ARL\" FROM FSE_LOT WHERE IDAuto = 71")),
              QStringLiteral("0:000000:1:20260301"));
    // The sheet is marked along with its lot, so a later rejection would find it already sent
    // again.
    EXPECT_EQ(lire(QStringLiteral("SELECT NbArlNegatif FROM FSE WHERE IDLot = 71")), QStringLiteral("1"));
    // The delay is still 0 and the clock is well past the sending, so the lot is left out because
    // it was re-emitted and not because it is too recent.
    EXPECT_TRUE(trouves(QDateTime(QDate(2026, 3, 20), QTime(10, 0))).isEmpty());
}

TEST_F(Messages, TextesDuLotManuel) {
    // Lot 51 has two sheets and gets the plural wording; lot 52 has one and gets the singular.
    const LotManuel l = LireLotManuel(c.ctx.bases.BaseGroupe, 51);
    EXPECT_EQ(TexteInfoLot(l), QStringLiteral("No LOT    11"));
    EXPECT_EQ(
        TexteInfosLot(l),
        QStringLiteral(
            "Les 2 F.S.E qui composent Lot 11 devront être traitées manuellement (format papier).\r\n"));
    EXPECT_EQ(TexteInfosLot(LireLotManuel(c.ctx.bases.BaseGroupe, 52)),
              QStringLiteral(
                  "La F.S.E qui compose Lot 12 devront être traitées manuellement (format papier).\r\n"));
    // An unknown lot is not an error: its number reads 0, and its file is 0 as well.
    EXPECT_EQ(TexteInfoLot(LireLotManuel(c.ctx.bases.BaseGroupe, 99)), QStringLiteral("No LOT    0"));
    EXPECT_EQ(FichierDuLot(c.ctx.bases.BaseGroupe, 51), 5);
    EXPECT_EQ(FichierDuLot(c.ctx.bases.BaseGroupe, 99), 0);
    // Invoice numbers come back as integers, so "000000511" becomes 511.
    EXPECT_EQ(NumerosFSEDuLot(c.ctx.bases.BaseGroupe, 51), (QList<std::int32_t>{511, 512}));
}
