// A series of manual receipts: B_FAC.PAR and its bounds, the checks of the
// entry zone, the list's add, delete and change of entry, the close, and
// the storing of a series in one transaction with its journal lines and
// answer, in series and in transfer mode.
#include "receipts/PosteExport.h"

#include "common/CodesParametres.h"
#include "common/MonnaieCourante.h"
#include "foundation/Cp1252.h"
#include "payments/SeriePaiements.h"
#include "receipts/ExportRecettes.h"
#include "receipts/JournalRecettes.h"
#include "receipts/TextePaiement.h"

#include <sys/stat.h>

namespace {

using dialogues::Reponse;
using test::lireOctets;
using test::montant;

std::vector<ActeAutorise> actesDeTest() {
    std::vector<ActeAutorise> actes(3);
    actes[1] = {QStringLiteral("C"), QStringLiteral("C"), montant("20"), QStringLiteral("01/02/2003"),
                montant("22")};
    actes[2] = {QStringLiteral("V"), QStringLiteral("V"), montant("30"), QString(), Montant()};
    return actes;
}

struct Serie : test::PosteExport {
    EtatSerieDePmts e;

    Serie() {
        FixeMonnaie(requete, 1);
        horloge.fixer(QDateTime(QDate(2003, 1, 3), QTime(9, 30)));
    }
    void ecrirePar(const QByteArray& octets) const {
        QFile f(dansEchange(kFichierParamsFAC));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    void ouvrir(bool virement = false) {
        recettes.SaisieVirement = virement ? 1 : 0;
        OuvrirSerieDePmts(e, s, [](std::vector<ActeAutorise>& a) { a = actesDeTest(); });
    }
    // The zone typed as a person would, then the option ticked.
    void taper(const QString& libelle, const QString& somme, std::int16_t option,
               const QString& cotation = {}) {
        e.zone.txtLibelle = libelle;
        e.zone.txtMontant = somme;
        e.zone.fpcbCotation = cotation;
        LibelleQuitte(e);
        OptionChoisie(e, option);
    }
    QByteArray reponse() const { return lireOctets(dansEchange(kFichierReponseFAC)); }
    QStringList journal() const {
        return cp1252::decoder(lireOctets(dansEchange(kJournalHote)))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    int compte(const char* table) const {
        return sql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
    }
};

TEST(SeriePaiements, ParametresFAC) {
    struct Cas {
        const char* contenu;
        const char* nom;
        const char* dossier;
        const char* cotation;
        std::int16_t mode;
    };
    const Cas cas[] = {
        {"DUPONT Jean ; le patient\r\n123\r\nC\r\ntp\r\n", "DUPONT Jean", "00123", "C",
         option_serie::TiersPayant},
        {"A\r\n1234567\r\n\r\nIMP", "A", "34567", "", option_serie::Impaye},
        {"A\r\n0\r\nC\r\nVIR\r\n", "A", "", "C", option_serie::Cheque},
        {"A\r\nabc\r\nC\r\n\r\n", "A", "", "C", option_serie::Cheque},
        {"\tB\t;x\nx12\n V \n esp ;\nCB\n", "B", "", "V", option_serie::Especes},
        {"A\r\n42\r\n", "A", "00042", "", option_serie::Cheque},
    };
    Serie t;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.contenu);
        t.ecrirePar(c.contenu);
        ParamsFAC p;
        EXPECT_TRUE(LireParamsFAC(t.dansEchange(kFichierParamsFAC), p));
        EXPECT_EQ(p.NomPatientFAC, QString::fromUtf8(c.nom));
        EXPECT_EQ(p.DossierFAC, QString::fromUtf8(c.dossier));
        EXPECT_EQ(p.CotationFAC, QString::fromUtf8(c.cotation));
        EXPECT_EQ(p.ModeFAC, c.mode);
    }
}

// Only a regular file of at most 16 MB is read, its texts cut to their
// columns' lengths; anything else leaves the reset values.
TEST(SeriePaiements, ParametresFACBornes) {
    Serie t;
    t.ecrirePar(QByteArray(200, 'N') + "\r\n1\r\n" + QByteArray(300, 'C') + "\r\nCB\r\n");
    ParamsFAC p;
    ASSERT_TRUE(LireParamsFAC(t.dansEchange(kFichierParamsFAC), p));
    EXPECT_EQ(p.NomPatientFAC.size(), kLongueurMaxNomFAC);
    EXPECT_EQ(p.CotationFAC.size(), kLongueurMaxCotationFAC);

    QFile::remove(t.dansEchange(kFichierParamsFAC));
    EXPECT_FALSE(LireParamsFAC(t.dansEchange(kFichierParamsFAC), p));
    EXPECT_TRUE(p.NomPatientFAC.isEmpty());
    EXPECT_EQ(p.ModeFAC, option_serie::Cheque);

    ASSERT_TRUE(QDir().mkdir(t.dansEchange(kFichierParamsFAC)));
    EXPECT_FALSE(LireParamsFAC(t.dansEchange(kFichierParamsFAC), p));
    ASSERT_TRUE(QDir().rmdir(t.dansEchange(kFichierParamsFAC)));

    // A pipe nobody writes into would block a plain read for ever.
    ASSERT_EQ(mkfifo(t.dansEchange(kFichierParamsFAC).toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(LireParamsFAC(t.dansEchange(kFichierParamsFAC), p));
    QFile::remove(t.dansEchange(kFichierParamsFAC));

    {
        QFile f(t.dansEchange(kFichierParamsFAC));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A\r\n12\r\nC\r\nCB\r\n");
        ASSERT_TRUE(f.resize(16 * 1024 * 1024 + 1));
    }
    EXPECT_FALSE(LireParamsFAC(t.dansEchange(kFichierParamsFAC), p));
    EXPECT_TRUE(p.NomPatientFAC.isEmpty());
}

// Series mode: the failure answer first, entry 1 from B_FAC.PAR with the
// tariff of its cotation; transfer mode touches neither.
TEST(SeriePaiements, Ouverture) {
    Serie t;
    t.ecrirePar("DUPONT Jean\r\n42\r\nC\r\nESP\r\n");
    t.ouvrir();
    EXPECT_EQ(t.reponse(), QByteArray("ERR0999 Abandon du traitement par l'utilisateur\r\n"));
    ASSERT_EQ(t.e.NbPmts(), 1);
    const RecettePaiement& p = t.e.Pmts[0];
    EXPECT_EQ(p.Libelle, QStringLiteral("DUPONT Jean"));
    EXPECT_EQ(p.NomPayeur, QStringLiteral("DUPONT Jean"));
    EXPECT_EQ(p.Dossier, QStringLiteral("00042"));
    EXPECT_EQ(p.Cotation, QStringLiteral("C"));
    EXPECT_EQ(p.Montant, montant("20"));
    EXPECT_EQ(p.ModeRegl, option_serie::Especes);
    EXPECT_EQ(p.DatePmt, QDate(2003, 1, 3));
    EXPECT_EQ(t.e.zone.txtMontant, QStringLiteral("20,00"));
    EXPECT_EQ(t.e.ModeReglEnCours, option_serie::Especes);
    EXPECT_TRUE(t.e.chkConserver);
    EXPECT_FALSE(t.e.monnaieModifiable);

    // A cotation that is not an allowed act gives no amount.
    t.ecrirePar("DUPONT Jean\r\n42\r\nZZ\r\n");
    t.ouvrir();
    EXPECT_TRUE(t.e.zone.txtMontant.isEmpty());

    QFile r(t.dansEchange(kFichierReponseFAC));
    ASSERT_TRUE(r.open(QIODevice::WriteOnly | QIODevice::Truncate));
    r.write("ERR0000 ancienne\r\n");
    r.close();
    t.ouvrir(true);
    EXPECT_TRUE(t.e.virement);
    EXPECT_EQ(t.reponse(), QByteArray("ERR0000 ancienne\r\n"));
    EXPECT_TRUE(t.e.Pmts[0].Libelle.isEmpty());
    EXPECT_EQ(t.e.Pmts[0].ModeRegl, option_serie::Cheque);
}

TEST(SeriePaiements, ControlesDeLaSaisie) {
    struct Cas {
        const char* date;
        const char* libelle;
        std::int16_t option;
        const char* somme;
        const char* differee;
        const char* message;
    };
    const Cas cas[] = {
        {"31/02/2003", "A", 0, "5", "", "Date non valide"},
        {"03/01/2003", "  ", 0, "5", "", "Libellé non indiqué"},
        {"03/01/2003", "A", -1, "5", "", "Mode de règlement non indiqué"},
        {"03/01/2003", "A", 0, "0", "", "Montant du règlement non indiqué"},
        {"03/01/2003", "A", 4, "", "", "Montant de l'impayé non indiqué"},
        {"03/01/2003", "A", 0, "5", "45/45/2003", "La date d'encaissement différé indiquée n'est pas valide"},
        {"03/01/2003", "A", 1, "5", "45/45/2003", ""},
        // Pasted: no amount the keys let through, never a negative payment.
        {"03/01/2003", "A", 2, "-5", "", "Le montant saisi est invalide."},
        {"03/01/2003", "A", 2, "1e3", "", "Le montant saisi est invalide."},
        // Beyond what the fields hold, in either currency: refused, never
        // stored wrapped.
        {"03/01/2003", "A", 0, "922337203685477", "", "Montant trop élevé"},
        {"03/01/2003", "A", 0, "9999999999999999999", "", "Montant trop élevé"},
        {"03/01/2003", "A", 0, "-922337203685477 E", "", "Montant trop élevé"},
        // One bound for every typed amount: 9 999 999,99.
        {"03/01/2003", "A", 0, "9999999,99", "", ""},
        {"03/01/2003", "A", 0, "10000000", "", "Montant trop élevé"},
        {"03/01/2003", "A", 0, "15244901723", "", "Montant trop élevé"},
        {"310303", "A", 0, "5", "1/2/03", ""},
    };
    Serie t;
    t.ouvrir();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.message);
        t.e.zone.txtDate = QString::fromUtf8(c.date);
        t.e.zone.txtDateDifferee = QString::fromUtf8(c.differee);
        t.taper(QString::fromUtf8(c.libelle), QString::fromUtf8(c.somme), c.option);
        EXPECT_EQ(ControlerSaisiePmt(t.e, t.horloge), QString::fromUtf8(c.message));
        EXPECT_EQ(BoutonNouveauActif(t.e, t.horloge), QString::fromUtf8(c.message).isEmpty());
    }
    // The accepted dates are written back.
    EXPECT_EQ(t.e.zone.txtDate, QStringLiteral("31/03/2003"));
    EXPECT_EQ(t.e.zone.txtDateDifferee, QStringLiteral("01/02/2003"));
}

// Without "Conserver…", the next entry starts empty but for the date last
// typed; with it, it takes the last cotation and amount.
TEST(SeriePaiements, NouvelleSaisie) {
    Serie t;
    t.ecrirePar("DUPONT Jean\r\n42\r\nC\r\nTP\r\n");
    t.ouvrir();
    t.e.chkConserver = false;
    t.e.zone.txtDate = QStringLiteral("02/01/2003");
    DateQuittee(t.e);
    t.taper(QStringLiteral("DUPONT Jean"), QStringLiteral("22"), option_serie::TiersPayant,
            QStringLiteral("V"));
    // Entry 1 holds the name of B_FAC.PAR already.
    EXPECT_EQ(LibelleBoutonNouveau(t.e), QStringLiteral("Mettre à &jour"));
    ASSERT_TRUE(AjouterPmt(t.e, t.s));
    EXPECT_EQ(LibelleBoutonNouveau(t.e), QStringLiteral("A&jouter"));
    ASSERT_EQ(t.e.NbPmts(), 2);
    EXPECT_EQ(t.e.PmtEnCours, 2);
    const RecettePaiement& p = t.e.Pmts[1];
    EXPECT_TRUE(p.Cotation.isEmpty());
    EXPECT_TRUE(p.Montant.estNul());
    EXPECT_EQ(p.ModeRegl, option_serie::Cheque);
    EXPECT_TRUE(p.Dossier.isEmpty());
    EXPECT_TRUE(p.Libelle.isEmpty());
    EXPECT_EQ(p.DatePmt, QDate(2003, 1, 2));
    EXPECT_EQ(t.e.Pmts[0].Montant, montant("22"));
    EXPECT_EQ(t.e.Pmts[0].Cotation, QStringLiteral("V"));

    t.e.chkConserver = true;
    t.taper(QStringLiteral("MARTIN"), QStringLiteral("30"), option_serie::Especes, QStringLiteral("V"));
    ASSERT_TRUE(AjouterPmt(t.e, t.s));
    EXPECT_EQ(t.e.Pmts[2].Cotation, QStringLiteral("V"));
    EXPECT_EQ(t.e.Pmts[2].Montant, montant("30"));

    // An invalid zone is told under "Paiement en cours" and stays.
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("Libellé non indiqué"), kTitrePaiementEnCours);
    EXPECT_FALSE(AjouterPmt(t.e, t.s));
    EXPECT_EQ(t.e.NbPmts(), 3);
    EXPECT_EQ(LignesListePmts(t.e).last(), (QStringList{QStringLiteral("< Paiement en cours de saisie >"),
                                                        QString(), QString(), QStringLiteral("3")}));
    EXPECT_EQ(LignesListePmts(t.e).first(),
              (QStringList{QStringLiteral("DUPONT Jean"), QStringLiteral("02/01/2003"),
                           QStringLiteral("22,00"), QStringLiteral("1")}));
}

TEST(SeriePaiements, SuppressionEtChangementDEntree) {
    Serie t;
    t.ouvrir();
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Supprimer les informations du paiement en cours ?"),
                           kTitrePaiementEnCours);
    t.taper(QStringLiteral("A"), QStringLiteral("5"), 0);
    SupprimerPmt(t.e, t.s);
    EXPECT_EQ(t.e.NbPmts(), 1);
    EXPECT_TRUE(t.e.zone.txtLibelle.isEmpty());

    for (const char* nom : {"A", "B", "C", "D", "E"}) {
        t.taper(QString::fromUtf8(nom), QStringLiteral("5"), 0);
        ASSERT_TRUE(AjouterPmt(t.e, t.s));
    }
    // Entry 6 was added, never completed: choosing entry 3 drops it
    // silently.
    ASSERT_EQ(t.e.NbPmts(), 6);
    EXPECT_TRUE(ChoisirPmt(t.e, t.s, 3));
    EXPECT_EQ(t.e.NbPmts(), 5);
    EXPECT_EQ(t.e.PmtEnCours, 3);
    EXPECT_EQ(t.e.zone.txtLibelle, QStringLiteral("C"));
    EXPECT_EQ(LibelleBoutonNouveau(t.e), QStringLiteral("Mettre à &jour"));

    // A completed entry made invalid keeps the window on it.
    t.e.zone.txtMontant.clear();
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("Montant du règlement non indiqué"),
                           kTitrePaiementEnCours);
    EXPECT_FALSE(ChoisirPmt(t.e, t.s, 1));
    EXPECT_EQ(t.e.PmtEnCours, 3);

    t.e.zone.txtMontant = QStringLiteral("5");
    t.ihm->attendreMessage(Reponse::Oui, {}, kTitrePaiementEnCours);
    SupprimerPmt(t.e, t.s);
    ASSERT_EQ(t.e.NbPmts(), 4);
    EXPECT_EQ(t.e.PmtEnCours, 4);
    EXPECT_EQ(t.e.zone.txtLibelle, QStringLiteral("E"));
    const QList<QStringList> lignes = LignesListePmts(t.e);
    EXPECT_EQ(lignes[2], (QStringList{QStringLiteral("D"), QStringLiteral("03/01/2003"),
                                      QStringLiteral("5,00"), QStringLiteral("3")}));
}

// Closing asks only when something was typed; a refused close in transfer
// mode keeps the window's mode and its flag together.
TEST(SeriePaiements, Fermeture) {
    Serie t;
    t.ouvrir();
    EXPECT_TRUE(FermerSerieDePmts(t.e, t.s));

    t.ecrirePar("DUPONT Jean\r\n");
    t.ouvrir();
    t.ihm->attendreMessage(Reponse::Non,
                           QStringLiteral("Quitter sans enregistrer les informations saisies ?"),
                           QStringLiteral("Fermeture de la fenêtre"));
    EXPECT_FALSE(FermerSerieDePmts(t.e, t.s));

    // A transfer whose storing failed: the entry is kept, so closing asks.
    // Refused, the window still stores a transfer.
    t.ouvrir(true);
    t.taper(QStringLiteral("CPAM"), QStringLiteral("80"), option_serie::TiersPayant);
    t.executer(
        QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON PAIEMENTS BEGIN SELECT RAISE(ABORT, 'refus'); "
                       "END"));
    t.ihm->attendreMessage(Reponse::OK, {}, QStringLiteral("Mise à jour de la table PAIEMENTS"));
    t.ihm->attendreMessage(Reponse::OK, {}, QStringLiteral("Enregistrement des informations"));
    ASSERT_FALSE(ValiderSerieDePmts(t.e, t.s));
    t.ihm->attendreMessage(Reponse::Non, {}, QStringLiteral("Fermeture de la fenêtre"));
    EXPECT_FALSE(FermerSerieDePmts(t.e, t.s));
    EXPECT_EQ(t.recettes.SaisieVirement, 1);
    EXPECT_TRUE(t.e.virement);
    t.executer(QStringLiteral("DROP TRIGGER refus"));
    ASSERT_TRUE(ValiderSerieDePmts(t.e, t.s));
    EXPECT_EQ(t.sql(QStringLiteral("SELECT Mode FROM PAIEMENTS")), QStringLiteral("4"));
    EXPECT_TRUE(FermerSerieDePmts(t.e, t.s));
    EXPECT_EQ(t.recettes.SaisieVirement, 0);
}

// One cheque of 12,50 Euros for patient file 42 without cotation: its rows,
// its two journal lines and the answer.
TEST(SeriePaiements, UnChequeSansCotation) {
    Serie t;
    t.ecrirePar("DUPONT Jean\r\n42\r\n\r\nCHQ\r\n");
    t.ouvrir();
    t.taper(QStringLiteral("DUPONT Jean"), QStringLiteral("12,5"), option_serie::Cheque);
    t.e.zone.fpCbPayeurs = QStringLiteral("DUPONT | Jean");
    t.e.zone.txtNumCheque = QStringLiteral("0012345");
    t.e.zone.ChkCCP = true;
    ASSERT_TRUE(ValiderSerieDePmts(t.e, t.s));
    EXPECT_TRUE(t.e.bValidationOk);
    EXPECT_EQ(
        t.sql(QStringLiteral("SELECT Dossier || '/' || DateFS || '/' || Honoraires_E || '/' || ResteDu_E "
                             "|| '/' || RangGem || '/' || NumFSE || '/' || Monnaie FROM FSOINS")),
        QStringLiteral("00042/2003-01-03/125000/0/99/000000000/E"));
    EXPECT_EQ(t.compte("FSOINS_ACTES"), 0);
    EXPECT_EQ(t.sql(QStringLiteral("SELECT Mode || '/' || Montant_E || '/' || NumCheque || '/' || "
                                   "IFNULL(IdGroupePmt, 0) FROM PAIEMENTS")),
              QStringLiteral("0/125000/0012345/0"));
    const QString id = t.sql(QStringLiteral("SELECT ID FROM FSOINS"));
    const QString idp = t.sql(QStringLiteral("SELECT IdEnreg FROM PAIEMENTS"));
    EXPECT_EQ(
        t.journal(),
        (QStringList{QStringLiteral("FSE:42|%1|03/01/2003|12.50|E|||000000000|DUPONT Jean|||0|").arg(id),
                     QStringLiteral("PMT:%1|%2|03/01/2003|12.50|E|CHQ|DUPONT   Jean|0012345|SP|CCP||0")
                         .arg(id, idp)}));
    EXPECT_EQ(t.reponse(), cp1252::encoder(QStringLiteral("ERR0000 OK, 1 paiement(s) enregistré(s)\r\n")));
    EXPECT_EQ(parametres::LireParametre(t.bases, CodeParametre::ConserverCotationMontant),
              QStringLiteral("1"));
}

// With and without cotation, unpaid, third party, a long label, Francs:
// each entry its receipt in its own currency, the unpaid one no payment.
TEST(SeriePaiements, SerieComplete) {
    Serie t;
    t.ouvrir();
    t.taper(QStringLiteral("DUPONT Jean"), QStringLiteral("20"), option_serie::Especes, QStringLiteral("C"));
    ASSERT_TRUE(AjouterPmt(t.e, t.s));
    t.taper(QStringLiteral("MARTIN Paul"), QStringLiteral("23"), option_serie::Impaye);
    ASSERT_TRUE(AjouterPmt(t.e, t.s));
    t.taper(QStringLiteral("CPAM de l'Yonne"), QStringLiteral("16,10"), option_serie::TiersPayant);
    t.e.zone.txtNumCheque = QStringLiteral("oublié");
    ASSERT_TRUE(AjouterPmt(t.e, t.s));
    const QString long60 = QString(30, u'N') + QString(30, u'P');
    t.taper(long60, QStringLiteral("100F"), option_serie::CarteBancaire);
    t.e.zone.cbMonnaie = 0;
    t.e.zone.txtDossier = QStringLiteral("7");
    ASSERT_TRUE(AjouterPmt(t.e, t.s));
    // The fifth, begun and never completed (no amount): the user is told,
    // keeps it to fix it (nothing stored), then drops it.
    t.e.zone.txtLibelle = QStringLiteral("X");
    t.e.zone.txtMontant.clear();
    t.ihm->attendreMessage(Reponse::Non, {}, kTitrePaiementEnCours);
    ASSERT_FALSE(ValiderSerieDePmts(t.e, t.s));
    EXPECT_EQ(t.compte("PAIEMENTS"), 0);
    EXPECT_EQ(t.e.zone.txtLibelle, QStringLiteral("X"));
    t.ihm->attendreMessage(Reponse::Oui,
                           QStringLiteral("Montant du règlement non indiqué\r\n\r\nLe paiement en cours de "
                                          "saisie n'a pas été ajouté.\r\nL'abandonner et enregistrer les "
                                          "autres paiements ?"),
                           kTitrePaiementEnCours);
    ASSERT_TRUE(ValiderSerieDePmts(t.e, t.s));
    EXPECT_EQ(t.e.NbPmts(), 4);
    EXPECT_EQ(t.reponse(), cp1252::encoder(QStringLiteral("ERR0000 OK, 4 paiement(s) enregistré(s)\r\n")));
    EXPECT_EQ(
        t.sql(
            QStringLiteral("SELECT group_concat(Nom || '/' || IFNULL(Prenom, '') || '/' || Monnaie || '/' || "
                           "ResteDu_E || '/' || Dossier, ',') FROM (SELECT * FROM FSOINS ORDER BY ID)")),
        QStringLiteral("DUPONT Jean//E/0/00000,MARTIN Paul//E/230000/00000,CPAM de l'Yonne//E/0/00000,") +
            QString(30, u'N') + u'/' + QString(30, u'P') + QStringLiteral("/F/0/00007"));
    EXPECT_EQ(
        t.sql(QStringLiteral(
            "SELECT CODE_ACTE || '/' || (CAST(COEFF_ACTE AS INTEGER) / 1000000) || '/' || MONTANT_ACTE FROM "
            "FSOINS_ACTES")),
        QStringLiteral("C/1/200000"));
    EXPECT_EQ(t.sql(QStringLiteral(
                  "SELECT group_concat(Mode || '/' || Monnaie || '/' || CASE Monnaie WHEN 'E' THEN "
                  "Montant_E ELSE Montant END, ',') FROM (SELECT * FROM PAIEMENTS ORDER BY IdEnreg)")),
              QStringLiteral("2/E/200000,99/E/161000,1/F/1000000"));
    const QStringList j = t.journal();
    ASSERT_EQ(j.size(), 7) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[0].contains(QStringLiteral("|20.00|E|C||000000000|DUPONT Jean|||0|")));
    EXPECT_TRUE(j[1].contains(QStringLiteral("|20.00|E|ESP|DUPONT Jean|||||0")));
    EXPECT_TRUE(j[2].startsWith(QStringLiteral("FSE:0|")));
    EXPECT_TRUE(j[3].startsWith(QStringLiteral("FSE:0|")));
    EXPECT_TRUE(j[4].endsWith(QStringLiteral("|16.10|E|TP|CPAM de l'Yonne|||||0")));
    EXPECT_TRUE(j[5].startsWith(QStringLiteral("FSE:7|")));
    EXPECT_TRUE(j[5].contains(QStringLiteral("|100.00|F|||000000000|") + long60 + QStringLiteral("|||0|")));
    EXPECT_TRUE(j[6].contains(QStringLiteral("|100.00|F|CB|")));
}

TEST(SeriePaiements, Virement) {
    Serie t;
    t.ouvrir(true);
    t.taper(QStringLiteral("CPAM de l'Yonne"), QStringLiteral("80"), option_serie::TiersPayant);
    ASSERT_TRUE(ValiderSerieDePmts(t.e, t.s));
    EXPECT_EQ(t.sql(QStringLiteral("SELECT Mode FROM PAIEMENTS")), QStringLiteral("4"));
    EXPECT_TRUE(t.journal().value(1).contains(QStringLiteral("|80.00|E|VIR|CPAM de l'Yonne|||||0")));
    EXPECT_EQ(t.reponse(), cp1252::encoder(QStringLiteral("ERR0000 OK, 1 paiement(s) enregistré(s)\r\n")));
    // Still set while the export ran; the close clears it.
    EXPECT_EQ(t.recettes.SaisieVirement, 1);
    EXPECT_TRUE(FermerSerieDePmts(t.e, t.s));
    EXPECT_EQ(t.recettes.SaisieVirement, 0);
}

// With Vorna as the accounting program, the series' transfer goes out as
// a third-party payment (any other transfer is not sent to Vorna).
TEST(SeriePaiements, VirementExporteVersVorna) {
    Serie t;
    t.choisir(export_compta::Vorna, CodeParametre::RepertoireExportVorna);
    t.parametre(CodeParametre::ExportPaiementsAutonome, QStringLiteral("1"));
    ASSERT_TRUE(test::installer(test::kOutilsComptabilite + QStringLiteral("lancement.sh"),
                                t.programme.filePath(QStringLiteral("exp_vorna.exe"))));
    t.ouvrir(true);
    t.taper(QStringLiteral("CPAM de l'Yonne"), QStringLiteral("80"), option_serie::TiersPayant);
    ASSERT_TRUE(ValiderSerieDePmts(t.e, t.s));
    const QStringList lignes = QString::fromLatin1(lireOctets(t.dansCible(QStringLiteral("vorna00.exp"))))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("PMT:"))) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("|FS|80.00|TP||80.00|Euro|CPAM de l'Yonne/|")))
        << lignes[0].toStdString();
    // Vorna's exporter, started without waiting, has run.
    EXPECT_EQ(test::lancements(t.programme.filePath(QStringLiteral("LANCEMENTS.LOG")), 1).size(), 1);
}

// How the transfer is exported belongs to the stored payment: the
// series' journal carries its record, so an export by a later run (no
// transfer mode) sends it as a third-party payment; and an edit or a
// deletion built later from the payment takes the same form. The CLM form
// takes it as the transfer it is.
TEST(SeriePaiements, UnVirementGardeSaFormeDExport) {
    Serie t;
    t.choisir(export_compta::Vorna, CodeParametre::RepertoireExportVorna);
    t.parametre(CodeParametre::RepertoireExportVorna, t.cible.path() + QStringLiteral("/absent"));
    t.ouvrir(true);
    t.taper(QStringLiteral("CPAM de l'Yonne"), QStringLiteral("80"), option_serie::TiersPayant);
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le chemin d'accès indiqué n'est pas valide."));
    ASSERT_TRUE(ValiderSerieDePmts(t.e, t.s));
    ASSERT_TRUE(FermerSerieDePmts(t.e, t.s));
    const QStringList journal = cp1252::decoder(lireOctets(t.dansEchange(kJournalExport)))
                                    .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(journal.size(), 3);
    EXPECT_TRUE(journal[2].startsWith(kPrefixeRecordExport)) << journal[2].toStdString();
    EXPECT_TRUE(journal[2].contains(QStringLiteral("|FS|80.00|TP||80.00|Euro|")));

    // A later plain run: its export sends what the journal holds.
    t.parametre(CodeParametre::RepertoireExportVorna, t.cible.path());
    t.parametre(CodeParametre::ExportPaiementsAutonome, QStringLiteral("1"));
    ASSERT_TRUE(test::installer(test::kOutilsComptabilite + QStringLiteral("lancement.sh"),
                                t.programme.filePath(QStringLiteral("exp_vorna.exe"))));
    EXPECT_EQ(t.recettes.SaisieVirement, 0);
    EXPECT_TRUE(ExporterRecettes(t.s));
    const QString exporte = QString::fromLatin1(lireOctets(t.dansCible(QStringLiteral("vorna00.exp"))));
    EXPECT_TRUE(exporte.startsWith(QStringLiteral("PMT:"))) << exporte.toStdString();
    EXPECT_TRUE(exporte.contains(QStringLiteral("|FS|80.00|TP||80.00|Euro|"))) << exporte.toStdString();
    EXPECT_EQ(test::lancements(t.programme.filePath(QStringLiteral("LANCEMENTS.LOG")), 1).size(), 1);

    // The history's edit and deletion build their records from the payment.
    const QString id = t.sql(QStringLiteral("SELECT IdEnreg FROM PAIEMENTS"));
    const QString recu = t.sql(QStringLiteral("SELECT ID FROM PAIEMENTS"));
    for (const char* genre : {"MOD", "SUP"}) {
        SCOPED_TRACE(genre);
        const QStringList lignes =
            LignesJournalAvecExport(t.s,
                                    QStringLiteral("%1:%2|%3|03/01/2003|60.00|E|VIR|CPAM de l'Yonne|||||0")
                                        .arg(QString::fromLatin1(genre), recu, id))
                .split(QStringLiteral("\r\n"));
        ASSERT_EQ(lignes.size(), 2);
        EXPECT_TRUE(lignes[1].contains(QStringLiteral("|FS|60.00|TP||60.00|Euro|")))
            << lignes[1].toStdString();
    }
    t.choisir(export_compta::CLM, CodeParametre::RepertoireExportCLM);
    const QStringList clm =
        LignesJournalAvecExport(
            t.s, QStringLiteral("SUP:%1|%2|03/01/2003|80.00|E|VIR|CPAM de l'Yonne|||||0").arg(recu, id))
            .split(QStringLiteral("\r\n"));
    ASSERT_EQ(clm.size(), 2);
    EXPECT_TRUE(clm[1].contains(QStringLiteral("|FS|80.00|VIR||80.00|Euro|"))) << clm[1].toStdString();
}

// An act row refused is told by its own box and the series is stored
// without it; a journal that cannot be written is told, nothing is
// exported, and the series and its answer stay. The box says the line is
// kept: once the journal takes it, the next run's start writes it, once.
TEST(SeriePaiements, EchecsQuiNAnnulentPasLaSerie) {
    Serie t;
    t.ouvrir();
    t.taper(QStringLiteral("DUPONT Jean"), QStringLiteral("20"), option_serie::Especes, QStringLiteral("C"));
    t.executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON FSOINS_ACTES BEGIN SELECT RAISE(ABORT, "
                              "'refus'); END"));
    ASSERT_TRUE(QDir().mkdir(t.dansEchange(kJournalHote)));
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("Une erreur s'est produite : "),
                           QStringLiteral("EnregistrerFSoinsActe"));
    t.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Impossible d'enregistrer les informations dans le fichier d'export.\r\n"
                       "Les informations saisies sont conservées et y seront enregistrées au plus tard au "
                       "prochain lancement."),
        QStringLiteral("Mise à jour du fichier recettes"));
    ASSERT_TRUE(ValiderSerieDePmts(t.e, t.s));
    EXPECT_EQ(t.compte("FSOINS"), 1);
    EXPECT_EQ(t.compte("FSOINS_ACTES"), 0);
    EXPECT_EQ(t.compte("PAIEMENTS"), 1);
    EXPECT_EQ(t.reponse(), cp1252::encoder(QStringLiteral("ERR0000 OK, 1 paiement(s) enregistré(s)\r\n")));
    ASSERT_TRUE(QDir().rmdir(t.dansEchange(kJournalHote)));
    for (int run = 0; run < 2; ++run)
        ReprendreRemises(t.bases, t.requete, t.horloge);
    const QStringList lignes = t.journal();
    ASSERT_EQ(lignes.size(), 2) << lignes.join(u'/').toStdString();
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("FSE:"))) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[1].startsWith(QStringLiteral("PMT:"))) << lignes[1].toStdString();
}

// The second of three receipts refused: nothing stays, the message names
// entry 2, the answer is the failure of the opening, code 83 is written all
// the same; once the base takes it, the same series is stored once.
TEST(SeriePaiements, EchecDUneRecetteToutAnnule) {
    for (const char* table : {"FSOINS", "PAIEMENTS"}) {
        SCOPED_TRACE(table);
        Serie t;
        t.ouvrir();
        t.e.chkConserver = false;
        for (const char* nom : {"A", "B", "C"}) {
            t.taper(QString::fromUtf8(nom), QStringLiteral("5"), option_serie::Especes);
            ASSERT_TRUE(AjouterPmt(t.e, t.s));
        }
        ASSERT_TRUE(ChoisirPmt(t.e, t.s, 3));
        t.executer(
            QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON %1 WHEN (SELECT COUNT(*) FROM %1) = 1 "
                           "BEGIN SELECT RAISE(ABORT, 'refus'); END")
                .arg(QString::fromUtf8(table)));
        const bool fsoins = QByteArray(table) == "FSOINS";
        t.ihm->attendreMessage(
            Reponse::OK,
            QStringLiteral("Problème d'enregistrement des informations du paiement N°2 dans la "
                           "base") +
                (fsoins ? QStringLiteral(".") : QString()),
            QStringLiteral("Mise à jour de la table ") + QString::fromUtf8(table));
        t.ihm->attendreMessage(
            Reponse::OK, QStringLiteral("Il y a eu un problème lors de l'enregistrement des informations"),
            QStringLiteral("Enregistrement des informations"));
        EXPECT_FALSE(ValiderSerieDePmts(t.e, t.s));
        EXPECT_FALSE(t.e.bValidationOk);
        EXPECT_EQ(t.compte("FSOINS"), 0);
        EXPECT_EQ(t.compte("PAIEMENTS"), 0);
        EXPECT_TRUE(t.journal().isEmpty());
        EXPECT_EQ(t.reponse(), QByteArray("ERR0999 Abandon du traitement par l'utilisateur\r\n"));
        EXPECT_EQ(parametres::LireParametre(t.bases, CodeParametre::ConserverCotationMontant),
                  QStringLiteral("0"));
        EXPECT_EQ(t.e.NbPmts(), 3);

        t.executer(QStringLiteral("DROP TRIGGER refus"));
        ASSERT_TRUE(ValiderSerieDePmts(t.e, t.s));
        EXPECT_EQ(t.compte("FSOINS"), 3);
        EXPECT_EQ(t.compte("PAIEMENTS"), 3);
        EXPECT_EQ(t.journal().size(), 6);
        EXPECT_EQ(t.reponse(),
                  cp1252::encoder(QStringLiteral("ERR0000 OK, 3 paiement(s) enregistré(s)\r\n")));
    }
}

} // namespace
