#include "printing/TravauxImpression.h"

#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "printing/Impressions.h"
#include "printing/TableEditionFSE.h"

namespace {

void avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.message({texte + QStringLiteral("\r\nImpression abandonnée."), titre, dialogues::Icone::Exclamation,
                 dialogues::Boutons::OK, 0});
}

QString simplifie(QString sql) {
    sql = sql.simplified();
    while (sql.endsWith(u';'))
        sql.chop(1);
    return sql.trimmed();
}

// Makes sure the report's query is there, and says so when it cannot be.
bool requetePrete(ContexteExecution& ctx, const QString& nom, const QString& titre) {
    const db::Erreur e = AssurerRequete(ctx.bases.BaseGroupe, nom, TexteRequeteEtat(nom));
    if (e.ok()) return true;
    ctx.ihm().message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description), titre,
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    return false;
}

bool imprimer(ContexteExecution& ctx, qint16 type, CodeParametre codeDestination,
              const ParametresEtat& parametres) {
    QString destination = parametres::LireParametre(ctx.bases, codeDestination);
    QString repEtats = ctx.requete.RepApplication;
    QString repBase = ctx.requete.RepBaseGroupe;
    return ImprimerEtat(ctx, type, destination, repEtats, repBase, parametres);
}

// The printed number of a stored sheet: nine digits.
QString neufChiffres(qint32 numero) {
    return QString::number(numero).rightJustified(9, u'0');
}

// A report of the run's rows of TABLE_EDITION_FSE, which go once it is
// printed (the engine has read them by then).
bool imprimerEdition(ContexteExecution& ctx, qint16 type, CodeParametre code, const QString& numero) {
    const bool imprime = imprimer(ctx, type, code,
                                  {{QStringLiteral("NoFSE"), db::Valeur(numero)},
                                   {QStringLiteral("Edition"), db::Valeur(CleEditionFSE(ctx))}});
    ViderEditionFSE(ctx);
    return imprime;
}

bool imprimerFeuille(ContexteExecution& ctx, const QString& numero, qint16& type, const QString& titre) {
    if (!requetePrete(ctx, kRequeteFSEManuelle, titre)) return false;
    CodeParametre code = CodeParametre::ImprimanteQuittances;
    if (type != kEtatInfosFeuille) {
        type = kEtatFeuilleDeSoins;
        code = CodeParametre::ImprimanteCerfa;
    }
    return imprimerEdition(ctx, type, code, numero);
}

} // namespace

QString TexteRequeteEtat(const QString& nom) {
    // The rows of one sheet or lot are picked by the report's parameters.
    if (nom == kRequeteFacture) return QStringLiteral("SELECT EditionFacture.* FROM EditionFacture");
    if (nom == kRequeteBordereau) return QStringLiteral("SELECT ETAT_TRANSMISSION.* FROM ETAT_TRANSMISSION");
    if (nom == kRequeteFSEManuelle)
        return QStringLiteral("SELECT TABLE_EDITION_FSE.* FROM TABLE_EDITION_FSE");
    return {};
}

db::Erreur AssurerRequete(const db::Base& base, const QString& nom, const QString& sql) {
    bool estRequete = false;
    const QString reel = base.nomReel(nom, &estRequete);
    if (!reel.isEmpty() && estRequete) {
        QString actuel;
        if (base.texteRequete(reel, actuel).ok() && simplifie(actuel) == simplifie(sql)) return {};
        if (const db::Erreur e = base.supprimerRequete(reel); e.echec()) return e;
    }
    return base.creerRequete(nom, sql);
}

bool ImprimerQuittance(ContexteExecution& ctx, qint32 numero) {
    const QString titre = QStringLiteral("Impression de quittance");
    if (!bases::ExisteEnregistrement(ctx.bases, QStringLiteral("EditionFacture"), QStringLiteral("NoFeuille"),
                                     QString(), numero)) {
        ctx.ihm().message(
            {QStringLiteral("Impossible de trouver la quittance à imprimer.\r\nImpression abandonnée."),
             titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        return false;
    }
    if (!requetePrete(ctx, kRequeteFacture, titre)) return false;
    return imprimer(ctx, kEtatQuittance, CodeParametre::ImprimanteQuittances,
                    {{QStringLiteral("NoFeuille"), db::Valeur(numero)}});
}

bool ImprimerBordereauLot(ContexteExecution& ctx, qint32 idFichier, qint32 idLot) {
    const QString titre = QStringLiteral("Impression de bordereau");
    const QString table = QStringLiteral("ETAT_TRANSMISSION");
    if (!bases::ExisteEnregistrement(ctx.bases, table, QStringLiteral("IdFichier"), QString(), idFichier)) {
        avertir(ctx.ihm(),
                QStringLiteral("Impossible de trouver le bordereau à imprimer ! (Fichier B2 Non Trouvé)"),
                titre);
        return false;
    }
    if (idLot != 0 &&
        !bases::ExisteEnregistrement(ctx.bases, table, QStringLiteral("IdLot"), QString(), idLot)) {
        avertir(ctx.ihm(), QStringLiteral("Impossible de trouver le bordereau à imprimer ! (Lot Non Trouvé)"),
                titre);
        return false;
    }
    if (!requetePrete(ctx, kRequeteBordereau, titre)) return false;
    ParametresEtat parametres{{QStringLiteral("IdFichier"), db::Valeur(idFichier)}};
    if (idLot != 0) parametres.append({QStringLiteral("IdLot"), db::Valeur(idLot)});
    return imprimer(ctx, kEtatBordereau, CodeParametre::ImprimanteBordereaux, parametres);
}

bool ImprimerBordereauPeriode(ContexteExecution& ctx, const QDate& debut, const QDate& fin,
                              QString& destination) {
    if (!requetePrete(ctx, kRequeteBordereau, QStringLiteral("Impression de bordereau"))) return false;
    QString repEtats = ctx.requete.RepApplication;
    QString repBase = ctx.requete.RepBaseGroupe;
    // The period goes to the report, never into the shared query's text.
    return ImprimerEtat(ctx, kEtatBordereau, destination, repEtats, repBase,
                        {{QStringLiteral("DateLotDebut"), db::Valeur(debut)},
                         {QStringLiteral("DateLotFin"), db::Valeur(fin)}});
}

bool ImprimerFeuilleDeSoins(ContexteExecution& ctx, const QByteArray& groupes, const InfosEditionFSE& infos,
                            bool duplicata, const QString& numero, qint16& type) {
    const QString texte = numero.isEmpty() ? QStringLiteral("0") : numero;
    const QString titre = QStringLiteral("Impression de la Feuille de Soins");
    if (!RemplitTableEditionFSE(ctx, texte, duplicata, groupes, infos)) {
        avertir(ctx.ihm(), QStringLiteral("Problème survenu pendant la préparation de l'impression."), titre);
        return false;
    }
    return imprimerFeuille(ctx, texte, type, titre);
}

bool ImprimerQuittanceFSE(ContexteExecution& ctx, qint32 numero, bool duplicata, qint16& type) {
    const QString texte = neufChiffres(numero);
    const QString titre = QStringLiteral("Impression de quittance");
    if (!PrepareEditionFSE(ctx, texte, duplicata)) {
        avertir(ctx.ihm(), QStringLiteral("Impossible de trouver la facture à imprimer."), titre);
        return false;
    }
    return imprimerFeuille(ctx, texte, type, titre);
}

bool ImprimerBonExamen(ContexteExecution& ctx, qint32 numero) {
    const QString texte = neufChiffres(numero);
    const QString titre = QStringLiteral("Impression de bon d'examen");
    if (!PrepareEditionFSE(ctx, texte, false)) {
        avertir(ctx.ihm(),
                QStringLiteral("Impossible de trouver la facture correspondant au bon d'examen à imprimer."),
                titre);
        return false;
    }
    if (!requetePrete(ctx, kRequeteFSEManuelle, titre)) return false;
    return imprimerEdition(ctx, kEtatBonExamen, CodeParametre::ImprimanteQuittances, texte);
}
