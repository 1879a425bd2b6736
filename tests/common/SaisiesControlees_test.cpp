// The whole-text checks of amount and number boxes: what the keys let
// through, in range; anything else refused.
#include "common/SaisiesControlees.h"

#include <gtest/gtest.h>

namespace {

struct Cas {
    const char* texte;
    bool valide;
};

TEST(SaisiesControlees, MontantSaisi_SeulementCeQueLesTouchesLaissentPasser) {
    for (const Cas& c : {Cas{"", true}, Cas{"  ", true}, Cas{"45", true}, Cas{"45,5", true},
                         Cas{"0.50", true}, Cas{",5", true}, Cas{"12F", true}, Cas{"12,5e", true},
                         Cas{" 7 ", true}, Cas{"15000000000", true}, Cas{"-25", false}, Cas{"abc", false},
                         Cas{"12x", false}, Cas{"1,2,3", false}, Cas{"E12", false}, Cas{"12EF", false},
                         Cas{"1 000", false}, Cas{"999999999999999", false}, Cas{"99999999999,99E", false}})
        EXPECT_EQ(MontantSaisiValide(QString::fromUtf8(c.texte)), c.valide) << c.texte;
}

TEST(SaisiesControlees, NombreSaisi_SansLettreNiSigne) {
    for (const Cas& c : {Cas{"", true}, Cas{"1", true}, Cas{"0,5", true}, Cas{"2.5", true}, Cas{"-2", false},
                         Cas{"12x", false}, Cas{"1,2,3", false}, Cas{"12F", false}})
        EXPECT_EQ(NombreSaisiValide(QString::fromUtf8(c.texte)), c.valide) << c.texte;
}

TEST(SaisiesControlees, ListeEtEntier_ChiffresEtLongueur) {
    for (const Cas& c : {Cas{"", true}, Cas{"1,5,94", true}, Cas{" 01, 5,,94", true}, Cas{",", true},
                         Cas{"abc", false}, Cas{"1,-5x", false}, Cas{"123", false}, Cas{"1;2", false}})
        EXPECT_EQ(ListeNombresSaisieValide(QString::fromUtf8(c.texte), 2), c.valide) << c.texte;
    for (const Cas& c : {Cas{"", true}, Cas{"30", true}, Cas{"999", true}, Cas{"1000", false},
                         Cas{"-5x", false}, Cas{"-5", false}, Cas{"5 s", false}})
        EXPECT_EQ(EntierSaisiValide(QString::fromUtf8(c.texte), 3), c.valide) << c.texte;
}

} // namespace
