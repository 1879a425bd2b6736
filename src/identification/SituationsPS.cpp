/*
 * Reads the professional's practice situations from the local base and, for a health centre,
 * completes them with the conventional codes kept per billing number in INFOS_CONV.
 * LireSituationPS loads the row, decides whether its own codes can stand and otherwise calls
 * LireInfosConv, whose result it turns into a status. The grid functions load and store that same
 * INFOS_CONV table as tab-separated lines, so both must agree on the column order. One more
 * function codes three settings of PARAMETRES as an information group.
 */
#include "identification/SituationsPS.h"

#include "cards/GroupesInformation.h"
#include "cards/NombresCarte.h"
#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"
#include "platform/db/TableParCle.h"

namespace {

const QString kSituations = QStringLiteral("SITUATION_MEDECIN");
const QString kInfosConv = QStringLiteral("INFOS_CONV");
const QString kTitreSituation = QStringLiteral("Lecture de situation PS");
const QString kTitreInfosConv = QStringLiteral("Lecture de la table INFOS_CONV");

// Silence is decided here alone: callers return the same status whether or not the box was shown.
void Avertir(ContexteExecution& ctx, bool silencieux, const QString& texte, const QString& titre) {
    if (!silencieux) ctx.ihm().information(texte, titre, dialogues::Icone::Exclamation);
}

QString TexteErreur(const db::Erreur& e) {
    return QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description);
}

// The table is opened on its key, which the later trouverCle and chercher calls need; no caller
// sets an index itself.
db::Erreur OuvrirIndexee(ContexteExecution& ctx, const QString& table, db::Recordset& rs) {
    db::Erreur e = db::ouvrirSurCle(ctx.bases.BaseLocale, table, rs);
    return e;
}

QString Texte(const db::Recordset& rs, const QString& champ) {
    return rs.champ(champ).texte();
}
std::int32_t Entier(const db::Recordset& rs, const QString& champ) {
    return static_cast<std::int32_t>(rs.champ(champ).entier());
}

// The number a grid cell begins with, cut to its integer part; 0 when it
// does not begin with one.
std::int32_t CodeDeCellule(const QString& cellule) {
    // Rounding toward zero drops the decimals (3.9 gives 3), and the clamp keeps the value in
    // range before the narrowing cast.
    const std::int64_t n = NombreEnTete(cellule).aLEchelle(0, Arrondi::VersZero).value_or(0);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
}

QString Colonne(const QString& ligne, int colonne) {
    // A column past the end of the line gives an empty string, so a short line needs no separate
    // test.
    return ligne.section(u'\t', colonne, colonne);
}

} // namespace

// Only the third character decides: "750123456" is a health centre's number, "751123456" is not.
// The length is tested first because at(2) needs three characters.
bool EstNumeroCentreSante(const QString& numero) {
    return numero.size() >= 3 && numero.at(2) == u'0';
}

// Returns 1 when the four codes are usable, 0 for an empty number or one without a row, -1 when
// the table cannot be opened and -2 when a code is blank or marked as not given. LireSituationPS
// switches on these values, so a new one must be handled there too. After -2 the structure still
// holds the codes as read.
std::int16_t LireInfosConv(ContexteExecution& ctx, const QString& numero, InfosConventionnelles& infos,
                           bool silencieux) {
    infos = {};
    // An empty number returns without a message, unlike a number that was sought and not found.
    if (numero.isEmpty()) return 0;
    infos.NumFacturation = numero;
    db::Recordset rs;
    if (const db::Erreur e = OuvrirIndexee(ctx, kInfosConv, rs); e.echec()) {
        Avertir(ctx, silencieux, TexteErreur(e), kTitreInfosConv);
        return -1;
    }
    if (!db::trouverCle(rs, {numero})) {
        Avertir(ctx, silencieux,
                QStringLiteral("Paramètres centre de santé :\r\nInformations conventionnelles non trouvées "
                               "pour le N° facturation ") +
                    numero +
                    QStringLiteral("\r\nAssurez-vous d'avoir saisi ces informations dans la fenêtre de "
                                   "paramétrage du centre de santé."),
                kTitreInfosConv);
        return 0;
    }
    infos.CodeSpecialite = FormatZeros(Texte(rs, QStringLiteral("Code Specialite")), 2);
    infos.CodeConventionnel = FormatZeros(Texte(rs, QStringLiteral("Code Conventionnel")), 1);
    infos.CodeZoneTarifaire = FormatZeros(Texte(rs, QStringLiteral("Code Zone Tarifaire")), 2);
    infos.CodeZoneIK = FormatZeros(Texte(rs, QStringLiteral("Code zone IK")), 2);
    // Codes are compared as numbers, so the two-digit "09" of the IK zone equals 9.
    const auto n = [](const QString& t) { return ConvertirEntier(t, INT64_MIN, INT64_MAX); };
    const bool vide = infos.CodeSpecialite.trimmed().isEmpty() ||
                      infos.CodeConventionnel.trimmed().isEmpty() ||
                      infos.CodeZoneTarifaire.trimmed().isEmpty() || infos.CodeZoneIK.trimmed().isEmpty();
    // 99 for the discipline and tariff zone, 9 for the conventional code and IK zone mean "not
    // given". Such a row cannot complete a situation, whose own codes are tested against the same
    // four values.
    if (vide || n(infos.CodeSpecialite) == 99 || n(infos.CodeConventionnel) == 9 ||
        n(infos.CodeZoneTarifaire) == 99 || n(infos.CodeZoneIK) == 9) {
        Avertir(ctx, silencieux,
                QStringLiteral("Paramètres centre de santé :\r\nInformations conventionnelles "
                               "incorrectes\r\npour le N° facturation ") +
                    numero,
                kTitreInfosConv);
        return -2;
    }
    return 1;
}

// The structure is untouched when the table cannot be opened or the row is missing. The health
// centre failures come after the row was copied, so there it holds the table's values, with codes
// that may be 9 or 99: callers must look at the status before using it.
std::int16_t LireSituationPS(ContexteExecution& ctx, std::int32_t numero, SituationPS& s, bool silencieux,
                             std::int16_t modeSecurisation) {
    db::Recordset rs;
    if (const db::Erreur e = OuvrirIndexee(ctx, kSituations, rs); e.echec()) {
        Avertir(ctx, silencieux, TexteErreur(e), kTitreSituation);
        return statut_situation::TableIllisible;
    }
    if (!db::trouverCle(rs, {numero})) {
        Avertir(ctx, silencieux,
                QStringLiteral("Situation %1 introuvable dans la table SITUATION_MEDECIN\r\nVérifiez que la "
                               "CPS a bien été lue.")
                    .arg(numero),
                kTitreSituation);
        return statut_situation::Introuvable;
    }
    s.NoSituation = numero;
    s.TypeIdentificationStructure = Texte(rs, QStringLiteral("Type Identification Structure"));
    s.NoIdentificationStructure = Texte(rs, QStringLiteral("No Identification Structure"));
    s.RaisonSociale = Texte(rs, QStringLiteral("Raison Sociale Structure"));
    // Nine characters are needed because this number is both the key sought in INFOS_CONV and the
    // text whose third character marks a health centre: "10123456" would not be seen as one,
    // "010123456" is.
    s.NoFacturation = FormatZeros(Texte(rs, QStringLiteral("No Identification Facturation")), 9);
    s.NoRemplacant = Texte(rs, QStringLiteral("No Identification Remplacant"));
    s.CodeConventionnel = Entier(rs, QStringLiteral("Code Conventionnel"));
    s.CodeSpecialite = Entier(rs, QStringLiteral("Code Specialite"));
    s.CodeZoneTarifaire = Entier(rs, QStringLiteral("Code Zone Tarifaire"));
    s.CodeZoneIK = Entier(rs, QStringLiteral("Code Zone IK"));
    s.CodeAgrement1 = Texte(rs, QStringLiteral("Code Agrement 1"));
    s.CodeAgrement2 = Texte(rs, QStringLiteral("Code Agrement 2"));
    s.CodeAgrement3 = Texte(rs, QStringLiteral("Code Agrement 3"));
    s.HabilitationFSE = rs.champ(QStringLiteral("Habilitation FSE")).oui();
    s.HabilitationLOT = rs.champ(QStringLiteral("Habilitation LOT")).oui();
    s.ModeExercice = Texte(rs, QStringLiteral("Mode Exercice"));
    s.StatutExercice = Texte(rs, QStringLiteral("Statut Exercice"));
    s.SecteurActivite = Texte(rs, QStringLiteral("Secteur Activite"));
    // Everything needed has been copied, so the table is closed before the settings and INFOS_CONV
    // are read.
    rs.fermer();

    // One missing code is enough to make the whole set incomplete.
    const bool nonDonne =
        s.CodeSpecialite == 99 || s.CodeConventionnel == 9 || s.CodeZoneTarifaire == 99 || s.CodeZoneIK == 9;
    // With mode 0 and all four codes given, the row is final, even for a health centre.
    if (modeSecurisation == 0 && !nonDonne) return statut_situation::Lue;
    // Reached with another mode or with a code missing. The row still stands as read unless the
    // number is a health centre's or the discipline is 99: an ordinary number with discipline 1
    // and IK zone 9 is returned with that 9.
    if (!EstNumeroCentreSante(s.NoFacturation) && s.CodeSpecialite != 99) return statut_situation::Lue;
    // The INFOS_CONV rows count only when the health centre setting is on; at 0 the situation is
    // refused before that table is opened.
    if (parametres::LireParametreEntier(ctx.bases, CodeParametre::ModeCentreSante) == 0) {
        Avertir(ctx, silencieux,
                QStringLiteral("Informations conventionnelles non trouvées,\r\nabsence des paramètres centre "
                               "de santé."),
                kTitreSituation);
        return statut_situation::CentreSanteIncorrect;
    }
    InfosConventionnelles infos;
    // LireInfosConv shows its own messages, so the cases only translate its result; -1 falls under
    // default.
    switch (LireInfosConv(ctx, s.NoFacturation, infos, silencieux)) {
    case 1:
        // All four codes are replaced together, including those the situation did give, so that
        // the set comes from a single row.
        s.CodeSpecialite =
            static_cast<std::int32_t>(ConvertirEntier(infos.CodeSpecialite, INT32_MIN, INT32_MAX));
        s.CodeConventionnel =
            static_cast<std::int32_t>(ConvertirEntier(infos.CodeConventionnel, INT32_MIN, INT32_MAX));
        s.CodeZoneTarifaire =
            static_cast<std::int32_t>(ConvertirEntier(infos.CodeZoneTarifaire, INT32_MIN, INT32_MAX));
        s.CodeZoneIK = static_cast<std::int32_t>(ConvertirEntier(infos.CodeZoneIK, INT32_MIN, INT32_MAX));
        return statut_situation::Lue;
    case 0:
        return statut_situation::InfosConvAbsentes;
    case -2:
        return statut_situation::CentreSanteIncorrect;
    default:
        return statut_situation::InfosConvIllisibles;
    }
}

// Returns the logical number of the first matching situation in reading order, or -1 both when
// none matches and when the table cannot be opened. No message is shown.
std::int32_t SituationDuNumFacturation(ContexteExecution& ctx, const QString& numero) {
    db::Recordset rs;
    if (ctx.bases.BaseLocale.ouvrirTable(kSituations, rs).echec()) return -1;
    // The number sought and the stored one are both brought to nine characters, so a difference in
    // leading zeros does not hide a match. This is also why the rows are walked and compared one
    // by one.
    const QString cherche = FormatZeros(numero, 9);
    for (db::Erreur e = rs.premier(); e.ok() && rs.courant(); e = rs.suivant())
        if (FormatZeros(Texte(rs, QStringLiteral("No identification Facturation")), 9) == cherche)
            return Entier(rs, QStringLiteral("No logique de Situation"));
    return -1;
}

// Tells only that a row exists, not that its codes are usable as LireInfosConv would check. A
// table that cannot be opened also answers false, without a message.
bool ExisteInfosConv(ContexteExecution& ctx, const QString& numero) {
    db::Recordset rs;
    if (OuvrirIndexee(ctx, kInfosConv, rs).echec()) return false;
    return db::trouverCle(rs, {numero});
}

// An empty result means no group: either PARAMETRES could not be opened, which shows a box, or the
// conventional category is empty, which shows none.
QByteArray ConstruitGroupeParametres(ContexteExecution& ctx) {
    db::Recordset rs;
    if (const db::Erreur e = parametres::OuvrirParametres(ctx.bases, rs); e.echec()) {
        ctx.ihm().information(QStringLiteral("Impossible d'accéder à la table PARAMETRES.\r\n") +
                                  TexteErreur(e),
                              QStringLiteral("Lecture des paramètres"), dialogues::Icone::Exclamation);
        return {};
    }
    // The open recordset is passed on so that the three settings are read through it. Trimming
    // comes before the cut so that leading spaces do not use up the width, and since cp1252 has
    // one byte per character the limit also holds in bytes.
    const auto champ = [&](CodeParametre code, int longueur) {
        return cp1252::encoder(parametres::LireParametre(ctx.bases, code, &rs).trimmed().left(longueur));
    };
    const QByteArray categorie = champ(CodeParametre::CategorieConventionnelle, 3);
    // The category is the one required field; the other two may be empty and are still passed to
    // the group.
    if (categorie.isEmpty()) return {};
    return CoderGroupeChamps(
        15, {categorie, champ(CodeParametre::StatutJuridique, 2), champ(CodeParametre::ModeTarifaire, 2)});
}

// Lines are added after those the list already holds, and the result counts only the added ones;
// -1 means the table could not be opened.
int ChargeGrilleInfosConv(ContexteExecution& ctx, QStringList& grille) {
    db::Recordset rs;
    if (const db::Erreur e = OuvrirIndexee(ctx, kInfosConv, rs); e.echec()) {
        Avertir(ctx, false, TexteErreur(e), kTitreInfosConv);
        return -1;
    }
    int ajoutees = 0;
    // A failed move ends the loop like the end of the table, and the count then covers the lines
    // added so far.
    for (db::Erreur e = rs.premier(); e.ok() && rs.courant(); e = rs.suivant()) {
        const QString numero = Texte(rs, QStringLiteral("NumFacturation"));
        if (numero.isEmpty()) continue;
        // A code never given stays an empty cell: read as 0 it would
        // choose a zone the professional never chose.
        const auto code = [&rs](const char* nom, int chiffres) {
            const QString champ = QString::fromLatin1(nom);
            return rs.champ(champ).estNul() ? QString() : FormatZeros(Entier(rs, champ), chiffres);
        };
        // Column 0 is the billing number and columns 1 to 4 the codes, in the order
        // EnregistreGrilleInfosConv reads them back. Discipline 1 with a null conventional code
        // gives "01" followed by an empty cell, which keeps the later columns in place. The last
        // tab opens a sixth column that the saving does not read.
        grille << numero + u'\t' + code("Code Specialite", 2) + u'\t' + code("Code Conventionnel", 1) +
                      u'\t' + code("Code Zone Tarifaire", 2) + u'\t' + code("Code zone IK", 2) + u'\t';
        ++ajoutees;
    }
    return ajoutees;
}

// A row that cannot be written is left as the table had it: the other rows
// are still brought in line, and the answer says the table is not.
bool EnregistreGrilleInfosConv(ContexteExecution& ctx, const QStringList& grille) {
    const QString titre = QStringLiteral("Mise à jour de la table INFOS_CONV");
    db::Recordset rs;
    if (const db::Erreur e = OuvrirIndexee(ctx, kInfosConv, rs); e.echec()) {
        Avertir(ctx, false, TexteErreur(e), titre);
        return false;
    }
    // Collected before anything is written, because the deletion pass needs the whole set of
    // numbers to keep. An empty grid therefore asks for the deletion of every row.
    QStringList numeros;
    for (const QString& ligne : grille)
        numeros << Colonne(ligne, 0);

    bool complet = true;
    db::Erreur m = rs.premier();
    // First pass: rows whose number has left the grid are removed. A failed deletion is noted and
    // the walk goes on to the next row.
    while (m.ok() && rs.courant()) {
        if (!numeros.contains(Texte(rs, QStringLiteral("NumFacturation")))) {
            if (rs.supprimer().echec()) complet = false;
        }
        m = rs.suivant();
    }
    // A broken walk may leave old rows behind, so the answer becomes false, but the lines of the
    // grid are still written below.
    if (m.echec()) complet = false;

    for (const QString& ligne : grille) {
        const QString numero = Colonne(ligne, 0);
        if (numero.isEmpty()) continue;
        // The seek decides between adding and editing. The number is written only for a new row,
        // since an existing one was found by it.
        db::Erreur e = rs.chercher(QStringLiteral("="), {numero});
        if (e.ok()) {
            if (rs.aucuneCorrespondance()) {
                e = rs.ajouter();
                if (e.ok()) e = rs.definir(QStringLiteral("NumFacturation"), numero);
            } else {
                e = rs.modifier();
            }
        }
        const QString champs[] = {QStringLiteral("Code Specialite"), QStringLiteral("Code Conventionnel"),
                                  QStringLiteral("Code Zone Tarifaire"), QStringLiteral("Code zone IK")};
        // The shift by one skips the number in column 0: cell 1 goes to "Code Specialite" and cell
        // 4 to "Code zone IK". The first error stops the remaining fields and also prevents the
        // update below.
        for (int c = 0; c < 4 && e.ok(); ++c)
            e = rs.definir(champs[c], CodeDeCellule(Colonne(ligne, c + 1)));
        if (e.ok()) e = rs.miseAJour();
        if (e.echec()) {
            // Drops the pending addition or edit, so that the next line starts from a clean
            // recordset and no half-filled row is stored.
            rs.annulerMiseAJour();
            complet = false;
        }
    }
    return complet;
}
