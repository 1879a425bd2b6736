#pragma once
// The card terminal of kind 1 as its payment window (TransactionCB) uses
// it: the ACBSante control's operations by dispatch id, the texts its two
// events put in the state line, the menu state that follows the session,
// the alert-box setting kept in the registry, and the control itself with
// its events turned into those texts.
#include "cardpayment/PaiementCB.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace terminaux {
class ControleACBSante;
}

// The control's operations.
namespace acb {
enum Operation : std::int32_t {
    AlertesAffichees = 1,
    TexteCode = 7,
    FermerSession = 10,
    ChargerConfiguration = 11,
    EnregistrerConfiguration = 12,
    DialogueLiaison = 15,
    DialogueModem = 16,
    DialogueImpression = 17,
    Debit = 18,
    Fonctions = 19,
    SessionOuverte = 20,
    LiaisonConfiguree = 21,
    ImpressionConfiguree = 26,
    ModemConfigure = 32,
    OuvrirSession = 41,
    FenetreProprietaire = 48,
    OffreImpression = 50,
    OffreModem = 51,
    OffreFonctions = 52,
};
// The name the terminal's settings are stored under.
inline const QString kConfiguration = QStringLiteral("FSECB");
} // namespace acb

// Event 32: the text of a state (state 7 by its detail); nothing for a
// state outside 1 to 14.
std::optional<QString> TexteEtatLecteurCB(std::int32_t etat, std::int32_t detail);
// Event 28: "Traitement annulé" for -1, the control's own text (operation
// 7) below -8, nothing for any other code.
std::optional<QString> TexteResultatLecteurCB(std::int32_t code,
                                              const std::function<QString(std::int32_t)>& texteCode);

// Which maintenance entries are enabled for a session open or not and the
// terminal's offers.
struct MenusLecteurCB {
    bool fonctions = false;
    bool demarrer = false;
    bool arreter = false;
    bool liaison = false;
    bool impression = false;
    bool modem = false;
    bool operator==(const MenusLecteurCB&) const = default;
};
MenusLecteurCB EtatMenusLecteurCB(bool ouvert, bool offreImpression, bool offreModem, bool offreFonctions);

// "AlertDlg" of the terminal's registry key: the control's alert boxes are
// shown when it is missing, empty or "Oui" in any case.
bool LireAlertesCB(const QString& repWindows);
// Writes "Oui" or "Non"; a failed write is ignored, as the old one was.
void EcrireAlertesCB(const QString& repWindows, bool afficher);

// The trace line of a debit done: "*** Transaction effectuée (25,00 Euros)".
QString TraceTransactionEffectueeCB(Montant montant, std::int32_t devise);

// The control on the window, created when the window loads. Its events
// become the state line's texts, handed to `etat` while the operation that
// caused them runs.
class LecteurACBSante {
public:
    using Etat = std::function<void(const QString& texte)>;

    // Null, with the platform's number and description in `echec`, when the
    // control cannot be created.
    static std::unique_ptr<LecteurACBSante> creer(Etat etat, EchecChargementCB& echec);
    ~LecteurACBSante();

    bool lire(acb::Operation operation);
    // An operation with the window's handle, its Boolean result.
    bool avecFenetre(acb::Operation operation, std::int32_t fenetre);
    void configuration(acb::Operation operation); // 11 or 12, with "FSECB"
    void afficherAlertes(bool afficher);
    // The debit: the amount and currency as the control leaves them. Done
    // when the control says so; refused when it says not and the terminal
    // said so itself (event 28 with a code from -1 to -8, or state 7 "error
    // or cancelled" or "busy"); anything else (no word, or a code only the
    // control's text explains, as a terminal gone) is unknown.
    IssueDebitCB debiter(std::int32_t fenetre, Montant& montant, std::int32_t& devise);
    MenusLecteurCB menus();

private:
    LecteurACBSante() = default;
    void evenement(std::int32_t numero, const QList<std::int32_t>& arguments);

    Etat m_etat;
    bool m_refus = false; // the terminal said the debit running is not done
    std::unique_ptr<terminaux::ControleACBSante> m_controle;
};
