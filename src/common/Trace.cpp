#include "common/Trace.h"

#include "common/ConfigVorara.h"
#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"

#include <QFile>
#include <limits>

namespace {

// Available physical memory in bytes, held to a signed 32-bit figure as
// the old memory status gave it to a program of its kind (capped at 2 GB).
// Kept here: the trace is its only user.
qint64 memoireDisponible() {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qint64 libre = -1;
    qint64 disponible = -1;
    for (const QByteArray& ligne : f.read(64 * 1024).split('\n')) {
        const QList<QByteArray> champs = ligne.simplified().split(' ');
        if (champs.size() < 2) continue;
        bool ok = false;
        const qint64 kio = champs[1].toLongLong(&ok);
        if (!ok) continue;
        if (champs[0] == "MemAvailable:") disponible = kio;
        if (champs[0] == "MemFree:") libre = kio;
    }
    const qint64 kio = disponible >= 0 ? disponible : libre;
    if (kio < 0) return 0;
    return std::min<qint64>(kio * 1024, std::numeric_limits<qint32>::max());
}

QString heure(const Horloge& horloge) {
    return horloge.maintenant().time().toString(QStringLiteral("HH:mm:ss "));
}

} // namespace

void InitTraceDebug(EtatRequete& requete) {
    requete.RepTrace = RepertoireTemporaire();
    if (requete.RepTrace.isEmpty()) requete.RepTrace = requete.RepEchange;
    const QString dbg = LireINI(requete, requete.RepEchange + QStringLiteral("VORARA.INI"),
                                QStringLiteral("DIVERS"), QStringLiteral("DBG"));
    if (!NombreEnTete(dbg).estNul()) requete.TraceActive = true;
}

void EcrireTrace(const EtatRequete& requete, const Horloge& horloge, const QString& texte) {
    if (!requete.TraceActive || requete.RepTrace.isEmpty()) return;
    QString ligne;
    if (!texte.isEmpty())
        ligne = heure(horloge) + QStringLiteral("MD=") + QString::number(memoireDisponible()) +
                QStringLiteral("  ") + texte;
    AjouterAuFichier(requete.RepTrace + QStringLiteral("messages.dbg"), ligne + QStringLiteral("\r\n"));
}

void TraceTransfert(const EtatRequete& requete, const Horloge& horloge, const QString& texte) {
    // Before the run has a trace folder there is nowhere safe to write.
    if (requete.RepTrace.isEmpty()) return;
    AjouterAuFichier(requete.RepTrace + QStringLiteral("transf.log"),
                     heure(horloge) + texte + QStringLiteral("\r\n"));
}
