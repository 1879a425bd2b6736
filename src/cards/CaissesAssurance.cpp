/*
 * Finds, for an insurance office given by its scheme, office and centre codes, its name or the
 * recipient and computing centre of its care sheets. Both searches can read Organismes with the
 * key built by Cle. The name comes from the table first, with a fixed text as fallback for the
 * test office; the routing applies its fixed rules first and reads the table only for schemes that
 * have none. A table error counts as nothing found.
 */
#include "cards/CaissesAssurance.h"

#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "foundation/Nombres.h"
#include "platform/db/TableParCle.h"

#include <array>

namespace {

const QString kTable = QStringLiteral("Organismes");

// A code read as a number, as the old conversion rounded it into 16 bits.
int Nombre(const QString& texte) {
    return static_cast<int>(NombreEnTete(texte).entierBorne(-32768, 32767, Arrondi::DemiPair));
}

QList<db::Valeur> Cle(const QString& regime, const QString& caisse, const QString& centre) {
    const QString reg = FormatZeros(regime, 2);
    // Schemes 01 and 02 are looked up without their centre: scheme 01, office 751, centre 1234
    // gives the key 01, 751, 0000.
    const bool sansCentre = reg == u"01" || reg == u"02";
    return {reg, FormatZeros(caisse, 3), sansCentre ? QStringLiteral("0000") : FormatZeros(centre, 4)};
}

void AvertirTable(ContexteExecution& ctx, const db::Erreur& e) {
    ctx.ihm().information(QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                              QStringLiteral(" pendant l'accès à la table Organismes\r\n") + e.description,
                          QStringLiteral("Lecture table Organismes"), dialogues::Icone::Exclamation);
}

// The codes are compared as numbers, so leading zeros do not matter, and the scheme plays no part.
bool EstCaisseTest(const QString& caisse, const QString& centre) {
    return Nombre(caisse) == 349 || Nombre(centre) == 349 || Nombre(centre) == 3490;
}

constexpr std::array<int, 7> kCaissesRoutees = {751, 781, 911, 921, 931, 941, 951};
bool EstRoutee(int caisse) {
    for (int c : kCaissesRoutees)
        if (c == caisse) return true;
    return false;
}

} // namespace

QString LireNomCaisse(ContexteExecution& ctx, const QString& regime, const QString& caisse,
                      const QString& centre) {
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e = db::lireLigneParCle(ctx.bases.BaseDico, kTable, Cle(regime, caisse, centre),
                                             {QStringLiteral("Nom Caisse")}, ligne);
    // A ConversionType error is passed over without a message, and the name then stays empty as
    // for an absent row.
    if (e.echec() && e.numero != db::code::ConversionType) AvertirTable(ctx, e);
    QString nom = ligne ? ligne->front().texte() : QString();
    // A name stored in the table wins over the fixed text, which also serves when the read failed.
    if (nom.isEmpty() && EstCaisseTest(caisse, centre)) nom = QStringLiteral("Caisse de test (CNDA)");
    return nom;
}

bool RechercheDestinataire(ContexteExecution& ctx, const QString& regime, const QString& caisse,
                           const QString& centre, QString& destinataire, QString& centreInfo) {
    // Cleared before any test, so that each return of false leaves both texts empty.
    destinataire.clear();
    centreInfo.clear();
    if (regime.isEmpty() || caisse.isEmpty() || centre.isEmpty()) return false;
    const int reg = Nombre(regime), off = Nombre(caisse), cen = Nombre(centre);
    // Must come before the rule of scheme 1, which would give the same recipient 999 but the
    // centre 000.
    if (reg == 1 && off == 999 && cen == 9999) {
        destinataire = centreInfo = QStringLiteral("999");
        return true;
    }
    // Also ahead of the scheme rules: office 349 under scheme 4 goes to 349, not to 110.
    if (EstCaisseTest(caisse, centre)) {
        destinataire = QStringLiteral("349");
        centreInfo = QStringLiteral("000");
        return true;
    }
    const QString off3 = FormatZeros(off, 3);
    QString d;
    bool regle = true;
    switch (reg) {
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15:
    case 16:
    case 80:
    case 90:
    case 92:
        d = caisse;
        break;
    case 2:
        // An office ending in 5 is addressed to the one ending in 1: 125 gives 121, while 126
        // stays 126.
        d = off3.size() == 3 && off3.at(2) == u'5' ? off3.left(2) + u'1' : off3;
        break;
    case 4:
        d = QStringLiteral("110");
        break;
    case 12:
        d = QStringLiteral("001");
        break;
    case 91:
        d = (off == 751 && cen == 501) ? QStringLiteral("999") : caisse;
        break;
    case 93:
        // For a routed office the last three digits of the centre name the recipient: office 751
        // with centre 4512 gives 512, while office 123 gives 123 whatever its centre.
        d = EstRoutee(off) ? centre.right(3) : off3;
        break;
    case 94:
        // As for scheme 93, except that centre 511 is sent to 514.
        d = EstRoutee(off) ? (cen == 511 ? QStringLiteral("514") : centre.right(3)) : off3;
        break;
    case 95:
    case 96:
        d = EstRoutee(off) ? QStringLiteral("751") : off3;
        break;
    default:
        // No rule for this scheme: the table decides below.
        regle = false;
    }
    if (regle) {
        destinataire = d;
        centreInfo = QStringLiteral("000");
        return true;
    }
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e =
        db::lireLigneParCle(ctx.bases.BaseDico, kTable, Cle(regime, caisse, centre),
                            {QStringLiteral("Code Destinataire"), QStringLiteral("Code Centre Info")}, ligne);
    if (e.echec()) {
        if (e.numero != db::code::ConversionType) AvertirTable(ctx, e);
        return false;
    }
    if (!ligne) return false;
    destinataire = FormatZeros((*ligne)[0].texte(), 3);
    centreInfo = FormatZeros((*ligne)[1].texte(), 3);
    return true;
}
