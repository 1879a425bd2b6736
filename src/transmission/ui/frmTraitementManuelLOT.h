#pragma once
// "Traitement manuel d'un lot de FSE": tells the user that a lot goes on
// paper and prints again its slip or its care sheets (logic in
// transmission/TraitementManuelLot).
#include "transmission/TraitementManuelLot.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
struct ContexteExecution;

class frmTraitementManuelLOT : public QDialog {
    Q_OBJECT
    // Set before the window is shown: the window loads on it.
    Q_PROPERTY(qint32 IdentLot READ IdentLot WRITE setIdentLot)
public:
    explicit frmTraitementManuelLOT(ContexteExecution& ctx, QWidget* parent = nullptr);

    qint32 IdentLot() const { return m_idLot; }
    void setIdentLot(qint32 id);

    QLabel* InfoLOT;
    QPlainTextEdit* Infos;
    QPushButton* Bouton_FSE;
    QPushButton* Bouton_Bordereau;
    QPushButton* Bouton_Annuler;

    void Form_Load();
    void Bouton_FSE_Click();
    void Bouton_Bordereau_Click();
    // Only its buttons close it: neither Esc nor the system's close.
    void reject() override {}

private:
    bool editionReussie(const QString& titre);

    ContexteExecution& m_ctx;
    qint32 m_idLot = 0;
};
