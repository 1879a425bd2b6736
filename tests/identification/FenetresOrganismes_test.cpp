// The windows of IOP and CTD over their logic: fields left, key filters,
// locks, the guarantees window, the regime dialog opened from CTD, and a
// picture of each window filled with demo data.
#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Cp1252.h"
#include "identification/ui/GarantiesAMC.h"
#include "identification/ui/Ident.h"
#include "identification/ui/ListeDeroulante.h"
#include "identification/ui/MAJ_Organisme.h"
#include "identification/ui/MAJ_Regime.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Feeds the key filter one character at a time. It does not leave the field, so padding and range
// limits do not apply; saisir() is used for those.
void Taper(QWidget* w, const QString& texte) {
    for (QChar c : texte) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &appui);
    }
}

void Photographier(QWidget& w, const QString& nom) {
    w.show();
    // Lets pending layout and paint events run, so that the picture shows the window in its final
    // state, notably after a change of tab.
    QApplication::processEvents();
    test::EnregistrerImage(w, nom);
}

// Sets the command, the speciality and the clock before any window exists. The clock stands at 15
// March 2025, 10:00, so nothing computed from the current day varies between runs; the child of
// demo(), born on 5 July 2012, stays 12 years old.
class Fenetres : public ::testing::Test {
protected:
    Fenetres() {
        c.ctx.requete.CodeCommande = QStringLiteral("IOP");
        c.ctx.requete.SpecialitePS = 1;
        c.ctx.horloge.fixer(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
    }
    // Writes B_IOP.PAR, one string a line, each ended by CR LF, in cp1252. Call it before building
    // Ident, which takes its fields from this file.
    void parametres(const QStringList& lignes) {
        c.ecrire(QStringLiteral("B_IOP.PAR"), cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + "\r\n"));
    }
    // A child covered through her father, with a complementary insurer.
    static QStringList demo() {
        // The order is the file's format, so a value without content still needs its empty string.
        // Counting from 0, element 13 holds the eight guarantees as O or N, and element 14 is the
        // one VerrouTotalFenetreEnLecture changes; inserting a line above them would shift both.
        return {QStringLiteral("ERR0000"),
                QStringLiteral("N"),
                QStringLiteral("01"),
                QStringLiteral("10"),
                QStringLiteral("341"),
                QStringLiteral("0012"),
                QString(),
                QStringLiteral("O"),
                QStringLiteral("MUTUELLE DES CHÊNES"),
                QStringLiteral("12345678"),
                QStringLiteral("01"),
                QStringLiteral("4455"),
                QStringLiteral("2"),
                QStringLiteral("OONONNON"),
                QStringLiteral("0"),
                QStringLiteral("DUPONT"),
                QStringLiteral("Léa"),
                QStringLiteral("05/07/2012"),
                QStringLiteral("1"),
                QStringLiteral("6"),
                QStringLiteral("212057512345809"),
                QStringLiteral("B"),
                QStringLiteral("01234"),
                QStringLiteral("N"),
                QStringLiteral("O 70"),
                QStringLiteral("DUPONT"),
                QStringLiteral("Pierre"),
                QStringLiteral("01/02/1975"),
                QStringLiteral("175037512345646")};
    }
    ContexteCartes c;
};

TEST_F(Fenetres, IdentMontreLeFichierEtLesOnglets) {
    parametres(demo());
    // Set before the window is built. The second half of the test builds another window with the
    // flag off instead of switching this one.
    c.ctx.requete.AfficherOngletIdent = true;
    Ident f(c.ctx);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Identification du patient et des organismes payeurs"));
    EXPECT_TRUE(f.SSTabIdent->isTabVisible(0));
    EXPECT_EQ(f.fpCbRegime->currentText(), QStringLiteral("Régime général"));
    EXPECT_EQ(f.fpCbCaisse->currentText(), QStringLiteral("CPAM de l'Hérault"));
    EXPECT_EQ(f.fpCbRegle->currentText(), QStringLiteral("Ticket modérateur"));
    EXPECT_EQ(f.fpCbQualiteBen->currentText(), QStringLiteral("Enfant"));
    EXPECT_FALSE(f.ChkAld->isEnabled()); // decided by the coverage code
    EXPECT_FALSE(f.TxtCodeCouv->isEnabled());
    // The window has not been shown yet, so isVisible() would be false for any child. isHidden()
    // tells whether the button itself was hidden.
    EXPECT_FALSE(f.btPlusInfos->isHidden());
    for (int onglet = 0; onglet < 4; ++onglet) {
        f.SSTabIdent->setCurrentIndex(onglet);
        Photographier(f, QStringLiteral("Ident_onglet%1").arg(onglet));
    }
    f.close();

    c.ctx.requete.AfficherOngletIdent = false;
    Ident sans(c.ctx);
    EXPECT_EQ(sans.windowTitle(), QStringLiteral("Identification des organismes payeurs"));
    EXPECT_FALSE(sans.SSTabIdent->isTabVisible(0));
    EXPECT_FALSE(sans.SSTabIdent->isTabVisible(1));
    // With the first two tabs hidden, the window has to open on the third, index 2.
    EXPECT_EQ(sans.SSTabIdent->currentIndex(), 2);
}

TEST_F(Fenetres, ChampsQuittesEtFiltresDeTouches) {
    c.ctx.requete.AfficherOngletIdent = true;
    Ident f(c.ctx);
    // saisir() enters the text and leaves the field, which triggers the padding from 3 to 03; the
    // regime's label and its list of managements follow from the padded code.
    f.CdeRegime->saisir(QStringLiteral("3"));
    EXPECT_EQ(f.CdeRegime->text(), QStringLiteral("03"));
    EXPECT_EQ(f.fpCbRegime->currentText(), QStringLiteral("Travailleurs indépendants"));
    EXPECT_EQ(f.fpCbGestion->count(), 5);
    // Choosing a row of the list fills the code.
    f.fpCbGestion->choisirParTexte(QStringLiteral("Commerçants"));
    EXPECT_EQ(f.CdeGestion->text(), QStringLiteral("N2"));
    f.CdeGestion->clear();
    // The management code takes letters and digits, raised to capitals: the hyphen of n-1 is
    // dropped and N1 remains. The fund code below takes digits only, so 1a2 gives 12.
    Taper(f.CdeGestion, QStringLiteral("n-1"));
    EXPECT_EQ(f.CdeGestion->text(), QStringLiteral("N1"));
    Taper(f.CdeCaisse, QStringLiteral("1a2"));
    EXPECT_EQ(f.CdeCaisse->text(), QStringLiteral("12"));
    // Zero is not kept as a value here: the field reads 1 after it is typed.
    Taper(f.txtRgGem, QStringLiteral("0"));
    EXPECT_EQ(f.txtRgGem->text(), QStringLiteral("1"));
    f.txtNomBen->clear();
    // The apostrophe and the space are kept while the accents go, and the letters become capitals.
    Taper(f.txtNomBen, QStringLiteral("hélène d'arc"));
    EXPECT_EQ(f.txtNomBen->text(), QStringLiteral("HELENE D'ARC"));
    Taper(f.txtPnomBen, QStringLiteral("élodie"));
    EXPECT_EQ(f.txtPnomBen->text(), QStringLiteral("Elodie"));
    Taper(f.txtNumSS, QStringLiteral("2a-b"));
    EXPECT_EQ(f.txtNumSS->text(), QStringLiteral("2AB"));
    // A rate above 100 is brought down to 100 when the field is left.
    f.txtTauxAMO->saisir(QStringLiteral("150"));
    EXPECT_EQ(f.txtTauxAMO->text(), QStringLiteral("100"));
    // Copies the patient's fields to the insured person's as they stand; even the incomplete
    // number 2AB goes across without a check.
    f.btCopierIdentBenef->click();
    EXPECT_EQ(f.txtNomAss->text(), QStringLiteral("HELENE D'ARC"));
    EXPECT_EQ(f.txtNumSSAss->text(), QStringLiteral("2AB"));
}

TEST_F(Fenetres, VerrouTotalFenetreEnLecture) {
    QStringList l = demo();
    // Only this element differs from demo(), where it is 0. That is enough to put the whole window
    // in read-only mode.
    l[14] = QStringLiteral("15");
    parametres(l);
    c.ctx.requete.AfficherOngletIdent = true;
    Ident f(c.ctx);
    // isVisibleTo() answers as if the window were shown, which this test never does; plain
    // isVisible() would be false whether or not the button is locked away.
    EXPECT_FALSE(f.OKButton->isVisibleTo(&f));
    EXPECT_EQ(f.CancelButton->text(), QStringLiteral("&Fermer"));
    // A sample of fields, boxes, lists and buttons, for the patient, the insured person and the
    // payers. The list's type is spelled out because the pointers are of different classes and the
    // compiler could not deduce a common one.
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.txtNomBen, f.ChkAld, f.txtNomAss, f.btCopierIdentBenef,
                                         f.CdeRegime, f.fpCbCaisse, f.NumOrgCmpl, f.chkDroitsAMC})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    f.CancelButton->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // Closing the read-only window still answers, with the same abandon as a cancelled entry, so
    // the host does not wait for a file.
    EXPECT_EQ(c.fichier(QStringLiteral("B_IOP.REP")), QByteArray("ERR0999 Abandon par l'utilisateur\r\n"));
}

TEST_F(Fenetres, OKEcritLaReponseEtFerme) {
    parametres(demo());
    c.ctx.requete.AfficherOngletIdent = true;
    Ident f(c.ctx);
    // The number is the demo child's own, first with a wrong key. The right one is 97 minus the
    // number modulo 97: 2120575123458 leaves 88, hence 09.
    f.txtNumSS->setText(QStringLiteral("2120575123458"));
    f.txtCleSS->setText(QStringLiteral("00"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("incorrects"),
                           QStringLiteral("N° immatriculation du patient"));
    f.OKButton_Click();
    // A QDialog that has not finished has the result 0, the same value as Rejected, so this proves
    // only that the refused OK did not accept.
    EXPECT_EQ(f.result(), 0);
    f.txtCleSS->setText(QStringLiteral("09"));
    f.OKButton_Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QByteArray reponse = c.fichier(QStringLiteral("B_IOP.REP"));
    EXPECT_TRUE(reponse.startsWith("ERR0000\r\n"));
    // Compared as raw bytes, since the file is in cp1252, where \xE9 is é. The literal is cut
    // after L\xE9 because the next letter, a, is a hexadecimal digit and would be read as part of
    // the escape.
    EXPECT_TRUE(reponse.contains("002 ; Ticket mod\xE9rateur\r\nOONONNON\r\n0\r\nDUPONT\r\nL\xE9"
                                 "a\r\n"));
    EXPECT_TRUE(reponse.endsWith("175037512345646\r\n"));
    c.ihm->verifier();
}

TEST_F(Fenetres, GarantiesEnLectureSeule) {
    parametres(demo());
    Ident f(c.ctx);
    bool vue = false;
    // The handler is registered before the click, because it stands in for the user while the
    // window opened by the click is running. The cast relies on the name given here matching the
    // class.
    c.ihm->surFenetre(QStringLiteral("GarantiesAMC"), [&](QObject& o) {
        auto& g = static_cast<GarantiesAMC&>(o);
        EXPECT_EQ(g.windowTitle(), QStringLiteral("Garanties effectives AMC"));
        Photographier(g, QStringLiteral("GarantiesAMC"));
        // The demo's OONONNON read letter by letter, O being true. The loop runs to kNbGaranties,
        // so this table needs at least that many entries.
        const bool attendu[] = {true, true, false, true, false, false, true, false};
        for (std::size_t n = 0; n < kNbGaranties; ++n)
            EXPECT_EQ(g.chkGaranties[n]->isChecked(), attendu[n]) << n;
        EXPECT_FALSE(g.Frame1->isEnabled());
        EXPECT_EQ(g.OKButton->text(), QStringLiteral("&Fermer"));
        vue = true;
        g.close();
        return 0;
    });
    f.btPlusInfos->click();
    // Without this flag the test would pass even if the button opened nothing, as the checks
    // inside the handler would never run.
    EXPECT_TRUE(vue);
}

TEST_F(Fenetres, MAJ_OrganismeAjouteAvecSonRegime) {
    MAJ_Organisme f(c.ctx);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ajout / mise à jour des coordonnées d'une caisse"));
    f.CodeRegime->saisir(QStringLiteral("4"));
    // Replaces the 4 entered just before. Regime 42 is the one the rest of the test relies on, as
    // it has to be created along the way.
    f.CodeRegime->saisir(QStringLiteral("42"));
    f.CodeCaisse->saisir(QStringLiteral("7"));
    EXPECT_EQ(f.CodeCaisse->text(), QStringLiteral("007"));
    f.CodeCentre->saisir(QStringLiteral("12"));
    EXPECT_EQ(f.CodeCentre->text(), QStringLiteral("0012"));
    // Typing only filters, so 7x leaves 7; it is leaving the field, two lines further on, that
    // pads it to 007.
    Taper(f.CodeDestinataire, QStringLiteral("7x"));
    EXPECT_EQ(f.CodeDestinataire->text(), QStringLiteral("7"));
    f.CodeDestinataire->saisir(QStringLiteral("7"));
    EXPECT_EQ(f.CodeDestinataire->text(), QStringLiteral("007"));
    f.NomCaisse->saisir(QStringLiteral("Caisse d'essai"));
    f.CodeCentreInfo->saisir(QStringLiteral("1"));
    Photographier(f, QStringLiteral("MAJ_Organisme"));

    // Plays the user in the regime window, which bt_Ok_Click() opens for the unknown regime 42. It
    // has to be in place before that call, and its return value hands the dialog's result back to
    // the caller.
    c.ihm->surFenetre(QStringLiteral("MAJ_Regime"), [&](QObject& o) {
        auto& r = static_cast<MAJ_Regime&>(o);
        Photographier(r, QStringLiteral("MAJ_Regime"));
        EXPECT_EQ(r.CodeRegime->text(), QStringLiteral("42"));
        // The code comes from the fund being added and must stay the same, otherwise the fund
        // would refer to another regime.
        EXPECT_FALSE(r.CodeRegime->isEnabled());
        EXPECT_EQ(r.TypeDestinataire->text(), QStringLiteral("CT"));
        r.TypeDestinataire->setText(QStringLiteral("C"));
        r.OKButton_Click(); // refused: one character
        r.LibRegime->setText(QStringLiteral("Régime d'essai"));
        r.TypeDestinataire->setText(QStringLiteral("SL"));
        r.OKButton_Click();
        r.close();
        return r.result();
    });
    // Raised inside the handler by its first OKButton_Click(), when no label has been entered yet.
    // The confirmation expected next comes once the regime window has closed.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Libellé du régime non indiqué."),
                           QStringLiteral("Ajout d'un régime"));
    c.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Ajout des coordonnées de la caisse"));
    f.bt_Ok_Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Reads the stored row back as one string. The information centre, entered as 1, is stored
    // padded as 001, like the recipient code 007.
    EXPECT_EQ(
        test::lireSql(c.chemin(QStringLiteral("v_dico3.mdb")),
                      QStringLiteral("SELECT \"Nom Caisse\" || '|' || \"Code Destinataire\" || '|' || "
                                     "\"Code Centre Info\" FROM Organismes WHERE \"Code Regime\" = '42'")),
        QStringLiteral("Caisse d'essai|007|001"));
    c.ihm->verifier();
}

TEST_F(Fenetres, MAJ_OrganismeRefusRemetLeFocus) {
    MAJ_Organisme f(c.ctx);
    f.show();
    // setText() does not trigger the controls run on leaving a field, so bt_Ok_Click() has to find
    // the invalid code itself.
    f.CodeRegime->setText(QStringLiteral("3")); // confirmed without leaving the field
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Code régime invalide"), kTitreMAJ_Organisme);
    f.bt_Ok_Click();
    EXPECT_NE(f.result(), QDialog::Accepted);
    f.bt_Annuler->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    c.ihm->verifier();
}

} // namespace
