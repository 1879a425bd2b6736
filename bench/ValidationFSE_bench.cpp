// The validation of a 200-act care sheet in one process, from "&Ok" to the
// stored FSE: the entry checks, the rules, the place of care, the rates,
// the information groups, the formatting by the simulated card services,
// the storage in one transaction, B_SFC.FAC and the answer. Degraded mode,
// so that no card is read. Goal: under 50 ms.
#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "validation/ValidationFSE.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Resolves the link /proc/self/exe, so the result depends on where the binary lies and not on the
// current directory: an executable in /x/bench gives /x/prog/. The slash is added last because
// canonicalPath() returns none at the end, and callers append file names directly.
QString repertoireProgramme() {
    return QDir(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/../prog"))
               .canonicalPath() +
           u'/';
}

// The sheet of the validation's tests, with 200 "C" acts over 20 days.
void Remplir(FeuilleSoins& f, std::int32_t numero) {
    f.NumeroFSE = numero;
    SituationPS& s = f.SituationPS;
    s.NoFacturation = QStringLiteral("751123456");
    s.CodeConventionnel = 1;
    s.CodeSpecialite = 1;
    s.CodeZoneTarifaire = 10;
    s.CodeZoneIK = 1;
    s.CodeAgrement1 = s.CodeAgrement2 = s.CodeAgrement3 = QStringLiteral("0");
    f.SituationSelectionnee = QStringLiteral("1");
    f.NumeroFacturationPS = s.NoFacturation;
    f.SpecialitePSFeuille = 1;
    f.TexteContexteFSE = QStringLiteral("1A");
    f.NomPrenomPS = QStringLiteral("MARTIN@PAUL");
    f.TypeIdentification = QStringLiteral("A");
    f.NumeroImmatriculation = QStringLiteral("175017512345614");
    f.NomPatient = QStringLiteral("DURAND");
    f.PrenomPatient = QStringLiteral("PIERRE");
    f.DateNaissancePatient = QStringLiteral("15/01/1975");
    f.RangGemellaire = 1;
    f.CodeCouvertureSoins = QStringLiteral("00100");
    f.CodeRegime = QStringLiteral("01");
    f.CodeCaisse = QStringLiteral("751");
    f.CodeCentre = QStringLiteral("0123");
    f.ModeSecurisation = 0;
    f.ModeTiersPayant = 1;
    f.NaturePieceJustificative = 0;
    f.DateDuJour = f.DateElaboration = f.Date = f.DatePrescription = QStringLiteral("20/03/2026");
    f.Accident_DC_NON = true;
    f.OptionImpressionQuittance = QStringLiteral("N");
    f.Liste_reglt.ajouter(QStringLiteral("CHEQUE\t02"));
    f.Liste_reglt.Selection = 0;
    f.NbActes = f.NbLignesActes = 200;
    // Comes before the loop below, which indexes LigneActe from 1 to 200.
    DimensionneActes(f, 200, false, false);
    for (int jour = 1; jour <= 20; ++jour)
        f.DatesSurPlace << QDate(2026, 3, jour).toString(QStringLiteral("dd/MM/yyyy"));
    // Must equal the number of dates the loop above appended.
    f.NbDatesSurPlace = 20;
    for (int i = 1; i <= 200; ++i) {
        LigneActe& l = f.LigneActe[std::size_t(i)];
        // i % 20 runs from 0 to 19, so the days stay within 1 to 20: act 1 falls on 2 March, act
        // 19 on 20 March, act 20 on 1 March. Each day gets ten acts, and none is later than the
        // sheet's own date.
        l.DateActe = QDate(2026, 3, 1 + (i % 20)).toString(QStringLiteral("dd/MM/yyyy"));
        l.CodeActe = l.ActePS = l.Cotation = QStringLiteral("C");
        l.Quantite = 1;
        l.Coefficient = Taux::depuisEntier(1);
        // 2500 centimes is 25.00; with a quantity and a coefficient of 1, the line's fee equals
        // its unit amount.
        l.MontantUnitaire = l.BaseSecuUnitaire = l.BaseUnitaire = Montant::depuisCentimes(2500);
        l.MontantHonoraires = l.BaseRemboursement = Montant::depuisCentimes(2500);
    }
    // 200 acts x 2500 centimes = 500000; change it together with the act count or the unit amount.
    f.TotalDuFeuille = Montant::depuisCentimes(500000);
    f.Cotation = QStringLiteral("200 C");
}

void BM_Validation200Actes(benchmark::State& state) {
    QTemporaryDir dossier;
    const QString prog = repertoireProgramme();
    for (const char* nom : {"v_data3.mdb", "v_dico3.mdb"}) {
        const QString copie = dossier.filePath(QString::fromLatin1(nom));
        QFile::copy(prog + QString::fromLatin1(nom), copie);
        // QFile::copy carries over the source's permissions, so a copy of a read-only base could
        // not be written to without this.
        QFile(copie).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    ContexteExecution ctx;
    db::BasesOuvertes& b = ctx.bases;
    b.espace.ouvrir(dossier.filePath(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), b.BaseLocale);
    b.espace.ouvrir(dossier.filePath(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"), b.BaseDico);
    b.BaseGroupe = b.BaseLocale;
    ctx.requete.RepEchange = dossier.path() + u'/';
    ctx.requete.RepApplication = prog;
    ctx.requete.RepWindows = dossier.path() + u'/';
    ctx.requete.CodeCommande = QStringLiteral("SFI");
    ctx.requete.CategoriePS = QStringLiteral("PR");
    ctx.requete.SpecialitePS = 1;
    FixeMonnaie(ctx.requete, 1);
    // The same day as the sheet's DateDuJour, so the run does not depend on the real date.
    ctx.horloge.fixer(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
    ctx.dialogues = std::make_shared<dialogues::DialoguesScriptes>();
    // Declared outside the loop so that successive sheets, stored in the same base, get different
    // numbers: 1, 2, 3.
    std::int32_t numero = 0;
    for (auto _ : state) {
        // Building and filling the sheet is kept out of the measured time; its destruction, at the
        // end of the loop body, is counted.
        state.PauseTiming();
        FeuilleSoins f;
        Remplir(f, ++numero);
        state.ResumeTiming();
        if (ValidationFeuille(ctx, f, {}) != IssueValidation::Terminee)
            state.SkipWithError("validation refusée");
    }
}
BENCHMARK(BM_Validation200Actes)->Unit(benchmark::kMillisecond);

} // namespace
