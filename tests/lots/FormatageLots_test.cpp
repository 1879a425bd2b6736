// Lot and file formatting through the simulated card services: what is
// recorded for a lot and a file, and that a refused or interrupted step
// leaves nothing half-written.
#include "cards/GroupesInformation.h"
#include "cards/LecteurTest.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ConfigGalss.h"
#include "lots/EtatFormatage.h"
#include "lots/ExecutionFormatage.h"
#include "lots/FormatageFichiers.h"
#include "lots/FormatageLots.h"
#include "lots/ParametresFormatage.h"
#include "lots/SelectionLots.h"
#include "platform/db/TableParCle.h"
#include "platform/sys/FichierNeuf.h"
#include "support/CarteCPSMedecin.h"
#include "support/ContexteCartes.h"
#include "support/FeuillesFSE.h"
#include "support/Graine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

using namespace feuilles;

namespace {

// Everything one formatting run needs, built in the constructor: a card context with its
// databases, a simulated reader, the state the steps pass along, and the output folder. It is a
// plain struct rather than a test fixture, so that a test body can build a fresh one per case; the
// tests declared with TEST_F inherit it through Formatage.
struct Banc {
    ContexteCartes c;
    LecteurTest lecteur;
    EtatFormatage etat;
    QString repertoire;

    // Leaves a base ready for LectureParametres to accept. The clock is fixed so that the date
    // stored with a lot is predictable: 16 March 2026 gives the "20260316" the tests look for.
    Banc() {
        lecteur.ecrire("cps.grp", CarteCPSMedecin());
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
        c.ctx.requete.NoAgrementLogiciel = QStringLiteral("AGR000000001");
        c.ctx.requete.CodeCommande = QStringLiteral("CFL");
        // The trailing slash matters: tests append file names straight to this path, and the
        // symbolic-link test has to chop it off again.
        repertoire = c.chemin(QStringLiteral("teletrans")) + u'/';
        QDir().mkpath(repertoire);
        // Several values come back in the results: 7 as the "Nom PS" of the transmission rows, 31
        // as the lot's emitter, 33 as the folder files are written to. Codes 14 and 15, the file
        // and lot counters, are left out, so a test can prove that a counter was not touched by
        // finding no row.
        const std::pair<int, QString> parametres[] = {
            {2, QStringLiteral("2")},
            {6, QStringLiteral("1")},
            {7, QStringLiteral("DR MARTIN PAUL")},
            {30, QStringLiteral("PS")},
            {31, QStringLiteral("75112345600000")},
            {33, repertoire},
            {51, QStringLiteral("0")},
        };
        for (const auto& [code, valeur] : parametres)
            EXPECT_TRUE(c.ctx.bases.BaseLocale
                            .executer(QStringLiteral(
                                          "INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (?, ?)"),
                                      {code, valeur})
                            .ok());
        // The nine-digit billing number stored here is not the emitter of the ordinary tests,
        // which comes from setting 31. It becomes the emitter in the health-centre test, padded to
        // 14 digits.
        EXPECT_TRUE(
            c.ctx.bases.BaseLocale
                .executer(QStringLiteral("INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", "
                                         "\"No Identification Facturation\", \"Raison Sociale Structure\") "
                                         "VALUES (1, '751123456', 'CABINET MARTIN')"))
                .ok());
    }

    // A care sheet formatted by the simulated services and stored as the
    // validation stores it.
    void fse(const char* numero, const char* mode = "1", const char* regime = "01") {
        // The invoice number is replaced so that a sheet can be found again in the base and in the
        // lot's bytes, and the regime so that sheets can be steered to different files.
        Feuille f = UnActe();
        G(f, 1110).champs[0] = numero;
        G(f, 1310).champs[0] = regime;
        QByteArray sortie;
        const auto appel = Formater_FSE(c.ctx, "CPS", "SV", "", mode, Coder(f), sortie);
        // A failed ASSERT leaves this helper but not the test that called it. ASSERT also needs a
        // function returning void, which is why lots(), returning a code, uses EXPECT.
        ASSERT_EQ(appel.code, 0);
        // The reply must hold exactly two groups: the first field of the first becomes
        // Regroupement, the first field of the second becomes the stored B2 invoice, bound without
        // a text conversion.
        const auto g = GroupesDeReponse(sortie);
        ASSERT_EQ(g.size(), 2);
        // Archive and the lot columns are not filled in, so the sheet starts outside any lot and
        // RechercheLotsAFormater can pick it up.
        ASSERT_TRUE(
            c.ctx.bases.BaseGroupe
                .executer(QStringLiteral("INSERT INTO FSE (No_Facture, \"Date facture\", Securisation, "
                                         "\"Coordonées\", Regroupement, \"Facture B2\", Monnaie, Cotation, "
                                         "\"Nom Beneficiaire\", \"Montant Total\") "
                                         "VALUES (?, '20260315', ?, '017510123341000', ?, ?, 'E', 'C', "
                                         "'DURAND PIERRE', 250000)"),
                          {numero, QString::fromLatin1(mode),
                           QString::fromLatin1(ChampsDeGroupe(g[0].donnees).value(0)),
                           ChampsDeGroupe(g[1].donnees).value(0)})
                .ok());
    }

    // The order is fixed: the settings are read into etat, the search then fills etat with the
    // lots to do, and FormatageLOT works from that list. Tests that must change the base between
    // the search and the formatting repeat these steps by hand instead of calling this.
    std::int32_t lots() {
        EXPECT_EQ(LectureParametres(c.ctx, etat, {3, 1, 0}), 0);
        etat.NbLotsFormates = RechercheLotsAFormater(c.ctx, etat);
        // 1234 is the code the simulated card accepts as it is set up here; the refusal tests
        // either change the card's code or supply 9999.
        c.ctx.requete.CodePorteurCPS = QStringLiteral("1234");
        return FormatageLOT(c.ctx, etat, {});
    }
    // Reads the first row only and joins its columns with a bar, so a single string comparison
    // checks a whole record. A query that fails and one that finds no row both give "<aucune>".
    // Queries needing several rows must aggregate them, as the group_concat and count calls do.
    QString sql(const QString& requete, const QList<db::Valeur>& parametres = {}) {
        db::Recordset rs;
        if (c.ctx.bases.BaseGroupe.ouvrirRequete(requete, parametres, rs, db::TypeRecordset::Snapshot)
                .echec() ||
            rs.premier().echec() || !rs.courant())
            return QStringLiteral("<aucune>");
        QStringList v;
        for (int i = 0; i < rs.nombreChamps(); ++i)
            v << rs.champ(i).texte();
        return v.join(u'|');
    }
    // The whole run's steps after the settings: lots, then files.
    std::int32_t toutFormater() {
        // A lot failure ends the run with its code before any file is looked for. The file search
        // has to come after the lots are recorded, since files are built from rows of FSE_LOT.
        if (const std::int32_t rc = lots()) return rc;
        etat.NbFichiersPrets = RechercheFichiers(c.ctx, etat);
        return FormatageFichier(c.ctx, etat, {});
    }
    // Called before fork, because an open database connection must not be carried into a child
    // process. Parent and child then each open their own with rouvrir().
    void fermer() { c.ctx.bases.espace.fermerTout(); }
    void rouvrir() {
        db::BasesOuvertes& b = c.ctx.bases;
        ASSERT_TRUE(
            b.espace.ouvrir(c.chemin(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), b.BaseLocale)
                .ok());
        ASSERT_TRUE(
            b.espace.ouvrir(c.chemin(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"), b.BaseDico)
                .ok());
        // The group base and the local base are the same database here, so the handle has to be
        // copied again after reopening. This is also why sql() can read PARAMETRES through
        // BaseGroupe.
        b.BaseGroupe = b.BaseLocale;
    }
    // The reply keeps this name in the tests that switch the command to CHN as well.
    QString reponse() { return QString::fromLatin1(c.fichier(QStringLiteral("B_CFL.REP"))); }
    // Hidden entries are not listed; the tests that must prove the folder is truly empty query it
    // themselves with QDir::Hidden.
    QStringList fichiersTeletrans() { return QDir(repertoire).entryList(QDir::Files); }
};

// GoogleTest builds a new object for each TEST_F, so every one of those tests starts with its own
// bases, card and folder.
struct Formatage : ::testing::Test, Banc {};

} // namespace

// Follows two sheets through both stages, checking after each what is in the base and what is in
// the bytes. The two Archive columns mark the progress: a sheet goes to 1 when it enters a lot, a
// lot goes to 1 when it enters a file.
TEST_F(Formatage, UnLotPuisUnFichier) {
    fse("000000101");
    fse("000000102");
    ASSERT_EQ(lots(), 0);
    EXPECT_EQ(etat.NbLotsFormates, 1);
    EXPECT_EQ(
        sql(QStringLiteral("SELECT \"No Lot\", \"Date Lot\", Norme, \"No Emetteur lot\", Destinataire, "
                           "Regroupement, Nombre_Facture, Archive, IDAuto, \"Coordonées\" FROM FSE_LOT")),
        "001|20260316|B2S131|75112345600000|00000001000341|FI013410000000000000000R|2|0|1|017510123341000");
    // A lot is addressed by its number and its date together, because numbers can come round again
    // on another day.
    const auto lot =
        db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FSE_LOT"),
                         {QStringLiteral("001"), QStringLiteral("20260316")}, QStringLiteral("LOT Facture"));
    ASSERT_TRUE(lot);
    const QByteArray octets = lot->octets();
    // The lot is a run of 128-byte records with no separators. Two records, 256 bytes, come before
    // the first sheet, whose invoice number starts at the fourth byte of the third record, hence
    // offset 259.
    ASSERT_EQ(octets.size() % 128, 0);
    EXPECT_EQ(octets.left(3), "010");
    EXPECT_EQ(octets.mid(256 + 3, 9), "000000101");
    EXPECT_EQ(octets.right(128).left(9), "090001002");
    // Both sheets must carry the lot's number and its id, so the link can be followed from the
    // sheet back to the lot.
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT group_concat(\"No Lot\" || ':' || Archive || ':' || IdLot, ',') FROM FSE")),
              "001:1:1,001:1:1");
    // Setting 15 holds the last lot number used, not the next one to use.
    EXPECT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 15")), "001");

    etat.NbFichiersPrets = RechercheFichiers(c.ctx, etat);
    ASSERT_EQ(etat.NbFichiersPrets, 1);
    // The message is set after the search because the search is what creates the list entry. It
    // must turn up in the file header at byte 61.
    etat.ListeFichiersAFormater[0].MessageFichier = QStringLiteral("MESSAGE DU CABINET");
    ASSERT_EQ(FormatageFichier(c.ctx, etat, {}), 0);
    EXPECT_EQ(etat.ListeFichiersAFormater[0].IdFichier, 1);
    ASSERT_EQ(fichiersTeletrans(), QStringList{"F_000001.TXT"});
    QFile f(repertoire + QStringLiteral("F_000001.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenu = f.readAll();
    // One 128-byte header, the lot exactly as stored, then one 128-byte trailer.
    ASSERT_EQ(contenu.size(), 128 + octets.size() + 128);
    EXPECT_EQ(contenu.left(3), "000");
    EXPECT_EQ(contenu.mid(5, 14), "75112345600000");
    EXPECT_EQ(contenu.mid(61, 18), "MESSAGE DU CABINET");
    EXPECT_EQ(contenu.mid(128, octets.size()), octets);
    EXPECT_EQ(contenu.right(128).left(3), "999");
    // The trailer gives the number of records with the header and the trailer itself counted in: a
    // lot of 10 records would give 12, written 00000012.
    EXPECT_EQ(contenu.right(128).mid(28, 8), QByteArray::number(contenu.size() / 128).rightJustified(8, '0'));
    // An emission date of 00000000 marks a file still waiting to be sent; NumeroFichierLibre
    // relies on the same value to tell which numbers are held.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT IdAuto, \"Date Emission\", \"Heure Emission\", \"Nom Fichier\", "
                           "\"No Fichier\", ModeFichier, Nombre_Facture, Destinataire FROM FICHIER_RSS")),
        "1|00000000|00:00|F_000001.TXT|000001|0|2|01341");
    // Two sheets in one file give two transmission rows, each tied to the file by IdFichier;
    // Taille is the size of the whole file, header and trailer included.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*), min(Taille), min(\"Nom Fichier\"), min(\"Nom PS\") "
                                 "FROM ETAT_TRANSMISSION WHERE IdFichier = 1")),
              QStringLiteral("2|%1|F_000001.TXT|DR MARTIN PAUL").arg(contenu.size()));
    EXPECT_EQ(sql(QStringLiteral("SELECT Archive, IDFichier, \"No Fichier\" FROM FSE_LOT")), "1|1|000001");
    EXPECT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 14")), "001");
    // Nothing left to do.
    EXPECT_EQ(RechercheLotsAFormater(c.ctx, etat), 0);
    EXPECT_EQ(RechercheFichiers(c.ctx, etat), 0);
}

// The counter is absent, so the run would begin at 001, but that number is taken for today's date.
// The new lot must move on to 002, and its id must follow the existing 7 to become 8.
TEST_F(Formatage, NumeroDejaPrisCeJourSaute) {
    // Another workstation's lot 001 of today, with its sheet.
    ASSERT_TRUE(
        c.ctx.bases.BaseGroupe
            .executer(QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, Archive, "
                                     "\"No Emetteur lot\") VALUES ('001', '20260316', 7, 1, 'AUTRE')"))
            .ok());
    fse("000000201");
    ASSERT_EQ(lots(), 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT \"No Lot\", IDAuto FROM FSE_LOT WHERE IDAuto = 7")), "001|7");
    EXPECT_EQ(sql(QStringLiteral("SELECT \"No Lot\", IDAuto, Nombre_Facture FROM FSE_LOT WHERE IDAuto <> 7")),
              "002|8|1");
    EXPECT_EQ(sql(QStringLiteral("SELECT \"No Lot\", IdLot FROM FSE")), "002|8");
    // The counter records the number really used, not the first one tried, so the next lot does
    // not start again from a number already taken.
    EXPECT_EQ(sql(QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 15")), "002");
}

// Covers refusals from the card, from a setting and from the base itself. Whatever the cause, the
// lot row, the marks on the sheets and the counter must all stay as they were, while the reply
// file says why.
TEST_F(Formatage, RefusRienEnregistre) {
    struct Cas {
        const char* nom;
        // Changes one thing before the settings are read. Left empty, it selects the case where a
        // sheet is deleted later, between the search and the formatting.
        std::function<void(Banc&)> preparer;
        // Compared with the start of the reply only, so the wording after the code may vary.
        QString ligne;
        bool question; // the retry question, answered Annuler
    };
    const QList<Cas> cas = {
        {"code porteur faux", [](Banc& t) { t.lecteur.ecrire("codeporteur.txt", "9999"); },
         QStringLiteral("ERRF004 F004"), false},
        {"carte absente", [](Banc& t) { QFile::remove(t.lecteur.chemin("cps.grp")); },
         QStringLiteral("ERRF001 F001"), true},
        {"carte non conforme", [](Banc& t) { t.lecteur.forcer("SSV_FormaterLot", "F024"); },
         QStringLiteral("ERRF024 F024"), true},
        {"émetteur de 13 caractères",
         [](Banc& t) {
             // One character short of the 14 used elsewhere. LectureParametres still returns 0 for
             // it, so the refusal being tested comes from FormatageLOT.
             t.c.ctx.bases.BaseLocale.executer(
                 QStringLiteral("UPDATE PARAMETRES SET Libelle = '7511234560000' WHERE Code = 31"));
         },
         QStringLiteral("ERR9007 "), false},
        {"feuille supprimée entre-temps", {}, QStringLiteral("ERRF203 F203"), false},
    };
    for (const auto& k : cas) {
        // A new bench per case, so that a changed card or setting cannot leak into the next one.
        Banc t;
        t.fse("000000301");
        t.fse("000000302");
        if (k.preparer) k.preparer(t);
        if (k.question)
            t.c.ihm->attendreMessage(dialogues::Reponse::Annuler, {},
                                     QStringLiteral("Fonction SSV : Formater Lot"));
        EXPECT_EQ(LectureParametres(t.c.ctx, t.etat, {3, 1, 0}), 0);
        t.etat.NbLotsFormates = RechercheLotsAFormater(t.c.ctx, t.etat);
        // The deletion has to fall after the search: the list in etat still counts on 000000302,
        // which the base no longer holds. Done earlier, the search would simply have found a lot
        // of one sheet.
        if (!k.preparer)
            t.c.ctx.bases.BaseGroupe.executer(
                QStringLiteral("DELETE FROM FSE WHERE No_Facture = '000000302'"));
        t.c.ctx.requete.CodePorteurCPS = QStringLiteral("1234");
        EXPECT_NE(FormatageLOT(t.c.ctx, t.etat, {}), 0) << k.nom;
        EXPECT_TRUE(t.reponse().startsWith(k.ligne)) << k.nom << " : " << t.reponse().toStdString();
        EXPECT_EQ(t.sql(QStringLiteral("SELECT count(*) FROM FSE_LOT")), "0") << k.nom;
        // In the deleted-sheet case this also proves that the remaining sheet, though valid, was
        // not put in a lot by itself.
        EXPECT_EQ(t.sql(QStringLiteral("SELECT max(Archive) FROM FSE")), "0") << k.nom;
        EXPECT_EQ(t.sql(QStringLiteral("SELECT count(*) FROM PARAMETRES WHERE Code = 15")), "0") << k.nom;
        EXPECT_TRUE(t.c.ihm->bilan().isEmpty()) << k.nom;
    }
}

TEST_F(Formatage, NouvelEssaiApresF001) {
    fse("000000401");
    // The forced answer holds for repeated calls, so the retry fails as well and the question
    // comes up a second time.
    lecteur.forcer("SSV_FormaterLot", "F001");
    // OK tries the same lot again; Annuler stops without the error dialog.
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Réintroduire la carte CPS."));
    c.ihm->attendreMessage(dialogues::Reponse::Annuler, QStringLiteral("Réintroduire la carte CPS."));
    // The service's code is returned as a number, the same F001 that the reply shows as text.
    EXPECT_EQ(lots(), 0xF001);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM FSE_LOT")), "0");
    // Two windows in all, one per question: a third would mean that an error dialog followed the
    // user's Annuler.
    EXPECT_EQ(c.ihm->vues().size(), 2);
    EXPECT_TRUE(reponse().startsWith("ERRF001 F001")) << reponse().toStdString();
}

TEST_F(Formatage, FichierDejaEnAttente) {
    fse("000000501");
    ASSERT_EQ(lots(), 0);
    // The base is new, so the first file will want the name F_000001.TXT. Putting an old file
    // there beforehand makes the run meet a name already in use.
    QFile vieux(repertoire + QStringLiteral("F_000001.TXT"));
    ASSERT_TRUE(vieux.open(QIODevice::WriteOnly));
    vieux.write("ancien");
    vieux.close();
    etat.NbFichiersPrets = RechercheFichiers(c.ctx, etat);
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Déja en attente de télétransmission"),
                           QStringLiteral("Génération Impossible"));
    EXPECT_EQ(FormatageFichier(c.ctx, etat, {}), -1);
    EXPECT_EQ(reponse(), "ERR0999  Fichier F_000001.TXT Déja en attente de télétransmission\r\n");
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")), "0");
    // The lot stays at 0, so it is still waiting and a later run can put it in a file.
    EXPECT_EQ(sql(QStringLiteral("SELECT Archive FROM FSE_LOT")), "0");
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM PARAMETRES WHERE Code = 14")), "0");
}

TEST_F(Formatage, FichiersInterrompusRecuperes) {
    // Two runs killed between their commit and their rename, and before
    // their commit: process 999999 does not exist.
    // Another workstation's run killed after its commit leaves a file the
    // base records: put in place by this one; one it does not record may
    // still be written there, and stays.
    // A mark of an earlier version carries the host name alone: it may be
    // a workstation's of the same name in another process space, and stays.
    const QString hote = fichiers::HotePourNomTemporaire();
    // The bare machine name, as opposed to the mark built by HotePourNomTemporaire, stands for the
    // older form of temporary name.
    const QString avant = QSysInfo::machineHostName();
    // Builds the name a killed run leaves behind: the final name, a dot, the workstation, then the
    // process number, as in F_000007.TXT.autre-poste-999999.tmp.
    auto temporaire = [&](const char* nom, const QString& poste) {
        QFile t(repertoire + QString::fromLatin1(nom) + u'.' + poste + QStringLiteral("-999999.tmp"));
        EXPECT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(QByteArray(128, 'x'));
    };
    temporaire("F_000004.TXT", hote);
    temporaire("F_000005.TXT", hote);
    temporaire("F_000006.TXT", QStringLiteral("autre-poste"));
    temporaire("F_000007.TXT", QStringLiteral("autre-poste"));
    temporaire("F_000008.TXT", avant);
    // Only files 4 and 6 are recorded, one from this workstation and one from another. Being in
    // this table is what tells a file whose commit succeeded from one whose commit never came.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe
                    .executer(QStringLiteral("INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\") VALUES (4, "
                                             "'F_000004.TXT'), (6, 'F_000006.TXT')"))
                    .ok());
    RecupererFichiersInterrompus(c.ctx, repertoire);
    // 4 and 6 lose their temporary suffix, 5 is gone because it is this workstation's and
    // unrecorded, and 7 and 8 keep their temporary names.
    EXPECT_EQ(fichiersTeletrans(),
              (QStringList{"F_000004.TXT", "F_000006.TXT", "F_000007.TXT.autre-poste-999999.tmp",
                           QStringLiteral("F_000008.TXT.") + avant + QStringLiteral("-999999.tmp")}));
}

// The run killed at any moment: each lot is whole or absent (its row, its
// sheets and the counter), no file without its records nor records without
// their file once the next run has tidied up, and the next run formats
// what is left. CARVONEL_ESSAIS_INTERRUPTION asks for more kills than CI's.
TEST(FormatageInterrompu, ChaqueLotEntierOuAbsent) {
    const int essais = qEnvironmentVariableIsSet("CARVONEL_ESSAIS_INTERRUPTION")
                           ? qEnvironmentVariableIntValue("CARVONEL_ESSAIS_INTERRUPTION")
                           : 6;
    // Two sheets share a regime and a mode and the other two differ, which makes three files. A
    // run therefore has several commits and renames between which the kill can land.
    auto preparer = [](Banc& b) {
        b.fse("000000601", "1", "01");
        b.fse("000000602", "1", "01");
        b.fse("000000603", "1", "02");
        b.fse("000000604", "0", "03");
    };
    // A complete run is timed first, in microseconds, to set the range of the kill delays. They
    // are drawn from zero up to a quarter more than this time: 8000 gives 0 to 9999, so some kills
    // come after the work is finished. The floor of 1000 keeps the range usable on a very fast
    // machine.
    qint64 duree = 0;
    {
        Banc b;
        preparer(b);
        QElapsedTimer chrono;
        chrono.start();
        ASSERT_EQ(b.toutFormater(), 0);
        duree = std::max<qint64>(chrono.nsecsElapsed() / 1000, 1000);
        ASSERT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")), "3");
    }
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    // Printed as well as traced, since SCOPED_TRACE shows up only beside a failed check. With the
    // seed, the same sequence of delays can be drawn again.
    std::cout << test::TexteGraine(graine) << std::endl;
    QRandomGenerator hasard(graine);
    for (int essai = 0; essai < essais; ++essai) {
        Banc b;
        preparer(b);
        // The sheets are stored before the connections close, so the child finds them on disk when
        // it opens its own.
        b.fermer();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            b.rouvrir();
            // _exit skips destructors and exit handlers, so the child does not tear down what it
            // shares with the parent, and it never falls through into the checks below.
            _exit(b.toutFormater() == 0 ? 0 : 1);
        }
        ::usleep(static_cast<useconds_t>(hasard.bounded(static_cast<int>(duree * 5 / 4))));
        ::kill(pid, SIGKILL);
        // The child must be reaped before the bases are reopened, so that no process is still
        // writing when the checks read them. If it had already ended, the signal does nothing; its
        // number cannot have been reused, because it has not been waited for yet.
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        b.rouvrir();

        // Lots: every sheet in a lot belongs to a whole one.
        EXPECT_EQ(
            b.sql(QStringLiteral("SELECT count(*) FROM FSE_LOT l WHERE Nombre_Facture <> "
                                 "(SELECT count(*) FROM FSE f WHERE f.IDLot = l.IDAuto AND f.Archive = 1)")),
            "0")
            << "essai " << essai;
        // The reverse of the previous check: a sheet marked as taken must point to a lot that
        // exists, otherwise no later run would pick it up.
        EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM FSE f WHERE Archive = 1 AND NOT EXISTS "
                                       "(SELECT 1 FROM FSE_LOT l WHERE l.IDAuto = f.IDLot)")),
                  "0")
            << "essai " << essai;
        // Lot and counter must be committed together. When the kill came before the first commit,
        // both queries give an empty string through coalesce and still agree.
        EXPECT_EQ(b.sql(QStringLiteral("SELECT coalesce(max(\"No Lot\"), '') FROM FSE_LOT")),
                  b.sql(QStringLiteral("SELECT coalesce(max(Libelle), '') FROM PARAMETRES WHERE Code = 15")))
            << "essai " << essai;
        // Files, once the next run tidied up what this one left.
        RecupererFichiersInterrompus(b.c.ctx, b.repertoire);
        // Temporary files are listed too, so one left behind by the recovery would make the
        // comparison with the recorded names fail.
        QStringList surDisque = b.fichiersTeletrans();
        surDisque.sort();
        db::Recordset rs;
        ASSERT_TRUE(b.c.ctx.bases.BaseGroupe
                        .ouvrirRequete(QStringLiteral("SELECT \"Nom Fichier\" FROM FICHIER_RSS ORDER BY 1"),
                                       {}, rs, db::TypeRecordset::Snapshot)
                        .ok());
        QStringList enregistres;
        for (rs.premier(); rs.courant(); rs.suivant())
            enregistres << rs.champ(0).texte();
        EXPECT_EQ(surDisque, enregistres) << "essai " << essai;
        // A lot marked as sent to a file must name a recorded file, or it would be skipped for
        // good.
        EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM FSE_LOT WHERE Archive = 1 AND IDFichier NOT IN "
                                       "(SELECT IdAuto FROM FICHIER_RSS)")),
                  "0")
            << "essai " << essai;

        // The next run formats what is left.
        b.etat = EtatFormatage{};
        // Runs in the parent from an empty state, as a new process would. It must succeed even
        // when the killed run had finished and nothing is left to format.
        EXPECT_EQ(b.toutFormater(), 0) << "essai " << essai;
        EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM FSE WHERE Archive = 0")), "0")
            << "essai " << essai;
        EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM FSE_LOT WHERE Archive = 0")), "0")
            << "essai " << essai;
        // Three again, wherever the kill fell: fewer would mean a lost file, more would mean a lot
        // put in two files.
        EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")), "3") << "essai " << essai;
    }
}

// The run below its window: what CFL and CHN do differently, and the holder
// code kept no longer than the lots need it.
TEST(ExecutionFormatage, CFLEtCHN) {
    struct Cas {
        const char* commande;
        const char* delai; // PARAMETRES 85, nullptr: absent
        const char* libelle;
        // True when the window is expected to close without the user, which for an empty base
        // takes both the CHN command and setting 85.
        bool fermeeSeule;
    };
    const Cas cas[] = {
        {"CFL", "30", "Quitter", false},
        {"CHN", nullptr, "Continuer", false},
        {"CHN", "30", "Continuer", true},
    };
    for (const Cas& k : cas) {
        Banc b;
        b.c.ctx.requete.CodeCommande = QString::fromLatin1(k.commande);
        if (k.delai)
            b.c.ctx.bases.BaseLocale.executer(
                QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (85, ?)"),
                {QString::fromLatin1(k.delai)});
        int pauses = 0;
        FenetresFormatage f;
        // Adds up the requested milliseconds instead of waiting, so the test can check the pause
        // without lasting that long.
        f.pause = [&pauses](int ms) { pauses += ms; };
        ExecutionFormatage e(b.c.ctx, f, {3, 1, 0});
        e.activer();
        const auto& a = e.affichage();
        const std::string nom = std::string(k.commande) + (k.delai ? " avec délai" : " sans délai");
        EXPECT_EQ(a.messageLOT, QStringLiteral("Pas de lot, ni de fichier de FSE à formater")) << nom;
        EXPECT_FALSE(a.okActif) << nom;
        EXPECT_EQ(a.libelleAnnuler, QString::fromLatin1(k.libelle)) << nom;
        EXPECT_EQ(a.fermee, k.fermeeSeule) << nom;
        EXPECT_EQ(pauses, k.fermeeSeule ? 2000 : 0) << nom;
        EXPECT_EQ(b.reponse(), QStringLiteral("ERR0801 Pas de lot, ni de fichier de FSE à formater\r\n"))
            << nom;
        // Cancelling when there was nothing to format must leave the first reply in place rather
        // than replace it with a user abandon.
        e.annuler();
        EXPECT_EQ(b.reponse(), QStringLiteral("ERR0801 Pas de lot, ni de fichier de FSE à formater\r\n"))
            << nom;
    }

    // An abandon: CHN keeps the files counted, CFL forgets them.
    for (const char* commande : {"CFL", "CHN"}) {
        Banc b;
        b.fse("000000701");
        // The lot is formatted beforehand, so activer() finds no lot to do but one file still to
        // make.
        ASSERT_EQ(b.lots(), 0);
        b.c.ctx.requete.CodeCommande = QString::fromLatin1(commande);
        ExecutionFormatage e(b.c.ctx, {}, {3, 1, 0});
        e.activer();
        EXPECT_EQ(e.affichage().messageLOT, QStringLiteral("Il y a 1 fichier de FSE à formater")) << commande;
        e.annuler();
        EXPECT_EQ(b.reponse(), QStringLiteral("ERR0999 Abandon Utilisateur\r\n")) << commande;
        // CHN keeps its count of 1 after the abandon while CFL goes back to 0; the reply file is
        // the same for both.
        EXPECT_EQ(e.etat().NbFichiersPrets, QLatin1String(commande) == u"CHN" ? 1 : 0) << commande;
        EXPECT_EQ(e.etat().IndicateurFormatage, 0) << commande;
    }

    {
        // The holder-code window closed without a code: the user's abandon,
        // nothing formatted, no wrong code sent to the card.
        Banc b;
        // The sheet is stored without calling lots(), which would leave 1234 in the request and
        // hide the missing code.
        b.fse("000000802");
        b.c.ctx.requete.CodeCommande = QStringLiteral("CFL");
        FenetresFormatage f;
        f.codePorteur = [] {};
        ExecutionFormatage e(b.c.ctx, f, {3, 1, 0});
        e.activer();
        e.ok();
        EXPECT_EQ(b.reponse(), QStringLiteral("ERR0999 Abandon Utilisateur\r\n"));
        EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM FSE_LOT")), "0");
        EXPECT_TRUE(b.c.ihm->bilan().isEmpty());
    }

    // A completed CHN run closes by itself; the holder code is wiped.
    Banc b;
    b.fse("000000801");
    b.c.ctx.requete.CodeCommande = QStringLiteral("CHN");
    int pauses = 0;
    FenetresFormatage f;
    // Plays the user typing the code: the run reads it from the request once this callback
    // returns.
    f.codePorteur = [&b] { b.c.ctx.requete.CodePorteurCPS = QStringLiteral("1234"); };
    f.pause = [&pauses](int ms) { pauses += ms; };
    ExecutionFormatage e(b.c.ctx, f, {3, 1, 0});
    e.activer();
    EXPECT_EQ(e.affichage().messageLOT, QStringLiteral("Il y a 1 lot de FSE à formater"));
    EXPECT_EQ(e.affichage().libelleAnnuler, QStringLiteral("&Annuler"));
    e.ok();
    EXPECT_EQ(b.reponse(), QStringLiteral("ERR0000 1 Lot(s) Formaté(s) et 1 Fichier(s) Prêts à Emettre\r\n"));
    EXPECT_EQ(e.affichage().messageLOT, QStringLiteral("1 Lot Formaté "));
    EXPECT_EQ(e.affichage().avancement, QStringLiteral("1 Fichier Prêt pour la Télétransmission"));
    EXPECT_TRUE(e.affichage().fermee);
    // Setting 85 is not stored here, yet the run pauses and closes: after completed work CHN does
    // not depend on it, unlike the empty case above.
    EXPECT_EQ(pauses, 2000);
    EXPECT_TRUE(b.c.ctx.requete.CodePorteurCPS.isEmpty());
    EXPECT_EQ(e.etat().NbFichiersPrets, 1);
}

// Another workstation put a lot of the file in a file of its own between
// the search and the recording: this file is dropped (nothing recorded, no
// file left, the counter untouched) and the run counts no file.
TEST_F(Formatage, LotMisEnFichierParUnAutrePoste) {
    fse("000000951");
    ASSERT_EQ(lots(), 0);
    etat.NbFichiersPrets = RechercheFichiers(c.ctx, etat);
    ASSERT_EQ(etat.NbFichiersPrets, 1);
    // Has to come after the search, whose list still holds the lot as free. The recording step
    // must therefore look at the base again rather than rely on that list.
    ASSERT_TRUE(
        c.ctx.bases.BaseGroupe
            .executer(QStringLiteral("UPDATE FSE_LOT SET Archive = 1, IDFichier = 40, \"No Fichier\" = "
                                     "'000009'"))
            .ok());
    // Losing the lot to another workstation is not an error: the code is 0 and the file just
    // leaves the list and the count.
    EXPECT_EQ(FormatageFichier(c.ctx, etat, {}), 0);
    EXPECT_EQ(etat.NbFichiersPrets, 0);
    EXPECT_TRUE(etat.ListeFichiersAFormater.isEmpty());
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")), "0");
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ETAT_TRANSMISSION")), "0");
    // The id 40 and the number 000009 joined together: the other workstation's marks have not been
    // overwritten.
    EXPECT_EQ(sql(QStringLiteral("SELECT IDFichier || \"No Fichier\" FROM FSE_LOT")), "40000009");
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM PARAMETRES WHERE Code = 14")), "0");
    // Hidden files are included so that a forgotten temporary file would be noticed too.
    EXPECT_TRUE(QDir(repertoire).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The teletransmission folder replaced by a link to a folder outside: the
// settings are refused, said, and nothing is formatted there.
TEST_F(Formatage, DossierDeTeletransmissionLieRefuse) {
    QTemporaryDir dehors;
    // The real folder must go first, since a link cannot be created over an existing path.
    ASSERT_TRUE(QDir(repertoire).removeRecursively());
    ASSERT_TRUE(QFile::link(dehors.path(), repertoire.chopped(1)));
    fse("000000901");
    // Code 8 is what LigneStatutParametres turns into the ERR0600 line checked next.
    EXPECT_EQ(LectureParametres(c.ctx, etat, {3, 1, 0}), 8);
    EXPECT_EQ(LigneStatutParametres(8, etat.parametres),
              QStringLiteral("ERR0600 Le répertoire des Fichiers ") + QChar(0xAB) + repertoire + QChar(0xBB) +
                  QStringLiteral(" est un lien symbolique : paramétrez le dossier lui-même. Aucun lot n'est "
                                 "formaté, les factures attendent."));
    EXPECT_TRUE(
        QDir(dehors.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// Another workstation put a sheet of the lot in a lot of its own between the
// search and the recording: this lot is not recorded and its number is not
// used; the next search finds the sheets left.
TEST_F(Formatage, FeuillePriseParUnAutrePoste) {
    fse("000000901");
    fse("000000902");
    EXPECT_EQ(LectureParametres(c.ctx, etat, {3, 1, 0}), 0);
    etat.NbLotsFormates = RechercheLotsAFormater(c.ctx, etat);
    ASSERT_EQ(etat.NbLotsFormates, 1);
    // Only one of the two sheets is taken, so the lot found by the search is now partly someone
    // else's.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe
                    .executer(QStringLiteral("UPDATE FSE SET Archive = 1, IDLot = 77, \"No Lot\" = '005' "
                                             "WHERE No_Facture = '000000902'"))
                    .ok());
    c.ctx.requete.CodePorteurCPS = QStringLiteral("1234");
    EXPECT_EQ(FormatageLOT(c.ctx, etat, {}), 0);
    // The whole lot is dropped rather than recorded with the sheet that is left; that sheet is
    // found again by the search at the end, as a new lot of one.
    EXPECT_EQ(etat.NbLotsFormates, 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM FSE_LOT")), "0");
    // Id 77 and lot 005 joined: the other workstation's claim on the sheet is intact.
    EXPECT_EQ(sql(QStringLiteral("SELECT IDLot || \"No Lot\" FROM FSE WHERE No_Facture = '000000902'")),
              "77005");
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM PARAMETRES WHERE Code = 15")), "0");
    EXPECT_EQ(RechercheLotsAFormater(c.ctx, etat), 1);
    EXPECT_EQ(etat.ListeLotsAFormater[0].NoFactures, QStringList{"000000901"});
}

// Health-centre mode: the emitter is the billing number on 14 digits, the
// centre's group goes with each lot, and the card is checked first; a card
// that fails the check is offered again, then the run stops storing nothing.
TEST(ExecutionFormatage, CentreDeSante) {
    for (const bool bonCode : {false, true}) {
        Banc b;
        b.c.ctx.requete.CodeCommande = QStringLiteral("CFL");
        // The values of 91, 92 and 93 come back in the lot joined as ABC0102, which the last check
        // of this test reads.
        const std::pair<int, const char*> parametres[] = {{90, "1"}, {91, "ABC"}, {92, "01"}, {93, "02"}};
        for (const auto& [code, valeur] : parametres)
            ASSERT_TRUE(b.c.ctx.bases.BaseLocale
                            .executer(QStringLiteral(
                                          "INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (?, ?)"),
                                      {code, QString::fromLatin1(valeur)})
                            .ok());
        ASSERT_TRUE(b.c.ctx.bases.BaseLocale
                        .executer(QStringLiteral("INSERT INTO INFOS_CONV VALUES ('751123456', 1, 1, 1, 1)"))
                        .ok());
        b.fse("000001001");
        FenetresFormatage f;
        f.codePorteur = [&b, bonCode] {
            b.c.ctx.requete.CodePorteurCPS = bonCode ? QStringLiteral("1234") : QStringLiteral("9999");
        };
        ExecutionFormatage e(b.c.ctx, f, {3, 1, 0});
        e.activer();
        // The nine digits of 751123456 get five leading zeros to reach 14, and setting 31 is not
        // used for the emitter.
        EXPECT_EQ(e.etat().parametres.NoEmetteur, QStringLiteral("00000751123456"));
        EXPECT_EQ(e.etat().parametres.TypeEmetteur, QStringLiteral("TE"));
        // The answers must be queued before ok() runs. Two Oui and one Non mean the card is tried
        // three times with the wrong code before the run gives up.
        if (!bonCode) {
            const QString question = QStringLiteral("Souhaitez vous ré-essayer la lecture CPS ? ");
            b.c.ihm->attendreMessage(dialogues::Reponse::Oui, question,
                                     QStringLiteral("Fonction SSV : Lecture CPS"));
            b.c.ihm->attendreMessage(dialogues::Reponse::Oui, question);
            b.c.ihm->attendreMessage(dialogues::Reponse::Non, question);
        }
        e.ok();
        EXPECT_TRUE(b.c.ihm->bilan().isEmpty());
        if (!bonCode) {
            EXPECT_EQ(b.reponse(), QStringLiteral("ERR99999 Echec Verification Carte CPS \r\n"));
            EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM FSE_LOT")), "0");
            // The holder code is wiped after a failed check as well as after a completed run.
            EXPECT_TRUE(b.c.ctx.requete.CodePorteurCPS.isEmpty());
            continue;
        }
        EXPECT_EQ(b.reponse(),
                  QStringLiteral("ERR0000 1 Lot(s) Formaté(s) et 1 Fichier(s) Prêts à Emettre\r\n"));
        // The lot complement says the centre's group was there.
        EXPECT_EQ(
            b.sql(QStringLiteral("SELECT substr(\"LOT Facture\", 128 + 51, 8) || '|' || \"No Emetteur lot\" "
                                 "FROM FSE_LOT")),
            "1ABC0102|00000751123456");
    }
}

// The number a new file takes: the next after the counter that no file of
// the same emitter holds while it waits or since it was sent today; files
// sent another day and other emitters' files do not hold theirs.
TEST(NumeroFichierLibre, SauteLesNumerosTenusParLEmetteur) {
    struct Cas {
        const char* nom;
        // Either 00000000 for a file still waiting or the day it was sent; the test's current day
        // is 20260316, so the 15th no longer holds the number.
        const char* dateEmission; // of the file numbered 005
        const char* emetteur;     // of its lot
        const char* attendu;      // the number after 004
        // Its lot moved to a new file (a service message gave it back):
        // the file row's own subject says whose it was.
        const char* sujet = "";
    };
    const Cas cas[] = {
        {"en attente", "00000000", "75112345600000", "006"},
        {"envoyé ce jour", "20260316", "75112345600000", "006"},
        {"envoyé la veille", "20260315", "75112345600000", "005"},
        {"autre émetteur", "00000000", "75199999900000", "005"},
        {"envoyé ce jour, lot repris dans un nouveau fichier", "20260316", "75112345600000", "006",
         "SV131000/75112345600000/2026031609000000005/00002"},
        {"envoyé ce jour par un autre émetteur, lot repris", "20260316", "75112345600000", "005",
         "SV131000/75199999900000/2026031609000000005/00002"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        Banc b;
        const db::Base& g = b.c.ctx.bases.BaseGroupe;
        ASSERT_TRUE(
            g.executer(QStringLiteral("INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", "
                                      "\"Date Emission\", \"Heure Emission\", Info_Messagerie) VALUES (7, "
                                      "'F_000007.TXT', '000005', ?, '00:00', ?)"),
                       {QString::fromLatin1(k.dateEmission), QString::fromLatin1(k.sujet)})
                .ok());
        // When a subject is given, the lot is attached to file 8, so file 7 has no lot left to
        // tell its emitter. It can then be read only from the second part of the subject, between
        // the first two slashes.
        const int fichierDuLot = *k.sujet ? 8 : 7;
        ASSERT_TRUE(
            g.executer(QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, "
                                      "\"No Emetteur lot\") VALUES ('001', '20260315', 1, ?, ?)"),
                       {fichierDuLot, QString::fromLatin1(k.emetteur)})
                .ok());
        // The first candidate after 004 is 005, which file 7 carries as 000005. If that file holds
        // it, the answer is 006; if it was sent the day before or belongs to another emitter, 005
        // is free.
        EXPECT_EQ(NumeroFichierLibre(g, QStringLiteral("75112345600000"), QStringLiteral("004"),
                                     QStringLiteral("20260316")),
                  QString::fromLatin1(k.attendu));
        // After 999 the count starts again at 001.
        EXPECT_EQ(NumeroFichierLibre(g, QStringLiteral("75112345600000"), QStringLiteral("999"),
                                     QStringLiteral("20260316")),
                  QStringLiteral("001"));
    }
}
