// Whole runs of the program at the same time on one base, as workstations
// that share it start them (each with its own private folder, so its own
// single-run lock): no line of an import is lost and a billing reset waits
// for the others instead of refusing.
#include "ExecutionCarvonel.h"
#include "support/BaseTemporaire.h"
#include "support/OctetsFichier.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Runs each line in its own run at the same time; the exit codes in order.
std::vector<int> EnMemeTemps(std::vector<std::unique_ptr<ExecutionCarvonel>>& runs, const QStringList& lignes,
                             const QStringList& reponses = {}) {
    std::vector<int> codes(runs.size(), -2);
    std::vector<std::thread> fils;
    for (std::size_t i = 0; i < runs.size(); ++i)
        fils.emplace_back(
            [&, i] { codes[i] = runs[i]->executer(lignes.at(static_cast<qsizetype>(i)), reponses); });
    for (std::thread& f : fils)
        f.join();
    return codes;
}

// Two workstations import their lines into one base at once (the second
// reaches the first's local base through a link): every line of both is
// stored and each run answers and removes its B_INI.PAR.
TEST(Concurrence, DeuxImportsINIEnMemeTempsNePerdentAucuneLigne) {
    // Codes of three digits, away from those the import leaves alone.
    constexpr int kLignes = 300;
    std::vector<std::unique_ptr<ExecutionCarvonel>> runs;
    runs.push_back(std::make_unique<ExecutionCarvonel>());
    runs.push_back(std::make_unique<ExecutionCarvonel>());
    const QString base = runs[0]->cheminEchange(QStringLiteral("v_data3.mdb"));
    const QString lien = runs[1]->cheminEchange(QStringLiteral("v_data3.mdb"));
    QString message;
    ASSERT_TRUE(test::creerBase(base, {QStringLiteral("DELETE FROM PARAMETRES WHERE Code >= 200")}, &message))
        << message.toStdString();
    ASSERT_TRUE(QFile::remove(lien));
    ASSERT_TRUE(QFile::link(base, lien));
    QStringList lignes;
    for (std::size_t p = 0; p < runs.size(); ++p) {
        QByteArray par;
        for (int i = 0; i < kLignes; ++i)
            par += QByteArray::number(200 + static_cast<int>(p) * kLignes + i) + ":poste" +
                   QByteArray::number(p) + "\r\n";
        test::ecrireOctets(runs[p]->cheminEchange(QStringLiteral("B_INI.PAR")), par);
        lignes << QStringLiteral("INI@") + runs[p]->echange();
    }
    const std::vector<int> codes = EnMemeTemps(runs, lignes);
    for (std::size_t p = 0; p < runs.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(codes[p], 0) << runs[p]->sortieErreur().toStdString();
        EXPECT_FALSE(runs[p]->existe(QStringLiteral("B_INI.PAR")));
        EXPECT_FALSE(runs[p]->fichier(QStringLiteral("B_INI.REP")).startsWith("ERR"))
            << runs[p]->fichier(QStringLiteral("B_INI.REP")).left(80).toStdString();
    }
    EXPECT_EQ(test::lireSql(
                  base, QStringLiteral("SELECT count(*) FROM PARAMETRES WHERE Code >= 200 AND Code < 800")),
              QString::number(2 * kLignes));
}

// Workstations sharing one group base reset its billing data at once: each
// waits for the others' writes and ends with its message of success.
TEST(Concurrence, RemisesAZeroSimultaneesAttendentAuLieuDeRefuser) {
    constexpr std::size_t kPostes = 4;
    std::vector<std::unique_ptr<ExecutionCarvonel>> runs;
    for (std::size_t p = 0; p < kPostes; ++p)
        runs.push_back(std::make_unique<ExecutionCarvonel>());
    QTemporaryDir groupe;
    const QString baseGroupe = groupe.filePath(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(QFile::copy(runs[0]->cheminEchange(QStringLiteral("v_data3.mdb")), baseGroupe));
    QStringList instructions;
    for (int i = 1; i <= 200; ++i)
        instructions
            << QStringLiteral("INSERT INTO FSE (No_Facture) VALUES ('%1')").arg(i, 9, 10, QLatin1Char('0'));
    QString message;
    ASSERT_TRUE(test::creerBase(baseGroupe, instructions, &message)) << message.toStdString();
    QStringList lignes;
    for (const auto& run : runs)
        lignes << QStringLiteral("RAZ@") + run->echange() + QStringLiteral("@BASEREGROUP=") + groupe.path() +
                      u'/';
    const std::vector<int> codes = EnMemeTemps(runs, lignes, {QStringLiteral("OK"), QStringLiteral("OK")});
    for (std::size_t p = 0; p < kPostes; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(codes[p], 0) << runs[p]->sortieErreur().toStdString();
        const QStringList journal = runs[p]->journal();
        ASSERT_FALSE(journal.isEmpty());
        EXPECT_TRUE(journal.last().contains(QStringLiteral("Remise à Zéro Terminée")))
            << journal.join(u'\n').toStdString();
    }
    EXPECT_EQ(test::lireSql(baseGroupe, QStringLiteral("SELECT count(*) FROM FSE")), QStringLiteral("0"));
}

} // namespace
