#pragma once
// A run of the dispatcher without bases or windows: the parameters live in a
// map and every call of a service is recorded; message boxes go to the
// scripted dialogs of the test.
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "common/Gestionnaires.h"
#include "common/Parametres.h"
#include "foundation/Nombres.h"
#include "startup/ServicesDemarrage.h"
#include "startup/TableCommandes.h"
#include "support/DialoguesDeTest.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <deque>
#include <ostream>

// Readable failures on texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

// Every handler of the command table is registered in the run context as a
// stand-in that notes its call in `appels`.
class ServicesFactices : public ServicesDemarrage {
public:
    explicit ServicesFactices(ContexteExecution& c) : ServicesDemarrage(c) {
        for (const QString& nom : NomsGestionnairesTable())
            c.gestionnaires.procedure(nom, [this](ContexteExecution& ctx, const AppelGestionnaire& appel) {
                return gestionnaire(ctx, appel);
            });
    }

    QMap<int, QString> parametres;
    QStringList appels; // "ouvrirBases", "reparationAutomatique", gestionnaire names…
    QStringList traces;
    QMap<QString, QString> fichiers; // answer file's path → text
    // The preliminary failure answers, and what had been called when each
    // was written.
    QMap<QString, QString> prealables;
    QStringList appelsAvantPrealable;
    int nettoyages = 0;
    bool basesOuvrables = true;
    bool reparationReussie = true;
    // The in-use mark may wait for the reservation of a care sheet's number.
    bool marqueDifferable = false;
    std::int16_t specialite = 1;
    std::optional<VersionDictionnaire> dictionnaire;
    std::int32_t fichiersPrets = 0;
    bool parametrageReussi = false;
    bool identiteEnregistree = false; // the identity window recorded the professional
    std::int16_t resultatPaiement = 0;
    // Filled by the holder-code window when set.
    QString codePorteurSaisi;
    QStringList programmeLance;

    void ecrireTrace(const QString& ligne) override { traces << ligne; }
    void ecrireReponse(const QStringList& lignes, const QString& fichier) override {
        fichiers[CheminReponse(m_contexte.requete, fichier)] = TexteReponse(lignes);
        NoterReponse(m_contexte.requete, lignes, true);
    }
    void ecrireReponsePrealable(const QStringList& lignes, const QString& fichier) override {
        prealables[CheminReponse(m_contexte.requete, fichier)] = TexteReponse(lignes);
        appelsAvantPrealable = appels;
        retireesAvantPrealable = retirees;
    }
    // The earlier answers removed at the start, and what had been called
    // then.
    QStringList retirees;
    QStringList retireesAvantPrealable;
    QStringList appelsAvantRetrait;
    void retirerReponses(const QStringList& noms) override {
        retirees << noms;
        appelsAvantRetrait = appels;
    }
    void nettoyerRestes() override { ++nettoyages; }
    // What had been called when each replay of a killed run's files came.
    QList<QStringList> appelsAvantReprises;
    bool reprendreRemises() override {
        appelsAvantReprises << appels;
        return true;
    }
    bool ouvrirBases(const QString& l, const QString& d, const QString& g) override {
        appels << QStringLiteral("ouvrirBases(%1|%2|%3)").arg(l, d, g);
        return basesOuvrables;
    }
    void fermerBases() override { appels << QStringLiteral("fermerBases"); }
    bool marqueAvecLaNumerotation() override { return marqueDifferable; }
    // Rows by their number, so that a test pins the number a named code has.
    std::optional<QString> chercherParametre(CodeParametre code) override {
        if (!parametres.contains(static_cast<int>(code))) return std::nullopt;
        return parametres.value(static_cast<int>(code));
    }
    QString lireParametre(CodeParametre code) override { return parametres.value(static_cast<int>(code)); }
    std::int32_t lireParametreEntier(CodeParametre code) override {
        return static_cast<std::int32_t>(ConvertirEntier(lireParametre(code), INT16_MIN, INT16_MAX));
    }
    void ecrireParametre(CodeParametre code, const QString& libelle, const QString&) override {
        parametres[static_cast<int>(code)] = libelle;
    }
    std::int16_t lireSpecialitePS() override { return specialite; }
    std::optional<VersionDictionnaire> versionDictionnaire() override { return dictionnaire; }
    bool reparationAutomatique() override {
        appels << QStringLiteral("reparationAutomatique");
        return reparationReussie;
    }
    void miseAJourFormatBase() override { appels << QStringLiteral("miseAJourFormatBase"); }
    void lancerProgramme(const QString& programme, const QStringList& arguments) override {
        programmeLance = QStringList{programme} + arguments;
        appels << QStringLiteral("lancerProgramme");
    }
    int gestionnaire(ContexteExecution& ctx, const AppelGestionnaire& appel) {
        appels << appel.nom;
        dernierAppel = appel;
        if (appel.nom == u"F_VIT_MPASSE") ctx.requete.CodePorteurCPS = codePorteurSaisi;
        if (appel.nom == u"ParametrageSansCarte") return parametrageReussi ? -1 : 0;
        if (appel.nom == u"IdentitePS" && identiteEnregistree)
            ctx.requete.CodeCommande = QStringLiteral("PAR");
        if (appel.nom == u"PaiementCarteBancaire") return resultatPaiement;
        return 0;
    }
    std::optional<AppelGestionnaire> dernierAppel;
    std::int32_t nbFichiersPrets() override { return fichiersPrets; }
};
