// The portable-reader window's logic over the simulated reader: its gates
// and the reader's identification, the loading of the workstation visit
// sheets, their unloading once secured (in one transaction, the host's texts
// handed over after its commit, the reader erased after it), the lists'
// actions and the application download.
#include "PosteTLA.h"
#include "cardlib/ServicesSSV.h"
#include "cards/GroupesInformation.h"
#include "cards/LibellesSSV.h"
#include "support/AutreProcessus.h"
#include "tla/FacturesVisite.h"
#include "tla/GestionTLA.h"
#include "tla/ListesTLA.h"

#include <sys/stat.h>

using namespace tla;
using dialogues::Reponse;

namespace {

const QString kReponse = QStringLiteral("B_TLA.REP");

QStringList Numeros(const Liste& l) {
    QStringList r;
    for (const LigneListe& x : l)
        r << x.cellules.value(kColNoFSE);
    return r;
}

QList<Couleur> Couleurs(const Liste& l) {
    QList<Couleur> r;
    for (const LigneListe& x : l)
        r << x.couleur;
    return r;
}

// The text of a card-services code as the dictionary gives it.
QString Libelle(PosteTLA& p, std::int32_t code) {
    return PremiereLigne(LibelleErreurSSV(p.ctx.bases.BaseDico, code));
}

// Two sheets prepared and loaded into the reader by an opening of the
// window; the unloading is another opening.
void DeuxFeuillesChargees(PosteTLA& p) {
    p.preparer(QStringLiteral("000000001"));
    p.preparer(QStringLiteral("000000002"));
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    g.changerOnglet(1);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Chargement des FSE Pdt terminé !"),
                           QStringLiteral("Chargement TLA"));
    g.chargementFSE();
    ASSERT_EQ(p.fse(QStringLiteral("000000002"), "StatutTLA"), QStringLiteral("4"));
}

// Opens the window while another workstation starts reading the group base
// (when the reader's answer is shown): its process is forked before this one
// takes any lock, and keeps reading until it is let go.
void OuvrirPendantUneLecture(PosteTLA& p, GestionTLA& g, test::AutreProcessus& autre) {
    p.s.visu = true;
    p.s.pendantAffichage = [&] {
        p.s.pendantAffichage = {};
        ASSERT_TRUE(autre.prendre(p.cheminGroupe(), test::AutreProcessus::Verrou::Lecture));
    };
    ASSERT_TRUE(g.activer());
}

} // namespace

// Each refusal of the opening, reached by the settings of the workstation
// or of the reader: its box, then its line alone in B_TLA.REP, which
// replaces what an earlier run left.
TEST(FenetreTLA, RefusALOuverture) {
    const QString kTitreSpe = QStringLiteral("Attention Spécialité du P.S.");
    const QString kTitreTranches = QStringLiteral("Tranches de Numérotation FSE TLA Identiques");
    struct Cas {
        const char* nom;
        int specialite;
        std::function<void(PosteTLA&)> preparer;
        QString ligne;
        QString titre;
    };
    const Cas cas[] = {
        {"sans nom de PS", 24,
         [](PosteTLA& p) { p.local(QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 7")); },
         QStringLiteral("ERR0802 Situation d'Exercice du PS Inexistante ou Incorrecte"),
         QStringLiteral("Lecture Paramètres du P.S.")},
        {"situation qui n'est pas un nombre", 24,
         [](PosteTLA& p) { p.local(QStringLiteral("UPDATE PARAMETRES SET Libelle = 'un' WHERE Code = 6")); },
         QStringLiteral("ERR0802 Situation d'Exercice du PS Inexistante ou Incorrecte"),
         QStringLiteral("Lecture Paramètres du P.S.")},
        {"fonctions TLA refusées", 24,
         [](PosteTLA& p) {
             p.local(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (101, '1')"));
         },
         QStringLiteral("ERR0804 Votre application est paramétrée pour ne plus gérer le TLA "),
         QStringLiteral("Lecture Paramètres du P.S.")},
        {"spécialité 6",
         6,
         {},
         QStringLiteral(
             "ERR0805 Votre spécialité (6) ne vous permet d'utiliser les fonctionalités liées au T.L.A"),
         kTitreSpe},
        {"spécialité 50",
         50,
         {},
         QStringLiteral(
             "ERR0805 Votre spécialité (50) n'est pas gérée par cette librairie de Fonctions T.L.A"),
         kTitreSpe},
        {"lecteur de prescripteur pour un auxiliaire", 24,
         [](PosteTLA& p) { p.identite("Fonctionnalite=1\r\n"); },
         QStringLiteral("ERR0806 Les Fonctionalités du TLA ne correspondent pas à votre famille de P.S."),
         kTitreSpe},
        {"lecteur de pharmacien pour un prescripteur", 1,
         [](PosteTLA& p) { p.identite("Fonctionnalite=4\r\n"); },
         QStringLiteral("ERR0806 Les Fonctionalités du TLA ne correspondent pas à votre famille de P.S."),
         kTitreSpe},
        {"numéro de série vide", 24,
         [](PosteTLA& p) { p.lecteur.ecrire(QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=\r\n"); },
         QStringLiteral("ERR0807 Le No de Série du TLA n'ayant pas été paramétré, vous n'avez pas accès aux "
                        "fonctionalités TLA."),
         QStringLiteral("Attention N° de Série du TLA")},
        {"plage d'un ancien lecteur", 24,
         [](PosteTLA& p) {
             p.local(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (94, '900ANCIEN')"));
         },
         QStringLiteral(
             "ERR0808 Votre TLA est parametré avec la même plage de Numeros de FSE qu'un Ancien TLA que "
             "vous avez utilisé !\rVous devez changer le paramétrage de votre nouveau TLA."),
         kTitreTranches},
        {"plage du poste de travail", 24,
         [](PosteTLA& p) {
             p.identite("PlageFSE=012\r\n");
             p.local(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (96, '12')"));
         },
         QStringLiteral(
             "ERR0808 Votre TLA est parametré avec la même plage de Numeros de FSE que les FSE "
             "élaborées sur le Poste de Travail !\rVous devez changer le paramétrage de votre nouveau TLA."),
         kTitreTranches},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PosteTLA p(c.specialite);
        if (c.preparer) c.preparer(p);
        test::ecrireOctets(p.chemin(kReponse), "ERR0000 ancienne réponse\r\n");
        const QString texte = c.ligne.mid(8);
        p.ihm->attendreMessage(Reponse::OK, texte, c.titre);
        GestionTLA g(p.s);
        EXPECT_FALSE(g.activer());
        EXPECT_TRUE(g.etat.fermee);
        EXPECT_EQ(p.fichier(kReponse), c.ligne + QStringLiteral("\r\n"));
        EXPECT_EQ(p.ctx.requete.StatutReponse, c.ligne);
    }
}

// A reader that does not answer: its error dialog, no answer file (the old
// one deleted), the window closed.
TEST(FenetreTLA, LecteurSansReponse) {
    struct Cas {
        const char* nom;
        std::function<void(PosteTLA&)> preparer;
        std::int32_t code;
    };
    const Cas cas[] = {
        {"lecteur absent",
         [](PosteTLA& p) { QFile::remove(p.lecteur.chemin(QStringLiteral("tla/identite.ini"))); },
         ssv::kLecteurPortableAbsent},
        {"code forcé", [](PosteTLA& p) { p.lecteur.forcer("SSV_IdentifierTLA", "F005"); },
         ssv::kCarteCPSBloquee},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PosteTLA p;
        c.preparer(p);
        test::ecrireOctets(p.chemin(kReponse), "ERR0000 ancienne réponse\r\n");
        GestionTLA g(p.s);
        EXPECT_FALSE(g.activer());
        EXPECT_FALSE(p.existe(kReponse));
        ASSERT_EQ(p.s.erreurs.size(), 1u);
        EXPECT_EQ(p.s.erreurs[0].numero, c.code);
        EXPECT_EQ(p.s.erreurs[0].titre, QStringLiteral("Fonction SSV : Identification TLA "));
    }
}

// The identification tab against tla/identite.ini and the reader's folders;
// the professional's own counters line painted; a reader following an older
// specification advised; PARAMETRES 94 following the reader accepted.
TEST(FenetreTLA, IdentificationDuLecteur) {
    PosteTLA p;
    p.identite("CdC=SV130 00\r\nVersionLogiciel=0207\r\nPlageFSE=12\r\n");
    p.lecteur.ecrire(QStringLiteral("tla/692012347/pdt/000000009.b2s"), "x");
    p.lecteur.ecrire(QStringLiteral("tla/751123456/beneficiaires/A.grp"), "x");
    p.lecteur.ecrire(QStringLiteral("tla/751123456/beneficiaires/B.grp"), "x");
    p.lecteur.ecrire(QStringLiteral("tla/751123456/tla/900000001.g72"), "x");
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Cahier de Charges 1.31"),
                           QStringLiteral("Attention"));
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    const EtatTLA& e = g.etat;
    EXPECT_EQ(e.Identif0, QStringLiteral("MME LEROY CLAIRE"));
    EXPECT_EQ(e.Identif1, QStringLiteral("Spécialité : 24 Infirmier  (Aux Médicaux)"));
    EXPECT_EQ(e.Identif2, QStringLiteral("N° Identification 75 1 12345 6    (Situation 1 )"));
    EXPECT_EQ(e.NoSerie, QStringLiteral("SN42"));
    EXPECT_EQ(e.CdCharges, QStringLiteral("SV130 00"));
    EXPECT_EQ(e.PlageNoFSE, QStringLiteral("012xxxxxx"));
    EXPECT_EQ(e.VersionLogiciel, QStringLiteral("0207"));
    EXPECT_EQ(e.FonctionaliteTLA, QStringLiteral("03 - TLA Prescrip & Aux Medicaux"));
    ASSERT_EQ(e.ListeCompteurs.size(), 2);
    EXPECT_EQ(e.ListeCompteurs[0].cellules, (QStringList{"69 2 01234 7", "0", "0", "1", "0"}));
    EXPECT_EQ(e.ListeCompteurs[0].couleur, kCouleurDefaut);
    EXPECT_EQ(e.ListeCompteurs[1].cellules, (QStringList{"75 1 12345 6", "2", "1", "0", "0"}));
    EXPECT_EQ(e.ListeCompteurs[1].couleur, kCouleurLignePS);
    EXPECT_EQ(e.CompteurBeneficiaires, 2);
    EXPECT_EQ(e.CompteurFSETLA, 1);
    EXPECT_EQ(e.CompteurFSEPdT, 0);
    EXPECT_TRUE(e.ongletActif[1]);
    EXPECT_TRUE(e.ongletActif[2]);
    EXPECT_EQ(p.ctx.bases.BaseLocale.ouverte(), true);
    EXPECT_EQ(test::lireSql(p.chemin(QStringLiteral("v_data3.mdb")),
                            QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 94")),
              QStringLiteral("012SN42"));
    EXPECT_FALSE(p.existe(kReponse)) << "ouverte sans opération : pas de réponse";

    // The unloading tab: the two kinds the reader holds ticked, and counted.
    g.changerOnglet(2);
    EXPECT_EQ(e.cases[0].libelle, QStringLiteral("Déchargement Informations Bénéficiaires (2)"));
    EXPECT_FALSE(e.cases[1].coche);
    EXPECT_EQ(e.cases[2].libelle, QStringLiteral("Déchargement FSE TLA (1)"));
    EXPECT_TRUE(e.BoutonDechargement);
}

// A prescriber other than a midwife cannot open the loading tab; with
// nothing to unload, the unloading tab stays closed.
TEST(FenetreTLA, OngletsSelonLaSpecialite) {
    for (const auto& [specialite, chargement] : {std::pair{1, false}, std::pair{21, true}}) {
        SCOPED_TRACE(specialite);
        PosteTLA p(specialite);
        GestionTLA g(p.s);
        ASSERT_TRUE(g.activer());
        EXPECT_EQ(g.etat.ongletActif[1], chargement);
        EXPECT_FALSE(g.etat.ongletActif[2]);
        g.changerOnglet(2);
        EXPECT_EQ(g.etat.Onglets, 0);
    }
}

// The loading tab lists the professional's waiting sheets; the loading
// sends the longest first and marks them loaded into that reader.
TEST(ChargementTLA, FeuillesEnvoyeesDeLaPlusLongueALaPlusCourteEtMarquees) {
    PosteTLA p;
    p.preparer(QStringLiteral("000000001"), 2);
    p.preparer(QStringLiteral("000000002"), 1);
    p.preparer(QStringLiteral("000000003"), 2);
    p.preparer(QStringLiteral("000000004"), 1);
    p.groupe(
        QStringLiteral("UPDATE FACT_TLA SET NumFacturation = '692012347' WHERE No_Facture = '000000004'"));
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    g.changerOnglet(1);
    EXPECT_EQ(Numeros(g.etat.fpListeFSE), (QStringList{"000000001", "000000002", "000000003"}));
    EXPECT_EQ(g.etat.fpListeFSE[0].cellules, (QStringList{"15/03/2026", "DURAND PIERRE", "175017512345614",
                                                          "C", "25,00 €", "000000001", "0"}));
    EXPECT_TRUE(g.etat.BoutonChargementFSE);
    EXPECT_FALSE(g.etat.CmdSuppressionFSEpdt);

    p.s.visu = true;
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Chargement des FSE Pdt terminé !"));
    g.chargementFSE();
    ASSERT_FALSE(p.s.groupesVus.empty());
    const QList<GroupeInformation> groupes = GroupesDeReponse(p.s.groupesVus.front());
    QStringList ordre;
    for (const GroupeInformation& x : groupes)
        ordre << QString::fromLatin1(ChampsDeGroupe(x.donnees).value(1).mid(3, 9));
    EXPECT_EQ(ordre, (QStringList{"000000001", "000000003", "000000002"}));
    for (const char* n : {"000000001", "000000002", "000000003"}) {
        EXPECT_EQ(p.fse(QString::fromLatin1(n), "StatutTLA"), QStringLiteral("4"));
        EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT NumSerieTLA FROM FACT_TLA WHERE No_Facture = '%1'")
                                   .arg(QString::fromLatin1(n))),
                  QStringLiteral("SN42"));
    }
    EXPECT_EQ(p.fse(QStringLiteral("000000004"), "StatutTLA"), QStringLiteral("1"));
    EXPECT_EQ(p.memoire(QStringLiteral("pdt")).size(), 6);
    EXPECT_TRUE(g.etat.fpListeFSE.isEmpty());
    EXPECT_FALSE(g.etat.BoutonChargementFSE);
    EXPECT_EQ(g.etat.CompteurFSEPdT, 3) << "le lecteur identifié de nouveau";
    EXPECT_EQ(p.fichier(kReponse), QStringLiteral("ERR0000 Chargement FSE PDT Ok\r\n"));
}

// A refused loading changes nothing on the workstation and says why, the
// code in decimal: a code forced, a sheet missing from FSE meanwhile.
TEST(ChargementTLA, RefusSansRienChanger) {
    for (const bool forcee : {true, false}) {
        SCOPED_TRACE(forcee ? "code forcé" : "FSE disparue");
        PosteTLA p;
        p.preparer(QStringLiteral("000000001"));
        p.preparer(QStringLiteral("000000002"));
        GestionTLA g(p.s);
        ASSERT_TRUE(g.activer());
        g.changerOnglet(1);
        if (forcee)
            p.lecteur.forcer("SSV_ChargerFSEPdT", "F001");
        else
            p.groupe(QStringLiteral("DELETE FROM FSE WHERE No_Facture = '000000002'"));
        g.chargementFSE();
        const std::int32_t code = forcee ? ssv::kCarteCPSAbsente : 0xA802;
        ASSERT_EQ(p.s.erreurs.size(), 1u);
        EXPECT_EQ(p.s.erreurs[0].numero, code);
        EXPECT_EQ(p.s.erreurs[0].titre, QStringLiteral("Fonction SSV : Chargement FSE Pdt "));
        EXPECT_EQ(p.fichier(kReponse),
                  QStringLiteral("ERR%1 ").arg(code) + Libelle(p, code) + QStringLiteral("\r\n"));
        EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("1"));
        EXPECT_EQ(
            p.lireGroupe(QStringLiteral("SELECT NumSerieTLA FROM FACT_TLA WHERE No_Facture = '000000001'")),
            QString());
        EXPECT_EQ(g.etat.fpListeFSE.size(), 2);
        EXPECT_TRUE(p.memoire(QStringLiteral("pdt")).isEmpty());
    }
}

// A loading whose database work cannot be committed (another workstation
// reading the group base meanwhile): the sheets stay waiting, the answer
// says so; the reader's copy is replaced by the next loading.
TEST(ChargementTLA, BaseTenueParUnAutrePosteLesFeuillesRestentEnAttente) {
    PosteTLA p;
    p.preparer(QStringLiteral("000000001"));
    GestionTLA g(p.s);
    test::AutreProcessus autre;
    OuvrirPendantUneLecture(p, g, autre);
    g.changerOnglet(1);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("n'a pas pu être enregistré dans la base"),
                           QStringLiteral("Chargement TLA"));
    g.chargementFSE();
    autre.relacher();
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("1"));
    EXPECT_TRUE(p.fichier(kReponse).startsWith(QStringLiteral("ERR3"))) << p.fichier(kReponse).toStdString();
    EXPECT_EQ(g.etat.fpListeFSE.size(), 1);

    p.s.visu = false;
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Chargement des FSE Pdt terminé !"));
    g.chargementFSE();
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("4"));
    EXPECT_EQ(p.memoire(QStringLiteral("pdt")), (QStringList{"000000001.b2s", "000000001.sec"}));
}

// The unloading completes the sheets the reader secured and gives back for
// loading the one it did not: states, invoices, texts for the host in the
// order of the sheets, pending records gone, the reader erased after the
// commit.
TEST(DechargementTLA, FeuillesSecuriseesCompletees) {
    PosteTLA p;
    p.identite("SecurisationPdTAuto=0\r\n");
    p.preparer(QStringLiteral("000000003"));
    DeuxFeuillesChargees(p);
    GestionTLA g(p.s);
    p.lecteur.ecrire(QStringLiteral("tla/751123456/pdt/000000001.sec"), "20260316\r\n");
    p.lecteur.ecrire(QStringLiteral("tla/751123456/pdt/000000003.sec"), "20260316\r\n");
    test::ecrireOctets(p.chemin(QStringLiteral("B_TLAPDT.FAC")), "ancien\r\n");
    ASSERT_TRUE(g.activer());
    g.changerOnglet(2);
    EXPECT_TRUE(g.etat.cases[1].coche);
    EXPECT_EQ(g.etat.cases[1].libelle, QStringLiteral("Déchargement FSE PdT (3)"));
    p.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Déchargement du T.L.A Terminé pour le PS MME LEROY CLAIRE !"));
    g.dechargement();

    for (const char* n : {"000000001", "000000003"}) {
        const QString no = QString::fromLatin1(n);
        EXPECT_EQ(p.fse(no, "StatutTLA"), QStringLiteral("2"));
        EXPECT_EQ(p.fse(no, "Securisation"), QStringLiteral("3"));
        EXPECT_EQ(p.fse(no, "Regroupement"), QStringLiteral("751123456S001751341U000R"));
    }
    EXPECT_EQ(p.fse(QStringLiteral("000000002"), "StatutTLA"), QStringLiteral("1"));
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT group_concat(No_Facture) FROM FACT_TLA")),
              QStringLiteral("000000002"));
    EXPECT_EQ(p.fichier(QStringLiteral("B_TLAPDT.FAC")),
              QStringLiteral("ancien\r\n") + PosteTLA::TexteFacture(QStringLiteral("000000001")) +
                  PosteTLA::TexteFacture(QStringLiteral("000000003")));
    EXPECT_EQ(p.fichier(kReponse), QStringLiteral("ERR0000 DechargementFSE_PDT OK\r\n"));
    EXPECT_TRUE(p.memoire(QStringLiteral("pdt")).isEmpty());
    EXPECT_EQ(Numeros(g.etat.fpListeFSE_PDT_Dechargees),
              (QStringList{"000000001", "000000002", "000000003"}));
    EXPECT_EQ(Couleurs(g.etat.fpListeFSE_PDT_Dechargees),
              (QList<Couleur>{kCouleurOK, kCouleurNonSecurisee, kCouleurOK}));
    EXPECT_EQ(g.etat.NB_FSE_OK, 2);
    EXPECT_EQ(g.etat.NB_FSE_NonSecurisees, 1);
    EXPECT_TRUE(g.etat.ongletDechargementVisible[2]);
    EXPECT_FALSE(g.etat.cases[1].coche);
    EXPECT_FALSE(g.etat.BoutonDechargement);
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM REMISES_HOTE")), QStringLiteral("<erreur>"))
        << "le relevé est dans la base locale";
}

// A sheet whose completion fails (its pending record emptied) while the
// next succeeds: nothing is committed, nothing handed over, nothing erased,
// and the answer says so; every sheet waits for the next unloading.
TEST(DechargementTLA, UneFeuilleNonCompleteeAnnuleLeDechargement) {
    PosteTLA p;
    DeuxFeuillesChargees(p);
    GestionTLA g(p.s);
    p.groupe(QStringLiteral("UPDATE FACT_TLA SET FactFS = '' WHERE No_Facture = '000000001'"));
    ASSERT_TRUE(g.activer());
    g.changerOnglet(2);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    g.dechargement();
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("4"));
    EXPECT_EQ(p.fse(QStringLiteral("000000002"), "StatutTLA"), QStringLiteral("4"));
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA")), QStringLiteral("2"));
    EXPECT_FALSE(p.existe(QStringLiteral("B_TLAPDT.FAC")));
    EXPECT_EQ(p.memoire(QStringLiteral("pdt")).size(), 4);
    EXPECT_EQ(p.fichier(kReponse).section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("ERR0999 Déchargement FSE_PDT non enregistré dans la base"));
    EXPECT_EQ(g.etat.CompteurFSEPdT, 2);
}

// The group base held by another workstation while the unloading works:
// its commit cannot be made, everything is rolled back; once it lets go,
// the next unloading completes the sheets.
TEST(DechargementTLA, BaseTenueParUnAutrePosteAnnulePuisReprise) {
    PosteTLA p;
    DeuxFeuillesChargees(p);
    GestionTLA g(p.s);
    test::AutreProcessus autre;
    OuvrirPendantUneLecture(p, g, autre);
    g.changerOnglet(2);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("non enregistré dans la base"),
                           QStringLiteral("Déchargement TLA"));
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    g.dechargement();
    autre.relacher();
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("4"));
    EXPECT_EQ(p.fse(QStringLiteral("000000002"), "StatutTLA"), QStringLiteral("4"));
    EXPECT_FALSE(p.existe(QStringLiteral("B_TLAPDT.FAC")));
    EXPECT_EQ(p.memoire(QStringLiteral("pdt")).size(), 4);
    const QString ligne = p.fichier(kReponse).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(ligne.startsWith(QStringLiteral("ERR3"))) << ligne.toStdString();
    EXPECT_EQ(p.ctx.requete.StatutReponse, ligne);

    // The next opening unloads them.
    p.s.visu = false;
    GestionTLA suite(p.s);
    ASSERT_TRUE(suite.activer());
    suite.changerOnglet(2);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    suite.dechargement();
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("2"));
    EXPECT_EQ(p.fse(QStringLiteral("000000002"), "StatutTLA"), QStringLiteral("2"));
    EXPECT_EQ(p.fichier(QStringLiteral("B_TLAPDT.FAC")),
              PosteTLA::TexteFacture(QStringLiteral("000000001")) +
                  PosteTLA::TexteFacture(QStringLiteral("000000002")));
    EXPECT_EQ(p.fichier(kReponse), QStringLiteral("ERR0000 DechargementFSE_PDT OK\r\n"));
}

// Sheets the reader gives back that were not listed: a number unknown to
// the workstation, one already completed (the question answered Yes: its
// secured data taken again, its text not handed over twice), one already
// in a lot. The unknown one is nowhere in the base: the reader keeps them.
TEST(DechargementTLA, FeuillesRendueesHorsListe) {
    PosteTLA p;
    p.preparer(QStringLiteral("000000003"));
    DeuxFeuillesChargees(p);
    GestionTLA g(p.s);
    p.groupe(QStringLiteral("UPDATE FSE SET StatutTLA = 2, IDLot = 0, Securisation = '2' WHERE No_Facture = "
                            "'000000001'"));
    p.groupe(QStringLiteral("DELETE FROM FACT_TLA WHERE No_Facture = '000000001'"));
    p.groupe(QStringLiteral("UPDATE FSE SET StatutTLA = 2, IDLot = 7 WHERE No_Facture = '000000002'"));
    p.groupe(QStringLiteral("DELETE FROM FSE WHERE No_Facture = '000000003'"));
    ASSERT_TRUE(g.activer());
    g.changerOnglet(2);
    p.ihm->attendreMessage(Reponse::Oui,
                           QStringLiteral("La FSE 000000001 a déjà été sécurisée et déchargée du TLA, "
                                          "Voulez vous remettre à jour ces informations ?"),
                           QStringLiteral("Problème pendant le Vidage des FSE Pdt"));
    const QString absente =
        QStringLiteral("La FSE 000000003 est sécurisée dans le TLA mais absente de la base. "
                       "Voulez vous la retirer du TLA ? Elle ne pourra plus être facturée.");
    p.ihm->attendreMessage(Reponse::Non, absente, QStringLiteral("Problème pendant le Vidage des FSE Pdt"));
    // The questions come before the bases are held; what only informs,
    // once they are free again.
    p.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("La FSE 000000002 a déjà été sécurisée et déchargée du TLA et "
                                          "mise en lot"));
    p.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("FSE restées dans le TLA, qui n'est pas vidé : 000000003 (sécurisée "
                       "dans le TLA mais absente de la base)."),
        QStringLiteral("Problème pendant le Vidage des FSE Pdt"));
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    g.dechargement();
    const Liste& l = g.etat.fpListeFSE_PDT_Dechargees;
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].couleur, kCouleurOK);
    EXPECT_EQ(l[1].couleur, kCouleurErreur);
    EXPECT_EQ(l[2].cellules,
              (QStringList{" ", "FSE 000000003", "Non Raprochée", "Inconnue", "Inconnu", "000000003", "0"}));
    EXPECT_EQ(l[2].couleur, kCouleurErreur);
    EXPECT_EQ(g.etat.NB_FSE_OK, 1);
    EXPECT_EQ(g.etat.NB_FSE_Erreur, 2);
    EXPECT_EQ(g.etat.NB_FSE_NonSecurisees, 0);
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "Securisation"), QStringLiteral("3"));
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("2"));
    EXPECT_FALSE(p.existe(QStringLiteral("B_TLAPDT.FAC")));
    // The host is told that a sheet stayed, and why.
    EXPECT_EQ(p.fichier(kReponse),
              QStringLiteral("ERR0999 Déchargement FSE_PDT enregistré, FSE restées dans le TLA : 000000003 "
                             "(sécurisée dans le TLA mais absente de la base)\r\n"));
    EXPECT_EQ(p.memoire(QStringLiteral("pdt")).size(), 6) << "le TLA n'est pas vidé";
    EXPECT_TRUE(g.etat.cases[1].coche);

    // The way out: the absent sheet released knowingly, the reader is
    // erased at last.
    GestionTLA suite(p.s);
    ASSERT_TRUE(suite.activer());
    suite.changerOnglet(2);
    p.ihm->attendreMessage(Reponse::Non, QStringLiteral("La FSE 000000001 a déjà été sécurisée"));
    p.ihm->attendreMessage(Reponse::Oui, absente);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("La FSE 000000002 a déjà été sécurisée"));
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    suite.dechargement();
    EXPECT_TRUE(p.memoire(QStringLiteral("pdt")).isEmpty());
}

// A loading whose commit failed after the reader took the sheets: they
// wait on the workstation while the reader secured them. The unloading
// completes them as if they were listed (in their own currency), hands
// their texts over once, and only then erases the reader.
TEST(DechargementTLA, FeuillesSecuriseesApresUnChargementNonEnregistre) {
    PosteTLA p;
    p.preparer(QStringLiteral("000000001"));
    p.preparer(QStringLiteral("000000002"));
    p.groupe(QStringLiteral("UPDATE FSE SET Monnaie = 'F' WHERE No_Facture = '000000002'"));
    ASSERT_TRUE(
        test::creerBase(p.cheminGroupe(), {QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE OF "
                                                          "StatutTLA ON FSE WHEN NEW.StatutTLA = 4 "
                                                          "BEGIN SELECT RAISE(ABORT, 'refusé'); END")}));
    {
        GestionTLA g(p.s);
        ASSERT_TRUE(g.activer());
        g.changerOnglet(1);
        p.ihm->attendreMessage(Reponse::OK, QStringLiteral("n'a pas pu être enregistré dans la base"),
                               QStringLiteral("Chargement TLA"));
        g.chargementFSE();
    }
    ASSERT_TRUE(test::creerBase(p.cheminGroupe(), {QStringLiteral("DROP TRIGGER refus")}));
    ASSERT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("1"));
    ASSERT_EQ(p.memoire(QStringLiteral("pdt")).size(), 4) << "le TLA tient les feuilles";

    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    g.changerOnglet(2);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    g.dechargement();
    for (const char* n : {"000000001", "000000002"}) {
        EXPECT_EQ(p.fse(QString::fromLatin1(n), "StatutTLA"), QStringLiteral("2"));
        EXPECT_EQ(p.fse(QString::fromLatin1(n), "Securisation"), QStringLiteral("3"));
    }
    EXPECT_EQ(p.fichier(QStringLiteral("B_TLAPDT.FAC")),
              PosteTLA::TexteFacture(QStringLiteral("000000001")) +
                  PosteTLA::TexteFacture(QStringLiteral("000000002")));
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA")), QStringLiteral("0"));
    EXPECT_TRUE(p.memoire(QStringLiteral("pdt")).isEmpty());
    const Liste& l = g.etat.fpListeFSE_PDT_Dechargees;
    EXPECT_EQ(Couleurs(l), (QList<Couleur>{kCouleurOK, kCouleurOK}));
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[0].cellules.value(4).endsWith(QStringLiteral(" €")))
        << l[0].cellules.value(4).toStdString();
    EXPECT_TRUE(l[1].cellules.value(4).endsWith(QStringLiteral(" F")))
        << l[1].cellules.value(4).toStdString();
    EXPECT_EQ(g.etat.NB_FSE_OK, 2);
}

// A damaged answer of the reader (its second group cut) is refused whole:
// nothing completed, nothing handed over, the reader not erased.
TEST(DechargementTLA, ReponseAbimeeRefuseeEntiere) {
    PosteTLA p;
    DeuxFeuillesChargees(p);
    const QByteArray bonne = CoderGroupe(71, CoderChamp(QByteArray(20, 'B')) + CoderChamp("751123456S001") +
                                                 CoderChamp("") + CoderChamp("000000001"));
    p.lecteur.ecrire(QStringLiteral("reponses/SSV_DechargerFSEPdT/zone1.bin"),
                     bonne + QByteArray("\x00\x47\x30", 3) + "\x09" + "000000002");
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    g.changerOnglet(2);
    p.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Les FSE Pdt déchargées du TLA sont illisibles, elles restent dans "
                                          "le TLA."),
                           QStringLiteral("Fonction SSV : Dechargement FSE_PDT "));
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    g.dechargement();
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("4"));
    EXPECT_EQ(p.fse(QStringLiteral("000000002"), "StatutTLA"), QStringLiteral("4"));
    EXPECT_FALSE(p.existe(QStringLiteral("B_TLAPDT.FAC")));
    EXPECT_EQ(p.memoire(QStringLiteral("pdt")).size(), 4);
    EXPECT_EQ(p.fichier(kReponse).section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("ERR0999 Déchargement FSE_PDT non enregistré dans la base"));
}

// The host's file cannot be written after the commit: the answer and the
// user say the hand-over is not complete, the pending records (the other
// copy of the texts) stay, the reader is not erased.
TEST(DechargementTLA, RemiseIncompleteLeLecteurGardeLesFeuilles) {
    PosteTLA p;
    DeuxFeuillesChargees(p);
    ASSERT_TRUE(QDir().mkdir(p.chemin(QStringLiteral("B_TLAPDT.FAC"))));
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    g.changerOnglet(2);
    p.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Déchargement FSE_PDT enregistré dans la base, mais la remise au poste "
                       "hôte est incomplète (B_TLAPDT.FAC) : les informations restent dans "
                       "le TLA."),
        QStringLiteral("Déchargement TLA"));
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    g.dechargement();
    EXPECT_EQ(p.fichier(kReponse), QStringLiteral("ERR0999 Déchargement FSE_PDT enregistré, remise au poste "
                                                  "hôte incomplète : B_TLAPDT.FAC\r\n"));
    EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QStringLiteral("2"));
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA")), QStringLiteral("2"));
    EXPECT_EQ(p.memoire(QStringLiteral("pdt")).size(), 4);
    EXPECT_EQ(g.etat.CompteurFSEPdT, 2);
}

// Each forced code of the reader's functions: its message and its line (the
// identification and the erasing answer nothing); a failed erasing keeps the
// kind ticked.
TEST(DechargementTLA, CodesForcesDesFonctionsDuLecteur) {
    struct Cas {
        const char* fonction;
        const char* code;
        QString titre;
        QString ligne;
        const char* statut;
    };
    const Cas cas[] = {
        {"SSV_DechargerFSEPdT", "F0F1", QStringLiteral("Fonction SSV : Dechargement FSE_PDT "),
         QStringLiteral("ERR61681 F0F1 - Mémoire insuffisante dans les services carte."), "4"},
        // Committed, not erased: the sheets stay in the reader, their kind
        // ticked.
        {"SSV_EffacerTLA", "FF01", QStringLiteral("Fonction SSV : Effacement TLA PDT"),
         QStringLiteral("ERR0000 DechargementFSE_PDT OK"), "2"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fonction);
        PosteTLA p;
        DeuxFeuillesChargees(p);
        GestionTLA g(p.s);
        p.lecteur.forcer(c.fonction, c.code);
        ASSERT_TRUE(g.activer());
        g.changerOnglet(2);
        p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
        g.dechargement();
        ASSERT_EQ(p.s.erreurs.size(), 1u);
        EXPECT_EQ(p.s.erreurs[0].numero, QString::fromLatin1(c.code).toInt(nullptr, 16));
        EXPECT_EQ(p.s.erreurs[0].titre, c.titre);
        EXPECT_EQ(p.fichier(kReponse), c.ligne + QStringLiteral("\r\n"));
        EXPECT_EQ(p.fse(QStringLiteral("000000001"), "StatutTLA"), QString::fromLatin1(c.statut));
        EXPECT_EQ(g.etat.CompteurFSEPdT, 2) << "toujours dans le lecteur";
        EXPECT_TRUE(g.etat.cases[1].coche);
    }
}

// The lists' queries take the numbers as values: a double quote in the
// billing number or in the serial number lists the right sheets; a sheet of
// another reader or of another professional is not listed.
TEST(ListesTLA, RechercheParNumerosLies) {
    PosteTLA p;
    for (const char* n : {"000000001", "000000002", "000000003", "000000004"})
        p.preparer(QString::fromLatin1(n));
    const QString ps = QStringLiteral("7511\"3456");
    const QString serie = QStringLiteral("SN\" OR \"1\"=\"1");
    p.groupe(QStringLiteral("UPDATE FACT_TLA SET NumFacturation = ?"), {ps});
    p.groupe(QStringLiteral(
        "UPDATE FSE SET StatutTLA = 4 WHERE No_Facture IN ('000000002', '000000003', '000000004')"));
    p.groupe(
        QStringLiteral("UPDATE FACT_TLA SET NumSerieTLA = ? WHERE No_Facture IN ('000000002', '000000003')"),
        {serie});
    p.groupe(QStringLiteral("UPDATE FACT_TLA SET NumSerieTLA = 'AUTRE' WHERE No_Facture = '000000004'"));
    p.groupe(
        QStringLiteral("UPDATE FACT_TLA SET NumFacturation = '692012347' WHERE No_Facture = '000000003'"));
    const db::Base& g = p.ctx.bases.BaseGroupe;
    EXPECT_EQ(Numeros(RechercheFSEPDT(g, kStatutEnAttente, ps, QStringLiteral("X"))),
              QStringList{"000000001"});
    EXPECT_EQ(Numeros(RechercheFSEPDT(g, kStatutCharge, ps, serie)), QStringList{"000000002"});
    EXPECT_TRUE(RechercheFSEPDT(g, kStatutCharge, ps, QStringLiteral("SN")).isEmpty());
}

// The deletion of a prepared sheet from the loading tab: on Yes its FSE,
// EditionFacture and FACT_TLA rows go and the host is not told; on No, or
// for a sheet loaded meanwhile by another workstation, nothing changes.
TEST(ActionsTLA, SuppressionDUneFSEPreparee) {
    PosteTLA p;
    p.preparer(QStringLiteral("000000001"));
    p.preparer(QStringLiteral("000000002"));
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    g.changerOnglet(1);
    g.selectionFSE(1);
    EXPECT_TRUE(g.etat.CmdSuppressionFSEpdt);
    const QString question =
        QStringLiteral("Confirmez vous la suppression de la FSE Pdt 000000002 que vous aviez préparée ?");
    p.ihm->attendreMessage(Reponse::Non, question, QStringLiteral("Confirmation"));
    g.suppressionFSEPdt();
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FSE")), QStringLiteral("2"));

    p.ihm->attendreMessage(Reponse::Oui, question);
    g.suppressionFSEPdt();
    for (const char* table : {"FSE", "FACT_TLA"})
        EXPECT_EQ(
            p.lireGroupe(
                QStringLiteral("SELECT group_concat(No_Facture) FROM %1").arg(QString::fromLatin1(table))),
            QStringLiteral("000000001"));
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT group_concat(NoFeuille) FROM EditionFacture")),
              QStringLiteral("1"));
    EXPECT_EQ(Numeros(g.etat.fpListeFSE), QStringList{"000000001"});
    EXPECT_FALSE(g.etat.CmdSuppressionFSEpdt);
    EXPECT_FALSE(p.existe(QStringLiteral("B_FSESUP.REP")));

    g.selectionFSE(0);
    p.groupe(QStringLiteral("UPDATE FSE SET StatutTLA = 4"));
    p.ihm->attendreMessage(Reponse::Oui, QStringLiteral("000000001"));
    g.suppressionFSEPdt();
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA")), QStringLiteral("1"));
    EXPECT_TRUE(g.etat.fpListeFSE.isEmpty());
}

// The erroneous reader sheets of the professional listed at the opening;
// their buttons follow the selected line's colour; the paper print goes to
// the print-type dialog with the sheet and the billing number; the deletion
// asks first; a row deleted meanwhile is "non trouvée".
TEST(ActionsTLA, FSETLAErronees) {
    PosteTLA p;
    for (const auto& [ps, no] : {std::pair{"751123456", "900000001"}, std::pair{"751123456", "900000002"},
                                 std::pair{"692012347", "900000003"}})
        p.groupe(QStringLiteral(
                     "INSERT INTO FACT_TLA_ERRONEES (NumPSfacturation, NoFacture, DateFSE, "
                     "NomBeneficiaire, PrenomBeneficiaire, NoImmatriculation, Cotation, Honoraires) "
                     "VALUES (?, ?, '20260310', 'DURAND', 'PIERRE', '175017512345614', 'C', '25.00 E')"),
                 {QString::fromLatin1(ps), QString::fromLatin1(no)});
    GestionTLA g(p.s);
    QStringList imprimees;
    g.SelectTypeFSE_TLA = [&](const QString& fse, const QString& medecin) {
        imprimees << fse + u'/' + medecin;
    };
    ASSERT_TRUE(g.activer());
    EXPECT_EQ(Numeros(g.etat.fpListeFSE_TLA), (QStringList{"900000001", "900000002"}));
    EXPECT_EQ(g.etat.fpListeFSE_TLA[0].cellules,
              (QStringList{"10/03/2026", "DURAND PIERRE", "175017512345614", "C", "25.00 E", "900000001"}));
    EXPECT_EQ(g.etat.NB_FSE_TLA_Erreur, 2);
    EXPECT_TRUE(g.etat.ongletDechargementVisible[3]);
    EXPECT_TRUE(g.etat.ongletActif[2]);
    AddLListeTLA(g.etat, QStringLiteral("20260311"), QStringLiteral("X"), QString(), QString(), QString(),
                 QStringLiteral("900000009"), kCouleurOK);
    EXPECT_EQ(g.etat.NB_FSE_TLA_OK, 1);

    g.selectionFSE_TLA(2);
    EXPECT_FALSE(g.etat.CmdEditionPapier);
    EXPECT_FALSE(g.etat.CmdSuppressionFSE_Erreur);
    g.selectionFSE_TLA(0);
    EXPECT_TRUE(g.etat.CmdEditionPapier);
    EXPECT_TRUE(g.etat.CmdSuppressionFSE_Erreur);
    g.editionPapier();
    EXPECT_EQ(imprimees, QStringList{"900000001/751123456"});

    p.ihm->attendreMessage(Reponse::Non, QStringLiteral("FSE TLA 900000001 qui ne peut être incorporée"),
                           QStringLiteral("Suppression d'une FSE TLA"));
    g.suppressionFSEErreur();
    EXPECT_EQ(g.etat.fpListeFSE_TLA.size(), 3);
    // Refused by the base: said, the row kept.
    ASSERT_TRUE(test::creerBase(
        p.cheminGroupe(), {QStringLiteral("CREATE TRIGGER refus BEFORE DELETE ON FACT_TLA_ERRONEES BEGIN "
                                          "SELECT RAISE(ABORT, 'refusé'); END")}));
    p.ihm->attendreMessage(Reponse::Oui, QStringLiteral("FSE TLA 900000001"));
    p.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("La FSE TLA 900000001 n'a pas pu être supprimée de la base."),
                           QStringLiteral("Suppression d'une FSE TLA"));
    g.suppressionFSEErreur();
    EXPECT_EQ(g.etat.fpListeFSE_TLA.size(), 3);
    ASSERT_TRUE(test::creerBase(p.cheminGroupe(), {QStringLiteral("DROP TRIGGER refus")}));
    p.ihm->attendreMessage(Reponse::Oui, QStringLiteral("FSE TLA 900000001"));
    g.suppressionFSEErreur();
    EXPECT_EQ(Numeros(g.etat.fpListeFSE_TLA), (QStringList{"900000002", "900000009"}));
    EXPECT_EQ(Couleurs(g.etat.fpListeFSE_TLA), (QList<Couleur>{kCouleurErreur, kCouleurOK}));
    EXPECT_EQ(
        p.lireGroupe(QStringLiteral(
            "SELECT group_concat(NoFacture) FROM (SELECT NoFacture FROM FACT_TLA_ERRONEES ORDER BY 1)")),
        QStringLiteral("900000002,900000003"));

    p.groupe(QStringLiteral("DELETE FROM FACT_TLA_ERRONEES"));
    g.selectionFSE_TLA(0);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("FSE TLA 900000002 non trouvée ! "),
                           QStringLiteral("Attention"));
    g.editionPapier();
    EXPECT_EQ(imprimees.size(), 1);

    // Leaving with one erroneous sheet listed: the question, singular; Yes
    // keeps the window open on its tab.
    p.ihm->attendreMessage(
        Reponse::Oui,
        QStringLiteral("Il subsiste 1 FSE issue d'un déchargement TLA  qui n'a pu être incorporée à "
                       "vos flux, Voulez vous traiter ces FSE ? "));
    EXPECT_FALSE(g.quitter());
    EXPECT_EQ(g.etat.Onglets, 2);
    EXPECT_EQ(g.etat.OngletDechargement, 3);
    AddLListeTLA(g.etat, QString(), QString(), QString(), QString(), QString(), QStringLiteral("900000010"),
                 kCouleurErreur);
    p.ihm->attendreMessage(Reponse::Non,
                           QStringLiteral("Il subsiste 2 FSE issues d'un déchargement TLA  qui n'ont pu "
                                          "être incorporées à vos flux"));
    EXPECT_TRUE(g.quitter());
    EXPECT_FALSE(p.existe(kReponse));
}

// The application download: accepted, refused then forced, refused and
// left, a file named version "0000" confirmed first; files that are not a
// regular file of at most 16 MB refused with their message, nothing sent.
TEST(ChargementAppliTLA, VersionsEtFichiers) {
    PosteTLA p;
    p.identite("VersionApplication=0105\r\n");
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    g.changerOnglet(3);
    const auto fichier = [&p](const char* nom) {
        const QString c = p.chemin(QString::fromLatin1(nom));
        test::ecrireOctets(c, "LOGICIEL");
        return c;
    };

    g.etat.Version = fichier("MNTL0107.MNT");
    g.chargementApplication();
    EXPECT_TRUE(g.etat.button_Chargement);
    EXPECT_FALSE(g.etat.PanelChargement);

    // Refused by a multi-application reader, and left so.
    g.etat.Version = fichier("MNTL0099.MNT");
    p.ihm->attendreMessage(Reponse::Annuler,
                           QStringLiteral("Voulez vous forcer le Téléchargement ?\r\n\r\nF093 - "),
                           QStringLiteral("Fonction SSV : Telechargement Lecteur"));
    g.chargementApplication();
    EXPECT_FALSE(g.etat.button_Chargement);
    EXPECT_TRUE(g.etat.PanelChargement);
    ASSERT_EQ(p.s.erreurs.size(), 1u);
    EXPECT_EQ(p.s.erreurs[0].titre, QStringLiteral("Fonction SSV : Telechargement Application"));

    // Refused by a single-application reader, then forced: the question
    // names the file and its version.
    g.etat.button_Chargement = true;
    g.etat.monoApplication = true;
    g.etat.Version = fichier("MNTL0106.MNT");
    p.ihm->attendreMessage(
        Reponse::OK, QStringLiteral("Fichier : ") + g.etat.Version + QStringLiteral("\r\nVersion : 0106"),
        QStringLiteral("Fonction SSV : Telechargement Lecteur"));
    g.chargementApplication();
    EXPECT_TRUE(p.s.traces.contains(QStringLiteral("Téléchargement forcé dans le TLA du fichier ") +
                                    g.etat.Version + QStringLiteral(", version 0106")));
    EXPECT_NE(p.ihm->vues().last().texte.indexOf(
                  QStringLiteral("Voulez vous forcer le Téléchargement ?\r\n\r\nF033 - ")),
              -1);
    EXPECT_FALSE(g.etat.PanelChargement);
    EXPECT_EQ(p.fichier(kReponse),
              QStringLiteral("ERR0000 Chargement Logiciel Lecteur TLA OK \r\nERR61587 ") +
                  Libelle(p, 0xF093) + QStringLiteral("\r\nERR0000 Chargement Logiciel Lecteur TLA OK \r\n"));
    EXPECT_EQ(p.ctx.requete.StatutReponse, QStringLiteral("ERR61587 ") + Libelle(p, 0xF093));

    // A file naming itself "0000": cancelled, nothing sent.
    g.etat.button_Chargement = true;
    g.etat.Version = fichier("MNTL0000.MNT");
    p.ihm->attendreMessage(Reponse::Annuler,
                           QStringLiteral("force le Téléchargement quelle que soit la version"));
    g.chargementApplication();
    EXPECT_EQ(p.fichier(kReponse).count(QStringLiteral("\r\n")), 3);

    // Not a file to send.
    const QString dossier = p.chemin(QStringLiteral("dossier.mnt"));
    QDir().mkpath(dossier);
    const QString tube = p.chemin(QStringLiteral("tube.mnt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    const QString gros = p.chemin(QStringLiteral("GROS0200.MNT"));
    {
        QFile f(gros);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(16 * 1024 * 1024 + 1));
    }
    const QString limite = p.chemin(QStringLiteral("LIMI0200.MNT"));
    {
        QFile f(limite);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(16 * 1024 * 1024));
    }
    const std::pair<QString, QString> refus[] = {
        {dossier, QStringLiteral("n'est pas un fichier ordinaire")},
        {tube, QStringLiteral("n'est pas un fichier ordinaire")},
        {gros, QStringLiteral("dépasse la taille maximale")},
        {limite, QStringLiteral("trop volumineux pour être chargé dans le TLA")},
        {p.chemin(QStringLiteral("absent.mnt")), QStringLiteral("Fichier de Téléchargement Inexistant !!! ")},
    };
    for (const auto& [chemin, texte] : refus) {
        SCOPED_TRACE(chemin.toStdString());
        g.etat.Version = chemin;
        p.ihm->attendreMessage(Reponse::OK, texte, QStringLiteral("Téléchargement Application"));
        g.chargementApplication();
        EXPECT_TRUE(g.etat.button_Chargement);
    }
    EXPECT_EQ(p.fichier(kReponse).count(QStringLiteral("\r\n")), 3);

    // Leaving during a download that ended in error: the abandon alone.
    g.etat.PanelChargement = true;
    p.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Le téchargement en cours n'est pas encore terminé"));
    EXPECT_TRUE(g.quitter());
    EXPECT_EQ(p.fichier(kReponse), QStringLiteral("ERR0999 Abandon pendant le Téléchargement\r\n"));
}

// A code forced on the download: its message and its line, the panel kept.
TEST(ChargementAppliTLA, CodeForce) {
    PosteTLA p;
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    p.lecteur.forcer("SSV_ChargerAppli", "F001");
    g.etat.Version = p.chemin(QStringLiteral("MNTL0107.MNT"));
    test::ecrireOctets(g.etat.Version, "LOGICIEL");
    g.chargementApplication();
    ASSERT_EQ(p.s.erreurs.size(), 1u);
    EXPECT_EQ(p.s.erreurs[0].numero, 0xF001);
    EXPECT_EQ(p.fichier(kReponse), QStringLiteral("ERR61441 ") + Libelle(p, 0xF001) + QStringLiteral("\r\n"));
    EXPECT_TRUE(g.etat.PanelChargement);
    EXPECT_FALSE(g.etat.button_Chargement);
}

// The download group byte by byte.
TEST(ChargementAppliTLA, GroupeDeTelechargement) {
    EXPECT_EQ(GroupeTelechargement(true, "0107", "AB"), QByteArray("\x00\x33\x0C\x01\xFF\xFF\x03\x04"
                                                                   "0107\x02"
                                                                   "AB",
                                                                   15));
    EXPECT_EQ(GroupeTelechargement(false, "", "AB").mid(3, 3), QByteArray("\x01\x04\x00", 3));
    EXPECT_EQ(VersionDuNomFichier(QStringLiteral("/a/b.c/MNTL0107.MNT")), QStringLiteral("0107"));
    EXPECT_EQ(VersionDuNomFichier(QStringLiteral("/x/ABCDE")), QStringLiteral("E"));
    EXPECT_EQ(VersionDuNomFichier(QStringLiteral("ABCD")), QString());
}
