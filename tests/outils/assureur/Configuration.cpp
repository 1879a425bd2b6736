// The simulated insurer's INI file: UTF-8, LF or CR LF, sections and keys
// without regard to case, the rules of [Scenario] one a line (a key may
// come back).
#include "Assureur.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace assureur {

// Starts from the defaults of Configuration and lets each line replace one value, so a repeated
// key keeps the last one. The first unusable line ends the reading with `erreur` set, and the
// caller never gets a half-read configuration.
std::optional<Configuration> LireConfiguration(const QString& chemin, QString& erreur) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        erreur = QStringLiteral("configuration illisible : ") + chemin;
        return std::nullopt;
    }
    Configuration c;
    // Relative paths for the base and the card directory start from the folder of the INI file,
    // not from the current directory; filePath leaves an absolute path as it is. The kit's
    // directories are kept as written.
    const QDir dossier = QFileInfo(chemin).absoluteDir();
    c.base = dossier.filePath(QStringLiteral("assureur.sqlite"));
    QString section;
    int rang = 0;
    int numero = 0;
    for (QString ligne : QString::fromUtf8(f.readAll()).split(u'\n')) {
        ++numero;
        ligne = ligne.trimmed();
        // A byte order mark is not white space, so trimming leaves it, and it would hide the "["
        // of a first section line.
        if (ligne.startsWith(QChar(0xFEFF))) ligne.remove(0, 1);
        if (ligne.isEmpty() || ligne.startsWith(u';') || ligne.startsWith(u'#')) continue;
        if (ligne.startsWith(u'[') && ligne.endsWith(u']')) {
            section = ligne.mid(1, ligne.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype egal = ligne.indexOf(u'=');
        // Refuses a line without "=" and one with an empty key. Only the first "=" separates, so a
        // value may contain others: "a=b=c" gives "b=c".
        if (egal <= 0) {
            erreur = QStringLiteral("ligne %1 illisible : %2").arg(numero).arg(ligne);
            return std::nullopt;
        }
        const QString cle = ligne.left(egal).trimmed().toLower();
        const QString valeur = ligne.mid(egal + 1).trimmed();
        bool ok = true;
        // Only records a failure in `ok`; the test after the section branches turns it into an
        // error. An empty value fails too.
        auto entier = [&](int& cible) { cible = valeur.toInt(&ok); };
        if (section == u"messagerie") {
            if (cle == u"serveursmtp")
                c.serveurSMTP = valeur;
            else if (cle == u"portsmtp")
                entier(c.portSMTP);
            else if (cle == u"serveurpop3")
                c.serveurPOP3 = valeur;
            else if (cle == u"portpop3")
                entier(c.portPOP3);
            else if (cle == u"compte")
                c.compte = valeur;
            else if (cle == u"motdepasse")
                c.motDePasse = valeur;
            else if (cle == u"domaine")
                c.domaine = valeur;
            else if (cle == u"adressesanteffi")
                c.adresseSanteffi = valeur;
            else if (cle == u"adressequalitrans")
                c.adresseQualitrans = valeur;
            else if (cle == u"adresseoct")
                c.adresseOCT = valeur;
            else if (cle == u"reseau") {
                // Both flags are set together, so at most one is true, and any other network name
                // clears both.
                c.reseauRSS = valeur.compare(u"RSS", Qt::CaseInsensitive) == 0;
                c.reseauSanteSurf = valeur.compare(u"SanteSurf", Qt::CaseInsensitive) == 0;
            }
        } else if (section == u"kit") {
            if (cle == u"emisro")
                c.emisRO = valeur;
            else if (cle == u"recepnoe")
                c.recepNOE = valeur;
            else if (cle == u"recepart")
                c.recepART = valeur;
        } else if (section == u"traitement") {
            if (cle == u"base")
                c.base = dossier.filePath(valeur);
            else if (cle == u"paiementamc")
                c.paiementAMC = valeur == u"1";
            else if (cle == u"controleassures")
                c.controleAssures = valeur == u"1";
            else if (cle == u"repertoirecartes")
                c.repertoireCartes = dossier.filePath(valeur);
            else if (cle == u"passesavantpaiement")
                entier(c.passesAvantPaiement);
        } else if (section == u"scenario") {
            // Written in lower case because the key was lowered before the lookup; a new rule name
            // must be added here in that form.
            static const QStringList connues = {
                QStringLiteral("sansreponse"),  QStringLiteral("nondelivrance"),
                QStringLiteral("rejetfichier"), QStringLiteral("rejetsmtp"),
                QStringLiteral("rejetvirus"),   QStringLiteral("arlnegatif"),
                QStringLiteral("rejetfse"),     QStringLiteral("art")};
            if (!connues.contains(cle)) {
                erreur = QStringLiteral("règle inconnue : ") + ligne;
                return std::nullopt;
            }
            // The rank counts rules, not lines, and becomes part of the key under which Etat
            // remembers a used rule. The arguments are not trimmed: "1, 2" gives "1" and " 2", and
            // an empty value gives one empty argument.
            c.scenario << Regle{++rang, ligne.left(egal).trimmed(), valeur.split(u','), ligne};
        }
        if (!ok) {
            erreur = QStringLiteral("valeur non numérique : ") + ligne;
            return std::nullopt;
        }
    }
    return c;
}

} // namespace assureur
