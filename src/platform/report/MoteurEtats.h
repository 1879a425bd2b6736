#pragma once
// The report print engine: it opens a print job on a layout file, points the
// layout's tables to a base file, takes formula and parameter values and
// margins, and sends the laid-out report to a preview window, to a printer
// queue or to an export file. Its calls follow the old engine's: every step
// answers success or failure and leaves an error code and text on the job.
#include "platform/db/Erreur.h"
#include "platform/db/Valeur.h"
#include "platform/report/Document.h"
#include "platform/report/Exports.h"

#include <QDate>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace dialogues {
class Dialogues;
}

namespace etats {

struct EntreesComposition;
class LignesEnReserve;

// What a printer receives, in the old device-mode terms: the mask tells the
// fields set (0x1 orientation, 0x2 paper size, 0x100 copies, 0x200 source,
// 0x400 quality, 0x800 colour, 0x1000 duplex).
struct ModeImprimante {
    quint32 masque = 0x101;
    qint16 orientation = 1;  // 1 portrait, 2 landscape
    qint16 taillePapier = 0; // 1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5
    qint16 copies = 1;
    qint16 sourceDefaut = 0;
    qint16 qualite = 0;
    qint16 couleur = 0;    // 1 monochrome, 2 colour
    qint16 rectoVerso = 0; // 1 one side, 2 long edge, 3 short edge
};

struct InfoTravailImpression {
    qint16 taille = 24;
    qint32 enregistrements = 0;
    qint32 enregistrementsSelectionnes = 0;
    qint32 enregistrementsImprimes = 0;
    qint16 pageAffichee = 0;
    qint16 dernierePage = 0;
    qint16 premierePage = 0;
    bool impressionTerminee = false;
};

// The controls of the preview window.
struct OptionsFenetre {
    bool arborescence = false;
    bool exploration = false;
    bool navigation = true;
    bool annuler = true;
    bool imprimer = true;
    bool exporter = false;
    bool zoom = true;
    bool fermer = true;
    bool progression = false;
    bool recherche = false;
    bool miseEnPage = true;
    bool actualiser = false;
};

struct DemandeApercu {
    QString titre;
    QRect placement; // screen pixels
    OptionsFenetre options;
    const Document* document = nullptr;
    // The window's print button (configurer false: choose a printer unless
    // one was set up, then print) and print-setup button (true: choose the
    // printer only). True when done.
    std::function<bool(bool configurer)> imprimer;
};

struct ServicesMoteur {
    // Shows the preview window modally and returns when it is closed; false
    // when there is no preview window.
    std::function<bool(DemandeApercu&)> apercu;
    // Makes the Qt application the engine's fonts need, when there is none.
    std::function<void()> assurerApplication;
};

// The engine's error codes (0: none).
namespace erreurs {
inline constexpr int ModeleIllisible = 501;
inline constexpr int TravailInconnu = 502;
inline constexpr int TableHorsLimites = 503;
inline constexpr int BaseIllisible = 504;
inline constexpr int TableIntrouvable = 505;
inline constexpr int TableNonLocalisee = 506;
inline constexpr int ParametreManquant = 507;
inline constexpr int LectureDonnees = 508;
inline constexpr int AucuneDonnee = 509;
inline constexpr int ModeleIncoherent = 510;
inline constexpr int FormuleInconnue = 511;
inline constexpr int ImprimanteInconnue = 512;
inline constexpr int TravailRefuse = 513;
inline constexpr int EcritureFichier = 514;
inline constexpr int ApercuImpossible = 515;
inline constexpr int SansSortie = 516;
inline constexpr int Annulation = 545; // the user cancelled: never shown
} // namespace erreurs

class MoteurEtats {
public:
    explicit MoteurEtats(ServicesMoteur services = {});
    ~MoteurEtats();

    bool ouvrir();
    void fermer();
    bool ouvert() const { return m_ouvert; }

    // A job number, 0 when the layout cannot be read (codeErreur(0) says why).
    int ouvrirTravail(const QString& cheminModele);
    void fermerTravail(int travail);
    // -1 on failure.
    int nombreTables(int travail);
    bool localiserTable(int travail, int index, const QString& cheminBase);
    bool definirFormule(int travail, const QString& nom, const QString& texte);
    bool definirParametre(int travail, const QString& nom, const db::Valeur& valeur);
    // Twips.
    bool definirMarges(int travail, int gauche, int droite, int haut, int bas);
    bool definirDateImpression(int travail, const QDate& date);

    bool sortieImprimante(int travail, int copies);
    // The driver and port say nothing to a queue; an unknown device is refused.
    bool choisirImprimante(int travail, const QString& pilote, const QString& peripherique,
                           const QString& port, const ModeImprimante& mode);
    bool sortieFenetre(int travail, const QString& titre, const QRect& placement);
    bool optionsFenetre(int travail, const OptionsFenetre& options);
    bool exporterVersDisque(int travail, const QString& chemin, FormatExport format);
    bool exporterHtml(int travail, const QString& chemin);

    // Reads the data, lays the report out and sends it; returns when done.
    bool demarrer(int travail, dialogues::Dialogues& ihm);
    // -1 when the job is unknown.
    int etatTravail(int travail, InfoTravailImpression& info);
    int codeErreur(int travail) const;
    QString texteErreur(int travail) const;

    // The document the job laid out last (for tests and pictures).
    const Document* document(int travail) const;

    // "device\1driver\1port" of the default queue; empty when none.
    QString imprimanteParDefaut() const;

    struct Travail;

private:
    Travail* travail(int numero);
    bool echec(Travail* t, int code, const QString& texte);
    bool imprimerDocument(Travail& t, const Document& d, const QString& file, const ModeImprimante& mode);
    // A PDF written by `ecrire` into a temporary file, sent to the queue.
    bool imprimerPdf(Travail& t, const QString& nom, const QString& file, const ModeImprimante& mode,
                     const std::function<bool(const QString&, QString*)>& ecrire);
    // The tables read whole: every one, or all but the first.
    bool lireTables(Travail& t, EntreesComposition& e, bool principale);
    bool echecLecture(Travail& t, qsizetype table, const db::Erreur& err, const QString& manquant);
    // The report laid out over its first table's rows read back from
    // `lignes`; each page handed to `page`. The document holds no page.
    std::optional<Document> composerParPages(Travail& t, EntreesComposition& e, LignesEnReserve& lignes,
                                             const std::function<void(Page&&)>& page);
    bool imprimerParPages(Travail& t, EntreesComposition& e);

    ServicesMoteur m_services;
    bool m_ouvert = false;
    int m_prochain = 1;
    std::map<int, std::unique_ptr<Travail>> m_travaux;
    int m_derniereErreur = 0;
    QString m_dernierTexte;
};

// The printer text of a queue: name, character 1, make and model, character 1,
// port (empty: a queue has none).
QString texteImprimante(const QString& file, const QString& modele);

} // namespace etats
