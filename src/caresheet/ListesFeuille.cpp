#include "caresheet/ListesFeuille.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "tariff/FeuilleSoins.h"

void RemplirListe(ListeFeuille& liste, const QStringList& lignes) {
    liste.vider();
    for (const QString& l : lignes)
        liste.ajouter(l);
}

void ChoisirListeActes(FeuilleSoins& feuille, std::int16_t index) {
    feuille.ChoixListeActes = index;
    feuille.fpListe_Actes.Visible = index == 0;
    feuille.fpListActesComposes.Visible = index == 1;
}

void ChargeListeActesAutorises(ContexteExecution& ctx, ListeFeuille&, const QDate&, std::int16_t, bool) {
    EcrireTrace(ctx, QStringLiteral("Lecture liste des codes actes autorisés"));
}

void RemplirListeCotations(ContexteExecution&, ListeFeuille&) {}
