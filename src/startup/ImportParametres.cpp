#include "startup/ImportParametres.h"
#include "startup/LigneCommande.h"

#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"

#include <QFile>

LigneParametreINI AnalyserLigneINI(const QString& brute) {
    const qsizetype pv = brute.indexOf(u';');
    const QString ligne = pv >= 0 ? brute.left(pv) : brute;
    LigneParametreINI l;
    // The number that the three characters begin with, blanks ignored.
    l.code =
        static_cast<std::int16_t>(NombreEnTete(ligne.left(3)).entierBorne(-32768, 32767, Arrondi::DemiPair));
    QString valeur = ligne.mid(4);
    qsizetype fin = valeur.size();
    while (fin > 0 && valeur.at(fin - 1) == u' ')
        --fin;
    l.valeur = valeur.left(fin);
    return l;
}

bool CodeProtegeINI(std::int32_t code) {
    return (code >= 0 && code <= 7) || code == 12 || code == 18 || code == 19 || (code >= 30 && code <= 32) ||
           code == 52 || code == 67 || code == 72 || code == 77 || code == 78;
}

QString TexteFichierINI(const QByteArray& octets) {
    // A file saved as UTF-8 by an editor begins with its byte-order mark:
    // the mark is no part of the first line, and the text is UTF-8.
    static const QByteArray kMarque("\xEF\xBB\xBF");
    if (octets.startsWith(kMarque)) {
        return TexteUtf8OuCp1252(octets.mid(kMarque.size()));
    }
    return cp1252::decoder(octets);
}

namespace {
// One line into PARAMETRES in a write transaction of its own: the lock is
// taken first, so that another workstation's import is waited for (up to
// the engine's delay) instead of failing at once; each line still stays
// once written, as the import has no transaction of its whole.
db::Erreur importerLigne(db::BasesOuvertes& bases, db::Recordset& table, const LigneParametreINI& l) {
    db::Espace& espace = bases.espace;
    if (db::Erreur e = espace.commencerTransactionEcriture({&bases.BaseLocale}); e.echec()) return e;
    db::Erreur e = parametres::EnregistrerParametre(bases, static_cast<CodeParametre>(l.code), l.valeur,
                                                    QString(), &table);
    if (e.ok()) e = espace.validerTransaction();
    if (e.echec()) espace.annulerTransaction();
    return e;
}
} // namespace

void ImportParametresINI(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge) {
    const QString chemin = requete.RepEchange + QStringLiteral("B_INI.PAR");
    RefusFichier refus = RefusFichier::Aucun;
    // The host's own text only. Anything else (a link, which would import
    // another file's lines, a pipe, a huge, binary or UTF-16 file) is a file
    // that cannot be opened: nothing of it is imported, and it stays for the
    // host to see; the answer is the list of parameters all the same.
    const std::optional<QByteArray> lu = LireFichierHote(chemin, &refus);
    if (!lu && refus != RefusFichier::Absent)
        EcrireTrace(requete, horloge,
                    QStringLiteral("Lecture de ") + chemin + QStringLiteral(" impossible (") +
                        TexteRefusFichier(refus) +
                        QStringLiteral(") : aucun paramètre importé, le fichier est conservé"));
    if (lu) {
        db::Recordset table;
        db::Erreur echec = parametres::OuvrirParametres(bases, table);
        for (const QString& ligne : DecouperLignes(TexteFichierINI(*lu))) {
            if (echec.echec()) break;
            const LigneParametreINI l = AnalyserLigneINI(ligne);
            if (CodeProtegeINI(l.code)) continue;
            // The field would hold only its start: a path or a number cut
            // short is worse than the value it replaces.
            if (l.valeur.size() > parametres::kLongueurMaxValeurParametre) {
                EcrireTrace(requete, horloge,
                            QStringLiteral("Paramètre %1 non importé : valeur de %2 caractères (%3 au plus)")
                                .arg(l.code)
                                .arg(l.valeur.size())
                                .arg(parametres::kLongueurMaxValeurParametre));
                continue;
            }
            // Any code the file names, those not listed by name included.
            echec = importerLigne(bases, table, l);
        }
        table.fermer();
        if (echec.ok()) {
            QFile::remove(chemin);
        } else {
            // The host sends the file again: nothing tells which lines
            // were taken, and an answer listing the parameters would
            // read as a success.
            EcrireTrace(requete, horloge,
                        QStringLiteral("Import de ") + chemin +
                            QStringLiteral(" interrompu, le fichier est conservé : erreur %1 %2")
                                .arg(echec.numero)
                                .arg(echec.description));
            EcrireReponse(requete, horloge,
                          {QStringLiteral("ERR%1 Paramètres non enregistrés : %2")
                               .arg(echec.numero)
                               .arg(echec.description)},
                          QStringLiteral("B_INI.REP"));
            return;
        }
    }
    parametres::ExporterParametres(bases, requete, horloge, QStringLiteral("B_INI.REP"));
}
