#pragma once
// Qt's printing (the printer dialog, the preview widget, native printing)
// lives in a module opened on first use, from the program's folder: the runs
// that never print (VER and the card commands above all) do not load the
// print-support library at start-up. Every entry point goes through these
// functions; a module that cannot be opened makes each of them fail, and
// ErreurModule says why.
#include "platform/dialogs/Dialogues.h"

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

struct TableImpressionQt {
    int version;
    VueApercu* (*nouvelleVue)(QWidget* parent, const QPageLayout* miseEnPage, Peintre peindre,
                              std::function<void()> changement);
    std::optional<dialogues::ChoixImprimante> (*choisirImprimante)(QWidget* parent,
                                                                   const dialogues::ChoixImprimante& choix);
    bool (*imprimerLignes)(const QStringList& lignes);
};

constexpr int kVersionTableImpressionQt = 1;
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
// Why the module could not be used; empty when it can.
QString ErreurModule();

} // namespace impression
