// Paying bodies maintenance without its window: the formatting of the
// fields left, the regime dialog's checks, the regime row, and OK's checks,
// questions and writes on a copy of the dictionary.
#include "common/ContexteExecution.h"
#include "identification/OrganismesPayeurs.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Two rules for a field being left: FormatCodeSaisi fills a numeric code with zeros, and
// RegleCentre completes a centre according to its regime. Neither one refuses anything here; a
// value it cannot complete comes back as typed, for the checks made on OK.
TEST(OrganismesPayeurs, ChampsQuittes) {
    struct Cas {
        const char* texte;
        int chiffres;
        const char* attendu;
    };
    // Zeros are added on the left up to the width, so "7" on 3 gives "007". An empty field stays
    // empty instead of becoming "000", a longer text is not cut, and "1a" is left alone because it
    // is not a number.
    const std::vector<Cas> cas = {
        {"3", 2, "03"}, {"7", 3, "007"}, {"", 3, ""}, {"123", 3, "123"}, {"1234", 3, "1234"}, {"1a", 2, "1a"},
    };
    for (const Cas& k : cas)
        EXPECT_EQ(FormatCodeSaisi(QString::fromLatin1(k.texte), k.chiffres), QString::fromLatin1(k.attendu))
            << k.texte;
    struct Centre {
        const char* centre;
        const char* regime;
        const char* attendu;
    };
    // Under regime 03 the centre is filled to three digits and then takes a final 0: "5" becomes
    // "005", then "0050". Under 01 it is just filled to four, "12" giving "0012". Four digits are
    // already complete, and without a regime nothing is changed.
    const std::vector<Centre> centres = {
        {"12", "03", "0120"},   {"123", "03", "1230"}, {"5", "03", "0050"}, {"12", "01", "0012"},
        {"1234", "03", "1234"}, {"12", "", "12"},      {"", "03", ""},
    };
    for (const Centre& k : centres)
        EXPECT_EQ(RegleCentre(QString::fromLatin1(k.centre), QString::fromLatin1(k.regime)),
                  QString::fromLatin1(k.attendu))
            << k.centre << "/" << k.regime;
}

// ValiderMAJ_Regime returns the refusal text, empty when the entry is accepted, and sets
// bValidation to match. Each refused row has one wrong value, so the message can be tied to that
// value.
TEST(OrganismesPayeurs, ControlesDuDialogueDeRegime) {
    struct Cas {
        const char* code;
        const char* libelle;
        const char* type;
        const char* refus;
    };
    const std::vector<Cas> cas = {
        {"4", "Régime", "CT", "Code régime invalide"},
        {"42", "   ", "CT", "Libellé du régime non indiqué."},
        {"42", "Régime", "C", "Type de destinataire invalide."},
        {"42", "  Régime  ", "CT", ""},
    };
    for (const Cas& k : cas) {
        ChampsMAJ_Regime champs;
        EXPECT_EQ(ValiderMAJ_Regime(QString::fromUtf8(k.code), QString::fromUtf8(k.libelle),
                                    QString::fromUtf8(k.type), champs),
                  QString::fromUtf8(k.refus));
        EXPECT_EQ(champs.bValidation, QString::fromUtf8(k.refus).isEmpty());
    }
    // The label is one blank and 90 letters. Blanks go before the cut to 80 characters: cutting
    // first would keep the blank and leave 79 letters, and the comparison with 80 would fail.
    ChampsMAJ_Regime champs;
    ValiderMAJ_Regime(QStringLiteral("42"), QStringLiteral(" ") + QString(90, u'x'), QStringLiteral("SL"),
                      champs);
    EXPECT_EQ(champs.iRegime, 42);
    EXPECT_EQ(champs.sLibRegime, QString(80, u'x'));
    EXPECT_EQ(champs.sTypeDest, QStringLiteral("SL"));
}

// The tests reach the dictionary by two paths: valider() runs the code under test with the
// scripted dialogs, and lire() reads back what the tables then hold. Both use the same open base,
// c.ctx.bases.BaseDico.
class CTD : public ::testing::Test {
protected:
    // Returns the fields of the first row joined with '|'. A query that fails and a query without
    // rows both give "(rien)", so that answer does not tell a missing row from a missing table.
    QString lire(const QString& sql) {
        db::Recordset rs;
        if (c.ctx.bases.BaseDico.ouvrirRequete(sql, {}, rs).echec() || !rs.courant())
            return QStringLiteral("(rien)");
        QStringList valeurs;
        for (int i = 0; i < rs.nombreChamps(); ++i)
            valeurs << rs.champ(i).texte();
        return valeurs.join(u'|');
    }
    // The three codes form the key of a paying body. They are placed directly in the SQL text, so
    // callers pass plain codes without quotes.
    QString organisme(const QString& regime, const QString& caisse, const QString& centre) {
        return lire(QStringLiteral("SELECT \"Nom Caisse\", \"Code Destinataire\", \"Code Centre Info\" FROM "
                                   "Organismes WHERE \"Code Regime\" = '%1' AND \"Code Caisse\" = '%2' AND "
                                   "\"Code Centre\" = '%3'")
                        .arg(regime, caisse, centre));
    }
    // A failed count would read as 0, since "(rien)" is not a number; the tests therefore compare
    // it with a count taken beforehand.
    int nbOrganismes() { return lire(QStringLiteral("SELECT count(*) FROM Organismes")).toInt(); }
    // The regime callback stands for the dialog that asks for an unknown regime. Left out, it is
    // replaced by one that fails the test when called, so a test that passes none also checks that
    // no regime was asked for. The entry is taken by value and the caller can submit the same one
    // again.
    IssueValidation valider(SaisieOrganisme s, std::function<void(ChampsMAJ_Regime&)> regime = {}) {
        if (!regime)
            regime = [](ChampsMAJ_Regime&) { ADD_FAILURE() << "la saisie d'un régime n'était pas attendue"; };
        return ValiderOrganisme(c.ctx.bases, c.ctx.ihm(), s, regime);
    }
    // A complete entry that passes the checks and whose regime 03 is known, but whose key
    // 03/341/0340 is not yet in the dictionary. Submitted as it stands, it leads to the question
    // about adding. The values follow the order of the structure's fields: regime, body, centre,
    // name, recipient, computer centre.
    static SaisieOrganisme nouvelle() {
        return {QStringLiteral("03"),   QStringLiteral("341"),
                QStringLiteral("0340"), QStringLiteral("Indépendants - Hérault"),
                QStringLiteral("341"),  QStringLiteral("034")};
    }

    ContexteCartes c;
    // The title of the question tells which way the validation went: this one for a key that is
    // absent, the next one for a key already stored.
    const QString ajout = QStringLiteral("Ajout des coordonnées de la caisse");
    const QString miseAJour = QStringLiteral("Mise à jour des coordonnées de la caisse");
};

TEST_F(CTD, ChaqueSaisieRefuseeRemetLeFocusEtNEcritRien) {
    struct Cas {
        std::function<void(SaisieOrganisme&)> changer;
        const char* message;
        ChampOrganisme champ;
    };
    // Each row spoils one field of an otherwise valid entry, so the message and the returned field
    // can come from that check alone. "0a" has the right length and is still refused, as is a name
    // made of blanks.
    const std::vector<Cas> cas = {
        {[](SaisieOrganisme& s) { s.CodeRegime = QStringLiteral("3"); }, "Code régime invalide",
         ChampOrganisme::CodeRegime},
        {[](SaisieOrganisme& s) { s.CodeRegime = QStringLiteral("0a"); }, "Code régime invalide",
         ChampOrganisme::CodeRegime},
        {[](SaisieOrganisme& s) { s.CodeCaisse = QStringLiteral("34"); }, "Code caisse invalide",
         ChampOrganisme::CodeCaisse},
        {[](SaisieOrganisme& s) { s.CodeCentre = QStringLiteral("340"); }, "Code centre invalide",
         ChampOrganisme::CodeCentre},
        {[](SaisieOrganisme& s) { s.NomCaisse = QStringLiteral("   "); },
         "Vous n'avez pas saisi le nom de caisse", ChampOrganisme::NomCaisse},
        {[](SaisieOrganisme& s) { s.CodeDestinataire.clear(); }, "Code destinataire invalide",
         ChampOrganisme::CodeDestinataire},
        {[](SaisieOrganisme& s) { s.CodeCentreInfo = QStringLiteral("3400"); },
         "Code centre informatique invalide", ChampOrganisme::CodeCentreInfo},
    };
    const int avant = nbOrganismes();
    for (const Cas& k : cas) {
        SaisieOrganisme s = nouvelle();
        k.changer(s);
        c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message), kTitreMAJ_Organisme);
        const IssueValidation issue = valider(s);
        EXPECT_FALSE(issue.fermer) << k.message;
        EXPECT_EQ(issue.champ, k.champ) << k.message;
        // Checked inside the loop, so that a message which was expected and not shown is reported
        // with its own row and does not carry over to the next.
        c.ihm->verifier();
    }
    EXPECT_EQ(nbOrganismes(), avant);
}

// The same entry is answered Non, then Oui. After Non the window stays open and the count is
// unchanged; after Oui the window closes and there is one row more.
TEST_F(CTD, AjoutApresConfirmation) {
    const int avant = nbOrganismes();
    c.ihm->attendreMessage(Reponse::Non,
                           QStringLiteral("Les coordonnées fournies n'existent pas dans le dictionnaire.\r\n"
                                          "Voulez vous vraiment les ajouter ?"),
                           ajout);
    EXPECT_FALSE(valider(nouvelle()).fermer);
    EXPECT_EQ(nbOrganismes(), avant);
    c.ihm->attendreMessage(Reponse::Oui, {}, ajout);
    EXPECT_TRUE(valider(nouvelle()).fermer);
    EXPECT_EQ(organisme("03", "341", "0340"), QStringLiteral("Indépendants - Hérault|341|034"));
    EXPECT_EQ(nbOrganismes(), avant + 1);
    c.ihm->verifier();
}

TEST_F(CTD, MiseAJourMontreLaLigneEtNeChangeQueLesInfos) {
    SaisieOrganisme s{QStringLiteral("01"),   QStringLiteral("341"),
                      QStringLiteral("0000"), QStringLiteral("  CPAM de Montpellier  "),
                      QStringLiteral("342"),  QStringLiteral("001")};
    // The question shows the row as stored, not as typed: recipient 341 and computer centre 000,
    // while the entry holds 342 and 001. The user can thus see what is about to be replaced.
    const QString question = QStringLiteral(
        "Les coordonnées suivantes existent dans le dictionnaire :\r\n\r\nRégime : 01\r\nCaisse : 341\r\n"
        "         CPAM de l'Hérault\r\nCentre :0000\r\nDestinataire :341\r\nCentre Informatique :000\r\n\r\n"
        "Voulez vous vraiment les mettre à jour avec les informations fournies ?");
    c.ihm->attendreMessage(Reponse::Non, question, miseAJour);
    EXPECT_FALSE(valider(s).fermer);
    EXPECT_EQ(organisme("01", "341", "0000"), QStringLiteral("CPAM de l'Hérault|341|000"));
    // The question is word for word the same the second time, because the Non before it changed
    // nothing in the row.
    c.ihm->attendreMessage(Reponse::Oui, question, miseAJour);
    EXPECT_TRUE(valider(s).fermer);
    // A name of at most 50 characters keeps its blanks.
    EXPECT_EQ(organisme("01", "341", "0000"), QStringLiteral("  CPAM de Montpellier  |342|001"));
    c.ihm->verifier();
}

TEST_F(CTD, NomTropLongCoupeApresLesBlancs) {
    SaisieOrganisme s = nouvelle();
    // 62 characters, over the limit of 50. The blanks are removed before the cut, so 50 letters
    // remain; cutting first would leave 48.
    s.NomCaisse = QStringLiteral("  ") + QString(60, u'N');
    c.ihm->attendreMessage(Reponse::Oui, {}, ajout);
    EXPECT_TRUE(valider(s).fermer);
    EXPECT_EQ(organisme("03", "341", "0340"), QString(50, u'N') + QStringLiteral("|341|034"));
}

TEST_F(CTD, UnNomNEstJamaisDuSQL) {
    SaisieOrganisme s = nouvelle();
    // At 31 characters the name is under the limit and must come back unchanged, quote included.
    // One row more, and not an emptied table, shows that the text was stored as a value.
    s.NomCaisse = QStringLiteral("x'); DELETE FROM Organismes; --");
    c.ihm->attendreMessage(Reponse::Oui, {}, ajout);
    const int avant = nbOrganismes();
    EXPECT_TRUE(valider(s).fermer);
    EXPECT_EQ(nbOrganismes(), avant + 1);
    EXPECT_EQ(organisme("03", "341", "0340"), s.NomCaisse + QStringLiteral("|341|034"));
}

TEST_F(CTD, RegimeInconnuDemandeSonLibelle) {
    SaisieOrganisme s = nouvelle();
    s.CodeRegime = QStringLiteral("42");
    // Keeps a copy of what the callback receives, to check how the regime dialog is filled
    // beforehand: the code typed, 42, and the recipient type CT.
    ChampsMAJ_Regime propose;
    // Left without validation: nothing written, the window stays.
    auto issue = valider(s, [&](ChampsMAJ_Regime& champs) { propose = champs; });
    EXPECT_FALSE(issue.fermer);
    EXPECT_EQ(propose.iRegime, 42);
    EXPECT_EQ(propose.sTypeDest, QStringLiteral("CT"));
    EXPECT_EQ(lire(QStringLiteral("SELECT Code FROM \"Code Régime\" WHERE Code = '42'")),
              QStringLiteral("(rien)"));

    // Validated, then the paying body refused: the regime stays.
    const auto saisir = [](ChampsMAJ_Regime& champs) {
        // Filling the structure through the dialog's own check sets bValidation, which is what
        // separates this callback from the earlier one that merely copied it.
        ValiderMAJ_Regime(QStringLiteral("42"), QStringLiteral("Régime d'essai"), QStringLiteral("SL"),
                          champs);
    };
    // The regime is written before the question about the paying body is asked, and the Non that
    // follows does not take it back. The two writes are separate, so a regime can exist with no
    // paying body attached.
    c.ihm->attendreMessage(Reponse::Non, {}, ajout);
    EXPECT_FALSE(valider(s, saisir).fermer);
    EXPECT_EQ(lire(QStringLiteral("SELECT Code, \"Libellé\", \"Type Destinataire\" FROM \"Code Régime\" "
                                  "WHERE Code = '42'")),
              QStringLiteral("42|Régime d'essai|SL"));
    EXPECT_EQ(organisme("42", "341", "0340"), QStringLiteral("(rien)"));
    // Known now: no question about it.
    c.ihm->attendreMessage(Reponse::Oui, {}, ajout);
    EXPECT_TRUE(valider(s).fermer);
    EXPECT_EQ(organisme("42", "341", "0340"), QStringLiteral("Indépendants - Hérault|341|034"));
    c.ihm->verifier();
}

// The flag chooses the direction: true fills the label and type from the row, false writes them to
// it. The result is 1 when the row was found, 0 when there is none, and -1 when the table cannot
// be used. The number 3 stands for the row whose Code is the text '03'.
TEST_F(CTD, InfosRegimeLectureEtEcriture) {
    QString libelle, type;
    EXPECT_EQ(InfosRegime(c.ctx.bases, true, 3, libelle, type), 1);
    EXPECT_EQ(libelle, QStringLiteral("Travailleurs indépendants"));
    EXPECT_EQ(type, QStringLiteral("CT"));
    EXPECT_EQ(InfosRegime(c.ctx.bases, true, 42, libelle, type), 0);
    // 100 and -1 do not fit a two-digit code; they count as an unknown regime, with result 0, and
    // not as an error of the table.
    EXPECT_EQ(InfosRegime(c.ctx.bases, true, 100, libelle, type), 0);
    EXPECT_EQ(InfosRegime(c.ctx.bases, false, -1, libelle, type), 0);
    libelle = QStringLiteral("Indépendants");
    type = QStringLiteral("SL");
    EXPECT_EQ(InfosRegime(c.ctx.bases, false, 3, libelle, type), 1);
    EXPECT_EQ(lire(QStringLiteral(
                  "SELECT \"Libellé\", \"Type Destinataire\" FROM \"Code Régime\" WHERE Code = '03'")),
              QStringLiteral("Indépendants|SL"));
    ASSERT_TRUE(c.ctx.bases.BaseDico.executer(QStringLiteral("DROP TABLE \"Code Régime\"")).ok());
    EXPECT_EQ(InfosRegime(c.ctx.bases, true, 3, libelle, type), -1);
    EXPECT_EQ(InfosRegime(c.ctx.bases, false, 3, libelle, type), -1);
}

TEST_F(CTD, TablesIllisibles) {
    // With Organismes renamed, the regime is still found and the failure comes from the search for
    // the paying body. Once the regime table is dropped too, the message changes to that table,
    // which shows that the regime is looked up first.
    ASSERT_TRUE(c.ctx.bases.BaseDico.executer(QStringLiteral("ALTER TABLE Organismes RENAME TO Autre")).ok());
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral(" lors de l'accès à la table 'Organismes'"),
                           QStringLiteral("Mise à jour du dictionnaire"));
    EXPECT_FALSE(valider(nouvelle()).fermer);
    ASSERT_TRUE(c.ctx.bases.BaseDico.executer(QStringLiteral("DROP TABLE \"Code Régime\"")).ok());
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur lors de l'accès à la table 'Code régimes'."),
                           QStringLiteral("Test de l'existance du régime"));
    EXPECT_FALSE(valider(nouvelle()).fermer);
    c.ihm->verifier();
}

TEST_F(CTD, EcritureRefuseeAnnoncee) {
    // Another workstation holds the dictionary: the write fails and is told.
    db::Espace autre;
    db::Base dico;
    ASSERT_TRUE(autre.ouvrir(c.ctx.bases.BaseDico.chemin(), QStringLiteral("main"), dico).ok());
    // The second connection opens a write transaction and keeps it until annulerTransaction().
    // Reading goes on meanwhile: the count is taken and the question about adding is still
    // reached.
    ASSERT_TRUE(autre.commencerTransactionEcriture().ok());
    // Shortens the wait for the lock, so that the refused write comes back quickly instead of
    // holding up the test.
    c.ctx.bases.espace.definirDelaiAttente(50);
    const int avant = nbOrganismes();
    c.ihm->attendreMessage(Reponse::Oui, {}, ajout);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral(" lors de la mise à jour de la table 'Organismes'"),
                           QStringLiteral("Mise à jour du dictionnaire"));
    // The window closes even though the write failed: the user has been told and is not brought
    // back to the entry. This differs from a table that cannot be read, after which the window
    // stays.
    EXPECT_TRUE(valider(nouvelle()).fermer);
    autre.annulerTransaction();
    EXPECT_EQ(nbOrganismes(), avant);
    // A failed write must not leave its transaction open, or later writes on this connection would
    // be caught inside it.
    EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
    c.ihm->verifier();
}

} // namespace
