/*
 * Prints a small text file on one page. ImprimerTicketCB reads the bytes, lignesDe decodes and
 * splits them, PlacerTicketCB gives the lines their rows and columns, and the page goes out in the
 * caller's font or the default one. The current printer's name belongs to the caller: it is
 * changed for the print and then restored.
 */
#include "cardpayment/TicketCB.h"

#include "common/FichierBorne.h"
#include "foundation/Cp1252.h"
#include "printing/Impressions.h"

namespace {

const QString kPoliceParDefaut = QStringLiteral("Courier");
constexpr std::int16_t kTailleParDefaut = 8;
// From the left edge: one centimetre; the second copy, two centimetres
// right of the middle.
constexpr int kMarge = 567;
constexpr int kDecalageMilieu = 1134;

QStringList lignesDe(const QByteArray& octets) {
    QString texte = cp1252::decoder(octets);
    // CR LF is replaced first. The other way round, it would become two line ends and add an empty
    // line, which takes two rows on the page.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(u'\r', u'\n');
    QStringList lignes = texte.split(u'\n');
    // The last line's end starts no line of its own.
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    return lignes;
}

} // namespace

QList<impression::PageTexte::Texte> PlacerTicketCB(const QStringList& lignes, bool duplicata) {
    QList<impression::PageTexte::Texte> textes;
    // With "A", "" and "B", A lands on row 2, the empty line moves the row from 3 to 5, and B
    // lands on row 5.
    int rang = 2;
    for (const QString& ligne : lignes) {
        if (ligne.isEmpty()) {
            rang += 2;
            continue;
        }
        textes.append({rang, 0, ligne});
        if (duplicata) textes.append({rang, 1, ligne});
        ++rang;
    }
    return textes;
}

bool SelectionnerImprimanteTicket(QString& courante, const QString& nom) {
    // Records separated by the character of code 2, their fields (device,
    // driver, port) by the character of code 1.
    for (const QString& enregistrement : ListeImprimantes().split(QChar(2), Qt::SkipEmptyParts)) {
        if (enregistrement.section(QChar(1), 0, 0) == nom) {
            courante = nom;
            return true;
        }
    }
    return false;
}

bool ImprimerTicketCB(QString& courante, const QString& chemin, bool duplicata, QString& imprimante,
                      QString& police, std::int16_t& taille) {
    const std::optional<QByteArray> octets =
        LireFichierBorne(chemin, kTailleMaxTicket, nullptr, Liens::Refuses);
    if (!octets) return false;
    const QString precedente = courante;
    // False for an empty or uninstalled name: the ticket then goes to the current printer and
    // there is nothing to restore.
    const bool choisie = !imprimante.isEmpty() && SelectionnerImprimanteTicket(courante, imprimante);
    if (police.isEmpty()) police = kPoliceParDefaut;
    if (taille == 0) taille = kTailleParDefaut;
    impression::PageTexte page;
    page.imprimante = courante;
    page.police = police;
    page.taille = taille;
    page.policeRepli = kPoliceParDefaut;
    page.tailleRepli = kTailleParDefaut;
    page.marge = kMarge;
    page.decalageMilieu = kDecalageMilieu;
    page.textes = PlacerTicketCB(lignesDe(*octets), duplicata);
    const bool envoyee = impression::ImprimerPage(page);
    if (choisie) courante = precedente;
    return envoyee;
}
