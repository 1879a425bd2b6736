// The receipts journal and the accounting export, in process, over a
// receipts base filled by the payment writers: for each export target the
// journal and the target's file against its expected bytes; the exchange
// with Vorna's command program (its stand-in, tests/outils/comptabilite)
// line by line with its reports, a stale report, a missing program and a
// program that never ends; the programs started at the end; an AG2035
// amount too wide refused; nothing read inside a transaction.
#include "PosteExport.h"

#include "common/FichiersEchange.h"
#include "foundation/Cp1252.h"
#include "platform/db/VerrouUtilisation.h"
#include "receipts/EchangeVorna.h"
#include "receipts/EtatsVorna.h"
#include "receipts/ExportRecettes.h"
#include "support/AutreProcessus.h"
#include "support/ValidationIncertaine.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

using test::detail;
using test::ecrireOctets;
using test::installer;
using test::lancements;
using test::lireOctets;
using test::montant;
using test::PosteExport;
namespace mp = mode_paiement;

const QString kOutils = test::kOutilsComptabilite;
const QString kCrLf = QStringLiteral("\r\n");

// The receipts of the expected files: every mode in both currencies, a
// group of two cheques, a change and a deletion; names and payers that
// hold a "|", a tab or a line end.
QStringList JournalType(PosteExport& p) {
    QStringList j;
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    j << LigneJournalRecette(a, p.recettes.feuilleSoinsPaiement, true);
    std::int32_t id = 0;
    j << p.paiement(a,
                    detail("E", "12.5", mp::Cheque, QStringLiteral("DUPONT"), QStringLiteral(" 1234567 "),
                           true, QStringLiteral("20/03/2001")),
                    id);
    j << p.paiement(a, detail("E", "30", mp::CarteBancaire, QStringLiteral("DUPONT")), id);
    j << p.paiement(a, detail("E", "5", mp::Especes, QStringLiteral("MAR|TIN\tPAUL\r\nX")), id);
    j << p.paiement(a, detail("E", "0", mp::Gratuit, {}), id);
    j << p.paiement(a, detail("E", "40", mp::Virement, QStringLiteral("BANQUE")), id);
    j << p.paiement(a, detail("E", "1.5", mp::TropPercu, QStringLiteral("DUPONT")), id);
    j << p.paiement(a, detail("E", "14", mp::TiersPayant, QStringLiteral("AMO 01/751/0001")), id);
    j << p.paiement(a, detail("E", "7", mp::Impaye, QStringLiteral("DUPONT")), id);

    const std::int32_t b = p.recette(QStringLiteral("00456"), QStringLiteral("CABINET|\tA"),
                                     QStringLiteral("X\r\nY"), 99, "F", QStringLiteral("COTATIONLONGUE"));
    j << LigneJournalRecette(b, p.recettes.feuilleSoinsPaiement, false);
    std::int32_t tete = 0;
    j << p.paiement(b, detail("F", "100", mp::Cheque, QStringLiteral("MARTIN/PAUL"), QStringLiteral("77")),
                    tete, -1);
    const std::int32_t groupe =
        p.sql(QStringLiteral("SELECT IdGroupePmt FROM PAIEMENTS WHERE IdEnreg = %1").arg(tete)).toInt();
    j << p.paiement(b, detail("F", "50", mp::Cheque, QStringLiteral("MARTIN/PAUL"), QStringLiteral("78")), id,
                    groupe);
    j << p.paiement(b, detail("F", "25", mp::Especes, QStringLiteral("MARTIN")), id);

    // The cash payment changed to a card payment, then a cheque deleted.
    Montant m = kMontantInchange;
    EXPECT_TRUE(ModifierPaiement(p.recettes, p.bases, id, QDate(2001, 3, 16), m, mp::CarteBancaire,
                                 QStringLiteral("MARTIN"), {}, false, false, {}, 0));
    j << LigneJournalPaiement(QStringLiteral("MOD"), b, id,
                              p.texte(detail("F", "25", mp::CarteBancaire, QStringLiteral("MARTIN"))), 0);
    j << LigneJournalPaiement(
        QStringLiteral("SUP"), b, tete,
        p.texte(detail("F", "100", mp::Cheque, QStringLiteral("MARTIN/PAUL"), QStringLiteral("77"))), groupe);
    return j;
}

QByteArray attendu(const QString& nom) {
    return lireOctets(QStringLiteral(CARVONEL_SOURCE_DIR "/tests/receipts/exports/") + nom);
}

// What a target's file should hold, compared byte for byte; the bytes
// written are kept under build/artefacts for a look when they differ.
void comparer(const QString& nom, const QByteArray& obtenu) {
    const QString dossier = QStringLiteral(CARVONEL_TEST_ARTEFACTS "/exports");
    QDir().mkpath(dossier);
    ecrireOctets(dossier + u'/' + nom, obtenu);
    EXPECT_EQ(obtenu, attendu(nom)) << nom.toStdString() << " : voir " << dossier.toStdString();
}

// For each target, the same receipts journalled give the target's file
// byte for byte; the journal is gone afterwards (B_COMPTA.REP stays for
// the host).
TEST(ExportRecettes, ChaqueCibleDonneSonFichier) {
    const struct {
        std::int16_t type;
        CodeParametre repertoire;
        const char* fichier; // in the target's folder; B_COMPTA.REP for 0
    } cas[] = {
        {export_compta::Aucun, CodeParametre::LogicielComptable, "B_COMPTA.REP"},
        {export_compta::Vorna, CodeParametre::RepertoireExportVorna, "vorna01.exp"},
        {export_compta::AG2035, CodeParametre::RepertoireExportAG2035, "AG2035.AG"},
        {export_compta::Ciel, CodeParametre::RepertoireExportCiel, "CIEL_IMP.TXT"},
        {export_compta::DIA, CodeParametre::RepertoireExportDIA, "DIA_IMP.TXT"},
        {export_compta::CLM, CodeParametre::RepertoireExportCLM, "dw6cpta.txt"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.type);
        PosteExport p;
        p.choisir(c.type, c.repertoire);
        // Vorna's own exporter takes the file: it goes under the first free name.
        p.parametre(CodeParametre::ExportPaiementsAutonome, QStringLiteral("1"));
        ecrireOctets(p.dansCible(QStringLiteral("vorna00.exp")), "ancien\r\n");
        ASSERT_TRUE(installer(kOutils + QStringLiteral("lancement.sh"),
                              p.programme.filePath(QStringLiteral("exp_vorna.exe"))));
        ASSERT_TRUE(
            installer(kOutils + QStringLiteral("lancement.sh"), p.dansCible(QStringLiteral("Recette7.exe"))));

        p.journaliser(JournalType(p));
        const QString journal = p.dansEchange(FichierJournalRecettes(c.type));
        if (c.type != export_compta::Aucun) comparer(QStringLiteral("journal.txt"), lireOctets(journal));
        // The files of AG2035, Ciel and DIA take new payments only: the
        // change and the deletion of payments they took are said, to be
        // set right there by hand.
        const bool aCorriger =
            c.type == export_compta::AG2035 || c.type == export_compta::Ciel || c.type == export_compta::DIA;
        if (aCorriger) p.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("à corriger dans"));
        EXPECT_EQ(ExporterRecettes(p.s), !aCorriger);
        ASSERT_EQ(p.ihm->vues().size(), aCorriger ? 1 : 0);
        if (aCorriger) {
            const QString cible = p.ihm->vues().first().titre.mid(QStringLiteral("Export vers ").size());
            const QString texte = p.ihm->vues().first().texte;
            const QString tete =
                p.sql(QStringLiteral("SELECT MIN(IdEnreg) FROM PAIEMENTS WHERE Monnaie = 'F'"));
            const QString especes =
                p.sql(QStringLiteral("SELECT MAX(IdEnreg) FROM PAIEMENTS WHERE Monnaie = 'F'"));
            EXPECT_TRUE(
                texte.endsWith(QStringLiteral("Paiement n° %1 du 15/03/2001 de 25.00 : modifié après son "
                                              "export, à corriger dans %3.\r\nPaiement n° %2 du "
                                              "15/03/2001 de 100.00 : supprimé après son export, à "
                                              "corriger dans %3.\r\n")
                                   .arg(especes, tete, cible)))
                << texte.toStdString();
        }

        const QString nom = QString::fromLatin1(c.fichier);
        if (c.type == export_compta::Aucun) {
            comparer(nom, lireOctets(journal));
            EXPECT_TRUE(QDir(p.cible.path()).entryList(QDir::Files).size() == 2);
            continue;
        }
        comparer(nom, lireOctets(p.dansCible(nom)));
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_FALSE(QFile::exists(p.dansEchange(kLotExportEnCours)));
        if (c.type == export_compta::Vorna) {
            EXPECT_FALSE(QFile::exists(p.dansEchange(QStringLiteral("VORNA.EXP"))));
            EXPECT_EQ(lireOctets(p.dansCible(QStringLiteral("vorna00.exp"))), QByteArray("ancien\r\n"));
            EXPECT_EQ(lancements(p.programme.filePath(QStringLiteral("LANCEMENTS.LOG")), 1),
                      QStringList{p.programme.filePath(QStringLiteral("exp_vorna.exe")) + u'\t' +
                                  p.cible.path() + u'/'});
        }
        if (c.type == export_compta::CLM) {
            EXPECT_EQ(lancements(p.dansCible(QStringLiteral("LANCEMENTS.LOG")), 1),
                      QStringList{p.dansCible(QStringLiteral("Recette7.exe"))});
        }

        // A second export of the same day adds only what was journalled since.
        std::int32_t id = 0;
        p.journaliser({p.paiement(1, detail("E", "3", mp::Cheque, QStringLiteral("DUPONT")), id)});
        const QByteArray avant = lireOctets(p.dansCible(nom));
        EXPECT_TRUE(ExporterRecettes(p.s));
        if (c.type != export_compta::Vorna) {
            const QByteArray apres = lireOctets(p.dansCible(nom));
            EXPECT_TRUE(apres.startsWith(avant));
            EXPECT_EQ(apres.mid(avant.size()).count("\r\n"), 1);
        } else {
            EXPECT_EQ(lireOctets(p.dansCible(QStringLiteral("vorna02.exp"))).count("\r\n"), 1);
        }
        // Started again by the second export; awaited before their folders go.
        if (c.type == export_compta::Vorna) {
            EXPECT_EQ(lancements(p.programme.filePath(QStringLiteral("LANCEMENTS.LOG")), 2).size(), 2);
        }
        if (c.type == export_compta::CLM) {
            EXPECT_EQ(lancements(p.dansCible(QStringLiteral("LANCEMENTS.LOG")), 2).size(), 2);
        }
    }
}

struct ExportVorna : PosteExport {
    QString vornaDb() const { return dansCible(kProgrammeVorna); }
    ExportVorna() {
        choisir(export_compta::Vorna, CodeParametre::RepertoireExportVorna);
        EXPECT_TRUE(installer(kOutils + kProgrammeVorna, vornaDb()));
    }
    void scenario(const QByteArray& lignes) {
        ecrireOctets(dansCible(QStringLiteral("SCENARIO.TXT")), lignes);
    }
    QStringList appels() const {
        return QString::fromUtf8(lireOctets(dansCible(QStringLiteral("APPELS.LOG"))))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // Each command Vorna received: its number and the line's amount.
    QStringList commandesEtMontants() const {
        QStringList envoyes;
        for (const QString& appel : appels())
            envoyes << appel.section(u'\t', 1, 1) + u' ' + appel.section(u'\t', 3).section(u'|', 6, 6);
        return envoyes;
    }
    // The journal's lines left waiting in VORNA.EXP: another workstation
    // held the Vorna folder.
    QStringList laisserEnAttente() {
        recettes.AttenteDossierComptaMs = 1000;
        db::VerrouUtilisation autrePoste;
        if (!autrePoste.prendre(dansCible(kFichierEchangeVorna), db::VerrouUtilisation::Mode::Exclusif, 0)
                 .ok())
            return {};
        journaliser(journal());
        if (ExporterRecettes(s)) return {};
        return lignes(QStringLiteral("VORNA.EXP"));
    }
    // Journal lines whose export waits, as on a workstation that found the
    // Vorna folder held: its VORNA.EXP, moved to `dossier`, for another
    // workstation's exchange to send later.
    QString enAttente(const QStringList& journal, const QString& dossier) {
        recettes.AttenteDossierComptaMs = 200;
        {
            db::VerrouUtilisation autrePoste;
            EXPECT_TRUE(
                autrePoste.prendre(dansCible(kFichierEchangeVorna), db::VerrouUtilisation::Mode::Exclusif, 0)
                    .ok());
            journaliser(journal);
            EXPECT_FALSE(ExporterRecettes(s));
        }
        const QString exp = dossier + QStringLiteral("/VORNA.EXP");
        EXPECT_TRUE(QFile::rename(dansEchange(QStringLiteral("VORNA.EXP")), exp));
        rapportVorna.clear();
        return exp;
    }
    // The cash payment brought to `somme`, and its change line with its
    // record, as the history journals it.
    QString changer(std::int32_t recu, std::int32_t id, const char* somme) {
        Montant m = montant(somme);
        EXPECT_TRUE(ModifierPaiement(recettes, bases, id, QDate(2001, 3, 15), m, mp::Especes,
                                     QStringLiteral("DUPONT"), {}, false, false, {}, 0));
        return LignesJournalAvecExport(
            s, LigneJournalPaiement(QStringLiteral("MOD"), recu, id,
                                    texte(detail("E", somme, mp::Especes, QStringLiteral("DUPONT"))), 0));
    }
    QStringList lignes(const QString& nom) const {
        return cp1252::decoder(lireOctets(dansEchange(nom))).split(kCrLf, Qt::SkipEmptyParts);
    }
    // Three payments (a cheque, cash, a card payment) and a deletion.
    QStringList journal() {
        const std::int32_t a =
            recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
        std::int32_t id = 0;
        QStringList j;
        j << paiement(a, detail("E", "45.73", mp::Cheque, QStringLiteral("DUPONT")), id);
        j << paiement(a, detail("E", "10", mp::Especes, QStringLiteral("DUPONT")), id);
        j << paiement(a, detail("E", "8", mp::CarteBancaire, QStringLiteral("DUPONT")), id);
        j << LigneJournalPaiement(QStringLiteral("SUP"), a, id,
                                  texte(detail("E", "8", mp::CarteBancaire, QStringLiteral("DUPONT"))), 0);
        return j;
    }
};

// Each line handed over in turn, with the command number of its kind, the
// exchange file by its bare name and an argument vector; the logs and the
// report follow each line's own answer.
TEST(ExportRecettes, VornaRepondLigneParLigne) {
    ExportVorna p;
    p.scenario("0\n4\n7 Exercice clos\n1\n");
    p.journaliser(p.journal());
    EXPECT_FALSE(ExporterRecettes(p.s));

    const QStringList appels = p.appels();
    ASSERT_EQ(appels.size(), 4);
    const QStringList numeros = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                 QStringLiteral("3")};
    for (int i = 0; i < 4; ++i) {
        const QStringList a = appels.at(i).split(u'\t');
        ASSERT_EQ(a.size(), 4);
        EXPECT_EQ(a.at(0), p.vornaDb());
        EXPECT_EQ(a.at(1), numeros.at(i));
        EXPECT_EQ(a.at(2), QStringLiteral("VORNA_DB.ECH"));
        EXPECT_TRUE(a.at(3).startsWith(QStringLiteral("DUPONT/JEAN PAUL/123456789|20010315|")))
            << a.at(3).toStdString();
    }
    const QStringList ok = p.lignes(kJournalVornaAcceptees);
    const QStringList rjt = p.lignes(kJournalVornaRefusees);
    ASSERT_EQ(ok.size(), 2);
    ASSERT_EQ(rjt.size(), 2);
    EXPECT_TRUE(ok.at(0).startsWith(QStringLiteral("PMT:"))) << ok.at(0).toStdString();
    EXPECT_TRUE(ok.at(1).startsWith(QStringLiteral("SUP:")));
    EXPECT_TRUE(rjt.at(0).contains(QStringLiteral("|ESP|")));
    EXPECT_FALSE(QFile::exists(p.dansEchange(QStringLiteral("VORNA.EXP"))));

    EXPECT_EQ(p.titreRapport, QStringLiteral("Compte-rendu de l'export vers VORNA"));
    const QStringList rapport = p.rapportVorna.split(kCrLf);
    const QStringList debut = {
        QStringLiteral("Praticien : DUPONT/JEAN PAUL/123456789"),
        QStringLiteral("Patient : DUPONT/JEAN/1690375123456/00123"),
        QStringLiteral("Date : 15/03/2001"),
        QStringLiteral("Montant : 10.00 E (ESP)"),
        QStringLiteral("Erreur 4 lors de l'exécution de la commande AJOUTER"),
        QStringLiteral(
            "Comptabilite du praticien non trouvée, l'export du paiement n'a pas pu être effectué."),
        QStringLiteral("Causes possibles :"),
        QStringLiteral(
            "1/ Discordance entre les nom/prénom inscrits dans la CPS et les nom/prénom reconnus par VORNA."),
        QStringLiteral("2/ Année d'exercice concernée par le paiement, non créée."),
        QString(),
        QString(),
    };
    // The cheque was accepted: the report begins with the cash payment.
    ASSERT_GE(rapport.size(), debut.size() + 7);
    EXPECT_EQ(rapport.mid(0, debut.size()), debut) << p.rapportVorna.toStdString();
    EXPECT_EQ(rapport.at(debut.size() + 3), QStringLiteral("Montant : 8.00 E (CB)"));
    EXPECT_EQ(rapport.mid(debut.size() + 4, 3),
              (QStringList{QStringLiteral("Erreur 7 lors de l'exécution de la commande AJOUTER"),
                           QStringLiteral("Message d'VORNA :"), QStringLiteral("'Exercice clos'")}));
}

// A run killed once a line's command had begun, before the line was
// logged, leaves the line first in VORNA.EXP and noted in
// VORNA_EN_COURS.TMP with the mark it left in the Vorna folder: the next
// export logs it by the report that command wrote, without a second
// command. With no report (the command stopped before it), or a report of
// a command another run started since, the line is handed again and the
// report says it may now be in Vorna twice; a note of another line is
// dropped.
TEST(ExportRecettes, VornaRepriseDUneLigneCommencee) {
    const struct {
        const char* nom;
        const char* rapport; // nullptr: none
        bool noteDeLaLigne;
        bool marqueDeLaNote; // the Vorna folder's mark is the note's
        int appels;
        int acceptees;
        bool renvoyee;
        // The report set aside under the note's mark by the command of
        // another workstation that ran since.
        bool misDeCote = false;
    } cas[] = {
        {"compte-rendu accepté", "[RAPPORT]\r\nNUMERO=0\r\n", true, true, 3, 4, false},
        {"compte-rendu refusé", "[RAPPORT]\r\nNUMERO=7\r\nMESSAGE=Exercice clos\r\n", true, true, 3, 3,
         false},
        {"sans compte-rendu", nullptr, true, true, 4, 4, true},
        {"compte-rendu d'une autre commande", "[RAPPORT]\r\nNUMERO=0\r\n", true, false, 4, 4, true},
        {"note d'une autre ligne", "[RAPPORT]\r\nNUMERO=0\r\n", false, true, 4, 4, false},
        {"compte-rendu mis de côté par un autre poste", "[RAPPORT]\r\nNUMERO=7\r\nMESSAGE=Exercice clos\r\n",
         true, false, 3, 3, false, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ExportVorna p;
        p.journaliser(p.journal());
        EXPECT_TRUE(ExporterRecettes(p.s));
        // The lines as the export handed them, put back as a killed run
        // leaves them.
        const QStringList lignes = p.lignes(kJournalVornaAcceptees);
        ASSERT_EQ(lignes.size(), 4);
        QFile::remove(p.dansEchange(kJournalVornaAcceptees));
        QFile::remove(p.dansCible(QStringLiteral("APPELS.LOG")));
        const QString exp = p.dansEchange(QStringLiteral("VORNA.EXP"));
        ecrireOctets(exp, cp1252::encoder(lignes.join(kCrLf) + kCrLf));
        ecrireOctets(p.dansEchange(kVornaEnCours),
                     cp1252::encoder((c.noteDeLaLigne ? lignes.first() : lignes.last()) + kCrLf +
                                     QStringLiteral("jeton-de-la-note") + kCrLf));
        ecrireOctets(p.dansCible(kPosteVorna), c.marqueDeLaNote ? "jeton-de-la-note\r\n" : "autre\r\n");
        QFile::remove(p.dansCible(kRapportVorna));
        const QString misDeCote = p.dansCible(u'.' + kRapportVorna + QStringLiteral("-jeton-de-la-note"));
        if (c.rapport) ecrireOctets(c.misDeCote ? misDeCote : p.dansCible(kRapportVorna), c.rapport);

        const QString rapport = TransmettreExportVorna(p.s, p.cible.path() + u'/', exp);
        EXPECT_EQ(p.appels().size(), c.appels);
        EXPECT_EQ(p.lignes(kJournalVornaAcceptees).size(), c.acceptees);
        EXPECT_EQ(p.lignes(kJournalVornaRefusees).size(), 4 - c.acceptees);
        EXPECT_FALSE(QFile::exists(exp));
        EXPECT_FALSE(QFile::exists(p.dansEchange(kVornaEnCours)));
        EXPECT_FALSE(QFile::exists(misDeCote));
        EXPECT_EQ(
            rapport.startsWith(QStringLiteral("Ligne envoyée de nouveau à VORNA : la commande précédente a "
                                              "été interrompue avant son compte-rendu et a pu "
                                              "l'enregistrer déjà ; vérifiez qu'elle n'y figure pas deux "
                                              "fois.\r\nPraticien : DUPONT/JEAN PAUL/123456789\r\n")),
            c.renvoyee)
            << rapport.toStdString();
    }
}

// The Vorna folder held by another workstation past the wait, an
// exchange file that cannot be written, or a record of what Vorna holds
// that cannot be marked before the command (a folder planted at its name,
// as another user's file is for this one): no command starts, every line
// stays in VORNA.EXP and the report says why and that they wait; the next
// export, the folder free again, hands each over once.
TEST(ExportRecettes, VornaOccupeOuEchangeNonInscriptibleGardeLesLignes) {
    const struct {
        const char* nom;
        QString plante; // the folder planted; none: the lock held
        const char* raison;
    } cas[] = {
        {"dossier occupé", {}, "est utilisé par un autre poste depuis plus de 1 secondes."},
        {"échange non inscriptible", kFichierEchangeVorna,
         "Erreur, impossible d'écrire le fichier d'échange "},
        {"états non inscriptibles", kEtatsVorna,
         ".VORNA_DB.ETATS que la commande va être lancée (son nom est pris par un lien, un dossier, un "
         "tube ou un fichier en lecture seule) : la ligne n'est pas envoyée à VORNA."},
        // Before the command starts, as the states: nothing reached Vorna.
        {"marque non inscriptible", kPosteVorna, ".VORNA_DB.ECH-poste : la ligne n'est pas envoyée à VORNA."},
        {"compte-rendu non supprimable", kRapportVorna,
         "VORNA_DB.ERR) ne peut être supprimé : la ligne n'est pas envoyée à VORNA."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ExportVorna p;
        p.recettes.AttenteDossierComptaMs = 1000;
        db::VerrouUtilisation autrePoste;
        if (c.plante.isEmpty())
            ASSERT_TRUE(
                autrePoste
                    .prendre(p.dansCible(kFichierEchangeVorna), db::VerrouUtilisation::Mode::Exclusif, 0)
                    .ok());
        else
            ASSERT_TRUE(QDir().mkdir(p.dansCible(c.plante)));
        p.journaliser(p.journal());
        EXPECT_FALSE(ExporterRecettes(p.s));
        EXPECT_TRUE(p.appels().isEmpty());
        EXPECT_EQ(p.lignes(QStringLiteral("VORNA.EXP")).size(), 4);
        EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalVornaAcceptees)));
        EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalVornaRefusees)));
        EXPECT_TRUE(p.rapportVorna.contains(QString::fromUtf8(c.raison))) << p.rapportVorna.toStdString();
        EXPECT_TRUE(p.rapportVorna.endsWith(
            QStringLiteral("4 ligne(s) restent à exporter vers VORNA ; elles le seront à la prochaine "
                           "exportation.\r\n\r\n")))
            << p.rapportVorna.toStdString();

        autrePoste.liberer();
        if (!c.plante.isEmpty()) QDir().rmdir(p.dansCible(c.plante));
        p.rapportVorna.clear();
        EXPECT_TRUE(ExporterRecettes(p.s));
        EXPECT_EQ(p.appels().size(), 4);
        EXPECT_EQ(p.lignes(kJournalVornaAcceptees).size(), 4);
        EXPECT_FALSE(QFile::exists(p.dansEchange(QStringLiteral("VORNA.EXP"))));
        EXPECT_TRUE(p.rapportVorna.isEmpty());
    }
}

// A line waiting in VORNA.EXP (the Vorna folder was held) whose payment
// another workstation deleted since, and whose deletion that workstation
// sends, is not handed over after it: Vorna would hold the payment again.
// The others go, once each, and VORNA.EXP is gone.
TEST(ExportRecettes, LigneEnAttenteDUnPaiementSupprimeDepuisNonEnvoyee) {
    ExportVorna p;
    const QStringList attente = p.laisserEnAttente();
    ASSERT_EQ(attente.size(), 4);
    // The cash payment, on the second line.
    const QString especes = attente.at(1).mid(4).section(u'|', 4, 4).trimmed();
    ASSERT_FALSE(especes.isEmpty()) << attente.at(1).toStdString();
    // The cash payment, second line, deleted on another workstation.
    ASSERT_TRUE(test::creerBase(p.cheminRecettes(),
                                {QStringLiteral("DELETE FROM PAIEMENTS WHERE IdEnreg = %1").arg(especes)}));
    p.rapportVorna.clear();
    EXPECT_TRUE(ExporterRecettes(p.s));

    EXPECT_EQ(p.commandesEtMontants(),
              (QStringList{QStringLiteral("1 45.73"), QStringLiteral("1 8.00"), QStringLiteral("3 8.00")}));
    EXPECT_FALSE(QFile::exists(p.dansEchange(QStringLiteral("VORNA.EXP"))));
}

// A line waiting in VORNA.EXP (the Vorna folder was held) whose payment
// another workstation changed since, and whose change that workstation
// sent first: sent now, the older line would leave Vorna with the older
// amount and mode. It goes, followed by the change to the payment as the
// base holds it, logged with it; the others go once each, no more.
TEST(ExportRecettes, LigneEnAttenteDUnPaiementModifieDepuisSuivieDuChangement) {
    ExportVorna p;
    const QStringList attente = p.laisserEnAttente();
    ASSERT_EQ(attente.size(), 4);
    // The cash payment, on the second line.
    const QString especes = attente.at(1).mid(4).section(u'|', 4, 4).trimmed();
    ASSERT_FALSE(especes.isEmpty()) << attente.at(1).toStdString();
    // The cash payment (10.00), second line, made a cheque of 9.40 on
    // another workstation.
    ASSERT_TRUE(test::creerBase(
        p.cheminRecettes(),
        {QStringLiteral(
             "UPDATE PAIEMENTS SET Montant_E = 94000, Montant = 616596, Mode = 0 WHERE IdEnreg = %1")
             .arg(especes)}));
    p.rapportVorna.clear();
    EXPECT_TRUE(ExporterRecettes(p.s));

    QStringList envoyes;
    for (const QString& appel : p.appels())
        envoyes << appel.section(u'\t', 1, 1) + u' ' + appel.section(u'\t', 3).section(u'|', 4, 4) + u' ' +
                       appel.section(u'\t', 3).section(u'|', 6, 7);
    const QString n = especes;
    EXPECT_EQ(envoyes,
              (QStringList{QStringLiteral("1 %1 45.73|CHQ").arg(attente.at(0).mid(4).section(u'|', 4, 4)),
                           QStringLiteral("1 %1 10.00|ESP").arg(n), QStringLiteral("2 %1 9.40|CHQ").arg(n),
                           QStringLiteral("1 %1 8.00|CB").arg(attente.at(2).mid(4).section(u'|', 4, 4)),
                           QStringLiteral("3 %1 8.00|CB").arg(attente.at(3).mid(4).section(u'|', 4, 4))}));
    const QStringList acceptees = p.lignes(QStringLiteral("VORNA_EXP.OK"));
    ASSERT_EQ(acceptees.size(), 5);
    EXPECT_TRUE(acceptees.at(2).startsWith(QStringLiteral("MOD:"))) << acceptees.at(2).toStdString();
    EXPECT_EQ(acceptees.at(2).mid(4).section(u'|', 2, 2), attente.at(1).mid(4).section(u'|', 2, 2));
    EXPECT_FALSE(QFile::exists(p.dansEchange(QStringLiteral("VORNA.EXP"))));
}

// The same waiting lines while the receipts base cannot be read (another
// workstation holds it past the wait, its tables do not open): whether the
// payment changed since is unknown, never taken for "no change". No line
// goes, the export says why and that they wait; once the base can be read,
// they go in their order, the change after the line, each once.
TEST(ExportRecettes, LigneEnAttenteDUnPaiementIllisibleAttend) {
    for (const bool tenue : {true, false}) {
        SCOPED_TRACE(tenue ? "base tenue par un autre poste" : "tables qui ne s'ouvrent pas");
        ExportVorna p;
        const QStringList attente = p.laisserEnAttente();
        ASSERT_EQ(attente.size(), 4);
        const QString cheque = attente.at(0).mid(4).section(u'|', 4, 4).trimmed();
        const QString especes = attente.at(1).mid(4).section(u'|', 4, 4).trimmed();
        ASSERT_TRUE(test::creerBase(
            p.cheminRecettes(),
            {QStringLiteral(
                 "UPDATE PAIEMENTS SET Montant_E = 94000, Montant = 616596, Mode = 0 WHERE IdEnreg = %1")
                 .arg(especes)}));
        p.rapportVorna.clear();
        {
            test::AutreProcessus autre;
            if (tenue) {
                ASSERT_TRUE(autre.prendre(p.cheminRecettes(), test::AutreProcessus::Verrou::Exclusif));
            } else {
                ASSERT_TRUE(
                    test::creerBase(p.cheminRecettes(),
                                    {QStringLiteral("ALTER TABLE PAIEMENTS RENAME TO PAIEMENTS_ILLISIBLE")}));
            }
            EXPECT_FALSE(ExporterRecettes(p.s));
        }
        EXPECT_EQ(p.appels(), QStringList());
        EXPECT_EQ(p.lignes(QStringLiteral("VORNA.EXP")), attente);
        EXPECT_TRUE(p.lignes(kJournalVornaAcceptees).isEmpty());
        EXPECT_TRUE(p.rapportVorna.startsWith(
            QStringLiteral("Le paiement n° %1 ne peut être relu dans la base des recettes (utilisée par un "
                           "autre poste ou illisible) : sa ligne n'est pas envoyée à VORNA.\r\n4 ligne(s) "
                           "restent à exporter vers VORNA ; elles le seront à la prochaine exportation.")
                .arg(cheque)))
            << p.rapportVorna.toStdString();

        if (!tenue) {
            ASSERT_TRUE(test::creerBase(
                p.cheminRecettes(), {QStringLiteral("ALTER TABLE PAIEMENTS_ILLISIBLE RENAME TO PAIEMENTS")}));
        }
        p.rapportVorna.clear();
        EXPECT_TRUE(ExporterRecettes(p.s)) << p.rapportVorna.toStdString();
        EXPECT_EQ(p.commandesEtMontants(),
                  (QStringList{QStringLiteral("1 45.73"), QStringLiteral("1 10.00"), QStringLiteral("2 9.40"),
                               QStringLiteral("1 8.00"), QStringLiteral("3 8.00")}));
        EXPECT_FALSE(QFile::exists(p.dansEchange(QStringLiteral("VORNA.EXP"))));
    }
}

// What the export's report says of a change not sent as Vorna received it
// from another workstation.
const QString kNonEnvoyeeDejaRecue =
    QStringLiteral("Ligne non envoyée à VORNA, qui a déjà reçu ce changement d'un autre poste ; si le "
                   "paiement y a été modifié autrement depuis, vérifiez-le dans VORNA.\r\n");

// Two workstations' lines of one payment waited: the first sends the
// addition of 100.00 and, the payment changed since, the change to 150.00
// owed after it; the second's own change to 150.00 is what Vorna holds
// already: not sent (Vorna would record it twice), traced, gone from its
// VORNA.EXP and from the logs, and said. The changes after it, to another
// amount and back, go.
TEST(ExportRecettes, UnChangementDejaRecuDUnAutrePosteNEstPasRenvoye) {
    ExportVorna p;
    QTemporaryDir poste1, poste2;
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    std::int32_t id = 0;
    const QString ajout = p.enAttente(
        {p.paiement(a, detail("E", "100", mp::Especes, QStringLiteral("DUPONT")), id)}, poste1.path());
    const QString changement = p.enAttente({p.changer(a, id, "150")}, poste2.path());

    EXPECT_EQ(TransmettreExportVorna(p.s, p.cible.path() + u'/', ajout), QString());
    EXPECT_EQ(p.commandesEtMontants(), (QStringList{QStringLiteral("1 100.00"), QStringLiteral("2 150.00")}));
    // Said to the user, the payment named: Vorna may hold it otherwise.
    const QString rapport = TransmettreExportVorna(p.s, p.cible.path() + u'/', changement);
    EXPECT_EQ(rapport.toStdString(),
              (kNonEnvoyeeDejaRecue +
               QStringLiteral(
                   "Praticien : DUPONT/JEAN PAUL/123456789\r\nPatient : DUPONT/JEAN/1690375123456/00123\r\n"
                   "Date : 15/03/2001\r\nMontant : 150.00 E (ESP)\r\n\r\n"))
                  .toStdString());
    EXPECT_EQ(p.commandesEtMontants(), (QStringList{QStringLiteral("1 100.00"), QStringLiteral("2 150.00")}));
    EXPECT_FALSE(QFile::exists(changement));
    const QStringList acceptees = p.lignes(kJournalVornaAcceptees);
    ASSERT_EQ(acceptees.size(), 2);
    EXPECT_EQ(acceptees.at(1).mid(4).section(u'|', 6, 7), QStringLiteral("150.00|ESP"));
    EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalVornaRefusees)));
    EXPECT_TRUE(
        LireFichier(p.dansEchange(QStringLiteral("messages.dbg")))
            .contains(QStringLiteral("Ligne non envoyée, VORNA a déjà ce paiement à ce montant : MOD:")));

    p.journaliser({p.changer(a, id, "120")});
    EXPECT_TRUE(ExporterRecettes(p.s));
    p.journaliser({p.changer(a, id, "150")});
    EXPECT_TRUE(ExporterRecettes(p.s));
    EXPECT_EQ(p.commandesEtMontants(), (QStringList{QStringLiteral("1 100.00"), QStringLiteral("2 150.00"),
                                                    QStringLiteral("2 120.00"), QStringLiteral("2 150.00")}));
}

// The same change on two workstations, the first one's command ended
// otherwise than accepted (refused, no report, stopped at the time limit,
// a report whose number is not 0 or 1 as a number: counted as accepted,
// yet no proof), or the record of what Vorna holds unreadable: whether
// Vorna has the change is unknown, never taken as "already there": the
// second sends it. Not sent, the report names it.
TEST(ExportRecettes, UnChangementDontLIssueEstInconnueEstEnvoye) {
    const struct {
        const char* nom;
        const char* issue; // the first change's command
        bool illisible;    // the record of Vorna's states garbled after it
        int appels;
    } cas[] = {
        {"acceptée", "0", false, 2},
        {"refusée", "7 Exercice clos", false, 3},
        {"sans compte-rendu", "aucun", false, 3},
        {"arrêtée", "sans-fin", false, 3},
        {"état illisible", "0", true, 3},
        {"numéro illisible", "x", false, 3},
        {"numéro hors limites", "70000 Refus", false, 3},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ExportVorna p;
        QTemporaryDir poste2;
        p.recettes.DelaiCommandeVornaMs = 1000;
        p.scenario(QByteArray("0\n") + c.issue + "\n0\n");
        const std::int32_t a =
            p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
        std::int32_t id = 0;
        p.journaliser({p.paiement(a, detail("E", "100", mp::Especes, QStringLiteral("DUPONT")), id)});
        EXPECT_TRUE(ExporterRecettes(p.s));
        // Both workstations hold the same change line.
        const QString changement = p.enAttente({p.changer(a, id, "150")}, poste2.path());
        const QString exp = p.dansEchange(QStringLiteral("VORNA.EXP"));
        ASSERT_TRUE(QFile::copy(changement, exp));
        TransmettreExportVorna(p.s, p.cible.path() + u'/', exp);
        if (c.illisible) ecrireOctets(p.dansCible(kEtatsVorna), "illisible\r\n");
        const QString rapport = TransmettreExportVorna(p.s, p.cible.path() + u'/', changement);
        EXPECT_EQ(rapport.startsWith(kNonEnvoyeeDejaRecue), c.appels == 2) << rapport.toStdString();
        if (c.appels != 2) {
            EXPECT_EQ(rapport, QString());
        }
        EXPECT_EQ(p.appels().size(), c.appels);
        EXPECT_EQ(p.commandesEtMontants().mid(1), QStringList(c.appels - 1, QStringLiteral("2 150.00")));
        EXPECT_FALSE(QFile::exists(changement));
    }
}

// The record of what Vorna holds left by a workstation of another user of
// the practice (read-only to this one, as a 0640 file of another owner
// is): replaced by this user's own, the change goes and is accepted, its
// state recorded; never refused for it.
TEST(ExportRecettes, EtatsVornaDUnAutreUtilisateurRemplaces) {
    ExportVorna p;
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    std::int32_t id = 0;
    p.journaliser({p.paiement(a, detail("E", "100", mp::Especes, QStringLiteral("DUPONT")), id)});
    EXPECT_TRUE(ExporterRecettes(p.s));
    const QString etats = p.dansCible(kEtatsVorna);
    ASSERT_TRUE(QFile::setPermissions(etats, QFile::ReadOwner | QFile::ReadGroup));

    p.journaliser({p.changer(a, id, "150")});
    EXPECT_TRUE(ExporterRecettes(p.s));
    EXPECT_EQ(p.commandesEtMontants(), (QStringList{QStringLiteral("1 100.00"), QStringLiteral("2 150.00")}));
    EXPECT_EQ(p.lignes(kJournalVornaAcceptees).size(), 2);
    EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalVornaRefusees)));
    EXPECT_FALSE(QFile::exists(p.dansEchange(QStringLiteral("VORNA.EXP"))));
    EXPECT_TRUE(p.rapportVorna.isEmpty()) << p.rapportVorna.toStdString();
    EXPECT_TRUE(QFileInfo(etats).isWritable());
    EXPECT_EQ(EtatVornaConnu(p.cible.path() + u'/', CleEtatVorna(p.lignes(kJournalVornaAcceptees).at(1))),
              EtatApresLigne(p.lignes(kJournalVornaAcceptees).at(1)));
}

// A payment line whose payment is no longer in the base gives no record:
// the export says so, with the payment as the journal names it, rather
// than dropping it unsaid; the other lines go.
TEST(ExportRecettes, UneLigneSansPaiementEstDite) {
    ExportVorna p;
    QStringList j = p.journal();
    j << LigneJournalPaiement(QStringLiteral("PMT"), 1, 9999,
                              p.texte(detail("E", "80", mp::Cheque, QStringLiteral("DUPONT"))), 0);
    p.journaliser(j);
    p.ihm->attendreMessage(
        dialogues::Reponse::OK,
        QStringLiteral("Paiement n° 9999 du 15/03/2001 de 80.00 : introuvable dans la base des recettes, non "
                       "exporté."),
        QStringLiteral("Export vers VORNA"));
    EXPECT_FALSE(ExporterRecettes(p.s));
    EXPECT_EQ(p.appels().size(), 4);
    EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalExport)));
}

// Lines waiting in this workstation's journal whose payments were deleted
// since: a deletion journalled here after them goes with them, in order;
// an addition or change of a payment another workstation deleted (and
// whose deletion it sends) is not sent after that deletion, which would
// leave the payment in Vorna.
TEST(ExportRecettes, UnPaiementSupprimeParUnAutrePosteNEstPlusEnvoye) {
    ExportVorna p;
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    std::int32_t cheque = 0, especes = 0, carte = 0;
    QStringList j;
    j << p.paiement(a, detail("E", "45.73", mp::Cheque, QStringLiteral("DUPONT")), cheque);
    j << p.paiement(a, detail("E", "10", mp::Especes, QStringLiteral("DUPONT")), especes);
    j << LigneJournalPaiement(QStringLiteral("MOD"), a, especes,
                              p.texte(detail("E", "12", mp::Especes, QStringLiteral("DUPONT"))), 0);
    j << p.paiement(a, detail("E", "8", mp::CarteBancaire, QStringLiteral("DUPONT")), carte);
    j << LigneJournalPaiement(QStringLiteral("SUP"), a, carte,
                              p.texte(detail("E", "8", mp::CarteBancaire, QStringLiteral("DUPONT"))), 0);
    // Each line with its record, built in its transaction, as the payment
    // windows journal them.
    p.journaliser(LignesJournalAvecExport(p.s, j.join(kCrLf)).split(kCrLf));
    ASSERT_TRUE(test::creerBase(p.cheminRecettes(), {QStringLiteral("DELETE FROM PAIEMENTS WHERE IdEnreg IN "
                                                                    "(%1, %2)")
                                                         .arg(especes)
                                                         .arg(carte)}));
    EXPECT_TRUE(ExporterRecettes(p.s));

    EXPECT_EQ(p.commandesEtMontants(),
              (QStringList{QStringLiteral("1 45.73"), QStringLiteral("1 8.00"), QStringLiteral("3 8.00")}));
    EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalExport)));
}

// A transfer whose mark (third-party payment or not) the base cannot give
// is not taken for a plain transfer, which Vorna never gets: the export
// says it cannot send it.
TEST(ExportRecettes, UnVirementSansMarqueLisibleEstDit) {
    ExportVorna p;
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    std::int32_t id = 0;
    const QString ligne = p.paiement(a, detail("E", "40", mp::Virement, QStringLiteral("CPAM")), id);
    // A table of that name in which the payment cannot be looked for.
    ASSERT_TRUE(
        p.bases.BaseCompta.executer(QStringLiteral("CREATE TABLE VIREMENTS_TIERS_PAYANT (Autre LONG)")).ok());
    p.journaliser({ligne});
    p.ihm->attendreMessage(
        dialogues::Reponse::OK,
        QStringLiteral("Paiement n° %1 du 15/03/2001 de 40.00 : marque de virement en tiers "
                       "payant illisible dans la base des recettes, non exporté.")
            .arg(id),
        QStringLiteral("Export vers VORNA"));
    EXPECT_FALSE(ExporterRecettes(p.s));
    EXPECT_TRUE(p.appels().isEmpty());
}

// A command that writes no report of its own is refused, even with a
// report of an earlier command left in the folder; one that never ends is
// stopped at the limit and refused; without the program every line is
// refused with the number 99. Every line leaves VORNA.EXP all the same.
TEST(ExportRecettes, VornaSansCompteRenduSansFinOuAbsent) {
    const struct {
        const char* scenario;
        bool programme;
        const char* erreur;
    } cas[] = {
        {"aucun\n", true, "Erreur, aucun compte-rendu (VORNA_DB.ERR) n'a été écrit par : "},
        {"sans-fin\n", true, "Erreur, la commande n'a pas répondu dans les 1 secondes et a été arrêtée : "},
        {"0\n", false, "Erreur, impossible de démarrer : "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.scenario);
        ExportVorna p;
        p.recettes.DelaiCommandeVornaMs = 1000;
        p.scenario(c.scenario);
        if (!c.programme) QFile::remove(p.vornaDb());
        ecrireOctets(p.dansCible(kRapportVorna), "[RAPPORT]\r\nNUMERO=0\r\n");
        p.journaliser(p.journal());
        QElapsedTimer chrono;
        chrono.start();
        EXPECT_FALSE(ExporterRecettes(p.s));
        EXPECT_LT(chrono.elapsed(), 60000);
        EXPECT_EQ(p.appels().size(), c.programme ? 4 : 0);
        EXPECT_EQ(p.lignes(kJournalVornaRefusees).size(), 4);
        EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalVornaAcceptees)));
        EXPECT_FALSE(QFile::exists(p.dansEchange(QStringLiteral("VORNA.EXP"))));
        EXPECT_EQ(p.rapportVorna.count(QString::fromUtf8(c.erreur)), 4) << p.rapportVorna.toStdString();
        EXPECT_EQ(p.rapportVorna.count(QStringLiteral(" non effectuée")), 4);
        if (!c.programme) {
            EXPECT_TRUE(p.rapportVorna.contains(p.vornaDb() + QStringLiteral(" 1 VORNA_DB.ECH")));
        }
    }
}

// The folders of PARAMETRES 70 and 100, which an imported settings file
// can set, lead to nothing but a program of that folder: a path that is
// no folder starts nothing; a command text in the setting is a folder
// name, never a command.
TEST(ExportRecettes, UnDossierDeProgrammeDouteuxNeLanceRien) {
    ExportVorna p;
    const QString trace = p.dansCible(QStringLiteral("lance"));
    const QString douteux = p.cible.path() + QStringLiteral("/x; touch ") + trace + QStringLiteral(" #");
    p.parametre(CodeParametre::RepertoireExportVorna, douteux);
    p.journaliser(p.journal());
    p.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("Le chemin d'accès indiqué n'est pas valide."),
                           QStringLiteral("Export vers VORNA"));
    EXPECT_FALSE(ExporterRecettes(p.s));
    EXPECT_TRUE(p.appels().isEmpty());
    EXPECT_FALSE(QFile::exists(trace));
    // The journal waits for an export that can run.
    EXPECT_TRUE(QFile::exists(p.dansEchange(kJournalExport)));

    // A folder of that name exists but holds no VORNA_DB.EXE: refused, 99.
    ASSERT_TRUE(QDir().mkpath(douteux));
    EXPECT_FALSE(ExporterRecettes(p.s));
    EXPECT_FALSE(QFile::exists(trace));
    EXPECT_TRUE(p.appels().isEmpty());
    EXPECT_EQ(p.lignes(kJournalVornaRefusees).size(), 4);
}

// An AG2035 amount of a million or more does not fit its nine characters:
// the line is refused with a message and a trace, never cut; the others go.
TEST(ExportRecettes, UnMontantTropLargePourAG2035EstRefuse) {
    PosteExport p;
    p.choisir(export_compta::AG2035, CodeParametre::RepertoireExportAG2035);
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    std::int32_t grand = 0;
    std::int32_t id = 0;
    p.journaliser({p.paiement(a, detail("E", "999999.99", mp::Cheque, QStringLiteral("DUPONT")), id),
                   p.paiement(a, detail("E", "1000000", mp::Cheque, QStringLiteral("DUPONT")), grand)});
    p.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("montant trop grand"),
                           QStringLiteral("Export vers AG2035"));
    EXPECT_FALSE(ExporterRecettes(p.s));
    const QByteArray fichier = lireOctets(p.dansCible(QStringLiteral("AG2035.AG")));
    EXPECT_EQ(fichier.count("\r\n"), 1);
    EXPECT_EQ(fichier.mid(11, 9), QByteArray("999999.99"));
    EXPECT_FALSE(fichier.contains("000000.00"));
    EXPECT_TRUE(LireFichier(p.dansEchange(QStringLiteral("messages.dbg")))
                    .contains(QStringLiteral("Paiement n° %1").arg(grand)));
    EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalExport)));
}

// The program's file of a folder the workstations share, held by another
// workstation past the wait: nothing is added, the box says so and the
// lines wait in EXPORT_EN_COURS.TMP; the next export, the file let go,
// adds each record once.
TEST(ExportRecettes, FichierDuProgrammeOccupeGardeLesLignes) {
    const struct {
        std::int16_t type;
        CodeParametre repertoire;
        const char* fichier;
        const char* titre;
    } cas[] = {
        {export_compta::AG2035, CodeParametre::RepertoireExportAG2035, "AG2035.AG", "Export vers AG2035"},
        {export_compta::Ciel, CodeParametre::RepertoireExportCiel, "CIEL_IMP.TXT", "Export vers Ciel compta"},
        {export_compta::DIA, CodeParametre::RepertoireExportDIA, "DIA_IMP.TXT", "Export vers DIA compta"},
        {export_compta::CLM, CodeParametre::RepertoireExportCLM, "dw6cpta.txt",
         "Export vers Comptabilité CLM"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        PosteExport p;
        p.choisir(c.type, c.repertoire);
        p.recettes.AttenteDossierComptaMs = 200;
        ASSERT_TRUE(
            installer(kOutils + QStringLiteral("lancement.sh"), p.dansCible(QStringLiteral("Recette7.exe"))));
        const QString fichier = p.dansCible(QString::fromLatin1(c.fichier));
        const std::int32_t a =
            p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
        std::int32_t id = 0;
        p.journaliser({p.paiement(a, detail("E", "12.5", mp::Cheque, QStringLiteral("DUPONT")), id),
                       p.paiement(a, detail("E", "30", mp::Especes, QStringLiteral("DUPONT")), id)});

        db::VerrouUtilisation autrePoste;
        ASSERT_TRUE(autrePoste.prendre(fichier, db::VerrouUtilisation::Mode::Exclusif, 0).ok());
        p.ihm->attendreMessage(dialogues::Reponse::OK,
                               QStringLiteral("Le fichier ") + fichier +
                                   QStringLiteral(" est utilisé par un autre poste ; les paiements seront "
                                                  "exportés à la prochaine exportation."),
                               QString::fromUtf8(c.titre));
        EXPECT_FALSE(ExporterRecettes(p.s));
        EXPECT_FALSE(QFile::exists(fichier));
        EXPECT_TRUE(QFile::exists(p.dansEchange(kLotExportEnCours)));

        autrePoste.liberer();
        EXPECT_TRUE(ExporterRecettes(p.s));
        EXPECT_TRUE(p.ihm->vues().size() == 1);
        const QByteArray ecrit = lireOctets(fichier);
        EXPECT_EQ(ecrit.count("\r\n"), 2) << ecrit.toStdString();
        EXPECT_FALSE(QFile::exists(p.dansEchange(kLotExportEnCours)));
        EXPECT_FALSE(QFile::exists(p.dansEchange(kJournalExport)));
        // Started at the end of the export that went; awaited before its
        // folder goes.
        if (c.type == export_compta::CLM) {
            EXPECT_EQ(lancements(p.dansCible(QStringLiteral("LANCEMENTS.LOG")), 1).size(), 1);
        }
    }
}

// The hand-over of an export whose commit is left in doubt, landed: the
// run exports nothing more, its end keeps the record whole, and the next
// run writes the lines once and empties the set they came from, which no
// later export sends again.
TEST(ExportRecettes, RemiseDansLeDouteNiPerdueNiExporteeDeuxFois) {
    PosteExport p;
    p.choisir(export_compta::Ciel, CodeParametre::RepertoireExportCiel);
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    std::int32_t id = 0;
    p.journaliser({p.paiement(a, detail("E", "12.5", mp::Cheque, QStringLiteral("DUPONT")), id),
                   p.paiement(a, detail("E", "30", mp::Especes, QStringLiteral("DUPONT")), id)});
    const QString fichier = p.dansCible(QStringLiteral("CIEL_IMP.TXT"));
    {
        ValidationIncertaine panne;
        p.ihm->attendreMessage(dialogues::Reponse::OK);
        EXPECT_FALSE(ExporterRecettes(p.s));
        ASSERT_TRUE(panne.faite());
    }
    EXPECT_FALSE(QFile::exists(fichier));
    // The bases readable again, the run goes on to its end.
    const QString local = p.dossier.filePath(QStringLiteral("v_data3.mdb"));
    const auto rouvrir = [&] {
        p.bases.espace.fermerTout();
        ASSERT_TRUE(p.bases.espace.ouvrir(local, QStringLiteral("main"), p.bases.BaseLocale).ok());
        p.bases.BaseGroupe = p.bases.BaseLocale;
        OuvrirBasePaiements(p.recettes, p.bases, p.requete, *p.ihm, true);
    };
    rouvrir();
    EXPECT_FALSE(ExporterRecettes(p.s));
    EXPECT_FALSE(QFile::exists(fichier));
    OublierRemises(p.bases.BaseLocale);

    // The next run.
    p.recettes.ExportSuspendu = false;
    rouvrir();
    ReprendreRemises(p.bases, p.requete, p.horloge);
    ExporterRecettes(p.s);
    const QByteArray ecrit = lireOctets(fichier);
    EXPECT_EQ(ecrit.count("\r\n"), 2) << ecrit.toStdString();
    EXPECT_TRUE(ecrit.contains("12,50") || ecrit.contains("12.50")) << ecrit.toStdString();
    EXPECT_FALSE(QFile::exists(p.dansEchange(kLotExportEnCours)) &&
                 !lireOctets(p.dansEchange(kLotExportEnCours)).isEmpty());
}

// Called inside a transaction, the export reads nothing: the journal's
// rows may not be committed yet.
TEST(ExportRecettes, RienDansUneTransaction) {
    PosteExport p;
    p.choisir(export_compta::Ciel, CodeParametre::RepertoireExportCiel);
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    std::int32_t id = 0;
    p.journaliser({p.paiement(a, detail("E", "10", mp::Especes, QStringLiteral("DUPONT")), id)});
    {
        TransactionRecettes t(p.bases);
        ASSERT_TRUE(t.commencee());
        EXPECT_FALSE(ExporterRecettes(p.s));
        t.annuler();
    }
    EXPECT_FALSE(QFile::exists(p.dansCible(QStringLiteral("CIEL_IMP.TXT"))));
    EXPECT_TRUE(ExporterRecettes(p.s));
    EXPECT_EQ(lireOctets(p.dansCible(QStringLiteral("CIEL_IMP.TXT"))).count("\r\n"), 1);
}

TEST(ExportRecettes, NomFichierExportVorna) {
    QTemporaryDir d;
    const QString rep = d.path() + u'/';
    EXPECT_EQ(NomFichierExportVorna(rep), QStringLiteral("vorna00.exp"));
    ecrireOctets(rep + QStringLiteral("vorna00.exp"), "x");
    ecrireOctets(rep + QStringLiteral("vorna01.exp"), "x");
    EXPECT_EQ(NomFichierExportVorna(rep), QStringLiteral("vorna02.exp"));
    for (int n = 2; n <= 99; ++n)
        ecrireOctets(rep + QStringLiteral("vorna%1.exp").arg(n, 2, 10, QLatin1Char('0')), "x");
    EXPECT_EQ(NomFichierExportVorna(rep), QString());
}

} // namespace
