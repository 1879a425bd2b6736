#pragma once
// The command test console: pick a command, run it through the normal
// dispatcher and end step as if the host had started it, then close.
#include <QDialog>
#include <QString>
#include <functional>
#include <map>

class QCheckBox;
class QPushButton;
class QRadioButton;

class F_QUORIN : public QDialog {
    Q_OBJECT
public:
    // `ligneCommande`: the request's command line, which a run rewrites.
    // `executer`: runs the rewritten line (installation check, dispatcher, end step).
    // `afficherMessage`: the build-options box, through the dialog layer.
    F_QUORIN(QString& ligneCommande, std::function<void()> executer,
             std::function<void(const QString&)> afficherMessage, QWidget* parent = nullptr);

    std::map<int, QRadioButton*> Option1; // by the button's index
    // The entries of the frame "Fenêtres sans commande (essais)", in the
    // order of the console's table of entries.
    std::map<int, QRadioButton*> OptionEssai;
    QCheckBox* Check_Enchainement = nullptr;
    QCheckBox* CHK_SansDate = nullptr;
    QPushButton* Bouton_Executer = nullptr;
    QPushButton* CmdParametresCompilation = nullptr;

    // True once a command was run.
    bool commandeExecutee() const { return m_executee; }

private:
    void Bouton_Executer_Click();

    QString& m_ligneCommande;
    std::function<void()> m_executer;
    std::function<void(const QString&)> m_afficherMessage;
    bool m_executee = false;
};
