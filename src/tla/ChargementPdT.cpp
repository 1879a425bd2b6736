// The loading of the visit sheets prepared on the workstation into the
// reader: one call for every sheet of the loading tab, then the sheets
// marked loaded.
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "platform/db/TableParCle.h"
#include "tla/GestionTLA.h"
#include "tla/ListesTLA.h"

#include <utility>

namespace tla {

namespace {

// A sheet's element: its grouping key and its invoice, two fields; an
// absent value is sent as an empty field.
QByteArray Element(const db::Base& groupe, const QString& numero) {
    std::optional<QList<db::Valeur>> fse;
    db::lireLigneParCle(groupe, QStringLiteral("FSE"), {numero},
                        {QStringLiteral("Regroupement"), QStringLiteral("Facture B2")}, fse);
    if (!fse) return {};
    const db::Valeur& cle = fse->at(0);
    const db::Valeur& facture = fse->at(1);
    return CoderChamp(cle.estNul() ? QByteArray() : cle.texte().toLatin1()) +
           CoderChamp(facture.estNul() ? QByteArray() : facture.octets());
}

} // namespace

IssueEtape GestionTLA::ChargementFSE_PDT() {
    ContexteExecution& ctx = m_s.contexte();
    const db::Base& groupe = ctx.bases.BaseGroupe;
    IssueEtape issue;

    QList<QByteArray> elements;
    for (const LigneListe& l : etat.fpListeFSE)
        elements.append(Element(groupe, l.cellules.value(kColNoFSE)));
    // The longest first, exchanged exactly as the reader has always
    // received them.
    for (qsizetype i = 0; i + 1 < elements.size(); ++i)
        for (qsizetype j = i + 1; j < elements.size(); ++j)
            if (elements[i].size() < elements[j].size()) std::swap(elements[i], elements[j]);
    QByteArray tampon;
    for (const QByteArray& e : elements)
        tampon += CoderGroupe(70, e);

    if (m_s.visuGroupesSSV()) m_s.afficherGroupeInfo(tampon);
    const AppelLexbrid a = Charger_FSE_PDT(ctx, m_s.nomLADLecteur(2), etat.NumFacturationPS, 1, tampon);
    if (!a.effectue) m_s.ecrireTrace(a.erreurSysteme);
    if (a.code != 0) {
        echecLecteur(a.code, QStringLiteral("Fonction SSV : Chargement FSE Pdt "));
        issue.reponseEcrite = true;
        return issue;
    }
    issue.ok = true;
    for (const LigneListe& l : etat.fpListeFSE) {
        const QString numero = l.cellules.value(kColNoFSE);
        for (const auto& [sql, valeur] :
             {std::pair{QStringLiteral("UPDATE FSE SET StatutTLA = ? WHERE No_Facture = ?"),
                        db::Valeur(kStatutCharge)},
              std::pair{QStringLiteral("UPDATE FACT_TLA SET NumSerieTLA = ? WHERE No_Facture = ?"),
                        db::Valeur(etat.NoSerie)}}) {
            if (db::Erreur e = groupe.executer(sql, {valeur, numero}); e.echec()) {
                issue.ok = false;
                issue.erreur = e;
            }
        }
    }
    return issue;
}

void GestionTLA::chargementFSE() {
    ContexteExecution& ctx = m_s.contexte();
    db::BasesOuvertes& b = ctx.bases;
    IssueEtape issue;
    issue.erreur = b.espace.commencerTransactionEcriture({&b.BaseGroupe});
    if (issue.erreur.ok()) {
        issue = ChargementFSE_PDT();
        if (issue.ok) issue.erreur = b.espace.validerTransaction(true);
        issue.ok = issue.ok && issue.erreur.ok();
        if (!issue.ok) b.espace.annulerTransaction();
    }
    if (issue.ok) {
        ctx.ihm().information(QStringLiteral("Chargement des FSE Pdt terminé !"),
                              QStringLiteral("Chargement TLA"));
        ajouterReponse(QStringLiteral("ERR0000 Chargement FSE PDT Ok"));
    } else if (!issue.reponseEcrite) {
        // The reader may hold the sheets: they stay waiting on the
        // workstation, and the next loading replaces them in the reader.
        ctx.ihm().information(
            QStringLiteral("Le chargement des FSE Pdt n'a pas pu être enregistré dans la base.\r\n"
                           "Erreur ") +
                QString::number(issue.erreur.numero) + QStringLiteral("\r\n") + issue.erreur.description,
            QStringLiteral("Chargement TLA"), dialogues::Icone::Exclamation);
        ajouterReponse(QStringLiteral("ERR%1 Chargement FSE PDT non enregistré dans la base : ")
                           .arg(issue.erreur.numero, 4, 10, QLatin1Char('0')) +
                       issue.erreur.description);
    }
    if (!issue.ok) return;
    PersonalisationFrameChargement();
    InitTLA();
}

} // namespace tla
