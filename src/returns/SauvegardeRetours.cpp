#include "returns/SauvegardeRetours.h"

#include "common/FichiersRepertoires.h"
#include "platform/sys/FichierNeuf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace retours {

QString DossierSauvegarde(const QString& repertoire, const QString& prefixe, const QDate& jour) {
    return repertoire + prefixe + QString::number(jour.year()).rightJustified(4, u'0') + u'/';
}

QString NomSauvegarde(const QString& dossier, const QString& nomFichier, const QDate& jour,
                      const QByteArray* contenu) {
    const qsizetype point = nomFichier.indexOf(u'.');
    const QString base = point < 0 ? nomFichier : nomFichier.left(point);
    const QString suffixe = u'.' + QString::number(jour.dayOfYear()).rightJustified(3, u'0');
    auto candidat = [&](int i) { return dossier + base + u'_' + QString::number(i) + suffixe; };
    const auto memeContenu = [&](const QString& chemin) {
        QFile f(chemin);
        return f.size() == contenu->size() && f.open(QIODevice::ReadOnly) && f.readAll() == *contenu;
    };
    if (contenu) {
        for (int i = 1; i <= 9; ++i)
            if (memeContenu(candidat(i))) return candidat(i);
        // The same return received again under another name (fetched a
        // second time after a run killed before the mailbox let it go):
        // already kept, not kept again.
        const QDir d(dossier);
        for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
            if (f.size() == contenu->size() && memeContenu(f.filePath())) return f.filePath();
    }
    for (int i = 1; i <= 9; ++i)
        if (!FichierPresent(candidat(i))) return candidat(i);
    return candidat(9);
}

bool CopierPuisSupprimer(const QString& source, const QByteArray& contenu, const QString& cible) {
    QDir().mkpath(QFileInfo(cible).absolutePath());
    QFile existant(cible);
    const bool dejaCopie = existant.size() == contenu.size() && existant.open(QIODevice::ReadOnly) &&
                           existant.readAll() == contenu;
    existant.close();
    if (!dejaCopie) {
        // A backup goes where the program keeps it, never through a link.
        fichiers::OptionsEcriture options;
        options.lien = fichiers::SiLien::Refuse;
        if (fichiers::EcrireFichierNeuf(cible, contenu, options) != fichiers::Issue::Faite) return false;
    }
    // Gone already: another workstation sharing the directory backed it up
    // and removed it.
    return QFile::remove(source) || !QFileInfo::exists(source);
}

} // namespace retours
