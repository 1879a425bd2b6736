#pragma once
// Receipts: the rows of FSOINS, the practice's record of one care sheet
// paid at the practice or of one item of a series of payments (RangGem
// 99), with their acts in FSOINS_ACTES; and the list of the patient files
// whose receipts or overpayment changed in the run, which B_SLD.REP
// answers when a payment window closes.
//
// Every operation needs the receipts base open and answers its failure
// value otherwise. Amounts are written in both currencies, the one entered
// and its conversion.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"
#include "foundation/Taux.h"
#include "platform/db/Erreur.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

struct EtatRecettes;
struct InfosEditionFSE;

// A patient file number as the receipts write it: at least five digits
// ("00012").
QString FormatDossier(std::int64_t numero);
// A patient file text taken as a number, as the old Val read it: "00012" is
// 12; a text that does not begin with digits is 0.
std::int64_t NumeroDossier(const QString& dossier);

// Creates a receipt from the pending record (FeuilleSoinsPaiement): its key,
// or 0 when a step failed (the row is then not saved). A currency text whose
// first letter after blanks is "E" or "e" gives a receipt in Euros. The
// patient file is noted as changed in every case.
std::int32_t EnregistrerRecetteFS(EtatRecettes& recettes, db::BasesOuvertes& bases,
                                  const QString& MonnaieSaisie, const QString& PayeurParDefaut);
// Adds one act to a receipt. A failure is told in the box
// "EnregistrerFSoinsActe"; false as well, silently, before any opening of
// the receipts base was tried.
bool EnregistrerFSoinsActe(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                           const QString& ID_FACTURE, std::int32_t ID_FSOINS, const QString& CODE_ACTE,
                           Taux COEFF_ACTE, const QString& DATE_EXEC, Montant MONTANT_ACTE);
// Adds the amount to the amount still due (never below 0) or replaces it, in
// Euros or in Francs. A missing receipt answers true and changes nothing.
bool MajResteDu(EtatRecettes& recettes, db::BasesOuvertes& bases, bool Ajouter, std::int32_t IdFSoins,
                Montant montant, bool Euros);
// The amount still due in the receipt's own currency, and that currency's
// letter; false when there is no such receipt.
bool LireResteDu(const EtatRecettes& recettes, const db::BasesOuvertes& bases, std::int32_t IdFSoins,
                 Montant& montant, QString& Monnaie);
// Deletes a receipt with its payments and its acts, all or nothing; a
// failure is told in the box "Suppression de recette". A commit left in
// doubt (maybe deleted) is false too: put in `doute` for the caller to
// tell, or told in that box when `doute` is null.
bool SupprimerRecette(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                      std::int32_t IdFSoins, db::Erreur* doute = nullptr);
// The name of a paying office from its regime, caisse and centre codes.
using LectureNomCaisse =
    std::function<QString(const QString& regime, const QString& caisse, const QString& centre)>;
// The patient's part of the paper care sheet of a receipt: the patient's
// and the insured's names, the CMU cover, the complementary insurer and the
// paying office's name; the group information apart. The professional's
// fields are left to the caller.
bool LireIdentitePatientFS(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                           std::int32_t IdFSoins, InfosEditionFSE& identite, QByteArray& GrpInfos,
                           const LectureNomCaisse& nomCaisse);
// The receipt's twin rank (99: an item of a series of payments); -1 when it
// cannot be read.
std::int16_t LireRangGem(const EtatRecettes& recettes, const db::BasesOuvertes& bases, std::int32_t IdFSoins);

// The list of changed patient files: each number once, in the order noted.
void AjouterDossierModifie(EtatRecettes& recettes, std::int64_t Dossier);
QString GetDossiersModifies(const EtatRecettes& recettes);
void ViderDossiersModifies(EtatRecettes& recettes);
