/*
 * Splits an element's two parallel texts, payments and links, into rows for display, then joins
 * the remaining rows back into the same two texts with their total. Each row keeps its original
 * payment text, so the reformatted cells never feed back into the data, except the amount, which
 * is summed.
 */
#include "payments/DetailPaiements.h"

#include "common/FichiersEchange.h"
#include "foundation/Nombres.h"
#include "receipts/TextePaiement.h"

QList<LigneDetailPmt> LignesDetailPmt(const QString& sData, const QString& sDataLiens) {
    QList<LigneDetailPmt> lignes;
    QString paiements = sData;
    QString liens = sDataLiens;
    QString paiement;
    QString lien;
    const QString barre = QStringLiteral("|");
    while (ExtraireChamp(paiements, paiement, kFinPaiementListe) >= 0) {
        // The link is taken before the empty-payment test, so with payments P1, empty, P3 and
        // links L1, L2, L3, P3 still gets L3.
        if (ExtraireChamp(liens, lien, kFinLien) < 0) lien.clear();
        if (paiement.isEmpty()) continue;
        LigneDetailPmt l;
        l.Montant = ChampNumero(paiement, barre, 1).replace(u'.', u',');
        l.Mode = LibelleModePaiement(CodeModePaiement(ChampNumero(paiement, barre, 3), 1), 0);
        l.Payeur = ChampNumero(paiement, barre, 4);
        l.Paiement = paiement;
        l.Lien = lien.trimmed();
        lignes << l;
    }
    return lignes;
}

ResultatDetailPmt ValiderDetailPmt(const QList<LigneDetailPmt>& lignes, const QString& sLiensSupp) {
    ResultatDetailPmt r;
    for (const LigneDetailPmt& l : lignes) {
        // Summed whatever the payment's currency letter: the element's
        // payments are all in the window's currency.
        r.dTotalPmt += ConvertirEnMontant(l.Montant);
        r.sData += l.Paiement + kFinPaiementListe;
        r.sDataLiens += l.Lien + kFinLien;
    }
    // Separators and blanks alone count as nothing: "@@" gives an empty text, "12@@" is returned
    // unchanged.
    r.sLiensSupp = QString(sLiensSupp).replace(kFinLien, QStringLiteral(" ")).trimmed().isEmpty()
                       ? QString()
                       : sLiensSupp;
    return r;
}
