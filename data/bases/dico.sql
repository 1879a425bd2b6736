-- Layout of v_dico3.mdb, the dictionary: regulatory and coded tables
-- delivered with the program and never written by it, except the paying
-- bodies and regimes that their maintenance windows edit and the rates of the
-- key letters that the act editor creates. The rows are in dico_seed.sql.
--
-- Names as the program writes them; the engine matches them without regard
-- to case, which covers the other spellings noted beside each table. Types
-- as in local.sql.

-- Editions of the dictionary; the row with the latest Date is the current one.
CREATE TABLE "VERSION" (
  "Date" DATETIME,
  "Version" TEXT(50),
  "NumVersion" LONG
);

-- Texts of the card-services return codes, keyed by the code (0xF001 is
-- 61441). "Libelle Erreur" may span several lines separated by CR LF.
CREATE TABLE "CODE ERREUR" (
  "Code Erreur" LONG NOT NULL,
  "Libelle Erreur" LONGTEXT,
  "Aide" LONGTEXT
);
CREATE UNIQUE INDEX "CODE ERREUR.PrimaryKey" ON "CODE ERREUR" ("Code Erreur");

-- Error texts of the RSS mail kit.
CREATE TABLE "RSS_Erreur" (
  "Code Erreur" LONG NOT NULL,
  "Libelle Erreur" TEXT(255)
);
CREATE UNIQUE INDEX "RSS_Erreur.PrimaryKey" ON "RSS_Erreur" ("Code Erreur");

-- Subject beginnings of the non-delivery notices of mail servers.
CREATE TABLE "Sujets_Messages_Internet" (
  "ZoneSujet" TEXT(100) NOT NULL
);
CREATE UNIQUE INDEX "Sujets_Messages_Internet.PrimaryKey" ON "Sujets_Messages_Internet" ("ZoneSujet");

-- ---------------------------------------------------------------
-- Coded values. Each is sought with its code written on two digits
-- ("05") or on one ("5"), as the kind of code asks, so the code is text.
-- ---------------------------------------------------------------

-- Specialties; "Famille" is the family the program compares with "PR"
-- (practitioners) and "AM" (medical auxiliaries).
CREATE TABLE "Code Spécialité" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80),
  "Famille" TEXT(3)
);
CREATE UNIQUE INDEX "Code Spécialité.PrimaryKey" ON "Code Spécialité" ("Code");

-- Regimes. Also spelt "Code régime", "CODE RéGIME".
CREATE TABLE "Code Régime" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80),
  "Type Destinataire" TEXT(2)
);
CREATE UNIQUE INDEX "Code Régime.PrimaryKey" ON "Code Régime" ("Code");

CREATE TABLE "Code Civilité" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Code Civilité.PrimaryKey" ON "Code Civilité" ("Code");

CREATE TABLE "Code Agrément 1" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Code Agrément 1.PrimaryKey" ON "Code Agrément 1" ("Code");

CREATE TABLE "Code Conventionnel" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Code Conventionnel.PrimaryKey" ON "Code Conventionnel" ("Code");

CREATE TABLE "Code Gestion" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Code Gestion.PrimaryKey" ON "Code Gestion" ("Code");

CREATE TABLE "Code Zone IK" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Code Zone IK.PrimaryKey" ON "Code Zone IK" ("Code");

-- Beneficiary qualities; also spelt "Qualité".
CREATE TABLE "qualité" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "qualité.PrimaryKey" ON "qualité" ("Code");

CREATE TABLE "Rang Gémellaire" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Rang Gémellaire.PrimaryKey" ON "Rang Gémellaire" ("Code");

CREATE TABLE "Type de Carte" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Type de Carte.PrimaryKey" ON "Type de Carte" ("Code");

CREATE TABLE "Type Identification Nationale" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Type Identification Nationale.PrimaryKey" ON "Type Identification Nationale" ("Code");

CREATE TABLE "Type Identification Structure" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Type Identification Structure.PrimaryKey" ON "Type Identification Structure" ("Code");

CREATE TABLE "Type Identification Vorara" (
  "Code" TEXT(2) NOT NULL,
  "Libellé" TEXT(80)
);
CREATE UNIQUE INDEX "Type Identification Vorara.PrimaryKey" ON "Type Identification Vorara" ("Code");

-- Exemption justifications; sought with the code's number, so the key is a
-- number.
CREATE TABLE "Code_Justif_Exo" (
  "Code Justif Exo" SMALLINT NOT NULL,
  "Libelle Justif Exo" TEXT(80)
);
CREATE UNIQUE INDEX "Code_Justif_Exo.PrimaryKey" ON "Code_Justif_Exo" ("Code Justif Exo");

-- Tariff zones by family of specialty and conventional code; queried with
-- the three codes as texts and listed by "OrdreAff".
CREATE TABLE "Code_zone_tarifaire" (
  "FamillePS" TEXT(3) NOT NULL,
  "CodeConv" TEXT(1) NOT NULL,
  "CodeZT" TEXT(2) NOT NULL,
  "Zone" TEXT(2),
  "Libelle" TEXT(80),
  "OrdreAff" SMALLINT
);
CREATE UNIQUE INDEX "Code_zone_tarifaire.PrimaryKey" ON "Code_zone_tarifaire" ("FamillePS", "CodeConv", "CodeZT");

-- ---------------------------------------------------------------
-- Paying bodies
-- ---------------------------------------------------------------

-- One office (caisse) and centre of a regime; the maintenance window writes
-- every column as text. Regimes 01 and 02 are keyed with centre "0000".
CREATE TABLE "Organismes" (
  "Code Regime" TEXT(2) NOT NULL,
  "Code Caisse" TEXT(3) NOT NULL,
  "Code Centre" TEXT(4) NOT NULL,
  "Nom Caisse" TEXT(50),
  "Code Destinataire" TEXT(3),
  "Code Centre Info" TEXT(3)
);
CREATE UNIQUE INDEX "Organismes.PrimaryKey" ON "Organismes" ("Code Regime", "Code Caisse", "Code Centre");

-- ---------------------------------------------------------------
-- Regulation tables. Spellings also met: "REGLEMENTATION_TABLE_1",
-- "Reglementation_Table_1", "Reglementation_table_1",
-- "Reglementation_Table_2", "Reglementation_Table_4",
-- "reglementation_TABLE_4", "Reglementation_TABLE_7"; index "Primarykey".
-- ---------------------------------------------------------------

-- The nomenclature: one row per prestation code (key letter, allowance).
CREATE TABLE "Reglementation_TABLE_1" (
  "Code Prestation" TEXT(4) NOT NULL,
  "Libelle Prestation" TEXT(80),
  "Sujet Majoration" YESNO DEFAULT 0,
  "Sujet RMO" YESNO DEFAULT 0,
  "Sujet en Cabinet" YESNO,
  "Sujet Hors Cabinet" YESNO
);
CREATE UNIQUE INDEX "Reglementation_TABLE_1.PrimaryKey" ON "Reglementation_TABLE_1" ("Code Prestation");

-- Prestations allowed by specialty. A specialty is sought both as the
-- 16-bit number (5) and as the two-digit text ("05"): a number column finds
-- the same row both ways.
CREATE TABLE "Reglementation_TABLE_2" (
  "Code Specialite" SMALLINT NOT NULL,
  "Codes Prestations" LONGTEXT
);
CREATE UNIQUE INDEX "Reglementation_TABLE_2.PrimaryKey" ON "Reglementation_TABLE_2" ("Code Specialite");

-- Beneficiary qualities allowed by prestation: Benef_n is quality n - 1;
-- non-zero or null allows, 0 refuses.
CREATE TABLE "Reglementation_TABLE_3" (
  "Code Prestation" TEXT(4) NOT NULL,
  "Benef_1" SMALLINT, "Benef_2" SMALLINT, "Benef_3" SMALLINT, "Benef_4" SMALLINT,
  "Benef_5" SMALLINT, "Benef_6" SMALLINT, "Benef_7" SMALLINT, "Benef_8" SMALLINT,
  "Benef_9" SMALLINT, "Benef_10" SMALLINT
);
CREATE UNIQUE INDEX "Reglementation_TABLE_3.PrimaryKey" ON "Reglementation_TABLE_3" ("Code Prestation");

-- Rates and compatibilities by prestation. The rates are percent texts
-- ("070"; rows made by the act editor hold "70"); the compatibilities are
-- "O"/"N" texts. Also spelt "compatible_Nature", "compatible_Maternite".
CREATE TABLE "Reglementation_TABLE_4" (
  "Code Prestation" TEXT(4) NOT NULL,
  "Taux_Remb_1" TEXT(3),
  "Taux_Remb_4" TEXT(3),
  "Necessite_Prescrip" TEXT(1),
  "Compatible_Nature" TEXT(1),
  "Compatible_Maternite" TEXT(1),
  "Compatible_AT" TEXT(1),
  "Necessite_Coeff" TEXT(1),
  "Compatible_ID" TEXT(1),
  "Compatible_MAJ" TEXT(1),
  "Coef Valeur Defaut" DOUBLE,
  "Coef Valeur Debut" DOUBLE,
  "Coef Valeur Fin" DOUBLE
);
CREATE UNIQUE INDEX "Reglementation_TABLE_4.PrimaryKey" ON "Reglementation_TABLE_4" ("Code Prestation");

-- Prestations that need a prior agreement, by specialty and coefficient
-- (compared exactly).
CREATE TABLE "Reglementation_TABLE_6" (
  "Code Prestation" TEXT(4) NOT NULL,
  "Specialite" SMALLINT NOT NULL,
  "Coefficient" DOUBLE NOT NULL
);
CREATE UNIQUE INDEX "Reglementation_TABLE_6.PrimaryKey" ON "Reglementation_TABLE_6" ("Code Prestation", "Specialite", "Coefficient");

-- Expense qualifiers admitted by a prestation.
CREATE TABLE "Reglementation_Table_7" (
  "Code Prestation" TEXT(4) NOT NULL,
  "Gratuit" YESNO DEFAULT 0,
  "Dep_N_Prescrit" YESNO DEFAULT 0,
  "Entente_Directe" YESNO DEFAULT 0,
  "Dep_Exig" YESNO DEFAULT 0,
  "Non_Remb" YESNO DEFAULT 0
);
CREATE UNIQUE INDEX "Reglementation_Table_7.PrimaryKey" ON "Reglementation_Table_7" ("Code Prestation");

-- Person-linked rates by four-digit situation code: Table_8_2 for the
-- medical auxiliaries, Table_8_1 for every other professional. A rate field
-- is a rate, a rate and an exemption code after one blank, or "TCG" (the
-- prestation's own rate).
CREATE TABLE "Table_8_1" ("Code" TEXT(4) NOT NULL, "TauxStd" TEXT(20), "TauxAld" TEXT(20));
CREATE UNIQUE INDEX "Table_8_1.PrimaryKey" ON "Table_8_1" ("Code");
CREATE TABLE "Table_8_2" ("Code" TEXT(4) NOT NULL, "TauxStd" TEXT(20), "TauxAld" TEXT(20));
CREATE UNIQUE INDEX "Table_8_2.PrimaryKey" ON "Table_8_2" ("Code");

-- Situation codes by family of regimes (2: Table_50_2, 5: Table_50_6,
-- 9: Table_50_3, 10: Table_50_4, 16: Table_50_5, others: Table_50_1).
CREATE TABLE "Table_50_1" ("code" TEXT(5) NOT NULL, "Libellé" TEXT(80), "TauxStd" TEXT(20), "TauxAld" TEXT(20), "AccNonCouvert" YESNO DEFAULT 0);
CREATE UNIQUE INDEX "Table_50_1.PrimaryKey" ON "Table_50_1" ("code");
CREATE TABLE "Table_50_2" ("code" TEXT(5) NOT NULL, "Libellé" TEXT(80), "TauxStd" TEXT(20), "TauxAld" TEXT(20), "AccNonCouvert" YESNO DEFAULT 0);
CREATE UNIQUE INDEX "Table_50_2.PrimaryKey" ON "Table_50_2" ("code");
CREATE TABLE "Table_50_3" ("code" TEXT(5) NOT NULL, "Libellé" TEXT(80), "TauxStd" TEXT(20), "TauxAld" TEXT(20), "AccNonCouvert" YESNO DEFAULT 0);
CREATE UNIQUE INDEX "Table_50_3.PrimaryKey" ON "Table_50_3" ("code");
CREATE TABLE "Table_50_4" ("code" TEXT(5) NOT NULL, "Libellé" TEXT(80), "TauxStd" TEXT(20), "TauxAld" TEXT(20), "AccNonCouvert" YESNO DEFAULT 0);
CREATE UNIQUE INDEX "Table_50_4.PrimaryKey" ON "Table_50_4" ("code");
CREATE TABLE "Table_50_5" ("code" TEXT(5) NOT NULL, "Libellé" TEXT(80), "TauxStd" TEXT(20), "TauxAld" TEXT(20), "AccNonCouvert" YESNO DEFAULT 0);
CREATE UNIQUE INDEX "Table_50_5.PrimaryKey" ON "Table_50_5" ("code");
CREATE TABLE "Table_50_6" ("code" TEXT(5) NOT NULL, "Libellé" TEXT(80), "TauxStd" TEXT(20), "TauxAld" TEXT(20), "AccNonCouvert" YESNO DEFAULT 0);
CREATE UNIQUE INDEX "Table_50_6.PrimaryKey" ON "Table_50_6" ("code");

-- Radiology majorations in percent of the act's coefficient, keyed by the
-- number of the check box (1, 2, 3).
CREATE TABLE "MAJ_RADIO" (
  "Code" SMALLINT NOT NULL,
  "Taux" DOUBLE
);
CREATE UNIQUE INDEX "MAJ_RADIO.PrimaryKey" ON "MAJ_RADIO" ("Code");

-- Authority tariffs (professionals outside the convention) by key letter and
-- specialty, zones A to D, before and from "DateApplication". A specialty
-- is sought as the two-digit text ("05") and then as the number 0 (the row
-- for every specialty): a number column finds "05" as 5.
CREATE TABLE "Tarif Autorite" (
  "Lettre Clef" TEXT(4) NOT NULL,
  "Specialite" SMALLINT NOT NULL,
  "tarif A" CURRENCY, "tarif B" CURRENCY, "tarif C" CURRENCY, "tarif D" CURRENCY,
  "tarif A2" CURRENCY, "tarif B2" CURRENCY, "tarif C2" CURRENCY, "tarif D2" CURRENCY,
  "DateApplication" DATETIME,
  "Specialite_Non_Concerne" TEXT(255)
);
CREATE UNIQUE INDEX "Tarif Autorite.PrimaryKey" ON "Tarif Autorite" ("Lettre Clef", "Specialite");

-- ---------------------------------------------------------------
-- Delivered rules of the complementary insurer's share (codes below 10000)
-- and links of insurer numbers to them; same layout as in the group base.
-- ---------------------------------------------------------------
CREATE TABLE "AMC_Liste_REGLES" (
  "Code Regle" SMALLINT NOT NULL,
  "Libelle Regle" TEXT(50),
  "Regimes" TEXT(255)
);
CREATE UNIQUE INDEX "AMC_Liste_REGLES.PrimaryKey" ON "AMC_Liste_REGLES" ("Code Regle");

CREATE TABLE "AMC_REGLES" (
  "Code Regle" SMALLINT NOT NULL,
  "No Ordre" SMALLINT NOT NULL,
  "Operande1" TEXT(2),
  "Operateur" TEXT(1),
  "Operande2" TEXT(2),
  "Multiplicateur" CURRENCY,
  "Seuil" CURRENCY,
  "Plafond" CURRENCY,
  "Franchise" CURRENCY,
  "Forfait" CURRENCY,
  "Actes" TEXT(255)
);
CREATE UNIQUE INDEX "AMC_REGLES.PrimaryKey" ON "AMC_REGLES" ("Code Regle", "No Ordre");

CREATE TABLE "AMC_Organismes" (
  "No Mutuelle" TEXT(10) NOT NULL,
  "No Ordre" SMALLINT NOT NULL,
  "Libelle" TEXT(100),
  "Specialite" TEXT(255),
  "Type Contrat" TEXT(2),
  "Code Regle" SMALLINT,
  "Date application" TEXT(10),
  "Type Contrat2" TEXT(2),
  "Code Regle2" SMALLINT,
  "InfoSupp" TEXT(255)
);
CREATE UNIQUE INDEX "AMC_Organismes.Index" ON "AMC_Organismes" ("No Mutuelle", "No Ordre");
