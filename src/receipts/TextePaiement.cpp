/*
 * Writes and reads payment texts and runs the entry of one payment. formater is the one place that
 * lays out the fields and DecomposerPaiement takes them apart in the same order, so a change to
 * one needs the same change in the other. Changing an amount and totalling a list both go through
 * that decomposition. SaisirPaiement talks to its window through EtatRecettes: it fills ajoutPmt,
 * opens the window, then reads the outcome from paiementSaisi.
 */
#include "receipts/TextePaiement.h"

#include "common/DialoguesCommuns.h"
#include "common/FichiersEchange.h"
#include "common/MonnaieCourante.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "receipts/EtatRecettes.h"

#include <QAbstractItemModel>
#include <array>

namespace {

struct ModePaiement {
    std::int16_t code;
    const char* abrege;
    const char* libelle;
};

// Must equal the number of rows below: a row too many does not compile, while a missing one leaves
// a zero-filled entry, whose code 0 is that of a cheque.
constexpr std::size_t kNbModes = 8;
const std::array<ModePaiement, kNbModes> kModes = {{
    {mode_paiement::Cheque, "CHQ", "Chèque"},
    {mode_paiement::CarteBancaire, "CB", "Carte bancaire"},
    {mode_paiement::Especes, "ESP", "Espèces"},
    {mode_paiement::Gratuit, "GR", "Gratuit"},
    {mode_paiement::Virement, "VIR", "Virement"},
    {mode_paiement::TropPercu, "REGUL", "Trop perçu"},
    {mode_paiement::TiersPayant, "TP", "Tiers Payant"},
    {mode_paiement::Impaye, "IMP", "Impayé"},
}};

const QString kSeparateur = QStringLiteral("|");

// A mode outside the table gives an empty mode field, which CodeModePaiement reads back as Aucun.
QString formater(bool euro, Montant montant, const QDate& date, std::int16_t mode, const QString& payeur,
                 const QString& numCheque, bool ccp, bool horsPlace, const QString& dateDiff) {
    QStringList champs = {FormatJJMMAAAA(date), TexteMontantPoint(montant),
                          euro ? QStringLiteral("E") : QStringLiteral("F"), LibelleModePaiement(mode, 1),
                          ChampTextePaiement(payeur)};
    // Other modes still get four empty fields, which keeps the count at nine: a cash payment ends
    // in "ESP|MARTIN||||".
    if (mode == mode_paiement::Cheque)
        champs << ChampTextePaiement(numCheque) << (horsPlace ? QStringLiteral("HP") : QStringLiteral("SP"))
               << (ccp ? QStringLiteral("CCP") : QString()) << TexteSurUneLigne(dateDiff, kSeparateur);
    else
        champs << QString() << QString() << QString() << QString();
    return champs.join(kSeparateur);
}

// The texts of kModes made once: the lists write and read one per row.
struct TextesModes {
    std::array<QString, kNbModes> abreges;
    std::array<QString, kNbModes> libelles;
    const std::array<QString, kNbModes>& de(std::int16_t abrege) const {
        return abrege != 0 ? abreges : libelles;
    }
};

// Built at the first call and kept until the program ends, so the references handed out by de()
// stay valid. Index i means the same mode here as in kModes.
const TextesModes& textesModes() {
    static const TextesModes t = [] {
        TextesModes r;
        for (std::size_t i = 0; i < kNbModes; ++i) {
            r.abreges[i] = QString::fromUtf8(kModes[i].abrege);
            r.libelles[i] = QString::fromUtf8(kModes[i].libelle);
        }
        return r;
    }();
    return t;
}

} // namespace

QString LibelleModePaiement(std::int16_t mode, std::int16_t abrege) {
    for (std::size_t i = 0; i < kNbModes; ++i)
        if (kModes[i].code == mode) return textesModes().de(abrege)[i];
    return {};
}

std::int16_t CodeModePaiement(const QString& texte, std::int16_t abrege) {
    const auto& textes = textesModes().de(abrege);
    for (std::size_t i = 0; i < kNbModes; ++i)
        if (texte == textes[i]) return kModes[i].code;
    return mode_paiement::Aucun;
}

QString TexteMontantPoint(Montant m) {
    return FormatMontant2(m).replace(u',', u'.');
}

QString ChampTextePaiement(const QString& texte) {
    // The blanks are trimmed last, so those that replace a "|" at either end go too: "|MARTIN|"
    // becomes "MARTIN".
    return SansBlancsAutour(TexteSurUneLigne(texte, kSeparateur));
}

QString FormaterPaiement(const EtatRequete& requete, std::int16_t monnaie, Montant montant, const QDate& date,
                         std::int16_t mode, const QString& payeur, const QString& numCheque, bool ccp,
                         bool horsPlace, const QString& dateDiff) {
    const bool euro = monnaie < 0 ? MonnaieCourante(requete) == kMonnaieEuro : monnaie == kMonnaieEuro;
    return formater(euro, montant, date, mode, payeur, numCheque, ccp, horsPlace, dateDiff);
}

DetailPaiement DecomposerPaiement(const QString& texte) {
    DetailPaiement d;
    d.date = DateZero().date();
    QString reste = texte;
    QString champ;
    // Each call takes the next field off the front of `reste`, so the calls below must stay in the
    // order of the fields. Once the text runs out it gives an empty string, which lets a short
    // text decompose without an error.
    const auto suivant = [&]() -> QString {
        if (ExtraireChamp(reste, champ, kSeparateur) < 0) return {};
        return champ;
    };
    if (reste.isEmpty()) return d;
    // An unreadable date keeps the zero date set above.
    if (const QDate date = LireDateTexte(suivant()); date.isValid()) d.date = date;
    d.montant = ConvertirEnMontant(suivant());
    d.monnaie = suivant();
    d.mode = CodeModePaiement(suivant(), 1);
    d.payeur = suivant();
    d.numCheque = suivant();
    // "SP", an empty field and any other text all read as false.
    d.horsPlace = suivant() == u"HP";
    d.ccp = suivant() == u"CCP";
    d.dateDiff = suivant();
    return d;
}

void ModifierMontantPaiement(QString& texte, Montant montant) {
    // The text is rebuilt from its decomposed fields, not patched in place. A mode abbreviation
    // outside the table therefore comes out empty, and cheque fields found on another mode are
    // dropped.
    const DetailPaiement d = DecomposerPaiement(texte);
    texte = formater(d.monnaie == u"E", montant, d.date, d.mode, d.payeur, d.numCheque, d.ccp, d.horsPlace,
                     d.dateDiff);
}

TotalParMonnaie TotalModePaiement(std::int16_t mode, const QString& liste) {
    TotalParMonnaie total;
    // Empty parts are skipped, so a doubled or trailing separator adds no payment. For cheques of
    // 10.00 E and 20.00 F and a cash payment of 5.00 E, asking for cheques gives 10.00 in euros
    // and 20.00 in francs.
    for (const QString& texte : liste.split(kSeparateurListePaiements, Qt::SkipEmptyParts)) {
        const DetailPaiement d = DecomposerPaiement(texte);
        if (d.mode != mode) continue;
        (d.monnaie == u"E" ? total.euros : total.francs) += d.montant;
    }
    return total;
}

void ChargerAjoutPmt(EtatRecettes& recettes, const Horloge& horloge) {
    recettes.ajoutPmt = ChampsAjoutPmt{};
    recettes.ajoutPmt.DatePmt = Maintenant(horloge).date();
    // Resetting the mode alone marks the payment as unconfirmed; the other fields of paiementSaisi
    // keep their earlier values.
    recettes.paiementSaisi.Mode = mode_paiement::Aucun;
}

QString SaisirPaiement(EtatRecettes& recettes, DialoguesCommuns& communs, const EtatRequete& requete,
                       const Horloge& horloge, const DemandeSaisiePaiement& demande, QString& payeur) {
    // Must run before the fields are filled, since it replaces the whole of ajoutPmt. It also sets
    // the mode to -1, which is how an abandoned entry is recognised below.
    ChargerAjoutPmt(recettes, horloge);
    ChampsAjoutPmt& f = recettes.ajoutPmt;
    // A partial payment without a caption keeps the default one.
    if (!demande.Caption.isEmpty())
        f.Caption = demande.Caption;
    else if (!demande.bPartiel)
        f.Caption = QStringLiteral("Paiement des honoraires");
    f.iMonnaiePmt = demande.Monnaie;
    f.Honoraires = demande.Honoraires;
    f.ResteDu = demande.ResteDu;
    f.MontantPmt = demande.ResteDu;
    f.BloquerDate = demande.BloquerDate;
    f.ModeReglement = demande.ModeReglement;
    f.bPartiel = demande.bPartiel;
    f.iModeFenetre = demande.iModeFenetre;
    // Copied only when true, so a false request leaves the default in place.
    if (demande.DebloquerModeRegl) f.DebloquerModeRegl = true;
    if (payeur.size() > 100) payeur.truncate(100);
    f.BloquerMnt = demande.BloquerMnt;
    f.bMessIfCancel = demande.bMessIfCancel;
    const DernierPaiementCheque& cheque = recettes.DernierPmtCheque;
    // The last cheque is taken as a whole or not at all, and one without a payer name counts as
    // none. When it is taken, the caller's payer, date and cheque fields are ignored.
    if (demande.ReprendreDernierCheque == -1 && !cheque.NomPayeur.isEmpty()) {
        f.DatePmt = cheque.Date;
        f.sNomPayeur = cheque.NomPayeur;
        f.sNumCHQ = cheque.NumCheque;
        f.bCCP = cheque.CCP;
        f.bHP = cheque.HorsPlace;
        f.sDateDiff = cheque.DateDiff;
    } else {
        f.DatePmt = demande.DatePmt;
        f.sNomPayeur = payeur;
        f.sNumCHQ = demande.NumCheque;
        f.bCCP = demande.CCP;
        f.bHP = demande.HorsPlace;
        f.sDateDiff = demande.DateDiff;
    }
    // The result is read straight after this call, so it must return only once the window is
    // closed. Without an opener the mode stays -1 and the text returned is empty.
    if (communs.ouvrirFenetre) communs.ouvrirFenetre(QStringLiteral("ajout_pmt"), {});

    const PaiementSaisi& p = recettes.paiementSaisi;
    if (p.Mode < 0) return {};
    const QString texte = FormaterPaiement(requete, p.Monnaie, p.Montant, p.DatePmt, p.Mode, p.NomPayeur,
                                           p.NumCheque, p.CCP, p.HorsPlace, p.DateDiff);
    // Only a confirmed payment gets here. Modes other than these three leave the remembered
    // payments untouched.
    switch (p.Mode) {
    case mode_paiement::Cheque:
        recettes.DernierPmtCheque = {p.DatePmt, p.NomPayeur, p.NumCheque, p.CCP, p.HorsPlace, p.DateDiff};
        break;
    case mode_paiement::CarteBancaire:
        recettes.DernierPmtCB = {p.DatePmt, p.NomPayeur};
        break;
    case mode_paiement::Especes:
        recettes.DernierPmtEspeces = {p.DatePmt, p.NomPayeur};
        break;
    default:
        break;
    }
    return texte;
}

std::int32_t RechercherDansListe(const QAbstractItemModel& liste, std::int16_t colonne,
                                 const QString& texte) {
    const int lignes = liste.rowCount();
    // A cell without data reads as an empty string, so an empty text finds the first blank cell.
    for (int l = 0; l < lignes; ++l)
        if (liste.data(liste.index(l, colonne)).toString().compare(texte, Qt::CaseInsensitive) == 0) return l;
    return -1;
}
