/*
 * Asks the Intranet kit its questions by calling C functions looked up by name in a library loaded
 * on first use. Each question goes through Appeler, which hands the kit a filled buffer and brings
 * back its integer result with the bytes. What that integer means depends on the question: a
 * length for the user and the directories, a status for the date. Each reader therefore decides
 * how much of the buffer is text.
 */
#include "transmission/RequetesIntranet.h"
#include "platform/sys/Bibliotheques.h"

#include "common/DialoguesCommuns.h"
#include "foundation/Dates.h"
#include "platform/dialogs/Dialogues.h"

#include <QDate>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr const char* kFichierBibliotheque = "libIntranet.so";
using Fonction = std::int32_t (*)(char*);

// Either h is set, or erreur says why it is not.
struct Bibliotheque {
    void* h = nullptr;
    QString erreur;
};

// Never closed: opened once, on the first question of the run.
const Bibliotheque& LaBibliotheque() {
    // A static local is initialised once, so a failed load is kept as well: later questions get
    // the same error without a new attempt.
    static const Bibliotheque b = [] {
        Bibliotheque r;
        QString raison;
        r.h = OuvrirBibliothequeDuProgramme("CARVONEL_BIBLIOTHEQUE_INTRANET", kFichierBibliotheque, raison);
        if (!r.h)
            r.erreur = QStringLiteral("Bibliothèque du kit Intranet %1 introuvable : %2")
                           .arg(QLatin1String(kFichierBibliotheque), raison);
        return r;
    }();
    return b;
}

// ok only says that the function was found and called; whether the kit had an answer is read from
// resultat.
struct Appel {
    bool ok = false;
    std::int32_t resultat = 0;
    QByteArray tampon;
    QString erreur;
};

// One call with a buffer of `taille` times `remplissage`; the kit may not
// write past it, so it gets one more byte of margin that is never read.
Appel Appeler(const char* nom, int taille, char remplissage) {
    Appel a;
    const Bibliotheque& b = LaBibliotheque();
    if (!b.h) {
        a.erreur = b.erreur;
        return a;
    }
    // dlsym knows nothing of the signature: a name passed here must belong to a function taking
    // one char* and returning a 32-bit integer.
    const auto f = reinterpret_cast<Fonction>(dlsym(b.h, nom));
    if (!f) {
        a.erreur = QStringLiteral("Fonction %1 introuvable dans %2")
                       .arg(QLatin1String(nom), QLatin1String(kFichierBibliotheque));
        return a;
    }
    std::vector<char> t(static_cast<std::size_t>(taille) + 1, remplissage);
    t.back() = '\0';
    a.resultat = f(t.data());
    // The explicit size copies the whole buffer, fill and zero bytes included, so the size of
    // tampon is always taille and can serve as the bound in Debut.
    a.tampon = QByteArray(t.data(), taille);
    a.ok = true;
    return a;
}

// The first n characters of the buffer (ANSI), nothing when n is out of it.
QString Debut(const Appel& a, std::int32_t n) {
    // left() would return the whole buffer for a length beyond it, so a result of 300 on 255 bytes
    // would pass as text without this test.
    if (n <= 0 || n > a.tampon.size()) return {};
    return QString::fromLatin1(a.tampon.left(n));
}

Appel AppelSignale(dialogues::Dialogues& ihm, const char* nom) {
    Appel a = Appeler(nom, 256, ' ');
    if (!a.ok)
        ihm.message({a.erreur, kTitreProgramme, dialogues::Icone::Information, dialogues::Boutons::OK, 0});
    return a;
}

} // namespace

QString LireUtilisateurIntranet(dialogues::Dialogues& ihm) {
    const Appel a = AppelSignale(ihm, "utilisateurCourant");
    // The result is the length written. Trimming may still leave fewer than 5 characters, or none.
    return a.ok && a.resultat == 5 ? Debut(a, 5).trimmed() : QString();
}

QString LireRepertoireOutIntranet(dialogues::Dialogues& ihm) {
    Appel a = Appeler("repertoireOut", 255, ' ');
    if (!a.ok) {
        ihm.message({a.erreur, kTitreProgramme, dialogues::Icone::Information, dialogues::Boutons::OK, 0});
        return {};
    }
    return Debut(a, a.resultat).trimmed();
}

QString LireDateDerniereComIntranet(dialogues::Dialogues& ihm) {
    const Appel a = AppelSignale(ihm, "dateDerniereComReussie");
    // Here 1 is a status and gives no length, so the end of the text has to be found in the buffer
    // itself.
    if (!a.ok || a.resultat != 1) return {};
    // Keeps what precedes the first zero byte; if there is none, trimming removes the spaces of
    // the fill.
    const QString texte = QString::fromLatin1(a.tampon).section(QChar(0), 0, 0).trimmed();
    // The first format that gives a valid date wins, so their order settles a text that several
    // would accept. 5 March 2024 comes out as "20240305" whichever one matched.
    for (const FormatDate format : {FormatDate::JJMMAAAA, FormatDate::AAAAMMJJ, FormatDate::Iso}) {
        const QDate d = LireDateAuFormat(texte, format);
        if (d.isValid()) return d.toString(QStringLiteral("yyyyMMdd"));
    }
    return {};
}

QString LireRepertoireSesamIntranet() {
    // The fill is zero bytes, which trimmed() does not remove: the text ends correctly only
    // through the length the kit returns.
    const Appel a = Appeler("repertoireSesam", 255, '\0');
    return a.ok ? Debut(a, a.resultat).trimmed() : QString();
}
