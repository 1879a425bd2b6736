/*
 * Reads the beneficiaries of a Vorara card into the run's card data, either by a full reading or
 * by a reading of the rights at the consultation date. Both call the card services, check the
 * whole answer, then decode it group by group, adding a table row after each beneficiary group (5
 * in the full reading, 41 in the rights reading). In mode 'L' the rights reading also stores the
 * beneficiaries, answers errors itself, and falls back to the full reading when the reader lacks
 * the rights function. TypeLectureVorara keeps which reading succeeded, 1 for full and 0 for
 * rights, and MemoriserDerniereLecture stores it.
 */
#include "cards/LectureVorara.h"

#include "cards/BeneficiairesTLA.h"
#include "cards/ControleReponsesCarte.h"
#include "cards/DonneesCartes.h"
#include "cards/DroitsBeneficiaire.h"
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "cards/SelectionLecteur.h"
#include "common/Bases.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"

namespace {

std::int32_t DateNaissance(const QByteArray& champ) {
    return DateNombreDepuisAAAAMMJJ(TexteCarte(champ));
}

// The bounds are those of a 16-bit integer, so the cast cannot change the value.
std::int16_t Entier16(const QByteArray& champ) {
    return static_cast<std::int16_t>(NombreEnTete(TexteCarte(champ)).entierBorne(-32768, 32767));
}

// The next row, emptied; nullptr when the table is full.
LigneBeneficiaireCarte* NouvelleLigne(DonneesCartes& d) {
    if (d.NbBeneficiaires < 0) d.NbBeneficiaires = 0;
    // Rows are numbered from 1, so the count is also the index of the last row, and the table is
    // full once it equals kNbMaxBeneficiaires.
    if (d.NbBeneficiaires >= kNbMaxBeneficiaires) return nullptr;
    ++d.NbBeneficiaires;
    LigneBeneficiaireCarte& l = d.BeneficiaireCarte[static_cast<std::size_t>(d.NbBeneficiaires)];
    // The readings reset only the count, so this row may still hold a beneficiary of an earlier
    // card.
    l = {};
    return &l;
}

void AjouterOuTracer(ContexteExecution& ctx, bool ajoute) {
    if (!ajoute)
        EcrireTrace(
            ctx.requete, ctx.horloge,
            QStringLiteral("Bénéficiaire ignoré : la carte en porte plus de %1").arg(kNbMaxBeneficiaires));
}

// The failure answer of a reading for the commands DVF and DVB.
void SignalerErreur(ContexteExecution& ctx, std::int32_t code, const QString& titre) {
    const QString texte = LibelleErreurSSV(ctx.bases.BaseDico, code);
    // The setting governs the window only; the trace and the answer are written either way.
    if (ctx.requete.AfficherErreursSSV) AfficherMessageErreur(ctx.communs, code, texte, titre, QString());
    const QString ligne = LigneErreurSSV(code, texte);
    EcrireTrace(ctx.requete, ctx.horloge, titre + QStringLiteral(" : ") + ligne);
    EcrireReponse(ctx.requete, ctx.horloge, {ligne});
}

// A success of the card services whose answer cannot be used: traced, and
// in mode 'L' answered, as an unreadable card, or as a card the beneficiary
// table cannot hold. Nothing of the answer is kept.
std::int32_t RefuserReponse(ContexteExecution& ctx, const DefautReponseCarte& defaut, bool repondre,
                            const QString& titre) {
    Cartes(ctx).NbBeneficiaires = 0;
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Réponse de lecture Vorara inutilisable : ") + defaut.raison);
    if (!repondre) return kCarteIllisible;
    // Too many beneficiaries gets its own window, shown whatever AfficherErreursSSV says, and its
    // own ERR0999 line; other defects are answered like an ordinary unreadable card.
    if (defaut.nature == DefautReponseCarte::Nature::TropDeBeneficiaires) {
        const QString texte =
            QStringLiteral("La carte Vorara porte plus de %1 bénéficiaires").arg(kNbMaxBeneficiaires);
        ctx.ihm().message({texte + QStringLiteral(" : elle ne peut pas être lue."), titre,
                           dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        EcrireReponse(ctx.requete, ctx.horloge, {QStringLiteral("ERR0999 ") + texte});
    } else {
        SignalerErreur(ctx, kCarteIllisible, titre);
    }
    return kCarteIllisible;
}

// The full reading; `defaut` tells why a success of the card services was
// refused.
std::int32_t LectureCarteControlee(ContexteExecution& ctx, const QDate& execution, const QDate& reference,
                                   std::optional<DefautReponseCarte>& defaut) {
    // Both a failing call and a refused answer can return kCarteIllisible. Only the refusal sets
    // `defaut`, which is how the callers tell them apart, so it must start empty.
    defaut.reset();
    const QByteArray entree =
        CoderGroupeChamps(3, {FormatAAAAMMJJ(execution).toLatin1(), FormatAAAAMMJJ(reference).toLatin1()});
    if (VisuGroupesSSV(ctx.requete))
        ctx.ihm().information(QStringLiteral("Lecture Carte Vorara (") + FormatAAAAMMJJ(execution) +
                                  QStringLiteral(" , ") + FormatAAAAMMJJ(reference) + u')',
                              QStringLiteral("Visualisation des Paramètres d'entrée"));
    QByteArray reponse;
    const AppelLexbrid appel = Lire_Vorara(ctx, NomLADLecteur(ctx, 2), entree, reponse);
    if (!appel.effectue) EcrireTrace(ctx.requete, ctx.horloge, appel.erreurSysteme);
    // Returns before the count is reset here, so a caller must test the code before it uses the
    // rows.
    if (appel.code != 0) return appel.code;
    DonneesCartes& d = Cartes(ctx);
    d.NbBeneficiaires = 0;
    defaut = ControlerReponseVorara(reponse);
    if (defaut) return kCarteIllisible;
    // Emptied before the walk, so that what this answer does not fill stays empty instead of
    // keeping the previous holder's data.
    d.IdentiteAssureCarte = {};
    for (const GroupeInformation& g : GroupesDeReponse(reponse)) {
        DecoderGroupe(d, g.numero, g.donnees);
        if (g.numero == 5) AjouterOuTracer(ctx, AjouterBeneficiaireCarte(d));
    }
    CopierIdentiteAssure(d);
    d.TypeLectureVorara = 1;
    return 0;
}

} // namespace

QString LigneErreurSSV(ContexteExecution& ctx, std::int32_t code) {
    return LigneErreurSSV(code, LibelleErreurSSV(ctx.bases.BaseDico, code));
}

namespace {
// Fields 1 to 7 of a beneficiary group: the same in both readings.
template <class Champs> void CopierIdentite(LigneBeneficiaireCarte& l, const Champs& f) {
    l.Nom = TexteCarte(f[1]);
    l.NomPatronymique = TexteCarte(f[2]);
    l.Prenom = TexteCarte(f[3]);
    l.Adresse = TexteCarte(f[4]);
    l.DateNaissance = DateNaissance(f[5]);
    l.RangGemellaire = Entier16(f[6]);
    l.Qualite = Entier16(f[7]);
}
} // namespace

bool AjouterBeneficiaireCarte(DonneesCartes& d) {
    // A full reading carries no periods: the block and the row's periods
    // stay empty.
    InitDonneesMutuelle(d.MutuelleCarte);
    LigneBeneficiaireCarte* l = NouvelleLigne(d);
    if (!l) return false;
    const auto& f = d.BeneficiaireLu.Champ;
    CopierIdentite(*l, f);
    // Field positions differ between the two readings: the AMC number is field 11 here and field 8
    // in AjouterBeneficiaireDroits. The coverage code is joined from two fields in the same way as
    // CodePeriodeDroits there.
    l->CodeCouverture = TexteCarte(f[9]) + FormatZeros(TexteCarte(f[10]), 4);
    l->NumeroAMC = TexteCarte(f[11]);
    l->DroitsAMC = TexteCarte(f[12]);
    l->DonneeAMC = TexteCarte(f[13]);
    return true;
}

// Builds one row from two sources: the identity from BeneficiaireDroits, the periods from
// MutuelleCarte. Both must describe the same beneficiary, so call it right after decoding a group
// 41 and before the next group is decoded. It returns false, with no row written, when the table
// is full.
bool AjouterBeneficiaireDroits(DonneesCartes& d, const EtatRequete& requete) {
    LigneBeneficiaireCarte* l = NouvelleLigne(d);
    if (!l) return false;
    const auto& f = d.BeneficiaireDroits.Champ;
    const MutuelleCarte& m = d.MutuelleCarte;
    CopierIdentite(*l, f);
    l->NumeroAMC = TexteCarte(f[8]);
    l->DonneeAMC = TexteCarte(f[9]);
    for (std::size_t j = 1; j <= 3; ++j) {
        l->DebutPeriodeAMO[j] = TexteCarte(m.DebutAMO[j]);
        l->FinPeriodeAMO[j] = TexteCarte(m.FinAMO[j]);
        l->DebutPeriodeAMC[j] = TexteCarte(m.DebutAMC[j]);
        l->FinPeriodeAMC[j] = TexteCarte(m.FinAMC[j]);
    }
    for (std::size_t j = 1; j <= 5; ++j) {
        l->DebutPeriodeDroits[j] = TexteCarte(m.DebutDroits[j]);
        l->FinPeriodeDroits[j] = TexteCarte(m.FinDroits[j]);
        l->CodePeriodeDroits[j] =
            TexteCarte(m.IndicateurDroits[j]) + FormatZeros(TexteCarte(m.CodeDroits[j]), 4);
    }
    // NouvelleLigne has just raised NbBeneficiaires, so it designates this row. Both calls come
    // last, once the row's periods are in place.
    l->DroitsAMC = DroitsMutuelleDateSoins(d, requete, d.NbBeneficiaires);
    l->CodeCouverture = CodeCouvertureDateSoins(d, requete, d.NbBeneficiaires);
    return true;
}

void CopierIdentiteAssure(DonneesCartes& d) {
    // The identity has no source for fields 1 and 2, so they are emptied rather than left from an
    // earlier card. Its fields 1 to 7 land two places further: 1 goes to 3, 7 goes to 9.
    d.AssureCarte.Champ[1].clear();
    d.AssureCarte.Champ[2].clear();
    for (std::size_t i = 1; i <= 7; ++i)
        d.AssureCarte.Champ[i + 2] = d.IdentiteAssureCarte.Champ[i];
}

std::int32_t LectureCarteVorara(ContexteExecution& ctx, const QDate& execution, const QDate& reference) {
    std::optional<DefautReponseCarte> defaut;
    const std::int32_t code = LectureCarteControlee(ctx, execution, reference, defaut);
    if (defaut) return RefuserReponse(ctx, *defaut, false, QString());
    return code;
}

std::int32_t LectureDroitsVorara(ContexteExecution& ctx, const QDate& consultation, const QDate& reference,
                                 QChar mode) {
    EtatRequete& r = ctx.requete;
    const bool modeL = mode == u'L';
    // Done first because the trace, the check of the answer and the rows all receive the request;
    // other modes keep the date it already holds.
    if (mode == u'F') r.DateReferenceDroits = consultation.toString(QStringLiteral("dd/MM/yyyy"));
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Lecture des droits en carte Vorara au ") + r.DateReferenceDroits);

    QByteArray reponse;
    const QString ressourcePS = NomLADLecteur(ctx, 0);
    const QString ressourceSV = NomLADLecteur(ctx, 2);
    const AppelLexbrid appel =
        Lire_Droits(ctx, ressourcePS, ressourceSV, QString(), FormatAAAAMMJJ(consultation), reponse);
    if (!appel.effectue) EcrireTrace(ctx.requete, ctx.horloge, appel.erreurSysteme);
    const std::int32_t code = appel.code;
    DonneesCartes& d = Cartes(ctx);
    // Reset before the code is tested, so a failed rights reading leaves no rows.
    d.NbBeneficiaires = 0;

    // An absent CPS card still comes with an answer to decode. The code is returned unchanged at
    // the end, so a caller can get kCarteCPSAbsente together with filled rows.
    if (code == 0 || code == kCarteCPSAbsente) {
        if (const auto defaut = ControlerReponseDroits(reponse, r))
            return RefuserReponse(ctx, *defaut, modeL,
                                  QStringLiteral("Fonction SSV : Lecture Droits Vorara"));
        // The card's beneficiaries go to the group base in one commit, not one
        // each (a commit costs four disk syncs); not while a window shows the
        // groups, which would hold the base's write lock.
        const bool groupees =
            modeL && !VisuGroupesSSV(r) && bases::GrouperEcritures(ctx.bases, ctx.bases.BaseGroupe);
        QByteArray groupe40;
        for (const GroupeInformation& g : GroupesDeReponse(reponse)) {
            DecoderGroupe(d, g.numero, g.donnees);
            // Kept in encoded form for the group 41s that follow it; a group 41 with no group 40
            // before it is stored with an empty one.
            if (g.numero == 40) groupe40 = g.codage;
            if (g.numero != 41) continue;
            // The row is added in each mode, while storing is for mode 'L' alone. A full table
            // does not prevent storing, and a storing error is traced without ending the walk.
            AjouterOuTracer(ctx, AjouterBeneficiaireDroits(d, r));
            if (!modeL) continue;
            d.ContexteFacturation.Champ[1] = FormatAAAAMMJJ(consultation).toLatin1();
            d.ContexteFacturation.Champ[2] = "LC";
            if (const db::Erreur e = EnregistrerBeneficiaireTLA(ctx, groupe40, g.codage, QByteArray());
                e.echec())
                EcrireTrace(ctx.requete, ctx.horloge,
                            QStringLiteral("BeneficiairesTLA non enregistré : erreur %1 %2")
                                .arg(e.numero)
                                .arg(e.description));
        }
        // Closes the grouping opened before the loop. A return added inside the loop would skip
        // this commit.
        if (const db::Erreur e = bases::ValiderEcritures(ctx.bases, groupees); e.echec())
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("BeneficiairesTLA non enregistrés : erreur %1 %2")
                            .arg(e.numero)
                            .arg(e.description));
        d.TypeLectureVorara = 0;
        return code;
    }
    if (code == kFonctionDroitsAbsente) {
        // Outside mode 'L' the caller receives the bare code and decides what to do; nothing is
        // shown or answered here.
        if (!modeL) return code;
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Lecture carte Vorara car Fonction Lecture Droits Inexistante"));
        AvertirVersionLecteur(ctx);
        std::optional<DefautReponseCarte> defaut;
        const std::int32_t repli = LectureCarteControlee(ctx, consultation, reference, defaut);
        const QString titre = QStringLiteral("Fonction SSV : Lecture Carte Vorara");
        // Tested before `repli`, which is also nonzero after a refusal: without this return the
        // error would be answered twice.
        if (defaut) return RefuserReponse(ctx, *defaut, true, titre);
        if (repli != 0) SignalerErreur(ctx, repli, titre);
        return repli;
    }
    if (modeL) SignalerErreur(ctx, code, QStringLiteral("Fonction SSV : Lecture Droits Vorara"));
    return code;
}

void MemoriserDerniereLecture(ContexteExecution& ctx) {
    DonneesCartes& d = Cartes(ctx);
    // After a full reading, field 4 is field 2 of the identity, moved by CopierIdentiteAssure. The
    // stored value ends in "LV1" after a full reading and "LV0" after a rights reading.
    const QString immat = TexteSurUneLigne(TexteCarte(d.AssureCarte.Champ[4]));
    const QString valeur =
        immat + u' ' + d.DatesDerniereLecture + QStringLiteral(" LV") + QString::number(d.TypeLectureVorara);
    // Both rows in one commit of the local base (each alone was one).
    const bool groupees = bases::GrouperEcritures(ctx.bases, ctx.bases.BaseLocale);
    parametres::EcrireParametre(ctx.bases, CodeParametre::DerniereCarteVorara, valeur);
    parametres::EcrireParametre(ctx.bases, CodeParametre::NumeroSerieCarteVorara,
                                TexteSurUneLigne(TexteCarte(d.AssureCarte.Champ[2])));
    bases::ValiderEcritures(ctx.bases, groupees);
}

void AvertirVersionLecteur(ContexteExecution& ctx) {
    const QString aujourdhui = FormatAAAAMMJJ(ctx.horloge.aujourdhui());
    // Limits the warning to once a day: the date is stored after the message, and a later call on
    // the same day finds it and returns. The fallback reading goes ahead in both cases.
    if (parametres::LireParametre(ctx.bases, CodeParametre::AvertissementFonctionDroits) == aujourdhui)
        return;
    ctx.ihm().message(
        {QStringLiteral(
             "Le logiciel de votre lecteur de cartes Sesam Vorara n'est pas comptatible avec la version du "
             "logiciel FSE, vous devez penser à effectuer une mise à jour.\r\n\r\nToutefois, votre "
             "demande de lecture carte va s'effectuer avec l'ancienne méthode"),
         QStringLiteral("Attention Version du Logiciel Lecteur"), dialogues::Icone::Critique,
         dialogues::Boutons::OK, 0});
    parametres::EcrireParametre(
        ctx.bases, CodeParametre::AvertissementFonctionDroits, aujourdhui,
        QStringLiteral("Flag quotidien d'indication Fonction Droits Vorara Inexistante"));
}
