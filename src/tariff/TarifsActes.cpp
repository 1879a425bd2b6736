/*
 * Reads dated tariff rows and turns them into the unit prices, majorations and amounts of a
 * sheet's lines. The database readers share one path: a row is found by key, its application date
 * is read, then lireColonneALaDate picks the first or second column. RechercheTarifs chains these
 * readers for dental lines and ends with CalculMontantsActes, which works only from what the line
 * already holds. Travel allowances go in two steps that share the slots of EtatTarification:
 * ChargeTarifsActe fills them from the table, then the AppliqueTarif functions read only the
 * slots, so loading has to come first.
 */
#include "tariff/TarifsActes.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Taux.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/DialoguesTarification.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/Majorations.h"
#include "tariff/ServicesTarification.h"

#include <optional>

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kCodesActes = QStringLiteral("CODES ACTES");
const QString kSautLigne = QStringLiteral("\r\n");

// An amount column; nothing when it is null or holds no number, so that the
// value it would have given keeps its previous content.
std::optional<Montant> montantDe(const db::Valeur& v) {
    switch (v.sorte()) {
    case db::Valeur::Sorte::Monnaie:
    case db::Valeur::Sorte::Entier:
    case db::Valeur::Sorte::Reel:
        return v.montant();
    case db::Valeur::Sorte::Texte: {
        // A text column is read as a decimal number and becomes an amount by multiplying one unit
        // by it, ties going to the even digit. Text that is no number counts as no amount at all,
        // not as zero.
        const auto t = Taux::lire(v.texte());
        if (!t) return std::nullopt;
        return multiplier(Montant::depuisUnites(1), *t, Arrondi::DemiPair);
    }
    default:
        return std::nullopt;
    }
}

// Writes the output only when the column gives an amount, so callers set the output beforehand to
// the value they want as a fallback.
void lireMontant(const db::Recordset& rs, const QString& champ, Montant& sortie) {
    if (const auto m = montantDe(rs.champ(champ))) sortie = *m;
}

// The pair of columns of a row that applies at the date, read as stored.
void lireColonneALaDate(const db::Recordset& rs, const QString& premier, const QString& second,
                        const QDate& application, const QDate& date, Montant& sortie) {
    // The first column is always read and the second is laid over it. With 20.00 in the first and
    // a null second, the result stays 20.00 even after the application date.
    lireMontant(rs, premier, sortie);
    if (SecondTarifApplicable(application, date)) lireMontant(rs, second, sortie);
}

// The comparison is exact, case included: a line whose code is not one of these four is left
// untouched by RechercheTarifs.
bool codeRepriseDentaire(const QString& code) {
    return code == u"SPR" || code == u"SC" || code == u"PRO" || code == u"SCM";
}

} // namespace

EtatTarification& Tarification(ContexteExecution& ctx) {
    return EtatSousSysteme(ctx.tarification);
}

ServicesTarification ServicesTarificationDe(ContexteExecution& ctx) {
    // Static, so that the fallback dialogs still exist after the return, when the services are
    // used. The trace function captures the context by reference, so the returned services must
    // not outlive that context.
    static DialoguesTarificationAbsents absents;
    const EtatTarification& etat = Tarification(ctx);
    DialoguesTarification& fenetres = etat.fenetres ? *etat.fenetres : absents;
    return {ctx.bases,   ctx.ihm(),
            ctx.requete, ctx.horloge,
            fenetres,    [&ctx](const QString& texte) { EcrireTrace(ctx.requete, ctx.horloge, texte); }};
}

void LireTarifActe(const db::Recordset& codesActes, const QDate& dateTarif, Montant& montantUnitaire,
                   Montant& baseSecuUnitaire) {
    const QDate application = DateApplicationTarif(codesActes.champ(QStringLiteral("Dateapplication")));
    // The copies start from the caller's values, which lets a column without a number keep them.
    // The final rounding to the cent applies to a kept value too.
    Montant montant = montantUnitaire;
    Montant base = baseSecuUnitaire;
    lireColonneALaDate(codesActes, QStringLiteral("Montant_1"), QStringLiteral("Montant_2"), application,
                       dateTarif, montant);
    lireColonneALaDate(codesActes, QStringLiteral("Base Secu_1"), QStringLiteral("Base Secu_2"), application,
                       dateTarif, base);
    montantUnitaire = montant.arrondiCentime();
    baseSecuUnitaire = base.arrondiCentime();
}

void TarifMajorationNuitFerie(const db::Base& groupe, Montant& TarifNuit, Montant& TarifFerie,
                              const QDate& DateTarif) {
    // Cleared before the table is opened, so that the early return below leaves zeros and not the
    // caller's old tariffs.
    TarifNuit = Montant();
    TarifFerie = Montant();
    db::LecturesGroupees lectures(groupe);
    db::Recordset rs;
    if (db::ouvrirSurCle(groupe, kCodesActes, rs).echec()) return;
    // Each code is paired with the output it fills. A missing night row only skips to the holiday
    // row, and its own tariff stays at 0.
    for (auto [code, tarif] :
         {std::pair{QStringLiteral("*MN"), &TarifNuit}, {QStringLiteral("*MF"), &TarifFerie}}) {
        if (!db::trouverCle(rs, {code})) continue;
        const QDate application = DateApplicationTarif(rs.champ(QStringLiteral("Dateapplication")));
        lireColonneALaDate(rs, QStringLiteral("Montant_1"), QStringLiteral("Montant_2"), application,
                           DateTarif, *tarif);
    }
}

void RechercheTarifs(FeuilleSoins& feuille, const ServicesTarification& services) {
    if (feuille.NbActes < 1) return;
    Montant nuit;
    Montant ferie;
    // Read once for the whole sheet and at the same DateTarif as the lines, so that a line and its
    // majoration follow the same tariff period.
    TarifMajorationNuitFerie(services.bases.BaseGroupe, nuit, ferie, feuille.DateTarif);
    db::Recordset rs;
    if (db::Erreur e = db::ouvrirSurCle(services.bases.BaseGroupe, kCodesActes, rs); e.echec()) {
        services.ihm.message({QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                                  QStringLiteral(" pendant l'ouverture de la table 'CODES ACTES'") +
                                  kSautLigne + e.description,
                              QStringLiteral("Recherche de tarif"), Icone::Exclamation, Boutons::OK});
        return;
    }
    // Lines are numbered from 1 and element 0 is not priced. The bound also respects the real size
    // of the vector, should NbActes be larger; with an empty vector it is -1 and the loop does not
    // run.
    const int fin = std::min<int>(feuille.NbActes, static_cast<int>(feuille.LigneActe.size()) - 1);
    for (int i = 1; i <= fin; ++i) {
        LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(i)];
        if (!codeRepriseDentaire(l.CodeActe)) continue;
        // CodeActe decides whether the line is concerned, but ActePS is the key that finds its
        // tariff. A line without a row keeps its prices and its amounts as they were.
        if (!db::trouverCle(rs, {l.ActePS})) continue;
        LireTarifActe(rs, feuille.DateTarif, l.MontantUnitaire, l.BaseSecuUnitaire);
        // Outside the convention the unit base stays the authority tariff
        // the act was priced with.
        if (!feuille.TexteContexteFSE.startsWith(u'0')) l.BaseUnitaire = l.BaseSecuUnitaire.arrondiCentime();
        // A coefficient of exactly 15 qualifies. Complement "N" asks for the night majoration and
        // "F" for the Sunday or holiday one; any other non-empty text passes kSansMajoration. With
        // an empty complement the majoration already on the line is kept.
        if (l.Coefficient >= Taux::depuisEntier(15) && (l.CodeActe == u"SC" || l.CodeActe == u"SCM") &&
            !l.Complement.isEmpty()) {
            const std::int16_t majoration = l.Complement == u"N"   ? kMajorationNuit
                                            : l.Complement == u"F" ? kMajorationDimancheFerie
                                                                   : kSansMajoration;
            CalculMajorationActe(feuille, services, static_cast<std::int16_t>(i), majoration, nuit, ferie);
        }
        // Comes last, because the amounts are built from the unit tariffs and the majoration held
        // by the line at this moment.
        CalculMontantsActes(feuille, static_cast<std::int16_t>(i));
    }
}

void CalculMontantsActes(FeuilleSoins& feuille, std::int16_t Index) {
    const int derniere = std::min<int>(feuille.NbActes, static_cast<int>(feuille.LigneActe.size()) - 1);
    int debut = 1;
    int fin = derniere;
    // A valid index narrows the range to that single line. Any other value, such as 0, leaves the
    // full range from 1 to the last line.
    if (Index >= 1 && Index <= derniere) debut = fin = Index;
    const bool conversion = ModeEuroPartiel(feuille.EuroPartiel, feuille.MonnaieFSE);
    // Franc tariffs on a sheet in euros: each amount converted to 5 decimals
    // before it is multiplied or added.
    const auto converti = [conversion](Montant m) {
        return conversion ? FrancsEnEuros5(m) : MontantExact(m);
    };
    for (int i = debut; i <= fin; ++i) {
        LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(i)];
        // The products stay exact until the end: a unit tariff of 10.33 with coefficient 2.5 and
        // quantity 1 gives 25.825 here, and only auCentime makes it 25.83.
        MontantExact honoraires = converti(l.MontantUnitaire).fois(l.Coefficient).fois(l.Quantite);
        MontantExact base = converti(l.BaseUnitaire).fois(l.Coefficient).fois(l.Quantite);
        // The cut to the whole franc comes before the majoration and the overrun are added, so
        // their centimes survive: a product of 123.75 becomes 123, and an overrun of 10.50 then
        // gives 133.50.
        if ((l.IndicateursCalcul & kCalculMajorationMaintienDomicile) &&
            feuille.MonnaieFSE == kMonnaieFranc) {
            honoraires = honoraires.partieEntiere();
            base = base.partieEntiere();
        }
        // A fixed amount for the line: it is added once, after the products, and is not multiplied
        // by the coefficient or the quantity.
        const MontantExact majoration = converti(l.MajorationNuitFerie);
        honoraires = honoraires + majoration;
        // An act without a reimbursement base gets none from its majoration.
        if (!base.estNul()) base = base + majoration;
        // The overrun goes into the fee alone; the reimbursement base never includes it.
        honoraires = honoraires + converti(l.MontantDepassement);
        l.MontantHonoraires = honoraires.auCentime();
        l.BaseRemboursement = base.auCentime();
    }
}

Montant TarifDepassement(const db::Base& groupe, dialogues::Dialogues& ihm, const QString& Code,
                         const QDate& DateTarif) {
    const QString code = Code.toUpper();
    // Answered before the table is opened, so these two qualifiers give 0 without a message even
    // when the table cannot be read. The code is in upper case by now, so "g" and "n" are covered
    // as well.
    if (code == u"G" || code == u"N") return {};
    db::Recordset rs;
    if (db::ouvrirSurCle(groupe, QStringLiteral("DEPASSEMENTS"), rs).echec()) {
        ihm.message({QStringLiteral("Impossible d'accéder à la table 'DEPASSEMENTS'."),
                     QStringLiteral("Lecture du tarif de dépassement ") + Code, Icone::Exclamation,
                     Boutons::OK});
        return {};
    }
    if (!db::trouverCle(rs, {code})) return {};
    // Starts at zero, which is the result when neither column holds an amount.
    Montant resultat;
    const QDate application = DateApplicationTarif(rs.champ(QStringLiteral("Dateapplication")));
    lireColonneALaDate(rs, QStringLiteral("Montant_1"), QStringLiteral("Montant_2"), application, DateTarif,
                       resultat);
    return resultat.arrondiCentime();
}

bool ActeNonRepertorie(const db::Base& groupe, const QString& LettreCle) {
    // The key letter is a bound value: a quote in it is only a character.
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT * FROM \"CODES ACTES\" WHERE \"Lettre Clef\" = ?"),
                           {LettreCle}, rs)
            .echec())
        return false;
    // Only the first row returned is looked at, even if several acts share the key letter.
    if (rs.finFichier() || !rs.courant()) return false;
    db::Valeur drapeau;
    // A flag column that cannot be read counts as flagged, whereas a null flag counts as not
    // flagged.
    if (rs.lire(QStringLiteral("ActeNonRépertorié"), drapeau).echec()) return true;
    return !drapeau.estNul() && drapeau.oui();
}

Montant LireTarifAutorite(const db::Base& dico, dialogues::Dialogues& ihm, const QString& LettreCle,
                          std::int16_t Specialite, const QString& ConventionZone, const QDate& DateActe) {
    db::Recordset rs;
    if (db::Erreur e = db::ouvrirSurCle(dico, QStringLiteral("Tarif Autorite"), rs); e.echec()) {
        ihm.message({QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                         QStringLiteral(" lors de l'accès à la table 'Tarif Autorite'") + kSautLigne +
                         e.description,
                     QStringLiteral("Lecture du tarif d'autorité"), Icone::Exclamation, Boutons::OK});
        return {};
    }
    // The discipline is written on two digits, 1 becoming "01", and this form serves both as the
    // key of its own row and in the exclusion list below.
    const QString specialite = QString::number(Specialite).rightJustified(2, u'0');
    if (!db::trouverCle(rs, {LettreCle, specialite})) {
        // The row for every discipline has 0 as the second part of its key. It is tried only when
        // the discipline has no row of its own, so the exclusion list never applies to a
        // discipline's own row.
        if (!db::trouverCle(rs, {LettreCle, 0})) return {};
        const QString exclues = rs.champ(QStringLiteral("Specialite_Non_Concerne")).texte();
        // The separators on both sides make the match cover a whole code: "@01@" is not found in
        // "@101@".
        if (exclues.contains(u'@' + specialite + u'@')) return {};
    }
    const QString zone = ConventionZone.right(1);
    // An empty zone needs its own test, because contains() finds an empty text in any text. The
    // comparison is case-sensitive, so a lower-case letter gives 0.
    if (zone.isEmpty() || !QStringLiteral("ABCD").contains(zone)) return {};
    // Zone B reads "tarif B" as its first tariff and "tarif B2" as its second.
    const QString colonne = QStringLiteral("tarif ") + zone;
    Montant resultat;
    lireColonneALaDate(rs, colonne, colonne + u'2',
                       DateApplicationTarif(rs.champ(QStringLiteral("DateApplication"))), DateActe, resultat);
    return resultat;
}

namespace {

// Keeps both pairs and the date, so that the choice between them can be made later for any date
// without going back to the database. A column without an amount leaves the slot's value, cleared
// by ChargeTarifsActe.
void chargerCase(const db::Recordset& rs, EtatTarification& etat, int k) {
    lireMontant(rs, QStringLiteral("Montant_1"), etat.TarifMontant1[k]);
    lireMontant(rs, QStringLiteral("Base Secu_1"), etat.TarifBase1[k]);
    lireMontant(rs, QStringLiteral("Montant_2"), etat.TarifMontant2[k]);
    lireMontant(rs, QStringLiteral("Base Secu_2"), etat.TarifBase2[k]);
    // The slot holds the date as text: a true date is formatted, any other value keeps its own
    // text. appliquerCase turns it back into a date with LireDateTexte.
    const db::Valeur date = rs.champ(QStringLiteral("DateApplication"));
    etat.TarifDateApplication[k] =
        date.sorte() == db::Valeur::Sorte::Date ? FormatJJMMAAAA(date.date().date()) : date.texte();
}

// The tariff of a slot at a date: first or second pair.
void appliquerCase(const EtatTarification& etat, int k, const QDate& date, Montant& montant, Montant& base) {
    // The pair is taken whole: a second tariff that was null gives the slot's 0 here, not the
    // first tariff as lireColonneALaDate would.
    const bool second = SecondTarifApplicable(LireDateTexte(etat.TarifDateApplication[k]), date);
    montant = second ? etat.TarifMontant2[k] : etat.TarifMontant1[k];
    base = second ? etat.TarifBase2[k] : etat.TarifBase1[k];
}

// Any kind other than 1 or 2 falls to the third list, so the caller must check the range from 1 to
// 3 first.
std::vector<IndemniteKilometrique>& genreIK(FeuilleSoins& feuille, int k) {
    return k == 1 ? feuille.LigneIK1 : k == 2 ? feuille.LigneIK2 : feuille.LigneIK3;
}

} // namespace

void ChargeTarifsActe(const FeuilleSoins& feuille, EtatTarification& etat, const db::Base& groupe,
                      dialogues::Dialogues& ihm) {
    // Only the slots: the dialogs' last answers stay for the whole run.
    etat.TarifDateApplication = {};
    etat.TarifMontant1 = {};
    etat.TarifBase1 = {};
    etat.TarifMontant2 = {};
    etat.TarifBase2 = {};
    db::Recordset rs;
    // When the table cannot be opened the slots are already cleared, so applying them afterwards
    // gives zero tariffs, not those of an earlier load.
    if (db::Erreur e = db::ouvrirSurCle(groupe, kCodesActes, rs); e.echec()) {
        ihm.message({QStringLiteral("Problème de lecture de la table 'CODES ACTES'.") + kSautLigne +
                         QStringLiteral("Recherche de tarif impossible."),
                     QStringLiteral("Erreur ") + QString::number(e.numero), Icone::Exclamation, Boutons::OK});
        return;
    }
    db::LecturesGroupees lectures(groupe);
    // Allowance rows are stored under their code preceded by a star. Slot 0 is the travel flat
    // fee, and slots 1 to 3 follow the kilometric lists in order.
    if (!feuille.LigneID.empty() && db::trouverCle(rs, {u'*' + feuille.LigneID.front().Code}))
        chargerCase(rs, etat, 0);
    const std::vector<IndemniteKilometrique>* genres[] = {&feuille.LigneIK1, &feuille.LigneIK2,
                                                          &feuille.LigneIK3};
    for (int k = 1; k <= 3; ++k) {
        const auto& lignes = *genres[k - 1];
        // A kind that is not used keeps its cleared slot.
        if (lignes.empty() || lignes.front().Code.isEmpty()) continue;
        if (db::trouverCle(rs, {u'*' + lignes.front().Code})) chargerCase(rs, etat, k);
    }
}

void AppliqueTarifsALaDate(FeuilleSoins& feuille, const EtatTarification& etat, const QDate& DateTarif) {
    // Kinds without an entry need no test here: index 0 is then out of range and the call returns
    // without a change.
    for (std::int16_t genre = 0; genre <= 3; ++genre)
        AppliqueTarifActeALaDate(feuille, etat, DateTarif, 0, genre);
}

void AppliqueTarifActeALaDate(FeuilleSoins& feuille, const EtatTarification& etat, const QDate& DateTarif,
                              std::int16_t Index, std::int16_t Genre) {
    // Rejected before the conversion to an unsigned type, which would turn a negative index into a
    // huge one.
    if (Index < 0) return;
    const auto i = static_cast<std::size_t>(Index);
    if (Genre == kGenreDeplacement) {
        if (i >= feuille.LigneID.size()) return;
        appliquerCase(etat, Genre, DateTarif, feuille.LigneID[i].Montant, feuille.LigneID[i].Base);
    } else if (Genre >= 1 && Genre <= 3) {
        auto& lignes = genreIK(feuille, Genre);
        if (i >= lignes.size()) return;
        appliquerCase(etat, Genre, DateTarif, lignes[i].Montant, lignes[i].Base);
    }
}
