/*
 * Lays a report out band by band. composerEnFlux pulls the rows one at a time, adds them to the
 * running sums and asks Mise to place the bands; Mise keeps the vertical position, opens and
 * closes pages and turns each visible element into an Objet. Both work on one Evaluation, which
 * gives texts and visibility conditions their values, so its row, sums and page number must be
 * right before a band is placed. Unknown names and formats do not stop the layout: they gather in
 * that Evaluation and make the whole call fail at the end.
 */
#include "platform/report/Composition.h"

#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/Moteur.h"

#include <QSet>
#include <utility>

namespace etats {

// The folded names are rebuilt only when their number differs from that of champs, so the fields
// must be settled before the first look-up: a rename at the same count would go unseen. When two
// names fold alike, the first one wins.
int Jeu::indice(const QString& nom) const {
    if (m_replies.size() != champs.size()) {
        m_replies.clear();
        for (const QString& c : champs)
            m_replies << db::nomReplie(c);
    }
    const QString replie = db::nomReplie(nom);
    for (qsizetype i = 0; i < m_replies.size(); ++i)
        if (m_replies[i] == replie) return static_cast<int>(i);
    return -1;
}

QString valeurFormule(const QString& texte) {
    const QString t = texte.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one. The
    // text "dit ""oui""" gives dit "oui".
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t;
}

namespace {

// Stands for the page count until the last page is known.
const QString kMarquePages = QString(QChar(0xE000));

// A date equal to DateZero counts as no date, just as an invalid one does: it prints as nothing
// and makes a visibility condition false.
bool estDateVide(const QDateTime& d) {
    return !d.isValid() || d.date() == DateZero().date();
}

QString formatDate(const db::Valeur& v) {
    if (v.sorte() == db::Valeur::Sorte::Date) {
        const QDateTime d = v.date();
        return estDateVide(d) ? QString() : d.date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    const QString t = v.texte().trimmed();
    // Only the leading characters are read, so whatever follows the date, such as a time, is
    // dropped: "20240305" becomes 05/03/2024. A text that fits neither format comes back as it is,
    // trimmed.
    for (const auto& [format, taille] :
         {std::pair{FormatDate::Iso, 10}, std::pair{FormatDate::AAAAMMJJ, 8}}) {
        const QDate d = LireDateAuFormat(t.left(taille), format);
        if (d.isValid()) return d == DateZero().date() ? QString() : d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return t;
}

// Gives names, formats and conditions their values for one composition. It owns neither the inputs
// nor the row: `ligne` points into the buffers of composerEnFlux, and is null for a report without
// rows, whose first-table fields are then Null.
struct Evaluation {
    explicit Evaluation(const EntreesComposition& entrees) : e(entrees) {}

    const EntreesComposition& e;
    const QList<db::Valeur>* ligne = nullptr;
    QHash<QString, Montant> sommes; // folded name -> sum
    QHash<QString, qint64> comptes; // folded name -> count
    int page = 0;
    // A set, so that a wrong name met again on every row is reported once.
    QSet<QString> erreurs;

    const Modele& m() const { return *e.modele; }

    // Names folded once for the whole report, not at every value of every row.
    QHash<QString, QString> replis;
    QString replie(const QString& nom) {
        auto it = replis.constFind(nom);
        if (it == replis.cend()) it = replis.insert(nom, db::nomReplie(nom));
        return *it;
    }

    // Looks a name up in a fixed order: "@" formulas, "#" special values, calculations, sums,
    // fields of the first table, then "table.field" of the others. A calculation or a sum
    // therefore hides a field of the same name. nullopt means the name is unknown, and the reason
    // is already in `erreurs`.
    std::optional<db::Valeur> valeur(const QString& nomBrut) {
        const QString nom = nomBrut.trimmed();
        if (nom.startsWith(u'@')) {
            const QString f = nom.mid(1);
            // The program's text for a formula comes before the layout's default, which serves
            // only when the program set none.
            const auto it = e.formules.constFind(db::nomReplie(f));
            if (it != e.formules.cend()) return db::Valeur(valeurFormule(*it));
            for (const Formule& d : m().formules)
                if (replie(d.nom) == replie(f)) return db::Valeur(valeurFormule(d.defaut));
            erreurs.insert(QStringLiteral("la formule « %1 » est inconnue du modèle").arg(f));
            return std::nullopt;
        }
        if (nom.startsWith(u'#')) {
            const QString s = nom.mid(1);
            if (s == u"Page") return db::Valeur(page);
            if (s == u"Pages") return e.nombrePages ? db::Valeur(*e.nombrePages) : db::Valeur(kMarquePages);
            if (s == u"DateImpression") return db::Valeur(e.dateImpression);
            erreurs.insert(QStringLiteral("la valeur spéciale « %1 » est inconnue").arg(s));
            return std::nullopt;
        }
        const QString nomCherche = replie(nom);
        for (const Calcul& c : m().calculs) {
            if (replie(c.nom) != nomCherche) continue;
            Montant total;
            for (const QString& terme : c.termes) {
                // The first character of a term is its sign and is always cut off: "-" subtracts,
                // anything else adds. The terms "+Prix" and "-Remise" with 100 and 15 give 85. A
                // term may itself name a calculation or a sum, and one unknown term makes the
                // whole calculation unknown.
                const auto v = valeur(terme.mid(1));
                if (!v) return std::nullopt;
                if (terme.startsWith(u'-'))
                    total -= v->montant();
                else
                    total += v->montant();
            }
            return db::Valeur(total);
        }
        for (const Somme& s : m().sommes) {
            if (replie(s.nom) != nomCherche) continue;
            const QString cle = replie(s.nom);
            // A sum that has received no row yet, or was just reset, has no entry and reads as
            // zero.
            if (s.compte) return db::Valeur(comptes.value(cle));
            return db::Valeur(sommes.value(cle));
        }
        const int i = e.principal.indice(nom);
        if (i >= 0) return ligne ? ligne->value(i) : db::Valeur();
        const qsizetype point = nom.indexOf(u'.');
        if (point > 0) {
            const QString table = nom.left(point), champ = nom.mid(point + 1);
            // tables[0] is the first table, held in `principal`, so tables[t] goes with autres[t -
            // 1]. Only the first row of such a table is read; with no rows its known fields are
            // Null, while an unknown field falls through to the error below.
            for (qsizetype t = 1; t < m().tables.size() && t - 1 < e.autres.size(); ++t) {
                if (replie(m().tables[t].nom) != replie(table)) continue;
                const Jeu& j = e.autres[t - 1];
                const int c = j.indice(champ);
                if (c < 0) break;
                return j.lignes.isEmpty() ? db::Valeur() : j.lignes.first().value(c);
            }
        }
        erreurs.insert(QStringLiteral("le champ « %1 » est inconnu").arg(nom));
        return std::nullopt;
    }

    QString formater(const db::Valeur& v, const QString& format) {
        using S = db::Valeur::Sorte;
        const QString f = format.trimmed();
        if (f.isEmpty()) {
            switch (v.sorte()) {
            case S::Monnaie:
                return FormatMontantGroupe(v.montant());
            case S::Date:
                return formatDate(v);
            case S::OuiNon:
                return v.oui() ? QStringLiteral("Oui") : QStringLiteral("Non");
            case S::Decimal:
                // A coefficient or a rate as the screens write it: "1,5".
                return v.taux().texte();
            default:
                return v.texte();
            }
        }
        // The named formats for amounts, dates and whole numbers leave a Null value blank instead
        // of printing a zero.
        if (f == u"montant") return v.estNul() ? QString() : FormatMontantGroupe(v.montant());
        if (f == u"montant0") return v.estNul() ? QString() : FormatMontant2(v.montant());
        if (f == u"date") return v.estNul() ? QString() : formatDate(v);
        if (f == u"entier") return v.estNul() ? QString() : QString::number(v.entier());
        if (f.startsWith(u"choix(") && f.endsWith(u')')) {
            const QString cle = v.texte().trimmed();
            // The 7 characters taken off are "choix(" and the closing parenthesis. With
            // "choix(1=Payé;0=Dû)" the value 1 prints "Payé"; a value that has no pair prints as
            // itself. Each pair is cut at its first "=", so a label may contain others.
            for (const QString& paire : f.mid(6, f.size() - 7).split(u';')) {
                const qsizetype egal = paire.indexOf(u'=');
                if (egal > 0 && paire.left(egal).trimmed() == cle) return paire.mid(egal + 1);
            }
            return cle;
        }
        erreurs.insert(QStringLiteral("le format « %1 » est inconnu").arg(f));
        return v.texte();
    }

    // The text of a model, and the value of its one field when it holds
    // nothing else.
    QString developper(const QString& modele, db::Valeur* seule = nullptr) {
        // Copies the text and replaces each {name} or {name:format}. The name ends at the first
        // colon, so a format may hold colons itself, but not a closing brace.
        QString r;
        qsizetype i = 0;
        int jetons = 0;
        bool texteLibre = false;
        db::Valeur derniere;
        while (i < modele.size()) {
            const qsizetype ouvre = modele.indexOf(u'{', i);
            if (ouvre < 0) {
                r += modele.mid(i);
                texteLibre = texteLibre || !modele.mid(i).trimmed().isEmpty();
                break;
            }
            const qsizetype ferme = modele.indexOf(u'}', ouvre);
            if (ferme < 0) {
                // The rest is kept as written, from the end of the last token, and the error
                // recorded makes the composition fail.
                erreurs.insert(QStringLiteral("accolade non fermée dans « %1 »").arg(modele));
                r += modele.mid(i);
                break;
            }
            if (!modele.mid(i, ouvre - i).trimmed().isEmpty()) texteLibre = true;
            r += modele.mid(i, ouvre - i);
            const QString jeton = modele.mid(ouvre + 1, ferme - ouvre - 1);
            const qsizetype deuxPoints = jeton.indexOf(u':');
            const QString nom = deuxPoints < 0 ? jeton : jeton.left(deuxPoints);
            const QString format = deuxPoints < 0 ? QString() : jeton.mid(deuxPoints + 1);
            if (const auto v = valeur(nom)) {
                r += formater(*v, format);
                derniere = *v;
            }
            ++jetons;
            i = ferme + 1;
        }
        // Blanks around the field do not count as text: " {Total:montant} " still hands back the
        // amount itself, while "Total : {Total:montant}" hands back Null.
        if (seule) *seule = (jetons == 1 && !texteLibre) ? derniere : db::Valeur();
        return r;
    }

    bool condition(const QString& texte) {
        const QString c = texte.trimmed();
        if (c.isEmpty()) return true;
        // A leading "!" negates a plain test only; with an "=" in the text, the comparison below
        // decides.
        if (c.startsWith(u'!') && !c.contains(u'=')) return !condition(c.mid(1));
        const qsizetype different = c.indexOf(QStringLiteral("!="));
        const qsizetype egal = c.indexOf(u'=');
        if (egal > 0) {
            // In "Type!=A" the "!=" starts just before the first "=", which marks an inequality.
            // In "Type=A!=B" it comes later and belongs to the expected text "A!=B".
            const bool negation = different >= 0 && different < egal;
            const QString nom = c.left(negation ? different : egal);
            const QString attendu = c.mid(egal + 1).trimmed();
            const auto v = valeur(nom);
            // The comparison is made on the text the default format prints, so a yes/no field is
            // tested with "Oui" or "Non" and a date as dd/MM/yyyy. The case of letters matters.
            const bool pareil = v && formater(*v, {}).trimmed() == attendu;
            return negation ? !pareil : pareil;
        }
        const auto v = valeur(c);
        if (!v) return false;
        using S = db::Valeur::Sorte;
        switch (v->sorte()) {
        case S::Null:
            return false;
        case S::OuiNon:
            return v->oui();
        case S::Entier:
        case S::Reel:
            return v->reel() != 0;
        case S::Monnaie:
            return !v->montant().estNul();
        case S::Date:
            return !estDateVide(v->date());
        default:
            return !v->texte().trimmed().isEmpty();
        }
    }

    // Adds the current row to the sums of one scope, per group or whole report. composerEnFlux
    // calls it once for each scope, so every sum takes a row exactly once.
    void cumuler(bool groupe) {
        for (const Somme& s : m().sommes) {
            if (s.parGroupe != groupe) continue;
            const QString cle = db::nomReplie(s.nom);
            if (s.compte) {
                // A count needs no field: each row adds one, whatever it holds.
                comptes[cle] += 1;
                continue;
            }
            const int i = e.principal.indice(s.champ);
            if (i < 0) {
                erreurs.insert(
                    QStringLiteral("le champ « %1 » de la somme « %2 » est inconnu").arg(s.champ, s.nom));
                continue;
            }
            sommes[cle] += ligne ? ligne->value(i).montant() : Montant();
        }
    }

    void remettreAZeroGroupe() {
        for (const Somme& s : m().sommes) {
            if (!s.parGroupe) continue;
            // Removing the entry is enough, since reading or adding to a missing one starts from
            // zero.
            sommes.remove(db::nomReplie(s.nom));
            comptes.remove(db::nomReplie(s.nom));
        }
    }
};

class Mise {
public:
    // `sortie`, when given, takes each page once finished: the document
    // then keeps none.
    Mise(const EntreesComposition& e, Evaluation& ev, std::function<void(Page&&)> sortie)
        : m_e(e), m_ev(ev), m_sortie(std::move(sortie)) {
        const Modele& m = *e.modele;
        const Orientation o = e.orientation.value_or(m.orientation);
        QSizeF t = taillePapier(m.papier);
        // The size of the paper is taken as upright and swapped for landscape: 210 x 297 becomes
        // 297 x 210.
        if (o == Orientation::Paysage) t.transpose();
        m_doc.nom = m.nom;
        m_doc.taille = t;
        m_doc.orientation = o;
        const auto marges = e.marges.value_or(
            std::array<double, 4>{m.margeGauche, m.margeDroite, m.margeHaute, m.margeBasse});
        m_gauche = marges[0];
        m_haut = marges[2];
        m_bas = marges[3];
        m_doc.margeGauche = m_gauche;
    }

    // The report header comes first on the first page, above the page header.
    void nouvellePage(const Bande* enteteEtat = nullptr) {
        // The old page gets its footer before the page number changes, and is handed out before
        // the new one is appended.
        terminerPage();
        donnerPage();
        m_doc.pages.append(Page{});
        m_ev.page = ++m_nombrePages;
        m_y = m_haut;
        // Cleared before the headers are placed, so that a break asked for by the report header
        // itself stays due and sends the next band to another page.
        m_sautEnAttente = false;
        // Passing true keeps `placer` from testing for room, which could call this method again
        // without end.
        if (enteteEtat) placer(*enteteEtat, true);
        placer(m_e.modele->entetePage, true);
        m_finEntete = m_y;
    }

    void terminerPage() {
        if (m_doc.pages.isEmpty()) return;
        const Bande& pied = m_e.modele->piedPage;
        if (!pied.presente || !m_ev.condition(pied.visible)) return;
        // The footer stands at the foot whatever the running position: on a height of 297 with a
        // bottom margin of 10 and a footer of 15 it starts at 272.
        poser(pied, m_doc.taille.height() - m_bas - pied.hauteur);
    }

    // Places a band at the running position, starting a new page when it
    // does not fit or when a page break is due.
    void placer(const Bande& b, bool entetePage = false) {
        if (!b.presente || !m_ev.condition(b.visible)) return;
        if (!entetePage) {
            // A page holding only its headers is not started, so neither a break before the band
            // nor a lack of room turns it. A band taller than the page is thus placed on a fresh
            // page and runs over, instead of producing empty pages.
            const bool pageEntamee = m_y > m_finEntete;
            if (m_sautEnAttente || (b.sautPageAvant && pageEntamee) ||
                (pageEntamee && m_y + b.hauteur > limite()))
                nouvellePage();
        }
        poser(b, m_y);
        m_y += b.hauteur;
        // The break waits for the next band, so a break after the last band leaves no blank page
        // behind.
        if (b.sautPageApres) m_sautEnAttente = true;
    }

    int nombrePages() const { return m_nombrePages; }

    // To be called once, after the last band: it closes the last page and moves the document out.
    // The page total replaces the mark in the pages still held; pages already handed out keep
    // theirs.
    Document&& resultat() {
        terminerPage();
        donnerPage();
        const QString total = QString::number(m_doc.pages.size());
        for (Page& p : m_doc.pages)
            for (Objet& o : p.objets)
                if (o.texte.contains(kMarquePages)) o.texte.replace(kMarquePages, total);
        return std::move(m_doc);
    }

private:
    void donnerPage() {
        if (!m_sortie || m_doc.pages.isEmpty()) return;
        m_sortie(std::move(m_doc.pages.last()));
        m_doc.pages.clear();
    }

    double limite() const {
        const Bande& pied = m_e.modele->piedPage;
        // The footer's room is kept even when its condition hides it, because that condition is
        // only evaluated once the page ends.
        return m_doc.taille.height() - m_bas - (pied.presente ? pied.hauteur : 0);
    }

    void poser(const Bande& b, double y) {
        Page& page = m_doc.pages.last();
        for (const Element& el : b.elements) {
            if (!m_ev.condition(el.visible)) continue;
            Objet o;
            o.sorte = el.sorte;
            o.zone = el.zone.translated(m_gauche, y);
            o.police = el.police;
            o.alignement = el.alignement;
            o.encadre = el.encadre;
            o.epaisseur = el.epaisseur;
            o.fond = el.fond;
            // Besides the text, this fills o.valeur with the raw value when the element shows a
            // single field.
            if (el.sorte == Element::Sorte::Texte) o.texte = m_ev.developper(el.modele, &o.valeur);
            page.objets.append(o);
        }
    }

    const EntreesComposition& m_e;
    Evaluation& m_ev;
    std::function<void(Page&&)> m_sortie;
    Document m_doc;
    int m_nombrePages = 0;
    double m_gauche = 0, m_haut = 0, m_bas = 0;
    double m_y = 0;
    // Where the headers of the current page end; a position beyond it means that the body has
    // begun.
    double m_finEntete = 0;
    bool m_sautEnAttente = false;
};

} // namespace

std::optional<Document> composerEnFlux(const EntreesComposition& e,
                                       const std::function<bool(QList<db::Valeur>&)>& ligneSuivante,
                                       const std::function<void(Page&&)>& page, QString* erreur) {
    const Modele& m = *e.modele;
    Evaluation ev(e);
    const int groupe = m.champGroupe.isEmpty() ? -1 : e.principal.indice(m.champGroupe);
    if (!m.champGroupe.isEmpty() && groupe < 0)
        ev.erreurs.insert(QStringLiteral("le champ de groupe « %1 » est inconnu").arg(m.champGroupe));

    Mise mise(e, ev, page);
    // The current row and the one before it (a group's footer shows the
    // last row of its group).
    QList<db::Valeur> lignes[2];
    // The two buffers take turns: row 0 goes to lignes[0], row 1 to lignes[1], row 2 over row 0.
    // The previous row is thus at hand without a copy.
    int courante = 0;
    int nombre = 0;
    while (ligneSuivante(lignes[courante])) {
        const QList<db::Valeur>& ligne = lignes[courante];
        const QList<db::Valeur>& precedente = lignes[1 - courante];
        ev.ligne = &ligne;
        // The report's header shows the first row.
        if (nombre == 0) mise.nouvellePage(&m.enteteEtat);
        const bool nouveauGroupe =
            groupe >= 0 && (nombre == 0 || !(ligne.value(groupe) == precedente.value(groupe)));
        if (nouveauGroupe && nombre > 0) {
            // The footer of the group that ends needs its last row and its sums, so it is placed
            // before the reset, and the new row is added only afterwards. With rows A 10, A 20, B
            // 5, the footer of A shows 30 and the sum of B starts at 5.
            ev.ligne = &precedente;
            mise.placer(m.piedGroupe);
            ev.remettreAZeroGroupe();
            ev.ligne = &ligne;
        }
        // Done before the detail is placed, so a running total printed there includes its own row.
        ev.cumuler(false);
        ev.cumuler(true);
        if (nouveauGroupe) mise.placer(m.enteteGroupe);
        mise.placer(m.detail);
        ++nombre;
        courante = 1 - courante;
    }
    if (nombre == 0) {
        if (m.refuserSansDonnees) {
            if (erreur) *erreur = QStringLiteral("Aucune donnée à imprimer.");
            return std::nullopt;
        }
        // An accepted empty report still gets its headers and the report footer, with Null fields
        // and zero sums.
        ev.ligne = nullptr;
        mise.nouvellePage(&m.enteteEtat);
    } else {
        // The last row read stays the current one for the last footers.
        ev.ligne = &lignes[1 - courante];
    }
    if (groupe >= 0 && nombre > 0) mise.placer(m.piedGroupe);
    mise.placer(m.piedEtat);
    const int pages = mise.nombrePages();
    Document doc = mise.resultat();
    doc.enregistrements = nombre;
    // Tested only after `resultat`, since the last page footer can still add errors. When pages
    // are handed out as they go, the receiver may already hold some of them when this fails.
    // Sorting gives the message a steady order, which a set does not have.
    if (!ev.erreurs.isEmpty()) {
        QStringList liste = ev.erreurs.values();
        liste.sort();
        if (erreur)
            *erreur = QStringLiteral("Modèle « %1 » : %2.").arg(m.nom, liste.join(QStringLiteral(" ; ")));
        return std::nullopt;
    }
    if (page) doc.pagesDonnees = pages;
    return doc;
}

std::optional<Document> composer(const EntreesComposition& e, QString* erreur) {
    qsizetype i = 0;
    const auto& lignes = e.principal.lignes;
    // Without a page receiver the document keeps its pages, so the page total can be filled in at
    // the end.
    return composerEnFlux(
        e,
        [&](QList<db::Valeur>& ligne) {
            if (i >= lignes.size()) return false;
            ligne = lignes[i++];
            return true;
        },
        {}, erreur);
}

} // namespace etats
