// The social-security number and its key, checked with their warnings.
#include "identification/NumeroSecuriteSociale.h"
#include "support/DialoguesDeTest.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Rows with a warning expect an empty result; accepted rows expect the 13 characters followed by a
// two-digit key. Number and key therefore come back as one 15-character string, or not at all.
TEST(NumeroSecuriteSociale, NumeroEtCleAcceptesOuAvertissement) {
    struct Cas {
        const char* numero;
        const char* cle;
        const char* resultat; // "" after the warning
        const char* avertissement;
    };
    const QString patient = QStringLiteral("du patient");
    // The accepted keys follow the rule 97 minus the number modulo 97: 1850578006084 leaves 6,
    // hence 91, and 1690319123456 leaves 88, hence 9, written 09. With 2A read as 19,
    // 1850519123456 leaves 64, hence 33. A length other than 13 gets the "pas valide" text,
    // whereas 13 characters with a blank among them get as far as the key warning.
    const Cas cas[] = {
        {"1850578006084", "91", "185057800608491", nullptr},
        {"1690319123456", "9", "169031912345609", nullptr}, // one digit read as 09
        {"1690319123456", "09", "169031912345609", nullptr},
        {"185052A123456", "33", "185052A12345633", nullptr}, // 2A counts as 19, the result keeps 2A
        {"185052a123456", "33", "185052a12345633", nullptr},
        {"1850578006084", "", "", "La clé du numéro de Sécurité Sociale du patient n'est pas Valide."},
        {"1850578006084", "92", "", "Clé ou N° de Sécurité Sociale du patient, incorrects."},
        {"1850578006084", "191", "", "Clé ou N° de Sécurité Sociale du patient, incorrects."},
        {"185057800608", "91", "", "Le numéro de Sécurité Sociale du patient n'est pas valide."},
        {"", "91", "", "Le numéro de Sécurité Sociale du patient n'est pas renseigné."},
        // Blanks count as characters and make no key.
        {" 850578006084", "91", "", "Clé ou N° de Sécurité Sociale du patient, incorrects."},
        {"18505780060845", "91", "", "Le numéro de Sécurité Sociale du patient n'est pas valide."},
    };
    for (const Cas& c : cas) {
        DialoguesDeTest ihm;
        if (c.avertissement)
            ihm.attendreMessage(Reponse::OK, QString::fromUtf8(c.avertissement),
                                QStringLiteral("N° immatriculation du patient"));
        EXPECT_EQ(VerifNumeroSecuriteSociale(ihm, QString::fromLatin1(c.numero), QString::fromLatin1(c.cle),
                                             patient),
                  QString::fromLatin1(c.resultat))
            << c.numero << " " << c.cle;
        // The list of windows must be known to hold something before back() is read, hence the
        // fatal assertion first. The text is then compared whole, together with the icon.
        if (c.avertissement) {
            ASSERT_FALSE(ihm.vues().isEmpty());
            EXPECT_EQ(ihm.vues().back().texte, QString::fromUtf8(c.avertissement)) << c.numero;
            EXPECT_EQ(ihm.vues().back().icone, dialogues::Icone::Exclamation);
        }
    }
}

// The subject is inserted as given into both the text and the title, so the caller supplies the
// article too ("de l'assuré"). Three characters are too few, so the warning is about the number
// and not about its key.
TEST(NumeroSecuriteSociale, LeSujetNommeLAssure) {
    DialoguesDeTest ihm;
    ihm.attendreMessage(Reponse::OK,
                        QStringLiteral("Le numéro de Sécurité Sociale de l'assuré n'est pas valide."),
                        QStringLiteral("N° immatriculation de l'assuré"));
    EXPECT_TRUE(VerifNumeroSecuriteSociale(ihm, QStringLiteral("123"), QStringLiteral("12"),
                                           QStringLiteral("de l'assuré"))
                    .isEmpty());
}

} // namespace
