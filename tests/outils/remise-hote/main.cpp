// remise-hote <exchange directory> [remettre]
//
// A test program (never installed) that hands files over to the host the
// way a subsystem does, so that a test can kill it at any system call and
// look at what the next run leaves. Like a run's start-up it opens the
// local base v_data3.mdb of the exchange directory, writes what a killed
// run left (the replay) and removes the hidden files of killed writes.
// With "remettre" it then writes, in one transaction, a row of the table
// ESSAI and the record of the texts of TextesRemise.h, whole files
// prepared before it, commits, writes the texts and ends as a run does
// (the records forgotten). Exit status: 0, 1 when a text was not written,
// 2 when the base could not be opened or the transaction failed.
#include "TextesRemise.h"
#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "common/RemiseHote.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && a.at(2) != u"remettre")) {
        std::fputs("usage : remise-hote <répertoire d'échange> [remettre]\n", stderr);
        return 2;
    }
    EtatRequete requete;
    requete.RepEchange = a.at(1).endsWith(u'/') ? a.at(1) : a.at(1) + u'/';
    const Horloge horloge;
    db::BasesOuvertes bases;
    if (bases.espace
            .ouvrir(requete.RepEchange + QStringLiteral("v_data3.mdb"), QStringLiteral("main"),
                    bases.BaseLocale)
            .echec())
        return 2;
    ReprendreRemises(bases, requete, horloge);
    SupprimerTemporairesAbandonnes(requete.RepEchange);
    if (a.size() == 2) {
        OublierRemises(bases.BaseLocale);
        return 0;
    }

    RemiseHote remise;
    for (const remise::Texte& t : remise::kTextes) {
        if (t.ajout)
            remise.ajouter(QString::fromLatin1(t.fichier), QString::fromUtf8(t.texte));
        else
            remise.remplacer(QString::fromLatin1(t.fichier), QString::fromUtf8(t.texte));
    }
    PreparerRemise(requete, remise);
    const db::Base& locale = bases.BaseLocale;
    if (bases.espace.commencerTransactionEcriture({&locale}).echec()) return 2;
    const bool enregistre = locale.executer(QStringLiteral("INSERT INTO ESSAI (Valeur) VALUES (1)")).ok() &&
                            EnregistrerRemise(bases, requete, horloge, remise).ok() && remise.numero != 0;
    if (!enregistre || bases.espace.validerTransaction(true).echec()) {
        bases.espace.annulerTransaction();
        AbandonnerRemise(remise);
        return 2;
    }
    const bool ecrits = RemettreFichiers(bases, requete, horloge, remise);
    OublierRemises(locale);
    return ecrits ? 0 : 1;
}
