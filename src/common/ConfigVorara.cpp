/*
 * Resolves which VORARA.INI applies and reads or writes single keys in it, while LireINI serves
 * other INI files as well. The path is worked out again at each call from the directories in
 * EtatRequete, so a file that appears in the exchange directory takes over at the next call.
 * Directory and file name are joined without a separator, so both directories must end with one.
 */
#include "common/ConfigVorara.h"

#include "common/EtatRequete.h"
#include "common/FichiersRepertoires.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/sys/FichierIni.h"

#include <QFileInfo>

namespace {

const QString kNomVorara = QStringLiteral("VORARA.INI");

// The file at that path, its name matched without regard to case as the
// old file system did; empty when there is none.
QString iniExistant(const QString& chemin) {
    if (chemin.isEmpty()) return {};
    if (QFileInfo(chemin).isFile()) return chemin;
    const QString rep = RepertoireDuChemin(chemin);
    // What follows the directory is the name to search for, which relies on rep being an exact
    // prefix of chemin.
    return TrouverFichierSansCasse(rep, chemin.mid(rep.size()));
}

QString voraraDuRepertoire(const QString& repertoire) {
    return repertoire.isEmpty() ? QString() : iniExistant(repertoire + kNomVorara);
}

} // namespace

bool DrapeauOui(const QString& texte) {
    return texte.compare(QLatin1String("OUI"), Qt::CaseInsensitive) == 0;
}

bool DrapeauOOuNombre(const QString& texte) {
    // Only the first letter counts, so "OUI" and "off" are both on; "1" is on and "0" is off.
    return texte.startsWith(u'O', Qt::CaseInsensitive) || !NombreEnTete(texte).estNul();
}

QString CheminVoraraIni(const EtatRequete& requete) {
    const QString echange = voraraDuRepertoire(requete.RepEchange);
    return echange.isEmpty() ? voraraDuRepertoire(requete.RepWindows) : echange;
}

QString LireINI(const EtatRequete& requete, const QString& chemin, const QString& section,
                const QString& cle) {
    QString fichier = iniExistant(chemin);
    // The slash makes the whole name match, so "/x/MYVORARA.INI" gets no fallback.
    if (fichier.isEmpty() && chemin.toUpper().contains(u'/' + kNomVorara))
        fichier = voraraDuRepertoire(requete.RepWindows);
    if (fichier.isEmpty()) return {};
    return ini::lireValeur(fichier, section, cle);
}

QString LireParamTransfert(const EtatRequete& requete, dialogues::Dialogues& ihm, const QString& cle) {
    const QString fichier = CheminVoraraIni(requete);
    if (fichier.isEmpty()) {
        ihm.information(
            QStringLiteral("Le fichier %1 est absent ou endommagé...").arg(requete.RepWindows + kNomVorara),
            QStringLiteral("Anomalie"), dialogues::Icone::Critique);
        return {};
    }
    // Only a missing file is announced; a key missing from an existing file raises no box.
    return ini::lireValeur(fichier, QStringLiteral("TRANSFERT"), cle);
}

bool EstModeTestFSE(const EtatRequete& requete) {
    const QString v = LireINI(requete, requete.RepEchange + kNomVorara, QStringLiteral("DIVERS"),
                              QStringLiteral("ModeTestFSE"));
    if (v.isEmpty()) return false;
    return DrapeauOui(v) || !NombreEnTete(v).estNul();
}

bool VisuGroupesSSV(const EtatRequete& requete) {
    return DrapeauOui(LireINI(requete, requete.RepEchange + kNomVorara, QStringLiteral("CNDA"),
                              QStringLiteral("Visu_API")));
}

bool EcrireVoraraIni(const EtatRequete& requete, const QString& section, const QString& cle,
                     const QString& valeur) {
    const QString fichier = CheminVoraraIni(requete);
    // The path is tested first, so ecrireValeur is not called with an empty one.
    return !fichier.isEmpty() && ini::ecrireValeur(fichier, section, cle, valeur);
}
