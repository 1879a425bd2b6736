// The print of a care sheet made on the reader and kept as erroneous.
#include "cards/CaissesAssurance.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "foundation/Dates.h"
#include "platform/db/TableParCle.h"
#include "printing/ServicesImpression.h"
#include "printing/TableEditionFSE.h"
#include "printing/TravauxImpression.h"
#include "tla/FSEVisite.h"

namespace tla {

// Looks the row up by professional and sheet number. A failed query and a missing row both give
// false, before f is touched, so the caller cannot tell them apart.
bool LireFSEErronee(ContexteExecution& ctx, const QString& numeroPS, const QString& noFSE, InfosFSETLA& f) {
    db::Recordset rs;
    if (db::chercherParCle(ctx.bases.BaseGroupe, QStringLiteral("FACT_TLA_ERRONEES"), {numeroPS, noFSE}, rs)
            .echec() ||
        rs.aucuneCorrespondance())
        return false;
    const auto t = [&rs](const char* nom) { return rs.champ(QString::fromLatin1(nom)).texte(); };
    f.IsCmu = rs.champ(QStringLiteral("IsCMU")).oui();
    f.EtatFse = static_cast<std::int32_t>(rs.champ(QStringLiteral("EtatFse")).entier());
    f.GroupeInfo = rs.champ(QStringLiteral("GroupeInfo")).octets();
    f.NoMutuelle = t("NoMutuelle");
    f.NomBeneficiaire = t("NomBeneficiaire");
    f.PrenomBeneficiaire = t("PrenomBeneficiaire");
    f.Honoraires = t("Honoraires");
    f.CoordCaisse = t("CoordCaisse");
    f.NoImmatriculation = t("NoImmatriculation");
    f.NoFacture = t("NoFacture");
    // The only text reshaped on reading; the others go into f as stored.
    f.DateFSE = FormatDateAAAAMMJJ(t("DateFSE"));
    f.Cotation = t("Cotation");
    return true;
}

// Prints from what f already holds, plus the professional's name and address read from the
// parameters. Nothing is printed, and no message shown, when GroupeInfo is empty.
void ImprimerFSEVisite(ContexteExecution& ctx, const InfosFSETLA& f, std::int16_t typeEtat) {
    if (f.GroupeInfo.isEmpty()) return;
    // This state stops the print even with GroupeInfo filled, and the user is told which sheet is
    // concerned.
    if (f.EtatFse == kEtatNonTraduite) {
        ctx.ihm().information(
            QStringLiteral("La FSE TLA ") + f.NoFacture +
                QStringLiteral(" n'a pu être traduite par les services carte : elle ne peut "
                               "être imprimée."),
            QStringLiteral("Impression FSE TLA"), dialogues::Icone::Exclamation);
        return;
    }
    const db::BasesOuvertes& b = ctx.bases;
    InfosEditionFSE e;
    e.NomBeneficiaire = f.NomBeneficiaire + u' ' + f.PrenomBeneficiaire;
    e.CmuComplementaire = f.IsCmu;
    e.NomPrenomPS = parametres::LireParametre(b, CodeParametre::NomPrenomNormalises);
    e.EnteteLigne1 = parametres::LireParametre(b, CodeParametre::NomPS);
    e.EnteteLigne2 = parametres::LireParametre(b, CodeParametre::AdressePS1);
    e.EnteteLigne3 = parametres::LireParametre(b, CodeParametre::AdressePS2);
    e.IdentificationMutuelle = f.NoMutuelle;
    // CoordCaisse is cut by position: 2, 3 and 4 characters for the lookup, then 6 that may hold
    // the marker. "017510000XXXYYY" would be cut into "01", "751" and "0000", but its ending skips
    // the lookup.
    if (f.CoordCaisse.mid(9, 6) != u"XXXYYY")
        e.DestNomCaisse =
            LireNomCaisse(ctx, f.CoordCaisse.mid(0, 2), f.CoordCaisse.mid(2, 3), f.CoordCaisse.mid(5, 4));
    // Covers both the skipped lookup and one that found no name.
    if (e.DestNomCaisse.isEmpty()) e.DestNomCaisse = QStringLiteral("< Organisme inconnu >");
    qint16 type = typeEtat;
    ImprimerFeuilleDeSoins(ServicesImpressionDe(ctx), f.GroupeInfo, e, false, f.NoFacture, type);
}

} // namespace tla
