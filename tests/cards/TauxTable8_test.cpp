// Rates after a card reading: the card situation tables, then the rules of
// the situation numbers.
#include "cards/TauxCouverture.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the window where a rate is typed. A test sets reponse and tous beforehand, then
// reads posees and propose to learn whether it was asked and what rate was offered.
struct Question {
    int posees = 0;
    QString propose;
    QString reponse;
    bool tous = false;
    DemandeTaux demande() {
        // The function keeps a pointer to this object, so the Question must outlive its use; Banc8
        // holds it as a member for that reason. The choice for all acts goes back through the
        // reference.
        return [this](const QString& p, const QString&, bool& tousActes) {
            ++posees;
            propose = p;
            tousActes = tous;
            return reponse;
        };
    }
};

// Context, typed rates and question live together, so two calls on the same bench share what was
// typed. The test of situation 701 relies on that.
struct Banc8 {
    ContexteCartes c;
    TauxSaisis saisis;
    Question question;
    Banc8() {
        // The code column has four digits where requests carry five: situation 00715 finds the row
        // 0715. The ALD rates are empty in one row and null in the others.
        EXPECT_TRUE(c.ctx.bases.BaseDico
                        .executer(QStringLiteral(
                            "INSERT INTO Table_8_1 (Code, TauxStd, TauxAld) VALUES "
                            "('0715', '100 0', ''), ('0070', '70', NULL), ('0071', '70,4 3', NULL)"))
                        .ok());
    }
    // Returns rate and code joined by a bar, as "070|0". The regime is fixed at 01 for every call,
    // and the speciality is given both in the request and as an argument.
    std::string taux(const char* situation, const char* categorie, const char* acte, int specialite,
                     bool ald = false, bool sncf = false, bool ratp = false, int prescripteur = 0) {
        RequeteTaux q;
        q.CodeSituation = QString::fromLatin1(situation);
        q.CodeRegime = QStringLiteral("01");
        q.CodeActe = QString::fromLatin1(acte);
        q.Specialite = static_cast<std::int16_t>(specialite);
        q.ALD = ald;
        q.ReponseSNCF = sncf;
        q.ReponseRATP = ratp;
        q.SpecialitePrescripteur = static_cast<std::int16_t>(prescripteur);
        TauxCouverture r;
        // This must succeed even when no rate is found; an empty result is judged by the caller's
        // comparison.
        EXPECT_TRUE(TauxRemboursementTable8(c.ctx.bases.BaseDico, *c.ihm, QString::fromLatin1(categorie),
                                            static_cast<std::int16_t>(specialite), q, r, saisis,
                                            question.demande()));
        return (r.taux + u'|' + r.codeExoneration).toStdString();
    }
};

} // namespace

TEST(TauxTable8, ParSituationCategorieSpecialiteEtActe) {
    struct Cas {
        const char* situation;
        const char* categorie;
        const char* acte;
        int specialite;
        bool ald, sncf, ratp;
        int prescripteur;
        const char* attendu;
    };
    // Category PR reads Table_8_1 and AM reads Table_8_2, and the rules differ as well: act A
    // under 00400 gives 100 for PR but 075 for AM. Row 00071 holds "70,4 3", which becomes 070|3.
    // For 00715 the standard 100 is not used under ALD when the ALD field is empty; the rules give
    // 000|4, whereas TauxRemboursement falls back on the standard rate. The prescriber matters in
    // 00401, where speciality 18 brings act AMI to 100.
    const Cas cas[] = {
        // Rows of the tables.
        {"00100", "PR", "C", 1, false, false, false, 0, "070|0"},
        {"00100", "PR", "C", 1, true, false, false, 0, "100|4"},
        {"00300", "AM", "AMI", 24, false, false, false, 0, "100|3"},
        {"00070", "PR", "C", 1, false, false, false, 0, "070|"}, // "70" is "070"
        {"00071", "PR", "C", 1, false, false, false, 0, "070|3"},
        // Under long-term illness an empty ALD rate leaves the rules to decide.
        {"00715", "PR", "C", 1, true, false, false, 0, "000|4"},
        {"00715", "PR", "C", 7, false, false, false, 0, "100|0"},
        // Rules of the situation numbers.
        {"00400", "PR", "A", 1, false, false, false, 0, "100|0"},
        {"00400", "PR", "C", 1, false, false, false, 0, "075|0"},
        {"00400", "PR", "", 1, false, false, false, 0, "|0"},
        {"00400", "AM", "IKM", 24, false, false, false, 0, "100|0"},
        {"00400", "AM", "A", 24, false, false, false, 0, "075|0"},
        {"00401", "PR", "C", 7, false, false, false, 0, "100|0"},
        {"00401", "PR", "K", 1, false, false, false, 0, "100|0"},
        {"00401", "PR", "C", 1, false, false, false, 0, "070|0"},
        {"00401", "AM", "AMI", 24, false, true, false, 0, "100|6"},
        {"00401", "AM", "AMI", 24, false, false, false, 18, "100|0"},
        {"00401", "AM", "HN", 24, false, false, false, 1, "000|0"},
        {"00402", "PR", "PRO", 18, false, false, false, 0, "075|0"},
        {"00402", "PR", "C", 18, false, false, false, 0, "100|0"},
        {"00402", "AM", "PRO", 18, false, false, false, 0, "100|0"},
        {"00550", "PR", "C", 1, false, false, true, 0, "100|6"},
        {"00550", "PR", "C", 1, false, false, false, 0, "000|"},
        {"00550", "PR", "C", 7, false, false, false, 0, "070|0"},
        {"00900", "PR", "C", 21, false, false, false, 0, "075|0"},
        {"00900", "PR", "C", 24, false, false, false, 0, "075|0"},
        {"00900", "PR", "IK", 24, false, false, false, 0, "100|0"},
        {"00900", "PR", "", 24, false, false, false, 0, "|0"},
        {"00900", "AM", "AMK", 24, false, false, false, 0, "065|0"},
        {"00900", "AM", "AMK", 26, false, false, false, 0, "075|0"},
        {"00900", "AM", "HN", 26, false, false, false, 0, "000|0"},
        {"00900", "AM", "", 26, false, false, false, 0, "|0"},
        {"09020", "PR", "C", 1, false, false, false, 0, "000|0"},
        {"09024", "PR", "", 1, false, false, false, 0, "000|0"},
        {"09025", "PR", "C", 1, false, false, false, 0, "|"},
        {"00703", "PR", "SPR", 19, false, false, false, 0, "090|0"},
        {"00703", "PR", "C", 19, false, false, false, 0, "100|0"},
        {"00705", "PR", "C", 1, false, false, false, 0, "095|0"},
        {"00705", "PR", "IKS", 1, false, false, false, 0, "100|0"},
        {"00705", "PR", "C", 36, false, false, false, 0, "100|0"},
        {"00706", "PR", "C", 1, false, false, false, 0, "100|0"},
        {"00709", "PR", "C", 19, false, false, false, 0, "080|0"},
        {"00706", "AM", "AMI", 24, false, false, false, 0, "080|0"},
        {"00707", "PR", "A", 1, false, false, false, 0, "100|0"},
        {"00707", "AM", "A", 24, false, false, false, 0, "080|0"},
        {"00708", "PR", "C", 19, false, false, false, 0, "070|0"},
        {"00708", "PR", "C", 1, false, false, false, 0, "100|0"},
        {"00711", "PR", "C", 19, false, false, false, 0, "090|0"},
        {"00711", "PR", "SES", 19, false, false, false, 0, "100|0"},
        {"00711", "PR", "C", 7, false, false, false, 0, "100|0"},
        {"00711", "AM", "AMI", 24, false, false, false, 0, "090|0"},
        {"00713", "PR", "C", 1, false, false, false, 0, "000|0"},
        {"00714", "PR", "SPR", 19, false, false, false, 0, "090|0"},
        {"00714", "PR", "SPR", 19, true, false, false, 0, "100|4"},
        {"00716", "PR", "C", 19, false, false, false, 0, "070|0"},
        {"00717", "PR", "C", 36, false, false, false, 0, "000|0"},
        {"00717", "PR", "C", 36, true, false, false, 0, "100|4"},
        {"00718", "PR", "C", 19, true, false, false, 0, "000|4"},
        {"00718", "PR", "PRO", 18, false, false, false, 0, "070|0"},
        {"00718", "PR", "C", 1, false, false, false, 0, "000|0"},
        {"00720", "PR", "SPR", 45, false, false, false, 0, "070|0"},
        {"00721", "AM", "AMI", 24, false, false, false, 0, "100|0"},
        {"00721", "AM", "AMK", 24, false, false, false, 0, "000|0"},
        {"00721", "PR", "C", 1, false, false, false, 0, "000|0"},
        {"00721", "PR", "C", 7, true, false, false, 0, "100|4"},
    };
    for (const Cas& c : cas) {
        // A new bench for each case, so that neither a typed rate nor a changed table can
        // influence the next one.
        Banc8 t;
        EXPECT_EQ(
            t.taux(c.situation, c.categorie, c.acte, c.specialite, c.ald, c.sncf, c.ratp, c.prescripteur),
            c.attendu)
            << c.situation << " " << c.categorie << " " << c.acte << " spécialité " << c.specialite;
    }
}

// Situation 701 has its rate typed by the user. The order of the calls matters here, because each
// one sees what the earlier ones left in saisis.
TEST(TauxTable8, TauxSaisiPourLaSituation701) {
    Banc8 t;
    t.question.reponse = QStringLiteral("080");
    t.question.tous = true;
    EXPECT_EQ(t.taux("00701", "PR", "", 1), "|0"); // no act: no question
    // First real question: the answer 080 is used for this act and, since tous is true, kept for
    // the following ones.
    EXPECT_EQ(t.taux("00701", "PR", "C", 1), "080|0");
    // The kept value is the rate plus one, 80 + 1 = 81, which leaves 0 free to mean that nothing
    // is kept.
    EXPECT_EQ(t.saisis.TauxLiePersonne, 81);
    // Another act, yet no new question: the kept 81 gives 080 again.
    EXPECT_EQ(t.taux("00701", "PR", "V", 1), "080|0");
    // One question for three calls: the first had no act and the third used the kept rate.
    EXPECT_EQ(t.question.posees, 1);

    // A new validation asks again, offering the last rate typed; cancelled
    // it gives "000".
    t.saisis.TauxLiePersonne = 0;
    // An empty answer stands for a cancelled window.
    t.question.reponse.clear();
    t.question.tous = false;
    EXPECT_EQ(t.taux("00701", "PR", "C", 1), "000|0");
    // TauxLiePersonne was already back to 0 at this point, so the 080 offered is remembered apart
    // from it.
    EXPECT_EQ(t.question.propose, QStringLiteral("080"));
    // Nothing is kept after a cancelled question, so the 000 given for this act does not spread to
    // later ones.
    EXPECT_EQ(t.saisis.TauxLiePersonne, 0);
    EXPECT_EQ(t.question.posees, 2);
}

TEST(TauxTable8, TableIllisible) {
    Banc8 t;
    // Category AM reads this table. It is dropped after the bench is built, whose own rows go to
    // Table_8_1.
    EXPECT_TRUE(t.c.ctx.bases.BaseDico.executer(QStringLiteral("DROP TABLE Table_8_2")).ok());
    t.c.ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("Erreur N° 3011 pendant l'ouverture de la table Table_8_2"),
                             QStringLiteral("Recherche du taux de remboursement"));
    RequeteTaux q;
    q.CodeSituation = QStringLiteral("00400");
    TauxCouverture r;
    // The last argument is empty because no rate can be asked for here: the search must stop at
    // the unreadable table and return false.
    EXPECT_FALSE(TauxRemboursementTable8(t.c.ctx.bases.BaseDico, *t.c.ihm, QStringLiteral("AM"), 24, q, r,
                                         t.saisis, {}));
    // The failed search leaves the rate empty, not 000, which is a real answer in other
    // situations.
    EXPECT_EQ(r.taux, QString());
}
