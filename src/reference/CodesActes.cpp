/*
 * Loads, prices, edits and deletes the rows of the act and overrun tables in the group base.
 * Reading picks one of a row's two tariffs by date and gives either tab-separated list lines or
 * filled editor fields. Saving goes through ValiderActe or ValiderDepassement, which stop at the
 * first refused field and name its box, write the row in one transaction, then report it through a
 * callback held in the shared state. The act editor's letter lists come from ChargerNomenclature,
 * after which PlacerLettreClef picks the entry that ValiderActe will use.
 */
#include "reference/CodesActes.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/MonnaieCourante.h"
#include "common/SaisiesControlees.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "reference/TarifsDates.h"

#include <QStringBuilder>
#include <optional>

using dialogues::Boutons;
using dialogues::Icone;

namespace {

const QString kAttention = QStringLiteral("Attention");
const QString kTitreDate = QStringLiteral("Date d'application du deuxième tarif");
const QString kBaseSuperieure =
    QStringLiteral("La base de remboursement ne peut être supérieure au montant facturé");

// The box has a single OK button, so it only informs: callers decide on their own whether to
// refuse, correct or go on.
void avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre,
             Icone icone = Icone::Exclamation) {
    ihm.message({texte, titre, icone, Boutons::OK, 0});
}

// A field by its place (-1, none: Null) or by its name.
Montant montant(const db::Recordset& rs, int champ) {
    const db::Valeur v = rs.champ(champ);
    return v.estNul() ? Montant() : v.montant();
}
Montant montant(const db::Recordset& rs, const QString& champ) {
    return montant(rs, rs.indiceChamp(champ));
}

// A Null column and an empty text both come back as an empty string, so a caller that must tell
// them apart reads the field itself, as the overrun list does for its label.
QString texteChamp(const db::Recordset& rs, int champ) {
    const db::Valeur v = rs.champ(champ);
    return v.estNul() ? QString() : v.texte();
}
QString texteChamp(const db::Recordset& rs, const QString& champ) {
    return texteChamp(rs, rs.indiceChamp(champ));
}

// The tariff of the current row in force at the date.
TarifEnVigueur tarifALaDate(const db::Recordset& rs, const QString& base1, const QString& base2,
                            const QDate& jour) {
    // One test of the date chooses both values, so a base of one tariff is never paired with the
    // amount of the other.
    if (SecondTarifApplicable(DateApplicationTarif(rs.champ(QStringLiteral("Dateapplication"))), jour))
        return {montant(rs, base2), montant(rs, QStringLiteral("Montant_2"))};
    return {montant(rs, base1), montant(rs, QStringLiteral("Montant_1"))};
}

// The row of an act's code, and its tariff in force at the date.
LectureLigne acteALaDate(const db::Base& groupe, const QString& code, const QDate& jour, db::Recordset& rs,
                         TarifEnVigueur& t) {
    // The three outcomes stay distinct, and t is filled only for Trouvee. The recordset is left on
    // the row found, which lets LireLigneActe take the label and the key letter from it without a
    // second search.
    if (db::chercherParCle(groupe, kTableCodesActes, {code}, rs).echec()) return LectureLigne::TableIllisible;
    if (rs.aucuneCorrespondance()) return LectureLigne::Absente;
    t = tarifALaDate(rs, QStringLiteral("Base secu_1"), QStringLiteral("Base secu_2"), jour);
    return LectureLigne::Trouvee;
}

// A majoration's amount in force at the date; empty for a missing row.
QString majorationEnVigueur(const db::Base& groupe, const QString& code, const QDate& jour) {
    db::Recordset rs;
    TarifEnVigueur t;
    // An unreadable table gives the same empty text as a missing row, and no message is shown from
    // here.
    if (acteALaDate(groupe, code, jour, rs, t) != LectureLigne::Trouvee) return {};
    return FormatMontantGroupe(t.montant.arrondiCentime());
}

// A date box's text as stored: "DD/MM/YYYY" whatever the column holds.
QString texteDate(const db::Recordset& rs) {
    const db::Valeur v = rs.champ(QStringLiteral("DateApplication"));
    // Both kinds of content occur: ValiderActe hands this column a text, ValiderDepassement a
    // date. A text is returned as it stands, without being checked.
    if (v.sorte() == db::Valeur::Sorte::Date) return FormatJJMMAAAA(v.date().date());
    return v.estNul() ? QString() : v.texte();
}

// The first amount box, in the order shown, whose text is no amount, its
// message shown under `titre`; empty when all are amounts.
QString montantRefuse(const TarifsSaisis& t, dialogues::Dialogues& ihm, const QString& titre) {
    // The pairs hold pointers to the boxes with their names. The loop leaves at the first bad
    // text, so the user gets one message at a time, and the name returned goes back to the window
    // as the box at fault.
    for (const auto& [texte, boite] :
         {std::pair{&t.saisie_montant, "saisie_montant"}, std::pair{&t.saisie_base, "saisie_base"},
          std::pair{&t.saisie_montant2, "saisie_montant2"}, std::pair{&t.saisie_base2, "saisie_base2"}})
        if (!ControlerMontantSaisi(*texte, ihm, titre)) return QString::fromLatin1(boite);
    return {};
}

// The amount boxes as the editors store them: in the current currency,
// "0,00" for an empty box.
void formaterMontants(TarifsSaisis& t, const EtatRequete& requete) {
    // The boxes are rewritten in place, and they keep the new text even if a later check refuses
    // the entry. Both editors call this after montantRefuse, so that only texts accepted as
    // amounts are converted.
    for (QString* b : {&t.saisie_base, &t.saisie_base2, &t.saisie_montant, &t.saisie_montant2})
        *b = FormatMontantMonnaieCourante(*b, requete);
}

// The row's two tariffs as the boxes show them; each table spells its base
// columns its own way ("Base Secu_1", "Base sécu_1").
void lireTarifs(const db::Recordset& rs, const QString& colonneBase, TarifsSaisis& t) {
    // The prefix is completed with the tariff's digit: "Base Secu_" gives "Base Secu_1" here and
    // "Base Secu_2" below. The Montant columns have the same names in both tables.
    t.saisie_base = FormatMontant2(montant(rs, colonneBase + u'1'));
    t.saisie_montant = FormatMontant2(montant(rs, QStringLiteral("Montant_1")));
    t.saisie_base2 = FormatMontant2(montant(rs, colonneBase + u'2'));
    t.saisie_montant2 = FormatMontant2(montant(rs, QStringLiteral("Montant_2")));
    t.DateApplication = texteDate(rs);
}

// A typed date checked with its messages; true when blank or a date (the box
// then holds it as "DD/MM/YYYY").
bool dateAcceptee(QString& date, dialogues::Dialogues& ihm, const Horloge& horloge) {
    // The trimmed text replaces the caller's, so a box holding only spaces becomes empty and
    // passes as "no date".
    date = date.trimmed();
    if (date.isEmpty()) return true;
    return AnalyseSaisieDate(date, kTitreDate, 0, &ihm, horloge) == kDateAcceptee;
}

// The fields written into the row being added or edited, then the row
// updated; the first failure is kept.
db::Erreur ecrireLigne(db::Recordset& rs, db::Erreur e, const QList<std::pair<QString, db::Valeur>>& champs) {
    // Once e holds a failure, whether from the caller or from an earlier field, the remaining
    // fields and the update are skipped. The recordset is closed in either case, which puts the
    // closing before the commit or rollback done by terminer.
    for (const auto& [nom, valeur] : champs)
        if (e.ok()) e = rs.definir(nom, valeur);
    if (e.ok()) e = rs.miseAJour();
    rs.fermer();
    return e;
}

// The write transaction committed when every step went through; otherwise
// rolled back, so that nothing half-written stays and the user is told
// rather than left believing the row was stored.
bool terminer(db::BasesOuvertes& bases, db::Erreur e) {
    // A commit that fails puts its error in e and so falls through to the same rollback as a
    // failed write.
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.ok()) return true;
    bases.espace.annulerTransaction();
    return false;
}

// The editors decide from the date as typed in the box, whereas tarifALaDate decides from the
// stored column; both end in the same test.
bool secondEnVigueur(const QString& date, const QDate& jour) {
    return SecondTarifApplicable(LireDateTexte(date), jour);
}

} // namespace

// The state is held by the execution context and handed out by reference, so what one function
// changes in it, such as the reformatted amounts, is seen by the next one to use it.
EtatTablesActes& TablesActes(ContexteExecution& ctx) {
    return EtatSousSysteme(ctx.tablesActes);
}

// --- The act-code window ---------------------------------------------------

ListesCodesActes ChargerListesCodesActes(const db::Base& groupe, dialogues::Dialogues& ihm,
                                         const QDate& jour) {
    ListesCodesActes l;
    // Both lists read under one read lock, not one taken at every row; given
    // up before any box is shown. Each list is read by one statement in its
    // key's order: thousands of codes are not sought one by one.
    std::optional<db::LecturesGroupees> lectures(std::in_place, groupe);
    db::Recordset rs;
    if (db::lireToutSurCle(groupe, kTableDepassements, rs).echec()) {
        // A failure here costs only the overruns: the act codes are still loaded below.
        lectures.reset();
        avertir(ihm, QStringLiteral("Impossible de lire la table 'Depassements'."),
                QStringLiteral("Chargement des dépassements"));
    } else {
        for (rs.premier(); !rs.finFichier(); rs.suivant()) {
            const db::Valeur libelle = rs.champ(QStringLiteral("Libellé dépassement"));
            // A row without a label is left out of the list altogether.
            if (libelle.estNul()) continue;
            const QString code = texteChamp(rs, QStringLiteral("Code dépassement"));
            // These two codes are listed without a tariff. The two trailing tabs keep the line at
            // four columns like the others, with base and amount empty.
            if (code == u"G" || code == u"N") {
                l.depassements << code + u'\t' + libelle.texte() + QStringLiteral("\t\t");
                continue;
            }
            const TarifEnVigueur t =
                tarifALaDate(rs, QStringLiteral("Base sécu_1"), QStringLiteral("Base sécu_2"), jour);
            // Four columns in a fixed order: code, label, base, amount. The two amounts are
            // rounded to the cent before they are formatted.
            l.depassements << QStringList{code, libelle.texte(), FormatMontantGroupe(t.base.arrondiCentime()),
                                          FormatMontantGroupe(t.montant.arrondiCentime())}
                                  .join(u'\t');
        }
    }
    // The same recordset is reused for the act codes, so it is closed first, after a failed read
    // as well.
    rs.fermer();
    // Only the codes are read whole, from the key's index alone: a list of
    // thousands of acts shows a screenful, and each line is read when it is
    // first shown or asked (LireLigneActe).
    if (db::lireToutSurCle(groupe, kTableCodesActes, rs, {QStringLiteral("Code Acte")}).echec()) {
        lectures.reset();
        avertir(ihm, QStringLiteral("Impossible de lire la table 'CODES ACTES'."),
                QStringLiteral("Chargement des codes actes"));
        // The overruns already read are returned; the code list and the two majorations stay
        // empty.
        return l;
    }
    // Codes starting with a star are kept out of the act list. The field is read by its place, 0,
    // because the statement asked for a single column.
    for (rs.premier(); !rs.finFichier(); rs.suivant())
        if (QString code = texteChamp(rs, 0); !code.startsWith(u'*')) l.codesActes.append(std::move(code));
    rs.fermer();
    // Still under the grouped read lock, which ends only when the function returns.
    l.MAJ_N = majorationEnVigueur(groupe, kMajorationNuit, jour);
    l.MAJ_F = majorationEnVigueur(groupe, kMajorationFerie, jour);
    return l;
}

// Gives the full line of one act for a list that was loaded with codes only. The line is left
// untouched when the table can't be read, so the caller has to look at the result before using it.
LectureLigne LireLigneActe(const db::Base& groupe, const QString& code, const QDate& jour, QString& ligne) {
    db::Recordset rs;
    TarifEnVigueur t;
    const LectureLigne lecture = acteALaDate(groupe, code, jour, rs, t);
    // A code whose row is gone is shown alone, without columns, rather than as a blank line.
    if (lecture == LectureLigne::Absente) ligne = code;
    if (lecture != LectureLigne::Trouvee) return lecture;
    // Five columns: code, label, base, amount, key letter. The code comes from the row and not
    // from the argument, so it appears as it is stored.
    ligne = texteChamp(rs, QStringLiteral("Code Acte")) % u'\t' % texteChamp(rs, QStringLiteral("Libellé")) %
            u'\t' % FormatMontantGroupe(t.base.arrondiCentime()) % u'\t' %
            FormatMontantGroupe(t.montant.arrondiCentime()) % u'\t' %
            texteChamp(rs, QStringLiteral("Lettre Clef"));
    return lecture;
}

// Fills the editor's fields from the act's row. Nothing in c is changed unless the row is found,
// and saisie_acte is not filled here, unlike the code in LireDepassement.
LectureLigne LireActe(const db::Base& groupe, const QString& code, ChampsM_MODACT& c) {
    db::Recordset rs;
    if (db::ouvrirSurCle(groupe, kTableCodesActes, rs).echec()) return LectureLigne::TableIllisible;
    if (!db::trouverCle(rs, {code})) return LectureLigne::Absente;
    c.saisie_libelle = texteChamp(rs, QStringLiteral("Libellé"));
    lireTarifs(rs, QStringLiteral("Base Secu_"), c);
    c.Saisie_Rapide = rs.champ(QStringLiteral("Saisie_Rapide")).oui();
    c.Forcage_Specialite = rs.champ(QStringLiteral("ForcageSpecialite")).oui();
    // Only the wanted letter is noted. Its place in the list is worked out by PlacerLettreClef,
    // which needs the list filled by ChargerNomenclature.
    c.lettreAChoisir = texteChamp(rs, QStringLiteral("lettre Clef"));
    const db::Valeur complement = rs.champ(QStringLiteral("lettre Clef Complement"));
    c.Complement = 0;
    // ValiderActe stores just the first character of the chosen entry, so the way back is the
    // first entry starting with that character. The test for an empty text must come before at(0),
    // which needs at least one character. An unknown letter leaves the index at 0, which is saved
    // as no complement.
    if (!complement.estNul() && !complement.texte().isEmpty())
        for (int i = 0; i < kComplements.size(); ++i)
            if (kComplements.at(i).startsWith(complement.texte().at(0))) {
                c.Complement = i;
                break;
            }
    return LectureLigne::Trouvee;
}

// Unlike LireActe, this also replaces the code in the box with the one stored, and
// ValiderDepassement later uses that text to find the row again.
LectureLigne LireDepassement(const db::Base& groupe, const QString& code, ChampsM_MODSUP& c) {
    db::Recordset rs;
    if (db::ouvrirSurCle(groupe, kTableDepassements, rs).echec()) return LectureLigne::TableIllisible;
    if (!db::trouverCle(rs, {code})) return LectureLigne::Absente;
    c.saisie_code = texteChamp(rs, QStringLiteral("Code dépassement"));
    c.saisie_libelle = texteChamp(rs, QStringLiteral("Libellé dépassement"));
    lireTarifs(rs, QStringLiteral("Base sécu_"), c);
    return LectureLigne::Trouvee;
}

// Serves either table, as both are searched by a single code. The search takes place inside the
// write transaction, along with the deletion it prepares.
Suppression SupprimerLigne(db::BasesOuvertes& bases, const QString& table, const QString& code) {
    if (bases.espace.commencerTransactionEcriture({&bases.BaseGroupe}).echec()) return Suppression::Echec;
    db::Recordset rs;
    db::Erreur e = db::chercherParCle(bases.BaseGroupe, table, {code}, rs);
    // The error is tested first because "no match" means something only after a search that
    // worked. A missing row gets its own result, so that the caller can tell it from a failure,
    // and the transaction is closed since there is nothing to write.
    if (e.ok() && rs.aucuneCorrespondance()) {
        rs.fermer();
        bases.espace.annulerTransaction();
        return Suppression::Absente;
    }
    if (e.ok()) e = rs.supprimer();
    rs.fermer();
    // The deletion counts only once committed; a failed commit ends in the rollback below and is
    // returned as Echec.
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.ok()) return Suppression::Supprimee;
    bases.espace.annulerTransaction();
    return Suppression::Echec;
}

// Compares without regard to case or outer spaces: " c " is found in a list holding "C".
// ValiderDepassement uses it to spot a duplicate among the codes listed.
bool CodeDansListe(const QStringList& codes, const QString& code) {
    const QString cherche = code.trimmed().toUpper();
    for (const QString& c : codes)
        if (c.trimmed().toUpper() == cherche) return true;
    return false;
}

// --- The act editor ----------------------------------------------------------

bool ChargerNomenclature(const db::Base& dico, dialogues::Dialogues& ihm, ChampsM_MODACT& c) {
    // The two lists run in parallel, so one index names both the label and the letter. Each begins
    // with the "new" entry, at index 0, and every append below must be made to both.
    c.Liste_Acte = QStringList{kNouvelActe};
    c.Lettre_Clef_Code = QStringList{kNouvelleLettreClef};
    db::Recordset rs;
    if (db::ouvrirSurCle(dico, QStringLiteral("Reglementation_table_1"), rs).echec()) {
        avertir(ihm, QStringLiteral("Impossible de lire la table 'Reglementation_table_1'."),
                QStringLiteral("Chargement des codes actes"));
        return false;
    }
    // The travel allowances are priced by the catalogue's special rows.
    const QString deplacements = QStringLiteral("-ID-IF-IFA-IK-IKM-IKS-");
    for (rs.premier(); !rs.finFichier(); rs.suivant()) {
        QString code = texteChamp(rs, QStringLiteral("Code Prestation"));
        // Trailing spaces would defeat the search below ("IK " would look for "-IK -") and the
        // later comparison with the letter stored in the act's row.
        while (code.endsWith(u' '))
            code.chop(1);
        // The dashes on both sides make it a whole-word match: "IF" looks for "-IF-" and is
        // skipped, while "K" looks for "-K-" and is kept although "IK" contains it.
        if (deplacements.contains(u'-' + code + u'-')) continue;
        c.Liste_Acte << texteChamp(rs, QStringLiteral("Libelle Prestation"));
        c.Lettre_Clef_Code << code;
    }
    return true;
}

// Chooses the entry of the letter lists. A new label and code, when both are given, go to the head
// of both lists and win over the letter read from the row; the "new" entry then moves to index 1.
void PlacerLettreClef(ChampsM_MODACT& c) {
    if (!c.sNewLibel.isEmpty() && !c.sNewCode.isEmpty()) {
        c.Liste_Acte.prepend(c.sNewLibel);
        c.Lettre_Clef_Code.prepend(c.sNewCode);
        c.lettreChoisie = 0;
        return;
    }
    // A letter not in the list gives -1, which ValiderActe refuses unless the code is starred.
    // With no letter to look for, the current choice is kept.
    if (!c.lettreAChoisir.isEmpty())
        c.lettreChoisie = static_cast<int>(c.Lettre_Clef_Code.indexOf(c.lettreAChoisir));
}

namespace {

// The practice's own key letter and its rate, asked until accepted; false
// when either box was cancelled or the rate could not be written.
bool NouvelleLettreClef(const QString& code, dialogues::Dialogues& ihm, const ServicesEditeurActe& s,
                        QString& lettre) {
    const QString erreur = QStringLiteral("Erreur");
    for (;;) {
        lettre = s.demander(QStringLiteral("Saisie de la lettre clef de l'acte"),
                            QStringLiteral("Lettre clef de l'acte ") + code + QStringLiteral(" :"), false, 4)
                     .trimmed()
                     .toUpper();
        // A blank answer counts as giving up, just like a cancelled box. It is tested after
        // trimming, so spaces alone also end the entry.
        if (lettre.isEmpty()) return false;
        if (lettre.size() > 4) {
            avertir(ihm, QStringLiteral("La lettre clef ne doit pas dépasser la taille de 4 caractères."),
                    erreur);
            continue;
        }
        // Only a letter unknown to the dictionary may be created; a known one sends the user back
        // to the question.
        if (s.existeTable7(lettre)) {
            avertir(ihm,
                    QStringLiteral("La lettre clef ") + lettre +
                        QStringLiteral(" est déjà répertoriée dans le dictionnaire."),
                    erreur);
            continue;
        }
        break;
    }
    for (;;) {
        const QString texte =
            s.demander(QStringLiteral("Saisie du taux de remboursement de l'acte"),
                       QStringLiteral("Taux de remboursement de ") + lettre + QStringLiteral(" :"), true, 3)
                .trimmed();
        if (texte.isEmpty()) return false;
        // Only a whole number of 0 to 100 as typed: "abc" or "12A" read by
        // their leading digits would store a rate nobody meant.
        const std::optional<int> taux = LireTauxSaisi(texte);
        if (!taux) {
            avertir(ihm, QStringLiteral("Le taux doit être compris entre 0 et 100."), erreur);
            continue;
        }
        // The rate is at most 100 here, so the narrower type loses nothing. The result of the
        // write is the result of the whole entry.
        std::int16_t t = static_cast<std::int16_t>(*taux);
        return s.enregistrerTaux(lettre, t);
    }
}

// Exact comparison, which relies on the letter coming from the list in capitals; ValiderActe
// treats these four letters apart.
bool estForfaitDentaire(const QString& lettre) {
    return lettre == u"FDA" || lettre == u"FDC" || lettre == u"FDO" || lettre == u"FDR";
}

} // namespace

ResultatEditeur ValiderActe(EtatTablesActes& etat, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                            const EtatRequete& requete, const Horloge& horloge,
                            const ServicesEditeurActe& s) {
    ChampsM_MODACT& c = etat.acte;
    if (c.saisie_acte.trimmed().isEmpty()) {
        avertir(ihm, QStringLiteral("Aucun code acte n'a été sélectionné..."), kAttention);
        return {false, QStringLiteral("saisie_acte")};
    }
    // A starred code needs no key letter: the check below is waived and a single space is stored
    // in the letter's column.
    const bool etoile = c.saisie_acte.trimmed().startsWith(u'*');
    if (!etoile && c.lettreChoisie < 0) {
        avertir(ihm, QStringLiteral("Aucune lettre clef n'a été sélectionnée..."), kAttention);
        return {false, QStringLiteral("Lettre_Clef_Code")};
    }
    if (c.saisie_libelle.trimmed().isEmpty()) {
        avertir(ihm, QStringLiteral("Le libellé est obligatoire ..."), kAttention);
        return {false, QStringLiteral("saisie_libelle")};
    }
    // The date and the amounts are checked before anything is rewritten or compared, since the
    // conversions further down expect texts already accepted.
    if (!dateAcceptee(c.DateApplication, ihm, horloge)) return {false, QStringLiteral("DateApplication")};
    if (const QString boite = montantRefuse(c, ihm, QStringLiteral("Gestion des codes actes"));
        !boite.isEmpty())
        return {false, boite};
    // Put back into the field as well, so the box, the search and the stored key all use the same
    // spelling: " ab " becomes "AB".
    c.saisie_acte = c.saisie_acte.trimmed().toUpper();
    const QString code = c.saisie_acte;
    formaterMontants(c, requete);
    // value() gives an empty text for an index of -1, which only a starred code can still have at
    // this point.
    QString lettre = c.Lettre_Clef_Code.value(c.lettreChoisie);
    if (estForfaitDentaire(lettre)) {
        // Only the billed amount counts for a dental flat fee.
        if (c.Complement > 0) {
            avertir(
                ihm,
                QStringLiteral("Aucun complément ne peut être associé à un forfait dentaire.\r\n"
                               "Affectez le complément éventuel, à l'acte auquel le forfait sera rattaché."),
                QStringLiteral("Complément"), Icone::Information);
            c.Complement = 0;
        }
        // Each tariff is handled in turn through pointers, so the correction reaches the editor's
        // own fields. Here the user is informed and the entry goes on, whereas other acts are
        // refused when the base is too high.
        for (auto [base, facture, titre] :
             {std::tuple{&c.saisie_base, &c.saisie_montant,
                         QStringLiteral("Gestion des actes (Premier tarif)")},
              std::tuple{&c.saisie_base2, &c.saisie_montant2,
                         QStringLiteral("Gestion des actes (Nouveau tarif)")}}) {
            // With a base of 50 and a billed amount of 80, the box is shown and the base becomes
            // 80. A base equal to the amount, or null, raises no box and is left alone.
            const Montant b = ConvertirEnMontant(*base);
            if (b != ConvertirEnMontant(*facture) && !b.estNul()) {
                avertir(ihm,
                        QStringLiteral("Pour les forfaits dentaires, seul le montant facturé est utilisé.\r\n"
                                       "Le montant de la base de remboursement sera ignoré."),
                        titre, Icone::Information);
                *base = *facture;
            }
        }
    } else {
        // Equal values pass: 25 for 25 is accepted, 30 for 25 is refused. Each tariff is tested
        // separately so that the title and the box returned point to the right one.
        if (ConvertirEnMontant(c.saisie_base) > ConvertirEnMontant(c.saisie_montant)) {
            avertir(ihm, kBaseSuperieure, QStringLiteral("Gestion des actes (Premier tarif)"),
                    Icone::Information);
            return {false, QStringLiteral("saisie_base")};
        }
        if (ConvertirEnMontant(c.saisie_base2) > ConvertirEnMontant(c.saisie_montant2)) {
            avertir(ihm, kBaseSuperieure, QStringLiteral("Gestion des actes (Nouveau Tarif)"),
                    Icone::Information);
            return {false, QStringLiteral("saisie_base2")};
        }
    }
    // Only a creation is refused for an existing code; a modification expects to find it.
    if (etat.ModeTableActes == kCreationLigne) {
        db::Recordset rs;
        if (db::chercherParCle(bases.BaseGroupe, kTableCodesActes, {code}, rs).ok() &&
            !rs.aucuneCorrespondance()) {
            avertir(ihm, QStringLiteral("Création impossible car ce code acte existe déjà "), kAttention);
            return {false, QStringLiteral("saisie_acte")};
        }
    }
    bool nonRepertorie = false;
    if (lettre == kNouvelleLettreClef) {
        // The letter and its rate are asked for before the write transaction opens, so it isn't
        // kept waiting while the user types. Giving up leaves the act unwritten.
        if (!NouvelleLettreClef(code, ihm, s, lettre)) return {};
        nonRepertorie = true;
    } else {
        // A letter placed at the head of the list by PlacerLettreClef counts as unlisted too. The
        // flag is stored with the act and weighs on its display below.
        nonRepertorie = !c.sNewCode.isEmpty() && lettre == c.sNewCode;
    }

    // The row is added or rewritten in place within one transaction: a
    // modification never leaves the code without its row.
    const QString echec =
        QStringLiteral("Impossible d'enregistrer les modifications dans la table 'CODES ACTES'.");
    if (bases.espace.commencerTransactionEcriture({&bases.BaseGroupe}).echec()) {
        avertir(ihm, echec, QStringLiteral("Erreur"));
        return {};
    }
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(bases.BaseGroupe, kTableCodesActes, rs);
    if (e.ok()) {
        // The row's presence decides between editing and adding, not the window's mode: an act
        // deleted while it was being modified is added again. The key is set only on a new row.
        const bool trouve = db::trouverCle(rs, {code});
        e = trouve ? rs.modifier() : rs.ajouter();
        if (e.ok() && !trouve) e = rs.definir(QStringLiteral("Code Acte"), code.left(4));
        const QList<std::pair<QString, db::Valeur>> champs = {
            {QStringLiteral("Libellé"), c.saisie_libelle.trimmed().left(40)},
            {QStringLiteral("Base Secu_1"), ConvertirEnMontant(c.saisie_base)},
            {QStringLiteral("Montant_1"), ConvertirEnMontant(c.saisie_montant)},
            {QStringLiteral("Base Secu_2"), ConvertirEnMontant(c.saisie_base2)},
            {QStringLiteral("Montant_2"), ConvertirEnMontant(c.saisie_montant2)},
            {QStringLiteral("DateApplication"), c.DateApplication},
            {QStringLiteral("Lettre Clef"), etoile ? QStringLiteral(" ") : lettre},
            {QStringLiteral("Lettre Clef Complement"),
             c.Complement > 0 ? kComplements.at(c.Complement).left(1) : QString()},
            {QStringLiteral("saisie_rapide"), c.Saisie_Rapide},
            {QStringLiteral("ForcageSpecialite"), c.Forcage_Specialite},
            {QStringLiteral("ActeNonRépertorié"), nonRepertorie},
        };
        e = ecrireLigne(rs, e, champs);
    }
    // Reached after a failed opening too: terminer then only rolls back, and the user gets the
    // same message.
    if (!terminer(bases, e)) {
        avertir(ihm, echec, QStringLiteral("Erreur"));
        return {};
    }

    if (etoile) {
        if ((code == kMajorationNuit || code == kMajorationFerie) && etat.majorationEnregistree) {
            // The callback receives the amount in force today, whatever the window's reference
            // date, which matches a majoration loaded for today by ChargerListesCodesActes.
            const QString m = secondEnVigueur(c.DateApplication, horloge.aujourdhui()) ? c.saisie_montant2
                                                                                       : c.saisie_montant;
            etat.majorationEnregistree({code, FormatMontant2(ConvertirEnMontant(m))});
        }
        // A starred code stops here and is not announced as an act, in keeping with its absence
        // from the act list.
        return {true, {}};
    }
    // The reference date counts only when the editor was opened from elsewhere and the date is
    // valid; otherwise today's tariff is reported.
    const QDate reference = etat.OrigineTableActes == kOrigineCODACT || !etat.dateReference.isValid()
                                ? horloge.aujourdhui()
                                : etat.dateReference;
    const bool second = secondEnVigueur(c.DateApplication, reference);
    ActeEnregistre a;
    a.code = code.left(4);
    a.libelle = c.saisie_libelle;
    a.base = FormatMontant2(ConvertirEnMontant(second ? c.saisie_base2 : c.saisie_base));
    a.montant = FormatMontant2(ConvertirEnMontant(second ? c.saisie_montant2 : c.saisie_montant));
    a.lettre = lettre;
    a.nouveau = etat.ModeTableActes == kCreationLigne;
    // The act is stored and reported in any case; only affiche is cleared. That takes a new act,
    // opened from outside the code window, with a listed letter and no forced speciality, for
    // which the service doesn't allow the letter. A service not supplied counts as not allowing
    // it.
    if (etat.OrigineTableActes != kOrigineCODACT && a.nouveau && !nonRepertorie && !c.Forcage_Specialite &&
        !(s.prestationAutorisee && s.prestationAutorisee(lettre)))
        a.affiche = false;
    if (etat.acteEnregistre) etat.acteEnregistre(a);
    return {true, {}};
}

// --- The overrun editor -------------------------------------------------------

ResultatEditeur ValiderDepassement(EtatTablesActes& etat, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                                   const EtatRequete& requete, const Horloge& horloge) {
    ChampsM_MODSUP& c = etat.depassement;
    const bool creation = etat.ModeTableActes == kCreationLigne;
    const bool codact = etat.OrigineTableActes == kOrigineCODACT;
    // The duplicate is looked for in the codes held in the state, not in the base, and only when
    // the editor comes from the code window.
    if (creation && codact && CodeDansListe(etat.codesListe, c.saisie_code)) {
        avertir(ihm, QStringLiteral("Création impossible car ce dépassement existe déjà "), kAttention);
        return {false, QStringLiteral("saisie_code")};
    }
    if (c.saisie_libelle.trimmed().isEmpty()) {
        avertir(ihm, QStringLiteral("Le libellé est obligatoire ..."), kAttention);
        return {false, QStringLiteral("saisie_libelle")};
    }
    if (c.saisie_montant.trimmed().isEmpty()) {
        avertir(ihm, QStringLiteral("Le montant facturé est obligatoire ..."), kAttention);
        return {false, QStringLiteral("saisie_montant")};
    }
    if (const QString boite = montantRefuse(c, ihm, QStringLiteral("Gestion des dépassements"));
        !boite.isEmpty())
        return {false, boite};
    // From here the optional boxes hold an amount as well, since a blank one becomes "0,00"; the
    // comparisons and the row use these texts.
    formaterMontants(c, requete);
    if (ConvertirEnMontant(c.saisie_base) > ConvertirEnMontant(c.saisie_montant) ||
        ConvertirEnMontant(c.saisie_base2) > ConvertirEnMontant(c.saisie_montant2)) {
        avertir(ihm, kBaseSuperieure, QStringLiteral("Gestion des dépassements"), Icone::Information);
        return {false, QStringLiteral("saisie_base")};
    }
    const QString echec = QStringLiteral("Erreur lors de l'accès à la table 'Depassements'.\r\nImpossible de "
                                         "mettre à jour le dépassement dans la base.");
    const QString titreEchec = QStringLiteral("Mise à jour du dépassement");
    if (bases.espace.commencerTransactionEcriture({&bases.BaseGroupe}).echec()) {
        avertir(ihm, echec, titreEchec);
        return {};
    }
    db::Recordset rs;
    if (db::ouvrirSurCle(bases.BaseGroupe, kTableDepassements, rs).echec()) {
        bases.espace.annulerTransaction();
        avertir(ihm, echec, titreEchec);
        return {};
    }
    // Prepared with the first tariff, then switched to the second below if that one applies today.
    // The label is reported as typed, while the row receives it trimmed and cut to 30 characters.
    DepassementEnregistre d{c.saisie_code, c.saisie_libelle,
                            FormatMontant2(ConvertirEnMontant(c.saisie_base)),
                            FormatMontant2(ConvertirEnMontant(c.saisie_montant)), creation};
    if (!dateAcceptee(c.DateApplication, ihm, horloge)) {
        // The transaction is already open, so each early exit from here on closes the recordset
        // and then rolls back; leaving without it would keep the transaction pending.
        rs.fermer();
        bases.espace.annulerTransaction();
        return {false, QStringLiteral("DateApplication")};
    }
    if (codact && secondEnVigueur(c.DateApplication, horloge.aujourdhui())) {
        d.base = FormatMontant2(ConvertirEnMontant(c.saisie_base2));
        d.montant = FormatMontant2(ConvertirEnMontant(c.saisie_montant2));
    }
    db::Erreur e;
    if (creation) {
        e = rs.ajouter();
        if (e.ok()) e = rs.definir(QStringLiteral("Code dépassement"), c.saisie_code);
    } else {
        // A code gone meanwhile: the window closes without writing.
        if (!db::trouverCle(rs, {c.saisie_code})) {
            // Success is returned so that the window closes, but the callback isn't called, as no
            // row was stored.
            rs.fermer();
            bases.espace.annulerTransaction();
            return {true, {}};
        }
        e = rs.modifier();
    }
    // An accepted date box is either blank or "DD/MM/YYYY". A blank one gives no valid date and is
    // stored as Null, whereas the act editor hands its column the text itself.
    const QDate date = LireDateTexte(c.DateApplication);
    const QList<std::pair<QString, db::Valeur>> champs = {
        {QStringLiteral("Libellé dépassement"), c.saisie_libelle.trimmed().left(30)},
        {QStringLiteral("Base sécu_1"), ConvertirEnMontant(c.saisie_base)},
        {QStringLiteral("Montant_1"), ConvertirEnMontant(c.saisie_montant)},
        {QStringLiteral("Base sécu_2"), ConvertirEnMontant(c.saisie_base2)},
        {QStringLiteral("Montant_2"), ConvertirEnMontant(c.saisie_montant2)},
        {QStringLiteral("DateApplication"), date.isValid() ? db::Valeur(date) : db::Valeur()},
    };
    if (!terminer(bases, ecrireLigne(rs, e, champs))) {
        avertir(ihm, echec, titreEchec);
        return {};
    }
    // The list is told only after the commit, and only when the code window opened the editor.
    if (codact && etat.depassementEnregistre) etat.depassementEnregistre(d);
    return {true, {}};
}

// Spares typing the same figure twice: a base of "25,00" with an empty amount gives "25,00" in
// both. An amount already typed is never replaced, and a null base is not copied.
void ReporterBase(const QString& base, QString& montant) {
    if (montant.trimmed().isEmpty() && !ConvertirEnMontant(base).estNul()) montant = base;
}
