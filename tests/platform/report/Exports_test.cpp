// Exports of a laid-out report, each opened by a reader of its format.
#include "platform/report/ClasseurXls.h"
#include "platform/report/Composition.h"
#include "platform/report/Exports.h"
#include "platform/report/Peinture.h"
#include "support/ServeurCups.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace etats;

namespace {

// Debian's own Python with its packages (python3-xlrd), whatever the PATH holds.
const QString kPython = QStringLiteral("/usr/bin/python3");

// The code starts at -1 so that a program that did not finish can't pass for a success: the tests
// that run one require 0.
struct Sortie {
    int code = -1;
    QString texte;
};

// Waits at most 60 seconds. A program that can't be started or is still running by then gives the
// default Sortie, with code -1 and no text. Error output is appended to standard output, so a
// Python traceback shows up in the failure message, and a test that compares the whole text also
// requires that nothing was written to the error stream.
Sortie lancer(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The model is static so that the pointer placed in e.modele stays valid after the return. The
// page comes out as four lines of text: the header, two detail rows and the footer, whose {S} adds
// up the Montant column (1234.50 - 0.25 = 1234.25). Many tests below count on these four lines and
// three columns.
Document documentEssai() {
    static Modele m = *lireModeleTexte(R"(<etat nom="Liste d'essai" marges="10 10 10 10">
      <table nom="T"/>
      <somme nom="S" champ="Montant"/>
      <entetePage hauteur="6">
        <texte x="0" y="0" l="40" h="5" police=",9,gras">Bénéficiaire</texte>
        <texte x="45" y="0" l="30" h="5" align="droite">Montant</texte>
        <texte x="80" y="0" l="20" h="5">Actes</texte>
      </entetePage>
      <detail hauteur="5">
        <texte x="0" y="0" l="40" h="5">{Nom}</texte>
        <texte x="45" y="0" l="30" h="5" align="droite">{Montant}</texte>
        <texte x="80" y="0" l="20" h="5">{Actes}</texte>
        <ligne x1="0" y1="5" x2="100" y2="5"/>
      </detail>
      <piedEtat hauteur="6"><texte x="45" y="0" l="30" h="5" align="droite">{S}</texte></piedEtat>
    </etat>)");
    EntreesComposition e;
    e.modele = &m;
    e.principal.champs = {"Nom", "Montant", "Actes"};
    // The names carry characters that mean something to one output format or another: quotes for
    // CSV and DIF, the comma for CSV, braces and the backslash for RTF, angle brackets for HTML.
    // Changing them weakens the escaping checks.
    e.principal.lignes = {{QStringLiteral("Hélène \"Lulu\" Müller"), Montant::depuisCentimes(123450), 2},
                          {QStringLiteral("Zoé, {la} <petite> \\ Ødegård"), Montant::depuisCentimes(-25), 1}};
    return *composer(e, nullptr);
}

// A file that can't be opened reads as empty, so the signature checks on its first bytes fail like
// any other mismatch.
QByteArray lireFichier(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ExportsEtat, LesNumerosDeFormatDuProgramme) {
    for (int code : {0, 2, 3, 4, 10, 15, 17, 20})
        EXPECT_TRUE(formatExport(code).has_value()) << code;
    // Numbers just beside accepted ones (1, 5, 14, 21) and a negative one must give an empty
    // optional, not the nearest format.
    for (int code : {1, 5, 14, 21, -1})
        EXPECT_FALSE(formatExport(code).has_value()) << code;
}

TEST(ExportsEtat, LesTextesDUneLigneSontRegroupesDeGaucheADroite) {
    const QList<LigneTexte> lignes = lignesDePage(documentEssai().pages[0]);
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_EQ(lignes[0].cellules.size(), 3);
    EXPECT_EQ(lignes[1].cellules[0].texte, QStringLiteral("Hélène \"Lulu\" Müller"));
    EXPECT_EQ(lignes[1].cellules[1].texte, QStringLiteral("1 234,50"));
    // The footer holds just the sum, so its line has one cell: empty columns are not padded here,
    // unlike in the CSV and DIF exports.
    EXPECT_EQ(lignes[3].cellules.size(), 1);
}

TEST(ExportsEtat, TexteAlignePartiesEnColonnesEnWindows1252) {
    const QByteArray t = texteBrut(documentEssai());
    // Splitting on the line feed leaves the carriage return at the end of each piece, so the
    // checks look at the start or the inside of a line.
    const QList<QByteArray> lignes = t.split('\n');
    ASSERT_GE(lignes.size(), 4);
    // One byte per accented letter is expected here; UTF-8 would give two and shift the columns
    // that follow.
    EXPECT_TRUE(lignes[1].startsWith("H\xe9l\xe8ne \"Lulu\" M\xfcller")) << lignes[1].toStdString();
    // "Montant" ends at 75 mm from the margin: column 30 at ten to the inch.
    EXPECT_EQ(lignes[1].indexOf("1 234,50") + 8, 30) << lignes[1].toStdString();
    EXPECT_TRUE(t.endsWith("\r\n"));
}

TEST(ExportsEtat, ValeursSepareesSeRelisentParUnLecteurCsv) {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("liste.csv"));
    QString erreur;
    ASSERT_TRUE(exporter(documentEssai(), FormatExport::Csv, f, &erreur)) << erreur.toStdString();
    // The reader decodes as cp1252 and, with newline='', leaves line ends to the csv module. Each
    // row must be as wide as the first, so the footer needs empty fields around its sum. The name
    // with a comma must come back as one field.
    const Sortie s = lancer(kPython, {QStringLiteral("-c"), QStringLiteral(R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='cp1252', newline='')))
assert len(rows) == 4, rows
assert all(len(r) == len(rows[0]) for r in rows), rows
print(rows[1][0]); print(rows[1][1]); print(rows[2][0])
)"),
                                      f});
    ASSERT_EQ(s.code, 0) << s.texte.toStdString();
    EXPECT_EQ(s.texte, QStringLiteral("Hélène \"Lulu\" Müller\n1 234,50\nZoé, {la} <petite> \\ Ødegård\n"));
}

TEST(ExportsEtat, DifEstUnTableauRectangulaireAvecLesMontantsEnNombres) {
    // Latin-1 maps each byte to one character, so the accented letters can be compared by their
    // code.
    const QString t = QString::fromLatin1(dif(documentEssai()));
    const QStringList l = t.split(QStringLiteral("\r\n"));
    ASSERT_GE(l.size(), 12);
    // Four header items of three lines each: VECTORS gives the 3 columns and TUPLES the 4 rows.
    // The data therefore starts at index 12.
    EXPECT_EQ(l.mid(0, 12), (QStringList{"TABLE", "0,1", "\"Liste d'essai\"", "VECTORS", "0,3", "\"\"",
                                         "TUPLES", "0,4", "\"\"", "DATA", "0,0", "\"\""}));
    // Each tuple: -1,0 BOT, then one pair of lines per column.
    int tuples = 0;
    qsizetype i = 12;
    // A row takes 2 + 3 × 2 = 8 lines, so four rows move i from 12 to 44, where "-1,0" is followed
    // by EOD instead of BOT and ends the loop.
    while (l[i] == u"-1,0" && l[i + 1] == u"BOT") {
        ++tuples;
        i += 2;
        for (int c = 0; c < 3; ++c, i += 2)
            EXPECT_TRUE(l[i].startsWith(u"1,0") || (l[i].startsWith(u"0,") && l[i + 1] == u"V"))
                << l[i].toStdString();
    }
    EXPECT_EQ(tuples, 4);
    EXPECT_EQ(l.mid(i, 2), (QStringList{"-1,0", "EOD"}));
    // Amounts are written as plain numbers, with a point and no thousands separator, not as the "1
    // 234,50" shown on the page.
    EXPECT_TRUE(t.contains(QStringLiteral("\r\n0,1234.5\r\nV\r\n")));
    EXPECT_TRUE(t.contains(QStringLiteral("\r\n0,-0.25\r\nV\r\n")));
    // Inside a quoted text, each quote is doubled.
    EXPECT_TRUE(t.contains(QStringLiteral("\"H\xe9l\xe8ne \"\"Lulu\"\" M\xfcller\"")));
}

TEST(ExportsEtat, TexteEnrichiEtDocumentWordSeLisentParUnLecteurRtf) {
    QTemporaryDir d;
    for (const auto& [format, nom] :
         {std::pair{FormatExport::Rtf, "liste.rtf"}, std::pair{FormatExport::Doc, "liste.doc"}}) {
        const QString f = d.filePath(QString::fromLatin1(nom));
        ASSERT_TRUE(exporter(documentEssai(), format, f, nullptr));
        // The .doc export must start with the same RTF header as the .rtf one, which is why a
        // single reader serves both.
        EXPECT_TRUE(lireFichier(f).startsWith("{\\rtf1\\ansi\\ansicpg1252"));
        const Sortie s = lancer(QStringLiteral("unrtf"), {QStringLiteral("--text"), f});
        ASSERT_EQ(s.code, 0) << s.texte.toStdString();
        EXPECT_TRUE(s.texte.contains(QStringLiteral("Lulu"))) << s.texte.toStdString();
        EXPECT_TRUE(s.texte.contains(QStringLiteral("1 234,50"))) << s.texte.toStdString();
        EXPECT_TRUE(s.texte.contains(QStringLiteral("{la} <petite> \\"))) << s.texte.toStdString();
    }
}

TEST(ExportsEtat, HtmlSeLitParUnAnalyseurEtGardeLesTextes) {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("liste.htm"));
    ASSERT_TRUE(exporter(documentEssai(), FormatExport::Html, f, nullptr));
    // The parser keeps a stack of open tags: each closing tag must match the last one opened, and
    // the stack must be empty at the end. Tags left off the stack are those that have no closing
    // tag.
    const Sortie s = lancer(kPython, {QStringLiteral("-c"), QStringLiteral(R"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.pile = []; self.textes = []
    def handle_starttag(self, t, a):
        if t not in ('meta', 'line', 'rect'): self.pile.append(t)
    def handle_startendtag(self, t, a): pass
    def handle_endtag(self, t):
        assert self.pile and self.pile[-1] == t, (t, self.pile)
        self.pile.pop()
    def handle_data(self, d):
        if d.strip(): self.textes.append(d)
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()
assert not p.pile, p.pile
print('|'.join(p.textes))
)"),
                                      f});
    ASSERT_EQ(s.code, 0) << s.texte.toStdString();
    // The bars on both sides require the text to arrive whole, as one piece. This works because
    // header texts come before it and the footer sum after it.
    EXPECT_TRUE(s.texte.contains(QStringLiteral("|Zoé, {la} <petite> \\ Ødegård|"))) << s.texte.toStdString();
    EXPECT_TRUE(s.texte.contains(QStringLiteral("|1 234,50|"))) << s.texte.toStdString();
}

TEST(ExportsEtat, ClasseurSeLitParXlrdAvecTextesEtNombres) {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("liste.xls"));
    ASSERT_TRUE(exporter(documentEssai(), FormatExport::Xls, f, nullptr));
    EXPECT_TRUE(lireFichier(f).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    const Sortie s = lancer(kPython, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1])
s = b.sheet_by_index(0)
print(b.biff_version, s.name, s.nrows, s.ncols)
for r in range(s.nrows):
    print('|'.join(repr(c.value) for c in s.row(r)))
)"),
                                      f});
    ASSERT_EQ(s.code, 0) << s.texte.toStdString();
    const QStringList l = s.texte.split(u'\n');
    EXPECT_EQ(l[0], QStringLiteral("80 Liste d'essai 4 3"));
    EXPECT_EQ(l[2], QStringLiteral("'Hélène \"Lulu\" Müller'|1234.5|2.0"));
    // Python's repr doubles the backslash, so four in this source are two in the output and one in
    // the cell.
    EXPECT_EQ(l[3], QStringLiteral("'Zoé, {la} <petite> \\\\ Ødegård'|-0.25|1.0"));
}

// A sheet larger than one allocation sector of its container.
TEST(ExportsEtat, GrandClasseurSeLitEntier) {
    QList<CelluleXls> cellules;
    for (int r = 0; r < 5000; ++r) {
        cellules << CelluleXls{r, 0, QStringLiteral("Ligne %1").arg(r)};
        // In ten-thousandths: row 4999 gives 4999 × 10001 = 49994999, read back as 4999.4999, so
        // all four decimals must survive.
        cellules << CelluleXls{r, 1, Montant::depuisDixMilliemes(r * 10001LL)};
        // The last value, 4999000000, exceeds 32 bits, hence the widening before the
        // multiplication.
        cellules << CelluleXls{r, 2, qint64(r) * 1000000};
    }
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("grand.xls"));
    QFile sortie(f);
    ASSERT_TRUE(sortie.open(QIODevice::WriteOnly));
    sortie.write(classeurXls(QStringLiteral("Grand"), cellules));
    // Closing flushes the buffered bytes before the other process opens the file.
    sortie.close();
    const Sortie s = lancer(kPython, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(s.nrows, s.row_values(4999))
)"),
                                      f});
    ASSERT_EQ(s.code, 0) << s.texte.toStdString();
    // The row count and the last row together show that the sheet was read to its end.
    EXPECT_EQ(s.texte.trimmed(), QStringLiteral("5000 ['Ligne 4999', 4999.4999, 4999000000.0]"));
}

TEST(ExportsEtat, PdfGardeLesTextesDeChaquePage) {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("liste.prn"));
    // The format argument decides the content, not the extension: a .prn file still has to be a
    // PDF.
    ASSERT_TRUE(exporter(documentEssai(), FormatExport::Etat, f, nullptr));
    EXPECT_TRUE(lireFichier(f).startsWith("%PDF-"));
    const QString t = test::textePdf(f);
    EXPECT_TRUE(t.contains(QStringLiteral("Hélène \"Lulu\" Müller"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("1 234,50"))) << t.toStdString();
}

TEST(ExportsEtat, UnFichierQuiNePeutEtreEcritLeDit) {
    QString erreur;
    // The parent folder does not exist, so opening the file fails. The message is checked after
    // the text export; for the PDF one, just the return value.
    EXPECT_FALSE(exporter(documentEssai(), FormatExport::Texte,
                          QStringLiteral("/nonexistent/dossier/liste.txt"), &erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_FALSE(exporter(documentEssai(), FormatExport::Etat,
                          QStringLiteral("/nonexistent/dossier/liste.pdf"), &erreur));
}
