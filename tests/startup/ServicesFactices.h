#pragma once
// A run of the dispatcher without bases or windows: the parameters live in a
// map, every call of a service is recorded, and message boxes answer from a
// list and are recorded.
#include "common/Parametres.h"
#include "startup/ServicesDemarrage.h"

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

class DialoguesEnregistres : public dialogues::Dialogues {
public:
    std::deque<dialogues::Reponse> reponses;
    std::vector<dialogues::Message> messages;

    dialogues::Reponse message(const dialogues::Message& m) override {
        messages.push_back(m);
        if (reponses.empty())
            return m.boutons == dialogues::Boutons::OK ? dialogues::Reponse::OK : dialogues::Reponse::Annuler;
        const auto r = reponses.front();
        reponses.pop_front();
        return r;
    }
    std::optional<QString> saisie(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> fichierAOuvrir(const dialogues::ChoixFichier&) override { return std::nullopt; }
    std::optional<QString> fichierAEnregistrer(const dialogues::ChoixFichier&) override {
        return std::nullopt;
    }
    std::optional<QString> dossier(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> imprimante(const QString&) override { return std::nullopt; }
    std::optional<QString> police(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> couleur(const QString&, const QString&) override { return std::nullopt; }
    QStringList fenetres; // object names of the windows shown
    std::vector<bool> lecturesSeules;
    int fenetre(QObject& f) override {
        fenetres << f.objectName();
        lecturesSeules.push_back(f.property("bLectureSeule").toBool());
        return 0;
    }
};

class ServicesFactices : public ServicesDemarrage {
public:
    explicit ServicesFactices(ContexteExecution& c) : ServicesDemarrage(c) {}

    QMap<int, QString> parametres;
    QStringList appels; // "ouvrirBases", "reparationAutomatique", gestionnaire names…
    QStringList traces;
    QMap<QString, QString> fichiers; // path → text
    bool basesOuvrables = true;
    bool reparationReussie = true;
    std::int16_t specialite = 1;
    std::optional<VersionDictionnaire> dictionnaire;
    std::int32_t fichiersPrets = 0;
    bool parametrageReussi = false;
    std::int16_t resultatPaiement = 0;
    // Filled by the holder-code window when set.
    QString codePorteurSaisi;
    QStringList programmeLance;

    void ecrireTrace(const QString& ligne) override { traces << ligne; }
    void ecrireFichier(const QString& chemin, const QString& texte) override { fichiers[chemin] = texte; }
    bool ouvrirBases(const QString& l, const QString& d, const QString& g) override {
        appels << QStringLiteral("ouvrirBases(%1|%2|%3)").arg(l, d, g);
        return basesOuvrables;
    }
    void fermerBases() override { appels << QStringLiteral("fermerBases"); }
    // Rows by their number, so that a test pins the number a named code has.
    std::optional<QString> chercherParametre(CodeParametre code) override {
        if (!parametres.contains(static_cast<int>(code))) return std::nullopt;
        return parametres.value(static_cast<int>(code));
    }
    QString lireParametre(CodeParametre code) override { return parametres.value(static_cast<int>(code)); }
    std::int32_t lireParametreEntier(CodeParametre code) override {
        return static_cast<std::int32_t>(
            parametres::ConvertirEntier(lireParametre(code), INT16_MIN, INT16_MAX));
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
    void gestionnaire(const AppelGestionnaire& appel) override {
        appels << appel.nom;
        if (appel.nom == u"F_VIT_MPASSE") m_contexte.requete.CodePorteurCPS = codePorteurSaisi;
        dernierAppel = appel;
    }
    std::optional<AppelGestionnaire> dernierAppel;
    std::int32_t nbFichiersPrets() override { return fichiersPrets; }
    bool parametrageSansCarte() override {
        appels << QStringLiteral("ParametrageSansCarte");
        return parametrageReussi;
    }
    std::int16_t paiementCarteBancaire(Montant&, Montant&, std::int32_t&, bool&) override {
        appels << QStringLiteral("PaiementCarteBancaire");
        return resultatPaiement;
    }
};
