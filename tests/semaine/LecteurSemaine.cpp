/*
 * Plays the practice's portable reader and checks what became of its sheets. `installer` must come
 * first, as it lays down the reader's folders. Each `jouer` then makes sheets with an outside
 * tool, has the caller's `executer` unload them, and notes at once a success answer that the base
 * contradicts. The numbers made and the faults met gather in `m_faites` and `m_fautes`, which
 * `audit` sets at the end against the reader's folder, the group base and the hosts' invoice
 * files.
 */
#include "LecteurSemaine.h"

#include "ExecutionCarvonel.h"
#include "HistoriqueSemaine.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/BeneficiairesLecteur.h"
#include "support/FeuillesFSE.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace lecteur {

namespace {

// The practitioner's billing number, the sheets' folder on the reader.
const QString kPS = QStringLiteral("tla/751123456/");

// Opening a file for writing does not create its folders, so they are made first. A short write
// counts as a failure.
bool Ecrire(const QString& chemin, const QByteArray& octets) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

// The sheets the reader holds, by number.
QStringList SurLeLecteur(const QString& dossier) {
    QStringList l;
    for (const QString& n : QDir(dossier + kPS + QStringLiteral("tla")).entryList({QStringLiteral("*.g72")}))
        l << n.section(u'.', 0, 0);
    return l;
}

// The count comes back as text. Joined by `','` within the outer quotes, the numbers a and b read
// IN ('a','b'); nothing is escaped, so they must hold no quote.
QString Stockees(const QString& base, const QStringList& numeros) {
    return historique::LireSql(base, QStringLiteral("SELECT count(*) FROM FSE WHERE No_Facture IN ('%1')")
                                         .arg(numeros.join(QStringLiteral("','"))));
}

} // namespace

QString Portable::dossier() const {
    return qEnvironmentVariable("CARVONEL_LECTEUR") + u'/';
}

bool Portable::installer() {
    // With the variable unset, `dossier()` is just "/" and the removal below would act on /tla:
    // this test has to stay first.
    if (qEnvironmentVariable("CARVONEL_LECTEUR").isEmpty()) return false;
    QDir(dossier() + QStringLiteral("tla")).removeRecursively();
    return Ecrire(dossier() + QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=SN42\r\n") &&
           Ecrire(dossier() + kPS + QStringLiteral("ps.ini"),
                  "[PS]\r\nTypeIdNational=8\r\nIdNational=751012345\r\n");
}

QString Portable::jouer(ExecutionCarvonel& run, int feuilles, bool propre,
                        const std::function<void(const QStringList&)>& executer, const QString& base) {
    // Held until the step ends, so that no other workstation makes or unloads sheets between the
    // listing and the check. `m_mutex` is taken inside it, for short moments, and in that order.
    std::lock_guard lecteur(m_lecteur);
    // The sheets made on the reader since: each for DURAND, whose card the
    // reader read.
    for (int k = 0; k < feuilles; ++k) {
        QString numero;
        {
            std::lock_guard verrou(m_mutex);
            // 900000001 when none is made yet, 900000003 after two. The mutex can be released
            // before the number is noted: only `jouer` adds to the list, and `m_lecteur` keeps
            // other calls out.
            numero = QString::number(900000001 + m_faites.size());
        }
        Ecrire(dossier() + kPS + QStringLiteral("beneficiaires/DURAND.grp"),
               Beneficiaire(CarteFamille(), 1, Contexte({"20260315", "ML", "N", "", "", "", ""})));
        feuilles::Feuille f = feuilles::UnActe();
        feuilles::G(f, 1110).champs[0] = numero.toLatin1();
        QTemporaryDir travail;
        const QString grp = travail.filePath(QStringLiteral("feuille.grp"));
        QProcess outil;
        if (Ecrire(grp, feuilles::Coder(f))) {
            outil.start(QStringLiteral(CARVONEL_GENERER_FSE_TLA), {dossier(), grp, QStringLiteral("DURAND")});
            outil.waitForFinished(30000);
        }
        std::lock_guard verrou(m_mutex);
        // A sheet the tool refused is not added to `m_faites`, so the next one made takes its
        // number again and `audit` does not look for it in the base.
        if (outil.exitStatus() != QProcess::NormalExit || outil.exitCode() != 0)
            m_fautes << QStringLiteral("feuille %1 non faite sur le lecteur : ").arg(numero) +
                            QString::fromLocal8Bit(outil.readAllStandardOutput()).trimmed();
        else
            m_faites << numero;
    }
    // Listed after the making and before the unloading, so it also holds sheets an earlier step
    // left on the reader.
    const QStringList avant = SurLeLecteur(dossier());
    QFile::remove(run.cheminEchange(QStringLiteral("B_TLA.REP")));
    executer({QStringLiteral("Onglets=2\tBoutonDechargement")});
    const QString reponse = cp1252::decoder(run.fichier(QStringLiteral("B_TLA.REP")));
    // Only a step without a fault is judged here. With three sheets listed and two in the base,
    // the success answer is noted as false; a count that is not a number reads as 0 and is noted
    // too.
    if (propre && !avant.isEmpty() && reponse.contains(QStringLiteral("ERR0000 Dechargement FSE TLA OK")) &&
        Stockees(base, avant).toInt() != avant.size()) {
        std::lock_guard verrou(m_mutex);
        m_fautes << QStringLiteral("déchargement dit fait, feuilles du lecteur non stockées : ") +
                        avant.join(u' ');
    }
    return reponse;
}

QStringList Portable::audit(const QString& base, const QStringList& echanges) const {
    std::lock_guard verrou(m_mutex);
    QStringList fautes = m_fautes;
    // The steps' own faults are returned even when no sheet could be made.
    if (m_faites.isEmpty()) return fautes;
    const QStringList restees = SurLeLecteur(dossier());
    if (!restees.isEmpty())
        fautes << QStringLiteral("feuilles restées sur le lecteur : ") + restees.join(u' ');
    // The invoices handed to the hosts, each block's first line its number.
    QMap<QString, int> remises;
    for (const QString& e : echanges)
        for (const QString& bloc : cp1252::decoder([&] {
                                       // The name is glued to the folder, which must therefore end
                                       // with a slash. A workstation without this file adds no
                                       // invoice.
                                       QFile f(e + QStringLiteral("B_TLATLA.FAC"));
                                       return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                   }())
                                       .split(QStringLiteral("*FINFAC\r\n"), Qt::SkipEmptyParts))
            remises[bloc.section(QStringLiteral("\r\n"), 0, 0)] += 1;
    // Counts are summed over all the workstations, so an invoice handed to two hosts shows as 2,
    // and one handed to nobody as 0.
    for (const QString& n : m_faites) {
        const QString stockee = Stockees(base, {n});
        if (stockee != u"1")
            fautes << QStringLiteral("feuille %1 du lecteur stockée %2 fois").arg(n, stockee);
        if (remises.value(n) != 1)
            fautes << QStringLiteral("facture de la feuille %1 du lecteur remise %2 fois aux postes hôtes")
                          .arg(n)
                          .arg(remises.value(n));
    }
    return fautes;
}

} // namespace lecteur
