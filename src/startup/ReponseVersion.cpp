#include "startup/CompatibiliteDictionnaire.h"
#include "startup/Demarrage.h"
#include "startup/VersionProgramme.h"

namespace {
const QString kAgrementTest = QStringLiteral("TESTCNDA0000");
const QString kCahierDesCharges =
    QStringLiteral("Basée sur la version 1.31 du cahier des charges SESAM-VORARA");
const QString kModeCentreSante = QStringLiteral("Librairie utilisée en mode 'Centre de santé'");

QString identiteAppelant(const EtatRequete& r) {
    return r.NomLogicielAppelant + u' ' + r.VersionLogicielAppelant + u' ' + r.InfoLogicielAppelant;
}
} // namespace

QString ReponseVersion(const EtatRequete& r, ServicesDemarrage& s, const QString& texteVersion) {
    const QString fin = QStringLiteral("\r\n");
    QString numVersion;
    const bool centreSante = s.lireParametreEntier(CodeParametre::ModeCentreSante) != 0;
    QString texte;
    texte += QStringLiteral("%1.%2.%3").arg(kVersionMajeure).arg(kVersionMineure).arg(kVersionRevision) + fin;
    texte += texteVersion + QStringLiteral("  (Version 32 Bits)") + fin;
    texte += LibelleVersionDictionnaire(s, true, numVersion) + fin;
    texte += QStringLiteral("1.31") + fin;
    texte += kCahierDesCharges + fin;
    texte += QStringLiteral("Intégrée dans le logiciel ") + identiteAppelant(r);
    if (r.NoAgrementLogiciel == kAgrementTest)
        texte += QStringLiteral(" (Compilée avec No d'agrément de test)");
    texte += fin;
    texte += (centreSante ? QStringLiteral("O") : QStringLiteral("N")) + fin;
    texte += (centreSante ? kModeCentreSante : QString()) + fin;
    return texte;
}

// The old box broke its lines with CR and CR LF; a line break is one "\n" here.
QString TexteAPropos(const EtatRequete& r, ServicesDemarrage& s, const QString& texteVersion) {
    QString numVersion;
    QString texte = texteVersion + QStringLiteral("  (Version 32 Bits)\n");
    texte += kCahierDesCharges + u'\n';
    texte += QStringLiteral("Intégrée dans le Logiciel ") + identiteAppelant(r) + u'\n';
    if (r.NoAgrementLogiciel == kAgrementTest)
        texte += QStringLiteral("Compilée avec No d'Agrément de Test\n");
    texte += LibelleVersionDictionnaire(s, false, numVersion) + u'\n';
    if (s.lireParametreEntier(CodeParametre::ModeCentreSante) != 0) texte += kModeCentreSante + u'\n';
    texte += QStringLiteral("Carvonel, boîte de fonctions SESAM-Vorara pour Linux");
    return texte;
}

void RepondreVersion(ContexteExecution& contexte, ServicesDemarrage& s, const QString& texteVersion) {
    const EtatRequete& r = contexte.requete;
    s.ecrireFichier(r.RepEchange + QStringLiteral("B_VER.REP"), ReponseVersion(r, s, texteVersion));
}

void AfficherAPropos(ContexteExecution& contexte, ServicesDemarrage& s, const QString& texteVersion) {
    contexte.ihm().information(TexteAPropos(contexte.requete, s, texteVersion),
                               QStringLiteral("Librairie de Fonctions SESAM/VORARA"));
}
