/*
 * Presents a date and a time in two pickers and gives back the choice as one text. m_dateHeure
 * starts empty and only valider fills it, so ConfirmerDateHeure needs no dialog result: it reads
 * the text once the modal window has ended.
 */
#include "cards/ui/FrmConfirmDateHeure.h"

#include "cards/HorlogeLecteur.h"
#include "common/ContexteExecution.h"
#include "foundation/Horloge.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

FrmConfirmDateHeure::FrmConfirmDateHeure(const QString& dateHeure, const Horloge& horloge, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmConfirmDateHeure"));
    setWindowTitle(QStringLiteral("Mise à jour Date et Heure du Lecteur Vorara"));

    auto* texte = new QLabel(
        QStringLiteral(
            "Entrer la date et l'heure, puis valider par 'OK  pour mettre à jour le Lecteur VORARA "),
        this);
    texte->setObjectName(QStringLiteral("Text2"));
    texte->setWordWrap(true);

    // A text that holds no date shows the present one; the user chooses anyway.
    QDateTime valeur = DateHeureDepuisTexte(dateHeure);
    if (!valeur.isValid()) valeur = horloge.maintenant();
    // Both pickers start from the same value: "202403150905" presets 15/03/2024 and 09:05.
    m_date = new QDateEdit(valeur.date(), this);
    m_date->setObjectName(QStringLiteral("DTPHeure"));
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    m_heure = new QTimeEdit(valeur.time(), this);
    m_heure->setObjectName(QStringLiteral("DTPTime"));
    m_heure->setDisplayFormat(QStringLiteral("HH:mm"));

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("bouton_ok"));
    ok->setDefault(true);
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("Bouton_Annuler"));
    // Goes through valider rather than straight to accept, which would close the window with an
    // empty text.
    connect(ok, &QPushButton::clicked, this, &FrmConfirmDateHeure::valider);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);

    auto* choix = new QHBoxLayout;
    choix->addWidget(m_date);
    choix->addWidget(m_heure);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(annuler);
    auto* l = new QVBoxLayout(this);
    l->addWidget(texte);
    l->addLayout(choix);
    l->addLayout(boutons);
    // Comes last because the size hint depends on the filled layout.
    setFixedSize(sizeHint());
}

void FrmConfirmDateHeure::valider() {
    // Reads the pickers at the moment of Ok, so edits made before a cancel leave no trace.
    m_dateHeure = TexteDepuisDateHeure(QDateTime(m_date->date(), m_heure->time()));
    accept();
}

QString ConfirmerDateHeure(ContexteExecution& ctx, const QString& dateHeure) {
    FrmConfirmDateHeure fenetre(dateHeure, ctx.horloge);
    ctx.ihm().fenetre(fenetre);
    // Returns a copy, as the window is destroyed on leaving.
    return fenetre.DateHeureLecteur();
}
