#include "receipts/EchangeVorna.h"

#include "common/ConfigVorara.h"
#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/RemiseHote.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/db/Erreur.h"
#include "platform/db/TableParCle.h"
#include "platform/db/VerrouUtilisation.h"
#include "platform/sys/Processus.h"
#include "receipts/EtatRecettes.h"
#include "receipts/EtatsVorna.h"
#include "receipts/LignesExport.h"
#include "receipts/Paiements.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/TextePaiement.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Commande {
    const char* nom;
    int numero;
};

std::optional<Commande> commandeDuGenre(const QString& genre) {
    if (genre == u"PMT") return Commande{"AJOUTER", 1};
    if (genre == u"MOD") return Commande{"MODIFIER", 2};
    if (genre == u"SUP") return Commande{"SUPPRIMER", 3};
    return std::nullopt;
}

struct Resultat {
    std::int16_t numero = 0;
    QString erreur; // the error text of a refused line
    // Nothing handed over (the folder held by another workstation, the
    // exchange file not written): the line and those after it wait for a
    // later export.
    QString garde;
    // The mark of the command whose report gave the result.
    QString jeton;
    // The report's NUMERO read as a number, 0 or 1: only such a report
    // tells what Vorna holds. One that does not read as a number counts
    // as accepted, yet leaves the payment unknown.
    bool accepteLu = false;
};

// What a killed run noted of the command it began: the line, and the
// mark it left in the Vorna folder before starting it.
struct Note {
    QString ligne;
    QString jeton;
};

// A command that did not do its work: what went wrong, the command line,
// and the command named.
Resultat echecCommande(const QString& debut, const QString& texteCmd, const Commande& c) {
    return Resultat{kNumeroEchecCommande,
                    debut + texteCmd + kCrLf + QStringLiteral("Commande ") + QString::fromLatin1(c.nom) +
                        QStringLiteral(" non effectuée"),
                    {},
                    {}};
}

// The command's own report read: its number, and the error text of a
// refused line.
Resultat lireRapport(const ServicesRecettes& s, const QString& repVorna, const QString& texteCmd,
                     const Commande& c, const QString& cheminRapport = {}) {
    const QString rapport = cheminRapport.isEmpty() ? repVorna + kRapportVorna : cheminRapport;
    const QString nom = QString::fromLatin1(c.nom);
    EcrireTrace(s.requete, s.horloge, QStringLiteral("Examen du compte-rendu de la commande "));
    if (!QFileInfo(rapport).isFile())
        return echecCommande(QStringLiteral("Erreur, aucun compte-rendu (") + kRapportVorna +
                                 QStringLiteral(") n'a été écrit par : "),
                             texteCmd, c);
    Resultat r;
    const QString numero = LireINI(s.requete, rapport, QStringLiteral("RAPPORT"), QStringLiteral("NUMERO"));
    r.numero = static_cast<std::int16_t>(ConvertirEntier(numero, INT16_MIN, INT16_MAX));
    bool nombre = false;
    const int lu = numero.trimmed().toInt(&nombre);
    r.accepteLu = nombre && (lu == 0 || lu == 1);
    if (r.numero <= 1) return r;
    r.erreur = QStringLiteral("Erreur %1 lors de l'exécution de la commande ").arg(r.numero) + nom + kCrLf;
    if (r.numero == 4)
        r.erreur +=
            QStringLiteral(
                "Comptabilite du praticien non trouvée, l'export du paiement n'a pas pu être effectué.") +
            kCrLf + QStringLiteral("Causes possibles :") + kCrLf +
            QStringLiteral(
                "1/ Discordance entre les nom/prénom inscrits dans la CPS et les nom/prénom reconnus "
                "par VORNA.") +
            kCrLf + QStringLiteral("2/ Année d'exercice concernée par le paiement, non créée.") + kCrLf;
    else
        r.erreur += QStringLiteral("Message d'VORNA :") + kCrLf + u'\'' +
                    LireINI(s.requete, rapport, QStringLiteral("RAPPORT"), QStringLiteral("MESSAGE")) + u'\'';
    return r;
}

// The command line of a line's command, by the program found in the Vorna
// folder (empty first item when it is not there).
QStringList ligneCommande(const QString& repVorna, const Commande& c) {
    // Only a program found in the Vorna folder is started, never a name
    // that a setting could turn into another command.
    const QString programme = TrouverFichierSansCasse(repVorna, kProgrammeVorna);
    return {programme, QString::number(c.numero), kFichierEchangeVorna};
}

QString texteLigneCommande(const QString& repVorna, const QStringList& commande) {
    QStringList affichee = commande;
    if (affichee.first().isEmpty()) affichee.first() = repVorna + kProgrammeVorna;
    return texteCommande(affichee);
}

// The mark of the run whose command ran last and whose report was not read
// yet; nullopt when none.
std::optional<QString> marqueDuDossier(const QString& repVorna) {
    if (!FichierPresent(repVorna + kPosteVorna)) return std::nullopt;
    ErreurFichier erreur;
    const std::optional<QStringList> lues = LireLignesFichier(repVorna + kPosteVorna, erreur);
    if (!lues) return std::nullopt;
    return lues->value(0).trimmed();
}

// Where the report of a killed run's command is set aside by the next
// command, under that run's mark.
QString rapportMisDeCote(const QString& repVorna, const QString& marque) {
    QString nom = marque;
    nom.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z-]")));
    return repVorna + u'.' + kRapportVorna + u'-' + nom;
}

// One line handed over, the Vorna folder held: the exchange file written,
// the line noted as begun (`enCours`: the text of the line and the mark
// that this run started its command, left in the Vorna folder too), the
// command run, its own report read.
Resultat executer(const ServicesRecettes& s, const QString& repVorna, const QString& enCours,
                  const QString& ligne, const Commande& c, const db::VerrouUtilisation& verrou) {
    const QString echange = repVorna + kFichierEchangeVorna;
    const QString rapport = repVorna + kRapportVorna;
    EcrireTrace(s.requete, s.horloge, QStringLiteral("Création du fichier d'échange ") + echange);
    SupprimerFichier(echange);
    // A command run on an exchange file not written would give Vorna the
    // line before, or none.
    if (!EcrireFichier(echange, ligne.mid(4) + kCrLf)) {
        SupprimerFichier(echange);
        Resultat r;
        r.garde = QStringLiteral("Erreur, impossible d'écrire le fichier d'échange ") + echange;
        return r;
    }
    const QStringList commande = ligneCommande(repVorna, c);
    const QString texteCmd = texteLigneCommande(repVorna, commande);
    const auto echec = [&](const QString& debut) { return echecCommande(debut, texteCmd, c); };
    // A report left by an earlier command must never pass for this one's.
    // One whose run was killed before reading it (its mark still in the
    // folder) is set aside under that mark, for that run's next export.
    if (const std::optional<QString> marque = marqueDuDossier(repVorna);
        marque && !marque->isEmpty() && QFileInfo(rapport).isFile())
        RenommerFichier(rapport, rapportMisDeCote(repVorna, *marque));
    // A step of this workstation's own that fails before the command
    // starts: nothing reached Vorna, and a refusal would drop the line;
    // it waits, with those after it, as for a folder held.
    const auto garder = [&](const QString& texte) {
        SupprimerFichier(echange);
        Resultat r;
        r.garde = texte + QStringLiteral(" : la ligne n'est pas envoyée à VORNA.");
        return r;
    };
    SupprimerFichier(rapport);
    if (FichierExiste(rapport))
        return garder(QStringLiteral("Erreur, le compte-rendu précédent (") + rapport +
                      QStringLiteral(") ne peut être supprimé"));
    EcrireTrace(s.requete, s.horloge, QStringLiteral("Lancement de la commande : ") + texteCmd);
    if (commande.first().isEmpty()) return echec(QStringLiteral("Erreur, impossible de démarrer : "));
    // From now on, what Vorna holds of the payment is unknown until the
    // command's report says: a run killed after the command must not
    // leave the state as it was before it. Not noted, the command is not
    // started and the line waits, with those after it, as for a folder
    // held: nothing reached Vorna, and a refusal would drop the line.
    if (QString raison; !NoterEtatVorna(repVorna, CleEtatVorna(ligne), QString(), &raison))
        return garder(QStringLiteral("Erreur, impossible de noter dans ") + repVorna + kEtatsVorna +
                      QStringLiteral(" que la commande va être lancée (") + raison + u')');
    // Noted before the command starts: a run killed before the line's log
    // is handed over lets the next one read the report this command wrote
    // rather than hand the line to Vorna again, once the mark in the Vorna
    // folder tells that no other workstation's command ran since.
    const QString jeton = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!EcrireFichier(repVorna + kPosteVorna, jeton + kCrLf))
        return garder(QStringLiteral("Erreur, impossible de noter la commande dans ") + repVorna +
                      kPosteVorna);
    if (!EcrireFichier(enCours, ligne + kCrLf + jeton + kCrLf)) {
        // No run of this mark to read a report under it.
        SupprimerFichier(repVorna + kPosteVorna);
        return garder(QStringLiteral("Erreur, impossible de noter la commande dans ") + enCours);
    }
    EtatProcessus etat;
    // The command holds the folder's lock as long as it runs: this run
    // killed meanwhile, no other workstation writes the exchange file the
    // command may still read.
    const std::optional<FinProgramme> fin =
        LancerProgrammeAvecDelai(etat, commande, s.recettes.DelaiCommandeVornaMs, verrou.descripteur());
    if (!fin) return echec(QStringLiteral("Erreur, impossible de démarrer : "));
    if (*fin == FinProgramme::Arretee) {
        Resultat r = echec(
            QStringLiteral("Erreur, la commande n'a pas répondu dans les %1 secondes et a été arrêtée : ")
                .arg(s.recettes.DelaiCommandeVornaMs / 1000));
        r.jeton = jeton;
        return r;
    }
    Resultat r = lireRapport(s, repVorna, texteCmd, c);
    r.jeton = jeton;
    return r;
}

// The state a command's own report, accepted, left the line's payment in.
// Not written, it stays unknown: the next change is sent.
void noterEtatAccepte(const ServicesRecettes& s, const QString& repVorna, const QString& ligne,
                      const Resultat& r) {
    if (!r.garde.isEmpty() || !r.accepteLu || r.jeton.isEmpty()) return;
    if (!NoterEtatVorna(repVorna, CleEtatVorna(ligne), EtatApresLigne(ligne)))
        EcrireTrace(s.requete, s.horloge,
                    QStringLiteral("Erreur, impossible de noter dans ") + repVorna + kEtatsVorna +
                        QStringLiteral(" l'état de VORNA après : ") + ligne);
}

// The line whose command a killed run had begun; an empty line when none.
Note ligneCommencee(const QString& enCours) {
    if (!FichierPresent(enCours)) return {};
    ErreurFichier erreur;
    const std::optional<QStringList> lues = LireLignesFichier(enCours, erreur);
    if (!lues) return {};
    return Note{lues->value(0), lues->value(1)};
}

// The report of the command a killed run began: the one lying in the
// Vorna folder when no command of another run (of this workstation or
// another) started since, or the one the next command set aside under its
// mark. Empty when there is none.
QString rapportDeLaNote(const QString& repVorna, const Note& note) {
    if (note.jeton.isEmpty()) return {};
    const QString misDeCote = rapportMisDeCote(repVorna, note.jeton);
    if (QFileInfo(misDeCote).isFile()) return misDeCote;
    if (!QFileInfo(repVorna + kRapportVorna).isFile()) return {};
    return marqueDuDossier(repVorna) == note.jeton ? repVorna + kRapportVorna : QString();
}

// The text of the report that tells why the lines from `ligne` on wait.
QString texteGardees(const QString& raison, qsizetype restantes) {
    return raison + kCrLf +
           QStringLiteral("%1 ligne(s) restent à exporter vers VORNA ; elles le seront à la prochaine "
                          "exportation.")
               .arg(restantes) +
           kCrLf + kCrLf;
}

} // namespace

QString LibelleLigneRejetee(const QString& ligne) {
    QString reste = ligne.mid(4);
    QStringList champs;
    QString champ;
    while (ExtraireChamp(reste, champ, QStringLiteral("|")) >= 0)
        champs << champ;
    const auto n = [&champs](int numero) { return champs.value(numero - 1); };
    return QStringLiteral("Praticien : ") + n(1) + kCrLf + QStringLiteral("Patient : ") + n(4) + kCrLf +
           QStringLiteral("Date : ") + FormatDateAAAAMMJJ(n(2)) + kCrLf + QStringLiteral("Montant : ") +
           n(10) + u' ' + n(11).left(1) + QStringLiteral(" (") + n(8) + QStringLiteral(")") + kCrLf;
}

// An addition or a change of a payment the receipts base no longer holds,
// with no deletion of it after it here: another workstation deleted the
// payment after this line was made and sends the deletion; sent after
// that deletion, the line would hold the payment in Vorna again.
bool supprimeDepuis(const ServicesRecettes& s, const QStringList& lignes, qsizetype i) {
    const QString genre = lignes.at(i).left(3).toUpper();
    if (genre != u"PMT" && genre != u"MOD") return false;
    const QString numero = lignes.at(i).mid(4).section(u'|', 4, 4).trimmed();
    for (qsizetype k = i + 1; k < lignes.size(); ++k)
        if (lignes.at(k).left(3).toUpper() == u"SUP" &&
            lignes.at(k).mid(4).section(u'|', 4, 4).trimmed() == numero)
            return false;
    TablesExport tables;
    const bool present = OuvrirTablesExport(s.bases, tables).echec() ||
                         PaiementEncoreEnBase(tables, QStringLiteral("0|") + numero);
    FermerTablesExport(tables);
    return !present;
}

// The change that brings Vorna to the payment as the receipts base holds
// it now, once line i is sent: empty when the line is not an addition or
// a change, when a later line of the same payment follows it here (that
// one is sent after it), or when the payment's amount and mode are still
// the line's. A line that waited (a killed run, a workstation not run
// since) while another workstation changed the payment and sent the
// change would otherwise leave Vorna with the older amount. Read under
// the folder's lock: a change committed after the reading sends its own
// line after this one. A payment of a group, gone, or not sent to Vorna
// any more gives nothing here: its own lines say it. nullopt when the
// payment cannot be read now (its base held past its wait, a table or a
// search that fails): an unknown is never "no change", the line waits.
std::optional<QString> changementDepuis(const ServicesRecettes& s, const QStringList& lignes, qsizetype i) {
    const QString genre = lignes.at(i).left(3).toUpper();
    if (genre != u"PMT" && genre != u"MOD") return QString();
    const QString record = lignes.at(i).mid(4);
    const QString numero = record.section(u'|', 4, 4).trimmed();
    for (qsizetype k = i + 1; k < lignes.size(); ++k)
        if (lignes.at(k).mid(4).section(u'|', 4, 4).trimmed() == numero) return QString();
    const auto id = static_cast<std::int32_t>(ConvertirEntier(numero, 0, INT32_MAX));
    if (id <= 0) return QString();
    TablesExport tables;
    const auto fermer = qScopeGuard([&tables] { FermerTablesExport(tables); });
    if (OuvrirTablesExport(s.bases, tables).echec() ||
        tables.paiements.definirIndex(db::kIndexPrimaire).echec() ||
        tables.paiements.chercher(QStringLiteral("="), {id}).echec())
        return std::nullopt;
    if (tables.paiements.aucuneCorrespondance()) return QString();
    DetailPaiement d;
    std::int32_t groupe = 0;
    if (!LirePaiement(s.recettes, s.bases, id, -1, d, groupe)) return std::nullopt;
    if (groupe != 0) return QString();
    // A transfer's mark unread would pass it for one Vorna never gets.
    if (d.mode == mode_paiement::Virement && !EstVirementTiersPayant(s.bases, id).has_value())
        return std::nullopt;
    const QString texte =
        FormaterPaiement(s.requete, EstMontantEuro(d.monnaie) != 0 ? 1 : 0, d.montant, d.date, d.mode,
                         d.payeur, d.numCheque, d.ccp, d.horsPlace, d.dateDiff);
    QString refus;
    const QString actuel =
        ConstruireLigneExportVorna(s.bases, tables, record.section(u'|', 0, 0),
                                   QStringLiteral("0|") + numero + u'|' + texte, false, &refus);
    // Fields 6 and 7: the amount and the mode.
    if (actuel.isEmpty() || actuel.section(u'|', 6, 7) == record.section(u'|', 6, 7)) return QString();
    return QStringLiteral("MOD:") + actuel;
}

QString TransmettreExportVorna(const ServicesRecettes& s, const QString& repVorna,
                               const QString& fichierExport) {
    if (!FichierPresent(fichierExport)) return {};
    ErreurFichier erreur;
    const std::optional<QStringList> lues = LireLignesFichier(fichierExport, erreur);
    if (!lues)
        return QStringLiteral("Erreur %1 à l'ouverture de ").arg(erreur.numero) + fichierExport + kCrLf +
               erreur.description;
    // Blank lines, which no export writes, are passed over.
    QStringList lignes;
    for (const QString& l : *lues)
        if (!l.trimmed().isEmpty()) lignes << l;
    const QString enCours = QFileInfo(fichierExport).absolutePath() + u'/' + kVornaEnCours;
    // The first line's command begun by a killed run: its report, when it
    // is that command's, is the line's result; otherwise the command may or
    // may not have reached Vorna, and the line is handed again, said so.
    Note note = ligneCommencee(enCours);
    if (!note.ligne.isEmpty() && (lignes.isEmpty() || note.ligne != lignes.first())) {
        // Its line was logged: the report of its command is no one's now.
        db::VerrouUtilisation verrou;
        if (!note.jeton.isEmpty() &&
            verrou
                .prendre(repVorna + kFichierEchangeVorna, db::VerrouUtilisation::Mode::Exclusif,
                         s.recettes.AttenteDossierComptaMs)
                .ok()) {
            if (marqueDuDossier(repVorna) == note.jeton) SupprimerFichier(repVorna + kPosteVorna);
            SupprimerFichier(rapportMisDeCote(repVorna, note.jeton));
        }
        SupprimerFichier(enCours);
        note = {};
    }
    QString rapport;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString& ligne = lignes.at(i);
        Resultat r;
        bool renvoyee = false;
        // A change Vorna already has, the same in every field: not sent.
        bool dejaLa = false;
        QString misDeCote; // a killed run's report set aside, read
        // The change owed after the line, read before it goes.
        std::optional<QString> suivi = QString();
        // One line at a time in the folder the workstations share, from
        // the exchange file written to the line's log handed over.
        db::VerrouUtilisation verrou;
        // Not for a line whose command a killed run began: it may be in
        // Vorna already, before the deletion.
        const bool perimee = (i != 0 || note.ligne.isEmpty()) && supprimeDepuis(s, lignes, i);
        if (perimee)
            EcrireTrace(s.requete, s.horloge,
                        QStringLiteral("Ligne non envoyée, son paiement supprimé depuis : ") + ligne);
        else if (const std::optional<Commande> c = commandeDuGenre(ligne.left(3).toUpper())) {
            if (const db::Erreur e =
                    verrou.prendre(repVorna + kFichierEchangeVorna, db::VerrouUtilisation::Mode::Exclusif,
                                   s.recettes.AttenteDossierComptaMs);
                e.echec()) {
                r.garde =
                    e.numero == db::code::BaseOuverteExclusivement
                        ? QStringLiteral("Le dossier de VORNA ") + repVorna +
                              QStringLiteral(" est utilisé par un autre poste depuis plus de %1 secondes.")
                                  .arg(s.recettes.AttenteDossierComptaMs / 1000)
                        : QStringLiteral("Le dossier de VORNA ") + repVorna +
                              QStringLiteral(" ne peut être réservé pour l'export (erreur %1 : %2).")
                                  .arg(e.numero)
                                  .arg(e.description);
            } else if (suivi = changementDepuis(s, lignes, i); !suivi) {
                // Sent now, the line could not be followed by a change
                // another workstation made and sent since: it waits, with
                // the lines after it, in their order.
                r.garde =
                    QStringLiteral("Le paiement n° %1 ne peut être relu dans la base des recettes (utilisée "
                                   "par un autre poste ou illisible) : sa ligne n'est pas envoyée à VORNA.")
                        .arg(ligne.mid(4).section(u'|', 4, 4).trimmed());
            } else if (const QString sien =
                           i == 0 && !note.ligne.isEmpty() ? rapportDeLaNote(repVorna, note) : QString();
                       !sien.isEmpty()) {
                EcrireTrace(s.requete, s.horloge,
                            QStringLiteral("Commande déjà lancée par une exécution interrompue : ") + ligne);
                r = lireRapport(s, repVorna, texteLigneCommande(repVorna, ligneCommande(repVorna, *c)), *c,
                                sien);
                r.jeton = note.jeton;
                misDeCote = sien != repVorna + kRapportVorna ? sien : QString();
                // A report set aside: another command ran since, which may
                // have brought the payment further; its state stays.
                if (misDeCote.isEmpty()) noterEtatAccepte(s, repVorna, ligne, r);
            } else if (ligne.left(3).toUpper() == u"MOD" &&
                       EtatVornaConnu(repVorna, CleEtatVorna(ligne)) == EtatApresLigne(ligne)) {
                // Another workstation sent the same change (its own line,
                // or the one that followed a line sent late): a second one
                // would be recorded twice.
                dejaLa = true;
                // The command a killed run began for it may have reached
                // Vorna too, before the other one: said, as a line sent
                // again is; its mark goes with its note.
                if (i == 0 && !note.ligne.isEmpty()) {
                    renvoyee = true;
                    r.jeton = note.jeton;
                }
                EcrireTrace(s.requete, s.horloge,
                            QStringLiteral("Ligne non envoyée, VORNA a déjà ce paiement à ce montant : ") +
                                ligne);
            } else {
                renvoyee = i == 0 && !note.ligne.isEmpty();
                if (renvoyee)
                    EcrireTrace(s.requete, s.horloge,
                                QStringLiteral("Commande interrompue avant son compte-rendu, lancée de "
                                               "nouveau : ") +
                                    ligne);
                r = executer(s, repVorna, enCours, ligne, *c, verrou);
                noterEtatAccepte(s, repVorna, ligne, r);
            }
            if (!r.garde.isEmpty()) {
                EcrireTrace(s.requete, s.horloge, r.garde);
                rapport += texteGardees(r.garde, lignes.size() - i);
                break;
            }
        }
        EcrireTrace(s.requete, s.horloge, QStringLiteral("Sauvegarde dans fichier des lignes exportées "));
        const bool refusee = r.numero > 1;
        // A line not sent goes to neither log.
        const bool nonEnvoyee = perimee || dejaLa;
        // Handed over with the line's log, so that no run sends the line
        // without the change owed after it, nor the change twice.
        const QString suite = perimee || refusee ? QString() : suivi.value_or(QString());
        if (!suite.isEmpty())
            EcrireTrace(s.requete, s.horloge,
                        QStringLiteral("Paiement modifié depuis la ligne envoyée, suivie de : ") + suite);
        RemiseHote remise;
        if (!nonEnvoyee)
            remise.ajouter(refusee ? kJournalVornaRefusees : kJournalVornaAcceptees, ligne + kCrLf);
        QStringList reste = lignes.mid(i + 1);
        if (!suite.isEmpty()) reste.prepend(suite);
        if (reste.isEmpty())
            remise.supprimer(fichierExport);
        else
            remise.remplacer(fichierExport, reste.join(kCrLf) + kCrLf);
        EnregistrerEtRemettre(s, remise, true);
        if (refusee) rapport += LibelleLigneRejetee(ligne) + r.erreur + kCrLf + kCrLf;
        if (renvoyee)
            rapport +=
                (dejaLa ? QStringLiteral("Ligne non envoyée de nouveau à VORNA, qui l'a reçue depuis par "
                                         "une autre commande : la commande précédente a été "
                                         "interrompue avant son compte-rendu et a pu l'enregistrer "
                                         "déjà ; vérifiez qu'elle n'y figure pas deux fois.")
                        : QStringLiteral("Ligne envoyée de nouveau à VORNA : la commande précédente a "
                                         "été interrompue avant son compte-rendu et a pu "
                                         "l'enregistrer déjà ; vérifiez qu'elle n'y figure pas deux "
                                         "fois.")) +
                kCrLf + LibelleLigneRejetee(ligne) + kCrLf;
        // The record of what Vorna holds may be wrong (a change made there
        // by hand, by the batch exporter, a folder restored): said, so that
        // a change needed is not dropped unseen.
        else if (dejaLa)
            rapport += QStringLiteral("Ligne non envoyée à VORNA, qui a déjà reçu ce changement d'un autre "
                                      "poste ; si le paiement y a été modifié autrement depuis, vérifiez-le "
                                      "dans VORNA.") +
                       kCrLf + LibelleLigneRejetee(ligne) + kCrLf;
        // The note goes once VORNA.EXP no longer holds the line: while it
        // does, the next run must know the line's command was begun.
        const qsizetype texteExport = nonEnvoyee ? 0 : 1;
        if (remise.textes.value(texteExport).issue == IssueTexte::AFaire ||
            remise.textes.value(texteExport).issue == IssueTexte::NonEcrit) {
            rapport += texteGardees(QStringLiteral("Erreur, impossible de mettre à jour ") + fichierExport,
                                    reste.size());
            break;
        }
        SupprimerFichier(enCours);
        // The report read: no later command sets it aside.
        if (!misDeCote.isEmpty()) SupprimerFichier(misDeCote);
        // Nor the one lying in the folder, once its mark goes.
        if (!r.jeton.isEmpty() && marqueDuDossier(repVorna) == r.jeton)
            SupprimerFichier(repVorna + kPosteVorna);
        note = {};
        if (!suite.isEmpty()) lignes.insert(i + 1, suite);
    }
    return rapport;
}
