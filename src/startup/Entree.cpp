#include "startup/Entree.h"

#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "startup/Demarrage.h"
#include "startup/FinCommande.h"
#include "startup/LigneCommande.h"
#include "startup/TableCommandes.h"

#include <QFile>

#include <sys/stat.h>

bool VerifierInstallationAPI(EtatRequete& requete, dialogues::Dialogues& ihm, ServicesDemarrage& s) {
    requete.RepWindows = s.repertoireWindows();
    // Named as on Windows, where letter case did not count.
    if (!TrouverFichierSansCasse(requete.RepWindows, kProgrammeServeurLecteur).isEmpty()) return true;
    ihm.information(QStringLiteral("Les API Sesam/Vorara ne sont pas installées."),
                    QStringLiteral("Attention Système Incomplet"), dialogues::Icone::Critique);
    return false;
}

namespace {
// A refused start leaves the host no earlier run's answer to take for this
// run's: the files the command answers in go, as they do when it runs.
void retirerReponsesPrecedentes(EtatRequete& r, ServicesDemarrage& s) {
    if (AnalyserLigneCommande(r, s.repertoireProgramme()).repEchangeVide) return;
    s.retirerReponses(ReponsesDeLaCommande(r.CodeCommande, r.ModeConsoleTest));
}
} // namespace

IssueCommande ExecuterEtTerminer(ContexteExecution& contexte, ServicesDemarrage& s) {
    IssueCommande issue = IssueCommande::Refusee;
    if (VerifierInstallationAPI(contexte.requete, contexte.ihm(), s))
        issue = ExecuterLigneCommande(contexte, s, s.repertoireProgramme(), s.dateProgramme());
    else
        retirerReponsesPrecedentes(contexte.requete, s);
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), s);
    return issue;
}

QString RepEchangeDeLaLigne(const QStringList& arguments, const QString& repProgramme) {
    EtatRequete r;
    r.LigneCommande = arguments.join(u' ');
    const CommandeAnalysee c = AnalyserLigneCommande(r, repProgramme);
    return c.repEchangeVide ? QString() : r.RepEchange;
}

QString RefusRepEchange(const QString& repEchange) {
    QString nom = repEchange;
    while (nom.size() > 1 && nom.endsWith(u'/'))
        nom.chop(1);
    struct stat st {};
    if (nom.isEmpty() || ::lstat(QFile::encodeName(nom).constData(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("Le dossier d'échange %1 est un lien symbolique : donnez à la Boîte de "
                              "Fonctions le dossier lui-même. Aucune fonction n'est exécutée.")
            .arg(nom);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("Le dossier d'échange %1 n'est pas un dossier. Aucune fonction n'est exécutée.")
            .arg(nom);
    return {};
}

void RetirerReponsesAuLancement(const QStringList& arguments, const QString& repProgramme) {
    EtatRequete r;
    r.LigneCommande = arguments.join(u' ');
    if (AnalyserLigneCommande(r, repProgramme).repEchangeVide || r.RepEchange.isEmpty()) return;
    QStringList fichiers;
    if (r.LigneCommande.startsWith(QStringLiteral("???"))) {
        // The console's command is known once its button is pressed, after
        // Qt has started: the answers of its own entries, which no host
        // command writes, go now; a command's go when its button runs it.
        for (const EntreeEssai& e : EntreesEssai())
            for (const QString& f : ReponsesDeLaCommande(QString::fromLatin1(e.ligne.code), true))
                if (!fichiers.contains(f)) fichiers << f;
    } else {
        fichiers = ReponsesDeLaCommande(r.CodeCommande, false);
    }
    if (!fichiers.isEmpty()) SupprimerFichiersDurable(r.RepEchange, fichiers);
}

bool ReponseEnEchec(const QString& statut) {
    return statut.startsWith(QStringLiteral("ERR")) && !statut.startsWith(QStringLiteral("ERR0000"));
}

std::optional<QString> PremiereLigneReponse(const EtatRequete& r) {
    // The command the line asked for: a chain has moved CodeCommande on
    // (CFL to XMD, XMD to NOE).
    EtatRequete ligne;
    ligne.LigneCommande = r.LigneCommande;
    AnalyserLigneCommande(ligne, QString());
    const QString& code = ligne.CodeCommande;
    if (r.RepEchange.isEmpty() || !TrouverCommande(code, r.ModeConsoleTest)) return std::nullopt;
    // The file whose answer the run's exit code follows: its own (CFL's
    // B_CFL.REP, XMD's B_XMD.REP), the chain's last for CHN, the payment
    // window's for FSP, the balances for the history.
    QString nom = ReponsesDeLaCommande(code, r.ModeConsoleTest).value(0);
    if (code == u"CHN") nom = QStringLiteral("B_XMD.REP");
    if (code == u"FSP") nom = QStringLiteral("B_CTA.REP");
    if (code == u"HPT") nom = QStringLiteral("B_SLD.REP");
    if (nom.isEmpty()) return std::nullopt;
    const auto octets =
        LireFichierBorne(r.RepEchange + nom, kTailleMaxFichierEchange, nullptr, Liens::Refuses);
    if (!octets) return std::nullopt;
    return QString::fromLatin1(octets->left(octets->indexOf('\n'))).trimmed();
}

int CodeSortie(IssueCommande issue, const EtatRequete& r, const std::optional<QString>& reponseLue) {
    if (r.StatutReponse && (!r.ReponseEcrite || ReponseEnEchec(*r.StatutReponse))) return kSortieEchec;
    if (issue == IssueCommande::Refusee) return kSortieRefus;
    // An answer the host finds that this run wrote without noting it as its
    // own (a preliminary line a closed window left, a file handed over after
    // a commit) says the same to the exit code.
    return reponseLue && ReponseEnEchec(*reponseLue) ? kSortieEchec : kSortieReussite;
}

int Main(ContexteExecution& contexte, ServicesDemarrage& s, const QStringList& arguments, bool autreInstance,
         const std::function<IssueCommande()>& afficherConsole) {
    if (autreInstance) {
        // Nothing else: no trace, no answer file, no end step.
        contexte.ihm().information(QStringLiteral(" Boîte de Fonctions déjà chargée"),
                                   QStringLiteral("Attention"), dialogues::Icone::Critique);
        return kSortieRefus;
    }
    EtatRequete& r = contexte.requete;
    r.BasesMarqueesOuvertes = false;
    r.MarqueOuvertureDifferee = false;
    r.LigneCommande = arguments.join(u' ');
    if (r.LigneCommande.startsWith(QStringLiteral("???"))) {
        r.ModeConsoleTest = true;
        const IssueCommande issue = afficherConsole();
        return CodeSortie(issue, r, PremiereLigneReponse(r));
    }
    const IssueCommande issue = ExecuterEtTerminer(contexte, s);
    return CodeSortie(issue, r, PremiereLigneReponse(r));
}
