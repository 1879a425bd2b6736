/*
 * Finds sent lots that got no acknowledgement, asks whether to deal with them, and writes the
 * decisions back to FSE_LOT and FSE. RechercheLotsNonAcquittes builds the list,
 * ProposerReemissions puts the question, and AppliquerDecisions takes the same list with one
 * decision per position. The database carries the result onward: a lot to re-emit gets Archive =
 * 0, which the file selection looks for, and a closed lot gets an acknowledgement date, which
 * takes it out of the next search. CompteListe and MessageReemission touch no data and build texts
 * from the decisions and their result.
 */
#include "lots/Reemission.h"

#include "cards/CaissesAssurance.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "foundation/Dates.h"
#include "platform/db/Moteur.h"

namespace {

// A null field reads as an empty text, so callers can cut or compare it without a test of their
// own.
QString Texte(const db::Recordset& rs, const char* nom) {
    const db::Valeur v = rs.champ(QString::fromUtf8(nom));
    return v.estNul() ? QString() : v.texte();
}

// The suffix brings its own leading space and is read as UTF-8 for its accents: 2 with " à
// Ré-émettre" gives "2 Lots à Ré-émettre", 1 gives "1 Lot à Ré-émettre".
QString Pluriel(std::int32_t n, const char* suite) {
    return QString::number(n) + QStringLiteral(" Lot") + (n > 1 ? QStringLiteral("s") : QString()) +
           QString::fromUtf8(suite);
}

} // namespace

// The query narrows the lots, then the loop tests the first sheet and the sending delay. The 90
// days are counted on the lot's date, the 2 days on its transmission date. A failed query returns
// the same empty list as a search without result.
QList<LotNonAcquitte> RechercheLotsNonAcquittes(ContexteExecution& ctx) {
    QList<LotNonAcquitte> lots;
    const QString emetteur = parametres::LireParametre(ctx.bases, CodeParametre::NumeroEmetteurFichier);
    const QDate aujourdhui = ctx.horloge.aujourdhui();
    const db::Base& g = ctx.bases.BaseGroupe;
    db::Recordset rs;
    if (g.ouvrirRequete(QStringLiteral("SELECT * FROM FSE_LOT WHERE \"Date ARL\" = '00000000' AND "
                                       "\"No Emetteur Lot\" = ? AND \"Date LOT\" >= ? AND Archive = 1 AND "
                                       "\"Date Transmission\" <> '00000000' ORDER BY \"No Lot\""),
                        {emetteur, FormatAAAAMMJJ(aujourdhui.addDays(-kFenetreReemissionJours))}, rs,
                        db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec())
        return lots;
    for (; rs.courant(); rs.suivant()) {
        const auto id = static_cast<std::int32_t>(rs.champ(QStringLiteral("IDAuto")).entier());
        db::Recordset fse;
        if (g.ouvrirRequete(
                 QStringLiteral("SELECT Securisation, Etat FROM FSE WHERE IDLot = ? ORDER BY rowid"), {id},
                 fse, db::TypeRecordset::Snapshot)
                .echec() ||
            fse.premier().echec() || !fse.courant())
            continue;
        // The first sheet by rowid speaks for the whole lot. A null Etat drops the lot just as a
        // filled one does; an empty text lets it through. AppliquerDecisions writes AN or MA in
        // this field, so a closed lot fails here too.
        const db::Valeur etat = fse.champ(QStringLiteral("Etat"));
        if (Texte(fse, "Securisation") == u"0" || etat.estNul() || !etat.texte().isEmpty()) continue;
        const QDate envoi = LireDateTexte(FormatDateAAAAMMJJ(Texte(rs, "Date Transmission")));
        // The delay must be fully over: a lot sent on the 10th is still skipped on the 12th and is
        // proposed from the 13th.
        if (!envoi.isValid() || envoi.addDays(kDelaiReemissionJours) >= aujourdhui) continue;
        LotNonAcquitte l;
        l.IdLot = id;
        l.NoLot = Texte(rs, "No Lot");
        l.DateLot = Texte(rs, "Date Lot");
        // One text holds three codes by position: "017512345" gives Regime 01, Caisse 751 and
        // Centre 2345.
        const QString c = Texte(rs, "Coordonées");
        l.Regime = c.left(2);
        l.Caisse = c.mid(2, 3);
        l.Centre = c.mid(5, 4);
        l.NbFactures = static_cast<std::int32_t>(rs.champ(QStringLiteral("Nombre_Facture")).entier());
        l.NbReemissions = static_cast<std::int32_t>(rs.champ(QStringLiteral("NbReemissions")).entier());
        l.NomOrganisme = LireNomCaisse(ctx, l.Regime, l.Caisse, l.Centre);
        lots.append(l);
    }
    return lots;
}

bool ProposerReemissions(ContexteExecution& ctx, std::int32_t nbLots, std::int32_t nbJours) {
    if (nbLots == 0) return false;
    const QString texte =
        QStringLiteral("Il y a %1 Lot(s) de Factures Sécurisés qui n'ont pas été acquittés \r\n"
                       "depuis plus de %2 Jours \r\n\r\nSouhaitez vous gérer les ré-émissions ? ")
            .arg(nbLots)
            .arg(nbJours);
    return ctx.ihm().message({texte, QStringLiteral("Attention Lots Non Acquittés"),
                              dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
           dialogues::Reponse::Oui;
}

// Decisions are matched to lots by index, and the loop stops at the end of the shorter list. The
// result is empty on failure, which looks the same as a run where nothing had to be done, so a
// caller that must tell them apart passes ok.
ResultatReemission AppliquerDecisions(ContexteExecution& ctx, const QList<LotNonAcquitte>& lots,
                                      const QList<DecisionReemission>& decisions, bool* ok) {
    ResultatReemission r;
    const db::Base& g = ctx.bases.BaseGroupe;
    db::Espace& esp = ctx.bases.espace;
    const QString aujourdhui = FormatAAAAMMJJ(ctx.horloge.aujourdhui());
    if (ok) *ok = false;
    if (esp.commencerTransactionEcriture({&g}).echec()) return {};
    // Each failure after the transaction has begun must leave through here, so that the lots
    // already handled are undone with the one that failed.
    auto echec = [&esp] {
        esp.annulerTransaction();
        return ResultatReemission{};
    };
    for (qsizetype i = 0; i < lots.size() && i < decisions.size(); ++i) {
        const LotNonAcquitte& l = lots[i];
        int touches = 0;
        switch (decisions[i]) {
        case DecisionReemission::Reemettre:
            if (g.executer(QStringLiteral("UPDATE FSE_LOT SET Archive = 0, \"No Fichier\" = '000000', "
                                          "NbReemissions = NbReemissions + 1 WHERE IDAuto = ?"),
                           {l.IdLot}, &touches)
                    .echec())
                return echec();
            // No lot row matched, so the sheets are left alone and the lot is not counted. This
            // break leaves the switch; the loop goes on.
            if (touches == 0) break;
            // A sheet without a count starts from 0, since null + 1 would stay null in SQL.
            if (g.executer(QStringLiteral("UPDATE FSE SET NbArlNegatif = coalesce(NbArlNegatif, 0) + 1 "
                                          "WHERE IDLot = ?"),
                           {l.IdLot})
                    .echec())
                return echec();
            ++r.reemis;
            break;
        case DecisionReemission::NePlusProposer:
        case DecisionReemission::DejaReemis: {
            const QString etat = decisions[i] == DecisionReemission::NePlusProposer ? QStringLiteral("AN")
                                                                                    : QStringLiteral("MA");
            // The date on the lot ends its proposals, as the search wants '00000000' there. The
            // second statement fills touches with the number of sheets changed, so a lot without
            // sheets is closed but not listed for manual treatment.
            if (g.executer(QStringLiteral("UPDATE FSE_LOT SET \"Date ARL\" = ? WHERE IDAuto = ?"),
                           {aujourdhui, l.IdLot})
                    .echec() ||
                g.executer(QStringLiteral("UPDATE FSE SET Etat = ?, \"Date_accusé\" = ? WHERE IDLot = ?"),
                           {etat, aujourdhui, l.IdLot}, &touches)
                    .echec())
                return echec();
            if (touches > 0) r.traitementManuel.append(l.IdLot);
            break;
        }
        case DecisionReemission::RienFaire:
            break;
        }
    }
    if (esp.validerTransaction(true).echec()) return echec();
    if (ok) *ok = true;
    return r;
}

ComptesReemission CompteListe(const QList<DecisionReemission>& decisions) {
    std::int32_t total = 0, emettre = 0, supp = 0, deja = 0;
    for (const DecisionReemission d : decisions) {
        // Each comparison adds 1 or 0. RienFaire has no counter of its own and shows up in the
        // total alone: two Reemettre and one RienFaire give 3 in total, 2 to re-emit, and empty
        // texts for the other two labels.
        ++total;
        emettre += d == DecisionReemission::Reemettre;
        supp += d == DecisionReemission::NePlusProposer;
        deja += d == DecisionReemission::DejaReemis;
    }
    ComptesReemission c;
    c.total = QStringLiteral("   Sur un total de ") + QString::number(total) + QStringLiteral(" Lot") +
              (total > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" :");
    c.aEmettre =
        emettre == 0 ? QStringLiteral("Pas de Ré-émission de lot") : Pluriel(emettre, " à Ré-émettre");
    c.supp = supp == 0 ? QString() : Pluriel(supp, " à ne Plus Proposer");
    c.deja = deja == 0 ? QString() : Pluriel(deja, " sans Retraitement possible");
    return c;
}

QString MessageReemission(std::int32_t reemis) {
    if (reemis == 0) return {};
    return (reemis == 1 ? QStringLiteral("Le lot") : QStringLiteral("Les %1 lots").arg(reemis)) +
           QStringLiteral(" à ré-emettre seront traités lors de la prochaine préparation de fichier.\r\n");
}
