#pragma once
// Laying a report out: the layout, its rows and the values the program gave
// (formulas, margins, orientation, date of print) make a paged document.
#include "platform/report/Document.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <array>
#include <functional>
#include <optional>

namespace etats {

// Rows read from a table or a saved query.
struct Jeu {
    QStringList champs;
    QList<QList<db::Valeur>> lignes;
    // Index of a field, its name matched as the base engine matches names;
    // -1 when none.
    int indice(const QString& nom) const;

private:
    // The fields' names folded once, not at every look-up of every row.
    mutable QStringList m_replies;
};

struct EntreesComposition {
    const Modele* modele = nullptr;
    Jeu principal;                    // rows of the first table
    QList<Jeu> autres;                // further tables (their first row is read)
    QHash<QString, QString> formules; // name (folded) -> formula text set by the program
    // Margins set by the program, in millimetres (left, right, top, bottom);
    // nullopt keeps the layout's.
    std::optional<std::array<double, 4>> marges;
    std::optional<Orientation> orientation; // the printer mode's; nullopt: the layout's
    QDate dateImpression;
    // The page count, when known before the layout ({#Pages} is then
    // written at once, for pages handed out as they are laid out).
    std::optional<int> nombrePages;
};

// The document, or nullopt with the reason (a name the layout uses that is
// neither a field, a calculation, a sum nor a formula; an empty report that
// the layout refuses).
std::optional<Document> composer(const EntreesComposition& e, QString* erreur);

// The same from rows given one at a time by `ligneSuivante` (false once
// there is none; `principal` gives the fields' names only), each page
// handed to `page` as soon as it is finished rather than kept: a report of
// any length in the memory of one page. {#Pages} stays a mark unless
// `nombrePages` is given.
std::optional<Document> composerEnFlux(const EntreesComposition& e,
                                       const std::function<bool(QList<db::Valeur>&)>& ligneSuivante,
                                       const std::function<void(Page&&)>& page, QString* erreur);

// The value of a formula text as the program sets it: a text between double
// quotes (doubled quotes inside) gives that text, anything else itself,
// trimmed.
QString valeurFormule(const QString& texte);

} // namespace etats
