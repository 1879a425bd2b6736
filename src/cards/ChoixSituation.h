#pragma once
// What the practice-situation choice shows of each stored situation, and
// the recording of the choice.
#include <QString>
#include <QStringList>
#include <cstdint>

struct ContexteExecution;

struct OngletSituation {
    std::int32_t numero = 0;
    QStringList valeurs;   // the ten values, in the order of the labels
    QString noFacturation; // the billing number as stored
};

// The labels of the ten rows of a situation.
QStringList LibellesChoixSituation();

// The stored situations in number order, at most `maximum`.
QList<OngletSituation> ChargerSituationsChoix(ContexteExecution& ctx, int maximum);

// PARAMETRES 6 := the number; false when it could not be written.
bool EnregistrerChoixSituation(ContexteExecution& ctx, std::int32_t numero);
