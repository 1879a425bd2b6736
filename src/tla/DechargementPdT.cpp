// The unloading button of the reader window, the unloading of the
// workstation sheets the reader secured, and the erasing of what was
// unloaded from the reader.
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/RemiseHote.h"
#include "dashboard/ActionsTableau.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/TableParCle.h"
#include "tla/BoitesApresEcriture.h"
#include "tla/FSEVisite.h"
#include "tla/FacturesVisite.h"
#include "tla/GestionTLA.h"
#include "tla/GroupesDechargement.h"
#include "tla/ListesTLA.h"

namespace tla {

namespace {

const QString& kTitreVidage = kTitreVidagePdT;

const QString kRaisonEtatChange = QStringLiteral("état de la FSE changé pendant le déchargement");

QString QuestionMiseAJour(const QString& numero) {
    return QStringLiteral("La FSE ") + numero +
           QStringLiteral(" a déjà été sécurisée et déchargée du TLA, Voulez vous remettre à jour ces "
                          "informations ?");
}

// Secured and unloaded, in no lot: the state a reader sheet unloaded again
// is asked about. A Null state or lot is neither 2 nor 0.
bool SecuriseeHorsLot(const QList<db::Valeur>& statutLot) {
    return !statutLot.at(0).estNul() && ValEntier(statutLot.at(0).texte()) == kStatutSecurise &&
           !statutLot.at(1).estNul() && ValEntier(statutLot.at(1).texte()) == 0;
}

// A group 71 of the reader's answer: a sheet it secured.
struct FSESecurisee {
    QString numero;
    QByteArray factureB2;
    QByteArray regroupement;
};

// The sheets of the answer; nullopt when it is malformed (a group cut, or a
// group 71 without its four fields or its number): nothing of it is taken.
std::optional<QList<FSESecurisee>> FSESecurisees(const QByteArray& reponse) {
    const auto groupes = GroupesDechargement(reponse);
    if (!groupes) return std::nullopt;
    QList<FSESecurisee> liste;
    for (const GroupeLu& g : *groupes) {
        if (g.numero != 71) continue;
        if (g.champs.size() < 4 || g.champs.at(3).isEmpty()) return std::nullopt;
        liste.append({QString::fromLatin1(g.champs.at(3)), g.champs.at(0), g.champs.at(1)});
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

GestionTLA::IssueDechargement
GestionTLA::etapeDechargement(const QString& nature, const QString& ligneSucces,
                              const std::function<IssueEtape(RemiseHote&)>& etape) {
    ContexteExecution& ctx = m_s.contexte();
    db::BasesOuvertes& b = ctx.bases;
    RemiseHote remise;
    IssueEtape issue = etape(remise);
    if (m_boites) {
        if (issue.ok) issue.erreur = EnregistrerRemise(b, ctx.requete, ctx.horloge, remise);
        if (issue.ok && issue.erreur.ok()) issue.erreur = b.espace.validerTransaction(true);
        issue.ok = issue.ok && issue.erreur.ok();
        if (!issue.ok) {
            b.espace.annulerTransaction();
            AbandonnerRemise(remise);
        }
        finirEcriture();
    } else {
        // Nothing was written without the transaction.
        issue.ok = false;
    }
    IssueDechargement resultat{issue.ok, false};
    if (issue.ok) {
        // The reader keeps what the host has not received: a text not
        // written has no other copy once the reader is erased.
        const bool remis = RemettreFichiers(b, ctx.requete, ctx.horloge, remise);
        // The sheets the reader keeps, each with why when it is known.
        QStringList restees;
        for (const QString& numero : issue.nonSures) {
            const QString raison = issue.raisons.value(numero);
            restees << (raison.isEmpty() ? numero : numero + QStringLiteral(" (") + raison + u')');
        }
        if (remis) SupprimerFactTLARemises(issue.completees);
        if (remis && restees.isEmpty()) {
            ajouterReponse(ligneSucces);
        } else if (remis) {
            ajouterReponse(TexteSurUneLigne(QStringLiteral("ERR0999 Déchargement ") + nature +
                                            QStringLiteral(" enregistré, FSE restées dans le TLA : ") +
                                            restees.join(QStringLiteral(", "))));
        } else {
            QStringList fichiers;
            for (const TexteRemis& t : remise.textes)
                if (t.issue != IssueTexte::Ecrit && !fichiers.contains(t.fichier)) fichiers << t.fichier;
            ctx.ihm().information(QStringLiteral("Déchargement ") + nature +
                                      QStringLiteral(" enregistré dans la base, mais la remise au poste "
                                                     "hôte est incomplète (") +
                                      fichiers.join(QStringLiteral(", ")) +
                                      QStringLiteral(") : les informations restent dans le TLA."),
                                  QStringLiteral("Déchargement TLA"), dialogues::Icone::Exclamation);
            ajouterReponse(QStringLiteral("ERR0999 Déchargement ") + nature +
                           QStringLiteral(" enregistré, remise au poste hôte incomplète : ") +
                           fichiers.join(QStringLiteral(", ")));
        }
        if (!issue.nonSures.isEmpty())
            ctx.ihm().information(QStringLiteral("FSE restées dans le TLA, qui n'est pas vidé : ") +
                                      restees.join(QStringLiteral(", ")) + u'.',
                                  nature == u"FSE TLA" ? kTitreVidageTLA : kTitreVidagePdT,
                                  dialogues::Icone::Exclamation);
        resultat.effacable = remis && issue.nonSures.isEmpty();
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
    return resultat;
}

db::Erreur GestionTLA::commencerEcriture() {
    ContexteExecution& ctx = m_s.contexte();
    db::BasesOuvertes& b = ctx.bases;
    const db::Erreur e = b.espace.commencerTransactionEcriture({&b.BaseGroupe, &b.BaseLocale});
    if (e.ok()) {
        m_boites = std::make_shared<BoitesApresEcriture>(ctx.dialogues);
        ctx.dialogues = m_boites;
    }
    return e;
}

void GestionTLA::finirEcriture() {
    if (!m_boites) return;
    const std::shared_ptr<BoitesApresEcriture> boites = std::exchange(m_boites, nullptr);
    m_s.contexte().dialogues = boites->reel();
    boites->montrer();
}

void GestionTLA::SupprimerFactTLARemises(const QStringList& numeros) {
    if (numeros.isEmpty()) return;
    ContexteExecution& ctx = m_s.contexte();
    db::BasesOuvertes& b = ctx.bases;
    // A record left (the base refused, or a kill) is never listed again:
    // its sheet is completed, and the host has its text.
    db::Erreur e = b.espace.commencerTransactionEcriture({&b.BaseGroupe});
    if (e.ok()) {
        for (const QString& numero : numeros)
            tableau::SupprimerFactTLA(b.BaseGroupe, numero);
        e = b.espace.validerTransaction(true);
        if (e.echec()) b.espace.annulerTransaction();
    }
    if (e.echec())
        m_s.ecrireTrace(QStringLiteral("FACT_TLA des FSE déchargées non supprimées : ") + e.description);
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
        const IssueDechargement issue = etapeDechargement(g.nature, g.ligneSucces, g.etape);
        if (issue.validee) {
            if (issue.effacable && EffacementInfosTLA(g.typeInfos)) g.compteur = 0;
            PersonalisationFrameDechargement();
        }
        // The beneficiaries read are shown whatever their unloading gave.
        if (!g.liste.isEmpty() && (issue.validee || i == 0)) etat.ongletDechargementVisible[i + 1] = true;
    }
    // The reader is identified anew: its counters after the unloading, or a
    // refusal that closes the window. The unloading is over either way.
    InitTLA();
    m_s.contexte().ihm().information(QStringLiteral("Déchargement du T.L.A Terminé pour le PS ") +
                                         etat.NomPSTLA + QStringLiteral(" !"),
                                     QString(), dialogues::Icone::Aucune);
}

IssueEtape GestionTLA::DechargementFSE_PDT(RemiseHote& remise) {
    ContexteExecution& ctx = m_s.contexte();
    const db::Base& groupe = ctx.bases.BaseGroupe;
    IssueEtape issue;
    etat.fpListeFSE_PDT_Dechargees.clear();
    etat.NB_FSE_Erreur = etat.NB_FSE_OK = etat.NB_FSE_NonSecurisees = 0;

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
    const auto lues = FSESecurisees(reponse);
    if (!lues) {
        ctx.ihm().information(
            QStringLiteral("Les FSE Pdt déchargées du TLA sont illisibles, elles restent dans le TLA."),
            QStringLiteral("Fonction SSV : Dechargement FSE_PDT "), dialogues::Icone::Exclamation);
        return issue;
    }
    const QList<FSESecurisee>& securisees = *lues;

    // The questions about its sheets, asked before the bases are held.
    ReponsesDechargement reponses;
    for (const FSESecurisee& f : securisees) {
        std::optional<QList<db::Valeur>> fse;
        if (db::Erreur e = db::lireLigneParCle(groupe, QStringLiteral("FSE"), {f.numero},
                                               {QStringLiteral("StatutTLA"), QStringLiteral("IDLot")}, fse);
            e.echec()) {
            issue.erreur = e;
            return issue;
        }
        if (!fse) {
            reponses.retraitsPdT.insert(f.numero, RetirerFSEAbsenteDuTLA(ctx.ihm(), f.numero, kTitreVidage));
        } else if (SecuriseeHorsLot(*fse)) {
            reponses.misesAJourPdT.insert(
                f.numero,
                ctx.ihm().message({QuestionMiseAJour(f.numero), kTitreVidage, dialogues::Icone::Question,
                                   dialogues::Boutons::OuiNon, 0}) == dialogues::Reponse::Oui);
        }
    }
    if (issue.erreur = commencerEcriture(); issue.erreur.echec()) return issue;
    etat.fpListeFSE_PDT_Dechargees =
        RechercheFSEPDT(groupe, kStatutCharge, etat.NumFacturationPS, etat.NoSerie);
    Liste& liste = etat.fpListeFSE_PDT_Dechargees;
    etat.NB_FSE_NonSecurisees = static_cast<std::int32_t>(liste.size());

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
            if (ValideFactureTLA(sf, trouvee->numero, trouvee->factureB2, trouvee->regroupement, remise,
                                 &e)) {
                issue.completees << trouvee->numero;
            } else {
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
                             QStringLiteral("Montant Total"), QStringLiteral("Monnaie")},
                            fse);
        if (!fse) {
            ++etat.NB_FSE_Erreur;
            // Deleted from the base after a loading that failed.
            // Deleted since the question: kept, and asked at the next one.
            if (reponses.retraitsPdT.value(f.numero, false)) {
                m_s.ecrireTrace(TraceFSERetiree(f.numero));
            } else {
                issue.nonSures << f.numero;
                issue.raisons.insert(f.numero, kRaisonFSEAbsente);
            }
            liste.append(
                {{QStringLiteral(" "), QStringLiteral("FSE ") + f.numero, QStringLiteral("Non Raprochée"),
                  QStringLiteral("Inconnue"), QStringLiteral("Inconnu"), f.numero, QStringLiteral("0")},
                 kCouleurErreur});
            continue;
        }
        const auto texte = [&fse](int i) { return fse->at(i).texte(); };
        LigneListe ligne =
            LigneFSE(texte(2), texte(3), texte(4), texte(5), TexteMontant(fse->at(6), fse->at(7)), f.numero);
        // A Null state or lot is neither 2 nor 0, nor another lot.
        const int statut = fse->at(0).estNul() ? -1 : ValEntier(fse->at(0).texte());
        const bool horsLot = !fse->at(1).estNul() && ValEntier(fse->at(1).texte()) == 0;
        const bool enLot = !fse->at(1).estNul() && ValEntier(fse->at(1).texte()) != 0;
        if (statut == kStatutSecurise && horsLot && !reponses.misesAJourPdT.contains(f.numero)) {
            // It reached that state after the questions: the reader keeps
            // it, to be asked at the next unloading.
            issue.nonSures << f.numero;
            issue.raisons.insert(f.numero, kRaisonEtatChange);
            ligne.couleur = kCouleurNonSecurisee;
        } else if (statut == kStatutSecurise && horsLot) {
            // Its invoice was handed over at its completion: answering Yes
            // takes the reader's secured data again, never the text.
            if (reponses.misesAJourPdT.value(f.numero)) {
                db::Erreur e;
                if (!ActualiseFSE(sf, f.numero, f.factureB2, f.regroupement, &e) && e.echec()) {
                    issue.ok = false;
                    issue.erreur = e;
                }
            }
            ligne.couleur = kCouleurOK;
            ++etat.NB_FSE_OK;
        } else if (statut == kStatutEnAttente && horsLot) {
            // Loaded into this reader by a loading whose commit failed: the
            // reader secured it, so it is completed as if it were listed.
            db::Erreur e;
            if (ValideFactureTLA(sf, f.numero, f.factureB2, f.regroupement, remise, &e)) {
                issue.completees << f.numero;
                ligne.couleur = kCouleurOK;
                ++etat.NB_FSE_OK;
            } else {
                issue.ok = false;
                if (e.echec()) issue.erreur = e;
                ligne.couleur = kCouleurErreur;
                ++etat.NB_FSE_Erreur;
            }
        } else {
            if (enLot)
                ctx.ihm().information(
                    QStringLiteral("La FSE ") + f.numero +
                        QStringLiteral(" a déjà été sécurisée et déchargée du TLA et mise en lot, le "
                                       "vidage de cette FSE ne sera pas pris en compte."),
                    kTitreVidage);
            // Secured and in a lot is safe; any other state would lose the
            // reader's securing.
            else {
                issue.nonSures << f.numero;
                issue.raisons.insert(f.numero, QStringLiteral("état de la FSE dans la base inattendu"));
            }
            ligne.couleur = kCouleurErreur;
            ++etat.NB_FSE_Erreur;
        }
        liste.append(ligne);
    }
    return issue;
}

} // namespace tla
