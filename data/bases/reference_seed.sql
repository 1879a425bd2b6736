-- Reference rows of the empty local/group base v_data3.mdb: the acts with
-- their tariffs, the overrun qualifiers and the payment modes, which the
-- professional then keeps with the reference-table editors.
--
-- REFERENCE DATA, WRITTEN BY HAND FROM THE PUBLIC NGAP TARIFFS. Check every
-- amount and date against the current official tariffs before production
-- use. Money columns hold ten-thousandths (26,50 EUR is 265000).
--
-- Each act holds two successive tariffs: the first one, and the second one
-- from "DateApplication" (DD/MM/YYYY) on. Conventioned tariffs of
-- metropolitan France (reimbursement base = billed amount).

-- Acts. As of 22/12/2024 (general-practice consultation at 30,00 EUR).
INSERT INTO "CODES ACTES" ("Code Acte", "Libellé", "Lettre Clef", "Lettre Clef Complement", "Base Secu_1", "Montant_1", "Base Secu_2", "Montant_2", "DateApplication", "saisie_rapide", "ForcageSpecialite", "ActeNonRépertorié") VALUES
  ('C',   'Consultation', 'C', '', 265000, 265000, 300000, 300000, '22/12/2024', -1, 0, 0),
  ('G',   'Consultation médecine générale', 'G', '', 265000, 265000, 300000, 300000, '22/12/2024', -1, 0, 0),
  ('CS',  'Consultation spécialiste', 'CS', '', 265000, 265000, 300000, 300000, '22/12/2024', -1, 0, 0),
  ('V',   'Visite', 'V', '', 265000, 265000, 300000, 300000, '22/12/2024', -1, 0, 0),
  ('VS',  'Visite spécialiste', 'VS', '', 265000, 265000, 300000, 300000, '22/12/2024', -1, 0, 0),
  ('K',   'Acte de spécialité', 'K', '', 19200, 19200, 19200, 19200, '', 0, 0, 0),
  ('KC',  'Acte de chirurgie', 'KC', '', 20900, 20900, 20900, 20900, '', 0, 0, 0),
  ('Z',   'Acte de radiologie', 'Z', '', 13300, 13300, 13300, 13300, '', 0, 0, 0),
  ('AMI', 'Acte infirmier', 'AMI', '', 31500, 31500, 31500, 31500, '', 0, 0, 0),
  ('AIS', 'Acte infirmier de soins', 'AIS', '', 26500, 26500, 26500, 26500, '', 0, 0, 0),
  ('AMK', 'Acte de masso-kinésithérapie', 'AMK', '', 21500, 21500, 21500, 21500, '', 0, 0, 0),
  ('SF',  'Acte de sage-femme', 'SF', '', 28000, 28000, 28000, 28000, '', 0, 0, 0),
  ('IK',  'Indemnité kilométrique plaine', 'IK', '', 6100, 6100, 6100, 6100, '', 0, 0, 0),
  ('ZN',  'Acte de médecine nucléaire', 'ZN', '', 13300, 13300, 13300, 13300, '', 0, 0, 0),
  -- Dental acts of the nomenclature (most dental care is coded in the
  -- common classification of medical acts, outside this table).
  ('D',   'Acte du chirurgien-dentiste', 'D', '', 19200, 19200, 19200, 19200, '', 0, 0, 0),
  ('DC',  'Acte de chirurgie dentaire', 'DC', '', 20900, 20900, 20900, 20900, '', 0, 0, 0),
  ('SC',  'Soins conservateurs', 'SC', '', 24100, 24100, 24100, 24100, '', 0, 0, 0),
  ('SPR', 'Prothèse dentaire', 'SPR', '', 21500, 21500, 21500, 21500, '', 0, 0, 0),
  ('TO',  'Traitement d''orthopédie dento-faciale', 'TO', '', 21500, 21500, 21500, 21500, '', 0, 0, 0),
  ('ORT', 'Orthodontie', 'ORT', '', 21500, 21500, 21500, 21500, '', 0, 0, 0),
  -- Dental forfaits: they bill the overrun of a prosthesis act of the same
  -- day; their amount is the one the professional types on the act.
  ('FDA', 'Forfait dentaire A', 'FDA', '', 0, 0, 0, 0, '', 0, 0, 0),
  ('FDC', 'Forfait dentaire C', 'FDC', '', 0, 0, 0, 0, '', 0, 0, 0),
  ('FDO', 'Forfait dentaire O', 'FDO', '', 0, 0, 0, 0, '', 0, 0, 0),
  ('FDR', 'Forfait dentaire R', 'FDR', '', 0, 0, 0, 0, '', 0, 0, 0),
  ('HN',  'Acte hors nomenclature', 'HN', '', 0, 0, 0, 0, '', 0, 0, 0),
  -- Night (20 h - 8 h) and Sunday or public-holiday majorations.
  ('*MN', 'Majoration de nuit', ' ', '', 350000, 350000, 350000, 350000, '', 0, 0, 0),
  ('*MF', 'Majoration dimanche et jour férié', ' ', '', 190600, 190600, 190600, 190600, '', 0, 0, 0),
  -- Travel allowances: flat fees and kilometre allowances.
  ('*ID', 'Indemnité forfaitaire de déplacement', ' ', '', 25000, 25000, 25000, 25000, '', 0, 0, 0),
  ('*IF', 'Indemnité forfaitaire', ' ', '', 25000, 25000, 25000, 25000, '', 0, 0, 0),
  ('*IFA', 'Indemnité forfaitaire auxiliaire', ' ', '', 27500, 27500, 27500, 27500, '', 0, 0, 0),
  ('*IK', 'Indemnité kilométrique plaine', ' ', '', 6100, 6100, 6100, 6100, '', 0, 0, 0),
  ('*IKM', 'Indemnité kilométrique montagne', ' ', '', 9100, 9100, 9100, 9100, '', 0, 0, 0),
  ('*IKS', 'Indemnité kilométrique à pied ou à ski', ' ', '', 45700, 45700, 45700, 45700, '', 0, 0, 0);

-- Overrun qualifiers; the amount is typed on the care sheet.
-- As of 2025-01-01.
INSERT INTO "Depassements" ("Code dépassement", "Libellé dépassement", "Base sécu_1", "Montant_1", "Base sécu_2", "Montant_2", "DateApplication") VALUES
  ('D', 'Entente directe', 0, 0, 0, 0, NULL),
  ('E', 'Exigence particulière', 0, 0, 0, 0, NULL),
  ('F', 'Déplacement non prescrit', 0, 0, 0, 0, NULL),
  ('N', 'Non remboursable', 0, 0, 0, 0, NULL);

-- Payment modes of the patient's share; labels upper case without accents,
-- as the editor stores them. As of 2025-01-01.
INSERT INTO "Mode reglement" ("Code Mode Reglement", "Libellé mode reglement", "EditionQuittance") VALUES
  ('01', 'ESPECES', 1),
  ('02', 'CHEQUE', 1),
  ('03', 'CARTE BANCAIRE', 1),
  ('04', 'VIREMENT', 0),
  ('05', 'GRATUIT', 0),
  ('06', 'PAS DE REGLEMENT', 0);
