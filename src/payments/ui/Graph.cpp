/*
 * Shows labelled values as bars, an area or a pie. The radio buttons refill the list of types, and
 * the selection in that list sets m_type; definirColonnes supplies the values. Both paths end in
 * dessiner, which builds a whole new chart from m_type and m_colonnes and replaces the one in the
 * view.
 */
#include "payments/ui/Graph.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// 6000 by 4000 twips, the smallest the window may be made.
constexpr int kLargeurMin = 400;
// At 15 twips to the pixel, 6000 gives 400 and 4000 gives 266.7, rounded up to 267.
constexpr int kHauteurMin = 267;

} // namespace

Graph::Graph(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("Graph"));
    setWindowTitle(QStringLiteral("Détail des actes"));
    MSChart1 = new QChartView(this);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    MSChart1->setRenderHint(QPainter::Antialiasing);
    Option2D = new QRadioButton(QStringLiteral("2 D"), this);
    Option2D->setObjectName(QStringLiteral("Option2D"));
    Option3D = new QRadioButton(QStringLiteral("3 D"), this);
    Option3D->setObjectName(QStringLiteral("Option3D"));
    fpCbType = new QComboBox(this);
    fpCbType->setObjectName(QStringLiteral("fpCbType"));
    OKButton = new QPushButton(QStringLiteral("&Fermer"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    auto* bas = new QHBoxLayout;
    bas->addWidget(Option2D);
    bas->addWidget(Option3D);
    bas->addWidget(fpCbType);
    bas->addStretch();
    bas->addWidget(OKButton);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(MSChart1, 1);
    tout->addLayout(bas);
    setMinimumSize(kLargeurMin, kHauteurMin);
    resize(kLargeurMin, 381);

    Option2D->setChecked(true);
    // Filled before typeChoisi is connected, so this first selection draws nothing and leaves
    // m_type as it is; the opener's call to definirColonnes makes the first drawing.
    RemplirTypesGraphique(false);
    // Clicking the button already checked also emits clicked, so it refills the list and goes back
    // to its first type.
    connect(Option2D, &QRadioButton::clicked, this, [this] { RemplirTypesGraphique(false); });
    connect(Option3D, &QRadioButton::clicked, this, [this] { RemplirTypesGraphique(true); });
    connect(fpCbType, &QComboBox::currentIndexChanged, this, &Graph::typeChoisi);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Graph::AjouterTypeGraphique(const QString& texte, int code) {
    // The code travels as the entry's data, where typeChoisi reads it, so the text can change
    // freely.
    fpCbType->addItem(texte, code);
}

void Graph::RemplirTypesGraphique(bool troisD) {
    {
        // Clearing the list and adding its first entry both move the selection and would each
        // reach typeChoisi. The block ends with this inner scope, before the selection below that
        // has to be heard.
        const QSignalBlocker bloque(fpCbType);
        fpCbType->clear();
        if (troisD) {
            AjouterTypeGraphique(QStringLiteral("Barres"), kBarres3D);
            AjouterTypeGraphique(QStringLiteral("Aire"), kAire3D);
        } else {
            AjouterTypeGraphique(QStringLiteral("Barres"), kBarres2D);
            AjouterTypeGraphique(QStringLiteral("secteurs"), kSecteurs2D);
        }
    }
    // The first entry is already selected after the filling, and selecting it again would emit
    // nothing. Going through -1, which typeChoisi ignores, makes the 0 a real change and gives
    // exactly one redraw.
    fpCbType->setCurrentIndex(-1);
    fpCbType->setCurrentIndex(0);
}

void Graph::typeChoisi(int index) {
    if (index < 0) return;
    m_type = fpCbType->itemData(index).toInt();
    dessiner();
}

void Graph::definirColonnes(const QList<statistiques::ColonneGraphique>& colonnes) {
    // Keeps at most kColonnesGraphique columns, the first ones; a shorter list is taken whole.
    m_colonnes = colonnes.mid(0, statistiques::kColonnesGraphique);
    dessiner();
}

void Graph::dessiner() {
    auto* chart = new QChart;
    // Only the pie needs a legend: the other types write the labels under the axis.
    chart->legend()->setVisible(m_type == kSecteurs2D);
    chart->legend()->setAlignment(Qt::AlignRight);
    QStringList libelles;
    std::int64_t plus = 0;
    for (const auto& c : m_colonnes) {
        libelles << c.libelle;
        plus = std::max(plus, c.valeur);
    }
    if (m_type == kSecteurs2D) {
        auto* secteurs = new QPieSeries;
        secteurs->setName(QStringLiteral("Actes"));
        for (const auto& c : m_colonnes)
            secteurs->append(c.libelle, static_cast<qreal>(c.valeur));
        chart->addSeries(secteurs);
    } else {
        auto* axeX = new QBarCategoryAxis;
        axeX->append(libelles);
        // Sixteen codes side by side: written upwards, each stays readable.
        axeX->setLabelsAngle(-90);
        // The codes are short: written whole at the opening size rather
        // than cut to the width of their bar.
        axeX->setTruncateLabels(false);
        auto* axeY = new QValueAxis;
        // The scale runs from 0 to the largest value, and to 1 when there is none above 0, so that
        // it never has zero height: 3 and 7 give 0 to 7, an empty list 0 to 1.
        axeY->setRange(0, static_cast<qreal>(std::max<std::int64_t>(plus, 1)));
        axeY->setLabelFormat(QStringLiteral("%d"));
        chart->addAxis(axeX, Qt::AlignBottom);
        chart->addAxis(axeY, Qt::AlignLeft);
        if (m_type == kAire3D) {
            // The area does not own its line: the chart does, and frees it with itself.
            auto* haut = new QLineSeries(chart);
            for (int i = 0; i < m_colonnes.size(); ++i)
                haut->append(i, static_cast<qreal>(m_colonnes.at(i).valeur));
            auto* aire = new QAreaSeries(haut);
            aire->setName(QStringLiteral("Actes"));
            // A series must belong to the chart before an axis can be attached to it, hence the
            // order here and for the bars.
            chart->addSeries(aire);
            // The area's points stand at the categories' places.
            auto* axePoints = new QValueAxis;
            // Categories are one unit wide and centred on their index. Four columns give -0.5 to
            // 3.5, which puts points 0 to 3 in the middle of their labels; axeX itself only shows
            // the labels.
            axePoints->setRange(-0.5, m_colonnes.size() - 0.5);
            axePoints->setVisible(false);
            chart->addAxis(axePoints, Qt::AlignBottom);
            aire->attachAxis(axePoints);
            aire->attachAxis(axeY);
        } else {
            // Reached by kBarres2D and kBarres3D alike. A single set holds all the values, which
            // gives one bar per category, in the order of the labels.
            auto* ensemble = new QBarSet(QStringLiteral("Actes"));
            for (const auto& c : m_colonnes)
                *ensemble << static_cast<qreal>(c.valeur);
            auto* barres = new QBarSeries;
            barres->append(ensemble);
            chart->addSeries(barres);
            barres->attachAxis(axeX);
            barres->attachAxis(axeY);
        }
    }
    // Fetched before setChart, after which the view returns the new chart, and deleted only once
    // the view no longer shows it.
    QChart* ancien = MSChart1->chart();
    MSChart1->setChart(chart);
    // The view owns only the chart it was given last.
    if (ancien && ancien != chart) delete ancien;
}
