// Layout files and the laying out of a report into pages.
#include "foundation/Dates.h"
#include "platform/db/Moteur.h"
#include "platform/report/Composition.h"
#include "platform/report/Modele.h"
#include "support/NomsDeCas.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace etats;

namespace {

// Wraps the body in the root element, so that a test writes only what it is about. A layout that
// does not read fails the test without stopping it, and an empty one is returned.
Modele modele(const QByteArray& corps, const QByteArray& attributs = {}) {
    QString erreur;
    auto m = lireModeleTexte("<etat nom=\"Essai\" " + attributs + ">" + corps + "</etat>", &erreur);
    EXPECT_TRUE(m.has_value()) << erreur.toStdString();
    return m.value_or(Modele{});
}

// Builds the rows a report prints; the values of a row stand in the order of `champs`.
Jeu jeu(const QStringList& champs, const QList<QList<db::Valeur>>& lignes) {
    Jeu j;
    j.champs = champs;
    j.lignes = lignes;
    return j;
}

// Every text of the document, page by page, in placing order.
QStringList textes(const Document& d) {
    // Each entry is "page:text" with pages counted from 1, as "2:Fin"; objects that are not texts
    // are left out.
    QStringList r;
    for (qsizetype p = 0; p < d.pages.size(); ++p)
        for (const Objet& o : d.pages[p].objets)
            if (o.sorte == Element::Sorte::Texte) r << QStringLiteral("%1:%2").arg(p + 1).arg(o.texte);
    return r;
}

// Composes and expects success. The entries keep only the address of the layout, which must
// outlive the call, and the print date is fixed so that the result does not depend on the day.
Document composerOk(const Modele& m, const Jeu& j, QHash<QString, QString> formules = {}) {
    EntreesComposition e;
    e.modele = &m;
    e.principal = j;
    e.formules = std::move(formules);
    e.dateImpression = QDate(2024, 3, 15);
    QString erreur;
    auto d = composer(e, &erreur);
    EXPECT_TRUE(d.has_value()) << erreur.toStdString();
    return d.value_or(Document{});
}

// The least a layout must have, as one without a table is refused.
const QByteArray kTable = R"(<table nom="T"/>)";

} // namespace

// --- Reading a layout -----------------------------------------------------------

struct CasModeleRefuse {
    // A faulty layout and a fragment of the message that must explain the refusal.
    const char* xml;
    const char* raison;
};

class ModeleRefuse : public testing::TestWithParam<CasModeleRefuse> {};

TEST_P(ModeleRefuse, DitPourquoi) {
    QString erreur;
    EXPECT_FALSE(lireModeleTexte(GetParam().xml, &erreur).has_value());
    EXPECT_TRUE(erreur.contains(QString::fromUtf8(GetParam().raison))) << erreur.toStdString();
}

// Each layout is refused for a reason of its own, from a wrong root element to a height that is
// not a number. The last one is not well-formed XML, and its message must speak of the line.
INSTANTIATE_TEST_SUITE_P(
    Cas, ModeleRefuse,
    testing::Values(CasModeleRefuse{"<rapport/>", "<etat>"},
                    CasModeleRefuse{"<etat nom=\"x\"/>", "aucune table"},
                    CasModeleRefuse{"<etat><table nom=\"T\"/><bande/></etat>", "<bande> inconnu"},
                    CasModeleRefuse{"<etat marges=\"1 2\"><table nom=\"T\"/></etat>", "quatre longueurs"},
                    CasModeleRefuse{"<etat><table nom=\"T\"><filtre champ=\"A\"/></table></etat>",
                                    "filtre incomplet"},
                    CasModeleRefuse{"<etat><table nom=\"T\"/><detail hauteur=\"deux\"/></etat>", "hauteur"},
                    CasModeleRefuse{"<etat><table nom=\"T\"/><detail><texte>a</etat>", "ligne"}),
    [](const testing::TestParamInfo<CasModeleRefuse>& i) {
        return test::NomDeCas(i.index, {QString::fromUtf8(i.param.raison)});
    });

TEST(ModeleEtat, LitTablesFiltresBandesEtPolices) {
    // The height "5,5" is written with a decimal comma and must read as 5.5. The text's font
    // ",12,gras" names no family, so it takes "DejaVu Serif" from the report while keeping its own
    // size and weight.
    const Modele m = modele(R"(<table nom="SQLEditBordereau" tri="IdLot;No_Facture">
        <filtre champ="IdFichier" parametre="IdFichier"/>
        <filtre champ="IdLot" parametre="IdLot" operateur="&gt;=" facultatif="oui"/></table>
      <detail hauteur="5,5"><texte x="1" y="2" l="3" h="4" police=",12,gras" align="droite">{A}</texte></detail>)",
                            R"(orientation="paysage" marges="1 2 3 4" police="DejaVu Serif,8")");
    EXPECT_EQ(m.orientation, Orientation::Paysage);
    // Of the margins "1 2 3 4", the first is the left one and the last the bottom one.
    EXPECT_EQ(m.margeGauche, 1);
    EXPECT_EQ(m.margeBasse, 4);
    ASSERT_EQ(m.tables.size(), 1);
    EXPECT_EQ(m.tables[0].tri, (QStringList{"IdLot", "No_Facture"}));
    ASSERT_EQ(m.tables[0].filtres.size(), 2);
    // A filter is compulsory unless it says facultatif="oui".
    EXPECT_FALSE(m.tables[0].filtres[0].facultatif);
    EXPECT_EQ(m.tables[0].filtres[1].operateur, QStringLiteral(">="));
    EXPECT_TRUE(m.tables[0].filtres[1].facultatif);
    EXPECT_EQ(m.detail.hauteur, 5.5);
    ASSERT_EQ(m.detail.elements.size(), 1);
    const Element& e = m.detail.elements[0];
    EXPECT_EQ(e.police.famille, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(e.police.taille, 12);
    EXPECT_TRUE(e.police.gras);
    EXPECT_EQ(e.alignement, Alignement::Droite);
    EXPECT_EQ(e.zone, QRectF(1, 2, 3, 4));
}

// The layouts the build lays out in the program directory all read.
TEST(ModeleEtat, LesModelesDuProgrammeSeLisent) {
    const QStringList modeles = QDir(QStringLiteral(CARVONEL_PROGDIR)).entryList({QStringLiteral("*.rpt")});
    // Without this minimum, an empty or wrong directory would pass, the loop having nothing to
    // read.
    EXPECT_GE(modeles.size(), 6) << modeles.join(u' ').toStdString();
    for (const QString& f : modeles) {
        QString erreur;
        EXPECT_TRUE(lireModele(QStringLiteral(CARVONEL_PROGDIR "/") + f, &erreur).has_value())
            << f.toStdString() << " : " << erreur.toStdString();
    }
}

// --- Laying out ---------------------------------------------------------------------

TEST(CompositionEtat, LesPagesSeSuiventAvecEntetesPiedsEtNumeros) {
    const Modele m = modele(kTable + R"(
        <enteteEtat hauteur="20"><texte x="0" y="0" l="50" h="5">Titre</texte></enteteEtat>
        <entetePage hauteur="10"><texte x="0" y="0" l="50" h="5">Colonnes</texte></entetePage>
        <detail hauteur="10"><texte x="0" y="0" l="50" h="5">{N}</texte></detail>
        <piedEtat hauteur="10"><texte x="0" y="0" l="50" h="5">Fin</texte></piedEtat>
        <piedPage hauteur="10"><texte x="0" y="0" l="50" h="5">Page {#Page} / {#Pages}</texte></piedPage>)",
                            R"(marges="10 10 10 10")");
    // Page 1 has 267 - 20 - 10 = 237 mm for rows of 10 mm, hence rows 1 to 23. Page 2 has 257 mm,
    // which holds the 17 others and the report foot.
    QList<QList<db::Valeur>> lignes;
    for (int i = 1; i <= 40; ++i)
        lignes << QList<db::Valeur>{i};
    const Document d = composerOk(m, jeu({"N"}, lignes));
    // 297 - 20 of margins - 10 of page foot: 267 mm per page; the first
    // page loses 20 to the report head, every page 10 to the column heads.
    ASSERT_EQ(d.pages.size(), 2);
    const QStringList t = textes(d);
    // The report head stands above the column heads, and on the first page only.
    EXPECT_EQ(t.first(), QStringLiteral("1:Titre"));
    EXPECT_EQ(t[1], QStringLiteral("1:Colonnes"));
    EXPECT_TRUE(t.contains(QStringLiteral("1:23")));
    EXPECT_TRUE(t.contains(QStringLiteral("2:24")));
    EXPECT_TRUE(t.contains(QStringLiteral("2:Colonnes")));
    // The foot of page 1 already gives the total of 2, which is known only once the last row is
    // placed.
    EXPECT_EQ(t.count(QStringLiteral("1:Page 1 / 2")), 1);
    EXPECT_EQ(t.last(), QStringLiteral("2:Page 2 / 2"));
    EXPECT_TRUE(t.contains(QStringLiteral("2:Fin")));
    EXPECT_EQ(d.enregistrements, 40);
    // The page foot stands at the bottom of the page.
    const Objet& pied = d.pages[0].objets.last();
    // 297 less the bottom margin of 10 and the foot's height of 10 gives 277 mm, measured from the
    // edge of the sheet. The foot is also the last object placed on its page.
    EXPECT_DOUBLE_EQ(pied.zone.top(), 297 - 10 - 10);
}

TEST(CompositionEtat, UnSautApresLeDetailDonneUnePageParLigneSansPageVideALaFin) {
    const Modele m = modele(
        kTable +
        R"(<detail hauteur="50" sautPageApres="oui"><texte x="0" y="0" l="50" h="5">{N}</texte></detail>)");
    // The break asked for after the third row must not open a fourth page, as nothing is left to
    // print.
    const Document d = composerOk(m, jeu({"N"}, {{1}, {2}, {3}}));
    EXPECT_EQ(d.pages.size(), 3);
    EXPECT_EQ(textes(d), (QStringList{"1:1", "2:2", "3:3"}));
}

TEST(CompositionEtat, GroupesEtSommesRepartentAZeroAChaqueGroupe) {
    // The two sums with niveau="groupe" start again with each Lot, while STout, which has no
    // level, runs over the whole report.
    const Modele m = modele(kTable + R"(
        <somme nom="SLot" champ="M" niveau="groupe"/><somme nom="NLot" compte="oui" niveau="groupe"/>
        <somme nom="STout" champ="M"/>
        <groupe champ="Lot"/>
        <enteteGroupe hauteur="5"><texte x="0" y="0" l="50" h="5">Lot {Lot}</texte></enteteGroupe>
        <detail hauteur="5"><texte x="0" y="0" l="50" h="5">{M}</texte></detail>
        <piedGroupe hauteur="5"><texte x="0" y="0" l="50" h="5">{NLot} : {SLot}</texte></piedGroupe>
        <piedEtat hauteur="5"><texte x="0" y="0" l="50" h="5">Total {STout}</texte></piedEtat>)");
    // Amounts are given in centimes: 123456 is 1 234,56.
    const auto e = [](qint64 c) { return db::Valeur(Montant::depuisCentimes(c)); };
    const Document d = composerOk(m, jeu({"Lot", "M"}, {{1, e(1000)}, {1, e(250)}, {2, e(123456)}}));
    // Lot 1 adds 10,00 and 2,50 into 12,50 over 2 rows; Lot 2 starts from zero and has 1 row. The
    // total is 12,50 + 1 234,56 = 1 247,06. When Lot changes, the foot of the old group comes
    // before the head of the new one, and the last group is closed before the report foot.
    EXPECT_EQ(textes(d), (QStringList{"1:Lot 1", "1:10,00", "1:2,50", "1:2 : 12,50", "1:Lot 2", "1:1 234,56",
                                      "1:1 : 1 234,56", "1:Total 1 247,06"}));
}

// A text of the layout, the value of its field V and what must be printed.
struct CasFormat {
    const char* modele;
    db::Valeur valeur;
    const char* attendu;
};

class FormatChamp : public testing::TestWithParam<CasFormat> {};

TEST_P(FormatChamp, EcritLaValeur) {
    const Modele m =
        modele(kTable + QByteArray("<detail hauteur=\"5\"><texte x=\"0\" y=\"0\" l=\"50\" h=\"5\">") +
               GetParam().modele + "</texte></detail>");
    const Document d = composerOk(m, jeu({"V"}, {{GetParam().valeur}}));
    EXPECT_EQ(textes(d), QStringList{QStringLiteral("1:") + QString::fromUtf8(GetParam().attendu)});
}

// Without a format the type of the value decides: an amount gets two decimals and grouped
// thousands, a date the day first, true becomes "Oui". The format montant0 drops the grouping, and
// a null or zero date prints nothing. A value that choix does not list, such as X, is printed as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Cas, FormatChamp,
    testing::Values(CasFormat{"{V}", db::Valeur(Montant::depuisCentimes(-123456789)), "-1 234 567,89"},
                    CasFormat{"{V:montant0}", db::Valeur(Montant::depuisCentimes(123456)), "1234,56"},
                    CasFormat{"{V:montant}", db::Valeur(), ""},
                    CasFormat{"{V}", db::Valeur(QDate(2024, 2, 29)), "29/02/2024"},
                    CasFormat{"{V:date}", db::Valeur(DateZero()), ""},
                    CasFormat{"{V:date}", db::Valeur(QStringLiteral("20240229")), "29/02/2024"},
                    CasFormat{"{V}", db::Valeur(true), "Oui"},
                    CasFormat{"{V:entier}", db::Valeur(QStringLiteral("0012")), "12"},
                    CasFormat{"{V:choix(E=€;F=F)}", db::Valeur(QStringLiteral("E")), "€"},
                    CasFormat{"{V:choix(E=€;F=F)}", db::Valeur(QStringLiteral("X")), "X"},
                    CasFormat{"n° {V} !", db::Valeur(QStringLiteral("12")), "n° 12 !"}),
    [](const testing::TestParamInfo<CasFormat>& i) {
        return test::NomDeCas(i.index, {QString::fromUtf8(i.param.modele), i.param.valeur.texte()});
    });

// A condition of the `visible` attribute and whether the text must then appear.
struct CasCondition {
    const char* condition;
    bool visible;
};

class ConditionVisible : public testing::TestWithParam<CasCondition> {};

TEST_P(ConditionVisible, MontreOuCache) {
    // The formula has a default of 1, but the program passes 0 below and its value wins:
    // "@Imp_IdentPS=1" must hide the text.
    const Modele m = modele(kTable + QByteArray(R"(<formule nom="Imp_IdentPS" defaut="1"/>
        <detail hauteur="5"><texte x="0" y="0" l="50" h="5" visible=")") +
                            GetParam().condition + "\">vu</texte></detail>");
    // Formulas are passed under their folded name, hence nomReplie on the key.
    const Document d =
        composerOk(m, jeu({"Dupplicata", "Nom", "Zero"}, {{true, QStringLiteral("Dupont"), 0}}),
                   {{db::nomReplie(QStringLiteral("Imp_IdentPS")), QStringLiteral("0")}});
    EXPECT_EQ(textes(d).size(), GetParam().visible ? 1 : 0);
}

// A bare name reads a field and is true unless it is false or zero; "!" in front reverses it. "@"
// reads a formula instead, and = and != compare with the text that follows.
INSTANTIATE_TEST_SUITE_P(Cas, ConditionVisible,
                         testing::Values(CasCondition{"Dupplicata", true}, CasCondition{"!Dupplicata", false},
                                         CasCondition{"Zero", false}, CasCondition{"@Imp_IdentPS=1", false},
                                         CasCondition{"@Imp_IdentPS=0", true},
                                         CasCondition{"Nom=Dupont", true}, CasCondition{"Nom!=Dupont", false},
                                         CasCondition{"Nom!=Durand", true}),
                         [](const testing::TestParamInfo<CasCondition>& i) {
                             return test::NomDeCas(i.index, {QString::fromUtf8(i.param.condition)});
                         });

TEST(CompositionEtat, UnCalculAjouteEtRetranche) {
    const Modele m = modele(kTable + R"(<calcul nom="Reste" expression="Total - AMO + Frais"/>
        <detail hauteur="5"><texte x="0" y="0" l="50" h="5">{Reste}</texte></detail>)");
    const auto e = [](qint64 c) { return db::Valeur(Montant::depuisCentimes(c)); };
    // 48,20 - 33,74 + 0,01 = 14,47; the single centime would show an operand left out.
    EXPECT_EQ(textes(composerOk(m, jeu({"Total", "AMO", "Frais"}, {{e(4820), e(3374), e(1)}}))),
              QStringList{"1:14,47"});
}

TEST(CompositionEtat, UnNomInconnuDuModeleEstUneErreurPasUnBlanc) {
    const Modele m = modele(
        kTable + R"(<detail hauteur="5"><texte x="0" y="0" l="50" h="5">{Nmo} {@Absente}</texte></detail>)");
    // Filled by hand, as composerOk would turn the expected refusal into a test failure.
    EntreesComposition e;
    e.modele = &m;
    e.principal = jeu({"Nom"}, {{QStringLiteral("x")}});
    QString erreur;
    EXPECT_FALSE(composer(e, &erreur).has_value());
    // Both the field and the formula are named in one message, so a layout with several wrong
    // names is not corrected one run at a time.
    EXPECT_TRUE(erreur.contains(QStringLiteral("« Nmo »"))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(QStringLiteral("« Absente »"))) << erreur.toStdString();
}

TEST(CompositionEtat, UnEtatQuiRefuseDeSortirVideLeDit) {
    const Modele m =
        modele(kTable + R"(<detail hauteur="5"><texte x="0" y="0" l="50" h="5">{N}</texte></detail>)",
               R"(sansDonnees="refuser")");
    EntreesComposition e;
    e.modele = &m;
    // The column N exists but has no row, so the refusal can come only from the missing data and
    // not from an unknown name.
    e.principal = jeu({"N"}, {});
    QString erreur;
    EXPECT_FALSE(composer(e, &erreur).has_value());
    EXPECT_EQ(erreur, QStringLiteral("Aucune donnée à imprimer."));
}

TEST(CompositionEtat, LesMargesDuProgrammeRemplacentCellesDuModele) {
    const Modele m =
        modele(kTable + R"(<detail hauteur="5"><texte x="2" y="3" l="50" h="5">a</texte></detail>)",
               R"(marges="10 10 10 10")");
    EntreesComposition e;
    e.modele = &m;
    e.principal = jeu({"N"}, {{1}});
    // The left margin comes first and the top one third: the text at (2, 3) lands at 15 + 2 = 17
    // and 20 + 3 = 23. With the layout's own margins of 10 it would be at (12, 13).
    e.marges = std::array<double, 4>{15, 0, 20, 5};
    e.orientation = Orientation::Paysage;
    // The error pointer may be null when the caller does not want the message.
    const auto d = composer(e, nullptr);
    ASSERT_TRUE(d.has_value());
    // The program's landscape also replaces the layout's orientation, which makes the sheet 297
    // wide and 210 high.
    EXPECT_EQ(d->taille, QSizeF(297, 210));
    EXPECT_EQ(d->pages[0].objets[0].zone.topLeft(), QPointF(17, 23));
}

// A formula as the program writes it, and the value the report must use.
struct CasFormule {
    const char* texte;
    const char* valeur;
};
class ValeurFormule : public testing::TestWithParam<CasFormule> {};
TEST_P(ValeurFormule, LitLeTexteDuProgramme) {
    EXPECT_EQ(valeurFormule(QString::fromUtf8(GetParam().texte)), QString::fromUtf8(GetParam().valeur));
}
// Enclosing quotes are removed and a doubled quote inside them becomes a single one; text without
// quotes loses the spaces around it. A lone quote encloses nothing and stays as it is.
INSTANTIATE_TEST_SUITE_P(Cas, ValeurFormule,
                         testing::Values(CasFormule{"\"Dr Martin\"", "Dr Martin"},
                                         CasFormule{"\"Le \"\"Cabinet\"\"\"", "Le \"Cabinet\""},
                                         CasFormule{" 1 ", "1"}, CasFormule{"\"", "\""}, CasFormule{"", ""}),
                         [](const testing::TestParamInfo<CasFormule>& i) {
                             return test::NomDeCas(i.index, {QString::fromUtf8(i.param.texte)});
                         });
