/*
 * Runs the entry of a cotation from the opening of its window to its closing. Charger builds the
 * qualifier list and has to come before Activer, which selects a row of it from the overrun handed
 * in. Verifier only displays a reading, while Valider checks the cotation and the amount, then
 * writes the answers. Fermer empties those answers unless Valider succeeded. The overrun travels
 * as a single text: a qualifier, then "=" and an amount, either part being optional.
 */
#include "caresheet/SaisieCotationNommee.h"

#include "common/SaisiesControlees.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/Cotations.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/FormatsActes.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kSautLigne = QStringLiteral("\r\n");

} // namespace

void SaisieCotationNommee::Charger(std::int16_t specialitePS, const QString& categoriePS) {
    fpCbListeDepass.vider();
    fpCbListeDepass.ajouter(QStringLiteral("Aucun"));
    fpCbListeDepass.ajouter(QStringLiteral("E (DE) Exigence malade"));
    // Cleared before the choice so that a second loading cannot keep the code of the previous
    // professional. It stays empty when the list has only two rows.
    m_codeIndex2.clear();
    // The dental test comes first and excludes the other, so index 2 has at most one meaning.
    if (EstSpecialiteDentaire(specialitePS, false)) {
        fpCbListeDepass.ajouter(QStringLiteral("D (DP) Entente directe"));
        m_codeIndex2 = QStringLiteral("D");
    } else if (categoriePS == u"AM" || specialitePS == 21) {
        fpCbListeDepass.ajouter(QStringLiteral("F (DD) dépl. non prescrit"));
        m_codeIndex2 = QStringLiteral("F");
    }
    fpCbListeDepass.Selection = 0;
}

void SaisieCotationNommee::Activer(const SaisieCotation& saisie) {
    if (!saisie.sTitreFenetre.isEmpty()) Caption = saisie.sTitreFenetre;
    txtNom = saisie.sNomCotation;
    nomActif = !saisie.bBloquer;
    nomVisible = !saisie.bCotationSeule;
    txtCotation = saisie.sValeurCotation;
    // Assigning txtCotation does not update the button state by itself, so the change event is
    // called by hand.
    CotationChangee();
    fpCbListeDepass.Selection = 0;
    if (saisie.sDepassement.isEmpty()) return;
    // The text is cut at the first "=": "E=12,50" gives the code "E" and the amount "12,50", "E"
    // alone gives no amount, and "=12,50" gives an empty code, which leaves row 0 selected.
    const qsizetype egal = saisie.sDepassement.indexOf(u'=');
    const QString code = egal < 0 ? saisie.sDepassement : saisie.sDepassement.left(egal);
    const QString montant = egal < 0 ? QString() : saisie.sDepassement.mid(egal + 1);
    // A code this professional's list does not offer also leaves row 0, "Aucun". The test on
    // m_codeIndex2 prevents an empty code from matching an empty m_codeIndex2 and selecting a row
    // 2 that does not exist.
    if (code == u"E")
        fpCbListeDepass.Selection = 1;
    else if (!m_codeIndex2.isEmpty() && code == m_codeIndex2)
        fpCbListeDepass.Selection = 2;
    if (!montant.isEmpty()) TxtMontantDepass = FormatMontant2(ConvertirEnMontant(montant));
}

void SaisieCotationNommee::Verifier(const db::Base& groupe, dialogues::Dialogues& ihm) const {
    // Works on a local copy, because ExtraitOptionsCotation may change the text it receives; the
    // field keeps what was typed.
    QString cotation = txtCotation.trimmed();
    if (cotation.isEmpty()) return;
    std::int32_t options = 0;
    ExtraitOptionsCotation(cotation, options);
    const QString lue = NormaliseCotation(groupe, cotation);
    // An empty reading means that no act was recognised, and the message says so instead of
    // showing a blank interpretation.
    const QString texte = lue.isEmpty() ? QStringLiteral("Aucun acte reconnu dans cette cotation.")
                                        : QStringLiteral("La cotation saisie sera interprétée comme :") +
                                              kSautLigne + kSautLigne + lue;
    ihm.message({texte + kSautLigne, Caption, Icone::Information, Boutons::OK});
}

void SaisieCotationNommee::QuitterMontant(dialogues::Dialogues& ihm, std::int16_t monnaie) {
    if (TxtMontantDepass.trimmed().isEmpty()) return;
    // Left as typed when refused: rewritten, "1e3" would read 1,00.
    const QString message = MessageMontantBorne(TxtMontantDepass, monnaie, kMontantMaxiActe, false);
    if (message.isEmpty()) {
        TxtMontantDepass = ConvertirMontantSaisi(TxtMontantDepass, monnaie);
        return;
    }
    // The "too high" message is shown as it stands; any other refusal is replaced by the expected
    // format, illustrated with 12456 centimes, that is 124.56.
    ihm.message({message == kMessageMontantTropEleve
                     ? message
                     : QStringLiteral("La saisie du montant est invalide.") + kSautLigne +
                           QStringLiteral("Format à utiliser : ") +
                           FormatMontant2(Montant::depuisCentimes(12456)),
                 Caption, Icone::Exclamation, Boutons::OK});
}

bool SaisieCotationNommee::Valider(dialogues::Dialogues& ihm, std::int16_t monnaie, SaisieCotation& saisie) {
    const QString cotation = txtCotation.trimmed();
    if (cotation.isEmpty()) {
        ihm.message(
            {QStringLiteral("Aucune cotation n'a été saisie."), Caption, Icone::Exclamation, Boutons::OK});
        return false;
    }
    QString depassement;
    if (fpCbListeDepass.Selection == 1) depassement = QStringLiteral("E");
    // Row 2 is only present when m_codeIndex2 is set, so the qualifier cannot come out empty here.
    if (fpCbListeDepass.Selection == 2) depassement = m_codeIndex2;
    if (!TxtMontantDepass.trimmed().isEmpty()) {
        // Checked again because QuitterMontant leaves a refused amount in the box. A blank amount
        // is accepted and adds no "=" part.
        if (const QString message = MessageMontantBorne(TxtMontantDepass, monnaie, kMontantMaxiActe, false);
            !message.isEmpty()) {
            ihm.message({message + kSautLigne, Caption, Icone::Exclamation, Boutons::OK});
            return false;
        }
        const Montant montant = ConvertirEnMontant(ConvertirMontantSaisi(TxtMontantDepass, monnaie));
        TxtMontantDepass = FormatMontant2(montant);
        // Builds the form Activer splits: row 1 with an amount gives "E=" and the formatted
        // amount, row 0 with an amount gives a text starting with "=".
        depassement += u'=' + TxtMontantDepass;
    }
    // The answers are written only after both checks have passed, so a refusal leaves the caller's
    // structure unchanged.
    saisie.sValeurCotation = cotation;
    saisie.sNomCotation = txtNom.trimmed();
    saisie.sDepassement = depassement;
    valide = true;
    return true;
}

void SaisieCotationNommee::Fermer(SaisieCotation& saisie) const {
    // Valider never accepts an empty cotation, so an empty sValeurCotation after closing tells the
    // caller that nothing was confirmed.
    if (valide) return;
    saisie.sNomCotation.clear();
    saisie.sValeurCotation.clear();
    saisie.sDepassement.clear();
}

QString SaisieCotationNommee::TexteAide() {
    static const char* const kLignes[] = {
        "Format   : [@D][Quantité]Acte[ Complément][Coefficient]+ ...",
        "Exemple : C1+K6,5",
        "",
        "Remarques :",
        "- Les paramètres entre crochets [] sont facultatifs.",
        "- L'éventuel complément N (Nuit) ou F (Férié) doit être séparé de l'acte ",
        "  par un espace.",
        "- Les noms d'actes indiqués dans la cotation devront avoir été définis ",
        "  et exister dans la liste des codes actes.",
        "- Le fait d'utiliser les noms d'actes dans la cotation au lieu des ",
        "  lettres-clé vous permet d'avoir éventuellement plusieurs tarifs pour ",
        "  un même type d'acte.",
        "- Si un nom d'acte se termine par un chiffre, ajouter un espace entre ",
        "  l'acte et le  coefficient, pour éviter toute confusion. Ex: C1 1,5",
        "- Les paramètres [Quantité] et [Coefficient] prennent la valeur 1 ",
        "  par défaut.",
        "- Le paramètre facultatif @D permet de spécifier une date d'exécution",
        "  autre que celle en cours, au moment de l'ajout sur la feuille de soins.",
        "- Le dépassement éventuel est affecté au premier acte de la cotation.",
        "- Lorsque la zone 'Montant dép.' est laissée vide le montant du ",
        "  dépassement affecté sera celui enregistré par défaut.",
    };
    QString texte;
    for (const char* ligne : kLignes)
        texte += QString::fromUtf8(ligne) + kSautLigne;
    return texte;
}
