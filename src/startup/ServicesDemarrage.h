#pragma once
// What the dispatcher and the end step ask of the other subsystems, behind
// one seam. The run uses ServicesDemarrage itself, whose methods call the real
// services (or, for a subsystem not built yet, do what its place in the run
// needs and nothing more); tests derive from it to watch or replace a call.
#include "common/CodesParametres.h"
#include "foundation/Montant.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct ContexteExecution;

// The current row of the dictionary's table VERSION.
struct VersionDictionnaire {
    QDate Date;
    std::optional<QString> Version;    // nullopt for Null
    std::optional<QString> NumVersion; // as text; nullopt for Null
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
    // Writes the answer of the dispatcher or of a handler's stand-in
    // (common/FichierReponse.h): B_<CodeCommande>.REP unless `fichier` names
    // another.
    virtual void ecrireReponse(const QStringList& lignes, const QString& fichier = {});
    // The preliminary failure answer of the start-up: written, not noted as
    // the run's answer (a run refused later keeps its refusal's exit code).
    virtual void ecrireReponsePrealable(const QStringList& lignes, const QString& fichier);
    // Removes earlier runs' answers from the exchange directory, the folder
    // synced; traced when one stays.
    virtual void retirerReponses(const QStringList& fichiers);
    // The end step, after its last commit: the success answers held for it
    // (common/FichierReponse.h) written.
    virtual void publierReponsesDifferees();
    // Removes what killed runs left in the exchange directory: the hidden
    // files of their writes, the bases' records of an unfinished commit.
    virtual void nettoyerRestes();
    // Once the bases are open: the files for the host that a killed run
    // recorded and did not write, written (common/RemiseHote.h), but for
    // the command's answers, which the start-up removed: this run's. False
    // when the run is to end there: an earlier run of the same request
    // (TableCommandes.h, DemandeRejouableDe) recorded its work, whose answer
    // is handed over now, or may have (its records unreadable), which is
    // answered as a doubt; the user is told either way.
    virtual bool reprendreRemises();
    // The end step of a care-sheet run: the records of the sheets it
    // answered go (validation/PublicationFSE.h).
    virtual void oublierPublications();
    // The end step of a run that ended properly, in one commit of the local
    // base rather than one each (a commit costs four disk syncs): the
    // records of the files handed over and, when asked, of the publications
    // forgotten, the bases marked closed properly.
    void marquerFinCorrecte(bool oublierLesPublications);
    // True when the in-use mark may wait for the commit that reserves a
    // care sheet's number: the local base is writable and the group base is
    // the same file (one commit of one file writes both).
    virtual bool marqueAvecLaNumerotation();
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

    // What the dispatcher reads of other subsystems around a handler: the
    // number of transmission files the lot formatting made, the card
    // payment's parameters (B_PCB.PAR), the current currency.
    virtual std::int32_t nbFichiersPrets();
    // What the lot formatting's handler answered.
    void noterFichiersPrets(std::int32_t nombre);
    // False when B_PCB.PAR's amount is no amount: the failure answered
    // (why on its second line) and traced, nothing to ask the terminal.
    virtual bool lireParamsPCB(Montant& montant, std::int32_t& monnaie, bool& saisieMontant);
    virtual std::int16_t monnaieCourante();

protected:
    ContexteExecution& m_contexte;

private:
    std::int32_t m_fichiersPrets = 0;
};
