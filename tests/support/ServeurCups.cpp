/*
 * Runs a private cupsd from a temporary folder and points this process's CUPS calls at its socket.
 * The constructor writes the configuration, starts the server and waits until its queues are
 * listed; at the first obstacle it stops and leaves the reason in m_raison. Each queue's device is
 * a file under sortie/, which attendreSortie polls until the document is complete. The destructor
 * stops the server and restores the CUPS_SERVER variable found at the start.
 */
#include "support/ServeurCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <cups/cups.h>
#include <unistd.h>

namespace test {

namespace {

// True only if the whole content was accepted, so a short write also makes the constructor give
// up.
bool ecrire(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenu) == contenu.size();
}

// A queue that takes PDF and hands it on unchanged but for the standard
// clean-up filter, so the job's file is the document the program sent.
const QByteArray kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "CARVPDF.PPD"
*Manufacturer: "Carvonel"
*Product: "(PDF)"
*ModelName: "Carvonel PDF"
*ShortNickName: "Carvonel PDF"
*NickName: "Carvonel PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

} // namespace

ServeurCups::ServeurCups(const QStringList& autresFiles) {
    // Saved before any early return, because the destructor restores the variable even when the
    // server never started.
    m_avaitServeur = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_ancienServeur = qgetenv("CUPS_SERVER");
    // Only these two directories are searched, as sbin is often absent from an ordinary user's
    // PATH.
    const QString cupsd = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/filter/pdftopdf"))) {
        m_raison = QStringLiteral("cupsd ou le filtre pdftopdf manque (paquet cups)");
        return;
    }
    // The configuration below runs the filters as lp, and only root can switch to another user.
    if (geteuid() != 0) {
        m_raison = QStringLiteral("le serveur d'impression de test doit être lancé par root");
        return;
    }
    const QString d = m_dossier.path();
    // The filters run as lp and must reach the spool folder.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // QFile does not create parent folders, so these must exist before the configuration is
    // written; mkpath makes conf along with conf/ppd.
    for (const char* sous : {"conf/ppd", "spool", "cache", "state", "log", "sortie"})
        QDir().mkpath(d + u'/' + QLatin1String(sous));
    const QString socket = d + QStringLiteral("/cups.sock");
    // Listening on a Unix socket inside the folder takes no network port, so a system cupsd can
    // keep running alongside.
    bool ok = ecrire(d + QStringLiteral("/conf/cupsd.conf"), QStringLiteral(R"(Listen %1
LogLevel warn
Browsing No
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)")
                                                                 .arg(socket)
                                                                 .toUtf8());
    // CUPS refuses file: devices unless FileDevice is on, and the queues below all use one. After
    // a failed write, the && skips the writes that follow.
    ok = ok && ecrire(d + QStringLiteral("/conf/cups-files.conf"), QStringLiteral(R"(FileDevice Yes
ServerRoot %1/conf
RequestRoot %1/spool
CacheDir %1/cache
StateDir %1/state
TempDir %1/spool
ErrorLog %1/log/error_log
AccessLog %1/log/access_log
PageLog %1/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
)")
                                                                       .arg(d)
                                                                       .toUtf8());
    QString autres;
    for (const QString& file : autresFiles)
        autres += QStringLiteral("<Printer %1>\nMakeModel Carvonel PDF\nDeviceURI file://%2\nState Idle\n"
                                 "Accepting Yes\nShared No\n</Printer>\n")
                      .arg(file, sortie(file));
    // Two fixed queues: PDF, the default, and Refus, which exists but rejects jobs. The extra
    // queues are appended after arg(), so their text is not searched for place markers.
    ok = ok && ecrire(d + QStringLiteral("/conf/printers.conf"), QStringLiteral(R"(<DefaultPrinter PDF>
Info Imprimante PDF de test
MakeModel Carvonel PDF
DeviceURI file://%1
State Idle
Accepting Yes
Shared No
</DefaultPrinter>
<Printer Refus>
Info File fermée
MakeModel Carvonel PDF
DeviceURI file://%2/sortie/refus.pdf
State Idle
Accepting No
Shared No
</Printer>
)")
                                                                         .arg(sortie(), d)
                                                                         .toUtf8() +
                                                                     autres.toUtf8());
    // cupsd finds a queue's PPD by the queue's name, so each queue needs its own copy of the same
    // text.
    ok = ok && ecrire(d + QStringLiteral("/conf/ppd/PDF.ppd"), kPpd) &&
         ecrire(d + QStringLiteral("/conf/ppd/Refus.ppd"), kPpd);
    for (const QString& file : autresFiles)
        ok = ok && ecrire(d + QStringLiteral("/conf/ppd/") + file + QStringLiteral(".ppd"), kPpd);
    if (!ok) {
        m_raison = QStringLiteral("configuration du serveur impossible à écrire");
        return;
    }
    m_cupsd = std::make_unique<QProcess>();
    // Merged so that readAll() below also brings back what cupsd wrote to standard error.
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so QProcess holds the server itself and can watch and
    // stop it.
    m_cupsd->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/conf/cupsd.conf"),
                           QStringLiteral("-s"), d + QStringLiteral("/conf/cups-files.conf")});
    if (!m_cupsd->waitForStarted(5000)) {
        m_raison = QStringLiteral("cupsd ne démarre pas");
        return;
    }
    // The variable reaches child processes and code that reads the environment; cupsSetServer sets
    // the server for libcups directly.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    cupsSetServer(socket.toLocal8Bit().constData());
    QDeadlineTimer delai(15000);
    while (!delai.hasExpired()) {
        if (m_cupsd->state() != QProcess::Running) break;
        if (QFileInfo::exists(socket)) {
            cups_dest_t* dests = nullptr;
            const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
            cupsFreeDests(n, dests);
            // The socket can exist before the queues are loaded, so the list must hold PDF, Refus
            // and the extra ones: with one extra name, at least 3. Until then the loop retries
            // every 50 ms, for 15 seconds at most, and leaves early if cupsd exits.
            if (n >= 2 + autresFiles.size()) {
                m_demarre = true;
                return;
            }
        }
        QThread::msleep(50);
    }
    m_raison =
        QStringLiteral("cupsd n'a pas ouvert ses files : ") + QString::fromLocal8Bit(m_cupsd->readAll());
}

ServeurCups::~ServeurCups() {
    if (m_cupsd && m_cupsd->state() != QProcess::NotRunning) {
        // cupsd first gets 5 seconds to end by itself and is killed only after that. This runs
        // before the members are destroyed, so the server is stopped while its folder still
        // exists.
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(5000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(2000);
        }
    }
    // A variable that was set but empty differs from one that was absent, hence the separate flag.
    if (m_avaitServeur)
        qputenv("CUPS_SERVER", m_ancienServeur);
    else
        qunsetenv("CUPS_SERVER");
    // Null drops the server set by the constructor, and libcups goes back to its usual lookup.
    cupsSetServer(nullptr);
}

QString ServeurCups::sortie(const QString& file) const {
    return m_dossier.path() + QStringLiteral("/sortie/") + file + QStringLiteral(".pdf");
}

// Concerns the default queue's file only. Call it before printing there again, since
// attendreSortie accepts any complete document at that path, even an earlier job's.
void ServeurCups::viderSortie() const {
    QFile::remove(sortie());
}

// Returns the document once the queue has no active job and its file is complete, or nullopt when
// the delay runs out.
std::optional<QByteArray> ServeurCups::attendreSortie(int delaiMs, const QString& file) const {
    QDeadlineTimer delai(delaiMs);
    while (!delai.hasExpired()) {
        cups_job_t* travaux = nullptr;
        const int actifs =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &travaux, file.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(actifs, travaux);
        // cupsGetJobs2 returns -1 on failure, so a server that does not answer is not mistaken for
        // an idle queue.
        if (actifs == 0 && QFileInfo::exists(sortie(file))) {
            QFile f(sortie(file));
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray contenu = f.readAll();
                // A PDF ends with %%EOF and perhaps a line end; a file still being written fails
                // this check and is read again on the next turn.
                if (contenu.endsWith("%%EOF\n") || contenu.endsWith("%%EOF") || contenu.endsWith("%%EOF\r\n"))
                    return contenu;
            }
        }
        QThread::msleep(50);
    }
    return std::nullopt;
}

// Counts finished jobs as well as active ones, from all users; a failed request gives -1, not 0.
int ServeurCups::travauxRecus(const QString& file) const {
    cups_job_t* travaux = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &travaux, file.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, travaux);
    return n;
}

QString textePdf(const QString& chemin) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), chemin, QStringLiteral("-")});
    // An empty string can mean a missing tool, a timeout or an error exit as well as a document
    // without text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString textePdf(const QByteArray& pdf) {
    QTemporaryFile f;
    if (!f.open() || f.write(pdf) != pdf.size()) return {};
    // Closed so that the bytes are on disk before pdftotext reads them; f must outlive the call,
    // as its destruction removes the file.
    f.close();
    return textePdf(f.fileName());
}

} // namespace test
