#pragma once
// The portable-reader window of command TLA, "Fonctionalités Terminal
// Lecteur Applicatif": a thin view over GestionTLA, with its four tabs
// (identification, loading of the workstation sheets, unloading, download
// of an application). Scripts choose a tab through "Onglets" and a list's
// row through its "ligneChoisie" (from 0).
#include "tla/GestionTLA.h"

#include <QDialog>
#include <QTabWidget>
#include <QTableWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ServicesLecteur;

// A tab control a script can turn.
class OngletsTLA : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(int onglet READ currentIndex WRITE setCurrentIndex USER true)
public:
    using QTabWidget::QTabWidget;
};

// A list of rows chosen whole, one at a time.
class ListeTLA : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int ligneChoisie READ ligneChoisie WRITE choisirLigne USER true)
public:
    ListeTLA(const QString& nom, const QStringList& titres, QWidget* parent);
    void remplir(const tla::Liste& lignes);
    int ligneChoisie() const;
    void choisirLigne(int ligne);
};

class FrmTLA : public QDialog {
    Q_OBJECT
public:
    explicit FrmTLA(ServicesLecteur& services, QWidget* parent = nullptr);

    tla::GestionTLA& logique() { return m_logique; }
    // The first activation; false when the window is not to be shown.
    bool activer();
    // "Quitter", the close box and Escape.
    void reject() override;

private:
    void afficher();
    void changerOnglet(int onglet);
    void dechargement();
    void chargementFSE();
    void parcourir();
    void chargementApplication();
    void fermerSiFini();

    tla::GestionTLA m_logique;
    bool m_affichage = false;

    QPushButton* m_annuler = nullptr;
    std::array<QLabel*, 3> m_identif{};
    OngletsTLA* m_onglets = nullptr;
    // Identification.
    QWidget* m_identification = nullptr;
    QLineEdit *m_noSerie = nullptr, *m_cdCharges = nullptr, *m_plage = nullptr, *m_version = nullptr,
              *m_fonctionnalite = nullptr;
    ListeTLA* m_compteurs = nullptr;
    // Loading.
    ListeTLA* m_listeFSE = nullptr;
    QPushButton *m_suppressionPdt = nullptr, *m_chargementFSE = nullptr;
    // Unloading.
    QTabWidget* m_ongletDechargement = nullptr;
    std::array<QCheckBox*, 3> m_cases{};
    QPushButton* m_dechargement = nullptr;
    ListeTLA *m_beneficiaires = nullptr, *m_listePdT = nullptr, *m_listeTLA = nullptr;
    QLabel *m_nbOK = nullptr, *m_nbNonSecurisees = nullptr, *m_nbErreur = nullptr;
    QLabel *m_nbTLAOK = nullptr, *m_nbTLAErreur = nullptr;
    QPushButton *m_editionPapier = nullptr, *m_suppressionErreur = nullptr;
    // Application download.
    QLineEdit* m_fichier = nullptr;
    QRadioButton *m_mono = nullptr, *m_multi = nullptr;
    QPushButton* m_chargementAppli = nullptr;
    QLabel* m_panelChargement = nullptr;
};

// Handler of TLA: activates the window and, unless it was refused, shows it
// modally.
void CommandeTLA(ServicesLecteur& services);
