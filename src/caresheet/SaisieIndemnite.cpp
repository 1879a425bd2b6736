/*
 * Edits the kind and the two-step tariff of a travel-allowance line. The first element of LigneID
 * and of each LigneIK list serves as the line's template, and the real entries start at index 1,
 * so these lists must not be empty. ChargerSaisieIndemnite fills the dialog state from the
 * template's code and the matching table row, and ChoisirGenreIndemnite reloads the boxes for
 * another kind. ValiderSaisieIndemnite checks the state, then feeds the template and the tariff
 * memory. ApresSaisieIndemnite must run after that, as it spreads both over the entries and has
 * the sheet's amounts recomputed.
 */
#include "caresheet/SaisieIndemnite.h"

#include "common/DatesSaisies.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/ActesAutorises.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/MontantsFeuille.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarifsActes.h"

namespace {

const QString kCodesActes = QStringLiteral("CODES ACTES");
const QString kTitreDate = QStringLiteral("Date d'application du deuxième tarif");

void MessageBase(const ServicesTarification& services, const db::Erreur& e, const QString& titre) {
    services.ihm.information(QStringLiteral("Erreur n° : ") + QString::number(e.numero) +
                                 QStringLiteral("\r\n") + e.description,
                             titre, dialogues::Icone::Exclamation);
}

// The row's stored tariff into the boxes; a Null field leaves its box.
void AfficherLigne(SaisieIndemnite& s, const db::Recordset& rs) {
    // Skipping Null means the box keeps its earlier content, which is why both callers that load a
    // kind put zero amounts in the boxes beforehand.
    const auto poser = [&rs](const char* champ, QString& boite) {
        const db::Valeur v = rs.champ(QString::fromUtf8(champ));
        if (!v.estNul()) boite = FormatMontant2(v.montant());
    };
    poser("Montant_1", s.Mnt1);
    poser("Base Secu_1", s.Mnt2);
    poser("Montant_2", s.Mnt12);
    poser("Base Secu_2", s.Mnt22);
    // A row without a date leaves the box as it was.
    const db::Valeur date = rs.champ(QStringLiteral("DateApplication"));
    if (!date.estNul())
        s.DateApplication =
            date.sorte() == db::Valeur::Sorte::Date ? FormatJJMMAAAA(date.date().date()) : date.texte();
}

IndemniteDeplacement& ModeleDeplacement(FeuilleSoins& f) {
    return f.LigneID.front();
}

// A k other than 1 or 2 falls to the third line, so the caller must have dealt with slot 0 first.
IndemniteKilometrique& ModeleKilometres(FeuilleSoins& f, int k) {
    return (k == 1 ? f.LigneIK1 : k == 2 ? f.LigneIK2 : f.LigneIK3).front();
}

} // namespace

int SaisieIndemnite::caseTarif() const {
    if (deplacement()) return 0;
    // The last character of the selection gives the slot: "IK2" gives 2 and "IK3" gives 3.
    // Anything else that is not the flat fee, an empty selection included, gives 1.
    const QChar n = SelectionIK.isEmpty() ? QChar() : SelectionIK.back();
    return n == u'2' ? 2 : n == u'3' ? 3 : 1;
}

QString SaisieIndemnite::genre(int o) const {
    static const std::array<const char*, 3> deplacements = {"ID", "IF", "IFA"};
    static const std::array<const char*, 3> kilometres = {"IK", "IKM", "IKS"};
    // The guard lets callers pass the "none chosen" value -1 without indexing outside the arrays.
    // Inside the range the line type picks the array: option 2 is "IFA" for the flat fee and "IKS"
    // for a kilometre line.
    if (o < 0 || o > 2) return {};
    return QString::fromLatin1((deplacement() ? deplacements : kilometres)[static_cast<std::size_t>(o)]);
}

SaisieIndemnite ChargerSaisieIndemnite(const FeuilleSoins& f, const QString& selection,
                                       const ServicesTarification& services) {
    SaisieIndemnite s;
    s.SelectionIK = selection;
    // Zero amounts come first because a Null field, a missing row or a table that cannot be opened
    // leaves the boxes untouched.
    s.Mnt1 = s.Mnt2 = s.Mnt12 = s.Mnt22 = FormatMontant2(Montant());
    if (s.deplacement()) {
        s.titre = QStringLiteral("Sélection de l'Indemnité de Déplacement");
        s.Opt_TP = {QStringLiteral("ID : Indemnité de déplacement"),
                    QStringLiteral("IF : Indemnité forfaitaire de déplacement"),
                    QStringLiteral("IFA : Indemnité forf. de dépl (Aux. Médical)")};
    } else {
        s.titre = QStringLiteral("Sélection des Indemnités Kilométriques");
        s.Opt_TP = {QStringLiteral("IK : Indemnités Kilométriques"),
                    QStringLiteral("IKM : Indemnités Kilométriques 'Montagne'"),
                    QStringLiteral("IKS : Indemnités Kilométriques Spéciales")};
    }
    const int k = s.caseTarif();
    const QString code = k == 0   ? f.LigneID.front().Code
                         : k == 1 ? f.LigneIK1.front().Code
                         : k == 2 ? f.LigneIK2.front().Code
                                  : f.LigneIK3.front().Code;
    db::Recordset rs;
    // This opening tests the table before the dialog is filled. On failure the user gets the
    // message, and the state returned has its captions and zero amounts but no kind chosen.
    if (const db::Erreur e = db::ouvrirSurCle(services.bases.BaseGroupe, kCodesActes, rs); e.echec()) {
        MessageBase(services, e, QStringLiteral("Lecture de la table 'CODES ACTES'"));
        return s;
    }
    // Closed again here because ChoisirGenreIndemnite opens the table with a recordset of its own.
    rs.fermer();
    // When the template's code is none of the three kinds, option stays -1 and
    // ValiderSaisieIndemnite will demand a choice.
    for (int o = 0; o < 3; ++o)
        if (s.genre(o) == code) ChoisirGenreIndemnite(s, o, services);
    // Allowance rows are keyed by the kind with a star in front, "*IK" for instance. This lookup
    // uses the template's code directly, so its row is shown even when the loop above found no
    // matching option.
    if (db::ouvrirSurCle(services.bases.BaseGroupe, kCodesActes, rs).ok() &&
        db::trouverCle(rs, {u'*' + code}))
        AfficherLigne(s, rs);
    return s;
}

void ChoisirGenreIndemnite(SaisieIndemnite& s, int option, const ServicesTarification& services) {
    if (option < 0 || option > 2) return;
    s.option = option;
    // The first three characters of the option's caption name the kind, "IFA" or "ID " for
    // instance, so the captions must keep the kind at their head.
    s.Frame1 = QStringLiteral("Montants ") + s.Opt_TP[static_cast<std::size_t>(option)].left(3) +
               QStringLiteral(" en ") + LibelleMonnaie(1, -1, services.requete);
    db::Recordset rs;
    if (const db::Erreur e = db::ouvrirSurCle(services.bases.BaseGroupe, kCodesActes, rs); e.echec()) {
        MessageBase(services, e, QStringLiteral("Lecture de la table 'CODES ACTES'"));
        return;
    }
    // The row is looked up before the boxes are reset; in the reverse order a kind without a row
    // would wipe the typed amounts. The option and the frame caption have already changed by then.
    if (!db::trouverCle(rs, {u'*' + s.genre(option)})) return;
    s.Mnt1 = s.Mnt2 = s.Mnt12 = s.Mnt22 = FormatMontant2(Montant());
    AfficherLigne(s, rs);
}

bool ValiderSaisieIndemnite(SaisieIndemnite& s, FeuilleSoins& f, EtatTarification& tarifs,
                            const ServicesTarification& services) {
    s.champFautif.clear();
    if (s.option < 0) {
        services.ihm.information(QStringLiteral("Vous n'avez pas sélectionné le Type de l'Indemnité"),
                                 QStringLiteral("Attention"));
        return false;
    }
    // The four texts are normalised in place first, so the amounts compared and stored below are
    // read from the same text the boxes show.
    for (QString* m : {&s.Mnt1, &s.Mnt12, &s.Mnt2, &s.Mnt22})
        *m = FormatMontantMonnaieCourante(*m, services.requete);
    const Montant montant1 = ConvertirEnMontant(s.Mnt1), base1 = ConvertirEnMontant(s.Mnt2);
    const Montant montant2 = ConvertirEnMontant(s.Mnt12), base2 = ConvertirEnMontant(s.Mnt22);
    // Equality is accepted: a base of 10,00 passes with an amount of 10,00, while 10,01 is
    // refused. Both tariffs are tested, even when no date brings the second into use.
    if (base1 > montant1 || base2 > montant2) {
        services.ihm.information(
            QStringLiteral("La base de remboursement ne peut être supérieure au montant facturé"),
            QStringLiteral("Attention"));
        return false;
    }
    s.DateApplication = SansBlancsAutour(s.DateApplication);
    if (!s.DateApplication.isEmpty()) {
        // The check works on a copy, so a refused date stays in the box as typed. An empty date
        // skips the check and means that the second tariff is not applied.
        QString date = s.DateApplication;
        if (AnalyseSaisieDate(date, kTitreDate, 0, &services.ihm, services.horloge) != kDateAcceptee) {
            s.champFautif = QStringLiteral("DateApplication");
            return false;
        }
        s.DateApplication = date;
    }
    const QString genre = s.genre(s.option);
    // The last check that can refuse; the template, the table row and the tariff memory are
    // written below it.
    if (!ControleReglesR1R2(f, services, genre, f.SpecialitePSFeuille)) return false;

    // From here on a base error is passed over, as the table row is a
    // convenience for the next sheets: the sheet takes the tariff anyway.
    db::Recordset rs;
    if (const db::Erreur e = db::ouvrirSurCle(services.bases.BaseGroupe, kCodesActes, rs); e.echec()) {
        MessageBase(services, e, QStringLiteral("Mise à jour de la table 'CODES ACTES'"));
    } else {
        Montant montant = montant1, base = base1;
        // The first tariff holds unless the date of application is on or before the date of care.
        // With application on the 10th, care on the 9th takes the first tariff and care on the
        // 10th takes the second. If either date cannot be read, the first is kept.
        const QDate application = LireDateTexte(s.DateApplication);
        const QDate soins = DateDesSoins(f, services.ihm);
        if (!s.DateApplication.isEmpty() && application.isValid() && soins.isValid() &&
            application <= soins) {
            montant = montant2;
            base = base2;
        }
        const int k = s.caseTarif();
        if (k == 0) {
            ModeleDeplacement(f).Montant = montant;
            ModeleDeplacement(f).Base = base;
            ModeleDeplacement(f).Code = genre;
        } else {
            ModeleKilometres(f, k).Montant = montant;
            ModeleKilometres(f, k).Base = base;
            ModeleKilometres(f, k).Code = genre;
        }
        // The row stores both tariffs and the date, not the pair selected above for this sheet. A
        // kind without a row is not created, and an update that fails is cancelled so that the
        // recordset does not stay in edit mode.
        if (db::trouverCle(rs, {u'*' + genre}) && rs.modifier().ok()) {
            rs.definir(QStringLiteral("Montant_1"), montant1);
            rs.definir(QStringLiteral("Base Secu_1"), base1);
            rs.definir(QStringLiteral("Montant_2"), montant2);
            rs.definir(QStringLiteral("Base Secu_2"), base2);
            rs.definir(QStringLiteral("DateApplication"), s.DateApplication);
            if (rs.miseAJour().echec()) rs.annulerMiseAJour();
        }
        // The memory also keeps both tariffs, under the slot given by caseTarif.
        // ApresSaisieIndemnite passes it on with the same slot, so an entry can be priced at its
        // own date.
        const auto c = static_cast<std::size_t>(k);
        tarifs.TarifMontant1[c] = montant1;
        tarifs.TarifBase1[c] = base1;
        tarifs.TarifDateApplication[c] = s.DateApplication;
        tarifs.TarifMontant2[c] = montant2;
        tarifs.TarifBase2[c] = base2;
        rs.fermer();
    }
    // Only the flat fee and the first kilometre line are remembered, in a
    // row that exists.
    db::Recordset table;
    if (const db::Erreur e = parametres::OuvrirParametres(services.bases, table); e.echec()) {
        MessageBase(services, e, QStringLiteral("Mise à jour de la table 'PARAMETRES'"));
        // Still true: what remains is remembering the kind for later, which must not hold the
        // dialog open.
        return true;
    }
    const CodeParametre code =
        s.deplacement() ? CodeParametre::CodeIndemniteDeplacement : CodeParametre::CodeIndemniteKilometrique;
    if (parametres::ChercherParametre(services.bases, code, &table)) {
        if (s.deplacement())
            parametres::EcrireParametre(services.bases, code, ModeleDeplacement(f).Code, {}, &table);
        else if (s.caseTarif() == 1)
            parametres::EcrireParametre(services.bases, code, ModeleKilometres(f, 1).Code, {}, &table);
    }
    table.fermer();
    return true;
}

void AbandonSaisieIndemnite(FeuilleSoins& f) {
    std::array<QString*, 3> km = {&f.KM1, &f.KM2, &f.KM3};
    std::array<QString*, 3> totaux = {&f.Total_km1, &f.Total_km2, &f.Total_km3};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!f.modif_km[i].isEmpty()) continue;
        *km[i] = QStringLiteral("0");
        *totaux[i] = QStringLiteral("0");
    }
}

void ApresSaisieIndemnite(FeuilleSoins& f, const EtatTarification& tarifs, const QString& selection,
                          const ServicesTarification& services) {
    // A bare state with its selection set is enough here, since caseTarif reads nothing else.
    SaisieIndemnite s;
    s.SelectionIK = selection;
    const int k = s.caseTarif();
    if (k == 0) {
        f.rappel_ID =
            ConversionEuroPartiel(f.LigneID.front().Montant, 0, f.EuroPartiel, f.MonnaieFSE).texte();
        // Index 0 is the template, hence the start at 1. The second bound protects against a count
        // larger than the list: with a count of 3 and a list of 3 elements, entries 1 and 2 are
        // handled.
        for (std::int32_t i = 1; i <= f.NbLignesID && i < static_cast<std::int32_t>(f.LigneID.size()); ++i) {
            IndemniteDeplacement& l = f.LigneID[static_cast<std::size_t>(i)];
            // The code is copied before the tariff is applied to the entry, so that the entry
            // already carries its new kind.
            l.Code = f.LigneID.front().Code;
            AppliqueTarifActeALaDate(f, tarifs, LireDateTexte(l.Date), static_cast<std::int16_t>(i), 0);
        }
    } else {
        // A reference and not a copy, so that the codes set in the loop reach the sheet itself.
        std::vector<IndemniteKilometrique>& lignes = k == 1 ? f.LigneIK1 : k == 2 ? f.LigneIK2 : f.LigneIK3;
        const std::int32_t nb = k == 1 ? f.NbLignesIK1 : k == 2 ? f.NbLignesIK2 : f.NbLignesIK3;
        for (std::int32_t i = 1; i <= nb && i < static_cast<std::int32_t>(lignes.size()); ++i) {
            lignes[static_cast<std::size_t>(i)].Code = lignes.front().Code;
            AppliqueTarifActeALaDate(f, tarifs, LireDateTexte(lignes[static_cast<std::size_t>(i)].Date),
                                     static_cast<std::int16_t>(i), static_cast<std::int16_t>(k));
        }
    }
    // Comes after the loops because the sheet's amounts depend on the entries just repriced.
    MiseAJourMontants(f, services);
}
