/*
 * Builds the configuration window and fills it from a single state object, m_etat. The constructor
 * lays out empty widgets; activer has ActiverConfiguration read the cards' configuration into
 * m_etat, and afficher then copies that state into the widgets. CommandeCFG calls activer before
 * handing the window over, and exec calls it too, so the ConfigLue flag is what keeps the reading
 * from being done twice. The clock and report buttons pass the same m_etat to free functions, so
 * the reading must have succeeded before they are of use.
 */
#include "cards/ui/M_VIT_CFG.h"

#include "cards/RapportConfiguration.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Read-only rather than disabled, so the user can still select and copy the value. The parent owns
// the field.
QLineEdit* ChampLecture(QWidget* parent, const QString& nom) {
    auto* c = new QLineEdit(parent);
    c->setObjectName(nom);
    c->setReadOnly(true);
    return c;
}

// A tree widget used as a flat table: the root decoration is off because the rows have no
// children, and the number of titles sets the number of columns.
QTreeWidget* Liste(QWidget* parent, const QString& nom, const QStringList& titres) {
    auto* l = new QTreeWidget(parent);
    l->setObjectName(nom);
    l->setRootIsDecorated(false);
    l->setHeaderLabels(titres);
    l->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return l;
}

// Each line is one row with its cells separated by tabs: "A\tB\tC" fills three columns, and a line
// without a tab fills the first one alone. The old rows are removed first, so a second call
// replaces the content instead of adding to it.
void Remplir(QTreeWidget* liste, const QStringList& lignes) {
    liste->clear();
    for (const QString& ligne : lignes)
        liste->addTopLevelItem(new QTreeWidgetItem(ligne.split(u'\t')));
}

} // namespace

// The window hints keep the title bar but leave out the close button; "&Quitter" and Escape both
// end in reject. Nothing is read from the reader here.
M_VIT_CFG::M_VIT_CFG(ServicesLecteur& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_s(services) {
    setObjectName(QStringLiteral("M_VIT_CFG"));
    setWindowTitle(QStringLiteral("Lecture de la Configuration des Services SESAM Vorara"));

    auto* versions = new QGroupBox(QStringLiteral("Version des Composants"), this);
    versions->setObjectName(QStringLiteral("Frame2"));
    auto* fv = new QFormLayout(versions);
    // The order of this table matters: afficher matches its values to these fields by position
    // alone. Object name first, visible label second.
    const std::pair<const char*, const char*> champs[] = {
        {"VersionSSV", "Version SSV"},
        {"VersionGALSS", "Version GALSS"},
        {"VersionPSS", "Version PSS"},
        {"VersionDllSSV", "Version Dll SSV"},
        {"NoVersionTabExterne", "Version Table Externe"},
        {"VersionGalss63", "Version GalSS (Gr 63)"},
        {"VersionGalssServeur", "Version GalSS Serveur"},
        {"VersionGalssClient", "Version GalSS Client"},
        {"VersionGalssInfo", "Version GalSS Info"},
    };
    for (const auto& [nom, libelle] : champs) {
        m_versions << ChampLecture(versions, QString::fromLatin1(nom));
        fv->addRow(QString::fromLatin1(libelle), m_versions.back());
    }

    m_libelleTables = new QLabel(this);
    m_libelleTables->setObjectName(QStringLiteral("Label_LibelleFichierTableExterne"));
    m_tablesDest = Liste(this, QStringLiteral("fpListeTableDest"),
                         {QStringLiteral("Tables Organismes Complémentaires"), QStringLiteral("Code Régime"),
                          QStringLiteral("Version de Fichiers")});

    auto* horloge = new QGroupBox(QStringLiteral("Date et  Heure du Lecteur Courant"), this);
    horloge->setObjectName(QStringLiteral("Frame3"));
    m_dateHeure = ChampLecture(horloge, QStringLiteral("txtDateHeure"));
    m_dateHeure->setAlignment(Qt::AlignCenter);
    auto* majDate = new QPushButton(QStringLiteral("&MAJ Date Heure"), horloge);
    majDate->setObjectName(QStringLiteral("MajDate"));
    // Enter updates the clock. The two buttons at the bottom have autoDefault switched off so that
    // they don't take over Enter when they get the focus.
    majDate->setDefault(true);
    auto* lh = new QVBoxLayout(horloge);
    lh->addWidget(m_dateHeure);
    lh->addWidget(majDate);

    // The reader pages cover the "reading" label once the configuration is read.
    auto* lecteurs = new QWidget(this);
    auto* pile = new QStackedLayout(lecteurs);
    m_lectureEnCours = new QLabel(QStringLiteral("Lecture Configuration en Cours"), lecteurs);
    m_lectureEnCours->setObjectName(QStringLiteral("Label1"));
    m_lectureEnCours->setAlignment(Qt::AlignCenter);
    m_onglets = new QTabWidget(lecteurs);
    m_onglets->setObjectName(QStringLiteral("Onglet"));
    // The first widget added to a stacked layout is its current one, so the label shows until
    // afficher switches to the tabs.
    pile->addWidget(m_lectureEnCours);
    pile->addWidget(m_onglets);

    auto* config = new QPushButton(QStringLiteral("Création Fichier de Configuration"), this);
    config->setObjectName(QStringLiteral("Bouton_Config"));
    config->setAutoDefault(false);
    auto* retour = new QPushButton(QStringLiteral("&Quitter"), this);
    retour->setObjectName(QStringLiteral("Bouton_Retour"));
    retour->setAutoDefault(false);

    connect(majDate, &QPushButton::clicked, this, &M_VIT_CFG::majDate);
    connect(config, &QPushButton::clicked, this, &M_VIT_CFG::creerFichiers);
    connect(retour, &QPushButton::clicked, this, &QDialog::reject);

    auto* droite = new QVBoxLayout;
    droite->addWidget(m_libelleTables);
    droite->addWidget(m_tablesDest, 1);
    droite->addWidget(horloge);
    auto* haut = new QHBoxLayout;
    haut->addWidget(versions);
    haut->addLayout(droite, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(config);
    boutons->addStretch();
    boutons->addWidget(retour);
    auto* l = new QVBoxLayout(this);
    l->addLayout(haut);
    l->addWidget(lecteurs, 1);
    l->addLayout(boutons);
    resize(760, 560);
}

// The early return is needed because the reject done by a failed activer comes before the event
// loop exists: QDialog::exec would show the window again and wait for the user over empty fields.
int M_VIT_CFG::exec() {
    activer();
    if (!m_etat.ConfigLue) return QDialog::Rejected;
    return QDialog::exec();
}

// Safe to call repeatedly after a successful reading, since ConfigLue then ends it at once. On
// failure the widgets stay empty and the dialog is rejected.
void M_VIT_CFG::activer() {
    if (m_etat.ConfigLue) return;
    if (!ActiverConfiguration(m_s, m_etat)) {
        reject();
        return;
    }
    afficher();
}

void M_VIT_CFG::afficher() {
    const EtatConfiguration& e = m_etat;
    // Same order as the table of the constructor: valeurs[3], the Dll version, goes to the fourth
    // field created there. The loop below runs over m_versions, so a field added there needs its
    // value here at the same position, or the index runs past this array.
    const QString valeurs[] = {e.VersionSSV,          e.VersionGALSS,        e.VersionPSS,
                               e.VersionDllSSV,       e.NoVersionTabExterne, e.VersionGalss63,
                               e.VersionGalssServeur, e.VersionGalssClient,  e.VersionGalssInfo};
    for (qsizetype i = 0; i < m_versions.size(); ++i)
        m_versions[i]->setText(valeurs[i]);
    m_libelleTables->setText(e.Label_LibelleFichierTableExterne);
    Remplir(m_tablesDest, e.fpListeTableDest);
    m_dateHeure->setText(e.txtDateHeure);

    m_onglets->clear();
    for (qsizetype k = 0; k < e.pages.size(); ++k) {
        const PageLecteur& p = e.pages[k];
        auto* page = new QWidget(m_onglets);
        page->setObjectName(QStringLiteral("Frame1_%1").arg(k));
        auto* f = new QFormLayout(page);
        const std::pair<QString, QString> lignes[] = {{QStringLiteral("Nom du Constructeur"), p.Champ1},
                                                      {QStringLiteral("Type de Lecteur"), p.Champ2},
                                                      {QStringLiteral("No de Série"), p.Champ3},
                                                      {QStringLiteral("Système Exploitation"), p.Champ4}};
        int n = 1;
        for (const auto& [libelle, valeur] : lignes) {
            // Fields are numbered from 1 and readers from 0: the first reader has Champ1_0 to
            // Champ4_0, the second Champ1_1 to Champ4_1.
            auto* c = ChampLecture(page, QStringLiteral("Champ%1_%2").arg(n++).arg(k));
            c->setText(valeur);
            f->addRow(libelle, c);
        }
        // A line of p.Logiciel holds its cells in the order of these four titles, separated by
        // tabs.
        auto* logiciels = Liste(page, QStringLiteral("Logiciel_%1").arg(k),
                                {QStringLiteral("Nom Logiciel"), QStringLiteral("Version"),
                                 QStringLiteral("Date"), QStringLiteral("Checksum")});
        Remplir(logiciels, p.Logiciel);
        // Without a label, the row spans both columns of the form, which gives the list the full
        // width.
        f->addRow(logiciels);
        m_onglets->addTab(page, p.legende);
    }
    // The parent of the tabs is the container built in the constructor, whose layout is the
    // stacked one. The cast is unchecked, so moving the tabs into another kind of layout means
    // changing this line as well.
    static_cast<QStackedLayout*>(m_onglets->parentWidget()->layout())->setCurrentWidget(m_onglets);
}

// Refreshes the clock field alone; the versions and reader pages keep what the first reading gave.
void M_VIT_CFG::majDate() {
    MajDateHeure(m_s, m_etat);
    m_dateHeure->setText(m_etat.txtDateHeure);
}

// Works from the configuration already held in m_etat, without a new reading, and leaves the
// widgets as they are.
void M_VIT_CFG::creerFichiers() {
    CreerFichiersConfiguration(m_s, m_etat);
}

void CommandeCFG(ServicesLecteur& services) {
    M_VIT_CFG fenetre(services);
    // The configuration is read, and its groups shown in the viewer when the
    // debugging switch asks for it, before the window goes to the dialog
    // layer: the viewer then takes its own line of a script, and the window
    // the next one, instead of the window's line going to a window not yet
    // shown and the run waiting for ever.
    fenetre.activer();
    // A failed reading ends the command here, before the dialog layer gets the window.
    if (!fenetre.etat().ConfigLue) return;
    services.contexte().ihm().fenetre(fenetre);
}
