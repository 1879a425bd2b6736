/*
 * Drives the card-terminal control through three C functions bound at run time. creer binds them
 * once, creates the control and hands it the new object's address as context; recevoir casts that
 * context back and forwards events to the sink. Each invocation turns the arguments into tagged
 * values, calls the control, then converts both the arguments and the result back, keeping the
 * dispatch error in m_erreur. Since events arrive during an invocation, a sink runs before that
 * invocation's error and results are stored.
 */
#include "platform/terminals/ControleACBSante.h"

#include "platform/sys/Bibliotheques.h"
#include "platform/terminals/InterfaceACBSante.h"

#include <cmath>
#include <cstring>

namespace terminaux {

namespace {

constexpr const char* kVariable = "CARVONEL_ACBSANTE";
constexpr const char* kFichier = "libacbsante.so";

// The value starts zeroed, so a monostate, which matches no branch, leaves as ACB_VIDE.
AcbValeur versControle(const ValeurACB& v) {
    AcbValeur a{};
    if (const bool* b = std::get_if<bool>(&v)) {
        a.genre = ACB_BOOLEEN;
        a.entier = *b ? 1 : 0;
    } else if (const std::int32_t* l = std::get_if<std::int32_t>(&v)) {
        a.genre = ACB_LONG;
        a.entier = *l;
    } else if (const Montant* m = std::get_if<Montant>(&v)) {
        a.genre = ACB_DOUBLE;
        // Goes through whole cents: an amount of 12.34 gives 1234, then 12.34 as a double.
        a.reel = static_cast<double>(m->centimesArrondis()) / 100.0;
    } else if (const QString* t = std::get_if<QString>(&v)) {
        a.genre = ACB_TEXTE;
        // At most 511 bytes are copied into the zeroed 512-byte array, so the last byte stays NUL.
        const QByteArray octets = t->toUtf8().left(ACB_TAILLE_TEXTE - 1);
        std::memcpy(a.texte, octets.constData(), static_cast<std::size_t>(octets.size()));
    }
    return a;
}

ValeurACB depuisControle(const AcbValeur& a) {
    switch (a.genre) {
    case ACB_BOOLEEN:
        return a.entier != 0;
    case ACB_LONG:
        return a.entier;
    case ACB_DOUBLE:
        // The control's Double comes back to the cent, never kept as such.
        if (!std::isfinite(a.reel) || std::fabs(a.reel) > 9e13) return Montant();
        // The bound above keeps the product within 9e15, below 2^53, where a double still holds
        // each whole number of cents; 12.34 comes back as 1234 cents.
        return Montant::depuisCentimes(std::llround(a.reel * 100.0));
    case ACB_TEXTE:
        // strnlen stops at the array's end, so a text filling all 512 bytes without a NUL is not
        // read past it.
        return QString::fromUtf8(a.texte, static_cast<qsizetype>(strnlen(a.texte, ACB_TAILLE_TEXTE)));
    default:
        return std::monostate{};
    }
}

} // namespace

struct ControleACBSante::Liaison {
    ACB_Creer_t creer = nullptr;
    ACB_Invoquer_t invoquer = nullptr;
    ACB_Detruire_t detruire = nullptr;
};

ControleACBSante::ControleACBSante(Evenement evenement) : m_evenement(std::move(evenement)) {}

ControleACBSante::~ControleACBSante() {
    // m_liaison is set before m_controle, so a control that exists has its binding; after a failed
    // creation there is nothing to destroy.
    if (m_controle) m_liaison->detruire(m_controle);
}

std::unique_ptr<ControleACBSante> ControleACBSante::creer(Evenement evenement, EchecControleACB& echec) {
    // Bound once for the process: the library is never closed.
    static const Liaison liaison = [] {
        Liaison l;
        QString erreur;
        const QString libelle = QStringLiteral("Bibliothèque");
        l.creer = reinterpret_cast<ACB_Creer_t>(
            SymboleDuProgramme(kVariable, kFichier, "ACB_Creer", libelle, erreur));
        l.invoquer = reinterpret_cast<ACB_Invoquer_t>(
            SymboleDuProgramme(kVariable, kFichier, "ACB_Invoquer", libelle, erreur));
        l.detruire = reinterpret_cast<ACB_Detruire_t>(
            SymboleDuProgramme(kVariable, kFichier, "ACB_Detruire", libelle, erreur));
        return l;
    }();
    if (!liaison.creer || !liaison.invoquer || !liaison.detruire) {
        // Said again at each creation: the reason is the loader's of now.
        QString erreur;
        SymboleDuProgramme(kVariable, kFichier, "ACB_Creer", QStringLiteral("Bibliothèque"), erreur);
        echec.numero = kErreurCreationObjet;
        // Only ACB_Creer is looked up again; if that leaves no reason, the message says that
        // libacbsante.so is incomplete.
        echec.description =
            QStringLiteral("Un composant ActiveX ne peut pas créer d'objet (%1).")
                .arg(erreur.isEmpty() ? QStringLiteral("%1 incomplète").arg(QLatin1String(kFichier))
                                      : erreur);
        return nullptr;
    }
    std::unique_ptr<ControleACBSante> c(new ControleACBSante(std::move(evenement)));
    c->m_liaison = &liaison;
    // The control keeps this address as its context, so the object must stay where it is: it lives
    // on the heap and cannot be copied.
    c->m_controle = liaison.creer(&ControleACBSante::recevoir, c.get());
    if (!c->m_controle) {
        echec.numero = kErreurClasseNonEnregistree;
        echec.description = QStringLiteral("Classe non enregistrée (ACBSANTELib.ACBSante).");
        return nullptr;
    }
    return c;
}

void ControleACBSante::recevoir(void* contexte, std::int32_t evenement, const std::int32_t* arguments,
                                std::int32_t nombre) {
    auto* c = static_cast<ControleACBSante*>(contexte);
    if (!c || !c->m_evenement) return;
    QList<std::int32_t> args;
    // A null array or a count of zero or less gives the sink an empty list.
    for (std::int32_t i = 0; arguments && i < nombre; ++i)
        args << arguments[i];
    c->m_evenement(evenement, args);
}

ValeurACB ControleACBSante::invoquer(std::int32_t dispid, std::vector<ValeurACB>& arguments) {
    std::vector<AcbValeur> args;
    args.reserve(arguments.size());
    for (const ValeurACB& v : arguments)
        args.push_back(versControle(v));
    // Zeroed, so a control that writes no result leaves ACB_VIDE, read back as monostate.
    AcbValeur resultat{};
    m_erreur = m_liaison->invoquer(m_controle, dispid, args.data(), static_cast<std::int32_t>(args.size()),
                                   &resultat);
    // Copied back even after a dispatch error. Every argument makes the round trip, so an amount
    // returns rounded to the cent and a long text returns cut.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        arguments[i] = depuisControle(args[i]);
    return m_erreur == 0 ? depuisControle(resultat) : ValeurACB{};
}

ValeurACB ControleACBSante::invoquer(std::int32_t dispid, std::vector<ValeurACB>&& arguments) {
    // A named rvalue reference is an lvalue, so this picks the other overload; changes made to the
    // arguments go no further than the temporary.
    return invoquer(dispid, arguments);
}

bool ControleACBSante::lireBooleen(std::int32_t dispid) {
    const ValeurACB v = invoquer(dispid);
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

} // namespace terminaux
