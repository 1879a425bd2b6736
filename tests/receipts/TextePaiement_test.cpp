// The payment modes, the payment text and its round trip, the entry of one
// payment through the payment window, and the paying body of a
// third-party payment.
#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "common/MonnaieCourante.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "receipts/EtatRecettes.h"
#include "receipts/PayeurTP.h"
#include "receipts/TextePaiement.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Goes through ConvertirEnMontant so that the tests can write amounts as plain text. The result
// holds no currency in spite of the helper's name: rows whose currency is 0, written F, use it
// too.
Montant euros(const char* texte) {
    return ConvertirEnMontant(QString::fromUtf8(texte));
}

// Its day is above 12, so a text written with the month first could not be mistaken for the
// expected 15/03/2001.
const QDate k15Mars2001(2001, 3, 15);

// Checks the mode table both ways: code to abbreviation (second argument 1) or label (second
// argument 0), then text back to code. The last three rows are codes outside the table, one of
// them between valid codes (5) and two beyond its ends (-1 and 101); they must give empty texts.
TEST(ModesPaiement, TableDesCodesDansLesDeuxSens) {
    const struct {
        std::int16_t code;
        const char* abrege;
        const char* libelle;
    } cas[] = {{0, "CHQ", "Chèque"},
               {1, "CB", "Carte bancaire"},
               {2, "ESP", "Espèces"},
               {3, "GR", "Gratuit"},
               {4, "VIR", "Virement"},
               {50, "REGUL", "Trop perçu"},
               {99, "TP", "Tiers Payant"},
               {100, "IMP", "Impayé"},
               {5, "", ""},
               {-1, "", ""},
               {101, "", ""}};
    for (const auto& c : cas) {
        EXPECT_EQ(LibelleModePaiement(c.code, 1), QString::fromUtf8(c.abrege)) << c.code;
        EXPECT_EQ(LibelleModePaiement(c.code, 0), QString::fromUtf8(c.libelle)) << c.code;
        // Empty texts belong to the codes outside the table. Several codes share them, so there is
        // no single code to expect on the way back and the reverse search is not tried.
        if (*c.abrege) {
            EXPECT_EQ(CodeModePaiement(QString::fromUtf8(c.abrege), 1), c.code);
            EXPECT_EQ(CodeModePaiement(QString::fromUtf8(c.libelle), 0), c.code);
        }
    }
    // Compared exactly, each in its own column.
    EXPECT_EQ(CodeModePaiement(QStringLiteral("chq"), 1), -1);
    // A valid label looked up among the abbreviations is not found: the second argument limits the
    // search to one column.
    EXPECT_EQ(CodeModePaiement(QStringLiteral("Espèces"), 1), -1);
    // The trailing blank is not trimmed before comparing, so the caller must pass the abbreviation
    // exactly as the table holds it.
    EXPECT_EQ(CodeModePaiement(QStringLiteral("ESP "), 1), -1);
    EXPECT_EQ(CodeModePaiement(QStringLiteral("CHQ"), 0), -1);
}

TEST(TextePaiement, FormatDesNeufChamps) {
    EtatRequete requete;
    // Makes the Euro the current currency. It matters for the row with currency -1, which must
    // come out as E; the other rows name their currency themselves, 0 for F and 1 for E.
    FixeMonnaie(requete, 1);
    const struct {
        std::int16_t monnaie;
        const char* montant;
        std::int16_t mode;
        const char* payeur;
        const char* cheque;
        bool ccp, horsPlace;
        const char* differe;
        const char* attendu;
    } cas[] = {
        {1, "20", 2, "MARTIN", "", false, false, "", "15/03/2001|20.00|E|ESP|MARTIN||||"},
        {0, "45.73", 0, "MARTIN", "1234567", false, false, "", "15/03/2001|45.73|F|CHQ|MARTIN|1234567|SP||"},
        {0, "45.73", 0, "MARTIN", "1234567", true, true, "30/03/2001",
         "15/03/2001|45.73|F|CHQ|MARTIN|1234567|HP|CCP|30/03/2001"},
        // "." whatever the conventions, two decimals, rounded half away from zero.
        {1, "1234.5", 1, "A", "", false, false, "", "15/03/2001|1234.50|E|CB|A||||"},
        {1, "-12.5", 1, "A", "", false, false, "", "15/03/2001|-12.50|E|CB|A||||"},
        {1, "0", 3, "Aucun", "", false, false, "", "15/03/2001|0.00|E|GR|Aucun||||"},
        {1, "10.005", 2, "A", "", false, false, "", "15/03/2001|10.01|E|ESP|A||||"},
        // The run's current currency (Euro here).
        {-1, "5", 2, "A", "", false, false, "", "15/03/2001|5.00|E|ESP|A||||"},
        // Cheque details are written for a cheque only.
        {1, "10", 1, "A", "999", true, true, "30/03/2001", "15/03/2001|10.00|E|CB|A||||"},
        // A code outside the table: an empty mode field.
        {1, "10", 7, "A", "999", false, false, "", "15/03/2001|10.00|E||A||||"},
        // Separators and control characters of a name never shift a field.
        {1, "10", 2, " MARTIN|PAUL ", "", false, false, "", "15/03/2001|10.00|E|ESP|MARTIN PAUL||||"},
        {1, "10", 0, "D'ALBRET\t\"LE\"\r\nGRAND\x01", "12|34\t5", false, false, "3|1",
         "15/03/2001|10.00|E|CHQ|D'ALBRET \"LE\"  GRAND|12 34 5|SP||3 1"},
    };
    for (const auto& c : cas) {
        // The nine fields come out in a fixed order: date, amount, currency letter, mode
        // abbreviation, payer, cheque number, SP or HP, CCP or nothing, deferred date. For
        // example, 45.73 with currency 0, mode 0 and both flags set gives
        // 45.73|F|CHQ|MARTIN|1234567|HP|CCP|30/03/2001. In the last row each control character
        // becomes a blank, so the line break leaves two blanks, while the one at the end is
        // trimmed away.
        EXPECT_EQ(FormaterPaiement(requete, c.monnaie, euros(c.montant), k15Mars2001, c.mode,
                                   QString::fromUtf8(c.payeur), QString::fromUtf8(c.cheque), c.ccp,
                                   c.horsPlace, QString::fromUtf8(c.differe)),
                  QString::fromUtf8(c.attendu))
            << c.attendu;
    }
}

// Every mode, and names that hold the separators, come back as they were
// written (cleaned).
TEST(TextePaiement, AllerRetourDeChaqueMode) {
    EtatRequete requete;
    const QStringList payeurs = {QStringLiteral("MARTIN"), QStringLiteral("D'ALBRET | \"LE\" GRAND"),
                                 QStringLiteral("A\tB"), QStringLiteral("AMC 12345678 01/751/1234")};
    // The eight codes of the mode table, each combined with four payers and both currencies. The
    // cheque arguments are the same for each combination, so the modes other than 0 also show that
    // those details are dropped.
    for (const std::int16_t mode : {0, 1, 2, 3, 4, 50, 99, 100})
        for (const QString& payeur : payeurs)
            for (const std::int16_t monnaie : {0, 1}) {
                const QString texte =
                    FormaterPaiement(requete, monnaie, euros("123.45"), k15Mars2001, mode, payeur,
                                     QStringLiteral("12|3"), true, true, QStringLiteral("30/03/2001"));
                // Nine fields mean exactly eight separators. A bar left in the payer or in the
                // cheque number 12|3 would raise this count and shift the fields that follow it.
                EXPECT_EQ(texte.count(u'|'), 8) << texte.toStdString();
                const DetailPaiement d = DecomposerPaiement(texte);
                EXPECT_EQ(d.date, k15Mars2001);
                EXPECT_EQ(d.montant, euros("123.45"));
                EXPECT_EQ(d.monnaie, monnaie == 1 ? u"E" : u"F");
                EXPECT_EQ(d.mode, mode);
                // The payer read back is the cleaned one, not the one passed in, so the expected
                // value goes through the same cleaning. The next check does not rely on that
                // function: it looks for the separators themselves.
                EXPECT_EQ(d.payeur, ChampTextePaiement(payeur));
                EXPECT_FALSE(d.payeur.contains(u'|') || d.payeur.contains(u'\t'));
                // Mode 0 is the cheque. For the other modes the four cheque details must come back
                // empty or false although they were given when the text was written.
                const bool cheque = mode == 0;
                EXPECT_EQ(d.numCheque, cheque ? u"12 3" : u"");
                EXPECT_EQ(d.ccp, cheque);
                EXPECT_EQ(d.horsPlace, cheque);
                EXPECT_EQ(d.dateDiff, cheque ? u"30/03/2001" : u"");
                // Written again, the same text.
                EXPECT_EQ(FormaterPaiement(requete, monnaie, d.montant, d.date, d.mode, d.payeur, d.numCheque,
                                           d.ccp, d.horsPlace, d.dateDiff),
                          texte);
            }
}

TEST(TextePaiement, DecompositionDesTextesIncomplets) {
    const DetailPaiement vide = DecomposerPaiement(QString());
    // DateZero stands for a date that is missing or cannot be read, so callers must compare with
    // it rather than expect an invalid date.
    EXPECT_EQ(vide.date, DateZero().date());
    EXPECT_EQ(vide.montant, Montant());
    EXPECT_EQ(vide.mode, -1);
    EXPECT_TRUE(vide.monnaie.isEmpty() && vide.payeur.isEmpty() && vide.dateDiff.isEmpty());

    // Fields missing at the end keep their defaults: mode -1 and an empty payer here. The amount
    // may use a comma or a point, since 12,30 and 12.30 both read as 12.3.
    const DetailPaiement court = DecomposerPaiement(QStringLiteral("15/03/2001|12,30|E"));
    EXPECT_EQ(court.montant, euros("12.3"));
    EXPECT_EQ(court.monnaie, u"E");
    EXPECT_EQ(court.mode, -1);
    EXPECT_TRUE(court.payeur.isEmpty());
    EXPECT_EQ(DecomposerPaiement(QStringLiteral("15/03/2001|12.30|E")).montant, euros("12.3"));

    // SP reads as not out of town and the empty eighth field as no CCP. The flags follow the field
    // texts, not merely the presence of a field.
    const DetailPaiement sp = DecomposerPaiement(QStringLiteral("15/03/2001|1|F|CHQ|X|9|SP||"));
    EXPECT_FALSE(sp.horsPlace);
    EXPECT_FALSE(sp.ccp);
    // Each field fails on its own: the impossible date gives DateZero, abc gives a zero amount and
    // XX gives mode -1, yet the payer X after them is still read. The text as a whole is never
    // refused.
    const DetailPaiement illisible = DecomposerPaiement(QStringLiteral("32/13/2001|abc|F|XX|X"));
    EXPECT_EQ(illisible.date, DateZero().date());
    EXPECT_EQ(illisible.montant, Montant());
    EXPECT_EQ(illisible.mode, -1);
    EXPECT_EQ(illisible.payeur, u"X");
}

TEST(TextePaiement, ModificationDuMontant) {
    // The amount is replaced in the caller's string itself. The other fields of this well-formed
    // text come back unchanged, which the next three texts show is not a general rule.
    QString texte = QStringLiteral("15/03/2001|20.00|E|ESP|MARTIN||||");
    ModifierMontantPaiement(texte, euros("15"));
    EXPECT_EQ(texte, QStringLiteral("15/03/2001|15.00|E|ESP|MARTIN||||"));
    // The text is taken apart and written again, so the currency field is normalised too: Euros is
    // not the letter E and comes back as F. The amount is the one given, without any conversion.
    QString euros_ = QStringLiteral("15/03/2001|20.00|Euros|ESP|MARTIN||||");
    ModifierMontantPaiement(euros_, euros("1"));
    EXPECT_EQ(euros_, QStringLiteral("15/03/2001|1.00|F|ESP|MARTIN||||"));
    // Rewriting also normalises the date, from 15/3/2001 to 15/03/2001, and turns the unknown
    // place mark XX into SP.
    QString cheque = QStringLiteral("15/3/2001|20.00|F|CHQ|MARTIN|12|XX||");
    ModifierMontantPaiement(cheque, euros("2"));
    EXPECT_EQ(cheque, QStringLiteral("15/03/2001|2.00|F|CHQ|MARTIN|12|SP||"));
    // ZZ is read as mode -1, which is written as an empty field. As -1 is not the cheque mode, the
    // number, HP, CCP and the deferred date disappear with it.
    QString inconnu = QStringLiteral("15/03/2001|20.00|F|ZZ|MARTIN|12|HP|CCP|01/01/2002");
    ModifierMontantPaiement(inconnu, euros("2"));
    EXPECT_EQ(inconnu, QStringLiteral("15/03/2001|2.00|F||MARTIN||||"));
}

TEST(TextePaiement, TotauxParModeEtParMonnaie) {
    const QChar s = kSeparateurListePaiements;
    // The doubled separator and the one at the end create empty entries on purpose; they must add
    // nothing to the totals.
    const QString liste = QStringLiteral("15/03/2001|10.00|E|ESP|A||||") + s + s +
                          QStringLiteral("15/03/2001|65.60|F|ESP|B||||") + s +
                          QStringLiteral("15/03/2001|2.50|E|ESP|C||||") + s +
                          QStringLiteral("15/03/2001|7.00|E|CHQ|D|1|SP||") + s;
    // Cash adds up to 10.00 + 2.50 = 12.50 in Euros and 65.60 in Francs. The 7.00 cheque is in the
    // same list and must stay out of both sums.
    const TotalParMonnaie esp = TotalModePaiement(2, liste);
    // Francs and Euros are never added together.
    EXPECT_EQ(esp.euros, euros("12.5"));
    EXPECT_EQ(esp.francs, euros("65.6"));
    EXPECT_EQ(TotalModePaiement(0, liste).euros, euros("7"));
    EXPECT_EQ(TotalModePaiement(1, liste).euros, Montant());
    const TotalParMonnaie vide = TotalModePaiement(2, QString());
    EXPECT_EQ(vide.euros, Montant());
    EXPECT_EQ(vide.francs, Montant());
}

// The payment window, played by the test: it checks what it was given and
// confirms (or not) a payment.
struct FenetrePaiement {
    EtatRecettes& recettes;
    // A copy taken when the window opens, so the test can still check what the window was given
    // after SaisirPaiement has returned.
    ChampsAjoutPmt vu;
    int ouvertures = 0;
    // Left empty, it plays a window closed without confirmation.
    std::optional<PaiementSaisi> confirme;

    // The installed function keeps a pointer to this object, so the object must stay alive and in
    // place while the window can still be opened through communs.
    void installer(DialoguesCommuns& communs) {
        communs.ouvrirFenetre = [this](const QString& nom, const std::function<void(QObject&)>&) {
            EXPECT_EQ(nom, QStringLiteral("ajout_pmt"));
            ++ouvertures;
            vu = recettes.ajoutPmt;
            EXPECT_EQ(recettes.paiementSaisi.Mode, -1); // loading marks nothing confirmed
            // Written after the check for mode -1, since it replaces the very value being checked.
            // The return value, 1 or 0, then tells the caller whether to use it.
            if (confirme) recettes.paiementSaisi = *confirme;
            return confirme ? 1 : 0;
        };
    }
};

TEST(SaisirPaiement, RemplitLaFenetreEtRetientLeDernierPaiementDeChaqueMode) {
    EtatRecettes recettes;
    EtatRequete requete;
    Horloge horloge;
    // Five days after the date of the request, so that a payment date taken from the clock could
    // be told from one taken from the caller.
    horloge.fixer(QDateTime(QDate(2001, 3, 20), QTime(9, 0)));
    DialoguesCommuns communs;
    FenetrePaiement fenetre{recettes, {}, 0, std::nullopt};
    fenetre.installer(communs);

    DemandeSaisiePaiement demande;
    demande.Monnaie = 1;
    demande.Honoraires = euros("20");
    demande.ResteDu = euros("15");
    demande.DatePmt = k15Mars2001;
    demande.ModeReglement = 0;
    demande.bPartiel = false;
    demande.NumCheque = QStringLiteral("111");
    // Asks to start from the last cheque. None has been confirmed yet, so the first window must
    // still show the caller's number 111.
    demande.ReprendreDernierCheque = -1;
    demande.iModeFenetre = 8;
    // Longer than the 100 characters kept. The payer is passed by reference, and the call shortens
    // the caller's own string even when nothing is confirmed.
    QString payeur = QString(120, u'P');

    // Left without confirmation: nothing, no memory.
    EXPECT_TRUE(SaisirPaiement(recettes, communs, requete, horloge, demande, payeur).isEmpty());
    EXPECT_EQ(payeur.size(), 100);
    // The request has no title, so a default one is used. A later step sets a title and finds it
    // unchanged.
    EXPECT_EQ(fenetre.vu.Caption, QStringLiteral("Paiement des honoraires"));
    // The amount proposed is the 15 still due, not the 20 of the fees.
    EXPECT_EQ(fenetre.vu.MontantPmt, euros("15"));
    EXPECT_EQ(fenetre.vu.ResteDu, euros("15"));
    EXPECT_EQ(fenetre.vu.iModeFenetre, 8);
    EXPECT_FALSE(fenetre.vu.DebloquerModeRegl);
    EXPECT_EQ(fenetre.vu.sNomPayeur, payeur);
    EXPECT_EQ(fenetre.vu.sNumCHQ, QStringLiteral("111"));
    EXPECT_TRUE(recettes.DernierPmtCheque.NomPayeur.isEmpty());

    // A cheque confirmed: its text, and the cheque kept for the next entry.
    PaiementSaisi cheque;
    // Payer, number and date differ from those of the request, so the resulting text proves that
    // the confirmed values are used and not the ones the window was opened with.
    cheque.Montant = euros("15");
    cheque.Monnaie = 1;
    cheque.Mode = 0;
    cheque.NomPayeur = QStringLiteral("DUPONT");
    cheque.NumCheque = QStringLiteral("4242");
    cheque.CCP = true;
    cheque.DatePmt = QDate(2001, 3, 16);
    cheque.DateDiff = QStringLiteral("01/04/2001");
    fenetre.confirme = cheque;
    EXPECT_EQ(SaisirPaiement(recettes, communs, requete, horloge, demande, payeur),
              QStringLiteral("16/03/2001|15.00|E|CHQ|DUPONT|4242|SP|CCP|01/04/2001"));
    EXPECT_EQ(recettes.DernierPmtCheque.NumCheque, QStringLiteral("4242"));

    // Reused with -1: the window starts from the last cheque.
    demande.Caption = QStringLiteral("Titre");
    demande.DebloquerModeRegl = true;
    // The next two openings are cancelled on purpose: only what the window receives matters there,
    // and the remembered cheque must not change between them.
    fenetre.confirme.reset();
    SaisirPaiement(recettes, communs, requete, horloge, demande, payeur);
    EXPECT_EQ(fenetre.vu.Caption, QStringLiteral("Titre"));
    EXPECT_TRUE(fenetre.vu.DebloquerModeRegl);
    EXPECT_EQ(fenetre.vu.sNomPayeur, QStringLiteral("DUPONT"));
    EXPECT_EQ(fenetre.vu.sNumCHQ, QStringLiteral("4242"));
    EXPECT_TRUE(fenetre.vu.bCCP);
    EXPECT_EQ(fenetre.vu.DatePmt, QDate(2001, 3, 16));
    EXPECT_EQ(fenetre.vu.sDateDiff, QStringLiteral("01/04/2001"));
    // With 1, it starts from what the caller gives.
    demande.ReprendreDernierCheque = 1;
    SaisirPaiement(recettes, communs, requete, horloge, demande, payeur);
    EXPECT_EQ(fenetre.vu.sNumCHQ, QStringLiteral("111"));
    EXPECT_EQ(fenetre.vu.DatePmt, k15Mars2001);

    // Card and cash payments are remembered apart; a transfer changes no memory.
    PaiementSaisi carte = cheque;
    // Copied from the cheque, so the number, CCP and the deferred date are still filled in. The
    // request keeps mode 0 as well: the mode confirmed in the window alone decides which memory is
    // written.
    carte.Mode = 1;
    carte.NomPayeur = QStringLiteral("CARTE");
    fenetre.confirme = carte;
    SaisirPaiement(recettes, communs, requete, horloge, demande, payeur);
    PaiementSaisi especes = carte;
    especes.Mode = 2;
    especes.NomPayeur = QStringLiteral("ESPECES");
    fenetre.confirme = especes;
    SaisirPaiement(recettes, communs, requete, horloge, demande, payeur);
    PaiementSaisi virement = carte;
    virement.Mode = 4;
    virement.NomPayeur = QStringLiteral("VIREMENT");
    fenetre.confirme = virement;
    EXPECT_EQ(SaisirPaiement(recettes, communs, requete, horloge, demande, payeur),
              QStringLiteral("16/03/2001|15.00|E|VIR|VIREMENT||||"));
    // Each memory still holds its own payer although other payments were confirmed after it, and
    // VIREMENT appears in none of the three.
    EXPECT_EQ(recettes.DernierPmtCB.NomPayeur, QStringLiteral("CARTE"));
    EXPECT_EQ(recettes.DernierPmtEspeces.NomPayeur, QStringLiteral("ESPECES"));
    EXPECT_EQ(recettes.DernierPmtCheque.NomPayeur, QStringLiteral("DUPONT"));

    // Without a payment window, nothing is confirmed.
    communs.ouvrirFenetre = nullptr;
    EXPECT_TRUE(SaisirPaiement(recettes, communs, requete, horloge, demande, payeur).isEmpty());
}

TEST(SaisirPaiement, ChargementDonneSesValeursALaFenetre) {
    EtatRecettes recettes;
    Horloge horloge;
    horloge.fixer(QDateTime(QDate(2001, 3, 20), QTime(9, 0)));
    // Leftovers of an earlier entry, planted so that the checks below prove that loading clears
    // them rather than finding fields that were empty anyway.
    recettes.ajoutPmt.sNomPayeur = QStringLiteral("ancien");
    recettes.paiementSaisi.Mode = 2;
    ChargerAjoutPmt(recettes, horloge);
    const ChampsAjoutPmt& f = recettes.ajoutPmt;
    EXPECT_EQ(f.iMonnaiePmt, -1);
    EXPECT_EQ(f.DatePmt, QDate(2001, 3, 20));
    EXPECT_TRUE(f.bPartiel);
    // Neither a code of the mode table nor the -1 that marks a payment as not confirmed, so the
    // three situations stay distinct.
    EXPECT_EQ(f.ModeReglement, -2);
    EXPECT_TRUE(f.sNomPayeur.isEmpty());
    EXPECT_EQ(f.Caption, QStringLiteral("Ajout de paiement partiel"));
    EXPECT_EQ(recettes.paiementSaisi.Mode, -1);
}

TEST(RechercherDansListe, PremiereLigneEgaleSansEgardALaCasse) {
    // Column 0 is left empty on purpose: the last check looks there for a text that exists only in
    // column 1 and must find nothing.
    QStandardItemModel liste(3, 2);
    liste.setData(liste.index(0, 1), QStringLiteral("12"));
    liste.setData(liste.index(1, 1), QStringLiteral("abc"));
    liste.setData(liste.index(2, 1), QStringLiteral("ABC"));
    // Rows 1 and 2 both match when case is ignored, and the lower index wins.
    EXPECT_EQ(RechercherDansListe(liste, 1, QStringLiteral("Abc")), 1);
    EXPECT_EQ(RechercherDansListe(liste, 1, QStringLiteral("12")), 0);
    // The whole cell must match: 1 is only the beginning of 12.
    EXPECT_EQ(RechercherDansListe(liste, 1, QStringLiteral("1")), -1);
    EXPECT_EQ(RechercherDansListe(liste, 0, QStringLiteral("12")), -1);
}

TEST(PayeurTP, LesDeuxFormesDuLibelle) {
    // The kind returned is 1 for a complete AMO label, 2 for a complete AMC one and 0 otherwise.
    // Parts that are too long are cut, to 10, 2, 3 and 4 characters: 011/1234/56789 gives 01, 123
    // and 5678. A kind of 0 does not mean empty parts, since AMO 01/123 still yields 01 and 123.
    const struct {
        const char* libelle;
        std::int16_t genre;
        const char *mutuelle, *regime, *caisse, *centre;
    } cas[] = {
        {"AMO 01/123/4567", 1, "", "01", "123", "4567"},
        {"AMC 12345678 01/123/4567", 2, "12345678", "01", "123", "4567"},
        {"AMC 123456789012 01/123/4567", 2, "1234567890", "01", "123", "4567"},
        {"AMO 011/1234/56789", 1, "", "01", "123", "5678"},
        {"AMO 01/123", 0, "", "01", "123", ""},
        {"AMO 01/123/4567 et des mots", 1, "", "01", "123", "4567"},
        {"AMO  01/751/1234  ", 1, "", "01", "751", "1234"},
        {"amo 01/123/4567", 0, "", "", "", ""},
        {"AMO", 0, "", "", "", ""},
        {"MARTIN", 0, "", "", "", ""},
        {"", 0, "", "", "", ""},
    };
    for (const auto& c : cas) {
        // Filled beforehand so that a part the function failed to clear would show as x, including
        // for labels it does not recognise.
        QString mutuelle = QStringLiteral("x"), regime = QStringLiteral("x"), caisse = QStringLiteral("x"),
                centre = QStringLiteral("x");
        EXPECT_EQ(DecomposerPayeurTP(QString::fromUtf8(c.libelle), mutuelle, regime, caisse, centre), c.genre)
            << c.libelle;
        EXPECT_EQ(mutuelle, QString::fromUtf8(c.mutuelle)) << c.libelle;
        EXPECT_EQ(regime, QString::fromUtf8(c.regime)) << c.libelle;
        EXPECT_EQ(caisse, QString::fromUtf8(c.caisse)) << c.libelle;
        EXPECT_EQ(centre, QString::fromUtf8(c.centre)) << c.libelle;
    }
    EXPECT_EQ(CompterOccurrences(QStringLiteral("a//b"), QStringLiteral("/")), 2);
    // Matches do not overlap: aaaa holds aa twice, not three times. An empty search text counts as
    // 0.
    EXPECT_EQ(CompterOccurrences(QStringLiteral("aaaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(CompterOccurrences(QStringLiteral("a/b"), QString()), 0);
}

} // namespace
