/*
 * Reads a report layout written in XML into a Modele. Lecteur pulls the elements one by one:
 * lireEtat takes the root's attributes, then hands tables, calculations and bands to methods that,
 * on success, leave the reader at the end of their element. Faults are not thrown but noted by
 * echec; the loops stop at the first, and lire turns it, or an error of the XML itself, into an
 * empty result with a message. The font and paper functions at the end interpret short texts and
 * fall back on a default instead of failing.
 */
#include "platform/report/Modele.h"

#include <QFile>
#include <QXmlStreamReader>

namespace etats {

namespace {

bool vrai(const QStringView v) {
    // Any other text, a missing attribute included, counts as no and raises no error.
    return v.compare(u"oui", Qt::CaseInsensitive) == 0 || v == u"1" ||
           v.compare(u"true", Qt::CaseInsensitive) == 0;
}

class Lecteur {
public:
    explicit Lecteur(const QByteArray& xml) : m_xml(xml) {}

    std::optional<Modele> lire(QString* erreur) {
        Modele m;
        if (!m_xml.readNextStartElement() || m_xml.name() != u"etat") {
            echec(QStringLiteral("l'élément racine <etat> manque"));
        } else {
            lireEtat(m);
        }
        // Checked once, after the whole reading, so a partly filled Modele is never returned. A
        // fault of the layout takes precedence over one of the XML.
        if (!m_erreur.isEmpty() || m_xml.hasError()) {
            if (erreur)
                *erreur =
                    !m_erreur.isEmpty()
                        ? m_erreur
                        : QStringLiteral("ligne %1 : %2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
            return std::nullopt;
        }
        if (m.tables.isEmpty()) {
            if (erreur) *erreur = QStringLiteral("le modèle ne nomme aucune table");
            return std::nullopt;
        }
        return m;
    }

private:
    void echec(const QString& texte) {
        // Only the first fault is kept, as later ones may just follow from it. The line number is
        // where the reader stands at the call, so call this before moving on.
        if (m_erreur.isEmpty()) m_erreur = QStringLiteral("ligne %1 : %2").arg(m_xml.lineNumber()).arg(texte);
    }

    QString attribut(const char* nom) const {
        return m_xml.attributes().value(QLatin1String(nom)).toString();
    }

    double nombre(const char* nom, double defaut = 0) {
        const QString t = attribut(nom).trimmed();
        // A missing attribute and an empty one are treated alike and give the default; only a text
        // that is there and is not a number is a fault.
        if (t.isEmpty()) return defaut;
        bool ok = false;
        // Both decimal signs are accepted: "12,5" and "12.5" give the same value.
        const double v = QString(t).replace(u',', u'.').toDouble(&ok);
        if (!ok) echec(QStringLiteral("valeur « %1 » de l'attribut %2 illisible").arg(t, QLatin1String(nom)));
        return ok ? v : defaut;
    }

    void lireEtat(Modele& m) {
        m.nom = attribut("nom");
        if (!attribut("papier").isEmpty()) m.papier = attribut("papier");
        m.orientation = attribut("orientation").compare(u"paysage", Qt::CaseInsensitive) == 0
                            ? Orientation::Paysage
                            : Orientation::Portrait;
        const QStringList marges = attribut("marges").split(u' ', Qt::SkipEmptyParts);
        if (!marges.isEmpty()) {
            if (marges.size() != 4) echec(QStringLiteral("marges : quatre longueurs attendues"));
            // The order is left, top, right, bottom: "20 15 10 12" gives a left margin of 20 and a
            // bottom one of 12. The array starts from the present margins, so an unset slot never
            // holds a stray value.
            double v[4] = {m.margeGauche, m.margeHaute, m.margeDroite, m.margeBasse};
            for (int i = 0; i < 4 && i < marges.size(); ++i) {
                bool ok = false;
                v[i] = QString(marges[i]).replace(u',', u'.').toDouble(&ok);
                if (!ok) echec(QStringLiteral("marges illisibles"));
            }
            m.margeGauche = v[0];
            m.margeHaute = v[1];
            m.margeDroite = v[2];
            m.margeBasse = v[3];
        }
        // Must be settled before the bands are read, since lireBande takes this font as the base
        // for each text's own.
        if (!attribut("police").isEmpty()) m.police = policeDepuisTexte(attribut("police"), m.police);
        m.refuserSansDonnees = attribut("sansDonnees").compare(u"refuser", Qt::CaseInsensitive) == 0;

        while (m_erreur.isEmpty() && m_xml.readNextStartElement()) {
            // A view into the reader, good only until it moves on; the branches compare it before
            // they read further.
            const auto n = m_xml.name();
            if (n == u"table") {
                lireTable(m);
            } else if (n == u"formule") {
                m.formules.append({attribut("nom"), attribut("defaut")});
                m_xml.skipCurrentElement();
            } else if (n == u"calcul") {
                lireCalcul(m);
            } else if (n == u"somme") {
                Somme s{attribut("nom"), attribut("champ"), vrai(attribut("compte")),
                        attribut("niveau").compare(u"groupe", Qt::CaseInsensitive) == 0};
                // A sum that only counts rows needs no field, any other does.
                if (s.nom.isEmpty() || (s.champ.isEmpty() && !s.compte))
                    echec(QStringLiteral("somme sans nom ou sans champ"));
                m.sommes.append(s);
                m_xml.skipCurrentElement();
            } else if (n == u"groupe") {
                // The layout holds a single grouping field: a second <groupe> would replace the
                // first.
                m.champGroupe = attribut("champ");
                m_xml.skipCurrentElement();
            } else if (Bande* b = bande(m, n)) {
                lireBande(m, *b);
            } else {
                echec(QStringLiteral("élément <%1> inconnu").arg(n.toString()));
            }
        }
    }

    static Bande* bande(Modele& m, QStringView n) {
        if (n == u"enteteEtat") return &m.enteteEtat;
        if (n == u"entetePage") return &m.entetePage;
        if (n == u"enteteGroupe") return &m.enteteGroupe;
        if (n == u"detail") return &m.detail;
        if (n == u"piedGroupe") return &m.piedGroupe;
        if (n == u"piedEtat") return &m.piedEtat;
        if (n == u"piedPage") return &m.piedPage;
        return nullptr;
    }

    void lireTable(Modele& m) {
        Table t;
        t.nom = attribut("nom");
        if (t.nom.isEmpty()) echec(QStringLiteral("table sans nom"));
        // A suffix such as " desc" stays in the name here; BaseEtat::ouvrirLecture interprets it
        // when it builds the ORDER BY.
        for (const QString& c : attribut("tri").split(u';', Qt::SkipEmptyParts))
            t.tri << c.trimmed();
        t.triParametre = attribut("triParametre");
        while (m_erreur.isEmpty() && m_xml.readNextStartElement()) {
            if (m_xml.name() != u"filtre") {
                echec(QStringLiteral("élément <%1> inconnu dans <table>").arg(m_xml.name().toString()));
                return;
            }
            Filtre f;
            f.champ = attribut("champ");
            f.parametre = attribut("parametre");
            if (!attribut("operateur").isEmpty()) f.operateur = attribut("operateur");
            f.facultatif = vrai(attribut("facultatif"));
            // Keep this list closed: ouvrirLecture puts the operator into the SQL statement as it
            // stands.
            static const QStringList operateurs{"=", "<>", "<", "<=", ">", ">="};
            if (f.champ.isEmpty() || f.parametre.isEmpty() || !operateurs.contains(f.operateur))
                echec(QStringLiteral("filtre incomplet"));
            t.filtres.append(f);
            m_xml.skipCurrentElement();
        }
        m.tables.append(t);
    }

    void lireCalcul(Modele& m) {
        Calcul c;
        c.nom = attribut("nom");
        // "A - B + C": each term with its sign.
        QString expression = attribut("expression").trimmed();
        // Sign of the term being gathered. "A - B + C" gives "+A", "-B" and "+C".
        QChar signe = u'+';
        QString courant;
        auto terminer = [&] {
            const QString champ = courant.trimmed();
            // An empty term is a fault, which rules out "A - - B", a sign at the end and also a
            // leading one: "-A" is refused. A field name holding a hyphen cannot be used, as it
            // would be split in two.
            if (champ.isEmpty()) {
                echec(QStringLiteral("calcul « %1 » illisible").arg(c.nom));
                return;
            }
            c.termes << QString(signe) + champ;
            courant.clear();
        };
        for (QChar ch : expression) {
            if (ch == u'+' || ch == u'-') {
                terminer();
                // Set after terminer, because the term just closed still needs the sign that came
                // before it.
                signe = ch;
            } else {
                courant += ch;
            }
        }
        // No sign follows the last term, so it is closed here; an empty expression is also caught
        // at this point.
        terminer();
        m.calculs.append(c);
        m_xml.skipCurrentElement();
    }

    void lireBande(const Modele& m, Bande& b) {
        // The element's presence is what counts, even when it has no height and no content.
        b.presente = true;
        b.hauteur = nombre("hauteur");
        b.sautPageAvant = vrai(attribut("sautPageAvant"));
        b.sautPageApres = vrai(attribut("sautPageApres"));
        b.visible = attribut("visible");
        while (m_erreur.isEmpty() && m_xml.readNextStartElement()) {
            Element e;
            const auto n = m_xml.name();
            e.visible = attribut("visible");
            // Attributes belong to the current start tag, so they must all be read before
            // readElementText or skipCurrentElement moves the reader past it.
            e.epaisseur = nombre("epaisseur", 0.2);
            if (!attribut("fond").isEmpty()) {
                const QColor c = QColor::fromString(attribut("fond"));
                if (!c.isValid()) echec(QStringLiteral("couleur « %1 » illisible").arg(attribut("fond")));
                e.fond = c;
            }
            if (n == u"texte") {
                e.sorte = Element::Sorte::Texte;
                e.zone = QRectF(nombre("x"), nombre("y"), nombre("l"), nombre("h"));
                e.police = policeDepuisTexte(attribut("police"), m.police);
                const QString a = attribut("align");
                // Compared with exact case; anything but these two words gives left alignment
                // without a fault.
                e.alignement = a == u"droite"   ? Alignement::Droite
                               : a == u"centre" ? Alignement::Centre
                                                : Alignement::Gauche;
                e.encadre = vrai(attribut("cadre"));
                // Also consumes the end tag, hence no skip in this branch. An element nested in
                // the text becomes an XML error, which lire reports.
                e.modele = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            } else if (n == u"ligne") {
                e.sorte = Element::Sorte::Ligne;
                const double x1 = nombre("x1"), y1 = nombre("y1");
                // A missing end coordinate repeats the start: x1=10, y1=5 and x2=60 alone draw a
                // horizontal line. The rectangle only carries the two end points, so its width or
                // height may be zero or negative.
                e.zone = QRectF(QPointF(x1, y1), QPointF(nombre("x2", x1), nombre("y2", y1)));
                m_xml.skipCurrentElement();
            } else if (n == u"cadre") {
                e.sorte = Element::Sorte::Cadre;
                e.zone = QRectF(nombre("x"), nombre("y"), nombre("l"), nombre("h"));
                m_xml.skipCurrentElement();
            } else {
                echec(QStringLiteral("élément <%1> inconnu dans une bande").arg(n.toString()));
                return;
            }
            b.elements.append(e);
        }
    }

    QXmlStreamReader m_xml;
    QString m_erreur;
};

} // namespace

std::optional<Modele> lireModeleTexte(const QByteArray& xml, QString* erreur) {
    return Lecteur(xml).lire(erreur);
}

std::optional<Modele> lireModele(const QString& chemin, QString* erreur) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erreur) *erreur = f.errorString();
        return std::nullopt;
    }
    return lireModeleTexte(f.readAll(), erreur);
}

Police policeDepuisTexte(const QString& texte, const Police& base) {
    // Starts from the base, so whatever the text leaves out is inherited: ",8" changes the size
    // alone.
    Police p = base;
    const QStringList parts = texte.split(u',');
    if (!parts.value(0).trimmed().isEmpty()) p.famille = parts[0].trimmed();
    bool ok = false;
    const double taille = parts.value(1).trimmed().toDouble(&ok);
    // A size that is missing, unreadable or not positive keeps the base's. It takes a point for
    // decimals, since the comma separates the parts.
    if (ok && taille > 0) p.taille = taille;
    // The words apply in order: "normal" cancels bold and italic inherited from the base or given
    // before it, and "normal,gras" leaves bold only. Unknown words are ignored.
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString mot = parts[i].trimmed();
        if (mot == u"gras")
            p.gras = true;
        else if (mot == u"italique")
            p.italique = true;
        else if (mot == u"normal")
            p.gras = p.italique = false;
    }
    return p;
}

QSizeF taillePapier(const QString& papier) {
    // Sizes are width then height in millimetres, upright; the orientation is not considered here.
    // Case and outer spaces do not matter, and an unknown or empty name gives the A4 size.
    const QString p = papier.trimmed().toUpper();
    if (p == u"A5") return {148, 210};
    if (p == u"A3") return {297, 420};
    if (p == u"LETTER") return {215.9, 279.4};
    if (p == u"LEGAL") return {215.9, 355.6};
    return {210, 297};
}

} // namespace etats
