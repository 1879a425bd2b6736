// The terminal-server link's own rules, without a server: the request
// string, the settings of [CB], the decoding of a result and the texts of
// the library's codes.
#include "cardpayment/LiaisonCB.h"
#include "common/EtatRequete.h"
#include "support/OctetsFichier.h"
#include "support/TexteQt.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes whole cents, despite its name: euros(1234) is 12.34. Amounts stay integers from the tables
// to the Montant, so no rounding comes from the test itself.
Montant euros(std::int64_t centimes) {
    return Montant::depuisCentimes(centimes);
}

// The fields follow each other with no separator, so only their widths tell them apart: service
// (1), cents (8), "I", operator (10), "M", the currency code twice (6) and a closing blank, 28 in
// all. 12.34 for service 1 and operator 7 gives 1, 00001234, I, 0000000007, M, 978978 and the
// blank. A field one character too wide would shift everything after it.
TEST(RequeteCB, VingtHuitCaracteresSansSeparateur) {
    ModuleCB_Dassault m;
    m.reglages.OperateurCB = 7;
    struct Cas {
        const char* service;
        Montant montant;
        std::int16_t devise;
        const char* requete;
    };
    // Of the currencies tried, only 1 gives 978; 0 and 2 both give 250. An amount too large for
    // its field loses its high digits instead of widening the request: 100000000 cents has nine
    // digits, and the eight kept are all zeros.
    const Cas cas[] = {
        {"1", euros(1234), 1, "100001234I0000000007M978978 "},
        {"1", euros(1234), 0, "100001234I0000000007M250250 "},
        // The cents of the money type, exact: no 28.999999 for 0.29.
        {"1", euros(29), 1, "100000029I0000000007M978978 "},
        {"8", euros(100000000), 1, "800000000I0000000007M978978 "}, // its last 8 digits
        {"2", -euros(500), 2, "200000000I0000000007M250250 "},      // a negative amount gives zeros
        {"5", Montant(), 1, "500000000I0000000007M978978 "},
    };
    // One module serves all the rows and only its service changes, so a request that kept
    // something from the previous one would show here.
    for (const Cas& c : cas) {
        m.CodeServiceCB = QString::fromLatin1(c.service);
        const QByteArray r = ConstruireRequeteCB(m, c.montant, c.devise);
        EXPECT_EQ(r, QByteArray(c.requete)) << c.requete;
        // The comparison above would accept a wrong length if the table's literal were miscounted
        // in the same way; the size is therefore checked on its own.
        EXPECT_EQ(r.size(), 28);
    }
}

// Each test gets its own temporary tree, removed with the fixture, with one directory for each
// place a VORARA.INI is looked for. Both start empty: a test that never calls vorara runs without
// any settings file.
struct ReglagesTest : ::testing::Test {
    QTemporaryDir dossier;
    EtatRequete r;
    ReglagesTest() {
        QDir(dossier.path()).mkpath(QStringLiteral("echange"));
        QDir(dossier.path()).mkpath(QStringLiteral("windows"));
        // The closing slash belongs to the value: paths are made by appending the file name
        // directly, as the last test of this fixture does to read the file back.
        r.RepEchange = dossier.filePath(QStringLiteral("echange")) + u'/';
        r.RepWindows = dossier.filePath(QStringLiteral("windows")) + u'/';
    }
    // The argument ou is the sub-directory, "echange" or "windows". The section header is added
    // here, so cb holds only key lines, each with its own CR LF.
    void vorara(const char* ou, const QByteArray& cb) {
        test::ecrireOctets(dossier.filePath(QLatin1String(ou) + QStringLiteral("/VORARA.INI")),
                           "[CB]\r\n" + cb);
    }
};

// The print mode's default is -1, distinct from the 0 that ImprimerTicket=N gives, so "not set"
// can be told from "no". The station and operator default to 1, not 0.
TEST_F(ReglagesTest, SansVoraraIniChaqueCleVautSonDefaut) {
    const ReglagesCB g = LireParamsCB(r);
    EXPECT_EQ(g.PosteCB, 1);
    EXPECT_EQ(g.OperateurCB, 1);
    EXPECT_FALSE(g.DupTicketCB);
    EXPECT_EQ(g.ModeImpressionTicket, -1);
    EXPECT_EQ(g.ImprimanteTicket, QString());
    EXPECT_EQ(g.PoliceTicket, QString());
    EXPECT_EQ(g.TaillePoliceTicket, 0);
    EXPECT_FALSE(g.AutoriserForcage);
    EXPECT_EQ(g.DelaiServeur, kDelaiServeurParDefaut);
    // Nothing is written, and no file created, without a VORARA.INI.
    EcrireIniCB(r, QStringLiteral("POSTE"), QStringLiteral("3"));
    EXPECT_TRUE(QDir(r.RepEchange).isEmpty());
    EXPECT_TRUE(QDir(r.RepWindows).isEmpty());
}

// A number outside the accepted range is not clamped but replaced by the default: 100000 gives 1
// while 99999 is kept, and 0 and -5 give 1 too. The comma counts as a decimal mark and the value
// is rounded, so "12,6" gives 13.
TEST_F(ReglagesTest, NumerosDePosteEtDOperateur) {
    struct Cas {
        const char* valeur;
        std::int32_t numero;
    };
    // The number at the start of the text: a comment or a letter after it
    // is not part of it.
    const Cas cas[] = {{"0", 1},   {"abc", 1},   {"100000", 1},
                       {"42", 42}, {"12,6", 13}, {"99999", 99999},
                       {"-5", 1},  {"", 1},      {"4 ; poste accueil", 4},
                       {"4a2", 4}, {"7x", 7}};
    for (const Cas& c : cas) {
        // Both keys receive the same text, so the one table holds the station and the operator to
        // the same reading rule.
        vorara("echange", QByteArray("POSTE=") + c.valeur + "\r\nOPERATEUR=" + c.valeur + "\r\n");
        const ReglagesCB g = LireParamsCB(r);
        EXPECT_EQ(g.PosteCB, c.numero) << c.valeur;
        EXPECT_EQ(g.OperateurCB, c.numero) << c.valeur;
    }
}

TEST_F(ReglagesTest, TicketsPoliceForcageEtDelai) {
    // The Windows directory's file counts when the exchange directory has none.
    vorara("windows", "ImprimerTicket= oui \r\nDupTicket=1\r\nImprimante= PDF \r\nPolice= Arial \r\n"
                      "TaillePolice=10\r\nAutoriserForcage=O\r\nDelaiServeur=3\r\n");
    // Blanks around a value are dropped and its case does not matter: " oui " gives mode 1 and "
    // PDF " names the printer PDF.
    ReglagesCB g = LireParamsCB(r);
    EXPECT_EQ(g.ModeImpressionTicket, 1);
    EXPECT_TRUE(g.DupTicketCB);
    EXPECT_EQ(g.ImprimanteTicket, QStringLiteral("PDF"));
    EXPECT_EQ(g.PoliceTicket, QStringLiteral("Arial"));
    EXPECT_EQ(g.TaillePoliceTicket, 10);
    EXPECT_TRUE(g.AutoriserForcage);
    EXPECT_EQ(g.DelaiServeur, 3);
    // The exchange directory's file is the whole configuration once it exists.
    vorara("echange", "ImprimerTicket=N\r\nDupTicket=1\r\n");
    // The two files are not merged key by key. The Windows file still holds Imprimante,
    // AutoriserForcage and DelaiServeur=3, yet these keys return to their defaults because the
    // exchange file lacks them.
    g = LireParamsCB(r);
    EXPECT_EQ(g.ModeImpressionTicket, 0);
    EXPECT_FALSE(g.AutoriserForcage);
    EXPECT_EQ(g.ImprimanteTicket, QString());
    EXPECT_EQ(g.DelaiServeur, kDelaiServeurParDefaut);
}

TEST_F(ReglagesTest, EcrireSansTexteRetireLaCle) {
    vorara("echange", "Imprimante=PDF\r\nPolice=Arial\r\n");
    // Only nullopt removes the line. The empty QString on the next call still counts as a value
    // and leaves "Police=" in place, so a caller must not swap one for the other.
    EcrireIniCB(r, QStringLiteral("Imprimante"), std::nullopt);
    EcrireIniCB(r, QStringLiteral("Police"), QString());
    EXPECT_EQ(test::lireOctets(r.RepEchange + QStringLiteral("VORARA.INI")), "[CB]\r\nPolice=\r\n");
}

// A result string as the server lays it out: the first five characters
// (status at the third, card type at the fifth), the cents on 8 digits, the
// card number, the authorisation (8), the ticket count, then what follows
// ("I…", "M" and the currency).
QString resultat(const char* tete, std::int64_t centimes, const char* carte, const char* autorisation,
                 char tickets, const char* suite) {
    // The width of 8 is a minimum: 1234 becomes 00001234, but an amount of more than eight digits
    // would not be cut and would shift the card number and all that follows. The card number has
    // no fixed length and nothing marks its end.
    return QString::fromLatin1(tete) + QStringLiteral("%1").arg(centimes, 8, 10, QLatin1Char('0')) +
           QString::fromLatin1(carte) + QString::fromLatin1(autorisation) + QLatin1Char(tickets) +
           QString::fromLatin1(suite);
}

// The expected text is UTF-8 and is converted as such by the test. A statut of -1 stands for a
// result with no readable status, and tickets is 1 wherever the result carries no count.
struct CasResultat {
    const char* service;
    QString resultat;
    std::int16_t statut;
    const char* texte;
    std::int16_t tickets;
};

// In the first row, "00101" gives status 1 (done after a call to the authorisation centre) and
// card type 1; then come 00001234 for 12,34, the card, A1B2C3D4 and two tickets. Statuses 0 to 2
// are operations done, the higher ones tried here are not.
TEST(ResultatCB, DecodeStatutMontantCarteEtAutorisation) {
    // The text replaces the first six characters of the card number with dots: 98765432 shows as
    // "......32" and the one-digit card as dots alone. A blank authorisation drops its label too,
    // which leaves the two blanks before "Carte".
    const CasResultat cas[] = {
        {"1", resultat("00101", 1234, "4970101234567890", "A1B2C3D4", '2', "I000M978978"), 1,
         "Débit de 12,34 E Autorisation N°A1B2C3D4 Carte bancaire MPE-V4 N°......1234567890\r\n"
         "Opération effectuée après appel centre autorisation",
         2},
        {"1", resultat("00002", 1234, "4970101234567890", "12345678", '1', "M250250"), 0,
         "Débit de 12,34 F Autorisation N°12345678 Carte bancaire MPE-V5 N°......1234567890\r\n"
         "Opération effectuée sans appel centre autorisation",
         1},
        // A currency that is neither: no letter, two blanks.
        {"1", resultat("00001", 1234, "123456789012", "12345678", '1', "M840840"), 0,
         "Débit de 12,34  Autorisation N°12345678 Carte bancaire MPE-V4 N°......789012\r\n"
         "Opération effectuée sans appel centre autorisation",
         1},
        {"8", resultat("00209", 500, "98765432", "        ", '1', "M978978"), 2,
         "(Mode dégradé) Débit de 5,00 E  Carte N°......32\r\nOpération effectuée après forçage autorisation",
         1},
        {"2", resultat("00000", 100, "5", "12345678", '1', "M978978"), 0,
         "Crédit de 1,00 E Autorisation N°12345678 Carte N°......\r\n"
         "Opération effectuée sans appel centre autorisation",
         1},
        // Too short to carry the card: no detail.
        {"1", QStringLiteral("0000000000012M978978"), 0,
         "Débit de 0,12 E \r\nOpération effectuée sans appel centre autorisation", 1},
        {"3", resultat("00001", 1234, "4970101234567890", "12345678", '1', "M978978"), 0,
         "Annulation de la dernière transaction \r\nOpération effectuée", 1},
        {"4", QStringLiteral("0000100001234M978978"), 0,
         "Duplicata du dernier ticket \r\nOpération effectuée", 1},
        {"5", QStringLiteral("00000"), 0, "Récaptitulatif des transactions \r\nOpération effectuée", 1},
        {"1", QStringLiteral("00400000012344970M978978"), 4,
         "Opération refusée (stockage transaction d'alerte)", 1},
        {"1", QStringLiteral("003"), 3, "Opération refusée, aucun stockage", 1},
        {"1", QStringLiteral("005"), 5, "Opération interdite (stockage transaction d'alerte)", 1},
        {"1", QStringLiteral("006"), 6, "Opération abandonnée", 1},
        {"1", QStringLiteral("007"), 7, "Opération non effectuée", 1},
        {"1", QStringLiteral("009"), 9, "Opération non effectuée", 1},
        // A result without status, however it is cut.
        {"1", QStringLiteral("00"), -1, "Erreur, opération non effectuée", 1},
        {"1", QStringLiteral("00M978978"), -1, "Erreur, opération non effectuée", 1},
        {"1", QString(), -1, "Erreur, opération non effectuée", 1},
    };
    // A new module for each row keeps a field that was not decoded from passing thanks to the row
    // before. The call must come before the checks on the module, since it fills the status and
    // the ticket count while returning the text.
    for (const CasResultat& c : cas) {
        ModuleCB_Dassault m;
        m.CodeServiceCB = QString::fromLatin1(c.service);
        EXPECT_EQ(AnalyserResultatCB(m, c.resultat), QString::fromUtf8(c.texte)) << c.resultat.toStdString();
        EXPECT_EQ(m.StatutCB, c.statut) << c.resultat.toStdString();
        EXPECT_EQ(m.NombreTicketsCB, c.tickets) << c.resultat.toStdString();
    }
}

// The cancel's result names the amount of the transaction it cancelled:
// its record takes it; a result without one leaves 0, still done.
TEST(ResultatCB, LAnnulationDitLeMontantAnnule) {
    // In the second row the currency mark comes straight after the five leading characters, so
    // there is no amount to read. That is accepted for a cancel, whose status alone decides that
    // it was done.
    const struct {
        QString resultat;
        std::int64_t centimes;
    } cas[] = {
        {resultat("00001", 1234, "4970101234567890", "12345678", '1', "M978978"), 1234},
        {QStringLiteral("00001M978978"), 0},
    };
    for (const auto& c : cas) {
        ModuleCB_Dassault m;
        m.CodeServiceCB = QStringLiteral("3");
        // The returned text is ignored because a cancel's text does not quote the amount; only the
        // module's field carries it.
        AnalyserResultatCB(m, c.resultat);
        EXPECT_EQ(m.StatutCB, 0) << c.resultat.toStdString();
        EXPECT_EQ(m.MontantResultatCB, Montant::depuisCentimes(c.centimes)) << c.resultat.toStdString();
    }
}

// A result the protocol cannot give is a failure that says so, never an
// operation done; the amount of a debit is the one the result carries.
TEST(ResultatCB, UnResultatHorsProtocoleNEstPasUneOperationFaite) {
    const QString incompris =
        QStringLiteral("Réponse du serveur monétique non comprise : opération non effectuée");
    // Well formed as it stands: it serves below as the base of the overlong result and, at the
    // end, as the one that must be accepted.
    const QString bon = resultat("00001", 1234, "4970101234567890", "12345678", '1', "M978978");
    // Each row breaks one thing: a letter as the status, a blank as the status, a letter among the
    // cents, cents cut after four digits, 7000 characters too many, and an Arabic-Indic digit one
    // as the status. Qt counts that last character as a digit, so a test with QChar::isDigit would
    // let it through.
    const struct {
        const char* service;
        QString resultat;
    } cas[] = {
        {"1", QStringLiteral("00X01000012344970101234567890123456781M978978")},
        {"1", QStringLiteral("00 01000012344970101234567890123456781M978978")},
        {"1", QStringLiteral("00001000A12344970101234567890123456781M978978")},
        {"8", QStringLiteral("000010000")},
        {"1", bon + QString(7000, u'0')},
        {"4", QStringLiteral("00\u0661")},
    };
    for (const auto& c : cas) {
        ModuleCB_Dassault m;
        m.CodeServiceCB = QString::fromLatin1(c.service);
        EXPECT_EQ(AnalyserResultatCB(m, c.resultat), incompris) << c.resultat.left(60).toStdString();
        EXPECT_EQ(m.StatutCB, -1) << c.resultat.left(60).toStdString();
        EXPECT_EQ(m.MontantResultatCB, Montant());
    }
    // The same string without its long tail is read as a debit done, which shows that the length
    // alone caused the refusal above.
    ModuleCB_Dassault m;
    m.CodeServiceCB = QStringLiteral("1");
    AnalyserResultatCB(m, bon);
    EXPECT_EQ(m.StatutCB, 0);
    EXPECT_EQ(m.MontantResultatCB, Montant::depuisCentimes(1234));
}

// The same module is used twice on purpose, as the second result must wipe what the first left.
// The card number is kept here in full; the dots exist only in the text.
TEST(ResultatCB, ChampsDecodesEtRemisAZero) {
    ModuleCB_Dassault m;
    m.CodeServiceCB = QStringLiteral("1");
    AnalyserResultatCB(m, resultat("00107", 1234, "4970101234567890", "A1B2C3D4", '2', "I000M978978"));
    EXPECT_EQ(m.TypeCarteCB, 7);
    EXPECT_EQ(m.MonnaieResultatCB, QStringLiteral("978978"));
    EXPECT_EQ(m.NumeroAutorisationCB, QStringLiteral("A1B2C3D4"));
    EXPECT_EQ(m.NumeroCarteCB, QStringLiteral("4970101234567890"));
    // Four characters stop just before the card type, the fifth. The type then goes back to -1,
    // not 0, and the strings to empty, so no card or authorisation of an earlier operation
    // remains.
    AnalyserResultatCB(m, QStringLiteral("0010"));
    EXPECT_EQ(m.TypeCarteCB, -1);
    EXPECT_EQ(m.MonnaieResultatCB, QString());
    EXPECT_EQ(m.NumeroCarteCB, QString());
    EXPECT_EQ(m.NumeroAutorisationCB, QString());
}

TEST(ResultatCB, LeResumeTraceNeMontreQueLesQuatreDerniersChiffres) {
    ModuleCB_Dassault m;
    m.CodeServiceCB = QStringLiteral("1");
    m.EtapeTransaction = QStringLiteral("Résultat de la transaction");
    // The text is stored in the module because MessageEtatCB builds its message from the module's
    // step, text and icon, not from the raw result.
    m.TexteResultatCB =
        AnalyserResultatCB(m, resultat("00101", 1234, "4970101234567890", "A1B2C3D4", '2', "M978978"));
    m.IconeEtatCB = kIconeInformation;
    EXPECT_TRUE(MessageEtatCB(m).contains(QStringLiteral("N°......1234567890")));
    // With true, six more digits are hidden: the sixteen-digit card goes from six dots and ten
    // digits to twelve dots and four digits.
    EXPECT_TRUE(MessageEtatCB(m, true).contains(QStringLiteral("N°............7890\r\n")));
    // Searching the whole message for the last five digits also catches a longer piece of the
    // number shown anywhere else in it.
    EXPECT_FALSE(MessageEtatCB(m, true).contains(QStringLiteral("67890")));
    m.IconeEtatCB = kIconeAvertissement;
    EXPECT_TRUE(
        MessageEtatCB(m).startsWith(QStringLiteral("Résultat de la transaction : Débit de 12,34 E ")));
}

TEST(ResultatCB, LibellesDesCodesEtDesCartes) {
    // The texts are compared exactly, double blank and line break included. Among the codes tried,
    // -1 has its own wording, while 12 and -7 fall back to one that quotes the number, sign
    // included.
    const std::pair<std::int16_t, const char*> codes[] = {
        {0, "Requête terminée."},
        {1, "Requête acceptée, en cours d'exécution."},
        {2, "Requête refusée, requête précédente non terminée."},
        {3, "Requête refusée, service inconnu."},
        {4, "Requête  refusée, erreur interne.\r\nProblème d'installation ou de configuration."},
        {5, "Aucune requête en cours pour ce poste."},
        {6, "Serveur monétique arrêté."},
        {7, "Pas de message disponible."},
        {-1, "Echec de la fonction demandée"},
        {12, "Erreur N° 12"},
        {-7, "Erreur N° -7"},
    };
    for (const auto& [code, texte] : codes)
        EXPECT_EQ(LibelleRetourRequeteCB(code), QString::fromUtf8(texte)) << code;
    // Types without a name of their own give the bare word "Carte"; -1 among them matters, as it
    // is the type left by a result too short to hold one.
    const std::pair<std::int16_t, const char*> cartes[] = {
        {1, "Carte bancaire MPE-V4"},
        {2, "Carte bancaire MPE-V5"},
        {3, "Carte CETELEM"},
        {4, "Carte COFINOGA"},
        {5, "Carte American Express"},
        {6, "Carte DINERS CLUB"},
        {7, "Carte spécifique (EDEL, ACCORD, ..)"},
        {8, "Carte"},
        {9, "Carte"},
        {0, "Carte"},
        {-1, "Carte"},
    };
    for (const auto& [code, texte] : cartes)
        EXPECT_EQ(LibelleTypeCarte(code), QString::fromUtf8(texte)) << code;
}

// Only the icon changes between the two checks: with the initial one the step's name precedes the
// text, with the information icon the text stands alone.
TEST(ResultatCB, ResumeSelonLEtape) {
    ModuleCB_Dassault m;
    m.EtapeTransaction = QStringLiteral("Lancement de la transaction");
    m.TexteResultatCB = LibelleRetourRequeteCB(2);
    EXPECT_EQ(
        MessageEtatCB(m),
        QStringLiteral("Lancement de la transaction : Requête refusée, requête précédente non terminée."));
    m.IconeEtatCB = kIconeInformation;
    EXPECT_EQ(MessageEtatCB(m), LibelleRetourRequeteCB(2));
}

} // namespace
