/*
 * Shows what is known of one lot and reprints its slip or its care sheets on request. Setting the
 * lot's identifier loads the texts from the group base, so it has to come before the window is
 * shown. Each print button repeats its printing until the user confirms that it went well, then
 * closes the window as accepted.
 */
#include "transmission/ui/frmTraitementManuelLOT.h"

#include "common/ContexteExecution.h"
#include "printing/TravauxImpression.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Leaves both text areas empty: they are filled by Form_Load, once the lot is known.
frmTraitementManuelLOT::frmTraitementManuelLOT(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx) {
    setObjectName(QStringLiteral("frmTraitementManuelLOT"));
    setWindowTitle(QStringLiteral("Traitement manuel d'un lot de FSE"));
    InfoLOT = new QLabel(this);
    InfoLOT->setObjectName(QStringLiteral("InfoLOT"));
    InfoLOT->setFrameShape(QFrame::Panel);
    InfoLOT->setFrameShadow(QFrame::Sunken);
    Infos = new QPlainTextEdit(this);
    Infos->setObjectName(QStringLiteral("Infos"));
    Infos->setReadOnly(true);
    Infos->setFont(QFont(QStringLiteral("Arial"), 10));
    Infos->setBackgroundRole(QPalette::Window);
    auto bouton = [this](const QString& texte, const char* nom) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        // No button is pressed by Enter, so the key cannot start a reprint by accident.
        b->setAutoDefault(false);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    Bouton_FSE = bouton(QStringLiteral("&Réédition des FSE"), "Bouton_FSE");
    Bouton_Bordereau = bouton(QStringLiteral("&Réédition du Bordereau"), "Bouton_Bordereau");
    Bouton_Annuler = bouton(QStringLiteral("&Annuler"), "Bouton_Annuler");
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(Bouton_FSE);
    boutons->addWidget(Bouton_Bordereau);
    boutons->addWidget(Bouton_Annuler);
    auto* l = new QVBoxLayout(this);
    l->addWidget(InfoLOT);
    l->addWidget(Infos);
    l->addLayout(boutons);
    resize(420, 180);
    connect(Bouton_FSE, &QPushButton::clicked, this, &frmTraitementManuelLOT::Bouton_FSE_Click);
    connect(Bouton_Bordereau, &QPushButton::clicked, this, &frmTraitementManuelLOT::Bouton_Bordereau_Click);
    // Calls done directly because reject is overridden to do nothing; connected to reject, this
    // button would not close the window.
    connect(Bouton_Annuler, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// Reloads at each call, even with the same identifier, so the texts follow the base.
void frmTraitementManuelLOT::setIdentLot(qint32 id) {
    m_idLot = id;
    Form_Load();
}

void frmTraitementManuelLOT::Form_Load() {
    const LotManuel l = LireLotManuel(m_ctx.bases.BaseGroupe, m_idLot);
    InfoLOT->setText(TexteInfoLot(l));
    Infos->setPlainText(TexteInfosLot(l));
}

// True only for Oui. Any other answer makes the calling loop print again.
bool frmTraitementManuelLOT::editionReussie(const QString& titre) {
    return m_ctx.ihm().message({QStringLiteral("L'édition s'est-elle bien déroulée ?"), titre,
                                dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
           dialogues::Reponse::Oui;
}

// A lot whose file number comes back as 0 cannot be reprinted: the user is told and the window
// stays open, leaving the other buttons available.
void frmTraitementManuelLOT::Bouton_Bordereau_Click() {
    const std::int32_t fichier = FichierDuLot(m_ctx.bases.BaseGroupe, m_idLot);
    if (fichier == 0) {
        m_ctx.ihm().information(QStringLiteral("Le Bordereau n'a pas été trouvé ! "),
                                QStringLiteral("RE-Edition Impossible"));
        return;
    }
    do
        ImprimerBordereauLot(ServicesImpressionDe(m_ctx), fichier, m_idLot);
    while (!editionReussie(QStringLiteral("Edition Bordereau")));
    done(QDialog::Accepted);
}

// The sheet numbers are read again at each pass, and one refusal reprints the whole lot, not a
// single sheet. A lot without sheets prints nothing but still asks the question.
void frmTraitementManuelLOT::Bouton_FSE_Click() {
    do {
        for (const std::int32_t numero : NumerosFSEDuLot(m_ctx.bases.BaseGroupe, m_idLot)) {
            qint16 type = 0;
            ImprimerQuittanceFSE(ServicesImpressionDe(m_ctx), numero, true, type);
        }
    } while (!editionReussie(QStringLiteral("Edition Des FSE")));
    done(QDialog::Accepted);
}
