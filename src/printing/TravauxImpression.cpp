/*
 * Prints care sheets, receipts, examination slips and lot slips by one path: the data the report
 * reads is checked or filled, the saved query is put in place, then imprimer or ImprimerEtat sends
 * the report to its destination. A step that fails returns false before the next one starts.
 * Receipts and file or lot slips read stored rows and only check that one exists; the period slip
 * goes straight to the query. Forms, information sheets and examination slips first fill
 * TABLE_EDITION_FSE, and imprimerEdition removes the run's rows afterwards. The query texts stay
 * fixed, so the report parameters alone choose the rows.
 */
#include "printing/TravauxImpression.h"

#include "common/Bases.h"
#include "common/EtatRequete.h"
#include "common/Parametres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "printing/Impressions.h"
#include "printing/TableEditionFSE.h"

namespace {

void avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.message({texte + QStringLiteral("\r\nImpression abandonnée."), titre, dialogues::Icone::Exclamation,
                 dialogues::Boutons::OK, 0});
}

// Brings a query text to a form fit for comparison: "SELECT *\r\nFROM T ;" first becomes "SELECT *
// FROM T ;", then loses its semicolon, and the last trim takes the space left before it. Upper and
// lower case still count as different.
QString simplifie(QString sql) {
    sql = sql.simplified();
    while (sql.endsWith(u';'))
        sql.chop(1);
    return sql.trimmed();
}

// Makes sure the report's query is there, and says so when it cannot be.
bool requetePrete(const ServicesImpression& s, const QString& nom, const QString& titre) {
    return RequeteEtatPrete(s.ihm, s.bases.BaseGroupe, nom, TexteRequeteEtat(nom), titre);
}

bool imprimer(const ServicesImpression& s, qint16 type, CodeParametre codeDestination,
              const ParametresEtat& parametres) {
    // A local copy: if ImprimerEtat changes the destination, the change ends here, whereas
    // ImprimerBordereauPeriode hands it back to its caller.
    QString destination = parametres::LireParametre(s.bases, codeDestination);
    QString repEtats = s.requete.RepApplication;
    QString repBase = s.requete.RepBaseGroupe;
    return ImprimerEtat(s, type, destination, repEtats, repBase, parametres);
}

// The printed number of a stored sheet: nine digits.
QString neufChiffres(qint32 numero) {
    // 1234 gives "000001234"; a number longer than nine digits is kept whole. The same text must
    // serve to fill the table and to select from it, or the report finds no row.
    return QString::number(numero).rightJustified(9, u'0');
}

// A report of the run's rows of TABLE_EDITION_FSE, which go once it is
// printed (the engine has read them by then).
bool imprimerEdition(const ServicesImpression& s, qint16 type, CodeParametre code, const QString& numero) {
    // Both parameters are needed: NoFSE picks the sheet, and the run's key keeps out the rows
    // another workstation may have made for the same number.
    const bool imprime = imprimer(s, type, code,
                                  {{QStringLiteral("NoFSE"), db::Valeur(numero)},
                                   {QStringLiteral("Edition"), db::Valeur(CleEditionFSE(s.impressions))}});
    // Done whether or not the print succeeded, so a refused print leaves no rows behind; the
    // result is kept beforehand for the return.
    ViderEditionFSE(s.impressions, s.bases);
    return imprime;
}

// `type` is read and written. 18 stays 18 and goes to the receipt printer; any other value, 0 for
// instance, becomes 5 and goes to the Cerfa printer. It is left as given when the query cannot be
// made ready. The rows must already be in the table under `numero`.
bool imprimerFeuille(const ServicesImpression& s, const QString& numero, qint16& type, const QString& titre) {
    if (!requetePrete(s, kRequeteFSEManuelle, titre)) return false;
    CodeParametre code = CodeParametre::ImprimanteQuittances;
    if (type != kEtatInfosFeuille) {
        type = kEtatFeuilleDeSoins;
        code = CodeParametre::ImprimanteCerfa;
    }
    return imprimerEdition(s, type, code, numero);
}

} // namespace

// Names are matched exactly, and an unlisted one gives an empty text: a new report query needs its
// line here before requetePrete can install it.
QString TexteRequeteEtat(const QString& nom) {
    // The rows of one sheet or lot are picked by the report's parameters.
    if (nom == kRequeteFacture) return QStringLiteral("SELECT EditionFacture.* FROM EditionFacture");
    if (nom == kRequeteBordereau) return QStringLiteral("SELECT ETAT_TRANSMISSION.* FROM ETAT_TRANSMISSION");
    if (nom == kRequeteFSEManuelle)
        return QStringLiteral("SELECT TABLE_EDITION_FSE.* FROM TABLE_EDITION_FSE");
    return {};
}

// Compares before touching anything, so a query that is already right is neither deleted nor
// rewritten. A stored text that cannot be read counts as different. The flag from nomReel matters:
// an object of that name that is not a query is never deleted.
db::Erreur AssurerRequete(const db::Base& base, const QString& nom, const QString& sql) {
    bool estRequete = false;
    const QString reel = base.nomReel(nom, &estRequete);
    if (!reel.isEmpty() && estRequete) {
        QString actuel;
        if (base.texteRequete(reel, actuel).ok() && simplifie(actuel) == simplifie(sql)) return {};
        // A failed deletion stops here with its own error, as creating the query under a name
        // still taken would hide the real cause.
        if (const db::Erreur e = base.supprimerRequete(reel); e.echec()) return e;
    }
    return base.creerRequete(nom, sql);
}

bool RequeteEtatPrete(dialogues::Dialogues& ihm, const db::Base& base, const QString& nom, const QString& sql,
                      const QString& titre) {
    const db::Erreur e = AssurerRequete(base, nom, sql);
    if (e.ok()) return true;
    avertir(ihm, QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description), titre);
    return false;
}

bool ImprimerQuittance(const ServicesImpression& s, qint32 numero) {
    const QString titre = QStringLiteral("Impression de quittance");
    if (!bases::ExisteEnregistrement(s.bases, QStringLiteral("EditionFacture"), QStringLiteral("NoFeuille"),
                                     QString(), numero)) {
        s.ihm.message(
            {QStringLiteral("Impossible de trouver la quittance à imprimer.\r\nImpression abandonnée."),
             titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        return false;
    }
    if (!requetePrete(s, kRequeteFacture, titre)) return false;
    return imprimer(s, kEtatQuittance, CodeParametre::ImprimanteQuittances,
                    {{QStringLiteral("NoFeuille"), db::Valeur(numero)}});
}

bool ImprimerBordereauLot(const ServicesImpression& s, qint32 idFichier, qint32 idLot) {
    const QString titre = QStringLiteral("Impression de bordereau");
    const QString table = QStringLiteral("ETAT_TRANSMISSION");
    if (!bases::ExisteEnregistrement(s.bases, table, QStringLiteral("IdFichier"), QString(), idFichier)) {
        avertir(s.ihm,
                QStringLiteral("Impossible de trouver le bordereau à imprimer ! (Fichier B2 Non Trouvé)"),
                titre);
        return false;
    }
    if (idLot != 0 &&
        !bases::ExisteEnregistrement(s.bases, table, QStringLiteral("IdLot"), QString(), idLot)) {
        avertir(s.ihm, QStringLiteral("Impossible de trouver le bordereau à imprimer ! (Lot Non Trouvé)"),
                titre);
        return false;
    }
    if (!requetePrete(s, kRequeteBordereau, titre)) return false;
    ParametresEtat parametres{{QStringLiteral("IdFichier"), db::Valeur(idFichier)}};
    // The lot is passed only when there is one: file 12 with lot 0 sends IdFichier = 12 alone,
    // while file 12 with lot 3 sends both. Passing 0 would ask for a lot numbered 0 instead of the
    // whole file.
    if (idLot != 0) parametres.append({QStringLiteral("IdLot"), db::Valeur(idLot)});
    return imprimer(s, kEtatBordereau, CodeParametre::ImprimanteBordereaux, parametres);
}

// Does not check that the period holds a lot: that is left to the report. The destination comes
// from the caller, not from PARAMETRES, and goes by reference to ImprimerEtat.
bool ImprimerBordereauPeriode(const ServicesImpression& s, const QDate& debut, const QDate& fin,
                              QString& destination) {
    if (!requetePrete(s, kRequeteBordereau, QStringLiteral("Impression de bordereau"))) return false;
    QString repEtats = s.requete.RepApplication;
    QString repBase = s.requete.RepBaseGroupe;
    // The period goes to the report, never into the shared query's text.
    return ImprimerEtat(s, kEtatBordereau, destination, repEtats, repBase,
                        {{QStringLiteral("DateLotDebut"), db::Valeur(debut)},
                         {QStringLiteral("DateLotFin"), db::Valeur(fin)}});
}

bool ImprimerFeuilleDeSoins(const ServicesImpression& s, const QByteArray& groupes,
                            const InfosEditionFSE& infos, bool duplicata, const QString& numero,
                            qint16& type) {
    // Used for the rows and for the report's NoFSE alike, so that they match. The number is taken
    // as given, without the padding to nine digits that stored sheets get.
    const QString texte = numero.isEmpty() ? QStringLiteral("0") : numero;
    const QString titre = QStringLiteral("Impression de la Feuille de Soins");
    if (!RemplitTableEditionFSE(s.impressions, s.bases, s.ihm, texte, duplicata, groupes, infos)) {
        avertir(s.ihm, QStringLiteral("Problème survenu pendant la préparation de l'impression."), titre);
        return false;
    }
    return imprimerFeuille(s, texte, type, titre);
}

bool ImprimerQuittanceFSE(const ServicesImpression& s, qint32 numero, bool duplicata, qint16& type) {
    const QString texte = neufChiffres(numero);
    const QString titre = QStringLiteral("Impression de quittance");
    // Reads the stored sheet and fills the run's rows; imprimerFeuille then works as it does for a
    // sheet held in memory.
    if (!PrepareEditionFSE(s.impressions, s.bases, s.ihm, texte, duplicata)) {
        avertir(s.ihm, QStringLiteral("Impossible de trouver la facture à imprimer."), titre);
        return false;
    }
    return imprimerFeuille(s, texte, type, titre);
}

// Shares the table and the query of the care-sheet form; only the report type and the printer
// differ. The rows are never marked as a duplicate, hence the fixed false.
bool ImprimerBonExamen(const ServicesImpression& s, qint32 numero) {
    const QString texte = neufChiffres(numero);
    const QString titre = QStringLiteral("Impression de bon d'examen");
    if (!PrepareEditionFSE(s.impressions, s.bases, s.ihm, texte, false)) {
        avertir(s.ihm,
                QStringLiteral("Impossible de trouver la facture correspondant au bon d'examen à imprimer."),
                titre);
        return false;
    }
    if (!requetePrete(s, kRequeteFSEManuelle, titre)) return false;
    return imprimerEdition(s, kEtatBonExamen, CodeParametre::ImprimanteQuittances, texte);
}
