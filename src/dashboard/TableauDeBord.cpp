/*
 * Turns stored text and the cells of a selected row into dashboard decisions: sort order, period,
 * menu states and kind of selection. The row functions read back cells built by the list, so they
 * depend on its exact texts, including the leading blank of " Lot non transmis". The period comes
 * from an exchange file and the selection kind may need the group base; the rest works on its
 * arguments alone.
 */
#include "dashboard/TableauDeBord.h"

#include "common/FichiersEchange.h"
#include "dashboard/DetailFacture.h"
#include "dashboard/EnregistrementsLot.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"

namespace tableau {

std::pair<int, int> LireTri(const QString& parametre) {
    // "0302" gives key 3 and order 2, while "0903" falls back to key 1 and order 1.
    int cle = static_cast<int>(ValEntier(parametre.left(2)));
    int ordre = static_cast<int>(ValEntier(parametre.mid(2, 2)));
    if (cle < 1 || cle > 6) cle = 1;
    if (ordre < 1 || ordre > 2) ordre = 1;
    return {cle, ordre};
}

QString TexteTri(int cle, int ordre) {
    return QStringLiteral("%1%2").arg(cle, 2, 10, QLatin1Char('0')).arg(ordre, 2, 10, QLatin1Char('0'));
}

std::optional<std::pair<QDate, QDate>> LireParamsTAB(const QString& repEchange) {
    FichierLignes f(repEchange + QStringLiteral("B_TAB.PAR"));
    if (!f.estOuvert()) return std::nullopt;
    QDate dates[2];
    for (QDate& d : dates) {
        QString valeur;
        QString commentaire;
        if (!LireLigneValeurCommentaire(f, valeur, commentaire)) return std::nullopt;
        d = LireDateAuFormat(valeur, FormatDate::JJMMAAAA);
        // A text refused by the first format gets a second try; if both fail, the whole period is
        // rejected, even when the other line is good.
        if (!d.isValid()) d = LireDateAuFormat(valeur, FormatDate::JMAAAA);
        if (!d.isValid()) return std::nullopt;
    }
    if (dates[0] > dates[1]) std::swap(dates[0], dates[1]);
    return std::make_pair(dates[0], dates[1]);
}

QString MessageSelectionUnique(int nbSelectionnees) {
    if (nbSelectionnees >= 2)
        return QStringLiteral("Pour cette opération, vous ne pouvez sélectionner qu'une seule facture.");
    if (nbSelectionnees != 1) return QStringLiteral("Vous devez sélectionner une facture auparavant.");
    return {};
}

EtatMenus MajMenusSelection(int nbSelectionnees, const LigneFacture* ligne, const Compteurs& compteurs,
                            bool& bMessageMultiSelection) {
    EtatMenus e;
    // Widened to 64 bits before adding, so three large 32-bit counters cannot overflow.
    const std::int64_t tous =
        std::int64_t{compteurs.lNbFSE} + compteurs.lNbFSEArchive + compteurs.lNbFSEVisite;
    e.listeFactures = tous != 0;
    if (nbSelectionnees >= 2) {
        // The caller must keep this flag between calls. The first selection of several rows sets
        // it and returns the plural state; later ones return with inchange set, and their other
        // fields must not be applied as a new state. One row or none clears it.
        if (bMessageMultiSelection) {
            e.inchange = true;
            return e;
        }
        e.pluriel = true;
        e.impressions = true;
        e.invite = static_cast<int>(Invite::PlusieursLignes);
        bMessageMultiSelection = true;
        return e;
    }
    bMessageMultiSelection = false;
    if (!ligne) {
        e.invite = static_cast<int>(tous > 0 ? Invite::Selection : Invite::PeriodeVide);
        return e;
    }
    const LigneFacture& l = *ligne;
    const std::int64_t type = ValEntier(l[kColType]);
    const QString& etat = l[kColEtat];
    const QString& idLot = l[kColIDLot];
    e.voirGroupes = true;
    e.impressions = true;
    e.copierLot = type == 1;
    e.supprimerFSE =
        etat.contains(QStringLiteral("(FSE Mode dégradé)")) || l.fond == Fond::Visite || l.fond == Fond::FSE;
    e.deformaterLot = etat == u" Lot non regroupé";
    if (ValEntier(l[kColEnvoiDiff]) != 0) {
        e.annulerDiffere = true;
        e.differer = true;
    } else {
        e.differer = type == 0;
    }
    const bool dansUnLot = !idLot.startsWith(u'9') && ValEntier(idLot) != 0;
    e.localiser = dansUnLot && etat != u" Lot non regroupé";
    e.deformaterFichier = dansUnLot && etat == u" Lot non transmis";
    return e;
}

TypeSelection TestTypeSelection(const db::Base& groupe, const LigneFacture& ligne) {
    TypeSelection t;
    // The id 9000000000 does not fit in 32 bits, so sheets in no lot are set aside before the
    // cast.
    if (ligne[kColIDLot].startsWith(u'9')) {
        t.lIdLot = 0;
        t.lIDFic = 0;
    } else {
        t.lIdLot = static_cast<std::int32_t>(ValEntier(ligne[kColIDLot]));
        t.lIDFic = LireIDFichierLot(groupe, t.lIdLot);
    }
    // Flags add up while iSelection keeps one kind, the host file winning: a three-character lot
    // number gives 7 and 2 in a file, 5 and 4 in none.
    if (t.lIDFic != 0) {
        t.iActivable |= 2;
        t.iSelection = 2;
    }
    // A lot number written with a leading blank is never taken as a lot.
    if (ligne[kColLot].size() == 3) {
        t.iActivable |= 4;
        if (t.iSelection != 2) t.iSelection = 4;
    } else {
        t.lIdLot = 0;
    }
    return t;
}

} // namespace tableau
