/*
 * Wraps a page view from the print-support module in a dialog with navigation, zoom, print and
 * close controls. The view calls back to have the request's document painted, and a second
 * callback refreshes the page label and buttons. Printing is handed to the request's own function.
 * The request is held by reference and its document by pointer, so both must outlive the window.
 */
#include "platform/report/ui/ApercuEtat.h"

#include "platform/impression/Module.h"
#include "platform/report/MoteurEtats.h"
#include "platform/report/Peinture.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

ApercuEtat::ApercuEtat(etats::DemandeApercu& demande, QWidget* parent) : QDialog(parent), m_demande(demande) {
    setObjectName(QStringLiteral("ApercuEtat"));
    setWindowTitle(demande.titre.isEmpty() ? QStringLiteral("Aperçu avant impression") : demande.titre);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The pages are painted for the screen only: the preview never prints,
    // the print button sends the report to a queue.
    std::optional<QPageLayout> miseEnPage;
    if (demande.document) miseEnPage = etats::miseEnPage(*demande.document);
    m_vue = impression::NouvelleVue(
        this, miseEnPage ? &*miseEnPage : nullptr,
        [this](QPagedPaintDevice& page, int resolution) { peindre(page, resolution); },
        [this] { actualiserPage(); });
    // Without a view, the module's error text takes its place and the rest of the window is still
    // built; the later uses of m_vue therefore test it for null.
    QWidget* vue = m_vue ? m_vue->widget() : new QLabel(impression::ErreurModule(), this);

    auto bouton = [this](const QString& nom, const QString& texte) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(nom);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    m_premiere = bouton(QStringLiteral("bouton_premiere"), QStringLiteral("|<"));
    m_precedente = bouton(QStringLiteral("bouton_precedente"), QStringLiteral("<"));
    m_suivante = bouton(QStringLiteral("bouton_suivante"), QStringLiteral(">"));
    m_derniere = bouton(QStringLiteral("bouton_derniere"), QStringLiteral(">|"));
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("etiquette_page"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    // zoomer works by position in this list: an entry added or moved here must be matched in
    // kFacteurs and in the index tests.
    m_zoom->addItems({QStringLiteral("Page entière"), QStringLiteral("Largeur de page"),
                      QStringLiteral("50 %"), QStringLiteral("75 %"), QStringLiteral("100 %"),
                      QStringLiteral("150 %"), QStringLiteral("200 %")});
    m_miseEnPage = bouton(QStringLiteral("bouton_miseEnPage"), QStringLiteral("&Mise en page..."));
    m_imprimer = bouton(QStringLiteral("bouton_imprimer"), QStringLiteral("&Imprimer..."));
    m_fermer = bouton(QStringLiteral("bouton_fermer"), QStringLiteral("&Fermer"));

    // Controls turned off by the options are hidden, not left out, so actualiserPage and the
    // connections need no null tests.
    const etats::OptionsFenetre& o = demande.options;
    for (QWidget* w : {static_cast<QWidget*>(m_premiere), static_cast<QWidget*>(m_precedente),
                       static_cast<QWidget*>(m_suivante), static_cast<QWidget*>(m_derniere),
                       static_cast<QWidget*>(m_page)})
        w->setVisible(o.navigation);
    m_zoom->setVisible(o.zoom);
    m_miseEnPage->setVisible(o.miseEnPage);
    m_imprimer->setVisible(o.imprimer);
    m_fermer->setVisible(o.fermer);

    auto* barre = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(m_premiere), static_cast<QWidget*>(m_precedente),
                       static_cast<QWidget*>(m_page), static_cast<QWidget*>(m_suivante),
                       static_cast<QWidget*>(m_derniere), static_cast<QWidget*>(m_zoom)})
        barre->addWidget(w);
    barre->addStretch();
    barre->addWidget(m_miseEnPage);
    barre->addWidget(m_imprimer);
    barre->addWidget(m_fermer);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(barre);
    colonne->addWidget(vue, 1);

    // The target page is worked out at the click, not when connecting: "previous" on page 4 asks
    // for page 3.
    auto aller = [this](auto page) {
        return [this, page] {
            if (m_vue) m_vue->allerPage(page());
            actualiserPage();
        };
    };
    connect(m_premiere, &QPushButton::clicked, this, aller([] { return 1; }));
    connect(m_precedente, &QPushButton::clicked, this, aller([this] { return pageCourante() - 1; }));
    connect(m_suivante, &QPushButton::clicked, this, aller([this] { return pageCourante() + 1; }));
    connect(m_derniere, &QPushButton::clicked, this, aller([this] { return nombrePages(); }));
    // Connected after the list is filled, because adding to an empty combo box selects entry 0 and
    // emits this signal.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &ApercuEtat::zoomer);
    connect(m_miseEnPage, &QPushButton::clicked, this, [this] {
        if (m_demande.imprimer) m_demande.imprimer(true);
    });
    connect(m_imprimer, &QPushButton::clicked, this, [this] {
        if (m_demande.imprimer) m_demande.imprimer(false);
    });
    connect(m_fermer, &QPushButton::clicked, this, &QDialog::reject);

    if (demande.placement.isValid())
        setGeometry(demande.placement);
    else
        resize(700, 800);
    if (m_vue) {
        m_vue->actualiser();
        // Agrees with entry 0 of the zoom list, the one selected at the start.
        m_vue->pageEntiere();
    }
    actualiserPage();
}

// Defined here because the header only forward-declares VueApercu, and unique_ptr needs the
// complete type to delete it.
ApercuEtat::~ApercuEtat() = default;

int ApercuEtat::pageCourante() const {
    return m_vue ? m_vue->pageCourante() : 0;
}

int ApercuEtat::nombrePages() const {
    return m_vue ? m_vue->nombrePages() : 0;
}

void ApercuEtat::peindre(QPagedPaintDevice& page, int resolution) {
    if (!m_demande.document) return;
    QPainter p(&page);
    // Pixels per millimetre: 600 dpi gives about 23.6, so a width of 210 mm spans about 4961
    // pixels.
    const double k = resolution / 25.4;
    const auto& pages = m_demande.document->pages;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The device already starts on a page; a break before the first one would leave a blank
        // sheet.
        if (i > 0) page.newPage();
        etats::peindrePage(p, pages[i], k);
    }
}

// On page 1 of 3 only the forward buttons are enabled; without a view the label reads 0 / 0 and
// all four are disabled.
void ApercuEtat::actualiserPage() {
    const int n = nombrePages(), i = pageCourante();
    m_page->setText(QStringLiteral("Page %1 / %2").arg(i).arg(n));
    m_premiere->setEnabled(i > 1);
    m_precedente->setEnabled(i > 1);
    m_suivante->setEnabled(i < n);
    m_derniere->setEnabled(i < n);
}

void ApercuEtat::zoomer(int index) {
    // The two zeros hold the places of the fit modes and are never used as factors; index 3 gives
    // 0.75. An index of -1 (no selection) changes nothing.
    static constexpr double kFacteurs[] = {0, 0, 0.5, 0.75, 1.0, 1.5, 2.0};
    if (!m_vue) return;
    if (index == 0)
        m_vue->pageEntiere();
    else if (index == 1)
        m_vue->largeurPage();
    else if (index > 1 && index < 7)
        m_vue->zoom(kFacteurs[index]);
}
