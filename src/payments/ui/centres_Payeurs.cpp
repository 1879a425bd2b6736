/*
 * Shows one paying centre at a time from ModeleCentresPayeurs and writes the fields back to it.
 * The model holds the rows and the current one; the window keeps only the typed name and a refresh
 * flag. Moves, additions and deletions follow one order: enregistrer stores the shown fields in
 * the current row, the model changes, then afficher redraws everything. Closing also stores
 * through done, so an edit survives whichever way the window is left.
 */
#include "payments/ui/centres_Payeurs.h"

#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "payments/CentresPayeurs.h"
#include "payments/RepertoireCentres.h"
#include "payments/ui/Controles.h"
#include "receipts/EtatRecettes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

// m_s is declared before m_modele in the class, so the services exist when the model receives
// them; keep that order of members.
centres_Payeurs::centres_Payeurs(ContexteExecution& ctx, QWidget* parent)
    : FenetreActivee(parent),
      m_ctx(ctx), m_s{Recettes(ctx), ctx.bases, ctx.requete, ctx.horloge, ctx.ihm(), ctx.communs},
      m_modele(new ModeleCentresPayeurs(m_s, this)) {
    setObjectName(QStringLiteral("centres_Payeurs"));
    setWindowTitle(QStringLiteral("Centres payeurs"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    QLabel* libelleNom = etiquettePaiement(this, QStringLiteral("No&m :"), 120, 120, 1500);
    m_nom = new QComboBox(this);
    m_nom->setObjectName(QStringLiteral("fpCombo1"));
    m_nom->setEditable(true);
    // Without NoInsert, Enter would add the typed text as a new item, and the list's indexes would
    // no longer match the model's rows.
    m_nom->setInsertPolicy(QComboBox::NoInsert);
    m_nom->lineEdit()->setMaxLength(100);
    m_nom->setGeometry(twips(1700), twips(120), twips(5400), twips(315));
    libelleNom->setBuddy(m_nom);
    // The name typed, apart from the list's texts, which a choice in the
    // list puts in the box before the row it names is shown.
    connect(m_nom->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { m_nomSaisi = t; });
    // activated comes from the user's choice only, and i is also the model's row because afficher
    // fills the list in row order.
    connect(m_nom, &QComboBox::activated, this, [this](int i) {
        if (m_miseAJour) return;
        aller(i);
    });

    const struct {
        const char* nom;
        const char* libelle;
        int x, y, l, longueur;
    } zones[] = {{"Text1", "N° cent&re :", 1700, 540, 2400, 50},
                 {"Text3", "&Adresse  :", 1700, 960, 5400, 50},
                 {"Text4", "", 1700, 1320, 5400, 50},
                 {"Text5", "&Code Postal  :", 1700, 1740, 900, 5},
                 {"Text6", "&Ville :", 3500, 1740, 3600, 50},
                 {"Text7", "&Téléphone :", 1700, 2160, 2100, 20},
                 {"Text8", "Té&lécopie :", 5000, 2160, 2100, 20}};
    // Entry i of the table feeds column i + 1 of the model, in enregistrer as in afficher, so the
    // entries' order must follow the model's columns.
    for (std::size_t i = 0; i < m_zones.size(); ++i) {
        const auto& z = zones[i];
        QLineEdit* e = zonePaiement(this, z.nom, z.x, z.y, z.l);
        e->setMaxLength(z.longueur);
        // Labels of the left column start at 120; the others start 1000 before their field, so
        // Ville at 3500 has its label at 2500, 950 wide, which leaves a gap of 50.
        const int xLibelle = z.x == 1700 ? 120 : z.x - 1000;
        if (*z.libelle)
            etiquettePaiement(this, QString::fromUtf8(z.libelle), xLibelle, z.y, z.x == 1700 ? 1500 : 950)
                ->setBuddy(e);
        m_zones[i] = e;
    }
    etiquettePaiement(this, QStringLiteral("N&otes :"), 120, 2580, 1500)
        ->setBuddy(m_notes = new QPlainTextEdit(this));
    m_notes->setObjectName(QStringLiteral("Text9"));
    m_notes->setGeometry(twips(1700), twips(2580), twips(5400), twips(1200));
    m_notes->setLineWrapMode(QPlainTextEdit::NoWrap);

    // The old data control's four moves, and its caption between them.
    const char* const fleches[4] = {"|<", "<", ">", ">|"};
    const char* const noms[4] = {"btPremier", "btPrecedent", "btSuivant", "btDernier"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(fleches[i]), this);
        b->setObjectName(QString::fromLatin1(noms[i]));
        b->setGeometry(twips(i < 2 ? 1700 + i * 450 : 5800 + (i - 2) * 450), twips(3900), twips(450),
                       twips(330));
        m_navigation[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int dernier = m_modele->rowCount() - 1;
            const int c = m_modele->courant();
            // The targets are clamped to the table: with three rows and the last one shown (c =
            // 2), they are 0, 1, 2 and 2.
            const int cibles[4] = {0, std::max(c - 1, 0), std::min(c + 1, dernier), dernier};
            aller(cibles[i]);
        });
    }
    etiquettePaiement(this, QStringLiteral("Data1"), 2700, 3900, 3000)->setAlignment(Qt::AlignCenter);

    m_nouveau = new QPushButton(QStringLiteral("&Nouveau"), this);
    m_nouveau->setObjectName(QStringLiteral("btNouveau"));
    m_nouveau->setGeometry(twips(1700), twips(4440), twips(1500), twips(375));
    // The shown fields must be stored first: enregistrer writes to the row that courant() names,
    // and once the model has moved to another row they would land in the wrong centre.
    connect(m_nouveau, &QPushButton::clicked, this, [this] {
        enregistrer();
        m_modele->ajouterCentre();
        afficher();
    });
    m_suppr = new QPushButton(QStringLiteral("S&upprimer"), this);
    m_suppr->setObjectName(QStringLiteral("btSuppr"));
    m_suppr->setGeometry(twips(3650), twips(4440), twips(1500), twips(375));
    connect(m_suppr, &QPushButton::clicked, this, [this] {
        enregistrer();
        m_modele->supprimerCourant();
        afficher();
    });
    m_ok = new QPushButton(QStringLiteral("&Fermer"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_ok->setGeometry(twips(5600), twips(4440), twips(1500), twips(375));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_ctx.requete.CodeCommande == QStringLiteral("PRO")) {
            QString ligne;
            RepondreFinSaisiePRO(m_s, ligne);
            NoterReponse(m_ctx.requete, {ligne}, true);
        }
        accept();
    });
    setFixedSize(twips(7400), twips(5000));

    // The rows must be loaded before the first afficher, which reads both the current row and the
    // accessible state.
    m_modele->charger();
    afficher();
}

centres_Payeurs::~centres_Payeurs() = default;

// The zero timer puts the reject off until control is back in the event loop, so the window is not
// closed from inside its own activation.
void centres_Payeurs::premiereActivation() {
    // A table that could not be read was told at loading; the window goes.
    if (!m_modele->accessible()) QTimer::singleShot(0, this, &QDialog::reject);
}

void centres_Payeurs::keyPressEvent(QKeyEvent* e) {
    // Esc is the button's: it closes with the answer, unlike the close box.
    if (e->key() == Qt::Key_Escape) {
        // Returning after the click keeps the key from QDialog, whose own handling of Esc is to
        // reject.
        m_ok->click();
        return;
    }
    FenetreActivee::keyPressEvent(e);
}

// QDialog brings both accept and reject here, so leaving by the close box stores the fields too:
// the window has no way to abandon an edit.
void centres_Payeurs::done(int r) {
    enregistrer();
    FenetreActivee::done(r);
}

void centres_Payeurs::aller(int ligne) {
    enregistrer();
    m_modele->montrer(ligne);
    afficher();
}

// Does nothing without a current row or a readable table. The name comes from m_nomSaisi, not from
// the box: after a choice in the list the box already holds the new centre's name, which would
// rename the centre being left.
void centres_Payeurs::enregistrer() {
    const int ligne = m_modele->courant();
    if (ligne < 0 || !m_modele->accessible()) return;
    m_modele->setData(m_modele->index(ligne, ModeleCentresPayeurs::ColNom), m_nomSaisi);
    for (std::size_t i = 0; i < m_zones.size(); ++i)
        m_modele->setData(m_modele->index(ligne, static_cast<int>(i) + 1), m_zones[i]->text());
    // The memo keeps the line ends it was stored with.
    QString notes = m_notes->toPlainText();
    // The editor gives bare line feeds, so "a\nb" is stored as "a\r\nb"; afficher does the
    // reverse.
    notes.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    m_modele->setData(m_modele->index(ligne, ModeleCentresPayeurs::ColNotes), notes);
}

// Redraws the whole window from the model's current row; with none, the texts are empty and the
// fields disabled.
void centres_Payeurs::afficher() {
    m_miseAJour = true;
    const int ligne = m_modele->courant();
    const bool actif = ligne >= 0;
    auto texte = [&](int colonne) {
        return actif ? m_modele->index(ligne, colonne).data().toString() : QString();
    };
    // The list is rebuilt each time because a save, an addition or a deletion may have changed the
    // names or the rows.
    m_nom->clear();
    for (int i = 0; i < m_modele->rowCount(); ++i)
        m_nom->addItem(m_modele->index(i, ModeleCentresPayeurs::ColNom).data().toString());
    m_nom->setCurrentIndex(ligne);
    // textEdited is not emitted for text set by code, so the typed name has to be reset here, or
    // the next save would write the previous centre's name.
    m_nomSaisi = texte(ModeleCentresPayeurs::ColNom);
    m_nom->setEditText(m_nomSaisi);
    for (std::size_t i = 0; i < m_zones.size(); ++i) {
        m_zones[i]->setText(texte(static_cast<int>(i) + 1));
        m_zones[i]->setEnabled(actif);
    }
    QString notes = texte(ModeleCentresPayeurs::ColNotes);
    m_notes->setPlainText(notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_notes->setEnabled(actif);
    m_suppr->setEnabled(actif);
    // This depends on the table and not on a current row, so a first centre can be added to an
    // empty directory.
    m_nouveau->setEnabled(m_modele->accessible());
    for (QPushButton* b : m_navigation)
        b->setEnabled(m_modele->accessible());
    m_miseAJour = false;
}
