// The unpaid rows of the payment validation window: the share-out of a
// payment over the selected rows, multi-row payments and their withdrawal,
// write-off, the buttons the selection enables, the money the rows define
// and the recap, the sort keys.
#include "foundation/Nombres.h"
#include "payments/Impayes.h"
#include "receipts/TextePaiement.h"

#include <gtest/gtest.h>

namespace {

// Inputs and expected values both go through this parsing, so the tests compare amounts with
// amounts and never with a floating-point literal.
Montant m(const char* t) {
    return ConvertirEnMontant(QString::fromUtf8(t));
}

LigneImpaye ligne(std::int32_t id, const char* du, const char* date = "01/02/2001",
                  const char* patient = "DUPONT Jean") {
    LigneImpaye l;
    l.ID = id;
    l.date = QString::fromUtf8(date);
    l.patient = QString::fromUtf8(patient);
    l.honoraires = m(du);
    // Both fields start equal, as on a row that has received nothing. The withdrawal checks below
    // compare resteDu with resteDuInitial and rely on this.
    l.resteDu = l.resteDuInitial = m(du);
    return l;
}

// IDs run from 1 in list order, so the row at index 1 has ID 2; the checks on IDs count on that.
ListeImpayes liste(std::initializer_list<const char*> dus) {
    ListeImpayes r;
    std::int32_t id = 1;
    for (const char* d : dus)
        r.lignes << ligne(id++, d);
    return r;
}

// Replaces the whole selection instead of adding to it; an empty list selects nothing. The ranks
// are indexes from 0, not IDs, and are not bounds-checked.
void selectionner(ListeImpayes& l, std::initializer_list<int> rangs) {
    for (LigneImpaye& x : l.lignes)
        x.selectionnee = false;
    for (int r : rangs)
        l.lignes[r].selectionnee = true;
}

// The 100.00 in the text does not set what is shared out: the amount passed beside it does. The
// same text serves below for cheques of 60, 40, 10 and 58.
const QString kCheque = QStringLiteral("10/05/2002|100.00|E|CHQ|DUPONT Jean|0012345|SP||");
const QString kVirement = QStringLiteral("10/05/2002|100.00|E|VIR|DUPONT Jean|||||");

// Reads the amounts back from the row's stored payment text, so they can be checked independently
// of resteDu. Empty pieces are skipped because a separator may end the list.
QStringList montantsParts(const LigneImpaye& l) {
    QStringList r;
    for (const QString& t : l.donnees.split(kSeparateurListePaiements, Qt::SkipEmptyParts))
        r << TexteMontantPoint(DecomposerPaiement(t).montant);
    return r;
}

// A payment goes to the selected rows in the list's order, each taking at
// most what it owes: every cent of it lands once, and what no row can take
// comes back to the caller.
TEST(Impayes, PartageDUnPaiement) {
    // In the fourth case 20.03 gives 10.01, 10.01 and then the last 0.01, leaving 10 owed. In the
    // fifth, the rows owing 0 and -5 get no part at all and keep their balance, so 9.99 goes to
    // the first and last rows only.
    const struct {
        std::initializer_list<const char*> dus;
        const char* paiement;
        std::initializer_list<const char*> parts;
        std::initializer_list<const char*> restes;
        const char* rendu;
    } cas[] = {
        {{"40", "30", "50"}, "100", {"40.00", "30.00", "30.00"}, {"0", "0", "20"}, "0"},
        {{"40", "50"}, "120", {"40.00", "50.00"}, {"0", "0"}, "30"},
        {{"33.34", "33.33", "33.33"}, "100", {"33.34", "33.33", "33.33"}, {"0", "0", "0"}, "0"},
        {{"10.01", "10.01", "10.01"}, "20.03", {"10.01", "10.01", "0.01"}, {"0", "0", "10"}, "0"},
        {{"7.77", "0", "-5", "2.22"}, "9.99", {"7.77", "2.22"}, {"0", "0", "-5", "0"}, "0"},
    };
    for (const auto& c : cas) {
        ListeImpayes l = liste(c.dus);
        for (LigneImpaye& x : l.lignes)
            x.selectionnee = true;
        std::int32_t multi = 0;
        const Montant rendu =
            TraiterSelectionImpayes(l, action_impaye::Paiement, kCheque, m(c.paiement), true, multi);
        EXPECT_EQ(rendu, m(c.rendu)) << c.paiement;
        QStringList parts;
        Montant somme;
        for (const LigneImpaye& x : l.lignes) {
            parts += montantsParts(x);
            for (const QString& p : montantsParts(x))
                somme += m(p.toUtf8().constData());
        }
        QStringList attendues;
        for (const char* p : c.parts)
            attendues << QString::fromUtf8(p);
        EXPECT_EQ(parts, attendues) << c.paiement;
        EXPECT_EQ(somme + rendu, m(c.paiement));
        int i = 0;
        for (const char* r : c.restes)
            EXPECT_EQ(l.lignes[i++].resteDu, m(r)) << c.paiement << " " << i;
        for (const LigneImpaye& x : l.lignes)
            EXPECT_FALSE(x.selectionnee);
        // The counter rises once per shared payment, not once per row it reaches.
        EXPECT_EQ(multi, 1);
    }
}

TEST(Impayes, PaiementSurPlusieursLignesEtSonRetrait) {
    ListeImpayes l = liste({"40", "30", "50", "25"});
    std::int32_t multi = 0;
    // A transfer on the fourth row alone first: no link.
    selectionner(l, {3});
    // With the flag false no number is drawn, so the link is an empty number closed by "@". The
    // row owed 25 and still owes 15.
    TraiterSelectionImpayes(l, action_impaye::Paiement, kVirement, m("10"), false, multi);
    EXPECT_EQ(l.lignes[3].liens, QStringLiteral("@"));
    EXPECT_EQ(multi, 0);
    // A cheque of 100.00 over the four rows: one link on each part.
    selectionner(l, {0, 1, 2, 3});
    // 40 and 30 leave 30 for the third row, which owed 50 and so keeps 20 to pay.
    TraiterSelectionImpayes(l, action_impaye::Paiement, kCheque, m("100"), true, multi);
    EXPECT_EQ(multi, 1);
    EXPECT_EQ(l.lignes[0].liens, QStringLiteral("1@"));
    EXPECT_EQ(l.lignes[2].liens, QStringLiteral("1@"));
    EXPECT_EQ(l.lignes[2].resteDu, m("20"));
    EXPECT_EQ(l.lignes[3].liens, QStringLiteral("@")); // 100.00 was spent before it
    EXPECT_TRUE(l.lignes[2].partielle());
    // Cancelling the second row withdraws the cheque from the others; the
    // fourth row keeps its own transfer.
    l.lignes[2].selectionnee = false;
    selectionner(l, {1});
    TraiterSelectionImpayes(l, action_impaye::Annuler, {}, {}, false, multi);
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(l.lignes[i].etat, etat_impaye::NonTraite) << i;
        EXPECT_EQ(l.lignes[i].resteDu, l.lignes[i].resteDuInitial) << i;
        EXPECT_TRUE(l.lignes[i].donnees.isEmpty()) << i;
        EXPECT_TRUE(l.lignes[i].liens.isEmpty()) << i;
    }
    // Paye also covers a row that is only partly paid: this one still owes 15 of its 25.
    EXPECT_EQ(l.lignes[3].etat, etat_impaye::Paye);
    EXPECT_EQ(l.lignes[3].resteDu, m("15"));

    // A row holding its own payment beside a multi-row one keeps its own
    // when the other is withdrawn, and columns agree.
    selectionner(l, {2, 3});
    // The counter was not reset by the withdrawal, so this cheque gets number 2. The third row
    // takes 50 and the fourth the last 10 of its 15. The fourth row's links read "@2@": the empty
    // one of its transfer, then the cheque's, in the order the parts arrived.
    TraiterSelectionImpayes(l, action_impaye::Paiement, kCheque, m("60"), true, multi);
    EXPECT_EQ(l.lignes[3].liens, QStringLiteral("@2@"));
    EXPECT_EQ(l.lignes[3].resteDu, m("5"));
    // The links to withdraw are passed as a list, each closed by the separator. Only the part
    // under link 2 leaves the fourth row, so its balance goes from 5 back to 15.
    AnnulerGroupesPaiements(l, QStringLiteral("2@") + kSeparateurListePaiements);
    EXPECT_EQ(l.lignes[2].etat, etat_impaye::NonTraite);
    EXPECT_EQ(l.lignes[2].resteDu, m("50"));
    EXPECT_EQ(l.lignes[3].etat, etat_impaye::Paye);
    EXPECT_EQ(l.lignes[3].resteDu, m("15"));
    EXPECT_EQ(montantsParts(l.lignes[3]), QStringList{QStringLiteral("10.00")});
    EXPECT_EQ(l.lignes[3].liens, QStringLiteral("@"));
}

TEST(Impayes, DetteSupprimeeEtBoutons) {
    ListeImpayes l = liste({"25", "40", "30"});
    std::int32_t multi = 0;
    selectionner(l, {0});
    EXPECT_TRUE(BoutonsActifs(l).suppPmt);
    TraiterSelectionImpayes(l, action_impaye::SupprimerDette, {}, {}, false, multi);
    EXPECT_EQ(l.lignes[0].etat, etat_impaye::DetteSupprimee);
    EXPECT_EQ(l.lignes[0].resteDu, Montant());
    EXPECT_EQ(CellulesImpaye(l.lignes[0])[4], QStringLiteral("0,00"));
    EXPECT_EQ(l.lignes[0].couleur(), kCouleurDetteSupprimee);
    // A write-off clears the balance but counts as no money received.
    EXPECT_EQ(CalculerReglements(l, true).regle, Montant());

    selectionner(l, {1});
    TraiterSelectionImpayes(l, action_impaye::Paiement, kCheque, m("40"), true, multi); // settled
    selectionner(l, {2});
    TraiterSelectionImpayes(l, action_impaye::Paiement, kCheque, m("10"), true, multi); // partly paid
    // The selections are indexes: 0 is written off, 1 settled, 2 partly paid with 20 left. Viewing
    // needs a single paid row, so {1, 2} loses it, and a settled row in the selection turns
    // payment off. A written-off row can only be cancelled.
    const struct {
        std::initializer_list<int> sel;
        bool pmt, supp, annul, voir;
    } cas[] = {
        {{}, false, false, false, false},    {{1}, false, false, true, true},  {{2}, true, false, true, true},
        {{1, 2}, false, false, true, false}, {{0}, false, false, true, false},
    };
    for (const auto& c : cas) {
        selectionner(l, c.sel);
        const BoutonsImpayes b = BoutonsActifs(l);
        EXPECT_EQ(b.pmt, c.pmt);
        EXPECT_EQ(b.suppPmt, c.supp);
        EXPECT_EQ(b.annulPmt, c.annul);
        EXPECT_EQ(b.voirPmt, c.voir);
    }
    // An untouched row together with a partly paid one: both can still take money, so payment is
    // the only action left.
    ListeImpayes n = liste({"25", "40"});
    selectionner(n, {0});
    n.lignes[1].etat = etat_impaye::Paye;
    n.lignes[1].resteDu = m("10");
    n.lignes[1].selectionnee = true;
    const BoutonsImpayes b = BoutonsActifs(n);
    EXPECT_TRUE(b.pmt);
    EXPECT_FALSE(b.suppPmt || b.annulPmt || b.voirPmt);
}

// The money the rows define: free and trop-percu parts are not money paid
// now; the trop-percu used is told apart; the recap lists each part.
TEST(Impayes, ReglementsEtRecapitulatif) {
    ListeImpayes l = liste({"15", "40", "30"});
    std::int32_t multi = 0;
    selectionner(l, {0});
    TraiterSelectionImpayes(l, action_impaye::Paiement, QStringLiteral("10/05/2002|15.00|E|GR|Aucun|||||"),
                            m("15"), false, multi);
    selectionner(l, {1, 2});
    // The whole 12 goes to the second row, bringing it from 40 to 28, and the third row gets none.
    // The cheque of 58 then settles both as 28 and 30.
    TraiterSelectionImpayes(l, action_impaye::TropPercu,
                            QStringLiteral("10/05/2002|12.00|E|REGUL|< Régularisation >|||||"), m("12"),
                            false, multi);
    EXPECT_TRUE(l.lignes[1].selectionnee); // kept for the payment that follows
    TraiterSelectionImpayes(l, action_impaye::Paiement, kCheque, m("58"), true, multi);
    // The free 15 appears in neither total.
    const ReglementsListe r = CalculerReglements(l, true);
    EXPECT_EQ(r.regle, m("58"));
    EXPECT_EQ(r.tropPercu, m("12"));
    const QList<QStringList> recap = LignesRecap(l);
    // Parts come row by row, and within a row in order of arrival: one, then two, then one.
    ASSERT_EQ(recap.size(), 4);
    EXPECT_EQ(recap[0].mid(3), (QStringList{QStringLiteral("Gratuit"), QStringLiteral("0,00")}));
    EXPECT_EQ(recap[1].mid(3), (QStringList{QStringLiteral("Trop perçu"), QStringLiteral("12,00")}));
    EXPECT_EQ(recap[2].mid(3), (QStringList{QStringLiteral("Chèque"), QStringLiteral("28,00")}));
    EXPECT_EQ(recap[3].mid(3), (QStringList{QStringLiteral("Chèque"), QStringLiteral("30,00")}));
    const QList<PartImpaye> parts = PartsDefinies(l);
    ASSERT_EQ(parts.size(), 4);
    // This is the 28.00 of the cheque on the second row. Its link is 1 because the two earlier
    // calls passed false and drew no number.
    EXPECT_EQ(parts[2].lien, 1);
    EXPECT_EQ(parts[2].ID, 2);
}

TEST(Impayes, TriEtPayeurPotentiel) {
    ListeImpayes l;
    l.lignes << ligne(1, "12.50", "03/01/2001", "MARTIN Paul (01011950)") << ligne(2, "-3", "pas une date")
             << ligne(3, "7", "02/02/2000", "ALBERT Luc");
    // The key is the amount in cents, padded with zeros to ten digits so that text order follows
    // value; the minus sign puts -3 ahead of the positive amounts.
    TrierPar(l, 4, 0);
    EXPECT_EQ(l.lignes[0].cleTri, QStringLiteral("-0000000300"));
    EXPECT_EQ(l.lignes[2].cleTri, QStringLiteral("0000001250"));
    TrierPar(l, 0, 0);
    EXPECT_EQ(l.lignes[0].ID, 2); // no date: an empty key, first
    // Year, month, day: text order is then date order.
    EXPECT_EQ(l.lignes[1].cleTri, QStringLiteral("20000202"));
    // Descending by patient gives MARTIN, DUPONT, ALBERT, that is IDs 1, 2, 3. The selection by
    // index below depends on this order.
    TrierPar(l, 2, 1);
    EXPECT_EQ(l.lignes[0].ID, 1);
    TrierPar(l, 7, 0); // not a sort column: nothing
    EXPECT_EQ(l.lignes[0].ID, 1);

    selectionner(l, {0, 2});
    // With no payer on the selected rows, the first one's patient name is used, without its
    // bracketed suffix.
    EXPECT_EQ(PayeurPotentielSelection(l), QStringLiteral("MARTIN Paul"));
    l.lignes[2].payeur = QStringLiteral(" Mutuelle ");
    // A payer entered on a later selected row wins over the first row's patient name, and its
    // outer spaces are trimmed.
    EXPECT_EQ(PayeurPotentielSelection(l), QStringLiteral("Mutuelle"));
    EXPECT_EQ(GetHonorairesRestantDusDeLaSelection(l), m("19.50"));

    // With 99 as the last argument the first two texts are joined without a space and the third is
    // left out; with 1 they are separated by a space.
    EXPECT_EQ(TextePatientImpaye(QStringLiteral("SERIE"), QStringLiteral("A"), QStringLiteral("x"), 99),
              QStringLiteral("SERIEA"));
    EXPECT_EQ(TextePatientImpaye(QStringLiteral("DUPONT"), QStringLiteral("Jean"), {}, 1),
              QStringLiteral("DUPONT Jean"));
}

} // namespace
