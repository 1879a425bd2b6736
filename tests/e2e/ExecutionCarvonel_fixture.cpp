#include "ExecutionCarvonel.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "platform/db/Moteur.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace {
const QString kProgramme = QStringLiteral(CARVONEL_PROGDIR "/carvonel");

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(octets);
}
} // namespace

ExecutionCarvonel::ExecutionCarvonel() {
    ecrire(cheminWindows(QStringLiteral("GALSVW32.exe")), QByteArray());
    ecrire(cheminWindows(QStringLiteral("identite_hote.txt")),
           QByteArray("7.2\r\nMEDILOG\r\nCabinet\r\nFalse\r\n123456789012\r\n"));
    const QString modele = QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb");
    if (QFile::exists(modele)) {
        QFile::copy(modele, cheminEchange(QStringLiteral("v_data3.mdb")));
        QFile(cheminEchange(QStringLiteral("v_data3.mdb")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

QString ExecutionCarvonel::programmePrive() {
    if (!m_programme) {
        m_programme.emplace();
        const QDir source(QStringLiteral(CARVONEL_PROGDIR));
        const QDir cible(m_programme->path());
        // A hard link, not a symbolic one: the program finds its directory
        // from its own path, symbolic links resolved.
        for (const char* nom : {"carvonel", "liblexbrid.so", "libssvw32.so"}) {
            const QString de = source.filePath(QString::fromLatin1(nom));
            const QString vers = cible.filePath(QString::fromLatin1(nom));
            if (::link(QFile::encodeName(de).constData(), QFile::encodeName(vers).constData()) != 0)
                QFile::copy(de, vers);
        }
        for (const char* nom : {"lib", "windows"})
            QFile::link(source.filePath(QString::fromLatin1(nom)), cible.filePath(QString::fromLatin1(nom)));
        for (const char* nom : {"v_dico3.mdb", "v_data3.mdb", "V_CTA3.MDB"}) {
            const QString vers = cible.filePath(QString::fromLatin1(nom));
            QFile::copy(source.filePath(QString::fromLatin1(nom)), vers);
            QFile(vers).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return m_programme->path() + u'/';
}

QProcessEnvironment ExecutionCarvonel::environnement() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CARVONEL_WINDOWS_DIR"), windows());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), m_plateforme);
    // Each run its own private temporary folder: runs of parallel tests
    // must not take each other for a second instance.
    env.insert(QStringLiteral("TMPDIR"), m_travail.path());
    env.remove(QStringLiteral("CARVONEL_DIALOGUES"));
    env.remove(QStringLiteral("CARVONEL_JOURNAL_DIALOGUES"));
    return env;
}

QString ExecutionCarvonel::cheminProgramme() const {
    return m_programme ? m_programme->filePath(QStringLiteral("carvonel")) : kProgramme;
}

std::unique_ptr<QProcess> ExecutionCarvonel::demarrerSansScript(const QString& ligne) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(environnement());
    p->start(cheminProgramme(), {ligne});
    return p;
}

int ExecutionCarvonel::executer(const QString& ligne, const QStringList& reponses, const QString& date) {
    const QString script = m_travail.filePath(QStringLiteral("reponses.txt"));
    ecrire(script, (reponses.join(u'\n') + (reponses.isEmpty() ? QString() : QStringLiteral("\n"))).toUtf8());
    QProcessEnvironment env = environnement();
    env.insert(QStringLiteral("CARVONEL_DIALOGUES"), script);
    env.insert(QStringLiteral("CARVONEL_JOURNAL_DIALOGUES"),
               m_travail.filePath(QStringLiteral("journal.txt")));
    if (!date.isEmpty()) {
        // The time library is preloaded into the program itself rather than
        // through the faketime command: that command keeps a shared-memory
        // segment named after its process number, which a killed run leaves
        // behind and a later run under the same number then fails to create.
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("/usr/$LIB/faketime/libfaketime.so.1"));
        env.insert(QStringLiteral("FAKETIME"), u'@' + date);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    const QStringList commande = m_enveloppe + QStringList{cheminProgramme(), ligne};
    p.start(commande.first(), commande.mid(1));
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    m_sortieErreur = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString ExecutionCarvonel::repertoireTemporairePrive() const {
    const QByteArray ancien = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_travail.path().toUtf8());
    const QString prive = RepertoireTemporaire();
    qputenv("TMPDIR", ancien);
    return prive;
}

std::optional<QString> ExecutionCarvonel::parametre(int code) const {
    db::Espace espace;
    db::Base base;
    db::Recordset table;
    if (espace.ouvrir(cheminEchange(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), base).echec() ||
        base.ouvrirTable(QStringLiteral("PARAMETRES"), table).echec() ||
        table.definirIndex(QStringLiteral("PrimaryKey")).echec() ||
        table.chercher(QStringLiteral("="), {db::Valeur(code)}).echec() || table.aucuneCorrespondance())
        return std::nullopt;
    return table.champ(QStringLiteral("Libelle")).texte();
}

void ExecutionCarvonel::ecrireParametre(int code, const QString& valeur) {
    ContexteExecution ctx;
    if (ctx.bases.espace
            .ouvrir(cheminEchange(QStringLiteral("v_data3.mdb")), QStringLiteral("main"),
                    ctx.bases.BaseLocale)
            .ok())
        parametres::EcrireParametre(ctx.bases, CodeParametre(static_cast<qint16>(code)), valeur);
    ctx.bases.espace.fermerTout();
}

QByteArray ExecutionCarvonel::fichier(const QString& nom) const {
    QFile f(cheminEchange(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ExecutionCarvonel::existe(const QString& nom) const {
    return QFile::exists(cheminEchange(nom));
}

QStringList ExecutionCarvonel::journal() const {
    QFile f(m_travail.filePath(QStringLiteral("journal.txt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lignes = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& l : lignes)
        l.remove(u'\r');
    return lignes;
}
