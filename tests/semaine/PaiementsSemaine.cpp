/*
 * Draws a practice's receipts, plays them on a workstation and audits the receipts base they end
 * in. The amount is the thread between these stages: `TirerRecettes` gives each entry one of its
 * own, `JouerRecette` types it, and the queries and `AuditRecettes` find the rows again by it.
 * Amounts travel in cents and are converted for the base by `Unites`. The audit compares both
 * ways, from what was played to the rows and from the rows back to what was typed, so it belongs
 * after the last step.
 */
#include "PaiementsSemaine.h"

#include "ExecutionCarvonel.h"
#include "HistoriqueSemaine.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace semaine {

namespace {

// Words for the printed schedule and the audit's lines; nothing is typed from them.
const char* Nom(ModeRecette m) {
    switch (m) {
    case ModeRecette::Cheque:
        return "chèque";
    case ModeRecette::Especes:
        return "espèces";
    case ModeRecette::Tiers:
        return "tiers payant";
    case ModeRecette::Carte:
        return "carte bancaire";
    }
    return "?";
}

// 842 gives "8,42" and 505 gives "5,05": the cents are padded to two digits. Amounts must not be
// negative, as the sign would show up in both parts.
QString Euros(qint64 centimes) {
    return QStringLiteral("%1,%2").arg(centimes / 100).arg(centimes % 100, 2, 10, QLatin1Char('0'));
}

// The base's amounts are in ten-thousandths of a Euro.
qint64 Unites(qint64 centimes) {
    return centimes * 100;
}

// A series' entry k: its amount and its mode, cheque, cash, card (a
// manual receipt, no terminal) and third party in turn.
qint64 CentimesEntree(const Recette& r, int k) {
    // From 842 cents, a series of three holds 842, 942 and 1042. A sheet's payment has the single
    // entry 0, its own amount.
    return r.centimes + 100LL * k;
}

QString RecettesDe(const QString& dossierGroupe) {
    return QDir(dossierGroupe).filePath(QStringLiteral("V_CTA3.MDB"));
}

} // namespace

// The order of the draws is part of what a seed means: adding or moving one changes the receipts
// that follow. The caller must pass the same `compteur` for all the days and workstations, or
// amounts could come out twice.
std::vector<Recette> TirerRecettes(QRandomGenerator& gen, int& compteur) {
    std::vector<Recette> l;
    for (int k = static_cast<int>(gen.bounded(3)); k > 0; --k) {
        Recette r;
        r.genre = gen.bounded(3) == 0 ? GenreRecette::Serie : GenreRecette::Reglement;
        // The bound matches the four values of `ModeRecette`. A mode is drawn for a series too,
        // but `JouerRecette` does not use it there.
        r.mode = static_cast<ModeRecette>(gen.bounded(4));
        r.entrees = r.genre == GenreRecette::Serie ? 2 + static_cast<int>(gen.bounded(3)) : 1;
        // Ranges of their own: 100 cents apart, one per entry.
        r.centimes = 500 + 100LL * compteur + gen.bounded(100);
        // A sheet paid by card: above every card payment's (PCB).
        if (r.genre == GenreRecette::Reglement && r.mode == ModeRecette::Carte) r.centimes += 500000;
        // Each entry uses up one range of 100 cents. With the counter at 3 and a draw of 42, a
        // series of four takes 842 to 1142; the counter moves to 7 and the next amount is at least
        // 1200.
        compteur += r.entrees;
        l.push_back(r);
    }
    return l;
}

std::string Texte(const Recette& r) {
    if (r.genre == GenreRecette::Serie)
        return "série de " + std::to_string(r.entrees) + " paiements dès " + std::to_string(r.centimes) +
               " centimes";
    return std::string("règlement de feuille de ") + std::to_string(r.centimes) + " centimes en " +
           Nom(r.mode);
}

// Either branch writes its parameter file before `executer` starts the run. A series is answered
// in B_FAC.REP, a sheet's payment in B_CTA.REP although its parameters are in B_FSP.PAR.
// `questions` serves the sheet's payment only.
QString
JouerRecette(ExecutionCarvonel& run, const Recette& r, const QStringList& questions,
             const std::function<QString(const QString&, const QStringList&, const QString&)>& executer) {
    if (r.genre == GenreRecette::Serie) {
        // Entry 1 from B_FAC.PAR, a cheque; the others typed.
        run.ecrireFichier(QStringLiteral("B_FAC.PAR"), "SERIE Paul ; patient\r\n0\r\n\r\nCHQ\r\n");
        QStringList script;
        for (int k = 0; k < r.entrees; ++k) {
            QString l = QStringLiteral("txtLibelle=SERIE %1\ttxtMontant=%2\t")
                            .arg(CentimesEntree(r, k))
                            .arg(Euros(CentimesEntree(r, k)));
            // The rank chooses the mode, not `r.mode`. The option buttons do not follow the rank:
            // cash, second in turn, is button 2 and card, third, is button 1. A cheque's number is
            // its amount in cents.
            switch (k % 4) {
            case 0:
                l += QStringLiteral("OptModeRegl_0=true\ttxtNumCheque=%1\t").arg(CentimesEntree(r, k));
                break;
            case 1:
                l += QStringLiteral("OptModeRegl_2=true\t");
                break;
            case 2:
                l += QStringLiteral("OptModeRegl_1=true\t");
                break;
            default:
                l += QStringLiteral("OptModeRegl_3=true\t");
                break;
            }
            // Each line but the last opens another payment; the last one validates the whole
            // series.
            script << l + (k + 1 == r.entrees ? QStringLiteral("btValider") : QStringLiteral("btNouveau"));
        }
        return executer(QStringLiteral("???"),
                        QStringList{ChoixEntreeConsole(QStringLiteral("FAC"))} + script,
                        QStringLiteral("B_FAC.REP"));
    }
    // The sheet's receipt, its number the amount's: the whole fee left to
    // the patient, paid in one click in the proposed mode, or by the
    // compulsory insurer.
    const QString montant = Euros(r.centimes);
    const bool tiers = r.mode == ModeRecette::Tiers;
    // 842 cents gives sheet number 000000842, so each sheet has a number of its own, as its amount
    // is.
    const QString numero = QString::number(r.centimes).rightJustified(9, u'0');
    // For 842 cents by third party, the amount to settle is 0 and the insurer's part 8,42; in the
    // other modes it is the reverse. The fee is 8,42 in both cases.
    QString par =
        QStringLiteral("NoDossierPatient=-1\r\nDateFSPmt=15/03/2026\r\nCotationFSPmt=C\r\n"
                       "HonorairesFSPmt=%1\r\nMontantARegler=%2\r\nMonnaieRecettes=1\r\n"
                       "NomPatientPmt=DURAND Pierre\r\nMontantTPAMO=%3\r\nOrganismeAMO=01/751/0123\r\n"
                       "PayeurParDefaut=DURAND Pierre\r\nDossier=00000\r\nDateFS=15/03/2026\r\n"
                       "Honoraires=%1\r\nResteDu=%2\r\nCotation=C\r\nNumFSE=%4\r\nNom=DURAND\r\n"
                       "Prenom=Pierre\r\n")
            .arg(montant, tiers ? QStringLiteral("0") : montant, tiers ? montant : QStringLiteral("0"),
                 numero);
    // 1 proposes a cheque, 2 a card, 3 cash. The third party leaves nothing to the patient, so no
    // mode is proposed.
    if (!tiers)
        par += QStringLiteral("ModePmtPropose=%1\r\n")
                   .arg(r.mode == ModeRecette::Cheque  ? 1
                        : r.mode == ModeRecette::Carte ? 2
                                                       : 3);
    run.ecrireFichier(QStringLiteral("B_FSP.PAR"), cp1252::encoder(par));
    // A cheque's dialog opens for its number.
    // The open debits are asked about as the window opens; a card part is
    // debited at OK, in the card window's OK.
    QStringList script = QStringList{ChoixEntreeConsole(QStringLiteral("FSP"))} + questions;
    // The script's order matters: console choice, answers about open debits, then the closing
    // buttons. Cash and third party end with one OKButton, a card with two, a cheque with its
    // number and then OKButton.
    if (r.mode == ModeRecette::Carte) script << QStringLiteral("OKButton");
    if (r.mode == ModeRecette::Cheque) script << QStringLiteral("NumCheque=%1\tOKButton").arg(r.centimes);
    script << QStringLiteral("OKButton");
    return executer(QStringLiteral("???"), script, QStringLiteral("B_CTA.REP"));
}

// Looks for the receipt, not the payment, because a receipt keeps the amount asked even when the
// terminal debits another. For a series only the first entry would be looked up.
bool RecetteEnregistree(const QString& dossierGroupe, const Recette& r) {
    return test::lireSql(RecettesDe(dossierGroupe),
                         QStringLiteral("SELECT count(*) FROM FSOINS WHERE Honoraires_E = %1")
                             .arg(Unites(r.centimes))) != u"0";
}

// An entry of 842 cents is looked for at 84200 among the receipts, and at 84200 or 100084200 among
// the payments. A series of three goes from "0/0" to "3/3", so comparing the text before and after
// a run shows whether it wrote anything.
QString LignesDe(const QString& dossierGroupe, const Recette& r) {
    QStringList montants, payes;
    for (int k = 0; k < r.entrees; ++k) {
        montants << QString::number(Unites(CentimesEntree(r, k)));
        payes << montants.last() << QString::number(Unites(CentimesEntree(r, k) + kEcartMontant));
    }
    return historique::LireSql(
        RecettesDe(dossierGroupe),
        QStringLiteral("SELECT (SELECT count(*) FROM FSOINS WHERE Honoraires_E IN (%1)) "
                       "|| '/' || (SELECT count(*) FROM PAIEMENTS WHERE Montant_E IN (%2))")
            .arg(montants.join(u','), payes.join(u',')));
}

// Both counts come from one statement, so they describe the same state of the base.
QString CompterRecettes(const QString& dossierGroupe) {
    return test::lireSql(
        RecettesDe(dossierGroupe),
        QStringLiteral("SELECT (SELECT count(*) FROM FSOINS) || '/' || (SELECT count(*) FROM "
                       "PAIEMENTS)"));
}

// Returns one line for each broken rule, and an empty list when all hold. `autres`, `modifies` and
// `debites` are in cents, whereas `supprimes` holds payment numbers (IdEnreg). One broken rule
// does not stop the checks after it.
QStringList AuditRecettes(const QString& dossierGroupe, const std::vector<RecetteJouee>& jouees,
                          const QList<qint64>& autres, const QList<qint64>& modifies,
                          const QSet<qint64>& supprimes, const QSet<qint64>& debites) {
    QStringList fautes;
    const QString base = RecettesDe(dossierGroupe);
    // A journal a kill left on the base is played back first.
    test::creerBase(base, {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")});
    const auto lire = [&](const QString& requete) { return test::lireSql(base, requete); };
    if (const QString i = lire(QStringLiteral("PRAGMA integrity_check")); i != u"ok")
        fautes << QStringLiteral("base des recettes intègre (lu : %1)").arg(i);
    // Numbers: given once each, from 1; none lost (a failed recording gives
    // its numbers back) but a payment's a history run deleted, which
    // leaves its gap.
    for (const auto& [table, cle] : {std::pair{"FSOINS", "ID"}, std::pair{"PAIEMENTS", "IdEnreg"}}) {
        const QString t = QString::fromLatin1(table), c = QString::fromLatin1(cle);
        // Numbers 1, 2 and 4 read "3:3:4:1". An empty table reads "0:0:0:1" and passes, thanks to
        // the two default values.
        const QString lu = lire(QStringLiteral("SELECT count(*) || ':' || count(DISTINCT %1) || ':' || "
                                               "IFNULL(max(%1), 0) || ':' || IFNULL(min(%1), 1) FROM %2")
                                    .arg(c, t));
        const QStringList n = lu.split(u':');
        if (n.size() != 4 || n[0] != n[1] || n[3].toLongLong() < 1) {
            fautes << QStringLiteral("numéros de %1 dès 1 sans doublon (nombre:distincts:max:min %2)")
                          .arg(t, lu);
            continue;
        }
        // Distinct numbers from 1 up, as many as the greatest of them, can only be 1 to that
        // number: there is no gap to look for.
        if (n[0] == n[2]) continue;
        QSet<qint64> presents;
        for (const QString& v : lire(QStringLiteral("SELECT group_concat(%1, ' ') FROM %2").arg(c, t))
                                    .split(u' ', Qt::SkipEmptyParts))
            presents << v.toLongLong();
        QStringList trous;
        // With 1, 2 and 4 present, 3 is reported, unless it is a payment's number in `supprimes`.
        // Receipts have no such exception. Numbers above the greatest one present are not looked
        // at.
        for (qint64 k = 1; k <= n[2].toLongLong(); ++k)
            if (!presents.contains(k) && (t == u"FSOINS" || !supprimes.contains(k)))
                trous << QString::number(k);
        if (!trous.isEmpty())
            fautes << QStringLiteral("numéros de %1 sans trou (manquent %2, que rien n'a supprimés)")
                          .arg(t, trous.join(u' '));
    }
    // Receipts and payments by their amount.
    QMap<qint64, int> recus, payes;
    // Counted rather than collected in a set, so that an amount recorded twice shows.
    for (const QString& l : lire(QStringLiteral("SELECT group_concat(Honoraires_E, ' ') FROM FSOINS"))
                                .split(u' ', Qt::SkipEmptyParts))
        ++recus[l.toLongLong()];
    for (const QString& l : lire(QStringLiteral("SELECT group_concat(Montant_E, ' ') FROM PAIEMENTS"))
                                .split(u' ', Qt::SkipEmptyParts))
        ++payes[l.toLongLong()];
    // `attendus` judges the receipts and `tapes` the payments. They differ where a terminal
    // debited another amount or a correction retyped one.
    QMap<qint64, bool> attendus;
    // The amounts somebody typed, as a payment holds them.
    QSet<qint64> tapes;
    // A receipt played again in the finishing pass appears here several times. Each pass looks at
    // the whole base, so the repeats must still have left a single record.
    for (const RecetteJouee& j : jouees) {
        const Recette& r = j.recette;
        // A series must announce its own number of entries; for a sheet's payment the success code
        // is enough.
        const bool dit = j.reponse.startsWith(r.genre == GenreRecette::Serie
                                                  ? QStringLiteral("ERR0000 OK, %1 paiement").arg(r.entrees)
                                                  : QStringLiteral("ERR0000 "));
        int presents = 0;
        for (int k = 0; k < r.entrees; ++k) {
            const qint64 u = Unites(CentimesEntree(r, k));
            attendus[u] = true;
            // A card payment carries what the terminal debited: another
            // amount than the one asked, when the terminal debited that.
            const bool carte = r.genre == GenreRecette::Reglement && r.mode == ModeRecette::Carte;
            const qint64 autre = Unites(CentimesEntree(r, k) + kEcartMontant);
            // A card payment of 500542 cents debited at 1500542 must be a payment of 150054200
            // units, while its receipt stays at 50054200.
            const bool autreDebite = carte && debites.contains(CentimesEntree(r, k) + kEcartMontant);
            tapes << (autreDebite ? autre : u);
            const int n = recus.value(u), p = payes.value(autreDebite ? autre : u);
            if (autreDebite && payes.value(u) > 0)
                fautes << QStringLiteral("%1 : paiement de %2 centimes noté au montant demandé, le terminal "
                                         "en a débité %3")
                              .arg(QString::fromStdString(Texte(r)))
                              .arg(CentimesEntree(r, k))
                              .arg(CentimesEntree(r, k) + kEcartMontant);
            if (carte && !autreDebite && payes.value(autre) > 0)
                fautes << QStringLiteral("%1 : paiement noté à %2 centimes, que le terminal n'a pas débités")
                              .arg(QString::fromStdString(Texte(r)))
                              .arg(CentimesEntree(r, k) + kEcartMontant);
            presents += n > 0;
            // Absent from both tables is accepted, as a killed or dismissed run may record
            // nothing. Once in each is accepted too; 1 and 0, 0 and 1, or 2 and 2 are not.
            if (n > 1 || p > 1 || (n == 1) != (p == 1))
                fautes << QStringLiteral("%1 : recette de %2 centimes notée %3 fois, payée %4 fois")
                              .arg(QString::fromStdString(Texte(r)))
                              .arg(CentimesEntree(r, k))
                              .arg(n)
                              .arg(p);
        }
        // The reverse is no fault: a run can record everything and be killed before it answers.
        if (dit && presents != r.entrees)
            fautes << QStringLiteral("%1 annoncé enregistré (%2), %3 recette(s) sur %4 en base")
                          .arg(QString::fromStdString(Texte(r)), j.reponse.trimmed())
                          .arg(presents)
                          .arg(r.entrees);
        // Two receipts out of three break this whatever the answer was. A sheet's payment has one
        // entry, so it cannot be half there.
        if (presents != 0 && presents != r.entrees)
            fautes << QStringLiteral("%1 enregistré à moitié : %2 recette(s) sur %3")
                          .arg(QString::fromStdString(Texte(r)))
                          .arg(presents)
                          .arg(r.entrees);
    }
    // These amounts are allowed, not required: whether they were recorded is not checked here.
    for (const qint64 c : autres) {
        attendus[Unites(c)] = true;
        tapes << Unites(c);
    }
    // A correction makes its amount valid for a payment only; a receipt at that amount is still
    // reported unless something else accounts for it.
    for (const qint64 c : modifies)
        tapes << Unites(c);
    // From the base back to what was typed: this catches rows that no played receipt would lead
    // to, such as a payment of 84300 units when 842 cents were typed.
    for (auto it = payes.cbegin(); it != payes.cend(); ++it)
        if (!tapes.contains(it.key()))
            fautes << QStringLiteral("paiement de %1 unités (%2 fois) qu'aucun poste n'a saisi")
                          .arg(it.key())
                          .arg(it.value());
    // Checked against `attendus`, so a receipt recorded at the amount debited instead of the one
    // asked is reported.
    for (auto it = recus.cbegin(); it != recus.cend(); ++it)
        if (!attendus.contains(it.key()))
            fautes << QStringLiteral("recette de %1 unités qu'aucun poste n'a saisie").arg(it.key());
    return fautes;
}

} // namespace semaine
