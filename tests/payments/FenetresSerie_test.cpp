// The payment series window driven as a person would, in series mode from
// B_FAC.PAR and in transfer mode; a picture of each mode goes with the
// test's artefacts.
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/FichierBorne.h"
#include "common/Gestionnaires.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Cp1252.h"
#include "payments/CentresPayeurs.h"
#include "payments/ui/Enregistrement.h"
#include "payments/ui/SerieDePmts.h"
#include "receipts/EtatRecettes.h"
#include "receipts/PostesRecettes.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <unistd.h>

namespace {

// Fixture of the window tests: each test gets its own context, with a receipts base set at 16
// March 2026, 10:00 for the request code FAC. Payments and date entry are registered here, so a
// test body only prepares its parameter file or mode, scripts the window, then opens it.
struct FenetreSerie : ::testing::Test {
    ContexteCartes c;
    FenetreSerie() {
        c.ctx.requete.SpecialitePS = 1;
        // An EXPECT, because googletest's ASSERT returns from the function, which a constructor
        // does not allow. A failed preparation is recorded and the test body still runs.
        EXPECT_TRUE(test::PreparerRecettes(
            c.ctx, c.chemin(QString()), QDateTime(QDate(2026, 3, 16), QTime(10, 0)), QStringLiteral("FAC")));
        EnregistrerPaiements(c.ctx);
        InstallerSaisieDates(c.ctx.communs, c.ctx.horloge);
    }
    // Reads the base file itself, so the tests check what was stored and not what the window
    // shows.
    QString sql(const QString& requete) const {
        return test::lireSql(c.chemin(QStringLiteral("V_CTA3.MDB")), requete);
    }
};

// Searches by Qt object name, at any depth. Name and type must both match: findChild gives null
// otherwise, and saisir uses the result directly.
template <typename T> T* enfant(QObject& o, const char* nom) {
    return o.findChild<T*>(QString::fromLatin1(nom));
}

void saisir(QObject& w, const char* nom, const QString& texte) {
    enfant<ChampSaisie>(w, nom)->saisir(texte);
}

TEST_F(FenetreSerie, SerieDeTroisRecettes) {
    c.ecrire(QStringLiteral("B_FAC.PAR"), "DUPONT Jean\r\n12\r\nC\r\nCHQ\r\n");
    // Registered first, this script runs when fenetre(w) is called further down. It returns an
    // int, so it can hold EXPECT checks but no ASSERT, which needs a void function.
    c.ihm->surFenetre(QStringLiteral("SerieDePmts"), [](QObject& o) {
        auto& w = static_cast<SerieDePmts&>(o);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.txtLibelle->text(), QStringLiteral("DUPONT Jean"));
        // The file's second line, 12, is padded to five digits.
        EXPECT_EQ(w.txtDossier->text(), QStringLiteral("00012"));
        EXPECT_EQ(w.fpcbCotation->currentText(), QStringLiteral("C"));
        // The act codes alone, none of the table's spare room.
        for (int i = 0; i < w.fpcbCotation->count(); ++i)
            EXPECT_FALSE(w.fpcbCotation->itemText(i).trimmed().isEmpty()) << i;
        saisir(w, "txtMontant", QStringLiteral("25"));
        // CHQ, the file's fourth line, selects option 0, the one that takes a cheque number.
        EXPECT_TRUE(w.OptModeRegl[0]->isChecked());
        EXPECT_TRUE(w.txtNumCheque->isEnabled());
        EXPECT_FALSE(w.cbMonnaie->isEnabled());
        EXPECT_EQ(w.btNouveau->text(), QStringLiteral("Mettre à &jour"));
        EXPECT_TRUE(w.btNouveau->isEnabled());
        saisir(w, "txtNumCheque", QStringLiteral("0012345"));
        // Storing the entry moves on to a blank one: the button turns from updating to adding, and
        // is disabled while that entry is empty.
        w.btNouveau->click();
        EXPECT_EQ(w.btNouveau->text(), QStringLiteral("A&jouter"));
        EXPECT_FALSE(w.btNouveau->isEnabled());

        saisir(w, "txtLibelle", QStringLiteral("MARTIN Paul"));
        EXPECT_EQ(w.fpCbPayeurs->currentText(), QStringLiteral("MARTIN Paul"));
        saisir(w, "txtMontant", QStringLiteral("23"));
        // Option 4 is a sum still to be paid: the name becomes the future payer's and the cheque
        // number is closed.
        w.OptModeRegl[4]->setChecked(true);
        EXPECT_EQ(w.Label6->text(), QStringLiteral("Nom du futur pa&yeur :"));
        EXPECT_FALSE(w.txtNumCheque->isEnabled());
        w.btNouveau->click();

        saisir(w, "txtLibelle", QStringLiteral("CPAM de l'Yonne"));
        w.fpcbCotation->saisir(QString());
        saisir(w, "txtMontant", QStringLiteral("16,1"));
        EXPECT_EQ(w.txtMontant->text(), QStringLiteral("16,10"));
        w.OptModeRegl[3]->setChecked(true);
        w.btNouveau->click();
        // Three entries plus the blank line opened by the last click.
        EXPECT_EQ(w.fpListePmts->rowCount(), 4);

        // Back to the second entry: the fourth, never begun, goes.
        w.fpListePmts->choisirLignes(QStringLiteral("1"));
        // Lines count from 0, so "1" is MARTIN Paul's.
        EXPECT_EQ(w.fpListePmts->rowCount(), 3);
        EXPECT_EQ(w.txtLibelle->text(), QStringLiteral("MARTIN Paul"));
        EXPECT_EQ(w.btNouveau->text(), QStringLiteral("Mettre à &jour"));
        test::EnregistrerImage(w, QStringLiteral("SerieDePmts"));
        w.btValider->click();
        return w.result();
    });
    // B_FAC.PAR and the script must both be in place before this point, as the script finds the
    // fields already filled.
    SerieDePmts w(c.ctx);
    c.ctx.ihm().fenetre(w);
    EXPECT_TRUE(w.bValidationOk());
    // \xe9 is é in Windows-1252. The count takes in all three entries, the unpaid one included.
    EXPECT_EQ(c.fichier(QStringLiteral("B_FAC.REP")),
              QByteArray("ERR0000 OK, 3 paiement(s) enregistr\xe9(s)\r\n"));
    // Two rows for three entries: option 0 is stored as mode 0 with its cheque number, option 3 as
    // 99 without one. The inner ORDER BY fixes the order in which group_concat joins them.
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(Mode || ':' || NumCheque, ',') FROM (SELECT * FROM "
                                 "PAIEMENTS ORDER BY IdEnreg)")),
              QStringLiteral("0:0012345,99:"));
    // Amounts are stored in ten-thousandths: the 23 still due from the second entry gives 230000.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS WHERE ResteDu_E = 230000")),
              QStringLiteral("1"));
}

TEST_F(FenetreSerie, Virement) {
    // Set before the window is built, and back to 0 once it has closed, as checked below.
    Recettes(c.ctx).SaisieVirement = 1;
    c.ihm->surFenetre(QStringLiteral("SerieDePmts"), [](QObject& o) {
        auto& w = static_cast<SerieDePmts&>(o);
        // Qt reports the children of an unshown window as not visible, so the isVisible checks
        // below prove something only after show().
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.OptModeRegl[3]->text(), QStringLiteral("Virement"));
        EXPECT_FALSE(w.OptModeRegl[4]->isVisible());
        EXPECT_FALSE(w.btNouveau->isEnabled());
        EXPECT_FALSE(w.btSupprimer->isEnabled());
        EXPECT_FALSE(w.Label9->isVisible());
        EXPECT_TRUE(w.btValider->isDefault());
        saisir(w, "txtLibelle", QStringLiteral("CPAM de l'Yonne"));
        saisir(w, "txtMontant", QStringLiteral("80"));
        w.OptModeRegl[3]->setChecked(true);
        test::EnregistrerImage(w, QStringLiteral("SerieDePmts_virement"));
        w.btValider->click();
        return w.result();
    });
    SerieDePmts w(c.ctx);
    c.ctx.ihm().fenetre(w);
    EXPECT_TRUE(w.bValidationOk());
    EXPECT_EQ(Recettes(c.ctx).SaisieVirement, 0);
    // Option 3 again, but stored here as mode 4, where the series stores 99.
    EXPECT_EQ(sql(QStringLiteral("SELECT Mode || ':' || NomPayeur FROM PAIEMENTS")),
              QStringLiteral("4:CPAM de l'Yonne"));
}

// The host's parameter file of the series (FAC) and of the payment window
// (FSP), as the console's entries take it: missing, the window opens
// without its values; a link, binary, UTF-16 or over 16 MB, the import's
// box and failure answer, no window, nothing stored.
TEST(ParametresHote, UnFichierRefuseNOuvreAucuneFenetre) {
    // The code names the .PAR and .REP files; a null box means that none is expected.
    const struct {
        const char* code;
        const char* procedure;
        const char* fenetre;
        const char* boiteSansFichier; // the window's own box without the file's values
    } entrees[] = {
        {"FAC", "EssaiSerieDePmts", "SerieDePmts", nullptr},
        {"FSP", "EssaiValidPmts", "valid_pmts", "N° de dossier patient inconnu"},
    };
    enum class Genre { Absent, Lien, Binaire, Utf16, TropGrand };
    // Valid content, reused by the link, binary and UTF-16 cases so that only the file's form can
    // cause the refusal.
    const QByteArray bon = "DUPONT Jean\r\n";
    for (const auto& e : entrees) {
        for (const Genre g : {Genre::Absent, Genre::Lien, Genre::Binaire, Genre::Utf16, Genre::TropGrand}) {
            const QString code = QString::fromLatin1(e.code);
            SCOPED_TRACE(code.toStdString() + " " + std::to_string(int(g)));
            // A new context for each of the ten cases, so no script, expected box or stored row
            // carries over.
            ContexteCartes c;
            c.ctx.requete.SpecialitePS = 1;
            ASSERT_TRUE(test::PreparerRecettes(c.ctx, c.chemin(QString()),
                                               QDateTime(QDate(2026, 3, 16), QTime(10, 0)), code));
            EnregistrerPaiements(c.ctx);
            InstallerSaisieDates(c.ctx.communs, c.ctx.horloge);
            const QString par = QStringLiteral("B_%1.PAR").arg(code);
            switch (g) {
            case Genre::Absent:
                break;
            case Genre::Lien:
                c.ecrire(QStringLiteral("cible.txt"), bon);
                ASSERT_EQ(::symlink(QFile::encodeName(c.chemin(QStringLiteral("cible.txt"))).constData(),
                                    QFile::encodeName(c.chemin(par)).constData()),
                          0);
                break;
            case Genre::Binaire:
                // The length is given because the third byte is zero and would otherwise end the
                // array.
                c.ecrire(par, bon + QByteArray("\x01\x02\0x", 4));
                break;
            case Genre::Utf16: {
                const QString texte = QString::fromLatin1(bon);
                // FF FE announces little-endian, which utf16() yields on a little-endian host. The
                // 13 characters make 26 bytes after the mark.
                c.ecrire(par, QByteArray("\xFF\xFE") +
                                  QByteArray(reinterpret_cast<const char*>(texte.utf16()), texte.size() * 2));
                break;
            }
            case Genre::TropGrand:
                // One byte over the limit, in plain letters: size alone is tested.
                c.ecrire(par, QByteArray(kTailleMaxFichierEchange + 1, 'A'));
                break;
            }
            const bool refuse = g != Genre::Absent;
            int ouvertures = 0;
            // Returns without validating, so nothing is stored even when the window opens.
            c.ihm->surFenetre(QString::fromLatin1(e.fenetre), [&ouvertures](QObject&) {
                ++ouvertures;
                return 0;
            });
            // Expected boxes are declared before executer, which raises them during its call.
            if (refuse)
                c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur N° 75"),
                                       QStringLiteral("Ouverture du fichier de données"));
            else if (e.boiteSansFichier)
                c.ihm->attendreMessage(dialogues::Reponse::OK, QString::fromUtf8(e.boiteSansFichier));
            // True even for a refused file: the failure is told by the reply, not by this result.
            EXPECT_TRUE(
                c.ctx.gestionnaires.executer(c.ctx, AppelGestionnaire(QString::fromLatin1(e.procedure))));
            EXPECT_EQ(ouvertures, refuse ? 0 : 1);
            if (refuse) {
                EXPECT_EQ(c.fichier(QStringLiteral("B_%1.REP").arg(code)),
                          cp1252::encoder(kReponseEchecPRO + QStringLiteral("\r\n")));
                EXPECT_EQ(c.ctx.requete.StatutReponse, kReponseEchecPRO);
            }
            // The sum is 0 only if both tables are empty.
            EXPECT_EQ(
                test::lireSql(c.chemin(QStringLiteral("V_CTA3.MDB")),
                              QStringLiteral("SELECT (SELECT COUNT(*) FROM FSOINS) + (SELECT COUNT(*) FROM "
                                             "PAIEMENTS)")),
                QStringLiteral("0"));
        }
    }
}

} // namespace
