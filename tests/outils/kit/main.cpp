// kit-atos <billing number, 9 digits>
//
// The stand-in of the partners' transfer kit's batch. Started from the
// kit's "exemple" folder, it reads kit.ini there:
//   [Kit]
//   Assureur=<the simulated insurer's program>
//   Config=<the insurer's INI file>
//   Maintenant=AAAAMMJJHHMM       (optional: the insurer's clock)
//   SansMarqueur=1                (forced: ends without the end marker)
//   ResteActif=<seconds>          (forced: keeps running after the marker)
// runs `Assureur --config Config --kit [--maintenant M]` (an argument
// vector, never a shell), writes the end marker atos.eta, and exits with
// the insurer's status (1 when the command line or kit.ini is unusable).
// Each run appends its argument vector to lancements.log there.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    {
        QFile journal(QStringLiteral("lancements.log"));
        if (journal.open(QIODevice::WriteOnly | QIODevice::Append))
            journal.write((a.mid(1).join(u'|') + u'\n').toUtf8());
    }
    if (a.size() != 2) {
        std::fputs("usage : kit-atos <numéro de facturation>\n", stderr);
        return 1;
    }
    QSettings s(QStringLiteral("kit.ini"), QSettings::IniFormat);
    const QString assureur = s.value(QStringLiteral("Kit/Assureur")).toString();
    const QString config = s.value(QStringLiteral("Kit/Config")).toString();
    if (assureur.isEmpty() || config.isEmpty()) {
        std::fputs("kit-atos : kit.ini sans Assureur ou Config\n", stderr);
        return 1;
    }
    QStringList args{QStringLiteral("--config"), config, QStringLiteral("--kit")};
    const QString maintenant = s.value(QStringLiteral("Kit/Maintenant")).toString();
    if (!maintenant.isEmpty()) args << QStringLiteral("--maintenant") << maintenant;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(assureur, args);
    const int statut = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 2;
    if (s.value(QStringLiteral("Kit/SansMarqueur")).toString() != u"1") {
        QFile marqueur(QStringLiteral("atos.eta"));
        if (marqueur.open(QIODevice::WriteOnly)) marqueur.write("FIN\r\n");
    }
    const int reste = s.value(QStringLiteral("Kit/ResteActif")).toInt();
    if (reste > 0) QThread::sleep(static_cast<unsigned long>(reste));
    return statut;
}
