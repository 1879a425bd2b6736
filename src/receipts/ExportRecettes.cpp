#include "receipts/ExportRecettes.h"

#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "common/Trace.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/VerrouUtilisation.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/sys/Processus.h"
#include "receipts/EchangeVorna.h"
#include "receipts/EtatRecettes.h"
#include "receipts/EtatsVorna.h"
#include "receipts/JournalRecettes.h"
#include "receipts/LignesExport.h"
#include "receipts/ServicesRecettes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Cible {
    const char* nom; // in the titles
    CodeParametre repertoire;
    const char* fichier;
};

std::optional<Cible> cible(std::int16_t type) {
    switch (type) {
    case export_compta::Vorna:
        return Cible{"VORNA", CodeParametre::RepertoireExportVorna, "VORNA.EXP"};
    case export_compta::AG2035:
        return Cible{"AG2035", CodeParametre::RepertoireExportAG2035, "AG2035.AG"};
    case export_compta::Ciel:
        return Cible{"Ciel compta", CodeParametre::RepertoireExportCiel, "CIEL_IMP.TXT"};
    case export_compta::DIA:
        return Cible{"DIA compta", CodeParametre::RepertoireExportDIA, "DIA_IMP.TXT"};
    case export_compta::CLM:
        return Cible{"Comptabilité CLM", CodeParametre::RepertoireExportCLM, "dw6cpta.txt"};
    default:
        return std::nullopt;
    }
}

bool formeVorna(std::int16_t type) {
    return type == export_compta::Vorna || type == export_compta::CLM;
}

// One export: its target, where its records go, what the messages name.
struct Export {
    const ServicesRecettes& s;
    std::int16_t type;
    QString nom;
    QString repertoire;   // the program's folder, ending with "/"
    QString fichier;      // its file, by its whole path
    QString identite;     // targets 1 and 5
    QStringList refusees; // lines the program's file cannot take
    // Payments the program took and that changed since: its file cannot
    // say so, the user sets them right there.
    QStringList aCorriger;

    QString titre() const { return QStringLiteral("Export vers ") + nom; }
    void avertir(const QString& texte, const QString& titre) const {
        s.ihm.message({texte, titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
    }
    void tracer(const QString& texte) const { EcrireTrace(s.requete, s.horloge, texte); }
    // A line that gives no record, and why: traced, and told at the end.
    void refuser(const QString& refus) {
        tracer(QStringLiteral("Ligne refusée : ") + refus);
        refusees << refus;
    }
};

// A journal line of the forms Vorna and CLM take.
bool lignePaiement(const QString& genre) {
    return genre == u"PMT" || genre == u"SUP" || genre == u"MOD";
}

QString recordVorna(const Export& x, TablesExport& tables, const QString& corps, QString* refus) {
    return ConstruireLigneExportVorna(x.s.bases, tables, x.identite, corps, x.type == export_compta::CLM,
                                      refus);
}

// The records of a set of journal lines, each ended by CR LF. A line
// followed by its record built when it was journalled takes that record.
//
// An addition or a change (its record built) of a payment deleted since,
// whose deletion this workstation does not send after it (another
// workstation deleted it, and sent or will send the deletion, built after
// this line), is not sent: it would reach Vorna after the deletion and
// hold the payment again there.
QString records(Export& x, TablesExport& tables, const QStringList& lignes, const QStringList& suivantes) {
    const auto supprimeEnsuite = [&](qsizetype i, const QString& corps) {
        const QString numero = corps.section(u'|', 1, 1).trimmed();
        const auto supprime = [&](const QString& l) {
            return l.left(4).toUpper() == u"SUP:" && l.mid(4).section(u'|', 1, 1).trimmed() == numero;
        };
        return std::any_of(lignes.cbegin() + i + 1, lignes.cend(), supprime) ||
               std::any_of(suivantes.cbegin(), suivantes.cend(), supprime);
    };
    QString texte;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString& ligne = lignes[i];
        if (ligne.trimmed().isEmpty() || ligne.startsWith(kPrefixeRecordExport)) continue;
        const QString genre = ligne.left(3).toUpper();
        const QString corps = ligne.mid(4);
        if (formeVorna(x.type)) {
            if (!lignePaiement(genre)) continue;
            const bool pret = i + 1 < lignes.size() && lignes[i + 1].startsWith(kPrefixeRecordExport);
            // Its record built, the payment was there when it was journalled.
            if (pret && genre != u"SUP" && !PaiementEncoreEnBase(tables, corps) &&
                !supprimeEnsuite(i, corps)) {
                x.tracer(QStringLiteral("Ligne non envoyée, son paiement supprimé depuis : ") + ligne);
                continue;
            }
            QString refus;
            const QString r =
                pret ? lignes[i + 1].mid(kPrefixeRecordExport.size()) : recordVorna(x, tables, corps, &refus);
            if (!refus.isEmpty()) x.refuser(refus);
            if (r.isEmpty()) continue;
            x.tracer(QStringLiteral("Ajout d'une ligne d'export dans ") + x.fichier);
            texte += genre + u':' + r + kCrLf;
        } else {
            if (genre == u"SUP" || genre == u"MOD") {
                if (const QString c = PaiementACorrigerALaMain(x.type, genre, corps, x.nom); !c.isEmpty()) {
                    x.tracer(QStringLiteral("Paiement à corriger : ") + c);
                    x.aCorriger << c;
                }
                continue;
            }
            if (genre != u"PMT") continue;
            QString refus;
            const QString r = ConstruireLigneExportCompta(tables, x.type, corps, &refus);
            if (!refus.isEmpty()) x.refuser(refus);
            if (!r.isEmpty()) texte += r + kCrLf;
        }
    }
    return texte;
}

// The set of lines apart under EXPORT_EN_COURS.TMP exported: false, the
// lines kept for a later export, when it could not be read or its records
// could not be added.
bool exporterLot(Export& x, TablesExport& tables, const QString& lot) {
    x.tracer(QStringLiteral("Lecture du fichier ") + lot);
    ErreurFichier erreur;
    const std::optional<QStringList> lignes = LireLignesFichier(lot, erreur);
    if (!lignes) {
        x.avertir(x.titre() + QStringLiteral(" impossible") + kCrLf + kCrLf +
                      QStringLiteral("Erreur %1 pendant la lecture de ").arg(erreur.numero) + lot + kCrLf +
                      erreur.description,
                  x.titre());
        return false;
    }
    // The lines journalled here since the set was made apart: a deletion
    // among them follows this set's lines.
    QStringList suivantes;
    if (const QString journal = x.s.requete.RepEchange + kJournalExport; FichierPresent(journal)) {
        ErreurFichier e;
        suivantes = LireLignesFichier(journal, e).value_or(QStringList{});
    }
    const QString texte = records(x, tables, *lignes, suivantes);
    if (texte.isEmpty()) {
        SupprimerFichier(lot);
        return true;
    }
    // The program's file of a folder the workstations share takes one
    // export's records at a time, from the noting of its size to the end
    // of the append; VORNA.EXP is the exchange directory's own.
    db::VerrouUtilisation verrou;
    if (x.type != export_compta::Vorna)
        if (const db::Erreur e = verrou.prendre(x.fichier, db::VerrouUtilisation::Mode::Exclusif,
                                                x.s.recettes.AttenteDossierComptaMs);
            e.echec()) {
            x.tracer(QStringLiteral("Fichier %1 non réservé : erreur %2").arg(x.fichier).arg(e.numero));
            x.avertir(x.titre() + QStringLiteral(" impossible") + kCrLf + kCrLf +
                          QStringLiteral("Le fichier ") + x.fichier +
                          (e.numero == db::code::BaseOuverteExclusivement
                               ? QStringLiteral(" est utilisé par un autre poste")
                               : QStringLiteral(" ne peut être réservé pour l'export")) +
                          QStringLiteral(" ; les paiements seront exportés à la prochaine exportation."),
                      x.titre());
            return false;
        }
    RemiseHote remise;
    remise.ajouter(x.fichier, texte);
    // Emptied with the records: records the program's file cannot take yet
    // stay recorded, and a later hand-over adds them.
    remise.remplacer(lot, QString());
    if (!EnregistrerEtRemettre(x.s, remise, false)) {
        x.avertir(
            x.titre() + QStringLiteral(" impossible") + kCrLf + kCrLf +
                QStringLiteral("Les paiements à exporter n'ont pu être enregistrés dans la base locale ; ils "
                               "seront exportés à la prochaine exportation."),
            x.titre());
        return false;
    }
    const TexteRemis& ajout = remise.textes.first();
    if (ajout.issue == IssueTexte::Ecrit) {
        SupprimerFichier(lot);
        return true;
    }
    // A base that could not hold the record: the lines go back to the set,
    // for a later export.
    if (!ajout.enAttente) EcrireFichier(lot, lignes->join(kCrLf) + kCrLf);
    // Its size not noted, the record waits for the next run, which adds the
    // records first: exporting the same lines again before would add them
    // twice.
    if (remise.numero != 0 && !ajout.tailleAvant) x.s.recettes.ExportSuspendu = true;
    x.avertir(x.titre() + QStringLiteral(" impossible") + kCrLf + kCrLf + QStringLiteral("Le fichier ") +
                  x.fichier +
                  QStringLiteral(" n'a pu être complété ; les paiements seront exportés à la prochaine "
                                 "exportation."),
              x.titre());
    return false;
}

// Whoever may write the exchange folder must not have another file read as
// the journal: a link, a pipe or a folder there stops the export, said (true);
// the payments' lines wait in the local base's record meanwhile.
bool journalPlante(const Export& x) {
    for (const QString& f : {kJournalExport, kLotExportEnCours}) {
        const QString chemin = x.s.requete.RepEchange + f;
        struct stat st {};
        if (::lstat(QFile::encodeName(chemin).constData(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        x.tracer(QStringLiteral("Export arrêté : ") + chemin +
                 QStringLiteral(" n'est pas un fichier ordinaire"));
        x.avertir(
            x.titre() + QStringLiteral(" impossible") + kCrLf + kCrLf + QStringLiteral("Le fichier ") +
                chemin +
                QStringLiteral(" n'est pas un fichier ordinaire (lien, tube ou dossier) ; supprimez-le, "
                               "les paiements seront exportés à la prochaine exportation."),
            x.titre());
        return true;
    }
    return false;
}

// The journal's lines, and those a stopped export set apart, exported.
// nullopt when the export must stop (its message shown).
std::optional<bool> exporterJournal(Export& x) {
    const QString rep = x.s.requete.RepEchange;
    const QString journal = rep + kJournalExport;
    const QString lot = rep + kLotExportEnCours;
    // A set whose records were written is left empty by a replay.
    if (!FichierPresent(lot) && FichierExiste(lot)) SupprimerFichier(lot);
    if (!FichierPresent(journal) && !FichierPresent(lot)) return true;

    x.tracer(QStringLiteral("Ouverture des tables FSOINS et PAIEMENTS "));
    TablesExport tables;
    if (const db::Erreur e = OuvrirTablesExport(x.s.bases, tables); e.echec()) {
        FermerTablesExport(tables);
        x.avertir(x.titre() + QStringLiteral(" impossible.") + kCrLf + kCrLf +
                      QStringLiteral("Erreur %1").arg(e.numero) + kCrLf + e.description,
                  QStringLiteral("Lecture des tables des recettes"));
        return std::nullopt;
    }
    if (formeVorna(x.type)) {
        x.tracer(x.type == export_compta::Vorna ? QStringLiteral("Lecture infos PS pour Export VORNA")
                                                : QStringLiteral("Lecture infos PS pour Export CLM"));
        const IdentitePS identite = LireIdentifiantPS(x.s.bases);
        if (!identite.manquants.isEmpty()) {
            FermerTablesExport(tables);
            x.avertir(identite.manquants + QStringLiteral("Export impossible, identifiant PS manquant.") +
                          kCrLf,
                      x.titre());
            return std::nullopt;
        }
        x.identite = identite.texte;
    }
    // A set a stopped export left goes first, then the lines journalled
    // since; the journal is set apart by a renaming, so that a line
    // journalled during the export waits for the next one.
    for (int passe = 0; passe < 2; ++passe) {
        if (!FichierPresent(lot)) {
            if (!FichierPresent(journal)) break;
            if (!RenommerFichier(journal, lot)) {
                FermerTablesExport(tables);
                x.avertir(x.titre() + QStringLiteral(" impossible") + kCrLf + kCrLf +
                              QStringLiteral("Erreur 75 pendant la lecture de ") + journal + kCrLf +
                              QStringLiteral("Erreur d'accès au chemin ou au fichier"),
                          x.titre());
                return std::nullopt;
            }
        }
        if (!exporterLot(x, tables, lot)) {
            FermerTablesExport(tables);
            return std::nullopt;
        }
    }
    FermerTablesExport(tables);
    if (!x.aCorriger.isEmpty())
        x.avertir(x.titre() +
                      QStringLiteral(" : des paiements déjà exportés ont été modifiés ou supprimés "
                                     "depuis ; leur fichier ne peut le dire, corrigez-les dans ") +
                      x.nom + u'.' + kCrLf + kCrLf + x.aCorriger.join(kCrLf) + kCrLf,
                  x.titre());
    if (x.refusees.isEmpty()) return x.aCorriger.isEmpty();
    x.avertir(x.titre() + QStringLiteral(" : des paiements n'ont pas été exportés.") + kCrLf + kCrLf +
                  x.refusees.join(kCrLf) + kCrLf,
              x.titre());
    return false;
}

// A program of the target's folder, found by its name in any case.
QString programme(const QString& repertoire, const QString& nom) {
    const QString trouve = TrouverFichierSansCasse(repertoire, nom);
    return trouve.isEmpty() ? repertoire + nom : trouve;
}

// VORNA.EXP given to Vorna's own exporter, under the folder's lock (as
// the command program's exchange), by the first of vorna00.exp to
// vorna99.exp free when it is made: made exclusively, never over a file
// another workstation made meanwhile. False, said, when it is kept for the
// next export (the folder held, no name free, the move failed).
bool deposerExportVorna(Export& x) {
    if (!FichierPresent(x.fichier)) return true;
    const auto garder = [&x](const QString& raison) {
        x.tracer(raison);
        x.avertir(x.titre() + QStringLiteral(" impossible") + kCrLf + kCrLf + raison + kCrLf +
                      QStringLiteral("Les paiements de ") + x.fichier +
                      QStringLiteral(" seront exportés à la prochaine exportation."),
                  x.titre());
        return false;
    };
    db::VerrouUtilisation verrou;
    if (const db::Erreur e =
            verrou.prendre(x.repertoire + kFichierEchangeVorna, db::VerrouUtilisation::Mode::Exclusif,
                           x.s.recettes.AttenteDossierComptaMs);
        e.echec())
        return garder(
            QStringLiteral("Le dossier de VORNA ") + x.repertoire +
            (e.numero == db::code::BaseOuverteExclusivement
                 ? QStringLiteral(" est utilisé par un autre poste.")
                 : QStringLiteral(" ne peut être réservé pour l'export (erreur %1).").arg(e.numero)));
    // What Vorna holds of each payment changes by this file, unknown to
    // the record of the command program's exchange: kept, it could hold a
    // change back there later.
    if (!SupprimerFichiersDurable(x.repertoire, {kEtatsVorna}))
        return garder(QStringLiteral("Le fichier ") + x.repertoire + kEtatsVorna +
                      QStringLiteral(" ne peut être supprimé."));
    for (int n = 0; n <= 99; ++n) {
        const QString nom = x.repertoire + QStringLiteral("vorna%1.exp").arg(n, 2, 10, QLatin1Char('0'));
        int erreur = 0;
        bool faite = false;
        const Deplacement d = DeplacerSansRemplacer(x.fichier, nom, erreur, faite);
        if (d == Deplacement::NomPris) continue;
        if (d == Deplacement::Fait) {
            x.tracer(QStringLiteral("Fichier d'export déposé : ") + nom);
            return true;
        }
        if (faite) {
            // Both hold the records: exporting VORNA.EXP again would give
            // them twice, it is left for the user to remove.
            x.tracer(QStringLiteral("%1 copié dans %2 mais non supprimé (erreur %3)")
                         .arg(x.fichier, nom)
                         .arg(erreur));
            x.avertir(
                x.titre() + kCrLf + kCrLf + QStringLiteral("Les paiements ont été déposés dans ") + nom +
                    QStringLiteral(", mais ") + x.fichier +
                    QStringLiteral(" n'a pu être supprimé (erreur %1) ; supprimez-le avant la prochaine "
                                   "exportation, sinon ses paiements seraient exportés deux fois.")
                        .arg(erreur),
                x.titre());
            return true;
        }
        return garder(QStringLiteral("Erreur %1 pendant le dépôt de ").arg(erreur) + x.fichier +
                      QStringLiteral(" sous ") + nom + u'.');
    }
    return garder(QStringLiteral("Les fichiers vorna00.exp à vorna99.exp du dossier ") + x.repertoire +
                  QStringLiteral(" sont tous présents."));
}

} // namespace

QString LignesJournalAvecExport(const ServicesRecettes& s, const QString& lignes) {
    const std::int16_t type = s.recettes.TypeExport;
    if (!formeVorna(type)) return lignes;
    const IdentitePS identite = LireIdentifiantPS(s.bases);
    // The export says what is missing, and stops, when it runs.
    if (!identite.manquants.isEmpty()) return lignes;
    TablesExport tables;
    if (OuvrirTablesExport(s.bases, tables).echec()) {
        FermerTablesExport(tables);
        return lignes;
    }
    Export x{s, type, {}, {}, {}, identite.texte, {}, {}};
    QStringList avecRecords;
    for (const QString& ligne : lignes.split(kCrLf)) {
        avecRecords << ligne;
        if (!lignePaiement(ligne.left(3).toUpper())) continue;
        // A line that gives no record for want of its payment or index
        // goes without one: the export tries it again, and says why it
        // cannot send it.
        QString refus;
        const QString record = recordVorna(x, tables, ligne.mid(4), &refus);
        if (refus.isEmpty()) avecRecords << kPrefixeRecordExport + record;
    }
    FermerTablesExport(tables);
    return avecRecords.join(kCrLf);
}

QString NomFichierExportVorna(const QString& repertoire) {
    for (int n = 0; n <= 99; ++n) {
        const QString nom = QStringLiteral("vorna%1.exp").arg(n, 2, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(repertoire + nom)) return nom;
    }
    return {};
}

bool ExporterRecettes(const ServicesRecettes& s) {
    EcrireTrace(s.requete, s.horloge, QStringLiteral("Debut de fonction Export "));
    const std::int16_t type = s.recettes.TypeExport;
    if (type == export_compta::Aucun) return true;
    const std::optional<Cible> c = cible(type);
    if (!c) return false;
    if (s.bases.espace.niveauTransaction() > 0) {
        EcrireTrace(s.requete, s.horloge, QStringLiteral("Export différé : transaction en cours"));
        return false;
    }
    if (journalPlante(Export{s, type, QString::fromUtf8(c->nom), {}, {}, {}, {}, {}})) return false;
    // A replay that left an append for a later run: exporting its lines
    // again before it is written would give them twice.
    if (s.recettes.ExportSuspendu || RemisesLaisseesEnAttente(s.bases.BaseLocale)) {
        EcrireTrace(s.requete, s.horloge, QStringLiteral("Export différé : export précédent inachevé"));
        return false;
    }
    Export x{s, type, QString::fromUtf8(c->nom), {}, {}, {}, {}, {}};
    QString repertoire = parametres::LireParametre(s.bases, c->repertoire).trimmed();
    if (repertoire.isEmpty()) {
        x.avertir(QStringLiteral("Impossible d'enregistrer le fichier d'export.") + kCrLf +
                      QStringLiteral("Le chemin d'accès n'est pas paramétré.") + kCrLf,
                  x.titre());
        return false;
    }
    if (!repertoire.endsWith(u'/')) repertoire += u'/';
    if (!EstRepertoire(repertoire)) {
        x.avertir(QStringLiteral("Impossible d'enregistrer le fichier d'export.") + kCrLf +
                      QStringLiteral("Le chemin d'accès indiqué n'est pas valide.") + kCrLf + repertoire,
                  x.titre());
        return false;
    }
    // Vorna's folder gets the payments' exchange file and runs its program:
    // a link there, whoever may write the folder above it chooses where.
    if (type == export_compta::Vorna && DossierEstUnLien(repertoire)) {
        x.avertir(
            QStringLiteral("Impossible d'enregistrer le fichier d'export.") + kCrLf +
                QStringLiteral("Le dossier de VORNA ") + repertoire +
                QStringLiteral(" est un lien symbolique : paramétrez le dossier lui-même. Les paiements "
                               "seront exportés à la prochaine exportation.") +
                kCrLf,
            x.titre());
        return false;
    }
    x.repertoire = QDir::cleanPath(QFileInfo(repertoire).absoluteFilePath()) + u'/';
    x.fichier = type == export_compta::Vorna ? s.requete.RepEchange + QString::fromLatin1(c->fichier)
                                             : x.repertoire + QString::fromLatin1(c->fichier);

    const std::optional<bool> journal = exporterJournal(x);
    if (!journal) return false;
    bool resultat = *journal;

    if (type == export_compta::Vorna) {
        if (parametres::LireParametreEntier(s.bases, CodeParametre::ExportPaiementsAutonome) == 0) {
            const QString rapport = TransmettreExportVorna(s, x.repertoire, x.fichier);
            if (!rapport.isEmpty()) {
                ChargerAfficheInfos(s.communs);
                s.communs.afficheInfos.txtInfos = rapport;
                s.communs.afficheInfos.titre = QStringLiteral("Compte-rendu de l'export vers VORNA");
                MontrerAfficheInfos(s.communs);
                resultat = false;
            }
        } else if (!deposerExportVorna(x)) {
            resultat = false;
        } else {
            const QStringList commande = {
                programme(s.requete.RepApplication, QStringLiteral("exp_vorna.exe")), x.repertoire};
            x.tracer(QStringLiteral("Lancement de l'export VORNA : ") + texteCommande(commande));
            LancerProcessus(&s.ihm, commande, true, false, 0);
        }
    } else if (type == export_compta::CLM) {
        LancerProcessus(&s.ihm, {programme(x.repertoire, QStringLiteral("Recette7.exe"))}, true, false, 0);
    }
    x.tracer(QStringLiteral("Fin de l'export "));
    return resultat;
}
