/*
 * Refills the care sheet's lists from rows gathered beforehand, and shows one of the two act
 * lists. Both loaders call a global overload of their own name, which fills a local QStringList,
 * and RemplirListe then replaces the rows.
 */
#include "caresheet/ListesFeuille.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "tariff/ActesAutorises.h"
#include "tariff/Cotations.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ServicesTarification.h"

void RemplirListe(ListeFeuille& liste, const QStringList& lignes) {
    liste.vider();
    for (const QString& l : lignes)
        liste.ajouter(l);
}

// An index other than 0 or 1 is stored all the same and hides both lists.
void ChoisirListeActes(FeuilleSoins& feuille, std::int16_t index) {
    feuille.ChoixListeActes = index;
    feuille.fpListe_Actes.Visible = index == 0;
    feuille.fpListActesComposes.Visible = index == 1;
}

void ChargeListeActesAutorises(ContexteExecution& ctx, ListeFeuille& liste, const QDate& date,
                               std::int16_t specialite, bool autreActe) {
    QStringList lignes;
    // A table that cannot be read was told; the list stays as it was.
    if (::ChargeListeActesAutorises(ServicesTarificationDe(ctx), lignes, date, specialite, autreActe))
        RemplirListe(liste, lignes);
}

void RemplirListeCotations(ContexteExecution& ctx, ListeFeuille& liste) {
    QStringList lignes;
    ::RemplirListeCotations(ctx.bases.BaseGroupe, lignes);
    RemplirListe(liste, lignes);
}
