/*
 * Prints, previews or exports a catalogue of reports through one engine kept in the context's
 * EtatImpressions. ImprimerEtat looks up the report type, reads the settings it needs, completes
 * the paths and turns the destination into a preview, a printer or a file; AfficherApercu,
 * ImprimerSurImprimante and ExporterEtat then do the work. These three open the engine, prepare a
 * job, choose its output, apply formulas and margins, start it and close it. Formulas and margins
 * travel in the shared state rather than as arguments, so they must be set before a job starts.
 */
#include "printing/Impressions.h"

#include "common/CommonDialog.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/EtatRequete.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/Gestionnaires.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/report/Cups.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

constexpr qint16 kTypeFeuilleDeSoins = 5;
// Character 1 separates the device, driver and port of a destination; character 2 ends each
// printer in the list made by ListeImprimantes.
const QChar kSeparateurImprimante(1);
const QChar kFinImprimante(2);
const QString kTitreApercu = QStringLiteral("Aperçu avant impression");

// The hourglass while a report is produced, when there is a screen.
class Sablier {
public:
    Sablier() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_actif = true;
        }
    }
    ~Sablier() {
        if (m_actif) QGuiApplication::restoreOverrideCursor();
    }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;

private:
    // Qt stacks override cursors, so one is removed only if this object pushed it; without a GUI
    // application nothing is pushed.
    bool m_actif = false;
};

void avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.message({texte, titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

QString messageModele(const QString& debut, const QString& chemin) {
    return debut + QStringLiteral("\r\nVérifiez que le modèle de rapport existe (") + chemin +
           QStringLiteral(").");
}

// Parameters are set by name, and the print date comes from the service's clock rather than
// directly from the system.
void appliquerParametres(const ServicesImpression& s, int travail, const ParametresEtat& parametres) {
    etats::MoteurEtats& m = s.impressions.moteurEtats();
    for (const auto& [nom, valeur] : parametres)
        m.definirParametre(travail, nom, valeur);
    m.definirDateImpression(travail, s.horloge.aujourdhui());
}

} // namespace

std::optional<EntreeCatalogue> EntreeCatalogueEtat(qint16 type) {
    // Entries are indexed by type - 1: type 5 reads index 4, v_fse3.rpt. The order is therefore
    // part of the contract, and a new entry must also raise the array size and the bound tested
    // below. The last column is the orientation, where 2 makes ImprimerEtat ask for a landscape
    // preview.
    static const EntreeCatalogue kCatalogue[18] = {
        {"v_fact3.rpt", "Quittance", "de la quittance", "v_data3.mdb", 1},
        {"v_bordtr3.rpt", "Bordereau", "du Bordereau de Télétransmission", "v_data3.mdb", 2},
        {"v_liste3.rpt", "LstFacts", "de la liste des factures", "v_data3.mdb", 2},
        {"v_soins3.rpt", "LstSoins", "de la liste des soins", "v_cta3.mdb", 1},
        {"v_fse3.rpt", "fse", "de la feuille de soins", "v_data3.mdb", 1},
        {"v_remchq.rpt", "RemiseCHQ", "du bordereau de remise de chèques", "v_cta3.mdb", 1},
        {"v_remesp.rpt", "RemiseESP", "du bordereau de remise d'espèces", "v_cta3.mdb", 1},
        {"v_hpt.rpt", "HistoriquePmts", "de l'historique des paiements", "v_cta3.mdb", 2},
        {"v_vir.rpt", "LstVirements", "de la liste des virements", "v_cta3.mdb", 2},
        {"v_BonExamen.rpt", "BonExamen", "du bon d'examen", "v_data3.mdb", 1},
        {"v_impaye.rpt", "LstImp", "de la liste des impayés", "v_cta3.mdb", 1},
        {"v_remcb.rpt", "BordereauESP", "du bordereau des paiements en espèces", "v_cta3.mdb", 1},
        {"v_rsp.rpt", "ListeRSP", "de la liste des règlements Tiers Payant", "v_data3.mdb", 2},
        {"v_jnl_n.rpt", "journal1", "du journal des recettes", "v_cta3.mdb", 1},
        {"v_jnl_t.rpt", "journal2", "du journal des recettes", "v_cta3.mdb", 1},
        {"v_vir2.rpt", "LstVirements", "de la liste des virements", "v_cta3.mdb", 2},
        {"v_remcb.rpt", "BordereauVIR", "du bordereau des virements", "v_cta3.mdb", 1},
        {"v_infosFS.rpt", "InfosFS", "des informations pour feuille de soins", "v_data3.mdb", 1},
    };
    if (type < 1 || type > 18) return std::nullopt;
    return kCatalogue[type - 1];
}

etats::MoteurEtats& EtatImpressions::moteurEtats() {
    // Built at the first call and handed `services`; Impressions fills in the callbacks before it
    // returns a new state, so they are in place by then.
    if (!moteur) moteur = std::make_unique<etats::MoteurEtats>(services);
    return *moteur;
}

EtatImpressions& Impressions(ContexteExecution& ctx) {
    // Has to be read before EtatSousSysteme, after which the state exists; the callbacks are thus
    // installed once per state.
    const bool nouveau = !ctx.impressions;
    EtatImpressions& e = EtatSousSysteme(ctx.impressions);
    if (nouveau) {
        // The engine's request reaches the preview window through apercuEnCours, which is valid
        // only while this callback runs and is cleared before returning so that no pointer to a
        // finished request remains. The answer is false when no window could be created. The
        // context is captured by reference and must outlive the callback.
        e.services.apercu = [&ctx](etats::DemandeApercu& demande) {
            EtatImpressions& etat = Impressions(ctx);
            etat.apercuEnCours = &demande;
            const std::unique_ptr<QObject> fenetre =
                ctx.gestionnaires.creerFenetre(ctx, AppelGestionnaire(kFenetreApercu));
            if (fenetre) ctx.ihm().fenetre(*fenetre);
            etat.apercuEnCours = nullptr;
            return fenetre != nullptr;
        };
        e.services.assurerApplication = [&ctx] { ctx.gestionnaires.preparer(); };
    }
    return e;
}

ServicesImpression ServicesImpressionDe(ContexteExecution& ctx) {
    // Going through Impressions guarantees that the callbacks are installed before the services
    // are used.
    return {Impressions(ctx), ctx.bases, ctx.ihm(), ctx.requete, ctx.horloge};
}

QString ExtensionFichier(const QString& nom) {
    // The last dot counts: "a.b.txt" gives "txt". A name without a dot, or ending in one, gives an
    // empty text.
    const qsizetype point = nom.lastIndexOf(u'.');
    return point < 0 ? QString() : nom.mid(point + 1);
}

qint16 FormatExportExtension(const QString& fichier) {
    // Case and surrounding spaces do not matter, so "liste.Csv" gives 4. Any other extension, prn
    // included, gives 0, and ExporterEtat leaves it to etats::formatExport to accept or refuse the
    // number.
    const QString e = ExtensionFichier(fichier).trimmed().toUpper();
    if (e == u"TXT") return 2;
    if (e == u"DIF") return 3;
    if (e == u"CSV") return 4;
    if (e == u"XLS") return 10;
    if (e == u"RTF") return 15;
    if (e == u"DOC") return 17;
    if (e == u"HTM") return 20;
    return 0;
}

QRect PlacementApercu(int largeurEcran, int hauteurEcran, bool paysage) {
    // Each value is a whole number of pixels as soon as it is computed, and
    // the next one is computed from it.
    auto entier = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    // On a 1024 x 768 screen, portrait gives a height of 691.2, so 691, then a width of 483.7, so
    // 484, placed at x 270 and y 38: 38.5 goes to the even neighbour in the default rounding mode.
    // Landscape starts from the width instead: 717, then a height of 574.
    int l = 0, h = 0;
    if (paysage) {
        l = entier(largeurEcran / 10.0 * 7);
        h = entier(l / 10.0 * 8);
    } else {
        h = entier(hauteurEcran / 10.0 * 9);
        l = entier(h / 10.0 * 7);
    }
    return QRect(entier((largeurEcran - l) / 2.0), entier((hauteurEcran - h) / 2.0), l, h);
}

qint16 MargeEnTwips(double centimetres) {
    // There are 1440 twips to an inch of 2.54 cm, so 1 cm gives 566.9, rounded to 567. The result
    // must fit 16 bits, which allows a little under 57.8 cm.
    return static_cast<qint16>(std::nearbyint(centimetres * 1440 / 2.54));
}

bool OuvrirMoteurImpression(EtatImpressions& e, dialogues::Dialogues& ihm) {
    // The flag keeps the engine open from one report to the next. After a failure it stays false,
    // so the next report tries again and warns again.
    if (e.MoteurImpressionOuvert) return true;
    e.MoteurImpressionOuvert = e.moteurEtats().ouvrir();
    if (!e.MoteurImpressionOuvert)
        avertir(ihm,
                QStringLiteral("Impossible de démarrer le moteur d'impression.\r\n"
                               "Aucun travail d'impression n'est réalisable."),
                QStringLiteral("Moteur d'impression"));
    return e.MoteurImpressionOuvert;
}

void FermerMoteurImpression(EtatImpressions& e) {
    // May be called when nothing is open; clearing the flag lets the next report open the engine
    // again.
    if (!e.MoteurImpressionOuvert) return;
    e.moteurEtats().fermer();
    e.MoteurImpressionOuvert = false;
}

bool AfficherErreurMoteur(EtatImpressions& e, dialogues::Dialogues& ihm, const QString& titre, int travail) {
    etats::MoteurEtats& m = e.moteurEtats();
    const int code = m.codeErreur(travail);
    // True means that the engine reports no error for the job. The callers here ignore this answer
    // and use the function for its message, returning their own result.
    if (code == 0) return true;
    // These three codes count as failures but show no message.
    if (code == 520 || code == 524 || code == 545) return false;
    QString texte = m.texteErreur(travail);
    if (texte.trimmed().isEmpty())
        texte = QStringLiteral("Erreur %1 survenue lors d'un appel à une fonction du moteur d'impression")
                    .arg(code);
    avertir(ihm, texte, titre);
    return false;
}

bool LocaliserTablesEtat(EtatImpressions& e, dialogues::Dialogues& ihm, int travail,
                         const QString& cheminBase) {
    etats::MoteurEtats& m = e.moteurEtats();
    const int n = m.nombreTables(travail);
    // A negative count is an engine error; a count of 0 skips the loop and succeeds.
    if (n < 0) {
        AfficherErreurMoteur(e, ihm, QStringLiteral("Lecture du nombre de tables"), travail);
        return false;
    }
    // The whole path goes to the engine, whatever its length.
    bool toutes = true;
    for (int i = 0; i < n; ++i) {
        if (m.localiserTable(travail, i, cheminBase)) continue;
        // A table that fails does not stop the others from being located, but only the first
        // failure is shown, so one bad path does not bring up a message per table.
        if (toutes)
            AfficherErreurMoteur(e, ihm, QStringLiteral("Localisation de la base de donnnées à utiliser"),
                                 travail);
        toutes = false;
    }
    return toutes;
}

void AppliquerFormulesEtat(EtatImpressions& e, int travail) {
    etats::MoteurEtats& m = e.moteurEtats();
    // A negative value means that the report has no such formula; ImprimerEtat sets -1 for the
    // types other than the care sheet, and 0 or 1 for that one.
    if (e.ImpressionIdentitePS >= 0)
        m.definirFormule(travail, QStringLiteral("Imp_IdentPS"), QString::number(e.ImpressionIdentitePS));
    const FormulesEtat& f = e.FormulesEdition;
    // TypeEtatCourant is left by ImprimerEtat before it starts a job; types 14 and 15 are the two
    // takings journals.
    if (e.TypeEtatCourant == 14 || e.TypeEtatCourant == 15) {
        m.definirFormule(travail, QStringLiteral("MonnaieDuMontant"), f.MonnaieDuMontant);
        // The layout's NomDR formula is filled from the same NomPS field that the transfer lists
        // use below.
        m.definirFormule(travail, QStringLiteral("NomDR"), f.NomPS);
        m.definirFormule(travail, QStringLiteral("Titre"), f.Titre);
        m.definirFormule(travail, QStringLiteral("Type"), QString::number(f.Type));
    }
    // Types 9 and 16 are the two lists of transfers, whose layouts take the name and four address
    // lines.
    if (e.TypeEtatCourant == 9 || e.TypeEtatCourant == 16) {
        m.definirFormule(travail, QStringLiteral("NomPS"), f.NomPS);
        m.definirFormule(travail, QStringLiteral("Adr1PS"), f.Adr1PS);
        m.definirFormule(travail, QStringLiteral("Adr2PS"), f.Adr2PS);
        m.definirFormule(travail, QStringLiteral("Adr3PS"), f.Adr3PS);
        m.definirFormule(travail, QStringLiteral("Adr4PS"), f.Adr4PS);
    }
}

void AppliquerMargesEtat(EtatImpressions& e, int travail, const MargesEtat& marges) {
    // ImprimerEtat switches the margins on for the care sheet alone; for the other types the
    // engine receives no margins at all.
    if (!marges.MargesActives) return;
    e.moteurEtats().definirMarges(travail, MargeEnTwips(marges.MargeGauche), 0,
                                  MargeEnTwips(marges.MargeHaute), MargeEnTwips(marges.MargeBasse));
}

int EtatTravailImpression(EtatImpressions& e, int travail, etats::InfoTravailImpression& info) {
    etats::InfoTravailImpression lue;
    const int statut = e.moteurEtats().etatTravail(travail, lue);
    // On -1 the caller's info keeps its former content, because the reading went into a local
    // copy.
    if (statut != -1) info = lue;
    return statut;
}

QString ImprimanteParDefaut(EtatImpressions& e) {
    return e.moteurEtats().imprimanteParDefaut();
}

QString ListeImprimantes() {
    QString r;
    // The end mark follows every printer, the last one included, so a list without printers is an
    // empty text.
    for (const etats::cups::Destination& d : etats::cups::destinations())
        r += etats::texteImprimante(d.nom, d.modele) + kFinImprimante;
    return r;
}

namespace {

// A job on the layout with its tables located and its parameters applied;
// 0, after the message, when it cannot be had.
int preparerTravail(const ServicesImpression& s, const QString& cheminEtat, const QString& cheminBase,
                    const ParametresEtat& parametres, const QString& echec, const QString& titre) {
    etats::MoteurEtats& m = s.impressions.moteurEtats();
    const int travail = m.ouvrirTravail(cheminEtat);
    if (travail == 0) {
        avertir(s.ihm, messageModele(echec, cheminEtat), titre);
        return 0;
    }
    if (!LocaliserTablesEtat(s.impressions, s.ihm, travail, cheminBase)) {
        // The caller receives 0 and could no longer close the job, so it is closed here.
        m.fermerTravail(travail);
        return 0;
    }
    appliquerParametres(s, travail, parametres);
    return travail;
}

} // namespace

bool ImprimerSurImprimante(const ServicesImpression& s, const QString& cheminEtat,
                           const QString& peripherique, const QString& pilote, const QString& port,
                           const QString& cheminBase, const etats::ModeImprimante& mode,
                           const ParametresEtat& parametres) {
    EtatImpressions& e = s.impressions;
    if (!OuvrirMoteurImpression(e, s.ihm)) return false;
    const int travail = preparerTravail(s, cheminEtat, cheminBase, parametres,
                                        QStringLiteral("Impossible d'effectuer le travail d'impression."),
                                        QStringLiteral("Impression"));
    if (travail == 0) return false;
    etats::MoteurEtats& m = e.moteurEtats();
    // From here on the job is open and each step needs its number; errors are read before
    // fermerTravail, since they are asked for by job.
    m.sortieImprimante(travail, mode.copies);
    if (!m.choisirImprimante(travail, pilote, peripherique, port, mode))
        AfficherErreurMoteur(e, s.ihm, QStringLiteral("Selection de l'imprimante à utiliser"), travail);
    AppliquerFormulesEtat(e, travail);
    // The margins are those left in the shared state, so a caller that does not come through
    // ImprimerEtat gets whatever was set last.
    AppliquerMargesEtat(e, travail, e.MargesEdition);
    // A job that did not start has printed nothing: the print failed.
    const bool imprime = m.demarrer(travail, s.ihm);
    if (!imprime)
        AfficherErreurMoteur(e, s.ihm, QStringLiteral("Démarrage du travail d'impression"), travail);
    etats::InfoTravailImpression info;
    EtatTravailImpression(e, travail, info);
    m.fermerTravail(travail);
    return imprime;
}

bool AfficherApercu(const ServicesImpression& s, const QString& cheminEtat, const QString& cheminBase,
                    bool paysage, const ParametresEtat& parametres, bool* imprimeDepuisApercu) {
    EtatImpressions& e = s.impressions;
    // Cleared first, so that an early return also leaves the caller a defined answer.
    if (imprimeDepuisApercu) *imprimeDepuisApercu = false;
    if (!OuvrirMoteurImpression(e, s.ihm)) return false;
    const int travail =
        preparerTravail(s, cheminEtat, cheminBase, parametres,
                        QStringLiteral("Impossible d'afficher l'aperçu avant impression."), kTitreApercu);
    if (travail == 0) return false;
    etats::MoteurEtats& m = e.moteurEtats();
    // Used only when Qt reports no primary screen.
    QSize ecran(1024, 768);
    if (const QScreen* s = QGuiApplication::primaryScreen()) ecran = s->size();
    m.sortieFenetre(travail, kTitreApercu, PlacementApercu(ecran.width(), ecran.height(), paysage));
    m.optionsFenetre(travail, etats::OptionsFenetre{});
    AppliquerFormulesEtat(e, travail);
    AppliquerMargesEtat(e, travail, e.MargesEdition);
    const bool montre = m.demarrer(travail, s.ihm);
    if (!montre) AfficherErreurMoteur(e, s.ihm, kTitreApercu, travail);
    etats::InfoTravailImpression info;
    // The record count must be read while the job is still open; the test after the close relies
    // on this copy.
    EtatTravailImpression(e, travail, info);
    m.fermerTravail(travail);
    // The engine counts records only when the window's print button printed.
    if (imprimeDepuisApercu) *imprimeDepuisApercu = montre && info.enregistrementsImprimes > 0;
    return montre;
}

bool ExporterEtat(const ServicesImpression& s, const QString& cheminEtat, qint16 format,
                  const QString& fichier, const QString& cheminBase, const ParametresEtat& parametres) {
    EtatImpressions& e = s.impressions;
    if (!OuvrirMoteurImpression(e, s.ihm)) return false;
    // Resolved before a job is opened, so an unknown format returns with nothing to close.
    const auto f = etats::formatExport(format);
    if (!f) {
        avertir(s.ihm, QStringLiteral("Format d'export non reconnu.\r\n"),
                QStringLiteral("Export de données"));
        return false;
    }
    const int travail = preparerTravail(s, cheminEtat, cheminBase, parametres,
                                        QStringLiteral("Impossible d'effectuer le travail d'export."),
                                        QStringLiteral("Export de données"));
    if (travail == 0) return false;
    etats::MoteurEtats& m = e.moteurEtats();
    // HTML has its own engine call, which needs no format; the other formats share the disk
    // export.
    const bool pret = *f == etats::FormatExport::Html ? m.exporterHtml(travail, fichier)
                                                      : m.exporterVersDisque(travail, fichier, *f);
    if (!pret) {
        AfficherErreurMoteur(e, s.ihm, QStringLiteral("Initialisation de l'export"), travail);
        // Leaving before the start still has to close the job that preparerTravail opened.
        m.fermerTravail(travail);
        return false;
    }
    AppliquerFormulesEtat(e, travail);
    AppliquerMargesEtat(e, travail, e.MargesEdition);
    // A file that was not written is no export.
    const bool exporte = m.demarrer(travail, s.ihm);
    if (!exporte) AfficherErreurMoteur(e, s.ihm, QStringLiteral("Export des données"), travail);
    m.fermerTravail(travail);
    return exporte;
}

// A destination of "A" previews, "?" asks for a printer, an empty text takes the default printer,
// "FILE:" exports, and anything else is read as device, driver and port. The three QString
// references are changed for the caller: the destination becomes the printer chosen, and the
// directories gain a final slash. The return value tells whether the chosen operation succeeded,
// while `sorti` tells whether something was printed or exported, which differs for a preview that
// was only looked at.
bool ImprimerEtat(const ServicesImpression& s, qint16 type, QString& destination, QString& repEtats,
                  QString& repBase, const ParametresEtat& parametres, bool* sorti) {
    EtatImpressions& e = s.impressions;
    // The state is shared between reports, so margins left on by an earlier care sheet must be
    // switched off first.
    e.MargesEdition.MargesActives = false;
    if (sorti) *sorti = false;
    const auto entree = EntreeCatalogueEtat(type);
    if (!entree) return false;

    if (type == kTypeFeuilleDeSoins) {
        const QString identification =
            parametres::LireParametre(s.bases, CodeParametre::ImprimerIdentificationPS);
        // An empty setting prints the identification.
        e.ImpressionIdentitePS = (!identification.isEmpty() && NombreEnTete(identification).estNul()) ? 0 : 1;
        e.MargesEdition.MargesActives = true;
        QString marges = parametres::LireParametre(s.bases, CodeParametre::MargesFeuilleDeSoins);
        // Three fields separated by "|" are read in this order: left, top, bottom.
        double* valeurs[3] = {&e.MargesEdition.MargeGauche, &e.MargesEdition.MargeHaute,
                              &e.MargesEdition.MargeBasse};
        for (double* v : valeurs) {
            // With "1|2|3" the first turn takes "1", which is 10000 at scale 4 and so a left
            // margin of 1.0 cm. A value that cannot be brought to that scale counts as 0.
            QString champ;
            ExtraireChamp(marges, champ, QStringLiteral("|"));
            // A length of the page, not an amount: read to the ten-thousandth
            // of a centimetre, far finer than a twip.
            *v = static_cast<double>(ConvertirEnNombre(champ).aLEchelle(4, Arrondi::DemiPair).value_or(0)) /
                 10000.0;
        }
    } else {
        // Replaces the value an earlier care sheet may have left, so that AppliquerFormulesEtat
        // does not send the formula.
        e.ImpressionIdentitePS = -1;
    }

    if (!repEtats.endsWith(u'/')) repEtats += u'/';
    if (!repBase.endsWith(u'/')) repBase += u'/';
    // The receipts base is named in either case on disk.
    QString cheminBase = TrouverFichierSansCasse(repBase, entree->base);
    // When no file matches, the catalogue's own name is kept, so the engine still gets a full path
    // and a refusal is reported by LocaliserTablesEtat.
    if (cheminBase.isEmpty()) cheminBase = repBase + entree->base;
    const QString cheminEtat = repEtats + entree->fichier;
    // Must be set before any of the three outputs below, as AppliquerFormulesEtat chooses its
    // formulas by it.
    e.TypeEtatCourant = type;

    // Here `sorti` becomes true only if the user printed from the preview, whereas the return
    // value says that the preview was shown.
    if (destination == u"A")
        return AfficherApercu(s, cheminEtat, cheminBase, entree->orientation == 2, parametres, sorti);

    etats::ModeImprimante mode;
    // The mask starts with orientation and copies filled in; each further value accepted by
    // prendre adds its own bit, so that the mask follows the fields really set.
    mode.masque = 0x101;
    mode.orientation = entree->orientation;
    mode.copies = 1;
    if (destination == u"?") {
        CCommonDialog dlg(s.ihm);
        dlg.Flags = 0x4000C;
        dlg.FromPage = 1;
        dlg.ToPage = -1;
        dlg.Min = 1;
        dlg.Max = -1;
        dlg.Copies = 1;
        dlg.Orientation = entree->orientation;
        dlg.ShowPrinter();
        // Any other answer abandons the report, with the destination still "?" and nothing
        // printed.
        if (dlg.APIReturn() != 1) return false;
        // Same form as a destination given by the caller, so it can be passed back later to print
        // without the dialog.
        destination = dlg.PrinterName() + kSeparateurImprimante + dlg.PrinterDriver() +
                      kSeparateurImprimante + dlg.PrinterPort();
        mode.copies = static_cast<qint16>(dlg.Copies);
        // 9999 stands for a value the dialog did not supply; the catalogue's orientation is then
        // kept.
        if (dlg.Orientation != 9999) mode.orientation = dlg.Orientation;
        // Stores a supplied value and marks its bit together; a value of 9999 changes neither the
        // field nor the mask.
        auto prendre = [&](qint16 valeur, qint16& champ, quint32 bit) {
            if (valeur == 9999) return;
            champ = valeur;
            mode.masque |= bit;
        };
        prendre(dlg.PaperSize(), mode.taillePapier, 0x2);
        prendre(dlg.SourcePapier(), mode.sourceDefaut, 0x200);
        prendre(dlg.PrintQuality(), mode.qualite, 0x400);
        prendre(dlg.PrintColor(), mode.couleur, 0x800);
        prendre(dlg.Duplex(), mode.rectoVerso, 0x1000);
    } else if (destination.isEmpty()) {
        destination = ImprimanteParDefaut(e);
    } else if (destination.compare(QStringLiteral("FILE:"), Qt::CaseInsensitive) == 0) {
        // Two separators in front leave the device and driver empty and put "FILE:" in third
        // place, where the split below finds the port.
        destination = QString(2, kSeparateurImprimante) + QStringLiteral("FILE:");
    }

    // The split consumes its text, so it works on a copy and leaves the destination whole for the
    // caller.
    QString reste = destination, peripherique, pilote, port;
    ExtraireChamp(reste, peripherique, QString(kSeparateurImprimante));
    ExtraireChamp(reste, pilote, QString(kSeparateurImprimante));
    ExtraireChamp(reste, port, QString(kSeparateurImprimante));

    // The port alone decides, so a printer picked in the dialog whose port is "FILE:" is exported
    // as well.
    const bool export_ = port.toUpper() == u"FILE:";
    QString fichier;
    qint16 format = 0;
    if (export_) {
        CCommonDialog dlg(s.ihm);
        dlg.DefaultExt = QStringLiteral("prn");
        dlg.Filter = QStringLiteral(
            "Tous fichiers (*.*)|*.*|Fichier d'imprimante (*.prn)|*.prn|Fichier texte (*.txt)|*.txt|"
            "Fichier texte enrichi (*.rtf)|*.rtf|Fichier texte CSV (*.csv)|*.csv|Fichier format DIF "
            "(*.dif)|*.dif|"
            "Fichier HTML (*.htm)|*.htm|Fichier Word pour Windows (*.doc)|*.doc|Fichier Excel (*.xls)|*.xls");
        dlg.FilterIndex = 2;
        dlg.DialogTitle = QStringLiteral("Enregistrer l'impression dans");
        // The dialog starts from the catalogue's short name, such as "Quittance", and its answer
        // is read back from the same field.
        dlg.fileName = entree->nom;
        dlg.InitDir = repBase;
        dlg.Flags = 0x200006;
        // The longest path the system accepts, not the old 256 characters.
        dlg.MaxFileSize = 4096;
        dlg.ShowSave();
        fichier = dlg.fileName;
        // Leaves before any file is removed, so giving no name costs nothing on disk.
        if (fichier.isEmpty()) return false;
        // Exactly the chosen file: its name is never read as a pattern.
        if (QFile::exists(fichier)) QFile::remove(fichier);
        // The format follows the extension of the name finally chosen, not the filter selected:
        // "liste.csv" gives 4.
        format = FormatExportExtension(fichier);
    }

    // Declared after the dialogs so that the hourglass does not cover them; its destructor
    // restores the cursor on either return below.
    Sablier sablier;
    if (export_) {
        // Written before the work starts, so the trace also holds exports that then fail; the same
        // goes for the printing trace below.
        EcrireTrace(s.requete, s.horloge,
                    QStringLiteral("Export ") + entree->libelle + QStringLiteral(". Format: ") +
                        QString::number(format) + QStringLiteral("  Modèle: ") + entree->fichier);
        const bool exporte = ExporterEtat(s, cheminEtat, format, fichier, cheminBase, parametres);
        if (sorti) *sorti = exporte;
        return exporte;
    }
    EcrireTrace(s.requete, s.horloge,
                QStringLiteral("Impression ") + entree->libelle + QStringLiteral(".  Modèle: ") +
                    entree->fichier);
    const bool imprime =
        ImprimerSurImprimante(s, cheminEtat, peripherique, pilote, port, cheminBase, mode, parametres);
    if (sorti) *sorti = imprime;
    return imprime;
}
