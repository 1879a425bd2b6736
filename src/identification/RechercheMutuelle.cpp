/*
 * Finds the contract type, rule and label linked to an organism number, asking the group base
 * first and the dictionary second. In each base the number is brought to ten characters and sought
 * through the table's index; if no link of that number admits the discipline, the rows holding
 * masks are tried one by one. Both passes filter rows through the same discipline list test and
 * build their result from the current row, so the second contract's date rule applies alike to
 * exact numbers and masks.
 */
#include "identification/RechercheMutuelle.h"

#include "foundation/Dates.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"

namespace {

const QString kTable = QStringLiteral("AMC_Organismes");

QString Source(bool baseGroupe) {
    return baseGroupe ? QStringLiteral(" (données saisies par le PS)") : QStringLiteral(" (dictionnaire)");
}

// A date stored as the base writes it, or typed the French way.
std::optional<QDate> DateLien(const db::Valeur& v) {
    // A null, like a text that neither format can read, gives no date; LireLien then keeps the
    // first contract and rule.
    if (v.estNul()) return std::nullopt;
    if (v.sorte() == db::Valeur::Sorte::Date) return v.date().date();
    const QString t = v.texte().trimmed();
    QDate d = db::dateDepuisTexte(t).date();
    if (!d.isValid()) d = LireDateAuFormat(t, FormatDate::JJMMAAAA);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The recordset must stand on a row, since the fields are read from the current one.
LienMutuelle LireLien(const db::Recordset& rs, const QDate& dateReference) {
    LienMutuelle lien;
    lien.TypeContrat = rs.champ(QStringLiteral("Type Contrat")).texte();
    lien.CodeRegle = static_cast<std::int16_t>(rs.champ(QStringLiteral("Code Regle")).entier());
    lien.Libelle = rs.champ(QStringLiteral("Libelle")).texte();
    // The second contract and rule replace the first from their date on,
    // that date included.
    const auto application = DateLien(rs.champ(QStringLiteral("Date application")));
    if (application && *application <= dateReference) {
        lien.TypeContrat = rs.champ(QStringLiteral("Type Contrat2")).texte();
        const db::Valeur regle2 = rs.champ(QStringLiteral("Code Regle2"));
        // A null second rule leaves the first in force, whereas the contract type above is
        // replaced in every case once the date is reached.
        if (!regle2.estNul()) lien.CodeRegle = static_cast<std::int16_t>(regle2.entier());
    }
    return lien;
}

bool Admis(const db::Recordset& rs, std::int16_t specialite) {
    return SpecialiteDansListe(specialite, rs.champ(QStringLiteral("Specialite")).texte());
}

} // namespace

bool SpecialiteDansListe(std::int16_t specialite, const QString& liste) {
    if (liste.trimmed().isEmpty()) return true;
    // Two digits between separators keep one code from matching inside another: 1 is sought as
    // "@01@" and 18 as "@18@".
    const QString cle = u'@' + QString::number(specialite).rightJustified(2, u'0') + u'@';
    const bool exclusion = liste.startsWith(u'-');
    // The result is the presence of the code, inverted for an exclusion list. With "-@01@",
    // discipline 1 is found and refused (true != true), while 18 is not found and is admitted
    // (false != true).
    return liste.contains(cle) != exclusion;
}

QString AppliquerMasqueNumero(const QString& numero, const QString& masque) {
    // Both strings must line up from the left, place by place. The mask "12." becomes
    // "000000012.", whose last place takes the 5 of "0000000125" and so gives that number back.
    const QString m = masque.size() > 10 ? masque.left(10) : masque.rightJustified(10, u'0');
    QString resultat = m;
    for (qsizetype i = 0; i < m.size(); ++i)
        if (m.at(i) == u'.') resultat[i] = i < numero.size() ? numero.at(i) : QChar(u' ');
    return resultat;
}

std::optional<LienMutuelle> RechercheMutuelleBase(const db::Base& base, bool baseGroupe,
                                                  dialogues::Dialogues& ihm, const QString& numero,
                                                  const CritereMutuelle& critere) {
    if (numero.isEmpty() || numero.size() > 10) return std::nullopt;
    const QString n = NoAMCSur10(numero);

    db::Recordset table;
    db::Erreur e = base.ouvrirTable(kTable, table);
    if (e.ok()) e = table.definirIndex(QStringLiteral("Index"));
    // The seek works on the index chosen just before, so the order of these three calls matters;
    // the first error skips the rest.
    if (e.ok()) e = table.chercher(QStringLiteral("="), {n});
    // A read error ends the search in this base, masks included. The caller gets the same nullopt
    // as for a number without a link.
    if (e.echec()) {
        if (!critere.silencieux)
            ihm.information(QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                                QStringLiteral(" pendant l'accès à la table 'AMC_Organismes'") +
                                Source(baseGroupe) + QStringLiteral("\r\n") + e.description,
                            QStringLiteral("Erreur"), dialogues::Icone::Exclamation);
        return std::nullopt;
    }
    // Of the links of one number, the first in order that admits the
    // professional's discipline.
    if (!table.aucuneCorrespondance()) {
        // Links of one number follow each other in index order, so the walk ends at the first
        // different number. Leaving the loop without an admitted link still leads on to the masks.
        for (; table.courant(); table.suivant()) {
            if (table.champ(QStringLiteral("No Mutuelle")).texte().compare(n, Qt::CaseInsensitive) != 0)
                break;
            if (Admis(table, critere.specialite)) return LireLien(table, critere.dateReference);
        }
    }
    table.fermer();
    if (!critere.masques) return std::nullopt;

    // Masks in descending order: "." sorts before the digits, so of two
    // masks that part where one has a digit, the more specific comes first.
    db::Recordset masques;
    e = base.ouvrirRequete(QStringLiteral("SELECT * FROM AMC_Organismes WHERE [No Mutuelle] LIKE '%.%' "
                                          "ORDER BY [No Mutuelle] DESC, [No Ordre] ASC"),
                           {}, masques, db::TypeRecordset::Snapshot);
    if (e.echec()) {
        if (!critere.silencieux)
            ihm.information(QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                                QStringLiteral("\r\n") + e.description,
                            QStringLiteral("Recherche de N° mutuelle dans la table 'AMC_Organismes'") +
                                Source(baseGroupe),
                            dialogues::Icone::Exclamation);
        return std::nullopt;
    }
    for (; masques.courant(); masques.suivant()) {
        // A mask fits when filling its dots from the number gives the number back unchanged: each
        // of its other characters must then equal the number's at the same place.
        if (AppliquerMasqueNumero(n, masques.champ(QStringLiteral("No Mutuelle")).texte()) == n &&
            Admis(masques, critere.specialite))
            return LireLien(masques, critere.dateReference);
    }
    return std::nullopt;
}

std::optional<LienMutuelle> RechercheMutuelle(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                                              const QString& numero, const CritereMutuelle& critere) {
    // The flag only chooses the source named in messages. An unreadable group base also leads on
    // to the dictionary.
    if (auto lien = RechercheMutuelleBase(bases.BaseGroupe, true, ihm, numero, critere)) return lien;
    return RechercheMutuelleBase(bases.BaseDico, false, ihm, numero, critere);
}
