#include "cardpayment/DebitsCB.h"

#include "cardpayment/LiaisonCB.h"
#include "common/Bases.h"
#include "common/EtatRequete.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"

namespace {

const QString kTable = QStringLiteral("DEBITS_CB");
const QString kDefinition =
    QStringLiteral("CREATE TABLE \"%1\" (NoDebit LONG NOT NULL, DateHeure TEXT(19), Commande TEXT(3), "
                   "Centimes LONG, Devise SHORT, Etat SHORT, Autorisation TEXT(16), IdFsoin LONG, "
                   "NoDossier LONG, CONSTRAINT PrimaryKey PRIMARY KEY (NoDebit))");
const QString kDossier = QStringLiteral("NoDossier");
const QString kFormatDate = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kTitre = QStringLiteral("Paiement par Carte Bancaire");

bool tableExiste(const db::Base& locale) {
    return locale.ouverte() && !locale.nomReel(kTable).isEmpty();
}

// The table as this version writes it: made, or given the patient file a
// first version of it lacked.
db::Erreur preparerTable(const db::Base& locale) {
    if (!tableExiste(locale)) return locale.executer(kDefinition.arg(kTable));
    db::DefinitionTable def;
    if (const db::Erreur e = locale.definitionTable(kTable, def); e.echec()) return e;
    if (def.champ(kDossier)) return {};
    db::DefinitionChamp dossier;
    dossier.nom = kDossier;
    dossier.type = db::TypeChamp::Long;
    return locale.ajouterChamp(kTable, dossier);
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
    return bases::ValiderEcritures(bases, true);
}

} // namespace

std::int32_t NoterDemandeDebitCB(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                                 Montant montant, std::int32_t devise, std::int32_t dossier) {
    const db::Base& locale = bases.BaseLocale;
    if (!locale.ouverte() || locale.lectureSeule()) return 0;
    if (const db::Erreur e = preparerTable(locale); e.echec()) {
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
                "INSERT INTO \"%1\" (NoDebit, DateHeure, Commande, Centimes, Devise, Etat, IdFsoin, "
                "NoDossier) VALUES (?, ?, ?, ?, ?, ?, 0, ?)")
                .arg(kTable),
            {numero, horloge.maintenant().toString(kFormatDate), requete.CodeCommande,
             montant.centimesArrondis(), devise, static_cast<int>(etat_debit_cb::Demande), dossier});
    }
    if (e.ok())
        e = bases::ValiderEcritures(bases, true);
    else
        espace.annulerTransaction();
    if (e.echec()) {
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

namespace {

DebitCB ligneDebit(const db::Recordset& rs) {
    DebitCB d;
    d.numero = static_cast<std::int32_t>(rs.champ(QStringLiteral("NoDebit")).entier());
    d.montant = Montant::depuisCentimes(rs.champ(QStringLiteral("Centimes")).entier());
    d.devise = static_cast<std::int32_t>(rs.champ(QStringLiteral("Devise")).entier());
    d.etat = static_cast<std::int16_t>(rs.champ(QStringLiteral("Etat")).entier());
    d.autorisation = rs.champ(QStringLiteral("Autorisation")).texte();
    d.dateHeure = LireDateHeureAuFormat(rs.champ(QStringLiteral("DateHeure")).texte(), FormatDateHeure::Iso);
    d.commande = rs.champ(QStringLiteral("Commande")).texte();
    if (rs.indiceChamp(kDossier) >= 0) d.dossier = static_cast<std::int32_t>(rs.champ(kDossier).entier());
    return d;
}

QList<DebitCB> lireDebits(const db::BasesOuvertes& bases, const QString& condition,
                          const QList<db::Valeur>& valeurs) {
    QList<DebitCB> debits;
    const db::Base& locale = bases.BaseLocale;
    if (!tableExiste(locale)) return debits;
    db::Recordset rs;
    if (locale
            .ouvrirRequete(
                QStringLiteral("SELECT * FROM \"%1\" WHERE %2 ORDER BY NoDebit").arg(kTable, condition),
                valeurs, rs)
            .echec())
        return debits;
    for (; !rs.finFichier(); rs.suivant())
        debits << ligneDebit(rs);
    return debits;
}

// The unpaid items' collection and a care sheet's payment are not the same
// payment, even for one patient file.
bool memeGenre(const QString& a, const QString& b) {
    return (a == u"CTA") == (b == u"CTA");
}

bool peutEtreCeluiDe(const DebitCB& d, const PaiementAttenduCB& p) {
    if (p.dossier != 0) return d.dossier == p.dossier && memeGenre(d.commande, p.commande);
    return d.dossier == 0 && (p.montant.estNul() || d.montant == p.montant);
}

bool estCeluiDe(const DebitCB& d, const PaiementAttenduCB& p) {
    if (!peutEtreCeluiDe(d, p) || d.devise != p.devise) return false;
    if (p.dossier != 0) return d.montant <= p.montant;
    return d.commande == p.commande && !p.montant.estNul();
}

QString quand(const DebitCB& d) {
    return QStringLiteral("le %1 à %2")
        .arg(FormatJJMMAAAA(d.dateHeure.date()), d.dateHeure.toString(QStringLiteral("HH:mm")));
}

QString montant(const DebitCB& d) {
    return FormatMontant2(d.montant) + u' ' + LettreDeviseCB(d.devise);
}

} // namespace

DebitCB LireDebitCB(const db::BasesOuvertes& bases, std::int32_t numero) {
    if (numero == 0) return {};
    return lireDebits(bases, QStringLiteral("NoDebit = ?"), {numero}).value(0);
}

QList<DebitCB> LireDebitsOuvertsCB(const db::BasesOuvertes& bases) {
    return lireDebits(bases, QStringLiteral("Etat IN (?, ?)"),
                      {static_cast<int>(etat_debit_cb::Demande), static_cast<int>(etat_debit_cb::Effectue)});
}

std::optional<DebitCB> RevoirDebitsOuvertsCB(db::BasesOuvertes& bases, const EtatRequete& requete,
                                             const Horloge& horloge, dialogues::Dialogues& ihm,
                                             const PaiementAttenduCB& paiement) {
    using namespace dialogues;
    std::optional<DebitCB> sien;
    bool repondu = false; // taken on the user's word: no need to say it again
    QStringList autres;
    for (DebitCB d : LireDebitsOuvertsCB(bases)) {
        if (d.etat == etat_debit_cb::Demande) {
            if (!peutEtreCeluiDe(d, paiement)) continue;
            const QString texte =
                QStringLiteral("Un débit par carte bancaire de %1 a été demandé %2 sans que la réponse du "
                               "terminal ait été notée.\r\nVérifiez sur le terminal (ou ses tickets) s'il a "
                               "été effectué.\r\n\r\nCe débit a-t-il été effectué ?")
                    .arg(montant(d), quand(d));
            const bool fait =
                ihm.message({texte, kTitre, Icone::Question, Boutons::OuiNon, 0}) == Reponse::Oui;
            d.etat = fait ? etat_debit_cb::Effectue : etat_debit_cb::NonEffectue;
            NoterResultatDebitCB(bases, requete, horloge, d);
            EcrireTrace(
                requete, horloge,
                QStringLiteral("Débit carte n° %1 de %2 sans réponse notée : %3 selon l'utilisateur.")
                    .arg(d.numero)
                    .arg(montant(d), fait ? QStringLiteral("effectué") : QStringLiteral("non effectué")));
            if (!fait) continue;
            if (!sien && estCeluiDe(d, paiement)) {
                sien = d;
                repondu = true;
                continue;
            }
        } else if (!sien && estCeluiDe(d, paiement)) {
            sien = d;
            continue;
        }
        autres << QStringLiteral("  %1 %2%3")
                      .arg(montant(d), quand(d),
                           d.dossier != 0 ? QStringLiteral(" (dossier N° %1)").arg(d.dossier) : QString());
    }
    if (sien && !repondu)
        ihm.information(
            QStringLiteral("La carte bancaire du patient a déjà été débitée de %1 %2 ; ce débit n'a "
                           "pas été enregistré.\r\nIl est repris pour ce paiement, sans nouvelle "
                           "demande au terminal.")
                .arg(montant(*sien), quand(*sien)),
            kTitre);
    if (!autres.isEmpty())
        ihm.information(
            QStringLiteral("Débit(s) par carte bancaire effectué(s) mais enregistré(s) nulle part "
                           ":\r\n%1\r\n\r\nIls ne sont pas ceux de ce paiement et restent notés : "
                           "vérifiez qu'ils ont été encaissés.")
                .arg(autres.join(QStringLiteral("\r\n"))),
            kTitre, Icone::Exclamation);
    return sien;
}
