/*
 * Reads and writes the mail networks' connection settings, kept as sections of two INI files in
 * the exchange directory. The network kind selects first the file, then the section in it. Reads
 * go key by key through Lire, which leaves a field alone when the file has nothing for it, so
 * values already in the structure act as defaults. Writes all pass through Ecrire, which restricts
 * the file's permissions before any value goes in.
 */
#include "transmission/ParametresReseau.h"

#include "common/FichiersRepertoires.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/sys/FichierIni.h"

#include <QFile>

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kVitAPP = QStringLiteral("VIT_APP.INI");
const QString kVitWS = QStringLiteral("VIT_WS.INI");

// The networks' default servers, used only when the file gives none.
const QString kServeurLiberalis = QStringLiteral("mail.liberalis.test");
const QString kSmtpWanadooSante = QStringLiteral("smtp.wanadoo-sante.test");
const QString kPop3WanadooSante = QStringLiteral("pop.wanadoo-sante.test");

// The directory and the name are joined as they are, so `repEchange` must end with its separator.
QString Chemin(const QString& repEchange, const QString& nom) {
    const QString trouve = TrouverFichierSansCasse(repEchange, nom);
    return trouve.isEmpty() ? repEchange + nom : trouve;
}

// The password lies in this file: nobody but its owner may read it. A new
// file is made with that mode from the start (no moment where another user
// could open it); an older one loses the other bits before it is written.
bool FichierProtege(const QString& chemin) {
    const QByteArray c = QFile::encodeName(chemin);
    // Never waiting on a pipe: only a regular file of this user is written.
    const int fd =
        ::open(c.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, S_IRUSR | S_IWUSR);
    // Also the way out for a symbolic link, which O_NOFOLLOW refuses, and for a pipe nobody reads,
    // which O_NONBLOCK makes fail at once. There is no O_TRUNC: the other sections of an existing
    // file must survive.
    if (fd < 0) return false;
    struct stat st {};
    // The checks use the open descriptor, so they concern the very file that was opened. The mode
    // is changed last, after the type and the owner are confirmed.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

void Lire(const QString& chemin, const QString& section, const QString& cle, QString& champ) {
    const QString v = ini::lireValeur(chemin, section, cle, 254);
    if (!v.isEmpty()) champ = v;
}

// Gives up silently when the file cannot be restricted: the password is then not written, and the
// caller is not told. Empty values are written too. Destinataire is left out because it is only
// ever read.
void Ecrire(const QString& chemin, const QString& section, const ParametresReseau& p) {
    if (!FichierProtege(chemin)) return;
    const std::array<std::pair<const char*, const QString*>, 6> cles = {{
        {"ConnexionDistante", &p.ConnexionDistante},
        {"ServeurSMTP", &p.ServeurSMTP},
        {"ServeurPOP3", &p.ServeurPOP3},
        {"LoginPOP3", &p.LoginPOP3},
        {"MotdePassePOP3", &p.MotdePassePOP3},
        {"E_Mail", &p.E_Mail},
    }};
    // As the old writer: each key on its own, the result not tested.
    for (const auto& [cle, valeur] : cles)
        ini::ecrireValeur(chemin, section, QLatin1String(cle), *valeur);
}

} // namespace

// Must list the same kinds as the switch of SectionVitAPP: one added here alone would be written
// under an empty section name.
bool ReseauVitAPP(std::int32_t type) {
    return type == 2 || type == 6 || type == 9 || type == 10;
}

bool ReseauVitWS(std::int32_t type) {
    return type == 4 || type == 5;
}

QString SectionVitAPP(std::int32_t type) {
    switch (type) {
    case 2:
        return QStringLiteral("INTERNET");
    case 6:
        return QStringLiteral("SANTEFFI");
    case 9:
        return QStringLiteral("QUALITRANS");
    case 10:
        return QStringLiteral("MEDSYN-OCT");
    default:
        return {};
    }
}

// Has no unknown case: 5 gives LIBERALIS and any other kind gives WANADOO-SANTE, so ReseauVitWS is
// the test that tells whether a kind belongs here.
QString SectionVitWS(std::int32_t type) {
    return type == 5 ? QStringLiteral("LIBERALIS") : QStringLiteral("WANADOO-SANTE");
}

QString CheminVitAPP(const QString& repEchange) {
    return Chemin(repEchange, kVitAPP);
}

QString CheminVitWS(const QString& repEchange) {
    return Chemin(repEchange, kVitWS);
}

// The kind is not checked here; one outside 2, 6, 9 and 10 reads with an empty section name.
void LireParametresReseauAPP(const QString& repEchange, std::int32_t type, ParametresReseau& p) {
    const QString chemin = CheminVitAPP(repEchange);
    const QString s = SectionVitAPP(type);
    Lire(chemin, s, QStringLiteral("ConnexionDistante"), p.ConnexionDistante);
    Lire(chemin, s, QStringLiteral("ServeurSMTP"), p.ServeurSMTP);
    Lire(chemin, s, QStringLiteral("ServeurPOP3"), p.ServeurPOP3);
    Lire(chemin, s, QStringLiteral("LoginPOP3"), p.LoginPOP3);
    Lire(chemin, s, QStringLiteral("MotdePassePOP3"), p.MotdePassePOP3);
    Lire(chemin, s, QStringLiteral("E_Mail"), p.E_Mail);
    Lire(chemin, s, QStringLiteral("Destinataire"), p.Destinataire);
}

void LireParametresReseauWS(const QString& repEchange, std::int32_t type, ParametresReseau& p) {
    const QString chemin = CheminVitWS(repEchange);
    const QString s = SectionVitWS(type);
    const bool liberalis = type == 5;
    Lire(chemin, s, QStringLiteral("ConnexionDistante"), p.ConnexionDistante);
    Lire(chemin, s, QStringLiteral("ServeurSMTP"), p.ServeurSMTP);
    // Tests the field, not the key: a server already in `p` is kept when the file gives none. With
    // both fields and keys empty, kind 5 gets the same host for SMTP and POP3, kind 4 gets two
    // different ones.
    if (p.ServeurSMTP.isEmpty()) p.ServeurSMTP = liberalis ? kServeurLiberalis : kSmtpWanadooSante;
    Lire(chemin, s, QStringLiteral("ServeurPOP3"), p.ServeurPOP3);
    if (p.ServeurPOP3.isEmpty()) p.ServeurPOP3 = liberalis ? kServeurLiberalis : kPop3WanadooSante;
    Lire(chemin, s, QStringLiteral("LoginPOP3"), p.LoginPOP3);
    Lire(chemin, s, QStringLiteral("MotdePassePOP3"), p.MotdePassePOP3);
    Lire(chemin, s, QStringLiteral("E_Mail"), p.E_Mail);
}

void MAJ_VitAPP(dialogues::Dialogues& ihm, const QString& repEchange, std::int32_t type,
                const ParametresReseau& p) {
    // Stops here because SectionVitAPP would give no section to write to.
    if (!ReseauVitAPP(type)) {
        ihm.message({QStringLiteral("Mauvais Appel de MAJ_VitAPP"), QString(), dialogues::Icone::Aucune,
                     dialogues::Boutons::OK, 0});
        return;
    }
    Ecrire(CheminVitAPP(repEchange), SectionVitAPP(type), p);
}

void MAJ_VitWS(const QString& repEchange, std::int32_t type, const ParametresReseau& p) {
    Ecrire(CheminVitWS(repEchange), SectionVitWS(type), p);
}

// Looks for the file, not the section: if VIT_APP.INI exists with only INTERNET in it, kind 6 adds
// nothing. Kinds belonging to neither file are ignored without a message.
void PreparerFichierReseau(dialogues::Dialogues& ihm, const QString& repEchange, std::int32_t type) {
    if (ReseauVitAPP(type)) {
        if (TrouverFichierSansCasse(repEchange, kVitAPP).isEmpty()) MAJ_VitAPP(ihm, repEchange, type, {});
    } else if (ReseauVitWS(type)) {
        if (TrouverFichierSansCasse(repEchange, kVitWS).isEmpty()) MAJ_VitWS(repEchange, type, {});
    }
}
