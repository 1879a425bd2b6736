#include "HistoriqueSemaine.h"

#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

namespace historique {

namespace {

// The amount as the series' box and Vorna's line write it.
QString Montant(qint64 centimes, QChar virgule) {
    return QString::number(centimes / 100) + virgule +
           QString::number(centimes % 100).rightJustified(2, u'0');
}

// The box a run shows when it hands a line to Vorna again after a kill
// (docs/comptabilite.md): the line may be there twice, and the user is told.
const QString kLigneEnvoyeeDeNouveau = QStringLiteral("Ligne envoyée de nouveau à VORNA");

struct Appel {
    int commande = 0; // 1 add, 2 change, 3 delete
    QString index;
    QString paiement;
    QString montant;
};

QList<Appel> Appels(const QString& vorna) {
    QList<Appel> l;
    for (const AppelVorna& a : AppelsVorna(vorna))
        l << Appel{a.commande.toInt(), a.champs.value(2), a.champs.value(4), a.champs.value(6)};
    return l;
}

// The boxes and windows of the run `executer` makes, each a line: the
// workstation's journal goes on across its runs.
QString Boites(ExecutionCarvonel& run, const std::function<void()>& executer) {
    const qsizetype avant = run.journal().size();
    executer();
    const QStringList apres = run.journal();
    return (apres.size() >= avant ? apres.mid(avant) : apres).join(u'\n');
}

} // namespace

QString LireSql(const QString& base, const QString& requete) {
    QString lu = test::lireSql(base, requete);
    for (int essai = 0; essai < 50 && lu.startsWith(QStringLiteral("<erreur>")); ++essai) {
        // A journal a killed run left is played back by a writer (as the
        // next run would), under the base's own locks.
        test::creerBase(base, {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lu = test::lireSql(base, requete);
    }
    return lu;
}

bool Compta::installer(const QString& groupe, ExecutionCarvonel& poste) {
    {
        std::lock_guard verrou(m_mutex);
        m_groupe = groupe;
    }
    if (!QFile::exists(base()) && !QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"), base()))
        return false;
    QFile(base()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString programme = vorna() + QStringLiteral("/VORNA_DB.EXE");
    if (!QFile::exists(programme) &&
        (!QDir().mkpath(vorna()) ||
         !QFile::copy(QStringLiteral(CARVONEL_SOURCE_DIR "/tests/outils/comptabilite/VORNA_DB.EXE"),
                      programme) ||
         !QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return false;
    poste.ecrireParametre(68, QStringLiteral("1"));
    poste.ecrireParametre(70, vorna());
    poste.ecrireParametre(88, QStringLiteral("0"));
    // The practitioner Vorna's lines name.
    poste.ecrireParametre(1, QStringLiteral("12345678901"));
    poste.ecrireParametre(12, QStringLiteral("Dupont@Jean"));
    return true;
}

void Compta::noter() {
    const QStringList l =
        LireSql(base(), QStringLiteral("SELECT ifnull(group_concat(IdEnreg || ':' || IFNULL(IndexVorna, "
                                       "''), ' '), '') FROM PAIEMENTS"))
            .split(u' ', Qt::SkipEmptyParts);
    std::lock_guard verrou(m_mutex);
    for (const QString& p : l)
        if (!p.startsWith(u'<')) m_vus.insert(p.section(u':', 0, 0), p.section(u':', 1));
}

QString Compta::jouer(ExecutionCarvonel& run, bool correction, qint64 centimes, int rang, bool propre,
                      const std::function<void(const QStringList&)>& executer) {
    if (!correction) {
        // A payment series of one cash payment for patient file 12.
        run.ecrireFichier(QStringLiteral("B_FAC.PAR"), "DUPONT Jean ; patient\r\n12\r\nC\r\nESP\r\n");
        QFile::remove(run.cheminEchange(QStringLiteral("B_FAC.REP")));
        const QString boites = Boites(run, [&] {
            executer({ChoixEntreeConsole(QStringLiteral("FAC")),
                      QStringLiteral("txtMontant=%1\tOptModeRegl_2=true\tbtValider")
                          .arg(Montant(centimes, u','))});
        });
        const QString reponse = cp1252::decoder(run.fichier(QStringLiteral("B_FAC.REP")));
        noter();
        const bool dite = reponse.startsWith(QStringLiteral("ERR0000 OK, 1 paiement"));
        // The payment stored (in the base, ten-thousandths of a Euro), told
        // by its own amount: another workstation may delete it before this
        // one exports it.
        const QString id =
            dite ? LireSql(base(), QStringLiteral("SELECT ifnull(min(IdEnreg), '') FROM PAIEMENTS WHERE "
                                                  "Montant_E = %1")
                                       .arg(centimes * 100))
                 : QString();
        std::lock_guard verrou(m_mutex);
        m_saisies << centimes;
        if (dite) m_saisiesDites.insert(centimes, id.startsWith(u'<') ? QString() : id);
        m_doutes += static_cast<int>(boites.count(kLigneEnvoyeeDeNouveau));
        return reponse;
    }
    // The payment chosen among those entered here that the base holds now
    // (in the base, ten-thousandths of a Euro): the sheets' payments keep
    // the amounts their audit and the terminal's debits match them by.
    const QStringList ids =
        LireSql(base(), QStringLiteral("SELECT ifnull(group_concat(IdEnreg, ' '), '') FROM (SELECT "
                                       "IdEnreg FROM PAIEMENTS WHERE Montant_E >= %1 AND Montant_E < %2 "
                                       "ORDER BY IdEnreg)")
                            .arg(kPlancher * 100)
                            .arg(kPlafond * 100))
            .split(u' ', Qt::SkipEmptyParts);
    if (ids.isEmpty() || ids.first().startsWith(u'<')) return {};
    const QString id = ids.at(rang % ids.size());
    if (centimes == 0) {
        std::lock_guard verrou(m_mutex);
        m_suppressionsDemandees << id.toLongLong();
    }
    run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "\r\n01/03/2026\r\n31/03/2026\r\n");
    QFile::remove(run.cheminEchange(QStringLiteral("B_SLD.REP")));
    const QString boites = Boites(run, [&] {
        if (centimes == 0)
            executer({ChoixEntreeConsole(QStringLiteral("HPT")),
                      QStringLiteral("selection=%1\tbtSupprimer").arg(id), QStringLiteral("Oui"),
                      QStringLiteral("bt_quit")});
        else
            executer({ChoixEntreeConsole(QStringLiteral("HPT")),
                      QStringLiteral("selection=%1\tmnu_Edit_Pmt").arg(id),
                      QStringLiteral("APpaiement=%1\tOKButton").arg(Montant(centimes, u',')),
                      // "Il restera un impayé … Continuer ?"
                      QStringLiteral("Oui"), QStringLiteral("bt_quit")});
    });
    const QString reponse = cp1252::decoder(run.fichier(QStringLiteral("B_SLD.REP")));
    noter();
    std::lock_guard verrou(m_mutex);
    m_doutes += static_cast<int>(boites.count(kLigneEnvoyeeDeNouveau));
    // A deletion confirmed, no box after it (a refusal would say why), the
    // balances answered: the payment is gone.
    const qsizetype confirmee = boites.indexOf(QStringLiteral("\tSuppression du paiement\t"));
    if (propre && reponse.startsWith(QStringLiteral("ERR0000")) && centimes == 0 && confirmee >= 0 &&
        !boites.mid(confirmee).contains(QStringLiteral("\nMessage\t")))
        m_suppressionsDites << id;
    return reponse;
}

std::string Compta::bilan() const {
    if (m_groupe.isEmpty()) return {};
    std::lock_guard verrou(m_mutex);
    const QString n = LireSql(base(), QStringLiteral("SELECT count(*) FROM PAIEMENTS"));
    return n.toStdString() + " paiement(s) en recettes, " + std::to_string(m_vus.size() - n.toInt()) +
           " supprimé(s), " + std::to_string(Appels(vorna()).size()) + " ligne(s) reçue(s) par VORNA, ";
}

QStringList Compta::audit() const {
    std::lock_guard verrou(m_mutex);
    QStringList fautes;
    if (m_groupe.isEmpty()) return fautes;
    const QString integrite = LireSql(base(), QStringLiteral("PRAGMA integrity_check"));
    if (integrite != u"ok") fautes << QStringLiteral("base des recettes intègre (lu : %1)").arg(integrite);
    const QList<Appel> appels = Appels(vorna());
    QMap<QString, QList<Appel>> parIndex;
    for (const Appel& a : appels)
        parIndex[a.index] << a;
    // What the base holds at the end: each payment with its export index.
    QMap<QString, std::pair<QString, QString>> base; // number -> index, amount
    for (const QString& l :
         LireSql(
             this->base(),
             QStringLiteral("SELECT ifnull(group_concat(IdEnreg || ':' || IFNULL(IndexVorna, '') || ':' || "
                            "printf('%.2f', Montant_E / 10000.0), ' '), '') FROM PAIEMENTS"))
             .split(u' ', Qt::SkipEmptyParts))
        base.insert(l.section(u':', 0, 0), {l.section(u':', 1, 1), l.section(u':', 2, 2)});
    int doubles = 0;
    const auto compter = [](const QList<Appel>& l, int commande) {
        return static_cast<int>(
            std::count_if(l.cbegin(), l.cend(), [&](const Appel& a) { return a.commande == commande; }));
    };
    for (auto it = base.cbegin(); it != base.cend(); ++it) {
        const QString& index = it->first;
        const QList<Appel> l = parIndex.value(index);
        if (index.isEmpty() || l.isEmpty()) {
            fautes << QStringLiteral("paiement %1 (%2) jamais reçu par VORNA").arg(it.key(), it->second);
            continue;
        }
        const int ajouts = compter(l, 1);
        if (ajouts == 0) fautes << QStringLiteral("paiement %1 : VORNA ne l'a jamais ajouté").arg(it.key());
        doubles += std::max(0, ajouts - 1);
        if (l.last().commande == 3 || l.last().montant != it->second)
            fautes << QStringLiteral("paiement %1 de %2 : VORNA en a pour dernier appel %3 de %4")
                          .arg(it.key(), it->second)
                          .arg(l.last().commande)
                          .arg(l.last().montant);
    }
    // Each payment seen once and gone since: deleted, and Vorna told once.
    for (auto it = m_vus.cbegin(); it != m_vus.cend(); ++it) {
        if (base.contains(it.key())) continue;
        const QList<Appel> l = parIndex.value(it.value());
        const int suppressions = compter(l, 3);
        if (l.isEmpty() || l.last().commande != 3)
            fautes << QStringLiteral("paiement %1 supprimé, sa suppression jamais reçue par VORNA")
                          .arg(it.key());
        doubles += std::max(0, suppressions - 1) + std::max(0, compter(l, 1) - 1);
    }
    if (doubles > m_doutes)
        fautes << QStringLiteral("%1 ligne(s) reçue(s) deux fois par VORNA, %2 seulement dite(s)")
                      .arg(doubles)
                      .arg(m_doutes);
    // No answer says success for what did not happen: the payment reached
    // Vorna, or was deleted since and Vorna's last line of it is its
    // deletion (an addition still waiting on the workstation that stored
    // it is not sent after another workstation's deletion).
    for (auto it = m_saisiesDites.cbegin(); it != m_saisiesDites.cend(); ++it) {
        const QString montant = Montant(it.key(), u'.');
        if (std::any_of(appels.cbegin(), appels.cend(),
                        [&](const Appel& a) { return a.commande == 1 && a.montant == montant; }))
            continue;
        const QString& id = it.value();
        const QList<Appel> l = m_vus.contains(id) ? parIndex.value(m_vus.value(id)) : QList<Appel>();
        if (!id.isEmpty() && !base.contains(id) && !l.isEmpty() && l.last().commande == 3) continue;
        fautes << QStringLiteral("paiement de %1 dit enregistré, jamais reçu par VORNA").arg(montant);
    }
    for (const QString& id : m_suppressionsDites)
        if (base.contains(id))
            fautes << QStringLiteral("paiement %1 dit supprimé, encore dans la base").arg(id);
    return fautes;
}

} // namespace historique
