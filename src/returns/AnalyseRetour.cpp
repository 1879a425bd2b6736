/*
 * Brings one return file into the group base and ends with a status code. The bytes are read once
 * and fingerprinted; a file whose fingerprint is unknown is decoded before any transaction opens.
 * A write transaction then looks the fingerprint up again, writes the rows and claims the
 * B_XMD.FAC lines, which are handed over after the commit. Copying and removing the file come
 * last, so an interrupted run is resumed by reading the same file again. The RETOURS_IMPORTES row
 * is the state shared between runs and workstations, and it decides what remains to be done.
 */
#include "returns/AnalyseRetour.h"

#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierBorne.h"
#include "common/IssueIncertaineHote.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "returns/AidesRetours.h"
#include "returns/EnregistrementsNoemie.h"
#include "returns/SauvegardeRetours.h"
#include "returns/TablesRetours.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace retours {

namespace {

const QString kImportes = QString::fromLatin1(kTableRetoursImportes);
const QString kFichierFACRetours = QStringLiteral("B_XMD.FAC");
const QString kTitreIssueIncertaine = QStringLiteral("Enregistrement du fichier retour");

// A return file is read whole to be analysed. The mail networks store
// returns of up to about 95 MB (an entry of 128 MB in base64): one they
// stored must not be left unapplied for its size, so the bound is above
// that, and far above any return a practice receives.
constexpr qint64 kTailleMaxFichierRetour = 128LL * 1024 * 1024;

// One test serves both the reception folder and the copy prefix, so the two cannot disagree about
// the network in use.
bool KitPartenaires(const db::BasesOuvertes& bases) {
    return parametres::LireParametreLong(bases, CodeParametre::ReseauMessagerie) == 3;
}

QString PrefixeCopies(const db::BasesOuvertes& bases) {
    return KitPartenaires(bases) ? QStringLiteral("Noe_") : QStringLiteral("Rt_");
}

// An empty folder stays empty: adding the bar would turn the current directory into the root.
QString AvecBarre(QString dossier) {
    if (!dossier.isEmpty() && !dossier.endsWith(u'/')) dossier += u'/';
    return dossier;
}

} // namespace

// Builds the folder with the same prefix and clock as AnalyseFichierRetour, which starts from the
// directory it is given. The two name the same folder when that directory is the one read here, so
// a change to the prefix or the year must go through the shared helpers.
QString DossierCopiesRetours(ContexteExecution& ctx) {
    const QString recus =
        KitPartenaires(ctx.bases)
            ? LireParamTransfert(ctx.requete, ctx.ihm(), QStringLiteral("RECEP_NOE"))
            : parametres::LireParametre(ctx.bases, CodeParametre::DossierPreparationFichiers);
    return DossierSauvegarde(AvecBarre(recus.trimmed()), PrefixeCopies(ctx.bases), ctx.horloge.aujourdhui());
}

// Returns success at once when the table is there, so it can be called before each analysis. It
// runs outside the import's transaction.
db::Erreur CreerTableRetoursImportes(const db::Base& g) {
    if (!g.nomReel(kImportes).isEmpty()) return {};
    if (const db::Erreur e = g.executer(
            QStringLiteral(
                "CREATE TABLE \"%1\" (\"Empreinte\" TEXT(64) NOT NULL, \"Nom Fichier\" TEXT(255), "
                "\"Date Import\" DATETIME, \"Lignes FAC\" LONGTEXT, \"FAC Ecrit\" SMALLINT DEFAULT 0)")
                .arg(kImportes));
        e.echec())
        return e;
    // With this index the engine refuses a second row for one fingerprint, even if a caller's own
    // check were passed.
    return g.executer(
        QStringLiteral("CREATE UNIQUE INDEX \"%1.PrimaryKey\" ON \"%1\" (\"Empreinte\")").arg(kImportes));
}

namespace {

// What the base remembers of a file. The default values mean "never imported", which LireImport
// relies on when it finds no row.
struct Import {
    bool trouve = false;
    QString lignesFAC;
    bool facEcrit = false;
};

// A missing row is not an error: the call succeeds and leaves `i` untouched. The caller must
// therefore pass a fresh Import, or an earlier answer would be taken for this one.
db::Erreur LireImport(const db::Base& g, const QString& empreinte, Import& i) {
    db::Recordset rs;
    if (const db::Erreur e =
            g.ouvrirRequete(QStringLiteral("SELECT * FROM \"%1\" WHERE \"Empreinte\" = ?").arg(kImportes),
                            {empreinte}, rs, db::TypeRecordset::Snapshot);
        e.echec())
        return e;
    if (rs.premier().echec() || !rs.courant()) return {};
    i.trouve = true;
    i.lignesFAC = rs.champ(QStringLiteral("Lignes FAC")).texte();
    i.facEcrit = rs.champ(QStringLiteral("FAC Ecrit")).entier() != 0;
    return {};
}

// The rows of the file in the open transaction; the B_XMD.FAC lines out.
db::Erreur EcrireLignes(const ServicesRetours& s, bool accuse, QString& fac,
                        const noemie::DecodageNOEMIE* decodage, const QByteArray& reponse) {
    const db::Base& g = s.bases->BaseGroupe;
    if (accuse) {
        for (const GroupeInformation& gr : GroupesDeReponse(reponse)) {
            // Other groups of the answer are passed over. An answer without a group 31 writes no
            // row and still succeeds, so the file is recorded as imported.
            if (gr.numero != 31) continue;
            GroupeARL31 g31;
            g31.champs = ChampsDeGroupe(gr.donnees);
            if (const db::Erreur e = EcrireLigneARL(g, g31); e.echec()) return e;
        }
        return {};
    }
    // `decodage` is read only on this path and must not be null when `accuse` is false. The first
    // error stops the loop; the rows already written go with the caller's rollback.
    for (const noemie::RetourNOEMIE& r : decodage->retours) {
        // Reference "900" marks a rejection; any other return is taken as a payment. A line joins
        // `fac` once its row is written, so the text follows the order of the rows.
        if (r.Reference == u"900") {
            if (const db::Erreur e = EcrireRejetNOEMIE(g, r); e.echec()) return e;
            fac += LigneRejetFAC(r) + QStringLiteral("\r\n");
        } else {
            if (const db::Erreur e = EcrirePaiement(g, r, *s.horloge); e.echec()) return e;
            fac += LignePaiementFAC(r) + QStringLiteral("\r\n");
        }
    }
    return {};
}

} // namespace

// The pointers and the lambdas refer to `ctx`, which must outlive the services returned.
// `rapporter` stays empty here: a caller that wants lines in its answer sets it afterwards.
ServicesRetours ServicesDuContexte(ContexteExecution& ctx) {
    ServicesRetours s;
    s.bases = &ctx.bases;
    s.ihm = &ctx.ihm();
    s.horloge = &ctx.horloge;
    s.repEchange = ctx.requete.RepEchange;
    s.requete = &ctx.requete;
    s.tracer = [&ctx](const QString& t) { TraceTransfert(ctx.requete, ctx.horloge, t); };
    s.traduireARL = [&ctx](const QByteArray& entree, QByteArray& sortie) {
        return Traduire_ARL(ctx, 1, entree, sortie).code;
    };
    // Left empty when the setting is off; AnalyseFichierRetour tests it before calling.
    if (VisuGroupesSSV(ctx.requete))
        s.afficherGroupes = [&ctx](const QByteArray& t) { AfficherGroupeInfo(ctx.communs, t); };
    return s;
}

// The fingerprint is looked up twice: here first to spare a useless decoding, then inside the
// transaction, where the answer counts. The returns before that transaction record nothing of the
// file as imported, so a later reading starts afresh.
std::int32_t AnalyseFichierRetour(const ServicesRetours& s, const QString& repertoire,
                                  const QString& nomFichier, QString& listeFichiersARL, db::Erreur* doute) {
    db::BasesOuvertes& bases = *s.bases;
    const db::Base& g = bases.BaseGroupe;
    const bool listeRSP = parametres::LireParametreEntier(bases, CodeParametre::ImprimerRSPNoemie) == 1;
    const QString chemin = repertoire + nomFichier;

    const std::optional<QByteArray> lu = LireFichierBorne(chemin, kTailleMaxFichierRetour);
    if (!lu && !QFileInfo::exists(chemin)) {
        // Listed, then taken by another workstation sharing the directory,
        // which imports it (once: the import is claimed in its transaction).
        s.tracer(QStringLiteral("Analyse NOEMIE : fichier ") + chemin +
                 QStringLiteral(" traité par un autre poste"));
        return 0;
    }
    if (!lu) {
        s.tracer(QStringLiteral("Analyse NOEMIE : fichier illisible ") + chemin);
        return kEchecSauvegarde;
    }
    const QByteArray& contenu = *lu;
    QByteArray texte = contenu;
    // A last byte above 127 is dropped from the text to decode, while `contenu` keeps it, so the
    // fingerprint and the copy cover the exact bytes received. The cast is needed where char is
    // signed: byte 200 would otherwise compare as -56.
    if (!texte.isEmpty() && static_cast<unsigned char>(texte.back()) > 127) texte.chop(1);
    // Offsets 47 and 48 tell an acknowledgement from a NOEMIE return. In a shorter file mid()
    // gives less than two bytes, so the file goes to the NOEMIE decoder.
    const bool accuse = texte.mid(47, 2) == "AR";
    // Taken once, so the year of the folder and the date in the copy's name agree when the run
    // passes midnight.
    const QDate jour = s.horloge->aujourdhui();

    if (const db::Erreur e = CreerTableRetoursImportes(g); e.echec()) {
        s.tracer(QStringLiteral("Analyse NOEMIE : ") + e.description);
        return kErreurBase;
    }
    // SHA-256 in hexadecimal makes 64 characters, the width of the "Empreinte" column. The name
    // plays no part: the same bytes under another name are the same import.
    const QString empreinte =
        QString::fromLatin1(QCryptographicHash::hash(contenu, QCryptographicHash::Sha256).toHex());
    Import import;
    if (const db::Erreur e = LireImport(g, empreinte, import); e.echec()) {
        s.tracer(QStringLiteral("Analyse NOEMIE : ") + e.description);
        return kErreurBase;
    }

    QByteArray reponse;
    noemie::DecodageNOEMIE decodage;
    // A file already recorded skips the decoding and goes on to the lines still to claim and to
    // the backup an earlier run may have missed.
    if (!import.trouve) {
        if (accuse) {
            const QByteArray entree = CoderGroupeChamps(30, {texte});
            if (s.afficherGroupes) s.afficherGroupes(entree);
            const std::int32_t code = s.traduireARL(entree, reponse);
            // Leaving here records nothing, so the acknowledgement is translated again at the next
            // reading.
            if (code != 0) {
                s.tracer(QStringLiteral("Anomalie  &H") + QString::number(code, 16).toUpper() +
                         QStringLiteral(" Traduire Arl du fichier ") + repertoire + nomFichier);
                return code;
            }
        } else {
            decodage = noemie::DecodageBufferNOEMIE(texte, *s.horloge, [&bases] {
                return parametres::LireParametreLong(bases, CodeParametre::NePasFiltrerEntites) == 1;
            });
            if (decodage.sequencementIncomplet || !decodage.anomalie.isEmpty()) {
                // A file cut short, or holding a record that cannot be
                // trusted, is set aside whole: none of its returns is
                // written (none half-read, none read as 0), so none is
                // missing once the insurer sends it again.
                if (decodage.sequencementIncomplet)
                    for (const QString& l : noemie::LignesTraceSequencement(decodage))
                        s.tracer(l);
                if (!decodage.anomalie.isEmpty())
                    s.tracer(QStringLiteral("Fichier ") + chemin + QStringLiteral(" : ") + decodage.anomalie);
                const QString cible = NomSauvegarde(
                    DossierSauvegarde(repertoire, QStringLiteral("Endommage_"), jour), nomFichier, jour);
                // The bytes as read are copied, last byte included. No fingerprint is recorded,
                // and the result is the same whether or not the move succeeds.
                const bool deplace = CopierPuisSupprimer(chemin, contenu, cible);
                s.tracer(QStringLiteral("Fichier endommagé ") + chemin +
                         (deplace ? QStringLiteral(" mis de côté : ") + cible
                                  : QStringLiteral(" laissé en place (copie impossible)")));
                s.ihm->information(noemie::MessageFichierEndommage(decodage), kTitreProgramme,
                                   dialogues::Icone::Aucune);
                return kFichierEndommage;
            }
        }
    }

    // The import and its B_XMD.FAC lines are claimed in one write
    // transaction: of the workstations that read one return (a shared
    // teletransmission directory), one writes its rows and one records the
    // lines for its exchange directory, handed over once committed; another
    // never writes lines already claimed.
    const bool decode = !import.trouve;
    RemiseHote remise;
    if (const db::Erreur e = bases.espace.commencerTransactionEcriture({&g, &bases.BaseLocale}); e.echec()) {
        s.tracer(QStringLiteral("Analyse NOEMIE : ") + e.description);
        return kErreurBase;
    }
    import = {};
    // Another workstation may have recorded the file since the first lookup. What was decoded here
    // is then dropped and the recorded row is followed instead.
    db::Erreur e = LireImport(g, empreinte, import);
    if (e.ok() && !import.trouve) {
        // The first lookup found the import, so nothing was decoded. If the row has vanished
        // since, an error is raised: going on would record the file as imported without its rows.
        if (!decode) {
            e.numero = db::code::PasEnregistrementCourant;
            e.description = QStringLiteral("import du fichier introuvable");
        } else {
            QString fac;
            e = EcrireLignes(s, accuse, fac, &decodage, reponse);
            if (e.ok())
                e = g.executer(
                    QStringLiteral("INSERT INTO \"%1\" (\"Empreinte\", \"Nom Fichier\", \"Date Import\", "
                                   "\"Lignes FAC\", \"FAC Ecrit\") VALUES (?, ?, ?, ?, 1)")
                        .arg(kImportes),
                    {empreinte, nomFichier, s.horloge->maintenant(), fac});
            // An acknowledgement gives no line, so there is nothing to hand over for it.
            if (!fac.isEmpty()) remise.ajouter(kFichierFACRetours, fac);
        }
    } else if (e.ok() && !import.facEcrit) {
        // Imported by an earlier run killed before it wrote the lines.
        int touchees = 0;
        // The test on 0 and the count of rows touched settle who hands the lines over: the run
        // that changes the flag gets 1, a later one gets 0 and adds nothing.
        e = g.executer(QStringLiteral("UPDATE \"%1\" SET \"FAC Ecrit\" = 1 WHERE \"Empreinte\" = ? AND "
                                      "\"FAC Ecrit\" = 0")
                           .arg(kImportes),
                       {empreinte}, &touchees);
        if (e.ok() && touchees == 1 && !import.lignesFAC.isEmpty())
            remise.ajouter(kFichierFACRetours, import.lignesFAC);
    }
    // Recorded before the commit, so that the lines to hand over stand or fall with the rows.
    if (e.ok()) e = EnregistrerRemise(bases, *s.requete, *s.horloge, remise);
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.echec()) {
        bases.espace.annulerTransaction();
        // Only hidden files go: the record of the lines, committed or not
        // with the rows, tells the next run.
        AbandonnerRemise(remise);
        s.tracer(QStringLiteral("Analyse NOEMIE : ") + e.description + QStringLiteral(" (fichier ") + chemin +
                 QStringLiteral(" laissé en place)"));
        if (!db::issueIncertaine(e)) return kErreurBase;
        // Maybe imported: never said "not recorded". The file stays: its
        // fingerprint, read again, tells whether to import it.
        if (doute) *doute = e;
        DireIssueIncertaine(*s.ihm, e, kTitreIssueIncertaine);
        if (s.rapporter)
            s.rapporter(QStringLiteral("  Le fichier retour ") + nomFichier + QStringLiteral(" : ") +
                        e.description);
        return kIssueIncertaine;
    }
    // A failed handover does not change the result: the rows are committed, and the file goes on
    // to its backup.
    if (!remise.textes.isEmpty() && !RemettreFichiers(bases, *s.requete, *s.horloge, remise)) {
        s.tracer(QStringLiteral("Analyse NOEMIE : B_XMD.FAC non écrit, les lignes le seront à la prochaine "
                                "exécution"));
        // The host reads the answer: the lines it waits for are not there.
        for (const TexteRemis& t : remise.textes)
            if (t.fichier == kFichierFACRetours && t.issue == IssueTexte::NonEcrit && s.rapporter)
                s.rapporter(QStringLiteral("Fichier ") + kFichierFACRetours + u' ' +
                            TexteNonEcrit(t.raison, t.enAttente));
    }

    const QString prefixe = PrefixeCopies(bases);
    const QString candidat =
        NomSauvegarde(DossierSauvegarde(repertoire, prefixe, jour), nomFichier, jour, &contenu);
    // Comes after the commit. If the copy fails, the import stands; the next reading finds the
    // fingerprint and has just the copy to finish.
    if (!CopierPuisSupprimer(chemin, contenu, candidat)) {
        s.tracer(QStringLiteral("Analyse NOEMIE : Anomalie pendant la copie du fichier ") + repertoire +
                 nomFichier);
        return kEchecSauvegarde;
    }
    // The copy is examined, since the file itself has been removed by now.
    if (listeRSP && EstFichierNoemieRSP(candidat)) {
        if (!listeFichiersARL.isEmpty()) listeFichiersARL += u'|';
        listeFichiersARL += candidat;
    }
    s.tracer(QStringLiteral("Transfert de ") + repertoire + nomFichier + QStringLiteral(" -> ") + candidat);
    return 0;
}

} // namespace retours
