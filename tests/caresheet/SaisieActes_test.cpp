// How acts reach the care sheet and leave it: the act addition and its
// options, the host's pre-coded cotation, typed and stored cotations, the
// list of dates, the removal of acts (with the dental forfait links), the
// travel allowances and the cotation of the whole sheet. Amounts are
// checked against values computed by hand from the tariffs below.
#include "caresheet/DeplacementsFeuille.h"
#include "caresheet/SaisieActes.h"
#include "caresheet/SaisieDates.h"
#include "common/MonnaieCourante.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "tariff/ContexteTarif.h"
#include "tariff/ControlesActe.h"
#include "tariff/MontantsFeuille.h"
#include "tariff/TarifsActes.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// The act-line dialog validated as the act stands, or closed.
class FenetresValidees : public DialoguesTarificationDeTest {
public:
    ContexteExecution* ctx = nullptr;
    bool valider = true;
    int ouvertures = 0;
    void F_VIT_QT(FeuilleSoins& f) override {
        ++ouvertures;
        f.ActeModifie = !(valider && ControleDatesActe(f, Tarification(*ctx), ServicesTarificationDe(*ctx)));
    }
};

// Dr Martin's sheet (discipline 1) of 14/12/2026 in euros, with the acts
// C 25 €, K 1,92 € (a quick-entry act), V 30 €, CS 30 €, the travel flat fee
// ID 3,50 € and the kilometre IK 0,61 €.
struct Saisie : ContexteTarif {
    ContexteExecution& ctx = c.ctx;
    FeuilleSoins& f = Feuille(c.ctx);
    std::shared_ptr<FenetresValidees> dialogues = std::make_shared<FenetresValidees>();
    FenetresValidees& tarif = *dialogues;

    Saisie() {
        ctx.horloge.fixer(QDateTime(jour("14/12/2026"), QTime(10, 0)));
        ctx.requete.SpecialitePS = 1;
        ctx.requete.CategoriePS = QStringLiteral("MD");
        FixeMonnaie(ctx.requete, kMonnaieEuro);
        dialogues->ctx = &ctx;
        Tarification(ctx).fenetres = dialogues;
        f.SpecialitePSFeuille = 1;
        f.TexteContexteFSE = QStringLiteral("1A");
        f.DateElaboration = f.DateDuJour = f.Date = QStringLiteral("14/12/2026");
        f.DatePrescription = QStringLiteral("01/01/2000");
        f.DateNaissancePatient = QStringLiteral("01/01/1980");
        f.ZoneIK = 1;
        f.NbDatesSurPlace = 1;
        f.DatesSurPlace = {QString(), f.Date};
        f.Code_LIEU = 1;
        acte(QStringLiteral("C"), QStringLiteral("C"), 2500, 2500, 2500, 2500, QString());
        acte(QStringLiteral("K"), QStringLiteral("K"), 192, 192, 192, 192, QString());
        executer(groupe(),
                 QStringLiteral("UPDATE \"CODES ACTES\" SET saisie_rapide = 1 WHERE \"Code Acte\" = 'K'"));
        acte(QStringLiteral("V"), QStringLiteral("V"), 3000, 3000, 3000, 3000, QString());
        acte(QStringLiteral("CS"), QStringLiteral("CS"), 3000, 3000, 3000, 3000, QString());
        acte(QStringLiteral("*ID"), QStringLiteral(" "), 350, 350, 350, 350, QString());
        acte(QStringLiteral("*IK"), QStringLiteral(" "), 61, 61, 61, 61, QString());
        f.LigneID[0].Code = QStringLiteral("ID");
        f.LigneIK1[0].Code = QStringLiteral("IK");
        ChargeTarifsActe(f, Tarification(ctx), groupe(), ihm());
        AppliqueTarifsALaDate(f, Tarification(ctx), jour("14/12/2026"));
        f.fpListe_Actes.ajouter(QStringLiteral("< Autre acte >\t \t\t\t"));
        for (const char* a : {"C", "K", "V", "CS"})
            f.fpListe_Actes.ajouter(QString::fromLatin1(a) + u'\t' + QString::fromLatin1(a) + u'\t' + u'\t' +
                                    u'\t' + QString::fromLatin1(a));
    }
    bool ajouter(const QString& acte, const QString& date = QStringLiteral("14/12/2026"),
                 bool fenetre = false) {
        AjoutActe a;
        a.bAfficherFen = fenetre;
        a.Acte1 = acte;
        a.sDateExec = date;
        return AJOUT_ACTE(ctx, a);
    }
    const LigneActe& l(int i) const { return f.LigneActe.at(static_cast<std::size_t>(i)); }
    // "cotation fee" of each act line, in order.
    std::string lignes() const {
        QStringList t;
        for (int i = 1; i <= f.NbActes; ++i)
            t << l(i).Cotation + u' ' + FormatMontant2(l(i).MontantHonoraires) + u' ' + l(i).DateActe.left(5);
        return t.join(QStringLiteral(" | ")).toStdString();
    }
    void choisirActe(const char* code) {
        for (int i = 0; i < f.fpListe_Actes.Lignes.size(); ++i)
            if (f.fpListe_Actes.cellule(i, 1) == QLatin1String(code)) f.fpListe_Actes.Selection = i;
    }
};

} // namespace

TEST(SaisieActes, OptionsDeLActeAjoute) {
    struct Cas {
        const char* acte;
        const char* qte;
        const char* depass;
        const char* complement;
        std::int32_t quantite;
        const char* qualificatif;
        const char* depassement;
        const char* honoraires;
        const char* duJour; // a free act adds nothing
    };
    const Cas cas[] = {
        {"C N", "1", "", "N", 1, "", "0,00", "60,00", "60,00"}, // night majoration *MN 35 €
        {"C X", "1", "", "", 1, "", "0,00", "25,00", "25,00"},  // another complement: none
        {"C  N", "1", "", "", 1, "", "0,00", "25,00", "25,00"}, // two blanks: none
        {"C", "2,5", "", "", 2, "", "0,00", "50,00", "50,00"},  // half to even
        {"C", "3,5", "", "", 4, "", "0,00", "100,00", "100,00"},
        {"C", "1", "DE=15", "", 1, "E", "15,00", "40,00", "40,00"},
        {"C", "1", "GR=12", "", 1, "G", "0,00", "25,00", "0,00"},
        {"C", "1", "XX=12", "", 1, "", "12,00", "37,00", "37,00"}, // qualifier unchanged, amount kept
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.acte + std::string(" ") + k.depass);
        Saisie t;
        t.acte(QStringLiteral("*MN"), QStringLiteral(" "), 3500, 3500, 3500, 3500, QString());
        AjoutActe a;
        a.bAfficherFen = false;
        a.Acte1 = QString::fromLatin1(k.acte);
        a.qte = coef(k.qte);
        a.Depass = QString::fromLatin1(k.depass);
        a.sDateExec = QStringLiteral("14/12/2026");
        ASSERT_TRUE(AJOUT_ACTE(t.ctx, a));
        ASSERT_EQ(t.f.NbActes, 1);
        EXPECT_EQ(t.l(1).Complement, QString::fromLatin1(k.complement));
        EXPECT_EQ(t.l(1).Quantite, k.quantite);
        EXPECT_EQ(t.l(1).QualificatifDepense, QString::fromLatin1(k.qualificatif));
        EXPECT_EQ(FormatMontant2(t.l(1).MontantDepassement), QString::fromLatin1(k.depassement));
        EXPECT_EQ(FormatMontant2(t.l(1).MontantHonoraires), QString::fromLatin1(k.honoraires));
        EXPECT_EQ(t.f.Montant_reglement_Date, QString::fromLatin1(k.duJour));
    }
}

TEST(SaisieActes, UneSeuleMajorationParDate) {
    Saisie t;
    t.acte(QStringLiteral("*MN"), QStringLiteral(" "), 3500, 3500, 3500, 3500, QString());
    ASSERT_TRUE(t.ajouter(QStringLiteral("C N")));
    ASSERT_TRUE(t.ajouter(QStringLiteral("C N")));
    EXPECT_EQ(t.l(2).Complement, QString());
    EXPECT_TRUE(t.f.ActeSaisi.MajorationVerrouillee);
    EXPECT_EQ(t.f.Montant_reglement_Date, QStringLiteral("85,00"));
}

TEST(SaisieActes, RefusSansLigneAjoutee) {
    Saisie t;
    EXPECT_FALSE(t.ajouter(QStringLiteral("ZZZ"))); // unknown: silently
    t.dialogues->valider = false;
    EXPECT_FALSE(t.ajouter(QStringLiteral("C"), QStringLiteral("14/12/2026"), true)); // dialog closed
    EXPECT_EQ(t.f.NbActes, 0);
    EXPECT_EQ(t.dialogues->ouvertures, 1);
    Tarification(t.ctx).fenetres.reset(); // no act-line window registered: closed
    EXPECT_FALSE(t.ajouter(QStringLiteral("C"), QStringLiteral("14/12/2026"), true));
    EXPECT_EQ(t.f.NbActes, 0);
}

TEST(SaisieActes, BoutonEtDoubleClicDeLaListe) {
    Saisie t;
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Aucun acte n'a été sélectionné."),
                            QStringLiteral("Attention"));
    AjouterActeSelectionne(t.ctx, false);
    t.choisirActe("K");
    AjouterActeSelectionne(t.ctx, false); // the button: the dialog
    EXPECT_EQ(t.dialogues->ouvertures, 1);
    AjouterActeSelectionne(t.ctx, true); // double click on a quick-entry act: none
    EXPECT_EQ(t.dialogues->ouvertures, 1);
    t.choisirActe("C");
    AjouterActeSelectionne(t.ctx, true); // not a quick-entry act: the dialog
    EXPECT_EQ(t.dialogues->ouvertures, 2);
    EXPECT_EQ(t.lignes(), std::string("K 1,92 14/12 | K 1,92 14/12 | C 25,00 14/12"));
    EXPECT_FALSE(t.f.ActeChoisiDansListe);
}

TEST(SaisieActes, ActesDePlusieursDates) {
    Saisie t;
    ASSERT_TRUE(t.ajouter(QStringLiteral("C")));
    EXPECT_TRUE(t.f.DateVisible);
    ASSERT_TRUE(t.ajouter(QStringLiteral("K"), QStringLiteral("12/12/2026")));
    EXPECT_FALSE(t.f.DateVisible);
    EXPECT_TRUE(t.f.fpDateVisible);
    EXPECT_EQ(t.f.fpDate, (QStringList{QStringLiteral("14/12/2026"), QStringLiteral("12/12/2026")}));
    EXPECT_EQ(t.f.fpDateSelection, 1);
    EXPECT_EQ(t.f.DatesSurPlace.mid(1),
              (QStringList{QStringLiteral("14/12/2026"), QStringLiteral("12/12/2026")}));
    EXPECT_EQ(t.f.Montant_reglement_Date, QStringLiteral("1,92"));
    EXPECT_EQ(t.f.Montant_reglement, QStringLiteral("26,92"));
    // Back to the first date: a third act there adds no row.
    t.f.fpDateSelection = 0;
    ASSERT_TRUE(t.ajouter(QStringLiteral("CS")));
    EXPECT_EQ(t.f.fpDate.size(), 2);
    EXPECT_EQ(t.f.fpDateSelection, 0);
    EXPECT_EQ(GetDatesActesTriees(t.f), QStringLiteral("12/12/2026|14/12/2026|"));
    EXPECT_EQ(GetCotationComplete(t.f), QStringLiteral("K + C+CS"));
    EXPECT_TRUE(ActeUtiliseEnCotation(t.f, QStringLiteral(" K "), QString()));
    EXPECT_FALSE(ActeUtiliseEnCotation(t.f, QStringLiteral("K"), QStringLiteral("14/12/2026")));
    EXPECT_TRUE(ActeUtiliseEnCotation(t.f, QStringLiteral("CS"), QStringLiteral("14/12/2026")));
}

TEST(SaisieActes, UneVisiteOteLaMentionSurPlace) {
    Saisie t;
    ASSERT_TRUE(t.ajouter(QStringLiteral("C")));
    EXPECT_EQ(t.f.NbDatesSurPlace, 1);
    ASSERT_TRUE(t.ajouter(QStringLiteral("V")));
    EXPECT_EQ(t.f.NbDatesSurPlace, 0);
    EXPECT_EQ(t.f.Code_LIEU, 0);
}

TEST(SaisieActes, CotationPrecodee) {
    struct Cas {
        const char* cotation;
        const char* lignes;
        std::int32_t km;
        std::int32_t forfaits;
    };
    const Cas cas[] = {
        {"C", "C 25,00 14/12", 0, 0},
        {"@@QT2@C@", "2C 50,00 14/12", 0, 0},
        {"C@QT2", "C 25,00 14/12", 0, 0}, // a tag after the last act is ignored
        {"CF3/2@K", "K3/2 2,88 14/12", 0, 0},
        {"cf1.5@K", "K1,5 2,88 14/12", 0, 0},
        {"DT12122026@C@K@DT13122026@CS", "C 25,00 12/12 | K 1,92 12/12 | CS 30,00 13/12", 0, 0},
        {"-C@DE=15@C", "C 25,00 14/12 | C 40,00 14/12", 0, 0},
        {"V@QT12@IK@ID", "V 30,00 14/12", 12, 1},
        {"C@ik", "C 25,00 14/12", 0, 0}, // an unknown act code
        {"C@EXZ@K", "C 25,00 14/12 | K 1,92 14/12", 0, 0},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.cotation);
        Saisie t;
        t.f.CotationPrecodee = QString::fromLatin1(k.cotation);
        InterpreterCotationPrecodee(t.ctx);
        EXPECT_EQ(t.lignes(), std::string(k.lignes));
        EXPECT_EQ(t.f.NbLignesIK1, k.km ? 1 : 0);
        if (k.km) {
            EXPECT_EQ(t.f.LigneIK1.at(1).NbKm, k.km);
        }
        EXPECT_EQ(t.f.NbLignesID, k.forfaits);
        if (k.km || k.forfaits) {
            EXPECT_EQ(t.f.Code_LIEU, 0);
        }
        EXPECT_FALSE(t.f.ActeChoisiDansListe);
    }
    // The prior agreement of "EP": one beginning with 9 is ignored.
    Saisie t;
    t.f.CotationPrecodee = QStringLiteral("EP4151220260001@EP9@C@EP9@C");
    InterpreterCotationPrecodee(t.ctx);
    ASSERT_EQ(t.f.NbActes, 2);
    EXPECT_EQ(t.l(1).IndicateurEP.left(9), QStringLiteral("415122026"));
    EXPECT_EQ(t.l(2).IndicateurEP, QString());
    // The visit 30 €, 12 km and the flat fee: 30 + 7,32 + 3,50.
    Saisie d;
    d.f.CotationPrecodee = QStringLiteral("V@QT12@IK@ID");
    InterpreterCotationPrecodee(d.ctx);
    EXPECT_EQ(d.f.DU_Date, QStringLiteral("40,82"));
    EXPECT_EQ(GetCotationComplete(d.f), QStringLiteral("V+ID+12IK"));
}

TEST(SaisieActes, CotationTapeeOuStockee) {
    Saisie t;
    QString cotation = QStringLiteral("C N+K N6,5+ZZ+2CS");
    t.acte(QStringLiteral("*MN"), QStringLiteral(" "), 3500, 3500, 3500, 3500, QString());
    InsererCotation(t.ctx, cotation, QStringLiteral("DE=5"));
    // The night complement goes with the first act only; the overrun too.
    EXPECT_EQ(t.lignes(), std::string("C N 65,00 14/12 | K6,5 12,48 14/12 | 2CS 60,00 14/12"));

    // A stored cotation of the same name replaces the row, in the table and
    // in the list.
    Saisie s;
    s.tarif.cotation = SaisieCotation{{}, false, QStringLiteral("Visite"), false, QStringLiteral("V+K2"), {}};
    NouvelleCotationStockee(s.ctx);
    s.tarif.cotation = SaisieCotation{
        {}, false, QStringLiteral("Visite"), false, QStringLiteral("V+K3"), QStringLiteral("D=4,00")};
    NouvelleCotationStockee(s.ctx);
    ASSERT_EQ(s.f.fpListActesComposes.Lignes.size(), 1);
    EXPECT_EQ(s.f.fpListActesComposes.Lignes.at(0),
              (QStringList{QStringLiteral("Visite"), QStringLiteral("V+K3"), QStringLiteral("D=4,00")}));
    EXPECT_EQ(s.lire(s.groupe(), QStringLiteral("SELECT COUNT(*) FROM COTATIONS")), QStringLiteral("1"));
    s.f.fpListActesComposes.Selection = 0;
    AppliquerCotationStockee(s.ctx);
    EXPECT_EQ(s.lignes(), std::string("V 34,00 14/12 | K3 5,76 14/12"));
    EXPECT_EQ(s.f.DU_Date, QStringLiteral("39,76"));

    s.ihm().attendreMessage(Reponse::Non, QStringLiteral("Confirmez-vous la suppression de la cotation"));
    SupprimerCotationStockee(s.ctx);
    EXPECT_EQ(s.f.fpListActesComposes.Lignes.size(), 1);
    s.ihm().attendreMessage(Reponse::Oui, QStringLiteral("Confirmez-vous la suppression de la cotation"));
    SupprimerCotationStockee(s.ctx);
    EXPECT_TRUE(s.f.fpListActesComposes.Lignes.isEmpty());
    EXPECT_EQ(s.lire(s.groupe(), QStringLiteral("SELECT COUNT(*) FROM COTATIONS")), QStringLiteral("0"));
    s.ihm().attendreMessage(Reponse::OK, QStringLiteral("Aucune cotation n'a été sélectionnée"));
    ModifierCotationStockee(s.ctx);
}

TEST(SaisieActes, SuppressionDUnActeOuDeLaDate) {
    Saisie t;
    t.choisirActe("K");
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Aucun acte K  n'a été saisi au 14/12/2026"),
                            QStringLiteral("Suppression d'acte"));
    SupprimerActe(t.ctx, false);
    ASSERT_TRUE(t.ajouter(QStringLiteral("V")));
    ASSERT_TRUE(t.ajouter(QStringLiteral("K")));
    ASSERT_TRUE(t.ajouter(QStringLiteral("K")));
    ASSERT_TRUE(t.ajouter(QStringLiteral("C"), QStringLiteral("12/12/2026")));
    t.f.fpDateSelection = 0;
    SupprimerActe(t.ctx, false);
    EXPECT_EQ(t.lignes(), std::string("V 30,00 14/12 | C 25,00 12/12"));
    // Every act of 14/12 with its allowances: the date leaves the list.
    t.f.KM1 = QStringLiteral("10");
    ValiderSaisieIK(t.ctx, 1);
    t.f.Forfait = 1;
    Saisie_ID(t.ctx);
    ASSERT_EQ(t.f.NbLignesIK1, 1);
    ASSERT_EQ(t.f.NbLignesID, 1);
    t.ihm().attendreMessage(Reponse::Oui,
                            QStringLiteral("Confirmez-vous la suppression de la cotation saisie ?"),
                            QStringLiteral("Remise à zéro de la cotation"));
    RAZ_Cotation(t.ctx);
    EXPECT_EQ(t.lignes(), std::string("C 25,00 12/12"));
    EXPECT_EQ(t.f.NbLignesIK1, 0);
    EXPECT_EQ(t.f.NbLignesID, 0);
    EXPECT_EQ(t.f.fpDate, QStringList{QStringLiteral("12/12/2026")});
    EXPECT_EQ(t.f.fpDateSelection, 0);
    EXPECT_EQ(t.f.DU, QStringLiteral("25,00"));
    // The last date stays in the list though empty.
    t.ihm().attendreMessage(Reponse::Oui, QStringLiteral("Confirmez-vous"));
    RAZ_Cotation(t.ctx);
    EXPECT_EQ(t.f.NbActes, 0);
    EXPECT_EQ(t.f.fpDate.size(), 1);
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Il n'y a aucune cotation saisie à effacer."),
                            QStringLiteral("Remise à zéro de la cotation"));
    RAZ_Cotation(t.ctx);
}

// Lines A to F linked two by two; each case removes the lines of one code
// and lists the links left, line by line.
TEST(SaisieActes, LiensDesForfaitsDentairesApresSuppression) {
    struct Cas {
        const char* nom;
        std::vector<std::pair<const char*, std::int16_t>> lignes; // code, link
        const char* supprime;
        const char* lettre;
        std::vector<std::pair<const char*, std::int16_t>> restent;
    };
    const Cas cas[] = {
        {"la prothèse emporte son forfait", {{"SPR", 2}, {"FDA", 1}, {"C", 0}}, "SPR", "SPR", {{"C", 0}}},
        {"le forfait laisse sa prothèse",
         {{"C", 0}, {"SPR", 3}, {"FDA", 2}},
         "FDA",
         "FDA",
         {{"C", 0}, {"SPR", 0}}},
        {"les liens suivent la renumérotation",
         {{"SPR", 6}, {"C", 0}, {"K", 0}, {"K", 0}, {"K", 0}, {"FDA", 1}},
         "K",
         "K",
         {{"SPR", 3}, {"C", 0}, {"FDA", 1}}},
        {"lignes retirées avant la paire",
         {{"C", 0}, {"C", 0}, {"C", 0}, {"SPR", 5}, {"FDA", 4}},
         "C",
         "C",
         {{"SPR", 2}, {"FDA", 1}}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        Saisie t;
        for (const auto& [code, lien] : k.lignes) {
            LigneActe& l = t.ligne(QStringLiteral("14/12/2026"), QString::fromLatin1(code));
            l.LigneRattachee = lien;
            l.MontantAMC = Montant::depuisCentimes(123);
            t.f.LigneActe = t.feuille.LigneActe;
            t.f.NbActes = t.feuille.NbActes;
        }
        t.f.fpListe_Actes.ajouter(QStringLiteral("x\t") + QString::fromLatin1(k.supprime) +
                                  QStringLiteral("\t\t\t") + QString::fromLatin1(k.lettre));
        t.f.fpListe_Actes.Selection = static_cast<int>(t.f.fpListe_Actes.Lignes.size()) - 1;
        SupprimerActe(t.ctx, false);
        std::vector<std::pair<QString, std::int16_t>> restent;
        for (int i = 1; i <= t.f.NbActes; ++i) {
            restent.emplace_back(t.l(i).ActePS, t.l(i).LigneRattachee);
            EXPECT_EQ(t.l(i).MontantAMC, Montant::depuisCentimes(123));
        }
        std::vector<std::pair<QString, std::int16_t>> attendu;
        for (const auto& [code, lien] : k.restent)
            attendu.emplace_back(QString::fromLatin1(code), lien);
        EXPECT_EQ(restent, attendu);
    }
}

TEST(SaisieActes, KilometresTapes) {
    struct Cas {
        const char* nom;
        const char* tape;
        bool avecEntree; // 5 km already on the date
        const char* message;
        std::int32_t entrees;
        std::int32_t km;
        const char* champ;
    };
    const Cas cas[] = {
        {"nouvelle entrée", "12", false, nullptr, 1, 12, "12"},
        {"remplace celle de la date", "7", true, nullptr, 1, 7, "7"},
        {"arrondi", "99,4", false, nullptr, 1, 99, "99"},
        {"stockée 100 : refusée", "99.6", true, "inferieure à 100 Kms", 1, 5, "5"},
        {"100 refusé", "100", false, "inferieure à 100 Kms", 0, 0, ""},
        {"négatif refusé", "-3", true, "positif", 1, 5, "5"},
        {"pas un nombre", "abc", true, "valeur numérique", 1, 5, "5"},
        {"zéro retire", "0", true, nullptr, 0, 0, ""},
        {"vidé retire", "", true, nullptr, 0, 0, ""},
        {"vidé sans entrée", "", false, nullptr, 0, 0, ""},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        Saisie t;
        ASSERT_TRUE(t.ajouter(QStringLiteral("V")));
        if (k.avecEntree) {
            t.f.KM1 = QStringLiteral("5");
            ValiderSaisieIK(t.ctx, 1);
        }
        if (k.message)
            t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(k.message),
                                    QStringLiteral("Indemnités kilométriques"));
        t.f.KM1 = QString::fromUtf8(k.tape);
        ValiderSaisieIK(t.ctx, 1);
        EXPECT_EQ(t.f.NbLignesIK1, k.entrees);
        if (k.entrees) {
            EXPECT_EQ(t.f.LigneIK1.at(1).NbKm, k.km);
        }
        EXPECT_EQ(t.f.KM1, QString::fromLatin1(k.champ));
        t.ihm().verifier();
    }
    // Without act, and on a line without kind.
    Saisie t;
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Aucun acte n'a encore été saisi"));
    t.f.KM1 = QStringLiteral("12");
    ValiderSaisieIK(t.ctx, 1);
    EXPECT_EQ(t.f.KM1, QString());
    ASSERT_TRUE(t.ajouter(QStringLiteral("V")));
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Veuillez d'abord indiquer le type d'indemnité "
                                                        "kilométrique\r\nconcerné par cette saisie"));
    t.f.KM2 = QStringLiteral("12");
    ValiderSaisieIK(t.ctx, 2);
    EXPECT_EQ(t.f.NbLignesIK2, 0);
    // 12 km at 0,61 €: 7,32 €.
    t.f.KM1 = QStringLiteral("12");
    ValiderSaisieIK(t.ctx, 1);
    EXPECT_EQ(t.f.Total_km1, QStringLiteral("7,32"));
    EXPECT_EQ(t.f.DU_Date, QStringLiteral("37,32"));
}

TEST(SaisieActes, ForfaitDeDeplacement) {
    Saisie t;
    t.f.Forfait = 1;
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Aucun acte n'a encore été saisi"),
                            QStringLiteral("Indemnités déplacement"));
    Saisie_ID(t.ctx);
    EXPECT_EQ(t.f.Forfait, 0);
    EXPECT_EQ(t.f.NbLignesID, 0);
    ASSERT_TRUE(t.ajouter(QStringLiteral("V")));
    for (int fois = 0; fois < 2; ++fois) { // ticked again: no second fee
        t.f.Forfait = 1;
        Saisie_ID(t.ctx);
    }
    EXPECT_EQ(t.f.NbLignesID, 1);
    EXPECT_EQ(t.f.DU_Date, QStringLiteral("33,50"));
    t.f.Forfait = 0;
    Saisie_ID(t.ctx);
    EXPECT_EQ(t.f.NbLignesID, 0);
    EXPECT_EQ(t.f.DU_Date, QStringLiteral("30,00"));
}

// The date box of a degraded sheet: a short date rewritten and kept, a
// refused one giving way to the last date accepted, the arrow keys, and the
// warning once the date has a cotation.
TEST(SaisieActes, DateDesSoinsTapee) {
    Saisie t;
    EXPECT_FALSE(Date_GotFocus(t.ctx));
    t.f.DateSoinsInitiale = t.f.Date;
    t.f.Date = QStringLiteral("1/12/26");
    EXPECT_TRUE(Date_LostFocus(t.ctx));
    EXPECT_EQ(t.f.Date, QStringLiteral("01/12/2026"));
    EXPECT_EQ(t.f.DateSoinsInitiale, QStringLiteral("01/12/2026"));
    EXPECT_EQ(t.f.rappel_ID, QStringLiteral("3,50"));
    t.ihm().attendreMessage(Reponse::OK, QString(), QStringLiteral("Date des soins"));
    t.f.Date = QStringLiteral("32");
    EXPECT_FALSE(Date_LostFocus(t.ctx));
    EXPECT_EQ(t.f.Date, QStringLiteral("01/12/2026"));
    Date_KeyDown(t.ctx, 38, 1); // a month forward
    EXPECT_EQ(t.f.Date, QStringLiteral("01/01/2027"));
    Date_KeyDown(t.ctx, 40, 0); // a day back
    EXPECT_EQ(t.f.Date, QStringLiteral("31/12/2026"));
    t.f.Date = QStringLiteral("14/12/2026");
    ASSERT_TRUE(t.ajouter(QStringLiteral("C")));
    t.ihm().attendreMessage(Reponse::OK,
                            QStringLiteral("Pour modifer la date de la Feuille de Soins, il faut annuler la "
                                           "cotation en cours \r(Prise en compte de la date d'application "
                                           "des Tarifs)"),
                            QStringLiteral("Attention"));
    EXPECT_TRUE(Date_GotFocus(t.ctx));
    // Kilometres alone warn too, once rounded for the third line.
    Saisie k;
    k.f.KM3 = QStringLiteral("0.4");
    EXPECT_FALSE(Date_GotFocus(k.ctx));
    k.f.KM2 = QStringLiteral("0.4");
    k.ihm().attendreMessage(Reponse::OK, QStringLiteral("Pour modifer la date"));
    EXPECT_TRUE(Date_GotFocus(k.ctx));
}

// A date picked in the list shows its acts and amounts; not while the
// program itself moves the list.
TEST(SaisieActes, ChoixDUneDateDeLaListe) {
    Saisie t;
    ASSERT_TRUE(t.ajouter(QStringLiteral("C")));
    ASSERT_TRUE(t.ajouter(QStringLiteral("K"), QStringLiteral("12/12/2026")));
    ASSERT_EQ(t.f.fpDateSelection, 1);
    EXPECT_EQ(t.f.Cotation, QStringLiteral("K"));
    t.f.fpDateSelection = 0;
    fpDate_Selection(t.ctx);
    EXPECT_EQ(t.f.Cotation, QStringLiteral("C"));
    EXPECT_EQ(t.f.Montant_reglement_Date, QStringLiteral("25,00"));
    EXPECT_EQ(t.f.Montant_reglement, QStringLiteral("26,92"));
    t.f.MajListeDatesEnCours = 1;
    t.f.fpDateSelection = 1;
    fpDate_Selection(t.ctx);
    EXPECT_EQ(t.f.Cotation, QStringLiteral("C"));
}

TEST(SaisieActes, DatesDesActesEntentesEtEuro) {
    struct Cas {
        const char* nom;
        std::vector<std::pair<const char*, const char*>> lignes; // date, prior agreement
        const char* premiereEP;                                  // "" none
        bool compatibles;
    };
    const Cas cas[] = {
        {"sans acte", {}, "", true},
        {"entente la plus ancienne",
         {{"20/02/2001", "415022001abc"}, {"20/02/2001", "401022001"}, {"20/02/2001", ""}},
         "01/02/2001",
         true},
        {"entente illisible passée", {{"20/02/2001", "4xx"}}, "", true},
        {"de part et d'autre de l'euro", {{"31/12/2001", ""}, {"01/01/2002", ""}}, "", false},
        {"toutes après l'euro", {{"01/01/2002", ""}, {"15/03/2026", ""}}, "", true},
        {"date illisible comptée après", {{"31/12/2001", ""}, {"xx", ""}}, "", false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        FeuilleSoins f;
        f.NbActes = static_cast<std::int16_t>(k.lignes.size());
        DimensionneActes(f, f.NbActes, false, true);
        for (std::size_t i = 0; i < k.lignes.size(); ++i) {
            f.LigneActe[i + 1].DateActe = QString::fromLatin1(k.lignes[i].first);
            f.LigneActe[i + 1].IndicateurEP = QString::fromLatin1(k.lignes[i].second);
        }
        EXPECT_EQ(FormatJJMMAAAA(GetFirstDateEP(f)), QString::fromLatin1(k.premiereEP));
        EXPECT_EQ(TestCompatibiliteDatesAvecPassageEuro(f), k.compatibles);
    }
}

// A stored cotation's name longer than its column: stored again under the
// same name, it replaces its row instead of failing.
TEST(SaisieActes, CotationStockeeAuNomLong) {
    Saisie s;
    const QString nom = QString(60, u'n');
    s.tarif.cotation = SaisieCotation{{}, false, nom, false, QStringLiteral("C"), {}};
    NouvelleCotationStockee(s.ctx);
    s.tarif.cotation = SaisieCotation{{}, false, nom, false, QStringLiteral("C+K2"), {}};
    NouvelleCotationStockee(s.ctx);
    ASSERT_EQ(s.f.fpListActesComposes.Lignes.size(), 1);
    EXPECT_EQ(s.f.fpListActesComposes.Lignes.at(0),
              (QStringList{QString(50, u'n'), QStringLiteral("C+K2"), QString()}));
    EXPECT_EQ(s.lire(s.groupe(), QStringLiteral("SELECT Cotation FROM COTATIONS")), QStringLiteral("C+K2"));
}

// The catalogue act may be changed only when selected and unused.
TEST(SaisieActes, ActeDuCatalogueModifiable) {
    Saisie t;
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Aucun code acte n'a été sélectionné dans la liste."),
                            QStringLiteral("Attention"));
    EXPECT_FALSE(ActeCatalogueModifiable(t.ctx));
    t.choisirActe("C");
    EXPECT_TRUE(ActeCatalogueModifiable(t.ctx));
    ASSERT_TRUE(t.ajouter(QStringLiteral("C")));
    t.ihm().attendreMessage(Reponse::OK,
                            QStringLiteral("Modification impossible, ce code acte est utilisé en cotation. "),
                            QStringLiteral("Attention"));
    EXPECT_FALSE(ActeCatalogueModifiable(t.ctx));
}
