// The translation of acknowledgement files by the simulated services
// library, called through the interface library as the program calls it.
#include "../../returns/FichiersRetours.h"
#include "cards/GroupesInformation.h"
#include "cards/LecteurTest.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ContexteExecution.h"

#include <gtest/gtest.h>

using namespace fichiers;

namespace {

// Holds what one translation gives back. code starts at -1, so a value that was not assigned
// cannot pass for the success code 0.
struct Traduction {
    int code = -1;
    QList<QList<QByteArray>> groupes; // the fields of each group 31
};

// Wraps the text as the only field of one group 30, calls the translation, then decodes whatever
// it left in sortie. Decoding runs after a failure too, so a test can check that an error code
// comes with no group.
Traduction Traduire(const QByteArray& texte) {
    LecteurTest lecteur;
    ContexteExecution ctx;
    ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
    QByteArray sortie;
    Traduction t;
    t.code = Traduire_ARL(ctx, 1, CoderGroupeChamps(30, {texte}), sortie).code;
    for (const GroupeInformation& g : GroupesDeReponse(sortie)) {
        // EXPECT rather than ASSERT, since a fatal GoogleTest assertion can only be used in a
        // function that returns void.
        EXPECT_EQ(g.numero, 31);
        t.groupes << ChampsDeGroupe(g.donnees);
    }
    return t;
}

TEST(TraductionARL, LotAccepteDonneLeGroupeDuDocument) {
    const Traduction t = Traduire(ArlAccepte());
    ASSERT_EQ(t.code, 0);
    ASSERT_EQ(t.groupes.size(), 1);
    EXPECT_EQ(t.groupes[0],
              (QList<QByteArray>{"000017", "202603160915", "PS", "12345678901234", "00000001000341", "007",
                                 "20260315", "0", "0", "LOT 007 ACCEPTE - 001 FSE - MONTANT 25,00 EUR"}));
}

TEST(TraductionARL, LotRefuseUnGroupeParDetailOuUnGroupe5001) {
    const Traduction refuse = Traduire(ArlRefuse());
    ASSERT_EQ(refuse.code, 0);
    ASSERT_EQ(refuse.groupes.size(), 2);
    // mid(7) skips the seven leading fields, which end with the date "20260315" in the accepted
    // case. What stays is the three fields that tell one outcome from another.
    EXPECT_EQ(refuse.groupes[0].mid(7), (QList<QByteArray>{"1", "1002", "000001234 FACTURE ALTEREE"}));
    EXPECT_EQ(refuse.groupes[1].mid(7), (QList<QByteArray>{"1", "3002", "000001235 FSE INCONNUE"}));

    const Traduction sansDetail = Traduire(ArlRefuseSansDetail());
    ASSERT_EQ(sansDetail.code, 0);
    ASSERT_EQ(sansDetail.groupes.size(), 1);
    // A refused lot with no detail record still gives one group: code 5001 with the lot's own
    // text.
    EXPECT_EQ(sansDetail.groupes[0].mid(7),
              (QList<QByteArray>{"1", "5001", "LOT 007 REJETE - 01 ANOMALIE(S)"}));
}

TEST(TraductionARL, FautesDeStructure) {
    QByteArray coupe = ArlAccepte();
    coupe.chop(10);
    // Three records are joined but ArlFin is given 4, so only the count is wrong. detailAutreLot
    // below has four records and the same 4, so it can fail only on lot 008 following lot 007.
    QByteArray mauvaisCompte = ArlEnTete(1) + ArlLot("007", '0', 0, "LOT ACCEPTE MONTANT") + ArlFin(4, 1);
    QByteArray detailAutreLot = ArlEnTete(1) + ArlLot("007", '1', 1, "LOT REJETE") +
                                ArlDetail("008", "1002", "000001234 X") + ArlFin(4, 1);
    // In these cases 0xFD01 means the text does not begin with a header, and 0xFD03 that the
    // header is there but what follows breaks the structure. Two blocks in one text give two
    // groups, and the final CR LF is accepted.
    const struct {
        const char* nom;
        QByteArray texte;
        int code;
        int groupes;
    } cas[] = {
        {"deux blocs puis CR LF", ArlAccepte() + ArlAccepte("008") + "\r\n", 0, 2},
        {"un enregistrement coupé", coupe, 0xFD03, 0},
        {"compte du 999 faux", mauvaisCompte, 0xFD03, 0},
        {"détail d'un autre lot", detailAutreLot, 0xFD03, 0},
        {"texte vide", QByteArray(), 0xFD01, 0},
        {"pas d'en-tête", ArlFin(1, 0), 0xFD01, 0},
    };
    for (const auto& c : cas) {
        const Traduction t = Traduire(c.texte);
        EXPECT_EQ(t.code, c.code) << c.nom;
        EXPECT_EQ(t.groupes.size(), c.groupes) << c.nom;
    }
}

TEST(TraductionARL, EntreeMalFormee) {
    LecteurTest lecteur;
    ContexteExecution ctx;
    ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
    QByteArray sortie;
    // Each call breaks one rule of the input and expects its own code: group 31 in place of 30,
    // two groups, two fields in the group, and a second argument other than 1.
    EXPECT_EQ(Traduire_ARL(ctx, 1, CoderGroupeChamps(31, {"x"}), sortie).code, 0xA001);
    EXPECT_EQ(Traduire_ARL(ctx, 1, CoderGroupeChamps(30, {"x"}) + CoderGroupeChamps(30, {"y"}), sortie).code,
              0xA002);
    EXPECT_EQ(Traduire_ARL(ctx, 1, CoderGroupeChamps(30, {"x", "y"}), sortie).code, 0xA801);
    EXPECT_EQ(Traduire_ARL(ctx, 2, CoderGroupeChamps(30, {"x"}), sortie).code, 0xF010);
}

} // namespace
