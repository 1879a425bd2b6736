#include "platform/dialogs/DialoguesFichier.h"
#include "platform/dialogs/FenetreAutonome.h"
#include "platform/dialogs/ui/DialoguesQt.h"
#include "platform/dialogs/ui/FabriqueDialogues.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dialogues;

namespace {

void ecrire(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

QStringList lignesDe(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Sets the two variables for the life of the object, as a whole run has them.
struct Environnement {
    Environnement(const QString& script, const QString& journal) {
        qputenv("CARVONEL_DIALOGUES", script.toUtf8());
        qputenv("CARVONEL_JOURNAL_DIALOGUES", journal.toUtf8());
    }
    ~Environnement() {
        qunsetenv("CARVONEL_DIALOGUES");
        qunsetenv("CARVONEL_JOURNAL_DIALOGUES");
    }
};

} // namespace

TEST(DialoguesFichier, ChaqueBoitePrendLaLigneSuivanteEtSeJournalise) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt"), journal = dir.filePath("journal.txt");
    ecrire(script, "Oui\r\nJean Dupont\r\nAnnuler\r\nPeut-être\r\n");
    Environnement env(script, journal);
    auto d = creerDialogues();
    ASSERT_TRUE(dynamic_cast<DialoguesFichier*>(d.get()));

    EXPECT_EQ(d->message({QStringLiteral("Supprimer ?\r\nDéfinitivement"), QStringLiteral("Suppression"),
                          Icone::Question, Boutons::OuiNon, 1}),
              Reponse::Oui);
    EXPECT_EQ(d->saisie(QStringLiteral("Nom :"), QStringLiteral("Patient"), {}),
              QStringLiteral("Jean Dupont"));
    EXPECT_EQ(d->dossier(QStringLiteral("Dossier d'export :"), {}), std::nullopt);
    // A caption the box does not have, then an exhausted script: cancel choices.
    EXPECT_EQ(d->message({QStringLiteral("Continuer ?"), QStringLiteral("T"), Icone::Question,
                          Boutons::OKAnnuler, 0}),
              Reponse::Annuler);
    EXPECT_EQ(
        d->message({QStringLiteral("Réessayer ?"), QStringLiteral("T"), Icone::Question, Boutons::OuiNon, 0}),
        Reponse::Non);
    EXPECT_EQ(d->information(QStringLiteral("Fin"), QStringLiteral("T")), Reponse::OK);

    EXPECT_EQ(
        lignesDe(journal),
        (QStringList{QStringLiteral("Message\tSuppression\tSupprimer ?\\nDéfinitivement\tOui"),
                     QStringLiteral("Saisie\tPatient\tNom :\tJean Dupont"),
                     QStringLiteral("Dossier\tDossier d'export :\t\tAnnuler"),
                     QStringLiteral("Message\tT\tContinuer ?\tAnnuler"),
                     QStringLiteral("Message\tT\tRéessayer ?\tNon"), QStringLiteral("Message\tT\tFin\tOK")}));
}

// A question takes the caption of one of its buttons; a line naming none,
// like the script's end, answers nothing and is journalled so.
TEST(DialoguesFichier, UneQuestionSansBoutonNommeNeRepondRien) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt"), journal = dir.filePath("journal.txt");
    ecrire(script, "autre paiement\r\nAnnuler\r\n");
    DialoguesFichier d(script, journal);
    const Question q{QStringLiteral("Effectué ?"),
                     QStringLiteral("T"),
                     Icone::Question,
                     {QStringLiteral("Oui"), QStringLiteral("&Autre paiement")},
                     0};
    EXPECT_EQ(d.question(q), 1);
    EXPECT_EQ(d.question(q), std::nullopt);
    EXPECT_EQ(d.question(q), std::nullopt);
    EXPECT_EQ(lignesDe(journal), (QStringList{QStringLiteral("Message\tT\tEffectué ?\t&Autre paiement"),
                                              QStringLiteral("Message\tT\tEffectué ?\t(aucune)"),
                                              QStringLiteral("Message\tT\tEffectué ?\t(aucune)")}));
}

TEST(DialoguesFichier, SansVariableLaFabriqueDonneQt) {
    qunsetenv("CARVONEL_DIALOGUES");
    auto d = creerDialogues();
    EXPECT_TRUE(dynamic_cast<DialoguesQt*>(d.get()));
}

TEST(DialoguesFichier, UneFenetreEstRempliePuisValideeParSonBouton) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt"), journal = dir.filePath("journal.txt");
    // First press: the check refuses (the window stays and shows a box that
    // takes the next line), second press closes it.
    ecrire(script, "txtNom=\tcmdOK\nOK\ntxtNom=Jean \"Jo\" Dupont\tchkTiers=true\t&Valider\n");
    DialoguesFichier d(script, journal);

    QDialog f;
    f.setObjectName(QStringLiteral("PATIENT"));
    f.setWindowTitle(QStringLiteral("Patient"));
    auto* nom = new QLineEdit(&f);
    nom->setObjectName(QStringLiteral("txtNom"));
    auto* tiers = new QCheckBox(&f);
    tiers->setObjectName(QStringLiteral("chkTiers"));
    auto* ok = new QPushButton(QStringLiteral("&Valider"), &f);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QObject::connect(ok, &QPushButton::clicked, &f, [&] {
        if (nom->text().isEmpty())
            d.information(QStringLiteral("Le nom est obligatoire."), QStringLiteral("Patient"));
        else
            f.accept();
    });

    EXPECT_EQ(d.fenetre(f), QDialog::Accepted);
    EXPECT_EQ(nom->text(), QStringLiteral("Jean \"Jo\" Dupont"));
    EXPECT_TRUE(tiers->isChecked());
    const QStringList j = lignesDe(journal);
    ASSERT_EQ(j.size(), 3);
    EXPECT_EQ(j[0], QStringLiteral("Fenetre\tPatient\tPATIENT\ttxtNom=\\tcmdOK"));
    EXPECT_EQ(j[1], QStringLiteral("Message\tPatient\tLe nom est obligatoire.\tOK"));
}

TEST(DialoguesFichier, UnScriptEpuiseFermeLaFenetreEnAnnulant) {
    QTemporaryDir dir;
    const QString script = dir.filePath("vide.txt");
    ecrire(script, "");
    DialoguesFichier d(script, {});
    QDialog f;
    EXPECT_EQ(d.fenetre(f), QDialog::Rejected);
}

// A window whose cancel asks a question answered "No" would stay open for
// ever once the script is out: it is closed as cancelled all the same.
TEST(DialoguesFichier, UnScriptEpuiseFermeMemeUneFenetreQuiRefuseDeSeFermer) {
    struct Obstinee : QDialog {
        int refus = 0;
        void reject() override { ++refus; }
    };
    QTemporaryDir dir;
    const QString script = dir.filePath("vide.txt");
    ecrire(script, "");
    DialoguesFichier d(script, {});
    Obstinee f;
    EXPECT_EQ(d.fenetre(f), QDialog::Rejected);
    EXPECT_EQ(f.refus, 1);
    EXPECT_FALSE(f.isVisible());
}

// A window that works and closes by itself (a card reading) takes no line
// of the script and is not written to the journal; the box it shows takes
// the next line as any box does.
TEST(DialoguesFichier, UneFenetreAutonomeNePrendPasDeLigne) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt"), journal = dir.filePath("journal.txt");
    ecrire(script, "Recommencer\nOK\n");
    DialoguesFichier d(script, journal);
    QDialog f;
    f.setObjectName(QStringLiteral("F_VIT_VERIF"));
    f.setProperty(kFenetreAutonome, true);
    Reponse r = Reponse::OK;
    QTimer::singleShot(0, &f, [&] {
        r = d.message({QStringLiteral("Carte absente"), QStringLiteral("Lecture des Droits"), Icone::Question,
                       Boutons::RecommencerAnnuler, 0});
        f.accept();
    });
    EXPECT_EQ(d.fenetre(f), QDialog::Accepted);
    EXPECT_EQ(r, Reponse::Recommencer);
    EXPECT_EQ(lignesDe(journal),
              QStringList{QStringLiteral("Message\tLecture des Droits\tCarte absente\tRecommencer")});
    // The line after stays for the next box.
    EXPECT_EQ(d.information(QStringLiteral("Fin"), QStringLiteral("T")), Reponse::OK);
}

// A window that opens another while it is first shown (as the care sheet
// does when the host's cotation needs a dialog): the first line goes to the
// window on top, the next to the first window once the other is closed.
TEST(DialoguesFichier, UneFenetreOuverteALAffichageDUneAutrePrendLaPremiereLigne) {
    struct Ouvrante : QDialog {
        DialoguesFichier* d = nullptr;
        QDialog* autre = nullptr;
        int codeAutre = -1;
        void showEvent(QShowEvent* e) override {
            QDialog::showEvent(e);
            if (codeAutre == -1) codeAutre = d->fenetre(*autre);
        }
    };
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt"), journal = dir.filePath("journal.txt");
    ecrire(script, "txtAutre=12\tcmdAutre\ncmdPremiere\n");
    DialoguesFichier d(script, journal);

    QDialog autre;
    autre.setObjectName(QStringLiteral("AUTRE"));
    auto* texte = new QLineEdit(&autre);
    texte->setObjectName(QStringLiteral("txtAutre"));
    auto* boutonAutre = new QPushButton(QStringLiteral("OK"), &autre);
    boutonAutre->setObjectName(QStringLiteral("cmdAutre"));
    QObject::connect(boutonAutre, &QPushButton::clicked, &autre, &QDialog::accept);
    Ouvrante premiere;
    premiere.setObjectName(QStringLiteral("PREMIERE"));
    premiere.d = &d;
    premiere.autre = &autre;
    auto* bouton = new QPushButton(QStringLiteral("OK"), &premiere);
    bouton->setObjectName(QStringLiteral("cmdPremiere"));
    QObject::connect(bouton, &QPushButton::clicked, &premiere, &QDialog::accept);

    EXPECT_EQ(d.fenetre(premiere), QDialog::Accepted);
    EXPECT_EQ(premiere.codeAutre, QDialog::Accepted);
    EXPECT_EQ(texte->text(), QStringLiteral("12"));
    const QStringList j = lignesDe(journal);
    ASSERT_EQ(j.size(), 2);
    EXPECT_TRUE(j[0].endsWith(QStringLiteral("\tAUTRE\ttxtAutre=12\\tcmdAutre")));
    EXPECT_TRUE(j[1].endsWith(QStringLiteral("\tPREMIERE\tcmdPremiere")));
}

// A window that loads while it is first shown, letting the events through
// with its buttons disabled (a long list): its line waits for the loaded
// window, and so does the cancel of a spent script, which would otherwise
// hide the window before its own loop and leave that loop waiting for ever.
TEST(DialoguesFichier, UneFenetreQuiChargeALAffichagePrendSaLigneUneFoisChargee) {
    struct Chargeante : QDialog {
        QPushButton* quitter = new QPushButton(QStringLiteral("Quitter"), this);
        int chargements = 0;
        bool chargee = false;
        bool fermeePendantLeChargement = false;
        Chargeante() {
            quitter->setObjectName(QStringLiteral("bt_quit"));
            QObject::connect(quitter, &QPushButton::clicked, this, &QDialog::reject);
        }
        void showEvent(QShowEvent* e) override {
            QDialog::showEvent(e);
            if (chargements++ > 0) return;
            quitter->setEnabled(false);
            for (int i = 0; i < 50; ++i) {
                QCoreApplication::processEvents();
                fermeePendantLeChargement = fermeePendantLeChargement || !isVisible();
                QThread::msleep(1);
            }
            quitter->setEnabled(true);
            chargee = true;
        }
    };
    QTemporaryDir dir;
    const QString journal = dir.filePath("journal.txt");
    for (const QByteArray& lignes : {QByteArray("bt_quit\n"), QByteArray()}) {
        SCOPED_TRACE(lignes.isEmpty() ? "script épuisé" : "bt_quit");
        const QString script = dir.filePath("script.txt");
        ecrire(script, lignes);
        QFile::remove(journal);
        DialoguesFichier d(script, journal);
        Chargeante f;
        f.setObjectName(QStringLiteral("VISU"));
        EXPECT_EQ(d.fenetre(f), QDialog::Rejected);
        EXPECT_TRUE(f.chargee);
        EXPECT_FALSE(f.fermeePendantLeChargement);
        EXPECT_EQ(lignesDe(journal),
                  QStringList{QStringLiteral("Fenetre\t\tVISU\t") +
                              (lignes.isEmpty() ? QStringLiteral("Annuler") : QStringLiteral("bt_quit"))});
    }
}

// A window busy with work of its own (a card transaction polling its
// terminal, processing events meanwhile) takes a line only when it asks for
// one input; the other lines wait for the end of the work.
TEST(DialoguesFichier, UneFenetreOccupeeNePrendUneLigneQueSurDemande) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt"), journal = dir.filePath("journal.txt");
    ecrire(script, "cmdTravail\ncmdTouche\ncmdTouche\ncmdFermer\n");
    DialoguesFichier d(script, journal);
    QDialog f;
    f.setObjectName(QStringLiteral("TRAVAIL"));
    auto* travail = new QPushButton(QStringLiteral("Travail"), &f);
    travail->setObjectName(QStringLiteral("cmdTravail"));
    auto* touche = new QPushButton(QStringLiteral("Touche"), &f);
    touche->setObjectName(QStringLiteral("cmdTouche"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), &f);
    fermer->setObjectName(QStringLiteral("cmdFermer"));
    QStringList vu;
    QObject::connect(touche, &QPushButton::clicked, &f, [&] { vu << QStringLiteral("touche"); });
    QObject::connect(fermer, &QPushButton::clicked, &f, [&] {
        vu << QStringLiteral("fermer");
        f.accept();
    });
    QObject::connect(travail, &QPushButton::clicked, &f, [&] {
        f.setProperty(kFenetreOccupee, true);
        // Ten polls, one asking for an input: the lines the script would
        // schedule meanwhile do not act.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            if (i == 4) d.entreeAttendue(f);
            vu << QStringLiteral("tour");
        }
        f.setProperty(kFenetreOccupee, false);
    });
    EXPECT_EQ(d.fenetre(f), QDialog::Accepted);
    QStringList attendu;
    for (int i = 0; i < 10; ++i) {
        if (i == 4) attendu << QStringLiteral("touche");
        attendu << QStringLiteral("tour");
    }
    attendu << QStringLiteral("touche") << QStringLiteral("fermer");
    EXPECT_EQ(vu, attendu);
    EXPECT_EQ(lignesDe(journal).size(), 4);
}

// A window that loads while it is first shown, its script already out of
// lines: once its work is done and it asks for an input, it is closed as
// cancelled, so that the run ends.
TEST(DialoguesFichier, UneFenetreChargeeSansLigneEstFermee) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt"), journal = dir.filePath("journal.txt");
    ecrire(script, "");
    DialoguesFichier d(script, journal);
    QDialog f;
    f.setObjectName(QStringLiteral("LISTE"));
    f.setProperty(kFenetreOccupee, true);
    QTimer::singleShot(0, &f, [&] {
        QCoreApplication::processEvents();
        f.setProperty(kFenetreOccupee, false);
        d.entreeAttendue(f);
    });
    EXPECT_EQ(d.fenetre(f), QDialog::Rejected);
}

// A key of a secret code's keypad is pressed by its name in the script and
// never named in the journal.
TEST(DialoguesFichier, UneToucheMasqueeNEstPasJournalisee) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt"), journal = dir.filePath("journal.txt");
    ecrire(script, "btTouche_7\ncmdFermer\n");
    DialoguesFichier d(script, journal);
    QDialog f;
    f.setObjectName(QStringLiteral("CLAVIER"));
    auto* sept = new QPushButton(QStringLiteral("7"), &f);
    sept->setObjectName(QStringLiteral("btTouche_7"));
    sept->setProperty(kSaisieMasquee, true);
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), &f);
    fermer->setObjectName(QStringLiteral("cmdFermer"));
    int appuis = 0;
    QObject::connect(sept, &QPushButton::clicked, &f, [&] { ++appuis; });
    QObject::connect(fermer, &QPushButton::clicked, &f, &QDialog::accept);
    EXPECT_EQ(d.fenetre(f), QDialog::Accepted);
    EXPECT_EQ(appuis, 1);
    EXPECT_EQ(lignesDe(journal), (QStringList{QStringLiteral("Fenetre\t\tCLAVIER\t****"),
                                              QStringLiteral("Fenetre\t\tCLAVIER\tcmdFermer")}));
}

// A script does only what a person can: a hidden button (itself or its
// frame) or a disabled one is not pressed, and the window stays open for
// the next line; of two buttons with one caption, the one shown is pressed.
TEST(DialoguesFichier, UnBoutonMasqueOuInactifNEstPasPresse) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.txt");
    ecrire(script, "cmdCache\ncmdInactif\nOk\n");
    DialoguesFichier d(script, {});

    QDialog f;
    f.setObjectName(QStringLiteral("LISTE"));
    QStringList presses;
    auto* cadre = new QWidget(&f);
    const auto bouton = [&](QWidget* parent, const char* nom, const char* texte) {
        auto* b = new QPushButton(QString::fromUtf8(texte), parent);
        b->setObjectName(QString::fromUtf8(nom));
        QObject::connect(b, &QPushButton::clicked, &f,
                         [&presses, nom] { presses << QString::fromUtf8(nom); });
        return b;
    };
    bouton(cadre, "cmdCache", "&Ok");
    bouton(&f, "cmdInactif", "Inactif")->setEnabled(false);
    QObject::connect(bouton(&f, "cmdVisible", "&Ok"), &QPushButton::clicked, &f, &QDialog::accept);
    cadre->hide();

    EXPECT_EQ(d.fenetre(f), QDialog::Accepted);
    EXPECT_EQ(presses, QStringList{QStringLiteral("cmdVisible")});
}
