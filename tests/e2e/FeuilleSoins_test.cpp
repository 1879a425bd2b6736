// Whole runs of the care-sheet commands SFC, SFI and SFV as a host starts
// them: the professional's card and the patient's Vorara card read first
// (LPS, DVF) with the demo cards, then B_SFC.PAR written and the sheet
// opened, refused or abandoned; the answer file and the boxes read back.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kDate = QStringLiteral("2026-03-15 10:00:00");

struct FeuilleSoinsE2E : ::testing::Test {
    ExecutionCarvonel run;
    qsizetype dejaNotees = 0; // journal lines of the earlier cases

    // Each case starts from the prepared base.
    void SetUp() override {
        dejaNotees = run.journal().size();
        const DepartPartage& p = DepartCartesLues();
        ASSERT_TRUE(p.erreur.isEmpty()) << p.erreur.toStdString();
        ASSERT_TRUE(run.partirDe(p));
    }
    void parametres(const QStringList& lignes) {
        QFile f(run.cheminEchange(QStringLiteral("B_SFC.PAR")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    int executer(const QString& commande, const QStringList& reponses) {
        return run.executer(commande + u'@' + run.echange(), reponses, kDate);
    }
    QString reponse(const QString& commande) {
        return cp1252::decoder(run.fichier(QStringLiteral("B_") + commande + QStringLiteral(".REP")));
    }
    // The journal's lines of one kind, without the kind.
    QStringList vues(const char* genre) {
        QStringList r;
        for (const QString& l : run.journal().mid(dejaNotees))
            if (l.startsWith(QLatin1String(genre) + u'\t')) r << l.mid(qsizetype(qstrlen(genre)) + 1);
        return r;
    }
};

TEST_F(FeuilleSoinsE2E, ChaqueCommandeOuvreLaFeuilleDansSonMode) {
    struct Cas {
        const char* commande;
        const char* titre;
    };
    for (const Cas& c : {Cas{"SFC", "Feuille de soins N° 1 ( mode sécurisé ) - Carte Vorara N° 123"},
                         Cas{"SFI", "Feuille de soins N° 1 ( mode dégradé )"},
                         Cas{"SFV", "Feuille de soins N° 1 ( mode sécurisé visite )"}}) {
        SCOPED_TRACE(c.commande);
        SetUp();
        const QString commande = QString::fromLatin1(c.commande);
        parametres(ParametresDurand());
        executer(commande, {QStringLiteral("Annuler")});
        // The cancel button answers without a question.
        EXPECT_EQ(reponse(commande), QStringLiteral("ERR0999 Facture abandonnée\r\n"));
        const QStringList fenetres = vues("Fenetre");
        ASSERT_EQ(fenetres.size(), 1) << run.journal().mid(dejaNotees).join(u'\n').toStdString();
        EXPECT_EQ(fenetres[0], QString::fromUtf8(c.titre) + QStringLiteral("\tFSOINS\tAnnuler"));
        EXPECT_TRUE(vues("Message").isEmpty()) << vues("Message").join(u'\n').toStdString();
    }
}

// A window the script leaves: it closes as cancelled, and the host finds the
// abandon.
TEST_F(FeuilleSoinsE2E, ScriptEpuiseAbandonneLaFeuille) {
    parametres(ParametresDurand());
    executer(QStringLiteral("SFC"), {});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0999 Facture abandonnée\r\n"));
}

TEST_F(FeuilleSoinsE2E, CodesDeChargement) {
    struct Cas {
        const char* nom;
        int ligne; // 1 to 22; 0 for none
        const char* valeur;
        const char* titre;
        const char* texte; // the beginning of the box's text
        const char* reponse;
    };
    const Cas cas[] = {
        {"numéro de FSE nul", 1, "0", "Paramètre erroné", "Paramètre manquant ou incorrect: N° de FSE 0",
         "ERR0999 Facture abandonnée, paramètre erroné ou manquant : N° de FSE 0"},
        {"numéro réservé à un TLA", 1, "123456789", "N° FSE incorrect",
         "Le numéro de FSE fourni (123456789) est incorrect.",
         "ERR0999 Facture abandonnée, Numéro de FSE incorrect - conflit avec numéros réservés TLA"},
        {"numéro déjà pris", 1, "77", "Attention", "La Feuille de Soins 000000077 existe déjà.",
         "ERR0999 Facture abandonnée, La Feuille de Soins 000000077 existe déjà"},
        {"clé du NIR", 5, "175017512345699", "Attention No SS 175017512345699",
         "Le No matricule SS est invalide pour élaborer la Feuille de Soins 000000001",
         "ERR0999 Facture abandonnée, No matricule SS invalide "},
        {"code tiers payant", 3, "N,7", "Code Tiers Payant ",
         "Attention, le parametre ligne SFI n'est pas Valide.",
         "ERR0999 Facture abandonnée, le parametre ligne SFI n'est pas valide"},
        {"nature de la pièce", 3, "N,1,5", "Nature de la pièce justificative  ",
         "Attention, le parametre ligne SFI n'est pas Valide.",
         "ERR0999 Facture abandonnée, le parametre ligne SFI n'est pas valide"},
        {"origine de la pièce", 3, "N,1,2,AB1", "Origine de la pièce justificative ",
         "Attention, le parametre ligne SFI n'est pas Valide.",
         "ERR0999 Facture abandonnée, le parametre ligne SFI n'est pas valide"},
        {"date de la pièce", 3, "N,1,2,751,32132026", "Date de validité de la pièce justificative  ",
         "Attention, le parametre ligne SFI n'est pas Valide.",
         "ERR0999 Facture abandonnée, le parametre ligne SFI n'est pas valide"},
        {"nom", 7, "", "Paramètre erroné", "Paramètre manquant ou incorrect: Nom / prénom du patient",
         "ERR0999 Facture abandonnée, paramètre erroné ou manquant : Nom / prénom du patient"},
        {"date de naissance", 9, "XX", "Paramètre erroné",
         "Paramètre manquant ou incorrect: date de naissance du patient",
         "ERR0999 Facture abandonnée, paramètre erroné ou manquant : date de naissance du patient"},
        {"rang", 10, "0", "Paramètre erroné", "Paramètre manquant ou incorrect: Rang gemellaire du patient",
         "ERR0999 Facture abandonnée, paramètre erroné ou manquant : Rang gemellaire du patient"},
        {"qualité", 11, "10", "Paramètre erroné", "Paramètre manquant ou incorrect: Qualité de bénéficiaire",
         "ERR0999 Facture abandonnée, paramètre erroné ou manquant : Qualité de bénéficiaire"},
        {"régime, caisse et centre nuls", 13, "00", "Attention",
         "Il manque les coordonnées A.M.O pour la Feuille de Soins 000000001",
         "ERR0999 Facture abandonnée, il manque les coordonnées A.M.O pour la Feuille de Soins "},
        {"organisme inconnu", 13, "77", "Coordonnées introuvables",
         "Les coordonnées de l'Assurance Maladie Obligatoire sont inexistantes",
         "ERR0999 Facture abandonnée, coordonnées de l'organisme AMO introuvables "},
        {"couverture absente", 17, "", "Paramètre erroné", "Paramètre manquant ou incorrect: Code couverture",
         "ERR0999 Facture abandonnée, paramètre erroné ou manquant : Code couverture"},
        {"type d'identification", 18, "C", "Paramètre erroné",
         "Paramètre manquant ou incorrect: Type d'identification du No d'immatriculation",
         "ERR0999 Facture abandonnée, paramètre erroné ou manquant : Type d'identification du No "
         "d'immatriculation"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        SetUp();
        QStringList lignes = ParametresDurand();
        lignes[c.ligne - 1] = QString::fromUtf8(c.valeur);
        if (QString::fromUtf8(c.nom) == u"régime, caisse et centre nuls") {
            lignes[14] = QStringLiteral("000");
            lignes[15] = QStringLiteral("0000");
        }
        if (QString::fromUtf8(c.nom) == u"numéro déjà pris") {
            ASSERT_TRUE(
                test::creerBase(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                {QStringLiteral("INSERT INTO FSE (No_Facture) VALUES ('000000077')")}));
        }
        parametres(lignes);
        // The box, the answer, and no window: the next line of the script
        // (a validation) is never taken by the refused sheet.
        executer(QStringLiteral("SFC"), {QStringLiteral("OK"), QStringLiteral("Validation")});
        EXPECT_EQ(reponse(QStringLiteral("SFC")), QString::fromUtf8(c.reponse) + QStringLiteral("\r\n"));
        const QStringList messages = vues("Message");
        ASSERT_EQ(messages.size(), 1) << run.journal().mid(dejaNotees).join(u'\n').toStdString();
        EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(c.titre) + u'\t' + QString::fromUtf8(c.texte)))
            << messages[0].toStdString();
        EXPECT_TRUE(vues("Fenetre").isEmpty()) << vues("Fenetre").join(u'\n').toStdString();
        // A number handed out for the refused sheet is given back.
        EXPECT_EQ(test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                QStringLiteral("SELECT count(*) FROM FSE_RESERVEES")),
                  QStringLiteral("0"));
    }
}

// Tariffs in Francs, set on purpose after the changeover: the currency box,
// the refusal, and no window.
TEST_F(FeuilleSoinsE2E, TarifsEnFrancsRefusentLaFeuilleSansFenetre) {
    run.ecrireParametre(56, QStringLiteral("0"));
    parametres(ParametresDurand());
    executer(QStringLiteral("SFC"), {QStringLiteral("OK"), QStringLiteral("Validation")});
    EXPECT_EQ(reponse(QStringLiteral("SFC")),
              QStringLiteral("ERR0999 Facture abandonnée, monnaie incorrecte pour les tarifs\r\n"));
    const QStringList messages = vues("Message");
    ASSERT_EQ(messages.size(), 1) << run.journal().mid(dejaNotees).join(u'\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Erreur de monnaie pour les tarifs\t")));
    EXPECT_TRUE(vues("Fenetre").isEmpty()) << vues("Fenetre").join(u'\n').toStdString();
}

// A sheet abandoned gives its FSE number back: the next sheet takes the
// same number.
TEST_F(FeuilleSoinsE2E, NumeroDUneFeuilleAbandonneeRendu) {
    for (int i = 0; i < 2; ++i) {
        parametres(ParametresDurand());
        executer(QStringLiteral("SFC"), {QStringLiteral("Annuler")});
        EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0999 Facture abandonnée\r\n"));
        const QStringList fenetres = vues("Fenetre");
        ASSERT_FALSE(fenetres.isEmpty());
        EXPECT_TRUE(fenetres.last().startsWith(QStringLiteral("Feuille de soins N° 1 ")))
            << fenetres.last().toStdString();
        EXPECT_EQ(test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                QStringLiteral("SELECT count(*) FROM FSE_RESERVEES")),
                  QStringLiteral("0"));
        dejaNotees = run.journal().size();
    }
}

// Without B_SFC.PAR the sheet is refused, and the refusal replaces the
// answer an earlier run left.
TEST_F(FeuilleSoinsE2E, FichierDeParametresAbsent) {
    QFile ancien(run.cheminEchange(QStringLiteral("B_SFI.REP")));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("ERR0000\r\n");
    ancien.close();
    executer(QStringLiteral("SFI"), {QStringLiteral("OK")});
    EXPECT_EQ(reponse(QStringLiteral("SFI")),
              QStringLiteral(
                  "ERR0999 Facture abandonnée, problème d'ouverture du fichier de paramètres B_SFC.PAR\r\n"));
}

} // namespace

// "&Ok" on a sheet the entry checks refuse: the box, and the window stays
// open for the next line of the script; nothing is answered but the abandon.
TEST_F(FeuilleSoinsE2E, ValidationRefuseeGardeLaFeuilleOuverte) {
    parametres(ParametresDurand());
    executer(QStringLiteral("SFC"),
             {QStringLiteral("Validation"), QStringLiteral("OK"), QStringLiteral("Annuler")});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0999 Facture abandonnée\r\n"));
    const QStringList messages = vues("Message");
    ASSERT_EQ(messages.size(), 1) << run.journal().mid(dejaNotees).join(u'\n').toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Validation de la FSE\tAucune cotation n'a été saisie.\tOK"));
    const QStringList fenetres = vues("Fenetre");
    ASSERT_EQ(fenetres.size(), 2);
    EXPECT_TRUE(fenetres[0].endsWith(QStringLiteral("\tFSOINS\tValidation")));
    EXPECT_FALSE(QFile::exists(run.cheminEchange(QStringLiteral("B_SFC.FAC"))));
}

// The sheet's dialogs opened from its buttons in a whole run of a degraded
// sheet: the rights proof refused then given, the third-party mode whose
// complementary insurer is first abandoned then given, the maternity, and
// the travel flat fee's tariff refused then cancelled; the sheet then
// abandoned.
TEST_F(FeuilleSoinsE2E, DialoguesDesBoutonsDeLaFeuille) {
    parametres(ParametresDurand());
    executer(QStringLiteral("SFI"),
             {QStringLiteral("Bouton_IRIS"), QStringLiteral("Bouton_Validation"), QStringLiteral("OK"),
              QStringLiteral("OptionPJ3=true\tDate_Valid=31122026\tBouton_Validation"),
              QStringLiteral("Bouton_tiersPayant"), QStringLiteral("OPT_TP3=true\tBouton_Validation"),
              QStringLiteral("Bouton_Annulation"), QStringLiteral("OPT_TP3=true\tBouton_Validation"),
              QStringLiteral("Mut_NoOrg=12345678\tBouton_Validation"), QStringLiteral("bouton_exo"),
              QStringLiteral("OptNatureAssur1=true\tDate_Acc=01032026\texo_val"),
              QStringLiteral("modif_forfait"), QStringLiteral("Mnt2=9\tBouton_Validation"),
              QStringLiteral("OK"), QStringLiteral("Bouton_Annulation"), QStringLiteral("Annuler")});
    EXPECT_EQ(reponse(QStringLiteral("SFI")), QStringLiteral("ERR0999 Facture abandonnée\r\n"));
    QStringList fenetres;
    for (const QString& v : vues("Fenetre"))
        fenetres << v.section(u'\t', 1, 1);
    EXPECT_EQ(
        fenetres,
        (QStringList{QStringLiteral("FSOINS"), QStringLiteral("F_IRIS"), QStringLiteral("F_IRIS"),
                     QStringLiteral("FSOINS"), QStringLiteral("F_VIT_TIERS"), QStringLiteral("F_VIT_MUT"),
                     QStringLiteral("F_VIT_TIERS"), QStringLiteral("F_VIT_MUT"), QStringLiteral("FSOINS"),
                     QStringLiteral("M_FS_EXO"), QStringLiteral("FSOINS"), QStringLiteral("F_VIT_IDK"),
                     QStringLiteral("F_VIT_IDK"), QStringLiteral("FSOINS")}))
        << run.journal().mid(dejaNotees).join(u'\n').toStdString();
    EXPECT_EQ(vues("Message"),
              (QStringList{
                  QStringLiteral("Attention \tLa Nature de la pièce justificative n'est pas indiquée.\tOK"),
                  QStringLiteral("Attention\tLa base de remboursement ne peut être supérieure au montant "
                                 "facturé\tOK")}))
        << run.journal().mid(dejaNotees).join(u'\n').toStdString();
}
