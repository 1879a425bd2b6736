// Command IOP without its window: the parameter file read into the state,
// the field rules, the checks of OK and the answer file.
#include "common/ContexteExecution.h"
#include "foundation/Cp1252.h"
#include "identification/IdentificationPatient.h"
#include "identification/RechercheMutuelle.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Title expected on the question about an office that is not listed. The table of refused entries
// keeps its own narrow copy, because its fields are const char*.
const QString kVerif = QStringLiteral("Vérification des informations");

// googletest builds a new fixture object for each test, so the request and the clock are set
// afresh every time. Inside one test, the files and the rows added by sql() stay in place between
// calls of charger().
class IOP : public ::testing::Test {
protected:
    IOP() {
        c.ctx.requete.CodeCommande = QStringLiteral("IOP");
        c.ctx.requete.SpecialitePS = 1;
        // A fixed clock keeps the results from depending on the day the tests are run.
        c.ctx.horloge.fixer(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
    }

    // Puts the lines in the parameter file the way the host does: Windows-1252 bytes, CRLF between
    // lines and one after the last. The tables of cases call it once per case, and each call must
    // replace the lines of the case before.
    void parametres(const QStringList& lignes) {
        c.ecrire(QStringLiteral("B_IOP.PAR"), cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + "\r\n"));
    }
    // Reads the answer back as lines. The final CRLF makes split() return one empty string too
    // many, and only that one is removed: "a\r\n\r\n" splits into "a", "" and "", and gives back
    // "a" and "". Blank lines that belong to the answer are therefore still compared.
    QStringList reponse() const {
        QStringList l = cp1252::decoder(c.fichier(QStringLiteral("B_IOP.REP"))).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // Loads the parameter file into a new state. The option must be in the request before
    // ChargerIdent runs, since that call decides from it whether the patient's part is filled. The
    // file is left in place, so a test can load it twice with different options. Loading also
    // writes the abandonment answer, as the first test shows.
    EtatIdent charger(bool option) {
        c.ctx.requete.AfficherOngletIdent = option;
        EtatIdent e;
        ChargerIdent(c.ctx, e);
        return e;
    }
    // Lines are numbered from 1 in the file: line n is l[n - 1].
    void sql(const QString& instruction) { ASSERT_TRUE(c.ctx.bases.BaseLocale.executer(instruction).ok()); }

    // A patient who is the insured, covered by a known office.
    static QStringList parametresAssure() {
        // 25 lines that OK accepts as they stand. The first 15 describe the paying offices and the
        // rest the patient, so tests without the patient's part cut the list with mid(0, 15). The
        // number's key is right: 2850375123456 leaves 9 when divided by 97, and 97 - 9 = 88. A
        // test that changes a digit must work the key out again, or OK refuses the number.
        return {QStringLiteral("ERR0000"),
                QStringLiteral("N ; pas de régime Alsace / Moselle"),
                QStringLiteral("01 ; Régime général"),
                QStringLiteral("10"),
                QStringLiteral("341"),
                QStringLiteral("0012"),
                QString(),
                QStringLiteral("N"),
                QString(),
                QString(),
                QString(),
                QString(),
                QString(),
                QString(),
                QStringLiteral("0"),
                QStringLiteral("DUPONT"),
                QStringLiteral("Marie"),
                QStringLiteral("12/03/1985"),
                QStringLiteral("1"),
                QStringLiteral("0"),
                QStringLiteral("285037512345688"),
                QStringLiteral("A"),
                QString(),
                QStringLiteral("N"),
                QStringLiteral("N")};
    }

    // Holds the execution context handed to the functions under test, and the scripted dialogs: a
    // message has to be announced on c.ihm before the call that shows it.
    ContexteCartes c;
};

// The abandonment is written when loading, not when the window closes. Whatever ends the dialog
// before a valid OK, the host then finds a refusal instead of an old answer.
TEST_F(IOP, SansFichierLaFenetreSOuvreVideEtLAbandonEstEcrit) {
    // An answer that looks like a success is planted first; without it the test could not tell an
    // overwritten file from one newly made.
    c.ecrire(QStringLiteral("B_IOP.REP"), "ERR0000\r\nune réponse d'un autre jour\r\n");
    const EtatIdent e = charger(false);
    EXPECT_EQ(reponse(), QStringList{QStringLiteral("ERR0999 Abandon par l'utilisateur")});
    EXPECT_EQ(e.Caption, QStringLiteral("Identification des organismes payeurs"));
    EXPECT_EQ(e.txtRgGem, QStringLiteral("1"));
    EXPECT_EQ(e.ZonesVerrouillees, 0);
    EXPECT_FALSE(e.LectureSeule);
    EXPECT_TRUE(e.CdeRegime.isEmpty());
    // The list of regimes comes from the dictionary, so it is filled even when there is no
    // parameter file.
    EXPECT_GT(e.fpCbRegime.lignes.size(), 20);
    EXPECT_TRUE(e.fpCbQualiteBen.lignes.isEmpty()); // patient lists only with the option
    EXPECT_EQ(charger(true).Caption, QStringLiteral("Identification du patient et des organismes payeurs"));
}

TEST_F(IOP, LignesDesOrganismesLues) {
    struct Cas {
        const char* regime;
        const char* gestion;
        const char* caisse;
        const char* centre;
        const char* cdeRegime;
        const char* cdeGestion;
        const char* libelleGestion; // "": no row selected
        const char* cdeCaisse;
        const char* cdeCentre;
        const char* libelleCaisse;
    };
    // Codes are padded with zeros on the left, regime and management to 2 characters and office to
    // 3, and letters are put in capitals: "1" gives 01 and "a1" gives A1. In the second case
    // management code 01 is kept although the list has no such row, so only its label is empty. In
    // the third the file gives no centre and 0000 is stored.
    const std::vector<Cas> cas = {
        // Regime 1: the office's row has no centre; the host's centre stays.
        {"1", "10", "341", "12", "01", "10", "Assurés du régime général", "341", "0012", "CPAM de l'Hérault"},
        {"01", "1", "341", "0012", "01", "01", "", "341", "0012", "CPAM de l'Hérault"},
        {"02", "a1", "131", "", "02", "A1", "Exploitants agricoles", "131", "0000", "MSA Provence Azur"},
        // Regime 3: centre 12 is written 0120, as the delivered offices are.
        {"03", "N2", "121", "0120", "03", "N2", "Commerçants", "121", "0120", "Indépendants - Aveyron"},
        // Empty codes give zeros, which no row holds.
        {"", "", "", "", "00", "00", "", "000", "0000", ""},
    };
    for (const Cas& k : cas) {
        QStringList l = parametresAssure().mid(0, 15);
        l[2] = QString::fromUtf8(k.regime);
        l[3] = QString::fromUtf8(k.gestion);
        l[4] = QString::fromUtf8(k.caisse);
        l[5] = QString::fromUtf8(k.centre);
        parametres(l);
        const EtatIdent e = charger(false);
        // This text names the case in failure messages. It hides the table of the same name in the
        // loop body, which does not disturb the loop, as the range was bound before.
        const QString cas = QString::fromUtf8(k.regime) + u'/' + QString::fromUtf8(k.gestion);
        EXPECT_EQ(e.CdeRegime, QString::fromUtf8(k.cdeRegime)) << cas.toStdString();
        EXPECT_EQ(e.CdeGestion, QString::fromUtf8(k.cdeGestion)) << cas.toStdString();
        EXPECT_EQ(e.fpCbGestion.texteAffiche, QString::fromUtf8(k.libelleGestion)) << cas.toStdString();
        EXPECT_EQ(e.CdeCaisse, QString::fromUtf8(k.cdeCaisse)) << cas.toStdString();
        EXPECT_EQ(e.CdeCentre, QString::fromUtf8(k.cdeCentre)) << cas.toStdString();
        EXPECT_EQ(e.fpCbCaisse.texteAffiche, QString::fromUtf8(k.libelleCaisse)) << cas.toStdString();
    }
}

// A line may carry a label after the semicolon. The host's label is then shown in place of the
// dictionary's, while the code before the semicolon is still the one stored.
TEST_F(IOP, LesLibellesDuFichierSAffichentSurLesListes) {
    QStringList l = parametresAssure().mid(0, 15);
    l[2] = QStringLiteral("01 ; Mon régime");
    l[3] = QStringLiteral("10 ; Ma gestion");
    l[4] = QStringLiteral("341 ; Ma caisse");
    parametres(l);
    const EtatIdent e = charger(false);
    EXPECT_EQ(e.fpCbRegime.texteAffiche, QStringLiteral("Mon régime"));
    EXPECT_EQ(e.fpCbGestion.texteAffiche, QStringLiteral("Ma gestion"));
    EXPECT_EQ(e.fpCbCaisse.texteAffiche, QStringLiteral("Ma caisse"));
    EXPECT_EQ(e.CdeCaisse, QStringLiteral("341"));
}

TEST_F(IOP, VerrousEtLectureSeule) {
    struct Cas {
        const char* ligne15;
        bool option;
        int zones;
        bool lectureSeule;
    };
    // 31 is 16 + 15, and only the 15 is kept; text that is not a number locks nothing. With the
    // patient's part shown, all four bits are needed for the window to be read-only. Without it,
    // bits 4 and 8 are enough: 12 is 8 + 4 and gives read-only, while 4 alone does not.
    const std::vector<Cas> cas = {
        {"15", false, 15, true}, {"15", true, 15, true}, {"12", false, 12, true},  {"12", true, 12, false},
        {"4", false, 4, false},  {"31", true, 15, true}, {"abc", false, 0, false},
    };
    for (const Cas& k : cas) {
        QStringList l = parametresAssure();
        l[14] = QString::fromLatin1(k.ligne15);
        parametres(l);
        const EtatIdent e = charger(k.option);
        EXPECT_EQ(e.ZonesVerrouillees, k.zones) << k.ligne15;
        EXPECT_EQ(e.LectureSeule, k.lectureSeule) << k.ligne15 << " " << k.option;
        EXPECT_EQ(e.LigneVerrouillage, QString::fromLatin1(k.ligne15));
    }
}

// The same file is loaded twice, so the difference comes from the option alone.
TEST_F(IOP, LignesDuPatientSeulementAvecLOption) {
    QStringList l = parametresAssure();
    parametres(l);
    EXPECT_TRUE(charger(false).txtNomBen.isEmpty());
    const EtatIdent e = charger(true);
    EXPECT_EQ(e.txtNomBen, QStringLiteral("DUPONT"));
    EXPECT_EQ(e.txtNumSS, QStringLiteral("2850375123456"));
    EXPECT_EQ(e.txtCleSS, QStringLiteral("88"));
    EXPECT_EQ(e.fpCbQualiteBen.texteAffiche, QStringLiteral("Assuré"));
    // The value of a row in this list is the character code of its letter, hence the comparison
    // with u'A'.
    EXPECT_EQ(e.fpCbTypeImmat.valeurChoisie(), u'A');
}

TEST_F(IOP, RangQualiteCouvertureEtReferentDuFichier) {
    struct Cas {
        const char* rang;
        const char* qualite;
        const char* couverture;
        const char* ald;
        const char* referent;
        const char* rangLu;
        int qualiteLue;
        const char* couvertureLue;
        bool aldCochee;
        bool aldModifiable;
        bool referentCoche;
        const char* taux;
    };
    // Ranks 0 and 12 fall back to 1, and an unknown quality selects nothing. Coverage is padded to
    // five digits. A coverage code other than zeros settles the ALD box and locks it: 01234 leaves
    // it clear despite the O in the file, 31234 ticks it despite the N. With an empty code or
    // 00000 the file's letter decides and the box stays open. The rate after the referent's O is
    // capped, so 150 gives 100.
    const std::vector<Cas> cas = {
        {"3", "6", "1234", "O", "O 150", "3", 6, "01234", false, false, true, "100"},
        {"0", "2", "31234", "N", "N", "1", 2, "31234", true, false, false, ""},
        {"12", "", "", "O", "o 80", "1", -1, "", true, true, true, "80"},
        {"2", "99", "00000", "n", "O", "2", -1, "00000", false, true, true, ""},
    };
    for (const Cas& k : cas) {
        QStringList l = parametresAssure();
        l[18] = QString::fromLatin1(k.rang);
        l[19] = QString::fromLatin1(k.qualite);
        l[22] = QString::fromLatin1(k.couverture);
        l[23] = QString::fromLatin1(k.ald);
        l[24] = QString::fromLatin1(k.referent);
        parametres(l);
        const EtatIdent e = charger(true);
        // Rank and coverage together are enough to tell the four cases apart in a failure message.
        const std::string nom = std::string(k.rang) + "/" + k.couverture;
        EXPECT_EQ(e.txtRgGem, QString::fromLatin1(k.rangLu)) << nom;
        EXPECT_EQ(e.fpCbQualiteBen.valeurChoisie(), k.qualiteLue) << nom;
        EXPECT_EQ(e.TxtCodeCouv, QString::fromLatin1(k.couvertureLue)) << nom;
        EXPECT_EQ(e.ChkAld, k.aldCochee) << nom;
        EXPECT_EQ(e.ChkAldModifiable, k.aldModifiable) << nom;
        EXPECT_EQ(e.ChkReferent, k.referentCoche) << nom;
        EXPECT_EQ(e.txtTauxAMO, QString::fromLatin1(k.taux)) << nom;
    }
}

// Loading looks for the rule itself when the file gives a number but no rule, so the organisation
// must be in the local base before charger() is called.
TEST_F(IOP, RegleAMCDuFichierOuTrouveeParLeNumero) {
    // The number is stored with ten digits, while the file gives 123456. The lookup has to pad it
    // with zeros to find the row.
    sql(QStringLiteral(
        "INSERT INTO AMC_Organismes (\"No Mutuelle\", \"No Ordre\", Libelle, Specialite, "
        "\"Type Contrat\", \"Code Regle\") VALUES ('0000123456', 1, 'MUTUELLE DU TEST', '', '03', 3)"));
    struct Cas {
        const char* droits;
        const char* numero;
        const char* regle;
        int regleLue;
        const char* nom;
        const char* contrat;
    };
    // The order of preference is the rule in the file, then the one linked to the number, then
    // rule 2 if the rights are open. Rule 10000 is missing from the list because this test, unlike
    // two others, does not add it to the professional's rules.
    const std::vector<Cas> cas = {
        {"O", "123456", "", 3, "MUTUELLE DU TEST", "03"}, // the number's link replaces name and contract
        {"O", "123456", "1", 1, "Nom du fichier", "01"},  // a rule given: no lookup
        {"O", "999999", "", 2, "Nom du fichier", "01"},   // nothing found, rights open: rule 2
        {"N", "999999", "", -1, "Nom du fichier", "01"},  // nothing found, no rights: no rule
        {"O", "", "10000", -1, "Nom du fichier", "01"},   // a rule the list lacks
    };
    for (const Cas& k : cas) {
        QStringList l = parametresAssure().mid(0, 15);
        l[7] = QString::fromLatin1(k.droits);
        l[8] = QStringLiteral("Nom du fichier");
        l[9] = QString::fromLatin1(k.numero);
        l[10] = QStringLiteral("01");
        l[12] = QString::fromLatin1(k.regle);
        // The spaces around the flags must be gone once loaded, since each flag counts by its
        // position.
        l[13] = QStringLiteral("  ONON  ");
        parametres(l);
        const EtatIdent e = charger(false);
        EXPECT_EQ(e.fpCbRegle.valeurChoisie(), k.regleLue) << k.numero << " " << k.regle;
        EXPECT_EQ(e.NomOrgCmpl, QString::fromUtf8(k.nom)) << k.numero;
        EXPECT_EQ(e.typContrat, QString::fromLatin1(k.contrat)) << k.numero;
        EXPECT_EQ(e.txtGaranties, QStringLiteral("ONON"));
    }
}

// The management codes and the offices both depend on the regime. SortieCdeRegime starts from a
// typed code and ChoixRegime from a row picked in the list; either one must reload the dependent
// lists and drop codes that no longer belong.
TEST_F(IOP, RegimeEtListesDependantes) {
    EtatIdent e = charger(false);
    e.CdeRegime = QStringLiteral("42"); // a regime the list lacks
    SortieCdeRegime(c.ctx.bases.BaseDico, c.ctx.ihm(), e);
    EXPECT_EQ(e.fpCbRegime.selection, -1);
    EXPECT_EQ(e.CdeRegime, QStringLiteral("42"));

    // From an unknown regime to a known one: the typed 3 is padded to 03, its row is selected and
    // the management list is loaded for it.
    e.CdeRegime = QStringLiteral("3");
    SortieCdeRegime(c.ctx.bases.BaseDico, c.ctx.ihm(), e);
    EXPECT_EQ(e.CdeRegime, QStringLiteral("03"));
    EXPECT_EQ(e.fpCbRegime.texteAffiche, QStringLiteral("Travailleurs indépendants"));
    EXPECT_EQ(e.fpCbGestion.lignes.size(), 5);
    e.CdeGestion = QStringLiteral("N1");
    SortieCdeGestion(e);
    // Regime 2 is of another class: its management codes differ.
    e.fpCbRegime.choisir(e.fpCbRegime.indexParValeur(2));
    // choisir() only moves the selection in the list. ChoixRegime must follow to carry it into the
    // codes, as it would after a click in the window.
    ChoixRegime(c.ctx.bases.BaseDico, c.ctx.ihm(), e);
    EXPECT_TRUE(e.CdeGestion.isEmpty());
    // 6501 stands for A1: the character code of A, 65, times 100, plus 1. The list now holds the
    // codes of regime 2, so N1 had to be cleared.
    EXPECT_EQ(e.fpCbGestion.lignes.value(0).valeur, 6501);

    // Regimes 1 and 8 share their management codes but not their offices.
    e.CdeRegime = QStringLiteral("1");
    SortieCdeRegime(c.ctx.bases.BaseDico, c.ctx.ihm(), e);
    e.CdeGestion = QStringLiteral("10");
    SortieCdeGestion(e);
    e.CdeCaisse = QStringLiteral("341");
    e.CdeCentre = QStringLiteral("0012");
    // Office and centre are filled in before the change, so that finding them empty afterwards
    // proves that they were cleared while management code 10 survived.
    e.CdeRegime = QStringLiteral("8");
    SortieCdeRegime(c.ctx.bases.BaseDico, c.ctx.ihm(), e);
    EXPECT_EQ(e.CdeGestion, QStringLiteral("10"));
    EXPECT_TRUE(e.CdeCaisse.isEmpty());
    EXPECT_TRUE(e.CdeCentre.isEmpty());
}

// All the entries are typed one after the other into the same state. A code without a row must
// therefore also remove the label left by the entry before it: "1" comes just after A5.
TEST_F(IOP, CodesDeGestionTapes) {
    EtatIdent e = charger(false);
    e.CdeRegime = QStringLiteral("02");
    SortieCdeRegime(c.ctx.bases.BaseDico, c.ctx.ihm(), e);
    struct Cas {
        const char* tape;
        const char* code;
        const char* libelle;
    };
    // Spaces around the code are removed and a single digit is padded, even if no row matches. An
    // empty field stays empty here, whereas an empty line in the parameter file gives 00.
    const std::vector<Cas> cas = {
        {"A1", "A1", "Exploitants agricoles"},
        {" A5 ", "A5", "Autres ressortissants agricoles"},
        {"1", "01", ""},
        {"10", "10", ""},
        {"", "", ""},
    };
    for (const Cas& k : cas) {
        e.CdeGestion = QString::fromLatin1(k.tape);
        SortieCdeGestion(e);
        EXPECT_EQ(e.CdeGestion, QString::fromLatin1(k.code)) << k.tape;
        EXPECT_EQ(e.fpCbGestion.texteAffiche, QString::fromUtf8(k.libelle)) << k.tape;
    }
}

// A row's value joins office and centre in one number: 3410000 is office 341 with centre 0000, and
// 1210120 is office 121 with centre 0120.
TEST_F(IOP, CaisseEtCentre) {
    EtatIdent e = charger(false);
    e.CdeRegime = QStringLiteral("01");
    SortieCdeRegime(c.ctx.bases.BaseDico, c.ctx.ihm(), e);
    // Choosing an office of regime 1 fills the office; the centre is typed.
    e.CdeCentre = QStringLiteral("0123");
    // The 0123 typed before must disappear: the chosen row has no centre of its own, and a centre
    // left from another office would be wrong for this one.
    e.fpCbCaisse.choisir(e.fpCbCaisse.indexParValeur(3410000));
    ChoixCaisse(e);
    EXPECT_EQ(e.CdeCaisse, QStringLiteral("341"));
    EXPECT_TRUE(e.CdeCentre.isEmpty());
    e.CdeCaisse = QStringLiteral("7");
    SortieCdeCaisse(e);
    EXPECT_EQ(e.CdeCaisse, QStringLiteral("007"));
    // Typed with its office, a centre of regime 1 stays when it is left.
    e.CdeCaisse = QStringLiteral("341");
    SortieCdeCaisse(e);
    e.CdeCentre = QStringLiteral("12");
    SortieCdeCentre(e);
    EXPECT_EQ(e.fpCbCaisse.texteAffiche, QStringLiteral("CPAM de l'Hérault"));
    EXPECT_EQ(e.CdeCentre, QStringLiteral("0012"));
    // Leaving the office again without changing it must not clear the centre, or the user would
    // lose it just by moving through the fields.
    SortieCdeCaisse(e);
    EXPECT_EQ(e.CdeCentre, QStringLiteral("0012"));

    e.CdeRegime = QStringLiteral("03");
    SortieCdeRegime(c.ctx.bases.BaseDico, c.ctx.ihm(), e);
    // The same two digits give another centre than in regime 1: 12 becomes 0120 here and 0012
    // there. The regime must therefore be settled before the centre is completed.
    e.CdeCentre = QStringLiteral("12");
    SortieCdeCentre(e);
    EXPECT_EQ(e.CdeCentre, QStringLiteral("0120"));
    // The office and centre of a row select it and take its codes: centre
    // 75 typed is the delivered row's 0750.
    e.CdeCaisse = QStringLiteral("751");
    e.CdeCentre = QStringLiteral("75");
    SortieCdeCentre(e);
    EXPECT_EQ(e.fpCbCaisse.texteAffiche, QStringLiteral("Indépendants - Île-de-France Centre"));
    EXPECT_EQ(e.CdeCaisse, QStringLiteral("751"));
    EXPECT_EQ(e.CdeCentre, QStringLiteral("0750"));
}

// The lookup run when the number field is left, on a state loaded without any file.
TEST_F(IOP, NumeroAMCCherche) {
    sql(QStringLiteral(
        "INSERT INTO AMC_Organismes (\"No Mutuelle\", \"No Ordre\", Libelle, Specialite, "
        "\"Type Contrat\", \"Code Regle\") VALUES ('0000123456', 1, 'MUTUELLE A', '', '05', 77)"));
    EtatIdent e = charger(false);
    e.NumOrgCmpl = QStringLiteral("123456");
    // A rule is selected beforehand so that the -1 checked below shows a selection removed by the
    // lookup, not one that was never made.
    e.fpCbRegle.choisir(0);
    SortieNumOrgCmpl(c.ctx.bases, c.ctx.ihm(), CritereIdent(c.ctx), e);
    // Rule 77 is not in the list: the list shows nothing, the rest is filled.
    EXPECT_EQ(e.fpCbRegle.selection, -1);
    EXPECT_EQ(e.NomOrgCmpl, QStringLiteral("MUTUELLE A"));
    EXPECT_EQ(e.typContrat, QStringLiteral("05"));
    // The number changes but the name does not: a search without result must not wipe what the
    // user may have typed by hand.
    e.NumOrgCmpl = QStringLiteral("654321");
    SortieNumOrgCmpl(c.ctx.bases, c.ctx.ihm(), CritereIdent(c.ctx), e);
    EXPECT_EQ(e.NomOrgCmpl, QStringLiteral("MUTUELLE A")); // nothing found: unchanged
}

// The lists are built during loading, so the professional's rule is inserted first. The dictionary
// gives three rules and his own come after them, marked with (*).
TEST_F(IOP, ReglesDuDictionnairePuisDuProfessionnel) {
    sql(QStringLiteral(
        "INSERT INTO AMC_Liste_REGLES (\"Code Regle\", \"Libelle Regle\") VALUES (10000, 'Ma règle')"));
    const EtatIdent e = charger(false);
    // An assertion that stops the test, because the lines below index the list up to 3.
    ASSERT_EQ(e.fpCbRegle.lignes.size(), 4);
    EXPECT_EQ(e.fpCbRegle.lignes[0].libelle, QStringLiteral("Base de remboursement moins part AMO"));
    EXPECT_EQ(e.fpCbRegle.lignes[3].libelle, QStringLiteral("(*) Ma règle"));
    EXPECT_EQ(e.fpCbRegle.lignes[3].valeur, 10000);
}

// The last argument of SortieDateNaissance picks the field: false for the patient's date, true for
// the insured's.
TEST_F(IOP, DatesDeNaissanceEtTaux) {
    EtatIdent e = charger(true);
    e.txtDateNaiss = QStringLiteral(" 3/4/1985 ");
    SortieDateNaissance(c.ctx, e, false);
    EXPECT_EQ(e.txtDateNaiss, QStringLiteral("03/04/1985"));
    e.txtDateNaissAss = QStringLiteral("12/14/1985"); // a lunar date
    SortieDateNaissance(c.ctx, e, true);
    // Month 14 is accepted and the text is left as typed, although no calendar date matches it.
    EXPECT_EQ(e.txtDateNaissAss, QStringLiteral("12/14/1985"));
    // Announced only now: the two dates before it must pass without a message.
    c.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("La date de naissance du bénéficiaire n'est pas valide\r\n(pour les dates "
                       "lunaires, respecter le format JJ/MM/AAAA)"),
        QStringLiteral("Saisie de la date de naissance"));
    e.txtDateNaiss = QStringLiteral("le 3 mars");
    SortieDateNaissance(c.ctx, e, false);
    // The refused text stays in the field, so the user can correct it instead of typing it again.
    EXPECT_EQ(e.txtDateNaiss, QStringLiteral("le 3 mars"));
    e.txtDateNaiss = QStringLiteral("  ");
    SortieDateNaissance(c.ctx, e, false); // nothing typed: no message

    // A rate of 0 is the same as no rate and empties the field; a rate above 100 is brought down
    // to 100.
    for (const auto& [tape, attendu] : std::vector<std::pair<const char*, const char*>>{
             {"0", ""}, {"150", "100"}, {"80", "80"}, {"", ""}}) {
        e.txtTauxAMO = QString::fromLatin1(tape);
        SortieTauxAMO(e);
        EXPECT_EQ(e.txtTauxAMO, QString::fromLatin1(attendu)) << tape;
    }
    c.ihm->verifier();
}

TEST_F(IOP, SansOptionLaReponseAQuinzeLignes) {
    QStringList l = parametresAssure();
    // Any text is not echoed back: "oui" is read as yes, and the answer has O with the label that
    // goes with it.
    l[1] = QStringLiteral("oui");
    l[13] = QStringLiteral("OONN");
    l[14] = QStringLiteral("2");
    parametres(l);
    EtatIdent e = charger(false);
    const auto lignes = ConfirmerIdent(c.ctx, e);
    // ConfirmerIdent returns nothing when it refuses, so this must stop the test before the result
    // is dereferenced.
    ASSERT_TRUE(lignes);
    const QStringList attendu = {QStringLiteral("ERR0000"),
                                 QStringLiteral("O ; régime Alsace / Moselle"),
                                 QStringLiteral("01 ; Régime général"),
                                 QStringLiteral("10 ; Assurés du régime général"),
                                 QStringLiteral("341 ; CPAM de l'Hérault"),
                                 QStringLiteral("0012"),
                                 QStringLiteral("O ; Organisme répertorié par Sesam-Vorara"),
                                 QStringLiteral("N ; Droits AMC non ouverts"),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QStringLiteral("OONN"),
                                 QStringLiteral("2")};
    EXPECT_EQ(*lignes, attendu);
    EXPECT_EQ(reponse(), attendu);
}

// The file has no lines for the insured. As the quality is 0, the last four lines of the answer
// repeat the patient's name, first name, date and number.
TEST_F(IOP, LePatientEstLAssure) {
    parametres(parametresAssure());
    EtatIdent e = charger(true);
    const auto lignes = ConfirmerIdent(c.ctx, e);
    ASSERT_TRUE(lignes);
    // 15 lines for the offices, 10 for the patient and 4 for the insured.
    ASSERT_EQ(lignes->size(), 29);
    EXPECT_EQ(
        lignes->mid(15),
        (QStringList{QStringLiteral("DUPONT"), QStringLiteral("Marie"), QStringLiteral("12/03/1985"),
                     QStringLiteral("01"), QStringLiteral("00 ; Assuré"), QStringLiteral("285037512345688"),
                     QStringLiteral("A ; Immatriculation de l'assuré"), QString(),
                     QStringLiteral("N ; pas d'ALD"), QStringLiteral("N  ; non référent"),
                     QStringLiteral("DUPONT"), QStringLiteral("Marie"), QStringLiteral("12/03/1985"),
                     QStringLiteral("285037512345688")}));
    EXPECT_EQ(reponse(), *lignes);
}

TEST_F(IOP, UnEnfantEtSonAssure) {
    QStringList l = parametresAssure();
    l[16] = QStringLiteral("Léa");
    l[17] = QStringLiteral("5/7/12");
    l[18] = QStringLiteral("2");
    l[19] = QStringLiteral("6");
    l[20] = QStringLiteral("212057512345809");
    l[21] = QStringLiteral("B");
    l[22] = QStringLiteral("31234");
    l[24] = QStringLiteral("O 70");
    l << QStringLiteral("MARTIN") << QStringLiteral("Paul") << QStringLiteral("01/02/1955")
      << QStringLiteral("155037512345755");
    parametres(l);
    EtatIdent e = charger(true);
    const auto lignes = ConfirmerIdent(c.ctx, e);
    ASSERT_TRUE(lignes);
    EXPECT_EQ(lignes->mid(15),
              (QStringList{
                  QStringLiteral("DUPONT"), QStringLiteral("Léa"), QStringLiteral("05/07/2012"),
                  QStringLiteral("02"), QStringLiteral("06 ; Enfant"), QStringLiteral("212057512345809"),
                  QStringLiteral("B ; Immatriculation du bénéficiaire"), QStringLiteral("31234"),
                  QStringLiteral("O ; Patient en ALD"), QStringLiteral("O 70 ; référent, taux AMO éventuel"),
                  QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("01/02/1955"),
                  QStringLiteral("155037512345755")}));
    // The date was checked, not rewritten in its field.
    EXPECT_EQ(e.txtDateNaiss, QStringLiteral("5/7/12"));
}

// Every case starts from the same accepted file and spoils one thing, so the message can only come
// from that change. The checks stop at the first refusal: one message is expected for each case.
TEST_F(IOP, ChaqueSaisieRefuseeDitPourquoiEtNEcritRien) {
    struct Cas {
        // Applied to the state after loading, as if the user had changed the window before
        // pressing OK.
        std::function<void(EtatIdent&)> changer;
        const char* message;
        const char* titre;
    };
    const char* naissance = "Saisie de la date de naissance";
    const char* patient = "N° immatriculation du patient";
    const char* assure = "N° immatriculation de l'assuré";
    const char* verif = "Vérification des informations";
    const std::vector<Cas> cas = {
        {[](EtatIdent& e) { e.txtNomBen = QStringLiteral("  "); },
         "Le nom du bénéficiaire n'est pas renseigné.", verif},
        {[](EtatIdent& e) { e.txtPnomBen.clear(); }, "Le prénom du bénéficiaire n'est pas renseigné.", verif},
        {[](EtatIdent& e) { e.txtDateNaiss.clear(); },
         "La date de naissance du bénéficiaire n'est pas indiquée.", naissance},
        {[](EtatIdent& e) { e.txtDateNaiss = QStringLiteral("00/13/1985"); },
         "La date de naissance du bénéficiaire n'est pas valide.", naissance},
        {[](EtatIdent& e) { e.txtRgGem = QStringLiteral("0"); },
         "Rang gémellaire du bénéficiaire, non valide.", verif},
        {[](EtatIdent& e) { e.fpCbQualiteBen.choisir(-1); }, "Qualité de bénéficiaire non renseignée", verif},
        {[](EtatIdent& e) { e.txtNumSS.clear(); },
         "Le numéro de Sécurité Sociale du patient n'est pas renseigné.", patient},
        {[](EtatIdent& e) { e.txtCleSS = QStringLiteral("87"); },
         "Clé ou N° de Sécurité Sociale du patient, incorrects.", patient},
        {[](EtatIdent& e) { e.fpCbTypeImmat.choisir(-1); }, "Type de N° Sécurité Sociale non renseigné",
         verif},
        // Another than the insured: the insured tab must be filled.
        {[](EtatIdent& e) { e.fpCbQualiteBen.choisir(e.fpCbQualiteBen.indexParValeur(6)); },
         "Le nom de l'assuré n'est pas renseigné.", verif},
        {[](EtatIdent& e) {
             // Filling the insured's fields one by one moves the refusal to the next field, which
             // fixes the order of the checks: name, first name, then date of birth.
             e.fpCbQualiteBen.choisir(e.fpCbQualiteBen.indexParValeur(6));
             e.txtNomAss = QStringLiteral("MARTIN");
         },
         "Le prénom de l'assuré n'est pas renseigné.", verif},
        {[](EtatIdent& e) {
             e.fpCbQualiteBen.choisir(e.fpCbQualiteBen.indexParValeur(6));
             e.txtNomAss = QStringLiteral("MARTIN");
             e.txtPnomAss = QStringLiteral("Paul");
         },
         "La date de naissance de l'assuré n'est pas indiquée.", naissance},
        // Registration of a beneficiary: the insured's number is not the patient's.
        {[](EtatIdent& e) { e.fpCbTypeImmat.choisir(1); },
         "Le numéro de Sécurité Sociale de l'assuré n'est pas renseigné.", assure},
        {[](EtatIdent& e) { e.CdeRegime = QStringLiteral(" "); }, "N° de régime non renseigné", verif},
        {[](EtatIdent& e) { e.CdeGestion.clear(); }, "N° de gestion non renseigné", verif},
        {[](EtatIdent& e) { e.CdeCaisse.clear(); }, "N° de caisse non renseigné", verif},
        {[](EtatIdent& e) { e.CdeCentre.clear(); }, "N° de centre non renseigné", verif},
    };
    parametres(parametresAssure());
    for (const Cas& k : cas) {
        EtatIdent e = charger(true);
        k.changer(e);
        c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message), QString::fromUtf8(k.titre));
        EXPECT_FALSE(ConfirmerIdent(c.ctx, e)) << k.message;
        // This is the abandonment written by charger(). A refused OK must leave it alone, so the
        // host never reads a half-checked answer.
        EXPECT_EQ(reponse(), QStringList{kReponseAbandonIOP}) << k.message;
        c.ihm->verifier();
    }
}

// The office is missing from the list for regime 3. That is not an error but a question, and the
// user's reply decides.
TEST_F(IOP, OrganismeNonRepertorieValideSurDemande) {
    QStringList l = parametresAssure().mid(0, 15);
    l[2] = QStringLiteral("03");
    l[3] = QStringLiteral("N1");
    l[4] = QStringLiteral("999");
    l[5] = QStringLiteral("0001");
    parametres(l);
    EtatIdent e = charger(false);
    const QString question =
        QStringLiteral("Organisme AMO non répertorié par Sesam-Vorara.\r\nValider malgré tout ?");
    // After No, nothing is returned and the abandonment stays. The same state is then confirmed
    // again, so a refusal must not have altered it.
    c.ihm->attendreMessage(Reponse::Non, question, kVerif);
    EXPECT_FALSE(ConfirmerIdent(c.ctx, e));
    EXPECT_EQ(reponse(), QStringList{kReponseAbandonIOP});
    c.ihm->attendreMessage(Reponse::Oui, question, kVerif);
    const auto lignes = ConfirmerIdent(c.ctx, e);
    ASSERT_TRUE(lignes);
    // With no row there is no label, but the separator is still written after the code.
    EXPECT_EQ(lignes->at(4), QStringLiteral("999 ; "));
    EXPECT_EQ(lignes->at(6), QStringLiteral("N ; Organisme non répertorié par Sesam-Vorara"));
    c.ihm->verifier();
}

// OK looks up the rule itself, because the number field may never have been left and
// SortieNumOrgCmpl then never ran.
TEST_F(IOP, RegleCherchéeAuMomentDuOK) {
    sql(QStringLiteral(
        "INSERT INTO AMC_Organismes (\"No Mutuelle\", \"No Ordre\", Libelle, Specialite, "
        "\"Type Contrat\", \"Code Regle\") VALUES ('0000123456', 1, 'MUTUELLE A', '', '05', 3)"));
    sql(QStringLiteral(
        "INSERT INTO AMC_Liste_REGLES (\"Code Regle\", \"Libelle Regle\") VALUES (10000, 'Ma règle')"));
    parametres(parametresAssure().mid(0, 15));
    EtatIdent e = charger(false);
    // Typed and confirmed without leaving the number: lines 9 and 11 are as
    // typed, line 13 carries the rule the lookup finds.
    e.NomOrgCmpl = QStringLiteral("Tapé");
    e.NumOrgCmpl = QStringLiteral("123456");
    e.typContrat = QStringLiteral("1");
    e.NumAdher = QStringLiteral(" 42 ");
    auto lignes = ConfirmerIdent(c.ctx, e);
    ASSERT_TRUE(lignes);
    EXPECT_EQ(lignes->mid(8, 5),
              (QStringList{QStringLiteral("Tapé"), QStringLiteral("00123456"), QStringLiteral("01"),
                           QStringLiteral("42"), QStringLiteral("003 ; Frais réels moins part AMO")}));
    // Rights open and no rule: rule 2; the professional's rules keep all their digits.
    e = charger(false);
    // This new state has no organisation number, so only the open rights can lead to a rule.
    e.chkDroitsAMC = true;
    lignes = ConfirmerIdent(c.ctx, e);
    ASSERT_TRUE(lignes);
    EXPECT_EQ(lignes->at(7), QStringLiteral("O ; Droits AMC ouverts"));
    EXPECT_EQ(lignes->at(12), QStringLiteral("002 ; Ticket modérateur"));
    e.fpCbRegle.choisir(e.fpCbRegle.indexParValeur(10000));
    lignes = ConfirmerIdent(c.ctx, e);
    ASSERT_TRUE(lignes);
    EXPECT_EQ(lignes->at(12), QStringLiteral("10000 ; (*) Ma règle"));
}

// The first activation reports true when the patient's part is shown, and the quality is then the
// insured, value 0. The second call must report false, or a choice made since could be undone each
// time the window comes back to the front. Without the option even the first call reports false.
TEST_F(IOP, PremiereActivation) {
    EtatIdent e = charger(true);
    EXPECT_TRUE(ActiverIdent(e));
    EXPECT_EQ(e.fpCbQualiteBen.valeurChoisie(), 0);
    EXPECT_FALSE(ActiverIdent(e)); // once only
    EtatIdent sans = charger(false);
    EXPECT_FALSE(ActiverIdent(sans));
}

} // namespace
