#pragma once
// Workstations sharing one receipts base, each a process of its own (fork):
// its own local base, the receipts base of the shared folder. Used by the
// tests of concurrent writes and by the benchmark of the same run.
#include "common/ContexteExecution.h"
#include "common/EtatRequete.h"
#include "common/MonnaieCourante.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "receipts/Banques.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/Paiements.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

// The receipts base of the program directory into the folder, writable.
inline bool CopierModeleRecettes(const QString& dossier, const QString& nom = kFichierBaseRecettes) {
    const QString cible = dossier + u'/' + nom;
    if (!QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"), cible)) return false;
    return QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner);
}

// A window test's run over the receipts base: the clock at `maintenant`,
// the current command, Euros as the current currency, and the program's
// receipts base copied into the exchange folder `dossier`, which holds the
// group base too.
inline bool PreparerRecettes(ContexteExecution& ctx, const QString& dossier, const QDateTime& maintenant,
                             const QString& commande = {}) {
    ctx.horloge.fixer(maintenant);
    ctx.requete.RepBaseGroupe = ctx.requete.RepEchange;
    if (!commande.isEmpty()) ctx.requete.CodeCommande = commande;
    FixeMonnaie(ctx.requete, 1);
    return CopierModeleRecettes(dossier);
}

// The practice's bank account of the slip tests, its label given apart.
inline Banque BanqueDuCabinet() {
    Banque b;
    b.CodeBanque = QStringLiteral("30004");
    b.CodeGuichet = QStringLiteral("00123");
    b.NumeroCompte = QStringLiteral("00012345678");
    b.Titulaire = QStringLiteral("DOCTEUR MARTIN");
    b.Adr1 = QStringLiteral("12 RUE DES LILAS");
    b.Adr2 = QStringLiteral("75011 PARIS");
    return b;
}

// A workstation's run: its local base (made from the template in its own
// sub-folder) and the shared folder's receipts base opened.
struct RunPoste {
    db::BasesOuvertes bases;
    EtatRequete requete;
    EtatRecettes recettes;
    dialogues::DialoguesScriptes ihm;

    bool ouvrir(const QString& partage, const QString& poste) {
        const QString local = partage + u'/' + poste + QStringLiteral("/v_data3.mdb");
        if (!QFile::exists(local)) {
            QDir().mkpath(partage + u'/' + poste);
            if (!QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb"), local)) return false;
            QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner);
        }
        if (bases.espace.ouvrir(local, QStringLiteral("main"), bases.BaseLocale).echec()) return false;
        requete.RepBaseGroupe = partage + u'/';
        requete.RepEchange = partage + u'/' + poste + u'/';
        OuvrirBasePaiements(recettes, bases, requete, ihm, false);
        return BaseComptaEstOuverte(recettes);
    }
    ~RunPoste() { bases.espace.fermerTout(); }
};

// Runs `travail` in a child process on a workstation of its own; the child
// ends with 0 when it returned true, 1 when it did not, 2 when the bases
// would not open. Returns the child's pid.
inline pid_t LancerPoste(const QString& partage, const QString& poste,
                         const std::function<bool(RunPoste&)>& travail) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    RunPoste run;
    if (!run.ouvrir(partage, poste)) ::_exit(2);
    ::_exit(travail(run) ? 0 : 1);
}

// The child's exit code, -1 when it did not end by itself.
inline int AttendrePoste(pid_t pid) {
    int statut = 0;
    if (::waitpid(pid, &statut, 0) != pid || !WIFEXITED(statut)) return -1;
    return WEXITSTATUS(statut);
}

// `nombre` cash payments of the receipt `recu`, each stored alone, as fast
// as the base takes them. SQLite's lock is not fair: a workstation that
// writes without a pause can keep the other waiting past the lock's wait,
// whose payment then fails whole (nothing of it stored) and is written
// again, as its user would after the failure message. A payment that
// fails ten times in a row fails the run.
inline bool EcrirePaiements(RunPoste& run, int nombre, std::int32_t recu) {
    DetailPaiement p;
    p.date = QDate(2001, 3, 15);
    p.monnaie = QStringLiteral("E");
    p.montant = Montant::depuisUnites(1);
    p.mode = 2;
    p.payeur = QStringLiteral("POSTE");
    for (int i = 0; i < nombre; ++i) {
        int essais = 0;
        for (;;) {
            std::int32_t id = 0, groupe = 0;
            if (EnregistrerPaiement(run.recettes, run.bases, id, recu, p, {}, 0, groupe)) break;
            if (++essais == 10) return false;
        }
    }
    return true;
}

// Two workstations writing `nombre` payments each at once into the shared
// folder's receipts base; the time they took, or -1 when one failed.
inline qint64 DeuxPostesEcriventDesPaiements(const QString& partage, int nombre) {
    QElapsedTimer chrono;
    chrono.start();
    const pid_t a = LancerPoste(partage, QStringLiteral("A"),
                                [nombre](RunPoste& r) { return EcrirePaiements(r, nombre, 1); });
    const pid_t b = LancerPoste(partage, QStringLiteral("B"),
                                [nombre](RunPoste& r) { return EcrirePaiements(r, nombre, 2); });
    const int ra = AttendrePoste(a);
    const int rb = AttendrePoste(b);
    return ra == 0 && rb == 0 ? chrono.elapsed() : -1;
}

} // namespace test
