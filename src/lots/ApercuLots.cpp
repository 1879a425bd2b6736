/*
 * Turns the database and the state of a formatting run into a flat list of nodes, each naming its
 * parent's key, from which a tree can be drawn. Sheets that will not leave come first, then each
 * lot with its sheets and their details. All nodes pass through Arbre::ajouter, where the first
 * use of a key wins, so the order of the steps decides where a sheet appears.
 */
#include "lots/ApercuLots.h"

#include "common/ContexteExecution.h"
#include "foundation/Dates.h"
#include "foundation/Montant.h"
#include "lots/EtatFormatage.h"
#include "platform/db/Moteur.h"

#include <QSet>

#include <cstdlib>

namespace {

// A null column reads as an empty string, so callers need no test of their own.
QString Texte(const db::Recordset& rs, const char* nom) {
    const db::Valeur v = rs.champ(QString::fromUtf8(nom));
    return v.estNul() ? QString() : v.texte();
}

// "1 234,50": thousands apart, two decimals.
QString Somme(const db::Valeur& v) {
    // Works in whole cents, null counting as 0: 123450 gives 1234 and 50, shown as "1 234,50".
    const qint64 centimes = v.estNul() ? 0 : v.montant().centimesArrondis();
    const QString euros = QString::number(centimes / 100);
    QString groupe;
    for (qsizetype i = 0; i < euros.size(); ++i) {
        // Counts the digits still to come: in "1234567" a space falls before the 2 and the 5,
        // giving "1 234 567".
        if (i > 0 && (euros.size() - i) % 3 == 0) groupe += u' ';
        groupe += euros[i];
    }
    return groupe + u',' + QString::number(std::abs(centimes % 100)).rightJustified(2, u'0');
}

// Going through a number drops leading zeros, "000012" becoming "12". The text fin closes the
// bracket opened before the amount.
QString LigneFacture(const db::Recordset& rs, const QString& fin) {
    const QString no = Texte(rs, "No_Facture");
    return QStringLiteral("Facture ") + QString::number(no.toLongLong()) + QStringLiteral(" du ") +
           FormatDateAAAAMMJJ(Texte(rs, "Date Facture")) + u' ' + Texte(rs, "Nom Beneficiaire") +
           QStringLiteral(" (") + Somme(rs.champ(QStringLiteral("Montant Total"))) + fin;
}

// Keeps the nodes in order of arrival, with the set of keys already used. A parent must be added
// before its children, since nothing here sorts the list.
struct Arbre {
    QList<NoeudApercu> noeuds;
    QSet<QString> cles;
    void ajouter(const QString& cle, const QString& parent, const QString& texte) {
        if (cles.contains(cle)) return;
        cles.insert(cle);
        noeuds.append({cle, parent, texte});
    }
};

// Adds one group of sheets that stay behind. A failed query or an empty result adds nothing, so a
// heading never appears without a sheet beneath it.
void Hors(ContexteExecution& ctx, Arbre& a, const QString& sql, const QList<db::Valeur>& parametres,
          const QString& cle, const QString& texte) {
    db::Recordset rs;
    if (ctx.bases.BaseGroupe.ouvrirRequete(sql, parametres, rs, db::TypeRecordset::Snapshot).echec() ||
        rs.premier().echec() || !rs.courant())
        return;
    // Both groups ask for this common root; the second request is ignored because the key exists.
    a.ajouter(QStringLiteral("X01"), {}, QStringLiteral("FSE en Attente de Télétransmission"));
    a.ajouter(cle, QStringLiteral("X01"), texte);
    for (; rs.courant(); rs.suivant())
        a.ajouter(u'Z' + Texte(rs, "No_Facture"), cle, LigneFacture(rs, QStringLiteral(" €)")));
}

} // namespace

// Reads fixed positions of Regroupement: two characters from 11 and three from 13 name the
// destination, so "01" and "751" there give "Dest 01-751". An unlisted security or third-party
// code simply adds no words.
QString LigneLot(const LotAFormater& lot) {
    QString t = lot.ArlNegatif ? QStringLiteral("Retraitement Lot") : QStringLiteral("Lot");
    if (lot.Securisation == u"0")
        t += QStringLiteral(" Non sécurisé ");
    else if (lot.Securisation == u"1" || lot.Securisation == u"3")
        t += QStringLiteral(" Sécurisé ");
    if (lot.ModeFSE == u"2") t += QStringLiteral(" Mode Test ");
    // Any currency but "E" is labelled FRF; for "E", character 19 equal to "U" selects TEU over
    // EUR.
    if (lot.Monnaie != u"E")
        t += QStringLiteral(" En FRF ");
    else
        t += lot.Regroupement.mid(19, 1) == u"U" ? QStringLiteral(" En TEU ") : QStringLiteral(" En EUR ");
    t += QStringLiteral("Dest ") + lot.Regroupement.mid(11, 2) + u'-' + lot.Regroupement.mid(13, 3);
    if (lot.TiersPayant == u"1")
        t += QStringLiteral(" (Pas de TP)");
    else if (lot.TiersPayant == u"2")
        t += QStringLiteral(" (TP:AMO)");
    else if (lot.TiersPayant == u"3")
        t += QStringLiteral(" (TP:AMO+AMC)");
    else if (lot.TiersPayant == u"4")
        t += QStringLiteral(" (TP:AMC)");
    return t;
}

QList<NoeudApercu> NoeudsApercu(ContexteExecution& ctx, const EtatFormatage& etat) {
    Arbre a;
    // Runs before the post-dated query and the lots, so a held-back sheet keeps its place here
    // even if it turns up again later.
    Hors(ctx, a, QStringLiteral("SELECT * FROM FSE WHERE DiffererEnvoi <> 0"), {}, QStringLiteral("X02"),
         QStringLiteral("FSE en Envoi Différé"));
    // Strictly after today: a sheet dated today is not post-dated.
    Hors(ctx, a, QStringLiteral("SELECT * FROM FSE WHERE \"Date Facture\" > ? AND Archive = 0"),
         {FormatAAAAMMJJ(ctx.horloge.aujourdhui())}, QStringLiteral("X03"), QStringLiteral("FSE postdatées"));
    // Bounded by the count and by the list, in case the two differ. Keys start at L1.
    for (qsizetype n = 0; n < etat.NbLotsFormates && n < etat.ListeLotsAFormater.size(); ++n) {
        const LotAFormater& lot = etat.ListeLotsAFormater[n];
        const QString cleLot = u'L' + QString::number(n + 1);
        a.ajouter(cleLot, {}, LigneLot(lot));
        for (const QString& no : lot.NoFactures) {
            db::Recordset rs;
            // A sheet that cannot be read is passed over with its details; the rest of the lot is
            // still shown.
            if (ctx.bases.BaseGroupe
                    .ouvrirRequete(QStringLiteral("SELECT * FROM FSE WHERE No_Facture = ?"), {no}, rs,
                                   db::TypeRecordset::Snapshot)
                    .echec() ||
                rs.premier().echec() || !rs.courant())
                continue;
            const QString cle = u'Z' + no;
            // If the sheet already stands in a group above, this adds nothing and the details
            // below attach to that earlier node.
            a.ajouter(cle, cleLot, LigneFacture(rs, QStringLiteral(" €)")));
            a.ajouter(cle + u'1', cle, QStringLiteral("Matricule Assuré ") + Texte(rs, "Matricule Assure"));
            a.ajouter(cle + u'2', cle,
                      QStringLiteral("Date de Naissance Bénéficiaire ") +
                          FormatDateAAAAMMJJ(Texte(rs, "Date Naissance")));
            a.ajouter(cle + u'3', cle, QStringLiteral("Cotation : ") + Texte(rs, "Cotation"));
        }
    }
    return a.noeuds;
}
