/*
 * Edits one allowance line through m_s, a SaisieIndemnite that holds the state while the widgets
 * show a copy of it. The constructor builds the widgets, loads m_s from the sheet and displays it;
 * after that a handler takes the typed values with lire, calls a function of the allowance logic
 * and shows the result with afficher. Closing goes through done, which reports an abandon unless
 * validation has succeeded.
 */
#include "caresheet/ui/F_VIT_IDK.h"

#include "caresheet/ui/ControlesDialogues.h"
#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"
#include "foundation/Monnaie.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesTarification.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ctx and the sheet it leads to are held by reference, so both must outlive the dialog.
F_VIT_IDK::F_VIT_IDK(ContexteExecution& ctx, const QString& SelectionIK, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_f(Feuille(ctx)) {
    setObjectName(QStringLiteral("F_VIT_IDK"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* cadreGenres = new QGroupBox(this);
    auto* lGenres = new QVBoxLayout(cadreGenres);
    auto* groupe = new QButtonGroup(this);
    for (std::size_t i = 0; i < Opt_TP.size(); ++i) {
        Opt_TP[i] = new QRadioButton(cadreGenres);
        Opt_TP[i]->setObjectName(QStringLiteral("Opt_TP%1").arg(i));
        // The group makes the buttons exclusive, so one click raises toggled twice: once for the
        // button that goes off, once for the one that comes on.
        groupe->addButton(Opt_TP[i]);
        lGenres->addWidget(Opt_TP[i]);
    }
    const auto montant = [this](QWidget* parent, const char* nom) {
        auto* c = new ChampSaisie(parent);
        c->setObjectName(QString::fromLatin1(nom));
        c->setAlignment(Qt::AlignRight);
        c->definirFiltre([](QChar t, const QString& texte) {
            const std::int16_t garde = FiltreSaisieMontant(static_cast<std::int16_t>(t.unicode()), texte);
            return garde == 0 ? QChar() : QChar(garde);
        });
        // Leaving the field rewrites its text in the currency format, in the widget only; m_s
        // receives it at the next lire.
        connect(c, &ChampSaisie::sortie, this,
                [this, c] { c->setText(FormatMontantMonnaieCourante(c->text(), m_ctx.requete)); });
        return c;
    };
    Frame1 = new QGroupBox(QStringLiteral("Montants "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Mnt1 = montant(Frame1, "Mnt1");
    Mnt2 = montant(Frame1, "Mnt2");
    auto* f1 = new QFormLayout(Frame1);
    f1->addRow(QStringLiteral("&Montant de l'indemnité :"), Mnt1);
    f1->addRow(QStringLiteral("&Base de remboursement :"), Mnt2);
    Frame3 = new QGroupBox(QStringLiteral("A partir &du :      "), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    DateApplication = new ChampSaisie(Frame3);
    DateApplication->setObjectName(QStringLiteral("DateApplication"));
    Mnt12 = montant(Frame3, "Mnt12");
    Mnt22 = montant(Frame3, "Mnt22");
    auto* f3 = new QFormLayout(Frame3);
    f3->addRow(QString(), DateApplication);
    f3->addRow(QStringLiteral("Montant de l'Indemnité :"), Mnt12);
    f3->addRow(QStringLiteral("Base de remboursement :"), Mnt22);
    Bouton_Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Validation->setObjectName(QStringLiteral("Bouton_Validation"));
    Bouton_Validation->setDefault(true);
    Bouton_Annulation = new QPushButton(QStringLiteral("&Annuler"), this);
    Bouton_Annulation->setObjectName(QStringLiteral("Bouton_Annulation"));
    // The rule takes the cancel button, so this call has to come after that button is created.
    controles::regleDateLue(DateApplication, ctx, Bouton_Annulation,
                            QStringLiteral("Date d'application du deuxième tarif"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_Validation);
    boutons->addWidget(Bouton_Annulation);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(cadreGenres);
    principal->addWidget(Frame1);
    principal->addWidget(Frame3);
    principal->addLayout(boutons);

    // Loaded once the widgets exist, as afficher writes to them, and before the radio buttons are
    // connected, so the first display starts no change of kind.
    m_s = ChargerSaisieIndemnite(m_f, SelectionIK, ServicesTarificationDe(ctx));
    setWindowTitle(m_s.titre);
    afficher();
    for (int i = 0; i < 3; ++i)
        connect(Opt_TP[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool coche) {
            // Only the button that comes on counts. Going from kind 0 to kind 2, button 0 reports
            // false and is dropped, then button 2 reports true and i is 2.
            if (m_affichage || !coche) return;
            // Takes the typed amounts first; without it, afficher would put the older values of
            // m_s back over them.
            lire();
            ChoisirGenreIndemnite(m_s, i, ServicesTarificationDe(m_ctx));
            afficher();
        });
    connect(Bouton_Validation, &QPushButton::clicked, this, &F_VIT_IDK::Bouton_Validation_Click);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    // The button texts and the frame title come from m_s and count in the size hint, so the size
    // is fixed after the display.
    adjustSize();
    setFixedSize(sizeHint());
}

// The kind is not read here: it reaches the state as the index passed to ChoisirGenreIndemnite.
void F_VIT_IDK::lire() {
    m_s.Mnt1 = Mnt1->text();
    m_s.Mnt2 = Mnt2->text();
    m_s.Mnt12 = Mnt12->text();
    m_s.Mnt22 = Mnt22->text();
    m_s.DateApplication = DateApplication->text();
}

void F_VIT_IDK::afficher() {
    m_affichage = true;
    for (std::size_t i = 0; i < Opt_TP.size(); ++i) {
        Opt_TP[i]->setText(m_s.Opt_TP[i]);
        // Qt ignores an uncheck of the group's checked button; it goes off when another is
        // checked. From 0 to 1, the false for button 0 does nothing and the true for button 1
        // clears it.
        Opt_TP[i]->setChecked(m_s.option == static_cast<int>(i));
    }
    Frame1->setTitle(m_s.Frame1);
    Mnt1->setText(m_s.Mnt1);
    Mnt2->setText(m_s.Mnt2);
    Mnt12->setText(m_s.Mnt12);
    Mnt22->setText(m_s.Mnt22);
    DateApplication->setText(m_s.DateApplication);
    m_affichage = false;
}

void F_VIT_IDK::Bouton_Validation_Click() {
    lire();
    const bool ok = ValiderSaisieIndemnite(m_s, m_f, Tarification(m_ctx), ServicesTarificationDe(m_ctx));
    // Shown on success and on refusal alike, so the fields match what validation left in m_s.
    afficher();
    if (!ok) {
        if (m_s.champFautif == u"DateApplication") DateApplication->setFocus();
        return;
    }
    // Must be set before accept, which calls done at once; otherwise a validated entry would be
    // reported as abandoned.
    m_valide = true;
    accept();
}

// Accept, cancel, Escape and the close box all end here, so the abandon is handled in one place.
void F_VIT_IDK::done(int r) {
    if (!m_valide) AbandonSaisieIndemnite(m_f);
    QDialog::done(r);
}
