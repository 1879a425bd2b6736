#pragma once
// The one registry of the program's handlers: every window or procedure that
// the command table calls, and every window the logic opens by name, is found
// here under the name the old program gave it. The registry only maps names;
// the command table (startup/TableCommandes.cpp) says which command calls
// which handler, and the logic below the windows opens its windows through
// CreerFenetre without including a widget header.
//
// How a subsystem registers a command and its window:
//  1. The command's row of the table names its handler ("M_VIT_CL",
//     "ExportActesSpecialite"…) with its answer file; a handler not built yet
//     stands on the table's not-built list, which the README mirrors.
//  2. The subsystem's registration function, in <subsystem>/ui/Enregistrement.cpp,
//     registers the handler under that name:
//        r.fenetre(QStringLiteral("M_VIT_CL"), [](ContexteExecution& c, const AppelGestionnaire&) {
//            return std::make_unique<M_VIT_CL>(c);
//        });
//        r.procedure(QStringLiteral("ExportActesSpecialite"), [](ContexteExecution& c, const
//        AppelGestionnaire&) {
//            ExportActesSpecialite(c);
//            return 0;
//        });
//     A procedure that opens windows of its own is registered with
//     Ouverture::AvecFenetres, so the Qt application exists before it runs.
//  3. Its name leaves the not-built list (and the README's list), and the
//     registration function is called from EnregistrerSousSystemes
//     (startup/ui/Enregistrement.cpp), which main and the table's test call.
// A test fails when a name of the table is neither registered nor on the
// not-built list, and when a name is registered twice.
#include "foundation/Montant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QObject;
struct ContexteExecution;

// What a handler is handed when the dispatcher calls it.
struct AppelGestionnaire {
    AppelGestionnaire(QString n = {}, QString f = {}) : nom(std::move(n)), fichierReponse(std::move(f)) {}
    QString nom;
    // The answer file the handler writes (B_….REP), as the command table
    // names it; empty when it writes none.
    QString fichierReponse;
    bool lectureSeule = false; // the dashboard opened for reading only
    QString argument;          // the date and time that EDH sets into the reader
    // The card payment asked by PCB: the card amount, the total, the
    // currency and whether the amount is typed at the terminal.
    struct Paiement {
        Montant montantCarte;
        Montant montantTotal;
        std::int32_t monnaie = 0;
        bool saisieMontant = false;
    };
    std::optional<Paiement> paiement;
};

class RegistreGestionnaires {
public:
    // A window: built for one showing; the dispatcher shows it modally.
    using Fenetre = std::function<std::unique_ptr<QObject>(ContexteExecution&, const AppelGestionnaire&)>;
    // A procedure: its status as the old program returned it (0, an error
    // number, or -1 for true where it returned a Boolean); most callers
    // ignore it.
    using Procedure = std::function<int(ContexteExecution&, const AppelGestionnaire&)>;
    enum class Ouverture { SansFenetre, AvecFenetres };

    // False, and the first registration kept, when the name is taken.
    bool fenetre(const QString& nom, Fenetre construire);
    bool procedure(const QString& nom, Procedure executer, Ouverture ouverture = Ouverture::SansFenetre);

    bool contient(const QString& nom) const { return m_entrees.contains(nom); }
    QStringList noms() const;
    // Names given twice, in the order of their second registration.
    const QStringList& doublons() const { return m_doublons; }

    // Run before a window is built or a procedure that opens windows runs
    // (main makes the Qt application there); nothing when unset.
    void preparerFenetres(std::function<void()> preparer) { m_preparer = std::move(preparer); }
    // Runs that preparation for logic that needs the Qt application without
    // a window of its own (the report engine lays text out with its fonts).
    void preparer() const {
        if (m_preparer) m_preparer();
    }

    // Builds the named window; null when no window is registered under it.
    std::unique_ptr<QObject> creerFenetre(ContexteExecution& ctx, const AppelGestionnaire& appel) const;
    // Runs the named handler: the procedure's status, or the window's result
    // code once its modal showing is over. nullopt when nothing is
    // registered under that name.
    std::optional<int> executer(ContexteExecution& ctx, const AppelGestionnaire& appel) const;

private:
    struct Entree {
        Fenetre fenetre;
        Procedure procedure;
        Ouverture ouverture = Ouverture::SansFenetre;
    };
    bool ajouter(const QString& nom, Entree entree);

    std::map<QString, Entree> m_entrees;
    QStringList m_doublons;
    std::function<void()> m_preparer;
};

// The card payment procedure, run by name from a window that answers the
// host itself: B_PCB.REP tells the host of the debit, the run's own answer
// stays as it was. Empty when no card payment is registered; the call gives
// the procedure's status, nullopt when nothing ran.
using PaiementCarteNomme =
    std::function<std::optional<int>(Montant carte, Montant total, std::int16_t monnaie)>;
PaiementCarteNomme PaiementCarteParNom(ContexteExecution& ctx);
