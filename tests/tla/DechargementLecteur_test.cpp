// The unloading of what the portable reader made itself: the beneficiaries
// read during visits (their rights and billing contexts for the host, their
// rows for later visits) and the care sheets made on it, translated and
// stored as visit care sheets or kept as erroneous, each kind in its
// transaction, the host's texts handed over after the commit and the
// reader erased only once the base holds all it gave.
#include "PosteTLA.h"
#include "cardlib/ServicesSSV.h"
#include "cards/DonneesCartes.h"
#include "common/Parametres.h"
#include "printing/Impressions.h"
#include "printing/ui/Enregistrement.h"
#include "support/BeneficiairesLecteur.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"
#include "tla/FSEVisite.h"
#include "tla/GestionTLA.h"
#include "tla/ListesTLA.h"
#include "tla/ui/Select_TypeFSE_TLA.h"

#include <QPushButton>
#include <QRadioButton>

#include <QProcess>

using namespace tla;
using dialogues::Reponse;

namespace {

const QString kReponse = QStringLiteral("B_TLA.REP");
const QString kMemoirePS = QStringLiteral("tla/751123456/");

QByteArray Durand(const QList<QByteArray>& contexte = {"20260315", "ML", "N", "", "", "", ""}) {
    return lecteur::Beneficiaire(lecteur::CarteFamille(), 1, lecteur::Contexte(contexte));
}

// A sheet made on the reader for Pierre Durand, its number in the reader's
// range.
feuilles::Feuille SurLecteur(const char* numero) {
    feuilles::Feuille f = feuilles::UnActe();
    feuilles::G(f, 1110).champs[0] = numero;
    feuilles::G(f, 1120).champs[5] = "24";
    return f;
}

void Generer(PosteTLA& p, const feuilles::Feuille& f) {
    const QString grp = p.chemin(QStringLiteral("feuille.grp"));
    test::ecrireOctets(grp, feuilles::Coder(f));
    QProcess outil;
    outil.start(QStringLiteral(CARVONEL_GENERER_FSE_TLA),
                {p.lecteur.chemin(QString()), grp, QStringLiteral("DURAND")});
    ASSERT_TRUE(outil.waitForFinished(30000));
    ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardOutput().toStdString();
}

// The reader's memory: Durand met, and sheets made for him.
void Memoire(PosteTLA& p, const QList<feuilles::Feuille>& feuilles) {
    p.lecteur.ecrire(kMemoirePS + "ps.ini", "[PS]\r\nTypeIdNational=8\r\nIdNational=751012345\r\n");
    p.lecteur.ecrire(kMemoirePS + "beneficiaires/DURAND.grp", Durand());
    for (const auto& f : feuilles)
        Generer(p, f);
}

// Ticks only the kinds asked (beneficiaries, workstation sheets, reader
// sheets) and unloads.
void Decharger(PosteTLA& p, GestionTLA& g, std::array<bool, 3> genres = {true, true, true}) {
    g.changerOnglet(2);
    for (std::size_t i = 0; i < 3; ++i)
        g.etat.cases[i].coche = g.etat.cases[i].coche && genres[i];
    p.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Déchargement du T.L.A Terminé pour le PS MME LEROY CLAIRE !"));
    g.dechargement();
}

QStringList Lignes(const QString& texte) {
    QStringList l = texte.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

} // namespace

// The beneficiaries: 40 rights lines and 8 context lines each, after what
// the host files held; a row each in BeneficiairesTLA; the list; the reader
// erased after the commit.
TEST(DechargementLecteur, Beneficiaires) {
    PosteTLA p;
    p.lecteur.ecrire(kMemoirePS + "beneficiaires/A.grp", Durand());
    p.lecteur.ecrire(kMemoirePS + "beneficiaires/B.grp",
                     lecteur::Beneficiaire(lecteur::CarteFamille(), 2,
                                           lecteur::Contexte({"20260310", "AT", "", "", "", "", "1234"})));
    test::ecrireOctets(p.chemin(QStringLiteral("B_TLACON.FAC")), "ancien\r\n");
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    Decharger(p, g);

    const QStringList droits = Lignes(p.fichier(QStringLiteral("B_TLABEN.FAC")));
    ASSERT_EQ(droits.size(), 80);
    EXPECT_EQ(droits[0], QStringLiteral("175017512345614"));
    EXPECT_EQ(droits[6], QStringLiteral("01 ; No de Bénéficiaire"));
    EXPECT_EQ(droits[8], QStringLiteral("DURAND"));
    EXPECT_EQ(droits[40 + 6], QStringLiteral("01 ; No de Bénéficiaire"));
    EXPECT_EQ(droits[40 + 9], QStringLiteral("MARIE"));
    EXPECT_EQ(Lignes(p.fichier(QStringLiteral("B_TLACON.FAC"))),
              (QStringList{"ancien", "175017512345614", "01 ; No de Bénéficiaire", "01 ; Rang Gemellaire",
                           "DURAND", "PIERRE", "15/01/1975", "00 ; " + droits[11].mid(5),
                           "MLD15/03/2026 ; Contexte Bénéficiaire issue du TLA ", "175017512345614",
                           "01 ; No de Bénéficiaire", "01 ; Rang Gemellaire", "DURAND", "MARIE", "20/03/1978",
                           "02 ; " + droits[40 + 11].mid(5),
                           "ATN000001234 ; Contexte Bénéficiaire issue du TLA "}));
    EXPECT_EQ(
        p.lireGroupe(QStringLiteral("SELECT group_concat(PrenomBeneficiaire) FROM (SELECT PrenomBeneficiaire "
                                    "FROM BeneficiairesTLA ORDER BY 1)")),
        QStringLiteral("MARIE,PIERRE"));
    ASSERT_EQ(g.etat.fpListeBenDecharges.size(), 2);
    EXPECT_EQ(g.etat.fpListeBenDecharges[0].cellules.mid(0, 3),
              (QStringList{"DURAND PIERRE", "15/01/1975", "1 75 01 75 123 456 14"}));
    EXPECT_TRUE(p.memoire(QStringLiteral("beneficiaires")).isEmpty());
    EXPECT_EQ(p.fichier(kReponse), QStringLiteral("ERR0000 Vidage Bénéficiaires TLA OK\r\n"));
    // Line 17: the insured of quality 0, else the reader's empty row.
    EXPECT_EQ(droits[16], QStringLiteral("DURAND,PIERRE,15/01/1975"));
    EXPECT_EQ(droits[40 + 16], QStringLiteral(",,00/00/0000"));

    // The reader not erased after that commit (a run killed meanwhile)
    // gives the same beneficiaries again: the host has their blocks.
    p.lecteur.ecrire(kMemoirePS + "beneficiaires/A.grp", Durand());
    GestionTLA suite(p.s);
    ASSERT_TRUE(suite.activer());
    Decharger(p, suite);
    EXPECT_EQ(Lignes(p.fichier(QStringLiteral("B_TLABEN.FAC"))), droits);
    EXPECT_EQ(Lignes(p.fichier(QStringLiteral("B_TLACON.FAC"))).size(), 17);
    EXPECT_TRUE(p.memoire(QStringLiteral("beneficiaires")).isEmpty());
}

// Line 8 of a context block, by the context group.
TEST(DechargementLecteur, LigneDeContexte) {
    struct Cas {
        QList<QByteArray> contexte;
        const char* code;
    };
    const Cas cas[] = {
        {{"20040312", "ML", "N", "", "", "", ""}, "MLD12/03/2004"},
        {{"20040312", "ML", "O", "20040101", "", "", ""}, "ADC12/03/2004"},
        {{"20040312", "ML", "", "", "", "", ""}, "ADC12/03/2004"},
        {{"20040312", "AT", "", "", "", "", "1234"}, "ATN000001234"},
        {{"20040312", "AT", "", "", "", "", ""}, "ATN"},
        {{"20040312", "AT", "", "", "", "20040301", "1234"}, "ATD01/03/2004"},
        {{"20040312", "MT", "", "", "20040201", "", ""}, "MAT01/02/2004"},
        {{"20040312", "LC", "", "", "", "", ""}, ""},
        {{"20040312", "ml", "N", "", "", "", ""}, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        ContexteExecution ctx;
        DonneesCartes& d = Cartes(ctx);
        QByteArray donnees;
        for (const QByteArray& v : c.contexte)
            donnees += CoderChamp(v);
        DecoderGroupe(d, 42, donnees);
        d.NoBeneficiaire = 1;
        d.BeneficiaireCarte[1].RangGemellaire = 1;
        const QStringList l = EcritContexteTLA(ctx);
        ASSERT_EQ(l.size(), 8);
        EXPECT_EQ(l[1].left(2), QStringLiteral("01"));
        EXPECT_EQ(l[2].left(2), QStringLiteral("01"));
        EXPECT_EQ(l[6].left(2), QStringLiteral("00"));
        EXPECT_EQ(l[7],
                  QString::fromLatin1(c.code) + QStringLiteral(" ; Contexte Bénéficiaire issue du TLA "));
    }
}

// Three sheets: one stored (its rows, its text for the host), one whose
// organism is unknown and one whose number is taken, both kept as erroneous
// with their colours; the reader's sheets erased after the commit.
TEST(DechargementLecteur, FeuillesStockeesOuErronees) {
    PosteTLA p;
    feuilles::Feuille inconnu = SurLecteur("900000002");
    feuilles::G(inconnu, 1310).champs = {"03", "123", "4567", "", ""};
    Memoire(p, {SurLecteur("900000001"), inconnu, SurLecteur("900000003")});
    p.groupe(QStringLiteral("INSERT INTO FSE (No_Facture, \"Facture B2\", StatutTLA, IDLot) VALUES "
                            "('900000003', 'autre', 0, 0)"));
    test::ecrireOctets(p.chemin(QStringLiteral("B_TLATLA.FAC")), "ancien\r\n");
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Impossible d'enregistrer la FSE N° 900000003"),
                           QStringLiteral("Enregistrement de la FSE"));
    Decharger(p, g);

    EXPECT_EQ(p.fse(QStringLiteral("900000001"), "StatutTLA"), QStringLiteral("3"));
    EXPECT_EQ(p.fse(QStringLiteral("900000001"), "Securisation"), QStringLiteral("3"));
    EXPECT_EQ(p.fse(QStringLiteral("900000001"), "Nom Beneficiaire"), QStringLiteral("DURAND PIERRE"));
    EXPECT_EQ(p.fse(QStringLiteral("900000001"), "Cotation"), QStringLiteral("C"));
    EXPECT_EQ(p.lireGroupe(
                  QStringLiteral("SELECT NomBeneficiaire FROM EditionFacture WHERE NoFeuille = 900000001")),
              QStringLiteral("DURAND PIERRE"));
    EXPECT_EQ(p.fse(QStringLiteral("900000002"), "StatutTLA"), QString());
    EXPECT_EQ(p.fse(QStringLiteral("900000003"), "Facture B2"), QStringLiteral("autre"));
    const QStringList texte = Lignes(p.fichier(QStringLiteral("B_TLATLA.FAC")));
    ASSERT_GE(texte.size(), 16);
    EXPECT_EQ(texte.mid(0, 6),
              (QStringList{"ancien", "900000001", "15/03/2026", "15/01/1975/01", "175017512345614",
                           "MLD000 ; nature assurance / nbre de jours arrêt"}));
    EXPECT_EQ(texte[6], QStringLiteral("2 ; Tiers Payant sur AMO"));
    EXPECT_EQ(texte[10], QStringLiteral("0000002500"));
    EXPECT_EQ(texte[11], QStringLiteral("0000001750"));
    EXPECT_EQ(
        texte[14],
        QStringLiteral("C,100,100,01,070,0002500,0002500,0002500,0001750,0000000,,,,15/03/2026,0,1,,,,,"));
    EXPECT_EQ(texte.last(), QStringLiteral("*FINFAC"));
    EXPECT_EQ(texte.count(QStringLiteral("*FINFAC")), 1);

    EXPECT_EQ(
        p.lireGroupe(QStringLiteral("SELECT group_concat(NoFacture || ':' || EtatFse) FROM (SELECT * FROM "
                                    "FACT_TLA_ERRONEES ORDER BY NoFacture)")),
        QStringLiteral("900000002:-3,900000003:-1"));
    EXPECT_EQ(p.lireGroupe(
                  QStringLiteral("SELECT CoordCaisse FROM FACT_TLA_ERRONEES WHERE NoFacture = '900000002'")),
              QStringLiteral("999999999XXXYYY"));
    ASSERT_EQ(g.etat.fpListeFSE_TLA.size(), 3);
    EXPECT_EQ(g.etat.fpListeFSE_TLA[0].cellules,
              (QStringList{"15/03/2026", "DURAND PIERRE", "175017512345614", "C", "25,00 E", "900000001"}));
    EXPECT_EQ(g.etat.fpListeFSE_TLA[0].couleur, kCouleurOK);
    EXPECT_EQ(g.etat.fpListeFSE_TLA[1].couleur, kCouleurErreur);
    EXPECT_EQ(g.etat.fpListeFSE_TLA[2].couleur, kCouleurErreur);
    EXPECT_EQ(g.etat.NB_FSE_TLA_OK, 1);
    EXPECT_EQ(g.etat.NB_FSE_TLA_Erreur, 2);
    EXPECT_EQ(p.s.erreurs.size(), 1u);
    EXPECT_EQ(p.s.erreurs[0].titre, QStringLiteral("Fonction SSV : Traduire FSE_TLA "));
    EXPECT_TRUE(p.memoire(QStringLiteral("tla")).isEmpty());
    EXPECT_TRUE(p.fichier(kReponse).endsWith(QStringLiteral("ERR0000 Dechargement FSE TLA OK\r\n")));

    // The print type of the erroneous rows: the information sheet alone
    // when no organism was found, the form first otherwise.
    for (const auto& [numero, cerfa] : {std::pair{"900000002", false}, std::pair{"900000003", true}}) {
        Select_TypeFSE_TLA d(p.ctx);
        d.setProperty("InitNoFSE", QString::fromLatin1(numero));
        d.setProperty("InitNoMedecin", QStringLiteral("751123456"));
        EXPECT_EQ(d.OptSelect[2]->isEnabled(), cerfa);
        EXPECT_EQ(d.OptSelect[2]->isChecked(), cerfa);
        EXPECT_EQ(d.OptSelect[1]->isChecked(), !cerfa);
        EXPECT_EQ(d.infos().NoFacture, QString::fromLatin1(numero));
        EXPECT_EQ(d.infos().DateFSE, QStringLiteral("15/03/2026"));
        if (!cerfa) test::EnregistrerImage(d, QStringLiteral("Select_TypeFSE_TLA"));
        d.CancelButton->click();
    }

    // Unloaded again, the stored sheet is overwritten and its text is not
    // handed over twice (a run stopped between its commit and the erasing).
    Memoire(p, {SurLecteur("900000001")});
    GestionTLA h(p.s);
    ASSERT_TRUE(h.activer());
    Decharger(p, h, {false, false, true});
    EXPECT_EQ(Lignes(p.fichier(QStringLiteral("B_TLATLA.FAC"))).count(QStringLiteral("*FINFAC")), 1);
    EXPECT_EQ(p.fse(QStringLiteral("900000001"), "StatutTLA"), QStringLiteral("3"));
    EXPECT_TRUE(p.memoire(QStringLiteral("tla")).isEmpty());
}

// A sheet whose row the base refuses stays on the reader, which is not
// erased: the next unloading stores it. The sheets stored beside it are
// not handed over twice.
TEST(DechargementLecteur, FeuilleRefuseeParLaBaseResteDansLeLecteur) {
    PosteTLA p;
    Memoire(p, {SurLecteur("900000001"), SurLecteur("900000002")});
    const QStringList avant = p.memoire(QStringLiteral("tla"));
    ASSERT_TRUE(test::creerBase(
        p.cheminGroupe(),
        {QStringLiteral("CREATE TRIGGER refus_INSERT BEFORE INSERT ON FSE WHEN NEW.No_Facture = '900000002' "
                        "BEGIN SELECT RAISE(ABORT, 'refusée'); END"),
         QStringLiteral("CREATE TRIGGER refus_UPDATE BEFORE UPDATE ON FSE WHEN NEW.No_Facture = '900000002' "
                        "BEGIN SELECT RAISE(ABORT, 'refusée'); END")}));
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    // The base's own words, never a duplicate there is not.
    const QString raison =
        QStringLiteral("Erreur 3317 Une ou plusieurs valeurs sont interdites par la règle de "
                       "validation du champ 'refusée'.");
    p.ihm->attendreMessage(
        Reponse::OK, QStringLiteral("Problème d'enregistrement de la FSE dans la base.\r\nErreur 3317\r\n"),
        QStringLiteral("Ecriture dans la table FSE"));
    p.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("FSE restées dans le TLA, qui n'est pas vidé : 900000002 (") +
                               raison + QStringLiteral(")."),
                           kTitreVidageTLA);
    Decharger(p, g);
    // The host is told that the sheet stayed on the reader, and why.
    EXPECT_TRUE(p.fichier(kReponse).endsWith(
        QStringLiteral("ERR0999 Déchargement FSE TLA enregistré, FSE restées dans le TLA : 900000002 (") +
        raison + QStringLiteral(")\r\n")))
        << p.fichier(kReponse).toStdString();
    EXPECT_EQ(p.fse(QStringLiteral("900000001"), "StatutTLA"), QStringLiteral("3"));
    EXPECT_EQ(p.fse(QStringLiteral("900000002"), "StatutTLA"), QString());
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA_ERRONEES")), QStringLiteral("0"));
    EXPECT_EQ(p.memoire(QStringLiteral("tla")), avant) << "le TLA n'est pas vidé";
    ASSERT_EQ(g.etat.fpListeFSE_TLA.size(), 2);
    EXPECT_EQ(g.etat.fpListeFSE_TLA[1].couleur, kCouleurNonSecurisee);
    EXPECT_EQ(Lignes(p.fichier(QStringLiteral("B_TLATLA.FAC"))).count(QStringLiteral("*FINFAC")), 1);

    // The base takes it now: both stored, the first not handed over again,
    // the reader erased.
    ASSERT_TRUE(test::creerBase(p.cheminGroupe(), {QStringLiteral("DROP TRIGGER refus_INSERT"),
                                                   QStringLiteral("DROP TRIGGER refus_UPDATE")}));
    GestionTLA h(p.s);
    ASSERT_TRUE(h.activer());
    Decharger(p, h);
    EXPECT_EQ(p.fse(QStringLiteral("900000002"), "StatutTLA"), QStringLiteral("3"));
    const QStringList texte = Lignes(p.fichier(QStringLiteral("B_TLATLA.FAC")));
    EXPECT_EQ(texte.count(QStringLiteral("*FINFAC")), 2);
    EXPECT_EQ(texte.count(QStringLiteral("900000001")), 1);
    EXPECT_TRUE(p.memoire(QStringLiteral("tla")).isEmpty());
}

// A stored sheet put in a lot before the reader was erased (its erasing
// failed after the commit) is recognised when unloaded again: not kept as
// erroneous, not offered for a paper print, the reader erased. Another
// invoice under a number in a lot stays refused.
TEST(DechargementLecteur, FeuilleDejaEnLotRelue) {
    PosteTLA p;
    Memoire(p, {SurLecteur("900000001")});
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    Decharger(p, g);
    ASSERT_EQ(p.fse(QStringLiteral("900000001"), "StatutTLA"), QStringLiteral("3"));
    p.groupe(QStringLiteral("UPDATE FSE SET IDLot = 12 WHERE No_Facture = '900000001'"));

    Memoire(p, {SurLecteur("900000001")});
    GestionTLA h(p.s);
    ASSERT_TRUE(h.activer());
    p.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("La FSE 900000001 a déjà été sécurisée et déchargée du TLA et mise en "
                       "lot, le vidage de cette FSE ne sera pas pris en compte."),
        QStringLiteral("Problème pendant le Vidage des FSE TLA"));
    Decharger(p, h);
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA_ERRONEES")), QStringLiteral("0"));
    EXPECT_EQ(p.fse(QStringLiteral("900000001"), "IDLot"), QStringLiteral("12"));
    ASSERT_EQ(h.etat.fpListeFSE_TLA.size(), 1);
    EXPECT_EQ(h.etat.fpListeFSE_TLA[0].couleur, kCouleurOK);
    EXPECT_EQ(h.etat.NB_FSE_TLA_Erreur, 0);
    h.selectionFSE_TLA(0);
    EXPECT_FALSE(h.etat.CmdEditionPapier);
    EXPECT_EQ(Lignes(p.fichier(QStringLiteral("B_TLATLA.FAC"))).count(QStringLiteral("*FINFAC")), 1);
    EXPECT_TRUE(p.memoire(QStringLiteral("tla")).isEmpty());

    // Another invoice under that number: refused, kept as erroneous.
    p.groupe(QStringLiteral("UPDATE FSE SET \"Facture B2\" = 'autre' WHERE No_Facture = '900000001'"));
    Memoire(p, {SurLecteur("900000001")});
    GestionTLA k(p.s);
    ASSERT_TRUE(k.activer());
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Impossible d'enregistrer la FSE N° 900000001"),
                           QStringLiteral("Enregistrement de la FSE"));
    Decharger(p, k);
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT EtatFse FROM FACT_TLA_ERRONEES")),
              QString::number(kEtatDoublon));
}

// A reader sheet stored and handed over, the reader's erasure failed, then
// its rows deleted from the base: each later unloading asks about it as
// about a workstation sheet in that state, and never hands its invoice over
// again. No (the default) keeps it on the reader, which the host is told;
// Yes takes it off and the reader is erased.
TEST(DechargementLecteur, FeuilleSupprimeeDeLaBaseRemiseUneFois) {
    PosteTLA p;
    Memoire(p, {SurLecteur("900000001")});
    p.lecteur.forcer("SSV_EffacerTLA", "FF01");
    {
        GestionTLA g(p.s);
        ASSERT_TRUE(g.activer());
        Decharger(p, g);
    }
    ASSERT_EQ(Lignes(p.fichier(QStringLiteral("B_TLATLA.FAC"))).count(QStringLiteral("*FINFAC")), 1);
    ASSERT_FALSE(p.memoire(QStringLiteral("tla")).isEmpty());
    p.groupe(QStringLiteral("DELETE FROM FSE WHERE No_Facture = '900000001'"));
    p.groupe(QStringLiteral("DELETE FROM EditionFacture WHERE NoFeuille = 900000001"));
    p.lecteur.ecrire(QStringLiteral("retours.ini"), QByteArray());
    const QString absente =
        QStringLiteral("La FSE 900000001 est sécurisée dans le TLA mais absente de la base. "
                       "Voulez vous la retirer du TLA ? Elle ne pourra plus être facturée.");
    for (const bool retirer : {false, true}) {
        SCOPED_TRACE(retirer ? "retirée" : "gardée");
        GestionTLA g(p.s);
        ASSERT_TRUE(g.activer());
        p.ihm->attendreMessage(retirer ? Reponse::Oui : Reponse::Non, absente, kTitreVidageTLA);
        if (!retirer)
            p.ihm->attendreMessage(Reponse::OK,
                                   QStringLiteral("FSE restées dans le TLA, qui n'est pas vidé : 900000001 "
                                                  "(sécurisée dans le TLA mais absente de la base)."),
                                   kTitreVidageTLA);
        Decharger(p, g);
        EXPECT_EQ(Lignes(p.fichier(QStringLiteral("B_TLATLA.FAC"))).count(QStringLiteral("*FINFAC")), 1);
        EXPECT_EQ(p.fse(QStringLiteral("900000001"), "StatutTLA"), QString());
        EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA_ERRONEES")),
                  QStringLiteral("0"));
        EXPECT_EQ(p.memoire(QStringLiteral("tla")).isEmpty(), retirer);
        EXPECT_TRUE(p.fichier(kReponse).endsWith(
            retirer ? QStringLiteral("ERR0000 Dechargement FSE TLA OK\r\n")
                    : QStringLiteral("ERR0999 Déchargement FSE TLA enregistré, FSE restées dans le TLA : "
                                     "900000001 (sécurisée dans le TLA mais absente de la base)\r\n")))
            << p.fichier(kReponse).toStdString();
    }
}

// A sheet the services cannot translate (a forced code, or a malformed
// answer) is kept whole as erroneous, so that the reader is erased without
// losing it; a malformed unloading takes nothing and erases nothing.
TEST(DechargementLecteur, TraductionImpossible) {
    struct Cas {
        const char* nom;
        QString fichier;
        QByteArray contenu;
    };
    const Cas cas[] = {
        {"code forcé", QStringLiteral("retours.ini"), "[Retours]\r\nSSV_TraduireFSE=F201\r\n"},
        {"réponse malformée", QStringLiteral("reponses/SSV_TraduireFSE/zone1.bin"),
         QByteArray("\x00\x06\x85xx", 5)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PosteTLA p;
        Memoire(p, {SurLecteur("900000001")});
        const QByteArray g72 = p.lecteur.lire(kMemoirePS + "tla/900000001.g72");
        p.lecteur.ecrire(c.fichier, c.contenu);
        GestionTLA g(p.s);
        ASSERT_TRUE(g.activer());
        if (c.fichier.startsWith(u"reponses"))
            p.ihm->attendreMessage(Reponse::OK, QStringLiteral("donne des données incorrectes"));
        Decharger(p, g, {false, false, true});
        EXPECT_EQ(p.lireGroupe(
                      QStringLiteral("SELECT EtatFse FROM FACT_TLA_ERRONEES WHERE NoFacture = '900000001'")),
                  QString::number(kEtatNonTraduite));
        db::Recordset rs;
        ASSERT_TRUE(p.ctx.bases.BaseGroupe
                        .ouvrirRequete(QStringLiteral("SELECT GroupeInfo FROM FACT_TLA_ERRONEES"), {}, rs,
                                       db::TypeRecordset::Snapshot)
                        .ok());
        ASSERT_TRUE(rs.premier().ok());
        EXPECT_EQ(rs.champ(0).octets(), g72);
        EXPECT_EQ(g.etat.NB_FSE_TLA_Erreur, 1);
        EXPECT_TRUE(p.memoire(QStringLiteral("tla")).isEmpty());
        EXPECT_FALSE(p.existe(QStringLiteral("B_TLATLA.FAC")));
    }

    // The reader's answer itself malformed: refused whole.
    PosteTLA p;
    Memoire(p, {SurLecteur("900000001")});
    p.lecteur.ecrire(QStringLiteral("reponses/SSV_DechargerFSETLA/zone1.bin"),
                     CoderGroupeChamps(72, {"x", "y"}) + QByteArray("\x00\x48\x85", 3));
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Les FSE déchargées du TLA sont illisibles"));
    Decharger(p, g, {false, false, true});
    EXPECT_EQ(p.memoire(QStringLiteral("tla")), QStringList{"900000001.g72"});
    EXPECT_TRUE(p.fichier(kReponse).contains(QStringLiteral("ERR0999 Déchargement FSE TLA non enregistré")));
    EXPECT_EQ(p.lireGroupe(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA_ERRONEES")), QStringLiteral("0"));
}

// Each sheet's professional group is rebuilt from the practice situation
// of its own billing number, never from the one read for an earlier sheet
// of the same unloading.
TEST(DechargementLecteur, SituationDeChaqueProfessionnel) {
    PosteTLA p;
    p.local(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (12, 'LEROY@CLAIRE')"));
    p.local(QStringLiteral(
        "UPDATE SITUATION_MEDECIN SET \"Code Conventionnel\" = 1, \"Code Zone Tarifaire\" = 10, "
        "\"Code zone IK\" = 1"));
    p.local(
        QStringLiteral("INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", \"No Identification "
                       "Facturation\", \"Code Specialite\", \"Code Conventionnel\", \"Code Zone Tarifaire\", "
                       "\"Code zone IK\") VALUES (2, '692012347', 1, 2, 20, 3)"));
    SituationsVisite situations;
    QStringList groupes1120;
    for (const auto& [numero, specialite] : {std::pair{"751123456", 24}, std::pair{"692012347", 1}}) {
        feuilles::Feuille f = feuilles::UnActe();
        f.erase(f.begin());
        feuilles::G(f, 1120).champs[0] = QByteArray(numero).left(8);
        feuilles::G(f, 1120).champs[1] = QByteArray(numero).mid(8);
        const QByteArray traduite = CoderGroupeChamps(6, {"CLE"}) + feuilles::Coder(f);
        FSEVisite v;
        v.NoPS = QString::fromLatin1(numero);
        v.Specialite = specialite;
        v.CodeRegime = QStringLiteral("01");
        v.CodeCaisse = QStringLiteral("751");
        v.CodeCentre = QStringLiteral("0123");
        const QByteArray info = PreparerGroupeInfo(p.ctx, traduite, v, situations);
        EXPECT_FALSE(info.startsWith(CoderGroupeChamps(6, {"CLE"}))) << "le premier groupe n'est pas gardé";
        for (const GroupeInformation& g : GroupesDeReponse(info + '\0'))
            if (g.numero == 1120)
                groupes1120 << QString::fromLatin1(ChampsDeGroupe(g.donnees).join('|')).section(u'|', 0, 7);
    }
    EXPECT_EQ(groupes1120,
              (QStringList{"75112345|6|LEROY|CLAIRE|1|24|10|1", "69201234|7|LEROY|CLAIRE|2|1|20|3"}));
}

// A value of the reader's buffers cannot end a line of the host's invoice
// file, nor make it longer than a line may be.
TEST(DechargementLecteur, FactureSurSesLignes) {
    PosteTLA p;
    FSEVisite f;
    f.NoFacture = QStringLiteral("900000001");
    f.DateFSE = QStringLiteral("20260315");
    f.NbActes = 1;
    f.Actes[1].CodeActe = QStringLiteral("C\r\n*FINFAC\r\n");
    f.Actes[1].RMO = QString(400, u'R');
    const QStringList l = Lignes(FactureVisite(p.ctx, f));
    ASSERT_EQ(l.size(), 15);
    EXPECT_EQ(l.count(QStringLiteral("*FINFAC")), 1);
    EXPECT_EQ(l.last(), QStringLiteral("*FINFAC"));
    EXPECT_TRUE(l[13].startsWith(QStringLiteral("C  *FINFAC  ,0,100,")));
    EXPECT_EQ(l[13].size(), kLongueurLigneHote);
}

// The two print types of an erroneous reader sheet through the print
// server: the form of a sheet whose number is taken, the information sheet
// of one whose organism is unknown ("< Organisme inconnu >").
TEST(DechargementLecteur, ImpressionDesFeuillesErronees) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    PosteTLA p;
    feuilles::Feuille inconnu = SurLecteur("900000002");
    feuilles::G(inconnu, 1310).champs = {"03", "123", "4567", "", ""};
    Memoire(p, {inconnu, SurLecteur("900000003")});
    p.groupe(QStringLiteral("INSERT INTO FSE (No_Facture, \"Facture B2\", StatutTLA, IDLot) VALUES "
                            "('900000003', 'autre', 0, 0)"));
    p.ctx.requete.RepBaseGroupe = p.chemin(QStringLiteral("groupe")) + u'/';
    EnregistrerImpression(p.ctx);
    for (const CodeParametre code : {CodeParametre::ImprimanteQuittances, CodeParametre::ImprimanteCerfa})
        ASSERT_TRUE(parametres::EcrireParametre(p.ctx.bases, code, QStringLiteral("PDF\1\1")));
    GestionTLA g(p.s);
    ASSERT_TRUE(g.activer());
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Impossible d'enregistrer la FSE N° 900000003"));
    Decharger(p, g, {true, false, true});
    struct Cas {
        const char* numero;
        int option;
        const char* attendu;
    };
    for (const Cas& c : {Cas{"900000002", 1, "< Organisme inconnu >"}, Cas{"900000003", 2, "DURAND"},
                         Cas{"900000003", 1, "DURAND"}}) {
        SCOPED_TRACE(c.numero + std::string(" ") + std::to_string(c.option));
        serveur.viderSortie();
        Select_TypeFSE_TLA d(p.ctx);
        d.setProperty("InitNoFSE", QString::fromLatin1(c.numero));
        d.setProperty("InitNoMedecin", QStringLiteral("751123456"));
        d.OptSelect[static_cast<std::size_t>(c.option)]->setChecked(true);
        d.OKButton->click();
        const auto pdf = serveur.attendreSortie();
        ASSERT_TRUE(pdf.has_value());
        const QString texte = test::textePdf(*pdf);
        EXPECT_TRUE(texte.contains(QString::fromUtf8(c.attendu))) << texte.toStdString();
    }
    if (p.ctx.impressions) FermerMoteurImpression(*p.ctx.impressions);
}
