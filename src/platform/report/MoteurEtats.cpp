/*
 * Runs numbered print jobs from a layout file to a printer, a file or a preview window. A caller
 * opens the engine, opens a job, links each table of the layout to a database file, sets formulas,
 * parameters and an output, then calls demarrer, which reads the data and lays it out. Printer and
 * FormatExport::Etat jobs are laid out page by page in two passes into a PDF; the other outputs
 * get the whole document, kept in the job. Setters only record values in the job. Failures go
 * through echec, which returns false and leaves a code and a French message on the job and the
 * engine.
 */
#include "platform/report/MoteurEtats.h"

#include "platform/dialogs/Dialogues.h"
#include "platform/report/Composition.h"
#include "platform/report/Cups.h"
#include "platform/report/Donnees.h"
#include "platform/report/Peinture.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryFile>

namespace etats {

// All the state of one job, from ouvrirTravail to fermerTravail. `bases` owns the open databases
// and `tables` points into it, so an entry of `bases` must not be removed while a table still uses
// it.
struct MoteurEtats::Travail {
    Modele modele;
    std::map<QString, std::unique_ptr<BaseEtat>> bases; // by file path
    QList<BaseEtat*> tables;                            // per table of the layout; null: not located
    // Keyed by db::nomReplie, like `parametres`, so two spellings that fold to the same name share
    // one value. It holds only what the program set; the defaults stay in `modele`.
    QHash<QString, QString> formules;
    QHash<QString, db::Valeur> parametres;
    // Millimetres in the order left, right, top, bottom, which is not the order of the margin
    // fields in Modele. Empty until definirMarges is called.
    std::optional<std::array<double, 4>> marges;
    QDate date;

    enum class Sortie { Aucune, Imprimante, Fenetre, Fichier };
    Sortie sortie = Sortie::Aucune;
    int copies = 1;
    QString file;
    // Set when choisirImprimante turned the printer down. `file` keeps the refused name for the
    // message, so a non-empty `file` alone does not mean that the job can print.
    bool fileRefusee = false;
    ModeImprimante mode;
    QString titreFenetre;
    QRect placement;
    OptionsFenetre options;
    QString fichier;
    FormatExport format = FormatExport::Etat;

    // The whole document for a window or an export, the first page only for a file written page by
    // page, and untouched by a printer job.
    std::optional<Document> document;
    InfoTravailImpression info;
    // 1 before demarrer, 2 once it has begun, 3 when it has succeeded. A start that fails leaves
    // 2, and `erreur` tells why.
    int statut = 1; // not started
    int erreur = 0;
    QString texte;
};

// Each part is ended, not just separated, by character 1, so an empty model still gives two marks:
// "Bureau" with no model becomes Bureau, mark, mark.
QString texteImprimante(const QString& file, const QString& modele) {
    return file + QChar(1) + modele + QChar(1);
}

MoteurEtats::MoteurEtats(ServicesMoteur services) : m_services(std::move(services)) {}
// Defined here because destroying m_travaux destroys the jobs, which needs the complete Travail
// type.
MoteurEtats::~MoteurEtats() = default;

// Can be called again at no cost once open. The host is asked to create an application only when
// no graphical one exists, and the result is then tested afresh rather than taken from the
// callback.
bool MoteurEtats::ouvrir() {
    if (m_ouvert) return true;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && m_services.assurerApplication)
        m_services.assurerApplication();
    // Laying text out needs the fonts of a graphical application.
    m_ouvert = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    return m_ouvert;
}

// Drops every job with its databases, so pointers obtained from document() die here. The job
// counter is left alone, so old numbers are not given out again after reopening.
void MoteurEtats::fermer() {
    m_travaux.clear();
    m_ouvert = false;
}

// Finds a job for the other methods. An unknown number is recorded on the engine alone, as there
// is no job to carry the error; callers only have to return their own failure value.
MoteurEtats::Travail* MoteurEtats::travail(int numero) {
    const auto it = m_travaux.find(numero);
    if (it == m_travaux.end()) {
        m_derniereErreur = erreurs::TravailInconnu;
        m_dernierTexte = QStringLiteral("Le travail d'impression n° %1 n'existe pas.").arg(numero);
        return nullptr;
    }
    return it->second.get();
}

// Always returns false so that callers can write `return echec(...)`. `t` is null when the failure
// happens before a job exists; codeErreur and texteErreur then read the engine's copy.
bool MoteurEtats::echec(Travail* t, int code, const QString& texte) {
    if (t) {
        t->erreur = code;
        t->texte = texte;
    }
    m_derniereErreur = code;
    m_dernierTexte = texte;
    return false;
}

// Returns the new job's number, or 0 on failure with the reason kept on the engine. Nothing is
// added to m_travaux until the layout has been read.
int MoteurEtats::ouvrirTravail(const QString& cheminModele) {
    if (!m_ouvert) {
        echec(nullptr, erreurs::ModeleIllisible, QStringLiteral("Le moteur d'impression n'est pas ouvert."));
        return 0;
    }
    QString raison;
    auto modele = lireModele(cheminModele, &raison);
    if (!modele) {
        echec(nullptr, erreurs::ModeleIllisible,
              QStringLiteral("Le modèle %1 ne peut pas être lu : %2").arg(cheminModele, raison));
        return 0;
    }
    auto t = std::make_unique<Travail>();
    t->modele = std::move(*modele);
    // One null slot per table of the layout, in the same order: demarrer recognises an unlinked
    // table by its null, and both lists are read with the same index.
    t->tables = QList<BaseEtat*>(t->modele.tables.size(), nullptr);
    const int numero = m_prochain++;
    m_travaux[numero] = std::move(t);
    m_derniereErreur = 0;
    m_dernierTexte.clear();
    return numero;
}

void MoteurEtats::fermerTravail(int numero) {
    m_travaux.erase(numero);
}

int MoteurEtats::nombreTables(int numero) {
    Travail* t = travail(numero);
    return t ? static_cast<int>(t->modele.tables.size()) : -1;
}

// Links table `index`, counted from 0, to a database file. Tables given the same path share one
// open BaseEtat. On failure the slot keeps the link it had before.
bool MoteurEtats::localiserTable(int numero, int index, const QString& cheminBase) {
    Travail* t = travail(numero);
    if (!t) return false;
    if (index < 0 || index >= t->modele.tables.size())
        return echec(t, erreurs::TableHorsLimites,
                     QStringLiteral("Le modèle n'a pas de table n° %1.").arg(index));
    // The lookup inserts a null entry when the path is new, which is what the next test detects.
    // `base` refers to the map's own slot.
    auto& base = t->bases[cheminBase];
    if (!base) {
        base = std::make_unique<BaseEtat>();
        if (const db::Erreur e = base->ouvrir(cheminBase); e.echec()) {
            // Without this, the next call with the same path would find a non-null entry and skip
            // opening it. `base` dangles from here on and must not be used.
            t->bases.erase(cheminBase);
            return echec(t, erreurs::BaseIllisible,
                         QStringLiteral("La base de données %1 ne peut pas être ouverte : %2")
                             .arg(cheminBase, e.description));
        }
    }
    const QString table = t->modele.tables[index].nom;
    // A missing table leaves the database open in the job, ready for another table of the same
    // file.
    if (base->nomReel(table).isEmpty())
        return echec(t, erreurs::TableIntrouvable,
                     QStringLiteral("La table ou la requête « %1 » n'existe pas dans la base de données %2.")
                         .arg(table, cheminBase));
    t->tables[index] = base.get();
    return true;
}

// Only formulas declared by the layout are accepted. Setting one twice replaces the first text,
// since both calls store under the same folded name.
bool MoteurEtats::definirFormule(int numero, const QString& nom, const QString& texte) {
    Travail* t = travail(numero);
    if (!t) return false;
    for (const Formule& f : t->modele.formules)
        if (db::memeNom(f.nom, nom)) {
            t->formules[db::nomReplie(nom)] = texte;
            return true;
        }
    return echec(t, erreurs::FormuleInconnue,
                 QStringLiteral("Le modèle n'a pas de formule « %1 ».").arg(nom));
}

// Takes any name, unlike definirFormule, without checking it against the filters of the layout. A
// parameter that was needed but not given shows up only when demarrer reads the tables.
bool MoteurEtats::definirParametre(int numero, const QString& nom, const db::Valeur& valeur) {
    Travail* t = travail(numero);
    if (!t) return false;
    t->parametres[db::nomReplie(nom)] = valeur;
    return true;
}

// Takes twips, 1440 to the inch, and stores millimetres: 720 gives 720 * 25.4 / 1440 = 12.7 mm.
bool MoteurEtats::definirMarges(int numero, int gauche, int droite, int haut, int bas) {
    Travail* t = travail(numero);
    if (!t) return false;
    auto mm = [](int twips) { return twips * 25.4 / 1440; };
    t->marges = std::array<double, 4>{mm(gauche), mm(droite), mm(haut), mm(bas)};
    return true;
}

bool MoteurEtats::definirDateImpression(int numero, const QDate& date) {
    Travail* t = travail(numero);
    if (!t) return false;
    t->date = date;
    return true;
}

// Of the calls that select an output, the last one made before demarrer wins. A zero or negative
// count becomes 1. The printer itself comes from choisirImprimante, without which the job is
// refused at print time.
bool MoteurEtats::sortieImprimante(int numero, int copies) {
    Travail* t = travail(numero);
    if (!t) return false;
    t->sortie = Travail::Sortie::Imprimante;
    t->copies = copies > 0 ? copies : 1;
    return true;
}

// Only `peripherique`, trimmed, names the CUPS queue; the two unnamed arguments are ignored. This
// does not select the printer as output, which is sortieImprimante's part.
bool MoteurEtats::choisirImprimante(int numero, const QString&, const QString& peripherique, const QString&,
                                    const ModeImprimante& mode) {
    Travail* t = travail(numero);
    if (!t) return false;
    // Stored before the checks, so the mode's orientation still applies to the layout of a job
    // whose printer is refused.
    t->mode = mode;
    t->file = peripherique.trimmed();
    t->fileRefusee = false;
    if (t->file.isEmpty()) {
        // Remembered as well as returned: a caller that ignores the false result is still stopped
        // in imprimerParPages.
        t->fileRefusee = true;
        return echec(
            t, erreurs::ImprimanteInconnue,
            QStringLiteral("Aucune imprimante n'est désignée et le poste n'a pas d'imprimante par défaut."));
    }
    if (!cups::destination(t->file)) {
        t->fileRefusee = true;
        return echec(t, erreurs::ImprimanteInconnue,
                     QStringLiteral("L'imprimante « %1 » n'est pas installée sur ce poste.").arg(t->file));
    }
    return true;
}

bool MoteurEtats::sortieFenetre(int numero, const QString& titre, const QRect& placement) {
    Travail* t = travail(numero);
    if (!t) return false;
    t->sortie = Travail::Sortie::Fenetre;
    t->titreFenetre = titre;
    t->placement = placement;
    return true;
}

bool MoteurEtats::optionsFenetre(int numero, const OptionsFenetre& options) {
    Travail* t = travail(numero);
    if (!t) return false;
    t->options = options;
    return true;
}

// Nothing is written before demarrer. The format also picks the route: FormatExport::Etat is
// written page by page as a PDF, the others go through exporter with the whole document.
bool MoteurEtats::exporterVersDisque(int numero, const QString& chemin, FormatExport format) {
    Travail* t = travail(numero);
    if (!t) return false;
    t->sortie = Travail::Sortie::Fichier;
    t->fichier = chemin;
    t->format = format;
    return true;
}

bool MoteurEtats::exporterHtml(int numero, const QString& chemin) {
    return exporterVersDisque(numero, chemin, FormatExport::Html);
}

namespace {
// What a print to a file says when the file could not take it, by either route.
QString fichierNonEcrit(const QString& fichier, const QString& raison) {
    return QStringLiteral("Le fichier %1 ne peut pas être écrit : %2").arg(fichier, raison);
}

// Turns the mode into CUPS options. A bit of `masque` says whether its field counts; when it is
// clear the option is left out and the queue's own setting applies. With masque 0x101 none of the
// three tests passes, so only "copies" is sent.
cups::Options optionsCups(const ModeImprimante& m, int copies) {
    cups::Options o;
    o.append(qMakePair(QByteArray("copies"), QByteArray::number(copies > 0 ? copies : 1)));
    if (m.masque & 0x2) {
        const char* media = m.taillePapier == 1    ? "Letter"
                            : m.taillePapier == 5  ? "Legal"
                            : m.taillePapier == 8  ? "A3"
                            : m.taillePapier == 11 ? "A5"
                            : m.taillePapier == 9  ? "A4"
                                                   : nullptr;
        // A paper number outside the five known ones sends no "media" at all, rather than a wrong
        // one.
        if (media) o.append(qMakePair(QByteArray("media"), QByteArray(media)));
    }
    if (m.masque & 0x1000) {
        const char* cotes = m.rectoVerso == 2   ? "two-sided-long-edge"
                            : m.rectoVerso == 3 ? "two-sided-short-edge"
                                                : "one-sided";
        o.append(qMakePair(QByteArray("sides"), QByteArray(cotes)));
    }
    if (m.masque & 0x800)
        o.append(
            qMakePair(QByteArray("print-color-mode"), QByteArray(m.couleur == 1 ? "monochrome" : "color")));
    return o;
}

} // namespace

// Prints a document already laid out, as the preview does, by giving imprimerPdf a writer that
// saves it whole.
bool MoteurEtats::imprimerDocument(Travail& t, const Document& d, const QString& file,
                                   const ModeImprimante& mode) {
    return imprimerPdf(t, d.nom, file, mode, [&d](const QString& chemin, QString* raison) {
        return ecrirePdf(d, chemin, d.nom, raison);
    });
}

// Has `ecrire` fill a temporary PDF, then hands that file to CUPS. `ecrire` receives the path and
// a place for its reason; if it fails with t.erreur already set, that earlier message is kept.
bool MoteurEtats::imprimerPdf(Travail& t, const QString& nom, const QString& file, const ModeImprimante& mode,
                              const std::function<bool(const QString&, QString*)>& ecrire) {
    QTemporaryFile pdf(QDir::tempPath() + QStringLiteral("/carvonel-XXXXXX.pdf"));
    if (!pdf.open())
        return echec(
            &t, erreurs::EcritureFichier,
            QStringLiteral("Le fichier d'impression ne peut pas être créé : %1").arg(pdf.errorString()));
    // Closes the handle so that the writer can open the path itself. The file stays on disk until
    // `pdf` is destroyed on return, after cups::envoyer is done.
    pdf.close();
    QString raison;
    if (!ecrire(pdf.fileName(), &raison)) {
        // A failure the layout found (already said) is not a file's.
        if (t.erreur != 0) return false;
        return echec(&t, erreurs::EcritureFichier,
                     QStringLiteral("Le fichier d'impression ne peut pas être écrit : %1").arg(raison));
    }
    const cups::Envoi envoi = cups::envoyer(file, pdf.fileName(), nom, optionsCups(mode, mode.copies));
    if (envoi.travail == 0)
        return echec(
            &t, erreurs::TravailRefuse,
            QStringLiteral("L'imprimante « %1 » n'a pas accepté le travail : %2").arg(file, envoi.erreur));
    return true;
}

// Reads the tables in layout order: the first into e.principal, the others appended to e.autres.
// With `principale` false the first is skipped, because imprimerParPages reads it through
// LignesEnReserve. Every slot of t.tables must be linked, which demarrer checks first.
bool MoteurEtats::lireTables(Travail& t, EntreesComposition& e, bool principale) {
    for (qsizetype i = principale ? 0 : 1; i < t.tables.size(); ++i) {
        Jeu jeu;
        QString manquant;
        if (const db::Erreur err = t.tables[i]->lire(t.modele.tables[i], t.parametres, jeu, &manquant);
            err.echec())
            return echecLecture(t, i, err, manquant);
        if (i == 0)
            e.principal = std::move(jeu);
        else
            e.autres << std::move(jeu);
    }
    return true;
}

// A missing parameter is reported in preference to the database error, as it names what the caller
// has to supply.
bool MoteurEtats::echecLecture(Travail& t, qsizetype table, const db::Erreur& err, const QString& manquant) {
    if (!manquant.isEmpty())
        return echec(&t, erreurs::ParametreManquant,
                     QStringLiteral("Le paramètre « %1 » de l'état n'a pas reçu de valeur.").arg(manquant));
    return echec(&t, erreurs::LectureDonnees,
                 QStringLiteral("Les données de « %1 » ne peuvent pas être lues : %2")
                     .arg(t.modele.tables[table].nom, err.description));
}

// Makes one layout pass over the stored rows and gives each finished page to `page`. It rewinds
// the rows itself, so it can be called repeatedly with the same `lignes`.
std::optional<Document> MoteurEtats::composerParPages(Travail& t, EntreesComposition& e,
                                                      LignesEnReserve& lignes,
                                                      const std::function<void(Page&&)>& page) {
    const auto illisible = [this, &t]() -> std::optional<Document> {
        echec(&t, erreurs::LectureDonnees,
              QStringLiteral("Les données de « %1 » ne peuvent pas être lues : fichier temporaire illisible.")
                  .arg(t.modele.tables[0].nom));
        return std::nullopt;
    };
    if (!lignes.rembobiner()) return illisible();
    e.principal = Jeu{};
    // Only the field names go into the data set; the rows arrive one at a time through the
    // callback below.
    e.principal.champs = lignes.champs();
    QString raison;
    qint64 lues = 0;
    auto document = composerEnFlux(
        e,
        [&](QList<db::Valeur>& ligne) {
            if (!lignes.suivante(ligne)) return false;
            ++lues;
            return true;
        },
        page, &raison);
    // A false from suivante ends the rows whether they ran out or could not be read, so the count
    // decides. With 500 rows stored and a failure on the 320th, 319 were read and the job fails
    // instead of giving a short report. This comes first because a document may well have been
    // returned.
    if (lues < lignes.nombre()) return illisible();
    if (!document)
        echec(&t,
              t.modele.refuserSansDonnees && lues == 0 ? erreurs::AucuneDonnee : erreurs::ModeleIncoherent,
              raison);
    return document;
}

// Route for printers and PDF files. Expects e.autres to be filled and the first table still
// unread.
bool MoteurEtats::imprimerParPages(Travail& t, EntreesComposition& e) {
    // Laid out twice, a page at a time: the first time for the page count
    // that the pages show, the second to paint each page into the file as
    // it is finished. So a slip of thousands of pages holds no more than
    // one of them, and both passes read the same rows, read once.
    LignesEnReserve lignes;
    {
        QString manquant;
        if (const db::Erreur err = lignes.remplir(*t.tables[0], t.modele.tables[0], t.parametres, &manquant);
            err.echec())
            return echecLecture(t, 0, err, manquant);
    }
    // The first pass throws its pages away and keeps only the totals, the name and the page setup.
    const auto compte = composerParPages(t, e, lignes, [](Page&&) {});
    if (!compte) return false;
    const bool imprimante = t.sortie == Travail::Sortie::Imprimante;
    // Tested after the first pass, so an error in the data or the layout is reported before a
    // printer problem. `file` is empty when choisirImprimante was never called.
    if (imprimante && (t.fileRefusee || t.file.isEmpty()))
        return echec(
            &t, erreurs::ImprimanteInconnue,
            QStringLiteral("Le document n'a pas été imprimé : l'imprimante « %1 » n'est pas utilisable.")
                .arg(t.file));
    // Must be set between the two passes: the second one paints this total on the pages.
    e.nombrePages = compte->pagesDonnees;
    // An error left by an earlier call, such as a refused formula, would make a failed write look
    // like a layout failure already reported.
    t.erreur = 0;
    t.texte.clear();
    // A file keeps its first page as the job's document (for pictures).
    Document garde = *compte;
    const auto ecrire = [&](const QString& chemin, QString* raison) {
        PdfParPages pdf;
        if (!pdf.ouvrir(chemin, compte->nom, miseEnPage(*compte), raison)) return false;
        const bool compose = composerParPages(t, e, lignes, [&](Page&& page) {
                                 // The page is painted before it is moved into `garde`; the other
                                 // way round would paint an emptied page.
                                 pdf.ajouter(page);
                                 if (!imprimante && garde.pages.isEmpty()) garde.pages << std::move(page);
                             }).has_value();
        // fermer stands on the left of && so that the PDF is closed even when the layout failed.
        return pdf.fermer(raison) && compose;
    };
    if (imprimante) {
        ModeImprimante mode = t.mode;
        // The count given to sortieImprimante replaces the one in the printer's mode.
        mode.copies = static_cast<qint16>(t.copies);
        if (!imprimerPdf(t, compte->nom, t.file, mode, ecrire)) return false;
    } else {
        QString raison;
        if (!ecrire(t.fichier, &raison)) {
            if (t.erreur != 0) return false;
            return echec(&t, erreurs::EcritureFichier, fichierNonEcrit(t.fichier, raison));
        }
        // Stored only once the file is complete, so a failed write leaves the job's previous
        // document in place.
        t.document = std::move(garde);
    }
    t.info.enregistrements = compte->enregistrements;
    t.info.enregistrementsSelectionnes = compte->enregistrements;
    t.info.enregistrementsImprimes = compte->enregistrements;
    t.info.premierePage = 1;
    t.info.dernierePage = static_cast<qint16>(compte->pagesDonnees);
    t.info.impressionTerminee = true;
    t.statut = 3; // done
    t.erreur = 0;
    t.texte.clear();
    return true;
}

// Runs the job through to its output. It returns true only when the output was produced or the
// preview shown; otherwise the reason is on the job. `ihm` serves only the printing done from the
// preview.
bool MoteurEtats::demarrer(int numero, dialogues::Dialogues& ihm) {
    Travail* t = travail(numero);
    if (!t) return false;
    t->statut = 2;
    // Checked for all tables before any reading, because the reading code dereferences these
    // pointers without a test.
    for (qsizetype i = 0; i < t->tables.size(); ++i)
        if (!t->tables[i])
            return echec(t, erreurs::TableNonLocalisee,
                         QStringLiteral("La table « %1 » n'a pas été reliée à une base de données.")
                             .arg(t->modele.tables[i].nom));

    EntreesComposition e;
    e.modele = &t->modele;
    e.formules = t->formules;
    e.marges = t->marges;
    e.dateImpression = t->date;
    // The mode's orientation overrides the layout's only for a printer, and only when bit 0x1 says
    // that it is set. The value 2 is landscape and anything else portrait.
    if (t->sortie == Travail::Sortie::Imprimante && (t->mode.masque & 0x1))
        e.orientation = t->mode.orientation == 2 ? Orientation::Paysage : Orientation::Portrait;
    // A printer and a PDF file take the pages as they are laid out; the
    // other outputs show or write the whole document.
    const bool parPages = t->sortie == Travail::Sortie::Imprimante ||
                          (t->sortie == Travail::Sortie::Fichier && t->format == FormatExport::Etat);
    if (!lireTables(*t, e, !parPages)) return false;
    if (parPages) return imprimerParPages(*t, e);
    QString raison;
    auto document = composer(e, &raison);
    if (!document) {
        // Tells a report refused for lack of rows from a layout that cannot be composed; both come
        // back as an empty result.
        const bool vide = t->modele.refuserSansDonnees && e.principal.lignes.isEmpty();
        return echec(t, vide ? erreurs::AucuneDonnee : erreurs::ModeleIncoherent, raison);
    }
    // Kept in the job before the output is tried, so document() can still return it when the
    // export or the preview fails. `d` and the preview's callback refer to this stored copy.
    t->document = std::move(*document);
    const Document& d = *t->document;
    t->info.enregistrements = d.enregistrements;
    t->info.enregistrementsSelectionnes = d.enregistrements;
    t->info.premierePage = 1;
    t->info.dernierePage = static_cast<qint16>(d.pages.size());

    switch (t->sortie) {
    case Travail::Sortie::Aucune:
        return echec(t, erreurs::SansSortie,
                     QStringLiteral("Le travail d'impression n'a pas de destination."));
    // Printer jobs have already returned through imprimerParPages.
    case Travail::Sortie::Imprimante:
        break;
    case Travail::Sortie::Fichier:
        if (!exporter(d, t->format, t->fichier, &raison))
            return echec(t, erreurs::EcritureFichier, fichierNonEcrit(t->fichier, raison));
        break;
    case Travail::Sortie::Fenetre: {
        if (!m_services.apercu)
            return echec(t, erreurs::ApercuImpossible,
                         QStringLiteral("L'aperçu avant impression n'est pas disponible sur ce poste."));
        DemandeApercu demande;
        demande.titre = t->titreFenetre;
        demande.placement = t->placement;
        demande.options = t->options;
        demande.document = &d;
        // Outlives the single print, so a printer picked once serves for later prints from the
        // same preview.
        std::optional<dialogues::ChoixImprimante> choix;
        // With `configurer` true it shows the dialog and keeps the choice without printing; with
        // false it prints, asking only if nothing was chosen yet. Cancelling keeps the earlier
        // choice. It captures locals by reference, so the preview may call it only until
        // m_services.apercu returns.
        demande.imprimer = [&](bool configurer) {
            if (configurer || !choix) {
                dialogues::ChoixImprimante c;
                c.titre = QStringLiteral("Impression");
                c.orientation = d.orientation == Orientation::Paysage ? 2 : 1;
                if (const auto defaut = cups::destinationParDefaut()) c.nom = defaut->nom;
                auto r = ihm.imprimanteDetaillee(c);
                if (!r) return false;
                choix = r;
                if (configurer) return true;
            }
            ModeImprimante mode;
            mode.masque = 0x101;
            mode.orientation = static_cast<qint16>(choix->orientation);
            mode.copies = static_cast<qint16>(choix->copies > 0 ? choix->copies : 1);
            if (!imprimerDocument(*t, d, choix->nom, mode)) {
                ihm.message({t->texte, QStringLiteral("Impression"), dialogues::Icone::Exclamation,
                             dialogues::Boutons::OK, 0});
                // The user has just been told, and the preview goes on: a failed print from it
                // must not remain as the job's error.
                t->erreur = 0;
                t->texte.clear();
                return false;
            }
            t->info.enregistrementsImprimes = d.enregistrements;
            return true;
        };
        if (!m_services.apercu(demande))
            return echec(t, erreurs::ApercuImpossible,
                         QStringLiteral("L'aperçu avant impression n'est pas disponible sur ce poste."));
        t->info.pageAffichee = 1;
        break;
    }
    }
    // For a window this figure is set only by a successful print from the preview, so looking
    // without printing does not count as printed.
    if (t->sortie != Travail::Sortie::Fenetre) t->info.enregistrementsImprimes = d.enregistrements;
    t->info.impressionTerminee = true;
    t->statut = 3; // done
    t->erreur = 0;
    t->texte.clear();
    return true;
}

// Returns -1 for an unknown job and then leaves `info` untouched.
int MoteurEtats::etatTravail(int numero, InfoTravailImpression& info) {
    Travail* t = travail(numero);
    if (!t) return -1;
    info = t->info;
    return t->statut;
}

// Searches the map directly, because travail() would replace the very error being asked for when
// the job does not exist. That is how the reason for a failed ouvrirTravail is read, with its 0.
int MoteurEtats::codeErreur(int numero) const {
    const auto it = m_travaux.find(numero);
    return it == m_travaux.end() ? m_derniereErreur : it->second->erreur;
}

QString MoteurEtats::texteErreur(int numero) const {
    const auto it = m_travaux.find(numero);
    return it == m_travaux.end() ? m_dernierTexte : it->second->texte;
}

// The document belongs to the job: the pointer is good until the job is closed or started again.
// Null when there is no such job or nothing has been kept.
const Document* MoteurEtats::document(int numero) const {
    const auto it = m_travaux.find(numero);
    return it == m_travaux.end() || !it->second->document ? nullptr : &*it->second->document;
}

// Empty when the workstation has no default printer, else in the form made by texteImprimante.
QString MoteurEtats::imprimanteParDefaut() const {
    const auto d = cups::destinationParDefaut();
    return d ? texteImprimante(d->nom, d->modele) : QString();
}

} // namespace etats
