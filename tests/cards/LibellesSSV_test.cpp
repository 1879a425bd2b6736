/*
 * Checks the French texts given for the return codes of the card services and for the coded values
 * found on cards. An error code is first looked up in the dictionary base; with no row, or with a
 * base that is not open, a default text is built from the code's range and digits. Coded values go
 * through a kind and a key whose width depends on the kind, and give an empty text when nothing
 * matches. The last test uses a base that was never opened, to show which answers need no table.
 */
#include "cards/LibellesSSV.h"
#include "common/ContexteExecution.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

// The leading digits choose the sentence and the last ones give the number in it. 0x9012 keeps its
// three digits in hexadecimal, while 0xE010 prints 16 in decimal. In F61x the digit is the file
// number, so F612 is file 2 and F610 has no sentence; from F62x on it counts from zero, so F620 is
// file 1 and F659 file 10. Codes outside the ranges fall back to "Code Retour" and the hexadecimal
// code, all eight digits for -1.
TEST(LibelleErreurSSV, TexteParPlageDeCodes) {
    struct Cas {
        std::int32_t code;
        const char* texte;
    };
    const Cas cas[] = {
        {0x9012, "Format Incorrect du champ N° 012 des groupes d'informations"},
        {0x9ABC, "Format Incorrect du champ N° ABC des groupes d'informations"},
        {0xA003, "Identifiant Incorrect du bloc N° 3 des groupes d'informations"},
        {0xA805, "Nombre de Champs Incorrect dans le bloc N° 5 des groupes d'informations"},
        {0xE010,
         "Sous Ensemble du groupe rattaché à la prestation (Groupe 1610) N° 16 dans le paramètre d'entrée"},
        {0xF612, "Fichier N° 2 Inaccessible en Lecture"},
        {0xF620, "Fichier N° 1 Version incompatible avec la DLL"},
        {0xF631, "Fichier N° 2 Erreur CRC"},
        {0xF640, "Fichier N° 1 Structure interne invalide"},
        {0xF659, "Fichier N° 10 Table Absente du fichier"},
        {0xF660, "Fichier N° 1 Mauvais nom de fichier"},
        {0xF610, "Code Retour F610"},
        {0xF61A, "Code Retour F61A"},
        {0xFD00, "Code Retour FD00"},
        {0xFD01, "Contenu incorrect de l'ARL N° 1"},
        {0xFFFF, "Erreur Interne au Services SSV"},
        {0xA000, "Code Retour A000"},
        {-1, "Code Retour FFFFFFFF"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LibelleErreurSSVParDefaut(c.code), QString::fromUtf8(c.texte)) << c.code;
}

TEST(LibelleErreurSSV, LaTableLEmporteEtLeTexteFinitParCRLF) {
    ContexteCartes t;
    const db::Base& dico = t.ctx.bases.BaseDico;
    // 0xF001 is in the table, whatever its range would say.
    EXPECT_EQ(LibelleErreurSSV(dico, 0xF001),
              QStringLiteral("F001 - Carte CPS absente ou retirée du lecteur.\r\n"));
    EXPECT_EQ(LibelleErreurSSV(dico, 0x9012),
              QStringLiteral("Format Incorrect du champ N° 012 des groupes d'informations\r\n"));
    // Neither the line break nor what follows it is kept.
    EXPECT_EQ(PremiereLigne(QStringLiteral("a\r\nb\r\n")), u"a");
    EXPECT_EQ(CodeHexa(0xF004), u"F004");
}

// One answer line for every card-services failure: the code in hexadecimal
// and the text's first line, whatever break ends it.
TEST(LibelleCodeSSV, LigneErreurSSV) {
    for (const char* texte :
         {"Carte absente\r\nsuite", "Carte absente\nsuite", "Carte absente\rsuite", "Carte absente"})
        EXPECT_EQ(LigneErreurSSV(0xF001, QString::fromLatin1(texte)), u"ERRF001 Carte absente") << texte;
    // Without a text the space after the code is still there.
    EXPECT_EQ(LigneErreurSSV(0x9012, QString()), u"ERR9012 ");
}

// The same value is looked up differently by kind: "1" becomes key 01 for CIV but stays 1 for RGG.
// A missing row or an unknown kind gives an empty text, not an error.
TEST(LibelleCodeSSV, CleSelonLeTypeEtValeursSansLibelle) {
    ContexteCartes t;
    struct Cas {
        const char* type;
        const char* valeur;
        const char* libelle;
    };
    const Cas cas[] = {
        {"CIV", "1", "Monsieur"}, // key 01
        {"CIV", "01", "Monsieur"},
        {"RGG", "1", "Rang 1"}, // key 1
        {"REG", "1", "Régime général"},
        {"GES", "10", "Assurés du régime général"},
        {"GES", "A1", "Exploitants agricoles"}, // not a number: used as it is
        {"QUA", "0", "Assuré"},
        {"CJE", "3", "Soins particuliers exonérés"}, // the number itself
        {"SPE", "99", "Valeur non significative"},
        {"ZIK", "9", "Valeur non significative"},
        {"ZIK", "99", "Valeur non significative"},
        {"CON", "9", "Valeur non significative"},
        {"CON", "1", "Conventionné"},
        {"QUA", "42", ""}, // no row
        {"XXX", "1", ""},  // unknown kind
        {"civ", "1", ""},  // kinds are exact
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LibelleCodeSSV(t.ctx.bases.BaseDico, QLatin1String(c.type), QString::fromUtf8(c.valeur)),
                  QString::fromUtf8(c.libelle))
            << c.type << " " << c.valeur;
}

TEST(LibelleCodeSSV, BaseNonOuverteDonneUnTexteVide) {
    const db::Base fermee;
    EXPECT_EQ(LibelleCodeSSV(fermee, QStringLiteral("CIV"), QStringLiteral("1")), u"");
    // Answered although the base is closed, so this value does not depend on a row.
    EXPECT_EQ(LibelleCodeSSV(fermee, QStringLiteral("SPE"), QStringLiteral("99")),
              u"Valeur non significative");
    // With no table to ask, even F001 gets the default text, and the line break is still added.
    EXPECT_EQ(LibelleErreurSSV(fermee, 0xF001), u"Code Retour F001\r\n");
}
