#include "startup/ServicesDemarrage.h"

#include "common/Bases.h"
#include "common/DialoguesCommuns.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/Specialite.h"
#include "common/Trace.h"
#include "foundation/Monnaie.h"
#include "platform/sys/Processus.h"
#include "printing/Impressions.h"
#include "startup/Demarrage.h"
#include "startup/ExportReference.h"
#include "startup/ImportParametres.h"
#include "startup/MaintenanceBases.h"
#include "startup/MiseAJourFormat.h"
#include "startup/RemiseAZero.h"

#include <QCoreApplication>
#include <QFileInfo>

// Stand-ins, until the services they name are built, are marked so.

QString ServicesDemarrage::repertoireWindows() {
    return RepertoireWindows();
}

namespace {
QFileInfo programmeCourant() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}
} // namespace

QString ServicesDemarrage::repertoireProgramme() {
    return programmeCourant().absolutePath();
}

std::optional<QDate> ServicesDemarrage::dateProgramme() {
    const QFileInfo programme = programmeCourant();
    if (!programme.exists()) return std::nullopt;
    return programme.lastModified().date();
}

void ServicesDemarrage::initTraceDebug() {
    InitTraceDebug(m_contexte.requete);
}
void ServicesDemarrage::ecrireTrace(const QString& ligne) {
    EcrireTrace(m_contexte, ligne);
}
void ServicesDemarrage::ecrireFichier(const QString& chemin, const QString& texte) {
    EcrireFichier(chemin, texte);
}

void ServicesDemarrage::lireOptionsCNDA() {}

bool ServicesDemarrage::ouvrirBases(const QString& local, const QString& dico, const QString& groupe) {
    return bases::OuvrirBases(m_contexte, local, dico, groupe);
}

void ServicesDemarrage::fermerBases() {
    bases::FermerBases(m_contexte);
}

std::optional<QString> ServicesDemarrage::chercherParametre(CodeParametre code) {
    const auto valeur = parametres::ChercherParametre(m_contexte.bases, code);
    if (!valeur) return std::nullopt;
    return valeur->texte();
}

QString ServicesDemarrage::lireParametre(CodeParametre code) {
    return parametres::LireParametre(m_contexte.bases, code);
}

std::int32_t ServicesDemarrage::lireParametreEntier(CodeParametre code) {
    return parametres::LireParametreEntier(m_contexte.bases, code);
}

void ServicesDemarrage::ecrireParametre(CodeParametre code, const QString& libelle,
                                        const QString& commentaire) {
    parametres::EcrireParametre(m_contexte.bases, code, libelle, commentaire);
}

std::int16_t ServicesDemarrage::lireSpecialitePS() {
    return specialite::LireSpecialitePS(m_contexte);
}

QString ServicesDemarrage::familleSpecialite(std::int16_t code) {
    QString famille;
    // An unreadable dictionary gives no family: the care-sheet windows then
    // match no family rule.
    if (specialite::FamilleSpecialite(m_contexte, code, famille).echec()) return {};
    return famille;
}

std::optional<VersionDictionnaire> ServicesDemarrage::versionDictionnaire() {
    db::Recordset rs;
    if (m_contexte.bases.BaseDico
            .ouvrirRequete(QStringLiteral("SELECT * FROM VERSION ORDER BY Date DESC;"), {}, rs)
            .echec() ||
        !rs.courant())
        return std::nullopt;
    VersionDictionnaire v;
    v.Date = rs.champ(QStringLiteral("Date")).date().date();
    const db::Valeur version = rs.champ(QStringLiteral("Version"));
    if (!version.estNul()) v.Version = version.texte();
    const db::Valeur numero = rs.champ(QStringLiteral("NumVersion"));
    if (!numero.estNul()) v.NumVersion = numero.texte();
    return v;
}

bool ServicesDemarrage::reparationAutomatique() {
    return ReparationAutomatique(m_contexte);
}
void ServicesDemarrage::miseAJourFormatBase() {
    MiseAJourFormatBase(m_contexte);
}
std::int16_t ServicesDemarrage::optionAffectationReglements() {
    return OptionAffectationReglements();
}
void ServicesDemarrage::fixeMonnaie(std::int16_t code) {
    FixeMonnaie(m_contexte.requete, code);
}
void ServicesDemarrage::fermerMoteurImpression() {
    FermerMoteurImpression(m_contexte);
}
void ServicesDemarrage::lancerProgramme(const QString& programme, const QStringList& arguments) {
    // A normal window with the focus, the start error shown, not waited for.
    constexpr std::int16_t kFenetreNormaleActive = 1;
    LancerProgramme(m_contexte, QStringList{programme} + arguments, kFenetreNormaleActive, true, true);
}

void ServicesDemarrage::traiterEvenements() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void ServicesDemarrage::gestionnaire(const AppelGestionnaire& appel) {
    if (const auto procedure = procedures.find(appel.nom); procedure != procedures.end())
        return procedure->second(m_contexte, appel);
    if (appel.nom == u"FonctionObsolete") return FonctionObsolete(m_contexte);
    if (appel.nom == u"ExportTablesReference") return ExportTablesReference(m_contexte);
    if (appel.nom == u"RemiseAZeroBase") return RemiseAZeroBase(m_contexte);
    if (appel.nom == u"ImportParametresINI") return ImportParametresINI(m_contexte);
    // A window of the table, built by the constructor its subsystem installed.
    if (auto fenetre = CreerFenetre(m_contexte, appel.nom)) {
        if (appel.lectureSeule) fenetre->setProperty("bLectureSeule", true);
        m_contexte.ihm().fenetre(*fenetre);
        return;
    }
    EtatRequete& r = m_contexte.requete;
    const QString fichier = appel.fichierReponse.isEmpty()
                                ? QStringLiteral("B_") + r.CodeCommande + QStringLiteral(".REP")
                                : appel.fichierReponse;
    r.LigneReponse = kReponseNonDisponible;
    ecrireFichier(r.RepEchange + fichier, kReponseNonDisponible + QStringLiteral("\r\n"));
    ecrireTrace(QStringLiteral("Fonction non encore disponible : ") + appel.nom);
    m_contexte.ihm().information(QStringLiteral("La fonction «") + r.CodeCommande +
                                     QStringLiteral("» n'est pas encore disponible dans cette version."),
                                 kTitreProgramme);
}

std::int32_t ServicesDemarrage::nbFichiersPrets() {
    return 0;
}
bool ServicesDemarrage::parametrageSansCarte() {
    gestionnaire({QStringLiteral("ParametrageSansCarte"), QStringLiteral("B_VIT.REP")});
    return false;
}
void ServicesDemarrage::lireParamsPCB(Montant& montant, std::int32_t& monnaie, bool& saisieMontant) {
    montant = Montant();
    monnaie = 0;
    saisieMontant = false;
}
std::int16_t ServicesDemarrage::paiementCarteBancaire(Montant&, Montant&, std::int32_t&, bool&) {
    gestionnaire({QStringLiteral("PaiementCarteBancaire"), QStringLiteral("B_PCB.REP")});
    return 0;
}
std::int16_t ServicesDemarrage::monnaieCourante() {
    return MonnaieCourante(m_contexte.requete);
}
