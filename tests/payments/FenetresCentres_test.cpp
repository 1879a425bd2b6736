// The payer's windows driven as a person would: the paying-centre directory
// (browsing, edits, a new centre through the input dialog, deletions, the
// answer under "PRO"), the payer choice opened from the payment dialog with
// a centre added on the way and chosen at once, and the payment detail list.
#include "common/ContexteExecution.h"
#include "common/ui/Enregistrement.h"
#include "foundation/Nombres.h"
#include "payments/CentresPayeurs.h"
#include "payments/RepertoireCentres.h"
#include "payments/ui/Attribuer_Pmt.h"
#include "payments/ui/Enregistrement.h"
#include "payments/ui/ajout_pmt.h"
#include "payments/ui/centres_Payeurs.h"
#include "payments/ui/valid_pmts.h"
#include "payments/ui/voir_pmt.h"
#include "receipts/EtatRecettes.h"
#include "receipts/PostesRecettes.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/TextePaiement.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using dialogues::Reponse;

template <typename T> T* enfant(QObject& o, const char* nom) {
    return o.findChild<T*>(QString::fromLatin1(nom));
}

void cliquer(QObject& o, const char* nom) {
    enfant<QPushButton>(o, nom)->click();
    QCoreApplication::processEvents();
}

void montrer(QWidget& w) {
    w.show();
    QCoreApplication::processEvents();
}

// A name holding the separators of a payment text, quotes and markup.
const QString kNomDifficile = QStringLiteral("Mutuelle d'O'Brien | \"<b>Sud</b>\"\tEst");

struct Centres : ::testing::Test {
    ContexteCartes c;
    Centres() {
        EXPECT_TRUE(test::PreparerRecettes(
            c.ctx, c.chemin(QString()), QDateTime(QDate(2001, 3, 20), QTime(10, 0)), QStringLiteral("FSP")));
        EnregistrerCommuns(c.ctx);
        EnregistrerPaiements(c.ctx);
    }
    QString base() const { return c.chemin(QStringLiteral("V_CTA3.MDB")); }
    void centres(const QStringList& valeurs) const {
        QStringList sql;
        for (int i = 0; i < valeurs.size(); ++i)
            sql << QStringLiteral("INSERT INTO CENTRES_PAYEURS (ID, Nom, Adr1, Ville) VALUES (%1, %2)")
                       .arg(i + 1)
                       .arg(valeurs[i]);
        EXPECT_TRUE(test::creerBase(base(), sql));
    }
    QString sql(const QString& requete) const { return test::lireSql(base(), requete); }
    QString nombre() const { return sql(QStringLiteral("SELECT COUNT(*) FROM CENTRES_PAYEURS")); }
    // The input dialog answers the name once.
    void nommer(const QString& nom) {
        c.ihm->surFenetre(QStringLiteral("SaisieInfo"), [nom](QObject& f) {
            auto& d = static_cast<QDialog&>(f);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Ajout d'un nouveau centre"));
            enfant<QLineEdit>(f, "Text1")->setText(nom);
            enfant<QPushButton>(f, "OKButton")->click();
            return d.result();
        });
    }
};

TEST_F(Centres, NavigationEditionsAjoutsEtSuppressions) {
    centres({QStringLiteral("'CPAM Paris', '1 rue A', 'Paris'"),
             QStringLiteral("'', 'Ancienne adresse', 'Lyon'"), QStringLiteral("'MGEN', '', 'Nantes'")});
    centres_Payeurs w(c.ctx);
    montrer(w);
    auto* nom = enfant<QComboBox>(w, "fpCombo1");
    // The last centre with a name is shown first.
    EXPECT_EQ(nom->currentText(), QStringLiteral("MGEN"));
    EXPECT_TRUE(enfant<QLineEdit>(w, "Text6")->isEnabled());

    // A field typed reaches its row when another row is shown.
    enfant<QLineEdit>(w, "Text6")->setText(QStringLiteral("Nantes Cedex"));
    enfant<QPlainTextEdit>(w, "Text9")->setPlainText(QStringLiteral("ligne 1\nligne 2"));
    cliquer(w, "btPremier");
    EXPECT_EQ(nom->currentText(), QStringLiteral("CPAM Paris"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Ville || '/' || Notes FROM CENTRES_PAYEURS WHERE Nom = 'MGEN'")),
              QStringLiteral("Nantes Cedex/ligne 1\r\nligne 2"));

    // A new name takes the free row, which keeps its other fields; the name
    // is stored as typed.
    nommer(QStringLiteral("  ") + kNomDifficile + QStringLiteral(" "));
    cliquer(w, "btNouveau");
    EXPECT_EQ(nom->currentText(), kNomDifficile);
    EXPECT_EQ(enfant<QLineEdit>(w, "Text3")->text(), QStringLiteral("Ancienne adresse"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Nom FROM CENTRES_PAYEURS WHERE Adr1 = 'Ancienne adresse'")),
              kNomDifficile);
    EXPECT_EQ(nombre(), QStringLiteral("3"));
    // A name there already is shown, not added.
    nommer(QStringLiteral("CPAM Paris"));
    cliquer(w, "btNouveau");
    EXPECT_EQ(nom->currentText(), QStringLiteral("CPAM Paris"));
    EXPECT_EQ(nombre(), QStringLiteral("3"));
    // Without a free row, a row is added.
    nommer(QStringLiteral("Zeta"));
    cliquer(w, "btNouveau");
    EXPECT_EQ(nom->currentText(), QStringLiteral("Zeta"));
    EXPECT_EQ(nombre(), QStringLiteral("4"));
    test::EnregistrerImage(w, QStringLiteral("centres_Payeurs"));

    // Deleting asks first; "Non" keeps the centre.
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Zeta\r\nSupprimer ce centre payeur ?"),
                           QStringLiteral("Suppression"));
    cliquer(w, "btSuppr");
    EXPECT_EQ(nombre(), QStringLiteral("4"));
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Zeta\r\nSupprimer ce centre payeur ?"),
                           QStringLiteral("Suppression"));
    cliquer(w, "btSuppr");
    EXPECT_EQ(nombre(), QStringLiteral("3"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM CENTRES_PAYEURS WHERE Nom = 'Zeta'")),
              QStringLiteral("0"));
    EXPECT_EQ(nom->currentText(), QStringLiteral("CPAM Paris"));
    // An emptied name deletes nothing.
    nom->lineEdit()->selectAll();
    nom->lineEdit()->del();
    cliquer(w, "btSuppr");
    EXPECT_EQ(nombre(), QStringLiteral("3"));
    // A name typed, then another centre chosen in the list: the name typed
    // goes to the row it was typed on.
    nom->lineEdit()->insert(QStringLiteral("CPAM Paris 15"));
    emit nom->activated(2);
    EXPECT_EQ(nom->currentText(), QStringLiteral("MGEN"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Nom FROM CENTRES_PAYEURS ORDER BY ID LIMIT 1")),
              QStringLiteral("CPAM Paris 15"));
}

// Rows numbered by a program that kept no mark: deleting the last keeps
// its number taken, so that the next centre added never gets it again.
TEST_F(Centres, LaSuppressionGardeLeNumero) {
    centres({QStringLiteral("'CPAM Paris', '1 rue A', 'Paris'"), QStringLiteral("'MGEN', '', 'Nantes'")});
    centres_Payeurs w(c.ctx);
    montrer(w);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("MGEN\r\nSupprimer ce centre payeur ?"),
                           QStringLiteral("Suppression"));
    cliquer(w, "btSuppr");
    EXPECT_EQ(nombre(), QStringLiteral("1"));
    nommer(QStringLiteral("Zeta"));
    cliquer(w, "btNouveau");
    EXPECT_EQ(sql(QStringLiteral("SELECT ID FROM CENTRES_PAYEURS WHERE Nom = 'Zeta'")), QStringLiteral("3"));
}

// A centre's name is found without case for every letter (É is é), as the
// old base compared names: shown, not added a second time.
TEST_F(Centres, NomRetrouveSansCasseAccentsCompris) {
    centres({QStringLiteral("'ÉCOLE DES MINES', '', 'Paris'"), QStringLiteral("'MGEN', '', 'Nantes'")});
    centres_Payeurs w(c.ctx);
    montrer(w);
    auto* nom = enfant<QComboBox>(w, "fpCombo1");
    for (const QString& tape : {QStringLiteral("école des mines"), QStringLiteral("École Des Mines")}) {
        nommer(tape);
        cliquer(w, "btNouveau");
        EXPECT_EQ(nom->currentText(), QStringLiteral("ÉCOLE DES MINES")) << tape.toStdString();
        EXPECT_EQ(nombre(), QStringLiteral("2"));
    }
}

TEST_F(Centres, TableVideLesChampsSuiventLesLignes) {
    centres_Payeurs w(c.ctx);
    montrer(w);
    EXPECT_FALSE(enfant<QLineEdit>(w, "Text1")->isEnabled());
    EXPECT_FALSE(enfant<QPushButton>(w, "btSuppr")->isEnabled());
    // Cancelled: nothing added.
    c.ihm->surFenetre(QStringLiteral("SaisieInfo"), [](QObject& f) {
        enfant<QPushButton>(f, "CancelButton")->click();
        return static_cast<QDialog&>(f).result();
    });
    cliquer(w, "btNouveau");
    EXPECT_EQ(nombre(), QStringLiteral("0"));
    nommer(QString(120, u'N'));
    cliquer(w, "btNouveau");
    EXPECT_TRUE(enfant<QLineEdit>(w, "Text1")->isEnabled());
    EXPECT_EQ(sql(QStringLiteral("SELECT length(Nom) FROM CENTRES_PAYEURS")), QStringLiteral("100"));
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Supprimer ce centre payeur ?"));
    cliquer(w, "btSuppr");
    EXPECT_EQ(nombre(), QStringLiteral("0"));
    EXPECT_FALSE(enfant<QLineEdit>(w, "Text1")->isEnabled());
    EXPECT_FALSE(enfant<QPushButton>(w, "btSuppr")->isEnabled());
}

// No receipts base: the directory says so and closes itself; the payer
// choice keeps its first name.
TEST_F(Centres, SansBaseDesPaiements) {
    ASSERT_TRUE(QFile::remove(base()));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("V_CTA3.MDB"),
                           QStringLiteral("Problème d'accès à la base"));
    centres_Payeurs w(c.ctx);
    montrer(w);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    c.ihm->attendreMessage(Reponse::OK, {}, QStringLiteral("Ouverture de la base des paiements"));
    Attribuer_Pmt choix(c.ctx);
    montrer(choix);
    EXPECT_EQ(enfant<QComboBox>(choix, "fpCbPayeurs")->count(), 1);
    cliquer(choix, "OKButton");
    EXPECT_EQ(Recettes(c.ctx).NomPayeurChoisi, QStringLiteral("Le patient"));
}

// Under "PRO" without B_PRO.PAR: Esc (the button's) answers "Fin de
// saisie", the close box leaves the failure answer.
TEST_F(Centres, ReponsesDeLaCommandePRO) {
    c.ctx.requete.CodeCommande = QStringLiteral("PRO");
    const ServicesRecettes s{Recettes(c.ctx), c.ctx.bases, c.ctx.requete,
                             c.ctx.horloge,   c.ctx.ihm(), c.ctx.communs};
    QString ligne;
    EXPECT_FALSE(ImportPRO(s, ligne));
    {
        centres_Payeurs w(c.ctx);
        montrer(w);
        w.close();
    }
    EXPECT_EQ(c.fichier(kFichierReponsePRO), QByteArray("ERR0999 Abandon utilisateur\r\n"));
    centres_Payeurs w(c.ctx);
    montrer(w);
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &echap);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(c.fichier(kFichierReponsePRO), QByteArray("ERR0000  Fin de saisie\r\n"));
}

// The payer chosen from the payment dialog's "<<": a centre added in the
// directory on the way shows in its place and is chosen at once.
TEST_F(Centres, PayeurChoisiAvecUnCentreAjoute) {
    centres({QStringLiteral("'CPAM Paris', '', ''"), QStringLiteral("'', 'libre', ''"),
             QStringLiteral("'Zeta', '', ''")});
    EtatRecettes& r = Recettes(c.ctx);
    ChargerAjoutPmt(r, c.ctx.horloge);
    r.ajoutPmt.ResteDu = r.ajoutPmt.MontantPmt = ConvertirEnMontant(QStringLiteral("23"));
    r.ajoutPmt.sNomPayeur = QStringLiteral("DUPONT Jean");
    ajout_pmt w(c.ctx);
    montrer(w);
    enfant<QRadioButton>(w, "OptModeRegl_0")->setChecked(true);

    c.ihm->surFenetre(QStringLiteral("centres_Payeurs"), [](QObject& o) {
        auto& d = static_cast<centres_Payeurs&>(o);
        montrer(d);
        cliquer(d, "btNouveau");
        cliquer(d, "OKButton");
        return d.result();
    });
    nommer(kNomDifficile);
    c.ihm->surFenetre(QStringLiteral("Attribuer_Pmt"), [](QObject& o) {
        auto& d = static_cast<Attribuer_Pmt&>(o);
        montrer(d);
        auto* liste = enfant<QComboBox>(d, "fpCbPayeurs");
        auto items = [liste] {
            QStringList t;
            for (int i = 0; i < liste->count(); ++i)
                t << liste->itemText(i);
            return t;
        };
        EXPECT_EQ(items(), QStringList({QStringLiteral("DUPONT Jean"), QStringLiteral("CPAM Paris"),
                                        QStringLiteral("Zeta")}));
        cliquer(d, "btNouveauCtre");
        EXPECT_EQ(items(), QStringList({QStringLiteral("DUPONT Jean"), QStringLiteral("CPAM Paris"),
                                        kNomDifficile, QStringLiteral("Zeta")}));
        EXPECT_EQ(liste->currentIndex(), 0);
        liste->setCurrentIndex(2);
        test::EnregistrerImage(d, QStringLiteral("Attribuer_Pmt"));
        cliquer(d, "OKButton");
        return d.result();
    });
    cliquer(w, "btListe");
    EXPECT_EQ(enfant<QLineEdit>(w, "APpayeur")->text(), kNomDifficile);

    // Blanks only: told, the dialog stays; then a cancel keeps the payer.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Vous n'avez pas indiqué le nom du payeur"),
                           QStringLiteral("Paiement"));
    c.ihm->surFenetre(QStringLiteral("Attribuer_Pmt"), [](QObject& o) {
        auto& d = static_cast<Attribuer_Pmt&>(o);
        montrer(d);
        enfant<QComboBox>(d, "fpCbPayeurs")->setEditText(QStringLiteral("   "));
        cliquer(d, "OKButton");
        EXPECT_TRUE(d.isVisible());
        cliquer(d, "CancelButton");
        return d.result();
    });
    cliquer(w, "btListe");
    EXPECT_EQ(enfant<QLineEdit>(w, "APpayeur")->text(), kNomDifficile);

    // The payment carries the payer whole; no separator splits its text.
    enfant<QLineEdit>(w, "APpaiement")->setText(QStringLiteral("23"));
    enfant<QLineEdit>(w, "NumCheque")->setText(QStringLiteral("77"));
    cliquer(w, "OKButton");
    EXPECT_EQ(r.paiementSaisi.NomPayeur, QStringLiteral("Mutuelle d'O'Brien   \"<b>Sud</b>\" Est"));
}

// The detail list: its rows from the element's texts, deletions, and what
// OK or a cancel hands back.
TEST(DetailPaiements, LignesSuppressionsEtResultat) {
    const QChar un(1);
    const QString cheque = QStringLiteral("01/03/2001|12.50|E|CHQ|A <b>B</b>|123|HP||");
    const QString inconnu = QStringLiteral("01/03/2001|12.5|E|XYZ|Mut||||");
    const QString especes = QStringLiteral("02/03/2001|4.00|E|ESP|Pat||||");
    auto ouvrir = [&] {
        auto w = std::make_unique<voir_pmt>();
        w->sData = cheque + un + un + inconnu + un + especes;
        w->sDataLiens = QStringLiteral("7@ 9 @ 8 @@");
        montrer(*w);
        montrer(*w); // a second activation does not fill the list again
        return w;
    };
    auto w = ouvrir();
    auto* liste = enfant<ListePmts>(*w, "fpListPmt");
    ASSERT_EQ(liste->rowCount(), 3);
    const QString attendu[3][5] = {{"12,50", "Chèque", "A <b>B</b>", cheque, "7"},
                                   {"12,5", "", "Mut", inconnu, "8"},
                                   {"4,00", "Espèces", "Pat", especes, ""}};
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(liste->item(l, k)->text(), attendu[l][k]) << l << "," << k;
    test::EnregistrerImage(*w, QStringLiteral("voir_pmt"));
    auto* suppr = enfant<QPushButton>(*w, "btSuppr");
    EXPECT_FALSE(suppr->isEnabled());
    liste->selectRow(0);
    EXPECT_TRUE(suppr->isEnabled());
    cliquer(*w, "btSuppr");
    EXPECT_FALSE(suppr->isEnabled());
    liste->selectRow(1);
    cliquer(*w, "btSuppr");
    cliquer(*w, "OKButton");
    EXPECT_TRUE(w->bValidation);
    EXPECT_EQ(w->sData, inconnu + un);
    EXPECT_EQ(w->sDataLiens, QStringLiteral("8@"));
    EXPECT_EQ(w->dTotalPmt, ConvertirEnMontant(QStringLiteral("12.5")));
    EXPECT_EQ(w->sLiensSupp, QStringLiteral("7@@"));

    // Only links that were empty taken back: none reported.
    w = ouvrir();
    liste = enfant<ListePmts>(*w, "fpListPmt");
    liste->selectRow(2);
    cliquer(*w, "btSuppr");
    cliquer(*w, "OKButton");
    EXPECT_EQ(w->sLiensSupp, QString());
    EXPECT_EQ(w->dTotalPmt, ConvertirEnMontant(QStringLiteral("25")));

    // A cancel hands nothing back.
    w = ouvrir();
    enfant<ListePmts>(*w, "fpListPmt")->selectRow(0);
    cliquer(*w, "btSuppr");
    cliquer(*w, "CancelButton");
    EXPECT_FALSE(w->bValidation);

    // Nothing given: an empty list, OK gives empty texts and 0.
    voir_pmt vide;
    montrer(vide);
    EXPECT_EQ(enfant<ListePmts>(vide, "fpListPmt")->rowCount(), 0);
    cliquer(vide, "OKButton");
    EXPECT_TRUE(vide.bValidation);
    EXPECT_TRUE(vide.sData.isEmpty() && vide.sDataLiens.isEmpty());
    EXPECT_EQ(vide.dTotalPmt, Montant());
}

} // namespace
