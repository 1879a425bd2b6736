#include "startup/TableCommandes.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/Gestionnaires.h"
#include "startup/CompatibiliteDictionnaire.h"
#include "startup/Demarrage.h"
#include "startup/Entree.h"
#include "validation/PublicationFSE.h"

#include <QSet>
#include <array>
#include <optional>

namespace {

using P = Principale;
using M = Moment;

void formatageLots(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void transmission(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void tableauDeBord(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void feuilleDeSoins(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void parametrage(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void lectureCarteVorara(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void lectureCPS(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void identitePS(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void identification(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void paiementCarte(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void dateHeureLecteur(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void version(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);
void aPropos(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&, const LigneTable&);

// In the order of the old dispatcher's tests. Each row's handler is the
// name it is registered under.
constexpr std::array kTable = {
    // code, handler, main, answer file, moment, handler of "#n", steps
    LigneTable{"MNT", "F_REP_COMP", P::Non, nullptr, M::AvantBases},
    LigneTable{"LIB", "ArreterServeurGALSS", P::Non, nullptr, M::AvantBases},
    LigneTable{"LPN", "LECT_CPS", P::Non, "B_LPN.REP", M::DicoSeul, "F_VIT_MPASSE", lectureCPS},
    LigneTable{"VER", nullptr, P::Non, "B_VER.REP", M::AvantControles, nullptr, version},
    LigneTable{"", nullptr, P::Non, nullptr, M::AvantControles, nullptr, aPropos},
    LigneTable{"CFL", "M_VIT_CL", P::Oui, "B_CFL.REP", M::Normal, nullptr, formatageLots},
    LigneTable{"CHN", "M_VIT_CL", P::Oui, "B_CFL.REP", M::Normal, nullptr, formatageLots},
    LigneTable{"XMD", "M_VIT_TRANSMISSION", P::Oui, "B_XMD.REP", M::Normal, nullptr, transmission},
    LigneTable{"APP", "F_VIT_APP", P::Oui, nullptr},
    LigneTable{"RGM", "GestionRegimes", P::Oui, nullptr},
    LigneTable{"GPR", "F_VIT_PRS", P::Oui, nullptr},
    LigneTable{"TAB", "VISU_FSE", P::SansOption, nullptr, M::Normal, nullptr, tableauDeBord},
    LigneTable{"UTI", "VISU_FSE", P::SansOption, nullptr, M::Normal, nullptr, tableauDeBord},
    LigneTable{"UT2", "F_VIT_UT2", P::Non, "B_UT2.REP"},
    LigneTable{"NOE", "M_VIT_NO", P::Oui, "B_NOE.REP"},
    LigneTable{"PMT", "M_VIT_TP", P::Oui, nullptr},
    LigneTable{"EBR", "EditionBordereauRSP", P::Non, nullptr},
    LigneTable{"SFC", "FSOINS", P::Oui, "B_SFC.REP", M::Normal, nullptr, feuilleDeSoins},
    LigneTable{"SFI", "FSOINS", P::Oui, "B_SFI.REP", M::Normal, nullptr, feuilleDeSoins},
    LigneTable{"SFV", "FSOINS", P::Oui, "B_SFV.REP", M::Normal, nullptr, feuilleDeSoins},
    LigneTable{"TLA", "FrmTLA", P::Non, "B_TLA.REP"},
    LigneTable{"ACT", "M_CODACT", P::Oui, nullptr},
    LigneTable{"TEL", "M_VIT_TL", P::Oui, "B_TEL.REP"},
    LigneTable{"CFG", "M_VIT_CFG", P::Oui, nullptr},
    LigneTable{"PAR", "M_VORARAP", P::Oui, nullptr, M::Normal, nullptr, parametrage},
    LigneTable{"DVF", "F_VIT_DebLect", P::Non, "B_DVF.REP", M::Normal, nullptr, lectureCarteVorara},
    LigneTable{"DVB", "F_VIT_DebLect", P::Non, "B_DVB.REP", M::Normal, nullptr, lectureCarteVorara},
    LigneTable{"LPS", "LECT_PS", P::Non, "B_LPS.REP", M::Normal, "F_VIT_MPASSE", lectureCPS},
    LigneTable{"RAZ", "RemiseAZeroBase", P::Non, nullptr},
    LigneTable{"MED", "IdentitePS", P::Oui, "B_VIT.REP", M::Normal, "ParametrageSansCarte", identitePS},
    LigneTable{"VID", "ExportTablesReference", P::Non, nullptr},
    LigneTable{"INI", "ImportParametresINI", P::Non, "B_INI.REP"},
    LigneTable{"FER", "F_VIT_FE", P::Oui, nullptr},
    LigneTable{"IOP", "Ident", P::Oui, "B_IOP.REP", M::Normal, nullptr, identification},
    LigneTable{"CBR", "EcrireReponseCBR", P::Non, "B_CBR.REP"},
    LigneTable{"PCB", "PaiementCarteBancaire", P::Oui, "B_PCB.REP", M::Normal, nullptr, paiementCarte},
    LigneTable{"SIT", "ChoixCodeSituation", P::Non, "B_SIT.REP"},
    LigneTable{"LDH", "EcrireReponseLDH", P::Non, "B_LDH.REP"},
    LigneTable{"EDH", "MAJ_DateHeureLecteur", P::Non, "B_EDH.REP", M::Normal, nullptr, dateHeureLecteur},
    LigneTable{"CTD", "MAJ_Organisme", P::Oui, nullptr},
    LigneTable{"MUT", "EditionReglesAMC", P::Oui, nullptr},
    LigneTable{"RCH", "RechercheDossier", P::Oui, "B_RCH.REP"},
    LigneTable{"XPA", "ExportActesSpecialite", P::Non, "B_XPA.REP"},
    LigneTable{"LAB", "FonctionObsolete", P::Non, nullptr},
    LigneTable{"LAF", "FonctionObsolete", P::Non, nullptr},
    LigneTable{"PPT", "FonctionObsolete", P::Non, nullptr},
    LigneTable{"CTR", "FonctionObsolete", P::Non, nullptr},
};

// The console's entries, in the order of their buttons.
constexpr std::array kEssais = {
    // caption, then the row: code, handler, main, answer file
    EntreeEssai{"Bordereaux de remise en banque", LigneTable{"BRM", "BordRemise", P::Non, nullptr}},
    EntreeEssai{"Validation de paiement", LigneTable{"FSP", "EssaiValidPmts", P::Non, nullptr}},
    EntreeEssai{"Import des centres payeurs", LigneTable{"PRO", "ImporterCentresPayeurs", P::Non, nullptr}},
    EntreeEssai{"Règlement des impayés (mode CTA)", LigneTable{"CTA", "EssaiCTA", P::Non, nullptr}},
    EntreeEssai{"Affectation d'un paiement RSP", LigneTable{"RSP", "EssaiAffecteRSP", P::Non, nullptr}},
    // "#1": one payment by bank transfer.
    EntreeEssai{"Saisie de paiements en série", LigneTable{"FAC", "EssaiSerieDePmts", P::Non, nullptr}},
    // "#1" (the console's "Avec option #1") opens the history read-only.
    EntreeEssai{"Historique des paiements",
                LigneTable{"HPT", "HIST_PMT", P::Non, nullptr, M::Normal, nullptr, tableauDeBord}},
    EntreeEssai{"Journal des recettes", LigneTable{"JNR", "jnlRecettes", P::Non, nullptr}},
    EntreeEssai{"Tiers payants non réglés", LigneTable{"VIR", "POINTAGE_TP", P::Non, nullptr}},
    EntreeEssai{"Statistiques", LigneTable{"STA", "STAT_PMT", P::Non, nullptr}},
};

QString nom(const char* texte) {
    return texte ? QString::fromLatin1(texte) : QString();
}

AppelGestionnaire appel(const LigneTable& ligne, const char* gestionnaire) {
    return {nom(gestionnaire), nom(ligne.fichierReponse)};
}

int appeler(ContexteExecution& contexte, ServicesDemarrage& s, const LigneTable& ligne,
            const char* gestionnaire) {
    return AppelerGestionnaire(contexte, s, ligne, appel(ligne, gestionnaire));
}

// Goes on with the row of CodeCommande as a chain rewrote it.
void suite(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat) {
    if (const LigneTable* ligne = TrouverCommande(contexte.requete.CodeCommande))
        ExecuterLigne(contexte, s, etat, *ligne);
}

// After the lot formatting, CHN always goes on to the transmission, CFL
// only when files were made; otherwise the run ends on "000", a value of
// the chain alone: no row holds it, so that a host sending it is refused
// as for any code the table does not hold.
void formatageLots(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat,
                   const LigneTable& ligne) {
    EtatRequete& r = contexte.requete;
    // The handler's status is the number of files it made ready.
    s.noterFichiersPrets(appeler(contexte, s, ligne, ligne.gestionnaire));
    const bool chaine = r.CodeCommande == u"CHN";
    r.CodeCommande = (chaine || s.nbFichiersPrets() != 0) ? QStringLiteral("XMD") : QStringLiteral("000");
    const std::optional<QString> statut = r.StatutReponse;
    const bool ecrite = r.ReponseEcrite;
    suite(contexte, s, etat);
    // CFL's exit code says what B_CFL.REP says: the transmission it goes
    // on to answers in B_XMD.REP. CHN, the chain itself, ends on the
    // transmission's.
    if (!chaine) {
        r.StatutReponse = statut;
        r.ReponseEcrite = ecrite;
    }
}

// XMD's network kinds, in the order of the normalised types 9 to 17.
constexpr std::array<std::int32_t, 9> kReseaux = {0, 2, 3, 4, 5, 6, 7, 9, 10};

bool typeTransmissionRenseigne(std::int16_t type) {
    return type >= 9 && type <= 17;
}

void transmission(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat,
                  const LigneTable& ligne) {
    EtatRequete& r = contexte.requete;
    if (typeTransmissionRenseigne(r.TypeTransmissionParam)) {
        r.TypeTransmission = kReseaux.at(static_cast<std::size_t>(r.TypeTransmissionParam - 9));
    } else {
        contexte.ihm().information(QStringLiteral("Le Type de Transmission n'est pas renseigné."),
                                   QStringLiteral("Attention"), dialogues::Icone::Critique);
        s.ecrireTrace(QStringLiteral("Erreur : Type de Transmission non renseigné."));
    }
    appeler(contexte, s, ligne, ligne.gestionnaire);
    if (typeTransmissionRenseigne(r.TypeTransmissionParam)) {
        // The transmission's stamps are committed: its answer is handed
        // over now, so that a run stopped in the returns processing never
        // leaves the host "non effectuée" for files that went.
        s.publierReponsesDifferees();
        const std::optional<QString> statut = r.StatutReponse;
        const bool ecrite = r.ReponseEcrite;
        r.CodeCommande = QStringLiteral("NOE");
        s.ecrireTrace(QStringLiteral("Branchement sur la commande NOE"));
        suite(contexte, s, etat);
        // NOE ending normally does not hide a failed transmission from the
        // run's exit code.
        if (statut && (!ecrite || ReponseEnEchec(*statut))) {
            r.StatutReponse = statut;
            r.ReponseEcrite = ecrite;
        }
    }
}

void tableauDeBord(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur&,
                   const LigneTable& ligne) {
    AppelGestionnaire a = appel(ligne, ligne.gestionnaire);
    a.lectureSeule = contexte.requete.OptionCommande != 0;
    AppelerGestionnaire(contexte, s, ligne, a);
}

void feuilleDeSoins(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur&,
                    const LigneTable& ligne) {
    contexte.requete.CarteVoraraPresente = contexte.requete.CodeCommande != u"SFI";
    // A sheet a killed run stored is answered first; when it is this run's
    // own sheet (the host trying again), it is not made a second time.
    if (ReprendrePublications(contexte)) return;
    appeler(contexte, s, ligne, ligne.gestionnaire);
}

void parametrage(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur&,
                 const LigneTable& ligne) {
    // Only a warning here: the settings open whatever the dictionary.
    VerifCompatibiliteDictionnaire(contexte.requete, contexte.ihm(), s);
    appeler(contexte, s, ligne, ligne.gestionnaire);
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

// With bit 0 the handler reads the card while its window loads and never
// shows it: the handler owns that choice.
void lectureCarteVorara(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat,
                        const LigneTable& ligne) {
    EtatRequete& r = contexte.requete;
    r.OptionDVBit0 = (r.OptionCommande & 1) != 0;
    r.OptionDVBit1 = (r.OptionCommande & 2) != 0;
    const QString& partieCommande = etat.commande.partieCommande;
    if (partieCommande.trimmed().size() == 3)
        r.DateReferenceDroits = contexte.horloge.aujourdhui().toString(QStringLiteral("dd/MM/yyyy"));
    else
        r.DateReferenceDroits = dateReferenceDepuisArgument(partieCommande.mid(3, 8));
    appeler(contexte, s, ligne, ligne.gestionnaire);
}

// LPS and LPN: with "#n" the holder's code is asked first, and a cancelled
// entry reads no card and answers nothing.
void lectureCPS(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur&,
                const LigneTable& ligne) {
    EtatRequete& r = contexte.requete;
    r.CodePorteurCPS.clear();
    if (r.OptionCommande != 0) {
        appeler(contexte, s, ligne, ligne.avecOption);
        if (r.CodePorteurCPS.isEmpty()) return;
    }
    appeler(contexte, s, ligne, ligne.gestionnaire);
}

// MED: the professional without card, or with "#n" the set-up without card;
// once the professional is recorded, the settings as PAR. The identity
// window turns the command into PAR itself when it has recorded him.
void identitePS(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur&,
                const LigneTable& ligne) {
    EtatRequete& r = contexte.requete;
    if (r.OptionCommande == 0) {
        appeler(contexte, s, ligne, ligne.gestionnaire);
        if (r.CodeCommande != u"PAR") return;
    } else {
        constexpr int kVrai = -1;
        if (appeler(contexte, s, ligne, ligne.avecOption) != kVrai) return;
        r.CodeCommande = QStringLiteral("PAR");
    }
    const LigneTable* par = TrouverCommande(r.CodeCommande);
    // The settings write no answer file: MED's own answer stays the run's
    // outcome.
    const std::optional<QString> statut = r.StatutReponse;
    const bool ecrite = r.ReponseEcrite;
    appeler(contexte, s, *par, par->gestionnaire);
    if (!par->fichierReponse) {
        r.StatutReponse = statut;
        r.ReponseEcrite = ecrite;
    }
}

void identification(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur&,
                    const LigneTable& ligne) {
    contexte.requete.AfficherOngletIdent = contexte.requete.OptionCommande != 0;
    appeler(contexte, s, ligne, ligne.gestionnaire);
}

void paiementCarte(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur&,
                   const LigneTable& ligne) {
    AppelGestionnaire::Paiement p;
    if (!s.lireParamsPCB(p.montantCarte, p.monnaie, p.saisieMontant)) return;
    if (p.montantCarte.estNul()) {
        p.saisieMontant = true;
        p.monnaie = s.monnaieCourante();
    }
    p.montantTotal = p.montantCarte;
    AppelGestionnaire a = appel(ligne, ligne.gestionnaire);
    a.paiement = p;
    // -1: no card terminal configured; the handler wrote its failure answer.
    if (AppelerGestionnaire(contexte, s, ligne, a) == -1) {
        const QString texte = QStringLiteral("Paiement par Carte Bancaire, non paramétré.");
        contexte.ihm().information(texte, kTitreProgramme, dialogues::Icone::Aucune);
        s.ecrireTrace(texte);
    }
}

void dateHeureLecteur(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat,
                      const LigneTable& ligne) {
    AppelGestionnaire a = appel(ligne, ligne.gestionnaire);
    a.argument = etat.commande.partieCommande.mid(3);
    AppelerGestionnaire(contexte, s, ligne, a);
}

void version(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat,
             const LigneTable&) {
    RepondreVersion(contexte.requete, s, etat.texteVersion);
}

void aPropos(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat,
             const LigneTable&) {
    AfficherAPropos(contexte.requete, contexte.ihm(), s, etat.texteVersion);
}

} // namespace

std::optional<ReponsePrealable> ReponsePrealableCommande(const QString& code, std::int16_t option,
                                                         bool modeConsoleTest) {
    struct Prealable {
        const char* code;
        bool seulementSansOption;
        const char* ligne; // UTF-8
    };
    // The first line each of these handlers writes, in the same words.
    static constexpr std::array kPrealables = {
        Prealable{"SFC", false, "ERR0999 Facture non validée"},
        Prealable{"SFI", false, "ERR0999 Facture non validée"},
        Prealable{"SFV", false, "ERR0999 Facture non validée"},
        Prealable{"LPS", true, "ERR0999 Lecture CPS interrompue"},
        Prealable{"LPN", true, "ERR0999 Lecture CPS interrompue"},
        Prealable{"DVF", false, "ERR0999 Abandon du traitement par l'utilisateur"},
        Prealable{"DVB", false, "ERR0999 Abandon du traitement par l'utilisateur"},
        Prealable{"TEL", false, "ERR0999 Abandon Utilisateur"},
        Prealable{"IOP", false, "ERR0999 Abandon par l'utilisateur"},
        Prealable{"SIT", false, "ERR0999 Abandon de la saisie par l'utilisateur"},
        Prealable{"XPA", false, "ERR0999  Erreur de paramètres"},
        Prealable{"LDH", false, "ERR0999 Lecture Date et Heure du Lecteur Vorara interrompue"},
        Prealable{"EDH", true, "ERR0999 Mise a Jour Date et Heure du Lecteur Vorara interrompue"},
        Prealable{"NOE", false, "ERR0999 Traitement des retours interrompu"},
        // The console's entries that answer: the transfer of "#1" too, whose
        // window closed without storing leaves no earlier success.
        Prealable{"FAC", false, "ERR0999 Abandon du traitement par l'utilisateur"},
        Prealable{"CTA", false, "ERR0999 Traitement non effectué"},
    };
    const LigneTable* ligne = TrouverCommande(code, modeConsoleTest);
    if (!ligne) return std::nullopt;
    const QString fichier = ligne->fichierReponse ? nom(ligne->fichierReponse) : NomFichierReponse(code);
    if (!ligne->fichierReponse && code != u"FAC" && code != u"CTA") return std::nullopt;
    // MED: the identity entry, or with "#n" the set-up without card.
    if (code == u"MED")
        return ReponsePrealable{fichier, option == 0 ? QStringLiteral("ERR0999  Abandon de la saisie")
                                                     : QStringLiteral("ERR0999  Erreur de paramètres")};
    for (const Prealable& p : kPrealables)
        if (code == QLatin1String(p.code) && (!p.seulementSansOption || option == 0))
            return ReponsePrealable{fichier, QString::fromUtf8(p.ligne)};
    return std::nullopt;
}

QStringList ReponsesDeLaCommande(const QString& code, bool modeConsoleTest) {
    const LigneTable* ligne = TrouverCommande(code, modeConsoleTest);
    if (!ligne || code.isEmpty()) return {};
    QStringList fichiers{ligne->fichierReponse ? nom(ligne->fichierReponse) : NomFichierReponse(code)};
    // The balances of the patient files a payment window changed: a run
    // stopped before it closes leaves none rather than an earlier run's.
    if (code == u"FSP" || code == u"CTA" || code == u"HPT") fichiers << QStringLiteral("B_SLD.REP");
    // The payment window answers in B_CTA.REP for FSP too.
    if (code == u"FSP") fichiers << QStringLiteral("B_CTA.REP");
    if (code == u"CFL" || code == u"CHN") fichiers << QStringLiteral("B_XMD.REP");
    if (code == u"CFL" || code == u"CHN" || code == u"XMD") fichiers << QStringLiteral("B_NOE.REP");
    return fichiers;
}

std::optional<DemandeRejouable> DemandeRejouableDe(const QString& code, bool modeConsoleTest) {
    if (!TrouverCommande(code, modeConsoleTest)) return std::nullopt;
    // A care sheet's payment, whose file tells the sheet and its amounts (a
    // payment series is told by what is typed: its window checks).
    if (code == u"FSP")
        return DemandeRejouable{QStringLiteral("B_FSP.PAR"),
                                {QStringLiteral("B_CTA.REP"), QStringLiteral("B_SLD.REP")}};
    return std::nullopt;
}

std::span<const LigneTable> TableCommandes() {
    return kTable;
}

const LigneTable* TrouverCommande(const QString& code) {
    for (const LigneTable& ligne : kTable)
        if (code == QLatin1String(ligne.code)) return &ligne;
    return nullptr;
}

std::span<const EntreeEssai> EntreesEssai() {
    return kEssais;
}

const LigneTable* TrouverCommande(const QString& code, bool modeConsoleTest) {
    if (const LigneTable* ligne = TrouverCommande(code)) return ligne;
    if (!modeConsoleTest) return nullptr;
    for (const EntreeEssai& e : kEssais)
        if (code == QLatin1String(e.ligne.code)) return &e.ligne;
    return nullptr;
}

QStringList NomsGestionnairesTable() {
    QStringList noms;
    QList<const LigneTable*> lignes;
    for (const LigneTable& ligne : kTable)
        lignes << &ligne;
    for (const EntreeEssai& e : kEssais)
        lignes << &e.ligne;
    for (const LigneTable* ligne : lignes)
        for (const char* n : {ligne->gestionnaire, ligne->avecOption})
            if (n && !noms.contains(nom(n))) noms << nom(n);
    return noms;
}

void ExecuterLigne(ContexteExecution& contexte, ServicesDemarrage& s, const EtatDispatcheur& etat,
                   const LigneTable& ligne) {
    EtatRequete& r = contexte.requete;
    if (ligne.principale == Principale::Oui ||
        (ligne.principale == Principale::SansOption && r.OptionCommande == 0))
        r.CommandeTraitee = true;
    if (ligne.deroulement) return ligne.deroulement(contexte, s, etat, ligne);
    if (ligne.gestionnaire) appeler(contexte, s, ligne, ligne.gestionnaire);
}

int AppelerGestionnaire(ContexteExecution& contexte, ServicesDemarrage& s, const LigneTable& ligne,
                        AppelGestionnaire a) {
    if (const std::optional<int> statut = contexte.gestionnaires.executer(contexte, a)) return *statut;
    EtatRequete& r = contexte.requete;
    // A name the table calls that nothing registers: a fault of this
    // program, which the table's test catches.
    const QString ligneReponse =
        QStringLiteral("ERR0999 Gestionnaire ") + a.nom + QStringLiteral(" introuvable");
    s.ecrireReponse({ligneReponse}, a.fichierReponse);
    s.ecrireTrace(ligneReponse + QStringLiteral(" (commande ") + QLatin1String(ligne.code) + u')');
    contexte.ihm().information(QStringLiteral("Le gestionnaire «") + a.nom +
                                   QStringLiteral("» de la commande «") + r.CodeCommande +
                                   QStringLiteral("» est introuvable."),
                               kTitreProgramme, dialogues::Icone::Critique);
    return 0;
}
