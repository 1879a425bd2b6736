/*
 * Lists the print queues and sends PDF files to them through libcups, which is opened with dlopen
 * at the first call that needs it. Each public function gets the table of function pointers from
 * lib() and checks chargee() before using one, because the pointers may be null after a failed
 * load. What CUPS allocates is copied into Qt types, then given back to CUPS before the function
 * returns.
 */
#include "platform/report/Cups.h"

#include <cups/cups.h>
#include <dlfcn.h>

namespace etats::cups {

namespace {

// libcups and the thirty libraries it pulls in are mapped only by a run that
// prints or lists printers: most commands never print, and the dynamic
// loader was most of their start-up.
struct Bibliotheque {
    decltype(&::cupsGetDests2) getDests2 = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsPrintFile2) printFile2 = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    // Doubles as the state of the load: chargee() looks at nothing else, so every failure in
    // charger() must set it.
    QString erreur; // why the library could not be used; empty when it can

    bool chargee() const { return erreur.isEmpty(); }
};

// F is deduced from the field, whose type comes from the CUPS header, so the cast always follows
// the declared signature.
template <typename F> bool resoudre(void* handle, const char* nom, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, nom));
    return f != nullptr;
}

Bibliotheque charger() {
    Bibliotheque b;
    // Never closed: the library keeps its connection to the server for the
    // rest of the run.
    void* h = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror describes the latest failure, so it is read before any other dl call.
        b.erreur = QStringLiteral("Bibliothèque d'impression libcups.so.2 introuvable : ") +
                   QString::fromLocal8Bit(dlerror());
        return b;
    }
    // Stops at the first missing symbol and leaves the later pointers null.
    const bool ok =
        resoudre(h, "cupsGetDests2", b.getDests2) && resoudre(h, "cupsGetNamedDest", b.getNamedDest) &&
        resoudre(h, "cupsFreeDests", b.freeDests) && resoudre(h, "cupsGetOption", b.getOption) &&
        resoudre(h, "cupsAddOption", b.addOption) && resoudre(h, "cupsFreeOptions", b.freeOptions) &&
        resoudre(h, "cupsPrintFile2", b.printFile2) && resoudre(h, "cupsLastErrorString", b.lastErrorString);
    if (!ok) b.erreur = QStringLiteral("Bibliothèque d'impression libcups.so.2 incomplète");
    return b;
}

const Bibliotheque& lib() {
    // Loaded once for the whole run; a failure is kept too and not tried again.
    static const Bibliotheque b = charger();
    return b;
}

QString nomDe(const cups_dest_t& d) {
    QString n = QString::fromUtf8(d.name);
    if (d.instance) n += u'/' + QString::fromUtf8(d.instance);
    return n;
}

Destination convertir(const cups_dest_t& d) {
    Destination r;
    r.nom = nomDe(d);
    // A queue without this option yields a null pointer, which becomes an empty text.
    r.modele = QString::fromUtf8(lib().getOption("printer-make-and-model", d.num_options, d.options));
    r.parDefaut = d.is_default != 0;
    return r;
}

} // namespace

QList<Destination> destinations() {
    const Bibliotheque& l = lib();
    if (!l.chargee()) return {};
    cups_dest_t* dests = nullptr;
    const int n = l.getDests2(CUPS_HTTP_DEFAULT, &dests);
    QList<Destination> r;
    for (int i = 0; i < n; ++i)
        r << convertir(dests[i]);
    // Freed only after the loop, as convertir reads names and options from this array.
    l.freeDests(n, dests);
    return r;
}

std::optional<Destination> destinationParDefaut() {
    const Bibliotheque& l = lib();
    if (!l.chargee()) return std::nullopt;
    // A null name asks CUPS for the default destination.
    cups_dest_t* d = l.getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!d) return std::nullopt;
    Destination r = convertir(*d);
    r.parDefaut = true;
    l.freeDests(1, d);
    return r;
}

std::optional<Destination> destination(const QString& nom) {
    const Bibliotheque& l = lib();
    if (nom.trimmed().isEmpty() || !l.chargee()) return std::nullopt;
    const QString file = nom.section(u'/', 0, 0);
    // Everything after the first slash is the instance: "bureau/recto" gives the queue "bureau"
    // and the instance "recto".
    const QString instance = nom.section(u'/', 1);
    // Named variables keep the bytes alive while CUPS reads the pointers.
    const QByteArray f = file.toUtf8(), i = instance.toUtf8();
    cups_dest_t* d =
        l.getNamedDest(CUPS_HTTP_DEFAULT, f.constData(), instance.isEmpty() ? nullptr : i.constData());
    if (!d) return std::nullopt;
    Destination r = convertir(*d);
    l.freeDests(1, d);
    return r;
}

Envoi envoyer(const QString& file, const QString& cheminPdf, const QString& titre, const Options& options) {
    const Bibliotheque& l = lib();
    Envoi r;
    if (!l.chargee()) {
        r.erreur = l.erreur;
        return r;
    }
    // A job goes to the queue itself; an instance names only saved settings.
    const QByteArray n = file.section(u'/', 0, 0).toUtf8();
    cups_option_t* opts = nullptr;
    int nb = 0;
    for (const auto& [cle, valeur] : options)
        nb = l.addOption(cle.constData(), valeur.constData(), nb, &opts);
    const QByteArray chemin = cheminPdf.toLocal8Bit(), t = titre.toUtf8();
    r.travail = l.printFile2(CUPS_HTTP_DEFAULT, n.constData(), chemin.constData(), t.constData(), nb, opts);
    // Read at once, before another CUPS call can change the last error.
    if (r.travail == 0) r.erreur = QString::fromUtf8(l.lastErrorString());
    l.freeOptions(nb, opts);
    return r;
}

} // namespace etats::cups
