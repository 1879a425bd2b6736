/*
 * Runs two dialogs as views over a state object, m_etat: one picks an act into a SelectionActe,
 * the other enters a subcontractor's number, specialty, convention and tariff zone. Each calls the
 * state's Activer as it comes up and closes on OK only if the state's Valider agrees. In the
 * second, a specialty or convention goes to the state first and afficher then rebuilds the lists
 * from it, with m_affichage holding back the signals of that rebuild.
 */
#include "caresheet/ui/SaisieActe.h"

#include "caresheet/ui/ControlesDialogues.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "common/ContexteExecution.h"
#include "common/ui/ListeColonnes.h"
#include "tariff/ServicesTarification.h"

#include <QHeaderView>
#include <QSignalBlocker>

using namespace controles;

SaisieActe::SaisieActe(ContexteExecution& ctx, SelectionActe& selection, QWidget* parent)
    : FenetreActivee(parent), m_ctx(ctx), m_selection(selection) {
    fenetreFixe(this, QStringLiteral("SaisieActe"), ChoixActe::kTitre, 7530, 5100);
    labelspec = etiquette(this, QStringLiteral("labelspec"), m_etat.labelspec, 120, 120, 7215, 255);
    fpListe_Actes = new ListeFeuilleVue(
        {QStringLiteral("Libellé"), QStringLiteral("Acte"), QStringLiteral("Montant "), QString(), QString()},
        this);
    place(fpListe_Actes, QStringLiteral("fpListe_Actes"), 120, 480, 7275, 3975);
    fpListe_Actes->horizontalHeader()->resizeSection(0, twips(4500));
    fpListe_Actes->horizontalHeader()->resizeSection(1, twips(1100));
    fpListe_Actes->setColumnHidden(3, true);
    fpListe_Actes->setColumnHidden(4, true);
    OKButton = bouton(this, QStringLiteral("OKButton"), QStringLiteral("&OK"), 4860, 4590);
    OKButton->setDefault(true);
    CancelButton = bouton(this, QStringLiteral("CancelButton"), QStringLiteral("&Annuler"), 6180, 4590);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (m_etat.Valider(ServicesTarificationDe(m_ctx), m_selection)) accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // rejected is emitted for the button, Escape and the close box alike, so each of them abandons
    // the selection. FenetresTarification::SaisieActe also calls Abandonner when the result is not
    // Accepted, so it can run twice for one cancel.
    connect(this, &QDialog::rejected, this, [this] { ChoixActe::Abandonner(m_selection); });
}

void SaisieActe::premiereActivation() {
    // Has to run first: the label got its text in the constructor, before this call, and is set
    // again after it, and the list is bound once Activer has done its work.
    m_etat.Activer(ServicesTarificationDe(m_ctx), m_selection);
    labelspec->setText(m_etat.labelspec);
    fpListe_Actes->lier(&m_etat.fpListe_Actes);
}

SaisieSousTraitant::SaisieSousTraitant(ContexteExecution& ctx, const QString& acte,
                                       const QString& sInfosSaisies, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    // Comes before the window is built, as the caption is taken from m_etat. sInfosSaisies is
    // assigned afterwards, so the caller's text is the one that stays.
    m_etat.Charger(ctx);
    m_etat.sInfosSaisies = sInfosSaisies;
    // FenetresTarification trims the act, so a blank one is empty here and adds no trailing space
    // to the caption.
    if (!acte.isEmpty()) m_etat.Caption += u' ' + acte;
    fenetreFixe(this, QStringLiteral("SaisieSousTraitant"), m_etat.Caption, 6480, 2640);
    // y is the top of the field, and the label is set 60 lower: Label1, given 120, lies at 180.
    // The buddy makes the label's "&" key move the focus to the field.
    const auto libelle = [this](const QString& nom, const QString& texte, int y, QWidget* copain) {
        etiquette(this, nom, texte, 120, y + 60, 1935, 255)->setBuddy(copain);
    };
    txtNumero = champ(this, QStringLiteral("txtNumero"), 2160, 120, 1455, 315, 9);
    txtNumero->setToolTip(QStringLiteral("N° d'identification de facturation de l'exécutant (si non connu : "
                                         "N° du PS signataire de la FSE)"));
    libelle(QStringLiteral("Label1"), QStringLiteral("&N° d'identification :"), 120, txtNumero);
    // Holds libelle by reference, which works because both lambdas are used only inside this
    // constructor.
    const auto liste = [this, &libelle](const QString& nom, const QString& etiquetteNom, const QString& texte,
                                        int y, const QStringList& titres) {
        auto* l = place(new ListeColonnes(this), nom, 2160, y, 4155, 315);
        l->definirColonnes(titres, 1);
        libelle(etiquetteNom, texte, y, l);
        return l;
    };
    fpCbSpecialite =
        liste(QStringLiteral("fpCbSpecialite"), QStringLiteral("Label2"), QStringLiteral("&Spécialité :"),
              540, {QStringLiteral("Code"), QStringLiteral("Spécialité")});
    fpCbConvention =
        liste(QStringLiteral("fpCbConvention"), QStringLiteral("Label3"), QStringLiteral("&Convention :"),
              960, {QStringLiteral("Code"), QStringLiteral("Libellé")});
    fpCbZoneTar =
        liste(QStringLiteral("fpCbZoneTar"), QStringLiteral("Label4"), QStringLiteral("&Zone tarifaire :"),
              1380, {QStringLiteral("Code"), QStringLiteral("Zone tarifaire")});
    OKButton = bouton(this, QStringLiteral("OKButton"), QStringLiteral("&OK"), 3780, 2040);
    OKButton->setDefault(true);
    CancelButton = bouton(this, QStringLiteral("CancelButton"), QStringLiteral("&Annuler"), 5100, 2040);

    connect(txtNumero, &ChampSaisie::sortie, this, [this] {
        m_etat.txtNumero = txtNumero->text();
        m_etat.QuitterNumero(m_ctx);
        txtNumero->setText(m_etat.txtNumero);
    });
    connect(fpCbSpecialite, &QComboBox::currentIndexChanged, this, [this](int ligne) {
        // afficher empties and refills the lists, which moves their current index. Without this
        // test such a move would be recorded as a choice and start another redraw.
        if (m_affichage) return;
        m_etat.ChoisirSpecialite(m_ctx, ligne);
        afficher();
    });
    connect(fpCbConvention, &QComboBox::currentIndexChanged, this, [this](int ligne) {
        if (m_affichage) return;
        m_etat.ChoisirConvention(m_ctx, ligne);
        afficher();
    });
    connect(fpCbZoneTar, &QComboBox::currentIndexChanged, this, [this](int ligne) {
        // The zone is only recorded. Unlike the specialty and the convention, it calls no method
        // of the state and needs no redraw.
        if (!m_affichage) m_etat.fpCbZoneTar.Selection = ligne;
    });
    connect(OKButton, &QPushButton::clicked, this, &SaisieSousTraitant::valider);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { m_etat.Fermer(); });
    afficher();
}

void SaisieSousTraitant::showEvent(QShowEvent* e) {
    // The constructor has already drawn the state once; Activer runs at each show event, and the
    // second afficher brings in whatever it changed.
    QDialog::showEvent(e);
    m_etat.Activer(m_ctx);
    afficher();
}

void SaisieSousTraitant::afficher() {
    m_affichage = true;
    txtNumero->setText(m_etat.txtNumero);
    for (auto [vue, liste] :
         {std::pair{fpCbSpecialite, &m_etat.fpCbSpecialite},
          std::pair{fpCbConvention, &m_etat.fpCbConvention}, std::pair{fpCbZoneTar, &m_etat.fpCbZoneTar}}) {
        vue->vider();
        for (const QStringList& l : liste->Lignes)
            vue->ajouterLigne(l.join(u'\t'));
        // Set once the rows exist, since a combo box cannot select a row it does not have yet. It
        // also replaces the selection Qt makes by itself when a first row enters an empty box; -1
        // leaves nothing selected.
        vue->setCurrentIndex(liste->Selection);
    }
    m_affichage = false;
}

void SaisieSousTraitant::valider() {
    // Enter can trigger the default button while the focus is still in txtNumero, so the number is
    // read again here and does not depend on the field having been left.
    m_etat.txtNumero = txtNumero->text();
    if (m_etat.Valider(m_ctx))
        accept();
    else
        txtNumero->setText(m_etat.txtNumero);
}
