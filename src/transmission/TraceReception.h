#pragma once
// The trace of each message a session handles: its header fields written
// line by line to transf.log and, for a return file saved for the returns
// pass, a row of SMTP_FICHIERS_ARL_RECUS.
#include <QDateTime>
#include <QString>

struct ContexteExecution;

struct ZonesTrace {
    QString From;
    QString To;
    QString Subject;
    QString ContentType;
    QString ContentDescription;
    QString AttachedFile;
    QString Sauvegarde;
    QString IdentFichier;
};

inline void RAZ_ZonesTrace(ZonesTrace& z) {
    z = ZonesTrace{};
}

// The key of the row: "YYYYMMDD HH:NN:SS " and the counter.
QString CleReception(const QDateTime& maintenant, int compteur);

// Writes the zones to transf.log; with `avecLigne` adds the row (false when
// the table could not be written).
bool WriteTRACE(ContexteExecution& ctx, const ZonesTrace& z, const QString& inReplyTo, bool avecLigne);
