/*
 * Gives the reader services their windows by forwarding the clock confirmation and the group
 * buffers, with the execution context, to the functions that open them.
 */
#include "cards/ui/ServicesLecteurFenetres.h"

#include "cards/ui/FrmConfirmDateHeure.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"

QString ServicesLecteurFenetres::confirmerDateHeure(const QString& dateHeure) {
    return ConfirmerDateHeure(m_contexte, dateHeure);
}

void ServicesLecteurFenetres::afficherGroupeInfo(const QByteArray& tampon) {
    AfficherGroupeInfo(m_contexte.communs, tampon);
}
