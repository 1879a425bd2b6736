/*
 * Checks the forty lines of text that describe a beneficiary's rights, one expected line per case.
 * A helper writes a card with a single beneficiary into the card data held by the context, sets
 * the professional's category in the request and asks for the lines. The cases of a test share one
 * context and its dictionary base, so the helper clears the card records each time. The second
 * test changes the card after the helper has run and asks for the lines again.
 */
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/LignesDroits.h"
#include "common/ContexteExecution.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe an insured person without ALD, so a case names only what differs.
// Designated initialisers must follow the order of these fields.
struct Cas {
    const char* nom = "";
    // The first character is the ALD mark and the other four are the code looked up in the table:
    // "10072" is ALD with code 0072.
    const char* couverture = "00100";
    const char* regime = "01";
    const char* categorie = "PR";
    const char* gestion = "10";
    int qualite = 0;
    const char* adresse = "";
    int ligne = 1; // from 1
    const char* attendu = "";
};

QStringList Lignes(ContexteCartes& t, const Cas& c) {
    DonneesCartes& d = Cartes(t.ctx);
    d.AssureCarte = {};
    // The card's fields are numbered from 1, so list entry i goes to field i + 1: the scheme is
    // field 6 and the management code field 9.
    const QList<QByteArray> a = {"1",      "0000000123", "A",    "1750175123456", "14",
                                 c.regime, "751",        "0123", c.gestion};
    for (int i = 0; i < a.size(); ++i)
        d.AssureCarte.Champ[static_cast<std::size_t>(i + 1)] = a[i];
    d.NbBeneficiaires = 1;
    // Beneficiary 1 is the one described, and its record is at index 1, not 0.
    d.NoBeneficiaire = 1;
    LigneBeneficiaireCarte& b = d.BeneficiaireCarte[1];
    // Without this reset the address or the AMC fields of an earlier case would show up in the
    // next one.
    b = {};
    b.Nom = QStringLiteral("DURAND");
    b.Prenom = QStringLiteral("LEA");
    b.Qualite = static_cast<std::int16_t>(c.qualite);
    b.CodeCouverture = QLatin1String(c.couverture);
    b.Adresse = QLatin1String(c.adresse);
    t.ctx.requete.CategoriePS = QLatin1String(c.categorie);
    return EcritDroitsBeneficiaire(t.ctx);
}

} // namespace

TEST(EcritDroitsBeneficiaire, QuaranteLignesEtCasParticuliers) {
    ContexteCartes t;
    const QString quarante(40, u'x');
    Cas cas[] = {
        {.nom = "sans ALD", .ligne = 24, .attendu = "N ; Pas d'ALD"},
        {.nom = "ligne 26 vide sans ALD", .ligne = 26, .attendu = ""},
        {.nom = "ALD de la liste",
         .couverture = "10300",
         .ligne = 24,
         .attendu = "O ; Affection Longue Durée de la Liste"},
        {.nom = "taux ALD",
         .couverture = "10300",
         .ligne = 26,
         .attendu = "100,4 ; Soins en rapport avec une ALD"},
        {.nom = "taux sans ligne de table",
         .couverture = "00550",
         .regime = "05",
         .ligne = 25,
         .attendu = "XXX,0 ; Pas d'exonération (100% si médecin agréé RATP)"},
        {.nom = "taux 100 sans note RATP",
         .couverture = "00300",
         .regime = "05",
         .ligne = 25,
         .attendu = "100,3 ; Soins particuliers exonérés"},
        {.nom = "note SNCF des auxiliaires",
         .couverture = "00401",
         .regime = "04",
         .categorie = "AM",
         .ligne = 25,
         .attendu = "XXX,0 ; Pas d'exonération (100% si prescription par médecin SNCF)"},
        {.nom = "pas de note SNCF hors auxiliaires",
         .couverture = "00401",
         .regime = "04",
         .ligne = 25,
         .attendu = "XXX,0 ; Pas d'exonération"},
        {.nom = "accident non remboursé même à 100",
         .couverture = "00224",
         .regime = "02",
         .ligne = 25,
         .attendu = "XXX,0 ; Pas d'exonération (accident non remboursé)"},
        {.nom = "0219 hors accident",
         .couverture = "00219",
         .regime = "02",
         .ligne = 25,
         .attendu = "XXX,0 ; Pas d'exonération"},
        {.nom = "0228 hors accident",
         .couverture = "00228",
         .regime = "02",
         .ligne = 25,
         .attendu = "XXX,0 ; Pas d'exonération"},
        // The care sheet's look-up with no act: "TCG" gives no rate, an
        // empty ALD rate leaves the rules to decide (never the standard
        // rate), and the rules of the situation numbers answer.
        {.nom = "TCG sans acte",
         .couverture = "00071",
         .ligne = 25,
         .attendu = "XXX,3 ; Soins particuliers exonérés"},
        {.nom = "taux ALD vide : les règles",
         .couverture = "10072",
         .ligne = 26,
         .attendu = "XXX,0 ; Pas d'exonération"},
        {.nom = "situation 9020", .couverture = "09020", .ligne = 25, .attendu = "000,0 ; Pas d'exonération"},
        {.nom = "situation 715 en ALD",
         .couverture = "10715",
         .ligne = 26,
         .attendu = "100,4 ; Soins en rapport avec une ALD"},
        {.nom = "code gestion vide", .gestion = "", .ligne = 3, .attendu = "   ; Code de Gestion"},
        {.nom = "code gestion inconnu", .gestion = "77", .ligne = 3, .attendu = "77 ; Code de Gestion"},
        {.nom = "l'assuré de la carte", .ligne = 17, .attendu = "DURAND,LEA,00/00/0000"},
        {.nom = "carte sans assuré", .qualite = 6, .ligne = 17, .attendu = ""},
        {.nom = "adresse de 40 : 1re ligne",
         .adresse = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBB",
         .ligne = 19,
         .attendu = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {.nom = "adresse de 40 : 2e ligne",
         .adresse = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBB",
         .ligne = 20,
         .attendu = "BBBBBBBB"},
        {.nom = "adresse de 40 : 3e ligne",
         .adresse = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBB",
         .ligne = 21,
         .attendu = ""},
        {.nom = "droits non traités", .ligne = 15, .attendu = " ; Droits Mutuelle Non Traités au 15/06/2005"},
        {.nom = "CMU", .ligne = 40, .attendu = "N"},
    };
    t.ctx.requete.DateReferenceDroits = QStringLiteral("15/06/2005");
    // Two rows with an empty ALD rate. Code 0071 shows "TCG 3" read as no rate and justification
    // 3, hence "XXX,3". Code 0072 has a standard rate of 080, which must not appear in the ALD
    // line: "XXX,0" is expected there.
    ASSERT_TRUE(t.ctx.bases.BaseDico
                    .executer(QStringLiteral("INSERT INTO Table_8_1 (Code, TauxStd, TauxAld) VALUES "
                                             "('0071', 'TCG 3', ''), ('0072', '080 0', '')"))
                    .ok());
    for (const Cas& c : cas) {
        const QStringList l = Lignes(t, c);
        // Must stop the test on failure, since the next line indexes the list without a check.
        ASSERT_EQ(l.size(), 40) << c.nom;
        EXPECT_EQ(l[c.ligne - 1].toStdString(), c.attendu) << c.nom;
    }
}

// 88888888 gives "O" whatever the rights field says; 99999997 gives "O" unless that field is "N",
// so an empty one counts as open; another number gives "N" even with "O". Two leading zeros make
// no difference.
TEST(EcritDroitsBeneficiaire, IndicateurCMU) {
    ContexteCartes t;
    struct CasCMU {
        const char* amc;
        const char* droits;
        const char* attendu;
    };
    const CasCMU cas[] = {
        {"0088888888", "N", "O"}, {"88888888", "", "O"},    {"0099999997", "O", "O"},
        {"99999997", "", "O"},    {"0099999997", "N", "N"}, {"12345678", "O", "N"},
    };
    Cas base{.nom = "cmu", .ligne = 40, .attendu = ""};
    for (const CasCMU& c : cas) {
        DonneesCartes& d = Cartes(t.ctx);
        // Called for the card it writes, not for its result. It clears the beneficiary, so it has
        // to come before the two AMC fields are set.
        Lignes(t, base);
        d.BeneficiaireCarte[1].NumeroAMC = QLatin1String(c.amc);
        d.BeneficiaireCarte[1].DroitsAMC = QLatin1String(c.droits);
        EXPECT_EQ(EcritDroitsBeneficiaire(t.ctx)[39].toStdString(), c.attendu) << c.amc << " " << c.droits;
    }
}
