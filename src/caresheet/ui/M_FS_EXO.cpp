/*
 * Edits the sheet's exemption through m_s, which holds the choices and the enabled states while
 * the widgets show them. A change of option follows one loop: lire copies the text fields into
 * m_s, m_s takes the choice, and afficher redraws everything from it. m_affichage is raised during
 * the redraw so that the toggled signals it causes are not taken for the user's. OK goes through
 * ValiderExoneration, whose refusal leaves the dialog open.
 */
#include "caresheet/ui/M_FS_EXO.h"

#include "caresheet/ui/ControlesDialogues.h"
#include "common/ContexteExecution.h"
#include "tariff/FeuilleSoins.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Enabled state and background change together, Base for a usable field and Button for a disabled
// one, so the two cannot disagree.
void Activer(QWidget* w, bool actif) {
    w->setEnabled(actif);
    w->setBackgroundRole(actif ? QPalette::Base : QPalette::Button);
    w->setAutoFillBackground(true);
}

// Options of one group, none of which may be left selected by the program.
QButtonGroup* Groupe(QObject* parent) {
    auto* g = new QButtonGroup(parent);
    // Lets setChecked(false) clear the last checked button, which an exclusive group refuses.
    // Belonging to a group also switches off the automatic exclusivity of radio buttons that share
    // a parent, so the model alone decides what is checked.
    g->setExclusive(false);
    return g;
}

} // namespace

M_FS_EXO::M_FS_EXO(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_f(Feuille(ctx)) {
    setObjectName(QStringLiteral("M_FS_EXO"));
    setWindowTitle(QStringLiteral("Exonération du Ticket Modérateur (par défaut pour la FSE)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* cadreNature = new QGroupBox(QStringLiteral("Exonération selon nature assurance"), this);
    const std::array<QString, 3> natures = {QStringLiteral("Aucune"), QStringLiteral("&Maternité"),
                                            QStringLiteral("Accident de &Travail")};
    for (std::size_t i = 0; i < natures.size(); ++i) {
        OptNatureAssur[i] = new QRadioButton(natures[i], cadreNature);
        OptNatureAssur[i]->setObjectName(QStringLiteral("OptNatureAssur%1").arg(i));
    }
    // "Aucune" lies beyond the visible part of the frame.
    OptNatureAssur[0]->setVisible(false);
    Date_Acc = new ChampSaisie(cadreNature);
    Date_Acc->setObjectName(QStringLiteral("Date_Acc"));
    Date_Acc->setToolTip(
        QStringLiteral("Date présumée de début de grossesse, date d'accouchement ou date d'adoption"));
    Date_at = new ChampSaisie(cadreNature);
    Date_at->setObjectName(QStringLiteral("Date_at"));
    Date_at->setToolTip(QStringLiteral("Date de l'accident de travail"));
    Num_at = new ChampSaisie(cadreNature);
    Num_at->setObjectName(QStringLiteral("Num_at"));
    Num_at->setToolTip(QStringLiteral("Numéro + clé de l'accident de travail (9 chiffres)"));
    Num_at->setVisible(false);
    btBasculeAT = new QPushButton(QStringLiteral("<>"), cadreNature);
    btBasculeAT->setObjectName(QStringLiteral("btBasculeAT"));
    btBasculeAT->setToolTip(QStringLiteral("Bascule entre saisie date d'AT / saisie numéro d'AT"));
    labelDateAt = new QLabel(QStringLiteral("Date Accident Travail :"), cadreNature);
    labelNumAt = new QLabel(QStringLiteral("N° Accident Travail :"), cadreNature);
    labelNumAt->setVisible(false);
    auto* gNature = new QGridLayout(cadreNature);
    gNature->addWidget(OptNatureAssur[1], 0, 0);
    gNature->addWidget(new QLabel(QStringLiteral("Date de maternité :"), cadreNature), 0, 1);
    gNature->addWidget(Date_Acc, 0, 2);
    gNature->addWidget(OptNatureAssur[2], 1, 0);
    gNature->addWidget(labelDateAt, 1, 1);
    // The date and number variants share the cells (1,1) and (1,2). MAJZonesTexte shows one pair
    // and hides the other, so both must follow numeroVisible or they would overlap.
    gNature->addWidget(labelNumAt, 1, 1);
    gNature->addWidget(Date_at, 1, 2);
    gNature->addWidget(Num_at, 1, 2);
    gNature->addWidget(btBasculeAT, 1, 3);

    auto* cadreActe = new QGroupBox(QStringLiteral("Exonération selon nature de l'acte"), this);
    const std::array<QString, kNbOptionsActe> actes = {
        QStringLiteral("&Pas d'exonération du ticket modérateur"),
        QStringLiteral("Soins en rapport avec un K ou KC >= 50 ou avec un acte exonérant"),
        QStringLiteral("Exonération des régimes spéciaux (SNCF - RATP - Mines)"),
        QStringLiteral("Soins relatifs aux A.L.D"),
        QStringLiteral("Assuré ou bénéficiaire exonéré"),
        QStringLiteral("Fond National de Solidarité"),
        QStringLiteral("Prestations exonérantes"),
        QStringLiteral("Traitement de la stérilité"),
        QStringLiteral("Soins aux prématurés"),
        QStringLiteral("Dépistage du virus HIV"),
        QStringLiteral("Soins des nourrissons (30 premiers jours de vie)")};
    auto* lActe = new QVBoxLayout(cadreActe);
    for (std::size_t i = 0; i < actes.size(); ++i) {
        // The heading goes in before option 6, so options 6 to 10 stand under it. It takes no
        // index, and the buttons keep the numbers the model uses.
        if (i == 6) lActe->addWidget(new QLabel(QStringLiteral("Soins Particuliers &Exonérés :"), cadreActe));
        OptNatureActe[i] = new QRadioButton(actes[i], cadreActe);
        OptNatureActe[i]->setObjectName(QStringLiteral("OptNatureActe%1").arg(i));
        lActe->addWidget(OptNatureActe[i]);
    }
    exo_val = new QPushButton(QStringLiteral("&Ok"), this);
    exo_val->setObjectName(QStringLiteral("exo_val"));
    exo_val->setDefault(true);
    Bouton_Annulation = new QPushButton(QStringLiteral("&Annuler"), this);
    Bouton_Annulation->setObjectName(QStringLiteral("Bouton_Annulation"));
    // Both calls take Bouton_Annulation, so they have to follow its creation and cannot stand
    // beside the fields they concern.
    controles::regleDateLue(Date_Acc, ctx, Bouton_Annulation, QStringLiteral("Date de maternité"));
    controles::regleDateLue(Date_at, ctx, Bouton_Annulation, QStringLiteral("Date d'accident de travail"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(exo_val);
    boutons->addWidget(Bouton_Annulation);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(cadreNature);
    principal->addWidget(cadreActe);
    principal->addLayout(boutons);

    // The program keeps each group to one option, and may leave none.
    auto* gAssur = Groupe(this);
    for (QRadioButton* o : OptNatureAssur)
        gAssur->addButton(o);
    auto* gActe = Groupe(this);
    for (QRadioButton* o : OptNatureActe)
        gActe->addButton(o);

    // Loaded and drawn before the toggled signals are connected, so the first display triggers no
    // handler.
    m_s = ChargerExoneration(m_f, ctx.requete.CategoriePS);
    afficher();
    for (int i = 0; i < 3; ++i)
        connect(OptNatureAssur[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool coche) {
                    // Without this test the setChecked calls in afficher would come back here and
                    // start a nested redraw, with lire reading fields that are not refreshed yet.
                    if (m_affichage) return;
                    // Saves the typed texts first, because afficher rewrites the fields from m_s
                    // and would otherwise erase what was just entered.
                    lire();
                    // Unticking an option by hand leaves the group as it was.
                    if (coche) m_s.choisirNature(i);
                    // Needed after an untick too: the click has cleared the button while m_s still
                    // holds the option, so the redraw checks it again. Clicking "Maternité" while
                    // it is selected thus leaves it selected.
                    afficher();
                });
    for (int i = 0; i < kNbOptionsActe; ++i)
        connect(OptNatureActe[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool coche) {
                    if (m_affichage) return;
                    lire();
                    // Unticking an option by hand leaves the group as it was.
                    if (coche) m_s.choisirActe(i);
                    // Redraws both groups and the fields, not just the acts, since m_s also holds
                    // which of them are enabled.
                    afficher();
                });
    connect(Num_at, &ChampSaisie::sortie, this, [this] {
        // The check has to see the number as typed, hence lire first. The field is then set from
        // m_s, so any change the check made to the number becomes visible.
        lire();
        SortieNumeroAccidentTravail(m_s, m_ctx.ihm());
        Num_at->setText(m_s.Num_at);
    });
    connect(btBasculeAT, &QPushButton::clicked, this, &M_FS_EXO::btBasculeAT_Click);
    connect(exo_val, &QPushButton::clicked, this, &M_FS_EXO::exo_val_Click);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    setFixedSize(sizeHint());
}

// Copies only the three texts. The options are already in m_s, put there by choisirNature and
// choisirActe as they were toggled.
void M_FS_EXO::lire() {
    m_s.Date_Acc = Date_Acc->text();
    m_s.Date_at = Date_at->text();
    m_s.Num_at = Num_at->text();
}

void M_FS_EXO::afficher() {
    m_affichage = true;
    for (std::size_t i = 0; i < OptNatureAssur.size(); ++i) {
        OptNatureAssur[i]->setChecked(m_s.OptNatureAssur == static_cast<int>(i));
        OptNatureAssur[i]->setEnabled(m_s.natureActive[i]);
    }
    for (std::size_t i = 0; i < OptNatureActe.size(); ++i) {
        // Comparing every index with the model's number also clears the others: 3 checks button 3
        // alone, and a number outside 0 to 10 checks none.
        OptNatureActe[i]->setChecked(m_s.OptNatureActe == static_cast<int>(i));
        OptNatureActe[i]->setEnabled(m_s.acteActif[i]);
    }
    Date_Acc->setText(m_s.Date_Acc);
    Date_at->setText(m_s.Date_at);
    Num_at->setText(m_s.Num_at);
    MAJZonesTexte();
    m_affichage = false;
}

// Depends on m_s alone and touches no text. That is why btBasculeAT_Click can call it without
// lire: what was typed in the date or the number stays in its widget, even while hidden.
void M_FS_EXO::MAJZonesTexte() {
    Activer(Date_Acc, m_s.dateMaterniteActive());
    Activer(Date_at, m_s.accidentTravailActif());
    Activer(Num_at, m_s.accidentTravailActif());
    btBasculeAT->setEnabled(m_s.basculeActive());
    Date_at->setVisible(!m_s.numeroVisible);
    labelDateAt->setVisible(!m_s.numeroVisible);
    Num_at->setVisible(m_s.numeroVisible);
    labelNumAt->setVisible(m_s.numeroVisible);
}

void M_FS_EXO::btBasculeAT_Click() {
    m_s.numeroVisible = !m_s.numeroVisible;
    MAJZonesTexte();
}

void M_FS_EXO::exo_val_Click() {
    lire();
    // The result is held while afficher runs, so that changes made to m_s by the validation are
    // shown and the enabled states are up to date before the focus moves; a disabled widget does
    // not take it.
    const bool ok = ValiderExoneration(m_s, m_f, m_ctx.ihm(), m_ctx.horloge);
    afficher();
    if (!ok) {
        // champFautif is a single string, so at most one of these three tests matches, and any
        // other value leaves the focus where it is.
        if (m_s.champFautif == u"Date_Acc") Date_Acc->setFocus();
        if (m_s.champFautif == u"Date_at") Date_at->setFocus();
        if (m_s.champFautif == u"Num_at") Num_at->setFocus();
        return;
    }
    accept();
}
