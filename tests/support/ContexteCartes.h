/*
 * Construction does all the setup: it copies two database files, opens both through one workspace,
 * fills the request's directories and installs the dialogs last, so a test can use ctx as soon as
 * the object exists. Tests exchange files with the code under test through chemin, fichier and
 * ecrire, which resolve names in the folder that RepEchange points to.
 */
#pragma once
// A run context for the card routines: the local, group and dictionary
// bases copied from the program directory into a temporary folder and
// opened, the exchange and Windows directories there, scripted dialogs.
#include "common/ContexteExecution.h"
#include "support/DialoguesDeTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ContexteCartes {
public:
    ContexteCartes() {
        const QString prog = QStringLiteral(CARVONEL_PROGDIR "/");
        QDir().mkpath(m_dossier.filePath(QStringLiteral("windows")));
        const QString local = m_dossier.filePath(QStringLiteral("v_data3.mdb"));
        const QString dico = m_dossier.filePath(QStringLiteral("v_dico3.mdb"));
        EXPECT_TRUE(QFile::copy(prog + QStringLiteral("v_data3.mdb"), local));
        EXPECT_TRUE(QFile::copy(prog + QStringLiteral("v_dico3.mdb"), dico));
        // QFile::copy carries the source's permissions over, so a read-only original would
        // otherwise give a base that cannot be written.
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(dico, QFile::ReadOwner | QFile::WriteOwner);
        db::BasesOuvertes& b = ctx.bases;
        EXPECT_TRUE(b.espace.ouvrir(local, QStringLiteral("main"), b.BaseLocale).ok());
        EXPECT_TRUE(b.espace.ouvrir(dico, QStringLiteral("dico"), b.BaseDico).ok());
        // No group file is opened: the group base takes what ouvrir left in BaseLocale, so this
        // must follow the opening.
        b.BaseGroupe = b.BaseLocale;
        ctx.requete.RepEchange = m_dossier.path() + u'/';
        ctx.requete.RepApplication = prog;
        ctx.requete.RepWindows = m_dossier.filePath(QStringLiteral("windows")) + u'/';
        ctx.requete.CodeCommande = QStringLiteral("DVF");
        ihm = installerDialogues(ctx);
    }
    ~ContexteCartes() { ctx.bases.espace.fermerTout(); }
    ContexteCartes(const ContexteCartes&) = delete;
    ContexteCartes& operator=(const ContexteCartes&) = delete;

    QString chemin(const QString& nom) const { return m_dossier.filePath(nom); }
    // A missing file and an empty one both give an empty array.
    QByteArray fichier(const QString& nom) const {
        QFile f(chemin(nom));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void ecrire(const QString& nom, const QByteArray& contenu) const {
        QFile f(chemin(nom));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(contenu);
    }

private:
    // Declared before ctx so that it is destroyed after it: the folder is removed once the bases
    // are closed.
    QTemporaryDir m_dossier;

public:
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm;
};
