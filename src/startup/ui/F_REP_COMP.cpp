/*
 * Builds the maintenance window and runs the repair and compaction from it. The path field is the
 * single source for a run: changerBase fills it and executer reads it back, then hands it to
 * ExecuterMaintenance with the two check boxes. That call reports through a callback into
 * ajouterAuJournal, all within the click handler. Success closes the window, while failure leaves
 * it open with its log.
 */
#include "startup/ui/F_REP_COMP.h"

#include "common/ContexteExecution.h"
#include "common/ui/FenetresCommunes.h"
#include "startup/MaintenanceBases.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

F_REP_COMP::F_REP_COMP(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("F_REP_COMP"));
    setWindowTitle(QStringLiteral("Maintenance de la base de données"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* label1 = new QLabel(QStringLiteral("&Base à traiter :"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(twips(120), twips(120), twips(3000), twips(255));
    // The path as the command line gave it: a Linux path keeps its case.
    m_nomBase = new QLineEdit(ctx.requete.CheminBaseGroupe, this);
    m_nomBase->setObjectName(QStringLiteral("txtNomBase"));
    m_nomBase->setGeometry(twips(120), twips(400), twips(5400), twips(315));
    // The buddy is what makes the label's "&" shortcut work: Alt+B moves the focus to the path
    // field.
    label1->setBuddy(m_nomBase);
    auto* changer = new QPushButton(QStringLiteral("C&hanger"), this);
    changer->setObjectName(QStringLiteral("btChangeBase"));
    changer->setGeometry(twips(5640), twips(380), twips(1100), twips(360));

    auto* label2 = new QLabel(QStringLiteral("&Messages :"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(twips(120), twips(840), twips(3000), twips(255));
    m_info = new QPlainTextEdit(this);
    m_info->setObjectName(QStringLiteral("txtInfo"));
    m_info->setReadOnly(true);
    m_info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_info->setGeometry(twips(120), twips(1120), twips(6620), twips(1800));
    label2->setBuddy(m_info);

    m_reparer = new QCheckBox(QStringLiteral("&Réparer la base de données"), this);
    m_reparer->setObjectName(QStringLiteral("ChkRepair"));
    m_reparer->setChecked(true);
    m_reparer->setGeometry(twips(120), twips(3060), twips(4000), twips(300));
    m_compacter = new QCheckBox(QStringLiteral("&Compacter la base de données"), this);
    m_compacter->setObjectName(QStringLiteral("ChkCompact"));
    m_compacter->setChecked(true);
    m_compacter->setGeometry(twips(120), twips(3400), twips(4000), twips(300));

    m_executer = new QPushButton(QStringLiteral("&Exécuter"), this);
    m_executer->setObjectName(QStringLiteral("OKButton"));
    m_executer->setDefault(true);
    m_executer->setGeometry(twips(4200), twips(3100), twips(1200), twips(375));
    auto* fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    fermer->setObjectName(QStringLiteral("QuitButton"));
    fermer->setGeometry(twips(5540), twips(3100), twips(1200), twips(375));
    setFixedSize(twips(6860), twips(3700));

    connect(changer, &QPushButton::clicked, this, &F_REP_COMP::changerBase);
    connect(m_executer, &QPushButton::clicked, this, &F_REP_COMP::executer);
    // Escape closes the window as "&Fermer" does (QDialog's reject).
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
}

QString F_REP_COMP::journal() const {
    return m_info->toPlainText();
}

// An empty result from ChoisirBaseATraiter leaves the path as it was.
void F_REP_COMP::changerBase() {
    if (const auto choisi = ChoisirBaseATraiter(m_ctx.requete, m_ctx.ihm(), m_nomBase->text()))
        m_nomBase->setText(*choisi);
}

void F_REP_COMP::ajouterAuJournal(const QString& texte) {
    // insertPlainText writes at the cursor, which a click in the log may have moved, so the cursor
    // goes to the end first. It adds no line break of its own: the text must bring them.
    m_info->moveCursor(QTextCursor::End);
    m_info->insertPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The run occupies the event loop's thread, so a plain update() would wait until the end;
    // repaint() shows each step at once.
    m_info->repaint();
}

void F_REP_COMP::executer() {
    if (m_nomBase->text().trimmed().isEmpty()) changerBase();
    const QString chemin = m_nomBase->text();
    if (chemin.isEmpty()) return;
    // Disabled for the whole run, so that a click handled during one of its dialogs cannot start a
    // second run inside the first.
    m_executer->setEnabled(false);
    const bool ok =
        ExecuterMaintenance(m_ctx.requete, m_ctx.ihm(), chemin, m_reparer->isChecked(),
                            m_compacter->isChecked(), [this](const QString& t) { ajouterAuJournal(t); });
    if (ok) {
        accept();
        return;
    }
    // After a failure the window stays open: the log can be read and another run started with
    // other choices.
    m_executer->setEnabled(true);
}
