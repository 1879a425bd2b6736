/*
 * Turns a care sheet translated by the reader's services into a stored invoice. LireFSETraduite
 * gathers the coded fields into an FSEVisite, PreparerGroupeInfo brings two of its groups up to
 * date, and MemoriseFSEVisite stores the row, the receipt and the text for the host.
 * QuestionFSEVisite has to run beforehand, since the storing step only looks up the answers it
 * left in ReponsesDechargement. The outcome travels in InfosFSETLA, above all in its state, and
 * the professionals' situations are shared by the sheets of one unloading.
 */
#include "tla/FSEVisite.h"

#include "cards/CaissesAssurance.h"
#include "cards/GroupesInformation.h"
#include "cards/LibellesSSV.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "common/Specialite.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/SituationsPS.h"
#include "platform/db/TableParCle.h"
#include "tariff/ReglesAMC.h"
#include "validation/StockageFSE.h"

#include <QCryptographicHash>

namespace tla {

namespace {

QString Texte(const QByteArray& v) {
    return cp1252::decoder(v);
}

std::int32_t Entier(const QByteArray& v) {
    // Clamped before the conversion to 32 bits: 3000000000 becomes 2147483647 instead of wrapping
    // to another number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ValEntier(Texte(v)), -2147483647, 2147483647));
}

// A value in cents of a group field.
Montant Centimes(const QByteArray& v) {
    // Bounded to 999,999,999.99 either way, so an absurd field cannot carry an oversized amount
    // into the columns.
    return Montant::depuisCentimes(
        std::clamp<std::int64_t>(ValEntier(Texte(v)), -99999999999LL, 99999999999LL));
}

// "YYYYMMDD…" to "DD/MM/YYYY", without any check.
QString JJMMAAAA(const QByteArray& v) {
    return FormatDateAAAAMMJJ(Texte(v.left(8)));
}

// The same, kept only when it is a calendar date.
QString DateValide(const QByteArray& v) {
    // Text that is no date comes back empty, which Accident and FactureVisite take as "no date
    // given".
    const QDate d = LireDateAuFormat(Texte(v.left(8)), FormatDate::AAAAMMJJ);
    return d.isValid() ? FormatJJMMAAAA(d) : QString();
}

// A text holding a number padded on the left with zeros; any other text,
// and the empty one, as it stands.
QString Zeros(const QString& t, int n) {
    // The signs are excluded because toLongLong accepts them and zeros would land in front of
    // them. "1234" on 9 gives "000001234", "2A" stays "2A", and a number longer than `n` is not
    // cut.
    bool nombre = false;
    t.toLongLong(&nombre);
    return nombre && !t.startsWith(u'-') && !t.startsWith(u'+') ? t.rightJustified(n, u'0') : t;
}

// Right-aligned with "0" on `n` characters: padded, or cut to the rightmost.
QString Cadrer(const QString& t, int n) {
    // Unlike Zeros, this pads any text and also cuts: on 3, "12" gives "012", "01234" gives "234"
    // and an empty text gives "000".
    return t.size() >= n ? t.right(n) : t.rightJustified(n, u'0');
}

QString Sur2(std::int64_t n) {
    return QString::number(n).rightJustified(2, u'0');
}

// The shortest decimal writing of hundredths.
QString Centiemes(std::int64_t c) {
    // 300 gives "3", 250 gives "2.5" and 205 gives "2.05". The sign needs its own case below one
    // unit: -50 divided by 100 is 0, which has lost the minus, so "-0" is put back to make "-0.5".
    QString t = QString::number(c / 100);
    const std::int64_t reste = std::abs(c % 100);
    if (reste == 0) return t;
    QString decimales = QString::number(reste).rightJustified(2, u'0');
    if (decimales.endsWith(u'0')) decimales.chop(1);
    if (c < 0 && c / 100 == 0) t = QStringLiteral("-0");
    return t + u'.' + decimales;
}

QString CentimesSur(Montant m, int n) {
    // 12.50 on 10 gives "0000001250". The width is a minimum: a larger amount comes out longer,
    // not cut.
    return QString::number(m.centimesArrondis()).rightJustified(n, u'0');
}

// The result of the search is not looked at; the family stays empty when nothing fills it, and the
// callers' comparison with "AM" then fails.
QString FamillePS(ContexteExecution& ctx, std::int32_t specialite) {
    QString famille;
    specialite::FamilleSpecialite(ctx.bases, specialite, famille);
    return famille;
}

// Tells the groups whose field 1 is an act number. LireFSETraduite sends their other fields to
// LireActe, so a group added here needs its case there too.
bool EstActe(int groupe) {
    switch (groupe) {
    case 1430:
    case 1610:
    case 1620:
    case 1630:
    case 1810:
    case 1820:
    case 1830:
    case 1840:
    case 1860:
    case 1870:
        return true;
    default:
        return false;
    }
}

// Puts one field of an act group into the act. Field 1 has already been used by the caller to
// choose the act, and fields without a case are ignored. Several texts are built in pieces, the
// first field assigning and the later ones appending, so the fields must arrive in ascending
// order.
void LireActe(ActeVisite& a, int groupe, int champ, const QByteArray& v) {
    const QString t = Texte(v);
    switch (groupe) {
    case 1610:
        switch (champ) {
        case 2:
            a.DateActe = JJMMAAAA(v);
            break;
        case 3:
            a.Valeur03 = Entier(v);
            break;
        case 4:
            a.CodeActe = t.trimmed();
            break;
        case 5:
            a.Complement = t.trimmed();
            break;
        case 6:
            a.Montant06 = Centimes(v);
            break;
        case 7:
            a.QualificatifDepense = t;
            break;
        case 8:
            a.Coefficient100 = ValEntier(t);
            break;
        case 9:
            a.Quantite = Entier(v);
            break;
        case 10:
            a.Valeur10 = Entier(v);
            break;
        case 11:
            a.Montant11 = Centimes(v);
            break;
        case 12:
            a.Montant12 = Centimes(v);
            break;
        case 13:
            a.Taux = Entier(v);
            break;
        case 14:
            a.Montant14 = Centimes(v);
            break;
        case 15:
            a.Montant15 = Centimes(v);
            break;
        }
        break;
    case 1620:
    case 1630:
        if (champ == 2) a.DateActe = JJMMAAAA(v);
        if (champ == 3) a.CodeActe = t.trimmed();
        // The quantity is field 5 in group 1620 but field 4 in group 1630.
        if ((groupe == 1620 && champ == 5) || (groupe == 1630 && champ == 4)) a.Quantite = Entier(v);
        break;
    case 1430:
        if (champ == 2) a.Appareillage = t.trimmed();
        break;
    case 1810:
        if (champ == 2) a.RMO = t.trimmed();
        break;
    case 1820:
        if (champ == 2) a.Exoneration = Entier(v);
        break;
    case 1830:
        if (champ == 2) a.TexteDMT = t;
        if (champ == 4) a.TexteDMT += t.trimmed();
        if (champ == 5) {
            // The date is turned from YYYYMMDD to DDMMYYYY, and an empty one becomes eight blanks
            // so that what follows keeps its column.
            const QString d = t.isEmpty() ? QString(8, u' ') : t.mid(6, 2) + t.mid(4, 2) + t.left(4);
            // The date goes in after the third character, before the text added by field 4: "123",
            // "45" and 20240315 give "1231503202445". The position is limited to the current
            // length because QString::insert would otherwise fill the gap with blanks.
            a.TexteDMT.insert(std::min<qsizetype>(3, a.TexteDMT.size()), d);
        }
        break;
    case 1840:
        if (champ == 2) a.TexteEP = t;
        // As for TexteDMT, a missing date takes eight blanks, here between fields 2 and 4.
        if (champ == 3) a.TexteEP += t.isEmpty() ? QString(8, u' ') : t.mid(6, 2) + t.mid(4, 2) + t.left(4);
        if (champ == 4) a.TexteEP += t;
        break;
    case 1860:
        if (champ == 2) a.DentTraitee = t;
        break;
    case 1870:
        // Built from a number padded to eight digits, field 3 as it stands, then fields 4 and 5 on
        // two digits each.
        if (champ == 2) a.Executant = Zeros(t, 8);
        if (champ == 3) a.Executant += t;
        if (champ == 4 || champ == 5) a.Executant += Zeros(t, 2);
        break;
    }
}

// Writes one act, leaving out what is usual: a quantity of 1 and a coefficient of 1.00. Quantity
// 2, code AMI and 150 hundredths give "2AMI1,5"; with the complement F, "2AMI F1,5".
QString PieceCotation(const ActeVisite& a) {
    QString piece;
    if (a.Quantite > 1) piece += QString::number(a.Quantite);
    piece += a.CodeActe;
    if (!a.Complement.isEmpty()) piece += u' ' + a.Complement;
    if (a.Coefficient100 != 100) piece += Centiemes(a.Coefficient100);
    return piece.replace(u'.', u',');
}

// A group of fields each coded on its length.
QByteArray GroupeChamps(int numero, const QStringList& champs) {
    QList<QByteArray> octets;
    for (const QString& c : champs)
        octets.append(cp1252::encoder(c));
    return CoderGroupeChamps(numero, octets);
}

QString Honoraires(const FSEVisite& f) {
    return FormatMontant2(f.MontantTotal) +
           (f.EuroPaiement == 1 ? QStringLiteral(" E") : QStringLiteral(" F"));
}

// Finds the beneficiary's names among those read during visits; 1 found,
// 0 not found, -1 the table could not be read (both with their message).
int LireBeneficiaireTLA(ContexteExecution& ctx, const QString& immatriculation, std::int32_t rang,
                        const QString& dateNaissance, QString& nom, QString& prenom) {
    const QString titre = QStringLiteral("Recherche des données bénéficiaire lues en visite");
    // The table is searched with YYYYMMDD while the sheet holds DD/MM/YYYY: "15/03/1950" becomes
    // "19500315". The rank is likewise searched on two digits, 1 as "01".
    const QString cleDate = dateNaissance.mid(6, 4) + dateNaissance.mid(3, 2) + dateNaissance.left(2);
    std::optional<QList<db::Valeur>> ligne;
    db::Recordset rs;
    const db::Erreur e = ctx.bases.BaseGroupe.ouvrirRequete(
        QStringLiteral("SELECT NomBeneficiaire, PrenomBeneficiaire FROM BeneficiairesTLA WHERE "
                       "NumeroImmatriculation = ? AND DateNaissance = ? AND RangGemellaire = ?"),
        {immatriculation, cleDate, Sur2(rang)}, rs, db::TypeRecordset::Snapshot);
    if (e.echec()) {
        ctx.ihm().information(QStringLiteral("Erreur N°") + QString::number(e.numero) +
                                  QStringLiteral(" lors de l'accès à la table 'BeneficiairesTLA'\r\n") +
                                  e.description,
                              titre, dialogues::Icone::Exclamation);
        return -1;
    }
    // `nom` and `prenom` are left untouched unless a row is found, so the sheet then keeps the
    // empty names it started with.
    if (rs.premier().echec() || !rs.courant()) {
        ctx.ihm().information(
            QStringLiteral("Données bénéficiaire introuvables.\r\nImpossible de déterminer les "
                           "nom et prénom du bénéficiaire \r\n") +
                immatriculation + QStringLiteral(" né le ") + dateNaissance + u'.',
            titre, dialogues::Icone::Exclamation);
        return 0;
    }
    nom = rs.champ(0).texte();
    prenom = rs.champ(1).texte();
    return 1;
}

// --- The rows ------------------------------------------------------------------

QString Accident(const FSEVisite& f) {
    switch (f.NatureAssurance) {
    case 1: {
        QString t = QStringLiteral("Accident de Travail");
        // Nine characters is the length of a complete number, eight digits and the field that
        // follows them; a partial number is not printed.
        if (f.NoAccidentTravail.size() == 9) t += QStringLiteral(" N° ") + f.NoAccidentTravail;
        if (!f.DateNature.isEmpty()) t += QStringLiteral(" du ") + f.DateNature;
        return t;
    }
    case 2:
        return QStringLiteral("Maternité") +
               (f.DateNature.isEmpty() ? QString() : QStringLiteral(" en date du ") + f.DateNature);
    default:
        return f.DateNature.isEmpty() ? QString()
                                      : QStringLiteral("Accident de Droit Commun du ") + f.DateNature;
    }
}

QString DateFacture(const FSEVisite& f) {
    const QDate d = LireDateAuFormat(f.DateFSE, FormatDate::AAAAMMJJ);
    // The column always receives a date: one that cannot be read is replaced by 30/12/1899, day
    // zero of OLE dates.
    return FormatAAAAMMJJ(d.isValid() ? d : QDate(1899, 12, 30));
}

QString Monnaie(const FSEVisite& f) {
    return f.EuroPaiement == 1 ? QStringLiteral("E") : QStringLiteral("F");
}

// Gives the FSE row of a visit sheet. EnregistrerFSEVisite later reads back two of these columns:
// "Facture B2", to tell the same sheet from another with its number, and StatutTLA, whose value 3
// means its text already went to the host. Changing either breaks the recognition of a sheet
// unloaded twice.
ColonnesFSE ColonnesFSEVisite(const FSEVisite& f, const QByteArray& groupeInfo, const QByteArray& fseB2) {
    // With a recipient present, the coordinates are 2 + 3 + 4 + 3 + 3 = 15 characters, the limit
    // of the column; the zeros hold the place of an absent centre.
    const QString centreInfo = f.CodeCentreInfo.isEmpty() ? QStringLiteral("000") : f.CodeCentreInfo;
    const QString naissance = f.DateNaissance.mid(6, 4) + f.DateNaissance.mid(3, 2) + f.DateNaissance.left(2);
    return {
        {QStringLiteral("No_Facture"), f.NoFacture},
        {QStringLiteral("Date facture"), DateFacture(f)},
        {QStringLiteral("Securisation"), QStringLiteral("3")},
        {QStringLiteral("Coordonées"),
         (f.CodeRegime + f.CodeCaisse + f.CodeCentre + f.CodeDestinataire + centreInfo).left(15)},
        {QStringLiteral("Matricule Assure"), f.NoImmatriculation.left(15)},
        {QStringLiteral("Nom Beneficiaire"), (f.NomBeneficiaire + u' ' + f.PrenomBeneficiaire).left(60)},
        {QStringLiteral("date Naissance"), naissance.left(8)},
        {QStringLiteral("Nom Assure"), QString()},
        {QStringLiteral("No SS Assure"), QString()},
        {QStringLiteral("Montant Total"), f.MontantTotal},
        {QStringLiteral("Montant AMO"), f.MontantAMO},
        {QStringLiteral("Montant AMC"), f.MontantAMC},
        {QStringLiteral("Monnaie"), Monnaie(f)},
        {QStringLiteral("Cotation"), f.Cotation.left(255)},
        {QStringLiteral("Tiers Payant"), f.ModeTiersPayant},
        {QStringLiteral("CMU_complementaire"), f.IsCmu},
        {QStringLiteral("Regroupement"), Texte(f.Regroupement).left(50)},
        {QStringLiteral("Groupe_Info"), groupeInfo},
        {QStringLiteral("Facture B2"), fseB2},
        {QStringLiteral("DiffererEnvoi"), 0},
        {QStringLiteral("Date_accusé"), QStringLiteral("00000000")},
        {QStringLiteral("ModeFSE"), f.ModeFSE},
        {QStringLiteral("ModeMonnaie"), f.ModeMonnaie},
        {QStringLiteral("StatutTLA"), 3},
    };
}

ColonnesFSE ColonnesQuittanceVisite(ContexteExecution& ctx, const FSEVisite& f) {
    const db::BasesOuvertes& b = ctx.bases;
    // The prescriber's number and date are printed only for a specialty whose family starts with
    // AM, and only when a number was read; otherwise both columns stay empty.
    const bool prescripteur = FamillePS(ctx, f.Specialite).left(2) == u"AM" && !f.NoPrescripteur.isEmpty();
    QString couverture =
        f.CodeCouverture.isEmpty() ? QString() : QStringLiteral("Code couverture ") + f.CodeCouverture;
    if (f.SoinsALD) couverture += QStringLiteral(" Soins en rapport avec ALD");
    // Below one day there is no text at all; the end date is added only when it was a valid one.
    const QString arret =
        f.NbJoursArret < 1
            ? QString()
            : QStringLiteral("Arrêt de Travail : ") + QString::number(f.NbJoursArret) +
                  QStringLiteral(" Jour(s)") +
                  (f.DateFinArret.isEmpty()
                       ? QString()
                       : QStringLiteral(" jusqu'au ") + f.DateFinArret + QStringLiteral(" inclus"));
    // Padded to nine so that the cuts below fall in place: "123456789" is printed "12 3 45678 9".
    const QString ps = f.NoPS.rightJustified(9, u'0');
    return {
        {QStringLiteral("Entete1"), parametres::LireParametre(b, CodeParametre::NomPS).left(100)},
        {QStringLiteral("Entete2"),
         (Sur2(f.Specialite) + QStringLiteral(" - ") +
          LibelleCodeSSV(b.BaseDico, QStringLiteral("SPE"), QString::number(f.Specialite)))
             .left(100)},
        {QStringLiteral("Entete3"), QStringLiteral("Identification ") + ps.left(2) + u' ' + ps.mid(2, 1) +
                                        u' ' + ps.mid(3, 5) + u' ' + ps.mid(8, 1)},
        {QStringLiteral("Entete4"), parametres::LireParametre(b, CodeParametre::AdressePS1).left(100)},
        {QStringLiteral("Entete5"), parametres::LireParametre(b, CodeParametre::AdressePS2).left(100)},
        {QStringLiteral("NomBeneficiaire"), (f.NomBeneficiaire + u' ' + f.PrenomBeneficiaire).left(100)},
        {QStringLiteral("DateElabFSE"), FormatDateAAAAMMJJ(DateFacture(f))},
        {QStringLiteral("NoMatriculeSS"),
         f.NoImmatriculation.left(13) + u' ' + f.NoImmatriculation.mid(13, 2)},
        {QStringLiteral("DestRegime"), f.CodeRegime},
        {QStringLiteral("DestCaisse"), f.CodeCaisse},
        {QStringLiteral("DestCentre"), f.CodeCentre},
        {QStringLiteral("DestNomCaisse"),
         LireNomCaisse(ctx, f.CodeRegime, f.CodeCaisse, f.CodeCentre).left(100)},
        {QStringLiteral("MontantTotal"), f.MontantTotal},
        {QStringLiteral("MontantAMO"), f.MontantAMO},
        {QStringLiteral("MontantAMC"), f.MontantAMC},
        {QStringLiteral("Monnaie"), Monnaie(f)},
        {QStringLiteral("DatePrescription"), prescripteur ? f.DatePrescription.left(10) : QString()},
        {QStringLiteral("Prescripteur"),
         prescripteur ? QStringLiteral("Prescripteur identifié sous le N° ") + f.NoPrescripteur.left(60)
                      : QString()},
        {QStringLiteral("ModeReglement"), QString()},
        {QStringLiteral("CodeCouverture"), couverture.left(100)},
        {QStringLiteral("TiersPayant"), f.ModeTiersPayant},
        {QStringLiteral("Accident"), Accident(f).left(100)},
        {QStringLiteral("ArretTravail"), arret.left(100)},
        {QStringLiteral("IdentificationMutuelle"), f.NoMutuelle.left(50)},
        {QStringLiteral("ModeFSE"), f.ModeFSE},
    };
}

// MemoriseFSEVisite treats each outcome in its own way. Ecrite alone sends the invoice to the
// host; DejaRemise only refreshes the row and the receipt; DejaEnLot counts as stored with nothing
// more written. Refusee leads to the error table, Echec and Gardee leave the sheet on the reader,
// and Retiree lets it go.
enum class Enregistrement { Ecrite, DejaRemise, DejaEnLot, Refusee, Echec, Retiree, Gardee };

// The reader sheets whose invoice went to the host: their rows may be
// deleted from the base while the sheet stays on the reader (an erasure
// that failed); this record outlives them, so that the sheet unloaded again
// is asked about, never stored and handed over a second time. A sheet is
// told by its secured invoice's print, never by its number alone.
const QString kTableRemisesTLA = QStringLiteral("FSE_TLA_REMISES");

QString Empreinte(const QByteArray& fseB2) {
    // SHA-256 in hexadecimal takes 64 characters, the width given to the column in
    // NoterFeuilleRemise.
    return QString::fromLatin1(QCryptographicHash::hash(fseB2, QCryptographicHash::Sha256).toHex());
}

// Whether this very sheet was handed over; a base without the record has
// handed none.
db::Erreur FeuilleDejaRemise(const db::Base& groupe, const QString& numero, const QByteArray& fseB2,
                             bool& remise) {
    // Cleared first, so the caller has a definite answer even when an error is returned.
    remise = false;
    if (groupe.nomReel(kTableRemisesTLA).isEmpty()) return {};
    db::Recordset rs;
    if (db::Erreur e =
            groupe.ouvrirRequete(QStringLiteral("SELECT 1 FROM \"%1\" WHERE NoFacture = ? AND Empreinte = ?")
                                     .arg(kTableRemisesTLA),
                                 {numero, Empreinte(fseB2)}, rs, db::TypeRecordset::Snapshot);
        e.echec())
        return e;
    // The query selects a constant: the presence of a row is the whole answer.
    remise = rs.courant();
    return {};
}

db::Erreur NoterFeuilleRemise(const db::Base& groupe, const FSEVisite& f, const QByteArray& fseB2) {
    // The table is created on first use, which is why FeuilleDejaRemise has to cope with its
    // absence.
    if (db::Erreur e = groupe.executer(
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (\"NumPSfacturation\" TEXT(9), \"NoFacture\" "
                           "TEXT(9), \"Empreinte\" TEXT(64), PRIMARY KEY (\"NoFacture\", \"Empreinte\"))")
                .arg(kTableRemisesTLA));
        e.echec())
        return e;
    // The key is the number with the print, so noting the same sheet twice leaves one row, while
    // another invoice with the same number gets its own.
    return groupe.executer(QStringLiteral("INSERT OR IGNORE INTO \"%1\" (NumPSfacturation, NoFacture, "
                                          "Empreinte) VALUES (?, ?, ?)")
                               .arg(kTableRemisesTLA),
                           {f.NoPS, f.NoFacture, Empreinte(fseB2)});
}

// The FSE row: new, or the same sheet unloaded again and not yet in a lot
// overwritten. A sheet of that number whose invoice differs, or already in a
// lot, is refused.
Enregistrement EnregistrerFSEVisite(ContexteExecution& ctx, const FSEVisite& f, const QByteArray& groupeInfo,
                                    const QByteArray& fseB2, const ReponsesDechargement& reponses,
                                    InfosFSETLA& resultat) {
    db::Recordset fse;
    // `e` runs through the whole method: each later step is taken only while it holds no error,
    // and a failure at whichever step ends in the common block that cancels, tells the user and
    // returns Echec.
    db::Erreur e = db::chercherParCle(ctx.bases.BaseGroupe, QStringLiteral("FSE"), {f.NoFacture}, fse);
    bool dejaRemise = false;
    if (e.ok()) {
        if (fse.aucuneCorrespondance()) {
            bool remise = false;
            e = FeuilleDejaRemise(ctx.bases.BaseGroupe, f.NoFacture, fseB2, remise);
            if (e.ok() && remise) {
                // Handed over once, then deleted from the base: asked as a
                // workstation sheet in that state is, before the bases were
                // held; its invoice never again. Not asked (deleted since),
                // it stays on the reader for the next unloading's question.
                resultat.Raison = kRaisonFSEAbsente;
                if (!reponses.retraits.value(Empreinte(fseB2), false)) return Enregistrement::Gardee;
                EcrireTrace(ctx.requete, ctx.horloge, TraceFSERetiree(f.NoFacture));
                return Enregistrement::Retiree;
            }
            if (e.ok()) e = fse.ajouter();
        } else {
            const db::Valeur lot = fse.champ(QStringLiteral("IDLot"));
            // The stored invoice is compared byte for byte, because the number alone does not
            // prove that it is the same sheet.
            const QByteArray b2 = fse.champ(QStringLiteral("Facture B2")).octets();
            // The same secured invoice, put in a lot since an unloading whose
            // reader copy was not erased: it is stored already, and billed.
            if (!lot.estNul() && lot.entier() != 0 && b2 == fseB2) {
                ctx.ihm().information(
                    QStringLiteral("La FSE ") + f.NoFacture +
                        QStringLiteral(" a déjà été sécurisée et déchargée du TLA et mise en "
                                       "lot, le vidage de cette FSE ne sera pas pris en "
                                       "compte."),
                    kTitreVidageTLA);
                return Enregistrement::DejaEnLot;
            }
            // Only a row with lot 0 and the same invoice gets past this test and is overwritten. A
            // different invoice is refused whatever its lot, and so is a row whose lot is null.
            if (lot.estNul() || lot.entier() != 0 || b2 != fseB2) {
                ctx.ihm().information(
                    QStringLiteral("Impossible d'enregistrer la FSE N° ") + f.NoFacture +
                        QStringLiteral(" dans la base.\r\nUne FSE de même numéro existe déjà "
                                       "dans la table FSE."),
                    QStringLiteral("Enregistrement de la FSE"), dialogues::Icone::Exclamation);
                EcrireTrace(ctx.requete, ctx.horloge,
                            QStringLiteral("Problème d'enregistrement de la FSE, la FSE ") + f.NoFacture +
                                QStringLiteral(" existe déjà."));
                // Set here and not by the caller, which finds kEtatNonEcrite replaced and so sends
                // the sheet to the error table.
                resultat.EtatFse = kEtatDoublon;
                return Enregistrement::Refusee;
            }
            // Stored by an earlier unloading whose reader copy was not erased
            // (a run stopped after its commit): its text went to the host then.
            dejaRemise = fse.champ(QStringLiteral("StatutTLA")).entier() == 3;
            e = fse.modifier();
        }
    }
    // The row and the record of its hand-over, both or neither.
    db::Espace& espace = ctx.bases.espace;
    // `niveau` remembers that this method opened the transaction level itself. Only then does it
    // validate or cancel below, so a failure before this point never cancels a level opened by
    // someone else.
    const bool niveau = e.ok() && (e = espace.commencerTransaction()).ok();
    if (e.ok()) e = EcrireColonnesFSE(fse, ColonnesFSEVisite(f, groupeInfo, fseB2));
    // A sheet already handed over has its text at the host, so nothing is noted again.
    if (e.ok() && !dejaRemise) e = NoterFeuilleRemise(ctx.bases.BaseGroupe, f, fseB2);
    if (niveau && e.ok()) e = espace.validerTransaction();
    // A failed validation also lands here, as it has just put its error in `e`.
    if (niveau && e.echec()) espace.annulerTransaction();
    if (e.echec()) {
        resultat.Raison = QStringLiteral("Erreur %1 %2").arg(e.numero).arg(e.description);
        // Drops the edit begun by ajouter or modifier, so the recordset is not left with a pending
        // row.
        fse.annulerMiseAJour();
        ctx.ihm().information(QStringLiteral("Problème d'enregistrement de la FSE dans la base.\r\nErreur ") +
                                  QString::number(e.numero) + QStringLiteral("\r\n") + e.description,
                              QStringLiteral("Ecriture dans la table FSE"), dialogues::Icone::Exclamation);
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Problème d'enregistrement de la FSE, erreur ") +
                        QString::number(e.numero));
        return Enregistrement::Echec;
    }
    return dejaRemise ? Enregistrement::DejaRemise : Enregistrement::Ecrite;
}

} // namespace

// Reads the translated sheet in two stages: a walk that copies each field as it comes, then a
// clean-up of the numbers, codes and quotation, which needs all the parts gathered. Returns
// nothing when the text holds no field. It may also show a message, when the beneficiary's names
// are not found.
std::optional<FSEVisite> LireFSETraduite(ContexteExecution& ctx, const QByteArray& fseTraduite,
                                         const QString& organismeForce) {
    const ChampsGroupes table = DecoupeBufferGroupes(fseTraduite);
    if (table.NbChampsGroupes() == 0) return std::nullopt;
    FSEVisite f;
    int acte = -1; // the current act, -1 when none (or out of the table)
    for (const ChampGroupe& c : table.champs) {
        const int g = c.NumeroGroupe, n = c.NumeroChamp;
        const QByteArray& v = c.Valeur;
        const QString t = Texte(v);
        if (EstActe(g)) {
            // Field 1 opens an act, and the fields after it go to that act until the next field 1.
            // NbActes takes the last number accepted, so it is a true count when the acts are
            // numbered 1, 2, 3 in order. Number 0 falls in row 0, which the loops starting at 1
            // skip.
            if (n == 1) {
                const std::int64_t numero = ValEntier(t);
                // Acts 1 to 99: a field of any other act is not kept.
                acte = numero >= 0 && numero <= kActesMaxi ? static_cast<int>(numero) : -1;
                if (acte >= 0) f.NbActes = acte;
                if (acte >= 0 && (g == 1620 || g == 1630)) {
                    ActeVisite& a = f.Actes[static_cast<std::size_t>(acte)];
                    // LireActe takes only a date, a code and a quantity from groups 1620 and 1630,
                    // so the other values that the quotation and the invoice use are given their
                    // neutral setting here.
                    a.Complement.clear();
                    a.Coefficient100 = 100;
                    a.Quantite = 1;
                    a.Valeur10 = 1;
                }
            } else if (acte >= 0) {
                LireActe(f.Actes[static_cast<std::size_t>(acte)], g, n, v);
            }
            // One act with exemption 4 marks the whole sheet, and later acts do not take the mark
            // away.
            if (g == 1820 && n == 2 && ValEntier(t) == 4) f.SoinsALD = true;
            continue;
        }
        // Group and field are joined in one key: group 1110, field 3 gives 111003, and group 6,
        // field 1 gives 601. This stays unambiguous as long as field numbers are below 100.
        switch (g * 100 + n) {
        case 601:
            f.Regroupement = v;
            break;
        case 111001:
            f.NoFacture = t;
            break;
        case 111003:
            f.DateFSE = t.left(8);
            break;
        case 112001:
            f.NoPS = t;
            break;
        case 112002:
            // Appended to what field 1 assigned, so the two must come in that order. The insured's
            // number, the cover code, the prescriber and the accident number are put together in
            // the same way.
            f.NoPS += t;
            break;
        case 112006:
            f.Specialite = Entier(v);
            break;
        case 113002:
            f.NoImmatriculation = t;
            break;
        case 113003:
            // Padded before it is joined: once appended, a one-digit "7" could no longer be told
            // from a short number and would shift the whole.
            f.NoImmatriculation += Zeros(t, 2);
            break;
        case 113004:
            f.DateNaissance = JJMMAAAA(v);
            break;
        case 113005:
            f.RangGemellaire = Entier(v);
            break;
        case 113007:
            f.CodeCouverture = t;
            break;
        case 113008:
            f.CodeCouverture += Zeros(t, 4);
            break;
        case 121101:
        case 121301:
            // The prescriber may come from group 1211 or 1213; should both be present, the last
            // one read stays.
            f.NoPrescripteur = t;
            break;
        case 121102:
        case 121302:
            f.NoPrescripteur += t;
            break;
        case 121103:
        case 121201:
        case 121304:
            f.DatePrescription = JJMMAAAA(v);
            break;
        case 121303:
            f.SpecialitePrescripteur = Entier(v);
            break;
        case 122001:
            f.NbJoursArret = Entier(v);
            break;
        case 122002:
            f.DateFinArret = DateValide(v);
            break;
        case 131001:
            f.CodeRegime = t;
            break;
        case 131002:
            f.CodeCaisse = t;
            break;
        case 131003:
            f.CodeCentre = t;
            break;
        case 131004:
            f.CodeDestinataire = t;
            break;
        case 131005:
            f.CodeCentreInfo = t;
            break;
        case 132102:
            f.NoMutuelle = t.trimmed();
            break;
        case 132202:
            f.NoMutuelle = t;
            break;
        case 141001:
            f.ModeTiersPayant = Entier(v);
            break;
        case 141003: {
            const QString m = t.trimmed().toUpper();
            // Two facts are held in one value: 1 and 2 both mean a payment in euros, but only 2
            // means that the acts are in euros as well. Any other text gives 0. They are separated
            // after the walk.
            f.ModeMonnaie = m == u"TEU" ? 2 : m == u"EUR" ? 1 : 0;
            break;
        }
        case 151101:
        case 151201:
        case 151301:
            // Group 1511 gives 0, 1513 gives 1 (work accident) and 1512 gives 2 (maternity), the
            // values Accident and FactureVisite choose on.
            f.NatureAssurance = g == 1511 ? 0 : g == 1513 ? 1 : 2;
            f.DateNature = DateValide(v);
            break;
        case 151302:
            // Eight digits here and one character from field 3 make the nine that Accident and
            // FactureVisite require before they use the number.
            f.NoAccidentTravail = Zeros(t, 8);
            break;
        case 151303:
            f.NoAccidentTravail += t;
            break;
        case 191002:
            f.MontantTotal = Centimes(v);
            break;
        case 191003:
            f.MontantAMO = Centimes(v);
            break;
        case 191006:
            f.MontantAMC = Centimes(v);
            break;
        default:
            break;
        }
    }

    f.EuroPaiement = f.ModeMonnaie != 0 ? 1 : 0;
    f.EuroActes = f.ModeMonnaie == 2 ? 1 : 0;
    // Padded only now that number and key are joined: "1234567" followed by "8" gives "012345678".
    // Text that is not a plain number is left as it is.
    f.NoFacture = Zeros(f.NoFacture, 9);
    f.NoPS = Zeros(f.NoPS, 9);
    f.NoImmatriculation = Zeros(f.NoImmatriculation, 15);
    f.CodeCouverture = Zeros(f.CodeCouverture, 5);
    f.NoPrescripteur = Zeros(f.NoPrescripteur, 9);

    if (!organismeForce.isEmpty()) {
        // "999999999" is cut into 99, 999 and 9999. The recipient and the centre read from the
        // sheet belong to the organisation being replaced, so they go.
        f.CodeRegime = organismeForce.mid(0, 2);
        f.CodeCaisse = organismeForce.mid(2, 3);
        f.CodeCentre = organismeForce.mid(5, 4);
        f.CodeDestinataire.clear();
        f.CodeCentreInfo.clear();
    } else if (f.CodeDestinataire.isEmpty()) {
        // Without a recipient the centre is not kept.
        f.CodeCentreInfo.clear();
    }
    // These three codes have a fixed width even when empty, "00", "000" and "0000", whereas the
    // recipient and the centre below stay empty so that their absence can still be tested.
    f.CodeRegime = Cadrer(f.CodeRegime, 2);
    f.CodeCaisse = Cadrer(f.CodeCaisse, 3);
    f.CodeCentre = Cadrer(f.CodeCentre, 4);
    if (!f.CodeDestinataire.isEmpty()) f.CodeDestinataire = Cadrer(f.CodeDestinataire, 3);
    if (!f.CodeCentreInfo.isEmpty()) f.CodeCentreInfo = Cadrer(f.CodeCentreInfo, 3);

    if (!f.NoMutuelle.isEmpty()) f.NoMutuelle = FormatIdentificationMutuelle(f.NoMutuelle, false);
    // Tested on the number as formatted just above, so the two lines must keep this order.
    f.IsCmu = EstCMUCaisse(f.NoMutuelle) || EstCMUAutreOrganisme(f.NoMutuelle);

    // With no act NbActes is 0 and this is row 0, so the access stays inside the table.
    ActeVisite& dernier = f.Actes[static_cast<std::size_t>(f.NbActes)];
    dernier.TexteDMT = dernier.TexteDMT.trimmed();
    f.PremiereDateActe = f.Actes[1].DateActe;
    for (int i = 1; i <= f.NbActes; ++i) {
        ActeVisite& a = f.Actes[static_cast<std::size_t>(i)];
        // Zero stands for "no coefficient": it becomes 1.00, which PieceCotation leaves out. This
        // is done before the date test so that acts of other days get it too.
        if (a.Coefficient100 == 0) a.Coefficient100 = 100;
        // The quotation covers the first act's day only: AMI at 1.5 and IFA on the 15th, then AMI
        // on the 16th, give "AMI1,5 + IFA".
        if (a.DateActe != f.PremiereDateActe) continue;
        if (!f.Cotation.isEmpty()) f.Cotation += QStringLiteral(" + ");
        f.Cotation += PieceCotation(a);
    }
    // Test mode comes before the rest. Otherwise regime 01 with fund 999 gives 1 and all else 0;
    // the comparison relies on the codes having been set to their width above.
    if (EstModeTestFSE(ctx.requete))
        f.ModeFSE = 2;
    else
        f.ModeFSE = f.CodeRegime == u"01" && f.CodeCaisse == u"999" ? 1 : 0;
    // The result is not used: without a match the sheet goes on with empty names, the user having
    // been told.
    LireBeneficiaireTLA(ctx, f.NoImmatriculation, f.RangGemellaire, f.DateNaissance, f.NomBeneficiaire,
                        f.PrenomBeneficiaire);
    return f;
}

// Makes the information group stored with the sheet from a copy of the translated text. Group 1310
// is rewritten with the codes settled by LireFSETraduite, and group 1120 with the professional's
// own situation when it matches the sheet. The translated text itself is not changed.
QByteArray PreparerGroupeInfo(ContexteExecution& ctx, const QByteArray& fseTraduite, const FSEVisite& f,
                              SituationsVisite& situations) {
    qint32 position = RechercheChampGroupe(-1, fseTraduite, 0);
    // Positions count from 1, so 5 drops the first four bytes; a search that gives less than 1
    // keeps the text whole.
    if (position < 1) position = 1;
    QByteArray groupeInfo = fseTraduite.mid(position - 1);

    QString destinataire, centreInfo;
    if (!RechercheDestinataire(ctx, f.CodeRegime, f.CodeCaisse, f.CodeCentre, destinataire, centreInfo)) {
        // The recipient found for the fund comes first; the sheet's own serves only when the
        // search finds none.
        destinataire = f.CodeDestinataire;
        centreInfo = f.CodeCentreInfo;
    }
    RemplaceChampGroupe(
        1310, groupeInfo,
        GroupeChamps(1310, {f.CodeRegime, f.CodeCaisse, f.CodeCentre, destinataire, centreInfo}));

    // Each professional's own situation, read once per unloading.
    if (!situations.parNumero.contains(f.NoPS)) {
        SituationsVisite::Situation lue;
        const std::int32_t numero = SituationDuNumFacturation(ctx, f.NoPS);
        SituationPS s;
        if (numero >= 0 && LireSituationPS(ctx, numero, s, true, 3) == statut_situation::Lue)
            lue = {true,         s.CodeConventionnel, s.CodeSpecialite, s.CodeZoneTarifaire,
                   s.CodeZoneIK, s.CodeAgrement1,     s.CodeAgrement2,  s.CodeAgrement3};
        // Stored even when the reading failed, so a professional who cannot be read is not
        // searched for again at each sheet.
        situations.parNumero.insert(f.NoPS, lue);
    }
    const SituationsVisite::Situation& s = situations.parNumero[f.NoPS];
    // Group 1120 is replaced only when the base and the sheet agree on the specialty; otherwise it
    // stays as translated, since the situation read would describe another activity.
    if (s.lue && s.CodeSpecialite == f.Specialite) {
        const QString porteur =
            parametres::LireParametre(ctx.bases, CodeParametre::NomPrenomNormalises).trimmed();
        // "NOM@PRENOM" is split at the sign. Without one the index is -1, for which `left` returns
        // the whole text, and the second part is left empty.
        const qsizetype arobase = porteur.indexOf(u'@');
        RemplaceChampGroupe(
            1120, groupeInfo,
            GroupeChamps(1120, {f.NoPS.left(8), f.NoPS.mid(8, 1), porteur.left(arobase),
                                arobase < 0 ? QString() : porteur.mid(arobase + 1),
                                QString::number(s.CodeConventionnel), QString::number(s.CodeSpecialite),
                                QString::number(s.CodeZoneTarifaire), QString::number(s.CodeZoneIK),
                                s.CodeAgrement1, s.CodeAgrement2, s.CodeAgrement3}));
    }
    return groupeInfo;
}

// Builds the invoice text for the host: thirteen heading lines in a fixed order, one line per act,
// then the end mark. A value that is absent still takes its line, because the position is what
// identifies it. A sheet with two acts gives sixteen lines.
QString FactureVisite(ContexteExecution& ctx, const FSEVisite& f) {
    QStringList l;
    l << f.NoFacture << FormatDateAAAAMMJJ(DateFacture(f)) << f.DateNaissance + u'/' + Sur2(f.RangGemellaire)
      << f.NoImmatriculation;
    QString nature;
    // Maternity writes "MAT15/03/2024". A work accident is named by its number when that is
    // complete, otherwise by its date. In the remaining case a date means a common-law accident,
    // and no date means plain illness.
    if (f.NatureAssurance == 2)
        nature = QStringLiteral("MAT") + f.DateNature;
    else if (f.NatureAssurance == 1)
        nature = f.NoAccidentTravail.size() == 9 ? QStringLiteral("ATN") + f.NoAccidentTravail
                                                 : QStringLiteral("ATD") + f.DateNature;
    else
        nature = f.DateNature.isEmpty() ? QStringLiteral("MLD") : QStringLiteral("ADC") + f.DateNature;
    // The days off take three digits followed by the end date: 5 days until 20/03/2024 add
    // "00520/03/2024", and no leave adds "000".
    nature += f.NbJoursArret >= 1 ? QString::number(f.NbJoursArret).rightJustified(3, u'0') + f.DateFinArret
                                  : QStringLiteral("000");
    l << nature + QStringLiteral(" ; nature assurance / nbre de jours arrêt");
    switch (f.ModeTiersPayant) {
    // Any value outside 2, 3 and 4, including 0 when the field was absent, is written as 1, no
    // third-party payment.
    case 2:
        l << QStringLiteral("2 ; Tiers Payant sur AMO");
        break;
    case 3:
        l << QStringLiteral("3 ; Tiers Payant sur AMO+AMC");
        break;
    case 4:
        l << QStringLiteral("4 ; Tiers Payant sur AMC");
        break;
    default:
        l << QStringLiteral("1 ; Pas de Tiers Payant");
        break;
    }
    QString prescripteur;
    // Specialty 21 is accepted here besides the AM families, which is wider than the receipt's own
    // condition.
    if (!f.NoPrescripteur.isEmpty() && (FamillePS(ctx, f.Specialite).left(2) == u"AM" || f.Specialite == 21))
        prescripteur = f.NoPrescripteur + QStringLiteral(",,") +
                       (f.SpecialitePrescripteur > 0 ? Sur2(f.SpecialitePrescripteur) : QString());
    l << prescripteur << QStringLiteral("; Mode de règlement inconnu")
      << Monnaie(f) + QStringLiteral(" ; Monnaie utilisée pour le paiement")
      << CentimesSur(f.MontantTotal, 10) << CentimesSur(f.MontantAMO, 10) << CentimesSur(f.MontantAMC, 10)
      << (f.ModeMonnaie == 2 ? QStringLiteral("E") : QStringLiteral("F")) +
             QStringLiteral(" ; Monnaie utilisée pour les montants des actes");
    for (int i = 1; i <= f.NbActes; ++i) {
        const ActeVisite& a = f.Actes[static_cast<std::size_t>(i)];
        // G and N each blank one amount, Montant06 for G and Montant12 for N, and both put the
        // rate at 000.
        const bool g = a.QualificatifDepense == u"G", n = a.QualificatifDepense == u"N";
        const std::int64_t coefficient = a.Coefficient100 == 0 ? 100 : a.Coefficient100;
        // Twenty-one columns joined by commas, empty ones included, so that each value keeps its
        // place. Quantity and coefficient are in hundredths: 2 acts at 1.5 give 200 and 150. The
        // quantity is widened to 64 bits before the product, as it can be as large as 2147483647.
        const QStringList champs = {
            a.CodeActe + (a.Complement.isEmpty() ? QString() : u' ' + a.Complement),
            QString::number(static_cast<std::int64_t>(a.Quantite) * 100),
            QString::number(coefficient),
            Sur2(a.Valeur10),
            g || n ? QStringLiteral("000") : QString::number(a.Taux).rightJustified(3, u'0'),
            CentimesSur(a.Montant11, 7),
            g ? QStringLiteral("0000000") : CentimesSur(a.Montant06, 7),
            n ? QStringLiteral("0000000") : CentimesSur(a.Montant12, 7),
            CentimesSur(a.Montant14, 7),
            CentimesSur(a.Montant15, 7),
            a.QualificatifDepense,
            a.RMO,
            a.Appareillage,
            a.DateActe,
            QString::number(a.Exoneration),
            QString::number(a.Valeur03),
            QString(),
            a.TexteEP.isEmpty() ? QString() : QStringLiteral("EP") + a.TexteEP,
            a.Executant.isEmpty() ? QString() : QStringLiteral("ST") + a.Executant,
            a.TexteDMT.isEmpty() ? QString() : QStringLiteral("FT") + a.TexteDMT,
            a.DentTraitee.isEmpty() ? QString() : QStringLiteral("DT") + a.DentTraitee,
        };
        l << champs.join(u',');
    }
    // What the reader's buffers hold stays on its own line, of bounded
    // length: no value can end a line of the host's file or its sheet.
    QString texte;
    for (const QString& ligne : l)
        texte += TexteSurUneLigne(ligne).left(kLongueurLigneHote) + QStringLiteral("\r\n");
    return texte + QStringLiteral("*FINFAC\r\n");
}

bool RetirerFSEAbsenteDuTLA(dialogues::Dialogues& ihm, const QString& numero, const QString& titre) {
    // Nothing can take its invoice back, and kept it would stop every
    // erasure: its release is the user's knowing choice, No by default.
    const bool liberee =
        ihm.message({QStringLiteral("La FSE ") + numero +
                         QStringLiteral(" est sécurisée dans le TLA mais absente de la base. Voulez vous "
                                        "la retirer du TLA ? Elle ne pourra plus être facturée."),
                     titre, dialogues::Icone::Question, dialogues::Boutons::OuiNon, 1}) ==
        dialogues::Reponse::Oui;
    return liberee;
}

QString TraceFSERetiree(const QString& numero) {
    return QStringLiteral("FSE ") + numero +
           QStringLiteral(" sécurisée dans le TLA et absente de la base : retirée du TLA à la demande de "
                          "l'utilisateur");
}

// Asks about a sheet only when no FSE row has its number and its print is on record, that is, when
// it was handed over and then deleted. In the other cases no answer is stored, and
// EnregistrerFSEVisite takes that as a no.
db::Erreur QuestionFSEVisite(const db::Base& groupe, dialogues::Dialogues& ihm, const QByteArray& numero,
                             const QByteArray& fseB2, ReponsesDechargement& reponses) {
    // Padded as LireFSETraduite pads the number, so that both look for the same key.
    const QString noFacture = Zeros(Texte(numero), 9);
    db::Recordset fse;
    if (db::Erreur e = db::chercherParCle(groupe, QStringLiteral("FSE"), {noFacture}, fse);
        e.echec() || !fse.aucuneCorrespondance())
        return e;
    bool remise = false;
    if (db::Erreur e = FeuilleDejaRemise(groupe, noFacture, fseB2, remise); e.echec() || !remise) return e;
    // Kept under the invoice's print, the key EnregistrerFSEVisite uses to find the answer.
    reponses.retraits.insert(Empreinte(fseB2), RetirerFSEAbsenteDuTLA(ihm, noFacture, kTitreVidageTLA));
    return {};
}

// Carries one translated sheet from reading to storage and leaves its outcome in `resultat`. True
// means that the base holds the sheet, newly written or already there. False covers the rest, and
// resultat.EtatFse then tells the caller whether to file it in error, keep it on the reader or let
// it go.
bool MemoriseFSEVisite(ContexteExecution& ctx, const QByteArray& fseTraduite, const QByteArray& fseB2,
                       const ReponsesDechargement& reponses, InfosFSETLA& resultat,
                       const QString& organismeForce, SituationsVisite& situations, RemiseHote& remise) {
    resultat = InfosFSETLA{};
    const std::optional<FSEVisite> lue = LireFSETraduite(ctx, fseTraduite, organismeForce);
    // `resultat` has just been reset, so the caller sees its initial state and takes the sheet as
    // holding no field.
    if (!lue) return false;
    const FSEVisite& f = *lue;
    const QByteArray groupeInfo = PreparerGroupeInfo(ctx, fseTraduite, f, situations);

    resultat.DateFSE = FormatDateAAAAMMJJ(DateFacture(f));
    resultat.Cotation = f.Cotation;
    resultat.NoFacture = f.NoFacture;
    resultat.NomBeneficiaire = f.NomBeneficiaire;
    resultat.PrenomBeneficiaire = f.PrenomBeneficiaire;
    resultat.NoImmatriculation = f.NoImmatriculation;
    // The unfavourable state is set before storage is tried, so a failure that returns early
    // already carries it.
    resultat.EtatFse = kEtatNonEcrite;
    resultat.GroupeInfo = groupeInfo;
    resultat.IsCmu = f.IsCmu;
    resultat.NoMutuelle = f.NoMutuelle;
    resultat.CoordCaisse = f.CodeRegime + f.CodeCaisse + f.CodeCentre + f.CodeDestinataire + f.CodeCentreInfo;
    resultat.Honoraires = Honoraires(f);
    if (!organismeForce.isEmpty()) {
        // The last six characters take the place of the recipient and the centre: with the forced
        // codes this gives "999999999XXXYYY". The method leaves before any write, and the group is
        // kept for the row in the error table.
        resultat.CoordCaisse = f.CodeRegime + f.CodeCaisse + f.CodeCentre + QStringLiteral("XXXYYY");
        resultat.EtatFse = kEtatOrganismeForce;
        return false;
    }

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Mémorisation de la FSE dans la table FSE"));
    const Enregistrement e = EnregistrerFSEVisite(ctx, f, groupeInfo, fseB2, reponses, resultat);
    if (e == Enregistrement::Retiree || e == Enregistrement::Gardee) {
        resultat.EtatFse = e == Enregistrement::Retiree ? kEtatRetiree : kEtatNonEcrite;
        // These sheets do not go to the error table, so their group is not needed further.
        resultat.GroupeInfo.clear();
        return false;
    }
    // The information group stays in `resultat` here, because a duplicate is filed in error with
    // it.
    if (e == Enregistrement::Refusee || e == Enregistrement::Echec) return false;
    resultat.EtatFse = kEtatStockee;
    resultat.GroupeInfo.clear();
    // Already billed: neither its receipt nor its text is made again.
    if (e == Enregistrement::DejaEnLot) return true;
    // The receipt is keyed by the number as an integer, "000001234" as 1234, and it is written
    // again for a sheet that was merely refreshed.
    MemoriserQuittanceColonnes(ctx, static_cast<std::int32_t>(ValEntier(f.NoFacture)),
                               ColonnesQuittanceVisite(ctx, f));
    // Only a row written for the first time sends its text; a refreshed one would have the host
    // receive the same invoice twice.
    if (e == Enregistrement::Ecrite) remise.ajouter(kFichierFacturesTLA, FactureVisite(ctx, f));
    return true;
}

} // namespace tla
