#include "cardpayment/DebitsCB.h"

#include "common/EtatRequete.h"
#include "common/Trace.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"

namespace {

const QString kTable = QStringLiteral("DEBITS_CB");
const QString kDefinition =
    QStringLiteral("CREATE TABLE \"%1\" (NoDebit LONG NOT NULL, DateHeure TEXT(19), Commande TEXT(3), "
                   "Centimes LONG, Devise SHORT, Etat SHORT, Autorisation TEXT(16), IdFsoin LONG, "
                   "CONSTRAINT PrimaryKey PRIMARY KEY (NoDebit))");

bool tableExiste(const db::Base& locale) {
    return locale.ouverte() && !locale.nomReel(kTable).isEmpty();
}

void tracer(const EtatRequete& requete, const Horloge& horloge, const QString& quoi, const db::Erreur& e) {
    EcrireTrace(requete, horloge, QStringLiteral("Débit carte non noté (%1) : %2").arg(quoi, e.description));
}

// One statement, committed on its own so that it is on the disk before the
// terminal is asked or the run goes on.
db::Erreur executerSeul(db::BasesOuvertes& bases, const QString& sql, const QList<db::Valeur>& valeurs) {
    db::Espace& espace = bases.espace;
    if (const db::Erreur e = espace.commencerTransactionEcriture({&bases.BaseLocale}); e.echec()) return e;
    if (const db::Erreur e = bases.BaseLocale.executer(sql, valeurs); e.echec()) {
        espace.annulerTransaction();
        return e;
    }
    const db::Erreur e = espace.validerTransaction(true);
    if (e.echec()) espace.annulerTransaction();
    return e;
}

} // namespace

std::int32_t NoterDemandeDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                 Montant montant, std::int32_t devise) {
    const db::Base& locale = bases.BaseLocale;
    if (!locale.ouverte() || locale.lectureSeule()) return 0;
    if (!tableExiste(locale))
        if (const db::Erreur e = locale.executer(kDefinition.arg(kTable)); e.echec()) {
            tracer(requete, horloge, QStringLiteral("table"), e);
            return 0;
        }
    // The number is read and used under the write lock: two workstations on
    // one local base never share one.
    db::Espace& espace = bases.espace;
    if (const db::Erreur e = espace.commencerTransactionEcriture({&locale}); e.echec()) {
        tracer(requete, horloge, QStringLiteral("demande"), e);
        return 0;
    }
    db::Recordset rs;
    std::int32_t numero = 0;
    db::Erreur e = locale.ouvrirRequete(
        QStringLiteral("SELECT MAX(NoDebit) AS Dernier FROM \"%1\"").arg(kTable), {}, rs);
    if (e.ok()) {
        numero = static_cast<std::int32_t>(rs.champ(QStringLiteral("Dernier")).entier()) + 1;
        rs.fermer();
        e = locale.executer(
            QStringLiteral(
                "INSERT INTO \"%1\" (NoDebit, DateHeure, Commande, Centimes, Devise, Etat, IdFsoin) "
                "VALUES (?, ?, ?, ?, ?, ?, 0)")
                .arg(kTable),
            {numero, horloge.maintenant().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             requete.CodeCommande, montant.centimesArrondis(), devise,
             static_cast<int>(etat_debit_cb::Demande)});
    }
    if (e.ok()) e = espace.validerTransaction(true);
    if (e.echec()) {
        espace.annulerTransaction();
        tracer(requete, horloge, QStringLiteral("demande"), e);
        return 0;
    }
    return numero;
}

void NoterResultatDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                          const DebitCB& debit) {
    if (debit.numero == 0 || !tableExiste(bases.BaseLocale)) return;
    const db::Erreur e = executerSeul(
        bases,
        QStringLiteral(
            "UPDATE \"%1\" SET Centimes = ?, Devise = ?, Etat = ?, Autorisation = ? WHERE NoDebit = ?")
            .arg(kTable),
        {debit.montant.centimesArrondis(), debit.devise, static_cast<int>(debit.etat), debit.autorisation,
         debit.numero});
    if (e.echec()) tracer(requete, horloge, QStringLiteral("résultat"), e);
}

bool MarquerDebitEnregistreCB(db::BasesOuvertes& bases, std::int32_t numero, std::int32_t IdFsoin) {
    if (numero == 0 || !tableExiste(bases.BaseLocale)) return true;
    return bases.BaseLocale
        .executer(QStringLiteral("UPDATE \"%1\" SET Etat = ?, IdFsoin = ? WHERE NoDebit = ?").arg(kTable),
                  {static_cast<int>(etat_debit_cb::Enregistre), IdFsoin, numero})
        .ok();
}

DebitCB LireDebitCB(const db::BasesOuvertes& bases, std::int32_t numero) {
    DebitCB d;
    const db::Base& locale = bases.BaseLocale;
    if (numero == 0 || !tableExiste(locale)) return d;
    db::Recordset rs;
    if (locale
            .ouvrirRequete(QStringLiteral("SELECT * FROM \"%1\" WHERE NoDebit = ?").arg(kTable), {numero}, rs)
            .echec() ||
        rs.finFichier())
        return d;
    d.numero = numero;
    d.montant = Montant::depuisCentimes(rs.champ(QStringLiteral("Centimes")).entier());
    d.devise = static_cast<std::int32_t>(rs.champ(QStringLiteral("Devise")).entier());
    d.etat = static_cast<std::int16_t>(rs.champ(QStringLiteral("Etat")).entier());
    d.autorisation = rs.champ(QStringLiteral("Autorisation")).texte();
    return d;
}
