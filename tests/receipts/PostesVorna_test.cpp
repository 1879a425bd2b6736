// Workstations of a practice sharing one receipts base and one Vorna
// folder, each a process of its own: rounds of two payments exported, a
// deletion every second round, all at once. Vorna's command program (the
// tests' stand-in) must receive every payment and every deletion once,
// never an exchange file of another workstation or an empty one.
#include "PosteExport.h"

#include "common/DialoguesCommuns.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "foundation/Horloge.h"
#include "receipts/EchangeVorna.h"
#include "receipts/ExportRecettes.h"
#include "receipts/GroupesPaiements.h"
#include "receipts/JournalRecettes.h"
#include "receipts/Paiements.h"
#include "receipts/Recettes.h"
#include "receipts/ServicesRecettes.h"
#include "support/Graine.h"

#include <QHash>
#include <QRandomGenerator>
#include <iostream>

namespace {

using test::RunPoste;

// A step of a workstation that failed, told on the error output.
bool echec(const char* etape) {
    std::cerr << "poste " << ::getpid() << " : " << etape << std::endl;
    return false;
}

// SQLite's lock is not fair: a write kept waiting past the lock's wait
// fails whole and is made again a moment later, as its user would after
// the message.
bool essayer(const std::function<bool()>& ecrire) {
    for (int essai = 0; essai < 20; ++essai) {
        if (ecrire()) return true;
        QThread::msleep(20 * (essai + 1));
    }
    return false;
}

// The three workstations meet before their exports of a round, so that
// the exports run at the same time: without a lock of the Vorna folder,
// one workstation's exchange file would be another's command's.
void rendezVous(const QString& partage, const QString& etape) {
    QFile(partage + QStringLiteral("rdv-%1-%2").arg(etape).arg(::getpid())).open(QIODevice::WriteOnly);
    QDeadlineTimer limite(10000);
    while (QDir(partage).entryList({QStringLiteral("rdv-%1-*").arg(etape)}, QDir::Files).size() < 3 &&
           !limite.hasExpired())
        QThread::msleep(1);
}

// One workstation's rounds; false when a step failed or the export said
// anything (a report, a message).
bool tourner(RunPoste& run, const QString& vorna, int tours, quint32 graine) {
    run.bases.BaseGroupe = run.bases.BaseLocale;
    Horloge horloge;
    horloge.fixer(QDateTime(QDate(2001, 3, 15), QTime(14, 5)));
    DialoguesCommuns communs;
    QString rapports;
    communs.ouvrirFenetre = [&](const QString&, const std::function<void(QObject&)>&) {
        rapports += communs.afficheInfos.txtInfos;
        return 1;
    };
    ServicesRecettes s{run.recettes, run.bases, run.requete, horloge, run.ihm, communs};
    const auto parametre = [&](CodeParametre code, const QString& valeur) {
        return parametres::EcrireParametre(run.bases, code, valeur);
    };
    if (!parametre(CodeParametre::NomPrenomNormalises, QStringLiteral("Dupont@Jean")) ||
        !parametre(CodeParametre::NumeroPS, QStringLiteral("12345678901")) ||
        !parametre(CodeParametre::LogicielComptable, QStringLiteral("1")) ||
        !parametre(CodeParametre::RepertoireExportVorna, vorna))
        return echec("paramètres");
    InitExportCompta(run.recettes, run.bases, run.requete, horloge);
    QRandomGenerator hasard(graine);
    const auto journaliser = [&](const QString& lignes) {
        RemiseHote remise;
        EcrireLigneRecettes(run.recettes, remise, lignes);
        return EnregistrerEtRemettre(s, remise, false);
    };
    for (int tour = 0; tour < tours; ++tour) {
        FeuilleSoinsPaiement& f = run.recettes.feuilleSoinsPaiement;
        f = {};
        f.Dossier = QStringLiteral("00012");
        f.DateFS = QDate(2001, 3, 15);
        f.Honoraires = Montant::depuisUnites(30);
        f.Nom = QStringLiteral("DUPONT");
        f.Prenom = QStringLiteral("JEAN");
        f.RangGem = 1;
        std::int32_t recu = 0;
        if (!essayer([&] {
                recu = EnregistrerRecetteFS(run.recettes, run.bases, QStringLiteral("E"), {});
                return recu != 0;
            }))
            return echec("recette");
        QStringList lignes;
        std::int32_t dernier = 0;
        for (const char* somme : {"10.00", "20.00"}) {
            const QString texte =
                QStringLiteral("15/03/2001|%1|E|ESP|DUPONT||||").arg(QString::fromUtf8(somme));
            std::int32_t id = 0;
            if (!essayer([&] {
                    std::int32_t groupe = 0;
                    return EnregistrerLignePaiement(run.recettes, run.bases, id, recu, texte, {}, 0, groupe);
                }))
                return echec("paiement");
            lignes << LigneJournalPaiement(QStringLiteral("PMT"), recu, id, texte, 0);
            dernier = id;
        }
        if (!journaliser(LignesJournalAvecExport(s, lignes.join(QStringLiteral("\r\n")))))
            return echec("journal");
        rendezVous(run.requete.RepBaseGroupe, QStringLiteral("%1a").arg(tour));
        ExporterRecettes(s);
        if (tour % 2 == 1) {
            // The last payment deleted, its line and record written before.
            const QString sup = LignesJournalAvecExport(
                s, LigneJournalPaiement(QStringLiteral("SUP"), recu, dernier,
                                        QStringLiteral("15/03/2001|20.00|E|ESP|DUPONT||||"), 0));
            if (!essayer([&] {
                    return SupprimerPaiementGroupe(run.recettes, run.bases, dernier, false, true).has_value();
                }))
                return echec("suppression");
            if (!journaliser(sup)) return echec("journal de la suppression");
            rendezVous(run.requete.RepBaseGroupe, QStringLiteral("%1b").arg(tour));
            ExporterRecettes(s);
        }
        QThread::usleep(hasard.bounded(2000));
    }
    // What a busy folder kept waits for this export.
    ExporterRecettes(s);
    if (!rapports.isEmpty()) return echec(qPrintable(rapports));
    if (QFile::exists(run.requete.RepEchange + QStringLiteral("VORNA.EXP")))
        return echec("VORNA.EXP restant");
    return true;
}

TEST(PostesVorna, TroisPostesUnDossierVornaChaqueLigneUneFois) {
    QTemporaryDir partage;
    QTemporaryDir vorna;
    ASSERT_TRUE(test::CopierModeleRecettes(partage.path()));
    ASSERT_TRUE(
        test::installer(test::kOutilsComptabilite + kProgrammeVorna, vorna.filePath(kProgrammeVorna)));
    const int tours = qEnvironmentVariableIntValue("CARVONEL_TOURS_VORNA") > 0
                          ? qEnvironmentVariableIntValue("CARVONEL_TOURS_VORNA")
                          : 10;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    std::cout << "[ postes ] Vorna : 3 postes, " << tours << " tours, " << test::TexteGraine(graine)
              << std::endl;
    QList<pid_t> postes;
    for (int n = 0; n < 3; ++n)
        postes << test::LancerPoste(partage.path(), QStringLiteral("P%1").arg(n), [&, n](RunPoste& run) {
            return tourner(run, vorna.path(), tours, graine + static_cast<quint32>(n));
        });
    for (pid_t pid : postes)
        EXPECT_EQ(test::AttendrePoste(pid), 0);

    // Command number and export index of each call, counted.
    QHash<QString, int> appels;
    int vides = 0;
    for (const QString& a : QString::fromUtf8(test::lireOctets(vorna.filePath(QStringLiteral("APPELS.LOG"))))
                                .split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList champs = a.section(u'\t', 3).split(u'|');
        if (champs.size() < 3) {
            ++vides;
            continue;
        }
        appels[a.section(u'\t', 1, 1) + u' ' + champs[2]] += 1;
    }
    EXPECT_EQ(vides, 0);
    const int paiements = 3 * tours * 2;
    const int suppressions = 3 * (tours / 2);
    EXPECT_EQ(appels.size(), paiements + suppressions);
    for (auto it = appels.cbegin(); it != appels.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    // Each payment still there was added; the others were added, then
    // deleted.
    const QStringList restants =
        test::lireSql(partage.filePath(kFichierBaseRecettes),
                      QStringLiteral("SELECT group_concat(IndexVorna, ',') FROM PAIEMENTS"))
            .split(u',', Qt::SkipEmptyParts);
    EXPECT_EQ(restants.size(), paiements - suppressions);
    for (const QString& index : restants)
        EXPECT_TRUE(appels.contains(QStringLiteral("1 ") + index)) << index.toStdString();
    int supprimes = 0;
    for (auto it = appels.cbegin(); it != appels.cend(); ++it)
        if (it.key().startsWith(u'3')) {
            ++supprimes;
            EXPECT_TRUE(appels.contains(QStringLiteral("1") + it.key().mid(1))) << it.key().toStdString();
        }
    EXPECT_EQ(supprimes, suppressions);
}

} // namespace
