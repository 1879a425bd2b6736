-- Rows of the dictionary v_dico3.mdb.
--
-- REFERENCE DATA, WRITTEN BY HAND FROM PUBLIC SOURCES (nomenclatures of the
-- national health insurance, NGAP, SESAM-Vorara coded values). Each table
-- says the date its rows were in force. Check every table against the
-- current official tables before production use.
--
-- Money columns hold ten-thousandths (25,00 EUR is 250000), exact-number
-- columns (rates, coefficients) millionths (1,5 is 1500000); dates are ISO.

-- As of 2025-01-01. Edition 2 or later is required by the dental specialties.
INSERT INTO "VERSION" ("Date", "Version", "NumVersion") VALUES
  ('2025-01-01', 'Référentiel 2025-01', 2);

-- Card-services return codes (decimal value of the hexadecimal code). The
-- first line of a text is what answer lines carry; each says what the
-- simulated services mean by the code. F801 to F803 are the interface
-- library's own codes: F802 and F803 also stand for the interface library
-- itself out of reach. As of 2025-01-01.
INSERT INTO "CODE ERREUR" ("Code Erreur", "Libelle Erreur", "Aide") VALUES
  (61441, 'F001 - Carte CPS absente ou retirée du lecteur.',
          'Insérez votre carte CPS dans le lecteur, puce vers le haut, puis recommencez.'),
  (61442, 'F002 - Carte Vorara absente du lecteur.',
          'Insérez la carte Vorara du patient dans le lecteur, puis recommencez.'),
  (61444, 'F004 - Code porteur de la carte CPS erroné.',
          'Le code saisi n''est pas celui de la carte CPS. Vérifiez-le avant de recommencer : après plusieurs codes erronés la carte est bloquée.'),
  (61445, 'F005 - Carte CPS bloquée.',
          'Trop de codes porteur erronés ont été présentés à la carte. Faites-la débloquer avant de recommencer.'),
  (61456, 'F010 - Paramètre incorrect dans l''appel aux services carte.',
          'Relevez le code et prévenez l''assistance.'),
  (61457, 'F011 - Carte ou fichier de configuration illisible.',
          'Le contenu de la carte n''a pas pu être lu. Retirez la carte, vérifiez-la et réintroduisez-la.'),
  (61458, 'F012 - Lecteur portable absent ou non configuré.',
          'Branchez le lecteur portable sur le poste, puis recommencez.'),
  (61460, 'F014 - Délai d''attente dépassé sur le lecteur.',
          'Le lecteur n''a pas répondu à temps. Recommencez l''opération.'),
  (61461, 'F015 - Erreur de communication avec le lecteur.',
          'Vérifiez la configuration du lecteur (port, GALSS.INI) et recommencez.'),
  (61474, 'F022 - Fonction de lecture des droits absente du logiciel du lecteur.',
          'Le logiciel du lecteur ne connaît pas cette fonction. Faites mettre à jour le lecteur.'),
  (61475, 'F023 - Carte Vorara absente ou ne correspondant pas au bénéficiaire de la facture.',
          'Vérifiez que la carte Vorara du patient est dans le lecteur. Si l''anomalie persiste, établissez une feuille en mode dégradé.'),
  (61476, 'F024 - Carte CPS sans situation d''exercice habilitée pour cette facturation.',
          'La carte CPS ne porte pas le numéro de facturation de la feuille, ou cette situation n''est pas habilitée à signer. Vérifiez la carte insérée.'),
  (61491, 'F033 - Version du logiciel non supérieure à celle du lecteur.',
          'Le lecteur contient déjà cette version ou une version plus récente. Le téléchargement peut être forcé.'),
  (61587, 'F093 - Téléchargement refusé par le lecteur multi-application.',
          'La version proposée n''est pas supérieure à celle du lecteur. Le téléchargement peut être forcé.'),
  (61680, 'F0F0 - Fonction non disponible dans les services carte.',
          'Cette fonction n''est pas encore simulée.'),
  (61681, 'F0F1 - Mémoire insuffisante dans les services carte.',
          'Fermez les autres applications et recommencez.'),
  (61953, 'F201 - Facture B2 altérée : structure ou sceau invalide.',
          'La facture a été modifiée après son formatage. Elle doit être refaite.'),
  (61954, 'F202 - Facture B2 n''appartenant pas au lot.',
          'Le critère de regroupement de la facture diffère de celui du lot.'),
  (61955, 'F203 - Nombre de factures du lot incohérent.',
          'Une FSE du lot est introuvable. Relancez la préparation des lots.'),
  (61956, 'F204 - Facture présente deux fois dans le lot.',
          'Relancez la préparation des lots.'),
  (61957, 'F205 - Facture non sécurisée ou de sécurisation incompatible avec le lot.',
          'Une FSE de visite doit être sécurisée par le lecteur portable avant d''être mise en lot.'),
  (61958, 'F206 - Lot sécurisé présenté sans carte CPS.',
          'Insérez votre carte CPS et recommencez.'),
  (61959, 'F207 - Taille maximale dépassée.',
          'Répartissez les actes ou les factures sur plusieurs envois.'),
  (61960, 'F208 - FSE non préparée pour le lecteur portable.',
          'Seule une FSE de visite en attente peut être chargée dans le lecteur portable.'),
  (63489, 'F801 - Mémoire insuffisante pour l''appel aux services carte.',
          'Fermez les autres applications et recommencez.'),
  (63490, 'F802 - Services carte introuvables.',
          'La bibliothèque des services carte (liblexbrid.so, libssvw32.so) est absente du répertoire du programme ou ne peut pas être chargée. Réinstallez le programme.'),
  (63491, 'F803 - Fonction absente des services carte.',
          'La bibliothèque des services carte installée ne connaît pas cette fonction. Installez une version à jour.');

-- Error texts of the RSS mail kit. As of 2025-01-01.
INSERT INTO "RSS_Erreur" ("Code Erreur", "Libelle Erreur") VALUES
  (1, 'Erreur d''initialisation du kit RSS'),
  (2, 'Connexion au serveur de messagerie impossible'),
  (3, 'Identifiant ou mot de passe de la boîte aux lettres refusé'),
  (4, 'Envoi du message impossible'),
  (5, 'Réception des messages impossible');

-- Subject beginnings of mail servers' non-delivery notices: Postfix
-- ("Undelivered Mail Returned to Sender"), Exim, Sendmail, qmail, Exchange,
-- Gmail and French servers. Delay warnings ("Delayed Mail (still being
-- retried)", "Delivery Status Notification (Delay)", "Warning: could not
-- send message for past 4 hours") are left out on purpose: the message may
-- still arrive, and a notice here sends the file again. As of 2025-01-01.
INSERT INTO "Sujets_Messages_Internet" ("ZoneSujet") VALUES
  ('Undeliverable'),
  ('Undelivered Mail'),
  ('Delivery Status Notification (Failure)'),
  ('Returned mail'),
  ('Mail delivery failed'),
  ('Mail Delivery Failure'),
  ('failure notice'),
  ('Non remis'),
  ('Message non remis');

-- Specialties of health professionals (national nomenclature of the
-- insurance). Famille: PR practitioners and other prescribers, AM medical
-- auxiliaries, LA laboratories, PH pharmacists, FO suppliers. Codes not
-- attributed by the nomenclature have no row. As of 2025-01-01.
INSERT INTO "Code Spécialité" ("Code", "Libellé", "Famille") VALUES
  ('01', 'Médecine générale', 'PR'),
  ('02', 'Anesthésiologie - Réanimation chirurgicale', 'PR'),
  ('03', 'Pathologie cardio-vasculaire', 'PR'),
  ('04', 'Chirurgie générale', 'PR'),
  ('05', 'Dermatologie et vénéréologie', 'PR'),
  ('06', 'Radiodiagnostic et imagerie médicale', 'PR'),
  ('07', 'Gynécologie obstétrique', 'PR'),
  ('08', 'Gastro-entérologie et hépatologie', 'PR'),
  ('09', 'Médecine interne', 'PR'),
  ('10', 'Neuro-chirurgie', 'PR'),
  ('11', 'Oto-rhino-laryngologie', 'PR'),
  ('12', 'Pédiatrie', 'PR'),
  ('13', 'Pneumologie', 'PR'),
  ('14', 'Rhumatologie', 'PR'),
  ('15', 'Ophtalmologie', 'PR'),
  ('16', 'Chirurgie urologique', 'PR'),
  ('17', 'Neuro-psychiatrie', 'PR'),
  ('18', 'Stomatologie', 'PR'),
  ('19', 'Chirurgie dentaire', 'PR'),
  ('20', 'Réanimation médicale', 'PR'),
  ('21', 'Sage-femme', 'PR'),
  ('22', 'Spécialiste en médecine générale avec diplôme', 'PR'),
  ('23', 'Spécialiste en médecine générale reconnu par l''Ordre', 'PR'),
  ('24', 'Infirmier', 'AM'),
  ('26', 'Masseur-kinésithérapeute', 'AM'),
  ('27', 'Pédicure-podologue', 'AM'),
  ('28', 'Orthophoniste', 'AM'),
  ('29', 'Orthoptiste', 'AM'),
  ('30', 'Laboratoire d''analyses médicales', 'LA'),
  ('31', 'Médecine physique et de réadaptation', 'PR'),
  ('32', 'Neurologie', 'PR'),
  ('33', 'Psychiatrie', 'PR'),
  ('34', 'Gériatrie', 'PR'),
  ('35', 'Néphrologie', 'PR'),
  ('36', 'Chirurgie dentaire (spécialiste orthopédie dento-faciale)', 'PR'),
  ('37', 'Anatomie et cytologie pathologiques', 'PR'),
  ('38', 'Médecin biologiste directeur de laboratoire', 'LA'),
  ('39', 'Laboratoire polyvalent', 'LA'),
  ('40', 'Laboratoire d''anatomie et cytologie pathologiques', 'LA'),
  ('41', 'Chirurgie orthopédique et traumatologie', 'PR'),
  ('42', 'Endocrinologie et métabolisme', 'PR'),
  ('43', 'Chirurgie infantile', 'PR'),
  ('44', 'Chirurgie maxillo-faciale', 'PR'),
  ('45', 'Chirurgie maxillo-faciale et stomatologie', 'PR'),
  ('46', 'Chirurgie plastique reconstructrice et esthétique', 'PR'),
  ('47', 'Chirurgie thoracique et cardio-vasculaire', 'PR'),
  ('48', 'Chirurgie vasculaire', 'PR'),
  ('49', 'Chirurgie viscérale et digestive', 'PR'),
  ('50', 'Pharmacien', 'PH'),
  ('51', 'Pharmacien mutualiste', 'PH'),
  ('53', 'Chirurgien-dentiste spécialiste en chirurgie orale', 'PR'),
  ('54', 'Chirurgien-dentiste spécialiste en médecine bucco-dentaire', 'PR'),
  ('60', 'Prestataire de type société', 'FO'),
  ('61', 'Prestataire artisan', 'FO'),
  ('62', 'Prestataire de type association', 'FO'),
  ('63', 'Orthésiste', 'FO'),
  ('64', 'Opticien', 'FO'),
  ('65', 'Audioprothésiste', 'FO'),
  ('66', 'Épithésiste - oculariste', 'FO'),
  ('67', 'Podo-orthésiste', 'FO'),
  ('68', 'Orthoprothésiste', 'FO'),
  ('69', 'Chirurgie orale', 'PR'),
  ('70', 'Gynécologie médicale', 'PR'),
  ('71', 'Hématologie', 'PR'),
  ('72', 'Médecine nucléaire', 'PR'),
  ('73', 'Oncologie médicale', 'PR'),
  ('74', 'Oncologie radiothérapique', 'PR'),
  ('75', 'Psychiatrie de l''enfant et de l''adolescent', 'PR'),
  ('76', 'Radiothérapie', 'PR'),
  ('77', 'Obstétrique', 'PR'),
  ('78', 'Génétique médicale', 'PR'),
  ('79', 'Obstétrique et gynécologie médicale', 'PR'),
  ('80', 'Santé publique et médecine sociale', 'PR'),
  ('81', 'Médecine des maladies infectieuses et tropicales', 'PR'),
  ('82', 'Médecine légale et expertises médicales', 'PR'),
  ('83', 'Médecine d''urgence', 'PR'),
  ('84', 'Médecine vasculaire', 'PR'),
  ('85', 'Allergologie', 'PR'),
  ('86', 'Infirmier en pratique avancée', 'AM');

-- Regimes of the compulsory insurance with their destination types.
-- As of 2025-01-01.
INSERT INTO "Code Régime" ("Code", "Libellé", "Type Destinataire") VALUES
  ('01', 'Régime général', 'CT'),
  ('02', 'Régime agricole', 'CT'),
  ('03', 'Travailleurs indépendants', 'CT'),
  ('04', 'SNCF', 'CT'),
  ('05', 'RATP', 'CT'),
  ('06', 'Marins (ENIM)', 'CT'),
  ('07', 'Mines (CANSSM)', 'CT'),
  ('08', 'Militaires (CNMSS)', 'CT'),
  ('09', 'Banque de France', 'CT'),
  ('10', 'Clercs et employés de notaires (CRPCEN)', 'CT'),
  ('12', 'Chambre de commerce et d''industrie de Paris', 'CT'),
  ('14', 'Assemblée nationale', 'CT'),
  ('15', 'Sénat', 'CT'),
  ('16', 'Port autonome de Bordeaux', 'CT'),
  ('17', 'Institution nationale des invalides', 'CT'),
  ('80', 'Fonctionnaires - sections locales', 'SL'),
  ('90', 'Cultes (CAVIMAC)', 'CT'),
  ('91', 'Mutuelle gestionnaire - éducation nationale', 'SL'),
  ('92', 'Mutuelle gestionnaire - fonction publique', 'SL'),
  ('93', 'Mutuelle gestionnaire - police', 'SL'),
  ('94', 'Mutuelle gestionnaire - hospitaliers', 'SL'),
  ('95', 'Mutuelle gestionnaire - étudiants', 'SL'),
  ('96', 'Mutuelle gestionnaire - autres', 'SL'),
  ('99', 'Autres régimes', 'CT');

-- Offices and centres: a subset per regime. Regimes 01 and 02 are keyed with
-- centre 0000. Office 349 is the test office of the approval centre; regime
-- 01, office 999 is the test organism. As of 2025-01-01.
INSERT INTO "Organismes" ("Code Regime", "Code Caisse", "Code Centre", "Nom Caisse", "Code Destinataire", "Code Centre Info") VALUES
  ('01', '131', '0000', 'CPAM des Bouches-du-Rhône', '131', '000'),
  ('01', '311', '0000', 'CPAM de la Haute-Garonne', '311', '000'),
  ('01', '331', '0000', 'CPAM de la Gironde', '331', '000'),
  ('01', '341', '0000', 'CPAM de l''Hérault', '341', '000'),
  ('01', '349', '0000', 'Caisse de test (CNDA)', '349', '000'),
  ('01', '441', '0000', 'CPAM de Loire-Atlantique', '441', '000'),
  ('01', '591', '0000', 'CPAM de Lille-Douai', '591', '000'),
  ('01', '671', '0000', 'CPAM du Bas-Rhin', '671', '000'),
  ('01', '691', '0000', 'CPAM du Rhône', '691', '000'),
  ('01', '751', '0000', 'CPAM de Paris', '751', '000'),
  ('01', '921', '0000', 'CPAM des Hauts-de-Seine', '921', '000'),
  ('01', '999', '0000', 'Organisme de test', '999', '999'),
  ('02', '131', '0000', 'MSA Provence Azur', '131', '000'),
  ('02', '331', '0000', 'MSA de la Gironde', '331', '000'),
  ('02', '441', '0000', 'MSA Loire-Atlantique Vendée', '441', '000'),
  ('02', '751', '0000', 'MSA d''Île-de-France', '751', '000'),
  ('03', '121', '0120', 'Indépendants - Aveyron', '121', '012'),
  ('03', '751', '0750', 'Indépendants - Île-de-France Centre', '751', '075'),
  ('03', '131', '0130', 'Indépendants - Provence-Alpes', '131', '013'),
  ('04', '751', '0000', 'CPRP SNCF', '751', '000'),
  ('05', '751', '0000', 'CCAS RATP', '751', '000'),
  ('06', '561', '0000', 'ENIM', '561', '000'),
  ('07', '751', '0000', 'CANSSM', '751', '000'),
  ('08', '831', '0000', 'CNMSS', '831', '000'),
  ('10', '751', '0000', 'CRPCEN', '751', '000'),
  ('90', '751', '0000', 'CAVIMAC', '751', '000');

-- Civilities: those typed for a professional without card, then the
-- titles that professional cards carry (22, 23, 32). As of 2025-01-01.
INSERT INTO "Code Civilité" ("Code", "Libellé") VALUES
  ('01', 'Monsieur'),
  ('02', 'Madame'),
  ('03', 'Mademoiselle'),
  ('04', 'Docteur'),
  ('05', 'Professeur'),
  ('22', 'Docteur'),
  ('23', 'Professeur'),
  ('32', 'Madame');

-- First approval code of a practice situation (radiology). As of 2025-01-01.
INSERT INTO "Code Agrément 1" ("Code", "Libellé") VALUES
  ('0', 'Pas d''agrément'),
  ('1', 'Agrément radiologie conventionnelle'),
  ('2', 'Agrément scanographie'),
  ('3', 'Agrément mammographie');

-- Conventional codes (9, not given, has no label). As of 2025-01-01.
INSERT INTO "Code Conventionnel" ("Code", "Libellé") VALUES
  ('0', 'Non conventionné'),
  ('1', 'Conventionné'),
  ('2', 'Conventionné dépassements permanents'),
  ('3', 'Conventionné honoraires libres');

-- Management codes, by the regimes that allow them. As of 2025-01-01.
INSERT INTO "Code Gestion" ("Code", "Libellé") VALUES
  ('04', 'Agents SNCF'),
  ('10', 'Assurés du régime général'),
  ('11', 'Étudiants'),
  ('12', 'Praticiens et auxiliaires médicaux conventionnés'),
  ('13', 'Fonctionnaires'),
  ('18', 'Couverture maladie universelle'),
  ('20', 'Invalides de guerre'),
  ('23', 'Ressortissants de conventions internationales'),
  ('24', 'Ressortissants européens'),
  ('25', 'Agents de collectivités locales'),
  ('29', 'Assurés volontaires'),
  ('34', 'Pensionnés de vieillesse'),
  ('40', 'Détenus'),
  ('70', 'Aide médicale de l''État'),
  ('85', 'Soins urgents'),
  ('86', 'Frontaliers'),
  ('87', 'Personnes handicapées'),
  ('89', 'Autres bénéficiaires'),
  ('90', 'Affiliés à une section locale mutualiste'),
  ('A1', 'Exploitants agricoles'),
  ('A2', 'Salariés agricoles'),
  ('A3', 'Retraités agricoles'),
  ('A4', 'Invalides agricoles'),
  ('A5', 'Autres ressortissants agricoles'),
  ('M1', 'Mineurs actifs'),
  ('M2', 'Mineurs retraités'),
  ('N1', 'Artisans'),
  ('N2', 'Commerçants'),
  ('N3', 'Professions libérales'),
  ('N5', 'Retraités indépendants'),
  ('N6', 'Conjoints collaborateurs'),
  ('T1', 'Agents RATP actifs'),
  ('T2', 'Agents RATP retraités');

-- Travel-allowance zones (9 and 99, not given, have no label).
-- As of 2025-01-01.
INSERT INTO "Code Zone IK" ("Code", "Libellé") VALUES
  ('00', 'Pas d''indemnité kilométrique'),
  ('01', 'Plaine'),
  ('02', 'Montagne'),
  ('03', 'À pied ou à ski');

-- Beneficiary qualities. As of 2025-01-01.
INSERT INTO "qualité" ("Code", "Libellé") VALUES
  ('00', 'Assuré'),
  ('01', 'Ascendant, descendant, collatéral'),
  ('02', 'Conjoint'),
  ('03', 'Conjoint divorcé'),
  ('04', 'Concubin'),
  ('05', 'Conjoint séparé'),
  ('06', 'Enfant'),
  ('07', 'Bénéficiaire hors article 313'),
  ('08', 'Conjoint veuf'),
  ('09', 'Autre ayant droit');

-- Birth ranks. As of 2025-01-01.
INSERT INTO "Rang Gémellaire" ("Code", "Libellé") VALUES
  ('1', 'Rang 1'), ('2', 'Rang 2'), ('3', 'Rang 3'),
  ('4', 'Rang 4'), ('5', 'Rang 5'), ('6', 'Rang 6');

-- Kinds of professional card. As of 2025-01-01.
INSERT INTO "Type de Carte" ("Code", "Libellé") VALUES
  ('00', 'Carte de Professionnel de Santé (CPS)'),
  ('01', 'Carte de Professionnel en Formation (CPF)'),
  ('02', 'Carte de Personnel d''Établissement (CPE)'),
  ('03', 'Carte de Directeur d''Établissement (CDE)'),
  ('04', 'Carte de Personnel Autorisé (CPA)');

-- Kinds of national identification of a professional. As of 2025-01-01.
INSERT INTO "Type Identification Nationale" ("Code", "Libellé") VALUES
  ('0', 'Identifiant ADELI'),
  ('1', 'Identifiant FINESS'),
  ('3', 'Identifiant SIRET'),
  ('4', 'Identifiant cabinet'),
  ('8', 'Identifiant RPPS');

-- Kinds of identification of a structure. As of 2025-01-01.
INSERT INTO "Type Identification Structure" ("Code", "Libellé") VALUES
  ('0', 'Pas de structure'),
  ('1', 'N° FINESS'),
  ('2', 'N° SIREN'),
  ('3', 'N° SIRET'),
  ('4', 'Identifiant cabinet ADELI'),
  ('5', 'Identifiant cabinet RPPS');

-- Kinds of identification of an insured person. As of 2025-01-01.
INSERT INTO "Type Identification Vorara" ("Code", "Libellé") VALUES
  ('1', 'Identification par la carte Vorara'),
  ('2', 'Identification par attestation de droits'),
  ('3', 'Identification saisie par le professionnel');

-- Exemption justifications. As of 2025-01-01.
INSERT INTO "Code_Justif_Exo" ("Code Justif Exo", "Libelle Justif Exo") VALUES
  (0, 'Pas d''exonération'),
  (3, 'Soins particuliers exonérés'),
  (4, 'Soins en rapport avec une ALD'),
  (5, 'Assuré ou bénéficiaire exonéré'),
  (6, 'Régime ou prescription particulière (SNCF, RATP)'),
  (7, 'Dispositif de prévention'),
  (9, 'Soins exonérés au titre du FSV ou du FSI');

-- Tariff zones by family of specialty and conventional code; Zone is the
-- column letter of the authority tariffs. As of 2025-01-01.
INSERT INTO "Code_zone_tarifaire" ("FamillePS", "CodeConv", "CodeZT", "Zone", "Libelle", "OrdreAff") VALUES
  ('PR1', '1', '10', 'A', 'France métropolitaine', 1),
  ('PR1', '1', '20', 'B', 'Antilles - Guyane', 2),
  ('PR1', '1', '30', 'C', 'La Réunion', 3),
  ('PR1', '1', '40', 'D', 'Mayotte', 4),
  ('PR1', '2', '10', 'A', 'France métropolitaine', 1),
  ('PR1', '2', '20', 'B', 'Antilles - Guyane', 2),
  ('PR1', '3', '10', 'A', 'France métropolitaine', 1),
  ('PR1', '3', '20', 'B', 'Antilles - Guyane', 2),
  ('PR1', '0', '10', 'A', 'France métropolitaine', 1),
  ('PR2', '1', '10', 'A', 'France métropolitaine', 1),
  ('PR2', '1', '20', 'B', 'Antilles - Guyane', 2),
  ('PR2', '0', '10', 'A', 'France métropolitaine', 1),
  ('PR3', '1', '10', 'A', 'France métropolitaine', 1),
  ('PR3', '1', '20', 'B', 'Antilles - Guyane', 2),
  ('PR3', '0', '10', 'A', 'France métropolitaine', 1),
  ('AM1', '1', '10', 'A', 'France métropolitaine', 1),
  ('AM1', '1', '20', 'B', 'Antilles - Guyane', 2),
  ('AM1', '1', '30', 'C', 'La Réunion', 3),
  ('AM1', '0', '10', 'A', 'France métropolitaine', 1),
  ('AM2', '1', '10', 'A', 'France métropolitaine', 1),
  ('AM2', '1', '20', 'B', 'Antilles - Guyane', 2),
  ('AM2', '0', '10', 'A', 'France métropolitaine', 1),
  ('LA1', '1', '10', 'A', 'France métropolitaine', 1),
  ('LA1', '0', '10', 'A', 'France métropolitaine', 1),
  ('LA2', '1', '10', 'A', 'France métropolitaine', 1),
  ('LA2', '2', '10', 'A', 'France métropolitaine', 1),
  ('LA2', '3', '10', 'A', 'France métropolitaine', 1),
  ('LA2', '0', '10', 'A', 'France métropolitaine', 1);

-- NGAP prestation codes and their rules. As of 2025-01-01.
INSERT INTO "Reglementation_TABLE_1" ("Code Prestation", "Libelle Prestation", "Sujet Majoration", "Sujet RMO", "Sujet en Cabinet", "Sujet Hors Cabinet") VALUES
  ('C',   'Consultation au cabinet', -1, -1, -1, 0),
  ('CS',  'Consultation au cabinet du spécialiste', -1, -1, -1, 0),
  ('G',   'Consultation du médecin généraliste', -1, -1, -1, 0),
  ('V',   'Visite au domicile', -1, -1, 0, -1),
  ('VS',  'Visite au domicile du spécialiste', -1, -1, 0, -1),
  ('K',   'Actes de chirurgie et de spécialité', -1, 0, -1, -1),
  ('KC',  'Actes de chirurgie', -1, 0, -1, -1),
  ('Z',   'Actes de radiologie', 0, 0, -1, 0),
  ('ZN',  'Actes de médecine nucléaire', 0, 0, -1, 0),
  ('AMI', 'Actes infirmiers', -1, 0, -1, -1),
  ('AIS', 'Actes infirmiers de soins', -1, 0, -1, -1),
  ('AMK', 'Actes de masso-kinésithérapie', 0, 0, -1, -1),
  ('AMO', 'Actes d''orthophonie', 0, 0, -1, -1),
  ('AMY', 'Actes d''orthoptie', 0, 0, -1, -1),
  ('AMP', 'Actes de pédicurie', 0, 0, -1, -1),
  ('SF',  'Actes de sage-femme', -1, 0, -1, -1),
  ('SPR', 'Prothèses dentaires', 0, 0, -1, 0),
  ('PRO', 'Prothèses dentaires (ancienne lettre)', 0, 0, -1, 0),
  ('TO',  'Traitement d''orthopédie dento-faciale', 0, 0, -1, 0),
  ('ORT', 'Orthodontie', 0, 0, -1, 0),
  ('FDA', 'Forfait dentaire A', 0, 0, -1, 0),
  ('FDC', 'Forfait dentaire C', 0, 0, -1, 0),
  ('FDO', 'Forfait dentaire O', 0, 0, -1, 0),
  ('FDR', 'Forfait dentaire R', 0, 0, -1, 0),
  ('ID',  'Indemnité forfaitaire de déplacement', 0, 0, 0, -1),
  ('IF',  'Indemnité forfaitaire', 0, 0, 0, -1),
  ('IFA', 'Indemnité forfaitaire de déplacement auxiliaire', 0, 0, 0, -1),
  ('IK',  'Indemnité kilométrique plaine', 0, 0, 0, -1),
  ('IKM', 'Indemnité kilométrique montagne', 0, 0, 0, -1),
  ('IKS', 'Indemnité kilométrique à pied ou à ski', 0, 0, 0, -1),
  ('KA',  'Actes d''anesthésie', -1, 0, -1, -1),
  ('KCC', 'Actes de chirurgie cardiaque', -1, 0, -1, 0),
  ('KE',  'Actes d''échographie', -1, 0, -1, 0),
  ('D',   'Actes du chirurgien-dentiste', -1, 0, -1, 0),
  ('DC',  'Actes de chirurgie dentaire', -1, 0, -1, 0),
  ('SC',  'Soins conservateurs dentaires', -1, 0, -1, 0),
  ('SCM', 'Soins conservateurs du stomatologiste', -1, 0, -1, 0),
  ('SFI', 'Soins infirmiers de la sage-femme', 0, 0, -1, -1),
  ('HN',  'Actes hors nomenclature', 0, 0, -1, -1);

-- Prestations allowed by specialty. As of 2025-01-01.
INSERT INTO "Reglementation_TABLE_2" ("Code Specialite", "Codes Prestations") VALUES
  (1,  '@C@CS@G@V@VS@K@KC@Z@ID@IK@IKM@IKS@HN@'),
  (3,  '@C@CS@V@VS@K@Z@IK@IKM@IKS@HN@'),
  (5,  '@C@CS@V@VS@K@KC@IK@IKM@IKS@HN@'),
  (6,  '@C@CS@K@Z@ZN@HN@'),
  (7,  '@C@CS@V@VS@K@KC@Z@IK@IKM@IKS@HN@'),
  (12, '@C@CS@V@VS@K@IK@IKM@IKS@HN@'),
  (15, '@C@CS@K@KC@HN@'),
  (18, '@C@CS@K@KC@Z@DC@SCM@SPR@PRO@HN@'),
  (19, '@C@CS@V@K@Z@D@DC@SC@SPR@PRO@TO@ORT@FDA@FDC@FDO@FDR@IK@IKM@IKS@HN@'),
  (21, '@C@V@SF@ID@IK@IKM@IKS@HN@'),
  (24, '@AMI@AIS@ID@IF@IFA@IK@IKM@IKS@HN@'),
  (26, '@AMK@ID@IFA@IK@IKM@IKS@HN@'),
  (27, '@AMP@ID@IK@IKM@IKS@HN@'),
  (28, '@AMO@ID@IK@IKM@IKS@HN@'),
  (29, '@AMY@HN@'),
  (36, '@C@CS@K@Z@D@DC@SC@SPR@PRO@TO@ORT@FDA@FDC@FDO@FDR@HN@');

-- Beneficiary qualities allowed by prestation (Benef_n is quality n-1).
-- As of 2025-01-01.
INSERT INTO "Reglementation_TABLE_3" ("Code Prestation", "Benef_1", "Benef_2", "Benef_3", "Benef_4", "Benef_5", "Benef_6", "Benef_7", "Benef_8", "Benef_9", "Benef_10") VALUES
  ('C',   1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
  ('G',   1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
  ('V',   1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
  ('AMI', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
  ('ORT', 0, 1, 0, 0, 0, 0, 1, 0, 0, 1),
  ('TO',  0, 1, 0, 0, 0, 0, 1, 0, 0, 1);

-- Reimbursement rates (percent) and compatibilities by prestation.
-- Taux_Remb_4 is the rate of regime 10. As of 2025-01-01.
INSERT INTO "Reglementation_TABLE_4" ("Code Prestation", "Taux_Remb_1", "Taux_Remb_4", "Necessite_Prescrip", "Compatible_Nature", "Compatible_Maternite", "Compatible_AT", "Necessite_Coeff", "Compatible_ID", "Compatible_MAJ", "Coef Valeur Defaut", "Coef Valeur Debut", "Coef Valeur Fin") VALUES
  ('C',   '070', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'O', 1000000, 1000000, 1000000),
  ('CS',  '070', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'O', 1000000, 1000000, 2000000),
  ('G',   '070', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'O', 1000000, 1000000, 1000000),
  ('V',   '070', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'O', 1000000, 1000000, 1000000),
  ('VS',  '070', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'O', 1000000, 1000000, 1000000),
  ('K',   '070', '080', 'N', 'O', 'O', 'O', 'O', 'O', 'O', NULL, 1000000, 300000000),
  ('KC',  '070', '080', 'N', 'O', 'O', 'O', 'O', 'O', 'O', NULL, 1000000, 300000000),
  ('Z',   '070', '080', 'O', 'O', 'O', 'O', 'O', 'N', 'N', NULL, 1000000, 300000000),
  ('ZN',  '070', '080', 'O', 'O', 'O', 'O', 'O', 'N', 'N', NULL, 1000000, 300000000),
  ('AMI', '060', '080', 'O', 'O', 'O', 'O', 'O', 'O', 'O', NULL, 1000000, 30000000),
  ('AIS', '060', '080', 'O', 'O', 'O', 'O', 'O', 'O', 'O', NULL, 1000000, 30000000),
  ('AMK', '060', '080', 'O', 'O', 'O', 'O', 'O', 'O', 'N', NULL, 1000000, 30000000),
  ('AMO', '060', '080', 'O', 'O', 'O', 'O', 'O', 'O', 'N', NULL, 1000000, 300000000),
  ('AMY', '060', '080', 'O', 'O', 'O', 'O', 'O', 'N', 'N', NULL, 1000000, 30000000),
  ('AMP', '060', '080', 'O', 'O', 'O', 'O', 'O', 'O', 'N', NULL, 1000000, 30000000),
  ('SF',  '070', '080', 'N', 'O', 'O', 'O', 'O', 'O', 'O', NULL, 1000000, 300000000),
  ('SPR', '070', '080', 'N', 'O', 'O', 'O', 'O', 'N', 'N', NULL, 1000000, 300000000),
  ('PRO', '070', '080', 'N', 'O', 'O', 'O', 'O', 'N', 'N', NULL, 1000000, 300000000),
  ('TO',  '100', '100', 'N', 'O', 'O', 'O', 'O', 'N', 'N', NULL, 1000000, 300000000),
  ('ORT', '070', '080', 'N', 'O', 'O', 'O', 'O', 'N', 'N', NULL, 1000000, 300000000),
  ('ID',  '060', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'N', 1000000, 1000000, 1000000),
  ('IF',  '060', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'N', 1000000, 1000000, 1000000),
  ('IFA', '060', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'N', 1000000, 1000000, 1000000),
  ('IK',  '070', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'N', NULL, NULL, NULL),
  ('IKM', '070', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'N', NULL, NULL, NULL),
  ('IKS', '070', '080', 'N', 'O', 'O', 'O', 'N', 'O', 'N', NULL, NULL, NULL),
  ('KA',  '070', '080', 'N', 'O', 'O', 'O', 'O', 'O', 'O', NULL, 1000000, 300000000),
  ('KCC', '070', '080', 'N', 'O', 'O', 'O', 'O', 'N', 'O', NULL, 1000000, 300000000),
  ('KE',  '070', '080', 'O', 'O', 'O', 'O', 'O', 'N', 'O', NULL, 1000000, 300000000),
  ('D',   '070', '080', 'N', 'O', 'O', 'O', 'O', 'N', 'O', NULL, 1000000, 300000000),
  ('DC',  '070', '080', 'N', 'O', 'O', 'O', 'O', 'N', 'O', NULL, 1000000, 300000000),
  ('SC',  '070', '080', 'N', 'O', 'O', 'O', 'O', 'N', 'O', NULL, 1000000, 300000000),
  ('SCM', '070', '080', 'N', 'O', 'O', 'O', 'O', 'N', 'O', NULL, 1000000, 300000000),
  ('SFI', '060', '080', 'O', 'O', 'O', 'O', 'O', 'O', 'O', NULL, 1000000, 30000000),
  ('FDA', '070', '080', 'N', 'O', 'O', 'O', 'N', 'N', 'N', 1000000, 1000000, 1000000),
  ('FDC', '070', '080', 'N', 'O', 'O', 'O', 'N', 'N', 'N', 1000000, 1000000, 1000000),
  ('FDO', '070', '080', 'N', 'O', 'O', 'O', 'N', 'N', 'N', 1000000, 1000000, 1000000),
  ('FDR', '070', '080', 'N', 'O', 'O', 'O', 'N', 'N', 'N', 1000000, 1000000, 1000000),
  ('HN',  '000', '000', 'N', 'O', 'O', 'O', 'N', 'O', 'N', NULL, NULL, NULL);

-- Prestations that need a prior agreement above the coefficient given, by
-- specialty. As of 2025-01-01.
INSERT INTO "Reglementation_TABLE_6" ("Code Prestation", "Specialite", "Coefficient") VALUES
  ('ORT', 19, 90000000),
  ('ORT', 36, 90000000),
  ('TO',  19, 90000000),
  ('TO',  36, 90000000),
  ('AMK', 26, 30000000);

-- Expense qualifiers admitted by prestation: G free, F travel not
-- prescribed, D direct agreement, E patient's demand, N not reimbursed.
-- As of 2025-01-01.
INSERT INTO "Reglementation_Table_7" ("Code Prestation", "Gratuit", "Dep_N_Prescrit", "Entente_Directe", "Dep_Exig", "Non_Remb") VALUES
  ('C',   -1, 0, 0, -1, -1),
  ('CS',  -1, 0, 0, -1, -1),
  ('G',   -1, 0, 0, -1, -1),
  ('V',   -1, 0, 0, -1, -1),
  ('VS',  -1, 0, 0, -1, -1),
  ('K',   -1, 0, 0, -1, -1),
  ('KC',  -1, 0, 0, -1, -1),
  ('Z',   -1, 0, 0, -1, -1),
  ('AMI', -1, 0, 0, -1, -1),
  ('AIS', -1, 0, 0, -1, -1),
  ('AMK', -1, 0, 0, -1, -1),
  ('SF',  -1, 0, 0, -1, -1),
  ('SPR', -1, 0, -1, 0, -1),
  ('PRO', -1, 0, -1, 0, -1),
  ('TO',  -1, 0, -1, 0, -1),
  ('ORT', -1, 0, -1, 0, -1),
  ('ID',  -1, -1, 0, 0, -1),
  ('IK',  -1, -1, 0, 0, -1),
  ('IKM', -1, -1, 0, 0, -1),
  ('IKS', -1, -1, 0, 0, -1),
  ('ZN',  -1, 0, 0, -1, -1),
  ('KA',  -1, 0, 0, -1, -1),
  ('KCC', -1, 0, 0, -1, -1),
  ('KE',  -1, 0, 0, -1, -1),
  ('D',   -1, 0, -1, 0, -1),
  ('DC',  -1, 0, -1, 0, -1),
  ('SC',  -1, 0, -1, 0, -1),
  ('SCM', -1, 0, -1, 0, -1),
  ('SFI', -1, 0, 0, 0, -1),
  ('FDA', -1, 0, -1, 0, -1),
  ('FDC', -1, 0, -1, 0, -1),
  ('FDO', -1, 0, -1, 0, -1),
  ('FDR', -1, 0, -1, 0, -1),
  ('HN',  -1, 0, 0, 0, -1);

-- Person-linked rates by the four digits of the coverage code. The other
-- codes are priced by the built-in rules. 0100, the insured without
-- exemption, has the common rate of each table (70 % for the care of the
-- practitioners, 60 % for that of the medical auxiliaries), so that a card
-- reading can answer the beneficiary's rate. As of 2025-01-01.
INSERT INTO "Table_8_1" ("Code", "TauxStd", "TauxAld") VALUES
  ('0100', '070 0', '100 4'),
  ('0300', '100 3', '100 4'),
  ('0500', '100 5', '100 4');
INSERT INTO "Table_8_2" ("Code", "TauxStd", "TauxAld") VALUES
  ('0100', '060 0', '100 4'),
  ('0300', '100 3', '100 4'),
  ('0500', '100 5', '100 4');

-- Situation codes by family of regimes. A row with empty rates is priced by
-- the built-in rules of its number. As of 2025-01-01.
INSERT INTO "Table_50_1" ("code", "Libellé", "TauxStd", "TauxAld", "AccNonCouvert") VALUES
  ('00100', 'Assuré sans exonération', 'TCG 0', '100 4', 0),
  ('00300', 'Soins particuliers exonérés', '100 3', '100 4', 0),
  ('00500', 'Assuré exonéré (invalidité, rente)', '100 5', '100 4', 0),
  ('01022', 'Agent SNCF - prescription du service médical', NULL, NULL, 0),
  ('01025', 'Soins dentaires particuliers', NULL, NULL, 0),
  ('04002', 'Régime local Alsace-Moselle', NULL, NULL, 0),
  ('06011', 'Agent RATP - praticien agréé', NULL, NULL, 0);
INSERT INTO "Table_50_2" ("code", "Libellé", "TauxStd", "TauxAld", "AccNonCouvert") VALUES
  ('00100', 'Exploitant ou salarié agricole', 'TCG 0', '100 4', 0),
  ('00220', 'Exploitant agricole - accident non couvert', 'TCG 0', '100 4', -1),
  ('00227', 'Retraité agricole - accident non couvert', 'TCG 0', '100 4', -1);
INSERT INTO "Table_50_3" ("code", "Libellé", "TauxStd", "TauxAld", "AccNonCouvert") VALUES
  ('00100', 'Agent de la Banque de France', 'TCG 0', '100 4', 0);
INSERT INTO "Table_50_4" ("code", "Libellé", "TauxStd", "TauxAld", "AccNonCouvert") VALUES
  ('00100', 'Clerc ou employé de notaire', 'TCG 0', '100 4', 0);
INSERT INTO "Table_50_5" ("code", "Libellé", "TauxStd", "TauxAld", "AccNonCouvert") VALUES
  ('00100', 'Agent du port autonome de Bordeaux', 'TCG 0', '100 4', 0);
INSERT INTO "Table_50_6" ("code", "Libellé", "TauxStd", "TauxAld", "AccNonCouvert") VALUES
  ('00100', 'Agent de la RATP', 'TCG 0', '100 4', 0),
  ('06011', 'Agent RATP - praticien agréé', NULL, NULL, 0);

-- Radiology majorations (percent of the coefficient): 1 child under five,
-- 2 comparative, 3 through plaster. As of 2025-01-01.
INSERT INTO "MAJ_RADIO" ("Code", "Taux") VALUES
  (1, 20000000),
  (2, 40000000),
  (3, 20000000);

-- Authority tariffs (professionals outside the convention); specialty 0
-- serves every specialty but those listed. As of 2025-01-01.
INSERT INTO "Tarif Autorite" ("Lettre Clef", "Specialite", "tarif A", "tarif B", "tarif C", "tarif D", "tarif A2", "tarif B2", "tarif C2", "tarif D2", "DateApplication", "Specialite_Non_Concerne") VALUES
  ('C',  0, 6100, 6100, 6100, 6100, 6100, 6100, 6100, 6100, NULL, ''),
  ('CS', 0, 7600, 7600, 7600, 7600, 7600, 7600, 7600, 7600, NULL, ''),
  ('G',  0, 6100, 6100, 6100, 6100, 6100, 6100, 6100, 6100, NULL, ''),
  ('V',  0, 7000, 7000, 7000, 7000, 7000, 7000, 7000, 7000, NULL, ''),
  ('VS', 0, 8700, 8700, 8700, 8700, 8700, 8700, 8700, 8700, NULL, '');

-- Delivered rules of the complementary insurer's share. Rule 2 is the rule
-- that a care sheet takes by default: the co-payment (ticket modérateur),
-- once, for every act. As of 2025-01-01.
INSERT INTO "AMC_Liste_REGLES" ("Code Regle", "Libelle Regle", "Regimes") VALUES
  (1, 'Base de remboursement moins part AMO', ''),
  (2, 'Ticket modérateur', ''),
  (3, 'Frais réels moins part AMO', '');
INSERT INTO "AMC_REGLES" ("Code Regle", "No Ordre", "Operande1", "Operateur", "Operande2", "Multiplicateur", "Seuil", "Plafond", "Franchise", "Forfait", "Actes") VALUES
  (1, 1, 'TR', '-', 'AO', 10000, 0, 0, 0, 0, ''),
  (2, 1, 'TM', ' ', '  ', 10000, 0, 0, 0, 0, ''),
  (3, 1, 'DR', '-', 'AO', 10000, 0, 0, 0, 0, '');
