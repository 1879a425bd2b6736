/*
 * Edits one act line of a care sheet, with the state and its rules in a SaisieLigneActe and the
 * widgets as a view of it. The constructor loads that object first, as its values decide the
 * layout, then builds the frames and connects the handlers. A typical handler runs lire to take
 * the typed values, calls a method of the state and runs afficher to show the result. m_affichage
 * marks a redraw in progress, during which the list and amount handlers return at once. The dialog
 * accepts when Valider succeeds.
 */
#include "caresheet/ui/F_VIT_QT.h"

#include "caresheet/CatalogueActes.h"
#include "caresheet/SaisieLigneActe.h"
#include "caresheet/ui/ControlesDialogues.h"
#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"
#include "common/ui/ListeColonnes.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesTarification.h"

#include <QSignalBlocker>

using namespace controles;

namespace {

// Sizes are in twips, 1440 to the inch, so the width is about 5.6 inches. The two heights are
// defaults, used when the loaded state gives 0 for its own.
constexpr int kLargeur = 8130;
constexpr int kHauteur = 4230;
constexpr int kHautBoutons = 3345;

// The rows of a list shown with their code first, so that a script names
// a row by its code.
void remplir(ListeColonnes* vue, const ListeFeuille& liste, int colonneCode) {
    // afficher calls this at each redraw, so the former rows have to go first or they would pile
    // up.
    vue->vider();
    for (const QStringList& l : liste.Lignes) {
        QStringList cellules = l;
        // Moves the code cell to the front and shifts the others right: with colonneCode 1, a row
        // A, B, C becomes B, A, C; with 0 it stays as it is. The row must have a cell at that
        // index.
        cellules.move(colonneCode, 0);
        vue->ajouterLigne(cellules.join(u'\t'));
    }
    // Row order is unchanged, so an index in the widget is also an index in liste.Lignes.
    // Emptying, filling and selecting can all raise the index signal, hence the m_affichage test
    // in the handlers.
    vue->setCurrentIndex(liste.Selection);
}

} // namespace

// The sheet is passed in here and held by reference like ctx, so both must outlive the dialog.
// m_saisie is a reference to the object m_s owns.
F_VIT_QT::F_VIT_QT(ContexteExecution& ctx, FeuilleSoins& feuille, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_f(feuille), m_etat(Tarification(ctx)),
      m_s(std::make_unique<SaisieLigneActe>()), m_saisie(*m_s) {
    // Comes before any widget: the title, the height, the line offset and the visible frames are
    // read from the loaded state.
    m_saisie.Charger(m_f, ServicesTarificationDe(ctx));
    fenetreFixe(this, QStringLiteral("F_VIT_QT"), m_saisie.Caption, kLargeur,
                m_saisie.hauteur ? m_saisie.hauteur : kHauteur);

    Frame_Acte = cadre(this, QStringLiteral("Frame_Acte"), m_saisie.CadreActe, 120, 60, 3855, 2655);
    // Places a label 60 lower than its field, so a field at 300 has its label at 360. The buddy
    // makes the label's shortcut letter move the focus to that field.
    const auto ligne = [this](const QString& nom, const QString& texte, int y, QWidget* champ) {
        etiquette(Frame_Acte, nom, texte, 120, y + 60, 1695, 255)->setBuddy(champ);
    };
    dateE = champ(Frame_Acte, QStringLiteral("dateE"), 1860, 300, 1455, 315);
    ligne(QStringLiteral("Label1"), QStringLiteral("Date d'exécution :"), 300, dateE);
    // The lines below the end date shift by this amount: the quantity goes from 1140 to 1560, and
    // the Divers frame from 2760 to 3180. It is fixed at construction; afficher shows or hides the
    // end date but moves nothing.
    const int decalage = m_saisie.finTraitementVisible ? 420 : 0; // the end date takes a line
    TxtDateFinTT = champ(Frame_Acte, QStringLiteral("TxtDateFinTT"), 1860, 720, 1455, 315);
    lblDateFinTT = etiquette(Frame_Acte, QStringLiteral("lblDateFinTT"),
                             QStringLiteral("Fin de traitement :"), 120, 780, 1695, 255);
    Lettre_Acte = champ(Frame_Acte, QStringLiteral("Lettre_Acte"), 1860, 720 + decalage, 855, 315, 4);
    Lettre_Acte->setReadOnly(true);
    ligne(QStringLiteral("Label2"), QStringLiteral("Lettre Clé :"), 720 + decalage, Lettre_Acte);
    btChangeActe = bouton(Frame_Acte, QStringLiteral("btChangeActe"), QStringLiteral("..."), 2760,
                          720 + decalage, 375, 315);
    btChangeActe->setToolTip(QStringLiteral("Choisir un autre acte"));
    tarif_qte = champ(Frame_Acte, QStringLiteral("tarif_qte"), 1860, 1140 + decalage, 495, 315, 2);
    ligne(QStringLiteral("Label3"), QStringLiteral("Quantité :"), 1140 + decalage, tarif_qte);
    tarif_coef = champ(Frame_Acte, QStringLiteral("tarif_coef"), 1860, 1560 + decalage, 975, 315, 7);
    ligne(QStringLiteral("Label4"), QStringLiteral("Coe&fficient :"), 1560 + decalage, tarif_coef);
    fpCbMajoration = place(new ListeColonnes(Frame_Acte), QStringLiteral("fpCbMajoration"), 1860,
                           1980 + decalage, 1815, 315);
    fpCbMajoration->definirColonnes({QStringLiteral("Code"), QStringLiteral("Complément")}, 1);
    // Column 0 holds a row number that afficher adds so that each row has a code; it is not meant
    // to be seen.
    fpCbMajoration->masquerColonne(0);
    ligne(QStringLiteral("Label5"), QStringLiteral("Co&mplément :"), 1980 + decalage, fpCbMajoration);
    // The frame was created 2655 high; with the end date it becomes 3075, which keeps the
    // complement line inside.
    if (decalage) Frame_Acte->setFixedHeight(twips(2655 + decalage));

    Frame_Qualif = cadre(this, QStringLiteral("Frame_Qualif"), QStringLiteral("&Qualificatif de la Dépense"),
                         4050, 60, 3975, 1335);
    fpCbQualifDep =
        place(new ListeColonnes(Frame_Qualif), QStringLiteral("fpCbQualifDep"), 120, 300, 3195, 315);
    fpCbQualifDep->definirColonnes(
        {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Montant")}, 1);
    LblCodeQualif = etiquette(Frame_Qualif, QStringLiteral("LblCodeQualif"), {}, 3420, 360, 435, 255);
    // Lies hidden over LblCodeQualif and receives the same text from afficher.
    Sel_Dep = etiquette(Frame_Qualif, QStringLiteral("Sel_Dep"), {}, 3420, 360, 435, 255);
    Sel_Dep->hide();
    lblDepass = etiquette(Frame_Qualif, QStringLiteral("lblDepass"), QStringLiteral("Dépassement :"), 120,
                          840, 2055, 255);
    // The overrun and the total share one place: both labels are at 840 and both boxes at 780.
    // totalAffiche decides which pair afficher shows.
    lblTotal = etiquette(Frame_Qualif, QStringLiteral("lblTotal"),
                         QStringLiteral("Montant total de l'acte :"), 120, 840, 2055, 255);
    TxtDepass = champ(Frame_Qualif, QStringLiteral("TxtDepass"), 2220, 780, 975, 315);
    txtTotalDepense = champ(Frame_Qualif, QStringLiteral("txtTotalDepense"), 2220, 780, 975, 315);
    txtTotalDepense->setToolTip(
        QStringLiteral("Montant total de l'acte, dépassement compris (majoration éventuelle non comprise)"));
    btBascule = bouton(Frame_Qualif, QStringLiteral("btBascule"), QStringLiteral("<>"), 3240, 780, 315, 315);
    MAJ_MntDepass =
        bouton(Frame_Qualif, QStringLiteral("MAJ_MntDepass"), QStringLiteral("€"), 3600, 780, 315, 315);
    MAJ_MntDepass->setToolTip(QStringLiteral("Modifier la valeur attribuée par défaut à ce qualificatif"));

    Frame_Exo = cadre(this, QStringLiteral("Frame_Exo"), QStringLiteral("Exonération &TM particulière"), 4050,
                      1440, 3975, 735);
    fpCbExoActe = place(new ListeColonnes(Frame_Exo), QStringLiteral("fpCbExoActe"), 120, 300, 3735, 315);
    fpCbExoActe->definirColonnes({QStringLiteral("Code"), QStringLiteral("Exonération")}, 1);
    fpCbExoActe->masquerColonne(0);

    Frame_Divers = cadre(this, QStringLiteral("Frame_Divers"), QStringLiteral("&Divers"), 120,
                         2760 + decalage, 3855, 975);
    chkEntente = case_(Frame_Divers, QStringLiteral("chkEntente"), QStringLiteral("Entente préalable"), 120,
                       300, 3615);
    ChkSousTraitant = case_(Frame_Divers, QStringLiteral("ChkSousTraitant"),
                            QStringLiteral("Acte effectué par un exécutant"), 120, 600, 3615);

    Frame_Radio = cadre(this, QStringLiteral("Frame_Radio"), QStringLiteral("&Majorations Radio"), 4050, 2280,
                        3975, 1155);
    // The array starts at 0 but the names start at 1: index 0 is Maj_Radio1 at 300, index 1 is
    // Maj_Radio2 at 570.
    for (std::size_t i = 0; i < Maj_Radio.size(); ++i)
        Maj_Radio[i] = case_(Frame_Radio, QStringLiteral("Maj_Radio") + QString::number(i + 1),
                             m_saisie.Maj_RadioLibelle[i], 120, 300 + 270 * static_cast<int>(i), 3615);
    Frame_Radio->setVisible(m_saisie.radioVisible);
    // Under the radiology frame, or in its place when it is hidden.
    Frame_Dent = cadre(this, QStringLiteral("Frame_Dent"), QStringLiteral("De&nt traitée"), 4050,
                       m_saisie.denteALaPlaceDeRadio ? 2760 : 3480, 3975, 735);
    etiquette(Frame_Dent, QStringLiteral("lblDent"),
              QStringLiteral("Si l'acte concerne une dent en particulier, saisir le N° de la dent :"), 120,
              240, 3135, 435)
        ->setWordWrap(true);
    txtNumDent = champ(Frame_Dent, QStringLiteral("txtNumDent"), 3360, 300, 435, 315, 2);
    Frame_Dent->setVisible(m_saisie.denteVisible);

    const int haut = m_saisie.hautBoutons ? m_saisie.hautBoutons : kHautBoutons;
    Bouton_Validation = bouton(this, QStringLiteral("Bouton_Validation"), QStringLiteral("&Ok"), 5400, haut);
    Bouton_Validation->setDefault(true);
    Bouton_Annulation =
        bouton(this, QStringLiteral("Bouton_Annulation"), QStringLiteral("&Annuler"), 6720, haut);

    // Field rules.
    regleDate(dateE, ctx, Bouton_Annulation, [this] {
        // QuitterDate receives the date held by m_saisie, so the typed text must be copied there
        // first.
        lire();
        m_saisie.QuitterDate(m_saisie.dateE, QStringLiteral("Date d'exécution de l'acte"), m_ctx.ihm(),
                             m_ctx.horloge);
        afficher();
    });
    regleDate(TxtDateFinTT, ctx, Bouton_Annulation, [this] {
        lire();
        m_saisie.QuitterDate(m_saisie.TxtDateFinTT, QStringLiteral("Date de fin de traitement"), m_ctx.ihm(),
                             m_ctx.horloge);
        afficher();
    });
    for (ChampSaisie* c : {dateE, TxtDateFinTT, tarif_qte, tarif_coef, TxtDepass, txtTotalDepense})
        toutSelectionner(c);
    filtreMontant(TxtDepass);
    filtreMontant(txtTotalDepense);
    const auto chiffres = [](QChar c, const QString&) { return c.isDigit() ? c : QChar(); };
    tarif_qte->definirFiltre(chiffres);
    txtNumDent->definirFiltre(chiffres);
    // The separators let a coefficient be typed as a fraction or a decimal, such as 3/2 or 1,5.
    // This filter looks at one character at a time; the form of the whole text is left to
    // ControlerCoefficient.
    tarif_coef->definirFiltre([](QChar c, const QString&) {
        return c.isDigit() || c == u'/' || c == u',' || c == u'.' ? c : QChar();
    });
    // Checked whole when left, a paste beyond the box's length included.
    tarif_qte->definirControle(
        [this] {
            // The check works on the state, not on the widget, so lire has to run before it.
            lire();
            return m_saisie.ControlerQuantite(m_ctx.ihm());
        },
        Bouton_Annulation);
    tarif_coef->definirControle(
        [this] {
            lire();
            return m_saisie.ControlerCoefficient(m_ctx.ihm());
        },
        Bouton_Annulation);
    // The check above answers whether the quantity is acceptable; this handler applies its
    // consequences to the state and redraws.
    connect(tarif_qte, &ChampSaisie::sortie, this, [this] {
        lire();
        m_saisie.QuitterQuantite();
        afficher();
    });
    connect(tarif_coef, &ChampSaisie::sortie, this, [this] {
        lire();
        m_saisie.QuitterCoefficient();
        afficher();
    });
    // One handler serves both amount boxes; the flag tells QuitterMontant which was left, true for
    // the total and false for the overrun.
    for (const auto& [boite, depense] : {std::pair{TxtDepass, false}, std::pair{txtTotalDepense, true}}) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const bool total = depense;
        connect(boite, &ChampSaisie::sortie, this, [this, total] {
            // afficher rewrites, disables and hides these boxes. A signal raised by that must not
            // start a second pass over half-updated widgets.
            if (m_affichage) return;
            lire();
            m_saisie.QuitterMontant(total, m_ctx.ihm(), MonnaieCourante(m_ctx.requete));
            afficher();
        });
    }
    connect(fpCbMajoration, &QComboBox::currentIndexChanged, this, [this](int l) {
        // remplir empties and refills this list at each redraw, which moves its index. Without the
        // test, lire would read back a list still being filled.
        if (m_affichage) return;
        lire();
        m_saisie.ChoisirMajoration(m_f.ActeSaisi, l);
        afficher();
    });
    connect(fpCbQualifDep, &QComboBox::currentIndexChanged, this, [this](int l) {
        if (m_affichage) return;
        lire();
        // lire does not read this list, so the row is handed over here; this is how a new
        // qualifier reaches the state.
        m_saisie.ChoisirQualificatif(l);
        afficher();
    });
    // The default overrun of the chosen qualifier, in the catalogue's editor;
    // the qualifier list keeps the amount it had.
    connect(MAJ_MntDepass, &QPushButton::clicked, this, [this] {
        lire();
        // With no qualifier chosen there is no row to take a code from. The code is cell 1 of the
        // stored row, the same column that remplir moves to the front for display.
        if (m_saisie.fpCbQualifDep.Selection < 0) return;
        ModifierDepassementQualificatif(m_ctx,
                                        m_saisie.fpCbQualifDep.cellule(m_saisie.fpCbQualifDep.Selection, 1));
        afficher();
    });
    connect(btBascule, &QPushButton::clicked, this, [this] {
        lire();
        m_saisie.Basculer();
        afficher();
    });
    connect(btChangeActe, &QPushButton::clicked, this, [this] {
        // Saves the typed values before the act is changed, since the redraw that follows writes
        // the whole state back to the widgets.
        lire();
        m_saisie.ChangerActe(m_f, ServicesTarificationDe(m_ctx));
        afficher();
    });
    // clicked is raised by the user's action and not by setChecked, so this handler and the next
    // need no m_affichage test when afficher sets the boxes.
    connect(chkEntente, &QCheckBox::clicked, this, [this](bool coche) {
        lire();
        m_saisie.CliquerEntente(coche, m_f, m_etat, ServicesTarificationDe(m_ctx));
        afficher();
    });
    connect(ChkSousTraitant, &QCheckBox::clicked, this, [this](bool coche) {
        lire();
        m_saisie.CliquerSousTraitant(coche, m_f, ServicesTarificationDe(m_ctx));
        afficher();
    });
    connect(Bouton_Validation, &QPushButton::clicked, this, &F_VIT_QT::valider);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    // The first display comes after the connections here, unlike a load before them; m_affichage
    // keeps the filling of the lists from being taken for choices.
    afficher();
}

// Placed where SaisieLigneActe is a complete type, as deleting it through the unique_ptr requires.
F_VIT_QT::~F_VIT_QT() = default;

// Puts the focus on the coefficient with its text selected, so that typing replaces the value at
// once.
void F_VIT_QT::premiereActivation() {
    tarif_coef->setFocus();
    tarif_coef->selectAll();
}

// Writes the state to the widgets, rebuilding the lists as well as the texts, so a handler can
// change any part of it and make one call. Whatever was typed and not yet taken by lire is lost.
void F_VIT_QT::afficher() {
    m_affichage = true;
    setWindowTitle(m_saisie.Caption);
    Frame_Acte->setTitle(m_saisie.CadreActe);
    dateE->setText(m_saisie.dateE);
    TxtDateFinTT->setText(m_saisie.TxtDateFinTT);
    TxtDateFinTT->setVisible(m_saisie.finTraitementVisible);
    lblDateFinTT->setVisible(m_saisie.finTraitementVisible);
    Lettre_Acte->setText(m_saisie.Lettre_Acte);
    btChangeActe->setEnabled(m_saisie.btChangeActeActif);
    tarif_qte->setText(m_saisie.tarif_qte);
    tarif_coef->setText(m_saisie.tarif_coef);
    remplir(
        fpCbMajoration,
        [this] {
            // Works on a copy. Numbering the rows of m_saisie itself would add one more column at
            // each redraw and shift the cells its methods read. In the copy, the row at index 2
            // gets "2" as its first cell, and remplir with column 0 leaves it there.
            ListeFeuille l = m_saisie.fpCbMajoration;
            for (int i = 0; i < l.Lignes.size(); ++i)
                l.Lignes[i].prepend(QString::number(i));
            return l;
        }(),
        0);
    fpCbMajoration->setEnabled(m_saisie.fpCbMajorationActif);
    remplir(fpCbQualifDep, m_saisie.fpCbQualifDep, 1);
    LblCodeQualif->setText(m_saisie.LblCodeQualif);
    Sel_Dep->setText(m_saisie.LblCodeQualif);
    TxtDepass->setText(m_saisie.TxtDepass);
    TxtDepass->setEnabled(m_saisie.TxtDepassActif);
    txtTotalDepense->setText(m_saisie.txtTotalDepense);
    txtTotalDepense->setEnabled(m_saisie.TxtDepassActif);
    const QString fond =
        m_saisie.montantsGris ? QStringLiteral("background-color: palette(button);") : QString();
    // An empty style sheet gives the box its normal background back, so the grey does not stay
    // from an earlier redraw.
    TxtDepass->setStyleSheet(fond);
    txtTotalDepense->setStyleSheet(fond);
    // The four calls use one flag and its opposite, so exactly one of the overlaid pairs is
    // visible.
    TxtDepass->setVisible(!m_saisie.totalAffiche);
    lblDepass->setVisible(!m_saisie.totalAffiche);
    txtTotalDepense->setVisible(m_saisie.totalAffiche);
    lblTotal->setVisible(m_saisie.totalAffiche);
    MAJ_MntDepass->setEnabled(m_saisie.MAJ_MntDepassActif);
    remplir(fpCbExoActe, m_saisie.fpCbExoActe, 1);
    for (std::size_t i = 0; i < Maj_Radio.size(); ++i) {
        Maj_Radio[i]->setText(m_saisie.Maj_RadioLibelle[i]);
        Maj_Radio[i]->setChecked(m_saisie.Maj_Radio[i]);
    }
    txtNumDent->setText(m_saisie.txtNumDent);
    chkEntente->setChecked(m_saisie.chkEntente);
    ChkSousTraitant->setChecked(m_saisie.ChkSousTraitant);
    ChkSousTraitant->setEnabled(m_saisie.ChkSousTraitantActif);
    m_affichage = false;
}

// Takes the fields the user can edit. For the complement and exemption lists just the index is
// copied, as their rows belong to the state. The qualifier's row comes through ChoisirQualificatif
// instead, and the key letter is read-only.
void F_VIT_QT::lire() {
    m_saisie.dateE = dateE->text();
    m_saisie.TxtDateFinTT = TxtDateFinTT->text();
    m_saisie.tarif_qte = tarif_qte->text();
    m_saisie.tarif_coef = tarif_coef->text();
    m_saisie.fpCbMajoration.Selection = fpCbMajoration->currentIndex();
    m_saisie.TxtDepass = TxtDepass->text();
    m_saisie.txtTotalDepense = txtTotalDepense->text();
    m_saisie.fpCbExoActe.Selection = fpCbExoActe->currentIndex();
    for (std::size_t i = 0; i < Maj_Radio.size(); ++i)
        m_saisie.Maj_Radio[i] = Maj_Radio[i]->isChecked();
    m_saisie.txtNumDent = txtNumDent->text();
    m_saisie.chkEntente = chkEntente->isChecked();
    m_saisie.ChkSousTraitant = ChkSousTraitant->isChecked();
}

// The redraw happens whatever the result, so a refused entry stays open showing the state as
// Valider left it. The dialog closes only when Valider returns true.
void F_VIT_QT::valider() {
    lire();
    const bool ok = m_saisie.Valider(m_f, m_etat, ServicesTarificationDe(m_ctx));
    afficher();
    if (ok) accept();
}
