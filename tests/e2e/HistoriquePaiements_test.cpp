// Whole runs of the payment history through the test console's entry "HPT"
// over a practice's receipts base: B_HPT.PAR's patient file and period, a
// filter and a sort seen in the printed list, a payment deleted with the
// balances answer, third-party payments settled by one cheque, the
// read-only "HPT#1" that changes nothing, and a run killed during a
// settlement of ten third-party payments.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"
#include "support/Pdf.h"
#include "support/ServeurCups.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString kDate = QStringLiteral("2026-03-18 10:00:00");

// Receipts of March 2026 and their payments (as the window tests have
// them); ten more third-party payments of 10.00 E (receipts 10 to 19,
// payments 200 to 209) for the settlement that a kill interrupts.
QStringList baseCabinet() {
    QStringList l = {
        "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, Monnaie, "
        "Honoraires_E, "
        "ResteDu_E, Honoraires, ResteDu, PayeurParDefaut) VALUES "
        "(1, '00012', '2026-03-02', 'C', '42', 'DUPONT', 'Jean', 1, 'E', 250000, 0, 1639893, 0, 'DUPONT "
        "Jean'),"
        "(2, '00031', '2026-03-05', 'V', '0', 'MARTIN', 'Paul', 99, 'E', 300000, 0, 1967871, 0, "
        "'MARTINPaul'),"
        "(3, '00012', '2026-03-10', 'K5', '0', 'DUPONT', 'Jean', 1, 'F', 45735, 300000, 300000, 300000, "
        "'DUPONT J'),"
        "(4, '00050', '2026-01-10', 'C', '0', 'ANCIEN', 'Luc', 1, 'E', 250000, 0, 1639893, 0, 'ANCIEN'),"
        "(6, '00070', '2026-03-14', 'C', '43', 'TIERS', 'Un', 1, 'E', 100000, 0, 655957, 0, 'TIERS'),"
        "(7, '00071', '2026-03-14', 'C', '44', 'TIERS', 'Deux', 1, 'E', 150000, 0, 983936, 0, 'TIERS'),"
        "(8, '00072', '2026-03-15', 'C', '45', 'TIERS', 'Trois', 1, 'E', 50000, 0, 327979, 0, 'TIERS')",
        "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant_E, Montant, Mode, NomPayeur, NumCheque, "
        "IdGroupePmt, IndexVorna) VALUES "
        "(100, 1, '2026-03-02', 'E', 100000, 655957, 0, 'DUPONT Jean', '1234567', 100, '000001'),"
        "(101, 1, '2026-03-02', 'E', 50000, 327979, 2, 'DUPONT Jean', '', 0, '000002'),"
        "(102, 1, '2026-03-02', 'E', 100000, 655957, 99, 'CPAM 75', '', 0, '000003'),"
        "(103, 2, '2026-03-05', 'E', 100000, 655957, 0, 'DUPONT Jean', '1234567', 100, '000004'),"
        "(104, 2, '2026-03-05', 'F', 15245, 100000, 1, 'MARTIN', '', 0, '000005'),"
        "(106, 4, '2026-01-10', 'E', 250000, 1639893, 2, 'ANCIEN', '', 0, '000007'),"
        "(107, 6, '2026-03-14', 'E', 100000, 655957, 99, 'CPAM 75', '', 0, '000008'),"
        "(108, 7, '2026-03-14', 'E', 150000, 983936, 99, 'CPAM 75', '', 0, '000009'),"
        "(109, 8, '2026-03-15', 'E', 50000, 327979, 99, 'CPAM 91', '', 0, '000010')",
    };
    for (int i = 0; i < 10; ++i) {
        l << QStringLiteral(
                 "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                 "Monnaie, Honoraires_E, ResteDu_E) VALUES (%1, '%2', '2026-03-16', 'C', '%3', 'LOT', "
                 "'TP', 1, 'E', 100000, 0)")
                 .arg(10 + i)
                 .arg(100 + i, 5, 10, QLatin1Char('0'))
                 .arg(60 + i);
        l << QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant_E, Montant, Mode, "
                            "NomPayeur, IdGroupePmt, IndexVorna) VALUES (%1, %2, '2026-03-16', 'E', 100000, "
                            "655957, 99, 'CPAM 77', 0, '%3')")
                 .arg(200 + i)
                 .arg(10 + i)
                 .arg(100 + i, 6, 10, QLatin1Char('0'));
    }
    return l;
}

struct Cabinet {
    ExecutionCarvonel run;
    bool pret = false;
    Cabinet() {
        pret = run.installerBaseRecettes() && test::creerBase(base(), baseCabinet()) &&
               run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "\r\n01/03/2026\r\n31/03/2026\r\n");
    }
    QString base() const { return run.cheminEchange(QStringLiteral("V_CTA3.MDB")); }
    QString sql(const QString& r) const { return test::lireSql(base(), r); }
    QStringList journalRecettes() const {
        return cp1252::decoder(run.fichier(QStringLiteral("B_COMPTA.REP")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    int hpt(const QStringList& script, bool lectureSeule = false) {
        return run.executerEntree(QStringLiteral("HPT"), script, kDate, lectureSeule);
    }
    QString boites() const { return run.journal().join(u'\n'); }
};

} // namespace

TEST(HistoriqueRun, LeFichierB_HPTLeFiltreEtLeTriDansLaListeImprimee) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    Cabinet c;
    ASSERT_TRUE(c.pret);
    c.run.ecrireParametre(64, QString());
    const auto imprimer = [&](const QStringList& avant) {
        serveur.viderSortie();
        QStringList script = avant;
        script << QStringLiteral("btImprimer") << QStringLiteral("OKButton") << QStringLiteral("bt_quit");
        EXPECT_EQ(c.hpt(script), 0) << c.boites().toStdString();
        const auto pdf = serveur.attendreSortie();
        return pdf ? test::textePdf(*pdf) : QString();
    };
    // Patient file "12" and the period from B_HPT.PAR: only 00012's rows.
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "12\r\n01/03/2026\r\n31/03/2026\r\n"));
    QString t = imprimer({});
    EXPECT_TRUE(t.contains(QStringLiteral("Dossier : 00012"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("entre le 01/03/2026 et le 31/03/2026"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("DUPONT Jean")));
    EXPECT_FALSE(t.contains(QStringLiteral("MARTINPaul"))) << t.toStdString();
    // Reversed dates are put in order; a start date alone falls back to the
    // 30-day range (from 16/02/2026 on the run's day).
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "\r\n31/03/2026\r\n01/03/2026\r\n"));
    t = imprimer({});
    EXPECT_TRUE(t.contains(QStringLiteral("entre le 01/03/2026 et le 31/03/2026"))) << t.toStdString();
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "\r\n01/03/2026\r\n\r\n"));
    t = imprimer({});
    EXPECT_TRUE(t.contains(QStringLiteral("entre le 16/02/2026 et le 18/03/2026"))) << t.toStdString();
    // A filter and a sort: the third-party payments, by payer, descending.
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "\r\n01/03/2026\r\n31/03/2026\r\n"));
    t = imprimer({QStringLiteral(
        "cbTypePaiement=Tiers Payant\tcbTri=Payeur\tcbOrdreTri=Décroissant\tBouton_Recherche")});
    EXPECT_TRUE(t.contains(QStringLiteral("Mode règl.: Tiers Payant"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CHQ")));
    const qsizetype p91 = t.indexOf(QStringLiteral("CPAM 91"));
    const qsizetype p77 = t.indexOf(QStringLiteral("CPAM 77"));
    const qsizetype p75 = t.indexOf(QStringLiteral("CPAM 75"));
    EXPECT_TRUE(p91 >= 0 && p91 < p77 && p77 < p75) << t.toStdString();
    EXPECT_EQ(c.run.parametre(84), QStringLiteral("0"));
}

TEST(HistoriqueRun, UnPaiementSupprimeEtLesSoldes) {
    Cabinet c;
    ASSERT_TRUE(c.pret);
    ASSERT_EQ(c.hpt({QStringLiteral("selection=101\tbtSupprimer"), QStringLiteral("Oui"),
                     QStringLiteral("bt_quit")}),
              0)
        << c.boites().toStdString();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE IdEnreg = 101")),
              QStringLiteral("0"));
    EXPECT_EQ(c.journalRecettes(),
              QStringList{QStringLiteral("SUP:1|101|02/03/2026|5.00|E|ESP|DUPONT Jean|||||0")});
    const QString soldes = cp1252::decoder(c.run.fichier(QStringLiteral("B_SLD.REP")));
    EXPECT_TRUE(soldes.startsWith(QStringLiteral("ERR0000 \r\n00012:"))) << soldes.toStdString();
}

// A patient file longer than the box is kept as read: it names no other
// file (cut to "12345", it would list and offer that patient's payment).
// The window then ends with its script, as every other window does.
TEST(HistoriqueRun, UnDossierTropLongNeDesignePasUnAutrePatient) {
    Cabinet c;
    ASSERT_TRUE(c.pret);
    ASSERT_TRUE(test::creerBase(
        c.base(),
        {QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, "
                        "RangGem, Monnaie, Honoraires_E, ResteDu_E) VALUES (30, '12345', "
                        "'2026-03-12', 'C', '0', 'AUTRE', 'Patient', 1, 'E', 250000, 0)"),
         QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant_E, Montant, Mode, "
                        "NomPayeur, IdGroupePmt, IndexVorna) VALUES (130, 30, '2026-03-12', 'E', "
                        "250000, 1639893, 2, 'AUTRE', 0, '000030')")}));
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "1234567\r\n01/03/2026\r\n31/03/2026\r\n"));
    EXPECT_EQ(c.hpt({QStringLiteral("selection=130\tbtSupprimer"), QStringLiteral("Oui")}), 0)
        << c.boites().toStdString();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE IdEnreg = 130")),
              QStringLiteral("1"));
    EXPECT_TRUE(c.journalRecettes().isEmpty());
    EXPECT_FALSE(c.boites().contains(QStringLiteral("AUTRE"))) << c.boites().toStdString();
}

// The patient-file criterion given texts its keys refuse, as a paste or a
// script brings them: refused when the box is left and at the search,
// never searched as "0012A" (which lists nothing, as if the patient had
// paid nothing); "  12 " searches 00012.
TEST(HistoriqueRun, LeDossierCritereNePrendQueDesChiffres) {
    Cabinet c;
    ASSERT_TRUE(c.pret);
    QStringList script;
    const QStringList refus = {QStringLiteral("12A"), QStringLiteral("-25"), QStringLiteral("1e3"),
                               QStringLiteral("99999999999"), QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92")};
    for (const QString& v : refus)
        script << QStringLiteral("txtNumDossier=") + v + QStringLiteral("\tBouton_Recherche")
               << QStringLiteral("OK") << QStringLiteral("OK");
    script << QStringLiteral("txtNumDossier=  12 \tBouton_Recherche") << QStringLiteral("bt_quit");
    EXPECT_EQ(c.hpt(script), 0) << c.boites().toStdString();
    EXPECT_EQ(c.boites().count(QStringLiteral("\tNuméro de dossier invalide\t")), 10)
        << c.boites().toStdString();
    EXPECT_FALSE(c.run.sortieErreur().contains(QStringLiteral("Bouton masqué")))
        << c.run.sortieErreur().toStdString();
}

TEST(HistoriqueRun, TroisTiersPayantsReglesParUnCheque) {
    Cabinet c;
    ASSERT_TRUE(c.pret);
    ASSERT_EQ(
        c.hpt({QStringLiteral("selection=107,108,109\tbtModifModeRgl"),
               QStringLiteral("OptModeRegl_0=true\tNumCheque=7654321\tOKButton"), QStringLiteral("bt_quit")}),
        0)
        << c.boites().toStdString();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT group_concat(Mode || ':' || IdGroupePmt, ',') FROM PAIEMENTS "
                                   "WHERE IdEnreg BETWEEN 107 AND 109")),
              QStringLiteral("0:107,0:107,0:107"));
    EXPECT_EQ(c.sql(QStringLiteral(
                  "SELECT COUNT(DISTINCT IndexVorna) FROM PAIEMENTS WHERE IdEnreg BETWEEN 107 AND 109")),
              QStringLiteral("1"));
    const QStringList j = c.journalRecettes();
    ASSERT_EQ(j.size(), 6) << j.join(u'\n').toStdString();
    EXPECT_EQ(j[0], QStringLiteral("SUP:6|107|14/03/2026|10.00|E|TP|CPAM 75|||||0"));
    EXPECT_EQ(j[5], QStringLiteral("PMT:8|109|18/03/2026|5.00|E|CHQ|CPAM 75|7654321|SP|||107"));
}

// The journal file unwritable (a link, never followed): the deletion is
// stored and the box says the line is missing; the next run writes it,
// once, before its own.
TEST(HistoriqueRun, JournalNonInscriptiblePuisInscriptible) {
    Cabinet c;
    ASSERT_TRUE(c.pret);
    const QString journal = c.run.cheminEchange(QStringLiteral("B_COMPTA.REP"));
    const QString ailleurs = c.run.cheminEchange(QStringLiteral("ailleurs.txt"));
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("ailleurs.txt"), ""));
    ASSERT_TRUE(QFile::link(ailleurs, journal));
    ASSERT_EQ(c.hpt({QStringLiteral("selection=101\tbtSupprimer"), QStringLiteral("Oui"),
                     QStringLiteral("bt_quit")}),
              0)
        << c.boites().toStdString();
    EXPECT_TRUE(c.boites().contains(QStringLiteral("Problème d'enregistrement des informations paiement.")))
        << c.boites().toStdString();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE IdEnreg = 101")),
              QStringLiteral("0"));
    EXPECT_EQ(c.run.fichier(QStringLiteral("ailleurs.txt")), QByteArray());
    ASSERT_TRUE(QFile::remove(journal));
    ASSERT_EQ(c.hpt({QStringLiteral("selection=104\tbtSupprimer"), QStringLiteral("Oui"),
                     QStringLiteral("bt_quit")}),
              0)
        << c.boites().toStdString();
    EXPECT_EQ(c.journalRecettes(),
              (QStringList{QStringLiteral("SUP:1|101|02/03/2026|5.00|E|ESP|DUPONT Jean|||||0"),
                           QStringLiteral("SUP:2|104|05/03/2026|10.00|F|CB|MARTIN|||||0")}));
    ASSERT_EQ(c.hpt({QStringLiteral("bt_quit")}), 0);
    EXPECT_EQ(c.journalRecettes().size(), 2);
}

// With each accounting program that takes deletions (Vorna's command
// program, Comptabilité CLM's file): a deleted payment and third-party
// payments settled by one cheque reach it with their own export indexes,
// each once; the settlement's cheque under the new index.
TEST(HistoriqueRun, SuppressionEtReglementTPExportes) {
    const struct {
        const char* nom;
        QString (ExecutionCarvonel::*installer)();
        // What the program received: one item a line, its kind ("SUP",
        // "PMT") and the record.
        QStringList (*recus)(const QString& dossier);
    } cibles[] = {
        {"Vorna", &ExecutionCarvonel::installerVorna,
         [](const QString& dossier) {
             QStringList r;
             // Command 3: SUPPRIMER, 1: AJOUTER.
             for (const AppelVorna& a : AppelsVorna(dossier))
                 r << (a.commande == u"3" ? QStringLiteral("SUP:") : QStringLiteral("PMT:")) +
                          a.champs.join(u'|');
             return r;
         }},
        {"Comptabilité CLM", &ExecutionCarvonel::installerCLM,
         [](const QString& dossier) {
             QFile f(dossier + QStringLiteral("/dw6cpta.txt"));
             return f.open(QIODevice::ReadOnly)
                        ? cp1252::decoder(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                        : QStringList();
         }},
    };
    for (const auto& cible : cibles) {
        SCOPED_TRACE(cible.nom);
        Cabinet c;
        ASSERT_TRUE(c.pret);
        if (!c.run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        const QString dossier = (c.run.*cible.installer)();
        ASSERT_FALSE(dossier.isEmpty());
        c.run.ecrireParametre(1, QStringLiteral("12345678901"));
        c.run.ecrireParametre(12, QStringLiteral("Dupont@Jean"));
        ASSERT_EQ(c.hpt({QStringLiteral("selection=101\tbtSupprimer"), QStringLiteral("Oui"),
                         QStringLiteral("selection=107,108,109\tbtModifModeRgl"),
                         QStringLiteral("OptModeRegl_0=true\tNumCheque=7654321\tOKButton"),
                         QStringLiteral("bt_quit")}),
                  0)
            << c.boites().toStdString();
        const QStringList recus = cible.recus(dossier);
        QStringList vus; // kind, export index, payment
        for (const QString& r : recus) {
            const QStringList champs = r.split(u'|');
            ASSERT_GE(champs.size(), 5) << r.toStdString();
            vus << r.left(3) + u' ' + champs[2] + u' ' + champs[4];
        }
        const QString nouvel =
            c.sql(QStringLiteral("SELECT IndexVorna FROM PAIEMENTS WHERE IdEnreg = 107")).trimmed();
        EXPECT_GT(nouvel.toInt(), 10);
        EXPECT_EQ(vus, (QStringList{QStringLiteral("SUP 000002 101"), QStringLiteral("SUP 000008 107"),
                                    QStringLiteral("SUP 000009 108"), QStringLiteral("SUP 000010 109"),
                                    QStringLiteral("PMT ") + nouvel + QStringLiteral(" 107")}))
            << recus.join(u'\n').toStdString();
        // The journal was emptied into the program's file.
        EXPECT_FALSE(c.run.existe(QStringLiteral("EXPORT.TMP")));
    }
}

// An exported payment edited to a mode Vorna does not take (cash 5.00 to
// free), then deleted: Vorna is told to delete it, under its own export
// index, once; the deletion that follows sends nothing more.
TEST(HistoriqueRun, UnPaiementExporteSuiviParSonIndexQuelQueSoitSonMode) {
    Cabinet c;
    ASSERT_TRUE(c.pret);
    if (!c.run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
    const QString dossier = c.run.installerVorna();
    ASSERT_FALSE(dossier.isEmpty());
    c.run.ecrireParametre(1, QStringLiteral("12345678901"));
    c.run.ecrireParametre(12, QStringLiteral("Dupont@Jean"));
    ASSERT_EQ(c.hpt({QStringLiteral("selection=101\tbtModifier"),
                     QStringLiteral("OptModeRegl_3=true\tOKButton"), QStringLiteral("bt_quit")}),
              0)
        << c.boites().toStdString();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT Mode FROM PAIEMENTS WHERE IdEnreg = 101")), QStringLiteral("3"));
    ASSERT_EQ(c.hpt({QStringLiteral("selection=101\tbtSupprimer"), QStringLiteral("Oui"),
                     QStringLiteral("bt_quit")}),
              0)
        << c.boites().toStdString();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE IdEnreg = 101")),
              QStringLiteral("0"));
    QStringList recus; // command, export index, payment, amount
    for (const AppelVorna& a : AppelsVorna(dossier))
        recus << a.commande + u' ' + a.champs.value(2) + u' ' + a.champs.value(4) + u' ' + a.champs.value(6);
    EXPECT_EQ(recus, QStringList{QStringLiteral("3 000002 101 5.00")}) << c.boites().toStdString();
}

// "HPT#1": deletions, an edit and a settlement asked for, nothing changes:
// the base, the journal and the answer files.
TEST(HistoriqueRun, LaLectureSeuleNeChangeRien) {
    Cabinet c;
    ASSERT_TRUE(c.pret);
    const auto empreinte = [&c] {
        return QStringList{
            c.sql(QStringLiteral("SELECT group_concat(IdEnreg || '/' || Mode || '/' || Montant_E || '/' || "
                                 "IdGroupePmt || '/' || IndexVorna || '/' || Date, ',') FROM PAIEMENTS")),
            c.sql(QStringLiteral(
                "SELECT group_concat(ID || '/' || ResteDu_E || '/' || ResteDu, ',') FROM FSOINS"))};
    };
    const QStringList avant = empreinte();
    ASSERT_EQ(
        c.hpt({QStringLiteral("selection=101\tbtSupprimer"), QStringLiteral("selection=100\tbtModifier"),
               QStringLiteral("selection=107,108\tbtModifModeRgl"), QStringLiteral("bt_quit")},
              true),
        0)
        << c.boites().toStdString();
    EXPECT_EQ(empreinte(), avant);
    EXPECT_FALSE(c.run.existe(QStringLiteral("B_COMPTA.REP")));
    EXPECT_FALSE(c.run.existe(QStringLiteral("EXPORT.TMP")));
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_SLD.REP")), QByteArray("ERR0000 \r\n"));
    // No box was asked: the buttons did nothing.
    EXPECT_FALSE(c.boites().contains(QStringLiteral("Suppression"))) << c.boites().toStdString();
    EXPECT_FALSE(c.boites().contains(QStringLiteral("ajout_pmt"))) << c.boites().toStdString();
}

// Without its receipts base, missing or damaged, HPT shows the opening
// failure and answers it: the host never reads an empty success.
TEST(HistoriqueRun, SansBaseDesRecettesLaReponseDitLEchec) {
    for (const bool endommagee : {false, true}) {
        SCOPED_TRACE(endommagee ? "endommagée" : "absente");
        Cabinet c;
        ASSERT_TRUE(c.pret);
        ASSERT_TRUE(QFile::remove(c.base()));
        if (endommagee) {
            ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("V_CTA3.MDB"), QByteArray(4096, 'x')));
        }
        ASSERT_EQ(c.hpt({QStringLiteral("OK"), QStringLiteral("bt_quit")}), 1) << c.boites().toStdString();
        EXPECT_TRUE(c.boites().contains(QStringLiteral("Ouverture de la base des paiements")))
            << c.boites().toStdString();
        EXPECT_EQ(cp1252::decoder(c.run.fichier(QStringLiteral("B_SLD.REP"))),
                  QStringLiteral("ERR0999 Problème d'ouverture de la base des paiements\r\n"));
    }
}

// Killed at any write from the receipts base's first journal on, during a
// settlement of ten third-party payments by one cheque, then followed by
// another run in the exchange directory: the base holds the settlement
// whole or not at all, and the receipts journal its twenty lines exactly
// once when it holds it, none otherwise.
TEST(HistoriqueRun, ArretPendantUnReglementDeDixTiersPayants) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QStringList script = {
        QStringLiteral("selection=200,201,202,203,204,205,206,207,208,209\tbtModifModeRgl"),
        QStringLiteral("OptModeRegl_0=true\tNumCheque=555\tOKButton"), QStringLiteral("bt_quit")};
    auto c = std::make_unique<Cabinet>();
    ASSERT_TRUE(c->pret);
    const QString appels = c->run.cheminEchange(QStringLiteral("appels.log"));
    c->run.envelopper(arrets::Traceur(appels, arrets::AppelsEcriture()));
    ASSERT_EQ(c->hpt(script), 0) << c->boites().toStdString();
    c->run.envelopper({});
    const QStringList lignes = arrets::LireJournal(appels);
    ASSERT_EQ(c->journalRecettes().size(), 20) << c->journalRecettes().join(u'\n').toStdString();
    const QList<int> candidats = arrets::PointsDepuis(lignes, QStringLiteral("V_CTA3.MDB-journal"));
    ASSERT_FALSE(candidats.isEmpty()) << lignes.join(u'\n').toStdString();
    const QList<int> points = arrets::TirageParmi(candidats, arrets::NombrePoints(30), graine);
    std::cout << "[ arrêts ] règlement TP : " << points.size() << " points sur " << candidats.size() << ", "
              << test::TexteGraine(graine) << std::endl;
    int faits = 0;
    for (int n : points) {
        SCOPED_TRACE(n);
        c = std::make_unique<Cabinet>();
        ASSERT_TRUE(c->pret);
        c->run.envelopper(arrets::TueAu(lignes, n));
        c->hpt(script);
        c->run.envelopper({});
        c->run.executer(QStringLiteral("VER@") + c->run.echange());
        // A journal the kill left on the receipts base is played back, as its
        // next opening would.
        ASSERT_TRUE(test::creerBase(c->base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        const int cheques =
            c->sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE IdEnreg >= 200 AND Mode = 0"))
                .toInt();
        const QStringList j = c->journalRecettes();
        ASSERT_TRUE(cheques == 0 || cheques == 10) << cheques;
        if (cheques == 10) {
            ++faits;
            EXPECT_EQ(
                c->sql(QStringLiteral("SELECT COUNT(DISTINCT IdGroupePmt) || ':' || "
                                      "COUNT(DISTINCT IndexVorna) FROM PAIEMENTS WHERE IdEnreg >= 200")),
                QStringLiteral("1:1"));
            ASSERT_EQ(j.size(), 20) << j.join(u'\n').toStdString();
            EXPECT_EQ(j.filter(QStringLiteral("SUP:")).size(), 10);
            EXPECT_EQ(QSet<QString>(j.begin(), j.end()).size(), 20);
        } else {
            EXPECT_TRUE(j.isEmpty()) << j.join(u'\n').toStdString();
        }
    }
    std::cout << "[ arrêts ] règlement TP : " << faits << " règlement(s) complet(s) sur " << points.size()
              << std::endl;
}
