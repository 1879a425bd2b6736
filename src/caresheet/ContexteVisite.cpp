/*
 * Finds a beneficiary's row in BeneficiairesTLA by one key and puts back what it kept from the
 * card reading. ChargerContexteFacturation sets the reference date of the rights in the request,
 * then has DecoderInfos replay the stored groups into the card data; the date must come first
 * because the rights are judged against it. ChargerPeriodesAMC opens the table again for itself
 * and keeps only one complementary period. Both write into the card data reached through
 * Cartes(ctx).
 */
#include "caresheet/ContexteVisite.h"

#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/LectureVorara.h"
#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

namespace {

const QString kTable = QStringLiteral("BeneficiairesTLA");
const QString kTitre = QStringLiteral("Recherche du contexte de facturation lu en visite");

// The key of the beneficiary's row.
QList<db::Valeur> Cle(const QString& sNumSecu, std::int16_t iQualBenef, std::int16_t iRangGem,
                      const QString& sDateNaiss) {
    // The slices go by position, so the birth date must come as DD/MM/YYYY: "05/03/1980" becomes
    // "19800305". Quality and rank are padded to two digits, 1 giving "01".
    return {sNumSecu, QString::number(iQualBenef).rightJustified(2, u'0'),
            QString::number(iRangGem).rightJustified(2, u'0'),
            sDateNaiss.mid(6, 4) + sDateNaiss.mid(3, 2) + sDateNaiss.left(2)};
}

// Tells an opening failure itself, so both callers just return without a second box.
bool OuvrirTable(ContexteExecution& ctx, db::Recordset& rs) {
    db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseGroupe, kTable, rs);
    if (e.ok()) return true;
    ctx.ihm().information(
        QStringLiteral("Erreur N°%1 lors de l'accès à la table 'BeneficiairesTLA'\r\n").arg(e.numero) +
            e.description,
        kTitre, dialogues::Icone::Exclamation);
    return false;
}

// A text field as the old reading took it: a Null as an empty text.
QString Texte(const db::Recordset& rs, const QString& champ) {
    const db::Valeur v = rs.champ(champ);
    return v.estNul() ? QString() : v.texte();
}

// True for an empty buffer as well, since the loop then never runs: a Null, an empty and a
// space-filled field all count as having no groups.
bool QueDesBlancs(const QByteArray& octets) {
    for (char c : octets)
        if (c != ' ') return false;
    return true;
}

} // namespace

// The status is set to the next possible failure before each check, so the value left at the end
// names the first check that did not pass. The reference date and sTypeContexte are written only
// once all have passed; otherwise the caller's values stay as they were.
std::int16_t ChargerContexteFacturation(ContexteExecution& ctx, const QString& sNumSecu,
                                        std::int16_t iQualBenef, std::int16_t iRangGem,
                                        const QString& sDateNaiss, QString& sTypeContexte) {
    db::Recordset rs;
    if (!OuvrirTable(ctx, rs)) return statut_contexte::TableIllisible;
    std::int16_t statut = statut_contexte::Introuvable;
    // A search that ends in error is reported like a missing row: both leave Introuvable.
    const db::Erreur recherche =
        rs.chercher(QStringLiteral("="), Cle(sNumSecu, iQualBenef, iRangGem, sDateNaiss));
    if (recherche.ok() && !rs.aucuneCorrespondance()) {
        statut = statut_contexte::SansGroupes;
        const db::Valeur tampon = rs.champ(QStringLiteral("BufferGroupeInfo"));
        const QByteArray groupes = tampon.estNul() ? QByteArray() : tampon.octets();
        if (!QueDesBlancs(groupes)) {
            statut = statut_contexte::DateLectureInvalide;
            const QString dateLecture = FormatDateAAAAMMJJ(Texte(rs, QStringLiteral("DateLectureCarte")));
            // Tested before anything is decoded, so a row with an unusable date leaves the card
            // data and the request untouched.
            if (LireDateTexte(dateLecture).isValid()) {
                // The rights decoded below are judged at this date.
                ctx.requete.DateReferenceDroits = dateLecture;
                sTypeContexte = Texte(rs, QStringLiteral("ContexteFacturation"));
                DecoderInfos(Cartes(ctx), ctx.requete, groupes);
                statut = statut_contexte::Charge;
            }
        }
    }
    rs.fermer();
    QString texte;
    switch (statut) {
    case statut_contexte::Introuvable:
        texte = QStringLiteral("Contexte de facturation introuvable,\r\n"
                               "vérifiez que la carte a bien été lue lors de la première visite.");
        break;
    case statut_contexte::SansGroupes:
        texte =
            QStringLiteral("Groupes d'informations introuvables,\r\ncontexte de facturation endommagé.\r\n"
                           "Une nouvelle lecture de la carte est nécessaire.");
        break;
    case statut_contexte::DateLectureInvalide:
        texte = QStringLiteral("Date de lecture de carte absente ou invalide,\r\n"
                               "contexte de facturation endommagé.\r\n"
                               "Une nouvelle lecture de la carte est nécessaire.");
        break;
    // Charge has nothing to tell; TableIllisible returned earlier, its box already shown.
    default:
        break;
    }
    if (!texte.isEmpty()) ctx.ihm().information(texte, kTitre, dialogues::Icone::Exclamation);
    return statut;
}

void DecoderInfos(DonneesCartes& donnees, const EtatRequete& requete, const QByteArray& sInfos) {
    // Without this reset the rows appended below would add to those of an earlier reading. The
    // other card data is not cleared here.
    donnees.NbBeneficiaires = 0;
    // A group is read while it starts before the buffer's last byte, the
    // walk of a card-services answer.
    for (const GroupeInformation& g : GroupesDeReponse(sInfos)) {
        DecoderGroupe(donnees, g.numero, g.donnees);
        // Must follow the decoding of the same group, because the row is appended from the card
        // data that group has just filled.
        if (g.numero == 41) AjouterBeneficiaireDroits(donnees, requete);
    }
}

// Both dates are cleared first, so each early return leaves them empty and no period of an earlier
// beneficiary can remain.
void ChargerPeriodesAMC(ContexteExecution& ctx, const QString& sNumSecu, std::int16_t iQualBenef,
                        std::int16_t iRangGem, const QString& sDateNaiss) {
    DonneesCartes& cartes = Cartes(ctx);
    cartes.DateDebutAMC.clear();
    cartes.DateFinAMC.clear();
    db::Recordset rs;
    if (!OuvrirTable(ctx, rs)) return;
    if (rs.chercher(QStringLiteral("="), Cle(sNumSecu, iQualBenef, iRangGem, sDateNaiss)).echec() ||
        rs.aucuneCorrespondance())
        return;
    QStringList debuts, fins;
    bool toutVide = true;
    for (int i = 1; i <= 3; ++i) {
        const db::Valeur d = rs.champ(QStringLiteral("DateDebutAMC_%1").arg(i));
        const db::Valeur f = rs.champ(QStringLiteral("DateFinAMC_%1").arg(i));
        // A row written before the periods were kept holds no value there.
        if (d.estNul() || f.estNul()) return;
        debuts << d.texte().trimmed();
        fins << f.texte().trimmed();
        toutVide = toutVide && debuts.last().isEmpty() && fins.last().isEmpty();
    }
    if (toutVide) return;
    const db::Valeur lecture = rs.champ(QStringLiteral("DateLectureCarte"));
    if (lecture.estNul()) return;
    const QString dateLecture = lecture.texte();
    for (int i = 0; i < 3; ++i) {
        // A missing bound is open. With no start and an end of "20241231", a reading on "20240615"
        // falls inside; the card data then receives the empty start as stored, not the zeros used
        // for the comparison.
        const QString debut = debuts[i].isEmpty() ? QStringLiteral("00000000") : debuts[i];
        const QString fin = fins[i].isEmpty() ? QStringLiteral("99999999") : fins[i];
        // Texts of eight digits, year first, sort like dates, so a plain comparison is enough.
        // Both ends belong to the period, and the first match wins.
        if (debut <= dateLecture && dateLecture <= fin) {
            cartes.DateDebutAMC = debuts[i];
            cartes.DateFinAMC = fins[i];
            return;
        }
    }
}
