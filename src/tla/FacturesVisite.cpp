/*
 * Reads the pending billing record of a visit care sheet and completes the sheet's FSE row once it
 * comes back secured. ValideFactureTLA chains the steps: LireFactTLA fetches the invoice text,
 * ActualiseFSE writes the row, and the text then goes to the host hand-over. Each step runs only
 * if the one before it succeeded, and no transaction is opened here, so the caller decides whether
 * the writes last. Database failures are shown to the user and reported as false.
 */
#include "tla/FacturesVisite.h"

#include "common/RemiseHote.h"
#include "common/Trace.h"
#include "dashboard/ActionsTableau.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Erreur.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

namespace tla {

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kTableFactTLA = QStringLiteral("FACT_TLA");
const QString kTitreLecture = QStringLiteral("Lecture des données de facturation");
const QString kTitreActualisation = QStringLiteral("Actualisation de la FSE");

// The text begins with its own line break, so it can be appended straight to a sentence: error 12
// gives a new line "Erreur 12", then the description on the next.
QString LignesErreur(const db::Erreur& e) {
    return kCRLF + QStringLiteral("Erreur ") + QString::number(e.numero) + kCRLF + e.description;
}

void Avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.information(texte, titre, dialogues::Icone::Exclamation);
}

} // namespace

// Both output strings are assigned only after the row is found; on a failure they keep whatever
// the caller had put in them.
bool LireFactTLA(const ServicesFacture& s, const QString& noFacture, QString& factFS, QString& infoRecette) {
    db::Recordset rs;
    if (const db::Erreur e = db::chercherParCle(s.groupe, kTableFactTLA, {noFacture}, rs); e.echec()) {
        Avertir(s.ihm, QStringLiteral("Impossible d'accéder à la table FACT_TLA.") + LignesErreur(e),
                kTitreLecture);
        return false;
    }
    if (rs.aucuneCorrespondance()) {
        Avertir(s.ihm,
                QStringLiteral("FSE ") + noFacture + QStringLiteral("introuvable dans la table FACT_TLA.") +
                    kCRLF,
                kTitreLecture);
        return false;
    }
    factFS = rs.champ(QStringLiteral("FactFS")).texte();
    infoRecette = rs.champ(QStringLiteral("InfoRecette")).texte();
    return true;
}

bool ActualiseFSE(const ServicesFacture& s, const QString& noFacture, const QByteArray& factureB2,
                  const QByteArray& regroupement, db::Erreur* erreur) {
    // Database errors leave through this one path: copy the error out if asked, show the box,
    // write the trace. It returns false so that a caller can end with a single return.
    const auto echec = [&](const db::Erreur& e) {
        if (erreur) *erreur = e;
        Avertir(s.ihm,
                QStringLiteral("Problème de mise à jour de la FSE ") + noFacture +
                    QStringLiteral(" dans la base.") + LignesErreur(e),
                kTitreActualisation);
        EcrireTrace(s.requete, s.horloge,
                    QStringLiteral("Problème de mise à jour de la FSE ") + noFacture +
                        QStringLiteral(", erreur ") + QString::number(e.numero));
        return false;
    };
    db::Recordset fse;
    if (db::Erreur e = db::chercherParCle(s.groupe, QStringLiteral("FSE"), {noFacture}, fse); e.echec())
        return echec(e);
    // The read itself succeeded here, so there is no engine error to pass on: `erreur` is reset to
    // a default one, and only the return value tells the caller that nothing was written.
    if (fse.aucuneCorrespondance()) {
        if (erreur) *erreur = db::Erreur{};
        Avertir(s.ihm,
                QStringLiteral("FSE ") + noFacture +
                    QStringLiteral(" introuvable, impossible de mettre à jour la FSE dans la base.") +
                    LignesErreur(db::Erreur{}),
                kTitreActualisation);
        EcrireTrace(s.requete, s.horloge,
                    QStringLiteral("FSE ") + noFacture +
                        QStringLiteral(" introuvable, mise à jour de la table FSE impossible."));
        return false;
    }
    // Each step runs only while `e` is still ok, so the first failure skips the rest and is the
    // one reported. The edit is then cancelled, leaving no half-filled row pending on the
    // recordset.
    db::Erreur e = fse.modifier();
    if (e.ok()) e = fse.definir(QStringLiteral("Securisation"), QStringLiteral("3"));
    if (e.ok()) e = fse.definir(QStringLiteral("Regroupement"), QString::fromLatin1(regroupement));
    if (e.ok()) e = fse.definir(QStringLiteral("Facture B2"), factureB2);
    if (e.ok()) e = fse.definir(QStringLiteral("StatutTLA"), 2);
    if (e.ok()) e = fse.miseAJour();
    if (e.echec()) {
        fse.annulerMiseAJour();
        return echec(e);
    }
    EcrireTrace(s.requete, s.horloge,
                QStringLiteral("Mise à jour de la table FSE pour FSE Visite ") + noFacture);
    return true;
}

bool ValideFactureTLA(const ServicesFacture& s, const QString& noFacture, const QByteArray& factureB2,
                      const QByteArray& regroupement, RemiseHote& remise, db::Erreur* erreur) {
    QString factFS, infoRecette;
    // The record is read before the FSE row is touched, so a missing or empty invoice text leaves
    // that row as it was. The empty text returns false without a message and without setting
    // `erreur`.
    if (!LireFactTLA(s, noFacture, factFS, infoRecette) || factFS.isEmpty()) return false;
    if (!ActualiseFSE(s, noFacture, factureB2, regroupement, erreur)) return false;
    // Handed over once the caller's transaction holds the sheet completed:
    // a rolled-back unloading never gives the host a sheet it gives again.
    remise.ajouter(kFichierFacturesPdT, factFS);
    return true;
}

bool SupprimeFSEVisite(db::BasesOuvertes& bases, const QString& noFacture) {
    return tableau::SupprimerFSEVisite(bases, noFacture);
}

} // namespace tla
