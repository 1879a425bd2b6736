// Pricing of the acts entered: a cotation text read item by item, each item
// checked and priced into act lines, checked against amounts computed by
// hand from the delivered tariffs (from 22/12/2024: C 30,00, K 1,92, Z 1,33,
// AMI 3,15, SPR 2,15, night majoration 35,00, Sunday majoration 19,06).
#include "ContexteTarif.h"
#include "common/FichiersEchange.h"
#include "tariff/ControlesActe.h"
#include "tariff/Cotations.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/Majorations.h"
#include "tariff/MajorationsRadio.h"
#include "tariff/TarificationActe.h"
#include "tariff/TarifsActes.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

const char* const kJour = "14/12/2026"; // a Monday

// Prepares a professional and a sheet ready for pricing. The specialty goes into both the request
// and the sheet, the clock is fixed at 10:00 on the act date, the prescription precedes the act,
// and the patient, born in 1980, is an adult of 46.
struct Saisie : ContexteTarif {
    explicit Saisie(std::int16_t specialite = 1, const char* categorie = "PR") {
        c.ctx.horloge.fixer(QDateTime(jour(kJour), QTime(10, 0)));
        c.ctx.requete.SpecialitePS = specialite;
        c.ctx.requete.CategoriePS = QString::fromLatin1(categorie);
        feuille.SpecialitePSFeuille = specialite;
        feuille.TexteContexteFSE = QStringLiteral("1A");
        feuille.DateElaboration = QString::fromLatin1(kJour);
        feuille.DatePrescription = QStringLiteral("01/01/2026");
        feuille.DateNaissancePatient = QStringLiteral("01/01/1980");
        feuille.Date = QString::fromLatin1(kJour);
    }

    // Enters every item of the cotation as the care sheet applies one, the
    // overrun on its first act; false when an item was refused.
    bool coter(const QString& cotation, Montant depassement = {}, std::int16_t radio = 0,
               const QString& date = QString::fromLatin1(kJour)) {
        QString texte = cotation;
        std::int32_t options = 0;
        // Runs on the whole text before it is split into items. The options it extracts are not
        // used by these tests.
        ExtraitOptionsCotation(texte, options);
        QString item;
        bool accepte = true;
        bool premier = true;
        // Takes one item off the text per turn, split at the plus sign, until a negative result
        // says none is left: "C+K2" gives C, then K2.
        while (ExtraireChamp(texte, item, QStringLiteral("+")) >= 0) {
            const ItemCotation lu = AnalyseCotation(groupe(), item);
            // Resets the entry before it is filled, so that the coefficient, overrun or approval
            // of the previous item does not leak into this one. It also means that a field set on
            // ActeSaisi before coter() does not survive.
            InitSaisieActe(feuille);
            ActeSaisi& a = feuille.ActeSaisi;
            a.DateActe = date;
            a.ActePS = lu.Acte;
            QString complement;
            a.CodeActe = LireLettreClef(groupe(), lu.Acte, complement);
            a.Quantite = lu.Quantite;
            a.Coefficient = lu.Coefficient;
            a.Diviseur = lu.Diviseur;
            // The letter read after the key letter chooses the majoration: N for night, F for
            // Sunday or holiday, anything else none.
            a.IndexMajoration = lu.Complement == u"N"   ? kMajorationNuit
                                : lu.Complement == u"F" ? kMajorationDimancheFerie
                                                        : kSansMajoration;
            // Loads both majoration tariffs for the act's own date, whether or not the item asks
            // for one; IndexMajoration tells which applies.
            TarifMajorationNuitFerie(groupe(), a.TarifMajorationNuit, a.TarifMajorationFerie,
                                     jour(date.toLatin1()));
            a.MajorationsRadio = radio;
            // The overrun goes to the first item entered. With 5 on "C+K2", C comes to 35 and K2
            // stays at 3,84.
            if (premier) a.Depassement = depassement;
            premier = false;
            // The call stands on the left of && so that it runs even after a refusal; the other
            // way round, short-circuiting would skip the items that follow a refused one.
            accepte = ControleDatesActe(feuille, etat, services) && accepte;
        }
        return accepte;
    }

    // Lines are numbered from 1, as in NbActes and LigneRattachee. at() throws on an index outside
    // the container instead of reading past it.
    const LigneActe& ligne(int i) const { return feuille.LigneActe.at(static_cast<std::size_t>(i)); }
};

// One act line expected after pricing. The coefficient is the one left after division, 1,67 for
// K5/3, while the cotation keeps the divisor as typed.
struct LigneAttendue {
    const char* cotation;
    const char* coefficient;
    const char* honoraires;
    const char* base;
};

// One cotation typed and the lines it must produce. An empty list of lines means that the cotation
// is refused and adds nothing to the sheet; radio is a bit mask of the radiology majorations
// requested.
struct CasCotation {
    const char* nom;
    std::int16_t specialite;
    const char* categorie;
    const char* cotation;
    const char* depassement;
    std::int16_t radio;
    std::vector<LigneAttendue> lignes;
};

} // namespace

TEST(TarificationActe, DeLaCotationAuxMontants) {
    // The coefficient is rounded before it is multiplied: 5/3 gives 1,67, and 1,67 × 1,92 =
    // 3,2064, hence 3,21, where the exact quotient would give 3,20. Night is added once, not per
    // unit: 2K N20/2 is 2 × 10 × 1,92 + 35 = 73,4. For radiology, bit 1 adds a line at 20 % of the
    // act's coefficient, bit 2 one at 40 % and bit 4 one at 20 %: Z30 gives Z6 and Z12, Z10 gives
    // Z2 twice. A divisor of 0 gives coefficient 0 and zero amounts.
    const CasCotation cas[] = {
        {"consultation", 1, "PR", "C", "0", 0, {{"C", "1", "30", "30"}}},
        {"deux consultations", 1, "PR", "2C", "0", 0, {{"2C", "1", "60", "60"}}},
        {"consultation de nuit", 1, "PR", "C N", "0", 0, {{"C N", "1", "65", "65"}}},
        {"consultation un dimanche de nuit refusée le lundi", 1, "PR", "C F", "0", 0, {}},
        {"coefficient décimal", 1, "PR", "K6,5", "0", 0, {{"K6,5", "6,5", "12,48", "12,48"}}},
        {"coefficient divisé, arrondi au centième",
         1,
         "PR",
         "K5/3",
         "0",
         0,
         {{"K5/3", "1,67", "3,21", "3,21"}}},
        {"quantité, nuit et diviseur", 1, "PR", "2K N20/2", "0", 0, {{"2K N20/2", "10", "73,4", "73,4"}}},
        {"K30 de nuit: 10 % relevé au tarif", 1, "PR", "K N30", "0", 0, {{"K N30", "30", "92,6", "92,6"}}},
        {"diviseur /0", 1, "PR", "K12/0", "0", 0, {{"K12/0", "0", "0", "0"}}},
        {"dépassement sur le premier acte",
         1,
         "PR",
         "C+K2",
         "5",
         0,
         {{"C", "1", "35", "30"}, {"K2", "2", "3,84", "3,84"}}},
        {"radiologie et deux majorations",
         1,
         "PR",
         "Z30",
         "0",
         1 | 2,
         {{"Z30", "30", "39,9", "39,9"}, {"Z6", "6", "7,98", "7,98"}, {"Z12", "12", "15,96", "15,96"}}},
        {"radiologie avec dépassement: sur l'acte seul",
         1,
         "PR",
         "Z30",
         "10",
         1,
         {{"Z30", "30", "49,9", "39,9"}, {"Z6", "6", "7,98", "7,98"}}},
        {"radiologie: enfant et sans plâtre",
         1,
         "PR",
         "Z10",
         "0",
         1 | 4,
         {{"Z10", "10", "13,3", "13,3"}, {"Z2", "2", "2,66", "2,66"}, {"Z2", "2", "2,66", "2,66"}}},
        {"prothèse et son forfait",
         19,
         "PR",
         "SPR30+FDA",
         "100",
         0,
         {{"SPR30", "30", "164,5", "64,5"}, {"FDA", "1", "0", "0"}}},
        {"forfait seul refusé", 19, "PR", "FDA", "0", 0, {}},
        {"acte infirmier", 24, "AM", "AMI4,5", "0", 0, {{"AMI4,5", "4,5", "14,18", "14,18"}}},
        {"acte infirmier fractionné après une nuit: sans majoration",
         24,
         "AM",
         "AMI N2+AMI N4/2",
         "0",
         0,
         {{"AMI N2", "2", "41,3", "41,3"}, {"AMI4/2", "2", "6,3", "6,3"}}},
        {"acte de radiologie de nuit refusé (R14)", 1, "PR", "Z N10", "0", 0, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Saisie s(c.specialite, c.categorie);
        const bool refus = c.lignes.empty();
        // Messages are queued before coter(), which triggers them. QByteArray makes the comparison
        // one of contents; == between two const char pointers would compare addresses.
        if (QByteArray(c.cotation) == "C F")
            s.ihm().attendreMessage(Reponse::OK,
                                    QStringLiteral("Pas de majoration de dimanche ou jour férié"));
        if (QByteArray(c.cotation) == "FDA")
            s.ihm().attendreMessage(Reponse::OK, QStringLiteral("aucun acte n'a encore été saisi"));
        if (QByteArray(c.cotation) == "Z N10")
            s.ihm().attendreMessage(Reponse::OK, QStringLiteral("n'est pas sujet à majoration"),
                                    QStringLiteral("Règle Tarification R14"));
        EXPECT_EQ(s.coter(QString::fromUtf8(c.cotation), euros(c.depassement), c.radio), !refus);
        // Fatal, because the loop below reads one line per expected entry and must not run on a
        // shorter sheet.
        ASSERT_EQ(s.feuille.NbActes, static_cast<std::int16_t>(c.lignes.size()));
        for (std::size_t i = 0; i < c.lignes.size(); ++i) {
            const LigneActe& l = s.ligne(static_cast<int>(i) + 1);
            const LigneAttendue& a = c.lignes[i];
            // The cotation is rebuilt from what was priced, not copied from the input: AMI N4/2
            // loses its night majoration and comes out as AMI4/2.
            EXPECT_EQ(l.Cotation, QString::fromLatin1(a.cotation)) << i + 1;
            EXPECT_EQ(l.Coefficient, coef(a.coefficient)) << i + 1;
            // Fees include the overrun and the base does not: SPR30 with an overrun of 100 is 64,5
            // + 100 = 164,5 in fees on a base of 64,5. A night majoration counts in both, as C N
            // shows with 30 + 35 = 65 twice.
            EXPECT_EQ(l.MontantHonoraires, euros(a.honoraires)) << i + 1;
            EXPECT_EQ(l.BaseRemboursement, euros(a.base)) << i + 1;
            EXPECT_EQ(l.DateActe, QString::fromLatin1(kJour));
        }
        s.ihm().verifier();
    }
}

TEST(TarificationActe, ForfaitDentaireLieASonActe) {
    Saisie s(19);
    ASSERT_TRUE(s.coter(QStringLiteral("SPR30+FDA"), euros("100")));
    // The link is kept in both directions, each line holding the other's number, so a change to
    // one line has to keep the two in step.
    EXPECT_EQ(s.ligne(1).LigneRattachee, 2);
    EXPECT_EQ(s.ligne(2).LigneRattachee, 1);
    // A dentist's prosthesis is priced at the sheet's latest act date.
    EXPECT_EQ(s.feuille.DateTarif, jour(kJour));
}

TEST(TarificationActe, ActeInconnuNAjouteRienEtNEstPasAccepte) {
    Saisie s;
    s.feuille.ActeSaisi.DateActe = QString::fromLatin1(kJour);
    // The blanks around XX are deliberate: the message quotes ActePS as typed, hence the double
    // spaces in the expected text, while CodeActe holds the bare code.
    s.feuille.ActeSaisi.ActePS = QStringLiteral(" XX ");
    s.feuille.ActeSaisi.CodeActe = QStringLiteral("XX");
    s.ihm().attendreMessage(Reponse::OK, QStringLiteral("Acte  XX  inconnu de la table 'CODES ACTES'"),
                            QStringLiteral("Recherche du tarif"));
    // The act did not join the sheet: the act-line dialog must stay open.
    EXPECT_FALSE(ControleDatesActe(s.feuille, s.etat, s.services));
    EXPECT_EQ(s.feuille.NbActes, 0);
}

TEST(TarificationActe, MajorationRadioSansSaLigneDeTauxNeFacturePasDeuxFois) {
    Saisie s;
    ContexteTarif::executer(s.dico(), QStringLiteral("DELETE FROM MAJ_RADIO WHERE Code = 2"));
    // Three majorations are requested but the row of the second is gone, so three lines are
    // expected instead of four: the act, then the first and third majorations.
    ASSERT_TRUE(s.coter(QStringLiteral("Z30"), {}, 1 | 2 | 4));
    ASSERT_EQ(s.feuille.NbActes, 3);
    EXPECT_EQ(s.ligne(2).Cotation, QStringLiteral("Z6"));
    EXPECT_EQ(s.ligne(3).Cotation, QStringLiteral("Z6")); // the third, on the act's own coefficient
    // The entry is left with the coefficient of the last majoration. The third one was still
    // worked out from the act's 30, giving 6; 20 % of the first majoration's 6 would have given
    // 1,2.
    EXPECT_EQ(s.feuille.ActeSaisi.Coefficient, coef("6"));

    Saisie sansTable;
    ContexteTarif::executer(sansTable.dico(), QStringLiteral("DROP TABLE MAJ_RADIO"));
    sansTable.ihm().attendreMessage(Reponse::OK, QStringLiteral("Impossible de lire la table 'MAJ_RADIO'"),
                                    QStringLiteral("Majoration radio"));
    // Without the table the act is still accepted and priced, and the sheet gets no majoration
    // line.
    ASSERT_TRUE(sansTable.coter(QStringLiteral("Z30"), {}, 1));
    EXPECT_EQ(sansTable.feuille.NbActes, 1);
}

TEST(TarificationActe, QuestionDeLaMajorationDeMaintienADomicile) {
    // The question depends on the coefficient after division: 3,1/2 is 1,55 and prompts it, a
    // whole 3 does not, and neither does the same 1,55 at night. Where no question is expected,
    // the answer in the row goes unused.
    const std::tuple<const char*, bool, Reponse, std::int32_t> cas[] = {
        {"V3,1/2", true, Reponse::Oui, kCalculMajorationMaintienDomicile}, // 1,55
        {"V3,1/2", true, Reponse::Non, 0},
        {"V N3,1/2", false, Reponse::Oui, 0}, // not at night
        {"V3", false, Reponse::Oui, 0},
    };
    for (const auto& [cotation, question, reponse, indicateurs] : cas) {
        SCOPED_TRACE(cotation);
        Saisie s;
        // The visit's coefficient lies outside its bounds: confirmed.
        s.ihm().attendreMessage(Reponse::Oui, QStringLiteral("supérieure au maximum"));
        // Queued after the confirmation of the coefficient, in the order the two messages appear
        // while the act is entered.
        if (question)
            s.ihm().attendreMessage(reponse,
                                    QStringLiteral("Le coefficient 1,55 de l'acte V concerne t'il une MMD ?"),
                                    QStringLiteral("Majoration de Maintien à Domicile ?"));
        ASSERT_TRUE(s.coter(QString::fromLatin1(cotation)));
        // A Yes sets the indicator on the act line; a No still accepts the act, with no indicator.
        EXPECT_EQ(s.ligne(1).IndicateursCalcul, indicateurs);
        s.ihm().verifier();
    }
}

TEST(TarificationActe, DepassementTireDuTotal) {
    // The tariff share is taken off the total: K10 is 19,20, so a total of 50 leaves an overrun of
    // 30,80, and a total of 10 gives 0, not a negative amount.
    const std::tuple<const char*, const char*, const char*> cas[] = {
        {"K10", "50", "30,8"}, // 50 - 1,92 × 10
        {"K10", "10", "0"},    // a total below the tariff: no overrun
        {"K12/0", "50", "0"},  // coefficient 0: the typed overrun stays (none here)
    };
    for (const auto& [cotation, total, depassement] : cas) {
        SCOPED_TRACE(cotation);
        Saisie s;
        QString texte = QString::fromLatin1(cotation);
        const ItemCotation lu = AnalyseCotation(s.groupe(), texte);
        ActeSaisi& a = s.feuille.ActeSaisi;
        a.DateActe = QString::fromLatin1(kJour);
        a.ActePS = lu.Acte;
        a.CodeActe = lu.Acte;
        a.Coefficient = lu.Coefficient;
        a.Diviseur = lu.Diviseur;
        // Set directly on the entry and priced through TarificationActe(), because coter() resets
        // the entry and has no parameter for a total.
        a.TotalDepense = euros(total);
        ASSERT_TRUE(TarificationActe(s.feuille, s.etat, s.services));
        EXPECT_EQ(s.ligne(1).MontantDepassement, euros(depassement));
        // The total is cleared once it has been turned into an overrun, so pricing the same entry
        // again does not apply it a second time.
        EXPECT_TRUE(a.TotalDepense.estNul());
    }
}

TEST(TarificationActe, AgrementRadio) {
    Saisie s;
    s.feuille.radio = QStringList{QStringLiteral("A1"), QStringLiteral("A2")};
    // Answers are taken in order: a cancelled choice first, then A2. Two devices are on file, so a
    // choice has to be made.
    s.fenetres.appareils = {std::nullopt, QStringLiteral("A2")};
    ASSERT_TRUE(s.coter(QStringLiteral("Z10")));
    // Cancelling the choice does not refuse the act; its line is added with an empty approval
    // number.
    EXPECT_EQ(s.ligne(1).AgrementRadio, QString()); // cancelled
    ASSERT_TRUE(s.coter(QStringLiteral("Z10")));    // asked again
    EXPECT_EQ(s.ligne(2).AgrementRadio, QStringLiteral("A2"));
    EXPECT_EQ(s.fenetres.appels.count(QStringLiteral("F_VIT_Z")), 2);
    // Once chosen, the same act entry keeps it: its majoration lines too.
    s.feuille.ActeSaisi.AgrementRadio = QStringLiteral("A2");
    s.feuille.ActeSaisi.Coefficient = coef("6");
    ASSERT_TRUE(TarificationActe(s.feuille, s.etat, s.services));
    EXPECT_EQ(s.ligne(3).AgrementRadio, QStringLiteral("A2"));
    EXPECT_EQ(s.fenetres.appels.count(QStringLiteral("F_VIT_Z")), 2);

    // With a single device on file its number is used without a dialog: no answer is queued here.
    // K2 gets none, as it is not a radiology act.
    Saisie seul;
    seul.feuille.radio = QStringList{QStringLiteral("A9")};
    ASSERT_TRUE(seul.coter(QStringLiteral("Z10+K2")));
    EXPECT_EQ(seul.ligne(1).AgrementRadio, QStringLiteral("A9"));
    EXPECT_EQ(seul.ligne(2).AgrementRadio, QString());
}

TEST(TarificationActe, EntentePrealableDemandeeParLaReglementation) {
    Saisie s(19);
    // One answer for each of the first three ORT90 entries: an agreement with its date and number,
    // code 9 with nothing else, and a cancelled dialog.
    s.fenetres.ententes = {
        EntentePrealable{QStringLiteral("4"), QStringLiteral("02/12/2026"), QStringLiteral("123")},
        EntentePrealable{QStringLiteral("9"), {}, {}}, std::nullopt};
    ASSERT_TRUE(s.coter(QStringLiteral("ORT90")));
    // The indicator is the code, the date as eight digits and the number end to end: 4, 02122026
    // and 123.
    EXPECT_EQ(s.ligne(1).IndicateurEP, QStringLiteral("402122026123"));
    // The dialog started from a blank code and the act's date.
    EXPECT_EQ(s.fenetres.appels.at(0), QStringLiteral("F_VIT_ENT ORT  |14/12/2026|"));
    ASSERT_TRUE(s.coter(QStringLiteral("ORT90"))); // not subject to agreement
    EXPECT_EQ(s.ligne(2).IndicateurEP, QString());
    ASSERT_TRUE(s.coter(QStringLiteral("ORT90"))); // cancelled
    EXPECT_EQ(s.ligne(3).IndicateurEP, QString());
    ASSERT_TRUE(s.coter(QStringLiteral("ORT50"))); // a coefficient the regulation does not list
    // The count stays at 3: a coefficient of 50 is not listed for ORT, so the fourth act opens no
    // dialog.
    EXPECT_EQ(s.fenetres.appels.size(), 3);
}

TEST(TarificationActe, SaisiesAnnexes) {
    Saisie s;
    s.fenetres.sousTraitants = {QStringLiteral("123456782010202")};
    s.fenetres.complements = {ComplementPrestation{QStringLiteral("035"), QStringLiteral("31/02/2020"),
                                                   QStringLiteral("12345678901234567890")},
                              std::nullopt};
    // The performer asked for ("?"), its answer on the line.
    s.feuille.ActeSaisi = ActeSaisi();
    s.feuille.ActeSaisi.DateActe = QString::fromLatin1(kJour);
    s.feuille.ActeSaisi.ActePS = QStringLiteral("C");
    s.feuille.ActeSaisi.CodeActe = QStringLiteral("C");
    s.feuille.ActeSaisi.SousTraitant = QStringLiteral("?");
    s.feuille.ActeSaisi.NumeroDent = QStringLiteral("36");
    s.feuille.ActeSaisi.CodeExoSpecif = -2;
    ASSERT_TRUE(TarificationActe(s.feuille, s.etat, s.services));
    EXPECT_EQ(s.ligne(1).IndicateurST, QStringLiteral("123456782010202"));
    // The answer also replaces the question mark in the entry, so pricing that entry again has a
    // performer already.
    EXPECT_EQ(s.feuille.ActeSaisi.SousTraitant, QStringLiteral("123456782010202"));
    EXPECT_EQ(s.ligne(1).IndicateurDT, QStringLiteral("36"));
    EXPECT_EQ(s.ligne(1).CodeExoSpecif, QStringLiteral("-2"));

    // Imaging complement of a technical forfait: a date that is no date
    // gives 8 blanks, the approval is cut to 17 characters.
    s.acte(QStringLiteral("FTN"), QStringLiteral("FTN"), 5000, 5000, 5000, 5000, {});
    // Starts from a blank entry so that the performer, tooth and exemption code of the
    // consultation do not reach the technical forfait.
    s.feuille.ActeSaisi = ActeSaisi();
    s.feuille.ActeSaisi.DateActe = QString::fromLatin1(kJour);
    s.feuille.ActeSaisi.ActePS = QStringLiteral("FTN");
    s.feuille.ActeSaisi.CodeActe = QStringLiteral("FTN");
    ASSERT_TRUE(TarificationActe(s.feuille, s.etat, s.services));
    // The positions are fixed: 3 characters of code, 8 for the date, then 17 for the approval.
    // 31/02/2020 does not exist, so its 8 places are filled with blanks and the approval still
    // starts in the twelfth position.
    EXPECT_EQ(s.ligne(2).IndicateurFT, QStringLiteral("035        12345678901234567"));
    // The same entry is priced again and the dialog comes back, so the answer given for the
    // previous line was not kept in the entry. Cancelling it still adds the line, with an empty
    // complement.
    ASSERT_TRUE(TarificationActe(s.feuille, s.etat, s.services)); // cancelled
    EXPECT_EQ(s.ligne(3).IndicateurFT, QString());
    s.feuille.ActeSaisi.CodeDMT = QStringLiteral("753");
    ASSERT_TRUE(TarificationActe(s.feuille, s.etat, s.services)); // given: no dialog
    EXPECT_EQ(s.ligne(4).IndicateurFT, QStringLiteral("753"));
    EXPECT_EQ(s.fenetres.appels.count(QStringLiteral("F_VIT_DMT")), 2);
}

TEST(TarificationActe, TarifDAutoriteHorsConvention) {
    Saisie s;
    // Replaces the 1A set by the fixture, the one difference from an ordinary consultation, before
    // the act is priced.
    s.feuille.TexteContexteFSE = QStringLiteral("0A");
    ASSERT_TRUE(s.coter(QStringLiteral("C")));
    // The fee stays the act's; the base is the authority tariff.
    EXPECT_EQ(s.ligne(1).MontantHonoraires, euros("30"));
    EXPECT_EQ(s.ligne(1).BaseUnitaire, LireTarifAutorite(s.dico(), s.ihm(), QStringLiteral("C"), 1,
                                                         QStringLiteral("0A"), jour(kJour)));
}
