#pragma once
// The dashboard's prints away from its widgets: the questions of the four
// documents of the selected sheets, the bounds of the invoice list, and the
// work table LISTE_FSE that the list report reads.
#include <QString>
#include <QStringList>

namespace db {
class Base;
struct BasesOuvertes;
struct Erreur;
} // namespace db

namespace tableau {

// The four documents of a sheet: 0 receipt, 1 Cerfa form, 2 examination
// slip, 3 information sheet.
inline constexpr int kDocQuittance = 0;
inline constexpr int kDocCerfa = 1;
inline constexpr int kDocBonExamen = 2;
inline constexpr int kDocInfos = 3;
QString TitreImpressionDocument(int type);
// The question asked before printing `n` of them (n above 1).
QString QuestionImpressionDocuments(int type, int n);

inline const QString kTitreListeFactures = QStringLiteral("Impression de la liste des factures");
inline constexpr int kFacturesParPage = 36;

// What the invoice list does for n invoices: nothing (n ≤ 0), refuse
// above 1500, ask above 100, print otherwise. `texte` holds the refusal or
// the question.
struct BornesListe {
    enum Decision { Rien, Refus, Question, Imprimer } decision = Rien;
    QString texte;
};
BornesListe ControlerListeFactures(int n, bool selection);

// The day of the latest lot of the transmission slips, DD/MM/YYYY (among
// the five latest rows); empty when none has one.
QString DerniereDateBordereau(const db::Base& groupe);

inline const QString kTableListeFSE = QStringLiteral("LISTE_FSE");

// The run's rows of LISTE_FSE (key `cle`, the report's filter "Edition"):
// the FSE rows of those numbers copied in that order, in one transaction
// (common/TableTravail.h); a number with no FSE row adds nothing. The
// error that stopped the fill (nothing of it kept); `lignes` the rows
// written. Another workstation's rows are never read nor emptied.
db::Erreur RemplirTableListeFSE(db::BasesOuvertes& bases, const QString& cle, const QStringList& numeros,
                                int& lignes);

} // namespace tableau
