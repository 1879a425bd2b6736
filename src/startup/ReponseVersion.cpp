/*
 * Builds the program's version information in two forms: a list of lines for the answer file, and
 * a single text for an information box. Both combine the caller's identity from the request, the
 * dictionary's version label and the health-centre parameter, which is read again on each call.
 * The answer keeps a place for the health-centre mode even when it is off, whereas the box leaves
 * that line out.
 */
#include "common/EtatRequete.h"
#include "platform/dialogs/Dialogues.h"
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

QStringList ReponseVersion(const EtatRequete& r, ServicesDemarrage& s, const QString& texteVersion) {
    QString numVersion;
    // Any value other than zero counts as health-centre mode, negative ones included.
    const bool centreSante = s.lireParametreEntier(CodeParametre::ModeCentreSante) != 0;
    QString integration = QStringLiteral("Intégrée dans le logiciel ") + identiteAppelant(r);
    if (r.NoAgrementLogiciel == kAgrementTest)
        integration += QStringLiteral(" (Compilée avec No d'agrément de test)");
    QStringList lignes;
    lignes << QStringLiteral("%1.%2.%3").arg(kVersionMajeure).arg(kVersionMineure).arg(kVersionRevision);
    lignes << texteVersion + QStringLiteral("  (Version 32 Bits)");
    // The dictionary's version in its two-line form.
    lignes << LibelleVersionDictionnaire(s, true, numVersion).split(QStringLiteral("\r\n"));
    lignes << QStringLiteral("1.31") << kCahierDesCharges << integration;
    lignes << (centreSante ? QStringLiteral("O") : QStringLiteral("N"));
    // Outside health-centre mode an empty string is still added, so the number of lines does not
    // depend on the mode: "O" is followed by the sentence, "N" by an empty line.
    lignes << (centreSante ? kModeCentreSante : QString());
    return lignes;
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

void RepondreVersion(const EtatRequete& requete, ServicesDemarrage& s, const QString& texteVersion) {
    // No file name is given, so the answer goes to the file named after the command.
    s.ecrireReponse(ReponseVersion(requete, s, texteVersion));
}

void AfficherAPropos(const EtatRequete& requete, dialogues::Dialogues& ihm, ServicesDemarrage& s,
                     const QString& texteVersion) {
    ihm.information(TexteAPropos(requete, s, texteVersion),
                    QStringLiteral("Librairie de Fonctions SESAM/VORARA"));
}
