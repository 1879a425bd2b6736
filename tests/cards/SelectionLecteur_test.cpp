/*
 * Checks how NomLADLecteur settles on a channel and PAD of GALSS.INI and then names the LAD behind
 * a resource number. The choice is tried from the command line option, then from parameter 53,
 * then from the reader name in parameter 5, and otherwise falls to 1,1. The first call stores the
 * result in the context's lecteur, and later calls reuse it. The file, request and parameters must
 * therefore be in place before that first call.
 */
#include "cards/SelectionLecteur.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

// Resource 0 is answered by the LAD numbered 1 and resource 2 by the one numbered 0, whatever the
// order of the sections. PAD 2 of channel 1 has two LADs numbered 1 on purpose, and channel 2
// counts a PAD 2 that has no section.
const QByteArray kGalss = "[CONFIG]\r\nNbCanaux=2\r\n"
                          "[CANAL1]\r\nNbPAD=2\r\nTcanal=1\r\nIndex=1\r\nCaracteristiques=9600,1,8\r\n"
                          "[CANAL1.PAD1.LAD1]\r\nLAD=0\r\nNomLAD=SV_1\r\n"
                          "[CANAL1.PAD1.LAD2]\r\nLAD=1\r\nNomLAD=CPS_1\r\n"
                          "[CANAL1.PAD1.LAD3]\r\nLAD=2\r\nNomLAD=VIT_1\r\n"
                          "[CANAL1.PAD2.LAD1]\r\nLAD=1\r\nNomLAD=CPS_12\r\n"
                          "[CANAL1.PAD2.LAD2]\r\nLAD=1\r\nNomLAD=CPS_12_BIS\r\n"
                          "[CANAL1.PAD2.LAD3]\r\nLAD=0\r\nNomLAD=SV_12\r\n"
                          "[CANAL2]\r\nNbPAD=3\r\nTcanal=2\r\nIndex=2\r\nCaracteristiques=19200,1\r\n"
                          "[CANAL2.PAD1.LAD1]\r\nLAD=1\r\nNomLAD=CPS_21\r\nNbAlias=2\r\n"
                          "NomAlias1=LECTEUR_A\r\nNomAlias2=LECTEUR_B\r\n"
                          "[CANAL2.PAD3.LAD1]\r\nLAD=1\r\nNomLAD=CPS_23\r\n";

struct Cas {
    const char* nom;
    const char* option;  // LECTEUR= of the command line
    const char* param53; // nullptr: no row
    const char* param5;
    int canal, pad;
    const char* cps;       // resource 0
    const char* nouveau53; // PARAMETRES 53 afterwards
    bool message;
};

} // namespace

TEST(NomLADLecteur, CanalEtPADChoisisUneFoisParExecution) {
    // A usable option leaves parameter 53 as it was, while a choice made from the name is written
    // there. In the alias case the blanks and the text from @ on are dropped, LECTEUR_B is found
    // on channel 2, PAD 1, and 53 becomes 2,1. An unreadable option ends at 1,1 after a message,
    // even though parameter 5 names a LAD of PAD 2.
    const Cas cas[] = {
        {"option 2,3", "2,3", "1,1", "", 2, 3, "CPS_23", "1,1", false},
        {"option 2", "2", "1,1", "", 2, 1, "CPS_21", "1,1", false},
        {"paramètre 53", "", "1,2", "", 1, 2, "CPS_12", "1,2", false},
        {"nom du lecteur en alias", "", nullptr, "  LECTEUR_B @ poste 3", 2, 1, "CPS_21", "2,1", false},
        {"option illisible", "AB", nullptr, "CPS_12_BIS", 1, 1, "CPS_1", "1,1", true},
        {"nom inconnu", "", "", "INCONNU", 1, 1, "CPS_1", "1,1", false},
        {"canal au-delà du fichier", "5,1", "", "", 1, 1, "CPS_1", "", false},
    };
    for (const Cas& c : cas) {
        ContexteCartes t;
        t.ecrire(QStringLiteral("windows/GALSS.INI"), kGalss);
        t.ctx.requete.ParamLecteur = QLatin1String(c.option);
        // A null pointer leaves the row absent, which is a different case from a row holding an
        // empty text.
        if (c.param53) parametres::EcrireParametre(t.ctx.bases, CodeParametre(53), QLatin1String(c.param53));
        parametres::EcrireParametre(t.ctx.bases, CodeParametre(5), QLatin1String(c.param5));
        if (c.message)
            t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Paramètre incorrect"),
                                   QStringLiteral("Coordonnées du Lecteur En Mode Ligne de Commande"));
        EXPECT_EQ(NomLADLecteur(t.ctx, 0), QLatin1String(c.cps)) << c.nom;
        EXPECT_EQ(t.ctx.lecteur.CanalLecteur, c.canal) << c.nom;
        EXPECT_EQ(t.ctx.lecteur.PADLecteur, c.pad) << c.nom;
        EXPECT_EQ(parametres::LireParametre(t.ctx.bases, CodeParametre(53)), QLatin1String(c.nouveau53))
            << c.nom;
        // Later calls keep the choice and read nothing again.
        t.ctx.requete.ParamLecteur = QStringLiteral("1,1");
        // Reading the new option 1,1 would give CPS_1, so in the cases that chose another PAD the
        // unchanged name proves that the choice was kept.
        EXPECT_EQ(NomLADLecteur(t.ctx, 0), QLatin1String(c.cps)) << c.nom;
    }
}

TEST(NomLADLecteur, RessourcesParIndexEtPremierLADGagnant) {
    ContexteCartes t;
    t.ecrire(QStringLiteral("windows/GALSS.INI"), kGalss);
    t.ctx.requete.ParamLecteur = QStringLiteral("1,2");
    // Two LADs numbered 1 on this PAD: the first wins; its LAD3 is the SV one.
    EXPECT_EQ(NomLADLecteur(t.ctx, 0), u"CPS_12");
    EXPECT_EQ(NomLADLecteur(t.ctx, 2), u"SV_12");
    // A resource without a LAD on the chosen PAD gives an empty name, not an error.
    EXPECT_EQ(NomLADLecteur(t.ctx, 1), u"");
    EXPECT_EQ(NomLADLecteur(t.ctx, 3), u"");
    // Port details come from the chosen channel: Tcanal=1 gives COM, and the speed is the first
    // item of 9600,1,8.
    EXPECT_EQ(t.ctx.lecteur.TypePortLecteur, u"COM");
    EXPECT_EQ(t.ctx.lecteur.VitessePortLecteur, u"9600");
}

TEST(NomLADLecteur, SansGALSSLesNomsSontVides) {
    ContexteCartes t;
    t.ctx.requete.ParamLecteur = QStringLiteral("1,1");
    EXPECT_EQ(NomLADLecteur(t.ctx, 0), u"");
    EXPECT_EQ(NomLADLecteur(t.ctx, 2), u"");
    // No GALSS.INI was written, so the names are empty and the first ConfigGALSS entry is -1.
    EXPECT_EQ(t.ctx.lecteur.ConfigGALSS[0], -1);
}
