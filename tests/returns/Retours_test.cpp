// Return files into the workstation's rows and the host's lines: the NOEMIE
// parser on files built from the layouts, the analysis of acknowledgements,
// payments and rejections (through the simulated card services), its backup,
// a damaged file set aside, a file read twice, the ART files and the lot
// helpers.
#include "AidesTestsRetours.h"
#include "FichiersRetours.h"
#include "cards/LecteurTest.h"
#include "returns/AidesRetours.h"
#include "returns/AnalyseRetour.h"
#include "returns/EnregistrementsNoemie.h"
#include "returns/FichiersART.h"
#include "returns/SauvegardeRetours.h"
#include "returns/TablesRetours.h"
#include "support/ContexteCartes.h"
#include "support/ValidationIncertaine.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks the import of return files from raw bytes to database rows, host lines and backups. The
// decoder tests feed byte arrays straight to the NOEMIE parser. The import tests drop files into
// the reception directory of a Banc, run the analysis, then read back the group base, B_XMD.FAC,
// the traces and the directories. A Banc pins the clock and registers lot 007 before a file is
// analysed, because backup names, dates and lot links depend on both. Failed comparisons of
// amounts print them in ten-thousandths.
inline void PrintTo(const Montant& m, std::ostream* os) {
    *os << m.dixMilliemes();
}

using namespace fichiers;
using noemie::Zone;

namespace {

// A pinned clock makes results that depend on the current date repeatable. Banc pins its own
// context to the same instant, so both groups of tests share one "today".
Horloge HorlogeFixe() {
    Horloge h;
    h.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    return h;
}

// The filter setting reaches the parser as a callback. With the default false, returns addressed
// to another mandataire are dropped; with true they are kept, as
// SousTypesDuTotalEtFiltreMandataire shows.
noemie::DecodageNOEMIE Decoder(const QByteArray& texte, bool nePasFiltrer = false) {
    const Horloge h = HorlogeFixe();
    return noemie::DecodageBufferNOEMIE(texte, h, [nePasFiltrer] { return nePasFiltrer; });
}

TEST(Noemie, PaiementsRSP) {
    const auto d = Decoder(FichierRSP());
    EXPECT_FALSE(d.sequencementIncomplet);
    // The file carries two paid invoices and yields one return for each. ASSERT stops the test
    // here on a wrong count, since the indexing below would otherwise read past the list.
    ASSERT_EQ(d.retours.size(), 2);
    const noemie::RetourNOEMIE& r = d.retours[0];
    EXPECT_EQ(r.Reference, u"531");
    EXPECT_EQ(r.DateCreation, u"17032026");
    EXPECT_EQ(r.NoLot, u"007");
    EXPECT_EQ(r.DateLot, u"15032026");
    EXPECT_EQ(r.NoFacture, u"000001234");
    EXPECT_EQ(r.NoEmetteur, u"00000001751000");
    EXPECT_EQ(r.NoDestinataire, u"75112345600000");
    // The invoice's own recipient is 15 characters with a leading zero, while the file's recipient
    // is 14. The two forms are kept apart: the host line takes the 15-character one, the PAIEMENTS
    // row shows 14.
    EXPECT_EQ(r.DestinataireFacture, u"075112345600000");
    EXPECT_EQ(r.DateComptable, u"17032026");
    EXPECT_EQ(r.NomAssure, u"DURAND PAUL");
    EXPECT_EQ(r.NomBeneficiaire, u"DURAND LEA");
    EXPECT_EQ(r.DateNaissanceBenef, u"15031975");
    EXPECT_EQ(r.NatureAssurance, u"AS");
    EXPECT_EQ(r.LienArchivage, u"00000123400700001");
    EXPECT_EQ(r.MontantPaiement, Montant::depuisCentimes(1750));
    EXPECT_EQ(r.Monnaie, u"E");
    ASSERT_EQ(r.Lignes.size(), 1);
    const noemie::LigneRetourNOEMIE& l = r.Lignes[0];
    EXPECT_EQ(l.TypeLigne, u"210");
    EXPECT_EQ(l.Date1, u"15032026");
    // The act code keeps its padding to three characters in the label, so comparisons must include
    // the trailing spaces.
    EXPECT_EQ(l.Libelle, u"C  ");
    EXPECT_EQ(l.Code, u"AC");
    // The sample amounts agree with each other: 70 % of 25.00 is 17.50, and 25.00 less 17.50
    // leaves 7.50. The file holds them in cents, hence depuisCentimes.
    EXPECT_EQ(l.MontantA, Montant::depuisCentimes(2500));
    EXPECT_EQ(l.MontantC, Montant::depuisCentimes(1750));
    EXPECT_EQ(l.MontantD, Montant::depuisCentimes(750));
    EXPECT_EQ(l.ValeurA, 70);
    EXPECT_EQ(d.retours[1].NoFacture, u"000001235");
    EXPECT_EQ(d.retours[1].MontantPaiement, Montant::depuisCentimes(2000));
}

TEST(Noemie, RejetsEtFichiersSansRetour) {
    const auto d = Decoder(FichierRejets());
    ASSERT_EQ(d.retours.size(), 1);
    EXPECT_EQ(d.retours[0].Reference, u"900");
    // Both texts keep the full width of their field, 10 characters for the code and 80 for the
    // label. The padding is still there when the row is stored in NOEMIE.
    EXPECT_EQ(d.retours[0].CodeTraitement, u"2010      ");
    EXPECT_EQ(d.retours[0].LibelleRejet.size(), 80);
    EXPECT_EQ(d.retours[0].NoEmetteur, u"75112345600000");

    QByteArray accuse = FichierRejets();
    // The three-character reference sits at offsets 61 to 63 of the file. Turning 900 into 930
    // keeps the length but makes it a reference from which the decoder yields no return; an empty
    // buffer gives the same empty list.
    accuse.replace(61, 3, "930");
    EXPECT_TRUE(Decoder(accuse).retours.isEmpty());
    EXPECT_TRUE(Decoder(QByteArray()).retours.isEmpty());
}

TEST(Noemie, SousTypesDuTotalEtFiltreMandataire) {
    // Changes the reference alone from 531 to 534, so the records stay well formed and the subtype
    // of the totals is the one thing that no longer fits.
    QByteArray rsp534 = FichierRSP();
    rsp534.replace(61, 3, "534");
    EXPECT_TRUE(Decoder(rsp534).retours.isEmpty()); // its 990 carry 05, 534 wants 04

    QByteArray autreMandataire = FichierRSP();
    // Takes the field's place from the layout instead of repeating a number. The start is 1-based,
    // hence the -1, and the +1 after indexOf steps over the '@' before the record. Fifteen
    // characters replace fifteen, so nothing behind them shifts.
    const auto p = noemie::PositionZone("020", Zone::Mandataire);
    const qsizetype debut020 = autreMandataire.indexOf("@020") + 1;
    autreMandataire.replace(debut020 + p->debut - 1, 15, "123456789012345");
    EXPECT_TRUE(Decoder(autreMandataire).retours.isEmpty());
    EXPECT_EQ(Decoder(autreMandataire, true).retours.size(), 2);
}

TEST(Noemie, LignesActesSignesEtLibelles) {
    // Three rules in three cases. A quantity above 1 goes in front of the code (002 and V give "2V
    // "), and a coefficient other than 1.00 follows it with a comma and no trailing zero (00250
    // gives "K2,5"). The sign N makes 10.00 into -10.00. When a Bis field and its plain twin are
    // both filled, the Bis one wins: 012 over 099, 15.00 over 3.00.
    const struct {
        Zones zones;
        QString libelle;
        Montant montantA, montantE;
        std::int32_t valeurB;
    } cas[] = {
        {{{Zone::Quantite, "002"},
          {Zone::CodeActe, "V  "},
          {Zone::Coefficient, "00100"},
          {Zone::MontantA, "00001000"}},
         QStringLiteral("2V  "),
         Montant::depuisCentimes(1000),
         {},
         0},
        {{{Zone::Quantite, "001"},
          {Zone::CodeActe, "K  "},
          {Zone::Coefficient, "00250"},
          {Zone::Signe, "N"},
          {Zone::MontantA, "00001000"}},
         QStringLiteral("K2,5"),
         -Montant::depuisCentimes(1000),
         {},
         0},
        {{{Zone::Quantite, "001"},
          {Zone::CodeActe, "C  "},
          {Zone::Coefficient, "00100"},
          {Zone::ValeurBBis, "012"},
          {Zone::MontantEBis, "00001500"},
          {Zone::ValeurB, "099"},
          {Zone::MontantE, "00000300"}},
         QStringLiteral("C  "),
         {},
         Montant::depuisCentimes(1500),
         12},
    };
    for (const auto& c : cas) {
        // The smallest file that still decodes to one return: header, invoice, act line, total,
        // end record. The total carries subtype 05 to go with reference 531; a mismatch would drop
        // the return and hide what is tested.
        const QByteArray texte =
            EnTete("531", "00000001751000", "75112345600000") + Noemie("100", {{Zone::NoFacture, "1"}}) +
            Noemie("210", c.zones) +
            Noemie("990", {{Zone::SousType, "05"}, {Zone::MontantPaiement, "00000000100"}}) +
            Noemie("999", {});
        const auto d = Decoder(texte);
        ASSERT_EQ(d.retours.size(), 1) << c.libelle.toStdString();
        ASSERT_EQ(d.retours[0].Lignes.size(), 1);
        const auto& l = d.retours[0].Lignes[0];
        EXPECT_EQ(l.Libelle, c.libelle);
        EXPECT_EQ(l.MontantA, c.montantA) << c.libelle.toStdString();
        EXPECT_EQ(l.MontantE, c.montantE) << c.libelle.toStdString();
        EXPECT_EQ(l.ValeurB, c.valeurB) << c.libelle.toStdString();
        // The invoice number "1" comes out of the round trip with its nine digits, the form in
        // which the invoices are compared elsewhere.
        EXPECT_EQ(d.retours[0].NoFacture, u"000000001");
    }
}

TEST(Noemie, FichierCoupeEtDates) {
    QByteArray coupe = FichierRejets();
    // Cuts just before the '@' that precedes record 290, so the rejection's detail and all that
    // follows are gone. The decoder reports this through a flag and still gives reference, emitter
    // and lot, which the trace needs to identify the file.
    coupe.truncate(coupe.indexOf("@290"));
    const auto d = Decoder(coupe);
    EXPECT_TRUE(d.sequencementIncomplet);
    EXPECT_EQ(noemie::LignesTraceSequencement(d),
              (QStringList{QStringLiteral("Traitement Reference 900 Problème Sequencement Buffer"),
                           QStringLiteral("No emetteur : 75112345600000"),
                           QStringLiteral("No LOT : 007 Date Lot : 15032026")}));
    EXPECT_TRUE(noemie::MessageFichierEndommage(d).startsWith(u"Fichier Notification de Rejet"));
    // Turns day-month-year into year-month-day, the form stored in the base, which also sorts by
    // date as plain text.
    EXPECT_EQ(noemie::DateAAAAMMJJ(QStringLiteral("15032026")), u"20260315");
    // Two-digit years: 19YY from 30 on.
    QByteArray ancien = FichierRSP();
    // The +1 skips the '@' and the +5 reaches the six-character lot date of record 080. It is day,
    // month, year: "150330" is 15 March of year 30, read as 1930, while the sample's year 26 is
    // read as 2026.
    ancien.replace(ancien.indexOf("@080") + 1 + 5, 6, "150330");
    // value(0) returns an empty return when the list is empty, so a decoding failure shows as a
    // failed comparison and not as an access out of range.
    EXPECT_EQ(Decoder(ancien).retours.value(0).DateLot, u"15031930");
}

// A run context with the group base, the exchange directory, a reception
// directory and the simulated card services.
struct Banc {
    // Declared before the context, so it is constructed first and destroyed last; keep this order
    // when adding members.
    LecteurTest lecteur;
    ContexteCartes c;
    QString reception;
    QString listeARL;
    retours::ServicesRetours s;
    QStringList traces;

    Banc() {
        // 18 March is day 31 + 28 + 18 = 77 of 2026. The .077 extensions and the _2026 directories
        // expected throughout come from this date, so moving it means changing those names too.
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        // The path ends with a slash because file names are appended to it directly, here and in
        // the tests.
        reception = c.chemin(QStringLiteral("reception")) + u'/';
        QDir().mkpath(reception);
        s = retours::ServicesDuContexte(c.ctx);
        // The callback holds this Banc's address and writes to its traces. A copied Banc would
        // keep writing to the original, so create one in place for each case.
        s.tracer = [this](const QString& t) { traces << t; };
        parametre(98, QStringLiteral("1"));
        parametre(2, QStringLiteral("2"));
        // Lot 007 of 15 March 2026 is the number and date carried by the sample files. Imported
        // rows find it and take its identifier 41; a file naming another lot gets 0.
        sql(QStringLiteral(
            "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto) VALUES ('007', '20260315', 41)"));
    }
    void parametre(int code, const QString& valeur) {
        EXPECT_TRUE(
            c.ctx.bases.BaseLocale
                .executer(QStringLiteral("INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (?, ?)"),
                          {code, valeur})
                .ok());
    }
    void sql(const QString& requete) {
        EXPECT_TRUE(c.ctx.bases.BaseGroupe.executer(requete).ok()) << requete.toStdString();
    }
    QStringList lignes(const QString& requete) {
        return test::LignesRequete(c.ctx.bases.BaseGroupe, requete);
    }
    // The QFile closes when the function returns, so the bytes are on disk before an analysis
    // opens the file. A failed ASSERT leaves this helper only, not the test that called it.
    void recevoir(const QString& nom, const QByteArray& contenu) {
        QFile f(reception + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    // Returns the analysis code, 0 when the file was imported. listeARL is an output: a payment
    // file puts the path of its backup there, while acknowledgements and rejections leave it as it
    // was.
    std::int32_t analyser(const QString& nom) {
        return retours::AnalyseFichierRetour(s, reception, nom, listeARL);
    }
    // Latin-1 gives one character per byte, so the comparison sees exactly what was written for
    // the host, with no decoding error to mask a difference.
    QString fac() { return QString::fromLatin1(c.fichier(QStringLiteral("B_XMD.FAC"))); }
};

// Sorted by lot, then by order number, so the index of a row in the result follows its rank within
// the lot. The tests compare rows as text joined with '|'; adding or moving a column here changes
// each expected row.
const QString kColonnesNoemie = QStringLiteral(
    "SELECT Noemie_Lot, \"No Ordre\", Noemie_Fact_Rejet, Noemie_Lib_Rejet, \"Date Creation ARL\", \"No "
    "Arl\", "
    "\"Type Emetteur\", \"No Emetteur\", \"No Destinataire\", \"Date reception LOT\", \"Type Code TT\", "
    "\"Code Traitement\", Noemie_Date_Ok, Noemie_Reference, OrigineRetour, IDLot FROM NOEMIE ORDER BY 1, 2");

TEST(AnalyseFichierRetour, AccusesDeReceptionDatentLeurLot) {
    Banc b;
    // A row already numbered 0 for the lot makes the import continue from it. The accepted
    // acknowledgement adds number 1, the refused one 2 and 3, and the one without detail 4: five
    // rows in all.
    b.sql(QStringLiteral("INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\") VALUES ('007', 0)"));
    b.recevoir(QStringLiteral("ARL00012.RET"), ArlAccepte());
    b.recevoir(QStringLiteral("ARL00013.RET"), ArlRefuse());
    // Byte E9 alone is not valid UTF-8. Appended to the file, it must neither stop the reading nor
    // be altered in the backup, which a passage through UTF-8 text would do.
    b.recevoir(QStringLiteral("ARL00014.RET"), ArlRefuseSansDetail() + '\xE9');
    EXPECT_EQ(b.analyser(QStringLiteral("ARL00012.RET")), 0);
    EXPECT_EQ(b.analyser(QStringLiteral("ARL00013.RET")), 0);
    EXPECT_EQ(b.analyser(QStringLiteral("ARL00014.RET")), 0);
    const QStringList n = b.lignes(kColonnesNoemie);
    ASSERT_EQ(n.size(), 5);
    // An accepted lot is stored with type 0 and code 0, and its row ends with 41, the identifier
    // found from the lot. The refused rows below carry type 1 and the code of their anomaly.
    EXPECT_EQ(n[1], u"007|1||LOT 007 ACCEPTE - 001 FSE - MONTANT 25,00 EUR|20260316|17|PS|12345678901234|"
                    "00000001000341|20260315|0|0|00000000|930|RO|41");
    EXPECT_EQ(
        n[2],
        u"007|2||000001234 FACTURE ALTEREE|20260316|17|PS|12345678901234|00000001000341|20260315|1|1002|"
        "00000000|930|RO|41");
    EXPECT_TRUE(n[3].contains(u"|1|3002|"));
    EXPECT_TRUE(n[4].startsWith(u"007|4||LOT 007 REJETE - 01 ANOMALIE(S)|"));
    EXPECT_TRUE(n[4].contains(u"|1|5001|"));
    // The lot takes the acknowledgement's own date, the 16th, and not the day of the import, the
    // 18th.
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT \"Date ARL\" FROM FSE_LOT")),
              QStringList{QStringLiteral("20260316")});
    // Backed up beside the file, day 077 of 2026; ARLs are no RSP and no B_XMD.FAC line.
    EXPECT_TRUE(QFile::exists(b.reception + QStringLiteral("Rt_2026/ARL00012_1.077")));
    EXPECT_FALSE(QFile::exists(b.reception + QStringLiteral("ARL00012.RET")));
    QFile sauvegarde(b.reception + QStringLiteral("Rt_2026/ARL00014_1.077"));
    ASSERT_TRUE(sauvegarde.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sauvegarde.readAll().endsWith('\xE9')); // the whole received file
    EXPECT_TRUE(b.listeARL.isEmpty());
    EXPECT_FALSE(QFile::exists(b.c.chemin(QStringLiteral("B_XMD.FAC"))));
}

TEST(AnalyseFichierRetour, LotInconnuEtTraductionRefusee) {
    Banc b;
    b.recevoir(QStringLiteral("A1.RET"), ArlAccepte("009"));
    EXPECT_EQ(b.analyser(QStringLiteral("A1.RET")), 0);
    // An acknowledgement for a lot missing from FSE_LOT is still recorded, with lot identifier 0,
    // and the lots that are there keep their empty date 00000000.
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT IDLot FROM NOEMIE")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT \"Date ARL\" FROM FSE_LOT")),
              QStringList{QStringLiteral("00000000")});

    QByteArray coupe = ArlAccepte();
    // Five bytes short, the acknowledgement can't be translated. The translation code comes back
    // unchanged, the count stays at 1 and the file remains in reception, unlike a damaged NOEMIE
    // file, which is moved to its own directory.
    coupe.chop(5);
    b.recevoir(QStringLiteral("A2.RET"), coupe);
    EXPECT_EQ(b.analyser(QStringLiteral("A2.RET")), 0xFD03);
    EXPECT_TRUE(QFile::exists(b.reception + QStringLiteral("A2.RET")));
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM NOEMIE")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(b.traces.last(), u"Anomalie  &HFD03 Traduire Arl du fichier "_s + b.reception + u"A2.RET"_s);
}

TEST(AnalyseFichierRetour, PaiementsEtRejetsEnLignesEtTables) {
    Banc b;
    // A line is already waiting for the host, so the import has to append to B_XMD.FAC and not
    // replace it.
    b.c.ecrire(QStringLiteral("B_XMD.FAC"), "ligne d'avant\r\n");
    b.recevoir(QStringLiteral("Rint0001.txt"), FichierRSP());
    b.recevoir(QStringLiteral("Rint0002.txt"), FichierRejets());
    EXPECT_EQ(b.analyser(QStringLiteral("Rint0001.txt")), 0);
    EXPECT_EQ(b.analyser(QStringLiteral("Rint0002.txt")), 0);
    // Payments give P lines and rejections R lines, in the order of the imports. Amounts use a
    // decimal point and two digits. The treatment code keeps its ten characters, whereas the label
    // loses its padding and closes the line, its own comma written as is.
    EXPECT_EQ(b.fac(),
              u"ligne d'avant\r\n"
              "P,007,000001234,00000001751000,075112345600000,17/03/2026,175017512345612,00000123400700001,"
              "17.50,0.00,E\r\n"
              "P,007,000001235,00000001751000,075112345600000,17/03/2026,175017512345612,00000123500700002,"
              "20.00,0.00,E\r\n"
              "R,007,000001236,75112345600000,00000001751000,,175017512345612,00000123600700001,2010      ,"
              "ACTE NON REMBOURSABLE, VOIR\r\n");
    // IdRSP gives the order of insertion, which follows the order of invoices in the file. The
    // accounting date is stored in ISO form, while the lot and birth dates stay as day/month/year
    // text.
    EXPECT_EQ(
        b.lignes(QStringLiteral(
            "SELECT Facture, Emetteur, Lot, DateLot, Destinataire, \"Date comptable\", \"N° assuré\", "
            "\"Lien Archivage\", \"Montant paiement\", Reliquat, InfoSup, Mandataire, NomPrenom, "
            "DateNaissanceBenef, NatureAssurance, Monnaie, IDLot, OrganismeComplementaire FROM PAIEMENTS "
            "ORDER BY IdRSP")),
        (QStringList{QStringLiteral(
                         "000001234|00000001751000|007|15/03/2026|75112345600000|2026-03-17|175017512345612|"
                         "00000123400700001|17.5|0||000000000000000|DURAND LEA|15/03/1975|AS|E|41|00000000"),
                     QStringLiteral(
                         "000001235|00000001751000|007|15/03/2026|75112345600000|2026-03-17|175017512345612|"
                         "00000123500700002|20|0||000000000000000|DURAND LEA|15/03/1975|AS|E|41|00000000")}));
    const QStringList n = b.lignes(kColonnesNoemie);
    ASSERT_EQ(n.size(), 1);
    // The visible label has 27 characters and the field 80, hence 53 spaces. This is the one
    // NOEMIE row after two imports: payments go to PAIEMENTS and add nothing here.
    EXPECT_EQ(n[0],
              u"007|0|000001236|ACTE NON REMBOURSABLE, VOIR"_s + QString(53, u' ') +
                  u"|20260317|0||75112345600000|00000001751000|20260315|9|2010      |00000000|900|RO|41"_s);
    // The rejection file was imported last, yet the path is still that of the payment file.
    EXPECT_EQ(b.listeARL, b.reception + QStringLiteral("Rt_2026/Rint0001_1.077"));
    EXPECT_TRUE(retours::EstFichierNoemieRSP(b.listeARL));
}

TEST(AnalyseFichierRetour, LuDeuxFoisSansDoublerEtFichierEndommageMisDeCote) {
    Banc b;
    // RETOURS_IMPORTES holds the fingerprints that tell a file already imported. Without the table
    // the first import has to create it, or the second would add the payments again.
    b.sql(QStringLiteral("DROP TABLE RETOURS_IMPORTES")); // a group base made before it: added
    b.recevoir(QStringLiteral("Rint0001.txt"), FichierRSP());
    EXPECT_EQ(b.analyser(QStringLiteral("Rint0001.txt")), 0);
    // The same file again (the insurer's second sending, or a run stopped
    // before the removal): backed up again, no second row nor line.
    b.recevoir(QStringLiteral("Rint0001.txt"), FichierRSP());
    EXPECT_EQ(b.analyser(QStringLiteral("Rint0001.txt")), 0);
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(b.fac().count(u"\r\n"), 2);
    EXPECT_FALSE(QFile::exists(b.reception + QStringLiteral("Rint0001.txt")));
    // The second copy has the same bytes as backup _1, so that one serves again and no _2 appears.
    // NomsDeSauvegarde checks this rule on its own.
    EXPECT_FALSE(QFile::exists(b.reception + QStringLiteral("Rt_2026/Rint0001_2.077")));

    QByteArray coupe = FichierRSP();
    // Keeps the '@' that closes the last complete record and removes the end record. The payments
    // themselves are all there, so the missing 999 is what reveals the cut, and still none of them
    // is stored.
    coupe.truncate(coupe.indexOf("@999") + 1);
    b.recevoir(QStringLiteral("Rint0002.txt"), coupe);
    // The expected dialog has to be announced before the analysis, which opens it while it runs.
    b.c.ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("Fichier de Retour Noemie reçu endommagé"));
    EXPECT_EQ(b.analyser(QStringLiteral("Rint0002.txt")), retours::kFichierEndommage);
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(QFile::exists(b.reception + QStringLiteral("Endommage_2026/Rint0002_1.077")));
    EXPECT_FALSE(QFile::exists(b.reception + QStringLiteral("Rint0002.txt")));
    EXPECT_TRUE(b.traces.contains(QStringLiteral("Traitement Reference 531 Problème Sequencement Buffer")));
}

// A base error on the second payment: the first is not kept either, no line,
// no fingerprint, the file stays for the next pass, which imports it whole.
TEST(AnalyseFichierRetour, ErreurDeBaseNeLaisseRienAMoitie) {
    Banc b;
    // The trigger refuses the second invoice alone, so the first insert has already succeeded when
    // the error comes. An empty PAIEMENTS afterwards therefore proves that the first one was
    // rolled back.
    b.sql(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON PAIEMENTS WHEN NEW.Facture = '000001235' "
                         "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    b.recevoir(QStringLiteral("Rint0001.txt"), FichierRSP());
    EXPECT_EQ(b.analyser(QStringLiteral("Rint0001.txt")), retours::kErreurBase);
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringList{QStringLiteral("0")});
    // A fingerprint left behind would make the next pass take the file for already imported and
    // skip its payments.
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM RETOURS_IMPORTES")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(QFile::exists(b.reception + QStringLiteral("Rint0001.txt")));
    EXPECT_TRUE(b.fac().isEmpty());
    b.sql(QStringLiteral("DROP TRIGGER refus"));
    EXPECT_EQ(b.analyser(QStringLiteral("Rint0001.txt")), 0);
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(b.fac().count(u"\r\n"_s), 2);
}

// The commit of a return file's rows left in doubt by the disk: it landed,
// or (the base put back as before it) it did not. The user and the answer
// are told the doubt, never "not recorded"; the file waits; the next run
// hands over the lines that landed, finds the import and applies the file
// exactly once: the same rows and lines as a run without fault.
TEST(AnalyseFichierRetour, ValidationIncertaineAppliqueeUneFois) {
    const QString nom = QStringLiteral("Rint0001.txt");
    const struct {
        const char* nom;
        QByteArray contenu;
        QString lignes; // what the file records, read back
        bool arrivee;
    } cas[] = {
        {"paiements enregistrés", FichierRSP(),
         u"SELECT Facture || ':' || \"Montant paiement\" FROM PAIEMENTS ORDER BY Facture"_s, true},
        {"paiements non enregistrés", FichierRSP(),
         u"SELECT Facture || ':' || \"Montant paiement\" FROM PAIEMENTS ORDER BY Facture"_s, false},
        {"rejets enregistrés", FichierRejets(),
         u"SELECT Noemie_Fact_Rejet || ':' || \"Code Traitement\" FROM NOEMIE ORDER BY rowid"_s, true},
        {"rejets non enregistrés", FichierRejets(),
         u"SELECT Noemie_Fact_Rejet || ':' || \"Code Traitement\" FROM NOEMIE ORDER BY rowid"_s, false},
    };
    const QString doute = ValidationIncertaine::texte();
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        QStringList attendues;
        QString facAttendu;
        {
            // A run without fault supplies the expected rows and lines. It has its own Banc,
            // destroyed at the end of this block, so nothing of it can reach the faulty run.
            Banc sansPanne;
            sansPanne.recevoir(nom, k.contenu);
            ASSERT_EQ(sansPanne.analyser(nom), 0);
            attendues = sansPanne.lignes(k.lignes);
            facAttendu = sansPanne.fac();
        }
        // Empty references would equal the empty results of a broken import and the case would
        // pass without testing anything.
        ASSERT_FALSE(attendues.isEmpty());
        ASSERT_FALSE(facAttendu.isEmpty());

        Banc b;
        QStringList rapport;
        b.s.rapporter = [&rapport](const QString& t) { rapport << t; };
        b.recevoir(nom, k.contenu);
        // Taken before the analysis starts. It stands for the disk on which the commit did not
        // land, and is put back below for the cases with arrivee false.
        const QString avant = test::CopieAvantValidation(b.c);
        b.c.ihm->attendreMessage(dialogues::Reponse::OK, doute,
                                 QStringLiteral("Enregistrement du fichier retour"));
        {
            // The block limits the fault to this one analysis; the next run must commit normally.
            // faite() confirms that a commit was really hit, as the case would prove nothing
            // otherwise.
            ValidationIncertaine panne;
            EXPECT_EQ(b.analyser(nom), retours::kIssueIncertaine);
            ASSERT_TRUE(panne.faite()) << "no commit failed";
        }
        EXPECT_EQ(b.c.ihm->bilan().join(u'\n'), QString());
        EXPECT_EQ(rapport, QStringList{u"  Le fichier retour Rint0001.txt : "_s + doute});
        // While the outcome is unknown, the file stays available for another pass and the host
        // gets no line, since a line without its row could not be taken back.
        EXPECT_TRUE(QFile::exists(b.reception + nom));
        EXPECT_TRUE(b.fac().isEmpty());

        // An empty path leaves the base as the commit left it; a copy puts back the state before
        // it.
        test::ProchaineExecution(b.c, k.arrivee ? QString() : avant);
        // A fatal failure inside the helper ends the helper but not this loop, so it has to be
        // tested here before going on with an unusable context.
        if (::testing::Test::HasFatalFailure()) return;
        // What landed is there, its lines handed over by the start of the run.
        EXPECT_EQ(b.lignes(k.lignes), k.arrivee ? attendues : QStringList());
        EXPECT_EQ(b.fac(), k.arrivee ? facAttendu : QString());
        // The same call covers both outcomes. If the rows landed, it recognises the import and
        // adds nothing; if not, it imports the whole file. Both must end with the rows and lines
        // of the reference run and the file removed.
        EXPECT_EQ(b.analyser(nom), 0);
        EXPECT_EQ(b.lignes(k.lignes), attendues);
        EXPECT_EQ(b.fac(), facAttendu);
        EXPECT_FALSE(QFile::exists(b.reception + nom));
        EXPECT_TRUE(QFile::exists(b.reception + QStringLiteral("Rt_2026/Rint0001_1.077")));
        EXPECT_EQ(b.c.ihm->bilan().join(u'\n'), QString());
    }
}

// Emitter and lot numbers read from a received file are values, never SQL.
TEST(AnalyseFichierRetour, NumerosRecusCommeValeurs) {
    Banc b;
    QByteArray rejets = FichierRejets();
    // Exactly 14 characters replace the 14 of the emitter at offset 5, so later fields keep their
    // positions and the file still decodes.
    rejets.replace(5, 14, "1'); DELETE --");
    const qsizetype lot = rejets.indexOf("@080") + 1;
    // Within record 080 the three-character lot number follows the six-character date: 5 + 6 = 11.
    // The quotes would end a string literal if the number were pasted into a statement.
    rejets.replace(lot + 11, 3, "7'\"");
    b.recevoir(QStringLiteral("Rint0003.txt"), rejets);
    EXPECT_EQ(b.analyser(QStringLiteral("Rint0003.txt")), 0);
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT Noemie_Lot, \"No Emetteur\" FROM NOEMIE")),
              QStringList{QStringLiteral("7'\"|1'); DELETE --")});
    // The lot row is still there, and the row above shows both numbers stored character for
    // character.
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM FSE_LOT")), QStringList{QStringLiteral("1")});
}

TEST(AnalyseFichierRetour, NomsDeSauvegarde) {
    // 3 February is day 31 + 3 = 34, which gives the extension .034 padded to three digits and the
    // directory year 2005.
    const QDate jour(2005, 2, 3);
    QTemporaryDir d;
    const QString dossier = retours::DossierSauvegarde(d.path() + u'/', QStringLiteral("Rt_"), jour);
    EXPECT_EQ(dossier, d.path() + u"/Rt_2005/"_s);
    // With no parent path the result is relative, still with its final slash.
    EXPECT_EQ(retours::DossierSauvegarde(QString(), QStringLiteral("Noe_"), jour), u"Noe_2005/");
    QDir().mkpath(dossier);
    EXPECT_EQ(retours::NomSauvegarde(dossier, QStringLiteral("ARL00012.RET"), jour),
              dossier + u"ARL00012_1.034"_s);
    // A name without extension is used whole as the stem.
    EXPECT_EQ(retours::NomSauvegarde(dossier, QStringLiteral("ABC"), jour), dossier + u"ABC_1.034"_s);
    // Fills the nine possible suffixes, leaving number 2 at zero bytes. An empty backup holds
    // nothing worth keeping, so _2 is offered again although the file exists.
    for (int i = 1; i <= 9; ++i) {
        QFile f(dossier + u"ARL00012_"_s + QString::number(i) + u".034"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (i != 2) f.write("x");
    }
    EXPECT_EQ(retours::NomSauvegarde(dossier, QStringLiteral("ARL00012.RET"), jour),
              dossier + u"ARL00012_2.034"_s);
    {
        QFile f(dossier + u"ARL00012_2.034"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("y");
    }
    // With all nine holding data, the answer is _9: there is no tenth suffix, so writing to that
    // name replaces the last backup of the day.
    EXPECT_EQ(retours::NomSauvegarde(dossier, QStringLiteral("ARL00012.RET"), jour),
              dossier + u"ARL00012_9.034"_s);
    // The same return fetched again under another name is already kept.
    const QByteArray y = "y";
    // When the content is passed, the day's backups are compared by content and not by name. "y"
    // is found in ARL00012_2, so that path is returned; "z" is found nowhere and gets a first name
    // of its own.
    EXPECT_EQ(retours::NomSauvegarde(dossier, QStringLiteral("Aint011.RET"), jour, &y),
              dossier + u"ARL00012_2.034"_s);
    const QByteArray autre = "z";
    EXPECT_EQ(retours::NomSauvegarde(dossier, QStringLiteral("Aint011.RET"), jour, &autre),
              dossier + u"Aint011_1.034"_s);
}

TEST(FichierART, LotsDuProfessionnelEtAutreEmetteur) {
    Banc b;
    b.sql(QStringLiteral(
        "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto) VALUES ('012', '20260310', 42)"));
    // The numbers are columns counted from 1. The header's date 260316 is year, month, day and
    // becomes 20260316 in the rows, the opposite order to the dates of NOEMIE records.
    const QByteArray entete = Enregistrement({{1, "000CO"}, {44, "260316"}});
    // Column 1 of a lot record packs three values: 1, then the emitter 751123456, then the lot
    // 007. Column 24 starts with a two-digit code and the label follows it.
    const QByteArray fichier =
        entete + Enregistrement({{1, "1751123456007"}, {24, "00LOT ACCEPTE PAR LE CONCENTRATEUR"}}) +
        Enregistrement({{1, "1751123456012"}, {24, "12LOT DEJA RECU"}}) + Enregistrement({{1, "9"}}) +
        QByteArray(44, ' ');
    QStringList rapport;
    auto noter = [&rapport](const QString& t) { rapport << t; };
    b.recevoir(QStringLiteral("retour.art"), fichier);
    EXPECT_TRUE(retours::TraitementFichierART(b.s, noter, QStringLiteral("751123456"), b.reception,
                                              QStringLiteral("retour.art")));
    EXPECT_EQ(rapport, QStringList(2, QStringLiteral("Traitement du fichier 'ART' RETOUR.ART")));
    const QStringList n = b.lignes(kColonnesNoemie);
    ASSERT_EQ(n.size(), 2);
    // Code 00 stores the fixed text " ART positif" in place of the file's label, with type 0. Code
    // 12 keeps the label, 13 characters padded to 50, with type 9. The nine-digit emitter is
    // padded with zeros to 14.
    EXPECT_EQ(n[0], u"007|0|| ART positif|20260316|0||00000751123456|||0|0|00000000|ART|CO|41");
    EXPECT_EQ(n[1], u"012|0||LOT DEJA RECU"_s + QString(37, u' ') +
                        u"|20260316|0||00000751123456|||9|12|00000000|ART|CO|42"_s);
    // Both lots receive the header's date, the refused one as well as the accepted one.
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT \"Date ART\" FROM FSE_LOT ORDER BY IDAuto")),
              (QStringList{QStringLiteral("20260316"), QStringLiteral("20260316")}));
    EXPECT_TRUE(QFile::exists(b.reception + QStringLiteral("Art_2026/retour_1.077")));

    // Another professional's file: one report line, nothing written, the file stays.
    rapport.clear();
    b.recevoir(QStringLiteral("autre.art"), entete + Enregistrement({{1, "1123456789007"}, {24, "00"}}));
    EXPECT_FALSE(retours::TraitementFichierART(b.s, noter, QStringLiteral("751123456"), b.reception,
                                               QStringLiteral("autre.art")));
    // Numbers are split 2, 1, 5 and 1 digits for reading: 751123456 becomes 75 1 12345 6.
    EXPECT_EQ(rapport, QStringList{QStringLiteral(
                           "Le fichier 'ART' AUTRE.ART ne concerne pas le Médecin identifié sous "
                           "le No 75 1 12345 6 (Emetteur : 12 3 45678 9)")});
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM NOEMIE")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(QFile::exists(b.reception + QStringLiteral("autre.art")));
}

TEST(AidesRetours, RSPEtLots) {
    Banc b;
    // The last case keeps 62 bytes, offsets 0 to 61, so just the first digit of the reference at
    // 61 to 63 is left. Such a file must be answered false without reading past its end.
    const struct {
        const char* nom;
        QByteArray contenu;
        bool rsp;
    } fichiersCas[] = {
        {"rsp", FichierRSP(), true},
        {"rejets", FichierRejets(), false},
        {"arl", ArlAccepte(), false},
        {"court", FichierRSP().left(62), false},
    };
    for (const auto& f : fichiersCas) {
        b.recevoir(QString::fromLatin1(f.nom), f.contenu);
        EXPECT_EQ(retours::EstFichierNoemieRSP(b.reception + QString::fromLatin1(f.nom)), f.rsp) << f.nom;
    }

    const db::Base& g = b.c.ctx.bases.BaseGroupe;
    for (const char* n : {"000000901", "000000902", "000000903"})
        b.sql(QStringLiteral(
                  "INSERT INTO FSE (No_Facture, IDLot, \"No Lot\", Etat, Archive, DiffererEnvoi, "
                  "NBArlNegatif, \"Date_accusé\") VALUES ('%1', 41, '007', 'EP', 1, 1, 2, '20260316')")
                  .arg(QString::fromLatin1(n)));
    // No sheet belongs to lot 99, and that is reported with its own code instead of 0.
    EXPECT_EQ(retours::MarqueEtatMALot(g, 99, b.c.ctx.horloge), db::code::PasEnregistrementCourant);
    // The count starts at 2 on all three sheets. DISTINCT gives a single row just when the sheets
    // agree, so "3" also shows that none was left out.
    EXPECT_EQ(retours::IncrementeARLNegatifLot(g, 41), 0);
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT DISTINCT NBArlNegatif FROM FSE")),
              QStringList{QStringLiteral("3")});
    // The acknowledgement date changes from 16 March to the clock's 18 March along with the state
    // MA.
    EXPECT_EQ(retours::MarqueEtatMALot(g, 41, b.c.ctx.horloge), 0);
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT DISTINCT Etat || \"Date_accusé\" FROM FSE")),
              QStringList{QStringLiteral("MA20260318")});
    // Sending a lot again detaches its sheets: identifier and archive flag go to 0, state and date
    // become empty, but the lot number 007 stays. It also counts one more negative
    // acknowledgement, from 3 to 4.
    EXPECT_EQ(retours::RemetLotEnEnvoi(g, 41), 0);
    EXPECT_EQ(
        b.lignes(QStringLiteral("SELECT DISTINCT \"No Lot\", DiffererEnvoi, \"Date_accusé\", Etat, Archive, "
                                "IDLot, NBArlNegatif FROM FSE")),
        QStringList{QStringLiteral("007|1|||0|0|4")});

    // The previous step set IDLot to 0, so the sheets have to be put back into lot 41 before the
    // reset can find them.
    b.sql(QStringLiteral("UPDATE FSE SET IDLot = 41, Etat = 'EP', Archive = 1"));
    // A lot identifier from outside goes in as a value only.
    EXPECT_TRUE(retours::ReinitialiserLotFSE(g, 40));
    EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM FSE WHERE IDLot = 41")),
              QStringList{QStringLiteral("3")});
    // The reset goes further than RemetLotEnEnvoi: the lot number is erased too, the deferred flag
    // drops to 0 and the date becomes 00000000 instead of empty.
    EXPECT_TRUE(retours::ReinitialiserLotFSE(g, 41));
    EXPECT_EQ(
        b.lignes(QStringLiteral("SELECT DISTINCT \"No Lot\", DiffererEnvoi, \"Date_accusé\", Etat, Archive, "
                                "IDLot FROM FSE")),
        QStringList{QStringLiteral("|0|00000000||0|0")});

    EXPECT_EQ(
        retours::TypeDestinataireRegime(b.c.ctx.requete, b.c.ctx.horloge, b.c.ctx.bases, QStringLiteral("1")),
        u"CT");
    // An unknown regime gives an empty string, which callers have to expect.
    EXPECT_EQ(retours::TypeDestinataireRegime(b.c.ctx.requete, b.c.ctx.horloge, b.c.ctx.bases,
                                              QStringLiteral("zz")),
              QString());
}

} // namespace

namespace {

// An RSP with one record changed: `avant` (the first occurrence) replaced
// by `apres`.
QByteArray RSPModifie(const QByteArray& avant, const QByteArray& apres) {
    QByteArray f = FichierRSP();
    const qsizetype i = f.indexOf(avant);
    // Fails when the pattern is absent, so a change in the sample file can't silently leave a case
    // testing something else. EXPECT is used because ASSERT does not compile in a function that
    // returns a value.
    EXPECT_GE(i, 0);
    return f.replace(i, avant.size(), apres);
}

} // namespace

// The content faults of a NOEMIE file: what cannot be trusted sets the file
// aside whole, with the damaged file's message and the fault in the trace;
// nothing of it is written, no line goes to the host. A record type the
// program has no use for is passed over, a payment of an invoice the
// workstation does not know is kept as the insurer's notice and touches no
// care sheet.
TEST(AnalyseFichierRetour, FautesDeContenuNOEMIE) {
    QByteArray coupe = FichierRSP();
    coupe.truncate(coupe.lastIndexOf("990"));
    // Must match byte for byte the total of the second payment in FichierRSP, 20.00, because
    // RSPModifie looks it up. The first payment, 17.50, stays intact in the cases that alter this
    // record, so zero rows there shows that the whole file is refused.
    const QByteArray total = Noemie("990", {{Zone::SousType, "05"}, {Zone::MontantPaiement, "00000002000"}});
    // Adding 300 characters to a 128-character record gives the 428 in the trace. The unreadable
    // amounts keep their width, with letters O for zeros or a minus among the digits, so the fault
    // lies in the content and not in the positions. The last two cases are read in full and carry
    // no trace.
    const struct {
        const char* nom;
        QByteArray fichier;
        const char* trace; // the fault traced; empty when the file is read
        int paiements;
    } cas[] = {
        {"coupé court", coupe, "Problème Sequencement Buffer", 0},
        {"enregistrement trop long", RSPModifie(total, total.chopped(1) + QByteArray(300, '9') + '@'),
         "enregistrement 990 trop long (428 caractères)", 0},
        {"type illisible", RSPModifie(total, "X#!" + total.mid(3)), "type d'enregistrement inconnu", 0},
        {"montant illisible",
         RSPModifie(total, Noemie("990", {{Zone::SousType, "05"}, {Zone::MontantPaiement, "0000002O0OO"}})),
         "montant illisible dans l'enregistrement 990", 0},
        {"montant d'acte illisible", RSPModifie("00000750", "0000-750"),
         "montant illisible dans l'enregistrement 210", 0},
        {"type sans emploi", RSPModifie(total, Noemie("777", {}) + total), "", 2},
        {"facture inconnue", RSPModifie("000001235", "999999999"), "", 2},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        Banc b;
        // The one known sheet matches the first invoice. Its empty state is checked after each
        // case, including those where its payment is stored.
        b.sql(QStringLiteral("INSERT INTO FSE (No_Facture, IDLot, \"No Lot\", Etat) VALUES ('000001234', 41, "
                             "'007', '')"));
        b.recevoir(QStringLiteral("Rint0001.txt"), k.fichier);
        const bool endommage = *k.trace != '\0' && k.paiements == 0;
        if (endommage)
            b.c.ihm->attendreMessage(dialogues::Reponse::OK,
                                     QStringLiteral("Fichier de Retour Noemie reçu endommagé"));
        EXPECT_EQ(b.analyser(QStringLiteral("Rint0001.txt")), endommage ? retours::kFichierEndommage : 0);
        EXPECT_EQ(b.lignes(QStringLiteral("SELECT count(*) FROM PAIEMENTS")),
                  QStringList{QString::number(k.paiements)});
        EXPECT_EQ(b.fac().count(u"\r\n"), k.paiements);
        // A null QString compares equal to an empty one, so this accepts the empty state inserted
        // above.
        EXPECT_EQ(b.lignes(QStringLiteral("SELECT Etat FROM FSE")), QStringList{QString()});
        EXPECT_FALSE(QFile::exists(b.reception + QStringLiteral("Rint0001.txt")));
        if (endommage) {
            EXPECT_TRUE(QFile::exists(b.reception + QStringLiteral("Endommage_2026/Rint0001_1.077")));
            // The traces are joined so that the fault can be found inside a longer line;
            // contains() on the list itself would want a whole line to match.
            EXPECT_TRUE(b.traces.join(u'\n').contains(QString::fromUtf8(k.trace)))
                << b.traces.join(u'\n').toStdString();
        }
        EXPECT_EQ(b.c.ihm->bilan(), QStringList());
    }
}
