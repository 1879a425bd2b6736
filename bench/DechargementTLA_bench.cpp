// The unloading of 200 care sheets made on the portable reader, in one
// transaction as the reader window runs it: the simulated reader's answer,
// each sheet's translation by the simulated card services, its reading,
// its FSE and EditionFacture rows and its invoice text for the host, then
// the commit and the texts written. The sheets are made once by the test
// tool generer_fse_tla; each round starts from the same reader and bases.
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/RemiseHote.h"
#include "foundation/CodageGroupes.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "tla/GestionTLA.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Resolves a folder relative to the running executable, not the current directory, and returns it
// with a trailing slash so that file names can be appended directly. From /x/bench/prog_bench,
// "/../prog" gives /x/prog/.
QString Dossier(const char* relatif) {
    return QDir(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1String(relatif))
               .canonicalPath() +
           u'/';
}

void Ecrire(const QString& chemin, const QByteArray& contenu) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(contenu);
}

// A file that cannot be opened reads as empty bytes, just like an empty one, so callers have to
// check the content.
QByteArray Lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The size is passed explicitly because a field may hold control bytes, such as the '\x01' in
// group 1110; the bytes are copied, so the local string may go.
QByteArray Groupe(int numero, const std::vector<std::string>& champs) {
    const std::string g = groupes::CoderGroupeChamps(static_cast<std::uint32_t>(numero), champs);
    return QByteArray(g.data(), static_cast<qsizetype>(g.size()));
}

// A sheet made on the reader for Pierre Durand: one consultation.
QByteArray Feuille(int n) {
    // Only the number in group 1110 depends on n: 1 gives 900000001 and 200 gives 900000200, so no
    // two sheets share it. The amounts have to agree with each other: 1750 is 70% of 2500, and
    // group 1910 splits the same 2500 into 1750 and 750.
    return Groupe(100, {"", "", "", "", ""}) +
           Groupe(1110,
                  {std::to_string(900000000 + n), "1", "202603150000", std::string(1, '\x01'), "", ""}) +
           Groupe(1120, {"75112345", "6", "MARTIN", "PAUL", "1", "24", "10", "01", "0", "0", "0"}) +
           Groupe(1130, {"A", "1750175123456", "14", "197501150000", "1", "00", "0", "0100", "N"}) +
           Groupe(1310, {"01", "751", "0123", "341", "000"}) + Groupe(1410, {"2", "", "TEU"}) +
           Groupe(1511, {"", "N"}) +
           Groupe(1610, {"0001", "202603150000", "1", "C", "", "0002500", "", "000100", "01", "01", "0002500",
                         "0002500", "070", "0001750", "0000000"}) +
           Groupe(1910, {"001", "00002500", "00001750", "00000750", "00000000", "00000000"});
}

void BM_Dechargement200FeuillesTLA(benchmark::State& state) {
    QTemporaryDir dossier;
    const QString prog = Dossier("/../prog");
    const QString lecteur = dossier.filePath(QStringLiteral("lecteur")) + u'/';
    // Set before the tool is started, which inherits it, and before ServicesLecteur is built.
    qputenv("CARVONEL_LECTEUR", lecteur.toLocal8Bit());
    const QString ps = lecteur + QStringLiteral("tla/751123456/");
    Ecrire(lecteur + QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=SN42\r\n");
    Ecrire(ps + QStringLiteral("ps.ini"), "[PS]\r\nTypeIdNational=8\r\nIdNational=751012345\r\n");
    // The beneficiary file: the family card's insured, its first rights
    // group and a context of illness.
    const QByteArray carte = Lire(prog + QStringLiteral("lib/cartesbenef/Familles/DURAND_PIERRE.grp"));
    const auto d = groupes::DecouperStrict(std::string_view(carte.constData(), std::size_t(carte.size())));
    // Both of the first two groups are needed below, where index 1 is read; a missing card file,
    // read as empty bytes, must stop here.
    if (d.groupes.size() < 2) {
        state.SkipWithError("carte de démonstration absente");
        return;
    }
    // Keeps everything up to the end of the second group: if that one starts at 120 and takes 80
    // bytes, the first 200 are kept, then group 42 is appended.
    const QByteArray beneficiaire = carte.mid(0, qsizetype(d.groupes[1].debut + d.groupes[1].taille)) +
                                    Groupe(42, {"20260315", "ML", "N", "", "", "", ""});
    Ecrire(ps + QStringLiteral("beneficiaires/DURAND.grp"), beneficiaire);
    const QString outil = Dossier("/../outils") + QStringLiteral("generer_fse_tla");
    // One input file is overwritten for each sheet, so each tool run must end before the next
    // begins. A failure or a wait over 30 seconds abandons the benchmark, since the final check
    // demands exactly 200 sheets.
    for (int n = 1; n <= 200; ++n) {
        Ecrire(dossier.filePath(QStringLiteral("feuille.grp")), Feuille(n));
        QProcess p;
        p.start(outil, {lecteur, dossier.filePath(QStringLiteral("feuille.grp")), QStringLiteral("DURAND")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            state.SkipWithError("generer_fse_tla");
            return;
        }
    }
    // The sheets are kept in memory so that each round can put them back on the reader without
    // running the tool 200 times again.
    QMap<QString, QByteArray> feuilles;
    for (const QString& nom : QDir(ps + QStringLiteral("tla")).entryList(QDir::Files))
        feuilles[nom] = Lire(ps + QStringLiteral("tla/") + nom);

    for (const char* nom : {"v_data3.mdb", "v_dico3.mdb"}) {
        const QString copie = dossier.filePath(QString::fromLatin1(nom));
        QFile::copy(prog + QString::fromLatin1(nom), copie);
        QFile(copie).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    ContexteExecution ctx;
    db::BasesOuvertes& b = ctx.bases;
    b.espace.ouvrir(dossier.filePath(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), b.BaseLocale);
    b.espace.ouvrir(dossier.filePath(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"), b.BaseDico);
    b.BaseGroupe = b.BaseLocale;
    ctx.requete.RepEchange = dossier.path() + u'/';
    ctx.requete.RepApplication = prog;
    ctx.requete.CodeCommande = QStringLiteral("TLA");
    ctx.horloge.fixer(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
    ctx.dialogues = std::make_shared<dialogues::DialoguesScriptes>();
    // The billing number 751123456 has to match everywhere: in this row, in the reader's folder,
    // in NumFacturationPS, and in group 1120 of the sheets, where it is split into 75112345 and 6.
    b.BaseLocale.executer(QStringLiteral("INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", "
                                         "\"No Identification Facturation\", \"Code Specialite\") "
                                         "VALUES (1, '751123456', 24)"));
    ServicesLecteur services(ctx);
    tla::GestionTLA g(services);
    g.etat.NumFacturationPS = QStringLiteral("751123456");
    {
        // The beneficiaries are unloaded once, in their own transaction and outside the measure.
        // The rounds below empty only FSE and EditionFacture.
        RemiseHote remise;
        b.espace.commencerTransactionEcriture({&b.BaseGroupe});
        g.DechargementBeneficiaires(remise);
        b.espace.validerTransaction(true);
    }
    for (auto _ : state) {
        // Undoes the previous round outside the timing: rows deleted, sheets rewritten, invoice
        // file removed, and the list emptied because g serves for all the rounds.
        state.PauseTiming();
        b.BaseGroupe.executer(QStringLiteral("DELETE FROM FSE"));
        b.BaseGroupe.executer(QStringLiteral("DELETE FROM EditionFacture"));
        for (auto it = feuilles.begin(); it != feuilles.end(); ++it)
            Ecrire(ps + QStringLiteral("tla/") + it.key(), it.value());
        QFile::remove(dossier.filePath(QStringLiteral("B_TLATLA.FAC")));
        g.etat.fpListeFSE_TLA.clear();
        state.ResumeTiming();
        RemiseHote remise;
        // The order matters: the delivery is recorded inside the transaction, and the files are
        // handed over only after the commit, so the host does not get texts whose rows are still
        // pending.
        b.espace.commencerTransactionEcriture({&b.BaseGroupe, &b.BaseLocale});
        const tla::IssueEtape issue = g.DechargementFSE_TLA(remise);
        EnregistrerRemise(b, ctx.requete, ctx.horloge, remise);
        b.espace.validerTransaction(true);
        RemettreFichiers(b, ctx.requete, ctx.horloge, remise);
        if (!issue.ok || g.etat.NB_FSE_TLA_OK != 200) state.SkipWithError("feuilles non stockées");
    }
}
// The fixed count makes the library call the function once; otherwise it would repeat the whole
// setup, 200 tool runs included, while looking for a suitable number of rounds.
BENCHMARK(BM_Dechargement200FeuillesTLA)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
