/*
 * Checks the picked software file, reads it whole, wraps it with its version in one group and
 * hands it to the reader, then records the outcome both for the window and in the answer file. The
 * two sides share only etat: parcourir fills the path, ok reads it, and terminer changes the label
 * that annuler tests. ouvrir has to come before ok, because the answer it writes must be the one
 * that gets replaced.
 */
#include "cards/TelechargementLecteur.h"

#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "foundation/Cp1252.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The one code on which ok offers to send the file again with a forced version; any other code
// ends its loop.
constexpr std::int32_t kTelechargementRefuse = 0xF033;
const QString kTitre = QStringLiteral("Fonction SSV : Telechargement Lecteur");
const QString kTitreFichier = QStringLiteral("Telechargement Logiciel");
const QString kAbandon = QStringLiteral("ERR0999 Abandon Utilisateur");
// The largest file the length coding of a field can carry, with room left
// for the group's own coding.
constexpr qint64 kTailleMaxi = 0xFFFFFF - 16;

} // namespace

QString VersionDuFichier(const QString& nomFichier) {
    // "ABCD0312.mnt" gives "0312"; a name of four characters or fewer gives an empty version.
    return QFileInfo(nomFichier).fileName().mid(4, 4);
}

QByteArray TamponTelechargement(const QString& version, const QByteArray& fichier) {
    const QByteArray champs = CoderChamp(cp1252::encoder(version)) + CoderChamp(fichier);
    // Above 16777199 bytes (0xFFFFFF less 16) the coded fields are dropped and the result is
    // empty; ok turns such a file away before it gets here.
    if (fichier.size() > kTailleMaxi) return {};
    return CoderGroupe(50, champs);
}

std::optional<QString> ChoisirFichierLogiciel(dialogues::Dialogues& ihm) {
    dialogues::ChoixFichier c;
    c.titre = QStringLiteral("Recherche du fichier contenant le logiciel");
    c.filtre = QStringLiteral("Fichiers Monetel (*.mnt) | *.mnt|Fichiers Dassault (*.tel) | *.tel|Fichiers "
                              "GemPlus (*.trs) | *.trs|Tout lecteur  (*.*) |*.*");
    return ihm.fichierAOuvrir(c);
}

bool TelechargementLecteur::parcourir() {
    const auto choisi = ChoisirFichierLogiciel(m_s.contexte().ihm());
    // A cancelled dialog leaves the path already entered as it was.
    if (!choisi) return false;
    etat.Version = *choisi;
    return true;
}

void TelechargementLecteur::repondre(const QString& ligne) {
    EcrireReponse(m_s.contexte().requete, m_s.contexte().horloge, {ligne}, QStringLiteral("B_TEL.REP"));
}

// Common end of an attempt, successful or not. The label "Quitter" doubles as the flag annuler
// tests, so changing its text here alone would let the closing window overwrite the outcome with
// the abandon.
void TelechargementLecteur::terminer(const QString& message, const QString& ligne) {
    etat.message = message;
    repondre(ligne);
    etat.okActif = false;
    etat.libelleAnnuler = QStringLiteral("Quitter");
}

bool TelechargementLecteur::ok() {
    ContexteExecution& ctx = m_s.contexte();
    const QFileInfo info(etat.Version);
    if (etat.Version.isEmpty() || !info.isFile() || info.size() == 0) {
        ctx.ihm().information(QStringLiteral("Fichier de Téléchargement Inexistant !!! "), kTitreFichier);
        return false;
    }
    const QString nom = info.fileName();
    etat.messageVisible = true;
    // "ABCD0312.mnt" is announced as "ABCD Version 03.12".
    etat.message = QStringLiteral("Chargement Logiciel ") + nom.left(4) + QStringLiteral(" Version ") +
                   nom.mid(4, 2) + u'.' + nom.mid(6, 2);

    // A file that vanished or cannot be read after its size was taken, or
    // that the length coding cannot carry, is answered as a failure rather
    // than sent cut short.
    QByteArray contenu;
    QFile fichier(info.filePath());
    // The order of the tests matters: an oversized file is never opened, and contenu is filled
    // only once the open has succeeded.
    const bool lu = info.size() <= kTailleMaxi && fichier.open(QIODevice::ReadOnly) &&
                    (contenu = fichier.readAll()).size() == info.size();
    if (!lu) {
        const QString texte =
            info.size() > kTailleMaxi
                ? QStringLiteral("Le fichier %1 est trop volumineux pour le lecteur.").arg(nom)
                : QStringLiteral("Le fichier %1 ne peut pas être lu.").arg(nom);
        ctx.ihm().information(texte, kTitreFichier, dialogues::Icone::Critique);
        terminer(QStringLiteral("Téléchargement Logiciel Abandonné"), QStringLiteral("ERR0999 ") + texte);
        return true;
    }

    QString version = VersionDuFichier(nom);
    std::int32_t code = 0;
    // After a refusal, OK rebuilds the buffer with version "0000" and sends it again; there is no
    // limit on the tries, each new refusal asking again. Any other code, or a declined question,
    // leaves the loop.
    for (;;) {
        const QByteArray tampon = TamponTelechargement(version, contenu);
        if (m_s.visuGroupesSSV()) m_s.afficherGroupeInfo(tampon);
        const AppelLexbrid a = Charger_Lecteur(ctx, m_s.nomLADLecteur(2), 1, tampon);
        if (!a.effectue) m_s.ecrireTrace(a.erreurSysteme);
        code = a.code;
        if (code != kTelechargementRefuse) break;
        // Forcing sends whatever file was picked: the question names it and
        // gives its size, so the user knows what goes into the reader.
        const QString question = m_s.libelleErreurSSV(code) + QStringLiteral("\r\n\r\nFichier : ") +
                                 info.filePath() + QStringLiteral(" (%1 octets)\r\n").arg(info.size()) +
                                 QStringLiteral("Voulez vous forcer le Téléchargement ?");
        if (ctx.ihm().message({question, kTitre, dialogues::Icone::Question, dialogues::Boutons::OKAnnuler,
                               0}) != dialogues::Reponse::OK)
            break;
        version = QStringLiteral("0000");
    }

    // Declining to force leaves code at the refusal value, so that choice is also reported here as
    // an abandoned download.
    if (code != 0) {
        etat.message = QStringLiteral("Téléchargement Logiciel Abandonné");
        m_s.afficherMessageErreur(code, m_s.libelleErreurSSV(code), kTitre, QString());
        terminer(etat.message, LigneErreurSSV(m_s, code));
    } else {
        terminer(QStringLiteral("Téléchargement Logiciel Terminé\r\n"),
                 QStringLiteral("ERR0000 Téléchargement Logiciel OK"));
    }
    return true;
}

void TelechargementLecteur::ouvrir() {
    repondre(kAbandon);
}

void TelechargementLecteur::annuler() {
    if (etat.libelleAnnuler != QStringLiteral("Quitter")) repondre(kAbandon);
}
