#include "reference/ui/M_MODSUP.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/MonnaieCourante.h"
#include "common/ui/ChampSaisie.h"
#include "reference/CodesActes.h"
#include "reference/ui/ControlesReference.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ChampSaisie* champ(QWidget* parent, const char* nom, int longueur = 0) {
    auto* c = new ChampSaisie(parent);
    c->setObjectName(QString::fromLatin1(nom));
    if (longueur > 0) c->setMaxLength(longueur);
    return c;
}

} // namespace

M_MODSUP::M_MODSUP(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_etat(TablesActes(ctx)) {
    setObjectName(QStringLiteral("M_MODSUP"));
    setWindowTitle(QStringLiteral("Gestion des dépassements"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Frame1 = new QGroupBox(QStringLiteral("Qualificatif de la dépense"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    saisie_code = champ(Frame1, "saisie_code", 4);
    saisie_libelle = champ(Frame1, "saisie_libelle", 40);
    saisie_libelle->setMinimumWidth(260);
    auto* f1 = new QFormLayout(Frame1);
    f1->addRow(QStringLiteral("Code :"), saisie_code);
    f1->addRow(QStringLiteral("Libellé :"), saisie_libelle);

    Frame2 = new QGroupBox(
        QStringLiteral("Tarifs du dépassement associé, en ") + LibelleMonnaie(1, -1, ctx.requete), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    saisie_montant = champ(Frame2, "saisie_montant");
    saisie_base = champ(Frame2, "saisie_base");
    Frame3 = new QGroupBox(QStringLiteral("A partir &du :"), Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    DateApplication = champ(Frame3, "DateApplication", 10);
    saisie_montant2 = champ(Frame3, "saisie_montant2");
    saisie_base2 = champ(Frame3, "saisie_base2");
    auto* f2 = new QFormLayout;
    f2->addRow(QStringLiteral("&Montant facturé :"), saisie_montant);
    f2->addRow(QStringLiteral("&Base Remb.:"), saisie_base);
    auto* f3 = new QFormLayout(Frame3);
    f3->addRow(QString(), DateApplication);
    f3->addRow(QStringLiteral("Montant facturé :"), saisie_montant2);
    f3->addRow(QStringLiteral("Base Remb.:"), saisie_base2);
    auto* g2 = new QHBoxLayout(Frame2);
    g2->addLayout(f2);
    g2->addWidget(Frame3);

    Bouton_Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Validation->setObjectName(QStringLiteral("Bouton_Validation"));
    Bouton_Validation->setDefault(true);
    bouton_retour = new QPushButton(QStringLiteral("&Annuler"), this);
    bouton_retour->setObjectName(QStringLiteral("bouton_retour"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_Validation);
    boutons->addWidget(bouton_retour);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(Frame1);
    l->addWidget(Frame2);
    l->addLayout(boutons);

    // A modification changes only the amounts and the date.
    const bool modification = m_etat.ModeTableActes == kModificationLigne;
    saisie_code->setEnabled(!modification);
    saisie_libelle->setEnabled(!modification);

    connect(saisie_code, &ChampSaisie::sortie, this, [this] {
        if (m_affichage) return;
        saisie_code->setText(saisie_code->text().toUpper());
        if (m_etat.ModeTableActes != kCreationLigne || m_etat.OrigineTableActes != kOrigineCODACT ||
            saisie_code->text().trimmed().isEmpty())
            return;
        if (CodeDansListe(m_etat.codesListe, saisie_code->text())) {
            m_ctx.ihm().message({QStringLiteral("Création impossible car ce dépassement existe déjà "),
                                 QStringLiteral("Attention"), dialogues::Icone::Exclamation,
                                 dialogues::Boutons::OK, 0});
            saisie_code->clear();
        }
    });
    ReglesTarifs(ctx, saisie_montant, saisie_base, DateApplication, saisie_montant2, saisie_base2,
                 bouton_retour, m_affichage);
    connect(Bouton_Validation, &QPushButton::clicked, this, &M_MODSUP::valider);
    connect(bouton_retour, &QPushButton::clicked, this, &QDialog::reject);
}

void M_MODSUP::premiereActivation() {
    afficher();
    const QString tag = m_etat.depassement.Tag;
    if (!saisie_libelle->isEnabled())
        saisie_base->setFocus();
    else if (tag == u"L")
        saisie_libelle->setFocus();
    else if (tag == u"C" && saisie_code->isEnabled())
        saisie_code->setFocus();
    else if (tag.isEmpty())
        saisie_base->setFocus();
}

void M_MODSUP::afficher() {
    m_affichage = true;
    const ChampsM_MODSUP& c = m_etat.depassement;
    saisie_code->setText(c.saisie_code);
    saisie_libelle->setText(c.saisie_libelle);
    saisie_base->setText(c.saisie_base);
    saisie_montant->setText(c.saisie_montant);
    saisie_base2->setText(c.saisie_base2);
    saisie_montant2->setText(c.saisie_montant2);
    DateApplication->setText(c.DateApplication);
    m_affichage = false;
}

void M_MODSUP::lire() {
    ChampsM_MODSUP& c = m_etat.depassement;
    c.saisie_code = saisie_code->text();
    c.saisie_libelle = saisie_libelle->text();
    c.saisie_base = saisie_base->text();
    c.saisie_montant = saisie_montant->text();
    c.saisie_base2 = saisie_base2->text();
    c.saisie_montant2 = saisie_montant2->text();
    c.DateApplication = DateApplication->text();
}

void M_MODSUP::valider() {
    lire();
    const ResultatEditeur r =
        ValiderDepassement(m_etat, m_ctx.bases, m_ctx.ihm(), m_ctx.requete, m_ctx.horloge);
    afficher();
    if (r.ferme) {
        accept();
        return;
    }
    if (QWidget* w = findChild<QWidget*>(r.focus)) w->setFocus();
}
