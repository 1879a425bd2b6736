#include "HistoriqueSemaine.h"

#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <thread>
#include <utility>

namespace historique {

namespace {

// The amount as the series' box and Vorna's line write it.
QString Montant(qint64 centimes, QChar virgule) {
    return QString::number(centimes / 100) + virgule +
           QString::number(centimes % 100).rightJustified(2, u'0');
}

// The box a run shows when it hands a line to Vorna again after a kill,
// or does not as another command brought Vorna to it since
// (docs/comptabilite.md): the line may be there twice, and the user is told.
const QRegularExpression kLigneEnvoyeeDeNouveau(QStringLiteral("Ligne (non )?envoyée de nouveau à VORNA"));

// An amount as Vorna's line or a box writes it ("3022.80", "3022,8"), in
// cents; -1 when it is none.
qint64 Centimes(QString texte) {
    bool ok = false;
    const double v = texte.replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? qRound64(v * 100) : -1;
}

// The amounts of the lines a run's boxes say it handed to Vorna again
// (-1 for one whose amount cannot be read): the box names the line, its
// amount after "Montant : ".
QList<qint64> Renvois(const QString& boites) {
    QList<qint64> l;
    for (qsizetype i = boites.indexOf(kLigneEnvoyeeDeNouveau); i >= 0;
         i = boites.indexOf(kLigneEnvoyeeDeNouveau, i + 1)) {
        const qsizetype fin = boites.indexOf(u'\n', i);
        const QString boite = boites.mid(i, fin < 0 ? -1 : fin - i);
        const qsizetype m = boite.indexOf(QStringLiteral("Montant : "));
        l << (m < 0 ? -1 : Centimes(boite.mid(m + 10).section(u' ', 0, 0)));
    }
    return l;
}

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
    noterLus(LireSql(base(), QStringLiteral("SELECT ifnull(group_concat(IdEnreg || ':' || IFNULL(IndexVorna, "
                                            "'') || ':' || Montant_E, ' '), '') FROM PAIEMENTS"))
                 .split(u' ', Qt::SkipEmptyParts));
}

void Compta::noterLus(const QStringList& l) {
    std::lock_guard verrou(m_mutex);
    for (const QString& p : l) {
        if (p.startsWith(u'<')) continue;
        const QString id = p.section(u':', 0, 0), index = p.section(u':', 1, 1);
        // An index once read stays the payment's: a later reading without
        // one (a read failed half-way) does not forget it.
        if (!index.isEmpty() || !m_vus.contains(id)) m_vus.insert(id, index);
        if (!index.isEmpty()) m_indexVus << index;
        if (const QString m = p.section(u':', 2, 2); !m.isEmpty())
            m_montantsVus << qRound64(m.toDouble() / 100);
    }
}

void Compta::verifierRefermee(qsizetype appelsAvant, qint64 saisie, const QString& id, const QString& index,
                              const QString& montantAvant) {
    const QList<Appel> appels = Appels(vorna()).mid(appelsAvant);
    QStringList fautes;
    if (saisie != 0) {
        const QString montant = Montant(saisie, u'.');
        const QString n = LireSql(
            base(), QStringLiteral("SELECT count(*) FROM PAIEMENTS WHERE Montant_E = %1").arg(saisie * 100));
        if (n != u"0")
            fautes << QStringLiteral(
                          "paiement de %1 saisi par une exécution aux boîtes refermées (%2 en base)")
                          .arg(montant, n);
        for (const Appel& a : appels)
            if (a.commande == 1 && a.montant == montant)
                fautes << QStringLiteral(
                              "paiement de %1 ajouté à VORNA par une exécution aux boîtes refermées")
                              .arg(montant);
    } else {
        const QString apres = LireSql(
            base(), QStringLiteral(
                        "SELECT ifnull((SELECT '' || Montant_E FROM PAIEMENTS WHERE IdEnreg = %1), 'absent')")
                        .arg(id));
        if (apres != montantAvant && !apres.startsWith(u'<'))
            fautes << QStringLiteral(
                          "paiement %1 de %2 unités devenu %3 par une correction aux boîtes refermées")
                          .arg(id, montantAvant, apres);
        // A line a killed run left waiting may go meanwhile: it carries the
        // amount the base holds.
        const QString montant = Montant(qRound64(montantAvant.toDouble() / 100), u'.');
        for (const Appel& a : appels)
            if (!index.isEmpty() && a.index == index &&
                (a.commande == 3 || (a.commande == 2 && a.montant != montant)))
                fautes << QStringLiteral(
                              "paiement %1 : appel %2 de %3 reçu par VORNA pendant une correction aux "
                              "boîtes refermées")
                              .arg(id)
                              .arg(a.commande)
                              .arg(a.montant);
    }
    std::lock_guard verrou(m_mutex);
    m_fautes << fautes;
}

QString Compta::jouer(ExecutionCarvonel& run, bool correction, qint64 centimes, int rang, bool propre,
                      bool refermee, const std::function<bool(const QStringList&)>& executer) {
    // What the base holds before the step: a payment another workstation
    // adds and deletes while this one runs is seen here.
    noter();
    bool bloquee = false;
    if (!correction) {
        // A payment series of one cash payment for patient file 12.
        run.ecrireFichier(QStringLiteral("B_FAC.PAR"), "DUPONT Jean ; patient\r\n12\r\nC\r\nESP\r\n");
        QFile::remove(run.cheminEchange(QStringLiteral("B_FAC.REP")));
        const qsizetype appelsAvant = refermee ? Appels(vorna()).size() : 0;
        const QString boites = Boites(run, [&] {
            bloquee = executer({ChoixEntreeConsole(QStringLiteral("FAC")),
                                QStringLiteral("txtMontant=%1\tOptModeRegl_2=true\tbtValider")
                                    .arg(Montant(centimes, u','))});
        });
        const QString reponse = cp1252::decoder(run.fichier(QStringLiteral("B_FAC.REP")));
        noter();
        // Its amount is its own: whatever another run does meanwhile, no
        // payment of it may appear.
        if (refermee && !bloquee) verifierRefermee(appelsAvant, centimes, {}, {}, {});
        std::lock_guard verrou(m_mutex);
        m_saisies << centimes;
        if (reponse.startsWith(QStringLiteral("ERR0000 OK, 1 paiement"))) m_saisiesDites << centimes;
        m_doutes << Renvois(boites);
        return reponse;
    }
    // The payment chosen among those entered here that the base holds now
    // (in the base, ten-thousandths of a Euro): the sheets' payments keep
    // the amounts their audit and the terminal's debits match them by.
    const QStringList lus =
        LireSql(base(), QStringLiteral("SELECT ifnull(group_concat(IdEnreg || ':' || IFNULL(IndexVorna, '') "
                                       "|| ':' || Montant_E, ' '), '') FROM (SELECT * FROM PAIEMENTS WHERE "
                                       "Montant_E >= %1 AND Montant_E < %2 ORDER BY IdEnreg)")
                            .arg(kPlancher * 100)
                            .arg(kPlafond * 100))
            .split(u' ', Qt::SkipEmptyParts);
    if (lus.isEmpty() || lus.first().startsWith(u'<')) return {};
    noterLus(lus);
    const QString choisi = lus.at(rang % lus.size());
    const QString id = choisi.section(u':', 0, 0);
    int debuts = 0;
    bool seul = false;
    {
        std::lock_guard verrou(m_mutex);
        if (centimes == 0)
            m_suppressionsDemandees << id.toLongLong();
        else
            m_modifications << centimes;
        seul = ++m_enCours[id] == 1;
        debuts = ++m_debuts[id];
    }
    const qsizetype appelsAvant = refermee ? Appels(vorna()).size() : 0;
    run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "\r\n01/03/2026\r\n31/03/2026\r\n");
    QFile::remove(run.cheminEchange(QStringLiteral("B_SLD.REP")));
    const QString boites = Boites(run, [&] {
        if (centimes == 0)
            bloquee = executer({ChoixEntreeConsole(QStringLiteral("HPT")),
                                QStringLiteral("selection=%1\tbtSupprimer").arg(id), QStringLiteral("Oui"),
                                QStringLiteral("bt_quit")});
        else
            bloquee = executer({ChoixEntreeConsole(QStringLiteral("HPT")),
                                QStringLiteral("selection=%1\tmnu_Edit_Pmt").arg(id),
                                QStringLiteral("APpaiement=%1\tOKButton").arg(Montant(centimes, u',')),
                                // "Il restera un impayé … Continuer ?"
                                QStringLiteral("Oui"), QStringLiteral("bt_quit")});
    });
    const QString reponse = cp1252::decoder(run.fichier(QStringLiteral("B_SLD.REP")));
    {
        std::lock_guard verrou(m_mutex);
        // Alone on its payment from its start to its end: what became of
        // the payment is this run's doing.
        seul = seul && m_enCours.value(id) == 1 && m_debuts.value(id) == debuts;
        --m_enCours[id];
    }
    if (refermee && !bloquee && seul)
        verifierRefermee(appelsAvant, 0, id, choisi.section(u':', 1, 1), choisi.section(u':', 2, 2));
    noter();
    std::lock_guard verrou(m_mutex);
    m_doutes << Renvois(boites);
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
    // The lines received twice under one index, by their amount (cents):
    // each addition or deletion after the first, each change that follows
    // the same change.
    QList<qint64> doubles;
    const auto doublons = [&doubles](const QList<Appel>& l) {
        bool ajout = false, suppression = false;
        for (qsizetype k = 0; k < l.size(); ++k) {
            const Appel& a = l[k];
            if ((a.commande == 1 && std::exchange(ajout, true)) ||
                (a.commande == 3 && std::exchange(suppression, true)) ||
                (a.commande == 2 && k > 0 && l[k - 1].commande == 2 && l[k - 1].montant == a.montant))
                doubles << Centimes(a.montant);
        }
    };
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
        doublons(l);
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
        if (l.isEmpty() || l.last().commande != 3)
            fautes << QStringLiteral("paiement %1 supprimé, sa suppression jamais reçue par VORNA")
                          .arg(it.key());
        doublons(l);
    }
    // Nothing in Vorna but the payments the base holds or held: a line
    // under an index no reading saw is a payment exported and never
    // recorded, unless a series answered its amount stored, or a payment
    // read before its index was given is gone since (its index unknown).
    QSet<QString> connus = m_indexVus;
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        connus << it->first;
    int sansIndex = 0;
    for (auto it = m_vus.cbegin(); it != m_vus.cend(); ++it)
        sansIndex += it.value().isEmpty() && !base.contains(it.key());
    for (auto it = parIndex.cbegin(); it != parIndex.cend(); ++it) {
        if (connus.contains(it.key())) continue;
        const bool dit = std::any_of(it->cbegin(), it->cend(), [&](const Appel& a) {
            return a.commande == 1 && std::any_of(m_saisiesDites.cbegin(), m_saisiesDites.cend(),
                                                  [&](qint64 c) { return Montant(c, u'.') == a.montant; });
        });
        if (dit) continue;
        if (sansIndex > 0) {
            --sansIndex;
            continue;
        }
        fautes << QStringLiteral("ligne(s) VORNA sous l'index %1 (%2 de %3) sans paiement en recettes")
                      .arg(it.key())
                      .arg(it->first().commande)
                      .arg(it->first().montant);
    }
    // Each line received twice was said sent again, with its amount (a
    // box whose amount cannot be read answers for any).
    QList<qint64> dites = m_doutes;
    QStringList nonDits;
    for (const qint64 c : doubles)
        if (!dites.removeOne(c) && !dites.removeOne(-1)) nonDits << Montant(c, u'.');
    if (!nonDits.isEmpty())
        fautes << QStringLiteral("ligne(s) reçue(s) deux fois par VORNA sans que le poste l'ait dit : %1 (%2 "
                                 "renvoi(s) dit(s))")
                      .arg(nonDits.join(QStringLiteral(", ")))
                      .arg(m_doutes.size());
    // No answer says success for what did not happen: a payment answered
    // stored was read in the base (what became of it in Vorna is checked
    // above: added while it stays, deleted once gone), or Vorna added it.
    for (const qint64 c : m_saisiesDites) {
        const QString montant = Montant(c, u'.');
        if (!m_montantsVus.contains(c) && std::none_of(appels.cbegin(), appels.cend(), [&](const Appel& a) {
                return a.commande == 1 && a.montant == montant;
            }))
            fautes << QStringLiteral("paiement de %1 dit enregistré, jamais lu en base ni reçu par VORNA")
                          .arg(montant);
    }
    for (const QString& id : m_suppressionsDites)
        if (base.contains(id))
            fautes << QStringLiteral("paiement %1 dit supprimé, encore dans la base").arg(id);
    fautes << m_fautes;
    return fautes;
}

} // namespace historique
