#pragma once
// "Aperçu avant impression": the engine's preview window. It shows the
// laid-out pages, moves between them, zooms, and prints on the printer the
// user chooses.
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPagedPaintDevice;
class QPushButton;

namespace etats {
struct DemandeApercu;
}
namespace impression {
class VueApercu;
}

class ApercuEtat : public QDialog {
    Q_OBJECT
public:
    explicit ApercuEtat(etats::DemandeApercu& demande, QWidget* parent = nullptr);
    ~ApercuEtat() override;

    int pageCourante() const;
    int nombrePages() const;

private:
    void peindre(QPagedPaintDevice& page, int resolution);
    void actualiserPage();
    void zoomer(int index);

    etats::DemandeApercu& m_demande;
    // Null when the print-support module is missing: the window says why.
    std::unique_ptr<impression::VueApercu> m_vue;
    QLabel* m_page = nullptr;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_premiere = nullptr;
    QPushButton* m_precedente = nullptr;
    QPushButton* m_suivante = nullptr;
    QPushButton* m_derniere = nullptr;
    QPushButton* m_miseEnPage = nullptr;
    QPushButton* m_imprimer = nullptr;
    QPushButton* m_fermer = nullptr;
};
