// Overpayments and paying centres, then what the host reads of them: the
// balances of the changed patient files (B_SLD.REP) and the patient file of
// B_COMPTA.PAR.
#include "BaseRecettesTest.h"

#include "common/MonnaieCourante.h"
#include "foundation/Cp1252.h"
#include "receipts/Recettes.h"
#include "receipts/SoldesDossiers.h"
#include "receipts/TropPercus.h"

#include <sys/stat.h>

namespace {

using dialogues::Reponse;
using test::PosteRecettes;

Montant montant(const char* texte) {
    return ConvertirEnMontant(QString::fromUtf8(texte));
}

// A file that cannot be opened gives a marker text, so a missing file is not mistaken for an empty
// one.
QByteArray fichier(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

TEST(TropPercus, LectureEtEcritureDansLesDeuxMonnaies) {
    PosteRecettes poste;
    // The starting value of 99 proves that the reading writes 0 itself. A patient file without a
    // row is a success with nothing overpaid, while a blank number is refused.
    Montant m = montant("99");
    EXPECT_TRUE(LireTropPercu(poste.recettes, poste.bases, QStringLiteral("00012"), m, true));
    EXPECT_EQ(m, Montant());
    EXPECT_FALSE(LireTropPercu(poste.recettes, poste.bases, QStringLiteral("  "), m, true));

    // One row is changed from case to case, so the order matters. In Euros it goes 1.91, 10, 15,
    // 35, 35.46, then disappears. An addition works in the currency given and converts the result:
    // 229.58 F + 3 F = 232.58 F, which is 35.4566 E, stored as 35.46. Replacing with 0 deletes the
    // row instead of keeping a zero.
    const struct {
        bool ajouter;
        const char* montant;
        bool euros;
        const char *francs, *euro; // stored, or "-" for no row
    } cas[] = {
        {false, "-12.5", false, "12.50", "1.91"}, // the absolute value
        {false, "10", true, "65.60", "10"},       {true, "5", true, "98.39", "15"},
        {true, "-20", true, "229.58", "35"}, // a negative amount counts as its opposite
        {true, "3", false, "232.58", "35.46"},    {false, "0", false, "-", "-"},
    };
    for (const auto& c : cas) {
        ASSERT_TRUE(EnregistrerTropPercu(poste.recettes, poste.bases, *poste.ihm, c.ajouter,
                                         QStringLiteral("00012"), montant(c.montant), c.euros))
            << c.montant;
        const QString n = poste.sql(QStringLiteral("SELECT COUNT(*) FROM DOSSIERS"));
        // The dash marks a case after which the table must be empty, so there are no amounts left
        // to compare.
        if (*c.francs == '-') {
            EXPECT_EQ(n, QStringLiteral("0")) << c.montant;
            continue;
        }
        EXPECT_EQ(poste.montantSql(QStringLiteral("SELECT TropPercu FROM DOSSIERS")), montant(c.francs))
            << c.montant;
        EXPECT_EQ(poste.montantSql(QStringLiteral("SELECT TropPercu_E FROM DOSSIERS")), montant(c.euro))
            << c.montant;
    }
    // No row for a zero amount of a patient file without one.
    ASSERT_TRUE(EnregistrerTropPercu(poste.recettes, poste.bases, *poste.ihm, false, QStringLiteral("00099"),
                                     Montant(), true));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM DOSSIERS")), QStringLiteral("0"));
    // 00012 was written six times and appears once. 00099 is noted even though its zero amount
    // left no row.
    EXPECT_EQ(GetDossiersModifies(poste.recettes), QStringLiteral("00012,00099,"));
    // A stored negative value reads as 0; added to, a negative sum becomes 0.
    poste.executer(QStringLiteral("INSERT INTO DOSSIERS VALUES ('00007', -30000, -30000)"));
    ASSERT_TRUE(LireTropPercu(poste.recettes, poste.bases, QStringLiteral("00007"), m, false));
    EXPECT_EQ(m, Montant());
    // The stored value is -3.00, as amounts are in ten-thousandths. Adding 1.00 gives -2.00, which
    // counts as 0, and a zero amount removes the row.
    ASSERT_TRUE(EnregistrerTropPercu(poste.recettes, poste.bases, *poste.ihm, true, QStringLiteral("00007"),
                                     montant("1"), false));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM DOSSIERS")), QStringLiteral("0"));
    EXPECT_FALSE(
        EnregistrerTropPercu(poste.recettes, poste.bases, *poste.ihm, false, QString(), montant("1"), true));

    PosteRecettes fermee(false);
    EXPECT_FALSE(LireTropPercu(fermee.recettes, fermee.bases, QStringLiteral("00012"), m, true));
    EXPECT_FALSE(EnregistrerTropPercu(fermee.recettes, fermee.bases, *fermee.ihm, false,
                                      QStringLiteral("00012"), montant("1"), true));
}

TEST(TropPercus, TableIllisibleDitPourquoi) {
    PosteRecettes poste;
    // Without its table the base still opens, but the engine refuses the queries. This reaches the
    // failure that shows a box, unlike the closed base of the previous test.
    poste.executer(QStringLiteral("DROP TABLE DOSSIERS"));
    poste.ihm->attendreMessage(Reponse::OK, QStringLiteral(" pendant l'enregistrement du trop perçu.\r\n"),
                               QStringLiteral("Enregistrement du trop perçu"));
    EXPECT_FALSE(EnregistrerTropPercu(poste.recettes, poste.bases, *poste.ihm, false, QStringLiteral("00012"),
                                      montant("1"), true));
    Montant m;
    // The reading fails on the same missing table but shows no box; it only returns false.
    EXPECT_FALSE(LireTropPercu(poste.recettes, poste.bases, QStringLiteral("00012"), m, true));
}

TEST(CentresPayeurs, AjoutEtListeDesNoms) {
    PosteRecettes poste;
    // The list already holds an entry, because the function adds to what the caller has put there.
    // With no centre stored it returns false and leaves that entry alone.
    QStringList noms = {QStringLiteral("Le patient")};
    EXPECT_FALSE(RemplirListeCentresPayeurs(poste.recettes, poste.bases, poste.requete, *poste.ihm, noms));
    EXPECT_EQ(noms.size(), 1);
    // The values are given by position, so they must follow the order of the fields. The name of
    // 120 characters is cut to 100 and the postcode "750011" to "75001", while the 1000 characters
    // of notes are kept whole.
    CentrePayeur c{QString(120, u'N'),
                   QStringLiteral("1 rue"),
                   {},
                   QStringLiteral("750011"),
                   QStringLiteral("Paris"),
                   {},
                   {},
                   QStringLiteral("12"),
                   QString(1000, u'n')};
    const std::int32_t premier = EnregistrerCentrePayeur(poste.recettes, poste.bases, c);
    const std::int32_t second = EnregistrerCentrePayeur(poste.recettes, poste.bases, c);
    EXPECT_NE(premier, 0);
    EXPECT_NE(second, premier); // never looked up nor replaced
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT length(Nom) || '/' || CP || '/' || length(Notes) FROM "
                                       "CENTRES_PAYEURS WHERE ID = %1")
                            .arg(premier)),
              QStringLiteral("100/75001/1000"));
    // The apostrophe and the accent must reach the table unchanged, as the list read below
    // compares the full name.
    EXPECT_NE(EnregistrerCentrePayeur(poste.recettes, poste.bases,
                                      {QStringLiteral("CPAM d'Évry"), {}, {}, {}, {}, {}, {}, {}, {}}),
              0);
    // A centre without a name is saved and gets an id, but it is left out of the list of names.
    EXPECT_NE(
        EnregistrerCentrePayeur(poste.recettes, poste.bases, {QString(), {}, {}, {}, {}, {}, {}, {}, {}}), 0);
    ASSERT_TRUE(RemplirListeCentresPayeurs(poste.recettes, poste.bases, poste.requete, *poste.ihm, noms));
    // The names are sorted: the CPAM was saved after the two long names but comes before them. The
    // existing entry stays first, and equal names are not merged.
    EXPECT_EQ(noms, (QStringList{QStringLiteral("Le patient"), QStringLiteral("CPAM d'Évry"), c.Nom.left(100),
                                 c.Nom.left(100)}));
    PosteRecettes fermee(false, false);
    // Saving on a base that is not open returns 0 without a box, whereas filling the list tries to
    // open the base and reports the failure.
    EXPECT_EQ(EnregistrerCentrePayeur(fermee.recettes, fermee.bases, c), 0);
    fermee.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur 3024"),
                                QStringLiteral("Ouverture de la base des paiements"));
    EXPECT_FALSE(
        RemplirListeCentresPayeurs(fermee.recettes, fermee.bases, fermee.requete, *fermee.ihm, noms));
}

// Receipts of the patient files 7 and 12 (two with an amount due, one
// settled) and an overpayment of 12, in Euros.
struct PosteAvecSoldes : PosteRecettes {
    PosteAvecSoldes() {
        // The host's currency decides the columns and the letter of the balances: 1 for Euros, 0
        // for Francs.
        FixeMonnaie(requete, 1);
        // 1.004 and 2.004 are each rounded to the cent before they are added, which gives 3.00;
        // their raw sum, 3.008, would give 3.01. The patient file 00099 has an amount due but is
        // not asked for by the tests, so it must not show up in the answer.
        for (const auto& [dossier, du] : {std::pair{"00012", "10.00"},
                                          {"00012", "5.5"},
                                          {"00012", "0"},
                                          {"00007", "1.004"},
                                          {"00007", "2.004"},
                                          {"00099", "3"}}) {
            recettes.feuilleSoinsPaiement = FeuilleSoinsPaiement{};
            recettes.feuilleSoinsPaiement.Dossier = QString::fromUtf8(dossier);
            recettes.feuilleSoinsPaiement.ResteDu = montant(du);
            // A constructor cannot use the ASSERT macros of GoogleTest, since they leave the
            // function with a return; EXPECT reports the failure and goes on.
            EXPECT_NE(EnregistrerRecetteFS(recettes, bases, QStringLiteral("E"), {}), 0);
        }
        EXPECT_TRUE(
            EnregistrerTropPercu(recettes, bases, *ihm, false, QStringLiteral("00012"), montant("2"), true));
    }
    QString sld() const { return requete.RepEchange + QStringLiteral("B_SLD.REP"); }
};

TEST(SoldesDossiers, UneLigneParDossierDansLOrdreDeLaListe) {
    PosteAvecSoldes poste;
    // The list is read leniently: "12" and "00012" are one patient file and give one line, at the
    // place of the first. The text "abc", the 0, the negative number and the empty entries are
    // skipped.
    ASSERT_TRUE(EcrireSoldesDossiers(poste.recettes, poste.bases, poste.requete, *poste.ihm,
                                     QStringLiteral("12,abc,0,00012,7,-3,,00050,")));
    // 2.00 - (10.00 + 5.50); 0 - (1.00 + 2.00); a patient file without
    // amount due or overpayment: 0.
    EXPECT_EQ(fichier(poste.sld()),
              QByteArray("ERR0000 \r\n00012:-13,50 E\r\n00007:-3,00 E\r\n00050:0,00 E\r\n"));
    // In Francs, from the Franc columns.
    FixeMonnaie(poste.requete, 0);
    ASSERT_TRUE(
        EcrireSoldesDossiers(poste.recettes, poste.bases, poste.requete, *poste.ihm, QStringLiteral("12")));
    // The amounts are converted one by one and then added: 13.12 - (65.60 + 36.08) = -88.56.
    // Converting the Euro balance of -13.50 would give -88.55. The file holds this one line
    // because each call replaces the previous answer.
    EXPECT_EQ(fichier(poste.sld()), QByteArray("ERR0000 \r\n00012:-88,56 F\r\n"));
}

TEST(SoldesDossiers, ListeVideBaseAbsenteEtLectureEnEchec) {
    PosteRecettes absente(false, false);
    // An empty list: success, and the receipts base is not opened.
    ASSERT_TRUE(
        EcrireSoldesDossiers(absente.recettes, absente.bases, absente.requete, *absente.ihm, QString()));
    EXPECT_EQ(fichier(absente.requete.RepEchange + QStringLiteral("B_SLD.REP")), QByteArray("ERR0000 \r\n"));
    EXPECT_EQ(absente.recettes.BaseComptaOuverte, 0);
    // No receipts base: no box, and the old balances are gone.
    EXPECT_FALSE(EcrireSoldesDossiers(absente.recettes, absente.bases, absente.requete, *absente.ihm,
                                      QStringLiteral("00012,")));
    // The expected text is encoded in Windows-1252 because the host's file is, and the accented
    // letter would differ in UTF-8. This answer takes the place of the ERR0000 written by the call
    // before.
    EXPECT_EQ(fichier(absente.requete.RepEchange + QStringLiteral("B_SLD.REP")),
              cp1252::encoder(QStringLiteral("ERR0999 Problème d'ouverture de la base des paiements\r\n")));

    // A read that fails: the box, then the engine's error as the answer.
    PosteAvecSoldes poste;
    poste.executer(QStringLiteral("DROP TABLE DOSSIERS"));
    poste.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur "),
                               QStringLiteral("Lecture des montants dûs"));
    EXPECT_FALSE(
        EcrireSoldesDossiers(poste.recettes, poste.bases, poste.requete, *poste.ihm, QStringLiteral("12")));
    ASSERT_EQ(poste.ihm->vues().size(), 1);
    // The engine's number is not fixed in the test but taken from the box: the second word, up to
    // the end of its line. The file must then carry the same number.
    const QString numero = poste.ihm->vues()[0].texte.section(u' ', 1, 1).section(u'\r', 0, 0);
    EXPECT_GT(numero.toInt(), 0);
    EXPECT_EQ(fichier(poste.sld()),
              cp1252::encoder(QStringLiteral("ERR0999 Anomalie DAO N° %1\r\n").arg(numero)));
}

TEST(ParamsCompta, NumeroDeDossierDeLaTroisiemeLigne) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("B_COMPTA.PAR"));
    // Lines may end in CRLF or LF alone. On the third one, leading blanks are skipped, the digits
    // are read up to the first other character, and the sign is dropped, so "12.5" and "-12" both
    // give 12. A missing line or text without digits is a success with 0; a number above 99999 is
    // refused.
    const struct {
        const char* contenu;
        bool lu;
        std::int32_t numero;
    } cas[] = {
        {"a\r\nb\r\n12 ; le dossier\r\n", true, 12},
        {"a\nb\n-12\n", true, 12},
        {"a\r\nb\r\n\t 345\t;x", true, 345},
        {"a\r\nb\r\n", true, 0},
        {"", true, 0},
        {"a\r\nb\r\nabc\r\n", true, 0},
        {"a\r\nb\r\n12.5\r\n", true, 12},
        {"a\r\nb\r\n99999\r\n", true, 99999},
        {"a\r\nb\r\n100000\r\n", false, 0},
        {"a\r\nb\r\n99999999999999999999999\r\n", false, 0},
    };
    EtatRecettes recettes;
    for (const auto& c : cas) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.contenu);
        f.close();
        // The value -1 is put back before each case, so an expected 0 proves that the call wrote
        // it, even when it refuses the file.
        recettes.NumDossierPatient = -1;
        EXPECT_EQ(LireParamsCompta(recettes, chemin), c.lu) << c.contenu;
        EXPECT_EQ(recettes.NumDossierPatient, c.numero) << c.contenu;
    }
    // Missing, a folder, a pipe: refused without blocking.
    EXPECT_FALSE(LireParamsCompta(recettes, dossier.filePath(QStringLiteral("absent.par"))));
    EXPECT_FALSE(LireParamsCompta(recettes, dossier.path()));
    const QString tube = dossier.filePath(QStringLiteral("tube.par"));
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(tube.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(LireParamsCompta(recettes, tube));
    EXPECT_EQ(recettes.NumDossierPatient, 0);
    // Above 16 MB: refused.
    QFile grand(chemin);
    ASSERT_TRUE(grand.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One byte more than the limit of 16777216, the smallest size that must be refused.
    ASSERT_TRUE(grand.resize(16 * 1024 * 1024 + 1));
    grand.close();
    EXPECT_FALSE(LireParamsCompta(recettes, chemin));
}

} // namespace
