/*
 * Computes the complementary insurer's share of one act line, and finds the insurer's link at the
 * sheet's date. CALCUL_AMC clears the share and the sheet's four limits, tries the special
 * beneficiary, then takes the rule from the dictionary base or, failing that, the group base, and
 * applies the first element that admits the act. It reads the line's fee, reimbursement base and
 * compulsory part, so these must be set before the call. The four limits sit on the sheet, so each
 * call replaces those of the line before. ErreurAMCSignalee, also on the sheet, limits a run over
 * many lines to one message.
 */
#include "tariff/PartAMC.h"

#include "foundation/Dates.h"
#include "foundation/Montant.h"
#include "foundation/Taux.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"

namespace {

// One element of a rule, as far as the share needs it.
struct ElementRegle {
    QString operande1, operateur, operande2;
    Taux multiplicateur;
    Montant plafond, seuil, franchise, forfait;
};

// A stored amount: exact in the money column, as a number in older bases.
Montant MontantChamp(const db::Recordset& rs, const QString& champ) {
    return rs.champ(champ).montant();
}

// An empty list admits every act, and a leading "-" turns the list into exclusions. For the key
// "@C@", "@C@CS@" admits and "-@C@" refuses, while "-@CS@" admits. The "@" on both sides of the
// key keep "C" from matching inside "CS".
bool ElementApplicable(const QString& actes, const QString& cle) {
    const QString liste = actes.trimmed();
    if (liste.isEmpty()) return true;
    return liste.contains(cle) != liste.startsWith(u'-');
}

// An operand that is empty or not one of the four codes counts as 0. "TM" is held at 0 when the
// compulsory part exceeds the base: base 20, compulsory part 25 gives 0 and not -5.
Montant ValeurOperande(const QString& operande, const LigneActe& l) {
    if (operande == u"DR") return l.MontantHonoraires;
    if (operande == u"TR") return l.BaseRemboursement;
    if (operande == u"AO") return l.MontantAMO;
    if (operande == u"TM") {
        const Montant tm = l.BaseRemboursement - l.MontantAMO;
        return tm < Montant() ? Montant() : tm;
    }
    return {};
}

// An empty or unknown operator, like a division by 0, gives back the first operand, so an element
// may consist of operand 1 alone.
Montant Combiner(Montant v1, const QString& operateur, Montant v2) {
    if (operateur == u"+") return v1 + v2;
    if (operateur == u"-") return v1 - v2;
    // Products and quotients of two amounts stay exact until the money
    // type's 4 decimals.
    if (operateur == u"*") return v1.fraction(v2.dixMilliemes(), Montant::kEchelle).value_or(Montant());
    // The divisor is in ten-thousandths, hence the scale as numerator: 30 / 20 is 30 × 10000 /
    // 200000 = 1.5.
    if (operateur == u"/" && !v2.estNul()) return *v1.fraction(Montant::kEchelle, v2.dixMilliemes());
    return v1;
}

// The flag is set with the first message, so later errors on the same sheet are neither shown nor
// traced.
void Signaler(const ServicesPartAMC& s, FeuilleSoins& f, const QString& texte, const QString& trace) {
    if (f.ErreurAMCSignalee) return;
    s.ihm.information(texte, QStringLiteral("Calcul part AMC"), dialogues::Icone::Information);
    if (s.trace) s.trace(trace);
    f.ErreurAMCSignalee = true;
}

void SignalerOuverture(const ServicesPartAMC& s, FeuilleSoins& f, const QString& fichier,
                       const db::Erreur& e) {
    Signaler(s, f,
             QStringLiteral("Impossible d'accéder à la table AMC_REGLES de %1 (erreur No %2)\r\n"
                            "Calcul de la part AMC impossible\r\n%3")
                 .arg(fichier)
                 .arg(e.numero)
                 .arg(e.description),
             QStringLiteral("AMC : Problème ouverture table AMC_REGLES de %1, erreur %2")
                 .arg(fichier)
                 .arg(e.numero));
}

// The table of the rule's elements opened on its key and positioned on
// element 1; false after the message when the table cannot be read.
bool OuvrirRegle(const ServicesPartAMC& s, FeuilleSoins& f, const db::Base& base, const QString& fichier,
                 db::Recordset& rs) {
    db::Erreur e = db::ouvrirSurCle(base, QStringLiteral("AMC_REGLES"), rs);
    // A rule that is absent is no error here: the function still returns true, and the caller must
    // test aucuneCorrespondance before it reads a row.
    if (e.ok()) e = rs.chercher(QStringLiteral("="), {f.RegleAMC, 1});
    if (e.echec()) {
        SignalerOuverture(s, f, fichier, e);
        return false;
    }
    return true;
}

// True when the sheet's single beneficiary computed without the rule got
// its share.
bool CasParticulier(const ServicesPartAMC& s, FeuilleSoins& f, LigneActe& l) {
    // The special case needs a configured number, regime "94" and the same registration number.
    // Whatever its two branches below do not cover returns false and goes through the ordinary
    // rule.
    if (s.nirParticulier.isEmpty() || f.CodeRegime != u"94" || f.NumeroImmatriculation != s.nirParticulier)
        return false;
    if (f.QualiteBeneficiaire == 0 && (f.SpecialitePSFeuille == 18 || f.SpecialitePSFeuille == 19)) {
        // Two tenths of the fee, whatever the compulsory part: a fee of 25.00 gives 5.00.
        l.MontantAMC = multiplierAuCentime(l.MontantHonoraires, Taux::depuisFraction(2, 10));
        return true;
    }
    if (f.QualiteBeneficiaire == 6 && f.SpecialitePSFeuille == 18) {
        l.MontantAMC = (l.MontantHonoraires - l.MontantAMO).arrondiCentime();
        return true;
    }
    return false;
}

} // namespace

void CALCUL_AMC(const ServicesPartAMC& s, FeuilleSoins& f, std::int16_t i) {
    if (i < 0 || i >= static_cast<std::int16_t>(f.LigneActe.size())) return;
    LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
    // Cleared before any early return, so that a failed or absent rule leaves 0 and not the
    // amounts of an earlier computation.
    l.MontantAMC = Montant();
    f.PlafondAMC = f.SeuilAMC = f.FranchiseAMC = f.ForfaitAMC = Montant();
    if (CasParticulier(s, f, l)) return;

    // A rule of the dictionary hides an own rule of the same code.
    db::Recordset rs;
    if (!OuvrirRegle(s, f, s.dico, QStringLiteral("v_dico3.mdb"), rs)) return;
    // The group base is tried only when the dictionary was read and lacks the rule. A dictionary
    // that cannot be read ends the computation.
    if (rs.aucuneCorrespondance()) {
        rs.fermer();
        if (!OuvrirRegle(s, f, s.groupe, QStringLiteral("v_data3.mdb"), rs)) return;
        if (rs.aucuneCorrespondance()) {
            Signaler(s, f, QStringLiteral("Règle de calcul : %1  inconnue").arg(f.RegleAMC),
                     QStringLiteral("AMC : Règle de calcul %1  inconnue").arg(f.RegleAMC));
            return;
        }
    }

    const QString cle = u'@' + l.CodeActe.trimmed() + u'@';
    std::optional<ElementRegle> element;
    for (; rs.courant(); rs.suivant()) {
        // The rows run on into the next rule, so a change of code ends the search. Without this
        // test an element of another rule could be applied.
        if (rs.champ(QStringLiteral("Code Regle")).entier() != f.RegleAMC) break;
        if (!ElementApplicable(rs.champ(QStringLiteral("Actes")).texte(), cle)) continue;
        ElementRegle e;
        e.operande1 = rs.champ(QStringLiteral("Operande1")).texte().trimmed();
        e.operateur = rs.champ(QStringLiteral("Operateur")).texte().trimmed();
        e.operande2 = rs.champ(QStringLiteral("Operande2")).texte().trimmed();
        // The multiplier is read as an amount with four decimals and becomes an exact fraction:
        // 0.65 is 6500 / 10000.
        e.multiplicateur = Taux::depuisFraction(
            MontantChamp(rs, QStringLiteral("Multiplicateur")).dixMilliemes(), Montant::kEchelle);
        e.plafond = MontantChamp(rs, QStringLiteral("Plafond"));
        e.seuil = MontantChamp(rs, QStringLiteral("Seuil"));
        e.franchise = MontantChamp(rs, QStringLiteral("Franchise"));
        e.forfait = MontantChamp(rs, QStringLiteral("Forfait"));
        // The limits go to the sheet as soon as the element is chosen, even if its multiplier is 0
        // and the line gets no share.
        f.PlafondAMC = e.plafond;
        f.SeuilAMC = e.seuil;
        f.FranchiseAMC = e.franchise;
        f.ForfaitAMC = e.forfait;
        element = e;
        break;
    }
    rs.fermer();
    if (!element || element->multiplicateur.estNul()) return;

    // With fee 30, base 25 and compulsory part 17.50, "TM" alone × 1 gives 7.50, under the 12.50
    // left of the fee, and stays 7.50. "DR" alone × 1 gives 30 and is cut to 12.50.
    Montant v = Combiner(ValeurOperande(element->operande1, l), element->operateur,
                         ValeurOperande(element->operande2, l));
    if (v < Montant()) v = Montant();
    v = multiplier(v, element->multiplicateur, Arrondi::DemiPair);
    // Never more than what the compulsory part leaves of the fee, compared
    // to the ten-thousandth.
    const Montant reste = l.MontantHonoraires - l.MontantAMO;
    l.MontantAMC = (v > reste ? reste : v).arrondiCentime();
}

QDate DateReferenceMutuelle(const FeuilleSoins& f, const QDate& aujourdhui) {
    const QDate derniere = DerniereDateActe(f);
    if (derniere.isValid()) return derniere;
    // Used only when no act carries a valid date; a text that does not read as a date falls
    // through to today's.
    const QDate faite = LireDateAuFormat(f.DateElaboration, FormatDate::JJMMAAAA);
    return faite.isValid() ? faite : aujourdhui;
}

std::optional<LienMutuelle> RechercheMutuelleFeuille(const db::BasesOuvertes& bases,
                                                     dialogues::Dialogues& ihm, const FeuilleSoins& f,
                                                     std::int16_t specialitePS, const QDate& aujourdhui,
                                                     bool silencieux) {
    CritereMutuelle critere;
    critere.specialite = specialitePS;
    critere.dateReference = DateReferenceMutuelle(f, aujourdhui);
    critere.masques = true;
    critere.silencieux = silencieux;
    return RechercheMutuelle(bases, ihm, f.NumeroAMC, critere);
}
