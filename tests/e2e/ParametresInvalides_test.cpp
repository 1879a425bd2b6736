// A host's parameter file gone wrong, for each command of the billing loop
// and of the reference tables: B_<command>.PAR empty, over the exchange
// files' 16 MB, binary, or in another encoding (UTF-16). Every run ends by
// itself (no crash, no hang). A command that reads the file answers its
// failure; one that reads none answers exactly as without the file.
#include "ExecutionCarvonel.h"
#include "common/FichierBorne.h"
#include "support/Graine.h"

#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iostream>

namespace {

struct Variante {
    const char* nom;
    QByteArray octets;
};

QList<Variante> variantes(quint32 graine) {
    QByteArray grand;
    grand.reserve(kTailleMaxFichierEchange + 1);
    const QByteArray ligne = QByteArray(78, 'X') + "\r\n";
    while (grand.size() <= kTailleMaxFichierEchange)
        grand += ligne;
    QByteArray binaire(4096, '\0');
    QRandomGenerator alea(graine);
    for (char& o : binaire)
        o = static_cast<char>(alea.bounded(256));
    binaire[10] = '\0';
    // "c;médecins\r\n01/01/2001\r\n" as UTF-16 with its mark.
    QByteArray utf16("\xff\xfe", 2);
    for (const QChar ch : QStringLiteral("c;médecins\r\n01/01/2001\r\n"))
        utf16 += QByteArray(reinterpret_cast<const char*>(&ch), 2);
    return {{"vide", QByteArray()}, {"16 Mo", grand}, {"binaire", binaire}, {"UTF-16", utf16}};
}

// The first line of each answer file the run left.
QStringList reponses(const ExecutionCarvonel& run) {
    QStringList r;
    for (const QString& nom :
         QDir(run.echange()).entryList({QStringLiteral("B_*.REP")}, QDir::Files, QDir::Name))
        r << nom + u'=' + QString::fromLatin1(run.fichier(nom).split('\n').value(0));
    return r;
}

TEST(ParametresInvalides, AucunCrashAucuneAttenteAucunSucces) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QList<Variante> fautes = variantes(graine);
    // The commands that read their B_<command>.PAR: each bad file a failure.
    const QStringList lisent = {QStringLiteral("XPA")};
    const QStringList commandes = {QStringLiteral("CFL"), QStringLiteral("CHN"), QStringLiteral("XMD"),
                                   QStringLiteral("NOE"), QStringLiteral("UT2"), QStringLiteral("EBR"),
                                   QStringLiteral("PMT"), QStringLiteral("TAB"), QStringLiteral("RCH"),
                                   QStringLiteral("PAR"), QStringLiteral("ACT"), QStringLiteral("MUT"),
                                   QStringLiteral("GPR"), QStringLiteral("APP"), QStringLiteral("RGM"),
                                   QStringLiteral("XPA"), QStringLiteral("VID"), QStringLiteral("CTD")};
    for (const QString& commande : commandes) {
        SCOPED_TRACE(commande.toStdString());
        ExecutionCarvonel temoin;
        const int codeTemoin = temoin.executer(commande + u'@' + temoin.echange());
        ASSERT_NE(codeTemoin, -1) << temoin.sortieErreur().toStdString();
        const QStringList attendu = reponses(temoin);
        std::cout << "[ paramètres ] " << commande.toStdString() << " sans fichier : code " << codeTemoin
                  << ", " << attendu.join(QStringLiteral(", ")).toStdString() << std::endl;
        for (const Variante& v : fautes) {
            SCOPED_TRACE(v.nom);
            ExecutionCarvonel run;
            ASSERT_TRUE(
                run.ecrireFichier(QStringLiteral("B_") + commande + QStringLiteral(".PAR"), v.octets));
            const int code = run.executer(commande + u'@' + run.echange());
            ASSERT_NE(code, -1) << "arrêt anormal ou attente : " << run.sortieErreur().toStdString();
            if (lisent.contains(commande)) {
                const QByteArray r = run.fichier(QStringLiteral("B_") + commande + QStringLiteral(".REP"));
                EXPECT_TRUE(r.startsWith("ERR") && !r.startsWith("ERR0000")) << r.toStdString();
                EXPECT_EQ(code, 1);
            } else {
                EXPECT_EQ(code, codeTemoin);
                EXPECT_EQ(reponses(run), attendu);
            }
        }
    }
}

} // namespace
