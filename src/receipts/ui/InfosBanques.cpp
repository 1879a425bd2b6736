/*
 * Edits the bank accounts one at a time: the list picks a bank, its key goes into m_cle, and
 * GererBanque moves the fields between the table and the boxes in both directions. A change of
 * text in a box raises m_modifie, whether typed or set by code, so the methods that load the boxes
 * lower it again afterwards. While it is up, changing bank, adding one or leaving by reject first
 * asks whether to save. MAJ_BOutons then brings the buttons and boxes in line with the selection
 * and with that flag.
 */
#include "receipts/ui/InfosBanques.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Parametres.h"
#include "common/ui/Listes.h"
#include "platform/db/BasesOuvertes.h"
#include "receipts/Banques.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Same order as txtLigne: entry 0 fills the holder's name, entries 1 to 4 the address lines Adr1
// to Adr4. Moving an entry here moves the default into another box.
const CodeParametre kDefauts[5] = {CodeParametre::NomPS, CodeParametre::AdressePS1, CodeParametre::AdressePS2,
                                   CodeParametre::VillePS, CodeParametre::VillePS2};

QLineEdit* boite(QWidget* parent, const char* nom) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(nom));
    return b;
}

} // namespace

InfosBanques::InfosBanques(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint),
      m_ctx(ctx) {
    setObjectName(QStringLiteral("InfosBanques"));
    setWindowTitle(QStringLiteral("Banques"));

    auto* cadreBanque = new QGroupBox(QStringLiteral("&Banque "), this);
    cbBanque = new QComboBox(cadreBanque);
    cbBanque->setObjectName(QStringLiteral("cbBanque"));
    cbBanque->setMinimumWidth(260);
    btNouvelleBanque = new QPushButton(cadreBanque);
    btNouvelleBanque->setObjectName(QStringLiteral("btNouvelleBanque"));
    btNouvelleBanque->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    btNouvelleBanque->setToolTip(QStringLiteral("Ajouter une banque"));
    btNouvelleBanque->setAutoDefault(false);
    btSupprimerBanque = new QPushButton(cadreBanque);
    btSupprimerBanque->setObjectName(QStringLiteral("btSupprimerBanque"));
    btSupprimerBanque->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btSupprimerBanque->setToolTip(QStringLiteral("Supprimer la banque sélectionnée"));
    btSupprimerBanque->setAutoDefault(false);
    auto* hb = new QHBoxLayout(cadreBanque);
    hb->addWidget(cbBanque, 1);
    hb->addWidget(btNouvelleBanque);
    hb->addWidget(btSupprimerBanque);

    auto* cadreCoord = new QGroupBox(QStringLiteral("&Coordonnées bancaires "), this);
    txtCodeBanque = boite(cadreCoord, "txtCodeBanque");
    txtCodeGuichet = boite(cadreCoord, "txtCodeGuichet");
    txtNumCompte = boite(cadreCoord, "txtNumCompte");
    auto* gc = new QGridLayout(cadreCoord);
    gc->addWidget(new QLabel(QStringLiteral("Code banque :"), cadreCoord), 0, 0);
    gc->addWidget(txtCodeBanque, 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("Code guichet :"), cadreCoord), 0, 2);
    gc->addWidget(txtCodeGuichet, 0, 3);
    gc->addWidget(new QLabel(QStringLiteral("N° de compte :"), cadreCoord), 1, 0);
    gc->addWidget(txtNumCompte, 1, 1, 1, 3);

    auto* cadreTitulaire = new QGroupBox(QStringLiteral("&Titulaire du compte"), this);
    const char* noms[5] = {"txtLigne1", "txtLigne2", "txtLigne3", "txtLigne4", "txtLigne5"};
    for (int i = 0; i < 5; ++i)
        txtLigne[static_cast<std::size_t>(i)] = boite(cadreTitulaire, noms[i]);
    btCoordDefaut = new QPushButton(QStringLiteral("Défaut"), cadreTitulaire);
    btCoordDefaut->setObjectName(QStringLiteral("btCoordDefaut"));
    btCoordDefaut->setToolTip(QStringLiteral("Renseigner les champs avec les coordonnées par défaut du PS"));
    btCoordDefaut->setAutoDefault(false);
    auto* gt = new QGridLayout(cadreTitulaire);
    gt->addWidget(new QLabel(QStringLiteral("Civilité, Nom,  prénom :"), cadreTitulaire), 0, 0);
    gt->addWidget(txtLigne[0], 0, 1);
    gt->addWidget(btCoordDefaut, 0, 2);
    auto* adresse = new QLabel(QStringLiteral("A&dresse :"), cadreTitulaire);
    adresse->setBuddy(txtLigne[1]);
    gt->addWidget(adresse, 1, 0, Qt::AlignTop);
    for (int i = 1; i < 5; ++i)
        gt->addWidget(txtLigne[static_cast<std::size_t>(i)], i, 1, 1, 2);

    btValiderModifs = new QPushButton(QStringLiteral("&Enregistrer"), this);
    btValiderModifs->setObjectName(QStringLiteral("btValiderModifs"));
    btValiderModifs->setToolTip(
        QStringLiteral("Valider les modifications apportées aux coordonnées bancaires"));
    // Enter saves from anywhere in the window. The other buttons have autoDefault off, otherwise
    // the one holding the focus would take Enter in its place.
    btValiderModifs->setDefault(true);
    OKButton = new QPushButton(QStringLiteral("&Fermer"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btValiderModifs);
    boutons->addWidget(OKButton);

    auto* tout = new QVBoxLayout(this);
    tout->addWidget(cadreBanque);
    tout->addWidget(cadreCoord);
    tout->addWidget(cadreTitulaire);
    tout->addLayout(boutons);

    // Load.
    EtatRecettes& recettes = Recettes(m_ctx);
    OuvrirBasePaiements(recettes, m_ctx.bases, m_ctx.requete, m_ctx.ihm(), true);
    // No box takes more than its field holds: a longer text would be
    // refused by the table and the field left as it was, unsaid.
    const std::pair<QLineEdit*, const char*> largeurs[] = {
        {txtCodeBanque, "CodeBanque"},  {txtCodeGuichet, "CodeGuichet"},
        {txtNumCompte, "NumeroCompte"}, {txtLigne[0], "Titulaire"},
        {txtLigne[1], "Adr1"},          {txtLigne[2], "Adr2"},
        {txtLigne[3], "Adr3"},          {txtLigne[4], "Adr4"}};
    // A width of 0 or less sets no limit, and the box keeps Qt's own maximum. The limit also cuts
    // what setText writes, so a default longer than its field is shortened in the box.
    for (const auto& [b, champ] : largeurs)
        if (const int n = LargeurChampBanque(m_ctx.bases, QString::fromLatin1(champ)); n > 0)
            b->setMaxLength(n);
    remplirListe();

    connect(cbBanque, &QComboBox::currentIndexChanged, this, &InfosBanques::banqueChoisie);
    // textChanged, unlike textEdited, also fires when code fills a box. That lets the default
    // button turn saving on, but any loading of the boxes must put m_modifie back to false
    // afterwards. Connected after the list is filled, and before the first bank is read by
    // premiereActivation.
    for (const auto& [b, champ] : largeurs)
        connect(b, &QLineEdit::textChanged, this, [this] {
            m_modifie = true;
            MAJ_BOutons();
        });
    connect(btNouvelleBanque, &QPushButton::clicked, this, &InfosBanques::nouvelleBanque);
    connect(btSupprimerBanque, &QPushButton::clicked, this, &InfosBanques::supprimerBanque);
    connect(btValiderModifs, &QPushButton::clicked, this, &InfosBanques::validerModifs);
    connect(btCoordDefaut, &QPushButton::clicked, this, &InfosBanques::coordonneesParDefaut);
    connect(OKButton, &QPushButton::clicked, this, &InfosBanques::reject);
    MAJ_BOutons();
}

void InfosBanques::remplirListe() {
    // Without this, clear and the first addItem would change the current index and run
    // banqueChoisie on a half-filled list, possibly with the question about unsaved changes.
    const QSignalBlocker bloque(cbBanque);
    cbBanque->clear();
    if (!m_ctx.bases.BaseCompta.ouverte()) {
        m_ctx.ihm().message({QStringLiteral("Erreur n° : 3024\r\nBase des paiements non ouverte"),
                             QStringLiteral("Lecture de la table 'BANQUES'"), dialogues::Icone::Exclamation,
                             dialogues::Boutons::OK, 0});
        return;
    }
    for (const EntreeBanque& b : ListeBanques(m_ctx.bases, m_ctx.ihm()))
        cbBanque->addItem(b.Libelle, b.IdAuto);
    // Qt selects the first item added to an empty combo box. Going back to -1 leaves the choice to
    // the caller, through choisir.
    cbBanque->setCurrentIndex(-1);
}

// setCurrentIndex emits nothing when the index stays the same, so the bank is then loaded by a
// direct call. For example, choisir(0) after remplirListe goes from -1 to 0 and loads through the
// signal, while choisir(-1) on an empty list takes the direct call.
void InfosBanques::choisir(int index) {
    if (cbBanque->currentIndex() == index)
        banqueChoisie();
    else
        cbBanque->setCurrentIndex(index);
}

void InfosBanques::premiereActivation() {
    m_modifie = false;
    // With lBanqueSelec at -1 the first bank is taken, or no bank when the list is empty;
    // otherwise the bank with that key is looked up in the items' data.
    const int index = lBanqueSelec == -1 ? (cbBanque->count() > 0 ? 0 : -1)
                                         : IndexListeParItemData(*cbBanque, lBanqueSelec);
    choisir(index);
    // Loading the bank has filled the boxes, which counts as a change until the flag is lowered
    // here.
    m_modifie = false;
    MAJ_BOutons();
    db::Recordset parametres;
    if (const db::Erreur e = parametres::OuvrirParametres(m_ctx.bases, parametres); e.echec()) {
        m_ctx.ihm().message({QStringLiteral("Erreur n° : %1\r\n%2").arg(e.numero).arg(e.description),
                             QStringLiteral("Lecture de la table 'PARAMETRES'"),
                             dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
        // The flag keeps the default button off in later calls of MAJ_BOutons. The button is also
        // disabled by hand because MAJ_BOutons has already run above with the flag still true. The
        // defaults stay empty strings, so a new bank then starts with blank lines.
        m_defautsLus = false;
        btCoordDefaut->setEnabled(false);
        return;
    }
    for (int i = 0; i < 5; ++i)
        m_defauts[static_cast<std::size_t>(i)] =
            parametres::LireParametre(m_ctx.bases, kDefauts[i], &parametres);
}

void InfosBanques::MAJ_BOutons() {
    const bool choisie = cbBanque->currentIndex() >= 0;
    btSupprimerBanque->setEnabled(choisie);
    btCoordDefaut->setEnabled(choisie && m_defautsLus);
    QList<QLineEdit*> boites = {txtCodeBanque, txtCodeGuichet, txtNumCompte};
    for (QLineEdit* b : txtLigne)
        boites << b;
    for (QLineEdit* b : boites) {
        b->setEnabled(choisie);
        QPalette p = b->palette();
        // The colour comes from the window's palette, not the box's own, which this loop has
        // already altered; that is how a box gets its normal background back once a bank is
        // chosen.
        p.setColor(QPalette::Base, palette().color(choisie ? QPalette::Base : QPalette::Button));
        b->setPalette(p);
    }
    btValiderModifs->setEnabled(m_modifie);
    btNouvelleBanque->setEnabled(true);
    OKButton->setEnabled(true);
}

// Completes the question with `fin`, which says what is about to happen. On a refusal nothing is
// written and m_modifie stays true: the caller goes on in both cases and must drop the flag itself
// or close the window.
void InfosBanques::DemandeMAJdonnees(const QString& fin) {
    if (m_ctx.ihm().message(
            {QStringLiteral("Enregistrer les modifications effectuées") + fin + QStringLiteral(" ?"),
             QStringLiteral("Données modifiées"), dialogues::Icone::Question, dialogues::Boutons::OuiNon,
             0}) != dialogues::Reponse::Oui)
        return;
    // Written under m_cle, not the list's current item: when called from banqueChoisie the list
    // already shows the next bank, while the boxes still hold the previous one.
    GererBanque(true, m_cle);
    m_modifie = false;
    MAJ_BOutons();
}

// When writing, returns what EcrireBanque gives back, which nouvelleBanque uses as the key of the
// bank to select; a key of -1 is passed for a bank being added. When reading, the boxes end up
// changed, so callers reset m_modifie.
std::int32_t InfosBanques::GererBanque(bool ecrire, std::int32_t cle) {
    if (ecrire) {
        Banque b;
        b.CodeBanque = txtCodeBanque->text();
        b.CodeGuichet = txtCodeGuichet->text();
        b.NumeroCompte = txtNumCompte->text();
        b.Titulaire = txtLigne[0]->text();
        b.Adr1 = txtLigne[1]->text();
        b.Adr2 = txtLigne[2]->text();
        b.Adr3 = txtLigne[3]->text();
        b.Adr4 = txtLigne[4]->text();
        return EcrireBanque(m_ctx.bases, cle, b, m_nouveauLibelle, m_defauts[0]);
    }
    // Emptied before the read, so that a key without a bank leaves blank boxes rather than the
    // fields of the bank shown before.
    txtCodeBanque->clear();
    txtCodeGuichet->clear();
    txtNumCompte->clear();
    for (QLineEdit* b : txtLigne)
        b->clear();
    const std::optional<Banque> b = LireBanque(m_ctx.bases, cle);
    if (!b) return 0;
    txtCodeBanque->setText(b->CodeBanque);
    txtCodeGuichet->setText(b->CodeGuichet);
    txtNumCompte->setText(b->NumeroCompte);
    txtLigne[0]->setText(b->Titulaire);
    txtLigne[1]->setText(b->Adr1);
    txtLigne[2]->setText(b->Adr2);
    txtLigne[3]->setText(b->Adr3);
    txtLigne[4]->setText(b->Adr4);
    return b->IdAuto;
}

void InfosBanques::banqueChoisie() {
    // No selection: only the key is reset. The boxes are left as they are, and MAJ_BOutons, run by
    // the callers, disables them.
    if (cbBanque->currentIndex() < 0) {
        m_cle = -1;
        return;
    }
    // Must come before m_cle is replaced, since the save it offers goes to the bank being left.
    if (m_modifie) DemandeMAJdonnees(QStringLiteral(" avant de sélectionner la nouvelle banque"));
    m_cle = cbBanque->currentData().toInt();
    GererBanque(false, m_cle);
    m_modifie = false;
    MAJ_BOutons();
}

void InfosBanques::nouvelleBanque() {
    DialoguesCommuns& communs = m_ctx.communs;
    ChargerSaisieInfo(communs);
    communs.saisieInfo.sTitreFen = QStringLiteral("Nouvelle banque");
    communs.saisieInfo.sTitrezone = QStringLiteral("Libellé de la banque :");
    // A longer label would be refused by the table: a bank without a name.
    if (const int n = LargeurChampBanque(m_ctx.bases, QStringLiteral("Libelle")); n > 0)
        communs.saisieInfo.iNbCaracteresMaxi = static_cast<std::int16_t>(n);
    const QString libelle = MontrerSaisieInfo(communs).trimmed();
    // A cancelled entry and a label made only of spaces both stop here, before any box or unsaved
    // change has been touched.
    if (libelle.isEmpty()) return;
    m_nouveauLibelle = libelle;
    if (m_modifie)
        DemandeMAJdonnees(QStringLiteral(" pour la banque en cours,\r\navant d'ajouter la nouvelle banque"));
    txtCodeBanque->clear();
    txtCodeGuichet->clear();
    txtNumCompte->clear();
    // The bank is created with the practice's name and address as holder, and with empty account
    // codes, to be completed afterwards.
    for (std::size_t i = 0; i < txtLigne.size(); ++i)
        txtLigne[i]->setText(m_defauts[i]);
    const std::int32_t cle = GererBanque(true, -1);
    remplirListe();
    // Lowered before the selection: filling the boxes raised it, and banqueChoisie would otherwise
    // ask to save a bank that has just been written. The selection then reads the new bank back
    // from the table.
    m_modifie = false;
    choisir(IndexListeParItemData(*cbBanque, cle));
}

void InfosBanques::supprimerBanque() {
    const int index = cbBanque->currentIndex();
    if (index < 0) return;
    if (m_ctx.ihm().message({QStringLiteral("Voulez-vous vraiment supprimer la banque '") +
                                 cbBanque->currentText() + QStringLiteral("' ?"),
                             QStringLiteral("Suppression d'une banque"), dialogues::Icone::Information,
                             dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return;
    SupprimerBanque(m_ctx.bases, cbBanque->itemData(index).toInt());
    // Key 0 serves to blank the boxes of the deleted bank. That raises m_modifie, which is lowered
    // before choisir so that no question is asked about a bank that is gone.
    GererBanque(false, 0);
    remplirListe();
    m_modifie = false;
    m_cle = -1;
    // With no bank left, choisir is skipped: m_cle stays at -1 and MAJ_BOutons disables the boxes
    // and the delete button.
    if (cbBanque->count() > 0) choisir(0);
    MAJ_BOutons();
}

void InfosBanques::validerModifs() {
    if (cbBanque->currentIndex() < 0) return;
    GererBanque(true, cbBanque->currentData().toInt());
    m_modifie = false;
    MAJ_BOutons();
}

void InfosBanques::coordonneesParDefaut() {
    // Only the boxes change, through textChanged, which enables the save button when a line really
    // differs. Nothing reaches the table until the user saves.
    for (std::size_t i = 0; i < txtLigne.size(); ++i)
        txtLigne[i]->setText(m_defauts[i]);
}

// Whatever the answer, the window closes; a refusal drops the changes.
void InfosBanques::reject() {
    if (m_modifie) DemandeMAJdonnees(QStringLiteral(", avant de fermer"));
    done(QDialog::Rejected);
}

void InfosBanques::closeEvent(QCloseEvent* e) {
    e->accept();
    // Calls done directly: QDialog's own closeEvent goes through reject, which would ask about the
    // changes.
    done(QDialog::Rejected);
}
