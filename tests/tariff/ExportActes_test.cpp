// Command XPA: the key letters of B_XPA.PAR, and the acts answered in
// B_XPA.REP for the professional's discipline.
#include "ContexteTarif.h"
#include "common/FichierBorne.h"
#include "common/MonnaieCourante.h"
#include "tariff/ExportActes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for one run of the command: a practitioner with a chosen specialty, a fixed clock, an
// empty act table, and a helper that writes the request, runs the export and returns the answer as
// lines. The tests add the acts they need through acte().
struct Export : ContexteTarif {
    explicit Export(int specialite = 1) {
        c.ctx.requete.CodeCommande = QStringLiteral("XPA");
        // The tariff change dates in the tests are compared with this day, so moving the clock
        // changes the expected amounts.
        c.ctx.horloge.fixer(QDateTime(jour("14/12/2026"), QTime(10, 0)));
        // Currency 1 puts the E at the end of the act lines; InfirmiereEtMonnaie sets 0 and gets
        // F.
        FixeMonnaie(c.ctx.requete, 1);
        // The specialty decides which acts are answered: 1 gets C but not AMI, 24 gets AMI but not
        // C.
        executer(groupe(),
                 QStringLiteral("INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", "
                                "\"No Identification Facturation\", \"Code Specialite\") VALUES (1, "
                                "'751234561', ?)"),
                 {specialite});
        executer(groupe(),
                 QStringLiteral("INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (6, '1')"));
        // Empties the table, so that an answer can hold only the acts a test inserts itself.
        executer(groupe(), QStringLiteral("DELETE FROM \"CODES ACTES\""));
    }
    // With avecFichier false nothing is written: B_XPA.PAR stays as the test left it, be it absent
    // or a link.
    QStringList exporter(const QByteArray& parametres, bool avecFichier = true) {
        if (avecFichier) c.ecrire(QStringLiteral("B_XPA.PAR"), parametres);
        ExportActesSpecialite(c.ctx);
        QStringList l =
            QString::fromLatin1(c.fichier(QStringLiteral("B_XPA.REP"))).split(QStringLiteral("\r\n"));
        // The CRLF after the last line makes split() return one empty string more. Just that one
        // is dropped, so a surplus blank line in the answer would still fail a comparison; an
        // empty answer gives an empty list.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
};

} // namespace

TEST(ExportActes, LettresDemandees) {
    // Text after a semicolon is dropped, the rest is cut at commas, trimmed, and blank pieces are
    // skipped: " K , ,Z;x,y" leaves K and Z. A lone lower-case c or v stands for a family of four
    // or five letters, while upper-case C means itself alone.
    const std::pair<QStringList, QStringList> cas[] = {
        {{QStringLiteral("C ; consultation")}, {QStringLiteral("C")}},
        {{QStringLiteral("C,CS")}, {QStringLiteral("C"), QStringLiteral("CS")}},
        {{QStringLiteral(" K , ,Z;x,y"), QStringLiteral("AMI")},
         {QStringLiteral("K"), QStringLiteral("Z"), QStringLiteral("AMI")}},
        {{QStringLiteral("c")},
         {QStringLiteral("C"), QStringLiteral("CS"), QStringLiteral("CSC"), QStringLiteral("CNP")}},
        {{QStringLiteral("v")},
         {QStringLiteral("V"), QStringLiteral("VS"), QStringLiteral("VA"), QStringLiteral("VU"),
          QStringLiteral("VNP")}},
        {{QStringLiteral("cs")}, {QStringLiteral("cs")}}, // matches no key letter
        {{QString()}, {}},
    };
    for (const auto& [lignes, lettres] : cas)
        EXPECT_EQ(LettresDemandees(lignes), lettres) << lignes.join(u'|').toStdString();
}

TEST(ExportActes, ActesDemandesEtAutorises) {
    Export e;
    // C changes tariff today, K tomorrow, CS has no date, V a date that is no date.
    e.acte(QStringLiteral("C"), QStringLiteral("C"), 2650, 2650, 3000, 3000, QStringLiteral("14/12/2026"));
    // The first pair of amounts applies until the change date, the second from that day on: C
    // already answers 3000, K still 192.
    e.acte(QStringLiteral("K"), QStringLiteral("K"), 192, 192, 200, 200, QStringLiteral("15/12/2026"));
    e.acte(QStringLiteral("CS"), QStringLiteral("CS"), 3000, 2500, 9999, 9999, {});
    e.acte(QStringLiteral("V"), QStringLiteral("V"), 3000, 3000, 1, 1, QStringLiteral("bientôt"));
    // The act is found by its key letter G, not by its code G2. Its eight-digit amount exceeds the
    // seven-digit padding and must come out whole.
    e.acte(QStringLiteral("G2"), QStringLiteral("G"), 10000000, 10000000, 0, 0, {});
    // Requested below but absent from the answer, since specialty 1 may not use it.
    e.acte(QStringLiteral("AMI"), QStringLiteral("AMI"), 315, 315, 315, 315, {});
    // A comma separates the answer's fields, so the one in the label becomes a blank, giving two
    // in a row. The NULL amount is written as 0000000.
    ContexteTarif::executer(e.groupe(),
                            QStringLiteral("UPDATE \"CODES ACTES\" SET \"Libellé\" = 'Visite, domicile', "
                                           "Montant_1 = NULL WHERE \"Code Acte\" = 'V'"));
    // The answer comes in alphabetical order, neither that of the request nor that of insertion.
    // XYZ matches no act and raises no error.
    const QStringList l = e.exporter("c ; consultations\r\nK,V\r\nG;\r\nAMI\r\nXYZ\r\n");
    EXPECT_EQ(l, (QStringList{
                     QStringLiteral("ERR0000  OK"), QStringLiteral("C,C,C,0003000,0003000,E"),
                     QStringLiteral("CS,CS,CS,0003000,0002500,E"),
                     QStringLiteral("G2,G,G2,10000000,10000000,E"), QStringLiteral("K,K,K,0000192,0000192,E"),
                     QStringLiteral("V,V,Visite  domicile,0000000,0003000,E"), QStringLiteral("FIN_ACTES")}));
}

TEST(ExportActes, InfirmiereEtMonnaie) {
    Export e(24);
    FixeMonnaie(e.c.ctx.requete, 0);
    e.acte(QStringLiteral("AMI"), QStringLiteral("AMI"), 315, 315, 315, 315, {});
    e.acte(QStringLiteral("C"), QStringLiteral("C"), 3000, 3000, 3000, 3000, {});
    // Only the final letter follows the currency: 315 stays 0000315, without conversion.
    EXPECT_EQ(e.exporter("AMI,C\r\n"),
              (QStringList{QStringLiteral("ERR0000  OK"), QStringLiteral("AMI,AMI,AMI,0000315,0000315,F"),
                           QStringLiteral("FIN_ACTES")}));
}

TEST(ExportActes, ReponsesDEchec) {
    // An error answer is this single line, without FIN_ACTES.
    const QString parametres = QStringLiteral("ERR0999  Erreur de paramètres");
    {
        Export e;
        EXPECT_EQ(e.exporter({}, false), QStringList{parametres}); // no parameter file
        EXPECT_EQ(e.exporter(""), QStringList{parametres});        // an empty one
        // One empty line: a request for nothing.
        EXPECT_EQ(e.exporter("\r\n"),
                  (QStringList{QStringLiteral("ERR0000  OK"), QStringLiteral("FIN_ACTES")}));
        // Bytes that are no text: no crash, and a parameter error rather
        // than an answer that reads as a request for nothing.
        EXPECT_EQ(e.exporter(QByteArray("\x00\xff,\x01;\r\n", 7)), QStringList{parametres});
        // Not the host's own file: over the bound, or a link (here to a
        // request that would be answered): missing or unreadable.
        EXPECT_EQ(e.exporter("C\r\n" + QByteArray(kTailleMaxFichierEchange, ' ')), QStringList{parametres});
        QTemporaryDir dehors;
        const QString cible = dehors.filePath(QStringLiteral("demande"));
        QFile f(cible);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("C\r\n");
        f.close();
        // QFile::link() does not replace an existing file, and the previous step left one under
        // this name.
        QFile::remove(e.c.chemin(QStringLiteral("B_XPA.PAR")));
        ASSERT_TRUE(QFile::link(cible, e.c.chemin(QStringLiteral("B_XPA.PAR"))));
        EXPECT_EQ(e.exporter({}, false), QStringList{parametres});
        // Without this, the next request would be written where the link still stands.
        QFile::remove(e.c.chemin(QStringLiteral("B_XPA.PAR")));
        // The act table is empty, so a valid request gets an answer without acts. It also shows
        // that the refusals above came from the parameter file.
        EXPECT_EQ(e.exporter("C\r\n"),
                  (QStringList{QStringLiteral("ERR0000  OK"), QStringLiteral("FIN_ACTES")}));
    }
    {
        // The request is valid; the specialty alone causes the refusal, which has its own message.
        Export e(77);
        EXPECT_EQ(e.exporter("C\r\n"),
                  QStringList{QStringLiteral(
                      "ERR0999  Spécialité de PS inconnue ou non référencée dans le dictionnaire")});
    }
    {
        Export e;
        ContexteTarif::executer(e.groupe(), QStringLiteral("DROP TABLE \"CODES ACTES\""));
        // The message must be announced before the export, because it appears during the call.
        e.ihm().attendreMessage(dialogues::Reponse::OK,
                                QStringLiteral(" pendant l'ouverture de la table 'CODES ACTES'"),
                                QStringLiteral("Recherche de code acte"));
        EXPECT_EQ(e.exporter("C\r\n"), QStringList{parametres});
    }
}
