// Night and Sunday or holiday majorations: which key letters carry one, its
// amount, and the dates and prestations that allow it.
#include "ContexteTarif.h"
#include "common/ContexteExecution.h"
#include "tariff/Majorations.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

TEST(Majorations, LettresClesSujettesAMajoration) {
    ContexteTarif t;
    // A row whose flag is NULL, to tell it apart from a row that says no.
    ContexteTarif::executer(t.dico(),
                            QStringLiteral("INSERT INTO Reglementation_TABLE_1 (\"Code Prestation\", "
                                           "\"Sujet Majoration\") VALUES ('XN', NULL)"));
    // A key letter carries a majoration unless its row excludes it: the NULL flag of XN and the
    // missing row of INCONNUE both answer true, as does "Z " with its blank, though Z itself is
    // excluded.
    const std::pair<const char*, bool> cas[] = {{"C", true},
                                                {"K", true},
                                                {"Z", false},
                                                {"AMK", false},
                                                {"XN", true},
                                                {"INCONNUE", true},
                                                // Sought as given: a blank makes another key.
                                                {"Z ", true}};
    for (const auto& [lettre, sujet] : cas)
        EXPECT_EQ(SujetMajoration(t.dico(), t.ihm(), QString::fromLatin1(lettre)), sujet) << lettre;

    // With the table gone the answer is still true, even for Z, which was refused just before; the
    // user only gets a message.
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_TABLE_1"));
    t.ihm().attendreMessage(Reponse::OK,
                            QStringLiteral(" lors de l'accès à la table 'Reglementation_Table_1'"),
                            QStringLiteral("Erreur"));
    EXPECT_TRUE(SujetMajoration(t.dico(), t.ihm(), QStringLiteral("Z")));
}

TEST(Majorations, MontantDeLaMajoration) {
    struct Cas {
        const char* nom;
        const char* lettre;
        const char* coefficient;
        const char* baseUnitaire;
        std::int16_t index;
        const char* categorie;
        std::int16_t specialite;
        const char* majoration;
    };
    // Night tariff 20, holiday tariff 15 throughout.
    const Cas cas[] = {
        {"sans majoration", "K", "200", "2", kSansMajoration, "PR", 1, "0"},
        {"indice inconnu", "K", "200", "2", 3, "PR", 1, "0"},
        {"consultation de nuit", "C", "1", "30", kMajorationNuit, "PR", 1, "20"},
        {"consultation un dimanche", "C", "1", "30", kMajorationDimancheFerie, "PR", 1, "15"},
        {"K14,99 de nuit: tarif fixe", "K", "14,99", "20", kMajorationNuit, "PR", 1, "20"},
        {"K15 de nuit: 10 % relevé au tarif", "K", "15", "1,92", kMajorationNuit, "PR", 1, "20"},
        {"K15 de nuit: 10 %", "K", "15", "20", kMajorationNuit, "PR", 1, "30"},
        {"K200 de nuit: plafond 15 bases", "K", "200", "2", kMajorationNuit, "PR", 1, "30"},
        {"K300 un dimanche: 5 % égal au tarif", "K", "300", "1", kMajorationDimancheFerie, "PR", 1, "15"},
        {"KC100 un dimanche: 5 %", "KC", "100", "4", kMajorationDimancheFerie, "PR", 1, "20"},
        {"KC300 un dimanche: plafond 8 bases", "KC", "300", "4", kMajorationDimancheFerie, "PR", 1, "32"},
        {"plafond sous le tarif", "K", "2000", "1", kMajorationNuit, "PR", 1, "20"},
        {"10 % au demi-centime", "K", "15", "13,337", kMajorationNuit, "PR", 1, "20,01"},
        {"lettre non sujette", "Z", "20", "1,33", kMajorationNuit, "PR", 1, "0"},
        {"auxiliaire médical: tarif fixe", "AMK", "20", "2,15", kMajorationNuit, "AM", 26, "20"},
        {"auxiliaire médical, acte technique", "K", "200", "2", kMajorationNuit, "AM", 24, "20"},
        {"SFI d'une sage-femme", "SFI", "20", "2", kMajorationDimancheFerie, "PR", 21, "15"},
        {"SFI d'une autre spécialité", "SFI", "20", "2", kMajorationDimancheFerie, "PR", 1, "0"},
        {"SF15 de nuit", "SF", "15", "20", kMajorationNuit, "PR", 21, "30"},
    };
    for (const Cas& c : cas) {
        ContexteTarif t;
        t.c.ctx.requete.CategoriePS = QString::fromLatin1(c.categorie);
        t.feuille.SpecialitePSFeuille = c.specialite;
        LigneActe& l = t.ligne(QStringLiteral("01/03/2025"), QString::fromLatin1(c.lettre));
        l.Coefficient = coef(c.coefficient);
        l.BaseSecuUnitaire = euros(c.baseUnitaire);
        // A leftover amount: the rows expecting 0 prove that the field is overwritten, not just
        // left alone.
        l.MajorationNuitFerie = euros("99");
        CalculMajorationActe(t.feuille, t.services, 1, c.index, euros("20"), euros("15"));
        EXPECT_EQ(l.MajorationNuitFerie, euros(c.majoration)) << c.nom;
    }
}

namespace {

// One day tried for one specialty, which matters on Saturdays.
struct CasDate {
    const char* date;
    std::int16_t specialite;
    const char* refus; // nullptr: allowed; else a piece of the message
};

// Runs the Sunday and holiday check for one day. Key letter C may carry a majoration, so only the
// date rule R15 can refuse. The entered act and the sheet get the same date.
void verifierDimancheFerie(ContexteTarif& t, const CasDate& c) {
    t.feuille.ActeSaisi.DateActe = QString::fromLatin1(c.date);
    t.feuille.Date = QString::fromLatin1(c.date);
    t.feuille.SpecialitePSFeuille = c.specialite;
    // Announced before the check, since the message appears during it. The title ends with the
    // date as entered.
    if (c.refus)
        t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(c.refus),
                                QStringLiteral("Règle Tarification R15 pour le ") +
                                    QString::fromLatin1(c.date));
    EXPECT_EQ(ControleMajorations(t.feuille, t.services, QStringLiteral("C"), kMajorationDimancheFerie),
              c.refus == nullptr)
        << c.date << " " << c.specialite;
    t.ihm().verifier();
}

} // namespace

// Legal holidays, fixed and after Easter, and the days around them.
TEST(Majorations, DimancheOuJourFerieAutourDesBornes) {
    // Holidays are tried with ordinary days next to them, so an error of one day shows. Three move
    // with Easter, here 20/04/2025: Easter Monday is 1 day later, Ascension 39 and Whit Monday 50.
    // A Saturday is allowed for specialty 1 but refused for 19, 29 and 36, unless it is itself a
    // holiday, as 01/11/2025 is.
    const CasDate cas[] = {
        {"31/12/2025", 1, "(mercredi)"},
        {"01/01/2026", 1, nullptr},
        {"02/01/2026", 1, "(vendredi)"},
        {"13/07/2025", 1, nullptr}, // Sunday
        {"14/07/2025", 1, nullptr},
        {"15/07/2025", 1, "(mardi)"},
        {"20/04/2025", 1, nullptr}, // Easter Sunday
        {"21/04/2025", 1, nullptr}, // Easter Monday
        {"22/04/2025", 1, "(mardi)"},
        {"28/05/2025", 1, "(mercredi)"},
        {"29/05/2025", 1, nullptr}, // Ascension
        {"09/06/2025", 1, nullptr}, // Whit Monday
        {"10/06/2025", 1, "(mardi)"},
        {"12/07/2025", 1, nullptr}, // Saturday
        {"12/07/2025", 19, "Pas de majoration le samedi pour cette spécialité (19) "},
        {"12/07/2025", 29, "(29)"},
        {"12/07/2025", 36, "(36)"},
        {"01/11/2025", 19, nullptr}, // a holiday on a Saturday
        {"25/12/2025", 19, nullptr},
    };
    for (const CasDate& c : cas) {
        // A new context per date, so that no state or expected message passes from one row to the
        // next.
        ContexteTarif t;
        verifierDimancheFerie(t, c);
    }
}

// A regional holiday of the professional's table counts from its own day.
TEST(Majorations, JourFerieDeLaTableDuPraticien) {
    ContexteTarif t;
    // The table stores dates as year/month/day text, while the sheet uses day/month/year; the
    // check has to bring the two together.
    ContexteTarif::executer(
        t.groupe(), QStringLiteral("INSERT INTO \"JOURS FERIES\" (\"Date Ferie\", \"Libelle Ferie\") VALUES "
                                   "('2025/12/26', 'Saint-Étienne')"));
    // A Friday that no other rule allows, so only the inserted row can make it pass.
    verifierDimancheFerie(t, {"26/12/2025", 1, nullptr});
    // Same day and month one year earlier: the year counts too, so it is refused as a plain
    // Thursday.
    verifierDimancheFerie(t, {"26/12/2024", 1, "(jeudi)"});
}

TEST(Majorations, PrestationSansMajorationRefuseeDeNuitCommeLeDimanche) {
    ContexteTarif t;
    // A Sunday, so the date rule would allow the majoration and the refusal can come only from the
    // prestation, rule R14.
    t.feuille.ActeSaisi.DateActe = QStringLiteral("13/07/2025");
    for (std::int16_t index : {kMajorationNuit, kMajorationDimancheFerie}) {
        t.ihm().attendreMessage(
            Reponse::OK,
            QStringLiteral("Cette prestation n'est pas sujet à majoration de nuit ou de jour "
                           "ferié."),
            QStringLiteral("Règle Tarification R14"));
        EXPECT_FALSE(ControleMajorations(t.feuille, t.services, QStringLiteral("AMK"), index));
    }
    // Night: any day. A key letter without a row is allowed.
    t.feuille.ActeSaisi.DateActe = QStringLiteral("15/07/2025");
    // 15/07/2025 is the Tuesday refused above for a holiday majoration; at night the day plays no
    // part.
    EXPECT_TRUE(ControleMajorations(t.feuille, t.services, QStringLiteral("C"), kMajorationNuit));
    EXPECT_TRUE(ControleMajorations(t.feuille, t.services, QStringLiteral("INCONNUE"), kMajorationNuit));

    // This check reads another table than SujetMajoration, and fails the other way: without it,
    // even C, allowed just before, is refused after the message.
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_TABLE_4"));
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral(" lors de l'accès à la table Reglementation_TABLE_4"),
                            QStringLiteral("Vérification règles de majoration"));
    EXPECT_FALSE(ControleMajorations(t.feuille, t.services, QStringLiteral("C"), kMajorationNuit));
}
