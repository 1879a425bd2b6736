/*
 * Finds the workstation's reader in GALSS.INI by channel and PAD number, loads its settings into
 * ConfigLecteur and writes edited ones back. ModifierGalssIni ties the steps together: it checks
 * the entry, stores it, calls the stop hook, writes, then reads again so that memory shows what
 * the file holds. Reading and writing build section names with the same helpers, so a change to
 * the naming reaches both.
 */
#include "common/ConfigGalss.h"

#include "common/ConfigVorara.h"
#include "common/EtatRequete.h"
#include "common/FichiersRepertoires.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/sys/FichierIni.h"

#include <QRegularExpression>

namespace {

const QString kTitreMessages = QStringLiteral("Paramétrage GALSS.INI");

// The leading number, cut to its integer part.
int nombre(const QString& texte) {
    // When the scaling yields no value the result is 0; otherwise it is held to the int range
    // before the cast, so a huge number in the file cannot wrap.
    const std::int64_t n = NombreEnTete(texte).aLEchelle(0, Arrondi::VersZero).value_or(0);
    return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX));
}

QString sectionCanal(int canal) {
    return QStringLiteral("CANAL%1").arg(canal);
}
// Channel 1, PAD 2, slot 3 gives "CANAL1.PAD2.LAD3".
QString sectionLad(int canal, int pad, int k) {
    return QStringLiteral("CANAL%1.PAD%2.LAD%3").arg(canal).arg(pad).arg(k);
}

QString sansBlancs(QString t) {
    // Blanks inside the name go too: "CPS 1" becomes "CPS1".
    t.remove(u' ');
    t.remove(u'\t');
    return t;
}

// A port number: digits, possibly signed or with decimals, nothing else.
bool estNombre(const QString& t) {
    // Accepts "3", "+3" and "3,5"; refuses "COM3" and an empty text.
    static const QRegularExpression forme(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    return forme.match(t).hasMatch();
}

void informer(dialogues::Dialogues& ihm, const QString& texte) {
    ihm.information(texte, kTitreMessages, dialogues::Icone::Information);
}

} // namespace

QString CheminGalssIni(const EtatRequete& requete) {
    return TrouverFichierSansCasse(requete.RepWindows, QStringLiteral("GALSS.INI"));
}

QString VitesseDepuisCaracteristiques(const QString& c) {
    if (c.contains(QStringLiteral("19200"))) return QStringLiteral("19200");
    if (c.contains(QStringLiteral("9600"))) return QStringLiteral("9600");
    // Other speeds come out as written: "4800,1,8,0,0" gives "4800".
    const qsizetype virgule = c.indexOf(u',');
    return virgule >= 0 ? c.left(virgule) : c;
}

bool LireConfigGALSS(const EtatRequete& requete, ConfigLecteur& lecteur, std::int16_t& canal,
                     std::int16_t& pad) {
    auto& cfg = lecteur;
    // Reset before the file is looked for, so a missing file leaves no port or resource name from
    // an earlier reading. In that case canal and pad keep the values they came with.
    cfg.ConfigGALSS = {-1, 0};
    cfg.TypePortLecteur.clear();
    cfg.NumeroPortLecteur.clear();
    cfg.VitessePortLecteur.clear();
    cfg.RessourcesGALSS = {};
    const QString fichier = CheminGalssIni(requete);
    if (fichier.isEmpty()) return false;
    auto lire = [&](const QString& section, const char* cle) {
        return LireINI(requete, fichier, section, QString::fromLatin1(cle));
    };

    // canal and pad may be fields of lecteur itself, as in ModifierGalssIni, so a correction lands
    // directly in the configuration. With NbCanaux at 2, channel 3 becomes channel 1.
    if (canal <= 0) canal = 1;
    cfg.ConfigGALSS[0] = static_cast<std::int16_t>(nombre(lire(QStringLiteral("CONFIG"), "NbCanaux")));
    if (canal > cfg.ConfigGALSS[0]) canal = 1;
    // Built after the correction, because NbPAD and the port settings belong to the channel
    // finally chosen.
    const QString section = sectionCanal(canal);
    cfg.ConfigGALSS[1] = static_cast<std::int16_t>(nombre(lire(section, "NbPAD")));
    if (pad > cfg.ConfigGALSS[1]) pad = 1;
    // Any other type leaves TypePortLecteur empty, and EcrireConfigGALSS then writes no speed.
    const int type = nombre(lire(section, "Tcanal"));
    if (type == 2)
        cfg.TypePortLecteur = QStringLiteral("LPT");
    else if (type == 1)
        cfg.TypePortLecteur = QStringLiteral("COM");
    cfg.NumeroPortLecteur = lire(section, "Index");
    cfg.VitessePortLecteur = VitesseDepuisCaracteristiques(lire(section, "Caracteristiques"));
    for (int k = 1; k <= 3; ++k) {
        const QString slot = sectionLad(canal, pad, k);
        const QString lad = lire(slot, "LAD");
        if (lad.isEmpty()) continue;
        // The LAD value chooses the entry, not the slot's own number: 5 is taken as 2 and -1 as 0,
        // which keeps the index inside the array.
        const int entree = std::clamp(nombre(lad), 0, 2);
        // The first slot found for an entry keeps it.
        if (cfg.RessourcesGALSS[entree].isEmpty()) cfg.RessourcesGALSS[entree] = lire(slot, "NomLAD");
    }
    return true;
}

bool EcrireConfigGALSS(const EtatRequete& requete, const ConfigLecteur& lecteur) {
    const auto& cfg = lecteur;
    const QString fichier = CheminGalssIni(requete);
    if (fichier.isEmpty()) return false;
    const QString section = sectionCanal(cfg.CanalLecteur);
    ini::ecrireValeur(fichier, section, QStringLiteral("Index"), cfg.NumeroPortLecteur);
    // The whole value is rebuilt from the speed and a fixed tail, replacing whatever followed the
    // speed in the file: "9600" is written as "9600,1,8,0,0", which VitesseDepuisCaracteristiques
    // reads back as "9600".
    if (cfg.TypePortLecteur == u"COM")
        ini::ecrireValeur(fichier, section, QStringLiteral("Caracteristiques"),
                          cfg.VitessePortLecteur + QStringLiteral(",1,8,0,0"));
    for (int k = 1; k <= 3; ++k) {
        const QString slot = sectionLad(cfg.CanalLecteur, cfg.PADLecteur, k);
        // The file decides which name goes where: a slot 1 holding LAD 2 receives
        // RessourcesGALSS[2]. A slot without LAD is passed over, so no NomLAD key appears in it.
        const QString lad = LireINI(requete, fichier, slot, QStringLiteral("LAD"));
        if (lad.isEmpty()) continue;
        const int entree = nombre(lad);
        // Unlike the reading, an entry beyond 2 is skipped, not taken as 2.
        if (entree < 0 || entree > 2) continue;
        ini::ecrireValeur(fichier, slot, QStringLiteral("NomLAD"), cfg.RessourcesGALSS[entree]);
    }
    return true;
}

ChampGalss ModifierGalssIni(const EtatRequete& requete, ConfigLecteur& cfg, dialogues::Dialogues& ihm,
                            SaisieGalss& s) {
    // The fields are checked in turn and the first bad one ends the call with nothing stored or
    // written. The texts cleaned so far stay changed in s.
    s.ressourceCPS = sansBlancs(s.ressourceCPS);
    if (s.ressourceCPS.isEmpty()) {
        informer(ihm, QStringLiteral("Le nom de ressource Carte CPS est Invalide."));
        return ChampGalss::RessourceCPS;
    }
    s.ressourceLogSV = sansBlancs(s.ressourceLogSV);
    if (s.ressourceLogSV.isEmpty()) {
        informer(ihm, QStringLiteral("Le nom de ressource Logiciel SV est Invalide."));
        return ChampGalss::RessourceLogSV;
    }
    s.numeroPort = s.numeroPort.trimmed();
    if (!estNombre(s.numeroPort)) {
        informer(ihm, QStringLiteral("Le numéro de Port du Lecteur est Invalide."));
        return ChampGalss::NumeroPort;
    }
    // Entry 2 has no field in the window; it keeps the name from the last reading, and the write
    // below puts that name back.
    cfg.RessourcesGALSS[0] = s.ressourceLogSV;
    cfg.RessourcesGALSS[1] = s.ressourceCPS;
    cfg.NumeroPortLecteur = s.numeroPort;
    if (cfg.TypePortLecteur == u"COM")
        cfg.VitessePortLecteur = s.vitesse19200 ? QStringLiteral("19200") : QStringLiteral("9600");
    // The hook may not be installed, and calling an empty std::function throws.
    if (cfg.arreterServeurGALSS) cfg.arreterServeurGALSS();
    if (!EcrireConfigGALSS(requete, cfg))
        informer(ihm, QStringLiteral("Le fichier GALSS.INI est absent ou endommagé..."));
    // Runs after a failed write too. If the file is gone, this clears the values just stored and
    // sets the channel count to -1; the caller still gets Aucun.
    LireConfigGALSS(requete, cfg, cfg.CanalLecteur, cfg.PADLecteur);
    return ChampGalss::Aucun;
}

QString TitreCadreGalss(const ConfigLecteur& cfg) {
    QString t = QStringLiteral(" Paramètres du fichier GALSS.INI  ( canal %1").arg(cfg.CanalLecteur);
    // The PAD number is shown only when the channel has several, as it tells nothing otherwise.
    if (cfg.ConfigGALSS[1] > 1) t += QStringLiteral(", lecteur %1").arg(cfg.PADLecteur);
    return t + QStringLiteral(" )");
}
