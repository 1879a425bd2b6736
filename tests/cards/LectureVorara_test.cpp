/*
 * Checks the reading of rights from a Vorara card, from the bytes in the simulated reader to its
 * results: the return code, the beneficiaries held in the context, and what is written for the
 * host and the portable reader. Each test builds a Lecture, puts a card or a forced answer in its
 * reader, then runs the reading. Mode L answers failures in a file and stores rows, while mode F
 * hands the code back without windows or rows. When the rights function answers F022, mode L falls
 * back to the full reading after a warning.
 */
#include "cards/CarteVoraraTest.h"
#include "cards/CommandesVorara.h"
#include "cards/DonneesCartes.h"
#include "cards/LecteurTest.h"
#include "cards/LectureVorara.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Parametres.h"
#include "platform/db/TableParCle.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

// Passed as both dates of the reading and set five days before the fixed clock, so a value taken
// from the wrong one shows: the rows carry 20050615, the warning's date is 20050620.
const QDate k15Juin2005(2005, 6, 15);

// The reader is declared first, so the variable points at its folder before the context is built
// and until after it is destroyed.
struct Lecture {
    LecteurTest lecteur;
    ContexteCartes t;
    Lecture() {
        t.ctx.horloge.fixer(QDateTime(QDate(2005, 6, 20), QTime(10, 0)));
        t.ctx.requete.DateReferenceDroits = QStringLiteral("15/06/2005");
    }
    int lignesTLA() {
        db::Recordset rs;
        EXPECT_TRUE(
            t.ctx.bases.BaseGroupe.ouvrirRequete(QStringLiteral("SELECT * FROM BeneficiairesTLA"), {}, rs)
                .ok());
        return rs.nombreEnregistrements();
    }
};

// A child without an AMC period. The children share one birth date, so the rank is what keeps
// twins apart.
BeneficiaireTest Enfant(const char* prenom, const char* rang) {
    BeneficiaireTest b;
    b.prenom = prenom;
    b.naissance = "20010610";
    b.rang = rang;
    b.qualite = "6";
    b.amc = "";
    b.bloc = {"1", "20050101", "20051231", "0", "1", "", "", "0", "0100"};
    return b;
}

} // namespace

TEST(LectureDroitsVorara, TroisBeneficiairesEnModeCommande) {
    Lecture l;
    l.lecteur.ecrire(QStringLiteral("vorara.grp"),
                     CarteVorara({BeneficiaireTest{}, Enfant("LUCAS", "1"), Enfant("EMMA", "2")}));
    ContexteExecution& ctx = l.t.ctx;
    // No CPS in the reader: the rights come with 0xF001.
    EXPECT_EQ(LectureDroitsVorara(ctx, k15Juin2005, k15Juin2005, u'L'), kCarteCPSAbsente);
    const DonneesCartes& d = Cartes(ctx);
    ASSERT_EQ(d.NbBeneficiaires, 3);
    // Entries are counted from 1 and entry 0 stays empty. Birth dates are held as numbers written
    // day, month, year, so 19750115 becomes 15011975.
    EXPECT_TRUE(d.BeneficiaireCarte[0].Nom.isEmpty());
    EXPECT_EQ(d.BeneficiaireCarte[1].Prenom, u"PIERRE");
    EXPECT_EQ(d.BeneficiaireCarte[1].DateNaissance, 15011975);
    EXPECT_EQ(d.BeneficiaireCarte[1].DroitsAMC, u"O");
    EXPECT_EQ(d.BeneficiaireCarte[1].CodeCouverture, u"00100");
    EXPECT_EQ(d.BeneficiaireCarte[1].DebutPeriodeAMO[1], u"20050101");
    // The children carry no AMC period: they never inherit the insured's.
    EXPECT_EQ(d.BeneficiaireCarte[2].DroitsAMC, u"N");
    EXPECT_TRUE(d.BeneficiaireCarte[2].DebutPeriodeAMC[1].isEmpty());
    EXPECT_EQ(d.BeneficiaireCarte[3].RangGemellaire, 2);
    EXPECT_EQ(d.BeneficiaireCarte[3].Qualite, 6);
    EXPECT_EQ(d.TypeLectureVorara, 0);
    EXPECT_EQ(d.ContexteFacturation.Champ[2], "LC");
    EXPECT_EQ(d.ContexteFacturation.Champ[1], "20050615");
    // Every beneficiary is kept for the portable reader, the twins apart.
    EXPECT_EQ(l.lignesTLA(), 3);
    std::optional<QList<db::Valeur>> ligne;
    // The key starts with the insured's number 1750175123456 joined to the 14 that goes with it,
    // and ends with the birth date as year, month, day.
    ASSERT_TRUE(db::lireLigneParCle(ctx.bases.BaseGroupe, QStringLiteral("BeneficiairesTLA"),
                                    {QStringLiteral("175017512345614"), QStringLiteral("00"),
                                     QStringLiteral("01"), QStringLiteral("19750115")},
                                    {QStringLiteral("ContexteFacturation"),
                                     QStringLiteral("DateLectureCarte"), QStringLiteral("CaisseBeneficiaire"),
                                     QStringLiteral("CentreBeneficiaire"), QStringLiteral("DateDebutAMC_1"),
                                     QStringLiteral("DateDebutAMC_2"), QStringLiteral("BufferGroupeInfo")},
                                    ligne)
                    .ok());
    ASSERT_TRUE(ligne);
    EXPECT_EQ((*ligne)[0].texte(), u"LC");
    EXPECT_EQ((*ligne)[1].texte(), u"20050615");
    EXPECT_EQ((*ligne)[2].texte(), u"751");
    EXPECT_EQ((*ligne)[3].texte(), u"0123");
    EXPECT_EQ((*ligne)[4].texte(), u"20050101");
    EXPECT_EQ((*ligne)[5].texte(), u"");
    // The row keeps the insured's group and its own beneficiary's group, not those of the two
    // children.
    EXPECT_EQ((*ligne)[6].octets(), Groupe40() + BeneficiaireTest{}.groupe());

    // A second reading of the same card overwrites the rows.
    l.lecteur.ecrire(QStringLiteral("cps.grp"),
                     CoderGroupeChamps(1, {"0", "8", "12345678", "9", "1", "A", "B"}));
    // With a professional's card now in the reader, the same reading returns 0 instead of 0xF001.
    // Three rows again, not six: the existing ones are found by their key.
    EXPECT_EQ(LectureDroitsVorara(ctx, k15Juin2005, k15Juin2005, u'L'), 0);
    EXPECT_EQ(l.lignesTLA(), 3);
}

TEST(LectureDroitsVorara, GroupeLongEtAutantDeBeneficiairesQueLaTable) {
    Lecture l;
    BeneficiaireTest longue;
    // The address and the name, 260 bytes together, take the group past 255, the most a single
    // byte can count.
    longue.adresse = QByteArray(160, 'A');
    longue.nom = QByteArray(100, 'N');
    QList<BeneficiaireTest> liste{longue};
    // The insured plus 19 children fill the table's 20 entries exactly. With entry 0 unused, the
    // last child, of rank 19, lands in entry 20.
    for (int i = 0; i < kNbMaxBeneficiaires - 1; ++i)
        liste << Enfant("X", QByteArray::number(i + 1));
    l.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara(liste));
    ContexteExecution& ctx = l.t.ctx;
    EXPECT_EQ(LectureDroitsVorara(ctx, k15Juin2005, k15Juin2005, u'F'), kCarteCPSAbsente);
    EXPECT_EQ(Cartes(ctx).NbBeneficiaires, kNbMaxBeneficiaires);
    EXPECT_EQ(Cartes(ctx).BeneficiaireCarte[1].Adresse.size(), 160);
    EXPECT_EQ(Cartes(ctx).BeneficiaireCarte[2].Prenom, u"X");
    EXPECT_EQ(Cartes(ctx).BeneficiaireCarte[20].RangGemellaire, 19);
    // Mode "F" keeps nothing for the portable reader.
    EXPECT_EQ(l.lignesTLA(), 0);
}

// A card with one beneficiary more than the table holds is refused whole:
// never a success that leaves someone out, never the portable reader's rows
// holding people the answer does not.
TEST(LectureDroitsVorara, PlusDeBeneficiairesQueLaTableRefuseLaLecture) {
    QList<BeneficiaireTest> liste{BeneficiaireTest{}};
    for (int i = 0; i < kNbMaxBeneficiaires; ++i)
        liste << Enfant("X", QByteArray::number(i + 1));
    // The limit must hold on both paths: the rights function, and the full reading used when that
    // function answers F022. The second path also shows the version warning.
    for (const bool repli : {false, true}) {
        SCOPED_TRACE(repli ? "lecture complète" : "lecture des droits");
        Lecture l;
        l.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara(liste));
        l.t.ctx.requete.CodeCommande = QStringLiteral("DVF");
        if (repli) {
            l.lecteur.forcer("SSV_LireDroitsVorara", "F022");
            l.t.ihm->attendreMessage(dialogues::Reponse::OK, {},
                                     QStringLiteral("Attention Version du Logiciel Lecteur"));
        }
        l.t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("plus de 20 bénéficiaires"));
        EXPECT_NE(LectureDroitsVorara(l.t.ctx, k15Juin2005, k15Juin2005, u'L'), 0);
        // The file is Latin-1, where é is the byte E9. The literal is split because a hex escape
        // takes in every hex digit that follows: the f of ficiaires would join it.
        EXPECT_EQ(l.t.fichier(QStringLiteral("B_DVF.REP")),
                  QByteArray("ERR0999 La carte Vorara porte plus de 20 b\xE9"
                             "n\xE9"
                             "ficiaires\r\n"));
        EXPECT_EQ(Cartes(l.t.ctx).NbBeneficiaires, 0);
        EXPECT_EQ(l.lignesTLA(), 0);
        // The rights check of a care sheet is refused the same way, silently.
        if (!repli) {
            // With F022 forced, mode F would hand that code back instead, so this runs on the
            // first path alone.
            EXPECT_EQ(LectureDroitsVorara(l.t.ctx, k15Juin2005, k15Juin2005, u'F'), 0xF011);
            EXPECT_EQ(Cartes(l.t.ctx).NbBeneficiaires, 0);
        }
        l.t.ihm->verifier();
    }
}

// Answers the card services give as a success that carry no usable card:
// answered as an unreadable card, nothing kept, nothing stored.
TEST(LectureDroitsVorara, ReponseInutilisableEstUneCarteIllisible) {
    struct Cas {
        const char* nom;
        QByteArray reponse;
        bool forcee; // the services' answer itself, not the card
    };
    // Builds a card with one beneficiary and a single change to it, so the refusal can be traced
    // to that field.
    const auto avec = [](auto modifier) {
        BeneficiaireTest b;
        modifier(b);
        return CarteVorara({b});
    };
    const QByteArray complete = CarteVorara({BeneficiaireTest{}, Enfant("LEA", "1")});
    // The insured's group and a beneficiary's group are both needed: either one alone is refused.
    // Among the dates, 20261399 has month 13 and day 99, and 2026 lacks its month and day.
    const std::vector<Cas> cas = {
        {"vide", {}, true},
        {"octets quelconques", QByteArray::fromHex("00290aff13378c01"), true},
        {"coupée dans un groupe", complete.chopped(9), true},
        {"sans assuré", BeneficiaireTest{}.groupe(), false},
        {"sans bénéficiaire", Groupe40(), false},
        {"immatriculation vide",
         CoderGroupeChamps(40, {"1", "0000000123", "A", "", "14", "01", "751", "0123", "10"}) +
             BeneficiaireTest{}.groupe(),
         false},
        {"naissance 20261399", avec([](BeneficiaireTest& b) { b.naissance = "20261399"; }), false},
        {"naissance coupée", avec([](BeneficiaireTest& b) { b.naissance = "2026"; }), false},
        {"naissance vide", avec([](BeneficiaireTest& b) { b.naissance = ""; }), false},
        {"rang non numérique", avec([](BeneficiaireTest& b) { b.rang = "A"; }), false},
        {"qualité vide", avec([](BeneficiaireTest& b) { b.qualite = ""; }), false},
        {"fin de droits coupée", avec([](BeneficiaireTest& b) { b.bloc[2] = "2026"; }), false},
        {"début AMC impossible", avec([](BeneficiaireTest& b) { b.bloc[4] = "20051301"; }), false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        Lecture l;
        // A forced answer is laid over a good card, so the failure cannot come from the card file;
        // the other cases spoil the card itself.
        if (k.forcee) {
            l.lecteur.ecrire(QStringLiteral("vorara.grp"), complete);
            l.lecteur.ecrire(QStringLiteral("reponses/SSV_LireDroitsVorara/zone1.bin"), k.reponse);
        } else {
            l.lecteur.ecrire(QStringLiteral("vorara.grp"), k.reponse);
        }
        l.t.ctx.requete.CodeCommande = QStringLiteral("DVF");
        // No professional's card is in the reader either, yet the result is 0xF011 and not 0xF001:
        // the unreadable Vorara card takes precedence.
        EXPECT_EQ(LectureDroitsVorara(l.t.ctx, k15Juin2005, k15Juin2005, u'L'), 0xF011);
        EXPECT_EQ(l.t.fichier(QStringLiteral("B_DVF.REP")),
                  QByteArray("ERRF011 F011 - Carte ou fichier de configuration illisible.\r\n"));
        EXPECT_EQ(Cartes(l.t.ctx).NbBeneficiaires, 0);
        EXPECT_EQ(l.lignesTLA(), 0);
        l.t.ihm->verifier();
    }
}

// Birth dates of people whose day or month is unknown are kept.
TEST(LectureDroitsVorara, DatesDeNaissanceSansJourOuSansMoisAcceptees) {
    // Day 00, month 00 and even 31 February pass, so the check on birth dates cannot demand a real
    // calendar day.
    for (const char* naissance : {"19750000", "19750100", "19750231"}) {
        SCOPED_TRACE(naissance);
        Lecture l;
        BeneficiaireTest b;
        b.naissance = naissance;
        l.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({b}));
        EXPECT_EQ(LectureDroitsVorara(l.t.ctx, k15Juin2005, k15Juin2005, u'F'), kCarteCPSAbsente);
        EXPECT_EQ(Cartes(l.t.ctx).NbBeneficiaires, 1);
    }
}

TEST(LectureDroitsVorara, FonctionDroitsAbsenteReplieSurLaLectureComplete) {
    Lecture l;
    l.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({BeneficiaireTest{}, Enfant("LEA", "1")}));
    l.lecteur.forcer("SSV_LireDroitsVorara", "F022");
    ContexteExecution& ctx = l.t.ctx;
    // The rights check of a care sheet gets the code back at once, silently.
    EXPECT_EQ(LectureDroitsVorara(ctx, k15Juin2005, k15Juin2005, u'F'), kFonctionDroitsAbsente);

    l.t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("ancienne méthode"),
                             QStringLiteral("Attention Version du Logiciel Lecteur"));
    // The day of the warning is stored in PARAMETRES 77, taken from the clock and not from the
    // rights date; a second reading that day is then silent. The full reading returns 0 although
    // no professional's card is present.
    EXPECT_EQ(LectureDroitsVorara(ctx, k15Juin2005, k15Juin2005, u'L'), 0);
    EXPECT_EQ(parametres::LireParametre(ctx.bases, CodeParametre(77)), u"20050620");
    const DonneesCartes& d = Cartes(ctx);
    ASSERT_EQ(d.NbBeneficiaires, 2);
    // Type 1 marks the full reading; the rights reading leaves 0.
    EXPECT_EQ(d.TypeLectureVorara, 1);
    EXPECT_TRUE(d.AssureCarte.Champ[1].isEmpty());
    EXPECT_TRUE(d.AssureCarte.Champ[2].isEmpty());
    EXPECT_EQ(d.AssureCarte.Champ[4], "1750175123456");
    EXPECT_EQ(d.BeneficiaireCarte[1].CodeCouverture, u"00100");
    EXPECT_EQ(d.BeneficiaireCarte[1].DroitsAMC, u"O");
    EXPECT_EQ(d.BeneficiaireCarte[2].DroitsAMC, u"N");
    // No period fields after a full reading, even after a rights reading.
    for (std::size_t j = 1; j <= 3; ++j)
        EXPECT_TRUE(d.BeneficiaireCarte[1].DebutPeriodeAMC[j].isEmpty());

    // The same day, no second warning.
    EXPECT_EQ(LectureDroitsVorara(ctx, k15Juin2005, k15Juin2005, u'L'), 0);
    // The same day, 15062005, written twice. The remembered line joins the insured's number, these
    // dates and LV1, whose 1 agrees with the type of the reading just done.
    Cartes(ctx).DatesDerniereLecture = QStringLiteral("1506200515062005");
    MemoriserDerniereLecture(ctx);
    EXPECT_EQ(parametres::LireParametre(ctx.bases, CodeParametre(19)), u"1750175123456 1506200515062005 LV1");
    EXPECT_EQ(parametres::LireParametre(ctx.bases, CodeParametre(67)), u"");
}

// The full reading the missing rights function falls back to checks its
// answer the same way.
TEST(LectureDroitsVorara, RepliSurUneReponseInutilisable) {
    Lecture l;
    l.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({BeneficiaireTest{}}));
    l.lecteur.forcer("SSV_LireDroitsVorara", "F022");
    // Spoils the answer of the full reading alone: the card file stays valid, and the rights
    // function has already been ruled out by F022.
    l.lecteur.ecrire(QStringLiteral("reponses/SSV_LireVORARA/zone1.bin"), QByteArray::fromHex("0004ff"));
    l.t.ctx.requete.CodeCommande = QStringLiteral("DVF");
    l.t.ihm->attendreMessage(dialogues::Reponse::OK, {},
                             QStringLiteral("Attention Version du Logiciel Lecteur"));
    EXPECT_EQ(LectureDroitsVorara(l.t.ctx, k15Juin2005, k15Juin2005, u'L'), 0xF011);
    EXPECT_EQ(l.t.fichier(QStringLiteral("B_DVF.REP")),
              QByteArray("ERRF011 F011 - Carte ou fichier de configuration illisible.\r\n"));
    EXPECT_EQ(Cartes(l.t.ctx).NbBeneficiaires, 0);
    // The rights check of a care sheet gets the code back.
    EXPECT_EQ(LectureCarteVorara(l.t.ctx, k15Juin2005, k15Juin2005), 0xF011);
}

// The code is forced as text and comes back as a number read in base 16: 9012 gives 0x9012, whose
// last three digits appear as field 012 in the message.
TEST(LectureDroitsVorara, EchecEcritUneSeuleLigneDeReponse) {
    struct Cas {
        const char* force;
        const char* ligne;
    };
    const Cas cas[] = {
        {"F004", "ERRF004 F004 - Code porteur de la carte CPS erroné.\r\n"},
        {"9012", "ERR9012 Format Incorrect du champ N° 012 des groupes d'informations\r\n"},
    };
    for (const Cas& c : cas) {
        Lecture l;
        l.lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({BeneficiaireTest{}}));
        l.lecteur.forcer("SSV_LireDroitsVorara", c.force);
        l.t.ctx.requete.CodeCommande = QStringLiteral("DVB");
        const std::int32_t code = QString::fromLatin1(c.force).toInt(nullptr, 16);
        EXPECT_EQ(LectureDroitsVorara(l.t.ctx, k15Juin2005, k15Juin2005, u'L'), code);
        EXPECT_EQ(l.t.fichier(QStringLiteral("B_DVB.REP")), QString::fromUtf8(c.ligne).toLatin1()) << c.force;
        EXPECT_EQ(Cartes(l.t.ctx).NbBeneficiaires, 0);
    }
}

// Both readings fail here: the first with F022, then the full one with F002, because the reader
// holds no Vorara card. The window and the answer must speak of the second failure, under the full
// reading's title, and not of the F022 that led to it.
TEST(LectureDroitsVorara, ReplisEnEchecSousSonPropreTitre) {
    Lecture l;
    l.lecteur.forcer("SSV_LireDroitsVorara", "F022");
    // No Vorara card: the full reading answers F002.
    l.t.ctx.requete.AfficherErreursSSV = true;
    l.t.ihm->attendreMessage(dialogues::Reponse::OK, {},
                             QStringLiteral("Attention Version du Logiciel Lecteur"));
    EXPECT_EQ(LectureDroitsVorara(l.t.ctx, k15Juin2005, k15Juin2005, u'L'), 0xF002);
    // The error window is given the code, its text and the reading's title.
    EXPECT_EQ(l.t.ctx.communs.infoMess.sTitre, u"Fonction SSV : Lecture Carte Vorara");
    EXPECT_EQ(l.t.ctx.communs.infoMess.lNumErreur, 0xF002);
    EXPECT_EQ(l.t.fichier(QStringLiteral("B_DVF.REP")),
              "ERRF002 F002 - Carte Vorara absente du lecteur.\r\n");
}
