#include "common/NumeroFacture.h"

#include "common/EtatRequete.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

#include <functional>
#include <optional>

namespace numerofacture {

namespace {
const QString kTable = QStringLiteral("FSE");
const QString kCle = QStringLiteral("No_Facture");
// Numbers handed out but not yet stored in FSE. The old program took the
// next number without keeping it, so two workstations sharing the group
// base could store the same FSE number; the reservation is written in the
// same write transaction as the search, under the primary key.
const QString& kReserves = kTableReservations;

QString neufChiffres(qint64 n) {
    return QString::number(n).rightJustified(9, QLatin1Char('0'));
}

// Val(): the leading digits of the text, 0 when there are none.
qint64 valeurNumerique(const QString& t) {
    qint64 n = 0;
    int chiffres = 0;
    for (QChar c : t.trimmed()) {
        if (!c.isDigit() || chiffres >= 18) break;
        n = n * 10 + c.digitValue();
        ++chiffres;
    }
    return n;
}

// Reservations made before this moment are forgotten.
QString limiteReservations(const Horloge& horloge) {
    return db::dateVersTexte(horloge.maintenant().addDays(-kJoursReservation));
}

void avertir(dialogues::Dialogues* ihm, const db::Erreur& e) {
    if (!ihm) return;
    ihm->information(QStringLiteral("Erreur N° %1 pendant l'accès à la table FSE").arg(e.numero) +
                         QStringLiteral("\r\n") + e.description,
                     QStringLiteral("Lecture table FSE"), dialogues::Icone::Exclamation);
}

// The used numbers: FSE rows and reservations, seen as one key order.
struct Numeros {
    db::Recordset fse, reserves;

    bool utilise(const QString& cle) {
        for (db::Recordset* rs : {&fse, &reserves}) {
            if (rs->chercher(QStringLiteral("="), {cle}).echec()) return true;
            if (!rs->aucuneCorrespondance()) return true;
        }
        return false;
    }
    // The greatest key <= the given one, or the last key when none is given.
    std::optional<QString> plusGrande(const std::optional<QString>& borne) {
        std::optional<QString> r;
        for (db::Recordset* rs : {&fse, &reserves}) {
            if (borne) {
                if (rs->chercher(QStringLiteral("<="), {*borne}).echec() || rs->aucuneCorrespondance())
                    continue;
            } else if (rs->dernier().echec()) {
                continue;
            }
            const QString k = rs->champ(kCle).texte();
            if (!r || k > *r) r = k;
        }
        return r;
    }
};

// Opens FSE and the reservations inside a write transaction; the work is
// given the used numbers and returns the number to reserve (0: none).
qint32 allouer(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
               dialogues::Dialogues* ihm, db::Erreur* echec,
               const std::function<qint64(Numeros&)>& chercher) {
    db::Base& g = bases.BaseGroupe;
    db::Espace& esp = bases.espace;
    const auto noter = [echec](const db::Erreur& e) {
        if (echec && e.echec()) *echec = e;
        return e.echec();
    };
    Numeros n;
    db::Erreur e = db::ouvrirSurCle(g, kTable, n.fse);
    if (e.echec()) {
        noter(e);
        avertir(ihm, e);
        return 0;
    }
    n.fse.fermer();
    // Only the group base is written: a write lock on the other attached
    // bases (the dictionary) would make SQLite commit through a journal
    // spanning the files, three more disk syncs for nothing.
    if (noter(esp.commencerTransactionEcriture({&g}))) return 0;
    auto abandon = [&] {
        // The disk's refusal, when it ended the transaction, tells why.
        if (echec && echec->ok()) noter(esp.echecDuDisque());
        n.fse.fermer();
        n.reserves.fermer();
        esp.annulerTransaction();
        return 0;
    };
    const QString limite = limiteReservations(horloge);
    if (noter(g.executer(QStringLiteral("DELETE FROM \"%1\" WHERE \"Reserve\" < ? OR \"No_Facture\" IN "
                                        "(SELECT \"No_Facture\" FROM \"FSE\")")
                             .arg(kReserves),
                         {limite})))
        return abandon();
    if (noter(db::ouvrirSurCle(g, kTable, n.fse))) return abandon();
    if (const db::Erreur e = db::ouvrirSurCle(g, kReserves, n.reserves); noter(e)) {
        EcrireTrace(requete, horloge,
                    QStringLiteral("Aucun N° de FSE attribué : table %1 illisible (%2)")
                        .arg(kReserves, e.description));
        return abandon();
    }
    const qint64 numero = chercher(n);
    if (numero <= 0 || numero > 999999999) return abandon();
    if (noter(g.executer(QStringLiteral("INSERT INTO \"%1\" VALUES (?, ?)").arg(kReserves),
                         {neufChiffres(numero), horloge.maintenant()})))
        return abandon();
    // The group base is then the local file: the mark costs no commit of its own.
    if (requete.MarqueOuvertureDifferee &&
        !parametres::EcrireParametre(bases, CodeParametre::BaseFermeeCorrectement, QStringLiteral("0")))
        return abandon();
    n.fse.fermer();
    n.reserves.fermer();
    if (noter(esp.validerTransaction(true))) {
        esp.annulerTransaction();
        return 0;
    }
    requete.MarqueOuvertureDifferee = false;
    return qint32(numero);
}
} // namespace

qint32 NouveauNoFacture(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                        dialogues::Dialogues* ihm, db::Erreur* echec) {
    return allouer(bases, requete, horloge, ihm, echec, [](Numeros& n) -> qint64 {
        const auto derniere = n.plusGrande(std::nullopt);
        if (!derniere) return 1;
        const qint64 suivant = valeurNumerique(*derniere) + 1;
        if (suivant >= 2 && suivant <= 999999999) return suivant;
        for (qint64 v = 1; v <= 999999999; ++v)
            if (!n.utilise(neufChiffres(v))) return v;
        return 0;
    });
}

qint32 NouveauNoFacturePrefixe(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                               dialogues::Dialogues* ihm, qint32 prefixe, db::Erreur* echec) {
    if (prefixe < 0 || prefixe > 999) return 0;
    const qint64 bas = qint64(prefixe) * 1000000 + 1;
    const qint64 haut = qint64(prefixe) * 1000000 + 999999;
    return allouer(bases, requete, horloge, ihm, echec, [&](Numeros& n) -> qint64 {
        const auto c = n.plusGrande(neufChiffres(haut));
        if (!c) return bas;
        const qint64 v = valeurNumerique(*c);
        if (v < bas) return bas;
        if (v < haut) return v + 1;
        // The top of the range is taken: look for a gap, in steps of 1000.
        for (int pas = 1; pas <= 999; ++pas) {
            const qint64 essai = bas + qint64(pas) * 1000;
            const QString cle = neufChiffres(essai);
            if (n.utilise(cle)) continue;
            const auto g = n.plusGrande(cle);
            if (!g) continue;
            const qint64 candidat = valeurNumerique(*g) + 1;
            if (candidat >= bas && candidat <= haut) return candidat;
        }
        return 0;
    });
}

void LibererNoFacture(const db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                      qint32 numero) {
    if (numero <= 0) return;
    const db::Erreur e = bases.BaseGroupe.executer(
        QStringLiteral("DELETE FROM \"%1\" WHERE \"No_Facture\" = ?").arg(kReserves), {neufChiffres(numero)});
    if (e.echec())
        EcrireTrace(requete, horloge,
                    QStringLiteral("N° de FSE %1 non libéré : %2").arg(neufChiffres(numero), e.description));
}

bool ExisteFSE(const db::BasesOuvertes& bases, const Horloge& horloge, dialogues::Dialogues* ihm,
               const QString& numero) {
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(bases.BaseGroupe, kTable, rs);
    if (e.echec()) {
        avertir(ihm, e);
        return false;
    }
    if (rs.chercher(QStringLiteral("="), {numero}).echec()) return true;
    if (!rs.aucuneCorrespondance()) return true;
    // A number another care sheet holds: taking it would store it twice.
    db::Recordset reserves;
    if (db::ouvrirSurCle(bases.BaseGroupe, kReserves, reserves).echec() ||
        reserves.chercher(QStringLiteral("="), {numero}).echec() || reserves.aucuneCorrespondance())
        return false;
    return reserves.champ(QStringLiteral("Reserve")).date() >=
           horloge.maintenant().addDays(-kJoursReservation);
}

db::DefinitionTable TableReservationsFSE() {
    db::DefinitionTable t;
    t.nom = kReserves;
    db::DefinitionChamp numero;
    numero.nom = kCle;
    numero.type = db::TypeChamp::Texte;
    numero.taille = 9;
    numero.requis = true;
    numero.zeroAutorise = false;
    db::DefinitionChamp date;
    date.nom = QStringLiteral("Reserve");
    date.type = db::TypeChamp::DateHeure;
    db::DefinitionIndex cle;
    cle.nom = QStringLiteral("PrimaryKey");
    cle.champs = {kCle};
    cle.primaire = true;
    cle.unique = true;
    t.champs = {numero, date};
    t.index = {cle};
    return t;
}

} // namespace numerofacture
