#pragma once
// The entry of a cotation ("C1+K6,5") with its name, its overrun amount
// and the overrun's expense qualifier; the check shows how the cotation
// will be read. The window's fields and what each of its events does; the
// window only copies its controls in and out.
#include "tariff/DialoguesTarification.h"
#include "tariff/ListeFeuille.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

struct SaisieCotationNommee {
    QString Caption = QStringLiteral("Saisie d'une nouvelle cotation");
    bool nomVisible = true;
    bool nomActif = true;
    QString txtNom;
    QString txtCotation;
    QString TxtMontantDepass;
    // "Aucun", "E (DE) Exigence malade", then the "D" or "F" row when the
    // professional may use it.
    ListeFeuille fpCbListeDepass;
    bool btVerifierActif = false; // "&OK" follows it
    bool aideAffichee = false;
    bool valide = false;

    // The qualifier list of the professional (discipline, family).
    void Charger(std::int16_t specialitePS, const QString& categoriePS);
    // First showing: the values handed in.
    void Activer(const SaisieCotation& saisie);
    void CotationChangee() { btVerifierActif = !txtCotation.trimmed().isEmpty(); }
    // "&Vérifier": the cotation as it will be read, in a message.
    void Verifier(const db::Base& groupe, dialogues::Dialogues& ihm) const;
    // Leaving the amount box: rewritten in the current currency.
    void QuitterMontant(dialogues::Dialogues& ihm, std::int16_t monnaie);
    // "&OK": true, with the answers written, unless refused.
    bool Valider(dialogues::Dialogues& ihm, std::int16_t monnaie, SaisieCotation& saisie);
    // Closed without OK: the three answers empty.
    void Fermer(SaisieCotation& saisie) const;

    // The help text of "A&ide".
    static QString TexteAide();

private:
    // Index 2 of the list: "D" for a dental professional, "F" for an
    // auxiliary or discipline 21, else none.
    QString m_codeIndex2;
};
