/*
 * Loads the application settings into a Parametrage, answers the events of the settings window and
 * stores the result. ChargerParametrage comes first: besides the values shown, it records the
 * initial network, the initial currency and whether files are waiting, and ValiderParametrage
 * later compares the user's choices with them. The handlers in between work on the same
 * Parametrage and return false or show a message when a box holds an unfit value.
 * ValiderParametrage repeats the essential checks, asks its questions, then writes everything in
 * one transaction. The toggle of receipts by payment mode stands apart, with its own transaction
 * on the group base.
 */
#include "settings/Parametrage.h"

#include "settings/ConversionTarifs.h"

#include "cards/ChoixSituation.h"
#include "cards/LectureCPS.h"
#include "cards/SelectionLecteur.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "common/SaisiesControlees.h"
#include "common/Trace.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/SituationsPS.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Pointeur.h"
#include "platform/sys/InfosSysteme.h"
#include "printing/Impressions.h"
#include "reference/MargesCerfa.h"

#include <algorithm>
#include <optional>

namespace {

using C = CodeParametre;
using dialogues::Icone;

// An entry of the printer list is a name, U+0001, then further details; U+0002 ends each entry.
// The whole entry, separator included, is what gets stored as the setting.
const QChar kSeparateurImprimante(1);
const QChar kFinImprimante(2);

// The row's value as stored; a missing row is created with `defaut` (when
// given) and then counts as holding it. nullopt: no row, or a Null value,
// which leaves the control as designed.
std::optional<QString> lire(ContexteExecution& ctx, db::Recordset& table, CodeParametre code,
                            std::optional<QString> defaut = std::nullopt) {
    const std::optional<db::Valeur> v = parametres::ChercherParametre(ctx.bases, code, &table);
    // A row that cannot be created gives nullopt too, so the caller's control keeps its designed
    // value instead of showing a default that was not stored.
    if (!v) {
        if (!defaut) return std::nullopt;
        if (!parametres::EcrireParametre(ctx.bases, code, *defaut, {}, &table)) return std::nullopt;
        return defaut;
    }
    // The default stands in for a missing row and not for a Null value: a row holding Null is left
    // as it is.
    if (v->estNul()) return std::nullopt;
    return v->texte();
}

// "number": the decimal number at the start of the text.
bool nombreNonNul(const std::optional<QString>& t) {
    // A missing row or a Null value counts as zero, so the boxes read this way come up unchecked.
    return t && !NombreEnTete(*t).estNul();
}

// "integer": the whole text as a 16-bit integer.
std::int64_t entier(const std::optional<QString>& t) {
    // Without a value the result is 0, which the callers take as "off", or as Francs for the
    // currency.
    return t ? ConvertirEntier(*t, -32768, 32767) : 0;
}

// A check state read as an integer: 0, 1 or 2; any other text unchecked.
EtatCase etatCase(const std::optional<QString>& t) {
    if (!t) return 0;
    const std::optional<std::int64_t> n = LireEntier(*t);
    return (n && *n >= 0 && *n <= 2) ? static_cast<EtatCase>(*n) : EtatCase(0);
}

// An emitter number is written on 14 digits in the transmission files.
constexpr int kChiffresEmetteur = 14;

// 1 to 14 ASCII digits, blanks around ignored: a longer number or other
// digits ("１２３") would not fit the files' emitter field. Zero names no
// emitter: files sent under it would be nobody's.
bool estNombreEmetteur(const QString& texte) {
    const QString t = texte.trimmed();
    // Both tests are needed: "000" passes the digit check but is refused by the second, which
    // wants at least one digit other than zero.
    return !t.isEmpty() && EntierSaisiValide(t, kChiffresEmetteur) &&
           std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c != u'0'; });
}

// The old "00000000000000" mask: a number written on 14 digits, any other
// text unchanged.
QString masqueEmetteur(const QString& texte) {
    // " 123 " becomes "00000000000123". "0" comes back as "0", not as fourteen zeros, because zero
    // is not an emitter number; a caller that needs a valid number must still test the result.
    if (!estNombreEmetteur(texte)) return texte;
    return texte.trimmed().rightJustified(kChiffresEmetteur, u'0');
}

// "00 0 00000 0" of the professional's national number: nine characters,
// zeros on the left, a longer text cut to its first nine.
QString identifiantGroupe(const std::optional<QString>& valeur) {
    // Nine zeros are put in front and the last nine characters kept: "4567" gives "000004567",
    // shown as "00 0 00456 7". Without a value the result is "00 0 00000 0".
    QString n = QStringLiteral("000000000");
    if (valeur) n += valeur->trimmed().left(9);
    n = n.right(9);
    return n.left(2) + u' ' + n.mid(2, 1) + u' ' + n.mid(3, 5) + u' ' + n.mid(8, 1);
}

// The four fixed choices, then each installed printer once (its last
// occurrence), the system default selected.
ComboImprimantes ChargeListeImprimantes(const QString& imprimantes) {
    ComboImprimantes l;
    // libelles and reglages run in parallel: row i shows libelles[i] and is stored as reglages[i].
    // A choice added to one list must be added at the same place in the other.
    l.libelles = {QStringLiteral("Utiliser l'imprimante par défaut du système"),
                  QStringLiteral("Choisir l'imprimante au moment de l'impression"),
                  QStringLiteral("Choisir l'imprimante après pré-visualisation de l'impression"),
                  QStringLiteral("Imprimer dans un fichier (format au choix)")};
    // The empty text stands for the system default, which is also what LireImprimanteChoisie
    // returns when no row is selected.
    l.reglages = {QString(), QStringLiteral("?"), QStringLiteral("A"), QStringLiteral("FILE:")};
    QString reste = imprimantes;
    QString entree;
    while (ExtraireChamp(reste, entree, QString(kFinImprimante)) >= 0) {
        // At this point reste holds only the entries still to come, so an entry found there again
        // is skipped now and added later: A, B, A gives B then A.
        if (entree.isEmpty() || reste.contains(entree)) continue;
        // The label is the name before the separator, while the setting keeps the whole entry, so
        // that a stored choice can be compared with it as it stands.
        l.libelles << entree.section(kSeparateurImprimante, 0, 0);
        l.reglages << entree;
    }
    l.selection = 0;
    return l;
}

// Matches the stored setting against whole entries. A printer no longer in the list falls back to
// row 0, the system default, and the next successful saving then stores the empty text of that
// row.
void SelectionImprimante(ComboImprimantes& l, const QString& reglage) {
    const int i = static_cast<int>(l.reglages.indexOf(reglage));
    l.selection = i >= 0 ? i : 0;
}

// Builds one tab per professional situation and selects the one in force. It also sets Lab_NoPS,
// the billing number from which ChargerParametrage derives the emitter number, so it must run
// before that step.
void ChargerSituations(ContexteExecution& ctx, Parametrage& p, db::Recordset& table) {
    p.situations.clear();
    const QString titre = QStringLiteral("Lecture de la situation");
    db::Recordset rs;
    // This recordset only tells an unreadable table from an empty one, each having its own
    // message; the tabs themselves are filled from ChargerSituationsChoix.
    const db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseLocale, QStringLiteral("SITUATION_MEDECIN"), rs);
    if (e.echec()) {
        ctx.ihm().information(
            QStringLiteral("Impossible d'accéder à la table SITUATION_MEDECIN.\r\nErreur %1\r\n%2")
                .arg(e.numero)
                .arg(e.description),
            titre, Icone::Exclamation);
    } else if (rs.premier().echec() || !rs.courant()) {
        ctx.ihm().information(
            QStringLiteral(
                "Aucune situation n'est enregistrée dans la base.\r\nVeuillez lire la CPS pour y remédier."),
            titre, Icone::Exclamation);
    } else {
        for (const OngletSituation& o : ChargerSituationsChoix(ctx, kNbMaxSituations)) {
            OngletParametrage onglet;
            onglet.caption = QStringLiteral("Situation &") + QString::number(o.numero);
            onglet.Sav_No = QString::number(o.numero);
            onglet.Label_Tempo = o.noFacturation;
            onglet.grille = o.valeurs;
            p.situations << onglet;
        }
    }
    rs.fermer();
    // Read before the early return below, so that the row is created with "0" even when no
    // situation is recorded.
    const QString choisie =
        lire(ctx, table, C::SituationSelectionnee, QStringLiteral("0")).value_or(QString());

    p.DecalageOnglets = 0;
    // The GALSS tab is the fallback, kept when there is no situation or when none has the chosen
    // number.
    p.ongletSelectionne = kOngletGALSS;
    if (p.situations.isEmpty()) return;
    if (p.situations.size() > 1) p.DecalageOnglets = 300;
    p.SituationE = QStringLiteral("Situation d'exercice en cours : ") + choisie;
    for (int k = 0; k < p.situations.size(); ++k) {
        OngletParametrage& o = p.situations[k];
        // Compared as texts: "01" names no situation 1.
        o.grise = o.Sav_No != choisie;
        if (o.grise) continue;
        // The tab is selected by its position k in the list, not by its situation number: with
        // situations 2 and 3 and "3" chosen, k is 1.
        p.ongletSelectionne = k;
        p.Lab_NoPS = o.Label_Tempo;
        p.Lab_PS_Fact = QStringLiteral("N° de facturation : ") + o.Label_Tempo;
    }
    if (p.Lab_PS_Fact.trimmed().isEmpty()) p.ongletSelectionne = kOngletGALSS;
}

// Copies the reader's resource names and port settings for display. The loop has to come first,
// since the port fields of ctx.lecteur are read only after it has made its requests.
void ChargerLecteur(ContexteExecution& ctx, Parametrage& p) {
    // The first request chooses the reader and reads its GALSS.INI section.
    for (int i = 0; i < 3; ++i)
        p.Ressource[static_cast<std::size_t>(i)] = NomLADLecteur(ctx, i);
    p.VitLecteur = ctx.lecteur.VitessePortLecteur;
    p.PortLecteur = ctx.lecteur.TypePortLecteur + ctx.lecteur.NumeroPortLecteur;
    // The speed is a setting of serial ports; for a parallel port (LPT) it is hidden.
    p.VitesseVisible = ctx.lecteur.TypePortLecteur != u"LPT";
}

// Files whose emission date is still "00000000" count as not sent. When the query fails the answer
// is false, and ValiderParametrage then changes the network without its warning.
bool fichiersEnAttente(ContexteExecution& ctx) {
    db::Recordset rs;
    if (ctx.bases.BaseGroupe
            .ouvrirRequete(QStringLiteral("SELECT COUNT(*) FROM FICHIER_RSS WHERE \"Date Emission\" = ?"),
                           {QStringLiteral("00000000")}, rs)
            .echec())
        return false;
    return rs.courant() && rs.champ(0).entier() != 0;
}

// The counterpart of etatCase: the three check states are stored as "0", "1" or "2".
QString texteCase(EtatCase e) {
    return QString::number(e);
}

QString caseCochee(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The comparison is case-sensitive, so the callers put the type in capitals first. "TE" is
// accepted only in health centre mode, the mode in which the loading forces that type.
bool typeEmetteurValide(const QString& type, bool centreSante) {
    return type == u"TP" || type == u"SI" || (type == u"TE" && centreSante);
}

void refuserTypeEmetteur(ContexteExecution& ctx) {
    ctx.ihm().information(QStringLiteral("Valeur du Paramètre Incorrecte"),
                          QStringLiteral("Type émetteur fichier"));
}

// The value of one write, and whether its row must exist already.
struct Ecriture {
    CodeParametre code;
    QString valeur;
    // False for a row that must exist already: enregistrer skips the write when the row is missing
    // or the value exceeds 255 characters. True sends the value without these two tests.
    bool creee;
};

// Turns the window's state into the list of writes without touching the database. It checks
// nothing itself: ValiderParametrage must already have refused a network index outside kReseaux,
// since the lookup here has no fallback for it.
QList<Ecriture> ecritures(const Parametrage& p, bool ecrireMonnaie) {
    // Left, top and bottom margins, each followed by "|". ChargerParametrage takes them back in
    // this same order, so both places must change together.
    const QString marges = FormatMargeCerfa(p.MargeGaucheCerfa) + u'|' + FormatMargeCerfa(p.MargeHauteCerfa) +
                           u'|' + FormatMargeCerfa(p.MargeBasseCerfa) + u'|';
    // The receipts printer, combo 3, is emptied by the loading and therefore gives an empty text
    // here.
    QList<Ecriture> l = {
        {C::ReseauMessagerie, QString::number(kReseaux.at(static_cast<std::size_t>(p.fpComboReseau)).code),
         false},
        {C::DelaiChainage, p.txtDelaiCHN.trimmed(), true},
        {C::MedecinSNCF, texteCase(p.ChkAgreeSNCF), true},
        {C::AgreeRATP, texteCase(p.ChkAgreeRATP), true},
        {C::PartenaireMines, texteCase(p.ChkAgreeMines), true},
        {C::ImprimerRSPNoemie, texteCase(p.ChkImprimerRSP), true},
        {C::NePasFiltrerEntites, texteCase(p.ChkImprimeAllREF), true},
        {C::CPEMetAJourContexte, texteCase(p.ChkBaptiserContexte), true},
        {C::SansFonctionsTLA, texteCase(p.ChkRefusTLA), true},
        {C::ImprimanteQuittances, LireImprimanteChoisie(p, 0), true},
        {C::ImprimanteBordereaux, LireImprimanteChoisie(p, 1), true},
        {C::ImprimanteListes, LireImprimanteChoisie(p, 2), true},
        {C::ImprimanteRecettes, LireImprimanteChoisie(p, 3), true},
        {C::ImprimanteCerfa, LireImprimanteChoisie(p, 4), true},
        {C::ImprimerIdentificationPS, caseCochee(p.ImprimerIdPSCerfa), true},
        {C::MargesFeuilleDeSoins, marges, true},
    };
    // Outside health centre mode these three rows are not written, so whatever they hold is kept.
    if (p.CentreSanteActif)
        l << Ecriture{C::CategorieConventionnelle, p.txtCategorie, true}
          << Ecriture{C::StatutJuridique, p.txtStatut, true}
          << Ecriture{C::ModeTarifaire, p.txtModetarif, true};
    // A terminal type of -1, meaning no row selected, is stored as 0. The options that follow are
    // reduced to "1" or "0", with anything other than 1 counting as "0".
    l << Ecriture{C::TypeEmetteurFichier, p.TypeEm, false}
      << Ecriture{C::DossierPreparationFichiers, p.Chemin_Fichier, false}
      << Ecriture{C::AfficherErreursSSV, texteCase(p.Aff_Erreur), false}
      << Ecriture{C::QuittanceModeDegrade, p.EdTicketSFI, false}
      << Ecriture{C::ImpressionCerfaManuelle, p.EdTicketSFM, false}
      << Ecriture{C::TraceTransmission, texteCase(p.TraceConnex), false}
      << Ecriture{C::AccusesReception, texteCase(p.AvisDelivrance), false}
      << Ecriture{C::NumeroEmetteurFichier, p.NoEmFichier, false} << Ecriture{C::AdressePS1, p.Txad1, false}
      << Ecriture{C::AdressePS2, p.txad2, false} << Ecriture{C::VillePS, p.txville, false}
      << Ecriture{C::VillePS2, p.txvil2, false} << Ecriture{C::DernierNumeroFichier, p.tx_fich, false}
      << Ecriture{C::DernierNumeroLot, p.txlot, false}
      << Ecriture{C::ExtensionFichiersNoemie, p.etx_noemie, false}
      << Ecriture{C::TypeTerminalCarteBancaire, QString::number(p.CbTypeLecteur < 0 ? 0 : p.CbTypeLecteur),
                  true}
      << Ecriture{C::ListeActesInitiale, p.OptListeSel == 1 ? QStringLiteral("1") : QStringLiteral("0"), true}
      << Ecriture{C::EuroPartiel, p.optEuro == 1 ? QStringLiteral("1") : QStringLiteral("0"), true};
    // Written only when the currency was changed and the question about it was not cancelled;
    // otherwise the stored currency stays.
    if (ecrireMonnaie)
        l << Ecriture{C::MonnaieTarifs, p.optDevise == 1 ? QStringLiteral("1") : QStringLiteral("0"), true};
    return l;
}

// What refused the saving; a refusal already told needs no message.
struct Refus {
    db::Erreur erreur;
    // Set when ConversionTarifs has failed, since it has told the user itself. The erreur field is
    // then left at its default and must not be reported.
    bool signale = false;
};

// Writes the list in order through one open table and stops at the first error. It neither commits
// nor undoes anything: the caller owns the transaction and must cancel it when a Refus comes back.
// nullopt means that no write failed, even if some were skipped.
std::optional<Refus> enregistrer(ContexteExecution& ctx, const QList<Ecriture>& liste) {
    db::Recordset table;
    if (db::Erreur e = parametres::OuvrirParametres(ctx.bases, table); e.echec()) return Refus{e};
    for (const Ecriture& w : liste) {
        if (!w.creee) {
            // Rows the loading creates: one missing now is left missing.
            if (!parametres::ChercherParametre(ctx.bases, w.code, &table)) continue;
            // Too long for the row: the value stored stays.
            if (w.valeur.size() > 255) continue;
        }
        if (db::Erreur e = parametres::EnregistrerParametre(ctx.bases, w.code, w.valeur, {}, &table);
            e.echec())
            return Refus{e};
    }
    table.fermer();
    return std::nullopt;
}

} // namespace

// Flips the "print a receipt" flag of one payment mode and returns the new state. nullopt covers
// an unknown code as well as any database error, and in both cases nothing is changed. The row is
// read inside the write transaction, so the value being flipped is the one that transaction sees.
std::optional<bool> BasculerEditionQuittance(ContexteExecution& ctx, const QString& code) {
    db::Espace& espace = ctx.bases.espace;
    if (espace.commencerTransactionEcriture({&ctx.bases.BaseGroupe}).echec()) return std::nullopt;
    db::Recordset rs;
    db::Erreur e = db::chercherParCle(ctx.bases.BaseGroupe, QStringLiteral("Mode reglement"), {code}, rs);
    // The recordset is consulted only if the search itself succeeded; every later step depends on
    // this flag.
    const bool trouve = e.ok() && !rs.aucuneCorrespondance();
    // Any value other than 1 counts as off and turns to 1; 1 turns to 0.
    const bool imprimee = trouve && rs.champ(QStringLiteral("EditionQuittance")).entier() != 1;
    // From here e carries the first failure: each step runs only if the one before it succeeded,
    // and a failure falls through to the cancellation below.
    if (trouve) e = rs.modifier();
    if (trouve && e.ok()) e = rs.definir(QStringLiteral("EditionQuittance"), imprimee ? 1 : 0);
    if (trouve && e.ok()) e = rs.miseAJour();
    rs.fermer();
    if (trouve && e.ok()) e = espace.validerTransaction();
    // Reached for a code not found as well: the transaction was opened before the search and has
    // to be ended on this path too.
    if (!trouve || e.echec()) {
        espace.annulerTransaction();
        return std::nullopt;
    }
    return imprimee;
}

// Only the first letter counts, blanks and case aside: " oui" becomes "O" and "Non" becomes "N".
// An empty or other text is refused and left as typed. The degrade flag changes nothing but the
// title of the message.
bool EditionModeQuitte(ContexteExecution& ctx, QString& texte, bool degrade) {
    const QString lettre = texte.trimmed().left(1).toUpper();
    if (lettre == u"O" || lettre == u"N" || lettre == u"D") {
        texte = lettre;
        return true;
    }
    ctx.ihm().information(QStringLiteral("Entrez uniquement les valeurs O, N ou D"),
                          degrade ? QStringLiteral("Edition quittance en mode dégradé")
                                  : QStringLiteral("Edition imprimé Cerfa en mode manuel"),
                          Icone::Aucune);
    return false;
}

// One line per payment mode: code, label and "Oui" or "Non", separated by tabs. The flag is tested
// against 1 as in BasculerEditionQuittance, so the list and the toggle agree. A table that cannot
// be opened gives an empty list, and an error part-way gives the lines read so far.
QStringList ModesReglementQuittance(ContexteExecution& ctx) {
    QStringList lignes;
    db::Recordset rs;
    if (db::ouvrirSurCle(ctx.bases.BaseGroupe, QStringLiteral("Mode reglement"), rs).echec()) return lignes;
    for (db::Erreur e = rs.premier(); e.ok() && rs.courant(); e = rs.suivant())
        lignes << rs.champ(QStringLiteral("Code Mode reglement")).texte() + u'\t' +
                      rs.champ(QStringLiteral("Libellé Mode reglement")).texte() + u'\t' +
                      (rs.champ(QStringLiteral("EditionQuittance")).entier() == 1 ? QStringLiteral("Oui")
                                                                                  : QStringLiteral("Non"));
    return lignes;
}

void ExportAutonomeCoche(ContexteExecution& ctx, const Parametrage& p) {
    // Nothing is said before the window's first activation, so that a box ticked by the loading
    // raises no message.
    if (!p.FenetreActivee || !p.chkExpAsynch) return;
    if (FichierExiste(ctx.requete.RepApplication + QStringLiteral("exp_vorna.exe"))) return;
    ctx.ihm().information(
        QStringLiteral("Attention:\r\n"
                       "Cette option nécessite la présence du fichier exp_vorna.exe\r\n"
                       "dans le même dossier que Carvonel.exe.\r\n"
                       "\r\n"
                       "Votre système ne dispose pas du fichier requis, l'export vers VORNA\r\n"
                       "ne sera pas possible si vous cochez cette case.\r\n"),
        QStringLiteral("Paramètre d'export vers VORNA"));
}

// Returns false when no folder was chosen, and the folder held before is then kept.
bool ChoisirDossierExport(ContexteExecution& ctx, Parametrage& p) {
    const QString dossier = ChoisirRepertoire(ctx.ihm(), QStringLiteral("Dossier d'export :"));
    if (dossier.isEmpty()) return false;
    p.txtDossierExport = dossier;
    return true;
}

// Warns without refusing: the folder typed is kept, as it may be unavailable only for the moment.
// An empty box means no folder and passes silently.
void DossierExportQuitte(ContexteExecution& ctx, const Parametrage& p) {
    const QString dossier = p.txtDossierExport.trimmed();
    if (dossier.isEmpty() || FichierExiste(dossier)) return;
    ctx.ihm().information(
        QStringLiteral("Attention:\r\nLe dossier spécifié pour l'export n'existe pas, ou n'est "
                       "pas valide actuellement."),
        QStringLiteral("Export des paiements"));
}

QString LireImprimanteChoisie(const Parametrage& p, int combo) {
    const ComboImprimantes& l = p.fpCbListeImp.at(static_cast<std::size_t>(combo));
    // With nothing selected, or an empty list, the result is the empty text, the same setting as
    // the system default.
    if (l.selection < 0 || l.selection >= l.reglages.size()) return {};
    return l.reglages.at(l.selection);
}

// Fills the whole state from the settings table. Values that are Null, or missing without a
// default, leave the field as it was, so p should come in with its designed values. The order
// matters near the end: the situations give the billing number, from which the emitter number is
// then derived.
void ChargerParametrage(ContexteExecution& ctx, Parametrage& p) {
    p.FenetreActivee = p.ErreurChargement = p.FichiersEnAttente = p.TypeLecteurCharge = false;
    ChargerListesCentre(ctx, p);

    db::Recordset table;
    if (const db::Erreur e = parametres::OuvrirParametres(ctx.bases, table); e.echec()) {
        ctx.ihm().information(QStringLiteral("Impossible d'accéder à la table PARAMETRES.\r\nErreur %1\r\n%2")
                                  .arg(e.numero)
                                  .arg(e.description),
                              QStringLiteral("Lecture des paramètres"), Icone::Exclamation);
        // The rest of the loading is given up; PremiereActivationParametrage reads this flag and
        // returns false.
        p.ErreurChargement = true;
        return;
    }

    if (auto t = lire(ctx, table, C::TypeEmetteurFichier, QStringLiteral("TP"))) p.TypeEm = *t;
    p.CentreSanteActif = entier(lire(ctx, table, C::ModeCentreSante)) != 0;
    // Health centre mode overrides the stored type whatever it is, so this must follow the reading
    // of both rows.
    if (p.CentreSanteActif) p.TypeEm = QStringLiteral("TE");
    ChargerNumerosFacturation(ctx, p);
    ActiverParamCentreSante(ctx, p, p.CentreSanteActif);
    // Cleared after the calls that fill the list, so that only changes made from here on lead
    // ValiderParametrage to check and store the numbers.
    p.ListeNumFacModifiee = false;
    p.centre.NumFacturationCourant.clear();
    // Blanks are removed before the cut, so they do not use up the allowed length: " ab1" limited
    // to 2 gives "AB", not "A".
    const auto code = [&](CodeParametre c, int longueur) {
        return MajusculesSansAccents(lire(ctx, table, c).value_or(QString())).trimmed().left(longueur);
    };
    p.txtCategorie = code(C::CategorieConventionnelle, 3);
    p.txtStatut = code(C::StatutJuridique, 2);
    p.txtModetarif = code(C::ModeTarifaire, 2);

    p.Delai = QStringLiteral("2");
    if (auto t = lire(ctx, table, C::DelaiChainage)) p.txtDelaiCHN = QString::number(ValEntier(*t));
    p.chkExpAsynch = entier(lire(ctx, table, C::ExportPaiementsAutonome)) != 0;
    // These boxes come up checked for any number other than zero, so a stored "2" shows as 1 and
    // is saved back as "1".
    p.ChkAgreeSNCF = nombreNonNul(lire(ctx, table, C::MedecinSNCF)) ? 1 : 0;
    p.ChkAgreeRATP = nombreNonNul(lire(ctx, table, C::AgreeRATP)) ? 1 : 0;
    p.ChkAgreeMines = nombreNonNul(lire(ctx, table, C::PartenaireMines)) ? 1 : 0;
    p.ChkRefusTLA = nombreNonNul(lire(ctx, table, C::SansFonctionsTLA)) ? 1 : 0;
    // Once refused, the portable-reader functions cannot be asked back here.
    p.ChkRefusTLAActif = p.ChkRefusTLA == 0;
    p.OptListeSel = nombreNonNul(lire(ctx, table, C::ListeActesInitiale)) ? 1 : 0;
    p.EuroComplet = entier(lire(ctx, table, C::EuroPartiel)) != 0;
    // The reference that ValiderParametrage compares with the final choice; anything but an exact
    // 1 means Francs.
    p.MonnaieInitiale = entier(lire(ctx, table, C::MonnaieTarifs)) == 1 ? 1 : 0;
    p.optDevise = p.MonnaieInitiale;
    // Here only an exact 1 checks the box: a stored "2" leaves it unchecked, where nombreNonNul
    // above would have checked it.
    p.ChkImprimerRSP = entier(lire(ctx, table, C::ImprimerRSPNoemie)) == 1 ? 1 : 0;
    p.ChkImprimeAllREF = entier(lire(ctx, table, C::NePasFiltrerEntites)) == 1 ? 1 : 0;
    p.ChkBaptiserContexte = entier(lire(ctx, table, C::CPEMetAJourContexte)) == 1 ? 1 : 0;

    // The Euro options by today's date.
    if (EuroObligatoire(ctx.horloge)) {
        // This block decides which choices are open and sets the Euro option, but it leaves
        // optDevise as stored: tariffs still in Francs stay shown as such until the user changes
        // them.
        p.optDeviseFrancActif = false;
        p.optDeviseEuroActif = true;
        p.optEuro = 1;
        p.optEuroActif = false;
    } else if (EuroAutoriseAujourdhui(ctx.horloge)) {
        p.optDeviseFrancActif = true;
        p.optDeviseEuroActif = false;
        // Only in this period does the stored option count; before and after it the date alone
        // decides.
        p.optEuro = p.EuroComplet ? 1 : 0;
        p.optEuroActif = true;
    } else {
        p.optDeviseFrancActif = true;
        p.optDeviseEuroActif = false;
        // The stored option is ignored here, and a saving made in this state writes it back as
        // "0".
        p.optEuro = 0;
        p.optEuroActif = false;
    }

    // The network: only a code of the list, written exactly, selects a row.
    p.fpComboReseau = 0;
    if (auto t = lire(ctx, table, C::ReseauMessagerie, QStringLiteral("1"))) {
        // -1 stands for a stored code that is not in the list. No row is then selected, so
        // ValiderParametrage refuses until the user picks a network, and that pick raises no
        // warning about waiting files.
        p.ReseauInitial = -1;
        p.fpComboReseau = -1;
        for (std::size_t i = 0; i < kReseaux.size(); ++i)
            if (*t == QString::number(kReseaux.at(i).code)) {
                p.ReseauInitial = kReseaux.at(i).code;
                p.fpComboReseau = static_cast<int>(i);
            }
    }
    const std::optional<QString> marquer = lire(ctx, table, C::ConfirmerMarquagePaiements);
    // Checked unless the setting says otherwise: a missing, Null or empty value gives 1, and "0"
    // gives 0.
    p.ChkMarquerPmts = (marquer && !marquer->isEmpty() && NombreEnTete(*marquer).estNul()) ? 0 : 1;

    const QString imprimantes = ListeImprimantes();
    // Pairs each combo's position with its setting. Position 3, the receipts printer, is left out
    // and emptied below.
    const std::array<std::pair<int, CodeParametre>, 4> combos = {{{0, C::ImprimanteQuittances},
                                                                  {1, C::ImprimanteBordereaux},
                                                                  {2, C::ImprimanteListes},
                                                                  {4, C::ImprimanteCerfa}}};
    for (const auto& [i, c] : combos) {
        ComboImprimantes& l = p.fpCbListeImp.at(static_cast<std::size_t>(i));
        l = ChargeListeImprimantes(imprimantes);
        SelectionImprimante(l, lire(ctx, table, c).value_or(QString()));
    }
    // Receipts management stays off in this program: no receipts printer.
    p.ImprimanteRecettesVisible = false;
    p.fpCbListeImp[3] = {};
    p.ImprimerIdPSCerfa = nombreNonNul(lire(ctx, table, C::ImprimerIdentificationPS));
    QString marges = lire(ctx, table, C::MargesFeuilleDeSoins).value_or(QString());
    // Each pass takes one field off the front of the text, in the order ecritures wrote them. The
    // field is declared inside the loop, so a text with too few fields does not hand one margin's
    // value to the next.
    for (std::int64_t* m : {&p.MargeGaucheCerfa, &p.MargeHauteCerfa, &p.MargeBasseCerfa}) {
        QString champ;
        ExtraireChamp(marges, champ, QStringLiteral("|"));
        *m = LireMargeCerfa(champ);
    }

    // Taken once at loading: files prepared while the window is open do not change the answer
    // ValiderParametrage uses.
    p.FichiersEnAttente = fichiersEnAttente(ctx);

    // The defaults given in these reads also create the missing rows. The saving needs that,
    // because enregistrer skips several of these settings when their row does not exist.
    if (auto t = lire(ctx, table, C::NumeroEmetteurFichier, QString())) p.NoEmFichier = *t;
    if (auto t = lire(ctx, table, C::QuittanceModeDegrade, QStringLiteral("D"))) p.EdTicketSFI = *t;
    if (auto t = lire(ctx, table, C::ImpressionCerfaManuelle, QStringLiteral("D"))) p.EdTicketSFM = *t;
    p.AvisDelivrance = etatCase(lire(ctx, table, C::AccusesReception, QStringLiteral("0")));
    p.Aff_Erreur = etatCase(lire(ctx, table, C::AfficherErreursSSV));
    p.TraceConnex = etatCase(lire(ctx, table, C::TraceTransmission, QStringLiteral("0")));
    if (auto t = lire(ctx, table, C::DossierPreparationFichiers, QString())) p.Chemin_Fichier = *t;
    p.txident = identifiantGroupe(lire(ctx, table, C::NumeroPS, QString()));
    ChargerLecteur(ctx, p);
    if (auto t = lire(ctx, table, C::TypeCartePS, QString())) p.Type_Carte = *t;

    // Identity and counters.
    if (auto t = lire(ctx, table, C::TypeIdentificationPS, QString()))
        p.Type_Ident = *t + QStringLiteral(" :");
    // Ties each setting to its text box. The name is loaded but is not among the writes of
    // ecritures; the four address lines are.
    const std::array<std::pair<CodeParametre, QString*>, 5> identite = {{{C::NomPS, &p.tx_nom},
                                                                         {C::AdressePS1, &p.Txad1},
                                                                         {C::AdressePS2, &p.txad2},
                                                                         {C::VillePS, &p.txville},
                                                                         {C::VillePS2, &p.txvil2}}};
    for (const auto& [c, champ] : identite)
        if (auto t = lire(ctx, table, c, QString())) *champ = *t;
    if (auto t = lire(ctx, table, C::DernierNumeroFichier, QStringLiteral("000"))) p.tx_fich = *t;
    if (auto t = lire(ctx, table, C::DernierNumeroLot, QStringLiteral("000"))) p.txlot = *t;
    if (auto t = lire(ctx, table, C::ExtensionFichiersNoemie, QString())) p.etx_noemie = *t;

    // Kept false while the type is being set, so that TypeLecteurChoisi does not show its card
    // terminal warning for a value coming from the settings.
    p.TypeLecteurCharge = false;
    const std::int16_t typeLecteur =
        parametres::LireParametreEntier(ctx.bases, C::TypeTerminalCarteBancaire, &table);
    // Only types 0 to 2 have a row; any other value selects none, and a later saving stores it as
    // 0.
    p.CbTypeLecteur = (typeLecteur >= 0 && typeLecteur <= 2) ? typeLecteur : -1;
    p.TypeLecteurCharge = true;

    // Must run while the settings table is still open, as it reads the chosen situation from it,
    // and before the test below, which needs Lab_NoPS.
    ChargerSituations(ctx, p, table);
    table.fermer();

    // For "TP" and "TE" the emitter is the professional or centre itself: the billing number,
    // padded to 14 digits, replaces the stored one and the box is locked. For "SI" the stored
    // number stays.
    if (p.TypeEm == u"TP" || p.TypeEm == u"TE") {
        p.NoEmFichier = masqueEmetteur(p.Lab_NoPS);
        p.NoEmFichierVerrouille = true;
    }
    // Remembered so that TypeEmetteurQuitte can put it back when the type becomes "SI".
    p.NoEmetteurSaisi = p.NoEmFichier;
}

// Acts on the first activation only; later ones return true at once. False means that the loading
// failed. A missing or damaged GALSS.INI is reported and disables its button, but the window
// remains usable and the result is true.
bool PremiereActivationParametrage(ContexteExecution& ctx, Parametrage& p) {
    if (p.FenetreActivee) return true;
    p.FenetreActivee = true;
    if (p.ErreurChargement) return false;
    if (ctx.lecteur.ConfigGALSS[0] >= 1) return true;
    p.BoutonGALSSActif = false;
    // No path means the file was not found; a path together with the unusable configuration tested
    // above means its content is at fault.
    const QString etat = CheminGalssIni(ctx.requete).isEmpty() ? QStringLiteral("GALSS.INI est absent.")
                                                               : QStringLiteral("GALSS.INI est endommagé.");
    ctx.ihm().information(QStringLiteral("Attention :\r\nLe fichier ") + ctx.requete.RepWindows + etat,
                          QStringLiteral("Lecture de GALSS.INI"), Icone::Exclamation);
    return true;
}

// Checks the type when its box is left and adjusts the number beside it. With a refused type the
// number and its lock stay as they were; only the capitals have been applied to the text.
bool TypeEmetteurQuitte(ContexteExecution& ctx, Parametrage& p) {
    if (p.TypeEmVerrouille) return true;
    p.TypeEm = p.TypeEm.toUpper();
    if (!typeEmetteurValide(p.TypeEm, p.CentreSanteActif)) {
        refuserTypeEmetteur(ctx);
        return false;
    }
    if (p.TypeEm == u"SI") {
        // Going from "SI" to "TP" and back brings the number last accepted by NoEmetteurQuitte,
        // not the billing number shown in between.
        p.NoEmFichier = p.NoEmetteurSaisi;
        p.NoEmFichierVerrouille = false;
    } else {
        p.NoEmFichier = masqueEmetteur(p.Lab_NoPS);
        p.NoEmFichierVerrouille = true;
    }
    return true;
}

namespace {
// A box of the transmission settings holding no fit value, named by its
// label.
void refuserValeur(ContexteExecution& ctx, const QString& libelle) {
    ctx.ihm().information(QStringLiteral("Valeur du paramètre incorrecte"), libelle);
}
void refuserNoEmetteur(ContexteExecution& ctx) {
    refuserValeur(ctx, QStringLiteral("Numéro émetteur"));
}
} // namespace

// A locked number is derived, not typed, so there is nothing to check. Otherwise the text is
// padded first and tested afterwards: " 42" becomes "00000000000042" and passes, while an unfit
// text stays as typed for the user to correct.
bool NoEmetteurQuitte(ContexteExecution& ctx, Parametrage& p) {
    if (p.NoEmFichierVerrouille) return true;
    p.NoEmFichier = masqueEmetteur(p.NoEmFichier);
    if (!estNombreEmetteur(p.NoEmFichier)) {
        refuserNoEmetteur(ctx);
        return false;
    }
    p.NoEmetteurSaisi = p.NoEmFichier;
    return true;
}

// Used again by ValiderParametrage, so that a delay is checked even if the user confirms without
// having left its box.
bool ControlerDelaiChainage(ContexteExecution& ctx, const QString& texte) {
    if (EntierSaisiValide(texte, kChiffresDelaiChainage)) return true;
    refuserValeur(ctx, QStringLiteral("Délai chaînage (en secondes)"));
    return false;
}

void TypeLecteurChoisi(ContexteExecution& ctx, const Parametrage& p) {
    // Type 0 and "no row" (-1) raise no warning, nor does the selection made by the loading.
    if (p.CbTypeLecteur <= 0 || !p.TypeLecteurCharge) return;
    ctx.ihm().information(
        QStringLiteral(
            "ATTENTION:\r\nPour être opérationnelle, la gestion Carte Bancaire nécessite :\r\n\r\n"
            " 1- une installation spécifique, fonction du lecteur utilisé\r\n"
            "    (programme lecteur multi-application, librairies ou exécutables monétiques, etc..)\r\n"
            " 2- une initialisation préalable des fonctions monétiques\r\n"
            "    (saisie de vos code banque, code commerçant, etc..).\r\n\r\n"
            "Les fonctionnalités CB seront inopérantes, si ce paramétrage spécifique\r\n"
            "n'est pas effectué."),
        QStringLiteral("Gestion Carte Bancaire"));
}

// Only tells the user. The choice becomes lasting through the loading, which disables the box once
// the stored setting is on.
void RefusTLACoche(ContexteExecution& ctx, const Parametrage& p) {
    if (p.ChkRefusTLA != 1) return;
    ctx.ihm().information(QStringLiteral("La Validation de ce Paramétrage concernant la non-Utilisation des "
                                         "Fonctionalités TLA est Définitif et Irréversible !"),
                          QStringLiteral("Attention, Note importante"));
}

// Works in three stages: checks that refuse, questions to the user, then the writes. Nothing is
// stored before the last stage, so each earlier return leaves the database untouched. The result
// tells the window which box to go back to, or Refusee for a refusal without a box of its own, a
// failed write included.
IssueParametrage ValiderParametrage(ContexteExecution& ctx, Parametrage& p,
                                    const std::function<void()>& ongletReseau) {
    const QString titreReseau = QStringLiteral("Paramétrage Messagerie");
    // The type may have been changed without its box being left, so it is put in capitals and
    // checked again here.
    p.TypeEm = p.TypeEm.toUpper();
    if (!typeEmetteurValide(p.TypeEm, p.CentreSanteActif)) {
        refuserTypeEmetteur(ctx);
        return IssueParametrage::TypeEmetteurRefuse;
    }
    // The number typed for "SI" goes into the transmission files: what
    // leaving its box refuses is refused here too. A blank one is kept:
    // the settings may hold none yet.
    if (p.TypeEm == u"SI" && !p.NoEmFichier.trimmed().isEmpty() && !estNombreEmetteur(p.NoEmFichier)) {
        refuserNoEmetteur(ctx);
        return IssueParametrage::NoEmetteurRefuse;
    }
    if (!ControlerDelaiChainage(ctx, p.txtDelaiCHN)) return IssueParametrage::DelaiChainageRefuse;
    if (p.fpComboReseau < 0 || p.fpComboReseau >= static_cast<int>(kReseaux.size())) {
        // The callback is optional; when given, it runs before the message, so the network tab can
        // be in view while the user reads it.
        if (ongletReseau) ongletReseau();
        ctx.ihm().information(QStringLiteral("Le Réseau de messagerie à utiliser n'est pas spécifié.\r\n"),
                              titreReseau);
        return IssueParametrage::ReseauAbsent;
    }
    const std::int32_t reseau = kReseaux.at(static_cast<std::size_t>(p.fpComboReseau)).code;
    // The warning needs all three: an initial network known from the list, a different one chosen
    // now, and files still waiting to be sent.
    if (p.ReseauInitial != -1 && reseau != p.ReseauInitial && p.FichiersEnAttente) {
        const dialogues::Reponse r = ctx.ihm().message(
            {QStringLiteral("\r\nATTENTION : Il vous reste des fichiers à transmettre.\r\n\r\n"
                            "Il est déconseillé de changer le mode de transmission\r\n"
                            "tant que ces fichiers n'auront pas été transmis \r\n"
                            "(risque de perte des fichiers).\r\n\r\n"
                            "Voulez vous vraiment changer le mode de transmission ?"),
             titreReseau, Icone::Question, dialogues::Boutons::OuiNon, 0});
        if (r != dialogues::Reponse::Oui) {
            // On refusal the combo goes back to the initial network, so that confirming again does
            // not ask the same question.
            for (std::size_t i = 0; i < kReseaux.size(); ++i)
                if (kReseaux.at(i).code == p.ReseauInitial) p.fpComboReseau = static_cast<int>(i);
            return IssueParametrage::Refusee;
        }
    }
    if (p.CentreSanteActif && p.txtCategorie.isEmpty()) {
        ctx.ihm().information(
            QStringLiteral("Attention:\r\nLa saisie de la catégorie du centre de santé est obligatoire."),
            QStringLiteral("Saisie incomplète"), Icone::Exclamation);
        return IssueParametrage::Refusee;
    }
    // The combos of the number shown reach the list before it is checked.
    const bool enregistrerNumeros = p.CentreSanteActif && p.ListeNumFacChargee && p.ListeNumFacModifiee;
    // The list is checked and stored only in health centre mode, once loaded and when changed;
    // otherwise its stored rows are left alone.
    if (enregistrerNumeros) {
        SelectionNumFac(ctx, p, p.centre.ligneNumFac);
        if (!VerifierListeInfosConv(ctx, p)) return IssueParametrage::Refusee;
    }

    // The currency question comes before anything is stored; its Cancel
    // keeps the currency and stores the rest.
    const int monnaie = p.optDevise == 1 ? 1 : 0;
    // Yes sets both flags: the currency is stored and the tariffs converted. No stores the
    // currency and leaves the amounts as they are. Cancel sets neither, and the other settings are
    // still saved.
    bool ecrireMonnaie = false;
    bool convertir = false;
    if (monnaie != p.MonnaieInitiale) {
        const dialogues::Reponse r = ctx.ihm().message(
            {QStringLiteral("Voulez vous que les tarifs actuels soient convertis en ") +
                 (monnaie == 1 ? QStringLiteral("Euros") : QStringLiteral("Francs")) +
                 QStringLiteral(
                     " ?\r\n\r\nATTENTION:\r\n"
                     "La conversion des tarifs peut entraîner des problèmes d'arrondis.\r\n"
                     "De plus, certains montants ne sont pas convertis (Ex: éventuels montants de\r\n"
                     "règles de calcul AMC, dépassement enregistré dans une cotation prédéfinie, etc..).\r\n"
                     "Il est impératif de procéder à une vérification de tous vos tarifs, une fois la\r\n"
                     "conversion effectuée. Si les montants ne correspondent plus aux tarifs officiels,\r\n"
                     "vous vous exposez au rejet de vos FSE, par les caisses d'assurance maladie.\r\n"),
             QStringLiteral("Changement de monnaie des tarifs"), Icone::Question,
             dialogues::Boutons::OuiNonAnnuler, 0});
        ecrireMonnaie = r != dialogues::Reponse::Annuler;
        convertir = r == dialogues::Reponse::Oui;
    }

    // Everything in one transaction: a write refused part-way stores nothing.
    db::Espace& espace = ctx.bases.espace;
    QList<const db::Base*> ecrites = {&ctx.bases.BaseLocale};
    // The group base joins the transaction from its start when tariffs are to be converted:
    // ConversionTarifs relies on the write lock being held before it looks whether they are
    // converted already.
    if (convertir) ecrites << &ctx.bases.BaseGroupe;
    std::optional<Refus> refus;
    if (db::Erreur e = espace.commencerTransactionEcriture(ecrites); e.echec()) {
        refus = Refus{e};
    } else {
        refus = enregistrer(ctx, ecritures(p, ecrireMonnaie));
        // Its own failures are told by the storing of the list.
        if (!refus && enregistrerNumeros) EnregistreGrilleInfosConv(ctx, p.centre.fpListNumFac);
        // Comes last, so that no amount is converted if an earlier write failed. DejaConvertis is
        // not a refusal: the workstation's currency setting is still committed, without a second
        // conversion.
        if (!refus && convertir) {
            dialogues::definirPointeur(dialogues::Pointeur::Sablier);
            const IssueConversion c = ConversionTarifs(ctx, monnaie);
            // The normal pointer comes back before the result is examined, so it is restored on
            // failure as well.
            dialogues::definirPointeur(dialogues::Pointeur::Defaut);
            if (c == IssueConversion::Echec) refus = Refus{{}, true};
        }
        if (!refus)
            if (db::Erreur v = espace.validerTransaction(true); v.echec()) refus = Refus{v};
        // Covers a refused write, a failed conversion and a failed commit alike. It sits inside
        // the else branch because a transaction that could not be started has nothing to undo.
        if (refus) espace.annulerTransaction();
    }
    if (!refus) return IssueParametrage::Enregistree;
    // Skipped when ConversionTarifs has already shown its own message, so the user does not get
    // two for one failure.
    if (!refus->signale) {
        // The engine's reason goes to the trace; the box says what the user meets.
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("PARAMETRES non mis à jour : erreur %1 %2")
                        .arg(refus->erreur.numero)
                        .arg(refus->erreur.description));
        ctx.ihm().information(QStringLiteral("Impossible de mettre à jour la table 'PARAMETRES'."),
                              QStringLiteral("Actualisation des paramètres"), Icone::Exclamation);
    }
    return IssueParametrage::Refusee;
}
