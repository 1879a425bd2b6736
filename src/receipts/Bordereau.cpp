/*
 * Takes payments from the receipts base to a printed bank slip in three stages: the list is
 * loaded, its included rows are written to the report's work table, and the payments behind those
 * rows are marked. Loading turns each payment into a row of text cells, lone payments directly and
 * grouped ones in a second read, then sorts the rows. The later stages work from that list and do
 * not read the payments again: the ID cell names the payments to mark, the date cell is parsed
 * back, and the inclusion cell decides which rows count. Marking needs the receipts base already
 * open, which loading sees to.
 */
#include "receipts/Bordereau.h"

#include "common/FichiersEchange.h"
#include "common/IssueIncertaineHote.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "printing/TravauxImpression.h"
#include "receipts/Banques.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TablesEdition.h"
#include "receipts/TextePaiement.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace bordereau {

namespace {

const QString kTablePaiements = QStringLiteral("PAIEMENTS");
const QString kTableBordereau = QStringLiteral("PMTBORDREM");
const QString kRequete = QStringLiteral("RqBordRem");
// Must stay the very text that Ligne::inclus() compares with, or every row would count as
// excluded.
const QString kOui = QStringLiteral("Oui");
const QString kNon = QStringLiteral("Non");
const QString kFormatDate = QStringLiteral("dd/MM/yyyy");

void avertir(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& titre) {
    ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description), titre,
                 dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

// The fields of PAIEMENTS a row reads, found once for a whole load.
struct Champs {
    // Positions belong to the recordset they were looked up in, so each query's result gets its
    // own Champs.
    int IdEnreg, IdGroupePmt, Date, Encaissement, NomPayeur, NumCheque, Montant, Montant_E;
    explicit Champs(const db::Recordset& rs)
        : IdEnreg(rs.indiceChamp(QStringLiteral("IdEnreg"))),
          IdGroupePmt(rs.indiceChamp(QStringLiteral("IdGroupePmt"))),
          Date(rs.indiceChamp(QStringLiteral("Date"))),
          Encaissement(rs.indiceChamp(QStringLiteral("Date encaissement"))),
          NomPayeur(rs.indiceChamp(QStringLiteral("NomPayeur"))),
          NumCheque(rs.indiceChamp(QStringLiteral("NumCheque"))),
          Montant(rs.indiceChamp(QStringLiteral("Montant"))),
          Montant_E(rs.indiceChamp(QStringLiteral("Montant_E"))) {}
};

// The row of the payment the recordset stands on, with the ID text
// gathered so far; its amount added to the list's total.
Ligne construire(const db::Recordset& rs, const Champs& c, const QString& id, const Criteres& criteres,
                 const QDate& aujourdhui, Liste& liste) {
    Ligne l;
    auto& cel = l.cellules;
    // An invalid QDate stands for a Null date from here on, and gives empty date and sort cells.
    const QDate date = rs.champ(c.Date).estNul() ? QDate() : rs.champ(c.Date).date().date();
    const QString payeur = rs.champ(c.NomPayeur).texte();
    // Rows are compared as text, so each key is written to sort rightly as text: year first for
    // dates, a fixed width for amounts.
    switch (criteres.tri) {
    case 0:
        cel[kColTri] = date.isValid() ? FormatAAAAMMJJ(date) : QString();
        break;
    case 1:
        cel[kColTri] = payeur;
        break;
    default:
        cel[kColTri] = rs.champ(c.Montant).estNul()
                           ? QString()
                           : SurDixChiffres(rs.champ(c.Montant).montant().centimesArrondis());
        break;
    }
    cel[kColID] = id;
    cel[kColDate] = date.isValid() ? date.toString(kFormatDate) : QString();
    bool exclu = false;
    // The cashing date is parsed from text. Whatever does not read as a date, an empty field
    // included, makes the payment one that is not deferred.
    const QDate encaissement = LireDateTexte(rs.champ(c.Encaissement).texte());
    if (encaissement.isValid()) {
        cel[kColEncaissement] = encaissement.toString(kFormatDate);
        // Strictly later than today: with today the 10th, a cheque to cash on the 10th is included
        // and one for the 11th is left out.
        exclu = encaissement > aujourdhui;
    } else {
        cel[kColEncaissement] = QStringLiteral("Non différé");
    }
    cel[kColPayeur] = payeur;
    cel[kColCheque] = rs.champ(c.NumCheque).texte();
    const db::Valeur montant = rs.champ(criteres.monnaie != 0 ? c.Montant_E : c.Montant);
    // A Null amount counts as zero in the totals but shows as an empty cell, not as a zero.
    l.montant = montant.estNul() ? Montant() : montant.montant();
    cel[kColMontant] = montant.estNul() ? QString() : FormatMontant2(l.montant);
    // Added here and not in ajouter(), because a group passes here once per part but reaches
    // ajouter() once as a single row. Calling this function twice for one payment would count it
    // twice.
    liste.totalListe += l.montant;
    cel[kColInclure] = exclu ? kNon : kOui;
    return l;
}

// Expects the row's final amount and inclusion cell: a group's sum must be set before the call,
// since totalExclus takes the amount as it stands.
void ajouter(Liste& liste, Ligne ligne) {
    if (!ligne.inclus()) {
        ++liste.nbExclus;
        liste.totalExclus += ligne.montant;
    }
    // Excluded rows are counted too, so the number to remit is nbLignes less nbExclus.
    ++liste.nbLignes;
    liste.lignes.append(std::move(ligne));
}

// Each group met, whole: every part whatever its mode, date or mark, the
// part read last giving the row's cells. The groups' parts are read by a few
// queries of many groups each, in the order of the group index (by group,
// then as stored), rather than by one seek per group.
void ajouterGroupes(db::BasesOuvertes& bases, dialogues::Dialogues& ihm, const QList<std::int32_t>& groupes,
                    const Criteres& criteres, const QDate& aujourdhui, Liste& liste) {
    // Bounds the number of values bound to one query: 1200 groups are read as 500, 500 and 200.
    constexpr qsizetype kParRequete = 500;
    struct Groupe {
        QString id;
        Montant somme;
        std::optional<Ligne> ligne;
    };
    // Kept across the slices. The caller lists each group once, so all the parts of a group come
    // from a single query.
    QHash<std::int32_t, Groupe> lus;
    for (qsizetype debut = 0; debut < groupes.size(); debut += kParRequete) {
        const QList<std::int32_t> tranche = groupes.mid(debut, kParRequete);
        QList<db::Valeur> valeurs;
        valeurs.reserve(tranche.size());
        for (const std::int32_t g : tranche)
            valeurs << g;
        // One mark per bound value: three groups give "?,?,?".
        QStringList marques(tranche.size(), QStringLiteral("?"));
        db::Recordset rs;
        if (const db::Erreur e = bases.BaseCompta.ouvrirRequete(
                QStringLiteral("SELECT * FROM ") + kTablePaiements +
                    QStringLiteral(" WHERE IdGroupePmt IN (") + marques.join(u',') +
                    QStringLiteral(") ORDER BY IdGroupePmt, rowid"),
                valeurs, rs, db::TypeRecordset::Snapshot);
            e.echec()) {
            avertir(ihm, e, QStringLiteral("Lecture des paiements groupés"));
            return;
        }
        const Champs c(rs);
        for (; rs.courant(); rs.suivant()) {
            Groupe& g = lus[static_cast<std::int32_t>(rs.champ(c.IdGroupePmt).entier())];
            // Parts 12 and 15 leave "12,15,", which PositionnerFlagBordereau later splits at the
            // commas to mark each part.
            g.id += QString::number(rs.champ(c.IdEnreg).entier()) + u',';
            // Each part replaces the row built from the one before, so the last part also decides
            // the group's cashing date and whether it is included. The IDs and the sum are kept
            // apart because they must cover all the parts.
            g.ligne = construire(rs, c, g.id, criteres, aujourdhui, liste);
            g.somme += g.ligne->montant;
        }
    }
    // Follows the order in which the groups were met, not the hash's, which is arbitrary. The
    // stable sort then keeps that order between equal keys.
    for (const std::int32_t groupe : groupes) {
        const auto it = lus.find(groupe);
        if (it == lus.end() || !it->ligne) continue;
        // The row still carries its last part's amount. For parts of 30 and 20 it would show 20;
        // the cell and the figure used by the totals both become 50.
        it->ligne->cellules[kColMontant] = FormatMontant2(it->somme);
        it->ligne->montant = it->somme;
        ajouter(liste, std::move(*it->ligne));
    }
}

} // namespace

// The code identifies the choice and the mode selects the payments, so several codes share a mode:
// the three cheque entries differ only by place, the two cash entries only by how they are
// printed.
const std::array<TypePaiement, 7>& TypesPaiement() {
    static const std::array<TypePaiement, 7> kTypes = {{
        {"Chèques (sur place)", 0, mode_paiement::Cheque, 0},
        {"Chèques (hors place)", 1, mode_paiement::Cheque, 1},
        {"Chèques (SP et HP)", 2, mode_paiement::Cheque, -1},
        {"Carte Bancaire", 8, mode_paiement::CarteBancaire, -1},
        {"Espèces", kEspeces, mode_paiement::Especes, -1},
        {"Espèces (liste)", 11, mode_paiement::Especes, -1},
        {"Virements", 12, mode_paiement::Virement, -1},
    }};
    return kTypes;
}

bool TypeCheque(std::int16_t type) {
    return type == 0 || type == 1 || type == 2;
}

std::int16_t NatureEtat(std::int16_t type) {
    switch (type) {
    case kEspeces:
        return 7;
    case 8:
    case 11:
        return 12;
    case 12:
        return 17;
    default:
        return 6;
    }
}

// The order must follow the enum Colonne, whose values index the cells.
const QStringList& EntetesColonnes() {
    static const QStringList kEntetes = {QStringLiteral("Tri"),           QStringLiteral("ID"),
                                         QStringLiteral("Date"),          QStringLiteral("Encaissement"),
                                         QStringLiteral("Nom du payeur"), QStringLiteral("N° chèque"),
                                         QStringLiteral("Montant"),       QStringLiteral("Inclure")};
    return kEntetes;
}

// Works in two passes: the selection lists lone payments at once and only notes the groups it
// meets, then ajouterGroupes reads those groups whole. One matching part is therefore enough to
// bring in its whole group.
bool RechercherPaiementsBordereau(EtatRecettes& recettes, db::BasesOuvertes& bases,
                                  const EtatRequete& requete, dialogues::Dialogues& ihm,
                                  const Criteres& criteres, const QDate& aujourdhui, Liste& liste,
                                  const std::function<bool()>& pause) {
    liste = Liste{};
    OuvrirBasePaiements(recettes, bases, requete, ihm, true);
    if (!BaseComptaEstOuverte(recettes)) return false;
    const auto& types = TypesPaiement();
    const auto type = std::find_if(types.begin(), types.end(),
                                   [&](const TypePaiement& t) { return t.code == criteres.typePaiement; });
    // An unknown type is no failure: the list is simply empty.
    if (type == types.end()) return true;

    // The criteria are the database's to apply, its values bound.
    QString sql = QStringLiteral("SELECT * FROM PAIEMENTS WHERE Mode = ?");
    // A place of -1 adds neither condition and takes both kinds.
    if (type->place == 0) sql += QStringLiteral(" AND HorsPlace = 0");
    if (type->place == 1) sql += QStringLiteral(" AND HorsPlace <> 0");
    sql +=
        criteres.monnaie != 0 ? QStringLiteral(" AND Monnaie = 'E'") : QStringLiteral(" AND Monnaie <> 'E'");
    // The end is the day after the period, excluded, so a payment stored with a time on the last
    // day still counts: for an end on 31/03, one of 31/03 at 14:30 is before 01/04.
    sql += QStringLiteral(" AND FlagBordereau = 0 AND Date >= ? AND Date < ? ORDER BY ID ASC, IdEnreg ASC");
    db::Recordset rs;
    // The values are bound in the order of the question marks: mode, start, end. The optional
    // conditions added between them carry no mark, so they do not shift that order.
    if (const db::Erreur e = bases.BaseCompta.ouvrirRequete(
            sql, {type->mode, criteres.debut, criteres.fin.addDays(1)}, rs, db::TypeRecordset::Snapshot);
        e.echec()) {
        avertir(ihm, e, QStringLiteral("Lecture des informations paiements"));
        // True although nothing was read: false is kept for a base that cannot be opened.
        return true;
    }
    const Champs c(rs);
    QList<std::int32_t> groupes;
    int lus = 0;
    for (; rs.courant(); rs.suivant()) {
        const auto groupe = static_cast<std::int32_t>(rs.champ(c.IdGroupePmt).entier());
        // Zero means that the payment belongs to no group.
        if (groupe != 0) {
            if (!groupes.contains(groupe)) groupes << groupe;
        } else {
            ajouter(liste, construire(rs, c, QString::number(rs.champ(c.IdEnreg).entier()), criteres,
                                      aujourdhui, liste));
        }
        // Counts every payment read, parts of groups included, so the question comes at the 100th,
        // the 200th and so on. An empty pause function is allowed and never stops the scan.
        if (++lus % 100 == 0 && pause && pause()) break;
    }
    rs.fermer();
    if (!groupes.isEmpty()) ajouterGroupes(bases, ihm, groupes, criteres, aujourdhui, liste);
    // Sorted only now, because the group rows were appended after all the lone payments.
    TrierLignes(liste.lignes, criteres.ordreTri);
    return true;
}

QString CleTri(std::int16_t tri, const Ligne& ligne) {
    const auto& cel = ligne.cellules;
    switch (tri) {
    case 0: {
        const QDate d = LireDateTexte(cel[kColDate]);
        return d.isValid() ? FormatAAAAMMJJ(d) : QString();
    }
    case 1:
        return cel[kColPayeur];
    default:
        // An amount of 125.50 is 12550 cents, written 0000012550. Without the fixed width, 950
        // would sort after 12550 as text.
        return SurDixChiffres(ConvertirEnMontant(cel[kColMontant]).centimesArrondis());
    }
}

void TrierLignes(QList<Ligne>& lignes, std::int16_t ordreTri) {
    const auto avant = [ordreTri](const Ligne& a, const Ligne& b) {
        const int c = QString::compare(a.cellules[kColTri], b.cellules[kColTri], Qt::CaseInsensitive);
        // Both directions use a strict comparison, as std::stable_sort requires. Negating the
        // ascending test instead would place equal keys before each other. Case is ignored, so
        // "Martin" and "MARTIN" are equal keys.
        return ordreTri == 0 ? c < 0 : c > 0;
    };
    std::stable_sort(lignes.begin(), lignes.end(), avant);
}

QString LibelleElementsInclus(std::int32_t nbLignes, std::int32_t nbExclus) {
    const std::int32_t n = nbLignes - nbExclus;
    if (n <= 0) return QStringLiteral("Aucun élément à inclure dans le bordereau");
    // Each arg() fills the lowest marker left, so the calls must stay in this order. One row out
    // of four gives "1 paiement sur 4", without the plural.
    return QStringLiteral("%1 paiement%2 sur %3 à inclure dans le bordereau")
        .arg(n)
        .arg(n > 1 ? QStringLiteral("s") : QString())
        .arg(nbLignes);
}

QString RequeteBordereau() {
    return QStringLiteral("SELECT * FROM PMTBORDREM;");
}

// The names are columns of PMTBORDREM as RemplirTableBordereau writes them. Payer and descending
// give "NomPayeur desc"; any sort other than payer or amount falls back on the date.
QString OrdreBordereau(std::int16_t tri, std::int16_t ordreTri) {
    const QString colonne = tri == 1   ? QStringLiteral("NomPayeur")
                            : tri == 2 ? QStringLiteral("Montant")
                                       : QStringLiteral("Date");
    return ordreTri == 1 ? colonne + QStringLiteral(" desc") : colonne;
}

bool RemplirTableBordereau(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                           const QString& titre, const Liste& liste, const Impression& imp,
                           const Banque& banque) {
    const QString monnaie = imp.monnaie == 1 ? QStringLiteral("E") : QStringLiteral("F");
    const QString inconnu = QStringLiteral("???");
    // The bank's details are repeated on every row written. Only an empty label or holder is
    // replaced by question marks; the other fields go in as they are.
    const QList<std::pair<QString, db::Valeur>> coordonnees = {
        {QStringLiteral("Libelle"), banque.Libelle.isEmpty() ? inconnu : banque.Libelle},
        {QStringLiteral("CodeBanque"), banque.CodeBanque},
        {QStringLiteral("CodeGuichet"), banque.CodeGuichet},
        {QStringLiteral("NumeroCompte"), banque.NumeroCompte},
        {QStringLiteral("Titulaire"), banque.Titulaire.isEmpty() ? inconnu : banque.Titulaire},
        {QStringLiteral("Adr1"), banque.Adr1},
        {QStringLiteral("Adr2"), banque.Adr2},
        {QStringLiteral("Adr3"), banque.Adr3},
        {QStringLiteral("Adr4"), banque.Adr4},
    };
    // The report reads the rows through the query: one it cannot renew
    // stops the print before any row is written.
    if (!RequeteEtatPrete(ihm, bases.BaseCompta, kRequete, RequeteBordereau(), titre)) return false;
    RemplissageEdition table(recettes, bases, kTableBordereau);
    if (table.erreur().echec()) {
        avertir(ihm, table.erreur(), titre);
        return false;
    }
    const auto ligne = [&](const db::Valeur& date, Montant montant, std::int16_t mode, const QString& payeur,
                           const QString& cheque) {
        QList<std::pair<QString, db::Valeur>> valeurs = {{QStringLiteral("Date"), date},
                                                         {QStringLiteral("Montant"), montant},
                                                         {QStringLiteral("Monnaie"), monnaie},
                                                         {QStringLiteral("Mode"), mode},
                                                         {QStringLiteral("NomPayeur"), payeur},
                                                         {QStringLiteral("NumCheque"), cheque},
                                                         {QStringLiteral("HorsPlace"), std::int16_t(0)}};
        // No outcome is looked at row by row; the one checked is that of terminer() below.
        table.ajouter(valeurs + coordonnees);
    };
    // With an empty list no row is added, not even the cash one, but the filling is still brought
    // to its end.
    if (liste.nbLignes > 0) {
        if (imp.typePaiement == kEspeces) {
            // The Mode column receives the slip's type code, here 10, and not the payment mode
            // used to select. The amount is the typed total, whatever rows are included in the
            // list.
            ligne(imp.aujourdhui, imp.totalEspeces, kEspeces, QStringLiteral(" "), QString());
        } else {
            for (const Ligne& l : liste.lignes) {
                if (!l.inclus()) continue;
                const QDate date = LireDateTexte(l.cellules[kColDate]);
                // The amount comes from the row and not from its cell, so no formatted text is
                // parsed back. A date cell that is empty is written as Null.
                ligne(ValeurDate(date), l.montant, imp.typePaiement,
                      imp.noms ? l.cellules[kColPayeur] : QStringLiteral(" "), l.cellules[kColCheque]);
            }
        }
    }
    if (const db::Erreur e = table.terminer(); e.echec()) {
        avertir(ihm, e, QStringLiteral("Ecriture de la table ") + kTableBordereau);
        return false;
    }
    return true;
}

bool PositionnerFlagBordereau(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                              const Liste& liste) {
    const QString titre = QStringLiteral("Mise à jour de la table ") + kTablePaiements;
    // Returns false without a box: nothing has been attempted yet.
    if (!BaseComptaEstOuverte(recettes)) return false;
    TransactionRecettes transaction(bases);
    // One error variable carries the whole run: a transaction that did not begin stops the loop at
    // its first row, and a failed update stops both loops, so each reaches the same handling
    // below.
    db::Erreur e = transaction.debut();
    for (const Ligne& l : liste.lignes) {
        if (e.echec()) break;
        if (!l.inclus()) continue;
        // A copy, because ExtraireChamp takes the fields off the text it is given and the list
        // must keep its IDs.
        QString reste = l.cellules[kColID];
        QString champ;
        // Up to the first value that is no key: the end of the cell.
        while (e.ok() && ExtraireChamp(reste, champ, QStringLiteral(",")) >= 0) {
            // "12,15," gives 12, then 15, then nothing that reads as a key, which ends the row. A
            // lone payment's cell holds one key and no comma.
            const std::int64_t cle = NombreEnTete(champ).entierBorne(INT32_MIN, INT32_MAX, Arrondi::DemiPair);
            if (cle == 0) break;
            e = bases.BaseCompta.executer(
                QStringLiteral("UPDATE PAIEMENTS SET FlagBordereau = ? WHERE IdEnreg = ?"), {true, cle});
        }
    }
    if (e.ok()) e = transaction.valider();
    // Tested before the plain failure, whose path rolls back and answers false, as if it were
    // certain that no mark was written.
    if (e.echec() && db::issueIncertaine(e)) {
        // Maybe marked: the slip is not offered to mark again; the next
        // listing reads the marks as they landed.
        DireIssueIncertaine(ihm, e, titre);
        return true;
    }
    if (e.echec()) {
        // Rolled back before the box is shown, so the write lock is not held from the other
        // workstations while the user reads it.
        transaction.annuler();
        avertir(ihm, e, titre);
        return false;
    }
    return true;
}

} // namespace bordereau
