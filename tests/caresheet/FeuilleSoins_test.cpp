// The loading of the care sheet, its first activation and its window: the
// professional's checks, the tagged lines of the parameter file that write
// the shared tables, the coverage questions, the close box and the layouts.
// Pictures of the window in each mode and layout are left under the build's
// artefacts.
#include "caresheet/ActivationFeuille.h"
#include "caresheet/ChargementFeuille.h"
#include "caresheet/TiersPayant.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListeColonnes.h"
#include "foundation/Cp1252.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "reference/ui/ControlesReference.h"
#include "reference/ui/Enregistrement.h"
#include "reference/ui/F_VIT_PRS.h"
#include "reference/ui/REGLT.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/FeuilleDurand.h"
#include "support/Photographie.h"
#include "tariff/FeuilleSoins.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// The practice of Dr Martin (situation 1) and the last card read, Pierre
// Durand's, on 15/03/2026.
struct Feuille : ContexteCartes {
    // Prepares a complete, loadable practice but loads nothing: a test changes the request, the
    // settings or the parameter file first, then calls charger() or opens the window.
    explicit Feuille(const char* commande = "SFC") {
        ctx.requete.CodeCommande = QString::fromLatin1(commande);
        // Depends on CodeCommande set just above: the card is present for commands other than SFI,
        // the degraded sheet.
        ctx.requete.CarteVoraraPresente = ctx.requete.CodeCommande != u"SFI";
        ctx.requete.CategoriePS = QStringLiteral("MD");
        ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        FixeMonnaie(ctx.requete, kMonnaieEuro); // the tariffs of 2026
        parametre(CodeParametre::NomPS, QStringLiteral("Docteur MARTIN Paul"));
        parametre(CodeParametre::AdressePS1, QStringLiteral("3 RUE DE LA PAIX"));
        parametre(CodeParametre::AdressePS2, QStringLiteral("75002 PARIS"));
        parametre(CodeParametre::SituationSelectionnee, QStringLiteral("1"));
        parametre(CodeParametre::NomPrenomNormalises, QStringLiteral("MARTIN@PAUL"));
        // The leading number has to agree with the patient of the parameter file. CarteNonLue
        // replaces it with another and the loading ends with code 4.
        parametre(CodeParametre::DerniereCarteVorara, QStringLiteral("1750175123456 1503202615032026 LV0"));
        // Displayed without its leading zeros: the caption reads "Carte Vorara N° 123".
        parametre(CodeParametre::NumeroSerieCarteVorara, QStringLiteral("0000000123"));
        // Situation 1 is the one selected by the setting above. Its values come back in the
        // sheet's heading, for instance '751012345' as "75 1 01234 5".
        sql(QStringLiteral(
            "INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", "
            "\"No Identification Facturation\", \"Code Conventionnel\", \"Code Specialite\", "
            "\"Code Zone Tarifaire\", \"Code Zone IK\", \"Code Agrement 1\", \"Code Agrement 2\", "
            "\"Code Agrement 3\") VALUES (1, '751012345', 1, 1, 10, 1, '0', '0', '0')"));
        ecrirePAR(ParametresDurand());
    }
    // With a pre-coded cotation and a prescription.
    static QStringList ParametresDurand() {
        // The leading :: is needed: inside the class the bare name is this method, which would
        // call itself without end.
        QStringList l = ::ParametresDurand();
        // Lines are addressed by index. Index 1 holds the pre-coded cotation, read back as
        // CotationPrecodee; index 3 is the prescription flag, where "O" is read back as "Oui".
        l[1] = QStringLiteral("C");
        l[3] = QStringLiteral("O");
        return l;
    }
    void parametre(CodeParametre code, const QString& valeur) {
        EXPECT_TRUE(parametres::EcrireParametre(ctx.bases, code, valeur));
    }
    // Runs one statement on the context's own v_data3.mdb, so rows are added to the base the sheet
    // will read. A statement has to run before the loading that is meant to see it.
    void sql(const QString& instruction) {
        QString erreur;
        EXPECT_TRUE(test::creerBase(chemin(QStringLiteral("v_data3.mdb")), {instruction}, &erreur))
            << erreur.toStdString();
    }
    QString lireSql(const QString& requete) {
        return test::lireSql(chemin(QStringLiteral("v_data3.mdb")), requete);
    }
    // Replaces the whole file. Lines end in CR LF and are encoded in Windows-1252, so accented
    // labels must be encodable there. The name stays B_SFC.PAR for every command, unlike the
    // reply's.
    void ecrirePAR(const QStringList& lignes) {
        ecrire(QStringLiteral("B_SFC.PAR"), cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + "\r\n"));
    }
    // The sheet with these extra tagged lines.
    void lignesMarquees(const QStringList& marquees) { ecrirePAR(ParametresDurand() + marquees); }
    // The reply file is named after the command, B_SFC.REP or B_SFI.REP, so CodeCommande must
    // still be the one used for the loading.
    QString reponse() {
        return cp1252::decoder(fichier(QStringLiteral("B_") + ctx.requete.CodeCommande + ".REP"));
    }
    // Returns a reference to the sheet held by the context, not a copy, so later changes made by
    // the activation are seen through it. The :: is needed because this struct hides the function
    // of the same name.
    FeuilleSoins& charger() {
        ChargerFeuille(ctx);
        return ::Feuille(ctx);
    }
};

void photographier(QWidget& w, const QString& nom) {
    test::EnregistrerImage(w, nom);
}

TEST(ChargementFeuille, UneFeuilleChargeeSansReponseDeSucces) {
    Feuille c;
    // An earlier run's success never stands for this one.
    c.ecrire(QStringLiteral("B_SFC.REP"), "ERR0000\r\n");
    FeuilleSoins& f = c.charger();
    EXPECT_EQ(f.CodeChargement, 0);
    EXPECT_EQ(c.reponse(), QStringLiteral("ERR0999 Facture non validée\r\n"));
    EXPECT_EQ(f.ModeSecurisation, 3);
    EXPECT_EQ(f.NumeroFSE, 1);
    EXPECT_EQ(f.Caption, QStringLiteral("Feuille de soins N° 1 ( mode sécurisé ) - Carte Vorara N° 123"));
    EXPECT_EQ(f.Ent_feuille[0], QStringLiteral("Docteur MARTIN Paul"));
    EXPECT_EQ(f.Ent_feuille[4], QStringLiteral("75 1 01234 5"));
    EXPECT_EQ(f.Ent_feuille[7], QStringLiteral("0 1 10 1"));
    EXPECT_EQ(f.NomCompletPatient, QStringLiteral("DURAND PIERRE"));
    EXPECT_EQ(f.CodeCouvertureSoins, QStringLiteral("00100"));
    EXPECT_EQ(f.CotationPrecodee, QStringLiteral("C"));
    EXPECT_EQ(f.Ordonnance, QStringLiteral("Oui"));
    EXPECT_EQ(f.DateSoinsInitiale, QStringLiteral("15/03/2026"));
    // Index 0 is an unused empty entry: the dates of care at the practice start at index 1.
    EXPECT_EQ(f.DatesSurPlace, (QStringList{QString(), QStringLiteral("15/03/2026")}));
    EXPECT_EQ(f.LigneID[0].Code, QStringLiteral("ID"));
    EXPECT_EQ(f.LigneIK1[0].Code, QStringLiteral("IK"));
    // The date box is locked on this secured sheet, as DateVerrouilleeDUneFeuilleSecurisee shows
    // in the window.
    EXPECT_FALSE(f.DateActive);
    EXPECT_FALSE(f.Bouton_IRISVisible);
}

// The checks of the professional's settings stop the loading with their code.
TEST(ChargementFeuille, CodesDuProfessionnel) {
    // preparer changes one setting of an otherwise valid practice, and code is the loading code
    // expected from that change alone; 0 means the sheet loads.
    struct Cas {
        const char* nom;
        std::function<void(Feuille&)> preparer;
        std::int16_t code;
    };
    // The first three cases frame the range of the TLA number: 999 is still accepted, while 1000
    // and -1 both give 33. A name reduced to its separator gives 30, but blanks around a full name
    // do no harm.
    const QList<Cas> cas = {
        {"TLA 999", [](Feuille& c) { c.parametre(CodeParametre::NumeroTLA, QStringLiteral("999")); }, 0},
        {"TLA 1000", [](Feuille& c) { c.parametre(CodeParametre::NumeroTLA, QStringLiteral("1000")); }, 33},
        {"TLA -1", [](Feuille& c) { c.parametre(CodeParametre::NumeroTLA, QStringLiteral("-1")); }, 33},
        {"situation vide", [](Feuille& c) { c.parametre(CodeParametre::SituationSelectionnee, {}); }, 1},
        {"nom @", [](Feuille& c) { c.parametre(CodeParametre::NomPrenomNormalises, QStringLiteral("@")); },
         30},
        {"nom entouré de blancs",
         [](Feuille& c) { c.parametre(CodeParametre::NomPrenomNormalises, QStringLiteral(" NOM@PRENOM ")); },
         0},
        {"centre de santé et numéro libéral",
         [](Feuille& c) { c.parametre(CodeParametre::ModeCentreSante, QStringLiteral("1")); }, 35},
        {"sans fonctions TLA, un numéro hors plage",
         [](Feuille& c) {
             c.parametre(CodeParametre::NumeroTLA, QStringLiteral("12"));
             c.parametre(CodeParametre::SansFonctionsTLA, QStringLiteral("1"));
         },
         0},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        // A new practice per case, so that a setting changed by one case cannot cause the code of
        // the next.
        Feuille c;
        k.preparer(c);
        EXPECT_EQ(c.charger().CodeChargement, k.code);
    }
}

TEST(ChargementFeuille, NumeroPrefixeDuTLA) {
    Feuille c;
    c.parametre(CodeParametre::NumeroTLA, QStringLiteral("12"));
    FeuilleSoins& f = c.charger();
    EXPECT_EQ(f.CodeChargement, 0);
    // The TLA number goes in front of a six-digit counter: 12 × 1 000 000 + 1 = 12000001. Without
    // a TLA number the same sheet is number 1.
    EXPECT_EQ(f.NumeroFSE, 12000001);
    // The first 30 characters run exactly to the opening parenthesis, so the test does not depend
    // on the mode written after it.
    EXPECT_EQ(f.Caption.left(30), QStringLiteral("Feuille de soins N° 12000001 ("));
}

// Another Vorara card was read last: the sheet loads to its end, then is
// refused.
TEST(ChargementFeuille, CarteNonLue) {
    Feuille c;
    c.parametre(CodeParametre::DerniereCarteVorara, QStringLiteral("2850375123456 1503202615032026 LV0"));
    FeuilleSoins& f = c.charger();
    EXPECT_EQ(f.CodeChargement, 4);
    // The caption is no longer the bare title, which shows that the loading went on although it
    // ends with code 4.
    EXPECT_FALSE(f.Caption == u"Feuille de soins");
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("F.S.E impossible, cette carte Vorara n'a pas été lue "),
                           QStringLiteral("Attention parametres incorrects"));
    // The refusal belongs to the activation and not to the loading: it shows the message, replaces
    // the reply line with the reason and returns false.
    EXPECT_FALSE(ActivationFeuille(c.ctx));
    EXPECT_EQ(
        c.reponse(),
        QStringLiteral("ERR0999 Feuille de Soins impossible, cette carte Vorara n'a pas été lue  \r\n"));
    // Lets the refused sheet close without the question about abandoning the entry.
    EXPECT_TRUE(f.FermetureSansQuestion);
}

// ReponsePourCodeChargement works from the sheet's fields and a path, so a bare FeuilleSoins is
// enough, with no base or files behind it.
TEST(ChargementFeuille, ReponsesDesCodes) {
    FeuilleSoins f;
    f.NumeroFSE = 42;
    struct Cas {
        std::int16_t code;
        const char* libelle;
        const char* titre;
        const char* ligne;
    };
    // For code 98 the label found during the loading is copied into the reply after "ERR0999
    // Facture abandonnée, ". Codes 22 and 26 have an empty label and a fixed text instead.
    for (const Cas& k : {
             Cas{22, "", "Nature de la pièce justificative  ",
                 "ERR0999 Facture abandonnée, le parametre ligne SFI n'est pas valide"},
             Cas{98, "Aucun N° de FSE Disponible !", "Problème de paramétrage",
                 "ERR0999 Facture abandonnée, Aucun N° de FSE Disponible !"},
             Cas{26, "", "Lecture du fichier de paramètres",
                 "ERR0999 Facture abandonnée, problème d'ouverture du fichier de paramètres B_SFC.PAR"},
         }) {
        f.CodeChargement = k.code;
        f.LibelleErreurChargement = QString::fromUtf8(k.libelle);
        const auto r = ReponsePourCodeChargement(f, QStringLiteral("/ech/"));
        // An ASSERT, because r is dereferenced just below and an empty answer would make that
        // undefined.
        ASSERT_TRUE(r) << k.code;
        EXPECT_EQ(r->titre, QString::fromUtf8(k.titre));
        EXPECT_EQ(r->ligneReponse, QString::fromUtf8(k.ligne));
    }
    // Question codes and unlisted codes are no failure.
    for (std::int16_t code : {0, 7, 8, 9, 57, 58, 50}) {
        f.CodeChargement = code;
        EXPECT_FALSE(ReponsePourCodeChargement(f, {})) << code;
    }
}

// The payment mode and the prescriber the host gives go to the shared
// tables, cut to their columns, and are selected.
TEST(ChargementFeuille, ModeDeReglementDeLHote) {
    // cadreActif tells whether the payment frame can still be changed on the sheet, boutons
    // whether the buttons that add and delete modes are shown.
    struct Cas {
        const char* ligne;
        const char* code; // the row written, or none
        bool cadreActif;
        bool boutons;
    };
    // "REG3" is stored under the two-digit code "03". "bloquer" disables the frame and "NOBOUTON"
    // hides the buttons, even on a line without a code. A missing code, a missing label or a code
    // that is not a number writes and selects nothing.
    for (const Cas& k :
         {Cas{"REG3@Chèque de l'assuré", "03", true, true}, Cas{"reg7@Virement@bloquer", "07", false, true},
          Cas{"REG@Sans code@NOBOUTON", nullptr, true, false}, Cas{"REG42", nullptr, true, true},
          Cas{"REG1'); DROP TABLE FSE; --@X", nullptr, true, true}}) {
        SCOPED_TRACE(k.ligne);
        Feuille c("SFI");
        // Written before charger(), since the marked lines are read during the loading.
        c.lignesMarquees({QString::fromUtf8(k.ligne)});
        FeuilleSoins& f = c.charger();
        ASSERT_EQ(f.CodeChargement, 0);
        EXPECT_EQ(f.Frame_regltActif, k.cadreActif);
        EXPECT_EQ(f.mode_nouveauVisible, k.boutons);
        EXPECT_EQ(f.Mode_supprimerVisible, k.boutons);
        if (k.code) {
            const QString code = QString::fromLatin1(k.code);
            EXPECT_EQ(f.Liste_reglt.cellule(f.Liste_reglt.Selection, 1), code);
            // Exactly one row: the mode is stored once, whether or not its code was in the table
            // beforehand.
            EXPECT_EQ(c.lireSql(QStringLiteral("SELECT COUNT(*) FROM \"Mode reglement\" WHERE "
                                               "\"Code Mode Reglement\" = '") +
                                code + u'\''),
                      QStringLiteral("1"));
        } else {
            EXPECT_EQ(f.Liste_reglt.Selection, -1);
        }
        // lireSql gives "<erreur>" for a query that fails, so this shows the table FSE still
        // exists after a line containing SQL text.
        EXPECT_NE(c.lireSql(QStringLiteral("SELECT COUNT(*) FROM FSE")), QStringLiteral("<erreur>"));
    }
}

TEST(ChargementFeuille, PrescripteurDeLAuxiliaire) {
    struct Cas {
        const char* categorie;
        const char* ligne;
        bool ecrit;
    };
    // One accepted line, then one departure from it per case: a number of eight digits instead of
    // nine, a last field of 0 instead of 1, and a doctor's category instead of an auxiliary's.
    for (const Cas& k :
         {Cas{"AM", "MED691234565@DR DUPONT DE LA FONTAINE@1", true},
          Cas{"AM", "MED69123456@DR COURT@1", false}, Cas{"AM", "MED691234565@DR ZERO@0", false},
          Cas{"MD", "MED691234565@DR DUPONT@1", false}}) {
        SCOPED_TRACE(k.ligne);
        Feuille c("SFI");
        // Set before charger(), because the category decides during the loading whether the
        // prescriber is taken.
        c.ctx.requete.CategoriePS = QString::fromLatin1(k.categorie);
        c.lignesMarquees({QString::fromUtf8(k.ligne)});
        FeuilleSoins& f = c.charger();
        ASSERT_EQ(f.CodeChargement, 0);
        EXPECT_EQ(c.lireSql(QStringLiteral("SELECT COUNT(*) FROM PRESCRIPTEUR")),
                  QString::fromLatin1(k.ecrit ? "1" : "0"));
        if (k.ecrit) {
            // "DR DUPONT DE LA FONTAINE" is kept to its first 17 characters, which ends after the
            // F.
            EXPECT_EQ(c.lireSql(QStringLiteral("SELECT NomMedecin FROM PRESCRIPTEUR")),
                      QStringLiteral("DR DUPONT DE LA F"));
            EXPECT_EQ(f.fpComboPrescripteurs.cellule(f.fpComboPrescripteurs.Selection, 1),
                      QStringLiteral("691234565"));
        }
    }
}

TEST(ChargementFeuille, NatureDAssuranceDeLHote) {
    {
        // A work accident of the host's tagged line, tags read in any case.
        Feuille c("SFI");
        // The tag is in lower case and a blank follows "AT", yet the line is understood; the date
        // 10032026 is ddmmyyyy and becomes 10/03/2026.
        c.lignesMarquees({QStringLiteral("nat AT @10032026")});
        FeuilleSoins& f = c.charger();
        EXPECT_EQ(f.FlagAccidentTravail, 1);
        EXPECT_EQ(f.DateAccidentTravail, QStringLiteral("10/03/2026"));
    }
}

// The coverage questions of a secured sheet: long-term illness first, then
// the RATP approval unless the care relates to it.
TEST(ActivationFeuille, QuestionsDeCouverture) {
    // soinsALD and ratp are the final state of the sheet. An illness answered with Oui excludes
    // the RATP approval, so no case has both true.
    struct Cas {
        const char* couverture;
        const char* regime;
        std::optional<Reponse> ald; // nullopt: not asked
        bool soinsALD;
        bool ratp;
    };
    // Traced for "10550" in regime "05": the illness question is asked; Oui sets SoinsALD and
    // stops there, Non goes on to ReponseRATP. With "00550" the question is skipped and the
    // approval is set directly. Regime "01" with "00100" gives neither.
    for (const Cas& k :
         {Cas{"10550", "05", Reponse::Oui, true, false}, Cas{"10550", "05", Reponse::Non, false, true},
          Cas{"00550", "05", std::nullopt, false, true}, Cas{"00100", "01", std::nullopt, false, false}}) {
        SCOPED_TRACE(std::string(k.couverture) + " " +
                     (k.ald == Reponse::Oui ? "oui" : "non ou sans question"));
        Feuille c;
        c.parametre(CodeParametre::AgreeRATP, QStringLiteral("1"));
        // The sheet is filled by hand instead of loaded, so the two functions under test see just
        // these three fields and the approval setting.
        FeuilleSoins& f = ::Feuille(c.ctx);
        f.ModeSecurisation = 3;
        f.CodeCouvertureSoins = QString::fromLatin1(k.couverture);
        f.CodeRegime = QString::fromLatin1(k.regime);
        // Must run before REPONSE_QUESTION: the first examines the cover, the second asks what
        // follows from it and leaves CodeChargement at 0.
        VERIFICATION_CODE_COUVERTURE(c.ctx, f);
        if (k.ald)
            c.ihm->attendreMessage(*k.ald,
                                   QStringLiteral("Soins en relation avec l'Affection Longue Durée ?"));
        REPONSE_QUESTION(c.ctx, f);
        EXPECT_EQ(f.CodeChargement, 0);
        EXPECT_EQ(f.SoinsALD, k.soinsALD);
        EXPECT_EQ(f.ReponseRATP, k.ratp);
    }
}

// The activation runs once; partial Euro has no effect from 2002 on.
TEST(ActivationFeuille, UneSeuleFoisEtEuroPartielHorsPeriode) {
    Feuille c;
    c.parametre(CodeParametre::EuroPartiel, QStringLiteral("1"));
    FeuilleSoins& f = c.charger();
    ASSERT_EQ(f.CodeChargement, 0);
    // The first activation settles the payment rules; with the clock in 2026 it leaves EuroPartiel
    // false in spite of the setting.
    EXPECT_TRUE(ActivationFeuille(c.ctx));
    EXPECT_FALSE(f.EuroPartiel);
    EXPECT_EQ(f.RegleAMC, 2);
    // A failure code planted after the first activation. The second call still returns true and
    // the reply keeps the line of the loading, which shows that the code is not examined again.
    f.CodeChargement = 25; // a later activation reports nothing
    EXPECT_TRUE(ActivationFeuille(c.ctx));
    EXPECT_EQ(c.reponse(), QStringLiteral("ERR0999 Facture non validée\r\n"));
}

// Holds the context as a member so that it outlives the window, which is a local variable of the
// test and works on that context. Calling ouvrir again replaces the context, so the previous
// window must be destroyed first, as the loop below does at the end of each pass.
struct FenetreFeuille : ::testing::Test {
    std::unique_ptr<Feuille> c;
    // Does the whole opening: settings, parameter file and rows are in place before FSOINS is
    // built, and when it returns the sheet is loaded, activated and its pre-coded cotation priced.
    // Nobody calls charger() here.
    std::unique_ptr<FSOINS> ouvrir(const char* commande, const char* categorie = "MD",
                                   const char* cotation = "C") {
        c = std::make_unique<Feuille>(commande);
        c->ctx.requete.CategoriePS = QString::fromLatin1(categorie);
        QStringList lignes = Feuille::ParametresDurand();
        // Overwrites the pre-coded cotation of the default lines, which lets a test start with
        // other acts or several dates.
        lignes[1] = QString::fromLatin1(cotation);
        c->ecrirePAR(lignes << QStringLiteral("REG2@CHEQUE"));
        c->sql(QStringLiteral("INSERT INTO APPAREILLAGE (NoAgrement, NomAppareil) VALUES ('A123', 'Radio')"));
        // The one prescriber known at the start; the tests on the prescriber combo count from it.
        c->sql(QStringLiteral("INSERT INTO PRESCRIPTEUR VALUES ('691234565', 'DR DUPONT', '01')"));
        auto w = std::make_unique<FSOINS>(c->ctx);
        w->show();
        return w;
    }
};

TEST_F(FenetreFeuille, ChaqueModeEtChaqueDessin) {
    struct Cas {
        const char* commande;
        const char* categorie;
        const char* image;
        const char* titre;
    };
    // A null title means the caption is not compared. The auxiliary runs under the same command as
    // the first case and differs by category, which changes the heading and swaps the radiology
    // button for the prescribers' frame.
    for (const Cas& k :
         {Cas{"SFC", "MD", "FSOINS_SFC", "Feuille de soins N° 1 ( mode sécurisé ) - Carte Vorara N° 123"},
          Cas{"SFI", "MD", "FSOINS_SFI", "Feuille de soins N° 1 ( mode dégradé )"},
          Cas{"SFV", "MD", "FSOINS_SFV", "Feuille de soins N° 1 ( mode sécurisé visite )"},
          Cas{"SFC", "AM", "FSOINS_auxiliaire", nullptr},
          Cas{"SFM", "MD", "FSOINS_papier", "Feuille de soins ( mode manuel : Feuille de Soins papier )"}}) {
        SCOPED_TRACE(k.image);
        auto w = ouvrir(k.commande, k.categorie);
        if (k.titre) {
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8(k.titre));
        }
        EXPECT_EQ(w->Nom_patient->text(), QStringLiteral("DURAND"));
        EXPECT_EQ(w->Ent_feuille[4]->text(), QStringLiteral("75 1 01234 5"));
        const bool auxiliaire = QString::fromLatin1(k.categorie) == u"AM";
        EXPECT_EQ(w->Label1->text(), auxiliaire ? QStringLiteral("PARTIE RESERVEE A L'AUXILIAIRE MEDICAL(E)")
                                                : QStringLiteral("PARTIE RESERVEE AU MEDECIN TRAITANT"));
        EXPECT_EQ(w->radio->isVisible(), !auxiliaire);
        EXPECT_EQ(w->Frame_Prescripteurs->isVisible(), auxiliaire);
        // The patient's name can be typed on the paper sheet alone, the other modes having it from
        // the file.
        EXPECT_EQ(w->TxtNomPat->isVisible(), QString::fromLatin1(k.commande) == u"SFM");
        // The pre-coded cotation "C" of the parameter file is on the sheet at
        // the first showing: a consultation of 30,00 EUR (the tariff from
        // 22/12/2024) on the date of care, at the practice.
        const FeuilleSoins& f = ::Feuille(c->ctx);
        ASSERT_EQ(f.NbActes, 1);
        EXPECT_EQ(f.LigneActe[1].ActePS, QStringLiteral("C"));
        EXPECT_EQ(f.LigneActe[1].DateActe, QStringLiteral("15/03/2026"));
        EXPECT_EQ(f.LigneActe[1].Quantite, 1);
        EXPECT_EQ(FormatMontant2(f.LigneActe[1].MontantHonoraires), QStringLiteral("30,00"));
        EXPECT_EQ(w->Cotation->text(), QStringLiteral("C"));
        EXPECT_EQ(w->Montant_reglement_Date->text(), QStringLiteral("30,00"));
        EXPECT_EQ(w->DU_Date->text(), QStringLiteral("30,00"));
        // With a single date of care the plain box is shown and the list of dates hidden;
        // ListeDesDates covers the reverse.
        EXPECT_TRUE(w->Date->isVisible());
        EXPECT_FALSE(w->fpDate->isVisible());
        EXPECT_TRUE(w->Code_LIEU->isChecked());
        EXPECT_EQ(w->KM[0]->text(), QString());
        photographier(*w, QString::fromLatin1(k.image));
        // Prepared before close(), which asks this question from inside the call; without Oui the
        // window would stay open.
        c->ihm->attendreMessage(Reponse::Oui, QStringLiteral("Voulez-vous vraiment abandonner"),
                                QStringLiteral("Abandon"));
        w->close();
    }
}

TEST_F(FenetreFeuille, CaseDeFermeture) {
    auto w = ouvrir("SFC");
    // No: the sheet stays open as it was, nothing written.
    c->ihm->attendreMessage(Reponse::Non,
                            QStringLiteral("Voulez-vous vraiment abandonner la saisie de la FSE ?"),
                            QStringLiteral("Abandon"));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(c->reponse(), QStringLiteral("ERR0999 Facture non validée\r\n"));
    // The reply already holds the refusal line, so it is overwritten with other text: finding the
    // line again afterwards proves that the confirmed close writes it.
    c->ecrire(QStringLiteral("B_SFC.REP"), "autre\r\n");
    c->ihm->attendreMessage(Reponse::Oui,
                            QStringLiteral("Voulez-vous vraiment abandonner la saisie de la FSE ?"),
                            QStringLiteral("Abandon"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(c->reponse(), QStringLiteral("ERR0999 Facture non validée\r\n"));
}

TEST_F(FenetreFeuille, BoutonAnnuler) {
    auto w = ouvrir("SFI");
    // No message is prepared: unlike the close box, this button leaves at once, and its reply says
    // "abandonnée" where the close box says "non validée".
    w->Bouton_annul->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(c->reponse(), QStringLiteral("ERR0999 Facture abandonnée\r\n"));
}

// Acts on two dates: the list of dates replaces the date box, and a date
// picked there shows its acts and amounts (C 30,00 EUR on 15/03, K 1,92 EUR
// on 14/03).
TEST_F(FenetreFeuille, ListeDesDates) {
    // The pre-coded string is read from left to right: C goes on the sheet's date, DT14032026
    // moves to 14/03/2026, and K goes there. The sheet therefore opens on the last date reached.
    auto w = ouvrir("SFC", "MD", "C@DT14032026@K");
    FeuilleSoins& f = ::Feuille(c->ctx);
    ASSERT_EQ(f.NbActes, 2);
    EXPECT_FALSE(w->Date->isVisible());
    EXPECT_TRUE(w->fpDate->isVisible());
    EXPECT_TRUE(w->Bouton_Historique->isVisible());
    ASSERT_EQ(w->fpDate->count(), 2);
    EXPECT_EQ(w->fpDate->currentText(), QStringLiteral("14/03/2026"));
    EXPECT_EQ(w->Cotation->text(), QStringLiteral("K"));
    // DU is the total over both dates, 30,00 + 1,92 = 31,92, while DU_Date below covers the
    // selected date alone.
    EXPECT_EQ(w->DU->text(), QStringLiteral("31,92"));
    EXPECT_TRUE(w->DU->isVisible());
    // Entry 0 is 15/03/2026, the first date coded. The choice updates fpDateSelection in the
    // sheet, then the cotation and amounts shown.
    w->fpDate->setCurrentIndex(0);
    EXPECT_EQ(f.fpDateSelection, 0);
    EXPECT_EQ(w->Cotation->text(), QStringLiteral("C"));
    EXPECT_EQ(w->Montant_reglement_Date->text(), QStringLiteral("30,00"));
    EXPECT_EQ(w->DU_Date->text(), QStringLiteral("30,00"));
    c->ihm->attendreMessage(Reponse::Oui, QStringLiteral("Voulez-vous vraiment abandonner"));
    w->close();
}

// The date of a secured sheet cannot be typed: its box takes nothing, and
// the sheet keeps its date.
TEST_F(FenetreFeuille, DateVerrouilleeDUneFeuilleSecurisee) {
    auto w = ouvrir("SFC");
    FeuilleSoins& f = ::Feuille(c->ctx);
    // An ASSERT, since the rest has meaning only on a locked box.
    ASSERT_FALSE(w->Date->isEnabled());
    w->Date->saisir(QStringLiteral("01/03/2026"));
    EXPECT_EQ(w->Date->text(), QStringLiteral("15/03/2026"));
    EXPECT_EQ(f.Date, QStringLiteral("15/03/2026"));
    c->ihm->attendreMessage(Reponse::Oui, QStringLiteral("Voulez-vous vraiment abandonner"));
    w->close();
}

// The dialogs' buttons show the sheet: the third-party mode in the caption,
// the RMO button while an act is subject to RMO, the history with several
// care dates.
TEST_F(FenetreFeuille, BoutonsDesDialogues) {
    auto w = ouvrir("SFI");
    FeuilleSoins& f = ::Feuille(c->ctx);
    EXPECT_EQ(w->Bouton_tiersPayant->text(), LibelleBoutonTP(f.ModeTiersPayant));
    // The pre-coded consultation is subject to RMO in the demo dictionary.
    EXPECT_TRUE(f.Bouton_RMO);
    EXPECT_TRUE(w->Bouton_RMO->isEnabled());
    // Changing the sheet's field has no visible effect by itself; afficher() carries the fields
    // over to the controls, so it follows each group of changes here.
    f.Bouton_RMO = false;
    w->afficher();
    EXPECT_FALSE(w->Bouton_RMO->isEnabled());
    EXPECT_FALSE(w->Bouton_Historique->isVisible());
    f.ModeTiersPayant = 2;
    f.Bouton_RMO = true;
    f.fpDateVisible = true;
    w->afficher();
    EXPECT_EQ(w->Bouton_tiersPayant->text(), QStringLiteral("&TP (AMO)"));
    EXPECT_TRUE(w->Bouton_RMO->isEnabled());
    EXPECT_TRUE(w->Bouton_Historique->isVisible());
    // Checked before the next step to show that the third-party mode alone does not colour the
    // button.
    EXPECT_EQ(w->Bouton_tiersPayant->styleSheet(), QString());
    // The complementary part to the free complementary cover: light cyan
    // (red C0, green FF, blue FF).
    f.ModeTiersPayant = 3;
    // The colour is expected with these three values together: mode 3, this complementary number
    // and a complementary organisation present.
    f.NumeroAMC = QStringLiteral("99999997");
    f.OrganismeComplementaire = true;
    w->afficher();
    EXPECT_EQ(w->Bouton_tiersPayant->styleSheet(), QStringLiteral("background-color: #c0ffff;"));
}

// The payment-mode and prescriber buttons open their editors, and the
// sheet takes what they wrote; the design captions and tool tips.
TEST_F(FenetreFeuille, BoutonsDesTablesDeReference) {
    auto w = ouvrir("SFI");
    // Needed before the clicks below, so that the buttons find the editors REGLT and F_VIT_PRS
    // registered in this context.
    EnregistrerTablesReference(c->ctx);
    // Counted rather than fixed, so the test does not depend on how many modes the base starts
    // with; it is also the index the new row will have.
    const int modes = w->Liste_reglt->model()->rowCount();
    c->ihm->surFenetre(QStringLiteral("REGLT"), [](QObject& o) {
        auto& e = static_cast<REGLT&>(o);
        // Typed values are normalised on the way to the table: "9" becomes "09", and "Bon d'achat"
        // goes to upper case with its apostrophe turned into a blank.
        e.Code->saisir(QStringLiteral("9"));
        e.Libelle->saisir(QStringLiteral("Bon d'achat"));
        e.Validation->click();
        return e.result();
    });
    w->mode_nouveau->click();
    ASSERT_EQ(w->Liste_reglt->model()->rowCount(), modes + 1);
    EXPECT_EQ(w->Liste_reglt->ligneChoisie(), modes);
    EXPECT_EQ(w->Liste_reglt->model()->index(modes, 0).data().toString(), QStringLiteral("BON D ACHAT"));
    EXPECT_EQ(w->Liste_reglt->model()->index(modes, 1).data().toString(), QStringLiteral("09"));

    // The combo is read again after the window; the prescriber chosen stays
    // chosen when a new one sorts before it.
    const auto ajouter = [&](const char* numero, const char* nom) {
        c->ihm->surFenetre(QStringLiteral("F_VIT_PRS"), [numero, nom](QObject& o) {
            auto& e = static_cast<F_VIT_PRS&>(o);
            e.Bouton_Ajout->click();
            e.NoIdentif->setText(QString::fromLatin1(numero));
            e.NomPrescripteur->setText(QString::fromLatin1(nom));
            e.fpComboSpe->setCurrentIndex(0);
            e.Bouton_oK->click();
            e.Bouton_Quitter->click();
            return e.result();
        });
        w->Bouton_GestionPrescripteurs->click();
    };
    ajouter("751012345", "DR MARTIN");
    ASSERT_EQ(w->fpComboPrescripteurs->count(), 2);
    EXPECT_EQ(w->fpComboPrescripteurs->cellule(1, 0), QStringLiteral("DR MARTIN"));
    // Selects DR DUPONT, so that the next addition can show the choice following the person and
    // not the row.
    w->fpComboPrescripteurs->setCurrentIndex(0);
    ajouter("131012346", "DR ALBERT");
    ASSERT_EQ(w->fpComboPrescripteurs->count(), 3);
    // DR ALBERT now takes row 0 and pushes DR DUPONT to row 1; the index moves with him, as his
    // number on the next line confirms.
    EXPECT_EQ(w->fpComboPrescripteurs->currentIndex(), 1);
    EXPECT_EQ(w->fpComboPrescripteurs->cellule(1, 1), QStringLiteral("691234565"));
    // Deleted, it is chosen no more.
    c->ihm->surFenetre(QStringLiteral("F_VIT_PRS"), [&](QObject& o) {
        auto& e = static_cast<F_VIT_PRS&>(o);
        // Row 1 of the editor is DR DUPONT, the prescriber currently chosen on the sheet, between
        // DR ALBERT and DR MARTIN.
        e.fpListe->choisirLigne(1);
        // Prepared inside the handler but before the click on Bouton_Suppr, which raises the
        // confirmation.
        c->ihm->attendreMessage(Reponse::OK, QStringLiteral("DR DUPONT ?"));
        e.Bouton_Suppr->click();
        e.Bouton_Quitter->click();
        return e.result();
    });
    w->Bouton_GestionPrescripteurs->click();
    ASSERT_EQ(w->fpComboPrescripteurs->count(), 2);
    // With the chosen prescriber gone the combo falls back to no selection instead of sliding to
    // the neighbour that took his row.
    EXPECT_EQ(w->fpComboPrescripteurs->currentIndex(), -1);

    EXPECT_EQ(w->Bouton_Date_Origine_Prescription->text(), QStringLiteral("Date de prescription"));
    EXPECT_EQ(w->Bouton_GestionPrescripteurs->toolTip(),
              QStringLiteral("Gestion de la table des prescripteurs"));
    EXPECT_EQ(w->Accident_DC_NON->toolTip(),
              QStringLiteral(
                  "Actes pratiqués en dehors du cadre d'un accident de droit commun causé par un tiers"));
    c->ihm->attendreMessage(Reponse::Oui, QStringLiteral("Voulez-vous vraiment abandonner"));
    w->close();
}

// The act entry through the window's controls, on a degraded sheet that
// starts with the pre-coded consultation C (30,00 EUR): kilometres and the
// flat fee of the date, a visit double-clicked in the catalogue (a quick-entry
// act), the side data's boxes, the stored cotations' branch of the buttons,
// then the cotation of the date cleared. Amounts: IK 0,61 EUR a kilometre,
// ID 2,50 EUR, V 30,00 EUR.
TEST_F(FenetreFeuille, SaisieParLesControles) {
    auto w = ouvrir("SFI");
    FeuilleSoins& f = ::Feuille(c->ctx);
    ASSERT_EQ(f.NbActes, 1);
    // 12 km at 0,61 EUR make 7,32 EUR, kept on one IK line of the sheet.
    w->KM[0]->saisir(QStringLiteral("12"));
    EXPECT_EQ(f.NbLignesIK1, 1);
    EXPECT_EQ(w->KM[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(w->Total_km[0]->text(), QStringLiteral("7,32"));
    w->Forfait->click();
    EXPECT_EQ(f.NbLignesID, 1);
    EXPECT_TRUE(w->Forfait->isChecked());
    // The date now owes 30,00 + 7,32 + 2,50 = 39,82.
    EXPECT_EQ(w->DU_Date->text(), QStringLiteral("39,82"));
    // A visit: added without its dialog, done at the patient's home.
    int visite = -1;
    // The visit is looked up by its code in column 1, so the test does not depend on the order of
    // the catalogue; the ASSERT below stops it if the code is absent.
    for (int i = 0; i < f.fpListe_Actes.Lignes.size(); ++i)
        if (f.fpListe_Actes.cellule(i, 1) == u"V") visite = i;
    ASSERT_GE(visite, 0);
    w->fpListe_Actes->choisirLigne(visite);
    // The list's signals are emitted directly, with no mouse involved, and in the order of a real
    // double click: clicked first, then doubleClicked.
    emit w->fpListe_Actes->clicked(w->fpListe_Actes->model()->index(visite, 0));
    emit w->fpListe_Actes->doubleClicked(w->fpListe_Actes->model()->index(visite, 0));
    ASSERT_EQ(f.NbActes, 2);
    EXPECT_EQ(w->Cotation->text(), QStringLiteral("C+ V"));
    // The visit adds 30,00 EUR: 39,82 + 30,00 = 69,82.
    EXPECT_EQ(w->DU_Date->text(), QStringLiteral("69,82"));
    EXPECT_FALSE(w->Code_LIEU->isChecked());
    w->Code_LIEU->click();
    // Ticking the place again puts the date back among those at the practice. The list is read
    // from index 1 over NbDatesSurPlace entries, index 0 being unused.
    EXPECT_EQ(f.DatesSurPlace.mid(1, f.NbDatesSurPlace), QStringList{QStringLiteral("15/03/2026")});

    // The date box warns while the date has a cotation.
    c->ihm->attendreMessage(Reponse::OK, QStringLiteral("Pour modifer la date de la Feuille de Soins"),
                            QStringLiteral("Attention"));
    w->Date->saisir(QStringLiteral("15/03/26"));
    EXPECT_EQ(w->Date->text(), QStringLiteral("15/03/2026"));

    w->Ordonnance->saisir(QStringLiteral("oui"));
    EXPECT_EQ(f.Ordonnance, QStringLiteral("Oui"));
    c->ihm->attendreMessage(Reponse::OK, QStringLiteral("Prescription Chambre"));
    // The entry is refused: the message comes up and the box is left empty.
    w->Sortie->saisir(QStringLiteral("3"));
    EXPECT_EQ(w->Sortie->text(), QString());
    // The first day counts: 7 days from 15/03/2026 end on 21/03/2026, not on the 22nd.
    w->Arret1->saisir(QStringLiteral("7"));
    EXPECT_EQ(w->Arret2->text(), QStringLiteral("21/03/2026"));
    // Sent straight to the box, so no keyboard focus is needed; Ctrl with the up arrow moves the
    // date forward by one year.
    QKeyEvent fleche(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    QApplication::sendEvent(w->Arret2, &fleche);
    EXPECT_EQ(w->Arret2->text(), QStringLiteral("21/03/2027"));
    w->Accident_DC_NON->click();
    EXPECT_EQ(f.FlagAccidentDroitCommun, 0);
    photographier(*w, QStringLiteral("FSOINS_actes"));
    // The currency switch of the changeover (hidden from 2002 on): the sheet
    // in francs, its totals kept as the euro tariffs give them.
    f.btChangeMonnaieActif = f.btChangeMonnaieVisible = true;
    w->afficher();
    w->btChangeMonnaie->click();
    EXPECT_EQ(f.MonnaieFSE, 0);
    EXPECT_EQ(w->LabelMonnaie->text(), QStringLiteral("Francs"));
    EXPECT_EQ(w->DU_Date->text(), QStringLiteral("69,82"));
    w->btChangeMonnaie->click();
    EXPECT_EQ(w->LabelMonnaie->text(), QStringLiteral("Euros"));

    // The second option shows the stored cotations in place of the catalogue, and the same buttons
    // change role: acte_moins now reads "Saisir cotation".
    w->OptChoixListe[1]->click();
    EXPECT_EQ(w->acte_moins->text(), QStringLiteral("Saisir cotation"));
    EXPECT_TRUE(w->fpListActesComposes->isVisible());
    EXPECT_FALSE(w->fpListe_Actes->isVisible());
    c->ihm->attendreMessage(Reponse::OK,
                            QStringLiteral("Aucune cotation n'a été sélectionnée dans la liste."));
    // With no stored cotation chosen, the button answers with the message and adds nothing.
    w->acte_ajout->click();
    w->OptChoixListe[0]->click();

    c->ihm->attendreMessage(Reponse::Oui,
                            QStringLiteral("Confirmez-vous la suppression de la cotation saisie ?"),
                            QStringLiteral("Remise à zéro de la cotation"));
    // Clears more than the acts: the IK and ID lines of the date go as well, so the amount due
    // falls from 69,82 to 0,00.
    w->btRAZ_Cotation->click();
    EXPECT_EQ(f.NbActes, 0);
    EXPECT_EQ(f.NbLignesIK1, 0);
    EXPECT_EQ(f.NbLignesID, 0);
    EXPECT_EQ(w->Cotation->text(), QString());
    EXPECT_EQ(w->KM[0]->text(), QString());
    EXPECT_FALSE(w->Forfait->isChecked());
    EXPECT_EQ(w->DU_Date->text(), QStringLiteral("0,00"));
    // Even with its cotation cleared, the sheet still asks before it is abandoned.
    c->ihm->attendreMessage(Reponse::Oui, QStringLiteral("Voulez-vous vraiment abandonner"));
    w->close();
}

} // namespace
