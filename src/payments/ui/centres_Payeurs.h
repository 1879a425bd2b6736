#pragma once
// "Centres payeurs": the directory of paying centres, a thin view over
// ModeleCentresPayeurs. Under the command "PRO" its button answers the
// host ("Fin de saisie"); its close box leaves the failure answer.
#include "common/ui/FenetreActivee.h"
#include "receipts/ServicesRecettes.h"

#include <array>

class ModeleCentresPayeurs;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct ContexteExecution;

class centres_Payeurs : public FenetreActivee {
    Q_OBJECT
public:
    explicit centres_Payeurs(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~centres_Payeurs() override;
    void done(int r) override;
    ModeleCentresPayeurs& modele() { return *m_modele; }

protected:
    void premiereActivation() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void enregistrer();
    void afficher();
    void aller(int ligne);

    ContexteExecution& m_ctx;
    ServicesRecettes m_s;
    ModeleCentresPayeurs* m_modele;
    QComboBox* m_nom;
    QString m_nomSaisi;
    // NumCTRE, Adr1, Adr2, CP, Ville, Tel, Fax, in the model's column order.
    std::array<QLineEdit*, 7> m_zones{};
    QPlainTextEdit* m_notes;
    QPushButton* m_nouveau;
    QPushButton* m_suppr;
    QPushButton* m_ok;
    std::array<QPushButton*, 4> m_navigation{};
    bool m_miseAJour = false;
};
