#include "startup/ImportParametres.h"

#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"

#include <QFile>
#include <QRegularExpression>

LigneParametreINI AnalyserLigneINI(const QString& brute) {
    const qsizetype pv = brute.indexOf(u';');
    const QString ligne = pv >= 0 ? brute.left(pv) : brute;
    LigneParametreINI l;
    // The number that the three characters begin with, blanks ignored.
    QString code = ligne.left(3);
    code.remove(u' ');
    static const QRegularExpression kNombre(QStringLiteral("^[+-]?[0-9]+"));
    const auto m = kNombre.match(code);
    if (m.hasMatch()) l.code = static_cast<std::int16_t>(m.captured().toInt());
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

void ImportParametresINI(ContexteExecution& ctx) {
    const QString rep = ctx.requete.RepEchange;
    const QString chemin = rep + QStringLiteral("B_INI.PAR");
    if (QFile::exists(chemin)) {
        QFile f(chemin);
        bool luEnEntier = false;
        QByteArray octets;
        if (f.open(QIODevice::ReadOnly)) {
            octets = f.readAll();
            luEnEntier = f.error() == QFileDevice::NoError;
            f.close();
        }
        if (luEnEntier) {
            static const QRegularExpression kFinLigne(QStringLiteral("\r\n|\r|\n"));
            QStringList lignes = cp1252::decoder(octets).split(kFinLigne);
            // The last line end closes the last line; it opens no other.
            if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
            for (const QString& ligne : lignes) {
                const LigneParametreINI l = AnalyserLigneINI(ligne);
                if (CodeProtegeINI(l.code)) continue;
                // Any code the file names, those not listed by name included.
                parametres::EcrireParametre(ctx.bases, static_cast<CodeParametre>(l.code), l.valeur,
                                            QString());
            }
            QFile::remove(chemin);
        } else {
            EcrireTrace(ctx, QStringLiteral("Lecture de ") + chemin +
                                 QStringLiteral(" impossible : le fichier est conservé"));
        }
    }
    parametres::ExporterParametres(ctx, QStringLiteral("B_INI.REP"));
}
