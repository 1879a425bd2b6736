/*
 * Cuts one configuration group into fields and routes each, decoded from Windows-1252, to the
 * member its rank selects, the repeated entries of groups 61 and 62 going into arrays, while a
 * helper turns a count field into a bounded int.
 */
#include "cards/ConfigurationSSV.h"

#include "cards/GroupesInformation.h"
#include "common/ConfigVorara.h"
#include "common/Cp1252.h"

#include <cmath>

void DecoderGroupeConfiguration(ConfigurationSSV& c, int numero, const QByteArray& donnees) {
    if (numero < 60 || numero > 63) return;
    const QList<QByteArray> champs = ChampsDeGroupe(donnees);
    for (qsizetype k = 0; k < champs.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        const QString v = cp1252::decoder(champs[k]);
        switch (numero) {
        case 60: {
            QString* f[] = {&c.VersionSSV, &c.VersionGALSS, &c.VersionPSS};
            if (i <= 3) *f[i - 1] = v;
            break;
        }
        case 61: {
            QString* f[] = {&c.ConstructeurLecteur, &c.TypeLecteur, &c.NoSerieLecteur, &c.SystemeExploitation,
                            &c.NbLogicielsLecteur};
            // Field 6 goes to index 0 and field 17 to index 11, the last slot; the tests on the
            // rank keep a longer group from writing past the array.
            if (i <= 5)
                *f[i - 1] = v;
            else if (i <= 17)
                c.LogicielsLecteur[static_cast<std::size_t>(i - 6)] = v;
            break;
        }
        case 62: {
            QString* f[] = {&c.VersionDllSSV, &c.LibelleTablesExternes, &c.VersionTablesExternes,
                            &c.NbTablesDestinataires};
            if (i <= 4)
                *f[i - 1] = v;
            else if (i <= 103)
                c.TablesDestinataires[static_cast<std::size_t>(i - 5)] = v;
            break;
        }
        case 63: {
            QString* f[] = {&c.VersionGalss63, &c.VersionGalssServeur, &c.VersionGalssClient,
                            &c.VersionGalssInfo};
            if (i <= 4) *f[i - 1] = v;
            break;
        }
        }
    }
}

int CompteConfiguration(const QString& champ) {
    const double n = NombreEnTete(champ);
    // Negated so that NaN gives 0 as well.
    if (!(n > 0)) return 0;
    // The cap comes before the conversion, so a huge value never reaches lround; 2.6 gives 3.
    return n > 1e6 ? 1000000 : static_cast<int>(std::lround(n));
}
