#include "payments/ui/valid_pmts.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Gestionnaires.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "payments/ui/Controles.h"
#include "receipts/EtatRecettes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

QLineEdit* zone(QWidget* parent, const char* nom, int x, int y, int l, bool verrouillee = true) {
    QLineEdit* z = zonePaiement(parent, nom, x, y, l);
    z->setReadOnly(verrouillee);
    return z;
}

} // namespace

void ListePmts::choisirLigne(int ligne) {
    if (ligne < 0 || ligne >= rowCount())
        clearSelection(), setCurrentCell(-1, -1);
    else
        selectRow(ligne);
}

valid_pmts::valid_pmts(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("valid_pmts"));
    setWindowTitle(m_e.titre);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_onglets = new QTabWidget(this);
    m_onglets->setObjectName(QStringLiteral("SSTab1"));
    m_onglets->setGeometry(twips(120), twips(120), twips(8700), twips(4500));
    auto* fs = new QWidget;
    m_onglets->addTab(fs, QStringLiteral("&Feuille de soins"));

    etiquettePaiement(fs, QStringLiteral("Date :"), 120, 180, 1200);
    m_date = zone(fs, "FSdate", 1350, 180, 1300);
    etiquettePaiement(fs, QStringLiteral("Cotation :"), 2700, 180, 1000);
    m_cotation = zone(fs, "FScotation", 3700, 180, 4700);
    etiquettePaiement(fs, QStringLiteral("Honoraires :"), 120, 600, 1200);
    m_honoraires = zone(fs, "FShonoraires", 1350, 600, 1300);
    etiquettePaiement(fs, QStringLiteral("Reste dû :"), 2700, 600, 1000);
    m_aRegler = zone(fs, "FSaRegler", 3700, 600, 1300);

    etiquettePaiement(fs, QStringLiteral("Paiement :"), 120, 1020, 1000);
    m_liste = new ListePmts(0, 3, fs);
    m_liste->setObjectName(QStringLiteral("fpListPmt"));
    m_liste->setGeometry(twips(120), twips(1320), twips(5600), twips(2700));
    m_liste->setHorizontalHeaderLabels(
        {QStringLiteral("Montant "), QStringLiteral("Mode paiement"), QStringLiteral("Nom du payeur")});
    m_liste->verticalHeader()->hide();
    m_liste->horizontalHeader()->setStretchLastSection(true);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_liste, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_miseAJour) return;
        m_e.selection = m_liste->currentRow();
        m_suppr->setEnabled(BoutonSupprActif(m_e));
    });

    auto* cadre = new QGroupBox(QStringLiteral(" Mode de paiement "), fs);
    cadre->setGeometry(twips(5900), twips(1020), twips(2600), twips(2300));
    auto* groupe = new QButtonGroup(this);
    const char* const libelles[5] = {"Chèque", "Carte bancaire", "Espèces", "Gratuit", "Autre"};
    for (int i = 0; i < 5; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(libelles[i]), cadre);
        o->setObjectName(QStringLiteral("OptModeRegl_%1").arg(i));
        o->setGeometry(twips(180), twips(300 + i * 330), twips(2200), twips(300));
        groupe->addButton(o, i);
        connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche && !m_miseAJour) optionChoisie(i);
        });
        m_options[static_cast<std::size_t>(i)] = o;
    }
    m_options[4]->hide();
    m_multiples = new QCheckBox(QStringLiteral("Multiples"), cadre);
    m_multiples->setObjectName(QStringLiteral("ChkMultiples"));
    m_multiples->setGeometry(twips(180), twips(1650), twips(2200), twips(300));
    connect(m_multiples, &QCheckBox::toggled, this, [this](bool coche) {
        if (!m_miseAJour) multiplesChange(coche);
    });
    m_ajout = new QPushButton(QStringLiteral("+"), fs);
    m_ajout->setObjectName(QStringLiteral("btAjout"));
    m_ajout->setToolTip(QStringLiteral("Ajouter un paiement partiel des honoraires"));
    m_ajout->setGeometry(twips(5900), twips(3450), twips(600), twips(450));
    connect(m_ajout, &QPushButton::clicked, this, [this] {
        lire();
        AjouterPaiementPartiel(m_e, services());
        afficher();
    });
    m_suppr = new QPushButton(QStringLiteral("-"), fs);
    m_suppr->setObjectName(QStringLiteral("btSuppr"));
    m_suppr->setToolTip(QStringLiteral("Supprimer le paiement partiel sélectionné"));
    m_suppr->setGeometry(twips(6600), twips(3450), twips(600), twips(450));
    connect(m_suppr, &QPushButton::clicked, this, [this] {
        lire();
        SupprimerPaiementPartiel(m_e, services());
        afficher();
    });

    m_labelTropPercu = etiquettePaiement(this, QStringLiteral("Trop perçu :"), 120, 4800, 1200);
    m_tropPercu = zone(this, "txtTropPercu", 1320, 4800, 1400, false);
    m_tropPercu->setMaxLength(20);
    m_tropPercu->setAlignment(Qt::AlignCenter);
    m_labelTotal = etiquettePaiement(this, QStringLiteral("Montant total à régler :"), 2900, 4800, 2100);
    m_total = zone(this, "MontantRegle", 5000, 4800, 1900);
    QFont gras = m_total->font();
    gras.setBold(true);
    m_total->setFont(gras);
    m_total->setStyleSheet(QStringLiteral("color: blue"));

    auto* okb = new QPushButton(QStringLiteral("&OK"), this);
    okb->setObjectName(QStringLiteral("OKButton"));
    okb->setDefault(true);
    okb->setGeometry(twips(7100), twips(4800), twips(1700), twips(375));
    connect(okb, &QPushButton::clicked, this, [this] { ok(); });
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("btAnnuler"));
    annuler->setGeometry(twips(7100), twips(5250), twips(1700), twips(375));
    connect(annuler, &QPushButton::clicked, this, &valid_pmts::reject);
    setFixedSize(twips(9000), twips(5800));
}

ServicesValidPmts valid_pmts::services() {
    ServicesValidPmts s{
        {Recettes(m_ctx), m_ctx.bases, m_ctx.requete, m_ctx.horloge, m_ctx.ihm(), m_ctx.communs}, {}};
    // The card payment is a procedure of its own, run by name: its answer
    // B_PCB.REP tells the host of the debit, the run's own stays.
    if (PaiementCarteNomme paiement = PaiementCarteParNom(m_ctx))
        s.paiementCarte = [paiement](Montant carte, Montant total, std::int16_t monnaie) -> std::int16_t {
            return static_cast<std::int16_t>(paiement(carte, total, monnaie).value_or(-1));
        };
    return s;
}

std::int32_t valid_pmts::AfficheEtRetourneIdFsoin() {
    // The loading, once the opener has set the inputs.
    ChargerValidPmts(m_e, services());
    m_charge = true;
    afficher();
    m_ctx.ihm().fenetre(*this);
    return m_e.IdFsoin;
}

void valid_pmts::premiereActivation() {
    ActiverValidPmts(m_e, services());
    afficher();
}

void valid_pmts::lire() {
    m_e.txtTropPercu = m_tropPercu->text();
    m_e.selection = m_liste->currentRow();
}

void valid_pmts::afficher() {
    m_miseAJour = true;
    const EntreesPaiementFS& in = m_e.entrees;
    if (!m_e.ongletImpayes && m_onglets->count() > 1) m_onglets->removeTab(1);
    m_date->setText(FormatJJMMAAAA(in.DateFSPmt));
    m_cotation->setText(in.CotationFSPmt);
    m_honoraires->setText(FormatMontant2(in.HonorairesFSPmt));
    m_aRegler->setText(FormatMontant2(in.MontantARegler));
    m_liste->setRowCount(0);
    for (const LignePaiementFS& l : m_e.lignes) {
        const int r = m_liste->rowCount();
        m_liste->insertRow(r);
        const QStringList cellules = CellulesLigne(l);
        for (int c = 0; c < cellules.size(); ++c) {
            auto* item = new QTableWidgetItem(cellules[c]);
            item->setBackground(QColor(QRgb(l.couleur)));
            m_liste->setItem(r, c, item);
        }
    }
    m_liste->choisirLigne(m_e.selection);
    m_multiples->setChecked(m_e.multiples);
    for (int i = 0; i < 4; ++i)
        m_options[static_cast<std::size_t>(i)]->setEnabled(!m_e.multiples);
    if (m_e.ModeReglementChoisi >= 0 && m_e.ModeReglementChoisi <= 4)
        m_options[static_cast<std::size_t>(m_e.ModeReglementChoisi)]->setChecked(true);
    m_ajout->setVisible(m_e.multiples);
    m_suppr->setVisible(m_e.multiples);
    m_ajout->setEnabled(BoutonAjoutActif(m_e));
    m_suppr->setEnabled(BoutonSupprActif(m_e));
    m_labelTropPercu->setVisible(m_e.tropPercuVisible);
    m_tropPercu->setVisible(m_e.tropPercuVisible);
    m_tropPercu->setText(m_e.txtTropPercu);
    if (m_e.tropPercuVisible) {
        QString tip = QStringLiteral("Trop perçu pour le dossier N° ") + m_e.NumDossierTexte;
        if (!in.NomPatientPmt.isEmpty()) tip += QStringLiteral(" (") + in.NomPatientPmt + u')';
        m_tropPercu->setToolTip(tip);
    } else {
        m_labelTotal->move(m_labelTropPercu->pos());
        m_total->move(m_labelTotal->x() + m_labelTotal->width(), m_total->y());
    }
    m_total->setText(TexteMontantRegle(m_e, m_ctx.requete));
    m_miseAJour = false;
}

void valid_pmts::optionChoisie(int option) {
    lire();
    ChoisirModeReglement(m_e, services(), static_cast<std::int16_t>(option));
    afficher();
}

void valid_pmts::multiplesChange(bool coche) {
    lire();
    ChangerMultiples(m_e, services(), coche);
    // No option stands chosen once the entry mode changed.
    m_miseAJour = true;
    for (QRadioButton* o : m_options) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    m_miseAJour = false;
    afficher();
}

void valid_pmts::ok() {
    lire();
    const IssueValidPmts issue = ValiderPmts(m_e, services());
    afficher();
    if (issue == IssueValidPmts::Fermee) done(QDialog::Accepted);
}

void valid_pmts::reject() {
    if (m_ferme || m_e.ValidationFaite) return done(QDialog::Rejected);
    lire();
    if (AnnulerValidPmts(m_e, services())) done(QDialog::Rejected);
}

void valid_pmts::done(int r) {
    if (!m_ferme && m_charge) {
        m_ferme = true;
        FermerValidPmts(services());
    }
    FenetreActivee::done(r);
}
