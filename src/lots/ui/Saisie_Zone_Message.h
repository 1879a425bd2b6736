#pragma once
// "Saisie de la Zone Message pour les Fichiers de Télétransmission": the
// professional picks a file and replaces its message (logic in
// lots/ZoneMessage). Nothing goes to a base: the run's files carry it.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct ContexteExecution;
struct EtatFormatage;

class Saisie_Zone_Message : public QDialog {
    Q_OBJECT
public:
    Saisie_Zone_Message(ContexteExecution& ctx, EtatFormatage& etat, QWidget* parent = nullptr);

    QTableWidget* fpListeMessages;
    QLabel* Titre;
    QLineEdit* MESSAGE;
    QPushButton* Bouton_Validation;
    QPushButton* Bouton_Annulation;

    void Charge_Messages();
    // A row picked: its message is edited alone.
    void choisir(int ligne);
    void Bouton_Validation_Click();

private:
    ContexteExecution& m_ctx;
    EtatFormatage& m_etat;
    int m_ligne = -1;
};
