// Whole runs of the windows given values that are not amounts, rates or
// codes, as a paste or a script sets them: each is refused when its box is
// left and again at OK with the box's message, the window stays open and
// nothing of it is stored or answered; the plain values typed next are
// stored as before. A script cannot press a hidden button either.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <gtest/gtest.h>

namespace {

// A refused value: its box, the value, the message it shows.
struct ValeurRefusee {
    QString boite, valeur, message;
};

// One line per refused value (the box reset to blank first when asked),
// then the two boxes' answers: left, then at OK.
QStringList lignesRefusees(const QList<ValeurRefusee>& cas, const QString& prefixe, const QString& ok) {
    QStringList l;
    for (const ValeurRefusee& c : cas)
        l << prefixe + c.boite + u'=' + c.valeur + u'\t' + ok << QStringLiteral("OK") << QStringLiteral("OK");
    return l;
}

// Each message is shown twice per case: when its box is left, and at OK.
void verifierMessages(const QList<ValeurRefusee>& cas, const QString& journal) {
    QHash<QString, int> attendus;
    for (const ValeurRefusee& c : cas)
        attendus[c.message] += 2;
    for (auto it = attendus.cbegin(); it != attendus.cend(); ++it)
        EXPECT_EQ(journal.count(it.key()), it.value()) << it.key().toStdString() << "\n"
                                                       << journal.toStdString();
}

const QString kMontantInvalide = QStringLiteral("Le montant saisi est invalide.");
const QString kMontantTropEleve = QStringLiteral("Montant trop élevé");
// "１２３" in full-width digits, which no box takes for a number.
const QString kPleineChasse = QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93");

TEST(SaisiesRefuseesE2E, ActesEtDepassements) {
    ExecutionCarvonel run;
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const auto sql = [&base](const char* requete) { return test::lireSql(base, QString::fromUtf8(requete)); };
    const QList<ValeurRefusee> actes = {
        {QStringLiteral("saisie_montant"), QStringLiteral("-25"), kMontantInvalide},
        {QStringLiteral("saisie_montant"), QStringLiteral("abc"), kMontantInvalide},
        {QStringLiteral("saisie_montant"), QStringLiteral("12x"), kMontantInvalide},
        {QStringLiteral("saisie_base"), QStringLiteral("-30"), kMontantInvalide},
        {QStringLiteral("saisie_montant2"), QStringLiteral("1,2,3"), kMontantInvalide},
        {QStringLiteral("saisie_base2"), QStringLiteral("E12"), kMontantInvalide},
    };
    const QList<ValeurRefusee> depassements = {
        {QStringLiteral("saisie_base"), QStringLiteral("-7"), kMontantInvalide},
        {QStringLiteral("saisie_montant"), QStringLiteral("-9"), kMontantInvalide},
        {QStringLiteral("saisie_montant2"), QStringLiteral("9 euros"), kMontantInvalide},
    };
    // Every amount box blank before the case's own value.
    const QString vides = QStringLiteral("saisie_montant=\tsaisie_base=\tsaisie_montant2=\tsaisie_base2=\t");
    QStringList script = {QStringLiteral("Nouveau")};
    script << lignesRefusees(
        actes, QStringLiteral("saisie_acte=zx\tLettre_Clef_Code=C\tsaisie_libelle=Essai\t") + vides,
        QStringLiteral("bouton_validation"));
    script << vides + QStringLiteral("saisie_base=30\tsaisie_montant=45,5\tbouton_validation");
    // The overrun E: refused values, then a plain one.
    script << QStringLiteral("fpListe_suppl=1\tSupp_modifier");
    script << lignesRefusees(depassements, vides, QStringLiteral("Bouton_Validation"));
    script << vides + QStringLiteral("saisie_montant=8\tBouton_Validation")
           << QStringLiteral("Bouton_Quitter");
    run.executer(QStringLiteral("ACT@") + run.echange(), script, kDateDemo);
    const QString journal = run.journal().join(u'\n');
    EXPECT_EQ(sql("SELECT \"Lettre Clef\" || '|' || \"Base Secu_1\" || '|' || Montant_1 || '|' || "
                  "\"Base Secu_2\" || '|' || Montant_2 FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'ZX'"),
              QStringLiteral("C|300000|455000|0|0")) // ten-thousandths
        << journal.toStdString();
    EXPECT_EQ(sql("SELECT \"Base sécu_1\" || '|' || Montant_1 || '|' || \"Base sécu_2\" || '|' || Montant_2 "
                  "FROM Depassements WHERE \"Code dépassement\" = 'E'"),
              QStringLiteral("0|80000|0|0"))
        << journal.toStdString();
    verifierMessages(actes + depassements, journal);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM \"CODES ACTES\" WHERE Montant_1 < 0 OR \"Base Secu_1\" < 0 OR "
                  "Montant_2 < 0 OR \"Base Secu_2\" < 0"),
              QStringLiteral("0"));
}

// A new key letter's reimbursement rate: whatever is not a whole number of
// 0 to 100 typed with digits is refused and asked again, never stored as 0
// or as its first digits; "  12 " is 12.
TEST(SaisiesRefuseesE2E, TauxDUneNouvelleLettreClef) {
    ExecutionCarvonel run;
    const QString dico = run.programmePrive() + QStringLiteral("v_dico3.mdb");
    const QString chiffres = QStringLiteral("Seuls des chiffres peuvent être saisis.");
    const QString longueur = QStringLiteral("La saisie ne doit pas dépasser 3 caractères.");
    const QString taux = QStringLiteral("Le taux doit être compris entre 0 et 100.");
    const QList<std::pair<QString, QString>> refus = {
        {QStringLiteral("-25"), chiffres},
        {QStringLiteral("abc"), chiffres},
        {QStringLiteral("12A"), chiffres},
        {QStringLiteral("1e3"), chiffres},
        {kPleineChasse, chiffres},
        {QStringLiteral("25,5"), longueur},
        {QStringLiteral("25.5"), longueur},
        {QStringLiteral("1 000"), longueur},
        {QStringLiteral("99999999999"), longueur},
        {QStringLiteral("1000"), longueur},
        {QStringLiteral("101"), taux},
        {QString(), QStringLiteral("Vous n'avez saisi aucune information.")},
    };
    QStringList script = {QStringLiteral("Nouveau"),
                          QStringLiteral("saisie_acte=zx\tLettre_Clef_Code=-----\tsaisie_libelle=Essai\t"
                                         "saisie_base=30\tsaisie_montant=30\tbouton_validation"),
                          QStringLiteral("Text1=zx\tOKButton")};
    for (const auto& [valeur, message] : refus)
        script << QStringLiteral("Text1=") + valeur + QStringLiteral("\tOKButton") << QStringLiteral("OK");
    script << QStringLiteral("Text1=  12 \tOKButton") << QStringLiteral("Bouton_Quitter");
    run.executer(QStringLiteral("ACT@") + run.echange(), script, kDateDemo);
    const QString journal = run.journal().join(u'\n');
    EXPECT_EQ(
        test::lireSql(dico, QStringLiteral("SELECT group_concat(Taux_Remb_1) FROM Reglementation_Table_4 "
                                           "WHERE \"Code Prestation\" = 'ZX'")),
        QStringLiteral("12"))
        << journal.toStdString();
    EXPECT_EQ(journal.count(chiffres), 5) << journal.toStdString();
    EXPECT_EQ(journal.count(longueur), 5) << journal.toStdString();
    EXPECT_EQ(journal.count(taux), 1) << journal.toStdString();
}

// RGM: a new regime's code is one or two letters or digits, not 0; anything
// else is refused when the box is left and at OK, and nothing is stored.
// "  13 " is 13.
TEST(SaisiesRefuseesE2E, CodesDeRegime) {
    ExecutionCarvonel run;
    const QString dico = run.programmePrive() + QStringLiteral("v_dico3.mdb");
    const QString invalide = QStringLiteral("Code régime invalide");
    const QList<ValeurRefusee> cas = {
        {QStringLiteral("TxtCodeRegime"), QStringLiteral("A-"), invalide},
        {QStringLiteral("TxtCodeRegime"), QStringLiteral("-5"), invalide},
        {QStringLiteral("TxtCodeRegime"), QStringLiteral("1,"), invalide},
        {QStringLiteral("TxtCodeRegime"), QStringLiteral("  "), invalide},
        {QStringLiteral("TxtCodeRegime"), QStringLiteral("0"), invalide},
        {QStringLiteral("TxtCodeRegime"), QStringLiteral("1e3"), invalide},
        {QStringLiteral("TxtCodeRegime"), kPleineChasse, invalide},
    };
    QStringList script = {QStringLiteral("Bouton_Ajout")};
    script << lignesRefusees(cas, QStringLiteral("txtLibelleRegime=Essai\tTxtTypeDestinataire=CT\t"),
                             QStringLiteral("Bouton_Valider"));
    script << QStringLiteral("TxtCodeRegime=  13 \tBouton_Valider");
    // The destination type, which names deposited files: one or two letters
    // or digits, a longer paste refused whole, stored upper-cased.
    const QString type = QStringLiteral("Type destinataire invalide");
    const QList<ValeurRefusee> types = {
        {QStringLiteral("TxtTypeDestinataire"), QStringLiteral("-5"), type},
        {QStringLiteral("TxtTypeDestinataire"), QStringLiteral("ABC"), type},
        {QStringLiteral("TxtTypeDestinataire"), QStringLiteral("1,"), type},
        {QStringLiteral("TxtTypeDestinataire"), kPleineChasse, type},
    };
    script << QStringLiteral("Bouton_Ajout");
    script << lignesRefusees(types, QStringLiteral("TxtCodeRegime=18\ttxtLibelleRegime=Essai2\t"),
                             QStringLiteral("Bouton_Valider"));
    script << QStringLiteral("TxtTypeDestinataire= ct \tBouton_Valider") << QStringLiteral("Bouton_Retour");
    run.executer(QStringLiteral("RGM@") + run.echange(), script);
    const QString journal = run.journal().join(u'\n');
    EXPECT_EQ(test::lireSql(dico, QStringLiteral("SELECT group_concat(Code || '|' || Libellé || '|' || "
                                                 "\"Type Destinataire\", '/') FROM \"Code Régime\" WHERE "
                                                 "Libellé IN ('Essai', 'Essai2') ORDER BY Code")),
              QStringLiteral("13|Essai|CT/18|Essai2|CT"))
        << journal.toStdString();
    verifierMessages(cas + types, journal);
}

TEST(SaisiesRefuseesE2E, ReglesAMC) {
    ExecutionCarvonel run;
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const auto sql = [&base](const char* requete) { return test::lireSql(base, QString::fromUtf8(requete)); };
    const QString zoneRegimes = QStringLiteral("Valeur incorrecte pour la zone 'Régimes'.");
    const QString zoneMultiplicateur = QStringLiteral("Valeur incorrecte pour la zone 'Multiplicateur'.");
    const QList<ValeurRefusee> regle = {
        {QStringLiteral("txtForfait"), QStringLiteral("-5"), kMontantInvalide},
        {QStringLiteral("txtPlafond"), QStringLiteral("-3"), kMontantInvalide},
        {QStringLiteral("txtSeuil"), QStringLiteral("abc"), kMontantInvalide},
        {QStringLiteral("txtFranchise"), QStringLiteral("12x"), kMontantInvalide},
        {QStringLiteral("txtRegimes"), QStringLiteral("abc"), zoneRegimes},
        {QStringLiteral("txtRegimes"), QStringLiteral("1,-5x"), zoneRegimes},
        {QStringLiteral("txtRegimes"), QStringLiteral("123"), zoneRegimes},
        // No regime of the dictionary: 0, one it lacks.
        {QStringLiteral("txtRegimes"), QStringLiteral("0"), zoneRegimes},
        {QStringLiteral("txtRegimes"), QStringLiteral("11"), zoneRegimes},
        {QStringLiteral("txtRegimes"), QStringLiteral("1e3"), zoneRegimes},
        {QStringLiteral("txtRegimes"), kPleineChasse, zoneRegimes},
        {QStringLiteral("txtForfait"), QStringLiteral("1e3"), kMontantInvalide},
        {QStringLiteral("txtForfait"), QStringLiteral("1 000"), kMontantInvalide},
        {QStringLiteral("txtForfait"), kPleineChasse, kMontantInvalide},
        {QStringLiteral("txtForfait"), QStringLiteral("999999999999999"), kMontantTropEleve},
    };
    const QString zoneSpecialites = QStringLiteral("Valeur incorrecte pour la zone 'Spécialités'.");
    const QString zoneType = QStringLiteral("Valeur incorrecte pour la zone 'Type contrat'.");
    const QString zoneType2 = QStringLiteral("Valeur incorrecte pour la zone 'Type contrat (2ème contrat)'.");
    const QList<ValeurRefusee> lien = {
        {QStringLiteral("txtSpecialites"), QStringLiteral("abc"), zoneSpecialites},
        {QStringLiteral("txtSpecialites"), QStringLiteral("-5"), zoneSpecialites},
        {QStringLiteral("txtSpecialites"), QStringLiteral("1e3"), zoneSpecialites},
        {QStringLiteral("txtSpecialites"), QStringLiteral("999"), zoneSpecialites},
        {QStringLiteral("txtSpecialites"), QStringLiteral("0"), zoneSpecialites},
        {QStringLiteral("txtSpecialites"), QStringLiteral("25"), zoneSpecialites}, // not in the dictionary
        // The contract types as IOP reads them: up to 2 digits, never cut.
        {QStringLiteral("typeContrat"), QStringLiteral("ab"), zoneType},
        {QStringLiteral("typeContrat"), QStringLiteral("-5"), zoneType},
        {QStringLiteral("typeContrat2"), QStringLiteral("1e"), zoneType2},
        {QStringLiteral("typeContrat2"), QStringLiteral("123"), zoneType2},
    };
    const QList<ValeurRefusee> element = {
        {QStringLiteral("txtMultiplicateur"), QStringLiteral("-2"), zoneMultiplicateur},
        {QStringLiteral("txtMultiplicateur"), QStringLiteral("12x"), zoneMultiplicateur},
        {QStringLiteral("txtMultiplicateur"), QStringLiteral("1,2,3"), zoneMultiplicateur},
    };
    const QString limitesVides =
        QStringLiteral("txtSeuil=\ttxtPlafond=\ttxtFranchise=\ttxtForfait=\ttxtRegimes=\t");
    QStringList script = {QStringLiteral("btNouvelleRegle"),
                          QStringLiteral("NomRegleAMC=Maison\toptRegimes2=true\tbtNouveau")};
    script << lignesRefusees(element, QStringLiteral("cbOpe1=TM - Ticket modérateur\t"),
                             QStringLiteral("OKButton"));
    script << QStringLiteral("txtMultiplicateur=0,5\tOKButton");
    script << lignesRefusees(regle, limitesVides, QStringLiteral("OKButton"));
    script << limitesVides + QStringLiteral("txtForfait=5\ttxtPlafond=6\ttxtRegimes=1, 02\tOKButton");
    // The link of an insurer number to the rule, its specialties refused,
    // then two of the dictionary.
    // A number longer than a link holds is refused whole, not cut into
    // another insurer's: no link window opens for it.
    script << QStringLiteral("txtNumOrgComp=123456789\tbtNouveauLien") << QStringLiteral("OK");
    script << QStringLiteral("txtNumOrgComp=12345678\tbtNouveauLien");
    script << lignesRefusees(
        lien,
        QStringLiteral("NomOrgCmpl=Mutuelle\tCbRegles=(*) Maison\toptSpecialites2=true\ttxtSpecialites=\t"
                       "typeContrat=\ttypeContrat2=\t"),
        QStringLiteral("OKButton"));
    // Blanks around a type are no part of it: both are stored trimmed (the
    // second box still holds the "123" refused above until typed over).
    script << QStringLiteral("txtSpecialites=  1, 24 \ttypeContrat= 12 \ttypeContrat2=  3 \tOKButton")
           << QStringLiteral("OKButton");
    run.executer(QStringLiteral("MUT@") + run.echange(), script, kDateDemo);
    const QString journal = run.journal().join(u'\n');
    EXPECT_EQ(sql("SELECT group_concat(\"Code Regle\" || '|' || \"Libelle Regle\" || '|' || "
                  "coalesce(Regimes, ''), ';') FROM AMC_Liste_REGLES"),
              QStringLiteral("10000|Maison|@01@02@"))
        << journal.toStdString();
    EXPECT_EQ(
        sql("SELECT group_concat(Seuil || '|' || Plafond || '|' || Franchise || '|' || Forfait || '|' || "
            "Operande1 || '|' || Multiplicateur, ';') FROM AMC_REGLES"),
        QStringLiteral("0|60000|0|50000|TM|5000")) // ten-thousandths
        << journal.toStdString();
    EXPECT_EQ(sql("SELECT \"No Mutuelle\" || '|' || Specialite || '|' || \"Type Contrat\" || '|' || "
                  "\"Type Contrat2\" FROM AMC_Organismes"),
              QStringLiteral("0012345678|@01@24@|12|3"))
        << journal.toStdString();
    verifierMessages(regle + element + lien, journal);
    EXPECT_EQ(journal.count(QStringLiteral("Valeur incorrecte pour la zone 'N° organisme'.")), 1)
        << journal.toStdString();
}

TEST(SaisiesRefuseesE2E, Parametres) {
    ExecutionCarvonel run;
    ASSERT_TRUE(run.partirDe(DepartCartesLues()));
    const QString numero = QStringLiteral("Valeur du paramètre incorrecte");
    const QList<ValeurRefusee> cas = {
        {QStringLiteral("NoEmFichier"), QStringLiteral("12A"), numero},
        {QStringLiteral("txtDelaiCHN"), QStringLiteral("-5x"), numero},
        {QStringLiteral("txtDelaiCHN"), QStringLiteral("abc"), numero},
        // Beyond the 14 digits of the files' emitter, or other digits.
        {QStringLiteral("NoEmFichier"), QStringLiteral("123456789012345678"), numero},
        {QStringLiteral("NoEmFichier"), kPleineChasse, numero},
        {QStringLiteral("NoEmFichier"), QStringLiteral("-25"), numero},
        {QStringLiteral("NoEmFichier"), QStringLiteral("1e3"), numero},
    };
    QStringList script = {QStringLiteral("OK")}; // no GALSS.INI
    script << lignesRefusees(
        cas, QStringLiteral("fpComboReseau=Réseau R.S.S.\tTypeEm=si\tNoEmFichier=123\ttxtDelaiCHN=\t"),
        QStringLiteral("Bouton_Valider"));
    script << QStringLiteral("NoEmFichier=123\ttxtDelaiCHN=30\tBouton_Valider");
    run.executer(QStringLiteral("PAR@") + run.echange(), script, kDateDemo);
    const QString journal = run.journal().join(u'\n');
    EXPECT_EQ(run.parametre(31).value_or(QString()), QStringLiteral("00000000000123"))
        << journal.toStdString();
    EXPECT_EQ(run.parametre(85).value_or(QString()), QStringLiteral("30")) << journal.toStdString();
    verifierMessages(cas, journal);
    EXPECT_EQ(journal.count(QStringLiteral("Numéro émetteur")), 10) << journal.toStdString();
    EXPECT_EQ(journal.count(QStringLiteral("Délai chaînage (en secondes)")), 4) << journal.toStdString();
}

TEST(SaisiesRefuseesE2E, PrescripteursAppareillageEtRegimes) {
    ExecutionCarvonel run;
    const QString dico = run.programmePrive() + QStringLiteral("v_dico3.mdb");
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const auto sql = [&base](const char* requete) { return test::lireSql(base, QString::fromUtf8(requete)); };

    // The entry frame's Ok is hidden while the list is shown: pressing it
    // stores nothing; the window stays open for the next line.
    run.executer(QStringLiteral("GPR@") + run.echange(),
                 {QStringLiteral("NoIdentif=751012345\tNomPrescripteur=DR MARTIN\tfpComboSpe=01\tBouton_oK"),
                  QStringLiteral("Ok"), QStringLiteral("Bouton_Ajout"),
                  QStringLiteral("NoIdentif=751012345\tNomPrescripteur=DR ROUX\tfpComboSpe=01\tBouton_oK"),
                  QStringLiteral("Bouton_Quitter")});
    EXPECT_EQ(sql("SELECT group_concat(NoIdentif || '|' || NomMedecin, '/') FROM PRESCRIPTEUR"),
              QStringLiteral("751012345|DR ROUX"))
        << run.journal().join(u'\n').toStdString();
    EXPECT_TRUE(
        run.sortieErreur().contains(QStringLiteral("Bouton masqué ou inactif dans F_VIT_PRS : Bouton_oK")))
        << run.sortieErreur().toStdString();

    // APP likewise: its number pressed into the hidden frame is not stored.
    run.executer(QStringLiteral("APP@") + run.echange(),
                 {QStringLiteral("DescriptifApp=Autre\tNoAgrement=RA 02\tBouton_oK"),
                  QStringLiteral("Bouton_Ajout"),
                  QStringLiteral("DescriptifApp=Panoramique\tNoAgrement=pan 01\tBouton_oK"),
                  QStringLiteral("NoAgrement=RA 02\tBouton_oK"), QStringLiteral("Bouton_Quitter")});
    EXPECT_EQ(sql("SELECT group_concat(NoAgrement || '|' || NomAppareil, '/') FROM APPAREILLAGE"),
              QStringLiteral("PAN 01|Panoramique"))
        << run.journal().join(u'\n').toStdString();

    run.executer(
        QStringLiteral("RGM@") + run.echange(),
        {QStringLiteral("Bouton_Ajout"),
         QStringLiteral("TxtCodeRegime=Z1\ttxtLibelleRegime=   \tTxtTypeDestinataire=CT\tBouton_Valider"),
         QStringLiteral("OK"), QStringLiteral("txtLibelleRegime=Essai\tBouton_Valider"),
         QStringLiteral("Bouton_Retour")});
    EXPECT_EQ(
        test::lireSql(dico, QStringLiteral("SELECT group_concat(Libellé || '|' || \"Type Destinataire\", "
                                           "'/') FROM \"Code Régime\" WHERE Code = 'Z1'")),
        QStringLiteral("Essai|CT"))
        << run.journal().join(u'\n').toStdString();
    EXPECT_EQ(run.journal().join(u'\n').count(QStringLiteral("Veuillez saisir un nom pour le régime.")), 1);
}

} // namespace
