/*
 * Calls the exports of a shared library loaded while the program runs, turning each program call
 * into one call of a C function. Each wrapper first gets its function pointer through LIER, which
 * loads the library and looks up the name only if the run's binding doesn't hold them yet. It then
 * converts texts to Windows-1252, passes byte arrays with their length, and wraps the code it gets
 * back in an AppelLexbrid. Output goes through ChaineAppel, which lends the caller's bytes to the
 * library and writes them back when it goes out of scope. The library handle and the function
 * pointers are shared by all wrappers through the context.
 */
#include "cards/LiaisonLexbrid.h"

#include "cardlib/InterfaceLexbrid.h"
#include "common/ContexteExecution.h"
#include "foundation/Cp1252.h"

#include <dlfcn.h>

namespace {

// Slots of the binding, in the order of the library's export table.
enum Rang {
    // Each value is an index into LiaisonLexbrid::exports, which has 20 places for these 20 names.
    // A new entry needs a larger array, and its name must be r followed by the export name,
    // because LIER builds it that way.
    rLire_CPS,
    rLire_Vorara,
    rFormater_FSE,
    rFormater_LOT,
    rFormater_Fichier,
    rLire_Config,
    rTraduire_ARL,
    rCharger_Lecteur,
    rInitTrace,
    rLire_Droits,
    rMaj_DateLecteur,
    rLire_DateLecteur,
    rIdentifierTLA,
    rDechargerBeneficiaires,
    rCharger_FSE_PDT,
    rDechargerFSE_PDT,
    rDechargerFSE_TLA,
    rTraduire_FSE,
    rEffacer_TLA,
    rCharger_Appli,
};

// The export, bound at its first call; nullptr with the reason in `appel`.
template <class F> F Lier(ContexteExecution& ctx, Rang rang, const char* nom, AppelLexbrid& appel) {
    // The binding belongs to the run context, so a second call in the same run finds the library
    // already open.
    LiaisonLexbrid& l = EtatSousSysteme(ctx.lexbrid);
    if (!l.bibliotheque) {
        // The directory and the file name are joined as they are, so RepApplication must already
        // end with a slash.
        const QString dansProgramme = ctx.requete.RepApplication + QLatin1String(kFichierLexbrid);
        if (!ctx.requete.RepApplication.isEmpty())
            l.bibliotheque = dlopen(dansProgramme.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        // A name without a slash makes dlopen use the system's search path. RTLD_NOW resolves the
        // library's own function references at loading, so a missing dependency shows up here and
        // not in the middle of a card operation.
        if (!l.bibliotheque) l.bibliotheque = dlopen(kFichierLexbrid, RTLD_NOW | RTLD_LOCAL);
        // The failure isn't remembered: the handle stays null, so the next wrapper call tries both
        // places again.
        if (!l.bibliotheque) {
            appel.code = lexbrid::kBibliothequeAbsente;
            appel.erreurSysteme =
                QStringLiteral("Fichier introuvable : %1").arg(QLatin1String(kFichierLexbrid));
            return nullptr;
        }
    }
    // A reference to the slot, not a copy, so that the address found below is kept for later
    // calls.
    void*& f = l.exports[static_cast<std::size_t>(rang)];
    // An export that isn't found leaves its slot null and is looked up again at the next call,
    // while the other exports stay usable.
    if (!f) f = dlsym(l.bibliotheque, nom);
    if (!f) {
        appel.code = lexbrid::kFonctionAbsente;
        appel.erreurSysteme = QStringLiteral("Point d'entrée de DLL %1 introuvable dans %2")
                                  .arg(QLatin1String(nom), QLatin1String(kFichierLexbrid));
        return nullptr;
    }
    // Nothing checks the signature here: F must match the real parameters of the export, or the
    // call has undefined behaviour.
    return reinterpret_cast<F>(f);
}

// Marks the call as made whatever the code is: a failure reported by the library still has
// `effectue` true, and only an unreachable library or export leaves it false.
AppelLexbrid Fait(std::int32_t code) {
    return {true, code, {}};
}

// The caller's byte string as the library's string; copied back after the
// call, so an export that leaves it alone leaves the caller's bytes alone.
class ChaineAppel {
public:
    // The length is passed along with the bytes, so zero bytes inside the caller's data don't cut
    // it short.
    explicit ChaineAppel(QByteArray& cible)
        : m_cible(cible),
          m_chaine(AllouerChaineOctets(cible.constData(), static_cast<std::uint32_t>(cible.size()))) {}
    ~ChaineAppel() {
        // The length comes from the string itself, so zero bytes in the answer are kept. When the
        // handle is null, the caller's bytes stay as they were.
        if (m_chaine) m_cible = QByteArray(m_chaine, static_cast<qsizetype>(LongueurChaineOctets(m_chaine)));
        LibererChaineOctets(m_chaine);
    }
    // Two copies would both free the same library string.
    ChaineAppel(const ChaineAppel&) = delete;
    ChaineAppel& operator=(const ChaineAppel&) = delete;
    // Gives the address of the handle, so an export can put another string in its place; the
    // destructor reads and frees whichever one is there at the end.
    ChaineOctets* poignee() { return &m_chaine; }

private:
    // Only a reference is held, so the caller's array must outlive this object.
    QByteArray& m_cible;
    ChaineOctets m_chaine;
};

// The exports take 32-bit lengths; the size is narrowed without a check.
std::int32_t Longueur(const QByteArray& b) {
    return static_cast<std::int32_t>(b.size());
}

// Returns a temporary. In the wrappers its constData() pointer stays valid until the end of the
// full expression, hence for the whole library call, but it must not be stored.
QByteArray Ansi(const QString& s) {
    return cp1252::encoder(s);
}

} // namespace

// Every pointer in `exports` becomes invalid once the library is closed, so no wrapper may run on
// this binding afterwards.
LiaisonLexbrid::~LiaisonLexbrid() {
    if (bibliotheque) dlclose(bibliotheque);
}

// Declares `appel` and `f` in the calling function and returns from it when the export can't be
// bound. It needs a parameter named ctx. LIER(Lire_CPS, Lire_CPS_t), for example, uses slot
// rLire_CPS and looks up the name "Lire_CPS".
#define LIER(nom, type)                                                                                      \
    AppelLexbrid appel;                                                                                      \
    const auto f = Lier<type>(ctx, r##nom, #nom, appel);                                                     \
    if (!f) return appel

AppelLexbrid Lire_CPS(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                      const QString& codePorteur, QByteArray& sortie) {
    LIER(Lire_CPS, Lire_CPS_t);
    // Created after LIER, so an unreachable library leaves `sortie` untouched. The return value is
    // built before this object is destroyed, and the destructor then fills `sortie`, so the caller
    // sees both the code and the data.
    ChaineAppel s(sortie);
    return Fait(f(Ansi(ressourcePS).constData(), Ansi(ressourceSV).constData(), Ansi(codePorteur).constData(),
                  s.poignee(), 0));
}

AppelLexbrid Lire_Vorara(ContexteExecution& ctx, const QString& ressourceSV, const QByteArray& groupes,
                         QByteArray& sortie) {
    LIER(Lire_Vorara, Lire_Vorara_t);
    ChaineAppel s(sortie);
    // `groupes` goes with its length because it may hold zero bytes; the library reads it in
    // place, without a copy made here.
    return Fait(f(Ansi(ressourceSV).constData(), groupes.constData(), Longueur(groupes), s.poignee(), 0));
}

AppelLexbrid Formater_FSE(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                          const QString& codePorteur, const QString& mode, const QByteArray& groupes,
                          QByteArray& sortie) {
    LIER(Formater_FSE, Formater_FSE_t);
    ChaineAppel s(sortie);
    return Fait(f(Ansi(ressourcePS).constData(), Ansi(ressourceSV).constData(), Ansi(codePorteur).constData(),
                  Ansi(mode).constData(), groupes.constData(), Longueur(groupes), s.poignee(), 0));
}

AppelLexbrid Formater_LOT(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                          const QString& codePorteur, std::int32_t nbZonesEntree, const QByteArray& donnees,
                          std::int16_t& nbZones, QByteArray& sortie) {
    LIER(Formater_LOT, Formater_LOT_t);
    ChaineAppel s(sortie);
    // `nbZones` is written directly by the library through its address, unlike `sortie`, which is
    // copied back at the end. `nbZonesEntree` is passed on as given, without being compared with
    // `donnees`.
    return Fait(f(Ansi(ressourcePS).constData(), Ansi(ressourceSV).constData(), Ansi(codePorteur).constData(),
                  nbZonesEntree, donnees.constData(), Longueur(donnees), &nbZones, s.poignee(), 0));
}

AppelLexbrid Formater_Fichier(ContexteExecution& ctx, const QByteArray& entree, QByteArray& sortie) {
    LIER(Formater_Fichier, Formater_Fichier_t);
    ChaineAppel s(sortie);
    return Fait(f(entree.constData(), Longueur(entree), s.poignee(), 0));
}

AppelLexbrid Lire_Config(ContexteExecution& ctx, QByteArray& sortie) {
    LIER(Lire_Config, Lire_Config_t);
    ChaineAppel s(sortie);
    return Fait(f(s.poignee(), 0));
}

AppelLexbrid Traduire_ARL(ContexteExecution& ctx, std::int32_t nbZonesEntree, const QByteArray& entree,
                          QByteArray& sortie) {
    LIER(Traduire_ARL, Traduire_ARL_t);
    ChaineAppel s(sortie);
    return Fait(f(nbZonesEntree, entree.constData(), Longueur(entree), s.poignee(), 0));
}

AppelLexbrid Charger_Lecteur(ContexteExecution& ctx, const QString& ressourceSV, std::int32_t nbZonesEntree,
                             const QByteArray& donnees) {
    LIER(Charger_Lecteur, Charger_Lecteur_t);
    // This export hands back no data, so there is no ChaineAppel and the code is the whole answer.
    return Fait(f(Ansi(ressourceSV).constData(), nbZonesEntree, donnees.constData(), Longueur(donnees)));
}

AppelLexbrid Lire_Droits(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                         const QString& codePorteur, const QString& dateConsultation, QByteArray& sortie) {
    LIER(Lire_Droits, Lire_Droits_t);
    ChaineAppel s(sortie);
    return Fait(f(Ansi(ressourcePS).constData(), Ansi(ressourceSV).constData(), Ansi(codePorteur).constData(),
                  Ansi(dateConsultation).constData(), s.poignee(), 0));
}

AppelLexbrid Maj_DateLecteur(ContexteExecution& ctx, const QString& ressourceSV, const QString& dateHeure) {
    LIER(Maj_DateLecteur, Maj_DateLecteur_t);
    return Fait(f(Ansi(ressourceSV).constData(), Ansi(dateHeure).constData(), 0));
}

AppelLexbrid Lire_DateLecteur(ContexteExecution& ctx, const QString& ressourceSV, QByteArray& tampon) {
    LIER(Lire_DateLecteur, Lire_DateLecteur_t);
    // A private copy with its NUL: the reader writes into it, never past it.
    QByteArray copie(tampon.constData(), tampon.size());
    // The reader gets a plain buffer here, not a library string, so it can't make it longer: the
    // caller's size sets the room available.
    const auto code = f(Ansi(ressourceSV).constData(), copie.data(), 0);
    // Rebuilt with the original length and not up to the first NUL: a 255-byte buffer comes back
    // as 255 bytes even if the reader wrote a short text.
    tampon = QByteArray(copie.constData(), tampon.size());
    return Fait(code);
}

AppelLexbrid IdentifierTLA(ContexteExecution& ctx, const QString& ressourceSV, const QString& version,
                           QByteArray& sortie) {
    LIER(IdentifierTLA, IdentifierTLA_t);
    ChaineAppel s(sortie);
    return Fait(f(Ansi(ressourceSV).constData(), Ansi(version).constData(), s.poignee(), 0));
}

namespace {
// The common call of the three unloading wrappers, whose exports share the type Decharger_t. The
// function pointer is bound beforehand by each of them, since LIER needs the export's own name.
template <class F>
AppelLexbrid Decharger(F f, const QString& ps, const QString& sv, const QString& code,
                       const QString& numeroPS, QByteArray& sortie) {
    ChaineAppel s(sortie);
    return Fait(f(Ansi(ps).constData(), Ansi(sv).constData(), Ansi(code).constData(),
                  Ansi(numeroPS).constData(), s.poignee(), 0));
}
} // namespace

AppelLexbrid DechargerBeneficiaires(ContexteExecution& ctx, const QString& ressourcePS,
                                    const QString& ressourceSV, const QString& codePorteur,
                                    const QString& numeroPS, QByteArray& sortie) {
    LIER(DechargerBeneficiaires, Decharger_t);
    return Decharger(f, ressourcePS, ressourceSV, codePorteur, numeroPS, sortie);
}

AppelLexbrid Charger_FSE_PDT(ContexteExecution& ctx, const QString& ressourceSV, const QString& numeroPS,
                             std::int32_t nbZonesEntree, const QByteArray& donnees) {
    LIER(Charger_FSE_PDT, Charger_FSE_PDT_t);
    return Fait(f(Ansi(ressourceSV).constData(), Ansi(numeroPS).constData(), nbZonesEntree,
                  donnees.constData(), Longueur(donnees)));
}

AppelLexbrid DechargerFSE_PDT(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                              const QString& codePorteur, const QString& numeroPS, QByteArray& sortie) {
    LIER(DechargerFSE_PDT, Decharger_t);
    return Decharger(f, ressourcePS, ressourceSV, codePorteur, numeroPS, sortie);
}

AppelLexbrid DechargerFSE_TLA(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                              const QString& codePorteur, const QString& numeroPS, QByteArray& sortie) {
    LIER(DechargerFSE_TLA, Decharger_t);
    return Decharger(f, ressourcePS, ressourceSV, codePorteur, numeroPS, sortie);
}

AppelLexbrid Traduire_FSE(ContexteExecution& ctx, const QByteArray& entree, QByteArray& sortie) {
    LIER(Traduire_FSE, Traduire_FSE_t);
    ChaineAppel s(sortie);
    return Fait(f(entree.constData(), Longueur(entree), s.poignee(), 0));
}

AppelLexbrid Effacer_TLA(ContexteExecution& ctx, const QString& ressourcePS, const QString& ressourceSV,
                         const QString& codePorteur, const QString& numeroPS, const QString& nature) {
    LIER(Effacer_TLA, Effacer_TLA_t);
    // All five arguments are texts and nothing comes back but the code.
    return Fait(f(Ansi(ressourcePS).constData(), Ansi(ressourceSV).constData(), Ansi(codePorteur).constData(),
                  Ansi(numeroPS).constData(), Ansi(nature).constData()));
}

AppelLexbrid Charger_Appli(ContexteExecution& ctx, const QString& ressourceSV, std::int32_t nbZonesEntree,
                           const QByteArray& donnees) {
    LIER(Charger_Appli, Charger_Appli_t);
    return Fait(f(Ansi(ressourceSV).constData(), nbZonesEntree, donnees.constData(), Longueur(donnees)));
}

AppelLexbrid InitTrace(ContexteExecution& ctx, const QString& valeur1, const QString& valeur2,
                       const QString& valeur3, const QString& valeur4) {
    LIER(InitTrace, InitTrace_t);
    return Fait(f(Ansi(valeur1).constData(), Ansi(valeur2).constData(), Ansi(valeur3).constData(),
                  Ansi(valeur4).constData()));
}
