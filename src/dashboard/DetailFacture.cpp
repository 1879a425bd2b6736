/*
 * Turns one row of the FSE table into the titled label and value lines of the detail panel, then
 * into rich text. LireDetailFacture finds the row by its invoice number and appends the lines in
 * display order, mixing stored fields with cells already worked out for the list row. It calls the
 * readers of NOEMIE and PAIEMENTS for the lines that follow the state. Those readers answer a
 * database failure with an empty value, so a failed lookup drops its line without failing the
 * sheet. DocumentDetail and DocumentInvite work on memory alone.
 */
#include "dashboard/DetailFacture.h"

#include "foundation/Dates.h"
#include "foundation/Montant.h"
#include "foundation/Nombres.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

namespace tableau {

namespace {

// A null amount is printed as zero, so its line stays in the list with its currency.
QString Montant2(const db::Valeur& v, const QString& monnaie) {
    return FormatMontantGroupe(v.estNul() ? Montant() : v.montant()) + u' ' + monnaie;
}

QString LibelleMode(const QString& securisation) {
    if (securisation == u"3") return QStringLiteral("Facture sécurisée : ");
    if (securisation == u"1") return QStringLiteral("Séc. sans Vorara  : ");
    return QStringLiteral("Fac mode dégradé : ");
}

} // namespace

// The result tells the caller which message MessageLectureDetail should build: `erreur` comes from
// opening FSE and explains TableInaccessible, while Introuvable is described by the number alone.
// Lines are shown in the order they are appended, so moving an append moves the line on screen.
LectureDetail LireDetailFacture(const db::Base& groupe, const CellulesDetail& cellules, bool reseauATOS,
                                const NomCaisse& nomCaisse, DetailFacture& detail, db::Erreur& erreur) {
    // Cleared before the first early return, so a failed reading cannot leave the previous sheet's
    // lines in `detail`.
    detail = {};
    db::Recordset rs;
    erreur = db::ouvrirSurCle(groupe, QStringLiteral("FSE"), rs);
    if (erreur.echec()) return LectureDetail::TableInaccessible;
    if (!db::trouverCle(rs, {cellules.Facture})) return LectureDetail::Introuvable;
    auto t = [&rs](const char* nom) { return rs.champ(QString::fromUtf8(nom)).texte(); };
    auto v = [&rs](const char* nom) { return rs.champ(QString::fromUtf8(nom)); };
    // The letter is compared in upper case; a value other than E, an empty one included, is shown
    // as F.
    const QString monnaie = t("Monnaie").toUpper() == u"E" ? QStringLiteral("E") : QStringLiteral("F");
    // Taken from the list row, not from the table: 0 is a sheet in no lot, which gets a dash for
    // its lot and neither date nor A.R.T. line below.
    const std::int64_t type = ValEntier(cellules.Type);
    detail.titre = QStringLiteral("Facture ") + QString::number(ValEntier(cellules.Facture)) +
                   QStringLiteral(" du ") + FormatDateAAAAMMJJ(t("Date facture"));
    QList<LigneDetail>& l = detail.lignes;
    l.append({QStringLiteral("Lot"), type != 0 ? t("No Lot") : QStringLiteral("-  ")});
    l.append({{}, LibelleMode(t("Securisation")) + t("Cotation")});
    l.append({QStringLiteral("Bénéficiaire"), t("Nom Beneficiaire")});
    const QString matricule = t("Matricule Assure");
    // The last two characters are set apart from the first thirteen: 123456789012345 becomes
    // "1234567890123 45".
    l.append({QStringLiteral("Matricule"), matricule.left(13) + u' ' + matricule.right(2)});
    l.append({QStringLiteral("Date de Naissance"), FormatDateAAAAMMJJ(t("date Naissance"))});
    // One field holds three codes by position: two characters of scheme, three of office, four of
    // centre. "011234567" splits into 01, 123 and 4567.
    const QString coord = t("Coordonées");
    l.append({QStringLiteral("Régime"), coord.mid(0, 2)});
    // Calling an empty std::function throws, so without a lookup the office code is shown with no
    // name.
    const QString nom = nomCaisse ? nomCaisse(coord.mid(0, 2), coord.mid(2, 3), coord.mid(5, 4)) : QString();
    l.append({QStringLiteral("Caisse"), coord.mid(2, 3) + u' ' + nom});
    l.append({QStringLiteral("Centre"), coord.mid(5, 4)});

    const db::Valeur total = v("Montant Total");
    const db::Valeur amo = v("Montant AMO");
    const db::Valeur amc = v("Montant AMC");
    const bool cmu = v("CMU_complementaire").oui();
    const QString cmuTexte = cmu ? QStringLiteral(" (CMU compl.)") : QString();
    // The share stays 0 when an amount it needs is missing.
    auto part = [](std::initializer_list<db::Valeur> montants) {
        // The first amount less the following ones, so the total must come first in the list: 100,
        // 70 and 20 leave 10.
        Montant m;
        bool premier = true;
        for (const db::Valeur& x : montants) {
            if (x.estNul()) return Montant();
            m = premier ? x.montant() : m - x.montant();
            premier = false;
        }
        return m;
    };
    QString tiers;
    Montant partAssure;
    const db::Valeur tp = v("Tiers Payant");
    // A null mode, or one that does not convert to an integer, becomes 0 and falls into the
    // default case.
    const std::int64_t mode = tp.estNul() ? 0 : ConvertirEnNombre(tp.texte()).entier().value_or(0);
    // The mode decides which shares are taken off what the insured pays. With a total of 100, AMO
    // 70 and AMC 20, mode 2 leaves 30, mode 3 leaves 10, mode 4 leaves 80 and the default leaves
    // 100.
    switch (mode) {
    case 2:
        tiers = QStringLiteral("Tiers Payant sur Part Principale");
        partAssure = part({total, amo});
        break;
    case 3:
        tiers = QStringLiteral("Tiers Payant Intégral") + cmuTexte;
        partAssure = part({total, amo, amc});
        break;
    case 4:
        tiers = QStringLiteral("Tiers Payant sur Part Complémentaire") + cmuTexte;
        partAssure = part({total, amc});
        break;
    default:
        tiers = QStringLiteral("Pas de Tiers Payant");
        partAssure = part({total});
        break;
    }
    l.append({{}, tiers});
    l.append({QStringLiteral("Montant Total"), Montant2(total, monnaie)});
    l.append({QStringLiteral("Part A.M.O"), Montant2(amo, monnaie)});
    l.append({QStringLiteral("Part A.M.C"), Montant2(amc, monnaie)});
    l.append({QStringLiteral("Part Assuré"), FormatMontantGroupe(partAssure) + u' ' + monnaie});

    // Trimmed because most state texts of the list begin with a space.
    QString etat = cellules.Etat.trimmed();
    if (ValEntier(cellules.EnvoiDiff) != 0) etat += QStringLiteral(" (envoi différé)");
    if (type != 0 && !cellules.DateARL.isEmpty()) etat += QStringLiteral(" le ") + cellules.DateARL;
    l.append({{}, etat});
    // The rejections are looked up for type 1 alone; other types skip the query.
    if (type == 1)
        for (const QString& rejet : LireRejetsNoemieFacture(groupe, cellules.Facture))
            l.append({{}, rejet});
    if (reseauATOS && type != 0) {
        const QString art = LireResultatART(groupe, static_cast<std::int32_t>(v("IDLot").entier()));
        if (!art.isEmpty()) l.append({QStringLiteral("A.R.T."), u' ' + art});
    }
    const QString versements = LireVersementsFacture(groupe, cellules.Facture);
    if (!versements.isEmpty()) l.append({QStringLiteral("Versement"), versements});
    return LectureDetail::Lue;
}

// Lue gives an empty text, so the caller can use the result as the sign that there is nothing to
// report.
QString MessageLectureDetail(LectureDetail resultat, const QString& numero, const db::Erreur& erreur) {
    if (resultat == LectureDetail::Introuvable)
        return QStringLiteral("Facture introuvable ") + numero + QStringLiteral(" dans la table FSE.");
    if (resultat == LectureDetail::TableInaccessible)
        return QStringLiteral("Erreur ") + QString::number(erreur.numero) +
               QStringLiteral(" lors de l'accès à la table FSE.\r\n") + erreur.description;
    return {};
}

QStringList LireRejetsNoemieFacture(const db::Base& groupe, const QString& numero) {
    QStringList rejets;
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT Noemie_Lib_Rejet FROM NOEMIE WHERE Noemie_Fact_rejet = ?"),
                           {numero}, rs, db::TypeRecordset::Snapshot)
            .echec())
        return {};
    // Rows are not filtered: a blank label still adds an entry, hence a blank line in the panel.
    for (rs.premier(); rs.courant(); rs.suivant())
        rejets << rs.champ(0).texte();
    return rejets;
}

QString LireResultatART(const db::Base& groupe, std::int32_t idLot) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT \"Code Traitement\", Noemie_Lib_Rejet FROM NOEMIE "
                                          "WHERE IDLot = ? AND Noemie_Reference = 'ART'"),
                           {idLot}, rs, db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant())
        return {};
    // The returns write "0" for a positive verdict (a blank code before the
    // reception rewrites it) and keep the label of a negative one in
    // Noemie_Lib_Rejet.
    const QString code = rs.champ(0).texte().trimmed();
    if (code.isEmpty() || code == u"0") return QStringLiteral("Positif");
    QString libelle = rs.champ(1).texte();
    // Only trailing spaces go. A label made of spaces ends up empty, and the code is then returned
    // in its place.
    while (libelle.endsWith(u' '))
        libelle.chop(1);
    return libelle.isEmpty() ? code : libelle;
}

// Positions the Facture index on the first key not below the number, then walks forward while the
// rows still carry it.
QString LireVersementsFacture(const db::Base& groupe, const QString& numero) {
    db::Recordset rs;
    if (groupe.ouvrirTable(QStringLiteral("PAIEMENTS"), rs).echec() ||
        rs.definirIndex(QStringLiteral("Facture")).echec() ||
        rs.chercher(QStringLiteral(">="), {numero}).echec() || rs.aucuneCorrespondance())
        return {};
    QString texte;
    for (; rs.courant(); rs.suivant()) {
        // The index keeps equal numbers together, so the first different one ends the invoice.
        // Without this stop the payments of later invoices would be added.
        if (rs.champ(QStringLiteral("Facture")).texte() != numero) break;
        const db::Valeur montant = rs.champ(QStringLiteral("Montant paiement"));
        const Montant m = montant.estNul() ? Montant() : montant.montant();
        // Null and zero amounts are skipped before the separator is added, so 10, 0 and 5 give two
        // amounts with a single " + " between them.
        if (m == Montant()) continue;
        if (!texte.isEmpty()) texte += QStringLiteral(" + ");
        texte += FormatMontantGroupe(m) + rs.champ(QStringLiteral("Monnaie")).texte().toUpper();
    }
    return texte;
}

// The title, labels and values are escaped one by one as they are inserted; a new field added here
// needs the same treatment, since the surrounding markup is passed through as it is.
QString DocumentDetail(const DetailFacture& detail) {
    QString html =
        QStringLiteral("<div style=\"font-family:Arial\"><p style=\"font-size:12pt; color:#000080; "
                       "font-weight:bold\">") +
        detail.titre.toHtmlEscaped() + QStringLiteral("</p><ul style=\"font-size:10pt\">");
    for (const LigneDetail& l : detail.lignes) {
        html += QStringLiteral("<li>");
        // A line without label gets neither the underlined part nor the colon.
        if (!l.libelle.isEmpty())
            html += QStringLiteral("<u>") + l.libelle.toHtmlEscaped() + QStringLiteral("</u> : ");
        html += QStringLiteral("<b style=\"color:#008080\">") + l.valeur.toHtmlEscaped() +
                QStringLiteral("</b></li>");
    }
    return html + QStringLiteral("</ul></div>");
}

QString DocumentInvite(Invite invite) {
    QString texte;
    // There is no default case, so a compiler can warn when an Invite value is added without its
    // text.
    switch (invite) {
    case Invite::PlusieursLignes:
        texte = QStringLiteral("Sélectionnez une seule facture pour en afficher le détail.");
        break;
    case Invite::Selection:
        texte = QStringLiteral("Sélectionnez une facture pour afficher le détail.");
        break;
    case Invite::PeriodeVide:
        texte = QStringLiteral("Aucune facture pour la période indiquée.");
        break;
    }
    return QStringLiteral("<p style=\"font-family:Arial; font-size:10pt; color:#0000ff\">") + texte +
           QStringLiteral("</p><p></p>");
}

} // namespace tableau
