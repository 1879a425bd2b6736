// The state of a 9-digit identification number with its Luhn key.
#include "foundation/Cles.h"

#include <gtest/gtest.h>

namespace {

TEST(Cles, EtatCleNumeroIdentification) {
    struct Cas {
        const char* numero;
        int etat;
    };
    const Cas cas[] = {
        {"123456782", 2}, // the ninth digit is the key of the first eight
        {"751012345", 2},
        {"930123450", 2},
        {"123456789", 1},    // wrong key
        {"12 345 678 2", 2}, // blanks anywhere are not part of the number
        {"\t123456782 ", 2}, // nor tabs
        {"12345678", 0},     // eight digits
        {"1234567823", 0},   // ten
        {"", 0},
        {"         ", 0},
        {"1234A6782", 1}, // a letter among the first eight: no key
        {"12345678A", 1}, // a letter as the key
        {"000000000", 2},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(EtatCleNumeroIdentification(QString::fromLatin1(c.numero)), c.etat) << c.numero;
}

} // namespace
