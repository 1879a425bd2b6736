/*
 * Runs the DVF and DVB commands against a simulated reader and compares the answer file they
 * write, line by line. A test builds a Commande, writes the card files into its reader and scripts
 * the messages and windows it expects; all this must be in place before executer(), after which
 * reponse() reads the result back. Some tests also read parameters 19 and 67, which keep traces of
 * the last card. The last tests on records and date hints call their function directly, without a
 * reader.
 */
#include "cards/CarteVoraraTest.h"
#include "cards/CommandesVorara.h"
#include "cards/DonneesCartes.h"
#include "cards/LecteurTest.h"
#include "cards/LectureVorara.h"
#include "cards/ui/Enregistrement.h"
#include "cards/ui/F_VIT_DebLect.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "foundation/Cp1252.h"
#include "support/ContexteCartes.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Holds the reader, the context and the request for one command. executer() calls ExecuterDVF for
// DVB as well, so the command code stored in the request is what tells the two apart.
struct Commande {
    LecteurTest lecteur;
    ContexteCartes t;
    explicit Commande(const char* code, std::int16_t option = 0, const char* date = "15/06/2005") {
        // The clock is fixed at 20 June 2005 so that "later than today" has a stable meaning and
        // the answers do not change with the day of the run.
        t.ctx.horloge.fixer(QDateTime(QDate(2005, 6, 20), QTime(10, 0)));
        EtatRequete& r = t.ctx.requete;
        r.CodeCommande = QLatin1String(code);
        r.OptionCommande = option;
        // Option 1 sets bit 0 alone, option 3 sets both bits, and 0 leaves both clear, which is
        // the case where the date window opens.
        r.OptionDVBit0 = option & 1;
        r.OptionDVBit1 = option & 2;
        r.DateReferenceDroits = QLatin1String(date);
    }
    // The answer file is named after the command, B_DVF.REP for DVF, and is decoded from
    // Windows-1252 so that accented text can be compared as QString.
    QString reponse() const {
        return cp1252::decoder(
            t.fichier(QStringLiteral("B_") + t.ctx.requete.CodeCommande + QStringLiteral(".REP")));
    }
    // Runs the command as the table does: the window shown through the
    // dialog layer unless option bit 0 read the card already.
    void executer() {
        EnregistrerCartes(t.ctx);
        ExecuterDVF(t.ctx);
    }
};

// A second beneficiary unlike the default one: no address, no AMO or AMC period, and two coverage
// periods, the second without an end date. On 15/06/2005 that open period applies, which is why
// the answers show 00300 and not 00100 as the current rights, and N for the mutual insurer.
BeneficiaireTest Enfant() {
    BeneficiaireTest b;
    b.prenom = "LEA";
    b.naissance = "20010301";
    b.qualite = "6";
    b.amc = "0099999997";
    b.adresse = "";
    b.bloc = {"0", "0", "2", "20040101", "20041231", "0", "0100", "20050101", "", "0", "0300"};
    return b;
}

// Adjacent literals join, so a line of the answer ends at CR LF and not where the source line
// does. A beneficiary record has 36 comma-separated fields: 9 for identity and current rights, 5
// coverage periods of 3, 3 AMO periods of 2 and 3 AMC periods of 2. Unused periods keep their
// commas, so a reader can count on fixed positions.
const char* const kDVF =
    "ERR0820 Lecture Carte Vorara OK sans Carte CPS\r\n"
    "175017512345614\r\n"
    "01 ; Régime général\r\n"
    "10 ; Assurés du régime général\r\n"
    "751 ; CPAM de Paris\r\n"
    "0123 ; Centre Gestionnaire\r\n"
    "A ; Immatriculation de l'Assuré\r\n"
    "02 Bénéficiaire(s)\r\n"
    "DURAND,PIERRE,15/01/1975,01,00 - Assuré,00100,12345678,O,,20050101,20051231,00100,,,,,,,,,,,,,"
    "20050101,20051231,,,,,20050101,20051231,,,,\r\n"
    "DURAND,LEA,01/03/2001,01,06 - Enfant,00300,99999997,N,,20040101,20041231,00100,20050101,,00300,,,,,,,,,"
    ",,,,,,,,,,,,\r\n"
    "*FINBENEF\r\n"
    "1 ; Génération de Carte Vorara\r\n"
    "0000000123 ; No de Série de Carte Vorara\r\n";

} // namespace

TEST(CommandeDVF, ReponseLigneParLigneSansFenetreDeDate) {
    // Bit 0 is set, so no window is scripted here.
    Commande c("DVF", 1);
    c.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({BeneficiaireTest{}, Enfant()}));
    c.executer();
    const QStringList lignes = c.reponse().split(QStringLiteral("\r\n"));
    const QStringList attendues = QString::fromUtf8(kDVF).split(QStringLiteral("\r\n"));
    // The loop below indexes the answer with the length of the expected text, so the sizes must
    // match first.
    ASSERT_EQ(lignes.size(), attendues.size());
    for (qsizetype i = 0; i < attendues.size(); ++i)
        EXPECT_EQ(lignes[i].toStdString(), attendues[i].toStdString()) << "ligne " << i + 1;
    // Both dates in the parameter are the reference date, 15/06/2005, and not the clock's
    // 20/06/2005. The number is stored without its key 14.
    EXPECT_EQ(parametres::LireParametre(c.t.ctx.bases, CodeParametre(19)),
              u"1750175123456 1506200515062005 LV0");
    EXPECT_EQ(parametres::LireParametre(c.t.ctx.bases, CodeParametre(67)), u"0000000123");
}

TEST(CommandeDVF, FenetreDeDateEtAbandon) {
    Commande c("DVF", 0, "20/06/2005");
    c.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({BeneficiaireTest{}}));
    // A date after today is refused, then a bad date, then the window is
    // cancelled: the abandon line is the answer.
    c.t.ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("Date de référence supérieure à la date du jour"),
                             QStringLiteral("Erreur"));
    c.t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Date d'exécution non valide"),
                             QStringLiteral("Erreur"));
    // The callback plays the user while the window is open, and its return value is the window's
    // result: 0 after a cancel, 1 after an accepted Ok.
    c.t.ihm->surFenetre(QStringLiteral("F_VIT_DebLect"), [](QObject& o) {
        auto& f = static_cast<F_VIT_DebLect&>(o);
        EXPECT_EQ(f.dateE1->text(), u"20");
        EXPECT_EQ(f.dateE3->text(), u"2005");
        // 21/06/2005 is one day after the fixed clock. The next try, 31/06/2005, fails as a date
        // because June has 30 days. The two messages scripted above follow this same order.
        f.dateE1->setText(QStringLiteral("21"));
        f.Ok_Click();
        f.dateE1->setText(QStringLiteral("31"));
        f.Ok_Click();
        f.reject();
        return 0;
    });
    c.executer();
    EXPECT_EQ(c.reponse(), u"ERR0999 Abandon du traitement par l'utilisateur\r\n");
}

TEST(CommandeDVF, AujourdhuiEstAccepteEtLaCarteAbsenteRepond) {
    // The reference date equals the fixed day, so the check must refuse strictly later dates and
    // let this one through to the card reading.
    Commande c("DVF", 0, "20/06/2005");
    // No card in the reader: the card-services failure is the answer.
    c.t.ihm->surFenetre(QStringLiteral("F_VIT_DebLect"), [](QObject& o) {
        static_cast<F_VIT_DebLect&>(o).Ok_Click();
        return 1;
    });
    c.executer();
    EXPECT_EQ(c.reponse(), u"ERRF002 F002 - Carte Vorara absente du lecteur.\r\n");
}

TEST(CommandeDVB, ChoixDUnBeneficiaireEtLignesDeDroits) {
    Commande c("DVB", 3);
    c.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({BeneficiaireTest{}, Enfant()}));
    // With a CPS card in the reader too, the first line is ERR0000; the successful runs without
    // this file expect ERR0820.
    c.lecteur.ecrire(QStringLiteral("cps.grp"),
                     CoderGroupeChamps(1, {"0", "8", "12345678", "9", "1", "A", "B"}));
    c.t.ihm->surFenetre(QStringLiteral("F_VORARA1"), [](QObject& o) {
        auto& f = static_cast<F_VORARA1&>(o);
        EXPECT_EQ(f.Liste_ben->rowCount(), 2);
        // The first row is chosen on opening, so the test has to move to row 1, counted from 0, to
        // get LEA, who is beneficiary 02 in the answer.
        EXPECT_EQ(f.Liste_ben->ligneChoisie(), 0);
        // The window drops the leading zeros of the serial number, while the answer keeps all ten
        // digits.
        EXPECT_EQ(f.NoSerieVorara->text(), u"No Série de la Carte Vorara : 123");
        f.Liste_ben->choisirLigne(1);
        // Read after the row change: the label must follow the chosen beneficiary.
        EXPECT_EQ(f.LabelTypeCMU->text(), u"(Gestion par la caisse AMO)");
        f.Ok_Click();
        return 1;
    });
    c.executer();
    const QStringList lignes = c.reponse().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 42); // 41 lines and the empty text after the last CR LF
    // Unused periods still print their line, so the answer keeps its length whatever the card
    // holds. After the chosen child's own lines, "DURAND,PIERRE,15/01/1975" comes from the first
    // beneficiary. The mutual number 0099999997 loses its two leading zeros.
    const QStringList attendues = {
        "ERR0000 Lecture Carte Vorara OK",
        "175017512345614",
        "01 ; Régime général",
        "10 ; Assurés du régime général",
        "751 ; CPAM de Paris",
        "0123 ; Centre Gestionnaire",
        "A ; Immatriculation de l'Assuré",
        "02 ; No de Bénéficiaire",
        "01 ; Rang Gemellaire",
        "DURAND",
        "LEA",
        "01/03/2001",
        "06 ; Enfant",
        "00300",
        "99999997",
        "N ; Droits Mutuelle Non Ouverts au 15/06/2005",
        "",
        "DURAND,PIERRE,15/01/1975",
        "DURAND",
        "",
        "",
        "",
        "",
        "",
        "N ; Pas d'ALD",
        "100,3 ; Soins particuliers exonérés",
        "",
        "01/01/2004,31/12/2004,00100 ; Periode de Droits  1",
        "01/01/2005,,00300 ; Periode de Droits  2",
        ",, ; Periode de Droits  3",
        ",, ; Periode de Droits  4",
        ",, ; Periode de Droits  5",
        ", ; Periode AMO 1",
        ", ; Periode AMO 2",
        ", ; Periode AMO 3",
        ", ; Periode AMC 1",
        ", ; Periode AMC 2",
        ", ; Periode AMC 3",
        "1 ; Génération de Carte Vorara",
        "0000000123 ; No de Série de Carte Vorara",
        "N",
    };
    for (qsizetype i = 0; i < attendues.size(); ++i)
        EXPECT_EQ(lignes[i].toStdString(), attendues[i].toStdString()) << "ligne " << i + 1;
}

// With a single beneficiary there is nothing to choose, so bit 0 alone leads to an answer without
// a window, unlike the two-beneficiary card of the next test.
TEST(CommandeDVB, UnSeulBeneficiaireSansAttendreEtSansCPS) {
    Commande c("DVB", 1);
    c.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({BeneficiaireTest{}}));
    c.executer();
    const QStringList lignes = c.reponse().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lignes[0], u"ERR0820 Lecture Carte Vorara OK Sans Carte CPS");
    EXPECT_EQ(lignes[7], u"01 ; No de Bénéficiaire");
    // The default AMC period runs from 01/01/2005 to 31/12/2005 and so contains the reference
    // date.
    EXPECT_EQ(lignes[15], u"O ; Droits Mutuelle Ouverts au 15/06/2005");
    // The one address field of the card becomes two lines; the padding spaces stay at the end of
    // the first.
    EXPECT_EQ(lignes[19], u"12 RUE DES LILAS                ");
    EXPECT_EQ(lignes[20], u"75019 PARIS");
    EXPECT_EQ(lignes[25], u"070,0 ; Pas d'exonération");
}

TEST(CommandeDVB, AnnulerLeChoixAbandonne) {
    Commande c("DVB", 1);
    c.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({BeneficiaireTest{}, Enfant()}));
    c.t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Aucun bénéficiaire"),
                             QStringLiteral("Attention !!"));
    c.t.ihm->surFenetre(QStringLiteral("F_VORARA1"), [](QObject& o) {
        auto& f = static_cast<F_VORARA1&>(o);
        // Row -1 clears the choice, so Ok answers with the scripted message and leaves the window
        // open for the cancel that follows.
        f.Liste_ben->choisirLigne(-1);
        f.Ok_Click();
        f.reject();
        return 0;
    });
    c.executer();
    EXPECT_EQ(c.reponse(), u"ERR0999 Abandon du traitement par l'utilisateur\r\n");
    // Nothing is recorded as the last card read.
    EXPECT_EQ(parametres::LireParametre(c.t.ctx.bases, CodeParametre(19)), u"");
}

// The comma inside the label would make a 37th field. It becomes a space, next to the one already
// there, hence the two spaces expected; the outer spaces are trimmed.
TEST(EnregistrementBeneficiaireDVF, LibelleAvecVirgulesGarde36Champs) {
    ContexteCartes t;
    ASSERT_TRUE(t.ctx.bases.BaseDico
                    .executer(QStringLiteral("UPDATE \"qualité\" SET \"Libellé\" = ' Enfant, mineur ' WHERE "
                                             "\"Code\" = '06'"))
                    .ok());
    // The card data is filled by hand, without a reader. Beneficiaries are numbered from 1, and
    // quality 6 is looked up as code '06'.
    Cartes(t.ctx).NbBeneficiaires = 1;
    Cartes(t.ctx).BeneficiaireCarte[1].Qualite = 6;
    const QString e = EnregistrementBeneficiaireDVF(t.ctx, 1);
    EXPECT_EQ(e.split(u',').size(), 36);
    EXPECT_TRUE(e.contains(QStringLiteral("06 - Enfant  mineur"))) << e.toStdString();
}

// Card texts with a line break, a comma or a ";": every answer keeps one
// line per field and DVF's records their 36 fields; no card text forges a
// "*FINBENEF" line.
TEST(CommandeDVF, TextesDeLaCarteRestentSurLeurLigne) {
    // CR, LF and tab each become one space, so a CR LF pair leaves two. A comma is replaced as
    // well in the names, while the ";" of the mutual data stays as it is in the DVB answer.
    BeneficiaireTest b;
    b.nom = "DU\r\n*FINBENEF\r\nRAND";
    b.prenom = "PIE,RRE";
    b.donneeAmc = "A;B\tC";
    b.adresse = "12 RUE\r\nDES LILAS";
    const QByteArray g40 =
        CoderGroupeChamps(40, {"1", "00\n01", "A", "1750175123456", "14", "01", "751", "0123", "1;0"});
    for (const char* commande : {"DVF", "DVB"}) {
        SCOPED_TRACE(commande);
        Commande c(commande, 1);
        const bool dvf = QByteArray(commande) == "DVF";
        // DVB gets one beneficiary so that no choice window opens; DVF lists them all and can take
        // two.
        c.lecteur.ecrire(
            QStringLiteral("vorara.grp"),
            CarteVorara(dvf ? QList<BeneficiaireTest>{b, Enfant()} : QList<BeneficiaireTest>{b}, g40));
        c.executer();
        const QStringList lignes = c.reponse().split(QStringLiteral("\r\n"));
        if (dvf) {
            // 13 lines plus the empty text after the last CR LF.
            ASSERT_EQ(lignes.size(), 14) << c.reponse().toStdString();
            // Whole lines are counted: the end marker inside a name does not match, so just the
            // real one is left.
            EXPECT_EQ(lignes.count(QStringLiteral("*FINBENEF")), 1);
            EXPECT_EQ(lignes[8].split(u',').size(), 36);
            EXPECT_TRUE(lignes[8].startsWith(QStringLiteral("DU  *FINBENEF  RAND,PIE RRE,")))
                << lignes[8].toStdString();
            EXPECT_EQ(lignes[12], QStringLiteral("00 01 ; No de Série de Carte Vorara"));
        } else {
            // The one beneficiary chosen without waiting: 40 lines.
            ASSERT_EQ(lignes.size(), 1 + 40 + 1) << c.reponse().toStdString();
            EXPECT_EQ(lignes[9], QStringLiteral("DU  *FINBENEF  RAND"));
            EXPECT_EQ(lignes[16], QStringLiteral("A;B C"));
            EXPECT_EQ(lignes[17], QStringLiteral("DU  *FINBENEF  RAND,PIE RRE,15/01/1975"));
            EXPECT_EQ(lignes[19], QStringLiteral("12 RUE  DES LILAS"));
        }
        EXPECT_EQ(parametres::LireParametre(c.t.ctx.bases, CodeParametre(67)), u"00 01");
    }
}

TEST(IndicationsDateReference, SelonLaSpecialite) {
    ContexteCartes t;
    // Specialty 36 is given the code @C@ before the loop, because its expected hint depends on
    // this table row.
    ASSERT_TRUE(t.ctx.bases.BaseDico
                    .executer(QStringLiteral("UPDATE \"Reglementation_TABLE_2\" SET \"Codes Prestations\" = "
                                             "' @C@ ' WHERE \"Code Specialite\" = 36"))
                    .ok());
    struct Cas {
        std::int16_t specialite;
        const char *h0, *h1, *h2;
    };
    // Leading, trailing and double spaces are part of the expected hints. Unused lines must be
    // empty.
    const Cas cas[] = {
        {19, "Si actes PRO, SPR, ORT, TO: saisir la date ", "d'achèvement des travaux, sinon saisir la date",
         "des actes (date de l'acte le plus ancien)"},
        {18, "Si actes PRO, SPR: saisir la date ", "d'achèvement des travaux, sinon saisir la date",
         "des actes (date de l'acte le plus ancien)"},
        {36, "", "Saisir la date des actes", ""},
        {21, "", "Saisir la date de prescription", ""},
        {24, "actes isolés : saisir la date des actes", "actes en série : saisir date de prescription", ""},
        {1, "Saisir la date des actes  (date de l'acte", "le plus ancien si succession d'actes",
         "pratiqués à des dates différentes)"},
    };
    for (const Cas& c : cas) {
        const auto h = IndicationsDateReference(t.ctx, c.specialite);
        EXPECT_EQ(h[0].toStdString(), c.h0) << c.specialite;
        EXPECT_EQ(h[1].toStdString(), c.h1) << c.specialite;
        EXPECT_EQ(h[2].toStdString(), c.h2) << c.specialite;
    }
}
