/*
 * Walks the five sub-folders an Intranet kit fills with received files and deals with each file
 * according to its folder. ARL and RSP files are copied into the teletransmission directory, ANR
 * notices are searched for a failed delivery, and the rest are stored as service messages. For
 * returns and service messages the companion header file is read first: it resets and refills the
 * session's trace zones, which the report, the copy and the database trace then use. The kit's
 * pair of files is deleted last. A return that cannot be copied ends the whole run, while a
 * service message that cannot be stored only leaves its own pair behind.
 */
#include "transmission/AnalyseReceptionOCT.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "transmission/AidesTransmission.h"
#include "transmission/AnalyseReception.h"
#include "transmission/AvisNonRemise.h"
#include "transmission/MessagesService.h"
#include "transmission/RequetesIntranet.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportIntranet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

const QString kTitreCopie = QStringLiteral("Attention Traitement Retours Terminé");

// Finds the first occurrence of the key, case included, and returns what follows, untrimmed; empty
// when the key is absent. With "From: a\nTo: b" and LF, "From: " gives debut 6 and fin 7, so "a";
// "To: " finds no line end after it and takes the rest of the text, "b".
QString Valeur(const QString& texte, const QString& cle, const QString& finLigne) {
    const qsizetype k = texte.indexOf(cle);
    if (k < 0) return {};
    const qsizetype debut = k + cle.size();
    // The first character after the key is always taken, a line end too.
    const qsizetype fin = debut < texte.size() ? texte.indexOf(finLigne, debut + 1) : -1;
    return fin < 0 ? texte.mid(debut) : texte.mid(debut, fin - debut);
}

// One data file waiting in the kit's folder. The directory ends with "/", so that joining it to
// the name gives a usable path.
struct Entree {
    QString genre;
    QString nom;
    QString repertoire;
};

// The header's name is the data file's with its last character replaced: "R0001.TXT" gives
// "R0001.TXE". The listing relies on the same rule to leave headers out.
QString Entete(const QString& nom) {
    return nom.chopped(1) + u'E';
}

// Removes the pair, so it must come after everything that still reads either file. The results of
// the removals are not looked at: a data file without a header goes through the same way.
void Supprimer(SessionTransmission& s, const Entree& e) {
    s.Ajout_Trace(QStringLiteral("Delete : ") + e.repertoire + e.nom);
    QFile::remove(e.repertoire + e.nom);
    QFile::remove(e.repertoire + Entete(e.nom));
}

// False when the analysis must stop (a return could not be saved).
bool SauverRetour(SessionTransmission& s, const Entree& e) {
    ContexteExecution& ctx = s.contexte();
    std::int32_t id = 0;
    // Read before the report and the copy, because it resets the zones: the description reported
    // next and the saved path set further down would otherwise be lost or belong to the previous
    // file.
    const bool entete = TraitementEnteteSMTP_SanteSurf(s, e.repertoire, Entete(e.nom), id);
    s.Ajout_Rapport(QStringLiteral("Réception d'un Message ") + s.zones.ContentDescription, true);
    const QString rep = s.parametres.RepTeletransmission;
    const QString cible = rep + NomRetourOCT(rep, e.nom, s.parametres.ExtensionRetour);
    // On failure nothing has been deleted yet: the pair stays in the kit's folder and is listed
    // again by the next analysis.
    if (!CopierFichierEntier(e.repertoire + e.nom, cible)) {
        ctx.ihm().message({QStringLiteral("Problème dans la Copie de ") + e.repertoire + e.nom +
                               QStringLiteral("\rVers ") + cible,
                           kTitreCopie, dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        return false;
    }
    s.zones.Sauvegarde = cible;
    // A return whose header could not be read is still saved and removed, but gets no trace, since
    // the zones hold nothing about it.
    if (entete) WriteTRACE(ctx, s.zones, s.InReplyTo, true);
    Supprimer(s, e);
    return true;
}

// Searches the notice and its header as one text, the notice first, so a field is found in
// whichever file holds it; a file that cannot be read adds nothing. Line ends are first brought to
// LF and then to CR LF, so that existing CR LF pairs do not end up with a doubled CR, the
// character at which DecodeBufferRecu_INTSTD stops.
void AvisDeRemise(SessionTransmission& s, const Entree& e) {
    QString texte;
    for (const QString& nom : {e.nom, Entete(e.nom)})
        if (const auto o = LireTexteDuKit(e.repertoire + nom)) texte += cp1252::decoder(*o);
    // The kit's files may end their lines with LF alone: each value stops
    // at its own line.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    const QString action = DecodeBufferRecu_INTSTD(texte, QStringLiteral("Action: "));
    // Only the first six characters count, in any case, so "failed (unknown user)" is treated as a
    // failure. Other actions lead to no reprocessing.
    if (action.left(6).toUpper() == u"FAILED") {
        const QString reste = DecodeBufferRecu_INTSTD(texte, QStringLiteral("Subject: SV131000/"));
        if (!reste.isEmpty()) {
            // The search key has already removed "SV131000/", so the emitter number is the first
            // 14 characters left. The prefix is put back for the reprocessing, which is given the
            // whole subject.
            if (reste.left(14) == s.parametres.NoEmetteur) {
                s.Ajout_Rapport(QStringLiteral("Réception d'un Rapport de Délivrance : ") + action, true);
                RetraitementMessageAvisNonRemise(s, QStringLiteral("SV131000/") + reste);
            } else {
                s.Ajout_Rapport(QStringLiteral("Réception d'un Rapport de Délivrance : "), true);
                s.Ajout_Rapport(QStringLiteral("Pour Emetteur : ") + reste.left(14), true);
            }
        }
    }
    Supprimer(s, e);
}

// `typeService` belongs to the caller's loop and carries the kind from one message to the next.
// MDS is listed before VIR, so the VIR folder gives kind 3 by itself only when no MDS message came
// first.
void MessageService(SessionTransmission& s, const Entree& e, std::int32_t& typeService) {
    ContexteExecution& ctx = s.contexte();
    std::int32_t id = 0;
    TraitementEnteteSMTP_SanteSurf(s, e.repertoire, Entete(e.nom), id);
    s.Ajout_Rapport(QStringLiteral("Réception d'un Message ") + s.zones.ContentDescription, true);
    // A description none of the three keeps the kind of the message
    // before; before any, the kind of the folder it came from.
    if (const std::int32_t t = TypeMessageServiceDe(s.zones.ContentDescription); t != 0)
        typeService = t;
    else if (typeService == 0)
        typeService = e.genre == u"VIR" ? 3 : 2;
    const QString chemin = e.repertoire + e.nom;
    // Checked again here because the listing was made before the first file was handled, and the
    // file may have gone or been replaced by a link since.
    if (!QFileInfo(chemin).isFile() || QFileInfo(chemin).isSymLink() ||
        !Memo_Messages_Service(ctx, s.parametres.RepTeletransmission, s.zones, s.zones.Subject, id, chemin,
                               QString(), s.zones.From, typeService)) {
        // Kept in the kit's folder rather than lost.
        s.Ajout_Rapport(QStringLiteral("Enregistrement du message de service impossible : ") + chemin +
                            QStringLiteral(" reste en attente"),
                        true);
        // Nothing is deleted, and the caller goes on with the next file.
        return;
    }
    Supprimer(s, e);
}

} // namespace

// With "ABCD.RSP" and extension "RET", the base is "ABCD" and the names tried are "ABCD0.RET",
// "ABCD1.RET" and so on. A name of four characters or fewer leaves an empty base, giving "0.RET".
// The name is only found free, not reserved.
QString NomRetourOCT(const QString& repertoire, const QString& nom, const QString& extension) {
    const QString base = nom.size() > 4 ? nom.chopped(4) : QString();
    // No upper bound: a hundredth name taken gives the next counter rather
    // than writing over a return not yet processed.
    for (int i = 0;; ++i) {
        const QString n = base + QString::number(i) + u'.' + extension;
        if (!FichierOuLienPresent(repertoire + n)) return n;
    }
}

bool TraitementEnteteSMTP_SanteSurf(SessionTransmission& s, const QString& repertoire, const QString& nom,
                                    std::int32_t& idFichier) {
    ContexteExecution& ctx = s.contexte();
    // Reset before the file is opened, so that a missing header leaves empty zones rather than
    // those of the previous message.
    RAZ_ZonesTrace(s.zones);
    s.InReplyTo.clear();
    idFichier = 0;
    const auto octets = LireTexteDuKit(repertoire + nom);
    if (!octets) {
        TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Pas de  fichier Entete") + nom);
        return false;
    }
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Traitement du fichier ") + nom);
    TraceTransfert(ctx.requete, ctx.horloge,
                   QStringLiteral("Longueur du fichier ") + nom + QStringLiteral(" : ") +
                       QString::number(octets->size()));
    const QString texte = cp1252::decoder(*octets);
    const QString fin = s.type() == 7 ? QStringLiteral("\n") : QStringLiteral("\r\n");
    s.zones.From = Valeur(texte, QStringLiteral("From: "), fin);
    s.zones.To = Valeur(texte, QStringLiteral("To: "), fin);
    s.zones.Subject = Valeur(texte, QStringLiteral("Subject: "), fin);
    s.zones.ContentType = Valeur(texte, QStringLiteral("Content-Type: "), fin);
    s.zones.ContentDescription = Valeur(texte, QStringLiteral("Content-Description: "), fin);
    s.zones.AttachedFile = s.type() == 8 ? repertoire + nom.mid(2) : QString();
    s.InReplyTo = Valeur(texte, QStringLiteral("In-Reply-To: "), fin).trimmed();
    idFichier = IdFichierInReplyTo(ctx.bases.BaseGroupe, s.InReplyTo);
    // Without a match the identifier keeps its reset value instead of becoming "0".
    if (idFichier != 0) s.zones.IdentFichier = QString::number(idFichier);
    return true;
}

void AnalyseReception_OCT_SANTESURF(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    s.Ajout_Trace(QStringLiteral("Fonction Analyse OCT : Recherche des Fichiers de Retours "));
    QString sesam = LireRepertoireSesamIntranet();
    if (sesam.isEmpty()) {
        const QString texte = QStringLiteral("Répertoire Sesam invalide dans ZAZUZIZUR ");
        s.Ajout_Rapport(texte, false);
        ctx.ihm().message({texte, QStringLiteral("Anomalie Fonction de recherche des Retours"),
                           dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        return;
    }
    s.AJOUT_Mouchard(QStringLiteral("Analyse Repertoire : ") + sesam);
    if (!sesam.endsWith(u'/')) sesam += u'/';
    // The kit's user names a folder whose files are deleted once handled:
    // one that is no plain name would reach outside the kit's folder.
    if (!NomDeFichierSimple(s.parametres.NoThales)) {
        s.Ajout_Rapport(QStringLiteral("Utilisateur du kit Intranet invalide : pas de recherche des retours"),
                        true);
        return;
    }
    const QString retours = sesam + s.parametres.NoThales + QStringLiteral("/Noemie/");
    s.Ajout_Trace(QStringLiteral("Analyse Repertoire des Fichiers de Retours : ") + retours);
    // The whole list is built before any file is handled, so the deletions cannot disturb the
    // listing. Files are sorted by name within each folder, links are skipped, and a folder that
    // does not exist simply adds nothing.
    QList<Entree> liste;
    for (const QString& genre : {QStringLiteral("ARL"), QStringLiteral("RSP"), QStringLiteral("MDS"),
                                 QStringLiteral("ANR"), QStringLiteral("VIR")}) {
        const QDir d(retours + genre);
        for (const QString& nom : d.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            if (!nom.endsWith(u'E', Qt::CaseInsensitive)) liste << Entree{genre, nom, d.path() + u'/'};
    }
    if (liste.isEmpty()) {
        s.Ajout_Rapport(QStringLiteral("Examen Repertoires Retours : Pas de Fichiers "), true);
        return;
    }
    const QString compte =
        QStringLiteral("Recupération de ") + QString::number(liste.size()) + QStringLiteral(" Fichier(s) ");
    s.Ajout_Rapport(compte, true);
    s.AJOUT_Mouchard(compte);
    std::int32_t typeService = 0;
    for (const Entree& e : liste) {
        s.Ajout_Trace(QStringLiteral("Traitement Fichier ") + e.genre + QStringLiteral(" : ") + e.nom);
        if (e.genre == u"ARL" || e.genre == u"RSP") {
            if (!SauverRetour(s, e)) return;
        } else if (e.genre == u"ANR") {
            AvisDeRemise(s, e);
        } else {
            MessageService(s, e, typeService);
        }
    }
}
