// Whole runs of the test console's FAC#1 (a transfer settling a paying
// body) exporting to the tests' Vorna program: the transfer goes as a
// third-party payment, and so does its later deletion in HPT, and
// its export by a plain FAC run once the Vorna folder, unreachable at
// FAC#1, is back.
#include "ExecutionCarvonel.h"
#include "support/BaseTemporaire.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct CaisseVorna {
    ExecutionCarvonel run;
    QString vorna;
    bool pret = false;
    CaisseVorna() {
        pret = run.installerBaseRecettes() &&
               run.ecrireFichier(QStringLiteral("B_FAC.PAR"), "DUPONT Jean\r\n12\r\nC\r\nESP\r\n") &&
               run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "\r\n01/03/2026\r\n31/03/2026\r\n") &&
               run.baseLocalePresente();
        if (!pret) return;
        vorna = run.installerVorna();
        run.ecrireParametre(1, QStringLiteral("12345678901"));
        run.ecrireParametre(12, QStringLiteral("Dupont@Jean"));
        pret = !vorna.isEmpty();
    }
    QString sql(const QString& r) const {
        return test::lireSql(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), r);
    }
    // FAC#1: the console's entry with its option box ticked; one transfer
    // of 80.00 from a paying body.
    int virement() {
        return run.executerEntree(
            QStringLiteral("FAC"),
            {QStringLiteral("txtLibelle=CPAM de l'Yonne\ttxtMontant=80\tOptModeRegl_3=true\tbtValider")},
            kDateDemo, true);
    }
    // Each call of Vorna's program: its command number, then the amount,
    // the mode and the export index of its line.
    QStringList appels() const {
        QStringList r;
        for (const AppelVorna& a : AppelsVorna(vorna))
            r << a.commande + u' ' + a.champs.value(6) + u' ' + a.champs.value(7) + u' ' + a.champs.value(2);
        return r;
    }
    QString boites() const { return run.journal().join(u'\n'); }
};

// Stored by FAC#1, the transfer reaches Vorna as a third-party payment;
// deleted in HPT (where no transfer mode is on), Vorna gets the deletion
// of that same record. (An edit goes through the same record, built from
// the payment: see SeriePaiements.UnVirementGardeSaFormeDExport; HPT's
// edit of a manual receipt opens a menu the scripts do not drive.)
TEST(VirementsVorna, VirementSupprimeDansHPT) {
    CaisseVorna c;
    ASSERT_TRUE(c.pret);
    ASSERT_EQ(c.virement(), 0) << c.boites().toStdString();
    const QString id = c.sql(QStringLiteral("SELECT IdEnreg FROM PAIEMENTS"));
    const QString index = c.sql(QStringLiteral("SELECT IndexVorna FROM PAIEMENTS")).trimmed();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT Mode FROM PAIEMENTS")), QStringLiteral("4"));
    EXPECT_EQ(c.appels(), QStringList{QStringLiteral("1 80.00 TP ") + index}) << c.boites().toStdString();

    ASSERT_EQ(c.run.executerEntree(QStringLiteral("HPT"),
                                   {QStringLiteral("selection=%1\tbtSupprimer").arg(id),
                                    QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("bt_quit")},
                                   kDateDemo),
              0)
        << c.boites().toStdString();
    EXPECT_EQ(c.appels(),
              (QStringList{QStringLiteral("1 80.00 TP ") + index, QStringLiteral("3 80.00 TP ") + index}))
        << c.boites().toStdString();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")), QStringLiteral("0"));
    EXPECT_FALSE(c.run.existe(QStringLiteral("EXPORT.TMP")));
}

// FAC#1 cannot export (the Vorna folder unreachable; its box is shown and
// the journal keeps the line); the folder back, a plain FAC run exports
// the transfer as a third-party payment along with its own cash payment.
TEST(VirementsVorna, UnVirementNonExporteEstEnvoyeParLExportSuivant) {
    CaisseVorna c;
    ASSERT_TRUE(c.pret);
    c.run.ecrireParametre(70, c.vorna + QStringLiteral("-absent"));
    ASSERT_EQ(c.virement(), 0) << c.boites().toStdString();
    EXPECT_TRUE(c.boites().contains(QStringLiteral("Le chemin d'accès indiqué n'est pas valide.")))
        << c.boites().toStdString();
    EXPECT_TRUE(c.run.existe(QStringLiteral("EXPORT.TMP")));
    EXPECT_TRUE(c.appels().isEmpty());

    c.run.ecrireParametre(70, c.vorna);
    ASSERT_EQ(
        c.run.executerEntree(QStringLiteral("FAC"), {QStringLiteral("txtMontant=25\tbtValider")}, kDateDemo),
        0)
        << c.boites().toStdString();
    const QStringList appels = c.appels();
    ASSERT_EQ(appels.size(), 2) << c.boites().toStdString();
    EXPECT_TRUE(appels[0].startsWith(QStringLiteral("1 80.00 TP "))) << appels[0].toStdString();
    EXPECT_TRUE(appels[1].startsWith(QStringLiteral("1 25.00 ESP "))) << appels[1].toStdString();
    EXPECT_FALSE(c.run.existe(QStringLiteral("EXPORT.TMP")));
}

} // namespace
