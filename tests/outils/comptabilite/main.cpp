// recettes-arret <exchange directory> [exporter | bordereau]
//
// A test program (never installed) that runs the accounting export or the
// marking of a remittance slip over the bases of a folder, so that a test
// can kill it at any system call and look at what the next run leaves.
// The folder holds the local base v_data3.mdb and the receipts base, and
// stands for the exchange and group-base directories. Like a run's
// start-up it first writes what a killed run left to hand over (the
// replay; what it could not tell goes to the standard output, one line
// "DOUTE <text>" a case) and removes the hidden files of killed writes;
// then:
// - exporter: the export to the target of PARAMETRES 68;
// - bordereau: the slip of every on-the-spot cheque in Euros of 2001, all
//   included, marked as remitted.
// Exit status: 0, 1 when the export or the marking failed, 2 when the
// bases could not be opened.
#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "common/RemiseHote.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "receipts/BaseRecettes.h"
#include "receipts/Bordereau.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ExportRecettes.h"
#include "receipts/JournalRecettes.h"
#include "receipts/ServicesRecettes.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString action = a.value(2);
    if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && action != u"exporter" && action != u"bordereau")) {
        std::fputs("usage : recettes-arret <répertoire d'échange> [exporter | bordereau]\n", stderr);
        return 2;
    }
    EtatRequete requete;
    requete.RepEchange = a.at(1).endsWith(u'/') ? a.at(1) : a.at(1) + u'/';
    requete.RepBaseGroupe = requete.RepEchange;
    Horloge horloge;
    horloge.fixer(QDateTime(QDate(2001, 3, 15), QTime(14, 5)));
    db::BasesOuvertes bases;
    if (bases.espace
            .ouvrir(requete.RepEchange + QStringLiteral("v_data3.mdb"), QStringLiteral("main"),
                    bases.BaseLocale)
            .echec())
        return 2;
    bases.BaseGroupe = bases.BaseLocale;
    ReprendreRemises(bases, requete, horloge);
    // What a run would show in a box, for the test to read.
    for (const QString& doute : PrendreDoutesRemises())
        std::printf("DOUTE %s\n", doute.toUtf8().constData());
    SupprimerTemporairesAbandonnes(requete.RepEchange);
    dialogues::DialoguesScriptes ihm;
    EtatRecettes recettes;
    DialoguesCommuns communs;
    OuvrirBasePaiements(recettes, bases, requete, ihm, false);
    if (recettes.BaseComptaOuverte != 1) return 2;

    bool fait = true;
    if (action == u"exporter") {
        InitExportCompta(recettes, bases, requete, horloge);
        fait = ExporterRecettes({recettes, bases, requete, horloge, ihm, communs});
    } else if (action == u"bordereau") {
        bordereau::Criteres criteres;
        criteres.typePaiement = 0;
        criteres.monnaie = 1;
        criteres.debut = QDate(2001, 1, 1);
        criteres.fin = QDate(2001, 12, 31);
        bordereau::Liste liste;
        fait = bordereau::RechercherPaiementsBordereau(recettes, bases, requete, ihm, criteres,
                                                       horloge.aujourdhui(), liste, [] { return false; }) &&
               bordereau::PositionnerFlagBordereau(recettes, bases, ihm, liste);
    }
    OublierRemises(bases.BaseLocale);
    bases.espace.fermerTout();
    return fait ? 0 : 1;
}
