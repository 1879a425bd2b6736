// The prescribers' and radiation apparatus windows and the payment-mode
// editor over the delivered bases: what they refuse, what they write, the care sheet's list they
// update; the prescribers' table under a run killed while it moves a row.
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListeColonnes.h"
#include "identification/OrganismesPayeurs.h"
#include "platform/db/BasesOuvertes.h"
#include "reference/Appareillage.h"
#include "reference/GestionPrescripteurs.h"
#include "reference/ModesReglement.h"
#include "reference/Regimes.h"
#include "reference/ui/ControlesReference.h"
#include "reference/ui/Enregistrement.h"
#include "reference/ui/F_VIT_APP.h"
#include "reference/ui/F_VIT_PRS.h"
#include "reference/ui/GestionRegimes.h"
#include "reference/ui/ParamsCerfa.h"
#include "reference/ui/REGLT.h"
#include "support/ContexteCartes.h"
#include "support/Graine.h"
#include "support/Photographie.h"
#include "tariff/FeuilleSoins.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dialogues::Reponse;

// Identification numbers with a right key: two that may prescribe, one
// whose third digit gives no right to.
const QString kNumeroA = QStringLiteral("751012345");
// Sorts before kNumeroA, so its row comes first in the listings even though it is entered second.
const QString kNumeroB = QStringLiteral("131012346");
// Its key is right, so the refusal it meets is the one about prescribing and not the one about the
// key.
const QString kSansDroit = QStringLiteral("752012344");

// Showing comes first, then the pending events, so that the picture holds a window already laid
// out and painted. The window remains shown for the rest of the test.
void Photographier(QWidget& w, const QString& nom) {
    w.show();
    QApplication::processEvents();
    test::EnregistrerImage(w, nom);
}

// Context shared by the window tests, with the reference tables registered before a window is
// built. The tests count on a fresh start: two of them expect an empty prescribers' list, though
// one leaves a row behind when it ends.
struct Tables : ::testing::Test {
    ContexteCartes c;
    Tables() { EnregistrerTablesReference(c.ctx); }
    ~Tables() override { EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), ""); }
    // First row only, cells joined by a bar. A failed query and an empty result give the same
    // "<aucune>", so a mistake in the SQL can pass for a missing row; check the query first when
    // that text appears unexpectedly.
    QString lire(const QString& sql, const QList<db::Valeur>& p = {}) {
        db::Recordset rs;
        if (c.ctx.bases.BaseGroupe.ouvrirRequete(sql, p, rs).echec() || rs.finFichier())
            return QStringLiteral("<aucune>");
        QStringList cellules;
        for (int i = 0; i < rs.nombreChamps(); ++i)
            cellules << rs.champ(i).texte();
        return cellules.join(u'|');
    }
    // Rows are parted by a slash and their cells by tabs, in the order number, name, discipline;
    // an empty table gives an empty string. One comparison thus covers content, count and order.
    QString prescripteurs() { return ListePrescripteursGestion(c.ctx.bases.BaseGroupe).join(u'/'); }
};

// Stored codes have two digits: "5" gives "05" and " 7" loses its blank to give "07". Empty, blank
// and non-numeric input give no value at all, which callers must tell apart from a code.
TEST(ModesReglement, CodeEtLibelleStockes) {
    const struct {
        const char* saisi;
        std::optional<QString> code;
    } codes[] = {{"5", QStringLiteral("05")},  {"05", QStringLiteral("05")}, {"99", QStringLiteral("99")},
                 {" 7", QStringLiteral("07")}, {"", std::nullopt},           {"  ", std::nullopt},
                 {"x", std::nullopt}};
    for (const auto& k : codes)
        EXPECT_EQ(CodeModeReglement(QString::fromUtf8(k.saisi)), k.code) << k.saisi;
    // Each bracket turns into a blank and the ends are trimmed. In "carte bleue (visa)" the blank
    // and the opening bracket leave two blanks before VISA, while the closing one disappears at
    // the end.
    EXPECT_EQ(LibelleModeReglement(QStringLiteral("carte bleue (visa)")),
              QStringLiteral("CARTE BLEUE  VISA"));
    EXPECT_EQ(LibelleModeReglement(QStringLiteral(" Chèque ")), QStringLiteral("CHEQUE"));
    // Nothing but brackets and blanks comes out empty, which is how the window below comes to
    // refuse a label that was typed.
    EXPECT_EQ(LibelleModeReglement(QStringLiteral(" () ")), QString());
}

TEST_F(Tables, SaisieDUnModeDeReglement) {
    // A reference to the list held by the care sheet, not a copy: what the windows below do to the
    // sheet can be read here directly.
    ListeFeuille& liste = Feuille(c.ctx).Liste_reglt;
    // Emptied and given two known rows, label first and code second. The selection starts on row 1
    // so that its later move to row 2 can be seen.
    liste.vider();
    liste.ajouter(QStringLiteral("GRATUIT\t05"));
    liste.ajouter(QStringLiteral("ESPECES\t01"));
    liste.Selection = 1;

    // Refusals keep the window open and write nothing.
    {
        REGLT w(c.ctx);
        Photographier(w, QStringLiteral("REGLT"));
        EXPECT_FALSE(w.EditionQ->isChecked());
        c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le code n'est pas valide."),
                               QStringLiteral("Attention"));
        w.Validation->click();
        // Leaving the box completes the code at once, so the single digit is already "08" before
        // Validation.
        w.Code->saisir(QStringLiteral("8"));
        EXPECT_EQ(w.Code->text(), QStringLiteral("08"));
        // Brackets, dash and blanks reduce to nothing, so the next click passes the code check and
        // stops at the label.
        w.Libelle->saisir(QStringLiteral(" (-) "));
        EXPECT_EQ(w.Libelle->text(), QString());
        c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le Libellé n'a pas été saisi."));
        w.Validation->click();
        // 0 is the result of a dialog that has not been accepted; the reject that follows is what
        // closes it.
        EXPECT_EQ(w.result(), 0);
        w.reject();
        EXPECT_EQ(lire(QStringLiteral("SELECT * FROM \"Mode reglement\" WHERE \"Code Mode Reglement\"='08'")),
                  QStringLiteral("<aucune>"));
    }
    // A new code: stored on two digits, appended to the sheet's list and selected.
    {
        REGLT w(c.ctx);
        w.Code->saisir(QStringLiteral("7"));
        w.Libelle->saisir(QStringLiteral("carte bleue (visa)"));
        w.EditionQ->setChecked(true);
        w.Validation->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // The last field is the EditionQ box, ticked above. The label carries the same two blanks as
    // in the conversion test.
    EXPECT_EQ(lire(QStringLiteral("SELECT * FROM \"Mode reglement\" WHERE \"Code Mode Reglement\"='07'")),
              QStringLiteral("07|CARTE BLEUE  VISA|1"));
    // Must hold before row 2 is read below. Sheet rows are label then code, the reverse of the
    // table's order.
    ASSERT_EQ(liste.Lignes.size(), 3);
    EXPECT_EQ(liste.Lignes[2], (QStringList{QStringLiteral("CARTE BLEUE  VISA"), QStringLiteral("07")}));
    EXPECT_EQ(liste.Selection, 2);
    // "5" is the existing 05: rewritten in place, its rows relabelled, none added.
    {
        REGLT w(c.ctx);
        // Becomes "05", the code that the sheet's first row carries under the label GRATUIT.
        w.Code->saisir(QStringLiteral("5"));
        w.Libelle->saisir(QStringLiteral("Chèque"));
        w.Validation->click();
    }
    EXPECT_EQ(lire(QStringLiteral("SELECT * FROM \"Mode reglement\" WHERE \"Code Mode Reglement\"='05'")),
              QStringLiteral("05|CHEQUE|0"));
    // The seven rows include the 07 stored just before; a second row for 05 would make eight.
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM \"Mode reglement\"")), QStringLiteral("7"));
    ASSERT_EQ(liste.Lignes.size(), 3);
    // The sheet's row is found by its code and takes the new label. The selection is left on row
    // 2, since this rewriting adds no row.
    EXPECT_EQ(liste.Lignes[0][0], QStringLiteral("CHEQUE"));
    EXPECT_EQ(liste.Selection, 2);
}

TEST_F(Tables, GestionDesPrescripteurs) {
    F_VIT_PRS w(c.ctx);
    EXPECT_EQ(w.fpListe->rowCount(), 0);
    EXPECT_FALSE(w.Bouton_Modif->isEnabled());
    EXPECT_FALSE(w.Bouton_Suppr->isEnabled());
    // Two disciplines are needed, one for each prescriber, so that a mix-up between the rows would
    // show in the listing.
    ASSERT_GT(w.fpComboSpe->count(), 1);
    const QString spe1 = w.fpComboSpe->cellule(0, 0);
    const QString spe2 = w.fpComboSpe->cellule(1, 0);

    // setText fills the boxes without typing or leaving them, so the checks met below are those of
    // the OK button. A discipline of -1 stands for none chosen.
    const auto saisir = [&](const QString& numero, const QString& nom, int specialite) {
        w.NoIdentif->setText(numero);
        w.NomPrescripteur->setText(nom);
        w.fpComboSpe->setCurrentIndex(specialite);
    };
    w.Bouton_Ajout->click();
    EXPECT_TRUE(w.Frame_App->isVisibleTo(&w));
    EXPECT_EQ(w.Frame_App->title(), QStringLiteral("Nouveau médecin prescripteur"));
    // The refusals in their order, each leaving the frame open and the table empty.
    const struct {
        QString numero, nom;
        int specialite;
        const char* message;
    } refus[] = {
        {kNumeroA, QStringLiteral("  "), 0, "Le nom du prescripteur n'est pas indiqué."},
        {QStringLiteral("75101234"), QStringLiteral("MARTIN"), 0, "n'est pas"},
        {QStringLiteral("751012346"), QStringLiteral("MARTIN"), 0, "La clef du numéro national"},
        {kSansDroit, QStringLiteral("MARTIN"), 0, "n'indique aucun droit à prescription."},
        {kNumeroA, QStringLiteral("MARTIN"), -1, "La spécialité du prescripteur n'est pas indiquée."},
    };
    // Each case is wrong in one field and acceptable in the others, so the message seen belongs to
    // that field's check: an eight-digit number, a last digit 6 where 5 is right, a number without
    // the right to prescribe, and so on.
    for (const auto& k : refus) {
        saisir(k.numero, k.nom, k.specialite);
        // Announced before the click, as the message comes up during it. A fragment of the text is
        // enough.
        c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message));
        w.Bouton_oK->click();
        EXPECT_TRUE(w.Frame_App->isVisibleTo(&w)) << k.message;
    }
    EXPECT_EQ(prescripteurs(), QString());

    saisir(kNumeroA, QStringLiteral("MARTIN"), 0);
    w.Bouton_oK->click();
    EXPECT_FALSE(w.Frame_App->isVisibleTo(&w));
    w.Bouton_Ajout->click();
    saisir(kNumeroB, QStringLiteral("DURAND"), 1);
    w.Bouton_oK->click();
    // DURAND, entered second, is listed first: rows follow the number, and 131012346 comes before
    // 751012345.
    EXPECT_EQ(prescripteurs(), kNumeroB + QStringLiteral("\tDURAND\t") + spe2 + u'/' + kNumeroA +
                                   QStringLiteral("\tMARTIN\t") + spe1);
    ASSERT_EQ(w.fpListe->rowCount(), 2);
    // Adding a row leaves none chosen, so Modifier and Supprimer need a new choice.
    EXPECT_EQ(w.fpListe->ligneChoisie(), -1);
    Photographier(w, QStringLiteral("F_VIT_PRS"));

    // A new prescriber with a number already held.
    w.Bouton_Ajout->click();
    saisir(kNumeroA, QStringLiteral("AUTRE"), 0);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("No national d'identification déjà existant"),
                           QStringLiteral("Prescripteur déjà mémorisé"));
    w.Bouton_oK->click();
    // The refusal left the frame open with AUTRE in it; it is abandoned before a row is chosen.
    w.Bouton_Annul->click();

    // MARTIN (row 1) modified: to DURAND's number refused, both rows kept;
    // the same number renamed in place; then moved to a free number.
    w.fpListe->choisirLigne(1);
    EXPECT_TRUE(w.Bouton_Modif->isEnabled());
    w.Bouton_Modif->click();
    EXPECT_EQ(w.Frame_App->title(), QStringLiteral("Modification du médecin prescripteur"));
    EXPECT_EQ(w.NoIdentif->text(), kNumeroA);
    EXPECT_EQ(w.NomPrescripteur->text(), QStringLiteral("MARTIN"));
    EXPECT_EQ(w.fpComboSpe->currentIndex(), 0);
    Photographier(w, QStringLiteral("F_VIT_PRS_modification"));
    // The number belongs to DURAND, so accepting it would overwrite one prescriber with another.
    // The listing after the click must be the same as before it.
    w.NoIdentif->setText(kNumeroB);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("No national d'identification déjà existant"));
    w.Bouton_oK->click();
    EXPECT_EQ(prescripteurs(), kNumeroB + QStringLiteral("\tDURAND\t") + spe2 + u'/' + kNumeroA +
                                   QStringLiteral("\tMARTIN\t") + spe1);
    // The frame is still open on MARTIN after the refusal, so no new click on Modifier is needed.
    // Going back to the row's own number must not count as a duplicate: only the name changes.
    w.NoIdentif->setText(kNumeroA);
    w.NomPrescripteur->setText(QStringLiteral("MARTIN-LUC"));
    w.Bouton_oK->click();
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM PRESCRIPTEUR")), QStringLiteral("2"));
    EXPECT_EQ(w.fpListe->cellule(1, 1), QStringLiteral("MARTIN-LUC"));
    // The row is chosen again after the save before Modifier is used once more.
    w.fpListe->choisirLigne(1);
    w.Bouton_Modif->click();
    // A free number whose last digit agrees with the others. The row has to move and not be
    // copied: the listing below has no trace of 751012345.
    w.NoIdentif->setText(QStringLiteral("751011115"));
    w.Bouton_oK->click();
    EXPECT_EQ(prescripteurs(), kNumeroB + QStringLiteral("\tDURAND\t") + spe2 +
                                   QStringLiteral("/751011115\tMARTIN-LUC\t") + spe1);

    // A stored discipline 0 opens with none chosen, and OK asks for one.
    ASSERT_TRUE(
        c.ctx.bases.BaseGroupe
            .executer(QStringLiteral("UPDATE PRESCRIPTEUR SET Specialite='0' WHERE NoIdentif=?"), {kNumeroB})
            .ok());
    // The table was changed behind the window, so the list is filled again before the row is
    // opened.
    w.Remplir_App();
    w.fpListe->choisirLigne(0);
    w.Bouton_Modif->click();
    // No discipline in the box has the code 0. The window shows none instead of falling back on
    // the first, which OK would have stored without anyone choosing it.
    EXPECT_EQ(w.fpComboSpe->currentIndex(), -1);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("La spécialité du prescripteur n'est pas indiquée."));
    w.Bouton_oK->click();
    w.Bouton_Annul->click();

    // Deletion: cancel keeps the row, OK removes it.
    w.fpListe->choisirLigne(0);
    c.ihm->attendreMessage(
        Reponse::Annuler,
        QStringLiteral("Confirmez vous la suppression des coordonnées du médecin : DURAND ?"),
        QStringLiteral("Confirmation de suppression "));
    w.Bouton_Suppr->click();
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM PRESCRIPTEUR")), QStringLiteral("2"));
    // Chosen again so that the second deletion starts from a known row, whatever the cancelled one
    // left selected.
    w.fpListe->choisirLigne(0);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("DURAND ?"));
    w.Bouton_Suppr->click();
    EXPECT_EQ(prescripteurs(), QStringLiteral("751011115\tMARTIN-LUC\t") + spe1);
    // With the row gone nothing is chosen, so the button that would act on it is off again.
    EXPECT_FALSE(w.Bouton_Suppr->isEnabled());
}

// A row chosen, then a new entry begun and abandoned: Modifier and
// Supprimer work on the row still chosen, never on the abandoned entry.
TEST_F(Tables, PrescripteurChoisiApresUneSaisieAbandonnee) {
    F_VIT_PRS w(c.ctx);
    w.Bouton_Ajout->click();
    w.NoIdentif->setText(kNumeroA);
    w.NomPrescripteur->setText(QStringLiteral("MARTIN"));
    w.fpComboSpe->setCurrentIndex(0);
    w.Bouton_oK->click();
    ASSERT_EQ(w.fpListe->rowCount(), 1);
    // Leaves the window in the delicate state: a row chosen in the list, while the last entry
    // begun was a new one. Modifier and Supprimer must take their prescriber from the row and not
    // from what the abandoned entry left behind.
    const auto choisirPuisAbandonnerUnNouveau = [&] {
        w.fpListe->choisirLigne(0);
        w.Bouton_Ajout->click();
        w.Bouton_Annul->click();
    };

    choisirPuisAbandonnerUnNouveau();
    w.Bouton_Modif->click();
    EXPECT_EQ(w.NoIdentif->text(), kNumeroA);
    EXPECT_EQ(w.NomPrescripteur->text(), QStringLiteral("MARTIN"));
    w.NomPrescripteur->setText(QStringLiteral("MARTIN-LUC"));
    w.Bouton_oK->click();
    // Count and name in one reading: 1 shows that OK rewrote the row and did not add another,
    // MARTIN-LUC that it wrote the new name.
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*), MAX(NomMedecin) FROM PRESCRIPTEUR")),
              QStringLiteral("1|MARTIN-LUC"));

    choisirPuisAbandonnerUnNouveau();
    c.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Confirmez vous la suppression des coordonnées du médecin : MARTIN-LUC ?"));
    w.Bouton_Suppr->click();
    EXPECT_EQ(prescripteurs(), QString());
}

TEST_F(Tables, GestionDeLAppareillage) {
    F_VIT_APP w(c.ctx);
    EXPECT_EQ(w.fpListe->rowCount(), 0);
    EXPECT_FALSE(w.Bouton_Modif->isEnabled());
    // Number, tab, description for each apparatus, joined by slashes in the order of the numbers.
    const auto appareils = [&] { return ListeAppareillage(c.ctx.bases.BaseGroupe).join(u'/'); };
    w.Bouton_Ajout->click();
    EXPECT_EQ(w.Frame_App->title(), QStringLiteral("Caractéristiques du nouvel appareillage"));
    // Typed keys: small and accented letters to capitals, a blank kept, signs dropped.
    w.NoAgrement->setFocus();
    // One key event per character, with the character only in the event's text, since the filter
    // acts on typing. Traced: r gives R, é gives E, the dash is dropped, 1 and the blank stay, a
    // gives A.
    for (const QChar ch : QStringLiteral("ré-1 a")) {
        QKeyEvent touche(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w.NoAgrement, &touche);
    }
    EXPECT_EQ(w.NoAgrement->text(), QStringLiteral("RE1 A"));
    const struct {
        QString description, numero;
        const char* message;
    } refus[] = {
        {QStringLiteral("   "), QStringLiteral("A1"), "La description de l'appareillage est incorrecte "},
        {QStringLiteral("Panoramique"), QStringLiteral("  "), "Le No d'agrément n'est pas indiqué "},
    };
    // One field is blank in each case and the other filled. Blanks alone count as missing,
    // although blanks around a real description are kept, as the next entry shows.
    for (const auto& k : refus) {
        w.DescriptifApp->setText(k.description);
        w.NoAgrement->setText(k.numero);
        c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message), QStringLiteral("Attention "));
        w.Bouton_oK->click();
    }
    EXPECT_EQ(appareils(), QString());
    w.DescriptifApp->setText(QStringLiteral(" Panoramique "));
    // setText does not go through the key filter, so the number is put in form on OK. Here the
    // dash becomes a blank, "PAN 01", where a typed dash is dropped.
    w.NoAgrement->setText(QStringLiteral("pan-01"));
    w.Bouton_oK->click();
    w.Bouton_Ajout->click();
    w.DescriptifApp->setText(QStringLiteral("Rétro-alvéolaire"));
    w.NoAgrement->setText(QStringLiteral("RA 02"));
    w.Bouton_oK->click();
    EXPECT_EQ(appareils(), QStringLiteral("PAN 01\t Panoramique /RA 02\tRétro-alvéolaire"));
    Photographier(w, QStringLiteral("F_VIT_APP"));

    // A new one with a number held, then a change to a number held: refused, rows kept.
    w.Bouton_Ajout->click();
    w.DescriptifApp->setText(QStringLiteral("Autre"));
    w.NoAgrement->setText(QStringLiteral("RA 02"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le No d'agrément indiqué existe déjà."),
                           QStringLiteral("Attention"));
    w.Bouton_oK->click();
    w.Bouton_Annul->click();
    w.fpListe->choisirLigne(0);
    w.Bouton_Modif->click();
    EXPECT_EQ(w.DescriptifApp->text(), QStringLiteral(" Panoramique "));
    // The number held by the other apparatus: the refusal must leave both rows as they were and
    // the frame open, since the next steps go on in it.
    w.NoAgrement->setText(QStringLiteral("RA 02"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le No d'agrément indiqué existe déjà."));
    w.Bouton_oK->click();
    EXPECT_EQ(appareils(), QStringLiteral("PAN 01\t Panoramique /RA 02\tRétro-alvéolaire"));
    // The description alone, then the number moved to a free one.
    w.NoAgrement->setText(QStringLiteral("PAN 01"));
    w.DescriptifApp->setText(QStringLiteral("Pano"));
    w.Bouton_oK->click();
    w.fpListe->choisirLigne(0);
    w.Bouton_Modif->click();
    w.NoAgrement->setText(QStringLiteral("PAN 03"));
    w.Bouton_oK->click();
    // One row under the new number and none under PAN 01: changing the number moves the apparatus.
    EXPECT_EQ(appareils(), QStringLiteral("PAN 03\tPano/RA 02\tRétro-alvéolaire"));
    EXPECT_FALSE(w.Bouton_Modif->isEnabled());

    w.fpListe->choisirLigne(1);
    c.ihm->attendreMessage(
        Reponse::Annuler,
        QStringLiteral("Confirmez vous la suppression de l'appareillage : Rétro-alvéolaire ?"),
        QStringLiteral("Confirmation de suppression "));
    w.Bouton_Suppr->click();
    // The same row is chosen again after the cancelled deletion, then the question is answered
    // with OK.
    w.fpListe->choisirLigne(1);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Rétro-alvéolaire ?"));
    w.Bouton_Suppr->click();
    EXPECT_EQ(appareils(), QStringLiteral("PAN 03\tPano"));
    // Closing with the edit zone open writes nothing.
    w.Bouton_Ajout->click();
    w.DescriptifApp->setText(QStringLiteral("Non écrit"));
    w.NoAgrement->setText(QStringLiteral("X"));
    // Leaves with a complete and valid entry in the frame. It is lost without a question, and the
    // listing must not change.
    w.Bouton_Quitter->click();
    EXPECT_EQ(appareils(), QStringLiteral("PAN 03\tPano"));
}

TEST(Regimes, CodeStocke) {
    // Only a lone digit is completed: " 5" is trimmed and padded to "05". "12" is already full,
    // and a code with a letter stays as typed, so "A" does not become "0A".
    const struct {
        const char *saisi, *stocke;
    } cas[] = {{"5", "05"}, {" 5", "05"}, {"05", "05"}, {"12", "12"}, {"A", "A"}, {"A1", "A1"}};
    for (const auto& k : cas)
        EXPECT_EQ(CodeRegimeStocke(QString::fromLatin1(k.saisi)), QString::fromLatin1(k.stocke)) << k.saisi;
}

TEST_F(Tables, GestionDesRegimes) {
    db::BasesOuvertes& b = c.ctx.bases;
    // Reads the regime straight from the dictionary base, by the exact code: "5" and "05" are
    // different rows here, which lets the test see which form was stored.
    const auto regime = [&](const char* code) {
        db::Recordset rs;
        if (b.BaseDico
                .ouvrirRequete(QStringLiteral("SELECT * FROM \"Code Régime\" WHERE Code = ?"),
                               {QString::fromLatin1(code)}, rs)
                .echec() ||
            rs.finFichier())
            return QStringLiteral("<aucune>");
        return rs.champ(0).texte() + u'|' + rs.champ(1).texte() + u'|' + rs.champ(2).texte();
    };
    // Clears the codes used below from the dictionary, in both spellings of 5, so the additions
    // and refusals do not depend on the delivered rows.
    ASSERT_TRUE(
        b.BaseDico.executer(QStringLiteral("DELETE FROM \"Code Régime\" WHERE Code IN ('05', '5', '77')"))
            .ok());
    ASSERT_TRUE(
        b.BaseDico.executer(QStringLiteral("INSERT INTO \"Code Régime\" VALUES ('77', NULL, 'CT')")).ok());
    // Built after the table is prepared, because the list is filled when the window is made and
    // must contain regime 77.
    GestionRegimes w(c.ctx);
    EXPECT_FALSE(w.Bouton_Modif->isEnabled());
    EXPECT_FALSE(w.Bouton_Supp->isEnabled());
    const int lignes = w.Liste_REGIMES->rowCount();
    ASSERT_GT(lignes, 0);

    // A new regime typed "5": refusals in their order, then stored as "05".
    c.ihm->surFenetre(QStringLiteral("GestionRegimes_Ajout"), [&](QObject& o) {
        // The boxes are filled one at a time between clicks, so each click stops at the first one
        // still missing: code, then name, then recipient type. The order of the checks is part of
        // what is tested.
        auto& d = static_cast<GestionRegimes_Ajout&>(o);
        Photographier(d, QStringLiteral("GestionRegimes_Ajout"));
        EXPECT_TRUE(d.TxtCodeRegime->isEnabled());
        c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Veuillez saisir un Code pour le régime."),
                               QStringLiteral("Attention"));
        d.Bouton_Valider->click();
        d.TxtCodeRegime->setText(QStringLiteral("5"));
        c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Veuillez saisir un nom pour le régime."));
        d.Bouton_Valider->click();
        d.txtLibelleRegime->setText(QStringLiteral("Régime cinq"));
        c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Veuillez saisir un type de destinataire"));
        d.Bouton_Valider->click();
        d.TxtTypeDestinataire->saisir(QStringLiteral("ct"));
        EXPECT_EQ(d.TxtTypeDestinataire->text(), QStringLiteral("CT"));
        d.Bouton_Valider->click();
        return d.result();
    });
    w.Bouton_Ajout->click();
    EXPECT_EQ(regime("05"), QStringLiteral("05|Régime cinq|CT"));
    // Without the completion to two digits the row would be found here, and "5" and "05" could
    // live side by side as two regimes.
    EXPECT_EQ(regime("5"), QStringLiteral("<aucune>"));
    ASSERT_EQ(w.Liste_REGIMES->rowCount(), lignes + 1);
    Photographier(w, QStringLiteral("GestionRegimes"));
    // "05" then "5" are the same regime: refused on leaving the box and on OK.
    for (const char* code : {"05", "5"}) {
        c.ihm->surFenetre(QStringLiteral("GestionRegimes_Ajout"), [&](QObject& o) {
            auto& d = static_cast<GestionRegimes_Ajout&>(o);
            // The same message is expected twice: this one when the code box is left, the next
            // when OK is pressed. Each is announced just before the step that raises it.
            c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Ce Code Régime est déjà attribué !"));
            d.TxtCodeRegime->saisir(QString::fromLatin1(code));
            // The other two boxes are filled so that the code is the only reason left for OK to
            // refuse.
            d.txtLibelleRegime->setText(QStringLiteral("Doublon"));
            d.TxtTypeDestinataire->setText(QStringLiteral("XX"));
            c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Ce Code Régime est déjà attribué !"));
            d.Bouton_Valider->click();
            d.Bouton_Annuler->click();
            return d.result();
        });
        w.Bouton_Ajout->click();
    }
    EXPECT_EQ(regime("05"), QStringLiteral("05|Régime cinq|CT"));

    // A row with a Null label is listed with an empty one; changed in place,
    // its code locked.
    int l77 = -1;
    // The row is looked for by its code and not assumed at a position, as the addition above
    // changed the list.
    for (int l = 0; l < w.Liste_REGIMES->rowCount(); ++l)
        if (w.Liste_REGIMES->cellule(l, 0) == u"77") l77 = l;
    ASSERT_GE(l77, 0);
    // The label is Null in the table; the list must show it as empty and still let the row be
    // opened and given one.
    EXPECT_EQ(w.Liste_REGIMES->cellule(l77, 1), QString());
    w.Liste_REGIMES->choisirLigne(l77);
    c.ihm->surFenetre(QStringLiteral("GestionRegimes_Ajout"), [&](QObject& o) {
        auto& d = static_cast<GestionRegimes_Ajout&>(o);
        EXPECT_FALSE(d.TxtCodeRegime->isEnabled());
        EXPECT_EQ(d.TxtCodeRegime->text(), QStringLiteral("77"));
        d.txtLibelleRegime->setText(QStringLiteral("Soixante-dix-sept"));
        d.Bouton_Valider->click();
        return d.result();
    });
    w.Bouton_Modif->click();
    EXPECT_EQ(regime("77"), QStringLiteral("77|Soixante-dix-sept|CT"));

    // Deletion: No keeps it, Yes deletes it.
    for (int l = 0; l < w.Liste_REGIMES->rowCount(); ++l)
        if (w.Liste_REGIMES->cellule(l, 0) == u"77") l77 = l;
    // Position looked up afresh after the change, then used for both deletions: the refused one
    // removes nothing, so it remains good for the second.
    w.Liste_REGIMES->choisirLigne(l77);
    c.ihm->attendreMessage(Reponse::Non,
                           QStringLiteral("Confirmez vous la suppression du Régime \r\n«Soixante-dix-sept»"),
                           QStringLiteral("Attention !"));
    w.Bouton_Supp->click();
    EXPECT_NE(regime("77"), QStringLiteral("<aucune>"));
    w.Liste_REGIMES->choisirLigne(l77);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Soixante-dix-sept"));
    w.Bouton_Supp->click();
    EXPECT_EQ(regime("77"), QStringLiteral("<aucune>"));

    // A row typed "5" before is found by the paying-body maintenance as 05.
    ASSERT_TRUE(
        b.BaseDico.executer(QStringLiteral("UPDATE \"Code Régime\" SET Code = '5' WHERE Code = '05'")).ok());
    QString libelle, type;
    // The number 5 finds the row even though its code is stored with a single digit, and the label
    // returned proves that it is the right one.
    EXPECT_EQ(InfosRegime(b, true, 5, libelle, type), 1);
    EXPECT_EQ(libelle, QStringLiteral("Régime cinq"));
}

// The margins dialog alone: what each typed margin gives, shown and handed
// back; Cancel hands nothing back.
TEST(MargesCerfa, SaisieArrondieEtJamaisNegative) {
    // Comma and dot are both accepted as the decimal sign; negative, empty and unreadable input
    // give 0. The case 1,255 is delicate: the nearest double lies just under 1.255, so a plain
    // binary rounding could give 1,25 where 1,26 is expected.
    const struct {
        const char* saisi;
        const char* affiche;
        double valeur;
    } cas[] = {{"1,5", "1,50", 1.5}, {"1.5", "1,50", 1.5},        {"-2", "0,00", 0},
               {"", "0,00", 0},      {"abc", "0,00", 0},          {"1,255", "1,26", 1.26},
               {"0,004", "0,00", 0}, {"12345", "12345,00", 12345}};
    ParamsCerfa w;
    // The caller sets the fields before the dialog is shown; the boxes are read from them
    // afterwards, 0.5 appearing as "0,50".
    w.dMargeGauche = 0.5;
    w.dMargeHaute = 1;
    w.dMargeBasse = 2.25;
    w.bImpIDPS = true;
    Photographier(w, QStringLiteral("ParamsCerfa"));
    EXPECT_EQ(w.txtMargeGauche->text(), QStringLiteral("0,50"));
    EXPECT_EQ(w.txtMargeBasse->text(), QStringLiteral("2,25"));
    EXPECT_TRUE(w.chkImpIdPS->isChecked());
    for (const auto& k : cas) {
        w.txtMargeHaute->saisir(QString::fromUtf8(k.saisi));
        EXPECT_EQ(w.txtMargeHaute->text(), QString::fromUtf8(k.affiche)) << k.saisi;
        // Puts the raw text back without leaving the box. OK therefore has to convert and round by
        // itself and cannot rely on the tidying done on leaving: "-2" must still be handed back as
        // 0.
        w.txtMargeHaute->setText(QString::fromUtf8(k.saisi)); // typed, not left
        w.OKButton->click();
        EXPECT_DOUBLE_EQ(w.dMargeHaute, k.valeur) << k.saisi;
    }
    w.chkImpIdPS->setChecked(false);
    w.OKButton->click();
    EXPECT_TRUE(w.bValidationOk);
    EXPECT_FALSE(w.bImpIDPS);

    ParamsCerfa annule;
    annule.dMargeGauche = 1;
    annule.show();
    // Typed and tidied in the box only. After Cancel the field still holds the 1 set by the
    // caller, and bValidationOk tells the caller that nothing was confirmed.
    annule.txtMargeGauche->saisir(QStringLiteral("3"));
    annule.CancelButton->click();
    EXPECT_FALSE(annule.bValidationOk);
    EXPECT_EQ(annule.dMargeGauche, 1);
}

// A run killed at any moment while it moves a prescriber from one number to
// the other leaves one row, under the old number or the new one.
TEST(PrescripteurModifie, ProcessusTueLaisseLAncienneOuLaNouvelleLigne) {
    QTemporaryDir dossier;
    const QString base = dossier.filePath(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb"), base));
    // The copy takes over the permissions of the delivered base; write access is given so that the
    // test can run on a read-only original.
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    // Group and local base are one and the same here, as the prescriber functions work on the
    // group base and only one file is opened. Failure is returned and not asserted, because the
    // child process uses this too.
    const auto ouvrir = [&base](db::BasesOuvertes& b) {
        const bool ok = b.espace.ouvrir(base, QStringLiteral("main"), b.BaseLocale).ok();
        b.BaseGroupe = b.BaseLocale;
        return ok;
    };
    // Moves the row back and forth between the two numbers, `fois` times.
    const auto deplacer = [](db::BasesOuvertes& b, int fois) {
        for (int i = 0; i < fois; ++i) {
            // Even steps go from A to B, odd ones from B to A, so the row must be under A at the
            // start, and an even number of steps brings it back there.
            const bool versB = i % 2 == 0;
            if (EnregistrerPrescripteur(b, versB ? kNumeroA : kNumeroB,
                                        {versB ? kNumeroB : kNumeroA, QStringLiteral("MARTIN"),
                                         QStringLiteral("01")}) != Remplacement::Ecrit)
                return false;
        }
        return true;
    };
    qint64 duree = 0;
    {
        db::BasesOuvertes b;
        ASSERT_TRUE(ouvrir(b));
        ASSERT_EQ(EnregistrerPrescripteur(b, {}, {kNumeroA, QStringLiteral("MARTIN"), QStringLiteral("01")}),
                  Remplacement::Ecrit);
        QElapsedTimer chrono;
        chrono.start();
        ASSERT_TRUE(deplacer(b, 20)); // even: back on A
        // Time of the twenty moves in microseconds, with a floor of 1000 so that the random delay
        // drawn from it has a usable range even on a very fast machine.
        duree = std::max<qint64>(chrono.nsecsElapsed() / 1000, 1000);
        b.espace.fermerTout();
    }
    // The variable sets the number of trials for longer runs. Unset, unreadable, zero or negative,
    // it leaves six.
    const int essais = qEnvironmentVariableIntValue("CARVONEL_TUES_PRESCRIPTEUR") > 0
                           ? qEnvironmentVariableIntValue("CARVONEL_TUES_PRESCRIPTEUR")
                           : 6;
    const quint32 graine = test::GraineDuTest();
    // The seed appears in the message of any failure below, so that the same series of delays can
    // be drawn again.
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator hasard(graine);
    // Each trial opens the base left by the previous killed run, checks its single row, closes it,
    // then starts a child that moves the row without end and kills it after a random delay.
    for (int essai = 0; essai < essais; ++essai) {
        QString courant;
        {
            db::BasesOuvertes b;
            ASSERT_TRUE(ouvrir(b));
            const QStringList lignes = ListePrescripteursGestion(b.BaseGroupe);
            // Closed before the fork, so that the child does not inherit an open connection and
            // opens its own.
            b.espace.fermerTout();
            ASSERT_EQ(lignes.size(), 1) << "essai " << essai << ": " << lignes.join(u'/').toStdString();
            courant = lignes.first().section(u'\t', 0, 0);
            ASSERT_TRUE(courant == kNumeroA || courant == kNumeroB) << courant.toStdString();
            // The number may be either one, but name and discipline must be whole: a row written
            // by halves would show here.
            EXPECT_EQ(lignes.first().section(u'\t', 1), QStringLiteral("MARTIN\t01"));
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child leaves only through _exit or the kill. A normal exit would run the parent's
        // clean-up in the copy, including the removal of the temporary directory that both use.
        // Status 2 means the base did not open, 1 that a move was refused.
        if (pid == 0) {
            db::BasesOuvertes b;
            if (!ouvrir(b)) _exit(2);
            // From wherever the last killed run left the row.
            if (courant == kNumeroB && EnregistrerPrescripteur(b, kNumeroB,
                                                               {kNumeroA, QStringLiteral("MARTIN"),
                                                                QStringLiteral("01")}) != Remplacement::Ecrit)
                _exit(1);
            // Two moves per turn end on A again, so the loop can go on until the kill arrives,
            // which may fall anywhere in a move.
            for (;;)
                if (!deplacer(b, 2)) _exit(1);
        }
        ::usleep(static_cast<useconds_t>(hasard.bounded(static_cast<int>(duree))));
        ::kill(pid, SIGKILL);
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        // The child must have died from the signal. If it left by itself, a move or the opening
        // had failed, and the trial would prove nothing about being killed.
        ASSERT_TRUE(WIFSIGNALED(statut)) << "essai " << essai << " statut " << statut;
    }
    // The check at the head of the loop sees the result of the previous trial, so the last killed
    // run needs this one after it.
    db::BasesOuvertes b;
    ASSERT_TRUE(ouvrir(b));
    EXPECT_EQ(ListePrescripteursGestion(b.BaseGroupe).size(), 1);
    b.espace.fermerTout();
}

} // namespace
