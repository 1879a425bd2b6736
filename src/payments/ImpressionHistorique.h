#pragma once
// The payment history's list print: the rows of the list (all or the
// selected ones) written into the work table PMT_HPT_VIR under the run's
// key, with the headings and the totals of the rows written, for the
// report "v_hpt.rpt".
#include <QDate>
#include <QList>
#include <QString>

class QAbstractItemModel;
struct EtatRecettes;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

inline constexpr qint16 kEtatHistoriquePaiements = 8;
inline const QString kTableImpressionHPT = QStringLiteral("PMT_HPT_VIR");

struct EnteteImpressionHPT {
    bool selection = false; // the selected rows only
    QDate debut;
    QDate fin;
    QString monnaie; // the currency filter's text
    QString mode;    // the payment-mode filter's text
    QString dossier; // empty for all
    QString heading() const;
    QString dossierTexte() const;
};

// `lignes`: the rows to write, in list order (empty: every row). True when
// the table was filled; a failure is told under "Ecriture de la table
// PMT_HPT_VIR".
bool RemplirTableImpressionHPT(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                               const QAbstractItemModel& liste, const QList<int>& lignes,
                               const EnteteImpressionHPT& entete);
