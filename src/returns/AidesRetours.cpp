/*
 * Helpers for processing returns: they update the FSE rows of a lot, recognise a return file by
 * its header and look up a regime's recipient type. Three of the lot updates go through
 * MiseAJourLot(), which first checks that the lot has a sheet and returns an error number, 0
 * meaning success. ReinitialiserLotFSE() runs its statement directly and returns a bool.
 */
#include "returns/AidesRetours.h"

#include "common/EtatRequete.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

#include <QFile>

namespace retours {

namespace {

// 0 when the lot has a sheet; else the error number of that first positioning.
int PositionnementLot(const db::Base& groupe, std::int32_t idLot) {
    // An empty result is turned into the "no current record" code, so callers can tell a lot
    // without sheets from a successful update.
    db::Recordset rs;
    if (const db::Erreur e =
            groupe.ouvrirRequete(QStringLiteral("SELECT No_Facture FROM FSE WHERE IDLot = ?"), {idLot}, rs,
                                 db::TypeRecordset::Snapshot);
        e.echec())
        return e.numero;
    if (const db::Erreur e = rs.premier(); e.echec()) return e.numero;
    return rs.courant() ? 0 : db::code::PasEnregistrementCourant;
}

int MiseAJourLot(const db::Base& groupe, std::int32_t idLot, const QString& affectations,
                 const QList<db::Valeur>& valeurs) {
    // Without this step, an UPDATE that matches no row would pass for a success.
    if (const int code = PositionnementLot(groupe, idLot)) return code;
    QList<db::Valeur> parametres = valeurs;
    // The lot goes last because its placeholder, in the WHERE clause, follows those of the
    // assignments: for MarqueEtatMALot() the parameters are the date, then idLot. affectations is
    // pasted into the SQL text, so variable values belong in valeurs.
    parametres << idLot;
    return groupe.executer(QStringLiteral("UPDATE FSE SET %1 WHERE IDLot = ?").arg(affectations), parametres)
        .numero;
}

} // namespace

QString TexteChamp(const db::Recordset& rs, const QString& nom) {
    const db::Valeur v = rs.champ(nom);
    return v.estNul() ? QString() : v.texte();
}

// The type code is the 62nd and 63rd bytes, hence offset 61 and a read of 63. A file that is
// shorter or cannot be opened gives false.
bool EstFichierNoemieRSP(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray t = f.read(63);
    if (t.size() < 63) return false;
    const QByteArray code = t.mid(61, 2);
    return code == "60" || code == "61" || code == "53" || code == "57";
}

QString TypeDestinataireRegime(const EtatRequete& requete, const Horloge& horloge,
                               const db::BasesOuvertes& bases, const QString& code) {
    EcrireTrace(requete, horloge, QStringLiteral("Recherche Type Destinataire du regime ") + code);
    bool chiffres = !code.trimmed().isEmpty();
    for (const QChar c : code.trimmed())
        chiffres = chiffres && c.isDigit();
    // Numeric codes are trimmed and padded to two digits: "1" becomes "01", while "123" is
    // unchanged. A code with any other character, or a blank one, is used exactly as received.
    const QString cle = chiffres ? code.trimmed().rightJustified(2, u'0') : code;
    const auto v = db::valeurParCle(bases.BaseDico, QStringLiteral("Code Régime"), {cle},
                                    QStringLiteral("Type Destinataire"));
    // An absent row and a null value both give an empty string, so the caller cannot tell them
    // apart.
    return v && !v->estNul() ? v->texte() : QString();
}

// Clears the return state and detaches the sheets from the lot by setting IDLot to 0; a later call
// with the same number no longer finds them.
bool ReinitialiserLotFSE(const db::Base& groupe, std::int32_t idLot) {
    return groupe
        .executer(QStringLiteral("UPDATE FSE SET \"No Lot\" = '', \"Date_accusé\" = '00000000', Etat = '', "
                                 "DiffererEnvoi = 0, Archive = 0, IDLot = 0 WHERE IDLot = ?"),
                  {idLot})
        .ok();
}

int MarqueEtatMALot(const db::Base& groupe, std::int32_t idLot, const Horloge& horloge) {
    return MiseAJourLot(groupe, idLot, QStringLiteral("Etat = 'MA', \"Date_accusé\" = ?"),
                        {FormatAAAAMMJJ(horloge.aujourdhui())});
}

// The addition is done in SQL, so each sheet advances from its own count: one at 0 goes to 1, one
// at 2 goes to 3.
int IncrementeARLNegatifLot(const db::Base& groupe, std::int32_t idLot) {
    return MiseAJourLot(groupe, idLot, QStringLiteral("NBArlNegatif = NBArlNegatif + 1"), {});
}

// Already counts the negative ARL, so calling IncrementeARLNegatifLot() before it would count
// twice. It also sets Idlot to 0, so work that needs the lot number must come first.
int RemetLotEnEnvoi(const db::Base& groupe, std::int32_t idLot) {
    return MiseAJourLot(groupe, idLot,
                        QStringLiteral("\"Date_Accusé\" = '', Etat = '', Archive = 0, Idlot = 0, "
                                       "NBArlNegatif = NBArlNegatif + 1"),
                        {});
}

} // namespace retours
