/*
 * Lets a tester use a saved .grp file in place of a card. The first activation lists the folders
 * for the chosen iMode, a click on a folder fills the file list, and OK reads the selected file
 * into sInfos. The path is put together from m_dossierBase, m_dossierChoisi and the hidden fourth
 * column of the list, so these three must stay in step. bValidationOk turns true only after a
 * non-empty read, which lets the opener tell a chosen card from a cancelled window.
 */
#include "cards/ui/frmTest1.h"

#include "common/ContexteExecution.h"
#include "common/FichiersEchange.h"
#include "foundation/Cp1252.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmTest1::frmTest1(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("frmTest1"));
    setWindowTitle(QStringLiteral("Simulation de lecture d'une carte de test"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Cartes VORARA :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    Label2 = new QLabel(QStringLiteral("Bénéficiaires :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    fpList1 = new QTreeWidget(this);
    fpList1->setObjectName(QStringLiteral("fpList1"));
    fpList1->setRootIsDecorated(false);
    fpList1->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Prénom"),
                              QStringLiteral("N° national ident."), QStringLiteral("Fichier")});
    fpList1->setSelectionMode(QAbstractItemView::SingleSelection);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    auto* mise = new QVBoxLayout(this);
    mise->addWidget(Label1);
    mise->addWidget(TreeView1);
    mise->addWidget(Label2);
    mise->addWidget(fpList1);
    mise->addLayout(boutons);
    resize(520, 440);

    // The buttons are updated after the refill because the new list has no selected row, so OK
    // must go off until a file is picked.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] {
        RemplirArbreCartesTest();
        MajBoutons();
    });
    connect(fpList1, &QTreeWidget::itemSelectionChanged, this, &frmTest1::MajBoutons);
    connect(fpList1, &QTreeWidget::itemDoubleClicked, this, &frmTest1::OKButton_Click);
    connect(OKButton, &QPushButton::clicked, this, &frmTest1::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Done here and not in the constructor because iMode is set between the two. RepApplication is
// joined directly to "lib/", so it has to end with a separator.
void frmTest1::premiereActivation() {
    m_dossierBase = m_ctx.requete.RepApplication + QStringLiteral("lib/");
    // Column 3 holds the full file name; it is hidden in both modes but OKButton_Click reads it.
    // Column 2, the number, is hidden for mode 0, whose file names carry none.
    if (iMode != 0) {
        m_dossierBase += QStringLiteral("cartesps/");
        Label1->setText(QStringLiteral("Cartes CPS :"));
        Label2->setText(QStringLiteral("Professionnel de Santé :"));
        fpList1->setColumnHidden(3, true);
    } else {
        m_dossierBase += QStringLiteral("cartesbenef/");
        fpList1->setColumnHidden(2, true);
        fpList1->setColumnHidden(3, true);
    }
    // A missing base folder gives an empty tree.
    const QStringList dossiers = QDir(m_dossierBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (qsizetype rang = 0; rang < dossiers.size(); ++rang) {
        auto* noeud = new QTreeWidgetItem(TreeView1, {dossiers[rang]});
        noeud->setData(0, Qt::UserRole, QString::number(rang) + QStringLiteral("m"));
        noeud->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    }
    // The second folder is proposed; the list stays empty until a click.
    if (TreeView1->topLevelItemCount() > 1) {
        QTreeWidgetItem* second = TreeView1->topLevelItem(1);
        // Making an item current does not emit itemClicked, so this does not load the folder's
        // files.
        TreeView1->setCurrentItem(second);
        TreeView1->scrollToItem(second);
    }
    MajBoutons();
}

// Remembers the folder in m_dossierChoisi, which OKButton_Click needs later to build the path. The
// name filter of QDir ignores case by default, so "X.GRP" is listed too.
void frmTest1::RemplirArbreCartesTest() {
    QTreeWidgetItem* noeud = TreeView1->currentItem();
    if (!noeud) return;
    fpList1->clear();
    m_dossierChoisi = noeud->text(0);
    const QStringList fichiers =
        QDir(m_dossierBase + m_dossierChoisi).entryList({QStringLiteral("*.grp")}, QDir::Files, QDir::Name);
    for (const QString& fichier : fichiers) {
        QString reste = fichier;
        QString nom, prenom, numero;
        // The columns come from the file name, not from the content. For CPS cards the expected
        // form is NOM_PRENOM_123.grp, giving three fields; for mode 0 it is NOM_PRENOM.grp, and
        // the number stays empty.
        ExtraireChamp(reste, nom, QStringLiteral("_"));
        if (iMode != 0) {
            ExtraireChamp(reste, prenom, QStringLiteral("_"));
            ExtraireChamp(reste, numero, QStringLiteral("."));
        } else {
            ExtraireChamp(reste, prenom, QStringLiteral("."));
        }
        new QTreeWidgetItem(fpList1, {nom, prenom, numero, fichier});
    }
}

void frmTest1::MajBoutons() {
    OKButton->setEnabled(!fpList1->selectedItems().isEmpty());
}

// Also reached by a double click on a row, hence its own test of the selection besides the state
// of the button.
void frmTest1::OKButton_Click() {
    const auto lignes = fpList1->selectedItems();
    if (lignes.isEmpty()) return;
    // The file's bytes (at most its first 64000), one character each.
    const QByteArray contenu = cp1252::encoder(
        LireFichier(m_dossierBase + m_dossierChoisi + QStringLiteral("/") + lignes.first()->text(3)));
    // An empty file and one that can't be read end the same way: the window stays open for another
    // choice, and sInfos and bValidationOk are not touched.
    if (contenu.isEmpty()) {
        m_ctx.ihm().information(QStringLiteral("Aucune information n'a pu être lue"),
                                QStringLiteral("Erreur de lecture fichier"), dialogues::Icone::Exclamation);
        return;
    }
    sInfos = contenu;
    bValidationOk = true;
    accept();
}
