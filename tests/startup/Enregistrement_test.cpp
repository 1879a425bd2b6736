// The command table against the registry a run fills: every handler the
// table names is registered, or stands on the not-built list, which the
// README's list of what the system does not do yet mirrors.
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "startup/TableCommandes.h"
#include "startup/ui/Enregistrement.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QStringList nonConstruits() {
    QStringList l;
    for (const char* nom : GestionnairesNonConstruits())
        l << QString::fromLatin1(nom);
    return l;
}

struct RegistreDuProgramme : ::testing::Test {
    RegistreDuProgramme() { EnregistrerSousSystemes(ctx); }
    ContexteExecution ctx;
};

TEST_F(RegistreDuProgramme, ChaqueGestionnaireDeLaTableEstEnregistreOuAVenir) {
    for (const QString& nom : NomsGestionnairesTable())
        EXPECT_TRUE(ctx.gestionnaires.contient(nom) || GestionnaireNonConstruit(nom))
            << nom.toStdString() << " : ni enregistré, ni sur la liste de ce qui reste à construire";
}

// A handler that lands leaves the not-built list the same day, and the list
// names nothing the table does not call.
TEST_F(RegistreDuProgramme, LaListeDesGestionnairesAVenirNeNommeQueDesAbsents) {
    const QStringList table = NomsGestionnairesTable();
    QSet<QString> vus;
    for (const QString& nom : nonConstruits()) {
        EXPECT_FALSE(ctx.gestionnaires.contient(nom)) << nom.toStdString() << " est enregistré";
        EXPECT_TRUE(table.contains(nom)) << nom.toStdString() << " n'est appelé par aucune commande";
        EXPECT_FALSE(vus.contains(nom)) << nom.toStdString() << " deux fois";
        vus.insert(nom);
    }
}

TEST_F(RegistreDuProgramme, AucunNomNEstEnregistreDeuxFois) {
    EXPECT_TRUE(ctx.gestionnaires.doublons().isEmpty())
        << ctx.gestionnaires.doublons().join(u' ').toStdString();
}

TEST(TableCommandes, UneLigneParCodeEtLesCommandesServiesTotDansLeurMoment) {
    QSet<QString> codes;
    for (const LigneTable& ligne : TableCommandes()) {
        const QString code = QString::fromLatin1(ligne.code);
        EXPECT_FALSE(codes.contains(code)) << code.toStdString();
        codes.insert(code);
        EXPECT_EQ(TrouverCommande(code), &ligne);
        // A row the dispatcher does not answer itself calls a handler.
        if (!ligne.deroulement && code != u"000") {
            EXPECT_NE(ligne.gestionnaire, nullptr) << ligne.code;
        }
    }
    EXPECT_EQ(TrouverCommande(QStringLiteral("XYZ")), nullptr);
    EXPECT_EQ(TrouverCommande(QStringLiteral("mnt")), nullptr); // the line parser puts codes in capitals
    EXPECT_EQ(TrouverCommande(QStringLiteral("MNT"))->moment, Moment::AvantBases);
    EXPECT_EQ(TrouverCommande(QStringLiteral("LIB"))->moment, Moment::AvantBases);
    EXPECT_EQ(TrouverCommande(QStringLiteral("LPN"))->moment, Moment::DicoSeul);
    EXPECT_EQ(TrouverCommande(QStringLiteral("VER"))->moment, Moment::AvantControles);
    EXPECT_EQ(TrouverCommande(QString())->moment, Moment::AvantControles);
}

// The commands of the README's bullet on commands not built yet, written
// `ABC` each.
QSet<QString> commandesNonConstruitesDuReadme() {
    QFile f(QStringLiteral(CARVONEL_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString texte = QString::fromUtf8(f.readAll());
    const qsizetype debut = texte.indexOf(QStringLiteral("- Commands not built yet"));
    if (debut < 0) return {};
    qsizetype fin = texte.indexOf(QStringLiteral("\n- "), debut + 1);
    if (fin < 0) fin = texte.size();
    QSet<QString> codes;
    static const QRegularExpression kCode(QStringLiteral("`([A-Z0-9]{3})`"));
    for (const auto& m : kCode.globalMatch(texte.mid(debut, fin - debut)))
        codes.insert(m.captured(1));
    return codes;
}

TEST(TableCommandes, LeReadmeNommeLesCommandesDontUnGestionnaireResteAConstruire) {
    QSet<QString> attendues;
    for (const LigneTable& ligne : TableCommandes())
        for (const char* nom : {ligne.gestionnaire, ligne.avecOption})
            if (nom && GestionnaireNonConstruit(QString::fromLatin1(nom)))
                attendues.insert(QString::fromLatin1(ligne.code));
    const QSet<QString> readme = commandesNonConstruitesDuReadme();
    ASSERT_FALSE(readme.isEmpty()) << "README.md: la ligne « - Commands not built yet » est introuvable";
    for (const QString& code : attendues - readme)
        ADD_FAILURE() << code.toStdString() << " manque à la liste du README";
    for (const QString& code : readme - attendues)
        ADD_FAILURE() << code.toStdString() << " est dans la liste du README mais sa commande est construite";
}

} // namespace
