/*
 * Shows the act codes, the expense qualifiers and the two surcharges of night and public holiday,
 * and opens the editors that change them. The editors are opened by name and receive no arguments:
 * their input is put in the shared state m_etat, and they report a save by calling the functions
 * that brancher has placed there. Each opening therefore follows the same order: set the hooks,
 * reset the fields, fill them from the table, then open. A save updates a single line of a grid or
 * one box, without a reload. Deletions are done here directly and remove the line once the table
 * has confirmed.
 */
#include "reference/ui/M_CODACT.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/MonnaieCourante.h"
#include "reference/CodesActes.h"
#include "reference/ui/ControlesReference.h"
#include "tariff/TarifsActes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using dialogues::Boutons;
using dialogues::Icone;

namespace {

// Gives up the automatic default, so that Enter stays with Bouton_Quitter.
QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, const QString& bulle) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setToolTip(bulle);
    b->setAutoDefault(false);
    return b;
}

// A surcharge is only displayed here; it is changed through the "..." button beside it, and its
// new amount comes back through the hook majorationEnregistree.
QLineEdit* boiteMajoration(QWidget* parent, const char* nom) {
    auto* m = new QLineEdit(parent);
    m->setObjectName(QString::fromLatin1(nom));
    m->setReadOnly(true);
    m->setEnabled(false);
    m->setAlignment(Qt::AlignRight);
    m->setMaximumWidth(90);
    return m;
}

} // namespace

// Builds the three frames, loads the lists for the day, then connects the signals. The loading
// comes before the connections, so filling the grids does not call the slots.
M_CODACT::M_CODACT(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_etat(TablesActes(ctx)) {
    setObjectName(QStringLiteral("M_CODACT"));
    // The amounts in the grids carry no unit, so the title states the currency.
    setWindowTitle(QStringLiteral("Gestion des codes actes (tarifs en ") +
                   LibelleMonnaie(1, -1, ctx.requete) + QStringLiteral(")"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* cadreActes = new QGroupBox(QStringLiteral("&Codes Actes"), this);
    fpListe_Actes =
        new GrilleCodes({QStringLiteral("Code "), QStringLiteral("Libellé"), QStringLiteral("Base Remb."),
                         QStringLiteral("Montant Fact."), QStringLiteral("Lettre Clef")},
                        cadreActes);
    fpListe_Actes->setObjectName(QStringLiteral("fpListe_Actes"));
    // Columns count from 0: 2 and 3 are the base and the billed amount.
    fpListe_Actes->colonnesMontants({2, 3});
    fpListe_Actes->setMinimumSize(660, 260);
    // Four of the five columns get a width; the key letter in column 4 keeps the default one.
    for (const auto& [colonne, largeur] :
         std::initializer_list<std::pair<int, int>>{{0, 60}, {1, 260}, {2, 95}, {3, 105}})
        fpListe_Actes->setColumnWidth(colonne, largeur);
    Nouveau =
        bouton(cadreActes, "Nouveau", QStringLiteral("Nouveau"), QStringLiteral("Ajout d'un Code Acte"));
    Supprimer = bouton(cadreActes, "Supprimer", QStringLiteral("Supprimer"),
                       QStringLiteral("Suppression du Code Acte"));
    Modifier = bouton(cadreActes, "Modifier", QStringLiteral("Modifier"),
                      QStringLiteral("Modification du Code Acte"));
    auto* la = new QGridLayout(cadreActes);
    la->addWidget(fpListe_Actes, 0, 0, 4, 1);
    la->addWidget(Nouveau, 0, 1);
    la->addWidget(Supprimer, 1, 1);
    la->addWidget(Modifier, 2, 1);

    auto* cadreSuppl = new QGroupBox(QStringLiteral("&Qualificatifs de la Dépense"), this);
    fpListe_suppl = new GrilleCodes({QStringLiteral("Code "), QStringLiteral("Libellé"),
                                     QStringLiteral("Base Remb."), QStringLiteral("Montant Fact.")},
                                    cadreSuppl);
    fpListe_suppl->setObjectName(QStringLiteral("fpListe_suppl"));
    fpListe_suppl->colonnesMontants({2, 3});
    // An integer division: 2306 / 15 gives 153 pixels.
    fpListe_suppl->setFixedHeight(2306 / 15);
    for (const auto& [colonne, largeur] :
         std::initializer_list<std::pair<int, int>>{{0, 60}, {1, 260}, {2, 95}})
        fpListe_suppl->setColumnWidth(colonne, largeur);
    Supp_nouveau = bouton(cadreSuppl, "Supp_nouveau", QStringLiteral("Nouveau"),
                          QStringLiteral("Ajout d'un Qualificatif de la dépense"));
    Supp_modifier = bouton(cadreSuppl, "Supp_modifier", QStringLiteral("Modifier"),
                           QStringLiteral("Modification du Qualificatif de la dépense"));
    Supp_supprimer = bouton(cadreSuppl, "Supp_supprimer", QStringLiteral("Supprimer"),
                            QStringLiteral("Suppression du Qualificatif de la dépense"));
    // The qualifiers are the regulation's: only their tariffs change here.
    Supp_nouveau->hide();
    Supp_supprimer->hide();
    auto* ls = new QGridLayout(cadreSuppl);
    ls->addWidget(fpListe_suppl, 0, 0, 3, 1);
    ls->addWidget(Supp_nouveau, 0, 1);
    ls->addWidget(Supp_modifier, 1, 1);
    ls->addWidget(Supp_supprimer, 2, 1);

    auto* cadreMaj = new QGroupBox(QStringLiteral("Majorations"), this);
    MAJ_N = boiteMajoration(cadreMaj, "MAJ_N");
    MAJ_F = boiteMajoration(cadreMaj, "MAJ_F");
    ModifNuit = bouton(cadreMaj, "ModifNuit", QStringLiteral("..."),
                       QStringLiteral("Modification de la Majoration de Nuit"));
    ModifFerie = bouton(cadreMaj, "ModifFerie", QStringLiteral("..."),
                        QStringLiteral("Modification de la Majoration pour Jour Férié"));
    auto* lm = new QHBoxLayout(cadreMaj);
    auto* etiquetteN = new QLabel(QStringLiteral("&Nuit :"), cadreMaj);
    etiquetteN->setBuddy(MAJ_N);
    auto* etiquetteF = new QLabel(QStringLiteral("&Jour Férié :"), cadreMaj);
    etiquetteF->setBuddy(MAJ_F);
    lm->addWidget(etiquetteN);
    lm->addWidget(MAJ_N);
    lm->addWidget(ModifNuit);
    lm->addSpacing(20);
    lm->addWidget(etiquetteF);
    lm->addWidget(MAJ_F);
    lm->addWidget(ModifFerie);
    lm->addStretch();

    Bouton_Quitter = new QPushButton(QStringLiteral("&Fermer"), this);
    Bouton_Quitter->setObjectName(QStringLiteral("Bouton_Quitter"));
    Bouton_Quitter->setDefault(true);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(Bouton_Quitter);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(cadreActes);
    l->addWidget(cadreSuppl);
    l->addWidget(cadreMaj);
    l->addLayout(bas);

    // Tells the users of the shared state which window is at work; brancher sets it again before
    // each editor opens.
    m_etat.OrigineTableActes = kOrigineCODACT;
    // Taken once and used for the lists and for the act lines read later, so that one grid does
    // not mix the tariffs of two days if the window stays open past midnight.
    const QDate jour = ctx.horloge.aujourdhui();
    const ListesCodesActes listes = ChargerListesCodesActes(ctx.bases.BaseGroupe, ctx.ihm(), jour);
    // The qualifiers arrive as complete lines. The acts arrive as codes only, and each line is
    // read when the grid asks for it, which spares a reading of every act at opening.
    fpListe_suppl->remplir(listes.depassements);
    // A line that cannot be read now is asked again when next shown.
    fpListe_Actes->remplirParCodes(
        listes.codesActes, [&ctx, jour](const QString& code) -> std::optional<QString> {
            // The function is kept by the grid and holds the context by reference, so the context
            // must outlive this window. The day is copied, as the local variable is gone by then.
            QString ligne;
            // Only an unreadable table gives "no value", which means ask again. A code that is
            // absent gives back its line as it stands and is not treated as a failure.
            if (LireLigneActe(ctx.bases.BaseGroupe, code, jour, ligne) == LectureLigne::TableIllisible)
                return std::nullopt;
            return ligne;
        });
    MAJ_N->setText(listes.MAJ_N);
    MAJ_F->setText(listes.MAJ_F);
    // The signals are connected just below, so the filling has not set the buttons; these two
    // calls give them their first state.
    selectionActes();
    selectionDepassements();

    connect(fpListe_Actes, &GrilleCodes::selectionChangee, this, &M_CODACT::selectionActes);
    connect(fpListe_suppl, &GrilleCodes::selectionChangee, this, &M_CODACT::selectionDepassements);
    // No test is needed here: modifierActe itself says so when no line is chosen.
    connect(fpListe_Actes, &GrilleCodes::ligneDoubleCliquee, this, &M_CODACT::modifierActe);
    // A double click gets past a disabled button, so its state is tested to keep the locked
    // qualifiers closed.
    connect(fpListe_suppl, &GrilleCodes::ligneDoubleCliquee, this, [this] {
        if (Supp_modifier->isEnabled()) modifierDepassement();
    });
    connect(Nouveau, &QPushButton::clicked, this, &M_CODACT::nouvelActe);
    connect(Modifier, &QPushButton::clicked, this, &M_CODACT::modifierActe);
    connect(Supprimer, &QPushButton::clicked, this, &M_CODACT::supprimerActe);
    // The hidden buttons stay connected and selectionDepassements still sets the state of one, so
    // showing them again would be enough to bring them back.
    connect(Supp_nouveau, &QPushButton::clicked, this, &M_CODACT::nouveauDepassement);
    connect(Supp_modifier, &QPushButton::clicked, this, &M_CODACT::modifierDepassement);
    connect(Supp_supprimer, &QPushButton::clicked, this, &M_CODACT::supprimerDepassement);
    // Both surcharges are stored as acts with a reserved code, so one method serves them; the text
    // is the title of the message if the table cannot be read.
    connect(ModifNuit, &QPushButton::clicked, this, [this] {
        modifierMajoration(kMajorationNuit, QStringLiteral("Mise à jour majoration de dimanche"));
    });
    connect(ModifFerie, &QPushButton::clicked, this, [this] {
        modifierMajoration(kMajorationFerie, QStringLiteral("Mise à jour majoration de jour férié"));
    });
    connect(Bouton_Quitter, &QPushButton::clicked, this, &QDialog::accept);
}

// The three hooks capture this window. If one were called after its destruction, it would write
// into grids and boxes that no longer exist.
M_CODACT::~M_CODACT() {
    // The hooks point into this window.
    m_etat.acteEnregistre = nullptr;
    m_etat.majorationEnregistree = nullptr;
    m_etat.depassementEnregistre = nullptr;
}

void M_CODACT::selectionActes() {
    const bool choisie = fpListe_Actes->ligneChoisie() >= 0;
    Modifier->setEnabled(choisie);
    Supprimer->setEnabled(choisie);
}

// Enables the buttons for a chosen qualifier other than G and N, which stay locked in this window.
void M_CODACT::selectionDepassements() {
    const int ligne = fpListe_suppl->ligneChoisie();
    // The cell is asked for even when the line is -1; the text then does not count, because the
    // test below looks at the line first.
    const QString code = fpListe_suppl->cellule(ligne, 0);
    const bool actif = ligne >= 0 && code != u"G" && code != u"N";
    Supp_modifier->setEnabled(actif);
    Supp_supprimer->setEnabled(actif);
}

// Prepares the shared state for an editor: origin, date and the three hooks. It must run before
// each opening, as the hooks are the only way a save gets back to the grids. The date is taken
// anew, so an editor opened after midnight works with the new day.
void M_CODACT::brancher() {
    m_etat.OrigineTableActes = kOrigineCODACT;
    m_etat.dateReference = m_ctx.horloge.aujourdhui();
    m_etat.acteEnregistre = [this](const ActeEnregistre& a) {
        // The fields are joined by tabs in the order of the grid's columns. The letter must stay
        // last: modifierActe reads it back from column 4.
        const QString texte = QStringList{a.code, a.libelle, a.base, a.montant, a.lettre}.join(u'\t');
        if (a.nouveau) {
            fpListe_Actes->ajouterLigne(texte);
            fpListe_Actes->choisirLigne(fpListe_Actes->rowCount() - 1);
        } else {
            // The line replaced is the one chosen at the time of the save, so the selection must
            // not move while the editor is open.
            fpListe_Actes->remplacerLigne(fpListe_Actes->ligneChoisie(), texte);
        }
    };
    // Two boxes, so any code but that of the night goes to the holiday box; this holds because
    // modifierMajoration is called with those two codes only.
    m_etat.majorationEnregistree = [this](const MajorationEnregistree& m) {
        (m.code == kMajorationNuit ? MAJ_N : MAJ_F)->setText(m.montant);
    };
    // Works like the hook for acts, with four columns: a qualifier has no key letter.
    m_etat.depassementEnregistre = [this](const DepassementEnregistre& d) {
        const QString texte = QStringList{d.code, d.libelle, d.base, d.montant}.join(u'\t');
        if (d.nouveau) {
            fpListe_suppl->ajouterLigne(texte);
            fpListe_suppl->choisirLigne(fpListe_suppl->rowCount() - 1);
        } else {
            fpListe_suppl->remplacerLigne(fpListe_suppl->ligneChoisie(), texte);
        }
    };
}

// Opens the act editor on empty fields; the line appears in the grid through the hook if the act
// is saved.
void M_CODACT::nouvelActe() {
    brancher();
    m_etat.ModeTableActes = kCreationLigne;
    // The structure is shared from one opening to the next, so it is replaced whole; otherwise
    // values of the last act edited would show up in the new one.
    m_etat.acte = ChampsM_MODACT{};
    m_etat.acte.Tag = QStringLiteral("A");
    // The editor cannot see the grid, so the codes already listed are handed to it.
    m_etat.codesListe = fpListe_Actes->codes();
    OuvrirFenetreCommune(m_ctx, QStringLiteral("M_MODACT"));
}

// Opens the act editor on the chosen line. The values come from the table and not from the grid,
// which holds only five columns of formatted text; the grid supplies the code and, for some
// letters, a label.
void M_CODACT::modifierActe() {
    const int ligne = fpListe_Actes->ligneChoisie();
    if (ligne < 0) {
        m_ctx.ihm().message({QStringLiteral("Aucun code Acte n'a été sélectionné..."),
                             QStringLiteral("Attention !!"), Icone::Exclamation, Boutons::OK, 0});
        return;
    }
    brancher();
    const QString code = fpListe_Actes->cellule(ligne, 0);
    m_etat.ModeTableActes = kModificationLigne;
    m_etat.acte = ChampsM_MODACT{};
    ChampsM_MODACT& c = m_etat.acte;
    const QString lettre = fpListe_Actes->cellule(ligne, 4);
    // If the line's key letter is not among the known acts, the editor is given that letter and
    // the line's label as a new code and its name.
    if (ActeNonRepertorie(m_ctx.bases.BaseGroupe, lettre)) {
        c.sNewCode = lettre;
        c.sNewLibel = fpListe_Actes->cellule(ligne, 1);
    }
    // The code is what finds the row, so it is shown but cannot be typed over.
    c.saisie_acte = code;
    c.saisie_acteActif = false;
    if (LireActe(m_ctx.bases.BaseGroupe, code, c) == LectureLigne::TableIllisible)
        m_ctx.ihm().message({QStringLiteral("Impossible d'accéder à la table 'CODES ACTES'."),
                             QStringLiteral("Mise à jour acte"), Icone::Exclamation, Boutons::OK, 0});
    // The tag tells the editor why it was opened: "A" for a new act, "L" for a line of the list,
    // "M" for a surcharge. It is set last, after the reading has filled the same structure.
    c.Tag = QStringLiteral("L");
    OuvrirFenetreCommune(m_ctx, QStringLiteral("M_MODACT"));
}

// Deletes the chosen act after a confirmation that shows its code and its label, both taken from
// the grid.
void M_CODACT::supprimerActe() {
    const int ligne = fpListe_Actes->ligneChoisie();
    if (ligne < 0) {
        m_ctx.ihm().message({QStringLiteral("Aucun code acte n'a été sélectionné..."),
                             QStringLiteral("Attention"), Icone::Exclamation, Boutons::OK, 0});
        return;
    }
    const QString code = fpListe_Actes->cellule(ligne, 0);
    const QString question = QStringLiteral("Confirmez-vous la suppression du code acte \r\n") + code +
                             QStringLiteral(" : ") + fpListe_Actes->cellule(ligne, 1);
    if (m_ctx.ihm().message({question, QStringLiteral(" Suppression "), Icone::Question, Boutons::OuiNon,
                             0}) != dialogues::Reponse::Oui)
        return;
    // The grid follows the table: the line is removed only when the deletion is reported as done.
    // After a failure it stays, and a message says so.
    switch (SupprimerLigne(m_ctx.bases, kTableCodesActes, code)) {
    case Suppression::Supprimee:
        // One line is taken out instead of reloading the list, which keeps the lines already read
        // and the place in the grid.
        fpListe_Actes->supprimerLigne(ligne);
        break;
    case Suppression::Absente:
        break;
    case Suppression::Echec:
        m_ctx.ihm().message({QStringLiteral("Impossible de mettre à jour à la table 'CODES ACTES'."),
                             QStringLiteral("Suppression de code acte"), Icone::Exclamation, Boutons::OK, 0});
        break;
    }
}

// Opens the act editor on one of the two surcharge codes. No grid selection is involved: the code
// comes from the button, and the new amount returns to its box through the hook set by brancher.
void M_CODACT::modifierMajoration(const QString& code, const QString& titreEchec) {
    brancher();
    m_etat.acte = ChampsM_MODACT{};
    ChampsM_MODACT& c = m_etat.acte;
    c.saisie_acte = code;
    m_etat.ModeTableActes = kModificationLigne;
    // Code and label are both locked, unlike for an ordinary act, where the label stays open: only
    // the tariff of a surcharge is to be changed.
    c.saisie_acteActif = false;
    c.saisie_libelleActif = false;
    switch (LireActe(m_ctx.bases.BaseGroupe, code, c)) {
    case LectureLigne::TableIllisible:
        m_ctx.ihm().message({QStringLiteral("Impossible d'accéder à la table 'CODES ACTES'."), titreEchec,
                             Icone::Exclamation, Boutons::OK, 0});
        break;
    case LectureLigne::Absente:
        break;
    // These two settings are made only when the row was found, and after LireActe, which fills the
    // same structure.
    case LectureLigne::Trouvee:
        c.Saisie_Rapide = false;
        c.majoration = true;
        break;
    }
    c.Tag = QStringLiteral("M");
    OuvrirFenetreCommune(m_ctx, QStringLiteral("M_MODACT"));
}

// The counterpart of nouvelActe for qualifiers, with its own structure and its own editor. Its
// creation tag is "C", where acts use "A".
void M_CODACT::nouveauDepassement() {
    brancher();
    m_etat.ModeTableActes = kCreationLigne;
    m_etat.depassement = ChampsM_MODSUP{};
    m_etat.depassement.Tag = QStringLiteral("C");
    m_etat.codesListe = fpListe_suppl->codes();
    OuvrirFenetreCommune(m_ctx, QStringLiteral("M_MODSUP"));
}

// Opens the qualifier editor on the chosen line, with the values read again from the table.
void M_CODACT::modifierDepassement() {
    const int ligne = fpListe_suppl->ligneChoisie();
    if (ligne < 0) {
        m_ctx.ihm().message({QStringLiteral("Aucun dépassement n'a été sélectionné."),
                             QStringLiteral("Attention"), Icone::Exclamation, Boutons::OK, 0});
        return;
    }
    m_etat.ModeTableActes = kModificationLigne;
    m_etat.OrigineTableActes = kOrigineCODACT;
    const QString code = fpListe_suppl->cellule(ligne, 0);
    // Leaves without a message: the button is disabled for these two codes and the double click is
    // filtered, so this only stops a direct call.
    if (code == u"G" || code == u"N") return;
    brancher();
    // Emptied before the reading, so that a field the reading does not set cannot keep the value
    // of the qualifier edited before.
    m_etat.depassement = ChampsM_MODSUP{};
    if (LireDepassement(m_ctx.bases.BaseGroupe, code, m_etat.depassement) == LectureLigne::TableIllisible)
        m_ctx.ihm().message({QStringLiteral("Impossible d'accéder à la table 'Depassements'."),
                             QStringLiteral("Mise à jour d'un dépassement"), Icone::Exclamation, Boutons::OK,
                             0});
    m_etat.depassement.Tag = QStringLiteral("L");
    // The list of codes is handed over for a change as well as for a creation; modifierActe does
    // not do so for acts.
    m_etat.codesListe = fpListe_suppl->codes();
    OuvrirFenetreCommune(m_ctx, QStringLiteral("M_MODSUP"));
}

// Works like supprimerActe, on the table of qualifiers. The lock on G and N rests on the button
// state set by selectionDepassements.
void M_CODACT::supprimerDepassement() {
    const int ligne = fpListe_suppl->ligneChoisie();
    if (ligne < 0) {
        m_ctx.ihm().message({QStringLiteral("Aucun dépassement n'a été sélectionné..."),
                             QStringLiteral("Attention !!"), Icone::Exclamation, Boutons::OK, 0});
        return;
    }
    const QString code = fpListe_suppl->cellule(ligne, 0);
    const QString question = QStringLiteral("Confirmez-vous la suppression du dépassement \r\n") + code +
                             QStringLiteral(" : ") + fpListe_suppl->cellule(ligne, 1);
    if (m_ctx.ihm().message({question, QStringLiteral("Suppression d'un dépassement"), Icone::Question,
                             Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return;
    // Again only a deletion reported as done removes the line, so the grid does not hide a
    // qualifier that is still stored.
    switch (SupprimerLigne(m_ctx.bases, kTableDepassements, code)) {
    case Suppression::Supprimee:
        fpListe_suppl->supprimerLigne(ligne);
        break;
    case Suppression::Absente:
        break;
    case Suppression::Echec:
        m_ctx.ihm().message({QStringLiteral("Impossible de mettre à jour à la table 'Depassements'."),
                             QStringLiteral("Suppression de dépassement"), Icone::Exclamation, Boutons::OK,
                             0});
        break;
    }
}
