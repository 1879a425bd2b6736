// The card payment procedure and what it reads and writes: B_PCB.PAR, the
// failure answer written first, the window of the terminal kind, the
// success answer, and the check of a typed card amount.
#include "cardpayment/PaiementCB.h"
#include "common/Parametres.h"
#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"
#include "support/ContexteCartes.h"
#include "support/TexteQt.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// One B_PCB.PAR and what LireParamsPCB must return for it. Rows whose amount raises no objection
// leave out the last field and so expect an empty reason.
struct CasPar {
    const char* contenu; // nullptr: no file
    std::int64_t centimes;
    std::int32_t monnaie;
    bool saisie;
    const char* refus = ""; // why the amount is no amount
};

// The amount ends at the semicolon, so "30 ; montant" gives 3000 cents. The currency is 1 when the
// first letter after blanks is E or e, and 0 for the other texts here, X included. The third line
// is true for "oui" and for a tab followed by O. An absent or empty file and an amount of 0 give
// no reason, whereas 4,99 francs is under the minimum and gives one.
TEST(ParametresPCB, TroisPremieresLignes) {
    // An amount that is no amount (more than two decimals, a word) reads
    // as 0, and says why.
    const CasPar cas[] = {
        {nullptr, 0, 0, false},
        {"12,5\r\nEuros\r\n\r\n", 1250, 1, false},
        {"0\r\nF\r\n", 0, 0, false},
        {"30 ; montant\r\ne\r\noui\r\n", 3000, 1, true},
        {"12.34\r\nX\r\nNon\r\n", 1234, 0, false},
        {"12.345\r\nX\r\nNon\r\n", 0, 0, false,
         "Montant « 12.345 » du fichier B_PCB.PAR invalide : aucun débit demandé."},
        {"douze\r\n  E\r\n\tO\r\n", 0, 1, true,
         "Montant « douze » du fichier B_PCB.PAR invalide : aucun débit demandé."},
        {"4,99\r\nF\r\n", 0, 0, false,
         "Montant « 4,99 » du fichier B_PCB.PAR sous la somme minimale : aucun débit demandé."},
        {"", 0, 0, false},
    };
    for (const CasPar& c : cas) {
        // A fresh context for each row: the file of the row before must not be there when contenu
        // is nullptr.
        ContexteCartes cc;
        if (c.contenu) cc.ecrire(QStringLiteral("B_PCB.PAR"), c.contenu);
        // The outputs start from values that no row expects (99 units, currency 9, "?"), so one
        // that the call leaves untouched fails the row. The boolean can only start at true, which
        // tells nothing in the two rows that expect true.
        Montant montant = Montant::depuisUnites(99);
        std::int32_t monnaie = 9;
        bool saisie = true;
        QString refus = QStringLiteral("?");
        LireParamsPCB(cc.ctx.requete, montant, monnaie, saisie, &refus);
        EXPECT_EQ(refus, QString::fromUtf8(c.refus)) << (c.contenu ? c.contenu : "(absent)");
        EXPECT_EQ(montant, Montant::depuisCentimes(c.centimes)) << (c.contenu ? c.contenu : "(absent)");
        EXPECT_EQ(monnaie, c.monnaie) << (c.contenu ? c.contenu : "(absent)");
        EXPECT_EQ(saisie, c.saisie) << (c.contenu ? c.contenu : "(absent)");
    }
    // Bounded like every exchange file: a huge one reads as none.
    ContexteCartes cc;
    // The first three lines are valid and would give 1250, 1 and true. Getting 0, 0 and false
    // shows that the size rejects the whole file, not just the part past the limit.
    cc.ecrire(QStringLiteral("B_PCB.PAR"), "12,5\r\nE\r\nO\r\n" + QByteArray(17 * 1024 * 1024, ' '));
    Montant montant;
    std::int32_t monnaie = 9;
    bool saisie = true;
    LireParamsPCB(cc.ctx.requete, montant, monnaie, saisie);
    EXPECT_EQ(montant, Montant());
    EXPECT_EQ(monnaie, 0);
    EXPECT_FALSE(saisie);
}

struct CasMontant {
    const char* saisi;
    // 1 is the euro, with a minimum of 1,00; 0 is the franc, with a minimum of 5,00.
    std::int32_t devise;
    // Decides only whether an empty or zero amount is reported; an amount under the minimum is
    // reported with either value.
    bool signalerVide;
    bool accepte;
    const char* texte;   // the box after the check
    const char* message; // nullptr: none
};

// An accepted text is rewritten with a comma and two decimals: "5.00" becomes "5,00", and "12,345"
// is rounded up to "12,35". A refused one is emptied, even when no message is shown. The upper
// bound lies between 999999,99, accepted, and 1000000, refused.
TEST(ControleMontant, BornesEtMessages) {
    const CasMontant cas[] = {
        {"0,99", 1, false, false, "", "Erreur, somme minimale non atteinte."},
        {"0,50", 1, true, false, "", "Erreur, somme minimale non atteinte."},
        {"1", 1, false, true, "1,00", nullptr},
        {"0,50", 0, false, false, "", "Erreur, somme minimale non atteinte."},
        {"4,99", 0, false, false, "", "Erreur, somme minimale non atteinte."},
        {"5.00", 0, false, true, "5,00", nullptr},
        {"999999,99", 1, false, true, "999999,99", nullptr},
        {"1000000", 1, true, false, "", "Erreur, somme maximale dépassée."},
        {"12,345", 2, false, true, "12,35", nullptr},
        // Empty or zero: silent on leaving the box, said at the transaction.
        {"", 1, false, false, "", nullptr},
        {"  ", 1, true, false, "", "Aucun montant n'a été saisi."},
        {"0", 1, false, false, "", nullptr},
        {"0", 1, true, false, "", "Aucun montant n'a été saisi."},
        {"abc", 1, true, false, "", "Aucun montant n'a été saisi."},
    };
    for (const CasMontant& c : cas) {
        ContexteCartes cc;
        // The box and its reply are declared before the call that shows it. Rows without a message
        // declare nothing, and the empty bilan at the end of the loop applies to them too.
        if (c.message)
            cc.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message),
                                    QStringLiteral("Montant saisi"));
        QString texte = QString::fromUtf8(c.saisi);
        // Starts at 7 units so that a refusal has to reset it to zero.
        Montant montant = Montant::depuisUnites(7);
        bool focus = false;
        EXPECT_EQ(ControlerMontant(*cc.ihm, texte, montant, c.devise, c.signalerVide, &focus), c.accepte)
            << c.saisi;
        EXPECT_EQ(texte, QString::fromUtf8(c.texte)) << c.saisi;
        // The expected amount comes from the rewritten text, not from the typed one: for "12,345"
        // it is 1235 cents, so the box and the amount must agree.
        EXPECT_EQ(montant, c.accepte
                               ? Montant::depuisCentimes(ConvertirEnCentimes(QString::fromUtf8(c.texte)))
                               : Montant())
            << c.saisi;
        // The focus is asked for only with the "Aucun montant" message; a sum under the minimum or
        // over the maximum leaves it false.
        EXPECT_EQ(focus, c.message && QByteArray(c.message).startsWith("Aucun")) << c.saisi;
        EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString()) << c.saisi;
    }
}

TEST(ReponsePCB, MontantAvecUnPointPuisLaMonnaie) {
    EXPECT_EQ(TexteReponseDebitCB(Montant::depuisUnites(25), 1), QStringLiteral("25.00\r\nE\r\n"));
    EXPECT_EQ(TexteReponseDebitCB(Montant::depuisCentimes(1250), 0), QStringLiteral("12.50\r\nF\r\n"));
    ContexteCartes cc;
    cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
    // Currency 7 is written as E, like 1.
    EcrireReponseDebitCB(cc.ctx.requete, cc.ctx.horloge, TexteReponseDebitCB(Montant::depuisUnites(25), 7));
    // The file is in Windows-1252, where é is the byte E9. The literal is cut after \xE9 because
    // the b or e that follows would be read as further hexadecimal digits.
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), QByteArray("ERR0000 Transaction d\xE9"
                                                                  "bit effectu\xE9"
                                                                  "e\r\n25.00\r\nE\r\n"));
}

// Runs PaiementCarteBancaire with a function in place of the terminal window. The test chooses the
// outcome through echec and debit, then reads back contrat, the windows asked for and the answer
// file.
struct Procedure : ::testing::Test {
    ContexteCartes cc;
    ContratFenetreCB contrat;
    // Names of the windows asked for, in order; they add up over the calls of one test.
    QStringList ouvertes;
    // When set, the window fails to open: the function returns it before the contract is loaded.
    std::optional<EchecChargementCB> echec;
    bool debit = false;

    Procedure() { cc.ctx.requete.CodeCommande = QStringLiteral("PCB"); }
    // Returns -1 when no terminal is configured, 0 when nothing was debited and 1 after a debit.
    std::int16_t payer(const char* terminal, Montant montant = Montant::depuisCentimes(3000)) {
        if (terminal)
            parametres::EcrireParametre(cc.ctx.bases, CodeParametre::TypeTerminalCarteBancaire,
                                        QString::fromLatin1(terminal));
        // An earlier answer, which every call replaces first.
        cc.ecrire(QStringLiteral("B_PCB.REP"), "ERR0000 Transaction débit effectuée\r\n1.00\r\nE\r\n");
        const ServicesPaiementCB s{cc.ctx.requete,
                                   cc.ctx.horloge,
                                   cc.ctx.bases,
                                   *cc.ihm,
                                   contrat,
                                   [this](const QString& nom, const std::function<void()>& poser) {
                                       ouvertes << nom;
                                       if (echec) return echec;
                                       // The contract is loaded before poser, the procedure's own
                                       // callback, is run on it.
                                       ChargerContratCB(contrat);
                                       poser();
                                       // The failure answer must already be on disk while the
                                       // window is open: a program stopped during the payment then
                                       // leaves a failure, not the success of an earlier call.
                                       EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")),
                                                 QByteArray("ERR0999 Traitement non effectu\xE9\r\n"));
                                       contrat.bTransactionOk = debit;
                                       // An empty optional means that the window loaded; whether a
                                       // debit took place is told by bTransactionOk alone.
                                       return std::optional<EchecChargementCB>();
                                   }};
        return PaiementCarteBancaire(s, montant, Montant::depuisCentimes(5000), 1, true);
    }
};

// Even with no window to open, the earlier success answer is replaced by the failure.
TEST_F(Procedure, SansTerminalParametreRienNEstMontre) {
    for (const char* terminal : {"0", "3", "abc"}) {
        EXPECT_EQ(payer(terminal), -1) << terminal;
        EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")),
                  QByteArray("ERR0999 Traitement non effectu\xE9\r\n"));
    }
    EXPECT_TRUE(ouvertes.isEmpty());
}

TEST_F(Procedure, LeServeurMonetiqueRecoitLesMontants) {
    debit = true;
    EXPECT_EQ(payer("2"), 1);
    EXPECT_EQ(ouvertes, QStringList{QStringLiteral("TransactionCB_WP")});
    EXPECT_EQ(contrat.dMontantCB, Montant::depuisCentimes(3000));
    EXPECT_EQ(contrat.dMontantTotal, Montant::depuisCentimes(5000));
    EXPECT_EQ(contrat.lDeviseUtilisee, 1);
    EXPECT_TRUE(contrat.bSaisieSomme);
    debit = false;
    // A window closed without a debit gives 0, distinct from the -1 of a missing terminal.
    EXPECT_EQ(payer("2"), 0);
}

// An amount the terminal's request cannot carry: refused before any
// window, the answer and a box saying why.
TEST_F(Procedure, UnMontantNonTransmissibleEstRefuseAvantToutDebit) {
    const struct {
        std::int64_t centimes;
        const char* texte;
    } cas[] = {
        {-500,
         "Montant de -5,00 E non transmissible au terminal (de 0,01 à 999 999,99) : aucun débit demandé."},
        {100000000, "Montant de 1000000,00 E non transmissible au terminal (de 0,01 à 999 999,99) : aucun "
                    "débit demandé."},
        {9999999999900, "Montant de 99999999999,00 E non transmissible au terminal (de 0,01 à 999 999,99) : "
                        "aucun débit demandé."},
    };
    for (const auto& c : cas) {
        cc.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.texte),
                                QStringLiteral("Paiement par Carte Bancaire"));
        EXPECT_EQ(payer("2", Montant::depuisCentimes(c.centimes)), 0) << c.centimes;
        // The reason shown in the box is also the second line of the answer, encoded in
        // Windows-1252.
        EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")),
                  QByteArray("ERR0999 Traitement non effectu\xE9\r\n") +
                      cp1252::encoder(QString::fromUtf8(c.texte)) + "\r\n");
    }
    // The list covers all the rows, so one check after the loop is enough.
    EXPECT_TRUE(ouvertes.isEmpty());
}

TEST_F(Procedure, UneFenetreQuiNeSeChargePasLeDit) {
    echec = EchecChargementCB{429, QStringLiteral("Le composant ACBSante n'est pas disponible.")};
    cc.ihm->attendreMessage(Reponse::OK,
                            QStringLiteral("Erreur 429\r\nLe composant ACBSante n'est pas disponible.\r\n"
                                           "Impossible de gérer le paiement par Carte Bancaire."),
                            QStringLiteral("Installation incorrecte"));
    EXPECT_EQ(payer("1"), 0);
    EXPECT_EQ(ouvertes, QStringList{QStringLiteral("TransactionCB")});
    // Here the answer stays at its single failure line; the cause is given only in the box.
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), QByteArray("ERR0999 Traitement non effectu\xE9\r\n"));
    EXPECT_EQ(cc.ihm->vues().value(0).icone, dialogues::Icone::Critique);
}

} // namespace
