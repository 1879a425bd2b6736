/*
 * Matches a script line to a button's index, and reaches the question interface from a general
 * dialog layer by a run-time cast.
 */
#include "platform/dialogs/Question.h"

namespace dialogues {

// With captions "&Oui" and "Non", the line " oui " gives 0. A blank line or a lone "&" gives
// nullopt, and of two equal captions the first wins.
std::optional<int> boutonNomme(const Question& q, const QString& ligne) {
    const auto sansEsperluette = [](QString t) { return t.remove(u'&').trimmed(); };
    const QString nom = sansEsperluette(ligne);
    if (nom.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < q.boutons.size(); ++i)
        if (sansEsperluette(q.boutons[i]).compare(nom, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> PoserQuestion(Dialogues& ihm, const Question& q) {
    auto* questions = dynamic_cast<Questions*>(&ihm);
    if (!questions) return std::nullopt;
    return questions->question(q);
}

} // namespace dialogues
