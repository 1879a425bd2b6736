#pragma once
// A run context for the tariff engine: the bases delivered with the program
// copied and opened (the group base is the local one), scripted dialogs, an
// empty care sheet and the engine's state. Rows a test needs are written
// into the copies with bound values.
#include "common/ContexteExecution.h"
#include "support/ContexteCartes.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesTarification.h"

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
inline void PrintTo(const QDate& d, std::ostream* os) {
    *os << (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")).toStdString() : std::string("<nulle>"));
}

struct ContexteTarif {
    ContexteCartes c;
    FeuilleSoins feuille;
    EtatTarification etat;
    ServicesTarification services{c.ctx.bases, *c.ihm, c.ctx.requete};

    const db::Base& groupe() const { return c.ctx.bases.BaseGroupe; }
    const db::Base& dico() const { return c.ctx.bases.BaseDico; }
    DialoguesDeTest& ihm() { return *c.ihm; }

    static void executer(const db::Base& base, const QString& sql, const QList<db::Valeur>& valeurs = {}) {
        const db::Erreur e = base.executer(sql, valeurs);
        ASSERT_TRUE(e.ok()) << sql.toStdString() << " : " << e.description.toStdString();
    }
    static QString lire(const db::Base& base, const QString& sql, const QList<db::Valeur>& valeurs = {}) {
        db::Recordset rs;
        if (base.ouvrirRequete(sql, valeurs, rs).echec() || rs.finFichier())
            return QStringLiteral("<aucune>");
        const db::Valeur v = rs.champ(0);
        return v.estNul() ? QStringLiteral("<nul>") : v.texte();
    }

    // A row of "CODES ACTES" (amounts in cents), replacing any of that code.
    void acte(const QString& code, const QString& lettre, std::int64_t montant1, std::int64_t base1,
              std::int64_t montant2, std::int64_t base2, const QString& dateApplication) {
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
        ++feuille.NbActes;
        DimensionneActes(feuille, feuille.NbActes, true, true);
        LigneActe& l = feuille.LigneActe.back();
        l.DateActe = date;
        l.CodeActe = lettre;
        l.ActePS = lettre;
        return l;
    }
};

inline QDate jour(const char* jjmmaaaa) {
    return QDate::fromString(QString::fromLatin1(jjmmaaaa), QStringLiteral("dd/MM/yyyy"));
}

inline Montant euros(const char* texte) {
    return multiplier(Montant::depuisUnites(1), *Taux::lire(QString::fromLatin1(texte)), Arrondi::DemiPair);
}

inline Taux coef(const char* texte) {
    return *Taux::lire(QString::fromLatin1(texte));
}
