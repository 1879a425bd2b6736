/*
 * Reads the host's parameter file into the care sheet in one forward pass and judges it on the
 * way. LireParametresFeuille builds a Lecture, whose lire first has ControlerParametresFeuille go
 * through the file by its path, then takes the lines in their fixed order and the tagged ones
 * last. The steps share the sheet: a refused value leaves a code in CodeChargement, which some
 * steps obey at once and others at the next checkpoint. ModeSecurisation steers the middle of the
 * pass and may change there, so the coverage code is read before the steps that depend on the
 * mode.
 */
#include "caresheet/ParametresFeuille.h"

#include "cards/CaissesAssurance.h"
#include "cards/DonneesCartes.h"
#include "cards/DroitsBeneficiaire.h"
#include "cards/NombresCarte.h"
#include "caresheet/ActivationFeuille.h"
#include "caresheet/ContexteVisite.h"
#include "caresheet/NombresFeuille.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "common/NomsNormalises.h"
#include "common/NumeroFacture.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Cles.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/CodesSituation.h"
#include "tariff/FeuilleSoins.h"

namespace {

// Pads to nine digits and cuts nothing: 12345 gives "000012345".
QString NeufChiffres(std::int64_t n) {
    return QString::number(n).rightJustified(9, u'0');
}

// A registration number of 13 characters followed by its right key.
bool NIRValide(const QString& numero) {
    // With exactly 15 characters, left(13) and right(2) cover the whole text without overlapping.
    // A number for which CleNIR gives no key is refused like one with a wrong key.
    if (numero.size() != 15) return false;
    const std::optional<QString> cle = CleNIR(numero.left(13));
    return cle && *cle == numero.right(2);
}

// "DDMMYYYY" as "DD/MM/YYYY" when it is a date; empty otherwise.
QString DateHuitChiffres(const QString& texte) {
    if (texte.size() != 8) return {};
    const QString d = texte.left(2) + u'/' + texte.mid(2, 2) + u'/' + texte.right(4);
    return LireDateTexte(d).isValid() ? d : QString();
}

// One reading of the file for one sheet. It holds references to the context and the sheet, so both
// must outlive it. The file position moves through ligne() alone, which ties the order of the
// methods to the order of the lines.
class Lecture {
public:
    // The command SFM selects the paper sheet, for which several checks below are passed over.
    // RepEchange is joined to the file name as it stands, so it has to end with its separator.
    Lecture(ContexteExecution& ctx, FeuilleSoins& f)
        : m_ctx(ctx), m_f(f), m_manuel(ctx.requete.CodeCommande == u"SFM"),
          m_fichier(ctx.requete.RepEchange + QStringLiteral("B_SFC.PAR")) {}

    bool lire();

private:
    // Each call uses up one line, wanted or not. A branch that ignores a value must still make the
    // call, or the fields after it would be read one line too early.
    QString ligne() {
        LireLigneParametre(m_fichier, m_lu);
        return m_lu.ValeurParametre;
    }
    // The last refusal wins, since each call overwrites the code. A call without a text leaves the
    // text of an earlier refusal in place.
    void code(std::int16_t c, const QString& libelle = {}) {
        m_f.CodeChargement = c;
        if (!libelle.isEmpty()) m_f.LibelleErreurChargement = libelle;
    }
    bool numeroFSE();
    void ligne3();
    bool lignes4a16();
    bool couverture();
    bool visite();
    void sansVorara();
    void mutuelle();
    void lignesMarquees();

    ContexteExecution& m_ctx;
    FeuilleSoins& m_f;
    const bool m_manuel; // the paper sheet's variant
    FichierLignes m_fichier;
    ParametreLu m_lu;
    QString m_ligne19;
};

// Settles the sheet's number in one of three ways: 0 for a paper sheet whatever the line says, a
// newly reserved number when the line is empty, or the host's own number after its checks. False
// stops the loading with the code already set.
bool Lecture::numeroFSE() {
    const QString valeur = ligne();
    if (m_manuel) {
        m_f.NumeroFSE = 0;
    } else if (valeur.isEmpty()) {
        db::Erreur echec;
        m_f.NumeroFSE =
            m_f.NumerotationPrefixee
                ? numerofacture::NouveauNoFacturePrefixe(m_ctx.bases, m_ctx.requete, m_ctx.horloge,
                                                         m_ctx.dialogues.get(), m_f.PrefixeNumeroFSE, &echec)
                : numerofacture::NouveauNoFacture(m_ctx.bases, m_ctx.requete, m_ctx.horloge,
                                                  m_ctx.dialogues.get(), &echec);
        // This path alone sets the flag; a number given by the host does not touch it.
        m_f.NumeroFSEReserve = m_f.NumeroFSE != 0;
        if (m_f.NumeroFSE == 0) {
            // A base that refused the reservation (a full disk…) is not a
            // range with no number left.
            if (echec.echec())
                code(98, QStringLiteral("N° de FSE non attribué : ") + echec.description.simplified());
            else
                code(98, m_f.NumerotationPrefixee
                             ? QStringLiteral("Aucun N° de FSE libre dans la plage préfixée ") +
                                   QString::number(m_f.PrefixeNumeroFSE).rightJustified(3, u'0')
                             : QStringLiteral("Aucun N° de FSE Disponible !"));
            return false;
        }
    } else {
        // The text is rounded before the range is tested: "12.5" gives 12, while "999999999.6"
        // gives 1000000000 and is refused. The range also makes the cast to 32 bits below
        // lossless.
        const std::int64_t n = EntierEnTete(valeur);
        if (n < 1 || n > 999999999) {
            code(99, QStringLiteral("N° de FSE ") + valeur);
            return false;
        }
        m_f.NumeroFSE = static_cast<std::int32_t>(n);
        const QString neuf = NeufChiffres(n);
        // The prefix is the first three of the nine digits: 12000345 is written "012000345", so
        // its prefix is 12.
        if (m_f.NumerotationPrefixee && neuf.left(3).toInt() != m_f.PrefixeNumeroFSE) {
            code(34);
            return false;
        }
        if (numerofacture::ExisteFSE(m_ctx.bases, m_ctx.horloge, m_ctx.dialogues.get(), neuf)) {
            code(2);
            EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("FSE N° ") + neuf);
            return false;
        }
    }
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("FSE N° ") + NeufChiffres(m_f.NumeroFSE));
    return true;
}

// "F,T,N,OOO,DDMMYYYY": each field after the first is taken only when the
// comma before it is there.
void Lecture::ligne3() {
    const QString v = ligne();
    m_f.IndicateurAlsaceMoselle = v.startsWith(u'O') ? QStringLiteral("O") : QStringLiteral("N");
    if (v.size() > 2) {
        // Commas are counted from the second character on, but the fields sit at fixed positions:
        // in "O,1,0,123,01022020" the two digits are at 2 and 4, the origin at 6 to 8 and the date
        // at 10 to 17. A field of another width shifts those after it, as nothing here splits at
        // the commas.
        const int virgules = static_cast<int>(v.mid(1).count(u','));
        // A character that is not a digit does not convert: the value stays.
        const auto chiffre = [&](qsizetype position, std::int16_t& cible) {
            const QChar c = position < v.size() ? v.at(position) : QChar();
            if (c >= u'0' && c <= u'9') cible = static_cast<std::int16_t>(c.unicode() - u'0');
        };
        if (virgules >= 1) chiffre(2, m_f.ModeTiersPayant);
        if (virgules >= 2) chiffre(4, m_f.NaturePieceJustificative);
        if (virgules >= 3) m_f.OriginePiece = v.mid(6, 3);
        if (virgules >= 4) m_f.DatePieceJustificative = v.mid(10, 8);
    }
    // These checks do not stop the reading; the code they leave is seen at the end of lignes4a16.
    // A value the line did not give is judged as the sheet already held it.
    if (m_f.ModeTiersPayant < 1 || m_f.ModeTiersPayant > 4) code(21);
    const std::int16_t nature = m_f.NaturePieceJustificative;
    if (nature != 0 && nature != 1 && nature != 2 && nature != 4 && nature != 9) code(22);
    if (!m_f.OriginePiece.isEmpty() && !EstNumerique(m_f.OriginePiece)) code(23);
    if (!m_f.DatePieceJustificative.isEmpty()) {
        // Read as a number written "00/00/0000", then as a date.
        const QString date =
            QString::number(EntierEnTete(m_f.DatePieceJustificative)).rightJustified(8, u'0');
        // The number lost its leading zeros and the padding restored them: "1022020" became
        // "01022020" and is cut here into "01/02/2020". At most eight characters were taken, so
        // the first piece has two digits.
        const QString texte =
            date.left(date.size() - 6) + u'/' + date.mid(date.size() - 6, 2) + u'/' + date.right(4);
        const QDate d = LireDateTexte(texte);
        if (d.isValid())
            m_f.DatePieceJustificative = FormatJJMMAAAA(d);
        else
            code(24);
    }
    // Done after the checks above, so a nature of 9 first passes as a valid code and only then
    // becomes 0 on a paper sheet.
    if (m_manuel) {
        m_f.Accident_DC_NON = true;
        m_f.Accident_DC_OUI = false;
        m_f.FlagAccidentDroitCommun = 0;
        if (m_f.NaturePieceJustificative == 9) m_f.NaturePieceJustificative = 0;
        if (parametres::LireParametreEntier(m_ctx.bases, CodeParametre::TiersPayantFeuillePapier) == 1)
            m_f.Bouton_tiersPayantActif = false;
    }
}

// Prescription to AMO centre. False when the reading stops.
bool Lecture::lignes4a16() {
    m_f.Ordonnance = ligne() == u"O" ? QStringLiteral("Oui") : QStringLiteral("Non");

    m_f.NumeroImmatriculation = ligne().toUpper();
    if (!m_manuel && !NIRValide(m_f.NumeroImmatriculation)) code(5);

    m_f.NumeroInterne = static_cast<std::int32_t>(EntierEnTeteBorne(ligne(), INT32_MIN, INT32_MAX));

    const QString nom = ligne();
    m_f.NomPatient = NormaliserSelonParametre(m_ctx.bases, nom);
    const QString prenom = ligne();
    m_f.PrenomPatient = NormaliserSelonParametre(m_ctx.bases, prenom);
    m_f.NomCompletPatient = m_f.NomPatient + u' ' + m_f.PrenomPatient;
    if (nom.isEmpty() || prenom.isEmpty()) code(99, QStringLiteral("Nom / prénom du patient"));

    QString naissance = ligne();
    // NormaliseDate works on the text itself, so the sheet takes the date after the call, in the
    // form it left, even when the state is a refusal.
    const std::int16_t etat = NormaliseDate(naissance, m_ctx.horloge);
    m_f.DateNaissancePatient = naissance;
    if (!m_manuel && etat == kDateNaissanceRefusee) code(99, QStringLiteral("date de naissance du patient"));

    m_f.RangGemellaire = static_cast<std::int16_t>(EntierEnTeteBorne(ligne(), INT16_MIN, INT16_MAX));
    if (!m_manuel && (m_f.RangGemellaire < 1 || m_f.RangGemellaire > 9))
        code(99, QStringLiteral("Rang gemellaire du patient"));

    m_f.QualiteBeneficiaire = static_cast<std::int16_t>(EntierEnTeteBorne(ligne(), INT16_MIN, INT16_MAX));
    // Stops at once, for a paper sheet as well, unlike the birth rank above.
    if (m_f.QualiteBeneficiaire < 0 || m_f.QualiteBeneficiaire > 9) {
        code(99, QStringLiteral("Qualité de bénéficiaire"));
        return false;
    }

    const QString referent = ligne().trimmed();
    m_f.ContratMedecinReferent = referent.left(1).toUpper() == u"O";
    m_f.Lab_MedRefVisible = m_f.ContratMedecinReferent;
    // "O70" gives the contract and a rate of 70, "O170" is brought down to 100, and "O" alone
    // gives a rate of 0.
    m_f.TauxSpecifie =
        static_cast<std::int16_t>(std::clamp<std::int64_t>(EntierEnTete(referent.mid(1)), 0, 100));

    m_f.CodeRegime = ligne();
    m_f.CodeRegimeAffiche = ligne();
    if (!m_manuel && m_f.CodeRegimeAffiche.isEmpty()) code(99, QStringLiteral("Code gestion du régime AMO"));
    m_f.CodeCaisse = ligne();
    m_f.CodeCentre = ligne();
    // Code 3 needs all three to read as 0: a regime of "01" with an empty office and centre
    // passes. They are read as numbers, so "00" and an empty text count alike.
    if (!m_manuel && EntierEnTete(m_f.CodeRegime) == 0 && EntierEnTete(m_f.CodeCaisse) == 0 &&
        EntierEnTete(m_f.CodeCentre) == 0)
        code(3);
    return m_f.CodeChargement == 0;
}

// Line 17. False when the reading stops.
bool Lecture::couverture() {
    // Read before the paper test, because a paper sheet has to use up the line too.
    QString valeur = ligne();
    if (m_manuel) {
        m_f.ModeSecurisation = 0;
        m_f.QuestionALDAPoser = true;
        m_f.CodeCouvertureSoins = QStringLiteral("00000");
        return true;
    }
    // In mode 2 an empty line is accepted and ends as "00000", which makes visite() go to the
    // stored context instead of returning early.
    if (m_f.ModeSecurisation == 2) {
        m_f.CodeCouvertureSoins = valeur;
    } else if (valeur.isEmpty()) {
        if (m_f.ModeSecurisation == 3) {
            code(99, QStringLiteral("Code couverture"));
            return false;
        }
        valeur = QStringLiteral("00000");
    }
    // Only mode 3 honours the leading S: "S1010" turns the sheet to mode 1 with "1010", padded to
    // "01010" at the end. In the other modes an S code is replaced by "00000".
    if (valeur.left(1).toUpper() == u"S") {
        if (m_f.ModeSecurisation == 3) {
            m_f.ModeSecurisation = 1;
            m_f.CodeCouvertureSoins = valeur.mid(1, 5);
        } else {
            m_f.CodeCouvertureSoins = QStringLiteral("00000");
        }
    } else {
        m_f.CodeCouvertureSoins = valeur;
        if (m_f.ModeSecurisation == 0) {
            m_f.QuestionALDAPoser = true;
            m_f.CodeCouvertureSoins = QStringLiteral("00000");
        }
    }
    // The mode is tested again because the S branch may have left mode 3.
    if (m_f.ModeSecurisation == 3 && !m_f.CodeCouvertureSoins.isEmpty() &&
        !EstNumerique(m_f.CodeCouvertureSoins)) {
        code(99, QStringLiteral("Code couverture"));
        return false;
    }
    m_f.CodeCouvertureSoins =
        QString::number(EntierEnTeteBorne(m_f.CodeCouvertureSoins, INT32_MIN, INT32_MAX))
            .rightJustified(5, u'0');
    return true;
}

// A visit sheet takes its rights from the billing context stored at the
// card reading, unless the card just read is the patient's and the host
// gave a coverage code. False when the reading stops.
bool Lecture::visite() {
    // Compares the 13 characters without the key. This early return does not set
    // ContexteVisiteCharge, so that flag does not make lignesMarquees pass over the values of a
    // NAT line.
    if (m_f.DerniereLectureCarte.left(13) == m_f.NumeroImmatriculation.left(13) &&
        EntierEnTete(m_f.CodeCouvertureSoins) != 0)
        return true;
    QString type;
    if (ChargerContexteFacturation(m_ctx, m_f.NumeroImmatriculation, m_f.QualiteBeneficiaire,
                                   m_f.RangGemellaire, m_f.DateNaissancePatient,
                                   type) != statut_contexte::Charge) {
        code(31);
        return false;
    }
    m_f.TypeContexte = type;
    DonneesCartes& cartes = Cartes(m_ctx);
    const auto& assure = cartes.AssureCarte.Champ;
    m_f.NumeroSerieCarteVorara = SupprimeZerosGauche(TexteCarte(assure[2]));
    const std::int16_t index = TROUVE_BENEFICIAIRE(m_f, cartes);
    // Index 0 means that no beneficiary was found; it is turned away here, before the index is
    // used on BeneficiaireCarte.
    if (index == 0) {
        code(32);
        return false;
    }
    if (type == u"LC" && cartes.BeneficiaireCarte[static_cast<std::size_t>(index)].CodeCouverture.isEmpty()) {
        code(36);
        return false;
    }
    const std::int64_t regime = NombreEnTete(TexteCarte(assure[6])).partieEntiere();
    const std::int64_t caisse = NombreEnTete(TexteCarte(assure[7])).partieEntiere();
    const std::int64_t centre = NombreEnTete(TexteCarte(assure[8])).partieEntiere();
    // Compared as numbers, so that "01" and "1" agree and no question is asked over mere padding.
    if (EntierEnTete(m_f.CodeRegime) != regime || EntierEnTete(m_f.CodeCaisse) != caisse ||
        EntierEnTete(m_f.CodeCentre) != centre) {
        const auto coordonnees = [](std::int64_t r, std::int64_t ca, std::int64_t ce) {
            return FormatZeros(r, 2) + u'-' + FormatZeros(ca, 3) + u'-' + FormatZeros(ce, 4);
        };
        const QString texte =
            QStringLiteral("Les coordonnées de l'AMO du bénéficiaire (") +
            coordonnees(EntierEnTete(m_f.CodeRegime), EntierEnTete(m_f.CodeCaisse),
                        EntierEnTete(m_f.CodeCentre)) +
            QStringLiteral(")\r\nsont différentes de celles trouvées dans le contexte de facturation (") +
            coordonnees(regime, caisse, centre) +
            QStringLiteral(
                ").\r\n\r\nContinuer en utilisant les coordonnées du contexte de facturation lu sur la "
                "carte Vorara ?");
        // Any answer but OK gives code 32, the one also used for a beneficiary not found, and
        // leaves the host's codes in the sheet.
        if (m_ctx.ihm().message({texte, QStringLiteral("Saisie de FSE visite"), dialogues::Icone::Question,
                                 dialogues::Boutons::OKAnnuler, 0}) != dialogues::Reponse::OK) {
            code(32);
            return false;
        }
        // The context's codes enter the sheet here, before lire looks up the recipient with them.
        m_f.CodeRegime = FormatZeros(regime, 2);
        m_f.CodeCaisse = FormatZeros(caisse, 3);
        m_f.CodeCentre = FormatZeros(centre, 4);
        m_f.CodeRegimeAffiche = TexteCarte(assure[9]);
    }
    m_f.CodeCouvertureSoins = CodeCouvertureDateSoins(cartes, m_ctx.requete, index);
    // Tells lignesMarquees to leave aside what a NAT line says.
    m_f.ContexteVisiteCharge = true;
    return true;
}

// A sheet secured without the Vorara card.
void Lecture::sansVorara() {
    const std::int16_t specialite = m_ctx.requete.SpecialitePS;
    if (!(specialite == 30 || (specialite >= 37 && specialite <= 40)) &&
        m_f.NumeroImmatriculation.mid(3, 2) != u"19") {
        code(27);
        return;
    }
    const auto regime = static_cast<std::int16_t>(EntierEnTeteBorne(m_f.CodeRegime, INT16_MIN, INT16_MAX));
    if (!ExisteCodeSituation(m_ctx.bases.BaseDico, m_ctx.ihm(), m_f.CodeCouvertureSoins, regime))
        code(99, QStringLiteral("Pseudo code situation ") + m_f.CodeCouvertureSoins +
                     QStringLiteral(" pour régime ") + m_f.CodeRegime);
    // Codes of care the Alsace-Moselle scheme covers.
    const std::int64_t c = EntierEnTete(m_f.CodeCouvertureSoins);
    if (m_f.IndicateurAlsaceMoselle == u"N" && ((c >= 1010 && c <= 1013) || (c >= 2006 && c <= 2009) ||
                                                c == 6006 || c == 6007 || c == 6017 || c == 6018))
        m_f.IndicateurAlsaceMoselle = QStringLiteral("O");
}

// Lines 19 to 22: the complementary insurer.
void Lecture::mutuelle() {
    m_ligne19 = ligne();
    m_f.LigneDroitsAMC = m_ligne19;
    const qsizetype arobase = m_ligne19.indexOf(u'@');
    const QString avant = arobase >= 0 ? m_ligne19.left(arobase) : m_ligne19;
    const QString apres = arobase >= 0 ? m_ligne19.mid(arobase + 1).trimmed().left(8).toUpper() : QString();
    // Rights hold unless one of the two parts starts with N: "O@" and an empty line both give
    // true, "O@N" gives false.
    m_f.DroitsAMCCarte = avant.left(1).toUpper() != u"N" && apres.left(1) != u"N";

    const QString v20 = ligne();
    if (!v20.isEmpty()) {
        m_f.NumeroAMC = MajusculesSansAccents(v20.left(8)).trimmed();
        // A number that comes out as ten zeros counts as no insurer: the field is emptied and the
        // flags set in the other branch stay as they were.
        if (NoAMCSur10(m_f.NumeroAMC) == u"0000000000") {
            m_f.NumeroAMC.clear();
        } else {
            m_f.TopMutualiste = false;
            m_f.OrganismeComplementaire = true;
            // An N in the first part can be overruled by ControlePrescriptionRegime for this
            // insurer; an N after the "@" cannot.
            if (!m_f.DroitsAMCCarte && !apres.startsWith(u'N'))
                m_f.DroitsAMCCarte = ControlePrescriptionRegime(
                    static_cast<std::int32_t>(EntierEnTeteBorne(m_f.CodeRegime, INT32_MIN, INT32_MAX)),
                    static_cast<std::int32_t>(EntierEnTeteBorne(m_f.CodeCaisse, INT32_MIN, INT32_MAX)),
                    static_cast<std::int32_t>(EntierEnTeteBorne(m_f.CodeCentre, INT32_MIN, INT32_MAX)),
                    m_f.QualiteBeneficiaire, m_f.DateNaissancePatient, m_f.NumeroAMC, m_ctx.horloge);
            // Has to follow the check above, as mode 3 is forced only when the rights hold in the
            // end.
            if ((EstCMUCaisse(m_f.NumeroAMC) || EstCMUAutreOrganisme(m_f.NumeroAMC)) && m_f.DroitsAMCCarte)
                m_f.ModeTiersPayant = 3;
        }
        // The ninth character counts even when the number was just emptied, and it reverses the
        // two flags set above: "12345678M" ends with TopMutualiste true and
        // OrganismeComplementaire false.
        if (v20.size() > 8 && (v20.at(8) == u'M' || v20.at(8) == u'R')) {
            m_f.TypeTopMutualiste = v20.at(8);
            m_f.TopMutualiste = true;
            m_f.OrganismeComplementaire = false;
        }
    }
    m_f.AMCTexteSaisi = m_f.NumeroAMC.isEmpty() ? QString() : NoAMCSur10(m_f.NumeroAMC);

    const std::int64_t contrat = EntierEnTeteBorne(ligne(), INT16_MIN, INT16_MAX);
    // A line that reads as 0 leaves the type as it was. Otherwise two characters at most are kept:
    // 123 gives "12".
    if (contrat != 0) m_f.TypeContratAMC = QString::number(contrat).left(2);
    const QString adherent = MajusculesSansAccents(ligne()).left(8).trimmed();
    if (!adherent.isEmpty() && adherent != u"00000000") {
        m_f.NumeroAdherentAMC = adherent;
        m_f.NumeroAdherentAMCLu = adherent;
    }
    // Kept last, since both the rights and the mode may change above: without rights, modes 3 and
    // 4 fall to 2.
    if (!m_f.DroitsAMCCarte && m_f.ModeTiersPayant > 2) m_f.ModeTiersPayant = 2;
}

// Takes lines until the reader reports the end of the file; an empty line matches no tag and does
// not stop the loop. The 22 positional lines must all have been read by then, or one of them would
// be taken for a tagged line.
void Lecture::lignesMarquees() {
    for (;;) {
        const QString valeur = ligne();
        if (m_lu.FinFichier) return;
        const QString etiquette = valeur.left(3).toUpper();
        QString reste = valeur.mid(3);
        QString f1, f2, f3;
        if (etiquette == u"ASS") {
            // The three calls share reste and rely on each one taking its field off the front, so
            // their order is the order of the fields.
            ExtraireChamp(reste, f1, QStringLiteral("@"));
            ExtraireChamp(reste, f2, QStringLiteral("@"));
            ExtraireChamp(reste, f3, QStringLiteral("@"));
            m_f.NomAssure = f1;
            m_f.PrenomAssure = f2;
            // A number with a wrong key is replaced by an empty text and sets no code.
            m_f.NumeroImmatriculationAssure = NIRValide(f3) ? f3 : QString();
        } else if (etiquette == u"DPR") {
            // Another length, or digits that form no date, leaves the prescription date already
            // held and refuses nothing.
            if (reste.size() == 8 && EstNumerique(reste)) {
                const QString date =
                    DateHuitChiffres(QString::number(EntierEnTete(reste)).rightJustified(8, u'0'));
                if (!date.isEmpty()) m_f.DatePrescriptionLue = date;
            }
        } else if (etiquette == u"REG") {
            // "REGCB@Carte@x" gives "CB", "Carte" and "X". Without a second "@" the label runs to
            // the end and the option is emptied; without a first one the line is ignored.
            const qsizetype p1 = reste.indexOf(u'@');
            if (p1 < 0) continue;
            const qsizetype p2 = reste.indexOf(u'@', p1 + 1);
            m_f.CodeReglementHote = reste.left(p1);
            m_f.LibelleReglementHote = p2 < 0 ? reste.mid(p1 + 1) : reste.mid(p1 + 1, p2 - p1 - 1);
            m_f.OptionReglement = p2 < 0 ? QString() : reste.mid(p2 + 1).toUpper();
        } else if (etiquette == u"MED") {
            if (m_ctx.requete.CategoriePS != u"AM") continue;
            const qsizetype p1 = reste.indexOf(u'@');
            if (p1 < 0) continue;
            m_f.NoIdentifPrescripteurHote = reste.left(p1);
            // With a single "@" only the identifier is taken, and the name and speciality keep
            // what they held.
            const qsizetype p2 = reste.indexOf(u'@', p1 + 1);
            if (p2 >= 0) {
                m_f.NomPrescripteurHote = reste.mid(p1 + 1, p2 - p1 - 1);
                const QString specialite = reste.mid(p2 + 1);
                m_f.SpecialitePrescripteurHote =
                    EstNumerique(specialite)
                        ? static_cast<std::int32_t>(EntierEnTeteBorne(specialite, INT32_MIN, INT32_MAX))
                        : 0;
            }
        } else if (etiquette == u"RGL") {
            // A rule too large for its field does not convert: the rule stays.
            const std::int64_t regle = EntierEnTete(reste);
            // "RGL" with nothing after it reads as 0 and so sets the rule to 0.
            if (regle >= INT16_MIN && regle <= INT16_MAX) m_f.RegleAMC = static_cast<std::int16_t>(regle);
        } else if (etiquette == u"NAT") {
            // Cleared before the context test, so a visit whose context was loaded ends with these
            // three empty, and a second NAT line keeps nothing of the first.
            m_f.NatureAssuranceLue = 0;
            m_f.DateNatureLue.clear();
            m_f.NumeroATLu.clear();
            if (m_f.ContexteVisiteCharge) continue;
            ExtraireChamp(reste, f1, QStringLiteral("@"));
            ExtraireChamp(reste, f2, QStringLiteral("@"));
            ExtraireChamp(reste, f3, QStringLiteral("@"));
            const QString nature = f1.trimmed().toUpper();
            m_f.NatureAssuranceLue = nature == u"AT" ? 1 : nature == u"MA" ? 2 : 0;
            m_f.DateNatureLue = DateHuitChiffres(f2.trimmed());
            if (!f3.isEmpty()) {
                // Only state 2 keeps the number. Another state shows a message and leaves the
                // field empty, but the loading goes on without a code.
                if (EtatCleNumeroIdentification(f3) == 2)
                    m_f.NumeroATLu = f3;
                else
                    m_ctx.ihm().information(
                        QStringLiteral("Le No AT (") + f3 +
                            QStringLiteral(") issu du contexte de Facturation TLA est invalide !"),
                        QStringLiteral("Attention"), dialogues::Icone::Critique);
            }
        }
    }
}

bool Lecture::lire() {
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("Lecture fichier B_SFC.PAR"));
    if (!m_fichier.estOuvert()) {
        code(26);
        return false;
    }
    // Refused whole before a number is taken for it.
    if (const auto refus =
            ControlerParametresFeuille(m_ctx.requete.RepEchange + QStringLiteral("B_SFC.PAR"))) {
        EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("B_SFC.PAR refusé : ") + *refus);
        code(99, *refus);
        return false;
    }
    // From here on a number may have been reserved, so a later false can leave NumeroFSEReserve
    // set in the sheet.
    if (!numeroFSE()) return false;
    m_f.CotationPrecodee = ligne();
    ligne3();
    if (!lignes4a16()) return false;
    if (!couverture()) return false;
    // Tested after couverture, which may have turned mode 3 into mode 1.
    if (m_f.ModeSecurisation == 3)
        ChargerPeriodesAMC(m_ctx, m_f.NumeroImmatriculation, m_f.QualiteBeneficiaire, m_f.RangGemellaire,
                           m_f.DateNaissancePatient);
    if (m_f.ModeSecurisation == 2 && !visite()) return false;
    QString destinataire, centreInfo;
    // Needs the final regime, office and centre, so it follows visite(), which may replace them.
    // On a paper sheet a recipient not found is no refusal.
    if (!RechercheDestinataire(m_ctx, m_f.CodeRegime, m_f.CodeCaisse, m_f.CodeCentre, destinataire,
                               centreInfo) &&
        !m_manuel)
        code(6);
    if (m_f.CodeChargement != 0) return false;
    if (m_f.ModeSecurisation == 1) {
        sansVorara();
        if (m_f.CodeChargement == 27) return false;
    }
    m_f.TypeFSE = 0;
    if (EstModeTestFSE(m_ctx.requete)) {
        m_f.TypeFSE = 2;
        m_f.Ent_feuille[5] = QStringLiteral("FSE de test");
    }
    m_f.TypeIdentification = ligne().toUpper();
    // A paper sheet with another type falls back to "A". Other sheets get a code, which the test
    // below turns into a stop, as it does a code 99 left by sansVorara.
    if (m_f.TypeIdentification != u"A" && m_f.TypeIdentification != u"B") {
        if (m_manuel)
            m_f.TypeIdentification = QStringLiteral("A");
        else
            code(99, QStringLiteral("Type d'identification du No d'immatriculation"));
    }
    if (m_f.CodeChargement != 0) return false;
    VERIFICATION_CODE_COUVERTURE(m_ctx, m_f);
    mutuelle();
    lignesMarquees();
    EcrireTrace(m_ctx.requete, m_ctx.horloge, QStringLiteral("Fin lecture fichier B_SFC.PAR"));
    return true;
}

} // namespace

namespace {

// The pending values of the pre-coded cotation an act takes, as its
// interpretation reads them: a value that cannot be billed is named.
std::optional<QString> ControlerCotation(const QString& cotation) {
    // Tags that are neither an act nor a value judged here. A tag found neither in this list nor
    // among QT, CF and DT counts as an act.
    static const QStringList kAutresTags = QStringLiteral("RA EP ST FT DP DE DF D2 GR NR EX DN").split(u' ');
    QString texte = cotation;
    // Closes the last element, since an element is judged only when its "@" arrives.
    if (!texte.endsWith(u'@')) texte += u'@';
    int actes = 0;
    // The element that set a pending value no act can bill.
    std::optional<QString> quantite, coefficient, date;
    QString element;
    for (const QChar c : texte) {
        if (c != u'@') {
            element += c;
            continue;
        }
        const QString tag = element.left(2).toUpper();
        // Gives a copy of the element to be named in the message, or nothing when the value is
        // good, so a good value wipes out an earlier bad one: "QT0@QT2@AMI3" passes, while
        // "QT0@AMI3" is refused with "QT0" named.
        const auto refuse = [&element](bool refuser) {
            return refuser ? std::optional<QString>(element) : std::nullopt;
        };
        if (tag == u"QT") {
            // Written as "not above 0" so that 0, a negative value and a text with no number,
            // which reads as 0, are refused together. 0.0000004 rounds to 0 at six decimals and is
            // refused too.
            quantite = refuse(!(TauxEnTete(element.mid(2)) > Taux()));
        } else if (tag == u"CF") {
            // What stands before "/2" is judged: in "CF1/2" the mark is at 3, so mid(2, 1) gives
            // "1". "CF/2" leaves an empty text and is refused.
            const qsizetype demi = element.indexOf(QStringLiteral("/2"));
            coefficient =
                refuse(!(TauxEnTete(demi >= 0 ? element.mid(2, demi - 2) : element.mid(2)) > Taux()));
        } else if (tag == u"DT") {
            // Kept for the following acts, as the date itself.
            const QString jour = element.mid(2).left(8);
            // "DT01022020" is tried as "01/02/2020"; characters past the eighth of the date are
            // left aside.
            date =
                refuse(jour.size() != 8 ||
                       !LireDateTexte(jour.left(2) + u'/' + jour.mid(2, 2) + u'/' + jour.right(4)).isValid());
        } else if (!kAutresTags.contains(tag)) {
            // The count comes first: act 201 is refused for the number of acts before its pending
            // values are looked at.
            if (++actes > kActesFeuilleMax)
                return QStringLiteral("cotation pré-codée : La feuille comporte trop d'actes (%1 au plus)")
                    .arg(kActesFeuilleMax);
            if (quantite)
                return QStringLiteral("quantité nulle ou illisible ") + *quantite +
                       QStringLiteral(" dans la cotation pré-codée");
            if (coefficient)
                return QStringLiteral("coefficient nul ou illisible ") + *coefficient +
                       QStringLiteral(" dans la cotation pré-codée");
            if (date)
                return QStringLiteral("date d'exécution invalide ") + *date +
                       QStringLiteral(" dans la cotation pré-codée");
        }
        element.clear();
    }
    // A bad value with no act after it ends here unreported, as no act takes it.
    return std::nullopt;
}

} // namespace

// Returns the first trouble met, or nothing when the file is fit. It reads the file by itself and
// changes nothing in the sheet; lire stores the text as the label of code 99.
std::optional<QString> ControlerParametresFeuille(const QString& chemin) {
    // Cut into lines as the reading cuts them (a CR alone ends a line too):
    // the line checked as the cotation is the one read as the cotation.
    const std::optional<QStringList> lues = LireLignesBornees(chemin);
    if (!lues) return QStringLiteral("fichier B_SFC.PAR illisible ou trop volumineux");
    const QStringList& lignes = *lues;
    if (lignes.size() > kLignesParametresFeuilleMax)
        return QStringLiteral("B_SFC.PAR de plus de %1 lignes").arg(kLignesParametresFeuilleMax);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const qsizetype max = i == 1 ? kLongueurCotationMax : kLongueurLigneMax;
        if (lignes.at(i).size() > max)
            return QStringLiteral("ligne %1 de B_SFC.PAR de plus de %2 caractères").arg(i + 1).arg(max);
    }
    if (lignes.size() < 2) return std::nullopt;
    // Line 2 as a parameter line reads it: the text before ";", trimmed, and
    // the leading "@" passed over.
    QString cotation = lignes.at(1);
    // " @@AMI3 ;note" is cut to " @@AMI3 ", trimmed to "@@AMI3", and "AMI3" is what gets judged.
    if (const qsizetype p = cotation.indexOf(u';'); p >= 0) cotation.truncate(p);
    cotation = cotation.trimmed();
    qsizetype debut = 0;
    while (debut < cotation.size() && cotation.at(debut) == u'@')
        ++debut;
    cotation = cotation.mid(debut);
    if (cotation.trimmed().isEmpty()) return std::nullopt;
    return ControlerCotation(cotation);
}

// The reader lives for this call only; what it learned stays in feuille, including the code when
// the result is false.
bool LireParametresFeuille(ContexteExecution& ctx, FeuilleSoins& feuille) {
    Lecture lecture(ctx, feuille);
    return lecture.lire();
}
