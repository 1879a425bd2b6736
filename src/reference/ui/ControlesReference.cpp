#include "reference/ui/ControlesReference.h"

#include "common/DatesSaisies.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/FenetresCommunes.h"
#include "foundation/Monnaie.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

class Fleches : public QObject {
public:
    Fleches(ChampSaisie* champ, ContexteExecution& ctx) : QObject(champ), m_champ(champ), m_ctx(ctx) {}

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet != m_champ || e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() != Qt::Key_Up && k->key() != Qt::Key_Down) || m_champ->text().trimmed().isEmpty())
            return false;
        m_champ->setText(DateFlecheHautBas(m_champ->text(), k->key() == Qt::Key_Up ? kToucheHaut : kToucheBas,
                                           static_cast<std::int16_t>(EtatMajuscule(k->modifiers())), m_ctx));
        return true;
    }

private:
    ChampSaisie* m_champ;
    ContexteExecution& m_ctx;
};

} // namespace

GrilleCodes::GrilleCodes(const QStringList& titres, QWidget* parent)
    : QTableWidget(0, static_cast<int>(titres.size()), parent) {
    setHorizontalHeaderLabels(titres);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
}

void GrilleCodes::remplir(const QStringList& lignes) {
    setRowCount(0);
    for (const QString& l : lignes)
        ajouterLigne(l);
    clearSelection();
}

void GrilleCodes::ecrireLigne(int ligne, const QString& texte) {
    const QStringList cellules = texte.split(u'\t');
    for (int c = 0; c < columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cellules.value(c));
        if (c == 0)
            item->setTextAlignment(Qt::AlignCenter);
        else if (m_montants.contains(c))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(ligne, c, item);
    }
}

void GrilleCodes::ajouterLigne(const QString& texte) {
    const int ligne = rowCount();
    insertRow(ligne);
    ecrireLigne(ligne, texte);
}

void GrilleCodes::remplacerLigne(int ligne, const QString& texte) {
    if (ligne >= 0 && ligne < rowCount()) ecrireLigne(ligne, texte);
}

void GrilleCodes::supprimerLigne(int ligne) {
    if (ligne >= 0 && ligne < rowCount()) removeRow(ligne);
}

QString GrilleCodes::cellule(int ligne, int colonne) const {
    const QTableWidgetItem* i = item(ligne, colonne);
    return i ? i->text() : QString();
}

QStringList GrilleCodes::codes() const {
    QStringList r;
    for (int l = 0; l < rowCount(); ++l)
        r << cellule(l, 0);
    return r;
}

int GrilleCodes::ligneChoisie() const {
    const QModelIndexList choisies = selectionModel()->selectedRows();
    return choisies.isEmpty() ? -1 : choisies.front().row();
}

void GrilleCodes::choisirLigne(int ligne) {
    if (ligne < 0 || ligne >= rowCount())
        clearSelection();
    else
        selectRow(ligne);
}

void FiltrerMontant(ChampSaisie* champ) {
    champ->definirFiltre([](QChar tape, const QString& texte) {
        if (tape.unicode() > 0x7f) return QChar();
        const std::int16_t garde = FiltreSaisieMontant(static_cast<std::int16_t>(tape.unicode()), texte);
        return garde == 0 ? QChar() : QChar(static_cast<char16_t>(garde));
    });
}

void FlechesDate(ChampSaisie* champ, ContexteExecution& ctx) {
    champ->installEventFilter(new Fleches(champ, ctx));
}
