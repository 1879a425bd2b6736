/*
 * Decides whether a dental forfait can be attached to an act of the care sheet, and links the two
 * lines. AjoutForfaitDentaire looks for the act and returns its line number, or 0 when there is
 * none; LierForfaitDentaire takes two such numbers and makes the lines point at each other. The
 * letter tests classify the codes for both the search and the check of a date's acts.
 */
#include "tariff/ForfaitsDentaires.h"

#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"

namespace {

// Bounded by both the act count and the vector, so a count ahead of the stored lines cannot read
// past the end: 3 acts with a vector of 3 elements gives 2, element 0 being the spare line.
int derniereLigne(const FeuilleSoins& feuille) {
    return std::min<int>(feuille.NbActes, static_cast<int>(feuille.LigneActe.size()) - 1);
}

} // namespace

bool EstActeProthese(const QString& LettreCle) {
    const QString l = LettreCle.toUpper();
    return l == u"SPR" || l == u"PRO" || l == u"TO" || l == u"ORT";
}

bool EstForfaitDentaire(const QString& LettreCle) {
    const QString l = LettreCle.toUpper();
    return l == u"FDA" || l == u"FDC" || l == u"FDO" || l == u"FDR";
}

// Unlike the two tests above, this one compares the letters as given, so both must arrive in upper
// case.
bool ForfaitCompatibleActe(const QString& LettreActe, const QString& LettreForfait) {
    if (LettreForfait == u"FDA" || LettreForfait == u"FDC" || LettreForfait == u"FDR")
        return LettreActe == u"SPR" || LettreActe == u"PRO";
    if (LettreForfait == u"FDO") return LettreActe == u"ORT" || LettreActe == u"TO";
    return false;
}

// 18, 19 and 36 always count as dental; 44 and 45 do so only when the caller asks for them.
bool EstSpecialiteDentaire(std::int16_t Specialite, bool InclureAutres) {
    if (Specialite == 18 || Specialite == 19 || Specialite == 36) return true;
    return InclureAutres && (Specialite == 44 || Specialite == 45);
}

std::int16_t AjoutForfaitDentaire(const FeuilleSoins& feuille, dialogues::Dialogues& ihm,
                                  const QString& LettreForfait, const QString& DateActe) {
    const QString titre = QStringLiteral("Ajout de forfait ") + LettreForfait;
    const auto avertir = [&](const QString& texte) {
        ihm.message({texte, titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK});
    };
    if (feuille.NbActes < 1) {
        avertir(
            QStringLiteral("Un forfait dentaire doit être rattaché à un acte, et aucun acte n'a encore été "
                           "saisi."));
        return 0;
    }
    // Walks backwards so that the first line met at the date is the latest one entered. Dates are
    // compared as text and must be written the same way.
    for (int i = derniereLigne(feuille); i >= 1; --i) {
        const LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(i)];
        if (l.DateActe != DateActe) continue;
        // Only the last line entered for the date is considered.
        if (!EstActeProthese(l.CodeActe) || !ForfaitCompatibleActe(l.CodeActe, LettreForfait)) {
            avertir(QStringLiteral("Un forfait dentaire ") + LettreForfait +
                    QStringLiteral(" ne peut être associé à un acte ") + l.CodeActe);
            return 0;
        }
        // The fee must be strictly above the base: 100,00 on a base of 100,00 leaves no overrun
        // and is refused.
        if (l.MontantHonoraires <= l.BaseRemboursement) {
            avertir(QStringLiteral("Il n'y a aucun dépassement sur l'acte ") + l.CodeActe +
                    QStringLiteral("\r\n") + QStringLiteral(" à prendre en compte par le forfait ") +
                    LettreForfait);
            return 0;
        }
        return static_cast<std::int16_t>(i);
    }
    // No act at that date: 0 is returned without a message, unlike the refusals above.
    return 0;
}

void LierForfaitDentaire(FeuilleSoins& feuille, std::int16_t LigneForfait, std::int16_t LigneActe) {
    const auto taille = static_cast<int>(feuille.LigneActe.size());
    // Both numbers are checked before either line is written, so a 0 from a refused search changes
    // nothing and no one-way link is left.
    if (LigneForfait < 1 || LigneForfait >= taille || LigneActe < 1 || LigneActe >= taille) return;
    feuille.LigneActe[static_cast<std::size_t>(LigneForfait)].LigneRattachee = LigneActe;
    feuille.LigneActe[static_cast<std::size_t>(LigneActe)].LigneRattachee = LigneForfait;
}

bool ActesProtheseSeulsALaDate(const FeuilleSoins& feuille, const QString& DateActe) {
    int protheses = 0;
    int autres = 0;
    for (int i = 1; i <= derniereLigne(feuille); ++i) {
        const LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(i)];
        if (l.DateActe != DateActe) continue;
        const QString code = l.CodeActe.trimmed();
        // Forfaits count with the prostheses, so they don't spoil a date made of prosthesis acts.
        ++(EstActeProthese(code) || EstForfaitDentaire(code) ? protheses : autres);
    }
    // A date without any line gives false, as nothing was counted on either side.
    return protheses != 0 && autres == 0;
}
