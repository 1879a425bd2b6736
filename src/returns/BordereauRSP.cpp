/*
 * Lays NOEMIE returns out as the RSP slip, as an Excel workbook and as rows of a print table.
 * GenerationBordereauxRSP decodes the text twice: once to learn whether anything can be printed,
 * once to feed RedactionBordereauRSP one invoice at a time. Redaction gathers an invoice's cells,
 * puts them in row order and hands the rows to an outlet, which writes them to the workbook and to
 * EDITION_RSP under the run's key. The workbook is closed, the rows are committed, and then the
 * report prints them. ComposerBordereauRSP sends the same rows into memory, and the last functions
 * prepare the choice of printers and files.
 */
#include "returns/BordereauRSP.h"

#include "cards/CaissesAssurance.h"
#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "common/TableTravail.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Pointeur.h"
#include "printing/Impressions.h"
#include "printing/TableEditionFSE.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>

namespace retours {

using noemie::LigneRetourNOEMIE;
using noemie::RetourNOEMIE;
using Valeur = std::variant<QString, qint64, Montant, QDate>;

namespace {

// Columns of the sheet, from A.
enum Colonne { A, B, C, D, E, F, G, H, I, J, K, L, kColonnes };

// Looked up with the `Libelle` of a "250" line. The table is built at the first call and lives to
// the end of the program, so the reference and its iterators stay valid.
const QHash<QString, QString>& libellesMouvement() {
    static const QHash<QString, QString> t{
        {QStringLiteral("ACC"), QStringLiteral("ACOMPTE/PRESTATIONS")},
        {QStringLiteral("AFF"), QStringLiteral("AFFRANCHISSEMENT")},
        {QStringLiteral("API"), QStringLiteral("ACPTE CAISSE CENT. PAIEMENTS")},
        {QStringLiteral("APR"), QStringLiteral("AVANCE SUR PRESTATIONS")},
        {QStringLiteral("IEC"), QStringLiteral("INDU SUITE ERR COMPTABLE")},
        {QStringLiteral("IND"), QStringLiteral("INDU SUR PRESTATIONS")},
        {QStringLiteral("IPH"), QStringLiteral("INDU SUR AVANCE PHARMACIE")},
        {QStringLiteral("IPI"), QStringLiteral("CREANCE NON GEREE CAISSE CENT.")},
        {QStringLiteral("ISP"), QStringLiteral("IMPAYE OU VIREM. SOLDE")},
        {QStringLiteral("ODL"), QStringLiteral("OPP INTERNE PAIEM DOUBLE")},
        {QStringLiteral("OID"), QStringLiteral("OPP INTERNE DIVERSE")},
        {QStringLiteral("REL"), QStringLiteral("RELIQUAT")},
        {QStringLiteral("VMI"), QStringLiteral("VIREM. OU MANDAT IMPAYE")},
    };
    return t;
}

// Looked up with the `Code` of a "250" line. It cannot be merged with the movements: "REL" is in
// both tables with different words.
const QHash<QString, QString>& libellesOperation() {
    static const QHash<QString, QString> t{
        {QStringLiteral("ANT"), QStringLiteral("ANNULATION TOTALE")},
        {QStringLiteral("CIN"), QStringLiteral("CONSTAT INITIAL")},
        {QStringLiteral("LOP"), QStringLiteral("MAIN LEVEE OPP PARTIELLE")},
        {QStringLiteral("LOT"), QStringLiteral("MAIN LEVEE OPP TOTALE")},
        {QStringLiteral("NVP"), QStringLiteral("ADMISSION EN NON VALEUR P")},
        {QStringLiteral("NVT"), QStringLiteral("ADMISSION EN NON VALEUR T")},
        {QStringLiteral("PAI"), QStringLiteral("PAIEMENT")},
        {QStringLiteral("PPR"), QStringLiteral("PASSAGE EN PROFIT")},
        {QStringLiteral("RAS"), QStringLiteral("REMB. A L ASSURE")},
        {QStringLiteral("RDP"), QStringLiteral("REMISE DETTE PARTIELLE")},
        {QStringLiteral("RDS"), QStringLiteral("REMISE DETTE < SEUIL")},
        {QStringLiteral("RDT"), QStringLiteral("REMISE DETTE TOTALE")},
        {QStringLiteral("REL"), QStringLiteral("RECTIF ELEM SIGNALETIQUE")},
        {QStringLiteral("RMO"), QStringLiteral("RECTIF D UN MONTANT")},
        {QStringLiteral("RPR"), QStringLiteral("RETENUE SUR PRESTATION")},
    };
    return t;
}

// The archiving link as the slip shows it: characters 6-9, 1-5, 10-13 and
// the rest, separated by blanks.
QString lienArchivage(const QString& lien) {
    // For example "ABCDEFGHIJKLMNO" becomes "FGHI ABCDE JKLM NO". A short or empty link does not
    // fail: the missing parts are empty and the three blanks remain.
    return lien.mid(5, 4) + u' ' + lien.left(5) + u' ' + lien.mid(9, 4) + u' ' + lien.mid(13);
}

// Empty text is refused explicitly, as the loop alone would accept it.
bool estChiffres(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

// The cells of the rows being written, handed out row by row, in order,
// empty rows included, when `vider` is called.
class Redaction {
public:
    using Sortie = RedactionBordereauRSP::Sortie;
    explicit Redaction(Sortie sortie) : m_sortie(std::move(sortie)) {}

    // Rows count from 1 here and from 0 in the cell, hence the subtraction. `fusion` is the last
    // column of a merged range, not a number of cells: D with fusion E covers two cells. 0 means
    // no merging.
    void ecrire(int ligne, int colonne, Valeur v, bool gras = false, int fusion = 0) {
        m_derniere = std::max(m_derniere, ligne);
        m_cellules << etats::CelluleClasseur{ligne - 1, colonne, std::move(v), gras, fusion};
    }
    // Gives a row its kind, the last call winning. It also extends the rows to hand out, so a row
    // with a kind and no cell is still delivered.
    void sorte(int ligne, SorteLigneRSP s) {
        m_derniere = std::max(m_derniere, ligne);
        m_sortes[ligne] = s;
    }
    void vider() {
        // Cells do not arrive in row order: ajouter fills r, then r + 2, then r + 1. The walk
        // below needs them by row, and the stable sort keeps the order of writing within a row.
        std::stable_sort(m_cellules.begin(), m_cellules.end(),
                         [](const etats::CelluleClasseur& a, const etats::CelluleClasseur& b) {
                             return a.ligne < b.ligne;
                         });
        qsizetype i = 0;
        QList<etats::CelluleClasseur> ligne;
        // m_prochaine carries on from the previous call. After an invoice of two lines, rows 1 to
        // 8 are handed out; the next invoice starts at 10, so the next call first delivers row 9
        // as Vide.
        for (; m_prochaine <= m_derniere; ++m_prochaine) {
            ligne.clear();
            // One index is enough because the cells are sorted. No cell may be written for a row
            // already handed out: the index would stop on it, and the cells after it would be
            // cleared without being delivered.
            while (i < m_cellules.size() && m_cellules[i].ligne + 1 == m_prochaine)
                ligne << m_cellules[i++];
            const auto s = m_sortes.find(m_prochaine);
            m_sortie(m_prochaine, s != m_sortes.end() ? s->second : SorteLigneRSP::Vide, ligne);
        }
        m_cellules.clear();
        m_sortes.clear();
    }
    // The labels the template's model rows carry.
    void modeleBloc(int r) {
        sorte(r, SorteLigneRSP::Bloc);
        sorte(r + 1, SorteLigneRSP::Bloc);
        sorte(r + 2, SorteLigneRSP::Bloc);
        ecrire(r, B, QStringLiteral("Facture N°"), true);
        ecrire(r, G, QStringLiteral("Archivage"), true);
        ecrire(r, J, QStringLiteral("Lot N°"), true);
        ecrire(r + 1, B, QStringLiteral("Assuré"), true);
        ecrire(r + 1, G, QStringLiteral("N° Assuré"), true);
        ecrire(r + 1, J, QStringLiteral("Comptabilisé le"), true);
        ecrire(r + 2, B, QStringLiteral("Bénéficiaire"), true);
        ecrire(r + 2, G, QStringLiteral("Né(e) le"), true);
        ecrire(r + 2, J, QStringLiteral("Nature"), true);
    }
    // Two title rows, the lower one completing the upper: "Honoraires" over "Montant", "Taux" over
    // "AMO".
    void modeleTitres(int r) {
        sorte(r, SorteLigneRSP::Titres);
        sorte(r + 1, SorteLigneRSP::Titres);
        const QStringList haut{
            QStringLiteral("Date"),       QStringLiteral("Acte"),     QStringLiteral("Code"),
            QStringLiteral("Honoraires"), QStringLiteral("Base"),     QStringLiteral("Taux"),
            QStringLiteral("Payé AMO"),   QStringLiteral("Reste"),    QStringLiteral("Taux"),
            QStringLiteral("Payé AMC"),   QStringLiteral("Organisme")};
        // The empty strings hold places. Both lists are read with the same index, 0 for column B
        // up to 10 for column L, so removing one would shift the labels after it.
        const QStringList bas{QString(),
                              QStringLiteral("Libellé"),
                              QString(),
                              QStringLiteral("Montant"),
                              QStringLiteral("Rembt"),
                              QStringLiteral("AMO"),
                              QString(),
                              QStringLiteral("assuré"),
                              QStringLiteral("AMC"),
                              QString(),
                              QStringLiteral("AMC")};
        for (int c = 0; c < haut.size(); ++c) {
            if (!haut[c].isEmpty()) ecrire(r, B + c, haut[c], true);
            if (!bas[c].isEmpty()) ecrire(r + 1, B + c, bas[c], true);
        }
    }

private:
    Sortie m_sortie;
    QList<etats::CelluleClasseur> m_cellules;
    std::map<int, SorteLigneRSP> m_sortes;
    int m_prochaine = 1; // the first row not handed out yet
    // The highest row named so far. It is not reset by vider, since rows are numbered through the
    // whole slip.
    int m_derniere = 0;
};

// Writes one line of a return on row `r`. Zero amounts and rates in F to K are left blank;
// `MontantA` in E is written even at zero, but not for a "250" movement, whose columns D and E are
// merged.
void ecrireLigne(Redaction& w, int r, const LigneRetourNOEMIE& l) {
    const auto siNonNul = [&](int colonne, Montant m) {
        if (m != Montant()) w.ecrire(r, colonne, m);
    };
    const auto entierSiNonNul = [&](int colonne, std::int32_t v) {
        if (v != 0) w.ecrire(r, colonne, static_cast<qint64>(v));
    };
    w.sorte(r, SorteLigneRSP::Ligne);
    if (l.TypeLigne == QLatin1String("250")) {
        // A financial movement: its kind and its operation in words, each
        // over two merged cells.
        Valeur b = ValeurDateRSP(l.Date2);
        // A known movement code replaces the date; an unknown one leaves the date in place, so the
        // row still says something.
        if (const auto it = libellesMouvement().constFind(l.Libelle); it != libellesMouvement().cend())
            b = *it;
        // A date is turned into text here, so column B of a movement holds text in both cases.
        if (const auto* d = std::get_if<QDate>(&b)) b = d->toString(QStringLiteral("dd/MM/yyyy"));
        w.ecrire(r, B, b, false, C);
        const auto op = libellesOperation().constFind(l.Code);
        // An unknown operation code gives an empty merged cell rather than the bare code.
        w.ecrire(r, D, op != libellesOperation().cend() ? *op : QString(), false, E);
    } else {
        w.ecrire(r, B, ValeurDateRSP(l.Date2));
        w.ecrire(r, D, l.Code);
        w.ecrire(r, C, l.Libelle);
        w.ecrire(r, E, l.MontantA);
    }
    siNonNul(F, l.MontantB);
    entierSiNonNul(G, l.ValeurA);
    siNonNul(H, l.MontantC);
    siNonNul(I, l.MontantD);
    entierSiNonNul(J, l.ValeurB);
    siNonNul(K, l.MontantE);
    // A body number of eight zeros counts as none and is left blank.
    if (l.OrganismeComplementaire != QLatin1String("00000000")) w.ecrire(r, L, l.OrganismeComplementaire);
}

} // namespace

// An unknown code gives an empty text, on which ajouter leaves the cell unwritten.
QString LibelleNatureAssurance(const QString& nature) {
    if (nature == QLatin1String("AS")) return QStringLiteral("Maladie");
    if (nature == QLatin1String("AT")) return QStringLiteral("Acc. Travail");
    if (nature == QLatin1String("MA")) return QStringLiteral("Maternité");
    return {};
}

// `premier` and `dernier` count from 1, both included, and are clipped to the list: 0 to 99 on
// three returns examines 1 to 3. One line of another type than "220" is enough. A return without
// lines adds nothing, so alone it gives false.
bool PresenceLigneHors220(const QList<RetourNOEMIE>& retours, int premier, int dernier) {
    for (int i = std::max(premier, 1); i <= dernier && i <= retours.size(); ++i)
        for (const LigneRetourNOEMIE& l : retours[i - 1].Lignes)
            if (l.TypeLigne != QLatin1String("220")) return true;
    return false;
}

// Reads a day, month, year text whose leading zero may be lost: "1032024" is padded to "01032024"
// and gives 1 March 2024. Eight digits that make no date stay text with bars, as "31022024" gives
// "31/02/2024". Empty text, other characters or more than eight digits are returned unchanged.
Valeur ValeurDateRSP(const QString& texte) {
    if (texte.isEmpty() || !estChiffres(texte) || texte.size() > 8) return texte;
    const QString t = texte.rightJustified(8, u'0');
    const QDate d(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (d.isValid()) return d;
    return t.left(2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4);
}

// The headers and footers come from the first return alone and stand for the whole file. A null
// `premier` gives a sheet with its name and widths but no header.
etats::FeuilleClasseur MiseEnFeuilleRSP(const RetourNOEMIE* premier, const QString& chemin,
                                        const ReglagesBordereauRSP& reglages) {
    etats::FeuilleClasseur f;
    f.nom = QStringLiteral("Bordereau RSP");
    // One width for each column from A to L, in the order of the enum Colonne.
    f.largeurs = {2, 11, 24, 8, 10, 10, 7, 19, 10, 11, 11, 12};
    if (!premier) return f;
    f.enteteDroite =
        QStringLiteral("Bordereau de : ") + premier->NoEmetteur.mid(6) + u' ' + reglages.NomCaisse;
    f.enteteGauche = QStringLiteral("Destinataire ") + premier->DestinataireFacture;
    // An empty emitter number is found in any text that is not empty.
    if (!premier->DestinataireFacture.isEmpty() && premier->DestinataireFacture.contains(reglages.EmetteurPS))
        f.enteteGauche += u' ' + reglages.NomPS;
    // A number made of zeros counts as no agent, like an empty one.
    if (!premier->Mandataire.isEmpty() && premier->Mandataire != QLatin1String("000000000000000"))
        f.enteteCentre = QStringLiteral("Mandataire ") + premier->Mandataire;
    f.piedGauche = QStringLiteral("Fichier ") + chemin;
    f.piedDroite = QStringLiteral("Réference ") + premier->Reference;
    // Any other currency keeps the symbol the sheet has by default.
    if (premier->Monnaie.trimmed().toUpper() == QLatin1String("F")) f.symboleMonetaire = QStringLiteral("F");
    return f;
}

// What lasts from one invoice to the next: the settings, copied, the writer with its pending rows,
// the file totals and the position on the sheet.
struct RedactionBordereauRSP::Etat {
    Etat(const ReglagesBordereauRSP& r, Sortie s) : reglages(r), w(std::move(s)) {}
    ReglagesBordereauRSP reglages;
    Redaction w;
    Montant totalC, totalE;
    // The row where the next invoice starts, counted from 1.
    int r = 1;
    int facturesImprimees = 0;
};

RedactionBordereauRSP::RedactionBordereauRSP(const ReglagesBordereauRSP& reglages, Sortie sortie)
    : m_e(std::make_unique<Etat>(reglages, std::move(sortie))) {}
RedactionBordereauRSP::~RedactionBordereauRSP() = default;

int RedactionBordereauRSP::facturesImprimees() const {
    return m_e->facturesImprimees;
}

// A return with nothing but "220" lines is skipped unless filtering is off, and then leaves the
// rows, the totals and the count as they were. One that is shown takes three heading rows, two of
// titles, one for each line, a total and a blank: twelve rows for five lines.
void RedactionBordereauRSP::ajouter(const RetourNOEMIE& ret) {
    if (!PresenceLigneHors220({ret}, 1, 1) && !m_e->reglages.NePasFiltrer) return;
    Redaction& w = m_e->w;
    // A reference, so that the moves below advance the position kept for the next invoice.
    int& r = m_e->r;
    ++m_e->facturesImprimees;
    w.modeleBloc(r);
    w.ecrire(r, C, ret.NoFacture);
    // A return without lines (kept only when nothing is filtered) shows
    // its own archiving link.
    w.ecrire(r, H,
             lienArchivage(ret.Lignes.isEmpty() ? ret.LienArchivage : ret.Lignes.front().LienArchivage));
    w.ecrire(r, K, ret.NoLot + QStringLiteral(" du"));
    w.ecrire(r, L, ValeurDateRSP(ret.DateLot));
    if (const QString nature = LibelleNatureAssurance(ret.NatureAssurance); !nature.isEmpty())
        w.ecrire(r + 2, L, nature);
    w.ecrire(r + 1, L, ValeurDateRSP(ret.DateComptable));
    w.ecrire(r + 1, C, ret.NomAssure);
    w.ecrire(r + 2, C, ret.NomBeneficiaire);
    w.ecrire(r + 1, H, ret.NoAssure);
    w.ecrire(r + 2, H, ValeurDateRSP(ret.DateNaissanceBenef));
    r += 3;
    w.modeleTitres(r);
    r += 2;
    Montant retourC, retourE;
    // The sums take every line, including those whose zero amounts are left blank on the sheet.
    for (const LigneRetourNOEMIE& l : ret.Lignes) {
        ecrireLigne(w, r, l);
        retourC += l.MontantC;
        retourE += l.MontantE;
        ++r;
    }
    m_e->totalC += retourC;
    m_e->totalE += retourE;
    w.sorte(r, SorteLigneRSP::TotalFacture);
    w.ecrire(r, F, QStringLiteral("Total facture"), true);
    // Unlike the amounts of a line, a total is written even when it is zero.
    w.ecrire(r, H, retourC, true);
    w.ecrire(r, K, retourE, true);
    // One step for the total row and one for the blank row before the next invoice.
    r += 2;
    // Handing the rows over after each invoice keeps the cells of a single one in memory, whatever
    // the size of the file.
    w.vider();
}

// To be called once, after the last return. The file total comes two rows below the next free
// position: after one invoice of two lines that is row 12, and rows 9 to 11 are delivered empty.
// With no invoice it is row 3. The position is not advanced, so a second call would write on a row
// already handed out.
void RedactionBordereauRSP::terminer() {
    Redaction& w = m_e->w;
    const int r = m_e->r + 2;
    w.sorte(r, SorteLigneRSP::TotalFichier);
    w.ecrire(r, D, QStringLiteral("Total du fichier"), true);
    w.ecrire(r, G, m_e->totalC, true);
    w.ecrire(r, J, m_e->totalE, true);
    w.ecrire(r, L, m_e->totalC + m_e->totalE, true);
    w.vider();
}

// Builds the slip in memory with the same writer as the workbook. Since empty rows are delivered
// too, `sortes` has one entry for each row: index 0 is row 1. The outlet refers to `b`, which
// outlives the writer.
BordereauRSP ComposerBordereauRSP(const QList<RetourNOEMIE>& retours, const QString& chemin,
                                  const ReglagesBordereauRSP& reglages) {
    BordereauRSP b;
    b.feuille = MiseEnFeuilleRSP(retours.isEmpty() ? nullptr : &retours.front(), chemin, reglages);
    RedactionBordereauRSP redaction(
        reglages, [&b](int, SorteLigneRSP s, const QList<etats::CelluleClasseur>& cellules) {
            b.sortes << s;
            b.feuille.cellules << cellules;
        });
    for (const RetourNOEMIE& r : retours)
        redaction.ajouter(r);
    redaction.terminer();
    b.facturesImprimees = redaction.facturesImprimees();
    return b;
}

// The name is fixed, so two slips made for the same exchange directory use the same workbook and
// the later one replaces the earlier.
QString CheminClasseurRSP(const EtatRequete& requete) {
    return requete.RepEchange + QStringLiteral("v_BordereauRSP.xlsx");
}

namespace {

const QString kTableEdition = QStringLiteral("EDITION_RSP");

// The cell as the printed slip shows it.
QString texteCellule(const Valeur& v) {
    if (const auto* t = std::get_if<QString>(&v)) return *t;
    if (const auto* n = std::get_if<qint64>(&v)) return QString::number(*n);
    if (const auto* m = std::get_if<Montant>(&v)) return FormatMontantGroupe(*m);
    // The tests above leave the date as the one remaining alternative.
    return std::get<QDate>(v).toString(QStringLiteral("dd/MM/yyyy"));
}

// These words are stored in the "Sorte" column, ten characters wide. An empty row gives an empty
// text. Without a default case, the compiler can point out a kind added to the enum and forgotten
// here.
QString texteSorte(SorteLigneRSP s) {
    switch (s) {
    case SorteLigneRSP::Bloc:
        return QStringLiteral("bloc");
    case SorteLigneRSP::Titres:
        return QStringLiteral("titres");
    case SorteLigneRSP::Ligne:
        return QStringLiteral("ligne");
    case SorteLigneRSP::TotalFacture:
        return QStringLiteral("total");
    case SorteLigneRSP::TotalFichier:
        return QStringLiteral("fichier");
    case SorteLigneRSP::Vide:
        break;
    }
    return {};
}

// The sheet's rows in the print table under the run's key, added as they
// are written, in one transaction; nothing of the run's is kept when the
// table cannot be had or a row cannot be written.
class TableEdition {
public:
    // The table and its index are made before the transaction opens. Inside it, the rows left
    // under this key and those of finished runs are deleted, so the slip starts from nothing. The
    // conditions are chained: the first failure stops the rest and leaves m_ok false.
    TableEdition(ContexteExecution& ctx, const QString& cle, const etats::FeuilleClasseur& mise)
        : m_ctx(ctx), m_cle(cle), m_mise(mise) {
        const db::Base& g = ctx.bases.BaseGroupe;
        QString colonnes;
        // Adds the eleven text columns B to L, named after the columns of the sheet.
        for (QChar c = u'B'; c <= u'L'; c = QChar(c.unicode() + 1))
            colonnes += QStringLiteral(", \"") + c + QStringLiteral("\" TEXT(255)");
        m_ok =
            g.executer(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (\"Cle\" TEXT(40), \"Ligne\" LONG, "
                                      "\"Sorte\" TEXT(10)%2, \"EnteteGauche\" TEXT(255), \"EnteteCentre\" "
                                      "TEXT(255), \"EnteteDroite\" TEXT(255), \"PiedGauche\" TEXT(255), "
                                      "\"PiedDroite\" TEXT(255))")
                           .arg(kTableEdition, colonnes))
                .ok() &&
            // The print reads the run's rows in order, a slice at a time.
            g.executer(
                 QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1.Ligne\" ON \"%1\" (\"Cle\", \"Ligne\")")
                     .arg(kTableEdition))
                .ok() &&
            ctx.bases.espace.commencerTransaction().ok();
        // At this point m_ok still means that the transaction is open. It is noted apart because a
        // failure in the deletions below must not hide that there is something to roll back.
        m_transaction = m_ok;
        m_ok =
            m_ok &&
            g.executer(QStringLiteral("DELETE FROM \"%1\" WHERE Cle = ?").arg(kTableEdition), {cle}).ok() &&
            ViderRunsTermines(g, kTableEdition, QStringLiteral("Cle")).ok();
    }
    // Rolls back when valider was not reached, as when the workbook could not be closed.
    ~TableEdition() {
        if (m_transaction) m_ctx.bases.espace.annulerTransaction();
    }

    // After a first failure the rows are ignored, so the caller can go on writing the workbook and
    // learns the outcome from valider.
    void ajouter(int ligne, SorteLigneRSP sorte, const QList<etats::CelluleClasseur>& cellules) {
        if (!m_ok) return;
        // One text for each column from A, empty where the row has no cell. A cell beyond L is
        // dropped by the loop.
        QStringList textes(kColonnes);
        for (const etats::CelluleClasseur& c : cellules)
            if (c.colonne < kColonnes) textes[c.colonne] = texteCellule(c.valeur);
        // The INSERT names no column, so the order must follow CREATE TABLE: key, row and kind,
        // then eleven cells, then five header and footer texts. That makes 19 values for 19 marks,
        // to be changed together.
        QList<db::Valeur> v{m_cle, ligne, texteSorte(sorte)};
        for (int c = B; c <= L; ++c)
            v << db::Valeur(textes[c]);
        v << m_mise.enteteGauche << m_mise.enteteCentre << m_mise.enteteDroite << m_mise.piedGauche
          << m_mise.piedDroite;
        m_ok =
            m_ctx.bases.BaseGroupe
                .executer(QStringLiteral("INSERT INTO \"%1\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                         "?, ?, ?, ?, ?, ?)")
                              .arg(kTableEdition),
                          v)
                .ok();
    }
    // True when every row is there for the print.
    bool valider() {
        // False as well when the transaction never opened.
        if (!m_transaction) return false;
        // Cleared before the commit is tried, so that the destructor does not roll back a second
        // time.
        m_transaction = false;
        if (m_ok && m_ctx.bases.espace.validerTransaction().ok()) return true;
        m_ctx.bases.espace.annulerTransaction();
        return false;
    }

private:
    ContexteExecution& m_ctx;
    QString m_cle;
    // Held by reference: the sheet must outlive this object, as its headers are copied into each
    // row added.
    const etats::FeuilleClasseur& m_mise;
    bool m_ok = false;
    bool m_transaction = false;
};

// The result is not passed on: rows that stay behind are deleted when a TableEdition is next built
// with the same key.
void viderEdition(ContexteExecution& ctx, const QString& cle) {
    ctx.bases.BaseGroupe.executer(QStringLiteral("DELETE FROM \"%1\" WHERE Cle = ?").arg(kTableEdition),
                                  {cle});
}

// A path given by the request comes first. Otherwise the file name is joined as it is, so
// RepBaseGroupe has to end with its bar.
QString cheminBaseGroupe(const ContexteExecution& ctx) {
    if (!ctx.requete.CheminBaseGroupe.isEmpty()) return ctx.requete.CheminBaseGroupe;
    return ctx.requete.RepBaseGroupe + QStringLiteral("v_data3.mdb");
}

// The rows of the table under `cle` printed on the printer named, as the
// engine takes it: device, driver and port.
bool imprimerBordereau(ContexteExecution& ctx, const QString& cle, const QString& imprimante) {
    // A printer named by the caller goes with an empty driver and port. With no name, the default
    // printer's text is cut at character 1 into device, driver and port; value() gives an empty
    // text for a part that is absent.
    QString peripherique = imprimante, pilote, port;
    if (peripherique.isEmpty()) {
        const QStringList parties = ImprimanteParDefaut(Impressions(ctx)).split(QChar(1));
        peripherique = parties.value(0);
        pilote = parties.value(1);
        port = parties.value(2);
    }
    etats::ModeImprimante mode;
    mode.masque |= 0x1;
    mode.orientation = 2;
    const bool imprime = ImprimerSurImprimante(
        ServicesImpressionDe(ctx), ctx.requete.RepApplication + kEtatBordereauRSP, peripherique, pilote, port,
        cheminBaseGroupe(ctx), mode, {{QStringLiteral("Cle"), db::Valeur(cle)}});
    // The rows serve one print and are deleted whether it succeeded or not.
    viderEdition(ctx, cle);
    return imprime;
}

} // namespace

// Returns 1 once the workbook is written, whatever became of the print, and 0 when the file holds
// nothing to show. A workbook that cannot be replaced or written gives kClasseurInexistant,
// kClasseurOccupe or a negated error code. The workbook of the previous call is removed before the
// file is read, so after a 0 there is none.
std::int32_t GenerationBordereauxRSP(ContexteExecution& ctx, const QString& chemin,
                                     const QString& imprimante) {
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    // The destructor restores the pointer on each of the returns below.
    struct Retablir {
        ~Retablir() { dialogues::definirPointeur(dialogues::Pointeur::Defaut); }
    } retablir;
    // The workbook is replaced at every call: when it cannot be, nothing is
    // printed and the caller says why.
    const QString classeur = CheminClasseurRSP(ctx.requete);
    if (!QFileInfo(classeur).dir().exists()) return kClasseurInexistant;
    // The answer of remove() is not enough, because it is false for a missing file too. The file
    // still being there is what tells that it is held.
    QFile::remove(classeur);
    if (QFileInfo::exists(classeur)) return kClasseurOccupe;

    QByteArray texte;
    {
        QFile f(chemin);
        // A file that cannot be opened leaves the text empty and ends below with 0, like an empty
        // one.
        if (f.open(QIODevice::ReadOnly)) texte = f.readAll();
    }
    // The same cut as in AnalyseFichierRetour, so that both decode the same text.
    if (!texte.isEmpty() && static_cast<unsigned char>(texte.back()) > 127) texte.chop(1);
    ReglagesBordereauRSP reglages;
    reglages.NomPS = parametres::LireParametre(ctx.bases, CodeParametre::NomPS);
    reglages.EmetteurPS = parametres::LireParametre(ctx.bases, CodeParametre::NumeroEmetteurFichier);
    // Given to the decoder at both passes and called once here, so the setting is read in one way.
    const auto nePasFiltrer = [&ctx] {
        return parametres::LireParametreLong(ctx.bases, CodeParametre::NePasFiltrerEntites) == 1;
    };
    if (texte.isEmpty()) return 0;
    // Read twice, an invoice at a time, never held whole: first what the
    // file holds, then the workbook and the print table written as the
    // slip's rows come.
    std::optional<RetourNOEMIE> premier;
    bool imprimable = false;
    // First pass: keeps a copy of the first return, for the headers, and notes whether any return
    // has a line to print.
    noemie::DecodageBufferNOEMIE(texte, ctx.horloge, nePasFiltrer, [&](const RetourNOEMIE& r) {
        if (!premier) premier = r;
        imprimable = imprimable || PresenceLigneHors220({r}, 1, 1);
    });
    // Nothing was decoded, so there is no header to build and no message is shown.
    if (!premier) return 0;
    reglages.NePasFiltrer = nePasFiltrer();
    if (!imprimable && !reglages.NePasFiltrer) {
        ctx.ihm().message(
            {QStringLiteral("Ce Fichier Noemie RSP ne contient pas de références imprimables !\r"
                            "(Il ne doit contenir que des Références Hospitalières : Entités 220) "),
             QStringLiteral("Fichier Non Imprimable"), dialogues::Icone::Information, dialogues::Boutons::OK,
             0});
        return 0;
    }
    const QString emetteur = premier->NoEmetteur;
    // Cuts the emitter number at offsets 6, 8 and 11: "12345601750123" gives "01", "750" and
    // "123".
    reglages.NomCaisse = LireNomCaisse(ctx, emetteur.mid(6, 2), emetteur.mid(8, 3), emetteur.mid(11, 3));
    // Must stay alive until the print table is done, since TableEdition keeps a reference to it.
    const etats::FeuilleClasseur mise = MiseEnFeuilleRSP(&*premier, chemin, reglages);
    // The sheet has its own texts by now, so the first return can be released before the second
    // pass.
    premier.reset();

    QString raison;
    // Codes 53 and 70 have results of their own and show no message here. Any other is shown with
    // its reason and returned negated, 5 as -5. `raison` is captured by reference and is filled by
    // the call that failed before this runs.
    const auto echecClasseur = [&](int code) -> std::int32_t {
        if (code == 53) return kClasseurInexistant;
        if (code == 70) return kClasseurOccupe;
        ctx.ihm().message(
            {raison + QStringLiteral("\r\n\r\nLa librairie Excel est introuvable ou non réferencée "
                                     "dans le Registre"),
             QStringLiteral("Problème dans l'appel Excel9.OLB"), dialogues::Icone::Information,
             dialogues::Boutons::OK, 0});
        return -code;
    };
    etats::ClasseurParLignes feuille;
    if (const int code = feuille.ouvrir(classeur, mise, &raison); code != 0) return echecClasseur(code);
    // The same key writes, prints and deletes the rows, which keeps this run apart from others in
    // the shared table.
    const QString cle = CleEditionFSE(Impressions(ctx));
    bool imprimer = false;
    {
        // The block bounds the transaction: `edition` is committed or rolled back before anything
        // is printed.
        TableEdition edition(ctx, cle, mise);
        RedactionBordereauRSP redaction(
            reglages, [&](int ligne, SorteLigneRSP sorte, const QList<etats::CelluleClasseur>& cellules) {
                // Each row goes to the workbook first and then to the table, so both hold the same
                // slip.
                for (const etats::CelluleClasseur& c : cellules)
                    feuille.ecrire(c);
                edition.ajouter(ligne, sorte, cellules);
            });
        // Second pass, on the same text and with the same filter, so it meets the returns the
        // first pass judged.
        noemie::DecodageBufferNOEMIE(texte, ctx.horloge, nePasFiltrer,
                                     [&redaction](const RetourNOEMIE& r) { redaction.ajouter(r); });
        redaction.terminer();
        // The workbook is closed before the rows are committed. Leaving here destroys `edition`,
        // which rolls its rows back.
        if (const int code = feuille.fermer(&raison); code != 0) return echecClasseur(code);
        imprimer = edition.valider();
    }
    // The workbook is complete at this point and only the print is given up, hence the 1.
    if (!imprimer) {
        ctx.ihm().message({QStringLiteral("Problème survenu pendant la préparation de l'impression.\r\n"
                                          "Impression abandonnée."),
                           QStringLiteral("Edition des Bordereaux RSP Noemie"), dialogues::Icone::Exclamation,
                           dialogues::Boutons::OK, 0});
        return 1;
    }
    imprimerBordereau(ctx, cle, imprimante);
    return 1;
}

} // namespace retours

namespace retours {

// `liste` holds entries separated by character 2, with fields separated by character 1. Each pair
// is the name to show and the whole entry. The first pair has an empty entry, the value
// imprimerBordereau takes as the default printer.
QList<std::pair<QString, QString>> LignesListeImprimantes(const QString& liste) {
    QList<std::pair<QString, QString>> lignes{
        {QStringLiteral("Utiliser l'imprimante par défaut du système"), QString()}};
    const QStringList entrees = liste.split(QChar(2));
    // Of repeated entries the last is kept, since each is compared with what follows it: A, B, A
    // gives B, A.
    for (qsizetype i = 0; i < entrees.size(); ++i) {
        const QString& e = entrees[i];
        if (e.isEmpty()) continue;
        // The whole entry sought in what follows it, as a text.
        if (QStringList(entrees.mid(i + 1)).join(QChar(2)).contains(e)) continue;
        lignes.append({e.section(QChar(1), 0, 0), e});
    }
    return lignes;
}

// The plural starts at two: 1 gives "Bordereau", 3 gives "Bordereaux".
QString LibelleEditionAuto(qsizetype nombre) {
    return QStringLiteral("Edition de %1 Bordereau%2 RSP NOEMIE")
        .arg(nombre)
        .arg(nombre > 1 ? QStringLiteral("x") : QString());
}

// Reads a file dialog's answer. Without a null character it is one path, returned and shown as it
// is, even when empty. With nulls, the first part is the folder and the others are names: "/n",
// "a" and "b" give "/n/a" and "/n/b", shown as "a b " with a blank at the end.
QStringList FichiersChoisis(const QString& retour, QString& affichage) {
    if (!retour.contains(QChar(0))) {
        affichage = retour;
        return {retour};
    }
    // Empty parts are skipped, so closing nulls do not add a file without a name.
    const QStringList parties = retour.split(QChar(0), Qt::SkipEmptyParts);
    QString dossier = parties.value(0);
    if (!dossier.endsWith(u'/')) dossier += u'/';
    QStringList fichiers;
    // Emptied first because the names are appended, and the caller's text may hold an earlier
    // choice.
    affichage.clear();
    for (qsizetype i = 1; i < parties.size(); ++i) {
        fichiers << dossier + parties[i];
        affichage += parties[i] + u' ';
    }
    return fichiers;
}

} // namespace retours
