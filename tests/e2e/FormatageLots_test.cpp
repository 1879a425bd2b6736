// Whole runs of CFL and CHN after the demo cards were read (LPS, DVF) and
// two secured sheets validated (SFC): one lot, one transmission file, its
// bookkeeping and its slip; the run that finds nothing left; the refusals
// that store nothing; what CHN does differently.
#include "ArretsTraces.h"
#include "DeuxFeuillesRun.h"
#include "ExecutionCarvonel.h"
#include "FeuillesClonees.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"
#include "support/ServeurCups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <iostream>

namespace {

const QString kEmetteur = QStringLiteral("75101234500000");

struct FormatageLotsRun : DeuxFeuillesRun {
    QStringList fichiers() const { return QDir(teletrans).entryList(QDir::Files); }
};

const QString kCode = QStringLiteral("Mpasse=1234\tBouton_Validation");

} // namespace

TEST_F(FormatageLotsRun, UnLotUnFichierPuisPlusRien) {
    const QString pdf = run->cheminEchange(QStringLiteral("bordereau.pdf"));
    EXPECT_EQ(executer(QStringLiteral("CFL"), {QStringLiteral("button_ok"), kCode, pdf,
                                               QStringLiteral("button_annuler"), QStringLiteral("OK")}),
              0) // B_CFL.REP's outcome; the cancelled transmission answers in B_XMD.REP
        << journal().toStdString();
    EXPECT_EQ(reponse("B_CFL.REP"),
              QStringLiteral("ERR0000 1 Lot(s) Formaté(s) et 1 Fichier(s) Prêts à Emettre\r\n"))
        << journal().toStdString();
    EXPECT_TRUE(reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0999")))
        << reponse("B_XMD.REP").toStdString();
    EXPECT_FALSE(journal().contains(QStringLiteral("1234"))) << "le code porteur ne va pas au journal";

    // One lot holding both invoices, its sheets marked.
    EXPECT_EQ(sql(QStringLiteral("SELECT \"No Lot\" || '|' || Nombre_Facture || '|' || Norme || '|' || "
                                 "\"No Emetteur lot\" || '|' || Archive || '|' || IDFichier FROM FSE_LOT")),
              QStringLiteral("001|2|B2S131|") + kEmetteur + QStringLiteral("|1|1"));
    // The lot record: its header with both invoices counted, then each
    // invoice as the sheet's formatting made it, in order, then its trailer.
    EXPECT_EQ(sql(QStringLiteral("SELECT substr(\"LOT Facture\", 1, 3) || substr(\"LOT Facture\", 99, 3) || "
                                 "substr(\"LOT Facture\", 17, 14) FROM FSE_LOT")),
              QStringLiteral("010002") + kEmetteur);
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT instr(l.\"LOT Facture\", a.\"Facture B2\") || ',' || "
                  "(instr(l.\"LOT Facture\", b.\"Facture B2\") - length(a.\"Facture B2\")) || ',' || "
                  "(length(l.\"LOT Facture\") - length(a.\"Facture B2\") - length(b.\"Facture B2\")) "
                  "FROM FSE_LOT l, FSE a, FSE b WHERE a.No_Facture = '000000001' AND "
                  "b.No_Facture = '000000002'")),
              QStringLiteral("257,257,384"));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT group_concat(\"No Lot\" || ':' || Archive || ':' || IdLot) FROM FSE")),
        QStringLiteral("001:1:1,001:1:1"));

    // The transmission file, byte-checked.
    ASSERT_EQ(fichiers(), QStringList{QStringLiteral("F_000001.TXT")});
    QFile f(teletrans + QStringLiteral("F_000001.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenu = f.readAll();
    ASSERT_EQ(contenu.size() % 128, 0);
    EXPECT_EQ(contenu.left(3), "000");
    EXPECT_EQ(contenu.mid(5, 14), kEmetteur.toLatin1());
    EXPECT_EQ(contenu.mid(128, 3), "010");
    const QByteArray fin = contenu.right(128);
    EXPECT_EQ(fin.left(3), "999");
    EXPECT_EQ(fin.mid(28, 8), QByteArray::number(contenu.size() / 128).rightJustified(8, '0'));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT IdAuto || '|' || \"Date Emission\" || '|' || \"Nom Fichier\" || '|' || "
                           "Nombre_Facture FROM FICHIER_RSS")),
        QStringLiteral("1|00000000|F_000001.TXT|2"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) || '|' || min(Taille) FROM ETAT_TRANSMISSION")),
              QStringLiteral("2|%1").arg(contenu.size()));

    // The slip, printed to a PDF.
    const QString texte = test::textePdf(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("001"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("DURAND"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("000000001")) && texte.contains(QStringLiteral("000000002")))
        << texte.toStdString();

    // The file, the slip and the answer hold health data: closed to other
    // users.
    for (const QString& chemin :
         {teletrans + QStringLiteral("F_000001.TXT"), pdf, run->cheminEchange(QStringLiteral("B_CFL.REP"))})
        EXPECT_EQ(QFileInfo(chemin).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                     QFileDevice::ExeOther | QFileDevice::WriteGroup),
                  QFileDevice::Permissions())
            << chemin.toStdString();

    // A second run finds nothing left.
    EXPECT_EQ(executer(QStringLiteral("CFL"), {QStringLiteral("button_annuler")}), 1)
        << journal().toStdString();
    EXPECT_EQ(reponse("B_CFL.REP"),
              QStringLiteral("ERR0801 Pas de lot, ni de fichier de FSE à formater\r\n"));
    EXPECT_EQ(fichiers().size(), 1);
}

// A practice back from holidays: 2,100 sheets of one grouping wait, more
// than a lot holds. They make three lots of at most 999, numbered in the
// sheets' order, every sheet in exactly one; and one file.
TEST_F(FormatageLotsRun, DeuxMilleCentFeuillesFontTroisLots) {
    ASSERT_TRUE(test::CopierFeuille(base(), QStringLiteral("000000001"), 3, 2098));
    ASSERT_EQ(sql(QStringLiteral("SELECT count(*) FROM FSE WHERE Archive = 0")), QStringLiteral("2100"));
    EXPECT_EQ(executer(QStringLiteral("CFL"), {QStringLiteral("button_ok"), kCode,
                                               run->cheminEchange(QStringLiteral("bordereau.pdf")),
                                               QStringLiteral("button_annuler"), QStringLiteral("OK")}),
              0)
        << journal().toStdString();
    EXPECT_EQ(reponse("B_CFL.REP"),
              QStringLiteral("ERR0000 3 Lot(s) Formaté(s) et 1 Fichier(s) Prêts à Emettre\r\n"))
        << journal().toStdString();
    EXPECT_EQ(
        sql(QStringLiteral("SELECT group_concat(\"No Lot\" || ':' || IDAuto || ':' || Nombre_Facture, ' ') "
                           "FROM (SELECT * FROM FSE_LOT ORDER BY IDAuto)")),
        QStringLiteral("001:1:999 002:2:999 003:3:102"));
    // Each lot takes the next sheets in number order; none is left out or
    // put twice.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT group_concat(l || ':' || n || ':' || premiere || ':' || derniere, ' ') "
                           "FROM (SELECT IdLot AS l, count(*) AS n, min(No_Facture) AS premiere, "
                           "max(No_Facture) AS derniere FROM FSE WHERE Archive = 1 GROUP BY IdLot "
                           "ORDER BY IdLot)")),
        QStringLiteral("1:999:000000001:000000999 2:999:000001000:000001998 "
                       "3:102:000001999:000002100"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM FSE WHERE Archive <> 1 OR IdLot NOT IN (1, 2, 3)")),
              QStringLiteral("0"));
    EXPECT_EQ(fichiers().size(), 1);
}

TEST_F(FormatageLotsRun, RefusRienEnregistre) {
    struct Cas {
        const char* nom;
        std::function<void(FormatageLotsRun&)> preparer;
        QStringList script;
        QString debut;
    };
    const QList<Cas> cas = {
        // The error dialog and the group viewer follow a refusal without a
        // retry question.
        {"code porteur faux",
         {},
         {QStringLiteral("button_ok"), QStringLiteral("Mpasse=9999\tBouton_Validation"), QStringLiteral("OK"),
          QStringLiteral("OK"), QStringLiteral("button_annuler")},
         QStringLiteral("ERRF004 ")},
        {"carte retirée, puis Annuler",
         [](FormatageLotsRun& t) { QFile::remove(t.lecteur.chemin(QStringLiteral("cps.grp"))); },
         {QStringLiteral("button_ok"), kCode, QStringLiteral("Annuler"), QStringLiteral("button_annuler")},
         QStringLiteral("ERRF001 ")},
        {"carte non conforme, puis Annuler",
         [](FormatageLotsRun& t) { t.lecteur.forcer("SSV_FormaterLot", "F024"); },
         {QStringLiteral("button_ok"), kCode, QStringLiteral("Annuler"), QStringLiteral("button_annuler")},
         QStringLiteral("ERRF024 ")},
        {"émetteur de 13 caractères",
         [](FormatageLotsRun& t) { t.run->ecrireParametre(31, QStringLiteral("7510123450000")); },
         {QStringLiteral("button_ok"), kCode, QStringLiteral("OK"), QStringLiteral("OK"),
          QStringLiteral("button_annuler")},
         QStringLiteral("ERR9")},
    };
    for (const auto& k : cas) {
        SetUp();
        lecteur.ecrire(QStringLiteral("cps.grp"), CarteDemo("cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
        lecteur.ecrire(QStringLiteral("retours.ini"), QByteArray());
        if (k.preparer) k.preparer(*this);
        EXPECT_EQ(executer(QStringLiteral("CFL"), k.script), 1) << k.nom << journal().toStdString();
        EXPECT_TRUE(reponse("B_CFL.REP").startsWith(k.debut))
            << k.nom << " : " << reponse("B_CFL.REP").toStdString();
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM FSE_LOT")), QStringLiteral("0")) << k.nom;
        EXPECT_EQ(sql(QStringLiteral("SELECT max(Archive) FROM FSE")), QStringLiteral("0")) << k.nom;
        EXPECT_TRUE(fichiers().isEmpty()) << k.nom;
        EXPECT_FALSE(run->existe(QStringLiteral("B_XMD.REP"))) << k.nom;
    }
}

TEST_F(FormatageLotsRun, CHNSuitToujoursVersLaTransmission) {
    // Nothing to format: with a delay, the window closes by itself.
    run->ecrireParametre(85, QStringLiteral("30"));
    test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                    {QStringLiteral("UPDATE FSE SET Archive = 1")});
    EXPECT_EQ(executer(QStringLiteral("CHN"), {QStringLiteral("OK")}), 1) << journal().toStdString();
    EXPECT_EQ(reponse("B_CFL.REP"),
              QStringLiteral("ERR0801 Pas de lot, ni de fichier de FSE à formater\r\n"));
    EXPECT_TRUE(reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0999"))) << journal().toStdString();
    EXPECT_FALSE(run->existe(QStringLiteral("B_CHN.REP")));

    // An abandon still leads to the transmission.
    SetUp();
    EXPECT_EQ(executer(QStringLiteral("CHN"), {QStringLiteral("button_annuler"), QStringLiteral("OK")}), 1)
        << journal().toStdString();
    EXPECT_EQ(reponse("B_CFL.REP"), QStringLiteral("ERR0999 Abandon Utilisateur\r\n"));
    EXPECT_TRUE(reponse("B_XMD.REP").startsWith(QStringLiteral("ERR0999"))) << journal().toStdString();

    // A completed run closes by itself: "Continuer" is never pressed.
    SetUp();
    run->ecrireParametre(51, QStringLiteral("0"));
    EXPECT_EQ(executer(QStringLiteral("CHN"), {QStringLiteral("button_ok"), kCode, QStringLiteral("OK")}), 1)
        << journal().toStdString();
    EXPECT_EQ(reponse("B_CFL.REP"),
              QStringLiteral("ERR0000 1 Lot(s) Formaté(s) et 1 Fichier(s) Prêts à Emettre\r\n"))
        << journal().toStdString();
    EXPECT_EQ(fichiers(), QStringList{QStringLiteral("F_000001.TXT")});
}

// Killed at any write once its start-up removed the earlier answers (CFL's
// and those of the transmission it goes on to): B_CFL.REP holds nothing or
// this run's success, and its success only once the lot and its file are
// committed; after the next run the lot, its sheets and its file are those
// of an undisturbed run.
TEST_F(FormatageLotsRun, ArretNeLaissePasLeSuccesPrecedent) {
    if (!arrets::TraceurUtilisable() || !QFile::exists(arrets::kHeureFactice))
        GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QString precedent =
        QStringLiteral("ERR0000 3 Lot(s) Formaté(s) et 3 Fichier(s) Prêts à Emettre\r\n");
    const QString succes = QStringLiteral("ERR0000 1 Lot(s) Formaté(s) et 1 Fichier(s) Prêts à Emettre\r\n");
    const QByteArray depart = run->fichier(QStringLiteral("v_data3.mdb"));
    const auto preparer = [&] {
        ASSERT_TRUE(run->ecrireFichier(QStringLiteral("v_data3.mdb"), depart));
        for (const QString& f : fichiers())
            QFile::remove(teletrans + f);
        run->ecrireFichier(QStringLiteral("B_CFL.REP"), cp1252::encoder(precedent));
        run->ecrireFichier(QStringLiteral("B_XMD.REP"), "ERR0000 Rapport Teletransmission\r\n\r\n");
    };
    const QStringList script = {QStringLiteral("button_ok"), kCode,
                                run->cheminEchange(QStringLiteral("bordereau.pdf")),
                                QStringLiteral("button_annuler"), QStringLiteral("button_annuler")};
    const QStringList heure = arrets::HorlogeFactice(kDateDemo);
    const auto sous = [&](const QStringList& enveloppe) {
        if (enveloppe.isEmpty()) return executer(QStringLiteral("CFL"), script);
        run->envelopper(enveloppe + heure);
        const int code = run->executer(QStringLiteral("CFL@") + run->echange(), script);
        run->envelopper({});
        return code;
    };
    const QString lot =
        QStringLiteral("SELECT count(*) || '|' || group_concat(\"No Lot\" || ':' || Nombre_Facture "
                       "|| ':' || IDFichier) FROM FSE_LOT");
    const QString feuilles =
        QStringLiteral("SELECT group_concat(\"No Lot\" || ':' || Archive || ':' || IdLot) FROM FSE");
    const QString fichierRSS =
        QStringLiteral("SELECT count(*) || '|' || group_concat(\"Nom Fichier\") FROM FICHIER_RSS");
    preparer();
    const QString log = run->cheminEchange(QStringLiteral("appels.log"));
    sous(arrets::TraceurNomme(log, arrets::kAppelsStockage));
    arrets::ArretsNommes arretsNommes(arrets::LireJournalFils(log, false), {run->echange()}, false);
    QFile::remove(log);
    const QStringList& lignes = arretsNommes.lignes();
    ASSERT_EQ(reponse("B_CFL.REP"), succes) << journal().toStdString();
    const QStringList attendu = {sql(lot), sql(feuilles), sql(fichierRSS)};
    ASSERT_EQ(attendu.at(0), QStringLiteral("1|001:2:1"));
    const int debut = arrets::Appel(lignes, QStringLiteral("B_NOE.REP\""));
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    const QList<int> points =
        arrets::TirerPointsDuProgramme(lignes, debut + 1, static_cast<int>(lignes.size()), graine, 8);
    std::cout << "[ arrêts ] CFL : " << points.size() << " points sur " << lignes.size() - debut << ", "
              << test::TexteGraine(graine) << std::endl;
    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).toStdString());
        preparer();
        // The count of a system call near the end may vary from run to run
        // (the printing's threads): a run that ended on its own answered
        // as an undisturbed one.
        const int code = sous(arretsNommes.tuer(n, {run->echange()}));
        arretsNommes.tue();
        if (code != -1) {
            EXPECT_EQ(reponse("B_CFL.REP"), succes);
            continue;
        }
        ASSERT_TRUE(test::creerBase(base(), {QStringLiteral("SELECT count(*) FROM sqlite_master")}));
        const QString lu = reponse("B_CFL.REP");
        EXPECT_NE(reponse("B_XMD.REP"), QStringLiteral("ERR0000 Rapport Teletransmission\r\n\r\n"));
        if (!lu.isEmpty()) {
            EXPECT_EQ(lu, succes);
            EXPECT_EQ((QStringList{sql(lot), sql(feuilles), sql(fichierRSS)}), attendu)
                << "succès annoncé d'un travail non validé";
            EXPECT_EQ(fichiers(), QStringList{QStringLiteral("F_000001.TXT")});
        }
        // A lot the killed run committed is not formatted again: its
        // professional's code is not asked, the slip comes first.
        if (sql(QStringLiteral("SELECT count(*) FROM FSE_LOT")) == u"0")
            sous({});
        else
            executer(QStringLiteral("CFL"),
                     {QStringLiteral("button_ok"), script.at(2), QStringLiteral("button_annuler"),
                      QStringLiteral("button_annuler")});
        EXPECT_EQ((QStringList{sql(lot), sql(feuilles), sql(fichierRSS)}), attendu)
            << journal().toStdString();
        EXPECT_EQ(fichiers(), QStringList{QStringLiteral("F_000001.TXT")});
    }
}
