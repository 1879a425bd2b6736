/*
 * Decodes the reader's identification answer into parallel tables, then judges it and presents it.
 * DecoderIdentification fills the tables from index 1, and RemplirCompteurs depends on that layout
 * when it joins them into display lines. Fonctionnalite compares the reader's family with the
 * professional's. PlageSur3Chiffres gives the three-digit form that ControlerNumerotation
 * compares, so the range has to be in that form first; that check also reads and writes stored
 * parameters.
 */
#include "tla/IdentificationTLA.h"

#include "cards/GroupesInformation.h"
#include "cards/LectureCPS.h"
#include "common/Parametres.h"
#include "foundation/Nombres.h"

namespace tla {

namespace {

// ASCII digits only, and an empty text is refused, so PlageSur3Chiffres leaves an empty field
// empty instead of making it "000".
bool EstChiffres(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

const QString kTitreNumerotation = QStringLiteral("Tranches de Numérotation FSE TLA Identiques");
const QString kChangerParametrage =
    QStringLiteral("\rVous devez changer le paramétrage de votre nouveau TLA.");

} // namespace

bool DecoderIdentification(const QByteArray& reponse, IdentiteLecteur& identite) {
    const QList<GroupeInformation> groupes = GroupesDeReponse(reponse);
    if (groupes.isEmpty()) return false;
    qsizetype nbLignes66 = 0;
    for (const GroupeInformation& g : groupes)
        nbLignes66 += g.numero == 66;
    qsizetype compte = 0;
    for (const GroupeInformation& g : groupes) {
        const QList<QByteArray> champs = ChampsDeGroupe(g.donnees);
        // Fields are numbered from 1 here; a field the group lacks reads as an empty text.
        const auto champ = [&champs](qsizetype n) { return QString::fromLatin1(champs.value(n - 1)); };
        if (g.numero == 65) {
            for (qsizetype n = 1; n <= 6; ++n)
                identite.Champ65[static_cast<std::size_t>(n)] = champ(n);
            // Room for the lines announced, never more than the answer holds.
            const qint64 annonces = ValEntier(champ(6));
            if (annonces > 0) {
                // One more than the lines kept, as index 0 stays unused: 5 announced with 2 groups
                // 66 present gives size 3, rows 1 and 2.
                const qsizetype n = std::min<qsizetype>(annonces, nbLignes66) + 1;
                for (QStringList* t :
                     {&identite.TabNoPS, &identite.TabClePS, &identite.TabNbBeneficiaires,
                      &identite.TabNbFSETLA, &identite.TabNbFSEPdT, &identite.TabNbFSEPdTSecurisees})
                    *t = QStringList(n);
                compte = 0;
            }
        } else if (g.numero == 66) {
            ++compte;
            // Also guards the writes below: compte must stay under the common size of the six
            // tables.
            if (compte >= identite.TabNoPS.size()) continue;
            identite.TabNoPS[compte] = champ(1);
            identite.TabClePS[compte] = champ(2);
            identite.TabNbBeneficiaires[compte] = champ(3);
            identite.TabNbFSETLA[compte] = champ(4);
            identite.TabNbFSEPdT[compte] = champ(5);
            identite.TabNbFSEPdTSecurisees[compte] = champ(6);
        }
    }
    return true;
}

// Each family refuses only the codes tested on its line: "3" refuses any family other than AM and
// PR, while "4" refuses just those two. An unknown champ4 gives an empty caption and no refusal.
FonctionnaliteLecteur Fonctionnalite(const QString& champ4, const QString& famillePS) {
    const bool pr = famillePS == u"PR", am = famillePS == u"AM";
    if (champ4 == u"1") return {QStringLiteral("01 - TLA Prescripteur"), am};
    if (champ4 == u"2") return {QStringLiteral("02 - TLA Aux Medicaux"), pr};
    if (champ4 == u"3") return {QStringLiteral("03 - TLA Prescrip & Aux Medicaux"), !am && !pr};
    if (champ4 == u"4") return {QStringLiteral("04 - TLA Pharmaciens"), am || pr};
    return {};
}

void RemplirCompteurs(EtatTLA& etat) {
    etat.ListeCompteurs.clear();
    const IdentiteLecteur& id = etat.identite;
    const qsizetype n = id.TabNoPS.size();
    for (qsizetype i = 1; i < n; ++i) {
        // The number and its key are stored apart but compared joined with NumFacturationPS.
        const QString numero = id.TabNoPS[i] + id.TabClePS[i];
        LigneListe l{{MotifNumeroPS(numero), id.TabNbBeneficiaires[i], id.TabNbFSETLA[i], id.TabNbFSEPdT[i],
                      id.TabNbFSEPdTSecurisees[i]}};
        if (numero == etat.NumFacturationPS) {
            l.couleur = kCouleurLignePS;
            etat.CompteurFSEPdT = static_cast<std::int32_t>(ValEntier(id.TabNbFSEPdT[i]));
            etat.CompteurBeneficiaires = static_cast<std::int32_t>(ValEntier(id.TabNbBeneficiaires[i]));
            etat.CompteurFSETLA = static_cast<std::int32_t>(ValEntier(id.TabNbFSETLA[i]));
        }
        etat.ListeCompteurs.append(l);
    }
    etat.listeCompteursVisible = true;
}

QString PlageSur3Chiffres(const QString& champ5) {
    // "5" becomes "005"; a text already longer than three digits is not cut.
    return EstChiffres(champ5) ? champ5.rightJustified(3, u'0') : champ5;
}

std::optional<Refus> ControlerNumerotation(const db::BasesOuvertes& bases, const QString& plage,
                                           const QString& noSerie) {
    using parametres::EcrireParametre;
    using parametres::LireParametre;
    const QString ancien = LireParametre(bases, CodeParametre::PlageSerieTLA);
    // The stored value is the range followed by the serial number. With "012A7" stored, range
    // "012" and serial "B9" are refused, while serial "A7" is the same reader coming back and
    // passes.
    if (!ancien.isEmpty() && ancien.left(3) == plage && ancien.mid(3) != noSerie)
        return Refus{
            QStringLiteral("ERR0808"),
            QStringLiteral("Votre TLA est parametré avec la même plage de Numeros de FSE qu'un Ancien TLA "
                           "que vous avez utilisé !") +
                kChangerParametrage,
            kTitreNumerotation};
    EcrireParametre(bases, CodeParametre::PlageSerieTLA, plage + noSerie);
    const qint32 poste = parametres::LireParametreLong(bases, CodeParametre::NumeroTLA);
    // A workstation number of 0 skips this check; 12 is compared as "012".
    if (poste != 0 && QString::number(poste).rightJustified(3, u'0') == plage)
        return Refus{
            QStringLiteral("ERR0808"),
            QStringLiteral("Votre TLA est parametré avec la même plage de Numeros de FSE que les FSE "
                           "élaborées sur le Poste de Travail !") +
                kChangerParametrage,
            kTitreNumerotation};
    return std::nullopt;
}

} // namespace tla
