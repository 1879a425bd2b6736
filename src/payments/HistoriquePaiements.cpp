/*
 * Builds the payment history list and what is computed from it. LireHistorique walks receipts and
 * their payments side by side and hands each finished row to a callback, as text cells in a fixed
 * column order. The sort keys, the totals and the selection check then work from those cells
 * alone, turning the mode label and amount text back into values, so a change to a cell's format
 * affects them too.
 */
#include "payments/HistoriquePaiements.h"

#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "payments/ModeleHistorique.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "receipts/TextePaiement.h"

#include <QAbstractItemModel>
#include <algorithm>

namespace historique {

namespace {

// Only the first letter counts, in either case; a blank text is therefore taken as francs.
bool enEuros(const QString& monnaie) {
    return monnaie.trimmed().toUpper().startsWith(u'E');
}

// The columns of a recordset by index, looked up once: a long list reads
// them for every row.
struct Colonnes {
    // Held by reference: the recordset must outlive this object, and values follow its current
    // row.
    const db::Recordset& rs;
    QList<int> indices;
    Colonnes(const db::Recordset& r, std::initializer_list<const char*> noms) : rs(r) {
        for (const char* n : noms)
            indices << r.indiceChamp(QString::fromUtf8(n));
    }
    // A column the table lacks reads as a null value, so a base without it can still be listed.
    db::Valeur operator[](int i) const { return indices[i] < 0 ? db::Valeur() : rs.champ(indices[i]); }
};

QString dateTexte(const db::Valeur& v) {
    return v.estNul() ? QString() : FormatJJMMAAAA(v.date().date());
}

} // namespace

QStringList EntetesHistorique(bool dateFacture) {
    // The order must stay that of the cells LireHistorique writes and of the column constants that
    // read them back.
    return {QStringLiteral("ID"),
            dateFacture ? QStringLiteral("Date Facture") : QStringLiteral("Date soins"),
            QStringLiteral("Patient"),
            QStringLiteral("Cotation"),
            QStringLiteral("Date pmt"),
            QStringLiteral("Montant"),
            QStringLiteral(" "),
            QStringLiteral("Mode Règlement"),
            QStringLiteral("Payeur"),
            QStringLiteral("IdPmt"),
            QStringLiteral("Infos"),
            QStringLiteral("infos modif"),
            QStringLiteral("IdSoins"),
            QStringLiteral("PmtGr"),
            QStringLiteral("NumFS")};
}

std::int32_t LireHistorique(const db::BasesOuvertes& bases, const FiltresHistorique& f,
                            const std::function<void(LigneHistorique&&)>& ajouter,
                            const std::function<bool()>& pause, db::Erreur& erreur) {
    erreur = {};
    // The last day whole, whatever time a date holds: the other lists' way.
    QString conditions = QStringLiteral("DateFS >= ? AND DateFS < ?");
    QList<db::Valeur> valeurs{db::Valeur(f.criteres.debut), db::Valeur(f.criteres.fin.addDays(1))};
    if (!f.criteres.dossier.isEmpty()) {
        conditions += QStringLiteral(" AND Dossier = ?");
        // Values are appended in the order of their "?" marks. The same list serves both queries,
        // which must select the same receipts for the side-by-side walk to hold.
        valeurs.append(db::Valeur(f.criteres.dossier));
    }
    // Both walks in receipt order: the payments of each receipt are met
    // as its row is, without one look-up per receipt.
    db::Recordset fs;
    erreur = bases.BaseCompta.ouvrirRequete(QStringLiteral("SELECT * FROM FSOINS WHERE ") + conditions +
                                                QStringLiteral(" ORDER BY ID"),
                                            valeurs, fs, db::TypeRecordset::EnAvant);
    if (erreur.echec()) return 0;
    db::Recordset pmt;
    erreur = bases.BaseCompta.ouvrirRequete(
        QStringLiteral("SELECT * FROM PAIEMENTS WHERE ID IN (SELECT ID FROM FSOINS WHERE ") + conditions +
            QStringLiteral(") ORDER BY ID, IdEnreg"),
        valeurs, pmt, db::TypeRecordset::EnAvant);
    if (erreur.echec()) return 0;

    // Each enum gives positions in the name list below it: adding or moving a column means
    // changing both in step.
    enum {
        F_ID,
        F_NumFSE,
        F_DateFS,
        F_Nom,
        F_Prenom,
        F_RangGem,
        F_Cotation,
        F_Monnaie,
        F_ResteDu,
        F_ResteDuE,
        F_Payeur
    };
    const Colonnes cf(fs, {"ID", "NumFSE", "DateFS", "Nom", "Prenom", "RangGem", "Cotation", "Monnaie",
                           "ResteDu", "ResteDu_E", "PayeurParDefaut"});
    enum { P_ID, P_Mode, P_Monnaie, P_Montant, P_MontantE, P_Date, P_Payeur, P_IdEnreg };
    const Colonnes cp(pmt, {"ID", "Mode", "Monnaie", "Montant", "Montant_E", "Date", "NomPayeur", "IdEnreg"});
    // A receipt of a series of payments holds one label cut across the two.
    const auto patient = [&cf] {
        const QString nom = cf[F_Nom].texte();
        const QString prenom = cf[F_Prenom].texte();
        return cf[F_RangGem].entier() == 99 ? nom + prenom : nom + u' ' + prenom;
    };

    std::int32_t ajoutees = 0;
    int depuisPause = 0;
    pmt.premier();
    for (fs.premier(); fs.courant(); fs.suivant()) {
        const std::int64_t id = cf[F_ID].entier();
        // Payments of receipts left behind (none, as both walks share the
        // order) are passed over.
        while (pmt.courant() && cp[P_ID].entier() < id)
            pmt.suivant();
        const std::int64_t numFSE = cf[F_NumFSE].entier();
        // Type 1 keeps receipts whose NumFSE is zero, type 2 those where it is not; other values
        // keep both.
        const bool garder = !(f.typeFS == 1 && numFSE != 0) && !(f.typeFS == 2 && numFSE == 0);
        if (garder) {
            // The receipt's cells, shared by its rows.
            const QString idTexte = QString::number(id);
            const QString dateSoins = dateTexte(cf[F_DateFS]);
            const QString nomPatient = patient();
            const QString cotation = cf[F_Cotation].texte();
            const QString numFS = QString::number(numFSE);
            const auto ligne = [&](QString datePmt, QString montant, QString monnaie, QString mode,
                                   QString payeur, QString idPmt, QString pmtGr) {
                LigneHistorique l;
                l.electronique = numFSE != 0;
                l.cellules.reserve(kNbColonnes);
                // The receipt's ID goes in twice, first and under IdSoins; the two empty cells are
                // Infos and infos modif.
                l.cellules << idTexte << dateSoins << nomPatient << cotation << std::move(datePmt)
                           << std::move(montant) << std::move(monnaie) << std::move(mode) << std::move(payeur)
                           << std::move(idPmt) << QString() << QString() << idTexte << std::move(pmtGr)
                           << numFS;
                ajouter(std::move(l));
                ++ajoutees;
                ++depuisPause;
            };
            bool auMoinsUn = false;
            for (; pmt.courant() && cp[P_ID].entier() == id; pmt.suivant()) {
                // Set before the filters: a receipt whose payments are all filtered out must not
                // come back below as an unpaid one.
                auMoinsUn = true;
                const db::Valeur modeV = cp[P_Mode];
                // A null mode becomes -1, so it shows when no mode filter is set and is dropped by
                // any filter from 0 up.
                const std::int16_t mode = modeV.estNul() ? -1 : static_cast<std::int16_t>(modeV.entier());
                const db::Valeur monnaieV = cp[P_Monnaie];
                const bool euros = monnaieV.estNul() || enEuros(monnaieV.texte());
                if (f.mode >= 0 && f.mode != mode) continue;
                // Filter 1 leaves the franc payments, filter 2 the euro ones.
                if ((f.monnaie == 1 && euros) || (f.monnaie == 2 && !euros)) continue;
                const Montant montant = cp[euros ? P_MontantE : P_Montant].montant();
                // Mode 3 shows a zero amount and carries the real one in the PmtGr cell: a payment
                // of 20 adds nothing to the Montant column but is not lost.
                const bool gratuit = mode == 3;
                ligne(mode == 99 ? QString() : dateTexte(cp[P_Date]),
                      FormatMontant2(gratuit ? Montant() : montant),
                      euros ? QStringLiteral("E") : QStringLiteral("F"), LibelleModePaiement(mode, 0),
                      cp[P_Payeur].texte(), QString::number(cp[P_IdEnreg].entier()),
                      gratuit ? FormatMontant2(montant) : QString());
            }
            if (!auMoinsUn) {
                const bool euros = enEuros(cf[F_Monnaie].texte());
                const Montant reste = cf[euros ? F_ResteDuE : F_ResteDu].montant();
                const bool exclue = (f.monnaie == 1 && euros) || (f.monnaie == 2 && !euros);
                // Needs the option and an outstanding amount in the receipt's own currency. The
                // mode filter is not applied to these rows.
                if (!exclue && f.fsSansPmt && !reste.estNul())
                    ligne(QString(), FormatMontant2(reste), euros ? QStringLiteral("E") : QStringLiteral("F"),
                          kImpaye, cf[F_Payeur].texte(), QString(), QString());
            }
        } else {
            while (pmt.courant() && cp[P_ID].entier() == id)
                pmt.suivant();
        }
        // Counts rows, not receipts, and is tested between receipts, so the rows of one receipt
        // are never split by a pause. When the callback answers true the walk ends with the rows
        // already delivered, and erreur is left unset.
        if (depuisPause >= 100) {
            depuisPause = 0;
            if (pause && pause()) break;
        }
    }
    return ajoutees;
}

QString TexteCleTri(const QStringList& cellules, std::int16_t cle, std::int16_t monnaieCourante) {
    // The key is compared as text, so numbers and dates are rewritten in a form whose text order
    // is meant to match their value. The date keys and the default case use the key itself as the
    // column index.
    switch (cle) {
    case TriNaturel:
        return SurDixChiffres(ValEntier(cellules.value(kColIdSoins)));
    case TriDateSoins:
    case TriDatePmt: {
        const QDate d = LireDateAuFormat(cellules.value(cle), FormatDate::JJMMAAAA);
        // Year first, so that 05/02/2024 sorts after 10/01/2024; an empty or unreadable date gives
        // an empty key.
        return d.isValid() ? FormatAAAAMMJJ(d) : QString();
    }
    case TriMontant: {
        const QString texte = cellules.value(kColMontant) + u' ' + cellules.value(kColMonnaie);
        // The currency is joined to the amount again and the current one passed along, so that
        // franc and euro rows are not compared on their bare figures.
        const Montant m = ConvertirEnMontant(ConvertirMontantSaisi(texte, monnaieCourante));
        return SurDixChiffres(m.centimesArrondis());
    }
    default:
        return cellules.value(cle);
    }
}

Montant TotauxHistorique::totalFrancs() const {
    Montant t;
    for (const Montant& m : francs)
        t += m;
    return t;
}

Montant TotauxHistorique::totalEuros() const {
    Montant t;
    for (const Montant& m : euros)
        t += m;
    return t;
}

int ColonneTotal(std::int16_t mode) {
    // Modes 0, 1 and 2 have their own columns and 99 takes the fourth. Mode 3 gives -1, left out
    // of the totals, and everything else, unknown modes included, falls in the fifth.
    switch (mode) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 99:
        return 3;
    case 3:
        return -1;
    default:
        return 4;
    }
}

void TotauxHistorique::ajouter(const QString& libelleMode, const QString& monnaie, const QString& montant) {
    // The row holds only the label, so the code is recovered from it: a label that is not
    // recognised is counted wherever its returned code leads.
    const int colonne = ColonneTotal(CodeModePaiement(libelleMode, 0));
    if (colonne < 0) return;
    (monnaie == u"E" ? euros : francs)[colonne] += ConvertirEnMontant(montant);
}

QString Cellule(const QAbstractItemModel& liste, int ligne, int colonne) {
    // An invalid index gives an empty text rather than an error.
    return liste.index(ligne, colonne).data(Qt::EditRole).toString();
}

TotauxHistorique CalculerTotauxHistorique(const ModeleHistorique& liste) {
    // The rows read in place, without a QVariant per cell.
    TotauxHistorique t;
    for (int i = 0; i < liste.rowCount(); ++i) {
        const QStringList& c = liste.cellules(i);
        t.ajouter(c.value(kColMode), c.value(kColMonnaie), c.value(kColMontant));
    }
    return t;
}

std::int16_t ModeReglementSelection(const QAbstractItemModel& liste, QList<int> lignes,
                                    QString& listeLignes) {
    listeLignes.clear();
    if (lignes.isEmpty()) return -1;
    // Sorts the function's own copy: rows picked as 7, 2, 5 are returned as "2,5,7,", the form the
    // settlement change takes.
    std::sort(lignes.begin(), lignes.end());
    const std::int16_t reference = CodeModePaiement(Cellule(liste, lignes.front(), kColMode), 0);
    for (int l : lignes) {
        if (CodeModePaiement(Cellule(liste, l, kColMode), 0) != reference) {
            // Drops the rows gathered before the mismatch, so a mixed selection returns an empty
            // list with its -1, as an empty selection does.
            listeLignes.clear();
            return -1;
        }
        listeLignes += QString::number(l) + u',';
    }
    return reference;
}

} // namespace historique
