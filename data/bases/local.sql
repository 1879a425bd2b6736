-- Layout of v_data3.mdb: the local base (exchange directory) and the group
-- base (BASEREGROUP directory, or the local file itself). One file serves
-- both roles, so every table of either base is here; the build turns this
-- text into the empty template at format level 16, which already holds every
-- field and table that the format updates would add.
--
-- Names are kept as the program writes them (blanks, accents, case). The
-- engine matches table and field names without regard to case; the other
-- spellings met in the program are noted beside each name.
-- Types: TEXT(n) text of n characters, LONGTEXT memo text, LONGBINARY memo
-- holding raw bytes (card-services buffers), SMALLINT 16-bit, LONG 32-bit,
-- COUNTER autonumber, CURRENCY money (ten-thousandths), DECIMAL exact number
-- (millionths: rates, coefficients), DATETIME ISO text,
-- YESNO -1/0. Indexes are named "<table>.<index>".

-- ===================================================================
-- Local base
-- ===================================================================

-- Settings, one row a code; the value is always text.
-- "Libelle" is also written "libelle".
CREATE TABLE "PARAMETRES" (
  "Code" SMALLINT NOT NULL,
  "Libelle" TEXT(255),
  "Commentaires" TEXT(80)
);
CREATE UNIQUE INDEX "PARAMETRES.PrimaryKey" ON "PARAMETRES" ("Code");

-- Practice situations of the professional, one row per situation of the CPS.
-- Spellings also met: "No logique de Situation", "No identification
-- Structure", "No identification Facturation", "Code zone IK".
-- The four codes are read as numbers (9 or 99 = not given), so they are
-- integers even where a writer hands them as text; the approval codes are
-- one-character codes.
CREATE TABLE "SITUATION_MEDECIN" (
  "No Logique de Situation" LONG NOT NULL,
  "Type Identification Structure" TEXT(2),
  "No Identification Structure" TEXT(20),
  "Raison Sociale Structure" TEXT(60),
  "No Identification Facturation" TEXT(9),
  "No Identification Remplacant" TEXT(20),
  "Code Conventionnel" SMALLINT,
  "Code Specialite" SMALLINT,
  "Code Zone Tarifaire" SMALLINT,
  "Code Zone IK" SMALLINT,
  "Code Agrement 1" TEXT(1),
  "Code Agrement 2" TEXT(1),
  "Code Agrement 3" TEXT(1),
  "Habilitation FSE" YESNO,
  "Habilitation LOT" YESNO,
  "Mode Exercice" TEXT(2),
  "Statut Exercice" TEXT(2),
  "Secteur Activite" TEXT(2)
);
CREATE UNIQUE INDEX "SITUATION_MEDECIN.PrimaryKey" ON "SITUATION_MEDECIN" ("No Logique de Situation");

-- Conventional data of one billing number of a health centre.
CREATE TABLE "INFOS_CONV" (
  "NumFacturation" TEXT(10) NOT NULL CHECK ("NumFacturation" <> ''),
  "Code Specialite" LONG NOT NULL,
  "Code Conventionnel" LONG NOT NULL,
  "Code Zone Tarifaire" LONG NOT NULL,
  "Code zone IK" LONG NOT NULL
);
CREATE UNIQUE INDEX "INFOS_CONV.PrimaryKey" ON "INFOS_CONV" ("NumFacturation");

-- ===================================================================
-- Group base: care sheets, lots, files and returns
-- ===================================================================

-- One row per care sheet. Also spelt: "Date Facture", "Date naissance",
-- "Date Naissance", "Nom beneficiaire", "Tiers payant", "Date_Accusé",
-- "IdLot", "Idlot", "NBArlNegatif", "No lot".
-- Dates are texts YYYYMMDD; "Date_accusé" holds "00000000" until the
-- acknowledgement. A new row must read Archive = 0 and DiffererEnvoi = 0,
-- or lot formatting would never take it. The information groups and the B2
-- invoice are card-services bytes.
CREATE TABLE "FSE" (
  "No_Facture" TEXT(9) NOT NULL,
  "Date facture" TEXT(8),
  "Securisation" TEXT(1),
  "Coordonées" TEXT(15),
  "NoInterne" TEXT(10),
  "Matricule Assure" TEXT(15),
  "Nom Beneficiaire" TEXT(60),
  "date Naissance" TEXT(8),
  "Nom Assure" TEXT(60),
  "No SS Assure" TEXT(15),
  "Montant Total" CURRENCY,
  "Montant AMO" CURRENCY,
  "Montant AMC" CURRENCY,
  "Monnaie" TEXT(1),
  "Cotation" TEXT(255),
  "Tiers Payant" SMALLINT,
  "CMU_complementaire" YESNO DEFAULT 0,
  "Regroupement" TEXT(50),
  "Groupe_Info" LONGBINARY,
  "Facture B2" LONGBINARY,
  "DiffererEnvoi" SMALLINT DEFAULT 0,
  "Date_accusé" TEXT(8) DEFAULT '00000000',
  "ModeFSE" SMALLINT DEFAULT 0,
  "ModeMonnaie" SMALLINT DEFAULT 0,
  "StatutTLA" SMALLINT DEFAULT 0,
  "Etat" TEXT(2) DEFAULT '',
  "IDLot" LONG DEFAULT 0,
  "Archive" SMALLINT DEFAULT 0,
  "No Lot" TEXT(3) DEFAULT '',
  "NbArlNegatif" SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX "FSE.PrimaryKey" ON "FSE" ("No_Facture");
CREATE INDEX "FSE.DateFSE" ON "FSE" ("Date facture", "No_Facture");
CREATE INDEX "FSE.IDLot" ON "FSE" ("IDLot");

-- Receipt data of a care sheet (the receipt report reads it).
-- Also spelt "EDITIONFACTURE".
CREATE TABLE "EditionFacture" (
  "NoFeuille" LONG NOT NULL,
  "Entete1" TEXT(100),
  "Entete2" TEXT(100),
  "Entete3" TEXT(100),
  "Entete4" TEXT(100),
  "Entete5" TEXT(100),
  "NomBeneficiaire" TEXT(100),
  "DateElabFSE" TEXT(10),
  "DatePrescription" TEXT(10),
  "NoMatriculeSS" TEXT(16),
  "DestRegime" TEXT(2),
  "DestCaisse" TEXT(3),
  "DestCentre" TEXT(4),
  "DestNomCaisse" TEXT(100),
  "MontantTotal" CURRENCY,
  "MontantAMO" CURRENCY,
  "MontantAMC" CURRENCY,
  "Monnaie" TEXT(1),
  "Prescripteur" TEXT(100),
  "ModeReglement" TEXT(50),
  "CodeCouverture" TEXT(100),
  "TiersPayant" SMALLINT,
  "Accident" TEXT(100),
  "ArretTravail" TEXT(100),
  "IdentificationMutuelle" TEXT(50),
  "Cotation" TEXT(255),
  "ModeFSE" SMALLINT
);
CREATE UNIQUE INDEX "EditionFacture.PrimaryKey" ON "EditionFacture" ("NoFeuille");

-- Rows of the care sheet each run last prepared for the paper form; at most
-- one row per act date and run. Dates are real dates here (the form prints them). The
-- codes copied from the information groups get room beyond their usual width.
CREATE TABLE "TABLE_EDITION_FSE" (
  "DateExecutionActe" DATETIME,
  "NoFSE" TEXT(20),
  "DateFSE" DATETIME,
  "NoIdentPS" TEXT(20),
  "NomPS" TEXT(100),
  "Adresse1" TEXT(100),
  "Adresse2" TEXT(100),
  "CodeConventionPS" TEXT(10),
  "LibCodeConventionPS" TEXT(100),
  "CodeSpecialitePS" TEXT(100),
  "CodeZoneTarif" TEXT(10),
  "CodeZoneIK" TEXT(10),
  "NoImmat" TEXT(20),
  "NomBeneficiaire" TEXT(100),
  "DateNaissance" TEXT(10),
  "RangGemellaire" TEXT(10),
  "Qualite" TEXT(10),
  "Regime" TEXT(10),
  "CaisseGestionnaire" TEXT(10),
  "CentreGestionnaire" TEXT(10),
  "CentreDestinataire" TEXT(10),
  "CentreInformatique" TEXT(10),
  "TiersPayant" TEXT(10),
  "Monnaie" TEXT(10),
  "PieceJustificative" TEXT(10),
  "DateAccidentDR" DATETIME,
  "IndicAlsMoselle" TEXT(10),
  "DateMaternite" DATETIME,
  "DateAccidentAT" DATETIME,
  "CodeJustifExoneration" TEXT(10),
  "CodeEntentePrealable" TEXT(10),
  "DateEntentePrealable" DATETIME,
  "Cotation" TEXT(255),
  "NombreIK" LONG,
  "CumulIK" CURRENCY,
  "CumulID" CURRENCY,
  "CumulActe" CURRENCY,
  "CodeCouverture" TEXT(100),
  "IdentificationMutuelle" TEXT(50),
  "NomCaissePrincipale" TEXT(50),
  "Dupplicata" YESNO,
  "NomAssure" TEXT(100),
  "Cmu_Complementaire" YESNO DEFAULT 0,
  "TotalFacture" CURRENCY,
  "TotalAMO" CURRENCY,
  "TotalAMC" CURRENCY,
  "CodeLieu" TEXT(10),
  "Edition" TEXT(40)
);
-- "Edition" holds the run that filled the rows: workstations sharing the
-- group base each print their own care sheet.
CREATE UNIQUE INDEX "TABLE_EDITION_FSE.PrimaryKey" ON "TABLE_EDITION_FSE" ("Edition", "DateExecutionActe");

-- Work table of the invoice list report: each print's rows carry its run's
-- key in "Edition" and go once printed.
CREATE TABLE "LISTE_FSE" (
  "No_Facture" TEXT(9),
  "No Lot" TEXT(3),
  "Date Facture" TEXT(10),
  "Cotation" TEXT(255),
  "Nom Beneficiaire" TEXT(60),
  "NoInterne" TEXT(10),
  "Coordonées" TEXT(15),
  "Tiers Payant" SMALLINT,
  "Montant AMO" CURRENCY,
  "Montant AMC" CURRENCY,
  "Montant Total" CURRENCY,
  "Date_accusé" TEXT(10),
  "Monnaie" TEXT(1),
  "Edition" TEXT(40)
);

-- One row per formatted lot. Also spelt "Date LOT", "No Emetteur Lot",
-- "IdFichier", "IdAuto", "No LOT", "Lot Facture". IDAuto is numbered by lot
-- formatting itself (highest plus one), not by the engine. The formatted lot
-- is card-services bytes.
CREATE TABLE "FSE_LOT" (
  "No Lot" TEXT(3) NOT NULL,
  "Date Lot" TEXT(8) NOT NULL,
  "Norme" TEXT(50),
  "Coordonées" TEXT(15),
  "No Emetteur lot" TEXT(14),
  "Destinataire" TEXT(50),
  "Type Emetteur lot" TEXT(10),
  "Regroupement" TEXT(50),
  "LOT Facture" LONGBINARY,
  "Nombre_Facture" LONG,
  "Date Transmission" TEXT(8) DEFAULT '00000000',
  "Date ARL" TEXT(8) DEFAULT '00000000',
  "Date ART" TEXT(8) DEFAULT '00000000',
  "No Fichier" TEXT(6) DEFAULT '000000',
  "Archive" SMALLINT DEFAULT 0,
  "NbReemissions" SMALLINT DEFAULT 0,
  "IDAuto" LONG,
  "IDFichier" LONG DEFAULT 0,
  "Date DepotOCT" TEXT(8) DEFAULT '00000000'
);
CREATE UNIQUE INDEX "FSE_LOT.PrimaryKey" ON "FSE_LOT" ("No Lot", "Date Lot");
CREATE INDEX "FSE_LOT.Identifiant" ON "FSE_LOT" ("IDAuto");

-- One row per transmission file. Also spelt "IDAuto". IdAuto is numbered by
-- file formatting itself.
CREATE TABLE "FICHIER_RSS" (
  "IdAuto" LONG,
  "Date Emission" TEXT(8) NOT NULL DEFAULT '00000000',
  "Heure Emission" TEXT(5) NOT NULL DEFAULT '00:00',
  "Nom Fichier" TEXT(50) NOT NULL,
  "No Fichier" TEXT(6),
  "SupportTeletrans" SMALLINT DEFAULT 0,
  "ModeFichier" SMALLINT DEFAULT 0,
  "Nom Sauvegarde" TEXT(255),
  "Nombre_Facture" LONG,
  "Destinataire" TEXT(5),
  "Info_Messagerie" TEXT(255)
);
CREATE UNIQUE INDEX "FICHIER_RSS.PrimaryKey" ON "FICHIER_RSS" ("Date Emission", "Heure Emission", "Nom Fichier");
CREATE INDEX "FICHIER_RSS.Identifiant" ON "FICHIER_RSS" ("IdAuto");
CREATE INDEX "FICHIER_RSS.NomFichier" ON "FICHIER_RSS" ("Nom Fichier");
CREATE INDEX "FICHIER_RSS.Info_Messagerie" ON "FICHIER_RSS" ("Info_Messagerie");

-- One row per care sheet of a formatted file, for the transmission slip.
-- "Date Lot" is a real date (the slip selects a period on it); the two other
-- dates are printed as the DD/MM/YYYY texts written. Also spelt "IDFichier".
CREATE TABLE "ETAT_TRANSMISSION" (
  "IdFichier" LONG NOT NULL,
  "IdLot" LONG NOT NULL,
  "No_Facture" TEXT(9) NOT NULL,
  "Taille" LONG DEFAULT 0,
  "Nom Fichier" TEXT(50),
  "No Lot" TEXT(3),
  "Date Lot" DATETIME,
  "Date Facture" TEXT(10),
  "Securisation" TEXT(1),
  "NoInterne" TEXT(10),
  "Matricule Assure" TEXT(15),
  "Nom beneficiaire" TEXT(60),
  "Date Naissance" TEXT(10),
  "Montant Total" CURRENCY,
  "Montant AMO" CURRENCY,
  "Montant AMC" CURRENCY,
  "Cotation" TEXT(255),
  "Tiers Payant" SMALLINT,
  "Coordonées" TEXT(15),
  "Nom PS" TEXT(100),
  "No Id Nat" TEXT(14),
  "Ad1 PS" TEXT(100),
  "Ad2 PS" TEXT(100),
  "Ville PS" TEXT(100),
  "Nombre_Facture" LONG,
  "Nom_Organisme" TEXT(50),
  "Monnaie" TEXT(1)
);
CREATE UNIQUE INDEX "ETAT_TRANSMISSION.PrimaryKey" ON "ETAT_TRANSMISSION" ("IdFichier", "IdLot", "No_Facture");

-- Acknowledgements, rejections and ART returns, one row per notice.
-- Also spelt "Idlot", "IDlot", "noemie_date_ok", "Noemie_date_ok",
-- "Noemie_lot", "Noemie_Fact_rejet", "Code TraitemenT", "No ARL".
CREATE TABLE "NOEMIE" (
  "Noemie_Lot" TEXT(3) NOT NULL,
  "No Ordre" SMALLINT NOT NULL,
  "Noemie_Fact_Rejet" TEXT(9),
  "Noemie_Lib_Rejet" TEXT(80),
  "Date Creation ARL" TEXT(8),
  "No Arl" DOUBLE,
  "Type Emetteur" TEXT(10),
  "No Emetteur" TEXT(14),
  "No Destinataire" TEXT(14),
  "Date reception LOT" TEXT(8),
  "Type Code TT" TEXT(10),
  "Code Traitement" TEXT(10),
  "Noemie_Date_Ok" TEXT(8) DEFAULT '00000000',
  "Noemie_Reference" TEXT(3),
  "OrigineRetour" TEXT(2),
  "IDLot" LONG DEFAULT 0
);
CREATE UNIQUE INDEX "NOEMIE.PrimaryKey" ON "NOEMIE" ("Noemie_Lot", "No Ordre");
CREATE INDEX "NOEMIE.IDLot" ON "NOEMIE" ("IDLot");

-- Payments announced by NOEMIE returns (not the receipts base's table of the
-- same name). Also spelt "Montant Paiement", "N° Assuré", "Date Comptable".
-- "Date comptable" is a real date; the birth date and the lot date are the
-- DD/MM/YYYY texts written.
CREATE TABLE "PAIEMENTS" (
  "Facture" TEXT(9),
  "Emetteur" TEXT(14),
  "Lot" TEXT(3),
  "DateLot" TEXT(10),
  "Destinataire" TEXT(14),
  "Date comptable" DATETIME,
  "N° assuré" TEXT(15),
  "Lien Archivage" TEXT(17),
  "Montant paiement" CURRENCY,
  "Reliquat" CURRENCY,
  "InfoSup" TEXT(255),
  "Mandataire" TEXT(15),
  "NomPrenom" TEXT(60),
  "DateNaissanceBenef" TEXT(10),
  "NatureAssurance" TEXT(2),
  "Monnaie" TEXT(1),
  "IDLot" LONG,
  "OrganismeComplementaire" TEXT(8),
  "NonAffecte" YESNO,
  "IdRSP" COUNTER NOT NULL
);
CREATE UNIQUE INDEX "PAIEMENTS.PrimaryKey" ON "PAIEMENTS" ("IdRSP");
CREATE INDEX "PAIEMENTS.Facture" ON "PAIEMENTS" ("Facture");

-- Return files already imported, by the SHA-256 of their bytes (ART files
-- prefixed "ART:"): the rows of a file and this row are written together,
-- so a file read again never writes its rows twice. "Lignes FAC" keeps the
-- B_XMD.FAC lines it gave until "FAC Ecrit" says they reached the file.
-- Added by the returns analysis to group bases that lack it.
CREATE TABLE "RETOURS_IMPORTES" (
  "Empreinte" TEXT(64) NOT NULL,
  "Nom Fichier" TEXT(255),
  "Date Import" DATETIME,
  "Lignes FAC" LONGTEXT,
  "FAC Ecrit" SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX "RETOURS_IMPORTES.PrimaryKey" ON "RETOURS_IMPORTES" ("Empreinte");

-- Service messages received from the networks.
CREATE TABLE "FICHIERS_MESSAGES_SERVICE" (
  "DateHeureReception" DATETIME NOT NULL,
  "Email_Emetteur" TEXT(255),
  "Message" TEXT(255),
  "ContenuFichier" LONGTEXT,
  "TypeMessageService" LONG,
  "IdFichier" LONG DEFAULT 0,
  "NomSauvegarde" TEXT(255),
  "DateRetraitement" TEXT(8) DEFAULT '00000000',
  "CodeRejet" TEXT(4)
);
CREATE UNIQUE INDEX "FICHIERS_MESSAGES_SERVICE.PrimaryKey" ON "FICHIERS_MESSAGES_SERVICE" ("DateHeureReception");

-- Return files received by mail and saved for the returns pass. The key is
-- "YYYYMMDD HH:NN:SS " followed by a counter.
CREATE TABLE "SMTP_FICHIERS_ARL_RECUS" (
  "DateReception" TEXT(30) NOT NULL,
  "From" TEXT(255),
  "To" TEXT(255),
  "Subject" TEXT(255),
  "ContentType" TEXT(255),
  "ContentDescription" TEXT(255),
  "InReplyTo" TEXT(255),
  "AttachedFile" TEXT(80),
  "Sauvegarde" TEXT(80),
  "IdFichierAller" LONG DEFAULT 0
);
CREATE UNIQUE INDEX "SMTP_FICHIERS_ARL_RECUS.PrimaryKey" ON "SMTP_FICHIERS_ARL_RECUS" ("DateReception");

-- ===================================================================
-- Group base: portable reader
-- ===================================================================

-- Beneficiaries read from Vorara cards, kept for the reader and visits.
-- The stored groups are card-services bytes.
CREATE TABLE "BeneficiairesTLA" (
  "NumeroImmatriculation" TEXT(15) CHECK ("NumeroImmatriculation" <> ''),
  "Qualite" TEXT(2) CHECK ("Qualite" <> ''),
  "RangGemellaire" TEXT(2) CHECK ("RangGemellaire" <> ''),
  "DateNaissance" TEXT(8) CHECK ("DateNaissance" <> ''),
  "NomBeneficiaire" TEXT(50) DEFAULT '',
  "PrenomBeneficiaire" TEXT(50) DEFAULT '',
  "RegimeBeneficiaire" TEXT(2) DEFAULT '',
  "CaisseBeneficiaire" TEXT(3) DEFAULT '',
  "CentreBeneficiaire" TEXT(4) DEFAULT '',
  "ContexteFacturation" TEXT(2) DEFAULT '',
  "DateLectureCarte" TEXT(8) DEFAULT '',
  "NoCarteVorara" TEXT(20) DEFAULT '',
  "BufferGroupeInfo" LONGBINARY DEFAULT '',
  "DateDebutAMC_1" TEXT(12) DEFAULT '',
  "DateFinAMC_1" TEXT(12) DEFAULT '',
  "DateDebutAMC_2" TEXT(12) DEFAULT '',
  "DateFinAMC_2" TEXT(12) DEFAULT '',
  "DateDebutAMC_3" TEXT(12) DEFAULT '',
  "DateFinAMC_3" TEXT(12) DEFAULT ''
);
CREATE UNIQUE INDEX "BeneficiairesTLA.PrimaryKey" ON "BeneficiairesTLA" ("NumeroImmatriculation", "Qualite", "RangGemellaire", "DateNaissance");
CREATE INDEX "BeneficiairesTLA.Beneficiaire" ON "BeneficiairesTLA" ("NumeroImmatriculation", "DateNaissance", "RangGemellaire");

-- Invoice numbers handed out to care sheets not stored in FSE yet, so that
-- no other care sheet takes them; forgotten after two days.
CREATE TABLE "FSE_RESERVEES" (
  "No_Facture" TEXT(9) NOT NULL CHECK ("No_Facture" <> ''),
  "Reserve" DATETIME
);
CREATE UNIQUE INDEX "FSE_RESERVEES.PrimaryKey" ON "FSE_RESERVEES" ("No_Facture");

-- Billing data of a care sheet handled through the portable reader.
CREATE TABLE "FACT_TLA" (
  "No_Facture" TEXT(9) NOT NULL CHECK ("No_Facture" <> ''),
  "FactFS" LONGTEXT,
  "InfoRecette" LONGTEXT,
  "NumFacturation" TEXT(10) DEFAULT '',
  "NumSerieTLA" TEXT(50) DEFAULT ''
);
CREATE UNIQUE INDEX "FACT_TLA.PrimaryKey" ON "FACT_TLA" ("No_Facture");

-- Care sheets that the portable reader gave back as erroneous.
-- Also spelt "IsCmu". The information groups are card-services bytes.
CREATE TABLE "FACT_TLA_ERRONEES" (
  "NumPSfacturation" TEXT(10) NOT NULL DEFAULT '',
  "NoFacture" TEXT(9) NOT NULL CHECK ("NoFacture" <> ''),
  "EtatFse" LONG DEFAULT 0,
  "GroupeInfo" LONGBINARY DEFAULT '',
  "NoMutuelle" TEXT(50) DEFAULT '',
  "NomBeneficiaire" TEXT(50) DEFAULT '',
  "PrenomBeneficiaire" TEXT(50) DEFAULT '',
  "NoImmatriculation" TEXT(15) DEFAULT '',
  "Honoraires" TEXT(20) DEFAULT '',
  "CoordCaisse" TEXT(20) DEFAULT '',
  "DateFSE" TEXT(8) DEFAULT '',
  "Cotation" TEXT(255) DEFAULT '',
  "IsCMU" YESNO
);
CREATE UNIQUE INDEX "FACT_TLA_ERRONEES.PrimaryKey" ON "FACT_TLA_ERRONEES" ("NumPSfacturation", "NoFacture");

-- ===================================================================
-- Group base: reference tables kept by the professional
-- ===================================================================

-- Public holidays, one row per holiday of a given year; key "YYYY/MM/DD".
CREATE TABLE "JOURS FERIES" (
  "Date Ferie" TEXT(10) NOT NULL,
  "Libelle Ferie" TEXT(30)
);
CREATE UNIQUE INDEX "JOURS FERIES.PrimaryKey" ON "JOURS FERIES" ("Date Ferie");

-- Acts and their two successive tariffs. Also spelt "code Acte", "Code acte",
-- "Dateapplication", "dateapplication", "Base secu_1", "Base secu_2",
-- "lettre Clef", "lettre Clef Complement", "Saisie_Rapide".
-- "DateApplication" is the DD/MM/YYYY text of the editor's date box (empty
-- when the act has only its first tariff). Rows whose code begins with "*"
-- hold the majoration and travel-allowance tariffs.
CREATE TABLE "CODES ACTES" (
  "Code Acte" TEXT(4) NOT NULL,
  "Libellé" TEXT(40),
  "Lettre Clef" TEXT(4),
  "Lettre Clef Complement" TEXT(1),
  "Base Secu_1" CURRENCY,
  "Montant_1" CURRENCY,
  "Base Secu_2" CURRENCY,
  "Montant_2" CURRENCY,
  "DateApplication" TEXT(10),
  "saisie_rapide" YESNO DEFAULT 0,
  "ForcageSpecialite" YESNO DEFAULT 0,
  "ActeNonRépertorié" YESNO DEFAULT 0
);
CREATE UNIQUE INDEX "CODES ACTES.PrimaryKey" ON "CODES ACTES" ("Code Acte");

-- Overrun (expense qualifier) tariffs. Also spelt "DEPASSEMENTS",
-- "Code Dépassement", "Libellé Dépassement", "Base Sécu_1", "Dateapplication".
CREATE TABLE "Depassements" (
  "Code dépassement" TEXT(4) NOT NULL,
  "Libellé dépassement" TEXT(30),
  "Base sécu_1" CURRENCY,
  "Montant_1" CURRENCY,
  "Base sécu_2" CURRENCY,
  "Montant_2" CURRENCY,
  "DateApplication" DATETIME
);
CREATE UNIQUE INDEX "Depassements.PrimaryKey" ON "Depassements" ("Code dépassement");

-- Payment modes of the care sheet. Also spelt "Mode Reglement",
-- "Code Mode reglement", "Libellé Mode reglement".
CREATE TABLE "Mode reglement" (
  "Code Mode Reglement" TEXT(2) NOT NULL,
  "Libellé mode reglement" TEXT(50),
  "EditionQuittance" SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX "Mode reglement.PrimaryKey" ON "Mode reglement" ("Code Mode Reglement");

-- Named cotations.
CREATE TABLE "COTATIONS" (
  "Libelle" TEXT(50) NOT NULL,
  "Cotation" TEXT(250),
  "Depassement" TEXT(100)
);
CREATE UNIQUE INDEX "COTATIONS.PrimaryKey" ON "COTATIONS" ("Libelle");

-- Prescribers. Also spelt "Noidentif". Its specialty is the two-character
-- code of the dictionary's specialties ("Code" column).
CREATE TABLE "PRESCRIPTEUR" (
  "NoIdentif" TEXT(9) NOT NULL,
  "NomMedecin" TEXT(17),
  "Specialite" TEXT(2)
);
CREATE UNIQUE INDEX "PRESCRIPTEUR.PrimaryKey" ON "PRESCRIPTEUR" ("NoIdentif");

-- Radiation equipment of the practice.
CREATE TABLE "APPAREILLAGE" (
  "NoAgrement" TEXT(17) NOT NULL,
  "NomAppareil" TEXT(25)
);
CREATE UNIQUE INDEX "APPAREILLAGE.PrimaryKey" ON "APPAREILLAGE" ("NoAgrement");

-- The professional's own rules of the complementary insurer's share (codes
-- from 10000; the dictionary holds the delivered ones).
CREATE TABLE "AMC_Liste_REGLES" (
  "Code Regle" SMALLINT NOT NULL,
  "Libelle Regle" TEXT(50),
  "Regimes" TEXT(255)
);
CREATE UNIQUE INDEX "AMC_Liste_REGLES.PrimaryKey" ON "AMC_Liste_REGLES" ("Code Regle");

-- Elements of a rule; the four limits repeat on every element. The
-- multiplier and the limits are kept exactly, in the money type.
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

-- Links from a complementary insurer's number (or a mask) to its rules.
-- "Date application" is the DD/MM/YYYY text the links window writes, empty
-- when there is no second period.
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

-- ===================================================================
-- Saved queries of the group base, brought to these texts at each start
-- ===================================================================
CREATE VIEW "SQLEditFacture" AS SELECT EditionFacture.* FROM EditionFacture;
CREATE VIEW "SQLEditFSEManuelle" AS SELECT TABLE_EDITION_FSE.* FROM TABLE_EDITION_FSE;
CREATE VIEW "SQLEditBordereau" AS SELECT ETAT_TRANSMISSION.* FROM ETAT_TRANSMISSION;
CREATE VIEW "SQLEditRSP" AS SELECT PAIEMENTS.* FROM PAIEMENTS;

-- ===================================================================
-- What the engine keeps beside SQLite: the fields that refuse the empty text
-- (the CHECK constraints above hold the same rule for plain SQL writes).
-- ===================================================================
CREATE TABLE IF NOT EXISTS "__champs" (nom_table TEXT(255) NOT NULL, nom_champ TEXT(255) NOT NULL, zero_autorise YESNO, requis YESNO, regle LONGTEXT, texte_regle LONGTEXT, PRIMARY KEY (nom_table, nom_champ));
INSERT INTO "__champs" (nom_table, nom_champ, zero_autorise, requis, regle, texte_regle) VALUES
  ('INFOS_CONV', 'NumFacturation', 0, NULL, '', ''),
  ('BeneficiairesTLA', 'NumeroImmatriculation', 0, NULL, '', ''),
  ('BeneficiairesTLA', 'Qualite', 0, NULL, '', ''),
  ('BeneficiairesTLA', 'RangGemellaire', 0, NULL, '', ''),
  ('BeneficiairesTLA', 'DateNaissance', 0, NULL, '', ''),
  ('FACT_TLA', 'No_Facture', 0, NULL, '', ''),
  ('FACT_TLA_ERRONEES', 'NoFacture', 0, NULL, '', '');

-- ===================================================================
-- Format level of the template: the updates have nothing left to add.
-- ===================================================================
INSERT INTO "PARAMETRES" ("Code", "Libelle", "Commentaires") VALUES (50, '17', NULL);

-- ===================================================================
-- What a new workstation needs for its first care sheet: the tariffs of
-- the dictionary are delivered in euros, so the currency of the tariffs
-- is the euro (1); a base without it refuses every care sheet.
-- ===================================================================
INSERT INTO "PARAMETRES" ("Code", "Libelle", "Commentaires") VALUES (56, '1', NULL);
