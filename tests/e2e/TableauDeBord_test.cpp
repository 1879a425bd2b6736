// Whole runs over a base made by real runs: two sheets validated (SFC), a
// lot and its file formatted (CFL), the file sent through the simulated
// network with the insurer's returns waiting there (XMD), a third sheet
// validated; the dashboard's rows and states checked after each step, then
// TAB (with B_TAB.PAR), TAB#1 (read-only), UTI and RCH with their answers.
// Then the dashboard's menus driven in TAB runs: every print to a PDF read
// back, a sheet deferred and deleted, a lot copied, its file and the lot
// unformatted.
#include "DeuxFeuillesRun.h"
#include "ExecutionCarvonel.h"
#include "FeuillesClonees.h"
#include "dashboard/DetailFacture.h"
#include "dashboard/EnregistrementsLot.h"
#include "dashboard/ListeFactures.h"
#include "foundation/Cp1252.h"
#include "platform/db/Moteur.h"
#include "returns/FichiersRetours.h"
#include "support/BaseTemporaire.h"
#include "support/ServeurCups.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kCode = QStringLiteral("Mpasse=1234\tBouton_Validation");
const QString kLocal = QStringLiteral("ComboListeEntree=Connexion par Réseau local\tButton_ok");

struct TableauDeBordRun : DeuxFeuillesRun {
    QTemporaryDir reseau;

    void SetUp() override {
        DeuxFeuillesRun::SetUp();
        if (HasFatalFailure()) return;
        qputenv("CARVONEL_RESEAU_SIMULE", QFile::encodeName(reseau.path()));
    }
    void TearDown() override { qunsetenv("CARVONEL_RESEAU_SIMULE"); }
    // The lot 1's description and where its file stands, as the dashboard
    // tells them.
    QString lotEtFichier() const {
        db::Espace espace;
        db::Base b;
        if (espace.ouvrir(base(), QStringLiteral("main"), b).echec()) return QStringLiteral("base fermée");
        const QString texte = tableau::DescriptionLot(b, 1) +
                              tableau::TexteFichierHote(b, QStringLiteral("0000000001")) +
                              QString::number(tableau::LireDonneesLot(b, 1).size());
        espace.fermer(b);
        return texte;
    }

    // The dashboard's rows of March 2026 as the window lists them, sorted by
    // lot: "invoice|lot|state", and the counters.
    QStringList lignes(tableau::Compteurs* compteurs = nullptr, QString* detail = nullptr) const {
        db::Espace espace;
        db::Base b;
        if (espace.ouvrir(base(), QStringLiteral("main"), b).echec()) return {QStringLiteral("base fermée")};
        QList<tableau::LigneFacture> l;
        tableau::Compteurs n;
        tableau::RemplirListeFactures(b, QDate(2026, 3, 1), QDate(2026, 3, 31), l, n);
        tableau::TrierListe(l, 1, 1);
        QStringList r;
        for (const tableau::LigneFacture& x : l)
            r << x[tableau::kColFacture] + u'|' + x[tableau::kColLot] + u'|' + x[tableau::kColEtat];
        if (compteurs) *compteurs = n;
        if (detail && !l.isEmpty()) {
            const tableau::LigneFacture& x = l.first();
            tableau::DetailFacture d;
            db::Erreur e;
            tableau::LireDetailFacture(b,
                                       {x[tableau::kColEnvoiDiff], x[tableau::kColType],
                                        x[tableau::kColFacture], x[tableau::kColEtat],
                                        x[tableau::kColDateARL]},
                                       false, {}, d, e);
            for (const tableau::LigneDetail& ld : d.lignes)
                *detail += ld.libelle + u'=' + ld.valeur + u'\n';
        }
        espace.fermer(b);
        return r;
    }
};

} // namespace

// A thousand sheets load in steps that let the events through: the
// script's one line waits for the loaded list, then quits, and the run ends.
TEST_F(TableauDeBordRun, MilleFeuillesLaLigneDuScriptAttendLaListe) {
    ASSERT_TRUE(test::CopierFeuille(base(), QStringLiteral("000000001"), 3, 998));
    EXPECT_EQ(executer(QStringLiteral("TAB"), {QStringLiteral("bt_quit")}), 0) << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("\tVISU_FSE\tbt_quit"))) << journal().toStdString();
    EXPECT_FALSE(journal().contains(QStringLiteral("\tVISU_FSE\tAnnuler"))) << journal().toStdString();
}

TEST_F(TableauDeBordRun, DesFeuillesAuFichierEnvoyePuisLesCommandes) {
    tableau::Compteurs n;
    EXPECT_EQ(lignes(&n), (QStringList{"000000001|| Non mise en lot", "000000002|| Non mise en lot"}));
    EXPECT_EQ(n.lNbFSE, 2);

    // One lot in one file, not sent yet.
    EXPECT_EQ(executer(QStringLiteral("CFL"), {QStringLiteral("button_ok"), kCode,
                                               run->cheminEchange(QStringLiteral("bordereau.pdf")),
                                               QStringLiteral("button_annuler"), QStringLiteral("OK")}),
              0)
        << journal().toStdString();
    ASSERT_TRUE(reponse("B_CFL.REP").startsWith(QStringLiteral("ERR0000 1 Lot(s)")))
        << journal().toStdString();
    EXPECT_EQ(lignes(&n),
              (QStringList{"000000001|001| Lot non transmis", "000000002|001| Lot non transmis"}));
    EXPECT_EQ(n.lNbFSEArchive, 2);
    EXPECT_EQ(lotEtFichier(),
              QStringLiteral(" Lot de Factures du 15/03/2026\r\n à destination du Régime 01 et de la "
                             "Caisse 751\r\n composé de  2 Feuilles de Soins\r\nF_000001.TXT\r\n"
                             "Fichier de 2 FSE\r\nNon transmis\r\n") +
                  sql(QStringLiteral("SELECT length(\"LOT Facture\") FROM FSE_LOT WHERE IDAuto = 1")))
        << lotEtFichier().toStdString();

    // Sent; the insurer's rejection of the first invoice waits at the network.
    QDir().mkpath(reseau.filePath(QStringLiteral("retours")));
    QFile retour(reseau.filePath(QStringLiteral("retours/REJ1.TXT")));
    ASSERT_TRUE(retour.open(QIODevice::WriteOnly));
    retour.write(fichiers::FichierRejets("000000001"));
    retour.close();
    executer(QStringLiteral("XMD"), {kLocal, QStringLiteral("button_annuler"), QStringLiteral("OK")});
    ASSERT_TRUE(reponse("B_XMD.REP").contains(QStringLiteral("Transmission du Fichier F_000001.TXT : Ok")))
        << reponse("B_XMD.REP").toStdString() << journal().toStdString();
    QString detail;
    EXPECT_EQ(lignes(&n, &detail),
              (QStringList{"000000001|001| Attente d'ARL", "000000002|001| Attente d'ARL"}));
    // The label as the returns stored it, blanks to its field's width.
    EXPECT_TRUE(detail.contains(QStringLiteral("\n=ACTE NON REMBOURSABLE, VOIR "))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Lot=001\n"))) << detail.toStdString();
    EXPECT_TRUE(lotEtFichier().contains(QStringLiteral("\r\nTransmis le 15/03/2026 à 10:0")))
        << lotEtFichier().toStdString();
    EXPECT_TRUE(lotEtFichier().contains(QStringLiteral("\r\nSauvegardé dans ") + teletrans +
                                        QStringLiteral("SV_2026/")))
        << lotEtFichier().toStdString();

    // A third sheet, in no lot yet.
    ASSERT_EQ(executer(QStringLiteral("DVF#1"), {}), 0);
    ASSERT_TRUE(ValiderFeuilleDurand(*run)) << reponse("B_SFC.REP").toStdString();
    EXPECT_EQ(lignes(&n), (QStringList{"000000001|001| Attente d'ARL", "000000002|001| Attente d'ARL",
                                       "000000003|| Non mise en lot"}));
    EXPECT_EQ(n.lNbFSE, 1);
    EXPECT_EQ(n.lNbFSEArchive, 2);

    // TAB over the host's period: a start that is no date is refused with
    // its message, the window closes, the sort settings are stored.
    ASSERT_TRUE(run->ecrireFichier(QStringLiteral("B_TAB.PAR"), "31/03/2026\r\n01/03/2026\r\n"));
    EXPECT_EQ(executer(QStringLiteral("TAB"),
                       {QStringLiteral("DateDeb=31/02/2026\tBouton_Recherche"), QStringLiteral("OK"),
                        QStringLiteral("OK"), QStringLiteral("bt_quit")}),
              0)
        << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("Tableau de Bord FSE\tVISU_FSE")))
        << journal().toStdString();
    EXPECT_EQ(journal().count(QStringLiteral("La saisie ne correspond pas à une date valide.")), 2)
        << journal().toStdString();
    EXPECT_EQ(run->parametre(95), QStringLiteral("0101"));
    EXPECT_FALSE(run->existe(QStringLiteral("B_TAB.REP")));
    EXPECT_TRUE(run->existe(QStringLiteral("B_TAB.PAR")));

    // TAB#1 and UTI open the same window, the first for reading only.
    EXPECT_EQ(executer(QStringLiteral("TAB#1"), {QStringLiteral("Liste_Facture=0\tbt_quit")}), 0)
        << journal().toStdString();
    EXPECT_EQ(executer(QStringLiteral("UTI"), {QStringLiteral("bt_quit")}), 0) << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("\tVISU_FSE\tListe_Facture=0\\tbt_quit")))
        << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("\tVISU_FSE\tbt_quit"))) << journal().toStdString();
    EXPECT_EQ(lignes().size(), 3);

    // RCH: today's sheets; the second row's dossier answered.
    const QString dossier = sql(QStringLiteral("SELECT NoInterne FROM FSE WHERE No_Facture = '000000002'"));
    EXPECT_EQ(executer(QStringLiteral("RCH"), {QStringLiteral("ListeDossiers=1\tOKButton")}), 0)
        << journal().toStdString();
    EXPECT_EQ(reponse("B_RCH.REP"),
              QStringLiteral("ERR0000\r\n15/03/2026\r\n") + dossier + QStringLiteral("\r\n"));
    executer(QStringLiteral("RCH"), {QStringLiteral("CancelButton")});
    EXPECT_EQ(reponse("B_RCH.REP"), QStringLiteral("ERR0999 Annulation par l'utilisateur\r\n"));
}

TEST_F(TableauDeBordRun, MenusDuTableauActionsEtImpressions) {
    for (int code : {61, 63, 80})
        run->ecrireParametre(code, QStringLiteral("FILE:"));
    ASSERT_TRUE(run->ecrireFichier(QStringLiteral("B_TAB.PAR"), "01/03/2026\r\n31/03/2026\r\n"));
    auto pdf = [this](const char* nom) { return run->cheminEchange(QString::fromLatin1(nom)); };
    auto texte = [&pdf](const char* nom) { return test::textePdf(pdf(nom)); };

    // The four documents of the first sheet, the list, then the second
    // sheet deferred, its deletion refused once and confirmed.
    EXPECT_EQ(executer(QStringLiteral("TAB"),
                       {QStringLiteral("Liste_Facture=0\tmnu_imp_quittance"), pdf("quittance.pdf"),
                        QStringLiteral("Liste_Facture=0\tmnu_imp_quittanceCerfa"), pdf("cerfa.pdf"),
                        QStringLiteral("Liste_Facture=0\tmnu_imp_BonExamen"), pdf("bon.pdf"),
                        QStringLiteral("Liste_Facture=0\tmnu_imp_InfosFSE"), pdf("infos.pdf"),
                        QStringLiteral("Liste_Facture=0\tmnu_imp_liste"), pdf("liste.pdf"),
                        QStringLiteral("Liste_Facture=1\tmnu_out_AnnuleDiffere"),
                        QStringLiteral("Liste_Facture=1\tmnu_out_suppFSE"), QStringLiteral("Non"),
                        QStringLiteral("Liste_Facture=1\tmnu_out_suppFSE"), QStringLiteral("Oui"),
                        QStringLiteral("bt_quit")}),
              0)
        << journal().toStdString();
    EXPECT_TRUE(
        journal().contains(QStringLiteral("Suppression de facture\tDétruire définitivement la facture N° "
                                          "000000002\\nconcernant le bénéficiaire DURAND PIERRE ?\tNon")))
        << journal().toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(No_Facture || ':' || DiffererEnvoi) FROM FSE")),
              QStringLiteral("000000001:0"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM EditionFacture WHERE NoFeuille = 2")),
              QStringLiteral("0"));
    EXPECT_EQ(run->fichier(QStringLiteral("B_FSESUP.REP")), "000000002\r\n");
    EXPECT_TRUE(texte("quittance.pdf").contains(QStringLiteral("DURAND")))
        << texte("quittance.pdf").toStdString();
    EXPECT_TRUE(texte("cerfa.pdf").contains(QStringLiteral("DURAND"))) << texte("cerfa.pdf").toStdString();
    EXPECT_TRUE(texte("bon.pdf").contains(QStringLiteral("DURAND"))) << texte("bon.pdf").toStdString();
    EXPECT_TRUE(texte("infos.pdf").contains(QStringLiteral("000000001"))) << texte("infos.pdf").toStdString();
    for (const char* attendu : {"LISTE DES FACTURES", "000000001", "000000002", "2 facture(s)"})
        EXPECT_TRUE(texte("liste.pdf").contains(QString::fromUtf8(attendu)))
            << attendu << texte("liste.pdf").toStdString();

    // One lot in one file, not sent.
    ASSERT_EQ(executer(QStringLiteral("CFL"), {QStringLiteral("button_ok"), kCode,
                                               run->cheminEchange(QStringLiteral("bordereau.pdf")),
                                               QStringLiteral("button_annuler"), QStringLiteral("OK")}),
              0)
        << journal().toStdString();
    ASSERT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
    const QString tailleLot =
        sql(QStringLiteral("SELECT length(\"LOT Facture\") FROM FSE_LOT WHERE IDAuto = 1"));

    // The slips of the period and of the file, the lot copied, its file
    // then the lot unformatted (refused once).
    EXPECT_EQ(executer(QStringLiteral("TAB"),
                       {QStringLiteral("Liste_Facture=0\tmnu_imp_bordereau"),
                        QStringLiteral("OptSelect0=true\tDateDeb=15/03/2026\tDateFin=15/03/2026\tOKButton"),
                        pdf("periode.pdf"), QStringLiteral("Liste_Facture=0\tmnu_imp_bordereau"),
                        QStringLiteral("OptSelect1=true\tOKButton"), pdf("fichier.pdf"),
                        QStringLiteral("Liste_Facture=0\tmnu_imp_bordereau"),
                        QStringLiteral("OptSelect2=true\tOKButton"), pdf("lot.pdf"),
                        QStringLiteral("Liste_Facture=0\tmnu_out_sauverLot"), QStringLiteral("Oui"),
                        QStringLiteral("OK"), QStringLiteral("Liste_Facture=0\tmnu_out_defairerFichier"),
                        QStringLiteral("Liste_Facture=0\tmnu_out_defaireLot"), QStringLiteral("Non"),
                        QStringLiteral("Liste_Facture=0\tmnu_out_defaireLot"), QStringLiteral("Oui"),
                        QStringLiteral("bt_quit")}),
              0)
        << journal().toStdString();
    for (const char* nom : {"periode.pdf", "fichier.pdf", "lot.pdf"}) {
        const QString t = texte(nom);
        EXPECT_TRUE(t.contains(QStringLiteral("BORDEREAU DE TÉLÉTRANSMISSION")) &&
                    t.contains(QStringLiteral("000000001")) && t.contains(QStringLiteral("F_000001.TXT")))
            << nom << t.toStdString();
    }
    EXPECT_EQ(QString::number(run->fichier(QStringLiteral("lot001.dat")).size()), tailleLot);
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")) +
                  sql(QStringLiteral("SELECT count(*) FROM ETAT_TRANSMISSION")) +
                  sql(QStringLiteral("SELECT count(*) FROM FSE_LOT")),
              QStringLiteral("000"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Archive || IDLot || \"No Lot\" || Etat FROM FSE")),
              QStringLiteral("00"));
    EXPECT_TRUE(journal().contains(QStringLiteral("Repasser les factures du lot 001 à l'état <Non mise en "
                                                  "lot>\\net supprimer le lot ?\tNon")))
        << journal().toStdString();
}
