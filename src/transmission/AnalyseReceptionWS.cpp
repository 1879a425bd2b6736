/*
 * Downloads a mailbox through the FTUA library into a folder private to the run, then sorts the
 * messages one by one. AnalyseWS::executer fetches and lists them, and message opens each one and
 * routes it by subject: "SV/" goes to partiesRetour, anything else to avisRemise and, if that
 * settles nothing, to courrierRetourne. These steps answer through shared fields: m_traite says
 * the message was recognised, m_echecStockage that something it carried could not be stored, and
 * the two m_autreEmetteur fields name a foreign emitter for the report. Deletion from the server
 * is decided last, from the first two flags, so they must be reset for each message.
 */
#include "transmission/AnalyseReceptionWS.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "transmission/AnalyseReception.h"
#include "transmission/AvisNonRemise.h"
#include "transmission/MessagesService.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportWS.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {

using Tampon = std::array<char, 256>;

// Output buffers for the library start as 255 spaces and a closing NUL, so one the library leaves
// untouched still reads as a terminated text, and trims to nothing.
Tampon Blancs() {
    Tampon t;
    t.fill(' ');
    t.back() = '\0';
    return t;
}

// The text up to the first NUL.
QString ChaineAvantNul(const Tampon& t) {
    // The search stops at the end of the array: without a NUL the whole 256 bytes are taken and
    // nothing past them is read.
    const auto fin = std::find(t.begin(), t.end(), '\0');
    return cp1252::decoder(QByteArray(t.data(), static_cast<qsizetype>(fin - t.begin())));
}

// The library takes plain char pointers. The returned array must be kept in a variable for as long
// as its constData() is in use.
QByteArray Chemin(const QString& c) {
    return QFile::encodeName(c);
}

// The pattern is matched inside `rep` alone, without descending into subfolders. Hidden files are
// included, and a file that cannot be removed is passed over.
void SupprimerMessagesLocaux(const QDir& rep, const QString& motif) {
    for (const QString& n : rep.entryList({motif}, QDir::Files | QDir::Hidden))
        QFile::remove(rep.filePath(n));
}

// Workstations share the teletransmission directory and read one mailbox:
// each run downloads the messages into a folder of its own (its mark,
// "<host>-<space>-<pid>"), so that no run reads, stores or deletes what
// another one downloaded.
const QString kPrefixeReleve = QStringLiteral(".ReleveWS.");

// What killed runs of this workstation left of their downloads.
void SupprimerRelevesAbandonnes(const QDir& rep) {
    // What follows the prefix in the folder name is the mark of the run that made it.
    // MarqueRunTerminee decides from that mark, so the folder of a run it does not report as ended
    // is left in place.
    for (const QString& n : rep.entryList({kPrefixeReleve + u'*'}, QDir::Dirs | QDir::Hidden))
        if (MarqueRunTerminee(n.mid(kPrefixeReleve.size()))) QDir(rep.filePath(n)).removeRecursively();
}

// SHA-256 of the file's bytes as 64 hexadecimal digits, or an empty string when the file cannot be
// opened or read. Callers must treat the empty result as "no fingerprint", not as a value to
// compare.
QString EmpreinteFichier(const QString& chemin) {
    QFile f(chemin);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) return {};
    return QString::fromLatin1(h.result().toHex());
}

// Trace line for each action code of a delivery report. avisRemise acts on a report only inside
// its loop over these rows, so removing a row also removes the handling of its code, not just its
// text.
const QList<std::pair<std::int32_t, QString>>& LignesAction() {
    static const QList<std::pair<std::int32_t, QString>> l = {
        {0, QStringLiteral("Avis de non remise  Action : UNKNOWN")},
        {1, QStringLiteral("Avis de non remise  Action : FAILED")},
        {2, QStringLiteral("Avis de non remise  Action : DELAYED")},
        {3, QStringLiteral("Avis de non remise  Action : DELIVERED")},
        {4, QStringLiteral("Avis de non remise  Action : RELAYED")},
        {5, QStringLiteral("Avis de non remise  Action : EXPANDED")}};
    return l;
}

// A code without a text, such as 1 or 3, gives an empty string, and avisRemise then writes no line
// for it.
QString LigneStatut(std::int32_t statut) {
    switch (statut) {
    case 0:
        return QStringLiteral("Avis de non remise  : Erreur Inconnue Non Standard DSN");
    case 2:
        return QStringLiteral("Avis de non remise  : Remise OK");
    case 4:
        return QStringLiteral("Avis de non remise  : Erreur Temporaire");
    case 5:
        return QStringLiteral("Avis de non remise  : Erreur Definitive");
    default:
        return {};
    }
}

// The subject of this emitter's lot messages, as the send gave it and as
// FICHIER_RSS keeps it: "SV131000/", the emitter, then 26 characters.
bool SujetDeLEmetteur(const QString& sujet, const QString& emetteur) {
    // 23 is the 9 characters of "SV131000/" plus an emitter number of 14. The comparison is exact,
    // so an emitter setting of another length never matches.
    return sujet.left(23) == QStringLiteral("SV131000/") + emetteur;
}

// One pass over the mailbox. The object keeps references to the session, its context and the
// library, which must outlive it, and it holds the state of one message at a time, so messages
// cannot be handled in parallel on the same object.
class AnalyseWS {
public:
    // Members are initialised in the order they are declared: m_repertoire must stay declared
    // before m_rep and m_releve, and m_releve before m_dossierReleve, as each is built from the
    // earlier one. The folder name is appended directly to m_repertoire, which must therefore end
    // with a separator.
    AnalyseWS(SessionTransmission& s, const BibliothequeFTUA& b, std::int32_t session)
        : m_s(s), m_b(b), m_session(session), m_ctx(s.contexte()),
          m_repertoire(s.parametres.RepTeletransmission), m_rep(m_repertoire),
          m_releve(m_repertoire + kPrefixeReleve + MarqueExecution() + u'/'), m_dossierReleve(m_releve),
          m_emetteur(s.parametres.NoEmetteur) {}

    void executer();

private:
    void message(std::int32_t rang, const QString& nom);
    void partiesRetour(std::int32_t rang, std::int32_t traitement, std::int32_t nombreParties,
                       const QString& sujetBrut, const QString& expediteur, const QString& inReplyTo);
    void avisRemise(std::int32_t traitement);
    void courrierRetourne(const QString& nom);
    bool stockerRetour(std::int32_t rang, std::int32_t partie, const QString& description);

    SessionTransmission& m_s;
    const BibliothequeFTUA& m_b;
    std::int32_t m_session;
    ContexteExecution& m_ctx;
    QString m_repertoire;
    QDir m_rep;
    // The run's own download folder, in the teletransmission directory.
    QString m_releve;
    // Same folder as m_releve. The string form is handed to the library and to mkpath, this one
    // lists, composes paths and deletes.
    QDir m_dossierReleve;
    QString m_emetteur;
    // What the current message turned out to be.
    bool m_traite = false;
    // Set by any part that fails to be stored and not cleared before the next message, so one
    // failed part keeps the whole message on the server even if the others were stored.
    bool m_echecStockage = false;
    // Emitter number read from an "SV/" subject that is not ours. It serves only the wording of
    // the report.
    QString m_autreEmetteurMessage;
    // Emitter number read from the original subject quoted in a delivery report or a returned
    // mail. When it is empty, message() reports the mail as unrelated.
    QString m_autreEmetteurAvis;
    // Database id of the sent file that the current part answers, 0 when the In-Reply-To is empty
    // or finds none.
    std::int32_t m_idFichierRelatif = 0;
    // The current message's bytes: a service message fetched twice (by two
    // workstations, or again after a kill) is stored once.
    QString m_empreinteMessage;
};

// Runs the whole analysis: clean up, download, handle the messages in name order, clean up again.
// The download folder is removed on the failure path as well as on the normal one.
void AnalyseWS::executer() {
    // Files a killed run left behind are no messages of this session; an
    // earlier folder of this run's name is what a killed run of the same
    // process number left.
    SupprimerRelevesAbandonnes(m_rep);
    m_dossierReleve.removeRecursively();
    std::int32_t nombre = 0;
    const QByteArray rep = Chemin(m_releve);
    // When the folder cannot be created the library is not called, and -8 takes the place of its
    // result, so both failures go through the same report below.
    const std::int32_t r =
        QDir().mkpath(m_releve) ? m_b.CheckMail(m_session, rep.constData(), "WS", 1, 0, &nombre, 0) : -8;
    // Nothing has been read at this point, so the run stops here: the error goes to the report and
    // to a box, and TransmissionEnCours is cleared to end the transmission.
    if (r != 0) {
        m_dossierReleve.removeRecursively();
        const QString texte = LibelleErreurFTUA(m_b, r);
        m_s.Ajout_Rapport(QStringLiteral("Pb Interrogation Boîte aux Lettres ") + texte, true);
        m_ctx.ihm().message({texte, QStringLiteral("Interrogation de la BAL"), dialogues::Icone::Critique,
                             dialogues::Boutons::OK, 0});
        m_ctx.requete.TransmissionEnCours = false;
        return;
    }
    if (nombre == 0) m_s.Ajout_Rapport(QStringLiteral("Examen Boite aux Lettres : Pas de message "), true);
    // Sorting by name fixes the rank of each message, which later becomes part of the return file
    // names. The part file TempWS.TXT lives in the same folder but does not match "WS*".
    const QStringList fichiers =
        m_dossierReleve.entryList({QStringLiteral("WS*.TXT")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    // Only the messages the library announced; a listing of more is not
    // read past them.
    for (std::int32_t m = 1; m <= nombre && m <= fichiers.size(); ++m)
        message(m, fichiers.at(m - 1).chopped(4));
    // Also takes away downloaded files beyond the announced count, which the loop did not handle.
    m_dossierReleve.removeRecursively();
}

// Handles one downloaded message from opening to deletion. `nom` is the file name without ".TXT",
// because companion files share that base name. A message the library cannot open is left on the
// server and only its local files go.
void AnalyseWS::message(std::int32_t rang, const QString& nom) {
    RAZ_ZonesTrace(m_s.zones);
    m_traite = false;
    m_echecStockage = false;
    m_autreEmetteurMessage.clear();
    m_autreEmetteurAvis.clear();
    Tampon expediteur = Blancs(), sujet = Blancs(), destinataire = Blancs(), inReplyTo = Blancs();
    std::int32_t traitement = 0, nombreParties = 0;
    const QString cheminMessage = m_dossierReleve.filePath(nom + QStringLiteral(".TXT"));
    m_empreinteMessage = EmpreinteFichier(cheminMessage);
    const QByteArray fichier = Chemin(cheminMessage);
    const std::int32_t ouvert =
        m_b.BeginBodyPartProcessEx(&traitement, fichier.constData(), expediteur.data(), 256, sujet.data(),
                                   256, destinataire.data(), 256, inReplyTo.data(), 256, &nombreParties, 0);
    QString zoneSujet;
    if (ouvert == 0) {
        zoneSujet = ChaineAvantNul(sujet).trimmed();
        m_s.zones.Subject = zoneSujet;
        m_s.zones.From = ChaineAvantNul(expediteur).trimmed();
        m_s.zones.To = ChaineAvantNul(destinataire).trimmed();
        if (zoneSujet.startsWith(u"SV/")) {
            partiesRetour(rang, traitement, nombreParties, ChaineAvantNul(sujet), ChaineAvantNul(expediteur),
                          ChaineAvantNul(inReplyTo));
        } else {
            avisRemise(traitement);
            // A report that avisRemise has settled must not be searched again: the same failure
            // could otherwise be handled twice from the text it quotes.
            if (!m_traite) courrierRetourne(nom);
        }
        // Nobody recognised the message, so it stays on the server and the report says why: a
        // notice for another emitter, a mail with an unrelated subject, or an "SV/" subject not
        // settled above.
        if (!m_traite) {
            if (!zoneSujet.startsWith(u"SV/") && !m_autreEmetteurAvis.isEmpty()) {
                m_s.Ajout_Rapport(
                    QStringLiteral("La B.A.L. contient un Avis ayant pour cadre 'SESAM/VORARA'"), true);
                m_s.Ajout_Rapport(QStringLiteral("Mais pour le No Emetteur : ") + m_autreEmetteurAvis, true);
            } else if (!zoneSujet.startsWith(u"SV/")) {
                m_s.Ajout_Rapport(
                    QStringLiteral("La B.A.L. contient un Message qui ne concerne pas 'SESAM/VORARA'"), true);
                m_s.Ajout_Rapport(QStringLiteral("dont le Sujet est : ") + zoneSujet, true);
            } else {
                m_s.Ajout_Rapport(
                    !m_autreEmetteurMessage.isEmpty()
                        ? QStringLiteral("La B.A.L. contient un Message ayant pour cadre 'SESAM/VORARA'")
                        : QStringLiteral("La B.A.L. contient un Avis ayant pour cadre 'SESAM/VORARA'"),
                    true);
                m_s.Ajout_Rapport(QStringLiteral("Mais pour le No Emetteur : ") + m_autreEmetteurMessage,
                                  true);
            }
        }
        // Pairs with the successful BeginBodyPartProcessEx above, whichever branch handled the
        // message.
        m_b.EndBodyPartProcess(traitement, 0);
        // A message leaves the server only once all it carried is stored.
        if (m_traite && !m_echecStockage) {
            // The server copy is designated by the ".ID" file next to the message. The cleanup at
            // the end of this method deletes that file too, so the server deletion has to come
            // before it.
            const QByteArray id = Chemin(m_dossierReleve.filePath(nom + QStringLiteral(".ID")));
            const std::int32_t r = m_b.DeleteFromServer(m_session, id.constData(), 1, 0, 0);
            if (r != 0)
                m_s.Ajout_Trace(QStringLiteral("Effacement du message impossible : ") +
                                LibelleErreurFTUA(m_b, r));
        }
    }
    SupprimerMessagesLocaux(m_dossierReleve, nom + QStringLiteral(".*"));
}

// Extracts the parts one after another into the same temporary file and stores each as a service
// message or a return file. It sets m_traite once a part addressed to this emitter has been taken
// in charge.
void AnalyseWS::partiesRetour(std::int32_t rang, std::int32_t traitement, std::int32_t nombreParties,
                              const QString& sujetBrut, const QString& expediteur, const QString& inReplyTo) {
    const QString temp = m_dossierReleve.filePath(QStringLiteral("TempWS.TXT"));
    const QByteArray cheminTemp = Chemin(temp);
    // A message without separate parts is read once as part 0. With 3 parts the loop asks for 1, 2
    // and 3.
    const std::int32_t premier = nombreParties == 0 ? 0 : 1;
    const std::int32_t dernier = nombreParties == 0 ? 0 : nombreParties;
    for (std::int32_t k = premier; k <= dernier; ++k) {
        Tampon type = Blancs(), description = Blancs();
        if (m_b.BodyPartProcess(traitement, k, cheminTemp.constData(), type.data(), description.data(), 0) !=
            0)
            continue;
        const QString desc = ChaineAvantNul(description).trimmed();
        m_s.zones.ContentDescription = desc;
        m_s.zones.ContentType = ChaineAvantNul(type).trimmed();
        m_s.zones.AttachedFile = temp;
        // 17 is "SV/" plus the 14 characters of the emitter number, compared exactly.
        if (sujetBrut.left(17) == QStringLiteral("SV/") + m_emetteur) {
            if (ChaineAvantNul(description).isEmpty()) {
                m_s.Ajout_Rapport(QStringLiteral("La B.A.L. contient un message sans description du contenu"),
                                  true);
            } else {
                const QString ligne = QStringLiteral("Réception d'un message ") + ChaineAvantNul(description);
                m_s.Ajout_Rapport(ligne, true);
                m_s.Ajout_Trace(ligne);
                m_s.Ajout_Trace(QStringLiteral("From ") + expediteur);
                m_s.Ajout_Trace(QStringLiteral("Sujet ") + sujetBrut);
                m_s.Ajout_Trace(QStringLiteral("Content Type ") + ChaineAvantNul(type));
                m_s.Ajout_Trace(QStringLiteral("Atttached File ") + m_s.zones.AttachedFile);
                m_s.InReplyTo = inReplyTo;
                // Recomputed for each part, so an id found for an earlier message cannot be
                // attached to this one.
                m_idFichierRelatif =
                    inReplyTo.isEmpty() ? 0 : IdFichierInReplyTo(m_ctx.bases.BaseGroupe, inReplyTo);
                if (m_idFichierRelatif != 0) m_s.zones.IdentFichier = QString::number(m_idFichierRelatif);
                if (!inReplyTo.isEmpty())
                    m_s.Ajout_Trace(QStringLiteral("In Reply To ") + inReplyTo +
                                    QStringLiteral(" Fichier : ") + m_s.zones.IdentFichier);
                // A description known as a service message type goes to the database. Type 0 means
                // an ordinary return, which becomes a file for the returns pass.
                if (const std::int32_t t = TypeMessageServiceDe(desc); t != 0) {
                    // The message's bytes and the part's rank say which
                    // message it is.
                    const QString empreinte = m_empreinteMessage.isEmpty()
                                                  ? QString()
                                                  : m_empreinteMessage + u'#' + QString::number(k);
                    if (!Memo_Messages_Service(m_ctx, m_repertoire, m_s.zones, sujetBrut.trimmed(),
                                               m_idFichierRelatif, temp, QString(), expediteur, t, QString(),
                                               empreinte)) {
                        m_s.Ajout_Rapport(
                            QStringLiteral("Enregistrement du message de service impossible : il "
                                           "reste dans la boîte aux lettres"),
                            true);
                        m_echecStockage = true;
                    }
                } else if (!stockerRetour(rang, k, desc)) {
                    m_echecStockage = true;
                }
                // Set even when the storing failed: the message is ours and must not be reported
                // as foreign. m_echecStockage is what then prevents its deletion.
                m_traite = true;
            }
        } else {
            // Skips "SV/" and takes the 14 characters where the emitter number stands.
            m_autreEmetteurMessage = sujetBrut.mid(3, 14);
        }
        // The next part is written under the same name, so nothing of this one may remain there.
        QFile::remove(temp);
    }
}

// The return file of part `partie`, written whole in the run's own folder,
// then given the first free return file name: never over an earlier return
// not yet processed nor over one another workstation stores at the same
// time, and the returns pass never meets half a file.
bool AnalyseWS::stockerRetour(std::int32_t rang, std::int32_t partie, const QString& description) {
    // The first letters of the description, in this exact case, choose the prefix. Anything other
    // than "ARL" or "RSP" falls to "Zws".
    const QString prefixe = description.startsWith(u"ARL")   ? QStringLiteral("Aws")
                            : description.startsWith(u"RSP") ? QStringLiteral("Rws")
                                                             : QStringLiteral("Zws");
    // Rank 3, part 1 and counter 0 with prefix "Aws" give "Aws0310" before the extension. The rank
    // is padded to two digits, and a rank of 100 or more keeps all its digits.
    const QString debut = prefixe + QString::number(rang).rightJustified(2, u'0') + QString::number(partie);
    const QString extension = m_s.parametres.ExtensionRetour;
    const QString temp = m_dossierReleve.filePath(QStringLiteral("TempWS.TXT"));
    // The function passed in builds the candidate path for a given counter. An empty result means
    // the file could not be published under any name.
    const QString cible = PublierSousNomLibre(
        temp, [&](int d) { return m_rep.filePath(debut + QString::number(d) + u'.' + extension); });
    if (cible.isEmpty()) {
        m_s.Ajout_Rapport(QStringLiteral("Ecriture du fichier retour impossible : ") +
                              m_rep.filePath(debut + QStringLiteral("0.") + extension),
                          true);
        // partiesRetour turns this into m_echecStockage, so the message stays on the server.
        return false;
    }
    // The trace must name the final file, not the temporary one, so this assignment has to come
    // before WriteTRACE.
    m_s.zones.AttachedFile = cible;
    WriteTRACE(m_ctx, m_s.zones, m_s.InReplyTo, true);
    return true;
}

// Tries to read the message as a delivery report. If the library refuses it, the error is only
// traced and m_traite stays false, which lets message() try it as a returned mail.
void AnalyseWS::avisRemise(std::int32_t traitement) {
    Tampon sujet = Blancs(), destinataire = Blancs(), texteStatut = Blancs();
    std::int32_t action = 0, statut = 0;
    const std::int32_t r = m_b.ReportProcess(traitement, sujet.data(), destinataire.data(), &action, &statut,
                                             texteStatut.data(), 0);
    if (r != 0) {
        m_s.Ajout_Trace(QStringLiteral("Fonction ReportProcess : Erreur ") + QString::number(r) + u' ' +
                        LibelleErreurFTUA(m_b, r));
    } else {
        const QString sujetOriginal = ChaineAvantNul(sujet);
        m_s.Ajout_Trace(QStringLiteral("Réception et décodage d'un avis de non remise"));
        m_s.Ajout_Trace(QStringLiteral("Avis de non remise : Sujet Message Original ") + sujetOriginal);
        m_s.Ajout_Trace(QStringLiteral("Avis de non remise : Destinataire Message Original ") +
                        ChaineAvantNul(destinataire));
        // At most one row matches. Action 0 gets its line and nothing more, and a code outside the
        // table gets none: in both cases m_traite stays false and the message goes on to
        // courrierRetourne.
        for (const auto& [a, ligne] : LignesAction()) {
            if (a != action) continue;
            m_s.Ajout_Trace(ligne);
            if (a == 1) {
                if (SujetDeLEmetteur(sujetOriginal, m_emetteur)) {
                    m_traite = true;
                    RetraitementMessageAvisNonRemise(m_s, sujetOriginal.trimmed());
                } else {
                    // The 14 characters after the 9 of "SV131000/". A shorter subject leaves this
                    // empty.
                    m_autreEmetteurAvis = sujetOriginal.mid(9, 14);
                }
            } else if (a >= 2) {
                m_traite = true;
            }
        }
        m_s.Ajout_Trace(QStringLiteral("Avis de non remise : Status ") + ChaineAvantNul(texteStatut));
        if (const QString l = LigneStatut(statut); !l.isEmpty()) m_s.Ajout_Trace(l);
        WriteTRACE(m_ctx, m_s.zones, m_s.InReplyTo, false);
        if (!m_traite) m_s.Ajout_Trace(QStringLiteral("Avis de non remise non traite"));
    }
    QFile::remove(m_dossierReleve.filePath(QStringLiteral("TempWS.TXT")));
}

// Looks for a bounce in plain text: the error heading, then the "Subject: " lines quoted after it.
// Each one that belongs to this emitter triggers the re-emission handling, so one mail may concern
// several files.
void AnalyseWS::courrierRetourne(const QString& nom) {
    QFile f(m_dossierReleve.filePath(nom + QStringLiteral(".TXT")));
    // A file that cannot be opened or exceeds 64 MiB is not read into memory. m_traite stays false
    // and the message is reported as not recognised.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024) return;
    const QString brut = cp1252::decoder(f.readAll());
    // Upper-cased character by character: the positions stay those of the
    // raw text.
    QString t = brut;
    for (QChar& c : t)
        c = c.toUpper();
    const qsizetype p = t.indexOf(QStringLiteral("MAIL SYSTEM ERROR - RETURNED MAIL"));
    if (p < 0) return;
    for (qsizetype q = t.indexOf(QStringLiteral("SUBJECT: "), p + 1); q >= 0;
         q = t.indexOf(QStringLiteral("SUBJECT: "), p + 1)) {
        // The quoted subject as it was sent (the upper-cased copy only
        // finds it): "SV131000/", the emitter, and the rest of the line.
        const QString v = brut.mid(q + 9).section(u'\r', 0, 0).section(u'\n', 0, 0);
        if (SujetDeLEmetteur(v, m_emetteur)) {
            // 49 is 9 + 14 + 26, the full length of a lot subject. Anything after it on the line
            // is dropped, because the reference is looked up in FICHIER_RSS by equality.
            RetraitementMessageAvisNonRemise(m_s, v.left(49).trimmed());
            m_traite = true;
        } else if (v.startsWith(u"SV131000/")) {
            m_autreEmetteurAvis = v.mid(9, 14);
        }
        // Each search starts again just after the heading, so the occurrence already handled is
        // broken by overwriting its "S". Without this the loop would find the same one for ever.
        t[q] = u' ';
    }
    WriteTRACE(m_ctx, m_s.zones, m_s.InReplyTo, false);
}

} // namespace

// Returns the bare name, not the path. The name is looked up and not reserved, so the caller must
// create the file before asking for another. `repertoire` must end with a separator. Rank 12, part
// 2 with "Rws" and a first file already there gives "Rws1221" and the extension.
QString NomFichierRetourWS(const QString& repertoire, const QString& prefixe, std::int32_t rang,
                           std::int32_t partie, const QString& extension) {
    const QString debut = prefixe + QString::number(rang).rightJustified(2, u'0') + QString::number(partie);
    for (int d = 0;; ++d) {
        const QString nom = debut + QString::number(d) + u'.' + extension;
        if (!QFileInfo::exists(repertoire + nom)) return nom;
    }
}

void AnalyseReception_WS(SessionTransmission& s, const BibliothequeFTUA& b, std::int32_t session) {
    AnalyseWS(s, b, session).executer();
}
