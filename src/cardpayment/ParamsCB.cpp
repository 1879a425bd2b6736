/*
 * Turns the stored card settings into the ParamsCB that the dialog edits, writes them back, and
 * prints a sample ticket with them. ChargerParamsCB starts from the struct's defaults and replaces
 * a value when the stored one is usable, while EnregistrerParamsCB writes the boxes' text
 * unchecked. The ticket option and the printer are held as indexes, so loading and saving
 * translate them in opposite directions. TesterTicketCB takes its printer and font from the
 * ParamsCB it is handed, not from the stored keys.
 */
#include "cardpayment/ParamsCB.h"

#include "cardpayment/LiaisonCB.h"
#include "cardpayment/TicketCB.h"
#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"

#include <QStringList>
#include <algorithm>

QList<LigneImprimanteCB> ChargerListeImprimantesCB(const QString& listeImprimantes) {
    QList<LigneImprimanteCB> lignes{{kImprimanteParDefautCB, QString()}};
    const QStringList enregistrements = listeImprimantes.split(QChar(2));
    for (qsizetype i = 0; i < enregistrements.size(); ++i) {
        const QString& e = enregistrements.at(i);
        // The search starts after the record itself, so a record met again later is dropped here:
        // A, B, A gives the default row, B, A. Whole records are compared, so one device listed
        // with two ports keeps two rows.
        if (e.isEmpty() || enregistrements.indexOf(e, i + 1) >= 0) continue;
        lignes.append({e.section(QChar(1), 0, 0), e});
    }
    return lignes;
}

int OptionTicketCB(const QString& imprimerTicket, const QString& dupTicket) {
    const QString imprimer = imprimerTicket.trimmed();
    // An empty ImprimerTicket gives 3 whatever DupTicket holds; DupTicket counts only once
    // printing is on.
    if (imprimer.isEmpty()) return 3;
    if (!ValeurOuiCB(imprimer)) return 0;
    return ValeurOuiCB(dupTicket.trimmed()) ? 2 : 1;
}

ParamsCB ChargerParamsCB(const EtatRequete& r, const QString& listeImprimantes) {
    ParamsCB p;
    const auto lire = [&r](const char* cle) { return LireIniCB(r, QLatin1String(cle)).trimmed(); };
    p.optImprimTicket = OptionTicketCB(lire("ImprimerTicket"), lire("DupTicket"));
    p.imprimantes = ChargerListeImprimantesCB(listeImprimantes);
    // The search starts at row 1 because row 0 is the default printer. A stored name that matches
    // no row leaves index 0, and the next save then passes nullopt for Imprimante.
    if (const QString imprimante = lire("Imprimante"); !imprimante.isEmpty())
        for (int i = 1; i < p.imprimantes.size(); ++i)
            if (p.imprimantes.at(i).peripherique == imprimante) {
                p.imprimanteChoisie = i;
                break;
            }
    if (const QString police = lire("Police"); !police.isEmpty()) p.txtPolice = police;
    // Numbers read as the link reads them: what the dialog shows, and
    // saves, is what the debits use.
    if (const std::int64_t taille = NombreCB(lire("TaillePolice")); taille != 0)
        p.txtTaillePolice = QString::number(taille);
    if (const std::int64_t poste = NombreCB(lire("POSTE")); poste > 0) p.txtPoste = QString::number(poste);
    if (const std::int64_t operateur = NombreCB(lire("OPERATEUR")); operateur > 0)
        p.txtOperateur = QString::number(operateur);
    return p;
}

std::optional<QString> LireImprimanteChoisieCB(const ParamsCB& p) {
    if (p.imprimanteChoisie <= 0 || p.imprimanteChoisie >= p.imprimantes.size()) return std::nullopt;
    return p.imprimantes.at(p.imprimanteChoisie).peripherique;
}

void EnregistrerParamsCB(const EtatRequete& r, const ParamsCB& p) {
    const auto ecrire = [&r](const char* cle, const std::optional<QString>& valeur) {
        EcrireIniCB(r, QLatin1String(cle), valeur);
    };
    ecrire("POSTE", p.txtPoste);
    ecrire("OPERATEUR", p.txtOperateur);
    ecrire("Imprimante", LireImprimanteChoisieCB(p));
    ecrire("Police", p.txtPolice);
    ecrire("TaillePolice", p.txtTaillePolice);
    static const char* const imprimer[] = {"0", "1", "1", ""};
    static const char* const duplicata[] = {"0", "0", "1", "0"};
    // An option outside 0 to 3 is saved as 3, which also keeps the index inside both tables.
    // Option 2 writes "1" and "1"; option 3 writes an empty ImprimerTicket, the text
    // OptionTicketCB maps to 3.
    const int option = p.optImprimTicket >= 0 && p.optImprimTicket <= 3 ? p.optImprimTicket : 3;
    ecrire("ImprimerTicket", QString::fromLatin1(imprimer[option]));
    ecrire("DupTicket", QString::fromLatin1(duplicata[option]));
}

QString PoliceActuelleCB(const ParamsCB& p) {
    dialogues::Police police;
    police.famille = p.txtPolice;
    police.taille = static_cast<double>(NombreCB(p.txtTaillePolice));
    return dialogues::textePolice(police);
}

bool AppliquerPoliceCB(ParamsCB& p, const std::optional<QString>& choix) {
    if (!choix) return false;
    const std::optional<dialogues::Police> police = dialogues::policeDepuisTexte(*choix);
    // Nothing in p has been written yet, so a cancelled dialog and an unreadable answer both leave
    // it as it was.
    if (!police) return false;
    p.txtPolice = police->famille;
    // A fractional size keeps its decimals, written the French way.
    p.txtTaillePolice = QString::number(police->taille, 'g', 6).replace(u'.', u',');
    return true;
}

QString TicketExempleCB() {
    const QStringList lignes = {
        QStringLiteral("        ---------"),
        QStringLiteral(" *PAIEMENT   CARTE (OFF)*"),
        QStringLiteral(" CARTE BANCAIRE"),
        QString(),
        QStringLiteral(" CABINET MEDICAL DU PARC"),
        QStringLiteral("  Le 04/01/2001 16h09mn"),
        QStringLiteral(" PORTEUR ="),
        QStringLiteral(" 4970123456789012"),
        QStringLiteral(" MONTANT =      123.45 FRF"),
        QStringLiteral("    - DEBIT -"),
        QStringLiteral("  CODE CONFIDENTIEL VERIFIE"),
        QStringLiteral(" TICKET A CONSERVER"),
        QStringLiteral("       MERCI"),
    };
    QString ticket;
    // Padding turns the empty fourth line into 39 spaces, so PlacerTicketCB gives it one row
    // instead of the two an empty line takes.
    for (const QString& l : lignes)
        ticket += l.leftJustified(39, u' ') + QStringLiteral("\r\n");
    return ticket;
}

void TesterTicketCB(dialogues::Dialogues& ihm, const EtatRequete& r, ModuleCB_Dassault& module,
                    const ParamsCB& p, const std::function<void()>& redessiner) {
    if (ihm.message(
            {QStringLiteral("Tester l'impression d'un exemple de ticket, avec les paramètres indiqués ?"),
             QStringLiteral("Impression ticket"), dialogues::Icone::Question, dialogues::Boutons::OKAnnuler,
             0}) != dialogues::Reponse::OK)
        return;
    if (redessiner) redessiner();
    QString dossier = RepertoireTemporaire();
    if (dossier.isEmpty()) dossier = r.RepEchange;
    // The name is appended with no separator, so either folder must already end with one.
    const QString chemin = dossier + QStringLiteral("TickTest.tmp");
    EcrireFichier(chemin, TicketExempleCB());
    // Local copies, because ImprimerTicketCB takes these by reference and may put its default font
    // and size in them, while p must stay as the dialog holds it.
    QString imprimante = LireImprimanteChoisieCB(p).value_or(QString());
    QString police = p.txtPolice.trimmed();
    // Clamped before the narrowing: 40000 would otherwise wrap to -25536, and here becomes 32767.
    // A negative size becomes 0, which ImprimerTicketCB replaces with 8.
    std::int16_t taille =
        static_cast<std::int16_t>(std::clamp<std::int64_t>(NombreCB(p.txtTaillePolice), 0, 32767));
    ImprimerTicketCB(module.ImprimanteCourante, chemin, true, imprimante, police, taille);
    SupprimerFichier(chemin);
}
