// The partners' kit (network kind 3): the files the kit took from the
// workstation's emission directory are processed as the mailbox's are,
// and the answers are written as files into the kit's reception
// directories: the ARLs and NOEMIE files into RecepNOE, one ART per file
// into RecepART. Every name is the insurer's own: nothing read from a
// received file becomes a path.
#include "Assureur.h"
#include "returns/FichiersRetours.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

namespace assureur {

namespace {

void Journal(const QString& ligne) {
    std::fputs((ligne + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

bool Chiffres(const QByteArray& v) {
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char x) { return x >= '0' && x <= '9'; });
}

// Written beside under a hidden name and renamed: the workstation never
// reads half a file.
bool Deposer(const QString& dossier, const QString& nom, const QByteArray& contenu) {
    const QDir d(dossier);
    const QString partiel = d.filePath(u'.' + nom + QStringLiteral(".part"));
    QFile f(partiel);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenu) != contenu.size())
        return false;
    f.close();
    QFile::remove(d.filePath(nom));
    return QFile::rename(partiel, d.filePath(nom));
}

QByteArray ART(const Reception& r, const QByteArray& destination, const Traitement& t,
               const QDateTime& maintenant) {
    QByteArray a = fichiers::Enregistrement({{1, "000CO"},
                                             {6, destination},
                                             {20, r.emetteur.toLatin1()},
                                             {44, maintenant.toString(QStringLiteral("yyMMdd")).toLatin1()},
                                             {50, r.noFichier.toLatin1().rightJustified(6, '0')}});
    for (const LotTraite& l : t.lots)
        a += fichiers::Enregistrement({{1, "1"},
                                       {2, l.facturation},
                                       {11, l.no},
                                       {14, l.date},
                                       {22, "00"},
                                       {24, l.statut},
                                       {26, l.libelle.left(50)}});
    a += fichiers::Enregistrement({{1, "9"},
                                   {2, QByteArray::number(t.lots.size() + 2).rightJustified(6, '0')},
                                   {8, QByteArray::number(t.lots.size()).rightJustified(3, '0')}});
    return a;
}

} // namespace

int ExecuterKit(const Configuration& c, Etat& etat, const QDateTime& maintenant) {
    const QDir emission(c.emisRO);
    if (c.emisRO.isEmpty() || c.recepNOE.isEmpty() || c.recepART.isEmpty() || !emission.exists() ||
        !QDir(c.recepNOE).exists() || !QDir(c.recepART).exists()) {
        std::fputs("assureur : répertoires du kit injoignables\n", stderr);
        return 2;
    }
    // Hidden names are files still being written; Suivi.log is the
    // workstation's follow-up log, which it keeps in that directory.
    for (const QString& nom : emission.entryList(QDir::Files, QDir::Name)) {
        if (nom == u"Suivi.log") continue;
        QFile f(emission.filePath(nom));
        if (f.size() == 0 || !f.open(QIODevice::ReadOnly)) continue;
        Reception r;
        r.fichier = f.readAll();
        f.close();
        const QByteArray entete = r.fichier.left(128);
        r.emetteur = QString::fromLatin1(entete.mid(5, 14));
        const QByteArray noFichier = entete.mid(46, 5);
        r.noFichier = QString::fromLatin1(noFichier);
        r.test = entete.size() >= 122 && entete.at(121) == 'T';
        if (!etat.debuter()) {
            std::fputs("assureur : base d'état inutilisable\n", stderr);
            return 3;
        }
        // A file number that is no number names no answer: the file is
        // taken without one, as a file that fails its checks.
        Traitement t;
        if (Chiffres(noFichier)) t = Traiter(c, etat, r, maintenant);
        for (const QString& l : t.journal)
            Journal(l);
        bool refuse = !Chiffres(noFichier) || t.sansReponse;
        for (const Reponse& x : t.reponses)
            if (x.genre == Reponse::Genre::Service || x.genre == Reponse::Genre::NonDelivrance) refuse = true;
        bool ecrit = true;
        if (!refuse) {
            for (const Reponse& x : t.reponses) {
                ecrit = ecrit && Deposer(c.recepNOE, x.nomFichier, x.contenu);
                Journal(QStringLiteral("réponse\t%1\t\tdéposée %2").arg(x.sujet, x.nomFichier));
            }
            const QString art = QStringLiteral("ART") + r.noFichier + QStringLiteral(".TXT");
            ecrit = ecrit && Deposer(c.recepART, art, ART(r, entete.mid(23, 14), t, maintenant));
            Journal(QStringLiteral("réponse\t\t\tdéposée ") + art);
        } else {
            Journal(QStringLiteral("fichier\t%1\t\tsans réponse (kit)").arg(nom));
        }
        if (!ecrit) {
            std::fputs("assureur : écriture dans le kit impossible\n", stderr);
            return 2;
        }
        etat.valider();
        QFile::remove(emission.filePath(nom));
    }
    return 0;
}

} // namespace assureur
