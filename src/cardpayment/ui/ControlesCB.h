#pragma once
// What both card payment windows build their controls with: labels and
// buttons placed in twips and named for the scripts, the amounts' blue
// 12-point look, and the date from which the Franc is no longer offered.
#include <QDateTime>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

inline const QDateTime kFinDuFrancCB(QDate(2002, 2, 18), QTime(0, 0));

QLabel* EtiquetteCB(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l, int h);
QPushButton* BoutonCB(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l, int h);
void Bleu12CB(QWidget* w);
