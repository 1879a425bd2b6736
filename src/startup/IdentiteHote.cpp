/*
 * Reads the host's identity file and copies its five values into the request state.
 * ChargerDLLPersonnalisation does the reading and reporting, LireIdentiteHote parses the decoded
 * text without touching state. Both kinds of failure, file or content, meet in one variant, so
 * there is a single place that sets the error code and shows the message.
 */
#include "startup/IdentiteHote.h"

#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"

#include <QFile>
#include <cmath>

namespace {
// Has three outcomes: true, false, or nullopt for a text that is neither. Case and outer blanks do
// not count: " vrai " is true, "0" is false, "-1" is true.
std::optional<bool> lireBooleen(const QString& texte) {
    const QString t = texte.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
        t.compare(QStringLiteral("Vrai"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 ||
        t.compare(QStringLiteral("Faux"), Qt::CaseInsensitive) == 0)
        return false;
    // "nan" and "inf" are no numbers to this reading: they say nothing of the mode.
    if (const auto nombre = LireNombre(t)) return !nombre->estNul();
    return std::nullopt;
}
} // namespace

std::variant<IdentiteHote, ErreurIdentite> LireIdentiteHote(const QString& texte) {
    // Lines end with CR LF, LF or CR alone. Split by hand: VER reads this
    // file, and compiling a pattern costs a start-up more than the split.
    QString unifie = texte;
    // CR LF must be replaced first: otherwise each pair would become two line ends and the empty
    // lines between would shift the values.
    unifie.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lignes = unifie.split(u'\n');
    // Empty lines count as values, so four lines with a final line end make five parts, the last
    // one empty. Lines after the fifth are ignored.
    if (lignes.size() < 5)
        return ErreurIdentite{75, QStringLiteral("Le fichier d'identité du logiciel appelant est incomplet "
                                                 "(cinq valeurs attendues, une par ligne).")};
    const auto centre = lireBooleen(lignes.at(3));
    // Tests whether a value was read, not the value: a mode of False passes.
    if (!centre)
        return ErreurIdentite{
            75, QStringLiteral("La quatrième valeur du fichier d'identité du logiciel appelant "
                               "(mode centre de santé) doit valoir True, False ou un nombre : « ") +
                    lignes.at(3) + QStringLiteral(" ».")};
    // Filled by position, in the order the struct declares its fields: version before name.
    // Reordering the struct would swap texts without a compile error.
    return IdentiteHote{lignes.at(0), lignes.at(1), lignes.at(2), *centre, lignes.at(4)};
}

bool ChargerDLLPersonnalisation(EtatRequete& r, dialogues::Dialogues& ihm) {
    const QString chemin = r.RepWindows + kFichierIdentiteHote;
    std::variant<IdentiteHote, ErreurIdentite> lu;
    // A few short lines: anything larger, a pipe or a device is no identity.
    RefusFichier refus = RefusFichier::Aucun;
    const std::optional<QByteArray> octets = LireFichierBorne(chemin, 64 * 1024, &refus);
    // Absence is tested before the general failure, as both leave octets empty and only absence
    // has number 53.
    if (refus == RefusFichier::Absent)
        lu = ErreurIdentite{53, QStringLiteral("Fichier introuvable : ") + chemin};
    else if (!octets)
        lu = ErreurIdentite{75, QStringLiteral("Fichier illisible : ") + chemin};
    else
        lu = LireIdentiteHote(cp1252::decoder(*octets));

    // On failure only the error code changes; the host fields of the state keep what they held.
    if (const auto* erreur = std::get_if<ErreurIdentite>(&lu)) {
        r.CodeErreurAppel = erreur->numero;
        ihm.information(erreur->description +
                            QStringLiteral("\n\nLa DLL de Personnalisation du Logiciel Appelant est "
                                           "introuvable ou non referencée dans le Registre"),
                        QStringLiteral("Problème dans l'appel CARVONEL.DLL"));
        return false;
    }
    const auto& identite = std::get<IdentiteHote>(lu);
    r.CodeErreurAppel = 0;
    r.NomLogicielAppelant = identite.Nom;
    r.VersionLogicielAppelant = identite.Version;
    r.InfoLogicielAppelant = identite.Info;
    r.NoAgrementLogiciel = identite.NoAgrement;
    r.ModeCentreSante = identite.ModeCentreSante;
    return true;
}
