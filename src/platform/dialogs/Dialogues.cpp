/*
 * Conversions that the dialog implementations share: buttons to and from captions, a button set to
 * its answers and its cancel choice, old file filters to Qt's form, and a font to and from one
 * line of text. The functions keep no state, so they can be called in any order. A scripted box
 * starts from choixAnnulation and takes another answer only when reponsesPossibles contains it.
 */
#include "platform/dialogs/Dialogues.h"

#include <array>
#include <utility>

namespace dialogues {

namespace {
// Read in both directions, by libelle and by reponseDepuisLibelle: a Reponse left out of this
// table would have an empty caption and could not be named in a script.
constexpr std::array<std::pair<Reponse, const char*>, 7> kLibelles = {{
    {Reponse::OK, "OK"},
    {Reponse::Annuler, "Annuler"},
    {Reponse::Abandon, "Abandonner"},
    {Reponse::Recommencer, "Recommencer"},
    {Reponse::Ignorer, "Ignorer"},
    {Reponse::Oui, "Oui"},
    {Reponse::Non, "Non"},
}};
} // namespace

// Not null even when nothing is shown, so a caller can change the title or drop the object without
// a test.
std::unique_ptr<FenetreAttente> Dialogues::attente(const Attente&) {
    return std::make_unique<FenetreAttente>();
}

QString libelle(Reponse r) {
    for (const auto& [rep, texte] : kLibelles)
        if (rep == r) return QString::fromUtf8(texte);
    return {};
}

std::optional<Reponse> reponseDepuisLibelle(const QString& l) {
    // Blanks around the caption and its case do not count: " oui " gives Oui, while "Ou" or an
    // empty line gives nullopt.
    const QString t = l.trimmed();
    for (const auto& [rep, texte] : kLibelles)
        if (t.compare(QString::fromUtf8(texte), Qt::CaseInsensitive) == 0) return rep;
    return std::nullopt;
}

QList<Reponse> reponsesPossibles(Boutons b) {
    switch (b) {
    case Boutons::OK:
        return {Reponse::OK};
    case Boutons::OKAnnuler:
        return {Reponse::OK, Reponse::Annuler};
    case Boutons::AbandonRecommencerIgnorer:
        return {Reponse::Abandon, Reponse::Recommencer, Reponse::Ignorer};
    case Boutons::OuiNonAnnuler:
        return {Reponse::Oui, Reponse::Non, Reponse::Annuler};
    case Boutons::OuiNon:
        return {Reponse::Oui, Reponse::Non};
    case Boutons::RecommencerAnnuler:
        return {Reponse::Recommencer, Reponse::Annuler};
    }
    return {Reponse::OK};
}

Reponse choixAnnulation(Boutons b) {
    // Each answer given here is also in reponsesPossibles for the same box; keep the two in step
    // when a set of buttons is added.
    switch (b) {
    case Boutons::OK:
        return Reponse::OK;
    case Boutons::OuiNon:
        return Reponse::Non;
    // This box has no cancel button; giving up is the safe way out.
    case Boutons::AbandonRecommencerIgnorer:
        return Reponse::Abandon;
    case Boutons::OKAnnuler:
    case Boutons::OuiNonAnnuler:
    case Boutons::RecommencerAnnuler:
        return Reponse::Annuler;
    }
    return Reponse::Annuler;
}

// Labels and patterns alternate: "Texte (*.txt)|*.txt;*.csv|Tous|*.*" gives "Texte (*.txt *.csv)"
// and "Tous (*)".
QStringList filtresQt(const QString& filtreAncien) {
    QStringList sortie;
    if (filtreAncien.isEmpty()) return sortie;
    const QStringList parts = filtreAncien.split(u'|');
    // A last label without its pattern is dropped: "A|*.a|B" splits into 3 parts, and the loop
    // stops at i = 2.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString libelle = parts[i].trimmed();
        QStringList motifs;
        for (QString m : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            m = m.trimmed();
            if (m == QStringLiteral("*.*")) m = QStringLiteral("*");
            if (!m.isEmpty()) motifs << m;
        }
        if (motifs.isEmpty()) motifs << QStringLiteral("*");
        // Qt reads the patterns from the last parentheses of the label: the
        // old label often shows its own "(*.txt)", which would override ours.
        const qsizetype ouvrante = libelle.lastIndexOf(u'(');
        // A label that is nothing but "(*.txt)" has its parenthesis at 0 and is kept, since
        // cutting there would leave it empty.
        if (ouvrante > 0 && libelle.endsWith(u')')) libelle = libelle.left(ouvrante).trimmed();
        sortie << QStringLiteral("%1 (%2)").arg(libelle, motifs.join(u' '));
    }
    return sortie;
}

QString textePolice(const Police& p) {
    // QString::number writes a point whatever the locale, so 10.5 cannot add a comma that
    // policeDepuisTexte would split on.
    QString t = p.famille + u',' + QString::number(p.taille, 'g', 6);
    if (p.gras) t += QStringLiteral(",gras");
    if (p.italique) t += QStringLiteral(",italique");
    if (p.souligne) t += QStringLiteral(",souligne");
    if (p.barre) t += QStringLiteral(",barre");
    return t;
}

std::optional<Police> policeDepuisTexte(const QString& texte) {
    const QStringList parts = texte.split(u',');
    if (parts.size() < 2) return std::nullopt;
    Police p;
    p.famille = parts[0].trimmed();
    bool ok = false;
    // Sizes are written with a point; a comma would have split the text.
    p.taille = parts[1].trimmed().toDouble(&ok);
    if (!ok || p.taille <= 0) return std::nullopt;
    // The words may come in any order, but one unknown word refuses the whole text: "Arial,10,5"
    // gives nullopt rather than size 10.
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString mot = parts[i].trimmed().toLower();
        if (mot == u"gras")
            p.gras = true;
        else if (mot == u"italique")
            p.italique = true;
        else if (mot == u"souligne")
            p.souligne = true;
        else if (mot == u"barre")
            p.barre = true;
        else
            return std::nullopt;
    }
    return p;
}

} // namespace dialogues
