#pragma once
// Qt's printing (the printer dialog, the preview widget, native printing)
// lives in a module opened on first use, from the program's folder: the runs
// that never print (VER and the card commands above all) do not load the
// print-support library at start-up. Every entry point goes through these
// functions; a module that cannot be opened makes each of them fail, and
// ErreurModule says why.
#include "platform/dialogs/Dialogues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPageLayout;
class QPagedPaintDevice;
class QWidget;

namespace impression {

// The pages of a preview: a widget that shows what `peindre` draws.
class VueApercu {
public:
    virtual ~VueApercu() = default;
    // The widget to place in the window; its parent owns it.
    virtual QWidget* widget() = 0;
    virtual int pageCourante() const = 0;
    virtual int nombrePages() const = 0;
    virtual void allerPage(int page) = 0;
    virtual void pageEntiere() = 0;
    virtual void largeurPage() = 0;
    virtual void zoom(double facteur) = 0;
    // Paints the pages again (the first showing included).
    virtual void actualiser() = 0;
};

// Draws every page on the device, calling its newPage() between pages; the
// second argument is the device's resolution in dots per inch.
using Peintre = std::function<void(QPagedPaintDevice&, int)>;

// One page of text printed directly, as the old printer object did: texts
// placed on rows of the font's line height, from the top of the printable
// area, in one of two columns: the first `marge` twips from the left edge,
// the second at half the printable width plus `decalageMilieu` twips. A
// text longer than its column runs on; nothing is wrapped or cut. A page
// holding more rows than fit goes on to the next page.
struct PageTexte {
    struct Texte {
        int rang = 0;    // the row, from 0 at the top
        int colonne = 0; // 0 or 1
        QString texte;
        bool operator==(const Texte&) const = default;
    };
    QString imprimante; // the printer's name; empty: the system's default printer
    QString police;     // the font asked, and its size in points
    int taille = 8;
    // Used instead when the printer has no font of the name asked.
    QString policeRepli;
    int tailleRepli = 8;
    int marge = 567;
    int decalageMilieu = 1134;
    QList<Texte> textes;
};

struct TableImpressionQt {
    int version;
    VueApercu* (*nouvelleVue)(QWidget* parent, const QPageLayout* miseEnPage, Peintre peindre,
                              std::function<void()> changement);
    std::optional<dialogues::ChoixImprimante> (*choisirImprimante)(QWidget* parent,
                                                                   const dialogues::ChoixImprimante& choix);
    bool (*imprimerLignes)(const QStringList& lignes);
    bool (*imprimerPage)(const PageTexte& page);
};

constexpr int kVersionTableImpressionQt = 2;
#define CARVONEL_SYMBOLE_IMPRESSION "carvonel_services_impression"

// A preview under `parent`; null when the module is missing. `miseEnPage`
// may be null (the printer's default page). `changement` runs each time
// the shown page or the page count changes.
std::unique_ptr<VueApercu> NouvelleVue(QWidget* parent, const QPageLayout* miseEnPage, Peintre peindre,
                                       std::function<void()> changement);
// The printer dialog, filled from `choix`; nullopt when cancelled or when
// the module is missing.
std::optional<dialogues::ChoixImprimante> ChoisirImprimante(QWidget* parent,
                                                            const dialogues::ChoixImprimante& choix);
// Prints the lines on the default printer, the first one centred; false
// when the printer could not be opened or the module is missing.
bool ImprimerLignes(const QStringList& lignes);
// Prints the page and ends the document; false when the printer could not
// be opened or the module is missing.
bool ImprimerPage(const PageTexte& page);
// Why the module could not be used; empty when it can.
QString ErreurModule();

} // namespace impression
