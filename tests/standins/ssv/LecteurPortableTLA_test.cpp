// What the simulated portable reader gives back of its own (the
// beneficiaries read during visits, the care sheets made on it), the
// translation of such a sheet back into its groups, and the test tool that
// writes those sheets into the reader's memory.
#include "cardlib/ServicesSSV.h"
#include "cards/LecteurTest.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ContexteExecution.h"
#include "support/BeneficiairesLecteur.h"
#include "support/FeuillesFSE.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace feuilles;

namespace {

// The folder below repeats this number. Change both together, or the files written by the tests
// will belong to another professional than the one asked for.
const QString kPS = QStringLiteral("751123456");
const QString kDossierPS = QStringLiteral("tla/751123456/");

// Pierre Durand, the insured of the worked sheets, met during a visit.
QByteArray Durand() {
    // The last argument is the context of the visit. It is required: the refusal test passes an
    // empty one and the unloading then finds the beneficiary unreadable.
    return lecteur::Beneficiaire(lecteur::CarteFamille(), 1,
                                 lecteur::Contexte({"20260315", "ML", "N", "", "", "", ""}));
}

QByteArray CarteCPS() {
    // The list starts with 21 empty fields and five are filled by index, so the blanks between
    // them keep their place. Indexes 8 and 9 give 75112345 and 6, which joined are the
    // professional's number 751123456.
    QList<QByteArray> situation(21);
    situation[0] = QByteArray(1, '\x01');
    situation[8] = "75112345";
    situation[9] = "6";
    situation[19] = "1";
    situation[20] = "1";
    return CoderGroupeChamps(1, {"0", "8", "75101234", "5", "22", "MARTIN", "PAUL"}) +
           CoderGroupeChamps(2, situation);
}

// One simulated reader with its execution context, shared by the calls of a test so that a sheet
// written by one is seen by the next. Tests that loop over cases and leave files behind create a
// new one per case.
struct Lecteur {
    LecteurTest lecteur;
    ContexteExecution ctx;

    Lecteur() {
        ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
        // Without this identity file the unloadings answer that the portable reader is absent, so
        // the test of that answer has to remove it.
        lecteur.ecrire(QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=SN42\r\n");
    }
    int beneficiaires(QByteArray& sortie, const QString& ps = kPS) {
        return DechargerBeneficiaires(ctx, QStringLiteral("PS"), QStringLiteral("SV"), QString(), ps, sortie)
            .code;
    }
    int feuilles(QByteArray& sortie, const QString& ps = kPS) {
        return DechargerFSE_TLA(ctx, QStringLiteral("PS"), QStringLiteral("SV"), QString(), ps, sortie).code;
    }
    int traduire(const QByteArray& entree, QByteArray& sortie) {
        return Traduire_FSE(ctx, entree, sortie).code;
    }
    // The secured invoice of a sheet (mode 1, the CPS of cps.grp).
    QByteArray facture(const Feuille& f) {
        // The card is written again at every call, so the caller has nothing to prepare. If the
        // formatting fails, value() yields an empty invoice instead of reading outside the list.
        lecteur.ecrire(QStringLiteral("cps.grp"), CarteCPS());
        QByteArray sortie;
        EXPECT_EQ(Formater_FSE(ctx, "CPS", "SV", "", "1", Coder(f), sortie).code, 0);
        return ChampsDeGroupe(GroupesDeReponse(sortie).value(1).donnees).value(0);
    }
    // generer_fse_tla on that sheet, for that beneficiary file.
    std::pair<int, QString> generer(const Feuille& f,
                                    const QString& beneficiaire = QStringLiteral("DURAND")) {
        const QString grp = lecteur.chemin(QStringLiteral("feuille.grp"));
        QFile fichier(grp);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(Coder(f));
        // The file must be closed before the tool starts: bytes still in the buffer of QFile would
        // be missing for the other process.
        fichier.close();
        QProcess p;
        p.start(QStringLiteral(CARVONEL_GENERER_FSE_TLA), {lecteur.chemin(QString()), grp, beneficiaire});
        EXPECT_TRUE(p.waitForFinished(30000));
        // The pair is the exit code and the trimmed standard output. A refusal gives 1 and the
        // code as text, for instance F023.
        return {p.exitCode(), QString::fromLatin1(p.readAllStandardOutput()).trimmed()};
    }
    // Sorted by name. A folder that does not exist gives an empty list as well, so an empty result
    // does not tell an erased folder from one never created.
    QStringList fichiers(const QString& dossier) const {
        return QDir(lecteur.chemin(dossier)).entryList(QDir::Files, QDir::Name);
    }
};

Feuille SurLecteur(const char* numero) {
    Feuille f = UnActe();
    G(f, 1110).champs[0] = numero;
    return f;
}

} // namespace

// Formatting then translation: the same groups come back, behind group 6,
// but for the names and free texts cut to their zone and the trailing
// blanks of a travel code (the design's worked sheets and every optional
// group).
TEST(TraductionFSE, AllerRetour) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        // A new reader for each of the two sheets, so that the second starts without the files of
        // the first.
        Lecteur l;
        Feuille f = complete ? Complete() : UnActe();
        const QByteArray facture = l.facture(f);
        ASSERT_FALSE(facture.isEmpty());
        QByteArray sortie;
        ASSERT_EQ(l.traduire(CoderGroupeChamps(73, {"CLE", "341", facture}), sortie), 0);
        ASSERT_TRUE(sortie.endsWith('\0'));
        const auto groupes = GroupesDeReponse(sortie);
        ASSERT_FALSE(groupes.isEmpty());
        EXPECT_EQ(groupes[0].numero, 6);
        // The key comes from the invoice, 24 bytes from index 35, and not from the CLE passed in
        // group 73.
        EXPECT_EQ(ChampsDeGroupe(groupes[0].donnees).value(0), facture.mid(35, 24));
        // The first group of the sheet does not come back from the translation, so it leaves the
        // expected list.
        f.erase(f.begin());
        if (complete) {
            // The expected sheet is shortened only now, after the invoice was made from the full
            // texts; the cuts seen in the answer are thus those of the formatting and translation.
            G(f, 1120).champs[2].truncate(27);
            G(f, 1213).champs[2].truncate(25);
            G(f, 1321).champs[3].truncate(16);
            G(f, 1321).champs[4].truncate(4);
            G(f, 1620).champs[2] = "ID";
        }
        QByteArray traduits;
        // Starts at 1 to leave out group 6, which was checked above and has no counterpart in the
        // sheet.
        for (qsizetype i = 1; i < groupes.size(); ++i)
            traduits += groupes[i].codage;
        // Comparing line by line points a failure at the field that differs, where one comparison
        // of the whole buffers would not.
        const QStringList obtenues = Lignes(traduits), attendues = Lignes(Coder(f));
        ASSERT_EQ(obtenues.size(), attendues.size());
        for (qsizetype i = 0; i < obtenues.size(); ++i)
            EXPECT_EQ(obtenues[i].toStdString(), attendues[i].toStdString());
    }
}

// Each refusal of the translation's input, in the order of its checks.
TEST(TraductionFSE, EntreesRefusees) {
    Lecteur l;
    const QByteArray facture = l.facture(UnActe());
    QByteArray alteree = facture;
    alteree[20] = 'X';
    struct Cas {
        const char* nom;
        QByteArray entree;
        int code;
    };
    // The codes follow the depth of the check: 0xA001 for the group, 0xA801 for its number of
    // fields, 0x9002 for its second field. The last two cases use 999, a recipient of valid
    // length, so that they get past these and reach the check of the invoice.
    const Cas cas[] = {
        {"autre groupe", CoderGroupeChamps(72, {"K", "341", facture}), 0xA001},
        {"deux groupes 73",
         CoderGroupeChamps(73, {"K", "341", facture}) + CoderGroupeChamps(73, {"K", "341", facture}), 0xA001},
        {"groupe coupé", CoderGroupeChamps(73, {"K", "341", facture}).left(40), 0xA001},
        {"deux champs", CoderGroupeChamps(73, {"K", facture}), 0xA801},
        {"destinataire vide", CoderGroupeChamps(73, {"K", "", facture}), 0x9002},
        {"destinataire trop long", CoderGroupeChamps(73, {"K", "3410", facture}), 0x9002},
        {"facture altérée", CoderGroupeChamps(73, {"K", "999", alteree}), ssv::kFactureAlteree},
        {"deux factures", CoderGroupeChamps(73, {"K", "999", facture + facture}), ssv::kFactureAlteree},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A marker value: finding it again shows that a refusal leaves the caller's buffer as it
        // was.
        QByteArray sortie = "avant";
        EXPECT_EQ(l.traduire(c.entree, sortie), c.code);
        EXPECT_EQ(sortie, "avant");
    }
    // The value is read as hexadecimal, and it wins although the input that follows is valid.
    l.lecteur.ecrire(QStringLiteral("retours.ini"), "[Retours]\r\nSSV_TraduireFSE=9002\r\n");
    QByteArray sortie;
    EXPECT_EQ(l.traduire(CoderGroupeChamps(73, {"K", "341", facture}), sortie), 0x9002);
}

// The beneficiaries and the sheets made on the reader come back unchanged,
// in file-name order, spread over the eight zones; the erasing of one kind
// leaves the other.
TEST(LecteurPortableTLA, DechargementsEtEffacement) {
    Lecteur l;
    const QByteArray durand = Durand();
    // Three groups per beneficiary, which explains the six expected below for two files.
    ASSERT_EQ(GroupesDeReponse(durand + '\0').size(), 3);
    l.lecteur.ecrire(kDossierPS + "beneficiaires/DURAND.grp", durand);
    l.lecteur.ecrire(kDossierPS + "beneficiaires/ABEL.grp", durand);
    // Nine sheets, one more than the zones, numbered 900000001 to 900000009. The temporary number
    // lives until the end of the full expression, so its constData() stays valid during the call.
    for (int i = 1; i <= 9; ++i)
        ASSERT_EQ(l.generer(SurLecteur(QByteArray::number(900000000 + i).constData())).first, 0);
    EXPECT_EQ(l.fichiers(kDossierPS + "tla").size(), 9);

    QByteArray sortie;
    ASSERT_EQ(l.beneficiaires(sortie), 0);
    const auto b = GroupesDeReponse(sortie);
    ASSERT_EQ(b.size(), 6);
    QByteArray attendu;
    EXPECT_EQ(sortie, durand + durand);

    ASSERT_EQ(l.feuilles(sortie), 0);
    const auto f = GroupesDeReponse(sortie);
    ASSERT_EQ(f.size(), 9);
    for (int i = 0; i < 9; ++i) {
        const auto champs = ChampsDeGroupe(f[i].donnees);
        ASSERT_EQ(champs.size(), 7);
        EXPECT_EQ(champs[2], QByteArray::number(900000001 + i));
        // The key stands both in its own field and inside the invoice, and the two must agree.
        EXPECT_EQ(champs[1], champs[0].mid(35, 24));
        EXPECT_EQ(champs[3], "751123456");
        EXPECT_EQ(champs.mid(4), (QList<QByteArray>{"01", "751", "0123"}));
        EXPECT_EQ(champs[0].right(128).mid(73, 1), "V") << "signée avec la carte Vorara";
    }

    // The sheets are erased first while both beneficiaries are still there, which shows that one
    // kind does not touch the other.
    EXPECT_EQ(Effacer_TLA(l.ctx, "PS", "SV", "", kPS, "TLA").code, 0);
    EXPECT_TRUE(l.fichiers(kDossierPS + "tla").isEmpty());
    EXPECT_EQ(l.fichiers(kDossierPS + "beneficiaires").size(), 2);
    EXPECT_EQ(Effacer_TLA(l.ctx, "PS", "SV", "", kPS, "BEN").code, 0);
    EXPECT_TRUE(l.fichiers(kDossierPS + "beneficiaires").isEmpty());
    // An emptied reader is no error: the unloading succeeds with no group.
    ASSERT_EQ(l.feuilles(sortie), 0);
    EXPECT_TRUE(GroupesDeReponse(sortie).isEmpty());
}

// Every refusal of the two unloadings: nothing is given back.
TEST(LecteurPortableTLA, DechargementsRefuses) {
    struct Cas {
        const char* nom;
        QString fichier;
        QByteArray contenu;
        QString ps;
        int code;
    };
    const QByteArray sansContexte = lecteur::Beneficiaire(lecteur::CarteFamille(), 1, {});
    // A case without a file expects the same code from both unloadings; one with a file expects it
    // from the unloading that reads that kind of file. The path ../../../ has nine characters like
    // a real number, so a check of length alone would let it through. The three-byte content needs
    // its explicit size because it begins with a zero byte.
    const Cas cas[] = {
        {"professionnel inconnu", {}, {}, QStringLiteral("692012347"), 0},
        {"numéro de facturation incorrect", {}, {}, QStringLiteral("75112345"), ssv::kParametreIncorrect},
        {"numéro hors dossier", {}, {}, QStringLiteral("../../../"), ssv::kParametreIncorrect},
        {"bénéficiaire illisible", kDossierPS + "beneficiaires/X.grp", QByteArray("\x00\x28\x85", 3), kPS,
         ssv::kCarteIllisible},
        {"bénéficiaire sans contexte", kDossierPS + "beneficiaires/X.grp", sansContexte, kPS,
         ssv::kCarteIllisible},
        {"feuille illisible", kDossierPS + "tla/900000001.g72", CoderGroupeChamps(72, {"x"}), kPS,
         ssv::kCarteIllisible},
        {"feuille sans facture", kDossierPS + "tla/900000001.g72",
         CoderGroupeChamps(72, {"x", "", "", "", "", "", ""}), kPS, ssv::kCarteIllisible},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Lecteur l;
        if (!c.fichier.isEmpty()) l.lecteur.ecrire(c.fichier, c.contenu);
        QByteArray s = "avant";
        // Every path here begins with tla/, so it is the g72 suffix that really tells the sheets
        // from the beneficiaries.
        const int attendu = c.fichier.contains(u"tla/") && c.fichier.endsWith(u"g72") ? c.code : 0;
        const int attenduBen = c.fichier.contains(u"beneficiaires") ? c.code : 0;
        EXPECT_EQ(l.beneficiaires(s, c.ps), c.fichier.isEmpty() ? c.code : attenduBen);
        EXPECT_EQ(l.feuilles(s, c.ps), c.fichier.isEmpty() ? c.code : attendu);
    }
    Lecteur sansIdentite;
    QFile::remove(sansIdentite.lecteur.chemin(QStringLiteral("tla/identite.ini")));
    QByteArray s;
    EXPECT_EQ(sansIdentite.beneficiaires(s), ssv::kLecteurPortableAbsent);
    EXPECT_EQ(sansIdentite.feuilles(s), ssv::kLecteurPortableAbsent);
}

// The test tool refuses what the reader could not have made, and writes
// nothing then.
TEST(LecteurPortableTLA, OutilGenerationRefus) {
    Lecteur l;
    l.lecteur.ecrire(kDossierPS + "beneficiaires/DURAND.grp", Durand());
    Feuille trop = SurLecteur("900000001");
    // A copy, not a reference, since the insertions below may move the groups of the sheet.
    Groupe acte = G(trop, 1610);
    for (int i = 2; i <= 100; ++i) {
        acte.champs[0] = QByteArray::number(i).rightJustified(4, '0');
        // The rank of group 1910 is looked up at every pass because each insertion pushes it one
        // place further.
        trop.insert(Rang(trop, 1910) - 1, acte);
    }
    // The announced count follows the 100 acts, so the refusal is due to their number and not to a
    // mismatch.
    G(trop, 1910).champs[0] = "100";
    Feuille autreAssure = SurLecteur("900000002");
    // Another insured number than that of the DURAND file, which is what makes the card the wrong
    // one.
    G(autreAssure, 1130).champs[1] = "2850313012345";
    struct Cas {
        const char* nom;
        Feuille feuille;
        QString beneficiaire;
        QString code;
    };
    const Cas cas[] = {
        {"hors de la plage du lecteur", SurLecteur("000001234"), QStringLiteral("DURAND"),
         QStringLiteral("9001")},
        {"plus de 99 prestations", trop, QStringLiteral("DURAND"), QStringLiteral("F207")},
        {"carte d'un autre assuré", autreAssure, QStringLiteral("DURAND"), QStringLiteral("F023")},
        {"carte absente", SurLecteur("900000003"), QStringLiteral("ABSENT"), QStringLiteral("F023")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto [sortie, code] = l.generer(c.feuille, c.beneficiaire);
        EXPECT_EQ(sortie, 1);
        EXPECT_EQ(code, c.code);
    }
    // Checked once after all the cases, which share this reader: a sheet written by any of them
    // would show here.
    EXPECT_TRUE(l.fichiers(kDossierPS + "tla").isEmpty());
}
