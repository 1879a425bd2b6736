// The interface library's exports, called through the program's binding and
// directly, against the simulated services library of the build.
#include "LecteurTest.h"
#include "cardlib/InterfaceLexbrid.h"
#include "cardlib/ServicesSSV.h"
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ContexteExecution.h"
#include "foundation/CodageGroupes.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Put in the output before a call, so that a text left alone can be told from one that was emptied
// or written.
const QByteArray kAvant = "avant";

struct Contexte {
    ContexteExecution ctx;
    // The binding looks for the interface library in this directory; the last test of the group
    // below points it elsewhere and nothing can be called.
    Contexte() { ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/"); }
};

// The first field of group 2 is the single byte 0x01, not the digit "1", hence the explicit
// one-byte array.
QByteArray CarteCPS() {
    return CoderGroupeChamps(1, {"0", "8", "75101234", "5", "22", "MARTIN", "PAUL"}) +
           CoderGroupeChamps(2, {QByteArray(1, '\x01'), "0", "0", "10"});
}

// In group 41 each list of periods comes after its count: "1" and one AMO period, "1" and one AMC
// period, "2" and two coverage periods of four fields. The second coverage period has an empty
// end, so it is still open. The child's three zeros are three empty lists.
QByteArray CarteVorara() {
    // Insured with one AMO period, one AMC period and two coverage periods;
    // a child without periods.
    return CoderGroupeChamps(40, {"1", "0000000123", "A", "1750175123456", "12", "01", "751", "0123", "10"}) +
           CoderGroupeChamps(
               41, {"DURAND",   "DURAND", "PIERRE",   "1 RUE DE LA PAIX", "19750101", "1",   "0",
                    "12345678", "",       "1",        "20260101",         "20261231", "1",   "20260101",
                    "20260630", "2",      "20250101", "20251231",         "0",        "100", "20260101",
                    "",         "4",      "1022"}) +
           CoderGroupeChamps(41,
                             {"DURAND", "DURAND", "LEA", "", "20150505", "1", "6", "", "", "0", "0", "0"});
}

// Direct access to the library's exports, for what the binding never passes.
class Bibliotheque {
public:
    Bibliotheque() : m_poignee(dlopen(CARVONEL_PROGDIR "/liblexbrid.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~Bibliotheque() {
        if (m_poignee) dlclose(m_poignee);
    }
    // The cast checks nothing, so F must be the exact pointer type of the export. The pointer is
    // good only while this object lives, since the destructor closes the library.
    template <class F> F f(const char* nom) const { return reinterpret_cast<F>(dlsym(m_poignee, nom)); }

private:
    void* m_poignee;
};

// Sets a variable for the length of a scope. The destructor removes it and does not bring back a
// value it had before.
class Environnement {
public:
    Environnement(const char* nom, const char* valeur) : m_nom(nom) { qputenv(nom, valeur); }
    ~Environnement() { qunsetenv(m_nom); }

private:
    // Kept as a pointer, not copied: the name must outlive the object, as a literal does. The
    // value may be a temporary, because qputenv copies it.
    const char* m_nom;
};

} // namespace

// An answer made of one zone is the zone's bytes followed by one NUL.
TEST(Lexbrid, UneZoneAjouteUnOctetNul) {
    LecteurTest lecteur;
    Contexte c;
    lecteur.ecrire("cps.grp", CarteCPS());
    QByteArray sortie = kAvant;
    const auto r = Lire_CPS(c.ctx, "CPS", "SV", "", sortie);
    ASSERT_TRUE(r.effectue) << r.erreurSysteme.toStdString();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(sortie, CarteCPS() + '\0');

    // An empty card file is still a card that reads with code 0: the zone has no bytes and only
    // the added NUL remains.
    lecteur.ecrire("cps.grp", {});
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "", sortie).code, 0);
    EXPECT_EQ(sortie, QByteArray(1, '\0'));
}

// Each way a card read can fail must give its own code and leave the caller's text as it was. The
// steps build on each other, since the files written in the reader folder stay there until
// replaced.
TEST(Lexbrid, UnEchecLaisseLesOctetsDeLAppelant) {
    LecteurTest lecteur;
    Contexte c;
    QByteArray sortie = kAvant;
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "", sortie).code, ssv::kCarteCPSAbsente);
    EXPECT_EQ(sortie, kAvant);

    lecteur.ecrire("cps.grp", CarteCPS());
    // The line break is not part of the code: "4321" is accepted further down, while "1234" is
    // refused.
    lecteur.ecrire("codeporteur.txt", "4321\r\n");
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "1234", sortie).code, ssv::kCodePorteurFaux);
    EXPECT_EQ(sortie, kAvant);
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "4321", sortie).code, 0);

    // The successful read just above filled the text, so the marker has to be put back before the
    // next failure.
    sortie = kAvant;
    // A forced return wins over a good card and a right holder code.
    lecteur.forcer("SSV_LireCartePS", "F005");
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "4321", sortie).code, ssv::kCarteCPSBloquee);
    EXPECT_EQ(sortie, kAvant);

    // The size is given because the data begins with a NUL, where a plain C string would end.
    lecteur.ecrire("cps.grp", QByteArray("\x00\x01\x05\x41", 4)); // damaged card
    // Emptying the file lifts the forced F005, which would otherwise hide the card's own code. The
    // damage is reported although the holder code passed is empty and codeporteur.txt still holds
    // 4321.
    lecteur.ecrire("retours.ini", {});
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "", sortie).code, ssv::kCarteIllisible);
    EXPECT_EQ(sortie, kAvant);
}

// The exception to the rule that a failure leaves the text alone: without a CPS card the code is
// not zero, yet the rights read are handed over. A caller that drops the text on every non-zero
// code would lose them.
TEST(Lexbrid, DroitsSansCartePSRendentQuandMemeLesDonnees) {
    LecteurTest lecteur;
    Contexte c;
    lecteur.ecrire("vorara.grp", CarteVorara());
    QByteArray sortie = kAvant;
    EXPECT_EQ(Lire_Droits(c.ctx, "CPS", "SV", "", "20261214", sortie).code, ssv::kCarteCPSAbsente);
    EXPECT_EQ(sortie, CarteVorara() + '\0');

    lecteur.ecrire("cps.grp", CarteCPS());
    sortie = kAvant;
    EXPECT_EQ(Lire_Droits(c.ctx, "CPS", "SV", "", "20261214", sortie).code, 0);
    EXPECT_EQ(sortie, CarteVorara() + '\0');

    sortie = kAvant;
    // Here the reading of the rights itself fails, so there is nothing to hand over and the text
    // stays as it was.
    lecteur.forcer("SSV_LireDroitsVorara", "F022");
    EXPECT_EQ(Lire_Droits(c.ctx, "CPS", "SV", "", "20261214", sortie).code, ssv::kFonctionDroitsAbsente);
    EXPECT_EQ(sortie, kAvant);

    lecteur.ecrire("retours.ini", {});
    lecteur.ecrire("vorara.grp", {});
    // The file must be gone for the card to count as absent; an empty cps.grp was read with code 0
    // in the first test.
    QFile::remove(lecteur.chemin("vorara.grp"));
    EXPECT_EQ(Lire_Droits(c.ctx, "CPS", "SV", "", "20261214", sortie).code, ssv::kCarteVoraraAbsente);
    EXPECT_EQ(sortie, kAvant);
}

TEST(Lexbrid, LectureCompleteDeriveeDeLaCarte) {
    LecteurTest lecteur;
    Contexte c;
    lecteur.ecrire("vorara.grp", CarteVorara());
    QByteArray sortie;
    // The request is a group 3 holding two dates, both of eight digits.
    ASSERT_EQ(Lire_Vorara(c.ctx, "SV", CoderGroupeChamps(3, {"20261214", "20261214"}), sortie).code, 0);
    const auto lus = GroupesDeReponse(sortie);
    // One group 4 for the card, made of group 40 without its first two fields, then one group for
    // each of the two beneficiaries in card order.
    ASSERT_EQ(lus.size(), 3);
    EXPECT_EQ(lus[0].numero, 4);
    EXPECT_EQ(ChampsDeGroupe(lus[0].donnees),
              (QList<QByteArray>{"A", "1750175123456", "12", "01", "751", "0123", "10"}));
    EXPECT_EQ(lus[1].numero, 5);
    // Coverage in force on 14/12/2026 is the second period (4 1022); AMC
    // closed since 30/06/2026.
    EXPECT_EQ(ChampsDeGroupe(lus[1].donnees),
              (QList<QByteArray>{"DURAND", "DURAND", "PIERRE", "1 RUE DE LA PAIX", "19750101", "1", "0", "",
                                 "4", "1022", "12345678", "N"}));
    // A beneficiary without any period still gets all the fields, with "N" for the AMC.
    const auto enfant = ChampsDeGroupe(lus[2].donnees);
    EXPECT_EQ(enfant.at(2), "LEA");
    EXPECT_EQ(enfant.at(11), "N");

    // At a date inside the AMC period, the AMC is open and the first
    // coverage period is in force.
    ASSERT_EQ(Lire_Vorara(c.ctx, "SV", CoderGroupeChamps(3, {"20260301", "20250301"}), sortie).code, 0);
    // The second date picks the coverage: 20250301 lies in 20250101-20251231, so the first period
    // answers although 20260301 belongs to the second one. Its code "100" comes out padded to four
    // digits, "0100". Reading group 1 of the text also shows that a new answer replaces the former
    // one.
    const auto assure = ChampsDeGroupe(GroupesDeReponse(sortie).at(1).donnees);
    EXPECT_EQ(assure.at(8), "0");
    EXPECT_EQ(assure.at(9), "0100");
    ASSERT_EQ(Lire_Vorara(c.ctx, "SV", CoderGroupeChamps(3, {"20260301", "20260301"}), sortie).code, 0);
    EXPECT_EQ(ChampsDeGroupe(GroupesDeReponse(sortie).at(1).donnees).at(11), "O");

    sortie = kAvant;
    // A missing second date and a date of seven digits are both refused before anything is
    // written.
    EXPECT_EQ(Lire_Vorara(c.ctx, "SV", CoderGroupeChamps(3, {"20261214"}), sortie).code,
              ssv::kParametreIncorrect);
    EXPECT_EQ(Lire_Vorara(c.ctx, "SV", CoderGroupeChamps(3, {"20261214", "2026121"}), sortie).code,
              ssv::kParametreIncorrect);
    EXPECT_EQ(sortie, kAvant);
}

// An answer that is a list of zones is joined in zone order with no NUL added, unlike the
// single-zone answers above. The empty zone 2 adds nothing: 10 + 0 + 5 = 15 bytes.
TEST(Lexbrid, ListeDeZonesJointesSansOctetEnPlus) {
    LecteurTest lecteur;
    Contexte c;
    lecteur.ecrire("reponses/SSV_DechargerBeneficiaires/zone1.bin", QByteArray(10, 'a'));
    lecteur.ecrire("reponses/SSV_DechargerBeneficiaires/zone2.bin", {});
    lecteur.ecrire("reponses/SSV_DechargerBeneficiaires/zone3.bin", QByteArray(5, 'c'));
    QByteArray sortie = kAvant;
    EXPECT_EQ(DechargerBeneficiaires(c.ctx, "CPS", "SV", "", "751012345", sortie).code, 0);
    EXPECT_EQ(sortie, QByteArray(10, 'a') + QByteArray(5, 'c'));

    // The lot count comes back as the number of zones.
    lecteur.ecrire("reponses/SSV_FormaterLot/zone1.bin", "LOT");
    lecteur.ecrire("reponses/SSV_FormaterLot/zone2.bin", "-2");
    // Starts at 0 so that the 2 checked below can only come from the call: two zone files, two
    // zones, whose texts join into "LOT-2".
    std::int16_t nb = 0;
    EXPECT_EQ(Formater_LOT(c.ctx, "CPS", "SV", "1234", 1, "groupes", nb, sortie).code, 0);
    EXPECT_EQ(nb, 2);
    EXPECT_EQ(sortie, "LOT-2");

    // A list of no zone: an empty string and code 0.
    QDir(lecteur.chemin("reponses/SSV_DechargerFSETLA")).mkpath(".");
    // The marker must give way to an empty text: no zone at all is a success, whereas a failure
    // would leave the marker in place.
    sortie = kAvant;
    EXPECT_EQ(DechargerFSE_TLA(c.ctx, "CPS", "SV", "", "751012345", sortie).code, 0);
    EXPECT_EQ(sortie, QByteArray());

    sortie = kAvant;
    // A return is forced under the services library's function name, which differs from the export
    // called on the next line. The code comes back as the positive number 0xF001.
    lecteur.forcer("SSV_DechargerFSEPdT", "F001");
    EXPECT_EQ(DechargerFSE_PDT(c.ctx, "CPS", "SV", "", "751012345", sortie).code, 0xF001);
    EXPECT_EQ(sortie, kAvant);
}

TEST(Lexbrid, RefusParUnCodeDocumente) {
    LecteurTest lecteur;
    Contexte c;
    QByteArray sortie = kAvant;
    // "groupes" is no group 73: the translation of a reader sheet refuses it.
    EXPECT_EQ(Traduire_FSE(c.ctx, "groupes", sortie).code, 0xA001);
    // "x" is no group 30: the translation refuses its first group.
    EXPECT_EQ(Traduire_ARL(c.ctx, 1, "x", sortie).code, 0xA001);
    // A reader folder without a portable reader.
    EXPECT_EQ(Charger_Appli(c.ctx, "SV", 1, "x").code, ssv::kLecteurPortableAbsent);
    // Checked once for both translations: neither refusal wrote to the text.
    EXPECT_EQ(sortie, kAvant);
    EXPECT_EQ(InitTrace(c.ctx, "", "", "", "").code, 0);
}

// A missing library and a library without the wanted function give two different codes. The card
// is in place, so the failures cannot come from the reader.
TEST(Lexbrid, BibliothequeOuFonctionAbsenteDonneUnCodeNonNul) {
    LecteurTest lecteur;
    lecteur.ecrire("cps.grp", CarteCPS());
    Contexte c;
    QByteArray sortie = kAvant;
    {
        // The variable is followed at each call: the block's end removes it, and the next block
        // names another library in the same process.
        Environnement e("CARVONEL_SSV", "/nulle/part/libssvw32.so");
        EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "", sortie).code, lexbrid::kBibliothequeAbsente);
    }
    {
        // A library without any SSV_ function.
        Environnement e("CARVONEL_SSV", "libc.so.6");
        // libc opens normally, so the failure moves from the library to the function looked up in
        // it.
        EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "", sortie).code, lexbrid::kFonctionAbsente);
        EXPECT_EQ(Lire_Config(c.ctx, sortie).code, lexbrid::kFonctionAbsente);
    }
    EXPECT_EQ(sortie, kAvant);
}

// In a fresh process: once the library is loaded, the usual search finds it
// by name whatever the program directory says.
TEST(LexbridDeathTest, BibliothequeDInterfaceAbsenteNAppelleRien) {
    // This style runs the test program again for the child instead of only forking it, so no
    // library loaded by an earlier test is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child can only report through its exit code: 0 stands for all the conditions together,
    // namely no call made, the right code, a system error text and an untouched output.
    EXPECT_EXIT(
        {
            ContexteExecution sansProgramme;
            sansProgramme.requete.RepApplication = "/nulle/part/";
            QByteArray sortie = kAvant;
            const auto r = Lire_CPS(sansProgramme, "CPS", "SV", "", sortie);
            const bool ok = !r.effectue && r.code == lexbrid::kBibliothequeAbsente &&
                            !r.erreurSysteme.isEmpty() && sortie == kAvant;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The caller supplies the room for the date and the call writes into it: 12 characters
// yyyyMMddHHmm, the rest left blank and the size still 255.
TEST(Lexbrid, HorlogeDuLecteur) {
    LecteurTest lecteur;
    Contexte c;
    const QByteArray blancs(255, ' ');
    QByteArray tampon = blancs;
    ASSERT_EQ(Lire_DateLecteur(c.ctx, "SV", tampon).code, 0);
    EXPECT_EQ(tampon.size(), 255);
    const QByteArray lu = tampon.trimmed();
    EXPECT_EQ(lu.size(), 12);
    // The text stops at the minute, so it can lag by up to 59 seconds on its own; 120 leaves room
    // for the call too.
    EXPECT_LE(qAbs(QDateTime::fromString(QString::fromLatin1(lu), "yyyyMMddHHmm")
                       .secsTo(QDateTime::currentDateTime())),
              120);

    // Setting 2030-01-02 03:04 must be seen by the next read, again within two minutes as time
    // goes on.
    ASSERT_EQ(Maj_DateLecteur(c.ctx, "SV", "203001020304").code, 0);
    tampon = blancs;
    ASSERT_EQ(Lire_DateLecteur(c.ctx, "SV", tampon).code, 0);
    const auto regle = QDateTime::fromString(QString::fromLatin1(tampon.trimmed()), "yyyyMMddHHmm");
    EXPECT_LE(qAbs(regle.secsTo(QDateTime(QDate(2030, 1, 2), QTime(3, 4)))), 120);

    // In order: empty, ten digits, month 13, letters for the time, and 30 February with a valid
    // time. Length and digits are not enough; the date must exist.
    for (const char* mauvais : {"", "2030010203", "203013020304", "20300230HHNN", "203002300304"})
        EXPECT_EQ(Maj_DateLecteur(c.ctx, "SV", mauvais).code, ssv::kParametreIncorrect) << mauvais;

    // A text too short for the date is not written past its end.
    tampon = "     ";
    // Five characters cannot hold the twelve of the date, so the call refuses and writes none of
    // them.
    EXPECT_EQ(Lire_DateLecteur(c.ctx, "SV", tampon).code, ssv::kParametreIncorrect);
    EXPECT_EQ(tampon, "     ");

    lecteur.forcer("SSV_LireDateLecteur", "F001");
    tampon = blancs;
    EXPECT_EQ(Lire_DateLecteur(c.ctx, "SV", tampon).code, 0xF001);
    EXPECT_EQ(tampon, blancs);
}

// The exports take a third argument that the results must not depend on: 12345 when setting and -1
// when reading change nothing.
TEST(Lexbrid, TroisiemeArgumentEtDrapeauIgnores) {
    LecteurTest lecteur;
    Bibliotheque b;
    const auto maj = b.f<Maj_DateLecteur_t>("Maj_DateLecteur");
    const auto lire = b.f<Lire_DateLecteur_t>("Lire_DateLecteur");
    // Stops here if an export is not found, before a null pointer is called.
    ASSERT_TRUE(maj && lire);
    EXPECT_EQ(maj("SV", "203001020304", 12345), 0);
    char tampon[256];
    std::memset(tampon, ' ', 255);
    // As the third argument is ignored, the room available can only be known from the text itself:
    // 255 blanks up to this NUL.
    tampon[255] = '\0';
    EXPECT_EQ(lire("SV", tampon, -1), 0);
    // Only the day is compared, as the minutes may have moved on since the clock was set.
    EXPECT_EQ(std::string(tampon, 8), "20300102");
}

TEST(Lexbrid, ConfigurationEtTelechargement) {
    LecteurTest lecteur;
    Contexte c;
    QByteArray sortie;
    ASSERT_EQ(Lire_Config(c.ctx, sortie).code, 0);
    auto lus = GroupesDeReponse(sortie);
    ASSERT_EQ(lus.size(), 4);
    EXPECT_EQ(lus[0].numero, 60);
    EXPECT_EQ(lus[3].numero, 63);
    // The software version at the start, 0100, which the downloads below are measured against.
    EXPECT_EQ(ChampsDeGroupe(lus[1].donnees).at(6), "0100");

    const QByteArray logiciel(300, 'L');
    auto telechargement = [&](const QByteArray& version) {
        return CoderGroupe(50, CoderChamp(version) + CoderChamp(logiciel));
    };
    // The order matters, as each accepted download changes the reader. 0107 is accepted over 0100,
    // the same 0107 is then refused, 0000 is accepted although lower, and 0108 is accepted and
    // read back as the new version.
    EXPECT_EQ(Charger_Lecteur(c.ctx, "SV", 1, telechargement("0107")).code, 0);
    EXPECT_EQ(Charger_Lecteur(c.ctx, "SV", 1, telechargement("0107")).code, ssv::kTelechargementRefuse);
    EXPECT_EQ(Charger_Lecteur(c.ctx, "SV", 1, telechargement("0000")).code, 0);
    EXPECT_EQ(Charger_Lecteur(c.ctx, "SV", 1, "pas un groupe").code, ssv::kParametreIncorrect);
    EXPECT_EQ(Charger_Lecteur(c.ctx, "SV", 1, telechargement("0108")).code, 0);
    ASSERT_EQ(Lire_Config(c.ctx, sortie).code, 0);
    EXPECT_EQ(ChampsDeGroupe(GroupesDeReponse(sortie).at(1).donnees).at(6), "0108");

    // A configuration file takes the place of the whole built-in answer: its bytes come back as
    // they are plus the NUL, without the other three groups.
    lecteur.ecrire("configuration.grp", CoderGroupeChamps(60, {"0200", "0300", "0200"}));
    ASSERT_EQ(Lire_Config(c.ctx, sortie).code, 0);
    EXPECT_EQ(sortie, CoderGroupeChamps(60, {"0200", "0300", "0200"}) + '\0');
}

// Without CARVONEL_LECTEUR the reader is the folder that GALSS.INI names
// (relative to the Windows directory), else the Windows directory's lecteur/.
TEST(Lexbrid, DossierDuLecteurSelonLaConfiguration) {
    QTemporaryDir windows;
    const QByteArray ancienLecteur = qgetenv("CARVONEL_LECTEUR");
    // Noted apart from the value, because an unset variable and an empty one both read as empty.
    const bool avaitLecteur = qEnvironmentVariableIsSet("CARVONEL_LECTEUR");
    qunsetenv("CARVONEL_LECTEUR");
    Environnement e("CARVONEL_WINDOWS_DIR", windows.path().toLocal8Bit() + "/");
    auto ecrire = [&](const QString& nom, const QByteArray& contenu) {
        // The names may hold a subfolder, such as poste2/cps.grp, which must exist before the file
        // is opened.
        QDir().mkpath(QFileInfo(windows.filePath(nom)).absolutePath());
        QFile f(windows.filePath(nom));
        f.open(QIODevice::WriteOnly);
        f.write(contenu);
    };
    Contexte c;
    QByteArray sortie;
    ecrire("lecteur/cps.grp", CarteCPS());
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "", sortie).code, 0);

    ecrire("galss.ini", "[CONFIG]\r\nNbCanaux=1\r\n[SIMULATION]\r\nLecteur=poste2\r\n");
    // The folder named by the file is the only one searched: lecteur/cps.grp still exists, but the
    // card is absent until poste2 has one.
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "", sortie).code, ssv::kCarteCPSAbsente);
    ecrire("poste2/cps.grp", CarteCPS());
    EXPECT_EQ(Lire_CPS(c.ctx, "CPS", "SV", "", sortie).code, 0);

    // Reached only because the checks above are all EXPECT; an ASSERT that failed would return
    // first and leave the variable unset for the tests that follow.
    if (avaitLecteur) qputenv("CARVONEL_LECTEUR", ancienLecteur);
}
