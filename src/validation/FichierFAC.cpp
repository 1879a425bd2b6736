/*
 * Turns a care sheet into the text of the FAC exchange file and writes it in the exchange
 * directory. ConstitutionFichierFAC lays out thirteen header lines, one line for each act and an
 * end mark; the helpers above it each format one line or one field. The position of a line or
 * field carries its meaning, so a value that is absent still leaves an empty line or an empty
 * field. EcritureFichierFAC writes this text, or one supplied by the caller, and reports the
 * outcome.
 */
#include "validation/FichierFAC.h"

#include "common/ContexteExecution.h"
#include "common/FichiersEchange.h"
#include "common/MonnaieCourante.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "tariff/FeuilleSoins.h"

namespace {

const QString kFinLigne = QStringLiteral("\r\n");

// An amount in cents, rounded to the cent, on at least `chiffres` digits.
QString Centimes(Montant m, int chiffres) {
    // The sign is set apart so that the zeros go between it and the digits: 12.50 on 7 digits
    // gives "0001250" and -12.50 gives "-0001250", one character longer. A larger amount is not
    // cut.
    const std::int64_t c = m.centimesArrondis();
    const QString t = QString::number(c < 0 ? -c : c).rightJustified(chiffres, u'0');
    return c < 0 ? u'-' + t : t;
}

// A date text written back as DD/MM/YYYY; the text itself when it is none.
QString JJMMAAAA(const QString& texte) {
    // The trimming serves the reading only: a text that is no date comes back with its spaces.
    const QDate d = LireDateTexte(texte.trimmed());
    return d.isValid() ? FormatJJMMAAAA(d) : texte;
}

// The leading digits of a text as a number (an empty text is 0).
int Valeur(const QString& texte) {
    int n = 0;
    for (QChar c : texte.trimmed()) {
        // Stops once six significant digits are read, which keeps the int from overflowing: "12
        // jours" gives 12 and "1234567" gives 123456.
        if (!c.isDigit() || n > 99999) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// A coefficient times 100, exactly: "100" for 1, "150" for 1.5. A part
// below the hundredth, which no tariff carries, follows a point: the comma
// separates the fields.
QString CoefficientCent(Taux coefficient) {
    const std::int64_t v = coefficient.millioniemes(); // × 10^6
    // Millionths divided by 10000 are hundredths: 1.5 is 1500000 and gives 150 with no remainder.
    // 1.2345 is 1234500 and gives 123, remainder 4500, written "123.45".
    const std::int64_t entier = v / 10000;
    std::int64_t reste = v % 10000;
    QString t = QString::number(entier);
    if (reste == 0) return t;
    if (reste < 0) reste = -reste;
    // Padded to 4 digits before the zeros are cut, as the remainder counts ten-thousandths: 500
    // must read "0500", then "05". The loop ends because a remainder other than 0 has a digit
    // other than 0.
    QString decimales = QString::number(reste).rightJustified(4, u'0');
    while (decimales.endsWith(u'0'))
        decimales.chop(1);
    return t + u'.' + decimales;
}

// Field 6: the unit tariff in cents on 7 digits; in partial-Euro mode the
// tariff converted to Euros at 5 decimals, its whole cents (0 below zero).
QString TarifUnitaire(const FeuilleSoins& f, Montant tarif) {
    if (!ModeEuroPartiel(f.EuroPartiel, f.MonnaieFSE)) return Centimes(tarif, 7);
    const MontantExact e = ConversionEuroPartiel(tarif, 1, f.EuroPartiel, f.MonnaieFSE);
    // Cut toward zero, not rounded: a converted tariff of 1.23999 gives 123 cents.
    const std::int64_t cents = e <= MontantExact() ? 0 : e.auCentime(Arrondi::VersZero).centimesArrondis();
    return QString::number(cents).rightJustified(7, u'0').right(7);
}

// Tells whether the date is among the sheet's on-site dates, which are stored from index 1. Valid
// dates are compared as dates, so two spellings of one day match; a text that is no date is
// compared as it stands.
bool SurPlace(const FeuilleSoins& f, const QString& date) {
    const QDate d = LireDateTexte(date.trimmed());
    for (int i = 1; i <= f.NbDatesSurPlace && i < f.DatesSurPlace.size(); ++i) {
        const QDate s = LireDateTexte(f.DatesSurPlace.at(i).trimmed());
        if (d.isValid() ? s == d : f.DatesSurPlace.at(i) == date) return true;
    }
    return false;
}

// The first flag set wins, in the order maternity, work accident, common-law accident; with none
// the line starts with "MLD". A work accident is given by its number when that has 9 characters,
// otherwise by its date. The days of leave follow on 3 digits, with their date only when there are
// any: "12" gives "012" and the date, a blank gives "000".
QString LigneNature(const FeuilleSoins& f) {
    QString nature;
    if (f.FlagMaternite == 1)
        nature = QStringLiteral("MAT") + JJMMAAAA(f.DateMaternite);
    else if (f.FlagAccidentTravail == 1)
        nature = f.NumeroAccidentTravail.size() == 9
                     ? QStringLiteral("ATN") + f.NumeroAccidentTravail
                     : QStringLiteral("ATD") + JJMMAAAA(f.DateAccidentTravail);
    else if (f.FlagAccidentDroitCommun == 1)
        nature = QStringLiteral("ADC") + JJMMAAAA(f.DateAccidentDroitCommun);
    else
        nature = QStringLiteral("MLD");
    const QString arret =
        f.Arret1.trimmed().isEmpty()
            ? QStringLiteral("000")
            : QString::number(Valeur(f.Arret1)).rightJustified(3, u'0') + JJMMAAAA(f.Arret2);
    return nature + arret + QStringLiteral(" ; nature assurance / nbre de jours arrêt");
}

QString LigneTiersPayant(std::int16_t mode) {
    switch (mode) {
    case 2:
        return QStringLiteral("2 ; Tiers Payant sur AMO");
    case 3:
        return QStringLiteral("3 ; Tiers Payant sur AMO+AMC");
    case 4:
        return QStringLiteral("4 ; Tiers Payant sur AMC");
    default:
        return QStringLiteral("1 ; Pas de Tiers Payant");
    }
}

// Filled only for the category "AM" with a prescriber selected; otherwise the empty text still
// takes its line in the file, so the lines below keep their place.
QString LignePrescripteur(const FeuilleSoins& f, const EtatRequete& requete) {
    if (requete.CategoriePS != u"AM") return {};
    const ListeFeuille& p = f.fpComboPrescripteurs;
    if (p.Selection < 0) return {};
    const QString numero = p.cellule(p.Selection, 1).trimmed().left(9);
    // A number starting with a digit is padded to 8 characters: "1234567" becomes "01234567". One
    // of 9 stays as it is, and one starting with a letter is not padded.
    const QString identifiant =
        numero.isEmpty() || !numero.front().isDigit() ? numero : numero.rightJustified(8, u'0');
    return identifiant + u',' + p.cellule(p.Selection, 0) + u',' + p.cellule(p.Selection, 2);
}

QString LigneReglement(const FeuilleSoins& f) {
    const ListeFeuille& r = f.Liste_reglt;
    if (r.Selection < 0) return QStringLiteral("00 ; Pas de règlement");
    return r.cellule(r.Selection, 1) + QStringLiteral(" ; ") + r.cellule(r.Selection, 0);
}

// Builds one act as fields separated by commas. The expense qualifier governs three of them: "G"
// sets the rate and the fees to zero, "N" sets the rate and the reimbursement base to zero.
QString LigneActeFAC(const FeuilleSoins& f, const LigneActe& l) {
    const QString q = l.QualificatifDepense;
    QStringList c;
    c << (l.Complement.isEmpty() ? l.CodeActe : l.CodeActe + u' ' + l.Complement);
    // The quantity is sent in hundredths, so 2 gives "200"; it is widened to 64 bits before the
    // product.
    c << QString::number(std::int64_t(l.Quantite) * 100);
    c << CoefficientCent(l.Coefficient);
    c << QStringLiteral("01");
    c << (q == u"G" || q == u"N" ? QStringLiteral("000")
                                 : QString::number(Valeur(l.Taux)).rightJustified(3, u'0'));
    c << TarifUnitaire(f, l.MontantUnitaire);
    c << (q == u"G" ? QStringLiteral("0000000") : Centimes(l.MontantHonoraires, 7));
    c << (q == u"N" ? QStringLiteral("0000000") : Centimes(l.BaseRemboursement, 7));
    c << Centimes(l.MontantAMO, 7);
    c << Centimes(l.MontantAMC, 7);
    c << q << l.IndicateurRMO << l.AgrementRadio;
    c << JJMMAAAA(l.DateActe);
    c << l.JustifExoneration;
    // The sense is inverted: "0" marks an act done on one of the on-site dates, "1" the others.
    c << (SurPlace(f, l.DateActe) ? QStringLiteral("0") : QStringLiteral("1"));
    c << l.ActePS;
    // Without its indicator the field stays empty but keeps its comma, so the fields after it do
    // not shift.
    c << (l.IndicateurEP.isEmpty() ? QString() : QStringLiteral("EP") + l.IndicateurEP);
    c << (l.IndicateurST.isEmpty() ? QString() : QStringLiteral("ST") + l.IndicateurST);
    c << (l.IndicateurFT.isEmpty() ? QString() : QStringLiteral("FT") + l.IndicateurFT);
    // The comma is always added, so a line without the DT indicator ends with a comma.
    QString ligne = c.join(u',') + u',';
    if (!l.IndicateurDT.isEmpty()) ligne += QStringLiteral("DT") + l.IndicateurDT;
    return ligne;
}

} // namespace

// Reads the sheet without changing it. The order of the lines below is the file's layout: a line
// added or dropped among the headers would move all that follow.
QString ConstitutionFichierFAC(const FeuilleSoins& f, const EtatRequete& requete) {
    QStringList l;
    l << QString::number(f.NumeroFSE).rightJustified(9, u'0');
    l << JJMMAAAA(f.Date);
    l << QString::number(f.NumeroInterne);
    l << f.NumeroImmatriculation;
    l << LigneNature(f);
    l << LigneTiersPayant(f.ModeTiersPayant);
    l << LignePrescripteur(f, requete);
    l << LigneReglement(f);
    l << (f.MonnaieFSE == 1 ? QStringLiteral("E") : QStringLiteral("F")) +
             QStringLiteral(" ; Monnaie utilisée pour le paiement");
    l << Centimes(f.TotalFSE, 10) << Centimes(f.TotalAMO, 10) << Centimes(f.TotalAMC, 10);
    // Worked out apart from the payment currency written above: the amounts of the acts are in
    // Euros in partial-Euro mode, or when the request's current currency is 1, so the two letters
    // can differ.
    const bool euros = ModeEuroPartiel(f.EuroPartiel, f.MonnaieFSE) || MonnaieCourante(requete) == 1;
    l << (euros ? QStringLiteral("E") : QStringLiteral("F")) +
             QStringLiteral(" ; Monnaie utilisée pour les montants des actes");
    // Acts are stored from index 1. The second test keeps the loop inside the array when the count
    // given is larger than what it holds.
    for (int i = 1; i <= f.NbLignesActes && i < int(f.LigneActe.size()); ++i)
        l << LigneActeFAC(f, f.LigneActe[std::size_t(i)]);
    l << QStringLiteral("*FINFAC");
    // The join puts a line end between the lines only, so one more is added after the end mark.
    return l.join(kFinLigne) + kFinLigne;
}

// A text that is not empty is written as given and the sheet is then not used; an empty one has
// the content built from the sheet. A failed write is shown to the user, traced and returned as
// false, so the caller need not show it again.
bool EcritureFichierFAC(ContexteExecution& ctx, const FeuilleSoins& feuille, const QString& texte) {
    // Directory and name are joined with no separator added between them.
    const QString chemin = ctx.requete.RepEchange + kFichierFAC;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Création de ") + chemin);
    const QString contenu = texte.isEmpty() ? ConstitutionFichierFAC(feuille, ctx.requete) : texte;
    if (!EcrireFichier(chemin, contenu)) {
        ctx.ihm().information(QStringLiteral("Problème lors de l'écriture du fichier B_SFC.FAC"),
                              QStringLiteral("Fichier de sortie"), dialogues::Icone::Exclamation);
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Problème survenu lors de l'écriture de ") + chemin);
        return false;
    }
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Ecriture de ") + chemin + QStringLiteral(" effectuée"));
    return true;
}
