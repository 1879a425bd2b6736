/*
 * Each typed text goes through the same sequence: trimmed, matched whole against a pattern, then
 * checked against the size the fields hold. MontantSaisiValide is the base of the amount
 * functions: LireMontantSaisi converts only what it accepts, and MessageMontantBorne and
 * ControlerMontantSaisi turn a refusal into a message. The yes/no checks accept a blank text, so
 * the functions that return a value test for blank themselves.
 */
#include "common/SaisiesControlees.h"

#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// hasMatch is satisfied by a match anywhere in the text, so each pattern must carry its own ^ and
// $ to judge the whole of it.
bool correspond(const QRegularExpression& motif, const QString& texte) {
    return motif.match(texte).hasMatch();
}

} // namespace

bool MontantSaisiValide(const QString& texte) {
    // "12", "12,", ",5" and "12,5 e" match; "," alone, "1 000" and "-25" do not.
    static const QRegularExpression montant(QStringLiteral("^([0-9]+([.,][0-9]*)?|[.,][0-9]+)( *[EF])?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression monnaie(QStringLiteral(" *[EF]$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString t = texte.trimmed();
    if (t.isEmpty()) return true;
    // Beyond what the fields hold, the conversion would read nothing and
    // store zero.
    if (!correspond(montant, t) || MontantSaisiTropGrand(t)) return false;
    // Nor is an amount below the cent ("0,0001") one: it would be read as
    // 0,00, which nobody typed.
    const std::optional<NombreDecimal> n = LireNombre(QString(t).remove(monnaie));
    // A zero typed as such passes, while a non-zero number that rounds to 0 at two decimals is
    // refused: "0,004" fails, "0,006" passes. A number that cannot be brought to that scale counts
    // as 0 and is refused too.
    return n && (n->estNul() || n->aLEchelle(2, Arrondi::DemiPair).value_or(0) != 0);
}

std::optional<Montant> LireMontantSaisi(const QString& texte, std::int16_t cible) {
    if (texte.trimmed().isEmpty() || !MontantSaisiValide(texte)) return std::nullopt;
    return ConvertirEnMontant(ConvertirMontantSaisi(texte, cible));
}

QString MessageMontantBorne(const QString& texte, std::int16_t cible, Montant maxi, bool nulAccepte) {
    if (texte.trimmed().isEmpty()) return {};
    // Tested before the reading, which gives nullopt for an oversized amount as for a malformed
    // one and would lead to the wrong message.
    if (MontantSaisiTropGrand(texte)) return kMessageMontantTropEleve;
    const std::optional<Montant> m = LireMontantSaisi(texte, cible);
    if (!m || *m < Montant() || (m->estNul() && !nulAccepte)) return kMessageMontantInvalide;
    // The amount read is in the currency `cible`, so `maxi` must be given in that same currency.
    return *m > maxi ? kMessageMontantTropEleve : QString();
}

bool NombreSaisiValide(const QString& texte) {
    static const QRegularExpression nombre(QStringLiteral("^([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    const QString t = texte.trimmed();
    return t.isEmpty() || (correspond(nombre, t) && !MontantSaisiTropGrand(t));
}

bool EntierSaisiValide(const QString& texte, int chiffres) {
    const QString t = texte.trimmed();
    // The pattern depends on `chiffres`, which must be at least 1, so it is built at each call: 3
    // gives ^[0-9]{1,3}$.
    return t.isEmpty() || correspond(QRegularExpression(QStringLiteral("^[0-9]{1,%1}$").arg(chiffres)), t);
}

bool ListeCodesSaisieValide(const QString& texte, int chiffres,
                            const std::function<bool(const QString& code)>& existe) {
    const QStringList elements = texte.split(u',');
    // An empty item names nothing and is dropped when the box is left.
    return std::all_of(elements.cbegin(), elements.cend(), [chiffres, &existe](const QString& e) {
        const QString code = e.trimmed();
        // The digits are checked first, so `existe` receives nothing but a code of exactly
        // `chiffres` digits.
        return code.isEmpty() || (EntierSaisiValide(code, chiffres) &&
                                  existe(code.rightJustified(chiffres, u'0').right(chiffres)));
    });
}

std::optional<int> LireTauxSaisi(const QString& texte) {
    const QString t = texte.trimmed();
    // EntierSaisiValide accepts a blank, hence the separate test. Three digits at most also keep
    // toInt from overflowing.
    if (t.isEmpty() || !EntierSaisiValide(t, 3)) return std::nullopt;
    const int taux = t.toInt();
    if (taux > 100) return std::nullopt;
    return taux;
}

bool ControlerMontantSaisi(const QString& texte, dialogues::Dialogues& ihm, const QString& titre) {
    if (MontantSaisiValide(texte)) return true;
    ihm.message({MontantSaisiTropGrand(texte) ? kMessageMontantTropEleve : kMessageMontantInvalide, titre,
                 dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    return false;
}

void RefuserValeurZone(const QString& zone, dialogues::Dialogues& ihm, const QString& titre) {
    ihm.message({QStringLiteral("Valeur incorrecte pour la zone '") + zone + QStringLiteral("'."), titre,
                 dialogues::Icone::Information, dialogues::Boutons::OK, 0});
}
