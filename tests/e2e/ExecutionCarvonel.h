#pragma once
// A whole run of the program as a host starts it: its own exchange and
// Windows directories, the boxes answered from a script and noted in a
// journal, the answer files read back as bytes.
#include "cards/LecteurTest.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

// A local base several cases start from, and why it could not be made
// (empty when it was).
struct DepartPartage {
    QByteArray base;
    QString erreur;
};

class ExecutionCarvonel {
public:
    // With the reader server and the host identity file in the Windows
    // directory, and the local base copied from the program directory when
    // the build made one.
    ExecutionCarvonel();

    QString echange() const { return m_echange.path() + u'/'; }
    QString windows() const { return m_windows.path() + u'/'; }
    QString cheminEchange(const QString& nom) const { return m_echange.filePath(nom); }
    QString cheminWindows(const QString& nom) const { return m_windows.filePath(nom); }

    // Runs the program with that one argument; `reponses` answer the boxes in
    // order; `date` ("2004-03-15 10:00:00") runs it from that time on (libfaketime). Returns
    // the exit code (-1 when it did not end within a minute).
    int executer(const QString& ligne, const QStringList& reponses = {}, const QString& date = {});
    // Starts the program without a script: its windows and boxes wait for
    // a person, as in a host's run, until the test stops the process.
    std::unique_ptr<QProcess> demarrerSansScript(const QString& ligne);
    // Runs the test console's entry of that code (its button of the frame
    // "Fenêtres sans commande (essais)" chosen, its option box "#1" ticked
    // when `option`, then "Exécuter"), over the exchange directory; the
    // console's box comes first in the journal.
    int executerEntree(const QString& code, const QStringList& reponses = {}, const QString& date = {},
                       bool option = false);

    QByteArray fichier(const QString& nom) const;
    // Writes a file of the exchange directory whole; false when it could not.
    bool ecrireFichier(const QString& nom, const QByteArray& octets);
    // The shared start's local base in the exchange directory.
    bool partirDe(const DepartPartage& depart) {
        return ecrireFichier(QStringLiteral("v_data3.mdb"), depart.base);
    }
    bool existe(const QString& nom) const;
    // A PARAMETRES row of the local base after the run; nullopt when missing
    // (or when there is no local base).
    std::optional<QString> parametre(int code) const;
    void ecrireParametre(int code, const QString& valeur);
    bool baseLocalePresente() const { return existe(QStringLiteral("v_data3.mdb")); }
    // The empty receipts base of the program directory copied into the
    // exchange directory; false when it could not be.
    bool installerBaseRecettes();
    // The export to Vorna through the tests' command program, copied into
    // the folder "vorna" of the exchange directory (PARAMETRES 68, 70, 88);
    // that folder, empty when the program could not be put there.
    QString installerVorna();
    // The export to Comptabilité CLM: its file dw6cpta.txt in the folder
    // "clm" of the exchange directory, where the tests' stand-in of its
    // program is copied (PARAMETRES 68, 100); that folder, empty when the
    // program could not be put there.
    QString installerCLM();

    // One line per box: kind, title, text, answer, separated by tabs.
    QStringList journal() const;
    // Where the runs write it (a tracer may hold a box's line).
    QString cheminJournal() const;
    QString sortieErreur() const { return m_sortieErreur; }
    // The private temporary folder of the runs (where the single-instance lock lies).
    QString repertoireTemporairePrive() const;

    // Runs from a program directory of its own: the program and its
    // libraries linked, the dictionary and the other bases copied. A command
    // that writes the dictionary (which lies beside the program) then
    // leaves the build's untouched. Returns the directory, ending with "/".
    QString programmePrive();

    // The runs that follow start under that program and its arguments (a
    // tracer that kills the run at a chosen system call); empty: none.
    void envelopper(const QStringList& programmeEtArguments) { m_enveloppe = programmeEtArguments; }

    // The Qt platform of the run ("offscreen" unless told).
    void plateformeQt(const QString& nom) { m_plateforme = nom; }
    // The folder the program is started in (the test's own when empty).
    void repertoireCourant(const QString& dossier) { m_repertoireCourant = dossier; }

private:
    QProcessEnvironment environnement() const;
    QString cheminProgramme() const;

    QTemporaryDir m_echange;
    QTemporaryDir m_windows;
    QTemporaryDir m_travail;
    std::optional<QTemporaryDir> m_programme;
    QString m_sortieErreur;
    QString m_plateforme = QStringLiteral("offscreen");
    QString m_repertoireCourant;
    QStringList m_enveloppe;
};

// One call of the tests' Vorna command program, as it notes it in the
// APPELS.LOG of its folder: its command (1 add, 2 edit, 3 delete) and the
// "|"-separated fields of the exchange file's line it was given.
struct AppelVorna {
    QString commande;
    QStringList champs;
};
// The calls noted in the Vorna folder `dossier`, in order.
QList<AppelVorna> AppelsVorna(const QString& dossier);

// A demo card file of the program directory ("cartesps/Medecins/…").
QByteArray CarteDemo(const char* chemin);

// The simulated reader holding the demo cards of Dr Martin and of Pierre
// Durand's family.
struct LecteurDemo : LecteurTest {
    LecteurDemo();
};

// The local base `preparer` leaves in a run of its own (it answers a text
// saying what failed, empty when all went well), made once for this build
// of the tests and kept under `nom`: each case runs in a process of its
// own, so the base is kept on disk beside the test binary, made by the first
// case that asks (the others wait for it) and made again once the tests, the
// program or its bases are rebuilt. A failed preparation keeps nothing.
const DepartPartage& Depart(const QString& nom, const std::function<QString(ExecutionCarvonel&)>& preparer);

// The local base after LPS and DVF#1 with the demo cards on 15/03/2026.
const DepartPartage& DepartCartesLues();
// The same base after two secured sheets of Pierre Durand validated (SFC),
// each after a reading of the card.
const DepartPartage& DepartDeuxFeuilles();

// The test console's answer that runs the window of `code` ("#1" when
// `option`), for a run line "???@…" written by the test; empty when the
// console has no such entry.
QString ChoixEntreeConsole(const QString& code, bool option = false);
// One more secured sheet of Pierre Durand (SFC, "C", third party on the
// compulsory share) after the card was read; false when it was not validated.
bool ValiderFeuilleDurand(ExecutionCarvonel& run);
// The settings a formatting and its sending need (Internet network, the
// emitter 75101234500000, slips printed to a file) and the teletransmission
// directory made in the exchange directory: its path ending with "/", empty
// when it could not be made.
QString ParametrerTeletransmission(ExecutionCarvonel& run);
// Dr Martin's workstation sending over the Internet network (PARAMETRES 2,
// 6, 7, 30, 31, 33): practice situation 1, billing as 751123456, with that
// emitter and teletransmission directory; false (the reason in `erreur`)
// when the situation could not be written.
bool ParametrerPosteEmetteur(ExecutionCarvonel& run, const QString& emetteur, const QString& teletrans,
                             QString* erreur = nullptr);
// The moment of the shared starts' runs.
inline const QString kDateDemo = QStringLiteral("2026-03-15 10:00:00");
