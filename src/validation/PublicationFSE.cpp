#include "validation/PublicationFSE.h"

#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/Trace.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "validation/FichierFAC.h"

#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>
#include <utility>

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

// `raison`: why it was not written, when known; `garde`: its text waits in
// the records for a later run.
QString ReponseSansFAC(std::int32_t numero, const QString& raison = {}, bool garde = false) {
    return QStringLiteral("ERR0999 Facture %1 enregistrée, fichier B_SFC.FAC ").arg(numero) +
           TexteNonEcrit(raison, garde);
}

// B_SFC.FAC as the stored sheet leaves it, its text or no file, then the
// answer, which does not say the file is there when it is not.
RemiseHote RemiseDe(const PublicationFSE& p, bool garde = false) {
    RemiseHote r;
    if (p.avecFichierFAC && !p.donnees.isEmpty())
        r.remplacer(kFichierFAC, p.donnees);
    else
        r.supprimer(kFichierFAC);
    r.remplacer(NomFichierReponse(p.commande), TexteReponse({p.reponse}),
                p.avecFichierFAC ? std::optional(TexteReponse({ReponseSansFAC(p.numero, p.raisonFAC, garde)}))
                                 : std::nullopt);
    return r;
}

// A publication as FSE_A_PUBLIER's row keeps it.
PublicationFSE PublicationEnregistree(const db::Recordset& rs) {
    PublicationFSE p;
    p.numero = static_cast<std::int32_t>(rs.champ(QStringLiteral("NoFacture")).entier());
    p.commande = rs.champ(QStringLiteral("Commande")).texte();
    p.empreinte = rs.champ(QStringLiteral("Empreinte")).texte();
    p.reponse = rs.champ(QStringLiteral("Reponse")).texte();
    p.donnees = rs.champ(QStringLiteral("Donnees")).texte();
    p.avecFichierFAC = rs.champ(QStringLiteral("AvecFAC")).entier() != 0;
    p.fichierFACPret = !(p.avecFichierFAC && p.donnees.isEmpty());
    p.remise = RemiseDe(p);
    return p;
}

} // namespace

QString EmpreinteParametresFeuille(const QString& repEchange) {
    // The host's file itself: a link is no sheet of his.
    const int fd = OuvrirFichierRegulier(repEchange + QStringLiteral("B_SFC.PAR"), Liens::Refuses);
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
    p.reponse = reponse;
    p.donnees = texteFAC;
    p.remise = RemiseDe(p);
    PreparerRemise(ctx.requete, p.remise);
    if (p.avecFichierFAC && p.remise.textes.first().temporaire.isEmpty()) {
        // The FSE is stored either way; a host that reads no B_SFC.FAC must
        // not be told that it may. Its text stays in the record, for a later
        // hand-over to write once the name takes it.
        p.fichierFACPret = false;
        p.raisonFAC = p.remise.textes.first().raison;
        AbandonnerRemise(p.remise);
        p.reponse = ReponseSansFAC(numero, p.raisonFAC);
        p.remise = RemiseDe(p);
        PreparerRemise(ctx.requete, p.remise);
    }
    return p;
}

db::Erreur EnregistrerPublication(ContexteExecution& ctx, PublicationFSE& p) {
    const db::Base& locale = ctx.bases.BaseLocale;
    // Made by the storage's own commit, not one of its own: a commit costs
    // four disk syncs. Its definition is undone alone when it fails.
    if (locale.ouverte() && !locale.lectureSeule() && !TableExiste(locale))
        if (const db::Erreur e = locale.creerTable(TablePublications()); e.echec())
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Table %1 non créée : %2").arg(kTable, e.description));
    // A base that cannot hold the record (read-only, an older program's)
    // still stores the sheet: the files are then written after the commit,
    // as before.
    if (!TableExiste(locale)) return {};
    if (p.avecFichierFAC && !p.fichierFACPret) {
        // Recorded with the sheet: the answer may say that its text waits.
        p.reponse = ReponseSansFAC(p.numero, p.raisonFAC, true);
        p.remise.textes.last().texte = TexteReponse({p.reponse});
        p.remise.textes.last().texteSiIncomplet = p.remise.textes.last().texte;
        AbandonnerFichier(std::exchange(p.remise.textes.last().temporaire, QString()));
    }
    if (const db::Erreur e = EnregistrerRemise(ctx.bases, ctx.requete, ctx.horloge, p.remise); e.echec())
        return e;
    return locale.executer(
        QStringLiteral("INSERT INTO \"%1\" (NoFacture, Commande, Empreinte, Reponse, Donnees, AvecFAC) "
                       "VALUES (?, ?, ?, ?, ?, ?)")
            .arg(kTable),
        {p.numero, p.commande, p.empreinte, p.reponse, p.donnees, p.avecFichierFAC ? -1 : 0});
}

void AbandonnerPublication(PublicationFSE& p) {
    AbandonnerRemise(p.remise);
}

bool Publier(ContexteExecution& ctx, PublicationFSE& p) {
    // B_SFC.FAC first: once the answer says the sheet is stored, its data
    // file is there.
    RemettreFichiers(ctx.bases, ctx.requete, ctx.horloge, p.remise);
    const bool facEcrit =
        !p.avecFichierFAC || (p.fichierFACPret && p.remise.textes.first().issue == IssueTexte::Ecrit);
    if (p.avecFichierFAC && facEcrit)
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Ecriture de ") + CheminFAC(ctx) + QStringLiteral(" effectuée"));
    if (!facEcrit && p.fichierFACPret) p.reponse = ReponseSansFAC(p.numero);
    if (p.remise.textes.last().issue == IssueTexte::NonEcrit)
        EcrireReponse(ctx.requete, ctx.horloge, {p.reponse});
    else
        NoterReponse(ctx.requete, {p.reponse}, true);
    return facEcrit;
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
    QList<PublicationFSE> memeFeuille;
    for (; rs.courant(); rs.suivant()) {
        PublicationFSE p = PublicationEnregistree(rs);
        if (p.commande == r.CodeCommande && !empreinte.isEmpty() && p.empreinte == empreinte)
            memeFeuille.append(std::move(p));
    }
    rs.fermer();
    // Its files were written once already; they are this run's answer now,
    // as the host may have taken them since.
    for (PublicationFSE& p : memeFeuille) {
        EcrireTrace(
            ctx.requete, ctx.horloge,
            QStringLiteral("Publication de la FSE %1 stockée par une exécution interrompue").arg(p.numero));
        Publier(ctx, p);
    }
    if (!memeFeuille.isEmpty())
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Feuille déjà stockée : réponse et B_SFC.FAC écrits, rien d'autre"));
    return !memeFeuille.isEmpty();
}

void OublierPublications(ContexteExecution& ctx) {
    const db::Base& locale = ctx.bases.BaseLocale;
    if (TableExiste(locale)) locale.executer(QStringLiteral("DELETE FROM \"%1\"").arg(kTable));
}

void ConvertirPublicationsAnciennes(db::BasesOuvertes& bases, const EtatRequete& requete,
                                    const Horloge& horloge) {
    const db::Base& locale = bases.BaseLocale;
    // Once the records' table exists, every row here has its files recorded
    // beside it by the same commit.
    if (!TableExiste(locale) || locale.lectureSeule() || TableRemisesExiste(locale)) return;
    db::Recordset rs;
    if (locale.ouvrirRequete(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(kTable), {}, rs)
            .echec())
        return;
    QList<PublicationFSE> anciennes;
    for (; rs.courant(); rs.suivant())
        anciennes.append(PublicationEnregistree(rs));
    rs.fermer();
    if (anciennes.isEmpty()) return;
    db::Espace& espace = bases.espace;
    if (espace.commencerTransactionEcriture({&locale}).echec()) return;
    for (PublicationFSE& p : anciennes) {
        EcrireTrace(
            requete, horloge,
            QStringLiteral("Publication de la FSE %1 stockée par une exécution interrompue").arg(p.numero));
        if (EnregistrerRemise(bases, requete, horloge, p.remise).echec()) {
            espace.annulerTransaction();
            return;
        }
    }
    if (espace.validerTransaction(true).echec()) espace.annulerTransaction();
}
