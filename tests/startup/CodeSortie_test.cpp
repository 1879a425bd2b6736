// The exit code a host may read before the answer file.
#include "startup/Entree.h"

#include <gtest/gtest.h>

namespace {

struct CasSortie {
    const char* nom;
    IssueCommande issue;
    std::optional<const char*> statut; // first line of the last answer written; nullopt: none
    bool ecrite;
    int code;
};

TEST(CodeSortie, SuitLaReponseEcritePuisLeRefus) {
    const IssueCommande E = IssueCommande::Executee;
    const IssueCommande R = IssueCommande::Refusee;
    const CasSortie cas[] = {
        {"succès", E, "ERR0000 Lecture Carte Vorara OK", true, kSortieReussite},
        {"succès sans texte", E, "ERR0000", true, kSortieReussite},
        {"sans réponse (MNT, FER)", E, std::nullopt, false, kSortieReussite},
        {"données sans ligne ERR (VER)", E, "3.1.0", true, kSortieReussite},
        {"liste vide (INI)", E, "", true, kSortieReussite},
        {"échec", E, "ERR0999 Abandon du traitement par l'utilisateur", true, kSortieEchec},
        {"code des services carte", E, "ERRF002 Code Retour F002", true, kSortieEchec},
        {"avertissement", E, "ERR0820 Lecture Carte Vorara OK sans Carte CPS", true, kSortieEchec},
        {"succès non écrit", E, "ERR0000", false, kSortieEchec},
        {"bases introuvables", R, "ERR3024 Base /x/v_data3.mdb Non Trouvée", true, kSortieEchec},
        {"spécialité refusée", R, "ERR0999 Spécialité de PS (30) non gérée par cette librairie", true,
         kSortieEchec},
        {"refus sans réponse", R, std::nullopt, false, kSortieRefus},
    };
    for (const CasSortie& c : cas) {
        EtatRequete r;
        if (c.statut) r.StatutReponse = QString::fromUtf8(*c.statut);
        r.ReponseEcrite = c.ecrite;
        EXPECT_EQ(CodeSortie(c.issue, r), c.code) << c.nom;
    }
}

} // namespace
