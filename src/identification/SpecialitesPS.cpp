/*
 * Builds the lists of codes to choose from and checks the form of identification numbers. The
 * lists read from the dictionary share one table walk, which reports a failed opening and hands
 * code and label to a small function that shapes the row; the conventional codes come instead from
 * constants chosen by the discipline's family. Rows read from the dictionary are appended to the
 * caller's list, so a false answer can still leave rows in it. The number checks use the context
 * for their message boxes only.
 */
#include "identification/SpecialitesPS.h"

#include "common/ContexteExecution.h"
#include "common/ZonesTarifaires.h"
#include "foundation/Cles.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/TableParCle.h"

namespace {

// Opens a code table of the dictionary in key order and hands each row's
// code and label to `ligne`. A table that cannot be opened gets one warning
// box; the answer is false then and when a row could not be read (that row
// skipped).
template <typename F>
bool ParcourirTableCodes(ContexteExecution& ctx, const QString& table, const QString& titre, F ligne) {
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseDico, table, rs);
    if (e.echec()) {
        ctx.ihm().information(QStringLiteral("Erreur %1 lors de l'accès à la table '%2'.\r\n%3")
                                  .arg(e.numero)
                                  .arg(table, e.description),
                              titre, dialogues::Icone::Exclamation);
        return false;
    }
    // Remembers a skipped row while the walk goes on: one unreadable row costs its own entry, not
    // the rest of the list, yet the answer still ends up false.
    bool complet = true;
    // Declared outside the loop because the last move's outcome counts in the answer: a failed
    // move ends the walk early and gives false, without a box.
    db::Erreur m = rs.premier();
    for (; m.ok() && rs.courant(); m = rs.suivant()) {
        db::Valeur code;
        db::Valeur libelle;
        if (rs.lire(QStringLiteral("Code"), code).echec() ||
            rs.lire(QStringLiteral("Libellé"), libelle).echec()) {
            complet = false;
            continue;
        }
        ligne(code.texte(), libelle.texte());
    }
    return complet && m.ok();
}

// A code read as a number, as the tables store "05" or "5".
std::int32_t CodeNumerique(const QString& code) {
    // Decimals are cut off, and a code that gives no value becomes 0, which a caller cannot tell
    // from a real code 0.
    return static_cast<std::int32_t>(ConvertirEnNombre(code).aLEchelle(0, Arrondi::VersZero).value_or(0));
}

} // namespace

// The order of each list is the order of the rows handed back. A family without a branch here
// gives an empty list.
QStringList ChargeListeCodesConventionnels(std::int32_t specialite, bool sansSalarie) {
    const QString conventionne = QStringLiteral("1\tConventionné");
    const QString nonConventionne = QStringLiteral("0\tNon conventionné");
    const QString depassements = QStringLiteral("2\tConventionné dépassements permanents");
    const QString libres = QStringLiteral("3\tConventionné honoraires libres");
    const QString famille = FamillePS(specialite);
    QStringList l;
    QString salarie;
    if (famille == u"PR1") {
        l = {conventionne, depassements, libres, nonConventionne};
        salarie = QStringLiteral("9\tPS salarié d'établissement ou centre de santé");
    } else if (famille == u"PR2") {
        l = {conventionne, nonConventionne};
        salarie = QStringLiteral("9\tPS salarié d'un centre de santé");
    } else if (famille == u"PR3" || famille == u"AM2") {
        l = {conventionne, nonConventionne};
        salarie = QStringLiteral("9\tPS salarié d'établissement ou centre de santé");
    } else if (famille == u"AM1") {
        l = {conventionne, nonConventionne};
        salarie = QStringLiteral("9\tPS salarié d'établissement, centre santé ou laboratoire");
    } else if (famille == u"LA1") {
        l = {conventionne, nonConventionne};
    } else if (famille == u"LA2") {
        l = {conventionne, depassements, libres, nonConventionne};
    }
    // The salaried row comes last. It stays empty for LA1, LA2 and unnamed families, so
    // `sansSalarie` changes nothing for them.
    if (!salarie.isEmpty() && !sansSalarie) l << salarie;
    return l;
}

bool ChargeListeSpecialites(ContexteExecution& ctx, QStringList& liste) {
    return ParcourirTableCodes(ctx, QStringLiteral("Code Spécialité"),
                               QStringLiteral("Lecture des spécialités"),
                               [&](const QString& code, const QString& libelle) {
                                   // Compared as a number, so "50" and "050" are both left out,
                                   // while the row keeps the code as the table stores it.
                                   if (CodeNumerique(code) != 50) liste << code + u'\t' + libelle;
                               });
}

bool ChargeListeCivilites(ContexteExecution& ctx, QList<ElementListe>& liste) {
    return ParcourirTableCodes(ctx, QStringLiteral("Code Civilité"), QStringLiteral("Lecture des civilités"),
                               [&](const QString& code, const QString& libelle) {
                                   liste << ElementListe{libelle, CodeNumerique(code)};
                               });
}

// The table is named by the caller: the engine opens it by name only, never
// as SQL text.
bool ChargeListeTable(ContexteExecution& ctx, QStringList& liste, const QString& table,
                      const QString& titre) {
    return ParcourirTableCodes(ctx, table, titre, [&](const QString& code, const QString& libelle) {
        liste << code + u'\t' + libelle;
    });
}

std::int16_t VerifNumeroIdentificationPS(ContexteExecution& ctx, const QString& numero) {
    // Has to come first: with exactly 9 characters, the key computed from the first eight and the
    // ninth one read below both exist.
    if (numero.size() != 9 || !EstNumerique(numero)) {
        ctx.ihm().information(QStringLiteral("Le numéro national d'identification n'est pas valide."),
                              QStringLiteral("Problème de saisie"), dialogues::Icone::Critique);
        return 1;
    }
    const QString cle = CleLuhn(numero.left(8));
    // An empty computed key counts as a wrong key rather than as a match.
    if (!cle.isEmpty() && numero.mid(8, 1) == cle) return 0;
    ctx.ihm().information(QStringLiteral("La clef du numéro national d'identification n'est pas Valide."),
                          QStringLiteral("Vérification de la clef"), dialogues::Icone::Critique);
    return 2;
}

bool DroitPrescription(ContexteExecution& ctx, const QString& numero) {
    // A number too short to have a third character, or one whose third character is not a digit,
    // is treated as 0 and so gives the right. A number starting "751" gives it through its 1; one
    // starting "752" brings up the box.
    const QChar c = numero.size() >= 3 ? numero.at(2) : QChar(u'0');
    const int chiffre = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
    if (chiffre == 0 || chiffre == 1 || chiffre == 4 || chiffre == 5) return true;
    ctx.ihm().information(QStringLiteral("Le numéro d'identification '") + numero +
                              QStringLiteral("' n'indique aucun droit à prescription."),
                          QStringLiteral("PS non autorisé à prescrire"), dialogues::Icone::Information);
    return false;
}

QString FormatCodeOrganisme(const QString& code, std::int32_t regime) {
    if (regime == 3) {
        // The code "12" becomes "012" and then "0120" under regime 3, but "0012" under another
        // regime. Without the first padding, regime 3 would give "1200".
        const QString trois = code.size() < 3 ? CadrerTexte(code, 3, 0, '0') : code;
        return CadrerTexte(trois, 4, 1, '0');
    }
    return CadrerTexte(code, 4, 0, '0');
}
