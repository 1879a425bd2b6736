/*
 * Reads a professional's card through the reader and answers the host in a reply file, either
 * storing what it read or only reporting it. LectureCPS and LectureCPS_LPN both write a
 * provisional failure answer, then call LireCarte, wipe the holder's code and check the answer's
 * shape. The first then hands the buffer to LectureStockee, which runs Enregistrer inside one
 * transaction on the local base and commits or rolls back; the second builds its lines straight
 * from the decoded groups. Both fill the context's card data group by group, so a situation must
 * be used before the next is decoded.
 */
#include "cards/LectureCPS.h"

#include "cards/CodePorteur.h"
#include "cards/CodesSSV.h"
#include "cards/ControleReponsesCarte.h"
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "cards/SelectionLecteur.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/Parametres.h"
#include "common/Specialite.h"
#include "common/Trace.h"
#include "common/ZonesTarifaires.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/TableParCle.h"

#include <QFile>
#include <optional>
#include <variant>

namespace {

const QString kTitreLecture = QStringLiteral("Fonction SSV : Lecture CPS");
const QString kSituations = QStringLiteral("SITUATION_MEDECIN");
// Closes an answer that carries card data. The failure answers are a single ERR line without it.
const QString kFin = QStringLiteral("*FINCPS");

// The stored reading and the report-only reading answer in separate files, so neither overwrites
// the other's result.
const QString kReponseLPS = QStringLiteral("B_LPS.REP");
const QString kReponseLPN = QStringLiteral("B_LPN.REP");
// What the host finds when a reading is cut off before its answer.
const QString kLectureInterrompue = QStringLiteral("ERR0999 Lecture CPS interrompue");

QString Label(ContexteExecution& ctx, const char* type, const QString& valeur) {
    return LibelleCodeSSV(ctx.bases.BaseDico, QString::fromLatin1(type), valeur).trimmed();
}

// Calls the card services until they answer or the user stops retrying.
// The reading's outcome: the code (0 on success) and the buffer without
// its extra last byte.
std::int32_t LireCarte(ContexteExecution& ctx, const FenetresLectureCPS& fenetres, QByteArray& sortie) {
    for (;;) {
        // Each try starts from an empty buffer, so nothing of a failed call is left in front of
        // the next answer.
        sortie.clear();
        const AppelLexbrid appel =
            Lire_CPS(ctx, NomLADLecteur(ctx, 0), NomLADLecteur(ctx, 2), ctx.requete.CodePorteurCPS, sortie);
        // When the interface library could not be reached there is no card problem the user could
        // cure, so the reason is traced and the loop ends without a question.
        if (!appel.effectue) {
            EcrireTrace(ctx.requete, ctx.horloge, appel.erreurSysteme);
            return appel.code;
        }
        if (appel.code == 0) {
            // The extra last byte must go before the buffer reaches the group walk and the checks.
            sortie.chop(1);
            return 0;
        }
        // Only a missing card, a wrong code or a blocked card leads to the retry question. Another
        // code goes straight back to the caller.
        if (appel.code != kCarteCPSAbsente && appel.code != kCodePorteurFaux &&
            appel.code != kCarteCPSBloquee)
            return appel.code;
        const QString question = LibelleErreurSSV(ctx.bases.BaseDico, appel.code) +
                                 QStringLiteral("\r\nVous devez réintroduire votre carte CPS   \r\n\r\n"
                                                "Souhaitez vous ré-essayer la lecture CPS ? ");
        if (ctx.ihm().message({question, kTitreLecture, dialogues::Icone::Question,
                               dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
            return appel.code;
        // Presenting the refused code again would use up the card's tries
        // and block it: the retry after a wrong code asks for the code.
        if (appel.code == kCodePorteurFaux) {
            EffacerCodePorteur(ctx.requete.CodePorteurCPS);
            // Without an entry window, after a cancelled entry or with a code still empty, the
            // loop ends on the wrong-code error instead of calling the card again.
            if (!fenetres.saisirCodePorteur || !fenetres.saisirCodePorteur() ||
                ctx.requete.CodePorteurCPS.isEmpty())
                return appel.code;
        }
    }
}

// Common end of a failed reading for both commands. The message box needs both the caller's
// consent and the AfficherErreursSSV setting: the stored reading passes true, the report-only one
// false. The trace and the host's answer are written in either case, and the answer replaces the
// provisional one in the file.
void RepondreEchec(ContexteExecution& ctx, const QString& fichier, std::int32_t code, bool afficher) {
    const QString texte = LibelleErreurSSV(ctx.bases.BaseDico, code);
    if (afficher && ctx.requete.AfficherErreursSSV)
        AfficherMessageErreur(ctx.communs, code, texte, kTitreLecture, QString());
    const QString ligne = LigneErreurSSV(code, texte);
    EcrireTrace(ctx.requete, ctx.horloge, kTitreLecture + QStringLiteral(" : ") + ligne);
    EcrireReponse(ctx.requete, ctx.horloge, {ligne}, fichier);
}

// An answer the card services gave as a success but that holds no usable
// card: answered as an unreadable card, nothing stored.
bool ReponseInutilisable(ContexteExecution& ctx, const QByteArray& sortie) {
    // The check yields a defect with its reason, or nothing when the buffer can be used. The
    // reason goes to the trace alone; the host gets the unreadable-card error chosen by the
    // callers.
    const auto defaut = ControlerReponseCPS(sortie);
    if (defaut)
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Réponse de lecture CPS inutilisable : ") + defaut->raison);
    return defaut.has_value();
}

// A card text as the answers, the situations and the parameters keep it:
// on one line, without the ";" that ends the value of a "value ; label"
// line.
QString Champ(const QByteArray& c) {
    return TexteSurUneLigne(TexteCarte(c), QStringLiteral(";"));
}

// Lines 2 to 7 of both answers, from the holder's group.
QStringList LignesPorteur(ContexteExecution& ctx) {
    // Relies on the holder's group having been decoded already. The number is made of the first 8
    // characters of field 3 followed by field 4, the same pairing EcrirePorteur stores. Coded
    // fields give "code ; label", while the two names stand alone on their lines.
    const auto& p = Cartes(ctx).PorteurCPS.Champ;
    return {MotifNumeroPS(Champ(p[3]).left(8) + Champ(p[4])),
            FormatZeros(Champ(p[1]), 2) + QStringLiteral(" ; ") + Label(ctx, "CAR", Champ(p[1])),
            FormatZeros(Champ(p[2]), 1) + QStringLiteral(" ; ") + Label(ctx, "IDN", Champ(p[2])),
            FormatZeros(Champ(p[5]), 2) + QStringLiteral(" ; ") + Label(ctx, "CIV", Champ(p[5])),
            Champ(p[6]),
            Champ(p[7])};
}

// The situation number: the code of the field's one byte.
std::int32_t NumeroSituation(const SituationCPS& s) {
    // The cast to unsigned char keeps high bytes positive: byte 0xE1 gives 225, where a signed
    // char would give -31. An empty field gives 0.
    return s.Champ[1].isEmpty() ? 0 : static_cast<unsigned char>(s.Champ[1].at(0));
}

bool Normaliser(ContexteExecution& ctx) {
    return parametres::LireParametreEntier(ctx.bases, CodeParametre::NormaliserNoms) != 0;
}

// A code field of the card into a number column: empty stays Null.
db::Valeur Code(const QString& texte) {
    // For columns that hold numbers. Empty or blank card text becomes a Null value here, whereas
    // the text columns receive their empty string as it is.
    return texte.trimmed().isEmpty() ? db::Valeur() : db::Valeur(texte.trimmed());
}

// A text that LireNombre cannot read counts as no, so a right is stored as granted only when the
// field is the number 1.
bool EstUn(const QString& champ) {
    const auto n = LireNombre(champ);
    return n && n->vaut(1);
}

// --- LPS: the stored reading ----------------------------------------------

// A step that failed: the engine's error.
struct Echec {
    // Carried in an optional by the storing steps: an empty optional means success, so each step
    // can be written as "if (auto e = ...) return e" and the first error travels up to Enregistrer
    // unchanged.
    db::Erreur erreur;
};

std::optional<Echec> Verifier(const db::Erreur& e) {
    return e.echec() ? std::optional<Echec>(Echec{e}) : std::nullopt;
}

// Writes the situation now held in the card data as one row keyed by its number. Call it right
// after the group is decoded and inside the open transaction, since a failure here undoes only the
// pending row and leaves earlier rows to the caller's rollback.
std::optional<Echec> EnregistrerSituation(ContexteExecution& ctx, std::int32_t numero) {
    const auto& f = Cartes(ctx).SituationCPS.Champ;
    db::Recordset rs;
    if (auto e = Verifier(db::ouvrirSurCle(ctx.bases.BaseLocale, kSituations, rs))) return e;
    if (auto e = Verifier(rs.chercher(QStringLiteral("="), {numero}))) return e;
    // The table was emptied at the start of the reading, so a row found here comes from the same
    // card: a second group with the same number overwrites the first instead of adding a
    // duplicate.
    if (rs.aucuneCorrespondance()) {
        if (auto e = Verifier(rs.ajouter())) return e;
        if (auto e = Verifier(rs.definir(QStringLiteral("No Logique de Situation"), numero))) return e;
    } else if (auto e = Verifier(rs.modifier())) {
        return e;
    }
    // Column names are paired with card field numbers here, and LectureCPS_LPN repeats the same
    // pairing for its own lines. A change of field must be made in both places or the two answers
    // will differ.
    const QList<std::pair<const char*, db::Valeur>> valeurs = {
        {"Type Identification Structure", Champ(f[5])},
        {"No Identification Structure", Champ(f[6]) + Champ(f[7])},
        {"Raison Sociale Structure", NormaliserSelonParametre(Champ(f[8]), Normaliser(ctx))},
        {"No Identification Facturation", Champ(f[9]) + Champ(f[10])},
        {"No Identification Remplacant", Champ(f[11]) + Champ(f[12])},
        {"Code Conventionnel", Code(Champ(f[13]))},
        {"Code Specialite", Code(Champ(f[14]))},
        {"Code Zone IK", Code(Champ(f[16]))},
        {"Code Zone Tarifaire", Code(Champ(f[15]))},
        {"Code Agrement 1", Champ(f[17])},
        {"Code Agrement 2", Champ(f[18])},
        {"Code Agrement 3", Champ(f[19])},
        {"Habilitation FSE", EstUn(Champ(f[20]))},
        {"Habilitation LOT", EstUn(Champ(f[21]))},
        {"Mode Exercice", Champ(f[2])},
        {"Statut Exercice", Champ(f[3])},
        {"Secteur Activite", Champ(f[4])},
    };
    // Stops at the first column the engine refuses and drops the pending edit, so no half-filled
    // row is written.
    for (const auto& [champ, valeur] : valeurs)
        if (auto e = Verifier(rs.definir(QString::fromUtf8(champ), valeur))) {
            rs.annulerMiseAJour();
            return e;
        }
    if (auto e = Verifier(rs.miseAJour())) {
        rs.annulerMiseAJour();
        return e;
    }
    return std::nullopt;
}

std::optional<Echec> EcrireParametreLecture(ContexteExecution& ctx, CodeParametre code,
                                            const QString& valeur) {
    // The parameter writer reports only true or false, so an engine-style error naming the
    // parameter number is built here. The failure can then follow the same path as a table error.
    if (parametres::EcrireParametre(ctx.bases, code, valeur)) return std::nullopt;
    return Echec{db::Erreur{db::code::OperationInvalide,
                            QStringLiteral("PARAMETRES %1 non enregistré").arg(static_cast<int>(code))}};
}

std::optional<Echec> EcrirePorteur(ContexteExecution& ctx) {
    // Works from the holder's fields decoded from the card, so it must run after the groups have
    // been walked.
    const auto& p = Cartes(ctx).PorteurCPS.Champ;
    const bool normaliser = Normaliser(ctx);
    const QList<std::pair<CodeParametre, QString>> lignes = {
        {CodeParametre::NomPS,
         (Label(ctx, "CIV", Champ(p[5])) + u' ' + Champ(p[6]) + u' ' + Champ(p[7])).trimmed()},
        {CodeParametre::TypeCartePS, Label(ctx, "CAR", Champ(p[1]))},
        {CodeParametre::CodeTypeCartePS, Champ(p[1])},
        {CodeParametre::TypeIdentificationPS, Label(ctx, "IDN", Champ(p[2]))},
        // "@" parts the name from the first name.
        {CodeParametre::NomPrenomNormalises,
         NormaliserSelonParametre(TexteSurUneLigne(Champ(p[6]), QStringLiteral("@")), normaliser) + u'@' +
             NormaliserSelonParametre(TexteSurUneLigne(Champ(p[7]), QStringLiteral("@")), normaliser)},
        {CodeParametre::NumeroPS, Champ(p[3]).left(8) + Champ(p[4])},
    };
    // The first parameter that cannot be written ends the loop. Those already written are left for
    // the caller's rollback to undo.
    for (const auto& [code, valeur] : lignes)
        if (auto e = EcrireParametreLecture(ctx, code, valeur)) return e;
    return std::nullopt;
}

// The emitter number of the transmission files follows the billing number
// of the selected situation, for the emitter types that use it.
std::optional<Echec> EcrireNumeroEmetteur(ContexteExecution& ctx, std::int32_t selection) {
    const QString type = parametres::LireParametre(ctx.bases, CodeParametre::TypeEmetteurFichier).trimmed();
    // Other emitter types keep the number they have. This and the two exits below return no error:
    // having nothing to update is a normal outcome.
    if (type != u"TP" && type != u"TE") return std::nullopt;
    const auto facturation = db::valeurParCle(ctx.bases.BaseLocale, kSituations, {selection},
                                              QStringLiteral("No Identification Facturation"));
    // No row for the selected number, as with selection 0 when the card held no situation, leaves
    // the emitter number untouched.
    if (!facturation) return std::nullopt;
    // The parameter is only updated where it already exists; it is not created by a card reading.
    if (!parametres::ChercherParametre(ctx.bases, CodeParametre::NumeroEmetteurFichier)) return std::nullopt;
    return EcrireParametreLecture(ctx, CodeParametre::NumeroEmetteurFichier,
                                  FormatZeros(facturation->texte(), 14));
}

QString OuiNon(bool b) {
    return b ? QStringLiteral("OUI") : QStringLiteral("NON");
}

// Builds the situation lines from the rows just stored rather than from the card, so the host
// reads the values as the base returns them. It runs within the same transaction and sees its
// uncommitted rows.
std::optional<Echec> LignesSituationsStockees(ContexteExecution& ctx, QStringList& lignes) {
    db::Recordset rs;
    if (auto e = Verifier(db::ouvrirSurCle(ctx.bases.BaseLocale, kSituations, rs))) return e;
    for (db::Erreur m = rs.premier(); rs.courant(); m = rs.suivant()) {
        if (auto e = Verifier(m)) return e;
        // Reads a column of the current row as text, so it must be called again after each move of
        // the recordset.
        const auto t = [&](const char* c) { return rs.champ(QString::fromUtf8(c)).texte(); };
        LignesSituation s;
        s.numero = t("No Logique de Situation");
        s.typeStructure = t("Type Identification Structure");
        s.noStructure = t("No Identification Structure");
        s.raisonSociale = t("Raison Sociale Structure");
        s.noRemplacant = t("No Identification Remplacant");
        s.noFacturation = t("No Identification Facturation");
        s.codeConventionnel = t("Code Conventionnel");
        s.codeSpecialite = t("Code Specialite");
        s.codeZoneTarifaire = t("Code Zone Tarifaire");
        s.codeZoneIK = t("Code Zone IK");
        s.agrement1 = t("Code Agrement 1");
        s.agrement2 = t("Code Agrement 2");
        s.agrement3 = t("Code Agrement 3");
        s.signeFSE = rs.champ(QStringLiteral("Habilitation FSE")).oui();
        s.signeLOT = rs.champ(QStringLiteral("Habilitation LOT")).oui();
        s.modeExercice = t("Mode Exercice");
        s.statutExercice = t("Statut Exercice");
        s.secteurActivite = t("Secteur Activite");
        lignes << LignesReponseSituation(ctx, s);
    }
    return std::nullopt;
}

// Why a reading that the card services answered is not stored.
struct Refus {
    // The complete ERR line the host will receive. Holding it in the variant beside the normal
    // lines lets LectureStockee tell a refusal from an answer without looking at the text.
    QString ligne;
};

QString LigneErreurBase(const db::Erreur& e) {
    return QStringLiteral("ERR0999 Erreur N° %1 lors de l'enregistrement de la carte CPS : %2")
        .arg(e.numero)
        .arg(e.description);
}

// Steps 7 to 13 inside the transaction: the situations, the holder, the
// selection and the answer. A refusal or an engine error leaves the caller
// to roll back.
std::variant<QStringList, Refus> Enregistrer(ContexteExecution& ctx, const QByteArray& sortie,
                                             const FenetresLectureCPS& fenetres) {
    const auto erreur = [](const Echec& e) { return Refus{LigneErreurBase(e.erreur)}; };
    // Situations of the previous card must not mix with the new ones. The deletion sits inside the
    // transaction, so a refusal further down brings the old rows back.
    if (auto e = Verifier(ctx.bases.BaseLocale.executer(QStringLiteral("DELETE FROM [SITUATION_MEDECIN]"))))
        return erreur(*e);
    QList<std::int32_t> situations;
    for (const GroupeInformation& g : GroupesDeReponse(sortie)) {
        // Each group is decoded, whatever its number, because the holder's fields needed below are
        // filled here too. Only group 2 is then stored as a situation.
        DecoderGroupe(Cartes(ctx), g.numero, g.donnees);
        if (g.numero != 2) continue;
        // Tested before the number is added, so exactly kNbMaxSituations are accepted and the next
        // one refuses the whole card.
        if (situations.size() >= kNbMaxSituations)
            return Refus{QStringLiteral("ERR0999 La carte CPS porte plus de %1 situations d'exercice")
                             .arg(kNbMaxSituations)};
        const std::int32_t numero = NumeroSituation(Cartes(ctx).SituationCPS);
        situations << numero;
        if (auto e = EnregistrerSituation(ctx, numero)) return erreur(*e);
    }
    if (auto e = EcrirePorteur(ctx)) return erreur(*e);

    // With one situation there is nothing to choose and its number is recorded directly; with
    // none, 0 is recorded, which replaces the selection of an earlier card.
    std::int32_t selection = situations.isEmpty() ? 0 : situations.front();
    if (situations.size() < 2) {
        if (auto e =
                EcrireParametreLecture(ctx, CodeParametre::SituationSelectionnee, QString::number(selection)))
            return erreur(*e);
    } else {
        // Closed without a choice: the selection of an earlier reading is
        // not taken for one.
        if (!fenetres.choisirSituation || !fenetres.choisirSituation()) return Refus{kReponseAbandon};
        // The window reports only that a choice was made, and the chosen number is read back from
        // the parameter. It must be one of the numbers on this card: with situations 1 and 2, a
        // stored 3 is refused.
        selection = parametres::LireParametreLong(ctx.bases, CodeParametre::SituationSelectionnee);
        if (!situations.contains(selection))
            return Refus{QStringLiteral("ERR0999 Aucune situation d'exercice sélectionnée")};
    }
    // Comes after the selection is settled, because the billing number is looked up by the
    // selected situation.
    if (auto e = EcrireNumeroEmetteur(ctx, selection)) return erreur(*e);

    // The bare ERR0000 in front is also what LectureStockee tests at its end to decide whether to
    // trace a failure.
    QStringList lignes{QStringLiteral("ERR0000")};
    lignes << LignesPorteur(ctx);
    lignes << QString::number(selection) + QStringLiteral(" ; Situation D'exercice Selectionnée");
    if (auto e = LignesSituationsStockees(ctx, lignes)) return erreur(*e);
    lignes << kFin;
    return lignes;
}

// Everything stored or nothing: the answer the host gets is the one that
// tells what the base now holds.
void LectureStockee(ContexteExecution& ctx, const QString& fichier, const QByteArray& sortie,
                    const FenetresLectureCPS& fenetres) {
    EtatRequete& r = ctx.requete;
    db::Espace& espace = ctx.bases.espace;
    // If the transaction cannot start, the base is left untouched and the error becomes the host's
    // answer.
    if (const db::Erreur e = espace.commencerTransactionEcriture({&ctx.bases.BaseLocale}); e.echec()) {
        EcrireReponse(ctx.requete, ctx.horloge, {LigneErreurBase(e)}, fichier);
        return;
    }
    auto resultat = Enregistrer(ctx, sortie, fenetres);
    QStringList lignes;
    // Stays false on each path that must not keep the data: a refusal, an unmanaged specialty and
    // an employee card without the two settings. A new case that forgets it therefore rolls back.
    bool stocker = false;
    if (auto* refus = std::get_if<Refus>(&resultat)) {
        lignes = {refus->ligne};
    } else {
        lignes = std::get<QStringList>(resultat);
        // Read while the transaction is open, so that it reflects the data Enregistrer has just
        // written and can still lead to a rollback.
        r.SpecialitePS = specialite::LireSpecialitePS(ctx.bases);
        const std::int64_t typeCarte =
            NombreEnTete(TexteCarte(Cartes(ctx).PorteurCPS.Champ[1])).partieEntiere();
        if (!SpecialiteGeree(r.SpecialitePS)) {
            ctx.ihm().information(QStringLiteral("Cette librairie de fonctions SESAM/VORARA ne gère pas la "
                                                 "spécialité %1\r\n")
                                      .arg(r.SpecialitePS),
                                  QStringLiteral("Lecture Carte Professionel de Santé"),
                                  dialogues::Icone::Critique);
            lignes = {QStringLiteral("ERR0999   Spécialité de PS (%1) non gérée").arg(r.SpecialitePS)};
        } else if (typeCarte == 2 &&
                   (parametres::LireParametreLong(ctx.bases, CodeParametre::ModeCentreSante) != 1 ||
                    parametres::LireParametreLong(ctx.bases, CodeParametre::CPEMetAJourContexte) != 1)) {
            // A CPE outside a health centre that lets it update the billing
            // context: the host gets the holder's identity, the base keeps
            // the professional it had.
            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Carte CPE lue sans enregistrement : le mode centre de santé et la "
                                       "mise à jour du contexte de facturation par la CPE ne sont pas "
                                       "activés"));
        } else {
            stocker = true;
        }
    }
    // One place ends the transaction, by commit or rollback. The answer is written only after it,
    // so a failed commit can still replace the success lines with the error.
    const db::Erreur fin = stocker ? espace.validerTransaction(true) : espace.annulerTransaction();
    if (stocker && fin.echec()) {
        espace.annulerTransaction();
        lignes = {LigneErreurBase(fin)};
    }
    // The specialty kept in the request was read from data that has now been undone, so it is read
    // again from the restored base.
    if (!stocker || fin.echec()) r.SpecialitePS = specialite::LireSpecialitePS(ctx.bases);
    if (lignes.front() != u"ERR0000")
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Lecture CPS non enregistrée : ") + lignes.front());
    EcrireReponse(ctx.requete, ctx.horloge, lignes, fichier);
}

} // namespace

// Spaces out a professional's number for display. When t is 123456789 the pieces are 12, 3, 45678
// and 9, giving "12 3 45678 9"; extra digits stay in the first piece. A text with a non-digit, or
// still shorter than 9, comes back without spacing.
QString MotifNumeroPS(const QString& valeur) {
    const QString t = FormatZeros(valeur, 9);
    for (const QChar c : t)
        if (!c.isDigit()) return t;
    if (t.size() < 9) return t;
    const qsizetype n = t.size();
    return t.left(n - 7) + u' ' + t.mid(n - 7, 1) + u' ' + t.mid(n - 6, 5) + u' ' + t.right(1);
}

QStringList LignesReponseSituation(ContexteExecution& ctx, const LignesSituation& situation) {
    // The stored values of an earlier reading carry what its card held.
    LignesSituation s = situation;
    // Cleans a copy of each text value, leaving the caller's structure alone. A ";" inside a
    // company name would otherwise look like the end of the value, and a line break would shift
    // the lines after it.
    for (QString* v :
         {&s.numero, &s.typeStructure, &s.noStructure, &s.raisonSociale, &s.noRemplacant, &s.noFacturation,
          &s.codeConventionnel, &s.codeSpecialite, &s.codeZoneTarifaire, &s.codeZoneIK, &s.agrement1,
          &s.agrement2, &s.agrement3, &s.modeExercice, &s.statutExercice, &s.secteurActivite})
        *v = TexteSurUneLigne(*v, QStringLiteral(";"));
    // A situation always gives 18 lines in this order. An empty value keeps its line, so the
    // position of the later ones does not move.
    return {
        s.numero + QStringLiteral(" ; N° Logique Situation D'exercice "),
        s.typeStructure + QStringLiteral(" ; Type Identification Structure "),
        FormatZeros(s.noStructure, 9) + QStringLiteral(" ; No Identification Structure"),
        s.raisonSociale + QStringLiteral(" ; Raison Sociale"),
        FormatZeros(s.noRemplacant, 9) + QStringLiteral("  ; NoIdentification Remplacant"),
        FormatZeros(s.noFacturation, 9) + QStringLiteral("  ; NoIdentification Facturation"),
        s.codeConventionnel + QStringLiteral(" ; ") + Label(ctx, "CON", s.codeConventionnel),
        s.codeSpecialite + QStringLiteral(" ; ") + Label(ctx, "SPE", s.codeSpecialite),
        s.codeZoneTarifaire + QStringLiteral(" ; ") +
            LibelleZoneTarifaire(ctx.requete, ctx.bases, ctx.ihm(), FormatZeros(s.codeZoneTarifaire, 2),
                                 FormatZeros(s.codeConventionnel, 1), false)
                .trimmed(),
        s.codeZoneIK + QStringLiteral(" ; ") + Label(ctx, "ZIK", s.codeZoneIK),
        s.agrement1 + QStringLiteral(" ; ") + Label(ctx, "AGR", s.agrement1),
        s.agrement2 + QStringLiteral(" ; CodeAgrement2"),
        s.agrement3 + QStringLiteral(" ; CodeAgrement3"),
        OuiNon(s.signeFSE) + QStringLiteral(" ; Habilitation Signer FSE"),
        OuiNon(s.signeLOT) + QStringLiteral(" ; Habilitation Signer LOT"),
        s.modeExercice + QStringLiteral(" ; ModeExercice"),
        s.statutExercice + QStringLiteral(" ; StatutExercice"),
        s.secteurActivite + QStringLiteral(" ; SecteurActivite"),
    };
}

void LectureCPS(ContexteExecution& ctx, const FenetresLectureCPS& fenetres) {
    // The failure answer is made before anything is stored: a file that
    // cannot be written stops the reading rather than leave the host without
    // an answer, and a reading cut off leaves a failure, never an earlier
    // run's success. Every end of the reading writes its own answer over it.
    if (!EcrireReponse(ctx.requete, ctx.horloge, {kLectureInterrompue}, kReponseLPS, FinDerniereLigne::Avec,
                       Durabilite::Provisoire)) {
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Lecture CPS abandonnée : réponse impossible à créer ") +
                        CheminReponse(ctx.requete, kReponseLPS));
        // The code is wiped on this early exit too, since the reading that would have used it will
        // not take place.
        EffacerCodePorteur(ctx.requete.CodePorteurCPS);
        return;
    }
    QByteArray sortie;
    const std::int32_t code = LireCarte(ctx, fenetres, sortie);
    // Wiped as soon as the calls are over, before the outcome is looked at, so that neither a
    // failure nor the windows opened later find the code still in the request.
    EffacerCodePorteur(ctx.requete.CodePorteurCPS);
    if (code != 0) return RepondreEchec(ctx, kReponseLPS, code, true);
    // Shown before the usability check, so the groups of an answer about to be rejected can still
    // be looked at.
    if (fenetres.afficherGroupes && VisuGroupesSSV(ctx.requete)) fenetres.afficherGroupes(sortie);
    if (ReponseInutilisable(ctx, sortie)) return RepondreEchec(ctx, kReponseLPS, kCarteIllisible, true);
    LectureStockee(ctx, kReponseLPS, sortie, fenetres);
}

// Reports the card without storing it: no transaction, no choice of situation and no error box.
// The base serves only for labels and settings, while the context's card data is still replaced by
// this card's.
void LectureCPS_LPN(ContexteExecution& ctx, const FenetresLectureCPS& fenetres) {
    EcrireReponse(ctx.requete, ctx.horloge, {kLectureInterrompue}, kReponseLPN);
    QByteArray sortie;
    const std::int32_t code = LireCarte(ctx, fenetres, sortie);
    EffacerCodePorteur(ctx.requete.CodePorteurCPS);
    if (code != 0) return RepondreEchec(ctx, kReponseLPN, code, false);
    if (fenetres.afficherGroupes && VisuGroupesSSV(ctx.requete)) fenetres.afficherGroupes(sortie);
    if (ReponseInutilisable(ctx, sortie)) return RepondreEchec(ctx, kReponseLPN, kCarteIllisible, false);

    QStringList lignes;
    const bool normaliser = Normaliser(ctx);
    for (const GroupeInformation& g : GroupesDeReponse(sortie)) {
        DecoderGroupe(Cartes(ctx), g.numero, g.donnees);
        // The success line is added only once the holder's group is met. The selection line then
        // keeps its place with an empty value, because this command selects nothing.
        if (g.numero == 1) {
            lignes << QStringLiteral("ERR0000") << LignesPorteur(ctx)
                   << QStringLiteral(" ; Aucune situation d'exercice sélectionnée");
        } else if (g.numero == 2) {
            const auto& f = Cartes(ctx).SituationCPS.Champ;
            // A right is refused only by a number other than 1.
            const auto droit = [](const QString& c) {
                // Unlike EstUn, a text that is not a number grants the right here, so such a field
                // reads OUI in this answer and NON in the stored one.
                const auto n = LireNombre(c);
                return !n || n->vaut(1);
            };
            LignesSituation s;
            s.numero = QString::number(NumeroSituation(Cartes(ctx).SituationCPS));
            s.typeStructure = Champ(f[5]);
            s.noStructure = Champ(f[6]) + Champ(f[7]);
            s.raisonSociale = NormaliserSelonParametre(Champ(f[8]), normaliser);
            s.noRemplacant = Champ(f[11]) + Champ(f[12]);
            s.noFacturation = Champ(f[9]) + Champ(f[10]);
            s.codeConventionnel = Champ(f[13]);
            s.codeSpecialite = Champ(f[14]);
            s.codeZoneTarifaire = Champ(f[15]);
            s.codeZoneIK = Champ(f[16]);
            s.agrement1 = Champ(f[17]);
            s.agrement2 = Champ(f[18]);
            s.agrement3 = Champ(f[19]);
            s.signeFSE = droit(Champ(f[20]));
            s.signeLOT = droit(Champ(f[21]));
            s.modeExercice = Champ(f[2]);
            s.statutExercice = Champ(f[3]);
            s.secteurActivite = Champ(f[4]);
            // The lines are made at once, because the next group 2 will be decoded into the same
            // fields.
            lignes << LignesReponseSituation(ctx, s);
        }
    }
    lignes << kFin;
    EcrireReponse(ctx.requete, ctx.horloge, lignes, kReponseLPN);
}
