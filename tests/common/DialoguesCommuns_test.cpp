/*
 * Drives the shared dialogs through scripted handlers and checks both what they show and what they
 * give back. Each test fills the fields or hooks in ctx.communs, queues a handler under the
 * window's name, then calls the function that opens it. The handler runs during that call, works
 * on the widgets by objectName and returns the dialog's result. What the window leaves in
 * ctx.communs is checked after the call. Handlers and expected messages must be queued before the
 * opening that uses them.
 */
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/Enregistrement.h"
#include "common/ui/FenetresCommunes.h"
#include "support/DialoguesDeTest.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using dialogues::Genre;
using dialogues::Reponse;

namespace {

struct Fixture : ::testing::Test {
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm = installerDialogues(ctx);
    // Done in the constructor so that the common windows are registered before a test body opens
    // one.
    Fixture() { EnregistrerCommuns(ctx); }
};

// A missing widget is recorded as a failure under its name without stopping the test, and null is
// returned.
template <class T> T* enfant(QObject& f, const char* nom) {
    T* w = f.findChild<T*>(QString::fromLatin1(nom));
    EXPECT_TRUE(w) << nom;
    return w;
}

// Sends one key press per character, with its text but no key code. sendEvent delivers at once, so
// the field's key filtering has finished when this returns; setText would bypass it.
void taper(QWidget* w, const QString& texte) {
    for (QChar c : texte) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

// For keys that carry no text, such as the arrows, with the modifiers the dialog looks at.
void touche(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &e);
}

} // namespace

// --- InfoMess ---------------------------------------------------------------

TEST(InfoMess, LeNumeroSAfficheEnQuatreChiffresHexadecimaux) {
    struct Cas {
        std::int32_t numero;
        const char* texte;
    };
    // Number 0 means no number line at all. Otherwise the low 16 bits are shown on four digits: 5
    // is padded to 0005, 0x12345 loses its leading 1, and -1 gives FFFF.
    const Cas cas[] = {
        {0, "Lecteur absent"},
        {0xF001, "Erreur N° F001H\r\nLecteur absent"},
        {-1, "Erreur N° FFFFH\r\nLecteur absent"},
        {5, "Erreur N° 0005H\r\nLecteur absent"},
        {0x12345, "Erreur N° 2345H\r\nLecteur absent"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TexteInfoMess(c.numero, QStringLiteral("Lecteur absent")), QString::fromUtf8(c.texte))
            << c.numero;
}

TEST_F(Fixture, InfoMessSansAideNiTitre) {
    // A value no call in this test uses, so finding 0 in it afterwards proves that the help search
    // did run, even for number 0.
    std::int32_t cherche = -99;
    ctx.communs.rechercheAide = [&](std::int32_t n) {
        cherche = n;
        return std::optional<QString>();
    };
    ihm->surFenetre(QStringLiteral("InfoMess"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Information"));
        EXPECT_EQ(enfant<QLabel>(f, "LabelMessage")->text(), QStringLiteral("Carte absente"));
        // The search found nothing and no help was given, so there is nothing for the button to
        // open.
        EXPECT_FALSE(enfant<QPushButton>(f, "btInfosSupp")->isEnabled());
        EXPECT_TRUE(enfant<QPushButton>(f, "OKButton")->isDefault());
        return 1;
    });
    AfficherMessageErreur(ctx.communs, 0, QStringLiteral("Carte absente"), {}, {});
    EXPECT_EQ(cherche, 0);
}

TEST_F(Fixture, InfoMessMontreLAideDuDictionnaireSurDemande) {
    // Help exists for this one number, so the text can appear just when the window passes on the
    // right one.
    ctx.communs.rechercheAide = [](std::int32_t n) {
        return n == 0xF001 ? std::optional<QString>(QStringLiteral("Vérifiez le câble du lecteur."))
                           : std::nullopt;
    };
    ihm->surFenetre(QStringLiteral("InfoMess"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Fonction SSV : SSV_LireCartePS"));
        EXPECT_EQ(enfant<QLabel>(f, "LabelMessage")->text(),
                  QStringLiteral("Erreur N° F001H\nLecteur absent"));
        auto* aide = enfant<QPlainTextEdit>(f, "TxtInfos");
        auto* bouton = enfant<QPushButton>(f, "btInfosSupp");
        auto* ok = enfant<QPushButton>(f, "OKButton");
        EXPECT_TRUE(aide->isHidden());
        // Measured before the click, because opening the help changes both values.
        const int hauteur = d.height(), hautOk = ok->y();
        bouton->click();
        EXPECT_FALSE(aide->isHidden());
        EXPECT_FALSE(bouton->isEnabled());
        EXPECT_EQ(aide->toPlainText(), QStringLiteral("Vérifiez le câble du lecteur."));
        // The window grows by exactly the height of the help box and the OK button moves down by
        // as much, so the box does not cover it.
        EXPECT_EQ(d.height(), hauteur + aide->height());
        EXPECT_EQ(ok->y(), hautOk + aide->height());
        return 1;
    });
    AfficherMessageErreur(ctx.communs, 0xF001, QStringLiteral("Lecteur absent"),
                          QStringLiteral("Fonction SSV : SSV_LireCartePS"), {});
}

TEST_F(Fixture, InfoMessGardeLAideDonneeSansRecherche) {
    // Help passed by the caller takes precedence: the search must not run, and running it fails
    // the test.
    ctx.communs.rechercheAide = [](std::int32_t) -> std::optional<QString> {
        ADD_FAILURE() << "recherche inutile";
        return std::nullopt;
    };
    ihm->surFenetre(QStringLiteral("InfoMess"), [](QObject& f) {
        EXPECT_TRUE(enfant<QPushButton>(f, "btInfosSupp")->isEnabled());
        // The text box turns CRLF into a single line feed, while the stored sAide, checked below,
        // keeps the original line ends.
        EXPECT_EQ(enfant<QPlainTextEdit>(f, "TxtInfos")->toPlainText(), QStringLiteral("Ligne 1\nLigne 2"));
        return 1;
    });
    AfficherMessageErreur(ctx.communs, 3021, QStringLiteral("x"), {}, QStringLiteral("Ligne 1\r\nLigne 2"));
    EXPECT_EQ(ctx.communs.infoMess.sAide, QStringLiteral("Ligne 1\r\nLigne 2"));
}

// --- SaisieInfo -------------------------------------------------------------

TEST(SaisieInfo, FiltresDeTouches) {
    struct Cas {
        bool chiffres, decimales, majuscules, espaces, strict;
        const char* tape;
        const char* recu;
    };
    // Decimals let both comma and point through but not the minus sign. The capitals filter raises
    // letters and strips accents, so "aé7 -Z" gives "AE7Z". Without the strict flag, other
    // characters such as the hyphen pass, and a blank needs its own flag in strict mode.
    const Cas cas[] = {
        {false, false, false, false, false, "a,- é", "a,- é"},
        {true, false, false, false, false, "12a,.-3 ", "123"},
        {true, true, false, false, false, "12a,.-3 ", "12,.3"},
        {false, false, true, false, true, "aé7 -Z", "AE7Z"},
        {false, false, true, true, true, "a b-", "A B"},
        {false, false, true, false, false, "a-b", "A-B"},
        // Letters the accents' decomposition misses: ß Æ Ø Ð and their small forms.
        {false, false, true, false, true, "ßÆæØøÐð", "BAAOODD"},
        {false, false, true, false, true, "×÷Œ€", ""},
        {false, false, true, false, false, "×Œ€", "×Œ€"},
        // Both filters asked: the digits-only one wins.
        {true, false, true, false, true, "a1", "1"},
    };
    for (const auto& c : cas) {
        ChampsSaisieInfo champs;
        champs.bChiffresSeulement = c.chiffres;
        champs.bAutoriserDecimales = c.decimales;
        champs.bChiffreOuMajuscule = c.majuscules;
        champs.bAutoriserEspaces = c.espaces;
        champs.bStric = c.strict;
        QString recu;
        // A null character means the key is dropped; any other result is what the field receives,
        // perhaps changed from what was typed.
        for (QChar ch : QString::fromUtf8(c.tape))
            if (QChar f = FiltrerCaractereSaisieInfo(champs, ch); !f.isNull()) recu += f;
        EXPECT_EQ(recu, QString::fromUtf8(c.recu)) << c.tape;
    }
}

TEST_F(Fixture, SaisieInfoRendLaSaisieAvecSesBlancs) {
    ChargerSaisieInfo(ctx.communs);
    ctx.communs.saisieInfo.sTitrezone = QStringLiteral("Numéro :");
    // Set after ChargerSaisieInfo, so that preparing the record cannot undo them. The title is
    // left alone, which is why the default one is expected below.
    ctx.communs.saisieInfo.iNbCaracteresMaxi = 9;
    ctx.communs.saisieInfo.bChiffresSeulement = true;
    ihm->surFenetre(QStringLiteral("SaisieInfo"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("saisie d'information"));
        EXPECT_EQ(enfant<QLabel>(f, "Label1")->text(), QStringLiteral("Numéro :"));
        auto* texte = enfant<QLineEdit>(f, "Text1");
        // The letter and the comma are filtered out, which leaves ten digits; the limit of nine
        // drops the last 0.
        taper(texte, QStringLiteral("12a3,4567890"));
        EXPECT_EQ(texte->text(), QStringLiteral("123456789"));
        // Blanks around the digits are tolerated at OK and returned untouched, even with the
        // digits-only rule on.
        texte->setText(QStringLiteral(" 42 "));
        enfant<QPushButton>(f, "OKButton")->click();
        return d.result();
    });
    EXPECT_EQ(MontrerSaisieInfo(ctx.communs), QStringLiteral(" 42 "));
}

// A paste skips the keys: at OK its whole text is held to their rule, never
// cut to the length ("1000" is no rate of 3 digits "100").
TEST_F(Fixture, SaisieInfoRefuseUnCollageTropLongOuPasQueDesChiffres) {
    ChargerSaisieInfo(ctx.communs);
    ctx.communs.saisieInfo.iNbCaracteresMaxi = 3;
    ctx.communs.saisieInfo.bChiffresSeulement = true;
    const QString titre = QStringLiteral("saisie d'information");
    // The messages are queued in the order of the three texts below: the first breaks the length
    // rule, the other two the digits rule.
    ihm->attendreMessage(Reponse::OK, QStringLiteral("La saisie ne doit pas dépasser 3 caractères."), titre);
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Seuls des chiffres peuvent être saisis."), titre);
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Seuls des chiffres peuvent être saisis."), titre);
    ihm->surFenetre(QStringLiteral("SaisieInfo"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        auto* texte = enfant<QLineEdit>(f, "Text1");
        for (const char* colle : {"1000", "12A", "\xef\xbc\x91\xef\xbc\x92"}) {
            texte->setText(QString::fromUtf8(colle));
            // The field shows the whole text, so the user sees what is being refused.
            EXPECT_EQ(texte->text(), QString::fromUtf8(colle));
            enfant<QPushButton>(f, "OKButton")->click();
            // 0 means the dialog was not accepted; it stays usable and the next text is tried in
            // the same window.
            EXPECT_EQ(d.result(), 0) << colle;
        }
        // Five characters pass a limit of three: the length is judged without the surrounding
        // blanks, though the returned text keeps them.
        texte->setText(QStringLiteral("  12 "));
        enfant<QPushButton>(f, "OKButton")->click();
        return d.result();
    });
    EXPECT_EQ(MontrerSaisieInfo(ctx.communs), QStringLiteral("  12 "));
}

TEST_F(Fixture, SaisieInfoRefuseLeVideEtAnnulerRendUnTexteVide) {
    ChargerSaisieInfo(ctx.communs);
    // An old value is planted so that an empty return proves that cancelling does not hand it
    // back.
    ctx.communs.saisieInfo.sInfoSaisie = QStringLiteral("ancien");
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Vous n'avez saisi aucune information."),
                         QStringLiteral("saisie d'information"));
    ihm->surFenetre(QStringLiteral("SaisieInfo"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        // Text made of blanks alone counts as nothing entered.
        enfant<QLineEdit>(f, "Text1")->setText(QStringLiteral("   "));
        enfant<QPushButton>(f, "OKButton")->click();
        EXPECT_EQ(d.result(), 0);
        enfant<QPushButton>(f, "CancelButton")->click();
        return d.result();
    });
    EXPECT_EQ(MontrerSaisieInfo(ctx.communs), QString());
}

// --- AfficheInfos -----------------------------------------------------------

TEST(AfficheInfos, LeTexteCommenceALaCinquiemeLigne) {
    // The title is followed by three empty lines, which puts the text on the fifth, and one empty
    // line closes the page. Without text there is nothing to print, not even the title.
    EXPECT_EQ(LignesImpressionInfos(QStringLiteral("Titre"), QStringLiteral("a\r\nb\r\nc")),
              (QStringList{"Titre", "", "", "", "a", "b", "c", ""}));
    EXPECT_TRUE(LignesImpressionInfos(QStringLiteral("Titre"), {}).isEmpty());
}

TEST_F(Fixture, AfficheInfosGardeUneTailleMinimaleEtCacheLImpression) {
    ChargerAfficheInfos(ctx.communs);
    ctx.communs.afficheInfos.bHideBtImprimer = true;
    ctx.communs.afficheInfos.titre = QStringLiteral("Rapport");
    ctx.communs.afficheInfos.txtInfos = QStringLiteral("l1\r\nl2");
    ihm->surFenetre(QStringLiteral("AfficheInfos"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        // Shown for real, since isVisible() is false for a child while its window is not on
        // screen, and resizing has to rearrange the widgets.
        d.show();
        EXPECT_FALSE(enfant<QPushButton>(f, "btImprimer")->isVisible());
        EXPECT_EQ(enfant<QPlainTextEdit>(f, "txtInfos")->toPlainText(), QStringLiteral("l1\nl2"));
        // Asks for far less than the minimum: the window must stop at 6000 by 4000 twips with its
        // Close button still inside.
        d.resize(100, 100);
        EXPECT_EQ(d.size(), QSize(twips(6000), twips(4000)));
        auto* fermer = enfant<QPushButton>(f, "btFermer");
        EXPECT_LE(fermer->geometry().right(), d.width());
        EXPECT_LE(fermer->geometry().bottom(), d.height());
        d.resize(900, 600);
        // The text box must follow the window's width when it grows.
        EXPECT_GT(enfant<QPlainTextEdit>(f, "txtInfos")->width(), 800);
        fermer->click();
        return d.result();
    });
    MontrerAfficheInfos(ctx.communs);
}

TEST_F(Fixture, AfficheInfosSansImprimanteSignaleLErreur) {
    // Skipped where a printer is installed, because the click below would start a real print job.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "une imprimante réelle imprimerait";
    ChargerAfficheInfos(ctx.communs);
    ctx.communs.afficheInfos.titre = QStringLiteral("Rapport");
    ctx.communs.afficheInfos.txtInfos = QStringLiteral("l1");
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur n° : 482"), QStringLiteral("Impression"));
    ihm->surFenetre(QStringLiteral("AfficheInfos"), [](QObject& f) {
        enfant<QPushButton>(f, "btImprimer")->click();
        // A failed print must also take back any wait cursor, or it would stay over the whole
        // application.
        EXPECT_FALSE(QApplication::overrideCursor());
        return 0;
    });
    MontrerAfficheInfos(ctx.communs);
}

// --- saisie_date ------------------------------------------------------------

namespace {
// Stand-ins for the typed-date reader and the arrow-key stepping: enough
// forms to drive the dialog.
void installerDates(ContexteExecution& ctx) {
    // On success the text is rewritten as dd/MM/yyyy and 0 is returned; otherwise a message is
    // shown and the text is left as it was. The dialog relies on both the code and the rewritten
    // text.
    ctx.communs.analyseSaisieDate = [](dialogues::Dialogues& ihm, QString& texte, const QString& titre) {
        for (const char* forme : {"dd/MM/yyyy", "ddMMyyyy"}) {
            const QDate d = QDate::fromString(texte.trimmed(), QString::fromLatin1(forme));
            if (d.isValid()) {
                texte = d.toString(QStringLiteral("dd/MM/yyyy"));
                return 0;
            }
        }
        ihm.information(QStringLiteral("Date invalide"), titre);
        return 1;
    };
    ctx.communs.dateFlecheHautBas = [](const QString& texte, int sens, int unite) {
        QDate d = QDate::fromString(texte, QStringLiteral("dd/MM/yyyy"));
        // Unit 0 is the day, 1 the month and any other the year; sens carries the sign of the
        // step.
        d = unite == 0 ? d.addDays(sens) : unite == 1 ? d.addMonths(sens) : d.addYears(sens);
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    };
}

// Types the text and presses Ok; the dialog's result code.
int saisirEtValider(QObject& f, const QString& texte) {
    enfant<QLineEdit>(f, "Date_saisie")->setText(texte);
    enfant<QPushButton>(f, "bouton_ok")->click();
    return static_cast<QDialog&>(f).result();
}
} // namespace

TEST_F(Fixture, SaisirDateSansBornes) {
    installerDates(ctx);
    ihm->surFenetre(QStringLiteral("saisie_date"), [](QObject& f) {
        EXPECT_EQ(static_cast<QDialog&>(f).windowTitle(), QStringLiteral("Saisie de date"));
        // The initial text is shown as given, with no check, so a caller's invalid text appears in
        // the field.
        EXPECT_EQ(enfant<QLineEdit>(f, "Date_saisie")->text(), QStringLiteral("pas une date"));
        return saisirEtValider(f, QStringLiteral("18022002"));
    });
    QString date = QStringLiteral("pas une date");
    EXPECT_TRUE(SaisirDate(ctx.communs, {}, date, {}, {}, {}, {}));
    // The caller receives the form rewritten by the reader, not the eight digits that were typed.
    EXPECT_EQ(date, QStringLiteral("18/02/2002"));
}

TEST_F(Fixture, SaisirDateRespecteSesBornes) {
    installerDates(ctx);
    const QString messInf =
        QStringLiteral("La date d'élaboration de la Feuille de Soins ne peut être antérieure à la "
                       "date d'exécution des actes.");
    // A limit is a date together with its message. The empty QString defaults stand for a limit
    // that is not set.
    struct Cas {
        const char* nom;
        QString inf, messInf, sup, messSup;
        QString tape;
        QString refus; // empty: accepted
    };
    // Both limits are inclusive, so 01/02/2004 passes a lower limit of the same day. The added
    // line depends on which limits exist: one side, a range, or a single date when both are equal.
    // A limit with no message, or whose text is not a date, is ignored, so 01/01/2000 passes.
    const Cas cas[] = {
        {"borne basse atteinte", "01/02/2004", messInf, {}, {}, "01/02/2004", {}},
        {"sous la borne basse",
         "01/02/2004",
         messInf,
         {},
         {},
         "31/01/2004",
         messInf + "\r\nDate autorisée : supérieure ou égale au 01/02/2004"},
        {"entre deux bornes", "01/02/2004", messInf, "05/02/2004", "Trop tard", "31/01/2004",
         messInf + "\r\nDate autorisée : entre 01/02/2004 et 05/02/2004"},
        {"au-delà de la borne haute",
         {},
         {},
         "05/02/2004",
         "Trop tard",
         "06/02/2004",
         "Trop tard\r\nDate autorisée : inférieure ou égale au 05/02/2004"},
        {"bornes égales", "10/03/2004", "Avant", "10/03/2004", "Après", "11/03/2004",
         "Après\r\nDate autorisée : 10/03/2004"},
        {"borne sans message ignorée", "01/02/2004", {}, {}, {}, "01/01/2000", {}},
        {"borne qui n'est pas une date ignorée", "bientôt", "Avant", {}, {}, "01/01/2000", {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // No text is given for the expected message here; the exact wording is compared further
        // down, from the recorded views.
        if (!c.refus.isEmpty()) ihm->attendreMessage(Reponse::OK, {}, QStringLiteral("Date incorrecte"));
        ihm->surFenetre(QStringLiteral("saisie_date"), [&](QObject& f) {
            const int r = saisirEtValider(f, c.tape);
            // A refusal leaves the dialog open, so it is closed as cancelled to end the turn.
            if (r == 0) static_cast<QDialog&>(f).reject();
            return r;
        });
        QString date = QStringLiteral("01/01/1990");
        EXPECT_EQ(SaisirDate(ctx.communs, QStringLiteral("Date"), date, c.inf, c.messInf, c.sup, c.messSup),
                  c.refus.isEmpty());
        // A refused entry must leave the caller's date at its initial value.
        EXPECT_EQ(date, c.refus.isEmpty() ? c.tape : QStringLiteral("01/01/1990"));
        if (!c.refus.isEmpty()) {
            const auto& vues = ihm->vues();
            ASSERT_GE(vues.size(), 2);
            // One more view is recorded after the refusal, which makes the refusal the last but
            // one.
            EXPECT_EQ(vues[vues.size() - 2].texte.toStdString(), c.refus.toStdString());
        }
    }
}

TEST_F(Fixture, SaisieDateVideRefuseeFlechesEtAnnulation) {
    installerDates(ctx);
    // Queued for the empty entry, the one attempt in this test that reaches the date reader's
    // message.
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Date invalide"), QStringLiteral("Date des actes"));
    ihm->surFenetre(QStringLiteral("saisie_date"), [](QObject& f) {
        auto& d = static_cast<QDialog&>(f);
        EXPECT_EQ(saisirEtValider(f, QString()), 0); // refused, still open
        auto* champ = enfant<QLineEdit>(f, "Date_saisie");
        champ->setText(QStringLiteral("   "));
        // Blanks must not reach the stepping function, which would try to step from an invalid
        // date.
        touche(champ, Qt::Key_Up); // blanks: no stepping
        EXPECT_EQ(champ->text(), QStringLiteral("   "));
        champ->setText(QStringLiteral("31/01/2004"));
        touche(champ, Qt::Key_Up);
        EXPECT_EQ(champ->text(), QStringLiteral("01/02/2004"));
        // The steps build on one another: Up gave 01/02/2004, Ctrl+Up moves to 2005, then
        // Shift+Down goes back one month to 01/01/2005.
        touche(champ, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(champ->text(), QStringLiteral("01/02/2005"));
        touche(champ, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(champ->text(), QStringLiteral("01/01/2005"));
        // Alt, or Shift with Ctrl: the date stays.
        touche(champ, Qt::Key_Up, Qt::AltModifier);
        touche(champ, Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
        touche(champ, Qt::Key_Down, Qt::AltModifier | Qt::ControlModifier);
        EXPECT_EQ(champ->text(), QStringLiteral("01/01/2005"));
        enfant<QPushButton>(f, "Bouton_Annulation")->click();
        return d.result();
    });
    QString date = QStringLiteral("inchangée");
    EXPECT_FALSE(SaisirDate(ctx.communs, QStringLiteral("Date des actes"), date, {}, {}, {}, {}));
    // The dates stepped through in the field are dropped on cancel and the caller's text is left
    // alone.
    EXPECT_EQ(date, QStringLiteral("inchangée"));
    EXPECT_FALSE(ctx.communs.saisieDate.bOk);
}

TEST_F(Fixture, LAideDesDatesSOuvreSansBoutonImprimer) {
    installerDates(ctx);
    const QStringList lignes = AideFormatsDate().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 23); // 22 lines, each ended by a line break
    EXPECT_TRUE(lignes.last().isEmpty());
    // The dashed rules are pinned by line index and length, so adding a line to the help text
    // shifts them and fails here.
    EXPECT_EQ(lignes[1], QString(73, u'-'));
    EXPECT_EQ(lignes[12], QString(60, u'-'));
    EXPECT_EQ(lignes[16], QString(8, u'-'));

    // Queued first although it opens second: the help window appears while the handler of
    // saisie_date is still running. Handlers are matched by window name.
    ihm->surFenetre(QStringLiteral("AfficheInfos"), [](QObject& f) {
        EXPECT_EQ(static_cast<QDialog&>(f).windowTitle(), QStringLiteral("Formats de saisie des dates"));
        EXPECT_TRUE(enfant<QPushButton>(f, "btImprimer")->isHidden());
        // The label is expected to be empty, with no text left in it from another use of the same
        // window.
        EXPECT_EQ(enfant<QLabel>(f, "labelInfos")->text(), QString());
        return 0;
    });
    ihm->surFenetre(QStringLiteral("saisie_date"), [](QObject& f) {
        enfant<QPushButton>(f, "bouton_Aide")->click();
        return 0;
    });
    QString date;
    EXPECT_FALSE(SaisirDate(ctx.communs, {}, date, {}, {}, {}, {}));
}

// --- SelecTypeImp -----------------------------------------------------------

TEST_F(Fixture, SelecTypeImpSelonLeNombreDElementsEtLaTroisiemeOption) {
    struct Cas {
        const char* nom;
        std::int32_t nbElem;
        std::int16_t select, flag;
        QString premier;
        bool premierActif, okActif;
        QString troisieme; // empty: hidden
        bool troisiemeActif;
    };
    // A count above 1 is put into the first caption and enables it; a count of 1 keeps the general
    // caption and greys it. iFlag 0 hides the third option, 1 offers it and 2 shows it greyed. OK
    // follows the chosen option, so it is off when iSelect points to a greyed one.
    const Cas cas[] = {
        {"douze éléments", 12, 0, 0, "Les 12 éléments sélectionnés dans la liste", true, true, {}, false},
        {"un élément", 1, 0, 0, "Les éléments sélectionnés dans la liste ", false, false, {}, false},
        {"troisième choix", 1, 1, 1, "Les éléments sélectionnés dans la liste ", false, true, "Autre", true},
        {"troisième inactif", 5, 2, 2, "Les 5 éléments sélectionnés dans la liste", true, false, "Autre",
         false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ChargerSelecTypeImp(ctx.communs);
        auto& champs = ctx.communs.selecTypeImp;
        // With no caption supplied, the first option's text comes from the number of elements.
        champs.sOptSelect0.clear();
        champs.iNbElem = c.nbElem;
        champs.iSelect = c.select;
        champs.iFlag = c.flag;
        ihm->surFenetre(QStringLiteral("SelecTypeImp"), [&](QObject& f) {
            auto& d = static_cast<QDialog&>(f);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Impression"));
            auto* premier = enfant<QRadioButton>(f, "OptSelect0");
            EXPECT_EQ(premier->text(), c.premier);
            EXPECT_EQ(premier->isEnabled(), c.premierActif);
            EXPECT_EQ(enfant<QPushButton>(f, "OKButton")->isEnabled(), c.okActif);
            auto* troisieme = enfant<QRadioButton>(f, "OptSelect2");
            EXPECT_EQ(troisieme->isHidden(), c.troisieme.isEmpty());
            if (!c.troisieme.isEmpty()) {
                EXPECT_EQ(troisieme->text(), c.troisieme);
                EXPECT_EQ(troisieme->isEnabled(), c.troisiemeActif);
            }
            // Clicking a disabled button does nothing in Qt, so in the rows where OK is off the
            // validation flag must stay false.
            enfant<QPushButton>(f, "OKButton")->click();
            return d.result();
        });
        OuvrirFenetreCommune(ctx, QStringLiteral("SelecTypeImp"));
        // champs refers to the record inside ctx, so it shows what the window left there.
        EXPECT_EQ(champs.bValidationOk, c.okActif);
    }
}

TEST_F(Fixture, SelecTypeImpAnnuleApresUnChoix) {
    ChargerSelecTypeImp(ctx.communs);
    ctx.communs.selecTypeImp.iNbElem = 3;
    ihm->surFenetre(QStringLiteral("SelecTypeImp"), [](QObject& f) {
        // The choice is stored as soon as it is clicked, before OK or Cancel.
        enfant<QRadioButton>(f, "OptSelect1")->click();
        EXPECT_TRUE(enfant<QPushButton>(f, "OKButton")->isEnabled());
        enfant<QPushButton>(f, "CancelButton")->click();
        return static_cast<QDialog&>(f).result();
    });
    OuvrirFenetreCommune(ctx, QStringLiteral("SelecTypeImp"));
    EXPECT_FALSE(ctx.communs.selecTypeImp.bValidationOk);
    // Cancelling does not restore the earlier choice, so a caller has to look at bValidationOk
    // before using iSelect.
    EXPECT_EQ(ctx.communs.selecTypeImp.iSelect, 1);
}

// --- Wait, obsolete commands, group viewer ------------------------------------

TEST(Attente, ZeroTraiteLesEvenementsUneFois) {
    bool vu = false;
    // A zero timer fires when the event loop next runs, so it shows that a wait of zero still
    // processes pending events before returning.
    QTimer::singleShot(0, [&] { vu = true; });
    Attente(0);
    EXPECT_TRUE(vu);
}

TEST_F(Fixture, FonctionObsoleteMontreSonAvisQuatreSecondes) {
    QString message, titre;
    QSize taille;
    // FonctionObsolete blocks until its notice closes, so the window is inspected from a timer
    // that fires meanwhile. This works because the wait keeps processing events.
    QTimer::singleShot(1000, [&] {
        // The notice does not go through the scripted windows, so it is looked for among the
        // application's top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("LECT_PA") && w->isVisible()) {
                titre = w->windowTitle();
                message = w->findChild<QLabel*>(QStringLiteral("MESSAGE"))->text();
                taille = w->size();
            }
    });
    FonctionObsolete(ctx.ihm());
    // These values are filled by the timer; if the notice was not visible at that moment they stay
    // empty and the checks fail.
    EXPECT_EQ(titre, QStringLiteral("Fonction obsolète..."));
    EXPECT_EQ(message, QStringLiteral("\nCette fonction n'existe plus\n\ndans cette version du module FSE"));
    EXPECT_EQ(taille.width(), twips(4800 + 2400));
    // The notice must be gone from the application once the call returns, not just hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("LECT_PA"));
}

// --- Pictures of the dialogs --------------------------------------------------

TEST_F(Fixture, ImagesDesDialogues) {
    const QString dossier = QStringLiteral(CARVONEL_TEST_ARTEFACTS);
    ASSERT_TRUE(QDir().mkpath(dossier));
    // Queues a handler that shows the named window, saves a picture under that name and closes it
    // with 0. It has to be called before the window is opened.
    auto photographier = [&](const char* nom) {
        // nom is captured by value because the handler runs after this lambda has returned, when
        // its parameter no longer exists. The other captures are locals of the test and live long
        // enough.
        ihm->surFenetre(QString::fromLatin1(nom), [&, nom](QObject& f) {
            auto& d = static_cast<QDialog&>(f);
            d.show();
            const QImage image = d.grab().toImage();
            EXPECT_FALSE(image.isNull());
            EXPECT_TRUE(image.save(dossier + QStringLiteral("/%1.png").arg(QString::fromLatin1(nom))));
            return 0;
        });
    };
    photographier("InfoMess");
    AfficherMessageErreur(ctx.communs, 0xF001, QStringLiteral("Le lecteur ne répond pas."),
                          QStringLiteral("Fonction SSV : SSV_LireCartePS"),
                          QStringLiteral("Vérifiez le câble."));
    photographier("saisie_date");
    // Gives the dialog its date hooks before it opens, as in the tests above.
    installerDates(ctx);
    QString date = QStringLiteral("14/12/2026");
    SaisirDate(ctx.communs, {}, date, {}, {}, {}, {});
    photographier("SelecTypeImp");
    ChargerSelecTypeImp(ctx.communs);
    ctx.communs.selecTypeImp.iNbElem = 12;
    ctx.communs.selecTypeImp.iSelect = 0;
    // Makes the third option appear in the picture.
    ctx.communs.selecTypeImp.iFlag = 1;
    OuvrirFenetreCommune(ctx, QStringLiteral("SelecTypeImp"));
    // The checks inside the handler count for nothing if the window does not open; looking for the
    // last picture covers that case.
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/SelecTypeImp.png")));
}
