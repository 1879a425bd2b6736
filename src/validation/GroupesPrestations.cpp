#include "validation/GroupesPrestations.h"

#include "cards/GroupesInformation.h"
#include "foundation/Monnaie.h"
#include "foundation/Taux.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/LignesFeuille.h"
#include "validation/GroupesFSE.h"
#include "validation/ValeursGroupes.h"

#include <algorithm>

using namespace valeurs_groupes;

namespace {

// A degraded sheet without tiers payant carries no amounts on its lines.
bool SansMontants(const FeuilleSoins& f) {
    return f.ModeSecurisation == 0 && f.ModeTiersPayant == 1;
}

// The compulsory insurer's part: the base at the line's rate, to the cent.
Montant PartAMO(const LigneActe& l) {
    // A base of 25.00 at 70 % gives 17.50.
    return multiplierAuCentime(l.BaseRemboursement, Taux::depuisPourcentage(TauxLigne(l.Taux)));
}

// An amount per kilometre converted as the partial-Euro mode does (5
// decimals), times the kilometres, to the cent, on 7 digits (never below 0).
QByteArray MontantKilometres(const FeuilleSoins& f, Montant parKm, std::int32_t km) {
    // Rounding comes after the multiplication, so the extra decimals count: 0.12345 over 10 km
    // gives 1.2345, hence 123 cents, where rounding the unit price first would give 120.
    const MontantExact m = ConversionEuroPartiel(parKm, 1, f.EuroPartiel, f.MonnaieFSE);
    const std::int64_t centimes = m.fois(km).auCentime(Arrondi::DemiLoinDeZero).centimesArrondis();
    return Chiffres(std::max<std::int64_t>(centimes, 0), 7);
}

bool RadiologieFusionnable(const LigneActe& l, const QString& date) {
    return l.DateActe == date && l.CodeActe == u"Z" &&
           (l.Coefficient == Taux::depuisEntier(1) || l.Coefficient == Taux::depuisEntier(2));
}

// Keeps references to the sheet, the rules and the counters, which must outlive it. One object
// serves all the dates, so the numbering runs on from one date to the next.
class Prestations {
public:
    Prestations(FeuilleSoins& f, const ReglesGroupesFSE& regles, bool nature1511, CumulsPrestations& cumuls)
        : m_f(f), m_regles(regles), m_nature1511(nature1511), m_cumuls(cumuls) {}

    QByteArray date(const QString& date) {
        QByteArray groupes;
        const int fusion = fusionnerRadiologie(date);
        int premiereFusionnee = 0;
        for (int i = 1; i <= dernierActe(); ++i) {
            const LigneActe& l = ligne(i);
            if (l.DateActe != date) continue;
            if (fusion > 1 && RadiologieFusionnable(l, date)) {
                // The merged line stands where the first of them stood.
                if (premiereFusionnee != 0) continue;
                premiereFusionnee = i;
                groupes += acte(0, fusion);
                continue;
            }
            groupes += acte(i, 1);
        }
        // The line table holds the acts, then the ID lines, then the IK lines. With 3 acts, 1 ID
        // and 2 IK lines, the ID line is 4 and the IK lines are 5 and 6.
        if (m_f.NbLignesID != 0)
            for (int i = m_f.NbActes + 1; i <= std::min(m_f.NbActes + m_f.NbLignesID, derniereLigne()); ++i)
                if (ligne(i).DateActe == date) groupes += deplacement(i);
        if (m_f.NbLignesIK1 + m_f.NbLignesIK2 + m_f.NbLignesIK3 != 0) {
            const int debut = m_f.NbActes + m_f.NbLignesID + 1;
            const int fin = debut + m_f.NbLignesIK1 + m_f.NbLignesIK2 + m_f.NbLignesIK3 - 1;
            for (int i = debut; i <= std::min(fin, derniereLigne()); ++i)
                if (ligne(i).DateActe == date) groupes += kilometres(i);
        }
        return groupes;
    }

private:
    // The index is not checked here; callers keep it between 0 and the last line held.
    LigneActe& ligne(int i) { return m_f.LigneActe[static_cast<std::size_t>(i)]; }
    int derniereLigne() const {
        // Takes the larger of the two line counts, capped at the last index the table really has.
        return std::min<int>(m_f.NbLignesActes < m_f.NbActes ? m_f.NbActes : m_f.NbLignesActes,
                             static_cast<int>(m_f.LigneActe.size()) - 1);
    }
    int dernierActe() const { return std::min<int>(m_f.NbActes, static_cast<int>(m_f.LigneActe.size()) - 1); }

    // The "Z" lines of coefficient 1 or 2 of the date summed into line 0;
    // the merged count (their quantities), which merges only above 1.
    int fusionnerRadiologie(const QString& date) {
        InitLigneActe(m_f, 0);
        LigneActe& z = ligne(0);
        z.Coefficient = Taux();
        int compte = 0;
        for (int i = 1; i <= dernierActe(); ++i) {
            const LigneActe& l = ligne(i);
            if (!RadiologieFusionnable(l, date)) continue;
            // The quantity is folded into the coefficient, and the merged line keeps quantity 1.
            // Coefficient 2 once and coefficient 1 three times give coefficient 5 and a count of
            // 4.
            const Taux coefficient = Taux::depuisMillioniemes(l.Coefficient.millioniemes() * l.Quantite);
            if (compte == 0) {
                // Every field of the first line but its label, its act
                // code in the catalogue and its insurers' amounts.
                LigneActe copie = l;
                copie.Cotation = z.Cotation;
                copie.ActePS = z.ActePS;
                copie.MontantAMO = z.MontantAMO;
                copie.MontantAMC = z.MontantAMC;
                copie.Quantite = 1;
                copie.Coefficient = coefficient;
                z = copie;
            } else {
                z.Coefficient = z.Coefficient + coefficient;
                // Fees and base are added once per line, without multiplying by the quantity.
                z.MontantHonoraires += l.MontantHonoraires;
                z.BaseRemboursement += l.BaseRemboursement;
            }
            compte += l.Quantite;
        }
        return compte;
    }

    // Writes group 1610 for one line and then its detail groups. Index 0 stands for the merged
    // radiology line, with its count in nombreFusionne; any other line passes 1.
    QByteArray acte(int i, int nombreFusionne) {
        LigneActe& l = ligne(i);
        const bool forfait = EstForfaitDentaire(l.CodeActe);
        Montant montantForfait;
        if (forfait) {
            // The part of its act's overrun the flat fee covers; nothing to
            // bill without it.
            const int k = l.LigneRattachee;
            // Both early returns come before the counter moves, so a flat fee that is not billed
            // leaves no gap in the numbering.
            if (k < 1 || k > dernierActe()) return {};
            const LigneActe& a = ligne(k);
            // With an act at 100.00, its base at 60.00 and a flat fee of 50.00, the overrun is
            // 40.00 and only 40.00 is billed. An act without overrun gives zero or less, and the
            // fee is dropped.
            montantForfait = std::min(a.MontantHonoraires - a.BaseRemboursement, l.MontantHonoraires);
            if (montantForfait <= Montant()) return {};
        }
        // "G" sends a zero fee and "N" a zero base; both send a zero rate and have no compulsory
        // part. "N" may still receive a complementary part, and its fee counts in TotalFSE, unlike
        // that of "G".
        const bool g = l.QualificatifDepense == u"G";
        const bool n = l.QualificatifDepense == u"N";
        const QByteArray numero = Chiffres(++m_cumuls.nbPrestations, 4);

        QList<QByteArray> c{numero,
                            Date(l.DateActe),
                            m_f.DatesSurPlace.contains(l.DateActe) ? "0" : "1",
                            Texte(l.CodeActe.trimmed()),
                            Texte(l.Complement.trimmed()),
                            forfait ? Centimes(montantForfait, 7)
                            : g     ? QByteArray("0000000")
                                    : Centimes(l.MontantHonoraires, 7),
                            Texte(l.QualificatifDepense.trimmed()),
                            Coefficient(l.Coefficient),
                            Chiffres(l.Quantite, 2),
                            Chiffres(nombreFusionne, 2)};
        // Reset at each attempt because the calculations below are conditional: a part that is
        // skipped must be zero, not the amount of an earlier validation.
        l.MontantAMO = Montant();
        l.MontantAMC = Montant();
        if (SansMontants(m_f)) {
            // Five empty fields hold the places of the amounts, so the group keeps the same number
            // of fields.
            c << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        } else {
            c << CentimesTronques(m_f, forfait ? montantForfait : l.BaseUnitaire)
              << (n ? QByteArray("0000000") : Centimes(l.BaseRemboursement, 7))
              << (n || g ? QByteArray("000") : TauxSur3(l.Taux));
            if (!n && !g) l.MontantAMO = PartAMO(l);
            if (!g && m_f.ModeTiersPayant != 1 && m_f.ModeTiersPayant != 2)
                m_regles.CALCUL_AMC(static_cast<std::int16_t>(i));
            // Overrides whatever the rule computed: the covered overrun goes entirely to the
            // complementary part, in modes 1 and 2 as well.
            if (forfait) l.MontantAMC = montantForfait;
            c << Centimes(l.MontantAMO, 7) << Centimes(l.MontantAMC, 7);
        }
        QByteArray groupes = CoderGroupeChamps(1610, c);

        // The flat fee pays a share of the linked act's own fees, so it is summed apart; adding it
        // to TotalFSE would count that share twice.
        if (forfait) {
            m_cumuls.forfaitsDentaires += montantForfait;
        } else if (!g) {
            m_f.TotalFSE += l.MontantHonoraires.arrondiCentime();
        }
        m_f.TotalAMO += l.MontantAMO;
        m_f.TotalAMC += l.MontantAMC;

        if (l.IndicateurRMO == u"R" || l.IndicateurRMO == u"H")
            groupes += CoderGroupeChamps(1810, {numero, l.IndicateurRMO == u"R" ? "R" : "HR"});
        if (m_nature1511) {
            // The default "0" is also stored in the line, and a flat fee gets it whatever the line
            // held before.
            if (forfait || l.JustifExoneration.isEmpty()) l.JustifExoneration = QStringLiteral("0");
            groupes += CoderGroupeChamps(1820, {numero, Texte(l.JustifExoneration)});
        }
        // Fixed positions: 3 characters, a date on 8, then 17 characters. A blank date gives an
        // empty field instead of being converted.
        if (!l.IndicateurFT.isEmpty()) {
            const QString& ft = l.IndicateurFT;
            const QString date = ft.mid(3, 8).trimmed();
            groupes += CoderGroupeChamps(1830, {numero,
                                                Texte(ft.left(3)),
                                                "19",
                                                Texte(ft.mid(11, 17)),
                                                date.isEmpty() ? QByteArray() : DateJJMMAAAA(date),
                                                {},
                                                {},
                                                {}});
        }
        if (!l.IndicateurEP.isEmpty()) {
            const QString& ep = l.IndicateurEP;
            groupes += CoderGroupeChamps(1840, {numero, Texte(ep.left(1)), DateJJMMAAAA(ep.mid(1, 8)),
                                                Texte(ep.mid(9, 15).trimmed())});
        }
        if (!l.IndicateurDT.isEmpty())
            groupes += CoderGroupeChamps(1860, {numero, Texte(l.IndicateurDT.left(2))});
        else if (m_f.PresenceIndicateurDT)
            groupes += CoderGroupeChamps(1860, {numero, "0"});
        // Cut by position into 8, 1, 2 and 2 characters, 13 in all.
        if (!l.IndicateurST.isEmpty()) {
            const QString& st = l.IndicateurST;
            groupes += CoderGroupeChamps(1870, {numero, Texte(st.left(8)), Texte(st.mid(8, 1)),
                                                Texte(st.mid(9, 2)), Texte(st.mid(11, 2))});
        }
        // A merged line qualifies too, with the code and approval copied from the first line
        // merged.
        if (l.CodeActe == u"Z" || l.CodeActe == u"ZN")
            groupes += CoderGroupeChamps(1430, {numero, Texte(l.AgrementRadio)});
        return groupes;
    }

    // Fields 6 to 10 of a travel line and its amounts: reset, the fee into
    // TotalFSE, then unless the sheet carries none, the insurers' parts.
    void montantsDeplacement(int i, QList<QByteArray>& c, const QByteArray& champ6,
                             const QByteArray& champ7) {
        LigneActe& l = ligne(i);
        l.MontantAMO = Montant();
        l.MontantAMC = Montant();
        // The fee counts in TotalFSE even on a sheet whose lines carry no amounts; only the
        // insurers' parts then stay at zero.
        m_f.TotalFSE += l.MontantHonoraires.arrondiCentime();
        if (SansMontants(m_f)) {
            c << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        } else {
            c << champ6 << champ7 << TauxSur3(l.Taux);
            l.MontantAMO = PartAMO(l);
            // In the other modes MontantAMC keeps the zero set above, and that zero is what gets
            // written and summed.
            if (m_f.ModeTiersPayant == 3 || m_f.ModeTiersPayant == 4)
                m_regles.CALCUL_AMC(static_cast<std::int16_t>(i));
            c << Centimes(l.MontantAMO, 7) << Centimes(l.MontantAMC, 7);
        }
        m_f.TotalAMO += l.MontantAMO;
        m_f.TotalAMC += l.MontantAMC;
    }

    QByteArray deplacement(int i) {
        const LigneActe& l = ligne(i);
        QList<QByteArray> c{Chiffres(++m_cumuls.nbPrestations, 4), Date(l.DateActe), Texte(l.CodeActe),
                            CentimesTronques(m_f, l.MontantUnitaire), "01"};
        montantsDeplacement(i, c, Centimes(l.MontantHonoraires, 7), CentimesTronques(m_f, l.BaseUnitaire));
        return CoderGroupeChamps(1620, c);
    }

    // The fee and the base are each sent as a total for the distance, in fields 5 and 7, with the
    // price per kilometre between them in field 6.
    QByteArray kilometres(int i) {
        const LigneActe& l = ligne(i);
        QList<QByteArray> c{Chiffres(++m_cumuls.nbPrestations, 4), Date(l.DateActe), Texte(l.CodeActe),
                            Chiffres(l.Quantite, 2), MontantKilometres(m_f, l.MontantUnitaire, l.Quantite)};
        montantsDeplacement(i, c, CentimesTronques(m_f, l.MontantUnitaire),
                            MontantKilometres(m_f, l.BaseUnitaire, l.Quantite));
        return CoderGroupeChamps(1630, c);
    }

    FeuilleSoins& m_f;
    const ReglesGroupesFSE& m_regles;
    bool m_nature1511;
    CumulsPrestations& m_cumuls;
};

} // namespace

QByteArray ConstruireGroupesDates(FeuilleSoins& feuille, const ReglesGroupesFSE& regles, bool nature1511,
                                  const QStringList& dates, CumulsPrestations& cumuls) {
    // Counters and totals restart from zero, since everything below only adds to them and a sheet
    // can be validated several times.
    cumuls = CumulsPrestations();
    feuille.TotalFSE = Montant();
    feuille.TotalAMO = Montant();
    feuille.TotalAMC = Montant();
    Prestations prestations(feuille, regles, nature1511, cumuls);
    QByteArray groupes;
    // The order of the dates sets the order and numbering of the prestations. Each date must
    // appear once: a repeated one would write and sum its lines again.
    for (const QString& date : dates)
        if (!date.trimmed().isEmpty()) groupes += prestations.date(date);
    return groupes;
}
