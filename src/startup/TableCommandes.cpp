#include "startup/CompatibiliteDictionnaire.h"
#include "startup/Demarrage.h"

#include <array>

namespace {

// The commands whose handler is a window or a procedure of another
// subsystem, called with nothing set before it but the main-command mark.
struct LigneTable {
    const char* code;
    const char* gestionnaire;
    bool principale;
    const char* fichierReponse; // nullptr: the handler writes no answer file
};

constexpr std::array<LigneTable, 26> kTable = {{
    {"APP", "F_VIT_APP", true, nullptr},
    {"RGM", "GestionRegimes", true, nullptr},
    {"GPR", "F_VIT_PRS", true, nullptr},
    {"UT2", "F_VIT_UT2", false, "B_UT2.REP"},
    {"NOE", "M_VIT_NO", true, "B_NOE.REP"},
    {"PMT", "M_VIT_TP", true, nullptr},
    {"EBR", "EditionBordereauRSP", false, nullptr},
    {"TLA", "FrmTLA", false, "B_TLA.REP"},
    {"ACT", "M_CODACT", true, nullptr},
    {"TEL", "M_VIT_TL", true, "B_TEL.REP"},
    {"CFG", "M_VIT_CFG", true, nullptr},
    {"RAZ", "RemiseAZeroBase", false, nullptr},
    {"VID", "ExportTablesReference", false, nullptr},
    {"INI", "ImportParametresINI", false, "B_INI.REP"},
    {"FER", "F_VIT_FE", true, nullptr},
    {"CBR", "EcrireReponseCBR", false, "B_CBR.REP"},
    {"SIT", "ChoixCodeSituation", false, "B_SIT.REP"},
    {"LDH", "EcrireReponseLDH", false, "B_LDH.REP"},
    {"CTD", "MAJ_Organisme", true, nullptr},
    {"MUT", "EditionReglesAMC", true, nullptr},
    {"RCH", "RechercheDossier", true, "B_RCH.REP"},
    {"XPA", "ExportActesSpecialite", false, "B_XPA.REP"},
    {"LAB", "FonctionObsolete", false, nullptr},
    {"LAF", "FonctionObsolete", false, nullptr},
    {"PPT", "FonctionObsolete", false, nullptr},
    {"CTR", "FonctionObsolete", false, nullptr},
}};

AppelGestionnaire appel(const char* nom, const char* fichierReponse = nullptr) {
    return {QString::fromLatin1(nom), fichierReponse ? QString::fromLatin1(fichierReponse) : QString()};
}

// XMD's network kinds, in the order of the normalised types 9 to 17.
constexpr std::array<std::int32_t, 9> kReseaux = {0, 2, 3, 4, 5, 6, 7, 9, 10};

bool typeTransmissionRenseigne(std::int16_t type) {
    return type >= 9 && type <= 17;
}

void transmission(ContexteExecution& contexte, ServicesDemarrage& s) {
    EtatRequete& r = contexte.requete;
    r.CommandeTraitee = true;
    if (typeTransmissionRenseigne(r.TypeTransmissionParam)) {
        r.TypeTransmission = kReseaux.at(static_cast<std::size_t>(r.TypeTransmissionParam - 9));
    } else {
        contexte.ihm().information(QStringLiteral("Le Type de Transmission n'est pas renseigné."),
                                   QStringLiteral("Attention"), dialogues::Icone::Critique);
        s.ecrireTrace(QStringLiteral("Erreur : Type de Transmission non renseigné."));
    }
    s.gestionnaire(appel("M_VIT_TRANSMISSION", "B_XMD.REP"));
    if (typeTransmissionRenseigne(r.TypeTransmissionParam)) {
        r.CodeCommande = QStringLiteral("NOE");
        s.ecrireTrace(QStringLiteral("Branchement sur la commande NOE"));
        s.gestionnaire(appel("M_VIT_NO", "B_NOE.REP"));
    }
}

// "01032004" → "01/03/2004": the leading digits read as a number, written on
// eight digits (a shorter number is padded with zeros on the left).
QString dateReferenceDepuisArgument(const QString& argument) {
    qsizetype i = 0;
    while (i < argument.size() && argument.at(i) == u' ')
        ++i;
    qint64 nombre = 0;
    while (i < argument.size() && argument.at(i) >= u'0' && argument.at(i) <= u'9')
        nombre = nombre * 10 + (argument.at(i++).unicode() - u'0');
    const QString chiffres = QStringLiteral("%1").arg(nombre, 8, 10, QLatin1Char('0'));
    return chiffres.left(chiffres.size() - 6) + u'/' + chiffres.mid(chiffres.size() - 6, 2) + u'/' +
           chiffres.right(4);
}

void lectureCarteVorara(ContexteExecution& contexte, ServicesDemarrage& s, const QString& partieCommande) {
    EtatRequete& r = contexte.requete;
    r.OptionDVBit0 = (r.OptionCommande & 1) != 0;
    r.OptionDVBit1 = (r.OptionCommande & 2) != 0;
    if (partieCommande.trimmed().size() == 3)
        r.DateReferenceDroits = contexte.horloge.aujourdhui().toString(QStringLiteral("dd/MM/yyyy"));
    else
        r.DateReferenceDroits = dateReferenceDepuisArgument(partieCommande.mid(3, 8));
    // With bit 0 the window reads the card while it loads and is never shown:
    // the window owns that choice.
    s.gestionnaire(
        {QStringLiteral("F_VIT_DebLect"), QStringLiteral("B_") + r.CodeCommande + QStringLiteral(".REP")});
}

void paiementCarte(ContexteExecution& contexte, ServicesDemarrage& s) {
    EtatRequete& r = contexte.requete;
    r.CommandeTraitee = true;
    Montant montant;
    std::int32_t monnaie = 0;
    bool saisieMontant = false;
    s.lireParamsPCB(montant, monnaie, saisieMontant);
    if (montant.estNul()) {
        saisieMontant = true;
        monnaie = s.monnaieCourante();
    }
    Montant total = montant;
    if (s.paiementCarteBancaire(montant, total, monnaie, saisieMontant) == -1) {
        const QString texte = QStringLiteral("Paiement par Carte Bancaire, non paramétré.");
        contexte.ihm().information(texte, kTitreProgramme, dialogues::Icone::Aucune);
        s.ecrireTrace(texte);
    }
}

} // namespace

void ExecuterCommande(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat) {
    EtatRequete& r = contexte.requete;

    // First lookup: the lot formatting and its chain into the transmission.
    if (r.CodeCommande == u"CFL" || r.CodeCommande == u"CHN") {
        r.CommandeTraitee = true;
        s.gestionnaire(appel("M_VIT_CL", "B_CFL.REP"));
        r.CodeCommande = (r.CodeCommande == u"CHN" || s.nbFichiersPrets() != 0) ? QStringLiteral("XMD")
                                                                                : QStringLiteral("000");
    }

    const QString& code = r.CodeCommande;
    if (code == u"000") return;
    if (code == u"XMD") return transmission(contexte, s);
    if (code == u"TAB" || code == u"UTI") {
        r.CommandeTraitee = r.OptionCommande == 0;
        AppelGestionnaire a = appel("VISU_FSE");
        a.lectureSeule = r.OptionCommande != 0;
        return s.gestionnaire(a);
    }
    if (code == u"SFC" || code == u"SFI" || code == u"SFV") {
        r.CommandeTraitee = true;
        r.CarteVoraraPresente = code != u"SFI";
        return s.gestionnaire(
            {QStringLiteral("FSOINS"), QStringLiteral("B_") + code + QStringLiteral(".REP")});
    }
    if (code == u"PAR") {
        r.CommandeTraitee = true;
        // Only a warning here: the settings open whatever the dictionary.
        VerifCompatibiliteDictionnaire(contexte, s);
        return s.gestionnaire(appel("M_VITALP"));
    }
    if (code == u"DVF" || code == u"DVB")
        return lectureCarteVorara(contexte, s, etat.commande.partieCommande);
    if (code == u"LPS") {
        r.CodePorteurCPS.clear();
        if (r.OptionCommande != 0) {
            s.gestionnaire(appel("F_VIT_MPASSE", "B_LPS.REP"));
            if (r.CodePorteurCPS.isEmpty()) return;
        }
        return s.gestionnaire(appel("LECT_PS", "B_LPS.REP"));
    }
    if (code == u"MED") {
        r.CommandeTraitee = true;
        if (r.OptionCommande == 0) return s.gestionnaire(appel("IdentitePS", "B_VIT.REP"));
        if (!s.parametrageSansCarte()) return;
        r.CodeCommande = QStringLiteral("PAR");
        return s.gestionnaire(appel("M_VITALP"));
    }
    if (code == u"IOP") {
        r.CommandeTraitee = true;
        r.AfficherOngletIdent = r.OptionCommande != 0;
        return s.gestionnaire(appel("Ident", "B_IOP.REP"));
    }
    if (code == u"PCB") return paiementCarte(contexte, s);
    if (code == u"EDH") {
        AppelGestionnaire a = appel("MAJ_DateHeureLecteur", "B_EDH.REP");
        a.argument = etat.commande.partieCommande.mid(3);
        return s.gestionnaire(a);
    }
    for (const LigneTable& ligne : kTable) {
        if (code != QLatin1String(ligne.code)) continue;
        if (ligne.principale) r.CommandeTraitee = true;
        return s.gestionnaire(appel(ligne.gestionnaire, ligne.fichierReponse));
    }

    contexte.ihm().information(QStringLiteral("Fonction «") + code + QStringLiteral("» non supportée."),
                               kTitreProgramme, dialogues::Icone::Aucune);
}
