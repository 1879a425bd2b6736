// The windows of the identification: the professional without card and the
// choice of the beneficiary's rights situation. Pictures of both are left
// under the build's artefacts.
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "common/ui/ListeColonnes.h"
#include "foundation/Cp1252.h"
#include "identification/ui/IdentitePS.h"
#include "identification/ui/LibelleDroits.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Each character goes out as its own KeyPress with key code 0, so a filter under test sees only
// the event's text. sendEvent() delivers at once and straight to the widget, which needs no focus,
// and the text can be checked on the next line.
void taper(QWidget* w, const QString& texte) {
    for (QChar c : texte) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

// Joins the first two columns, code and label, as "9|label", so that one comparison covers both
// the content and the order of a list.
QStringList lignes(const ListeColonnes& l) {
    QStringList r;
    for (int i = 0; i < l.count(); ++i)
        r << l.cellule(i, 0) + u'|' + l.cellule(i, 1);
    return r;
}

void photographier(QWidget& w, const QString& nom) {
    w.show();
    test::EnregistrerImage(w, nom);
}

// One value a line, and the position gives the meaning. After the opening X come civility 4,
// surname, first name, practice, convention 1, discipline 01, tariff zone 10, IK 1, radio 0, an
// empty line that must keep its place, and the national number. Convention comes before
// discipline, the reverse of the answer file.
const QByteArray kPAR = "X\r\n4\r\nDUPONT\r\nJean\r\nCabinet\r\n1\r\n01\r\n10\r\n1\r\n0\r\n\r\n123456782\r\n";

// CodeCommande starts as MED, so a test can tell whether validation moved the request on to PAR or
// left it alone.
struct IdentitePSTest : ::testing::Test {
    ContexteCartes c;
    IdentitePSTest() { c.ctx.requete.CodeCommande = QStringLiteral("MED"); }
    // The window is built on request and not in the fixture's constructor, which leaves a test
    // time to write B_VIT.PAR or an old B_VIT.REP first.
    std::unique_ptr<IdentitePS> ouvrir() { return std::make_unique<IdentitePS>(c.ctx); }
    // The file is read again at each call, so the same test can look at the answer before and
    // after a click. Decoding from cp1252 allows comparison with accented literals.
    QString reponse() { return cp1252::decoder(c.fichier(QStringLiteral("B_VIT.REP"))); }
};

TEST_F(IdentitePSTest, SansFichierLesListesAttendentLeurChoix) {
    auto w = ouvrir();
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Identification du Professionnel de Santé sans CPS"));
    EXPECT_EQ(w->fpCbCivilite->count(), 8);
    // Civility 13 is preselected when the dictionary has it; ours has not.
    EXPECT_EQ(w->fpCbCivilite->currentIndex(), -1);
    EXPECT_GT(w->fpCbSpecialite->count(), 10);
    // ligneDuCode() gives -1 for a code that has no row. Without a parameter file 99 is not
    // offered, whereas the health centre's file in the next test ends with 99 selected.
    EXPECT_EQ(w->fpCbSpecialite->ligneDuCode(QStringLiteral("50")), -1);
    EXPECT_EQ(w->fpCbSpecialite->ligneDuCode(QStringLiteral("99")), -1);
    EXPECT_EQ(w->fpCbIK->count(), 4);
    EXPECT_EQ(w->fpCbAgrementRadio->count(), 4);
    // Conventions and tariff zones depend on the discipline, so both lists stay empty until one is
    // chosen.
    EXPECT_EQ(w->fpCbConvention->count(), 0);
    EXPECT_EQ(w->fpCbZoneTar->count(), 0);
    for (ListeColonnes* l : {w->fpCbSpecialite, w->fpCbIK, w->fpCbAgrementRadio})
        EXPECT_EQ(l->currentIndex(), -1) << l->objectName().toStdString();
    EXPECT_TRUE(w->txtIdNat->text().isEmpty());
    // Until it is answered, the host finds the abandon.
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999  Abandon de la saisie\r\n"));
}

// The codes of a health centre: convention 9, discipline 99, zone 99, IK 09, radio 0. Each must
// end up selected in its list, although 99 is missing from the disciplines when there is no file.
TEST_F(IdentitePSTest, FichierDuCentreDeSante) {
    c.ecrire(QStringLiteral("B_VIT.PAR"),
             "X\r\n2\r\nMARTIN\r\nLucie\r\n\r\n9\r\n99\r\n99\r\n09\r\n0\r\n\r\n930123450\r\n");
    auto w = ouvrir();
    w->show();
    EXPECT_EQ(w->fpCbCivilite->currentText(), QStringLiteral("Madame"));
    EXPECT_EQ(w->txtIdNat->text(), QStringLiteral("930123450"));
    EXPECT_EQ(w->fpCbSpecialite->code(), QStringLiteral("99"));
    EXPECT_EQ(w->fpCbSpecialite->cellule(w->fpCbSpecialite->currentIndex(), 1),
              QStringLiteral("Non Significatif (CS)"));
    EXPECT_TRUE(lignes(*w->fpCbConvention)
                    .contains(QStringLiteral("9|PS salarié d'établissement ou centre de santé")));
    EXPECT_EQ(w->fpCbConvention->code(), QStringLiteral("9"));
    // The zone list is compared whole, because this case must offer a single row; for the
    // conventions above it is enough that row 9 is present.
    EXPECT_EQ(lignes(*w->fpCbZoneTar), QStringList{QStringLiteral("99|Non Significatif (CS)")});
    EXPECT_EQ(w->fpCbZoneTar->code(), QStringLiteral("99"));
    EXPECT_EQ(w->fpCbIK->code(), QStringLiteral("09"));
    EXPECT_EQ(w->fpCbAgrementRadio->code(), QStringLiteral("0"));
    photographier(*w, QStringLiteral("IdentitePS"));
}

// Follows the chain between the lists: the discipline fills the conventions and selects the first,
// which in turn fills the zones.
TEST_F(IdentitePSTest, ChoixDeLaSpecialiteEtDuCodeConventionnel) {
    auto w = ouvrir();
    w->show();
    w->fpCbSpecialite->choisirCode(QStringLiteral("01"));
    EXPECT_EQ(lignes(*w->fpCbConvention),
              (QStringList{
                  QStringLiteral("1|Conventionné"), QStringLiteral("2|Conventionné dépassements permanents"),
                  QStringLiteral("3|Conventionné honoraires libres"), QStringLiteral("0|Non conventionné")}));
    EXPECT_EQ(w->fpCbConvention->currentIndex(), 0); // the first row, whose zones are listed
    EXPECT_EQ(w->fpCbZoneTar->count(), 4);
    // The zones are filled but none is selected, so the user has to pick one; the OK button
    // refuses the form until then.
    EXPECT_EQ(w->fpCbZoneTar->currentIndex(), -1);
    // Convention 3 and zone 20 are chosen because they differ from what a refill gives. Had
    // discipline 02 rebuilt the lists, the convention would be back on its first row, 1, and the
    // zone would be lost.
    w->fpCbConvention->choisirCode(QStringLiteral("3"));
    w->fpCbZoneTar->choisirCode(QStringLiteral("20"));
    // Another discipline of the same family keeps the list and its choice.
    w->fpCbSpecialite->choisirCode(QStringLiteral("02"));
    EXPECT_EQ(w->fpCbConvention->code(), QStringLiteral("3"));
    EXPECT_EQ(w->fpCbZoneTar->code(), QStringLiteral("20"));
    // Discipline 39 is not handled: said, and the choice stands.
    c.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Spécialité de professionnel de santé (39) non gérée par cette librairie."),
        QStringLiteral("Librairie de Fonctions SESAM/VORARA"));
    // The message comes up during this call, so it has to be announced beforehand.
    w->fpCbSpecialite->choisirCode(QStringLiteral("39"));
    EXPECT_EQ(w->fpCbSpecialite->code(), QStringLiteral("39"));
    EXPECT_EQ(lignes(*w->fpCbConvention),
              (QStringList{QStringLiteral("1|Conventionné"), QStringLiteral("0|Non conventionné")}));
}

// The surname becomes capitals without accents and keeps digits and the hyphen. The first name
// gets one capital, é becoming E. The national number drops everything but digits, so 12a3-4
// leaves 1234.
TEST_F(IdentitePSTest, FiltresDesNoms) {
    auto w = ouvrir();
    w->show();
    taper(w->txtNom, QStringLiteral("école-1"));
    EXPECT_EQ(w->txtNom->text(), QStringLiteral("ECOLE-1"));
    taper(w->txtPrenom, QStringLiteral("école"));
    EXPECT_EQ(w->txtPrenom->text(), QStringLiteral("Ecole"));
    taper(w->txtIdNat, QStringLiteral("12a3-4"));
    EXPECT_EQ(w->txtIdNat->text(), QStringLiteral("1234"));
}

// The checks run in a fixed order and stop at the first failure. Each step supplies just what the
// last refusal asked for, so moving a check in the window means moving its step here.
TEST_F(IdentitePSTest, ControlesDuBoutonOK) {
    auto w = ouvrir();
    w->show();
    // One refused click: the expected message must have been shown, the window must stay open and
    // bValidationOk must remain false. The text is passed on to the failure output to show which
    // step broke.
    const auto refuse = [&](const char* texte) {
        c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(texte), kTitreIdentitePS);
        w->OKButton->click();
        c.ihm->verifier();
        EXPECT_TRUE(w->isVisible()) << texte;
        EXPECT_FALSE(w->bValidationOk);
    };
    refuse("Vous n'avez pas indiqué la civilité.");
    w->fpCbCivilite->setCurrentIndex(0);
    refuse("Vous n'avez pas indiqué votre spécialité.");
    w->fpCbSpecialite->choisirCode(QStringLiteral("01"));
    // Choosing discipline 01 has already selected the first convention, so the selection is
    // removed to reach this check.
    w->fpCbConvention->setCurrentIndex(-1);
    refuse("Vous n'avez pas indiqué le code convention.");
    // Choosing the convention fills the zones without selecting one, which leads to the next
    // refusal.
    w->fpCbConvention->choisirCode(QStringLiteral("1"));
    refuse("Vous n'avez pas indiqué la zone tarifaire.");
    w->fpCbZoneTar->choisirCode(QStringLiteral("10"));
    refuse("Vous n'avez pas indiqué le code zone IK.");
    w->fpCbIK->choisirCode(QStringLiteral("01"));
    refuse("Vous n'avez pas indiqué le code d'agrément radio.");
    w->fpCbAgrementRadio->choisirCode(QStringLiteral("0"));
    // Three spaces and not an empty field: a name made only of blanks must count as missing.
    w->txtNom->setText(QStringLiteral("   "));
    refuse("Le nom n'est pas indiqué.");
    w->txtNom->setText(QStringLiteral("DURAND"));
    refuse("Le prénom n'est pas indiqué.");
    w->txtPrenom->setText(QStringLiteral("Paul"));
    refuse("Le numéro d'identification national n'a pas été saisi.");
    // A wrong key: the key's own message; nothing answered but the abandon.
    w->txtIdNat->setText(QStringLiteral("123456789"));
    // Written out instead of going through refuse(), because this message carries its own title
    // and not kTitreIdentitePS.
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("La clef du numéro national d'identification n'est pas Valide."),
                           QStringLiteral("Vérification de la clef"));
    w->OKButton->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999  Abandon de la saisie\r\n"));
    EXPECT_EQ(c.ctx.requete.CodeCommande, QStringLiteral("MED")); // no settings follow
}

TEST_F(IdentitePSTest, ValidationEnregistreRepondEtPasseAuxParametres) {
    c.ecrire(QStringLiteral("B_VIT.PAR"), kPAR);
    auto w = ouvrir();
    w->show();
    EXPECT_EQ(w->fpCbCivilite->currentText(), QStringLiteral("Docteur"));
    // The spaces at both ends must be gone in the answer, which holds "Cabinet médical".
    w->txtRaisonSociale->setText(QStringLiteral("  Cabinet médical  "));
    w->OKButton->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->bValidationOk);
    EXPECT_EQ(c.ctx.requete.CodeCommande, QStringLiteral("PAR")); // the settings follow
    // Coded values are answered as "code ; label", with the code brought to the width of its
    // table: civility 4 of the file comes back as 04 and IK 1 as 01. The national number comes
    // first, right after the status line.
    EXPECT_EQ(reponse(),
              QStringLiteral("ERR0000\r\n123456782\r\n04 ; Docteur\r\nDUPONT\r\nJean\r\nCabinet médical\r\n"
                             "01 ; Médecine générale\r\n1 ; Conventionné\r\n10 ; Zone A: France "
                             "métropolitaine\r\n01 ; Plaine\r\n0 ; Pas d'agrément\r\n"));
    // The stored name is put together from the civility's label, the surname and the first name,
    // separated by single spaces.
    EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre(7)),
              QStringLiteral("Docteur DUPONT Jean"));
    EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre(6)), QStringLiteral("1"));
}

TEST_F(IdentitePSTest, RefusDuParametrageRepondSansFinDeLigne) {
    // A discipline the window lets choose and the set-up refuses.
    c.ecrire(QStringLiteral("B_VIT.PAR"), kPAR);
    auto w = ouvrir();
    w->show();
    // A fragment of the message is enough here; its full text and title are checked in
    // ChoixDeLaSpecialiteEtDuCodeConventionnel.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("(39) non gérée"));
    w->fpCbSpecialite->choisirCode(QStringLiteral("39"));
    // The tab separates the code column from the label, which lets choisirCode() find 10. With no
    // zone selected, OK would stop at the missing zone and never reach the set-up.
    w->fpCbZoneTar->ajouterLigne(QStringLiteral("10\tZone A")); // the family has no zone of its own
    w->fpCbZoneTar->choisirCode(QStringLiteral("10"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("ne gère pas cette spécialité"),
                           QStringLiteral("Paramétrage P.S. sans carte"));
    w->OKButton->click();
    // Unlike a missing field, a refusal by the set-up closes the window, and the host reads the
    // error in the answer file.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(reponse().toStdString(), "ERR0999  Erreur de paramètres"); // the old answer has no line end
    EXPECT_EQ(c.ctx.requete.CodeCommande, QStringLiteral("MED"));        // no settings follow
    // Only the delivered settings (format level, currency of the tariffs).
    EXPECT_EQ(test::lireSql(c.chemin(QStringLiteral("v_data3.mdb")),
                            QStringLiteral("SELECT COUNT(*) FROM PARAMETRES")),
              QStringLiteral("2"));
}

TEST_F(IdentitePSTest, AnnulerRepondLAbandon) {
    // An answer left by an earlier run: it must be replaced whole, or the host would take the old
    // ERR0000 for a success.
    c.ecrire(QStringLiteral("B_VIT.REP"), "ERR0000\r\nancien\r\n");
    auto w = ouvrir();
    w->show();
    w->CancelButton->click();
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999  Abandon de la saisie\r\n"));
    // Cancelling must leave no row for the professional in the database.
    EXPECT_EQ(test::lireSql(c.chemin(QStringLiteral("v_data3.mdb")),
                            QStringLiteral("SELECT COUNT(*) FROM SITUATION_MEDECIN")),
              QStringLiteral("0"));
}

// --- Rights situation ------------------------------------------------------

struct LibelleDroitsTest : ::testing::Test {
    ContexteCartes c;
    // Shared with the window, which reads the code to preselect from it and writes the choice
    // back. As a fixture member it outlives the windows, which are local to the tests.
    LibelleDroitsEtat etat;
    // The regime must be set before loading, since it decides which table fills the list. The code
    // is set last, just before the window is built on this state.
    void charger(int regime, const QString& code) {
        etat.OrigineLibelleDroits = static_cast<std::int16_t>(regime);
        ChargerLibelleDroits(c.ctx.bases.BaseDico, *c.ihm, etat);
        etat.sCodeEnreg = code;
    }
};

TEST_F(LibelleDroitsTest, PreselectionEtChoix) {
    charger(1, QStringLiteral("00300"));
    LibelleDroits w(etat, *c.ihm);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sélection de la situation du bénéficiaire"));
    w.show();
    EXPECT_EQ(w.fpCbListe->code(), QStringLiteral("00300"));
    EXPECT_EQ(w.fpCbListe->currentText(), QStringLiteral("Soins particuliers exonérés"));
    photographier(w, QStringLiteral("LibelleDroits"));
    w.fpCbListe->choisirCode(QStringLiteral("01022"));
    w.OKButton->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // OK copies both the code and the label of the selected row into the shared state, replacing
    // the preselected 00300.
    EXPECT_EQ(etat.sCodeEnreg, QStringLiteral("01022"));
    EXPECT_EQ(etat.sLibelleEnreg, QStringLiteral("Agent SNCF - prescription du service médical"));
    EXPECT_FALSE(etat.bPossibiliteALD);
}

TEST_F(LibelleDroitsTest, CodeAbsentPuisAnnulation) {
    charger(2, QStringLiteral("01022")); // not in Table_50_2
    LibelleDroits w(etat, *c.ihm);
    w.show();
    // A code the list does not have leaves nothing selected; the window does not fall back on the
    // first row.
    EXPECT_EQ(w.fpCbListe->currentIndex(), -1);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Vous n'avez pas pas sélectionné"),
                           QStringLiteral("Sélection des droits du bénéficiaire"));
    w.OKButton->click();
    EXPECT_TRUE(w.isVisible());
    w.CancelButton->click();
    // The state still held 01022 on opening. Cancelling empties it, so the caller cannot mistake
    // the old code for a choice.
    EXPECT_TRUE(etat.sCodeEnreg.isEmpty());
}

TEST_F(LibelleDroitsTest, AnnulerApresPreselectionRendUnCodeVide) {
    charger(0, QStringLiteral("00100"));
    LibelleDroits w(etat, *c.ihm);
    w.show();
    EXPECT_EQ(w.fpCbListe->code(), QStringLiteral("00100"));
    // Called directly, without the Cancel button: closing by this path must empty the code as
    // well.
    w.reject();
    EXPECT_TRUE(etat.sCodeEnreg.isEmpty());
    // Never shown, closed all the same: no code either.
    charger(0, QStringLiteral("00100"));
    LibelleDroits jamaisMontree(etat, *c.ihm);
    jamaisMontree.reject();
    EXPECT_TRUE(etat.sCodeEnreg.isEmpty());
}

} // namespace
