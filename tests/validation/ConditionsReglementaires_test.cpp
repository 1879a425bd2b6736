// The regulatory conditions of a sheet at validation: the particular case of
// situation code 0701 (rule T11) and the refusals of rule R18, an FSE, a
// secured FSE or a third-party FSE, as the situation check gives them.
#include "common/Parametres.h"
#include "support/ContexteCartes.h"
#include "support/FeuilleValidation.h"
#include "tariff/FeuilleSoins.h"
#include "validation/ValidationFSE.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Runs a table of cases through ConditionsReglementaires and checks both its return value and the
// message box it raises. Each case gets a new context, a freshly filled sheet and a new validation
// state, which its function then alters. A refusal must return false and show one box with the
// exact title and text; an accepted case must return true. The 0701 cases share one starting
// situation and change one thing in it, while the later ones build their own on the filled sheet.
const QString kR18 = QStringLiteral("Règle R18");
// Ends with one line break, so a row that appends text starting with another gets a blank line
// where the reason would stand. The RATP row fills that place with its reason in brackets.
const QString kTiersPayant = QStringLiteral("Les conditions ne sont pas réunies pour effectuer\r\nune "
                                            "Feuille de Soins Electronique en Tiers Payant\r\n");

// The title also decides the expected outcome, so it must be an empty string and not null when the
// sheet is to be accepted. The text is then left unread.
struct Cas {
    const char* nom;
    std::function<void(FeuilleSoins&, EtatValidation&, ContexteExecution&)> changer;
    const char* titre; // empty: the sheet goes on without a box
    QString texte;     // the whole text of the box
};

// A secured sheet of situation 0701 under third-party payment of the AMO,
// not related to the long-term illness, by a professional who is not a
// partner of the mines scheme.
void Situation0701(FeuilleSoins& f, EtatValidation&, ContexteExecution&) {
    // The rows below vary this value: 3 and 2 are refused, 1 and 0 are accepted with the rest of
    // the situation unchanged.
    f.ModeSecurisation = 3;
    f.CodeCouvertureSoins = QStringLiteral("00701");
    f.ModeTiersPayant = 2;
}

// Applies the 0701 situation first and the change second, so the change wins where both set the
// same field: a row that sets ModeSecurisation to 2 replaces the 3. The change is captured by copy
// because the returned function outlives the parameter.
template <class F> std::function<void(FeuilleSoins&, EtatValidation&, ContexteExecution&)> Puis(F changer) {
    return [changer](FeuilleSoins& f, EtatValidation& v, ContexteExecution& ctx) {
        Situation0701(f, v, ctx);
        changer(f, v, ctx);
    };
}

} // namespace

TEST(ConditionsReglementaires, RegleT11EtRegleR18) {
    const Cas cas[] = {
        {"0701: le tiers payant refusé, motif vide", Situation0701, "Règle R18",
         kTiersPayant + QStringLiteral("\r\nEffectuez une Feuille de Soins hors Tiers Payant.")},
        {"0701 en visite",
         Puis([](FeuilleSoins& f, EtatValidation&, ContexteExecution&) { f.ModeSecurisation = 2; }),
         "Règle R18", kTiersPayant + QStringLiteral("\r\nEffectuez une Feuille de Soins hors Tiers Payant.")},
        {"0701 sous contrat de médecin référent",
         Puis([](FeuilleSoins& f, EtatValidation&, ContexteExecution&) { f.ContratMedecinReferent = true; }),
         "Règle T11",
         QStringLiteral(
             "Les conditions ne sont pas réunies pour effectuer une FSE.\r\nEffectuez une Feuille de "
             "Soins papier.")},
        {"0701 sous CMU complémentaire",
         Puis([](FeuilleSoins&, EtatValidation& v, ContexteExecution&) { v.TiersPayantCMU = true; }),
         "Règle T11",
         QStringLiteral(
             "Les conditions ne sont pas réunies pour effectuer une FSE.\r\nEffectuez une Feuille de "
             "Soins papier.")},
        {"0701 en rapport avec l'ALD",
         Puis([](FeuilleSoins& f, EtatValidation&, ContexteExecution&) { f.SoinsALD = true; }),
         "",
         {}},
        {"0701, partenaire du régime des mines",
         Puis([](FeuilleSoins&, EtatValidation&, ContexteExecution& ctx) {
             // This condition is a stored parameter and not a field of the sheet, so it has to be
             // written to the context's databases before the check runs.
             parametres::EcrireParametre(ctx.bases, CodeParametre::PartenaireMines, QStringLiteral("1"));
         }),
         "",
         {}},
        {"0701 sans tiers payant",
         Puis([](FeuilleSoins& f, EtatValidation&, ContexteExecution&) { f.ModeTiersPayant = 1; }),
         "",
         {}},
        {"0701 sécurisé sans Vorara",
         Puis([](FeuilleSoins& f, EtatValidation&, ContexteExecution&) { f.ModeSecurisation = 1; }),
         "",
         {}},
        {"0701 en mode dégradé",
         Puis([](FeuilleSoins& f, EtatValidation&, ContexteExecution&) { f.ModeSecurisation = 0; }),
         "",
         {}},
        {"code 0701 sur un autre caractère de tête",
         Puis([](FeuilleSoins& f, EtatValidation&, ContexteExecution&) {
             // Differs from 00701 only in the first character and expects the same refusal, so the
             // match must not depend on that character.
             f.CodeCouvertureSoins = QStringLiteral("10701");
         }),
         "Règle R18", kTiersPayant + QStringLiteral("\r\nEffectuez une Feuille de Soins hors Tiers Payant.")},
        {"FSE refusée: accident du travail, caisse 571 du régime 2",
         [](FeuilleSoins& f, EtatValidation&, ContexteExecution&) {
             // From here the rows do not go through Puis: fields they leave alone keep the values
             // given by RemplirFeuilleValidation.
             f.ModeSecurisation = 3;
             f.CodeRegime = QStringLiteral("02");
             f.CodeCaisse = QStringLiteral("571");
             f.FlagAccidentTravail = 1;
         },
         "Règle R18",
         QStringLiteral(
             "Les conditions ne sont pas réunies pour une Feuille de Soins Electronique\r\n"
             "(incompatibilité entre AT et code caisse)\r\nEffectuez une Feuille de Soins PAPIER.")},
        {"FSE sécurisée refusée: accident et code 220 du régime 2",
         [](FeuilleSoins& f, EtatValidation&, ContexteExecution&) {
             f.ModeSecurisation = 3;
             f.CodeRegime = QStringLiteral("02");
             f.CodeCouvertureSoins = QStringLiteral("00220");
             f.FlagAccidentDroitCommun = 1;
         },
         "Règle R18",
         QStringLiteral(
             "Les conditions ne sont pas réunies pour effectuer\r\nune Feuille de Soins Electronique "
             "sécurisée\r\n(incompatibilité entre accident et code situation)\r\nEffectuez une "
             "Feuille de Soins papier ou une FSE en mode dégradé.")},
        {"FSE refusée sans Vorara: accident du travail, code 2006 du régime 2",
         [](FeuilleSoins& f, EtatValidation&, ContexteExecution&) {
             f.ModeSecurisation = 1;
             f.CodeRegime = QStringLiteral("02");
             // Four characters here, against five in the other rows.
             f.CodeCouvertureSoins = QStringLiteral("2006");
             f.FlagAccidentTravail = 1;
         },
         "Règle R18",
         QStringLiteral("Les conditions ne sont pas réunies pour une Feuille de Soins Electronique\r\n"
                        "(incompatibilité AT / Alsace-Moselle)\r\nEffectuez une Feuille de Soins PAPIER.")},
        {"tiers payant refusé: RATP 550, discipline non ouverte",
         [](FeuilleSoins& f, EtatValidation&, ContexteExecution&) {
             f.ModeSecurisation = 3;
             f.CodeRegime = QStringLiteral("05");
             f.CodeCouvertureSoins = QStringLiteral("00550");
             f.ModeTiersPayant = 2;
         },
         "Règle R18",
         kTiersPayant + QStringLiteral("(prescripteur non agréé RATP et spécialité non ouverte RATP)\r\n"
                                       "Effectuez une Feuille de Soins hors Tiers Payant.")},
        {"tiers payant refusé mais CMU: accepté",
         [](FeuilleSoins& f, EtatValidation& v, ContexteExecution&) {
             f.ModeSecurisation = 3;
             f.CodeRegime = QStringLiteral("05");
             f.CodeCouvertureSoins = QStringLiteral("00550");
             // Two things differ from the refused RATP row above: the mode is 3 instead of 2, and
             // the CMU flag is set. Under 0701 the same flag leads to a T11 refusal instead.
             f.ModeTiersPayant = 3;
             v.TiersPayantCMU = true;
         },
         "",
         {}},
        {"tiers payant refusé, sans tiers payant: accepté",
         [](FeuilleSoins& f, EtatValidation&, ContexteExecution&) {
             // ModeTiersPayant is not set, so this row relies on the filled sheet being without
             // third-party payment. Changing that default would change what is tested.
             f.ModeSecurisation = 3;
             f.CodeRegime = QStringLiteral("05");
             f.CodeCouvertureSoins = QStringLiteral("00550");
         },
         "",
         {}},
    };
    for (const Cas& k : cas) {
        // Adds the case name to any failure in this iteration, since the assertions are the same
        // lines for every row.
        SCOPED_TRACE(k.nom);
        ContexteCartes c;
        c.ctx.requete.CategoriePS = QStringLiteral("PR");
        FeuilleSoins f;
        RemplirFeuilleValidation(f);
        EtatValidation v;
        // Runs after the category and the sheet are set, so a case can override either.
        k.changer(f, v, c.ctx);
        const bool refus = *k.titre != 0;
        // The expected box and its OK answer must be registered before the call that raises it.
        // The title is converted from UTF-8 because of its accented letters.
        if (refus) c.ihm->attendreMessage(Reponse::OK, k.texte, QString::fromUtf8(k.titre));
        EXPECT_EQ(ConditionsReglementaires(c.ctx, f, v), !refus);
        const QStringList bilan = c.ihm->bilan();
        EXPECT_TRUE(bilan.isEmpty()) << bilan.join(u'\n').toStdString();
        if (refus) {
            // A fatal check, as the next lines read element 0. On failure it leaves the whole
            // test, so the remaining cases do not run.
            ASSERT_EQ(c.ihm->vues().size(), 1);
            EXPECT_EQ(c.ihm->vues()[0].texte, k.texte);
            // The icon is not among the arguments of attendreMessage, so it is checked here.
            EXPECT_EQ(c.ihm->vues()[0].icone, dialogues::Icone::Information);
        }
    }
}
