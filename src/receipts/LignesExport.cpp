/*
 * Turns one payment line of the journal into the record an accounting program expects: fields
 * separated by bars for Vorna and CLM, a fixed-width record for AG2035, tabulated fields for Ciel
 * and DIA. The line gives the payment's key and its details, while the patient and care sheet data
 * come from the base, through two tables that the caller opens once and passes to the calls. An
 * empty result means no record; a refusal text, when set, tells the user why. The smaller
 * functions decide which payment modes a target takes, check whether a payment still exists and
 * word the messages.
 */
#include "receipts/LignesExport.h"

#include "common/FichiersEchange.h"
#include "common/NomsNormalises.h"
#include "common/Parametres.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "receipts/JournalRecettes.h"
#include "receipts/Paiements.h"
#include "receipts/PayeurTP.h"
#include "receipts/TextePaiement.h"

#include <optional>

namespace {

const QString kBarre = QStringLiteral("|");
constexpr int kLargeurMontantAG2035 = 9;
const QChar kTab = u'\t';

// A value inside one field: no separator of the record, no line end.
QString dansChamp(const QString& texte, const QString& separateurs = kBarre) {
    return TexteSurUneLigne(texte, separateurs);
}

QString texteChamp(const db::Recordset& rs, const char* nom) {
    return rs.champ(QString::fromLatin1(nom)).texte();
}

// What one payment line of the journal names, read from the base.
struct Source {
    QString idJournal; // the receipt's key as the journal wrote it
    std::int32_t IdEnreg = 0;
    QString indexVorna; // trimmed; empty for Null
    DetailPaiement paiement;
    QString Nom, Prenom, NumSS, Dossier, Cotation, InfosSupp;
    std::int16_t RangGem = 0;
    // Kept as base values, not converted, because the CLM form must tell Null from a number.
    db::Valeur NumFSE;
    db::Valeur Honoraires_E;
};

// The payment of the line's second field and its receipt; nullopt when the
// key is 0 or either is no longer in the base.
std::optional<Source> lireSource(TablesExport& t, const QString& texteJournal) {
    // The two keys are taken off the front of the text, and what remains is the payment text. The
    // payment row then leads to its receipt through its ID field.
    Source s;
    QString reste = texteJournal;
    QString cle;
    ExtraireChamp(reste, s.idJournal, kBarre);
    ExtraireChamp(reste, cle, kBarre);
    s.IdEnreg = static_cast<std::int32_t>(ConvertirEntier(cle, INT32_MIN, INT32_MAX));
    if (s.IdEnreg == 0) return std::nullopt;
    // The key search needs the primary index, which is set again at each call because the
    // recordset is shared between calls.
    if (t.paiements.definirIndex(db::kIndexPrimaire).echec() || !db::trouverCle(t.paiements, {s.IdEnreg}))
        return std::nullopt;
    const std::int64_t recu = t.paiements.champ(QStringLiteral("ID")).entier();
    s.indexVorna = t.paiements.champ(QStringLiteral("IndexVorna")).texte().trimmed();
    if (!db::trouverCle(t.fsoins, {recu})) return std::nullopt;
    const db::Recordset& f = t.fsoins;
    s.Nom = texteChamp(f, "Nom");
    s.Prenom = texteChamp(f, "Prenom");
    s.NumSS = texteChamp(f, "NumSS");
    s.Dossier = texteChamp(f, "Dossier");
    s.Cotation = texteChamp(f, "Cotation");
    s.InfosSupp = texteChamp(f, "InfosSupp");
    s.RangGem = static_cast<std::int16_t>(f.champ(QStringLiteral("RangGem")).entier());
    s.NumFSE = f.champ(QStringLiteral("NumFSE"));
    s.Honoraires_E = f.champ(QStringLiteral("Honoraires_E"));
    // Date, amount, mode and payer come from the journal text, not from the row, so the record
    // tells the payment as it was when journalled, even if the row has changed since.
    s.paiement = DecomposerPaiement(reste);
    return s;
}

bool estEuro(const DetailPaiement& p) {
    return p.monnaie.toUpper() == u"E";
}

// The paying body of a third-party payment's label: "regime/caisse/centre".
std::optional<QString> organismeTP(const DetailPaiement& p) {
    // Only a third-party payment has a paying body; a label that cannot be decomposed gives none
    // either, and the caller then keeps its empty form "//".
    if (p.mode != mode_paiement::TiersPayant) return std::nullopt;
    QString mutuelle, regime, caisse, centre;
    if (DecomposerPayeurTP(p.payeur, mutuelle, regime, caisse, centre) == 0) return std::nullopt;
    return regime + u'/' + caisse + u'/' + centre;
}

// --- Vorna and Comptabilité CLM -------------------------------------------------

QString patientVorna(db::BasesOuvertes& bases, const Source& s) {
    const auto normalise = [&bases](const QString& t) {
        return SansBlancsAutour(MajusculesSansAccentsTiret(bases, t));
    };
    QString patient;
    // With rank 99 the two name fields are read as one text, joined without a blank. The "//"
    // keeps the number of slashes the same as in "name/first name/", so the social security number
    // and the file stay in their places.
    if (s.RangGem == 99)
        patient = dansChamp(s.Nom + s.Prenom, QStringLiteral("|/")) + QStringLiteral("//");
    else
        patient = normalise(s.Nom) + u'/' + normalise(s.Prenom) + u'/';
    // Only the first 13 characters of NumSS are used.
    return patient + normalise(s.NumSS.left(13)) + u'/' + normalise(s.Dossier);
}

// A number as the old conversion to text wrote it: its decimals without
// trailing zeros, "," as decimal point ("45,73", "25").
QString texteNombre(Montant m) {
    // The amount is split in ten-thousandths. 45.73 is 457300, giving "45" and "7300", cut to
    // "45,73"; 25 leaves no decimals, hence no comma. The padding to four digits keeps 0.05 as
    // "0,05".
    const std::int64_t v = m.dixMilliemes();
    const std::int64_t absolu = v < 0 ? -v : v;
    QString texte = QString::number(absolu / Montant::kEchelle);
    QString decimales = QStringLiteral("%1").arg(absolu % Montant::kEchelle, 4, 10, QLatin1Char('0'));
    while (decimales.endsWith(u'0'))
        decimales.chop(1);
    if (!decimales.isEmpty()) texte += u',' + decimales;
    // The sign is put back from the original value: for -0.5 the whole part is 0 and would lose
    // it.
    return v < 0 ? u'-' + texte : texte;
}

// Field 18 of the CLM form: the care sheet's number and its fees in Euros,
// each only when above 0.
QString facturationCLM(const Source& s) {
    QString numero;
    const NombreDecimal valeur = ConvertirEnNombre(s.NumFSE.texte());
    if (!s.NumFSE.estNul() && !valeur.estNul() && !valeur.estNegatif()) numero = dansChamp(s.NumFSE.texte());
    QString honoraires;
    if (!s.Honoraires_E.estNul() && s.Honoraires_E.montant() > Montant())
        honoraires = texteNombre(s.Honoraires_E.montant());
    // The slash stays when both parts are empty, so the field then reads "/".
    return numero + u'/' + honoraires;
}

// --- AG2035, Ciel compta, DIA compta --------------------------------------------

struct ValeursMode {
    // The number in an ag name is the column, counted from 1, where the value starts in the AG2035
    // record.
    const char* ag9;
    const char* ag11;
    const char* ag21;
    const char* ag86;
    const char* ag90;
    const char* compte;  // Ciel and DIA field 4
    const char* journal; // "BANQUE", "CAISSE"...
    // This one holds accents, so it must be read as UTF-8; the other texts are plain ASCII.
    const char* libelle; // "Chèque"...
};

// Mode 3 (free) is told apart by the callers: nothing for AG2035 and Ciel.
ValeursMode valeursMode(std::int16_t mode) {
    // In a given ag column the values have the same width for the modes that reach AG2035, which
    // keeps the columns after them aligned. The free mode has empty ones and would shift the
    // record, so it must be filtered out before. Third-party payments, transfers and unlisted
    // modes share the default row.
    switch (mode) {
    case mode_paiement::Cheque:
        return {"01", "6", "100", "7000", "        ", "7000", "BANQUE", "Chèque"};
    case mode_paiement::CarteBancaire:
        return {"01", "7", "100", "7000", "        ", "7000", "BANQUE", "Carte"};
    case mode_paiement::Especes:
        return {"01", "0", "100", "7000", "        ", "7000", "CAISSE", "Espèce"};
    case mode_paiement::Gratuit:
        return {"", "", "", "", "", "7000", "GR", "GR"};
    default:
        return {"90", "9", "000", "9000", "00000000", "9000", "TP", "TP"};
    }
}

QString nomCompta(const Source& s) {
    const QString nom =
        s.RangGem == 99 ? s.Nom + s.Prenom : SansBlancsAutour(s.Nom) + u' ' + SansBlancsAutour(s.Prenom);
    // No separator is named here: line ends and tabs are blanked in any case, which is enough for
    // both the fixed-width and the tabulated records.
    return dansChamp(nom, {});
}

// A fixed field: the value left-justified, cut to the width, padded with
// blanks.
QString fixe(const QString& valeur, int largeur) {
    return valeur.left(largeur).leftJustified(largeur, u' ');
}

// Builds a record of 131 characters in which position alone tells the fields apart. Changing a
// width or the order moves what follows, so a variable text must go through fixe and a mode value
// must keep its width.
QString recordAG2035(const Source& s, const QString& montant) {
    const DetailPaiement& p = s.paiement;
    const ValeursMode v = valeursMode(p.mode);
    // A longer cotation would be cut into a different, misleading one, so a neutral word replaces
    // it.
    const QString cotation = s.Cotation.size() > 8 ? QStringLiteral("REG") : s.Cotation;
    QString differe;
    // The deferred date is filled only for a cheque whose date can be read; otherwise the field
    // goes out as eight blanks.
    if (p.mode == mode_paiement::Cheque)
        if (const QDate d = LireDateTexte(p.dateDiff); d.isValid())
            differe = d.toString(QStringLiteral("dd/MM/yy"));
    QString r;
    r += fixe(p.date.toString(QStringLiteral("dd/MM/yy")), 8);
    r += QString::fromLatin1(v.ag9);
    r += QString::fromLatin1(v.ag11);
    // Zeros fill the amount on the left: "45.73" becomes "000045.73". A text over nine characters
    // would lose its first digits, which is why the caller refuses it beforehand.
    r += (QStringLiteral("000000000") + montant).right(9);
    r += QString::fromLatin1(v.ag21);
    r += fixe(nomCompta(s), 36);
    r += fixe(dansChamp(s.Dossier, {}), 8);
    r += u'A';
    r += fixe(dansChamp(cotation, {}), 8);
    r += QStringLiteral("000000000");
    r += QString::fromLatin1(v.ag86);
    r += QString::fromLatin1(v.ag90);
    r += QStringLiteral("0001.0");
    r += QString(1 + 8 + 1 + 1, u' ');
    r += fixe(differe, 8);
    // The currency code is 2 for Euros and 1 for anything else.
    r += estEuro(p) ? u'2' : u'1';
    r += QString(8, u' ');
    return r;
}

// The tab-separated fields Ciel compta and DIA compta share: the name
// field and the two mode words in the program's own order, then the fields
// the program adds.
QString ligneTabulee(const Source& s, const QString& montant, const QString& nom, const QString& mot13,
                     const QString& mot14, const QStringList& suite) {
    // Nineteen fields are common, and mot13 and mot14 are the thirteenth and fourteenth. The empty
    // strings hold places and must stay, or the later fields would shift. The amount stands in
    // both the eighth and the tenth.
    const DetailPaiement& p = s.paiement;
    return (QStringList{dansChamp(s.Dossier, {}), QStringLiteral("R"), FormatAAAAMMJJ(p.date),
                        QString::fromLatin1(valeursMode(p.mode).compte), nom, QString(), QString(), montant,
                        QStringLiteral("0.00"), montant, QStringLiteral("100.00"), QStringLiteral("100.00"),
                        mot13, mot14, QString(), QString(), QString(), QStringLiteral("F"),
                        QStringLiteral("F")} +
            suite)
        .join(kTab);
}

QString ligneCiel(const Source& s, const QString& montant) {
    const ValeursMode v = valeursMode(s.paiement.mode);
    // Ciel takes the journal word first and the label second; DIA takes them the other way round.
    return ligneTabulee(s, montant, nomCompta(s), QString::fromLatin1(v.journal),
                        QString::fromUtf8(v.libelle), {});
}

QString ligneDIA(const Source& s, const QString& montant) {
    const DetailPaiement& p = s.paiement;
    const ValeursMode v = valeursMode(p.mode);
    // DIA shows who paid; the patient's name serves only when the payment names no payer.
    const QString payeur = p.payeur.isEmpty() ? nomCompta(s) : dansChamp(p.payeur, {});
    // Two fields follow the common nineteen, the care sheet's number and the currency letter, so a
    // DIA line has twenty-one.
    return ligneTabulee(
        s, montant, payeur, QString::fromUtf8(v.libelle), QString::fromLatin1(v.journal),
        {dansChamp(s.NumFSE.texte().trimmed(), {}), estEuro(p) ? QStringLiteral("E") : QStringLiteral("F")});
}

// A payment as the export's messages name it, before why it gives no
// record.
QString libellePaiement(const QString& numero, const QDate& date, const QString& montant) {
    return QStringLiteral("Paiement n° %1 du %2 de %3 : ").arg(numero, FormatJJMMAAAA(date), montant);
}

// Why a payment line gives no record, for the export's message: the
// payment as the journal names it (its key, date and amount).
QString refusLigne(const QString& texteJournal, const QString& raison) {
    // The message is built from the journal text alone, so it can still name a payment that is no
    // longer in the base.
    QString reste = texteJournal;
    QString recu, cle;
    ExtraireChamp(reste, recu, kBarre);
    ExtraireChamp(reste, cle, kBarre);
    const DetailPaiement p = DecomposerPaiement(reste);
    return libellePaiement(dansChamp(cle), p.date, TexteMontantPoint(p.montant)) + raison +
           QStringLiteral(", non exporté.");
}

} // namespace

db::Erreur OuvrirTablesExport(const db::BasesOuvertes& bases, TablesExport& tables) {
    if (const db::Erreur e = db::ouvrirSurCle(bases.BaseCompta, QStringLiteral("FSOINS"), tables.fsoins);
        e.echec())
        return e;
    return db::ouvrirSurCle(bases.BaseCompta, QStringLiteral("PAIEMENTS"), tables.paiements);
}

void FermerTablesExport(TablesExport& tables) {
    tables.fsoins.fermer();
    tables.paiements.fermer();
}

IdentitePS LireIdentifiantPS(db::BasesOuvertes& bases) {
    IdentitePS identite;
    const QString nomPrenom = parametres::LireParametre(bases, CodeParametre::NomPrenomNormalises).trimmed();
    // A lone "@" is the separator with no name on either side, so it counts as missing.
    if (nomPrenom.isEmpty() || nomPrenom == u"@")
        identite.manquants += QStringLiteral("Paramètre 12 manquant dans la table PARAMETRES.\r\n");
    // "NOM@PRENOM" gives "NOM/PRENOM/" followed by the first nine characters of the number.
    // Without "@" the whole text is the name and the first name stays empty. A missing setting
    // does not stop the work: both messages can accumulate, and the caller must look at manquants
    // before using the text.
    const qsizetype arobase = nomPrenom.indexOf(u'@');
    const QString nom = arobase < 0 ? nomPrenom : nomPrenom.left(arobase);
    const QString prenom = arobase < 0 ? QString() : nomPrenom.mid(arobase + 1);
    const QString numero = parametres::LireParametre(bases, CodeParametre::NumeroPS).trimmed();
    if (numero.isEmpty())
        identite.manquants += QStringLiteral("Paramètre 1 manquant dans la table PARAMETRES.\r\n");
    identite.texte = MajusculesSansAccentsTiret(bases, nom) + u'/' +
                     MajusculesSansAccentsTiret(bases, prenom) + u'/' + dansChamp(numero.left(9));
    return identite;
}

bool ModePrisParLExport(std::int16_t typeExport, std::int16_t mode, bool virementTiersPayant) {
    switch (typeExport) {
    case export_compta::Vorna:
        // A transfer goes to Vorna only when it stands for a third-party payment, which the caller
        // has to find out and pass in.
        return mode != mode_paiement::Gratuit && (mode != mode_paiement::Virement || virementTiersPayant);
    case export_compta::AG2035:
    case export_compta::Ciel:
        return mode != mode_paiement::Gratuit;
    case export_compta::DIA:
    case export_compta::CLM:
        return true;
    default:
        return false;
    }
}

QString PaiementACorrigerALaMain(std::int16_t typeExport, const QString& genre, const QString& texteJournal,
                                 const QString& nomCible) {
    QString reste = texteJournal;
    QString recu, cle;
    ExtraireChamp(reste, recu, kBarre);
    ExtraireChamp(reste, cle, kBarre);
    const DetailPaiement p = DecomposerPaiement(reste);
    // A mode the target does not take was not exported, so there is nothing to correct by hand.
    // The transfer mark is passed as false, so a transfer gives no message for Vorna.
    if (!ModePrisParLExport(typeExport, p.mode, false)) return {};
    return libellePaiement(dansChamp(cle), p.date, TexteMontantPoint(p.montant)) +
           (genre == u"SUP" ? QStringLiteral("supprimé") : QStringLiteral("modifié")) +
           QStringLiteral(" après son export, à corriger dans ") + nomCible + u'.';
}

// An exclusive or over the Windows-1252 bytes, bars left out: "A|B" gives 0x41 ^ 0x42 = 3. The
// result lies between 0 and 255. The bytes must be those of the encoding, not the Unicode values,
// or an accented or special character could change the sum.
std::int16_t ValeurControleLigne(const QString& texte) {
    unsigned valeur = 0;
    for (QChar c : texte)
        if (c != u'|') valeur ^= cp1252::octet(c);
    return static_cast<std::int16_t>(valeur & 0xFF);
}

bool PaiementEncoreEnBase(TablesExport& tables, const QString& texteJournal) {
    const std::int32_t id =
        static_cast<std::int32_t>(ConvertirEntier(texteJournal.section(kBarre, 1, 1), INT32_MIN, INT32_MAX));
    // Without a usable key or index nothing proves the payment gone, so the answer is the cautious
    // one, true.
    if (id == 0 || tables.paiements.definirIndex(db::kIndexPrimaire).echec()) return true;
    // A search that fails (a base held, a disk error) does not say the
    // payment is gone: its line still goes.
    if (tables.paiements.chercher(QStringLiteral("="), {id}).echec()) return true;
    return !tables.paiements.aucuneCorrespondance();
}

// Three outcomes are possible: a record, an empty text with refus filled for a payment that should
// have gone but cannot, and an empty text with refus untouched for one the target does not take.
// Callers that need to tell the last two apart must pass refus and start with it empty.
QString ConstruireLigneExportVorna(db::BasesOuvertes& bases, TablesExport& tables, const QString& identite,
                                   const QString& texteJournal, bool clm, QString* refus) {
    const std::optional<Source> source = lireSource(tables, texteJournal);
    if (!source) {
        if (refus) *refus = refusLigne(texteJournal, QStringLiteral("introuvable dans la base des recettes"));
        return {};
    }
    const Source& s = *source;
    DetailPaiement p = s.paiement;
    // Vorna knows no transfer: one that settles a paying body goes as the
    // third-party payment it stands for, as it did at its first export.
    // Unread, its mark would pass it for a plain transfer, dropped unsaid.
    if (!clm && p.mode == mode_paiement::Virement) {
        const std::optional<bool> tiersPayant = EstVirementTiersPayant(bases, s.IdEnreg);
        if (!tiersPayant) {
            if (refus)
                *refus = refusLigne(
                    texteJournal,
                    QStringLiteral("marque de virement en tiers payant illisible dans la base des recettes"));
            return {};
        }
        // Only the local copy changes. The new mode must be set before the paying body and the
        // mode label are worked out below, since both depend on it.
        if (*tiersPayant) p.mode = mode_paiement::TiersPayant;
    }
    // This silent exit comes before the index check, so a payment Vorna does not take is not
    // reported for lacking an index.
    if (!clm && (p.mode == mode_paiement::Gratuit || p.mode == mode_paiement::Virement)) return {};
    if (s.indexVorna.isEmpty()) {
        if (refus) *refus = refusLigne(texteJournal, QStringLiteral("sans index d'export"));
        return {};
    }

    const QString montant = TexteMontantPoint(p.montant);
    QString payeur = dansChamp(p.payeur);
    QString organisme = QStringLiteral("//");
    // For a third-party payment with a readable label, the body has a field of its own and the
    // slashes in the payer become hyphens; the next test then adds one at the end: "A/B" becomes
    // "A-B/". Other payers keep their slashes and receive one only if they have none.
    if (const std::optional<QString> tp = organismeTP(p)) {
        organisme = dansChamp(*tp);
        payeur.replace(u'/', u'-');
    }
    if (!payeur.contains(u'/')) payeur += u'/';
    const QString cotation = s.Cotation.trimmed().isEmpty() ? QStringLiteral("PMT") : dansChamp(s.Cotation);
    QString references = dansChamp(s.NumSS) + u';' + dansChamp(s.InfosSupp);
    if (!p.numCheque.trimmed().isEmpty())
        references += QStringLiteral(" * ") + dansChamp(p.numCheque.trimmed());

    // Sixteen fields, the fourteenth left empty on purpose of position; the control value becomes
    // the seventeenth. The free texts are cleaned one by one before joining, because a stray bar
    // could no longer be told from a separator afterwards.
    const QStringList champs = {
        dansChamp(identite),
        FormatAAAAMMJJ(p.date),
        dansChamp(s.indexVorna),
        patientVorna(bases, s),
        QString::number(s.IdEnreg),
        QStringLiteral("FS"),
        montant,
        LibelleModePaiement(p.mode, 1),
        p.mode == mode_paiement::Cheque ? (p.horsPlace ? QStringLiteral("HP") : QStringLiteral("SP"))
                                        : QString(),
        montant,
        estEuro(p) ? QStringLiteral("Euro") : QStringLiteral("Franc"),
        payeur,
        organisme,
        QString(),
        cotation,
        references,
    };
    QString ligne = champs.join(kBarre) + kBarre;
    // The control value covers the sixteen fields before it. The two CLM fields are added after it
    // and are not covered, so this order must be kept.
    ligne += QString::number(ValeurControleLigne(ligne));
    if (clm) ligne += kBarre + facturationCLM(s) + kBarre + dansChamp(s.idJournal);
    return ligne;
}

QString ConstruireLigneExportCompta(TablesExport& tables, std::int16_t typeExport,
                                    const QString& texteJournal, QString* refus) {
    const std::optional<Source> source = lireSource(tables, texteJournal);
    // A payment or receipt no longer in the base gives an empty text and leaves refus untouched,
    // unlike the Vorna form.
    if (!source) return {};
    const Source& s = *source;
    const QString montant = TexteMontantPoint(s.paiement.montant);
    const bool gratuit = s.paiement.mode == mode_paiement::Gratuit;
    // The cases 2, 3 and 4 are the values of AG2035, Ciel and DIA in export_compta and must follow
    // them if they change.
    switch (typeExport) {
    case 2:
        if (gratuit) return {};
        // Cut to the field's nine characters, a million would read as a
        // few euros.
        if (montant.size() > kLargeurMontantAG2035) {
            // "999999.99" has nine characters and still fits; "1000000.00" has ten and is refused.
            if (refus)
                *refus = libellePaiement(QString::number(s.IdEnreg), s.paiement.date, montant) +
                         QStringLiteral("montant trop grand pour le fichier AG2035 (%1 caractères au plus).")
                             .arg(kLargeurMontantAG2035);
            return {};
        }
        return recordAG2035(s, montant);
    case 3:
        return gratuit ? QString() : ligneCiel(s, montant);
    case 4:
        // DIA also takes free payments, which go out on account 7000 with "GR" for both mode
        // words.
        return ligneDIA(s, montant);
    default:
        return {};
    }
}
