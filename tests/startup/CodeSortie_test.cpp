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

// What the host finds in the answer file counts too when the run did not
// note it (a window closed on its preliminary line, a success handed over
// after a commit): a failure there is exit code 1, except for a refusal.
TEST(CodeSortie, SuitAussiLaReponseTrouvee) {
    const IssueCommande E = IssueCommande::Executee;
    const IssueCommande R = IssueCommande::Refusee;
    struct Cas {
        const char* nom;
        IssueCommande issue;
        std::optional<const char*> lue;
        int code;
    };
    const Cas cas[] = {
        {"abandon laissé par la fenêtre (CTA)", E, "ERR0999 Traitement non effectué", kSortieEchec},
        {"succès remis après validation", E, "ERR0000 OK, 1 paiement(s) enregistré(s)", kSortieReussite},
        {"données (VER)", E, "3.1.0", kSortieReussite},
        {"aucun fichier", E, std::nullopt, kSortieReussite},
        {"refus après la ligne préalable", R, "ERR0999 Lecture CPS interrompue", kSortieRefus},
    };
    for (const Cas& c : cas) {
        const EtatRequete r;
        const std::optional<QString> lue =
            c.lue ? std::optional<QString>(QString::fromUtf8(*c.lue)) : std::nullopt;
        EXPECT_EQ(CodeSortie(c.issue, r, lue), c.code) << c.nom;
    }
}

} // namespace
