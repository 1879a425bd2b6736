#pragma once
// The statistics chart: the occurrences of at most sixteen act codes, one
// row "Actes", drawn as bars or pie (2 D) or as bars or area (3 D). Qt's
// chart module has no 3D form, so the "3 D" types are drawn as bars and area
// in two dimensions; the chart is painted without OpenGL, so that it shows
// (and is pictured) on any screen. Filled by its opener.
#include "payments/Statistiques.h"

#include <QDialog>

class QChartView;
class QComboBox;
class QPushButton;
class QRadioButton;

class Graph : public QDialog {
    Q_OBJECT
public:
    // The chart types of the old chart control.
    static constexpr int kBarres3D = 0;
    static constexpr int kBarres2D = 1;
    static constexpr int kAire3D = 4;
    static constexpr int kSecteurs2D = 14;

    explicit Graph(QWidget* parent = nullptr);

    QChartView* MSChart1;
    QRadioButton* Option2D;
    QRadioButton* Option3D;
    QComboBox* fpCbType;
    QPushButton* OKButton;

    // Sets the chart's columns (at most sixteen, as the act table gives them).
    void definirColonnes(const QList<statistiques::ColonneGraphique>& colonnes);
    const QList<statistiques::ColonneGraphique>& colonnes() const { return m_colonnes; }
    int typeGraphique() const { return m_type; }
    // The chart type's entries for 2D (false) or 3D (true), the first chosen.
    void RemplirTypesGraphique(bool troisD);

private:
    void AjouterTypeGraphique(const QString& texte, int code);
    void typeChoisi(int index);
    void dessiner();

    QList<statistiques::ColonneGraphique> m_colonnes;
    int m_type = kBarres2D;
};
