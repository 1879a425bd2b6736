/*
 * Keeps unpaid receipts in step with the payment shares defined on them: a read fills the rows,
 * the selection decides which ones an action touches, and the counts, recap and totals are derived
 * from the rows afterwards. A row's amount due, state, payment texts and links belong together,
 * and its initial amount due is the reference for undoing. Texts and links are parallel lists held
 * in two strings, so code that rebuilds one must keep the positions of the other. Sorting matters
 * beyond display, because payments are shared out in list order.
 */
#include "payments/Impayes.h"

#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "receipts/BaseRecettes.h"
#include "receipts/TextePaiement.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// This is the separator of the receipts' payment lists, which lets a row's `donnees` go straight
// to TotalModePaiement.
const QChar kFinTexte = kSeparateurListePaiements;
const QChar kFinLien = u'@';

// The link of one entry, 0 when it holds no number.
std::int32_t lien(const QString& entree) {
    return static_cast<std::int32_t>(LireEntier(entree.trimmed()).value_or(0));
}

// Blanks out the terminators on a copy and looks for what remains: "@@" holds no link, "@7@" holds
// one.
bool aUnLien(const QString& liens) {
    QString t = liens;
    return !t.replace(kFinLien, u' ').trimmed().isEmpty();
}

// The texts of a row and their links, side by side; a row has as many of
// each, but a missing link reads as none.
QList<QPair<QString, QString>> parts(const LigneImpaye& l) {
    // Only the texts skip empty parts, which drops the piece after the last terminator. The links
    // keep theirs because an empty link holds a position: "@7@" gives none for the first text and
    // 7 for the second.
    QList<QPair<QString, QString>> r;
    const QStringList textes = l.donnees.split(kFinTexte, Qt::SkipEmptyParts);
    const QStringList liens = l.liens.split(kFinLien);
    for (qsizetype i = 0; i < textes.size(); ++i)
        r << qMakePair(textes[i], liens.value(i));
    return r;
}

// Builds a text whose plain comparison gives the column's order. Dates become year first, and an
// unreadable date gives an empty key that sorts before the others when ascending.
QString cle(const LigneImpaye& l, std::int16_t colonne) {
    switch (colonne) {
    case 0: {
        const QDate d = LireDateAuFormat(l.date, FormatDate::JJMMAAAA);
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    }
    case 1:
        return l.cotation.trimmed();
    case 2:
        return l.patient.trimmed();
    case 9:
        return l.payeur.trimmed();
    default: {
        // Columns 3 and 4 arrive here, since TrierPar turns away the other unlisted ones. Padding
        // makes text order follow the amount: 2.00 gives "0000000200", which sorts before
        // "0000001000" for 10.00.
        const std::int64_t c = (colonne == 3 ? l.honoraires : l.resteDu).centimesArrondis();
        const QString chiffres = QStringLiteral("%1").arg(c < 0 ? -c : c, 10, 10, QChar(u'0'));
        return c < 0 ? u'-' + chiffres : chiffres;
    }
    }
}

} // namespace

std::uint32_t LigneImpaye::couleur() const {
    switch (etat) {
    case etat_impaye::Paye:
        return kCouleurImpayePaye;
    case etat_impaye::DetteSupprimee:
        return kCouleurDetteSupprimee;
    default:
        return kCouleurImpayeNonTraite;
    }
}

bool LigneImpaye::partielle() const {
    return etat == etat_impaye::Paye && resteDu.arrondiCentime() > Montant();
}

QStringList EnTetesImpayes() {
    return {QStringLiteral("Date"),       QStringLiteral("Cotation"), QStringLiteral("Patient"),
            QStringLiteral("Honoraires"), QStringLiteral("Reste dû"), QStringLiteral("Payeur potentiel")};
}

QStringList CellulesImpaye(const LigneImpaye& l) {
    return {l.date, l.cotation, l.patient, FormatMontant2(l.honoraires), FormatMontant2(l.resteDu), l.payeur};
}

qsizetype ListeImpayes::nbSelectionnees() const {
    return std::count_if(lignes.cbegin(), lignes.cend(), [](const LigneImpaye& l) { return l.selectionnee; });
}

QString TextePatientImpaye(const QString& nom, const QString& prenom, const QString& dateNaiss,
                           std::int16_t rangGem) {
    // With this rank the two name parts are joined without a space and the birth date is left out.
    if (rangGem == 99) return nom + prenom;
    QString t = nom + u' ' + prenom;
    if (!dateNaiss.isEmpty()) t += QStringLiteral(" (") + dateNaiss + u')';
    return t;
}

std::optional<qsizetype> RemplirListeImpayes(ListeImpayes& liste, const EtatRecettes& recettes,
                                             const db::BasesOuvertes& bases, const QString& dossier,
                                             bool courant, bool euros, QString* erreur) {
    if (!BaseComptaEstOuverte(recettes)) return std::nullopt;
    const QString du = euros ? QStringLiteral("ResteDu_E") : QStringLiteral("ResteDu");
    const QString honoraires = euros ? QStringLiteral("Honoraires_E") : QStringLiteral("Honoraires");
    db::Recordset rs;
    // The inserted column names and operator come from the fixed literals here, while the file
    // number is passed as a bound value. %2 serves twice, so the amount shown as due is also the
    // one filtered on.
    const db::Erreur e = bases.BaseCompta.ouvrirRequete(
        QStringLiteral("SELECT ID, Dossier, DateFS, Cotation, Nom, Prenom, DateNaiss, RangGem, %1, %2, "
                       "PayeurParDefaut FROM FSOINS WHERE Dossier %3 ? AND %2 <> 0 ORDER BY DateFS DESC")
            .arg(honoraires, du, courant ? QStringLiteral("=") : QStringLiteral("<>")),
        {dossier}, rs, db::TypeRecordset::Snapshot);
    if (e.echec()) {
        if (erreur) *erreur = QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description);
        return std::nullopt;
    }
    // Rows are gathered aside and replace the list only after the read, so the early returns leave
    // it untouched. The new rows start untreated and unselected, and shares defined on the old
    // ones are gone.
    QList<LigneImpaye> lignes;
    for (rs.premier(); rs.courant(); rs.suivant()) {
        LigneImpaye l;
        l.ID = static_cast<std::int32_t>(rs.champ(QStringLiteral("ID")).entier());
        l.dossier = rs.champ(QStringLiteral("Dossier")).texte();
        const db::Valeur d = rs.champ(QStringLiteral("DateFS"));
        l.date = d.estNul() ? QString() : FormatJJMMAAAA(d.date().date());
        l.cotation = rs.champ(QStringLiteral("Cotation")).texte();
        l.patient = TextePatientImpaye(
            rs.champ(QStringLiteral("Nom")).texte(), rs.champ(QStringLiteral("Prenom")).texte(),
            rs.champ(QStringLiteral("DateNaiss")).texte(),
            static_cast<std::int16_t>(rs.champ(QStringLiteral("RangGem")).entier()));
        l.honoraires = rs.champ(honoraires).montant().arrondiCentime();
        l.resteDu = rs.champ(du).montant().arrondiCentime();
        // This copy is what a cancel restores and what the remaining due is recomputed from, so
        // payments must lower `resteDu` alone.
        l.resteDuInitial = l.resteDu;
        l.payeur = rs.champ(QStringLiteral("PayeurParDefaut")).texte();
        lignes << std::move(l);
    }
    liste.lignes = std::move(lignes);
    return liste.lignes.size();
}

void TrierPar(ListeImpayes& liste, std::int16_t colonne, std::int16_t ordre) {
    static const QSet<std::int16_t> colonnes{0, 1, 2, 3, 4, 9};
    if (!colonnes.contains(colonne)) return;
    // Keys are computed once per row before sorting, not at each comparison.
    for (LigneImpaye& l : liste.lignes)
        l.cleTri = cle(l, colonne);
    // The sort is stable and descending order swaps the comparison instead of reversing the list,
    // so rows with equal keys keep their previous order both ways.
    std::stable_sort(liste.lignes.begin(), liste.lignes.end(),
                     [ordre](const LigneImpaye& a, const LigneImpaye& b) {
                         return ordre == 0 ? a.cleTri < b.cleTri : b.cleTri < a.cleTri;
                     });
}

ComptesSelection CompterSelectionParEtat(const ListeImpayes& liste) {
    ComptesSelection c;
    for (const LigneImpaye& l : liste.lignes) {
        if (!l.selectionnee) continue;
        // Each selected row falls into exactly one count, which makes the total the size of the
        // selection. The last branch takes paid rows with nothing left due.
        if (l.etat == etat_impaye::NonTraite)
            ++c.nonTraites;
        else if (l.etat == etat_impaye::DetteSupprimee)
            ++c.dettesSupprimees;
        else if (l.partielle())
            ++c.partiels;
        else
            ++c.soldes;
    }
    return c;
}

BoutonsImpayes BoutonsActifs(const ListeImpayes& liste) {
    const ComptesSelection c = CompterSelectionParEtat(liste);
    const qsizetype n = c.total();
    if (n == 0) return {};
    // The order is pay, write off, cancel, view. Paying accepts untreated and partly paid rows,
    // writing off needs all untreated, cancelling needs none untreated, and viewing needs a single
    // row with shares. With one untreated and one partly paid row selected, only paying is
    // enabled.
    return {c.soldes == 0 && c.dettesSupprimees == 0, c.nonTraites == n, c.nonTraites == 0,
            n == 1 && (c.partiels + c.soldes) == 1};
}

Montant GetHonorairesRestantDusDeLaSelection(const ListeImpayes& liste) {
    Montant m;
    for (const LigneImpaye& l : liste.lignes)
        if (l.selectionnee && l.etat != etat_impaye::DetteSupprimee) m += l.resteDu;
    return m;
}

QString NomPatientSansDate(const QString& texte) {
    const qsizetype p = texte.indexOf(u'(');
    return (p < 0 ? texte : texte.left(p)).trimmed();
}

QString PayeurPotentielSelection(const ListeImpayes& liste) {
    // Two passes are needed: a payer named on any eligible row wins over the patient of an earlier
    // row. The patient's name is used only when no such row has a payer.
    for (const LigneImpaye& l : liste.lignes)
        if (l.selectionnee && l.etat != etat_impaye::DetteSupprimee && !l.payeur.trimmed().isEmpty())
            return l.payeur.trimmed();
    for (const LigneImpaye& l : liste.lignes)
        if (l.selectionnee && l.etat != etat_impaye::DetteSupprimee &&
            !NomPatientSansDate(l.patient).isEmpty())
            return NomPatientSansDate(l.patient);
    return {};
}

void DonneesPmtSelection(const ListeImpayes& liste, QString& donnees, QString& liens) {
    donnees.clear();
    liens.clear();
    for (const LigneImpaye& l : liste.lignes)
        if (l.selectionnee && l.etat != etat_impaye::DetteSupprimee) {
            donnees = l.donnees;
            liens = l.liens;
            return;
        }
}

Montant TraiterSelectionImpayes(ListeImpayes& liste, std::int16_t action, const QString& texte,
                                Montant montant, bool compter, std::int32_t& numeroMulti) {
    const bool paiement = action == action_impaye::Paiement || action == action_impaye::TropPercu;
    Montant reste = montant.arrondiCentime();
    QString tete, queue;
    if (paiement) {
        // Cuts the payment text around its second "|" field so that each share can carry its own
        // amount: "A|50|B" gives "A|" and "|B", and the amount of the share goes between them.
        const qsizetype b1 = texte.indexOf(u'|');
        const qsizetype b2 = b1 < 0 ? -1 : texte.indexOf(u'|', b1 + 1);
        if (b2 >= 0) {
            tete = texte.left(b1 + 1);
            queue = texte.mid(b2);
        }
    }
    std::int32_t k = 0;
    // The selection is counted before the loop because the loop clears it. A `k` left at 0 writes
    // an empty link, meaning a payment on that row alone.
    if (paiement && compter && liste.nbSelectionnees() >= 2) k = ++numeroMulti;
    QString annules;
    for (LigneImpaye& l : liste.lignes) {
        if (!l.selectionnee) continue;
        if (action == action_impaye::Annuler) {
            if (l.etat != etat_impaye::NonTraite) {
                l.etat = etat_impaye::NonTraite;
                l.resteDu = l.resteDuInitial;
                l.donnees.clear();
                // The links must be collected before they are cleared, as they are the only trace
                // of which shared payments to withdraw from other rows.
                if (aUnLien(l.liens)) annules += l.liens + kFinTexte;
                l.liens.clear();
            }
        } else if (action == action_impaye::SupprimerDette) {
            // A row that already has shares is left as it is; they have to be cancelled before its
            // debt can be written off.
            if (l.etat == etat_impaye::NonTraite) {
                l.etat = etat_impaye::DetteSupprimee;
                l.resteDu = Montant();
            }
        } else if (paiement && l.etat != etat_impaye::DetteSupprimee) {
            const Montant d = l.resteDu.arrondiCentime();
            // Rows owing nothing, and those reached once the money has run out, get no entry. For
            // 80 over dues of 50 and 40, the first takes 50, the second takes 30 and still owes
            // 10, and 0 is returned. With 100, both are settled and 10 is returned.
            if (d > Montant() && reste > Montant()) {
                const Montant part = std::min(reste, d);
                l.resteDu = d - part;
                reste = (reste - part).arrondiCentime();
                l.donnees += tete + TexteMontantPoint(part) + queue + kFinTexte;
                l.liens += (k ? QString::number(k) : QString()) + kFinLien;
                l.etat = etat_impaye::Paye;
            }
        }
        // After a trop-percu share the rows stay selected, so another action can still apply to
        // them.
        if (action != action_impaye::TropPercu) l.selectionnee = false;
    }
    // This waits for the end of the loop because it also changes rows outside the selection. The
    // cancelled rows have no links by then and are skipped there.
    if (!annules.isEmpty()) AnnulerGroupesPaiements(liste, annules);
    return paiement ? reste : Montant();
}

void AnnulerGroupesPaiements(ListeImpayes& liste, const QString& liensAnnules) {
    QSet<std::int32_t> annules;
    // Blocks are split first, then their entries: "5@@7@" yields 5 and 7. Empty entries read as 0
    // and are ignored, so payments on a single row are never matched.
    for (const QString& bloc : liensAnnules.split(kFinTexte))
        for (const QString& entree : bloc.split(kFinLien))
            if (const std::int32_t n = lien(entree)) annules.insert(n);
    if (annules.isEmpty()) return;
    for (LigneImpaye& l : liste.lignes) {
        if (!aUnLien(l.liens)) continue;
        // The pairs are copied out first, since both strings are emptied and rebuilt from the
        // parts that stay.
        const QList<QPair<QString, QString>> anciennes = parts(l);
        l.donnees.clear();
        l.liens.clear();
        Montant somme;
        for (const auto& [t, e] : anciennes) {
            const std::int32_t n = lien(e);
            if (n && annules.contains(n)) continue;
            l.donnees += t + kFinTexte;
            l.liens += (n ? QString::number(n) : QString()) + kFinLien;
            somme += DecomposerPaiement(t).montant;
        }
        // The due is recomputed from the initial amount and the kept parts. With 100 due at first,
        // an own part of 30 and a shared part of 50, withdrawing the shared one leaves 70 due.
        l.resteDu = (l.resteDuInitial - somme).arrondiCentime();
        if (l.donnees.isEmpty()) {
            l.etat = etat_impaye::NonTraite;
            l.liens.clear();
        }
    }
}

ReglementsListe CalculerReglements(const ListeImpayes& liste, bool euros) {
    ReglementsListe r;
    for (const LigneImpaye& l : liste.lignes) {
        if (l.etat != etat_impaye::Paye || l.resteDu >= l.resteDuInitial) continue;
        // Money paid is the drop in the amount due, less the parts that bring no new money. A due
        // going from 100 to 20 through 50 by card, 20 free and 10 of trop-percu gives 50 paid and
        // 10 of trop-percu. A surplus added by PorterExcedentPartCarte stays out, because it
        // changes the text and not the due.
        r.regle += l.resteDuInitial - l.resteDu;
        // Every part of a list is in its display currency.
        const auto dans = [euros](const TotalParMonnaie& t) { return euros ? t.euros : t.francs; };
        r.regle -= dans(TotalModePaiement(mode_paiement::Gratuit, l.donnees));
        const Montant regul = dans(TotalModePaiement(mode_paiement::TropPercu, l.donnees));
        r.regle -= regul;
        r.tropPercu += regul;
    }
    r.regle = r.regle.arrondiCentime();
    r.tropPercu = r.tropPercu.arrondiCentime();
    return r;
}

QStringList EnTetesRecap() {
    return {QStringLiteral("Date"), QStringLiteral("Cotation"), QStringLiteral("Patient"),
            QStringLiteral("Mode paiement"), QStringLiteral("Montant")};
}

QList<QStringList> LignesRecap(const ListeImpayes& liste) {
    QList<QStringList> r;
    for (const LigneImpaye& l : liste.lignes) {
        if (l.etat != etat_impaye::Paye) continue;
        for (const auto& [t, e] : parts(l)) {
            const DetailPaiement p = DecomposerPaiement(t);
            // A free part keeps its line in the recap but shows a zero amount, since no money is
            // received for it.
            r << QStringList{l.date, l.cotation, l.patient, LibelleModePaiement(p.mode, 0),
                             FormatMontant2(p.mode == mode_paiement::Gratuit ? Montant() : p.montant)};
        }
    }
    return r;
}

QList<PartImpaye> PartsDefinies(const ListeImpayes& liste) {
    QList<PartImpaye> r;
    for (const LigneImpaye& l : liste.lignes) {
        if (l.etat != etat_impaye::Paye) continue;
        for (const auto& [t, e] : parts(l))
            r << PartImpaye{l.ID, t, lien(e)};
    }
    return r;
}

bool PorterExcedentPartCarte(ListeImpayes& liste, Montant excedent) {
    // Rows and their texts are both walked backwards, so the first card part met is the last one
    // of the list.
    for (qsizetype i = liste.lignes.size() - 1; i >= 0; --i) {
        LigneImpaye& l = liste.lignes[i];
        if (l.etat != etat_impaye::Paye) continue;
        QStringList textes = l.donnees.split(kFinTexte, Qt::SkipEmptyParts);
        for (qsizetype k = textes.size() - 1; k >= 0; --k) {
            const DetailPaiement d = DecomposerPaiement(textes[k]);
            if (d.mode != mode_paiement::CarteBancaire) continue;
            ModifierMontantPaiement(textes[k], (d.montant + excedent).arrondiCentime());
            // All the texts are written back in their order and number, so `liens` still matches
            // them and needs no change.
            l.donnees.clear();
            for (const QString& t : textes)
                l.donnees += t + kFinTexte;
            return true;
        }
    }
    return false;
}
