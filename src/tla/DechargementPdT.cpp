// The unloading button of the reader window, the unloading of the
// workstation sheets the reader secured, and the erasing of what was
// unloaded from the reader.
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/RemiseHote.h"
#include "foundation/Nombres.h"
#include "platform/db/TableParCle.h"
#include "tla/FacturesVisite.h"
#include "tla/GestionTLA.h"
#include "tla/ListesTLA.h"

namespace tla {

namespace {

const QString kTitreVidage = QStringLiteral("Problème pendant le Vidage des FSE Pdt");

// A group 71 of the reader's answer: a sheet it secured.
struct FSESecurisee {
    QString numero;
    QByteArray factureB2;
    QByteArray regroupement;
};

QList<FSESecurisee> FSESecurisees(const QByteArray& reponse) {
    QList<FSESecurisee> liste;
    for (const GroupeInformation& g : GroupesDeReponse(reponse)) {
        if (g.numero != 71) continue;
        const QList<QByteArray> champs = ChampsDeGroupe(g.donnees);
        liste.append({QString::fromLatin1(champs.value(3)), champs.value(0), champs.value(1)});
    }
    return liste;
}

} // namespace

bool GestionTLA::EffacementInfosTLA(const QString& typeInfos) {
    ContexteExecution& ctx = m_s.contexte();
    if (m_s.visuGroupesSSV())
        ctx.ihm().information(QStringLiteral("No Medecin ") + etat.NumFacturationPS +
                                  QStringLiteral("\r\nType Info ") + typeInfos,
                              QStringLiteral("Variables d'Entrée Effacement TLA"));
    const AppelLexbrid a = Effacer_TLA(ctx, m_s.nomLADLecteur(0), m_s.nomLADLecteur(2), QString(),
                                       etat.NumFacturationPS, typeInfos);
    if (!a.effectue) m_s.ecrireTrace(a.erreurSysteme);
    if (a.code == 0) return true;
    m_s.afficherMessageErreur(a.code, m_s.libelleErreurSSV(a.code),
                              QStringLiteral("Fonction SSV : Effacement TLA ") + typeInfos, QString());
    return false;
}

bool GestionTLA::etapeDechargement(const QString& nature, const QString& ligneSucces,
                                   const std::function<IssueEtape(RemiseHote&)>& etape) {
    ContexteExecution& ctx = m_s.contexte();
    db::BasesOuvertes& b = ctx.bases;
    RemiseHote remise;
    IssueEtape issue;
    issue.erreur = b.espace.commencerTransactionEcriture({&b.BaseGroupe, &b.BaseLocale});
    const bool transaction = issue.erreur.ok();
    if (transaction) {
        issue = etape(remise);
        if (issue.ok) issue.erreur = EnregistrerRemise(b, ctx.requete, ctx.horloge, remise);
        if (issue.ok && issue.erreur.ok()) issue.erreur = b.espace.validerTransaction(true);
        issue.ok = issue.ok && issue.erreur.ok();
        if (!issue.ok) {
            b.espace.annulerTransaction();
            AbandonnerRemise(remise);
        }
    }
    if (issue.ok) {
        RemettreFichiers(b, ctx.requete, ctx.horloge, remise);
        ajouterReponse(ligneSucces);
    } else if (!issue.reponseEcrite) {
        // What was unloaded stays in the reader for the next unloading.
        const int numero = issue.erreur.echec() ? issue.erreur.numero : 999;
        QString texte =
            QStringLiteral("Déchargement ") + nature + QStringLiteral(" non enregistré dans la base");
        if (issue.erreur.echec()) {
            ctx.ihm().information(
                texte + QStringLiteral(" : les informations restent dans le TLA.\r\nErreur ") +
                    QString::number(numero) + QStringLiteral("\r\n") + issue.erreur.description,
                QStringLiteral("Déchargement TLA"), dialogues::Icone::Exclamation);
            texte += QStringLiteral(" : ") + issue.erreur.description;
        }
        ajouterReponse(QStringLiteral("ERR%1 ").arg(numero, 4, 10, QLatin1Char('0')) + texte);
    }
    m_s.ecrireTrace(QStringLiteral("Déchargement ") + nature +
                    (issue.ok ? QStringLiteral(" validé") : QStringLiteral(" annulé")));
    return issue.ok;
}

void GestionTLA::dechargement() {
    etat.BoutonDechargement = false;
    // The kinds in their fixed order, each with its step, its counter in the
    // reader and the tab of its list.
    struct Genre {
        QString nature, typeInfos, ligneSucces;
        std::function<IssueEtape(RemiseHote&)> etape;
        std::int32_t& compteur;
        const Liste& liste;
    };
    const Genre genres[] = {
        {QStringLiteral("Bénéficiaires"), QStringLiteral("BEN"),
         QStringLiteral("ERR0000 Vidage Bénéficiaires TLA OK"),
         [this](RemiseHote& r) { return DechargementBeneficiaires(r); }, etat.CompteurBeneficiaires,
         etat.fpListeBenDecharges},
        {QStringLiteral("FSE_PDT"), QStringLiteral("PDT"), QStringLiteral("ERR0000 DechargementFSE_PDT OK"),
         [this](RemiseHote& r) { return DechargementFSE_PDT(r); }, etat.CompteurFSEPdT,
         etat.fpListeFSE_PDT_Dechargees},
        {QStringLiteral("FSE TLA"), QStringLiteral("TLA"), QStringLiteral("ERR0000 Dechargement FSE TLA OK"),
         [this](RemiseHote& r) { return DechargementFSE_TLA(r); }, etat.CompteurFSETLA, etat.fpListeFSE_TLA},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const Genre& g = genres[i];
        if (!etat.cases[i].coche) continue;
        const bool validee = etapeDechargement(g.nature, g.ligneSucces, g.etape);
        if (validee) {
            if (EffacementInfosTLA(g.typeInfos)) g.compteur = 0;
            PersonalisationFrameDechargement();
        }
        // The beneficiaries read are shown whatever their unloading gave.
        if (!g.liste.isEmpty() && (validee || i == 0)) etat.ongletDechargementVisible[i + 1] = true;
    }
    // The reader is identified anew: its counters after the unloading, or a
    // refusal that closes the window.
    InitTLA();
    if (etat.fermee) return;
    m_s.contexte().ihm().information(QStringLiteral("Déchargement du T.L.A Terminé pour le PS ") +
                                         etat.NomPSTLA + QStringLiteral(" !"),
                                     QString(), dialogues::Icone::Aucune);
}

IssueEtape GestionTLA::DechargementFSE_PDT(RemiseHote& remise) {
    ContexteExecution& ctx = m_s.contexte();
    const db::Base& groupe = ctx.bases.BaseGroupe;
    IssueEtape issue;
    etat.fpListeFSE_PDT_Dechargees =
        RechercheFSEPDT(groupe, kStatutCharge, etat.NumFacturationPS, etat.NoSerie);
    Liste& liste = etat.fpListeFSE_PDT_Dechargees;
    etat.NB_FSE_Erreur = etat.NB_FSE_OK = 0;
    etat.NB_FSE_NonSecurisees = static_cast<std::int32_t>(liste.size());

    QByteArray reponse;
    const AppelLexbrid a = DechargerFSE_PDT(ctx, m_s.nomLADLecteur(0), m_s.nomLADLecteur(2), QString(),
                                            etat.NumFacturationPS, reponse);
    if (!a.effectue) m_s.ecrireTrace(a.erreurSysteme);
    if (m_s.visuGroupesSSV()) {
        if (!reponse.isEmpty())
            m_s.afficherGroupeInfo(reponse);
        else
            ctx.ihm().information(QStringLiteral("Fonction 'DechargerFSE_PDT' : pas d'info a afficher"),
                                  QString(), dialogues::Icone::Aucune);
    }
    if (a.code != 0) {
        echecLecteur(a.code, QStringLiteral("Fonction SSV : Dechargement FSE_PDT "));
        issue.reponseEcrite = true;
        return issue;
    }
    const QList<FSESecurisee> securisees = FSESecurisees(reponse);

    const ServicesFacture sf{groupe, ctx.ihm(), ctx.requete, ctx.horloge};
    // Every sheet the reader gave back must be completed: a sheet whose
    // completion failed would otherwise be erased from the reader once the
    // others are committed, and its secured invoice lost.
    issue.ok = true;
    for (LigneListe& ligne : liste) {
        const QString numero = ligne.cellules.value(kColNoFSE);
        const auto trouvee = std::find_if(securisees.begin(), securisees.end(),
                                          [&numero](const FSESecurisee& f) { return f.numero == numero; });
        if (trouvee != securisees.end()) {
            ligne.couleur = kCouleurOK;
            ++etat.NB_FSE_OK;
            --etat.NB_FSE_NonSecurisees;
            db::Erreur e;
            if (!ValideFactureTLA(sf, trouvee->numero, trouvee->factureB2, trouvee->regroupement, remise,
                                  &e)) {
                issue.ok = false;
                if (e.echec()) issue.erreur = e;
            }
        } else {
            // Not secured on the reader: back to waiting, to be loaded again.
            ligne.couleur = kCouleurNonSecurisee;
            int lignes = 0;
            if (db::Erreur e =
                    groupe.executer(QStringLiteral("UPDATE FSE SET StatutTLA = ? WHERE No_Facture = ?"),
                                    {kStatutEnAttente, numero}, &lignes);
                e.echec()) {
                issue.ok = false;
                issue.erreur = e;
            }
        }
    }

    for (const FSESecurisee& f : securisees) {
        const bool listee = std::any_of(liste.rbegin(), liste.rend(), [&f](const LigneListe& l) {
            return l.cellules.value(kColNoFSE) == f.numero;
        });
        if (listee) continue;
        std::optional<QList<db::Valeur>> fse;
        db::lireLigneParCle(groupe, QStringLiteral("FSE"), {f.numero},
                            {QStringLiteral("StatutTLA"), QStringLiteral("IDLot"),
                             QStringLiteral("Date facture"), QStringLiteral("Nom Beneficiaire"),
                             QStringLiteral("Matricule Assure"), QStringLiteral("Cotation"),
                             QStringLiteral("Montant Total")},
                            fse);
        if (!fse) {
            ++etat.NB_FSE_Erreur;
            liste.append(
                {{QStringLiteral(" "), QStringLiteral("FSE ") + f.numero, QStringLiteral("Non Raprochée"),
                  QStringLiteral("Inconnue"), QStringLiteral("Inconnu"), f.numero, QStringLiteral("0")},
                 kCouleurErreur});
            continue;
        }
        const auto texte = [&fse](int i) { return fse->at(i).texte(); };
        LigneListe ligne =
            LigneFSE(texte(2), texte(3), texte(4), texte(5), TexteMontant(fse->at(6)), f.numero);
        // A Null state or lot is neither 2 nor 0, nor another lot.
        const bool securisee = !fse->at(0).estNul() && ValEntier(fse->at(0).texte()) == kStatutSecurise;
        const bool horsLot = !fse->at(1).estNul() && ValEntier(fse->at(1).texte()) == 0;
        const bool enLot = !fse->at(1).estNul() && ValEntier(fse->at(1).texte()) != 0;
        if (securisee && horsLot) {
            if (ctx.ihm().message(
                    {QStringLiteral("La FSE ") + f.numero +
                         QStringLiteral(" a déjà été sécurisée et déchargée du TLA, Voulez vous remettre à "
                                        "jour ces informations ?"),
                     kTitreVidage, dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
                dialogues::Reponse::Oui)
                ValideFactureTLA(sf, f.numero, f.factureB2, f.regroupement, remise);
            ligne.couleur = kCouleurOK;
            ++etat.NB_FSE_OK;
        } else {
            if (enLot)
                ctx.ihm().information(
                    QStringLiteral("La FSE ") + f.numero +
                        QStringLiteral(" a déjà été sécurisée et déchargée du TLA et mise en lot, le "
                                       "vidage de cette FSE ne sera pas pris en compte."),
                    kTitreVidage);
            ligne.couleur = kCouleurErreur;
            ++etat.NB_FSE_Erreur;
        }
        liste.append(ligne);
    }
    return issue;
}

} // namespace tla
