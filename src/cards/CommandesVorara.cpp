/*
 * Reads a patient's card at a reference date and writes the answer to the command that asked for
 * it. LireCarteALaDate checks the date, runs the reading and, for any command but DVB, writes the
 * DVF answer itself; for DVB it stops there, and RepondreDVB must follow with the beneficiary
 * chosen. Both work on the decoded card held in Cartes(ctx), which the functions building the
 * lines read as well, so the answer has to be written before another reading replaces that data.
 */
#include "cards/CommandesVorara.h"

#include "cards/CaissesAssurance.h"
#include "cards/DonneesCartes.h"
#include "cards/LectureVorara.h"
#include "cards/LibellesSSV.h"
#include "cards/LignesDroits.h"
#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Textes.h"
#include "platform/db/TableParCle.h"

namespace {

// A field of the insured as the lines "value ; label" carry it.
QString Champ(const DonneesCartes& d, std::size_t i) {
    // The semicolon separates value from label in the answer, so one inside the card's text would
    // shift the label.
    return TexteSurUneLigne(TexteCarte(d.AssureCarte.Champ[i]), QStringLiteral(";"));
}

} // namespace

void EcrireAbandon(ContexteExecution& ctx) {
    EcrireTrace(ctx.requete, ctx.horloge, kReponseAbandon);
    EcrireReponse(ctx.requete, ctx.horloge, {kReponseAbandon});
}

// `ligne` counts from 1, like the loop of LignesReponseDVF. The fields are known by their rank
// alone: nine for the person and the cover, then 5 x 3 for the rights periods, 3 x 2 for AMO and 3
// x 2 for AMC, 36 in all.
QString EnregistrementBeneficiaireDVF(ContexteExecution& ctx, int ligne) {
    const LigneBeneficiaireCarte& b = Cartes(ctx).BeneficiaireCarte[static_cast<std::size_t>(ligne)];
    QString qualite =
        LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("QUA"), QString::number(b.Qualite)).trimmed();
    // The label comes from the dictionary and may hold a comma, which would split the field in
    // two; a space takes its place.
    RemplacerTexte(qualite, QStringLiteral(","), QStringLiteral(" "));
    QStringList f;
    f << b.Nom << b.Prenom << FormatDateNombre(b.DateNaissance) << FormatZeros(b.RangGemellaire, 2)
      << FormatZeros(b.Qualite, 2) + QStringLiteral(" - ") + qualite << b.CodeCouverture
      << FormatZeros(b.NumeroAMC, 8) << b.DroitsAMC << b.DonneeAMC;
    // Each period is written, even an empty one, so that the later fields keep their rank: rights
    // periods take fields 10 to 24, AMO 25 to 30 and AMC 31 to 36.
    for (std::size_t j = 1; j <= 5; ++j)
        f << b.DebutPeriodeDroits[j] << b.FinPeriodeDroits[j] << FormatZeros(b.CodePeriodeDroits[j], 5);
    for (std::size_t j = 1; j <= 3; ++j)
        f << b.DebutPeriodeAMO[j] << b.FinPeriodeAMO[j];
    for (std::size_t j = 1; j <= 3; ++j)
        f << b.DebutPeriodeAMC[j] << b.FinPeriodeAMC[j];
    // A card text keeps the record on its line and its 36 fields in place.
    for (QString& champ : f)
        champ = TexteSurUneLigne(champ, QStringLiteral(","));
    return f.join(u',');
}

QStringList LignesReponseDVF(ContexteExecution& ctx, std::int32_t code) {
    const db::Base& dico = ctx.bases.BaseDico;
    const DonneesCartes& d = Cartes(ctx);
    QStringList l;
    // LireCarteALaDate calls this with 0 or kCarteCPSAbsente only. Any other code would be
    // announced here as ERR0000, so a new caller must filter its codes first.
    l << (code == kCarteCPSAbsente ? QStringLiteral("ERR0820 Lecture Carte Vorara OK sans Carte CPS")
                                   : QStringLiteral("ERR0000 Lecture Carte Vorara OK"));
    l << Champ(d, 4) + FormatZeros(Champ(d, 5), 2);
    l << FormatZeros(Champ(d, 6), 2) + QStringLiteral(" ; ") +
             LibelleCodeSSV(dico, QStringLiteral("REG"), Champ(d, 6));
    const QString gestion = Champ(d, 9);
    // An empty code skips the dictionary. With no label found, the field's title follows the
    // semicolon instead.
    const QString libelleGestion =
        gestion.isEmpty() ? QString() : LibelleCodeSSV(dico, QStringLiteral("GES"), gestion);
    l << FormatZeros(gestion, 2) + QStringLiteral(" ; ") +
             (libelleGestion.isEmpty() ? QStringLiteral("Code Gestion") : libelleGestion);
    const QString regime = FormatZeros(Champ(d, 6), 2);
    const QString caisse = FormatZeros(Champ(d, 7), 3);
    const QString centre = FormatZeros(Champ(d, 8), 4);
    l << caisse + QStringLiteral(" ; ") + LireNomCaisse(ctx, regime, caisse, centre);
    l << centre + QStringLiteral(" ; Centre Gestionnaire");
    const QString type = Champ(d, 3);
    // A type other than A or B goes out alone, without semicolon or label.
    l << type + (type == u"A"   ? QStringLiteral(" ; Immatriculation de l'Assuré")
                 : type == u"B" ? QStringLiteral(" ; Immatriculation du Bénéficiaire")
                                : QString());
    l << FormatZeros(d.NbBeneficiaires, 2) + QStringLiteral(" Bénéficiaire(s)");
    for (int i = 1; i <= d.NbBeneficiaires; ++i)
        l << EnregistrementBeneficiaireDVF(ctx, i);
    l << QStringLiteral("*FINBENEF");
    l << Champ(d, 1) + QStringLiteral(" ; Génération de Carte Vorara");
    l << Champ(d, 2) + QStringLiteral(" ; No de Série de Carte Vorara");
    return l;
}

QStringList LignesReponseDVB(ContexteExecution& ctx, std::int32_t code) {
    QStringList l;
    // Any code but 0 gives ERR0820 here, whereas the DVF answer tests for one code; the two agree
    // on the codes LireCarteALaDate lets through.
    l << (code != 0 ? QStringLiteral("ERR0820 Lecture Carte Vorara OK Sans Carte CPS")
                    : QStringLiteral("ERR0000 Lecture Carte Vorara OK"));
    l << EcritDroitsBeneficiaire(ctx);
    return l;
}

QString ListeActesAchevement(ContexteExecution& ctx, std::int16_t specialite) {
    const auto codes = db::valeurParCle(ctx.bases.BaseDico, QStringLiteral("Reglementation_Table_2"),
                                        {specialite}, QStringLiteral("Codes Prestations"));
    const QString texte = codes ? codes->texte().trimmed() : QString();
    // An absent row and an empty field both give an empty text, which IndicationsDateReference
    // takes as no act to name.
    if (texte.isEmpty()) return {};
    QStringList trouves;
    // Searching with an @ on both sides keeps TO from matching inside a longer code. A field
    // holding "@PRO@ORT@" gives "PRO, ORT", in the order of this list and not of the field.
    for (const char* code : {"PRO", "SPR", "ORT", "TO"})
        if (texte.contains(u'@' + QLatin1String(code) + u'@')) trouves << QLatin1String(code);
    return trouves.join(QStringLiteral(", "));
}

// The three texts are successive lines of one hint; a hint of a single line sits in the middle
// one, with the others empty.
std::array<QString, 3> IndicationsDateReference(ContexteExecution& ctx, std::int16_t specialite) {
    switch (specialite) {
    case 18:
    case 19:
    case 36: {
        const QString actes = ListeActesAchevement(ctx, specialite);
        // Without a code the longer hint would have no act to name, so the plain one is given.
        if (actes.isEmpty()) return {QString(), QStringLiteral("Saisir la date des actes"), QString()};
        return {QStringLiteral("Si actes ") + actes + QStringLiteral(": saisir la date "),
                QStringLiteral("d'achèvement des travaux, sinon saisir la date"),
                QStringLiteral("des actes (date de l'acte le plus ancien)")};
    }
    case 21:
    case 30:
    case 38:
    case 39:
    case 40:
    case 50:
        return {QString(), QStringLiteral("Saisir la date de prescription"), QString()};
    case 24:
    case 26:
    case 27:
    case 28:
    case 29:
        return {QStringLiteral("actes isolés : saisir la date des actes"),
                QStringLiteral("actes en série : saisir date de prescription"), QString()};
    default:
        return {QStringLiteral("Saisir la date des actes  (date de l'acte"),
                QStringLiteral("le plus ancien si succession d'actes"),
                QStringLiteral("pratiqués à des dates différentes)")};
    }
}

// DateRefusee comes back before the card is read, and ChoixBeneficiaire means that RepondreDVB
// still has to answer. Terminee covers both success and failure: `code` tells them apart, and an
// answer was written only for 0 and kCarteCPSAbsente.
IssueLecture LireCarteALaDate(ContexteExecution& ctx, const QString& jour, const QString& mois,
                              const QString& annee, std::int32_t& code,
                              const std::function<void(bool)>& attente) {
    EtatRequete& r = ctx.requete;
    code = 0;
    // Read as the old date check read it: one or two digits for the day and
    // the month, a year of two digits taking its century.
    const std::optional<QDate> lue = LireDateLibre(jour + u'/' + mois + u'/' + annee, std::nullopt);
    const QDate date = lue.value_or(QDate());
    // Recorded even when the date is refused below; a date that cannot be read is kept as it was
    // typed.
    r.DateReferenceDroits = lue ? FormatJJMMAAAA(date) : jour + u'/' + mois + u'/' + annee;
    // An unreadable entry has become a null QDate, so this one test covers it too.
    if (!date.isValid()) {
        ctx.ihm().message({QStringLiteral("Date d'exécution non valide"), QStringLiteral("Erreur"),
                           dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        return IssueLecture::DateRefusee;
    }
    // Today itself is accepted.
    if (date > ctx.horloge.aujourdhui()) {
        ctx.ihm().message({QStringLiteral("Date de référence supérieure à la date du jour"),
                           QStringLiteral("Erreur"), dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        return IssueLecture::DateRefusee;
    }
    const QString jjmmaaaa = date.toString(QStringLiteral("ddMMyyyy"));
    // The day is written twice, sixteen digits in all, matching the two equal dates passed to the
    // reading.
    Cartes(ctx).DatesDerniereLecture = jjmmaaaa + jjmmaaaa;
    // The two calls frame the reading, true before and false after. Calling an empty std::function
    // throws, hence the tests.
    if (attente) attente(true);
    // Reset before the reading, so that a failure does not leave the previous card's beneficiaries
    // counted.
    Cartes(ctx).NbBeneficiaires = 0;
    code = LectureDroitsVorara(ctx, date, date, u'L');
    if (attente) attente(false);
    // A missing professional's card does not stop the answer, which then carries ERR0820. Any
    // other code goes back to the caller with no answer written here.
    if (code != 0 && code != kCarteCPSAbsente) return IssueLecture::Terminee;
    // Nothing is written or memorised yet in this case: RepondreDVB does both once the beneficiary
    // is known.
    if (r.CodeCommande == u"DVB") return IssueLecture::ChoixBeneficiaire;
    EcrireReponse(ctx.requete, ctx.horloge, LignesReponseDVF(ctx, code));
    MemoriserDerniereLecture(ctx);
    return IssueLecture::Terminee;
}

void RepondreDVB(ContexteExecution& ctx, int index, std::int32_t code) {
    // Set before the lines are built, since LignesReponseDVB is not given the beneficiary. The
    // index counts from 0 and the card's beneficiaries from 1: the first row of the list, 0, is
    // beneficiary 1.
    Cartes(ctx).NoBeneficiaire = static_cast<std::int16_t>(index + 1);
    EcrireReponse(ctx.requete, ctx.horloge, LignesReponseDVB(ctx, code));
    MemoriserDerniereLecture(ctx);
}
