/*
 * Applies the tariff rules to a filled sheet and stops at the first refusal, after its message.
 * REGLES_VALID takes each act through R3, R8, R10, R16 for free acts and R17, then the travel flat
 * fees and kilometric allowances through R3, and ends with R4 and R11, which judge the whole
 * sheet. One TablesRegles lives for the length of that call and is handed to the rules, so a table
 * is opened once and a key sought once. Regle_R3, Regle_R4 and Regle_R11 can also be called alone.
 * The sheet is only read.
 */
#include "tariff/ReglesValidation.h"

#include "foundation/Montant.h"
#include "foundation/Taux.h"
#include "foundation/Textes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesReglementation.h"

#include <QHash>
#include <array>
#include <map>
#include <optional>

namespace {

using dialogues::Icone;

void Refus(const ServicesRegles& s, const QString& texte, const QString& titre,
           Icone icone = Icone::Information) {
    s.ihm.information(texte, titre, icone);
}

// Shared by all the tables: the error number goes in the title and the table's name in the text.
void RefusLecture(const ServicesRegles& s, const QString& table, const db::Erreur& e) {
    Refus(s, QStringLiteral("Problème de lecture de la table %1.").arg(table),
          QStringLiteral("Erreur %1").arg(e.numero), Icone::Exclamation);
}

// A regulation table as the rules read it: opened at its first use and
// kept open for the whole sheet, each key's row read once. A sheet of 200
// acts seeks the same few codes again and again; opening a table per act
// cost more than every other stage of the validation.
class TableRegles {
public:
    TableRegles(QString nom, QStringList colonnes) : m_nom(std::move(nom)), m_colonnes(std::move(colonnes)) {}

    // The row of the key, nullptr when there is none (a seek that fails finds
    // nothing, as it always did); false once the table cannot be opened,
    // after its message, shown at most once.
    bool lire(const ServicesRegles& s, const QList<db::Valeur>& cle,
              const QHash<QString, db::Valeur>*& ligne) {
        // Reset first, so that a failed read or a missing key cannot leave the caller with the row
        // of an earlier call.
        ligne = nullptr;
        // The message was shown when the opening failed; later calls fail silently and do not try
        // again.
        if (m_illisible) return false;
        if (!m_rs.ouvert()) {
            if (const db::Erreur e = db::ouvrirSurCle(s.dico, m_nom, m_rs); e.echec()) {
                m_illisible = true;
                RefusLecture(s, m_nom, e);
                return false;
            }
        }
        // The parts of the key are joined with a separator after each one, so that ("AB", "1") and
        // ("A", "B1") stay two different entries.
        QString texteCle;
        for (const db::Valeur& v : cle)
            texteCle += v.texte() + u'\x1f';
        auto it = m_lignes.find(texteCle);
        if (it == m_lignes.end()) {
            std::optional<QHash<QString, db::Valeur>> lue;
            // A key without a row is stored too, as an empty optional: the next act with the same
            // code is answered from the map without a new seek.
            if (m_rs.chercher(QStringLiteral("="), cle).ok() && !m_rs.aucuneCorrespondance()) {
                lue.emplace();
                for (const QString& c : m_colonnes)
                    lue->insert(c, m_rs.champ(c));
            }
            it = m_lignes.emplace(texteCle, std::move(lue)).first;
        }
        // The pointer leads into the map, whose entries do not move when others are added, so it
        // holds as long as this object does. A container that relocates its elements would break
        // callers that keep it across another read.
        if (it->second) ligne = &*it->second;
        return true;
    }

private:
    QString m_nom;
    QStringList m_colonnes;
    db::Recordset m_rs;
    bool m_illisible = false;
    std::map<QString, std::optional<QHash<QString, db::Valeur>>> m_lignes;
};

// The three tables of the rules, for one sheet.
struct TablesRegles {
    // Building the three tables opens nothing; each is opened by its first lire, so a rule that is
    // not reached costs no access. RegleR3 reads the columns of this one.
    TableRegles table4{QStringLiteral("Reglementation_TABLE_4"),
                       {QStringLiteral("compatible_Maternite"), QStringLiteral("Compatible_AT"),
                        QStringLiteral("compatible_Nature")}};
    // No column is listed because RegleR8 only asks whether the row exists.
    TableRegles table6{QStringLiteral("Reglementation_TABLE_6"), {}};
    // The first four columns and "Non_Remb" answer the qualifiers in RegleR17; "Dep_Exig" serves a
    // second time there, for the other acts of the same date. A column missing from this list
    // would read as null, and null admits.
    TableRegles table7{QStringLiteral("Reglementation_TABLE_7"),
                       {QStringLiteral("Gratuit"), QStringLiteral("Dep_N_Prescrit"),
                        QStringLiteral("Entente_Directe"), QStringLiteral("Dep_Exig"),
                        QStringLiteral("Non_Remb")}};
};

const QString kTitreR17 = QStringLiteral("Règle Tarification R17");

// The field of Reglementation_Table_7 that admits each expense qualifier.
struct ChampQualificatif {
    // The qualifier as the act line carries it, and the column of table 7 whose value decides.
    const char* qualificatif;
    const char* champ;
};
const std::array<ChampQualificatif, 5> kChampsQualificatifs = {{
    {"G", "Gratuit"},
    {"F", "Dep_N_Prescrit"},
    {"D", "Entente_Directe"},
    {"E", "Dep_Exig"},
    {"N", "Non_Remb"},
}};

// Prior agreement: a prestation the regulation lists for the sheet's
// discipline at the line's coefficient needs its agreement data.
bool RegleR8(const ServicesRegles& s, TablesRegles& t, const FeuilleSoins& f, const LigneActe& l) {
    // The coefficient is the exact one of the line, a key compared exactly:
    // "12,5" is never read back as 12.
    const QHash<QString, db::Valeur>* ligne = nullptr;
    if (!t.table6.lire(s, {l.CodeActe, f.SpecialitePSFeuille, l.Coefficient.texte()}, ligne)) return false;
    // A row means that agreement is needed, not that the act is refused: the line passes once
    // IndicateurEP is filled.
    if (ligne && l.IndicateurEP.isEmpty()) {
        Refus(s,
              QStringLiteral("La prestation ") + l.CodeActe + l.Coefficient.texte() +
                  QStringLiteral(" nécessite une entente préalable "),
              QStringLiteral("Règle Tarification R8"));
        return false;
    }
    return true;
}

bool RegleR10(const ServicesRegles& s, const LigneActe& l) {
    // This rule needs no table: it concerns two codes only, and any content in the approval number
    // satisfies it.
    if ((l.CodeActe == u"Z" || l.CodeActe == u"ZN") && l.AgrementRadio.isEmpty()) {
        Refus(s, QStringLiteral("Le numéro d'agrément est obligatoire pour cette prestation ") + l.CodeActe,
              QStringLiteral("Règle Tarification R10"));
        return false;
    }
    return true;
}

// A free act has no price. The compulsory and complementary parts are only
// computed after these rules, from the fee and the base, so those two are
// what a free line must hold at 0.
bool RegleR16(const ServicesRegles& s, const LigneActe& l) {
    // Either amount is enough to refuse: a fee of 0 with a base of 10 still fails.
    if (!l.MontantHonoraires.estNul() || !l.BaseRemboursement.estNul()) {
        Refus(s,
              QStringLiteral("Cette Prestation ") + l.CodeActe +
                  QStringLiteral(" doit avoir un prix à 0, acte gratuit"),
              QStringLiteral("Règle Tarification R16"));
        return false;
    }
    return true;
}

bool RegleR17(const ServicesRegles& s, TablesRegles& t, const FeuilleSoins& f, const LigneActe& l) {
    const QHash<QString, db::Valeur>* ligne = nullptr;
    if (!t.table7.lire(s, {l.CodeActe}, ligne)) return false;
    // An act that the table does not list is under no restriction on its qualifier.
    if (!ligne) return true;
    const QString& q = l.QualificatifDepense;
    bool admis = true;
    for (const ChampQualificatif& c : kChampsQualificatifs) {
        if (q != QLatin1String(c.qualificatif)) continue;
        const db::Valeur v = ligne->value(QString::fromLatin1(c.champ));
        // A null field admits, as does a qualifier that is not among the five, since admis is then
        // never changed. Only a field explicitly set to no refuses.
        admis = v.estNul() || v.oui();
    }
    if (!admis) {
        Refus(s,
              QStringLiteral("Cette prestation ") + l.CodeActe +
                  QStringLiteral(" n'est pas comptatible avec le qualificatif de la dépense (") + q + u')',
              kTitreR17);
        return false;
    }
    const db::Valeur depExig = ligne->value(QStringLiteral("Dep_Exig"));
    // The second half concerns acts whose Dep_Exig is explicitly no. A null or yes, or an insurer
    // number that one of the two EstCMU tests recognises, ends the rule here with success.
    if (depExig.estNul() || depExig.oui() || EstCMUCaisse(f.NumeroAMC) || EstCMUAutreOrganisme(f.NumeroAMC))
        return true;
    for (std::int16_t j = 1; j <= f.NbActes; ++j) {
        const LigneActe& autre = f.LigneActe[static_cast<std::size_t>(j)];
        // Such an act may not share its date with a line qualified "E". The line itself cannot be
        // the one found: with "E" it would already have been refused above.
        if (autre.QualificatifDepense != u"E" || autre.DateActe != l.DateActe) continue;
        Refus(s,
              QStringLiteral("La  prestation ") + autre.Cotation + QStringLiteral(" + ") + l.CodeActe +
                  QStringLiteral(" du ") + l.DateActe +
                  QStringLiteral(" n 'est pas comptatible avec le qualificatif de la dépense (") +
                  autre.QualificatifDepense + u')',
              QStringLiteral("Rgle Tarification R17"));
        return false;
    }
    return true;
}

// The KC and KCC coefficients of a date are compared as whole numbers.
std::int64_t CoefficientEntier(Taux t) {
    return t.entier();
}

} // namespace

namespace {

bool RegleR3(const ServicesRegles& s, TablesRegles& t, const FeuilleSoins& f, const QString& code) {
    const QHash<QString, db::Valeur>* ligne = nullptr;
    // The table is read before the flags are looked at, so an unreadable table refuses even a
    // sheet whose nature would have needed no check.
    if (!t.table4.lire(s, {code}, ligne)) return false;
    if (!ligne) return true;
    QString champ;
    QString texte;
    // One nature is checked, in this order: maternity wins over a work accident, and illness
    // applies when no flag is set. An accident under ordinary law alone passes unchecked.
    if (f.FlagMaternite == 1) {
        champ = QStringLiteral("compatible_Maternite");
        texte = QStringLiteral(" n'est pas autorisée pour la nature assurance maternité.");
    } else if (f.FlagAccidentTravail == 1) {
        champ = QStringLiteral("Compatible_AT");
        texte = QStringLiteral(" n'est pas autorisée pour la nature assurance accident du travail.");
    } else if (f.FlagAccidentDroitCommun == 0) {
        champ = QStringLiteral("compatible_Nature");
        texte = QStringLiteral(" n'est pas autorisée pour la nature assurance maladie ");
    } else {
        return true;
    }
    // Only "N" refuses; an empty field or another text admits the act.
    if (ligne->value(champ).texte() != u"N") return true;
    Refus(s, QStringLiteral("Cette prestation ") + code + texte, QStringLiteral("Règle Tarification R3"));
    return false;
}

} // namespace

bool Regle_R3(const ServicesRegles& s, const FeuilleSoins& f, const QString& code) {
    // A call on its own builds its own tables and so opens table 4 again each time. A loop over
    // acts should pass one shared TablesRegles to RegleR3, as REGLES_VALID does.
    TablesRegles t;
    return RegleR3(s, t, f, code);
}

bool Regle_R4(const ServicesRegles& s, const FeuilleSoins& f, std::int16_t q) {
    QString nature;
    // nature stays empty when the quality is allowed, and that is the test below. Maternity
    // refuses quality 1, a work accident admits only quality 0, and illness refuses only 7. For
    // example, quality 6 passes under maternity but is refused under a work accident.
    if (f.FlagMaternite == 1) {
        if (q == 1) nature = QStringLiteral("maternité");
    } else if (f.FlagAccidentTravail == 1) {
        if (q != 0) nature = QStringLiteral("accident du travail");
    } else if (q == 7 && f.FlagAccidentDroitCommun == 0) {
        nature = QStringLiteral("maladie");
    }
    if (nature.isEmpty()) return true;
    Refus(
        s,
        QStringLiteral("Cette qualité de bénéficiaire (%1) n'est pas autorisée pour la nature assurance %2.")
            .arg(q)
            .arg(nature),
        QStringLiteral("Règle Tarification R4"));
    return false;
}

bool Regle_R11(const ServicesRegles& s, const FeuilleSoins& f) {
    // Each date is kept once, in the order of the lines, so the message concerns the first faulty
    // date in that order.
    QStringList dates;
    for (std::int16_t i = 1; i <= f.NbActes; ++i) {
        const QString& d = f.LigneActe[static_cast<std::size_t>(i)].DateActe;
        if (!dates.contains(d)) dates << d;
    }
    QString message;
    for (const QString& date : dates) {
        int nKFA = 0;
        int nKFB = 0;
        // The highest coefficient of each code on the date is kept; 0 stands for no such act and
        // fails both conditions below.
        std::int64_t kc = 0;
        std::int64_t kcc = 0;
        for (std::int16_t i = 1; i <= f.NbActes; ++i) {
            const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
            if (l.DateActe != date) continue;
            if (l.CodeActe == u"KFA") ++nKFA;
            if (l.CodeActe == u"KFB") ++nKFB;
            if (l.CodeActe == u"KC") kc = std::max(kc, CoefficientEntier(l.Coefficient));
            if (l.CodeActe == u"KCC") kcc = std::max(kcc, CoefficientEntier(l.Coefficient));
        }
        const auto entre = [](std::int64_t v, std::int64_t min, std::int64_t max) {
            return v >= min && v <= max;
        };
        // KFA and KFB are counted together, so one of each is refused just like two KFA. This test
        // comes first, so the next two deal with a single flat fee.
        if (nKFA + nKFB >= 2) {
            message = QStringLiteral("Il ne peut y avoir qu'un seul Forfait KFA ou KFB");
        } else if (nKFA == 1 && !entre(kc, 50, 120) && !entre(kcc, 50, 120)) {
            // Both bounds are included: KFA passes with a KC of 50 or of 120 and fails with 49. It
            // is enough that one of KC and KCC lies in the range.
            message = QStringLiteral("Le forfait KFA doit être associé à un acte KC ou KCC\r\n"
                                     "dont le coefficient est compris entre 50 et 120");
        } else if (nKFB == 1 && kc < 120 && kcc < 120) {
            // Reached only when both coefficients are under 120, so a KC or KCC of exactly 120 is
            // accepted for KFB as well as for KFA.
            message = QStringLiteral("Le forfait KFB doit être associé à un acte KC ou KCC\r\n"
                                     "dont le coefficient est supérieur à 120");
        }
        // Stops at the first faulty date; otherwise a later date could replace the message.
        if (!message.isEmpty()) break;
    }
    if (message.isEmpty()) return true;
    Refus(s, message, QStringLiteral("Règle Tarification R11"), Icone::Exclamation);
    return false;
}

bool REGLES_VALID(const ServicesRegles& s, const FeuilleSoins& f) {
    // The trace is optional, and calling an unset std::function would throw.
    if (s.trace) s.trace(QStringLiteral("Vérification de l'application des règles de tarification"));
    TablesRegles t;
    for (std::int16_t i = 1; i <= f.NbActes; ++i) {
        const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        // The order decides which message the user sees when a line breaks several rules, since
        // the first refusal skips the rest.
        if (!RegleR3(s, t, f, l.CodeActe) || !RegleR8(s, t, f, l) || !RegleR10(s, l)) return false;
        // The zero-price rule applies only to lines qualified "G"; a paid act would fail it.
        if (l.QualificatifDepense == u"G" && !RegleR16(s, l)) return false;
        if (!RegleR17(s, t, f, l)) return false;
    }
    // These lines also count from 1. The test on the size stops the loop when the counter exceeds
    // the lines present.
    for (std::int32_t i = 1; i <= f.NbLignesID && i < static_cast<std::int32_t>(f.LigneID.size()); ++i)
        if (!RegleR3(s, t, f, f.LigneID[static_cast<std::size_t>(i)].Code)) return false;
    for (const auto* ik : {&f.LigneIK1, &f.LigneIK2, &f.LigneIK3}) {
        // The counter is chosen by comparing addresses, so each list is paired with its own. A
        // fourth list added to the loop without a branch here would use the counter of the third.
        const std::int32_t n = ik == &f.LigneIK1   ? f.NbLignesIK1
                               : ik == &f.LigneIK2 ? f.NbLignesIK2
                                                   : f.NbLignesIK3;
        for (std::int32_t i = 1; i <= n && i < static_cast<std::int32_t>(ik->size()); ++i)
            if (!RegleR3(s, t, f, (*ik)[static_cast<std::size_t>(i)].Code)) return false;
    }
    // The rules on the whole sheet come last, so a fault on a single line is reported before them.
    if (!Regle_R4(s, f, f.QualiteBeneficiaire)) return false;
    return Regle_R11(s, f);
}
