// Sheets that an earlier version of the program stored and recorded in
// FSE_A_PUBLIER alone, its run killed before their files were in place: the
// next run writes their answer and B_SFC.FAC once, whatever its command;
// the same sheet tried again is still answered from the record.
#include "validation/PublicationFSE.h"

#include "common/RemiseHote.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

struct Ancienne {
    int numero;
    const char* commande;
    const char* reponse;
    const char* donnees;
    bool avecFAC;
};

void EnregistrerAnciennes(ContexteCartes& c, std::initializer_list<Ancienne> anciennes,
                          const QString& empreinte) {
    const db::Base& locale = c.ctx.bases.BaseLocale;
    ASSERT_TRUE(locale
                    .executer(QStringLiteral("CREATE TABLE FSE_A_PUBLIER (NoFacture LONG, Commande TEXT(3), "
                                             "Empreinte TEXT(64), Reponse TEXT(255), Donnees LONGTEXT, "
                                             "AvecFAC YESNO)"))
                    .ok());
    for (const Ancienne& a : anciennes)
        ASSERT_TRUE(
            locale
                .executer(QStringLiteral("INSERT INTO FSE_A_PUBLIER VALUES (?, ?, ?, ?, ?, ?)"),
                          {a.numero, QString::fromUtf8(a.commande), empreinte, QString::fromUtf8(a.reponse),
                           QString::fromUtf8(a.donnees), a.avecFAC ? -1 : 0})
                .ok());
}

void Demarrer(ContexteCartes& c) {
    ConvertirPublicationsAnciennes(c.ctx.bases, c.ctx.requete, c.ctx.horloge);
    ReprendreRemises(c.ctx.bases, c.ctx.requete, c.ctx.horloge);
}

} // namespace

TEST(PublicationFSE, LesAnciennesPublicationsSontEcritesUneFois) {
    ContexteCartes c;
    c.ecrire(QStringLiteral("B_SFC.FAC"), "000000077\r\n*FINFAC\r\n");
    EnregistrerAnciennes(
        c,
        {{1234, "SFC", "ERR0000 Facture 1234 Ok Mode Securisé", "001234\r\n*FINFAC\r\n", true},
         {1235, "SFV", "ERR0700 Facture 1235 Ok FSE visite", "", false}},
        QStringLiteral("x"));
    Demarrer(c);
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFC.REP")),
              QByteArray("ERR0000 Facture 1234 Ok Mode Securis\xE9\r\n"));
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFV.REP")), QByteArray("ERR0700 Facture 1235 Ok FSE visite\r\n"));
    // The visit sheet came after and writes no B_SFC.FAC.
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("B_SFC.FAC"))));

    // Written once: the host takes them, a later run writes nothing.
    c.ecrire(QStringLiteral("B_SFC.REP"), "pris");
    Demarrer(c);
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFC.REP")), QByteArray("pris"));
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("B_SFC.FAC"))));
}

// The host tries the stored sheet again: its answer and B_SFC.FAC, noted as
// the run's answer; another sheet's run goes on.
TEST(PublicationFSE, LaMemeFeuilleRepondueDepuisLEnregistrement) {
    ContexteCartes c;
    c.ecrire(QStringLiteral("B_SFC.PAR"), "Durand\r\n");
    const QString empreinte = EmpreinteParametresFeuille(c.ctx.requete.RepEchange);
    ASSERT_FALSE(empreinte.isEmpty());
    EnregistrerAnciennes(
        c, {{1234, "SFC", "ERR0000 Facture 1234 Ok Mode Securisé", "001234\r\n*FINFAC\r\n", true}},
        empreinte);
    Demarrer(c);
    c.ecrire(QStringLiteral("B_SFC.REP"), "ERR0999 Facture non valid\xE9"
                                          "e\r\n");
    QFile::remove(c.chemin(QStringLiteral("B_SFC.FAC")));

    c.ctx.requete.CodeCommande = QStringLiteral("SFI");
    EXPECT_FALSE(ReprendrePublications(c.ctx));
    c.ctx.requete.CodeCommande = QStringLiteral("SFC");
    EXPECT_TRUE(ReprendrePublications(c.ctx));
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFC.REP")),
              QByteArray("ERR0000 Facture 1234 Ok Mode Securis\xE9\r\n"));
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFC.FAC")), QByteArray("001234\r\n*FINFAC\r\n"));
    EXPECT_EQ(c.ctx.requete.StatutReponse, QStringLiteral("ERR0000 Facture 1234 Ok Mode Securisé"));
    EXPECT_TRUE(c.ctx.requete.ReponseEcrite);

    c.ecrire(QStringLiteral("B_SFC.PAR"), "Martin\r\n");
    EXPECT_FALSE(ReprendrePublications(c.ctx));
    OublierPublications(c.ctx);
    c.ecrire(QStringLiteral("B_SFC.PAR"), "Durand\r\n");
    EXPECT_FALSE(ReprendrePublications(c.ctx));
}
