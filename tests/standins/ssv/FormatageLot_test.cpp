// Lot and file formatting by the simulated services library, called as the
// program calls it: through its binding of the interface library. The
// invoices are made by the simulated care-sheet formatting itself.
#include "cardlib/ServicesSSV.h"
#include "cards/LecteurTest.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ContexteExecution.h"
#include "support/CarteCPSMedecin.h"
#include "support/FeuillesFSE.h"

#include <gtest/gtest.h>

using namespace feuilles;

namespace {

// The helpers below build a new context for every formatting call, so nothing kept in it can pass
// from one call to the next.
struct Contexte {
    ContexteExecution ctx;
    Contexte() { ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/"); }
};

// One invoice of the one-act sheet, numbered `numero`, in `mode`; the
// regime of its organism may change.
struct Facture {
    // Both stay empty when the answer does not hold exactly two groups. Otherwise the grouping key
    // is the first field of the first group and the B2S invoice the first field of the second.
    QByteArray cle, b2;
};
// Returns a value, so it can use EXPECT but not ASSERT, which needs a void function. A failed
// formatting is therefore reported under its invoice number and the caller still goes on with
// whatever came back.
Facture FormaterFacture(const char* numero, const char* mode, const char* regime = "01") {
    Contexte c;
    Feuille f = UnActe();
    G(f, 1110).champs[0] = numero;
    G(f, 1310).champs[0] = regime;
    QByteArray sortie;
    const auto appel = Formater_FSE(c.ctx, "CPS", "SV", "", mode, Coder(f), sortie);
    EXPECT_EQ(appel.code, 0) << numero;
    const auto g = GroupesDeReponse(sortie);
    if (g.size() != 2) return {};
    return {ChampsDeGroupe(g[0].donnees).value(0), ChampsDeGroupe(g[1].donnees).value(0)};
}

// An aggregate: the tests brace-initialise the first three members and leave the issuer and
// situation at their valid defaults, changing one of them for a refusal. The announced count is
// given apart from the list of invoices, so that the two can disagree.
struct Lot {
    QByteArray cle;
    QList<QByteArray> factures;
    QByteArray nombre;
    QByteArray emetteur = "75112345600000";
    QByteArray situation = QByteArray(1, '\x01');

    // Groups go out in the order 8, 6, 9, with the invoices joined without separator in the single
    // field of group 9. The refusal codes count on this order: a missing group 9 is reported as
    // the third group.
    QByteArray tampon() const {
        QByteArray joint;
        for (const auto& f : factures)
            joint += f;
        // The issuer must remain the seventh of these eleven fields, as the 13-character case
        // expects the code 0x9000 + 7.
        return CoderGroupeChamps(8, {"AGR000000001", "75112345", "6", "CABINET MARTIN", situation, "PS",
                                     emetteur, "202603160000", "7", "001", nombre}) +
               CoderGroupeChamps(6, {cle}) + CoderGroupeChamps(9, {joint});
    }
};

struct ReponseLot {
    int code = -1;
    QByteArray cleFichier, lot;
    QList<QByteArray> champs13;
};

// The count starts at 1 so that finding 3 afterwards shows the call has set it. A refusal returns
// at once with its code and the other members empty; the groups are examined for code 0 alone.
ReponseLot FormaterLot(const QByteArray& tampon, const QString& ps, const QString& sv, const QString& code) {
    Contexte c;
    QByteArray sortie;
    std::int16_t nb = 1;
    const auto appel = Formater_LOT(c.ctx, ps, sv, code, 1, tampon, nb, sortie);
    ReponseLot r;
    r.code = appel.code;
    if (r.code != 0) return r;
    EXPECT_EQ(nb, 3);
    const auto g = GroupesDeReponse(sortie);
    EXPECT_EQ(g.size(), 3);
    // EXPECT does not stop the function, so this guard keeps the indexing below within the list.
    if (g.size() != 3) return r;
    EXPECT_EQ(g[0].numero, 10);
    EXPECT_EQ(g[1].numero, 11);
    EXPECT_EQ(g[2].numero, 13);
    r.cleFichier = ChampsDeGroupe(g[0].donnees).value(0);
    r.lot = ChampsDeGroupe(g[1].donnees).value(0);
    r.champs13 = ChampsDeGroupe(g[2].donnees);
    return r;
}
ReponseLot AvecCarte(const QByteArray& tampon, const QString& code = QStringLiteral("1234")) {
    return FormaterLot(tampon, QStringLiteral("PS"), QStringLiteral("SV"), code);
}
// Null strings stand for both readers and the bearer code: this is how a lot is formatted without
// the professional's card.
ReponseLot SansCarte(const QByteArray& tampon) {
    return FormaterLot(tampon, QString(), QString(), QString());
}

// Positions are counted from 1 with both ends included, as in a record layout. Pos(e010, 15, 42)
// becomes mid(14, 28), and Pos(e010, 126, 126) is the one byte at index 125.
QByteArray Pos(const QByteArray& enregistrement, int debut, int fin) {
    return enregistrement.mid(debut - 1, fin - debut + 1);
}

} // namespace

TEST(FormatageLot, LotSecuriseAvecLaCarte) {
    LecteurTest lecteur;
    // The card has to be in place before the invoices are made, since mode 1 already uses it, well
    // before the lot does.
    lecteur.ecrire("cps.grp", CarteCPSMedecin());
    const auto a = FormaterFacture("000000101", "1");
    const auto b = FormaterFacture("000000102", "1");
    // The lot carries the key of the first invoice for both. They differ by their number alone, so
    // they can share a lot; the refusal test shows that an invoice of another regime cannot.
    const auto r = AvecCarte(Lot{a.cle, {a.b2, b.b2}, "002"}.tampon());
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.cleFichier, "FI013410000000000000000R");
    ASSERT_EQ(r.champs13.size(), 5);
    EXPECT_EQ(r.champs13[0], "B2S131");
    EXPECT_EQ(r.champs13[1], "PS");
    EXPECT_EQ(r.champs13[2], "75112345600000");
    EXPECT_EQ(r.champs13[3], "00000001000341");
    // 010, 011, both invoices unchanged and in order, 090.
    ASSERT_EQ(r.lot.size(), 3 * 128 + a.b2.size() + b.b2.size());
    // Every record is 128 bytes long. The invoices start at 256, after 010 and 011, and 090 is the
    // last record, which is why the total size is asserted first.
    const QByteArray e010 = r.lot.left(128), e011 = r.lot.mid(128, 128), e090 = r.lot.right(128);
    EXPECT_EQ(r.lot.mid(256, a.b2.size() + b.b2.size()), a.b2 + b.b2);
    EXPECT_EQ(Pos(e010, 1, 14), "01000120260316");
    // Assembled from group 8: PS, the 14-character issuer, then 75112345 and 6 joined as
    // 751123456, and 001, which makes 28 characters.
    EXPECT_EQ(Pos(e010, 15, 42), "PS75112345600000751123456001");
    EXPECT_EQ(Pos(e010, 99, 101), "002");
    EXPECT_EQ(Pos(e010, 102, 125), a.cle);
    EXPECT_EQ(Pos(e010, 126, 126), "C");
    EXPECT_EQ(Pos(e011, 1, 26), "01100100000001000341B2S131");
    EXPECT_EQ(Pos(e011, 59, 81), "8751012345" + QByteArray(13, ' '));
    // The final 000015 agrees with the records present: 010, 011 and 090, plus two one-act
    // invoices of six records.
    EXPECT_EQ(Pos(e090, 1, 15), "090001002000015");
    EXPECT_EQ(Pos(e090, 16, 26), "00000005000");
    // The last field of group 13 repeats the eight closing bytes of record 090.
    EXPECT_EQ(r.champs13[4], r.lot.right(8));
}

TEST(FormatageLot, RefusDesLots) {
    LecteurTest lecteur;
    lecteur.ecrire("cps.grp", CarteCPSMedecin());
    const auto c1 = FormaterFacture("000000201", "1");
    const auto c2 = FormaterFacture("000000202", "1");
    const auto d1 = FormaterFacture("000000203", "0");
    const auto p1 = FormaterFacture("000000204", "2");
    const auto autre = FormaterFacture("000000205", "1", "02");
    QByteArray alteree = c2.b2;
    // Picks a value that differs from the present one, so the byte really changes while the length
    // stays the same. Index 200 falls in the second record of the invoice.
    alteree[200] = alteree[200] == 'X' ? 'Y' : 'X';
    Lot treizeCaracteres{c1.cle, {c1.b2}, "001"};
    treizeCaracteres.emetteur = "7511234560000";
    Lot autreSituation{c1.cle, {c1.b2}, "001"};
    autreSituation.situation = QByteArray(1, '\x02');
    const QByteArray lotSeul = Lot{c1.cle, {c1.b2}, "001"}.tampon();
    // Group 9 comes last in the buffer, so cutting where its coding begins removes it and leaves
    // groups 8 and 6 whole. The lot has one invoice, hence the joined field is exactly that
    // invoice.
    const QByteArray sansFactures = lotSeul.left(lotSeul.indexOf(CoderGroupeChamps(9, {c1.b2})));
    // k of group 8 f7: the seventh field of the buffer.
    const int champEmetteur = 0x9000 + 7;

    struct Cas {
        const char* nom;
        QByteArray tampon;
        bool carte;
        QString code;
        int attendu;
    };
    // A refusal starts from a lot that would pass and spoils one thing. Codes in 0x9000 add the
    // rank of the faulty field counted over the buffer, those in 0xA000 the rank of the faulty
    // group.
    const QList<Cas> cas = {
        {"lot dégradé sans la carte", Lot{d1.cle, {d1.b2}, "001"}.tampon(), false, {}, 0},
        {"lot dégradé avec la carte", Lot{d1.cle, {d1.b2}, "001"}.tampon(), true, "1234", 0},
        {"lot sécurisé sans la carte",
         Lot{c1.cle, {c1.b2}, "001"}.tampon(),
         false,
         {},
         ssv::kLotSecuriseSansCarte},
        {"facture de visite", Lot{p1.cle, {p1.b2}, "001"}.tampon(), true, "1234",
         ssv::kSecurisationIncompatible},
        {"facture signée dans un lot dégradé", Lot{d1.cle, {c1.b2}, "001"}.tampon(), true, "1234",
         ssv::kSecurisationIncompatible},
        {"trois annoncées, deux présentes", Lot{c1.cle, {c1.b2, c2.b2}, "003"}.tampon(), true, "1234",
         ssv::kNombreFacturesIncoherent},
        {"une facture deux fois", Lot{c1.cle, {c1.b2, c1.b2}, "002"}.tampon(), true, "1234",
         ssv::kFactureEnDouble},
        {"facture d'une autre clé", Lot{c1.cle, {c1.b2, autre.b2}, "002"}.tampon(), true, "1234",
         ssv::kFactureHorsLot},
        {"un octet changé", Lot{c1.cle, {c1.b2, alteree}, "002"}.tampon(), true, "1234",
         ssv::kFactureAlteree},
        {"code porteur vide", Lot{c1.cle, {c1.b2}, "001"}.tampon(), true, "", ssv::kCodePorteurFaux},
        {"code porteur faux", Lot{c1.cle, {c1.b2}, "001"}.tampon(), true, "4321", ssv::kCodePorteurFaux},
        {"autre situation de la carte", autreSituation.tampon(), true, "1234", ssv::kCarteCPSNonConforme},
        {"émetteur de 13 caractères", treizeCaracteres.tampon(), true, "1234", champEmetteur},
        {"groupe 9 absent", sansFactures, true, "1234", 0xA000 + 3},
    };
    for (const auto& c : cas) {
        const auto r = c.carte ? FormaterLot(c.tampon, QStringLiteral("PS"), QStringLiteral("SV"), c.code)
                               : SansCarte(c.tampon);
        // Hexadecimal output lets a wrong code be compared directly with the 0x9000 and 0xA000
        // forms of the table.
        EXPECT_EQ(r.code, c.attendu) << c.nom << " : " << std::hex << r.code;
    }
    const auto degrade = SansCarte(Lot{d1.cle, {d1.b2}, "001"}.tampon());
    // The unsecured lot has N where the secured one has C, and 23 blanks where the secured one
    // names the professional.
    EXPECT_EQ(Pos(degrade.lot.left(128), 126, 126), "N");
    EXPECT_EQ(Pos(degrade.lot.mid(128, 128), 59, 81), QByteArray(23, ' '));
}

TEST(FormatageLot, CarteAbsenteOuForcee) {
    LecteurTest lecteur;
    lecteur.ecrire("cps.grp", CarteCPSMedecin());
    const auto c1 = FormaterFacture("000000301", "1");
    const QByteArray tampon = Lot{c1.cle, {c1.b2}, "001"}.tampon();
    // The lot itself is valid, so the refusal can come from nothing but the forced code.
    lecteur.forcer("SSV_FormaterLot", "F024");
    EXPECT_EQ(AvecCarte(tampon).code, ssv::kCarteCPSNonConforme);
    // The forced code must be cleared before the card is removed, otherwise it would hide the
    // answer for an absent card.
    lecteur.ecrire("retours.ini", "");
    QFile::remove(lecteur.chemin("cps.grp"));
    EXPECT_EQ(AvecCarte(tampon).code, ssv::kCarteCPSAbsente);
}

TEST(FormatageLot, FichierDeDeuxLots) {
    LecteurTest lecteur;
    lecteur.ecrire("cps.grp", CarteCPSMedecin());
    const auto a = FormaterFacture("000000401", "1");
    const auto b = FormaterFacture("000000402", "1");
    const auto lot1 = AvecCarte(Lot{a.cle, {a.b2}, "001"}.tampon());
    const auto lot2 = AvecCarte(Lot{b.cle, {b.b2}, "001"}.tampon());
    ASSERT_EQ(lot1.code, 0);
    ASSERT_EQ(lot2.code, 0);
    const QByteArray lots = lot1.lot + lot2.lot;
    // Groups 10, 12 and 14 hold one, seven and three fields. The issuer is thus field 1 + 7 + 2 =
    // 10 of the buffer and the message field 11, the ranks found in the refusals at the end of
    // this test.
    auto tampon = [&](const QByteArray& emetteur, const QByteArray& message) {
        return CoderGroupeChamps(10, {lot1.cleFichier}) +
               CoderGroupeChamps(12, {"202603160000", "000042", "002",
                                      QByteArray::number(lots.size()).rightJustified(7, '0'), "TR", "",
                                      "00000001000341"}) +
               CoderGroupeChamps(14, {"PS", emetteur, message});
    };
    // Header and trailer are left untouched on a refusal. An answer without exactly two groups
    // gives -1, so that an assertion on 0 stops the test before it reads them.
    auto formater = [](const QByteArray& t, QByteArray& entete, QByteArray& fin) {
        Contexte c;
        QByteArray sortie;
        const int code = Formater_Fichier(c.ctx, t, sortie).code;
        if (code != 0) return code;
        const auto g = GroupesDeReponse(sortie);
        EXPECT_EQ(g.size(), 2);
        if (g.size() != 2) return -1;
        entete = ChampsDeGroupe(g[0].donnees).value(0);
        fin = ChampsDeGroupe(g[1].donnees).value(0);
        return 0;
    };
    QByteArray entete, fin;
    ASSERT_EQ(formater(tampon("75112345600000", "CABINET"), entete, fin), 0);
    ASSERT_EQ(entete.size(), 128);
    ASSERT_EQ(fin.size(), 128);
    EXPECT_EQ(Pos(entete, 1, 5), "000PS");
    EXPECT_EQ(Pos(entete, 6, 19), "75112345600000");
    EXPECT_EQ(Pos(entete, 46, 54), "000042002");
    EXPECT_EQ(Pos(entete, 62, 68), "CABINET");
    // The 24 characters of the file key taken from the first lot, followed by RB2S1.
    EXPECT_EQ(Pos(entete, 99, 127), "FI013410000000000000000RRB2S1");
    // The header and the trailer count too: 18 records of lots, for instance, would be announced
    // as 00000020.
    const int records = 2 + static_cast<int>(lots.size() / 128);
    EXPECT_EQ(Pos(fin, 29, 36), QByteArray::number(records).rightJustified(8, '0'));
    EXPECT_EQ(Pos(fin, 1, 19), "999PS75112345600000");

    // The file seal covers the header: another message, another seal.
    QByteArray entete2, fin2;
    ASSERT_EQ(formater(tampon("75112345600000", "AUTRE"), entete2, fin2), 0);
    EXPECT_NE(fin2.right(8), fin.right(8));

    EXPECT_EQ(formater(tampon("7511234560000", ""), entete2, fin2), 0x9000 + 10);
    EXPECT_EQ(formater(tampon("75112345600000", QByteArray(38, 'A')), entete2, fin2), 0x9000 + 11);
    // Group 10 alone: the second group is the one found missing, hence 0xA000 + 2.
    EXPECT_EQ(formater(CoderGroupeChamps(10, {lot1.cleFichier}), entete2, fin2), 0xA000 + 2);
}
