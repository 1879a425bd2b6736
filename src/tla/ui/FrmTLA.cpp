/*
 * Builds the portable reader's window and keeps it a mirror of the state held by m_logique. A user
 * action goes to m_logique, which changes its etat; afficher then copies the whole state back into
 * the widgets. The m_affichage flag marks that copy, so that the signals it raises are not taken
 * for user actions. CommandeTLA owns the window for one run: it sets the print-type hook,
 * activates the logic, and shows the window only if activation succeeds. Closing goes through
 * reject, which asks the logic first.
 */
#include "tla/ui/FrmTLA.h"

#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "common/ui/Listes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using tla::Couleur;

// The red component is in the lowest byte, then green, then blue: 0x0000FF gives pure red and
// 0xFF0000 pure blue.
QColor CouleurEcran(Couleur c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QPushButton* Bouton(const QString& nom, const QString& texte, QWidget* parent) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a field
    // could press one of them.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Champ(const QString& nom, QWidget* parent) {
    auto* c = new QLineEdit(parent);
    c->setObjectName(nom);
    c->setReadOnly(true);
    return c;
}

// A counter: its value on the background its rows take, with its caption.
QLabel* Compteur(const QString& nom, const QString& legende, Couleur couleur, QWidget* parent,
                 QLayout* dans) {
    auto* ligne = new QHBoxLayout;
    auto* valeur = new QLabel(QStringLiteral("0"), parent);
    valeur->setObjectName(nom);
    // A label does not paint its background by itself; the palette colour set below would stay
    // invisible.
    valeur->setAutoFillBackground(true);
    valeur->setMinimumWidth(40);
    valeur->setAlignment(Qt::AlignCenter);
    valeur->setFrameShape(QFrame::Box);
    QPalette p = valeur->palette();
    p.setColor(QPalette::Window, CouleurEcran(couleur));
    valeur->setPalette(p);
    ligne->addWidget(valeur);
    ligne->addWidget(new QLabel(legende, parent), 1);
    // addLayout belongs to QBoxLayout, so dans must be one; the cast does not check it.
    static_cast<QBoxLayout*>(dans)->addLayout(ligne);
    return valeur;
}

// The base columns of a sheet list; callers that show a state add a seventh. remplir relies on the
// order, with the amount at index 4.
const QStringList kColonnesFSE = {
    QStringLiteral("Date FSE"), QStringLiteral("Nom Prénom"), QStringLiteral("N° Immatriculation"),
    QStringLiteral("Cotation"), QStringLiteral("Montant"),    QStringLiteral("NoFSE")};

} // namespace

ListeTLA::ListeTLA(const QString& nom, const QStringList& titres, QWidget* parent) : QTableWidget(parent) {
    setObjectName(nom);
    setColumnCount(static_cast<int>(titres.size()));
    setHorizontalHeaderLabels(titres);
    PresenterTableDeLignes(*this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Replaces all the rows and leaves nothing selected or current. A caller that wants a row kept
// must select it again afterwards, as afficher does.
void ListeTLA::remplir(const tla::Liste& lignes) {
    // Keeps itemSelectionChanged quiet while the rows change, so no handler sees a half-filled
    // list.
    const QSignalBlocker bloque(this);
    clearContents();
    setRowCount(static_cast<int>(lignes.size()));
    for (int i = 0; i < rowCount(); ++i) {
        const tla::LigneListe& l = lignes[i];
        for (int j = 0; j < columnCount(); ++j) {
            // The table owns the item once it is set. A line shorter than the columns gives empty
            // cells.
            auto* cellule = new QTableWidgetItem(l.cellules.value(j));
            // Dates and codes centred, amounts to the right; the counters
            // list is codes and counts only.
            const bool feuilles = columnCount() >= 6;
            // Fewer than six columns means every cell is centred, which covers the five-column
            // counters and the four-column beneficiaries.
            if (j == 0 || !feuilles) cellule->setTextAlignment(Qt::AlignCenter);
            if (j == 4 && feuilles) cellule->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (l.couleur != tla::kCouleurDefaut) cellule->setBackground(CouleurEcran(l.couleur));
            setItem(i, j, cellule);
        }
    }
    resizeColumnsToContents();
    clearSelection();
    setCurrentCell(-1, -1);
}

// selectedRows counts only rows selected across all columns. The first one is returned, or -1 when
// there is none, the value the selection handlers pass on to the logic.
int ListeTLA::ligneChoisie() const {
    const auto choisies = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return choisies.isEmpty() ? -1 : choisies.first().row();
}

void ListeTLA::choisirLigne(int ligne) {
    if (ligne < 0 || ligne >= rowCount()) {
        clearSelection();
        // clearSelection says nothing when no row was selected; the explicit signal makes the
        // handlers run in that case too.
        emit itemSelectionChanged();
        return;
    }
    selectRow(ligne);
}

// Creates the widgets tab by tab, connects them, and calls afficher last. The order matters:
// adding the first page of a tab widget already emits currentChanged, which must find no handler,
// and afficher writes to widgets of all the tabs, so they must exist.
FrmTLA::FrmTLA(ServicesLecteur& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_logique(services) {
    setObjectName(QStringLiteral("FrmTLA"));
    setWindowTitle(QStringLiteral("Fonctionalités Terminal Lecteur Applicatif"));

    auto* identite = new QGroupBox(this);
    identite->setObjectName(QStringLiteral("FrameIdentite"));
    auto* li = new QVBoxLayout(identite);
    for (int i = 0; i < 3; ++i) {
        m_identif[static_cast<std::size_t>(i)] = new QLabel(identite);
        m_identif[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Identif%1").arg(i));
        m_identif[static_cast<std::size_t>(i)]->setFrameShape(QFrame::Panel);
        m_identif[static_cast<std::size_t>(i)]->setFrameShadow(QFrame::Sunken);
        li->addWidget(m_identif[static_cast<std::size_t>(i)]);
    }
    m_annuler = Bouton(QStringLiteral("button_annuler"), QStringLiteral("&Annuler"), this);
    connect(m_annuler, &QPushButton::clicked, this, &FrmTLA::reject);

    m_onglets = new OngletsTLA(this);
    m_onglets->setObjectName(QStringLiteral("Onglets"));

    // Identification.
    m_identification = new QWidget;
    m_identification->setObjectName(QStringLiteral("FrameIdentification"));
    auto* fi = new QFormLayout;
    // Each entry holds the address of a member, through which the loop stores the new field. The
    // order must match libelles, as one index serves both.
    const std::array<std::pair<QLineEdit**, const char*>, 5> champs = {
        {{&m_cdCharges, "CdCharges"},
         {&m_plage, "PlageNoFSE"},
         {&m_fonctionnalite, "FonctionaliteTLA"},
         {&m_noSerie, "NoSerie"},
         {&m_version, "VersionLogiciel"}}};
    const QStringList libelles = {QStringLiteral("CdC"), QStringLiteral("Plage N° FSE"),
                                  QStringLiteral("Fonctionalités TLA"), QStringLiteral("No de Série"),
                                  QStringLiteral("Version du Logiciel")};
    for (std::size_t i = 0; i < champs.size(); ++i) {
        *champs[i].first = Champ(QString::fromLatin1(champs[i].second), m_identification);
        auto* libelle = new QLabel(libelles[static_cast<qsizetype>(i)], m_identification);
        libelle->setObjectName(QStringLiteral("LabelIdentification%1").arg(i));
        fi->addRow(libelle, *champs[i].first);
    }
    m_compteurs =
        new ListeTLA(QStringLiteral("ListeCompteurs"),
                     {QStringLiteral("Identification\nFacturation PS"),
                      QStringLiteral("Nombre de\nBénéficiaires"), QStringLiteral("Nombre de\nFSE TLA"),
                      QStringLiteral("Nombre de\nFSE PdT"), QStringLiteral("Nombre de\nFSE PdT Sécurisées")},
                     m_identification);
    auto* lid = new QVBoxLayout(m_identification);
    lid->addLayout(fi);
    lid->addWidget(m_compteurs, 1);
    m_onglets->addTab(m_identification, QStringLiteral("Identification "));

    // Loading of the workstation sheets.
    auto* chargement = new QWidget;
    chargement->setObjectName(QStringLiteral("FrameChargement"));
    m_listeFSE = new ListeTLA(QStringLiteral("fpListeFSE"),
                              kColonnesFSE + QStringList{QStringLiteral("Etat")}, chargement);
    m_suppressionPdt = Bouton(QStringLiteral("CmdSuppressionFSEpdt"),
                              QStringLiteral("&Suppression d'une FSE Pdt"), chargement);
    m_chargementFSE = Bouton(QStringLiteral("BoutonChargementFSE"),
                             QStringLiteral("&Chargement FSE Pdt dans le TLA"), chargement);
    auto* lc = new QVBoxLayout(chargement);
    lc->addWidget(m_listeFSE, 1);
    auto* bc = new QHBoxLayout;
    bc->addWidget(m_suppressionPdt);
    bc->addStretch();
    bc->addWidget(m_chargementFSE);
    lc->addLayout(bc);
    m_onglets->addTab(chargement, QStringLiteral("Chargement FSE"));

    // Unloading.
    auto* dechargement = new QWidget;
    dechargement->setObjectName(QStringLiteral("FrameDechargement"));
    m_ongletDechargement = new QTabWidget(dechargement);
    m_ongletDechargement->setObjectName(QStringLiteral("OngletDechargement"));
    auto* pageCases = new QWidget;
    auto* cadre = new QGroupBox(pageCases);
    cadre->setObjectName(QStringLiteral("Frame"));
    // Indicators: the window ticks them, the professional cannot.
    cadre->setEnabled(false);
    auto* lcases = new QVBoxLayout(cadre);
    const char* nomsCases[] = {"Chk_DechargementBeneficiaires", "Chk_DechargementFSEPDT",
                               "Chk_DechargementFSETLA"};
    for (std::size_t i = 0; i < 3; ++i) {
        m_cases[i] = new QCheckBox(cadre);
        m_cases[i]->setObjectName(QString::fromLatin1(nomsCases[i]));
        lcases->addWidget(m_cases[i]);
    }
    m_dechargement = Bouton(QStringLiteral("BoutonDechargement"), QStringLiteral("&Déchargement"), pageCases);
    auto* lpc = new QVBoxLayout(pageCases);
    lpc->addWidget(cadre);
    lpc->addWidget(m_dechargement, 0, Qt::AlignRight);
    lpc->addStretch();
    m_ongletDechargement->addTab(pageCases, QStringLiteral("Déchargement"));

    auto* pageBen = new QWidget;
    m_beneficiaires = new ListeTLA(QStringLiteral("fpListeBenDecharges"),
                                   {QStringLiteral("Nom et Prénom"), QStringLiteral("D. Naissance"),
                                    QStringLiteral("N° Immatriculation"), QStringLiteral("Qualité")},
                                   pageBen);
    (new QVBoxLayout(pageBen))->addWidget(m_beneficiaires);
    m_ongletDechargement->addTab(pageBen, QStringLiteral("Vidage Bénéficiaires"));

    auto* pagePdT = new QWidget;
    m_listePdT = new ListeTLA(QStringLiteral("fpListeFSE_PDT_Dechargees"),
                              kColonnesFSE + QStringList{QStringLiteral("etat")}, pagePdT);
    auto* lpdt = new QVBoxLayout(pagePdT);
    lpdt->addWidget(m_listePdT, 1);
    m_nbOK = Compteur(QStringLiteral("NB_FSE_OK"), QStringLiteral("FSE Ok (A mettre en Lot)"),
                      tla::kCouleurOK, pagePdT, lpdt);
    m_nbNonSecurisees = Compteur(QStringLiteral("NB_FSE_NonSecurisees"), QStringLiteral("FSE non Sécurisées"),
                                 tla::kCouleurNonSecurisee, pagePdT, lpdt);
    m_nbErreur = Compteur(QStringLiteral("NB_FSE_Erreur"), QStringLiteral("FSE Sécurisées en Erreur"),
                          tla::kCouleurErreur, pagePdT, lpdt);
    m_ongletDechargement->addTab(pagePdT, QStringLiteral("Vidage FSE (Poste de Travail)"));

    auto* pageTLA = new QWidget;
    m_listeTLA = new ListeTLA(QStringLiteral("fpListeFSE_TLA"), kColonnesFSE, pageTLA);
    m_editionPapier =
        Bouton(QStringLiteral("CmdEditionPapier"), QStringLiteral("&Edition FSE Erronée"), pageTLA);
    m_suppressionErreur = Bouton(QStringLiteral("CmdSuppressionFSE_Erreur"),
                                 QStringLiteral("&Suppression FSE Erronée"), pageTLA);
    auto* ltla = new QVBoxLayout(pageTLA);
    ltla->addWidget(m_listeTLA, 1);
    m_nbTLAOK = Compteur(QStringLiteral("NB_FSE_TLA_OK"), QStringLiteral("FSE Ok (A mettre en Lot)"),
                         tla::kCouleurOK, pageTLA, ltla);
    m_nbTLAErreur =
        Compteur(QStringLiteral("NB_FSE_TLA_Erreur"), QStringLiteral("FSE TLA Doublon(s) ou Erronée(s)"),
                 tla::kCouleurErreur, pageTLA, ltla);
    auto* btla = new QHBoxLayout;
    btla->addWidget(m_editionPapier);
    btla->addWidget(m_suppressionErreur);
    btla->addStretch();
    ltla->addLayout(btla);
    m_ongletDechargement->addTab(pageTLA, QStringLiteral("Vidage FSE TLA"));
    (new QVBoxLayout(dechargement))->addWidget(m_ongletDechargement);
    m_onglets->addTab(dechargement, QStringLiteral("Déchargement FSE et Bénéficiaires"));

    // Application download.
    auto* appli = new QWidget;
    appli->setObjectName(QStringLiteral("FrameChargementAppli"));
    auto* titreFichier = new QLabel(QStringLiteral("Nom Fichier à Télécharger"), appli);
    titreFichier->setObjectName(QStringLiteral("Text2"));
    m_fichier = new QLineEdit(appli);
    m_fichier->setObjectName(QStringLiteral("Version"));
    auto* parcourir = Bouton(QStringLiteral("Bouton_Parcourir"), QStringLiteral("Parcourir"), appli);
    m_mono = new QRadioButton(QStringLiteral("Chargement d'un Terminal Lecteur Applicatif monoApplication"),
                              appli);
    m_mono->setObjectName(QStringLiteral("Option1"));
    m_multi = new QRadioButton(
        QStringLiteral("Chargement d'un Terminal Lecteur Applicatif multiApplications"), appli);
    m_multi->setObjectName(QStringLiteral("Option2"));
    // The two radio buttons share a parent, so checking one unchecks the other.
    m_multi->setChecked(true);
    m_chargementAppli =
        Bouton(QStringLiteral("button_Chargement"), QStringLiteral("&Chargement Application"), appli);
    m_panelChargement = new QLabel(QStringLiteral("Chargement En Cours"), appli);
    m_panelChargement->setObjectName(QStringLiteral("PanelChargement"));
    m_panelChargement->setFrameShape(QFrame::Panel);
    m_panelChargement->setAlignment(Qt::AlignCenter);
    m_panelChargement->hide();
    auto* la = new QVBoxLayout(appli);
    la->addWidget(titreFichier);
    auto* lf = new QHBoxLayout;
    lf->addWidget(m_fichier, 1);
    lf->addWidget(parcourir);
    la->addLayout(lf);
    la->addWidget(m_mono);
    la->addWidget(m_multi);
    la->addWidget(m_chargementAppli, 0, Qt::AlignRight);
    la->addWidget(m_panelChargement);
    la->addStretch();
    m_onglets->addTab(appli, QStringLiteral("Chargement Application"));

    auto* haut = new QHBoxLayout;
    haut->addWidget(identite, 1);
    haut->addWidget(m_annuler, 0, Qt::AlignTop);
    auto* l = new QVBoxLayout(this);
    l->addLayout(haut);
    l->addWidget(m_onglets, 1);
    resize(820, 560);

    connect(m_onglets, &QTabWidget::currentChanged, this, &FrmTLA::changerOnglet);
    // The unloading page the user brings forward stays in front when a row
    // chosen on it redraws the window.
    connect(m_ongletDechargement, &QTabWidget::currentChanged, this, [this](int page) {
        // Changes made by afficher itself are ignored, or hiding a page would overwrite the page
        // the user chose.
        if (!m_affichage) m_logique.etat.OngletDechargement = page;
    });
    connect(m_listeFSE, &QTableWidget::itemSelectionChanged, this, [this] {
        // afficher reselects the row with selectRow, which is not covered by the blocker in
        // remplir; without this test the handler would call afficher again without end.
        if (m_affichage) return;
        m_logique.selectionFSE(m_listeFSE->ligneChoisie());
        afficher();
    });
    connect(m_listeTLA, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_affichage) return;
        m_logique.selectionFSE_TLA(m_listeTLA->ligneChoisie());
        afficher();
    });
    // The list actions act and show what they changed.
    for (const auto& [bouton, action] :
         {std::pair{m_suppressionPdt, &tla::GestionTLA::suppressionFSEPdt},
          std::pair{m_editionPapier, &tla::GestionTLA::editionPapier},
          std::pair{m_suppressionErreur, &tla::GestionTLA::suppressionFSEErreur}})
        connect(bouton, &QPushButton::clicked, this, [this, action = action] {
            (m_logique.*action)();
            afficher();
        });
    // These have their own slots because they need more than a redraw: reading the file field
    // first, disabling the button, or closing the window.
    connect(m_chargementFSE, &QPushButton::clicked, this, &FrmTLA::chargementFSE);
    connect(m_dechargement, &QPushButton::clicked, this, &FrmTLA::dechargement);
    connect(parcourir, &QPushButton::clicked, this, &FrmTLA::parcourir);
    connect(m_chargementAppli, &QPushButton::clicked, this, &FrmTLA::chargementApplication);
    // toggled fires for checking and unchecking alike, so this one connection also records the
    // choice of m_multi.
    connect(m_mono, &QRadioButton::toggled, this,
            [this](bool coche) { m_logique.etat.monoApplication = coche; });
    afficher();
}

// Copies the whole state into the widgets, whatever changed. It must not call itself, even through
// a signal: the inner call would lower m_affichage before the outer one is done.
void FrmTLA::afficher() {
    m_affichage = true;
    const tla::EtatTLA& e = m_logique.etat;
    m_annuler->setText(e.libelleAnnuler);
    m_identif[0]->setText(e.Identif0);
    m_identif[1]->setText(e.Identif1);
    m_identif[2]->setText(e.Identif2);

    for (int i = 0; i < 4; ++i)
        m_onglets->setTabEnabled(i, e.ongletActif[static_cast<std::size_t>(i)]);
    // Comes after the loop because Qt moves to another tab when the current one is disabled; this
    // brings back the tab the state asks for.
    m_onglets->setCurrentIndex(e.Onglets);

    const std::array<std::pair<QLineEdit*, QString>, 5> valeurs = {{{m_noSerie, e.NoSerie},
                                                                    {m_cdCharges, e.CdCharges},
                                                                    {m_plage, e.PlageNoFSE},
                                                                    {m_version, e.VersionLogiciel},
                                                                    {m_fonctionnalite, e.FonctionaliteTLA}}};
    for (const auto& [champ, valeur] : valeurs)
        champ->setText(valeur);
    // findChildren goes down to nested widgets as well, such as the headers and scroll bars inside
    // the table. Only direct children are switched, and m_compteurs follows its own flag below.
    for (QWidget* w : m_identification->findChildren<QWidget*>())
        if (w != m_compteurs && w->parentWidget() == m_identification) w->setVisible(e.identificationVisible);
    m_compteurs->remplir(e.ListeCompteurs);
    m_compteurs->setVisible(e.listeCompteursVisible);

    m_listeFSE->remplir(e.fpListeFSE);
    // remplir has just dropped the selection, so the row known to the logic is selected again; a
    // negative row means none.
    if (m_logique.ligneFSE >= 0) m_listeFSE->selectRow(m_logique.ligneFSE);
    m_suppressionPdt->setEnabled(e.CmdSuppressionFSEpdt);
    m_chargementFSE->setEnabled(e.BoutonChargementFSE);

    for (int i = 0; i < 4; ++i)
        m_ongletDechargement->setTabVisible(i, e.ongletDechargementVisible[static_cast<std::size_t>(i)]);
    // Hiding the current page makes Qt choose another, so the stored page is set once the
    // visibility is settled.
    m_ongletDechargement->setCurrentIndex(e.OngletDechargement);
    for (std::size_t i = 0; i < 3; ++i) {
        m_cases[i]->setText(e.cases[i].libelle);
        m_cases[i]->setChecked(e.cases[i].coche);
        // The frame around the boxes is disabled, and Qt keeps the children of a disabled widget
        // disabled, so actif alone does not open a box to the user.
        m_cases[i]->setEnabled(e.cases[i].actif);
    }
    m_dechargement->setEnabled(e.BoutonDechargement);
    m_beneficiaires->remplir(e.fpListeBenDecharges);
    m_listePdT->remplir(e.fpListeFSE_PDT_Dechargees);
    m_nbOK->setText(QString::number(e.NB_FSE_OK));
    m_nbNonSecurisees->setText(QString::number(e.NB_FSE_NonSecurisees));
    m_nbErreur->setText(QString::number(e.NB_FSE_Erreur));
    m_listeTLA->remplir(e.fpListeFSE_TLA);
    if (m_logique.ligneFSE_TLA >= 0) m_listeTLA->selectRow(m_logique.ligneFSE_TLA);
    m_nbTLAOK->setText(QString::number(e.NB_FSE_TLA_OK));
    m_nbTLAErreur->setText(QString::number(e.NB_FSE_TLA_Erreur));
    m_editionPapier->setEnabled(e.CmdEditionPapier);
    m_suppressionErreur->setEnabled(e.CmdSuppressionFSE_Erreur);

    // Overwrites whatever was typed, which is why the slots that use the file name store it in
    // etat.Version before they redraw.
    m_fichier->setText(e.Version);
    m_mono->setChecked(e.monoApplication);
    // Both are set because Qt ignores unchecking the checked button of an exclusive group: when
    // monoApplication goes back to false, it is checking m_multi that releases m_mono.
    m_multi->setChecked(!e.monoApplication);
    m_chargementAppli->setEnabled(e.button_Chargement);
    m_panelChargement->setVisible(e.PanelChargement);
    // Must be reached on every path; an early return above would leave the window deaf to tabs and
    // selections.
    m_affichage = false;
}

// Runs the logic's activation and redraws even when it fails; false tells CommandeTLA not to show
// the window.
bool FrmTLA::activer() {
    const bool ouverte = m_logique.activer();
    afficher();
    return ouverte;
}

void FrmTLA::fermerSiFini() {
    afficher();
    // Calls the base class directly, so quitter is not asked about a session the logic has already
    // closed.
    if (m_logique.etat.fermee) QDialog::reject();
}

// The tab in front afterwards is the one in etat.Onglets, not necessarily the one clicked, since
// afficher follows whatever the logic decided.
void FrmTLA::changerOnglet(int onglet) {
    if (m_affichage) return;
    m_logique.changerOnglet(onglet);
    afficher();
}

void FrmTLA::dechargement() {
    // The unloading runs inside this call, before the event loop can paint. repaint shows the
    // button greyed at once, and the redraw in fermerSiFini sets it back to what the state says.
    m_dechargement->setEnabled(false);
    repaint();
    m_logique.dechargement();
    fermerSiFini();
}

void FrmTLA::chargementFSE() {
    m_logique.chargementFSE();
    fermerSiFini();
}

void FrmTLA::parcourir() {
    // The typed name enters the state first, or the redraw would put the old one back in the
    // field.
    m_logique.etat.Version = m_fichier->text();
    m_logique.parcourir();
    afficher();
    m_fichier->setFocus();
}

void FrmTLA::chargementApplication() {
    m_logique.etat.Version = m_fichier->text();
    m_logique.chargementApplication();
    afficher();
}

// Reached from the cancel button, Escape and the title bar's close button alike, since QDialog
// sends the last two here. A session already marked fermee closes without asking; otherwise
// quitter decides, and when it returns false the window stays open and is redrawn.
void FrmTLA::reject() {
    if (m_logique.etat.fermee || m_logique.quitter()) {
        QDialog::reject();
        return;
    }
    afficher();
}

// Runs one whole session of the window, which lives on the stack: services must last until the
// return, and the window is gone after it.
void CommandeTLA(ServicesLecteur& services) {
    FrmTLA fenetre(services);
    ContexteExecution& ctx = services.contexte();
    // The hook is set before activation, so the logic has it from its first step.
    fenetre.logique().SelectTypeFSE_TLA = [&ctx](const QString& noFSE, const QString& noMedecin) {
        // The print-type dialog, when the program has one, over the row.
        auto f = ctx.gestionnaires.creerFenetre(ctx, AppelGestionnaire(QStringLiteral("Select_TypeFSE_TLA")));
        // Without a dialog to create, the request is dropped without a message.
        if (!f) return;
        // The dialog gets its sheet and professional as properties, before it is shown.
        f->setProperty("InitNoFSE", noFSE);
        f->setProperty("InitNoMedecin", noMedecin);
        ctx.ihm().fenetre(*f);
    };
    // Activated before it goes to the dialog layer: its refusals and the
    // reader's answer in the group viewer take their own lines of a script.
    if (!fenetre.activer()) return;
    ctx.ihm().fenetre(fenetre);
}
