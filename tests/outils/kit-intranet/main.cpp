// kit-intranet --kit DOSSIER --config ASSUREUR.ini [--maintenant AAAAMMJJHHMM]
//
// The tests' stand-in of the SanteSurf Intranet kit's transmission (never
// installed): each file listed in the deposit directory's svthal.lst goes
// to the simulated insurer's processing, and the answers come back as the
// kit's return files under <SESAM directory><user>/Noemie/. A line the kit
// refuses (unreadable, wrong checksum, a name that is no plain file name)
// stays, with its file. Then the date of the last successful
// communication is written into kit.ini. Exit status: 0 done, 1 command
// line or configuration unusable, 3 state base unusable.
#include "Assureur.h"
#include "ReseauIntranet.h"
#include "foundation/Cp1252.h"
#include "transmission/TransportIntranet.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

using namespace assureur;

void Journal(const QString& ligne) {
    std::fputs((ligne + u'\n').toUtf8().constData(), stdout);
}

int Erreur(int code, const QString& texte) {
    std::fputs(("kit-intranet : " + texte + u'\n').toUtf8().constData(), stderr);
    return code;
}

QByteArray Lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool EcrireEntier(const QString& chemin, const QByteArray& octets) {
    QSaveFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.commit();
}

QString AvecBarre(const QString& d) {
    return d.endsWith(u'/') ? d : d + u'/';
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QString kit, config;
    QDateTime maintenant = QDateTime::currentDateTime();
    for (qsizetype i = 1; i < a.size(); ++i) {
        if (a[i] == u"--kit" && i + 1 < a.size()) {
            kit = AvecBarre(a[++i]);
        } else if (a[i] == u"--config" && i + 1 < a.size()) {
            config = a[++i];
        } else if (a[i] == u"--maintenant" && i + 1 < a.size()) {
            maintenant = QDateTime::fromString(a[++i], QStringLiteral("yyyyMMddHHmm"));
            if (!maintenant.isValid()) return Erreur(1, QStringLiteral("--maintenant attend AAAAMMJJHHMM"));
        } else {
            return Erreur(1, QStringLiteral("usage : kit-intranet --kit DOSSIER --config ASSUREUR.ini "
                                            "[--maintenant AAAAMMJJHHMM]"));
        }
    }
    if (kit.isEmpty() || config.isEmpty()) return Erreur(1, QStringLiteral("--kit et --config attendus"));
    QString erreur;
    const auto c = LireConfiguration(config, erreur);
    if (!c) return Erreur(1, erreur);

    // kit.ini, as the kit's library reads it.
    QStringList ini = QString::fromLatin1(Lire(kit + QStringLiteral("kit.ini"))).split(u'\n');
    auto cle = [&](const QString& nom) {
        for (const QString& l : ini)
            if (l.startsWith(nom + u'=')) return l.mid(nom.size() + 1).trimmed();
        return QString();
    };
    const QString utilisateur = cle(QStringLiteral("Utilisateur"));
    const QString depot =
        AvecBarre(cle(QStringLiteral("RepertoireOut")).isEmpty() ? kit + QStringLiteral("depot")
                                                                 : cle(QStringLiteral("RepertoireOut")));
    const QString sesam =
        AvecBarre(cle(QStringLiteral("RepertoireSesam")).isEmpty() ? kit + QStringLiteral("sesam")
                                                                   : cle(QStringLiteral("RepertoireSesam")));
    if (!NomDeFichierSimple(utilisateur)) return Erreur(1, QStringLiteral("utilisateur du kit invalide"));
    const QString retours = sesam + utilisateur + QStringLiteral("/Noemie/");

    Etat etat;
    if (!etat.ouvrir(c->base, erreur)) return Erreur(3, erreur);
    const QString liste = depot + QStringLiteral("svthal.lst");
    QStringList restent;
    bool arret = false;
    for (const QString& ligne : cp1252::decoder(Lire(liste)).split(QStringLiteral("\r\n"))) {
        if (ligne.isEmpty()) continue;
        // After answers that could not be written, the rest waits too (the
        // state base's changes of that file are not kept).
        if (arret) {
            restent << ligne;
            continue;
        }
        const auto l = LireLigneDepot(ligne);
        if (!l || !l->sommeJuste || !NomDeFichierSimple(l->nom)) {
            Journal(QStringLiteral("dépôt\t\t\trefusé : ") + ligne);
            restent << ligne;
            continue;
        }
        const QString fichier = depot + l->nom;
        if (!QFile::exists(fichier)) {
            Journal(QStringLiteral("dépôt\t\t\tfichier absent : ") + l->nom);
            continue;
        }
        if (!etat.debuter()) return Erreur(3, QStringLiteral("base d'état verrouillée"));
        const Traitement t = Traiter(*c, etat, ReceptionDepot(*l, Lire(fichier)), maintenant);
        for (const QString& j : t.journal)
            Journal(j);
        bool ecrit = true;
        for (const Reponse& r : t.reponses)
            ecrit = ecrit && EcrireReponseKit(retours, etat.compteur(QStringLiteral("FichierKit")), r, *l,
                                              utilisateur);
        // Taken from the deposit only once every answer is written.
        if (!ecrit) {
            Journal(QStringLiteral("dépôt\t\t\tréponses non écrites : ") + l->nom);
            restent << ligne;
            arret = true;
            continue;
        }
        etat.valider();
        QFile::remove(fichier);
        Journal(QStringLiteral("dépôt\t%1\t\ttransmis").arg(l->nom));
    }
    if (QFile::exists(liste)) {
        const QString reste = restent.isEmpty() ? QString() : restent.join(QStringLiteral("\r\n")) + "\r\n";
        if (!EcrireEntier(liste, cp1252::encoder(reste))) return Erreur(1, QStringLiteral("svthal.lst"));
    }
    ini.removeIf([](const QString& l) { return l.startsWith(u"DerniereCom=") || l.trimmed().isEmpty(); });
    ini << QStringLiteral("DerniereCom=") + maintenant.toString(QStringLiteral("dd/MM/yyyy"));
    if (!EcrireEntier(kit + QStringLiteral("kit.ini"), (ini.join(u'\n') + u'\n').toLatin1()))
        return Erreur(1, QStringLiteral("kit.ini"));
    return 0;
}
