/*
 * Simulates a portable reader whose memory is a folder tree: an identity file, and for each
 * billing number a folder with beneficiaries, sheets loaded for visits and sheets made on the
 * reader. Loading a sheet writes a .b2s file, and a .sec file beside it marks it as secured and
 * holds the date. Unloading returns only the sheets that have this mark, first signing those still
 * of type "P" and writing them back. The calls read the identity file anew and treat its absence
 * as an absent reader. Nothing is kept in memory between calls, so the files and their names are
 * the whole state.
 */
#include "standins/ssv/LecteurPortable.h"

#include "cardlib/ServicesSSV.h"
#include "foundation/CodageGroupes.h"
#include "standins/ssv/FormatB2S.h"
#include "standins/ssv/LecteurSimule.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace tla {

namespace {

using std::string_view;
using namespace ssv;

// A sheet loaded into the reader holds at most this many records: its group
// 71 then stays below the 32 768 bytes the workstation's walk reads.
constexpr std::size_t kEnregistrementsPdTMaxi = 255;

// These values stand for any key the identity file does not give; VersionApplication is the one
// ChargerApplication compares a new version with.
struct Identite {
    std::string CdC = "SV131 00";
    std::string VersionLogiciel = "0100";
    std::string NoSerie = "SIMU000001";
    std::string Fonctionnalite = "3";
    std::string PlageFSE = "900";
    std::string SecurisationPdTAuto = "1";
    std::string VersionApplication = "0100";
};

fs::path FichierIdentite(const fs::path& lecteur) {
    return lecteur / "tla" / "identite.ini";
}

// nullopt: no portable reader (F012).
std::optional<Identite> LireIdentite(const fs::path& lecteur) {
    const fs::path fichier = FichierIdentite(lecteur);
    // The file's presence alone decides whether there is a reader; its content may lack any key.
    if (!LireFichierLecteur(fichier)) return std::nullopt;
    Identite id;
    auto lire = [&](const char* cle, std::string& valeur) {
        if (auto v = LireIni(fichier, "TLA", cle)) valeur = *v;
    };
    lire("CdC", id.CdC);
    lire("VersionLogiciel", id.VersionLogiciel);
    lire("NoSerie", id.NoSerie);
    lire("Fonctionnalite", id.Fonctionnalite);
    lire("PlageFSE", id.PlageFSE);
    lire("SecurisationPdTAuto", id.SecurisationPdTAuto);
    lire("VersionApplication", id.VersionApplication);
    return id;
}

// The billing number names a folder of the memory: nine letters or digits,
// never a path.
bool EstNumeroPS(string_view n) {
    // Explicit ASCII ranges refuse the dots and separators that would let a number lead outside
    // the reader's folder, and do not depend on the locale.
    return n.size() == 9 && std::all_of(n.begin(), n.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

fs::path DossierPS(const fs::path& lecteur, string_view numeroPS) {
    return lecteur / "tla" / std::string(numeroPS);
}

// The error_code form does not throw: a path that does not exist, or cannot be read, simply counts
// as no folder.
bool EstDossier(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The regular files of a folder with that extension, in name order.
std::vector<fs::path> Fichiers(const fs::path& dossier, const std::string& extension) {
    std::vector<fs::path> r;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty loop, so it is the same as a
    // folder without files.
    for (const auto& e : fs::directory_iterator(dossier, ec))
        if (e.is_regular_file(ec) && e.path().extension() == extension) r.push_back(e.path());
    // Directory iteration has no defined order; sorting makes the answers come out in the same
    // order each time.
    std::sort(r.begin(), r.end());
    return r;
}

std::size_t Compter(const fs::path& dossier, const std::string& extension) {
    return Fichiers(dossier, extension).size();
}

fs::path FichierSecurisation(const fs::path& b2s) {
    // replace_extension changes the path in place, hence the copy. "000000123.b2s" gives
    // "000000123.sec" in the same folder.
    fs::path p = b2s;
    return p.replace_extension(".sec");
}

bool Existe(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Record n (from 0) of an invoice, as a view.
string_view Enregistrement(string_view facture, std::size_t n) {
    // substr throws if n lies beyond the end of the invoice, so callers pass a rank obtained from
    // RangEnregistrement or bounded by the size.
    return facture.substr(n * b2s::kTailleEnregistrement, b2s::kTailleEnregistrement);
}

// The first record of that type, npos when none.
std::size_t RangEnregistrement(string_view facture, string_view type) {
    for (std::size_t i = 0; i * b2s::kTailleEnregistrement < facture.size(); ++i)
        if (Enregistrement(facture, i).substr(0, 3) == type) return i;
    return std::string::npos;
}

char TypeSignature(string_view facture) {
    // Position 74 of the last record. The invoice must hold at least one record, which UneFacture
    // guarantees.
    return facture[facture.size() - b2s::kTailleEnregistrement + 73];
}

// Exactly one invoice of good seal, else nullopt.
std::optional<string_view> UneFacture(string_view texte) {
    // The view returned points into texte and not into a copy, so the text must stay alive as long
    // as the invoice is used.
    const auto f = b2s::DecouperFactures(texte);
    if (f.code != 0 || f.factures.size() != 1) return std::nullopt;
    return f.factures.front();
}

// Fills the whole zone of n characters, padding with blanks, so nothing of a longer former value
// remains. Positions count from 1 and the length of t does not change.
void Ecrire(std::string& t, std::size_t pos, std::size_t n, string_view v) {
    std::string zone(v.substr(0, n));
    zone.resize(n, ' ');
    t.replace(pos - 1, n, zone);
}

string_view Champ(const groupes::GroupeDecoupe& g, std::size_t n) {
    return n >= 1 && n <= g.champs.size() ? g.champs[n - 1] : string_view();
}

// The serial number of the first beneficiary file of the reader whose card
// holds the sheet's beneficiary (registration and key, birth date, rank).
std::optional<std::string> SerieCarteBeneficiaire(const std::vector<groupes::Decoupage>& cartes,
                                                  string_view rec110) {
    // Offsets in record 110, counted from 0: 16 to 30, 31 to 38, then 39.
    const string_view immatriculation = rec110.substr(16, 15), naissance = rec110.substr(31, 8),
                      rang = rec110.substr(39, 1);
    for (const auto& carte : cartes) {
        const groupes::GroupeDecoupe* assure = nullptr;
        bool beneficiaire = false;
        // The insured (group 40) and the beneficiary (group 41) are separate groups, so a card is
        // judged only after all its groups are seen. Birth date and rank must match within one
        // same group 41.
        for (const auto& g : carte.groupes) {
            if (g.numero == 40 && !assure) assure = &g;
            if (g.numero == 41 && Champ(g, 5).substr(0, 8) == naissance && Champ(g, 6) == rang)
                beneficiaire = true;
        }
        if (assure && beneficiaire &&
            std::string(Champ(*assure, 4)) + std::string(Champ(*assure, 5)) == immatriculation)
            return std::string(Champ(*assure, 2));
    }
    return std::nullopt;
}

// The secured form of a visit sheet: the professional's billing number in
// its grouping key, class "S", signed "V" with the reader's CPS identity and
// the serial number of the beneficiary's card read on the reader (else the
// reader's own), the seal made again.
std::string Securiser(string_view facture, const Identite& id, const std::string& typeIdNational,
                      const std::string& idNational, const std::vector<groupes::Decoupage>& cartes) {
    std::string t(facture);
    const std::size_t n101 = RangEnregistrement(facture, "101");
    const std::size_t n110 = RangEnregistrement(facture, "110");
    const std::size_t debut100 = 0;
    const std::size_t debut190 = t.size() - b2s::kTailleEnregistrement;
    // The grouping key starts at offset 35. Its first 9 characters are replaced by those at offset
    // 15 of record 101, and its class follows at 35 + 9 = 44.
    if (n101 != std::string::npos) t.replace(debut100 + 35, 9, Enregistrement(facture, n101).substr(15, 9));
    t[debut100 + 44] = 'S';
    std::string fin = t.substr(debut190, b2s::kTailleEnregistrement);
    Ecrire(fin, 74, 1, "V");
    Ecrire(fin, 75, 1, typeIdNational);
    Ecrire(fin, 76, 22, idNational);
    std::optional<std::string> serie;
    if (n110 != std::string::npos) serie = SerieCarteBeneficiaire(cartes, Enregistrement(facture, n110));
    // With the default identity the fallback is "TLASIMU000001", 13 characters that Ecrire pads to
    // 20.
    Ecrire(fin, 98, 20, serie ? *serie : "TLA" + id.NoSerie);
    t.replace(debut190, b2s::kTailleEnregistrement, fin);
    // Must come after every other change: the seal covers all but the last 8 characters, and
    // UneFacture would refuse the sheet at the next reading if it were stale.
    t.replace(t.size() - 8, 8, b2s::Sceau(string_view(t).substr(0, t.size() - 8)));
    return t;
}

bool EcrireTexte(const fs::path& chemin, const std::string& contenu) {
    std::error_code ec;
    // Creating a folder that already exists is not an error, so the first sheet loaded makes the
    // tree and later ones reuse it.
    fs::create_directories(chemin.parent_path(), ec);
    return !ec && EcrireFichierLecteur(chemin, contenu);
}

bool Supprimer(const fs::path& chemin) {
    std::error_code ec;
    // Removing a file that does not exist sets no error and counts as success, which ChargerPdT
    // relies on when a sheet has no .sec file yet.
    fs::remove(chemin, ec);
    return !ec;
}

bool EstDateAAAAMMJJ(string_view t) {
    // Only the form is checked, eight digits; the calendar is not.
    return t.size() == 8 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Minuscules(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The identity file with those keys of [TLA] set, its other lines kept.
std::string IdentiteModifiee(const std::string& texte, std::map<std::string, std::string> valeurs) {
    // Copies the text line by line, replacing the keys found in [TLA] and taking each out of
    // valeurs, so that what is left there is what remains to be added. With VersionApplication set
    // to 0200, a section holding only "CdC=X" keeps that line and gains "VersionApplication=0200"
    // after it.
    std::istringstream entree(texte);
    std::string ligne, sortie;
    bool dansTLA = false, sectionVue = false;
    auto ajouterRestantes = [&] {
        for (const auto& [cle, valeur] : valeurs)
            sortie += cle + "=" + valeur + "\r\n";
        valeurs.clear();
    };
    while (std::getline(entree, ligne)) {
        // getline leaves the carriage return of a CRLF ending; it is removed because each line is
        // written back with its own CRLF.
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        // On a blank line find_first_not_of gives npos; min brings it back to the line's size so
        // that substr yields an empty string and does not throw.
        const std::string sansBlancs = ligne.substr(std::min(ligne.size(), ligne.find_first_not_of(" \t")));
        if (!sansBlancs.empty() && sansBlancs.front() == '[') {
            // Another heading ends the section, so keys not met yet are added before it and not
            // under the wrong heading.
            if (dansTLA) ajouterRestantes();
            dansTLA = Minuscules(sansBlancs).rfind("[tla]", 0) == 0;
            sectionVue = sectionVue || dansTLA;
        } else if (dansTLA && sansBlancs.find('=') != std::string::npos) {
            std::string cle = sansBlancs.substr(0, sansBlancs.find('='));
            cle.erase(cle.find_last_not_of(" \t") + 1);
            const auto remplacee = std::find_if(valeurs.begin(), valeurs.end(), [&](const auto& kv) {
                return Minuscules(kv.first) == Minuscules(cle);
            });
            if (remplacee != valeurs.end()) {
                sortie += remplacee->first + "=" + remplacee->second + "\r\n";
                valeurs.erase(remplacee);
                continue;
            }
        }
        sortie += ligne + "\r\n";
    }
    // Without a [TLA] section the heading is added at the end. The call after it then writes the
    // remaining keys, or nothing if they were already placed.
    if (!sectionVue) sortie += "[TLA]\r\n";
    ajouterRestantes();
    return sortie;
}

} // namespace

Reponse Identifier(const fs::path& lecteur) {
    const auto id = LireIdentite(lecteur);
    if (!id) return {kLecteurPortableAbsent, {}};
    std::vector<std::string> lignes;
    std::error_code ec;
    std::vector<fs::path> dossiers;
    // Only folders named like a billing number count as professionals; the identity file and
    // anything else at this level are passed over.
    for (const auto& e : fs::directory_iterator(lecteur / "tla", ec))
        if (e.is_directory(ec) && EstNumeroPS(e.path().filename().string())) dossiers.push_back(e.path());
    std::sort(dossiers.begin(), dossiers.end());
    for (const fs::path& d : dossiers) {
        const std::string numero = d.filename().string();
        std::size_t securisees = 0;
        // Existe adds 0 or 1, so this counts the sheets that have their .sec mark. Marks without a
        // sheet are not counted.
        for (const fs::path& b2s : Fichiers(d / "pdt", ".b2s"))
            securisees += Existe(FichierSecurisation(b2s));
        lignes.push_back(groupes::CoderGroupeChamps(66, {numero.substr(0, 8), numero.substr(8, 1),
                                                         std::to_string(Compter(d / "beneficiaires", ".grp")),
                                                         std::to_string(Compter(d / "tla", ".g72")),
                                                         std::to_string(Compter(d / "pdt", ".b2s")),
                                                         std::to_string(securisees)}));
    }
    Reponse r;
    // Group 65 comes first in the answer but states how many groups 66 follow, which is why those
    // were built beforehand.
    r.groupes.push_back(
        groupes::CoderGroupeChamps(65, {id->CdC, id->VersionLogiciel, id->NoSerie, id->Fonctionnalite,
                                        id->PlageFSE, std::to_string(lignes.size())}));
    r.groupes.insert(r.groupes.end(), lignes.begin(), lignes.end());
    return r;
}

// Works in stages: read and check every marked sheet, read what signing needs, sign in memory,
// write back, then answer. A file that cannot be read or has a wrong form therefore stops the call
// before any sheet is changed.
Reponse DechargerPdT(const fs::path& lecteur, string_view numeroPS) {
    if (!EstNumeroPS(numeroPS)) return {kParametreIncorrect, {}};
    const auto id = LireIdentite(lecteur);
    if (!id) return {kLecteurPortableAbsent, {}};
    const fs::path dossier = DossierPS(lecteur, numeroPS);
    // A professional unknown to the reader has nothing to unload; this is an empty answer and not
    // a refusal. The other unloading calls do the same.
    if (!EstDossier(dossier)) return {};

    struct Feuille {
        fs::path chemin;
        std::string facture;
        std::string date;
        bool aSecuriser = false;
    };
    std::vector<Feuille> feuilles;
    bool securiser = false;
    for (const fs::path& b2s : Fichiers(dossier / "pdt", ".b2s")) {
        const auto sec = LireFichierLecteur(FichierSecurisation(b2s));
        // A sheet without its mark is left on the reader and not reported.
        if (!sec) continue;
        const auto texte = LireFichierLecteur(b2s);
        // The date is the first line of the mark; if there is no line end, the whole text is
        // taken.
        const std::string date = sec->substr(0, sec->find_first_of("\r\n"));
        if (!texte || !EstDateAAAAMMJJ(date)) return {kCarteIllisible, {}};
        const auto facture = UneFacture(*texte);
        if (!facture) return {kCarteIllisible, {}};
        const char type = TypeSignature(*facture);
        // "P" is still to be signed and "V" was signed by an earlier unloading. A "V" sheet is
        // returned as it stands, so unloading again gives the same invoice.
        if (type != 'P' && type != 'V') return {kCarteIllisible, {}};
        feuilles.push_back({b2s, std::string(*facture), date, type == 'P'});
        securiser = securiser || type == 'P';
    }

    // What securing reads, read and checked before anything is written.
    std::vector<std::string> octetsCartes;
    std::vector<groupes::Decoupage> cartes;
    std::string typeIdNational, idNational;
    // The cards are read only if a sheet has to be signed, so an unreadable one does not prevent
    // the unloading of sheets already signed.
    if (securiser) {
        for (const fs::path& grp : Fichiers(dossier / "beneficiaires", ".grp")) {
            auto octets = LireFichierLecteur(grp);
            if (!octets || !groupes::DecouperStrict(*octets).valide) return {kCarteIllisible, {}};
            octetsCartes.push_back(std::move(*octets));
        }
        // The texts are split only once octetsCartes has stopped growing, because growth would
        // move the strings that the split groups may refer to.
        for (const std::string& o : octetsCartes)
            cartes.push_back(groupes::DecouperStrict(o));
        const fs::path ps = dossier / "ps.ini";
        typeIdNational = LireIni(ps, "PS", "TypeIdNational").value_or("");
        idNational = LireIni(ps, "PS", "IdNational").value_or("");
    }
    for (Feuille& f : feuilles)
        if (f.aSecuriser) f.facture = Securiser(f.facture, *id, typeIdNational, idNational, cartes);
    // The signed form replaces the file, now of type "V", before anything is answered.
    for (const Feuille& f : feuilles)
        if (f.aSecuriser && !EcrireFichierLecteur(f.chemin, f.facture)) return {kErreurInterne, {}};

    Reponse r;
    // The key is taken from the signed invoice, so it shows class "S" and the professional's
    // number, not the key under which the sheet was loaded.
    for (const Feuille& f : feuilles)
        r.groupes.push_back(groupes::CoderGroupeChamps(
            71, {f.facture, f.facture.substr(35, 24), f.date, f.facture.substr(3, 9)}));
    return r;
}

Reponse DechargerBeneficiaires(const fs::path& lecteur, string_view numeroPS) {
    if (!EstNumeroPS(numeroPS)) return {kParametreIncorrect, {}};
    if (!LireIdentite(lecteur)) return {kLecteurPortableAbsent, {}};
    const fs::path dossier = DossierPS(lecteur, numeroPS);
    if (!EstDossier(dossier)) return {};
    Reponse r;
    for (const fs::path& grp : Fichiers(dossier / "beneficiaires", ".grp")) {
        const auto octets = LireFichierLecteur(grp);
        if (!octets) return {kCarteIllisible, {}};
        const auto d = groupes::DecouperStrict(*octets);
        // A beneficiary is its groups 40, 41 and 42, in that order.
        if (!d.valide || d.groupes.size() != 3 || d.groupes[0].numero != 40 || d.groupes[1].numero != 41 ||
            d.groupes[2].numero != 42)
            return {kCarteIllisible, {}};
        // The three groups are returned one by one with their original bytes, cut from the file
        // and not coded again. One bad file refuses the whole answer.
        for (const auto& g : d.groupes)
            r.groupes.push_back(octets->substr(g.debut, g.taille));
    }
    return r;
}

Reponse DechargerFSETLA(const fs::path& lecteur, string_view numeroPS) {
    if (!EstNumeroPS(numeroPS)) return {kParametreIncorrect, {}};
    if (!LireIdentite(lecteur)) return {kLecteurPortableAbsent, {}};
    const fs::path dossier = DossierPS(lecteur, numeroPS);
    if (!EstDossier(dossier)) return {};
    Reponse r;
    for (const fs::path& g72 : Fichiers(dossier / "tla", ".g72")) {
        const auto octets = LireFichierLecteur(g72);
        if (!octets) return {kCarteIllisible, {}};
        const auto d = groupes::DecouperStrict(*octets);
        // The file must be exactly one group 72 of 7 fields, the first being a single invoice with
        // a good seal; its bytes are then returned unchanged.
        if (!d.valide || d.groupes.size() != 1 || d.groupes[0].numero != 72 ||
            d.groupes[0].champs.size() != 7 || !UneFacture(d.groupes[0].champs[0]))
            return {kCarteIllisible, {}};
        r.groupes.push_back(*octets);
    }
    return r;
}

std::uint16_t Effacer(const fs::path& lecteur, string_view numeroPS, string_view nature) {
    if (!EstNumeroPS(numeroPS) || (nature != "BEN" && nature != "PDT" && nature != "TLA"))
        return kParametreIncorrect;
    if (!LireIdentite(lecteur)) return kLecteurPortableAbsent;
    const fs::path dossier = DossierPS(lecteur, numeroPS);
    if (!EstDossier(dossier)) return 0;
    // The paths are listed before any removal, since changing a folder while iterating over it
    // gives unspecified results.
    std::vector<fs::path> aSupprimer;
    std::error_code ec;
    if (nature == "PDT") {
        // Takes every file of the folder, whatever its extension, so that the .sec marks go with
        // their sheets.
        for (const auto& e : fs::directory_iterator(dossier / "pdt", ec))
            if (!e.is_directory(ec)) aSupprimer.push_back(e.path());
    } else {
        aSupprimer =
            nature == "BEN" ? Fichiers(dossier / "beneficiaires", ".grp") : Fichiers(dossier / "tla", ".g72");
    }
    bool ok = true;
    // Supprimer stands before ok in the expression so that it still runs after a failure: the
    // other files are removed and the error is reported at the end.
    for (const fs::path& p : aSupprimer)
        ok = Supprimer(p) && ok;
    return ok ? 0 : kErreurInterne;
}

// All the sheets are checked before the first is written, so a refused buffer leaves the reader as
// it was. Only a failed write can leave part of the sheets loaded.
std::uint16_t ChargerPdT(const fs::path& lecteur, string_view numeroPS, string_view tampon) {
    if (!EstNumeroPS(numeroPS)) return kParametreIncorrect;
    const auto id = LireIdentite(lecteur);
    if (!id) return kLecteurPortableAbsent;

    const auto d = groupes::DecouperStrict(tampon);
    // A group other than 70 is reported before the reason the split stopped, since it comes
    // earlier in the buffer.
    for (std::size_t i = 0; i < d.groupes.size(); ++i)
        if (d.groupes[i].numero != 70) return b2s::CodeGroupe(i + 1);
    if (!d.valide)
        return d.faute == groupes::Decoupage::Faute::Champs ? b2s::CodeComptage(d.groupes.size() + 1)
                                                            : b2s::CodeGroupe(d.groupes.size() + 1);
    if (d.groupes.empty()) return b2s::CodeGroupe(1);
    for (std::size_t i = 0; i < d.groupes.size(); ++i)
        if (d.groupes[i].champs.size() != 2) return b2s::CodeComptage(i + 1);

    struct Feuille {
        std::string numero;
        string_view facture;
    };
    std::vector<Feuille> feuilles;
    for (std::size_t i = 0; i < d.groupes.size(); ++i) {
        const string_view cle = d.groupes[i].champs[0];
        const auto facture = UneFacture(d.groupes[i].champs[1]);
        if (!facture) return kFactureAlteree;
        if (TypeSignature(*facture) != 'P') return kFSENonPrepareeTLA;
        // Each group has 2 fields, so for the second one (i = 1) the key is field 3 and the
        // invoice field 4, giving 0x9003 and 0x9004.
        if (facture->substr(35, 24) != cle) return b2s::CodeChamp(2 * i + 1);
        const std::size_t n101 = RangEnregistrement(*facture, "101");
        if (n101 == std::string::npos || Enregistrement(*facture, n101).substr(15, 9) != numeroPS)
            return b2s::CodeChamp(2 * i + 2);
        // 255 records are 32 640 bytes, which leaves 128 under 32 768 for the key, date and number
        // that DechargerPdT adds.
        if (facture->size() > kEnregistrementsPdTMaxi * b2s::kTailleEnregistrement) return kTailleMaximale;
        feuilles.push_back({std::string(facture->substr(3, 9)), *facture});
    }

    const fs::path pdt = DossierPS(lecteur, numeroPS) / "pdt";
    const std::string date = DateHeureLecteur(lecteur).substr(0, 8);
    for (const Feuille& f : feuilles) {
        const fs::path b2s = pdt / (f.numero + ".b2s");
        // An old mark is removed with each load: a sheet loaded again under the same number would
        // otherwise pass as already secured, with its former date, when automatic securing is off.
        if (!EcrireTexte(b2s, std::string(f.facture)) || !Supprimer(FichierSecurisation(b2s)))
            return kErreurInterne;
        // The mark is written last, once the sheet it refers to is in place. With any other
        // setting the sheet waits unmarked and DechargerPdT skips it.
        if (id->SecurisationPdTAuto == "1" && !EcrireTexte(FichierSecurisation(b2s), date + "\r\n"))
            return kErreurInterne;
    }
    return 0;
}

// Checks the group's frame, then the header of its data, then the version, and changes nothing but
// the identity file.
std::uint16_t ChargerApplication(const fs::path& lecteur, string_view tampon) {
    const auto id = LireIdentite(lecteur);
    if (!id) return kLecteurPortableAbsent;
    // One group 51 whose data are not fields.
    if (tampon.size() < 3 || static_cast<unsigned char>(tampon[0]) != 0 ||
        static_cast<unsigned char>(tampon[1]) != 51)
        return b2s::CodeGroupe(1);
    // The length starts after the 2 bytes of the group number. Number, length and data must fill
    // the buffer exactly, so trailing bytes are refused too.
    const auto longueur = groupes::LireLongueur(tampon, 2);
    if (!longueur || 2 + longueur->taille + longueur->valeur != tampon.size()) return b2s::CodeGroupe(1);
    const string_view donnees = tampon.substr(2 + longueur->taille);

    // The size test comes first because the bytes at offsets 1 to 4 are read next, and the version
    // is looked for from offset 5.
    if (donnees.size() < 5 || donnees[0] != '\x01' || donnees.substr(3, 2) != "\x03\x04")
        return b2s::CodeChamp(1);
    const string_view type = donnees.substr(1, 2);
    const bool mono = type == "\xFF\xFF";
    // The length 2 is given explicitly because the second byte is zero and would otherwise end the
    // string after one character.
    if (!mono && type != string_view("\x04\x00", 2)) return b2s::CodeChamp(1);
    std::optional<std::string> version;
    // The version's length is not written, so it is deduced: from 4 characters down to 0, the
    // first split is kept where the rest is exactly one length and the data it announces. The loop
    // leaves by break at 0, before the unsigned n could wrap round.
    for (std::size_t n = 4;; --n) {
        if (5 + n <= donnees.size()) {
            const string_view reste = donnees.substr(5 + n);
            const auto l = groupes::LireLongueur(reste, 0);
            if (l && l->taille + l->valeur == reste.size()) {
                version = std::string(donnees.substr(5, n));
                break;
            }
        }
        if (n == 0) break;
    }
    if (!version) return b2s::CodeChamp(1);
    // The comparison is textual, which follows numeric order for versions of equal width: with
    // "0100" installed, "0100" is refused and "0200" accepted. "0000" is accepted whatever is
    // installed.
    if (*version != "0000" && *version <= id->VersionApplication)
        return mono ? kTelechargementRefuse : kTelechargementRefuseMulti;

    const fs::path fichier = FichierIdentite(lecteur);
    const std::string texte = LireFichierLecteur(fichier).value_or("");
    // Both version keys take the new value, so the next Identifier reports it and the next load is
    // compared with it.
    return EcrireFichierLecteur(fichier, IdentiteModifiee(texte, {{"VersionApplication", *version},
                                                                  {"VersionLogiciel", *version}}))
               ? 0
               : kErreurInterne;
}

} // namespace tla
