// Payment rows: every mode in both currencies, the paying body of a
// third-party payment, groups, rewrites and reads, counts per receipt, the
// export index and the choice after a failed card debit; then the payment
// groups.
#include "BaseRecettesTest.h"

#include "common/MonnaieCourante.h"
#include "foundation/Dates.h"
#include "receipts/Banques.h"
#include "receipts/GroupesPaiements.h"
#include "receipts/Paiements.h"
#include "receipts/Recettes.h"

namespace {

using test::PosteRecettes;

Montant montant(const char* texte) {
    return ConvertirEnMontant(QString::fromUtf8(texte));
}

DetailPaiement paiement(const char* monnaie, const char* somme, std::int16_t mode,
                        const QString& payeur = QStringLiteral("MARTIN")) {
    DetailPaiement p;
    p.date = QDate(2001, 3, 15);
    p.monnaie = QString::fromUtf8(monnaie);
    p.montant = montant(somme);
    p.mode = mode;
    p.payeur = payeur;
    return p;
}

// A new payment of the receipt; its key.
std::int32_t nouveau(PosteRecettes& poste, std::int32_t recu, const DetailPaiement& p,
                     std::int32_t groupe = 0, const QString& tp = {}) {
    std::int32_t id = 0;
    EXPECT_TRUE(EnregistrerPaiement(poste.recettes, poste.bases, id, recu, p, tp, 0, groupe));
    EXPECT_NE(id, 0);
    return id;
}

QString champ(const PosteRecettes& poste, std::int32_t id, const char* colonne) {
    return poste.sql(QStringLiteral("SELECT \"%1\" FROM PAIEMENTS WHERE IdEnreg = %2")
                         .arg(QString::fromUtf8(colonne))
                         .arg(id));
}

Montant montantStocke(const PosteRecettes& poste, std::int32_t id, const char* colonne) {
    return Montant::depuisDixMilliemes(champ(poste, id, colonne).toLongLong());
}

TEST(Paiements, ChaqueModeDansLesDeuxMonnaies) {
    PosteRecettes poste;
    const struct {
        const char* monnaie;
        const char* somme;
        const char* lettre;
        const char* francs;
        const char* euros;
    } cas[] = {
        {"F", "100", "F", "100", "15.24"},     {"E", "10", "E", "65.60", "10"},
        {" e", "10", "E", "65.60", "10"},      {"Euros", "1", "E", "6.56", "1"},
        {"", "100", "F", "100", "15.24"},      {"X", "6.55957", "F", "6.55957", "1"},
        {"F", "-12.5", "F", "-12.5", "-1.91"},
    };
    for (const std::int16_t mode : {0, 1, 2, 3, 4, 50, 99, 100})
        for (const auto& c : cas) {
            const std::int32_t id = nouveau(poste, 7, paiement(c.monnaie, c.somme, mode));
            EXPECT_EQ(champ(poste, id, "Monnaie"), QString::fromUtf8(c.lettre)) << c.monnaie;
            EXPECT_EQ(montantStocke(poste, id, "Montant"), montant(c.francs)) << c.monnaie << " " << c.somme;
            EXPECT_EQ(montantStocke(poste, id, "Montant_E"), montant(c.euros)) << c.monnaie << " " << c.somme;
            EXPECT_EQ(champ(poste, id, "Mode").toInt(), mode);
            EXPECT_EQ(champ(poste, id, "ID"), QStringLiteral("7"));
            EXPECT_EQ(champ(poste, id, "FlagBordereau"), QStringLiteral("0"));
            EXPECT_EQ(champ(poste, id, "Date"), QStringLiteral("2001-03-15"));
            EXPECT_EQ(champ(poste, id, "IndexVorna").size(), 6);
        }
    EXPECT_EQ(NbPaiementsFS(poste.recettes, poste.bases, 7), 8 * 7);
    EXPECT_EQ(NbPaiementsFS(poste.recettes, poste.bases, 8), 0);
    EXPECT_EQ(NbPaiementsFS(poste.recettes, poste.bases, 0), -1);
}

TEST(Paiements, LigneDeTexteChampsCoupesEtOrganismePayeur) {
    PosteRecettes poste;
    std::int32_t id = 0, groupe = 0;
    // An empty text writes nothing.
    EXPECT_TRUE(
        EnregistrerLignePaiement(poste.recettes, poste.bases, id, 1, QString(), QString(), 0, groupe));
    EXPECT_EQ(id, 0);
    // A cheque given as a text, cut to the widths of its fields; a name with
    // an apostrophe and quotes is stored as typed.
    const QString payeur = QStringLiteral("D'ALBRET \"LE\" ") + QString(110, u'X');
    const QString texte = QStringLiteral("15/03/2001|45.73|F|CHQ|%1|%2|HP|CCP|30/03/2001 et plus")
                              .arg(payeur, QString(60, u'9'));
    ASSERT_TRUE(EnregistrerLignePaiement(poste.recettes, poste.bases, id, 3, texte, QString(), 0, groupe));
    EXPECT_EQ(champ(poste, id, "NomPayeur"), payeur.left(100));
    EXPECT_EQ(champ(poste, id, "NumCheque"), QString(50, u'9'));
    EXPECT_EQ(champ(poste, id, "Date encaissement"), QStringLiteral("30/03/2001"));
    EXPECT_EQ(champ(poste, id, "CCP"), QStringLiteral("-1"));
    EXPECT_EQ(champ(poste, id, "HorsPlace"), QStringLiteral("-1"));
    EXPECT_TRUE(champ(poste, id, "IdGroupePmt").toInt() == 0);

    // Third-party payments: the paying body from the label, for mode 99 only.
    const struct {
        std::int16_t mode;
        const char* libelle;
        const char *regime, *caisse, *centre, *mutuelle;
    } cas[] = {
        {99, "AMO 01/751/1234", "01", "751", "1234", ""},
        {99, "AMC 123456789012 01/751/1234", "01", "751", "1234", "1234567890"},
        {99, "MARTIN", "", "", "", ""},
        {2, "AMO 01/751/1234", "<nul>", "<nul>", "<nul>", "<nul>"},
    };
    for (const auto& c : cas) {
        std::int32_t tp = 0, g = 0;
        DetailPaiement p = paiement("E", "10", c.mode);
        ASSERT_TRUE(
            EnregistrerPaiement(poste.recettes, poste.bases, tp, 3, p, QString::fromUtf8(c.libelle), 0, g));
        const auto lu = [&](const char* col) {
            return poste.sql(
                QStringLiteral("SELECT COALESCE(\"%1\", '<nul>') FROM PAIEMENTS WHERE IdEnreg = %2")
                    .arg(QString::fromUtf8(col))
                    .arg(tp));
        };
        EXPECT_EQ(lu("Regime"), QString::fromUtf8(c.regime)) << c.libelle;
        EXPECT_EQ(lu("Caisse"), QString::fromUtf8(c.caisse)) << c.libelle;
        EXPECT_EQ(lu("Centre"), QString::fromUtf8(c.centre)) << c.libelle;
        EXPECT_EQ(lu("Mutuelle"), QString::fromUtf8(c.mutuelle)) << c.libelle;
        EXPECT_EQ(lu("Pointage"), c.mode == 99 ? QStringLiteral("0") : QStringLiteral("<nul>"));
    }
}

TEST(Paiements, GroupesALaCreationEtALaReecriture) {
    PosteRecettes poste;
    std::int32_t groupe = -1;
    std::int32_t tete = 0;
    ASSERT_TRUE(
        EnregistrerPaiement(poste.recettes, poste.bases, tete, 1, paiement("E", "10", 0), {}, 0, groupe));
    EXPECT_EQ(groupe, tete);
    EXPECT_EQ(champ(poste, tete, "IdGroupePmt").toInt(), tete);
    const std::int32_t membre = nouveau(poste, 2, paiement("E", "5", 0), groupe);
    EXPECT_EQ(champ(poste, membre, "IdGroupePmt").toInt(), tete);
    // Rewritten with group 0: the group stays.
    std::int32_t zero = 0, cle = membre;
    ASSERT_TRUE(
        EnregistrerPaiement(poste.recettes, poste.bases, cle, 99, paiement("E", "6", 1), {}, 0, zero));
    EXPECT_EQ(cle, membre);
    EXPECT_EQ(champ(poste, membre, "IdGroupePmt").toInt(), tete);
    EXPECT_EQ(champ(poste, membre, "ID"), QStringLiteral("2")); // the receipt never changes
    EXPECT_EQ(montantStocke(poste, membre, "Montant_E"), montant("6"));
    // Rewritten with -1: head of its own group.
    std::int32_t nouveauGroupe = -1;
    ASSERT_TRUE(EnregistrerPaiement(poste.recettes, poste.bases, cle, 2, paiement("E", "6", 1), {}, 0,
                                    nouveauGroupe));
    EXPECT_EQ(nouveauGroupe, membre);
    // A payment that is no longer there is not made again.
    std::int32_t absent = 9999, g = 0;
    EXPECT_FALSE(
        EnregistrerPaiement(poste.recettes, poste.bases, absent, 2, paiement("E", "6", 1), {}, 0, g));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")), QStringLiteral("2"));
}

TEST(Paiements, ModificationRemplacementEtLecture) {
    PosteRecettes poste;
    FixeMonnaie(poste.requete, 1);
    const std::int32_t id = nouveau(poste, 4, paiement("E", "10", 0), -1);
    const std::int32_t franc = nouveau(poste, 4, paiement("F", "100", 2));

    // -1 leaves both amounts and hands back the stored one.
    Montant m = kMontantInchange;
    ASSERT_TRUE(ModifierPaiement(poste.recettes, poste.bases, id, QDate(2001, 4, 1), m, 1,
                                 QStringLiteral("DUPONT"), QStringLiteral("77"), true, false,
                                 QStringLiteral("02/04/2001"), 0));
    EXPECT_EQ(m, montant("10"));
    EXPECT_EQ(montantStocke(poste, id, "Montant"), montant("65.60"));
    EXPECT_EQ(champ(poste, id, "Mode"), QStringLiteral("1"));
    EXPECT_EQ(champ(poste, id, "IdGroupePmt"), QStringLiteral("0")); // out of its group
    // Another amount keeps the payment's currency.
    Montant vingt = montant("20");
    ASSERT_TRUE(ModifierPaiement(poste.recettes, poste.bases, franc, QDate(2001, 4, 1), vingt, 2, {}, {},
                                 false, false, {}, 12));
    EXPECT_EQ(champ(poste, franc, "Monnaie"), QStringLiteral("F"));
    EXPECT_EQ(montantStocke(poste, franc, "Montant"), montant("20"));
    EXPECT_EQ(montantStocke(poste, franc, "Montant_E"), montant("3.05"));
    EXPECT_EQ(champ(poste, franc, "IdGroupePmt"), QStringLiteral("12"));
    Montant inchange = kMontantInchange;
    EXPECT_FALSE(ModifierPaiement(poste.recettes, poste.bases, 5555, QDate(2001, 4, 1), inchange, 2, {}, {},
                                  false, false, {}, 0));
    EXPECT_EQ(inchange, kMontantInchange);

    // The currency letter only; a new export index when one is given.
    const QString index = champ(poste, franc, "IndexVorna");
    ASSERT_TRUE(RemplacerPaiement(poste.recettes, poste.bases, poste.requete, franc, QDate(2001, 5, 1), 1, 0,
                                  QStringLiteral("X"), QStringLiteral("1"), false, true, {}, 0, QString()));
    EXPECT_EQ(champ(poste, franc, "IndexVorna"), index);
    EXPECT_EQ(montantStocke(poste, franc, "Montant"), montant("20"));
    DetailPaiement lu;
    std::int32_t groupe = -5;
    ASSERT_TRUE(LirePaiement(poste.recettes, poste.bases, franc, -1, lu, groupe));
    EXPECT_EQ(lu.monnaie, QStringLiteral("E"));
    EXPECT_EQ(lu.montant, montant("3.05"));
    EXPECT_EQ(lu.date, QDate(2001, 5, 1));
    EXPECT_EQ(lu.mode, 0);
    EXPECT_TRUE(lu.horsPlace);
    EXPECT_EQ(groupe, 0);
    ASSERT_TRUE(RemplacerPaiement(poste.recettes, poste.bases, poste.requete, franc, QDate(2001, 5, 1), -1, 4,
                                  {}, {}, false, false, {}, 9, QStringLiteral("1234567")));
    EXPECT_EQ(champ(poste, franc, "IndexVorna"), QStringLiteral("123456"));
    EXPECT_EQ(champ(poste, franc, "Monnaie"), QStringLiteral("E")); // the run's currency
    EXPECT_FALSE(RemplacerPaiement(poste.recettes, poste.bases, poste.requete, 5555, QDate(), 1, 0, {}, {},
                                   false, false, {}, 0, {}));

    // Wanted currency: 1 Euros, anything else Francs, whatever the row holds.
    ASSERT_TRUE(LirePaiement(poste.recettes, poste.bases, id, 0, lu, groupe));
    EXPECT_EQ(lu.monnaie, QStringLiteral("F"));
    EXPECT_EQ(lu.montant, montant("65.60"));
    EXPECT_EQ(lu.payeur, QStringLiteral("DUPONT"));
    EXPECT_EQ(lu.numCheque, QStringLiteral("77"));
    EXPECT_EQ(lu.dateDiff, QStringLiteral("02/04/2001"));
    ASSERT_TRUE(LirePaiement(poste.recettes, poste.bases, id, 1, lu, groupe));
    EXPECT_EQ(lu.monnaie, QStringLiteral("E"));
    EXPECT_EQ(lu.montant, montant("10"));
    // A deferred date that is no date is handed back empty.
    poste.executer(QStringLiteral("UPDATE PAIEMENTS SET \"Date encaissement\" = 'bientôt', Monnaie = NULL "
                                  "WHERE IdEnreg = %1")
                       .arg(id));
    ASSERT_TRUE(LirePaiement(poste.recettes, poste.bases, id, -1, lu, groupe));
    EXPECT_TRUE(lu.dateDiff.isEmpty());
    EXPECT_EQ(lu.monnaie, QStringLiteral("F"));
    // A key that names no payment: true with everything cleared.
    ASSERT_TRUE(LirePaiement(poste.recettes, poste.bases, 5555, 1, lu, groupe));
    EXPECT_EQ(lu.date, DateZero().date());
    EXPECT_EQ(lu.montant, Montant());
    EXPECT_EQ(lu.mode, 0);
    EXPECT_TRUE(lu.payeur.isEmpty() && lu.monnaie.isEmpty());

    EXPECT_EQ(IdFSoinsDuPaiement(poste.recettes, poste.bases, id), 4);
    EXPECT_EQ(IdFSoinsDuPaiement(poste.recettes, poste.bases, 5555), 0);
}

TEST(Paiements, BaseFermeeRienNEstLuNiEcrit) {
    PosteRecettes poste(false);
    std::int32_t id = 0, groupe = 0;
    EXPECT_FALSE(
        EnregistrerPaiement(poste.recettes, poste.bases, id, 1, paiement("E", "1", 0), {}, 0, groupe));
    EXPECT_FALSE(EnregistrerLignePaiement(poste.recettes, poste.bases, id, 1,
                                          QStringLiteral("15/03/2001|1.00|E|ESP|A||||"), {}, 0, groupe));
    DetailPaiement lu;
    EXPECT_FALSE(LirePaiement(poste.recettes, poste.bases, 1, -1, lu, groupe));
    EXPECT_EQ(IdFSoinsDuPaiement(poste.recettes, poste.bases, 1), 0);
    EXPECT_EQ(NbPaiementsFS(poste.recettes, poste.bases, 1), -1);
    EXPECT_FALSE(SupprimerPaiementGroupe(poste.recettes, poste.bases, 1, true, true));
    EXPECT_TRUE(ListePaiementsGroupe(poste.recettes, poste.bases, 1).isEmpty());
    EXPECT_EQ(TotalGroupePaiements(poste.bases, 1, true), Montant());
}

// The export index: above every index stored, old ones ("HHNNcc") included,
// and above every one given in the run, even when it was never stored.
TEST(IndexVorna, JamaisDonneDeuxFois) {
    PosteRecettes poste;
    EXPECT_EQ(NouvelIndexVorna(poste.recettes, poste.bases), QStringLiteral("000001"));
    EXPECT_EQ(NouvelIndexVorna(poste.recettes, poste.bases), QStringLiteral("000002"));
    poste.executer(QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, IndexVorna) VALUES (1, '140559'), "
                                  "(2, 'ABCDEF'), (3, '99'), (4, '0999999'), (5, NULL)"));
    EXPECT_EQ(NouvelIndexVorna(poste.recettes, poste.bases), QStringLiteral("140560"));
    const std::int32_t id = nouveau(poste, 1, paiement("E", "1", 2));
    EXPECT_EQ(champ(poste, id, "IndexVorna"), QStringLiteral("140561"));
    // Another workstation stored a higher one meanwhile.
    poste.executer(QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, IndexVorna) VALUES (100, '235959')"));
    EXPECT_EQ(NouvelIndexVorna(poste.recettes, poste.bases), QStringLiteral("235960"));
    // Six digits at most: once 999999 is given, none more, and no payment
    // is stored without one.
    poste.executer(QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, IndexVorna) VALUES (101, '999998')"));
    EXPECT_EQ(NouvelIndexVorna(poste.recettes, poste.bases), QStringLiteral("999999"));
    EXPECT_TRUE(NouvelIndexVorna(poste.recettes, poste.bases).isEmpty());
    std::int32_t cle = 0, groupe = 0;
    EXPECT_FALSE(
        EnregistrerPaiement(poste.recettes, poste.bases, cle, 1, paiement("E", "1", 2), {}, 0, groupe));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE IndexVorna IS NULL")),
              QStringLiteral("1"));
}

// The newest receipt and payment deleted, then another stored: new keys
// and a new export index, never those of the deleted ones, in the same run
// or the next; a write rolled back gives back nothing it did not store.
TEST(Compteurs, UnNumeroSupprimeNestJamaisRedonne) {
    PosteRecettes poste;
    poste.recettes.feuilleSoinsPaiement.Nom = QStringLiteral("MARTIN");
    const auto recette = [&poste] {
        return EnregistrerRecetteFS(poste.recettes, poste.bases, QStringLiteral("E"), QString());
    };
    const std::int32_t r1 = recette();
    const std::int32_t r2 = recette();
    ASSERT_NE(r1, 0);
    ASSERT_GT(r2, r1);
    nouveau(poste, r1, paiement("E", "10", 0));
    const std::int32_t p2 = nouveau(poste, r2, paiement("E", "20", 0));
    const QString index2 = champ(poste, p2, "IndexVorna");
    ASSERT_TRUE(SupprimerRecette(poste.recettes, poste.bases, *poste.ihm, r2));
    ASSERT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE IdEnreg = %1").arg(p2)),
              QStringLiteral("0"));

    const std::int32_t r3 = recette();
    const std::int32_t p3 = nouveau(poste, r3, paiement("E", "30", 0));
    EXPECT_GT(r3, r2);
    EXPECT_GT(p3, p2);
    EXPECT_GT(champ(poste, p3, "IndexVorna").toInt(), index2.toInt());

    // The next run (the run's own last index forgotten) after deleting the
    // newest again.
    ASSERT_TRUE(SupprimerRecette(poste.recettes, poste.bases, *poste.ihm, r3));
    poste.recettes.DernierIndexVorna = 0;
    const std::int32_t r4 = recette();
    const std::int32_t p4 = nouveau(poste, r4, paiement("E", "40", 0));
    EXPECT_GT(r4, r3);
    EXPECT_GT(p4, p3);
    EXPECT_GT(champ(poste, p4, "IndexVorna").toInt(), champ(poste, p3, "IndexVorna").toInt());

    // A row written by a program that keeps no mark stays below the next.
    poste.executer(QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, IndexVorna) VALUES (500, '000900')"));
    EXPECT_EQ(nouveau(poste, r4, paiement("E", "1", 0)), 501);
}

// A base the old program numbered holds no mark: its newest receipt and
// payment deleted (as a receipt, and as a payment alone), the next take
// numbers and an export index above theirs all the same.
TEST(Compteurs, UneBaseSansMarqueNeRedonnePasLesNumerosDesLignesSupprimees) {
    for (const bool recuEntier : {true, false}) {
        SCOPED_TRACE(recuEntier ? "reçu supprimé" : "paiement supprimé");
        PosteRecettes poste;
        poste.executer(QStringLiteral("INSERT INTO FSOINS (ID, Nom) VALUES (700, 'ANCIEN')"));
        poste.executer(QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Monnaie, Montant, Montant_E, "
                                      "IndexVorna) VALUES (900, 700, 'E', 10000, 10000, '000900')"));
        if (recuEntier) {
            ASSERT_TRUE(SupprimerRecette(poste.recettes, poste.bases, *poste.ihm, 700));
        } else {
            ASSERT_TRUE(SupprimerPaiementGroupe(poste.recettes, poste.bases, 900, false, true).has_value());
        }
        poste.recettes.feuilleSoinsPaiement.Nom = QStringLiteral("MARTIN");
        const std::int32_t recu =
            EnregistrerRecetteFS(poste.recettes, poste.bases, QStringLiteral("E"), QString());
        const std::int32_t id = nouveau(poste, recu, paiement("E", "30", 0));
        if (recuEntier) {
            EXPECT_GT(recu, 700);
        }
        EXPECT_GT(id, 900);
        EXPECT_GT(champ(poste, id, "IndexVorna").toInt(), 900);
    }
}

// The same for the practice's bank accounts: the newest one deleted, the
// next one added takes a number above it.
TEST(Compteurs, UneBanqueSupprimeeGardeSonNumero) {
    PosteRecettes poste;
    poste.executer(QStringLiteral("INSERT INTO BANQUES (IdAuto, Libelle) VALUES (40, 'ANCIENNE')"));
    ASSERT_TRUE(SupprimerBanque(poste.bases, 40));
    EXPECT_TRUE(SupprimerBanque(poste.bases, 40)); // gone already: nothing to do
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM BANQUES")), QStringLiteral("0"));
    EXPECT_EQ(EcrireBanque(poste.bases, 0, test::BanqueDuCabinet(), QStringLiteral("NOUVELLE"), {}), 41);
}

TEST(ChoisirOptionPaiementCB, OptionDeLaFenetreOuZeroSansElle) {
    DialoguesCommuns communs;
    EXPECT_EQ(ChoisirOptionPaiementCB(communs), 0);
    QString ouverte;
    int option = 1;
    communs.ouvrirFenetre = [&](const QString& nom, const std::function<void(QObject&)>&) {
        ouverte = nom;
        return option;
    };
    EXPECT_EQ(ChoisirOptionPaiementCB(communs), 1);
    EXPECT_EQ(ouverte, QStringLiteral("pbPmtCB"));
    option = 0;
    EXPECT_EQ(ChoisirOptionPaiementCB(communs), 0);
    option = 7; // anything but "record anyway" goes back to the entry
    EXPECT_EQ(ChoisirOptionPaiementCB(communs), 0);
}

// Group 12 headed by payment 12, with members 15 and 17: the ids the
// examples use, made by the base's own numbering.
struct Groupe12 : PosteRecettes {
    Groupe12() {
        executer(
            QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Monnaie, Montant, Montant_E, IdGroupePmt) "
                           "VALUES (12, 1, 'E', 656000, 100040, 12), (15, 2, 'E', 328000, 50040, 12), "
                           "(16, 3, 'E', 10000, 10000, 0), (17, 4, 'F', 100000, 15200, 12), "
                           "(18, 5, 'E', 10000, 10000, 13)"));
    }
};

TEST(GroupesPaiements, ListeEtTotaux) {
    Groupe12 g;
    EXPECT_EQ(ListePaiementsGroupe(g.recettes, g.bases, 12), QStringLiteral("12,15,17,"));
    EXPECT_TRUE(ListePaiementsGroupe(g.recettes, g.bases, 0).isEmpty());
    EXPECT_TRUE(ListePaiementsGroupe(g.recettes, g.bases, 14).isEmpty());
    // The plain sum of the column of the currency asked for.
    EXPECT_EQ(TotalGroupePaiements(g.bases, 12, true), montant("16.528"));
    EXPECT_EQ(TotalGroupePaiements(g.bases, 12, false), montant("108.4"));
    EXPECT_EQ(TotalGroupePaiements(g.bases, 0, true), Montant());
    // The head listed first even when it is not the first in the index.
    g.executer(QStringLiteral("UPDATE PAIEMENTS SET IdGroupePmt = 15 WHERE IdGroupePmt = 12"));
    EXPECT_EQ(ListePaiementsGroupe(g.recettes, g.bases, 15), QStringLiteral("15,12,17,"));
}

TEST(GroupesPaiements, SuppressionDuPaiementOuDuGroupe) {
    Groupe12 g;
    // The member alone, even the head: the others stay in the group.
    EXPECT_EQ(SupprimerPaiementGroupe(g.recettes, g.bases, 12, false, true), montant("10"));
    EXPECT_EQ(ListePaiementsGroupe(g.recettes, g.bases, 12), QStringLiteral("15,17,"));
    // A payment of no group, with the whole-group flag: itself alone.
    EXPECT_EQ(SupprimerPaiementGroupe(g.recettes, g.bases, 16, true, true), montant("1"));
    // The whole group: each amount rounded to the cent before the sum.
    EXPECT_EQ(SupprimerPaiementGroupe(g.recettes, g.bases, 17, true, true), montant("6.52"));
    EXPECT_EQ(g.sql(QStringLiteral("SELECT GROUP_CONCAT(IdEnreg) FROM PAIEMENTS")), QStringLiteral("18"));
    EXPECT_FALSE(SupprimerPaiementGroupe(g.recettes, g.bases, 12, true, true).has_value());

    Groupe12 h;
    EXPECT_EQ(SupprimerPaiementGroupe(h.recettes, h.bases, 15, true, false), montant("108.40"));
    Groupe12 arrondis;
    arrondis.executer(QStringLiteral("UPDATE PAIEMENTS SET Montant_E = 100040 WHERE IdEnreg = 12"));
    arrondis.executer(QStringLiteral("UPDATE PAIEMENTS SET Montant_E = 50040 WHERE IdEnreg IN (15, 17)"));
    EXPECT_EQ(TotalGroupePaiements(arrondis.bases, 12, true), montant("20.012"));
    EXPECT_EQ(SupprimerPaiementGroupe(arrondis.recettes, arrondis.bases, 12, true, true), montant("20.00"));
}

// A deletion that fails part-way deletes nothing and says so.
TEST(GroupesPaiements, EchecEnCoursNeSupprimeRien) {
    Groupe12 g;
    g.executer(QStringLiteral("CREATE TRIGGER refus BEFORE DELETE ON PAIEMENTS WHEN OLD.IdEnreg = 17 "
                              "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    EXPECT_FALSE(SupprimerPaiementGroupe(g.recettes, g.bases, 12, true, true).has_value());
    EXPECT_EQ(g.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")), QStringLiteral("5"));
}

} // namespace
