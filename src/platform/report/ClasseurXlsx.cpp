/*
 * Writes .xlsx workbooks with libxlsxwriter, loaded at run time rather than linked.
 * ClasseurParLignes is used in the order ouvrir, ecrire for each cell with rows never going back,
 * then fermer. The library works in a private temporary folder, and the destination receives the
 * finished bytes only in fermer. A cell's error is not returned by ecrire: the first one is kept
 * in the state and reported at closing. EcrireClasseurXlsx runs the whole sequence for a sheet
 * already in memory.
 */
#include "platform/report/ClasseurXlsx.h"

#include "platform/sys/FichierNeuf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <dlfcn.h>
#include <optional>
#include <utility>
#include <xlsxwriter.h>

namespace etats {

namespace {

// The library's entry points the writer uses, bound once per process.
struct Xlsx {
    // decltype takes the signatures from the library's header without calling the functions, so no
    // symbol has to be resolved at link time.
    decltype(&workbook_new) nouveau = nullptr;
    decltype(&workbook_new_opt) nouveauOptions = nullptr;
    decltype(&workbook_add_worksheet) ajouterFeuille = nullptr;
    decltype(&workbook_add_format) ajouterFormat = nullptr;
    decltype(&workbook_close) fermer = nullptr;
    decltype(&format_set_num_format) formatNombre = nullptr;
    decltype(&format_set_bold) gras = nullptr;
    decltype(&format_set_align) aligner = nullptr;
    decltype(&worksheet_write_string) ecrireTexte = nullptr;
    decltype(&worksheet_write_number) ecrireNombre = nullptr;
    decltype(&worksheet_write_datetime) ecrireDate = nullptr;
    decltype(&worksheet_set_column) largeur = nullptr;
    decltype(&worksheet_merge_range) fusionner = nullptr;
    decltype(&worksheet_set_header) entete = nullptr;
    decltype(&worksheet_set_footer) pied = nullptr;
    decltype(&worksheet_set_landscape) paysage = nullptr;
    decltype(&worksheet_set_paper) papier = nullptr;
    // True only when all the pointers above are bound; to be tested before any of them is called.
    bool pret = false;
    QString erreur;
};

// The cast trusts the name: it must be that of the function whose type the field has, as the
// compiler cannot compare them.
template <typename F> bool lier(void* h, F& f, const char* nom) {
    f = reinterpret_cast<F>(dlsym(h, nom));
    return f != nullptr;
}

// The static is initialised once, even with several threads. A failure is kept too: a library
// installed later is not seen until the process restarts.
const Xlsx& bibliotheque() {
    static const Xlsx x = [] {
        Xlsx b;
        // Kept loaded until the process ends: a run writes few workbooks.
        void* h = dlopen("libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL);
        // Falls back on the unversioned name when the versioned one cannot be loaded.
        if (!h) h = dlopen("libxlsxwriter.so", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            // dlerror describes the latest failure, so the message is about the second name.
            const char* e = dlerror();
            b.erreur = e ? QString::fromLocal8Bit(e) : QStringLiteral("libxlsxwriter");
            return b;
        }
        // The chain stops at the first function not found and leaves the following pointers null.
        b.pret = lier(h, b.nouveau, "workbook_new") && lier(h, b.nouveauOptions, "workbook_new_opt") &&
                 lier(h, b.ajouterFeuille, "workbook_add_worksheet") &&
                 lier(h, b.ajouterFormat, "workbook_add_format") && lier(h, b.fermer, "workbook_close") &&
                 lier(h, b.formatNombre, "format_set_num_format") && lier(h, b.gras, "format_set_bold") &&
                 lier(h, b.aligner, "format_set_align") && lier(h, b.ecrireTexte, "worksheet_write_string") &&
                 lier(h, b.ecrireNombre, "worksheet_write_number") &&
                 lier(h, b.ecrireDate, "worksheet_write_datetime") &&
                 lier(h, b.largeur, "worksheet_set_column") &&
                 lier(h, b.fusionner, "worksheet_merge_range") && lier(h, b.entete, "worksheet_set_header") &&
                 lier(h, b.pied, "worksheet_set_footer") && lier(h, b.paysage, "worksheet_set_landscape") &&
                 lier(h, b.papier, "worksheet_set_paper");
        if (!b.pret) b.erreur = QStringLiteral("libxlsxwriter : fonction introuvable");
        return b;
    }();
    return x;
}

// In a page header "&" starts a code, so a literal one is doubled: "R&D" becomes "R&&D".
QString echappe(const QString& t) {
    return QString(t).replace(u'&', QStringLiteral("&&"));
}

// Joins the sections that have text behind their position codes: "Lot" on the left and "R&D" on
// the right give "&LLot&RR&&D". With no text at all the result is empty, and ouvrir then sets
// nothing.
QByteArray partiesPage(const QString& gauche, const QString& centre, const QString& droite) {
    QString t;
    if (!gauche.isEmpty()) t += QStringLiteral("&L") + echappe(gauche);
    if (!centre.isEmpty()) t += QStringLiteral("&C") + echappe(centre);
    if (!droite.isEmpty()) t += QStringLiteral("&R") + echappe(droite);
    // The format allows 255 characters.
    return t.left(255).toUtf8();
}

// One format per look a cell can take.
struct Formats {
    // In each pair, index 0 is plain and 1 is bold. The formats belong to the workbook and end
    // with it: nothing here frees them.
    lxw_format* texte[2]{};
    lxw_format* entier[2]{};
    lxw_format* montant[2]{};
    lxw_format* date[2]{};
    lxw_format* fusion[2]{};
};

// Lets a caller fill the message and return the code in one statement; the message is optional.
int echec(QString* erreur, int code, const QString& texte) {
    if (erreur) *erreur = texte;
    return code;
}

} // namespace

struct ClasseurParLignes::Etat {
    // Not null exactly while the library's workbook is open. Closing frees it, so it must be
    // closed once.
    lxw_workbook* classeur = nullptr;
    lxw_worksheet* feuille = nullptr;
    Formats formats;
    // The first failure met by ecrire; later ones do not replace it.
    lxw_error erreur = LXW_NO_ERROR;
    // -1 before any cell, so that row 0 is accepted.
    int derniereLigne = -1;
    // The library writes its file through whatever stands at the name: it
    // writes in a private folder, and the workbook is then made new beside
    // its name.
    std::optional<QTemporaryDir> prive;
    // The final destination, which the library itself never sees.
    QString chemin;
};

ClasseurParLignes::ClasseurParLignes() : m_e(std::make_unique<Etat>()) {}

// Runs before the state is destroyed, so the private folder still exists while the library closes
// its file there. Nothing is copied to the destination: a workbook abandoned before fermer leaves
// no file.
ClasseurParLignes::~ClasseurParLignes() {
    // A workbook left open is closed, so that its temporary files go.
    if (m_e->classeur) bibliotheque().fermer(m_e->classeur);
}

// Returns 0, or a code with its message: 53 for a missing folder, 70 for a refused or unusable
// place, 429 when the library cannot be loaded, 1004 when it cannot create the workbook.
int ClasseurParLignes::ouvrir(const QString& chemin, const FeuilleClasseur& feuille, QString* erreur) {
    const QFileInfo info(chemin);
    if (!info.dir().exists()) return echec(erreur, 53, QStringLiteral("Fichier introuvable : ") + chemin);
    // The library says little of why it cannot write: the name and the
    // folder are looked at first, nothing written there yet.
    {
        const QFileInfo nom(chemin);
        // exists() follows links, so a link whose target is gone needs its own test; it is then
        // refused because it is not a file.
        if ((nom.exists() || nom.isSymLink()) && (!nom.isFile() || !nom.isWritable()))
            return echec(erreur, 70, QStringLiteral("Permission refusée : ") + chemin);
        // The finished workbook is made new in this folder, so the folder must accept it even when
        // the file already exists.
        if (!QFileInfo(info.absolutePath()).isWritable())
            return echec(erreur, 70, QStringLiteral("Permission refusée : ") + chemin);
    }
    const Xlsx& x = bibliotheque();
    if (!x.pret) return echec(erreur, 429, x.erreur);
    // Must last until fermer has read the file back: the folder is deleted with this object.
    m_e->prive.emplace();
    if (!m_e->prive->isValid()) return echec(erreur, 70, QStringLiteral("Permission refusée : ") + chemin);
    m_e->chemin = chemin;
    const QByteArray nomFichier = QFile::encodeName(m_e->prive->filePath(QStringLiteral("classeur.xlsx")));
    // Each row goes to a temporary file once the next is begun: the sheet
    // is never held whole.
    lxw_workbook_options options{};
    // This is what obliges callers to give rows in order: a row sent to the temporary file is
    // closed to new cells.
    options.constant_memory = LXW_TRUE;
    m_e->classeur = x.nouveauOptions(nomFichier.constData(), &options);
    lxw_workbook* classeur = m_e->classeur;
    if (!classeur) return echec(erreur, 1004, QStringLiteral("Création du classeur impossible"));
    // Sheet names stop at 31 characters; with a null name the library picks its default.
    const QByteArray nomFeuille = feuille.nom.left(31).toUtf8();
    lxw_worksheet* f = x.ajouterFeuille(classeur, nomFeuille.isEmpty() ? nullptr : nomFeuille.constData());
    m_e->feuille = f;
    const QByteArray monnaie = (QStringLiteral("#,##0.00\\ \"") + feuille.symboleMonetaire + u'"').toUtf8();
    Formats& fm = m_e->formats;
    // First turn for the plain formats, second for the bold ones.
    for (int g = 0; g < 2; ++g) {
        // A null number format leaves the general one.
        auto format = [&](const char* nombre) {
            lxw_format* r = x.ajouterFormat(classeur);
            if (nombre) x.formatNombre(r, nombre);
            if (g) x.gras(r);
            return r;
        };
        fm.texte[g] = format(nullptr);
        fm.entier[g] = format("0");
        fm.montant[g] = format(monnaie.constData());
        fm.date[g] = format("dd/mm/yyyy");
        fm.fusion[g] = format(nullptr);
        x.aligner(fm.fusion[g], LXW_ALIGN_LEFT);
    }
    // Widths apply from column 0 on; columns beyond the list keep the library's default.
    for (int c = 0; c < feuille.largeurs.size(); ++c)
        x.largeur(f, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), feuille.largeurs[c], nullptr);
    if (feuille.paysage) x.paysage(f);
    x.papier(f, 9); // A4
    const QByteArray entete = partiesPage(feuille.enteteGauche, feuille.enteteCentre, feuille.enteteDroite);
    const QByteArray pied = partiesPage(feuille.piedGauche, QString(), feuille.piedDroite);
    if (!entete.isEmpty()) x.entete(f, entete.constData());
    if (!pied.isEmpty()) x.pied(f, pied.constData());
    return 0;
}

// Writes one cell, or one merged range when fusionJusqua lies beyond the cell's column. The
// value's type chooses both the library call and the format.
void ClasseurParLignes::ecrire(const CelluleClasseur& c) {
    // Before ouvrir has succeeded, or after fermer, the call does nothing.
    if (!m_e->feuille) return;
    const Xlsx& x = bibliotheque();
    lxw_worksheet* f = m_e->feuille;
    const Formats& fm = m_e->formats;
    const auto ligne = static_cast<lxw_row_t>(c.ligne);
    const auto colonne = static_cast<lxw_col_t>(c.colonne);
    const int g = c.gras ? 1 : 0;
    lxw_error r = LXW_NO_ERROR;
    // Several cells of one row may come in any order; after row 5, only a cell of row 4 or less is
    // refused.
    if (c.ligne < m_e->derniereLigne) {
        // A row already written out cannot take it.
        r = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    } else if (c.fusionJusqua > c.colonne) {
        // A merged range takes text only: another type of value leaves it blank.
        const QByteArray t =
            std::holds_alternative<QString>(c.valeur) ? std::get<QString>(c.valeur).toUtf8() : QByteArray();
        r = x.fusionner(f, ligne, colonne, ligne, static_cast<lxw_col_t>(c.fusionJusqua), t.constData(),
                        fm.fusion[g]);
    } else if (const auto* t = std::get_if<QString>(&c.valeur)) {
        // An empty text writes no cell, and that is not an error.
        if (!t->isEmpty()) r = x.ecrireTexte(f, ligne, colonne, t->toUtf8().constData(), fm.texte[g]);
    } else if (const auto* n = std::get_if<qint64>(&c.valeur)) {
        // The file's numbers are doubles: whole numbers are exact up to 2^53.
        r = x.ecrireNombre(f, ligne, colonne, static_cast<double>(*n), fm.entier[g]);
    } else if (const auto* m = std::get_if<Montant>(&c.valeur)) {
        // The file stores every number as a double: the amount becomes one here only.
        r = x.ecrireNombre(f, ligne, colonne,
                           static_cast<double>(m->dixMilliemes()) / static_cast<double>(Montant::kEchelle),
                           fm.montant[g]);
    } else if (const auto* d = std::get_if<QDate>(&c.valeur)) {
        // The time is left at midnight; the format shows the date alone.
        lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0};
        r = x.ecrireDate(f, ligne, colonne, &dt, fm.date[g]);
    }
    // The maximum keeps a refused earlier row from lowering the mark.
    m_e->derniereLigne = std::max(m_e->derniereLigne, c.ligne);
    if (r != LXW_NO_ERROR && m_e->erreur == LXW_NO_ERROR) m_e->erreur = r;
}

// Ends the library's work, then moves the result to its destination. After an error in a cell or
// at closing, nothing is written there.
int ClasseurParLignes::fermer(QString* erreur) {
    if (!m_e->classeur) return echec(erreur, 1004, QStringLiteral("Classeur non ouvert"));
    // The pointer is cleared as the workbook is handed over, so neither a second fermer nor the
    // destructor can close it again.
    const lxw_error fin = bibliotheque().fermer(std::exchange(m_e->classeur, nullptr));
    m_e->feuille = nullptr;
    lxw_error e = m_e->erreur;
    // A cell's error comes first, since it happened earlier; the closing result counts only
    // without one.
    if (e == LXW_NO_ERROR) e = fin;
    if (e != LXW_NO_ERROR)
        return echec(erreur, fin == LXW_ERROR_CREATING_XLSX_FILE ? 70 : 1004,
                     QStringLiteral("Erreur %1 de l'écriture du classeur").arg(static_cast<int>(e)));
    // The same name as the one given to the library in ouvrir.
    QFile fait(m_e->prive->filePath(QStringLiteral("classeur.xlsx")));
    if (!fait.open(QIODevice::ReadOnly)) return echec(erreur, 1004, QStringLiteral("Classeur introuvable"));
    const QByteArray octets = fait.readAll();
    fait.close();
    // The bytes are now in memory, so the private folder can go before the destination is written,
    // whatever the outcome.
    m_e->prive.reset();
    if (fichiers::EcrireFichierNeuf(m_e->chemin, octets) != fichiers::Issue::Faite)
        return echec(erreur, 70, QStringLiteral("Permission refusée : ") + m_e->chemin);
    return 0;
}

// Returns the code of the step that failed, or 0. When ouvrir fails, the local object's destructor
// closes what was opened.
int EcrireClasseurXlsx(const QString& chemin, const FeuilleClasseur& feuille, QString* erreur) {
    ClasseurParLignes classeur;
    if (const int code = classeur.ouvrir(chemin, feuille, erreur); code != 0) return code;
    QList<CelluleClasseur> cellules = feuille.cellules;
    // Brings the rows into the order ecrire demands. The sort is stable, so cells of one row keep
    // the order of the list, and it works on a copy because the sheet is const.
    std::stable_sort(cellules.begin(), cellules.end(),
                     [](const CelluleClasseur& a, const CelluleClasseur& b) { return a.ligne < b.ligne; });
    for (const CelluleClasseur& c : cellules)
        classeur.ecrire(c);
    return classeur.fermer(erreur);
}

} // namespace etats
