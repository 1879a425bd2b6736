#include "validation/PublicationFSE.h"

#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/Trace.h"
#include "platform/db/Moteur.h"
#include "validation/FichierFAC.h"

#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>

namespace {

const QString kTable = QStringLiteral("FSE_A_PUBLIER");

db::DefinitionTable TablePublications() {
    const auto champ = [](const char* nom, db::TypeChamp type, int taille = 0) {
        db::DefinitionChamp c;
        c.nom = QString::fromLatin1(nom);
        c.type = type;
        c.taille = taille;
        return c;
    };
    db::DefinitionTable t;
    t.nom = kTable;
    t.champs = {champ("NoFacture", db::TypeChamp::Long),      champ("Commande", db::TypeChamp::Texte, 3),
                champ("Empreinte", db::TypeChamp::Texte, 64), champ("Reponse", db::TypeChamp::Texte, 255),
                champ("Donnees", db::TypeChamp::Memo),        champ("AvecFAC", db::TypeChamp::OuiNon)};
    return t;
}

bool TableExiste(const db::Base& b) {
    return b.ouverte() && !b.nomReel(kTable).isEmpty();
}

QString CheminFAC(const ContexteExecution& ctx) {
    return ctx.requete.RepEchange + kFichierFAC;
}

QString FichierReponse(const QString& commande) {
    return QStringLiteral("B_") + commande + QStringLiteral(".REP");
}

// B_SFC.FAC as the stored sheet left it: its text, or no file.
bool EcrireFAC(ContexteExecution& ctx, bool avecFAC, const QString& donnees) {
    if (!avecFAC || donnees.isEmpty()) {
        QFile::remove(CheminFAC(ctx));
        return !avecFAC;
    }
    return EcrireFichier(CheminFAC(ctx), donnees);
}

} // namespace

QString EmpreinteParametresFeuille(const QString& repEchange) {
    const int fd = OuvrirFichierRegulier(repEchange + QStringLiteral("B_SFC.PAR"));
    if (fd < 0) return {};
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

PublicationFSE PreparerPublication(ContexteExecution& ctx, std::int32_t numero, const QString& reponse,
                                   const QString& texteFAC) {
    PublicationFSE p;
    p.numero = numero;
    p.commande = ctx.requete.CodeCommande;
    p.empreinte = EmpreinteParametresFeuille(ctx.requete.RepEchange);
    p.avecFichierFAC = !texteFAC.isEmpty();
    p.fichierFACPret = true;
    if (p.avecFichierFAC) {
        if (const auto t = PreparerFichier(CheminFAC(ctx), texteFAC)) {
            p.temporaireFAC = *t;
            p.donnees = texteFAC;
        } else {
            p.fichierFACPret = false;
        }
    }
    // The FSE is stored either way; a host that reads no B_SFC.FAC must not
    // be told that it may.
    p.reponse =
        p.fichierFACPret
            ? reponse
            : QStringLiteral("ERR0999 Facture %1 enregistrée, fichier B_SFC.FAC non écrit").arg(numero);
    if (const auto t = PreparerFichier(CheminReponse(ctx.requete), TexteReponse({p.reponse})))
        p.temporaireReponse = *t;
    return p;
}

db::Erreur EnregistrerPublication(ContexteExecution& ctx, const PublicationFSE& p) {
    const db::Base& locale = ctx.bases.BaseLocale;
    // Made by the storage's own commit, not one of its own: a commit costs
    // four disk syncs. Its definition is undone alone when it fails.
    if (locale.ouverte() && !locale.lectureSeule() && !TableExiste(locale))
        if (const db::Erreur e = locale.creerTable(TablePublications()); e.echec())
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Table %1 non créée : %2").arg(kTable, e.description));
    // A base that cannot hold the record (read-only, an older program's)
    // still stores the sheet: the answer is then written after the commit,
    // as before.
    if (!TableExiste(locale)) return {};
    return locale.executer(
        QStringLiteral("INSERT INTO \"%1\" (NoFacture, Commande, Empreinte, Reponse, Donnees, AvecFAC) "
                       "VALUES (?, ?, ?, ?, ?, ?)")
            .arg(kTable),
        {p.numero, p.commande, p.empreinte, p.reponse, p.donnees, p.avecFichierFAC ? -1 : 0});
}

void AbandonnerPublication(PublicationFSE& p) {
    AbandonnerFichier(p.temporaireFAC);
    AbandonnerFichier(p.temporaireReponse);
    p.temporaireFAC.clear();
    p.temporaireReponse.clear();
}

bool Publier(ContexteExecution& ctx, PublicationFSE& p) {
    // B_SFC.FAC first: once the answer says the sheet is stored, its data
    // file is there.
    bool facEcrit = p.fichierFACPret;
    if (!p.temporaireFAC.isEmpty()) {
        facEcrit = PublierFichier(p.temporaireFAC, CheminFAC(ctx));
        if (facEcrit)
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Ecriture de ") + CheminFAC(ctx) + QStringLiteral(" effectuée"));
    } else {
        QFile::remove(CheminFAC(ctx));
    }
    if (!facEcrit && p.avecFichierFAC)
        p.reponse =
            QStringLiteral("ERR0999 Facture %1 enregistrée, fichier B_SFC.FAC non écrit").arg(p.numero);
    // The prepared answer said the file would be there.
    const bool reponseJuste = !(p.avecFichierFAC && p.fichierFACPret && !facEcrit);
    const bool reponsePubliee = !p.temporaireReponse.isEmpty() && reponseJuste &&
                                PublierFichier(p.temporaireReponse, CheminReponse(ctx.requete));
    if (reponsePubliee) {
        NoterReponse(ctx.requete, {p.reponse}, true);
    } else {
        AbandonnerFichier(p.temporaireReponse);
        EcrireReponse(ctx.requete, ctx.horloge, {p.reponse});
    }
    p.temporaireFAC.clear();
    p.temporaireReponse.clear();
    return facEcrit || !p.avecFichierFAC;
}

bool ReprendrePublications(ContexteExecution& ctx) {
    EtatRequete& r = ctx.requete;
    const db::Base& locale = ctx.bases.BaseLocale;
    if (!TableExiste(locale)) return false;
    db::Recordset rs;
    if (locale.ouvrirRequete(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(kTable), {}, rs)
            .echec())
        return false;
    const QString empreinte = EmpreinteParametresFeuille(r.RepEchange);
    bool memeFeuille = false;
    for (; rs.courant(); rs.suivant()) {
        const qint64 numero = rs.champ(QStringLiteral("NoFacture")).entier();
        const QString commande = rs.champ(QStringLiteral("Commande")).texte();
        const QString reponse = rs.champ(QStringLiteral("Reponse")).texte();
        const bool avecFAC = rs.champ(QStringLiteral("AvecFAC")).entier() != 0;
        EcrireTrace(
            ctx.requete, ctx.horloge,
            QStringLiteral("Publication de la FSE %1 stockée par une exécution interrompue").arg(numero));
        const bool facEcrit = EcrireFAC(ctx, avecFAC, rs.champ(QStringLiteral("Donnees")).texte());
        const QString ligne =
            facEcrit
                ? reponse
                : QStringLiteral("ERR0999 Facture %1 enregistrée, fichier B_SFC.FAC non écrit").arg(numero);
        const bool meme = commande == r.CodeCommande && !empreinte.isEmpty() &&
                          rs.champ(QStringLiteral("Empreinte")).texte() == empreinte;
        if (meme) {
            EcrireReponse(ctx.requete, ctx.horloge, {ligne}, FichierReponse(commande));
        } else {
            // Not this run's answer: the file is written, the run's own
            // answer is still to come.
            EcrireFichier(CheminReponse(r, FichierReponse(commande)), TexteReponse({ligne}));
        }
        memeFeuille = memeFeuille || meme;
    }
    rs.fermer();
    if (memeFeuille)
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Feuille déjà stockée : réponse et B_SFC.FAC écrits, rien d'autre"));
    return memeFeuille;
}

void OublierPublications(ContexteExecution& ctx) {
    const db::Base& locale = ctx.bases.BaseLocale;
    if (TableExiste(locale)) locale.executer(QStringLiteral("DELETE FROM \"%1\"").arg(kTable));
}
