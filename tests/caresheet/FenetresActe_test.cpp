// The care sheet's act dialogs as windows, opened by the engine's own
// entries through the registered windows, driven headless; a picture of
// each, filled, is left under the build's artefacts.
#include "caresheet/ui/F_VIT_DMT.h"
#include "caresheet/ui/F_VIT_ENT.h"
#include "caresheet/ui/F_VIT_QT.h"
#include "caresheet/ui/FenetresTarification.h"
#include "caresheet/ui/SaisieActe.h"
#include "caresheet/ui/SaisieTaux.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "caresheet/ui/saisieCotation.h"
#include "common/MonnaieCourante.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListeColonnes.h"
#include "foundation/Monnaie.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "tariff/ControlesActe.h"
#include "tariff/Cotations.h"
#include "tariff/EtatTarification.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarificationActe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

struct Fenetres : ContexteCartes {
    Fenetres() {
        // A fixed clock keeps what is read from ctx.horloge independent of the day the tests run.
        ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        // Has to come before a test opens a dialog, since the entries used below go through the
        // windows registered in this context.
        EnregistrerFenetresTarification(ctx);
    }
    ServicesTarification services() { return ServicesTarificationDe(ctx); }
    // ASSERT_TRUE needs a void function and leaves this helper alone: after a failed statement the
    // calling test is marked as failed but still runs on. Values are bound to the question marks
    // of the statement in order.
    void sql(const QString& instruction, const QList<db::Valeur>& valeurs = {}) {
        const db::Erreur e = ctx.bases.BaseGroupe.executer(instruction, valeurs);
        ASSERT_TRUE(e.ok()) << instruction.toStdString() << " : " << e.description.toStdString();
    }
    // The window shown (its first activation), then what the test does.
    template <class W> void surFenetre(const char* nom, std::function<void(W&)> action) {
        // Installs the handler under the window's name; it runs later, when the engine opens that
        // window, so this call must precede the engine's. The action is captured by copy because
        // it outlives this call.
        ihm->surFenetre(QString::fromLatin1(nom), [action](QObject& o) {
            // The cast is unchecked: the name given and the type W must designate the same window,
            // otherwise the behaviour is undefined.
            auto& w = static_cast<W&>(o);
            // Shown before the action because isVisible() on the window or its children is false
            // until then, and several tests rely on it.
            w.show();
            action(w);
            // An action that only looks at the window leaves it open; it then ends as a cancel, so
            // the engine's call returns. The third opening in ComplementImagerie relies on this.
            if (w.isVisible()) w.reject();
            // The result left by accept or reject goes back as the dialog's answer, from which the
            // engine's entry tells validation from cancel.
            return w.result();
        });
    }
};

void photographier(QWidget& w, const QString& nom) {
    test::EnregistrerImage(w, nom);
}

TEST(FenetresActe, TauxSaisiPourTousLesActes) {
    Fenetres t;
    t.surFenetre<SaisieTaux>("SaisieTaux", [](SaisieTaux& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Saisie manuelle de taux pour l'acte C 1"));
        // The rate travels as three digits but is shown without its leading zero: "080" comes in,
        // "80" is displayed, and "70" typed goes back as "070".
        EXPECT_EQ(w.Text1->text(), QStringLiteral("80"));
        w.Text1->saisir(QStringLiteral("70"));
        photographier(w, QStringLiteral("SaisieTaux"));
        w.btTous->click();
    });
    // Starts false, so the true checked at the end can only come from btTous.
    bool tous = false;
    EXPECT_EQ(DemanderTaux(DemandeTauxDe(*Tarification(t.ctx).fenetres), QStringLiteral("080"),
                           QStringLiteral("C 1"), tous),
              QStringLiteral("070"));
    EXPECT_TRUE(tous);
}

// The close box asks; confirmed, the act takes 0 %; refused, the window
// stays and OK then takes the rate.
TEST(FenetresActe, TauxAbandonne) {
    // Both answers to the confirmation run on a fresh context, so neither pass inherits the
    // other's messages or handlers.
    for (const Reponse r : {Reponse::Oui, Reponse::Non}) {
        Fenetres t;
        // The answer is prepared before the window opens, because the question comes up inside
        // close(), while DemanderTaux is still running.
        t.ihm->attendreMessage(r, QStringLiteral("Confirmez-vous l'annulation de saisie ?"));
        t.surFenetre<SaisieTaux>("SaisieTaux", [r](SaisieTaux& w) {
            w.close();
            EXPECT_EQ(w.isVisible(), r == Reponse::Non);
            if (w.isVisible()) w.OKButton->click();
        });
        // Starts true here, the reverse of the previous test, to show that the entry itself sets
        // it to false on both paths.
        bool tous = true;
        // With Oui the window closes and "065" becomes "000". With Non it stays visible, OK is
        // clicked and the rate comes back as it was given, "065".
        EXPECT_EQ(DemanderTaux(DemandeTauxDe(*Tarification(t.ctx).fenetres), QStringLiteral("065"),
                               QStringLiteral("C"), tous),
                  r == Reponse::Oui ? QStringLiteral("000") : QStringLiteral("065"));
        EXPECT_FALSE(tous);
    }
}

TEST(FenetresActe, EntentePrealable) {
    Fenetres t;
    EtatTarification& etat = Tarification(t.ctx);
    // The agreement passed in is one character of code followed by a ddmmyyyy date. With "
    // 01032026" the code is blank, the window opens with opt_ent[1] checked and the date reads
    // 01/03/2026.
    t.surFenetre<F_VIT_ENT>("F_VIT_ENT", [](F_VIT_ENT& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Entente préalable pour l'acte SPR"));
        EXPECT_TRUE(w.opt_ent[1]->isChecked());
        EXPECT_EQ(w.Date_ent->text(), QStringLiteral("01/03/2026"));
        w.Id_Ent->setText(QStringLiteral("123"));
        photographier(w, QStringLiteral("F_VIT_ENT"));
        w.Validation->click();
    });
    // Traced: the option left checked gives "4", the date gives "01032026" and the typed
    // identifier "123", hence "401032026123".
    EXPECT_EQ(SaisieEntentePrealable(etat, t.services(), QStringLiteral(" 01032026"), QStringLiteral("SPR")),
              QStringLiteral("401032026123"));
    EXPECT_EQ(etat.EntenteSaisie, 1);

    // Cancelled: an empty agreement, even when the act had one.
    t.surFenetre<F_VIT_ENT>("F_VIT_ENT", [](F_VIT_ENT& w) {
        // Another option is chosen before cancelling, to show that a change made in the window
        // does not reach the answer.
        w.opt_ent[2]->setChecked(true);
        w.Bouton_Annulation->click();
    });
    EXPECT_TRUE(
        SaisieEntentePrealable(etat, t.services(), QStringLiteral("401032026123"), QStringLiteral("C"))
            .isEmpty());
    // EntenteSaisie follows the last opening: 1 after the validation above, back to 0 after the
    // cancel.
    EXPECT_EQ(etat.EntenteSaisie, 0);
}

TEST(FenetresActe, ComplementImagerie) {
    Fenetres t;
    EtatTarification& etat = Tarification(t.ctx);
    t.surFenetre<F_VIT_DMT>("F_VIT_DMT", [](F_VIT_DMT& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Complément de Prestation "));
        EXPECT_TRUE(w.opt_mode->isChecked());
        EXPECT_FALSE(w.opt_mode->isEnabled());
        w.opt_ent2->setChecked(true);
        // The box normalises what is typed: letters go to upper case, the accent is dropped and
        // the hyphen becomes a blank, so "irm-à 12" ends as "IRM A 12".
        w.Num_agrement->saisir(QStringLiteral("irm-à 12"));
        photographier(w, QStringLiteral("F_VIT_DMT"));
        w.Validation->click();
    });
    // The blanks between "753" and the number belong to the answer, so this comparison also fixes
    // the position of the number in it.
    EXPECT_EQ(SaisieComplementPrestation(etat, t.services()), QStringLiteral("753        IRM A 12"));

    // Abandoned: no complement; the next opening keeps the number only.
    t.surFenetre<F_VIT_DMT>("F_VIT_DMT", [](F_VIT_DMT& w) { w.Bouton_Annulation->click(); });
    EXPECT_TRUE(SaisieComplementPrestation(etat, t.services()).isEmpty());
    // Neither option is checked again although opt_ent2 was validated at the first opening, while
    // the number typed then has survived the cancelled second one.
    t.surFenetre<F_VIT_DMT>("F_VIT_DMT", [](F_VIT_DMT& w) {
        EXPECT_FALSE(w.opt_ent1->isChecked() || w.opt_ent2->isChecked());
        EXPECT_EQ(w.Num_agrement->text(), QStringLiteral("IRM A 12"));
    });
    EXPECT_TRUE(SaisieComplementPrestation(etat, t.services()).isEmpty());
}

TEST(FenetresActe, AppareillageDeRadiation) {
    Fenetres t;
    t.sql(QStringLiteral("DELETE FROM APPAREILLAGE"));
    // Both devices carry the same name, so the approval number returned is what proves which line
    // was taken.
    for (const char* agrement : {"0750001", "0750002"})
        t.sql(QStringLiteral("INSERT INTO APPAREILLAGE (NoAgrement, NomAppareil) VALUES (?, ?)"),
              {QString::fromUtf8(agrement), QStringLiteral("Table télécommandée")});
    t.surFenetre<F_VIT_Z>("F_VIT_Z", [](F_VIT_Z& w) {
        w.bouton_validation->click(); // nothing chosen: stays open
        EXPECT_TRUE(w.isVisible());
        w.fpListe_App->choisirLigne(1);
        photographier(w, QStringLiteral("F_VIT_Z"));
        w.bouton_validation->click();
    });
    EXPECT_EQ(t.services().fenetres.F_VIT_Z(), QStringLiteral("0750002"));
    t.surFenetre<F_VIT_Z>("F_VIT_Z", [](F_VIT_Z& w) {
        w.fpListe_App->choisirLigne(0);
        w.Bouton_Annulation->click();
    });
    // A line is chosen before the cancel, yet the entry returns no value at all; the answer is
    // tested as a boolean, not compared with an empty string.
    EXPECT_FALSE(t.services().fenetres.F_VIT_Z());
}

TEST(FenetresActe, ChoixDUnActe) {
    Fenetres t;
    t.surFenetre<SaisieActe>("SaisieActe", [](SaisieActe& w) {
        EXPECT_EQ(w.labelspec->text(), QStringLiteral("Spécialité : 01 Médecine générale"));
        // The act passed in, "C", is already selected on opening, which is why OK can be clicked
        // at once and give it back.
        EXPECT_GE(w.fpListe_Actes->ligneChoisie(), 0);
        photographier(w, QStringLiteral("SaisieActe"));
        w.OKButton->click();
    });
    // acte is both the proposal and the answer; lettre and libelle start empty and are filled on
    // validation.
    QString acte = QStringLiteral("C"), lettre, libelle;
    ASSERT_TRUE(DemandeActe(t.services(), 1, acte, lettre, libelle));
    EXPECT_EQ(acte, QStringLiteral("C"));
    EXPECT_EQ(lettre, QStringLiteral("C"));
    EXPECT_FALSE(libelle.isEmpty());

    // The close box answers as cancel: the act is kept.
    t.surFenetre<SaisieActe>("SaisieActe", [](SaisieActe& w) { w.close(); });
    EXPECT_FALSE(DemandeActe(t.services(), 1, acte, lettre, libelle));
    EXPECT_EQ(acte, QStringLiteral("C"));
}

TEST(FenetresActe, Executant) {
    Fenetres t;
    t.surFenetre<SaisieSousTraitant>("SaisieSousTraitant", [](SaisieSousTraitant& w) {
        // The 14 characters passed in split as number "751012345", speciality "01", zone "10" and
        // convention "1"; the title takes the act given beside them.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Renseignements sur l'exécutant de l'acte C"));
        EXPECT_EQ(w.txtNumero->text(), QStringLiteral("751012345"));
        EXPECT_EQ(w.fpCbSpecialite->code(), QStringLiteral("01"));
        w.fpCbConvention->choisirCode(QStringLiteral("3"));
        w.fpCbZoneTar->choisirCode(QStringLiteral("20"));
        photographier(w, QStringLiteral("SaisieSousTraitant"));
        w.OKButton->click();
    });
    // Number and speciality are untouched, then come the zone "20" and the convention "3" chosen
    // in the window: "751012345" + "01" + "20" + "3".
    EXPECT_EQ(SaisieInfosSousTraitant(t.services(), QStringLiteral("75101234501101"), QStringLiteral("C")),
              QStringLiteral("75101234501203"));
    t.surFenetre<SaisieSousTraitant>("SaisieSousTraitant",
                                     [](SaisieSousTraitant& w) { w.CancelButton->click(); });
    EXPECT_TRUE(SaisieInfosSousTraitant(t.services(), QStringLiteral("75101234501101"), QStringLiteral("C"))
                    .isEmpty());
}

// Dr Martin's act "C" completed and priced through the window.
TEST(FenetresActe, LigneDActe) {
    Fenetres t;
    t.ctx.requete.SpecialitePS = 1;
    t.ctx.requete.CategoriePS = QStringLiteral("PR");
    t.ctx.requete.CodeCommande = QStringLiteral("SFC");
    FixeMonnaie(t.ctx.requete, kMonnaieEuro);
    FeuilleSoins& f = Feuille(t.ctx);
    f.SpecialitePSFeuille = 1;
    f.TexteContexteFSE = QStringLiteral("1A");
    f.DateElaboration = f.Date = QStringLiteral("15/03/2026");
    f.DatePrescription = QStringLiteral("01/01/2000");
    f.DateNaissancePatient = QStringLiteral("01/01/1980");
    // A reference into the sheet: the window writes to f.ActeSaisi, and the coefficient and
    // divisor are read back through it after validation.
    ActeSaisi& a = f.ActeSaisi;
    a.ActePS = a.CodeActe = QStringLiteral("C");
    a.Libelle = QStringLiteral("Consultation");
    a.DateActe = QStringLiteral("15/03/2026");
    t.surFenetre<F_VIT_QT>("F_VIT_QT", [](F_VIT_QT& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tarification : Consultation"));
        EXPECT_EQ(w.Lettre_Acte->text(), QStringLiteral("C"));
        EXPECT_FALSE(w.Frame_Radio->isVisible());
        // One box holds both coefficient and divisor. The point becomes a decimal comma, and
        // "1,5/2" ends as a coefficient of 15/10 and a divisor of 2.
        w.tarif_coef->saisir(QStringLiteral("1.5/2"));
        EXPECT_EQ(w.tarif_coef->text(), QStringLiteral("1,5/2"));
        w.tarif_qte->saisir(QStringLiteral("2"));
        // The surcharge is chosen just to see the frame's title follow it, then put back to "0" so
        // that the validated line carries none.
        w.fpCbMajoration->choisirCode(QStringLiteral("1"));
        EXPECT_TRUE(w.Frame_Acte->title().startsWith(QStringLiteral("A&cte ( majoration : ")));
        w.fpCbMajoration->choisirCode(QStringLiteral("0"));
        w.fpCbQualifDep->choisirCode(QStringLiteral("E"));
        w.TxtDepass->saisir(QStringLiteral("5"));
        EXPECT_EQ(w.TxtDepass->text(), QStringLiteral("5,00"));
        photographier(w, QStringLiteral("F_VIT_QT"));
        w.Bouton_Validation->click();
    });
    // Validating raises a question containing this text, and Oui lets the line through. It may be
    // prepared after the window's handler but must be there before F_VIT_QT is called.
    t.ihm->attendreMessage(Reponse::Oui, QStringLiteral("est supérieure au maximum"));
    Tarification(t.ctx).fenetres->F_VIT_QT(f);
    EXPECT_FALSE(f.ActeModifie);
    // An ASSERT, since the lines below read LigneActe[1]; the first act of the sheet is at index
    // 1.
    ASSERT_EQ(f.NbActes, 1);
    EXPECT_EQ(f.LigneActe[1].Quantite, 2);
    EXPECT_EQ(f.LigneActe[1].QualificatifDepense, QStringLiteral("E"));
    // The excess typed as "5" was formatted as "5,00" in the box and is stored as 500 centimes.
    EXPECT_EQ(f.LigneActe[1].MontantDepassement, Montant::depuisCentimes(500));
    EXPECT_EQ(a.Coefficient, Taux::depuisFraction(15, 10));
    EXPECT_EQ(a.Diviseur, 2);

    // Cancelled: no line, ActeModifie stays true.
    t.surFenetre<F_VIT_QT>("F_VIT_QT", [](F_VIT_QT& w) { w.Bouton_Annulation->click(); });
    Tarification(t.ctx).fenetres->F_VIT_QT(f);
    EXPECT_TRUE(f.ActeModifie);
    // Still the line of the first opening: the cancel neither adds one nor removes it.
    EXPECT_EQ(f.NbActes, 1);
}

// A dentist's radiology act: every frame shown, for the picture.
TEST(FenetresActe, LigneDActeRadiologieDentaire) {
    Fenetres t;
    t.ctx.requete.SpecialitePS = 19;
    t.ctx.requete.CategoriePS = QStringLiteral("PR");
    FeuilleSoins& f = Feuille(t.ctx);
    f.SpecialitePSFeuille = 19;
    ActeSaisi& a = f.ActeSaisi;
    a.ActePS = a.CodeActe = QStringLiteral("ZN");
    a.Libelle = QStringLiteral("Radiographie");
    // Opens the window with Maj_Radio[1] checked, while the non-empty agreement on the next line
    // ticks chkEntente.
    a.MajorationsRadio = 2;
    a.EntentePrealable = QStringLiteral("401032026");
    t.surFenetre<F_VIT_QT>("F_VIT_QT", [](F_VIT_QT& w) {
        EXPECT_TRUE(w.Frame_Radio->isVisible());
        EXPECT_TRUE(w.Frame_Dent->isVisible());
        EXPECT_TRUE(w.Maj_Radio[1]->isChecked());
        EXPECT_TRUE(w.chkEntente->isChecked());
        w.txtNumDent->setText(QStringLiteral("36"));
        photographier(w, QStringLiteral("F_VIT_QT_radio_dentaire"));
        // Cancelled once the picture is taken, so this test needs no pricing; ActeModifie stays
        // true as for any cancelled act.
        w.Bouton_Annulation->click();
    });
    Tarification(t.ctx).fenetres->F_VIT_QT(f);
    EXPECT_TRUE(f.ActeModifie);
}

TEST(FenetresActe, CotationNommee) {
    Fenetres t;
    t.ctx.requete.SpecialitePS = 1;
    t.ctx.requete.CategoriePS = QStringLiteral("PR");
    FixeMonnaie(t.ctx.requete, kMonnaieEuro);
    t.surFenetre<saisieCotation>("saisieCotation", [](saisieCotation& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Enregistrement d'une nouvelle cotation"));
        // OK is disabled on opening, when the name and the cotation are empty, and is enabled once
        // both are filled.
        EXPECT_FALSE(w.OKButton->isEnabled());
        w.txtNom->setText(QStringLiteral("Consultation et soins"));
        w.txtCotation->setText(QStringLiteral("C+K6,5"));
        EXPECT_TRUE(w.OKButton->isEnabled());
        // The entry at index 1 is the qualifier "E"; with the amount "15" the excess comes back as
        // one string, "E=15,00".
        w.fpCbListeDepass->setCurrentIndex(1);
        w.TxtMontantDepass->saisir(QStringLiteral("15"));
        // Read before the click, because btDetails makes the window taller by exactly the height
        // of the text it reveals.
        const int hauteur = w.height();
        w.btDetails->click();
        EXPECT_TRUE(w.txtInfo->isVisibleTo(&w));
        EXPECT_EQ(w.height(), hauteur + w.txtInfo->height());
        photographier(w, QStringLiteral("saisieCotation"));
        w.OKButton->click();
    });
    QString nom, cotation, depassement;
    ASSERT_TRUE(DemandeCotation(*Tarification(t.ctx).fenetres,
                                QStringLiteral("Enregistrement d'une nouvelle cotation"), false, nom, false,
                                cotation, depassement));
    EXPECT_EQ(nom, QStringLiteral("Consultation et soins"));
    EXPECT_EQ(cotation, QStringLiteral("C+K6,5"));
    EXPECT_EQ(depassement, QStringLiteral("E=15,00"));

    // A cotation alone: no name; cancelled: nothing.
    t.surFenetre<saisieCotation>("saisieCotation", [](saisieCotation& w) {
        // isVisibleTo asks whether the box would show with its window, so the result reflects the
        // box's own hiding and not the state of the window.
        EXPECT_FALSE(w.txtNom->isVisibleTo(&w));
        w.txtCotation->setText(QStringLiteral("C"));
        w.CancelButton->click();
    });
    // The boolean before nom is true here and false above: it is what hides the name box for a
    // cotation that is applied and not stored.
    EXPECT_FALSE(DemandeCotation(*Tarification(t.ctx).fenetres,
                                 QStringLiteral("Cotation à appliquer à la FSE"), true, nom, false, cotation,
                                 depassement));
}

} // namespace
