// The floor of a validated care sheet's run: a process linked to Qt and
// SQLite that does what the run must and nothing of how the program does
// it. From what one run of the program was seen to do (bench's
// releve_execution library), it opens the same bases and runs the same SQL
// statements with the same values, reading every row they give; it makes
// a window of the same widgets, in the same places, showing the same texts
// and values, and paints it once offscreen; it writes its answer durably,
// as every answer must be written (a temporary file, synced, renamed). The
// widgets keep their looks (background, style sheet): they are part of
// what the window shows.
// No business logic: no pricing, no checks, no card services.
//
// Usage: feuille_minimale <widgets noted> <SQL noted> <answer folder>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

QString sansEchappement(const QString& t) {
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] != u'\\' || i + 1 == t.size()) {
            r += t[i];
            continue;
        }
        const QChar c = t[++i];
        r += c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c == u't' ? QChar(u'\t') : c;
    }
    return r;
}

QStringList lignes(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Every statement noted, on the connection it ran on, each row read whole.
bool rejouerSql(const QString& chemin) {
    std::map<int, sqlite3*> connexions;
    int statements = 0;
    for (const QString& ligne : lignes(chemin)) {
        const QStringList champs = ligne.split(u'\t');
        if (champs.size() < 3) continue;
        const int n = champs[1].toInt();
        const QString texte = sansEchappement(champs.mid(2).join(u'\t'));
        if (champs[0] == u"O") {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(texte).constData(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
                return false;
            sqlite3_busy_timeout(db, 5000);
            connexions[n] = db;
            continue;
        }
        const auto it = connexions.find(n);
        if (it == connexions.end()) continue;
        const QByteArray sql = texte.toUtf8();
        const char* reste = sql.constData();
        while (reste && *reste) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(it->second, reste, -1, &st, &reste) != SQLITE_OK || !st) break;
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    if (sqlite3_column_type(st, c) == SQLITE_BLOB)
                        (void)sqlite3_column_blob(st, c);
                    else
                        (void)sqlite3_column_text(st, c);
            sqlite3_finalize(st);
            ++statements;
        }
    }
    for (auto& [n, db] : connexions)
        sqlite3_close(db);
    return statements > 0;
}

// A widget of the class noted (or the nearest plain one), showing its values.
QWidget* fabriquer(const QString& classe, QWidget* parent, const QStringList& v) {
    const auto texte = [&v](int i) { return i < v.size() ? sansEchappement(v[i]) : QString(); };
    if (classe == u"QLabel") return new QLabel(texte(0), parent);
    if (classe == u"QLineEdit") return new QLineEdit(texte(0), parent);
    if (classe == u"QTextEdit") {
        auto* t = new QTextEdit(parent);
        t->setPlainText(texte(0));
        return t;
    }
    if (classe == u"QPushButton" || classe == u"QCheckBox" || classe == u"QRadioButton" ||
        classe == u"QToolButton") {
        QAbstractButton* b = nullptr;
        if (classe == u"QPushButton")
            b = new QPushButton(parent);
        else if (classe == u"QCheckBox")
            b = new QCheckBox(parent);
        else if (classe == u"QRadioButton")
            b = new QRadioButton(parent);
        else
            b = new QToolButton(parent);
        b->setText(texte(0));
        if (b->isCheckable()) b->setChecked(texte(1) == u"1");
        return b;
    }
    if (classe == u"QComboBox") {
        auto* c = new QComboBox(parent);
        for (int i = 1; i < v.size(); ++i)
            c->addItem(texte(i));
        c->setCurrentIndex(texte(0).toInt());
        return c;
    }
    if (classe == u"QGroupBox") return new QGroupBox(texte(0), parent);
    if (classe == u"QTableView" || classe == u"QTableWidget" || classe == u"QListView" ||
        classe == u"QTreeView") {
        auto* vue = new QTableView(parent);
        const int lignes = texte(0).toInt(), colonnes = texte(1).toInt();
        auto* modele = new QStandardItemModel(lignes, colonnes, vue);
        for (int c = 0; c < colonnes; ++c)
            modele->setHeaderData(c, Qt::Horizontal, texte(2 + c));
        for (int r = 0; r < lignes; ++r)
            for (int c = 0; c < colonnes; ++c)
                modele->setItem(r, c, new QStandardItem(texte(2 + colonnes + r * colonnes + c)));
        vue->setModel(modele);
        return vue;
    }
    if (classe == u"QFrame") return new QFrame(parent);
    return new QWidget(parent);
}

// The window as noted, shown and painted once.
bool peindreFenetre(const QString& chemin) {
    const QStringList description = lignes(chemin);
    if (description.isEmpty()) return false;
    std::vector<QWidget*> widgets;
    QDialog* fenetre = nullptr;
    for (const QString& ligne : description) {
        const QStringList c = ligne.split(u'\t');
        if (c.size() < 10) return false;
        const int parent = c[1].toInt();
        QWidget* w = parent < 0 || parent >= int(widgets.size())
                         ? (fenetre = new QDialog)
                         : fabriquer(c[2], widgets[std::size_t(parent)], c.mid(10));
        w->setGeometry(c[3].toInt(), c[4].toInt(), c[5].toInt(), c[6].toInt());
        if (c[7] != u"1") w->hide();
        w->setAutoFillBackground(c[8] == u"1");
        if (!c[9].isEmpty()) w->setStyleSheet(sansEchappement(c[9]));
        widgets.push_back(w);
    }
    fenetre->show();
    const QPixmap image = fenetre->grab();
    const bool peinte = !image.isNull();
    delete fenetre;
    return peinte;
}

bool ecrireReponse(const QString& dossier) {
    const QByteArray provisoire = QFile::encodeName(dossier + QStringLiteral("/.B_MIN.REP.provisoire"));
    const QByteArray reponse = QFile::encodeName(dossier + QStringLiteral("/B_MIN.REP"));
    const int fd = ::open(provisoire.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    static constexpr char kTexte[] = "ERR0000 Facture 000000001 Ok Mode Securisé\r\n";
    bool ok =
        fd >= 0 && ::write(fd, kTexte, sizeof kTexte - 1) == ssize_t(sizeof kTexte - 1) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return ok && ::rename(provisoire.constData(), reponse.constData()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s widgets sql dossier\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const bool sql = rejouerSql(QString::fromLocal8Bit(argv[2]));
    const bool fenetre = peindreFenetre(QString::fromLocal8Bit(argv[1]));
    const bool reponse = ecrireReponse(QString::fromLocal8Bit(argv[3]));
    return sql && fenetre && reponse ? 0 : 1;
}
