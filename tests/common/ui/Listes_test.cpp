/*
 * Checks the helpers that search combo boxes, lists and grids, colour alternate grid rows, and
 * select the text or place the cursor in a field. Two builders fill the widgets with known texts
 * and user data, and the search tests compare the row returned, -1 meaning no match. Searching a
 * grid by text and colouring it also move its current row, which the tests read back.
 */
#include "common/ui/Listes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
// Both widgets get the same rows, so one expected index serves for both. `donnees` needs at least
// as many entries as `textes`, whose size drives the loop.
void remplir(QComboBox& c, QListWidget& l, const QStringList& textes, const QList<int>& donnees) {
    for (qsizetype i = 0; i < textes.size(); ++i) {
        c.addItem(textes[i], donnees[i]);
        // Giving the list as parent appends the item and leaves the list to delete it.
        auto* item = new QListWidgetItem(textes[i], &l);
        item->setData(Qt::UserRole, donnees[i]);
    }
}

// The caller owns the grid returned; each inner list must hold at least two texts.
QTableWidget* grille(const QList<QStringList>& lignes) {
    auto* g = new QTableWidget(static_cast<int>(lignes.size()), 2);
    for (int i = 0; i < lignes.size(); ++i)
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(lignes[i][c]);
            // Only column 0 carries data, alternating by row: three rows get 100, 101, 100.
            if (c == 0) item->setData(Qt::UserRole, 100 + i % 2);
            g->setItem(i, c, item);
        }
    return g;
}
} // namespace

TEST(Listes, RecherchesDansLesListesSimples) {
    QComboBox c;
    QListWidget l;
    // The ties are deliberate: 7 sits at rows 0 and 2, "M" begins rows 0 and 1, and "abc" and
    // "ABC" differ only in case.
    remplir(c, l, {"Mardi", "Mercredi", "abc", "ABC"}, {7, 9, 7, 3});
    struct Cas {
        const char* nom;
        int attendu;
        std::function<int(const QComboBox&)> surCombo;
        std::function<int(const QListWidget&)> surListe;
    };
    const Cas cas[] = {
        {"donnée en double: le premier", 0, [](auto& x) { return IndexListeParItemData(x, 7); },
         [](auto& x) { return IndexListeParItemData(x, 7); }},
        {"donnée absente", -1, [](auto& x) { return IndexListeParItemData(x, 42); },
         [](auto& x) { return IndexListeParItemData(x, 42); }},
        {"texte exact", 3, [](auto& x) { return IndexListeParTexte(x, "ABC"); },
         [](auto& x) { return IndexListeParTexte(x, "ABC"); }},
        {"initiale", 0, [](auto& x) { return IndexListeParInitiale(x, "M"); },
         [](auto& x) { return IndexListeParInitiale(x, "M"); }},
        {"initiale en minuscule", 2, [](auto& x) { return IndexListeParInitiale(x, "a"); },
         [](auto& x) { return IndexListeParInitiale(x, "a"); }},
        {"initiale de deux lettres", -1, [](auto& x) { return IndexListeParInitiale(x, "Me"); },
         [](auto& x) { return IndexListeParInitiale(x, "Me"); }},
    };
    for (const auto& k : cas) {
        EXPECT_EQ(k.surCombo(c), k.attendu) << k.nom;
        EXPECT_EQ(k.surListe(l), k.attendu) << k.nom;
    }
    QComboBox vide;
    // Empty text or a zero value must not pass for a match when there are no rows.
    EXPECT_EQ(IndexListeParTexte(vide, ""), -1);
    EXPECT_EQ(IndexListeParInitiale(vide, "M"), -1);
    EXPECT_EQ(IndexListeParItemData(vide, 0), -1);
}

TEST(Listes, RecherchesDansLesGrillesDeplacentLaLigneCourante) {
    std::unique_ptr<QTableWidget> g(grille({{"a", "x"}, {"b", "y"}, {"c", "z"}}));
    EXPECT_EQ(RechercheLigneListe(*g, 1, "y"), 1);
    EXPECT_EQ(g->currentRow(), 1);
    // A failed search leaves the last row current, 2 here, not the row 1 found before: only the
    // returned value tells whether there was a match.
    EXPECT_EQ(RechercheLigneListe(*g, 1, "w"), -1);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(IndexGrilleParItemData(*g, 101), 1);
    EXPECT_EQ(IndexGrilleParItemData(*g, 5), -1);
    QTableWidget vide(0, 2);
    EXPECT_EQ(RechercheLigneListe(vide, 0, ""), -1);
    EXPECT_EQ(IndexGrilleParItemData(vide, 0), -1);
}

TEST(Listes, LignesAlterneesJauneEtBlanc) {
    std::unique_ptr<QTableWidget> g(grille({{"a", "x"}, {"b", "y"}, {"c", "z"}}));
    ColorieLignesGrille(*g);
    EXPECT_EQ(g->item(0, 1)->background().color(), QColor(255, 255, 192));
    EXPECT_EQ(g->item(1, 0)->background().color(), QColor(Qt::white));
    // 0xC0 is 192, so rows 0 and 2 share one yellow.
    EXPECT_EQ(g->item(2, 0)->background().color(), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(g->currentRow(), 2);
}

TEST(Listes, SelectionEtCurseurDuChamp) {
    QLineEdit champ;
    SelectionnerTexte(champ);
    // Qt gives -1 as the start when nothing is selected.
    EXPECT_EQ(champ.selectionStart(), -1); // nothing to select
    EXPECT_EQ(champ.selectedText(), QString());
    champ.setText("12345");
    SelectionnerTexte(champ);
    EXPECT_EQ(champ.selectedText(), QString("12345"));
    CurseurEnFin(champ);
    EXPECT_FALSE(champ.hasSelectedText());
    EXPECT_EQ(champ.cursorPosition(), 5);
}
