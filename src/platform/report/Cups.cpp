#include "platform/report/Cups.h"

#include <cups/cups.h>

namespace etats::cups {

namespace {

QString nomDe(const cups_dest_t& d) {
    QString n = QString::fromUtf8(d.name);
    if (d.instance) n += u'/' + QString::fromUtf8(d.instance);
    return n;
}

Destination convertir(const cups_dest_t& d) {
    Destination r;
    r.nom = nomDe(d);
    r.modele = QString::fromUtf8(cupsGetOption("printer-make-and-model", d.num_options, d.options));
    r.parDefaut = d.is_default != 0;
    return r;
}

} // namespace

QList<Destination> destinations() {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QList<Destination> r;
    for (int i = 0; i < n; ++i)
        r << convertir(dests[i]);
    cupsFreeDests(n, dests);
    return r;
}

std::optional<Destination> destinationParDefaut() {
    cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!d) return std::nullopt;
    Destination r = convertir(*d);
    r.parDefaut = true;
    cupsFreeDests(1, d);
    return r;
}

std::optional<Destination> destination(const QString& nom) {
    if (nom.trimmed().isEmpty()) return std::nullopt;
    const QString file = nom.section(u'/', 0, 0);
    const QString instance = nom.section(u'/', 1);
    const QByteArray f = file.toUtf8(), i = instance.toUtf8();
    cups_dest_t* d =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, f.constData(), instance.isEmpty() ? nullptr : i.constData());
    if (!d) return std::nullopt;
    Destination r = convertir(*d);
    cupsFreeDests(1, d);
    return r;
}

Envoi envoyer(const QString& file, const QString& cheminPdf, const QString& titre, const Options& options) {
    // A job goes to the queue itself; an instance names only saved settings.
    const QByteArray n = file.section(u'/', 0, 0).toUtf8();
    cups_option_t* opts = nullptr;
    int nb = 0;
    for (const auto& [cle, valeur] : options)
        nb = cupsAddOption(cle.constData(), valeur.constData(), nb, &opts);
    const QByteArray chemin = cheminPdf.toLocal8Bit(), t = titre.toUtf8();
    Envoi r;
    r.travail = cupsPrintFile2(CUPS_HTTP_DEFAULT, n.constData(), chemin.constData(), t.constData(), nb, opts);
    if (r.travail == 0) r.erreur = QString::fromUtf8(cupsLastErrorString());
    cupsFreeOptions(nb, opts);
    return r;
}

} // namespace etats::cups
