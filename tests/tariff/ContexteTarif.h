/*
 * Gives a tariff test one object holding the opened bases, the sheet, the engine's state and the
 * queued dialog answers, already wired into the services that the engine functions take. A test
 * writes its rows with executer or acte and queues its answers, fills the sheet, calls the engine
 * with feuille, etat and services, then reads the outcome from the sheet, the base or the noted
 * calls. GoogleTest finds the PrintTo overloads through the argument types, so a failed comparison
 * shows readable values. The small readers at the end turn literals into dates, amounts and rates.
 */
#pragma once
// A run context for the tariff engine: the bases delivered with the program
// copied and opened (the group base is the local one), scripted dialogs, an
// empty care sheet and the engine's state. Rows a test needs are written
// into the copies with bound values.
#include "common/ContexteExecution.h"
#include "support/ContexteCartes.h"
#include "tariff/DialoguesTarification.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/ServicesTarification.h"

#include <deque>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures: amounts and rates as written on a care sheet.
inline void PrintTo(const Montant& m, std::ostream* os) {
    *os << Taux::depuisFraction(m.dixMilliemes(), Montant::kEchelle).texte().toStdString();
}
inline void PrintTo(const Taux& t, std::ostream* os) {
    *os << t.texte().toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// An invalid date would print as nothing, so it gets a marker of its own.
inline void PrintTo(const QDate& d, std::ostream* os) {
    *os << (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")).toStdString() : std::string("<nulle>"));
}

// The pricing's dialogs answered from queues: each call takes the next
// answer of its kind; an empty queue answers as cancelled. Every call is
// noted with what the dialog was handed.
class DialoguesTarificationDeTest : public DialoguesTarification {
public:
    std::deque<std::optional<EntentePrealable>> ententes; // nullopt: cancelled
    std::deque<QString> sousTraitants;                    // "": cancelled
    std::deque<std::optional<ComplementPrestation>> complements;
    std::deque<std::optional<QString>> appareils;
    QStringList appels;

    bool F_VIT_ENT(EntentePrealable& valeurs, const QString& acte) override {
        // Noted before valeurs is overwritten, so the entry keeps what the engine passed in and
        // not the answer.
        appels << QStringLiteral("F_VIT_ENT ") + acte + u' ' + valeurs.CodeEntentePrealable + u'|' +
                      valeurs.DateEntentePrealable + u'|' + valeurs.IdEntentePrealable;
        // A queued nullopt is popped and cancels this call alone; an empty queue cancels each
        // call. On both paths valeurs stays as received.
        if (ententes.empty() || !ententes.front()) {
            if (!ententes.empty()) ententes.pop_front();
            return false;
        }
        valeurs = *ententes.front();
        ententes.pop_front();
        return true;
    }
    QString SaisieSousTraitant(const QString& acte, const QString& infos) override {
        appels << QStringLiteral("SaisieSousTraitant ") + acte + u' ' + infos;
        // Cancelling has no separate signal here: the empty string stands for it, whether it was
        // queued or the queue ran out.
        if (sousTraitants.empty()) return {};
        const QString r = sousTraitants.front();
        sousTraitants.pop_front();
        return r;
    }
    void F_VIT_DMT(ComplementPrestation& valeurs) override {
        appels << QStringLiteral("F_VIT_DMT");
        if (complements.empty() || !complements.front()) {
            if (!complements.empty()) complements.pop_front();
            // Nothing is returned, so the emptied TypeAgrement is the sign of a cancel; the other
            // fields keep what they came with.
            valeurs.TypeAgrement.clear();
            return;
        }
        valeurs = *complements.front();
        complements.pop_front();
    }
    std::optional<QString> F_VIT_Z() override {
        appels << QStringLiteral("F_VIT_Z");
        // Must come before front(), which is undefined on an empty deque. A queued nullopt gives
        // the same result but is popped.
        if (appareils.empty()) return std::nullopt;
        const auto r = appareils.front();
        appareils.pop_front();
        return r;
    }
    void SaisieActe(SelectionActe& s) override {
        appels << QStringLiteral("SaisieActe");
        // The selection is not consumed: it answers later calls too, until the test changes it.
        // Without one, the speciality is kept and the three texts come back empty.
        s = selection.value_or(SelectionActe{s.iSpecialite, {}, {}, {}});
    }
    std::optional<SelectionActe> selection;
    void saisieCotation(SaisieCotation& s) override {
        appels << QStringLiteral("saisieCotation ") + s.sTitreFenetre;
        // A cancel is three empty texts with the title left alone. A set cotation replaces the
        // whole structure, title included, and stays in place for later calls.
        if (!cotation) {
            s.sNomCotation.clear();
            s.sValeurCotation.clear();
            s.sDepassement.clear();
            return;
        }
        s = *cotation;
    }
    std::optional<SaisieCotation> cotation;
};

struct ContexteTarif {
    ContexteCartes c;
    FeuilleSoins feuille;
    EtatTarification etat;
    DialoguesTarificationDeTest fenetres;
    // Built from c and fenetres, which must stay declared above it: members are initialised in
    // declaration order.
    ServicesTarification services{c.ctx.bases, *c.ihm, c.ctx.requete, c.ctx.horloge, fenetres};

    const db::Base& groupe() const { return c.ctx.bases.BaseGroupe; }
    const db::Base& dico() const { return c.ctx.bases.BaseDico; }
    DialoguesDeTest& ihm() { return *c.ihm; }

    static void executer(const db::Base& base, const QString& sql, const QList<db::Valeur>& valeurs = {}) {
        const db::Erreur e = base.executer(sql, valeurs);
        // ASSERT_TRUE needs a function returning void and leaves this function alone: the calling
        // test goes on, with the failure recorded.
        ASSERT_TRUE(e.ok()) << sql.toStdString() << " : " << e.description.toStdString();
    }
    static QString lire(const db::Base& base, const QString& sql, const QList<db::Valeur>& valeurs = {}) {
        db::Recordset rs;
        // A failed query and an empty result share one marker; a NULL in the first column has
        // another.
        if (base.ouvrirRequete(sql, valeurs, rs).echec() || rs.finFichier())
            return QStringLiteral("<aucune>");
        const db::Valeur v = rs.champ(0);
        return v.estNul() ? QStringLiteral("<nul>") : v.texte();
    }

    // A row of "CODES ACTES" (amounts in cents), replacing any of that code.
    void acte(const QString& code, const QString& lettre, std::int64_t montant1, std::int64_t base1,
              std::int64_t montant2, std::int64_t base2, const QString& dateApplication) {
        // Deleting first lets a test redefine a delivered code without leaving two rows for it.
        // The code also serves as the label.
        executer(groupe(), QStringLiteral("DELETE FROM \"CODES ACTES\" WHERE \"Code Acte\" = ?"), {code});
        executer(groupe(),
                 QStringLiteral("INSERT INTO \"CODES ACTES\" (\"Code Acte\", \"Libellé\", \"Lettre Clef\", "
                                "\"Montant_1\", \"Base Secu_1\", \"Montant_2\", \"Base Secu_2\", "
                                "\"DateApplication\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {code, code, lettre, Montant::depuisCentimes(montant1), Montant::depuisCentimes(base1),
                  Montant::depuisCentimes(montant2), Montant::depuisCentimes(base2), dateApplication});
    }

    // Appends a line as the pricing leaves it, before its amounts.
    LigneActe& ligne(const QString& date, const QString& lettre) {
        // Lines count from 1: after the first call the new act is LigneActe[1]. The count must
        // rise before the resize, which takes it as the new size. Use the returned reference
        // before adding another line, since the resize may move them.
        ++feuille.NbActes;
        DimensionneActes(feuille, feuille.NbActes, true, true);
        LigneActe& l = feuille.LigneActe.back();
        l.DateActe = date;
        l.CodeActe = lettre;
        l.ActePS = lettre;
        return l;
    }
};

// A text that is not a real dd/MM/yyyy date yields an invalid QDate, not a failure.
inline QDate jour(const char* jjmmaaaa) {
    return QDate::fromString(QString::fromLatin1(jjmmaaaa), QStringLiteral("dd/MM/yyyy"));
}

// Multiplies one unit by the rate read, so "12,50" gives 12,50. The text must be readable, as the
// result of lire is dereferenced directly.
inline Montant euros(const char* texte) {
    return multiplier(Montant::depuisUnites(1), *Taux::lire(QString::fromLatin1(texte)), Arrondi::DemiPair);
}

inline Taux coef(const char* texte) {
    return *Taux::lire(QString::fromLatin1(texte));
}
