#include "common/SaisiesControlees.h"

#include "foundation/Monnaie.h"
#include "platform/dialogs/Dialogues.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

bool correspond(const QRegularExpression& motif, const QString& texte) {
    return motif.match(texte).hasMatch();
}

} // namespace

bool MontantSaisiValide(const QString& texte) {
    static const QRegularExpression montant(QStringLiteral("^(\\d+([.,]\\d*)?|[.,]\\d+)[EF]?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString t = texte.trimmed();
    // Beyond what the fields hold, the conversion would read nothing and
    // store zero.
    return t.isEmpty() || (correspond(montant, t) && !MontantSaisiTropGrand(t));
}

bool NombreSaisiValide(const QString& texte) {
    static const QRegularExpression nombre(QStringLiteral("^(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    const QString t = texte.trimmed();
    return t.isEmpty() || (correspond(nombre, t) && !MontantSaisiTropGrand(t));
}

bool EntierSaisiValide(const QString& texte, int chiffres) {
    const QString t = texte.trimmed();
    return t.isEmpty() || correspond(QRegularExpression(QStringLiteral("^\\d{1,%1}$").arg(chiffres)), t);
}

bool ListeNombresSaisieValide(const QString& texte, int chiffres) {
    const QStringList elements = texte.split(u',');
    return std::all_of(elements.cbegin(), elements.cend(),
                       [chiffres](const QString& e) { return EntierSaisiValide(e, chiffres); });
}

bool ControlerMontantSaisi(const QString& texte, dialogues::Dialogues& ihm, const QString& titre) {
    if (MontantSaisiValide(texte)) return true;
    ihm.message({QStringLiteral("Le montant saisi est invalide."), titre, dialogues::Icone::Exclamation,
                 dialogues::Boutons::OK, 0});
    return false;
}

void RefuserValeurZone(const QString& zone, dialogues::Dialogues& ihm, const QString& titre) {
    ihm.message({QStringLiteral("Valeur incorrecte pour la zone '") + zone + QStringLiteral("'."), titre,
                 dialogues::Icone::Information, dialogues::Boutons::OK, 0});
}
