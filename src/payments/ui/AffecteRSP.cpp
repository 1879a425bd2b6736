/*
 * Presents the care sheets that may match an announced payment, with three options: assign the
 * payment to them, create a new receipt, or ignore it. The constructor lays out the controls; the
 * first activation reads entrees, so the opener must fill it beforehand, then searches for
 * candidates and checks a starting option. The radio buttons write iOptionChoisie as they change,
 * while OK passes the selected candidates to ValiderAffectationRSP and publishes sIdsFS and
 * bValidation if the checks pass.
 */
#include "payments/ui/AffecteRSP.h"

#include "common/ContexteExecution.h"
#include "common/ui/FenetresCommunes.h"
#include "common/ui/Listes.h"
#include "receipts/EtatRecettes.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QPushButton>
#include <QRadioButton>

QString ListeOperationsRSP::lignes() const {
    return LignesChoisies(*this);
}

void ListeOperationsRSP::choisirLignes(const QString& lignes) {
    ChoisirLignes(*this, lignes);
}

AffecteRSP::AffecteRSP(ContexteExecution& ctx, QWidget* parent) : FenetreActivee(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("AffecteRSP"));
    setWindowTitle(QStringLiteral("Traitement d'information comptable"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const char* const libelles[3] = {
        "Affecter au règlement Tiers Payant de la facture ci-dessous :",
        "Générer une nouvelle recette en comptabilité ( ne concerne pas une feuille de soins )",
        "Ignorer cette recette ( déjà prise en compte en comptabilité )"};
    auto* groupe = new QButtonGroup(this);
    const int y[3] = {120, 2900, 3250};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(libelles[i]), this);
        o->setObjectName(QStringLiteral("OpAffect_%1").arg(i));
        o->setGeometry(twips(120), twips(y[i]), twips(7600), twips(300));
        groupe->addButton(o, i);
        // A change of option toggles two buttons, the one released and the one checked; acting on
        // coche alone keeps the released button from writing its own index.
        connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche) choisirOption(i);
        });
        m_options[static_cast<std::size_t>(i)] = o;
    }
    m_liste = new ListeOperationsRSP(0, 6, this);
    m_liste->setObjectName(QStringLiteral("lstOperations"));
    m_liste->setGeometry(twips(360), twips(480), twips(7400), twips(2300));
    m_liste->setHorizontalHeaderLabels(EnTetesCandidatsRSP());
    // The hidden columns 0 and 1 are still filled, so the position of a text in cellules() stays
    // equal to its column number.
    m_liste->setColumnHidden(0, true);
    m_liste->setColumnHidden(1, true);
    m_liste->verticalHeader()->hide();
    m_liste->horizontalHeader()->setStretchLastSection(true);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->setSelectionMode(QAbstractItemView::MultiSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setColumnWidth(2, twips(1100));
    m_liste->setColumnWidth(3, twips(2900));
    m_liste->setColumnWidth(4, twips(1900));

    auto* okb = new QPushButton(QStringLiteral("OK"), this);
    okb->setObjectName(QStringLiteral("OKButton"));
    okb->setDefault(true);
    okb->setGeometry(twips(4600), twips(3700), twips(1500), twips(375));
    connect(okb, &QPushButton::clicked, this, [this] { ok(); });
    auto* annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("CancelButton"));
    annuler->setGeometry(twips(6250), twips(3700), twips(1500), twips(375));
    connect(annuler, &QPushButton::clicked, this, &AffecteRSP::reject);
    setFixedSize(twips(7900), twips(4250));
}

void AffecteRSP::premiereActivation() {
    // Pending events, painting among them, are handled before the search holds this thread.
    QCoreApplication::processEvents();
    m_liste->setRowCount(0);
    QString erreur;
    const std::optional<QList<CandidatRSP>> candidats =
        ChercherCandidatsRSP(Recettes(m_ctx), m_ctx.bases, entrees, &erreur);
    // A failed search that gives no error text passes silently; with or without a message, the
    // window goes on with an empty list.
    if (!candidats && !erreur.isEmpty())
        m_ctx.ihm().message({erreur, QStringLiteral("Lecture table FSOINS"), dialogues::Icone::Exclamation,
                             dialogues::Boutons::OK, 0});
    m_candidats = candidats.value_or(QList<CandidatRSP>{});
    for (const CandidatRSP& c : m_candidats) {
        const int r = m_liste->rowCount();
        m_liste->insertRow(r);
        const QStringList cellules = c.cellules();
        for (int i = 0; i < cellules.size(); ++i)
            m_liste->setItem(r, i, new QTableWidgetItem(cellules[i]));
    }
    // Without candidates, option 0 is disabled and option 1 is checked instead. setChecked reaches
    // choisirOption through toggled, which sets iOptionChoisie and reads m_candidats, so the
    // candidates must be stored first.
    const bool vide = m_candidats.isEmpty();
    m_liste->setEnabled(!vide);
    m_options[0]->setEnabled(!vide);
    m_options[vide ? 1 : 0]->setChecked(true);
    if (m_candidats.size() > 10) m_liste->setColumnWidth(3, m_liste->columnWidth(3) - twips(3 * 15));
    m_options[vide ? 1 : 0]->setFocus();
}

void AffecteRSP::choisirOption(int option) {
    // Disabling the list does not clear its selection: rows picked under option 0 are found again
    // when the user comes back to it.
    m_liste->setEnabled(option == option_rsp::Affecter && !m_candidats.isEmpty());
    iOptionChoisie = static_cast<std::int16_t>(option);
}

void AffecteRSP::ok() {
    // Row r stands for m_candidats[r], because the rows were inserted in that order; sorting the
    // table would break this link. Rows 0 and 2 selected give candidates 0 and 2, whichever option
    // is checked.
    QList<CandidatRSP> choisis;
    for (int r = 0; r < m_candidats.size(); ++r)
        if (m_liste->selectionModel()->isRowSelected(r)) choisis << m_candidats[r];
    const ValidationRSP v = ValiderAffectationRSP(entrees, iOptionChoisie, choisis);
    if (!v.messageAucuneSelection.isEmpty()) {
        m_ctx.ihm().message({v.messageAucuneSelection, windowTitle(), dialogues::Icone::Information,
                             dialogues::Boutons::OK, 0});
        return;
    }
    if (!v.fermer) return;
    if (!v.question.isEmpty() &&
        m_ctx.ihm().message({v.question, windowTitle(), dialogues::Icone::Question,
                             dialogues::Boutons::OKAnnuler, 0}) != dialogues::Reponse::OK)
        return;
    // Reached after every refusal has returned, so a cancelled window leaves bValidation false.
    // iOptionChoisie has already followed the buttons by then and does not by itself prove a
    // validation.
    sIdsFS = v.sIdsFS;
    bValidation = true;
    accept();
}
