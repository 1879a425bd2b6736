// The proof of rights of a sheet not secured by a card reading: the option
// the dialog starts on, the checks of "&Ok" with their messages, and what
// the sheet keeps.
#include "caresheet/PieceJustificative.h"
#include "foundation/Horloge.h"
#include "support/DialoguesDeTest.h"
#include "tariff/FeuilleSoins.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

Horloge Horloge15Mars() {
    Horloge h;
    h.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    return h;
}

TEST(PieceJustificative, OptionAuChargement) {
    struct Cas {
        std::int16_t mode;
        std::int16_t nature;
        int option;
    };
    for (const Cas& c : {Cas{0, 0, 0}, Cas{0, 1, 1}, Cas{0, 2, 2}, Cas{0, 4, 3}, Cas{0, 9, -1}, Cas{1, 9, 3},
                         Cas{3, 9, -1}, Cas{1, 3, -1}, Cas{1, 1, 1}}) {
        FeuilleSoins f;
        f.ModeSecurisation = c.mode;
        f.NaturePieceJustificative = c.nature;
        EXPECT_EQ(ChargerPieceJustificative(f).OptionPJ, c.option) << c.mode << ' ' << c.nature;
    }
    FeuilleSoins f;
    f.IndicateurAlsaceMoselle = QStringLiteral("O");
    f.OriginePiece = QStringLiteral("751");
    f.DatePieceJustificative = QStringLiteral("31/12/2026");
    const SaisiePieceJustificative s = ChargerPieceJustificative(f);
    EXPECT_TRUE(s.IndicAM);
    EXPECT_EQ(s.Origine, QStringLiteral("751"));
    EXPECT_EQ(s.Date_Valid, QStringLiteral("31/12/2026"));
}

TEST(PieceJustificative, ManquanteSurUneFeuilleDegradeeSansNature) {
    struct Cas {
        std::int16_t mode;
        std::int16_t nature;
        bool manquante;
    };
    for (const Cas& c : {Cas{0, 9, true}, Cas{0, 0, false}, Cas{1, 9, false}, Cas{3, 9, false}}) {
        FeuilleSoins f;
        f.ModeSecurisation = c.mode;
        f.NaturePieceJustificative = c.nature;
        EXPECT_EQ(PieceJustificativeManquante(f), c.manquante) << c.mode << ' ' << c.nature;
    }
}

// Each refusal: its message, and the sheet left as it was.
TEST(PieceJustificative, RefusDuOk) {
    struct Cas {
        const char* nom;
        int option;
        const char* date;
        const char* origine;
        QString texte;
        QString titre;
        const char* champ;
    };
    const QString kDateInvalide = QStringLiteral("La saisie ne correspond pas à une date valide.");
    const QString kTitreDate = QStringLiteral("Date de validité de la Pièce justificative");
    const QString kOrigine =
        QStringLiteral("L'Origine de la pièce justificative n'est pas Valide.\r\nSaisir le No "
                       "de la caisse ayant délivré la carte assuré social.");
    const QList<Cas> cas = {
        {"aucune nature", -1, "", "",
         QStringLiteral("La Nature de la pièce justificative n'est pas indiquée."),
         QStringLiteral("Attention "), ""},
        {"date qui n'en est pas une", 1, "31/02/2026", "", kDateInvalide, kTitreDate, "Date_Valid"},
        {"date de lettres", 1, "demain", "", kDateInvalide, kTitreDate, "Date_Valid"},
        {"origine en lettres", 2, "", "ABC", kOrigine, QStringLiteral("Attention "), "Origine"},
        {"origine décimale", 2, "", "1,5", kOrigine, QStringLiteral("Attention "), "Origine"},
        {"origine négative", 2, "", "-12", kOrigine, QStringLiteral("Attention "), "Origine"},
    };
    const Horloge h = Horloge15Mars();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FeuilleSoins f;
        f.ModeSecurisation = 0;
        SaisiePieceJustificative s;
        s.OptionPJ = c.option;
        s.Date_Valid = QString::fromUtf8(c.date);
        s.Origine = QString::fromUtf8(c.origine);
        s.IndicAM = true;
        DialoguesDeTest ihm;
        ihm.attendreMessage(Reponse::OK, c.texte, c.titre);
        EXPECT_FALSE(ValiderPieceJustificative(s, f, ihm, h));
        EXPECT_EQ(s.champFautif, QString::fromUtf8(c.champ));
        EXPECT_EQ(f.NaturePieceJustificative, 9);
        EXPECT_EQ(f.IndicateurAlsaceMoselle, QStringLiteral("N"));
        EXPECT_TRUE(f.DatePieceJustificative.isEmpty());
    }
}

TEST(PieceJustificative, OkEcritLaFeuille) {
    struct Cas {
        int option;
        const char* date;
        const char* origine;
        bool alsaceMoselle;
        std::int16_t nature;
        const char* dateGardee;
        const char* origineGardee;
    };
    // The Vorara card is nature 4; the office only for the social-insurance
    // card; the date optional, rewritten as DD/MM/YYYY.
    for (const Cas& c :
         {Cas{3, "", "751", false, 4, "", ""}, Cas{2, "31122026", "751", true, 2, "31/12/2026", "751"},
          Cas{2, " ", "", false, 2, "", ""}, Cas{1, "010426", "751", false, 1, "01/04/2026", ""},
          Cas{0, "", "", true, 0, "", ""}}) {
        SCOPED_TRACE(c.option);
        FeuilleSoins f;
        f.ModeSecurisation = 0;
        SaisiePieceJustificative s;
        s.OptionPJ = c.option;
        s.Date_Valid = QString::fromUtf8(c.date);
        s.Origine = QString::fromUtf8(c.origine);
        s.IndicAM = c.alsaceMoselle;
        DialoguesDeTest ihm;
        ASSERT_TRUE(ValiderPieceJustificative(s, f, ihm, Horloge15Mars()));
        EXPECT_EQ(f.NaturePieceJustificative, c.nature);
        EXPECT_EQ(f.DatePieceJustificative, QString::fromUtf8(c.dateGardee));
        EXPECT_EQ(f.OriginePiece, QString::fromUtf8(c.origineGardee));
        EXPECT_EQ(f.IndicateurAlsaceMoselle, c.alsaceMoselle ? QStringLiteral("O") : QStringLiteral("N"));
        EXPECT_FALSE(PieceJustificativeManquante(f));
    }
}

} // namespace
