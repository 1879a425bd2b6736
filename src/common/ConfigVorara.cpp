#include "common/ConfigVorara.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "platform/sys/FichierIni.h"

#include <QFileInfo>

namespace {

const QString kNomVorara = QStringLiteral("VORARA.INI");

// The file at that path, its name matched without regard to case as the
// old file system did; empty when there is none.
QString iniExistant(const QString& chemin) {
    if (chemin.isEmpty()) return {};
    if (QFileInfo(chemin).isFile()) return chemin;
    const QString rep = RepertoireDuChemin(chemin);
    return TrouverFichierSansCasse(rep, chemin.mid(rep.size()));
}

QString voraraDuRepertoire(const QString& repertoire) {
    return repertoire.isEmpty() ? QString() : iniExistant(repertoire + kNomVorara);
}

} // namespace

double NombreEnTete(const QString& texte) {
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype i = 0;
    while (i < texte.size() && blanc(texte[i]))
        ++i;
    bool negatif = false;
    if (i < texte.size() && (texte[i] == u'-' || texte[i] == u'+')) negatif = texte[i++] == u'-';
    double valeur = 0;
    double echelle = 0; // 0 before the decimal point
    for (; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (blanc(c)) continue;
        if (c == u'.' && echelle == 0) {
            echelle = 1;
            continue;
        }
        if (c < u'0' || c > u'9') break;
        const int chiffre = c.unicode() - u'0';
        if (echelle == 0) {
            valeur = valeur * 10 + chiffre;
        } else {
            echelle /= 10;
            valeur += chiffre * echelle;
        }
    }
    return negatif ? -valeur : valeur;
}

bool DrapeauOui(const QString& texte) {
    return texte.compare(QLatin1String("OUI"), Qt::CaseInsensitive) == 0;
}

bool DrapeauOOuNombre(const QString& texte) {
    return texte.startsWith(u'O', Qt::CaseInsensitive) || NombreEnTete(texte) != 0;
}

QString CheminVoraraIni(const EtatRequete& requete) {
    const QString echange = voraraDuRepertoire(requete.RepEchange);
    return echange.isEmpty() ? voraraDuRepertoire(requete.RepWindows) : echange;
}

QString LireINI(const EtatRequete& requete, const QString& chemin, const QString& section,
                const QString& cle) {
    QString fichier = iniExistant(chemin);
    if (fichier.isEmpty() && chemin.toUpper().contains(u'/' + kNomVorara))
        fichier = voraraDuRepertoire(requete.RepWindows);
    if (fichier.isEmpty()) return {};
    return ini::lireValeur(fichier, section, cle);
}

QString LireParamTransfert(ContexteExecution& ctx, const QString& cle) {
    const QString fichier = CheminVoraraIni(ctx.requete);
    if (fichier.isEmpty()) {
        ctx.ihm().information(QStringLiteral("Le fichier %1 est absent ou endommagé...")
                                  .arg(ctx.requete.RepWindows + kNomVorara),
                              QStringLiteral("Anomalie"), dialogues::Icone::Critique);
        return {};
    }
    return ini::lireValeur(fichier, QStringLiteral("TRANSFERT"), cle);
}

bool EstModeTestFSE(const EtatRequete& requete) {
    const QString v = LireINI(requete, requete.RepEchange + kNomVorara, QStringLiteral("DIVERS"),
                              QStringLiteral("ModeTestFSE"));
    if (v.isEmpty()) return false;
    return DrapeauOui(v) || NombreEnTete(v) != 0;
}

bool VisuGroupesSSV(const EtatRequete& requete) {
    return DrapeauOui(LireINI(requete, requete.RepEchange + kNomVorara, QStringLiteral("CNDA"),
                              QStringLiteral("Visu_API")));
}

bool EcrireVoraraIni(const EtatRequete& requete, const QString& section, const QString& cle,
                     const QString& valeur) {
    const QString fichier = CheminVoraraIni(requete);
    return !fichier.isEmpty() && ini::ecrireValeur(fichier, section, cle, valeur);
}
