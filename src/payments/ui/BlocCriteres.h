#pragma once
// The block of search criteria that the three list windows of the receipts
// base embed: period choice, two date boxes, patient file, the search
// button that stops a running load, and the close button (which the window
// lays out where it wants). The window gives its fill procedure, its
// after-steps and the controls a search disables; the block runs the
// search cycle, remembers the period and refuses a close during a load.
#include "payments/CriteresRecherche.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

class ChampSaisie;
class QComboBox;
class QPushButton;
struct ContexteExecution;

class BlocCriteres : public QGroupBox {
    Q_OBJECT
public:
    BlocCriteres(ContexteExecution& ctx, criteres::FenetreListe fenetre, QWidget* parent);

    QComboBox* CbPlages;
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    ChampSaisie* txtNumDossier;
    QPushButton* Bouton_Recherche;
    // Not in the frame: the window places it.
    QPushButton* bt_quit;

    // The window's fill procedure, run with the criteria of the search.
    // It calls pause() every 100 rows and stops when it answers true.
    void definirRemplissage(std::function<void(const criteres::Criteres&)> remplir);
    // Sorting, totals, button states: run after every search, stopped or not.
    void definirApres(std::function<void()> apres);
    // Disabled during a search and enabled after it; those of `gardes` get
    // back the state they had instead.
    void definirControlesDesactives(QList<QWidget*> desactives, QList<QWidget*> gardes = {});

    // The dates at loading: those of the window's exchange file when it
    // gave both, else the 30-day range or the stored default period.
    void charger(const std::optional<QDate>& debutFichier = std::nullopt,
                 const std::optional<QDate>& finFichier = std::nullopt,
                 const QString& dossierFichier = QString());
    // The window's first activation: the first search runs once the window
    // has painted, from its event loop (a long load can then be stopped).
    void premiereActivation();
    // The search cycle: the Click of the search button, also run by the
    // period choice and the window's own filters.
    void Rechercher();
    // Lets window events run during a load; true when a stop was asked.
    bool pause();
    // False while a load runs (the close is refused). Otherwise stores the
    // chosen period as the window's default and answers true.
    bool fermer();

    bool enCours() const { return m_cycle.enCours(); }
    bool arretDemande() const { return m_cycle.arretDemande(); }
    bool active() const { return m_cycle.active(); }
    // The criteria of the last search.
    const criteres::Criteres& criteresCourants() const { return m_criteres; }
    const criteres::ParametresCriteres& parametres() const { return m_param; }

signals:
    void rechercheTerminee();

private:
    void periodeChoisie(int index);
    bool dateLue(ChampSaisie* champ, const QString& titre, QDate& date);
    void completerDossier();
    // The patient-file box holds digits only, or it says so (its message,
    // the focus back in it) and returns false.
    bool dossierLu();
    // The digits the patient-file box holds: 5, or the host's longer file
    // number.
    int m_chiffresDossier = 5;

    ContexteExecution& m_ctx;
    criteres::ParametresCriteres m_param;
    criteres::CycleRecherche m_cycle;
    criteres::Criteres m_criteres;
    DateValeur m_debutPeriode;
    DateValeur m_finPeriode;
    std::function<void(const criteres::Criteres&)> m_remplir;
    std::function<void()> m_apres;
    QList<QPointer<QWidget>> m_desactives;
    QList<QPointer<QWidget>> m_gardes;
};
