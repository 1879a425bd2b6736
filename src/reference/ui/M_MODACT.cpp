#include "reference/ui/M_MODACT.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/DialoguesCommuns.h"
#include "common/MonnaieCourante.h"
#include "common/ui/ChampSaisie.h"
#include "reference/CodesActes.h"
#include "reference/ui/ControlesReference.h"
#include "tariff/ActesAutorises.h"
#include "tariff/ServicesReglementation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

template <class W> W* nomme(W* w, const char* nom) {
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

ChampSaisie* champ(QWidget* parent, const char* nom, int longueur = 0) {
    auto* c = nomme(new ChampSaisie(parent), nom);
    if (longueur > 0) c->setMaxLength(longueur);
    return c;
}

} // namespace

M_MODACT::M_MODACT(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_etat(TablesActes(ctx)) {
    setObjectName(QStringLiteral("M_MODACT"));
    setWindowTitle(QStringLiteral("Gestion des codes actes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Code Acte :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    saisie_acte = champ(this, "saisie_acte", 4);
    saisie_acte->setMaximumWidth(80);
    TxtMajoration = nomme(new QLineEdit(this), "TxtMajoration");
    TxtMajoration->setAlignment(Qt::AlignCenter);
    TxtMajoration->setMaxLength(40);
    TxtMajoration->setEnabled(false);
    TxtMajoration->hide();
    auto* haut = new QHBoxLayout;
    haut->addWidget(Label1);
    haut->addWidget(saisie_acte);
    haut->addStretch();
    haut->addWidget(TxtMajoration, 1);

    Frame1 = nomme(new QGroupBox(QStringLiteral("Définition "), this), "Frame1");
    Lettre_Clef_Code = nomme(new QComboBox(Frame1), "Lettre_Clef_Code");
    Liste_Acte = nomme(new QComboBox(Frame1), "Liste_Acte");
    Liste_Acte->setMinimumWidth(300);
    Complement = nomme(new QComboBox(Frame1), "Complement");
    saisie_libelle = champ(Frame1, "saisie_libelle", 40);
    Saisie_Rapide = nomme(
        new QCheckBox(QStringLiteral("Saisie directe, sans affichage de la fenêtre d'ajout d'acte"), Frame1),
        "Saisie_Rapide");
    Saisie_Rapide->setToolTip(QStringLiteral(
        "Cocher cette case pour éviter l'affichage de la fenêtre de saisie lors de l'ajout de cet acte"));
    Forcage_Specialite = nomme(
        new QCheckBox(QStringLiteral("Forçage de la compatibilité par rapport à la spécialité"), Frame1),
        "Forcage_Specialite");
    auto* g1 = new QGridLayout(Frame1);
    const auto etiquette = [this](const QString& texte, QWidget* pour) {
        auto* l = new QLabel(texte, Frame1);
        l->setBuddy(pour);
        return l;
    };
    g1->addWidget(etiquette(QStringLiteral("Lettre &Clef :"), Lettre_Clef_Code), 0, 0);
    g1->addWidget(Lettre_Clef_Code, 0, 1);
    g1->addWidget(Liste_Acte, 0, 2);
    g1->addWidget(etiquette(QStringLiteral("Complément Clef :"), Complement), 1, 0);
    g1->addWidget(Complement, 1, 1, 1, 2);
    g1->addWidget(etiquette(QStringLiteral("&Libellé :"), saisie_libelle), 2, 0);
    g1->addWidget(saisie_libelle, 2, 1, 1, 2);
    g1->addWidget(Saisie_Rapide, 3, 0, 1, 3);
    g1->addWidget(Forcage_Specialite, 4, 0, 1, 3);

    Frame2 = nomme(new QGroupBox(QStringLiteral("Tarifs en ") + LibelleMonnaie(1, -1, ctx.requete), this),
                   "Frame2");
    saisie_montant = champ(Frame2, "saisie_montant");
    saisie_base = champ(Frame2, "saisie_base");
    Frame3 = nomme(new QGroupBox(QStringLiteral("A partir &du :     "), Frame2), "Frame3");
    DateApplication = champ(Frame3, "DateApplication", 10);
    saisie_montant2 = champ(Frame3, "saisie_montant2");
    saisie_base2 = champ(Frame3, "saisie_base2");
    auto* f2 = new QFormLayout;
    f2->addRow(QStringLiteral("&Montant facturé :"), saisie_montant);
    f2->addRow(QStringLiteral("&Base Remboursement :"), saisie_base);
    auto* f3 = new QFormLayout(Frame3);
    f3->addRow(QString(), DateApplication);
    f3->addRow(QStringLiteral("Montant facturé :"), saisie_montant2);
    f3->addRow(QStringLiteral("Base Remboursement :"), saisie_base2);
    auto* g2 = new QHBoxLayout(Frame2);
    g2->addLayout(f2);
    g2->addWidget(Frame3);

    bouton_validation = nomme(new QPushButton(QStringLiteral("&Ok"), this), "bouton_validation");
    bouton_validation->setDefault(true);
    bouton_retour = nomme(new QPushButton(QStringLiteral("&Annuler"), this), "bouton_retour");
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(bouton_validation);
    boutons->addWidget(bouton_retour);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addLayout(haut);
    l->addWidget(Frame1);
    l->addWidget(Frame2);
    l->addLayout(boutons);

    // Load: the complements and the nomenclature.
    Complement->addItems(kComplements);
    ChargerNomenclature(ctx.bases.BaseDico, ctx.ihm(), m_etat.acte);

    connect(Lettre_Clef_Code, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_affichage && i >= 0) Liste_Acte->setCurrentIndex(i);
    });
    connect(Liste_Acte, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_affichage && i >= 0) Lettre_Clef_Code->setCurrentIndex(i);
    });
    saisie_libelle->installEventFilter(this);
    connect(saisie_acte, &ChampSaisie::sortie, this, [this] {
        if (m_affichage) return;
        saisie_acte->setText(saisie_acte->text().toUpper());
        if (saisie_acte->text().trimmed().isEmpty() || m_etat.ModeTableActes != kCreationLigne) return;
        if (CodeDansListe(m_etat.codesListe, saisie_acte->text())) {
            m_ctx.ihm().message({QStringLiteral("Création impossible car ce code acte existe déjà "),
                                 QStringLiteral("Attention"), dialogues::Icone::Exclamation,
                                 dialogues::Boutons::OK, 0});
            saisie_acte->clear();
        }
    });
    ReglesTarifs(ctx, saisie_montant, saisie_base, DateApplication, saisie_montant2, saisie_base2,
                 bouton_retour, m_affichage);
    connect(bouton_validation, &QPushButton::clicked, this, &M_MODACT::valider);
    connect(bouton_retour, &QPushButton::clicked, this, &QDialog::reject);
}

void M_MODACT::premiereActivation() {
    PlacerLettreClef(m_etat.acte);
    afficher();
    const QString tag = m_etat.acte.Tag;
    if (tag == u"L")
        saisie_libelle->setFocus();
    else if (tag == u"A")
        saisie_acte->setFocus();
    else if (tag == u"M")
        saisie_montant->setFocus();
}

bool M_MODACT::eventFilter(QObject* objet, QEvent* e) {
    // Entering an empty label proposes the nomenclature's.
    if (objet == saisie_libelle && e->type() == QEvent::FocusIn && saisie_libelle->text().isEmpty() &&
        Liste_Acte->currentIndex() >= 0)
        saisie_libelle->setText(Liste_Acte->currentText());
    return FenetreActivee::eventFilter(objet, e);
}

void M_MODACT::afficher() {
    m_affichage = true;
    const ChampsM_MODACT& c = m_etat.acte;
    saisie_acte->setText(c.saisie_acte);
    saisie_acte->setEnabled(c.saisie_acteActif);
    saisie_libelle->setText(c.saisie_libelle);
    saisie_libelle->setEnabled(c.saisie_libelleActif);
    saisie_base->setText(c.saisie_base);
    saisie_montant->setText(c.saisie_montant);
    saisie_base2->setText(c.saisie_base2);
    saisie_montant2->setText(c.saisie_montant2);
    DateApplication->setText(c.DateApplication);
    {
        const QSignalBlocker b1(Lettre_Clef_Code);
        const QSignalBlocker b2(Liste_Acte);
        Lettre_Clef_Code->clear();
        Lettre_Clef_Code->addItems(c.Lettre_Clef_Code);
        Liste_Acte->clear();
        Liste_Acte->addItems(c.Liste_Acte);
        Lettre_Clef_Code->setCurrentIndex(c.lettreChoisie);
        Liste_Acte->setCurrentIndex(c.lettreChoisie);
    }
    Complement->setCurrentIndex(c.Complement);
    Saisie_Rapide->setChecked(c.Saisie_Rapide);
    Forcage_Specialite->setChecked(c.Forcage_Specialite);
    Forcage_Specialite->setEnabled(c.Forcage_SpecialiteActif);
    // The reduced layout of a majoration: its label and its two tariffs.
    Label1->setVisible(!c.majoration);
    saisie_acte->setVisible(!c.majoration);
    Frame1->setVisible(!c.majoration);
    TxtMajoration->setVisible(c.majoration);
    TxtMajoration->setText(c.saisie_libelle);
    m_affichage = false;
}

void M_MODACT::lire() {
    ChampsM_MODACT& c = m_etat.acte;
    c.saisie_acte = saisie_acte->text();
    c.saisie_libelle = saisie_libelle->text();
    c.saisie_base = saisie_base->text();
    c.saisie_montant = saisie_montant->text();
    c.saisie_base2 = saisie_base2->text();
    c.saisie_montant2 = saisie_montant2->text();
    c.DateApplication = DateApplication->text();
    c.lettreChoisie = Lettre_Clef_Code->currentIndex();
    c.Complement = Complement->currentIndex();
    c.Saisie_Rapide = Saisie_Rapide->isChecked();
    c.Forcage_Specialite = Forcage_Specialite->isChecked();
}

void M_MODACT::valider() {
    lire();
    ContexteExecution& ctx = m_ctx;
    ServicesEditeurActe s;
    s.existeTable7 = [&ctx](const QString& l) { return ExisteTable7(ctx.bases.BaseDico, l); };
    s.enregistrerTaux = [&ctx](const QString& l, std::int16_t& t) {
        return EnregistrerTauxRemboursement(ctx.bases.BaseDico, ctx.ihm(), l, t);
    };
    const std::int16_t specialite = m_etat.specialite;
    s.prestationAutorisee = [&ctx, specialite](const QString& l) {
        return PrestationAutorisee(ctx.bases.BaseDico, l, specialite);
    };
    s.demander = [&ctx](const QString& titre, const QString& zone, bool chiffres, int longueur) {
        ChargerSaisieInfo(ctx.communs);
        ChampsSaisieInfo& si = ctx.communs.saisieInfo;
        si.sTitreFen = titre;
        si.sTitrezone = zone;
        si.iNbCaracteresMaxi = static_cast<std::int16_t>(longueur);
        si.bChiffresSeulement = chiffres;
        si.bChiffreOuMajuscule = !chiffres;
        si.bStric = !chiffres;
        return MontrerSaisieInfo(ctx.communs);
    };
    const ResultatEditeur r = ValiderActe(m_etat, ctx.bases, ctx.ihm(), ctx.requete, ctx.horloge, s);
    afficher();
    if (r.ferme) {
        accept();
        return;
    }
    if (QWidget* w = findChild<QWidget*>(r.focus)) w->setFocus();
}
