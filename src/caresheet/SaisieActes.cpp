/*
 * Adds, removes and describes the acts of the current care sheet. List choices, stored cotations
 * and the host's pre-coded text are turned into an AjoutActe and go through AJOUT_ACTE, which
 * fills the shared f.ActeSaisi, runs the checks, then refreshes the date list and the amounts.
 * SupprimerActe marks the lines to drop, compacts the array, renumbers the links and ends with the
 * same refresh. Act lines are counted from 1, slot 0 being a placeholder. The functions on stored
 * cotations change the database first and the displayed list after it.
 */
#include "caresheet/SaisieActes.h"

#include "caresheet/DeplacementsFeuille.h"
#include "caresheet/NombresFeuille.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/ActesAutorises.h"
#include "tariff/ControlesActe.h"
#include "tariff/Cotations.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/LignesFeuille.h"
#include "tariff/Majorations.h"
#include "tariff/MontantsFeuille.h"
#include "tariff/ReglesParcours.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarifsActes.h"

#include <vector>

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

const QString kCodesActes = QStringLiteral("CODES ACTES");
const QString kAttention = QStringLiteral("Attention");

void avertir(ContexteExecution& ctx, const QString& texte, const QString& titre,
             Icone icone = Icone::Exclamation) {
    ctx.ihm().message({texte, titre, icone, Boutons::OK, 0});
}

bool confirmer(ContexteExecution& ctx, const QString& texte, const QString& titre) {
    return ctx.ihm().message({texte, titre, Icone::Question, Boutons::OuiNon, 0}) == Reponse::Oui;
}

// The clamp comes before the narrowing: 40000 becomes 32767, where a bare cast would wrap to a
// negative quantity.
std::int16_t entierPair(Taux t) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(t.entier(), -32767, 32767));
}

// The date shown on the form as its text: the box, else the list's row.
QString TexteDateAffichee(const FeuilleSoins& f) {
    if (f.DateVisible) return f.Date;
    return f.fpDateSelection >= 0 && f.fpDateSelection < f.fpDate.size() ? f.fpDate.at(f.fpDateSelection)
                                                                         : QString();
}

// Two invalid QDate values compare equal, so the validity test keeps an unreadable text from
// matching an invalid date.
bool memeDate(const QString& a, const QDate& b) {
    const QDate d = LireDateTexte(a);
    return d.isValid() && d == b;
}

ServicesReglesIK reglesIK(ContexteExecution& ctx) {
    return {ctx.bases.BaseDico, ctx.ihm(), ctx.requete.CategoriePS, ctx.requete.SpecialitePS};
}

// The qualifier an overrun text names; empty when it names none.
QString Qualificatif(const QString& donne) {
    // Both the two-letter tags and the bare one-letter codes are accepted. The comparison is
    // exact, so the caller trims and uppercases first.
    static const std::pair<const char*, const char*> table[] = {
        {"DE", "E"}, {"E", "E"},  {"DP", "D"}, {"D", "D"},  {"DF", "F"},
        {"F", "F"},  {"GR", "G"}, {"G", "G"},  {"NR", "N"}, {"N", "N"},
    };
    for (const auto& [texte, code] : table)
        if (donne == QLatin1String(texte)) return QString::fromLatin1(code);
    return {};
}

} // namespace

// Returns false when a check refuses the act or the window is left without confirming it.
// f.ActeSaisi has by then been reset and partly filled, but the date list and the amounts have not
// been refreshed. The argument is not const because a dental flat rate rewrites some of its
// fields.
bool AJOUT_ACTE(ContexteExecution& ctx, AjoutActe& a) {
    FeuilleSoins& f = Feuille(ctx);
    EtatTarification& etat = Tarification(ctx);
    const ServicesTarification s = ServicesTarificationDe(ctx);
    InitSaisieActe(f);
    ActeSaisi& as = f.ActeSaisi;
    // Other values, such as the -1 that the pre-coded cotation uses for no code, leave what
    // InitSaisieActe has set.
    switch (a.iCodeExoSpecif) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 9:
        as.CodeExoSpecif = a.iCodeExoSpecif;
        break;
    default:
        break;
    }
    as.EntentePrealable = a.sEntPre;
    as.SousTraitant = a.sSousTrait;
    // Stays invalid outside the dental specialities, which turns off the tariff comparison made
    // once the act is in. For a dental speciality it keeps the tariff date as it was before the
    // checks and the window.
    QDate dateTarifNotee;
    if (EstSpecialiteDentaire(ctx.requete.SpecialitePS, false)) {
        as.NumeroDent = a.sNumDent;
        dateTarifNotee = f.DateTarif;
    }
    // The text is cut at its first blank: "C N" gives the code "C" and the complement "N".
    // InsererCotation builds the same form when it has a complement to pass.
    const qsizetype blanc = a.Acte1.indexOf(u' ');
    const QString code = blanc < 0 ? a.Acte1 : a.Acte1.left(blanc);
    QString complement = blanc < 0 ? QString() : a.Acte1.mid(blanc + 1);

    bool saisieRapide = false;
    // With an empty code, the catalogue lookup and the rule checks of this block are skipped, and
    // the key letter stays as InitSaisieActe left it.
    if (!code.isEmpty()) {
        db::Recordset rs;
        if (db::ouvrirSurCle(ctx.bases.BaseGroupe, kCodesActes, rs).echec()) {
            avertir(ctx, QStringLiteral("Impossible de lire la table 'CODES ACTES'."),
                    QStringLiteral("Ajout d'acte"));
            return false;
        }
        // A code that is not in the catalogue ends the addition without a message from this
        // function.
        if (!db::trouverCle(rs, {code})) return false;
        as.Libelle = rs.champ(QStringLiteral("Libellé")).texte();
        as.CodeActe = rs.champ(QStringLiteral("Lettre Clef")).texte();
        const db::Valeur complementCatalogue = rs.champ(QStringLiteral("Lettre Clef Complement"));
        // The catalogue's complement is a default: one given with the code takes precedence.
        if (complement.isEmpty() && !complementCatalogue.estNul()) complement = complementCatalogue.texte();
        saisieRapide = rs.champ(QStringLiteral("Saisie_Rapide")).oui();
        rs.fermer();
        if (!ControleReglesR1R2(f, s, as.CodeActe, f.SpecialitePSFeuille)) return false;
        if (as.CodeActe.trimmed() == u"AMC" && !f.CentreSanteParametre) return false;
        if (!REGLES_IK_ID(reglesIK(ctx), f, as.CodeActe, a.Coefficient)) return false;
    }
    if (!a.sDMT_MT.isEmpty() && (as.CodeActe == u"FTN" || as.CodeActe == u"FTR")) as.CodeDMT = a.sDMT_MT;
    if (EstForfaitDentaire(as.CodeActe)) {
        // A flat rate must be attached to another act line; a result of 0 means that none was
        // obtained, and the addition stops.
        as.LigneRattachee = AjoutForfaitDentaire(f, ctx.ihm(), as.CodeActe, a.sDateExec);
        if (as.LigneRattachee == 0) return false;
        // A flat rate is added without the window, with coefficient 1, quantity 1 and no
        // complement. Emptying Depass also skips the overrun block further down, so the qualifier
        // N set here is kept.
        a.bAfficherFen = false;
        a.iDiviseur = 0;
        a.Coefficient = Taux::depuisEntier(1);
        a.qte = Taux::depuisEntier(1);
        complement.clear();
        a.Depass.clear();
        as.QualificatifDepense = QStringLiteral("N");
    }
    // These copies have to follow the flat-rate block, which may just have rewritten the
    // coefficient, quantity and divisor in the argument.
    as.ActePS = code;
    as.AgrementRadio = a.sAgremRadio;
    as.Diviseur = a.iDiviseur;
    as.DateActe = a.sDateExec;
    as.DateFinTraitement = a.sDateExec;
    as.Coefficient = a.Coefficient;
    as.Quantite = entierPair(a.qte);

    // The overrun reads as qualifier, "=", amount: "DE=12,50" gives the qualifier E and the amount
    // text "12,50". Without "=" the whole text is the qualifier and the amount text is empty. An
    // unknown qualifier leaves the one already in place.
    if (!a.Depass.isEmpty()) {
        const qsizetype egal = a.Depass.indexOf(u'=');
        const QString qualificatif = (egal < 0 ? a.Depass : a.Depass.left(egal)).trimmed().toUpper();
        const QString montant = egal < 0 ? QString() : a.Depass.mid(egal + 1);
        as.Depassement = ConvertirEnMontant(montant);
        const QString q = Qualificatif(qualificatif);
        if (!q.isEmpty()) as.QualificatifDepense = q;
        // G and N carry no amount, even if one was typed. With another qualifier, a null amount is
        // replaced by the one TarifDepassement finds for the date of the act.
        if (as.QualificatifDepense == u"G" || as.QualificatifDepense == u"N")
            as.Depassement = Montant();
        else if (as.Depassement.estNul())
            as.Depassement = TarifDepassement(ctx.bases.BaseGroupe, ctx.ihm(), as.QualificatifDepense,
                                              LireDateTexte(as.DateActe));
    }
    as.IndexMajoration = complement == u"N"   ? kMajorationNuit
                         : complement == u"F" ? kMajorationDimancheFerie
                                              : kSansMajoration;
    // Outside category AM, a line marked N or F among those sharing the last line's date is enough
    // to refuse a further increase: the index goes back to none and the choice is locked.
    if (ctx.requete.CategoriePS != u"AM" && f.NbActes >= 1 &&
        static_cast<std::size_t>(f.NbActes) < f.LigneActe.size()) {
        const QString derniere = f.LigneActe[static_cast<std::size_t>(f.NbActes)].DateActe;
        for (int i = 1; i <= f.NbActes; ++i) {
            const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
            if (l.DateActe == derniere && (l.Complement == u"N" || l.Complement == u"F")) {
                as.IndexMajoration = kSansMajoration;
                as.MajorationVerrouillee = true;
                break;
            }
        }
    }
    TarifMajorationNuitFerie(ctx.bases.BaseGroupe, as.TarifMajorationNuit, as.TarifMajorationFerie,
                             LireDateTexte(a.sDateExec));
    f.ActeModifie = false;
    // The window is skipped when the caller asks for that, or when a quick-entry act was chosen in
    // the list. The increase and date checks are then made here, and a refusal by either ends the
    // addition.
    if (!a.bAfficherFen || (saisieRapide && f.ActeChoisiDansListe)) {
        if (as.IndexMajoration != kSansMajoration &&
            !ControleMajorations(f, s, as.CodeActe, as.IndexMajoration))
            return false;
        if (!ControleDatesActe(f, etat, s)) return false;
    } else {
        // ActeModifie serves as the cancel flag. It is raised before the window opens and has to
        // be lowered there for the addition to go on; on the direct path it was lowered above. The
        // window receives the sheet alone, so f.ActeSaisi must be filled in by now.
        f.ActeModifie = true;
        s.fenetres.F_VIT_QT(f);
    }
    if (f.ActeModifie) return false;
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Ajout d'acte à la FSE : ") + code + u' ' + complement);
    // The tariffs are looked up again when adding a dental act has moved the tariff date. This
    // comes before the amounts are updated, so that they are worked out after the new lookup.
    if (dateTarifNotee.isValid() && dateTarifNotee != f.DateTarif) RechercheTarifs(f, s);
    // Reads the date of the line at f.NbActes, so the new act must already be in the array. True
    // moves the displayed date to that of the act.
    MAJ_TABLE_ACTES(f, true);
    MiseAJourMontants(f, s);
    const QString acte = f.ActeSaisi.ActePS;
    static const QStringList visites = {QStringLiteral("V"), QStringLiteral("VA"), QStringLiteral("VNP"),
                                        QStringLiteral("VS"), QStringLiteral("VU")};
    // A visit code, or an overrun qualified F, cancels the on-site mention: the care date leaves
    // the on-site list and the place code returns to 0.
    if ((f.ActeSaisi.QualificatifDepense == u"F" || visites.contains(acte)) && f.Code_LIEU) {
        SUPPR_MENTION_SURPLACE(ctx);
        f.Code_LIEU = 0;
    }
    MajEtatBoutonDateProthese(f, ctx.requete.SpecialitePS);
    return true;
}

// Brings the displayed date into line with the last act line. While the sheet has a single date it
// is shown in the box; the first act with a different date replaces the box by the list. With A in
// the box and a last act dated B, A then B are appended and B is selected. Dates are compared as
// text, so they must share one format.
void MAJ_TABLE_ACTES(FeuilleSoins& f, bool bChangeDate) {
    const QString affichee = TexteDateAffichee(f);
    if (f.NbActes < 1 || static_cast<std::size_t>(f.NbActes) >= f.LigneActe.size()) return;
    const QString derniere = f.LigneActe[static_cast<std::size_t>(f.NbActes)].DateActe;
    if (affichee == derniere) return;
    // The count goes up first and then serves as the index, because slot 0 is unused. For the
    // first date the count becomes 1, and the list is padded to two entries before slot 1 is
    // written.
    const auto surPlace = [&f](const QString& date) {
        ++f.NbDatesSurPlace;
        while (f.DatesSurPlace.size() <= f.NbDatesSurPlace)
            f.DatesSurPlace.append(QString());
        f.DatesSurPlace[f.NbDatesSurPlace] = date;
    };
    if (f.DateVisible) {
        f.DateVisible = false;
        f.fpDateVisible = true;
        f.fpDate.append(f.Date);
        f.fpDate.append(derniere);
        surPlace(derniere);
        // Raised before the selection is moved by code and lowered at the end of the function, for
        // both branches.
        f.MajListeDatesEnCours = 1;
        f.fpDateSelection = static_cast<int>(f.fpDate.size()) - 1;
    } else {
        const int ligne = static_cast<int>(f.fpDate.lastIndexOf(derniere));
        f.MajListeDatesEnCours = 1;
        // A date missing from the list is appended and selected whatever bChangeDate says. One
        // already listed is selected on request: SupprimerActe passes false, so a removal does not
        // jump to the last act's date.
        if (ligne < 0) {
            f.fpDate.append(derniere);
            f.fpDateSelection = static_cast<int>(f.fpDate.size()) - 1;
            surPlace(derniere);
        } else if (bChangeDate) {
            f.fpDateSelection = ligne;
        }
    }
    f.MajListeDatesEnCours = 0;
}

void SUPPR_MENTION_SURPLACE(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    if (f.NbDatesSurPlace < 1) return;
    const QDate date = DateDesSoins(f, ctx.ihm());
    // The new list starts with an empty entry to keep slot 0 unused, hence the count of size minus
    // 1. If every date goes, the count is 0. Entries that cannot be read as a date are kept.
    QStringList gardees{QString()};
    for (std::int32_t i = 1; i <= f.NbDatesSurPlace && i < f.DatesSurPlace.size(); ++i)
        if (!memeDate(f.DatesSurPlace.at(i), date)) gardees.append(f.DatesSurPlace.at(i));
    f.DatesSurPlace = gardees;
    f.NbDatesSurPlace = static_cast<std::int32_t>(gardees.size()) - 1;
}

// The state is worked out afresh from the act lines, so this must run after each addition or
// removal. One prosthesis is enough to show the prescription-date button and to turn the
// prescription check on. For a non-dental speciality the flags are left alone.
void MajEtatBoutonDateProthese(FeuilleSoins& f, std::int16_t iSpecialite) {
    if (!EstSpecialiteDentaire(iSpecialite, false)) return;
    bool prothese = false;
    for (int i = 1; i <= f.NbActes && static_cast<std::size_t>(i) < f.LigneActe.size() && !prothese; ++i)
        prothese = EstActeProthese(f.LigneActe[static_cast<std::size_t>(i)].CodeActe.trimmed());
    f.SansControlePrescription = !prothese;
    f.Bouton_Date_Origine_PrescriptionVisible = prothese;
    f.ProthesePresente = prothese;
}

// --- The host's pre-coded cotation --------------------------------------------

namespace {

// An act code with a copy of the values pending when it was read, so that tags met later cannot
// alter it.
struct ActeCollecte {
    QString code;
    AjoutActe valeurs;
    QString date; // DDMMYYYY
};

} // namespace

// The text is a run of elements separated by "@". A tagged element sets a pending value, and an
// untagged one is an act code that takes the pending values. "QT2@CF3/2@AMI@" gives the act AMI
// with quantity 2, coefficient 3 and divisor 2. The acts are collected first and added once the
// whole text has been read.
void InterpreterCotationPrecodee(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    QString texte = f.CotationPrecodee;
    qsizetype debut = 0;
    while (debut < texte.size() && texte.at(debut) == u'@')
        ++debut;
    texte = texte.mid(debut);
    if (texte.trimmed().isEmpty()) return;
    // An element is handled when the "@" after it is met, so without a closing one the last
    // element would be lost.
    if (!texte.endsWith(u'@')) texte += u'@';
    f.CotationPrecodee = texte;

    const bool auxiliaire = ctx.requete.CategoriePS == u"AM";
    // Without its slashes the sheet's date has the same form as a DT value, and it applies until
    // the first DT.
    const QString dateFeuille = QString(f.Date).remove(u'/');
    AjoutActe attente;
    attente.bAfficherFen = false;
    QString dateAttente = dateFeuille;
    // Run at the start and after each act, so that a quantity or an overrun does not spill over to
    // the next one. The date and the radio approval are left out on purpose of scope: they hold
    // for the following acts until a new DT or RA.
    const auto remettre = [&attente] {
        attente.qte = Taux::depuisEntier(1);
        attente.Coefficient = Taux::depuisEntier(1);
        attente.iDiviseur = 1;
        attente.sEntPre.clear();
        attente.sSousTrait.clear();
        attente.sDMT_MT.clear();
        attente.Depass.clear();
        attente.iCodeExoSpecif = -1;
        attente.sNumDent.clear();
    };
    remettre();
    std::vector<ActeCollecte> actes;
    QString element;
    for (const QChar c : texte) {
        if (c != u'@') {
            element += c;
            continue;
        }
        const QString tag = element.left(2).toUpper();
        const QString valeur = element.mid(2);
        if (tag == u"QT") {
            attente.qte = TauxEnTete(valeur);
        } else if (tag == u"CF") {
            // In "CF3/2" the "/2" is found at position 3, so the one character from position 2
            // gives the coefficient 3, with divisor 2.
            const qsizetype demi = element.indexOf(QStringLiteral("/2"));
            if (demi >= 0) {
                attente.Coefficient = TauxEnTete(element.mid(2, demi - 2));
                attente.iDiviseur = 2;
            } else {
                attente.Coefficient = TauxEnTete(valeur);
                attente.iDiviseur = 1;
            }
        } else if (tag == u"DT") {
            dateAttente = valeur.left(8);
        } else if (tag == u"RA") {
            attente.sAgremRadio = MajusculesSansAccents(valeur.left(17));
        } else if (tag == u"EP") {
            // A value starting with 9 is passed over and the pending one stays.
            if (!valeur.startsWith(u'9')) attente.sEntPre = valeur;
        } else if (tag == u"ST") {
            attente.sSousTrait = auxiliaire ? QString() : valeur;
        } else if (tag == u"FT") {
            attente.sDMT_MT = valeur;
        } else if (tag == u"DP" || tag == u"DE" || tag == u"DF" || tag == u"D2") {
            // The element is kept whole, tag included, because AJOUT_ACTE itself splits it at "=".
            // For GR and NR the two letters are enough, as those qualifiers carry no amount.
            attente.Depass = element;
        } else if (tag == u"GR" || tag == u"NR") {
            attente.Depass = element.left(2);
        } else if (tag == u"EX") {
            // A code that is no digit is passed over: the pending code stays.
            if (valeur.size() >= 1 && valeur.at(0).isDigit() && valeur.at(0).unicode() < 128)
                attente.iCodeExoSpecif = static_cast<std::int16_t>(valeur.at(0).unicode() - u'0');
        } else if (tag == u"DN") {
            attente.sNumDent = element.mid(2, 2);
        } else {
            QString code = element;
            // The dash keeps a code from being taken for a tag: "-DEX" starts with "-D", which
            // matches none, and is read as the act DEX.
            if (code.startsWith(u'-')) code.remove(0, 1);
            actes.push_back({code, attente, dateAttente});
            remettre();
        }
        element.clear();
    }

    f.ActeChoisiDansListe = true;
    for (ActeCollecte& acte : actes) {
        if (acte.code == u"IK") {
            // For IK the pending quantity is the distance, rounded half away from zero: 12.5 gives
            // 13. The other pending values, the date included, are not used.
            const std::int64_t km = acte.valeurs.qte.entier(Arrondi::DemiLoinDeZero);
            f.KM1 = QLocale(QLocale::French).toString(static_cast<qlonglong>(km));
            ValiderSaisieIK(ctx, 1);
        } else if (acte.code == u"ID") {
            f.Forfait = 1;
            Saisie_ID(ctx);
        } else {
            acte.valeurs.Acte1 = acte.code;
            acte.valeurs.sDateExec =
                acte.date.mid(0, 2) + u'/' + acte.date.mid(2, 2) + u'/' + acte.date.mid(4, 4);
            // The result is not looked at, so a refused act does not keep the following ones from
            // being added.
            AJOUT_ACTE(ctx, acte.valeurs);
            continue;
        }
        // IK and ID do not pass through AJOUT_ACTE, so the on-site mention is cancelled here for
        // them. Ordinary acts have already left through the continue.
        if (f.Code_LIEU) {
            SUPPR_MENTION_SURPLACE(ctx);
            f.Code_LIEU = 0;
        }
    }
    // Lowered again, since AJOUT_ACTE reads this flag on later additions to decide whether a
    // quick-entry act may skip the window.
    f.ActeChoisiDansListe = false;
}

// --- Cotation texts ---------------------------------------------------------------

void InsererCotation(ContexteExecution& ctx, QString& sCot, const QString& sDepass) {
    FeuilleSoins& f = Feuille(ctx);
    QString date = FormatJJMMAAAA(DateDesSoins(f, ctx.ihm()));
    if (sCot.contains(u'@')) {
        std::int32_t options = 0;
        ExtraitOptionsCotation(sCot, options);
        // Options are read before the text is split at "+". If the date entry is abandoned, the
        // function returns before any act is added.
        if (options & kOptionDateExecution) {
            if (!SaisirDate(ctx.communs, QStringLiteral("Date d'exécution des actes"), date, QString(),
                            QString(), f.DateElaboration,
                            QStringLiteral("La date des actes doit être antérieure ou égale à ") +
                                QStringLiteral("\r\n") +
                                QStringLiteral("la date d'élaboration de la feuille de soins")))
                return;
        }
    }
    // The overrun goes to the first non-empty piece, and the first complement met is the only one
    // passed on. For "A+B" with an overrun, A receives it and B gets none.
    bool premier = true;
    bool complementPris = false;
    for (const QString& morceau : sCot.split(u'+')) {
        if (morceau.isEmpty()) continue;
        QString element = morceau;
        const ItemCotation item = AnalyseCotation(ctx.bases.BaseGroupe, element);
        AjoutActe a;
        a.bAfficherFen = false;
        a.Acte1 = item.Acte;
        if (!item.Complement.isEmpty() && !complementPris) {
            a.Acte1 += u' ' + item.Complement;
            complementPris = true;
        }
        a.qte = Taux::depuisEntier(item.Quantite);
        a.Coefficient = item.Coefficient;
        a.iDiviseur = item.Diviseur;
        a.sDateExec = date;
        if (premier) a.Depass = sDepass;
        premier = false;
        // A refused piece does not stop the others, and an overrun refused along with the first
        // piece is not handed on to the next.
        AJOUT_ACTE(ctx, a);
    }
}

bool ActeUtiliseEnCotation(const FeuilleSoins& f, const QString& sActePS, const QString& sDate) {
    const QString acte = sActePS.trimmed();
    // A text that is not a date, such as the empty one passed by the catalogue functions, extends
    // the search to all dates.
    const bool parDate = LireDateTexte(sDate).isValid();
    for (int i = 1; i <= f.NbActes && static_cast<std::size_t>(i) < f.LigneActe.size(); ++i) {
        const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        if (parDate && l.DateActe != sDate) continue;
        if (l.ActePS.trimmed() == acte) return true;
    }
    return false;
}

QString GetCotationComplete(const FeuilleSoins& f) {
    QStringList textes;
    // Within a date come the act cotations, then the ID codes, then the kilometre entries, joined
    // by "+"; the dates are joined by " + ". X and Y on one date and Z on the next give "X+Y + Z".
    for (const QString& date : GetDatesActesTriees(f).split(u'|', Qt::SkipEmptyParts)) {
        QStringList morceaux;
        for (int i = 1; i <= f.NbActes && static_cast<std::size_t>(i) < f.LigneActe.size(); ++i)
            if (f.LigneActe[static_cast<std::size_t>(i)].DateActe == date)
                morceaux << f.LigneActe[static_cast<std::size_t>(i)].Cotation;
        for (std::int32_t i = 1; i <= f.NbLignesID && i < static_cast<std::int32_t>(f.LigneID.size()); ++i)
            if (f.LigneID[static_cast<std::size_t>(i)].Date == date)
                morceaux << f.LigneID[static_cast<std::size_t>(i)].Code;
        const std::pair<const std::vector<IndemniteKilometrique>*, std::int32_t> lignes[] = {
            {&f.LigneIK1, f.NbLignesIK1}, {&f.LigneIK2, f.NbLignesIK2}, {&f.LigneIK3, f.NbLignesIK3}};
        for (const auto& [ik, nb] : lignes)
            for (std::int32_t i = 1; i <= nb && i < static_cast<std::int32_t>(ik->size()); ++i) {
                const IndemniteKilometrique& e = (*ik)[static_cast<std::size_t>(i)];
                // The distance is put before the code: 12 kilometres under the code IK read
                // "12IK".
                if (e.Date == date) morceaux << QString::number(e.NbKm) + e.Code;
            }
        textes << morceaux.join(u'+');
    }
    return textes.join(QStringLiteral(" + "));
}

// --- Removal ---------------------------------------------------------------------

void SupprimerActe(ContexteExecution& ctx, bool bTousActes) {
    FeuilleSoins& f = Feuille(ctx);
    const ListeFeuille& liste = f.fpListe_Actes;
    // A selected row is needed to remove one act, but not to remove them all.
    if (liste.Selection < 0 && !bTousActes) return;
    const QString sDate = TexteDateAffichee(f);
    QString sActe;
    QString sLettreCle;
    if (!bTousActes) {
        // Column 4 gives the key letter, used for the dental links below; column 1 gives the code
        // that is compared with ActePS in the act lines.
        sLettreCle = liste.cellule(liste.Selection, 4).trimmed();
        sActe = liste.cellule(liste.Selection, 1).trimmed();
        if (!ActeUtiliseEnCotation(f, sActe, sDate)) {
            avertir(ctx,
                    QStringLiteral("Aucun acte ") + sActe + QStringLiteral("  n'a été saisi au ") + sDate,
                    QStringLiteral("Suppression d'acte"), Icone::Information);
            return;
        }
    }
    // The three distances and the ID flat rate are brought to zero through the functions that
    // handle their entry, before the act lines are marked.
    if (bTousActes && f.NbActes >= 1) {
        QString* km[] = {&f.KM1, &f.KM2, &f.KM3};
        for (int n = 1; n <= 3; ++n) {
            *km[n - 1] = QStringLiteral("0");
            ValiderSaisieIK(ctx, n);
        }
        f.Forfait = 0;
        Saisie_ID(ctx);
    }
    EcrireTrace(ctx.requete, ctx.horloge,
                bTousActes ? QStringLiteral("Annulation de tous les actes saisis au ") + sDate
                           : QStringLiteral("Annulation des actes ") + sActe + QStringLiteral(" saisis au ") +
                                 sDate);

    // Marking: -1 for a line that goes.
    const int n = std::min<int>(f.NbActes, static_cast<int>(f.LigneActe.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        if (l.DateActe != sDate || (!bTousActes && l.ActePS.trimmed() != sActe)) continue;
        // The link is read before -1 overwrites it. Removing a flat rate merely frees its partner,
        // unless that line is already marked to go. Removing a prosthesis marks the partner as
        // well, so the attached line goes with it.
        const int k = l.LigneRattachee;
        if (k > 0 && k <= n) {
            LigneActe& liee = f.LigneActe[static_cast<std::size_t>(k)];
            if (EstForfaitDentaire(sLettreCle) && liee.LigneRattachee != -1)
                liee.LigneRattachee = 0;
            else if (EstActeProthese(sLettreCle))
                liee.LigneRattachee = -1;
        }
        l.LigneRattachee = -1;
    }
    // Compaction, the links following their partner's new number.
    std::vector<int> nouveau(static_cast<std::size_t>(n) + 1, 0);
    // Starts with one default entry, so that kept lines are again numbered from 1.
    std::vector<LigneActe> gardees(1);
    for (int i = 1; i <= n; ++i)
        if (f.LigneActe[static_cast<std::size_t>(i)].LigneRattachee != -1) {
            gardees.push_back(f.LigneActe[static_cast<std::size_t>(i)]);
            nouveau[static_cast<std::size_t>(i)] = static_cast<int>(gardees.size()) - 1;
        }
    for (std::size_t i = 1; i < gardees.size(); ++i) {
        std::int16_t& lien = gardees[i].LigneRattachee;
        if (lien > 0 && lien <= n) lien = static_cast<std::int16_t>(nouveau[static_cast<std::size_t>(lien)]);
    }
    f.LigneActe = std::move(gardees);
    f.NbActes = static_cast<std::int16_t>(f.LigneActe.size() - 1);

    const ServicesTarification s = ServicesTarificationDe(ctx);
    bool dateEmployee = false;
    for (int i = 1; i <= f.NbActes; ++i)
        dateEmployee = dateEmployee || f.LigneActe[static_cast<std::size_t>(i)].DateActe == sDate;
    if (!dateEmployee) {
        // The emptied date leaves the list unless it is the only one, so a date always remains to
        // be shown. The first row is then selected.
        if (f.fpDate.size() > 1 && f.fpDateSelection >= 0 && f.fpDateSelection < f.fpDate.size()) {
            f.fpDate.removeAt(f.fpDateSelection);
            f.MajListeDatesEnCours = 1;
            f.fpDateSelection = 0;
            f.MajListeDatesEnCours = 0;
        }
        // Runs after the list has been corrected, since the care date may have changed with the
        // selection.
        AppliqueTarifsALaDate(f, Tarification(ctx), DateDesSoins(f, ctx.ihm()));
        // Taken from slot 0 of LigneID, which the loop over the ID lines in GetCotationComplete
        // skips by starting at 1. The converted amount is rounded to the cent, half away from
        // zero.
        f.rappel_ID =
            FormatMontant2(ConversionEuroPartiel(f.LigneID.at(0).Montant, 0, f.EuroPartiel, f.MonnaieFSE)
                               .auCentime(Arrondi::DemiLoinDeZero));
    }
    if (EstSpecialiteDentaire(f.SpecialitePSFeuille, false)) {
        // For a dental speciality the tariff date is worked out again from the remaining acts, and
        // the tariffs are looked up again if it has moved.
        const QDate avant = f.DateTarif;
        f.DateTarif = DerniereDateActe(f);
        if (f.DateTarif != avant) RechercheTarifs(f, s);
    }
    MAJ_TABLE_ACTES(f, false);
    MiseAJourMontants(f, s);
    MajEtatBoutonDateProthese(f, ctx.requete.SpecialitePS);
}

// --- The act list's buttons ---------------------------------------------------------

void AjouterActeSelectionne(ContexteExecution& ctx, bool doubleClic) {
    FeuilleSoins& f = Feuille(ctx);
    const ListeFeuille& liste = f.fpListe_Actes;
    if (liste.Selection < 0) {
        // A double click with no row selected is ignored without a message; the button gives one.
        if (!doubleClic) avertir(ctx, QStringLiteral("Aucun acte n'a été sélectionné."), kAttention);
        return;
    }
    // The button always shows the act-line dialog; a double click adds a
    // quick-entry act without it.
    f.ActeChoisiDansListe = doubleClic;
    AjoutActe a;
    a.Acte1 = liste.cellule(liste.Selection, 1).trimmed();
    a.sDateExec = FormatJJMMAAAA(DateDesSoins(f, ctx.ihm()));
    AJOUT_ACTE(ctx, a);
    // Lowered whatever the outcome, so that the next addition is not taken for a double click in
    // the list.
    f.ActeChoisiDansListe = false;
}

bool ActeCatalogueModifiable(ContexteExecution& ctx) {
    const FeuilleSoins& f = Feuille(ctx);
    const ListeFeuille& liste = f.fpListe_Actes;
    if (liste.Selection < 0) {
        avertir(ctx, QStringLiteral("Aucun code acte n'a été sélectionné dans la liste."), kAttention);
        return false;
    }
    // The empty date makes the search cover all the acts of the current sheet, not just those of
    // the displayed date.
    if (ActeUtiliseEnCotation(f, liste.cellule(liste.Selection, 1), QString())) {
        avertir(ctx, QStringLiteral("Modification impossible, ce code acte est utilisé en cotation. "),
                kAttention);
        return false;
    }
    return true;
}

void SupprimerActeCatalogue(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    ListeFeuille& liste = f.fpListe_Actes;
    if (liste.Selection < 0) {
        avertir(ctx, QStringLiteral("Aucun code Acte n'a été sélectionné."), kAttention);
        return;
    }
    const QString code = liste.cellule(liste.Selection, 1);
    // Use in the current sheet is checked before the confirmation, so the question is not asked
    // for a code that cannot be removed.
    if (ActeUtiliseEnCotation(f, code.trimmed(), QString())) {
        avertir(ctx, QStringLiteral("Suppression impossible, ce code acte est utilisé en cotation. "),
                kAttention);
        return;
    }
    if (!confirmer(ctx,
                   QStringLiteral("Confirmez-vous la suppression du Code Acte ") + QStringLiteral("\r\n") +
                       code + QStringLiteral(" : ") + liste.cellule(liste.Selection, 0) +
                       QStringLiteral(" ?"),
                   QStringLiteral(" Suppression ")))
        return;
    if (!SupprimerLigneChoisie(ctx.bases.BaseGroupe, kCodesActes, code, liste))
        avertir(ctx, QStringLiteral("Impossible de mettre à jour la base de données."),
                QStringLiteral("Suppression d'acte"));
}

// --- Stored cotations -------------------------------------------------------------

namespace {

const QString kAucuneCotation = QStringLiteral("Aucune cotation n'a été sélectionnée dans la liste.");
const QString kProblemeEnregistrement =
    QStringLiteral("Problème lors de l'enregistrement de la cotation dans la base.");

DialoguesTarification& fenetresTarif(ContexteExecution& ctx) {
    return ServicesTarificationDe(ctx).fenetres;
}

} // namespace

void AppliquerCotationStockee(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    const ListeFeuille& liste = f.fpListActesComposes;
    if (liste.Selection < 0) {
        avertir(ctx, kAucuneCotation, kAttention);
        return;
    }
    // Works on a copy, because InsererCotation takes the text by non-const reference; the row in
    // the list keeps its own text.
    QString cotation = liste.cellule(liste.Selection, 1).trimmed();
    if (cotation.isEmpty()) return;
    cotation = cotation.toUpper();
    InsererCotation(ctx, cotation, liste.cellule(liste.Selection, 2));
}

void NouvelleCotationStockee(ContexteExecution& ctx) {
    QString nom;
    QString cotation;
    QString depassement;
    if (!DemandeCotation(fenetresTarif(ctx), QStringLiteral("Enregistrement d'une nouvelle cotation"), false,
                         nom, false, cotation, depassement))
        return;
    if (!EnregistrerCotation(ctx.bases.BaseGroupe, nom, cotation, depassement)) {
        avertir(ctx, kProblemeEnregistrement, QStringLiteral("Enregistrement des informations"));
        return;
    }
    // A name already stored was overwritten: its row shows the new texts
    // instead of a second row of the same name.
    ListeFeuille& liste = Feuille(ctx).fpListActesComposes;
    // The name is cut before it is compared: one of 60 characters is matched against the row
    // holding its first 50. The other two texts are cut as well, to 250 and 100 characters.
    const QString stocke = nom.left(50);
    for (int i = 0; i < liste.Lignes.size(); ++i)
        if (liste.cellule(i, 0) == stocke) {
            liste.Lignes[i] = QStringList{stocke, cotation.left(250), depassement.left(100)};
            liste.Selection = i;
            return;
        }
    liste.Lignes.append(QStringList{stocke, cotation.left(250), depassement.left(100)});
}

void ModifierCotationStockee(ContexteExecution& ctx) {
    ListeFeuille& liste = Feuille(ctx).fpListActesComposes;
    if (liste.Selection < 0) {
        avertir(ctx, kAucuneCotation, kAttention);
        return;
    }
    QString nom = liste.cellule(liste.Selection, 0);
    QString cotation = liste.cellule(liste.Selection, 1);
    QString depassement = liste.cellule(liste.Selection, 2);
    if (!DemandeCotation(fenetresTarif(ctx), QStringLiteral("Modification de la cotation"), false, nom, true,
                         cotation, depassement))
        return;
    if (!EnregistrerCotation(ctx.bases.BaseGroupe, nom, cotation, depassement)) {
        avertir(ctx, kProblemeEnregistrement, QStringLiteral("Enregistrement des informations"));
        return;
    }
    QStringList& ligne = liste.Lignes[liste.Selection];
    // A row may hold fewer than three cells, and writing cells 1 and 2 needs them to exist. Cell
    // 0, the name, is left as it was.
    while (ligne.size() < 3)
        ligne.append(QString());
    ligne[1] = cotation.left(250);
    ligne[2] = depassement.left(100);
}

void SupprimerCotationStockee(ContexteExecution& ctx) {
    ListeFeuille& liste = Feuille(ctx).fpListActesComposes;
    if (liste.Selection < 0) {
        avertir(ctx, kAucuneCotation, kAttention);
        return;
    }
    if (!confirmer(ctx,
                   QStringLiteral("Confirmez-vous la suppression de la cotation sélectionnée ?") +
                       QStringLiteral("\r\n"),
                   QStringLiteral("Suppression de la cotation")))
        return;
    // The row goes once the database has accepted the removal. The selection is then dropped,
    // since the same index would now point at the following row.
    if (SupprimerCotation(ctx.bases.BaseGroupe, liste.cellule(liste.Selection, 0))) {
        liste.Lignes.removeAt(liste.Selection);
        liste.Selection = -1;
    } else {
        avertir(ctx, QStringLiteral("Impossible de supprimer la cotation dans la base."),
                QStringLiteral("Suppression"));
    }
}

// The cotation typed here goes straight to the sheet: nothing is stored, and the name is not used
// afterwards.
void SaisirCotationFeuille(ContexteExecution& ctx) {
    QString nom;
    QString cotation;
    QString depassement;
    if (!DemandeCotation(fenetresTarif(ctx), QStringLiteral("Cotation à appliquer à la FSE"), true, nom,
                         false, cotation, depassement) ||
        cotation.isEmpty())
        return;
    cotation = cotation.toUpper();
    InsererCotation(ctx, cotation, depassement);
}

void RAZ_Cotation(ContexteExecution& ctx) {
    const QString titre = QStringLiteral("Remise à zéro de la cotation");
    if (Feuille(ctx).Cotation.isEmpty()) {
        avertir(ctx, QStringLiteral("Il n'y a aucune cotation saisie à effacer.") + QStringLiteral("\r\n"),
                titre, Icone::Information);
        return;
    }
    // SupprimerActe with true removes the act lines of the displayed date; lines with another date
    // stay.
    if (confirmer(ctx, QStringLiteral("Confirmez-vous la suppression de la cotation saisie ?"), titre))
        SupprimerActe(ctx, true);
}

// The caller must have a row selected, since its index is used to remove it. If no record matches
// the code, the result is still true and the row stays in the list; false stands for a failed
// search or removal.
bool SupprimerLigneChoisie(const db::Base& base, const QString& table, const QString& code,
                           ListeFeuille& liste) {
    db::Recordset rs;
    db::Erreur e = db::chercherParCle(base, table, {code}, rs);
    if (e.ok() && !rs.aucuneCorrespondance()) {
        e = rs.supprimer();
        if (e.ok()) {
            liste.Lignes.removeAt(liste.Selection);
            liste.Selection = -1;
        }
    }
    return e.ok();
}
