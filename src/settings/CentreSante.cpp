/*
 * Keeps the health centre's billing numbers and their four codes as TAB-separated rows, and edits
 * one row at a time through four combos. The combos are a working copy: SelectionNumFac() first
 * writes them into the row of NumFacturationCourant, then loads the row asked for. The combos
 * depend on each other, the discipline filling the conventions and the convention filling the
 * tariff zones, so codes are restored in that order. ChargerListesCentre() and
 * ChargerNumerosFacturation() fill the lists, and MajEtatConventionNumFac() refreshes what may be
 * edited whenever the selected row or the mode changes.
 */
#include "settings/CentreSante.h"

#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Specialite.h"
#include "common/ZonesTarifaires.h"
#include "foundation/Cles.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/SituationsPS.h"
#include "identification/SpecialitesPS.h"
#include "settings/Parametrage.h"

namespace {

using dialogues::Icone;

constexpr int kColonnes = 5;

// Brings a row to exactly kColonnes columns, padding with empty ones and cutting extra ones; a
// lone number becomes that number followed by four TABs.
QString ligneDe(const QStringList& colonnes) {
    QStringList c = colonnes;
    while (c.size() < kColonnes)
        c << QString();
    return c.mid(0, kColonnes).join(u'\t');
}

void definirColonne(QString& ligne, int colonne, const QString& valeur) {
    QStringList c = ligne.split(u'\t');
    // Padding first keeps c[colonne] within the list when the row is short.
    while (c.size() < kColonnes)
        c << QString();
    c[colonne] = valeur;
    ligne = ligneDe(c);
}

int ligneDuNumero(const CentreSante& c, const QString& numero) {
    for (int i = 0; i < c.fpListNumFac.size(); ++i)
        if (ColonneNumFac(c.fpListNumFac.at(i), 0) == numero) return i;
    return -1;
}

// The leading number of a column written on `chiffres` digits.
QString codeSur(const QString& colonne, int chiffres) {
    // choisirCode() compares text, so a stored "1" must become "01" to match a row whose code has
    // two digits.
    return FormatZeros(ValEntier(colonne), chiffres);
}

} // namespace

QString ComboCodes::code() const {
    if (selection < 0 || selection >= lignes.size()) return {};
    return lignes.at(selection).section(u'\t', 0, 0);
}

void ComboCodes::choisirCode(const QString& code) {
    // Cleared first, so an unknown code leaves no row selected instead of the former one.
    selection = -1;
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).section(u'\t', 0, 0) == code) {
            selection = i;
            return;
        }
}

QString ColonneNumFac(const QString& ligne, int colonne) {
    return ligne.section(u'\t', colonne, colonne);
}

void ChargerListesCentre(ContexteExecution& ctx, Parametrage& p) {
    CentreSante& c = p.centre;
    c.fpCbSpecialite = {};
    ChargeListeSpecialites(ctx, c.fpCbSpecialite.lignes);
    c.SpecialiteCentre = -1;
    c.fpCbIK = {};
    ChargeListeTable(ctx, c.fpCbIK.lignes, QStringLiteral("Code Zone IK"),
                     QStringLiteral("Lecture des codes IK"));
}

void ChargerNumerosFacturation(ContexteExecution& ctx, Parametrage& p) {
    CentreSante& c = p.centre;
    c.fpListNumFac.clear();
    c.ligneNumFac = -1;
    // Set before the early return, so outside health-centre mode the list stays disabled in
    // ActiverParamCentreSante().
    p.ListeNumFacChargee = false;
    if (!p.CentreSanteActif) return;
    QStringList grille;
    // -1 is the failed read; a table read without rows still counts as loaded, so a first number
    // can be added.
    p.ListeNumFacChargee = ChargeGrilleInfosConv(ctx, grille) != -1;
    for (const QString& ligne : grille)
        c.fpListNumFac << ligneDe(ligne.split(u'\t'));
}

void MajEtatConventionNumFac(Parametrage& p) {
    p.centre.conventionActive = p.centre.ligneNumFac >= 0 && p.CentreSanteActif;
}

void ActiverParamCentreSante(ContexteExecution& ctx, Parametrage& p, bool actif) {
    p.ListeNumFacModifiee = true;
    p.TypeEmVerrouille = actif;
    // Before the window is activated the emitter type is only locked or unlocked, not checked.
    if (p.FenetreActivee) TypeEmetteurQuitte(ctx, p);
    CentreSante& c = p.centre;
    c.champsActifs = actif;
    // A list that could not be read stays closed, and "&Nouveau" with it, even in health-centre
    // mode.
    c.listeActive = actif && p.ListeNumFacChargee;
    c.btNouveauActif = c.listeActive;
    // This reads p.CentreSanteActif and not `actif`, so the caller must have set that flag to the
    // new mode beforehand.
    MajEtatConventionNumFac(p);
}

void SelectionNumFac(ContexteExecution& ctx, Parametrage& p, int ligne) {
    CentreSante& c = p.centre;
    p.ListeNumFacModifiee = true;
    // The row is found again by its number, not by ligneNumFac, and is written before the combos
    // are reloaded. Choosing the same row twice therefore reads back the codes just stored.
    if (!c.NumFacturationCourant.isEmpty()) {
        const int i = ligneDuNumero(c, c.NumFacturationCourant);
        if (i >= 0) {
            QString& l = c.fpListNumFac[i];
            definirColonne(l, 1, c.fpCbSpecialite.code());
            definirColonne(l, 2, c.fpCbConvention.code());
            definirColonne(l, 3, c.fpCbZoneTar.code());
            definirColonne(l, 4, c.fpCbIK.code());
        }
    }
    // A row outside the list ends the work after the storing: the selected row and the combos stay
    // as they are.
    if (ligne >= 0 && ligne < c.fpListNumFac.size()) {
        c.ligneNumFac = ligne;
        const QString l = c.fpListNumFac.at(ligne);
        c.NumFacturationCourant = ColonneNumFac(l, 0);
        // The discipline fills the conventions, the convention the zones,
        // before their own codes are looked for.
        const QString specialite = ColonneNumFac(l, 1);
        // Forgetting SpecialiteCentre as well makes the next discipline chosen rebuild the
        // conventions and zones, whatever its family.
        if (specialite.isEmpty()) {
            c.fpCbSpecialite.selection = -1;
            c.SpecialiteCentre = -1;
        } else {
            c.fpCbSpecialite.choisirCode(codeSur(specialite, 2));
            SelectionSpecialite(ctx, p, c.fpCbSpecialite.selection);
        }
        const QString convention = ColonneNumFac(l, 2);
        if (convention.isEmpty()) {
            c.fpCbConvention.selection = -1;
        } else {
            c.fpCbConvention.choisirCode(codeSur(convention, 1));
            // Rebuilds the zones and drops the zone selected, which is why the zone code is looked
            // up only after this call.
            SelectionConvention(ctx, p, c.fpCbConvention.selection);
        }
        const QString zone = ColonneNumFac(l, 3);
        if (zone.isEmpty())
            c.fpCbZoneTar.selection = -1;
        else
            c.fpCbZoneTar.choisirCode(codeSur(zone, 2));
        const QString ik = ColonneNumFac(l, 4);
        if (ik.isEmpty())
            c.fpCbIK.selection = -1;
        else
            c.fpCbIK.choisirCode(codeSur(ik, 2));
    }
    MajEtatConventionNumFac(p);
}

void SelectionSpecialite(ContexteExecution& ctx, Parametrage& p, int ligne) {
    CentreSante& c = p.centre;
    if (ligne < 0 || ligne >= c.fpCbSpecialite.lignes.size()) {
        c.fpCbSpecialite.selection = -1;
        return;
    }
    c.fpCbSpecialite.selection = ligne;
    const auto code = static_cast<std::int32_t>(ValEntier(c.fpCbSpecialite.code()));
    // The message only informs: an unmanaged discipline is still selected and its lists are still
    // filled.
    if (!SpecialiteGeree(static_cast<std::int16_t>(code)))
        ctx.ihm().information(QStringLiteral("Spécialité de professionnel de santé (%1) non gérée par cette "
                                             "librairie.")
                                  .arg(code),
                              QStringLiteral("Librairie de Fonctions SESAM/VORARA"), Icone::Information);
    // Within one family the conventions, the zones and their selections are kept, and
    // SpecialiteCentre keeps the earlier code of that family. The row still gets the new code, as
    // it is taken from the combo.
    if (c.SpecialiteCentre >= 0 && FamillePS(code) == FamillePS(c.SpecialiteCentre)) return;
    c.SpecialiteCentre = code;
    c.fpCbConvention = {};
    c.fpCbConvention.lignes << QStringLiteral("1\tConventionné - Salarié d'un centre de santé");
    // The single convention is chosen at once, which in turn fills the zones; the user then has
    // the tariff zone left to pick again.
    SelectionConvention(ctx, p, 0);
}

void SelectionConvention(ContexteExecution& ctx, Parametrage& p, int ligne) {
    CentreSante& c = p.centre;
    if (ligne < 0 || ligne >= c.fpCbConvention.lignes.size()) {
        c.fpCbConvention.selection = -1;
        return;
    }
    c.fpCbConvention.selection = ligne;
    // The salaried zones of the family, whatever the code chosen, then the
    // zone "not significant" a health centre bills under (the dictionary
    // may hold no salaried zone at all).
    c.fpCbZoneTar = {};
    ChargeListeZonesTarifaires(ctx.bases, ctx.ihm(), c.fpCbZoneTar.lignes, QStringLiteral("9"),
                               c.SpecialiteCentre);
    c.fpCbZoneTar.lignes << QStringLiteral("99\tNon Significatif (CS)");
}

void SelectionZoneTarifaire(Parametrage& p, int ligne) {
    // A row past the end counts as none; -1 passes through unchanged.
    p.centre.fpCbZoneTar.selection = ligne < p.centre.fpCbZoneTar.lignes.size() ? ligne : -1;
}

void SelectionZoneIK(Parametrage& p, int ligne) {
    p.centre.fpCbIK.selection = ligne < p.centre.fpCbIK.lignes.size() ? ligne : -1;
}

bool NouveauNumFac(ContexteExecution& ctx, Parametrage& p) {
    ChargerSaisieInfo(ctx.communs);
    ChampsSaisieInfo& s = ctx.communs.saisieInfo;
    s.sTitreFen = QStringLiteral("Saisie du N° de facturation");
    s.sTitrezone = QStringLiteral("N° de facturation (9 chiffres) :");
    s.iNbCaracteresMaxi = 9;
    s.bChiffresSeulement = true;
    const QString n = MontrerSaisieInfo(ctx.communs).trimmed().toUpper();
    if (n.isEmpty()) return false;
    const QString debut = QStringLiteral("Le N° de facturation saisi (") + n;
    QString refus;
    // The tests run from the coarsest to the finest and the first failure gives the message. The
    // length comes first because the key test splits the number into eight digits and a ninth, the
    // Luhn key of the others.
    if (n.size() != 9)
        refus = debut + QStringLiteral(") n'est pas complet");
    else if (CleLuhn(n.left(8)).isEmpty() || CleLuhn(n.left(8)) != n.mid(8, 1))
        refus = debut + QStringLiteral(") n'est pas valide");
    else if (!EstNumeroCentreSante(n))
        refus = debut + QStringLiteral(") ne correspond pas \r\nà une activité salariée en Centre de santé.");
    else if (ligneDuNumero(p.centre, n) >= 0)
        refus = QStringLiteral("Le N° de facturation saisi existe déjà");
    if (!refus.isEmpty()) {
        ctx.ihm().information(refus, QStringLiteral("Saisie incorrecte"), Icone::Exclamation);
        return false;
    }
    p.centre.fpListNumFac << ligneDe({n});
    // Selecting the new last row stores the combos into the previous number, then empties them, as
    // the new row has no codes yet.
    SelectionNumFac(ctx, p, static_cast<int>(p.centre.fpListNumFac.size()) - 1);
    return true;
}

bool SupprimerNumFac(ContexteExecution& ctx, Parametrage& p) {
    CentreSante& c = p.centre;
    if (c.ligneNumFac < 0 || c.ligneNumFac >= c.fpListNumFac.size()) return false;
    const QString numero = ColonneNumFac(c.fpListNumFac.at(c.ligneNumFac), 0);
    if (ctx.ihm().message({QStringLiteral("Supprimer les informations conventionnelles concernant le N° de "
                                          "facturation ") +
                               numero + QStringLiteral(" ?"),
                           QStringLiteral("Suppression"), Icone::Question, dialogues::Boutons::OuiNon, 0}) !=
        dialogues::Reponse::Oui)
        return false;
    // With no current number, the next SelectionNumFac() has nothing to store, so the emptied
    // combos cannot overwrite a row.
    c.NumFacturationCourant.clear();
    c.fpListNumFac.removeAt(c.ligneNumFac);
    c.ligneNumFac = -1;
    c.fpCbSpecialite.selection = c.fpCbConvention.selection = c.fpCbZoneTar.selection = c.fpCbIK.selection =
        -1;
    c.SpecialiteCentre = -1;
    MajEtatConventionNumFac(p);
    return true;
}

// Reads the rows, not the combos: codes just chosen for the number on show count only once
// SelectionNumFac() has stored them.
bool VerifierListeInfosConv(ContexteExecution& ctx, const Parametrage& p) {
    for (const QString& l : p.centre.fpListNumFac) {
        bool complet = true;
        for (int colonne = 1; colonne < kColonnes; ++colonne)
            complet = complet && !ColonneNumFac(l, colonne).isEmpty();
        if (complet) continue;
        ctx.ihm().information(
            QStringLiteral("Paramètres centre de santé :\r\n"
                           "Informations conventionnelles non renseignées ou incomplètes\r\n"
                           "pour le N° de facturation ") +
                ColonneNumFac(l, 0),
            QStringLiteral("Saisie incomplète"), Icone::Exclamation);
        return false;
    }
    return true;
}

QChar FiltreCodeCentre(QChar c) {
    // Characters beyond Latin-1 are dropped before the filter, which is given the code as a 16-bit
    // integer.
    if (c.unicode() > 0xFF) return {};
    return QChar(
        static_cast<char16_t>(FiltreSaisieAlphanumerique(static_cast<std::int16_t>(c.unicode()), 0, -1)));
}
