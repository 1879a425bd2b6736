#include "payments/Statistiques.h"

#include "common/FichiersEchange.h"
#include "foundation/Dates.h"
#include "foundation/DernierTexte.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "tariff/Cotations.h"

#include <tuple>
#include <utility>

namespace statistiques {

namespace {

bool codeDeplacement(const QString& code) {
    static const QStringList kCodes = {QStringLiteral("ID"), QStringLiteral("IF"),  QStringLiteral("IFA"),
                                       QStringLiteral("IK"), QStringLiteral("IKS"), QStringLiteral("IKM")};
    return kCodes.contains(code);
}

EntreeActe* trouver(TableActes& table, const QString& code) {
    for (EntreeActe& e : table)
        if (e.code == code) return &e;
    return nullptr;
}

} // namespace

void CompterActes(TableActes& table, const QString& texte) {
    QString reste = texte.toUpper();
    QString element;
    while (ExtraireChamp(reste, element, QStringLiteral("+")) >= 0) {
        element = element.trimmed();
        if (element.isEmpty()) continue;
        const QString code = AnalyseCotationSimple(element).LettreCle;
        if (codeDeplacement(code)) continue;
        if (EntreeActe* e = trouver(table, code))
            ++e->occurrences;
        else
            table.append({code, 1, false});
    }
}

Compteurs CompterCategories(const TableActes& table) {
    Compteurs c;
    for (const EntreeActe& e : table) {
        if (e.code == u"C")
            c.consultations += e.occurrences;
        else if (e.code == u"V")
            c.visites += e.occurrences;
        else
            c.autres += e.occurrences;
    }
    return c;
}

QList<LigneDetail> DetailActes(const TableActes& table) {
    std::int64_t total = 0;
    for (const EntreeActe& e : table)
        total += e.occurrences;
    QList<LigneDetail> lignes;
    for (const EntreeActe& e : table) {
        // Tenths of a percent, rounded half away from zero, in whole numbers.
        const std::int64_t dixiemes = total == 0 ? 0 : (e.occurrences * 2000 + total) / (2 * total);
        lignes.append({e.code, e.occurrences, QStringLiteral("%1,%2").arg(dixiemes / 10).arg(dixiemes % 10)});
    }
    return lignes;
}

QList<ColonneGraphique> ColonnesGraphique(TableActes& table) {
    const int m = std::min<int>(static_cast<int>(table.size()), kColonnesGraphique);
    for (EntreeActe& e : table)
        e.marque = false;
    QList<ColonneGraphique> colonnes;
    for (const QString& code : {QStringLiteral("C"), QStringLiteral("V")}) {
        if (colonnes.size() >= m) break;
        if (EntreeActe* e = trouver(table, code)) {
            colonnes.append({e->code, e->occurrences});
            e->marque = true;
        }
    }
    while (colonnes.size() < m) {
        EntreeActe* meilleur = nullptr;
        // The first met wins among equal counts.
        for (EntreeActe& e : table)
            if (!e.marque && (!meilleur || e.occurrences > meilleur->occurrences)) meilleur = &e;
        if (!meilleur) break;
        colonnes.append({meilleur->code, meilleur->occurrences});
        meilleur->marque = true;
    }
    if (table.size() > kColonnesGraphique) {
        std::int64_t reste = 0;
        for (const EntreeActe& e : table)
            if (!e.marque) reste += e.occurrences;
        colonnes.last().libelle = QStringLiteral("Autres");
        colonnes.last().valeur += reste;
    }
    return colonnes;
}

QStringList EntetesColonnes(std::int32_t mode) {
    if (mode == kAffichageClassique)
        return {QStringLiteral("Date Tri"), QStringLiteral("Date FS"),    QStringLiteral("Patient"),
                QStringLiteral("Cotation"), QStringLiteral("Honoraires"), QStringLiteral("N° Feuille soins")};
    return {QStringLiteral("Date Tri"),        QStringLiteral("Date Soins"),
            QStringLiteral("Patient"),         QStringLiteral("Acte"),
            QStringLiteral("Coeff."),          QStringLiteral("Montant Acte"),
            QStringLiteral("N° Feuille soins")};
}

QList<double> LargeursColonnes(std::int32_t mode) {
    if (mode == kAffichageClassique) return {0, 17.799, 36.799, 21.8, 19.4, 22};
    return {0, 17.799, 36.799, 11.8, 10, 19.4, 22};
}

bool RemplirListeActes(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                       dialogues::Dialogues& ihm, const Criteres& criteres, Liste& liste,
                       const std::function<bool()>& pause) {
    OuvrirBasePaiements(recettes, bases, requete, ihm, true);
    if (!BaseComptaEstOuverte(recettes)) return false;
    liste = Liste{};
    const bool detaille = criteres.mode != kAffichageClassique;
    // Receipts without cotation are left out; the patient file and the
    // dates are bound values.
    QString sql;
    if (detaille)
        sql = QStringLiteral(
            "SELECT A.CODE_ACTE AS CODE_ACTE, A.DATE_EXEC AS DATE_EXEC, A.COEFF_ACTE AS COEFF_ACTE, "
            "A.MONTANT_ACTE AS MONTANT_ACTE, F.ID AS ID, F.Nom AS Nom, F.Prenom AS Prenom, F.RangGem AS "
            "RangGem, "
            "F.Monnaie AS Monnaie, F.NumFSE AS NumFSE FROM FSOINS AS F INNER JOIN FSOINS_ACTES AS A "
            "ON F.ID = A.ID_FSOINS WHERE F.Cotation <> '' AND ");
    else
        sql = QStringLiteral("SELECT * FROM FSOINS AS F WHERE F.Cotation <> '' AND ");
    QList<db::Valeur> valeurs;
    if (!criteres.dossier.isEmpty()) {
        sql += QStringLiteral("F.Dossier = ? AND ");
        valeurs << criteres.dossier;
    }
    const QString date = detaille ? QStringLiteral("A.DATE_EXEC") : QStringLiteral("F.DateFS");
    sql +=
        date + QStringLiteral(" >= ? AND ") + date + QStringLiteral(" < ? ORDER BY ") +
        (detaille ? QStringLiteral("F.ID ASC, A.DATE_EXEC ASC") : QStringLiteral("F.DateFS ASC, F.ID ASC"));
    valeurs << criteres.debut << criteres.fin.addDays(1);

    db::Recordset rs;
    if (const db::Erreur e = bases.BaseCompta.ouvrirRequete(sql, valeurs, rs, db::TypeRecordset::Snapshot);
        e.echec()) {
        ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                     QStringLiteral("Lecture des informations"), dialogues::Icone::Exclamation,
                     dialogues::Boutons::OK, 0});
        return true;
    }
    const int cDate = rs.indiceChamp(detaille ? QStringLiteral("DATE_EXEC") : QStringLiteral("DateFS"));
    const int cNom = rs.indiceChamp(QStringLiteral("Nom"));
    const int cPrenom = rs.indiceChamp(QStringLiteral("Prenom"));
    const int cRang = rs.indiceChamp(QStringLiteral("RangGem"));
    const int cMonnaie = rs.indiceChamp(QStringLiteral("Monnaie"));
    const int cNumFSE = rs.indiceChamp(QStringLiteral("NumFSE"));
    const int cCode = rs.indiceChamp(detaille ? QStringLiteral("CODE_ACTE") : QStringLiteral("Cotation"));
    const int cCoeff = rs.indiceChamp(QStringLiteral("COEFF_ACTE"));
    const int cMontantActe = rs.indiceChamp(QStringLiteral("MONTANT_ACTE"));
    const int cHonoraires = rs.indiceChamp(QStringLiteral("Honoraires"));
    const int cHonorairesE = rs.indiceChamp(QStringLiteral("Honoraires_E"));
    int lus = 0;
    DernierTexte<QDate> triDate, dateFr;
    DernierTexte<std::tuple<QString, QString, bool>> patient;
    DernierTexte<db::Valeur> coefficient;
    DernierTexte<std::pair<db::Valeur, QString>> montants;
    for (; rs.courant(); rs.suivant()) {
        Ligne l;
        const QDate d = rs.champ(cDate).estNul() ? QDate() : rs.champ(cDate).date().date();
        l[0] = triDate.pour(d, [&] { return d.isValid() ? FormatAAAAMMJJ(d) : QString(); });
        l[1] = dateFr.pour(d, [&] { return d.isValid() ? FormatJJMMAAAA(d) : QString(); });
        const QString nom = rs.champ(cNom).texte();
        const QString prenom = rs.champ(cPrenom).texte();
        // A receipt of a payment series keeps one name cut over two fields.
        const bool serie = rs.champ(cRang).entier() == 99;
        l[2] = patient.pour({nom, prenom, serie}, [&] { return serie ? nom + prenom : nom + u' ' + prenom; });
        const QString code = rs.champ(cCode).texte();
        l[3] = code;
        const QString lettre = rs.champ(cMonnaie).estNul() ? QStringLiteral("F") : rs.champ(cMonnaie).texte();
        const QString numFSE = rs.champ(cNumFSE).texte();
        const QString numero = numFSE == u"000000000" ? QStringLiteral("Acte Hors FSE") : numFSE;
        const auto montant = [&](int champ) {
            const db::Valeur v = rs.champ(champ);
            return montants.pour({v, lettre}, [&] {
                return FormatMontant2(v.estNul() ? Montant() : v.montant()) + u' ' + lettre;
            });
        };
        if (detaille) {
            // The coefficient as stored, written the French way.
            const db::Valeur coeff = rs.champ(cCoeff);
            l[4] = coefficient.pour(coeff, [&] {
                return coeff.sorte() == db::Valeur::Sorte::Decimal ? coeff.taux().texte() : coeff.texte();
            });
            l[5] = montant(cMontantActe);
            l[6] = numero;
        } else {
            l[4] = montant(lettre == u"E" ? cHonorairesE : cHonoraires);
            l[5] = numero;
        }
        liste.lignes.append(std::move(l));
        CompterActes(liste.actes, code);
        if (++lus % 100 == 0 && pause && pause()) break;
    }
    rs.fermer();
    return true;
}

std::int64_t PagesImpression(std::int64_t lignes) {
    // Rounded to the nearest, half to even as the old conversion did.
    const std::int64_t q = lignes / 55;
    const std::int64_t r = lignes % 55;
    if (r * 2 > 55 || (r * 2 == 55 && q % 2 == 1)) return q + 1;
    return q;
}

} // namespace statistiques
