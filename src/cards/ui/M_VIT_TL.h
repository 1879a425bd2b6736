#pragma once
// The window of command TEL: the user picks the reader's software file and
// starts the download (logic in TelechargementLecteur).
#include "cards/TelechargementLecteur.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class M_VIT_TL : public QDialog {
    Q_OBJECT
public:
    explicit M_VIT_TL(ServicesLecteur& services, QWidget* parent = nullptr);

    TelechargementLecteur& logique() { return m_logique; }

    void parcourir();
    void valider();
    // Escape and "&Annuler" / "Quitter".
    void reject() override;

private:
    void afficher();

    TelechargementLecteur m_logique;
    QLineEdit* m_version = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_annuler = nullptr;
};

// Handler of TEL: shows the window modally.
void CommandeTEL(ServicesLecteur& services);
