#pragma once
// "Connexion distante": the user name and password of a dial-up entry that
// stores none. The opener sets the two values, shows the dialog modally and
// reads them back; a close without OK empties the user name (the dial is
// then given up) and keeps the password.
#include <QDialog>

class QLineEdit;
class QPushButton;

class SaisieMP : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString NomUtilisateurDistant READ NomUtilisateurDistant WRITE setNomUtilisateurDistant)
    Q_PROPERTY(QString MotPasseDistant READ MotPasseDistant WRITE setMotPasseDistant)
public:
    explicit SaisieMP(QWidget* parent = nullptr);

    QString NomUtilisateurDistant() const { return m_nom; }
    void setNomUtilisateurDistant(const QString& v);
    QString MotPasseDistant() const { return m_motPasse; }
    void setMotPasseDistant(const QString& v);

    QLineEdit* NomUtil;
    QLineEdit* MotPasse;
    QPushButton* OKButton;
    QPushButton* btAnnuler;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_nom;
    QString m_motPasse;
    bool m_valide = false;
};
