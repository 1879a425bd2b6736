/*
 * Builds the bytes of a test card by joining encoded groups: CarteVorara starts from the group 40
 * it receives and appends what groupe() returns for each beneficiary, in list order. The defaults
 * describe one complete beneficiary, so a test changes just the fields it is about.
 */
#pragma once
// Vorara cards built in tests: the raw rights answer (group 40, one group 41
// per beneficiary), as the simulated reader holds it in vorara.grp.
#include "cards/GroupesInformation.h"

#include <QByteArray>
#include <QList>

struct BeneficiaireTest {
    QByteArray nom = "DURAND", patronyme = "DURAND", prenom = "PIERRE";
    QByteArray adresse = "12 RUE DES LILAS                75019 PARIS";
    QByteArray naissance = "19750115", rang = "1", qualite = "0";
    QByteArray amc = "12345678", donneeAmc;
    // Three counted lists: 1 and two dates, 1 and two dates, then 1 and four values. Changing a
    // count means changing the values after it.
    QList<QByteArray> bloc = {"1", "20050101", "20051231", "1", "20050101", "20051231",
                              "1", "20050101", "20051231", "0", "0100"};

    QByteArray groupe() const {
        QList<QByteArray> champs = {nom,  patronyme, prenom, adresse,  naissance,
                                    rang, qualite,   amc,    donneeAmc};
        // The block follows the nine fixed fields, so its first count is field 10.
        champs << bloc;
        return CoderGroupeChamps(41, champs);
    }
};

inline QByteArray Groupe40(const QByteArray& serie = "0000000123", const QByteArray& gestion = "10") {
    return CoderGroupeChamps(40, {"1", serie, "A", "1750175123456", "14", "01", "751", "0123", gestion});
}

inline QByteArray CarteVorara(const QList<BeneficiaireTest>& beneficiaires,
                              const QByteArray& g40 = Groupe40()) {
    QByteArray b = g40;
    for (const BeneficiaireTest& x : beneficiaires)
        b += x.groupe();
    return b;
}
