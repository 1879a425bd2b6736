// The side data of the care sheet: work stoppage, common-law accident,
// place of care, prescription and room boxes, payment modes and the
// currency switch.
#include "caresheet/DonneesFeuille.h"
#include "caresheet/SaisieActes.h"
#include "common/MonnaieCourante.h"
#include "foundation/Monnaie.h"
#include "support/ContexteCartes.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/TarifsActes.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// The context is a base class, so it is fully built before f is bound to its sheet. The default
// date of care falls in a leap year, just before 29 February, which the day counts of
// ArretDeTravail have to cross. The clock is fixed far from it, in 2026, so results must come from
// the sheet's date.
struct Donnees : ContexteCartes {
    FeuilleSoins& f = Feuille(ctx);
    Donnees(const char* date = "28/02/2004") {
        ctx.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        f.Date = QString::fromLatin1(date);
    }
};

} // namespace

// The day of care counts as the first day of the stoppage. Seven days from 28/02/2004 are 28 and
// 29 February and 1 to 5 March, hence 05/03/2004. In the other direction, 05/06/2004 lies 98 days
// later and gives 99 days, the longest stoppage accepted; one day more is refused.
TEST(DonneesFeuille, ArretDeTravail) {
    struct Cas {
        const char* nom;
        const char* jours;
        const char* fin;
        bool parLaFin; // the end date's box is left, else the days'
        // Null means that no message box may appear; otherwise one is expected.
        const char* message;
        const char* joursApres;
        const char* finApres;
    };
    // An end date already typed wins over the days: with 7 days, 10/03/2004 stays and is not
    // replaced by 05/03/2004. An end date refused for its order or its length stays in its box for
    // the user to correct, and no days are computed from it.
    const Cas cas[] = {
        {"7 jours", "7", "", false, nullptr, "7", "05/03/2004"},
        {"0 jour", "0", "05/03/2004", false, nullptr, "", ""},
        {"fin tapée gardée", "7", "10/03/2004", false, nullptr, "7", "10/03/2004"},
        {"fin le jour des soins", "", "28/02/2004", true, nullptr, "1", "28/02/2004"},
        {"98 jours après", "", "05/06/2004", true, nullptr, "99", "05/06/2004"},
        {"99 jours après", "", "06/06/2004", true, "limite maxi.", "", "06/06/2004"},
        {"avant les soins", "", "27/02/2004", true, "Saisir une date supérieure à la date des soins", "",
         "27/02/2004"},
        {"fin vidée", "7", "", true, nullptr, "", ""},
        // A refused end date is computed from the days; without days it
        // would fall before the date of care, and stays empty.
        {"fin illisible avec jours", "3", "32/13/2004", true, "", "3", "01/03/2004"},
        {"fin illisible sans jours", "", "32/13/2004", true, "", "", ""},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        Donnees t;
        t.f.Arret1 = QString::fromLatin1(k.jours);
        t.f.Arret2 = QString::fromLatin1(k.fin);
        if (k.message) t.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message));
        // Both boxes feed each other, so the case says which one is left; that handler alone runs
        // and recomputes the other.
        if (k.parLaFin)
            EXPECT_EQ(Arret2_LostFocus(t.ctx), k.message == nullptr || !*k.message);
        else
            Arret1_LostFocus(t.ctx);
        EXPECT_EQ(t.f.Arret1.toStdString(), k.joursApres);
        EXPECT_EQ(t.f.Arret2.toStdString(), k.finApres);
        // Checked inside the loop because each case builds its own context, with its own list of
        // expected messages.
        t.ihm->verifier();
    }
}

TEST(DonneesFeuille, AccidentDeDroitCommunEtNatureDAssurance) {
    // One nature at a time: the second flag is 1 minus the first, so each turn has either a
    // maternity or a work accident, and the message must name the right one.
    for (const auto& [maternite, nom] : {std::pair{1, "maternité"}, std::pair{0, "AT"}}) {
        Donnees t;
        t.f.FlagMaternite = static_cast<std::int16_t>(maternite);
        t.f.FlagAccidentTravail = static_cast<std::int16_t>(1 - maternite);
        t.ihm->attendreMessage(Reponse::OK,
                               QStringLiteral("est incompatible avec la nature d'assurance ") +
                                   QString::fromUtf8(nom) + QStringLiteral(" spécifiée"),
                               QStringLiteral("Accident de droit commun causé par un tiers"));
        // A function of the same name as the sheet's field checked below. It plays the choice of
        // "Oui", which is refused and turned back to "Non".
        Accident_DC_OUI(t.ctx);
        EXPECT_EQ(t.f.FlagAccidentDroitCommun, 0);
        EXPECT_TRUE(t.f.Accident_DC_NON);
        EXPECT_FALSE(t.f.Accident_DC_OUI);
    }
}

TEST(DonneesFeuille, CasesOrdonnanceEtSortie) {
    struct Cas {
        const char* tape;
        bool ordonnance;
        bool accepte;
        const char* apres;
    };
    // Case does not matter, and an accepted answer is rewritten in its standard form: "oui"
    // becomes "Oui", "NON" becomes "Non". A refused prescription answer such as "x" falls back to
    // "Non", whereas a refused room value such as "3" is wiped.
    const Cas cas[] = {
        {"oui", true, true, "Oui"}, {"NON", true, true, "Non"}, {"x", true, false, "Non"},
        {"", true, false, "Non"},   {"1", false, true, "1"},    {"", false, true, ""},
        {"3", false, false, ""},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.tape);
        Donnees t;
        // A reference and not a copy, so that the last check reads the value as the handler
        // rewrote it.
        QString& champ = k.ordonnance ? t.f.Ordonnance : t.f.Sortie;
        champ = QString::fromLatin1(k.tape);
        if (!k.accepte)
            t.ihm->attendreMessage(Reponse::OK, k.ordonnance
                                                    ? QStringLiteral("Valeurs autorisées : Oui /  Non ")
                                                    : QStringLiteral("Valeurs autorisées : 1 /  2 "));
        EXPECT_EQ(k.ordonnance ? Ordonnance_LostFocus(t.ctx) : Sortie_LostFocus(t.ctx), k.accepte);
        EXPECT_EQ(champ.toStdString(), k.apres);
    }
    Donnees t;
    t.f.Ordonnance = QStringLiteral("Non");
    Ordonnance_Click(t.f);
    EXPECT_EQ(t.f.Ordonnance, QStringLiteral("Oui"));
    Ordonnance_Click(t.f);
    EXPECT_EQ(t.f.Ordonnance, QStringLiteral("Non"));
    // The first click on an untouched box gives "1", the next one "2"; the prescription box swaps
    // between "Oui" and "Non" in the same way.
    Sortie_Click(t.f);
    EXPECT_EQ(t.f.Sortie, QStringLiteral("1"));
    Sortie_Click(t.f);
    EXPECT_EQ(t.f.Sortie, QStringLiteral("2"));
}

TEST(DonneesFeuille, ActeSurPlaceSurDeuxDates) {
    Donnees t("10/12/2026");
    // Entry 0 is a filler: the dates are counted from 1, which is why the remaining one is read
    // with at(1).
    t.f.DatesSurPlace = {QString()};
    Code_LIEU_MouseUp(t.ctx, true);
    t.f.Date = QStringLiteral("11/12/2026");
    Code_LIEU_MouseUp(t.ctx, true);
    t.f.Date = QStringLiteral("10/12/2026");
    // With false, the sheet's current date is taken off the list. 10/12 goes, 11/12 moves from
    // place 2 to place 1 and the count drops from 2 to 1. The code ends at 0 even though another
    // date remains on site.
    Code_LIEU_MouseUp(t.ctx, false);
    EXPECT_EQ(t.f.NbDatesSurPlace, 1);
    EXPECT_EQ(t.f.DatesSurPlace.at(1), QStringLiteral("11/12/2026"));
    EXPECT_EQ(t.f.Code_LIEU, 0);
}

TEST(DonneesFeuille, SuppressionDUnModeDeReglement) {
    Donnees t;
    // Only code 07 gets a row in the table; 08 exists in the displayed list alone. The test stops
    // here on failure, as the deletions below depend on this row.
    ASSERT_TRUE(t.ctx.bases.BaseGroupe
                    .executer(QStringLiteral("INSERT INTO \"Mode reglement\" VALUES ('07', 'CHEQUE', 0)"), {})
                    .ok());
    // Each line holds the label, a tab, then the code; the messages quote only the label.
    t.f.Liste_reglt.ajouter(QStringLiteral("CHEQUE\t07"));
    t.f.Liste_reglt.ajouter(QStringLiteral("AUTRE POSTE\t08")); // removed by another workstation
    // Nothing is selected yet, so the first click only raises this notice and never asks for
    // confirmation.
    t.ihm->attendreMessage(Reponse::OK, QStringLiteral("Aucun mode de règlement n'a été sélectionné."),
                           QStringLiteral("Attention"));
    Mode_supprimer_Click(t.ctx);
    t.f.Liste_reglt.Selection = 0;
    t.ihm->attendreMessage(Reponse::Non,
                           QStringLiteral("Confirmez-vous la suppression du mode de règlement : \rCHEQUE "),
                           QStringLiteral(" Suppression "));
    Mode_supprimer_Click(t.ctx);
    EXPECT_EQ(t.f.Liste_reglt.Lignes.size(), 2);
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("CHEQUE"));
    Mode_supprimer_Click(t.ctx);
    EXPECT_EQ(t.f.Liste_reglt.Lignes.size(), 1);
    // Row 0 is now "AUTRE POSTE", since the deletion moved it up; the selection is set again to
    // point at it.
    t.f.Liste_reglt.Selection = 0;
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("AUTRE POSTE"));
    Mode_supprimer_Click(t.ctx); // no row in the table: no message, the row stays
    EXPECT_EQ(t.f.Liste_reglt.Lignes.size(), 1);
}

TEST(DonneesFeuille, BasculeFrancsEuros) {
    // Franc tariffs in partial-Euro mode: a C of 115 F on the sheet.
    Donnees t("14/12/2001");
    FixeMonnaie(t.ctx.requete, kMonnaieFranc);
    t.ctx.requete.SpecialitePS = 1;
    t.f.EuroPartiel = true;
    t.f.MonnaieFSE = 0;
    // Acts are numbered from 1, so the only one sits in LigneActe[1].
    t.f.NbActes = 1;
    DimensionneActes(t.f, 1, true, true);
    LigneActe& l = t.f.LigneActe[1];
    l.DateActe = t.f.Date;
    l.CodeActe = l.ActePS = l.Cotation = QStringLiteral("C");
    l.MontantUnitaire = l.BaseSecuUnitaire = l.BaseUnitaire = Montant::depuisUnites(115);
    // The totals must exist before the first switch, which shows the sheet's amounts in the other
    // currency.
    CalculMontantsActes(t.f, 0);
    btChangeMonnaie_Click(t.ctx);
    EXPECT_EQ(t.f.MonnaieFSE, 1);
    EXPECT_EQ(t.f.Label18, QStringLiteral("Montant (en euros) des honoraires"));
    EXPECT_EQ(t.f.Montant_reglement_Date, QStringLiteral("17,53")); // 115 / 6,55957
    // The way back must give exactly 115,00. Converting the rounded 17,53 again would give 17.53 x
    // 6.55957 = 114.99, so the franc amount may not be rebuilt from the displayed euros.
    btChangeMonnaie_Click(t.ctx);
    EXPECT_EQ(t.f.MonnaieFSE, 0);
    EXPECT_EQ(t.f.Label18, QStringLiteral("Montant (en francs) des honoraires"));
    EXPECT_EQ(t.f.Montant_reglement_Date, QStringLiteral("115,00"));
}
