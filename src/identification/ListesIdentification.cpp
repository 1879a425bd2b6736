/*
 * Fills the lists of codes that the identification window shows, from the dictionary, from the
 * group base for some rules, or from fixed rows. A loader empties its list, opens its source and
 * appends a label and a number for the rows it keeps; a row is then selected through the list's
 * own methods. Codes stored as text become whole numbers on the way in, and management codes have
 * a conversion in both directions because some begin with a letter. A source that cannot be opened
 * is shown to the user here and given to the caller as false.
 */
#include "identification/ListesIdentification.h"

#include "platform/db/Moteur.h"
#include "platform/dialogs/Dialogues.h"

#include <functional>

namespace {

void Avertir(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& titre) {
    ihm.information(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral("\r\n") +
                        e.description,
                    titre, dialogues::Icone::Exclamation);
}

// A code read as a whole number; 0 when it is not one.
std::int32_t Nombre(const QString& texte) {
    // The text must be a number as a whole: "012" gives 12, "12A" gives 0. It is read on 64 bits
    // first, so that "3000000000" gives 0 instead of being cut to an unrelated 32-bit number.
    bool ok = false;
    const qlonglong n = texte.trimmed().toLongLong(&ok);
    return ok && n >= INT32_MIN && n <= INT32_MAX ? static_cast<std::int32_t>(n) : 0;
}

// Each row of a recordset already open, in its order, through `ajouter`.
template <class F> void Parcourir(db::Recordset& rs, F ajouter) {
    for (rs.premier(); rs.courant(); rs.suivant())
        ajouter(rs);
}

// Gives true even when no row was kept. It does not empty the list, which lets ChargeReglesAMC run
// it twice on the same one.
bool ChargerTable(const db::Base& base, const QString& table, dialogues::Dialogues& ihm, const QString& titre,
                  const std::function<void(db::Recordset&)>& ajouter) {
    db::Recordset rs;
    if (const db::Erreur e = base.ouvrirTable(table, rs); e.echec()) {
        Avertir(ihm, e, titre);
        return false;
    }
    Parcourir(rs, ajouter);
    return true;
}

} // namespace

// The selection goes with the rows: an index kept after the clearing would point at a row that is
// gone, and valeurChoisie does not check the upper bound.
void ListeCodes::vider() {
    lignes.clear();
    selection = -1;
    texteAffiche.clear();
}

void ListeCodes::ajouter(const QString& libelle, std::int32_t valeur) {
    lignes.append({libelle, valeur});
}

int ListeCodes::indexParValeur(std::int32_t valeur) const {
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).valeur == valeur) return i;
    return -1;
}

void ListeCodes::choisir(int index) {
    // An index outside the rows counts as none, so the -1 that indexParValeur gives for an unknown
    // value can be passed straight in.
    selection = index >= 0 && index < lignes.size() ? index : -1;
    texteAffiche = selection >= 0 ? lignes.at(selection).libelle : QString();
}

void ListeCodes::afficherTexte(const QString& texte) {
    // With a text that is not empty the selection stays, so valeurChoisie still gives the row's
    // value while the list shows something else.
    if (texte.isEmpty()) return choisir(-1);
    texteAffiche = texte;
}

std::int32_t ListeCodes::valeurChoisie() const {
    return selection >= 0 ? lignes.at(selection).valeur : -1;
}

std::int32_t ValeurCodeGestion(const QString& code) {
    // The first character decides the form: "T2" gives 84 * 100 + 2 = 8402. A second character
    // that is missing or no digit counts as 0, so "T" gives 8400.
    if (code.isEmpty()) return 0;
    const QChar premier = code.at(0);
    if (premier.isDigit()) return Nombre(code);
    const QChar second = code.size() > 1 ? code.at(1) : QChar();
    return premier.unicode() * 100 + (second.isDigit() ? second.digitValue() : 0);
}

QString CodeGestionDeValeur(std::int32_t valeur) {
    // Two-digit codes stay under 100 and letter codes lie far above, so 100 separates the two
    // forms. 8402 splits into 84, the letter T, and 2.
    if (valeur >= 100) return QChar(static_cast<char16_t>(valeur / 100)) + QString::number(valeur % 100);
    return QString::number(valeur).rightJustified(2, u'0');
}

QString CodesGestionAutorises(int regime) {
    switch (regime) {
    case 2:
        return QStringLiteral("A1-A2-A3-A4-A5");
    case 3:
        return QStringLiteral("N1-N2-N3-N5-N6");
    case 4:
        return QStringLiteral("04");
    case 5:
        return QStringLiteral("T1-T2");
    case 7:
        return QStringLiteral("M1-M2");
    default:
        return QStringLiteral("10-11-12-13-18-20-23-24-25-29-34-40-70-85-86-87-89-90");
    }
}

bool ChargeRegimes(const db::Base& dico, dialogues::Dialogues& ihm, ListeCodes& liste) {
    liste.vider();
    return ChargerTable(dico, QStringLiteral("Code Régime"), ihm,
                        QStringLiteral("Lecture de la table des régimes"), [&](db::Recordset& rs) {
                            liste.ajouter(rs.champ(QStringLiteral("Libellé")).texte(),
                                          Nombre(rs.champ(QStringLiteral("Code")).texte()));
                        });
}

bool ChargeCodesGestion(const db::Base& dico, dialogues::Dialogues& ihm, ListeCodes& liste, int regime) {
    liste.vider();
    const QString autorises = CodesGestionAutorises(regime);
    return ChargerTable(dico, QStringLiteral("Code Gestion"), ihm,
                        QStringLiteral("Lecture des codes de gestion"), [&](db::Recordset& rs) {
                            const QString code = rs.champ(QStringLiteral("Code")).texte();
                            // The empty code is tested first because any text contains the empty
                            // one, which would let such a row in.
                            if (code.isEmpty() || !autorises.contains(code)) return;
                            liste.ajouter(rs.champ(QStringLiteral("Libellé")).texte(),
                                          ValeurCodeGestion(code));
                        });
}

bool ChargeOrganismesAMO(const db::Base& dico, dialogues::Dialogues& ihm, ListeCodes& liste, int regime) {
    liste.vider();
    db::Recordset rs;
    // The regime is a bound value: a typed code never becomes SQL.
    const db::Erreur e = dico.ouvrirRequete(
        QStringLiteral("SELECT * FROM Organismes WHERE [Code Regime] = ? ORDER BY [Nom Caisse]"),
        {QString::number(regime).rightJustified(2, u'0')}, rs, db::TypeRecordset::Snapshot);
    if (e.echec()) {
        Avertir(ihm, e, QStringLiteral("Lecture des organismes AMO"));
        return false;
    }
    // The value joins the digits of the office and the centre: "101" and "0020" give 1010020.
    Parcourir(rs, [&](db::Recordset& r) {
        liste.ajouter(r.champ(QStringLiteral("Nom Caisse")).texte(),
                      Nombre(r.champ(QStringLiteral("Code Caisse")).texte() +
                             r.champ(QStringLiteral("Code Centre")).texte()));
    });
    return true;
}

bool ChargeQualitesBeneficiaire(const db::Base& dico, dialogues::Dialogues& ihm, ListeCodes& liste) {
    liste.vider();
    return ChargerTable(dico, QStringLiteral("Qualité"), ihm,
                        QStringLiteral("Lecture des qualités de bénéficiaire"), [&](db::Recordset& rs) {
                            liste.ajouter(rs.champ(QStringLiteral("Libellé")).texte(),
                                          Nombre(rs.champ(QStringLiteral("Code")).texte()));
                        });
}

void AfficheTypeImmatriculation(ListeCodes& liste) {
    liste.vider();
    // The value is the character code of the letter, 65 for A and 66 for B.
    liste.ajouter(QStringLiteral("Immatriculation de l'assuré"), u'A');
    liste.ajouter(QStringLiteral("Immatriculation du bénéficiaire"), u'B');
}

bool ChargeReglesAMC(const db::Base& dico, const db::Base& groupe, dialogues::Dialogues& ihm,
                     ListeCodes& liste) {
    liste.vider();
    const auto moitie = [&](const db::Base& base, const QString& prefixe, const QString& titre) {
        return ChargerTable(base, QStringLiteral("AMC_Liste_REGLES"), ihm, titre, [&](db::Recordset& rs) {
            liste.ajouter(prefixe + rs.champ(QStringLiteral("Libelle Regle")).texte(),
                          static_cast<std::int32_t>(rs.champ(QStringLiteral("Code Regle")).entier()));
        });
    };
    // Both halves run before their results are combined: a direct && between the calls would skip
    // the professional's rules when the dictionary's fail. If both hold the same code,
    // indexParValeur finds the dictionary's row, added first.
    const bool dictionnaire =
        moitie(dico, QString(), QStringLiteral("Lecture des règles de calcul AMC du dictionnaire"));
    const bool professionnel = moitie(groupe, QStringLiteral("(*) "),
                                      QStringLiteral("Lecture des règles de calcul AMC saisies par le PS"));
    return dictionnaire && professionnel;
}
