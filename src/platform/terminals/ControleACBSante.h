#pragma once
// The ACBSante card-terminal control as the card window reaches it: created
// from the library named by CARVONEL_ACBSANTE, else libacbsante.so beside
// the program, else the loader's search (platform/sys/Bibliotheques.h), and
// called late-bound, by dispatch id, with tagged values. Amounts are money
// on this side; they cross to the control as its Double, at the cent, and
// come back the same way. Events reach the sink given at creation, during
// the invocation that caused them.
#include "foundation/Montant.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

struct AcbControle;

namespace terminaux {

// Nothing, a Boolean, a Long, an amount (the control's Double) or a text.
using ValeurACB = std::variant<std::monostate, bool, std::int32_t, Montant, QString>;

// Why the control could not be created: the platform's number and words.
struct EchecControleACB {
    std::int32_t numero = 0;
    QString description;
};

// The platform's numbers: a component whose library cannot be found or
// bound, and a class that its library does not register.
inline constexpr std::int32_t kErreurCreationObjet = 429;
inline constexpr std::int32_t kErreurClasseNonEnregistree = -2147221164; // REGDB_E_CLASSNOTREG

class ControleACBSante {
public:
    using Evenement = std::function<void(std::int32_t evenement, const QList<std::int32_t>& arguments)>;

    // Null, with `echec` filled, when the control cannot be created.
    static std::unique_ptr<ControleACBSante> creer(Evenement evenement, EchecControleACB& echec);
    ~ControleACBSante();
    ControleACBSante(const ControleACBSante&) = delete;
    ControleACBSante& operator=(const ControleACBSante&) = delete;

    // The operation's result (monostate when it has none or failed); the
    // arguments the control changed are changed in `arguments`.
    ValeurACB invoquer(std::int32_t dispid, std::vector<ValeurACB>& arguments);
    ValeurACB invoquer(std::int32_t dispid, std::vector<ValeurACB>&& arguments = {});
    // A read whose result is a Boolean; false when it is anything else.
    bool lireBooleen(std::int32_t dispid);
    // The dispatch error of the last invocation, 0 when it ran.
    std::int32_t derniereErreur() const { return m_erreur; }

private:
    struct Liaison;
    explicit ControleACBSante(Evenement evenement);
    static void recevoir(void* contexte, std::int32_t evenement, const std::int32_t* arguments,
                         std::int32_t nombre);

    Evenement m_evenement;
    const Liaison* m_liaison = nullptr;
    AcbControle* m_controle = nullptr;
    std::int32_t m_erreur = 0;
};

} // namespace terminaux
