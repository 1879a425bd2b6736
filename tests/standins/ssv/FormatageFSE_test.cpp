// Care-sheet formatting by the simulated services library, called as the
// program calls it: through its binding of the interface library, which
// loads the services library of the build.
#include "cardlib/ServicesSSV.h"
#include "cards/LecteurTest.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ContexteExecution.h"
#include "support/FeuillesFSE.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace feuilles;

namespace {

// Marker put in the output buffer before a call. A refused call must leave the caller's bytes
// alone, so tests of refusals compare sortie with this value.
const QByteArray kAvant = "avant";

// The path is relative to lib/ in the program directory. A file that cannot be opened gives an
// empty array, which the table of CartesEtSignatureParMode takes to mean that no card is inserted.
QByteArray CarteDe(const char* chemin) {
    QFile f(QStringLiteral(CARVONEL_PROGDIR "/lib/") + QLatin1String(chemin));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QByteArray CarteMedecin() {
    return CarteDe("cartesps/Medecins/MARTIN_PAUL_751012345.grp");
}
QByteArray CarteFamille() {
    return CarteDe("cartesbenef/Familles/DURAND_PIERRE.grp");
}

// Result of one call. cle and facture are filled only when code is 0 and the reply splits into two
// groups; code stays at -1 until the call has returned.
struct Formatage {
    int code = -1;
    QByteArray cle;
    QByteArray facture;
    QByteArray sortie; // the caller's bytes after the call

    // i counts from 0, while the records number themselves from 001. Past the end, mid gives an
    // empty or short array, so a missing record shows up as a failed comparison.
    QByteArray enregistrement(int i) const { return facture.mid(i * 128, 128); }
};

// Makes the call, then splits an accepted reply into key and invoice. The checks are EXPECT and
// not ASSERT because an ASSERT can only return from a void function; the caller therefore has to
// look at code itself.
Formatage Formater(const QByteArray& tampon, const char* mode) {
    ContexteExecution ctx;
    ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
    Formatage r;
    // The buffer goes in filled, so that a refusal which cleared or partly wrote it would be
    // noticed.
    r.sortie = kAvant;
    const auto appel = Formater_FSE(ctx, "CPS", "SV", "", mode, tampon, r.sortie);
    EXPECT_TRUE(appel.effectue) << appel.erreurSysteme.toStdString();
    r.code = appel.code;
    // On a refusal sortie holds no reply to split and is returned as it stands, for the caller to
    // compare with kAvant.
    if (r.code != 0) return r;
    // Group 6 then group 7, one field each, and the one byte the interface
    // library adds.
    const auto groupes = GroupesDeReponse(r.sortie);
    EXPECT_EQ(groupes.size(), 2);
    EXPECT_EQ(r.sortie.back(), '\0');
    // EXPECT_EQ does not stop the function, so this return is what keeps groupes[0] and groupes[1]
    // from being read out of range.
    if (groupes.size() != 2) return r;
    EXPECT_EQ(groupes[0].numero, 6);
    EXPECT_EQ(groupes[1].numero, 7);
    const auto cle = ChampsDeGroupe(groupes[0].donnees);
    const auto facture = ChampsDeGroupe(groupes[1].donnees);
    EXPECT_EQ(cle.size(), 1);
    EXPECT_EQ(facture.size(), 1);
    // value(0) gives an empty array if the group has no field, where indexing would be out of
    // range; the size check above has then already recorded the failure.
    r.cle = cle.value(0);
    r.facture = facture.value(0);
    return r;
}

// A record as the layout tables show it, "·" for a blank.
QByteArray Enr(const char* texte) {
    // The visible blank takes two bytes in UTF-8 and becomes one space, so the length is only
    // meaningful after the replacement. The check for 128 catches a mistyped expected record
    // before it is blamed on the formatter.
    QByteArray r(texte);
    r.replace("\xC2\xB7", " ");
    EXPECT_EQ(r.size(), 128) << texte;
    return r;
}

// Builds a CPS card image in which only the next to last field of group 2 varies. The billing
// number 75112345 is the one in the sheet of UnActe, so with "0" the refusal comes from that field
// and not from a number mismatch.
QByteArray CarteCPS(const QByteArray& habilitationFSE) {
    return CoderGroupeChamps(1, {"0", "8", "75101234", "5", "22", "MARTIN", "PAUL"}) +
           CoderGroupeChamps(2, {QByteArray(1, '\x01'),
                                 "0",
                                 "1",
                                 "31",
                                 "4",
                                 "75101234",
                                 "5",
                                 "CABINET",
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
                                 habilitationFSE,
                                 "1"});
}

} // namespace

// One act gives six records: 100, 101, 110, 130, 140 and 190. Each starts with its three-digit
// type, the nine-digit sheet number and its own three-digit rank; the first also carries the
// record count, 006, just before the key.
TEST(FormatageFSE, ExempleTravailleOctetPourOctet) {
    LecteurTest lecteur;
    lecteur.ecrire("cps.grp", CarteMedecin());
    const auto r = Formater(Coder(UnActe()), "1");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.cle, "751123456S001751341U000R");
    ASSERT_EQ(r.facture.size(), 6 * 128);
    const QList<QByteArray> attendus = {
        // clang-format off
        Enr("10000000123400111202603150012TEU006751123456S001751341U000RRB2S1································································"),
        Enr("101000001234002751123456MARTIN·····················PAUL·······················10110010··0··0····································"),
        Enr("110000001234003A1750175123456141975011510000100N················································································"),
        Enr("1300000012340040175101233410001511·················N0···········································································"),
        Enr("1400000012340050001202603151C·······000002500·0000010000100110000025000000025000700000017500000000000···························"),
        Enr("1900000012340060010000000250000000001750000000007500000000000000000000000C8751012345····································F782D7BE"),
        // clang-format on
    };
    // Comparing record by record makes a failure name the record, with i + 1 equal to the rank
    // printed inside it.
    for (int i = 0; i < attendus.size(); ++i)
        EXPECT_EQ(r.enregistrement(i), attendus[i]) << "enregistrement " << i + 1;
}

// Covers the optional records that the one-act sheet lacks, such as 102, 120, 121, 131, 141, 150
// and 160. The order matters as much as the content, since each record holds its rank, from 001 to
// 015.
TEST(FormatageFSE, FeuilleCompleteEnregistrementParEnregistrement) {
    LecteurTest lecteur;
    lecteur.ecrire("cps.grp", CarteMedecin());
    const QByteArray tampon = Coder(Complete());
    const auto r = Formater(tampon, "1");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.cle, "751123456S001751341E000R");
    // The amounts can be checked by hand: the five acts come to 4500 + 2500 + 200 + 3000 + 732 =
    // 10932, the total in record 190. Less the 5902 of the next amount, this leaves the 5030 that
    // follows.
    const QList<QByteArray> attendus = {
        // clang-format off
        Enr("10000000432100111202603200033EUR015751123456S001751341E000RRB2S1································································"),
        // Name cut to 27; accented letters kept as their bytes.
        Enr("101000004321002751123456DUPONT-DE-LA-FONTAINE-MARTIJ\xC9R\xD4ME·····················101100112····3····································"),
        Enr("10200000432100375198765············4REMPLACANT·················JEAN·····························································"),
        Enr("110000004321004B2850313012345671975001520110200O················································································"),
        Enr("1200000043210051213691234567MEDECIN·DU·TRAVAIL·SALARI20260301···································································"),
        Enr("1210000043210060520260325·······································································································"),
        Enr("130000004321007017510123341···151320260305123456789·1220260310123·······························································"),
        Enr("13100000432100813211····1234567ADH00042ZONE·LIBRE·NUMERABCD·····································································"),
        Enr("1400000043210090001202603100Z·····N·000004500D0000015000100210000045000000045000700000031500000013501···························"),
        Enr("14100000432101000011111111HR303519APPROB1234567890120260301420260201ENT1234567890120·7515432120110RADIO12345678901··············"),
        Enr("1400000043210110002202603101C·······000002500·000001000010010·······································0···························"),
        Enr("150000004321012000320260310ID····000000200011000000200000000200070000000140000000060············································"),
        Enr("1400000043210130004202603121CS······000003000·0000010000100110000030000000030000700000021000000009000···························"),
        Enr("160000004321014000520260312IK····0120000007321000000061000000732070000000512000000220···········································"),
        Enr("1900000043210150050000001093200000005902000000050300000000253000000002530C8751012345····································51352548"),
        // clang-format on
    };
    // The size is asserted first, so a missing or extra record stops the test here and does not
    // show up as a string of shifted comparisons.
    ASSERT_EQ(r.facture.size(), attendus.size() * 128);
    for (int i = 0; i < attendus.size(); ++i)
        EXPECT_EQ(r.enregistrement(i), attendus[i]) << "enregistrement " << i + 1;

    // Formatting the same sheet again gives the same bytes.
    EXPECT_EQ(Formater(tampon, "1").sortie, r.sortie);
}

// What each mode signs with, the cards it reads and what it refuses.
TEST(FormatageFSE, CartesEtSignatureParMode) {
    // One row is a mode, the cards inserted and a change to the one-act sheet. Rows that expect a
    // refusal end at code; the defaults of the last two fields are then not looked at.
    struct Cas {
        const char* nom;
        const char* mode;
        QByteArray cps;    // empty: no card inserted
        QByteArray vorara; // empty: no card inserted
        std::function<void(Feuille&)> modifier;
        int code;
        const char* cle = "";          // when accepted
        const char* signature190 = ""; // 74-117 when accepted
    };
    // Group 1 announces five bytes but only one follows. The length 4 must be given: the image
    // starts with a zero byte, and without it the array would be empty, which the table reads as
    // no card.
    const QByteArray illisible("\x00\x01\x05\x41", 4);
    const auto aucun = [](Feuille&) {};
    // The tenth character of the key follows the mode: D for 0, S for 1 and 3, V for 2, where
    // VISITEPDT also replaces the billing number. The rows with mode 4 and with an empty mode have
    // both cards present, so only the mode can explain their refusal.
    const QList<Cas> cas = {
        {"degrade sans carte", "0", {}, {}, aucun, 0, "751123456D001751341U000R", "N"},
        {"CPS absente", "1", {}, {}, aucun, ssv::kCarteCPSAbsente},
        {"CPS illisible", "1", illisible, {}, aucun, ssv::kCarteIllisible},
        {"situation non habilitee", "1", CarteCPS("0"), {}, aucun, ssv::kCarteCPSNonConforme},
        {"autre numero de facturation",
         "1",
         CarteMedecin(),
         {},
         [](Feuille& f) { G(f, 1120).champs[0] = "75112346"; },
         ssv::kCarteCPSNonConforme},
        {"CPS du medecin", "1", CarteMedecin(), {}, aucun, 0, "751123456S001751341U000R", "C8751012345"},
        {"visite sans carte", "2", {}, {}, aucun, 0, "VISITEPDTV001751341U000R", "P"},
        {"Vorara absente", "3", CarteMedecin(), {}, aucun, ssv::kCarteVoraraNonConforme},
        {"Vorara illisible", "3", CarteMedecin(), illisible, aucun, ssv::kCarteIllisible},
        {"autre famille", "3", CarteMedecin(), CarteDe("cartesbenef/Familles/MOREAU_ANNE.grp"), aucun,
         ssv::kCarteVoraraNonConforme},
        {"jumeaux au rang 3", "3", CarteMedecin(), CarteFamille(),
         [](Feuille& f) {
             // This row and the next use the same card and birth date and differ only in the rank,
             // refused at 3 and accepted at 2. Together they show that the date alone does not
             // select the beneficiary.
             G(f, 1130).champs[3] = "201806100000";
             G(f, 1130).champs[4] = "3";
         },
         ssv::kCarteVoraraNonConforme},
        {"jumelle au rang 2", "3", CarteMedecin(), CarteFamille(),
         [](Feuille& f) {
             G(f, 1130).champs[3] = "201806100000";
             G(f, 1130).champs[4] = "2";
         },
         0, "751123456S001751341U000R", "V8751012345·············0000000123··········"},
        {"sans CPS en mode 3", "3", {}, CarteFamille(), aucun, ssv::kCarteCPSAbsente},
        {"mode 4", "4", CarteMedecin(), CarteFamille(), aucun, ssv::kParametreIncorrect},
        {"mode vide", "", CarteMedecin(), CarteFamille(), aucun, ssv::kParametreIncorrect},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each row needs its own reader with no card in it: "sans CPS en mode 3" comes after rows
        // that insert a CPS, and would be accepted if that card were still there.
        LecteurTest lecteur;
        if (!c.cps.isEmpty()) lecteur.ecrire("cps.grp", c.cps);
        if (!c.vorara.isEmpty()) lecteur.ecrire("vorara.grp", c.vorara);
        Feuille f = UnActe();
        // The change has to come before Coder, which turns the sheet into the bytes that are sent.
        c.modifier(f);
        const auto r = Formater(Coder(f), c.mode);
        EXPECT_EQ(r.code, c.code);
        if (c.code != 0) {
            // A refusal must leave the output as it was, without even a partial reply.
            EXPECT_EQ(r.sortie, kAvant);
            continue;
        }
        EXPECT_EQ(r.cle, c.cle);
        // The first record repeats the mode at offset 15 and the key at offsets 35 to 58, so both
        // must agree with what was asked and with the key returned in group 6.
        EXPECT_EQ(r.enregistrement(0).mid(15, 1), QByteArray(c.mode));
        EXPECT_EQ(r.enregistrement(0).mid(35, 24), c.cle);
        QByteArray signature(c.signature190);
        signature.replace("\xC2\xB7", " ");
        // Record index 5 is the 190 record, as a one-act sheet gives six. Offset 73 is position 74
        // counted from 1, and a short signature such as "N" is padded with blanks to the full 44
        // characters.
        EXPECT_EQ(r.enregistrement(5).mid(73, 44), signature.leftJustified(44, ' '));
    }
}

TEST(FormatageFSE, CodeForceAvantToutControle) {
    LecteurTest lecteur;
    lecteur.forcer("SSV_FormaterFSE", "F005");
    // No card, a mode out of range: the forced code comes first.
    EXPECT_EQ(Formater(Coder(UnActe()), "3").code, ssv::kCarteCPSBloquee);
    // The buffer here cannot even be read as groups, which shows that the forced code is returned
    // ahead of decoding too.
    EXPECT_EQ(Formater("n'importe quoi", "9").code, ssv::kCarteCPSBloquee);
}

// Malformed buffers get the code of the first fault, never a crash.
TEST(FormatageFSE, TamponsMalFormes) {
    // The expected code is a function because it usually contains the rank of a group, or of a
    // group and a field, and that rank depends on the sheet after faire has changed it.
    struct Cas {
        const char* nom;
        std::function<QByteArray(Feuille&)> faire; // the buffer to format
        std::function<int(const Feuille&)> code;   // from the sheet as changed
    };
    // Returns the change itself, for use as a table entry. numero is captured by value because the
    // inner lambda outlives this call. Rang counts from 1 and the list from 0, hence the -1.
    const auto sansGroupe = [](int numero) {
        return [numero](Feuille& f) {
            f.removeAt(Rang(f, numero) - 1);
            return Coder(f);
        };
    };
    // The base tells the kind of refusal: 0xA000 plus a rank for a group missing or out of place,
    // 0xA800 plus a rank for data that does not split into the right fields, 0x9000 plus K for a
    // field's value, 0xE000 plus an act number for a sub-group that does not fit its act. A
    // missing group is reported at the rank where it was expected: without 1910, one past the last
    // group.
    const QList<Cas> cas = {
        {"1910 retire", sansGroupe(1910), [](const Feuille& f) { return 0xA000 + f.size() + 1; }},
        {"100 retire", sansGroupe(100), [](const Feuille&) { return 0xA001; }},
        {"nature retiree", sansGroupe(1511), [](const Feuille& f) { return 0xA000 + Rang(f, 1610); }},
        {"tampon vide", [](Feuille&) { return QByteArray(); }, [](const Feuille&) { return 0xA001; }},
        {"1310 avant 1130",
         [](Feuille& f) {
             // The move puts 1310 in the place of 1130 and pushes 1130 back by one. The code names
             // 1310 at its new rank, the first group that breaks the order.
             f.move(Rang(f, 1310) - 1, Rang(f, 1130) - 1);
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1310); }},
        {"groupe inconnu",
         [](Feuille& f) {
             // Without -1, the rank used as an index is the place just after the group, so 1140
             // lands directly behind 1410.
             f.insert(Rang(f, 1410), Groupe{1140, {""}});
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1140); }},
        {"1410 repete",
         [](Feuille& f) {
             f.insert(Rang(f, 1410), G(f, 1410));
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1410, 2); }},
        {"1211 puis 1212",
         [](Feuille& f) {
             f.insert(Rang(f, 1310) - 1, Groupe{1211, {"75112345", "6", "202603010000", ""}});
             // Rang is worked out again after the first insertion, so 1212 lands between 1211 and
             // 1310. Having both is refused, and the code names the second.
             f.insert(Rang(f, 1310) - 1, Groupe{1212, {"202603010000"}});
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1212); }},
        {"longueur au-dela de la fin",
         [](Feuille& f) {
             QByteArray b = Coder(f);
             // Cutting three bytes leaves the last group announcing more than remains. The groups
             // before it are whole, so the code gives the rank of 1910.
             return b.left(b.size() - 3);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1910); }},
        {"donnees qui ne se decoupent pas en champs",
         [](Feuille& f) {
             // The buffer is put together in three pieces so that only 1130 is damaged: the groups
             // before it, a hand-made 1130, then the groups after it.
             QByteArray b = Coder(f.mid(0, Rang(f, 1130) - 1));
             // The field announces five bytes and two follow, while the group's own length is
             // right. The literal is split because "\x05AB" would be read as a single hexadecimal
             // escape.
             b += CoderGroupe(1130, QByteArray("\x05"
                                               "AB",
                                               3));
             return b + Coder(f.mid(Rang(f, 1130)));
         },
         [](const Feuille& f) { return 0xA800 + Rang(f, 1130); }},
        {"1610 de 14 champs",
         [](Feuille& f) {
             G(f, 1610).champs.removeLast();
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA800 + Rang(f, 1610); }},
        {"tous les actes retires", sansGroupe(1610), [](const Feuille& f) { return 0xA000 + Rang(f, 1910); }},
        {"1120 f3 avec un saut de ligne",
         [](Feuille& f) {
             // champs counts from 0 and K counts fields from 1, so champs[2] is reported as field
             // 3.
             G(f, 1120).champs[2] = "MAR\nTIN";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1120), 3); }},
        {"date d'elaboration avec une heure",
         [](Feuille& f) {
             // The last four digits are the time and must be zero for this date; 0100 is refused
             // although the day itself is valid.
             G(f, 1110).champs[2] = "202603150100";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1110), 3); }},
        {"date d'elaboration impossible",
         [](Feuille& f) {
             G(f, 1110).champs[2] = "202602300000";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1110), 3); }},
        {"numero FSE nul",
         [](Feuille& f) {
             G(f, 1110).champs[0] = "000000000";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1110), 1); }},
        {"acte apres la date d'elaboration",
         [](Feuille& f) {
             // The sheet is dated 15 March 2026, so an act on the 16th is refused at its date
             // field.
             G(f, 1610).champs[1] = "202603160000";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1610), 2); }},
        {"montants en partie vides",
         [](Feuille& f) {
             // The other amounts of the act stay filled in. The code points at the empty field,
             // the 14th, and not at those that have a value.
             G(f, 1610).champs[13] = "";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1610), 14); }},
        {"monnaie inconnue",
         [](Feuille& f) {
             G(f, 1410).champs[2] = "USD";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1410), 3); }},
        {"nombre de prestations faux",
         [](Feuille& f) {
             G(f, 1910).champs[0] = "002";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1910), 1); }},
        {"total moins AMO faux",
         [](Feuille& f) {
             // 2500 - 1750 = 750, so 751 is one centime out; this difference allows no tolerance.
             G(f, 1910).champs[3] = "00000751";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1910), 4); }},
        {"part AMC au-dela de la somme plus un centime",
         [](Feuille& f) {
             G(f, 1910).champs[4] = "00000100";
             // With 100 in the field before, 101 is still accepted, as FormesAdmises checks, and
             // 102 is the first value refused.
             G(f, 1910).champs[5] = "00000102";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1910), 6); }},
        {"numeros de prestation 1 puis 3",
         [](Feuille& f) {
             // A copy, so that renumbering it leaves the first act as it was. The count in 1910 is
             // raised to 002 to agree with the two acts; only the gap in the numbering is under
             // test.
             Groupe deuxieme = G(f, 1610);
             deuxieme.champs[0] = "0003";
             f.insert(Rang(f, 1910) - 1, deuxieme);
             G(f, 1910).champs[0] = "002";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1610, 2), 1); }},
        {"dates de soins decroissantes",
         [](Feuille& f) {
             Groupe deuxieme = G(f, 1610);
             deuxieme.champs[0] = "0002";
             // The second act is dated the day before the first. This is reported as a group out
             // of order, 0xA000, and not as a bad date field, 0x9000.
             deuxieme.champs[1] = "202603140000";
             f.insert(Rang(f, 1910) - 1, deuxieme);
             G(f, 1910).champs[0] = "002";
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1610, 2); }},
        {"acte apres un forfait de la meme date",
         [](Feuille& f) {
             f.insert(Rang(f, 1610) - 1, Groupe{1620,
                                                {"0001", "202603150000", "ID", "0000200", "01", "0000200",
                                                 "0000200", "070", "0000140", "0000000"}});
             G(f, 1610).champs[0] = "0002";
             // The totals take in the added 1620, so that the order is the only thing wrong: 2500
             // + 200 = 2700, 1750 + 140 = 1890, and 2700 - 1890 = 810.
             G(f, 1910).champs = {"002", "00002700", "00001890", "00000810", "00000000", "00000000"};
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1610); }},
        {"1810 apres un 1620",
         [](Feuille& f) {
             f.insert(Rang(f, 1910) - 1, Groupe{1620,
                                                {"0002", "202603150000", "ID", "0000200", "01", "0000200",
                                                 "0000200", "070", "0000140", "0000000"}});
             // The 1620 now follows the act, which is a valid order, so the refusal comes from the
             // 1810 attached to it. The low part of 0xE002 is the act number 0002 that the
             // sub-group carries.
             f.insert(Rang(f, 1910) - 1, Groupe{1810, {"0002", "R"}});
             G(f, 1910).champs = {"002", "00002700", "00001890", "00000810", "00000000", "00000000"};
             return Coder(f);
         },
         [](const Feuille&) { return 0xE002; }},
        {"sous-groupe d'un autre acte",
         [](Feuille& f) {
             // No act 0007 exists, and the code carries that number: 0xE007. Number 0000 in the
             // next row is refused earlier, as an invalid field.
             f.insert(Rang(f, 1910) - 1, Groupe{1860, {"0007", "12"}});
             return Coder(f);
         },
         [](const Feuille&) { return 0xE007; }},
        {"sous-groupe numero 0",
         [](Feuille& f) {
             f.insert(Rang(f, 1910) - 1, Groupe{1860, {"0000", "12"}});
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1860), 1); }},
        {"sous-groupes dans le desordre",
         [](Feuille& f) {
             // Both sub-groups belong to act 0001, but 1810 has to come before 1860, so the code
             // names the 1810 found second.
             f.insert(Rang(f, 1910) - 1, Groupe{1860, {"0001", "12"}});
             f.insert(Rang(f, 1910) - 1, Groupe{1810, {"0001", "R"}});
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1810); }},
        {"sous-groupe repete",
         [](Feuille& f) {
             f.insert(Rang(f, 1910) - 1, Groupe{1860, {"0001", "12"}});
             f.insert(Rang(f, 1910) - 1, Groupe{1860, {"0001", "13"}});
             return Coder(f);
         },
         [](const Feuille& f) { return 0xA000 + Rang(f, 1860, 2); }},
        {"mode 3 sans couverture",
         [](Feuille& f) {
             // Field 8 of 1130 is required in mode 3, the mode in which this whole table is run.
             G(f, 1130).champs[7] = "";
             return Coder(f);
         },
         [](const Feuille& f) { return 0x9000 + K(f, Rang(f, 1130), 8); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        LecteurTest lecteur;
        // Both cards are valid for the unchanged sheet, so a refusal can only come from the
        // buffer.
        lecteur.ecrire("cps.grp", CarteMedecin());
        lecteur.ecrire("vorara.grp", CarteFamille());
        Feuille f = UnActe();
        // faire must run before c.code(f) below: it changes f in place, and the expected rank is
        // read from the changed sheet.
        const QByteArray tampon = c.faire(f);
        const auto r = Formater(tampon, "3");
        EXPECT_EQ(r.code, c.code(f)) << std::hex << r.code;
        EXPECT_EQ(r.sortie, kAvant);
    }
}

// Forms the services accept though they look odd.
TEST(FormatageFSE, FormesAdmises) {
    // Here verifier looks at the formatted output, as it is not enough that the form is accepted:
    // it must also reach the right place in the records.
    struct Cas {
        const char* nom;
        std::function<QByteArray(Feuille&)> faire;
        std::function<void(const Formatage&)> verifier;
    };
    const QList<Cas> cas = {
        {"numero de situation 255",
         [](Feuille& f) {
             // The situation number is one raw byte in the sheet and three digits in the record,
             // so 0xFF is the largest value it can take.
             G(f, 1110).champs[3] = QByteArray(1, '\xFF');
             return Coder(f);
         },
         [](const Formatage& r) { EXPECT_EQ(r.enregistrement(0).mid(25, 3), "255"); }},
        {"date de naissance au mois 00",
         [](Feuille& f) {
             G(f, 1130).champs[3] = "197500150000";
             return Coder(f);
         },
         [](const Formatage& r) { EXPECT_EQ(r.enregistrement(2).mid(31, 8), "19750015"); }},
        {"longueur ecrite 0x80",
         [](Feuille& f) {
             // Group 1120's first field written with the long form of a short
             // length is no part of the forms; 0x80 as a group length is: a
             // 128-byte group 100 whose fields hold text.
             G(f, 100).champs = {QByteArray(123, 'x'), "", "", "", ""};
             // The five fields take 123 + 5 length bytes = 128 bytes, the smallest length that
             // Coder writes in two bytes, 0x81 0x80. The header is then rewritten with the single
             // byte 0x80, which must be read as 128 too.
             QByteArray b = Coder(f);
             const QByteArray entete("\x00\x64\x81\x80", 4);
             // Confirms the four-byte header before it is replaced; with another header, mid(4)
             // would cut into the data or leave part of the length behind.
             EXPECT_TRUE(b.startsWith(entete));
             return QByteArray("\x00\x64\x80", 3) + b.mid(4);
         },
         [](const Formatage& r) { EXPECT_EQ(r.enregistrement(0).left(3), "100"); }},
        {"total moins AMO negatif",
         [](Feuille& f) {
             // 2500 - 2650 = -150. The act's own amount is raised to 2650 as well, so that it
             // still agrees with the total in 1910. The sign takes the first of the 11 characters
             // in the record.
             G(f, 1910).champs[2] = "00002650";
             G(f, 1910).champs[3] = "-00000150";
             G(f, 1610).champs[13] = "0002650";
             return Coder(f);
         },
         [](const Formatage& r) { EXPECT_EQ(r.enregistrement(5).mid(40, 11), "-0000000150"); }},
        {"part AMC egale a la somme plus un centime",
         [](Feuille& f) {
             G(f, 1910).champs[4] = "00000100";
             G(f, 1910).champs[5] = "00000101";
             return Coder(f);
         },
         [](const Formatage& r) { EXPECT_EQ(r.enregistrement(5).mid(62, 11), "00000000101"); }},
        {"organisme de test",
         [](Feuille& f) {
             // The 999 replaces 751 in the key, and the final R becomes T both in the key and at
             // offset 59 of the first record.
             G(f, 1310).champs[1] = "999";
             return Coder(f);
         },
         [](const Formatage& r) {
             EXPECT_EQ(r.cle, "751123456S001999341U000T");
             EXPECT_EQ(r.enregistrement(0).mid(59, 1), "T");
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        LecteurTest lecteur;
        lecteur.ecrire("cps.grp", CarteMedecin());
        Feuille f = UnActe();
        const auto r = Formater(c.faire(f), "1");
        // An ASSERT here ends the whole test, so later rows do not run after a refusal; verifier
        // could not work on an invoice that was never returned.
        ASSERT_EQ(r.code, 0) << std::hex << r.code;
        c.verifier(r);
    }
}

TEST(FormatageFSE, PlusDe999EnregistrementsRefuses) {
    LecteurTest lecteur;
    // 100, 101, 110, 130 and 190 with n acts: n + 5 records.
    const auto feuille = [](int actes) {
        Feuille f = UnActe();
        // The act is copied before it is removed from the sheet, as it is the model for those
        // added below.
        const Groupe acte = G(f, 1610);
        f.removeAt(Rang(f, 1610) - 1);
        for (int i = 1; i <= actes; ++i) {
            Groupe a = acte;
            a.champs[0] = QByteArray::number(i).rightJustified(4, '0');
            // Inserting just before 1910 each time keeps the acts in rising order, which the
            // numbering rule requires.
            f.insert(Rang(f, 1910) - 1, a);
        }
        // The totals have to follow the number of acts or the sheet would be refused for its sums:
        // 994 acts give 2485000, written 02485000. Each act counts 2500, of which 1750 and 750 are
        // the two parts.
        const QByteArray total = QByteArray::number(2500LL * actes).rightJustified(8, '0');
        const QByteArray amo = QByteArray::number(1750LL * actes).rightJustified(8, '0');
        const QByteArray reste = QByteArray::number(750LL * actes).rightJustified(8, '0');
        G(f, 1910).champs = {
            QByteArray::number(actes).rightJustified(3, '0'), total, amo, reste, "00000000", "00000000"};
        return Coder(f);
    };
    // Mode 0 needs no card, so none is inserted. 994 acts give 999 records, the most that the
    // three-digit count can hold; one more act would make 1000.
    const auto accepte = Formater(feuille(994), "0");
    ASSERT_EQ(accepte.code, 0);
    EXPECT_EQ(accepte.facture.size(), 999 * 128);
    EXPECT_EQ(accepte.enregistrement(0).mid(32, 3), "999");
    EXPECT_EQ(Formater(feuille(995), "0").code, ssv::kTailleMaximale);
}
