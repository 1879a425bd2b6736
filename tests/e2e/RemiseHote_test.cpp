// Files handed over to the host after a commit, with the run killed at a
// chosen system call (strace injects SIGKILL there).
// - remise-hote, a test program, hands over in one transaction texts
//   appended to two files turn by turn and a whole file; killed anywhere
//   from the preparation of the whole file to its end, then followed by a
//   run that replays: when the transaction committed each text is in its
//   file exactly once and in its order, else no file changed. Killed in the
//   middle of an append (the file cut within the bytes a write added, as a
//   kill during the write leaves it), the next run adds only the rest;
//   killed again during that replay, the run after it still ends right.
// - the care sheet: killed after its commit, before B_SFC.FAC is in place,
//   the next run of another command writes the sheet's files, and the same
//   sheet tried again is answered from them without a second FSE.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "outils/remise-hote/TextesRemise.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"
#include "support/Graine.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

const QString kProgramme = QStringLiteral(CARVONEL_REMISE_HOTE);
const QString kBase = QStringLiteral("v_data3.mdb");
using Contenus = QMap<QString, std::optional<QByteArray>>;

// What the files hold after the next run: each text once, in its order,
// when the transaction committed; as they were otherwise.
Contenus Attendus(bool validee) {
    Contenus c = {{QStringLiteral("B_TLATLA.FAC"), QByteArray(remise::kAncienTLATLA)},
                  {QStringLiteral("B_TLACON.FAC"), std::nullopt},
                  {QStringLiteral("B_TLA.REP"), std::nullopt}};
    if (!validee) return c;
    for (const remise::Texte& t : remise::kTextes) {
        const QString nom = QString::fromLatin1(t.fichier);
        const QByteArray octets = cp1252::encoder(QString::fromUtf8(t.texte));
        c[nom] = t.ajout ? c.value(nom).value_or(QByteArray()) + octets : octets;
    }
    return c;
}

struct Echange {
    QTemporaryDir dossier;
    QString rep() const { return dossier.path() + u'/'; }
    QString chemin(const QString& nom) const { return dossier.filePath(nom); }

    bool preparer() {
        QFile f(chemin(QStringLiteral("B_TLATLA.FAC")));
        return test::creerBase(chemin(kBase), {QStringLiteral("CREATE TABLE ESSAI (Valeur INTEGER)")}) &&
               f.open(QIODevice::WriteOnly) && f.write(remise::kAncienTLATLA) > 0;
    }
    // Everything the kill left, the base's journal included.
    bool copierDans(const Echange& autre) const {
        for (const QString& nom : QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden))
            if (!QFile::copy(chemin(nom), autre.chemin(nom))) return false;
        return true;
    }
    Contenus contenus() const {
        Contenus c;
        for (const QString& nom : Attendus(true).keys()) {
            QFile f(chemin(nom));
            c[nom] = f.open(QIODevice::ReadOnly) ? std::optional(f.readAll()) : std::nullopt;
        }
        return c;
    }
    QStringList caches() const {
        return QDir(dossier.path()).entryList({QStringLiteral(".B_*")}, QDir::Files | QDir::Hidden);
    }
    QString sql(const QString& requete) const { return test::lireSql(chemin(kBase), requete); }
};

// The program's exit code, -1 when it was killed.
int Executer(const Echange& e, bool remettre, const QStringList& enveloppe = {}) {
    QStringList commande = enveloppe + QStringList{kProgramme, e.rep()};
    if (remettre) commande << QStringLiteral("remettre");
    QProcess p;
    p.start(commande.first(), commande.mid(1));
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -2;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The calls of one run with the file of each descriptor (-y).
QStringList Journal(const Echange& e, bool remettre, int* code = nullptr) {
    QTemporaryDir travail;
    const QString journal = travail.filePath(QStringLiteral("appels.log"));
    QStringList traceur = arrets::Traceur(journal, arrets::kAppelsStockage);
    traceur.insert(1, QStringLiteral("-y"));
    const int c = Executer(e, remettre, traceur);
    if (code) *code = c;
    return arrets::LireJournal(journal);
}

// An appended file's write on that line: the file and the bytes it added.
std::optional<std::pair<QString, int>> Ajout(const QString& ligne) {
    static const QRegularExpression kEcriture(
        QStringLiteral(R"re(^write\(\d+<[^>]*/(B_TLATLA\.FAC|B_TLACON\.FAC)>.*\) += (\d+)$)re"));
    const QRegularExpressionMatch m = kEcriture.match(ligne);
    if (!m.hasMatch()) return std::nullopt;
    return std::pair{m.captured(1), m.captured(2).toInt()};
}

struct Arret {
    int point;                   // killed on entering the call of that line
    bool couper = false;         // the append of the line before cut within its bytes
    bool arreterReprise = false; // the replay killed too
};

} // namespace

TEST(RemiseHote, ChaqueTexteUneFoisApresUnArret) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator hasard(graine);

    Echange complet;
    ASSERT_TRUE(complet.preparer());
    int code = 0;
    const QStringList lignes = Journal(complet, true, &code);
    ASSERT_EQ(code, 0) << lignes.join(u'\n').toStdString();
    ASSERT_EQ(complet.contenus(), Attendus(true));
    // From the whole file prepared under its hidden name to the end.
    const int debut = arrets::Appel(lignes, QStringLiteral("/.B_TLA.REP."));
    const int fin = static_cast<int>(lignes.size());
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    QList<int> apresAjouts;
    for (int i = debut; i < fin; ++i)
        if (const auto a = Ajout(lignes.at(i - 1)); a && a->second >= 2) apresAjouts << i + 1;
    ASSERT_EQ(apresAjouts.size(), 4) << lignes.join(u'\n').toStdString();

    QList<Arret> arrets;
    for (int n : arrets::TirerPoints(debut, fin, graine, 10))
        arrets << Arret{n};
    for (int n : arrets::TirageParmi(apresAjouts, arrets::NombrePoints(2), graine + 1))
        arrets << Arret{n, true};
    for (int n : arrets::TirerPoints(debut, fin, graine + 2, 3))
        arrets << Arret{n, false, true};
    std::cout << "[ arrêts ] remise : " << arrets.size() << " cas sur " << fin - debut + 1 << " appels, "
              << test::TexteGraine(graine) << std::endl;

    int validees = 0;
    for (const Arret& a : arrets) {
        SCOPED_TRACE(QStringLiteral("arrêt à l'appel %1 (%2)%3%4")
                         .arg(a.point)
                         .arg(lignes.at(a.point - 1).left(80))
                         .arg(a.couper ? QStringLiteral(", ajout coupé") : QString())
                         .arg(a.arreterReprise ? QStringLiteral(", reprise arrêtée") : QString())
                         .toStdString());
        Echange e;
        ASSERT_TRUE(e.preparer());
        EXPECT_EQ(Executer(e, true, arrets::TueAu(lignes, a.point)), -1) << "non arrêtée";
        if (a.couper) {
            const auto [nom, octets] = *Ajout(lignes.at(a.point - 2));
            QFile f(e.chemin(nom));
            ASSERT_TRUE(f.resize(f.size() - 1 - hasard.bounded(octets - 1)));
        }
        if (a.arreterReprise) {
            Echange copie;
            ASSERT_TRUE(e.copierDans(copie));
            // Killed once the base is open.
            const QStringList reprise = Journal(copie, false);
            const int ouverture = arrets::Appel(reprise, kBase);
            ASSERT_GT(ouverture, 0) << reprise.join(u'\n').toStdString();
            const int n = ouverture + hasard.bounded(static_cast<int>(reprise.size()) - ouverture + 1);
            EXPECT_EQ(Executer(e, false, arrets::TueAu(reprise, n)), -1) << "reprise non arrêtée";
        }
        EXPECT_EQ(Executer(e, false), 0);
        const QString validee = e.sql(QStringLiteral("SELECT COUNT(*) FROM ESSAI"));
        ASSERT_TRUE(validee == u"0" || validee == u"1") << validee.toStdString();
        validees += validee == u"1";
        EXPECT_EQ(e.contenus(), Attendus(validee == u"1"));
        EXPECT_EQ(e.caches(), QStringList());
        const QString restantes = e.sql(QStringLiteral("SELECT COUNT(*) FROM REMISES_HOTE"));
        EXPECT_TRUE(restantes == u"0" || restantes == u"<erreur>") << restantes.toStdString();
    }
    std::cout << "[ arrêts ] remise : " << validees << " transaction(s) validée(s) avant l'arrêt"
              << std::endl;
}

// Killed after the sheet's commit, before B_SFC.FAC is renamed into place:
// the next run, VER, writes the sheet's files before its own answer; the
// host trying the sheet again gets it without a window or a second FSE.
TEST(RemiseHote, FeuilleArreteeApresSonStockagePublieeParLaCommandeSuivante) {
    if (!QFile::exists(arrets::kHeureFactice) || !arrets::TraceurUtilisable())
        GTEST_SKIP() << arrets::kSansTraceur;
    const DepartPartage& depart = DepartCartesLues();
    ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();
    LecteurDemo lecteur;
    const QStringList script = {QStringLiteral("Accident_DC_NON"),
                                QStringLiteral("Liste_reglt=3\tValidation")};
    const QString facAncien = QStringLiteral("000000077\r\n*FINFAC\r\n");
    QStringList parametres = ParametresDurand();
    parametres[1] = QStringLiteral("C");
    const auto nouvelEchange = [&](ExecutionCarvonel& run) {
        return run.partirDe(depart) &&
               run.ecrireFichier(
                   QStringLiteral("B_SFC.PAR"),
                   cp1252::encoder(parametres.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) &&
               run.ecrireFichier(QStringLiteral("B_SFC.FAC"), cp1252::encoder(facAncien));
    };
    const auto sousTraceur = [](ExecutionCarvonel& run, const QStringList& enveloppe, const QString& ligne,
                                const QStringList& reponses) {
        run.envelopper(enveloppe + arrets::HorlogeFactice(kDateDemo));
        const int code = run.executer(ligne + u'@' + run.echange(), reponses);
        run.envelopper({});
        return code;
    };
    const auto fichier = [](const ExecutionCarvonel& run, const QString& nom) {
        return cp1252::decoder(run.fichier(nom));
    };

    ExecutionCarvonel modele;
    ASSERT_TRUE(nouvelEchange(modele));
    const QString journal = modele.cheminEchange(QStringLiteral("appels.log"));
    sousTraceur(modele, arrets::Traceur(journal, QStringLiteral("rename")), QStringLiteral("SFC"), script);
    const QStringList lignes = arrets::LireJournal(journal);
    const QString reponse = fichier(modele, QStringLiteral("B_SFC.REP"));
    const QString fac = fichier(modele, QStringLiteral("B_SFC.FAC"));
    ASSERT_EQ(reponse, QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n"));
    const int renommage = arrets::Appel(lignes, QStringLiteral("/.B_SFC.FAC."));
    ASSERT_GT(renommage, 0) << lignes.join(u'\n').toStdString();

    ExecutionCarvonel run;
    ASSERT_TRUE(nouvelEchange(run));
    EXPECT_EQ(sousTraceur(run, arrets::TueAu(lignes, renommage), QStringLiteral("SFC"), script), -1);
    const QString base = run.cheminEchange(kBase);
    ASSERT_TRUE(test::creerBase(base, {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
    ASSERT_EQ(test::lireSql(base, QStringLiteral("SELECT COUNT(*) FROM FSE")), QStringLiteral("1"));
    EXPECT_EQ(fichier(run, QStringLiteral("B_SFC.FAC")), facAncien);

    EXPECT_EQ(run.executer(QStringLiteral("VER@") + run.echange(), {}, kDateDemo), 0);
    EXPECT_EQ(fichier(run, QStringLiteral("B_SFC.FAC")), fac);
    EXPECT_EQ(fichier(run, QStringLiteral("B_SFC.REP")), reponse);
    EXPECT_TRUE(run.existe(QStringLiteral("B_VER.REP")));

    const qsizetype notees = run.journal().size();
    EXPECT_EQ(run.executer(QStringLiteral("SFC@") + run.echange(), {}, kDateDemo), 0);
    EXPECT_EQ(run.journal().mid(notees), QStringList()) << "la feuille stockée n'est pas refaite";
    EXPECT_EQ(test::lireSql(base, QStringLiteral("SELECT COUNT(*) FROM FSE")), QStringLiteral("1"));
    EXPECT_EQ(fichier(run, QStringLiteral("B_SFC.REP")), reponse);
    EXPECT_EQ(fichier(run, QStringLiteral("B_SFC.FAC")), fac);
}
