// The download of a new application into the portable reader, from a file
// its maker delivers. The file is only read and handed to the reader, never
// run; a download that passes over the reader's version check is named,
// file and version, in its question and in the trace.
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "cards/ServicesLecteur.h"
#include "cards/TelechargementLecteur.h"
#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "foundation/CodageGroupes.h"
#include "foundation/Cp1252.h"
#include "tla/GestionTLA.h"

#include <QFileInfo>

namespace tla {

namespace {

const QString kTitreFichier = QStringLiteral("Téléchargement Application");
const QString kTitreForcage = QStringLiteral("Fonction SSV : Telechargement Lecteur");
const QByteArray kVersionForcee = QByteArrayLiteral("0000");
constexpr std::int32_t kRefusMono = 0xF033;
constexpr std::int32_t kRefusMulti = 0xF093;

} // namespace

QString VersionDuNomFichier(const QString& chemin) {
    return QFileInfo(chemin).fileName().mid(4, 4);
}

QByteArray GroupeTelechargement(bool monoApplication, const QByteArray& version, const QByteArray& fichier) {
    const QByteArray longueurFichier = CodageLongueur(fichier.size());
    if (longueurFichier.isEmpty()) return {};
    QByteArray corps;
    corps += '\x01';
    corps += monoApplication ? QByteArrayLiteral("\xFF\xFF") : QByteArray("\x04\x00", 2);
    corps += QByteArrayLiteral("\x03\x04");
    corps += version;
    corps += longueurFichier;
    corps += fichier;
    // The group's own length must be codable too: never a group cut short.
    if (CodageLongueur(corps.size()).isEmpty()) return {};
    return CoderGroupe(51, corps);
}

bool GestionTLA::parcourir() {
    const auto choisi = ChoisirFichierLogiciel(m_s.contexte().ihm());
    if (!choisi) return false;
    etat.Version = *choisi;
    return true;
}

void GestionTLA::chargementApplication() {
    ContexteExecution& ctx = m_s.contexte();
    const QString chemin = etat.Version;
    const QString nom = QFileInfo(chemin).fileName();
    // The maker's file as the host's files are read: a regular file of a
    // sensible size, never a pipe that would block or a device.
    RefusFichier refus = RefusFichier::Aucun;
    const std::optional<QByteArray> contenu =
        chemin.isEmpty() ? std::nullopt : LireFichierBorne(chemin, kTailleMaxFichierEchange, &refus);
    QString refusTexte;
    if (!contenu || contenu->isEmpty()) {
        if (refus == RefusFichier::PasUnFichier)
            refusTexte =
                QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'est pas un fichier ordinaire.");
        else if (refus == RefusFichier::TropGrand)
            refusTexte =
                QStringLiteral("Le fichier ") + chemin +
                QStringLiteral(" dépasse la taille maximale d'un fichier de téléchargement (16 Mo).");
        else
            refusTexte = QStringLiteral("Fichier de Téléchargement Inexistant !!! ");
    }
    QByteArray version = cp1252::encoder(VersionDuNomFichier(chemin));
    QByteArray groupe;
    if (refusTexte.isEmpty()) {
        groupe = GroupeTelechargement(etat.monoApplication, version, *contenu);
        if (groupe.isEmpty())
            refusTexte = QStringLiteral("Le fichier ") + chemin +
                         QStringLiteral(" est trop volumineux pour être chargé dans le TLA.");
    }
    if (!refusTexte.isEmpty()) {
        ctx.ihm().information(refusTexte, kTitreFichier);
        return;
    }

    const auto forcer = [&](const QString& question) {
        const QString texte = question + QStringLiteral("\r\n\r\nFichier : ") + chemin +
                              QStringLiteral("\r\nVersion : ") + QString::fromLatin1(version) +
                              QStringLiteral(" (forcée : ") + QString::fromLatin1(kVersionForcee) + u')';
        if (ctx.ihm().message({texte, kTitreForcage, dialogues::Icone::Question,
                               dialogues::Boutons::OKAnnuler, 0}) != dialogues::Reponse::OK)
            return false;
        m_s.ecrireTrace(QStringLiteral("Téléchargement forcé dans le TLA du fichier ") + chemin +
                        QStringLiteral(", version ") + QString::fromLatin1(version));
        return true;
    };
    // A file that names itself version "0000" passes every version check:
    // the professional says so knowingly.
    if (version == kVersionForcee &&
        !forcer(
            QStringLiteral("Ce fichier force le Téléchargement quelle que soit la version du TLA, Confirmez "
                           "vous ?")))
        return;

    etat.button_Chargement = false;
    std::int32_t code = 0;
    for (;;) {
        if (m_s.visuGroupesSSV()) m_s.afficherGroupeInfo(groupe);
        etat.PanelChargement = true;
        const AppelLexbrid a = Charger_Appli(ctx, m_s.nomLADLecteur(2), 1, groupe);
        if (!a.effectue) m_s.ecrireTrace(a.erreurSysteme);
        code = a.code;
        if (code != kRefusMono && code != kRefusMulti) break;
        if (!forcer(QStringLiteral("Voulez vous forcer le Téléchargement ?\r\n\r\n") +
                    m_s.libelleErreurSSV(code)))
            break;
        groupe = GroupeTelechargement(etat.monoApplication, kVersionForcee, *contenu);
    }
    if (code == 0) {
        etat.PanelChargement = false;
        etat.button_Chargement = true;
        ajouterReponse(QStringLiteral("ERR0000 Chargement Logiciel Lecteur TLA OK "));
        return;
    }
    echecLecteur(code, QStringLiteral("Fonction SSV : Telechargement Application"));
}

} // namespace tla
