/*
 * Turns the stored group buffer of one care sheet into rows that a report can print, one row per
 * run key and act date. PrepareEditionFSE gathers the buffer, the names and the settings from
 * three tables, then hands them to RemplitTableEditionFSE. That function decodes the buffer once
 * into a Lecture and replaces the run's rows inside one write transaction. Acts sharing a date are
 * merged into the same row, their amounts added and their notations joined. The run key kept in
 * EtatImpressions ties filling and clearing together, so ViderEditionFSE must receive the same
 * state object that the fill used.
 */
#include "printing/TableEditionFSE.h"

#include "cards/GroupesInformation.h"
#include "cards/LibellesSSV.h"
#include "common/Parametres.h"
#include "common/TableTravail.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "printing/Impressions.h"

#include <QMap>
#include <cmath>

namespace {

const QString kTable = QStringLiteral("TABLE_EDITION_FSE");
// The DELETE texts and the fill below spell this field literally as Edition, so the constant and
// those texts have to change together.
const QString& kChampEdition = kChampEditionTravail;

// A group base made before the rows were keyed by the run gets the key
// field and the index over it, here, before its first fill.
db::Erreur AssurerCleEdition(const db::Base& groupe) {
    // The definition is read once, before a field may be added. If the field was missing, no index
    // listed in it can match, so the function goes on to rebuild the key.
    db::DefinitionTable def;
    if (const db::Erreur e = groupe.definitionTable(kTable, def); e.echec()) return e;
    if (!def.champ(kChampEdition)) {
        db::DefinitionChamp champ;
        champ.nom = kChampEdition;
        champ.type = db::TypeChamp::Texte;
        champ.taille = 40;
        if (const db::Erreur e = groupe.ajouterChamp(kTable, champ); e.echec()) return e;
    }
    // The order matters: the fill searches this key with the run's key first and the act date
    // second. An index with the same two fields reversed does not count as a match and is rebuilt.
    const QStringList voulus = {kChampEdition, QStringLiteral("DateExecutionActe")};
    for (const db::DefinitionIndex& i : def.index)
        if (i.nom.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0 && i.champs == voulus)
            return {};
    // The result is not looked at, since a table without that index has nothing to drop. The
    // outcome reported to the caller is that of adding the new index.
    groupe.supprimerIndex(kTable, QStringLiteral("PrimaryKey"));
    db::DefinitionIndex index;
    index.nom = QStringLiteral("PrimaryKey");
    index.champs = voulus;
    index.unique = true;
    return groupe.ajouterIndex(kTable, index);
}

// The dates of the groups: the zero date stands for none.
bool estDate(const QDate& d) {
    return d.isValid() && d != DateZero().date();
}

// A text read whole as a number (French conventions, blanks around).
std::optional<Montant> nombre(const QString& texte) {
    const auto n = LireNombreRegional(texte.trimmed());
    if (!n) return std::nullopt;
    return n->montant();
}

// A whole number as the old integer conversion gave it (half to even).
std::optional<qint64> entier(const QString& texte) {
    const auto n = LireNombreRegional(texte.trimmed());
    if (!n) return std::nullopt;
    return n->entier();
}

// An amount in cents as the amount itself.
std::optional<Montant> centimes(const QString& texte) {
    // A text of 12345 becomes 123,45. A text that does not read as a number gives nothing, and
    // callers then leave the field or the running total as it is.
    const auto n = nombre(texte);
    if (!n) return std::nullopt;
    return n->fraction(1, 100);
}

// One act as the groups describe it. Amount, coefficient and quantity stay as raw texts here and
// are converted only when the row is written, so an unreadable one spoils neither the reading nor
// the other fields.
struct Acte {
    QDate date = DateZero().date();
    QString lieu;
    QString code;
    QString montant;     // cents
    QString coefficient; // hundredths
    QString quantite;
    QString justifExoneration;
    QString codeEntente;
    QDate dateEntente = DateZero().date();
};

// Every value the table takes from the groups.
struct Lecture {
    QDate dateFSE = DateZero().date();
    QString numeroPS, clePS, nomPS, prenomPS, convention, specialite, zoneTarif, zoneIK;
    QString immatriculation, cleImmatriculation, rang, qualite;
    std::optional<QString> naissance; // absent: empty text; present but empty: "//"
    QString regime, caisse, centre, centreDestinataire, centreInformatique;
    QString tiersPayant, monnaie, piece, alsaceMoselle;
    QDate accidentDR = DateZero().date(), maternite = DateZero().date(), accidentAT = DateZero().date();
    // This announced count, not the size of the map below, decides how many acts the fill goes
    // through.
    std::optional<qint64> nombreActes;
    QString totalFacture, totalAMO, totalAMC;
    // Acts by their number. A sheet holds up to 200 acts: every number has
    // its slot, not only those below 100.
    QMap<qint64, Acte> actes;
};

// Walks the fields once, in buffer order, and files each by its group and field number. Groups and
// fields without a case are skipped, and a value that comes twice keeps its last occurrence.
Lecture lire(const ChampsGroupes& table) {
    Lecture l;
    // The act number last read, shared by groups 1610, 1620, 1630, 1820 and 1840. It stays in
    // force across groups until another number is read, which lets an exemption or agreement group
    // complete an act begun elsewhere.
    std::optional<qint64> courant;
    // Gives the slot of the current act, creating it at first use, so a group may name an act that
    // no earlier group has described. It gives null before any number is read or for a negative
    // one, and the field is then dropped.
    auto acte = [&]() -> Acte* {
        if (!courant || *courant < 0) return nullptr;
        return &l.actes[*courant];
    };
    // Fields are counted from 1, as DateChampGroupe expects, while the list itself is indexed from
    // 0.
    for (qint32 n = 1; n <= table.NbChampsGroupes(); ++n) {
        const ChampGroupe& c = table.champs[n - 1];
        const QString v = cp1252::decoder(c.Valeur);
        // Worked out for every field whatever its group; only the cases that hold a date use it.
        const QDate date = DateChampGroupe(table, n);
        const int g = c.NumeroGroupe, f = c.NumeroChamp;
        switch (g) {
        case 1110:
            if (f == 3) l.dateFSE = date;
            break;
        case 1120: {
            // The order of this array is the field numbering: field 1 goes to the first entry,
            // field 8 to the last. Inserting or moving an entry shifts every value after it.
            QString* cibles[] = {&l.numeroPS,   &l.clePS,      &l.nomPS,     &l.prenomPS,
                                 &l.convention, &l.specialite, &l.zoneTarif, &l.zoneIK};
            if (f >= 1 && f <= 8) *cibles[f - 1] = v;
            break;
        }
        case 1130:
            if (f == 2)
                l.immatriculation = v;
            else if (f == 3)
                l.cleImmatriculation = v;
            else if (f == 4)
                l.naissance = FormatDateAAAAMMJJ(v.left(8));
            else if (f == 5)
                l.rang = v;
            else if (f == 6)
                l.qualite = v;
            break;
        case 1310: {
            QString* cibles[] = {&l.regime, &l.caisse, &l.centre, &l.centreDestinataire,
                                 &l.centreInformatique};
            if (f >= 1 && f <= 5) *cibles[f - 1] = v;
            break;
        }
        case 1410:
            if (f == 1)
                l.tiersPayant = v;
            else if (f == 3)
                l.monnaie = v;
            break;
        case 1420:
            if (f == 1) l.piece = v;
            break;
        case 1511:
            if (f == 1)
                l.accidentDR = date;
            else if (f == 2)
                l.alsaceMoselle = v;
            break;
        case 1512:
            if (f == 1) l.maternite = date;
            break;
        case 1513:
            if (f == 1) l.accidentAT = date;
            break;
        case 1610:
            if (f == 1) {
                // A number that cannot be read leaves the current act as it was.
                if (const auto i = entier(v)) courant = i;
            } else if (Acte* a = acte()) {
                if (f == 2)
                    a->date = date;
                else if (f == 3)
                    a->lieu = v;
                else if (f == 4)
                    a->code = v;
                else if (f == 6)
                    a->montant = v;
                else if (f == 8)
                    a->coefficient = v;
                else if (f == 9)
                    a->quantite = v;
            }
            break;
        case 1620:
        case 1630:
            if (f == 1)
                if (const auto i = entier(v)) courant = i;
            // Unlike group 1610, field 1 passes through here as well, so naming the act is enough
            // to create its slot and give it its coefficient.
            if (Acte* a = acte()) {
                // These acts have no place and no coefficient: the coefficient
                // is one, written in hundredths, so the cotation shows none.
                a->lieu.clear();
                a->coefficient = QStringLiteral("100");
                // Groups 1620 and 1630 share fields 1 to 3 but swap the next two: the amount is
                // field 4 and the quantity field 5 in 1620, the reverse in 1630.
                if (f == 2)
                    a->date = date;
                else if (f == 3)
                    a->code = v;
                else if (f == (g == 1620 ? 4 : 5))
                    a->montant = v;
                else if (f == (g == 1620 ? 5 : 4))
                    a->quantite = v;
            }
            break;
        case 1820:
            if (f == 1) {
                if (const auto i = entier(v)) courant = i;
            } else if (f == 2) {
                if (Acte* a = acte()) a->justifExoneration = v;
            }
            break;
        case 1840:
            if (f == 1) {
                if (const auto i = entier(v)) courant = i;
            } else if (Acte* a = acte()) {
                if (f == 2)
                    a->codeEntente = v;
                else if (f == 3)
                    a->dateEntente = date;
            }
            break;
        case 1910:
            if (f == 1) {
                if (const auto i = entier(v)) l.nombreActes = i;
            } else if (f == 2) {
                l.totalFacture = v;
            } else if (f == 3) {
                l.totalAMO = v;
            } else if (f == 6) {
                l.totalAMC = v;
            }
            break;
        default:
            break;
        }
    }
    return l;
}

// The value of "00" applied to a text: a number zero-padded, else unchanged.
QString deuxChiffres(const QString& texte) {
    // A text of 1 becomes 01 and 12 stays 12. Negative numbers and texts that are not numbers come
    // back untouched.
    const auto n = entier(texte);
    if (!n || !nombre(texte) || *n < 0) return texte;
    return QString::number(*n).rightJustified(2, u'0');
}

// Chooses the name to print. When the sheet's name and first name, joined by @ and normalised,
// equal the configured pair, the first heading line is preferred, with the sheet's surname if that
// line is empty. Otherwise the sheet's own name is printed, and the heading line serves only when
// the sheet gives none.
QString nomImprime(const Lecture& l, const InfosEditionFSE& infos) {
    if (MajusculesSansAccents(l.nomPS + u'@' + l.prenomPS) == MajusculesSansAccents(infos.NomPrenomPS))
        return infos.EnteteLigne1.isEmpty() ? l.nomPS : infos.EnteteLigne1;
    const QString nom = l.nomPS + u' ' + l.prenomPS;
    return nom.trimmed().isEmpty() ? infos.EnteteLigne1 : nom;
}

// The suite text follows the error number directly, so it has to begin with its own space.
void messageTable(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& suite,
                  const QString& titre) {
    ihm.message(
        {QStringLiteral("Erreur N° %1").arg(e.numero) + suite + QStringLiteral("\r\n") + e.description, titre,
         dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

} // namespace

// Groups the number as two, one and five digits: 12345678 gives 12 3 45678, and 1234567 is first
// padded to 01234567 and gives 01 2 34567.
QString FormatNumeroPS(const QString& numero) {
    const QString t = numero.trimmed();
    bool chiffres = !t.isEmpty();
    for (QChar c : t)
        chiffres = chiffres && c.isDigit();
    // Anything other than one to eight plain digits is read as a number instead. The range check
    // leaves at most eight digits for the second call, which therefore cannot recurse again. A
    // text that does not fit is returned exactly as received, blanks included.
    if (!chiffres || t.size() > 8) {
        const auto n = entier(t);
        if (!n || *n < 0 || *n > 99999999) return numero;
        return FormatNumeroPS(QString::number(*n));
    }
    const QString h = t.rightJustified(8, u'0');
    return h.left(2) + u' ' + h.mid(2, 1) + u' ' + h.mid(3);
}

// Builds one act's notation as quantity, code, coefficient, leaving out a quantity or coefficient
// equal to one. Quantity 2, code X and coefficient 150 give 2X1,5, while 1, X and 100 give X
// alone. A quantity that is not a number is kept as written; such a coefficient is left out.
QString ElementCotation(const QString& quantite, const QString& code, const QString& coefficient) {
    QString element;
    const auto q = nombre(quantite);
    if (!(q && *q == Montant::depuisUnites(1))) element = quantite;
    element += code;
    if (const auto c = nombre(coefficient)) {
        // The coefficient is in hundredths: 150 is 1,5.
        const auto centieme = c->fraction(1, 100);
        if (centieme && *centieme != Montant::depuisUnites(1)) {
            const qint64 v = centieme->dixMilliemes();
            // The sign is set aside because the whole part alone would lose it: -50 hundredths is
            // -0,5, whose whole part is 0.
            const qint64 a = v < 0 ? -v : v;
            // Padding keeps the zeros just after the comma: 105 hundredths leaves a remainder of
            // 500, written 0500, then trimmed to 05, giving 1,05.
            QString decimales = QString::number(a % Montant::kEchelle).rightJustified(4, u'0');
            // A whole coefficient loses all its decimals here, and the comma goes with them: 200
            // gives 2.
            while (decimales.endsWith(u'0'))
                decimales.chop(1);
            element += (v < 0 ? QStringLiteral("-") : QString()) + QString::number(a / Montant::kEchelle) +
                       (decimales.isEmpty() ? QString() : u',' + decimales);
        }
    }
    return element;
}

// Replaces this run's rows with those of one sheet and returns true only once they are committed.
// A buffer without fields returns false with no message and leaves the table as it was; database
// failures are shown to the user first.
bool RemplitTableEditionFSE(EtatImpressions& impressions, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                            const QString& NoFSE, bool Duplicata, const QByteArray& GroupeInfo,
                            const InfosEditionFSE& Infos) {
    const ChampsGroupes champs = DecoupeBufferGroupes(GroupeInfo);
    if (champs.NbChampsGroupes() == 0) return false;
    const db::Base& groupe = bases.BaseGroupe;
    // Comes before the transaction and the fill, since both the deletion and the search by key
    // need the field and its index in place.
    if (const db::Erreur e = AssurerCleEdition(groupe); e.echec()) {
        messageTable(ihm, e, QStringLiteral(" pendant l'écriture dans la table TABLE_EDITION_FSE"),
                     QStringLiteral("Ecriture des informations"));
        return false;
    }
    const QString cle = CleEditionFSE(impressions);
    // Emptied and filled in one go, all or nothing: a workstation sharing
    // the group base never reads a half-filled table, the rows reach the
    // disk once, and a fill that failed is never printed (a missing act
    // would pass for a whole sheet). Only this run's rows go: another
    // workstation may be printing its own.
    db::Erreur e = bases.espace.commencerTransactionEcriture({&groupe});
    // Rolls the transaction back on any way out while it is still marked open. It starts unmarked
    // if the transaction could not begin, so nothing is then undone.
    struct Fin {
        db::Espace& espace;
        bool ouverte;
        ~Fin() {
            if (ouverte) espace.annulerTransaction();
        }
    } fin{bases.espace, e.ok()};
    // From here each step runs only if the previous ones succeeded, so e keeps the first error for
    // the single message at the end.
    if (e.ok())
        e = groupe.executer(QStringLiteral("DELETE FROM \"TABLE_EDITION_FSE\" WHERE \"Edition\" = ?"), {cle});
    // And those a run of this machine killed in a print left.
    if (e.ok()) e = ViderRunsTermines(groupe, kTable, kChampEdition);

    const Lecture l = lire(champs);
    const QString nomPS = nomImprime(l, Infos);

    db::Recordset rs;
    if (e.ok()) e = db::ouvrirSurCle(groupe, kTable, rs);
    // Without an announced count no act is written: the old rows are still removed, the
    // transaction is committed and the result is true.
    const qint64 nombreActes = l.nombreActes.value_or(0);
    for (qint64 n = 1; e.ok() && n <= nombreActes; ++n) {
        // Acts are taken by number from 1 up to the count, whatever their order in the buffer. A
        // number that has no slot gives an empty act carrying the zero date, and numbers beyond
        // the count are ignored.
        const Acte a = l.actes.value(n);
        // One row per date: three acts on two dates make two rows, the second act of a date
        // finding the row that the first one added.
        if ((e = rs.chercher(QStringLiteral("="), {db::Valeur(cle), db::Valeur(a.date)})).echec()) break;
        if (rs.aucuneCorrespondance()) {
            if ((e = rs.ajouter()).echec()) break;
            auto ecrire = [&](const char* champ, const db::Valeur& v) {
                rs.definir(QString::fromUtf8(champ), v);
            };
            // An absent date leaves its field unset rather than storing the zero date.
            auto ecrireDate = [&](const char* champ, const QDate& d) {
                if (estDate(d)) ecrire(champ, db::Valeur(d));
            };
            ecrire("Edition", cle);
            // Written even when it is the zero date, because it is part of the key and the next
            // act without a date must find this row.
            ecrire("DateExecutionActe", db::Valeur(a.date));
            ecrire("NoFSE", NoFSE);
            ecrire("DateFSE", db::Valeur(l.dateFSE));
            ecrire("NoIdentPS", FormatNumeroPS(l.numeroPS) + u' ' + l.clePS);
            ecrire("NomPS", nomPS);
            ecrire("Adresse1", Infos.EnteteLigne2);
            ecrire("Adresse2", Infos.EnteteLigne3);
            ecrire("CodeConventionPS", l.convention);
            ecrire("LibCodeConventionPS",
                   LibelleCodeSSV(bases.BaseDico, QStringLiteral("CON"), l.convention));
            ecrire("CodeSpecialitePS",
                   l.specialite + u' ' + LibelleCodeSSV(bases.BaseDico, QStringLiteral("SPE"), l.specialite));
            ecrire("CodeZoneTarif", l.zoneTarif);
            ecrire("CodeZoneIK", l.zoneIK);
            ecrire("NoImmat", l.immatriculation + u' ' + l.cleImmatriculation);
            ecrire("NomBeneficiaire", Infos.NomBeneficiaire);
            ecrire("DateNaissance", l.naissance.value_or(QString()));
            ecrire("RangGemellaire", l.rang);
            ecrire("Qualite", deuxChiffres(l.qualite));
            ecrire("Regime", l.regime);
            ecrire("CaisseGestionnaire", l.caisse);
            ecrire("CentreGestionnaire", l.centre);
            ecrire("CentreDestinataire", l.centreDestinataire);
            ecrire("CentreInformatique", l.centreInformatique);
            ecrire("TiersPayant", l.tiersPayant);
            ecrire("Monnaie", l.monnaie);
            ecrire("PieceJustificative", l.piece);
            ecrireDate("DateAccidentDR", l.accidentDR);
            ecrire("IndicAlsMoselle", l.alsaceMoselle);
            ecrireDate("DateMaternite", l.maternite);
            ecrireDate("DateAccidentAT", l.accidentAT);
            // The exemption and the prior agreement are written only when the row is added, so
            // they come from the first act of the date in number order.
            ecrire("CodeJustifExoneration", a.justifExoneration);
            ecrire("CodeEntentePrealable", a.codeEntente);
            ecrireDate("DateEntentePrealable", a.dateEntente);
            // The merging below reads these fields back before adding to them, so a new row has to
            // start from an empty text and zeros.
            ecrire("Cotation", QString());
            ecrire("NombreIK", db::Valeur(0));
            ecrire("CumulIK", db::Valeur(Montant()));
            ecrire("CumulID", db::Valeur(Montant()));
            ecrire("CumulActe", db::Valeur(Montant()));
            ecrire("CodeCouverture", Infos.CodeCouverture);
            ecrire("IdentificationMutuelle", Infos.IdentificationMutuelle);
            ecrire("NomCaissePrincipale", Infos.DestNomCaisse.left(50));
            ecrire("Dupplicata", db::Valeur(Duplicata));
            ecrire("NomAssure", Infos.NomAssure);
            ecrire("Cmu_Complementaire", db::Valeur(Infos.CmuComplementaire));
            // A total that is missing or unreadable leaves its field unset, which keeps it
            // distinct from a total of zero.
            if (const auto m = centimes(l.totalFacture)) ecrire("TotalFacture", db::Valeur(*m));
            if (const auto m = centimes(l.totalAMO)) ecrire("TotalAMO", db::Valeur(*m));
            if (const auto m = centimes(l.totalAMC)) ecrire("TotalAMC", db::Valeur(*m));
        } else if ((e = rs.modifier()).echec()) {
            break;
        }
        // From here on the code runs for new and existing rows alike. The place is overwritten by
        // each act, so the row ends with that of the date's last act.
        rs.definir(QStringLiteral("CodeLieu"), a.lieu);
        const auto montant = centimes(a.montant);
        // Adds the act's amount to what the row already holds: 10,00 then 5,50 leaves 15,50. An
        // act without a readable amount changes nothing.
        auto cumuler = [&](const QString& champ) {
            if (montant) rs.definir(champ, db::Valeur(rs.champ(champ).montant() + *montant));
        };
        // The code decides where an act goes. These three add to CumulIK and count their quantity
        // in NombreIK, the next three add to CumulID, and neither kind appears in the notation;
        // every other code does.
        if (a.code == u"IK" || a.code == u"IKS" || a.code == u"IKM") {
            cumuler(QStringLiteral("CumulIK"));
            if (const auto q = nombre(a.quantite))
                rs.definir(QStringLiteral("NombreIK"),
                           db::Valeur(rs.champ(QStringLiteral("NombreIK")).entier() + q->entierBancaire()));
        } else if (a.code == u"ID" || a.code == u"IF" || a.code == u"IFA") {
            cumuler(QStringLiteral("CumulID"));
        } else {
            // Acts of the same date are joined in number order: X followed by 2Y1,5 gives X +
            // 2Y1,5.
            const QString element = ElementCotation(a.quantite, a.code, a.coefficient);
            const QString actuelle = rs.champ(QStringLiteral("Cotation")).texte();
            const QString cotation =
                actuelle.isEmpty() ? element : actuelle + QStringLiteral(" + ") + element;
            // The cut at 255 characters affects the text alone; the act's amount is still added in
            // full to CumulActe.
            rs.definir(QStringLiteral("Cotation"), cotation.left(255));
            cumuler(QStringLiteral("CumulActe"));
        }
        // A refused row is abandoned, and the error kept in e ends the loop and prevents the
        // commit.
        if ((e = rs.miseAJour()).echec()) rs.annulerMiseAJour();
    }
    rs.fermer();
    if (e.ok()) {
        // The guard is disarmed before the commit, and a commit that fails is rolled back on the
        // spot, so the rollback is not asked for twice.
        fin.ouverte = false;
        if ((e = bases.espace.validerTransaction(true)).echec()) bases.espace.annulerTransaction();
    }
    if (e.echec()) {
        messageTable(ihm, e, QStringLiteral(" pendant l'écriture dans la table TABLE_EDITION_FSE"),
                     QStringLiteral("Ecriture des informations"));
        return false;
    }
    return true;
}

// Collects everything the fill needs and passes it on. Only the sheet itself is indispensable: if
// PARAMETRES or EDITIONFACTURE cannot be opened, the user is told and the fill goes ahead with
// those texts empty.
bool PrepareEditionFSE(EtatImpressions& impressions, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                       const QString& NoFSE, bool Duplicata) {
    const db::Base& groupe = bases.BaseGroupe;
    const QString titre = QStringLiteral("Recherche d'information");
    QByteArray tampon;
    InfosEditionFSE infos;
    {
        db::Recordset rs;
        if (const db::Erreur e = db::ouvrirSurCle(groupe, QStringLiteral("FSE"), rs); e.echec()) {
            messageTable(ihm, e, QStringLiteral(" pendant l'accès à la table FSE"), titre);
        } else {
            // Sheets are looked up by a nine-character text, so 1234 is searched as 000001234. A
            // number holding anything but digits is searched as given.
            bool chiffres = !NoFSE.isEmpty();
            for (QChar c : NoFSE)
                chiffres = chiffres && c.isDigit();
            const QString cle = chiffres ? NoFSE.rightJustified(9, u'0') : NoFSE;
            rs.chercher(QStringLiteral("="), {db::Valeur(cle)});
            if (!rs.aucuneCorrespondance()) {
                tampon = rs.champ(QStringLiteral("Groupe_Info")).octets();
                infos.NomBeneficiaire = rs.champ(QStringLiteral("Nom Beneficiaire")).texte();
                infos.NomAssure = rs.champ(QStringLiteral("Nom Assure")).texte();
                infos.CmuComplementaire = rs.champ(QStringLiteral("CMU_Complementaire")).oui();
            }
        }
    }
    // Covers a table that could not be opened, a sheet not found and a sheet with no group data.
    // Only the first of these has shown a message.
    if (tampon.isEmpty()) return false;
    {
        db::Recordset rs;
        if (const db::Erreur e = parametres::OuvrirParametres(bases, rs); e.echec()) {
            messageTable(ihm, e, QStringLiteral(" pendant l'accès à la table PARAMETRES"), titre);
        } else {
            const std::pair<CodeParametre, QString*> codes[] = {
                {CodeParametre::NomPrenomNormalises, &infos.NomPrenomPS},
                {CodeParametre::NomPS, &infos.EnteteLigne1},
                {CodeParametre::AdressePS1, &infos.EnteteLigne2},
                {CodeParametre::AdressePS2, &infos.EnteteLigne3}};
            // One open recordset serves the four searches. A setting that is not found leaves its
            // text empty, a case nomImprime allows for in the heading line.
            for (const auto& [code, cible] : codes)
                if (const auto v = parametres::ChercherParametre(bases, code, &rs)) *cible = v->texte();
        }
    }
    {
        db::Recordset rs;
        if (const db::Erreur e = db::ouvrirSurCle(groupe, QStringLiteral("EDITIONFACTURE"), rs); e.echec()) {
            messageTable(ihm, e, QStringLiteral(" pendant l'accès à la table EDITIONFACTURE"), titre);
        } else if (const auto numero = entier(NoFSE)) {
            // The key is the number itself: "000001234" finds 1234.
            rs.chercher(QStringLiteral("="), {db::Valeur(*numero)});
            if (!rs.aucuneCorrespondance()) {
                infos.CodeCouverture = rs.champ(QStringLiteral("CodeCouverture")).texte();
                infos.IdentificationMutuelle = rs.champ(QStringLiteral("IdentificationMutuelle")).texte();
                infos.DestNomCaisse = rs.champ(QStringLiteral("DestNomCaisse")).texte();
            }
        }
    }
    return RemplitTableEditionFSE(impressions, bases, ihm, NoFSE, Duplicata, tampon, infos);
}

// Made at the first request and kept for the rest of the run, so that successive fills replace the
// same rows and the clearing finds them.
QString CleEditionFSE(EtatImpressions& impressions) {
    QString& cle = impressions.CleEdition;
    if (cle.isEmpty()) cle = CleRunTravail();
    return cle;
}

void ViderEditionFSE(const EtatImpressions& impressions, const db::BasesOuvertes& bases) {
    const QString& cle = impressions.CleEdition;
    // An empty key means no fill has got as far as writing in this run, so there is nothing to
    // delete. The key is read directly because CleEditionFSE would create one.
    if (cle.isEmpty()) return;
    bases.BaseGroupe.executer(QStringLiteral("DELETE FROM \"TABLE_EDITION_FSE\" WHERE \"Edition\" = ?"),
                              {cle});
}
