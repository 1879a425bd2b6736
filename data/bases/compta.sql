-- Layout of V_CTA3.MDB, the receipts base, which lies beside the group base.
-- The program creates none of its tables; the print windows delete and
-- create their saved queries again before each print. Types as in local.sql.
--
-- The four work tables of the prints are shared by the workstations that
-- share the base: each row carries in "Edition" the key of the run that
-- wrote it, and a report reads only its own run's rows (the program adds
-- the field to a base made without it).
--
-- Amounts are held twice, in francs and in euros; "Monnaie" ("E" or "F")
-- tells which one was entered. Every amount is money and the act
-- coefficient an exact number, never a floating number.

-- Receipts: one row per care sheet paid at the practice, or per item of a
-- series of payments (RangGem 99). "DateFS" is a real date (lists select a
-- period on it). The group information of the care sheet is card-services
-- bytes.
CREATE TABLE "FSOINS" (
  "ID" COUNTER NOT NULL,
  "Dossier" TEXT(10),
  "DateFS" DATETIME,
  "Cotation" TEXT(100),
  "NumFSE" TEXT(10),
  "Nom" TEXT(30),
  "Prenom" TEXT(30),
  "DateNaiss" TEXT(10),
  "RangGem" SMALLINT,
  "NumSS" TEXT(15),
  "InfosSupp" TEXT(255),
  "HorsConvention" YESNO DEFAULT 0,
  "Monnaie" TEXT(1),
  "Honoraires" CURRENCY,
  "Honoraires_E" CURRENCY,
  "ResteDu" CURRENCY,
  "ResteDu_E" CURRENCY,
  "PayeurParDefaut" TEXT(100),
  "NomAssure" TEXT(60),
  "CMU_Compl" YESNO DEFAULT 0,
  "Mutuelle" TEXT(10),
  "CoordCaisse" TEXT(9),
  "GrpInfos" LONGBINARY
);
CREATE UNIQUE INDEX "FSOINS.PrimaryKey" ON "FSOINS" ("ID");

-- Acts of a receipt. An item of a series of payments stores its whole
-- cotation as its act code, hence a code as wide as a cotation.
CREATE TABLE "FSOINS_ACTES" (
  "ID_FSOINS" LONG,
  "ID_FACTURE" TEXT(10),
  "CODE_ACTE" TEXT(100),
  "DATE_EXEC" DATETIME,
  "COEFF_ACTE" DECIMAL,
  "MONTANT_ACTE" CURRENCY
);
CREATE INDEX "FSOINS_ACTES.ID_FSOINS" ON "FSOINS_ACTES" ("ID_FSOINS");

-- Payments received (not the group base's table of the same name).
-- Also spelt "Id" for "ID".
CREATE TABLE "PAIEMENTS" (
  "IdEnreg" COUNTER NOT NULL,
  "ID" LONG,
  "Date" DATETIME,
  "Monnaie" TEXT(1),
  "Montant" CURRENCY,
  "Montant_E" CURRENCY,
  "Mode" SMALLINT,
  "NomPayeur" TEXT(100),
  "NumCheque" TEXT(50),
  "CCP" YESNO DEFAULT 0,
  "HorsPlace" YESNO DEFAULT 0,
  "Date encaissement" TEXT(10),
  "IdGroupePmt" LONG DEFAULT 0,
  "Pointage" SMALLINT,
  "Regime" TEXT(2),
  "Caisse" TEXT(3),
  "Centre" TEXT(4),
  "Mutuelle" TEXT(10),
  "IndexVorna" TEXT(6),
  "FlagBordereau" YESNO DEFAULT 0
);
CREATE UNIQUE INDEX "PAIEMENTS.PrimaryKey" ON "PAIEMENTS" ("IdEnreg");
CREATE INDEX "PAIEMENTS.IndexFSE" ON "PAIEMENTS" ("ID");
CREATE INDEX "PAIEMENTS.IndexGroupe" ON "PAIEMENTS" ("IdGroupePmt");

-- Overpayment held for a patient file; no row means 0.
CREATE TABLE "DOSSIERS" (
  "Dossier" TEXT(10) NOT NULL,
  "TropPercu" CURRENCY,
  "TropPercu_E" CURRENCY
);
CREATE UNIQUE INDEX "DOSSIERS.PrimaryKey" ON "DOSSIERS" ("Dossier");

-- Paying centres.
CREATE TABLE "CENTRES_PAYEURS" (
  "ID" COUNTER NOT NULL,
  "Nom" TEXT(100),
  "Adr1" TEXT(50),
  "Adr2" TEXT(50),
  "CP" TEXT(5),
  "Ville" TEXT(50),
  "Tel" TEXT(20),
  "Fax" TEXT(20),
  "NumCTRE" TEXT(50),
  "Notes" LONGTEXT
);
CREATE UNIQUE INDEX "CENTRES_PAYEURS.PrimaryKey" ON "CENTRES_PAYEURS" ("ID");

-- Bank accounts of the practice.
CREATE TABLE "BANQUES" (
  "IdAuto" COUNTER NOT NULL,
  "Libelle" TEXT(50),
  "CodeBanque" TEXT(10),
  "CodeGuichet" TEXT(10),
  "NumeroCompte" TEXT(30),
  "Titulaire" TEXT(100),
  "Adr1" TEXT(100),
  "Adr2" TEXT(100),
  "Adr3" TEXT(100),
  "Adr4" TEXT(100)
);
CREATE UNIQUE INDEX "BANQUES.PrimaryKey" ON "BANQUES" ("IdAuto");

-- Work table of the remittance slip.
CREATE TABLE "PMTBORDREM" (
  "Date" DATETIME,
  "Montant" CURRENCY,
  "Monnaie" TEXT(1),
  "Mode" SMALLINT,
  "NomPayeur" TEXT(100),
  "NumCheque" TEXT(50),
  "HorsPlace" SMALLINT,
  "Libelle" TEXT(50),
  "CodeBanque" TEXT(10),
  "CodeGuichet" TEXT(10),
  "NumeroCompte" TEXT(30),
  "Titulaire" TEXT(100),
  "Adr1" TEXT(100),
  "Adr2" TEXT(100),
  "Adr3" TEXT(100),
  "Adr4" TEXT(100),
  "Edition" TEXT(40)
);

-- Work table of the receipts journal.
CREATE TABLE "JOURNAL" (
  "Date" DATETIME,
  "NomPatient" TEXT(80),
  "ModePmt" SMALLINT,
  "Montant" CURRENCY,
  "Monnaie" TEXT(1),
  "HorsConv" YESNO DEFAULT 0,
  "MontantHC" CURRENCY,
  "NomPayeur" TEXT(80),
  "Edition" TEXT(40)
);

-- Work table of the unpaid list: whole copies of FSOINS rows, field by
-- field in the same order (the receipt id is copied, not numbered), then
-- the run's key.
CREATE TABLE "TMP_FS" (
  "ID" LONG,
  "Dossier" TEXT(10),
  "DateFS" DATETIME,
  "Cotation" TEXT(100),
  "NumFSE" TEXT(10),
  "Nom" TEXT(30),
  "Prenom" TEXT(30),
  "DateNaiss" TEXT(10),
  "RangGem" SMALLINT,
  "NumSS" TEXT(15),
  "InfosSupp" TEXT(255),
  "HorsConvention" YESNO DEFAULT 0,
  "Monnaie" TEXT(1),
  "Honoraires" CURRENCY,
  "Honoraires_E" CURRENCY,
  "ResteDu" CURRENCY,
  "ResteDu_E" CURRENCY,
  "PayeurParDefaut" TEXT(100),
  "NomAssure" TEXT(60),
  "CMU_Compl" YESNO DEFAULT 0,
  "Mutuelle" TEXT(10),
  "CoordCaisse" TEXT(9),
  "GrpInfos" LONGBINARY,
  "Edition" TEXT(40)
);

-- Work table of the payment-history and third-party follow-up prints.
-- Also spelt "tri".
CREATE TABLE "PMT_HPT_VIR" (
  "ID" LONG,
  "DateSoins" TEXT(10),
  "Patient" TEXT(100),
  "Cotation" TEXT(100),
  "DatePmt" TEXT(10),
  "Montant" CURRENCY,
  "Montant_E" CURRENCY,
  "Monnaie" TEXT(1),
  "Mode" TEXT(5),
  "NomPayeur" TEXT(100),
  "Info1" TEXT(100),
  "Info2" TEXT(100),
  "Info3" TEXT(100),
  "PointageTP" TEXT(10),
  "Regime" TEXT(2),
  "Caisse" TEXT(3),
  "Centre" TEXT(4),
  "Mutuelle" TEXT(10),
  "NumSS" TEXT(15),
  "Tri" TEXT(50),
  "Mnt1" CURRENCY, "Mnt2" CURRENCY, "Mnt3" CURRENCY, "Mnt4" CURRENCY, "Mnt5" CURRENCY,
  "Mnt6" CURRENCY, "Mnt7" CURRENCY, "Mnt8" CURRENCY, "Mnt9" CURRENCY, "Mnt10" CURRENCY,
  "Edition" TEXT(40)
);

-- Saved queries the reports read; each print writes its own again.
CREATE VIEW "RqBordRem" AS SELECT * FROM PMTBORDREM ORDER BY "Date" ASC;
CREATE VIEW "RqJournal" AS SELECT * FROM JOURNAL ORDER BY "Date" ASC, ModePmt ASC;
CREATE VIEW "RqListeImp" AS SELECT * FROM TMP_FS;
CREATE VIEW "RqListePmts" AS SELECT * FROM PMT_HPT_VIR;
CREATE VIEW "RqListeSoins" AS SELECT FSOINS.*, CASE WHEN FSOINS.RangGem = 99 THEN IFNULL(FSOINS.Nom, '') || IFNULL(FSOINS.Prenom, '') ELSE IFNULL(FSOINS.Nom, '') || ' ' || IFNULL(FSOINS.Prenom, '') END AS Patient, FSOINS_ACTES.CODE_ACTE, FSOINS_ACTES.DATE_EXEC, FSOINS_ACTES.COEFF_ACTE, FSOINS_ACTES.MONTANT_ACTE, Lignes.Detail, CASE WHEN Lignes.Detail = 1 THEN '' WHEN FSOINS.Monnaie = 'E' THEN 'E' ELSE 'F' END AS MonnaieRecette FROM FSOINS CROSS JOIN (SELECT 0 AS Detail UNION ALL SELECT 1) AS Lignes LEFT JOIN FSOINS_ACTES ON Lignes.Detail = 1 AND FSOINS_ACTES.ID_FSOINS = FSOINS.ID WHERE FSOINS.Cotation <> '' AND (Lignes.Detail = 0 OR FSOINS_ACTES.ID_FSOINS IS NOT NULL);
