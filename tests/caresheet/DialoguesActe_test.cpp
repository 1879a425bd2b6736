// The care sheet's dialogs of an act, their rules without a window: the
// manual rate, the prior agreement, the imaging complement, the radiation
// equipment, the act picker and the performer. Each refusal shows its
// message and writes nothing back; a complete OK writes the answer.
#include "caresheet/SaisieComplement.h"
#include "caresheet/SaisieEntente.h"
#include "caresheet/SaisieTauxManuel.h"
#include "caresheet/SelectionActes.h"
#include "support/ContexteCartes.h"
#include "tariff/ServicesTarification.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// The title expected both on the window and on its messages. It ends in C because the tests that
// compare it set sInfoActe to "C" before Activer, which builds the caption from it.
const QString kTitreTaux = QStringLiteral("Saisie manuelle de taux pour l'acte C");

struct Contexte : ContexteCartes {
    // The clock is held at 15 March 2026, so that the dates in the tables keep their meaning
    // whatever the day of the run. The act picker test depends on it: its tariffs start on the
    // 15th and the 16th.
    Contexte() { ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0))); }
    // Runs one statement to prepare the tables. It has to return void, because ASSERT_TRUE leaves
    // the function with a bare return; that return ends this helper and not the calling test,
    // which goes on with the failure recorded.
    void sql(const db::Base& base, const QString& instruction, const QList<db::Valeur>& valeurs = {}) {
        const db::Erreur e = base.executer(instruction, valeurs);
        ASSERT_TRUE(e.ok()) << instruction.toStdString() << " : " << e.description.toStdString();
    }
};

// --- Manual rate ------------------------------------------------------------

TEST(SaisieTauxManuel, LeTauxProposeSAfficheSansSesZeros) {
    // The proposed rate comes as three digits and is shown as a plain number: "080" gives "80". A
    // zero rate, an empty one and an unreadable one all leave the box empty, so "000" is not shown
    // as "0".
    const struct {
        const char* propose;
        const char* affiche;
    } cas[] = {{"080", "80"}, {"100", "100"}, {"000", ""}, {"", ""}, {"abc", ""}};
    for (const auto& c : cas) {
        SaisieTauxManuel s;
        s.sInfoSaisie = QString::fromUtf8(c.propose);
        s.sInfoActe = QStringLiteral("C");
        // Activer reads the proposed rate and the act, so both have to be set before it.
        s.Activer();
        EXPECT_EQ(s.Text1, QString::fromUtf8(c.affiche)) << c.propose;
        EXPECT_EQ(s.Caption, kTitreTaux);
    }
}

// OK and "Tous actes" on each kind of entry: the rate on three digits, or
// the refusal's message with the whole-acts choice cleared.
TEST(SaisieTauxManuel, Validation) {
    // Rounding comes before the range check: "100,5" goes to the even 100 and is accepted, while
    // "100,6" becomes 101 and is refused. Both the comma and the point are read as the decimal
    // separator, and blanks around the number are dropped. Zero is in range but has to be
    // confirmed, and answering No counts as a refusal.
    const struct {
        const char* tape;
        bool tous;
        const char* message; // empty: accepted
        // The answer given to the message; it has no effect in the rows without a message.
        Reponse reponse;
        // Null means that the entry is refused, which keeps that case apart from an accepted rate.
        const char* taux;
        // What bTousActes holds afterwards. A refusal clears it even when the button for all acts
        // was used, as in the "101" row.
        bool tousRetenu;
    } cas[] = {
        {"80", false, "", Reponse::OK, "080", false},
        {"100", true, "", Reponse::OK, "100", true},
        {"7", false, "", Reponse::OK, "007", false},
        {" 7,5 ", false, "", Reponse::OK, "008", false}, // halves to the even neighbour
        {"6.5", false, "", Reponse::OK, "006", false},
        {"0", true, "Confimez-vous le taux de 0% (pas de prise en charge) ?", Reponse::Oui, "000", true},
        {"0", true, "Confimez-vous le taux de 0% (pas de prise en charge) ?", Reponse::Non, nullptr, false},
        {"101", true, "Valeur incorrecte du taux saisi (0 à 100).", Reponse::OK, nullptr, false},
        {"100,5", false, "", Reponse::OK, "100", false},
        {"100,6", false, "Valeur incorrecte du taux saisi (0 à 100).", Reponse::OK, nullptr, false},
        {"-5", false, "Valeur incorrecte du taux saisi (0 à 100).", Reponse::OK, nullptr, false},
        {"abc", true, "Valeur incorrecte du taux saisi (non numérique).", Reponse::OK, nullptr, false},
        {"  ", false, "Vous n'avez saisi aucune information.", Reponse::OK, nullptr, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.tape);
        Contexte t;
        SaisieTauxManuel s;
        s.sInfoActe = QStringLiteral("C");
        s.Activer();
        // Typed after Activer, which fills the box itself and would overwrite the entry.
        s.Text1 = QString::fromUtf8(c.tape);
        // The answer has to be lined up before Valider, which shows the message and needs the
        // reply during the call.
        if (*c.message) t.ihm->attendreMessage(c.reponse, QString::fromUtf8(c.message), kTitreTaux);
        const bool pris = s.Valider(*t.ihm, c.tous);
        EXPECT_EQ(pris, c.taux != nullptr);
        EXPECT_EQ(s.valide, pris);
        // The rate is compared only on acceptance; after a refusal the test makes no claim about
        // sInfoSaisie.
        if (c.taux) {
            EXPECT_EQ(s.sInfoSaisie, QString::fromUtf8(c.taux));
        }
        EXPECT_EQ(s.bTousActes, c.tousRetenu);
    }
}

// Leaving the box is more lenient than OK: an empty box passes without a message here, whereas
// Valider refuses a blank one. A good value is rewritten rounded and without padding ("80,4" gives
// "80"), and a bad one stays as typed so that the user can correct it.
TEST(SaisieTauxManuel, SortieDeLaCase) {
    const struct {
        const char* tape;
        const char* message;
        const char* apres;
    } cas[] = {{"", "", ""},
               {"80,4", "", "80"},
               {"abc", "Valeur incorrecte du taux saisi (non numérique).", "abc"},
               {"150", "Valeur incorrecte du taux saisi (0 à 100).", "150"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.tape);
        Contexte t;
        SaisieTauxManuel s;
        s.Text1 = QString::fromUtf8(c.tape);
        if (*c.message) t.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message));
        s.QuitterText1(*t.ihm);
        EXPECT_EQ(s.Text1, QString::fromUtf8(c.apres));
    }
}

// The close box asks; Yes abandons (no rate), No keeps the window.
TEST(SaisieTauxManuel, FermetureParLaCaseDeFermeture) {
    for (const Reponse r : {Reponse::Oui, Reponse::Non}) {
        Contexte t;
        SaisieTauxManuel s;
        s.sInfoSaisie = QStringLiteral("080");
        t.ihm->attendreMessage(r, QStringLiteral("le taux pris en compte sera égal à 0."));
        // True lets the window close, false keeps it open.
        EXPECT_EQ(s.Fermer(*t.ihm), r == Reponse::Oui);
        // The rate is emptied on both answers, so after a No the earlier "080" is gone although
        // the window stays.
        EXPECT_TRUE(s.sInfoSaisie.isEmpty());
    }
}

// --- Prior agreement ----------------------------------------------------------

TEST(SaisieEntente, OuvertureSelonLActe) {
    // The stored code picks the option: "5" gives 2 and "9" gives 3. With no code the act decides:
    // PRO starts on option 1, C starts with nothing chosen (-1). The act also sets the delay in
    // the first label, 3 weeks for PRO against 10 days for C or for no act.
    const struct {
        const char* acte;
        const char* code;
        int option;
        const char* premiere;
        const char* titre;
    } cas[] = {
        {"PRO", "", 1, "Pas de Réponse dans un délai de 3 semaines", "Entente préalable pour l'acte PRO"},
        {"PRO", "5", 2, "Pas de Réponse dans un délai de 3 semaines", "Entente préalable pour l'acte PRO"},
        {"C", "", -1, "Pas de Réponse dans un délai de 10 jours", "Entente préalable pour l'acte C"},
        {"", "9", 3, "Pas de Réponse dans un délai de 10 jours", "Entente préalable"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.acte);
        const EntentePrealable valeurs{QString::fromUtf8(c.code), QStringLiteral("01/03/2026"), {}};
        SaisieEntente s;
        s.Charger(valeurs);
        // The act is set before Activer, since the caption, the delay in the label and the default
        // option all follow from it.
        s.sActeConcerne = QString::fromUtf8(c.acte);
        s.Activer(valeurs);
        EXPECT_EQ(s.opt_ent, c.option);
        EXPECT_EQ(s.LibellesOptions[0], QString::fromUtf8(c.premiere));
        EXPECT_EQ(s.Caption, QString::fromUtf8(c.titre));
        // Option 3 takes no date or identifier, so their boxes are disabled for it, while the date
        // already held stays displayed.
        EXPECT_EQ(s.DateEtIdActifs, c.option != 3);
        EXPECT_EQ(s.Date_ent, QStringLiteral("01/03/2026"));
    }
}

TEST(SaisieEntente, Validation) {
    // The starting values in the form that the result is read back in. A refused OK must leave
    // exactly this; it has to match the agreement built in the loop.
    const QString avant = QStringLiteral("4|02/02/2026|111");
    // Options 0 to 3 are written back as codes 0, 4, 5 and 9. Option 3 changes the code alone: the
    // typed "99" is ignored and the old date and identifier stay, hence "9|02/02/2026|111". Option
    // 0 asks for a confirmation for SPR, where Annuler writes nothing, but goes through without a
    // question for C.
    const struct {
        const char* nom;
        const char* acte;
        int option;
        // Several spellings are accepted and normalised: "010326" and "1/3/2026" are both written
        // as 01/03/2026.
        const char* date;
        const char* id;
        const char* message; // empty: none
        Reponse reponse;
        // Null stands for a refusal, where the values must still equal avant.
        const char* apres; // code|date|identifier written back
    } cas[] = {
        {"sans option", "C", -1, "01/03/2026", "", "Vous n'avez pas sélectionné le type d'accord préalable.",
         Reponse::OK, nullptr},
        {"date vide", "C", 1, "", "", "Aucune date n'a été saisie.", Reponse::OK, nullptr},
        {"date invalide", "C", 0, "35/13/2026", "", "La saisie ne correspond pas à une date valide.",
         Reponse::OK, nullptr},
        {"identifiant non numérique", "C", 2, "01/03/2026", "12A",
         "L'identifiant de l'entente préalable doit être de type numérique.", Reponse::OK, nullptr},
        {"identifiant décimal", "C", 2, "01/03/2026", "12,5",
         "L'identifiant de l'entente préalable doit être de type numérique.", Reponse::OK, nullptr},
        {"favorable", "C", 1, "010326", "123456789012345", "", Reponse::OK, "4|01/03/2026|123456789012345"},
        {"urgence sans identifiant", "C", 2, "1/3/2026", "", "", Reponse::OK, "5|01/03/2026|"},
        {"non soumis", "C", 3, "", "99", "", Reponse::OK, "9|02/02/2026|111"},
        {"sans réponse pour une prothèse, confirmé", "SPR", 0, "01/03/2026", "",
         "de 3 semaines équivaut au rejet de la demande.", Reponse::OK, "0|01/03/2026|"},
        {"sans réponse pour une prothèse, annulé", "SPR", 0, "01/03/2026", "",
         "de 3 semaines équivaut au rejet de la demande.", Reponse::Annuler, nullptr},
        {"sans réponse pour une consultation", "C", 0, "01/03/2026", "", "", Reponse::OK, "0|01/03/2026|"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Contexte t;
        EntentePrealable valeurs{QStringLiteral("4"), QStringLiteral("02/02/2026"), QStringLiteral("111")};
        SaisieEntente s;
        s.Charger(valeurs);
        s.sActeConcerne = QString::fromUtf8(c.acte);
        s.Activer(valeurs);
        // The entry comes after Charger and Activer, which put the stored agreement on screen;
        // done earlier, it would be replaced by code 4 and its date. Passing -1 removes the choice
        // made from that code.
        s.ChoisirOption(c.option);
        s.Date_ent = QString::fromUtf8(c.date);
        s.Id_Ent = QString::fromUtf8(c.id);
        if (*c.message) t.ihm->attendreMessage(c.reponse, QString::fromUtf8(c.message));
        EXPECT_EQ(s.Valider(*t.ihm, t.ctx.horloge, valeurs), c.apres != nullptr);
        // Joining the three fields checks them in one comparison, so a refusal that had already
        // written one of them would show.
        const QString lu = valeurs.CodeEntentePrealable + u'|' + valeurs.DateEntentePrealable + u'|' +
                           valeurs.IdEntentePrealable;
        EXPECT_EQ(lu, c.apres ? QString::fromUtf8(c.apres) : avant);
    }
}

// --- Imaging complement and radiation equipment --------------------------------

TEST(SaisieComplement, Validation) {
    // The scanner is written as type 035 and the IRM as 753. The date may be left blank and is
    // then written empty, but a date that is typed must be valid. The number loses its outer
    // blanks: " A1 " gives "A1".
    const struct {
        const char* nom;
        bool scanner, irm;
        const char* date;
        const char* numero;
        const char* message;
        const char* apres; // type|date|number
    } cas[] = {
        {"sans discipline", false, false, "", "A1",
         "Vous n'avez pas sélectionné la discipline de Prestation.", nullptr},
        {"date invalide", true, false, "99/99/99", "A1", "La saisie ne correspond pas à une date valide.",
         nullptr},
        {"scanner sans date", true, false, "  ", " A1 ", "", "035||A1"},
        {"IRM datée", false, true, "150120", "B2", "", "753|15/01/2020|B2"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Contexte t;
        // Type 035 makes Charger tick the first option, which is checked before the row's own
        // choice replaces it. The date and number differ from those of the rows, so that a write
        // after a refusal would be seen.
        ComplementPrestation valeurs{QStringLiteral("035"), QStringLiteral("01/01/2001"),
                                     QStringLiteral("X")};
        SaisieComplement s;
        s.Charger(valeurs);
        EXPECT_TRUE(s.opt_ent1);
        // Both options are set explicitly, because the first one is already ticked by the load;
        // the row without a discipline needs both off.
        s.opt_ent1 = c.scanner;
        s.opt_ent2 = c.irm;
        s.Date_Agrement = QString::fromUtf8(c.date);
        s.Num_agrement = QString::fromUtf8(c.numero);
        if (*c.message) t.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message));
        EXPECT_EQ(s.Valider(*t.ihm, t.ctx.horloge, valeurs), c.apres != nullptr);
        const QString lu = valeurs.TypeAgrement + u'|' + valeurs.DateAgrement + u'|' + valeurs.NumeroAgrement;
        EXPECT_EQ(lu, c.apres ? QString::fromUtf8(c.apres) : QStringLiteral("035|01/01/2001|X"));
    }
}

TEST(SaisieComplement, NumeroEnMajusculesEtAbandon) {
    SaisieComplement s;
    // One entry covers each change made on leaving the box: outer blanks removed, accent dropped,
    // letters raised to capitals, and the hyphen and the point turned into spaces.
    s.Num_agrement = QStringLiteral(" agré-12.b ");
    s.QuitterNumero();
    EXPECT_EQ(s.Num_agrement, QStringLiteral("AGRE 12 B"));

    // Abandoned: the discipline goes, the date and number stay for the
    // next opening.
    ComplementPrestation valeurs{QStringLiteral("753"), QStringLiteral("01/01/2001"), QStringLiteral("X")};
    SaisieComplement::Abandonner(valeurs);
    SaisieComplement rouverte;
    rouverte.Charger(valeurs);
    EXPECT_FALSE(rouverte.opt_ent1 || rouverte.opt_ent2);
    EXPECT_EQ(rouverte.Date_Agrement, QStringLiteral("01/01/2001"));
    EXPECT_EQ(rouverte.Num_agrement, QStringLiteral("X"));
}

TEST(ChoixAppareillage, ListeEtChoix) {
    Contexte t;
    const db::Base& groupe = t.ctx.bases.BaseGroupe;
    // Emptied first, because an empty table is reported with the reading error message, and so
    // that the two rows added later are the whole list.
    t.sql(groupe, QStringLiteral("DELETE FROM APPAREILLAGE"));
    ChoixAppareillage vide;
    t.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Erreur lors de la lecture de la table 'APPAREILLAGE'"),
                           QStringLiteral("Erreur"));
    vide.Charger(groupe, *t.ihm);
    EXPECT_TRUE(vide.fpListe_App.Lignes.isEmpty());
    // With an empty list there is nothing to choose, and OK gives no result.
    EXPECT_FALSE(vide.Valider());

    // Two apparatuses of the same name, told apart by their approval.
    for (const char* agrement : {"0750001", "0750002"})
        t.sql(groupe, QStringLiteral("INSERT INTO APPAREILLAGE (NoAgrement, NomAppareil) VALUES (?, ?)"),
              {QString::fromUtf8(agrement), QStringLiteral("Mobile")});
    ChoixAppareillage c;
    c.Charger(groupe, *t.ihm);
    ASSERT_EQ(c.fpListe_App.Lignes.size(), 2);
    EXPECT_EQ(c.fpListe_App.Lignes.at(1), (QStringList{QStringLiteral("Mobile"), QStringLiteral("0750002")}));
    EXPECT_FALSE(c.Valider()); // nothing chosen: no message, the window stays
    // The second row is chosen because its name equals that of the first: only the approval number
    // returned can show that the right row was read.
    c.fpListe_App.Selection = 1;
    EXPECT_EQ(c.Valider(), QStringLiteral("0750002"));
}

// --- Act picker and performer ----------------------------------------------------

TEST(ChoixActe, ActesDeLaSpecialite) {
    Contexte t;
    DialoguesTarificationAbsents absents;
    // The services carry the context's clock, so the fixed date decides which of an act's two
    // tariffs the list shows.
    const ServicesTarification services{t.ctx.bases, *t.ihm, t.ctx.requete, t.ctx.horloge, absents};
    const db::Base& groupe = t.ctx.bases.BaseGroupe;
    // The table is emptied so that the count of listed rows depends on the four acts below alone.
    t.sql(groupe, QStringLiteral("DELETE FROM \"CODES ACTES\""));
    // Adds an act with two tariffs, in centimes. Each amount also serves as the base of the same
    // tariff, and the date is the day from which the second one applies.
    const auto acte = [&](const char* code, const char* lettre, std::int64_t m1, std::int64_t m2,
                          const char* date) {
        t.sql(groupe,
              QStringLiteral(
                  "INSERT INTO \"CODES ACTES\" (\"Code Acte\", \"Libellé\", \"Lettre Clef\", "
                  "\"Montant_1\", \"Base Secu_1\", \"Montant_2\", \"Base Secu_2\", \"DateApplication\") "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {QString::fromUtf8(code), QStringLiteral("Libellé ") + QString::fromUtf8(code),
               QString::fromUtf8(lettre), Montant::depuisCentimes(m1), Montant::depuisCentimes(m1),
               Montant::depuisCentimes(m2), Montant::depuisCentimes(m2), QString::fromUtf8(date)});
    };
    acte("C", "C", 2650, 3000, "2026-03-16");   // second tariff from tomorrow
    acte("V", "V", 3000, 123450, "2026-03-15"); // second tariff from today
    acte("*MN", "MN", 3500, 3500, "");          // majoration rows never listed
    acte("SPR", "SPR", 10000, 10000, "");       // not billed by discipline 1

    ChoixActe c;
    // The selection goes both ways: the discipline and the act already held go in, and Valider
    // writes the chosen act, its key letter and its label back.
    SelectionActe selection{1, QStringLiteral("V"), {}, {}};
    c.Activer(services, selection);
    EXPECT_EQ(c.labelspec, QStringLiteral("Spécialité : 01 Médecine générale"));
    // Of the four acts, *MN and SPR are left out. The assertion is fatal because the lines below
    // read rows 0 and 1.
    ASSERT_EQ(c.fpListe_Actes.Lignes.size(), 2);
    // The second tariff of C starts on the 16th, so on the 15th the first still applies: 2650
    // centimes, shown as 26,50 for the amount and the base alike.
    EXPECT_EQ(c.fpListe_Actes.Lignes.at(0).mid(1, 3),
              (QStringList{QStringLiteral("C"), QStringLiteral("26,50"), QStringLiteral("26,50")}));
    // The starting day itself counts: V changes on the 15th, so its second tariff of 123450
    // centimes is already the one shown.
    EXPECT_EQ(c.fpListe_Actes.cellule(1, 2), QStringLiteral("1 234,50"));
    // Row 1 is V, preselected from the act held in the selection.
    EXPECT_EQ(c.fpListe_Actes.Selection, 1);
    ASSERT_TRUE(c.Valider(services, selection));
    EXPECT_EQ(selection.sActe + u'|' + selection.sLettreCle + u'|' + selection.sLibelle,
              QStringLiteral("V|V|Libellé V"));

    // An act not in the list: nothing selected, OK asks for a choice.
    ChoixActe autre;
    SelectionActe inconnu{1, QStringLiteral("SPR"), {}, {}};
    autre.Activer(services, inconnu);
    EXPECT_EQ(autre.fpListe_Actes.Selection, -1);
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("Vous n'avez pas sélectionné d'acte."),
                           QStringLiteral("Sélection d'un acte professionnel"));
    EXPECT_FALSE(autre.Valider(services, inconnu));
    // Giving up clears the act as well as the key letter and label, so the "SPR" passed in does
    // not survive.
    ChoixActe::Abandonner(inconnu);
    EXPECT_TRUE(inconnu.sActe.isEmpty() && inconnu.sLettreCle.isEmpty() && inconnu.sLibelle.isEmpty());
}

TEST(SaisieExecutant, ListesEtValidation) {
    Contexte t;
    SaisieExecutant s;
    s.Charger(t.ctx);
    // Discipline 50 must not be offered for a performer.
    for (const QStringList& l : s.fpCbSpecialite.Lignes)
        EXPECT_NE(l.value(0), QStringLiteral("50"));
    // Finds a row by the code in its first column, or -1 if it is absent, so the choices below do
    // not depend on the order of the rows.
    auto ligne = [](const ListeFeuille& l, const QString& code) {
        for (int i = 0; i < l.Lignes.size(); ++i)
            if (l.cellule(i, 0) == code) return i;
        return -1;
    };
    // The choices follow a chain: the discipline fills the conventions and selects the first, and
    // the zones are then read after a convention is chosen. No zone is preselected, so the user
    // has to pick one.
    s.ChoisirSpecialite(t.ctx, ligne(s.fpCbSpecialite, QStringLiteral("01")));
    EXPECT_EQ(s.fpCbConvention.Lignes.size(), 5); // family PR1
    EXPECT_EQ(s.fpCbConvention.Selection, 0);
    s.ChoisirConvention(t.ctx, ligne(s.fpCbConvention, QStringLiteral("2")));
    EXPECT_EQ(s.fpCbZoneTar.Lignes.size(), 2);
    EXPECT_EQ(s.fpCbZoneTar.Selection, -1);
    // Another discipline of the same family keeps the convention; one of
    // another family starts again from its first convention.
    s.ChoisirSpecialite(t.ctx, ligne(s.fpCbSpecialite, QStringLiteral("03")));
    EXPECT_EQ(s.fpCbConvention.cellule(s.fpCbConvention.Selection, 0), QStringLiteral("2"));
    s.ChoisirSpecialite(t.ctx, ligne(s.fpCbSpecialite, QStringLiteral("19")));
    EXPECT_EQ(s.fpCbConvention.Lignes.size(), 3); // family PR2
    EXPECT_EQ(s.fpCbConvention.Selection, 0);
    // The change of family also drops the zone, which has to be chosen again.
    EXPECT_EQ(s.fpCbZoneTar.Selection, -1);

    // The rows share the dialog as left above, on discipline 19 and its first convention. The
    // accepted result is thus the number 751012345, then 19, convention 1 and zone 01. Each
    // refused row has a single fault: no number, eight digits instead of nine, a letter, a wrong
    // last digit, or no zone.
    const struct {
        const char* numero;
        int zone; // -1 none chosen
        const char* message;
        const char* resultat;
    } cas[] = {
        {"", 0, "Le numéro d'identification de l'exécutant n'a pas été saisi.", nullptr},
        {"75101234", 0, "Le numéro national d'identification n'est pas valide.", nullptr},
        {"7510123A5", 0, "Le numéro national d'identification n'est pas valide.", nullptr},
        {"751012346", 0, "La clef du numéro national d'identification n'est pas Valide.", nullptr},
        {"751012345", -1, "Vous n'avez pas indiqué la zone tarifaire de l'exécutant.", nullptr},
        {" 751012345 ", 0, "", "75101234519101"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.numero);
        // The number is trimmed by Valider, as the last row shows with blanks on both sides.
        s.txtNumero = QString::fromUtf8(c.numero);
        s.fpCbZoneTar.Selection = c.zone;
        if (*c.message) t.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message));
        EXPECT_EQ(s.Valider(t.ctx), c.resultat != nullptr);
        if (c.resultat) {
            EXPECT_EQ(s.sInfosSaisies, QString::fromUtf8(c.resultat));
        }
    }
}

// A performer held without convention opens with "Non renseigné" and its
// zone shown by code; OK gives the 13 characters back.
TEST(SaisieExecutant, ExecutantSansConvention) {
    Contexte t;
    // The held text is cut by position: nine characters of number, two of discipline, one of
    // convention when there is one, and two of zone. So "7510123450110" reads 751012345, 01, 10,
    // and "75101234501101" reads 751012345, 01, 1, 01. The length, 13 or 14, tells the two forms
    // apart.
    const struct {
        const char* tenu;
        const char* convention;
        const char* zone;
    } cas[] = {{"7510123450110", "Non renseigné", "Code zone tarifaire : 10"},
               {"75101234501101", "Conventionné", "Zone A: France métropolitaine"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.tenu);
        SaisieExecutant s;
        s.Charger(t.ctx);
        // Set after Charger has filled the disciplines and before Activer, which splits the text
        // and selects the matching rows.
        s.sInfosSaisies = QString::fromUtf8(c.tenu);
        s.Activer(t.ctx);
        EXPECT_EQ(s.txtNumero, QStringLiteral("751012345"));
        EXPECT_EQ(s.fpCbSpecialite.cellule(s.fpCbSpecialite.Selection, 0), QStringLiteral("01"));
        EXPECT_EQ(s.fpCbConvention.cellule(s.fpCbConvention.Selection, 1), QString::fromUtf8(c.convention));
        EXPECT_EQ(s.fpCbZoneTar.cellule(s.fpCbZoneTar.Selection, 1), QString::fromUtf8(c.zone));
        // OK without any change must rebuild the same text; the missing convention must not come
        // back as a filler character.
        ASSERT_TRUE(s.Valider(t.ctx));
        EXPECT_EQ(s.sInfosSaisies, QString::fromUtf8(c.tenu));
    }
    SaisieExecutant annule;
    annule.sInfosSaisies = QStringLiteral("7510123450110");
    // Closing the window empties the performer held, with no question asked, unlike the manual
    // rate.
    annule.Fermer();
    EXPECT_TRUE(annule.sInfosSaisies.isEmpty());
}

} // namespace
