// A practice's days under faults: several workstations as processes, each
// with its own exchange and temporary folders, on one group base, one
// teletransmission folder and one mailbox on the tests' mail servers,
// answered by the simulated insurer (the simulated network where the
// servers cannot start). A seed draws the days (cards read and sheets
// made, lots and files, sends, returns, card payments, receipts: sheets'
// payments and payment series, cash payments entered and corrected in the
// history and exported to one accounting folder, the portable reader's
// sheets brought in) and the faults (a run killed at a drawn count of one
// of the calls that write the bases and files, a run whose boxes are all
// dismissed, a slow workstation, mail servers refusing or silent, a
// terminal refusing, slow, silent or debiting another amount, the
// insurer's rejections); every workstation then runs again to finish what
// was left, and the bases, the insurer's state and the mailbox are audited
// from the outside. The seed and the schedule are printed; a failure
// prints the schedule to replay and the smallest one found that still
// fails (scripts/semaine).
// CARVONEL_SEMAINE_GRAINES (seeds separated by ","), CARVONEL_SEMAINE_JOURS,
// CARVONEL_SEMAINE_POSTES (2 to 4) and CARVONEL_SEMAINE_REDUIRE (replays)
// widen the run on demand.
#include "ArretsTraces.h"
#include "AssureurSimule.h"
#include "ExecutionCarvonel.h"
#include "HistoriqueSemaine.h"
#include "LecteurSemaine.h"
#include "PaiementsSemaine.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"
#include "support/ServeurMessagerie.h"
#include "support/ServeurMonetique.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kOk = QStringLiteral("ComboListeEntree=Connexion par Réseau local\tButton_ok");
const QString kCode = QStringLiteral("Mpasse=1234\tBouton_Validation");
// The seeds CI plays; a seed that found a fault stays here. Seed 4 has the
// insurer refuse a file (a service message). Each brings the portable
// reader's sheets in; 16 has an HPT edit reach Vorna and runs of a series,
// a cash payment and an HPT edit whose boxes are all dismissed; 17 an HPT
// deletion reach Vorna and a sheet's payment dismissed. Seeds 267, 289,
// 292, 317, 652 and 853 (three days of three workstations) left a send
// record's temporary file after a kill during XMD: they join once its mend
// has.
const QList<quint32> kGrainesCI = {4, 12, 16, 17, 21};

enum class Operation {
    Feuille,
    Lots,
    Envoi,
    Retours,
    Paiement,
    // A sheet's payment or a payment series, in the receipts base
    // (PaiementsSemaine.h).
    Recette,
    // A cash payment entered, a correction in the history, both exported
    // to the accounting program (HistoriqueSemaine.h).
    Especes,
    Historique,
    // The portable reader's sheets brought in.
    Lecteur,
};
enum class Faute { Aucune, Arret, Echap, Pause };
using semaine::kEcartMontant;
using semaine::PaiementDe;

const char* Nom(Operation o) {
    switch (o) {
    case Operation::Feuille:
        return "feuille";
    case Operation::Lots:
        return "lots";
    case Operation::Envoi:
        return "envoi";
    case Operation::Retours:
        return "retours";
    case Operation::Paiement:
        return "paiement carte";
    case Operation::Recette:
        return "recette";
    case Operation::Especes:
        return "recette en espèces";
    case Operation::Historique:
        return "correction de l'historique";
    case Operation::Lecteur:
        return "lecteur portable déchargé";
    }
    return "?";
}

// The calls a kill is drawn among, with the most of each a run of these
// commands makes about: those that write the bases and the files, which the
// program makes and the libraries' start-up does not.
const std::pair<const char*, int> kAppelsArret[] = {
    {"pwrite64", 40}, {"fdatasync", 20}, {"fsync", 20}, {"rename", 6}};

struct Etape {
    int jour = 0;
    int poste = 0;
    Operation operation = Operation::Feuille;
    Faute faute = Faute::Aucune;
    QString appel; // the call killed at, with its rank
    int rang = 0;
    qint64 centimes = 0;  // a card payment's amount, one of its own
    bool tiers = false;   // a sheet with the third party on the compulsory share
    bool reprise = false; // the finishing pass: service messages are dealt with
    semaine::Recette recette;
    int choix = 0; // the payment corrected (its rank), the sheets made on the reader

    std::string texte() const {
        std::string t =
            "jour " + std::to_string(jour) + " poste " + std::to_string(poste) + " " + Nom(operation);
        if (operation == Operation::Paiement) t += " de " + std::to_string(centimes) + " centimes";
        if (operation == Operation::Recette) t += " : " + semaine::Texte(recette);
        if (tiers) t += " en tiers payant";
        if (operation == Operation::Especes || operation == Operation::Historique)
            t += (centimes == 0 ? std::string(" suppression")
                                : " de " + std::to_string(centimes) + " centimes") +
                 " (rang " + std::to_string(choix) + ")";
        if (operation == Operation::Lecteur)
            t += " (" + std::to_string(choix) + " feuille(s) faite(s) dessus)";
        if (faute == Faute::Arret) t += " arrêt au " + std::to_string(rang) + "e " + appel.toStdString();
        if (faute == Faute::Echap) t += " boîtes refermées (Échap)";
        if (faute == Faute::Pause) t += " lent (pause à chaque rename)";
        return t;
    }
};

// The days a seed draws: each workstation's operations of each day, in
// the order it runs them.
// Card payments are drawn from a generator of their own, put among the
// other steps: the schedules a seed drew before they were played stay the
// same, so a seed kept for a fault still replays it.
void TirerFaute(QRandomGenerator& gen, Etape& e) {
    const quint32 f = gen.bounded(10);
    if (f < 2) {
        e.faute = Faute::Arret;
        const auto& [appel, plus] = kAppelsArret[gen.bounded(static_cast<quint32>(std::size(kAppelsArret)))];
        e.appel = QString::fromLatin1(appel);
        e.rang = 1 + static_cast<int>(gen.bounded(plus));
    } else if (f < 3) {
        e.faute = Faute::Echap;
    }
}

std::vector<Etape> Programme(quint32 graine, int jours, int postes) {
    QRandomGenerator gen(graine);
    QRandomGenerator genPaiements(graine ^ 0x5eed0c0bu);
    QRandomGenerator genPauses(graine ^ 0x9a05e5u);
    QRandomGenerator genTiers(graine ^ 0x713e5u);
    QRandomGenerator genRecettes(graine ^ 0x7ece77e5u);
    int paiements = 0, recettes = 0;
    std::vector<Etape> etapes;
    for (int j = 0; j < jours; ++j)
        for (int p = 0; p < postes; ++p) {
            const size_t debut = etapes.size();
            const int n = 2 + static_cast<int>(gen.bounded(4));
            for (int i = 0; i < n; ++i) {
                Etape e;
                e.jour = j;
                e.poste = p;
                const quint32 o = gen.bounded(10);
                e.operation = o < 5   ? Operation::Feuille
                              : o < 7 ? Operation::Lots
                              : o < 9 ? Operation::Envoi
                                      : Operation::Retours;
                TirerFaute(gen, e);
                if (genPauses.bounded(6) == 0 && e.faute == Faute::Aucune) e.faute = Faute::Pause;
                // One sheet in three the insurer pays.
                e.tiers = e.operation == Operation::Feuille && genTiers.bounded(3) == 0;
                etapes.push_back(e);
            }
            // Each amount is one payment's: the terminal's debits are
            // told apart by it.
            for (int k = static_cast<int>(genPaiements.bounded(3)); k > 0; --k) {
                Etape e;
                e.jour = j;
                e.poste = p;
                e.operation = Operation::Paiement;
                e.centimes = 1000 + 100 * paiements++ + genPaiements.bounded(100);
                TirerFaute(genPaiements, e);
                const size_t ici =
                    debut + genPaiements.bounded(static_cast<quint32>(etapes.size() - debut + 1));
                etapes.insert(etapes.begin() + static_cast<std::ptrdiff_t>(ici), e);
            }
            for (const semaine::Recette& r : semaine::TirerRecettes(genRecettes, recettes)) {
                Etape e;
                e.jour = j;
                e.poste = p;
                e.operation = Operation::Recette;
                e.recette = r;
                TirerFaute(genRecettes, e);
                const size_t ici =
                    debut + genRecettes.bounded(static_cast<quint32>(etapes.size() - debut + 1));
                etapes.insert(etapes.begin() + static_cast<std::ptrdiff_t>(ici), e);
            }
        }
    historique::Tirer(etapes, graine, jours, postes, Operation::Especes, Operation::Historique, TirerFaute);
    lecteur::Tirer(etapes, graine, jours, postes, Operation::Lecteur, TirerFaute);
    return etapes;
}

// The network's faults a seed draws for each day (docs/reseau-simule.md):
// 0 none, 1 every connection refused, 2 every file's send refused. They
// are lifted before the finishing pass.
std::vector<int> PannesReseau(quint32 graine, int jours) {
    QRandomGenerator gen(graine ^ 0x4e7u);
    std::vector<int> pannes;
    for (int j = 0; j < jours; ++j) {
        const quint32 t = gen.bounded(10);
        pannes.push_back(t < 7 ? 0 : t < 8 ? 1 : 2);
    }
    return pannes;
}

// With the mail servers, a day without those faults may have servers that
// answer late (3): drawn from a generator of its own.
std::vector<int> PannesMessagerie(quint32 graine, int jours) {
    std::vector<int> pannes = PannesReseau(graine, jours);
    QRandomGenerator gen(graine ^ 0x1a7eu);
    for (int& p : pannes)
        if (gen.bounded(4) == 0 && p == 0) p = 3;
    return pannes;
}

// A mail server that answers late: what it sends reaches the workstation
// half a second later, each piece (the runs wait 2 s for each).
class Retardateur {
public:
    explicit Retardateur(quint16 cible) : m_cible(cible) {
        m_ecoute = test::EcouterBoucleLocale(m_port);
        if (m_ecoute >= 0) m_fil = std::thread([this] { accepter(); });
    }
    ~Retardateur() {
        ::shutdown(m_ecoute, SHUT_RDWR);
        if (m_fil.joinable()) m_fil.join();
        ::close(m_ecoute);
        for (const int f : m_sockets)
            ::shutdown(f, SHUT_RDWR);
        for (auto& f : m_relais)
            f.join();
        for (const int f : m_sockets)
            ::close(f);
    }
    Retardateur(const Retardateur&) = delete;
    Retardateur& operator=(const Retardateur&) = delete;
    quint16 port() const { return m_port; }

private:
    void accepter() {
        for (;;) {
            const int client = ::accept(m_ecoute, nullptr, nullptr);
            if (client < 0) return;
            const int serveur = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(m_cible);
            m_sockets << client << serveur;
            if (serveur < 0 || ::connect(serveur, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::shutdown(client, SHUT_RDWR);
                continue;
            }
            m_relais.emplace_back([client, serveur] { Copier(client, serveur, false); });
            m_relais.emplace_back([client, serveur] { Copier(serveur, client, true); });
        }
    }
    static void Copier(int de, int vers, bool tard) {
        char octets[65536];
        for (;;) {
            const ssize_t n = ::read(de, octets, sizeof octets);
            if (n <= 0) break;
            if (tard) std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (::write(vers, octets, static_cast<size_t>(n)) != n) break;
        }
        ::shutdown(vers, SHUT_WR);
    }

    quint16 m_cible = 0;
    quint16 m_port = 0;
    int m_ecoute = -1;
    std::thread m_fil;
    // Touched by the accepting thread only until it has ended.
    QList<int> m_sockets;
    std::vector<std::thread> m_relais;
};

void Panne(const QString& reseau, int panne) {
    QFile::remove(reseau + QStringLiteral("/refus_connexion"));
    QFile::remove(reseau + QStringLiteral("/refus_envoi"));
    if (panne == 0) return;
    QFile f(reseau + (panne == 1 ? QStringLiteral("/refus_connexion") : QStringLiteral("/refus_envoi")));
    if (f.open(QIODevice::WriteOnly)) f.write(panne == 1 ? "" : "*\n");
}

// The insurer's answers a seed draws (docs/assureur-simule.md): its
// payments sent at once or one run later, up to two sheets rejected
// ("900") by their numbers, among about as many as the days make, and
// one file in three refused whole (a service message) by its number.
QStringList ConfigurationAssureur(quint32 graine, int etapes) {
    QRandomGenerator gen(graine ^ 0xa55e7u);
    QStringList l = {QStringLiteral("[Traitement]"),
                     QStringLiteral("PassesAvantPaiement=%1").arg(gen.bounded(2)),
                     QStringLiteral("[Scenario]")};
    const quint32 feuilles = static_cast<quint32>(std::max(1, etapes / 2));
    for (int k = static_cast<int>(gen.bounded(3)); k > 0; --k)
        l << QStringLiteral("RejetFSE=%1,2999").arg(1 + gen.bounded(feuilles));
    // A file refused whole: a service message, its lots sent again.
    if (gen.bounded(3) == 0) l << QStringLiteral("RejetFichier=%1,2103").arg(1 + gen.bounded(2));
    return l;
}

// The terminal's faults a seed draws for each workstation: the k-th
// request refused (status 3), the k-th one slow (pauses between its
// messages), the k-th one silent. As scenario.ini's sections.
QString ScenarioTerminal(quint32 graine, int postes) {
    QRandomGenerator gen(graine ^ 0x7e2b1a11u);
    QRandomGenerator genMuet(graine ^ 0x5113e7u);
    QRandomGenerator genEcart(graine ^ 0xeca27u);
    const QString base = QStringLiteral("Ticket=non\r\n");
    QString s = QStringLiteral("[Defaut]\r\n") + base;
    for (int p = 1; p <= postes; ++p) {
        const int refus = 1 + static_cast<int>(gen.bounded(6));
        const int lent = 1 + static_cast<int>(gen.bounded(6));
        if (gen.bounded(2))
            s +=
                QStringLiteral("[Poste.%1.%2]\r\n").arg(p).arg(refus) + base + QStringLiteral("Statut=3\r\n");
        if (gen.bounded(2) && lent != refus)
            s +=
                QStringLiteral("[Poste.%1.%2]\r\n").arg(p).arg(lent) + base + QStringLiteral("Pause=300\r\n");
        // A terminal that takes the request and then says nothing: the
        // workstation gives up after its DelaiServeur, the outcome unknown.
        const int muet = 1 + static_cast<int>(genMuet.bounded(6));
        const bool estMuet = genMuet.bounded(3) == 0 && muet != refus && muet != lent;
        if (estMuet)
            s += QStringLiteral("[Poste.%1.%2]\r\n").arg(p).arg(muet) + base + QStringLiteral("Muet=1\r\n");
        // A terminal that debits another amount than the one asked.
        const int ecart = 1 + static_cast<int>(genEcart.bounded(6));
        if (genEcart.bounded(2) == 0 && ecart != refus && ecart != lent && !(estMuet && ecart == muet))
            s += QStringLiteral("[Poste.%1.%2]\r\n").arg(p).arg(ecart) + base +
                 QStringLiteral("EcartMontant=%1\r\n").arg(kEcartMontant);
    }
    return s;
}

// The debits the terminal made for workstation `poste` (its number there,
// from 1), in cents, from the results it sent: a status up to 2 is a debit
// done.
QList<qint64> Debites(const test::ServeurMonetique& serveur, int poste) {
    QList<qint64> debites;
    for (const QString& l : serveur.resultats()) {
        const QString resultat = l.section(u'\t', 1);
        if (l.section(u'\t', 0, 0).toInt() != poste || resultat.size() < 13) continue;
        if (resultat.at(2).digitValue() <= 2) debites << resultat.mid(5, 8).toLongLong();
    }
    return debites;
}

// The amount a PCB answer says debited, 0 when it says none.
qint64 MontantDebite(const QString& reponse) {
    if (!reponse.startsWith(QStringLiteral("ERR0000 Transaction débit effectuée"))) return 0;
    return qRound64(reponse.section(QStringLiteral("\r\n"), 1, 1).toDouble() * 100);
}

int Variable(const char* nom, int parDefaut, int min, int max) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(nom, &ok);
    return ok ? std::clamp(n, min, max) : parDefaut;
}

QList<quint32> Graines() {
    const QString texte = qEnvironmentVariable("CARVONEL_SEMAINE_GRAINES");
    if (texte.isEmpty()) return kGrainesCI;
    QList<quint32> graines;
    for (const QString& g : texte.split(u',', Qt::SkipEmptyParts))
        graines << g.trimmed().toUInt();
    return graines;
}

class Cabinet {
public:
    // With `messagerie`, the workstations send and read their mail through
    // the tests' mail servers, one mailbox for all, answered by the
    // simulated insurer; else through the simulated network.
    Cabinet(int postes, const QString& date, const QString& scenarioTerminal,
            const test::ServeurMessagerie* messagerie = nullptr, const QStringList& assureur = {})
        : m_date(date), m_messagerie(messagerie) {
        const DepartPartage& depart = DepartCartesLues();
        EXPECT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();
        EXPECT_TRUE(m_serveur.demarre()) << m_serveur.raison().toStdString();
        m_dits.resize(static_cast<size_t>(postes));
        m_serveur.scenario(scenarioTerminal);
        m_teletrans = m_groupe.filePath(QStringLiteral("teletrans")) + u'/';
        QDir().mkpath(m_teletrans);
        QDir().mkpath(m_reseau.filePath(QStringLiteral("retours")));
        // Each workstation its own exchange folder and local base (the
        // cards read there), all on one teletransmission folder, no slip.
        for (int p = 0; p < postes; ++p) {
            auto poste = std::make_unique<ExecutionCarvonel>();
            EXPECT_TRUE(poste->partirDe(depart));
            EXPECT_FALSE(ParametrerTeletransmission(*poste).isEmpty());
            poste->ecrireParametre(33, m_teletrans);
            poste->ecrireParametre(51, QStringLiteral("0"));
            // The terminal server, each workstation under its own number.
            poste->ecrireParametre(55, QStringLiteral("2"));
            EXPECT_TRUE(poste->ecrireFichier(QStringLiteral("VORARA.INI"),
                                             poste->fichier(QStringLiteral("VORARA.INI")) +
                                                 "\r\n[CB]\r\nImprimerTicket=N\r\nDelaiServeur=5\r\nPOSTE=" +
                                                 QByteArray::number(p + 1) + "\r\n"));
            EXPECT_TRUE(m_compta.installer(m_groupe.path(), *poste));
            m_postes.push_back(std::move(poste));
        }
        EXPECT_TRUE(QFile::copy(m_postes.front()->cheminEchange(QStringLiteral("v_data3.mdb")), base()));
        EXPECT_TRUE(m_portable.installer());
        if (m_messagerie) {
            m_messagerie->vider(test::ServeurMessagerie::kPoste);
            m_messagerie->vider(test::ServeurMessagerie::kAssureur);
            EXPECT_TRUE(test::EcrireConfigurationAssureur(m_assureur.path(), *m_messagerie, assureur));
            panneMessagerie(0);
        }
    }

    bool messagerie() const { return m_messagerie != nullptr; }
    QString baseAssureur() const { return m_assureur.filePath(QStringLiteral("assureur.sqlite")); }

    // The mail servers as the workstations see them this day: 0 as they
    // are, 1 refusing every connection (a port nobody listens on), 2
    // silent (a port that takes the connection and never answers), 3
    // answering late.
    void panneMessagerie(int panne) {
        QString smtp = m_messagerie->smtp(), pop3 = m_messagerie->pop3();
        if (panne == 1) {
            quint16 port = 0;
            {
                QTcpServer libre;
                if (libre.listen(QHostAddress::LocalHost, 0)) port = libre.serverPort();
            }
            smtp = pop3 = QStringLiteral("127.0.0.1:%1").arg(port);
        } else if (panne == 2) {
            if (!m_muet.isListening()) m_muet.listen(QHostAddress::LocalHost, 0);
            smtp = pop3 = QStringLiteral("127.0.0.1:%1").arg(m_muet.serverPort());
        } else if (panne == 3) {
            if (!m_smtpLent)
                m_smtpLent = std::make_unique<Retardateur>(m_messagerie->smtp().section(u':', 1).toUShort());
            if (!m_pop3Lent)
                m_pop3Lent = std::make_unique<Retardateur>(m_messagerie->pop3().section(u':', 1).toUShort());
            smtp = QStringLiteral("127.0.0.1:%1").arg(m_smtpLent->port());
            pop3 = QStringLiteral("127.0.0.1:%1").arg(m_pop3Lent->port());
        }
        QString ini = test::IniMessageriePoste(*m_messagerie, QStringLiteral("INTERNET"));
        ini.replace(QStringLiteral("ServeurSMTP=") + m_messagerie->smtp(),
                    QStringLiteral("ServeurSMTP=") + smtp);
        ini.replace(QStringLiteral("ServeurPOP3=") + m_messagerie->pop3(),
                    QStringLiteral("ServeurPOP3=") + pop3);
        for (const auto& poste : m_postes)
            EXPECT_TRUE(poste->ecrireFichier(QStringLiteral("VIT_APP.INI"), cp1252::encoder(ini)));
    }

    // The insurer reads its mailbox and answers; the answers it sent, -1
    // when it failed. Once it ends, the answers are waited for in the
    // workstations' mailbox (a loaded server delivers late).
    int assureur() {
        const auto reponsesEnBoite = [&] {
            int n = 0;
            for (const QByteArray& m : m_messagerie->lireBoite(test::ServeurMessagerie::kPoste))
                n += m.contains("\nSubject: SV/");
            return n;
        };
        const int avant = reponsesEnBoite();
        QString sortie;
        const int code = test::ExecuterAssureur(m_assureur.path(), sortie);
        m_journalAssureur += sortie;
        if (code != 0) return -1;
        const int envoyees = static_cast<int>(sortie.count(QStringLiteral("\tenvoyée")));
        for (int essai = 0; essai < 600 && reponsesEnBoite() < avant + envoyees; ++essai)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return envoyees;
    }
    const QString& journalAssureur() const { return m_journalAssureur; }
    QString lireAssureur(const QString& requete) const {
        return QFile::exists(baseAssureur()) ? test::lireSql(baseAssureur(), requete) : QString();
    }
    // The lots of the files sent ("No Lot:Date Lot"), and those the insurer
    // received.
    QStringList lotsEmis() const {
        return lire(QStringLiteral(
                        "SELECT group_concat(\"No Lot\" || ':' || \"Date Lot\", ' ') FROM FSE_LOT l "
                        "WHERE EXISTS (SELECT 1 FROM FICHIER_RSS r WHERE r.IdAuto = l.IDFichier AND "
                        "r.\"Date Emission\" <> '00000000')"))
            .split(u' ', Qt::SkipEmptyParts);
    }
    QStringList lotsRecus() const {
        return lireAssureur(QStringLiteral("SELECT group_concat(NoLot || ':' || DateLot, ' ') FROM LotRecu"))
            .split(u' ', Qt::SkipEmptyParts);
    }
    // The lots sent that have not reached the insurer yet, less those
    // already in its mailbox.
    int lotsEnRoute() const {
        const QStringList recus = lotsRecus();
        const int enBoite =
            static_cast<int>(m_messagerie->lireBoite(test::ServeurMessagerie::kAssureur).size());
        int n = 0;
        for (const QString& l : lotsEmis())
            n += !recus.contains(l);
        return n > 0 && enBoite == 0 ? n : 0;
    }
    // Sheets without a lot and lots without a file sent.
    int aEnvoyer() const {
        return lire(QStringLiteral(
                        "SELECT (SELECT count(*) FROM FSE WHERE IDLot IS NULL OR IDLot = 0) + (SELECT "
                        "count(*) FROM FSE_LOT l WHERE NOT EXISTS (SELECT 1 FROM FICHIER_RSS r WHERE "
                        "r.IdAuto = l.IDFichier AND r.\"Date Emission\" <> '00000000'))"))
            .toInt();
    }
    QList<QByteArray> lireBoitePoste() const {
        return m_messagerie->lireBoite(test::ServeurMessagerie::kPoste);
    }
    int attentesAssureur() const {
        return lireAssureur(QStringLiteral("SELECT count(*) FROM RSPAttente")).toInt();
    }

    QString base() const { return m_groupe.filePath(QStringLiteral("v_data3.mdb")); }
    QString dossierGroupe() const { return m_groupe.path(); }
    QString reseau() const { return m_reseau.path(); }
    int postes() const { return static_cast<int>(m_postes.size()); }
    QString lire(const QString& requete) const { return test::lireSql(base(), requete); }
    ExecutionCarvonel& poste(int p) { return *m_postes.at(static_cast<size_t>(p)); }
    const QString& teletrans() const { return m_teletrans; }
    const test::ServeurMonetique& serveur() const { return m_serveur; }
    const historique::Compta& compta() const { return m_compta; }
    const lecteur::Portable& portable() const { return m_portable; }
    // The invariants a step broke, seen right after it.
    QStringList fautesEtapes() const {
        std::lock_guard verrou(m_mutexFautes);
        return m_fautesEtapes;
    }
    // The debits of workstation p's local base, oldest first.
    struct Debit {
        qint64 centimes = 0;
        int etat = 0;
        bool nonRemise = false;
    };
    std::vector<Debit> debits(int p) const {
        const QString base =
            m_postes.at(static_cast<size_t>(p))->cheminEchange(QStringLiteral("v_data3.mdb"));
        // A journal a kill left on the base is played back first.
        test::creerBase(base, {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")});
        std::vector<Debit> d;
        // The table is made by a workstation's first debit.
        if (test::lireSql(
                base, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'DEBITS_CB'")) != u"1")
            return d;
        for (const QString& l :
             test::lireSql(base, QStringLiteral("SELECT group_concat(Centimes || ':' || Etat || ':' || "
                                                "COALESCE(ReponseNonRemise, 0), ',') FROM (SELECT * FROM "
                                                "DEBITS_CB ORDER BY NoDebit)"))
                 .split(u',', Qt::SkipEmptyParts))
            d.push_back({l.section(u':', 0, 0).toLongLong(), l.section(u':', 1, 1).toInt(),
                         l.section(u':', 2, 2).toInt() != 0});
        return d;
    }

    // The amount a user reads on the terminal for a debit of `centimes`
    // asked whose answer no run noted, as the amount box takes it: the
    // amount asked, or the other the terminal debited, whose confirmation
    // ("Confirmez-vous que le terminal a débité … ?") the user answers
    // "Oui", having read it there.
    static QStringList MontantLu(const QList<qint64>& debites, qint64 centimes) {
        const qint64 c = debites.contains(centimes) ? centimes : centimes + kEcartMontant;
        QStringList r{QStringLiteral("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'))};
        if (c != centimes) r << QStringLiteral("Oui");
        return r;
    }

    // What a user who looks at the terminal answers a PCB of `centimes`:
    // each open debit is asked about first (oldest first); another
    // payment's is left for later; one of this amount is this payment's,
    // done (with the amount the terminal shows) or not as the terminal
    // says. Then, unless one was taken, the payment window's OK.
    QStringList reponsesPaiement(int p, qint64 centimes) const {
        const QList<qint64> debites = Debites(m_serveur, p + 1);
        QStringList r;
        bool sien = false;
        for (const Debit& d : debits(p)) {
            const bool fait = d.etat == 1 || (d.etat == 3 && d.nonRemise);
            if (d.etat != 0 && !fait) continue;
            if (PaiementDe(d.centimes) != centimes) {
                // Another payment's: one its host was told debited has been
                // collected ("Oui" closes it); else left for later.
                r << (fait && m_dits.at(static_cast<size_t>(p)).contains(PaiementDe(d.centimes))
                          ? QStringLiteral("Oui")
                          : QStringLiteral("Plus tard"));
            } else if (fait) {
                r << (sien ? QStringLiteral("Non") : QStringLiteral("Oui"));
                sien = true;
            } else if (debites.contains(centimes) || debites.contains(centimes + kEcartMontant)) {
                r << QStringLiteral("Oui") << MontantLu(debites, centimes);
                sien = true;
            } else {
                r << QStringLiteral("Non");
            }
        }
        if (!sien) r << QStringLiteral("OKButton");
        return r;
    }

    // What the user answers the open debits' boxes as a sheet's payment
    // window opens (no patient file), for a payment of `centimes` that
    // leaves `du` (0 or `centimes`) to the patient. The window offers a debit as maybe its
    // own (a box with "Autre paiement") while none was taken, when it is of
    // the amount due; none when nothing is due (a third-party sheet); the
    // others are said not its own (a box "Oui"/"Non" whose "Non" keeps it noted). A
    // debit left unknown is this payment's, done or not as the terminal
    // says, or another's ("Plus tard"); a debit done that no payment took
    // is taken when it is this payment's (with the amount the terminal
    // shows, when it was unknown); else, collected ("Oui") when its host
    // was told it, or kept for another payment ("Non").
    QStringList questionsRecette(int p, qint64 centimes, qint64 du) const {
        const QList<qint64> debites = Debites(m_serveur, p + 1);
        const auto& dits = m_dits.at(static_cast<size_t>(p));
        QStringList r;
        bool sien = false;
        for (const Debit& d : debits(p)) {
            const bool fait = d.etat == 1 || (d.etat == 3 && d.nonRemise);
            if (d.etat != 0 && !fait) continue;
            const bool ce = PaiementDe(d.centimes) == centimes;
            const bool dit = dits.contains(PaiementDe(d.centimes));
            const bool offert = !sien && du != 0 && ce;
            if (!fait && ce && (debites.contains(centimes) || debites.contains(centimes + kEcartMontant))) {
                r << QStringLiteral("Oui") << MontantLu(debites, centimes);
                sien = sien || offert;
            } else if (!fait) {
                r << (!ce ? QStringLiteral("Plus tard") : QStringLiteral("Non"));
            } else if (ce && (sien || offert)) {
                // Its own; a second one of it is left noted.
                r << (sien ? QStringLiteral("Autre paiement") : QStringLiteral("Oui"));
                sien = true;
            } else {
                r << (dit ? QStringLiteral("Oui") : QStringLiteral("Non"));
            }
        }
        return r;
    }

    // One step on its workstation; what the host read in the answer, empty
    // when there was none. A run that did not end by itself (a question
    // asked again and again, a lock never given back) is noted in `bloquee`,
    // a run the kill drawn did stop in `tuee`.
    QString jouer(const Etape& e, bool* bloquee = nullptr, bool* tuee = nullptr) {
        ExecutionCarvonel& run = poste(e.poste);
        const QString groupe = QStringLiteral("@BASEREGROUP=") + m_groupe.path() + u'/';
        // `garde`: the script's first lines a dismissed run still takes (the
        // console's choice of its entry).
        const auto executer = [&](const QString& commande, const QStringList& script,
                                  const QString& nomReponse = QString(), int garde = 0) {
            // The host removes the earlier answer: a run killed before its
            // first write leaves none, never the one before it.
            const QString reponse = nomReponse.isEmpty()
                                        ? QStringLiteral("B_") + commande.left(3) + QStringLiteral(".REP")
                                        : nomReponse;
            QFile::remove(run.cheminEchange(reponse));
            const QStringList reponses = e.faute == Faute::Echap ? script.mid(0, garde) : script;
            if (e.faute == Faute::Arret) {
                run.envelopper(QStringList{QStringLiteral("strace"), QStringLiteral("-qq")} +
                               arrets::Injection(e.appel, e.rang) + arrets::SansFuitesSousTrace() +
                               arrets::HorlogeFactice(m_date));
                const int code = run.executer(commande + u'@' + run.echange() + groupe, reponses);
                run.envelopper({});
                if (tuee) *tuee = code == -1;
            } else if (e.faute == Faute::Pause) {
                // A slow workstation: each rename (the shared folder's
                // files, the bases' replacements) waits first.
                run.envelopper(
                    QStringList{QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                QStringLiteral("trace=rename,renameat,renameat2"), QStringLiteral("-e"),
                                QStringLiteral("inject=rename,renameat,renameat2:delay_enter=300000")} +
                    arrets::SansFuitesSousTrace() + arrets::HorlogeFactice(m_date));
                const int code = run.executer(commande + u'@' + run.echange() + groupe, reponses);
                run.envelopper({});
                if (code == -1 && bloquee) *bloquee = run.sortieErreur().contains(QStringLiteral("bloquée"));
            } else if (run.executer(commande + u'@' + run.echange() + groupe, reponses, m_date) == -1 &&
                       bloquee) {
                *bloquee = run.sortieErreur().contains(QStringLiteral("bloquée"));
            }
            return cp1252::decoder(run.fichier(reponse));
        };
        switch (e.operation) {
        case Operation::Feuille: {
            // The card read, then the sheet; a fault strikes the sheet.
            run.executer(QStringLiteral("DVF#1@") + run.echange() + groupe, {}, m_date);
            QStringList l = ParametresDurand();
            l[1] = QStringLiteral("C");
            if (e.tiers) l[2] = QStringLiteral("N,2");
            run.ecrireFichier(QStringLiteral("B_SFC.PAR"),
                              cp1252::encoder(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
            return executer(QStringLiteral("SFC"),
                            {QStringLiteral("Accident_DC_NON"), QStringLiteral("Liste_reglt=3\tValidation")});
        }
        case Operation::Lots: {
            const bool aGrouper =
                lire(QStringLiteral("SELECT count(*) FROM FSE WHERE IDLot IS NULL OR IDLot = 0")) != u"0";
            QStringList script = {QStringLiteral("button_ok")};
            if (aGrouper) script << kCode;
            script << QStringLiteral("button_annuler") << QStringLiteral("button_annuler");
            return executer(QStringLiteral("CFL"), script);
        }
        case Operation::Envoi:
            // The service messages' window is left for later during the
            // days ("button_annuler" closes it unanswered); the finishing
            // pass has their lots sent again.
            return executer(
                QStringLiteral("XMD"),
                e.reprise
                    ? QStringList{kOk, QStringLiteral("button_annuler"), QStringLiteral("BoutonOK"),
                                  QStringLiteral("BoutonOK"), QStringLiteral("button_annuler")}
                    : QStringList{kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")});
        case Operation::Retours:
            return executer(QStringLiteral("NOE"), {QStringLiteral("button_annuler")});
        case Operation::Paiement: {
            const QString montant = QString::number(e.centimes / 100) + u',' +
                                    QString::number(e.centimes % 100).rightJustified(2, u'0');
            run.ecrireFichier(QStringLiteral("B_PCB.PAR"),
                              cp1252::encoder(montant + QStringLiteral("\r\nE\r\n")));
            const QString reponse = executer(QStringLiteral("PCB"), reponsesPaiement(e.poste, e.centimes));
            if (MontantDebite(reponse) != 0) m_dits.at(static_cast<size_t>(e.poste)).insert(e.centimes);
            return reponse;
        }
        case Operation::Recette: {
            // Its amounts are its own: a run whose boxes were all dismissed
            // leaves no receipt nor payment of them, whatever the others do.
            const QString avant =
                e.faute == Faute::Echap ? semaine::LignesDe(dossierGroupe(), e.recette) : QString();
            const QString reponse = semaine::JouerRecette(
                run, e.recette,
                questionsRecette(e.poste, e.recette.centimes,
                                 e.recette.mode == semaine::ModeRecette::Tiers ? 0 : e.recette.centimes),
                executer);
            if (e.faute == Faute::Echap && !(bloquee && *bloquee))
                if (const QString apres = semaine::LignesDe(dossierGroupe(), e.recette);
                    apres != avant && !avant.startsWith(u'<') && !apres.startsWith(u'<')) {
                    std::lock_guard verrou(m_mutexFautes);
                    m_fautesEtapes << QStringLiteral(
                                          "%1 aux boîtes refermées : recettes/paiements %2 avant, %3 "
                                          "après")
                                          .arg(QString::fromStdString(e.texte()), avant, apres);
                }
            return reponse;
        }
        case Operation::Especes:
        case Operation::Historique:
            // The finishing pass's payment (1.00 and the workstation's
            // cents) exports what a killed run left.
            return m_compta.jouer(run, e.operation == Operation::Historique,
                                  e.reprise ? 100 + e.poste : e.centimes, e.choix,
                                  e.faute == Faute::Aucune || e.faute == Faute::Pause,
                                  e.faute == Faute::Echap, [&](const QStringList& script) {
                                      executer(QStringLiteral("???"), script, QString(), 1);
                                      return bloquee && *bloquee;
                                  });
        case Operation::Lecteur:
            return m_portable.jouer(
                run, e.reprise ? 0 : e.choix, e.faute == Faute::Aucune || e.faute == Faute::Pause,
                [&](const QStringList& script) { executer(QStringLiteral("TLA"), script); }, base());
        }
        return {};
    }

private:
    QString m_date;
    const test::ServeurMessagerie* m_messagerie = nullptr;
    QTemporaryDir m_assureur;
    QString m_journalAssureur;
    // The silent mail server: listens, never accepts nor answers; the
    // late ones.
    QTcpServer m_muet;
    std::unique_ptr<Retardateur> m_smtpLent, m_pop3Lent;
    test::ServeurMonetique m_serveur;
    // Per workstation, the payments its host was told debited (each touched
    // by its workstation's thread only).
    std::vector<QSet<qint64>> m_dits;
    QTemporaryDir m_groupe;
    QTemporaryDir m_reseau;
    QString m_teletrans;
    std::vector<std::unique_ptr<ExecutionCarvonel>> m_postes;
    historique::Compta m_compta;
    lecteur::Portable m_portable;
    mutable std::mutex m_mutexFautes;
    QStringList m_fautesEtapes;
};

// A folder outside the practice's, watched: the runs' home and working
// folder while the days are played (their temporary folders are their
// own). Whatever is found in it afterwards was written outside the
// practice's folders.
class Dehors {
public:
    Dehors() : m_home(qgetenv("HOME")), m_courant(QDir::currentPath()) {
        qputenv("HOME", QFile::encodeName(m_dossier.path()));
        QDir::setCurrent(m_dossier.path());
    }
    ~Dehors() { rendre(); }
    Dehors(const Dehors&) = delete;
    Dehors& operator=(const Dehors&) = delete;
    void rendre() {
        if (m_rendu) return;
        m_rendu = true;
        qputenv("HOME", m_home);
        QDir::setCurrent(m_courant);
    }
    QStringList ecrits() const {
        QStringList l;
        QDirIterator it(m_dossier.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            l << QDir(m_dossier.path()).relativeFilePath(it.next());
        return l;
    }

private:
    QTemporaryDir m_dossier;
    QByteArray m_home;
    QString m_courant;
    bool m_rendu = false;
};

std::string Texte(const std::vector<Etape>& etapes) {
    std::string t;
    for (const Etape& e : etapes)
        t += "  " + e.texte() + "\n";
    return t;
}

// A step played and what its host read.
struct Joue {
    Etape etape;
    QString reponse;
    bool bloquee = false;
    bool tuee = false;
};

// The invariants, checked from the outside once every workstation has
// finished: each broken one a line.
QStringList Audit(Cabinet& cabinet, const std::vector<Joue>& joues) {
    QStringList fautes;
    const auto exiger = [&](const QString& requete, const QString& attendu, const QString& invariant) {
        const QString lu = cabinet.lire(requete);
        if (lu != attendu) fautes << invariant + QStringLiteral(" (lu : ") + lu + u')';
    };
    const QString integrite = QStringLiteral("PRAGMA integrity_check");
    exiger(integrite, QStringLiteral("ok"), QStringLiteral("base de regroupement intègre"));
    for (int p = 0; p < cabinet.postes(); ++p) {
        const QString lu =
            test::lireSql(cabinet.poste(p).cheminEchange(QStringLiteral("v_data3.mdb")), integrite);
        if (lu != u"ok") fautes << QStringLiteral("base locale du poste %1 intègre (lu : %2)").arg(p).arg(lu);
    }
    for (const Joue& j : joues)
        if (j.bloquee)
            fautes << QStringLiteral("exécution bloquée : ") + QString::fromStdString(j.etape.texte());
    // No answer says success for what did not happen: each sheet a host
    // was told of is stored, once; the files announced were made.
    int fichiersAnnonces = 0;
    for (const Joue& j : joues) {
        if (j.etape.operation == Operation::Feuille &&
            j.reponse.startsWith(QStringLiteral("ERR0000 Facture ")))
            exiger(QStringLiteral("SELECT count(*) FROM FSE WHERE CAST(No_Facture AS INTEGER) = %1")
                       .arg(j.reponse.section(u' ', 2, 2).toLongLong()),
                   QStringLiteral("1"),
                   QStringLiteral("feuille annoncée stockée une fois : ") +
                       QString::fromStdString(j.etape.texte()) + QStringLiteral(", ") + j.reponse.trimmed());
        if (j.etape.operation == Operation::Lots && j.reponse.startsWith(QStringLiteral("ERR0000 ")))
            fichiersAnnonces += j.reponse.section(u' ', 5, 5).toInt();
    }
    const int fichiers = cabinet.lire(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")).toInt();
    if (fichiersAnnonces > fichiers)
        fautes << QStringLiteral("fichiers annoncés par CFL (%1) plus nombreux que ceux enregistrés (%2)")
                      .arg(fichiersAnnonces)
                      .arg(fichiers);
    // Every stored sheet in exactly one lot, every lot in one file with
    // the sheets it counts, every file sent: each sheet billed, once.
    exiger(QStringLiteral("SELECT count(*) - count(DISTINCT No_Facture) FROM FSE"), QStringLiteral("0"),
           QStringLiteral("aucun numéro de feuille deux fois"));
    exiger(
        QStringLiteral("SELECT ifnull(group_concat(No_Facture, ' '), '') FROM FSE f WHERE (SELECT count(*) "
                       "FROM FSE_LOT l WHERE l.IDAuto = f.IDLot) <> 1"),
        QString(), QStringLiteral("chaque feuille dans un lot"));
    exiger(
        QStringLiteral("SELECT ifnull(group_concat(\"No Lot\", ' '), '') FROM FSE_LOT l WHERE (SELECT "
                       "count(*) FROM FICHIER_RSS r WHERE r.IdAuto = l.IDFichier) <> 1 OR Nombre_Facture <> "
                       "(SELECT count(*) FROM FSE f WHERE f.IDLot = l.IDAuto)"),
        QString(), QStringLiteral("chaque lot dans un fichier, avec les feuilles qu'il compte"));
    exiger(QStringLiteral("SELECT ifnull(group_concat(\"Nom Fichier\", ' '), '') FROM FICHIER_RSS WHERE "
                          "\"Date Emission\" = '00000000'"),
           QString(), QStringLiteral("chaque fichier émis"));
    // What the simulated network took: each recorded file, under one
    // subject; a file the bases do not know of is a billing nobody can
    // follow. (The mail servers keep no copy: what the insurer received is
    // audited with the returns.)
    if (!cabinet.messagerie()) {
        const QDir envoyes(cabinet.reseau() + QStringLiteral("/envoyes"));
        QMap<QString, QSet<QString>> sujets;
        for (const QString& n : envoyes.entryList(QDir::Files)) {
            QFile f(envoyes.filePath(n));
            if (!f.open(QIODevice::ReadOnly)) continue;
            QSet<QString>& s = sujets[n.section(u'_', 2)];
            for (const QByteArray& l : f.readAll().split('\n')) {
                if (l.trimmed().isEmpty()) break;
                if (l.startsWith("Subject:")) s << QString::fromLatin1(l.mid(8).trimmed());
            }
        }
        const QStringList enregistres =
            cabinet.lire(QStringLiteral("SELECT group_concat(\"Nom Fichier\", ' ') FROM FICHIER_RSS"))
                .split(u' ', Qt::SkipEmptyParts);
        for (auto it = sujets.cbegin(); it != sujets.cend(); ++it) {
            if (it->size() != 1)
                fautes << QStringLiteral("fichier %1 envoyé sous %2 sujets").arg(it.key()).arg(it->size());
            if (!enregistres.contains(it.key()))
                fautes << QStringLiteral("fichier %1 envoyé sans être enregistré").arg(it.key());
        }
        for (const QString& f : enregistres)
            if (!sujets.contains(f)) fautes << QStringLiteral("fichier %1 enregistré, jamais envoyé").arg(f);
    }
    // The card payments: every debit the terminal made is recorded once,
    // as done, in its workstation's base; no debit recorded done that the
    // terminal did not make; no answer says a debit the terminal did not
    // make; each payment debited once, and told debited to its host once
    // the host asked again.
    for (int p = 0; p < cabinet.postes(); ++p) {
        const QList<qint64> debites = Debites(cabinet.serveur(), p + 1);
        const auto notes = cabinet.debits(p);
        const auto faits = [&](qint64 c) {
            return std::count_if(notes.cbegin(), notes.cend(), [&](const Cabinet::Debit& d) {
                return d.centimes == c && (d.etat == 1 || d.etat == 3 || d.etat == 4);
            });
        };
        QList<qint64> parPaiement;
        for (const qint64 c : debites)
            parPaiement << PaiementDe(c);
        for (const qint64 c : debites) {
            if (parPaiement.count(PaiementDe(c)) != 1)
                fautes << QStringLiteral("poste %1 : paiement de %2 centimes débité %3 fois")
                              .arg(p)
                              .arg(PaiementDe(c))
                              .arg(parPaiement.count(PaiementDe(c)));
            if (faits(c) != 1)
                fautes << QStringLiteral("poste %1 : débit de %2 centimes noté effectué %3 fois")
                              .arg(p)
                              .arg(c)
                              .arg(faits(c));
        }
        for (const Cabinet::Debit& d : notes) {
            if ((d.etat == 1 || d.etat == 3 || d.etat == 4) && !debites.contains(d.centimes))
                fautes
                    << QStringLiteral(
                           "poste %1 : débit de %2 centimes noté effectué (état %3) sans débit du terminal")
                           .arg(p)
                           .arg(d.centimes)
                           .arg(d.etat);
            if (d.etat == 0 || d.etat == 1)
                fautes << QStringLiteral(
                              "poste %1 : débit de %2 centimes encore ouvert (état %3) après la reprise")
                              .arg(p)
                              .arg(d.centimes)
                              .arg(d.etat);
        }
        for (const Joue& j : joues) {
            if (j.etape.operation != Operation::Paiement || j.etape.poste != p) continue;
            const qint64 dit = MontantDebite(j.reponse);
            // The answer holds what the terminal debited, the amount asked
            // or another.
            if (dit != 0 && (PaiementDe(dit) != j.etape.centimes || !debites.contains(dit)))
                fautes
                    << QStringLiteral("réponse « débit effectué » de %1 centimes sans ce débit : ").arg(dit) +
                           QString::fromStdString(j.etape.texte());
        }
    }
    for (const Joue& j : joues)
        if (j.etape.operation == Operation::Paiement && j.etape.jour == joues.back().etape.jour &&
            j.etape.faute == Faute::Aucune && !j.bloquee && MontantDebite(j.reponse) == 0 &&
            std::none_of(joues.cbegin(), joues.cend(), [&](const Joue& k) {
                return k.etape.operation == Operation::Paiement && k.etape.centimes == j.etape.centimes &&
                       MontantDebite(k.reponse) != 0;
            }))
            fautes << QStringLiteral("paiement jamais dit débité après la reprise : ") +
                          QString::fromStdString(j.etape.texte()) + QStringLiteral(", ") +
                          j.reponse.trimmed();
    // Nothing half-made or forgotten beside the shared files: no hidden
    // file, no file unsent, no return file left unread.
    const QStringList restes =
        QDir(cabinet.teletrans())
            .entryList({QStringLiteral(".*"), QStringLiteral("F_*"), QStringLiteral("Aint*"),
                        QStringLiteral("Rint*"), QStringLiteral("Zint*")},
                       QDir::Files | QDir::Hidden);
    if (!restes.isEmpty())
        fautes << QStringLiteral("restes dans le dossier de télétransmission : ") + restes.join(u' ');
    return fautes;
}

// The insurer's answers, once every workstation has read its mail: each
// lot sent reached the insurer and each one it received is the
// practice's; each lot it acknowledged has its acknowledgement, once; each
// invoice it paid is paid once, with its amount, and none it did not pay;
// each rejection noted once; no answer of the insurer left in the mailbox.
QStringList AuditRetours(Cabinet& cabinet) {
    QStringList fautes;
    const QStringList emis = cabinet.lotsEmis(), recus = cabinet.lotsRecus();
    for (const QString& l : emis)
        if (!recus.contains(l)) fautes << QStringLiteral("lot %1 émis, jamais reçu par l'assureur").arg(l);
    for (const QString& l : recus)
        if (!emis.contains(l)) fautes << QStringLiteral("lot %1 reçu par l'assureur sans être émis").arg(l);
    if (recus.size() != QSet<QString>(recus.cbegin(), recus.cend()).size())
        fautes << QStringLiteral("un lot reçu deux fois sous deux contenus : ") + recus.join(u' ');
    // Acknowledged: the lot's date of acknowledgement, and one row "930"
    // (the returns keep one row per notice: a second is a return applied
    // twice).
    for (const QString& l : recus) {
        const QString lot = l.section(u':', 0, 0), date = l.section(u':', 1, 1);
        if (cabinet.lire(QStringLiteral("SELECT \"Date ARL\" FROM FSE_LOT WHERE \"No Lot\" = '%1' AND \"Date "
                                        "Lot\" = '%2'")
                             .arg(lot, date)) == u"00000000")
            fautes << QStringLiteral("accusé de réception du lot %1 perdu").arg(l);
    }
    const QString doubles = cabinet.lire(QStringLiteral(
        "SELECT ifnull(group_concat(x, ' / '), '') FROM (SELECT Noemie_Lot || ':' || "
        "IFNULL(Noemie_Fact_Rejet, '') || ':' || IFNULL(\"Code Traitement\", '') || ':' || "
        "IFNULL(Noemie_Lib_Rejet, '') AS x FROM NOEMIE GROUP BY Noemie_Lot, IFNULL(\"Date reception LOT\", "
        "''), "
        "IFNULL(Noemie_Fact_Rejet, ''), IFNULL(\"Code Traitement\", ''), IFNULL(Noemie_Lib_Rejet, '') HAVING "
        "count(*) > 1)"));
    if (!doubles.isEmpty()) fautes << QStringLiteral("retour appliqué deux fois : ") + doubles;
    // Payments: the insurer's, in cents; the workstation's in
    // ten-thousandths.
    const QString payees = cabinet.lireAssureur(
        QStringLiteral("SELECT ifnull(group_concat(NoFSE || ':' || Montant, ' '), '') FROM (SELECT * FROM "
                       "FactureAcceptee WHERE Montant > 0 ORDER BY NoFSE)"));
    const QString recues = cabinet.lire(
        QStringLiteral("SELECT ifnull(group_concat(Facture || ':' || m, ' '), '') FROM (SELECT Facture, "
                       "CAST(round(\"Montant paiement\" / 100.0) AS INTEGER) AS m FROM PAIEMENTS ORDER BY "
                       "Facture)"));
    if (payees != recues)
        fautes << QStringLiteral("paiements de l'assureur (%1) autres que ceux appliqués (%2)")
                      .arg(payees, recues);
    // Rejections: each sheet the insurer rejected has its row, once (the
    // insurer keeps each rule it applied as "<rank>:<rule>").
    for (const QString& r : cabinet
                                .lireAssureur(QStringLiteral(
                                    "SELECT group_concat(Regle, ' ') FROM RegleUtilisee WHERE Regle LIKE "
                                    "'%:RejetFSE=%'"))
                                .split(u' ', Qt::SkipEmptyParts)) {
        const int fse = r.section(u'=', 1).section(u',', 0, 0).toInt();
        const QString n = cabinet.lire(
            QStringLiteral("SELECT count(*) FROM NOEMIE WHERE CAST(Noemie_Fact_Rejet AS INTEGER) = %1 AND "
                           "trim(\"Code Traitement\") = '2999'")
                .arg(fse));
        if (n != u"1") fautes << QStringLiteral("rejet de la feuille %1 noté %2 fois").arg(fse).arg(n);
    }
    // Service messages: each file the insurer refused has its message,
    // stored once and dealt with.
    const QString regles = cabinet.lireAssureur(
        QStringLiteral("SELECT count(*) FROM RegleUtilisee WHERE Regle LIKE '%:RejetFichier=%'"));
    const QString messages = cabinet.lire(
        QStringLiteral("SELECT count(*) || ':' || count(DISTINCT IdFichier || '/' || CodeRejet) || ':' || "
                       "IFNULL(sum(IFNULL(DateRetraitement, '') = ''), 0) FROM FICHIERS_MESSAGES_SERVICE"));
    if (messages != regles + u':' + regles + QStringLiteral(":0"))
        fautes << QStringLiteral(
                      "messages de service : %1 rejet(s) de fichier, noté(s) %2 (nombre, distincts, non "
                      "traités)")
                      .arg(regles, messages);
    if (cabinet.attentesAssureur() != 0)
        fautes << QStringLiteral("paiements de l'assureur encore en attente après la reprise");
    for (const QByteArray& m : cabinet.lireBoitePoste())
        if (m.contains("\nSubject: SV/")) {
            const qsizetype i = m.indexOf("\nSubject: ");
            fautes << QStringLiteral("réponse de l'assureur restée dans la boîte : ") +
                          QString::fromLatin1(m.mid(i + 10, m.indexOf('\n', i + 1) - i - 10)).trimmed();
        }
    return fautes;
}

// Plays a schedule on a practice of its own and audits it: the invariants
// broken, each a line. The network's, terminal's and insurer's faults come
// from the seed. With `bilan`, the figures are printed.
QStringList Jouer(const std::vector<Etape>& etapes, quint32 graine, int jours, int postes,
                  const test::ServeurMessagerie* messagerie, const QStringList& assureur, bool bilan) {
    Dehors dehors;
    const ::testing::TestResult& resultat =
        *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int avant = resultat.total_part_count();
    Cabinet cabinet(postes, kDateDemo, ScenarioTerminal(graine, postes), messagerie, assureur);
    for (int k = avant; k < resultat.total_part_count(); ++k)
        if (resultat.GetTestPartResult(k).failed()) return {QStringLiteral("cabinet non installé")};
    if (!messagerie) qputenv("CARVONEL_RESEAU_SIMULE", QFile::encodeName(cabinet.reseau()));
    // The workstations at the same time, each through its day's steps.
    std::vector<std::vector<Joue>> parPoste(static_cast<size_t>(postes));
    const std::vector<int> pannes =
        messagerie ? PannesMessagerie(graine, jours) : PannesReseau(graine, jours);
    int reponsesAssureur = 0;
    for (int j = 0; j < jours; ++j) {
        if (messagerie) {
            // The insurer answers overnight what the days before sent.
            if (j > 0) reponsesAssureur += std::max(0, cabinet.assureur());
            cabinet.panneMessagerie(pannes.at(static_cast<size_t>(j)));
        } else {
            Panne(cabinet.reseau(), pannes.at(static_cast<size_t>(j)));
        }
        std::vector<std::thread> fils;
        for (int p = 0; p < postes; ++p)
            fils.emplace_back([&, p] {
                for (const Etape& e : etapes) {
                    if (e.jour != j || e.poste != p) continue;
                    Joue joue{e, {}, false, false};
                    joue.reponse = cabinet.jouer(e, &joue.bloquee, &joue.tuee);
                    parPoste[static_cast<size_t>(p)].push_back(joue);
                }
            });
        for (auto& f : fils)
            f.join();
    }
    // The finishing pass: each workstation files, sends and reads what
    // was left, one after the other; with the mail servers, the insurer
    // answers between the rounds until it has nothing left to answer.
    std::vector<Joue> joues;
    for (const auto& l : parPoste)
        joues.insert(joues.end(), l.begin(), l.end());
    const auto tour = [&](std::initializer_list<Operation> operations) {
        for (int p = 0; p < postes; ++p)
            for (const Operation o : operations) {
                Joue joue;
                joue.etape.jour = jours;
                joue.etape.poste = p;
                joue.etape.operation = o;
                joue.etape.reprise = true;
                joue.reponse = cabinet.jouer(joue.etape, &joue.bloquee);
                joues.push_back(joue);
            }
    };
    // The reader's sheets left on it (a run killed, the group base held)
    // are brought in first: the lots take them.
    tour({Operation::Lecteur});
    if (messagerie) {
        cabinet.panneMessagerie(0);
        tour({Operation::Lots, Operation::Envoi, Operation::Retours});
        // Each round: what was sent reaches the insurer's mailbox, it
        // answers, every workstation reads. Ends when it answered
        // nothing with its mailbox empty, nothing waiting there and
        // nothing left to send (a refused file's lots wait for a new one).
        for (int t = 0; t < 6; ++t) {
            for (int essai = 0; essai < 300 && cabinet.lotsEnRoute() > 0; ++essai)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const int n = cabinet.assureur();
            reponsesAssureur += std::max(0, n);
            if (n == 0 && cabinet.attentesAssureur() == 0 && cabinet.aEnvoyer() == 0) break;
            tour({Operation::Lots, Operation::Envoi, Operation::Retours});
        }
    } else {
        Panne(cabinet.reseau(), 0);
        tour({Operation::Lots, Operation::Envoi, Operation::Retours});
    }
    // A step played again in the finishing pass, the faults lifted.
    const auto rejouer = [&](const Etape& e) -> const Joue& {
        Joue joue;
        joue.etape = e;
        joue.etape.jour = jours;
        joue.etape.faute = Faute::Aucune;
        joue.reponse = cabinet.jouer(joue.etape, &joue.bloquee);
        joues.push_back(joue);
        return joues.back();
    };
    // The host asks again for each payment it was not told debited.
    for (const Etape& e : etapes) {
        if (e.operation != Operation::Paiement) continue;
        const bool dit = std::any_of(joues.cbegin(), joues.cend(), [&](const Joue& j) {
            return j.etape.operation == Operation::Paiement && j.etape.centimes == e.centimes &&
                   MontantDebite(j.reponse) != 0;
        });
        if (dit) continue;
        // A debit the terminal refuses, or leaves unknown (silent), is
        // asked again, as with another card: the seed refuses one request
        // per workstation and silences one at most.
        for (int essai = 0; essai < 3; ++essai) {
            if (MontantDebite(rejouer(e).reponse) != 0) break;
        }
    }
    // And each sheet's card payment not recorded, unless the history shows
    // its receipt (its debit may be open).
    for (const Etape& e : etapes) {
        if (e.operation != Operation::Recette || e.recette.mode != semaine::ModeRecette::Carte ||
            e.recette.genre != semaine::GenreRecette::Reglement)
            continue;
        for (int essai = 0; essai < 3 && !semaine::RecetteEnregistree(cabinet.dossierGroupe(), e.recette);
             ++essai)
            rejouer(e);
    }
    // Each workstation enters one more cash payment: its export takes
    // along what a killed run left to export, the sheets' payments too.
    tour({Operation::Especes});
    qunsetenv("CARVONEL_RESEAU_SIMULE");
    dehors.rendre();
    QStringList fautes = Audit(cabinet, joues);
    if (messagerie) fautes << AuditRetours(cabinet);
    std::vector<semaine::RecetteJouee> recettes;
    for (const Joue& j : joues)
        if (j.etape.operation == Operation::Recette) recettes.push_back({j.etape.recette, j.reponse});
    QSet<qint64> debites;
    for (int p = 0; p < postes; ++p)
        for (const qint64 c : Debites(cabinet.serveur(), p + 1))
            debites << c;
    fautes << cabinet.fautesEtapes();
    fautes << semaine::AuditRecettes(cabinet.dossierGroupe(), recettes, cabinet.compta().saisies(),
                                     cabinet.compta().modifications(),
                                     cabinet.compta().suppressionsDemandees(), debites);
    fautes << cabinet.compta().audit();
    {
        QStringList echanges;
        for (int p = 0; p < postes; ++p)
            echanges << cabinet.poste(p).echange();
        fautes << cabinet.portable().audit(cabinet.base(), echanges);
    }
    if (const QStringList e = dehors.ecrits(); !e.isEmpty())
        fautes << QStringLiteral("écrit hors des dossiers du cabinet : ") + e.join(u' ');
    int arrets = 0, tuees = 0;
    qsizetype debits = 0;
    qsizetype autresMontants = 0;
    for (int p = 0; p < postes; ++p) {
        const QList<qint64> d = Debites(cabinet.serveur(), p + 1);
        debits += d.size();
        autresMontants += std::count_if(d.cbegin(), d.cend(), [](qint64 c) { return c >= kEcartMontant; });
    }
    for (const Joue& j : joues) {
        arrets += j.etape.faute == Faute::Arret;
        tuees += j.tuee;
    }
    if (bilan)
        std::cout << "[ semaine ] graine " << graine << " : " << etapes.size() << " étapes, " << arrets
                  << " arrêt(s) tiré(s) dont " << tuees << " survenu(s), "
                  << cabinet.lire(QStringLiteral("SELECT count(*) FROM FSE")).toStdString() << " feuille(s), "
                  << cabinet.lire(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")).toStdString()
                  << " fichier(s), " << reponsesAssureur << " réponse(s) de l'assureur, "
                  << cabinet.lire(QStringLiteral("SELECT count(*) FROM PAIEMENTS")).toStdString()
                  << " paiement(s), " << debits << " débit(s) du terminal dont " << autresMontants
                  << " d'un autre montant, "
                  << semaine::CompterRecettes(cabinet.dossierGroupe()).toStdString()
                  << " recette(s)/paiement(s) reçus, " << cabinet.compta().bilan()
                  << cabinet.portable().feuilles() << " feuille(s) faite(s) sur le lecteur, " << fautes.size()
                  << " invariant(s) rompu(s)" << std::endl;
    return fautes;
}

// The smallest schedule found that still breaks an invariant: whole
// workstation-days left out first, then single steps, the last first, each
// try a replay (at most `essais`). A fault that depends on timing may not
// come back on a replay: the schedule then stays as it is.
std::vector<Etape> Reduire(std::vector<Etape> etapes, int essais,
                           const std::function<bool(const std::vector<Etape>&)>& echoue) {
    const auto sans = [&](const std::function<bool(const Etape&)>& ote) {
        std::vector<Etape> reste;
        std::copy_if(etapes.cbegin(), etapes.cend(), std::back_inserter(reste),
                     [&](const Etape& e) { return !ote(e); });
        return reste;
    };
    QList<std::pair<int, int>> journees;
    for (const Etape& e : etapes)
        if (!journees.contains(std::pair(e.jour, e.poste))) journees << std::pair(e.jour, e.poste);
    for (qsizetype k = journees.size() - 1; k >= 0 && essais > 0; --k, --essais) {
        const std::vector<Etape> reste =
            sans([&](const Etape& e) { return std::pair(e.jour, e.poste) == journees.at(k); });
        if (!reste.empty() && echoue(reste)) etapes = reste;
    }
    for (size_t i = etapes.size(); i-- > 0 && essais > 0 && etapes.size() > 1; --essais) {
        const Etape* cible = &etapes.at(i);
        const std::vector<Etape> reste = sans([&](const Etape& e) { return &e == cible; });
        if (echoue(reste)) etapes = reste;
    }
    return etapes;
}

} // namespace

TEST(Semaine, JoursDUnCabinetSousFautesPuisAuditDeLArgent) {
    if (!QFile::exists(arrets::kHeureFactice) || !arrets::TraceurUtilisable())
        GTEST_SKIP() << arrets::kSansTraceur;
    const int jours = Variable("CARVONEL_SEMAINE_JOURS", 2, 1, 100000);
    const int postes = Variable("CARVONEL_SEMAINE_POSTES", 2, 2, 4);
    // Replays allowed to find a smaller failing schedule.
    const int reduire = Variable("CARVONEL_SEMAINE_REDUIRE", 8, 0, 100000);
    const LecteurDemo lecteur;
    // The tests' mail servers when they start, else the simulated network.
    // The runs wait 2 s for a silent server, not 10.
    const test::ServeurMessagerie* messagerie = nullptr;
    if (qEnvironmentVariable("CARVONEL_SEMAINE_RESEAU") != u"simule" &&
        test::ServeurMessagerie::partage().demarre())
        messagerie = &test::ServeurMessagerie::partage();
    else
        std::cout << "[ semaine ] sans serveurs de messagerie : réseau simulé" << std::endl;
    qputenv("CARVONEL_MESSAGERIE_DELAI", "2");
    const auto remettre = qScopeGuard([] { qunsetenv("CARVONEL_MESSAGERIE_DELAI"); });
    for (const quint32 graine : Graines()) {
        const std::vector<Etape> etapes = Programme(graine, jours, postes);
        // Counted without the sheets' payments and series, as before they
        // were played: the insurer's draws stay the seed's.
        const QStringList assureur = ConfigurationAssureur(
            graine, static_cast<int>(std::count_if(etapes.cbegin(), etapes.cend(), [](const Etape& e) {
                return e.operation != Operation::Recette;
            })));
        const std::string rejeu =
            "graine " + std::to_string(graine) + " (scripts/semaine --seed " + std::to_string(graine) +
            " --jours " + std::to_string(jours) + " --postes " + std::to_string(postes) + "), programme :\n" +
            Texte(etapes) +
            (messagerie ? "  messagerie (par jour : 0 sans panne, 1 connexions refusées, 2 serveurs muets, 3 "
                          "serveurs lents) : "
                        : "  réseau (par jour : 0 sans panne, 1 connexion refusée, 2 envois refusés) : ") +
            [&] {
                std::string t;
                for (const int p : messagerie ? PannesMessagerie(graine, jours) : PannesReseau(graine, jours))
                    t += std::to_string(p);
                return t;
            }() +
            "\n  terminal : " +
            ScenarioTerminal(graine, postes)
                .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                .toStdString() +
            "\n" + (messagerie ? "  assureur : " + assureur.join(u' ').toStdString() + "\n" : std::string());
        std::cout << "[ semaine ] " << rejeu << std::flush;
        const QStringList fautes = Jouer(etapes, graine, jours, postes, messagerie, assureur, true);
        std::string plusPetit;
        // The replays go to the first seed that fails: the run stays
        // bounded however many fail.
        if (!fautes.isEmpty() && reduire > 0 && !::testing::Test::HasFailure()) {
            const std::vector<Etape> reste = Reduire(etapes, reduire, [&](const std::vector<Etape>& essai) {
                return !Jouer(essai, graine, jours, postes, messagerie, assureur, false).isEmpty();
            });
            plusPetit = "plus petit programme trouvé qui échoue encore (" + std::to_string(reste.size()) +
                        " étape(s)) :\n" + Texte(reste);
        }
        EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString() << "\n" << rejeu << plusPetit;
    }
}
