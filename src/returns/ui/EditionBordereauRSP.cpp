/*
 * Lets a list of files be printed as slips on a chosen printer. FichiersAEditer is the one list
 * that the browse button, a typed path and the automatic start all fill, and OKButton_Click works
 * from it rather than from the text shown. Ok stays disabled until the list has been given
 * something. Each file passes the RSP test and then goes to the replaceable generation function,
 * whose result decides whether the window goes on, stops or closes.
 */
#include "returns/ui/EditionBordereauRSP.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "printing/Impressions.h"
#include "returns/AidesRetours.h"
#include "returns/AnalyseRetour.h"
#include "returns/BordereauRSP.h"

#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Twips of the old form to pixels (15 twips a pixel at 96 dpi).
QRect zone(int gauche, int haut, int largeur, int hauteur) {
    // Integer division drops the remainder: a width of 1255 gives 83 pixels, not 84.
    return {gauche / 15, haut / 15, largeur / 15, hauteur / 15};
}

} // namespace

EditionBordereauRSP::EditionBordereauRSP(ContexteExecution& ctx, const QString& InitChaineFichier,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx) {
    setObjectName(QStringLiteral("EditionBordereauRSP"));
    setWindowTitle(QStringLiteral("Edition des Bordereaux RSP Noemie"));
    setFixedSize(6750 / 15, 2010 / 15);
    // The context is captured by reference, so it must outlive the window and any copy made of
    // this function.
    generation = [&ctx](const QString& chemin, const QString& imprimante) {
        return retours::GenerationBordereauxRSP(ctx, chemin, imprimante);
    };

    Label2 = new QLabel(QStringLiteral("Fichier contenant le bordereau à éditer  :"), this);
    Label2->setGeometry(zone(285, 180, 2835, 255));
    TxtNomfichier = new QLineEdit(this);
    TxtNomfichier->setObjectName(QStringLiteral("TxtNomfichier"));
    TxtNomfichier->setGeometry(zone(285, 435, 4860, 315));
    QFont gras = TxtNomfichier->font();
    gras.setBold(true);
    TxtNomfichier->setFont(gras);
    Bouton_Parcourir = new QPushButton(QStringLiteral("&Parcourir..."), this);
    Bouton_Parcourir->setObjectName(QStringLiteral("Bouton_Parcourir"));
    Bouton_Parcourir->setGeometry(zone(5145, 420, 1335, 360));
    // Without this, Enter pressed while this button has the focus would open the browse window
    // instead of triggering Ok.
    Bouton_Parcourir->setAutoDefault(false);
    Label1 = new QLabel(QStringLiteral("Impression sur  :"), this);
    Label1->setGeometry(zone(300, 795, 2835, 255));
    fpCbListeImp = new QComboBox(this);
    fpCbListeImp->setObjectName(QStringLiteral("fpCbListeImp"));
    fpCbListeImp->setGeometry(zone(285, 1035, 6180, 315));

    // This frame lies over the file label, the text field and the browse button. Its filled
    // background hides them in automatic mode, while the printer list below stays usable.
    FrameEditionAuto = new QFrame(this);
    FrameEditionAuto->setObjectName(QStringLiteral("FrameEditionAuto"));
    FrameEditionAuto->setFrameShape(QFrame::Box);
    FrameEditionAuto->setGeometry(zone(225, 90, 6270, 690));
    FrameEditionAuto->setAutoFillBackground(true);
    LabelEditionAuto = new QLabel(QStringLiteral("Edition de 3 Bordereaux"), FrameEditionAuto);
    LabelEditionAuto->setObjectName(QStringLiteral("LabelEditionAuto"));
    LabelEditionAuto->setGeometry(zone(60, 285, 5955, 270));
    LabelEditionAuto->setAlignment(Qt::AlignCenter);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    arial.setBold(true);
    LabelEditionAuto->setFont(arial);
    FrameEditionAuto->hide();

    OKButton = new QPushButton(QStringLiteral("&Ok"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(zone(2055, 1530, 1255, 375));
    OKButton->setDefault(true);
    btAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    btAnnuler->setGeometry(zone(3450, 1530, 1255, 375));
    btAnnuler->setAutoDefault(false);

    connect(Bouton_Parcourir, &QPushButton::clicked, this, &EditionBordereauRSP::Bouton_Parcourir_Click);
    connect(TxtNomfichier, &QLineEdit::editingFinished, this, &EditionBordereauRSP::TxtNomfichier_LostFocus);
    connect(OKButton, &QPushButton::clicked, this, &EditionBordereauRSP::OKButton_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    RemplirListeImprimantes(ListeImprimantes());
    // The printer list is filled whatever the mode, but Ok waits for files: here from the given
    // string, later from a browse or a typed path.
    OKButton->setEnabled(false);
    if (!InitChaineFichier.trimmed().isEmpty()) {
        m_automatique = true;
        FrameEditionAuto->show();
        FrameEditionAuto->raise();
        // Three paths joined as a|b|c give three entries, and the same count goes into the label.
        FichiersAEditer = InitChaineFichier.split(u'|');
        OKButton->setEnabled(true);
        LabelEditionAuto->setText(retours::LibelleEditionAuto(FichiersAEditer.size()));
    }
}

void EditionBordereauRSP::RemplirListeImprimantes(const QString& liste) {
    fpCbListeImp->clear();
    for (const auto& [nom, entree] : retours::LignesListeImprimantes(liste))
        fpCbListeImp->addItem(nom, entree);
    // On an empty list the index stays at -1, which is what OKButton_Click tests before printing.
    fpCbListeImp->setCurrentIndex(0);
}

void EditionBordereauRSP::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // In automatic mode the field is covered by the frame, so it is not given the focus.
    if (!m_automatique) TxtNomfichier->setFocus();
}

void EditionBordereauRSP::attention(const QString& texte) {
    m_ctx.ihm().message(
        {texte, QStringLiteral("Attention"), dialogues::Icone::Information, dialogues::Boutons::OK, 0});
}

void EditionBordereauRSP::Bouton_Parcourir_Click() {
    dialogues::ChoixFichier choix;
    choix.titre = QStringLiteral("Recherche du fichier contenant le bordereau");
    // Where the return analysis keeps this year's copies.
    choix.dossierInitial = retours::DossierCopiesRetours(m_ctx);
    choix.filtre = QStringLiteral("Fichiers Noemie RSP  (R*.*) | R*.*|Tous les fichiers (*.*) |*.*");
    const std::optional<QString> retour = m_ctx.ihm().fichierAOuvrir(choix);
    // A cancelled browse leaves the earlier list and the text as they were.
    if (!retour || retour->isEmpty()) {
        TxtNomfichier->setFocus();
        return;
    }
    QString affichage;
    FichiersAEditer = retours::FichiersChoisis(*retour, affichage);
    // Setting the text by program clears the field's modified flag, so leaving the field
    // afterwards does not replace the chosen paths with this display text.
    TxtNomfichier->setText(affichage);
    OKButton->setEnabled(!FichiersAEditer.isEmpty());
}

void EditionBordereauRSP::TxtNomfichier_LostFocus() {
    // A browse shows names without their folder: only a typed path replaces the list.
    if (TxtNomfichier->text().isEmpty() || !TxtNomfichier->isModified()) return;
    // Cleared so that leaving the field again without typing does not rebuild the list.
    TxtNomfichier->setModified(false);
    FichiersAEditer = {TxtNomfichier->text()};
    OKButton->setEnabled(true);
}

void EditionBordereauRSP::OKButton_Click() {
    if (fpCbListeImp->currentIndex() < 0) {
        attention(QStringLiteral("L'imprimante n'a pas été sélectionnée ! "));
        fpCbListeImp->setFocus();
        return;
    }
    // The entry's data may hold several parts separated by character 1; the first is what the
    // generation receives as printer.
    const QString imprimante = fpCbListeImp->currentData().toString().section(QChar(1), 0, 0);
    // With files chosen by hand, the whole list is checked before the first slip, so one missing
    // file stops everything with nothing printed. Automatic mode skips this check and lets the
    // loop below report each file.
    if (!m_automatique) {
        for (const QString& f : FichiersAEditer) {
            if (!FichierPresent(f)) {
                attention(QStringLiteral("Le fichier ") + f + QStringLiteral(" est inexistant ! "));
                TxtNomfichier->setFocus();
                return;
            }
        }
    }
    bool traite = false;
    for (const QString& f : FichiersAEditer) {
        // A listed file that has gone meanwhile fails the RSP test and is
        // said like any file that is not one: the others still print.
        if (!retours::EstFichierNoemieRSP(f)) {
            attention(QStringLiteral("Le fichier ") + f +
                      QStringLiteral(" ne doit pas être un fichier Noemie RSP ! "));
            continue;
        }
        const std::int32_t r = generation(f, imprimante);
        // These two results concern the shared workbook rather than one file, so the remaining
        // files are not tried. The window stays open with Ok disabled until a browse or a typed
        // path enables it again.
        if (r == retours::kClasseurInexistant || r == retours::kClasseurOccupe) {
            attention(r == retours::kClasseurInexistant
                          ? QStringLiteral("Le fichier Temporaire Excel est Inexistant ! ")
                          : QStringLiteral("Le fichier Temporaire Excel est en cours d'éxecution ! "));
            OKButton->setEnabled(false);
            return;
        }
        // Any other result counts as processed, whatever its value.
        traite = true;
    }
    // Automatic mode closes even when no file passed the test; otherwise the window stays so that
    // another file can be chosen. Closing goes through reject() after a successful print too, so
    // the dialog's result does not tell printing from cancelling.
    if (m_automatique || traite) {
        reject();
        return;
    }
    TxtNomfichier->setFocus();
}

void EditionBordereauxRSP(ContexteExecution& ctx, const QString& InitChaineFichier, QWidget* parent) {
    EditionBordereauRSP fenetre(ctx, InitChaineFichier, parent);
    ctx.ihm().fenetre(fenetre);
}
