// The acts history, the RMO indicators, the travel allowances' kinds and
// tariffs and the exemption window: their logic on a sheet and, for each
// window, a picture filled with demo data under the build's artefacts.
#include "caresheet/HistoriqueActes.h"
#include "caresheet/ReferencesRMO.h"
#include "caresheet/SaisieIndemnite.h"
#include "caresheet/ui/F_VIT_HISTO.h"
#include "caresheet/ui/F_VIT_IDK.h"
#include "caresheet/ui/F_VIT_RMO.h"
#include "caresheet/ui/M_FS_EXO.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Monnaie.h"
#include "platform/db/TableParCle.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesTarification.h"

#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Shows the window before the picture is taken, so the image has its final layout.
void photographier(QWidget& w, const QString& nom) {
    w.show();
    test::EnregistrerImage(w, nom);
}

// Adds an act at the end and keeps the count in step. Element 0 is not a real act, so the count is
// the size less one: after the first call the vector holds two elements, NbActes is 1 and the act
// sits at index 1.
void AjouterActe(FeuilleSoins& f, const char* date, const char* code, const char* cotation,
                 const char* rmo = "") {
    LigneActe l;
    l.DateActe = QString::fromLatin1(date);
    l.CodeActe = QString::fromLatin1(code);
    l.Cotation = QString::fromLatin1(cotation);
    l.IndicateurRMO = QString::fromLatin1(rmo);
    f.LigneActe.push_back(l);
    f.NbActes = static_cast<std::int16_t>(f.LigneActe.size() - 1);
}

// Three care dates: two acts and a flat fee on the first, kilometres only
// on the second, nothing on the third; the first at the practice.
FeuilleSoins FeuilleTroisDates() {
    FeuilleSoins f;
    f.fpDate = {QStringLiteral("02/03/2026"), QStringLiteral("05/03/2026"), QStringLiteral("09/03/2026")};
    AjouterActe(f, "02/03/2026", "C", "C");
    AjouterActe(f, "02/03/2026", "K", "K5");
    f.LigneID.push_back({QStringLiteral("02/03/2026"), QStringLiteral("ID"), {}, {}});
    // The counts must be kept by hand next to each push_back. As with the acts, they leave out the
    // element already at index 0.
    f.NbLignesID = 1;
    f.LigneIK1.push_back({12, QStringLiteral("IK"), QStringLiteral("02/03/2026"), {}, {}});
    f.LigneIK1.push_back({7, QStringLiteral("IK"), QStringLiteral("05/03/2026"), {}, {}});
    f.NbLignesIK1 = 2;
    f.LigneIK3.push_back({3, QStringLiteral("IKM"), QStringLiteral("02/03/2026"), {}, {}});
    f.NbLignesIK3 = 1;
    // Index 0 is left blank here too. With a count of 1 only 02/03 is valid; 05/03 is still in the
    // vector but past the count, so it must be ignored.
    f.DatesSurPlace = {QString(), QStringLiteral("02/03/2026"), QStringLiteral("05/03/2026")};
    f.NbDatesSurPlace = 1; // the second mark was cleared
    return f;
}

TEST(HistoriqueActes, UneLigneParDateFacturee) {
    const QList<LigneHistorique> l = HistoriqueActes(FeuilleTroisDates());
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].date, QStringLiteral("02/03/2026"));
    // The parts follow a fixed order: acts, flat fee, then the kilometre lines with their number
    // in front. The ID line has no number and stands alone.
    EXPECT_EQ(l[0].cotation, QStringLiteral("C + K5 + ID + 12IK + 3IKM"));
    // The sort key puts the year first, so that comparing text gives date order, which the
    // displayed day-first form would not.
    EXPECT_EQ(l[0].tri, QStringLiteral("20260302"));
    EXPECT_EQ(l[0].lieu, QStringLiteral("Au Cabinet"));
    EXPECT_EQ(l[1].cotation, QStringLiteral("7IK"));
    // 05/03 is counted as away from the practice because its mark lies beyond NbDatesSurPlace.
    EXPECT_EQ(l[1].lieu, QStringLiteral("Hors Place"));
    // A fresh sheet has its index 0 elements but no billed date, and must give no line.
    EXPECT_TRUE(HistoriqueActes(FeuilleSoins()).isEmpty());
}

TEST(HistoriqueActes, Fenetre) {
    const FeuilleSoins f = FeuilleTroisDates();
    F_VIT_HISTO w(f);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Visualisation de l'ensemble des Actes Pratiqués"));
    ASSERT_EQ(w.fpListe->rowCount(), 2);
    EXPECT_EQ(w.fpListe->item(1, 3)->text(), QStringLiteral("Hors Place"));
    EXPECT_TRUE(w.fpListe->isColumnHidden(2));
    photographier(w, QStringLiteral("F_VIT_HISTO"));
}

// Common ground for the dialog tests. f refers to the sheet held by c.ctx, so c must be declared
// first, and what a window writes is seen directly through f. The clock and the sheet date are
// fixed, and the currency is set to the euro because the expected amounts are in euros.
struct DialoguesBaseTest : ::testing::Test {
    ContexteCartes c;
    FeuilleSoins& f = Feuille(c.ctx);
    DialoguesBaseTest() {
        c.ctx.requete.CodeCommande = QStringLiteral("SFC");
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        f.CodeRegime = QStringLiteral("01");
        f.SpecialitePSFeuille = 1;
        f.Date = QStringLiteral("10/03/2026");
        FixeMonnaie(c.ctx.requete, kMonnaieEuro);
    }
};

TEST_F(DialoguesBaseTest, ReferencesRMO) {
    AjouterActe(f, "10/03/2026", "C", "C", "H");
    AjouterActe(f, "10/03/2026", "K", "K5", "R"); // not subject to RMO: keeps its mark
    AjouterActe(f, "10/03/2026", "V", "V");
    AjouterActe(f, "10/03/2026", "C", "C", "R");
    QList<LigneRMO> l = ChargerReferencesRMO(f, c.ctx.bases, c.ctx.ihm());
    // Acts 1, 3 and 4 are kept and act 2, the K, is left out. Rows and acts therefore no longer
    // share the same index, and ligneActe carries the link back to the sheet.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].acte, QStringLiteral("C : Consultation au cabinet"));
    EXPECT_TRUE(l[0].HR);
    EXPECT_EQ(l[1].ligneActe, 3);
    EXPECT_FALSE(l[1].HR || l[1].R);
    EXPECT_TRUE(l[2].R);
    // Column 1 stands for HR and column 2 for R. Marking one clears the other, so a row has at
    // most one mark.
    ClicReferenceRMO(l[0], 2); // the mark moves to "R"
    EXPECT_TRUE(l[0].R);
    EXPECT_FALSE(l[0].HR);
    ClicReferenceRMO(l[2], 2); // a marked cell is cleared
    ClicReferenceRMO(l[1], 1);
    ClicReferenceRMO(l[1], 0); // the act column does nothing
    // Until this call the clicks have changed only the rows. The marks are written back through
    // ligneActe: act 1 goes from H to R, act 3 gets H, act 4 loses its R, and act 2, which has no
    // row, keeps its own.
    ValiderReferencesRMO(l, f);
    EXPECT_EQ(f.LigneActe[1].IndicateurRMO, QStringLiteral("R"));
    EXPECT_EQ(f.LigneActe[2].IndicateurRMO, QStringLiteral("R"));
    EXPECT_EQ(f.LigneActe[3].IndicateurRMO, QStringLiteral("H"));
    EXPECT_TRUE(f.LigneActe[4].IndicateurRMO.isEmpty());
}

TEST_F(DialoguesBaseTest, ReferencesRMOFenetreAnnuleeOuValidee) {
    AjouterActe(f, "10/03/2026", "C", "C", "H");
    AjouterActe(f, "10/03/2026", "VS", "VS");
    // Cancel runs first and must leave the sheet untouched, because the second pass expects to
    // find the same H again on opening.
    for (bool valider : {false, true}) {
        F_VIT_RMO w(c.ctx);
        // Three rows for two acts: row 0 holds the headings, so the act of index 1 is on row 1.
        ASSERT_EQ(w.Grille->rowCount(), 3);
        EXPECT_EQ(w.Grille->item(0, 0)->text(), QStringLiteral(" Actes sujets aux RMO"));
        EXPECT_EQ(w.Grille->item(1, 1)->text(), QStringLiteral("   X"));
        // Each pair is a row and a column: the first click clears the H of act 1, the second puts
        // an R on act 2.
        w.Grille->cliquer(QStringLiteral("1,1;2,2"));
        EXPECT_TRUE(w.Grille->item(1, 1)->text().isEmpty());
        EXPECT_EQ(w.Grille->item(2, 2)->text(), QStringLiteral("   X"));
        if (valider) photographier(w, QStringLiteral("F_VIT_RMO"));
        (valider ? w.Validation : w.Bouton_Annulation)->click();
        EXPECT_EQ(f.LigneActe[1].IndicateurRMO, valider ? QString() : QStringLiteral("H"));
        EXPECT_EQ(f.LigneActe[2].IndicateurRMO, valider ? QStringLiteral("R") : QString());
    }
}

// Unreadable dictionary table: its message, no row, nothing written.
TEST_F(DialoguesBaseTest, ReferencesRMOSansTable) {
    AjouterActe(f, "10/03/2026", "C", "C", "H");
    // An empty Base stands in for the dictionary, so the table cannot be read.
    c.ctx.bases.BaseDico = db::Base();
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Impossible de lire la table 'REGLEMENTATION_TABLE_1'."),
                           QStringLiteral("Chargement des codes actes sujets à RMO"));
    const QList<LigneRMO> l = ChargerReferencesRMO(f, c.ctx.bases, c.ctx.ihm());
    EXPECT_TRUE(l.isEmpty());
    // Validating an empty list must not wipe the marks: acts without a row are never written.
    ValiderReferencesRMO(l, f);
    EXPECT_EQ(f.LigneActe[1].IndicateurRMO, QStringLiteral("H"));
}

// Adds what the travel allowance tests need: a kind on the template lines at index 0, and the
// remembered kinds in the parameters. The constructor uses EXPECT because gtest's ASSERT macros
// return from the function, which a constructor does not allow.
struct IndemniteTest : DialoguesBaseTest {
    IndemniteTest() {
        f.LigneID.front().Code = QStringLiteral("ID");
        f.LigneIK1.front().Code = QStringLiteral("IK");
        EXPECT_TRUE(parametres::EcrireParametre(c.ctx.bases, CodeParametre::CodeIndemniteDeplacement,
                                                QStringLiteral("ID")));
        EXPECT_TRUE(parametres::EcrireParametre(c.ctx.bases, CodeParametre::CodeIndemniteKilometrique,
                                                QStringLiteral("IK")));
    }
    // Reads the row of one allowance and joins its five columns with "|", for instance
    // "2.5|2.5|3|3|01/01/2026": first amount and base, second amount and base, date. A missing row
    // gives an empty string, so it can never equal an expected row.
    QString ligneTable(const char* code) {
        std::optional<QList<db::Valeur>> l;
        db::lireLigneParCle(
            c.ctx.bases.BaseGroupe, QStringLiteral("CODES ACTES"), {QString::fromLatin1(code)},
            {QStringLiteral("Montant_1"), QStringLiteral("Base Secu_1"), QStringLiteral("Montant_2"),
             QStringLiteral("Base Secu_2"), QStringLiteral("DateApplication")},
            l);
        if (!l) return {};
        QStringList t;
        for (const db::Valeur& v : *l)
            t << v.texte();
        return t.join(u'|');
    }
};

TEST_F(IndemniteTest, ChargementEtChoixDuGenre) {
    SaisieIndemnite s = ChargerSaisieIndemnite(f, QStringLiteral("IK1"), ServicesTarificationDe(c.ctx));
    EXPECT_EQ(s.titre, QStringLiteral("Sélection des Indemnités Kilométriques"));
    // Option 0 is the kind already on the template line, IK.
    EXPECT_EQ(s.option, 0);
    EXPECT_EQ(s.Frame1, QStringLiteral("Montants IK  en Euros"));
    EXPECT_EQ(s.Mnt1, QStringLiteral("0,61"));
    // Changing the kind loads the amounts and the heading of the new one: 0,61 for IK becomes 0,91
    // for IKM.
    ChoisirGenreIndemnite(s, 1, ServicesTarificationDe(c.ctx));
    EXPECT_EQ(s.Frame1, QStringLiteral("Montants IKM en Euros"));
    EXPECT_EQ(s.Mnt1, QStringLiteral("0,91"));
    // A line without a kind opens with none and zero amounts.
    f.LigneIK2.front().Code.clear();
    s = ChargerSaisieIndemnite(f, QStringLiteral("IK2"), ServicesTarificationDe(c.ctx));
    EXPECT_EQ(s.option, -1);
    EXPECT_EQ(s.Mnt1, QStringLiteral("0,00"));
    EXPECT_TRUE(s.DateApplication.isEmpty());
    // The case number follows the line being edited, not the kind: ID gives 0, IK1 gives 1 and IK2
    // gives 2, even with no kind chosen.
    EXPECT_EQ(s.caseTarif(), 2);
}

TEST_F(IndemniteTest, RefusDuOk) {
    // One refused entry: m1 and b1 are the amount and base of the first tariff, m2 and b2 those of
    // the second.
    struct Cas {
        const char* nom;
        int option;
        const char* m1;
        const char* b1;
        const char* m2;
        const char* b2;
        const char* date;
        QString texte;
        QString titre;
    };
    const QString kBase =
        QStringLiteral("La base de remboursement ne peut être supérieure au montant facturé");
    // Each row breaks one rule and keeps the rest valid, so the message points to that rule. An
    // equal base is allowed, and one cent more, 2,51 against 2,50, is refused. In the franc row,
    // comparing the raw 16,40 with 2,51 would let the entry through. The last row has a date with
    // the right form that is not in the calendar.
    const QList<Cas> cas = {
        {"sans genre", -1, "2,50", "2,50", "2,50", "2,50", "",
         QStringLiteral("Vous n'avez pas sélectionné le Type de l'Indemnité"), QStringLiteral("Attention")},
        {"base du premier tarif au-dessus", 0, "2,50", "2,51", "2,50", "2,50", "", kBase,
         QStringLiteral("Attention")},
        {"base du second tarif au-dessus", 0, "2,50", "2,50", "2,50", "2,51", "", kBase,
         QStringLiteral("Attention")},
        // 16,40 F are 2,50 EUR: the amount is converted before the comparison.
        {"francs convertis avant la comparaison", 0, "16,40F", "2,51", "2,50", "2,50", "", kBase,
         QStringLiteral("Attention")},
        {"date invalide", 0, "2,50", "2,50", "3,00", "3,00", "31/02/2026",
         QStringLiteral("La saisie ne correspond pas à une date valide."),
         QStringLiteral("Date d'application du deuxième tarif")},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        SaisieIndemnite s = ChargerSaisieIndemnite(f, QStringLiteral("ID"), ServicesTarificationDe(c.ctx));
        s.option = k.option;
        // The field names do not follow the reading order: Mnt1 and Mnt2 are the amount and base
        // of the first tariff, Mnt12 and Mnt22 those of the second.
        s.Mnt1 = QString::fromLatin1(k.m1);
        s.Mnt2 = QString::fromLatin1(k.b1);
        s.Mnt12 = QString::fromLatin1(k.m2);
        s.Mnt22 = QString::fromLatin1(k.b2);
        s.DateApplication = QString::fromLatin1(k.date);
        c.ihm->attendreMessage(Reponse::OK, k.texte, k.titre);
        EXPECT_FALSE(ValiderSaisieIndemnite(s, f, Tarification(c.ctx), ServicesTarificationDe(c.ctx)));
        // A refusal must come before any writing: the table row keeps its values and the template
        // line still has no amount.
        EXPECT_EQ(ligneTable("*ID"), QStringLiteral("2.5|2.5|2.5|2.5|"));
        EXPECT_TRUE(f.LigneID.front().Montant.estNul());
    }
}

// The second tariff goes to the template from its date of application on,
// the date of care included; the table row, the tariff memory and the
// remembered kind follow.
TEST_F(IndemniteTest, OkEcritLeModeleLaTableEtLeParametre) {
    struct Cas {
        const char* selection;
        int option;
        const char* date;
        std::int64_t centimesModele;
        const char* cle;
        const char* parametre25;
        const char* parametre26;
    };
    // The rows share one database and run in order, so a remembered kind carries over. The fourth
    // sets the kilometre kind to IKM, and the fifth, made on IK2 with IKS, must leave it there.
    // With the sheet dated 10/03/2026, an application date of 10/03 gives 300 cents, 11/03 gives
    // 250, and an empty date keeps the first tariff.
    for (const Cas& k :
         {Cas{"ID", 0, "10/03/2026", 300, "*ID", "ID", "IK"},
          Cas{"ID", 0, "11/03/2026", 250, "*ID", "ID", "IK"}, Cas{"ID", 0, "", 250, "*ID", "ID", "IK"},
          Cas{"IK1", 1, "01/01/2026", 300, "*IKM", "ID", "IKM"},
          Cas{"IK2", 2, "", 250, "*IKS", "ID", "IKM"}}) {
        SCOPED_TRACE(std::string(k.selection) + ' ' + k.date);
        SaisieIndemnite s =
            ChargerSaisieIndemnite(f, QString::fromLatin1(k.selection), ServicesTarificationDe(c.ctx));
        s.option = k.option;
        s.Mnt1 = QStringLiteral("2,50");
        s.Mnt2 = QStringLiteral("2,50");
        // Entered without decimals on purpose: "3" must be worth the same as the "3,00" of the
        // base, or the base would be refused.
        s.Mnt12 = QStringLiteral("3");
        s.Mnt22 = QStringLiteral("3,00");
        s.DateApplication = QString::fromLatin1(k.date);
        EtatTarification& t = Tarification(c.ctx);
        ASSERT_TRUE(ValiderSaisieIndemnite(s, f, t, ServicesTarificationDe(c.ctx)));
        const int caseTarif = s.caseTarif();
        // The case number selects the template line that should have received the amount.
        const Montant modele = caseTarif == 0   ? f.LigneID.front().Montant
                               : caseTarif == 1 ? f.LigneIK1.front().Montant
                                                : f.LigneIK2.front().Montant;
        EXPECT_EQ(modele, Montant::depuisCentimes(k.centimesModele));
        // The table gets both tariffs whichever applies today, along with the date as entered, so
        // the template amount can be 2,50 while the row also holds 3.
        EXPECT_EQ(ligneTable(k.cle), QStringLiteral("2.5|2.5|3|3|") + QString::fromLatin1(k.date));
        EXPECT_EQ(t.TarifMontant2[static_cast<std::size_t>(caseTarif)], Montant::depuisCentimes(300));
        EXPECT_EQ(t.TarifDateApplication[static_cast<std::size_t>(caseTarif)], QString::fromLatin1(k.date));
        EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre::CodeIndemniteDeplacement),
                  QString::fromLatin1(k.parametre25));
        EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre::CodeIndemniteKilometrique),
                  QString::fromLatin1(k.parametre26));
    }
}

TEST_F(IndemniteTest, AbandonRemetAZeroLesLignesSansGenre) {
    f.modif_km = {QStringLiteral("IK"), QString(), QString()};
    f.KM1 = f.KM2 = f.KM3 = QStringLiteral("12");
    f.Total_km1 = f.Total_km2 = f.Total_km3 = QStringLiteral("7,32");
    {
        F_VIT_IDK w(c.ctx, QStringLiteral("IK2"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Sélection des Indemnités Kilométriques"));
        w.Bouton_Annulation->click();
    }
    EXPECT_EQ(f.KM1, QStringLiteral("12"));
    EXPECT_EQ(f.KM2, QStringLiteral("0"));
    EXPECT_EQ(f.Total_km3, QStringLiteral("0"));
}

TEST_F(IndemniteTest, FenetreValidee) {
    // No line has a kind and KM2 holds a distance, the very state that abandoning would reset;
    // validating must leave it alone.
    f.modif_km = {QString(), QString(), QString()};
    f.KM2 = QStringLiteral("12");
    F_VIT_IDK w(c.ctx, QStringLiteral("ID"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sélection de l'Indemnité de Déplacement"));
    EXPECT_TRUE(w.Opt_TP[0]->isChecked());
    EXPECT_EQ(w.Opt_TP[2]->text(), QStringLiteral("IFA : Indemnité forf. de dépl (Aux. Médical)"));
    EXPECT_EQ(w.Frame1->title(), QStringLiteral("Montants ID  en Euros"));
    // The typed "3" is put into money form when the entry ends, and the eight digits of the date
    // get their slashes in the same way.
    w.Mnt12->saisir(QStringLiteral("3"));
    EXPECT_EQ(w.Mnt12->text(), QStringLiteral("3,00"));
    w.Mnt22->saisir(QStringLiteral("3"));
    w.DateApplication->saisir(QStringLiteral("01032026"));
    EXPECT_EQ(w.DateApplication->text(), QStringLiteral("01/03/2026"));
    photographier(w, QStringLiteral("F_VIT_IDK"));
    w.Bouton_Validation->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The second tariff of 3,00 applies because its date, 01/03, is before the sheet's 10/03.
    EXPECT_EQ(f.LigneID.front().Montant, Montant::depuisCentimes(300));
    EXPECT_EQ(f.KM2, QStringLiteral("12")); // validated: nothing reset
}

TEST_F(DialoguesBaseTest, ExonerationFenetre) {
    AjouterActe(f, "10/03/2026", "C", "C");
    f.ModeTiersPayant = 1;
    M_FS_EXO w(c.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Exonération du Ticket Modérateur (par défaut pour la FSE)"));
    EXPECT_TRUE(w.OptNatureActe[0]->isChecked());
    EXPECT_FALSE(w.OptNatureActe[2]->isEnabled());
    EXPECT_FALSE(w.Date_at->isEnabled());
    // The two sets of options exclude each other: choosing this one clears the option of the first
    // set and opens the work accident fields.
    w.OptNatureAssur[2]->click();
    EXPECT_FALSE(w.OptNatureActe[0]->isChecked());
    EXPECT_TRUE(w.Date_at->isEnabled());
    EXPECT_TRUE(w.btBasculeAT->isEnabled());
    w.Date_at->saisir(QStringLiteral("01032026"));
    w.btBasculeAT->click();
    // The window has not been shown yet, so isVisible would be false for all its children;
    // isVisibleTo tells whether the field would appear along with the window.
    EXPECT_TRUE(w.Num_at->isVisibleTo(&w));
    w.Num_at->saisir(QStringLiteral("123456782"));
    photographier(w, QStringLiteral("M_FS_EXO"));
    // Must be scripted before the click, since the message comes up during validation.
    c.ihm->attendreMessage(Reponse::OK, {}, {}); // the regime's word on work accidents
    w.exo_val->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(f.FlagAccidentTravail, 1);
    EXPECT_EQ(f.DateAccidentTravail, QStringLiteral("01/03/2026"));
    EXPECT_EQ(f.NumeroAccidentTravail, QStringLiteral("123456782"));
    // Validating the work accident also moves the third-party payment mode from the 1 set above to
    // 2, besides filling in the flag, date and number.
    EXPECT_EQ(f.ModeTiersPayant, 2);
}

} // namespace
