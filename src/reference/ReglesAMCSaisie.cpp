/*
 * Reads, checks and stores the AMC calculation rules and the links that tie an organisation number
 * to them. A rule's elements travel as formatted text lines: LireRegleAMC builds them with
 * FormaterElementRegle and EnregistrerRegleAMC cuts them up with AnalyserElementRegle, so those
 * two must agree on every column. ValiderElement checks one element and ControlerRegleAMC the
 * whole rule, which it also normalises in place; EnregistrerRegleAMC does not repeat these checks,
 * so they must come first. Saving a rule or a link takes its new number or rank inside the write
 * transaction that stores it.
 */
#include "reference/ReglesAMCSaisie.h"

#include "common/MonnaieCourante.h"
#include "common/SaisiesControlees.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "reference/ListesArobase.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

// A box index is the position here plus one, so the order must stay that of LibellesOperandes.
const QStringList kOperandes = {QStringLiteral("TM"), QStringLiteral("TR"), QStringLiteral("DR"),
                                QStringLiteral("AO")};
const QStringList kOperateurs = {QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("*"),
                                 QStringLiteral("/")};
// Ends the multiplier in an element line. AnalyserElementRegle searches for this exact text, so it
// must not occur inside a multiplier.
const QString kSeparateurActes = QStringLiteral(") |");

void avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.message({texte, titre, Icone::Exclamation, Boutons::OK, 0});
}

// A part of the line on exactly `largeur` characters, blanks otherwise.
QString partie(const QString& texte, int largeur) {
    // A text of the wrong length is replaced whole by blanks, neither cut nor padded, so that the
    // columns after it never shift.
    return texte.size() == largeur ? texte : QString(largeur, u' ');
}

Montant montantBoite(const QString& texte) {
    return ConvertirEnMontant(texte);
}

} // namespace

int IndexOperande(const QString& code) {
    // An unknown or empty code makes indexOf return -1 and so gives 0, the index for no choice.
    return static_cast<int>(kOperandes.indexOf(code)) + 1;
}

QString CodeOperande(int index) {
    // Index 0 and indexes beyond the list give an empty code, the reverse of IndexOperande's 0.
    return index >= 1 && index <= kOperandes.size() ? kOperandes.at(index - 1) : QString();
}

int IndexOperateur(const QString& signe) {
    return static_cast<int>(kOperateurs.indexOf(signe)) + 1;
}

QString CodeOperateur(int index) {
    return index >= 1 && index <= kOperateurs.size() ? kOperateurs.at(index - 1) : QString();
}

QStringList LibellesOperandes() {
    return {QStringLiteral("TM - Ticket modérateur"), QStringLiteral("TR - Tarif de responsabilité"),
            QStringLiteral("DR - Dépense réelle"), QStringLiteral("AO - Part assurance obligatoire")};
}

QString FormaterElementRegle(const ElementRegle& e) {
    // Operands TM and TR, operator "-", multiplier "0,5", option 2 and acts "C,CS" give
    // "((TM-TR)*0,5) |2|C,CS". With TM alone and multiplier 1 the line is "((TM   )*1) |0|": three
    // blanks hold the places of the operator and the second operand.
    return QStringLiteral("((") + partie(e.operande1, 2) + partie(e.operateur, 1) + partie(e.operande2, 2) +
           QStringLiteral(")*") + e.multiplicateur + kSeparateurActes + QString::number(e.optionActes) +
           u'|' + e.actes;
}

ElementRegle AnalyserElementRegle(const QString& ligne) {
    ElementRegle e;
    // Fixed columns: "((" at 0, first operand at 2, operator at 4, second operand at 5, ")*" at 7
    // and the multiplier from 9. A part left out comes back as blanks, not as an empty text.
    e.operande1 = ligne.mid(2, 2);
    e.operateur = ligne.mid(4, 1);
    e.operande2 = ligne.mid(5, 2);
    const QString reste = ligne.mid(9);
    const qsizetype fin = reste.indexOf(kSeparateurActes);
    // Without the separator the whole remainder is taken as the multiplier and the acts stay
    // empty.
    e.multiplicateur = fin < 0 ? reste : reste.left(fin);
    const QString apres = fin < 0 ? QString() : reste.mid(fin + kSeparateurActes.size());
    e.optionActes = static_cast<int>(ValEntier(apres.left(1)));
    // Skips the option digit and the "|" after it; the option must therefore stay a single digit.
    e.actes = apres.mid(2);
    return e;
}

QString NombreSimple(Montant m) {
    const std::int64_t v = m.dixMilliemes();
    // Adding 1 before the negation keeps the smallest 64-bit value from overflowing; the 1 is
    // given back in unsigned arithmetic.
    const std::uint64_t a = v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    QString texte = QString::number(a / Montant::kEchelle);
    // The padding keeps the zeros after the comma: 10500 ten-thousandths give 1 and "0500", hence
    // "1,05". A whole number loses all four decimals and the comma with them.
    QString decimales = QString::number(a % Montant::kEchelle).rightJustified(4, u'0');
    while (decimales.endsWith(u'0'))
        decimales.chop(1);
    if (!decimales.isEmpty()) texte += u',' + decimales;
    return v < 0 ? u'-' + texte : texte;
}

bool ControlerMultiplicateur(const QString& texte, dialogues::Dialogues& ihm, const QString& titre) {
    if (NombreSaisiValide(texte)) return true;
    RefuserValeurZone(QStringLiteral("Multiplicateur"), ihm, titre);
    return false;
}

namespace {

// A list of codes the dictionary's table holds, or the zone's refusal.
bool controlerListeCodes(const QString& texte, const db::Base& dico, const QString& table,
                         const QString& zone, dialogues::Dialogues& ihm, const QString& titre) {
    // Each code is sought in the table under its own key. A search that fails counts as an unknown
    // code, so an unreadable table leads to the refusal message too.
    if (ListeCodesSaisieValide(texte, kChiffresRegime, [&dico, &table](const QString& code) {
            db::Recordset rs;
            return db::chercherParCle(dico, table, {code}, rs).ok() && !rs.aucuneCorrespondance();
        }))
        return true;
    RefuserValeurZone(zone, ihm, titre);
    return false;
}

} // namespace

bool ControlerRegimes(const QString& texte, const db::Base& dico, dialogues::Dialogues& ihm,
                      const QString& titre) {
    return controlerListeCodes(texte, dico, QStringLiteral("Code Régime"), QStringLiteral("Régimes"), ihm,
                               titre);
}

bool ControlerSpecialites(const QString& texte, const db::Base& dico, dialogues::Dialogues& ihm,
                          const QString& titre) {
    return controlerListeCodes(texte, dico, QStringLiteral("Code Spécialité"), QStringLiteral("Spécialités"),
                               ihm, titre);
}

// Fills e step by step while checking, so after any result but Accepte it may hold a mixture of
// old and new parts and must not be used.
ControleElement ValiderElement(const SaisieElement& s, ElementRegle& e, dialogues::Dialogues& ihm,
                               const QString& titre) {
    if (!ControlerMultiplicateur(s.multiplicateur, ihm, titre)) return ControleElement::FocusMultiplicateur;
    // An empty multiplier box means 1, so the operands apply in full.
    const Montant m =
        s.multiplicateur.trimmed().isEmpty() ? Montant::depuisUnites(1) : montantBoite(s.multiplicateur);
    // A multiplier of 0 is allowed but has to be confirmed, because the acts are then not
    // reimbursed; cancelling refuses the element.
    if (m.estNul() &&
        ihm.message({QStringLiteral("Le multiplicateur à 0 indique que les actes ne seront pas remboursés."),
                     titre, Icone::Information, Boutons::OKAnnuler, 0}) != Reponse::OK)
        return ControleElement::Refuse;
    e.multiplicateur = NombreSimple(m);
    // The first operand may be missing only with a multiplier of 0, where the result does not
    // depend on it.
    if (s.operande1 <= 0) {
        if (!m.estNul()) {
            avertir(ihm, QStringLiteral("Opérande 1 non spécifiée."), titre);
            return ControleElement::Refuse;
        }
        e.operande1.clear();
    } else {
        e.operande1 = CodeOperande(s.operande1);
    }
    e.operateur = CodeOperateur(s.operateur);
    e.operande2 = CodeOperande(s.operande2);
    // An operator without a second operand is dropped silently. This comes before the next test,
    // which thus refuses only the opposite case, a second operand without an operator.
    if (e.operande2.isEmpty()) e.operateur.clear();
    if (!e.operande2.isEmpty() && e.operateur.isEmpty()) {
        avertir(ihm, QStringLiteral("Opérateur non spécifié."), titre);
        return ControleElement::Refuse;
    }
    // An option outside 0 to 2 falls back to 0, every act, and so needs no list below.
    e.optionActes = s.optionActes >= 0 && s.optionActes <= 2 ? s.optionActes : 0;
    e.actes = s.actes.trimmed();
    if (e.actes.isEmpty() && e.optionActes != 0) {
        avertir(ihm, QStringLiteral("Vous n'avez pas indiqué d'acte à inclure / exclure."), titre);
        return ControleElement::FocusActes;
    }
    return ControleElement::Accepte;
}

// --- Rules ------------------------------------------------------------------

void LireRegleAMC(const db::Base& groupe, std::int16_t code, RegleAMC& r) {
    // The caller should pass a fresh r: a missing header row leaves its label and regimes as they
    // were, and the elements read are appended to those already in the list.
    r.code = code;
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT * FROM AMC_Liste_REGLES WHERE [Code Regle] = ?"), {code},
                           rs)
            .ok() &&
        rs.courant()) {
        r.libelle = rs.champ(QStringLiteral("Libelle Regle")).texte();
        const FiltreCodes f = LireFiltre(rs.champ(QStringLiteral("Regimes")).texte(), true);
        r.optionRegimes = f.option;
        r.regimes = f.liste;
    }
    // The same recordset serves the second query, so it is closed first.
    rs.fermer();
    if (groupe
            .ouvrirRequete(
                QStringLiteral("SELECT * FROM AMC_REGLES WHERE [Code Regle] = ? ORDER BY [No Ordre]"), {code},
                rs)
            .echec())
        return;
    // EnregistrerRegleAMC repeats the four limits on each row of the rule, so reading them from
    // the first row is enough.
    bool premier = true;
    for (; rs.courant(); rs.suivant()) {
        if (premier) {
            const auto limite = [&rs](const char* champ) {
                const Montant m = rs.champ(QString::fromLatin1(champ)).montant();
                // A zero limit is shown as an empty box: 0 and no limit are the same thing here.
                return m.estNul() ? QString() : NombreSimple(m);
            };
            r.seuil = limite("Seuil");
            r.plafond = limite("Plafond");
            r.franchise = limite("Franchise");
            r.forfait = limite("Forfait");
            premier = false;
        }
        ElementRegle e;
        e.operande1 = rs.champ(QStringLiteral("Operande1")).texte();
        e.operateur = rs.champ(QStringLiteral("Operateur")).texte();
        e.operande2 = rs.champ(QStringLiteral("Operande2")).texte();
        e.multiplicateur = NombreSimple(rs.champ(QStringLiteral("Multiplicateur")).montant());
        // The acts are read as text, not as numbers, since act codes can contain letters that a
        // numeric reading would lose.
        const FiltreCodes f = LireFiltre(rs.champ(QStringLiteral("Actes")).texte(), false);
        e.optionActes = f.option;
        e.actes = f.liste;
        r.elements << FormaterElementRegle(e);
    }
}

std::int32_t NumeroRegleSuivant(const db::Base& groupe) {
    db::Recordset rs;
    // On an empty table MAX still returns one row, holding Null, so the Null test is what starts
    // the numbering at 10000. Otherwise the highest code plus one is taken: 10004 gives 10005.
    if (groupe.ouvrirRequete(QStringLiteral("SELECT MAX([Code Regle]) FROM AMC_Liste_REGLES"), {}, rs)
            .echec() ||
        !rs.courant() || rs.champ(0).estNul())
        return 10000;
    return static_cast<std::int32_t>(rs.champ(0).entier()) + 1;
}

QString LimiteAffichee(const QString& texte, const EtatRequete& requete) {
    if (texte.trimmed().isEmpty()) return {};
    // The text goes through the current-currency format before it is read, so the box shows the
    // amount as ControlerRegleAMC will later leave it; a zero amount empties the box.
    const Montant m = montantBoite(FormatMontantMonnaieCourante(texte, requete));
    return m.estNul() ? QString() : NombreSimple(m);
}

ControleRegle ControlerRegleAMC(RegleAMC& r, const db::Base& dico, dialogues::Dialogues& ihm,
                                const QString& titre, const EtatRequete& requete) {
    // All four limits are checked before the first is rewritten, so a refusal here leaves the
    // typed texts untouched. Each limit is paired with the result that names its box.
    for (const auto& [limite, controle] :
         {std::pair{&r.seuil, ControleRegle::Seuil}, std::pair{&r.plafond, ControleRegle::Plafond},
          std::pair{&r.franchise, ControleRegle::Franchise}, std::pair{&r.forfait, ControleRegle::Forfait}})
        if (!ControlerMontantSaisi(*limite, ihm, titre)) return controle;
    // The regimes of option 0 are not stored: whatever they hold passes.
    if (r.optionRegimes != 0 && !ControlerRegimes(r.regimes, dico, ihm, titre)) return ControleRegle::Regimes;
    // From here on r is changed in place: a later refusal hands back formatted limits and a
    // trimmed label.
    for (QString* limite : {&r.seuil, &r.plafond, &r.franchise, &r.forfait})
        *limite = FormatMontantMonnaieCourante(*limite, requete);
    r.libelle = r.libelle.trimmed();
    if (r.libelle.isEmpty()) {
        avertir(ihm, QStringLiteral("Le libellé de la règle de calcul n'a pas été indiqué."), titre);
        return ControleRegle::Libelle;
    }
    // A rule without elements is accepted when it has a fixed amount that is not zero;
    // EnregistrerRegleAMC then stores a single row for it.
    if (r.elements.isEmpty() && montantBoite(r.forfait).estNul()) {
        avertir(ihm, QStringLiteral("Aucun élément de tarification n'a été indiqué."), titre);
        return ControleRegle::Elements;
    }
    r.regimes = r.regimes.trimmed();
    if (r.regimes.isEmpty() && r.optionRegimes != 0) {
        avertir(ihm, QStringLiteral("Aucun régime à inclure / exclure n'a été indiqué."), titre);
        return ControleRegle::Regimes;
    }
    return ControleRegle::Accepte;
}

bool EnregistrerRegleAMC(db::BasesOuvertes& bases, RegleAMC& r, dialogues::Dialogues& ihm) {
    const db::Base& g = bases.BaseGroupe;
    // Names the table being written, for the title of the failure message; it changes when the
    // work moves on to the rows.
    QString table = QStringLiteral("AMC_Liste_REGLES");
    // The old rows go and the new ones come in one transaction: a failure or
    // a stop half-way leaves the rule as it was, never without rows.
    db::Erreur e = bases.espace.commencerTransactionEcriture({&g});
    // Kept on 32 bits so that 32767 plus one can be compared with the limit instead of wrapping to
    // a negative code.
    std::int32_t code = r.code;
    if (e.ok() && code == kNouvelleRegle) {
        code = NumeroRegleSuivant(g);
        // The code is a 16-bit number everywhere a rule is named.
        if (code > 32767) {
            bases.espace.annulerTransaction();
            avertir(ihm, QStringLiteral("Plus aucun numéro de règle n'est disponible (32767 au plus)."),
                    QStringLiteral("Enregistrement dans la table 'AMC_Liste_REGLES'"));
            return false;
        }
    }
    // For a new code this deletes nothing, so new and changed rules follow the same path.
    if (e.ok()) e = g.executer(QStringLiteral("DELETE FROM AMC_Liste_REGLES WHERE [Code Regle] = ?"), {code});
    if (e.ok())
        e = g.executer(QStringLiteral("INSERT INTO AMC_Liste_REGLES ([Code Regle], [Libelle Regle], Regimes) "
                                      "VALUES (?, ?, ?)"),
                       {code, r.libelle, EcrireFiltre(r.optionRegimes, r.regimes, true)});
    if (e.ok()) {
        table = QStringLiteral("AMC_REGLES");
        e = g.executer(QStringLiteral("DELETE FROM AMC_REGLES WHERE [Code Regle] = ?"), {code});
    }
    // The limits have no column in the header insert above; they are written on every row of
    // AMC_REGLES.
    const QList<db::Valeur> limites = {montantBoite(r.seuil), montantBoite(r.plafond),
                                       montantBoite(r.franchise), montantBoite(r.forfait)};
    // Without elements there would be no row to carry the limits, so one is written with order
    // number 1 and no operands.
    if (e.ok() && r.elements.isEmpty())
        e = g.executer(QStringLiteral("INSERT INTO AMC_REGLES ([Code Regle], [No Ordre], Seuil, Plafond, "
                                      "Franchise, Forfait) VALUES (?, 1, ?, ?, ?, ?)"),
                       QList<db::Valeur>{code} + limites);
    // Order numbers start at 1 and follow the list, which is the order LireRegleAMC sorts by. The
    // loop stops at the first failure and keeps its error for the message.
    for (qsizetype i = 0; e.ok() && i < r.elements.size(); ++i) {
        const ElementRegle el = AnalyserElementRegle(r.elements.at(i));
        e = g.executer(QStringLiteral("INSERT INTO AMC_REGLES ([Code Regle], [No Ordre], Seuil, Plafond, "
                                      "Franchise, Forfait, Actes, Operande1, Operateur, Operande2, "
                                      "Multiplicateur) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       QList<db::Valeur>{code, static_cast<std::int32_t>(i + 1)} + limites +
                           QList<db::Valeur>{EcrireFiltre(el.optionActes, el.actes, false), el.operande1,
                                             el.operateur, el.operande2, montantBoite(el.multiplicateur)});
    }
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.ok()) {
        // The caller's rule gets its number only after the commit, so a failed save of a new rule
        // can be tried again as new. The narrowing loses nothing for a new code, which was held to
        // 32767 above.
        r.code = static_cast<std::int16_t>(code);
        return true;
    }
    // When the transaction could not be opened there may be nothing to roll back, hence the test
    // of the level.
    if (bases.espace.niveauTransaction() > 0) bases.espace.annulerTransaction();
    ihm.message({QStringLiteral("Erreur n° : %1\r\n%2").arg(e.numero).arg(e.description),
                 QStringLiteral("Enregistrement dans la table '%1'").arg(table), Icone::Exclamation,
                 Boutons::OK, 0});
    return false;
}

// --- Links ------------------------------------------------------------------

std::optional<QList<std::int16_t>> LiensDuNumero(const db::Base& groupe, const QString& numero) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT [No Ordre] FROM AMC_Organismes WHERE [No Mutuelle] = ? "
                                          "ORDER BY [No Ordre] ASC"),
                           {NoAMCSur10(numero)}, rs)
            .echec())
        return std::nullopt;
    // An empty list means a number without links; a failed read has already returned nullopt, and
    // EnregistrerLien relies on the difference.
    QList<std::int16_t> ordres;
    for (; rs.courant(); rs.suivant())
        ordres << static_cast<std::int16_t>(rs.champ(0).entier());
    return ordres;
}

bool SupprimerLien(db::BasesOuvertes& bases, const QString& numero, std::int16_t ordre) {
    // Deleting a rank that does not exist still succeeds; false means that the statement itself
    // failed.
    return bases.BaseGroupe
        .executer(QStringLiteral("DELETE FROM AMC_Organismes WHERE [No Mutuelle] = ? AND [No Ordre] = ?"),
                  {NoAMCSur10(numero), ordre})
        .ok();
}

bool LireLien(const db::Base& groupe, const QString& numero, std::int16_t ordre, LienOrganisme& l) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(
                QStringLiteral("SELECT * FROM AMC_Organismes WHERE [No Mutuelle] = ? AND [No Ordre] = ?"),
                {NoAMCSur10(numero), ordre}, rs)
            .echec() ||
        !rs.courant())
        return false;
    const auto texte = [&rs](const char* champ) { return rs.champ(QString::fromUtf8(champ)).texte(); };
    const auto regle = [&rs](const char* champ) {
        const db::Valeur v = rs.champ(QString::fromUtf8(champ));
        // A Null rule code becomes -1, so that it is not confused with a rule numbered 0.
        return v.estNul() ? std::int16_t{-1} : static_cast<std::int16_t>(v.entier());
    };
    l.libelle = texte("Libelle");
    const FiltreCodes f = LireFiltre(texte("Specialite"), true);
    l.optionSpecialites = f.option;
    l.specialites = f.liste;
    l.typeContrat = texte("Type Contrat");
    l.regle = regle("Code Regle");
    l.date = texte("Date application");
    l.typeContrat2 = texte("Type Contrat2");
    l.regle2 = regle("Code Regle2");
    l.infos = texte("InfoSupp");
    return true;
}

QString LireLibelleOrganisme(const db::Base& groupe, const QString& numero) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT Libelle FROM AMC_Organismes WHERE [No Mutuelle] = ? "
                                          "ORDER BY [No Ordre] ASC"),
                           {NoAMCSur10(numero)}, rs)
            .echec())
        return {};
    // The first name that is not empty wins, in rank order, so a link stored without a name does
    // not hide that of a later one.
    for (; rs.courant(); rs.suivant())
        if (const QString l = rs.champ(0).texte(); !l.isEmpty()) return l;
    return {};
}

// Updates the link when ordre is a rank the number already has; a negative or unknown rank adds a
// new link. On success ordre holds the rank written, on failure it is unchanged.
bool EnregistrerLien(db::BasesOuvertes& bases, const QString& numero, std::int16_t& ordre,
                     const LienOrganisme& l, dialogues::Dialogues& ihm) {
    const db::Base& g = bases.BaseGroupe;
    const QString no = NoAMCSur10(numero);
    const QString titre = QStringLiteral("Enregistrement dans la table 'AMC_Organismes'");
    // The ranks are read and the new one written under the write lock, so
    // two workstations cannot give one rank twice.
    db::Erreur e = bases.espace.commencerTransactionEcriture({&g});
    std::optional<QList<std::int16_t>> ordres;
    if (e.ok()) {
        // LiensDuNumero converts the number again, so NoAMCSur10 must return an already converted
        // number unchanged.
        ordres = LiensDuNumero(g, no);
        if (!ordres) {
            bases.espace.annulerTransaction();
            avertir(ihm, QStringLiteral("Impossible de lire les liens de ce numéro d'organisme."), titre);
            return false;
        }
    }
    std::int32_t rang = ordre;
    // e.ok() has to be tested first: ordres holds no value when the transaction did not open.
    const bool existe = e.ok() && ordre >= 0 && ordres->contains(ordre);
    if (e.ok() && !existe) {
        // The ranks come in ascending order, so the last is the highest. Gaps are not filled:
        // ranks 1, 2 and 5 give 6.
        rang = ordres->isEmpty() ? 1 : ordres->last() + 1;
        if (rang > 32767) {
            bases.espace.annulerTransaction();
            avertir(ihm,
                    QStringLiteral("Ce numéro d'organisme a atteint le plus grand rang de lien (32767)."),
                    titre);
            return false;
        }
    }
    // One list serves both statements below: number and rank come last because they fill the WHERE
    // of the update and the last two columns of the insert. Keep the three orders alike.
    const QList<db::Valeur> champs = {l.libelle,
                                      EcrireFiltre(l.optionSpecialites, l.specialites, true),
                                      l.typeContrat,
                                      l.regle,
                                      l.date,
                                      l.typeContrat2,
                                      l.regle2,
                                      l.infos,
                                      no,
                                      rang};
    if (e.ok() && existe)
        e = g.executer(
            QStringLiteral("UPDATE AMC_Organismes SET Libelle = ?, Specialite = ?, [Type Contrat] = ?, "
                           "[Code Regle] = ?, [Date application] = ?, [Type Contrat2] = ?, "
                           "[Code Regle2] = ?, InfoSupp = ? WHERE [No Mutuelle] = ? AND [No Ordre] = ?"),
            champs);
    if (e.ok() && !existe)
        e = g.executer(
            QStringLiteral("INSERT INTO AMC_Organismes (Libelle, Specialite, [Type Contrat], "
                           "[Code Regle], [Date application], [Type Contrat2], [Code Regle2], InfoSupp, "
                           "[No Mutuelle], [No Ordre]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            champs);
    // The name belongs to the number.
    if (e.ok())
        e = g.executer(QStringLiteral("UPDATE AMC_Organismes SET Libelle = ? WHERE [No Mutuelle] = ?"),
                       {l.libelle, no});
    if (e.ok()) e = bases.espace.validerTransaction();
    if (e.ok()) {
        ordre = static_cast<std::int16_t>(rang);
        return true;
    }
    if (bases.espace.niveauTransaction() > 0) bases.espace.annulerTransaction();
    avertir(ihm, QStringLiteral("Erreur n° : %1\r\n%2").arg(e.numero).arg(e.description), titre);
    return false;
}
