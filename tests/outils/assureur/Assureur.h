#pragma once
// The tests' simulated insurer: what it is set up with, what it keeps
// between runs, and the processing of one received transmission file into
// its answers. The answers are plain data; how they travel (by mail here,
// as files of the partners' kit later) is the caller's business.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;
struct MessageRecu;

namespace assureur {

struct Regle {
    int rang = 0;     // its place among the rules of the file, from 1
    QString nom;      // "SansReponse", "RejetFSE"…
    QStringList args; // the values after "=", split on ","
    QString texte;    // the whole line, for the journal
};

struct Configuration {
    QString serveurSMTP = QStringLiteral("127.0.0.1");
    int portSMTP = 25;
    QString serveurPOP3 = QStringLiteral("127.0.0.1");
    int portPOP3 = 110;
    QString compte, motDePasse, domaine;
    QString adresseSanteffi, adresseQualitrans, adresseOCT;
    // The workstation sends through the RSS network (kind 0): a
    // non-delivery is told by a delivery report (ReseauRSS.cpp).
    bool reseauRSS = false;
    // The workstation sends through the SanteSurf mailer (kind 8): its
    // component sorts a delivery report into its ANR folder, a plain text
    // notice it leaves on the server; so a non-delivery is a report too.
    bool reseauSanteSurf = false;
    QString emisRO, recepNOE, recepART;
    QString base; // absolute
    bool paiementAMC = false;
    bool controleAssures = false;
    QString repertoireCartes;
    int passesAvantPaiement = 0;
    QList<Regle> scenario;
};

// Reads the INI file; an empty optional and `erreur` set when it is unusable.
std::optional<Configuration> LireConfiguration(const QString& chemin, QString& erreur);

// The state base (SQLite), created when missing.
class Etat {
public:
    ~Etat();
    bool ouvrir(const QString& chemin, QString& erreur);
    bool debuter();
    bool valider();

    // The first reception of that lot ("DateReception", seal, accepted), if any.
    struct Lot {
        QString sceau;
        bool accepte = false;
        QString dateReception; // YYYYMMDD
    };
    std::optional<Lot> lot(const QString& emetteur, const QString& noLot, const QString& dateLot);
    void noterLot(const QString& emetteur, const QString& noLot, const QString& dateLot, const QString& sceau,
                  bool accepte, int noARL, const QString& dateReception);
    // The lot and lot date of an accepted invoice, if any ("lot|YYYYMMDD").
    std::optional<std::pair<QString, QString>> facture(const QString& noFacturation, const QString& noFSE);
    void noterFacture(const QString& noFacturation, const QString& noFSE, const QString& emetteur,
                      const QString& noLot, const QString& dateLot, qint64 montant);
    // The next value of a counter: 1 to 999999, then 1 again.
    int compteur(const QString& nom);
    bool regleUtilisee(const Regle& r);
    void utiliserRegle(const Regle& r);

    struct Attente {
        qint64 id = 0;
        int passes = 0;
        QString mode, destinataire, expediteur, sujet, enReponseA, nomFichier;
        QByteArray contenu;
    };
    QList<Attente> attentes();
    void ajouterAttente(const Attente& a);
    void decompterAttente(qint64 id, int passes);
    void retirerAttente(qint64 id);

private:
    bool executer(const char* sql);
    sqlite3* m_base = nullptr;
};

// One answer to a transmission file (design 8.8): a return file or a
// service message, or a non-delivery notice.
struct Reponse {
    enum class Genre { ARL, Rejets, Paiements, Service, NonDelivrance };
    Genre genre = Genre::ARL;
    QString sujet;
    QString nomFichier;
    QString description;
    QByteArray contenu;
};

// A transmission file as it was received.
struct Reception {
    QString emetteur;    // E
    QString noFichier;   // F, 5 characters
    QByteArray fichier;  // the file's bytes
    bool lisible = true; // false: attachment missing or undecodable (2107)
    bool test = false;   // a test file
    QString sujet;       // the received subject (the mail's; the kit's: empty)
};

// What the partners' kit's ART says of one lot.
struct LotTraite {
    QByteArray facturation; // billing number and key (lot header 31-39)
    QByteArray no, date;    // lot number, lot date YYYYMMDD
    QByteArray statut;      // "00" accepted, "10", "11", "12", "20" refused, or a scenario's
    QByteArray libelle;
};

struct Traitement {
    QList<Reponse> reponses; // ARLs in lot order, then the 900, then the 531
    QList<LotTraite> lots;   // in lot order, for the kit's ART
    bool sansReponse = false;
    bool paiementsDiffere = false; // the 531 is the last answer and waits
    QStringList journal;           // tab-separated lines
};

// The processing of one received file: scenario rules first, then the
// checks of the file, its lots and invoices, and the answers.
Traitement Traiter(const Configuration& c, Etat& etat, const Reception& r, const QDateTime& maintenant);

// --kit: each file of the kit's emission directory, answered by files;
// the exit status.
int ExecuterKit(const Configuration& c, Etat& etat, const QDateTime& maintenant);

// The delivery report (RFC 3464) that tells an RSS workstation its message
// was not delivered: its Original-Envelope-ID is the received subject, which
// the RSS library sends as the envelope identifier.
QByteArray RapportNonRemiseRSS(const MessageRecu& recu, const QString& domaine, const QDateTime& maintenant,
                               int numero);

} // namespace assureur
