/*
 * Builds a complete environment for print tests in a temporary folder, so that a test can change
 * the bases without touching the program directory. Construction copies and opens the bases, fixes
 * the clock, installs the scripted dialogs and the preview, then stores the practitioner's
 * settings. A test then stores a sheet with enregistrerFeuille, queues the expected dialogs on ihm
 * and prints through ctx. The group base is the local base, so the sheets, the receipts and the
 * print table lie in one file. The lines prepared for printing are read back with champEdition and
 * lignesEdition.
 */
#pragma once
// A run context for the print jobs: the local base (also the group base)
// and the dictionary copied from the program directory, the report layouts
// of the program directory, the engine's preview window installed, scripted
// dialogs; and a stored care sheet to print, as the validation stores one.
#include "cards/GroupesInformation.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "printing/Impressions.h"
#include "printing/ui/Enregistrement.h"
#include "support/DialoguesDeTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test {

// One act of a sheet's groups.
struct ActeDemo {
    // Chooses the record written by groupesFeuille: 1610 and 1620 have their own layouts, and
    // another number is written as 1630.
    int groupe = 1610;
    QByteArray date; // YYYYMMDD
    QByteArray code;
    QByteArray quantite;    // 2 digits
    QByteArray coefficient; // hundredths, 6 digits
    QByteArray montant;     // cents, 7 digits
    // Goes into a 1610 record only, like the coefficient; the other two layouts have no place for
    // them.
    QByteArray lieu = "1";
};

// A sheet whose defaults agree with one another, so a test changes just the fields it is about.
// The texts are already in their stored form, padded with zeros, because groupesFeuille copies
// them as they are.
struct FeuilleDemo {
    QByteArray numeroPS = "12345678", clePS = "9", nomPS = "MARTIN", prenomPS = "CLAIRE";
    QByteArray convention = "1", specialite = "01";
    QByteArray immatriculation = "1850375123456", cle = "42", naissance = "198503120000", qualite = "0";
    // The amounts are 25.00, 18.90, 7.32, 2.50 and 25.00, which make 78.72, the total below. The
    // last act differs from the others by its place, "0".
    QList<ActeDemo> actes = {
        {1610, "20240314", "C", "01", "000100", "0002500"},
        {1610, "20240314", "AMI", "02", "000150", "0001890"},
        {1610, "20240315", "IK", "12", "000100", "0000732"},
        {1610, "20240315", "ID", "01", "000100", "0000250"},
        {1610, "20240315", "V", "01", "000100", "0002500", "0"},
    };
    // In cents on 8 digits: 5510 + 2362 = 7872. These are not computed from the acts, so a test
    // that changes the acts must set them too if the sheet is to stay coherent.
    QByteArray total = "00007872", amo = "00005510", amc = "00002362";
    // When false, the closing 1910 record is left out and the sheet carries no totals.
    bool avecTotaux = true;
};

// The information groups of a sheet as the validation builds them.
inline QByteArray groupesFeuille(const FeuilleDemo& f) {
    QByteArray b;
    b += CoderGroupeChamps(1110, {"1", "1", "202403150000"});
    b += CoderGroupeChamps(
        1120, {f.numeroPS, f.clePS, f.nomPS, f.prenomPS, f.convention, f.specialite, "10", "01"});
    b += CoderGroupeChamps(1130, {"", f.immatriculation, f.cle, f.naissance, "1", f.qualite});
    b += CoderGroupeChamps(1310, {"01", "751", "0001", "751", "999"});
    b += CoderGroupeChamps(1410, {"1", "", "E"});
    b += CoderGroupeChamps(1420, {"2"});
    int n = 0;
    for (const ActeDemo& a : f.actes) {
        // The numbers start at 0001 and run on through the list whatever the group of the act, so
        // two acts of one sheet do not share a number.
        const QByteArray numero = QByteArray::number(++n).rightJustified(4, '0');
        // The hour and minute are added as zeros: "20240314" becomes "202403140000".
        const QByteArray date = a.date + "0000";
        // The order of the fields belongs to the record: the amount comes before the quantity in
        // 1610 and 1620, but after it in 1630. Swapping them would still give digits, only wrong
        // ones.
        if (a.groupe == 1610)
            b += CoderGroupeChamps(
                1610, {numero, date, a.lieu, a.code, "", a.montant, "", a.coefficient, a.quantite});
        else if (a.groupe == 1620)
            b += CoderGroupeChamps(1620, {numero, date, a.code, a.montant, a.quantite});
        else
            b += CoderGroupeChamps(1630, {numero, date, a.code, a.quantite, a.montant});
    }
    // The number of acts takes 3 digits, so the five default acts give "005".
    if (f.avecTotaux)
        b += CoderGroupeChamps(
            1910, {QByteArray::number(f.actes.size()).rightJustified(3, '0'), f.total, f.amo, "", "", f.amc});
    return b;
}

// The tests reach ctx and ihm directly. The temporary folder stays private and is reached through
// chemin.
class ContexteImpression {
public:
    ContexteImpression() {
        // The macro must be a string literal, since it is joined to "/" at compile time.
        const QString prog = QStringLiteral(CARVONEL_PROGDIR "/");
        const QString local = chemin(QStringLiteral("v_data3.mdb"));
        const QString dico = chemin(QStringLiteral("v_dico3.mdb"));
        EXPECT_TRUE(QFile::copy(prog + QStringLiteral("v_data3.mdb"), local));
        EXPECT_TRUE(QFile::copy(prog + QStringLiteral("v_dico3.mdb"), dico));
        // QFile::copy carries the permissions over, so the copy of a read-only base would be
        // read-only too. The owner gets write access here, before the bases are opened.
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(dico, QFile::ReadOwner | QFile::WriteOwner);
        db::BasesOuvertes& b = ctx.bases;
        EXPECT_TRUE(b.espace.ouvrir(local, QStringLiteral("main"), b.BaseLocale).ok());
        EXPECT_TRUE(b.espace.ouvrir(dico, QStringLiteral("dico"), b.BaseDico).ok());
        // Must follow the opening of the local base, whose handle is taken over here. What is
        // written through one is then read through the other.
        b.BaseGroupe = b.BaseLocale;
        ctx.requete.RepEchange = m_dossier.path() + u'/';
        ctx.requete.RepBaseGroupe = m_dossier.path() + u'/';
        ctx.requete.RepApplication = prog;
        // A fixed time makes dated output repeatable; this is also the day of the default sheet.
        ctx.horloge.fixer(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        ihm = installerDialogues(ctx);
        EnregistrerImpression(ctx);
        parametre(12, QStringLiteral("MARTIN@CLAIRE"));
        parametre(7, QStringLiteral("Docteur Claire MARTIN"));
        parametre(8, QStringLiteral("12 rue des Lilas"));
        parametre(9, QStringLiteral("75011 PARIS"));
    }
    ~ContexteImpression() {
        // The preview engine is closed before the bases, and both before the members are
        // destroyed, so no file is still open when the temporary folder is removed. The engine
        // state may be missing, hence the test.
        if (ctx.impressions) FermerMoteurImpression(*ctx.impressions);
        ctx.bases.espace.fermerTout();
    }
    // The destructor closes the engine and the bases, so one object must remain their sole owner.
    ContexteImpression(const ContexteImpression&) = delete;
    ContexteImpression& operator=(const ContexteImpression&) = delete;

    QString chemin(const QString& nom) const { return m_dossier.filePath(nom); }

    // Takes the bare number of a setting and casts it to the enumeration. It writes to the base,
    // so a test may call it between two prints to change the next one.
    void parametre(qint16 code, const QString& valeur) {
        EXPECT_TRUE(parametres::EcrireParametre(ctx.bases, static_cast<CodeParametre>(code), valeur));
    }

    // A stored care sheet: its FSE row and its receipt row.
    void enregistrerFeuille(qint32 numero, const QString& beneficiaire, const FeuilleDemo& f = {}) {
        const db::Base& g = ctx.bases.BaseGroupe;
        // The FSE row is keyed by text on 9 digits: 1234 is stored as "000001234". The receipt row
        // below holds the same number as an integer, so the two kinds of report are asked for in
        // different forms.
        db::Erreur e = g.executer(
            QStringLiteral("INSERT INTO FSE (\"No_Facture\", \"Nom Beneficiaire\", \"Nom Assure\", "
                           "\"CMU_complementaire\", \"Groupe_Info\") VALUES (?, ?, ?, ?, ?)"),
            {QString::number(numero).rightJustified(9, u'0'), beneficiaire, QStringLiteral("DUPONT Jean"),
             false, groupesFeuille(f)});
        EXPECT_TRUE(e.ok()) << e.description.toStdString();
        // The 22 values are bound by position and must keep the order of the columns. Apart from
        // the number and the beneficiary they are fixed: a different FeuilleDemo changes the
        // groups of the FSE row but not this receipt.
        e = g.executer(
            QStringLiteral(
                "INSERT INTO EditionFacture (NoFeuille, Entete1, Entete2, Entete3, Entete4, NomBeneficiaire, "
                "DateElabFSE, NoMatriculeSS, DestRegime, DestCaisse, DestCentre, DestNomCaisse, "
                "MontantTotal, MontantAMO, MontantAMC, Monnaie, ModeReglement, CodeCouverture, "
                "TiersPayant, IdentificationMutuelle, Cotation, ModeFSE) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {numero,
             QStringLiteral("Docteur Claire MARTIN"),
             QStringLiteral("Médecine générale"),
             QStringLiteral("12 rue des Lilas"),
             QStringLiteral("75011 PARIS"),
             beneficiaire,
             QStringLiteral("15/03/2024"),
             QStringLiteral("1 85 03 75 123 456 42"),
             QStringLiteral("01"),
             QStringLiteral("751"),
             QStringLiteral("0001"),
             QStringLiteral("CPAM DE PARIS"),
             Montant::depuisCentimes(7872),
             Montant::depuisCentimes(5510),
             Montant::depuisCentimes(2362),
             QStringLiteral("E"),
             QStringLiteral("CHEQUE"),
             QStringLiteral("Code Couverture 0100"),
             1,
             QStringLiteral("MUTUELLE DES LILAS"),
             QStringLiteral("C + 02AMI1,5 + V"),
             3});
        EXPECT_TRUE(e.ok()) << e.description.toStdString();
    }

    // The value of one field of the print table's row of that date.
    db::Valeur champEdition(const QDate& date, const QString& champ) {
        // Returns an empty value both when the query fails and when no row has that date. If
        // several acts share the date, the first row returned is the one read.
        db::Recordset rs;
        if (ctx.bases.BaseGroupe
                .ouvrirRequete(QStringLiteral("SELECT * FROM TABLE_EDITION_FSE WHERE DateExecutionActe = ?"),
                               {db::Valeur(date)}, rs)
                .echec() ||
            !rs.courant())
            return {};
        return rs.champ(champ);
    }
    // Counts the whole print table, whatever the sheet or the date.
    int lignesEdition() {
        db::Recordset rs;
        ctx.bases.BaseGroupe.ouvrirRequete(QStringLiteral("SELECT * FROM TABLE_EDITION_FSE"), {}, rs);
        return rs.nombreEnregistrements();
    }

private:
    // Declared before ctx, hence destroyed after it: the folder outlives the bases opened in it.
    QTemporaryDir m_dossier;

public:
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm;
};

} // namespace test
