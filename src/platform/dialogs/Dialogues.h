#pragma once
// The one way the program talks to the person at the screen. Every message
// box, question, text input, common dialog and modal window goes through an
// implementation of this interface: Qt on a real screen, a script in tests
// and in whole runs driven by CARVONEL_DIALOGUES.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QObject;

namespace dialogues {

enum class Icone { Aucune, Information, Question, Exclamation, Critique };

enum class Boutons { OK, OKAnnuler, AbandonRecommencerIgnorer, OuiNonAnnuler, OuiNon, RecommencerAnnuler };

// The button a box was closed with. Cancel choices (Escape, the window's
// close box, an exhausted script) give the box's cancel button: Annuler
// where it has one, Non for Yes/No, OK for a plain box.
enum class Reponse { OK, Annuler, Abandon, Recommencer, Ignorer, Oui, Non };

// The French caption of a button, as a whole-run script names it.
QString libelle(Reponse r);
std::optional<Reponse> reponseDepuisLibelle(const QString& libelle);

struct Message {
    QString texte;
    QString titre;
    Icone icone = Icone::Information;
    Boutons boutons = Boutons::OK;
    int boutonParDefaut = 0; // 0 first button, 1 second, 2 third
};

struct ChoixFichier {
    QString titre;
    QString dossierInitial;
    QString nomInitial;
    QString filtre; // old style "Libellé (*.txt)|*.txt|Tous (*.*)|*.*"
    int indexFiltre = 1;
    QString extensionParDefaut; // added to a typed name without one ("prn")
};

// The buttons of a box, in order, and the one its cancel choice gives.
QList<Reponse> reponsesPossibles(Boutons b);
Reponse choixAnnulation(Boutons b);

// The old "Libellé|motif|Libellé|motif" filter as Qt's "Libellé (motifs);;…"
// list; "*.*" becomes "*" and ";" between patterns a blank.
QStringList filtresQt(const QString& filtreAncien);

// A font as the font dialog hands it over in text: "famille,taille" then,
// when set, the words gras, italique, souligne, barre
// ("Arial,10.5,gras,italique"). The size keeps its tenths; an empty
// family leaves the choice of the face to the dialog.
struct Police {
    QString famille;
    double taille = 0;
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool barre = false;
};
QString textePolice(const Police& p);
std::optional<Police> policeDepuisTexte(const QString& texte);

// The printer choice with what a print job needs back. Pages are asked
// from dePage to aPage within min..max; pagesChoisies tells the user chose
// a page range rather than everything.
struct ChoixImprimante {
    QString titre;
    QString nom;
    int copies = 1;
    int orientation = 1; // 1 portrait, 2 landscape (the old device-mode codes)
    int dePage = 1;
    int aPage = -1;
    int min = 1;
    int max = -1;
    bool pagesChoisies = false;
    bool parDefaut = false; // the chosen printer is the system's default
};

// A wait window: shown while work goes on, without a button and without
// waiting for an answer.
struct Attente {
    QString titre;
    QString message;
    bool agrandi = false;        // the larger layout, for a message of several lines
    bool auPremierPlan = false;  // above every other window
    bool curseurAttente = false; // the wait cursor while it is shown
};

// A wait window being shown; it closes when this object is destroyed. The
// base class shows nothing (no screen, a scripted run).
class FenetreAttente {
public:
    virtual ~FenetreAttente() = default;
    virtual void changerTitre(const QString& titre) { (void)titre; }
};

class Dialogues {
public:
    virtual ~Dialogues() = default;

    virtual Reponse message(const Message& m) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> saisie(const QString& invite, const QString& titre,
                                          const QString& defaut) = 0;
    virtual std::optional<QString> fichierAOuvrir(const ChoixFichier& c) = 0;
    virtual std::optional<QString> fichierAEnregistrer(const ChoixFichier& c) = 0;
    virtual std::optional<QString> dossier(const QString& titre, const QString& dossierInitial) = 0;
    // Printer, font and colour choices; each answers a text (printer name,
    // "family,size", "#rrggbb") or nullopt when cancelled.
    virtual std::optional<QString> imprimante(const QString& titre) = 0;
    // The printer dialog with its copies, orientation and page range. By
    // default only the printer name is asked, through imprimante().
    virtual std::optional<ChoixImprimante> imprimanteDetaillee(const ChoixImprimante& c) {
        auto nom = imprimante(c.titre);
        if (!nom) return std::nullopt;
        ChoixImprimante r = c;
        r.nom = *nom;
        return r;
    }
    virtual std::optional<QString> police(const QString& titre, const QString& actuelle) = 0;
    virtual std::optional<QString> couleur(const QString& titre, const QString& actuelle) = 0;

    // A modal window of the program (a QDialog given as a QObject so the
    // logic layers need no widget header). Returns the dialog's result code
    // (QDialog::Accepted = 1, Rejected = 0). A script drives the window
    // instead of a person.
    virtual int fenetre(QObject& fenetre) = 0;

    // A window busy with work it runs itself (it carries kFenetreOccupee)
    // says it can take one input now, in the middle of that work: a script
    // then acts on it with its next line. A person acts alone: by default
    // nothing happens.
    virtual void entreeAttendue(QObject& fenetre) { (void)fenetre; }

    // The wait window, shown at once. By default nothing is shown.
    virtual std::unique_ptr<FenetreAttente> attente(const Attente& a);

    // Shortcut for a plain box.
    Reponse information(const QString& texte, const QString& titre, Icone icone = Icone::Information) {
        return message({texte, titre, icone, Boutons::OK, 0});
    }
};

} // namespace dialogues
