/*
 * Carries one act of the care sheet through its pricing dialog. Charger fills the boxes from
 * feuille.ActeSaisi, the Choisir and Quitter methods keep dependent boxes consistent, and the
 * Cliquer methods collect agreement and subcontractor data in the window's own fields. ChangerActe
 * writes the new act into the sheet at once, whereas the other entries wait for Valider. Valider
 * fills ActeSaisi step by step between its checks, so a refusal may come after some fields were
 * written. ActeModifie, set by Charger and cleared at the very end of Valider, tells whether the
 * act went through.
 */
#include "caresheet/SaisieLigneActe.h"

#include "common/DatesSaisies.h"
#include "common/EtatRequete.h"
#include "common/MonnaieCourante.h"
#include "common/SaisiesControlees.h"
#include "foundation/Arrondi.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/ActesAutorises.h"
#include "tariff/ControlesActe.h"
#include "tariff/Cotations.h"
#include "tariff/EtatTarification.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/FormatsActes.h"
#include "tariff/ReglesParcours.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarificationActe.h"
#include "tariff/TarifsActes.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kSautLigne = QStringLiteral("\r\n");

QString titreMontant(bool total) {
    return total ? QStringLiteral("Saisie du montant total de l'acte")
                 : QStringLiteral("Saisie d'un dépassement");
}

// The box's message for an act's total or overrun, the line break after it
// as the care sheet's boxes show it; empty when it is accepted.
QString messageMontantActe(const QString& texte, std::int16_t monnaie, bool nulAccepte) {
    const QString m = MessageMontantBorne(texte, monnaie, kMontantMaxiActe, nulAccepte);
    return m.isEmpty() ? m : m + kSautLigne;
}

// The act's fee before majoration and overrun: its unit fee at the act date
// times the coefficient (divided as typed) and the quantity; 0 when the act
// cannot be read (the pricing then says why).
MontantExact honorairesActe(const ServicesTarification& s, const ActeSaisi& a) {
    db::Recordset rs;
    // A table that cannot be opened counts as a fee of 0, so Valider then weighs the overrun alone
    // against the limit.
    if (db::ouvrirSurCle(s.bases.BaseGroupe, QStringLiteral("CODES ACTES"), rs).echec()) return {};
    if (rs.chercher(QStringLiteral("="), {a.ActePS.trimmed()}).echec() || rs.aucuneCorrespondance())
        return {};
    Montant unitaire;
    Montant base;
    LireTarifActe(rs, LireDateTexte(a.DateActe), unitaire, base);
    Taux coefficient = a.Coefficient;
    // A divisor of -1 stands for a typed "/0"; the fee becomes 0 instead of dividing by zero.
    if (a.Diviseur == -1) coefficient = Taux();
    // The quotient is rounded to two decimals, halves away from zero. For 1/8, 1000000 over 80000
    // is 12.5, rounded to 13, and 13 times 10000 gives 0.13.
    if (a.Diviseur > 1)
        coefficient =
            Taux::depuisMillioniemes(arrondi::demiLoinDeZero(coefficient.millioniemes(),
                                                             static_cast<std::int64_t>(a.Diviseur) * 10000) *
                                     10000);
    return MontantExact(unitaire).fois(coefficient).fois(a.Quantite);
}

QString texte(const db::Valeur& v) {
    return v.estNul() ? QString() : v.texte();
}

bool codeAvecMontant(const QString& code) {
    return code == u"D" || code == u"E" || code == u"F";
}

// The date text as "DD/MM/YYYY" when it is one; empty otherwise.
QString dateEcrite(const QString& date) {
    const QDate d = LireDateTexte(date);
    return d.isValid() ? FormatJJMMAAAA(d) : QString();
}

// The coefficient text split at "/": the coefficient read, and the divisor
// (0 none, -1 for "/0").
Taux coefficientLu(QString texte, std::int16_t& diviseur) {
    // The divisor has to be taken off first, as the rest is read as a plain number. An unreadable
    // coefficient counts as 0 before it is formatted.
    ExtraitDiviseur(texte, diviseur);
    Taux coefficient = Taux::lire(texte).value_or(Taux());
    // Reading back the formatted text makes the stored value agree with what the box can show.
    // QuitterCoefficient and Valider both come through here and so get the same coefficient from
    // the same text.
    const QString ecrit = FormatCoefficient(coefficient, true);
    return Taux::lire(ecrit).value_or(Taux::depuisEntier(1));
}

// The qualifier rows: "< Aucun >", then D, E, F, G, N of the overrun table
// as the professional may use them, each D, E or F with its default amount
// at today's date.
void chargerQualificatifs(ListeFeuille& liste, const ServicesTarification& s) {
    liste.vider();
    // The columns are label, code and default amount. This row is added before the table is
    // opened, so the list offers a choice even on a base error; ChoisirQualificatif recognises its
    // "-" as no qualifier.
    liste.Lignes.append({QStringLiteral("< Aucun >"), QStringLiteral("-"), QString()});
    db::Recordset rs;
    if (db::ouvrirSurCle(s.bases.BaseGroupe, QStringLiteral("DEPASSEMENTS"), rs).echec()) return;
    const std::int16_t specialite = s.requete.SpecialitePS;
    for (rs.premier(); !rs.finFichier(); rs.suivant()) {
        const QString code = texte(rs.champ(QStringLiteral("Code dépassement")));
        const QString majuscule = code.toUpper();
        if (majuscule != u"D" && majuscule != u"E" && majuscule != u"F" && majuscule != u"G" &&
            majuscule != u"N")
            continue;
        // D is offered to specialities 18, 19 and 36; the next line offers F to category "AM" or
        // to speciality 21. E, G and N have no such condition.
        if (majuscule == u"D" && specialite != 18 && specialite != 19 && specialite != 36) continue;
        if (majuscule == u"F" && s.requete.CategoriePS != u"AM" && specialite != 21) continue;
        QString montant;
        if (codeAvecMontant(majuscule)) {
            // The row's own date of application decides which of its two amounts is current today.
            // A Null amount leaves the cell empty.
            const bool second = SecondTarifApplicable(
                DateApplicationTarif(rs.champ(QStringLiteral("Dateapplication"))), s.horloge.aujourdhui());
            const db::Valeur v = rs.champ(second ? QStringLiteral("Montant_2") : QStringLiteral("Montant_1"));
            if (!v.estNul()) montant = FormatMontant2(ConvertirEnMontant(v.texte()));
        }
        liste.Lignes.append({texte(rs.champ(QStringLiteral("Libellé dépassement"))), code, montant});
    }
}

// The exemption rows: the sheet's own first, then the justification codes
// the command allows, and care outside the long-term illness.
void chargerExonerations(ListeFeuille& liste, const FeuilleSoins& f, const ServicesTarification& s) {
    liste.vider();
    // The second column is the code Valider stores. Here "-1" defers to the sheet's own exemption,
    // and this row must stay first because Valider treats row 0 as -1.
    liste.Lignes.append({QStringLiteral("Valeur définie dans fenêtre 'Exonérations'"), QStringLiteral("-1")});
    const QString commande = s.requete.CodeCommande;
    const bool feuilleCarte = commande == u"SFC" || commande == u"SFV";
    db::Recordset rs;
    // A table that cannot be opened is passed over, and the list keeps its fixed rows.
    if (!db::ouvrirSurCle(s.bases.BaseDico, QStringLiteral("Code_Justif_Exo"), rs).echec()) {
        for (rs.premier(); !rs.finFichier(); rs.suivant()) {
            const db::Valeur v = rs.champ(QStringLiteral("Code Justif Exo"));
            const std::int64_t code = v.estNul() ? 0 : ValEntier(v.texte());
            if (code == 7) continue;
            // The two commands "SFC" and "SFV" narrow the table to codes 1 and 3. With other
            // commands, code 4 depends on QuestionALDAPoser and code 6 on regime 4, 5 or 7. Code 7
            // is left out in both cases.
            if (feuilleCarte && code != 1 && code != 3) continue;
            if (!feuilleCarte && code == 4 && !f.QuestionALDAPoser) continue;
            if (!feuilleCarte && code == 6) {
                const std::int64_t regime = ValEntier(f.CodeRegime);
                if (regime != 4 && regime != 5 && regime != 7) continue;
            }
            liste.Lignes.append(
                {texte(rs.champ(QStringLiteral("Libelle Justif Exo"))), QString::number(code)});
        }
    }
    if (feuilleCarte && f.ReponseALD)
        liste.Lignes.append({QStringLiteral("Soins Hors ALD"), QStringLiteral("-2")});
}

} // namespace

void SaisieLigneActe::Charger(FeuilleSoins& feuille, const ServicesTarification& s) {
    const ActeSaisi& a = feuille.ActeSaisi;
    // Set before any editing and cleared by Valider after its last check, so a dialog that is
    // abandoned or refused leaves it true.
    feuille.ActeModifie = true;
    specialiteExecutant = 0;
    acteChange = false;
    if (!a.Libelle.isEmpty()) Caption = QStringLiteral("Tarification : ") + a.Libelle;

    dateE = dateEcrite(a.DateActe);
    // The act date is settled first because the end-of-treatment date falls back on it.
    if (dateE.isEmpty()) dateE = FormatJJMMAAAA(s.horloge.aujourdhui());
    TxtDateFinTT = dateEcrite(a.DateFinTraitement);
    if (TxtDateFinTT.isEmpty()) TxtDateFinTT = dateE;

    Lettre_Acte = a.CodeActe;
    tarif_qte = QString::number(a.Quantite);
    tarif_coef = a.Coefficient.texte();
    if (a.Diviseur > 1) tarif_coef += u'/' + QString::number(a.Diviseur);

    fpCbMajoration.vider();
    for (const char* ligne : {"Tarif Normal", "Majoration Nuit", "Majoration Férié"})
        fpCbMajoration.Lignes.append({QString::fromUtf8(ligne)});
    // An index other than 1 or 2 is brought back to the normal tariff, row 0.
    ChoisirMajoration(a, a.IndexMajoration == 1 || a.IndexMajoration == 2 ? a.IndexMajoration : 0);
    fpCbMajorationActif = !a.MajorationVerrouillee;

    chargerQualificatifs(fpCbQualifDep, s);
    // A qualifier that the list does not offer to this professional falls back to row 0, "< Aucun
    // >".
    int qualificatif = 0;
    for (int i = 0; i < fpCbQualifDep.Lignes.size(); ++i)
        if (fpCbQualifDep.cellule(i, 1) == a.QualificatifDepense) qualificatif = i;
    ChoisirQualificatif(qualificatif);
    // Must follow ChoisirQualificatif, which has just put the default amount in the box; an
    // overrun already held by the act replaces that default, and a zero one does not.
    if (codeAvecMontant(LblCodeQualif) && a.Depassement > Montant())
        TxtDepass = FormatMontant2(a.Depassement);

    chargerExonerations(fpCbExoActe, feuille, s);
    // Row 0 also serves when the act's code is absent from the rows allowed for this sheet.
    fpCbExoActe.Selection = 0;
    for (int i = 0; i < fpCbExoActe.Lignes.size(); ++i)
        if (fpCbExoActe.cellule(i, 1) == QString::number(a.CodeExoSpecif)) fpCbExoActe.Selection = i;

    const QString lettre = a.CodeActe.trimmed();
    if (lettre == u"Z" || lettre == u"ZN") {
        for (int i = 0; i < 3; ++i) {
            const auto libelle = db::valeurParCle(s.bases.BaseDico, QStringLiteral("MAJ_RADIO"), {i + 1},
                                                  QStringLiteral("Libelle"));
            if (libelle && !libelle->estNul())
                Maj_RadioLibelle[static_cast<std::size_t>(i)] = libelle->texte();
            // One bit per box: a value of 5, that is 1 + 4, ticks the first and the third. Valider
            // rebuilds the number in the same way.
            Maj_Radio[static_cast<std::size_t>(i)] = (a.MajorationsRadio & (1 << i)) != 0;
        }
        radioVisible = true;
        hautBoutons = 4050;
        hauteur = 4935;
    }
    // Has to come after the radio block, since the place of the tooth box and the window's height
    // depend on whether the radio boxes are shown.
    if (EstSpecialiteDentaire(s.requete.SpecialitePS, false)) {
        denteVisible = true;
        denteALaPlaceDeRadio = !radioVisible;
        hautBoutons = radioVisible ? 4815 : 4125;
        hauteur = radioVisible ? 5715 : 5010;
        // Both acts show the end-of-treatment date, and the act can no longer be changed from this
        // window.
        if (lettre == u"TO" || lettre == u"ORT") {
            finTraitementVisible = true;
            btChangeActeActif = false;
        }
    }

    ChkSousTraitantActif = s.requete.CategoriePS == u"PR";
    if (ChkSousTraitantActif && !a.SousTraitant.isEmpty()) {
        donneesExecutant = a.SousTraitant;
        ChkSousTraitant = true;
        // The executant's speciality is the two characters at offset 9 of the subcontractor text;
        // CliquerSousTraitant and Valider read it at the same place.
        specialiteExecutant = static_cast<std::int16_t>(ValEntier(donneesExecutant.mid(9, 2)));
    }
    donneesEntente = a.EntentePrealable;
    chkEntente = !donneesEntente.isEmpty();
}

void SaisieLigneActe::ChoisirMajoration(const ActeSaisi& acte, int ligne) {
    fpCbMajoration.Selection = ligne;
    // The caption shows the majoration's amount taken from the act, so the selection must be set
    // again when the act changes, as ChangerActe does.
    if (ligne == 1 || ligne == 2)
        CadreActe = QStringLiteral("A&cte ( majoration : ") +
                    FormatMontant2(ligne == 1 ? acte.TarifMajorationNuit : acte.TarifMajorationFerie) +
                    QStringLiteral(" )");
    else
        CadreActe = QStringLiteral("A&cte");
}

void SaisieLigneActe::ChoisirQualificatif(int ligne) {
    // An index outside the list is ignored and leaves the boxes and the previous selection alone.
    if (ligne < 0 || ligne >= fpCbQualifDep.Lignes.size()) return;
    fpCbQualifDep.Selection = ligne;
    const QString code = fpCbQualifDep.cellule(ligne, 1);
    if (code == u"-") {
        TxtDepass.clear();
        TxtDepassActif = true;
        MAJ_MntDepassActif = false;
        montantsGris = false;
        txtTotalDepense.clear();
        LblCodeQualif.clear();
    } else if (codeAvecMontant(code.toUpper())) {
        // The default amount replaces what was typed, which is why Charger puts the act's own
        // overrun back afterwards.
        TxtDepass = fpCbQualifDep.cellule(ligne, 2);
        TxtDepassActif = true;
        MAJ_MntDepassActif = true;
        montantsGris = false;
        LblCodeQualif = code;
    } else if (code.toUpper() == u"G" || code.toUpper() == u"N") {
        // G and N carry no amount: both boxes are emptied and greyed, so Valider finds nothing
        // typed to store with them.
        TxtDepass.clear();
        TxtDepassActif = false;
        MAJ_MntDepassActif = false;
        montantsGris = true;
        txtTotalDepense.clear();
        LblCodeQualif = code;
    }
}

void SaisieLigneActe::QuitterDate(QString& date, const QString& titre, dialogues::Dialogues& ihm,
                                  const Horloge& horloge) {
    if (date.trimmed().isEmpty()) return;
    // The check works on a copy, so a refused date keeps the text as typed.
    QString lue = date;
    if (AnalyseSaisieDate(lue, titre, 0, &ihm, horloge) == kDateAcceptee) date = lue;
}

bool SaisieLigneActe::ControlerQuantite(dialogues::Dialogues& ihm) const {
    if (EntierSaisiValide(tarif_qte, 2)) return true;
    RefuserValeurZone(QStringLiteral("Quantité"), ihm, kTitre);
    return false;
}

bool SaisieLigneActe::ControlerCoefficient(dialogues::Dialogues& ihm) const {
    // Accepts "12", "1,5", ".5", "1/2" and an unfinished "3/", and refuses a sign, an exponent
    // such as "1e3" or a second slash.
    static const QRegularExpression coefficient(
        QStringLiteral("^([0-9]+([.,][0-9]*)?|[.,][0-9]+)(/[0-9]*)?$"));
    // Within the box's 7 characters the keys' text is rewritten by the
    // leave rule (above 9999,99 brought down to it); a longer paste is not
    // cut silently into another coefficient.
    constexpr int kLongueurCoefficient = 7;
    const QString t = tarif_coef.trimmed();
    // An empty box passes. The length test refuses "1234,567", whose 8 characters exceed the limit
    // although its form is right.
    if (t.isEmpty() || (t.size() <= kLongueurCoefficient && coefficient.match(t).hasMatch())) return true;
    RefuserValeurZone(QStringLiteral("Coefficient"), ihm, kTitre);
    return false;
}

void SaisieLigneActe::QuitterQuantite() {
    // Clamped while still 64 bits wide: narrowed first, 70000 would wrap to 4464 and look like a
    // real quantity.
    const std::int64_t n = std::clamp<std::int64_t>(ValEntier(tarif_qte), 0, 100);
    tarif_qte = FormatQuantite(static_cast<std::int16_t>(n));
}

void SaisieLigneActe::QuitterCoefficient() {
    std::int16_t diviseur = 0;
    // The returned coefficient no longer carries its divisor, so the lines below append it again.
    // "/0" is kept in the text because Valider reads the box once more and must find -1 there.
    tarif_coef = coefficientLu(tarif_coef, diviseur).texte();
    if (diviseur == -1) tarif_coef += QStringLiteral("/0");
    if (diviseur > 1) tarif_coef += u'/' + QString::number(diviseur);
}

void SaisieLigneActe::QuitterMontant(bool total, dialogues::Dialogues& ihm, std::int16_t monnaie) {
    QString& boite = total ? txtTotalDepense : TxtDepass;
    if (boite.trimmed().isEmpty()) return;
    // Left as typed when refused: rewritten, "1e3" would read 1,00.
    const QString message = messageMontantActe(boite, monnaie, false);
    if (message.isEmpty()) {
        boite = ConvertirMontantSaisi(boite, monnaie);
        return;
    }
    ihm.message({message, titreMontant(total), Icone::Exclamation, Boutons::OK});
}

void SaisieLigneActe::ChangerActe(FeuilleSoins& feuille, const ServicesTarification& services) {
    ActeSaisi& a = feuille.ActeSaisi;
    // The executant's speciality takes precedence over the sheet's own, so the acts are proposed
    // for whoever performs them.
    const std::int16_t specialite =
        specialiteExecutant != 0 ? specialiteExecutant : feuille.SpecialitePSFeuille;
    QString acte = a.ActePS;
    QString lettre;
    QString libelle;
    // Leaving without a choice returns before any change to the window or the sheet.
    if (!DemandeActe(services, specialite, acte, lettre, libelle)) return;
    Lettre_Acte = lettre;
    Caption = QStringLiteral("Tarification : ") + libelle;
    a.Libelle = libelle;
    a.ActePS = acte;
    a.CodeActe = lettre;
    // The majoration chosen for the previous act is dropped, together with its amount in the
    // caption.
    ChoisirMajoration(a, 0);
    // Makes Valider run the act rules again, even without a subcontractor.
    acteChange = true;
}

void SaisieLigneActe::CliquerEntente(bool coche, FeuilleSoins& feuille, EtatTarification& etat,
                                     const ServicesTarification& services) {
    chkEntente = coche;
    // Unticking keeps donneesEntente, so ticking again starts from the earlier answers; Valider
    // stores nothing from it while the box is clear.
    if (!coche) return;
    const QString reponse =
        SaisieEntentePrealable(etat, services, donneesEntente, feuille.ActeSaisi.CodeActe);
    if (!reponse.isEmpty()) {
        donneesEntente = reponse;
        return;
    }
    // An empty answer leaves the box ticked in one case: EntenteSaisie is 0 and earlier data are
    // still held.
    if (etat.EntenteSaisie != 0 || donneesEntente.isEmpty()) chkEntente = false;
}

void SaisieLigneActe::CliquerSousTraitant(bool coche, FeuilleSoins& feuille,
                                          const ServicesTarification& services) {
    ChkSousTraitant = coche;
    if (!coche) {
        // Back to 0, so that ChangerActe uses the sheet's speciality again. The collected data
        // stay available for a later tick.
        specialiteExecutant = 0;
        return;
    }
    const QString reponse = SaisieInfosSousTraitant(services, donneesExecutant, feuille.ActeSaisi.CodeActe);
    if (!reponse.isEmpty()) {
        donneesExecutant = reponse;
        specialiteExecutant = static_cast<std::int16_t>(ValEntier(reponse.mid(9, 2)));
    } else if (donneesExecutant.isEmpty()) {
        ChkSousTraitant = false;
        specialiteExecutant = 0;
    }
}

bool SaisieLigneActe::Valider(FeuilleSoins& feuille, EtatTarification& etat,
                              const ServicesTarification& services) {
    ActeSaisi& a = feuille.ActeSaisi;
    if (a.CodeActe.trimmed().isEmpty()) {
        services.ihm.message({QStringLiteral("Vous devez sélectionner un acte avant de valider."), kTitre,
                              Icone::Exclamation, Boutons::OK});
        return false;
    }
    // Tested before the first field is written, because the conversions below would turn a bad
    // text into some acceptable number.
    if (!ControlerQuantite(services.ihm) || !ControlerCoefficient(services.ihm)) return false;
    // The date, coefficient, divisor and quantity must be in the act before the fee check further
    // down, since honorairesActe reads them from there.
    a.DateActe = dateE;
    a.DateFinTraitement = TxtDateFinTT;
    std::int16_t diviseur = 0;
    a.Coefficient = coefficientLu(tarif_coef, diviseur);
    a.Diviseur = diviseur;
    // The quantity is held between 1 and 99, so a typed 0 is priced as 1.
    a.Quantite = static_cast<std::int32_t>(std::clamp<std::int64_t>(ValEntier(tarif_qte), 1, 99));
    a.QualificatifDepense = LblCodeQualif;

    const std::int16_t monnaie = MonnaieCourante(services.requete);
    // The total and the overrun exclude each other: the displayed box is checked and converted,
    // then the hidden one is emptied so that an old entry in it cannot reach the act.
    QString& visible = totalAffiche ? txtTotalDepense : TxtDepass;
    // A negative amount (pasted, the keys refuse the sign) would lower the
    // fee the patient is charged, one beyond an act's fields would be
    // refused by the card services: refused here with the box's message.
    if (!visible.trimmed().isEmpty()) {
        if (const QString message = messageMontantActe(visible, monnaie, true); !message.isEmpty()) {
            services.ihm.message({message, titreMontant(totalAffiche), Icone::Exclamation, Boutons::OK});
            return false;
        }
        visible = ConvertirMontantSaisi(visible, monnaie);
    }
    (totalAffiche ? TxtDepass : txtTotalDepense).clear();
    a.TotalDepense = ConvertirEnMontant(txtTotalDepense);
    a.Depassement = ConvertirEnMontant(TxtDepass);
    // The act's fee with its overrun is one field of the card services:
    // beyond what it holds the overrun box refuses it, as a typed amount
    // too large.
    if (!totalAffiche && !a.Depassement.estNul() &&
        honorairesActe(services, a) + MontantExact(a.Depassement) > MontantExact(kMontantMaxiActe)) {
        services.ihm.message(
            {kMessageMontantTropEleve + kSautLigne, titreMontant(false), Icone::Exclamation, Boutons::OK});
        return false;
    }

    // Weights 1, 2 and 4, the reverse of the reading in Charger: first and third boxes ticked give
    // 5.
    a.MajorationsRadio =
        static_cast<std::int16_t>((Maj_Radio[0] ? 1 : 0) + (Maj_Radio[1] ? 2 : 0) + (Maj_Radio[2] ? 4 : 0));
    const int exo = fpCbExoActe.Selection;
    // Row 0 and no selection both store -1, the value for the sheet's own exemption.
    a.CodeExoSpecif =
        exo < 1 ? std::int16_t{-1} : static_cast<std::int16_t>(ValEntier(fpCbExoActe.cellule(exo, 1)));
    const int majoration = fpCbMajoration.Selection;
    a.IndexMajoration = static_cast<std::int16_t>(majoration >= 1 ? majoration : 0);
    // The tick decides, not the data: text still held behind a cleared box is stored as empty, and
    // the next line does the same for the subcontractor.
    a.EntentePrealable = chkEntente ? donneesEntente : QString();
    a.SousTraitant = ChkSousTraitant ? donneesExecutant : QString();

    // These rules depend on the act and on who performs it, so they are checked again when a
    // subcontractor is named or the act was changed here.
    if (!a.SousTraitant.isEmpty() || acteChange) {
        const std::int16_t specialite = !a.SousTraitant.isEmpty()
                                            ? static_cast<std::int16_t>(ValEntier(a.SousTraitant.mid(9, 2)))
                                            : feuille.SpecialitePSFeuille;
        if (!ControleReglesR1R2(feuille, services, a.CodeActe, specialite)) return false;
        // The travel rules apply when the performer's speciality is the sheet's own; a
        // subcontractor of another speciality skips them.
        if (specialite == feuille.SpecialitePSFeuille) {
            const ServicesReglesIK ik{services.bases.BaseDico, services.ihm, services.requete.CategoriePS,
                                      services.requete.SpecialitePS};
            if (!REGLES_IK_ID(ik, feuille, a.CodeActe, a.Coefficient)) return false;
        }
    }
    // Stored before the last check, which receives the whole sheet and needs the act complete.
    a.NumeroDent = txtNumDent.trimmed();
    if (!ControleDatesActe(feuille, etat, services)) return false;
    feuille.ActeModifie = false;
    return true;
}
