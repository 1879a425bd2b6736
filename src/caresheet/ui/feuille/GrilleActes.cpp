// The act table of the care-sheet window, laid out as the paper sheet's.
#include "caresheet/ui/feuille/ElementsFeuille.h"
#include "caresheet/ui/feuille/FSOINS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace elements;

// Builds the act table as one grid inside a frame whose parent is Shape2, so Shape2 has to exist
// before the call. Row 0 holds the two headings, rows 1 and 2 the column titles, row 3 the column
// numbers, and rows 4 to 6 the entry controls. It also sets member pointers that connecterSaisie
// connects to, such as Date, KM and btChangeMonnaie, so it must run before that method.
QWidget* FSOINS::tableActes() {
    auto* bloc = Nomme(new QFrame(Shape2), QStringLiteral("Line1"));
    bloc->setFrameShape(QFrame::Box);
    // The outer frame joins the lines in m_traits, so code that goes through that list reaches it
    // as well.
    m_traits << bloc;
    auto* g = new QGridLayout(bloc);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    // Columns of the form: 0 date, 2 designation, 4 prescription, 6 room or
    // outing, 8 fees, 10 excess, 12 travel, 14-15 kilometres, 17 total; the
    // odd columns hold the lines between them.
    Label5 = Etiquette(bloc, "Label5", QStringLiteral("PRESTATIONS DES ACTES"));
    Label13 = Etiquette(bloc, "Label13", QStringLiteral("PAIEMENT DES ACTES"));
    Label5->setAlignment(Qt::AlignCenter);
    Label13->setAlignment(Qt::AlignCenter);
    // The first heading covers columns 0 to 6 and the second columns 8 to 17; column 7 stays free
    // between them, above the line that separates the two halves.
    g->addWidget(Label5, 0, 0, 1, 7);
    g->addWidget(Label13, 0, 8, 1, 10);
    Label14 = Etiquette(bloc, "Label14", QStringLiteral("Date des actes médicaux"));
    Label15 = Etiquette(bloc, "Label15", QStringLiteral("Désignation des actes suivant nomenclature"));
    Label16 = Etiquette(bloc, "Label16", QStringLiteral("Délivrance ordonnance"));
    Label17 = Etiquette(bloc, "Label17",
                        QStringLiteral("Prescription   1- Chambre     2- Sortie              autorisée"));
    Label18 = Etiquette(bloc, "Label18", QStringLiteral("Montant (en francs) des honoraires"));
    Label19 = Etiquette(bloc, "Label19", QStringLiteral("Dépass."));
    Label20 = Etiquette(bloc, "Label20", QStringLiteral("Frais de déplacement perçus"));
    Label22 = Etiquette(bloc, "Label22", QStringLiteral("Indemnités Kilométriques"));
    Label23 = Etiquette(bloc, "Label23", QStringLiteral("Nombre"));
    Label24 = Etiquette(bloc, "Label24", QStringLiteral("Montant"));
    // The sum in this title refers to the numbers printed in row 3: 6 is the fees (column 8), 8
    // the travel (column 12) and 10 the kilometre amount (column 16). Renumbering the columns
    // means changing this text too.
    Label25 = Etiquette(bloc, "Label25", QStringLiteral("TOTAL DÛ (6 + 8 + 10)"));
    QFont petite = Label15->font();
    petite.setBold(false);
    for (QLabel* e : {Label14, Label15, Label16, Label17, Label18, Label19, Label20, Label22, Label23,
                      Label24, Label25}) {
        e->setFont(petite);
        e->setAlignment(Qt::AlignCenter);
    }
    g->addWidget(Label14, 1, 0, 2, 1);
    g->addWidget(Label15, 1, 2, 2, 1);
    g->addWidget(Label16, 1, 4, 2, 1);
    g->addWidget(Label17, 1, 6, 2, 1);
    g->addWidget(Label18, 1, 8, 2, 1);
    g->addWidget(Label19, 1, 10, 2, 1);
    g->addWidget(Label20, 1, 12, 2, 1);
    // This title takes one row where the others take two, which leaves row 2 for its subtitles:
    // Label23 over columns 14 and 15, Label24 over column 16.
    g->addWidget(Label22, 1, 14, 1, 3);
    g->addWidget(Label23, 2, 14, 1, 2);
    g->addWidget(Label24, 2, 16);
    g->addWidget(Label25, 1, 17, 2, 1);
    // The two arrays are read with the same index and must stay in step. The printed numbers skip
    // 5, so index 4 prints "6" in column 8, on the label named Label30.
    const std::array<const char*, 10> numeros = {"1", "2", "3", "4", "6", "7", "8", "9", "10", "11"};
    const std::array<int, 10> colonnes = {0, 2, 4, 6, 8, 10, 12, 14, 16, 17};
    for (std::size_t i = 0; i < numeros.size(); ++i) {
        auto* n = Etiquette(bloc, "", QString::fromLatin1(numeros[i]));
        n->setObjectName(QStringLiteral("Label%1").arg(26 + static_cast<int>(i)));
        n->setAlignment(Qt::AlignCenter);
        numerosColonnes[i] = n;
        // Only number 9, in column 14, spans two columns, since the kilometre button and its entry
        // field sit side by side under it.
        g->addWidget(n, 3, colonnes[i], 1, colonnes[i] == 14 ? 2 : 1);
    }
    // The lines between the columns (Line3 to Line10); Line4 and Line5
    // border the prescription and room columns.
    for (int i = 0; i < 8; ++i) {
        // The name and the column both follow from i: i = 1 gives Line4 in column 3, i = 2 gives
        // Line5 in column 5. Each line starts in row 1, below the headings, and spans seven rows.
        auto* t = Trait(bloc, QStringLiteral("Line%1").arg(3 + i), true);
        m_traits << t;
        g->addWidget(t, 1, 1 + 2 * i, 7, 1);
    }

    Date = ChampSaisi(bloc, "Date");
    Date->setMaximumWidth(90);
    fpDate = Nomme(new QComboBox(bloc), QStringLiteral("fpDate"));
    // An explicit hide keeps the control hidden when the window is shown; it takes no room in the
    // column until something shows it.
    fpDate->hide();
    Bouton_Historique = Bouton(bloc, "Bouton_Historique", QStringLiteral("Toutes séances"));
    Bouton_Historique->hide();
    Bouton_Date_Origine_Prescription =
        Bouton(bloc, "Bouton_Date_Origine_Prescription", QStringLiteral("Date de prescription"));
    auto* dates = new QVBoxLayout;
    dates->addWidget(Date);
    dates->addWidget(fpDate);
    dates->addWidget(Bouton_Historique);
    dates->addWidget(Bouton_Date_Origine_Prescription);
    // The stretch takes the spare height of the three entry rows, so the date controls stay
    // together at the top.
    dates->addStretch();
    g->addLayout(dates, 4, 0, 3, 1);
    Cotation = Etiquette(bloc, "Cotation", QString());
    Cotation->setMinimumWidth(180);
    Cotation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->addWidget(Cotation, 4, 2, 3, 1);
    Ordonnance = ChampSaisi(bloc, "Ordonnance");
    Sortie = ChampSaisi(bloc, "Sortie");
    for (QLineEdit* c : {Ordonnance, Sortie}) {
        c->setAlignment(Qt::AlignCenter);
        c->setMaximumWidth(48);
    }
    g->addWidget(Ordonnance, 4, 4);
    g->addWidget(Sortie, 4, 6);
    Montant_reglement_Date = Champ(bloc, "Montant_reglement_Date", true);
    Montant_reglement = Champ(bloc, "Montant_reglement", true);
    Montant_reglement->hide();
    g->addWidget(Montant_reglement_Date, 4, 8);
    g->addWidget(Montant_reglement, 5, 8);
    txtDepassement = Etiquette(bloc, "txtDépassement", QString());
    g->addWidget(txtDepassement, 4, 10);
    rappel_ID = Champ(bloc, "rappel_ID");
    rappel_ID->setMaximumWidth(60);
    modif_forfait = Bouton(bloc, "modif_forfait", QStringLiteral("I.D"));
    Forfait = Nomme(new QCheckBox(bloc), QStringLiteral("Forfait"));
    auto* deplacement = new QHBoxLayout;
    deplacement->addWidget(modif_forfait);
    deplacement->addWidget(Forfait);
    deplacement->addWidget(rappel_ID);
    g->addLayout(deplacement, 4, 12);
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The three names count from different starts: i = 0 gives KM1, modif_km0 and Total_km1,
        // all in row 4. Scripts find the controls by these names, so the offsets must stay. The
        // array order is also the order in which Enter moves from one KM field to the next.
        KM[k] = ChampSaisi(bloc, "");
        KM[k]->setObjectName(QStringLiteral("KM%1").arg(i + 1));
        KM[k]->setAlignment(Qt::AlignRight);
        KM[k]->setMaximumWidth(50);
        modif_km[k] = Bouton(bloc, "", QStringLiteral("IK"));
        modif_km[k]->setObjectName(QStringLiteral("modif_km%1").arg(i));
        Total_km[k] = Champ(bloc, "", true);
        Total_km[k]->setObjectName(QStringLiteral("Total_km%1").arg(i + 1));
        Total_km[k]->setMaximumWidth(70);
        g->addWidget(modif_km[k], 4 + i, 14);
        g->addWidget(KM[k], 4 + i, 15);
        g->addWidget(Total_km[k], 4 + i, 16);
    }
    DU_Date = Champ(bloc, "DU_Date", true);
    DU = Champ(bloc, "DU", true);
    DU->hide();
    LabelMonnaie = Etiquette(bloc, "LabelMonnaie", QStringLiteral("Euros"));
    btChangeMonnaie = Bouton(bloc, "btChangeMonnaie", QStringLiteral("€/F"));
    auto* total = new QVBoxLayout;
    total->addWidget(DU_Date);
    total->addWidget(DU);
    auto* monnaie = new QHBoxLayout;
    monnaie->addWidget(LabelMonnaie);
    monnaie->addWidget(btChangeMonnaie);
    total->addLayout(monnaie);
    // The total spans rows 4 to 6, beside all three kilometre lines, as the date column does on
    // the left.
    g->addLayout(total, 4, 17, 3, 1);
    for (const char* nom : {"Trait1", "Trait2"}) {
        auto* t = Trait(bloc, QString::fromLatin1(nom), false);
        t->hide();
        m_traits << t;
    }
    // Column 2 is the only one given a stretch, so extra window width goes to the designation,
    // where the wrapped text of Cotation needs it.
    g->setColumnStretch(2, 1);
    return bloc;
}
