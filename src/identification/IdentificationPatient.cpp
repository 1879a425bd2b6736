/*
 * Fills the identification state from the host's parameter file, applies the rules that run when a
 * box is left or a row chosen, and answers the confirmed values as ordered lines. ChargerIdent
 * writes the abandon answer first, loads the lists, then passes the host's codes through the same
 * rules as typed ones; ConfirmerIdent checks the state and replaces that answer. Codes and lists
 * are kept in step both ways: a Sortie function turns a typed code into a selection, and a Choix
 * function rewrites the code from the selected row. The state they share is EtatIdent, which also
 * remembers the regime its dependent codes belong to.
 */
#include "identification/IdentificationPatient.h"

#include "cards/CaissesAssurance.h"
#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/SaisiesControlees.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/NumeroSecuriteSociale.h"
#include "identification/RechercheMutuelle.h"
#include "identification/SpecialitesPS.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

const QString kFichierParametres = QStringLiteral("B_IOP.PAR");
const QString kFichierReponse = QStringLiteral("B_IOP.REP");
const QString kTitreVerification = QStringLiteral("Vérification des informations");
const QString kTitreDateNaissance = QStringLiteral("Saisie de la date de naissance");

// A number written in a text, rounded to a whole number as the old
// conversion did (half to even); the leading digits when the whole text is
// no number ("12 ans" gives 12).
std::int64_t EntierArrondi(const QString& texte) {
    const NombreDecimal n = ConvertirEnNombre(texte);
    if (n.estNul()) return NombreEnTete(texte).partieEntiere();
    // Half to even sends 2.5 to 2 and 3.5 to 4. The bounds keep a number read here within 32 bits,
    // since callers cast the result to std::int32_t.
    return n.entierBorne(-INT32_MAX, INT32_MAX, Arrondi::DemiPair);
}

// The regime code as a number, so that "01" compares equal to the list value 1.
int Regime(const EtatIdent& e) {
    return static_cast<int>(NombreEnTete(e.CdeRegime).partieEntiere());
}

bool SansCentre(int regime) {
    return regime == 1 || regime == 2;
}

// Only the first character counts: "oui" and "O ; Patient en ALD" both mean yes, and an empty
// value means no.
bool CommenceParO(const QString& valeur) {
    return valeur.startsWith(u'O', Qt::CaseInsensitive);
}

void Avertir(ContexteExecution& ctx, const QString& texte, const QString& titre = kTitreVerification) {
    ctx.ihm().information(texte, titre, dialogues::Icone::Exclamation);
}

bool EcrireReponseIOP(ContexteExecution& ctx, const QStringList& lignes) {
    return EcrireReponse(ctx.requete, ctx.horloge, lignes, kFichierReponse);
}

// Selecting a value in a list: its first row made the selected one, which
// runs the list's rule; no row shows nothing and runs no rule.
template <class Regle> void Selectionner(ListeCodes& liste, std::int32_t valeur, Regle regle) {
    const int index = liste.indexParValeur(valeur);
    if (index < 0) return liste.afficherTexte(QString());
    // The row must be selected before the rule runs, because the Choix functions read the code
    // back from the selection.
    liste.choisir(index);
    regle();
}

// For lists with no code box to rewrite: the selection itself is what gets answered.
void SelectionnerSansRegle(ListeCodes& liste, std::int32_t valeur) {
    Selectionner(liste, valeur, [] {});
}

// --- The parameter file ------------------------------------------------------

struct LigneParametre {
    QString valeur;
    // The host's own caption; when present it is shown in the list box in place of the row's text.
    QString commentaire;
};

void AppliquerOrganismes(ContexteExecution& ctx, EtatIdent& e, const QList<LigneParametre>& l) {
    e.ChkAlsaceMoselle = CommenceParO(l[2].valeur);

    // The regime goes first: ChoixRegime reloads the management and office lists and may empty
    // their codes, so codes set before it could be lost.
    e.CdeRegime = FormatZeros(NombreEnTete(l[3].valeur).partieEntiere(), 2);
    SortieCdeRegime(ctx.bases.BaseDico, ctx.ihm(), e);
    // Shown after the exit rule, since selecting the row comes with its own text.
    if (!l[3].commentaire.isEmpty()) e.fpCbRegime.afficherTexte(l[3].commentaire);

    QString gestion = l[4].valeur;
    // With the cut to two characters below, "7" becomes "007" then "07", and an empty value
    // becomes "00". SortieCdeGestion alone would leave an empty code empty.
    if (gestion.size() < 2) gestion = QStringLiteral("00") + gestion;
    e.CdeGestion = gestion.right(2).toUpper();
    SortieCdeGestion(e);
    if (!l[4].commentaire.isEmpty()) e.fpCbGestion.afficherTexte(l[4].commentaire);

    // The office is set without its own exit rule: SortieCdeCentre looks up the row once, when
    // both codes are in place.
    e.CdeCaisse = FormatZeros(NombreEnTete(l[5].valeur).partieEntiere(), 3);
    const QString centre = FormatCodeOrganisme(l[6].valeur, Regime(e));
    e.CdeCentre = centre;
    SortieCdeCentre(e);
    // Choosing the organism row empties the centre of regimes 1 and 2: the
    // host's centre stands.
    if (e.CdeCentre.isEmpty()) e.CdeCentre = centre;
    if (!l[5].commentaire.isEmpty()) e.fpCbCaisse.afficherTexte(l[5].commentaire);

    e.chkDroitsAMC = CommenceParO(l[8].valeur);
    e.NomOrgCmpl = l[9].valeur;
    e.NumOrgCmpl = l[10].valeur;
    e.typContrat = l[11].valeur;
    e.NumAdher = l[12].valeur;
    if (!l[13].valeur.isEmpty()) {
        // A rule number from the host wins. Otherwise the complementary insurer's number is looked
        // up, and rule 2 is the last resort when the AMC rights are open; ConfirmerIdent follows
        // the same order.
        SelectionnerSansRegle(e.fpCbRegle, static_cast<std::int32_t>(EntierArrondi(l[13].valeur)));
    } else {
        if (!e.NumOrgCmpl.isEmpty()) SortieNumOrgCmpl(ctx.bases, ctx.ihm(), CritereIdent(ctx), e);
        if (e.fpCbRegle.selection < 0 && e.chkDroitsAMC) SelectionnerSansRegle(e.fpCbRegle, 2);
    }
    e.txtGaranties = l[14].valeur.trimmed();
    // Kept as text because it is sent back unchanged in the answer; ChargerIdent derives the lock
    // bits from it afterwards.
    e.LigneVerrouillage = l[15].valeur;
}

void AppliquerPatient(EtatIdent& e, const QList<LigneParametre>& l) {
    e.txtNomBen = l[16].valeur;
    e.txtPnomBen = l[17].valeur;
    e.txtDateNaiss = l[18].valeur;
    const std::int64_t rang = EntierArrondi(l[19].valeur);
    // A missing or out-of-range rank leaves the "1" set by ChargerIdent.
    if (rang >= 1 && rang <= 9) e.txtRgGem = QString::number(rang);
    if (!l[20].valeur.isEmpty())
        SelectionnerSansRegle(e.fpCbQualiteBen, static_cast<std::int32_t>(EntierArrondi(l[20].valeur)));
    e.txtNumSS = l[21].valeur.left(13);
    e.txtCleSS = l[21].valeur.mid(13, 2);
    // The list values are character codes, so a line starting with "A" selects the row whose value
    // is u'A'.
    if (!l[22].valeur.isEmpty()) SelectionnerSansRegle(e.fpCbTypeImmat, l[22].valeur.at(0).unicode());
    if (!l[23].valeur.isEmpty()) e.TxtCodeCouv = FormatZeros(l[23].valeur, 5);
    // A coverage code decides the long-term illness; without one the host's
    // flag does, and the user may change it.
    if (!e.TxtCodeCouv.isEmpty() && EntierArrondi(e.TxtCodeCouv) != 0) {
        const QChar premier = e.TxtCodeCouv.at(0);
        e.ChkAld = premier == u'1' || premier == u'2' || premier == u'3';
        e.ChkAldModifiable = false;
    } else {
        e.ChkAld = CommenceParO(l[24].valeur);
    }
    e.ChkReferent = CommenceParO(l[25].valeur);
    // The rate shares its line with the flag, so it is read from the second character on. Zero or
    // less leaves the box alone, and 120 becomes 100.
    const std::int64_t taux = EntierArrondi(l[25].valeur.mid(1));
    if (taux > 0) e.txtTauxAMO = QString::number(std::min<std::int64_t>(taux, 100));
    e.txtNomAss = l[26].valeur;
    e.txtPnomAss = l[27].valeur;
    e.txtDateNaissAss = l[28].valeur;
    e.txtNumSSAss = l[29].valeur.left(13);
    e.txtCleSSAss = l[29].valeur.mid(13, 2);
}

void LireParametres(ContexteExecution& ctx, EtatIdent& e) {
    FichierLignes fichier(ctx.requete.RepEchange + kFichierParametres);
    // Without the file the window opens on the loaded lists and the defaults set by ChargerIdent.
    if (!fichier.estOuvert()) return;
    // Index 1 to 29 as the file's lines; a line past the end reads empty.
    const int nbLignes = e.AfficherOngletIdent ? 29 : 15;
    // Thirty entries even when only 15 lines are read, so that line numbers serve as indexes;
    // entry 0 stays empty.
    QList<LigneParametre> lignes(30);
    for (int i = 1; i <= nbLignes; ++i)
        LireLigneValeurCommentaire(fichier, lignes[i].valeur, lignes[i].commentaire);
    AppliquerOrganismes(ctx, e, lignes);
    if (e.AfficherOngletIdent) AppliquerPatient(e, lignes);
}

// --- Checks of the confirmation -------------------------------------------------

// The birth date normalised, or nullopt after its message.
std::optional<QString> DateNaissanceValide(ContexteExecution& ctx, const QString& champ,
                                           const QString& debut) {
    // NormaliseDate rewrites its argument, so it works on a copy: the box keeps what was typed and
    // the caller gets the normalised date. The text in debut is the start of a sentence that each
    // message below completes.
    QString date = champ.trimmed();
    if (date.isEmpty()) {
        Avertir(ctx, debut + QStringLiteral("indiquée."), kTitreDateNaissance);
        return std::nullopt;
    }
    if (NormaliseDate(date, ctx.horloge) == kDateNaissanceRefusee) {
        Avertir(ctx, debut + QStringLiteral("valide."), kTitreDateNaissance);
        return std::nullopt;
    }
    return date;
}

// The checked forms of the dates and numbers, kept apart from the boxes so that the answer uses
// these and not the raw text.
struct Personnes {
    QString dateNaissance, numeroSS, dateNaissanceAss, numeroSSAss;
};

// Stops at the first failure and returns nullopt. It also changes the state: the rate may be
// corrected and blank insured fields filled from the patient, and those changes stay even if a
// later check refuses.
std::optional<Personnes> VerifierPersonnes(ContexteExecution& ctx, EtatIdent& e) {
    Personnes p;
    if (e.txtNomBen.trimmed().isEmpty()) {
        Avertir(ctx, QStringLiteral("Le nom du bénéficiaire n'est pas renseigné."));
        return std::nullopt;
    }
    if (e.txtPnomBen.trimmed().isEmpty()) {
        Avertir(ctx, QStringLiteral("Le prénom du bénéficiaire n'est pas renseigné."));
        return std::nullopt;
    }
    const auto date = DateNaissanceValide(ctx, e.txtDateNaiss,
                                          QStringLiteral("La date de naissance du bénéficiaire n'est pas "));
    if (!date) return std::nullopt;
    p.dateNaissance = *date;
    const std::int64_t rang = EntierArrondi(e.txtRgGem);
    if (rang < 1 || rang > 9) {
        Avertir(ctx, QStringLiteral("Rang gémellaire du bénéficiaire, non valide."));
        return std::nullopt;
    }
    if (e.fpCbQualiteBen.selection < 0) {
        Avertir(ctx, QStringLiteral("Qualité de bénéficiaire non renseignée"));
        return std::nullopt;
    }
    p.numeroSS = VerifNumeroSecuriteSociale(ctx.ihm(), e.txtNumSS, e.txtCleSS, QStringLiteral("du patient"));
    // An empty result is the refusal; no message is added here.
    if (p.numeroSS.isEmpty()) return std::nullopt;
    const std::int32_t type = e.fpCbTypeImmat.valeurChoisie();
    if (type != u'A' && type != u'B') {
        Avertir(ctx, QStringLiteral("Type de N° Sécurité Sociale non renseigné"));
        return std::nullopt;
    }
    // Applied again because the user can confirm without having left the rate box.
    SortieTauxAMO(e);
    if (e.fpCbQualiteBen.valeurChoisie() == 0) {
        // The patient is the insured: what the insured tab lacks is the patient's.
        if (e.txtNomAss.trimmed().isEmpty()) e.txtNomAss = e.txtNomBen;
        if (e.txtPnomAss.trimmed().isEmpty()) e.txtPnomAss = e.txtPnomBen;
        if (e.txtDateNaissAss.trimmed().isEmpty()) e.txtDateNaissAss = e.txtDateNaiss;
    }
    if (e.txtNomAss.trimmed().isEmpty()) {
        Avertir(ctx, QStringLiteral("Le nom de l'assuré n'est pas renseigné."));
        return std::nullopt;
    }
    if (e.txtPnomAss.trimmed().isEmpty()) {
        Avertir(ctx, QStringLiteral("Le prénom de l'assuré n'est pas renseigné."));
        return std::nullopt;
    }
    const auto dateAss = DateNaissanceValide(ctx, e.txtDateNaissAss,
                                             QStringLiteral("La date de naissance de l'assuré n'est pas "));
    if (!dateAss) return std::nullopt;
    p.dateNaissanceAss = *dateAss;
    // Depends on the number type, not on the patient's quality. The copy is made only when both
    // number and key are empty; a half-filled pair goes to the check as it stands.
    if (type == u'A' && e.txtNumSSAss.isEmpty() && e.txtCleSSAss.isEmpty()) {
        e.txtNumSSAss = e.txtNumSS;
        e.txtCleSSAss = e.txtCleSS;
    }
    p.numeroSSAss =
        VerifNumeroSecuriteSociale(ctx.ihm(), e.txtNumSSAss, e.txtCleSSAss, QStringLiteral("de l'assuré"));
    if (p.numeroSSAss.isEmpty()) return std::nullopt;
    return p;
}

QStringList LignesPersonnes(const EtatIdent& e, const Personnes& p) {
    const std::int32_t type = e.fpCbTypeImmat.valeurChoisie();
    const QString taux = e.txtTauxAMO.trimmed();
    return {
        e.txtNomBen,
        e.txtPnomBen,
        p.dateNaissance,
        FormatZeros(EntierArrondi(e.txtRgGem), 2),
        FormatZeros(e.fpCbQualiteBen.valeurChoisie(), 2) + QStringLiteral(" ; ") +
            e.fpCbQualiteBen.texteAffiche,
        p.numeroSS,
        QString(QChar(static_cast<char16_t>(type))) + QStringLiteral(" ; ") + e.fpCbTypeImmat.texteAffiche,
        e.TxtCodeCouv,
        e.ChkAld ? QStringLiteral("O ; Patient en ALD") : QStringLiteral("N ; pas d'ALD"),
        (e.ChkReferent ? QStringLiteral("O ") : QStringLiteral("N ")) + taux +
            (e.ChkReferent ? QStringLiteral(" ; référent, taux AMO éventuel")
                           : QStringLiteral(" ; non référent")),
        e.txtNomAss,
        e.txtPnomAss,
        p.dateNaissanceAss,
        p.numeroSSAss,
    };
}

// Prefers the text shown in the list, which may be the host's own caption, and falls back on the
// given one when it is blank.
QString TexteOuLibelle(const ListeCodes& liste, const QString& libelle) {
    return liste.texteAffiche.trimmed().isEmpty() ? libelle : liste.texteAffiche;
}

} // namespace

// --- Loading -------------------------------------------------------------------

void ChargerIdent(ContexteExecution& ctx, EtatIdent& e) {
    e.FenetreActivee = false;
    // Written before anything else, so that the host finds an abandon answer however the window
    // ends, until ConfirmerIdent overwrites it.
    EcrireReponseIOP(ctx, {kReponseAbandonIOP});
    e.AfficherOngletIdent = ctx.requete.AfficherOngletIdent;
    if (e.AfficherOngletIdent) {
        e.Caption = QStringLiteral("Identification du patient et des organismes payeurs");
        ChargeQualitesBeneficiaire(ctx.bases.BaseDico, ctx.ihm(), e.fpCbQualiteBen);
        AfficheTypeImmatriculation(e.fpCbTypeImmat);
    } else {
        e.Caption = QStringLiteral("Identification des organismes payeurs");
    }
    // -1 is not a class that ChoixRegime computes, nor a listed regime, so its first run takes the
    // change branches and records the real values.
    e.ClasseRegimeGestion = -1;
    e.RegimeOrganismes = -1;
    // The lists must be loaded before LireParametres, whose selections search their rows.
    ChargeRegimes(ctx.bases.BaseDico, ctx.ihm(), e.fpCbRegime);
    ChargeReglesAMC(ctx.bases.BaseDico, ctx.bases.BaseGroupe, ctx.ihm(), e.fpCbRegle);
    e.txtRgGem = QStringLiteral("1");
    e.LigneVerrouillage.clear();
    e.ZonesVerrouillees = 0;

    LireParametres(ctx, e);

    // Keeps the four lowest bits, one per lock group: a line reading "17" gives 17 & 15 = 1.
    e.ZonesVerrouillees = static_cast<int>(EntierArrondi(e.LigneVerrouillage) & 15);
    // Read-only when all four groups are locked. Without the patient tab, the two payer locks are
    // enough, since nothing else is left to edit.
    e.LectureSeule = e.ZonesVerrouillees == 15 ||
                     (!e.AfficherOngletIdent && e.verrouille(kVerrouAMO) && e.verrouille(kVerrouAMC));
}

bool ActiverIdent(EtatIdent& e) {
    // Acts on the first activation only. The result is true just that once, and only when the
    // patient tab is shown and unlocked.
    if (e.FenetreActivee) return false;
    e.FenetreActivee = true;
    if (!e.AfficherOngletIdent || e.verrouille(kVerrouPatient)) return false;
    // With neither a name nor a quality from the host, the patient is taken to be the insured,
    // quality 0.
    if (e.txtNomBen.isEmpty() && e.fpCbQualiteBen.selection < 0) SelectionnerSansRegle(e.fpCbQualiteBen, 0);
    return true;
}

// --- Field rules -----------------------------------------------------------------

void SortieCdeRegime(const db::Base& dico, dialogues::Dialogues& ihm, EtatIdent& e) {
    e.CdeRegime = FormatZeros(e.CdeRegime, 2);
    if (e.CdeRegime.isEmpty()) return;
    // ChoixRegime runs only when the code has a row; an unlisted code stays in its box and leaves
    // the management and office lists as they were.
    Selectionner(e.fpCbRegime, Regime(e), [&] { ChoixRegime(dico, ihm, e); });
}

void ChoixRegime(const db::Base& dico, dialogues::Dialogues& ihm, EtatIdent& e) {
    // No selection empties the code, while a row of value 0 leaves the typed code alone.
    if (e.fpCbRegime.selection < 0)
        e.CdeRegime.clear();
    else if (const std::int32_t v = e.fpCbRegime.valeurChoisie(); v != 0)
        e.CdeRegime = FormatZeros(v, 2);
    const int regime = e.CdeRegime.isEmpty() ? 0 : Regime(e);
    ChargeCodesGestion(dico, ihm, e.fpCbGestion, regime);
    // The management codes belong to a class of regimes: a code typed for
    // one class means nothing in another.
    const int classe =
        (regime == 2 || regime == 3 || regime == 4 || regime == 5 || regime == 7) ? regime : 99;
    // Regimes outside the five named ones share class 99. Going from regime 1 to 6 keeps the
    // management code; going from 1 to 2 empties it.
    if (classe != e.ClasseRegimeGestion) {
        e.fpCbGestion.afficherTexte(QString());
        e.CdeGestion.clear();
        e.ClasseRegimeGestion = classe;
    }
    ChargeOrganismesAMO(dico, ihm, e.fpCbCaisse, regime);
    // Stricter than the management code: any change of regime empties the office and the centre,
    // even within one class. Choosing the same regime again keeps them, unless it has no offices.
    if (e.fpCbCaisse.lignes.isEmpty() || regime != e.RegimeOrganismes) {
        e.fpCbCaisse.afficherTexte(QString());
        e.CdeCaisse.clear();
        e.CdeCentre.clear();
        e.RegimeOrganismes = regime;
    }
}

void SortieCdeGestion(EtatIdent& e) {
    QString code = e.CdeGestion.trimmed();
    e.CdeGestion = code;
    if (code.isEmpty()) return;
    // Pads or cuts to the last two characters: "5" becomes "05" and "123" becomes "23".
    if (code.size() != 2) code = (QStringLiteral("00") + code).right(2);
    e.CdeGestion = code;
    Selectionner(e.fpCbGestion, ValeurCodeGestion(code), [&] { ChoixGestion(e); });
}

void ChoixGestion(EtatIdent& e) {
    if (e.fpCbGestion.selection < 0) return e.CdeGestion.clear();
    const std::int32_t v = e.fpCbGestion.valeurChoisie();
    // Values below 100 are the two-digit codes themselves, 5 giving "05"; from 100 up they stand
    // for codes that need converting back, the reverse of ValeurCodeGestion.
    e.CdeGestion = v >= 100 ? CodeGestionDeValeur(v) : FormatZeros(v, 2);
}

void SortieCdeCaisse(EtatIdent& e) {
    e.CdeCaisse = FormatZeros(e.CdeCaisse, 3);
    SelectionCaisseCombo(e);
}

void SortieCdeCentre(EtatIdent& e) {
    // The centre's format depends on the regime, so the regime code must be set beforehand.
    e.CdeCentre = FormatCodeOrganisme(e.CdeCentre, Regime(e));
    SelectionCaisseCombo(e);
}

void SelectionCaisseCombo(EtatIdent& e) {
    if (e.CdeCaisse.isEmpty() || e.CdeRegime.isEmpty()) return;
    const int regime = Regime(e);
    // The lookup waits until the codes it needs are present. The office and centre boxes can
    // therefore be left in either order, and the second one finds the row.
    if (e.CdeCentre.isEmpty() && !SansCentre(regime)) return;
    // The list value is the office's three digits followed by the centre's four: office "751" with
    // centre "0012" gives 7510012, but 7510000 for regimes 1 and 2.
    const QString cle =
        FormatZeros(e.CdeCaisse, 3) +
        (SansCentre(regime) ? QStringLiteral("0000") : FormatCodeOrganisme(e.CdeCentre, regime));
    const auto lu = LireEntier(cle);
    // Typed text may hold letters or too many digits. Such a key shows an empty list text, and the
    // range test protects the cast that follows.
    if (!lu || *lu < INT32_MIN || *lu > INT32_MAX) return e.fpCbCaisse.afficherTexte(QString());
    const auto valeur = static_cast<std::int32_t>(*lu);
    // The offices of regimes 1 and 2 are listed without their centres:
    // choosing one in the list empties the centre, to be typed. Found from
    // the codes typed, the office keeps the centre typed with it.
    const QString centre = e.CdeCentre;
    Selectionner(e.fpCbCaisse, valeur, [&] {
        ChoixCaisse(e);
        if (SansCentre(regime) && e.CdeCentre.isEmpty()) e.CdeCentre = centre;
    });
}

void ChoixCaisse(EtatIdent& e) {
    // Both codes are emptied first, so a missing selection or a value of zero or less leaves no
    // stale code behind.
    e.CdeCaisse.clear();
    e.CdeCentre.clear();
    const std::int32_t v = e.fpCbCaisse.valeurChoisie();
    if (e.fpCbCaisse.selection < 0 || v <= 0) return;
    // Seven digits restore the leading zeros lost in the number: 10012 becomes "0010012", office
    // "001" and centre "0012".
    const QString code = FormatZeros(v, 7);
    e.CdeCaisse = code.left(3);
    // Regimes 1 and 2 list their offices alone: the centre is typed.
    if (!SansCentre(Regime(e))) e.CdeCentre = code.mid(3, 4);
}

// Used both at loading and at confirmation, so that the two lookups follow the same criteria.
CritereMutuelle CritereIdent(const ContexteExecution& ctx) {
    CritereMutuelle critere;
    critere.specialite = ctx.requete.SpecialitePS;
    critere.dateReference = ctx.horloge.aujourdhui();
    critere.masques = true;
    critere.silencieux = true;
    return critere;
}

void SortieNumOrgCmpl(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                      const CritereMutuelle& critere, EtatIdent& e) {
    if (e.NumOrgCmpl.isEmpty()) return;
    const auto lien = RechercheMutuelle(bases, ihm, NoAMCSur10(e.NumOrgCmpl), critere);
    // Without a link the state is left untouched; callers see this from the rule list still having
    // no selection.
    if (!lien) return;
    e.typContrat = lien->TypeContrat;
    SelectionnerSansRegle(e.fpCbRegle, lien->CodeRegle);
    e.NomOrgCmpl = lien->Libelle;
}

void SortieDateNaissance(ContexteExecution& ctx, EtatIdent& e, bool assure) {
    // A reference, so that an accepted date is written back normalised into the right box. A
    // refused one keeps its text for the user to correct, and an empty one passes here, to be
    // refused at confirmation.
    QString& champ = assure ? e.txtDateNaissAss : e.txtDateNaiss;
    QString date = champ.trimmed();
    if (date.isEmpty()) return;
    if (NormaliseDate(date, ctx.horloge) != kDateNaissanceRefusee) {
        champ = date;
        return;
    }
    Avertir(ctx,
            (assure ? QStringLiteral("La date de naissance de l'assuré n'est pas valide")
                    : QStringLiteral("La date de naissance du bénéficiaire n'est pas valide")) +
                QStringLiteral("\r\n(pour les dates lunaires, respecter le format JJ/MM/AAAA)"),
            kTitreDateNaissance);
}

void SortieTauxAMO(EtatIdent& e) {
    if (e.txtTauxAMO.trimmed().isEmpty()) return;
    // The rounded value serves only for the comparison: 120 becomes "100" and a rate below 1
    // empties the box, but text between the bounds stays as typed, and its form is checked by
    // messageCode.
    const std::int64_t taux = EntierArrondi(e.txtTauxAMO);
    if (taux < 1)
        e.txtTauxAMO.clear();
    else if (taux > 100)
        e.txtTauxAMO = QStringLiteral("100");
}

// Overwrites the insured's fields whatever they hold, unlike VerifierPersonnes, which fills only
// blank ones.
void CopierIdentBenef(EtatIdent& e) {
    e.txtNomAss = e.txtNomBen;
    e.txtPnomAss = e.txtPnomBen;
    e.txtDateNaissAss = e.txtDateNaiss;
    e.txtNumSSAss = e.txtNumSS;
    e.txtCleSSAss = e.txtCleSS;
}

// --- Confirmation ------------------------------------------------------------------

namespace {

// The number boxes whose text is answered to the host: the box, its digits
// and what refuses it.
struct CodeIdent {
    const char* nom;
    // A pointer to member, so that one constant table can serve whichever state is being checked.
    QString EtatIdent::*champ;
    int chiffres; // -1: two digits or capitals
    const char* message;
    int groupe; // the lock bit that disables the box
};
// The order matters: CodeIdentRefuse reports the first refused box in this order.
const CodeIdent kCodesIdent[] = {
    {"CdeRegime", &EtatIdent::CdeRegime, 2, "N° de régime invalide", kVerrouAMO},
    {"CdeGestion", &EtatIdent::CdeGestion, -1, "N° de gestion invalide", kVerrouAMO},
    {"CdeCaisse", &EtatIdent::CdeCaisse, 3, "N° de caisse invalide", kVerrouAMO},
    {"CdeCentre", &EtatIdent::CdeCentre, 4, "N° de centre invalide", kVerrouAMO},
    {"NumOrgCmpl", &EtatIdent::NumOrgCmpl, 8, "N° d'organisme complémentaire invalide", kVerrouAMC},
    {"typContrat", &EtatIdent::typContrat, 2, "Type de contrat invalide", kVerrouAMC},
    {"NumAdher", &EtatIdent::NumAdher, 8, "N° d'adhérent invalide", kVerrouAMC},
    // Digits only: leaving the box brings a rate above 100 down to 100.
    {"txtTauxAMO", &EtatIdent::txtTauxAMO, 3, "Le taux doit être compris entre 0 et 100.", kVerrouPatient},
};

// An empty result means the text is accepted.
QString messageCode(const CodeIdent& c, const QString& texte) {
    static const QRegularExpression gestion(QStringLiteral("^[0-9A-Z]{1,2}$"));
    const QString t = texte.trimmed();
    // A positive count asks for a number of at most that many digits. With -1, an empty text or
    // one or two digits or capitals pass: "A1" is accepted, "a1" is not.
    const bool valide =
        c.chiffres > 0 ? EntierSaisiValide(t, c.chiffres) : t.isEmpty() || gestion.match(t).hasMatch();
    return valide ? QString() : QString::fromUtf8(c.message);
}

} // namespace

QStringList BoitesCodesIdent() {
    QStringList noms;
    for (const CodeIdent& c : kCodesIdent)
        noms << QString::fromLatin1(c.nom);
    return noms;
}

// Checks the text it is given rather than the state, and shows the message itself. A box name
// absent from the table is accepted.
bool ControlerCodeIdent(ContexteExecution& ctx, const QString& boite, const QString& texte) {
    for (const CodeIdent& c : kCodesIdent) {
        if (boite != QLatin1String(c.nom)) continue;
        const QString message = messageCode(c, texte);
        if (message.isEmpty()) return true;
        Avertir(ctx, message);
        return false;
    }
    return true;
}

QString CodeIdentRefuse(const EtatIdent& e) {
    for (const CodeIdent& c : kCodesIdent) {
        // The rate is answered with the patient's tab only.
        if (c.champ == &EtatIdent::txtTauxAMO && !e.AfficherOngletIdent) continue;
        // A locked box holds the host's own value, which the user cannot
        // mend: it goes back as the host gave it rather than trapping the
        // window in a refusal only leaving can end.
        if (e.verrouille(c.groupe)) continue;
        if (const QString message = messageCode(c, e.*c.champ); !message.isEmpty()) return message;
    }
    return {};
}

// Runs from the persons to the required codes, their form, the directory search and then the
// writing. Any nullopt leaves the abandon answer in the file, but changes already made to the
// state remain.
std::optional<QStringList> ConfirmerIdent(ContexteExecution& ctx, EtatIdent& e) {
    std::optional<Personnes> personnes;
    if (e.AfficherOngletIdent) {
        personnes = VerifierPersonnes(ctx, e);
        if (!personnes) return std::nullopt;
    }
    const std::pair<const QString*, const char*> obligatoires[] = {
        {&e.CdeRegime, "N° de régime non renseigné"},
        {&e.CdeGestion, "N° de gestion non renseigné"},
        {&e.CdeCaisse, "N° de caisse non renseigné"},
        {&e.CdeCentre, "N° de centre non renseigné"},
    };
    // Empty codes have to be caught here, because messageCode accepts an empty management code.
    for (const auto& [champ, message] : obligatoires) {
        if (champ->trimmed().isEmpty()) {
            Avertir(ctx, QString::fromUtf8(message));
            return std::nullopt;
        }
    }
    // The host reads these as numbers: a pasted "-25" or "12A" is never
    // answered, nor cut or padded into another number.
    if (const QString refus = CodeIdentRefuse(e); !refus.isEmpty()) {
        Avertir(ctx, refus);
        return std::nullopt;
    }
    const int regime = Regime(e);
    // The answer is built from these trimmed and padded copies: a typed office "75" is answered as
    // "075" while the box keeps its text.
    const QString regime00 = FormatZeros(e.CdeRegime.trimmed(), 2);
    const QString caisse000 = FormatZeros(e.CdeCaisse.trimmed(), 3);
    const QString centre = FormatCodeOrganisme(e.CdeCentre.trimmed(), regime);
    QString destinataire, centreInfo;
    const bool repertorie =
        RechercheDestinataire(ctx, regime00, e.CdeCaisse, centre, destinataire, centreInfo);
    if (!repertorie &&
        ctx.ihm().message(
            {QStringLiteral("Organisme AMO non répertorié par Sesam-Vorara.\r\nValider malgré tout ?"),
             kTitreVerification, dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) !=
            dialogues::Reponse::Oui)
        return std::nullopt;

    QStringList lignes{
        QStringLiteral("ERR0000"),
        e.ChkAlsaceMoselle ? QStringLiteral("O ; régime Alsace / Moselle")
                           : QStringLiteral("N ; pas de régime Alsace / Moselle"),
        regime00 + QStringLiteral(" ; ") +
            TexteOuLibelle(e.fpCbRegime, LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("REG"), regime00)),
        e.CdeGestion + QStringLiteral(" ; ") +
            TexteOuLibelle(e.fpCbGestion,
                           LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("GES"), e.CdeGestion)),
        caisse000 + QStringLiteral(" ; ") +
            (e.fpCbCaisse.texteAffiche.trimmed().isEmpty() ? LireNomCaisse(ctx, regime00, e.CdeCaisse, centre)
                                                           : e.fpCbCaisse.texteAffiche),
        centre,
        repertorie ? QStringLiteral("O ; Organisme répertorié par Sesam-Vorara")
                   : QStringLiteral("N ; Organisme non répertorié par Sesam-Vorara"),
        e.chkDroitsAMC ? QStringLiteral("O ; Droits AMC ouverts")
                       : QStringLiteral("N ; Droits AMC non ouverts"),
        e.NomOrgCmpl.trimmed(),
        e.NumOrgCmpl.trimmed().isEmpty() ? QString() : FormatZeros(e.NumOrgCmpl.trimmed(), 8),
        e.typContrat.trimmed().isEmpty() ? QString() : FormatZeros(e.typContrat.trimmed(), 2),
        e.NumAdher.trimmed(),
    };
    // The rule: the one chosen, else the one the AMC number gives (looked up
    // now when the number was never left), else rule 2 when the AMC rights
    // are open.
    std::int32_t regle = e.fpCbRegle.valeurChoisie();
    if (e.fpCbRegle.selection < 0 && !e.NumOrgCmpl.isEmpty()) {
        SortieNumOrgCmpl(ctx.bases, ctx.ihm(), CritereIdent(ctx), e);
        regle = e.fpCbRegle.valeurChoisie();
    }
    if (e.fpCbRegle.selection < 0 && e.chkDroitsAMC) {
        regle = 2;
        SelectionnerSansRegle(e.fpCbRegle, regle);
    }
    lignes << (regle >= 0 ? FormatZeros(regle, 3) + QStringLiteral(" ; ") + e.fpCbRegle.texteAffiche
                          : QString());
    lignes << e.txtGaranties << e.LigneVerrouillage;
    if (personnes) lignes << LignesPersonnes(e, *personnes);
    if (!EcrireReponseIOP(ctx, lignes)) {
        // The abandon answer stays: say so rather than close as if done.
        Avertir(ctx, QStringLiteral("Le fichier réponse ") + kFichierReponse +
                         QStringLiteral(" n'a pas pu être écrit dans le répertoire d'échange."));
        return std::nullopt;
    }
    return lignes;
}
