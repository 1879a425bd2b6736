/*
 * Prepares the rows of the message zone from the files already selected, and puts a typed message
 * into the form the file carries.
 */
#include "lots/ZoneMessage.h"

#include "cards/CaissesAssurance.h"
#include "foundation/Textes.h"
#include "lots/EtatFormatage.h"

QList<LigneMessage> ChargeMessages(ContexteExecution& ctx, const EtatFormatage& etat) {
    QList<LigneMessage> lignes;
    // Both limits are needed: the count of ready files and the list are separate fields of etat,
    // and the smaller one ends the loop.
    for (qsizetype i = 0; i < etat.NbFichiersPrets && i < etat.ListeFichiersAFormater.size(); ++i) {
        const FichierAFormater& f = etat.ListeFichiersAFormater[i];
        QString organisme = LireNomCaisse(ctx, f.Regime, f.Coordonnees.mid(2, 3), f.Coordonnees.mid(5, 4));
        if (organisme.isEmpty())
            organisme =
                QStringLiteral("Regime ") + f.Regime + QStringLiteral("Caisse ") + f.Coordonnees.mid(2, 3);
        lignes.append({organisme, f.MessageFichier});
    }
    return lignes;
}

QString MessageNormalise(const QString& saisi) {
    return MajusculesSansAccents(saisi.left(kLongueurMessageFichier));
}
