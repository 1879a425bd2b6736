#include "common/FichiersEchange.h"

#include "common/FichiersRepertoires.h"
#include "foundation/Cp1252.h"
#include "foundation/Textes.h"

#include <QSaveFile>

namespace {

constexpr qint64 kTailleMaxLireFichier = 64000;

// Blanks only, as the old trimming functions did; tabs are each caller's
// own business.
QString sansBlancsADroite(const QString& t) {
    qsizetype f = t.size();
    while (f > 0 && t[f - 1] == u' ')
        --f;
    return t.left(f);
}

QString sansBlancsAGauche(const QString& t) {
    qsizetype d = 0;
    while (d < t.size() && t[d] == u' ')
        ++d;
    return t.mid(d);
}

} // namespace

FichierLignes::FichierLignes(const QString& chemin) : m_fichier(chemin) {
    m_fichier.open(QIODevice::ReadOnly);
}

std::optional<QString> FichierLignes::ligneSuivante() {
    if (!m_fichier.isOpen() || m_fichier.atEnd()) return std::nullopt;
    QByteArray ligne;
    char c = 0;
    while (m_fichier.getChar(&c)) {
        if (c == '\n') break;
        if (c == '\r') {
            char suivant = 0;
            if (m_fichier.peek(&suivant, 1) == 1 && suivant == '\n') m_fichier.getChar(&suivant);
            break;
        }
        ligne.append(c);
    }
    return cp1252::decoder(ligne);
}

bool LireLigneValeurCommentaire(FichierLignes& fichier, QString& valeur, QString& commentaire) {
    valeur.clear();
    commentaire.clear();
    const std::optional<QString> lue = fichier.ligneSuivante();
    if (!lue) return false;
    QString ligne = *lue;
    ligne.replace(u'\t', u' ');
    const qsizetype p = ligne.indexOf(u';');
    if (p >= 0) {
        valeur = SansBlancsAutour(ligne.left(p));
        commentaire = SansBlancsAutour(ligne.mid(p + 1));
    } else {
        valeur = SansBlancsAutour(ligne);
    }
    return true;
}

void LireLigneParametre(FichierLignes& fichier, ParametreLu& lu) {
    const std::optional<QString> ligne = fichier.ligneSuivante();
    lu.FinFichier = !ligne;
    lu.LigneParametreLue = ligne.value_or(QString());
    QString v = lu.LigneParametreLue;
    if (const qsizetype p = v.indexOf(u';'); p >= 0) v.truncate(p);
    qsizetype f = v.size();
    while (f > 0 && (v[f - 1] == u' ' || v[f - 1] == u'\t'))
        --f;
    lu.ValeurParametre = sansBlancsAGauche(v.left(f));
}

QString SansCommentaire(const QString& texte) {
    const qsizetype p = texte.indexOf(u';');
    return sansBlancsADroite(p >= 0 ? texte.left(p) : texte);
}

QString LireFichier(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return cp1252::decoder(f.read(kTailleMaxLireFichier));
}

bool EcrireFichier(const QString& chemin, const QString& texte) {
    // A file that exists read-only stays as it is, as the old file
    // services refused to open it for writing.
    if (FichierExiste(chemin) && !FichierAccessible(chemin, 2)) return false;
    const QByteArray octets = cp1252::encoder(texte);
    QSaveFile f(chemin);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(octets) != octets.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool AjouterAuFichier(const QString& chemin, const QString& texte) {
    const QByteArray octets = cp1252::encoder(texte);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const bool ecrit = f.write(octets) == octets.size() && f.flush();
    f.close();
    return ecrit && f.error() == QFileDevice::NoError;
}

int ExtraireChamp(QString& texte, QString& champ, const QString& separateur) {
    if (texte.isEmpty()) {
        champ.clear();
        return -1;
    }
    const qsizetype p = texte.indexOf(separateur);
    if (p < 0) {
        champ = texte;
        texte.clear();
    } else {
        champ = texte.left(p);
        texte = texte.mid(p + separateur.size());
    }
    return static_cast<int>(champ.size());
}

QString ChampNumero(const QString& texte, const QString& separateur, int index) {
    if (texte.isEmpty() || separateur.isEmpty()) return {};
    qsizetype debut = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype p = texte.indexOf(separateur, debut);
        if (p < 0) return {};
        debut = p + separateur.size();
    }
    const qsizetype fin = texte.indexOf(separateur, debut);
    return fin < 0 ? texte.mid(debut) : texte.mid(debut, fin - debut);
}
