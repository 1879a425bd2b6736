/*
 * Lets the user pick a dossier by date and writes the outcome to a reply file. The date field, its
 * arrow keys and the scroll bar all lead to RemplirListeDossiers, which reads the rows through the
 * one recordset m_fse and keeps the listed date for the reply. The constructor writes a
 * cancellation before anything else can fail, OKButton_Click replaces it with the chosen dossier,
 * and done writes the cancellation again unless that succeeded, then closes the recordset.
 */
#include "dashboard/ui/RechercheDossier.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/FichierReponse.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Dates.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace tableau;

namespace {

const QString kFichierReponse = QStringLiteral("B_RCH.REP");
// Middle of the bar's range of 0 to 32767, which leaves about as many steps in each direction
// before the bar has to be recentred.
constexpr int kMilieu = 16384;

// Relists when an arrow key moved the date: the date field's own rule has
// changed the text by then.
class FlecheRelit : public QObject {
public:
    // The dialog is the QObject parent, so it deletes the filter along with itself.
    FlecheRelit(RechercheDossier* f) : QObject(f), m_f(f) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int touche = static_cast<QKeyEvent*>(e)->key();
        if (touche != Qt::Key_Up && touche != Qt::Key_Down) return false;
        const QString avant = m_f->txtDate->text();
        // Queued so that it runs once the key has been handled, when the new text can be compared
        // with the one captured here. With the dialog as context object, a call still pending when
        // it is destroyed is dropped.
        QMetaObject::invokeMethod(
            m_f,
            [f = m_f, avant] {
                if (f->txtDate->text() != avant) f->RemplirListeDossiers();
            },
            Qt::QueuedConnection);
        // False lets the key go on to the field, which has to change the date itself.
        return false;
    }

private:
    RechercheDossier* m_f;
};

} // namespace

RechercheDossier::RechercheDossier(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("RechercheDossier"));
    setWindowTitle(QStringLiteral("Recherche par date"));
    auto* Frame1 = new QGroupBox(QStringLiteral("&Date"), this);
    txtDate = new ChampSaisie(Frame1);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setRange(0, 32767);
    VScroll1->setFixedHeight(txtDate->sizeHint().height());
    auto* h1 = new QHBoxLayout(Frame1);
    h1->addWidget(txtDate);
    h1->addWidget(VScroll1);
    auto* Frame2 = new QGroupBox(QStringLiteral("Fiches trouvées"), this);
    txtFichesTrouvees = new QLineEdit(Frame2);
    txtFichesTrouvees->setObjectName(QStringLiteral("txtFichesTrouvees"));
    txtFichesTrouvees->setEnabled(false);
    txtFichesTrouvees->setAlignment(Qt::AlignRight);
    auto* h2 = new QHBoxLayout(Frame2);
    h2->addWidget(txtFichesTrouvees);
    auto* Label1 = new QLabel(QStringLiteral("&Liste :"), this);
    Liste = new ListeChoix(4, this);
    Liste->setObjectName(QStringLiteral("ListeDossiers"));
    Label1->setBuddy(Liste);
    Liste->setHorizontalHeaderLabels({QStringLiteral("DateTri"), QStringLiteral("Date"),
                                      QStringLiteral("Dossier"), QStringLiteral("Nom")});
    // The hidden column still holds the YYYYMMDD date, which keeps the dossier number in column 2,
    // where OKButton_Click reads it.
    Liste->setColumnHidden(0, true);
    Liste->setColumnWidth(1, 100);
    Liste->setColumnWidth(2, 90);
    Liste->setMinimumSize(440, 220);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Without this, Cancel would become the default button on taking the focus, and Enter would
    // cancel instead of choosing the row.
    CancelButton->setAutoDefault(false);

    auto* haut = new QHBoxLayout;
    haut->addWidget(Frame1);
    haut->addWidget(Frame2);
    haut->addStretch();
    auto* gauche = new QVBoxLayout;
    gauche->addLayout(haut);
    gauche->addWidget(Label1);
    gauche->addWidget(Liste, 1);
    auto* boutons = new QVBoxLayout;
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    boutons->addStretch();
    auto* tout = new QHBoxLayout(this);
    tout->addLayout(gauche, 1);
    tout->addLayout(boutons);

    // Load. The host never finds an earlier run's dossier: the cancellation
    // stands until a row is chosen.
    EcrireReponse(m_ctx.requete, m_ctx.horloge, {kReponseAnnulationRCH}, kFichierReponse);
    m_majAscenseur = true;
    VScroll1->setValue(kMilieu);
    m_majAscenseur = false;
    txtDate->setText(FormatJJMMAAAA(m_ctx.horloge.aujourdhui()));
    txtFichesTrouvees->setText(QStringLiteral("0"));
    int numero = 0;
    QString description;
    m_tableOuverte = OuvrirFSEParDate(m_ctx.bases.BaseGroupe, m_fse, numero, description);

    // Connected only after the start values are set, so centring the bar above starts no search;
    // the list is filled explicitly at the end.
    connect(VScroll1, &QScrollBar::valueChanged, this, &RechercheDossier::VScroll1_Change);
    connect(Liste, &QTableWidget::itemSelectionChanged, this, &RechercheDossier::MAJ_BoutonOK);
    connect(Liste, &QTableWidget::cellDoubleClicked, this, &RechercheDossier::OKButton_Click);
    connect(OKButton, &QPushButton::clicked, this, &RechercheDossier::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    RegleDate(
        txtDate, m_ctx, CancelButton,
        [this] {
            QString texte = txtDate->text();
            // The check works on a local text that goes back into the field only when the date is
            // accepted, so a refused entry neither rewrites the field nor relists.
            if (AnalyseSaisieDate(texte, QStringLiteral("Date recherchée"), 0, m_ctx.dialogues.get(),
                                  m_ctx.horloge) != kDateAcceptee)
                return;
            txtDate->setText(texte);
            RemplirListeDossiers();
        },
        // An emptied date is no date: its warning is shown.
        true);
    // Installed after the field's rule, so it sees the key first.
    txtDate->installEventFilter(new FlecheRelit(this));

    // The window still opens without the table: the list stays empty and OK disabled, since no row
    // can be chosen.
    if (!m_tableOuverte) {
        MAJ_BoutonOK();
        m_ctx.ihm().information(QStringLiteral("Erreur n° : ") + QString::number(numero) +
                                    QStringLiteral("\r\n") + description,
                                QStringLiteral("Ouverture de la table 'FSE'"), dialogues::Icone::Exclamation);
    } else {
        RemplirListeDossiers();
    }
}

RechercheDossier::~RechercheDossier() = default;

void RechercheDossier::RemplirListeDossiers() {
    Liste->setRowCount(0);
    const QDate date = LireDateAuFormat(txtDate->text().trimmed(), FormatDate::JJMMAAAA);
    if (!m_tableOuverte || !date.isValid()) return;
    // Kept apart from the field, so the reply names the date the rows belong to even if the field
    // has been edited since.
    m_dateRecherche = FormatJJMMAAAA(date);
    const QList<Dossier> dossiers = DossiersDuJour(m_fse, date);
    Liste->setRowCount(static_cast<int>(dossiers.size()));
    for (int i = 0; i < dossiers.size(); ++i) {
        const Dossier& d = dossiers[i];
        const QStringList cellules = {d.DateTri, d.Date, d.Dossier, d.Nom};
        for (int c = 0; c < cellules.size(); ++c)
            Liste->setItem(i, c, new QTableWidgetItem(cellules[c]));
    }
    txtFichesTrouvees->setText(QString::number(dossiers.size()));
    MAJ_BoutonOK();
}

void RechercheDossier::MAJ_BoutonOK() {
    OKButton->setEnabled(Liste->ligneChoisie() >= 0);
}

// The bar serves as a pair of arrows: only the direction of the move counts, not its size. From
// 16384, a move to 16383 seeks the next later date and one to 16385 the nearest earlier date. When
// there is none, the date and the list stay as they are.
void RechercheDossier::VScroll1_Change(int v) {
    // Recentring calls setValue, which re-enters this slot at once through valueChanged; the guard
    // turns that nested call away.
    if (m_majAscenseur) return;
    if (v != m_derniereValeur) {
        // The upper arrow lowers the value: the next later date.
        const QDate d =
            RechercherDateVoisine(m_fse, LireDateAuFormat(txtDate->text().trimmed(), FormatDate::JJMMAAAA),
                                  v < m_derniereValeur ? 1 : 0);
        if (d.isValid()) {
            txtDate->setText(FormatJJMMAAAA(d));
            RemplirListeDossiers();
        }
    }
    // Updated even when no date was found, so the next move is measured from the bar's real
    // position.
    m_derniereValeur = v;
    // At an end the bar could go no further that way, so 0, 1, 32766 and 32767 send it back to the
    // middle. The last value follows, or the next click would be compared with the old end.
    if (v >= 32766 || v <= 1) {
        m_majAscenseur = true;
        m_derniereValeur = kMilieu;
        VScroll1->setValue(kMilieu);
        m_majAscenseur = false;
    }
}

// A double click also lands here, so the choice is checked again. If the reply cannot be written,
// the dialog stays open and the user can retry or cancel.
void RechercheDossier::OKButton_Click() {
    const int ligne = Liste->ligneChoisie();
    if (ligne < 0) return;
    if (!EcrireReponse(m_ctx.requete, m_ctx.horloge,
                       ReponseDossier(m_dateRecherche, Liste->item(ligne, 2)->text()), kFichierReponse))
        return;
    // Must come before accept, which calls done: with the flag still false, done would overwrite
    // the dossier with the cancellation.
    m_reponseEcrite = true;
    accept();
}

// Accepting, cancelling and closing the window all pass through here, so the reply is settled and
// the recordset closed whichever way the user leaves.
void RechercheDossier::done(int r) {
    if (!m_reponseEcrite)
        EcrireReponse(m_ctx.requete, m_ctx.horloge, {kReponseAnnulationRCH}, kFichierReponse);
    m_fse.fermer();
    m_tableOuverte = false;
    QDialog::done(r);
}
