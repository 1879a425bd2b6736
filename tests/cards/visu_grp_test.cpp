/*
 * Checks how a buffer of information groups is turned into readable text, and how the viewer
 * window shows and saves it. TexteGroupesInformation is tested alone on good, empty and damaged
 * buffers, then the window is given a buffer through GroupInfo before it is shown. Saving goes
 * through a scripted file dialog that also records what it was asked. The last test opens the
 * viewer by name through the dialog layer, which needs EnregistrerCartes to have run first.
 */
#include "cards/GroupesInformation.h"
#include "cards/VisualisationGroupes.h"
#include "cards/ui/Enregistrement.h"
#include "cards/ui/visu_grp.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "support/DialoguesDeTest.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The scripted dialogs, keeping what the save dialog was asked.
class DialoguesVisu : public DialoguesDeTest {
public:
    QList<dialogues::ChoixFichier> choix;
    // Records the request, then lets the scripted answer of the base class decide, so a test can
    // check both sides.
    std::optional<QString> fichierAEnregistrer(const dialogues::ChoixFichier& c) override {
        choix.append(c);
        return DialoguesDeTest::fichierAEnregistrer(c);
    }
};

struct Fenetre {
    ContexteExecution ctx;
    // Kept under its own type, as ctx.dialogues alone would not give access to choix.
    std::shared_ptr<DialoguesVisu> ihm = std::make_shared<DialoguesVisu>();
    Fenetre() { ctx.dialogues = ihm; }
};

} // namespace

TEST(VisualisationGroupes, TexteDesChamps) {
    // Reading stops at the first group that is empty or damaged: what came before is shown and
    // what follows is dropped, even if valid. In the last case 82 announces two length bytes but
    // only one follows, so group 7 never appears. The 300-byte field is replaced by its size, and
    // the one-byte value 01 is followed by its number.
    const struct {
        const char* nom;
        QByteArray tampon;
        QString attendu;
    } cas[] = {
        {"logiciel lecteur", CoderGroupe(50, CoderChamp("0107") + CoderChamp(QByteArray(300, 'L'))),
         "< Groupe 50 > Logiciel lecteur\r\nChamp N° 001: 0107\r\nChamp N° 002: (...300 octets...)\r\n\r\n"},
        {"valeur binaire", CoderGroupeChamps(2, {QByteArray(1, '\x01'), "AB", QByteArray(1, '9')}),
         QStringLiteral("< Groupe 2 > Situation PS\r\nChamp N° 001: \x01 => Valeur Binaire 1\r\n"
                        "Champ N° 002: AB\r\nChamp N° 003: 9\r\n\r\n")},
        {"groupe sans titre", CoderGroupeChamps(999, {""}), "< Groupe 999 > \r\nChamp N° 001: \r\n\r\n"},
        {"tampon vide", {}, "Pas de données à afficher...\r\n"},
        {"groupe vide en tête", CoderGroupe(1, {}) + CoderGroupeChamps(2, {"A"}),
         "Pas de données à afficher...\r\n"},
        {"groupe vide après un bon",
         CoderGroupeChamps(2, {"A"}) + CoderGroupe(1, {}) + CoderGroupeChamps(2, {"B"}),
         "< Groupe 2 > Situation PS\r\nChamp N° 001: A\r\n\r\n"},
        {"longueur coupée", CoderGroupeChamps(2, {"A"}) + QByteArray("\x00\x07\x82\x01", 4),
         "< Groupe 2 > Situation PS\r\nChamp N° 001: A\r\n\r\n"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TexteGroupesInformation(c.tampon), c.attendu) << c.nom;
}

TEST(VisualisationGroupes, ChampsNumerotesSurToutLeTamponEnHexadecimal) {
    const QByteArray tampon = CoderGroupeChamps(1, {"a", "b", "c"}) + CoderGroupeChamps(4, {"d", "e", "f"}) +
                              CoderGroupeChamps(5, {"g", "h", "i", "j", "k", "l"});
    // Field numbers run on across groups and are written in hexadecimal: 3 + 3 + 6 fields make 12,
    // so the last one is 00C.
    const QString texte = TexteGroupesInformation(tampon);
    EXPECT_TRUE(texte.contains("Champ N° 004: d\r\n"));
    EXPECT_TRUE(texte.contains("Champ N° 006: f\r\n\r\n< Groupe 5 > Données bénéficiaire\r\n"));
    EXPECT_TRUE(texte.contains("Champ N° 00C: l\r\n"));
}

TEST(visu_grp, TamponVideDesactiveEnregistrer) {
    Fenetre f;
    visu_grp w(f.ctx);
    w.show();
    EXPECT_FALSE(w.Cmd_Enreg->isEnabled());
    // QPlainTextEdit gives its line ends back as a single \n, whatever the text it received.
    EXPECT_EQ(w.Texte_grp->toPlainText(), "Pas de données à afficher...\n");
    EXPECT_EQ(w.windowTitle(), "Visualisation des groupes d'informations");
}

TEST(visu_grp, EnregistreLeTamponBrut) {
    Fenetre f;
    QTemporaryDir dossier;
    f.ctx.requete.RepEchange = dossier.path() + "/";
    visu_grp w(f.ctx);
    // The size is given because the data starts with a zero byte, at which a plain C string would
    // end. The bytes 00 and FF also show that saving does not pass through text.
    w.GroupInfo = CoderGroupeChamps(1, {"0", QByteArray("\x00\xFF", 2)});
    w.show();
    ASSERT_TRUE(w.Cmd_Enreg->isEnabled());

    f.ihm->attendre(dialogues::Genre::FichierAEnregistrer, dossier.filePath("carte.grp"), {},
                    "Enregistrer les groupes d'informations sous");
    // The answers are used in order: the first click gets a path, the second gets none, which is a
    // cancel.
    f.ihm->attendre(dialogues::Genre::FichierAEnregistrer, std::nullopt);
    w.Cmd_Enreg->click();
    ASSERT_EQ(f.ihm->choix.size(), 1);
    const auto& choix = f.ihm->choix[0];
    EXPECT_EQ(choix.titre, "Enregistrer les groupes d'informations sous");
    EXPECT_EQ(choix.filtre, "Tous les fichiers|*.*|Fichiers de groupes|*.grp");
    // The filter index counts description and pattern pairs from 1, so 2 is the .grp pair.
    EXPECT_EQ(choix.indexFiltre, 2);
    EXPECT_EQ(choix.nomInitial, "groupes.grp");
    EXPECT_EQ(choix.dossierInitial, f.ctx.requete.RepEchange);
    EXPECT_EQ(choix.extensionParDefaut, "grp");
    QFile fichier(dossier.filePath("carte.grp"));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), w.GroupInfo);

    // Cancel does nothing.
    w.Cmd_Enreg->click();
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files).size(), 1);
}

TEST(visu_grp, AfficherGroupeInfoPasseParLaCoucheDeDialogue) {
    Fenetre f;
    QByteArray montre;
    // The handler receives the opened window in place of a user and notes the buffer it was given.
    f.ihm->surFenetre("visu_grp", [&](QObject& o) {
        montre = static_cast<visu_grp&>(o).GroupInfo;
        return 0;
    });
    EnregistrerCartes(f.ctx);
    AfficherGroupeInfo(f.ctx.communs, CoderGroupeChamps(1, {"x"}));
    EXPECT_EQ(montre, CoderGroupeChamps(1, {"x"}));
}
