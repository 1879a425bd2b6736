#pragma once
// The message zone of the transmission files: before the files are made,
// the professional may replace the default message of each file (at most
// 37 characters, capitals without accents).
#include <QString>
#include <QStringList>

struct ContexteExecution;
struct EtatFormatage;

inline constexpr int kLongueurMessageFichier = 37;

// One row per file to make, in list order: the organism, then the message.
struct LigneMessage {
    QString organisme;
    QString message;
};
QList<LigneMessage> ChargeMessages(ContexteExecution& ctx, const EtatFormatage& etat);

// A typed message as the file carries it.
QString MessageNormalise(const QString& saisi);
