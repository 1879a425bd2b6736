#include "cards/HorlogeLecteur.h"

#include "cards/LiaisonLexbrid.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"
#include "common/FichierReponse.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"

namespace {

ResultatLecteur Resultat(const AppelLexbrid& a) {
    return {a.effectue, a.code, a.erreurSysteme};
}

// The answer line of a failed call, the interface library out of reach
// included (its code says so).
QString LigneEchec(ServicesLecteur& s, const ResultatLecteur& r, const QString& titre) {
    if (!r.effectue) s.ecrireTrace(r.erreurSysteme);
    if (s.contexte().requete.AfficherErreursSSV)
        s.afficherMessageErreur(r.code, s.libelleErreurSSV(r.code), titre, QString());
    return LigneErreurSSV(s, r.code);
}

void Repondre(ServicesLecteur& s, const QStringList& lignes) {
    EcrireReponse(s.contexte().requete, s.contexte().horloge, lignes);
}

} // namespace

ResultatLecteur LireDateHeureLecteur(ServicesLecteur& s, QString& dateHeure) {
    dateHeure.clear();
    QByteArray tampon(255, ' ');
    const AppelLexbrid a = Lire_DateLecteur(s.contexte(), s.nomLADLecteur(2), tampon);
    if (!a.effectue || a.code != 0) return Resultat(a);
    // The reader writes over the blanks; a NUL or any other filler it may
    // leave ends the text.
    const qsizetype nul = tampon.indexOf('\0');
    if (nul >= 0) tampon.truncate(nul);
    dateHeure = cp1252::decoder(tampon).trimmed();
    return Resultat(a);
}

ResultatLecteur EcrireDateHeureLecteur(ServicesLecteur& s, const QString& dateHeure) {
    return Resultat(Maj_DateLecteur(s.contexte(), s.nomLADLecteur(2), dateHeure));
}

void EcrireReponseLDH(ServicesLecteur& s) {
    // The failure answer goes first, so an interrupted reading never leaves
    // an earlier success in place.
    Repondre(s, {QStringLiteral("ERR0999 Lecture Date et Heure du Lecteur Vorara interrompue")});
    QString dateHeure;
    const ResultatLecteur r = LireDateHeureLecteur(s, dateHeure);
    if (!r.reussi()) {
        Repondre(s,
                 {LigneEchec(s, r, QStringLiteral("Fonction SSV : Lecture Date Heure du Lecteur Vorara"))});
        return;
    }
    // A reader whose clock overflowed answers a text that is no date: the
    // host must not take it for one.
    if (dateHeure.size() != 12 || !DateHeureDepuisTexte(dateHeure).isValid()) {
        s.ecrireTrace(QStringLiteral("Date et heure du lecteur illisibles : ") + dateHeure);
        Repondre(s, {QStringLiteral("ERR0999 Date et Heure du Lecteur Vorara illisibles")});
        return;
    }
    Repondre(s, {QStringLiteral("ERR0000 Lecture Date et Heure du Lecteur Vorara OK "),
                 dateHeure + QStringLiteral(" ; AAAAMMJJHHMN")});
}

void MAJ_DateHeureLecteur(ServicesLecteur& s, const QString& texte) {
    ContexteExecution& ctx = s.contexte();
    QString t = texte;
    const qsizetype marque = t.indexOf(QStringLiteral("#1"));
    const bool confirmation = marque >= 0;
    if (confirmation) t = t.left(marque);
    QString dateHeure = !t.isEmpty() ? t : ctx.horloge.maintenant().toString(QStringLiteral("yyyyMMddHHmm"));
    if (confirmation) dateHeure = s.confirmerDateHeure(dateHeure);

    if (dateHeure.isEmpty()) {
        Repondre(s, {QStringLiteral("ERR9999 Abandon Utilisateur ")});
        return;
    }
    Repondre(s, {QStringLiteral("ERR0999 Mise a Jour Date et Heure du Lecteur Vorara interrompue")});
    const ResultatLecteur r = EcrireDateHeureLecteur(s, dateHeure);
    Repondre(s, {r.reussi()
                     ? QStringLiteral("ERR0000 Mise a Jour Date et Heure du Lecteur Vorara OK ")
                     : LigneEchec(
                           s, r, QStringLiteral("Fonction SSV : Mise à Jour Date Heure du Lecteur Vorara"))});
}

QString DateHeureAffichee(const QString& d) {
    return d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4) + u' ' + d.mid(8, 2) + u':' + d.mid(10, 2);
}

QDateTime DateHeureDepuisTexte(const QString& d) {
    return LireDateHeureAuFormat(d.left(12), FormatDateHeure::AAAAMMJJHHMM);
}

QString TexteDepuisDateHeure(const QDateTime& d) {
    return d.toString(QStringLiteral("yyyyMMddHHmm"));
}
