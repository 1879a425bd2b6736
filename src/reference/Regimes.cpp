/*
 * Lists, checks, stores and deletes regimes in the dictionary base. CodeRegimeStocke gives the key
 * form under which ExisteCodeRegime searches and EnregistrerRegime writes, so a change to it must
 * suit the rows already stored. Both writing functions open a write transaction, work on one
 * recordset, close it and leave the commit or rollback to terminer.
 */
#include "reference/Regimes.h"

#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"

#include <QRegularExpression>

QString CodeRegimeStocke(const QString& code) {
    const QString t = code.trimmed();
    // Only a lone digit is padded: " 5 " gives "05", while "A" or "12" comes back as typed.
    if (t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9') return u'0' + t;
    return code;
}

bool CodeRegimeSaisiValide(const QString& code) {
    static const QRegularExpression forme(QStringLiteral("^[0-9A-Za-z]{1,2}$"));
    const QString t = code.trimmed();
    // Both spellings of zero are refused because "0" would be stored as "00".
    return forme.match(t).hasMatch() && t != u"0" && t != u"00";
}

db::Erreur ListeRegimes(const db::Base& dico, QStringList& lignes) {
    lignes.clear();
    db::Recordset rs;
    if (db::Erreur e = db::ouvrirSurCle(dico, kTableCodesRegimes, rs); e.echec()) return e;
    const auto texte = [&rs](const QString& champ) {
        const db::Valeur v = rs.champ(champ);
        return v.estNul() ? QString() : v.texte();
    };
    for (rs.premier(); !rs.finFichier(); rs.suivant())
        lignes << texte(QStringLiteral("Code")) + u'\t' + texte(QStringLiteral("Libellé")) + u'\t' +
                      texte(QStringLiteral("Type Destinataire"));
    return {};
}

bool ExisteCodeRegime(const db::Base& dico, const QString& code) {
    db::Recordset rs;
    // A failed search also answers false, so false does not prove that the code is free.
    return db::chercherParCle(dico, kTableCodesRegimes, {CodeRegimeStocke(code)}, rs).ok() &&
           !rs.aucuneCorrespondance();
}

namespace {

// Ends the open transaction: commits when the work succeeded, and rolls back after a failed step
// or a failed commit. The error returned is the one that caused the rollback.
db::Erreur terminer(db::BasesOuvertes& bases, db::Erreur e) {
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.echec()) bases.espace.annulerTransaction();
    return e;
}

} // namespace

db::Erreur EnregistrerRegime(db::BasesOuvertes& bases, const QString& code, const QString& libelle,
                             const QString& typeDestinataire) {
    if (db::Erreur e = bases.espace.commencerTransactionEcriture({&bases.BaseDico}); e.echec()) return e;
    const QString cle = CodeRegimeStocke(code);
    db::Recordset rs;
    db::Erreur e = db::chercherParCle(bases.BaseDico, kTableCodesRegimes, {cle}, rs);
    const bool nouveau = e.ok() && rs.aucuneCorrespondance();
    if (e.ok()) e = nouveau ? rs.ajouter() : rs.modifier();
    // The key is set on a new row only; an existing row was found by it.
    if (e.ok() && nouveau) e = rs.definir(QStringLiteral("Code"), cle);
    if (e.ok()) e = rs.definir(QStringLiteral("Libellé"), libelle);
    if (e.ok()) e = rs.definir(QStringLiteral("Type Destinataire"), typeDestinataire);
    if (e.ok()) e = rs.miseAJour();
    rs.fermer();
    return terminer(bases, e);
}

db::Erreur SupprimerRegime(db::BasesOuvertes& bases, const QString& code) {
    if (db::Erreur e = bases.espace.commencerTransactionEcriture({&bases.BaseDico}); e.echec()) return e;
    db::Recordset rs;
    db::Erreur e = db::chercherParCle(bases.BaseDico, kTableCodesRegimes, {code.trimmed()}, rs);
    // A code without a row is no error: nothing is deleted and the empty transaction is committed.
    if (e.ok() && !rs.aucuneCorrespondance()) e = rs.supprimer();
    rs.fermer();
    return terminer(bases, e);
}
