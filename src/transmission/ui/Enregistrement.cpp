/*
 * Registers with the context's handler registry what the transmission part answers to: one
 * procedure that runs a transmission, one that updates dates in the group base, and two windows.
 * The transmission procedure is where the run meets the returns code: it wraps the analysis of a
 * received file and the ART processing in two lambdas and hands them to CommandeTransmission with
 * the network transport factory.
 */
#include "transmission/ui/Enregistrement.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "returns/AnalyseRetour.h"
#include "returns/FichiersART.h"
#include "transmission/AidesTransmission.h"
#include "transmission/TransportSimule.h"
#include "transmission/ui/M_VIT_TRANSMISSION.h"
#include "transmission/ui/SaisieMP.h"
#include "transmission/ui/frmTraitementManuelLOT.h"

// The analysis lambda below hands its result to the run untranslated, so both sets of constants
// must hold equal values; a difference stops the build here.
static_assert(kRetourEchecSauvegarde == retours::kEchecSauvegarde);
static_assert(kRetourErreurBase == retours::kErreurBase);
static_assert(kRetourIssueIncertaine == retours::kIssueIncertaine);

void EnregistrerTransmission(ContexteExecution& ctx) {
    ctx.gestionnaires.procedure(
        QStringLiteral("M_VIT_TRANSMISSION"),
        [](ContexteExecution& c, const AppelGestionnaire&) {
            // Emptied at the start of each run: the analysis below receives this list for every
            // file, and names from an earlier run would otherwise still be in it.
            c.requete.ListeFichiersARL.clear();
            const AnalyseFichierRetour analyse = [&c](const QString& repertoire, const QString& nom,
                                                      std::int32_t,
                                                      const std::function<void(const QString&)>& rapport) {
                // The services are built anew for each file, because the report function comes
                // with the call. The lambda holds the context by reference, which works as the
                // session using it lives inside CommandeTransmission.
                retours::ServicesRetours s = retours::ServicesDuContexte(c);
                s.rapporter = rapport;
                return retours::AnalyseFichierRetour(s, repertoire, nom, c.requete.ListeFichiersARL);
            };
            const TraitementRetourART art = [&c](const QString& noPS, const QString& repertoire,
                                                 const QString& nom,
                                                 const std::function<void(const QString&)>& rapport) {
                retours::TraitementFichierART(retours::ServicesDuContexte(c), rapport, noPS, repertoire, nom);
            };
            return CommandeTransmission(c, TransportDuReseau, analyse, art);
        },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    ctx.gestionnaires.procedure(QStringLiteral("MAJ_DateTransmissionOCT"),
                                [](ContexteExecution& c, const AppelGestionnaire&) {
                                    MAJ_DateTransmissionOCT(c.bases.BaseGroupe, c.ihm());
                                    return 0;
                                });
    ctx.gestionnaires.fenetre(QStringLiteral("frmTraitementManuelLOT"),
                              [](ContexteExecution& c, const AppelGestionnaire&) {
                                  return std::make_unique<frmTraitementManuelLOT>(c);
                              });
    ctx.gestionnaires.fenetre(QStringLiteral("SaisieMP"), [](ContexteExecution&, const AppelGestionnaire&) {
        return std::make_unique<SaisieMP>();
    });
}
