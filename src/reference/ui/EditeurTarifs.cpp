/*
 * Builds the half that two tariff editors have in common: a framed pair of dated tariffs, an Ok
 * and cancel row, and the rules that run when a box is left. A derived editor calls poserTarifs
 * first and poserBoutons after it, since reglesTarifs, run from poserBoutons, needs the five boxes
 * and bouton_retour to exist. Values travel through TarifsSaisis: afficherTarifs writes it to the
 * boxes and lireTarifs reads them back. The handlers share m_affichage, which silences them while
 * boxes are filled, and m_etat, the state reached through TablesActes. The derived valider
 * supplies the check, and conclure turns its result into a closed window or a moved focus.
 */
#include "reference/ui/EditeurTarifs.h"

#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"
#include "common/ui/ChampSaisie.h"
#include "reference/CodesActes.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

EditeurTarifs::EditeurTarifs(ContexteExecution& ctx, const QString& nom, const QString& titre,
                             QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_etat(TablesActes(ctx)) {
    setObjectName(nom);
    setWindowTitle(titre);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_colonne = new QVBoxLayout(this);
    // The window takes its layout's size hint, so it follows whatever the derived editor adds and
    // cannot be resized by hand.
    m_colonne->setSizeConstraint(QLayout::SetFixedSize);
}

void EditeurTarifs::poserTarifs(const QString& titre, const QString& titreDate, const QString& libelleBase) {
    Frame2 = new QGroupBox(titre + LibelleMonnaie(1, -1, m_ctx.requete), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    saisie_montant = new ChampSaisie(Frame2, "saisie_montant");
    saisie_base = new ChampSaisie(Frame2, "saisie_base");
    Frame3 = new QGroupBox(titreDate, Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    DateApplication = new ChampSaisie(Frame3, "DateApplication", 10);
    saisie_montant2 = new ChampSaisie(Frame3, "saisie_montant2");
    saisie_base2 = new ChampSaisie(Frame3, "saisie_base2");
    auto* f2 = new QFormLayout;
    f2->addRow(QStringLiteral("&Montant facturé :"), saisie_montant);
    f2->addRow(libelleBase, saisie_base);
    auto* f3 = new QFormLayout(Frame3);
    f3->addRow(QString(), DateApplication);
    f3->addRow(QStringLiteral("Montant facturé :"), saisie_montant2);
    // The same caption serves both tariffs, but the ampersand is taken out here: two labels with
    // one shortcut would make the key ambiguous.
    f3->addRow(QString(libelleBase).remove(u'&'), saisie_base2);
    auto* g2 = new QHBoxLayout(Frame2);
    g2->addLayout(f2);
    g2->addWidget(Frame3);
    m_colonne->addWidget(Frame2);
}

QPushButton* EditeurTarifs::poserBoutons(const char* nomOk) {
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QString::fromLatin1(nomOk));
    ok->setDefault(true);
    bouton_retour = new QPushButton(QStringLiteral("&Annuler"), this);
    bouton_retour->setObjectName(QStringLiteral("bouton_retour"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(bouton_retour);
    m_colonne->addLayout(boutons);
    // Set only now because the rules are handed bouton_retour, which has just been created.
    reglesTarifs();
    connect(ok, &QPushButton::clicked, this, &EditeurTarifs::valider);
    connect(bouton_retour, &QPushButton::clicked, this, &QDialog::reject);
    return ok;
}

void EditeurTarifs::reglesTarifs() {
    RegleDateLue(DateApplication, m_ctx, bouton_retour,
                 QStringLiteral("Date d'application du deuxième tarif"));
    for (ChampSaisie* c : {saisie_montant, saisie_montant2}) {
        ControleMontant(c, m_ctx, bouton_retour);
        connect(c, &ChampSaisie::sortie, this, [this, c] {
            if (!m_affichage) c->setText(FormatMontantMonnaieCourante(c->text(), m_ctx.requete));
        });
    }
    // Each base is paired with the billed amount of its own tariff, so leaving the second base
    // never touches the first amount.
    for (const auto& [base, facture] :
         {std::pair{saisie_base, saisie_montant}, std::pair{saisie_base2, saisie_montant2}}) {
        ControleMontant(base, m_ctx, bouton_retour);
        // The pointers are copied into the handler, as the loop's bindings are gone by the time
        // the box is left.
        connect(base, &ChampSaisie::sortie, this, [this, b = base, f = facture] {
            if (m_affichage) return;
            b->setText(FormatMontantMonnaieCourante(b->text(), m_ctx.requete));
            // The billed amount is worked on in a copy that ReporterBase receives, then written
            // back whatever the outcome; the base is formatted first so that the formatted text is
            // what gets carried over.
            QString texte = f->text();
            ReporterBase(b->text(), texte);
            f->setText(texte);
        });
    }
}

void EditeurTarifs::regleCode(ChampSaisie* code, const QString& dejaPris, std::function<bool()> creation) {
    connect(code, &ChampSaisie::sortie, this, [this, code, dejaPris, creation = std::move(creation)] {
        // Leaving towards the return button checks nothing.
        if (m_affichage || QApplication::focusWidget() == bouton_retour) return;
        code->setText(code->text().toUpper());
        // Blanks are ignored only to decide whether the box is empty; the comparison with the list
        // uses the code as it stands. creation is asked at each exit, so the answer follows the
        // editor's present mode.
        if (code->text().trimmed().isEmpty() || !creation()) return;
        if (CodeDansListe(m_etat.codesListe, code->text())) {
            m_ctx.ihm().message({dejaPris, QStringLiteral("Attention"), dialogues::Icone::Exclamation,
                                 dialogues::Boutons::OK, 0});
            code->clear();
        }
    });
}

void EditeurTarifs::afficherTarifs(const TarifsSaisis& t) {
    saisie_base->setText(t.saisie_base);
    saisie_montant->setText(t.saisie_montant);
    saisie_base2->setText(t.saisie_base2);
    saisie_montant2->setText(t.saisie_montant2);
    DateApplication->setText(t.DateApplication);
}

void EditeurTarifs::lireTarifs(TarifsSaisis& t) const {
    t.saisie_base = saisie_base->text();
    t.saisie_montant = saisie_montant->text();
    t.saisie_base2 = saisie_base2->text();
    t.saisie_montant2 = saisie_montant2->text();
    t.DateApplication = DateApplication->text();
}

void EditeurTarifs::conclure(const ResultatEditeur& r) {
    if (r.ferme) {
        accept();
        return;
    }
    // The box is looked up by object name among the window's descendants, so r.focus has to match
    // one of those names; without a match the focus stays where it is.
    if (QWidget* w = findChild<QWidget*>(r.focus)) w->setFocus();
}
