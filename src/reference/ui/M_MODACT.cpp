/*
 * Builds the editor window for one act or one majoration and moves its values between the widgets
 * and m_etat.acte, the boxes shared with the opener. The constructor creates the widgets and wires
 * them, then premiereActivation() fills them through afficher() and places the focus. Ok leads to
 * valider(), which reads the widgets back with lire(), lets ValiderActe() work on the shared
 * boxes, shows them again and hands the result to conclure(). The m_affichage flag is up while
 * afficher() runs, so that filling the widgets is not taken for user input.
 */
#include "reference/ui/M_MODACT.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/ChampSaisie.h"
#include "reference/CodesActes.h"
#include "tariff/ActesAutorises.h"
#include "tariff/ServicesReglementation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so that it can be created, named and stored in one
// expression. The name is decoded as Latin-1, so a literal with UTF-8 accents would come out
// garbled.
template <class W> W* nomme(W* w, const char* nom) {
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

} // namespace

M_MODACT::M_MODACT(ContexteExecution& ctx, QWidget* parent)
    : EditeurTarifs(ctx, QStringLiteral("M_MODACT"), QStringLiteral("Gestion des codes actes"), parent) {
    Label1 = new QLabel(QStringLiteral("Code Acte :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    saisie_acte = new ChampSaisie(this, "saisie_acte", 4);
    saisie_acte->setMaximumWidth(80);
    TxtMajoration = nomme(new QLineEdit(this), "TxtMajoration");
    TxtMajoration->setAlignment(Qt::AlignCenter);
    TxtMajoration->setMaxLength(40);
    // Display only: afficher() writes the majoration's label here and lire() does not read it
    // back.
    TxtMajoration->setEnabled(false);
    TxtMajoration->hide();
    auto* haut = new QHBoxLayout;
    haut->addWidget(Label1);
    haut->addWidget(saisie_acte);
    haut->addStretch();
    haut->addWidget(TxtMajoration, 1);
    colonne()->addLayout(haut);

    Frame1 = nomme(new QGroupBox(QStringLiteral("Définition "), this), "Frame1");
    Lettre_Clef_Code = nomme(new QComboBox(Frame1), "Lettre_Clef_Code");
    Liste_Acte = nomme(new QComboBox(Frame1), "Liste_Acte");
    Liste_Acte->setMinimumWidth(300);
    Complement = nomme(new QComboBox(Frame1), "Complement");
    saisie_libelle = new ChampSaisie(Frame1, "saisie_libelle", 40);
    Saisie_Rapide = nomme(
        new QCheckBox(QStringLiteral("Saisie directe, sans affichage de la fenêtre d'ajout d'acte"), Frame1),
        "Saisie_Rapide");
    Saisie_Rapide->setToolTip(QStringLiteral(
        "Cocher cette case pour éviter l'affichage de la fenêtre de saisie lors de l'ajout de cet acte"));
    Forcage_Specialite = nomme(
        new QCheckBox(QStringLiteral("Forçage de la compatibilité par rapport à la spécialité"), Frame1),
        "Forcage_Specialite");
    auto* g1 = new QGridLayout(Frame1);
    // The buddy is what makes the & shortcut work: the shortcut of "Lettre &Clef" gives the focus
    // to Lettre_Clef_Code. A label without & gets no shortcut from its buddy.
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
    colonne()->addWidget(Frame1);

    poserTarifs(QStringLiteral("Tarifs en "), QStringLiteral("A partir &du :     "),
                QStringLiteral("&Base Remboursement :"));
    bouton_validation = poserBoutons("bouton_validation");

    // Load: the complements and the nomenclature.
    Complement->addItems(kComplements);
    // The key letters and act names reach the two combo boxes later, when afficher() copies the
    // lists held in m_etat.acte.
    ChargerNomenclature(ctx.bases.BaseDico, ctx.ihm(), m_etat.acte);

    // The two combo boxes are parallel lists: row i of one goes with row i of the other. Choosing
    // row 3 here sets Liste_Acte to 3; its signal sets this box to 3 again, which is no change, so
    // Qt emits nothing more and the exchange stops. An index of -1, meaning no selection, is not
    // passed on.
    connect(Lettre_Clef_Code, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_affichage && i >= 0) Liste_Acte->setCurrentIndex(i);
    });
    connect(Liste_Acte, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_affichage && i >= 0) Lettre_Clef_Code->setCurrentIndex(i);
    });
    saisie_libelle->installEventFilter(this);
    // The condition is read from m_etat when it is called, not frozen here. It holds only while a
    // line is being created, since an act being modified naturally finds its own code in the
    // table.
    regleCode(saisie_acte, QStringLiteral("Création impossible car ce code acte existe déjà "),
              [this] { return m_etat.ModeTableActes == kCreationLigne; });
}

// PlacerLettreClef() runs before afficher(), so that what it changes in the boxes is shown. The
// Tag set in the boxes then picks the first field: L the label, A the act code, M the amount; with
// another value the focus stays where Qt put it. The focus comes last because afficher() decides
// which fields are enabled and visible.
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
    // The proposal does not consume the event, so the field goes on to handle its focus as usual.
    // The proposed text is in the widget alone until lire() copies it.
    return FenetreActivee::eventFilter(objet, e);
}

// Copies m_etat.acte to the widgets, both at the first activation and after each validation. An
// edit not yet taken by lire() would be overwritten, which is why valider() reads before it shows.
void M_MODACT::afficher() {
    m_affichage = true;
    const ChampsM_MODACT& c = m_etat.acte;
    saisie_acte->setText(c.saisie_acte);
    saisie_acte->setEnabled(c.saisie_acteActif);
    saisie_libelle->setText(c.saisie_libelle);
    saisie_libelle->setEnabled(c.saisie_libelleActif);
    afficherTarifs(c);
    {
        // Clearing a combo box moves its index to -1 and the first item added moves it to 0.
        // Unblocked, those signals would announce choices nobody made. The blockers end with this
        // scope, once both lists are filled and set to the same row.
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
    // A majoration shows its label here while saisie_libelle, filled from the same box, stays
    // hidden. lire() still takes the label from the hidden field.
    TxtMajoration->setVisible(c.majoration);
    TxtMajoration->setText(c.saisie_libelle);
    m_affichage = false;
}

// The reverse of afficher() for what the user can change; the enabled flags and the majoration
// flag stay as the opener set them. One index is enough for both combo boxes because they are kept
// on the same row.
void M_MODACT::lire() {
    ChampsM_MODACT& c = m_etat.acte;
    c.saisie_acte = saisie_acte->text();
    c.saisie_libelle = saisie_libelle->text();
    lireTarifs(c);
    c.lettreChoisie = Lettre_Clef_Code->currentIndex();
    c.Complement = Complement->currentIndex();
    c.Saisie_Rapide = Saisie_Rapide->isChecked();
    c.Forcage_Specialite = Forcage_Specialite->isChecked();
}

// The order matters: lire() first, so that the check sees what was typed, then afficher() after
// ValiderActe(), so that values it changed in the boxes are shown, and conclure() last with the
// outcome.
void M_MODACT::valider() {
    lire();
    ContexteExecution& ctx = m_ctx;
    ServicesEditeurActe s;
    s.existeTable7 = [&ctx](const QString& l) { return ExisteTable7(ctx.bases.BaseDico, l); };
    s.enregistrerTaux = [&ctx](const QString& l, std::int16_t& t) {
        return EnregistrerTauxRemboursement(ctx.bases.BaseDico, ctx.ihm(), l, t);
    };
    // Copied by value, so the authorisation check keeps the speciality as it was when Ok was
    // pressed.
    const std::int16_t specialite = m_etat.specialite;
    s.prestationAutorisee = [&ctx, specialite](const QString& l) {
        return PrestationAutorisee(ctx.bases.BaseDico, l, specialite);
    };
    // Asks the user for one missing value through the shared input window. Its fields are set
    // after ChargerSaisieInfo(), so that loading cannot replace them. The two modes exclude each
    // other: chiffres true accepts digits only, while false turns on bChiffreOuMajuscule and
    // bStric together.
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
    conclure(r);
}
