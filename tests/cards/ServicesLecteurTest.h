#pragma once
// The reader commands' services for tests: known error texts, noted error
// messages and viewer calls, a scripted clock confirmation; the card services
// themselves are the simulated library of the build (see LecteurTest.h).
#include "LecteurTest.h"
#include "cards/LibellesSSV.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "support/DialoguesDeTest.h"
#include "support/OctetsFichier.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

struct ErreurNotee {
    std::int32_t numero;
    QString message, titre;
};

class ServicesLecteurTest : public ServicesLecteur {
public:
    using ServicesLecteur::ServicesLecteur;

    bool visu = false;
    std::vector<QByteArray> groupesVus;
    std::vector<ErreurNotee> erreurs;
    // Answer of the confirmation window; nullopt: the window must not open.
    std::optional<QString> confirmation;
    std::vector<QString> confirmationsDemandees;

    QString libelleErreurSSV(std::int32_t code) override {
        return QStringLiteral("Erreur %1 du lecteur\r\nSeconde ligne\r\n").arg(CodeHexa(code));
    }
    void afficherMessageErreur(std::int32_t numero, const QString& message, const QString& titre,
                               const QString&) override {
        erreurs.push_back({numero, message, titre});
    }
    void afficherGroupeInfo(const QByteArray& tampon) override { groupesVus.push_back(tampon); }
    bool visuGroupesSSV() override { return visu; }
    QString confirmerDateHeure(const QString& dateHeure) override {
        confirmationsDemandees.push_back(dateHeure);
        return confirmation.value_or(QString());
    }
    void ecrireTrace(const QString&) override {}
};

// A run context over a temporary exchange directory and the simulated
// reader of the build.
struct RunLecteur {
    LecteurTest lecteur;
    QTemporaryDir echange;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm = installerDialogues(ctx);
    ServicesLecteurTest s{ctx};

    explicit RunLecteur(const char* commande = "LDH") {
        ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
        ctx.requete.RepEchange = echange.path() + u'/';
        ctx.requete.CodeCommande = QString::fromLatin1(commande);
    }
    QString chemin(const QString& nom) const { return ctx.requete.RepEchange + nom; }
    QByteArray reponse(const QString& nom) const { return test::lireOctets(chemin(nom)); }
};
