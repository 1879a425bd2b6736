/*
 * Shows the card transaction settings in a fixed-size dialog and passes the user's actions on to
 * the functions of ParamsCB. The member m_params is the working copy: afficher copies it to the
 * controls and relire copies the controls back. Testing, choosing a font and accepting all begin
 * with relire, so they act on what is on screen. Storage is written only when the dialog is
 * accepted.
 */
#include "cardpayment/ui/Params_CB.h"

#include "cardpayment/PaiementCB.h"
#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/FenetresCommunes.h"
#include "common/ui/ListeColonnes.h"
#include "foundation/Textes.h"
#include "printing/Impressions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

QLabel* etiquette(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l) {
    auto* e = new QLabel(texte, parent);
    e->setObjectName(QString::fromLatin1(nom));
    e->setGeometry(twips(x), twips(y), twips(l), twips(285));
    return e;
}

ChampSaisie* champ(QWidget* parent, const char* nom, int longueur, int x, int y, int l) {
    auto* c = new ChampSaisie(parent, nom, longueur);
    c->setGeometry(twips(x), twips(y), twips(l), twips(315));
    return c;
}

// Digits and backspace only: no decimal separator.
void chiffresSeulement(ChampSaisie* c) {
    c->definirFiltre([](QChar tape, const QString&) {
        // Codes from 128 up are passed as 0, so the narrowing cannot turn a character into some
        // other code: 'é' (233) goes in as 0. A null QChar is the answer for a key the numeric
        // filter refuses.
        const std::int16_t code = tape.unicode() < 128 ? static_cast<std::int16_t>(tape.unicode()) : 0;
        return FiltreSaisieNumerique(code, 0) != 0 ? tape : QChar();
    });
}

QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setGeometry(twips(x), twips(y), twips(l), twips(375));
    return b;
}

} // namespace

Params_CB::Params_CB(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Params_CB"));
    setWindowTitle(QStringLiteral("Paramétrage des transactions Carte Bancaire"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips(6690), twips(4020));

    etiquette(this, "Label4", QStringLiteral("N° de poste :"), 120, 210, 1455);
    txtPoste = champ(this, "txtPoste", 5, 1620, 180, 855);
    etiquette(this, "Label5", QStringLiteral("N° d'opérateur :"), 2880, 210, 1455);
    txtOperateur = champ(this, "txtOperateur", 5, 4380, 180, 855);

    auto* cadre = new QGroupBox(QStringLiteral("Ticket des transactions Débit "), this);
    cadre->setObjectName(QStringLiteral("Frame1"));
    cadre->setGeometry(twips(120), twips(660), twips(6450), twips(1335));
    // The position in this table is the option number kept in ParamsCB, and the saving tables use
    // the same 0 to 3. Reordering the texts alone would change what a choice stores.
    static const char* const options[4] = {"Ne pas imprimer de ticket", "Imprimer le ticket client",
                                           "Imprimer le ticket en double",
                                           "Utiliser le paramétrage du serveur"};
    for (int i = 0; i < 4; ++i) {
        // The shared parent makes the four buttons exclude one another, as Qt does for radio
        // buttons that are siblings.
        auto* o = new QRadioButton(QString::fromUtf8(options[i]), cadre);
        o->setObjectName(QStringLiteral("optImprimTicket_%1").arg(i));
        o->setGeometry(twips(240), twips(270 + i * 255), twips(5000), twips(255));
        optImprimTicket[static_cast<std::size_t>(i)] = o;
    }

    etiquette(this, "Label2", QStringLiteral("Edition des tickets :"), 120, 2190, 1800);
    fpCbListeImp = new ListeColonnes(this);
    fpCbListeImp->setObjectName(QStringLiteral("fpCbListeImp"));
    fpCbListeImp->setGeometry(twips(1920), twips(2160), twips(3495), twips(315));
    fpCbListeImp->definirColonnes({QStringLiteral("Imprimante"), QStringLiteral("Description")}, 0);
    // The second column carries the printer's whole record; it is filled by afficher but not
    // shown.
    fpCbListeImp->masquerColonne(1);
    btTest = bouton(this, "btTest", QStringLiteral("&Test..."), 5520, 2130, 1050);
    btTest->setToolTip(QStringLiteral("Impression d'un ticket exemple"));

    etiquette(this, "Label1", QStringLiteral("Police d'impression :"), 120, 2640, 1800);
    txtPolice = champ(this, "txtPolice", 0, 1920, 2610, 3495);
    btChangerPolice = bouton(this, "btChangerPolice", QStringLiteral("&Police..."), 5520, 2580, 1050);
    btChangerPolice->setToolTip(QStringLiteral("Sélection de la police d'impression"));
    etiquette(this, "Label3", QStringLiteral("Taille de la police :"), 120, 3060, 1800);
    txtTaillePolice = champ(this, "txtTaillePolice", 10, 1920, 3030, 855);
    for (ChampSaisie* c : {txtPoste, txtOperateur, txtTaillePolice})
        chiffresSeulement(c);

    auto* ok = bouton(this, "OKButton", QStringLiteral("&OK"), 3960, 3540, 1215);
    ok->setDefault(true);
    auto* annuler = bouton(this, "CancelButton", QStringLiteral("&Annuler"), 5355, 3540, 1215);
    setFixedSize(twips(6690), twips(4020));

    // Loaded once the controls exist, because afficher writes to them through the member pointers.
    m_params = ChargerParamsCB(ctx.requete, ListeImprimantes());
    afficher();

    connect(ok, &QPushButton::clicked, this, &Params_CB::valider);
    // Cancelling goes straight to reject: relire may already have changed m_params for a test or a
    // font choice, but that copy is the window's own and nothing is saved.
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(btTest, &QPushButton::clicked, this, &Params_CB::tester);
    connect(btChangerPolice, &QPushButton::clicked, this, &Params_CB::changerPolice);
}

void Params_CB::afficher() {
    txtPoste->setText(m_params.txtPoste);
    txtOperateur->setText(m_params.txtOperateur);
    // An option out of range checks no button, where at() would throw.
    if (m_params.optImprimTicket >= 0 && m_params.optImprimTicket <= 3)
        optImprimTicket.at(static_cast<std::size_t>(m_params.optImprimTicket))->setChecked(true);
    // Emptied first, so that filling the list again does not append the same printers twice.
    fpCbListeImp->vider();
    for (const LigneImprimanteCB& l : m_params.imprimantes)
        fpCbListeImp->ajouterLigne(l.peripherique + u'\t' + l.enregistrement);
    // Rows are added in the order of m_params.imprimantes, so the list's index and
    // imprimanteChoisie are the same number, with row 0 the default printer.
    fpCbListeImp->setCurrentIndex(m_params.imprimanteChoisie);
    txtPolice->setText(m_params.txtPolice);
    txtTaillePolice->setText(m_params.txtTaillePolice);
}

void Params_CB::relire() {
    m_params.txtPoste = txtPoste->text();
    m_params.txtOperateur = txtOperateur->text();
    // With no button checked, the option keeps its previous value.
    for (int i = 0; i < 4; ++i)
        if (optImprimTicket.at(static_cast<std::size_t>(i))->isChecked()) m_params.optImprimTicket = i;
    // An index of -1, no row selected, becomes 0 and so means the default printer.
    m_params.imprimanteChoisie = std::max(0, fpCbListeImp->currentIndex());
    m_params.txtPolice = txtPolice->text();
    m_params.txtTaillePolice = txtTaillePolice->text();
}

void Params_CB::changerPolice() {
    // Needed before the font dialog opens: PoliceActuelleCB builds the starting choice from
    // m_params, and without this a font or size just typed would be ignored.
    relire();
    if (!AppliquerPoliceCB(m_params,
                           m_ctx.ihm().police(QStringLiteral("Police"), PoliceActuelleCB(m_params))))
        return;
    txtPolice->setText(m_params.txtPolice);
    txtTaillePolice->setText(m_params.txtTaillePolice);
}

void Params_CB::tester() {
    relire();
    // The module is the one held by the run's payment state, so the test works on its current
    // printer name, which ImprimerTicketCB restores. The callback uses repaint() because it draws
    // at once; update() would wait for the event loop, which runs again only after the print.
    TesterTicketCB(m_ctx.ihm(), m_ctx.requete, PaiementCB(m_ctx).module, m_params, [this] { repaint(); });
}

void Params_CB::valider() {
    relire();
    // The boxes are saved as they stand, with no check here; unusable numbers are dealt with by
    // ChargerParamsCB at the next opening. The save comes before accept(), so the settings are
    // already written when the dialog reports its result.
    EnregistrerParamsCB(m_ctx.requete, m_params);
    accept();
}
