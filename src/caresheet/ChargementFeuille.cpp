/*
 * Builds a fresh care sheet from the parameter table, the host's parameter file and the card data,
 * then handles how the sheet is left. Loading runs in stages on the shared sheet: the professional
 * first, then the parameter file, then dates, cover, tariffs and lists, which depend on both. A
 * refusal is not shown here but left as a number in CodeChargement, for the activation to report.
 * On leaving, the answer to the host is written unless a storage failure already explains itself,
 * and a reserved invoice number is released.
 */
#include "caresheet/ChargementFeuille.h"

#include "cards/DonneesCartes.h"
#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "caresheet/ActivationFeuille.h"
#include "caresheet/ContexteVisite.h"
#include "caresheet/ListesFeuille.h"
#include "caresheet/NombresFeuille.h"
#include "caresheet/ParametresFeuille.h"
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/MonnaieCourante.h"
#include "common/NumeroFacture.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "common/ZonesTarifaires.h"
#include "foundation/Cles.h"
#include "foundation/Dates.h"
#include "foundation/Textes.h"
#include "identification/RechercheMutuelle.h"
#include "identification/SituationsPS.h"
#include "identification/SpecialitesPS.h"
#include "platform/db/TableParCle.h"
#include "reference/Prescripteurs.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/TarifsActes.h"

#include <QRegularExpression>

namespace {

// A PARAMETRES row read on the open table; nullopt when the row is missing.
std::optional<QString> Parametre(ContexteExecution& ctx, CodeParametre code, db::Recordset& table) {
    const std::optional<db::Valeur> v = parametres::ChercherParametre(ctx.bases, code, &table);
    if (!v) return std::nullopt;
    // A row holding null gives an empty text, not nullopt, so a caller's value_or default applies
    // to a missing row but not to an empty one.
    return v->estNul() ? QString() : v->texte();
}

QString JJMMAAAA(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The 9-digit billing number written "00 0 00000 0".
QString NumeroFacturationAffiche(const QString& numero) {
    // Shorter numbers are padded on the left: 12345 becomes 000012345 and is shown as "00 0 01234
    // 5". A number longer than 9 digits is not cut; its extra digits lengthen the first group.
    const QString n = QString::number(EntierEnTete(numero)).rightJustified(9, u'0');
    return n.left(n.size() - 7) + u' ' + n.mid(n.size() - 7, 1) + u' ' + n.mid(n.size() - 6, 5) + u' ' +
           n.right(1);
}

// Steps that set the professional of the sheet. False when the loading stops.
bool ChargerProfessionnel(ContexteExecution& ctx, FeuilleSoins& f) {
    // One recordset is opened here and passed to most of the reads below, which spares reopening
    // the table for each parameter. Every refusal sets CodeChargement before returning false.
    db::Recordset table;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture table PARAMETRES"));
    if (parametres::OuvrirParametres(ctx.bases, table).echec()) {
        f.CodeChargement = 25;
        return false;
    }
    const std::int32_t prefixe = parametres::LireParametreLong(ctx.bases, CodeParametre::NumeroTLA);
    // The prefix must fit in three digits: 0 and 999 pass, -1 and 1000 stop the loading with code
    // 33.
    if (prefixe < 0 || prefixe > 999) {
        f.CodeChargement = 33;
        return false;
    }
    f.PrefixeNumeroFSE = prefixe;
    f.NumerotationPrefixee = parametres::LireParametreLong(ctx.bases, CodeParametre::SansFonctionsTLA) != 1;

    // Header entries 0, 2 and 3 come straight from parameters, and a missing row leaves the entry
    // as it was. Entries 1, 4 and 7 are composed further down, once the situation has been read.
    for (const auto& [index, code] :
         {std::pair{0, CodeParametre::NomPS}, std::pair{2, CodeParametre::AdressePS1},
          std::pair{3, CodeParametre::AdressePS2}})
        if (const auto v = Parametre(ctx, code, table)) f.Ent_feuille[static_cast<std::size_t>(index)] = *v;

    f.SituationSelectionnee = Parametre(ctx, CodeParametre::SituationSelectionnee, table).value_or(QString());
    // A missing row and an empty value end the same way, with code 1: without a selected situation
    // there is nothing to read the professional from.
    if (f.SituationSelectionnee.isEmpty()) {
        f.CodeChargement = 1;
        return false;
    }
    f.CentreSanteParametre =
        parametres::LireParametreEntier(ctx.bases, CodeParametre::ModeCentreSante, &table) != 0;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture table SITUATION_MEDECIN"));
    const std::int16_t lue = LireSituationPS(
        ctx, static_cast<std::int32_t>(EntierEnTeteBorne(f.SituationSelectionnee, INT32_MIN, INT32_MAX)),
        f.SituationPS, false, f.ModeSecurisation);
    if (lue == statut_situation::Lue) {
        f.NumeroFacturationPS = f.SituationPS.NoFacturation;
        // The situation was read, but the parameter announces a health centre while the billing
        // number is not one: code 35 stops the loading at the common test below.
        if (!EstNumeroCentreSante(f.SituationPS.NoFacturation) && f.CentreSanteParametre)
            f.CodeChargement = 35;
    } else {
        // The status is compared by order, not equality: InfosConvAbsentes and anything lower give
        // 29, other statuses that are not Lue give 28.
        f.CodeChargement = lue <= statut_situation::InfosConvAbsentes ? 29 : 28;
    }
    if (f.CodeChargement != 0) return false;

    const SituationPS& s = f.SituationPS;
    const QString specialite = FormatZeros(s.CodeSpecialite, 2);
    f.Ent_feuille[1] = specialite + QStringLiteral(" - ") +
                       LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("SPE"), specialite);
    f.SpecialitePSFeuille = static_cast<std::int16_t>(s.CodeSpecialite);
    // Copied to the request as well, because the search for the complementary insurer's link takes
    // its specialty from there later in the loading.
    ctx.requete.SpecialitePS = f.SpecialitePSFeuille;
    // The key of the authority tariff: the conventional code and the zone letter.
    const QString convention = QString::number(s.CodeConventionnel);
    f.TexteContexteFSE =
        convention + LibelleZoneTarifaire(ctx.requete, ctx.bases, ctx.ihm(),
                                          FormatZeros(s.CodeZoneTarifaire, 2), convention, true);
    f.ZoneIK = static_cast<std::int16_t>(s.CodeZoneIK);
    f.Ent_feuille[4] = NumeroFacturationAffiche(s.NoFacturation);
    f.Ent_feuille[7] = QStringLiteral("0 ") + convention + u' ' + QString::number(s.CodeZoneTarifaire) +
                       u' ' + QString::number(s.CodeZoneIK);

    // "D" stands in for a missing row only; a row that exists with an empty value leaves the
    // option empty. The same holds for the Cerfa option.
    f.OptionImpressionQuittance =
        Parametre(ctx, CodeParametre::QuittanceModeDegrade, table).value_or(QStringLiteral("D"));
    f.OptionImpressionCerfa =
        Parametre(ctx, CodeParametre::ImpressionCerfaManuelle, table).value_or(QStringLiteral("D"));
    f.NomPrenomPS = Parametre(ctx, CodeParametre::NomPrenomNormalises, table).value_or(QString()).trimmed();
    // A lone "@" counts as no name, and either case refuses the sheet with code 30.
    if (f.NomPrenomPS.isEmpty() || f.NomPrenomPS == u"@") {
        f.CodeChargement = 30;
        return false;
    }

    // "ID" and, below, "IK" are defaults that a non-empty parameter replaces. Here an empty
    // parameter keeps the default, unlike the print options above. Entry 0 exists because the
    // vectors were sized to one before this call.
    f.LigneID[0].Code = QStringLiteral("ID");
    if (const auto v = Parametre(ctx, CodeParametre::CodeIndemniteDeplacement, table); v && !v->isEmpty())
        f.LigneID[0].Code = *v;
    f.LigneIK1[0].Code = QStringLiteral("IK");
    if (const auto v = Parametre(ctx, CodeParametre::CodeIndemniteKilometrique, table); v && !v->isEmpty())
        f.LigneIK1[0].Code = *v;
    if (const auto v = Parametre(ctx, CodeParametre::DerniereCarteVorara, table)) f.DerniereLectureCarte = *v;
    // Leading zeros are removed so that the caption shows the bare number; an empty result makes
    // the caption leave the card out.
    f.NumeroSerieCarteVorara = SupprimeZerosGauche(
        Parametre(ctx, CodeParametre::NumeroSerieCarteVorara, table).value_or(QString()).trimmed());
    table.fermer();

    // Auxiliaries ("AM") and specialty 21 both get the prescriber list, but each has its own
    // extra: the sick-leave button goes with 21, the salaried-prescriber box with "AM". The list
    // is filled again later if the host supplies a prescriber.
    if (ctx.requete.CategoriePS == u"AM" || f.SpecialitePSFeuille == 21) {
        f.Bouton_ArretTravailVisible = f.SpecialitePSFeuille == 21;
        f.ChkPrescripteurSalarieVisible = ctx.requete.CategoriePS == u"AM";
        f.Frame_PrescripteursVisible = true;
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Chargement liste prescripteurs"));
        RemplirListe(f.fpComboPrescripteurs, RemplirListePrescripteurs(ctx.bases.BaseGroupe));
    }
    return true;
}

// The first date of care: that of the visit's context, today for a sheet
// without the card, else that of the last card reading.
void DatesDeLaFeuille(ContexteExecution& ctx, FeuilleSoins& f) {
    const QDate aujourdhui = ctx.horloge.aujourdhui();
    // The visit's context is tested before the mode, so it wins over the last card reading. Type
    // "LC" takes today's date; other types take the first 8 characters of field 1, as year, month
    // and day.
    if (f.ContexteVisiteCharge) {
        const QString date =
            f.TypeContexte == u"LC"
                ? JJMMAAAA(aujourdhui)
                : FormatDateAAAAMMJJ(TexteCarte(Cartes(ctx).ContexteFacturation.Champ[1]).left(8));
        f.DateSoinsInitiale = date;
        f.DateExecutionLecture = LireDateTexte(date);
        f.DateReferenceLecture = f.DateExecutionLecture;
        Cartes(ctx).TypeLectureVorara = 0;
    } else if (f.ModeSecurisation == 0 || f.ModeSecurisation == 1) {
        f.DateSoinsInitiale = JJMMAAAA(aujourdhui);
        f.DateExecutionLecture = aujourdhui;
        f.DateReferenceLecture = aujourdhui;
    } else {
        // "<13-character number> DDMMYYYYDDMMYYYY LV<kind>"
        const auto date = [](const QString& jjmmaaaa) {
            return jjmmaaaa.left(2) + u'/' + jjmmaaaa.mid(2, 2) + u'/' + jjmmaaaa.mid(4, 4);
        };
        // With the number at positions 0 to 12 and a space at 13, the first date takes positions
        // 14 to 21 and becomes the care date; the second takes 22 to 29 and becomes the reference
        // date.
        f.DateSoinsInitiale = date(f.DerniereLectureCarte.mid(14, 8));
        f.DateExecutionLecture = LireDateTexte(f.DateSoinsInitiale);
        f.DateReferenceLecture = LireDateTexte(date(f.DerniereLectureCarte.mid(22, 8)));
        const qsizetype lv = f.DerniereLectureCarte.indexOf(QStringLiteral("LV"));
        // The kind is the number after "LV", held within the 16-bit range so that the cast cannot
        // wrap; without "LV" it is 0.
        Cartes(ctx).TypeLectureVorara = static_cast<std::int16_t>(
            lv >= 0 ? EntierEnTeteBorne(f.DerniereLectureCarte.mid(lv + 2), INT16_MIN, INT16_MAX) : 0);
    }
}

// The nature of insurance of the visit's billing context (group 42).
void NatureDuContexte(ContexteExecution& ctx, FeuilleSoins& f) {
    const auto& c = Cartes(ctx).ContexteFacturation.Champ;
    // Gives the date as display text, or an empty text when the field is zero or no real date.
    // Callers then keep the value they had, so a bad context date does not erase a default.
    const auto dateValide = [](const QString& aaaammjj) -> QString {
        if (EntierEnTete(aaaammjj) == 0) return {};
        const QString d = FormatDateAAAAMMJJ(aaaammjj.left(8));
        return LireDateTexte(d).isValid() ? d : QString();
    };
    const QString nature = TexteCarte(c[3]).toUpper();
    // For "ML" the indicator decides: a leading "O" records an ordinary-law accident with its
    // date, a leading "N" answers no, and anything else leaves the question unanswered.
    if (nature == u"ML") {
        const QString indicateur = TexteCarte(c[4]);
        if (indicateur.startsWith(u'O')) {
            f.FlagAccidentDroitCommun = 1;
            if (const QString d = dateValide(TexteCarte(c[5])); !d.isEmpty()) f.DateAccidentDroitCommun = d;
            f.Accident_DC_OUI = true;
            f.Accident_DC_NON = false;
        } else if (indicateur.startsWith(u'N')) {
            f.Accident_DC_NON = true;
            f.Accident_DC_OUI = false;
        }
    } else if (nature == u"MT") {
        // Only noted here: ChargerSuite turns 2 into the maternity flag and 1 into the
        // work-accident flag after this method returns, since a work accident still has to pass
        // the regime check.
        f.NatureAssuranceLue = 2;
        if (const QString d = dateValide(TexteCarte(c[6])); !d.isEmpty()) f.DateNatureLue = d;
        f.Accident_DC_NON = true;
        f.Accident_DC_OUI = false;
    } else if (nature == u"AT") {
        f.NatureAssuranceLue = 1;
        if (const QString d = dateValide(TexteCarte(c[5])); !d.isEmpty()) f.DateNatureLue = d;
        const QString numero = TexteCarte(c[7]);
        // The accident number is kept only when its key check returns 2; otherwise the field stays
        // as it was and the rest of the context is still used.
        if (EtatCleNumeroIdentification(numero) == 2) f.NumeroATLu = numero;
        f.Accident_DC_NON = true;
        f.Accident_DC_OUI = false;
    }
}

using Champ = std::pair<QString, db::Valeur>;

// The host's row of a list shared by the workstations, sought by its key on
// a recordset opened on it: changed when it is there, added with its key when
// not. A failure writes nothing and is traced after `quoi`; the sheet goes on.
void EnregistrerParCle(ContexteExecution& ctx, db::Recordset& rs, const Champ& cle,
                       const QList<Champ>& champs, const QString& quoi) {
    if (rs.chercher(QStringLiteral("="), {cle.second}).echec()) return;
    const bool nouveau = rs.aucuneCorrespondance();
    // The row goes into add or edit mode, the fields are set, then the update writes them
    // together. Each step runs only if the previous ones succeeded, so the first error is the one
    // traced.
    db::Erreur e = nouveau ? rs.ajouter() : rs.modifier();
    // The key is written only on a new row; an existing one was found by it.
    if (e.ok() && nouveau) e = rs.definir(cle.first, cle.second);
    for (const Champ& c : champs)
        if (e.ok()) e = rs.definir(c.first, c.second);
    if (e.ok()) e = rs.miseAJour();
    if (e.echec()) {
        // Takes the row out of its pending add or edit, so a half-filled record is not left
        // waiting on the recordset.
        rs.annulerMiseAJour();
        EcrireTrace(ctx.requete, ctx.horloge,
                    quoi + QStringLiteral(" non enregistré : erreur %1 %2").arg(e.numero).arg(e.description));
    }
}

// The host's prescriber of a medical auxiliary, recorded and selected.
void PrescripteurHote(ContexteExecution& ctx, FeuilleSoins& f) {
    // Both parts are required: an identifier of exactly 9 characters and a non-zero specialty.
    // Otherwise the list filled with the professional's data stays, with nothing selected here.
    if (f.NoIdentifPrescripteurHote.size() != 9 || f.SpecialitePrescripteurHote == 0) return;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Chargement liste des prescripteurs"));
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseGroupe, QStringLiteral("PRESCRIPTEUR"), rs);
    if (e.echec()) {
        ctx.ihm().information(QStringLiteral("Erreur lors de l'accès à la table 'PRESCRIPTEUR'"),
                              QStringLiteral("Erreur"), dialogues::Icone::Exclamation);
    } else {
        // Cut to the widths of the table's columns, shared with the other
        // workstations' lists.
        EnregistrerParCle(
            ctx, rs, {QStringLiteral("NoIdentif"), f.NoIdentifPrescripteurHote},
            {{QStringLiteral("NomMedecin"), f.NomPrescripteurHote.left(17)},
             {QStringLiteral("Specialite"), FormatZeros(f.SpecialitePrescripteurHote, 2).right(2)}},
            QStringLiteral("Prescripteur"));
    }
    rs.fermer();
    // Read again after the write so that a prescriber just added is in the list and can be
    // selected. This also runs when the table could not be opened above.
    RemplirListe(f.fpComboPrescripteurs, RemplirListePrescripteurs(ctx.bases.BaseGroupe));
    // Column 1 holds the identifier. If the write failed and the prescriber is not in the table,
    // no row matches and the selection is left alone.
    for (int i = 0; i < f.fpComboPrescripteurs.Lignes.size(); ++i)
        if (f.fpComboPrescripteurs.cellule(i, 1) == f.NoIdentifPrescripteurHote) {
            f.fpComboPrescripteurs.Selection = i;
            break;
        }
}

// The payment modes, with the host's mode recorded and selected.
void ModesReglement(ContexteExecution& ctx, FeuilleSoins& f) {
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Chargement des modes règlement"));
    f.Liste_reglt.vider();
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseGroupe, QStringLiteral("Mode Reglement"), rs);
    const QString& code = f.CodeReglementHote;
    // The codes are two digits, as the payment-mode entry writes them: the
    // host's "3" is the mode "03", never a second row beside it.
    const std::optional<std::int64_t> numero =
        EstNumerique(code) && !code.contains(u',') && !code.contains(u'.') ? std::optional(EntierEnTete(code))
                                                                           : std::nullopt;
    // Two digits are the limit: "3" becomes "03" and "99" passes, while "105" is refused.
    const bool codeValide = numero && *numero >= 0 && *numero <= 99;
    const QString code2 = codeValide ? FormatZeros(*numero, 2) : QString();
    if (e.echec()) {
        ctx.ihm().information(QStringLiteral("Erreur lors de l'accès à la table 'Mode Reglement'"),
                              QStringLiteral("Erreur"), dialogues::Icone::Exclamation);
    } else {
        // A refused code leaves a trace and the list is still filled; an empty code merely means
        // the host gave none.
        if (!code.isEmpty() && !codeValide)
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Mode de règlement du fichier de paramètres refusé : ") + code);
        // Recorded before the rows are read, so that a new mode already appears in the list built
        // below.
        if (codeValide)
            EnregistrerParCle(ctx, rs, {QStringLiteral("Code Mode Reglement"), code2},
                              {{QStringLiteral("Libellé Mode Reglement"), f.LibelleReglementHote.left(50)}},
                              QStringLiteral("Mode de règlement"));
        for (rs.premier(); !rs.finFichier(); rs.suivant()) {
            const auto texte = [&rs](const char* champ) {
                const db::Valeur v = rs.champ(QString::fromUtf8(champ));
                return v.estNul() ? QString() : v.texte();
            };
            f.Liste_reglt.ajouter(texte("Libellé Mode Reglement") + u'\t' + texte("Code Mode Reglement"));
        }
        rs.fermer();
        if (codeValide) {
            for (int i = 0; i < f.Liste_reglt.Lignes.size(); ++i)
                if (FormatZeros(f.Liste_reglt.cellule(i, 1), 2) == code2) {
                    f.Liste_reglt.Selection = i;
                    // The frame is locked only once the host's mode is selected. Without a match
                    // it stays usable, as the user must then choose a mode.
                    if (f.OptionReglement == u"BLOQUER") f.Frame_regltActif = false;
                    break;
                }
        }
    }
    // Applies whether or not the table could be read, since it concerns the buttons and not the
    // rows.
    if (f.OptionReglement == u"NOBOUTON") {
        f.Mode_supprimerVisible = false;
        f.mode_nouveauVisible = false;
        f.Liste_regltHauteur = 880;
    }
}

void AgrementsRadio(ContexteExecution& ctx, FeuilleSoins& f) {
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Chargement des N° d'agrément radio"));
    f.radio.clear();
    f.radioSelection = -1;
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseGroupe, QStringLiteral("APPAREILLAGE"), rs);
    if (e.echec()) {
        ctx.ihm().information(QStringLiteral("Erreur lors de la lecture de la table 'APPAREILLAGE'"),
                              QStringLiteral("Erreur"), dialogues::Icone::Exclamation);
        // An unreadable table hides the list and the loading goes on; CodeChargement is not
        // touched.
        f.radioVisible = false;
        return;
    }
    for (rs.premier(); !rs.finFichier(); rs.suivant()) {
        const db::Valeur v = rs.champ(QStringLiteral("NoAgrement"));
        f.radio.append(v.estNul() ? QString() : v.texte());
    }
    // The first number is preselected; an empty table leaves the selection at -1.
    if (!f.radio.isEmpty()) f.radioSelection = 0;
}

void Legende(ContexteExecution& ctx, FeuilleSoins& f) {
    // Indexed by ModeSecurisation, so the order must follow the modes 0 to 3; the range test below
    // keeps other values from reading past the end.
    static const char* const kSuffixes[] = {" ( mode dégradé )", " ( mode sécurisé sans Vorara )",
                                            " ( mode sécurisé visite )", " ( mode sécurisé )"};
    f.Caption = QStringLiteral("Feuille de soins");
    if (ctx.requete.CodeCommande == u"SFM") {
        f.Caption += QStringLiteral(" ( mode manuel : Feuille de Soins papier )");
    } else if (f.ModeSecurisation >= 0 && f.ModeSecurisation <= 3) {
        f.Caption += QStringLiteral(" N° ") + QString::number(f.NumeroFSE) +
                     QString::fromUtf8(kSuffixes[f.ModeSecurisation]);
        if (f.ModeSecurisation == 3 && !f.NumeroSerieCarteVorara.isEmpty())
            f.Caption += QStringLiteral(" - Carte Vorara N° ") + f.NumeroSerieCarteVorara;
    }
}

// What follows the parameter file, up to the caption.
void ChargerSuite(ContexteExecution& ctx, FeuilleSoins& f) {
    f.AMCIndicateur1 = 0;
    f.AMCIndicateur2 = 0;
    // Comes first because the insurer's link, the sheet's dates and the tariffs all start from
    // DateSoinsInitiale.
    DatesDeLaFeuille(ctx, f);

    // The link is sought when an insurer is known but its contract type or rule is missing, a
    // negative rule meaning none. Only the gap is filled: with a type given and rule -1, the type
    // stays and the rule comes from the link.
    if (!f.NumeroAMC.isEmpty() && !(!f.TypeContratAMC.isEmpty() && f.RegleAMC >= 0)) {
        CritereMutuelle critere;
        critere.specialite = ctx.requete.SpecialitePS;
        // The link in force at the sheet's date of care.
        critere.dateReference = LireDateTexte(f.DateSoinsInitiale);
        if (!critere.dateReference.isValid()) critere.dateReference = ctx.horloge.aujourdhui();
        if (const auto lien = RechercheMutuelle(ctx.bases, ctx.ihm(), NoAMCSur10(f.NumeroAMC), critere)) {
            if (f.TypeContratAMC.isEmpty()) f.TypeContratAMC = lien->TypeContrat;
            if (f.RegleAMC < 0) f.RegleAMC = lien->CodeRegle;
        }
    }

    // Has to follow the link search, which may have supplied the rule. Modes 3 and 4 fall back to
    // 2 when there is neither an insurer number nor TopMutualiste; otherwise a rule still negative
    // becomes 2.
    if (f.ModeTiersPayant == 3 || f.ModeTiersPayant == 4) {
        if (f.NumeroAMC.isEmpty() && !f.TopMutualiste)
            f.ModeTiersPayant = 2;
        else if (f.RegleAMC < 0)
            f.RegleAMC = 2;
    }
    // Raises modes 0 and 1 to 2 and leaves higher modes alone.
    if (f.ContratMedecinReferent && f.ModeTiersPayant < 2) f.ModeTiersPayant = 2;

    // The last card read must be the patient's insured person: the first 13 characters are
    // compared, without what follows them. A mismatch sets code 4 but does not stop the loading,
    // so the sheet is still filled completely.
    if (f.ModeSecurisation == 3 && f.DerniereLectureCarte.left(13) != f.NumeroImmatriculation.left(13))
        f.CodeChargement = 4;

    f.Date = f.DateSoinsInitiale;
    f.DateElaboration = f.DateSoinsInitiale;
    f.DatePrescription = f.DatePrescriptionLue.isEmpty() ? f.DateSoinsInitiale : f.DatePrescriptionLue;

    f.SansControlePrescription = false;
    f.Bouton_Date_Origine_PrescriptionVisible = true;
    f.ProthesePresente = false;
    // Prescription control stays on for "AM" and for specialty 21. The others lose both the
    // control and the button: specialty 18 also gets the dental wording, specialty 1 does not.
    if (ctx.requete.CategoriePS != u"AM") {
        const std::int16_t s = f.SpecialitePSFeuille;
        if (s == 18 || s == 19 || s == 36) {
            f.Bouton_Date_Origine_PrescriptionInfo =
                QStringLiteral("Saisie de la date de prescription / proposition de prothèse dentaire");
            f.SansControlePrescription = true;
            f.Bouton_Date_Origine_PrescriptionVisible = false;
        } else if (s != 21) {
            f.SansControlePrescription = true;
            f.Bouton_Date_Origine_PrescriptionVisible = false;
        }
    }
    // In modes 2 and 3 the care date comes from the card or the visit, so it cannot be edited.
    if (f.ModeSecurisation == 2 || f.ModeSecurisation == 3)
        f.DateActive = false;
    else
        f.Bouton_IRISVisible = true;

    // Read after the sheet's Date has been set above; an invalid date gives an empty text to the
    // fields filled from it.
    const QDate dateSoins = DateDesSoins(f, ctx.ihm());
    const QString dateSoinsTexte = dateSoins.isValid() ? JJMMAAAA(dateSoins) : QString();
    f.NbDatesSurPlace = 1;
    // Entry 0 is a blank placeholder, so the dates count from 1: NbDatesSurPlace is 1 and the
    // first date is entry 1.
    f.DatesSurPlace = QStringList{QString(), dateSoinsTexte};
    f.Code_LIEU = true;

    // The care date is the default for these three dates. They must be set before the context is
    // applied, which may replace them with the dates it carries.
    f.DateAccidentTravail = dateSoinsTexte;
    f.DateAccidentDroitCommun = dateSoinsTexte;
    f.DateMaternite = dateSoinsTexte;
    f.FlagMaternite = 0;
    f.FlagAccidentTravail = 0;
    f.FlagDepistageHIV = 0;
    f.FlagExoK50 = 0;
    f.FlagPrematures = 0;
    f.FlagPrestationsExonerantes = 0;
    f.FlagRegimesSpeciaux = 0;
    f.FlagSterilite = 0;
    f.FlagNourrissons = 0;
    f.FlagFNS = 0;
    f.FlagAssureExonere = 0;
    f.IndicateurExoneration7 = 0;

    if (f.ContexteVisiteCharge) NatureDuContexte(ctx, f);
    if (f.NatureAssuranceLue == 1) {
        // Regimes that do not bill work accidents electronically.
        const std::int64_t r = EntierEnTete(f.CodeRegime);
        // The listed regimes are refused: 91 to 96 are, 97 is not. The flag then stays at the 0
        // set above, which leaves the sheet under ordinary illness after the message.
        const bool nonGere = r == 3 || r == 7 || r == 8 || r == 9 || r == 10 || r == 12 || r == 16 ||
                             r == 90 || (r >= 91 && r <= 96) || r == 99;
        if (nonGere) {
            ctx.ihm().information(
                QStringLiteral(
                    "Le régime du bénéficiaire ne gère pas la nature d'assurance 'Accident de Travail'\r\n"
                    "La nature d'assurance 'Maladie' sera sélectionnée pour cette FSE."),
                QStringLiteral("AT non géré"));
        } else {
            f.FlagAccidentTravail = 1;
            // A date that was read replaces the care date set above; without one, the care date
            // remains.
            if (!f.DateNatureLue.isEmpty()) f.DateAccidentTravail = f.DateNatureLue;
            f.NumeroAccidentTravail = f.NumeroATLu;
        }
    } else if (f.NatureAssuranceLue == 2) {
        f.FlagMaternite = 1;
        if (!f.DateNatureLue.isEmpty()) f.DateMaternite = f.DateNatureLue;
    }

    for (auto* ik : {&f.LigneIK1, &f.LigneIK2, &f.LigneIK3}) {
        (*ik)[0].Montant = Montant();
        (*ik)[0].Base = Montant();
    }

    EtatTarification& tarifs = Tarification(ctx);
    // The tariffs are loaded first, then narrowed to those of the care date; the list of permitted
    // acts is filled for that same date and specialty.
    ChargeTarifsActe(f, tarifs, ctx.bases.BaseGroupe, ctx.ihm());
    AppliqueTarifsALaDate(f, tarifs, dateSoins);
    f.fpListe_Actes.vider();
    ChargeListeActesAutorises(ctx, f.fpListe_Actes, dateSoins, f.SpecialitePSFeuille, true);
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Chargement liste des cotations enregistrées"));
    RemplirListeCotations(ctx, f.fpListActesComposes);
    // Any non-zero parameter opens the sheet on list 1, zero on list 0.
    ChoisirListeActes(
        f,
        EntierEnTete(parametres::LireParametre(ctx.bases, CodeParametre::ListeActesInitiale)) != 0 ? 1 : 0);

    PrescripteurHote(ctx, f);
    ModesReglement(ctx, f);
    AgrementsRadio(ctx, f);

    // The counts are cleared before the act lines are resized from them, so the sheet starts with
    // none.
    f.NbActes = 0;
    f.NbLignesActes = 0;
    DimensionneActes(f, f.NbActes, false, false);
}

} // namespace

namespace {

// The answer of a validation whose storage failed ("ERR<nnnn> Facture <n>
// non enregistrée : <reason>", written by the validation): it tells the
// host why the sheet is not stored, and stays when the sheet is left.
bool ReponseEchecStockage(const EtatRequete& r) {
    // Anchored at the start and needing four digits: "ERR0012 Facture 345 non enregistrée : "
    // followed by a reason matches, other ERR answers do not. With no answer recorded yet, the
    // result is false.
    static const QRegularExpression kEchec(QStringLiteral("^ERR[0-9]{4} Facture [0-9]+ non enregistrée : "));
    return r.StatutReponse && kEchec.match(*r.StatutReponse).hasMatch();
}

} // namespace

void ChargerFeuille(ContexteExecution& ctx) {
    // Until the sheet is answered, the host finds a failure: an earlier
    // run's answer never stands for this one.
    EcrireReponse(ctx.requete, ctx.horloge, {kReponseFactureNonValidee}, {}, FinDerniereLigne::Avec,
                  Durabilite::Provisoire);
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("*** Chargement fenêtre SAISIE DE FSE"));
    FeuilleSoins& f = Feuille(ctx);
    // Assigning a new sheet clears everything a previous one left, including the close flag and
    // the load code, so it must come before any field is filled.
    f = FeuilleSoins();
    f.DateDuJour = JJMMAAAA(ctx.horloge.aujourdhui());
    const QString& commande = ctx.requete.CodeCommande;
    // The visit command wins over the card: "SFV" gives 2 even with a card present. Otherwise a
    // card gives 3 and its absence 0.
    f.ModeSecurisation = commande == u"SFV" ? 2 : ctx.requete.CarteVoraraPresente ? 3 : 0;
    f.MonnaieFSE = MonnaieCourante(ctx.requete);
    // One entry each, because the loading writes to index 0 of these vectors without checking
    // their size.
    for (auto* ik : {&f.LigneIK1, &f.LigneIK2, &f.LigneIK3})
        *ik = std::vector<IndemniteKilometrique>(1);
    f.LigneID = std::vector<IndemniteDeplacement>(1);

    // Only the checks of the professional and of the parameter file stop
    // the loading; the caption then keeps its design text.
    if (ChargerProfessionnel(ctx, f) && LireParametresFeuille(ctx, f)) {
        ChargerSuite(ctx, f);
        Legende(ctx, f);
    }
}

bool FermetureFeuille(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    // Set once the way out is settled, for example by AnnulationFeuille; the window then closes
    // without a second question or a second answer.
    if (f.FermetureSansQuestion) return true;
    // Any reply but yes returns false, which keeps the sheet open and leaves the answer as it was.
    if (ctx.ihm().message({QStringLiteral("Voulez-vous vraiment abandonner la saisie de la FSE ?"),
                           QStringLiteral("Abandon"), dialogues::Icone::Question, dialogues::Boutons::OuiNon,
                           0}) != dialogues::Reponse::Oui)
        return false;
    if (!ReponseEchecStockage(ctx.requete))
        EcrireReponse(ctx.requete, ctx.horloge, {kReponseFactureNonValidee});
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Saisie de FSE: Abandon par l'utilisateur"));
    f.FermetureSansQuestion = true;
    return true;
}

// Asks nothing itself. The flag set at the end makes FermetureFeuille return at once, so the
// abandonment answer written here is not replaced by the not-validated one.
void AnnulationFeuille(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    // A storage failure's answer tells the host why the sheet was not
    // stored: leaving the sheet keeps it.
    if (!ReponseEchecStockage(ctx.requete))
        EcrireReponse(ctx.requete, ctx.horloge, {kReponseFactureAbandonnee});
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Saisie de FSE: Annulation par l'utilisateur"));
    f.FermetureSansQuestion = true;
}

void FinFeuille(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    if (!f.NumeroFSEReserve) return;
    // Cleared before the release, so a second call returns early and frees nothing twice.
    f.NumeroFSEReserve = false;
    // A stored sheet's reservation went with its storage; deleting it again
    // changes nothing.
    numerofacture::LibererNoFacture(ctx.bases, ctx.requete, ctx.horloge, f.NumeroFSE);
}
