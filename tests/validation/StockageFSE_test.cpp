// The storage of a formatted care sheet: the FSE row and its receipt data
// written whole in one transaction, or nothing, and the answers.
#include "common/MonnaieCourante.h"
#include "common/NumeroFacture.h"
#include "platform/db/TableParCle.h"
#include "support/AutreProcessus.h"
#include "support/ContexteCartes.h"
#include "tariff/FeuilleSoins.h"
#include "validation/StockageFSE.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// NumeroFSE is not set here: each test gives its own, because a number can be stored only once in
// a base. The other values are chosen so that their stored form differs visibly from the input, in
// padding, order or length.
FeuilleSoins Feuille() {
    FeuilleSoins f;
    f.Date = QStringLiteral("15/03/2026");
    f.ModeSecurisation = 3;
    f.CodeRegime = QStringLiteral("01");
    f.CodeCaisse = QStringLiteral("751");
    f.CodeCentre = QStringLiteral("123");
    f.CodeDestinataire = QStringLiteral("751");
    f.CodeCentreInformatique = QStringLiteral("000");
    f.NumeroInterne = 42;
    f.NumeroImmatriculation = QStringLiteral("175017512345614");
    f.NomPatient = QStringLiteral("DURAND");
    f.PrenomPatient = QStringLiteral("PIERRE");
    f.DateNaissancePatient = QStringLiteral("15/01/1975");
    f.TotalFSE = Montant::depuisCentimes(2500);
    f.TotalAMO = Montant::depuisCentimes(1750);
    f.ModeTiersPayant = 2;
    // Longer than the 255 characters that the row and the receipt keep, so both have to cut it.
    f.Cotation = QString(300, u'C');
    // The explicit length of 10 (three bytes, then the seven letters) keeps the leading zero byte;
    // without it the array would end at that zero and be empty.
    f.GroupesFSE = QByteArray("\x00\x64\x05groupes", 10);
    f.NumeroFacturationPS = QStringLiteral("751123456");
    f.CodeCouvertureSoins = QStringLiteral("00100");
    f.ReponseRATP = true;
    f.FlagAccidentTravail = 1;
    f.DateAccidentTravail = QStringLiteral("01/03/2026");
    return f;
}

// What comes to the storage beside the sheet itself. The first test finds these three values again
// in CMU_complementaire, Regroupement and Facture B2.
DonneesFSE Donnees() {
    DonneesFSE d;
    d.TiersPayantCMU = true;
    d.Regroupement = "751123456ABC";
    // Four bytes, with a zero and a byte that is not valid UTF-8: the field must come back as
    // bytes, neither cut nor converted.
    d.FactureB2 = QByteArray("B2\x00\xFF", 4);
    return d;
}

// Gives each test its own context and two readers of the group base. They return nothing when the
// row cannot be read, which is how the tests establish that a storage left no trace.
struct Stockage : ::testing::Test {
    ContexteCartes c;
    Stockage() { FixeMonnaie(c.ctx.requete, 1); }
    // The FSE row is keyed by text, so the caller passes the number already padded to nine digits,
    // such as "000000007". Field names go through UTF-8 because some have accents.
    std::optional<db::Valeur> fse(const QString& numero, const char* champ) {
        return db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FSE"), {numero},
                                QString::fromUtf8(champ));
    }
    // The receipt data are keyed by the plain integer, unlike the FSE row.
    std::optional<db::Valeur> edition(qint32 numero, const char* champ) {
        return db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("EditionFacture"), {numero},
                                QString::fromUtf8(champ));
    }
};

} // namespace

TEST_F(Stockage, LigneFSEEtQuittanceEcritesEtReservationLiberee) {
    FeuilleSoins f = Feuille();
    f.NumeroFSE =
        numerofacture::NouveauNoFacture(c.ctx.bases, c.ctx.requete, c.ctx.horloge, c.ctx.dialogues.get());
    ASSERT_EQ(f.NumeroFSE, 1);
    // No row is stored yet: at this point the number exists only through its reservation.
    ASSERT_TRUE(numerofacture::ExisteFSE(c.ctx.bases, c.ctx.horloge, c.ctx.dialogues.get(),
                                         QStringLiteral("000000001")));
    ASSERT_TRUE(StockerFSE(c.ctx, f, Donnees()).ok());

    const QString n = QStringLiteral("000000001");
    struct Attendu {
        const char* champ;
        db::Valeur valeur;
    };
    // Each expected value is the stored form of what Feuille and Donnees give. Dates become year,
    // month, day, and the internal number 42 becomes "00042". "017510123751000" joins the regime
    // 01, the fund 751, the centre 123 padded to 0123, the recipient 751 and the computer centre
    // 000.
    const Attendu attendus[] = {
        {"Date facture", QStringLiteral("20260315")},
        {"Securisation", QStringLiteral("3")},
        {"Coordonées", QStringLiteral("017510123751000")},
        {"NoInterne", QStringLiteral("00042")},
        {"Nom Beneficiaire", QStringLiteral("DURAND PIERRE")},
        {"date Naissance", QStringLiteral("19750115")},
        {"Montant Total", Montant::depuisCentimes(2500)},
        {"Montant AMO", Montant::depuisCentimes(1750)},
        {"Monnaie", QStringLiteral("E")},
        {"Cotation", QString(255, u'C')},
        {"Tiers Payant", 2},
        {"CMU_complementaire", true},
        {"Regroupement", QStringLiteral("751123456ABC")},
        {"Groupe_Info", QByteArray("\x00\x64\x05groupes", 10)},
        {"Facture B2", QByteArray("B2\x00\xFF", 4)},
        {"DiffererEnvoi", 0},
        {"Date_accusé", QStringLiteral("00000000")},
        {"ModeMonnaie", 2},
        {"StatutTLA", 0},
        {"Archive", 0},
    };
    for (const Attendu& a : attendus) {
        SCOPED_TRACE(a.champ);
        const auto v = fse(n, a.champ);
        ASSERT_TRUE(v.has_value());
        // The accessor follows the kind of the expected value, so one table can mix texts,
        // amounts, integers, booleans and bytes. A kind added to the table needs its own case
        // here, or it is compared as text.
        switch (a.valeur.sorte()) {
        case db::Valeur::Sorte::Octets:
            EXPECT_EQ(v->octets(), a.valeur.octets());
            break;
        case db::Valeur::Sorte::Monnaie:
            EXPECT_EQ(v->montant(), a.valeur.montant());
            break;
        case db::Valeur::Sorte::OuiNon:
            EXPECT_EQ(v->oui(), a.valeur.oui());
            break;
        case db::Valeur::Sorte::Entier:
            EXPECT_EQ(v->entier(), a.valeur.entier());
            break;
        default:
            EXPECT_EQ(v->texte(), a.valeur.texte());
        }
    }
    // The fifteen digits are split for printing: the first thirteen, a space, then the last two.
    EXPECT_EQ(edition(1, "NoMatriculeSS")->texte(), QStringLiteral("1750175123456 14"));
    // 751123456 is printed in groups of 2, 1, 5 and 1 digits.
    EXPECT_EQ(edition(1, "Entete3")->texte(), QStringLiteral("Identification 75 1 12345 6"));
    // The end of the line comes from ReponseRATP, which Feuille sets to true.
    EXPECT_EQ(edition(1, "CodeCouverture")->texte(),
              QStringLiteral("Code Couverture 00100 Médecin Agréé RATP"));
    EXPECT_EQ(edition(1, "Accident")->texte(), QStringLiteral("Accident de Travail du 01/03/2026"));
    EXPECT_EQ(edition(1, "Cotation")->texte().size(), 255);
    EXPECT_EQ(edition(1, "MontantTotal")->montant(), Montant::depuisCentimes(2500));
    // The number is held by its row, no longer by a reservation.
    EXPECT_FALSE(db::valeurParCle(c.ctx.bases.BaseGroupe, numerofacture::kTableReservations, {n},
                                  QStringLiteral("No_Facture"))
                     .has_value());
    // With its reservation gone, number 1 must still count as used because of its row, so the next
    // one is 2.
    EXPECT_EQ(
        numerofacture::NouveauNoFacture(c.ctx.bases, c.ctx.requete, c.ctx.horloge, c.ctx.dialogues.get()), 2);
}

// A sheet whose number is already stored: nothing of the second attempt
// stays, not even the receipt data it replaced first.
TEST_F(Stockage, EchecNeLaisseRienDeLaTentative) {
    FeuilleSoins f = Feuille();
    // Set by hand, with no reservation taken: storing a sheet does not require one.
    f.NumeroFSE = 7;
    ASSERT_TRUE(StockerFSE(c.ctx, f, Donnees()).ok());
    // The name is the only difference between the two attempts, so a value left by the second
    // would show in the checks below.
    f.NomPatient = QStringLiteral("AUTRE");
    const db::Erreur e = StockerFSE(c.ctx, f, Donnees());
    EXPECT_TRUE(e.echec());
    // The receipt is the sensitive half: its replacement comes before the failure, so the old name
    // is back only if the whole transaction is undone.
    EXPECT_EQ(edition(7, "NomBeneficiaire")->texte(), QStringLiteral("DURAND PIERRE"));
    EXPECT_EQ(fse(QStringLiteral("000000007"), "Nom Beneficiaire")->texte(), QStringLiteral("DURAND PIERRE"));
    EXPECT_TRUE(ReponseStockageImpossible(f, e).startsWith(QStringLiteral("ERR")));
    // ERR0000 is the start of the answer for a secured sheet that was stored, so a failure must
    // not carry that number.
    EXPECT_FALSE(ReponseStockageImpossible(f, e).startsWith(QStringLiteral("ERR0000")));
}

// The receipt data that cannot be kept are told, and the care sheet is
// stored all the same: the table missing, then a table whose fields do not
// take the row.
TEST_F(Stockage, QuittanceNonMemoriseeMaisFSEStockee) {
    struct Cas {
        const char* nom;
        const char* preparation;
        const char* titre;
        const char* texte;
    };
    const Cas cas[] = {
        {"table absente", "DROP TABLE EditionFacture", "Erreur 3011",
         "Problème d'ouverture de la table 'EditionFacture'.\r\nMémorisation de la quittance impossible."},
        {"champs absents",
         "CREATE TABLE EditionFacture (NoFeuille INTEGER);"
         "CREATE UNIQUE INDEX \"EditionFacture.PrimaryKey\" ON EditionFacture (NoFeuille)",
         "Enregistrement des données de la quittance",
         "Erreur lors de la mémorisation de la quittance dans la table 'EditionFacture'.\r\nL'impression de "
         "cette quittance ne sera peut-être plus possible."},
    };
    // Both cases share the base of the fixture, so each needs its own number: 21, then 22.
    qint32 numero = 20;
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        // Run for each case, so that the second starts without a table too, whatever the first one
        // left.
        c.ctx.bases.BaseGroupe.executer(QStringLiteral("DROP TABLE IF EXISTS EditionFacture"));
        // The second preparation holds two statements, run one by one. The DROP of the first case
        // is skipped because the line above has already done it.
        for (const QString& sql : QString::fromUtf8(k.preparation).split(u';')) {
            if (!sql.startsWith(QLatin1String("DROP"))) {
                ASSERT_TRUE(c.ctx.bases.BaseGroupe.executer(sql).ok());
            }
        }
        // The box has to be announced before the storage starts, since it is answered during the
        // call.
        c.ihm->attendreMessage(dialogues::Reponse::OK, QString::fromUtf8(k.texte),
                               QString::fromUtf8(k.titre));
        FeuilleSoins f = Feuille();
        f.NumeroFSE = ++numero;
        // The failure on the receipt ends in a message, not in an error: the caller must see a
        // successful storage.
        EXPECT_TRUE(StockerFSE(c.ctx, f, Donnees()).ok());
        EXPECT_EQ(fse(QString::number(numero).rightJustified(9, u'0'), "Nom Beneficiaire")->texte(),
                  QStringLiteral("DURAND PIERRE"));
        // No receipt row can be read in either case: the first has no table, the second has one
        // that stayed empty.
        EXPECT_FALSE(edition(numero, "NoFeuille").has_value());
    }
}

// Another workstation holds the group base's write lock beyond the wait:
// the storage fails with the old engine's lock number, and leaves nothing.
TEST_F(Stockage, BaseVerrouilleeParUnAutrePoste) {
    // The wait is limited so that the storage gives up while the other process still holds the
    // lock, which is released only after the error has been checked.
    c.ctx.bases.espace.definirDelaiAttente(200);
    test::AutreProcessus autre;
    ASSERT_TRUE(
        autre.prendre(c.chemin(QStringLiteral("v_data3.mdb")), test::AutreProcessus::Verrou::Ecriture));
    FeuilleSoins f = Feuille();
    f.NumeroFSE = 9;
    const db::Erreur e = StockerFSE(c.ctx, f, Donnees());
    ASSERT_TRUE(e.echec());
    // The exact number is left open; the rule is that it stays within 3000 to 3999.
    EXPECT_GE(e.numero, 3000);
    EXPECT_LT(e.numero, 4000);
    // Released before the rows are read back, so that the lock cannot disturb the reads that look
    // for leftovers.
    autre.relacher();
    EXPECT_FALSE(fse(QStringLiteral("000000009"), "No_Facture").has_value());
    EXPECT_FALSE(edition(9, "NoFeuille").has_value());
    // The answer repeats the error number and gives the sheet number without padding: 9, not
    // 000000009.
    EXPECT_TRUE(ReponseStockageImpossible(f, e).startsWith(
        QStringLiteral("ERR%1 Facture 9 non enregistrée").arg(e.numero)));
}

namespace {
// The real ftruncate, which the replacement below calls. It must be saved before the replacement
// is installed, or the first truncation would go through a null pointer.
sqlite3_syscall_ptr g_ftruncateSysteme = nullptr;
bool g_journalVide = false; // whether the disk empties the journal before failing
// Limits the failure to one per case. The test resets it before each storage and checks it
// afterwards, to know that the failure really took place.
bool g_echecFait = false;
// The disk reports a failure once, when a journal is emptied, the commit's
// last step: having emptied it (the sheet is stored) or not (nothing is).
int tronquerJournalEnEchec(int fd, off_t taille) {
    // ftruncate receives only a descriptor, so the file name is found through the link that Linux
    // keeps for it under /proc/self/fd.
    char lien[64];
    char cible[4096] = {};
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    // readlink writes no final zero. Reading one byte less than the size of the zeroed buffer
    // keeps the name terminated for strcmp.
    const ssize_t n = ::readlink(lien, cible, sizeof cible - 1);
    const auto systeme = reinterpret_cast<int (*)(int, off_t)>(g_ftruncateSysteme);
    // "-journal" has 8 characters, so n > 8 keeps cible + n - 8 inside the buffer. It also rejects
    // the -1 of a failed readlink, in which case the real call is made. Files with another ending
    // are truncated normally.
    if (!g_echecFait && n > 8 && std::strcmp(cible + n - 8, "-journal") == 0) {
        // Set before returning, so that the truncations SQLite makes afterwards to recover
        // succeed.
        g_echecFait = true;
        // Emptying the rollback journal is what makes the transaction final. With the journal
        // emptied the new row stands although an error is reported; with the journal whole, SQLite
        // can still restore the former pages.
        if (g_journalVide) systeme(fd, taille);
        errno = EIO;
        return -1;
    }
    return systeme(fd, taille);
}
} // namespace

// A commit the disk fails is settled by the base: the sheet it holds is
// answered stored (the host would otherwise make it again, and the next
// run would publish it), the one it does not hold is answered not stored,
// without the doubt.
TEST_F(Stockage, CommitEchoueSurLeDisqueReponduSelonLaBase) {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    ASSERT_TRUE(vfs);
    g_ftruncateSysteme = vfs->xGetSystemCall(vfs, "ftruncate");
    ASSERT_TRUE(g_ftruncateSysteme);
    struct Cas {
        bool journalVide;
        std::int32_t numero;
    };
    // Sheet 11 has its journal emptied and must be found stored; sheet 12 keeps its journal and
    // must be found absent.
    for (const Cas cas : {Cas{true, 11}, Cas{false, 12}}) {
        SCOPED_TRACE(cas.journalVide ? "journal emptied" : "journal left whole");
        FeuilleSoins f = Feuille();
        f.NumeroFSE = cas.numero;
        g_journalVide = cas.journalVide;
        g_echecFait = false;
        // This replaces the call for the whole process, not just for this base, so it is installed
        // right before the storage and removed right after it.
        ASSERT_EQ(vfs->xSetSystemCall(vfs, "ftruncate",
                                      reinterpret_cast<sqlite3_syscall_ptr>(tronquerJournalEnEchec)),
                  SQLITE_OK);
        const db::Erreur e = StockerFSE(c.ctx, f, Donnees());
        // Restored before any check, because an ASSERT that fails leaves the test at once and
        // would leave the replacement in place for the tests that follow.
        vfs->xSetSystemCall(vfs, "ftruncate", g_ftruncateSysteme);
        // Without this check the case of sheet 11 would also pass if no journal had been
        // truncated, and would prove nothing about the failure.
        ASSERT_TRUE(g_echecFait) << "no journal emptied";
        // Pads to nine digits: 11 gives "000000011".
        const QString n = QStringLiteral("%1").arg(cas.numero, 9, 10, QLatin1Char('0'));
        if (cas.journalVide) {
            // The disk reported an error, yet the answer is a success, because the row is in the
            // base.
            EXPECT_TRUE(e.ok()) << e.description.toStdString();
            EXPECT_EQ(fse(n, "Nom Beneficiaire")->texte(), QStringLiteral("DURAND PIERRE"));
        } else {
            ASSERT_TRUE(e.echec());
            EXPECT_FALSE(fse(n, "No_Facture").has_value());
            // The number 12 can stand in the text because only that case comes here. The message
            // has to state that nothing was recorded.
            EXPECT_EQ(ReponseStockageImpossible(f, e).toStdString(),
                      QStringLiteral("ERR%1 Facture 12 non enregistrée : Validation refusée par le disque "
                                     "(erreur d'entrée-sortie) : rien n'a été enregistré.")
                          .arg(e.numero)
                          .toStdString());
        }
    }
}

TEST(ReponsesValidation, SelonLeMode) {
    struct Cas {
        std::int16_t mode;
        const char* reponse;
    };
    // Modes 1 and 3 share the same answer; 0 and 2 each have a number of their own. The sheet
    // number appears without padding.
    for (const Cas& c :
         {Cas{0, "ERR0800 Facture 1234 Ok Mode Dégradé"}, Cas{1, "ERR0000 Facture 1234 Ok Mode Securisé"},
          Cas{2, "ERR0700 Facture 1234 Ok FSE visite"}, Cas{3, "ERR0000 Facture 1234 Ok Mode Securisé"}}) {
        FeuilleSoins f;
        f.NumeroFSE = 1234;
        f.ModeSecurisation = c.mode;
        EXPECT_EQ(ReponseValidation(f), QString::fromUtf8(c.reponse));
    }
}

// The first 30 characters are replaced: thirteen zeros, a space, then 01011900 twice. What follows
// is kept, here the X in position 31. A text shorter than that, like "court", becomes the bare
// reset value.
TEST(ReponsesValidation, DerniereCarteRemiseAZero) {
    const QString reset = QStringLiteral("0000000000000 0101190001011900");
    EXPECT_EQ(DerniereCarteRemiseAZero(QStringLiteral("1750175123456 1503202615032026X")), reset + u'X');
    EXPECT_EQ(DerniereCarteRemiseAZero(QStringLiteral("court")), reset);
}
