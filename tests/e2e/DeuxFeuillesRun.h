#pragma once
// The whole runs that start from the two validated sheets of the shared
// start, with the teletransmission set up: lots, files and the dashboard.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <gtest/gtest.h>
#include <memory>

struct DeuxFeuillesRun : ::testing::Test {
    LecteurDemo lecteur;
    std::unique_ptr<ExecutionCarvonel> run;
    QString teletrans;

    void SetUp() override {
        run = std::make_unique<ExecutionCarvonel>();
        const DepartPartage& p = DepartDeuxFeuilles();
        ASSERT_TRUE(p.erreur.isEmpty()) << p.erreur.toStdString();
        ASSERT_TRUE(run->partirDe(p));
        teletrans = ParametrerTeletransmission(*run);
        ASSERT_FALSE(teletrans.isEmpty());
    }
    int executer(const QString& commande, const QStringList& reponses) {
        return run->executer(commande + u'@' + run->echange(), reponses, kDateDemo);
    }
    // CFL as the user answers it: the lots chosen, the professional's code,
    // the slip saved as a PDF, then `transmission`, the lines the
    // transmission window it chains takes, before it is left.
    int formaterLots(const QStringList& transmission) {
        return executer(QStringLiteral("CFL"),
                        QStringList{QStringLiteral("button_ok"),
                                    QStringLiteral("Mpasse=1234\tBouton_Validation"),
                                    run->cheminEchange(QStringLiteral("bordereau.pdf")),
                                    QStringLiteral("button_annuler")} +
                            transmission + QStringList{QStringLiteral("button_annuler")});
    }
    QString base() const { return run->cheminEchange(QStringLiteral("v_data3.mdb")); }
    QString sql(const QString& requete) const { return test::lireSql(base(), requete); }
    QString journal() const { return run->journal().join(u'\n'); }
    QString reponse(const char* nom) const { return cp1252::decoder(run->fichier(QString::fromLatin1(nom))); }
};
