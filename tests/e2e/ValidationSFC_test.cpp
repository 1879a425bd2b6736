// Whole runs of SFC, SFI and SFV that validate a sheet with acts: the demo
// professional's and family's cards in the simulated reader, Pierre
// Durand's B_SFC.PAR with a pre-coded cotation, the care-sheet window driven
// by a script. What the host finds afterwards: the answer, B_SFC.FAC, the
// FSE row; and the refusals that keep the sheet open with nothing stored.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kDate = QStringLiteral("2026-03-15 10:00:00");

struct ValidationSFC : ::testing::Test {
    // The demo cards stay in the reader for the whole test: the validation of
    // a secured sheet reads the rights again and formats with both cards.
    LecteurDemo lecteur;
    std::unique_ptr<ExecutionCarvonel> run;
    qsizetype dejaNotees = 0;

    void SetUp() override { nouvelleExecution(); }
    // Each case starts from the prepared base in an exchange directory of its own.
    void nouvelleExecution() {
        run = std::make_unique<ExecutionCarvonel>();
        const DepartPartage& p = DepartCartesLues();
        ASSERT_TRUE(p.erreur.isEmpty()) << p.erreur.toStdString();
        ASSERT_TRUE(run->partirDe(p));
    }
    void parametres(const QStringList& lignes) {
        QFile f(run->cheminEchange(QStringLiteral("B_SFC.PAR")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    int executer(const QString& commande, const QStringList& reponses) {
        return run->executer(commande + u'@' + run->echange(), reponses, kDate);
    }
    QString fichier(const QString& nom) const { return cp1252::decoder(run->fichier(nom)); }
    QString reponse(const QString& commande) const {
        return fichier(QStringLiteral("B_") + commande + QStringLiteral(".REP"));
    }
    QString sql(const QString& requete) const {
        return test::lireSql(run->cheminEchange(QStringLiteral("v_data3.mdb")), requete);
    }
    QString journal() const { return run->journal().join(u'\n'); }
    // The journal's lines of one kind, without the kind.
    QStringList vues(const char* genre) const {
        QStringList r;
        for (const QString& l : run->journal())
            if (l.startsWith(QLatin1String(genre) + u'\t')) r << l.mid(qsizetype(qstrlen(genre)) + 1);
        return r;
    }
    void base(const QStringList& instructions) {
        QString erreur;
        ASSERT_TRUE(test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")), instructions, &erreur))
            << erreur.toStdString();
    }
    // The act lines of B_SFC.FAC (after its 13 header lines, before "*FINFAC").
    QStringList lignesActes() const {
        QStringList l = fichier(QStringLiteral("B_SFC.FAC")).split(QStringLiteral("\r\n"));
        return l.size() >= 16 ? l.mid(13, l.size() - 15) : QStringList();
    }
    // The FSE rows stored.
    QString nombreDeFSE() const { return sql(QStringLiteral("SELECT COUNT(*) FROM FSE")); }
    QString fse(const char* champ) const {
        return sql(QStringLiteral("SELECT \"%1\" FROM FSE WHERE No_Facture = '000000001'")
                       .arg(QString::fromUtf8(champ)));
    }
    // The windows the run showed, by object name.
    QStringList fenetres() const {
        QStringList r;
        for (const QString& v : vues("Fenetre"))
            r << v.section(u'\t', 1, 1);
        return r;
    }
};

// Pierre Durand's sheet for the cases below: one consultation the host
// pre-coded, the sheet otherwise as the card reading left it.
QStringList Durand(const char* cotation = "C", const char* ligne3 = "N") {
    QStringList l = ParametresDurand();
    l[1] = QString::fromUtf8(cotation);
    l[2] = QString::fromUtf8(ligne3);
    return l;
}

// The complementary insurer of the card (12345678, rights open, every
// guarantee) paid by the third party with the compulsory part.
QStringList DurandTiersPayantAMC(const char* cotation) {
    QStringList l = Durand(cotation, "N,3");
    l[18] = QStringLiteral("O@OOOOOOOO");
    l[19] = QStringLiteral("12345678");
    return l;
}

// No common-law accident (the option pressed), then the payment mode chosen
// (row 3, VIREMENT: no receipt to print) and "&Ok".
const QString kSansAccident = QStringLiteral("Accident_DC_NON");
const QString kValider = QStringLiteral("Liste_reglt=3\tValidation");

const char* const kEnteteFAC = "000000001\r\n"
                               "15/03/2026\r\n"
                               "42\r\n"
                               "175017512345614\r\n"
                               "MLD000 ; nature assurance / nbre de jours arrêt\r\n";

} // namespace

// The main road: a secured sheet with both cards, its consultation priced
// at 30,00 EUR (the C of 2026) with 70 % from the compulsory insurer,
// validated at the first "&Ok".
TEST_F(ValidationSFC, FeuilleSecuriseeValideeEtStockee) {
    parametres(Durand());
    executer(QStringLiteral("SFC"), {kSansAccident, kValider});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    EXPECT_EQ(fenetres(), (QStringList{QStringLiteral("FSOINS"), QStringLiteral("FSOINS")}))
        << journal().toStdString();
    EXPECT_TRUE(vues("Message").isEmpty()) << journal().toStdString();
    EXPECT_EQ(
        fichier(QStringLiteral("B_SFC.FAC")),
        QString::fromUtf8(kEnteteFAC) +
            QStringLiteral("1 ; Pas de Tiers Payant\r\n"
                           "\r\n"
                           "04 ; VIREMENT\r\n"
                           "E ; Monnaie utilisée pour le paiement\r\n"
                           "0000003000\r\n"
                           "0000002100\r\n"
                           "0000000000\r\n"
                           "E ; Monnaie utilisée pour les montants des actes\r\n"
                           "C,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,,,,"
                           "\r\n*FINFAC\r\n"));
    // The row of the FSE: formatted by the card services (its B2S invoice
    // and its grouping key, which begins with the billing number), ready for
    // the lots.
    EXPECT_EQ(nombreDeFSE(), QStringLiteral("1"));
    EXPECT_EQ(fse("Securisation"), QStringLiteral("3"));
    EXPECT_EQ(fse("Date facture"), QStringLiteral("20260315"));
    EXPECT_EQ(fse("Regroupement").left(9), QStringLiteral("751123456"));
    const QString b2 = fse("Facture B2");
    EXPECT_TRUE(b2.contains(QStringLiteral("000000001"))) << b2.toStdString();
    EXPECT_TRUE(b2.contains(QStringLiteral("751123456"))) << b2.toStdString();
    EXPECT_NE(sql(QStringLiteral("SELECT length(Groupe_Info) FROM FSE")), QStringLiteral("0"));
    EXPECT_EQ(fse("Montant Total"), QStringLiteral("300000"));
    EXPECT_EQ(fse("Montant AMO"), QStringLiteral("210000"));
    EXPECT_EQ(fse("Montant AMC"), QStringLiteral("0"));
    EXPECT_EQ(fse("Archive"), QStringLiteral("0"));
    EXPECT_EQ(fse("StatutTLA"), QStringLiteral("0"));
    // The record of the last card read is reset for the next sheet.
    EXPECT_TRUE(
        run->parametre(19).value_or(QString()).startsWith(QStringLiteral("0000000000000 0101190001011900")));
}

// The common-law accident answered by a value, as a host's script may give
// it, is the click's answer: the sheet is validated. A second secured sheet
// without a new reading of the card is refused with its answer.
TEST_F(ValidationSFC, AccidentParUneValeurPuisCarteARelire) {
    parametres(Durand());
    EXPECT_EQ(executer(QStringLiteral("SFC"), {QStringLiteral("Accident_DC_NON=true\t") + kValider}), 0);
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    EXPECT_EQ(executer(QStringLiteral("SFC"), {kSansAccident, kValider}), 1);
    EXPECT_EQ(reponse(QStringLiteral("SFC")),
              QStringLiteral("ERR0999 Feuille de Soins impossible, cette carte Vorara n'a pas été lue  \r\n"))
        << journal().toStdString();
}

// Degraded mode: no card read, the paper care sheet proposed, no
// compulsory part computed without a third party.
TEST_F(ValidationSFC, ModeDegradeRepondERR0800EtProposeLaFeuillePapier) {
    parametres(Durand("C", "N,1,0"));
    executer(QStringLiteral("SFI"), {kSansAccident, kValider, QStringLiteral("Non"), QStringLiteral("Non")});
    EXPECT_EQ(reponse(QStringLiteral("SFI")), QStringLiteral("ERR0800 Facture 1 Ok Mode Dégradé\r\n"))
        << journal().toStdString();
    const QStringList messages = vues("Message");
    ASSERT_EQ(messages.size(), 2) << journal().toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Quittance en Mode Dégradé\tEdition de la Quittance ?\tNon"));
    EXPECT_EQ(
        messages[1],
        QStringLiteral("Edition de l'imprimé Cerfa\tATTENTION :\\nLa remise d'une feuille de soins papier, "
                       "est obligatoire avec les FSE en mode dégradé.\\nLe patient, ou le praticien, devra "
                       "impérativement envoyer cette feuille de soins papier à la caisse.\\n\\n\\t\\t"
                       "Imprimer la feuille de soins papier ?.\tNon"));
    EXPECT_EQ(fse("Securisation"), QStringLiteral("0"));
    EXPECT_EQ(run->parametre(89), QStringLiteral("256")); // No is the next default
    const QStringList fac = fichier(QStringLiteral("B_SFC.FAC")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(fac.size(), 16) << fichier(QStringLiteral("B_SFC.FAC")).toStdString();
    EXPECT_EQ(fac.mid(9, 3), (QStringList{QStringLiteral("0000003000"), QStringLiteral("0000000000"),
                                          QStringLiteral("0000000000")}));
    EXPECT_EQ(
        fac[13],
        QStringLiteral("C,100,100,01,070,0003000,0003000,0003000,0000000,0000000,,,,15/03/2026,0,0,C,,,,"));
}

// A visit sheet: the rights read again, no payment asked, B_SFC.FAC of an
// earlier sheet deleted and none written, the invoice kept for the portable
// reader.
TEST_F(ValidationSFC, FeuilleDeVisiteRepondERR0700) {
    parametres(Durand());
    QFile ancien(run->cheminEchange(QStringLiteral("B_SFC.FAC")));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("000000099\r\n*FINFAC\r\n");
    ancien.close();
    executer(QStringLiteral("SFV"), {kSansAccident, QStringLiteral("Validation")});
    EXPECT_EQ(reponse(QStringLiteral("SFV")), QStringLiteral("ERR0700 Facture 1 Ok FSE visite\r\n"))
        << journal().toStdString();
    EXPECT_FALSE(run->existe(QStringLiteral("B_SFC.FAC")));
    EXPECT_EQ(fse("Securisation"), QStringLiteral("2"));
    EXPECT_EQ(fse("StatutTLA"), QStringLiteral("1"));
    const QString facture = sql(QStringLiteral("SELECT FactFS FROM FACT_TLA WHERE No_Facture = '000000001'"));
    EXPECT_TRUE(facture.startsWith(QStringLiteral("000000001\r\n15/03/2026\r\n"))) << facture.toStdString();
    EXPECT_TRUE(facture.endsWith(QStringLiteral("*FINFAC\r\n")));
}

// Each refusal of the entry checks and of the rights and complementary
// insurer's checks: its box (or its dialog), then the sheet still open for
// the next line of the script, which cancels it; nothing stored or written
// but the abandon.
TEST_F(ValidationSFC, RefusQuiGardentLaFeuilleOuverte) {
    struct Cas {
        const char* nom;
        const char* commande;
        QStringList par;
        QStringList script;  // then "Annuler" on the sheet
        const char* message; // title, tab, text, tab, answer
        QStringList fenetres;
    };
    QStringList accidentTravail = Durand();
    accidentTravail << QStringLiteral("NATAT@01032026");
    const Cas cas[] = {
        {"sans mode de règlement",
         "SFC",
         Durand(),
         {kSansAccident, QStringLiteral("Validation"), QStringLiteral("OK")},
         "Attention\tLe mode de règlement n'a pas été saisi.\tOK",
         {}},
        {"accident de droit commun non renseigné",
         "SFC",
         Durand(),
         {QStringLiteral("Liste_reglt=3\tValidation"), QStringLiteral("OK")},
         "Accident de droit commun\tLa rubrique 'Accident de droit commun' n'est pas renseignée\tOK",
         {}},
        {"accident de travail sans tiers payant",
         "SFC",
         accidentTravail,
         {QStringLiteral("Liste_reglt=3\tValidation"), QStringLiteral("OK")},
         "Règle R29\tTiers payant obligatoire sur part AMO, en cas d'accident de travail.\tOK",
         {}},
        {"pièce justificative en mode dégradé",
         "SFI",
         Durand(),
         {kSansAccident, kValider, QStringLiteral("OK"), QStringLiteral("Annuler")},
         "Attention\tLa nature de la pièce justificative des droits n'est pas renseignée\tOK",
         {QStringLiteral("F_IRIS")}},
        {"attestation de droits AMC présentée, mutuelle abandonnée",
         "SFC",
         [] {
             QStringList l = Durand("C", "N,2");
             l[18] = QStringLiteral("N@OOOOOOOO");
             l[19] = QStringLiteral("12345678");
             return l;
         }(),
         {kSansAccident, kValider, QStringLiteral("Oui"), QStringLiteral("Annuler")},
         "Attention\tLes droits à l'assurance maladie complémentaire étant fermés, la presentation d'une "
         "attestation peut vous permettre d'effectuer un TP AMO+AMC.\\nUne attestation vous a t elle été "
         "présentée ? \tOui",
         {QStringLiteral("F_VIT_MUT")}},
        {"droits AMC fermés à une date des soins",
         "SFC",
         DurandTiersPayantAMC("C@DT31122025@C"),
         {kSansAccident, kValider, QStringLiteral("Non")},
         "Droits AMC non ouverts\tAttention:\\nDroits AMC non ouverts pour les soins du : \\n31/12/2025\\n"
         "Voulez-vous continuer malgré tout ?\\n\\nCliquez [ Non ] pour modifier la saisie de la FSE "
         "(pratiquer "
         "TP sur AMO seule)\\nCliquez [ Oui  ] pour forcer les droits AMC (cas d'une attestation papier)\\n"
         "    Attention, en cas d'absence de droits, la part AMC peut ne pas vous\\n    être "
         "remboursée.\tNon",
         {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        nouvelleExecution();
        parametres(c.par);
        const QString commande = QString::fromLatin1(c.commande);
        executer(commande, c.script + QStringList{QStringLiteral("Annuler")});
        EXPECT_EQ(reponse(commande), QStringLiteral("ERR0999 Facture abandonnée\r\n"))
            << journal().toStdString();
        EXPECT_EQ(vues("Message"), QStringList{QString::fromUtf8(c.message)}) << journal().toStdString();
        // The sheet, the dialog the refusal opened, the sheet again.
        const QStringList ouvertes = fenetres();
        ASSERT_GE(ouvertes.size(), c.fenetres.size() + 2) << journal().toStdString();
        EXPECT_EQ(ouvertes.first(), QStringLiteral("FSOINS"));
        EXPECT_EQ(ouvertes.mid(ouvertes.size() - c.fenetres.size() - 1),
                  c.fenetres + QStringList{QStringLiteral("FSOINS")})
            << journal().toStdString();
        EXPECT_EQ(vues("Fenetre").last().section(u'\t', 2), QStringLiteral("Annuler"));
        EXPECT_EQ(nombreDeFSE(), QStringLiteral("0"));
        EXPECT_FALSE(run->existe(QStringLiteral("B_SFC.FAC")));
    }
}

// The answers that let the validation go on: no attestation shown keeps the
// third party on the compulsory part; the complementary rights forced for a
// date when they were closed bill the complementary part all the same.
TEST_F(ValidationSFC, QuestionsDesDroitsAMCQuiLaissentPoursuivre) {
    QStringList sansAttestation = Durand("C", "N,2");
    sansAttestation[18] = QStringLiteral("N@OOOOOOOO");
    sansAttestation[19] = QStringLiteral("12345678");
    parametres(sansAttestation);
    executer(QStringLiteral("SFC"), {kSansAccident, kValider, QStringLiteral("Non")});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    EXPECT_EQ(fichier(QStringLiteral("B_SFC.FAC")).split(QStringLiteral("\r\n")).value(5),
              QStringLiteral("2 ; Tiers Payant sur AMO"));

    nouvelleExecution();
    parametres(DurandTiersPayantAMC("C@DT31122025@C"));
    executer(QStringLiteral("SFC"), {kSansAccident, kValider, QStringLiteral("Oui")});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    // Two consultations at 30,00: 70 % each from the compulsory insurer, the
    // co-payment (rule 2) from the complementary one.
    const QStringList fac = fichier(QStringLiteral("B_SFC.FAC")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(fac.size(), 17) << fichier(QStringLiteral("B_SFC.FAC")).toStdString();
    EXPECT_EQ(fac[5], QStringLiteral("3 ; Tiers Payant sur AMO+AMC"));
    EXPECT_EQ(fac.mid(9, 3), (QStringList{QStringLiteral("0000006000"), QStringLiteral("0000004200"),
                                          QStringLiteral("0000001800")}));
    EXPECT_EQ(fse("Montant AMC"), QStringLiteral("180000"));
}

// A sheet of two dates (a visit on the 14th, a consultation on the 15th)
// paid by the third party for both insurers: the acts history and the
// reference values opened from the sheet's buttons, then the amounts shown
// for confirmation (PARAMETRES 103): cancelled once, which keeps the sheet
// open with nothing stored, then confirmed. The amounts are those the
// tariffs give: 2 x 30,00 EUR, 70 % of it from the compulsory insurer, the
// co-payment from the complementary one.
TEST_F(ValidationSFC, HistoriqueRMOEtConfirmationDesMontants) {
    run->ecrireParametre(103, QStringLiteral("1"));
    parametres(DurandTiersPayantAMC("C@DT14032026@V"));
    executer(QStringLiteral("SFC"),
             {QStringLiteral("Bouton_Historique"), QStringLiteral("Bouton_Quitter"),
              QStringLiteral("Bouton_RMO"), QStringLiteral("Grille=1,1\tValidation"), kSansAccident, kValider,
              QStringLiteral("cmdOK1"), QStringLiteral("Validation"), QStringLiteral("cmdOK0")});
    EXPECT_EQ(fenetres(),
              (QStringList{QStringLiteral("FSOINS"), QStringLiteral("F_VIT_HISTO"), QStringLiteral("FSOINS"),
                           QStringLiteral("F_VIT_RMO"), QStringLiteral("FSOINS"), QStringLiteral("FSOINS"),
                           QStringLiteral("frmConfirmeMontant"), QStringLiteral("FSOINS"),
                           QStringLiteral("frmConfirmeMontant")}))
        << journal().toStdString();
    EXPECT_TRUE(vues("Message").isEmpty()) << journal().toStdString();
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"));
    const QStringList fac = fichier(QStringLiteral("B_SFC.FAC")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(fac.size(), 17) << fichier(QStringLiteral("B_SFC.FAC")).toStdString();
    EXPECT_EQ(fac.mid(9, 3), (QStringList{QStringLiteral("0000006000"), QStringLiteral("0000004200"),
                                          QStringLiteral("0000001800")}));
    // The consultation marked "HR"; the visit, away from the practice, not.
    EXPECT_EQ(
        fac[13],
        QStringLiteral("C,100,100,01,070,0003000,0003000,0003000,0002100,0000900,,H,,15/03/2026,0,0,C,,,,"));
    EXPECT_EQ(
        fac[14],
        QStringLiteral("V,100,100,01,070,0003000,0003000,0003000,0002100,0000900,,,,14/03/2026,0,1,V,,,,"));
}

// The dialogs that the act entry opens for the acts the host pre-coded, in
// whole runs: what each writes on the act line (read back in B_SFC.FAC once
// the sheet is validated) after OK and after cancel, and a refused entry
// with its message. "ST?" and "EP?" ask for the performer and the prior
// agreement; a radiology act of a practice with two apparatuses asks which
// one was used.
TEST_F(ValidationSFC, DialoguesDeLaSaisieDesActes) {
    const QStringList radiologie = {
        QStringLiteral("UPDATE SITUATION_MEDECIN SET \"Code Agrement 1\" = '1'"),
        QStringLiteral("INSERT INTO APPAREILLAGE (NoAgrement, NomAppareil) VALUES ('RX0001', 'Table os'), "
                       "('RX0002', 'Panoramique')")};
    struct Cas {
        const char* nom;
        const char* cotation;
        QStringList sql;
        QStringList script; // the act's dialog, then the sheet
        QStringList fenetres;
        QStringList messages;
        const char* ligne; // the act line of B_SFC.FAC; nullptr: the sheet refused
    };
    const Cas cas[] = {
        {"exécutant",
         "ST?@C",
         {},
         {QStringLiteral("OKButton"), QStringLiteral("OK"),
          QStringLiteral("txtNumero=691234561\tfpCbSpecialite=01\tfpCbZoneTar=10\tOKButton"), kSansAccident,
          kValider},
         {QStringLiteral("SaisieSousTraitant"), QStringLiteral("SaisieSousTraitant"),
          QStringLiteral("FSOINS"), QStringLiteral("FSOINS")},
         {QStringLiteral(
             "Renseignements sur l'exécutant de l'acte C\tLe numéro d'identification de l'exécutant "
             "n'a pas été saisi.\tOK")},
         "C,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,,ST69123456101101,,"},
        {"exécutant abandonné",
         "ST?@C",
         {},
         {QStringLiteral("CancelButton"), kSansAccident, kValider},
         {QStringLiteral("SaisieSousTraitant"), QStringLiteral("FSOINS"), QStringLiteral("FSOINS")},
         {},
         "C,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,,,,"},
        {"entente préalable",
         "EP?@C",
         {},
         {QStringLiteral("Validation"), QStringLiteral("OK"),
          QStringLiteral("opt_ent1=true\tDate_ent=10032026\tId_Ent=12345\tValidation"), kSansAccident,
          kValider},
         {QStringLiteral("F_VIT_ENT"), QStringLiteral("F_VIT_ENT"), QStringLiteral("FSOINS"),
          QStringLiteral("FSOINS")},
         {QStringLiteral("Entente préalable pour l'acte C\tVous n'avez pas sélectionné le type d'accord "
                         "préalable.\tOK")},
         "C,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,EP41003202612345,,,"},
        {"entente préalable abandonnée",
         "EP?@C",
         {},
         {QStringLiteral("Bouton_Annulation"), kSansAccident, kValider},
         {QStringLiteral("F_VIT_ENT"), QStringLiteral("FSOINS"), QStringLiteral("FSOINS")},
         {},
         "C,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,,,,"},
        {"appareil de radiologie",
         "CF2@Z",
         radiologie,
         {QStringLiteral("bouton_validation"), QStringLiteral("fpListe_App=1\tbouton_validation"),
          kSansAccident, kValider},
         {QStringLiteral("F_VIT_Z"), QStringLiteral("F_VIT_Z"), QStringLiteral("FSOINS"),
          QStringLiteral("FSOINS")},
         {},
         "Z,100,200,01,070,0000133,0000266,0000266,0000186,0000000,,,RX0002,15/03/2026,0,0,Z,,,,"},
        // Without an apparatus the radiology act cannot be validated.
        {"appareil de radiologie abandonné",
         "CF2@Z",
         radiologie,
         {QStringLiteral("Bouton_Annulation"), kSansAccident, kValider, QStringLiteral("OK"),
          QStringLiteral("Annuler")},
         {QStringLiteral("F_VIT_Z"), QStringLiteral("FSOINS"), QStringLiteral("FSOINS"),
          QStringLiteral("FSOINS")},
         {QStringLiteral(
             "Actes de radiologie\tVotre prescription d'actes de radiologie ne comporte pas un No "
             "d'agrément correct.\tOK")},
         nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        nouvelleExecution();
        if (!c.sql.isEmpty()) base(c.sql);
        parametres(Durand(c.cotation));
        executer(QStringLiteral("SFC"), c.script);
        EXPECT_EQ(fenetres(), c.fenetres) << journal().toStdString();
        EXPECT_EQ(vues("Message"), c.messages) << journal().toStdString();
        if (c.ligne) {
            EXPECT_EQ(reponse(QStringLiteral("SFC")),
                      QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
                << journal().toStdString();
            EXPECT_EQ(lignesActes(), QStringList{QString::fromUtf8(c.ligne)});
        } else {
            EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0999 Facture abandonnée\r\n"));
            EXPECT_EQ(nombreDeFSE(), QStringLiteral("0"));
        }
    }
}

// The act line, the act picker, the coding entry, the imaging complement and
// the rate entry reached from the sheet's own controls: the act catalogue
// (its row 0 "< Autre acte >" opens the act line without an act, whose "..."
// opens the picker; a technical flat fee asks for its complement), the typed
// cotation, and an act of situation 701, whose rate the professional types
// at the validation. What each leaves on the sheet after OK and
// cancel, and a refused entry with its message.
TEST_F(ValidationSFC, DialoguesDuCatalogueDeLaCotationEtDuTaux) {
    const QString fin = QStringLiteral("Annuler"); // the sheet, when it is left open
    struct Cas {
        const char* nom;
        const char* cotation;
        const char* couverture;
        QStringList script;
        QStringList messages;
        const char* ligne; // the act line of B_SFC.FAC; nullptr: no act reached the sheet
        QStringList sql = {};
    };
    // A technical flat fee of heavy imaging in the catalogue (its row 3),
    // outside the nomenclature's lists.
    const QStringList forfaitTechnique = {QStringLiteral(
        "INSERT INTO \"CODES ACTES\" (\"Code Acte\", \"Libellé\", \"Lettre Clef\", \"Lettre Clef "
        "Complement\", "
        "\"Base Secu_1\", \"Montant_1\", \"Base Secu_2\", \"Montant_2\", \"DateApplication\", "
        "\"saisie_rapide\", "
        "\"ForcageSpecialite\", \"ActeNonRépertorié\") VALUES ('FTN', 'Forfait technique normal', 'FTN', '', "
        "600000, 600000, 600000, 600000, '', 0, 0, -1)")};
    const Cas cas[] = {
        {"ligne d'acte et choix de l'acte",
         "",
         "00100",
         {QStringLiteral("fpListe_Actes=0\tacte_ajout"), QStringLiteral("Bouton_Validation"),
          QStringLiteral("OK"), QStringLiteral("btChangeActe"), QStringLiteral("OKButton"),
          QStringLiteral("OK"), QStringLiteral("fpListe_Actes=2\tOKButton"),
          QStringLiteral("Bouton_Validation"), kSansAccident, kValider},
         {QStringLiteral("Tarification\tVous devez sélectionner un acte avant de valider.\tOK"),
          QStringLiteral("Sélection d'un acte professionnel\tVous n'avez pas sélectionné d'acte.\tOK")},
         "G,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,G,,,,"},
        {"ligne d'acte et choix de l'acte abandonnés",
         "",
         "00100",
         {QStringLiteral("fpListe_Actes=0\tacte_ajout"), QStringLiteral("btChangeActe"),
          QStringLiteral("CancelButton"), QStringLiteral("Bouton_Annulation"),
          QStringLiteral("fpListe_Actes=1\tacte_ajout"), QStringLiteral("Bouton_Annulation"), kSansAccident,
          kValider, QStringLiteral("OK"), fin},
         {QStringLiteral("Validation de la FSE\tAucune cotation n'a été saisie.\tOK")},
         nullptr},
        // Leaving the amount box and pressing OK both refuse an amount of 0.
        {"cotation tapée",
         "",
         "00100",
         {QStringLiteral("OptChoixListe1"), QStringLiteral("acte_moins"),
          QStringLiteral("txtCotation=ZZ9\tbtVerifier"), QStringLiteral("OK"),
          QStringLiteral("txtCotation=2C\tTxtMontantDepass=0\tOKButton"), QStringLiteral("OK"),
          QStringLiteral("OK"), QStringLiteral("TxtMontantDepass=\tOKButton"), kSansAccident, kValider},
         {QStringLiteral("Cotation à appliquer à la FSE\tAucun acte reconnu dans cette cotation.\\n\tOK"),
          QStringLiteral(
              "Cotation à appliquer à la FSE\tLa saisie du montant est invalide.\\nFormat à utiliser : "
              "124,56\tOK"),
          QStringLiteral("Cotation à appliquer à la FSE\tLe montant saisi est invalide.\\n\tOK")},
         "C,200,100,01,070,0003000,0006000,0006000,0004200,0000000,,,,15/03/2026,0,0,C,,,,"},
        // An overrun pasted that is no amount is never read as its first
        // digits ("1e3" is not 1,00), and one beyond an act's amounts is
        // refused before the card services see it; both when the box is
        // left and at OK.
        {"dépassement illisible ou trop élevé",
         "",
         "00100",
         {QStringLiteral("OptChoixListe1"), QStringLiteral("acte_moins"),
          QStringLiteral("txtCotation=2C\tTxtMontantDepass=1e3\tOKButton"), QStringLiteral("OK"),
          QStringLiteral("OK"), QStringLiteral("TxtMontantDepass=99999999999\tOKButton"),
          QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("TxtMontantDepass=10000000\tOKButton"),
          QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("TxtMontantDepass=\tOKButton"),
          kSansAccident, kValider},
         {QStringLiteral(
              "Cotation à appliquer à la FSE\tLa saisie du montant est invalide.\\nFormat à utiliser : "
              "124,56\tOK"),
          QStringLiteral("Cotation à appliquer à la FSE\tLe montant saisi est invalide.\\n\tOK"),
          QStringLiteral("Cotation à appliquer à la FSE\tMontant trop élevé\tOK"),
          QStringLiteral("Cotation à appliquer à la FSE\tMontant trop élevé\\n\tOK"),
          QStringLiteral("Cotation à appliquer à la FSE\tMontant trop élevé\tOK"),
          QStringLiteral("Cotation à appliquer à la FSE\tMontant trop élevé\\n\tOK")},
         "C,200,100,01,070,0003000,0006000,0006000,0004200,0000000,,,,15/03/2026,0,0,C,,,,"},
        {"cotation abandonnée",
         "",
         "00100",
         {QStringLiteral("OptChoixListe1"), QStringLiteral("acte_moins"),
          QStringLiteral("txtCotation=C\tCancelButton"), kSansAccident, kValider, QStringLiteral("OK"), fin},
         {QStringLiteral("Validation de la FSE\tAucune cotation n'a été saisie.\tOK")},
         nullptr},
        // Leaving the box and pressing OK both find the text not a number.
        {"taux saisi",
         "C",
         "00701",
         {kSansAccident, kValider, QStringLiteral("Text1=abc\tOKButton"), QStringLiteral("OK"),
          QStringLiteral("OK"), QStringLiteral("Text1=80\tOKButton")},
         {QStringLiteral("Saisie manuelle de taux pour l'acte C\tValeur incorrecte du taux saisi (non "
                         "numérique).\tOK"),
          QStringLiteral("Saisie manuelle de taux pour l'acte C\tValeur incorrecte du taux saisi (non "
                         "numérique).\tOK")},
         "C,100,100,01,080,0003000,0003000,0003000,0002400,0000000,,,,15/03/2026,0,0,C,,,,"},
        // Abandoned, the typed rate is 0 %: the act keeps its base rate.
        {"taux abandonné",
         "C",
         "00701",
         {kSansAccident, kValider, QStringLiteral("Annuler"), QStringLiteral("Oui")},
         {QStringLiteral("Saisie manuelle de taux pour l'acte C\tSi vous annulez la saisie, le taux pris en "
                         "compte sera égal à 0.\\nConfirmez-vous l'annulation de saisie ?\tOui")},
         "C,100,100,01,070,0003000,0003000,0003000,0002100,0000000,,,,15/03/2026,0,0,C,,,,"},
        {"complément d'imagerie",
         "",
         "00100",
         {QStringLiteral("fpListe_Actes=3\tacte_ajout"), QStringLiteral("Bouton_Validation"),
          QStringLiteral("Validation"), QStringLiteral("OK"),
          QStringLiteral("opt_ent1=true\tDate_Agrement=01012020\tNum_agrement=ab12\tValidation"),
          kSansAccident, kValider},
         {QStringLiteral(
             "Complément de Prestation \tVous n'avez pas sélectionné la discipline de Prestation.\tOK")},
         "FTN,100,100,01,070,0006000,0006000,0006000,0004200,0000000,,,,15/03/"
         "2026,0,0,FTN,,,FT03501012020AB12,",
         forfaitTechnique},
        {"complément d'imagerie abandonné",
         "",
         "00100",
         {QStringLiteral("fpListe_Actes=3\tacte_ajout"), QStringLiteral("Bouton_Validation"),
          QStringLiteral("Bouton_Annulation"), kSansAccident, kValider},
         {},
         "FTN,100,100,01,070,0006000,0006000,0006000,0004200,0000000,,,,15/03/2026,0,0,FTN,,,,",
         forfaitTechnique},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        nouvelleExecution();
        if (!c.sql.isEmpty()) base(c.sql);
        QStringList par = Durand(c.cotation);
        par[16] = QString::fromLatin1(c.couverture);
        parametres(par);
        executer(QStringLiteral("SFC"), c.script);
        EXPECT_EQ(vues("Message"), c.messages) << journal().toStdString();
        if (c.ligne) {
            EXPECT_EQ(reponse(QStringLiteral("SFC")),
                      QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
                << journal().toStdString();
            EXPECT_EQ(lignesActes(), QStringList{QString::fromUtf8(c.ligne)});
        } else {
            EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0999 Facture abandonnée\r\n"))
                << journal().toStdString();
            EXPECT_EQ(nombreDeFSE(), QStringLiteral("0"));
        }
    }
}

// The reference tables the sheet reads, edited in one run and read by the
// next: a payment mode made through the sheet's "Nouveau" is validated on
// that sheet and offered again on the next one; an apparatus made with APP
// is listed by the radiology dialog at validation.
TEST_F(ValidationSFC, TablesDeReferenceLuesParLaFeuilleSuivante) {
    parametres(Durand());
    executer(QStringLiteral("SFC"),
             {kSansAccident, QStringLiteral("mode_nouveau"),
              QStringLiteral("Code=9\tLibellé=Bon d'achat\tValidation"), QStringLiteral("Validation")});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    EXPECT_TRUE(fichier(QStringLiteral("B_SFC.FAC")).contains(QStringLiteral("\r\n09 ; BON D ACHAT\r\n")))
        << fichier(QStringLiteral("B_SFC.FAC")).toStdString();

    // The next sheet, after the card read again: the new mode is the
    // seventh row of the list.
    executer(QStringLiteral("DVF#1"), {});
    parametres(Durand());
    executer(QStringLiteral("SFC"), {kSansAccident, QStringLiteral("Liste_reglt=6\tValidation")});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 2 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    EXPECT_TRUE(fichier(QStringLiteral("B_SFC.FAC")).contains(QStringLiteral("\r\n09 ; BON D ACHAT\r\n")))
        << fichier(QStringLiteral("B_SFC.FAC")).toStdString();

    // A radiology practice with one apparatus of the base and one made with APP.
    base(
        {QStringLiteral("UPDATE SITUATION_MEDECIN SET \"Code Agrement 1\" = '1'"),
         QStringLiteral("INSERT INTO APPAREILLAGE (NoAgrement, NomAppareil) VALUES ('RX0001', 'Table os')")});
    executer(QStringLiteral("APP"),
             {QStringLiteral("Bouton_Ajout"),
              QStringLiteral("DescriptifApp=Panoramique\tNoAgrement=RX0002\tBouton_oK"),
              QStringLiteral("Bouton_Quitter")});
    executer(QStringLiteral("DVF#1"), {});
    parametres(Durand("CF2@Z"));
    executer(QStringLiteral("SFC"),
             {QStringLiteral("fpListe_App=1\tbouton_validation"), kSansAccident, kValider});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 3 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    EXPECT_EQ(lignesActes(),
              QStringList{QStringLiteral(
                  "Z,100,200,01,070,0000133,0000266,0000266,0000186,0000000,,,RX0002,15/03/2026,0,0,Z,,,,")})
        << journal().toStdString();
}

// A nurse's sheet: the prescriber made with GPR, chosen on the sheet,
// written in B_SFC.FAC and in the receipt's data.
TEST_F(ValidationSFC, PrescripteurCreeParGPRChoisiSurLaFeuille) {
    lecteur.ecrire(QStringLiteral("cps.grp"), CarteDemo("cartesps/Auxiliaires/LEROY_CLAIRE_756012340.grp"));
    run = std::make_unique<ExecutionCarvonel>();
    ASSERT_EQ(executer(QStringLiteral("LPS"), {}), 0) << run->sortieErreur().toStdString();
    ASSERT_EQ(executer(QStringLiteral("DVF#1"), {}), 0) << run->sortieErreur().toStdString();
    executer(QStringLiteral("GPR"),
             {QStringLiteral("Bouton_Ajout"),
              QStringLiteral("NoIdentif=751012345\tNomPrescripteur=DR MARTIN\tfpComboSpe=01\tBouton_oK"),
              QStringLiteral("Bouton_Quitter")});
    parametres(Durand("AMI"));
    executer(QStringLiteral("SFC"),
             {QStringLiteral("fpComboPrescripteurs=DR MARTIN\tAccident_DC_NON"), kValider});
    EXPECT_EQ(reponse(QStringLiteral("SFC")), QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"))
        << journal().toStdString();
    EXPECT_TRUE(
        fichier(QStringLiteral("B_SFC.FAC")).contains(QStringLiteral("\r\n751012345,DR MARTIN,01\r\n")))
        << fichier(QStringLiteral("B_SFC.FAC")).toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT Prescripteur FROM EditionFacture")),
              QStringLiteral("DR MARTIN Identifié sous le N° 751012345"));
}
