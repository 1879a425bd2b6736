// generer_fse_tla DOSSIER_LECTEUR FEUILLE.grp BENEFICIAIRE
//
// Formats a care-sheet buffer (groups 100 to 1910) as the portable reader
// secures a sheet made on it: mode "3", signed with the CPS identity of the
// reader for the sheet's professional (tla/<billing>/ps.ini) and with the
// Vorara card of tla/<billing>/beneficiaires/BENEFICIAIRE.grp. The sheet's
// number must fall in the reader's range, it holds at most 99 prestations
// and its group 72 stays below 65 536 data bytes. Writes
// tla/<billing>/tla/<FSE>.g72 and exits 0; on a refusal writes nothing,
// prints the code in hexadecimal and exits 1.
#include "cardlib/ServicesSSV.h"
#include "foundation/CodageGroupes.h"
#include "standins/ssv/FormatB2S.h"
#include "standins/ssv/LecteurSimule.h"

#include <cstdio>
#include <string>

namespace fs = std::filesystem;

namespace {

int Refus(std::uint16_t code) {
    std::printf("%X\n", code);
    return 1;
}

std::string_view Champ(const groupes::GroupeDecoupe& g, std::size_t n) {
    return n >= 1 && n <= g.champs.size() ? g.champs[n - 1] : std::string_view();
}

bool NomSimple(const std::string& nom) {
    return !nom.empty() && nom.find('/') == std::string::npos && nom != "." && nom != "..";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !NomSimple(argv[3])) {
        std::fprintf(stderr, "usage: generer_fse_tla DOSSIER_LECTEUR FEUILLE.grp BENEFICIAIRE\n");
        return 2;
    }
    const fs::path lecteur = argv[1];
    const auto feuille = ssv::LireFichierLecteur(argv[2]);
    if (!feuille) return Refus(ssv::kParametreIncorrect);
    const auto d = groupes::DecouperStrict(*feuille);
    const groupes::GroupeDecoupe *fse = nullptr, *ps = nullptr;
    std::size_t prestations = 0;
    for (const auto& g : d.groupes) {
        if (g.numero == 1110 && !fse) fse = &g;
        if (g.numero == 1120 && !ps) ps = &g;
        prestations += g.numero == 1610 || g.numero == 1620 || g.numero == 1630;
    }
    if (!d.valide || !fse || !ps) return Refus(b2s::CodeGroupe(d.groupes.size() + 1));
    const std::string numeroPS = std::string(Champ(*ps, 1)) + std::string(Champ(*ps, 2));
    if (numeroPS.size() != 9) return Refus(ssv::kParametreIncorrect);
    const fs::path dossier = lecteur / "tla" / numeroPS;
    const std::string plage =
        ssv::LireIni(lecteur / "tla" / "identite.ini", "TLA", "PlageFSE").value_or("900");
    if (Champ(*fse, 1).substr(0, plage.size()) != plage) return Refus(b2s::CodeChamp(1));
    if (prestations > 99) return Refus(ssv::kTailleMaximale);

    // The reader signs with the professional's identity it holds.
    const fs::path psIni = dossier / "ps.ini";
    const std::string typeId = ssv::LireIni(psIni, "PS", "TypeIdNational").value_or("");
    const std::string id = ssv::LireIni(psIni, "PS", "IdNational").value_or("");
    std::vector<std::string> situation(21);
    situation[0] = std::string(1, '\x01');
    situation[8] = numeroPS.substr(0, 8);
    situation[9] = numeroPS.substr(8, 1);
    situation[19] = "1";
    const std::string cps = groupes::CoderGroupeChamps(1, {"0", typeId, id, "", "", "", ""}) +
                            groupes::CoderGroupeChamps(2, situation);
    const auto carte = ssv::LireFichierLecteur(dossier / "beneficiaires" / (std::string(argv[3]) + ".grp"));
    if (!carte) return Refus(ssv::kCarteVoraraNonConforme);
    const auto cartePS = groupes::DecouperStrict(cps);
    const auto vorara = groupes::DecouperStrict(*carte);
    if (!vorara.valide) return Refus(ssv::kCarteIllisible);

    const auto r = b2s::FormaterFSE(*feuille, '3', {&cartePS, &vorara});
    if (r.code != 0) return Refus(r.code);
    const auto reponse = groupes::DecouperStrict(r.reponse);
    const std::string cle(Champ(reponse.groupes.at(0), 1));
    const std::string facture(Champ(reponse.groupes.at(1), 1));
    std::string r130;
    for (std::size_t p = 0; p < facture.size(); p += b2s::kTailleEnregistrement)
        if (facture.compare(p, 3, "130") == 0) r130 = facture.substr(p, b2s::kTailleEnregistrement);
    const std::string noFSE = facture.substr(3, 9);
    std::string donnees;
    for (const std::string& c :
         {facture, cle, noFSE, numeroPS, r130.substr(15, 2), r130.substr(17, 3), r130.substr(20, 4)})
        donnees += groupes::CoderChamp(c);
    if (donnees.size() >= 65536) return Refus(ssv::kTailleMaximale);
    const std::string groupe72 = groupes::CoderGroupe(72, donnees);
    std::error_code ec;
    fs::create_directories(dossier / "tla", ec);
    if (!ssv::EcrireFichierLecteur(dossier / "tla" / (noFSE + ".g72"), groupe72))
        return Refus(ssv::kErreurInterne);
    return 0;
}
