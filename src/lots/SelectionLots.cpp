/*
 * Selects what a formatting run works on, in two stages that share EtatFormatage: care sheets are
 * cut into lots, and stored lots are grouped into files. Both stages read rows in a fixed order
 * and open a new group when a key built from the row differs from the previous one, so the sort
 * order and the key must be changed together. The settings in etat.parametres must be filled
 * before either stage, as they supply the query values. The functions return a count, and 0 also
 * stands for a failed query.
 */
#include "lots/SelectionLots.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "lots/EtatFormatage.h"
#include "platform/db/Moteur.h"

namespace {

// Null becomes an empty text, so a missing field can still take part in a key.
QString TexteChamp(const db::Recordset& rs, const QString& nom) {
    const db::Valeur v = rs.champ(nom);
    return v.estNul() ? QString() : v.texte();
}

// The text is parsed first, so a number stored as "007" gives 7; when it does not parse, the
// field's own integer conversion is used. Null counts as 0, which gives it the same key as a
// stored 0.
std::int64_t EntierChamp(const db::Recordset& rs, const QString& nom) {
    const db::Valeur v = rs.champ(nom);
    if (v.estNul()) return 0;
    bool ok = false;
    const qint64 n = v.texte().trimmed().toLongLong(&ok);
    return ok ? n : v.entier();
}

// The table name is put into the text because SQL cannot bind an identifier; callers pass fixed
// names.
std::int32_t Maximum(ContexteExecution& ctx, const QString& table) {
    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT Max(IDAuto) AS MaxDeIDAuto FROM \"%1\"").arg(table);
    if (ctx.bases.BaseGroupe.ouvrirRequete(sql, {}, rs, db::TypeRecordset::Snapshot).echec()) return 0;
    if (rs.premier().echec() || !rs.courant()) return 0;
    // Max over an empty table still returns one row, holding null, hence this test besides the one
    // for a missing row.
    const db::Valeur v = rs.champ(QStringLiteral("MaxDeIDAuto"));
    return v.estNul() ? 0 : static_cast<std::int32_t>(v.entier());
}

// Lots into files; `cle` gives a lot's file key.
template <class Cle> std::int32_t Regrouper(ContexteExecution& ctx, EtatFormatage& etat, Cle cle) {
    // The limit is text in year, month, day order, so comparing it as text with the stored date
    // follows the calendar.
    const QString aujourdhui = FormatAAAAMMJJ(ctx.horloge.aujourdhui());
    db::Recordset rs;
    const QString sql = QStringLiteral(
        "SELECT * FROM FSE_LOT WHERE Archive = 0 AND \"No Emetteur Lot\" = ? AND \"Date LOT\" <= ? "
        "ORDER BY Norme, Regroupement, IdFichier, NbReemissions, \"No Lot\"");
    if (ctx.bases.BaseGroupe
            .ouvrirRequete(sql, {etat.parametres.NoEmetteur, aujourdhui}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant()) {
        // This return leaves ListeFichiersAFormater untouched, possibly with an earlier selection
        // in it, so callers go by the count before they read the list.
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lots a formater 0 Fichiers"));
        return 0;
    }
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture des lots a formater"));
    QList<FichierAFormater> fichiers;
    QString courante;
    bool premier = true;
    for (; rs.courant(); rs.suivant()) {
        const QString k = cle(rs);
        // The first row must open a file even if its key is empty like the initial courante;
        // otherwise fichiers.last() below would be called on an empty list.
        if (premier || k != courante) {
            premier = false;
            courante = k;
            FichierAFormater f;
            // The file's header comes from its first lot; later lots of the same key add only
            // their number, identifier and sheet count.
            f.Norme = TexteChamp(rs, QStringLiteral("Norme"));
            f.Regroupement = TexteChamp(rs, QStringLiteral("Regroupement"));
            f.MessageFichier = etat.parametres.MessageFichierB2;
            f.Coordonnees = TexteChamp(rs, QStringLiteral("Coordonées"));
            f.Regime = f.Coordonnees.left(2);
            // Characters 10 to 12 give the recipient code, while the centre code is the last three
            // characters whatever the length.
            f.CodeDestinataire = f.Coordonnees.mid(9, 3);
            f.CodeCentreInformatique = f.Coordonnees.right(3);
            f.Destinataire = TexteChamp(rs, QStringLiteral("Destinataire"));
            fichiers.append(f);
        }
        FichierAFormater& f = fichiers.last();
        f.NoLots.append(TexteChamp(rs, QStringLiteral("No Lot")));
        f.IdLots.append(static_cast<std::int32_t>(EntierChamp(rs, QStringLiteral("IDAuto"))));
        // A lot without its count adds none.
        f.NbFSE += static_cast<std::int32_t>(EntierChamp(rs, QStringLiteral("Nombre_Facture")));
    }
    etat.ListeFichiersAFormater = fichiers;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lots a formater %1 Fichiers").arg(fichiers.size()));
    return static_cast<std::int32_t>(fichiers.size());
}

} // namespace

// Sheets are sorted by grouping key and number, not by lot number, and each is compared with the
// one before it. Sheets of one grouping whose lot numbers run 1, 2, 1 therefore give three lots.
std::int32_t RechercheLotsAFormater(ContexteExecution& ctx, EtatFormatage& etat) {
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Sql Recherche FSE a formater"));
    db::Recordset rs;
    // The fields a lot is made of, not the sheets' invoices: sorting them
    // would copy every invoice.
    const QString sql = QStringLiteral(
        "SELECT No_Facture, Regroupement, \"No Lot\", Securisation, NbArlNegatif, Monnaie, ModeFSE, "
        "\"Tiers payant\" FROM FSE WHERE substr(Regroupement, 1, 9) = ? AND Archive = 0 AND DiffererEnvoi = "
        "0 "
        "AND \"Date Facture\" <= ? ORDER BY Regroupement, No_Facture");
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture des FSE a formater "));
    if (ctx.bases.BaseGroupe
            .ouvrirRequete(sql, {etat.parametres.NoFacturationPS, FormatAAAAMMJJ(ctx.horloge.aujourdhui())},
                           rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant()) {
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lots a Formater : 0 Lots "));
        return 0;
    }
    QList<LotAFormater> lots;
    QString courante;
    bool premier = true;
    for (; rs.courant(); rs.suivant()) {
        const QString regroupement = TexteChamp(rs, QStringLiteral("Regroupement"));
        // Lot number 7 with grouping "ABC" gives the key "007ABC".
        const QString cle =
            QString::number(EntierChamp(rs, QStringLiteral("No Lot"))).rightJustified(3, u'0') + regroupement;
        // A lot holds at most 999 sheets (its count has 3 digits): the
        // sheets of one grouping beyond that go into the next lots, in order.
        if (premier || cle != courante || lots.last().NbFSE() >= kFacturesParLotMaxi) {
            premier = false;
            courante = cle;
            LotAFormater l;
            // These values are read from the sheet that opens the lot and stand for the whole lot;
            // later sheets add only their invoice number. ArlNegatif is thus true when that first
            // sheet has a non-zero count.
            l.Securisation = TexteChamp(rs, QStringLiteral("Securisation"));
            l.Regroupement = regroupement;
            l.ArlNegatif = EntierChamp(rs, QStringLiteral("NbArlNegatif")) != 0;
            l.Monnaie = TexteChamp(rs, QStringLiteral("Monnaie"));
            l.ModeFSE = TexteChamp(rs, QStringLiteral("ModeFSE"));
            l.TiersPayant = TexteChamp(rs, QStringLiteral("Tiers payant"));
            lots.append(l);
        }
        lots.last().NoFactures.append(TexteChamp(rs, QStringLiteral("No_Facture")));
    }
    // The count is a 16-bit number in the old program; more lots than that
    // in one run are left for the next run.
    if (lots.size() > 32767) lots.resize(32767);
    etat.ListeLotsAFormater = lots;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lots a Formater : %1 Lots ").arg(lots.size()));
    return static_cast<std::int32_t>(lots.size());
}

std::int32_t RechercheFichierAFormater(ContexteExecution& ctx, EtatFormatage& etat) {
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Sql de recherche des LOT a regrouper en fichier "));
    return Regrouper(ctx, etat, [](const db::Recordset& rs) {
        // The padding keeps the two numbers apart: file 1 with 12 re-emissions gives "00000112"
        // and file 11 with 2 gives "00001102", where both would end in "112" without it. A longer
        // number is not cut.
        return TexteChamp(rs, QStringLiteral("Norme")) + TexteChamp(rs, QStringLiteral("Regroupement")) +
               QString::number(EntierChamp(rs, QStringLiteral("IdFichier"))).rightJustified(6, u'0') +
               QString::number(EntierChamp(rs, QStringLiteral("NbReemissions"))).rightJustified(2, u'0');
    });
}

std::int32_t RechercheFichierAFormaterOCT(ContexteExecution& ctx, EtatFormatage& etat) {
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Sql de recherche des LOT a regrouper en fichier Pour SANTEFFI"));
    return Regrouper(ctx, etat, [](const db::Recordset& rs) {
        // The query keeps a single emitter, so the norm alone separates files here. It is also the
        // first sort column, so lots of one norm follow each other.
        return TexteChamp(rs, QStringLiteral("Norme")) + TexteChamp(rs, QStringLiteral("No Emetteur Lot"));
    });
}

std::int32_t RechercheFichiers(ContexteExecution& ctx, EtatFormatage& etat) {
    const int type = etat.parametres.typeNumerique();
    // Types 6 and 9 group by norm; any other value takes the finer grouping.
    return type == 6 || type == 9 ? RechercheFichierAFormaterOCT(ctx, etat)
                                  : RechercheFichierAFormater(ctx, etat);
}

std::int32_t DernierIDLot(ContexteExecution& ctx) {
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Recherche du Dernier No LOT"));
    return Maximum(ctx, QStringLiteral("FSE_LOT"));
}

// A failed query gives 0 too, so 0 does not prove that the table is empty.
std::int32_t DernierIDFichier(ContexteExecution& ctx) {
    return Maximum(ctx, QStringLiteral("FICHIER_RSS"));
}
