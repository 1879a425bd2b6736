#include "startup/LigneCommande.h"

#include "foundation/Cp1252.h"

#include <QStringDecoder>
#include <QStringList>

namespace {
const QString kPrefixeLecteur = QStringLiteral("LECTEUR=");
const QString kPrefixeGroupe = QStringLiteral("BASEREGROUP=");
const QString kBaseDonnees = QStringLiteral("v_data3.mdb");
const QString kBaseDico = QStringLiteral("v_dico3.mdb");
} // namespace

QString AvecSeparateurFinal(const QString& repertoire) {
    return repertoire.endsWith(u'/') ? repertoire : repertoire + u'/';
}

CommandeAnalysee AnalyserLigneCommande(EtatRequete& r, const QString& repProgramme) {
    CommandeAnalysee resultat;
    r.RepApplication = AvecSeparateurFinal(repProgramme);
    r.RepEchange = r.RepApplication;
    r.ParamLecteur.clear();
    r.RepBaseGroupe.clear();

    QString partie0;
    if (!r.LigneCommande.isEmpty()) {
        const QStringList parties = r.LigneCommande.split(u'@');
        partie0 = parties.at(0);
        for (qsizetype i = 1; i < parties.size(); ++i) {
            const QString& p = parties.at(i);
            if (i == 1) {
                // Even an empty part: the options never stand in place of the directory.
                r.RepEchange = p;
                resultat.repEchangeVide = p.isEmpty();
                continue;
            }
            // Case-sensitive, and the last repeated option wins.
            if (p.startsWith(kPrefixeLecteur)) r.ParamLecteur = p.mid(kPrefixeLecteur.size());
            if (p.startsWith(kPrefixeGroupe)) r.RepBaseGroupe = p.mid(kPrefixeGroupe.size());
        }
    }
    r.RepEchange = AvecSeparateurFinal(r.RepEchange);
    resultat.repBaseGroupeDonne = r.RepBaseGroupe;

    // The three letters are taken before the option is cut off, so a "#"
    // among them stays in the command and the table does not know it.
    r.CodeCommande = partie0.left(3).toUpper();
    const qsizetype diese = partie0.indexOf(u'#');
    if (diese >= 0) {
        const QChar chiffre = diese + 1 < partie0.size() ? partie0.at(diese + 1) : QChar();
        r.OptionCommande =
            (chiffre >= u'0' && chiffre <= u'9') ? static_cast<std::int16_t>(chiffre.unicode() - u'0') : 0;
        partie0.truncate(diese);
    }
    resultat.partieCommande = partie0;

    // Paths keep their letter case: Linux names are case-sensitive.
    r.CheminBaseLocale = r.RepEchange + kBaseDonnees;
    if (!r.RepBaseGroupe.isEmpty()) {
        r.RepBaseGroupe = AvecSeparateurFinal(r.RepBaseGroupe);
        r.CheminBaseGroupe = r.RepBaseGroupe + kBaseDonnees;
    } else {
        r.CheminBaseGroupe = r.CheminBaseLocale;
        r.RepBaseGroupe = r.RepEchange;
    }
    r.CheminBaseDico = r.RepApplication + kBaseDico;
    return resultat;
}

QString TexteUtf8OuCp1252(const QByteArray& octets) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = utf8.decode(octets);
    return utf8.hasError() ? cp1252::decoder(octets) : texte;
}
