// Reading of the professional's card: the stored reading (LPS) in one
// transaction with its answer, and the listing (LPN), against the simulated
// card services.
#include "LecteurTest.h"
#include "cards/ChoixSituation.h"
#include "cards/GroupesInformation.h"
#include "cards/LectureCPS.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "platform/db/TableParCle.h"
#include "support/ContexteCartes.h"
#include "support/OctetsFichier.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Group 1 of the card, the holder: card type first, then the number 75101234 and the 5 that the
// reading joins to it, giving 751012345.
QByteArray Porteur(const QByteArray& typeCarte = "0") {
    return CoderGroupeChamps(1, {typeCarte, "8", "75101234", "5", "22", "MARTIN", "PAUL"});
}

// Group 2, one billing situation of 21 fields. The number is a raw byte, not a digit: Situation(3)
// stores byte 0x03, which the answer prints as 3. The parameters are the fields the tests vary:
// the speciality is field 14, the rights to sign an FSE and a LOT are fields 20 and 21. The
// billing number 75112345 is followed by 6, which gives 751123456 in the answer.
QByteArray Situation(char numero, const QByteArray& specialite = "01", const QByteArray& fse = "1",
                     const QByteArray& lot = "1", const QByteArray& facturation = "75112345") {
    return CoderGroupeChamps(2, {QByteArray(1, numero),
                                 "0",
                                 "1",
                                 "31",
                                 "4",
                                 "75101234",
                                 "5",
                                 "CABINET MARTIN",
                                 facturation,
                                 "6",
                                 "",
                                 "",
                                 "1",
                                 specialite,
                                 "10",
                                 "1",
                                 "0",
                                 "0",
                                 "0",
                                 fse,
                                 lot});
}

// A test puts a card in the reader, calls the reading itself, then compares the answer file, the
// PARAMETRES rows and the SITUATION_MEDECIN rows. The choice window is replaced by a callback that
// counts its openings in choix and answers with numeroChoisi, so a test sets that number before
// reading.
struct LectureCPSTest : ::testing::Test {
    ContexteCartes c;
    LecteurTest lecteur;
    int choix = 0;
    std::int32_t numeroChoisi = 0;
    FenetresLectureCPS fenetres;

    LectureCPSTest() {
        c.ctx.requete.CodeCommande = QStringLiteral("LPS");
        // Number 0: the window is closed without a choice.
        fenetres.choisirSituation = [this] {
            ++choix;
            if (numeroChoisi == 0) return false;
            EnregistrerChoixSituation(c.ctx, numeroChoisi);
            return true;
        };
    }
    void carte(const QByteArray& octets) { lecteur.ecrire("cps.grp", octets); }
    // The answer as one entry a line. The closing line break leaves an empty last entry, which is
    // dropped so that sizes count real lines; an empty file gives an empty list.
    QStringList reponse(const char* nom = "B_LPS.REP") {
        QStringList l =
            QString::fromLatin1(c.fichier(QString::fromLatin1(nom))).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    QString parametre(int code) { return parametres::LireParametre(c.ctx.bases, CodeParametre(code)); }
    int nbSituations() {
        db::Recordset rs;
        c.ctx.bases.BaseLocale.ouvrirRequete(QStringLiteral("SELECT * FROM SITUATION_MEDECIN"), {}, rs);
        return rs.nombreEnregistrements();
    }
    // An earlier reading: situation 7 and PARAMETRES 6 = 7.
    void lectureAnterieure() {
        carte(Porteur() + Situation(7));
        LectureCPS(c.ctx, fenetres);
        ASSERT_EQ(parametre(6), QStringLiteral("7"));
    }
};

// One situation is taken without asking. The answer has 27 lines: 8 for the holder and the
// selection, 18 for the situation, and the end marker. Situation lines therefore start at index 8,
// and index 8 + 13 = 21 is the FSE right.
TEST_F(LectureCPSTest, UneSituationEnregistreeEtRepondue) {
    carte(Porteur() + Situation(3, "01", "1", "0"));
    c.ctx.requete.CodePorteurCPS = QStringLiteral("1234");
    LectureCPS(c.ctx, fenetres);

    const QStringList l = reponse();
    ASSERT_EQ(l.size(), 8 + 18 + 1) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("ERR0000"));
    EXPECT_EQ(l[1], QStringLiteral("75 1 01234 5"));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("00 ; ")));
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("8 ; ")));
    EXPECT_TRUE(l[4].startsWith(QStringLiteral("22 ; ")));
    EXPECT_EQ(l[5], QStringLiteral("MARTIN"));
    EXPECT_EQ(l[6], QStringLiteral("PAUL"));
    EXPECT_EQ(l[7], QStringLiteral("3 ; Situation D'exercice Selectionnée"));
    EXPECT_EQ(l[8], QStringLiteral("3 ; N° Logique Situation D'exercice "));
    EXPECT_EQ(l[10], QStringLiteral("751012345 ; No Identification Structure"));
    EXPECT_EQ(l[13], QStringLiteral("751123456  ; NoIdentification Facturation"));
    EXPECT_EQ(l[16], QStringLiteral("10 ; Zone A: France métropolitaine"));
    EXPECT_EQ(l[21], QStringLiteral("OUI ; Habilitation Signer FSE"));
    EXPECT_EQ(l[22], QStringLiteral("NON ; Habilitation Signer LOT"));
    EXPECT_EQ(l[25], QStringLiteral("31 ; SecteurActivite"));
    EXPECT_EQ(l.last(), QStringLiteral("*FINCPS"));

    EXPECT_EQ(choix, 0);
    EXPECT_EQ(nbSituations(), 1);
    // PARAMETRES 6 holds the selected situation, 1 the holder's number with its last digit, 78 the
    // card type, and 12 the name and first name joined by @.
    EXPECT_EQ(parametre(6), QStringLiteral("3"));
    EXPECT_EQ(parametre(1), QStringLiteral("751012345"));
    EXPECT_EQ(parametre(78), QStringLiteral("0"));
    EXPECT_EQ(parametre(12), QStringLiteral("MARTIN@PAUL"));
    EXPECT_TRUE(parametre(7).endsWith(QStringLiteral("MARTIN PAUL"))) << parametre(7).toStdString();
    EXPECT_EQ(c.ctx.requete.SpecialitePS, 1);
    // The secret is gone once the card is read.
    EXPECT_TRUE(c.ctx.requete.CodePorteurCPS.isEmpty());
    EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
}

TEST_F(LectureCPSTest, PlusieursSituationsDemandentLeChoixEtSontRangeesParNumero) {
    // Leaves situation 7 in the base, so that the count of 2 below proves a replacement; an
    // addition would give 3.
    lectureAnterieure();
    carte(Porteur() + Situation(2) + Situation(1));
    numeroChoisi = 2;
    LectureCPS(c.ctx, fenetres);
    const QStringList l = reponse();
    EXPECT_EQ(choix, 1);
    ASSERT_EQ(l.size(), 8 + 36 + 1);
    EXPECT_EQ(l[7], QStringLiteral("2 ; Situation D'exercice Selectionnée"));
    EXPECT_EQ(l[8], QStringLiteral("1 ; N° Logique Situation D'exercice "));
    EXPECT_EQ(l[26], QStringLiteral("2 ; N° Logique Situation D'exercice "));
    // The card's situations replace the earlier ones.
    EXPECT_EQ(nbSituations(), 2);
    EXPECT_EQ(parametre(6), QStringLiteral("2"));
}

// Whatever is refused is not stored: the answer tells what the base holds.
TEST_F(LectureCPSTest, LectureRefuseeNeLaisseRienEnBase) {
    struct Cas {
        const char* nom;
        QByteArray carte;
        const char* debutReponse;
    };
    QByteArray neuf = Porteur();
    // Nine is one more than the limit of 8 that the refusal states.
    for (char n = 1; n <= 9; ++n)
        neuf += Situation(n);
    const std::vector<Cas> cas = {
        {"spécialité non gérée", Porteur() + Situation(1, "30"), "ERR0999   Spécialité de PS (30) non gérée"},
        {"neuf situations", neuf, "ERR0999 La carte CPS porte plus de 8 situations"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        // Run again for each case, so both start from the same stored situation 7 whatever the
        // case before did.
        lectureAnterieure();
        const QString avant = parametre(1);
        carte(k.carte);
        // Of the two refusals, only the speciality one is expected to open a window; the other is
        // told by the answer file alone.
        if (QByteArray(k.nom).startsWith("spéc"))
            c.ihm->attendreMessage(Reponse::OK, QStringLiteral("ne gère pas la spécialité 30"),
                                   QStringLiteral("Lecture Carte Professionel de Santé"));
        LectureCPS(c.ctx, fenetres);
        const QStringList l = reponse();
        ASSERT_EQ(l.size(), 1);
        EXPECT_TRUE(l[0].startsWith(QString::fromUtf8(k.debutReponse))) << l[0].toStdString();
        EXPECT_EQ(nbSituations(), 1);
        EXPECT_EQ(parametre(6), QStringLiteral("7"));
        EXPECT_EQ(parametre(1), avant);
        EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
        // Speciality 1 comes from the earlier reading: the refused 30 must not stay in the
        // request.
        EXPECT_EQ(c.ctx.requete.SpecialitePS, 1);
    }
}

TEST_F(LectureCPSTest, ChoixDeSituationFermeSansChoixAbandonne) {
    // The earlier selection (7) is one of the card's situations: it must
    // not pass for the choice.
    lectureAnterieure();
    carte(Porteur("0") + Situation(7) + Situation(8));
    numeroChoisi = 0;
    LectureCPS(c.ctx, fenetres);
    // One opening proves that the reading did ask and did not settle for the stored 7.
    EXPECT_EQ(choix, 1);
    EXPECT_EQ(reponse(), QStringList{QStringLiteral("ERR0999 Abandon du traitement par l'utilisateur")});
    EXPECT_EQ(nbSituations(), 1);
    EXPECT_EQ(parametre(6), QStringLiteral("7"));
    EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
}

// A CPE outside a health centre that lets it update the billing context:
// the whole answer, nothing stored.
TEST_F(LectureCPSTest, CPEHorsCentreDeSanteRepondSansRienEnregistrer) {
    // PARAMETRES 90 is tried at both values while 99 is left alone: 90 at 1 does not suffice for
    // storing. The next test sets both.
    for (const char* centre : {"0", "1"}) {
        SCOPED_TRACE(centre);
        lectureAnterieure();
        parametres::EcrireParametre(c.ctx.bases, CodeParametre(90), QString::fromLatin1(centre));
        carte(Porteur("2") + Situation(1));
        LectureCPS(c.ctx, fenetres);
        const QStringList l = reponse();
        ASSERT_EQ(l.size(), 8 + 18 + 1);
        EXPECT_EQ(l[0], QStringLiteral("ERR0000"));
        EXPECT_EQ(l[2], QStringLiteral("02 ; Carte de Personnel d'Établissement (CPE)"));
        // The answer names situation 1 as selected although the base keeps 7: the selection serves
        // this answer only.
        EXPECT_EQ(l[7], QStringLiteral("1 ; Situation D'exercice Selectionnée"));
        EXPECT_EQ(l.last(), QStringLiteral("*FINCPS"));
        EXPECT_EQ(parametre(6), QStringLiteral("7"));
        // 78 still holds the type 0 of the earlier card, not the CPE's 2.
        EXPECT_EQ(parametre(78), QStringLiteral("0"));
        EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
    }
}

// With 90 and 99 both at 1 the CPE is stored: 78 takes its card type 2, and the one row in the
// base comes from this reading, since no other came before it.
TEST_F(LectureCPSTest, CPEEnregistreeEnCentreDeSante) {
    parametres::EcrireParametre(c.ctx.bases, CodeParametre(90), QStringLiteral("1"));
    parametres::EcrireParametre(c.ctx.bases, CodeParametre(99), QStringLiteral("1"));
    carte(Porteur("2") + Situation(1));
    LectureCPS(c.ctx, fenetres);
    EXPECT_EQ(reponse().value(0), QStringLiteral("ERR0000"));
    EXPECT_EQ(parametre(78), QStringLiteral("2"));
    EXPECT_EQ(nbSituations(), 1);
}

// Row 31 follows the billing number when row 30 is TE or TP. The number 75112345 with its 6 makes
// 751123456, padded on the left with zeros to 14 characters: 00000751123456. With the type XX the
// old value stays, and a missing row is not created.
TEST_F(LectureCPSTest, NumeroEmetteurSuitLaFacturationSelonLeType) {
    struct Cas {
        const char* type;
        bool ligne31;
        const char* attendu; // nullptr: no row 31
    };
    const std::vector<Cas> cas = {
        {"TE", true, "00000751123456"},
        {"TP", true, "00000751123456"},
        {"XX", true, "ancien"},
        {"TE", false, nullptr},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.type);
        // The cases share one base: without this, the row left by the case before would still be
        // there for the one that expects none.
        c.ctx.bases.BaseLocale.executer(QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 31"));
        parametres::EcrireParametre(c.ctx.bases, CodeParametre(30), QString::fromLatin1(k.type));
        if (k.ligne31) parametres::EcrireParametre(c.ctx.bases, CodeParametre(31), QStringLiteral("ancien"));
        carte(Porteur() + Situation(1));
        LectureCPS(c.ctx, fenetres);
        const auto v = db::valeurParCle(c.ctx.bases.BaseLocale, QStringLiteral("PARAMETRES"), {31},
                                        QStringLiteral("Libelle"));
        if (k.attendu)
            EXPECT_EQ(v.value_or(db::Valeur()).texte(), QString::fromLatin1(k.attendu));
        else
            EXPECT_FALSE(v.has_value());
    }
}

// The codes F001, F004 and F005 lead to the offer to read again, F011 does not. Once the offer is
// declined, the code itself ends up in the answer, as in ERRF001 followed by a blank, and the
// earlier reading stays in the base.
TEST_F(LectureCPSTest, EchecsDesServicesDeCarte) {
    lectureAnterieure();
    struct Cas {
        const char* code;
        bool question;
    };
    for (const Cas& k : std::vector<Cas>{{"F001", true}, {"F004", true}, {"F005", true}, {"F011", false}}) {
        SCOPED_TRACE(k.code);
        lecteur.forcer("SSV_LireCartePS", k.code);
        if (k.question)
            c.ihm->attendreMessage(Reponse::Non,
                                   QStringLiteral("Souhaitez vous ré-essayer la lecture CPS ? "),
                                   QStringLiteral("Fonction SSV : Lecture CPS"));
        LectureCPS(c.ctx, fenetres);
        const QStringList l = reponse();
        ASSERT_EQ(l.size(), 1);
        EXPECT_TRUE(l[0].startsWith(QStringLiteral("ERR") + QString::fromLatin1(k.code) + u' '))
            << l[0].toStdString();
        EXPECT_EQ(nbSituations(), 1);
        EXPECT_EQ(parametre(6), QStringLiteral("7"));
        c.ihm->verifier();
    }
}

// An answer the card services give as a success but that holds no usable
// card is an unreadable card: nothing of the earlier professional is
// overwritten, for LPS as for LPN.
TEST_F(LectureCPSTest, ReponseInutilisableEstUneCarteIllisible) {
    struct Cas {
        const char* nom;
        QByteArray reponse;
    };
    const QByteArray complete = Porteur() + Situation(3);
    const std::vector<Cas> cas = {
        {"vide", {}},
        {"octets quelconques", QByteArray::fromHex("8f13a0ff0042c7")},
        {"coupée dans un groupe", complete.chopped(5)},
        {"sans porteur", Situation(3)},
        {"porteur sans numéro", CoderGroupeChamps(1, {"0", "8", "", "5", "22", "MARTIN", "PAUL"})},
        {"situation sans numéro", Porteur() + CoderGroupeChamps(2, {"", "0", "1"})},
        // A card that bills under no situation: its identity would replace
        // the professional's for nothing.
        {"aucune situation", Porteur()},
        {"octets après le dernier groupe", complete + "\x01"},
    };
    lectureAnterieure();
    const QList<int> codes = {1, 3, 4, 6, 7, 12, 78};
    QStringList avant;
    for (int code : codes)
        avant << parametre(code);
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        // This replaces what the services return, while cps.grp still holds the valid card of
        // situation 7. The refusal can therefore come only from the content of the answer.
        lecteur.ecrire("reponses/SSV_LireCartePS/zone1.bin", k.reponse);
        for (const char* commande : {"LPS", "LPN"}) {
            c.ctx.requete.CodeCommande = QString::fromLatin1(commande);
            if (QByteArray(commande) == "LPS")
                LectureCPS(c.ctx, fenetres);
            else
                LectureCPS_LPN(c.ctx, fenetres);
            EXPECT_EQ(
                reponse(QByteArray("B_").append(commande).append(".REP").constData()),
                QStringList{QStringLiteral("ERRF011 F011 - Carte ou fichier de configuration illisible.")});
        }
        QStringList apres;
        for (int code : codes)
            apres << parametre(code);
        EXPECT_EQ(apres, avant);
        EXPECT_EQ(nbSituations(), 1);
        EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
    }
}

// Card texts go into lines the host reads one value a line, and into
// "name@first name": a line break, a ";" or an "@" from the card becomes a
// blank.
TEST_F(LectureCPSTest, TextesDeLaCarteRestentSurLeurLigne) {
    // The two characters of the line break each become a blank, hence the two blanks inside the
    // name. The raison sociale carries a line break followed by the end marker: if the break were
    // kept, the host would read a false *FINCPS line.
    carte(CoderGroupeChamps(1, {"0", "8", "75101234", "5", "22", "MAR\r\nTIN", "P@UL;X"}) +
          CoderGroupeChamps(2, {QByteArray(1, 3),
                                "0",
                                "1",
                                "31",
                                "4",
                                "75101234",
                                "5",
                                "CABINET\n*FINCPS;X",
                                "75112345",
                                "6",
                                "",
                                "",
                                "1",
                                "01",
                                "10",
                                "1",
                                "0",
                                "0",
                                "0",
                                "1",
                                "1"}));
    LectureCPS(c.ctx, fenetres);
    const QStringList l = reponse();
    ASSERT_EQ(l.size(), 8 + 18 + 1) << l.join(u'|').toStdString();
    EXPECT_EQ(l[5], QStringLiteral("MAR  TIN"));
    // The @ stays here, where it separates nothing; in PARAMETRES 12, where it joins name and
    // first name, it becomes a blank.
    EXPECT_EQ(l[6], QStringLiteral("P@UL X"));
    EXPECT_EQ(l[11], QStringLiteral("CABINET *FINCPS X ; Raison Sociale"));
    EXPECT_EQ(parametre(12), QStringLiteral("MAR  TIN@P UL X"));
    EXPECT_FALSE(parametre(7).contains(u'\n'));
}

// After a wrong code the retry asks for the code: the same wrong code
// presented again would use up the card's tries.
TEST_F(LectureCPSTest, CodePorteurFauxPuisNouveauCode) {
    // The simulated card is checked against this code: 1234 is refused with F004 and 4321 passes.
    lecteur.ecrire("codeporteur.txt", "4321\r\n");
    carte(Porteur() + Situation(1));
    c.ctx.requete.CodePorteurCPS = QStringLiteral("1234");
    int saisies = 0;
    // Plays the entry window: it puts the new code in the request and returns true, which lets the
    // reading try again.
    fenetres.saisirCodePorteur = [&] {
        ++saisies;
        // The refused code is gone before the entry opens.
        EXPECT_TRUE(c.ctx.requete.CodePorteurCPS.isEmpty());
        c.ctx.requete.CodePorteurCPS = QStringLiteral("4321");
        return true;
    };
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Souhaitez vous ré-essayer"));
    LectureCPS(c.ctx, fenetres);
    EXPECT_EQ(saisies, 1);
    EXPECT_EQ(reponse().value(0), QStringLiteral("ERR0000"));
    EXPECT_TRUE(c.ctx.requete.CodePorteurCPS.isEmpty());
    c.ihm->verifier();
}

TEST_F(LectureCPSTest, CodePorteurFauxNouvelleSaisieAnnulee) {
    lecteur.ecrire("codeporteur.txt", "4321\r\n");
    carte(Porteur() + Situation(1));
    c.ctx.requete.CodePorteurCPS = QStringLiteral("1234");
    // The user agrees to retry but closes the entry. With no code to present, the reading ends on
    // the F004 it already had.
    fenetres.saisirCodePorteur = [] { return false; };
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Souhaitez vous ré-essayer"));
    LectureCPS(c.ctx, fenetres);
    EXPECT_TRUE(reponse().value(0).startsWith(QStringLiteral("ERRF004 ")));
    c.ihm->verifier();
}

TEST_F(LectureCPSTest, CodePorteurFauxPuisAbandon) {
    lecteur.ecrire("codeporteur.txt", "4321\r\n");
    carte(Porteur() + Situation(1));
    c.ctx.requete.CodePorteurCPS = QStringLiteral("1234");
    // Declining ends the reading, so no entry callback is supplied. The refused code must still be
    // wiped, even though the reading failed.
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("réintroduire votre carte CPS"));
    LectureCPS(c.ctx, fenetres);
    EXPECT_TRUE(reponse().value(0).startsWith(QStringLiteral("ERRF004 ")));
    EXPECT_TRUE(c.ctx.requete.CodePorteurCPS.isEmpty());
}

// The retry reads the card again: here the card is inserted while the
// question is shown.
class DialoguesInsertion : public DialoguesDeTest {
public:
    std::function<void()> pendantQuestion;
    // The hook runs before the base class gives the scripted answer, so whatever it changes is in
    // place when the reading resumes. With no hook set, this is the plain test dialogue.
    Reponse message(const dialogues::Message& m) override {
        if (pendantQuestion) pendantQuestion();
        return DialoguesDeTest::message(m);
    }
};

TEST_F(LectureCPSTest, NouvelEssaiApresCarteAbsente) {
    // Takes the place of the context's own dialogue, so expectations and the final check go to
    // this object and no longer to c.ihm.
    auto ihm = std::make_shared<DialoguesInsertion>();
    c.ctx.dialogues = ihm;
    // The reader starts empty; situation 4 exists only from the question on, so its number in the
    // answer proves a second reading.
    ihm->pendantQuestion = [this] { carte(Porteur() + Situation(4)); };
    ihm->attendreMessage(Reponse::Oui, QStringLiteral("Souhaitez vous ré-essayer"));
    LectureCPS(c.ctx, fenetres);
    EXPECT_EQ(reponse().value(0), QStringLiteral("ERR0000"));
    EXPECT_EQ(reponse().value(7), QStringLiteral("4 ; Situation D'exercice Selectionnée"));
    EXPECT_EQ(parametre(6), QStringLiteral("4"));
    ihm->verifier();
}

// While the card is being read, the answer of an earlier run is already
// replaced by a failure: a reading cut off there never leaves the host an
// old success.
TEST_F(LectureCPSTest, PendantLaLectureLaReponseEstDejaUnEchec) {
    using Lecture = void (*)(ContexteExecution&, const FenetresLectureCPS&);
    const struct {
        const char* commande;
        const char* fichier;
        Lecture lire;
    } cas[] = {{"LPS", "B_LPS.REP", LectureCPS}, {"LPN", "B_LPN.REP", LectureCPS_LPN}};
    for (const auto& k : cas) {
        c.ctx.requete.CodeCommande = QLatin1String(k.commande);
        // Stages the leftover of an earlier success, the very content that must be gone by the
        // time the question appears.
        test::ecrireOctets(c.ctx.requete.RepEchange + QLatin1String(k.fichier), "ERR0000\r\n*FINCPS\r\n");
        auto ihm = std::make_shared<DialoguesInsertion>();
        c.ctx.dialogues = ihm;
        QStringList pendant;
        // No card is in the reader, so the reading stops at the question. The hook reads the
        // answer file at that moment, which catches the provisional line before the final one
        // replaces it.
        ihm->pendantQuestion = [&] { pendant = reponse(k.fichier); };
        ihm->attendreMessage(Reponse::Non, QStringLiteral("Souhaitez vous ré-essayer"));
        k.lire(c.ctx, fenetres);
        EXPECT_EQ(pendant, QStringList{QStringLiteral("ERR0999 Lecture CPS interrompue")}) << k.commande;
        // Once the retry is declined, the provisional ERR0999 gives way to the real cause, F001.
        EXPECT_TRUE(reponse(k.fichier).value(0).startsWith(QStringLiteral("ERRF001 "))) << k.commande;
        ihm->verifier();
    }
}

// Unlike LPS, the listing keeps the card's order: 2 at index 8, then 1 at index 26. With two
// situations it still opens no choice window and names none as selected, and the situation 7
// stored before stays.
TEST_F(LectureCPSTest, ListeLPNDansLOrdreDeLaCarteSansRienEnregistrer) {
    lectureAnterieure();
    c.ctx.requete.CodeCommande = QStringLiteral("LPN");
    // An empty FSE right and a LOT right of 0 on the same situation show that 0 refuses and empty
    // does not.
    carte(Porteur() + Situation(2, "01", "", "0") + Situation(1));
    LectureCPS_LPN(c.ctx, fenetres);
    const QStringList l = reponse("B_LPN.REP");
    ASSERT_EQ(l.size(), 8 + 36 + 1);
    EXPECT_EQ(l[0], QStringLiteral("ERR0000"));
    EXPECT_EQ(l[7], QStringLiteral(" ; Aucune situation d'exercice sélectionnée"));
    EXPECT_EQ(l[8], QStringLiteral("2 ; N° Logique Situation D'exercice "));
    EXPECT_EQ(l[13], QStringLiteral("751123456  ; NoIdentification Facturation"));
    // An empty right is not a refusal in the listing.
    EXPECT_EQ(l[21], QStringLiteral("OUI ; Habilitation Signer FSE"));
    EXPECT_EQ(l[22], QStringLiteral("NON ; Habilitation Signer LOT"));
    EXPECT_EQ(l[26], QStringLiteral("1 ; N° Logique Situation D'exercice "));
    EXPECT_EQ(l.last(), QStringLiteral("*FINCPS"));
    EXPECT_EQ(choix, 0);
    EXPECT_EQ(parametre(6), QStringLiteral("7"));
    EXPECT_EQ(nbSituations(), 1);
}

// F011 brings no offer to retry, so no window is expected. A failed listing is one line, without
// the end marker.
TEST_F(LectureCPSTest, EchecLPN) {
    c.ctx.requete.CodeCommande = QStringLiteral("LPN");
    lecteur.forcer("SSV_LireCartePS", "F011");
    LectureCPS_LPN(c.ctx, fenetres);
    const QStringList l = reponse("B_LPN.REP");
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("ERRF011 ")));
}

// The number is cut from the right: one digit, then five, then one, and the rest in front. A
// shorter number is first filled with zeros to nine digits, so 12345 becomes 000012345 and prints
// as 00 0 01234 5. With ten digits the front part grows to three: 123 4 56789 0. An empty value,
// or one holding a letter, comes back unchanged.
TEST(MotifNumeroPS, Groupes) {
    const std::vector<std::pair<const char*, const char*>> cas = {
        {"751012345", "75 1 01234 5"},
        {"12345", "00 0 01234 5"},
        {"1234567890", "123 4 56789 0"},
        {"", ""},
        {"12A45", "12A45"},
    };
    for (const auto& [valeur, attendu] : cas)
        EXPECT_EQ(MotifNumeroPS(QString::fromLatin1(valeur)), QString::fromLatin1(attendu)) << valeur;
}

} // namespace
