/*
 * Fills the caller's sheet in one pass: the practitioner, the patient, the sheet's modes and
 * dates, the payment list, then the single act and the total. Two lists are appended to rather
 * than replaced, so the function expects a fresh sheet and should be called once on it.
 */
#pragma once
// A care sheet ready to be validated, for the validation's tests.
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"

// A GP's sheet of 15/03/2026 in degraded mode: one "C" of 25,00 EUR at
// 70 %, no third party, paid by cheque.
inline void RemplirFeuilleValidation(FeuilleSoins& f) {
    f.NumeroFSE = 1234;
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
    f.MonnaieFSE = 1;
    f.NaturePieceJustificative = 0;
    f.DateDuJour = f.DateElaboration = f.Date = f.DatePrescription = QStringLiteral("15/03/2026");
    f.Accident_DC_NON = true;
    // A consultation at the practice.
    f.DatesSurPlace << QStringLiteral("15/03/2026");
    // Must match the number of entries in DatesSurPlace, here the one just added.
    f.NbDatesSurPlace = 1;
    f.OptionImpressionQuittance = QStringLiteral("N");
    f.Liste_reglt.ajouter(QStringLiteral("CHEQUE\t02"));
    // Index 0 designates the entry added above, provided the list was empty before.
    f.Liste_reglt.Selection = 0;
    f.NbActes = f.NbLignesActes = 1;
    // The sizing comes before the reference to the line is taken; the act sits at index 1, in step
    // with the counts of 1 above.
    DimensionneActes(f, 1, true, true);
    LigneActe& l = f.LigneActe[1];
    l.DateActe = QStringLiteral("15/03/2026");
    l.CodeActe = l.ActePS = l.Cotation = QStringLiteral("C");
    l.MontantUnitaire = l.BaseSecuUnitaire = l.BaseUnitaire = Montant::depuisCentimes(2500);
    // With a single act, the line's fee, its base and the sheet's total are the same 2500 cents; a
    // test that changes one amount has to change the others.
    l.MontantHonoraires = l.BaseRemboursement = Montant::depuisCentimes(2500);
    f.TotalDuFeuille = Montant::depuisCentimes(2500);
    f.Cotation = QStringLiteral("C");
}
