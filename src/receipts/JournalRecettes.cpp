/*
 * Builds the text lines of the receipts journal and picks the file they go to from the export
 * target held in the shared receipts state. That target is read once, at initialisation, and the
 * later calls rely on it. Lines are only added to a pending hand-over here; writing the file is
 * left to the caller's sequence around its commit. Field values are cleaned as a line is built,
 * because the reader splits it again on the same separator.
 */
#include "receipts/JournalRecettes.h"

#include "common/EtatRequete.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Textes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Recettes.h"
#include "receipts/TextePaiement.h"

#include <QFileInfo>

namespace {

const QString kSeparateur = QStringLiteral("|");

// A value of one field: a "|", a tab or a line end in a name would split
// the line or shift the fields after it.
QString champ(const QString& texte) {
    return TexteSurUneLigne(texte, kSeparateur);
}

} // namespace

void InitExportCompta(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                      const Horloge& horloge) {
    ViderDossiersModifies(recettes);
    recettes.TypeExport = parametres::LireParametreEntier(bases, CodeParametre::LogicielComptable);
    if (recettes.TypeExport == export_compta::Vorna) {
        SupprimerFichierAncien(requete.RepEchange + QStringLiteral("VORNA_EXP.RJT"), horloge);
        SupprimerFichierAncien(requete.RepEchange + QStringLiteral("VORNA_EXP.OK"), horloge);
    }
}

std::int16_t TypeExportCompta(const EtatRecettes& recettes) {
    return recettes.TypeExport;
}

QString FichierJournalRecettes(std::int16_t typeExport) {
    if (typeExport == export_compta::Aucun) return kJournalHote;
    // The range test relies on the five program targets being numbered without a gap, from Vorna
    // at 1 to CLM at 5.
    if (typeExport >= export_compta::Vorna && typeExport <= export_compta::CLM) return kJournalExport;
    return {};
}

bool EcrireLigneRecettes(const EtatRecettes& recettes, RemiseHote& remise, const QString& ligne) {
    const QString fichier = FichierJournalRecettes(recettes.TypeExport);
    // The caller's text carries no final line end; CR LF is added here, so a text of several
    // joined lines also ends properly.
    if (!fichier.isEmpty()) remise.ajouter(fichier, ligne + QStringLiteral("\r\n"));
    return true;
}

void SupprimerFichierAncien(const QString& chemin, const Horloge& horloge) {
    if (!FichierPresent(chemin)) return;
    const QString format = QStringLiteral("ddMMyyyy");
    // Only the calendar day counts, not the age in hours: a log written at 23:59 goes at the first
    // call after midnight, and one dated in the future goes too.
    if (QFileInfo(chemin).lastModified().date().toString(format) != horloge.aujourdhui().toString(format))
        SupprimerFichier(chemin);
}

// The order of the thirteen fields is the format itself, since nothing in the line names them. An
// empty value still keeps its place between two separators.
QString LigneJournalRecette(std::int32_t ID, const FeuilleSoinsPaiement& f, bool euros) {
    const QStringList champs = {
        QString::number(NumeroDossier(f.Dossier)),
        QString::number(ID),
        FormatJJMMAAAA(f.DateFS),
        TexteMontantPoint(f.Honoraires),
        euros ? QStringLiteral("E") : QStringLiteral("F"),
        champ(f.Cotation),
        champ(f.InfosSupp),
        champ(f.NumFSE),
        champ(f.Nom),
        champ(f.Prenom),
        champ(f.DateNaiss),
        QString::number(f.RangGem),
        champ(f.NumSS),
    };
    return QStringLiteral("FSE:") + champs.join(kSeparateur);
}

// The payment text brings several fields of its own, so the two keys stand before it, where a
// reader can take them off first and leave the rest to be decomposed. A line starts like
// "PMT:12|34|" and ends with the group, "|0" for none.
QString LigneJournalPaiement(const QString& genre, std::int32_t ID, std::int32_t IdEnreg,
                             const QString& textePaiement, std::int32_t IdGroupePmt) {
    // The payment text's own fields are made fit when it is written; its
    // separators stay, only a line end or a tab is blanked.
    return genre + u':' + QString::number(ID) + kSeparateur + QString::number(IdEnreg) + kSeparateur +
           TexteSurUneLigne(textePaiement) + kSeparateur + QString::number(IdGroupePmt);
}
