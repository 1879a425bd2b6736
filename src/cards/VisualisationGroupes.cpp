/*
 * Builds the viewer's text from a group buffer. GroupesAAfficher cuts the buffer into groups and
 * fields; TexteGroupesInformation then walks them in order, taking each title from TitreGroupe and
 * decoding the short values from Windows-1252. The field counter is shared by all the groups, so a
 * field's number depends on everything before it.
 */
#include "cards/VisualisationGroupes.h"

#include "foundation/CodageGroupes.h"
#include "foundation/Cp1252.h"

#include <utility>

namespace {

const std::pair<int, const char*> kTitres[] = {
    {1, "Titulaire carte PS"},
    {2, "Situation PS"},
    {3, "Données consultation droits Vorara"},
    {4, "Données assuré"},
    {40, "Données assuré"},
    {5, "Données bénéficiaire"},
    {41, "Données bénéficiaire"},
    {6, "Caractéristiques LOT"},
    {7, "FSE formatée"},
    {8, "Caractéristiques de mise en lot"},
    {9, "Lot de FSE formatées"},
    {10, "Caractéristiques fichier"},
    {11, "Lot formaté"},
    {12, "Informations fichier"},
    {13, "Identification lot"},
    {14, "Caractéristiques émetteur"},
    {20, "Entête fichier"},
    {21, "Fin fichier"},
    {30, "ARL NOEMIE"},
    {31, "ARL de lot traduit"},
    {50, "Logiciel lecteur"},
    {60, "Entête configuration"},
    {61, "Configuration lecteur"},
    {62, "Composants SSV"},
    {63, "Composants GALSS"},
    {100, "Données de chiffrement"},
    {1110, "Identification FSE"},
    {1120, "Professionnel de santé"},
    {1130, "Données médico-administratives bénéficiaire"},
    {1140, "Structure médicale"},
    {1150, "Remplaçant"},
    {1211, "Prescription"},
    {1212, "Prescription"},
    {1213, "Prescription"},
    {1220, "Arrêt de travail prescrit"},
    {1310, "Organisme AMO"},
    {1321, "Organisme complémentaire"},
    {1322, "Organisme mutualiste"},
    {1410, "Cadre de remboursement"},
    {1420, "Pièce justificative"},
    {1430, "Appareillage"},
    {1511, "Nature assurance (Maladie)"},
    {1512, "Nature assurance (Maternité)"},
    {1513, "Nature assurance (AT)"},
    {1610, "Prestation"},
    {1620, "Prestation IFD"},
    {1630, "Prestation IK"},
    {1710, "Prestation détaillée NABM"},
    {1720, "Prestation détaillée CIP"},
    {1810, "RMO"},
    {1820, "Exonération TM"},
    {1830, "DMT-MT"},
    {1840, "Entente préalable"},
    {1850, "Renouvellement"},
    {1860, "Dent traitée"},
    {1870, "Exécutant"},
    {1910, "Total FSE"},
};

const QString kFinLigne = QStringLiteral("\r\n");

} // namespace

QString TitreGroupe(qint64 numero) {
    // The table is not in strict numeric order (40 follows 4), so it is scanned from the start; a
    // number entered twice would show its first title.
    for (const auto& [n, titre] : kTitres)
        if (n == numero) return QString::fromUtf8(titre);
    return {};
}

QString TexteGroupesInformation(const QByteArray& tampon) {
    const auto affichage =
        groupes::GroupesAAfficher({tampon.constData(), static_cast<std::size_t>(tampon.size())});
    QString texte;
    int compteur = 0;
    for (const auto& g : affichage.groupes) {
        // The title is written along with the first field, so a group without fields leaves no
        // line at all.
        bool premier = true;
        for (const auto v : g.champs) {
            ++compteur;
            if (premier) {
                texte += QStringLiteral("< Groupe ") + QString::number(g.numero) + QStringLiteral(" > ") +
                         TitreGroupe(g.numero) + kFinLigne;
                premier = false;
            }
            // Field 26 is 1A in hexadecimal: "0001A" cut to its last three characters gives "01A".
            texte += QStringLiteral("Champ N° ") +
                     (QStringLiteral("000") + QString::number(compteur, 16).toUpper()).right(3) +
                     QStringLiteral(": ");
            const QByteArray valeur(v.data(), static_cast<qsizetype>(v.size()));
            // A value of 80 bytes is still shown in full, one of 81 becomes "(...81 octets...)"; a
            // whole software file in group 50 thus takes one line.
            if (valeur.size() > 80) {
                texte +=
                    QStringLiteral("(...") + QString::number(valeur.size()) + QStringLiteral(" octets...)");
            } else {
                texte += cp1252::decoder(valeur);
                // Only a lone byte can be a binary value; 255 makes other lengths fail the next
                // test. A byte of 3 gets " => Valeur Binaire 3", while the digit "3" has code 51
                // and gets nothing. Without the unsigned cast, bytes from 0x80 up could turn
                // negative and pass.
                const auto code = valeur.size() == 1 ? static_cast<unsigned char>(valeur[0]) : 255;
                if (code <= 8) texte += QStringLiteral(" => Valeur Binaire ") + QString::number(code);
            }
            texte += kFinLigne;
        }
        if (g.termine) texte += kFinLigne;
    }
    if (texte.isEmpty()) texte = QStringLiteral("Pas de données à afficher...") + kFinLigne;
    return texte;
}
