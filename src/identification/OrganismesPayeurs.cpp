/*
 * Checks and stores the dictionary rows of paying bodies and of their regimes. ValiderOrganisme
 * drives the whole: it checks the typed codes, looks the regime up through InfosRegime and has it
 * added if needed, asks the user to confirm, then hands over to EcrireOrganisme. The regime and
 * the paying body are written in two separate transactions, so an added regime stays even if the
 * user then declines the paying body. In both writes an error value is carried from step to step,
 * and the first failure skips the steps that remain and ends in a rollback.
 */
#include "identification/OrganismesPayeurs.h"

#include "cards/NombresCarte.h"
#include "foundation/Nombres.h"
#include "identification/SpecialitesPS.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

namespace {

const QString kTableOrganismes = QStringLiteral("Organismes");
const QString kTableRegimes = QStringLiteral("Code Régime");
const QString kTitreDictionnaire = QStringLiteral("Mise à jour du dictionnaire");

// Only 0 to 9 count, whereas QChar::isDigit also accepts the digits of other scripts. An empty
// text passes, so the callers test the length or the emptiness themselves.
bool QueDesChiffres(const QString& texte) {
    for (QChar c : texte)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A code of exactly that many digits. The key filter lets only digits be
// typed; a pasted or scripted text gets the same refusal.
bool CodeValide(const QString& code, int longueur) {
    return code.size() == longueur && QueDesChiffres(code);
}

void Avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.information(texte, titre, dialogues::Icone::Exclamation);
}

QString TexteErreur(const db::Erreur& e, const QString& action) {
    return QStringLiteral("Erreur ") + QString::number(e.numero) + action + QStringLiteral("\r\n") +
           e.description;
}

// Opens Organismes on its primary key and seeks the paying body.
db::Erreur ChercherOrganisme(const db::Base& dico, const SaisieOrganisme& s, db::Recordset& table) {
    // The three values must follow the order of the key's fields. Finding no row is not an error
    // here: the caller tests aucuneCorrespondance() once the result is ok.
    db::Erreur e = db::ouvrirSurCle(dico, kTableOrganismes, table);
    if (e.ok()) e = table.chercher(QStringLiteral("="), {s.CodeRegime, s.CodeCaisse, s.CodeCentre});
    return e;
}

QString QuestionMiseAJour(const db::Recordset& t) {
    // Reads the row `t` stands on, so the caller must have found it and not yet closed the table.
    // The texts are the stored values, not the typed ones: the user sees what would be replaced.
    const auto v = [&t](const char* champ) { return t.champ(QString::fromUtf8(champ)).texte(); };
    return QStringLiteral("Les coordonnées suivantes existent dans le dictionnaire :\r\n\r\n") +
           QStringLiteral("Régime : ") + v("Code Regime") + QStringLiteral("\r\n") +
           QStringLiteral("Caisse : ") + v("Code Caisse") + QStringLiteral("\r\n") + QString(9, u' ') +
           v("Nom Caisse") + QStringLiteral("\r\n") + QStringLiteral("Centre :") + v("Code Centre") +
           QStringLiteral("\r\n") + QStringLiteral("Destinataire :") + v("Code Destinataire") +
           QStringLiteral("\r\n") + QStringLiteral("Centre Informatique :") + v("Code Centre Info") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("Voulez vous vraiment les mettre à jour avec les informations fournies ?");
}

// The paying body written in one transaction: the row sought again there
// (another workstation may have added or removed it since the question),
// its key set only when it is new.
db::Erreur EcrireOrganisme(db::BasesOuvertes& bases, const SaisieOrganisme& s) {
    db::Erreur e = bases.espace.commencerTransactionEcriture();
    if (e.echec()) return e;
    db::Recordset table;
    e = ChercherOrganisme(bases.BaseDico, s, table);
    if (e.ok()) {
        // A new row needs its three key fields; an existing one keeps the key it was found by.
        if (table.aucuneCorrespondance()) {
            e = table.ajouter();
            if (e.ok()) e = table.definir(QStringLiteral("Code Regime"), s.CodeRegime);
            if (e.ok()) e = table.definir(QStringLiteral("Code Caisse"), s.CodeCaisse);
            if (e.ok()) e = table.definir(QStringLiteral("Code Centre"), s.CodeCentre);
        } else {
            e = table.modifier();
        }
    }
    // These fields are set in both cases. The calls go on only while `e` is ok, so `e` keeps the
    // first error and a partly filled row is not saved.
    if (e.ok()) e = table.definir(QStringLiteral("Nom Caisse"), s.NomCaisse);
    if (e.ok()) e = table.definir(QStringLiteral("Code Destinataire"), s.CodeDestinataire);
    if (e.ok()) e = table.definir(QStringLiteral("Code Centre Info"), s.CodeCentreInfo);
    if (e.ok()) e = table.miseAJour();
    // Closed on both paths before the transaction ends, so the recordset is not open on the table
    // at the commit or the rollback.
    table.fermer();
    if (e.ok()) e = bases.espace.validerTransaction();
    // Also reached when the commit itself fails. The rollback leaves `e` as it is, so the caller
    // gets the error that caused it.
    if (e.echec()) bases.espace.annulerTransaction();
    return e;
}

} // namespace

QString FormatCodeSaisi(const QString& texte, int chiffres) {
    // A text holding anything but digits is given back as typed, not padded, so CodeValide can
    // still refuse it.
    if (texte.isEmpty() || !QueDesChiffres(texte)) return texte;
    return FormatZeros(texte, chiffres);
}

QString RegleCentre(const QString& centre, const QString& regime) {
    // Four characters or more are left alone, neither padded nor cut. The regime's leading number
    // chooses the layout, so "03" counts as 3.
    if (centre.isEmpty() || regime.isEmpty() || centre.size() >= 4) return centre;
    return FormatCodeOrganisme(centre, static_cast<std::int32_t>(NombreEnTete(regime).partieEntiere()));
}

QString ValiderMAJ_Regime(const QString& code, const QString& libelle, const QString& typeDestinataire,
                          ChampsMAJ_Regime& champs) {
    // The checks stop at the first refusal, before `champs` is touched, so bValidation then keeps
    // the value the opener gave it.
    if (code.size() != 2) return QStringLiteral("Code régime invalide");
    if (libelle.trimmed().isEmpty()) return QStringLiteral("Libellé du régime non indiqué.");
    if (typeDestinataire.size() != 2) return QStringLiteral("Type de destinataire invalide.");
    champs.iRegime = static_cast<std::int16_t>(NombreEnTete(code).partieEntiere());
    // Trimmed before the cut, so leading blanks do not use up the 80 characters.
    champs.sLibRegime = libelle.trimmed().left(80);
    champs.sTypeDest = typeDestinataire;
    champs.bValidation = true;
    return {};
}

// `libelle` and `typeDestinataire` are results when reading and the values to store when writing.
// A reading that finds no row leaves them untouched.
std::int16_t InfosRegime(db::BasesOuvertes& bases, bool lecture, std::int16_t regime, QString& libelle,
                         QString& typeDestinataire) {
    if (regime < 0 || regime > 99) return 0;
    const QString cle = QString::number(regime).rightJustified(2, u'0');
    db::Recordset table;
    // Opened before the mode is looked at, so -1 means the same in reading and in writing.
    db::Erreur e = db::ouvrirSurCle(bases.BaseDico, kTableRegimes, table);
    if (e.echec()) return -1;
    if (lecture) {
        // A row typed with one digit ("5") is the same regime as "05".
        if (!db::trouverCle(table, {cle}) &&
            (regime > 9 || !db::trouverCle(table, {QString::number(regime)})))
            return 0;
        libelle = table.champ(QStringLiteral("Libellé")).texte();
        typeDestinataire = table.champ(QStringLiteral("Type Destinataire")).texte();
        return 1;
    }
    // For a write the first opening only served as a test. The table is opened and searched again
    // inside the transaction, so the choice between adding and modifying rests on the row as it is
    // then.
    table.fermer();
    e = bases.espace.commencerTransactionEcriture();
    if (e.echec()) return 0;
    e = db::ouvrirSurCle(bases.BaseDico, kTableRegimes, table);
    if (e.ok()) e = table.chercher(QStringLiteral("="), {cle});
    if (e.ok()) {
        if (table.aucuneCorrespondance()) {
            e = table.ajouter();
            if (e.ok()) e = table.definir(QStringLiteral("Code"), cle);
        } else {
            e = table.modifier();
        }
    }
    if (e.ok()) e = table.definir(QStringLiteral("Libellé"), libelle);
    if (e.ok()) e = table.definir(QStringLiteral("Type Destinataire"), typeDestinataire);
    if (e.ok()) e = table.miseAJour();
    table.fermer();
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.echec()) bases.espace.annulerTransaction();
    // Failures inside the transaction, the second opening included, give 0, which keeps -1 for the
    // first opening alone.
    return e.ok() ? 1 : 0;
}

// A chain of early returns: `{}` keeps the window open with no field to go back to, while `refus`
// also names the field. `s` is the caller's own object, and a long name is shortened in it.
IssueValidation ValiderOrganisme(db::BasesOuvertes& bases, dialogues::Dialogues& ihm, SaisieOrganisme& s,
                                 const std::function<void(ChampsMAJ_Regime&)>& saisirRegime) {
    const auto refus = [&](const char* message, ChampOrganisme champ) {
        Avertir(ihm, QString::fromUtf8(message), kTitreMAJ_Organisme);
        return IssueValidation{false, champ};
    };
    if (!CodeValide(s.CodeRegime, 2)) return refus("Code régime invalide", ChampOrganisme::CodeRegime);
    if (!CodeValide(s.CodeCaisse, 3)) return refus("Code caisse invalide", ChampOrganisme::CodeCaisse);
    if (!CodeValide(s.CodeCentre, 4)) return refus("Code centre invalide", ChampOrganisme::CodeCentre);
    if (s.NomCaisse.trimmed().isEmpty())
        return refus("Vous n'avez pas saisi le nom de caisse", ChampOrganisme::NomCaisse);
    // Blanks go before the cut: 52 characters of which 4 are trailing blanks give 48, and nothing
    // of the name is lost. A name of 50 or fewer is kept as typed.
    if (s.NomCaisse.size() > 50) s.NomCaisse = s.NomCaisse.trimmed().left(50);
    if (!CodeValide(s.CodeDestinataire, 3))
        return refus("Code destinataire invalide", ChampOrganisme::CodeDestinataire);
    if (!CodeValide(s.CodeCentreInfo, 3))
        return refus("Code centre informatique invalide", ChampOrganisme::CodeCentreInfo);

    // The regime first: a paying body of a regime the dictionary lacks
    // would have no destination type.
    const auto regime = static_cast<std::int16_t>(ConvertirEntier(s.CodeRegime, INT16_MIN, INT16_MAX));
    QString libelle, type;
    // The code was checked to be two digits, so the number lies in 0 to 99, and a result of 0
    // means that the row is missing, not that the number is out of range.
    const std::int16_t lu = InfosRegime(bases, true, regime, libelle, type);
    if (lu == -1) {
        Avertir(ihm, QStringLiteral("Erreur lors de l'accès à la table 'Code régimes'."),
                QStringLiteral("Test de l'existance du régime"));
        return {};
    }
    if (lu == 0) {
        // The dialog starts with the code already typed and "CT" as destination type. bValidation
        // starts false, so a dialog closed without an accepted OK stops here, before any write.
        ChampsMAJ_Regime champs;
        champs.iRegime = regime;
        champs.sTypeDest = QStringLiteral("CT");
        saisirRegime(champs);
        if (!champs.bValidation) return {};
        // A write that fails once the table is open is not reported: the
        // paying body is still stored.
        if (InfosRegime(bases, false, champs.iRegime, champs.sLibRegime, champs.sTypeDest) == -1) {
            Avertir(ihm,
                    QStringLiteral(
                        "Le régime n'a pas été ajouté.\r\nErreur lors de l'accès à la table 'Code régimes'"),
                    QStringLiteral("Ajout du régime"));
            return {};
        }
    }

    db::Recordset table;
    if (const db::Erreur e = ChercherOrganisme(bases.BaseDico, s, table); e.echec()) {
        Avertir(ihm, TexteErreur(e, QStringLiteral(" lors de l'accès à la table 'Organismes'")),
                kTitreDictionnaire);
        return {};
    }
    // The row must still be current for this test and for the question's text. The table is closed
    // before the box appears, so it is not held open while the user decides.
    const bool existe = !table.aucuneCorrespondance();
    const dialogues::Message question =
        existe ? dialogues::Message{QuestionMiseAJour(table),
                                    QStringLiteral("Mise à jour des coordonnées de la caisse"),
                                    dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}
               : dialogues::Message{
                     QStringLiteral("Les coordonnées fournies n'existent pas dans le dictionnaire.\r\n"
                                    "Voulez vous vraiment les ajouter ?"),
                     QStringLiteral("Ajout des coordonnées de la caisse"), dialogues::Icone::Question,
                     dialogues::Boutons::OuiNon, 0};
    table.fermer();
    if (ihm.message(question) != dialogues::Reponse::Oui) return {};

    // `existe` only chose the question: EcrireOrganisme decides again between adding and
    // modifying.
    if (const db::Erreur e = EcrireOrganisme(bases, s); e.echec())
        Avertir(ihm, TexteErreur(e, QStringLiteral(" lors de la mise à jour de la table 'Organismes'")),
                kTitreDictionnaire);
    return {true, ChampOrganisme::Aucun};
}
