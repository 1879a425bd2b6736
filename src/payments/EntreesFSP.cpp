/*
 * Fills the two input structures of the payment window from a text file of "name=value" lines.
 * LireEntreesFSP resets both structures, reads the file, and sends each recognised value through a
 * small converter that bounds its length and, for numbers, its range. The lines are independent of
 * each other and may come in any order; when a name is repeated, the last line wins.
 */
#include "payments/EntreesFSP.h"

#include "common/FichierBorne.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "payments/ValidationPaiements.h"
#include "receipts/EtatRecettes.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

Montant montant(const QString& v) {
    // The text is cut to 32 characters before conversion, and the result is held within the same
    // limit on both sides of zero.
    return std::clamp(ConvertirEnMontant(v.left(32)), -kMontantMaxFSP, kMontantMaxFSP);
}

template <typename Entier> Entier entier(const QString& v, std::int64_t bas, std::int64_t haut) {
    // The cast itself checks nothing, so the bounds passed in must fit the target type.
    return static_cast<Entier>(ConvertirEntier(v.left(32), bas, haut));
}

QDate date(const QString& v) {
    return LireDateAuFormat(v, FormatDate::JJMMAAAA);
}

} // namespace

bool LireEntreesFSP(const QString& chemin, EntreesPaiementFS& in, FeuilleSoinsPaiement& f) {
    in = EntreesPaiementFS{};
    // Both outputs are cleared before the file is opened: on a false return the caller's earlier
    // values are already gone.
    f = FeuilleSoinsPaiement{};
    // The host's file itself, as text: a link, binary or UTF-16 fills nothing.
    const std::optional<QStringList> lignes = LireTexteBorne(chemin, Liens::Refuses);
    if (!lignes) return false;
    for (const QString& ligne : *lignes) {
        const qsizetype egal = ligne.indexOf(u'=');
        // Skips a line with no "=" (-1) and one that starts with it (0), which has no name.
        if (egal <= 0) continue;
        const QString nom = ligne.left(egal).trimmed();
        // Only the first "=" separates, so "Cotation=A=B" gives "A=B". Blanks around the name are
        // dropped, those in the value are kept at this step.
        const QString v = ligne.mid(egal + 1).left(kLongueurMaxValeurFSP);
        if (nom == u"NoDossierPatient")
            in.NoDossierPatient = entier<std::int32_t>(v, -99999, 99999);
        else if (nom == u"DateFSPmt")
            in.DateFSPmt = date(v);
        else if (nom == u"CotationFSPmt")
            in.CotationFSPmt = v;
        else if (nom == u"HonorairesFSPmt")
            in.HonorairesFSPmt = montant(v);
        else if (nom == u"MontantARegler")
            in.MontantARegler = montant(v);
        else if (nom == u"MonnaieRecettes")
            in.MonnaieRecettes = entier<std::int16_t>(v, -32768, 32767);
        else if (nom == u"NomPatientPmt")
            in.NomPatientPmt = v;
        else if (nom == u"MontantTPAMO")
            in.MontantTPAMO = montant(v);
        else if (nom == u"MontantTPAMC")
            in.MontantTPAMC = montant(v);
        else if (nom == u"OrganismeAMO")
            in.OrganismeAMO = v;
        else if (nom == u"NumeroAMCPmt")
            in.NumeroAMCPmt = v;
        else if (nom == u"ModePmtPropose")
            in.ModePmtPropose = entier<std::int16_t>(v, -32768, 32767);
        else if (nom == u"PayeurParDefaut")
            in.PayeurParDefaut = v;
        else if (nom == u"Dossier")
            f.Dossier = v;
        else if (nom == u"DateFS")
            f.DateFS = date(v);
        else if (nom == u"Honoraires")
            f.Honoraires = montant(v);
        else if (nom == u"Cotation")
            f.Cotation = v;
        else if (nom == u"NumFSE")
            f.NumFSE = v;
        else if (nom == u"ResteDu")
            f.ResteDu = montant(v);
        else if (nom == u"Nom")
            f.Nom = v;
        else if (nom == u"Prenom")
            f.Prenom = v;
        else if (nom == u"DateNaiss")
            f.DateNaiss = v;
        else if (nom == u"RangGem")
            f.RangGem = entier<std::int16_t>(v, -32768, 32767);
        else if (nom == u"NumSS")
            f.NumSS = v;
        else if (nom == u"InfosSupp")
            f.InfosSupp = v;
        else if (nom == u"HorsConvention")
            f.HorsConvention = entier<std::int16_t>(v, -32768, 32767) != 0;
    }
    // True means the file was read, even if no line held a known name.
    return true;
}
