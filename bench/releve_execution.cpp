// A library that the care-sheet benchmark preloads (LD_PRELOAD) into one
// run of the program, to note what its floor must do as well and nothing
// of how the program does it:
// - RELEVE_SQL names the file that gets every base opened ("O", the
//   connection's number, the path) and every SQL statement run ("S", the
//   connection's number, the text with its values), one a line, in order;
// - RELEVE_FENETRE names the file that gets the widgets of the window named
//   RELEVE_NOM_FENETRE as they stand when it closes: one a line, its
//   number, its parent's, its class (the first Qt class of its ancestry),
//   place and size, whether it is visible, whether it fills its
//   background, its style sheet, and its texts and values.
// It is never linked into the program: SQLite's calls are taken over by
// name and handed on, and the widgets are read through an event filter set
// when the application starts.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QWidget>
#include <dlfcn.h>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

std::mutex verrou;
std::unordered_map<const sqlite3*, int> connexions;
std::unordered_set<const sqlite3_stmt*> enCours;
// The statements that sqlite3_exec runs inside are noted with its text.
thread_local bool dansExec = false;

FILE* fichierSql() {
    static FILE* f = [] {
        const char* chemin = std::getenv("RELEVE_SQL");
        return chemin ? std::fopen(chemin, "w") : nullptr;
    }();
    return f;
}

// A text on one line: line breaks and tabs written as escapes.
std::string uneLigne(const char* texte) {
    std::string r;
    for (const char* c = texte; c && *c; ++c) {
        if (*c == '\n')
            r += "\\n";
        else if (*c == '\r')
            r += "\\r";
        else if (*c == '\t')
            r += "\\t";
        else if (*c == '\\')
            r += "\\\\";
        else
            r += *c;
    }
    return r;
}

int numero(const sqlite3* db) {
    const auto it = connexions.find(db);
    return it == connexions.end() ? 0 : it->second;
}

template <class F> F suivante(const char* nom) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
}

} // namespace

extern "C" {

int sqlite3_open_v2(const char* nom, sqlite3** db, int drapeaux, const char* vfs) {
    static const auto vrai = suivante<int (*)(const char*, sqlite3**, int, const char*)>("sqlite3_open_v2");
    const int rc = vrai(nom, db, drapeaux, vfs);
    if (rc == SQLITE_OK && db && *db) {
        const std::lock_guard<std::mutex> g(verrou);
        const int n = int(connexions.size()) + 1;
        connexions[*db] = n;
        if (FILE* f = fichierSql()) std::fprintf(f, "O\t%d\t%s\n", n, uneLigne(nom).c_str());
    }
    return rc;
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*rappel)(void*, int, char**, char**), void* arg,
                 char** erreur) {
    static const auto vrai =
        suivante<int (*)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**)>(
            "sqlite3_exec");
    {
        const std::lock_guard<std::mutex> g(verrou);
        if (FILE* f = fichierSql(); f && !dansExec)
            std::fprintf(f, "S\t%d\t%s\n", numero(db), uneLigne(sql).c_str());
    }
    const bool avant = dansExec;
    dansExec = true;
    const int rc = vrai(db, sql, rappel, arg, erreur);
    dansExec = avant;
    return rc;
}

int sqlite3_step(sqlite3_stmt* st) {
    static const auto vrai = suivante<int (*)(sqlite3_stmt*)>("sqlite3_step");
    {
        const std::lock_guard<std::mutex> g(verrou);
        // A statement is noted once per execution, at its first step.
        if (enCours.insert(st).second && !dansExec)
            if (FILE* f = fichierSql()) {
                char* texte = sqlite3_expanded_sql(st);
                std::fprintf(f, "S\t%d\t%s\n", numero(sqlite3_db_handle(st)), uneLigne(texte).c_str());
                sqlite3_free(texte);
            }
    }
    const int rc = vrai(st);
    if (rc != SQLITE_ROW) {
        const std::lock_guard<std::mutex> g(verrou);
        enCours.erase(st);
    }
    return rc;
}

int sqlite3_reset(sqlite3_stmt* st) {
    static const auto vrai = suivante<int (*)(sqlite3_stmt*)>("sqlite3_reset");
    {
        const std::lock_guard<std::mutex> g(verrou);
        enCours.erase(st);
    }
    return vrai(st);
}

int sqlite3_finalize(sqlite3_stmt* st) {
    static const auto vrai = suivante<int (*)(sqlite3_stmt*)>("sqlite3_finalize");
    {
        const std::lock_guard<std::mutex> g(verrou);
        enCours.erase(st);
    }
    return vrai(st);
}

} // extern "C"

namespace {

QString echappe(QString t) {
    return t.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\t', QStringLiteral("\\t"));
}

QString classeQt(const QObject* o) {
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
        if (QByteArray(m->className()).startsWith('Q')) return QString::fromLatin1(m->className());
    return QStringLiteral("QWidget");
}

// The texts and values a widget shows: a button's or label's text and
// checked state, an edit's text, a list's items and choice, a table's cells.
QString valeurs(const QWidget* w) {
    QStringList v;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        v << echappe(b->text()) << (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        v << echappe(l->text());
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        v << echappe(e->text());
    else if (const auto* t = qobject_cast<const QTextEdit*>(w))
        v << echappe(t->toPlainText());
    else if (const auto* g = qobject_cast<const QGroupBox*>(w))
        v << echappe(g->title());
    else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        v << QString::number(c->currentIndex());
        for (int i = 0; i < c->count(); ++i)
            v << echappe(c->itemText(i));
    } else if (const auto* vue = qobject_cast<const QAbstractItemView*>(w);
               vue && vue->model() && !qobject_cast<const QComboBox*>(w->parent())) {
        const QAbstractItemModel* m = vue->model();
        v << QString::number(m->rowCount()) << QString::number(m->columnCount());
        for (int c = 0; c < m->columnCount(); ++c)
            v << echappe(m->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                v << echappe(m->index(r, c).data().toString());
    }
    return v.join(u'\t');
}

void releverFenetre(QWidget* fenetre) {
    QFile f(qEnvironmentVariable("RELEVE_FENETRE"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QList<QWidget*> widgets{fenetre};
    // Only the window's own widgets: not the inner parts of a Qt widget
    // (a list's viewport and scroll bars), which the same class makes again.
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (qobject_cast<QAbstractItemView*>(widgets[i]) || qobject_cast<QComboBox*>(widgets[i])) continue;
        for (QObject* o : widgets[i]->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) widgets << w;
    }
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        const QWidget* w = widgets[i];
        const qsizetype parent = i == 0 ? -1 : widgets.indexOf(w->parentWidget());
        const QRect g = w->geometry();
        f.write((QStringList{QString::number(i), QString::number(parent), classeQt(w), QString::number(g.x()),
                             QString::number(g.y()), QString::number(g.width()), QString::number(g.height()),
                             w->isVisibleTo(fenetre) || i == 0 ? QStringLiteral("1") : QStringLiteral("0"),
                             w->autoFillBackground() ? QStringLiteral("1") : QStringLiteral("0"),
                             echappe(w->styleSheet()), valeurs(w)}
                     .join(u'\t') +
                 u'\n')
                    .toUtf8());
    }
}

class Releve : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && o->isWidgetType() &&
            o->objectName() == qEnvironmentVariable("RELEVE_NOM_FENETRE"))
            releverFenetre(static_cast<QWidget*>(o));
        return false;
    }
};

void installer() {
    if (qEnvironmentVariableIsEmpty("RELEVE_FENETRE")) return;
    QCoreApplication::instance()->installEventFilter(new Releve(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installer)
