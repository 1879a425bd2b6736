// Any bytes as an answer of the card services (the first byte chooses the
// reading: CPS, rights, full Vorara card) through the check that decides
// whether it is usable, then, when it is, into the card data and the answer
// lines as the readings make them. An accepted answer must give one to 20
// beneficiaries, DVF records of 36 fields, one "*FINBENEF" line and answer
// lines that hold no line break; a refused one must leave nothing behind.
#include "Verification.h"
#include "cards/CommandesVorara.h"
#include "cards/ControleReponsesCarte.h"
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/LectureCPS.h"
#include "cards/LectureVorara.h"
#include "cards/LignesDroits.h"
#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "platform/dialogs/DialoguesScriptes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

bool SurUneLigne(const QString& ligne) {
    for (const QChar c : ligne)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

void VerifierLignes(const QStringList& lignes) {
    for (const QString& l : lignes)
        Verifier(SurUneLigne(l));
}

ContexteExecution& Contexte() {
    static ContexteExecution ctx;
    return ctx;
}

void Droits(ContexteExecution& ctx, const QByteArray& reponse, bool complete) {
    DonneesCartes& d = Cartes(ctx);
    const auto defaut =
        complete ? ControlerReponseVorara(reponse) : ControlerReponseDroits(reponse, ctx.requete);
    if (defaut) return;
    d.NbBeneficiaires = 0;
    for (const GroupeInformation& g : GroupesDeReponse(reponse)) {
        DecoderGroupe(d, g.numero, g.donnees);
        if (!complete && g.numero == 41) Verifier(AjouterBeneficiaireDroits(d, ctx.requete));
        if (complete && g.numero == 5) Verifier(AjouterBeneficiaireCarte(d));
    }
    if (complete) CopierIdentiteAssure(d);
    Verifier(d.NbBeneficiaires >= 1 && d.NbBeneficiaires <= kNbMaxBeneficiaires);
    for (int i = 1; i <= d.NbBeneficiaires; ++i)
        Verifier(EnregistrementBeneficiaireDVF(ctx, i).split(u',').size() == 36);
    const QStringList dvf = LignesReponseDVF(ctx, 0);
    VerifierLignes(dvf);
    Verifier(dvf.count(QStringLiteral("*FINBENEF")) == 1);
    Verifier(dvf.size() == 8 + d.NbBeneficiaires + 3);
    d.NoBeneficiaire = d.NbBeneficiaires;
    const QStringList dvb = EcritDroitsBeneficiaire(ctx);
    VerifierLignes(dvb);
    Verifier(dvb.size() == 40);
}

void CPS(ContexteExecution& ctx, const QByteArray& reponse) {
    // The interface library's extra byte is dropped before the check.
    const QByteArray groupes = reponse.isEmpty() ? reponse : reponse.chopped(1);
    if (ControlerReponseCPS(groupes)) return;
    DonneesCartes& d = Cartes(ctx);
    bool porteur = false;
    for (const GroupeInformation& g : GroupesDeReponse(groupes)) {
        DecoderGroupe(d, g.numero, g.donnees);
        porteur = porteur || g.numero == 1;
        if (g.numero != 2) continue;
        const auto& f = d.SituationCPS.Champ;
        Verifier(f[1].size() == 1);
        LignesSituation s;
        s.raisonSociale = TexteCarte(f[8]);
        s.noStructure = TexteCarte(f[6]) + TexteCarte(f[7]);
        s.codeConventionnel = TexteCarte(f[13]);
        s.codeZoneTarifaire = TexteCarte(f[15]);
        const QStringList lignes = LignesReponseSituation(ctx, s);
        VerifierLignes(lignes);
        Verifier(lignes.size() == 18);
    }
    Verifier(porteur && !d.PorteurCPS.Champ[3].isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t taille) {
    if (taille == 0) return 0;
    ContexteExecution& ctx = Contexte();
    // A fresh script each time: no box is expected, each one seen is noted.
    ctx.dialogues = std::make_shared<dialogues::DialoguesScriptes>();
    ctx.requete.DateReferenceDroits = QStringLiteral("15/06/2005");
    Cartes(ctx) = DonneesCartes{};
    // As the interface library hands an answer back: its bytes and one more.
    QByteArray reponse(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(taille - 1));
    reponse.append('\0');
    switch (data[0] % 3) {
    case 0:
        CPS(ctx, reponse);
        break;
    case 1:
        Droits(ctx, reponse, false);
        break;
    default:
        Droits(ctx, reponse, true);
        break;
    }
    return 0;
}
