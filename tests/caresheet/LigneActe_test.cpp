// The act line dialog and the coding entry, their rules without a window:
// what each field does when left, what OK writes into the act being
// entered and hands to the pricing, and each refusal with its message.
#include "caresheet/SaisieCotationNommee.h"
#include "caresheet/SaisieLigneActe.h"
#include "common/MonnaieCourante.h"
#include "foundation/Monnaie.h"
#include "support/ContexteCartes.h"
#include "tariff/EtatTarification.h"
#include "tariff/ServicesTarification.h"

#include <QDateTime>
#include <deque>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// The answers of the dialogs the act line opens, from queues.
struct FenetresScriptees : DialoguesTarificationAbsents {
    // One answer per opening of the agreement window, taken from the front. std::nullopt stands
    // for a window cancelled, and an empty queue gives the same result, so a test that expects no
    // answer can leave it alone.
    std::deque<std::optional<EntentePrealable>> ententes;
    // Performer texts in the order they are to be given. An exhausted queue returns an empty
    // string, which the act line takes as a cancellation.
    std::deque<QString> executants;
    // Unlike the two queues this is not used up: once set, the same act is answered at each call
    // until the test changes it.
    std::optional<SelectionActe> choix;
    // valeurs is written only when an agreement was queued, so a cancelled window leaves the
    // caller's values as they were. The entry is popped before it is looked at: a queued
    // std::nullopt counts for one opening, not for the following ones too.
    bool F_VIT_ENT(EntentePrealable& valeurs, const QString&) override {
        if (ententes.empty()) return false;
        const auto r = ententes.front();
        ententes.pop_front();
        if (r) valeurs = *r;
        return r.has_value();
    }
    QString SaisieSousTraitant(const QString&, const QString&) override {
        if (executants.empty()) return {};
        const QString r = executants.front();
        executants.pop_front();
        return r;
    }
    // With no choice set the base class answers, and AutreActe relies on that answer being a
    // cancellation.
    void SaisieActe(SelectionActe& s) override {
        if (choix)
            s = *choix;
        else
            DialoguesTarificationAbsents::SaisieActe(s);
    }
};

// Dr Martin's sheet (discipline 1) on 14/12/2026, the act "C" being entered.
struct Ligne : ContexteCartes {
    // The sheet both sides write to: Charger and ChangerActe change it as well as Valider, so a
    // test reads the results here and not only in the dialog.
    FeuilleSoins feuille;
    EtatTarification etat;
    // Must stay declared before services, whose initialiser uses it, since members are built in
    // declaration order. The tests fill the queues after construction and the services see it, so
    // both have to be the same object, not a copy.
    FenetresScriptees fenetres;
    ServicesTarification services{ctx.bases, *ihm, ctx.requete, ctx.horloge, fenetres};

    // The speciality goes into the request and into the sheet, so that the two agree. The family
    // and the command go into the request alone. The defaults give a practitioner of speciality 1
    // working with the card, and a test passes only what it varies.
    explicit Ligne(std::int16_t specialite = 1, const char* categorie = "PR", const char* commande = "SFC") {
        // The clock is stopped on the sheet's own day, which makes the "today" put in place of an
        // unreadable date a fixed value, and places the act after the 1st of December, when the
        // second amount of "E" starts to apply.
        ctx.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        ctx.requete.SpecialitePS = specialite;
        ctx.requete.CategoriePS = QString::fromLatin1(categorie);
        ctx.requete.CodeCommande = QString::fromLatin1(commande);
        // The euro is the currency in use, so "12F" is a foreign amount to convert while "12,5" is
        // taken as it is.
        FixeMonnaie(ctx.requete, kMonnaieEuro);
        feuille.SpecialitePSFeuille = specialite;
        feuille.TexteContexteFSE = QStringLiteral("1A");
        feuille.DateElaboration = QStringLiteral("14/12/2026");
        feuille.DatePrescription = QStringLiteral("01/01/2000");
        feuille.DateNaissancePatient = QStringLiteral("01/01/1980");
        feuille.Date = QStringLiteral("14/12/2026");
        // The table is emptied first because tests name rows by position: ChoisirQualificatif(1)
        // means "E" only if nothing but the rows below is there.
        sql(QStringLiteral("DELETE FROM Depassements"));
        // Amounts are given in cents, 1000 for 10,00. An empty date is stored where the two
        // amounts are equal and no change of amount has to be dated.
        const auto depassement = [this](const char* code, const char* libelle, std::int64_t m1,
                                        std::int64_t m2, const char* date) {
            sql(QStringLiteral("INSERT INTO Depassements (\"Code dépassement\", \"Libellé dépassement\", "
                               "\"Montant_1\", \"Montant_2\", \"DateApplication\") VALUES (?, ?, ?, ?, ?)"),
                {QString::fromUtf8(code), QString::fromUtf8(libelle), Montant::depuisCentimes(m1),
                 Montant::depuisCentimes(m2), QString::fromUtf8(date)});
        };
        depassement("D", "Entente directe", 1000, 1000, "");
        depassement("E", "Exigence", 1500, 2000, "2026-12-01"); // second amount since the 1st
        depassement("F", "Déplacement non prescrit", 1000, 1000, "");
        depassement("G", "Gratuit", 0, 0, "");
        depassement("N", "Non remboursable", 0, 0, "");
        depassement("X", "Autre", 500, 500, "");
        // The professional's own code and the billed key letter are the same here. They are
        // separate fields all the same: in AutreActe they become "VG" and "V".
        ActeSaisi& a = feuille.ActeSaisi;
        a.ActePS = a.CodeActe = QStringLiteral("C");
        a.Libelle = QStringLiteral("Consultation");
        a.DateActe = QStringLiteral("14/12/2026");
    }
    // ASSERT_TRUE needs a function returning void, and a constructor does not count as one, hence
    // this helper. On failure it leaves only the helper: the test is marked failed, with the SQL
    // and the error text, but goes on running.
    void sql(const QString& instruction, const QList<db::Valeur>& valeurs = {}) {
        const db::Erreur e = ctx.bases.BaseGroupe.executer(instruction, valeurs);
        ASSERT_TRUE(e.ok()) << instruction.toStdString() << " : " << e.description.toStdString();
    }
    // Loads a new dialog from the sheet as it stands, so changes to ActeSaisi or to the sheet's
    // questions must be made before this call. It also marks the act as being modified in the
    // sheet, a mark that Valider removes when it succeeds.
    SaisieLigneActe charger() {
        SaisieLigneActe s;
        s.Charger(feuille, services);
        return s;
    }
    // Reads one column from top to bottom. The position in the result is the row number, which
    // lets QualificatifChoisi turn a code into a selection with indexOf. Column 1 holds the codes
    // in both lists read this way.
    QStringList codes(const ListeFeuille& l, int colonne) {
        QStringList r;
        for (int i = 0; i < l.Lignes.size(); ++i)
            r << l.cellule(i, colonne);
        return r;
    }
};

TEST(SaisieLigneActe, Chargement) {
    Ligne t;
    ActeSaisi& a = t.feuille.ActeSaisi;
    a.DateActe = QStringLiteral("n'importe");
    // The coefficient is held undivided, with its divisor apart: 1,5 and 2 are shown together as
    // "1,5/2", and Valider splits the text back into the same two fields.
    a.Coefficient = Taux::depuisFraction(15, 10);
    a.Diviseur = 2;
    a.Quantite = 3;
    a.IndexMajoration = 2;
    a.TarifMajorationFerie = Montant::depuisCentimes(1950);
    a.QualificatifDepense = QStringLiteral("E");
    a.Depassement = Montant::depuisCentimes(1234);
    // The code is not the row: code 3 is found on row 1 of the list, after "-1", and it is that
    // row which becomes the selection below.
    a.CodeExoSpecif = 3;
    // The agreement travels as one text, the code followed by the date without its slashes: "4"
    // and 01/12/2026 give "401122026". A third part may follow, as in CasesEntenteEtExecutant.
    a.EntentePrealable = QStringLiteral("401122026");
    a.SousTraitant = QStringLiteral("7510123450510");
    SaisieLigneActe s = t.charger();
    EXPECT_TRUE(t.feuille.ActeModifie);
    EXPECT_EQ(s.Caption, QStringLiteral("Tarification : Consultation"));
    EXPECT_EQ(s.dateE, QStringLiteral("14/12/2026")); // not a date: today
    EXPECT_EQ(s.TxtDateFinTT, QStringLiteral("14/12/2026"));
    EXPECT_EQ(s.tarif_qte, QStringLiteral("3"));
    EXPECT_EQ(s.tarif_coef, QStringLiteral("1,5/2"));
    EXPECT_EQ(s.fpCbMajoration.Selection, 2);
    EXPECT_EQ(s.CadreActe, QStringLiteral("A&cte ( majoration : 19,50 )"));
    // D only for the dentists, F only for the auxiliaries; X is none of ours.
    EXPECT_EQ(t.codes(s.fpCbQualifDep, 1), (QStringList{QStringLiteral("-"), QStringLiteral("E"),
                                                        QStringLiteral("G"), QStringLiteral("N")}));
    // Of the two amounts of "E", 15,00 and 20,00, the second is shown because the act of
    // 14/12/2026 falls after 2026-12-01, the date the second one applies from.
    EXPECT_EQ(s.fpCbQualifDep.cellule(1, 2), QStringLiteral("20,00"));
    EXPECT_EQ(s.LblCodeQualif, QStringLiteral("E"));
    // The 12,34 handed in with the act wins over the 20,00 of the list: loading selects the row
    // without putting its default amount in the box.
    EXPECT_EQ(s.TxtDepass, QStringLiteral("12,34"));
    EXPECT_TRUE(s.MAJ_MntDepassActif);
    // A care sheet made with the card: codes 1 and 3 only.
    EXPECT_EQ(t.codes(s.fpCbExoActe, 1), (QStringList{QStringLiteral("-1"), QStringLiteral("3")}));
    EXPECT_EQ(s.fpCbExoActe.Selection, 1);
    EXPECT_FALSE(s.radioVisible || s.denteVisible);
    // Neither box has a flag of its own in the act: they are ticked because the agreement and
    // performer texts are not empty.
    EXPECT_TRUE(s.chkEntente && s.ChkSousTraitant && s.ChkSousTraitantActif);
    // The sheet's professional has speciality 1, so this 5 comes out of the performer text handed
    // in.
    EXPECT_EQ(s.specialiteExecutant, 5);
}

// The exemption rows by command, long-term-illness question and regime.
TEST(SaisieLigneActe, ExonerationsSelonLaCommande) {
    const struct {
        const char* commande;
        bool questionALD, reponseALD;
        const char* regime;
        const char* codes;
    } cas[] = {
        {"SFC", false, true, "01", "-1 3 -2"},
        {"SFV", false, false, "01", "-1 3"},
        {"SFI", false, true, "01", "-1 0 3 5 9"},
        {"SFI", true, false, "05", "-1 0 3 4 5 6 9"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.codes);
        // A new sheet for each case, since the command is set by the constructor and has to be
        // known before Charger builds the list.
        Ligne t(1, "PR", c.commande);
        t.feuille.QuestionALDAPoser = c.questionALD;
        t.feuille.ReponseALD = c.reponseALD;
        t.feuille.CodeRegime = QString::fromLatin1(c.regime);
        EXPECT_EQ(t.codes(t.charger().fpCbExoActe, 1).join(u' '), QString::fromLatin1(c.codes));
    }
}

// The key letter decides which frames show, and the frames decide the position of the buttons and
// the height. "Z" brings the radiology boxes, "SC" the tooth, "ZN" both, which pushes the buttons
// furthest down, to 4815. "TO" adds the end of treatment to the tooth and keeps the same 4125 and
// 5010 as "SC". Without a frame both values stay 0.
TEST(SaisieLigneActe, DispositionSelonLActeEtLaDiscipline) {
    const struct {
        std::int16_t specialite;
        const char* lettre;
        bool radio, dent, fin;
        int haut, hauteur;
    } cas[] = {
        {1, "C", false, false, false, 0, 0},        {6, "Z", true, false, false, 4050, 4935},
        {19, "SC", false, true, false, 4125, 5010}, {19, "ZN", true, true, false, 4815, 5715},
        {36, "TO", false, true, true, 4125, 5010},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.lettre);
        Ligne t(c.specialite);
        t.feuille.ActeSaisi.CodeActe = QString::fromLatin1(c.lettre);
        // 5 is 101 in binary, one bit for each box: boxes 0 and 2 are ticked and box 1 is not. It
        // is handed in for the five acts, to show that the boxes follow it on a radiology act and
        // not on the others.
        t.feuille.ActeSaisi.MajorationsRadio = 5;
        const SaisieLigneActe s = t.charger();
        EXPECT_EQ(s.radioVisible, c.radio);
        EXPECT_EQ(s.Maj_Radio[0] && !s.Maj_Radio[1] && s.Maj_Radio[2], c.radio);
        EXPECT_EQ(s.denteVisible, c.dent);
        EXPECT_EQ(s.finTraitementVisible, c.fin);
        // An act with an end of treatment can't be exchanged for another one from this dialog.
        EXPECT_EQ(s.btChangeActeActif, !c.fin);
        EXPECT_EQ(s.hautBoutons, c.haut);
        EXPECT_EQ(s.hauteur, c.hauteur);
    }
}

// What choosing a row does to the amounts. "E" proposes its default and leaves the box open, "-"
// empties the box and leaves it open, and "G" and "N" empty it and lock it, since an act that is
// free or not refundable carries no overrun.
TEST(SaisieLigneActe, QualificatifChoisi) {
    const struct {
        const char* code;
        const char* depassement;
        bool actif, gris, bouton;
    } cas[] = {{"-", "", true, false, false},
               {"E", "20,00", true, false, true},
               {"G", "", false, true, false},
               {"N", "", false, true, false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        Ligne t;
        SaisieLigneActe s = t.charger();
        // Both boxes are filled beforehand so that the choice has something to replace: an
        // expected empty overrun then proves that the 5 was erased, not that the box was empty
        // from the start.
        s.TxtDepass = QStringLiteral("5");
        s.txtTotalDepense = QStringLiteral("50");
        s.ChoisirQualificatif(
            static_cast<int>(t.codes(s.fpCbQualifDep, 1).indexOf(QString::fromLatin1(c.code))));
        EXPECT_EQ(s.TxtDepass, QString::fromUtf8(c.depassement));
        EXPECT_EQ(s.TxtDepassActif, c.actif);
        EXPECT_EQ(s.montantsGris, c.gris);
        EXPECT_EQ(s.MAJ_MntDepassActif, c.bouton);
        // The row "-" means no qualifier, and its code is never shown as one: the label is left
        // empty.
        EXPECT_EQ(s.LblCodeQualif, *c.code == '-' ? QString() : QString::fromLatin1(c.code));
    }
}

// Leaving a field rewrites it in its normal form. For the coefficient, a point becomes a comma, a
// division by 1 is dropped, 0 becomes 1, 12000 is brought down to 9999,99 and 2,555 is rounded to
// 2,56. "3/0" stays as typed, since there is no value to write for it.
TEST(SaisieLigneActe, ChampsQuittes) {
    const struct {
        const char* coefficient;
        const char* ecrit;
    } coefficients[] = {{"1.5/2", "1,5/2"}, {"2/1", "2"},         {"3/0", "3/0"},
                        {"0", "1"},         {"12000", "9999,99"}, {"2,555", "2,56"}};
    for (const auto& c : coefficients) {
        // No sheet is needed: these rules use nothing but the text in the box.
        SaisieLigneActe s;
        s.tarif_coef = QString::fromLatin1(c.coefficient);
        s.QuitterCoefficient();
        EXPECT_EQ(s.tarif_coef, QString::fromUtf8(c.ecrit)) << c.coefficient;
    }
    const struct {
        const char* quantite;
        const char* ecrite;
    } quantites[] = {{"0", "1"}, {"", "1"}, {"7", "7"}, {"99", "99"}};
    for (const auto& c : quantites) {
        SaisieLigneActe s;
        s.tarif_qte = QString::fromLatin1(c.quantite);
        s.QuitterQuantite();
        EXPECT_EQ(s.tarif_qte, QString::fromLatin1(c.ecrite)) << c.quantite;
    }
    // Amounts: the other currency converted; 0, no amount and one beyond an
    // act's amounts refused with its title and left as typed (rewritten,
    // "1e3" would read 1,00 and "abc" 0,00).
    const struct {
        // Tells which of the two boxes is left, the total or the overrun. It also decides the
        // title of the refusal, and a titre of nullptr means that the amount is accepted and
        // rewritten. "12F" gives 12 / 6,55957 = 1,829, written "1,83".
        bool total;
        const char* tape;
        const char* ecrit;
        const char* titre;
        const char* message = "Le montant saisi est invalide.";
    } montants[] = {{false, "12F", "1,83", nullptr},
                    {false, "12,5", "12,50", nullptr},
                    {false, " 25.5 ", "25,50", nullptr},
                    {false, "0", "0", "Saisie d'un dépassement"},
                    {true, "abc", "abc", "Saisie du montant total de l'acte"},
                    {false, "1e3", "1e3", "Saisie d'un dépassement"},
                    {false, "1 000", "1 000", "Saisie d'un dépassement"},
                    {false, "-25", "-25", "Saisie d'un dépassement"},
                    {true, "10000000", "10000000", "Saisie du montant total de l'acte", "Montant trop élevé"},
                    {false, "99999999999", "99999999999", "Saisie d'un dépassement", "Montant trop élevé"}};
    for (const auto& c : montants) {
        SCOPED_TRACE(c.tape);
        Ligne t;
        SaisieLigneActe s;
        (c.total ? s.txtTotalDepense : s.TxtDepass) = QString::fromLatin1(c.tape);
        if (c.titre)
            t.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message), QString::fromUtf8(c.titre));
        // The expected message has to be queued before this call, because the refusal is shown
        // from inside it.
        s.QuitterMontant(c.total, *t.ihm, kMonnaieEuro);
        EXPECT_EQ(c.total ? s.txtTotalDepense : s.TxtDepass, QString::fromLatin1(c.ecrit));
    }
}

// OK writes every field back and the pricing adds the line.
TEST(SaisieLigneActe, ValidationAjouteLaLigne) {
    Ligne t;
    t.feuille.ActeSaisi.MajorationsRadio = 7; // not a radiology act: dropped
    SaisieLigneActe s = t.charger();
    // The boxes are filled without calling the methods run on leaving them, so Valider has to read
    // raw text by itself: "1.5/2" with its point here, and an empty quantity, stored as 1, just
    // below.
    s.tarif_coef = QStringLiteral("1.5/2");
    s.tarif_qte = QString();
    s.ChoisirQualificatif(1); // E, 20,00 by default
    // Set after the qualifier, because choosing the row writes its 20,00 into the box. In the
    // other order the 8 would be lost.
    s.TxtDepass = QStringLiteral("8");
    // Row 1, not code 1: with the card the list is "-1" then "3", so 3 is what the act receives.
    s.fpCbExoActe.Selection = 1;
    s.fpCbMajoration.Selection = 0;
    s.txtNumDent = QStringLiteral(" 12 ");
    // The coefficient typed is checked before it is divided.
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("est supérieure au maximum"));
    // Answering Yes to the warning lets the act through. Valider first writes the boxes into
    // ActeSaisi, then the pricing adds the line, which is why both are compared below.
    ASSERT_TRUE(s.Valider(t.feuille, t.etat, t.services));
    EXPECT_FALSE(t.feuille.ActeModifie);
    const ActeSaisi& a = t.feuille.ActeSaisi;
    EXPECT_EQ(a.Coefficient, Taux::depuisFraction(15, 10));
    EXPECT_EQ(a.Diviseur, 2);
    EXPECT_EQ(a.Quantite, 1);
    EXPECT_EQ(a.QualificatifDepense, QStringLiteral("E"));
    EXPECT_EQ(a.Depassement, Montant::depuisCentimes(800));
    // The total box was left empty, which is stored as a zero amount: the overrun is the one that
    // counts.
    EXPECT_EQ(a.TotalDepense, Montant());
    EXPECT_EQ(a.CodeExoSpecif, 3);
    EXPECT_EQ(a.MajorationsRadio, 0);
    EXPECT_EQ(a.NumeroDent, QStringLiteral("12"));
    // The lines are numbered from 1, so the first act priced is LigneActe[1]. The count is
    // asserted first, so that the line is not read when it was not added.
    ASSERT_EQ(t.feuille.NbActes, 1);
    EXPECT_EQ(t.feuille.LigneActe[1].CodeActe, QStringLiteral("C"));
    EXPECT_EQ(t.feuille.LigneActe[1].QualificatifDepense, QStringLiteral("E"));
    EXPECT_EQ(t.feuille.LigneActe[1].MontantDepassement, Montant::depuisCentimes(800));
}

// The total typed instead of the overrun: the overrun box is emptied and
// the pricing makes the fee that total.
TEST(SaisieLigneActe, ValidationDuTotal) {
    Ligne t;
    SaisieLigneActe s = t.charger();
    // "E" also puts 20,00 in the overrun box, so there is an amount that the total has to push
    // aside.
    s.ChoisirQualificatif(1);
    // Switches the entry from the overrun to the total, and has to come before the amount is
    // typed.
    s.Basculer();
    s.txtTotalDepense = QStringLiteral("40");
    ASSERT_TRUE(s.Valider(t.feuille, t.etat, t.services));
    EXPECT_TRUE(s.TxtDepass.isEmpty());
    ASSERT_EQ(t.feuille.NbActes, 1);
    EXPECT_EQ(t.feuille.LigneActe[1].MontantHonoraires, Montant::depuisCentimes(4000));
}

TEST(SaisieLigneActe, ValidationRefusee) {
    {
        Ligne t;
        // A code made of one space counts as no act at all, the same as an empty one.
        t.feuille.ActeSaisi.CodeActe = QStringLiteral(" ");
        SaisieLigneActe s = t.charger();
        t.ihm->attendreMessage(Reponse::OK,
                               QStringLiteral("Vous devez sélectionner un acte avant de valider."),
                               QStringLiteral("Tarification"));
        EXPECT_FALSE(s.Valider(t.feuille, t.etat, t.services));
        // A refusal leaves the act marked as being entered, the opposite of a successful OK, so
        // that the user can correct it and try again.
        EXPECT_TRUE(t.feuille.ActeModifie);
    }
    {
        // A date the checks refuse: the window stays, nothing added.
        Ligne t;
        SaisieLigneActe s = t.charger();
        s.dateE = QStringLiteral("32/12/2026");
        t.ihm->attendreMessage(Reponse::OK, QStringLiteral("La saisie ne correspond pas à une date valide"));
        EXPECT_FALSE(s.Valider(t.feuille, t.etat, t.services));
        EXPECT_TRUE(t.feuille.ActeModifie);
        EXPECT_EQ(t.feuille.NbActes, 0);
    }
    // A negative overrun or total (pasted: the keys refuse the sign) would
    // lower the fee; an overrun that, with the act's fee, passes what the
    // card services' field holds would come back as a format error: both
    // refused, nothing added. Zero is stored as typed.
    const struct {
        // Chooses the box filled, after Basculer when it is the total. The limit is tried from
        // both sides: 9999000 passes and is stored as 999900000 cents, while 9999999,99 no longer
        // fits once the act's fee is added. "0" passes here, although QuitterMontant refuses it
        // when the field is left.
        bool total;
        const char* montant;
        const char* quantite;
        const char* titre;        // nullptr: accepted
        const char* message;      // with a title
        std::int64_t depassement; // cents, when accepted
    } montants[] = {
        {false, "-5", "1", "Saisie d'un dépassement", "Le montant saisi est invalide.", 0},
        {true, "-40", "1", "Saisie du montant total de l'acte", "Le montant saisi est invalide.", 0},
        {false, "9999999,99", "2", "Saisie d'un dépassement", "Montant trop élevé", 0},
        {false, "9999000", "1", nullptr, nullptr, 999900000},
        {false, "0", "1", nullptr, nullptr, 0}};
    for (const auto& c : montants) {
        SCOPED_TRACE(c.montant);
        Ligne t;
        SaisieLigneActe s = t.charger();
        // The order matters: the choice of "E" writes its default amount, then the switch selects
        // the box, and the amount under test is written last so that nothing overwrites it.
        s.ChoisirQualificatif(1);
        if (c.total) s.Basculer();
        (c.total ? s.txtTotalDepense : s.TxtDepass) = QString::fromLatin1(c.montant);
        s.tarif_qte = QString::fromLatin1(c.quantite);
        if (c.titre)
            t.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message), QString::fromUtf8(c.titre));
        EXPECT_EQ(s.Valider(t.feuille, t.etat, t.services), c.titre == nullptr);
        // The count is compared on refusal too: a message alone would not show that the pricing
        // was never reached.
        EXPECT_EQ(t.feuille.NbActes, c.titre ? 0 : 1);
        if (!c.titre) {
            EXPECT_EQ(t.feuille.LigneActe[1].MontantDepassement, Montant::depuisCentimes(c.depassement));
        }
    }
}

// The quantity and the coefficient read whole as their keys let them be
// typed: a paste is refused with the box's message, never billed as a part
// of it ("12A" as 12) nor as the default 1 ("-2", "abc").
TEST(SaisieLigneActe, QuantiteEtCoefficientLusEntiers) {
    const struct {
        bool quantite;
        const char* saisi;
        // The quantity the act must hold in the end, so "" and "0" give 1, the smallest quantity
        // billed. A 0 stands for a refusal and can't be confused with a real result, as no
        // accepted entry gives 0.
        int lue; // 0: refused
    } cas[] = {{true, "12A", 0},
               {true, "-2", 0},
               {true, "abc", 0},
               {true, "1 000", 0},
               {true, "99999999999", 0},
               {true, "１２", 0},
               {true, "  12 ", 12},
               {true, "0", 1},
               {true, "", 1},
               {false, "-2", 0},
               {false, "abc", 0},
               {false, "1e3", 0},
               {false, "1 000", 0},
               {false, "99999999999", 0},
               {false, "+3", 0},
               {false, "1,2,3", 0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.saisi);
        Ligne t;
        SaisieLigneActe s = t.charger();
        (c.quantite ? s.tarif_qte : s.tarif_coef) = QString::fromUtf8(c.saisi);
        if (c.lue == 0)
            t.ihm->attendreMessage(Reponse::OK,
                                   c.quantite
                                       ? QStringLiteral("Valeur incorrecte pour la zone 'Quantité'.")
                                       : QStringLiteral("Valeur incorrecte pour la zone 'Coefficient'."),
                                   QStringLiteral("Tarification"));
        EXPECT_EQ(s.Valider(t.feuille, t.etat, t.services), c.lue != 0);
        EXPECT_EQ(t.feuille.NbActes, c.lue != 0 ? 1 : 0);
        if (c.lue != 0 && c.quantite) {
            EXPECT_EQ(t.feuille.ActeSaisi.Quantite, c.lue);
        }
        // Expected empty in both outcomes: after the refusal's message has been shown, and after
        // an accepted value, for which no message was announced.
        EXPECT_EQ(t.ihm->bilan().join(u'\n'), QString());
    }
}

// A "D" qualifier handed in for a professional who is not a dentist: the
// list has no such row, "< Aucun >" is shown and OK writes no qualifier.
TEST(SaisieLigneActe, QualificatifHorsDeLaListe) {
    Ligne t;
    t.feuille.ActeSaisi.QualificatifDepense = QStringLiteral("D");
    // The 10,00 goes with its qualifier: the box is loaded empty and the line is priced without an
    // overrun. The coding entry does the contrary and keeps the amount under "Aucun".
    t.feuille.ActeSaisi.Depassement = Montant::depuisCentimes(1000);
    SaisieLigneActe s = t.charger();
    EXPECT_EQ(s.fpCbQualifDep.Selection, 0);
    EXPECT_TRUE(s.TxtDepass.isEmpty());
    ASSERT_TRUE(s.Valider(t.feuille, t.etat, t.services));
    EXPECT_TRUE(t.feuille.ActeSaisi.QualificatifDepense.isEmpty());
    EXPECT_EQ(t.feuille.LigneActe[1].MontantDepassement, Montant());
}

// Under a family other than "PR" the performer handed in is dropped.
TEST(SaisieLigneActe, ExecutantHorsPraticien) {
    Ligne t(24, "AM");
    t.feuille.ActeSaisi.SousTraitant = QStringLiteral("7510123450110");
    SaisieLigneActe s = t.charger();
    // The box is greyed as well as unticked, so a performer can't be added by hand either.
    EXPECT_FALSE(s.ChkSousTraitantActif || s.ChkSousTraitant);
}

TEST(SaisieLigneActe, CasesEntenteEtExecutant) {
    Ligne t;
    SaisieLigneActe s = t.charger();
    // Cancelled with nothing held: unticked.
    s.CliquerSousTraitant(true, t.feuille, t.services);
    EXPECT_FALSE(s.ChkSousTraitant);
    t.fenetres.executants = {QStringLiteral("75101234505101")};
    s.CliquerSousTraitant(true, t.feuille, t.services);
    EXPECT_TRUE(s.ChkSousTraitant);
    EXPECT_EQ(s.specialiteExecutant, 5);
    // Cancelled with a performer held: still ticked, the performer kept.
    s.CliquerSousTraitant(true, t.feuille, t.services);
    EXPECT_TRUE(s.ChkSousTraitant);
    EXPECT_EQ(s.donneesExecutant, QStringLiteral("75101234505101"));
    // Unticking forgets the performer and brings the speciality back to 0. No answer is queued, as
    // there is nothing to ask.
    s.CliquerSousTraitant(false, t.feuille, t.services);
    EXPECT_EQ(s.specialiteExecutant, 0);

    t.fenetres.ententes = {
        EntentePrealable{QStringLiteral("4"), QStringLiteral("01/12/2026"), QStringLiteral("7")}};
    s.CliquerEntente(true, t.feuille, t.etat, t.services);
    EXPECT_TRUE(s.chkEntente);
    // The three parts put end to end, the date without its slashes: "4", "01122026" and "7".
    EXPECT_EQ(s.donneesEntente, QStringLiteral("4011220267"));
    t.fenetres.ententes = {std::nullopt}; // cancelled: the agreement held stays
    s.CliquerEntente(true, t.feuille, t.etat, t.services);
    EXPECT_TRUE(s.chkEntente);
    EXPECT_EQ(s.donneesEntente, QStringLiteral("4011220267"));
    // A confirmed window can untick the box too: code "9" replaces the agreement held, where the
    // cancellation above kept it.
    t.fenetres.ententes = {EntentePrealable{QStringLiteral("9"), {}, {}}}; // not subject: unticked
    s.CliquerEntente(true, t.feuille, t.etat, t.services);
    EXPECT_FALSE(s.chkEntente);
}

TEST(SaisieLigneActe, AutreActe) {
    Ligne t;
    // Starts from a surcharge other than 0, so that its return to 0 with the new act can be seen,
    // and its staying at 1 after a cancellation.
    t.feuille.ActeSaisi.IndexMajoration = 1;
    SaisieLigneActe s = t.charger();
    s.ChangerActe(t.feuille, t.services); // cancelled: nothing changes
    EXPECT_FALSE(s.acteChange);
    EXPECT_EQ(s.fpCbMajoration.Selection, 1);
    t.fenetres.choix = SelectionActe{1, QStringLiteral("VG"), QStringLiteral("V"), QStringLiteral("Visite")};
    s.ChangerActe(t.feuille, t.services);
    EXPECT_TRUE(s.acteChange);
    EXPECT_EQ(s.Caption, QStringLiteral("Tarification : Visite"));
    EXPECT_EQ(s.Lettre_Acte, QStringLiteral("V"));
    // The new act is written into the sheet at once, without waiting for OK. The surcharge chosen
    // for the former act is put back to the first row, as it may not suit the new one.
    EXPECT_EQ(t.feuille.ActeSaisi.ActePS, QStringLiteral("VG"));
    EXPECT_EQ(t.feuille.ActeSaisi.CodeActe, QStringLiteral("V"));
    EXPECT_EQ(s.fpCbMajoration.Selection, 0);
}

// --- Coding entry --------------------------------------------------------------

TEST(SaisieCotationNommee, QualificatifsSelonLeProfessionnel) {
    const struct {
        std::int16_t specialite;
        const char* categorie;
        const char* depassement; // handed in
        const char* troisieme;   // third row, empty when none
        int selection;
        const char* montant;
    } cas[] = {
        {1, "PR", "E=15.00", "", 1, "15,00"},
        {18, "PR", "D", "D (DP) Entente directe", 2, ""},
        {1, "PR", "D=12,5", "", 0, "12,50"}, // D of a non-dentist: "Aucun", the amount kept
        {21, "PR", "F", "F (DD) dépl. non prescrit", 2, ""},
        {24, "AM", "=7", "F (DD) dépl. non prescrit", 0, "7,00"},
        {1, "PR", "", "", 0, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.depassement);
        SaisieCotationNommee s;
        // Charger builds the list for the professional and has to come before Activer, which looks
        // for the qualifier in it.
        s.Charger(c.specialite, QString::fromLatin1(c.categorie));
        // Where there is no third row, the cell is expected to read as an empty text, so one
        // comparison serves both situations.
        EXPECT_EQ(s.fpCbListeDepass.cellule(2, 0), QString::fromUtf8(c.troisieme));
        SaisieCotation entree;
        entree.sDepassement = QString::fromLatin1(c.depassement);
        s.Activer(entree);
        EXPECT_EQ(s.fpCbListeDepass.Selection, c.selection);
        EXPECT_EQ(s.TxtMontantDepass, QString::fromLatin1(c.montant));
    }
}

TEST(SaisieCotationNommee, Validation) {
    const struct {
        const char* cotation;
        int qualificatif;
        const char* montant;
        const char* message;
        // The text handed back on OK, in the form that Activer reads: "E" without an amount,
        // "=15,00" without a qualifier, "E=1,83" for 12 francs. nullptr means that OK is refused.
        const char* depassement;
    } cas[] = {
        {"  ", 0, "", "Aucune cotation n'a été saisie.", nullptr},
        {"C+K6,5", 1, "", "", "E"},
        {"C", 0, "15", "", "=15,00"},
        {"C", 1, "12F", "", "E=1,83"},
        {"C", 1, "0", "Le montant saisi est invalide.", nullptr},
        {"C", 1, "abc", "Le montant saisi est invalide.", nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cotation);
        ContexteCartes t;
        SaisieCotationNommee s;
        s.Charger(1, QStringLiteral("PR"));
        // The texts are set to "avant" so that a value left over from before would show, whether
        // OK should have replaced it or closing should have emptied it.
        SaisieCotation saisie{QStringLiteral("Cotation à appliquer à la FSE"),
                              true,
                              QStringLiteral("avant"),
                              false,
                              QStringLiteral("avant"),
                              QStringLiteral("avant")};
        s.Activer(saisie);
        EXPECT_FALSE(s.nomVisible);
        EXPECT_EQ(s.Caption, QStringLiteral("Cotation à appliquer à la FSE"));
        // The name box is hidden in this use, so a blank name is no reason to refuse, and it comes
        // back empty.
        s.txtNom = QStringLiteral(" ");
        s.txtCotation = QString::fromLatin1(c.cotation);
        s.fpCbListeDepass.Selection = c.qualificatif;
        s.TxtMontantDepass = QString::fromLatin1(c.montant);
        if (*c.message)
            t.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message),
                                   QStringLiteral("Cotation à appliquer à la FSE"));
        EXPECT_EQ(s.Valider(*t.ihm, kMonnaieEuro, saisie), c.depassement != nullptr);
        if (c.depassement) {
            EXPECT_EQ(saisie.sDepassement, QString::fromLatin1(c.depassement));
            EXPECT_EQ(saisie.sValeurCotation, QString::fromLatin1(c.cotation).trimmed());
            EXPECT_TRUE(saisie.sNomCotation.isEmpty());
        }
        // Called after both outcomes, as the window closes in either case. Fermer has to tell a
        // validated entry from an abandoned one, so that the caller finds an empty coding only
        // when nothing was accepted.
        s.Fermer(saisie); // after OK: kept; refused then closed: emptied
        EXPECT_EQ(saisie.sValeurCotation.isEmpty(), c.depassement == nullptr);
        EXPECT_EQ(saisie.sDepassement.isEmpty(), c.depassement == nullptr);
    }
}

TEST(SaisieCotationNommee, MontantQuitteEtVerification) {
    ContexteCartes t;
    SaisieCotationNommee s;
    s.Caption = QStringLiteral("Saisie");
    s.TxtMontantDepass = QStringLiteral("0");
    t.ihm->attendreMessage(
        Reponse::OK, QStringLiteral("La saisie du montant est invalide.\r\nFormat à utiliser : 124,56"));
    s.QuitterMontant(*t.ihm, kMonnaieEuro);
    EXPECT_EQ(s.TxtMontantDepass, QStringLiteral("0"));
    // A final "e" after the number is read as the euro sign: "3e" is rewritten "3,00" without any
    // message.
    s.TxtMontantDepass = QStringLiteral("3e");
    s.QuitterMontant(*t.ihm, kMonnaieEuro);
    EXPECT_EQ(s.TxtMontantDepass, QStringLiteral("3,00"));

    s.txtCotation = QStringLiteral("  ");
    s.CotationChangee();
    EXPECT_FALSE(s.btVerifierActif);
    // The button is already disabled, but Verifier also checks for itself and shows nothing on a
    // blank coding.
    s.Verifier(t.ctx.bases.BaseGroupe, *t.ihm); // blank: nothing shown
    const db::Base& g = t.ctx.bases.BaseGroupe;
    // Recognising an act depends on this table. With "C" and "K" as its whole content, "XYZ" is
    // sure to be unknown and "C+2K6,5" to be understood.
    ASSERT_TRUE(g.executer(QStringLiteral("DELETE FROM \"CODES ACTES\"")).ok());
    ASSERT_TRUE(
        g.executer(QStringLiteral("INSERT INTO \"CODES ACTES\" (\"Code Acte\", \"Lettre Clef\") VALUES "
                                  "('C', 'C'), ('K', 'K')"))
            .ok());
    const struct {
        // The message shows the coding as understood, not as typed: the leading "@D" is not
        // repeated in it, while the quantity 2 and the coefficient 6,5 of "K" are.
        const char* cotation;
        const char* message;
    } cas[] = {{"@DC+2K6,5", "La cotation saisie sera interprétée comme :\r\n\r\nC+2K6,5\r\n"},
               {"XYZ", "Aucun acte reconnu dans cette cotation.\r\n"}};
    for (const auto& c : cas) {
        s.txtCotation = QString::fromLatin1(c.cotation);
        s.CotationChangee();
        EXPECT_TRUE(s.btVerifierActif);
        t.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message), QStringLiteral("Saisie"));
        s.Verifier(g, *t.ihm);
    }
    // Looks at what was really shown last, which has to be the answer to "XYZ" and not that of the
    // coding before it.
    EXPECT_EQ(t.ihm->vues().back().texte, QStringLiteral("Aucun acte reconnu dans cette cotation.\r\n"));
}

TEST(SaisieCotationNommee, TexteDAide) {
    // The text ends with a line break, so split gives a last, empty element at index 21, and the
    // last line to read is at index 20.
    const QStringList lignes = SaisieCotationNommee::TexteAide().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 22); // 21 lines, each ended
    EXPECT_EQ(lignes.at(0), QStringLiteral("Format   : [@D][Quantité]Acte[ Complément][Coefficient]+ ..."));
    EXPECT_EQ(lignes.at(20), QStringLiteral("  dépassement affecté sera celui enregistré par défaut."));
}

} // namespace
