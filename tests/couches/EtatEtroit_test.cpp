// The lower layers, printing, the receipts services, the portable reader's
// logic, the card payment's logic and the start-up take the state they
// read, never the whole run context: a function of foundation, platform,
// common's logic, printing, receipts, tla, cardpayment or the start-up's
// helpers that takes `ContexteExecution&`
// makes every caller build the context and rebuilds with it. Windows (ui/)
// are command handlers and keep it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What hands the context on by design: the registry gives it to the handler
// it calls, and opening a shared window is calling a handler.
const QStringList kPorteursDuContexte = {
    "common/DialoguesCommuns.h: CreerFenetre",
    "common/DialoguesCommuns.h: OuvrirFenetreCommune",
    "common/Gestionnaires.h: creerFenetre",
    "common/Gestionnaires.h: executer",
    "common/Gestionnaires.h: PaiementCarteParNom",
    // A subsystem's doors from the context to what its functions read: its
    // state's accessor, and the one place that hands printing the parts of
    // the context it reads.
    "printing/Impressions.h: Impressions",
    "printing/ServicesImpression.h: ServicesImpressionDe",
    "receipts/EtatRecettes.h: Recettes",
    "cardpayment/PaiementCB.h: PaiementCB",
    // The portable reader's storage of the sheets made on it hands the
    // context on to the services that take it whole: the organisms, the
    // practice situations, the card data and the beneficiaries read for
    // visits, the care-sheet storage and the printing's door.
    "tla/FSEVisite.h: FactureVisite",
    "tla/FSEVisite.h: ImprimerFSEVisite",
    "tla/FSEVisite.h: LireFSEErronee",
    "tla/FSEVisite.h: LireFSETraduite",
    "tla/FSEVisite.h: MemoriseFSEVisite",
    "tla/FSEVisite.h: PreparerGroupeInfo",
    "tla/GestionTLA.h: EcritContexteTLA",
};

// The start-up's entry points: the dispatch from main to the handler the
// command table names hands the context on to that handler, and the seam
// through which the dispatcher reaches the other subsystems is built on it.
// Every helper below them takes what it reads.
const QStringList kEntreesDuDemarrage = {
    "startup/Demarrage.h: ExecuterCommande",          "startup/Demarrage.h: ExecuterLigneCommande",
    "startup/Entree.h: ExecuterEtTerminer",           "startup/Entree.h: Main",
    "startup/ServicesDemarrage.h: ServicesDemarrage", "startup/TableCommandes.h: AppelerGestionnaire",
    "startup/TableCommandes.h: ExecuterLigne",
};

// "fichier: Fonction" for each function declared in a header below `racine`
// whose parameters take the whole context. A std::function or a function
// type (void(ContexteExecution&)) is a hook's type, not a function.
QStringList fonctionsAContexteEntier(const QString& racine, const QStringList& dossiers) {
    static const QRegularExpression commentaires(QStringLiteral(R"re(//[^\n]*|/\*.*?\*/)re"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression declaration(
        QStringLiteral(R"re(\b([A-Za-z_]\w*)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\))re"));
    static const QRegularExpression contexte(QStringLiteral(R"re(\bContexteExecution\s*&)re"));
    static const QStringList types = {"void", "bool", "int", "QString", "auto"};
    QStringList trouvees;
    for (const QString& dossier : dossiers) {
        QDirIterator it(racine + u'/' + dossier, {QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString chemin = it.next();
            const QString relatif = chemin.mid(racine.size() + 1);
            if (relatif.contains(QStringLiteral("/ui/"))) continue;
            QFile f(chemin);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString texte = QString::fromUtf8(f.readAll()).remove(commentaires);
            for (auto m = declaration.globalMatch(texte); m.hasNext();) {
                const QRegularExpressionMatch d = m.next();
                // The context's own copy, deleted, is no function taking it.
                if (!d.captured(2).contains(contexte) || types.contains(d.captured(1)) ||
                    d.captured(1) == u"ContexteExecution")
                    continue;
                const QString nom = relatif + QStringLiteral(": ") + d.captured(1);
                if (!trouvees.contains(nom)) trouvees << nom;
            }
        }
    }
    trouvees.sort();
    return trouvees;
}

// The functions found that no list of exceptions names.
QStringList horsDe(const QStringList& trouvees, const QStringList& exceptions) {
    QStringList hors;
    for (const QString& f : trouvees)
        if (!exceptions.contains(f)) hors << f;
    return hors;
}

} // namespace

TEST(EtatEtroit, LesCouchesBassesNePrennentPasLeContexteEntier) {
    const QStringList trouvees = fonctionsAContexteEntier(
        QStringLiteral(CARVONEL_SOURCE_DIR "/src"),
        {QStringLiteral("foundation"), QStringLiteral("platform"), QStringLiteral("common"),
         QStringLiteral("printing"), QStringLiteral("receipts"), QStringLiteral("tla"),
         QStringLiteral("cardpayment"), QStringLiteral("payments")});
    // A function takes the state it reads (EtatRequete&, db::BasesOuvertes&,
    // dialogues::Dialogues&, DialoguesCommuns&, const Horloge&...).
    const QStringList entieres = horsDe(trouvees, kPorteursDuContexte);
    EXPECT_TRUE(entieres.isEmpty()) << "take the state they read, not ContexteExecution&:\n"
                                    << entieres.join(u'\n').toStdString();
}

TEST(EtatEtroit, LesAidesDuDemarrageNePrennentPasLeContexteEntier) {
    const QStringList trouvees =
        fonctionsAContexteEntier(QStringLiteral(CARVONEL_SOURCE_DIR "/src"), {QStringLiteral("startup")});
    const QStringList entieres = horsDe(trouvees, kEntreesDuDemarrage);
    EXPECT_TRUE(entieres.isEmpty()) << "take the state they read, not ContexteExecution&:\n"
                                    << entieres.join(u'\n').toStdString();
}

// The checker's own case: a function taking the context is found, a hook's
// type, a narrow function and the context's deleted copy are not, nor a
// window.
TEST(EtatEtroit, UneFonctionAContexteEntierEstTrouvee) {
    QTemporaryDir racine;
    ASSERT_TRUE(QDir(racine.path()).mkpath(QStringLiteral("common/ui")));
    const auto ecrire = [&](const QString& chemin, const QByteArray& texte) {
        QFile f(racine.filePath(chemin));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
    };
    ecrire(QStringLiteral("common/A.h"),
           "#pragma once\n"
           "// Lire(ContexteExecution& ctx) in a comment\n"
           "bool Lire(ContexteExecution& ctx,\n          const QString& cle);\n"
           "QString Narrow(const EtatRequete& requete);\n"
           "struct Crochets { std::function<void(ContexteExecution&)> avant; };\n"
           "struct ContexteExecution { ContexteExecution(const ContexteExecution&) = delete; };\n");
    ecrire(QStringLiteral("common/ui/F.h"), "#pragma once\nint F(ContexteExecution& ctx);\n");
    EXPECT_EQ(fonctionsAContexteEntier(racine.path(), {QStringLiteral("common")}),
              QStringList{QStringLiteral("common/A.h: Lire")});
}
