#pragma once
// The window of command CFG: the card-services configuration, one page per
// reader, the reader clock and the report files (logic in
// LectureConfiguration and RapportConfiguration).
#include "cards/LectureConfiguration.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class ServicesLecteur;

class M_VIT_CFG : public QDialog {
    Q_OBJECT
public:
    explicit M_VIT_CFG(ServicesLecteur& services, QWidget* parent = nullptr);

    const EtatConfiguration& etat() const { return m_etat; }

    // First activation: reads the configuration; the window closes when the
    // reading fails.
    void activer();
    void majDate();
    void creerFichiers();
    // Reads the configuration before the window shows; a failed reading
    // closes it at once (Rejected) after its error box.
    int exec() override;

private:
    void afficher();

    ServicesLecteur& m_s;
    EtatConfiguration m_etat;

    QList<QLineEdit*> m_versions;
    QLabel* m_libelleTables = nullptr;
    QTreeWidget* m_tablesDest = nullptr;
    QLineEdit* m_dateHeure = nullptr;
    QTabWidget* m_onglets = nullptr;
    QLabel* m_lectureEnCours = nullptr;
};

// Handler of CFG: shows the window modally.
void CommandeCFG(ServicesLecteur& services);
