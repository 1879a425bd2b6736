// The checks an act passes before it joins the sheet: its dates, the
// beneficiary's age, the coefficient bounds (R7), the majorations (R14,
// R15), and the choice of another act.
#include "ContexteTarif.h"
#include "tariff/ControlesActe.h"
#include "tariff/Majorations.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Sets up a sheet on which a plain act C of the day is accepted, so that each test changes just
// the values it is about.
struct Controle : ContexteTarif {
    Controle(const char* aujourdhui = "14/12/2026", std::int16_t specialite = 1) {
        // The clock and the sheet's date both come from aujourdhui, so the outcome does not depend
        // on the day the tests are run.
        c.ctx.horloge.fixer(QDateTime(jour(aujourdhui), QTime(10, 0)));
        c.ctx.requete.SpecialitePS = specialite;
        c.ctx.requete.CategoriePS = QStringLiteral("PR");
        feuille.SpecialitePSFeuille = specialite;
        feuille.TexteContexteFSE = QStringLiteral("1A");
        feuille.DateElaboration = QString::fromLatin1(aujourdhui);
        // A prescription this old precedes the act dates used here, and a patient born in 1980 is
        // an adult, so neither check gets in the way unless a test sets its own value.
        feuille.DatePrescription = QStringLiteral("01/01/2000");
        feuille.DateNaissancePatient = QStringLiteral("01/01/1980");
    }
    // The act as the act-line dialog hands it over.
    bool entrer(const char* acte, const char* date, const char* coefficient = "1",
                std::int16_t majoration = kSansMajoration) {
        ActeSaisi& a = feuille.ActeSaisi;
        // The reference points into the sheet, so this clears the sheet's own entry: nothing typed
        // earlier, such as an end of treatment, carries over.
        a = ActeSaisi();
        a.ActePS = QString::fromLatin1(acte);
        a.CodeActe = QString::fromLatin1(acte);
        a.DateActe = QString::fromLatin1(date);
        a.Coefficient = coef(coefficient);
        a.IndexMajoration = majoration;
        // The sheet holds the act's date a second time; it gets the same text before the check
        // runs.
        feuille.Date = a.DateActe;
        // On success the check also appends the act: the tests then find NbActes at 1 and the line
        // at LigneActe[1]. On a refusal the count stays at 0.
        return ControleDatesActe(feuille, etat, services);
    }
};

} // namespace

// Both limits are inclusive. With a sheet of 14/12/2026, an act of the 14th passes and one of the
// 15th is refused; an act on the day of the prescription passes and one of the day before does
// not. Speciality 21 and SansControlePrescription each lift the second limit. A prescription date
// that cannot be read is refused with the same message as one later than the act.
TEST(ControlesActe, DatesDeLActe) {
    struct Cas {
        const char* nom;
        const char* acte;
        const char* date;
        const char* prescription;
        std::int16_t specialite;
        bool sansControle;
        const char* message; // none: accepted
    };
    const Cas cas[] = {
        {"le jour de la feuille", "C", "14/12/2026", "01/01/2026", 1, false, nullptr},
        {"après la feuille", "C", "15/12/2026", "01/01/2026", 1, false,
         "La date d'élaboration de la Feuille"},
        {"le jour de la prescription", "C", "10/12/2026", "10/12/2026", 1, false, nullptr},
        {"avant la prescription", "C", "09/12/2026", "10/12/2026", 1, false,
         "antérieure à la date de prescription"},
        {"avant la prescription, sage-femme", "C", "09/12/2026", "10/12/2026", 21, false, nullptr},
        {"avant la prescription, sans contrôle", "C", "09/12/2026", "10/12/2026", 1, true, nullptr},
        {"prescription illisible", "C", "09/12/2026", "xx", 1, false, "antérieure à la date de prescription"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Controle t("14/12/2026", c.specialite);
        t.feuille.DatePrescription = QString::fromLatin1(c.prescription);
        t.feuille.SansControlePrescription = c.sansControle;
        // The answer has to be scripted before the call, because the message opens while the check
        // runs. The text given is a fragment of the message.
        if (c.message)
            t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(c.message), QStringLiteral("Attention"));
        EXPECT_EQ(t.entrer("C", c.date), c.message == nullptr);
        EXPECT_EQ(t.feuille.NbActes, c.message ? 0 : 1);
        t.ihm().verifier();
    }
    Controle t;
    // 32 December has the right form but is no calendar date, and it is refused under a title of
    // its own.
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("La saisie ne correspond pas à une date valide"),
                            QStringLiteral("Date d'exécution de l'acte"));
    EXPECT_FALSE(t.entrer("C", "32/12/2026"));
}

// For speciality 19 an empty end date becomes the act's date, and a typed one must be valid and no
// earlier than the act; a refused text stays in the field as typed. For speciality 1 the field is
// simply overwritten: 01/12/2026, refused for a dentist, becomes 14/12/2026 without a message.
TEST(ControlesActe, FinDeTraitementDUnDentiste) {
    const std::tuple<std::int16_t, const char*, const char*, const char*> cas[] = {
        {19, "", "14/12/2026", nullptr},
        {19, "31/12/2027", "31/12/2027", nullptr},
        {19, "01/12/2026", "01/12/2026", "ne peut être antérieure à la date d'exécution"},
        {19, "45/45/2026", "45/45/2026", "Date de fin de traitement non valide."},
        {1, "01/12/2026", "14/12/2026", nullptr}, // not a dentist: the act's date, unchecked
    };
    for (const auto& [specialite, fin, attendue, message] : cas) {
        SCOPED_TRACE(fin);
        Controle t("14/12/2026", specialite);
        if (message)
            t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(message),
                                    QStringLiteral("Saisie incorrecte"));
        // The entry is filled by hand because entrer() resets it and takes no end of treatment,
        // which must be in place before the check.
        ActeSaisi& a = t.feuille.ActeSaisi;
        a.ActePS = a.CodeActe = QStringLiteral("TO");
        a.DateActe = QStringLiteral("14/12/2026");
        a.DateFinTraitement = QString::fromLatin1(fin);
        t.feuille.Date = a.DateActe;
        EXPECT_EQ(ControleDatesActe(t.feuille, t.etat, t.services), message == nullptr);
        // The reference still points at the sheet's entry, so this reads what the check left
        // there.
        EXPECT_EQ(a.DateFinTraitement, QString::fromLatin1(attendue));
        t.ihm().verifier();
    }
}

// The age is the difference of the year numbers at the act's date: an act
// entered later is judged on the age the patient had when it was done.
TEST(ControlesActe, AgeDuBeneficiaireALaDateDeLActe) {
    // MCS and MTD ask for at least 16 years, MPJ for at most 16. With a birth year of 2009, an act
    // of 2024 gives 2024 - 2009 = 15, one of 2025 gives 16 and one of 2026 gives 17. The patient
    // thus counts as 16 on 01/01/2025, almost a year before the real birthday.
    struct Cas {
        const char* acte;
        const char* dateActe;
        const char* aujourdhui;
        bool accepte;
    };
    // Born on 31/12/2009: 16 from 01/01/2025.
    const Cas cas[] = {
        {"MCS", "31/12/2024", "31/12/2024", false}, {"MCS", "01/01/2025", "01/01/2025", true},
        {"MCS", "31/12/2024", "02/01/2025", false}, // entered after the birthday year: still refused
        {"MPJ", "01/01/2025", "01/01/2025", true},  {"MPJ", "01/01/2026", "01/01/2026", false},
        {"MPJ", "31/12/2025", "05/01/2026", true}, // entered the next year: the act's age counts
        {"MTD", "31/12/2024", "31/12/2024", false}, {"MTD", "01/01/2025", "01/01/2025", true},
        {"mcs", "31/12/2024", "31/12/2024", true}, // compared exactly
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.acte) + " " + c.dateActe + " " + c.aujourdhui);
        // Two rows have a clock later than the act. They tie the age to the act's year: counted
        // from the clock, the MCS of 31/12/2024 entered on 02/01/2025 would give 16 and pass.
        Controle t(c.aujourdhui);
        t.feuille.DateNaissancePatient = QStringLiteral("31/12/2009");
        // The code is stored exactly as the row spells it, so "mcs" is a known act too and passes
        // because the age rule does not match its lower case.
        t.acte(QString::fromLatin1(c.acte), QString::fromLatin1(c.acte), 3000, 3000, 3000, 3000, {});
        if (!c.accepte)
            t.ihm().attendreMessage(Reponse::OK, QStringLiteral("16 ans"), QStringLiteral("Attention"));
        EXPECT_EQ(t.entrer(c.acte, c.dateActe), c.accepte);
        t.ihm().verifier();
    }
    Controle t;
    t.feuille.DateNaissancePatient = QStringLiteral("inconnue");
    t.acte(QStringLiteral("MCS"), QStringLiteral("MCS"), 3000, 3000, 3000, 3000, {});
    // No age can be worked out from this birth date, and the MCS is refused rather than let
    // through.
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("plus de 16 ans pour un acte MCS"));
    EXPECT_FALSE(t.entrer("MCS", "14/12/2026"));
}

// The bounds are inclusive: 1 and 10 pass within [1; 10] without a question. Outside them the user
// decides: 10,5 is accepted on Oui and refused on Non. A null minimum switches off both bounds, so
// 50 passes a maximum of 10. A null maximum removes the upper bound alone, so 0,5 is still
// questioned against a minimum of 1.
TEST(ControlesActe, BornesDuCoefficient) {
    struct Cas {
        const char* coefficient;
        const char* debut; // nullptr: null
        const char* fin;
        const char* verdict; // nullptr: no question
        Reponse reponse;
        bool accepte;
    };
    const Cas cas[] = {
        {"10", "1", "10", nullptr, Reponse::Oui, true},
        {"1", "1", "10", nullptr, Reponse::Oui, true},
        {"10,5", "1", "10", "supérieure au maximum", Reponse::Non, false},
        {"10,5", "1", "10", "supérieure au maximum", Reponse::Oui, true},
        {"0,5", "1", "10", "inférieure au minimum", Reponse::Non, false},
        {"50", nullptr, "10", nullptr, Reponse::Oui, true}, // no minimum: no bounds
        // No maximum: nothing bounds the coefficient above (not 0).
        {"50", "1", nullptr, nullptr, Reponse::Oui, true},
        {"0,5", "1", nullptr, "inférieure au minimum", Reponse::Non, false},
    };
    // Bounds are stored in millionths, as the base keeps coefficients.
    const auto stocke = [](const char* borne) {
        if (!borne) return db::Valeur();
        // A bound of 10 is written as 10000000, and one of 0,5 would be 500000.
        return db::Valeur(static_cast<std::int64_t>(Taux::lire(QString::fromLatin1(borne))->millioniemes()));
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.coefficient) + " [" + (c.debut ? c.debut : "nul") + "; " +
                     (c.fin ? c.fin : "nul") + "]");
        Controle t;
        // The bounds are read from the dico base, while the act codes are in the group base. The
        // update sets all the rows of K, so no row keeps a delivered bound.
        ContexteTarif::executer(t.dico(),
                                QStringLiteral("UPDATE Reglementation_TABLE_4 SET \"Coef Valeur Debut\" = ?, "
                                               "\"Coef Valeur Fin\" = ? WHERE \"Code Prestation\" = 'K'"),
                                {stocke(c.debut), stocke(c.fin)});
        // The title repeats the coefficient, so a row that expects a question must spell it as the
        // program shows it, with a comma: "10,5".
        if (c.verdict)
            t.ihm().attendreMessage(c.reponse,
                                    QStringLiteral("La valeur du coefficient de l'acte K est ") +
                                        QString::fromUtf8(c.verdict),
                                    QStringLiteral("Règle Tarification R7 pour l'acte K Coef: ") +
                                        QString::fromLatin1(c.coefficient));
        EXPECT_EQ(t.entrer("K", "14/12/2026", c.coefficient), c.accepte);
        t.ihm().verifier();
    }
    // A coefficient typed as 15000 is priced at 9999,99.
    Controle t;
    // The delivered bounds of K apply here, and 15000 is above them, so the question still comes
    // before the act is accepted.
    t.ihm().attendreMessage(Reponse::Oui, QStringLiteral("supérieure au maximum"));
    EXPECT_TRUE(t.entrer("K", "14/12/2026", "15000"));
    EXPECT_EQ(t.feuille.ActeSaisi.Coefficient, coef("9999,99"));
    // The cap must reach the line as well as the entry. Index 1 is the first act.
    EXPECT_EQ(t.feuille.LigneActe.at(1).Coefficient, coef("9999,99"));
}

// For the night the act decides: C takes the majoration, Z does not. For Sundays and holidays the
// date decides: Sunday 13/12 and Christmas pass, Wednesday 09/12 is refused with the day's name in
// the message. Saturday 12/12 depends on the speciality: 1 passes, 19 does not.
TEST(ControlesActe, MajorationsDeNuitEtDuDimanche) {
    struct Cas {
        const char* acte;
        const char* date;
        std::int16_t majoration;
        std::int16_t specialite;
        const char* message;
    };
    const Cas cas[] = {
        {"C", "14/12/2026", kMajorationNuit, 1, nullptr},
        {"Z", "14/12/2026", kMajorationNuit, 1, "n'est pas sujet à majoration"},
        {"C", "13/12/2026", kMajorationDimancheFerie, 1, nullptr}, // a Sunday
        {"C", "25/12/2026", kMajorationDimancheFerie, 1, nullptr}, // Christmas, a Friday
        {"C", "12/12/2026", kMajorationDimancheFerie, 1, nullptr}, // a Saturday
        {"C", "12/12/2026", kMajorationDimancheFerie, 19,
         "Pas de majoration le samedi pour cette spécialité (19) "},
        {"C", "09/12/2026", kMajorationDimancheFerie, 1,
         "Pas de majoration de dimanche ou jour férié (mercredi)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.acte) + " " + c.date);
        // The sheet is dated 31/12/2026 so that the act of 25/12/2026 is not refused as later than
        // the sheet, which would hide the rule tested here.
        Controle t("31/12/2026", c.specialite);
        if (c.message) t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(c.message));
        EXPECT_EQ(t.entrer(c.acte, c.date, "1", c.majoration), c.message == nullptr);
        t.ihm().verifier();
    }
}

TEST(ControlesActe, AutreActeChoisi) {
    Controle t;
    QString acte = QStringLiteral("C");
    QString lettre = QStringLiteral("C");
    QString libelle = QStringLiteral("Consultation");
    // With no selection set, the dialog hands back an empty act code; that counts as a cancel, and
    // the caller's three texts stay as they were.
    EXPECT_FALSE(DemandeActe(t.services, 1, acte, lettre, libelle));
    EXPECT_EQ(acte, QStringLiteral("C"));
    EXPECT_EQ(libelle, QStringLiteral("Consultation"));
    t.fenetres.selection =
        SelectionActe{1, QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("Acte de spécialité")};
    // Once an act is chosen, its code, letter and label replace the caller's texts together.
    EXPECT_TRUE(DemandeActe(t.services, 1, acte, lettre, libelle));
    EXPECT_EQ(acte, QStringLiteral("K"));
    EXPECT_EQ(lettre, QStringLiteral("K"));
    EXPECT_EQ(libelle, QStringLiteral("Acte de spécialité"));
}
