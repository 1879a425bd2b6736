/*
 * Serves the screens that handle the complementary insurer's rules: it lists the rules of both
 * bases, deletes an own rule with what depends on it, tests whether a query gives rows, shows a
 * pick list and normalises an insurer's identifier. The public functions do not call one another
 * and keep no state between calls; they share only the bases and dialogs they are given. The
 * deletion reads the links and asks its question before it opens the transaction, so that a
 * refusal has nothing to undo.
 */
#include "tariff/ReglesAMC.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/SpecialitesPS.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace {

using dialogues::Icone;

// No key (no regime asked for) or no list admits the rule. For "@18@", the list "@01@18@" admits
// and "-@01@18@" refuses; the latter admits "@02@".
bool RegimeAdmis(const QString& regimes, const QString& cle) {
    if (cle.isEmpty() || regimes.isEmpty()) return true;
    return regimes.contains(cle) != regimes.startsWith(u'-');
}

// The rules of one base in code order; false when the table cannot be read
// (after its message) or holds no rule.
bool ChargerBase(const db::Base& base, bool propres, dialogues::Dialogues& ihm, QList<LigneRegleAMC>& liste,
                 const QString& cle, bool marquer) {
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(base, QStringLiteral("AMC_Liste_REGLES"), rs);
    if (e.echec()) {
        ihm.information(QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                        propres ? QStringLiteral("Lecture des règles de calcul AMC saisies par le PS")
                                : QStringLiteral("Lecture des règles de calcul AMC du dictionnaire"),
                        Icone::Exclamation);
        return false;
    }
    // An empty table adds nothing and says nothing.
    if (rs.premier().echec() || !rs.courant()) return false;
    for (; rs.courant(); rs.suivant()) {
        // Rows refused here do not change the result: a table whose rules are all filtered out
        // still returns true with nothing appended.
        if (!RegimeAdmis(rs.champ(QStringLiteral("Regimes")).texte().trimmed(), cle)) continue;
        const QString libelle = rs.champ(QStringLiteral("Libelle Regle")).texte();
        liste.append({(propres && marquer ? QStringLiteral("(*) ") : QString()) + libelle,
                      static_cast<std::int32_t>(rs.champ(QStringLiteral("Code Regle")).entier())});
    }
    return true;
}

} // namespace

bool ChargeListeReglesAMC(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                          QList<LigneRegleAMC>& liste, std::int16_t regime, std::int16_t sources,
                          bool marquer) {
    // Two digits between "@", as in the stored lists: regime 1 gives "@01@". A negative regime
    // gives an empty key, which admits every rule.
    const QString cle =
        regime >= 0 ? u'@' + QString::number(regime).rightJustified(2, u'0') + u'@' : QString();
    bool ok = true;
    if (sources & kReglesDictionnaire)
        ok = ChargerBase(bases.BaseDico, false, ihm, liste, cle, marquer) && ok;
    // The sources are bits, so 3 reads both bases. ChargerBase stands before "&& ok" so that the
    // own rules are still read after the dictionary failed; the other way round they would be
    // skipped.
    if (sources & kReglesPropres) ok = ChargerBase(bases.BaseGroupe, true, ihm, liste, cle, marquer) && ok;
    return ok;
}

// A failed query and an empty result look the same to the caller. SupprimeRegleAMC must tell them
// apart and so runs its own query.
bool RequeteVide(const db::Base& groupe, const QString& sql, const QList<db::Valeur>& parametres) {
    db::Recordset rs;
    if (groupe.ouvrirRequete(sql, parametres, rs).echec()) return true;
    return !rs.courant();
}

bool SupprimeRegleAMC(db::BasesOuvertes& bases, dialogues::Dialogues& ihm, std::int16_t code) {
    // Codes below 10000 belong to the dictionary and are refused without a message.
    if (code < kPremiereRegleAMCPropre) return false;
    const db::Base& groupe = bases.BaseGroupe;
    const auto echec = [&ihm](const db::Erreur& e) {
        ihm.information(QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                        QStringLiteral("Erreur"), Icone::Exclamation);
        return false;
    };
    const QString liens = QStringLiteral("FROM AMC_Organismes WHERE [Code Regle] = ? OR [Code Regle2] = ?");
    // A link query that cannot run says nothing of the links: deleting the
    // rule then would leave insurer numbers naming a rule that is gone.
    db::Recordset rs;
    if (const db::Erreur e = groupe.ouvrirRequete(QStringLiteral("SELECT * ") + liens, {code, code}, rs);
        e.echec())
        return echec(e);
    const bool lie = rs.courant();
    rs.fermer();
    // Stays true when no link was found: the link deletion then still runs and removes nothing, or
    // a link added since the query.
    bool avecLiens = true;
    if (lie) {
        const dialogues::Reponse r = ihm.message(
            {QStringLiteral(
                 "La règle est reliée à certains N° d'organismes.\r\nSupprimer également les liaisons ?"),
             QStringLiteral("Suppression de la règle N° %1").arg(code), Icone::Question,
             dialogues::Boutons::OuiNonAnnuler});
        // Cancel leaves before any transaction is open. "No" goes on but leaves the link rows in
        // place.
        if (r == dialogues::Reponse::Annuler) return false;
        avecLiens = r == dialogues::Reponse::Oui;
    }
    // The rule, its elements and its links go together or not at all.
    db::Erreur e = bases.espace.commencerTransactionEcriture({&groupe});
    // Each step runs only if the one before succeeded, so e still holds the first error when it is
    // shown at the end.
    if (e.ok())
        e = groupe.executer(QStringLiteral("DELETE FROM AMC_Liste_REGLES WHERE [Code Regle] = ?"), {code});
    if (e.ok()) e = groupe.executer(QStringLiteral("DELETE FROM AMC_REGLES WHERE [Code Regle] = ?"), {code});
    if (e.ok() && avecLiens) e = groupe.executer(QStringLiteral("DELETE ") + liens, {code, code});
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.ok()) return true;
    // The failure may be that of opening the transaction itself, in which case there is none to
    // cancel; hence the test on the level.
    if (bases.espace.niveauTransaction() > 0) bases.espace.annulerTransaction();
    return echec(e);
}

QString SelectionDansTable(ContexteExecution& ctx, const QString& table, const QString& titre,
                           const QString& etiquette) {
    std::unique_ptr<QObject> liste = CreerFenetre(ctx, QStringLiteral("SelectionListe"));
    if (!liste || !ctx.dialogues) return {};
    // The window is driven by property names: titles and rows go in before it is shown,
    // bValidationOk and lCodeSelec are read after. A renamed property would break the exchange
    // without a compile error.
    liste->setProperty("sTitreFen", titre);
    liste->setProperty("sTitre", etiquette);
    QStringList lignes;
    ChargeListeTable(ctx, lignes, table, titre);
    liste->setProperty("lignes", lignes);
    ctx.ihm().fenetre(*liste);
    if (!liste->property("bValidationOk").toBool()) return {};
    return QString::number(liste->property("lCodeSelec").toInt());
}

QString FormatIdentificationMutuelle(const QString& identifiant, bool completerParBlancs) {
    // Case, accents and outer blanks go first, so " m " is recognised as "M".
    const QString s = MajusculesSansAccents(identifiant).trimmed();
    if (s == u"M" || s == u"R") return completerParBlancs ? s.rightJustified(10, u' ') : s;
    // "123456" becomes "0000123456", a longer identifier keeps its last ten characters
    // ("123456789012" gives "3456789012"), and an empty one becomes ten zeros.
    return s.size() > 10 ? s.right(10) : s.rightJustified(10, u'0');
}
