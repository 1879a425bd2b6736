/*
 * Turns coded card values and return codes into French texts. For a coded value, LibelleCodeSSV
 * finds the kind in kTypes, sets aside the values that mean nothing, then reads the label from
 * that kind's dictionary table. For a return code, LibelleErreurSSV asks the error table first and
 * falls back on LibelleErreurSSVParDefaut, which works out a text from the code's range.
 * LigneErreurSSV then builds a one-line answer from the code and such a text.
 */
#include "cards/LibellesSSV.h"

#include "cards/NombresCarte.h"
#include "foundation/Nombres.h"
#include "platform/db/TableParCle.h"

#include <array>

namespace {

// One kind of coded value: where its labels are, how its key is written and which values get no
// lookup.
struct TypeCode {
    const char* type;
    const char* table; // UTF-8
    int chiffres;      // key written with at least this many digits; 0: the number itself
    const char* colonne;
    std::array<int, 2> sansLibelle; // -1: none
};

// The kinds are compared exactly, case included. Table and column names must match the dictionary
// to the letter, accents included, as must the size given here and the number of rows.
constexpr std::array<TypeCode, 14> kTypes = {{
    {"CIV", "Code Civilité", 2, "Libellé", {-1, -1}},
    {"AGR", "Code Agrément 1", 1, "Libellé", {-1, -1}},
    {"CON", "Code Conventionnel", 1, "Libellé", {9, -1}},
    {"GES", "Code Gestion", 2, "Libellé", {-1, -1}},
    {"REG", "Code Régime", 2, "Libellé", {-1, -1}},
    {"SPE", "Code Spécialité", 2, "Libellé", {99, -1}},
    {"ZIK", "Code Zone IK", 2, "Libellé", {9, 99}},
    {"CJE", "Code_Justif_Exo", 0, "Libelle Justif Exo", {-1, -1}},
    {"QUA", "qualité", 2, "Libellé", {-1, -1}},
    {"RGG", "Rang Gémellaire", 1, "Libellé", {-1, -1}},
    {"CAR", "Type de Carte", 2, "Libellé", {-1, -1}},
    {"IDN", "Type Identification Nationale", 1, "Libellé", {-1, -1}},
    {"IDS", "Type Identification Structure", 1, "Libellé", {-1, -1}},
    {"IDV", "Type Identification Vorara", 1, "Libellé", {-1, -1}},
}};

// Pads to three hexadecimal digits: code 0x9012 gives 0x12, written "012".
QString Hexa3(int n) {
    return QString::number(n, 16).toUpper().rightJustified(3, u'0');
}

} // namespace

QString LibelleCodeSSV(const db::Base& dico, const QString& type, const QString& valeur) {
    for (const TypeCode& t : kTypes) {
        if (type != QLatin1String(t.type)) continue;
        const auto n = LireEntier(valeur);
        // Compared as a number and before the lookup, so the dictionary isn't read for these
        // values.
        if (n && (*n == t.sansLibelle[0] || *n == t.sansLibelle[1]))
            return QStringLiteral("Valeur non significative");
        db::Valeur cle;
        // A kind with 0 digits has a numeric key; a value that isn't a number is then looked up as
        // text. The others have a text key filled with zeros, so "3" on 2 digits becomes "03".
        if (t.chiffres == 0)
            cle = n ? db::Valeur(static_cast<std::int64_t>(*n)) : db::Valeur(valeur);
        else
            cle = FormatZeros(valeur, t.chiffres);
        const auto libelle =
            db::valeurParCle(dico, QString::fromUtf8(t.table), {cle}, QString::fromUtf8(t.colonne));
        return libelle ? libelle->texte() : QString();
    }
    return {};
}

QString LibelleErreurSSVParDefaut(std::int32_t code) {
    // Both bounds are included. Codes between the ranges, such as 0xA000 or 0xA800, reach the last
    // line and give "Code Retour A000" or "Code Retour A800".
    const auto dans = [code](int de, int a) { return code >= de && code <= a; };
    const QString n = QStringLiteral("Fichier N° ");
    if (dans(0x9000, 0x9FFF))
        return QStringLiteral("Format Incorrect du champ N° ") + Hexa3(code - 0x9000) +
               QStringLiteral(" des groupes d'informations");
    if (dans(0xA001, 0xA7FF))
        return QStringLiteral("Identifiant Incorrect du bloc N° ") + QString::number(code - 0xA000) +
               QStringLiteral(" des groupes d'informations");
    if (dans(0xA801, 0xAFFF))
        return QStringLiteral("Nombre de Champs Incorrect dans le bloc N° ") +
               QString::number(code - 0xA800) + QStringLiteral(" des groupes d'informations");
    if (dans(0xE001, 0xE0FF))
        return QStringLiteral("Sous Ensemble du groupe rattaché à la prestation (Groupe 1610) N° ") +
               QString::number(code - 0xE000) + QStringLiteral(" dans le paramètre d'entrée");
    if (dans(0xFD01, 0xFDFE))
        return QStringLiteral("Contenu incorrect de l'ARL N° ") + QString::number(code - 0xFD00);
    if (dans(0xF611, 0xF619))
        return n + QString::number(code - 0xF610) + QStringLiteral(" Inaccessible en Lecture");
    // From here the ranges start at 0 and not at 1, so the base is one less than the first code:
    // 0xF620 gives file 1 and 0xF629 gives file 10. In the range above, 0xF611 already gives 1.
    if (dans(0xF620, 0xF629))
        return n + QString::number(code - 0xF61F) + QStringLiteral(" Version incompatible avec la DLL");
    if (dans(0xF630, 0xF639)) return n + QString::number(code - 0xF62F) + QStringLiteral(" Erreur CRC");
    if (dans(0xF640, 0xF649))
        return n + QString::number(code - 0xF63F) + QStringLiteral(" Structure interne invalide");
    if (dans(0xF650, 0xF659))
        return n + QString::number(code - 0xF64F) + QStringLiteral(" Table Absente du fichier");
    if (dans(0xF660, 0xF669))
        return n + QString::number(code - 0xF65F) + QStringLiteral(" Mauvais nom de fichier");
    if (dans(0xFF01, 0xFFFF)) return QStringLiteral("Erreur Interne au Services SSV");
    return QStringLiteral("Code Retour ") + CodeHexa(code);
}

QString LibelleErreurSSV(const db::Base& dico, std::int32_t code) {
    const auto table =
        db::valeurParCle(dico, QStringLiteral("CODE ERREUR"), {db::Valeur(static_cast<std::int64_t>(code))},
                         QStringLiteral("Libelle Erreur"));
    // A row found with a blank text is kept as it is: the default text serves only when there is
    // no row. A blank text gives an empty string, without CR LF.
    const QString texte = (table ? table->texte() : LibelleErreurSSVParDefaut(code)).trimmed();
    return texte.isEmpty() ? QString() : texte + QStringLiteral("\r\n");
}

QString PremiereLigne(const QString& texte) {
    // A text that starts with a line break gives an empty line.
    for (qsizetype i = 0; i < texte.size(); ++i)
        if (texte[i] == u'\r' || texte[i] == u'\n') return texte.left(i);
    return texte;
}

QString LigneErreurSSV(std::int32_t code, const QString& libelle) {
    // With code 0xF022 and the text "Abc" followed by CR LF, the line is "ERRF022 Abc".
    return QStringLiteral("ERR") + CodeHexa(code) + u' ' + PremiereLigne(libelle);
}

QString CodeHexa(std::int32_t code) {
    // Without the unsigned cast, a negative code would be written with a minus sign.
    return QString::number(static_cast<std::uint32_t>(code), 16).toUpper();
}
