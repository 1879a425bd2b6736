#pragma once
// "Gestion des Message de Services Reçus": the pending service messages one
// after the other, each with the lots of the file it concerns (logic in
// returns/MessagesService).
#include "returns/MessagesService.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
struct ContexteExecution;

class FrmGestionMessageService : public QDialog {
    Q_OBJECT
public:
    explicit FrmGestionMessageService(ContexteExecution& ctx, QWidget* parent = nullptr);

    retours::MessagesService& logique() { return m_messages; }

    QLabel* LblNoFic;
    QLabel* LblNofichier;
    QLabel* message;
    QLabel* Label2;
    QPlainTextEdit* TxtContenu;
    QLabel* Label1;
    QTableWidget* Liste_FSE;
    QPushButton* button_RetraitementOk;
    QPushButton* button_TT_manuel;
    QPushButton* BoutonOK;
    QPushButton* BoutonAnnuler;
    QLabel* LblOrigine;

    void Form_Load();
    // The manual lot window for each lot still blocked, one after the other.
    void Form_Unload();
    void AffichageMessage();
    void Liste_FSE_Selection();
    void decision(const QString& lettre);
    void BoutonOK_Click();
    void BoutonAnnuler_Click();

private:
    int ligne() const;
    void finir();

    ContexteExecution& m_ctx;
    retours::MessagesService m_messages;
};
