#include "receipts/EtatsVorna.h"

#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "foundation/Cp1252.h"
#include "platform/sys/FichierNeuf.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The file's first line: a file without it (another program's, one cut or
// edited by hand) is no record of states.
const QString kEnTete = QStringLiteral("CARVONEL ETATS VORNA 1");
const QString kSupprime = QStringLiteral("SUP");

struct Etat {
    QString etat;
    QString cle;
};

bool etatValide(const QString& etat) {
    static const QRegularExpression empreinte(QStringLiteral("^[0-9a-f]{32}$"));
    return etat == kSupprime || empreinte.match(etat).hasMatch();
}

// The states the file holds, oldest written first: none when the file is
// absent, nullopt when it is there but does not read whole as this file.
std::optional<QList<Etat>> lireEtats(const QString& repVorna) {
    RefusFichier refus = RefusFichier::Aucun;
    const std::optional<QStringList> lignes = LireTexteBorne(repVorna + kEtatsVorna, Liens::Refuses, &refus);
    if (!lignes)
        return refus == RefusFichier::Absent ? std::optional<QList<Etat>>(QList<Etat>()) : std::nullopt;
    if (lignes->value(0) != kEnTete) return std::nullopt;
    QList<Etat> etats;
    for (qsizetype i = 1; i < lignes->size(); ++i) {
        const QString& l = lignes->at(i);
        Etat e{l.section(u'|', 0, 0), l.section(u'|', 1)};
        if (!etatValide(e.etat) || e.cle.count(u'|') != 2) return std::nullopt;
        etats << e;
    }
    return etats;
}

} // namespace

QString CleEtatVorna(const QString& ligne) {
    const QString record = ligne.mid(4);
    QStringList champs;
    for (const int n : {0, 2, 4}) {
        const QString champ = record.section(u'|', n, n).trimmed();
        if (champ.isEmpty()) return {};
        champs << champ;
    }
    return champs.join(u'|');
}

QString EtatApresLigne(const QString& ligne) {
    if (ligne.left(3).toUpper() == u"SUP") return kSupprime;
    // The whole record: a change of its date or payer alone is a change
    // Vorna has not had.
    return QString::fromLatin1(
        QCryptographicHash::hash(cp1252::encoder(ligne.mid(4)), QCryptographicHash::Sha256).toHex().left(32));
}

std::optional<QString> EtatVornaConnu(const QString& repVorna, const QString& cle) {
    if (cle.isEmpty()) return std::nullopt;
    for (const Etat& e : lireEtats(repVorna).value_or(QList<Etat>()))
        if (e.cle == cle) return e.etat;
    return std::nullopt;
}

bool NoterEtatVorna(const QString& repVorna, const QString& cle, const QString& etat, QString* raison) {
    const auto refus = [raison](const QString& pourquoi) {
        if (raison) *raison = pourquoi;
        return false;
    };
    if (cle.isEmpty()) return etat.isEmpty() || refus(QStringLiteral("le paiement n'est pas nommé"));
    const std::optional<QList<Etat>> lus = lireEtats(repVorna);
    // A file that does not read as this one is written anew: read again
    // later (a passing fault), it could hold the state as it was.
    QList<Etat> etats = lus.value_or(QList<Etat>());
    etats.removeIf([&cle](const Etat& e) { return e.cle == cle; });
    // Unknown already: a file that does not hold it needs no writing.
    if (etat.isEmpty() && lus && etats.size() == lus->size()) return true;
    if (!etat.isEmpty()) etats << Etat{etat, cle};
    while (etats.size() > kEtatsVornaGardes)
        etats.removeFirst();
    QString texte = kEnTete + QStringLiteral("\r\n");
    for (const Etat& e : std::as_const(etats))
        texte += e.etat + u'|' + e.cle + QStringLiteral("\r\n");
    fichiers::OptionsEcriture options;
    options.lien = fichiers::SiLien::Refuse;
    const QString chemin = repVorna + kEtatsVorna;
    fichiers::Issue issue = fichiers::EcrireFichierNeuf(chemin, cp1252::encoder(texte), options);
    // A file this user may not rewrite (another user's of the practice,
    // 0640 as the program's files are, or one made read-only) is removed,
    // as the exchange file is before it is written, then written anew with
    // the states read from it: a run killed between leaves every payment
    // unknown, never "already there". A folder or a link planted at the
    // name stays: the write is refused.
    struct stat st {};
    if (issue == fichiers::Issue::NomRefuse && ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 &&
        S_ISREG(st.st_mode) && SupprimerFichiersDurable(repVorna, {kEtatsVorna}))
        issue = fichiers::EcrireFichierNeuf(chemin, cp1252::encoder(texte), options);
    if (issue != fichiers::Issue::Faite) return refus(fichiers::TexteIssue(issue));
    // The renaming synced too: an older state come back after a power cut
    // would be taken for what Vorna holds.
    const int dossier = ::open(QFile::encodeName(repVorna).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dossier < 0) return refus(QStringLiteral("le dossier ne peut être ouvert"));
    // Some file systems cannot sync a folder (EINVAL): nothing more can be
    // done there.
    const bool synchronise = ::fsync(dossier) == 0 || errno == EINVAL;
    ::close(dossier);
    return synchronise || refus(QStringLiteral("le dossier ne peut être synchronisé sur le disque"));
}
