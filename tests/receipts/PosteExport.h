#pragma once
// A workstation's run over a fresh receipts base (BaseRecettesTest.h) with
// what the accounting export needs: a folder for the accounting program, a
// program directory, the professional's identity, the report window of the
// Vorna exchange noted, and helpers that store receipts and payments and
// journal them as a payment window does.
#include "BaseRecettesTest.h"

#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "receipts/JournalRecettes.h"
#include "receipts/Paiements.h"
#include "receipts/Recettes.h"
#include "receipts/ServicesRecettes.h"
#include "support/OctetsFichier.h"

#include <QDeadlineTimer>
#include <QThread>

namespace test {

inline const QString kOutilsComptabilite = QStringLiteral(CARVONEL_SOURCE_DIR "/tests/outils/comptabilite/");

inline Montant montant(const char* texte) {
    return ConvertirEnMontant(QString::fromUtf8(texte));
}

inline bool installer(const QString& source, const QString& cible) {
    QFile::remove(cible);
    return QFile::copy(source, cible) &&
           QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The lines a program started without waiting leaves in its log, once it
// has written them.
inline QStringList lancements(const QString& journal, int attendues) {
    QDeadlineTimer limite(30000);
    QStringList lignes;
    do {
        lignes = QString::fromUtf8(lireOctets(journal)).split(u'\n', Qt::SkipEmptyParts);
        if (lignes.size() >= attendues) break;
        QThread::msleep(10);
    } while (!limite.hasExpired());
    return lignes;
}

struct PosteExport : test::PosteRecettes {
    QTemporaryDir cible;     // the accounting program's folder
    QTemporaryDir programme; // the program directory (exp_vorna.exe)
    QString rapportVorna;    // the text AfficheInfos showed
    QString titreRapport;
    ServicesRecettes s{recettes, bases, requete, horloge, *ihm, communs};

    PosteExport() {
        requete.RepApplication = programme.path() + u'/';
        communs.ouvrirFenetre = [this](const QString& nom, const std::function<void(QObject&)>&) {
            EXPECT_EQ(nom, QStringLiteral("AfficheInfos"));
            rapportVorna = communs.afficheInfos.txtInfos;
            titreRapport = communs.afficheInfos.titre;
            return 1;
        };
        parametre(CodeParametre::NomPrenomNormalises, QStringLiteral("Dupont@Jean-Paul"));
        parametre(CodeParametre::NumeroPS, QStringLiteral("12345678901"));
        recettes.DelaiCommandeVornaMs = 20000;
        requete.TraceActive = true;
        requete.RepTrace = requete.RepEchange;
    }
    void parametre(CodeParametre code, const QString& valeur) {
        EXPECT_TRUE(parametres::EcrireParametre(bases, code, valeur));
    }
    // The target and its folder set, as a payment window opens.
    void choisir(std::int16_t type, CodeParametre repertoire = CodeParametre::LogicielComptable) {
        parametre(CodeParametre::LogicielComptable, QString::number(type));
        if (repertoire != CodeParametre::LogicielComptable) parametre(repertoire, cible.path());
        InitExportCompta(recettes, bases, requete, horloge);
    }
    QString dansCible(const QString& nom) const { return cible.filePath(nom); }
    QString dansEchange(const QString& nom) const { return dossier.filePath(nom); }

    // Journal lines handed over after their commit, as a payment window does.
    void journaliser(const QStringList& lignes) {
        RemiseHote remise;
        for (const QString& l : lignes)
            EcrireLigneRecettes(recettes, remise, l);
        EXPECT_TRUE(EnregistrerEtRemettre(s, remise, false));
    }

    std::int32_t recette(const QString& dossierPatient, const QString& nom, const QString& prenom,
                         std::int16_t rangGem, const char* monnaie,
                         const QString& cotation = QStringLiteral("C")) {
        FeuilleSoinsPaiement& f = recettes.feuilleSoinsPaiement;
        f = {};
        f.Dossier = dossierPatient;
        f.DateFS = QDate(2001, 3, 15);
        f.Honoraires = montant("20");
        f.Cotation = cotation;
        f.NumFSE = QStringLiteral("000000042");
        f.Nom = nom;
        f.Prenom = prenom;
        f.DateNaiss = QStringLiteral("01011969");
        f.RangGem = rangGem;
        f.NumSS = QStringLiteral("1690375123456");
        const std::int32_t id = EnregistrerRecetteFS(recettes, bases, QString::fromUtf8(monnaie), {});
        EXPECT_NE(id, 0);
        return id;
    }
    // A stored payment and its "PMT" line.
    QString paiement(std::int32_t recu, const DetailPaiement& p, std::int32_t& id, std::int32_t groupe = 0) {
        id = 0;
        std::int32_t g = groupe;
        EXPECT_TRUE(EnregistrerPaiement(recettes, bases, id, recu, p, {}, 0, g));
        return LigneJournalPaiement(QStringLiteral("PMT"), recu, id, texte(p), groupe == -1 ? g : groupe);
    }
    QString texte(const DetailPaiement& p) const {
        return FormaterPaiement(requete, p.monnaie == u"E" ? 1 : 0, p.montant, p.date, p.mode, p.payeur,
                                p.numCheque, p.ccp, p.horsPlace, p.dateDiff);
    }
};

inline DetailPaiement detail(const char* monnaie, const char* somme, std::int16_t mode, const QString& payeur,
                             const QString& cheque = {}, bool horsPlace = false,
                             const QString& differe = {}) {
    DetailPaiement p;
    p.date = QDate(2001, 3, 15);
    p.monnaie = QString::fromUtf8(monnaie);
    p.montant = montant(somme);
    p.mode = mode;
    p.payeur = payeur;
    p.numCheque = cheque;
    p.horsPlace = horsPlace;
    p.dateDiff = differe;
    return p;
}

} // namespace test
