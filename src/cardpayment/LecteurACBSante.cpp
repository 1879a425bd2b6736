/*
 * Drives a card terminal through an ACB control and turns its numbered events into French texts
 * for the screen. The control's events come in through one handler, which passes a text to the
 * caller's callback and notes refusals in a flag. A debit clears that flag, calls the control,
 * then combines the returned boolean with the flag to choose its outcome. The free functions hold
 * the rules that need no terminal: texts by code, which menus are enabled, and the alert setting
 * kept in the registry.
 */
#include "cardpayment/LecteurACBSante.h"

#include "foundation/Nombres.h"
#include "platform/sys/Registre.h"
#include "platform/terminals/ControleACBSante.h"

#include <array>

namespace {

const QString kCleRegistre = QStringLiteral("SOFTWARE\\ASCOM Monetel\\") + acb::kConfiguration;
const QString kValeurAlertes = QStringLiteral("AlertDlg");

} // namespace

std::optional<QString> TexteEtatLecteurCB(std::int32_t etat, std::int32_t detail) {
    // Indexed by `etat - 1`: state 8 reads slot 7, "Impression en cours". The null slot keeps the
    // numbering for state 7, whose text depends on `detail`.
    static const std::array<const char*, 14> textes = {
        "Demande d'état en cours",
        "Accès aux fonctions du lecteur, en cours",
        "Transaction en cours",
        "Annulation en cours",
        "La gestion du lecteur s'arrête",
        "Pas de réponse du lecteur",
        nullptr,
        "Impression en cours",
        "Impression effectuée",
        "Numérotation en cours",
        "Déconnexion du modem en cours",
        "Connexion au numéro en cours",
        "Transfert modem en cours",
        "Perte de la porteuse du modem",
    };
    // Keeps the index within 0 to 13; `at` would throw outside it.
    if (etat < 1 || etat > 14) return std::nullopt;
    if (etat == 7) {
        switch (detail) {
        case 0:
            return QStringLiteral("Attente commande");
        case 1:
            return QStringLiteral("Erreur de traitement de la requête, ou traitement annulé");
        case 2:
            return QStringLiteral("Impossible de traiter la requête, un traitement est déjà en cours");
        default:
            return QStringLiteral("Fin du traitement");
        }
    }
    return QString::fromUtf8(textes.at(static_cast<std::size_t>(etat - 1)));
}

// Codes -8 to -2, and those from 0 up, give nullopt, so no text is shown for them: -5 is silent,
// while -9 is looked up through `texteCode`.
std::optional<QString> TexteResultatLecteurCB(std::int32_t code,
                                              const std::function<QString(std::int32_t)>& texteCode) {
    if (code == -1) return QStringLiteral("Traitement annulé");
    if (code < -8) return texteCode(code);
    return std::nullopt;
}

// An open session leaves only `arreter` and, if offered, `fonctions`; everything else needs it
// closed.
MenusLecteurCB EtatMenusLecteurCB(bool ouvert, bool offreImpression, bool offreModem, bool offreFonctions) {
    MenusLecteurCB m;
    m.fonctions = ouvert && offreFonctions;
    m.demarrer = !ouvert;
    m.arreter = ouvert;
    m.liaison = !ouvert;
    m.impression = !ouvert && offreImpression;
    m.modem = !ouvert && offreModem;
    return m;
}

bool LireAlertesCB(const QString& repWindows) {
    const QString v = LireCleRegistre(repWindows, registre::HKEY_LOCAL_MACHINE, kCleRegistre, kValeurAlertes);
    // An empty value counts as yes, so alerts stay on until something other than "oui", in any
    // case, is stored.
    return v.isEmpty() || v.compare(QStringLiteral("OUI"), Qt::CaseInsensitive) == 0;
}

void EcrireAlertesCB(const QString& repWindows, bool afficher) {
    EcrireCleRegistre(repWindows, registre::HKEY_LOCAL_MACHINE, kCleRegistre, kValeurAlertes,
                      afficher ? QStringLiteral("Oui") : QStringLiteral("Non"));
}

QString TraceTransactionEffectueeCB(Montant montant, std::int32_t devise) {
    return QStringLiteral("*** Transaction effectuée (") + FormatMontant2(montant) + u' ' +
           LibelleDeviseCB(devise) + u')';
}

// On failure `echec` is filled and null returned; on success `echec` is left untouched.
std::unique_ptr<LecteurACBSante> LecteurACBSante::creer(Etat etat, EchecChargementCB& echec) {
    std::unique_ptr<LecteurACBSante> l(new LecteurACBSante);
    l->m_etat = std::move(etat);
    terminaux::EchecControleACB e;
    // The handler keeps the raw address, which stays valid when the unique_ptr is moved to the
    // caller, since the object itself does not move.
    LecteurACBSante* cible = l.get();
    l->m_controle = terminaux::ControleACBSante::creer(
        [cible](std::int32_t numero, const QList<std::int32_t>& args) { cible->evenement(numero, args); }, e);
    if (!l->m_controle) {
        echec = EchecChargementCB{e.numero, e.description};
        return nullptr;
    }
    return l;
}

LecteurACBSante::~LecteurACBSante() = default;

void LecteurACBSante::evenement(std::int32_t numero, const QList<std::int32_t>& args) {
    std::optional<QString> texte;
    if (numero == 28 && !args.isEmpty()) {
        // Wider than the codes that have a text: -5 marks a refusal silently, whereas -9 shows a
        // text and leaves the flag alone.
        if (args.at(0) >= -8 && args.at(0) <= -1) m_refus = true;
        texte = TexteResultatLecteurCB(args.at(0), [this](std::int32_t code) {
            std::vector<terminaux::ValeurACB> a{code};
            const terminaux::ValeurACB r = m_controle->invoquer(acb::TexteCode, a);
            const QString* t = std::get_if<QString>(&r);
            // A reply that is not a string becomes an empty text, which is still passed to the
            // callback.
            return t ? *t : QString();
        });
    } else if (numero == 32 && !args.isEmpty()) {
        // `value(1)` gives 0 when the detail is absent, so a bare state 7 reads as waiting for a
        // command, not as a refusal.
        if (args.at(0) == 7 && (args.value(1) == 1 || args.value(1) == 2)) m_refus = true;
        texte = TexteEtatLecteurCB(args.at(0), args.value(1));
    }
    if (texte && m_etat) m_etat(*texte);
}

bool LecteurACBSante::lire(acb::Operation operation) {
    return m_controle->lireBooleen(operation);
}

bool LecteurACBSante::avecFenetre(acb::Operation operation, std::int32_t fenetre) {
    const terminaux::ValeurACB r = m_controle->invoquer(operation, {fenetre});
    const bool* b = std::get_if<bool>(&r);
    // A reply of another type than bool counts as false.
    return b && *b;
}

void LecteurACBSante::configuration(acb::Operation operation) {
    m_controle->invoquer(operation, {acb::kConfiguration});
}

void LecteurACBSante::afficherAlertes(bool afficher) {
    m_controle->invoquer(acb::AlertesAffichees, {afficher});
}

IssueDebitCB LecteurACBSante::debiter(std::int32_t fenetre, Montant& montant, std::int32_t& devise) {
    // Cleared before the call, or a refusal from an earlier operation would be taken for this
    // one's.
    m_refus = false;
    std::vector<terminaux::ValeurACB> args{fenetre, montant, devise};
    const terminaux::ValeurACB r = m_controle->invoquer(acb::Debit, args);
    // Only what the control hands back as an amount and a currency counts.
    if (const Montant* m = std::get_if<Montant>(&args[1])) montant = *m;
    if (const std::int32_t* d = std::get_if<std::int32_t>(&args[2])) devise = *d;
    // A true reply wins over a refusal noted on the way. Without either, the outcome stays
    // unknown: a plain false does not prove that the card was not debited.
    if (const bool* b = std::get_if<bool>(&r); b && *b) return IssueDebitCB::Effectue;
    if (m_refus) return IssueDebitCB::Refuse;
    return IssueDebitCB::Inconnue;
}

MenusLecteurCB LecteurACBSante::menus() {
    return EtatMenusLecteurCB(lire(acb::SessionOuverte), lire(acb::OffreImpression), lire(acb::OffreModem),
                              lire(acb::OffreFonctions));
}
