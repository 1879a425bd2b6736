#pragma once
// The reader's clock: reading it (command LDH, the configuration window) and
// setting it (command EDH, the configuration window's button). The date and
// time travel as "YYYYMMDDHHNN".
#include <QDateTime>
#include <QString>
#include <cstdint>

class ServicesLecteur;

// The outcome of a reader call: the card-services code (0 success), or,
// when the interface library could not be reached, `effectue` false and
// the reason in French.
struct ResultatLecteur {
    bool effectue = true;
    std::int32_t code = 0;
    QString erreurSysteme;
    bool reussi() const { return effectue && code == 0; }
};

// Reads the reader's clock into `dateHeure` ("" after a failure).
ResultatLecteur LireDateHeureLecteur(ServicesLecteur& s, QString& dateHeure);
// Sets the reader's clock to the text, unchanged.
ResultatLecteur EcrireDateHeureLecteur(ServicesLecteur& s, const QString& dateHeure);

// Handler of LDH: answers the reader's date and time in B_<command>.REP.
void EcrireReponseLDH(ServicesLecteur& s);
// Handler of EDH and of the configuration window's button ("#1": the user
// confirms or changes the date first). Answers in B_<command>.REP.
void MAJ_DateHeureLecteur(ServicesLecteur& s, const QString& texte);

// "YYYYMMDDHHNN" shown as "DD/MM/YYYY HH:NN" (by character positions).
QString DateHeureAffichee(const QString& dateHeure);
// The confirmation window's value: the date and time of the text, or an
// invalid value when the text holds none.
QDateTime DateHeureDepuisTexte(const QString& dateHeure);
QString TexteDepuisDateHeure(const QDateTime& dateHeure);
