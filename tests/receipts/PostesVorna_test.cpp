// Workstations of a practice sharing one receipts base and one Vorna
// folder, each a process of its own: rounds of two payments exported, a
// deletion every second round, all at once. Vorna's command program (the
// tests' stand-in) must receive every payment and every deletion once,
// never an exchange file of another workstation or an empty one; also
// when a workstation is killed alone during a slow command, and when
// Vorna's own exporter takes the files (PARAMETRES 88).
#include "PosteExport.h"

#include "common/DialoguesCommuns.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "foundation/Horloge.h"
#include "platform/db/VerrouUtilisation.h"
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
#include <QSet>
#include <csignal>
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
void rendezVous(const QString& partage, const QString& etape, int postes = 3) {
    QFile(partage + QStringLiteral("rdv-%1-%2").arg(etape).arg(::getpid())).open(QIODevice::WriteOnly);
    QDeadlineTimer limite(10000);
    while (QDir(partage).entryList({QStringLiteral("rdv-%1-*").arg(etape)}, QDir::Files).size() < postes &&
           !limite.hasExpired())
        QThread::msleep(1);
}

// A workstation's export services over its run: the reports it shows
// gathered, its settings made for the Vorna folder.
struct ExportPoste {
    RunPoste& run;
    Horloge horloge;
    DialoguesCommuns communs;
    QString rapports;
    ServicesRecettes s{run.recettes, run.bases, run.requete, horloge, run.ihm, communs};

    explicit ExportPoste(RunPoste& r) : run(r) {
        run.bases.BaseGroupe = run.bases.BaseLocale;
        horloge.fixer(QDateTime(QDate(2001, 3, 15), QTime(14, 5)));
        communs.ouvrirFenetre = [this](const QString&, const std::function<void(QObject&)>&) {
            rapports += communs.afficheInfos.txtInfos;
            return 1;
        };
    }
    // `autonome`: Vorna's own exporter takes the files (PARAMETRES 88).
    bool parametrer(const QString& vorna, bool autonome) {
        const auto parametre = [&](CodeParametre code, const QString& valeur) {
            return parametres::EcrireParametre(run.bases, code, valeur);
        };
        if (!parametre(CodeParametre::NomPrenomNormalises, QStringLiteral("Dupont@Jean")) ||
            !parametre(CodeParametre::NumeroPS, QStringLiteral("12345678901")) ||
            !parametre(CodeParametre::LogicielComptable, QStringLiteral("1")) ||
            !parametre(CodeParametre::ExportPaiementsAutonome,
                       autonome ? QStringLiteral("1") : QStringLiteral("0")) ||
            !parametre(CodeParametre::RepertoireExportVorna, vorna))
            return false;
        InitExportCompta(run.recettes, run.bases, run.requete, horloge);
        return true;
    }
    // A receipt of 30 euros; 0 when it could not be stored.
    std::int32_t recette() {
        FeuilleSoinsPaiement& f = run.recettes.feuilleSoinsPaiement;
        f = {};
        f.Dossier = QStringLiteral("00012");
        f.DateFS = QDate(2001, 3, 15);
        f.Honoraires = Montant::depuisUnites(30);
        f.Nom = QStringLiteral("DUPONT");
        f.Prenom = QStringLiteral("JEAN");
        f.RangGem = 1;
        std::int32_t recu = 0;
        essayer([&] {
            recu = EnregistrerRecetteFS(run.recettes, run.bases, QStringLiteral("E"), {});
            return recu != 0;
        });
        return recu;
    }
};

// One workstation's rounds; false when a step failed or the export said
// anything (a report, a message).
bool tourner(RunPoste& run, const QString& vorna, int tours, quint32 graine) {
    ExportPoste e(run);
    ServicesRecettes& s = e.s;
    QString& rapports = e.rapports;
    if (!e.parametrer(vorna, false)) return echec("paramètres");
    QRandomGenerator hasard(graine);
    const auto journaliser = [&](const QString& lignes) {
        RemiseHote remise;
        EcrireLigneRecettes(run.recettes, remise, lignes);
        return EnregistrerEtRemettre(s, remise, false);
    };
    for (int tour = 0; tour < tours; ++tour) {
        const std::int32_t recu = e.recette();
        if (recu == 0) return echec("recette");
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

// A workstation's run of one payment of `somme` euros exported to the
// Vorna folder (none when `somme` is empty: the export alone); what the
// export said, or a line starting with "!" when a step failed.
QString exporterUnPaiement(RunPoste& run, const QString& vorna, const QString& somme, bool autonome = false,
                           const QString& programmes = {}) {
    run.requete.RepApplication = programmes;
    ExportPoste e(run);
    if (!e.parametrer(vorna, autonome)) return QStringLiteral("!paramètres");
    if (!somme.isEmpty()) {
        const std::int32_t recu = e.recette();
        if (recu == 0) return QStringLiteral("!recette");
        const QString texte = QStringLiteral("15/03/2001|%1|E|ESP|DUPONT||||").arg(somme);
        std::int32_t id = 0;
        if (!essayer([&] {
                std::int32_t groupe = 0;
                return EnregistrerLignePaiement(run.recettes, run.bases, id, recu, texte, {}, 0, groupe);
            }))
            return QStringLiteral("!paiement");
        RemiseHote remise;
        EcrireLigneRecettes(
            run.recettes, remise,
            LignesJournalAvecExport(e.s, LigneJournalPaiement(QStringLiteral("PMT"), recu, id, texte, 0)));
        if (!EnregistrerEtRemettre(e.s, remise, false)) return QStringLiteral("!journal");
    }
    ExporterRecettes(e.s);
    for (const dialogues::BoiteVue& v : run.ihm.vues())
        e.rapports += v.texte;
    return e.rapports;
}

// The export index of each call of Vorna's command program, by command.
QHash<QString, int> appelsVorna(const QString& vorna) {
    QHash<QString, int> appels;
    for (const QString& a : QString::fromUtf8(test::lireOctets(vorna + QStringLiteral("/APPELS.LOG")))
                                .split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList champs = a.section(u'\t', 3).split(u'|');
        appels[a.section(u'\t', 1, 1) + u' ' + champs.value(2) + u' ' + champs.value(6)] += 1;
    }
    return appels;
}

// A child workstation's exit code once it wrote its reports to `sortie`.
pid_t lancerExport(const QString& partage, const QString& poste, const QString& vorna, const QString& somme,
                   const QString& sortie) {
    return test::LancerPoste(partage, poste, [=](RunPoste& run) {
        const QString r = exporterUnPaiement(run, vorna, somme);
        QFile f(sortie);
        return f.open(QIODevice::WriteOnly) && f.write(r.toUtf8()) >= 0 && !r.startsWith(u'!');
    });
}

// Two workstations' lines of one payment wait, each in its own VORNA.EXP:
// the first's addition of 100.00 (the change owed after it), the second's
// change to 150.00. Both export at once, the first one's addition first:
// Vorna gets it once, never the same change twice in a row, and ends with
// 150.00; a workstation has nothing to say but the change it did not send
// as Vorna had it already.
TEST(PostesVorna, DeuxPostesUnMemeChangementUneFois) {
    QTemporaryDir partage;
    QTemporaryDir vorna;
    QTemporaryDir sorties;
    ASSERT_TRUE(test::CopierModeleRecettes(partage.path()));
    ASSERT_TRUE(
        test::installer(test::kOutilsComptabilite + kProgrammeVorna, vorna.filePath(kProgrammeVorna)));
    const QString ids = sorties.filePath(QStringLiteral("ids"));
    // The lines journalled while the Vorna folder is held: they wait.
    const auto enAttente = [&](ExportPoste& e, const QString& ligne) {
        e.run.recettes.AttenteDossierComptaMs = 200;
        RemiseHote remise;
        EcrireLigneRecettes(e.run.recettes, remise, LignesJournalAvecExport(e.s, ligne));
        return EnregistrerEtRemettre(e.s, remise, false) && !ExporterRecettes(e.s) &&
               QFile::exists(e.run.requete.RepEchange + QStringLiteral("VORNA.EXP"));
    };
    {
        db::VerrouUtilisation tenu;
        ASSERT_TRUE(
            tenu.prendre(vorna.filePath(kFichierEchangeVorna), db::VerrouUtilisation::Mode::Exclusif, 0)
                .ok());
        EXPECT_EQ(test::AttendrePoste(test::LancerPoste(
                      partage.path(), QStringLiteral("A"),
                      [&](RunPoste& run) {
                          ExportPoste e(run);
                          if (!e.parametrer(vorna.path(), false)) return echec("paramètres");
                          const std::int32_t recu = e.recette();
                          const QString texte = QStringLiteral("15/03/2001|100.00|E|ESP|DUPONT||||");
                          std::int32_t id = 0, groupe = 0;
                          if (recu == 0 || !EnregistrerLignePaiement(run.recettes, run.bases, id, recu, texte,
                                                                     {}, 0, groupe))
                              return echec("paiement");
                          test::ecrireOctets(ids, QByteArray::number(recu) + ' ' + QByteArray::number(id));
                          return enAttente(e,
                                           LigneJournalPaiement(QStringLiteral("PMT"), recu, id, texte, 0));
                      })),
                  0);
        EXPECT_EQ(test::AttendrePoste(test::LancerPoste(
                      partage.path(), QStringLiteral("B"),
                      [&](RunPoste& run) {
                          ExportPoste e(run);
                          if (!e.parametrer(vorna.path(), false)) return echec("paramètres");
                          const QList<QByteArray> lus = test::lireOctets(ids).split(' ');
                          const std::int32_t recu = lus.value(0).toInt(), id = lus.value(1).toInt();
                          Montant m = ConvertirEnMontant(QStringLiteral("150"));
                          if (!ModifierPaiement(run.recettes, run.bases, id, QDate(2001, 3, 15), m,
                                                mode_paiement::Especes, QStringLiteral("DUPONT"), {}, false,
                                                false, {}, 0))
                              return echec("changement");
                          return enAttente(e, LigneJournalPaiement(
                                                  QStringLiteral("MOD"), recu, id,
                                                  QStringLiteral("15/03/2001|150.00|E|ESP|DUPONT||||"), 0));
                      })),
                  0);
    }
    const auto exporter = [&](const char* poste) {
        return test::LancerPoste(partage.path(), QString::fromLatin1(poste), [&](RunPoste& run) {
            const QString r = exporterUnPaiement(run, vorna.path(), QString());
            if (!r.isEmpty() &&
                !(r.startsWith(QStringLiteral("Ligne non envoyée à VORNA, qui a déjà reçu ce changement d'un "
                                              "autre poste")) &&
                  r.contains(QStringLiteral("Montant : 150.00 E (ESP)"))))
                return echec(qPrintable(r));
            return !QFile::exists(run.requete.RepEchange + QStringLiteral("VORNA.EXP"));
        });
    };
    // The first workstation's addition under way (its command takes a
    // moment to start) when the second one's export starts: the second
    // sends its change before the first's owed change, or after it.
    test::ecrireOctets(vorna.filePath(QStringLiteral("PAUSE.TXT")), "1\n");
    const pid_t premier = exporter("A");
    QDeadlineTimer limite(60000);
    while (QDir(vorna.path()).entryList({QStringLiteral("DEBUT.*")}, QDir::Files).isEmpty() &&
           !limite.hasExpired())
        QThread::msleep(5);
    QFile::remove(vorna.filePath(QStringLiteral("PAUSE.TXT")));
    const pid_t second = exporter("B");
    EXPECT_EQ(test::AttendrePoste(premier), 0);
    EXPECT_EQ(test::AttendrePoste(second), 0);

    QStringList recus;
    for (const QString& a : QString::fromUtf8(test::lireOctets(vorna.filePath(QStringLiteral("APPELS.LOG"))))
                                .split(u'\n', Qt::SkipEmptyParts))
        recus << a.section(u'\t', 1, 1) + u' ' + a.section(u'\t', 3).section(u'|', 6, 6);
    EXPECT_EQ(recus.count(QStringLiteral("1 100.00")), 1) << recus.join(u',').toStdString();
    ASSERT_FALSE(recus.isEmpty());
    EXPECT_EQ(recus.last(), QStringLiteral("2 150.00")) << recus.join(u',').toStdString();
    for (qsizetype k = 1; k < recus.size(); ++k)
        EXPECT_FALSE(recus.at(k).startsWith(u'2') && recus.at(k) == recus.at(k - 1))
            << recus.join(u',').toStdString();
}

// Killed alone while its command is starting (the command takes a moment
// before it reads the exchange file, as a real one does): the command
// goes on holding the folder, so the other workstation's line waits for
// it and neither line reaches Vorna twice; the killed workstation's next
// export logs its line by the report its command left, without sending it
// again.
TEST(PostesVorna, UnPosteTueSeulPendantSaCommandeChaqueLigneUneFois) {
    QTemporaryDir partage;
    QTemporaryDir vorna;
    QTemporaryDir sorties;
    ASSERT_TRUE(test::CopierModeleRecettes(partage.path()));
    ASSERT_TRUE(
        test::installer(test::kOutilsComptabilite + kProgrammeVorna, vorna.filePath(kProgrammeVorna)));
    test::ecrireOctets(vorna.filePath(QStringLiteral("PAUSE.TXT")), "2\n");

    const pid_t tue = lancerExport(partage.path(), QStringLiteral("A"), vorna.path(), QStringLiteral("10.00"),
                                   sorties.filePath(QStringLiteral("A1")));
    // Its command has started: the workstation alone is killed.
    QDeadlineTimer limite(60000);
    while (QDir(vorna.path()).entryList({QStringLiteral("DEBUT.*")}, QDir::Files).isEmpty() &&
           !limite.hasExpired())
        QThread::msleep(5);
    ASSERT_FALSE(limite.hasExpired());
    QFile::remove(vorna.filePath(QStringLiteral("PAUSE.TXT")));
    ::kill(tue, SIGKILL);
    EXPECT_EQ(test::AttendrePoste(tue), -1);

    const pid_t autre = lancerExport(partage.path(), QStringLiteral("B"), vorna.path(),
                                     QStringLiteral("20.00"), sorties.filePath(QStringLiteral("B")));
    EXPECT_EQ(test::AttendrePoste(autre), 0);
    EXPECT_EQ(test::lireOctets(sorties.filePath(QStringLiteral("B"))), QByteArray());

    const pid_t reprise = lancerExport(partage.path(), QStringLiteral("A"), vorna.path(), QString(),
                                       sorties.filePath(QStringLiteral("A2")));
    EXPECT_EQ(test::AttendrePoste(reprise), 0);
    EXPECT_EQ(test::lireOctets(sorties.filePath(QStringLiteral("A2"))), QByteArray());
    EXPECT_FALSE(QFile::exists(partage.filePath(QStringLiteral("A/VORNA.EXP"))));

    const QHash<QString, int> appels = appelsVorna(vorna.path());
    const QStringList index =
        test::lireSql(
            partage.filePath(kFichierBaseRecettes),
            QStringLiteral("SELECT group_concat(IndexVorna || '/' || Montant_E, ',') FROM PAIEMENTS"))
            .split(u',');
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(appels.size(), 2) << QStringList(appels.keys()).join(u' ').toStdString();
    for (const QString& i : index) {
        const QString somme =
            i.section(u'/', 1) == u"100000" ? QStringLiteral("10.00") : QStringLiteral("20.00");
        EXPECT_EQ(appels.value(QStringLiteral("1 ") + i.section(u'/', 0, 0) + u' ' + somme), 1)
            << i.toStdString();
    }
    // Each line in its workstation's log of accepted lines, once.
    for (const char* poste : {"A", "B"})
        EXPECT_EQ(
            test::lireOctets(partage.filePath(QString::fromLatin1(poste) + u'/' + kJournalVornaAcceptees))
                .count("\r\n"),
            1)
            << poste;
}

// Two workstations export at once to Vorna's own exporter (PARAMETRES
// 88), round after round: each export lands in a vornaNN.exp of its own,
// never over the other's, and both are said to nobody.
TEST(PostesVorna, ExporteurAutonomeDeuxPostesAucunFichierRemplace) {
    QTemporaryDir partage;
    QTemporaryDir vorna;
    QTemporaryDir programmes;
    ASSERT_TRUE(test::CopierModeleRecettes(partage.path()));
    ASSERT_TRUE(test::installer(test::kOutilsComptabilite + QStringLiteral("lancement.sh"),
                                programmes.filePath(QStringLiteral("exp_vorna.exe"))));
    constexpr int kTours = 8;
    QList<pid_t> postes;
    for (int n = 0; n < 2; ++n)
        postes << test::LancerPoste(partage.path(), QStringLiteral("P%1").arg(n), [&, n](RunPoste& run) {
            for (int tour = 0; tour < kTours; ++tour) {
                rendezVous(run.requete.RepBaseGroupe, QStringLiteral("auto%1").arg(tour), 2);
                const QString r = exporterUnPaiement(run, vorna.path(), QStringLiteral("%1.00").arg(10 + n),
                                                     true, programmes.path() + u'/');
                if (!r.isEmpty()) return echec(qPrintable(r));
            }
            return true;
        });
    for (pid_t pid : postes)
        EXPECT_EQ(test::AttendrePoste(pid), 0);
    // Every export's line, each in a file of its own.
    QStringList lignes;
    const QStringList fichiers = QDir(vorna.path()).entryList({QStringLiteral("vorna*.exp")}, QDir::Files);
    EXPECT_EQ(fichiers.size(), 2 * kTours) << fichiers.join(u' ').toStdString();
    for (const QString& f : fichiers) {
        const QStringList l = QString::fromUtf8(test::lireOctets(vorna.filePath(f)))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(l.size(), 1) << f.toStdString();
        lignes << l;
    }
    QSet<QString> index;
    for (const QString& l : lignes)
        index.insert(l.section(u'|', 2, 2));
    EXPECT_EQ(index.size(), 2 * kTours);
    EXPECT_EQ(lignes.count(), 2 * kTours);
    // Vorna's exporter started after each; awaited before its folder goes.
    EXPECT_EQ(test::lancements(programmes.filePath(QStringLiteral("LANCEMENTS.LOG")), 2 * kTours).size(),
              2 * kTours);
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
