/*
 * Turns a semicolon-separated deposit line and its file into a Reception, and writes each answer
 * as two files, content and header. The line is split and its sum checked first; its subject then
 * gives the issuer and file number. The same line is needed again to address the answer. The
 * caller supplies the answer's number, as nothing is kept between calls.
 */
#include "ReseauIntranet.h"

#include "foundation/Cp1252.h"
#include "transmission/TransportIntranet.h"

#include <QDir>
#include <QSaveFile>

namespace assureur {

namespace {

// QSaveFile shows the file under its name only after commit, never half-written.
bool EcrireEntier(const QString& chemin, const QByteArray& octets) {
    QSaveFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.commit();
}

} // namespace

std::optional<LigneDepot> LireLigneDepot(const QString& ligne) {
    const QStringList c = ligne.split(u';');
    // Five fields and a closing semicolon make six parts, the last one empty.
    if (c.size() != 6 || !c.at(5).isEmpty()) return std::nullopt;
    LigneDepot l{c.at(0), c.at(1), c.at(2), c.at(3), c.at(4)};
    // The sum covers everything before its own field, semicolon included. A wrong sum does not
    // reject the line, it only leaves sommeJuste false.
    l.sommeJuste = SommeControleLigne(ligne.left(ligne.size() - c.at(4).size() - 1)) == l.somme;
    return l;
}

Reception ReceptionDepot(const LigneDepot& l, const QByteArray& fichier) {
    Reception r;
    r.sujet = l.sujet;
    r.emetteur = l.sujet.mid(9, 14);
    const qsizetype dernier = l.sujet.lastIndexOf(u'/');
    r.noFichier = dernier >= 5 ? l.sujet.mid(dernier - 5, 5) : QString();
    r.fichier = fichier;
    r.lisible = !fichier.isEmpty();
    r.test = l.description.compare(u"FSETEST/B2", Qt::CaseInsensitive) == 0 ||
             l.destinataire.mid(2, 3) == u"349" || (fichier.size() >= 128 && fichier.at(121) == 'T');
    return r;
}

bool EcrireReponseKit(const QString& retours, int numero, const Reponse& r, const LigneDepot& l,
                      const QString& utilisateur) {
    QString genre;
    QByteArray contenu = r.contenu;
    switch (r.genre) {
    case Reponse::Genre::ARL:
        genre = QStringLiteral("ARL");
        break;
    case Reponse::Genre::Rejets:
    case Reponse::Genre::Paiements:
        genre = QStringLiteral("RSP");
        break;
    case Reponse::Genre::Service:
        genre = QStringLiteral("MDS");
        break;
    case Reponse::Genre::NonDelivrance:
        genre = QStringLiteral("ANR");
        contenu = ("Action: failed\r\nStatus: 5.1.1\r\nSubject: " + l.sujet + "\r\n").toLatin1();
        break;
    }
    const QString dossier = retours + genre + u'/';
    if (!QDir().mkpath(dossier)) return false;
    const QString nom = genre + QString::number(numero).rightJustified(5, u'0') + QStringLiteral(".TXT");
    const QString entete = QStringLiteral("From: ") + l.destinataire + QStringLiteral("\nTo: ") +
                           utilisateur + QStringLiteral("\nSubject: ") + r.sujet +
                           QStringLiteral("\nContent-Type: Application/EDI-consent\nContent-Description: ") +
                           r.description + QStringLiteral("\nIn-Reply-To: ") + l.sujet + u'\n';
    // Content ARL00007.TXT gets its header in ARL00007.TXE, written second, so no new header
    // appears without its content.
    return EcrireEntier(dossier + nom, contenu) &&
           EcrireEntier(dossier + nom.chopped(1) + u'E', cp1252::encoder(entete));
}

} // namespace assureur
