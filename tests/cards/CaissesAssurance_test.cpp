/*
 * Table-driven checks of two lookups keyed by regime, caisse and centre. RechercheDestinataire
 * reports success through its return value and hands back the recipient and the centre information
 * through two output strings, while LireNomCaisse returns a display name, empty when nothing
 * matches. Each test builds one ContexteCartes and runs all its rows against it, so the expected
 * values depend on the data that context provides.
 */
#include "cards/CaissesAssurance.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

TEST(RechercheDestinataire, RoutageParRegimeEtTable) {
    ContexteCartes t;
    struct Cas {
        const char *regime, *caisse, *centre;
        bool trouve;
        const char *destinataire, *centreInfo;
    };
    // Several rows differ in one key to pin down a branch: 91/751 goes to 999 for centre 0501 but
    // stays 751 for 0502, and 94/781 splits on 0511 and 0512 while 94/782 does not.
    const Cas cas[] = {
        {"01", "999", "9999", true, "999", "999"},
        {"01", "341", "0123", true, "341", "000"},
        {"01", "41", "0123", true, "41", "000"},
        {"02", "125", "0000", true, "121", "000"},
        {"02", "120", "0000", true, "120", "000"},
        {"02", "15", "0000", true, "011", "000"},
        {"91", "751", "0501", true, "999", "000"},
        {"91", "751", "0502", true, "751", "000"},
        {"94", "781", "0511", true, "514", "000"},
        {"94", "781", "0512", true, "512", "000"},
        {"94", "782", "0511", true, "782", "000"},
        {"93", "931", "0123", true, "123", "000"},
        {"95", "911", "0001", true, "751", "000"},
        {"95", "910", "0001", true, "910", "000"},
        {"04", "751", "0000", true, "110", "000"},
        {"12", "751", "0000", true, "001", "000"},
        {"03", "121", "0120", true, "121", "012"}, // from Organismes, centre 0120
        {"03", "122", "12", false, "", ""},
        {"17", "349", "0001", true, "349", "000"}, // the test office first
        {"03", "348", "3490", true, "349", "000"},
        {"01", "341", "", false, "", ""},
    };
    for (const Cas& c : cas) {
        // Both outputs start as "x" so that a row expecting false also proves they are emptied and
        // not just left untouched.
        QString d = QStringLiteral("x"), ci = QStringLiteral("x");
        EXPECT_EQ(RechercheDestinataire(t.ctx, QLatin1String(c.regime), QLatin1String(c.caisse),
                                        QLatin1String(c.centre), d, ci),
                  c.trouve)
            << c.regime << "/" << c.caisse << "/" << c.centre;
        EXPECT_EQ(d, QLatin1String(c.destinataire)) << c.regime << "/" << c.caisse << "/" << c.centre;
        EXPECT_EQ(ci, QLatin1String(c.centreInfo)) << c.regime << "/" << c.caisse << "/" << c.centre;
    }
}

TEST(LireNomCaisse, CleEtCaisseDeTest) {
    ContexteCartes t;
    struct Cas {
        const char *regime, *caisse, *centre, *nom;
    };
    // Regime "1" must find the same office list as "01". Caisse 348 reaches the test office
    // through centre 3490 but gets an empty name with 3491.
    const Cas cas[] = {
        {"01", "341", "1234", "CPAM de l'Hérault"}, // regimes 01 and 02: centre 0000
        {"1", "751", "0123", "CPAM de Paris"},
        {"03", "121", "0120", "Indépendants - Aveyron"}, // centre 12 of regime 03
        {"03", "121", "12", ""},
        {"05", "349", "0001", "Caisse de test (CNDA)"},
        {"05", "348", "3490", "Caisse de test (CNDA)"},
        {"05", "348", "3491", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(
            LireNomCaisse(t.ctx, QLatin1String(c.regime), QLatin1String(c.caisse), QLatin1String(c.centre)),
            QString::fromUtf8(c.nom))
            << c.regime << "/" << c.caisse << "/" << c.centre;
}
