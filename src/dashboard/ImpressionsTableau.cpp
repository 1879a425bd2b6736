#include "dashboard/ImpressionsTableau.h"

#include "foundation/Dates.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

namespace tableau {

namespace {

struct Document {
    const char* titre;
    const char* nom;
};
constexpr Document kDocuments[] = {
    {"Impression de quittances", " quittances"},
    {"Impression de Cerfas", " Cerfas"},
    {"Impression de bons d'examen", " bons d'examen"},
    {"Impression d'informations FSE", " pages d'informations"},
};

const Document& document(int type) {
    return kDocuments[type >= 0 && type <= 3 ? type : 0];
}

// DD/MM/YYYY of a stored YYYYMMDD, empty when it is no date.
QString DateListe(const db::Valeur& v) {
    const QString t = v.estNul() ? QString() : v.texte();
    return EstDateZero(DateDepuisAAAAMMJJ(t)) ? QString() : FormatDateAAAAMMJJ(t);
}

} // namespace

QString TitreImpressionDocument(int type) {
    return QString::fromUtf8(document(type).titre);
}

QString QuestionImpressionDocuments(int type, int n) {
    return QStringLiteral("Voulez-vous vraiment imprimer les ") + QString::number(n) +
           QString::fromUtf8(document(type).nom) + QStringLiteral(" correspondant aux FSE sélectionnées ?");
}

BornesListe ControlerListeFactures(int n, bool selection) {
    if (n <= 0) return {};
    const QString pages = QString::number((n + kFacturesParPage - 1) / kFacturesParPage);
    if (n > 1500)
        return {BornesListe::Refus,
                QStringLiteral("La liste de factures à imprimer est trop importante (environ ") + pages +
                    QStringLiteral(" pages).\r\n") +
                    (selection ? QStringLiteral("Sélectionnez moins de factures dans la liste.")
                               : QStringLiteral("Réduisez la zone de recherche, pour diminuer le nombre de "
                                                "factures de la liste."))};
    if (n > 100)
        return {BornesListe::Question, QStringLiteral("Imprimer la liste des ") + QString::number(n) +
                                           QStringLiteral(" factures (soit environ ") + pages +
                                           QStringLiteral(" pages) ?")};
    return {BornesListe::Imprimer, {}};
}

QString DerniereDateBordereau(const db::Base& groupe) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(
                QStringLiteral("SELECT \"Date Lot\" FROM ETAT_TRANSMISSION ORDER BY \"Date Lot\" DESC "
                               "LIMIT 5"),
                {}, rs, db::TypeRecordset::Snapshot)
            .echec())
        return {};
    for (rs.premier(); rs.courant(); rs.suivant()) {
        const db::Valeur v = rs.champ(0);
        if (!v.estNul()) return FormatJJMMAAAA(v.date().date());
    }
    return {};
}

db::Erreur RemplirTableListeFSE(const db::Base& groupe, const QStringList& numeros) {
    groupe.executer(QStringLiteral("DELETE FROM LISTE_FSE"));
    db::Recordset fse;
    if (const db::Erreur e = db::ouvrirSurCle(groupe, QStringLiteral("FSE"), fse); e.echec()) return e;
    for (const QString& numero : numeros) {
        if (!db::trouverCle(fse, {numero})) continue;
        auto champ = [&fse](const char* nom) { return fse.champ(QString::fromUtf8(nom)); };
        groupe.executer(
            QStringLiteral(
                "INSERT INTO LISTE_FSE (No_Facture, \"No Lot\", \"Date Facture\", Cotation, "
                "\"Nom Beneficiaire\", NoInterne, \"Coordonées\", \"Tiers Payant\", \"Montant AMO\", "
                "\"Montant AMC\", \"Montant Total\", \"Date_accusé\", Monnaie) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {champ("No_Facture"), champ("No Lot"), DateListe(champ("Date Facture")), champ("Cotation"),
             champ("Nom Beneficiaire"), champ("NoInterne"), champ("Coordonées"), champ("Tiers Payant"),
             champ("Montant AMO"), champ("Montant AMC"), champ("Montant Total"),
             DateListe(champ("Date_accusé")), champ("Monnaie")});
    }
    return {};
}

} // namespace tableau
