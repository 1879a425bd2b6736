/*
 * Opens and closes the run's three bases, and offers small helpers for grouped writes, lookups and
 * memos. OuvrirBases passes each path that is not empty to ouvrirUne, which picks the base, its
 * schema and its access mode, and reports a failure itself before answering false. The three bases
 * share one espace, which also carries the transactions: what GrouperEcritures answers must be
 * passed to ValiderEcritures after the writes. The two lookups read the group base and turn errors
 * into a plain yes or no, while the memo helpers stop at the first engine error and return it.
 */
#include "common/Bases.h"

#include "common/EtatRequete.h"
#include "common/FichierReponse.h"
#include "common/Trace.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Collations.h"
#include "platform/dialogs/Dialogues.h"

namespace bases {

namespace {
const QString kCRLF = QStringLiteral("\r\n");

enum class Quelle { Locale, Dico, Groupe };

// Keeps two wordings of a failure: `ligne`, one line for the answer file and the trace, and
// `texte`, longer, for the user. `ihm` may be null, in which case only the first is used.
bool ouvrirUne(db::BasesOuvertes& b, EtatRequete& requete, const Horloge& horloge, dialogues::Dialogues* ihm,
               Quelle quelle, const QString& chemin) {
    db::Base& cible = quelle == Quelle::Locale ? b.BaseLocale
                      : quelle == Quelle::Dico ? b.BaseDico
                                               : b.BaseGroupe;
    const QString schema = quelle == Quelle::Locale ? QStringLiteral("main")
                           : quelle == Quelle::Dico ? QStringLiteral("dico")
                                                    : QStringLiteral("groupe");
    // A base already open is closed first, so a new path can take its place; it is not reopened if
    // the new one fails.
    if (cible.ouverte()) b.espace.fermer(cible);
    // The dictionary is only read: a program folder that the user may not
    // write (installed by another user) still lets every command run.
    // A SQLite file that is not one of ours (a base replaced by a link to
    // another file of the user) is refused as it is: nothing of the
    // program is ever written into it, not even its rights.
    const db::Erreur e = b.espace.ouvrir(chemin, schema, cible,
                                         quelle == Quelle::Dico ? db::Acces::LectureSeuleSiProtegee
                                                                : db::Acces::LectureEcriture,
                                         quelle == Quelle::Dico ? QString() : QStringLiteral("PARAMETRES"));
    if (e.ok()) return true;
    const int n = e.numero;
    QString ligne;
    // The path is inserted last in both forms, so a "%1" inside a folder name is not taken for a
    // placeholder. For the group base, number 5 and path P give "ERR5 Sur Open Base de
    // Regroupement P".
    if (n == db::code::FichierIntrouvable)
        ligne = QStringLiteral("ERR%1 Base %2 Non Trouvée").arg(n).arg(chemin);
    else
        ligne = QStringLiteral("ERR%1%2%3")
                    .arg(n)
                    .arg(quelle == Quelle::Groupe ? QStringLiteral(" Sur Open Base de Regroupement ")
                                                  : QStringLiteral(" Sur Open Base "))
                    .arg(chemin);
    // Answer file and trace are written before any box is shown, so they do not depend on the
    // user's reply.
    EcrireReponse(requete, horloge, {ligne});
    EcrireTrace(requete, horloge, QStringLiteral("Erreur %1: %2").arg(n).arg(ligne));
    // Default text, number and engine description. The dictionary keeps it for every error, since
    // the branches below concern the local and group bases alone.
    QString texte = QStringLiteral("Erreur %1").arg(n) + kCRLF + e.description;
    // A damaged base whose cause is known (a side file refused, a journal
    // that is no file, a file that is no base of the program) was neither
    // read nor changed: a repair would mend nothing there.
    const bool causeConnue = n == db::code::BaseEndommagee && quelle != Quelle::Dico &&
                             e.description != db::erreur(n, chemin).description;
    // The cause counts as known when the engine's description differs from the stock one that
    // db::erreur gives for the same number and path. This case is tested first, because the next
    // two advise a repair.
    if (causeConnue)
        texte = QStringLiteral("Erreur 3043") + kCRLF +
                (quelle == Quelle::Groupe ? QStringLiteral("Base de données v_data3.mdb de Regroupement non "
                                                           "ouverte, laissée intacte : ")
                                          : QStringLiteral("Base de données v_data3.mdb non ouverte, laissée "
                                                           "intacte : ")) +
                e.description + kCRLF +
                QStringLiteral("Retirez le fichier en cause ou vérifiez les droits du dossier de la base, "
                               "puis relancez : une réparation n'y changerait rien.");
    else if (n == db::code::BaseEndommagee && quelle == Quelle::Locale)
        texte =
            QStringLiteral("Erreur 3043") + kCRLF +
            QStringLiteral(
                "Base de données v_data3.mdb Endommagée, lancez la commande de réparation pour y remédier.");
    else if (n == db::code::BaseEndommagee && quelle == Quelle::Groupe)
        texte =
            QStringLiteral("Erreur 3043") + kCRLF +
            QStringLiteral("Base de données v_data3.mdb de Regroupement Endommagée, lancez la commande de "
                           "réparation pour y remédier.");
    const QString titre = quelle == Quelle::Dico ? QStringLiteral("Ouverture de la base dictionnaire")
                                                 : QStringLiteral("Ouverture de la base de données");
    if (ihm) ihm->information(texte, titre, dialogues::Icone::Information);
    return false;
}
} // namespace

bool OuvrirBases(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                 dialogues::Dialogues* ihm, const QString& cheminLocale, const QString& cheminDico,
                 const QString& cheminGroupe) {
    // Stays false when the three paths are empty: the answer is then false although no error was
    // reported anywhere.
    bool une = false;
    if (!cheminLocale.isEmpty()) {
        if (!ouvrirUne(bases, requete, horloge, ihm, Quelle::Locale, cheminLocale)) return false;
        une = true;
    }
    if (!cheminDico.isEmpty()) {
        if (!ouvrirUne(bases, requete, horloge, ihm, Quelle::Dico, cheminDico)) return false;
        une = true;
    }
    if (!cheminGroupe.isEmpty()) {
        if (!ouvrirUne(bases, requete, horloge, ihm, Quelle::Groupe, cheminGroupe)) return false;
        une = true;
    }
    return une;
}

// Reverse of the opening order, with the base of the "main" schema last.
void FermerBases(db::BasesOuvertes& bases) {
    bases.espace.fermer(bases.BaseGroupe);
    bases.espace.fermer(bases.BaseDico);
    bases.espace.fermer(bases.BaseLocale);
}

// The tests run from left to right: a transaction is tried only on an open, writable base. The
// reason for a refusal is dropped, as the caller can still write without grouping.
bool GrouperEcritures(db::BasesOuvertes& bases, const db::Base& base) {
    return base.ouverte() && !base.lectureSeule() && bases.espace.commencerTransactionEcriture({&base}).ok();
}

db::Erreur ValiderEcritures(db::BasesOuvertes& bases, bool groupees) {
    // The writes have already gone one by one, so there is nothing to commit and no error to give.
    if (!groupees) return {};
    const db::Erreur e = bases.espace.validerTransaction(true);
    // Ends the failed transaction so that it does not stay open for later writes; the error
    // returned remains the commit's.
    if (e.echec()) bases.espace.annulerTransaction();
    return e;
}

bool ExisteEnregistrement(const db::BasesOuvertes& bases, const QString& table, const QString& champ,
                          const QString& texte, qint32 nombre) {
    // The value is bound, never pasted into the text: a quote in it can
    // neither break the query nor change it.
    const db::Base& g = bases.BaseGroupe;
    if (!g.ouverte()) return false;
    // An unknown table gives an empty name and the answer false, like a closed base or a failed
    // query: false does not prove that the table was read.
    const QString reel = g.nomReel(table);
    if (reel.isEmpty()) return false;
    // Brackets are removed only as a pair: "[Code]" becomes Code, while "[Code" is kept whole.
    QString nomChamp = champ.trimmed();
    if (nomChamp.startsWith(QLatin1Char('[')) && nomChamp.endsWith(QLatin1Char(']')))
        nomChamp = nomChamp.mid(1, nomChamp.size() - 2);
    // A name cannot be bound like a value, so it is quoted, with each inner quote doubled: a"b is
    // written "a""b". The table name gets the same treatment below.
    QString guillemete = nomChamp;
    guillemete.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // An empty text means a search by number, so this function cannot look for an empty text; the
    // collation is added for texts only.
    const QString condition =
        texte.isEmpty()
            ? QStringLiteral("\"%1\" = ?").arg(guillemete)
            : QStringLiteral("\"%1\" = ? COLLATE %2").arg(guillemete, QLatin1String(db::kCollationSansCasse));
    QString t = reel;
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    db::Recordset rs;
    // Both parts are inserted by a single arg call, so a "%2" in the table name is not replaced in
    // turn. One row is enough to answer.
    const db::Erreur e =
        g.ouvrirRequete(QStringLiteral("SELECT * FROM \"%1\" WHERE %2 LIMIT 1").arg(t, condition),
                        {texte.isEmpty() ? db::Valeur(nombre) : db::Valeur(texte)}, rs);
    return e.ok() && rs.premier().ok();
}

bool RequeteVide(const db::BasesOuvertes& bases, const QString& table) {
    db::Recordset rs;
    if (bases.BaseGroupe.ouvrirTable(table, rs).echec()) return true;
    return rs.premier().echec();
}

// The text is emptied first and grows chunk by chunk, so after an error it may hold only the
// beginning: check the result before using it. A size of 70000 is read at offsets 0, 32768 and
// 65536; a size of 0 gives an empty text and no error.
db::Erreur LireChampMemo(const db::Recordset& rs, const QString& champ, QString& texte) {
    texte.clear();
    qsizetype taille = 0;
    if (db::Erreur e = rs.tailleChamp(champ, taille); e.echec()) return e;
    for (qsizetype offset = 0; offset < taille; offset += kTailleMorceau) {
        db::Valeur morceau;
        if (db::Erreur e = rs.lireMorceau(champ, offset, kTailleMorceau, morceau); e.echec()) return e;
        texte += morceau.texte();
    }
    return {};
}

// mid() shortens the last chunk by itself: 70000 characters go as 32768, 32768 and 4464. An empty
// text makes no call at all, and an error leaves the earlier chunks already handed to the record.
db::Erreur EcrireChampMemo(db::Recordset& rs, const QString& champ, const QString& texte) {
    for (qsizetype offset = 0; offset < texte.size(); offset += kTailleMorceau)
        if (db::Erreur e = rs.ajouterMorceau(champ, texte.mid(offset, kTailleMorceau)); e.echec()) return e;
    return {};
}

// `nombre` matters for Null alone: any other value is returned as it is, even if its type is not
// the one asked for.
db::Valeur ValeurNonNulle(const db::Valeur& v, bool nombre) {
    if (!v.estNul()) return v;
    return nombre ? db::Valeur(0) : db::Valeur(QString());
}

} // namespace bases
