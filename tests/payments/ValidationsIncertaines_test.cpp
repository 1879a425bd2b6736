// Commands that record money, their commit left in doubt by the disk (it
// landed, the bases cannot tell): each says the doubt, answers the host
// ERR3043 with it rather than a failure the host would redo, hands nothing
// over, and offers no second recording; the next run finds what landed and
// writes its journal once.
#include "receipts/PosteExport.h"

#include "foundation/Cp1252.h"
#include "payments/CentresPayeurs.h"
#include "payments/CorrectionsHistorique.h"
#include "payments/HistoriquePaiements.h"
#include "payments/ModeleHistorique.h"
#include "payments/SeriePaiements.h"
#include "receipts/Bordereau.h"
#include "receipts/JournalRecettes.h"
#include "support/ValidationIncertaine.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

using dialogues::Reponse;
using test::lireOctets;
using namespace historique;

struct Poste : test::PosteExport {
    EtatSerieDePmts serie;
    ModeleHistorique liste;
    bordereau::Liste remise;

    Poste() {
        horloge.fixer(QDateTime(QDate(2001, 3, 15), QTime(9, 30)));
        choisir(export_compta::Vorna);
    }
    // The accounting program's export file, fed by the journal's lines.
    QString fichierJournal() const { return dansEchange(FichierJournalRecettes(TypeExportCompta(recettes))); }
    QStringList journal() const {
        return cp1252::decoder(lireOctets(fichierJournal()))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    int compte(const QString& requeteSql) const { return sql(requeteSql).toInt(); }
    // The history of the day, as the window lists it.
    void lister(bool sansPaiement = false) {
        FiltresHistorique f;
        f.fsSansPmt = sansPaiement;
        f.criteres = criteres::CriteresDe(QDate(2001, 3, 1), QDate(2001, 3, 31), {});
        db::Erreur erreur;
        LireHistorique(
            bases, f, [this](LigneHistorique&& l) { liste.ajouter(std::move(l)); }, [] { return false; },
            erreur);
        liste.publier();
        ASSERT_TRUE(erreur.ok()) << erreur.description.toStdString();
    }
    // A receipt of 20.00 paid 20.00 (in cash unless said), journalled.
    void paye(std::int16_t mode = mode_paiement::Especes) {
        const std::int32_t r =
            recette(QStringLiteral("00042"), QStringLiteral("DUPONT"), QStringLiteral("Jean"), 99, "E");
        std::int32_t id = 0;
        journaliser({paiement(
            r, test::detail("E", "20", mode, QStringLiteral("DUPONT Jean"), QStringLiteral("0012345")), id)});
        QFile::remove(fichierJournal());
    }
    // The bases opened again once the run in doubt let them go.
    void rouvrir() {
        bases.espace.fermerTout();
        executer(QStringLiteral("SELECT 1 FROM PAIEMENTS")); // a writer settles the journals left
        const QString local = dossier.filePath(QStringLiteral("v_data3.mdb"));
        ASSERT_TRUE(bases.espace.ouvrir(local, QStringLiteral("main"), bases.BaseLocale).ok());
        bases.BaseGroupe = bases.BaseLocale;
        recettes.BaseComptaOuverte = 0;
        OuvrirBasePaiements(recettes, bases, requete, *ihm, true);
    }
    // The next run in the exchange folder: its bases opened again, what
    // the killed hand-over recorded written.
    void prochaineExecution() {
        rouvrir();
        ReprendreRemises(bases, requete, horloge);
    }
    // A payment series of one cash payment of 23.00, typed.
    void saisirSerie() {
        requete.CodeCommande = QStringLiteral("FAC");
        OuvrirSerieDePmts(serie, s, [](std::vector<ActeAutorise>&) {});
        serie.zone.txtLibelle = QStringLiteral("DUPONT Jean");
        serie.zone.txtMontant = QStringLiteral("23");
        LibelleQuitte(serie);
        OptionChoisie(serie, option_serie::Especes);
    }
};

struct Cas {
    const char* nom;
    QString titre;
    QString fichierReponse; // empty: the command answers no host
    std::function<void(Poste&)> preparer;
    // The command, in doubt, and what it tells its caller.
    std::function<void(Poste&)> agir;
    // What the bases hold once it landed; the journal's lines then, each
    // once, their kind and the amount of the first.
    QString requeteFaite;
    int faite;
    QStringList genresJournal;
    QString montantJournal;
    // Its commit is over the receipts and the local base (the hand-over's
    // record): the one failed, not a setting saved before it.
    bool plusieursBases = true;
};

TEST(ValidationsIncertaines, NiRefaitesNiDitesNonEffectuees) {
    const Cas cas[] = {
        {"serie FAC",
         QStringLiteral("Enregistrement des informations"),
         kFichierReponseFAC,
         [](Poste& t) { t.saisirSerie(); },
         [](Poste& t) {
             EXPECT_FALSE(ValiderSerieDePmts(t.serie, t.s));
             // Offered no second recording: the window closes unasked.
             EXPECT_EQ(t.serie.issueIncertaine, ValidationIncertaine::texte());
             EXPECT_TRUE(FermerSerieDePmts(t.serie, t.s));
         },
         QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE Montant = 230000 AND Mode = 2"),
         1,
         {QStringLiteral("FSE"), QStringLiteral("PMT"), QStringLiteral("EXP")},
         QStringLiteral("|23.00|")},
        {"import PRO",
         QStringLiteral("Enregistrement des centres payeurs"),
         kFichierReponsePRO,
         [](Poste& t) {
             t.requete.CodeCommande = QStringLiteral("PRO");
             test::ecrireOctets(t.dansEchange(kFichierParamsPRO), QByteArray("CPAM Auxerre|||||||| \r\n"));
         },
         [](Poste& t) {
             QString ligne;
             EXPECT_TRUE(ImportPRO(t.s, ligne));
             EXPECT_EQ(ligne, QStringLiteral("ERR3043 ") + ValidationIncertaine::texte());
             // Its deletion recorded with the centres: the file is the
             // record's to remove, not a failure's.
             EXPECT_TRUE(QFile::exists(t.dansEchange(kFichierParamsPRO)));
         },
         QStringLiteral("SELECT COUNT(*) FROM CENTRES_PAYEURS WHERE Nom = 'CPAM Auxerre'"),
         1,
         {},
         {}},
        {"suppression HPT",
         QStringLiteral("Mise à jour des tables"),
         QStringLiteral("B_SLD.REP"),
         [](Poste& t) {
             t.paye();
             t.lister();
             ASSERT_EQ(t.liste.rowCount(), 1);
             t.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Suppression du paiement"));
         },
         [](Poste& t) { EXPECT_EQ(SupprimerLigneHistorique(t.s, t.liste, 0), IssueCorrection::Incertaine); },
         QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS"),
         0,
         {QStringLiteral("SUP"), QStringLiteral("EXP")},
         QStringLiteral("|20.00|")},
        {"suppression HPT d'une recette impayée",
         QStringLiteral("Suppression de Feuille de Soins"),
         QStringLiteral("B_SLD.REP"),
         [](Poste& t) {
             t.recette(QStringLiteral("00042"), QStringLiteral("DUPONT"), QStringLiteral("Jean"), 99, "E");
             t.executer(QStringLiteral("UPDATE FSOINS SET ResteDu_E = 200000")); // 20.00 unpaid
             t.lister(true);
             ASSERT_EQ(t.liste.rowCount(), 1);
             t.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Suppression de la Feuille de Soins"));
         },
         [](Poste& t) { EXPECT_EQ(SupprimerLigneHistorique(t.s, t.liste, 0), IssueCorrection::Incertaine); },
         QStringLiteral("SELECT COUNT(*) FROM FSOINS"),
         0,
         {},
         {},
         false},
        {"bordereau de remise",
         QStringLiteral("Mise à jour de la table PAIEMENTS"),
         {},
         [](Poste& t) {
             t.paye(mode_paiement::Cheque);
             bordereau::Criteres c;
             c.monnaie = 1;
             c.debut = QDate(2001, 1, 1);
             c.fin = QDate(2001, 12, 31);
             ASSERT_TRUE(bordereau::RechercherPaiementsBordereau(t.recettes, t.bases, t.requete, *t.ihm, c,
                                                                 QDate(2001, 3, 15), t.remise,
                                                                 [] { return false; }));
             ASSERT_EQ(t.remise.nbLignes, 1);
         },
         [](Poste& t) {
             // Maybe marked: not offered to mark again.
             EXPECT_TRUE(bordereau::PositionnerFlagBordereau(t.recettes, t.bases, *t.ihm, t.remise));
         },
         QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE FlagBordereau <> 0"),
         1,
         {},
         {},
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Poste t;
        c.preparer(t);
        if (::testing::Test::HasFatalFailure()) return;
        t.ihm->attendreMessage(Reponse::OK, ValidationIncertaine::texte(), c.titre);
        {
            ValidationIncertaine panne(c.plusieursBases);
            c.agir(t);
            ASSERT_TRUE(panne.faite()) << "no commit failed";
        }
        t.ihm->verifier();
        if (!c.fichierReponse.isEmpty()) {
            EXPECT_EQ(cp1252::decoder(lireOctets(t.dansEchange(c.fichierReponse))),
                      QStringLiteral("ERR3043 ") + ValidationIncertaine::texte() + QStringLiteral("\r\n"));
        }
        // Nothing handed over as if done, nor as if not done.
        EXPECT_TRUE(t.journal().isEmpty());

        t.prochaineExecution();
        EXPECT_EQ(t.compte(c.requeteFaite), c.faite);
        const QStringList journal = t.journal();
        QStringList genres;
        for (const QString& l : journal)
            genres << l.section(u':', 0, 0);
        EXPECT_EQ(genres, c.genresJournal) << journal.join(u'\n').toStdString();
        EXPECT_TRUE(journal.isEmpty() || journal[0].contains(c.montantJournal))
            << journal.value(0).toStdString();
    }
}

// A series whose commit was left in doubt, then the host's request again:
// the end step of the run in doubt keeps its record, and the next run, the
// same series typed, finds it landed, directly or (from the note of the
// doubt) once another command's run has handed it over: its answer is
// handed over, the journal once, the user told, nothing recorded again.
// Another series, with the same parameters, is recorded.
TEST(ValidationsIncertaines, LaMemeSaisieRetrouveCeQuiAEteEnregistre) {
    enum Suite { MemeSaisie, ApresUneAutreCommande, AutreSaisie };
    for (const Suite suite : {MemeSaisie, ApresUneAutreCommande, AutreSaisie}) {
        SCOPED_TRACE(suite);
        Poste t;
        // The request the process serves: none once the case is over.
        const std::unique_ptr<void, void (*)(void*)> servie(&t, [](void*) { FixerDemandeServie({}); });
        test::ecrireOctets(t.dansEchange(kFichierParamsFAC), "DUPONT Jean ; patient\r\n12\r\nC\r\nESP\r\n");
        t.saisirSerie();
        t.ihm->attendreMessage(Reponse::OK, ValidationIncertaine::texte(),
                               QStringLiteral("Enregistrement des informations"));
        {
            ValidationIncertaine panne(true);
            EXPECT_FALSE(ValiderSerieDePmts(t.serie, t.s));
            ASSERT_TRUE(panne.faite()) << "no commit failed";
        }
        t.ihm->verifier();
        // The end step of the run in doubt.
        t.rouvrir();
        OublierRemises(t.bases.BaseLocale);
        const QString note = t.dansEchange(QStringLiteral("B_FAC.DOUTE"));
        EXPECT_TRUE(QFile::exists(note));

        EtatRequete autre = t.requete;
        autre.CodeCommande = QStringLiteral("VER");
        FixerDemandeServie({});
        if (suite == ApresUneAutreCommande) {
            EXPECT_EQ(ReprendreRemises(t.bases, autre, t.horloge, {QStringLiteral("B_VER.REP")}),
                      RepriseDemande::Aucune);
            OublierRemises(t.bases.BaseLocale);
            EXPECT_EQ(t.compte(QStringLiteral("SELECT COUNT(*) FROM REMISES_HOTE")), 0);
        }
        // The host's FAC again: its start removes its answer and replays.
        QFile::remove(t.dansEchange(kFichierReponseFAC));
        EXPECT_EQ(ReprendreRemises(t.bases, t.requete, t.horloge, {kFichierReponseFAC}),
                  RepriseDemande::Aucune);
        t.serie = {};
        t.saisirSerie();
        if (suite == AutreSaisie) {
            t.serie.zone.txtMontant = QStringLiteral("24");
        } else {
            t.ihm->attendreMessage(Reponse::OK, QStringLiteral("l'avait déjà enregistrée"),
                                   QStringLiteral("Reprise d'une exécution interrompue"));
        }
        // The export follows, its program not set here.
        t.ihm->attendreMessage(Reponse::OK, QStringLiteral("n'est pas paramétré"),
                               QStringLiteral("Export vers VORNA"));
        EXPECT_TRUE(ValiderSerieDePmts(t.serie, t.s));
        t.ihm->verifier();
        EXPECT_FALSE(QFile::exists(note));
        EXPECT_EQ(cp1252::decoder(lireOctets(t.dansEchange(kFichierReponseFAC))),
                  QStringLiteral("ERR0000 OK, 1 paiement(s) enregistré(s)\r\n"));
        EXPECT_EQ(t.compte(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE Montant = 230000")), 1);
        EXPECT_EQ(t.compte(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")), suite == AutreSaisie ? 2 : 1);
        QStringList genres;
        for (const QString& l : t.journal())
            genres << l.section(u':', 0, 0);
        QStringList attendus = {QStringLiteral("FSE"), QStringLiteral("PMT"), QStringLiteral("EXP")};
        if (suite == AutreSaisie) attendus += attendus;
        EXPECT_EQ(genres, attendus);
    }
}

} // namespace
