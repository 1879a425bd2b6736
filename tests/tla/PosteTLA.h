#pragma once
// A workstation for the portable-reader tests: its local base and a group
// base of its own (so that another process can hold the group base alone),
// the dictionary, a simulated reader whose portable reader knows nothing
// yet, and a nurse (specialty 24) of billing number 751123456 in practice
// situation 1. Visit sheets are prepared as the validation stores them: the
// grouping key and invoice formatted by the simulated services in visit
// mode, the FSE row waiting for the reader, its EditionFacture and FACT_TLA
// rows.
#include "cards/GroupesInformation.h"
#include "cards/LecteurTest.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/DialoguesDeTest.h"
#include "support/FeuillesFSE.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// The reader services with the error dialog, the group viewer and the
// switch that shows the buffers noted instead of shown.
class ServicesTLATest : public ServicesLecteur {
public:
    using ServicesLecteur::ServicesLecteur;

    struct Erreur {
        std::int32_t numero;
        QString titre;
    };
    bool visu = false;
    std::vector<QByteArray> groupesVus;
    std::vector<Erreur> erreurs;
    QStringList traces;
    // Called when a buffer is shown: what another workstation does meanwhile.
    std::function<void()> pendantAffichage;

    QString nomLADLecteur(int index) override { return QStringLiteral("LAD%1").arg(index); }
    void afficherMessageErreur(std::int32_t numero, const QString&, const QString& titre,
                               const QString&) override {
        erreurs.push_back({numero, titre});
    }
    void afficherGroupeInfo(const QByteArray& tampon) override {
        groupesVus.push_back(tampon);
        if (pendantAffichage) pendantAffichage();
    }
    bool visuGroupesSSV() override { return visu; }
    void ecrireTrace(const QString& texte) override { traces << texte; }
};

inline const QString kNumeroPS = QStringLiteral("751123456");

struct PosteTLA {
    LecteurTest lecteur;
    QTemporaryDir dossier;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm;
    ServicesTLATest s{ctx};

    PosteTLA(int specialite = 24) {
        const QString prog = QStringLiteral(CARVONEL_PROGDIR "/");
        QDir().mkpath(dossier.filePath(QStringLiteral("groupe")));
        for (const auto& [source, cible] :
             {std::pair{"v_data3.mdb", "v_data3.mdb"}, std::pair{"v_data3.mdb", "groupe/v_data3.mdb"},
              std::pair{"v_dico3.mdb", "v_dico3.mdb"}}) {
            const QString c = dossier.filePath(QString::fromLatin1(cible));
            EXPECT_TRUE(QFile::copy(prog + QString::fromLatin1(source), c));
            QFile::setPermissions(c, QFile::ReadOwner | QFile::WriteOwner);
        }
        db::BasesOuvertes& b = ctx.bases;
        EXPECT_TRUE(
            b.espace.ouvrir(chemin(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), b.BaseLocale)
                .ok());
        EXPECT_TRUE(b.espace.ouvrir(cheminGroupe(), QStringLiteral("groupe"), b.BaseGroupe).ok());
        EXPECT_TRUE(
            b.espace.ouvrir(chemin(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"), b.BaseDico).ok());
        b.espace.definirDelaiAttente(200);
        ctx.requete.RepEchange = dossier.path() + u'/';
        ctx.requete.RepApplication = prog;
        ctx.requete.CodeCommande = QStringLiteral("TLA");
        ctx.horloge.fixer(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
        ihm = installerDialogues(ctx);
        local(QStringLiteral(
            "INSERT INTO PARAMETRES (Code, Libelle) VALUES (7, 'MME LEROY CLAIRE'), (6, '1')"));
        local(QStringLiteral(
                  "INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", "
                  "\"No Identification Facturation\", \"Code Specialite\") VALUES (1, '751123456', %1)")
                  .arg(specialite));
        identite();
    }
    ~PosteTLA() { ctx.bases.espace.fermerTout(); }

    QString chemin(const QString& nom) const { return dossier.filePath(nom); }
    QString cheminGroupe() const { return chemin(QStringLiteral("groupe/v_data3.mdb")); }
    void local(const QString& sql) {
        EXPECT_TRUE(ctx.bases.BaseLocale.executer(sql).ok()) << sql.toStdString();
    }
    void groupe(const QString& sql, const QList<db::Valeur>& p = {}) {
        EXPECT_TRUE(ctx.bases.BaseGroupe.executer(sql, p).ok()) << sql.toStdString();
    }
    // What another process reads on disk.
    QString lireGroupe(const QString& sql) const { return test::lireSql(cheminGroupe(), sql); }
    QString fse(const QString& numero, const char* champ) const {
        return lireGroupe(QStringLiteral("SELECT \"%1\" FROM FSE WHERE No_Facture = '%2'")
                              .arg(QString::fromLatin1(champ), numero));
    }
    QString fichier(const QString& nom) const { return cp1252::decoder(test::lireOctets(chemin(nom))); }
    bool existe(const QString& nom) const { return QFile::exists(chemin(nom)); }
    QStringList memoire(const QString& dossierLecteur) const {
        return QDir(lecteur.chemin(QStringLiteral("tla/751123456/") + dossierLecteur))
            .entryList(QDir::Files, QDir::Name);
    }

    void identite(const QByteArray& lignes = {}) const {
        lecteur.ecrire(QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=SN42\r\n" + lignes);
    }

    // The text a prepared sheet leaves for the host.
    static QString TexteFacture(const QString& numero) {
        return numero + QStringLiteral("\r\n15/03/2026\r\nDURAND PIERRE\r\n*FINFAC\r\n");
    }
    // A visit sheet of that number, `actes` consultations, prepared and
    // waiting for the reader.
    void preparer(const QString& numero, int actes = 1,
                  const QString& nom = QStringLiteral("DURAND PIERRE")) {
        using namespace feuilles;
        Feuille f = UnActe();
        G(f, 1110).champs[0] = numero.toLatin1();
        Groupe acte = G(f, 1610);
        for (int i = 2; i <= actes; ++i) {
            acte.champs[0] = QByteArray::number(i).rightJustified(4, '0');
            f.insert(Rang(f, 1910) - 1, acte);
        }
        G(f, 1910).champs[0] = QByteArray::number(actes).rightJustified(3, '0');
        QByteArray sortie;
        ASSERT_EQ(
            Formater_FSE(ctx, QString(), QString(), QString(), QStringLiteral("2"), Coder(f), sortie).code,
            0);
        const auto g = GroupesDeReponse(sortie);
        ASSERT_GE(g.size(), 2);
        groupe(QStringLiteral(
                   "INSERT INTO FSE (No_Facture, \"Date facture\", Securisation, \"Nom Beneficiaire\", "
                   "\"Matricule Assure\", Cotation, \"Montant Total\", Regroupement, \"Facture B2\", "
                   "StatutTLA, IDLot) VALUES (?, '20260315', '2', ?, '175017512345614', 'C', ?, ?, ?, 1, 0)"),
               {numero, nom, Montant::depuisCentimes(2500),
                QString::fromLatin1(ChampsDeGroupe(g[0].donnees).value(0)),
                ChampsDeGroupe(g[1].donnees).value(0)});
        groupe(QStringLiteral("INSERT INTO FACT_TLA (No_Facture, FactFS, InfoRecette, NumFacturation) "
                              "VALUES (?, ?, '', '751123456')"),
               {numero, TexteFacture(numero)});
        groupe(QStringLiteral("INSERT INTO EditionFacture (NoFeuille) VALUES (?)"), {numero.toLongLong()});
    }
};
