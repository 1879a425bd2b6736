// The payment of one care sheet: the payment list (single and multiple
// entry, merges, the trop-percu, the running amounts) and the recording of
// OK in one transaction with its journal lines, the card payment's choices,
// a forced failure that leaves nothing, and a confirmed cancel.
#include "receipts/PosteExport.h"

#include "common/MonnaieCourante.h"
#include "foundation/Cp1252.h"
#include "foundation/Monnaie.h"
#include "payments/ValidationPaiements.h"
#include "receipts/JournalRecettes.h"
#include "receipts/TextePaiement.h"
#include "support/ValidationIncertaine.h"

#include <deque>
#include <optional>

namespace {

using dialogues::Reponse;
using test::lireOctets;
using test::montant;

PaiementSaisi saisie(std::int16_t mode, const char* somme,
                     const QString& payeur = QStringLiteral("DUPONT Jean"), const QString& cheque = {}) {
    PaiementSaisi p;
    p.Mode = mode;
    p.Montant = montant(somme);
    p.Monnaie = 1;
    p.NomPayeur = payeur;
    p.NumCheque = cheque;
    p.DatePmt = QDate(2001, 3, 15);
    return p;
}

// The window valid_pmts of a care sheet of 23.00 due, Euros, patient file
// 12, over a fresh receipts base; the payment dialog and the card choice
// answer from the test's lists, the card terminal with `carte`.
struct Validation : test::PosteExport {
    EtatValidPmts e;
    std::deque<PaiementSaisi> saisies;
    std::deque<int> optionsCB;
    QStringList fenetres;
    std::int16_t carte = 1;
    QList<Montant> debits;
    ServicesValidPmts v{{recettes, bases, requete, horloge, *ihm, communs}, {}, {}, {}};

    Validation() {
        communs.ouvrirFenetre = [this](const QString& nom, const std::function<void(QObject&)>&) {
            fenetres << nom;
            if (nom == u"ajout_pmt") {
                if (saisies.empty()) return 0;
                recettes.paiementSaisi = saisies.front();
                saisies.pop_front();
                return 1;
            }
            if (nom == u"pbPmtCB") {
                const int o = optionsCB.empty() ? 0 : optionsCB.front();
                if (!optionsCB.empty()) optionsCB.pop_front();
                return o;
            }
            return 0;
        };
        v.paiementCarte = [this](Montant m, Montant, std::int16_t) {
            debits << m;
            return carte;
        };
        EntreesPaiementFS& in = e.entrees;
        in.NoDossierPatient = 12;
        in.DateFSPmt = QDate(2001, 3, 15);
        in.CotationFSPmt = QStringLiteral("C");
        in.HonorairesFSPmt = montant("23");
        in.MontantARegler = montant("23");
        in.MonnaieRecettes = 1;
        in.NomPatientPmt = QStringLiteral("DUPONT Jean");
        in.OrganismeAMO = QStringLiteral("01/751/0001");
        in.NumeroAMCPmt = QStringLiteral("12345678");
        in.PayeurParDefaut = QStringLiteral("DUPONT Jean");
        FixeMonnaie(requete, 1);
        FeuilleSoinsPaiement& f = recettes.feuilleSoinsPaiement;
        f.Dossier = QStringLiteral("00012");
        f.DateFS = in.DateFSPmt;
        f.Honoraires = montant("23");
        f.ResteDu = montant("23");
        f.Cotation = QStringLiteral("C");
        f.NumFSE = QStringLiteral("000000042");
        f.Nom = QStringLiteral("DUPONT");
        f.Prenom = QStringLiteral("Jean");
        f.DateNaiss = QStringLiteral("01011969");
        f.NumSS = QStringLiteral("1690375123456");
    }
    void charger() {
        ChargerValidPmts(e, v);
        ActiverValidPmts(e, v);
    }
    void tropPercu(const char* somme) {
        executer(
            QStringLiteral("INSERT INTO DOSSIERS (Dossier, TropPercu_E, TropPercu) VALUES ('00012', %1, %2)")
                .arg(montant(somme).dixMilliemes())
                .arg(ConvertirFrancEuro(montant(somme), 0).dixMilliemes()));
    }
    QStringList journal(const QString& fichier = kJournalHote) const {
        return cp1252::decoder(lireOctets(dansEchange(fichier)))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QByteArray reponse() const { return lireOctets(dansEchange(QStringLiteral("B_CTA.REP"))); }
    int compte(const char* table) const {
        return sql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
    }
    QStringList modesStockes() const {
        return sql(QStringLiteral("SELECT group_concat(Mode || ':' || Montant_E, ',') FROM "
                                  "(SELECT Mode, Montant_E FROM PAIEMENTS ORDER BY IdEnreg)"))
            .split(u',', Qt::SkipEmptyParts);
    }
};

QString centimes(const char* somme) {
    return QString::number(montant(somme).dixMilliemes());
}

// One click of the mode the care sheet proposes: the whole amount in that
// mode, then OK.
TEST(ValidationPaiements, UnClicParModePropose) {
    const struct {
        std::int16_t propose;
        std::int16_t mode;
        const char* total;
        const char* abrege;
        const char* payeur;
    } cas[] = {
        {1, mode_paiement::Cheque, "23,00  Euros", "CHQ", "DUPONT Jean"},
        {3, mode_paiement::Especes, "23,00  Euros", "ESP", "DUPONT Jean"},
        {4, mode_paiement::Gratuit, "0,00  Euro", "GR", "Aucun"},
    };
    for (const auto& c : cas) {
        Validation t;
        t.e.entrees.ModePmtPropose = c.propose;
        if (c.mode == mode_paiement::Cheque)
            t.saisies.push_back(saisie(0, "23", QStringLiteral("DUPONT Jean"), QStringLiteral("1234567")));
        t.tropPercu("5"); // never offered in one click
        t.charger();
        ASSERT_EQ(t.e.lignes.size(), 1) << c.propose;
        EXPECT_FALSE(t.e.multiples);
        EXPECT_EQ(t.e.lignes[0].mode, c.mode);
        EXPECT_EQ(t.e.entrees.MontantARegler, Montant());
        EXPECT_EQ(TexteMontantRegle(t.e, t.requete), QString::fromUtf8(c.total));
        EXPECT_EQ(t.reponse(), QByteArray("ERR0999 Traitement non effectu\xe9\r\n"));

        EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
        FermerValidPmts(t.e, t.v);
        EXPECT_NE(t.e.IdFsoin, 0);
        EXPECT_EQ(t.reponse(), QByteArray("ERR0000 \r\n"));
        EXPECT_EQ(t.compte("FSOINS"), 1);
        EXPECT_EQ(t.sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS")), QStringLiteral("0"));
        EXPECT_EQ(t.modesStockes(), QStringList{QStringLiteral("%1:%2").arg(c.mode).arg(centimes("23"))});
        const QStringList j = t.journal();
        ASSERT_EQ(j.size(), 2);
        EXPECT_TRUE(j[0].startsWith(QStringLiteral("FSE:12|%1|15/03/2001|23.00|E|C|").arg(t.e.IdFsoin)));
        EXPECT_TRUE(j[1].startsWith(QStringLiteral("PMT:%1|").arg(t.e.IdFsoin)));
        EXPECT_TRUE(j[1].contains(QStringLiteral("|15/03/2001|23.00|E|%1|%2|")
                                      .arg(QString::fromUtf8(c.abrege), QString::fromUtf8(c.payeur))))
            << j[1].toStdString();
        // The trop-percu was not used: unchanged, and the balance says so.
        EXPECT_EQ(t.sql(QStringLiteral("SELECT TropPercu_E FROM DOSSIERS")), centimes("5"));
        EXPECT_EQ(lireOctets(t.dansEchange(QStringLiteral("B_SLD.REP"))),
                  QByteArray("ERR0000 \r\n00012:5,00 E\r\n"));
    }
}

// Multiple entry: the third-party rows stay, the trop-percu pays part of
// the first entry, a cheque and then cash pay the rest; the running
// amounts after each row; OK stores them with their journal lines.
TEST(ValidationPaiements, EntreeMultipleAvecTiersPayantEtTropPercu) {
    Validation t;
    t.e.entrees.MontantTPAMO = montant("16.10");
    t.e.entrees.MontantTPAMC = montant("4.60");
    t.tropPercu("10");
    t.charger();
    ASSERT_EQ(t.e.lignes.size(), 2);
    EXPECT_EQ(CellulesLigne(t.e.lignes[0]),
              (QStringList{QStringLiteral("16,10"), QStringLiteral("Tiers Payant"),
                           QStringLiteral("AMO 01/751/0001")}));
    EXPECT_EQ(t.e.lignes[1].payeur, QStringLiteral("AMC 12345678 01/751/0001"));
    EXPECT_TRUE(t.e.multiples);
    EXPECT_EQ(t.e.TropPercuDossier, montant("10"));
    EXPECT_EQ(TexteMontantRegle(t.e, t.requete), QStringLiteral("0,00  Euro"));

    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Doit on intégrer le trop perçu"));
    t.saisies.push_back(saisie(0, "8", QStringLiteral("DUPONT Jean"), QStringLiteral("0000123")));
    AjouterPaiementPartiel(t.e, t.v);
    ASSERT_EQ(t.e.lignes.size(), 4);
    EXPECT_EQ(t.e.lignes[2].genre, genre_ligne::Regularisation);
    EXPECT_EQ(t.e.lignes[2].montant, montant("10"));
    EXPECT_EQ(t.e.entrees.MontantARegler, montant("5"));
    EXPECT_EQ(t.e.TropPercuDossier, Montant());
    EXPECT_EQ(t.e.txtTropPercu, QStringLiteral("0,00"));
    EXPECT_EQ(TexteMontantRegle(t.e, t.requete), QStringLiteral("8,00  Euros"));
    // The dialog was offered what the trop-percu left.
    EXPECT_EQ(t.recettes.ajoutPmt.ResteDu, montant("13"));

    t.saisies.push_back(saisie(2, "5"));
    AjouterPaiementPartiel(t.e, t.v);
    EXPECT_EQ(t.e.entrees.MontantARegler, Montant());
    EXPECT_EQ(TexteMontantRegle(t.e, t.requete), QStringLiteral("13,00  Euros"));
    EXPECT_FALSE(BoutonAjoutActif(t.e));
    t.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Le montant dû est à zéro, tous les paiements ont été définis."),
                           QStringLiteral("Paiement"));
    AjouterPaiementPartiel(t.e, t.v);

    EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
    FermerValidPmts(t.e, t.v);
    // Third parties, cheque and cash; no payment for the trop-percu.
    EXPECT_EQ(
        t.modesStockes(),
        (QStringList{QStringLiteral("99:") + centimes("16.10"), QStringLiteral("99:") + centimes("4.60"),
                     QStringLiteral("0:") + centimes("8"), QStringLiteral("2:") + centimes("5")}));
    EXPECT_EQ(t.sql(QStringLiteral(
                  "SELECT Regime || Caisse || Centre || '/' || IFNULL(Mutuelle, '') FROM PAIEMENTS "
                  "WHERE Mode = 99 ORDER BY IdEnreg DESC LIMIT 1")),
              QStringLiteral("017510001/12345678"));
    EXPECT_EQ(t.sql(QStringLiteral("SELECT NumCheque FROM PAIEMENTS WHERE Mode = 0")),
              QStringLiteral("0000123"));
    const QStringList j = t.journal();
    ASSERT_EQ(j.size(), 6);
    EXPECT_TRUE(j[1].contains(QStringLiteral("|16.10|E|TP|AMO 01/751/0001|")));
    EXPECT_TRUE(j[3].startsWith(
        QStringLiteral("PMT:%1|0|15/03/2001|10.00|E|REGUL|< Régularisation >|").arg(t.e.IdFsoin)));
    EXPECT_TRUE(j[4].contains(QStringLiteral("|8.00|E|CHQ|DUPONT Jean|0000123|SP||")));
    EXPECT_TRUE(j[5].contains(QStringLiteral("|5.00|E|ESP|DUPONT Jean|")));
    // The trop-percu used up leaves no row.
    EXPECT_EQ(t.compte("DOSSIERS"), 0);
    EXPECT_EQ(lireOctets(t.dansEchange(QStringLiteral("B_SLD.REP"))),
              QByteArray("ERR0000 \r\n00012:0,00 E\r\n"));
}

// Rows of the list: a third-party row cannot go, a regularisation row gives
// its amount back, a trop-percu that covers the sheet pays it whole, a free
// sheet lowers the total to collect.
TEST(ValidationPaiements, LignesDeLaListe) {
    Validation t;
    t.e.entrees.MontantTPAMO = montant("16.10");
    t.tropPercu("30");
    t.charger();

    t.e.selection = 0;
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("La suppression de ce paiement n'est pas autorisée."));
    SupprimerPaiementPartiel(t.e, t.v);
    EXPECT_EQ(t.e.lignes.size(), 1);
    t.e.selection = -1;
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("Aucun paiement partiel sélectionné dans la liste."));
    SupprimerPaiementPartiel(t.e, t.v);

    // Single entry in cash, trop-percu of 30 for 23 due: no cash row.
    ChangerMultiples(t.e, t.v, false);
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Doit on intégrer le trop perçu"));
    ChoisirModeReglement(t.e, t.v, mode_paiement::Especes);
    ASSERT_EQ(t.e.lignes.size(), 2);
    EXPECT_EQ(t.e.lignes[1].genre, genre_ligne::Regularisation);
    EXPECT_EQ(t.e.lignes[1].montant, montant("23"));
    EXPECT_EQ(t.e.TropPercuDossier, montant("7"));
    EXPECT_EQ(TexteMontantRegle(t.e, t.requete), QStringLiteral("0,00  Euro"));

    // Back to multiple entry: the regularisation's amount goes back.
    ChangerMultiples(t.e, t.v, true);
    EXPECT_EQ(t.e.TropPercuDossier, montant("30"));
    EXPECT_EQ(t.e.entrees.MontantARegler, montant("23"));
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Doit on intégrer le trop perçu"));
    AjouterPaiementPartiel(t.e, t.v);
    ASSERT_EQ(t.e.lignes.size(), 2);
    t.e.selection = 1;
    SupprimerPaiementPartiel(t.e, t.v);
    EXPECT_EQ(t.e.TropPercuDossier, montant("30"));
    EXPECT_EQ(t.e.entrees.MontantARegler, montant("23"));
    EXPECT_EQ(t.e.lignes.size(), 1);

    // Free: nothing left to collect.
    ChangerMultiples(t.e, t.v, false);
    ChoisirModeReglement(t.e, t.v, mode_paiement::Gratuit);
    EXPECT_EQ(CellulesLigne(t.e.lignes.last()),
              (QStringList{QStringLiteral("23,00"), QStringLiteral("Gratuit"), QStringLiteral("Aucun")}));
    EXPECT_EQ(t.e.MontantTotalRegle, Montant());
}

// Two cheques of one number stand as one row of their total; cheques of
// different numbers never do, so each keeps its number in the base and the
// journal, also on the grouped lines of an accounting program.
TEST(ValidationPaiements, ChequesRegroupesParNumero) {
    Validation t;
    t.parametre(CodeParametre::LogicielComptable, QString::number(export_compta::Ciel));
    t.charger();
    t.saisies = {saisie(0, "10", QStringLiteral("DUPONT Jean"), QStringLiteral("111")),
                 saisie(0, "5", QStringLiteral("DUPONT Jean"), QStringLiteral("111")),
                 saisie(0, "8", QStringLiteral("MARTIN Paul"), QStringLiteral("222"))};
    for (int i = 0; i < 3; ++i)
        AjouterPaiementPartiel(t.e, t.v);
    ASSERT_EQ(t.e.lignes.size(), 2);
    EXPECT_EQ(t.e.lignes[0].montant, montant("15"));
    EXPECT_TRUE(t.e.lignes[0].textePaiement.contains(QStringLiteral("|15.00|E|CHQ|DUPONT Jean|111|")));
    EXPECT_EQ(t.e.lignes[1].montant, montant("8"));

    // No folder is set for the program: the export says so and the journal
    // waits in EXPORT.TMP.
    t.ihm->attendreMessage(Reponse::OK, {}, QStringLiteral("Export vers Ciel compta"));
    EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
    EXPECT_EQ(t.sql(QStringLiteral("SELECT group_concat(NumCheque || '=' || Montant_E, ',') FROM PAIEMENTS")),
              QStringLiteral("111=%1,222=%2").arg(centimes("15"), centimes("8")));
    const QStringList j = t.journal(kJournalExport);
    ASSERT_EQ(j.size(), 3) << j.join(u'\n').toStdString();
    const QString premier = t.sql(QStringLiteral("SELECT IdEnreg FROM PAIEMENTS WHERE NumCheque = '111'"));
    const QString second = t.sql(QStringLiteral("SELECT IdEnreg FROM PAIEMENTS WHERE NumCheque = '222'"));
    EXPECT_EQ(j[1], QStringLiteral("PMT:0|%1|15/03/2001|15.00|E|CHQ|DUPONT Jean|111|SP|||0").arg(premier));
    EXPECT_EQ(j[2], QStringLiteral("PMT:0|%1|15/03/2001|8.00|E|CHQ|MARTIN Paul|222|SP|||0").arg(second));
}

// A card part: the terminal debits the card total; a refusal asks, and
// "change the mode" keeps the window open with nothing stored.
TEST(ValidationPaiements, PartCarte) {
    const struct {
        std::int16_t terminal;
        std::deque<int> options;
        IssueValidPmts issue;
        int fsoins;
    } cas[] = {
        {1, {}, IssueValidPmts::Fermee, 1},
        {0, {0}, IssueValidPmts::Ouverte, 0},
        {0, {1}, IssueValidPmts::Fermee, 1},
        {-1, {}, IssueValidPmts::Fermee, 1},
    };
    for (const auto& c : cas) {
        Validation t;
        t.charger();
        t.saisies = {saisie(1, "20"), saisie(2, "3")};
        AjouterPaiementPartiel(t.e, t.v);
        AjouterPaiementPartiel(t.e, t.v);
        t.carte = c.terminal;
        t.optionsCB = c.options;
        EXPECT_EQ(ValiderPmts(t.e, t.v), c.issue);
        EXPECT_EQ(t.debits, QList<Montant>{montant("20")});
        EXPECT_EQ(t.fenetres.count(QStringLiteral("pbPmtCB")), c.terminal == 0 ? 1 : 0);
        EXPECT_EQ(t.compte("FSOINS"), c.fsoins);
        EXPECT_EQ(t.compte("PAIEMENTS"), 2 * c.fsoins);
        EXPECT_EQ(t.reponse().startsWith("ERR0000 "), c.fsoins == 1);
        EXPECT_EQ(QFile::exists(t.dansEchange(kJournalHote)), c.fsoins == 1);
    }
}

// One payment that the base refuses: nothing of the recording stays, no
// journal line is written, the answer stays a failure and the window open;
// once the base takes it, OK records everything once.
TEST(ValidationPaiements, EchecDUnPaiementToutAnnule) {
    Validation t;
    t.e.entrees.MontantTPAMO = montant("16.10");
    t.tropPercu("4");
    t.charger();
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Doit on intégrer le trop perçu"));
    t.saisies = {saisie(0, "9", QStringLiteral("DUPONT Jean"), QStringLiteral("77")), saisie(2, "10")};
    AjouterPaiementPartiel(t.e, t.v);
    AjouterPaiementPartiel(t.e, t.v);
    t.executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON PAIEMENTS WHEN NEW.Mode = 2 "
                              "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    t.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Problème d'enregistrement des informations paiement de la FSE"),
                           QStringLiteral("Mise à jour des tables"));
    EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Ouverte);
    EXPECT_EQ(t.e.IdFsoin, 0);
    EXPECT_EQ(t.compte("FSOINS"), 0);
    EXPECT_EQ(t.compte("PAIEMENTS"), 0);
    EXPECT_EQ(t.sql(QStringLiteral("SELECT TropPercu_E FROM DOSSIERS")), centimes("4"));
    EXPECT_FALSE(QFile::exists(t.dansEchange(kJournalHote)));
    EXPECT_TRUE(t.reponse().startsWith("ERR0999 Traitement non effectu"));

    t.executer(QStringLiteral("DROP TRIGGER refus"));
    EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
    EXPECT_EQ(t.compte("FSOINS"), 1);
    EXPECT_EQ(t.compte("PAIEMENTS"), 3);
    EXPECT_EQ(t.compte("DOSSIERS"), 0);
    EXPECT_EQ(t.journal().size(), 5);
    EXPECT_EQ(t.reponse(), QByteArray("ERR0000 \r\n"));
}

// An OK whose commit the bases cannot settle: the doubt is said, the
// window closes rather than offering a second recording of what may be
// recorded, and the host is answered the doubt, not "non effectué".
TEST(ValidationPaiements, EnregistrementIncertainNiRefaitNiDitNonEffectue) {
    Validation t;
    t.charger();
    t.saisies = {saisie(0, "23", QStringLiteral("DUPONT Jean"), QStringLiteral("77"))};
    AjouterPaiementPartiel(t.e, t.v);
    const QString doute = ValidationIncertaine::texte();
    t.ihm->attendreMessage(Reponse::OK, doute, QStringLiteral("Mise à jour du fichier recettes"));
    std::optional<ValidationIncertaine> panne(std::in_place);
    const IssueValidPmts issue = ValiderPmts(t.e, t.v);
    const bool faite = panne->faite();
    panne.reset();
    ASSERT_TRUE(faite) << "no commit failed";
    EXPECT_EQ(issue, IssueValidPmts::Incertaine);
    EXPECT_FALSE(t.e.ValidationFaite);
    EXPECT_EQ(cp1252::decoder(t.reponse()), QStringLiteral("ERR3043 ") + doute + QStringLiteral("\r\n"));
    // The window closes on it: the balances say the doubt too, no read of
    // the bases in doubt ("base endommagée") shown or answered.
    FermerValidPmts(t.e, t.v);
    t.ihm->verifier();
    EXPECT_EQ(cp1252::decoder(lireOctets(t.dansEchange(QStringLiteral("B_SLD.REP")))),
              QStringLiteral("ERR3043 ") + doute + QStringLiteral("\r\n"));
    // It had landed: one receipt, one payment of 23.00, read once the run
    // has let its bases go.
    t.bases.espace.fermerTout();
    t.executer(QStringLiteral("SELECT 1 FROM FSOINS")); // a writer settles the journals left
    EXPECT_EQ(t.compte("FSOINS"), 1);
    EXPECT_EQ(t.modesStockes(), QStringList{QStringLiteral("0:") + centimes("23")});
}

// A card debit done, then a recording the base refuses: OK again records
// the debit already made without a second request; a cancel instead says
// the card was debited and records the card payment, the rest left due.
TEST(ValidationPaiements, UnDebitCarteNiDeuxFoisNiOublie) {
    for (const bool annuler : {false, true}) {
        Validation t;
        t.charger();
        t.saisies = {saisie(1, "20"), saisie(2, "3")};
        AjouterPaiementPartiel(t.e, t.v);
        AjouterPaiementPartiel(t.e, t.v);
        t.executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON PAIEMENTS WHEN NEW.Mode = 2 "
                                  "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
        t.ihm->attendreMessage(
            Reponse::OK, QStringLiteral("Problème d'enregistrement des informations paiement de la FSE"),
            QStringLiteral("Mise à jour des tables"));
        EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Ouverte);
        EXPECT_EQ(t.compte("PAIEMENTS"), 0);
        if (annuler) {
            t.ihm->attendreMessage(
                Reponse::Oui,
                QStringLiteral("Voulez-vous vraiment annuler la saisie du paiement de 23,00 E ?"
                               "\r\n\r\nAttention:\r\nl'annulation du paiement n'annulera pas la "
                               "feuille de soins venant d'être saisie.\r\n\r\nLa carte bancaire du "
                               "patient a déjà été débitée de 20,00 E.\r\nCe débit sera enregistré "
                               "avec la feuille de soins."),
                QStringLiteral("Sortie"));
            EXPECT_TRUE(AnnulerValidPmts(t.e, t.v));
            EXPECT_EQ(t.modesStockes(), QStringList{QStringLiteral("1:") + centimes("20")});
            EXPECT_EQ(t.sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS")), centimes("3"));
        } else {
            t.executer(QStringLiteral("DROP TRIGGER refus"));
            EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
            EXPECT_EQ(t.modesStockes(), (QStringList{QStringLiteral("1:") + centimes("20"),
                                                     QStringLiteral("2:") + centimes("3")}));
        }
        EXPECT_EQ(t.debits, QList<Montant>{montant("20")}) << annuler;
        EXPECT_EQ(t.compte("FSOINS"), 1);
    }
}

// The terminal debited another amount than the list's card payment, or
// the outcome is not known: what is recorded is what was debited. Above the
// list's card payment, the card line takes the debit and the excess is the
// patient file's trop-percu; below it, nothing is recorded until the list
// holds what was debited; an unknown debit is never recorded as not paid.
TEST(ValidationPaiements, CeQuiEstEnregistreEstCeQuiAEteDebite) {
    Validation t;
    t.charger();
    t.saisies = {saisie(1, "20"), saisie(2, "3")};
    AjouterPaiementPartiel(t.e, t.v);
    AjouterPaiementPartiel(t.e, t.v);
    DebitCB fait;
    fait.numero = 0;
    fait.montant = montant("21");
    fait.etat = etat_debit_cb::Effectue;
    t.v.debitCarte = [&fait] { return std::optional<DebitCB>(fait); };
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("La carte bancaire du patient a déjà été débitée de "
                                                       "21,00 E.\r\nLe paiement par carte de la liste est "
                                                       "porté à 21,00 E ; l'excédent de 1,00 E est ajouté au "
                                                       "trop perçu du dossier."));
    EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
    EXPECT_EQ(t.debits, QList<Montant>{montant("20")});
    EXPECT_EQ(t.modesStockes(),
              (QStringList{QStringLiteral("1:") + centimes("21"), QStringLiteral("2:") + centimes("3")}));
    EXPECT_EQ(t.sql(QStringLiteral("SELECT TropPercu_E FROM DOSSIERS WHERE Dossier = '00012'")),
              centimes("1"));
    EXPECT_EQ(t.sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS")), centimes("0"));
    EXPECT_EQ(t.ihm->bilan().join(u'\n'), QString());

    Validation moins;
    moins.charger();
    moins.saisies = {saisie(1, "20"), saisie(2, "3")};
    AjouterPaiementPartiel(moins.e, moins.v);
    AjouterPaiementPartiel(moins.e, moins.v);
    fait.montant = montant("19");
    moins.v.debitCarte = [&fait] { return std::optional<DebitCB>(fait); };
    moins.ihm->attendreMessage(Reponse::OK,
                               QStringLiteral("La carte bancaire du patient a déjà été débitée de "
                                              "19,00 E.\r\nLe paiement par carte de la liste doit "
                                              "être de 19,00 E"));
    EXPECT_EQ(ValiderPmts(moins.e, moins.v), IssueValidPmts::Ouverte);
    EXPECT_EQ(moins.compte("FSOINS"), 0);
    // Validated again with the list unchanged: no second request.
    moins.ihm->attendreMessage(Reponse::OK, QStringLiteral("doit être de 19,00 E"));
    EXPECT_EQ(ValiderPmts(moins.e, moins.v), IssueValidPmts::Ouverte);
    EXPECT_EQ(moins.debits, QList<Montant>{montant("20")});
    EXPECT_EQ(moins.compte("FSOINS"), 0);
    EXPECT_EQ(moins.ihm->bilan().join(u'\n'), QString());

    Validation inconnu;
    inconnu.charger();
    inconnu.saisies = {saisie(1, "20"), saisie(2, "3")};
    AjouterPaiementPartiel(inconnu.e, inconnu.v);
    AjouterPaiementPartiel(inconnu.e, inconnu.v);
    inconnu.carte = 0;
    DebitCB demande;
    demande.numero = 3;
    demande.montant = montant("20");
    inconnu.v.debitCarte = [&demande] { return std::optional<DebitCB>(demande); };
    inconnu.ihm->attendreMessage(Reponse::OK,
                                 QStringLiteral("Le terminal n'a pas dit si le débit de 20,00 E a "
                                                "été effectué"));
    EXPECT_EQ(ValiderPmts(inconnu.e, inconnu.v), IssueValidPmts::Ouverte);
    EXPECT_EQ(inconnu.fenetres.count(QStringLiteral("pbPmtCB")), 0);
    EXPECT_EQ(inconnu.compte("FSOINS"), 0);
    EXPECT_EQ(inconnu.ihm->bilan().join(u'\n'), QString());
}

// A debit a killed run made for this patient file, noted done: taken at
// the opening on the user's word and recorded at OK without asking the terminal; cancelled
// with a list that does not hold it, it stays noted, never closed unrecorded.
TEST(ValidationPaiements, DebitLaisseParUnRunTueRepris) {
    for (const bool annuler : {false, true}) {
        SCOPED_TRACE(annuler);
        Validation t;
        t.requete.CodeCommande = QStringLiteral("FSP");
        DebitCB d;
        d.montant = montant("23");
        d.numero = NoterDemandeDebitCB(t.bases, t.requete, t.horloge, d.montant, 1, 12);
        ASSERT_NE(d.numero, 0);
        d.etat = etat_debit_cb::Effectue;
        NoterResultatDebitCB(t.bases, t.requete, t.horloge, d);
        t.ihm->attendreMessage(Reponse::Oui,
                               QStringLiteral("La carte bancaire a été débitée de 23,00 E (dossier "
                                              "N° 12)"));
        t.charger();
        ASSERT_TRUE(t.e.debitCarte);
        if (annuler) {
            t.ihm->attendreMessage(
                Reponse::Oui, QStringLiteral("Il n'est pas dans la liste des paiements : il restera noté"),
                QStringLiteral("Sortie"));
            EXPECT_TRUE(AnnulerValidPmts(t.e, t.v));
            EXPECT_EQ(t.modesStockes(), QStringList());
            EXPECT_EQ(LireDebitCB(t.bases, d.numero).etat, etat_debit_cb::Effectue);
        } else {
            ChangerMultiples(t.e, t.v, false);
            ChoisirModeReglement(t.e, t.v, mode_paiement::CarteBancaire);
            EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
            EXPECT_EQ(t.modesStockes(), QStringList{QStringLiteral("1:") + centimes("23")});
            EXPECT_EQ(LireDebitCB(t.bases, d.numero).etat, etat_debit_cb::Enregistre);
        }
        EXPECT_TRUE(t.debits.isEmpty());
        EXPECT_EQ(t.ihm->bilan().join(u'\n'), QString());
    }
}

// A debit without a patient file, done and recorded nowhere, as a sheet
// without a file opens: one that leaves the amount to the patient is
// offered it as maybe its own; one that leaves nothing due is not (no
// amount is to type there), and the debit stays noted.
TEST(ValidationPaiements, FeuilleSansRienDuNePrendAucunDebit) {
    const struct {
        const char* nom;
        const char* du;
        const char* boite;
        bool pris;
    } cas[] = {
        {"le montant dû", "23", "Est-il celui de ce paiement ?", true},
        {"rien de dû", "0", "Il n'est pas celui de ce paiement.", false},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        Validation t;
        t.e.entrees.NoDossierPatient = -1; // no patient file
        t.e.entrees.MontantARegler = montant(k.du);
        t.requete.CodeCommande = QStringLiteral("FSP");
        DebitCB d;
        d.montant = montant("23");
        d.numero = NoterDemandeDebitCB(t.bases, t.requete, t.horloge, d.montant, 1);
        ASSERT_NE(d.numero, 0);
        d.etat = etat_debit_cb::Effectue;
        NoterResultatDebitCB(t.bases, t.requete, t.horloge, d);
        t.ihm->attendreMessage(k.pris ? Reponse::Oui : Reponse::Non, QString::fromUtf8(k.boite));
        t.charger();
        EXPECT_EQ(t.e.debitCarte.has_value(), k.pris);
        EXPECT_EQ(LireDebitCB(t.bases, d.numero).etat, etat_debit_cb::Effectue);
        EXPECT_EQ(t.ihm->bilan().join(u'\n'), QString());
    }
}

// The trop-percu box: a text that is no amount is refused at OK, before
// any debit, and the patient file's trop-percu stays; an untouched value
// keeps its digits beyond the cent.
TEST(ValidationPaiements, TropPercuSaisi) {
    const QString pasUnMontant = QStringLiteral("Le trop perçu saisi n'est pas un montant.");
    // Above the one bound of typed amounts it is too large, as in every
    // amount box; below the cent it is no amount.
    for (const auto& [texte, message] :
         {std::pair{"abc", pasUnMontant}, std::pair{"-5", pasUnMontant}, std::pair{"1 200,50", pasUnMontant},
          std::pair{"5E5", pasUnMontant}, std::pair{"0,0001", pasUnMontant},
          std::pair{"10000000", kMessageMontantTropEleve},
          std::pair{"99999999999999999999", kMessageMontantTropEleve}}) {
        Validation t;
        t.tropPercu("30");
        t.charger();
        t.e.txtTropPercu = QString::fromLatin1(texte);
        t.ihm->attendreMessage(Reponse::OK, message);
        EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Ouverte) << texte;
        EXPECT_TRUE(t.debits.isEmpty()) << texte;
        EXPECT_EQ(t.compte("FSOINS"), 0) << texte;
        EXPECT_EQ(t.sql(QStringLiteral("SELECT TropPercu_E FROM DOSSIERS")), centimes("30")) << texte;
    }
    Validation t;
    t.tropPercu("30");
    t.charger();
    t.e.TropPercuDossier = t.e.TropPercuInitial = Montant::depuisDixMilliemes(1967871);
    t.e.txtTropPercu = QStringLiteral("196,79");
    EXPECT_TRUE(LireTropPercuSaisi(t.e));
    EXPECT_EQ(t.e.TropPercuDossier, Montant::depuisDixMilliemes(1967871));
    t.e.txtTropPercu = QStringLiteral("196,80");
    EXPECT_TRUE(LireTropPercuSaisi(t.e));
    EXPECT_EQ(t.e.TropPercuDossier, montant("196.80"));
}

// A confirmed cancel records the receipt with its third-party rows, not the
// patient's payments, and leaves the amount due and the failure answer.
TEST(ValidationPaiements, AnnulationConfirmee) {
    Validation t;
    t.e.entrees.MontantTPAMO = montant("16.10");
    t.charger();
    t.saisies = {saisie(2, "10")};
    AjouterPaiementPartiel(t.e, t.v);
    t.ihm->attendreMessage(Reponse::Non,
                           QStringLiteral("Voulez-vous vraiment annuler la saisie du paiement de 10,00 "
                                          "E ?\r\n\r\nAttention:\r\nl'annulation du paiement"),
                           QStringLiteral("Sortie"));
    EXPECT_FALSE(AnnulerValidPmts(t.e, t.v));
    EXPECT_EQ(t.compte("FSOINS"), 0);
    t.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Sortie"));
    EXPECT_TRUE(AnnulerValidPmts(t.e, t.v));
    FermerValidPmts(t.e, t.v);
    EXPECT_EQ(t.compte("FSOINS"), 1);
    EXPECT_EQ(t.modesStockes(), QStringList{QStringLiteral("99:") + centimes("16.10")});
    EXPECT_EQ(t.sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS")), centimes("23"));
    EXPECT_EQ(t.journal().size(), 2);
    EXPECT_TRUE(t.reponse().startsWith("ERR0999 "));
    EXPECT_EQ(lireOctets(t.dansEchange(QStringLiteral("B_SLD.REP"))),
              QByteArray("ERR0000 \r\n00012:-23,00 E\r\n"));
}

// A payer holding the separators of the payment text and of the journal
// is stored and journalled without shifting a field.
TEST(ValidationPaiements, PayeurAvecSeparateurs) {
    Validation t;
    t.e.entrees.PayeurParDefaut = QStringLiteral("L'AUBÉPINE|<b>\"Jo\"\tB");
    t.e.entrees.ModePmtPropose = 3;
    t.charger();
    EXPECT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
    EXPECT_EQ(t.sql(QStringLiteral("SELECT NomPayeur FROM PAIEMENTS")),
              QStringLiteral("L'AUBÉPINE <b>\"Jo\" B"));
    const QStringList j = t.journal();
    ASSERT_EQ(j.size(), 2);
    EXPECT_EQ(j[1].split(u'|').size(), 12);
    EXPECT_EQ(j[1].split(u'|')[6], QStringLiteral("L'AUBÉPINE <b>\"Jo\" B"));
}

// Unpaid items of the receipts base: three of patient file 12 (due 40.00,
// 30.00 and 50.00, latest first), one of file 31 (due 25.00), in Euros.
void impayes(Validation& t) {
    const struct {
        int id;
        const char* dossier;
        const char* date;
        const char* nom;
        const char* du;
    } rangs[] = {{101, "00012", "2001-02-03", "DUPONT", "40"},
                 {102, "00012", "2001-02-02", "DUPONT", "30"},
                 {103, "00012", "2001-02-01", "DUPONT", "50"},
                 {104, "00031", "2001-01-15", "MARTIN", "25"}};
    for (const auto& r : rangs)
        t.executer(
            QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Prenom, Monnaie, Honoraires_E, "
                           "ResteDu_E, Honoraires, ResteDu) VALUES (%1, '%2', '%3', '%4', 'Jean', 'E', "
                           "%5, %5, %6, %6)")
                .arg(r.id)
                .arg(QString::fromUtf8(r.dossier), QString::fromUtf8(r.date), QString::fromUtf8(r.nom))
                .arg(montant(r.du).dixMilliemes())
                .arg(ConvertirFrancEuro(montant(r.du), 0).dixMilliemes()));
}

void choisir(ListeImpayes& l, std::initializer_list<int> rangs) {
    for (LigneImpaye& x : l.lignes)
        x.selectionnee = false;
    for (int r : rangs)
        l.lignes[r].selectionnee = true;
}

QString resteDu(const Validation& t, int id) {
    return t.sql(QStringLiteral("SELECT ResteDu_E FROM FSOINS WHERE ID = %1").arg(id));
}

// The care sheet paid by a cheque, a cheque of the same number shared over
// the patient's three unpaid items, the other patient's item written off:
// the shares join the care sheet's cheque group, each receipt gets its new
// amount due, all in OK's one recording.
TEST(ValidationPaiements, ImpayesReglesAvecLaFeuille) {
    for (const bool programme : {false, true}) {
        Validation t;
        if (programme) t.parametre(CodeParametre::LogicielComptable, QString::number(export_compta::Ciel));
        impayes(t);
        t.charger();
        ASSERT_EQ(t.e.impayes[0].lignes.size(), 3);
        ASSERT_EQ(t.e.impayes[1].lignes.size(), 1);
        EXPECT_EQ(t.e.impayes[0].lignes[0].ID, 101);
        EXPECT_EQ(t.e.ListeImpayesCourante, 0);
        t.saisies = {saisie(0, "23", QStringLiteral("DUPONT Jean"), QStringLiteral("0012345"))};
        AjouterPaiementPartiel(t.e, t.v);

        choisir(t.e.impayes[0], {0, 1, 2});
        t.saisies = {saisie(0, "100", QStringLiteral("DUPONT Jean"), QStringLiteral("0012345"))};
        DefinirPaiementImpayes(t.e, t.v);
        EXPECT_EQ(t.e.NumGroupePmtMulti, 1);
        EXPECT_EQ(t.e.MontantImpayesRegles[0], montant("100"));
        EXPECT_EQ(t.e.MontantTotalRegle, montant("123"));
        ChoisirListeImpayes(t.e, 1);
        choisir(t.e.impayes[1], {0});
        SupprimerDetteImpayes(t.e);
        RafraichirImpayes(t.e);
        EXPECT_EQ(t.e.MontantTotalRegle, montant("123"));

        if (programme) t.ihm->attendreMessage(Reponse::OK, {}, QStringLiteral("Export vers Ciel compta"));
        ASSERT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
        FermerValidPmts(t.e, t.v);
        EXPECT_EQ(resteDu(t, 101), QStringLiteral("0"));
        EXPECT_EQ(resteDu(t, 102), QStringLiteral("0"));
        EXPECT_EQ(resteDu(t, 103), centimes("20"));
        EXPECT_EQ(resteDu(t, 104), QStringLiteral("0"));
        const QString tete =
            t.sql(QStringLiteral("SELECT IdEnreg FROM PAIEMENTS WHERE ID = %1").arg(t.e.IdFsoin));
        EXPECT_EQ(
            t.sql(QStringLiteral("SELECT group_concat(ID || ':' || Montant_E || ':' || IdGroupePmt, ',') "
                                 "FROM (SELECT * FROM PAIEMENTS ORDER BY IdEnreg)")),
            QStringLiteral("%1:%2:%3,101:%4:%3,102:%5:%3,103:%5:%3")
                .arg(t.e.IdFsoin)
                .arg(centimes("23"), tete, centimes("40"), centimes("30")));
        if (!programme) {
            const QStringList j = t.journal();
            ASSERT_EQ(j.size(), 5) << j.join(u'\n').toStdString();
            EXPECT_TRUE(j[2].startsWith(QStringLiteral("PMT:101|")));
            EXPECT_TRUE(j[2].endsWith(QStringLiteral("|40.00|E|CHQ|DUPONT Jean|0012345|SP|||") + tete))
                << j[2].toStdString();
            EXPECT_TRUE(j[4].startsWith(QStringLiteral("PMT:103|")));
            EXPECT_TRUE(j[4].contains(QStringLiteral("|30.00|E|CHQ|")));
        } else {
            // One grouped cheque line carries the four amounts.
            const QStringList j = t.journal(kJournalExport);
            ASSERT_EQ(j.size(), 2) << j.join(u'\n').toStdString();
            EXPECT_EQ(
                j[1],
                QStringLiteral("PMT:0|%1|15/03/2001|123.00|E|CHQ|DUPONT Jean|0012345|SP|||%1").arg(tete));
        }
        // The balances of both patient files changed.
        const QByteArray soldes = lireOctets(t.dansEchange(QStringLiteral("B_SLD.REP")));
        EXPECT_TRUE(soldes.contains("00012:-20,00 E")) << soldes.toStdString();
        EXPECT_TRUE(soldes.contains("00031:0,00 E")) << soldes.toStdString();
    }
}

// The CTA mode: no care sheet, no receipt; a cash payment on another
// patient's item and the trop-percu on the patient's own, then a cancelled
// multi-row payment; B_CTA.REP answers once all is recorded.
TEST(ValidationPaiements, ModeCTA) {
    Validation t;
    t.requete.CodeCommande = QStringLiteral("CTA");
    t.horloge.fixer(QDateTime(QDate(2002, 5, 10), QTime(9, 0)));
    impayes(t);
    t.tropPercu("10");
    t.charger();
    EXPECT_TRUE(t.e.modeCTA);
    EXPECT_TRUE(t.e.lignes.isEmpty());
    EXPECT_EQ(t.e.MontantInitialARegler, Montant());
    EXPECT_FALSE(MonnaieCTAModifiable(t.e, t.horloge));

    // The trop-percu and a cheque over two rows, cancelled from one: the
    // cheque withdrawn from both, the trop-percu given back.
    choisir(t.e.impayes[0], {0, 1});
    t.saisies = {saisie(0, "60", QStringLiteral("DUPONT Jean"), QStringLiteral("555"))};
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Doit on intégrer le trop perçu"));
    DefinirPaiementImpayes(t.e, t.v);
    EXPECT_EQ(t.recettes.ajoutPmt.ResteDu, montant("60"));
    EXPECT_EQ(t.e.TropPercuDossier, Montant());
    EXPECT_EQ(t.e.MontantTotalRegle, montant("60"));
    choisir(t.e.impayes[0], {0});
    AnnulerTraitementImpayes(t.e);
    EXPECT_EQ(t.e.impayes[0].lignes[1].etat, etat_impaye::NonTraite);
    EXPECT_EQ(t.e.MontantTotalRegle, Montant());
    EXPECT_EQ(t.e.TropPercuDossier, montant("10"));

    // The kept answer uses it again without asking.
    choisir(t.e.impayes[0], {2});
    t.saisies = {saisie(2, "40")};
    DefinirPaiementImpayes(t.e, t.v);
    EXPECT_EQ(t.e.TropPercuDossier, Montant());
    EXPECT_EQ(t.e.MontantTotalRegle, montant("40"));
    ChoisirListeImpayes(t.e, 1);
    choisir(t.e.impayes[1], {0});
    t.saisies = {saisie(2, "25", QStringLiteral("MARTIN Jean"))};
    DefinirPaiementImpayes(t.e, t.v);
    EXPECT_EQ(t.e.MontantTotalRegle, montant("65"));
    EXPECT_TRUE(t.e.recapVisible);

    ASSERT_EQ(ValiderPmts(t.e, t.v), IssueValidPmts::Fermee);
    FermerValidPmts(t.e, t.v);
    EXPECT_EQ(t.e.IdFsoin, 0);
    EXPECT_EQ(t.reponse(), QByteArray("ERR0000 \r\n"));
    EXPECT_EQ(t.compte("FSOINS"), 4);
    EXPECT_EQ(resteDu(t, 101), centimes("40"));
    EXPECT_EQ(resteDu(t, 103), QStringLiteral("0"));
    EXPECT_EQ(resteDu(t, 104), QStringLiteral("0"));
    EXPECT_EQ(t.modesStockes(),
              (QStringList{QStringLiteral("2:") + centimes("40"), QStringLiteral("2:") + centimes("25")}));
    EXPECT_EQ(t.compte("DOSSIERS"), 0);
    const QStringList j = t.journal();
    ASSERT_EQ(j.size(), 3) << j.join(u'\n').toStdString();
    EXPECT_EQ(j[0], QStringLiteral("PMT:103|0|10/05/2002|10.00|E|REGUL|< Régularisation >|||||0"));
    EXPECT_TRUE(j[1].startsWith(QStringLiteral("PMT:103|")));
    EXPECT_TRUE(j[1].contains(QStringLiteral("|40.00|E|ESP|")));
    EXPECT_TRUE(j[2].startsWith(QStringLiteral("PMT:104|")));
}

// The unpaid list's trop-percu answer is kept until "Multiples" is
// toggled: then it is asked again.
TEST(ValidationPaiements, MultiplesRedemandeLeTropPercuDesImpayes) {
    Validation t;
    impayes(t);
    t.tropPercu("10");
    t.charger();
    const auto definir = [&t] {
        choisir(t.e.impayes[0], {2});
        t.saisies = {saisie(2, "5")};
        DefinirPaiementImpayes(t.e, t.v);
        choisir(t.e.impayes[0], {2});
        AnnulerTraitementImpayes(t.e);
    };
    t.ihm->attendreMessage(Reponse::Non, QStringLiteral("Doit on intégrer le trop perçu"));
    definir();
    EXPECT_EQ(t.ihm->bilan().join(u'\n'), QString());
    definir(); // the answer kept: nothing asked
    EXPECT_EQ(t.ihm->bilan().join(u'\n'), QString());
    t.e.ReponseTropPercuListe[1] = 7;
    for (const bool coche : {false, true}) {
        SCOPED_TRACE(coche);
        ChangerMultiples(t.e, t.v, coche);
        EXPECT_EQ(t.e.ReponseTropPercuListe[1], 0);
        t.ihm->attendreMessage(Reponse::Non, QStringLiteral("Doit on intégrer le trop perçu"));
        definir();
        EXPECT_EQ(t.ihm->bilan().join(u'\n'), QString());
    }
    EXPECT_EQ(t.e.TropPercuDossier, montant("10"));
}

// More than the selection owes is refused: nothing is defined.
TEST(ValidationPaiements, PaiementDImpayesTropGrand) {
    Validation t;
    impayes(t);
    t.charger();
    ChoisirListeImpayes(t.e, 1);
    choisir(t.e.impayes[1], {0});
    t.saisies = {saisie(2, "25.01")};
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le montant du paiement (25,01) dépasse le reste dû"),
                           QStringLiteral("Paiement"));
    DefinirPaiementImpayes(t.e, t.v);
    EXPECT_EQ(t.e.impayes[1].lignes[0].etat, etat_impaye::NonTraite);
    EXPECT_EQ(t.e.MontantTotalRegle, Montant());
    // Closing in CTA mode with nothing to collect asks nothing.
    t.e.modeCTA = true;
    EXPECT_TRUE(AnnulerValidPmts(t.e, t.v));
}

} // namespace
