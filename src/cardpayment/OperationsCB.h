#pragma once
// The operations the terminal-server payment window starts: the debit of
// its main button and the entries of its maintenance menu, each with its
// question, its amount check, its service and what its end does.
#include <QString>
#include <cstdint>

enum class DeclencheurCB { Transaction, DebitModeDegrade, Credit, Annulation, Duplicata, Recapitulatif };

struct OperationCB {
    QString question; // empty: none asked
    QString titre;
    bool testMontant = false; // a typed amount is checked first
    QString service;
    bool avecMontant = false;   // the card amount is sent; else 0
    bool debit = false;         // a success is the debit the answer reports
    bool quitter = false;       // a success closes the window
    std::int16_t operation = 0; // money moved, noted in DEBITS_CB (operation_cb); 0 none
};

OperationCB OperationDe(DeclencheurCB declencheur);
