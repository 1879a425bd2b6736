#pragma once
// The lot and file formatting run of CFL and CHN, below its window: the
// window shows what this logic says (messages, buttons) and passes on its
// events; the logic opens the boxes and the windows of the run through the
// dialog layer and answers in B_CFL.REP.
#include "lots/EtatFormatage.h"
#include "lots/ParametresFormatage.h"

#include <QString>
#include <functional>

struct ContexteExecution;

// What the window shows, as the run leaves it after each event.
struct AffichageFormatage {
    QString identifTrans;
    QString identif0, identif1, identif2;
    QString messageLOT;
    bool messageVide = false; // the nothing-to-format style
    QString avancement;       // the second line after a run; empty: hidden
    int pourcentage = -1;     // progress of the lot formatting; -1: hidden
    bool voirLots = true;
    bool okActif = true;
    QString libelleAnnuler = QStringLiteral("&Annuler");
    bool editionRapport = true;
    bool saisieMessage = false; // a message is typed for each file
    bool fermee = false;
};

// The windows the run opens, by the window layer.
struct FenetresFormatage {
    std::function<void()> codePorteur; // F_VIT_MPASSE
    std::function<void()> messages;    // Saisie_Zone_Message
    std::function<void()> rafraichir;  // repaint after a change
    std::function<void(int)> pause;    // the CHN pauses, in milliseconds
};

class ExecutionFormatage {
public:
    ExecutionFormatage(ContexteExecution& ctx, FenetresFormatage fenetres, VersionLogiciel version);

    const AffichageFormatage& affichage() const { return m_a; }
    EtatFormatage& etat() { return m_etat; }

    void activer();
    void ok();
    void annuler();
    // The slip check box changed: the choice is kept for the next runs.
    void editionRapport(bool coche);
    void saisieMessage(bool coche) { m_a.saisieMessage = coche; }
    // The lot preview is about to open.
    void voirLots();

private:
    void ecrire(const QString& ligne);
    void reponseDefinitive();
    void fermer();
    bool verificationCarteCPS();

    ContexteExecution& m_ctx;
    FenetresFormatage m_f;
    VersionLogiciel m_version;
    EtatFormatage m_etat;
    AffichageFormatage m_a;
    bool m_dejaActive = false;
    QString m_libelleSortie;
};
