// Lookups of the delivered reference rows on which the rules depend.

#include "LectureBase.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace lecture_base;

namespace {

// Reads a single value: the first column of the first row, over a connection opened for this call
// and closed on return. The result is an invalid QVariant when the base does not open, the
// statement does not prepare, no row matches or the column holds NULL, and the caller cannot tell
// these cases apart. A test that must tell one row from several calls lignes itself and checks the
// size.
QVariant valeur(Base base, const QString& sql, const std::vector<QVariant>& parametres = {}) {
    Connexion db = ouvrir(base);
    if (!db) return {};
    const auto l = lignes(db.get(), sql, parametres);
    return l.empty() ? QVariant() : l[0][0];
}

TEST(DonneesReference, SpecialiteParSonCodeADeuxChiffres) {
    struct Cas {
        const char* code;
        const char* libelle;
        const char* famille;
    };
    const Cas cas[] = {
        {"01", "Médecine générale", "PR"},  {"05", "Dermatologie et vénéréologie", "PR"},
        {"19", "Chirurgie dentaire", "PR"}, {"21", "Sage-femme", "PR"},
        {"24", "Infirmier", "AM"},          {"26", "Masseur-kinésithérapeute", "AM"},
    };
    Connexion db = ouvrir(Base::Dico);
    ASSERT_TRUE(db);
    for (const Cas& c : cas) {
        const auto l = lignes(
            db.get(), QStringLiteral("SELECT \"Libellé\", Famille FROM \"Code Spécialité\" WHERE Code = ?"),
            {QString::fromLatin1(c.code)});
        // ASSERT and not EXPECT: with no row, l[0] below would read past the end of an empty
        // vector. Asking for exactly one row also refuses a code entered twice.
        ASSERT_EQ(l.size(), 1u) << c.code;
        EXPECT_EQ(l[0][0].toString(), QString::fromUtf8(c.libelle)) << c.code;
        EXPECT_EQ(l[0][1].toString(), QString::fromLatin1(c.famille)) << c.code;
    }
}

// The allowed prestations of a discipline are sought with the number and with
// the two-digit text: both find the same row.
TEST(DonneesReference, PrestationsDUneSpecialiteParNombreEtParTexte) {
    const QString sql = QStringLiteral(
        "SELECT \"Codes Prestations\" FROM Reglementation_TABLE_2 WHERE \"Code Specialite\" = ?");
    for (int specialite : {1, 5, 24}) {
        // The first lookup binds an integer, the second a text: 1 gives 01, 5 gives 05, 24 stays
        // 24. Both find one row only if the column has a numeric affinity, since SQLite then turns
        // 05 into 5 before comparing; a text column would compare 5 with 05 as texts and not
        // match.
        const QVariant parNombre = valeur(Base::Dico, sql, {QVariant(static_cast<qlonglong>(specialite))});
        const QVariant parTexte = valeur(Base::Dico, sql, {QString::asprintf("%02d", specialite)});
        // Two lookups that both fail give two invalid values, which compare equal, so the row's
        // presence is checked before the comparison.
        ASSERT_TRUE(parNombre.isValid()) << specialite;
        EXPECT_EQ(parNombre, parTexte) << specialite;
    }
    // The code is sought with the @ on both sides, so a longer code that merely contains AMI does
    // not satisfy the check.
    EXPECT_TRUE(valeur(Base::Dico, sql, {QStringLiteral("24")}).toString().contains(QStringLiteral("@AMI@")));
}

// Authority tariffs: discipline "05" has no row of its own, the row of
// discipline 0 serves it.
TEST(DonneesReference, TarifAutoriteDeLaSpecialiteSinonDeTouteSpecialite) {
    const QString sql = QStringLiteral(
        "SELECT \"tarif A\" FROM \"Tarif Autorite\" WHERE \"Lettre Clef\" = ? AND Specialite = ?");
    // An invalid value would also come from a base that did not open; the next check rules that
    // out, since the same statement must find the row of discipline 0.
    EXPECT_FALSE(valeur(Base::Dico, sql, {QStringLiteral("C"), QStringLiteral("05")}).isValid());
    // The amount is in ten-thousandths: 6100 is 0.61. The 0 is bound as an integer, while 05 above
    // is bound as text.
    EXPECT_EQ(valeur(Base::Dico, sql, {QStringLiteral("C"), QVariant(qlonglong(0))}).toLongLong(), 6100);
}

// Tariff of an act in force on a date: the second tariff from its date of
// application (DD/MM/YYYY) on, the first one before it or without a date.
qlonglong tarifEnVigueur(const QString& codeActe, const QDate& jour) {
    // A result of -1 means no usable tariff: the base did not open, or the act has no row or
    // several. Callers that expect a positive amount therefore fail on it without a separate
    // check.
    Connexion db = ouvrir(Base::Groupe);
    if (!db) return -1;
    const auto l = lignes(
        db.get(),
        QStringLiteral(
            "SELECT Montant_1, Montant_2, DateApplication FROM \"CODES ACTES\" WHERE \"Code Acte\" = ?"),
        {codeActe});
    if (l.size() != 1) return -1;
    // fromString gives an invalid date for an empty text or one in another format, and the first
    // tariff then applies whatever the day.
    const QDate application = QDate::fromString(l[0][2].toString(), QStringLiteral("dd/MM/yyyy"));
    // The date of application itself already takes the second tariff: with 22/12/2024, the 21st
    // gives Montant_1 and the 22nd gives Montant_2.
    return (application.isValid() && jour >= application) ? l[0][1].toLongLong() : l[0][0].toLongLong();
}

TEST(DonneesReference, TarifDUnActeEnVigueurALaDate) {
    struct Cas {
        const char* acte;
        QDate jour;
        qlonglong dixMilliemes;
    };
    // For C the first two dates lie on either side of the change, 265000 being 26.50 and 300000
    // being 30.00; the third checks that the second tariff still holds later. AMI must give 3.15
    // on both its dates, whichever of its two amounts is chosen.
    const Cas cas[] = {
        {"C", QDate(2024, 12, 21), 265000}, {"C", QDate(2024, 12, 22), 300000},
        {"C", QDate(2026, 3, 1), 300000},   {"AMI", QDate(2020, 1, 1), 31500},
        {"AMI", QDate(2026, 3, 1), 31500},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(tarifEnVigueur(QString::fromLatin1(c.acte), c.jour), c.dixMilliemes)
            << c.acte << " " << c.jour.toString(Qt::ISODate).toStdString();
}

// The common key letters are priced by the act table and known to every
// regulation table that the tariff engine reads for them.
TEST(DonneesReference, LettresClesCourantesTarifeesEtReglementees) {
    Connexion groupe = ouvrir(Base::Groupe);
    Connexion dico = ouvrir(Base::Dico);
    ASSERT_TRUE(groupe && dico);
    // The act table is searched by its Lettre Clef column, not by Code Acte as in tarifEnVigueur,
    // so two act rows sharing a letter make the count 2 and fail the check.
    for (const char* lettre : {"C",  "CS",  "V",   "VS",  "K",   "KC", "Z",  "ZN",  "D",   "DC",  "SC", "SPR",
                               "TO", "ORT", "AMI", "AIS", "AMK", "SF", "IK", "FDA", "FDC", "FDO", "FDR"}) {
        const QString l = QString::fromLatin1(lettre);
        EXPECT_EQ(lignes(groupe.get(),
                         QStringLiteral("SELECT 1 FROM \"CODES ACTES\" WHERE \"Lettre Clef\" = ?"), {l})
                      .size(),
                  1u)
            << lettre;
        // A table name cannot be a bound parameter, so it is put into the text with arg while the
        // letter stays bound. An absent table gives no rows and fails just as a missing letter
        // does.
        for (const char* table :
             {"Reglementation_TABLE_1", "Reglementation_TABLE_4", "Reglementation_Table_7"})
            EXPECT_EQ(lignes(dico.get(),
                             QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"Code Prestation\" = ?")
                                 .arg(QString::fromLatin1(table)),
                             {l})
                          .size(),
                      1u)
                << table << " " << lettre;
    }
    // The twelve key letters whose majoration is proportional may carry one.
    for (const char* lettre : {"K", "KA", "KC", "KCC", "KE", "Z", "ZN", "D", "DC", "SC", "SCM", "SF"})
        EXPECT_EQ(lignes(dico.get(),
                         QStringLiteral("SELECT 1 FROM Reglementation_TABLE_1 WHERE \"Code Prestation\" = ?"),
                         {QString::fromLatin1(lettre)})
                      .size(),
                  1u)
            << lettre;
}

// Asking for more than 0 refuses both the -1 of an absent or duplicated row and a tariff of zero.
// The star is part of the code sought.
TEST(DonneesReference, LignesSpecialesDesActesPresentes) {
    for (const char* code : {"*MN", "*MF", "*ID", "*IF", "*IFA", "*IK", "*IKM", "*IKS"})
        EXPECT_GT(tarifEnVigueur(QString::fromLatin1(code), QDate(2025, 1, 1)), 0) << code;
}

// Each code the simulated card services (and the interface library) give
// has a text that says what they mean by it, and a help text.
TEST(DonneesReference, TexteEtAideDesCodesDesServicesCartes) {
    Connexion db = ouvrir(Base::Dico);
    ASSERT_TRUE(db);
    // sens holds only a fragment that the text must contain, so the wording around it may change
    // without breaking the test. Accents and case must match, since the search is case-sensitive.
    const struct {
        qlonglong code;
        const char* sens; // words of the text's first line
    } cas[] = {
        {0xF001, "Carte CPS absente"},
        {0xF002, "Carte Vorara absente"},
        {0xF004, "Code porteur"},
        {0xF005, "Carte CPS bloquée"},
        {0xF010, "Paramètre incorrect"},
        {0xF011, "illisible"},
        {0xF012, "Lecteur portable"},
        {0xF014, "Délai"},
        {0xF015, "communication"},
        {0xF022, "lecture des droits"},
        {0xF023, "Carte Vorara"},
        {0xF024, "Carte CPS"},
        {0xF033, "Version"},
        {0xF093, "Téléchargement refusé"},
        {0xF0F0, "Fonction non disponible"},
        {0xF0F1, "Mémoire"},
        {0xF201, "altérée"},
        {0xF202, "lot"},
        {0xF203, "Nombre de factures"},
        {0xF204, "deux fois"},
        {0xF205, "sécurisation"},
        {0xF206, "sans carte CPS"},
        {0xF207, "Taille maximale"},
        {0xF208, "lecteur portable"},
        {0xF801, "Mémoire"},
        {0xF802, "Services carte introuvables"},
        {0xF803, "Fonction absente"},
    };
    for (const auto& c : cas) {
        const auto l = lignes(
            db.get(),
            QStringLiteral("SELECT \"Libelle Erreur\", Aide FROM \"CODE ERREUR\" WHERE \"Code Erreur\" = ?"),
            {QVariant(c.code)});
        ASSERT_EQ(l.size(), 1u) << std::hex << c.code;
        const QString texte = l[0][0].toString();
        // The text must open with its own code in capital hexadecimal: 0xF001 is sought as the
        // number 61441, and its text begins with F001 and a dash. QString::number gives small
        // letters, hence toUpper.
        EXPECT_TRUE(texte.startsWith(QString::number(c.code, 16).toUpper() + QStringLiteral(" - ")))
            << texte.toStdString();
        EXPECT_TRUE(texte.contains(QString::fromUtf8(c.sens))) << texte.toStdString();
        // A NULL help text becomes an empty string here, so it fails as an empty one does.
        EXPECT_FALSE(l[0][1].toString().isEmpty()) << std::hex << c.code;
    }
}

// The coded values the demonstration cards carry have their label, and the
// card type that the CPS reading takes for a CPE is labelled as one.
TEST(DonneesReference, ValeursDesCartesDeDemonstration) {
    const QString civilite = QStringLiteral("SELECT \"Libellé\" FROM \"Code Civilité\" WHERE Code = ?");
    EXPECT_EQ(valeur(Base::Dico, civilite, {QStringLiteral("22")}).toString(), QStringLiteral("Docteur"));
    EXPECT_EQ(valeur(Base::Dico, civilite, {QStringLiteral("23")}).toString(), QStringLiteral("Professeur"));
    EXPECT_EQ(valeur(Base::Dico, civilite, {QStringLiteral("32")}).toString(), QStringLiteral("Madame"));
    EXPECT_TRUE(
        valeur(Base::Dico, QStringLiteral("SELECT \"Libellé\" FROM \"Type de Carte\" WHERE Code = '02'"))
            .toString()
            .contains(QStringLiteral("(CPE)")));
}

// There is no LIMIT: lignes reads all the rows and valeur keeps the first, the one whose Date
// sorts last. An empty table gives an invalid value, which is read as 0 and fails the check.
TEST(DonneesReference, EditionDuDictionnaireAdmiseParLesSpecialitesDentaires) {
    EXPECT_GE(
        valeur(Base::Dico, QStringLiteral("SELECT NumVersion FROM VERSION ORDER BY Date DESC")).toLongLong(),
        2);
}

// Rule 2 needs both its row in the list and a first element in AMC_REGLES, and Code Regle with No
// Ordre must pick out a single element.
TEST(DonneesReference, RegleAMCParDefaut) {
    Connexion db = ouvrir(Base::Dico);
    ASSERT_TRUE(db);
    EXPECT_EQ(
        lignes(db.get(), QStringLiteral("SELECT 1 FROM AMC_Liste_REGLES WHERE \"Code Regle\" = 2")).size(),
        1u);
    const auto element = lignes(db.get(), QStringLiteral("SELECT Operande1, Multiplicateur FROM AMC_REGLES "
                                                         "WHERE \"Code Regle\" = 2 AND \"No Ordre\" = 1"));
    ASSERT_EQ(element.size(), 1u);
    EXPECT_EQ(element[0][0].toString(), QStringLiteral("TM"));
    // The multiplier is kept exactly: 1 in ten-thousandths.
    EXPECT_EQ(element[0][1].toLongLong(), 10000);
}

TEST(DonneesReference, OrganismesEtRegimes) {
    struct Cas {
        const char* regime;
        const char* caisse;
        const char* centre;
    };
    // Regimes 01 and 02 are sought with centre 0000; regime 03 with its centre.
    const Cas cas[] = {
        {"01", "751", "0000"}, {"02", "131", "0000"}, {"03", "121", "0120"}, {"01", "349", "0000"}};
    Connexion db = ouvrir(Base::Dico);
    ASSERT_TRUE(db);
    // An organism is sought by three codes together, bound as text so that leading zeros, as in
    // 0000 and 0120, are kept.
    for (const Cas& c : cas) {
        const auto l = lignes(
            db.get(),
            QStringLiteral("SELECT \"Nom Caisse\", \"Code Destinataire\" FROM Organismes "
                           "WHERE \"Code Regime\" = ? AND \"Code Caisse\" = ? AND \"Code Centre\" = ?"),
            {QString::fromLatin1(c.regime), QString::fromLatin1(c.caisse), QString::fromLatin1(c.centre)});
        ASSERT_EQ(l.size(), 1u) << c.regime << c.caisse << c.centre;
        EXPECT_FALSE(l[0][0].toString().isEmpty());
        EXPECT_EQ(l[0][1].toString().size(), 3);
    }
    for (const char* regime : {"01", "02", "03", "10"})
        EXPECT_FALSE(
            valeur(Base::Dico,
                   QStringLiteral("SELECT \"Type Destinataire\" FROM \"Code Régime\" WHERE Code = ?"),
                   {QString::fromLatin1(regime)})
                .toString()
                .isEmpty())
            << regime;
}

// Every coded-value table that names a value of the card services has rows,
// and each situation table answers its first code.
TEST(DonneesReference, TablesDeValeursCodeesRemplies) {
    Connexion db = ouvrir(Base::Dico);
    ASSERT_TRUE(db);
    for (const char* table : {"Code Civilité",
                              "Code Agrément 1",
                              "Code Conventionnel",
                              "Code Gestion",
                              "Code Régime",
                              "Code Spécialité",
                              "Code Zone IK",
                              "Code_Justif_Exo",
                              "qualité",
                              "Rang Gémellaire",
                              "Type de Carte",
                              "Type Identification Nationale",
                              "Type Identification Structure",
                              "Type Identification Vorara",
                              "Code_zone_tarifaire",
                              "Reglementation_TABLE_1",
                              "Reglementation_TABLE_4",
                              "Reglementation_Table_7",
                              "Table_8_1",
                              "Table_8_2",
                              "Table_50_1",
                              "Table_50_2",
                              "Table_50_3",
                              "Table_50_4",
                              "Table_50_5",
                              "Table_50_6",
                              "MAJ_RADIO",
                              "Sujets_Messages_Internet"}) {
        const auto n =
            lignes(db.get(),
                   QStringLiteral("SELECT COUNT(*) FROM %1").arg(entreGuillemets(QString::fromUtf8(table))));
        // COUNT(*) gives one row even for an empty table, so no row at all means that the
        // statement did not prepare, as with an absent table. The next check then tests the count
        // itself.
        ASSERT_EQ(n.size(), 1u) << table;
        EXPECT_GT(n[0][0].toLongLong(), 0) << table;
    }
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(
            lignes(db.get(), QStringLiteral("SELECT 1 FROM Table_50_%1 WHERE code = '00100'").arg(i)).size(),
            1u)
            << i;
    for (int i = 1; i <= 3; ++i)
        EXPECT_GT(valeur(Base::Dico, QStringLiteral("SELECT Taux FROM MAJ_RADIO WHERE Code = ?"),
                         {QVariant(qlonglong(i))})
                      .toDouble(),
                  0.0);
}

} // namespace
