/*
 * Drives the portable-reader window through the shared `etat`, which holds the tabs, lists,
 * buttons and answer lines. activer comes first: it reads the professional's parameters, applies
 * the refusals, lists the erroneous sheets, then identifies the reader through InitTLA, whose
 * decoded fields feed the numbering check. Later events rebuild the loading list or the unloading
 * boxes from the base and the reader's counters, and act on the selected row. Outcomes reach
 * B_TLA.REP either as one replacing line (refuser, quitter) or as appended lines (ajouterReponse),
 * and `etat.fermee` tells that the window is finished.
 */
#include "tla/GestionTLA.h"

#include "cards/LectureCPS.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "common/Specialite.h"
#include "foundation/Nombres.h"
#include "platform/db/TableParCle.h"
#include "tla/FacturesVisite.h"
#include "tla/IdentificationTLA.h"
#include "tla/ListesTLA.h"

#include <QFile>

namespace tla {

namespace {

const QString kFichierReponse = QStringLiteral("B_TLA.REP");
const QString kTitreAttention = QStringLiteral("Attention");
const QString kTitreSpecialite = QStringLiteral("Attention Spécialité du P.S.");

// Disciplines that may not use a portable reader, and the one this library
// does not handle.
bool SpecialiteSansTLA(const QString& s) {
    // The comparison is on text, so the code must be spelled as in the list: "6" matches, "06"
    // does not.
    static const QStringList refusees = {QStringLiteral("6"),  QStringLiteral("18"), QStringLiteral("19"),
                                         QStringLiteral("36"), QStringLiteral("37"), QStringLiteral("38"),
                                         QStringLiteral("44"), QStringLiteral("45"), QStringLiteral("74"),
                                         QStringLiteral("76"), QStringLiteral("78")};
    return refusees.contains(s);
}

QString FamillePS(const db::BasesOuvertes& bases, const QString& specialite) {
    // `famille` starts empty, so if the lookup sets nothing the result matches neither "PR" nor
    // "AM" in activer, and no family suffix or restriction applies.
    QString famille;
    specialite::FamilleSpecialite(bases, static_cast<qint32>(ValEntier(specialite)), famille);
    return famille;
}

} // namespace

// Code 12 gives "ERR0012 " and code 12345 gives "ERR12345 ", since four is a minimum width. The
// label is joined after arg() has run, so a "%1" inside it is left alone.
QString LigneErreurTLA(std::int32_t code, const QString& libelle) {
    return QStringLiteral("ERR%1 ").arg(code, 4, 10, QLatin1Char('0')) + PremiereLigne(libelle);
}

GestionTLA::GestionTLA(ServicesLecteur& services) : m_s(services) {
    // `libelleBase` keeps the bare wording because PersonalisationFrameDechargement rebuilds
    // `libelle` from it with a count; without it the counts would pile up. The order of the three
    // boxes must match the counters used there.
    etat.cases[0].libelleBase = QStringLiteral("Déchargement Informations Bénéficiaires");
    etat.cases[1].libelleBase = QStringLiteral("Déchargement FSE PdT");
    etat.cases[2].libelleBase = QStringLiteral("Déchargement FSE TLA");
    for (CaseDechargement& c : etat.cases)
        c.libelle = c.libelleBase;
}

void GestionTLA::echecLecteur(std::int32_t code, const QString& titre) {
    const QString libelle = m_s.libelleErreurSSV(code);
    m_s.afficherMessageErreur(code, libelle, titre, QString());
    ajouterReponse(LigneErreurTLA(code, libelle));
}

// The line is kept in `etat.lignesReponse` even when the file could not be written, so the status
// below still takes it into account.
void GestionTLA::ajouterReponse(const QString& ligne) {
    EtatRequete& r = m_s.contexte().requete;
    const bool ecrite = AjouterAuFichier(CheminReponse(r, kFichierReponse), ligne + QStringLiteral("\r\n"));
    if (!ecrite)
        m_s.ecrireTrace(QStringLiteral("Écriture impossible dans ") + kFichierReponse +
                        QStringLiteral(" : ") + ligne);
    etat.lignesReponse.append(ligne);
    // The run's status for the exit code: its first failure, else its
    // first line.
    QString statut = etat.lignesReponse.first();
    // Lines beginning "ERR0000" count as successes. With "ERR0000 a", "ERR0012 b", "ERR0000 c" the
    // status is "ERR0012 b"; with successes alone it stays the first line.
    for (const QString& l : etat.lignesReponse)
        if (!l.startsWith(QStringLiteral("ERR0000"))) {
            statut = l;
            break;
        }
    // A failed write is carried forward: once a status has been noted, ReponseEcrite must still be
    // true as well, so a later successful append does not hide an earlier failure.
    const bool toutesEcrites = ecrite && (!r.StatutReponse || r.ReponseEcrite);
    NoterReponse(r, {statut}, toutesEcrites);
    // Assigned after NoterReponse, which receives the run's status, so that this field ends up
    // with the line just appended.
    r.LigneReponse = ligne;
}

// Ends the window with one answer: the box, the file and the in-memory lines all carry the same
// text. It returns nothing, so callers must themselves return false right after it.
void GestionTLA::refuser(const Refus& refus) {
    ContexteExecution& ctx = m_s.contexte();
    ctx.ihm().information(refus.texte, refus.titre);
    const QString ligne = refus.code + u' ' + refus.texte;
    EcrireReponse(ctx.requete, ctx.horloge, {ligne}, kFichierReponse);
    etat.lignesReponse = {ligne};
    etat.fermee = true;
}

// --- Activation --------------------------------------------------------------

int GestionTLA::LectureParametres() {
    db::BasesOuvertes& bases = m_s.contexte().bases;
    m_s.ecrireTrace(QStringLiteral("Lecture table PARAMETRES"));
    const auto nom = parametres::ChercherParametre(bases, CodeParametre::NomPS);
    if (!nom || nom->estNul() || nom->texte().isEmpty()) return 1;
    etat.NomPSTLA = nom->texte();
    m_s.ecrireTrace(QStringLiteral("Lecture table SITUATION_MEDECIN"));
    // A situation that is no number is no situation.
    bool nombre = false;
    const qint32 numero =
        parametres::LireParametre(bases, CodeParametre::SituationSelectionnee).trimmed().toInt(&nombre);
    if (!nombre) return 1;
    std::optional<QList<db::Valeur>> situation;
    // The call's own result is not looked at: what counts is whether `situation` was filled, and
    // an empty one is answered like an absent situation. The indexes 0 to 2 below follow the order
    // of the columns requested here.
    db::lireLigneParCle(bases.BaseLocale, QStringLiteral("SITUATION_MEDECIN"), {numero},
                        {QStringLiteral("No Identification Facturation"),
                         QStringLiteral("No Logique de Situation"), QStringLiteral("Code Specialite")},
                        situation);
    if (!situation) return 1;
    etat.NumFacturationPS = situation->at(0).texte();
    etat.NoSituationPS = static_cast<std::int32_t>(situation->at(1).entier());
    etat.SpecialitePSTLA = situation->at(2).texte();
    return parametres::LireParametreLong(bases, CodeParametre::SansFonctionsTLA) == 1 ? 3 : 0;
}

// Only the first call does the work; later calls just tell whether the window is still open, so
// the reader is not identified twice and the answer file is not deleted again.
bool GestionTLA::activer() {
    if (etat.ActivationFaite) return !etat.fermee;
    etat.ActivationFaite = true;
    ContexteExecution& ctx = m_s.contexte();
    etat.libelleAnnuler = QStringLiteral("Quitter");
    // Must come before the first refusal, which writes this same file; a previous run's answer
    // would otherwise remain when this one writes none.
    QFile::remove(CheminReponse(ctx.requete, kFichierReponse));
    etat.OngletDechargement = 0;
    // The fourth inner tab, for erroneous sheets, starts hidden and is shown further down only if
    // the list has rows.
    etat.ongletDechargementVisible = {true, false, false, false};

    const QString titreParametres = QStringLiteral("Lecture Paramètres du P.S.");
    switch (LectureParametres()) {
    case 1:
        refuser({QStringLiteral("ERR0802"),
                 QStringLiteral("Situation d'Exercice du PS Inexistante ou Incorrecte"), titreParametres});
        return false;
    case 3:
        refuser({QStringLiteral("ERR0804"),
                 QStringLiteral("Votre application est paramétrée pour ne plus gérer le TLA "),
                 titreParametres});
        return false;
    default:
        break;
    }

    etat.Identif2 = QStringLiteral("N° Identification ") + MotifNumeroPS(etat.NumFacturationPS) +
                    QStringLiteral("    (Situation ") + QString::number(etat.NoSituationPS) +
                    QStringLiteral(" )");
    etat.Identif0 = etat.NomPSTLA;
    const QString famille = FamillePS(ctx.bases, etat.SpecialitePSTLA);
    QString suffixe;
    if (famille == u"PR") {
        suffixe = QStringLiteral(" (Prescripteurs)");
        // Prescribers lose the loading tab, except speciality 21. changerOnglet then ignores a
        // request for tab 1.
        if (etat.SpecialitePSTLA != u"21") etat.ongletActif[1] = false;
    } else if (famille == u"AM") {
        suffixe = QStringLiteral(" (Aux Médicaux)");
    }
    bool nombre = false;
    etat.SpecialitePSTLA.toInt(&nombre);
    // For display only: "1" is shown as "01", while a code that is not a number is shown
    // unchanged. The lookups and refusals keep using the unpadded value.
    const QString specialite2 = nombre ? etat.SpecialitePSTLA.rightJustified(2, u'0') : etat.SpecialitePSTLA;
    etat.Identif1 = QStringLiteral("Spécialité : ") + specialite2 + u' ' +
                    LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("SPE"), etat.SpecialitePSTLA) + u' ' +
                    suffixe;

    // Both speciality refusals come after the identity texts are filled but before the reader is
    // called, so a refused professional needs no reader connected.
    if (SpecialiteSansTLA(etat.SpecialitePSTLA)) {
        refuser({QStringLiteral("ERR0805"),
                 QStringLiteral("Votre spécialité (") + etat.SpecialitePSTLA +
                     QStringLiteral(") ne vous permet d'utiliser les fonctionalités liées au T.L.A"),
                 kTitreSpecialite});
        return false;
    }
    if (etat.SpecialitePSTLA == u"50") {
        refuser({QStringLiteral("ERR0805"),
                 QStringLiteral("Votre spécialité (") + etat.SpecialitePSTLA +
                     QStringLiteral(") n'est pas gérée par cette librairie de Fonctions T.L.A"),
                 kTitreSpecialite});
        return false;
    }

    // The reader care sheets an earlier unloading kept in error.
    etat.fpListeFSE_TLA.clear();
    // This list must be built before InitTLA, which looks at the visibility of the fourth inner
    // tab to decide whether the unloading tab stays active. If the query fails, the list is simply
    // empty and the activation goes on.
    etat.NB_FSE_TLA_OK = etat.NB_FSE_TLA_Erreur = 0;
    db::Recordset rs;
    if (ctx.bases.BaseGroupe
            .ouvrirRequete(QStringLiteral("SELECT * FROM FACT_TLA_ERRONEES WHERE NumPSfacturation = ? "
                                          "ORDER BY NumPSfacturation, NoFacture"),
                           {etat.NumFacturationPS}, rs, db::TypeRecordset::Snapshot)
            .ok() &&
        rs.premier().ok()) {
        for (; rs.courant(); rs.suivant()) {
            const auto t = [&rs](const char* champ) { return rs.champ(QString::fromLatin1(champ)).texte(); };
            AddLListeTLA(etat, t("DateFSE"), t("NomBeneficiaire") + u' ' + t("PrenomBeneficiaire"),
                         t("NoImmatriculation"), t("Cotation"), t("Honoraires"), t("NoFacture"),
                         kCouleurErreur);
        }
    }
    rs.fermer();
    if (!etat.fpListeFSE_TLA.isEmpty()) etat.ongletDechargementVisible[3] = true;

    // InitTLA closes the window itself only when it refuses; a reader that did not answer leaves
    // `fermee` false, so it is set here for both cases.
    if (!InitTLA()) {
        etat.fermee = true;
        return false;
    }
    // Needs the number range and serial number that InitTLA has just decoded, so it cannot move
    // above it.
    if (const auto refus =
            ControlerNumerotation(ctx.bases, PlageSur3Chiffres(etat.identite.Champ65[5]), etat.NoSerie)) {
        refuser(*refus);
        return false;
    }
    // An older specification level only brings advice; the activation still succeeds.
    if (etat.CdCharges != u"SV131 00")
        ctx.ihm().information(
            QStringLiteral("Il est conseillé d'effectuer une Mise a Jour du Logiciel de votre TLA "
                           "Compatible avec le Cahier de Charges 1.31 "),
            kTitreAttention);
    return true;
}

// --- Identification ----------------------------------------------------------

bool GestionTLA::IdentificationTLA() {
    ContexteExecution& ctx = m_s.contexte();
    QByteArray reponse;
    const AppelLexbrid a = IdentifierTLA(ctx, m_s.nomLADLecteur(2), QStringLiteral("131000"), reponse);
    if (!a.effectue) m_s.ecrireTrace(a.erreurSysteme);
    if (m_s.visuGroupesSSV()) m_s.afficherGroupeInfo(reponse);
    if (a.code != 0) {
        m_s.afficherMessageErreur(a.code, m_s.libelleErreurSSV(a.code),
                                  QStringLiteral("Fonction SSV : Identification TLA "), QString());
        return false;
    }
    // Cleared first, so that fields of a former identification cannot mix with those of this
    // answer.
    etat.identite = IdentiteLecteur{};
    return DecoderIdentification(reponse, etat.identite);
}

bool GestionTLA::InitTLA() {
    // Reset before the reader is called: if it does not answer, no counts from an earlier
    // identification remain to tick the unloading boxes.
    etat.CompteurBeneficiaires = etat.CompteurFSEPdT = etat.CompteurFSETLA = 0;
    if (!IdentificationTLA()) return false;
    const auto& champ = etat.identite.Champ65;
    etat.identificationVisible = true;
    etat.NoSerie = champ[3];
    etat.CdCharges = champ[1];
    // Shows the range as its prefix followed by six placeholders: a prefix of "012" is displayed
    // as "012xxxxxx".
    etat.PlageNoFSE = PlageSur3Chiffres(champ[5]) + QStringLiteral("xxxxxx");
    etat.VersionLogiciel = champ[2];
    const FonctionnaliteLecteur f =
        Fonctionnalite(champ[4], FamillePS(m_s.contexte().bases, etat.SpecialitePSTLA));
    etat.FonctionaliteTLA = f.libelle;
    if (f.refusee) {
        refuser({QStringLiteral("ERR0806"),
                 QStringLiteral("Les Fonctionalités du TLA ne correspondent pas à votre famille de P.S."),
                 kTitreSpecialite});
        return false;
    }
    if (etat.NoSerie.isEmpty()) {
        refuser({QStringLiteral("ERR0807"),
                 QStringLiteral("Le No de Série du TLA n'ayant pas été paramétré, vous n'avez pas accès aux "
                                "fonctionalités TLA."),
                 QStringLiteral("Attention N° de Série du TLA")});
        return false;
    }
    RemplirCompteurs(etat);
    // With nothing to unload, the tab stays active only if one of its list tabs (1 to 3) is
    // visible, so the erroneous sheets can still be handled. When a counter is not zero, the flag
    // is left as it was.
    if (etat.CompteurBeneficiaires == 0 && etat.CompteurFSEPdT == 0 && etat.CompteurFSETLA == 0) {
        const auto& v = etat.ongletDechargementVisible;
        etat.ongletActif[2] = v[1] || v[2] || v[3];
    }
    return true;
}

// --- Tabs ----------------------------------------------------------------------

void GestionTLA::changerOnglet(int onglet) {
    // The bounds are tested before the cast: a negative index turned into std::size_t would become
    // huge and read outside the array. An inactive tab is ignored without a message.
    if (onglet < 0 || onglet > 3 || !etat.ongletActif[static_cast<std::size_t>(onglet)]) return;
    etat.Onglets = onglet;
    if (onglet == 1) PersonalisationFrameChargement();
    if (onglet == 2) PersonalisationFrameDechargement();
}

void GestionTLA::PersonalisationFrameChargement() {
    // The list is read again on each entry to the tab, so the old row index may point to another
    // sheet. The selection and its delete button are therefore cleared along with it.
    etat.fpListeFSE = RechercheFSEPDT(m_s.contexte().bases.BaseGroupe, kStatutEnAttente,
                                      etat.NumFacturationPS, etat.NoSerie);
    ligneFSE = -1;
    etat.CmdSuppressionFSEpdt = false;
    etat.BoutonChargementFSE = !etat.fpListeFSE.isEmpty();
}

void GestionTLA::PersonalisationFrameDechargement() {
    // Same order as the boxes set in the constructor. A count of 3 for the second gives
    // "Déchargement FSE PdT (3)", ticked and enabled; a count of 0 leaves the bare label, unticked
    // and disabled.
    const std::array<std::int32_t, 3> compteurs = {etat.CompteurBeneficiaires, etat.CompteurFSEPdT,
                                                   etat.CompteurFSETLA};
    bool uneCochee = false;
    for (std::size_t i = 0; i < 3; ++i) {
        CaseDechargement& c = etat.cases[i];
        c.libelle = c.libelleBase;
        c.actif = c.coche = compteurs[i] != 0;
        if (c.coche) c.libelle += QStringLiteral(" (") + QString::number(compteurs[i]) + u')';
        uneCochee = uneCochee || c.coche;
    }
    // Nothing enables the button again: one unloading per opening.
    if (!uneCochee) etat.BoutonDechargement = false;
}

// --- Closing -------------------------------------------------------------------

bool GestionTLA::quitter() {
    ContexteExecution& ctx = m_s.contexte();
    // The operands are evaluated left to right, so the question is asked only on the download tab
    // while its panel is up. A yes replaces the earlier answer lines by the single ERR0999 line.
    if (etat.Onglets == 3 && etat.PanelChargement &&
        ctx.ihm().message(
            {QStringLiteral("Le téchargement en cours n'est pas encore terminé, Confirmez vous ? "),
             kTitreAttention, dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
            dialogues::Reponse::Oui) {
        const QString ligne = QStringLiteral("ERR0999 Abandon pendant le Téléchargement");
        EcrireReponse(ctx.requete, ctx.horloge, {ligne}, kFichierReponse);
        etat.lignesReponse = {ligne};
        m_s.ecrireTrace(
            QStringLiteral("Sortie de la fenêtre Gestion TLA : Abandon pendant le Téléchargement"));
        etat.fermee = true;
        return true;
    }
    qsizetype n = 0;
    // Each comparison adds 1 or 0, so `n` counts the rows in the error colour and leaves out the
    // other rows.
    for (const LigneListe& l : etat.fpListeFSE_TLA)
        n += l.couleur == kCouleurErreur;
    if (n > 0) {
        const bool un = n == 1;
        const QString question =
            QStringLiteral("Il subsiste ") + QString::number(n) + QStringLiteral(" FSE issue") +
            (un ? QString() : QStringLiteral("s")) + QStringLiteral(" d'un déchargement TLA  qui") +
            (un ? QStringLiteral(" n'a ") : QStringLiteral(" n'ont ")) + QStringLiteral("pu être ") +
            (un ? QStringLiteral("incorporée ") : QStringLiteral("incorporées ")) +
            QStringLiteral("à vos flux, Voulez vous traiter ces FSE ? ");
        if (ctx.ihm().message({question, kTitreAttention, dialogues::Icone::Question,
                               dialogues::Boutons::OuiNon, 0}) == dialogues::Reponse::Oui) {
            // A yes keeps the window open and leads to the list of erroneous sheets: main tab 2,
            // inner tab 3.
            etat.Onglets = 2;
            etat.OngletDechargement = 3;
            return false;
        }
    }
    m_s.ecrireTrace(QStringLiteral("Sortie de la fenêtre Gestion TLA"));
    etat.fermee = true;
    return true;
}

// --- The lists' actions ---------------------------------------------------------

void GestionTLA::selectionFSE(int ligne) {
    // An index outside the list becomes -1, the value for no selection, so the other actions need
    // no separate notion of an invalid row.
    ligneFSE = ligne >= 0 && ligne < etat.fpListeFSE.size() ? ligne : -1;
    etat.CmdSuppressionFSEpdt = ligneFSE >= 0;
}

void GestionTLA::selectionFSE_TLA(int ligne) {
    ligneFSE_TLA = ligne >= 0 && ligne < etat.fpListeFSE_TLA.size() ? ligne : -1;
    // Only rows in the error colour can be printed or deleted. The index is tested first, as -1
    // would read outside the list.
    const bool erronee = ligneFSE_TLA >= 0 && etat.fpListeFSE_TLA[ligneFSE_TLA].couleur == kCouleurErreur;
    etat.CmdEditionPapier = etat.CmdSuppressionFSE_Erreur = erronee;
}

// Shared guard of the two actions on an erroneous sheet. It checks the selection and colour again,
// then that the row still exists under this billing number, since the list was filled earlier.
// `numero` may be set even when the result is false.
bool GestionTLA::ligneErroneeChoisie(QString& numero) {
    if (ligneFSE_TLA < 0 || ligneFSE_TLA >= etat.fpListeFSE_TLA.size()) return false;
    const LigneListe& l = etat.fpListeFSE_TLA[ligneFSE_TLA];
    if (l.couleur != kCouleurErreur) return false;
    numero = l.cellules.value(kColNoFSE);
    std::optional<QList<db::Valeur>> ligne;
    db::lireLigneParCle(m_s.contexte().bases.BaseGroupe, QStringLiteral("FACT_TLA_ERRONEES"),
                        {etat.NumFacturationPS, numero}, {QStringLiteral("NoFacture")}, ligne);
    if (ligne) return true;
    m_s.contexte().ihm().information(QStringLiteral("FSE TLA ") + numero + QStringLiteral(" non trouvée ! "),
                                     kTitreAttention);
    return false;
}

void GestionTLA::editionPapier() {
    QString numero;
    if (!ligneErroneeChoisie(numero)) return;
    // The callback is optional, and calling an empty std::function throws; without one, the
    // request is only traced.
    if (SelectTypeFSE_TLA)
        SelectTypeFSE_TLA(numero, etat.NumFacturationPS);
    else
        m_s.ecrireTrace(QStringLiteral("Impression de la FSE TLA ") + numero +
                        QStringLiteral(" non disponible"));
}

void GestionTLA::suppressionFSEErreur() {
    QString numero;
    if (!ligneErroneeChoisie(numero)) return;
    ContexteExecution& ctx = m_s.contexte();
    if (ctx.ihm().message(
            {QStringLiteral("Vous souhaitez supprimer les informations concernant la FSE TLA ") + numero +
                 QStringLiteral(" qui ne peut être incorporée à vos Flux, Confirmez vous ? "),
             QStringLiteral("Suppression d'une FSE TLA"), dialogues::Icone::Question,
             dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return;
    // Both key columns are given, so a sheet with the same number under another billing number is
    // not deleted.
    if (const db::Erreur e = ctx.bases.BaseGroupe.executer(
            QStringLiteral("DELETE FROM FACT_TLA_ERRONEES WHERE NumPSfacturation = ? AND NoFacture = ?"),
            {etat.NumFacturationPS, numero});
        e.echec()) {
        ctx.ihm().information(QStringLiteral("La FSE TLA ") + numero +
                                  QStringLiteral(" n'a pas pu être supprimée de la base.\r\nErreur ") +
                                  QString::number(e.numero) + QStringLiteral("\r\n") + e.description,
                              QStringLiteral("Suppression d'une FSE TLA"), dialogues::Icone::Exclamation);
        return;
    }
    // Done only after the DELETE succeeded, so a failed deletion stays visible in the list. The
    // selection is then cleared because the next row slides into the freed index: removing row 2
    // makes the former row 3 the new row 2.
    etat.fpListeFSE_TLA.removeAt(ligneFSE_TLA);
    selectionFSE_TLA(-1);
}

void GestionTLA::suppressionFSEPdt() {
    if (ligneFSE < 0 || ligneFSE >= etat.fpListeFSE.size()) return;
    const QString numero = etat.fpListeFSE[ligneFSE].cellules.value(kColNoFSE);
    ContexteExecution& ctx = m_s.contexte();
    if (ctx.ihm().message({QStringLiteral("Confirmez vous la suppression de la FSE Pdt ") + numero +
                               QStringLiteral(" que vous aviez préparée ?"),
                           QStringLiteral("Confirmation"), dialogues::Icone::Question,
                           dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return;
    // The result is not tested: the list is read again from the base just after, so a sheet that
    // is still waiting there shows up again.
    SupprimeFSEVisite(ctx.bases, numero);
    PersonalisationFrameChargement();
}

} // namespace tla
