// The simulated portable reader, called as the program calls it: through
// its binding of the interface library, which loads the services library of
// the build. Its memory is the folder tla/ of the simulated reader.
#include "cardlib/ServicesSSV.h"
#include "cards/LecteurTest.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ContexteExecution.h"
#include "support/FeuillesFSE.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace feuilles;

namespace {

const QString kPS = QStringLiteral("751123456");
// Built on the same number as kPS; the two have to change together.
const QString kDossierPS = QStringLiteral("tla/751123456/");

// The reader has no identity when it is created. A test has to call identite() first, unless it
// wants the answers of an absent reader.
struct Lecteur {
    LecteurTest lecteur;
    ContexteExecution ctx;

    Lecteur() { ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/"); }

    // Writes the whole file anew, so a second call drops the keys given by the first. The extra
    // lines land in the section [TLA] and may open further sections after it.
    void identite(const QByteArray& lignes = {}) const {
        lecteur.ecrire(QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=SN42\r\n" + lignes);
    }
    bool existe(const QString& nom) const { return QFile::exists(lecteur.chemin(nom)); }
    QStringList fichiers(const QString& dossier) const {
        return QDir(lecteur.chemin(dossier)).entryList(QDir::Files, QDir::Name);
    }

    // The groups are decoded even on a refusal, so a caller that needs them asserts the code
    // first. Without a pointer the code alone is given.
    int identifier(QList<GroupeInformation>* groupes = nullptr) {
        QByteArray sortie;
        const int code = IdentifierTLA(ctx, QStringLiteral("SV"), QStringLiteral("131000"), sortie).code;
        if (groupes) *groupes = GroupesDeReponse(sortie);
        return code;
    }
    // The 1 stays the same however many groups 70 are joined in the buffer.
    int charger(const QByteArray& tampon, const QString& ps = kPS) {
        return Charger_FSE_PDT(ctx, QStringLiteral("SV"), ps, 1, tampon).code;
    }
    int decharger(QByteArray& sortie, const QString& ps = kPS) {
        return DechargerFSE_PDT(ctx, QStringLiteral("PS"), QStringLiteral("SV"), QString(), ps, sortie).code;
    }
    int effacer(const QString& nature, const QString& ps = kPS) {
        return Effacer_TLA(ctx, QStringLiteral("PS"), QStringLiteral("SV"), QString(), ps, nature).code;
    }
    int chargerAppli(const QByteArray& groupe) {
        return Charger_Appli(ctx, QStringLiteral("SV"), 1, groupe).code;
    }

    // A visit sheet prepared on the workstation (mode "2"): its grouping key
    // and its B2S invoice.
    std::pair<QByteArray, QByteArray> visite(const Feuille& f) {
        // Mode 2 is called with empty readers and bearer code: preparing a visit sheet needs no
        // card.
        QByteArray sortie;
        const auto a = Formater_FSE(ctx, "", "", "", "2", Coder(f), sortie);
        EXPECT_EQ(a.code, 0);
        const auto g = GroupesDeReponse(sortie);
        if (g.size() < 2) return {};
        return {ChampsDeGroupe(g[0].donnees).value(0), ChampsDeGroupe(g[1].donnees).value(0)};
    }
};

// Makes a sheet with the wanted number of acts by copying the first one. The default of 1 adds
// none.
Feuille FeuilleNumero(const char* numero, int actes = 1) {
    Feuille f = UnActe();
    G(f, 1110).champs[0] = numero;
    Groupe acte = G(f, 1610);
    const int rang = Rang(f, 1610);
    for (int i = 2; i <= actes; ++i) {
        acte.champs[0] = QByteArray::number(i).rightJustified(4, '0');
        // The index grows with the act number, rang for 0002 and rang + 1 for 0003, so the copies
        // follow one another in ascending order.
        f.insert(rang + i - 2, acte);
    }
    // The count has to follow the acts added: 251 acts give 251, a single one 001.
    G(f, 1910).champs[0] = QByteArray::number(actes).rightJustified(3, '0');
    return f;
}

QByteArray Groupe70(const std::pair<QByteArray, QByteArray>& visite) {
    return CoderGroupeChamps(70, {visite.first, visite.second});
}

// Walks the invoice in steps of 128 bytes and returns the first record whose three leading
// characters match. An incomplete tail is not looked at, and an absent type gives an empty array.
QByteArray Enregistrement(const QByteArray& facture, const char* type) {
    for (qsizetype i = 0; i + 128 <= facture.size(); i += 128)
        if (facture.mid(i, 3) == type) return facture.mid(i, 128);
    return {};
}

} // namespace

// Every function of the portable reader without its identity: F012, after
// the forced code and the arguments.
TEST(LecteurPortable, SansIdentiteLeLecteurEstAbsent) {
    Lecteur l;
    QByteArray sortie;
    EXPECT_EQ(l.identifier(), ssv::kLecteurPortableAbsent);
    // The content of this group is meaningless, yet the answer is the absent reader: the invoices
    // are not examined before the identity.
    EXPECT_EQ(l.charger(CoderGroupeChamps(70, {"a", "b"})), ssv::kLecteurPortableAbsent);
    EXPECT_EQ(l.decharger(sortie), ssv::kLecteurPortableAbsent);
    EXPECT_EQ(l.effacer(QStringLiteral("PDT")), ssv::kLecteurPortableAbsent);
    EXPECT_EQ(l.chargerAppli(CoderGroupe(51, "x")), ssv::kLecteurPortableAbsent);
    // A wrong kind of erasing is reported even though the reader is absent, so this argument is
    // checked earlier.
    EXPECT_EQ(l.effacer(QStringLiteral("XYZ")), ssv::kParametreIncorrect);
    l.lecteur.forcer("SSV_IdentifierTLA", "F005");
    EXPECT_EQ(l.identifier(), ssv::kCarteCPSBloquee);
}

TEST(LecteurPortable, IdentificationEtCompteurs) {
    Lecteur l;
    l.identite("VersionLogiciel=0207\r\nPlageFSE=012\r\n");
    QList<GroupeInformation> g;
    ASSERT_EQ(l.identifier(&g), 0);
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0].numero, 65);
    EXPECT_EQ(ChampsDeGroupe(g[0].donnees), (QList<QByteArray>{"SV131 00", "0207", "SN42", "3", "012", "0"}));

    // Two sheets loaded, each secured on loading; a beneficiary read on the
    // reader; a second professional whose only sheet waits for securing.
    ASSERT_EQ(l.charger(Groupe70(l.visite(FeuilleNumero("000001234"))) +
                        Groupe70(l.visite(FeuilleNumero("000001235")))),
              0);
    l.lecteur.ecrire(kDossierPS + "beneficiaires/DURAND.grp", CoderGroupeChamps(40, {"1"}));
    // An invoice without its .sec file counts as loaded but not secured, and its content is not
    // looked at for the counters.
    l.lecteur.ecrire(QStringLiteral("tla/692012347/pdt/000000001.b2s"), "x");
    ASSERT_EQ(l.identifier(&g), 0);
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(ChampsDeGroupe(g[0].donnees).value(5), "2");
    // This group comes first although its file was written last. The number 692012347 is given as
    // 69201234 and 7, and the two last fields say one sheet loaded, none secured.
    EXPECT_EQ(ChampsDeGroupe(g[1].donnees), (QList<QByteArray>{"69201234", "7", "0", "0", "1", "0"}));
    // One beneficiary, then at the end two sheets loaded and both secured.
    EXPECT_EQ(ChampsDeGroupe(g[2].donnees), (QList<QByteArray>{"75112345", "6", "1", "0", "2", "2"}));

    // A loading without automatic securing counts the sheets, not as secured.
    l.identite("SecurisationPdTAuto=0\r\n");
    // Loading 000001234 again replaces its secured copy by one that is not, while 000001235 keeps
    // its state. The secured count therefore falls from 2 to 1.
    ASSERT_EQ(l.charger(Groupe70(l.visite(FeuilleNumero("000001234")))), 0);
    ASSERT_EQ(l.identifier(&g), 0);
    EXPECT_EQ(ChampsDeGroupe(g[2].donnees).value(5), "1");
}

// Each check of a loading, every group checked before anything is stored.
TEST(LecteurPortable, ChargementRefuseSansRienStocker) {
    Lecteur l;
    l.identite();
    const auto bonne = l.visite(FeuilleNumero("000001234"));
    QByteArray alteree = bonne.second;
    alteree[200] = 'Z';
    // A sheet formatted in mode 0 and wrapped in a well-formed group 70, so that its mode is the
    // one reason to refuse it.
    QByteArray degradee;
    {
        QByteArray sortie;
        ASSERT_EQ(Formater_FSE(l.ctx, "", "", "", "0", Coder(FeuilleNumero("000001236")), sortie).code, 0);
        const auto g = GroupesDeReponse(sortie);
        degradee = CoderGroupeChamps(
            70, {ChampsDeGroupe(g[0].donnees).value(0), ChampsDeGroupe(g[1].donnees).value(0)});
    }
    // Every act adds one record to five others: 251 + 5 = 256 is refused, while the 250 + 5 = 255
    // of the next sheet is accepted at the end of the test.
    const auto longue = l.visite(FeuilleNumero("000001237", 251)); // 256 records
    const auto limite = l.visite(FeuilleNumero("000001238", 250)); // 255 records
    struct Cas {
        const char* nom;
        QByteArray tampon;
        QString ps;
        int code;
    };
    // Several cases put a good group before the bad one. Storing group by group would leave the
    // first sheet behind, and the check on the folder would fail. The path ../../xyz has nine
    // characters, so its length alone does not give it away. In 0xA002 and 0xA802 the final 2 is
    // the rank of the group.
    const Cas cas[] = {
        {"numéro de PS de 8 caractères", Groupe70(bonne), QStringLiteral("75112345"),
         ssv::kParametreIncorrect},
        {"numéro de PS formant un chemin", Groupe70(bonne), QStringLiteral("../../xyz"),
         ssv::kParametreIncorrect},
        {"tampon vide", {}, kPS, 0xA001},
        {"groupe 71 en second", Groupe70(bonne) + CoderGroupeChamps(71, {"a", "b"}), kPS, 0xA002},
        {"élément vide d'une FSE absente", Groupe70(bonne) + CoderGroupe(70, {}), kPS, 0xA802},
        {"trois champs", CoderGroupeChamps(70, {bonne.first, bonne.second, "x"}), kPS, 0xA801},
        {"facture altérée", CoderGroupeChamps(70, {bonne.first, alteree}), kPS, ssv::kFactureAlteree},
        {"FSE non préparée pour le lecteur", Groupe70(bonne) + degradee, kPS, ssv::kFSENonPrepareeTLA},
        {"clé différente de la facture", CoderGroupeChamps(70, {"VISITEPDTV001751341U000T", bonne.second}),
         kPS, 0x9001},
        {"facture d'un autre PS", Groupe70(bonne), QStringLiteral("751123457"), 0x9002},
        {"256 enregistrements", Groupe70(bonne) + Groupe70(longue), kPS, ssv::kTailleMaximale},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(l.charger(c.tampon, c.ps), c.code);
        // The reader is shared by all the cases, so a folder left by one would also make the
        // following ones fail.
        EXPECT_FALSE(l.existe(QStringLiteral("tla/751123456"))) << "rien n'est stocké";
    }
    EXPECT_EQ(l.charger(Groupe70(limite)), 0);
    // The files take their name from the invoice number. The .sec file beside the invoice marks it
    // as secured.
    EXPECT_EQ(l.fichiers(kDossierPS + "pdt"), (QStringList{"000001238.b2s", "000001238.sec"}));
}

// Loaded, secured once, then the same bytes at every unloading; erased by
// kind.
TEST(LecteurPortable, ChargementSecurisationDechargementEffacement) {
    Lecteur l;
    l.identite();
    l.lecteur.ecrire(QStringLiteral("horloge.txt"), "0\n");
    const auto a = l.visite(FeuilleNumero("000001234"));
    const auto b = l.visite(FeuilleNumero("000001235"));
    ASSERT_EQ(l.charger(Groupe70(a) + Groupe70(b)), 0);
    EXPECT_EQ(l.fichiers(kDossierPS + "pdt"),
              (QStringList{"000001234.b2s", "000001234.sec", "000001235.b2s", "000001235.sec"}));
    // Securing writes the .sec file but leaves the invoice bytes as loaded; the signature is added
    // at the first unloading.
    EXPECT_EQ(l.lecteur.lire(kDossierPS + "pdt/000001234.b2s"), a.second);
    EXPECT_EQ(l.lecteur.lire(kDossierPS + "pdt/000001234.sec").left(8),
              QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1());

    // The reader signs with the professional's identity and the card of the
    // beneficiary read during the visit.
    l.lecteur.ecrire(kDossierPS + "ps.ini", "[PS]\r\nTypeIdNational=8\r\nIdNational=751012345\r\n");
    // This card sorts first but belongs to another insured. Finding CARTE0042 in the signed
    // invoice shows that the card is matched with the sheet and not simply taken from the first
    // file.
    l.lecteur.ecrire(kDossierPS + "beneficiaires/A_AUTRE.grp",
                     CoderGroupeChamps(40, {"1", "AUTRECARTE", "A", "2850313012345", "67"}) +
                         CoderGroupeChamps(41, {"", "", "", "", "197501150000", "1"}));
    l.lecteur.ecrire(kDossierPS + "beneficiaires/B_DURAND.grp",
                     CoderGroupeChamps(40, {"1", "CARTE0042", "A", "1750175123456", "14"}) +
                         CoderGroupeChamps(41, {"", "", "", "", "197501150000", "1"}));
    // A fixed date replaces today's for the second sheet, so that the date given back can be
    // recognised as the one of the .sec file.
    l.lecteur.ecrire(kDossierPS + "pdt/000001235.sec", "20260316\r\n");
    QByteArray premier;
    ASSERT_EQ(l.decharger(premier), 0);
    const auto groupes = GroupesDeReponse(premier);
    ASSERT_EQ(groupes.size(), 2);
    const QList<QByteArray> champs = ChampsDeGroupe(groupes[0].donnees);
    ASSERT_EQ(champs.size(), 4);
    const QByteArray& facture = champs[0];
    EXPECT_EQ(groupes[0].numero, 71);
    EXPECT_EQ(champs[1], "751123456S001751341U000R");
    EXPECT_EQ(facture.mid(35, 24), champs[1]);
    EXPECT_EQ(champs[3], "000001234");
    // Three zones side by side in record 190: one character at index 73, the professional over 23
    // from 74, and the card serial number over 20 from 97. The 8 and 751012345 of ps.ini are
    // joined and padded with blanks.
    const QByteArray fin = Enregistrement(facture, "190");
    EXPECT_EQ(fin.mid(73, 1), "V");
    EXPECT_EQ(fin.mid(74, 23), QByteArray("8751012345").leftJustified(23, ' '));
    EXPECT_EQ(fin.mid(97, 20), QByteArray("CARTE0042").leftJustified(20, ' '));
    EXPECT_EQ(ChampsDeGroupe(groupes[1].donnees).value(2), "20260316");
    // The unloading has written the signed invoice over the loaded one.
    EXPECT_EQ(l.lecteur.lire(kDossierPS + "pdt/000001234.b2s"), facture) << "sécurisée une fois";

    // A second unloading, the beneficiaries gone: the same bytes.
    ASSERT_EQ(l.effacer(QStringLiteral("BEN")), 0);
    EXPECT_EQ(l.fichiers(kDossierPS + "beneficiaires"), QStringList());
    QByteArray second;
    // Signing again would now find no card and give other bytes. Equality shows that the stored
    // signed invoice is what comes back.
    ASSERT_EQ(l.decharger(second), 0);
    EXPECT_EQ(second, premier);

    // Without the beneficiary's card: the reader's own serial number.
    ASSERT_EQ(l.effacer(QStringLiteral("PDT")), 0);
    EXPECT_EQ(l.fichiers(kDossierPS + "pdt"), QStringList());
    // The unsigned invoice has to be loaded again, because the signed one would keep its card
    // number. With no beneficiary left, the serial becomes TLA followed by the NoSerie of the
    // identity, SN42.
    ASSERT_EQ(l.charger(Groupe70(a)), 0);
    QByteArray sansCarte;
    ASSERT_EQ(l.decharger(sansCarte), 0);
    const QByteArray f = ChampsDeGroupe(GroupesDeReponse(sansCarte).value(0).donnees).value(0);
    EXPECT_EQ(Enregistrement(f, "190").mid(97, 20), QByteArray("TLASN42").leftJustified(20, ' '));

    // The kinds of erasing.
    l.lecteur.ecrire(kDossierPS + "tla/900000001.g72", "x");
    // A file with another suffix in the same folder, which the erasing of the sheets must leave
    // alone.
    l.lecteur.ecrire(kDossierPS + "tla/notes.txt", "x");
    ASSERT_EQ(l.effacer(QStringLiteral("TLA")), 0);
    EXPECT_EQ(l.fichiers(kDossierPS + "tla"), QStringList{"notes.txt"});
    // The kinds are case-sensitive.
    EXPECT_EQ(l.effacer(QStringLiteral("tla")), ssv::kParametreIncorrect);
    EXPECT_EQ(l.effacer(QStringLiteral("PDT"), QStringLiteral("692012347")), 0) << "PS inconnu du lecteur";
}

// What an unloading refuses, and what it gives back for a professional the
// reader does not know or a sheet not secured yet.
TEST(LecteurPortable, DechargementRefusesEtCasVides) {
    Lecteur l;
    l.identite("SecurisationPdTAuto=0\r\n");
    const auto a = l.visite(FeuilleNumero("000001234"));
    ASSERT_EQ(l.charger(Groupe70(a)), 0);
    // A success with nothing to give empties the buffer, unlike a refusal, which leaves it as it
    // was.
    QByteArray sortie = "avant";
    EXPECT_EQ(l.decharger(sortie, QStringLiteral("692012347")), 0);
    EXPECT_TRUE(sortie.isEmpty());
    sortie = "avant";
    EXPECT_EQ(l.decharger(sortie), 0);
    EXPECT_TRUE(sortie.isEmpty()) << "pas encore sécurisée";
    EXPECT_EQ(l.decharger(sortie, QStringLiteral("7511234")), ssv::kParametreIncorrect);

    struct Cas {
        const char* nom;
        QString fichier;
        QByteArray contenu;
    };
    // Each case spoils one of the files used when signing: the invoice, its securing date or a
    // beneficiary.
    const Cas cas[] = {
        {"facture illisible", kDossierPS + "pdt/000001234.b2s", "pas une facture"},
        {"date de sécurisation illisible", kDossierPS + "pdt/000001234.sec", "hier\r\n"},
        {"bénéficiaire illisible", kDossierPS + "beneficiaires/X.grp", QByteArray("\x00\x28\x85", 3)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new reader that secures on loading, unlike the one above; without that, the sheet
        // would be skipped as not yet secured and the spoiled file would cause no refusal.
        Lecteur m;
        m.identite();
        ASSERT_EQ(m.charger(Groupe70(a)), 0);
        m.lecteur.ecrire(c.fichier, c.contenu);
        QByteArray s = "avant";
        EXPECT_EQ(m.decharger(s), ssv::kCarteIllisible);
        EXPECT_EQ(s, "avant");
        // The first case has itself overwritten the invoice, so it is left out. For the others the
        // stored invoice must still be the unsigned one: a failed unloading writes nothing back.
        if (!c.fichier.endsWith(u"b2s")) {
            EXPECT_EQ(m.lecteur.lire(kDossierPS + "pdt/000001234.b2s"), a.second);
        }
    }
}

// Nine sheets in the eight zones of the interface library: the last zone
// holds the two last groups, and the joined answer every group in order.
TEST(LecteurPortable, NeufFeuillesDansHuitZones) {
    Lecteur l;
    l.identite();
    QByteArray tampon;
    // The numbers run from 000001001 to 000001009. Zero padding makes the order of the names that
    // of the numbers.
    for (int i = 1; i <= 9; ++i)
        tampon += Groupe70(
            l.visite(FeuilleNumero(QByteArray::number(1000 + i).rightJustified(9, '0').constData())));
    ASSERT_EQ(l.charger(tampon), 0);
    QByteArray sortie;
    ASSERT_EQ(l.decharger(sortie), 0);
    const auto groupes = GroupesDeReponse(sortie);
    ASSERT_EQ(groupes.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ChampsDeGroupe(groupes[i].donnees).value(3),
                  QByteArray::number(1001 + i).rightJustified(9, '0'));
}

// The version rules of an application download.
TEST(LecteurPortable, ChargementApplication) {
    // Lays out the group as a byte 1, the two bytes of the type, 3 and 4, the version, then the
    // length of the content and the content. The bytes 3 and 4 stay the same even for a version of
    // three characters or none.
    const auto groupe = [](const QByteArray& type, const QByteArray& version, const QByteArray& contenu) {
        return CoderGroupe(51,
                           "\x01" + type + "\x03\x04" + version + CodageLongueur(contenu.size()) + contenu);
    };
    // The explicit size keeps the zero byte of the second type, where a plain C string would end.
    const QByteArray mono = "\xFF\xFF", multi("\x04\x00", 2);
    struct Cas {
        const char* nom;
        QByteArray groupe;
        int code;
        const char* version; // installed afterwards
    };
    // Version 0100 is installed before every case: 0105 passes, 0100 and 0099 are refused, 0000
    // passes although lower. The refusal code depends on the type, and 300 bytes of content need a
    // length that one byte cannot hold. The literals are split after an escape because \x takes
    // every hexadecimal digit that follows, so \x04 and 0105 would otherwise run together.
    const Cas cas[] = {
        {"version supérieure", groupe(multi, "0105", "LOGICIEL"), 0, "0105"},
        {"même version, multi", groupe(multi, "0100", "LOGICIEL"), ssv::kTelechargementRefuseMulti, "0100"},
        {"version inférieure, mono", groupe(mono, "0099", "LOGICIEL"), ssv::kTelechargementRefuse, "0100"},
        {"forcée", groupe(mono, "0000", "LOGICIEL"), 0, "0000"},
        {"version de 3 caractères", groupe(mono, "011", "L"), 0, "011"},
        {"sans version", groupe(multi, "", QByteArray(300, 'x')), ssv::kTelechargementRefuseMulti, "0100"},
        {"octets 4-5 faux",
         CoderGroupe(51, "\x01\xFF\xFF\x03\x05"
                         "0105\x01x"),
         0x9001, "0100"},
        {"contenu plus court qu'annoncé",
         CoderGroupe(51, "\x01\xFF\xFF\x03\x04"
                         "0105\x05x"),
         0x9001, "0100"},
        {"groupe 50",
         CoderGroupe(50, "\x01\xFF\xFF\x03\x04"
                         "0105\x01x"),
         0xA001, "0100"},
        {"deux groupes", groupe(mono, "0105", "x") + groupe(mono, "0106", "x"), 0xA001, "0100"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Lecteur l;
        // The comment line and the second section are there to show that installing a version
        // changes its own line and keeps the rest of the file.
        l.identite("; notes\r\nVersionApplication=0100\r\n[AUTRE]\r\nCle=1\r\n");
        EXPECT_EQ(l.chargerAppli(c.groupe), c.code);
        QList<GroupeInformation> g;
        ASSERT_EQ(l.identifier(&g), 0);
        // Read back through the identification, so a refused download must still show 0100.
        EXPECT_EQ(ChampsDeGroupe(g.value(0).donnees).value(1), c.version);
        const QByteArray ini = l.lecteur.lire(QStringLiteral("tla/identite.ini"));
        EXPECT_TRUE(ini.contains("NoSerie=SN42") && ini.contains("; notes") &&
                    ini.contains("[AUTRE]\r\nCle=1"))
            << ini.toStdString();
    }
}
