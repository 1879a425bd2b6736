// The professional's AMC rules: element lines, the element and rule checks,
// the replacement of a rule's rows in one transaction (a failure leaves the
// old rule whole), the deletion of a rule, and the insurer-number links.
#include "common/MonnaieCourante.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "reference/ReglesAMCSaisie.h"
#include "support/ContexteCartes.h"
#include "tariff/ReglesAMC.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// GoogleTest builds a new fixture for each test, so no test sees the context `c` of another. A
// test announces the dialogues it expects with attendreMessage before the call that shows them,
// and the destructor fails the test when bilan() returns any line, even if the body passed. Saved
// rules are checked through lignes and entete, which read the tables with SQL of their own instead
// of trusting LireRegleAMC.
struct Regles : ::testing::Test {
    ContexteCartes c;
    Regles() { FixeMonnaie(c.ctx.requete, 1); }
    ~Regles() override { EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), ""); }
    const db::Base& groupe() { return c.ctx.bases.BaseGroupe; }
    // ASSERT_TRUE needs a void function and leaves this helper only: after a refused statement the
    // test is marked failed, but its body goes on with the next line.
    void executer(const QString& sql) { ASSERT_TRUE(groupe().executer(sql).ok()) << sql.toStdString(); }
    // The rows of a rule, one text per row, in rank order.
    QStringList lignes(int code) {
        QStringList r;
        db::Recordset rs;
        // A failed query gives one row that no rule can match, so it is not mistaken for a rule
        // without rows.
        if (groupe()
                .ouvrirRequete(
                    QStringLiteral("SELECT [No Ordre], Operande1, Operateur, Operande2, Multiplicateur, "
                                   "Seuil, Plafond, Franchise, Forfait, Actes FROM AMC_REGLES WHERE "
                                   "[Code Regle] = ? ORDER BY [No Ordre]"),
                    {code}, rs)
                .echec())
            return {QStringLiteral("<illisible>")};
        for (; rs.courant(); rs.suivant()) {
            QStringList cellules;
            // NULL is spelled out because texte() alone would not tell it from an empty text, and
            // the tests rely on the difference: a flat amount stores NULL operands, an element
            // without an operator stores blanks.
            for (int i = 0; i < rs.nombreChamps(); ++i)
                cellules << (rs.champ(i).estNul() ? QStringLiteral("nul") : rs.champ(i).texte());
            r << cellules.join(u'|');
        }
        return r;
    }
    // Label and regime filter as stored, joined by a bar: a rule open to all regimes gives
    // "Ancienne|". A failed query and a missing rule both give "<aucune>", so a test expecting a
    // header fails in either case.
    QString entete(int code) {
        db::Recordset rs;
        if (groupe()
                .ouvrirRequete(QStringLiteral("SELECT [Libelle Regle], Regimes FROM AMC_Liste_REGLES WHERE "
                                              "[Code Regle] = ?"),
                               {code}, rs)
                .echec() ||
            !rs.courant())
            return QStringLiteral("<aucune>");
        return rs.champ(0).texte() + u'|' + rs.champ(1).texte();
    }
};

// The text line and the structure must convert both ways. Between the inner parentheses the fields
// have fixed widths, two characters for an operand and one for the operator, so "TM" alone is
// followed by three blanks. After them come the multiplier, the act option and the act list, split
// by bars.
TEST(ElementsRegle, LignesLuesCommeEcrites) {
    struct Cas {
        ElementRegle e;
        const char* ligne;
    };
    const Cas cas[] = {
        {{QStringLiteral("TR"), QStringLiteral("-"), QStringLiteral("AO"), QStringLiteral("1"), 0, {}},
         "((TR-AO)*1) |0|"},
        {{QStringLiteral("TM"), {}, {}, QStringLiteral("2"), 2, QStringLiteral("C,CS")},
         "((TM   )*2) |2|C,CS"},
        {{{}, {}, {}, QStringLiteral("0,5"), 1, QStringLiteral("K")}, "((     )*0,5) |1|K"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(FormaterElementRegle(c.e), QString::fromUtf8(c.ligne));
        const ElementRegle lu = AnalyserElementRegle(QString::fromUtf8(c.ligne));
        // The operands and the operator are trimmed before comparing, since a missing one stands
        // in the line as blanks while the source structure holds an empty text.
        EXPECT_EQ(lu.operande1.trimmed(), c.e.operande1) << c.ligne;
        EXPECT_EQ(lu.operateur.trimmed(), c.e.operateur) << c.ligne;
        EXPECT_EQ(lu.operande2.trimmed(), c.e.operande2) << c.ligne;
        EXPECT_EQ(lu.multiplicateur, c.e.multiplicateur) << c.ligne;
        EXPECT_EQ(lu.optionActes, c.e.optionActes) << c.ligne;
        EXPECT_EQ(lu.actes, c.e.actes) << c.ligne;
    }
    // The shortest decimal form: 1250 cents lose their last zero and give "12,5", and -50 cents
    // keep their sign although the whole part is 0.
    EXPECT_EQ(NombreSimple(Montant::depuisCentimes(1250)), QStringLiteral("12,5"));
    EXPECT_EQ(NombreSimple(Montant::depuisCentimes(-50)), QStringLiteral("-0,5"));
}

TEST_F(Regles, ControlesDeLElement) {
    // One entry and its expected outcome. Without a question or a warning no message is announced
    // for the case; a null `ligne` means the resulting element is not looked at.
    struct Cas {
        const char* nom;
        SaisieElement s;
        std::optional<Reponse> question; // the multiplier of 0
        const char* avertissement;
        ControleElement attendu;
        const char* ligne; // when accepted
    };
    // The entry holds list positions, then the multiplier text, the acts and the act option.
    // Position 0 is "nothing chosen"; 1, 2, 3 and 4 give TM, TR, DR and AO, and operator 1 gives
    // the minus sign. So {3, 1, 4, "1", "C", 0} becomes "((DR-AO)*1) |0|C". A confirmed multiplier
    // of 0 is accepted without a first operand, while a multiplier of 1 is not. An operator
    // without a second operand is dropped silently, but a second operand without an operator is
    // refused.
    const Cas cas[] = {
        {"multiplicateur 0 sans opérande",
         {0, 0, 0, QStringLiteral("0"), {}, 0},
         Reponse::OK,
         nullptr,
         ControleElement::Accepte,
         "((     )*0) |0|"},
        {"multiplicateur 0 annulé",
         {1, 0, 0, QStringLiteral("0"), {}, 0},
         Reponse::Annuler,
         nullptr,
         ControleElement::Refuse,
         nullptr},
        {"multiplicateur vide vaut 1",
         {2, 0, 0, QString(), {}, 0},
         std::nullopt,
         nullptr,
         ControleElement::Accepte,
         "((TR   )*1) |0|"},
        {"opérateur sans opérande 2",
         {1, 2, 0, QStringLiteral("1,50"), {}, 0},
         std::nullopt,
         nullptr,
         ControleElement::Accepte,
         "((TM   )*1,5) |0|"},
        {"opérande 2 sans opérateur",
         {3, 0, 4, QStringLiteral("1"), {}, 0},
         std::nullopt,
         "Opérateur non spécifié.",
         ControleElement::Refuse,
         nullptr},
        {"sans opérande 1",
         {0, 0, 0, QStringLiteral("1"), {}, 0},
         std::nullopt,
         "Opérande 1 non spécifiée.",
         ControleElement::Refuse,
         nullptr},
        {"actes vides",
         {3, 1, 4, QStringLiteral("1"), QStringLiteral("  "), 2},
         std::nullopt,
         "Vous n'avez pas indiqué d'acte à inclure / exclure.",
         ControleElement::FocusActes,
         nullptr},
        {"tous les actes garde le texte",
         {3, 1, 4, QStringLiteral("1"), QStringLiteral("C"), 0},
         std::nullopt,
         nullptr,
         ControleElement::Accepte,
         "((DR-AO)*1) |0|C"},
        // A multiplier the keys refuse is never read as 0 nor stored.
        {"multiplicateur négatif",
         {1, 0, 0, QStringLiteral("-2"), {}, 0},
         std::nullopt,
         "Valeur incorrecte pour la zone 'Multiplicateur'.",
         ControleElement::FocusMultiplicateur,
         nullptr},
        {"multiplicateur illisible",
         {1, 0, 0, QStringLiteral("1,2,3"), {}, 0},
         std::nullopt,
         "Valeur incorrecte pour la zone 'Multiplicateur'.",
         ControleElement::FocusMultiplicateur,
         nullptr},
    };
    for (const Cas& k : cas) {
        // The answers are queued before ValiderElement runs, because it asks during the call. The
        // question comes first, then the warning.
        if (k.question)
            c.ihm->attendreMessage(*k.question, QStringLiteral("Le multiplicateur à 0"),
                                   QStringLiteral("Titre"));
        if (k.avertissement)
            c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.avertissement), QStringLiteral("Titre"));
        // A new element for each case, so that a line left by an accepted case cannot make the
        // next one pass.
        ElementRegle e;
        EXPECT_EQ(ValiderElement(k.s, e, *c.ihm, QStringLiteral("Titre")), k.attendu) << k.nom;
        if (k.ligne) {
            EXPECT_EQ(FormaterElementRegle(e), QString::fromUtf8(k.ligne)) << k.nom;
        }
    }
}

TEST_F(Regles, ControlesDeLaRegle) {
    // `elements` tells whether the rule gets one valid element line; the amounts and regimes are
    // given as typed text.
    struct Cas {
        const char* nom;
        const char* libelle;
        int option;
        const char* regimes;
        const char* forfait;
        bool elements;
        const char* avertissement;
        ControleRegle attendu;
    };
    // A label of blanks counts as empty. A rule needs an element or a flat amount other than 0:
    // "15" alone passes, "0" alone does not. The regime text is checked only under options 1 and
    // 2, where blanks around a number and a leading zero are allowed, as in " 1, 02". A malformed
    // flat amount is refused even when elements are present.
    const Cas cas[] = {
        {"libellé vide", "  ", 0, "", "", true, "Le libellé de la règle de calcul n'a pas été indiqué.",
         ControleRegle::Libelle},
        {"ni élément ni forfait", "R", 0, "", "0", false, "Aucun élément de tarification n'a été indiqué.",
         ControleRegle::Elements},
        {"forfait seul", "R", 0, "", "15", false, nullptr, ControleRegle::Accepte},
        {"régimes vides", "R", 2, " ", "", true, "Aucun régime à inclure / exclure n'a été indiqué.",
         ControleRegle::Regimes},
        {"une virgule suffit", "R", 1, ",", "", true, nullptr, ControleRegle::Accepte},
        // A regime 00 or one the dictionary lacks names no regime: stored,
        // it would read as regime 00.
        {"régime 0", "R", 2, "1, 0", "", true, "Valeur incorrecte pour la zone 'Régimes'.",
         ControleRegle::Regimes},
        {"régime inconnu", "R", 2, "11", "", true, "Valeur incorrecte pour la zone 'Régimes'.",
         ControleRegle::Regimes},
        {"régimes connus", "R", 2, " 1, 02", "", true, nullptr, ControleRegle::Accepte},
        // Texts the keys refuse, pasted or set by a script.
        {"forfait négatif", "R", 0, "", "-5", false, "Le montant saisi est invalide.",
         ControleRegle::Forfait},
        {"forfait illisible", "R", 0, "", "12x", true, "Le montant saisi est invalide.",
         ControleRegle::Forfait},
        {"régime illisible", "R", 2, "abc", "", true, "Valeur incorrecte pour la zone 'Régimes'.",
         ControleRegle::Regimes},
        {"régimes de l'option 0 ignorés", "R", 0, "abc", "", true, nullptr, ControleRegle::Accepte},
    };
    for (const Cas& k : cas) {
        if (k.avertissement)
            c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.avertissement), QStringLiteral("Titre"));
        // The check rewrites the limits of the rule it receives, as the end of this test shows, so
        // each case starts from a new rule.
        RegleAMC r;
        r.libelle = QString::fromUtf8(k.libelle);
        r.optionRegimes = k.option;
        r.regimes = QString::fromUtf8(k.regimes);
        r.forfait = QString::fromUtf8(k.forfait);
        if (k.elements) r.elements << QStringLiteral("((TM   )*1) |0|");
        EXPECT_EQ(ControlerRegleAMC(r, c.ctx.bases.BaseDico, *c.ihm, QStringLiteral("Titre"), c.ctx.requete),
                  k.attendu)
            << k.nom;
    }
    // The limits are written as amounts, an F amount in Euros.
    RegleAMC r;
    r.libelle = QStringLiteral("R");
    // At the fixed rate of 6,55957 F for one Euro, 65,5957 F is exactly 10,00 Euros, so the
    // expected text depends on no rounding.
    r.forfait = QStringLiteral("65,5957F");
    EXPECT_EQ(ControlerRegleAMC(r, c.ctx.bases.BaseDico, *c.ihm, QStringLiteral("Titre"), c.ctx.requete),
              ControleRegle::Accepte);
    EXPECT_EQ(r.forfait, QStringLiteral("10,00"));
    // A limit left empty is normalised to "0,00" by the same call.
    EXPECT_EQ(r.seuil, QStringLiteral("0,00"));
    // The reverse way, for display: a limit of 0 is shown as an empty field, and "0,50" loses its
    // trailing zero.
    EXPECT_EQ(LimiteAffichee(QStringLiteral("0,00"), c.ctx.requete), QString());
    EXPECT_EQ(LimiteAffichee(QStringLiteral("0,50"), c.ctx.requete), QStringLiteral("0,5"));
}

TEST_F(Regles, EnregistrementEtRelecture) {
    // Both tables are emptied first, since the numbers expected below start from 10000, the first
    // number given when no rule exists.
    executer(QStringLiteral("DELETE FROM AMC_Liste_REGLES"));
    executer(QStringLiteral("DELETE FROM AMC_REGLES"));
    EXPECT_EQ(NumeroRegleSuivant(groupe()), 10000);

    // A flat amount alone: one row carrying the limits only.
    RegleAMC forfait;
    forfait.libelle = QStringLiteral("Forfait");
    forfait.forfait = QStringLiteral("15,00");
    ASSERT_TRUE(EnregistrerRegleAMC(c.ctx.bases, forfait, *c.ihm));
    // The rule had no number before saving; the save assigns the next one and writes it back into
    // the structure.
    EXPECT_EQ(forfait.code, 10000);
    // Rank 1, then NULL for both operands, the operator and the multiplier, then threshold,
    // ceiling and deductible at 0, the flat amount of 15 and NULL acts.
    EXPECT_EQ(lignes(10000), QStringList{QStringLiteral("1|nul|nul|nul|nul|0|0|0|15|nul")});
    RegleAMC relue;
    LireRegleAMC(groupe(), 10000, relue);
    EXPECT_EQ(relue.forfait, QStringLiteral("15"));
    EXPECT_EQ(relue.seuil, QString());
    // That row of limits comes back as one element with a blank first operand, not as an empty
    // list, so a caller cannot use the size to tell whether the rule has real elements.
    EXPECT_EQ(relue.elements.size(), 1);
    EXPECT_EQ(AnalyserElementRegle(relue.elements.value(0)).operande1.trimmed(), QString());

    // Gaps are not reused.
    executer(
        QStringLiteral("INSERT INTO AMC_Liste_REGLES ([Code Regle], [Libelle Regle]) VALUES (10004, 'X')"));
    // The highest number plus one: 10004 gives 10005 although 10001 to 10003 are free. The
    // inserted rule has no element rows, so its header alone is enough to count.
    EXPECT_EQ(NumeroRegleSuivant(groupe()), 10005);

    // Three elements and regime filters, then one element gone: ranks 1, 2.
    RegleAMC r;
    r.libelle = QStringLiteral("Mutuelle maison");
    r.optionRegimes = 1;
    // Untidy on purpose: blanks, an empty entry and a mix of one and two digits. It is stored as
    // "-@01@05@94@", two digits per regime with the minus sign marking option 1, and read back as
    // "1,5,94".
    r.regimes = QStringLiteral("01, 5,,94");
    r.plafond = QStringLiteral("30,00");
    r.elements = QStringList{QStringLiteral("((TR-AO)*1) |2|C,CS"), QStringLiteral("((TM   )*2) |1|K"),
                             QStringLiteral("((DR   )*0,5) |0|Z")};
    ASSERT_TRUE(EnregistrerRegleAMC(c.ctx.bases, r, *c.ihm));
    EXPECT_EQ(r.code, 10005);
    EXPECT_EQ(entete(10005), QStringLiteral("Mutuelle maison|-@01@05@94@"));
    // Each row repeats the rule's limits. Acts follow the same notation as regimes: option 2 gives
    // "@C@CS@", option 1 gives "-@K@", and option 0 stores an empty text, so the "Z" of the third
    // element is lost here and absent when read again. The multiplier typed "0,5" is stored with a
    // point.
    EXPECT_EQ(lignes(10005), (QStringList{QStringLiteral("1|TR|-|AO|1|0|30|0|0|@C@CS@"),
                                          QStringLiteral("2|TM| |  |2|0|30|0|0|-@K@"),
                                          QStringLiteral("3|DR| |  |0.5|0|30|0|0|")}));
    RegleAMC lue;
    LireRegleAMC(groupe(), 10005, lue);
    EXPECT_EQ(lue.optionRegimes, 1);
    EXPECT_EQ(lue.regimes, QStringLiteral("1,5,94"));
    EXPECT_EQ(lue.plafond, QStringLiteral("30"));
    EXPECT_EQ(lue.elements,
              (QStringList{QStringLiteral("((TR-AO)*1) |2|C,CS"), QStringLiteral("((TM   )*2) |1|K"),
                           QStringLiteral("((DR   )*0,5) |0|")}));
    // The rule read back keeps its number 10005, so this save replaces its rows instead of
    // creating a rule. The former rank 3 must move to 2 and no third row may remain.
    lue.elements.removeAt(1);
    // The regime text still holds "1,5,94"; option 0 alone must clear the stored filter.
    lue.optionRegimes = 0;
    ASSERT_TRUE(EnregistrerRegleAMC(c.ctx.bases, lue, *c.ihm));
    EXPECT_EQ(lue.code, 10005);
    EXPECT_EQ(entete(10005), QStringLiteral("Mutuelle maison|"));
    EXPECT_EQ(lignes(10005), (QStringList{QStringLiteral("1|TR|-|AO|1|0|30|0|0|@C@CS@"),
                                          QStringLiteral("2|DR| |  |0.5|0|30|0|0|")}));
}

TEST_F(Regles, UneModificationQuiEchoueLaisseLAncienneRegle) {
    RegleAMC r;
    r.libelle = QStringLiteral("Ancienne");
    r.elements = QStringList{QStringLiteral("((TM   )*1) |0|")};
    ASSERT_TRUE(EnregistrerRegleAMC(c.ctx.bases, r, *c.ihm));
    // Taken before the trigger is set, to be compared row by row after the failed save.
    const QStringList avant = lignes(r.code);
    // The element rows refuse any new row: the rule's header went first.
    executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON AMC_REGLES BEGIN SELECT RAISE(ABORT, "
                            "'refus'); END"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur n° : "),
                           QStringLiteral("Enregistrement dans la table 'AMC_REGLES'"));
    // A copy carries the code too, which makes the save an update of the existing rule.
    RegleAMC nouvelle = r;
    nouvelle.libelle = QStringLiteral("Nouvelle");
    nouvelle.elements = QStringList{QStringLiteral("((DR-AO)*1) |0|")};
    EXPECT_FALSE(EnregistrerRegleAMC(c.ctx.bases, nouvelle, *c.ihm));
    EXPECT_EQ(entete(r.code), QStringLiteral("Ancienne|"));
    EXPECT_EQ(lignes(r.code), avant);
    // The old rows could look right while the transaction was still open; level 0 shows that the
    // failed save also closed it.
    EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
}

TEST_F(Regles, LaSuppressionDUneRegleEstEntiereOuNulle) {
    RegleAMC r;
    r.libelle = QStringLiteral("À supprimer");
    r.elements = QStringList{QStringLiteral("((TM   )*1) |0|")};
    ASSERT_TRUE(EnregistrerRegleAMC(c.ctx.bases, r, *c.ihm));
    // The link names the rule in its first rule column. Its presence is what makes the deletion
    // ask about links.
    const QString lien =
        QStringLiteral("INSERT INTO AMC_Organismes ([No Mutuelle], [No Ordre], [Code Regle], "
                       "[Code Regle2]) VALUES ('0000000123', 1, %1, -1)")
            .arg(r.code);
    executer(lien);
    // The links' deletion fails: the rule and its elements stay too.
    executer(QStringLiteral("CREATE TRIGGER refus BEFORE DELETE ON AMC_Organismes BEGIN SELECT RAISE(ABORT, "
                            "'refus'); END"));
    // The user agrees to delete the links, so the trigger stops a deletion already confirmed. The
    // question must be queued before the error.
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Supprimer également les liaisons ?"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur "), QStringLiteral("Erreur"));
    EXPECT_FALSE(SupprimeRegleAMC(c.ctx.bases, *c.ihm, r.code));
    EXPECT_EQ(entete(r.code), QStringLiteral("À supprimer|"));
    EXPECT_EQ(lignes(r.code).size(), 1);
    // A link query that cannot run is no "no link": nothing is deleted.
    executer(QStringLiteral("DROP TRIGGER refus"));
    // The trigger is dropped first, so the failure now comes from the link query alone, which
    // names the renamed column. No question is expected this time, just the error.
    executer(QStringLiteral("ALTER TABLE AMC_Organismes RENAME COLUMN [Code Regle2] TO Autre"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur "), QStringLiteral("Erreur"));
    EXPECT_FALSE(SupprimeRegleAMC(c.ctx.bases, *c.ihm, r.code));
    EXPECT_EQ(entete(r.code), QStringLiteral("À supprimer|"));
    EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
}

TEST_F(Regles, LiensDUnNumero) {
    // Numbers are stored padded with zeros to ten characters, and the point counts: "12.4" and
    // "124" are two insurers. The ranks are inserted out of order and under two rules, to show
    // that the result is sorted and ignores the rule.
    executer(QStringLiteral("INSERT INTO AMC_Organismes ([No Mutuelle], [No Ordre], [Code Regle]) VALUES "
                            "('00000012.4', 3, 1), ('00000012.4', 1, 1), ('0000000124', 2, 1), "
                            "('00000012.4', 2, 2)"));
    EXPECT_EQ(LiensDuNumero(groupe(), QStringLiteral("12.4")), (QList<std::int16_t>{1, 2, 3}));
    // The number is a value, never SQL text.
    const QString ruse = QStringLiteral("1' OR '1'='1");
    // An empty list, not nullopt: the query ran and matched nothing.
    EXPECT_EQ(LiensDuNumero(groupe(), ruse), QList<std::int16_t>{});
    // Deleting a link that does not exist succeeds. Had the quote been read as SQL, the counts
    // checked below would have changed.
    EXPECT_TRUE(SupprimerLien(c.ctx.bases, ruse, 1));
    EXPECT_TRUE(SupprimerLien(c.ctx.bases, QStringLiteral("12.4"), 2));
    EXPECT_EQ(LiensDuNumero(groupe(), QStringLiteral("12.4")), (QList<std::int16_t>{1, 3}));
    // Rank 2 exists under both numbers; only the one of "12.4" was deleted.
    EXPECT_EQ(LiensDuNumero(groupe(), QStringLiteral("124")), QList<std::int16_t>{2});
    executer(QStringLiteral("ALTER TABLE AMC_Organismes RENAME COLUMN [No Mutuelle] TO Autre"));
    // A query that fails gives nullopt, which callers can tell from a number without links.
    EXPECT_FALSE(LiensDuNumero(groupe(), QStringLiteral("12.4")).has_value());
}

} // namespace
