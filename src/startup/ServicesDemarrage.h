#pragma once
// What the dispatcher and the end step ask of the other subsystems, behind
// one seam. The run uses ServicesDemarrage itself, whose methods call the real
// services (or, for a subsystem not built yet, do what its place in the run
// needs and nothing more); tests derive from it to watch or replace a call.
#include "common/CodesParametres.h"
#include "common/ContexteExecution.h"
#include "foundation/Montant.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

// The current row of the dictionary's table VERSION.
struct VersionDictionnaire {
    QDate Date;
    std::optional<QString> Version;    // nullopt for Null
    std::optional<QString> NumVersion; // as text; nullopt for Null
};

// One call of a command's handler. `fichierReponse` names the answer file
// (B_….REP) the handler writes, empty when it writes none.
struct AppelGestionnaire {
    AppelGestionnaire(QString n, QString f = {}) : nom(std::move(n)), fichierReponse(std::move(f)) {}
    QString nom;
    QString fichierReponse;
    bool lectureSeule = false; // the dashboard opened for reading only
    QString argument;          // the date and time that EDH sets into the reader
};

class ServicesDemarrage {
public:
    explicit ServicesDemarrage(ContexteExecution& contexte) : m_contexte(contexte) {}
    virtual ~ServicesDemarrage() = default;

    // Directories, exchange files and traces.
    virtual QString repertoireWindows();
    // The directory of the running program and the date of its last change.
    virtual QString repertoireProgramme();
    virtual std::optional<QDate> dateProgramme();
    virtual void initTraceDebug();
    virtual void ecrireTrace(const QString& ligne);
    // Replaces the file with the text, in CP1252; failures leave no sign.
    virtual void ecrireFichier(const QString& chemin, const QString& texte);
    virtual void lireOptionsCNDA();

    // Bases and parameters.
    virtual bool ouvrirBases(const QString& local, const QString& dico, const QString& groupe);
    virtual void fermerBases();
    // nullopt when the row does not exist.
    virtual std::optional<QString> chercherParametre(CodeParametre code);
    virtual QString lireParametre(CodeParametre code);
    virtual std::int32_t lireParametreEntier(CodeParametre code);
    virtual void ecrireParametre(CodeParametre code, const QString& libelle, const QString& commentaire = {});
    virtual std::int16_t lireSpecialitePS();
    virtual QString familleSpecialite(std::int16_t specialite);
    // nullopt when the table cannot be read or is empty.
    virtual std::optional<VersionDictionnaire> versionDictionnaire();

    // Steps that other subsystems own.
    // Repairs and compacts the bases left in use by a run that did not end;
    // false when the command must stop.
    virtual bool reparationAutomatique();
    virtual void miseAJourFormatBase();
    virtual std::int16_t optionAffectationReglements();
    virtual void fixeMonnaie(std::int16_t code);
    virtual void fermerMoteurImpression();
    // Starts a program with an argument vector, without waiting; shows the
    // start error itself.
    virtual void lancerProgramme(const QString& programme, const QStringList& arguments);
    virtual void traiterEvenements();

    // The handler of a command whose subsystem owns it (a window or a
    // procedure named as the table names it). A window is built by the
    // constructor its subsystem installed in the run context under that
    // name, and shown modally. Until that subsystem is built the handler
    // answers that the function is not available yet.
    virtual void gestionnaire(const AppelGestionnaire& appel);
    // Handlers without a window of their own (they open none, or only boxes
    // through the dialog layer), by the name the table calls: run before any
    // window is looked for, without making the Qt application.
    using Procedure = std::function<void(ContexteExecution&, const AppelGestionnaire&)>;
    std::map<QString, Procedure> procedures;
    // Handlers whose result the dispatcher reads.
    virtual std::int32_t nbFichiersPrets();
    virtual bool parametrageSansCarte();
    virtual void lireParamsPCB(Montant& montant, std::int32_t& monnaie, bool& saisieMontant);
    // -1 when no card terminal is configured (the failure answer is written).
    virtual std::int16_t paiementCarteBancaire(Montant& montantCarte, Montant& montantTotal,
                                               std::int32_t& monnaie, bool& saisieMontant);
    virtual std::int16_t monnaieCourante();

protected:
    ContexteExecution& m_contexte;
};

// The answer line of a handler whose subsystem is not built yet.
inline const QString kReponseNonDisponible = QStringLiteral("ERR0999 Fonction non encore disponible");
