// The debits a killed run left open, read back before a new payment: which
// are asked about, which is taken as the payment's own, which are shown and
// kept; and the answer of a command without a payment window that takes one.
#include "cardpayment/DebitsCB.h"
#include "cardpayment/PaiementCB.h"
#include "foundation/Cp1252.h"
#include "platform/sys/FichierNeuf.h"
#include "support/ContexteCartes.h"
#include "support/TexteQt.h"
#include "support/ValidationIncertaine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using dialogues::Reponse;

struct Ligne {
    const char* commande;
    std::int32_t dossier;
    std::int64_t centimes;
    std::int16_t etat;
    std::int16_t operation = operation_cb::Debit;
};

// A row as a run leaves it: asked, then answered unless still asked.
std::int32_t noter(ContexteCartes& cc, const Ligne& l) {
    cc.ctx.requete.CodeCommande = QString::fromLatin1(l.commande);
    DebitCB d;
    d.montant = Montant::depuisCentimes(l.centimes);
    d.numero = NoterDemandeDebitCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, d.montant, 1, l.dossier,
                                   l.operation);
    d.etat = l.etat;
    if (l.etat != etat_debit_cb::Demande)
        NoterResultatDebitCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, d);
    return d.numero;
}

struct Boite {
    const char* bouton; // nullptr: the question dismissed
    const char* contient;
    // A debit said done with no answer noted: the amount typed in the box
    // that follows.
    const char* montant = nullptr;
};

struct Cas {
    const char* nom;
    QList<Ligne> lignes;
    PaiementAttenduCB paiement;
    QList<Boite> boites;
    int pris;          // the row (from 1) taken; 0 none
    const char* etats; // the rows' states after
};

const char* const kPourCeluiCi = "Ce débit a-t-il été effectué pour ce paiement ?";
const char* const kReprendre = "Est-il celui de ce paiement ?";
const char* const kAutre = "Il n'est pas celui de ce paiement.";
const char* const kEncaisse = "A-t-il déjà été encaissé autrement ?";

// Every open debit is put to the user; only the user's word makes one this
// payment's, never an amount alike.
TEST(DebitsOuverts, LusAvantUnNouveauPaiement) {
    const PaiementAttenduCB fsp12{QStringLiteral("FSP"), 12, Montant::depuisCentimes(490), 1};
    const PaiementAttenduCB pcb{QStringLiteral("PCB"), 0, Montant::depuisCentimes(1234), 1};
    const Cas cas[] = {
        {"le débit fait de ce dossier, repris sur la parole de l'utilisateur",
         {{"FSP", 12, 490, 1}},
         fsp12,
         {{"Oui", kReprendre}},
         1,
         "1"},
        {"le débit fait de ce dossier, laissé pour plus tard",
         {{"FSP", 12, 490, 1}},
         fsp12,
         {{"Plus tard", kReprendre}},
         0,
         "1"},
        {"le débit fait de ce dossier, déjà encaissé autrement : clos",
         {{"FSP", 12, 490, 1}},
         fsp12,
         {{"Non", kReprendre}},
         0,
         "4"},
        // What it debited above the part becomes the file's trop-percu.
        {"un débit fait de ce dossier au-delà de la part peut être le sien",
         {{"FSP", 12, 490, 1}},
         {QStringLiteral("FSP"), 12, Montant::depuisCentimes(400), 1},
         {{"Oui", kReprendre}},
         1,
         "1"},
        {"un débit sans dossier au-delà de la part n'est pas lui",
         {{"PCB", 0, 490, 1}},
         {QStringLiteral("FSP"), 12, Montant::depuisCentimes(400), 1},
         {{"Non", kEncaisse}},
         0,
         "1"},
        {"un autre dossier, encaissé autrement : clos",
         {{"FSP", 13, 490, 1}},
         fsp12,
         {{"Oui", "4,90 E (dossier N° 13)"}},
         0,
         "4"},
        {"la collecte des impayés n'est pas la feuille",
         {{"CTA", 12, 490, 1}},
         fsp12,
         {{"Non", kAutre}},
         0,
         "1"},
        {"une autre monnaie",
         {{"FSP", 12, 490, 1}},
         {QStringLiteral("FSP"), 12, Montant::depuisCentimes(490), 0},
         {{"Non", kAutre}},
         0,
         "1"},
        {"sans réponse, fait selon le terminal : repris sur le montant débité",
         {{"FSP", 12, 490, 0}},
         fsp12,
         {{"Oui", "Vérifiez sur le terminal", "4,90"}},
         1,
         "1"},
        {"sans réponse, non fait", {{"FSP", 12, 490, 0}}, fsp12, {{"Non", "4,90 E"}}, 0, "2"},
        {"sans réponse d'un autre dossier : montré, à vérifier plus tard",
         {{"FSP", 13, 490, 0}},
         fsp12,
         {{"Plus tard", "4,90 E (dossier N° 13)"}},
         0,
         "0"},
        {"sans réponse d'un autre dossier, fait : il reste à encaisser",
         {{"FSP", 13, 490, 0}},
         fsp12,
         {{"Oui", kAutre, "4,90"}},
         0,
         "1"},
        {"les débits clos, refusés ou classés ne comptent plus",
         {{"FSP", 12, 490, 2}, {"FSP", 12, 490, 3}, {"FSP", 12, 490, 4}},
         fsp12,
         {},
         0,
         "2,3,4"},
        {"PCB : le même montant sans réponse, fait pour ce paiement",
         {{"PCB", 0, 1234, 0}},
         pcb,
         {{"Oui", kPourCeluiCi, "12,34"}},
         1,
         "1"},
        {"PCB : le même montant sans réponse, fait pour un autre paiement : jamais repris",
         {{"PCB", 0, 1234, 0}},
         pcb,
         {{"Autre paiement", kPourCeluiCi, "12,34"}},
         0,
         "1"},
        {"PCB : un débit fait du même montant n'est repris que sur la parole de l'utilisateur",
         {{"PCB", 0, 1234, 1}},
         pcb,
         {{"Plus tard", kReprendre}},
         0,
         "1"},
        {"PCB : un autre montant sans réponse est montré",
         {{"PCB", 0, 999, 0}},
         pcb,
         {{"Non", kAutre}},
         0,
         "2"},
        {"PCB : montant à saisir, fait pour ce paiement",
         {{"PCB", 0, 1234, 0}},
         {QStringLiteral("PCB"), 0, Montant(), 1},
         {{"Oui", "12,34 E", "12,34"}},
         1,
         "1"},
        {"une feuille sans rien dû ne prend aucun débit par son montant",
         {{"FSP", 0, 1234, 1}, {"FSP", 0, 999, 0}},
         {QStringLiteral("FSP"), 0, Montant(), 1, true},
         {{"Non", kEncaisse}, {"Plus tard", kAutre}},
         0,
         "1,0"},
        {"PCB : le débit inconnu d'une feuille d'un patient est montré",
         {{"FSP", 13, 1234, 0}},
         pcb,
         {{"Oui", "(dossier N° 13)", "12,34"}},
         0,
         "1"},
        {"un débit sans dossier peut être celui d'un paiement de dossier",
         {{"PCB", 0, 490, 1}},
         fsp12,
         {{"Oui", kReprendre}},
         1,
         "1"},
        // A credit or a cancel is no payment's: whether it was done is
        // all that is asked, and only while no answer was noted.
        {"un crédit sans réponse du même montant : demandé s'il est fait, jamais repris",
         {{"PCB", 0, 1234, 0, operation_cb::Credit}},
         pcb,
         {{"Oui", "Le crédit de 12,34 E a été demandé au terminal le ", "12,34"}},
         0,
         "1"},
        {"une annulation sans réponse, non faite",
         {{"PCB", 0, 0, 0, operation_cb::Annulation}},
         pcb,
         {{"Non", "Cette annulation a-t-elle été effectuée ?"}},
         0,
         "2"},
        {"une annulation sans réponse, à vérifier plus tard",
         {{"FSP", 12, 0, 0, operation_cb::Annulation}},
         fsp12,
         {{"Plus tard", "L'annulation de la dernière transaction a été demandée au terminal"}},
         0,
         "0"},
        {"un crédit fait ou refusé est clos",
         {{"PCB", 0, 1234, 1, operation_cb::Credit}, {"PCB", 0, 1234, 2, operation_cb::Credit}},
         pcb,
         {},
         0,
         "1,2"},
        {"un seul repris, le suivant montré",
         {{"FSP", 12, 490, 1}, {"FSP", 12, 300, 1}},
         fsp12,
         {{"Oui", "4,90 E"}, {"Non", "3,00 E"}},
         1,
         "1,1"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        ContexteCartes cc;
        QList<std::int32_t> numeros;
        for (const Ligne& l : k.lignes)
            numeros << noter(cc, l);
        for (const Boite& b : k.boites) {
            cc.ihm->attendreQuestion(b.bouton ? std::optional(QString::fromUtf8(b.bouton)) : std::nullopt,
                                     QString::fromUtf8(b.contient));
            if (b.montant)
                cc.ihm->attendre(dialogues::Genre::Saisie, QString::fromUtf8(b.montant),
                                 QStringLiteral(" par le terminal pour "));
        }
        cc.ctx.requete.CodeCommande = k.paiement.commande;
        const std::optional<DebitCB> pris =
            RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm, k.paiement);
        EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
        EXPECT_EQ(pris ? pris->numero : 0, k.pris ? numeros.at(k.pris - 1) : 0);
        QStringList etats;
        for (std::int32_t n : numeros)
            etats << QString::number(LireDebitCB(cc.ctx.bases, n).etat);
        EXPECT_EQ(etats.join(u','), QString::fromLatin1(k.etats));
    }
}

// A question dismissed (Escape, its close box, a script line naming no
// button) answers nothing: the row stays as it was and is asked again, none
// is taken, and one that may be this payment's blocks a new request.
TEST(DebitsOuverts, UneQuestionFermeeNeRepondRien) {
    const PaiementAttenduCB fsp12{QStringLiteral("FSP"), 12, Montant::depuisCentimes(490), 1};
    const PaiementAttenduCB pcb{QStringLiteral("PCB"), 0, Montant::depuisCentimes(3000), 1};
    struct CasFerme {
        const char* nom;
        Ligne ligne;
        PaiementAttenduCB paiement;
        bool suspens;
    };
    const CasFerme cas[] = {
        {"sans réponse, de ce dossier", {"FSP", 12, 490, 0}, fsp12, true},
        {"sans réponse, sans dossier, du même montant", {"PCB", 0, 3000, 0}, pcb, true},
        {"sans réponse, d'un autre dossier", {"FSP", 13, 490, 0}, fsp12, false},
        {"fait, peut-être celui de ce paiement", {"PCB", 0, 3000, 1}, pcb, true},
        {"fait, d'un autre dossier", {"FSP", 13, 490, 1}, fsp12, false},
        {"un crédit sans réponse", {"PCB", 0, 3000, 0, operation_cb::Credit}, pcb, false},
        {"une annulation sans réponse", {"FSP", 12, 0, 0, operation_cb::Annulation}, fsp12, false},
    };
    for (const CasFerme& k : cas) {
        SCOPED_TRACE(k.nom);
        ContexteCartes cc;
        const std::int32_t numero = noter(cc, k.ligne);
        cc.ctx.requete.CodeCommande = k.paiement.commande;
        for (int fois = 0; fois < 2; ++fois) {
            cc.ihm->attendreQuestion(std::nullopt);
            bool suspens = !k.suspens;
            EXPECT_FALSE(RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm,
                                               k.paiement, &suspens));
            EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
            EXPECT_EQ(suspens, k.suspens);
            EXPECT_EQ(LireDebitCB(cc.ctx.bases, numero).etat, k.ligne.etat);
        }
    }
    // "Plus tard" on an unknown debit that may be this one blocks too.
    ContexteCartes cc;
    noter(cc, {"PCB", 0, 3000, 0});
    cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
    cc.ihm->attendreQuestion(QStringLiteral("Plus tard"), QString::fromUtf8(kPourCeluiCi));
    bool suspens = false;
    EXPECT_FALSE(RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm, pcb, &suspens));
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    EXPECT_TRUE(suspens);
}

// The answer is noted: the next opening does not ask again whether it was
// done; a debit left for later is offered again.
TEST(DebitsOuverts, DemandeUneFois) {
    ContexteCartes cc;
    noter(cc, {"PCB", 0, 1234, 0});
    noter(cc, {"PCB", 0, 500, 0});
    cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
    const PaiementAttenduCB saisi{QStringLiteral("PCB"), 0, Montant(), 1};
    cc.ihm->attendreQuestion(QStringLiteral("Non"), QStringLiteral("12,34 E"));
    cc.ihm->attendreQuestion(QStringLiteral("Autre paiement"), QStringLiteral("5,00 E"));
    cc.ihm->attendre(dialogues::Genre::Saisie, QStringLiteral("5,00"), QStringLiteral("5,00 E"));
    EXPECT_FALSE(RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm, saisi));
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    // The one done for another payment is offered, never taken unasked.
    cc.ihm->attendreQuestion(QStringLiteral("Plus tard"), QString::fromUtf8(kReprendre));
    EXPECT_FALSE(RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm, saisi));
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
}

// A table made before it kept the patient file is given the column, its
// rows read with none.
TEST(DebitsOuverts, TableSansDossier) {
    ContexteCartes cc;
    ASSERT_TRUE(
        cc.ctx.bases.BaseLocale
            .executer(QStringLiteral(
                "CREATE TABLE DEBITS_CB (NoDebit LONG NOT NULL, DateHeure TEXT(19), Commande TEXT(3), "
                "Centimes LONG, Devise SHORT, Etat SHORT, Autorisation TEXT(16), IdFsoin LONG, "
                "CONSTRAINT PrimaryKey PRIMARY KEY (NoDebit))"))
            .ok());
    ASSERT_TRUE(cc.ctx.bases.BaseLocale
                    .executer(QStringLiteral("INSERT INTO DEBITS_CB VALUES (1, '2026-03-15 10:00:00', 'PCB', "
                                             "900, 1, 1, '', 0)"))
                    .ok());
    EXPECT_EQ(noter(cc, {"FSP", 12, 490, 1}), 2);
    const QList<DebitCB> ouverts = LireDebitsOuvertsCB(cc.ctx.bases);
    ASSERT_EQ(ouverts.size(), 2);
    EXPECT_EQ(ouverts[0].dossier, 0);
    EXPECT_EQ(ouverts[0].dateHeure, QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    EXPECT_EQ(ouverts[1].dossier, 12);
    EXPECT_EQ(ouverts[1].commande, QStringLiteral("FSP"));
}

// PCB takes a debit its killed run made: the success answer with the
// debit's amount, then the record closed; none taken, the answer stays.
TEST(DebitsOuverts, PCBRepriseEcritSaReponse) {
    ContexteCartes cc;
    const std::int32_t numero = noter(cc, {"PCB", 0, 1234, 0});
    cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
    EtatPaiementCB etat;
    // The terminal debited another amount than the one asked: the answer
    // says the amount the user read there.
    cc.ihm->attendreQuestion(QStringLiteral("Oui"), QString::fromUtf8(kPourCeluiCi));
    cc.ihm->attendre(dialogues::Genre::Saisie, QStringLiteral("10012,34"), QStringLiteral("12,34 E"));
    cc.ihm->attendreQuestion(QStringLiteral("Oui"),
                             QStringLiteral("Confirmez-vous que le terminal a débité 10 012,34 E ?"));
    EXPECT_EQ(ReprendreDebitOuvertCB(etat, cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm,
                                     Montant::depuisCentimes(1234), 1),
              std::optional<bool>(true));
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), QByteArray("ERR0000 Transaction d\xE9"
                                                                  "bit effectu\xE9"
                                                                  "e\r\n10012.34\r\nE\r\n"));
    EXPECT_EQ(LireDebitCB(cc.ctx.bases, numero).etat, etat_debit_cb::Enregistre);
    // The answer written: the row stays closed at the next review.
    EXPECT_FALSE(RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm,
                                       {QStringLiteral("PCB"), 0, Montant::depuisCentimes(1234), 1}));
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    ASSERT_TRUE(etat.dernierDebit);
    EXPECT_EQ(etat.dernierDebit->numero, numero);

    cc.ecrire(QStringLiteral("B_PCB.REP"), "ERR0999 Traitement non effectu\xE9\r\n");
    EXPECT_EQ(ReprendreDebitOuvertCB(etat, cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm,
                                     Montant::depuisCentimes(1234), 1),
              std::optional<bool>(false));
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), QByteArray("ERR0999 Traitement non effectu\xE9\r\n"));
}

// A row closed with its answer for the host, whose run was killed before
// it said the file written: the host may not have been told, so the debit
// is open again, and only taken on the user's word.
TEST(DebitsOuverts, ReponseNonRemiseRouvreLeDebit) {
    ContexteCartes cc;
    const std::int32_t nonRemis = noter(cc, {"PCB", 0, 1234, 0});
    const std::int32_t remis = noter(cc, {"PCB", 0, 1234, 0});
    ASSERT_TRUE(cc.ctx.bases.BaseLocale
                    .executer(QStringLiteral("UPDATE DEBITS_CB SET Etat = 3, ReponseNonRemise = CASE NoDebit "
                                             "WHEN ? THEN 1 ELSE 0 END"),
                              {nonRemis})
                    .ok());
    cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
    cc.ihm->attendreQuestion(QStringLiteral("Plus tard"), QString::fromUtf8(kReprendre));
    EXPECT_FALSE(RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm,
                                       {QStringLiteral("PCB"), 0, Montant::depuisCentimes(1234), 1}));
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    EXPECT_EQ(LireDebitCB(cc.ctx.bases, nonRemis).etat, etat_debit_cb::Effectue);
    EXPECT_EQ(LireDebitCB(cc.ctx.bases, remis).etat, etat_debit_cb::Enregistre);
}

// A hand-over killed around its renaming is told by the hidden answer file
// that carries the debit's own number: another debit's leftover, or a file
// named after a process number (which a later run may have again), is never
// taken for it.
TEST(DebitsOuverts, RemiseReconnueParLeNumeroDuDebit) {
    ContexteCartes cc;
    const QString dossier = cc.ctx.requete.RepEchange;
    cc.ecrire(QStringLiteral(".B_PCB.REP.4242.0badf00d"), "ERR0000\r\n");
    EXPECT_EQ(MarquerRemiseCB(dossier + QStringLiteral(".B_PCB.REP.4242.0badf00d"), 0), QString());
    const QString marque = MarquerRemiseCB(dossier + QStringLiteral(".B_PCB.REP.4242.0badf00d"), 7);
    EXPECT_EQ(QFileInfo(marque).fileName(), QStringLiteral(".B_PCB.REP.D7.4242.0badf00d"));
    EXPECT_EQ(cc.fichier(QStringLiteral(".B_PCB.REP.D7.4242.0badf00d")), QByteArray("ERR0000\r\n"));
    QFile::remove(marque);

    const std::int32_t remis = noter(cc, {"PCB", 0, 1234, 1});
    const std::int32_t nonRemis = noter(cc, {"PCB", 0, 2500, 1});
    for (const std::int32_t n : {remis, nonRemis}) {
        DebitCB d = LireDebitCB(cc.ctx.bases, n);
        ASSERT_TRUE(CloreDebitRemisCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, d, -1));
    }
    // Left: the hidden file of the debit not told (named, as the writer
    // names its files, with the process and its workstation's tag); another
    // debit's; one of an earlier version's run.
    for (const QString& nom : {QStringLiteral(".B_PCB.REP.D%1.4242@%2.0badf00d")
                                   .arg(nonRemis)
                                   .arg(fichiers::HotePourNomTemporaire()),
                               QStringLiteral(".B_PCB.REP.D%1.4242.0badf00d").arg(nonRemis + 10),
                               QStringLiteral(".B_PCB.REP.4242.0badf00d")})
        cc.ecrire(nom, "ERR0000\r\n");
    EXPECT_EQ(ReconnaitreRemisesCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge), QStringList());
    db::Recordset rs;
    ASSERT_TRUE(cc.ctx.bases.BaseLocale
                    .ouvrirRequete(QStringLiteral("SELECT group_concat(NoDebit || ':' || ReponseNonRemise) "
                                                  "FROM (SELECT * FROM DEBITS_CB ORDER BY NoDebit)"),
                                   {}, rs)
                    .ok());
    EXPECT_EQ(rs.champ(0).texte(), QStringLiteral("%1:0,%2:1").arg(remis).arg(nonRemis));
    rs.fermer();
    // The settled row's file has told all it could; the others are left to
    // the cleaning of leftovers.
    EXPECT_FALSE(
        QFileInfo::exists(dossier + QStringLiteral(".B_PCB.REP.D%1.4242@poste-1.0badf00d").arg(nonRemis)));
    EXPECT_TRUE(
        QFileInfo::exists(dossier + QStringLiteral(".B_PCB.REP.D%1.4242.0badf00d").arg(nonRemis + 10)));
}

// The renaming of a debit's answer that fails (a folder at its name) keeps
// the hidden file: until a commit says the host was not told, it is what
// says so. A hand-over another live run of this workstation is making is
// left to that run.
TEST(DebitsOuverts, RemiseNonRenommeeGardeSonFichier) {
    ContexteCartes cc;
    const QString dossier = cc.ctx.requete.RepEchange;
    const QString cache = dossier + QStringLiteral(".B_PCB.REP.D9.4242@poste-1.0badf00d");
    cc.ecrire(QFileInfo(cache).fileName(), "ERR0000\r\n");
    ASSERT_TRUE(QDir(dossier).mkdir(QStringLiteral("B_PCB.REP")));
    QString raison;
    EXPECT_FALSE(RenommerReponseCacheeCB(cache, dossier + QStringLiteral("B_PCB.REP"), &raison));
    EXPECT_TRUE(QFileInfo(cache).isFile());
    EXPECT_EQ(raison, fichiers::TexteIssue(fichiers::Issue::NomRefuse));
    ASSERT_TRUE(QDir(dossier).rmdir(QStringLiteral("B_PCB.REP")));
    EXPECT_TRUE(RenommerReponseCacheeCB(cache, dossier + QStringLiteral("B_PCB.REP")));
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), QByteArray("ERR0000\r\n"));

    DebitCB d = LireDebitCB(cc.ctx.bases, noter(cc, {"PCB", 0, 2500, 1}));
    ASSERT_TRUE(CloreDebitRemisCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, d, -1));
    const QString enCours = QStringLiteral(".B_PCB.REP.D%1.%2@%3.0badf00d")
                                .arg(d.numero)
                                .arg(::getppid())
                                .arg(fichiers::HotePourNomTemporaire());
    cc.ecrire(enCours, "ERR0000\r\n");
    EXPECT_EQ(ReconnaitreRemisesCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge), QStringList{enCours});
    EXPECT_TRUE(QFileInfo::exists(dossier + enCours));
    EXPECT_EQ(LireDebitCB(cc.ctx.bases, d.numero).etat, etat_debit_cb::Enregistre);
}

// A debit handed over again: only this hand-over's hidden file may tell the
// next run about it; another debit's files and the host's answer stay.
TEST(DebitsOuverts, RemiseRepriseRetireLesFichiersDUneRemiseAnterieure) {
    ContexteCartes cc;
    const QString dossier = cc.ctx.requete.RepEchange;
    const QStringList restent = {QStringLiteral(".B_PCB.REP.D2.5@poste-12345678.bbbbbbbb"),
                                 QStringLiteral(".B_PCB.REP.D20.1@poste.cccccccc"),
                                 QStringLiteral(".B_PCB.REP.D12.1@poste.dddddddd"),
                                 QStringLiteral(".B_PCB.REP.2@poste.eeeeeeee"), QStringLiteral("B_PCB.REP")};
    const QStringList partent = {QStringLiteral(".B_PCB.REP.D2.1@autre-hote.aaaaaaaa"),
                                 QStringLiteral(".B_PCB.REP.D2.77.0badf00d")};
    for (const QString& f : restent + partent)
        cc.ecrire(f, "ERR0000\r\n");
    QString raison;
    EXPECT_TRUE(RetirerRemisesAnciennesCB(dossier, 2, dossier + restent.first(), &raison))
        << raison.toStdString();
    for (const QString& f : restent)
        EXPECT_TRUE(QFileInfo::exists(dossier + f)) << f.toStdString();
    for (const QString& f : partent)
        EXPECT_FALSE(QFileInfo::exists(dossier + f)) << f.toStdString();

    // One that cannot go (a folder under that name) is said, and stops the hand-over.
    ASSERT_TRUE(QDir(dossier).mkpath(QStringLiteral(".B_PCB.REP.D2.9@poste.ffffffff/x")));
    EXPECT_FALSE(RetirerRemisesAnciennesCB(dossier, 2, dossier + restent.first(), &raison));
    EXPECT_TRUE(raison.contains(QStringLiteral(".B_PCB.REP.D2.9@poste.ffffffff"))) << raison.toStdString();
}

// PCB's debit whose closing commit the disk leaves in doubt (it landed, the
// base cannot tell): the doubt is said, no second try is offered, the host
// is answered ERR3043 and the debit left open; the hidden answer file, the
// row's proof, stays. The next review finds the host not told and offers
// the debit again: neither lost nor taken twice.
TEST(DebitsOuverts, ClotureIncertaineNiPerdueNiRedemandee) {
    ContexteCartes cc;
    const std::int32_t numero = noter(cc, {"PCB", 0, 1234, etat_debit_cb::Effectue});
    cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
    EtatPaiementCB etat;
    cc.ihm->attendreQuestion(QStringLiteral("Oui"), QString::fromUtf8(kReprendre));
    const QString doute = ValidationIncertaine::texte();
    cc.ihm->attendreMessage(Reponse::OK, doute, QStringLiteral("Paiement par Carte Bancaire"));
    {
        ValidationIncertaine panne;
        EXPECT_EQ(ReprendreDebitOuvertCB(etat, cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm,
                                         Montant::depuisCentimes(1234), 1),
                  std::nullopt);
        ASSERT_TRUE(panne.faite()) << "no commit failed";
    }
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    EXPECT_EQ(cp1252::decoder(cc.fichier(QStringLiteral("B_PCB.REP"))),
              QStringLiteral("ERR3043 ") + doute +
                  QStringLiteral("\r\nDébit de 12,34 E effectué, non remis au logiciel : ") +
                  doute.chopped(1) + QStringLiteral(" ; il sera proposé au prochain paiement.\r\n"));
    const QStringList caches =
        QDir(cc.chemin({}))
            .entryList({QStringLiteral(".B_PCB.REP.D%1.*").arg(numero)}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(caches.size(), 1);

    // The next run: the row closed as told, its file says the host was not.
    db::BasesOuvertes& b = cc.ctx.bases;
    b.espace.fermerTout();
    ASSERT_TRUE(
        b.espace.ouvrir(cc.chemin(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), b.BaseLocale).ok());
    b.BaseGroupe = b.BaseLocale;
    EXPECT_EQ(LireDebitCB(b, numero).etat, etat_debit_cb::Enregistre);
    cc.ihm->attendreQuestion(QStringLiteral("Plus tard"), QString::fromUtf8(kReprendre));
    EXPECT_FALSE(RevoirDebitsOuvertsCB(b, cc.ctx.requete, cc.ctx.horloge, *cc.ihm,
                                       {QStringLiteral("PCB"), 0, Montant::depuisCentimes(1234), 1}));
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    EXPECT_EQ(LireDebitCB(b, numero).etat, etat_debit_cb::Effectue);
}

} // namespace

// A debit said done whose answer no run noted is recorded at the amount the
// user reads on the terminal, never silently at the amount asked; one the
// terminal debited at another amount is still offered to the payment that
// asked it.
TEST(DebitsOuverts, MontantDebiteLuSurLeTerminal) {
    const PaiementAttenduCB pcb{QStringLiteral("PCB"), 0, Montant::depuisCentimes(1619), 1};
    // "?" + a button: the confirmation of an amount other than the one
    // asked; "?" alone: that box dismissed; "" alone: the amount box
    // dismissed; else an amount typed.
    struct CasMontant {
        const char* nom;
        QStringList boites;
        bool pris;
        std::int16_t etat;
        std::int64_t centimes;
    };
    const QString confirmation = QStringLiteral(
        "Le montant saisi (10 016,19 E) diffère du montant demandé (16,19 E).\r\nConfirmez-vous que le "
        "terminal a débité 10 016,19 E ?");
    const QString faute = QStringLiteral(
        "Le montant saisi (1 619,00 E) diffère du montant demandé (16,19 E).\r\nConfirmez-vous que le "
        "terminal a débité 1 619,00 E ?");
    const CasMontant cas[] = {
        {"le montant demandé, sans confirmation",
         {QStringLiteral("16,19")},
         true,
         etat_debit_cb::Effectue,
         1619},
        {"un autre montant, confirmé",
         {QStringLiteral("10016,19"), QStringLiteral("?Oui")},
         true,
         etat_debit_cb::Effectue,
         1001619},
        {"un texte qui n'est pas un montant, puis un autre montant confirmé",
         {QStringLiteral("16,1x"), QStringLiteral("10016.19"), QStringLiteral("?Oui")},
         true,
         etat_debit_cb::Effectue,
         1001619},
        {"une faute de frappe non confirmée, puis le montant demandé",
         {QStringLiteral("1619"), QStringLiteral("?Non"), QStringLiteral("16,19")},
         true,
         etat_debit_cb::Effectue,
         1619},
        {"une faute de frappe dont la confirmation est fermée : rien n'est noté",
         {QStringLiteral("1619"), QStringLiteral("?")},
         false,
         etat_debit_cb::Demande,
         1619},
        {"la boîte fermée : rien n'est noté", {QString()}, false, etat_debit_cb::Demande, 1619},
    };
    for (const CasMontant& k : cas) {
        SCOPED_TRACE(k.nom);
        ContexteCartes cc;
        const std::int32_t numero = noter(cc, {"PCB", 0, 1619, 0});
        cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
        cc.ihm->attendreQuestion(QStringLiteral("Oui"), QString::fromUtf8(kPourCeluiCi));
        QString saisi;
        for (const QString& s : k.boites) {
            if (s.startsWith(u'?')) {
                const QString bouton = s.mid(1);
                cc.ihm->attendreQuestion(bouton.isEmpty() ? std::nullopt : std::optional(bouton),
                                         saisi == u"1619" ? faute : confirmation);
                continue;
            }
            saisi = s;
            cc.ihm->attendre(dialogues::Genre::Saisie, s.isEmpty() ? std::nullopt : std::optional(s),
                             QStringLiteral("16,19 E"));
            if (s == u"16,1x")
                cc.ihm->attendreMessage(Reponse::OK, QStringLiteral("Montant « 16,1x » invalide"));
        }
        bool suspens = false;
        const std::optional<DebitCB> pris =
            RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm, pcb, &suspens);
        EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
        EXPECT_EQ(pris.has_value(), k.pris);
        EXPECT_EQ(suspens, !k.pris);
        const DebitCB d = LireDebitCB(cc.ctx.bases, numero);
        EXPECT_EQ(d.etat, k.etat);
        EXPECT_EQ(d.montant.centimesArrondis(), k.centimes);
        EXPECT_EQ(d.demande.centimesArrondis(), 1619);
        if (pris) {
            EXPECT_EQ(pris->montant.centimesArrondis(), k.centimes);
        }
    }
    // Done at another amount, its answer noted, the run killed before its
    // record: the next payment of the amount asked is offered it, the
    // amount asked said beside the amount debited.
    ContexteCartes cc;
    cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
    DebitCB d;
    d.montant = Montant::depuisCentimes(1619);
    d.numero = NoterDemandeDebitCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, d.montant, 1);
    d.montant = Montant::depuisCentimes(1001619);
    d.etat = etat_debit_cb::Effectue;
    NoterResultatDebitCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, d);
    cc.ihm->attendreQuestion(QStringLiteral("Oui"),
                             QStringLiteral("débitée de 10016,19 E (16,19 E demandés)"));
    const std::optional<DebitCB> pris =
        RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm, pcb);
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    ASSERT_TRUE(pris.has_value());
    EXPECT_EQ(pris->numero, d.numero);
    EXPECT_EQ(pris->montant.centimesArrondis(), 1001619);
}

// A credit said done whose answer no run noted, as the next payment reviews
// it or as the window that asked it learns nothing: the terminal may credit
// another amount than the one asked, so the user reads it there, as for a
// debit; a dismissed box records nothing.
TEST(DebitsOuverts, CreditFaitLuSurLeTerminal) {
    const PaiementAttenduCB pcb{QStringLiteral("PCB"), 0, Montant::depuisCentimes(1234), 1};
    struct CasCredit {
        const char* nom;
        bool enCours;       // asked by the window that made it, else by the next payment's review
        QStringList boites; // as in MontantDebiteLuSurLeTerminal
        std::int16_t etat;
        std::int64_t centimes;
    };
    const CasCredit cas[] = {
        {"revu : le montant demandé", false, {QStringLiteral("12,34")}, etat_debit_cb::Effectue, 1234},
        {"revu : un autre montant, confirmé",
         false,
         {QStringLiteral("13"), QStringLiteral("?Oui")},
         etat_debit_cb::Effectue,
         1300},
        {"revu : la boîte fermée", false, {QString()}, etat_debit_cb::Demande, 1234},
        {"en cours : un autre montant, confirmé",
         true,
         {QStringLiteral("13"), QStringLiteral("?Oui")},
         etat_debit_cb::Effectue,
         1300},
        {"en cours : la confirmation fermée",
         true,
         {QStringLiteral("13"), QStringLiteral("?")},
         etat_debit_cb::Demande,
         1234},
    };
    for (const CasCredit& k : cas) {
        SCOPED_TRACE(k.nom);
        ContexteCartes cc;
        const std::int32_t numero = noter(cc, {"PCB", 0, 1234, 0, operation_cb::Credit});
        cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
        cc.ihm->attendreQuestion(QStringLiteral("Oui"), QStringLiteral("Ce crédit a-t-il été effectué ?"));
        for (const QString& s : k.boites) {
            if (s.startsWith(u'?'))
                cc.ihm->attendreQuestion(s.size() > 1 ? std::optional(s.mid(1)) : std::nullopt,
                                         QStringLiteral("Le montant saisi (13,00 E) diffère du montant "
                                                        "demandé (12,34 E).\r\nConfirmez-vous que le "
                                                        "terminal a crédité 13,00 E ?"));
            else
                cc.ihm->attendre(dialogues::Genre::Saisie, s.isEmpty() ? std::nullopt : std::optional(s),
                                 QStringLiteral("Montant crédité par le terminal pour le crédit de 12,34 E"));
        }
        if (k.enCours) {
            EtatPaiementCB etat;
            etat.derniereOperation = LireDebitCB(cc.ctx.bases, numero);
            EXPECT_EQ(DemanderIssueOperationCB(etat, cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm),
                      k.etat == etat_debit_cb::Effectue ? std::optional(true) : std::nullopt);
        } else {
            EXPECT_FALSE(RevoirDebitsOuvertsCB(cc.ctx.bases, cc.ctx.requete, cc.ctx.horloge, *cc.ihm, pcb));
        }
        EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
        const DebitCB d = LireDebitCB(cc.ctx.bases, numero);
        EXPECT_EQ(d.etat, k.etat);
        EXPECT_EQ(d.montant.centimesArrondis(), k.centimes);
    }
}
