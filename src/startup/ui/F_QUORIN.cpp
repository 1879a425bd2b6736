/*
 * Shows the test console and runs the one command chosen in it. The constructor makes a radio
 * button for each console command and each test entry, with its code in the "Tag" property, all in
 * one exclusive group. Bouton_Executer_Click finds the checked button, builds the command line
 * from its code and the check boxes, calls the caller's function and closes the dialog.
 */
#include "startup/ui/F_QUORIN.h"

#include "startup/ConsoleTest.h"
#include "startup/TableCommandes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

F_QUORIN::F_QUORIN(QString& ligneCommande, std::function<void()> executer,
                   std::function<void(const QString&)> afficherMessage, QWidget* parent)
    : QDialog(parent), m_ligneCommande(ligneCommande), m_executer(std::move(executer)),
      m_afficherMessage(std::move(afficherMessage)) {
    setObjectName(QStringLiteral("F_QUORIN"));
    setWindowTitle(QStringLiteral("Fonction Carte Vorara 1996 CdC 1.31"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* grille = new QGridLayout;
    auto* groupe = new QButtonGroup(this);
    constexpr int kParColonne = 15;
    for (std::size_t rang = 0; rang < kBoutonsConsole.size(); ++rang) {
        const BoutonConsole& b = kBoutonsConsole.at(rang);
        auto* bouton = new QRadioButton(LibelleBoutonConsole(b), this);
        // The name, the group id and the map key come from b.index, while the place in the grid
        // comes from the rank; an index used twice would replace the earlier button in Option1.
        bouton->setObjectName(QStringLiteral("Option1_%1").arg(b.index));
        bouton->setProperty("Tag", QString::fromUtf8(b.commande));
        groupe->addButton(bouton, b.index);
        // Columns are filled downwards: rank 14 goes to row 14 of column 0, rank 15 to row 0 of
        // column 2. Column 1 is left to the CFL check box. A rank of 30 would land on the cell of
        // rank 15.
        const int ligne = static_cast<int>(rang) % kParColonne;
        const int colonne = static_cast<int>(rang) / kParColonne == 0 ? 0 : 2;
        grille->addWidget(bouton, ligne, colonne);
        Option1[b.index] = bouton;
        // The check box is made only when the CFL row is met, and Bouton_Executer_Click reads it
        // on each run, so the table must keep that row.
        if (QString::fromUtf8(b.commande) == u"CFL") {
            Check_Enchainement = new QCheckBox(QStringLiteral("Echainement  "), this);
            Check_Enchainement->setObjectName(QStringLiteral("Check_Enchainement"));
            grille->addWidget(Check_Enchainement, ligne, 1);
        }
    }

    // Windows that no command opens, each run by its entry code through the
    // console's own table; in the same group as the commands, so that one
    // choice is made.
    auto* essais = new QGroupBox(kTitreCadreEssais, this);
    essais->setObjectName(QStringLiteral("CadreEssais"));
    auto* grilleEssais = new QGridLayout(essais);
    const std::span<const EntreeEssai> entrees = EntreesEssai();
    // Entry ids start at 100 to stay apart from the command indexes in the shared group: entry 3
    // gets id 103. A command index must not reach that range.
    constexpr int kIdEssais = 100;
    for (std::size_t n = 0; n < entrees.size(); ++n) {
        const EntreeEssai& e = entrees[n];
        const int i = static_cast<int>(n);
        auto* bouton = new QRadioButton(LibelleEntreeEssai(e), essais);
        bouton->setObjectName(QStringLiteral("OptionEssai_%1").arg(i));
        bouton->setProperty("Tag", QString::fromLatin1(e.ligne.code));
        groupe->addButton(bouton, kIdEssais + i);
        // Two entries to a row, in columns 0 and 2: entry 3 goes to row 1, column 2.
        grilleEssais->addWidget(bouton, i / 2, (i % 2) * 2);
        OptionEssai[i] = bouton;
    }

    CHK_SansDate = new QCheckBox(QStringLiteral("Avec option #1"), this);
    CHK_SansDate->setObjectName(QStringLiteral("CHK_SansDate"));
    CHK_SansDate->setLayoutDirection(Qt::RightToLeft);
    Bouton_Executer = new QPushButton(QStringLiteral("Exécuter la fonction sélectionnée"), this);
    Bouton_Executer->setObjectName(QStringLiteral("Bouton_Executer"));
    CmdParametresCompilation = new QPushButton(QStringLiteral("Voir options de compilation"), this);
    CmdParametresCompilation->setObjectName(QStringLiteral("CmdParametresCompilation"));

    auto* bas = new QHBoxLayout;
    bas->addWidget(Bouton_Executer);
    bas->addStretch();
    bas->addWidget(CHK_SansDate);
    bas->addStretch();
    bas->addWidget(CmdParametresCompilation);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grille);
    principal->addWidget(essais);
    principal->addLayout(bas);
    // The height grows with the frame of entries, so a new entry needs no change here.
    resize(569, 341 + essais->sizeHint().height());

    connect(Bouton_Executer, &QPushButton::clicked, this, &F_QUORIN::Bouton_Executer_Click);
    connect(CmdParametresCompilation, &QPushButton::clicked, this,
            [this] { m_afficherMessage(TexteOptionsCompilation()); });
}

void F_QUORIN::Bouton_Executer_Click() {
    // Hiding does not destroy the dialog: its buttons and check boxes are still read below.
    hide();
    repaint();
    // The command buttons are searched in the order of their numbers, then
    // the entries.
    const auto lancer = [this](const std::map<int, QRadioButton*>& boutons, bool enchainement) {
        // Runs the first checked button of the map, in rising key order, and tells whether there
        // was one.
        for (const auto& [index, bouton] : boutons) {
            if (!bouton->isChecked()) continue;
            // The function called below takes no argument, so the command line has to be in place
            // first.
            m_ligneCommande = LigneCommandeConsole(m_ligneCommande, bouton->property("Tag").toString(),
                                                   enchainement, CHK_SansDate->isChecked());
            // Set before the call, so it already holds while the command runs.
            m_executee = true;
            m_executer();
            return true;
        }
        return false;
    };
    // The entries are searched only if no command button is checked, and without chaining, which
    // is CFL's option. With nothing checked, nothing runs, m_executee is left as it was and the
    // dialog still closes.
    if (!lancer(Option1, Check_Enchainement->isChecked())) lancer(OptionEssai, false);
    // One console runs at most one command.
    accept();
}
