#pragma once
// A workstation's run over a fresh receipts base: the local base and the
// receipts base of the program directory copied into a folder that stands
// for the group-base folder, the receipts base opened as a payment window
// opens it, scripted dialogs, a fixed clock.
#include "PostesRecettes.h"
#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "support/BaseTemporaire.h"
#include "support/DialoguesDeTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace test {

struct PosteRecettes {
    QTemporaryDir dossier;
    db::BasesOuvertes bases;
    EtatRequete requete;
    EtatRecettes recettes;
    Horloge horloge;
    std::shared_ptr<DialoguesDeTest> ihm = std::make_shared<DialoguesDeTest>();
    DialoguesCommuns communs;

    // With `baseRecettes` false, the folder holds no receipts base; with
    // `ouvrir` false, no opening is tried.
    explicit PosteRecettes(bool baseRecettes = true, bool ouvrir = true) {
        const QString local = dossier.filePath(QStringLiteral("v_data3.mdb"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb"), local));
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner);
        if (baseRecettes) {
            EXPECT_TRUE(CopierModeleRecettes(dossier.path()));
        }
        EXPECT_TRUE(bases.espace.ouvrir(local, QStringLiteral("main"), bases.BaseLocale).ok());
        bases.BaseGroupe = bases.BaseLocale;
        requete.RepEchange = dossier.path() + u'/';
        requete.RepBaseGroupe = requete.RepEchange;
        horloge.fixer(QDateTime(QDate(2001, 3, 15), QTime(14, 5)));
        // Without a receipts base, the opening fails silently (state -1).
        if (ouvrir) {
            OuvrirBasePaiements(recettes, bases, requete, *ihm, baseRecettes);
            EXPECT_EQ(recettes.BaseComptaOuverte, baseRecettes ? 1 : -1);
        }
    }
    ~PosteRecettes() { bases.espace.fermerTout(); }

    QString cheminRecettes() const { return dossier.filePath(kFichierBaseRecettes); }
    // One value read through a connection of its own: what another
    // workstation sees on disk.
    QString sql(const QString& requeteSql) const { return lireSql(cheminRecettes(), requeteSql); }
    // An amount column read that way (money is stored in ten-thousandths).
    Montant montantSql(const QString& requeteSql) const {
        return Montant::depuisDixMilliemes(sql(requeteSql).toLongLong());
    }
    // A statement run straight on the receipts base, outside the program.
    void executer(const QString& instruction) const {
        QString message;
        EXPECT_TRUE(creerBase(cheminRecettes(), {instruction}, &message)) << message.toStdString();
    }
};

} // namespace test
