#pragma once
// The dial-up layer of the mail networks that may dial first (kinds 2, 6,
// 9, 10): the entries of the workstation, the dial of one with its
// credentials (asked in SaisieMP when the entry stores none), the state
// reports traced as they come, and the hang-up at the end of the session.
// Reached through the dial-up control's library (CARVONEL_BIBLIOTHEQUE_
// NUMEROTATION, a path; else libnumerotation.so in the program's folder).
#include "transmission/InterfaceNumerotation.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QEventLoop;
class SessionTransmission;
struct ContexteExecution;

inline const QString kConnexionReseauLocal = QStringLiteral("Connexion par Réseau local");

struct FonctionsNumerotation {
    CIRAS_Creer_t Creer = nullptr;
    CIRAS_Detruire_t Detruire = nullptr;
    CIRAS_SurEtatChange_t SurEtatChange = nullptr;
    CIRAS_Lister_t ListerEntrees = nullptr;
    CIRAS_Lister_t ListerConnexions = nullptr;
    CIRAS_Cible_t Cible = nullptr;
    CIRAS_ChargerParametresEntree_t ChargerParametresEntree = nullptr;
    CIRAS_FixerTexte_t FixerTexte = nullptr;
    CIRAS_LireTexte_t LireTexte = nullptr;
    CIRAS_Composer_t Composer = nullptr;
    CIRAS_HandleDeConnexion_t HandleDeConnexion = nullptr;
    CIRAS_FixerHandleConnexion_t FixerHandleConnexion = nullptr;
    CIRAS_Raccrocher_t Raccrocher = nullptr;
};

// The control's table; nullptr when the library cannot be opened.
const FonctionsNumerotation* BibliothequeNumerotation(QString& erreur);

// The name of a dial-up state ("Status Non Trouvé" for an unknown one).
QString LibelleEtatRAS(std::int32_t etat);
// The name of a dial-up error code: "SUCCESS" for 0, the remote access
// names for 600 to 750, empty otherwise.
QString NomErreurRAS(std::int32_t code);

// The dial-up entries of the workstation, the local network last.
QStringList EntreesConnexion();

// One dial of a session. The wait for the outcome is bounded (setting
// CARVONEL_ATTENTE_NUMEROTATION, in seconds; 90 by default), and only the
// connection this dial opened is hung up.
class ConnexionDistante {
public:
    explicit ConnexionDistante(const FonctionsNumerotation* f);
    ~ConnexionDistante();
    ConnexionDistante(const ConnexionDistante&) = delete;
    ConnexionDistante& operator=(const ConnexionDistante&) = delete;

    // The dial step: true once connected. `deconnexion` is the transport's
    // whole disconnection, run when an error is reported.
    bool composer(SessionTransmission& s, const QString& entree, std::function<void()> deconnexion);
    // The dial was given up before it began (no user name): no further
    // trace, no disconnection.
    bool abandonnee() const { return m_abandon; }
    // A state report of the control.
    void EtatConnexionRAS(std::int32_t etat, std::int32_t erreur);
    // The hang-up step of the session's end.
    void raccrocher(SessionTransmission& s, const QString& entreeChoisie);

private:
    void terminer(std::int32_t etat, std::int32_t erreur);

    const FonctionsNumerotation* m_f;
    QEventLoop* m_attente = nullptr;
    std::int32_t m_controle = 0;
    SessionTransmission* m_session = nullptr;
    std::function<void()> m_deconnexion;
    bool AttenteRASTerminee = false;
    bool ConnexionRASEtablie = false;
    bool m_abandon = false;
    QString m_entree;
    // The connection this dial opened; 0 when none.
    std::int32_t m_handle = 0;
};
