/*
 * Gives each trigger of the payment window the full description of its operation: the question and
 * title to show, the service code to send and the flags that go with them. It keeps no state and
 * runs nothing itself. The service codes are those LancerTransactionCB takes.
 */
#include "cardpayment/OperationsCB.h"

#include "cardpayment/DebitsCB.h"

// The values are given by position, so a member added or moved in OperationCB shifts them in each
// case below. Both debits leave the two texts empty and differ only in their code, "1" or "8".
OperationCB OperationDe(DeclencheurCB declencheur) {
    switch (declencheur) {
    case DeclencheurCB::Transaction:
        return {{}, {}, true, QStringLiteral("1"), true, true, true, operation_cb::Debit};
    case DeclencheurCB::DebitModeDegrade:
        return {{}, {}, true, QStringLiteral("8"), true, true, true, operation_cb::Debit};
    case DeclencheurCB::Credit:
        return {QStringLiteral("Voulez-vous vraiment créditer la carte bancaire du patient ?"),
                QStringLiteral("Transaction crédit"),
                true,
                QStringLiteral("2"),
                true,
                false,
                false,
                operation_cb::Credit};
    case DeclencheurCB::Annulation:
        return {QStringLiteral("Voulez-vous vraiment annuler la dernière transaction effectuée ?"),
                QStringLiteral("Annulation de la dernière transaction"),
                false,
                QStringLiteral("3"),
                false,
                false,
                false,
                operation_cb::Annulation};
    case DeclencheurCB::Duplicata:
        return {QStringLiteral("Imprimer à nouveau le ticket de la dernière transaction effectuée ?"),
                QStringLiteral("Impression du dernier ticket"),
                false,
                QStringLiteral("4"),
                false,
                false,
                false};
    // Like the duplicate, this one gives no last value, so that member keeps its default.
    case DeclencheurCB::Recapitulatif:
        return {QStringLiteral("Note: Les éventuelles opérations en mode dégradé (paiements \r\n"
                               "sans connexion au serveur) seront remontées au serveur pendant\r\n"
                               " cette opération.\r\n\r\n"
                               "Faire le récapitulatif des transactions effectuées ?\r\n"),
                QStringLiteral("Récapitulatif des transactions"),
                false,
                QStringLiteral("5"),
                false,
                false,
                false};
    }
    // The switch has no default case: a value without a case of its own ends here, with every
    // member at its default.
    return {};
}
