// The selections of a formatting run: which stored care sheets make which
// lots, and which formatted lots share a file.
#include "lots/EtatFormatage.h"
#include "lots/FormatageFichiers.h"
#include "lots/FormatageLots.h"
#include "lots/ParametresFormatage.h"
#include "lots/SelectionLots.h"
#include "support/ContexteCartes.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The clock stands at 16 March 2026, 10:00, and the helpers' default dates lean on it: a sheet is
// dated the day before, a lot the same day, and 20260317 is tomorrow. Moving the clock changes
// which rows the searches take.
struct Selection : ::testing::Test {
    ContexteCartes c;
    EtatFormatage etat;
    // These settings must agree with the rows the helpers insert: the billing number is the first
    // nine characters of kReel, and the issuer is the default one of lot(). Change one side alone
    // and the rows are no longer selected.
    Selection() {
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
        etat.parametres.NoFacturationPS = QStringLiteral("751123456");
        etat.parametres.NoEmetteur = QStringLiteral("75112345600000");
        etat.parametres.MessageFichierB2 = QStringLiteral("MESSAGE");
    }
    // A failed insert ends only this helper, since ASSERT_TRUE returns from the function it stands
    // in. The test is marked as failed but runs on.
    void fse(const char* numero, const char* regroupement, const char* date = "20260315", int differer = 0,
             int archive = 0, const char* noLot = "", const char* securisation = "1") {
        ASSERT_TRUE(
            c.ctx.bases.BaseGroupe
                .executer(QStringLiteral("INSERT INTO FSE (No_Facture, \"Date facture\", Regroupement, "
                                         "DiffererEnvoi, Archive, \"No Lot\", Securisation, Monnaie) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, 'E')"),
                          {numero, date, regroupement, differer, archive, noLot, securisation})
                .ok());
    }
    // The id serves twice: as IDAuto, which fichiers() shows, and padded to three digits as the
    // lot number, so 1 is stored as "001". Each lot claims two invoices unless told otherwise,
    // without needing rows in FSE.
    void lot(int id, const char* norme, const char* regroupement, int idFichier = 0, int reemissions = 0,
             const char* emetteur = "75112345600000", const char* date = "20260316", int nombre = 2) {
        ASSERT_TRUE(c.ctx.bases.BaseGroupe
                        .executer(QStringLiteral(
                                      "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", Norme, Regroupement, "
                                      "IDFichier, NbReemissions, \"No Emetteur lot\", IDAuto, "
                                      "Nombre_Facture, \"Coordonées\", Archive) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '011231234567890', 0)"),
                                  {QString::number(id).rightJustified(3, u'0'), date, norme, regroupement,
                                   idFichier, reemissions, emetteur, id, nombre})
                        .ok());
    }
    // Eleven characters of the key show the billing number and the class but stop before the
    // digits where kReel and kAutreCaisse differ. Lots of these two keys therefore print the same
    // prefix, and only their sheet numbers tell them apart.
    QStringList lots() {
        QStringList r;
        for (const auto& l : etat.ListeLotsAFormater)
            r << l.Regroupement.left(11) + u':' + l.NoFactures.join(u',');
        return r;
    }
    // One string for each file, its lot ids joined by commas: "1,2,3" is one file of three lots,
    // while "1", "2" are two files. The comparison covers the order of the files too.
    QStringList fichiers() {
        QStringList r;
        for (const auto& f : etat.ListeFichiersAFormater) {
            QStringList ids;
            for (const auto id : f.IdLots)
                ids << QString::number(id);
            r << ids.join(u',');
        }
        return r;
    }
};

// Keys: billing number, class, then the rest of the grouping key.
const char* const kReel = "751123456S001751341U000R";
// Differs from kReel by one digit, 752 against 751, so it sorts just after it.
const char* const kAutreCaisse = "751123456S001752341U000R";
// Only the tenth letter changes, D for S, which sorts this key before kReel.
const char* const kDegrade = "751123456D001751341U000R";
// Its first nine digits are not the billing number set in the fixture, so its sheets must stay
// out.
const char* const kAutreSituation = "751999999S001751341U000R";
const char* const kVisite = "VISITEPDTV001751341U000R";

} // namespace

TEST_F(Selection, FeuillesEnLots) {
    struct Cas {
        const char* nom;
        std::function<void(Selection&)> feuilles;
        QStringList attendus;
    };
    const QList<Cas> cas = {
        {"une seule caisse, deux feuilles",
         [](Selection& s) {
             s.fse("000000001", kReel);
             s.fse("000000002", kReel);
         },
         {"751123456S0:000000001,000000002"}},
        {"deux caisses, deux lots dans l'ordre des clés",
         [](Selection& s) {
             // The sheet with the greater key goes in first and has the lowest number, so neither
             // insertion order nor sheet number could give the expected result; only sorting by
             // key does.
             s.fse("000000001", kAutreCaisse);
             s.fse("000000002", kReel);
             s.fse("000000003", kReel);
         },
         {"751123456S0:000000002,000000003", "751123456S0:000000001"}},
        {"feuilles dégradées à part",
         [](Selection& s) {
             // The degraded sheet is inserted second but its lot is expected first, because D
             // sorts before S.
             s.fse("000000001", kReel);
             s.fse("000000002", kDegrade);
         },
         {"751123456D0:000000002", "751123456S0:000000001"}},
        {"autre situation, visite pour le lecteur, différée, postdatée, archivée : jamais prises",
         [](Selection& s) {
             // Each of the first five sheets has one reason to be left out. The sixth marks the
             // limit of the date test: dated the very day of the clock it is taken, while the
             // fourth, one day later, is not.
             s.fse("000000001", kAutreSituation);
             s.fse("000000002", kVisite);
             s.fse("000000003", kReel, "20260315", 1);
             s.fse("000000004", kReel, "20260317");
             s.fse("000000005", kReel, "20260315", 0, 1);
             s.fse("000000006", kReel, "20260316");
         },
         {"751123456S0:000000006"}},
        {"numéros de lot non consécutifs coupent les lots",
         [](Selection& s) {
             // All three sheets share a key, but the second already carries lot number "012" while
             // its neighbours have none. Going from empty to "012" and back cuts twice, so sheets
             // 1 and 3 are not joined again.
             s.fse("000000001", kReel);
             s.fse("000000002", kReel, "20260315", 0, 0, "012");
             s.fse("000000003", kReel);
         },
         {"751123456S0:000000001", "751123456S0:000000002", "751123456S0:000000003"}},
    };
    for (const auto& k : cas) {
        // The cases share one base and one state, so both the table and the result list are
        // emptied. Clearing the list matters because a search that finds nothing leaves it as it
        // was.
        c.ctx.bases.BaseGroupe.executer(QStringLiteral("DELETE FROM FSE"));
        etat.ListeLotsAFormater.clear();
        k.feuilles(*this);
        EXPECT_EQ(RechercheLotsAFormater(c.ctx, etat), k.attendus.size()) << k.nom;
        EXPECT_EQ(lots(), k.attendus) << k.nom;
    }
}

// More than a lot can hold: lots of 999 in the sheets' order, the rest in
// the last; every sheet in one lot; a grouping change still cuts.
TEST_F(Selection, AuDelaDe999FeuillesLeLotSeCoupe) {
    // One recursive query numbers the sheets 1 to 2000 and pads them to nine digits, all under the
    // same key, so that only the size of a lot can cut them.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe
                    .executer(QStringLiteral(
                                  "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < "
                                  "2000) INSERT INTO FSE (No_Facture, \"Date facture\", Regroupement, "
                                  "DiffererEnvoi, Archive, \"No Lot\", Securisation, Monnaie) SELECT "
                                  "printf('%09d', v), '20260315', ?, 0, 0, '', '1', 'E' FROM n"),
                              {kReel})
                    .ok());
    fse("000009999", kAutreCaisse);
    // Fatal on purpose: the lines below index into the list and would read past its end if lots
    // were missing.
    ASSERT_EQ(RechercheLotsAFormater(c.ctx, etat), 4);
    QList<int> tailles;
    QStringList toutes;
    for (const auto& l : etat.ListeLotsAFormater) {
        tailles << l.NbFSE();
        toutes << l.NoFactures;
    }
    // 2000 sheets of one key give 999 + 999 + 2, and the single sheet of the other key makes the
    // fourth lot, although the third had room left.
    EXPECT_EQ(tailles, (QList<int>{999, 999, 2, 1}));
    EXPECT_EQ(toutes.size(), 2001);
    EXPECT_EQ(toutes.first(), QStringLiteral("000000001"));
    // The first lot ends at sheet 999, so the second must start at 1000: nothing is skipped or
    // repeated at the cut.
    EXPECT_EQ(etat.ListeLotsAFormater[1].NoFactures.first(), QStringLiteral("000001000"));
    EXPECT_EQ(toutes.at(1999), QStringLiteral("000002000"));
    // The set drops duplicates, so a size equal to that of the list proves that no sheet went into
    // two lots.
    EXPECT_EQ(QSet<QString>(toutes.begin(), toutes.end()).size(), 2001);
}

TEST_F(Selection, AucuneFeuilleLaisseLaListe) {
    fse("000000001", kAutreSituation);
    // A dummy lot stands in the list beforehand. A result of 0 with the list still holding one
    // entry shows that the search does not clear it when no sheet qualifies.
    etat.ListeLotsAFormater = {LotAFormater{}};
    EXPECT_EQ(RechercheLotsAFormater(c.ctx, etat), 0);
    EXPECT_EQ(etat.ListeLotsAFormater.size(), 1);
}

TEST_F(Selection, LotsEnFichiers) {
    // The two keys differ only in their last letter, R or T.
    const char* const kReelFichier = "FI013410000000000000000R";
    const char* const kTestFichier = "FI013410000000000000000T";
    struct Cas {
        const char* nom;
        int type;
        std::function<void(Selection&)> lots;
        QStringList attendus;
    };
    const QList<Cas> cas = {
        {"trois lots d'une clé : un fichier",
         0,
         [=](Selection& s) {
             s.lot(1, "B2S131", kReelFichier);
             s.lot(2, "B2S131", kReelFichier);
             s.lot(3, "B2S131", kReelFichier);
         },
         {"1,2,3"}},
        {"agrément de test et réel : deux fichiers",
         0,
         [=](Selection& s) {
             s.lot(1, "B2S131", kReelFichier);
             s.lot(2, "B2S131", kTestFichier);
         },
         {"1", "2"}},
        {"même clés, variante des réseaux 6 et 9 : un fichier",
         6,
         [=](Selection& s) {
             // The same two lots as in the case before, but with type 6 the last letter of the key
             // no longer separates them.
             s.lot(1, "B2S131", kReelFichier);
             s.lot(2, "B2S131", kTestFichier);
         },
         {"1,2"}},
        {"lot réémis ou ancien fichier différent : fichier à part",
         0,
         [=](Selection& s) {
             // Lot 2 names an earlier file (7) and lot 3 was re-sent once, so neither joins lot 1.
             // The order expected is not that of the ids: the lot with an earlier file number
             // comes after those with 0.
             s.lot(1, "B2S131", kReelFichier);
             s.lot(2, "B2S131", kReelFichier, 7, 0);
             s.lot(3, "B2S131", kReelFichier, 0, 1);
         },
         {"1", "3", "2"}},
        {"autre émetteur, lot de demain : jamais pris",
         0,
         [=](Selection& s) {
             s.lot(1, "B2S131", kReelFichier, 0, 0, "99999999900000");
             s.lot(2, "B2S131", kReelFichier, 0, 0, "75112345600000", "20260317");
         },
         {}},
    };
    for (const auto& k : cas) {
        c.ctx.bases.BaseGroupe.executer(QStringLiteral("DELETE FROM FSE_LOT"));
        etat.ListeFichiersAFormater.clear();
        // Set for each case, so that type 6 does not carry over to the cases after it.
        etat.parametres.TypeTeletransmission = QString::number(k.type);
        k.lots(*this);
        EXPECT_EQ(RechercheFichiers(c.ctx, etat), k.attendus.size()) << k.nom;
        EXPECT_EQ(fichiers(), k.attendus) << k.nom;
    }
    // The last case above found nothing, so the file list is still empty and the type is back to
    // 0. The file read at index 0 below is therefore the one made from these two lots.
    c.ctx.bases.BaseGroupe.executer(QStringLiteral("DELETE FROM FSE_LOT"));
    lot(1, "B2S131", kReelFichier);
    lot(2, "B2S131", kReelFichier);
    ASSERT_EQ(RechercheFichierAFormater(c.ctx, etat), 1);
    const FichierAFormater& f = etat.ListeFichiersAFormater[0];
    // Two lots of two invoices each, the default of lot(). The codes 567 and 890 expected below
    // are the last six digits of the coordinates that lot() stores.
    EXPECT_EQ(f.NbFSE, 4);
    EXPECT_EQ(f.Regime, "01");
    EXPECT_EQ(f.CodeDestinataire, "567");
    EXPECT_EQ(f.CodeCentreInformatique, "890");
    EXPECT_EQ(f.MessageFichier, "MESSAGE");
    EXPECT_EQ(f.NoLots, QStringList({"001", "002"}));
}

TEST(Numerotation, LotsEtFichiers) {
    // The return to 001 applies to the exact text "999". With a leading space the value still
    // reads as 999 but goes on to "1000", four digits long. Empty or non-numeric text counts as 0
    // and gives "001".
    const std::pair<const char*, const char*> lots[] = {{"999", "001"},   {"998", "999"}, {"7", "008"},
                                                        {" 999", "1000"}, {"", "001"},    {"abc", "001"}};
    for (const auto& [stocke, suivant] : lots)
        EXPECT_EQ(NumeroLotSuivant(QString::fromLatin1(stocke)), QString::fromLatin1(suivant)) << stocke;
    const std::pair<const char*, const char*> fichiers[] = {{"999", "001"}, {"041", "042"}, {"", "001"}};
    for (const auto& [stocke, suivant] : fichiers)
        EXPECT_EQ(NumeroFichierSuivant(QString::fromLatin1(stocke)), QString::fromLatin1(suivant)) << stocke;
    EXPECT_EQ(NomFichierTransmission(7, QStringLiteral(".TXT")), "F_000007.TXT");
    // Six digits are a minimum width: a longer number is kept whole, not cut.
    EXPECT_EQ(NomFichierTransmission(1234567, QStringLiteral(".RGO")), "F_1234567.RGO");
}

TEST(FichierTransmission, EnregistrementsDe128Octets) {
    const QByteArray trois(384, 'x');
    EXPECT_EQ(EnregistrementsFichier(trois), trois);
    // 300 bytes fill two records of 128 and 44 bytes of a third, so 84 spaces bring the file to
    // 384. A file that is already a multiple of 128 gets no extra record.
    const QByteArray r = EnregistrementsFichier(QByteArray(300, 'x'));
    ASSERT_EQ(r.size(), 384);
    EXPECT_EQ(r.mid(256, 44), QByteArray(44, 'x'));
    EXPECT_EQ(r.mid(300), QByteArray(84, ' '));
    EXPECT_EQ(ModeFichier(QStringLiteral("FI013410000000000000000T")), 2);
    // A final T is not enough: this key is shorter than the one above and gives 0.
    EXPECT_EQ(ModeFichier(QStringLiteral("FI0134100000000000T")), 0);
    // Kind 0 joins the three codes and fills with zeros on the left to 14 characters: 01, 123 and
    // 456 become 00000001123456. For kinds 6 and 9 the same codes leave no trace in the result.
    EXPECT_EQ(IdentifiantDestination(0, "01", "123", "456"), "00000001123456");
    EXPECT_EQ(IdentifiantDestination(6, "01", "123", "456"), "39054394000014");
    EXPECT_EQ(IdentifiantDestination(9, "01", "123", "456"), "00000000920009");
}

TEST(MessageFichier, ParDefaut) {
    // The version {3, 1, 12} prints as "3 01 12": its second and third numbers take two digits.
    // With the flag true the whole FSE part goes, but the space after the third text stays.
    EXPECT_EQ(MessageFichierParDefaut("Cab", "Deux", "Pro", false, {3, 1, 12}), "CAB DEUX  PRO  FSE 3 01 12");
    EXPECT_EQ(MessageFichierParDefaut("Cab", "Deux", "Pro", true, {3, 1, 12}), "CAB DEUX  PRO ");
    // A name of 40 letters is more than the message can hold, and the result is cut to 37
    // characters.
    EXPECT_EQ(MessageFichierParDefaut(QString(40, u'a'), "1", "", false, {3, 1, 0}).size(), 37);
}
