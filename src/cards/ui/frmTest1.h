#pragma once
// Test-card simulation: the tester picks a saved card (.grp) under the
// program directory's lib/cartesbenef/ (Vorara cards) or lib/cartesps/ (CPS
// cards); its bytes come back in sInfos in place of a card reading.
#include "common/ui/FenetreActivee.h"

#include <QByteArray>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct ContexteExecution;

class frmTest1 : public FenetreActivee {
    Q_OBJECT
public:
    explicit frmTest1(ContexteExecution& ctx, QWidget* parent = nullptr);

    // 0: Vorara test cards; any other value: CPS test cards. Set after
    // construction, before showing.
    qint16 iMode = 0;
    // Out: the chosen file's bytes, and whether one was read.
    QByteArray sInfos;
    bool bValidationOk = false;

    // "OK" is enabled exactly when a row of the list is selected.
    void MajBoutons();

    QLabel* Label1;
    QTreeWidget* TreeView1;
    QLabel* Label2;
    QTreeWidget* fpList1;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void RemplirArbreCartesTest();
    void OKButton_Click();

protected:
    void premiereActivation() override;

private:
    ContexteExecution& m_ctx;
    QString m_dossierBase;
    QString m_dossierChoisi;
};
