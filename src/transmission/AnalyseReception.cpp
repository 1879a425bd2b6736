#include "transmission/AnalyseReception.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/Trace.h"
#include "platform/messagerie/Module.h"
#include "transmission/AvisNonRemise.h"
#include "transmission/MessageMime.h"
#include "transmission/MessagesService.h"
#include "transmission/SessionTransmission.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

QString Numero(std::int32_t i) {
    return QString::number(i).rightJustified(2, u'0');
}

// A return file's name: prefix, entry number, counter, extension.
QString NomRetour(const QString& prefixe, std::int32_t numero, int k, const QString& extension) {
    return prefixe + Numero(numero) + QString::number(k) + u'.' + extension;
}

// A file of the run's own name, made new (an earlier file of this name is
// what a killed run of the same process number left).
bool EcrireNouveau(const QString& chemin, QByteArrayView octets) {
    QFile::remove(chemin);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    const bool ok = f.write(octets.data(), octets.size()) == octets.size() && f.flush();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

QString FichierRetourEnCours() {
    return QStringLiteral(".RetourBAL.") + MarqueExecution() + QStringLiteral(".tmp");
}

// What killed runs of this workstation left under their own names.
void SupprimerEntreesAbandonnees(const QString& repertoire) {
    const QDir dossier(repertoire);
    for (const QString& nom :
         dossier.entryList({QStringLiteral(".EntreeBAL.*.tmp"), QStringLiteral(".SRVTempo.*.tmp"),
                            QStringLiteral(".RetourBAL.*.tmp")},
                           QDir::Files | QDir::Hidden)) {
        const QString sansTmp = nom.chopped(4);
        if (MarqueRunTerminee(sansTmp.mid(sansTmp.lastIndexOf(u'.') + 1)))
            QFile::remove(dossier.filePath(nom));
    }
}

// The entry's file copied whole, in slices, to a new file of the run's own
// name.
bool CopierEntier(const QString& source, const QString& chemin) {
    QFile entree(source);
    QFile::remove(chemin);
    QFile f(chemin);
    if (!entree.open(QIODevice::ReadOnly) || !f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    QByteArray tranche(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = entree.read(tranche.data(), tranche.size());
        if (n < 0) return false;
        if (n == 0) break;
        if (f.write(tranche.constData(), n) != n) return false;
    }
    f.close();
    return f.error() == QFileDevice::NoError;
}

// The file of the folder that already holds the entry's bytes; empty when
// none does.
QString DejaConserve(const QString& dossier, const QString& brut) {
    const qint64 taille = QFileInfo(brut).size();
    for (const QFileInfo& f : QDir(dossier).entryInfoList({QStringLiteral("*.eml")}, QDir::Files))
        if (f.size() == taille && MemesOctets(f.absoluteFilePath(), brut)) return f.absoluteFilePath();
    return {};
}

// A return the analysis cannot read whole is kept as it came, in the
// teletransmission directory's folder of unreadable messages, before it may
// leave the mailbox; false when it could not be. `libelle` begins the
// report's line.
bool ConserverIllisible(SessionTransmission& s, const QString& brut, std::int32_t i,
                        const QString& libelle = QStringLiteral("Message illisible conservé entier : ")) {
    ContexteExecution& ctx = s.contexte();
    const QString dossier = s.parametres.RepTeletransmission + kDossierMessagesIllisibles + u'/';
    QDir().mkpath(dossier);
    // A session killed after keeping it, before the mailbox forgot it,
    // leaves the entry to the next one: it is kept once, under its first
    // name. (Every entry the server gives carries its own headers, so two
    // returns never share all their bytes.)
    if (const QString garde = DejaConserve(dossier, brut); !garde.isEmpty()) {
        s.Ajout_Rapport(libelle + garde, true);
        return true;
    }
    const QString racine = QStringLiteral("Message_") +
                           ctx.horloge.maintenant().toString(QStringLiteral("yyyyMMdd_HHmmss")) + u'_' +
                           Numero(i);
    // Copied under the run's own name, then given the first free name.
    const QString temporaire = s.parametres.RepTeletransmission + FichierRetourEnCours();
    const bool copie = CopierEntier(brut, temporaire);
    const QString chemin = copie
                               ? PublierSousNomLibre(temporaire,
                                                     [&](int k) {
                                                         return dossier + racine +
                                                                (k ? u'_' + QString::number(k) : QString()) +
                                                                QStringLiteral(".eml");
                                                     })
                               : QString();
    if (chemin.isEmpty()) {
        QFile::remove(temporaire);
        s.Ajout_Rapport(
            QStringLiteral("Message illisible impossible à conserver : il reste dans la boîte aux "
                           "lettres"),
            true);
        return false;
    }
    // The report's lines go to transf.log as well.
    s.Ajout_Rapport(libelle + chemin, true);
    return true;
}

// One entry of this emitter's returns (step B); false when something it
// carried could not be stored, the entry then staying in the mailbox. An
// entry read only in part keeps what was read and its raw message.
bool RetourEmetteur(SessionTransmission& s, const MessageRecu& m, const QString& brut, std::int32_t i) {
    ContexteExecution& ctx = s.contexte();
    QString empreinteEntree;
    {
        QFile f(brut);
        QCryptographicHash h(QCryptographicHash::Sha256);
        if (f.open(QIODevice::ReadOnly) && h.addData(&f))
            empreinteEntree = QString::fromLatin1(h.result().toHex());
    }
    int rang = 0;
    const QString rep = s.parametres.RepTeletransmission;
    s.InReplyTo = m.inReplyTo;
    const std::int32_t idRetour = IdFichierInReplyTo(ctx.bases.BaseGroupe, s.InReplyTo);
    if (idRetour != 0) s.zones.IdentFichier = QString::number(idRetour);
    const bool multipart = m.multipartMixte;
    const QString sansDescription =
        multipart ? QStringLiteral("Réception d'un Message Multipart sans Description du Contenu")
                  : QStringLiteral("Réception d'un Message Single Part sans Description du Contenu");
    // Every data part of the entry is kept: an entry that carries two
    // return files gives two files, none is lost to the other.
    QList<std::pair<QString, QByteArray>> donnees;
    bool stocke = true;
    bool serviceVu = false;
    for (const PieceMessage& q : m.pieces) {
        if (multipart || !q.description.isEmpty()) {
            s.zones.ContentDescription = q.description;
            s.zones.ContentType = q.typeContenu;
        }
        if (multipart) {
            TraceTransfert(ctx.requete, ctx.horloge,
                           QStringLiteral("Longeur Buffrecu ") + QString::number(q.contenu.size()));
            if (!q.nom.isEmpty())
                TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Nom fichier ") + NomPieceSur(q.nom));
        }
        // A part the decoder could not read gives no return file: its raw
        // message is kept whole below.
        if (q.illisible) continue;
        if (q.description.isEmpty()) {
            s.Ajout_Rapport(sansDescription, true);
            // Data without a description is a return all the same: kept
            // under "Zint" rather than dropped.
            if (!q.contenu.isEmpty()) donnees << std::pair{QStringLiteral("Zint") + Numero(i), q.contenu};
            continue;
        }
        s.Ajout_Rapport(QStringLiteral("Réception d'un Message ") + q.description, true);
        if (const std::int32_t type = TypeMessageServiceDe(q.description); type != 0) {
            serviceVu = true;
            // The text is always in hand (GMime decodes every part): it goes
            // to a file of the run's own, kept as "SRVTempo" whatever name
            // the attachment claimed. The entry's bytes and the part's rank
            // say which message it is: one fetched twice is stored once.
            const QString chemin = rep + FichierServiceEnCours();
            s.zones.AttachedFile = chemin;
            const QString empreinte = empreinteEntree + u'#' + QString::number(rang++);
            if (!EcrireNouveau(chemin, q.contenu) ||
                !Memo_Messages_Service(ctx, rep, s.zones, m.sujet, idRetour, chemin, QString(), m.expediteur,
                                       type, QStringLiteral("SRVTempo"), empreinte)) {
                QFile::remove(chemin);
                s.Ajout_Rapport(
                    QStringLiteral("Enregistrement du message de service impossible : il reste dans la "
                                   "boîte aux lettres"),
                    true);
                stocke = false;
            }
            continue;
        }
        const QString prefixe =
            q.description.startsWith(u"ARL") ? QStringLiteral("Aint") : QStringLiteral("Rint");
        if (!q.contenu.isEmpty()) donnees << std::pair{prefixe + Numero(i), q.contenu};
    }
    for (const auto& [prefixe, octets] : donnees) {
        TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Traitement Buff RECU"));
        const qsizetype debut = octets.indexOf("000");
        const QByteArrayView b = QByteArrayView(octets).sliced(std::max<qsizetype>(debut, 0));
        // Written under the run's own name, then linked under the first
        // free return file name: another workstation storing at the same
        // time never replaces it, and no listing sees it half written.
        const QString temporaire = rep + FichierRetourEnCours();
        const QString chemin =
            EcrireNouveau(temporaire, b)
                ? PublierSousNomLibre(temporaire,
                                      [&, radical = prefixe.left(4)](int k) {
                                          return rep + NomRetour(radical, i, k, s.parametres.ExtensionRetour);
                                      })
                : QString();
        if (chemin.isEmpty()) {
            QFile::remove(temporaire);
            s.Ajout_Rapport(QStringLiteral("Ecriture du fichier retour impossible : ") + rep +
                                NomRetour(prefixe.left(4), i, 0, s.parametres.ExtensionRetour),
                            true);
            stocke = false;
            continue;
        }
        s.zones.AttachedFile = chemin;
        WriteTRACE(ctx, s.zones, s.InReplyTo, true);
    }
    if ((!m.lisible || m.incomplet || (donnees.isEmpty() && !serviceVu)) && !ConserverIllisible(s, brut, i))
        stocke = false;
    return stocke;
}

// The envelope identifier of a report on this emitter's messages: the
// subject the send gave as ENVID ("SV131000/" and the emitter), or the
// shorter "SV/" form.
bool EnveloppeDeLEmetteur(const QString& e, const QString& noEmetteur) {
    return e.left(23) == QStringLiteral("SV131000/") + noEmetteur ||
           e.left(17) == QStringLiteral("SV/") + noEmetteur;
}

} // namespace

// A file written whole under the run's own name (`temporaire`) given the
// first free name `nom(k)` offers, k from 0: linked there, so that no other
// run's file of that name is ever replaced and no listing sees it half
// written. The name taken; empty when none could be (the temporary file is
// gone either way).
QString PublierSousNomLibre(const QString& temporaire, const std::function<QString(int)>& nom) {
    QString pris;
    for (int k = 0; k < 100000; ++k) {
        const QString cible = nom(k);
        int erreur = 0;
        bool cibleFaite = false;
        const Deplacement d = DeplacerSansRemplacer(temporaire, cible, erreur, cibleFaite);
        if (d == Deplacement::NomPris) continue;
        if (d == Deplacement::Fait || cibleFaite) pris = cible;
        break;
    }
    QFile::remove(temporaire);
    return pris;
}

QString FichierEntreeEnCours() {
    return QStringLiteral(".EntreeBAL.") + MarqueExecution() + QStringLiteral(".tmp");
}

QString FichierServiceEnCours() {
    return QStringLiteral(".SRVTempo.") + MarqueExecution() + QStringLiteral(".tmp");
}

QString DecodeBufferRecu_INTSTD(const QString& texte, const QString& cle) {
    const qsizetype k = texte.indexOf(cle, 0, Qt::CaseInsensitive);
    if (k < 0) return {};
    const qsizetype debut = k + cle.size();
    qsizetype fin = texte.indexOf(u'\r', debut);
    if (fin < 0) fin = texte.size();
    return texte.mid(debut, fin - debut).trimmed();
}

QString NomFichierRetour(const QString& repertoire, const QString& prefixe, std::int32_t numero,
                         const QString& extension) {
    // No upper bound: a full hundred takes the next counter rather than
    // writing over a return not yet processed.
    for (int k = 0;; ++k) {
        const QString nom = NomRetour(prefixe, numero, k, extension);
        if (!QFileInfo::exists(repertoire + nom)) return nom;
    }
}

void AnalyseReception_INTSTD(SessionTransmission& s, BoiteAuxLettres& boite, qint64 tailleMaxLue) {
    ContexteExecution& ctx = s.contexte();
    const QString emetteur = s.parametres.NoEmetteur;
    TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Lecture de la Liste des Entrées "));
    // What killed sessions of this workstation left of entries they were
    // reading.
    SupprimerEntreesAbandonnees(s.parametres.RepTeletransmission);
    const std::int32_t n = boite.nombre();
    if (n <= 0) {
        s.Ajout_Rapport(QStringLiteral("Examen Boite aux Lettres : Pas d'entrée "), true);
        return;
    }
    TraceTransfert(ctx.requete, ctx.horloge,
                   QStringLiteral("Il y a ") + QString::number(n) + QStringLiteral(" Entrées à analyser"));
    const QString brut = s.parametres.RepTeletransmission + FichierEntreeEnCours();
    for (std::int32_t i = 1; i <= n; ++i) {
        RAZ_ZonesTrace(s.zones);
        s.InReplyTo.clear();
        bool effacer = false;
        bool stockageEchoue = false;
        QString autreEmetteur;
        // The entry goes to a file as it arrives: memory holds a line of it,
        // whatever its size. Cut off or not written whole, it stays in the
        // mailbox and nothing of it is used.
        {
            QFile::remove(brut);
            QFile f(brut);
            const bool lue = f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                             boite.lireVers(i, f) && f.flush();
            f.close();
            if (!lue || f.error() != QFileDevice::NoError) {
                QFile::remove(brut);
                // Another workstation reading the same mailbox may have
                // taken it meanwhile: the line says no more than is known.
                s.Ajout_Rapport(
                    QStringLiteral("Entrée ") + QString::number(i) +
                        QStringLiteral(" de la B.A.L. non lue : un autre poste l'a peut-être déjà "
                                       "relevée, sinon elle y reste pour la prochaine "
                                       "télétransmission"),
                    true);
                continue;
            }
        }
        const qint64 taille = QFileInfo(brut).size();
        const bool tropGrande = taille > tailleMaxLue;
        const MessageRecu m = messagerie::LireMessageFichier(brut, tropGrande);
        const QString sujet = m.sujet;

        // B. A return for this emitter.
        if (sujet.startsWith(u"SV/")) {
            s.zones.Subject = sujet;
            s.zones.From = m.expediteur;
            s.zones.To = m.destinataire;
            if (sujet.left(17) == QStringLiteral("SV/") + emetteur) {
                // Too large to be decoded here: kept as it came, for
                // someone to deal with, rather than left to be fetched
                // again by every session.
                const bool garde =
                    tropGrande ? ConserverIllisible(s, brut, i,
                                                    QStringLiteral("Message de ") + QString::number(taille) +
                                                        QStringLiteral(" octets, trop volumineux pour être "
                                                                       "lu, conservé entier : "))
                               : RetourEmetteur(s, m, brut, i);
                if (garde)
                    effacer = true;
                else
                    stockageEchoue = true;
            }
        }

        // C. A delivery report on one of this emitter's messages.
        if (sujet.left(14).compare(u"Return Receipt", Qt::CaseInsensitive) == 0 || m.rapportRemise) {
            for (const PieceMessage& p : m.pieces) {
                const QString texte = QString::fromLatin1(p.contenu);
                const QString e = DecodeBufferRecu_INTSTD(texte, QStringLiteral("Original-Envelope-ID: "));
                if (e.isEmpty()) continue;
                if (EnveloppeDeLEmetteur(e, emetteur)) {
                    const QString action = DecodeBufferRecu_INTSTD(texte, QStringLiteral("Action: "));
                    s.Ajout_Rapport(QStringLiteral("Réception d'un Rapport de Délivrance : ") + action, true);
                    // Only a failed delivery sends the file again; a success
                    // or a delay is read and leaves the mailbox.
                    if (action.startsWith(u"failed", Qt::CaseInsensitive))
                        RetraitementMessageAvisNonRemise(s, e.left(49));
                    effacer = true;
                } else if (e.startsWith(u"SV")) {
                    autreEmetteur = e.startsWith(u"SV131000/") ? e.mid(9, 14) : e.mid(3, 14);
                }
            }
        }

        // D. A non-delivery notice quoting this emitter's message.
        if (!tropGrande && TestZoneSujetANR(ctx.bases.BaseDico, ctx.ihm(), sujet)) {
            QFile f(brut);
            QString t = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
            const QString prefixe = QStringLiteral("SV131000/");
            for (qsizetype k = t.indexOf(u"Subject:"); k >= 0; k = t.indexOf(u"Subject:")) {
                const QString v = t.mid(k + 9);
                if (v.left(23) == prefixe + emetteur) {
                    s.Ajout_Rapport(QStringLiteral("Réception d'un Message de Non Délivrance ") + sujet,
                                    true);
                    RetraitementMessageAvisNonRemise(s, v.left(49));
                    effacer = true;
                } else if (v.left(9) == prefixe) {
                    autreEmetteur = v.mid(9, 14);
                }
                t[k] = u' ';
            }
        }

        // E. The end of the entry.
        if (effacer && !stockageEchoue) {
            const bool r = boite.effacer(i);
            TraceTransfert(ctx.requete, ctx.horloge,
                           QStringLiteral("Demande d'effacement du message : Erreur ") +
                               QString::number(r ? 1 : 0));
        } else if (sujet.startsWith(u"SV/")) {
            s.Ajout_Rapport(QStringLiteral("La B.A.L. contient un Message ayant pour cadre 'SESAM/VORARA'"),
                            true);
            s.Ajout_Rapport(QStringLiteral("Mais pour le No Emetteur : ") + sujet.mid(3, 14), true);
        } else if (!autreEmetteur.isEmpty()) {
            s.Ajout_Rapport(QStringLiteral("La B.A.L. contient un Rapport ayant pour cadre 'SESAM/VORARA'"),
                            true);
            s.Ajout_Rapport(QStringLiteral("Mais pour le No Emetteur : ") + autreEmetteur, true);
        } else {
            s.Ajout_Rapport(
                QStringLiteral("La B.A.L. contient un Message qui ne concerne pas 'SESAM/VORARA'"), true);
            s.Ajout_Rapport(QStringLiteral("Dont le Sujet est : ") + sujet, true);
        }
        QFile::remove(brut);
    }
}
