// Whole runs of the remittance slips through the test console's entry
// "BRM", over one receipts base of a practice's size (thousands of cheques
// and cash payments in both currencies, a group, deferred cheques, cards
// and transfers): the criteria, an exclusion, an inclusion asked about for a
// deferred cheque, the sort, a bank chosen and edited, each kind of slip
// printed through the tests' print server and its payments marked, then
// absent from the next list; a preview marks nothing.
#include "ExecutionCarvonel.h"
#include "receipts/Banques.h"
#include "receipts/BaseRecettesTest.h"
#include "receipts/Recettes.h"
#include "support/BaseTemporaire.h"
#include "support/ServeurCups.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

namespace mp = mode_paiement;

// The practice's payments since February 2026, written in one transaction:
// on-the-spot cheques (two thirds in Euros), ten out-of-town ones, two
// cheques of one group, three deferred past the run's day, five from
// before the period; cash in both currencies; card payments and transfers
// in Euros. Two banks. Returns the base's bytes, empty when it failed.
QByteArray BaseRecettesCabinet() {
    test::PosteRecettes poste;
    EtatRecettes& recettes = poste.recettes;
    recettes.feuilleSoinsPaiement.Dossier = QStringLiteral("00123");
    recettes.feuilleSoinsPaiement.DateFS = QDate(2026, 2, 1);
    recettes.feuilleSoinsPaiement.Nom = QStringLiteral("DUPONT");
    const std::int32_t recu = EnregistrerRecetteFS(recettes, poste.bases, QStringLiteral("E"), {});
    if (recu <= 0) return {};
    bool ok = true;
    {
        TransactionRecettes t(poste.bases);
        const auto ajouter = [&](const char* monnaie, int n, std::int16_t mode, const QString& payeur,
                                 std::int32_t groupe = 0, const QDate& date = {}, int montant = 0,
                                 const QString& differe = {}, bool horsPlace = false) {
            DetailPaiement p;
            p.date = date.isValid() ? date : QDate(2026, 2, 1).addDays(n % 40);
            p.monnaie = QString::fromLatin1(monnaie);
            p.montant = ConvertirEnMontant(QString::number(montant ? montant : 10 + n % 50));
            p.mode = mode;
            p.payeur = payeur;
            p.numCheque = mode == mp::Cheque ? QString::number(100000 + n) : QString();
            p.dateDiff = differe;
            p.horsPlace = horsPlace;
            std::int32_t id = 0;
            ok = EnregistrerPaiement(recettes, poste.bases, id, recu, p, {}, 0, groupe) && ok;
            return groupe;
        };
        const auto payeur = [](int n) { return QStringLiteral("PAYEUR %1").arg(n, 4, 10, QLatin1Char('0')); };
        for (int n = 0; n < 2000; ++n)
            ajouter(n % 3 ? "E" : "F", n, mp::Cheque, payeur(n));
        for (int n = 0; n < 10; ++n)
            ajouter("E", 3000 + n, mp::Cheque, QStringLiteral("HORS PLACE %1").arg(n), 0, {}, 0, {}, true);
        const std::int32_t groupe = ajouter("E", 7, mp::Cheque, QStringLiteral("GROUPE A"), -1);
        ajouter("E", 8, mp::Cheque, QStringLiteral("GROUPE B"), groupe);
        for (int n = 1; n <= 3; ++n)
            ajouter("E", 4000 + n, mp::Cheque, QStringLiteral("DIFFERE %1").arg(n), 0, QDate(2026, 3, 10),
                    1000 - n, QStringLiteral("20/04/2026"));
        for (int n = 0; n < 5; ++n)
            ajouter("E", 5000 + n, mp::Cheque, QStringLiteral("ANCIEN %1").arg(n), 0, QDate(2025, 12, 1),
                    555);
        for (int n = 0; n < 800; ++n)
            ajouter(n % 2 ? "E" : "F", n, mp::Especes, payeur(n));
        for (int n = 0; n < 30; ++n) {
            ajouter("E", n, mp::CarteBancaire, QStringLiteral("CARTE %1").arg(n));
            ajouter("E", n, mp::Virement, QStringLiteral("VIREMENT %1").arg(n));
        }
        if (!ok || t.valider().echec()) return {};
    }
    for (const char* libelle : {"Banque du cabinet", "Banque postale"})
        if (EcrireBanque(poste.bases, 0, test::BanqueDuCabinet(), QString::fromLatin1(libelle), {}) == 0)
            return {};
    poste.bases.espace.fermerTout();
    QFile f(poste.cheminRecettes());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct BordereauxRun : ::testing::Test {
    LecteurDemo lecteur;
    ExecutionCarvonel run;

    int brm(const QStringList& script) {
        return run.executerEntree(QStringLiteral("BRM"), script, kDateDemo);
    }
    QString sql(const QString& requete) const {
        return test::lireSql(run.cheminEchange(kFichierBaseRecettes), requete);
    }
    QString marques(const QString& condition = QStringLiteral("1")) const {
        return sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE FlagBordereau <> 0 AND (%1)")
                       .arg(condition));
    }
    QString journal() const { return run.journal().join(u'\n'); }
};

const QString kCriteres = QStringLiteral("DateDeb=01/02/2026\tcbMonnaie=Euro\tbtRechercher");

} // namespace

TEST_F(BordereauxRun, BordereauxDeLaConsole) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    const QByteArray base = BaseRecettesCabinet();
    ASSERT_FALSE(base.isEmpty());
    ASSERT_TRUE(run.ecrireFichier(kFichierBaseRecettes, base));
    // The slip printed from the window; its text, empty when none came.
    const auto imprime = [&serveur]() {
        const auto pdf = serveur.attendreSortie();
        if (!pdf) return QString();
        return test::textePdf(*pdf);
    };

    // A preview: shown, nothing marked, nothing printed.
    serveur.viderSortie();
    run.ecrireParametre(64, QStringLiteral("A"));
    ASSERT_EQ(brm({kCriteres, QStringLiteral("mnu_Imp_std"), QStringLiteral("Annuler"),
                   QStringLiteral("btFermer")}),
              0)
        << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("\tApercuEtat\t"))) << journal().toStdString();
    EXPECT_EQ(marques(), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(serveur.sortie()));
    run.ecrireParametre(64, QString());

    // On-the-spot cheques in Euros of the period, sorted by amount, largest
    // first: the three deferred cheques come first, left out; the fourth row
    // is left out by hand; of the first two deferred, the first stays out
    // (No to the question), the second goes in. The second bank, its holder
    // changed, takes the slip.
    serveur.viderSortie();
    ASSERT_EQ(
        brm({kCriteres, QStringLiteral("cbTri=Montant\tcbOrdreTri=Décroissant\tlstOperations=3\tbtExclure"),
             QStringLiteral("lstOperations=0,1\tbtInclure"), QStringLiteral("Non"), QStringLiteral("Oui"),
             QStringLiteral("cbBanque=Banque postale\tbtBanques"),
             QStringLiteral("txtLigne1=DOCTEUR MARTIN PAUL\tbtValiderModifs"), QStringLiteral("OKButton"),
             QStringLiteral("mnu_Imp_std"), QStringLiteral("Oui"), QStringLiteral("btFermer")}),
        0)
        << journal().toStdString();
    const QString cheques = imprime();
    EXPECT_TRUE(cheques.contains(QStringLiteral("BORDEREAU DE REMISE DE CHÈQUES"))) << cheques.toStdString();
    EXPECT_TRUE(cheques.contains(QStringLiteral("Banque : Banque postale")));
    EXPECT_TRUE(cheques.contains(QStringLiteral("DOCTEUR MARTIN PAUL")));
    EXPECT_EQ(sql(QStringLiteral("SELECT Titulaire FROM BANQUES WHERE Libelle = 'Banque postale'")),
              QStringLiteral("DOCTEUR MARTIN PAUL"));
    EXPECT_TRUE(cheques.contains(QStringLiteral("1334 paiement(s)")));
    EXPECT_EQ(marques(), QStringLiteral("1335"));
    EXPECT_EQ(marques(QStringLiteral("NomPayeur LIKE 'DIFFERE%'")), QStringLiteral("1"));
    EXPECT_EQ(marques(QStringLiteral("NomPayeur LIKE 'GROUPE%'")), QStringLiteral("2"));
    EXPECT_EQ(marques(QStringLiteral("NomPayeur LIKE 'ANCIEN%' OR NomPayeur LIKE 'HORS PLACE%'")),
              QStringLiteral("0"));

    // The sort: the deferred cheque let in first, the two left out nowhere.
    EXPECT_LT(cheques.indexOf(QStringLiteral("DIFFERE 2")), cheques.indexOf(QStringLiteral("PAYEUR ")));
    EXPECT_FALSE(cheques.contains(QStringLiteral("DIFFERE 1")) ||
                 cheques.contains(QStringLiteral("DIFFERE 3")));
    EXPECT_TRUE(cheques.contains(QStringLiteral("Total remis :   46 971,00 E")))
        << cheques.right(300).toStdString();

    // The other kinds, each of its own run: cash in Francs (one row of the
    // total), card payments and transfers in Euros; then the cheques again,
    // whose list holds only the row left out by hand (the deferred two stay
    // out and are not printed).
    struct Cas {
        const char* nom;
        QString criteres;
        QString impression;
        QStringList attendus;
        QString payeurs; // the payments marked by this slip
        int nombre;
    };
    const Cas cas[] = {
        {"espèces",
         QStringLiteral("DateDeb=01/02/2026\tcbTypePaiement=Espèces\tcbMonnaie=Franc\tbtRechercher"),
         QStringLiteral("btImprimer"),
         {QStringLiteral("BORDEREAU DE REMISE D'ESPÈCES"), QStringLiteral("Espèces remises le 15/03/2026"),
          QStringLiteral("13 600,00")},
         QStringLiteral("Mode = 2 AND Monnaie <> 'E'"),
         400},
        {"cartes",
         QStringLiteral("DateDeb=01/02/2026\tcbTypePaiement=Carte Bancaire\tcbMonnaie=Euro\tbtRechercher"),
         QStringLiteral("mnu_Imp_std"),
         {QStringLiteral("BORDEREAU DE REMISE EN BANQUE"), QStringLiteral("CARTE 29"),
          QStringLiteral("30 paiement(s)"), QStringLiteral("735,00")},
         QStringLiteral("NomPayeur LIKE 'CARTE%'"),
         30},
        {"virements",
         QStringLiteral("DateDeb=01/02/2026\tcbTypePaiement=Virements\tcbMonnaie=Euro\tbtRechercher"),
         QStringLiteral("mnu_Imp_std"),
         {QStringLiteral("BORDEREAU DE REMISE EN BANQUE"), QStringLiteral("VIREMENT 29"),
          QStringLiteral("30 paiement(s)"), QStringLiteral("735,00")},
         QStringLiteral("NomPayeur LIKE 'VIREMENT%'"),
         30},
        {"chèques restants",
         kCriteres,
         QStringLiteral("mnu_Imp_std"),
         {QStringLiteral("BORDEREAU DE REMISE DE CHÈQUES"), QStringLiteral("1 paiement(s)"),
          QStringLiteral("59,00 E")},
         QStringLiteral("Mode = 0 AND Monnaie = 'E' AND HorsPlace = 0 AND FlagBordereau <> 0"),
         1336},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.viderSortie();
        ASSERT_EQ(brm({c.criteres, c.impression, QStringLiteral("Oui"), QStringLiteral("btFermer")}), 0)
            << journal().toStdString();
        const QString texte = imprime();
        for (const QString& attendu : c.attendus)
            EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
        EXPECT_EQ(marques(c.payeurs), QString::number(c.nombre));
    }
    EXPECT_EQ(marques(), QString::number(1335 + 400 + 30 + 30 + 1));
    // What stays: the deferred two, the cheques of before the period, the
    // out-of-town ones and the payments in the other currency.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT group_concat(NomPayeur) FROM (SELECT NomPayeur FROM PAIEMENTS WHERE "
                           "FlagBordereau = 0 AND Mode = 0 AND Monnaie = 'E' AND HorsPlace = 0 ORDER BY "
                           "NomPayeur)")),
        QStringLiteral("ANCIEN 0,ANCIEN 1,ANCIEN 2,ANCIEN 3,ANCIEN 4,DIFFERE 1,DIFFERE 3"));
}
