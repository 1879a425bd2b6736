#include "platform/dialogs/DialoguesFichier.h"

#include "platform/dialogs/FenetreAutonome.h"

#include <QFile>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <cstdio>

namespace dialogues {

namespace {

QString uneLigne(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    t.replace(u'\n', QStringLiteral("\\n"));
    t.replace(u'\r', QStringLiteral("\\n"));
    t.replace(u'\t', QStringLiteral("\\t"));
    return t;
}

bool estAnnulation(const QString& ligne) {
    return reponseDepuisLibelle(ligne) == Reponse::Annuler;
}

QString sansEsperluette(QString t) {
    t.remove(u'&');
    return t.trimmed();
}

// A person can press only a button, or choose only a menu entry, that is
// shown and enabled (a hidden one, its frame or tab hidden, included).
bool accessible(const QObject* o) {
    return o->property("visible").toBool() && o->property("enabled").toBool();
}

// The button or menu entry the action names: by objectName, else by
// caption. A button that can be pressed wins over one of the same caption
// that cannot.
QObject* boutonNomme(QObject& fenetre, const QString& action) {
    const auto enfants = fenetre.findChildren<QObject*>();
    // The first that can be pressed, else the first of all.
    const auto premier = [&enfants](const auto& convient) -> QObject* {
        QObject* trouve = nullptr;
        for (QObject* o : enfants)
            if (convient(o)) {
                if (accessible(o)) return o;
                if (!trouve) trouve = o;
            }
        return trouve;
    };
    if (QObject* o = premier([&action](const QObject* b) {
            return (b->inherits("QAbstractButton") || b->inherits("QAction")) && b->objectName() == action;
        }))
        return o;
    return premier([&action](const QObject* b) {
        return b->inherits("QAbstractButton") &&
               sansEsperluette(b->property("text").toString())
                       .compare(sansEsperluette(action), Qt::CaseInsensitive) == 0;
    });
}

void avertir(const QString& texte) {
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
}

} // namespace

DialoguesFichier::DialoguesFichier(const QString& cheminScript, const QString& cheminJournal)
    : m_journal(cheminJournal) {
    QFile f(cheminScript);
    if (!f.open(QIODevice::ReadOnly)) {
        // Every box then takes its cancel choice: the run still ends.
        avertir(QStringLiteral("Script de dialogues illisible : ") + cheminScript);
        return;
    }
    QString tout = QString::fromUtf8(f.readAll());
    tout.remove(u'\r');
    m_lignes = tout.split(u'\n');
    if (!m_lignes.isEmpty() && m_lignes.last().isEmpty()) m_lignes.removeLast();
}

std::optional<QString> DialoguesFichier::prochaineLigne() {
    if (m_suivante >= m_lignes.size()) return std::nullopt;
    return m_lignes[m_suivante++];
}

void DialoguesFichier::journaliser(Genre genre, const QString& titre, const QString& texte,
                                   const QString& reponse) {
    if (m_journal.isEmpty()) return;
    QFile f(m_journal);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        avertir(QStringLiteral("Journal de dialogues impossible à écrire : ") + m_journal);
        return;
    }
    const QString ligne =
        QStringList{nomGenre(genre), uneLigne(titre), uneLigne(texte), uneLigne(reponse)}.join(u'\t');
    f.write((ligne + u'\n').toUtf8());
}

Reponse DialoguesFichier::message(const Message& m) {
    Reponse r = choixAnnulation(m.boutons);
    if (auto ligne = prochaineLigne()) {
        const auto lue = reponseDepuisLibelle(*ligne);
        if (lue && reponsesPossibles(m.boutons).contains(*lue)) r = *lue;
    }
    journaliser(Genre::Message, m.titre, m.texte, libelle(r));
    return r;
}

std::optional<int> DialoguesFichier::question(const Question& q) {
    std::optional<int> i;
    if (auto ligne = prochaineLigne()) i = boutonNomme(q, *ligne);
    journaliser(Genre::Message, q.titre, q.texte, i ? q.boutons[*i] : kSansReponse);
    return i;
}

std::optional<QString> DialoguesFichier::valeur(Genre genre, const QString& titre, const QString& texte) {
    std::optional<QString> v = prochaineLigne();
    if (v && estAnnulation(*v)) v.reset();
    journaliser(genre, titre, texte, v.value_or(libelle(Reponse::Annuler)));
    return v;
}

std::optional<QString> DialoguesFichier::saisie(const QString& invite, const QString& titre, const QString&) {
    return valeur(Genre::Saisie, titre, invite);
}
std::optional<QString> DialoguesFichier::fichierAOuvrir(const ChoixFichier& c) {
    // Without a name, the journal tells the folder the choice starts in.
    return valeur(Genre::FichierAOuvrir, c.titre, c.nomInitial.isEmpty() ? c.dossierInitial : c.nomInitial);
}
std::optional<QString> DialoguesFichier::fichierAEnregistrer(const ChoixFichier& c) {
    return valeur(Genre::FichierAEnregistrer, c.titre, c.nomInitial);
}
std::optional<QString> DialoguesFichier::dossier(const QString& titre, const QString& dossierInitial) {
    return valeur(Genre::Dossier, titre, dossierInitial);
}
std::optional<QString> DialoguesFichier::imprimante(const QString& titre) {
    return valeur(Genre::Imprimante, titre, {});
}
std::optional<QString> DialoguesFichier::police(const QString& titre, const QString& actuelle) {
    return valeur(Genre::Police, titre, actuelle);
}
std::optional<QString> DialoguesFichier::couleur(const QString& titre, const QString& actuelle) {
    return valeur(Genre::Couleur, titre, actuelle);
}

// The window runs its own exec() (reached through the meta-object so this
// layer needs no widget header); the script acts once its loop has started.
int DialoguesFichier::fenetre(QObject& f) {
    QPointer<QObject> garde(&f);
    m_pile.append(garde);
    // Its own event loop runs one level above the caller's.
    m_niveaux.insert(&f, QThread::currentThread()->loopLevel() + 1);
    // A window that works and closes by itself takes no line of the script.
    if (!f.property(kFenetreAutonome).toBool())
        QTimer::singleShot(0, &f, [this, garde] { agirAuPremierPlan(garde.data()); });
    int code = 0;
    const bool modale = QMetaObject::invokeMethod(&f, "exec", Qt::DirectConnection, Q_RETURN_ARG(int, code));
    m_pile.removeAll(garde);
    m_pile.removeAll(QPointer<QObject>());
    m_niveaux.remove(&f);
    // The window under it may have waited for its first line.
    if (!m_pile.isEmpty() && m_enAttente.contains(m_pile.last())) {
        QPointer<QObject> dessous = m_pile.last();
        m_enAttente.removeAll(dessous);
        QTimer::singleShot(0, dessous.data(), [this, dessous] { agirAuPremierPlan(dessous.data()); });
    }
    if (!modale) {
        journaliser(Genre::Fenetre, f.property("windowTitle").toString(), f.objectName(),
                    QStringLiteral("fenêtre non modale"));
        return 0;
    }
    return code;
}

void DialoguesFichier::entreeAttendue(QObject& f) {
    if (m_pile.isEmpty() || m_pile.last() != &f) return;
    // Out of lines, work still going on is not closed under it; a window
    // whose work is done is closed as any other, so that the run ends.
    if (m_suivante >= m_lignes.size() && f.property(kFenetreOccupee).toBool()) return;
    agir(f);
}

void DialoguesFichier::agirAuPremierPlan(QObject* f) {
    // A busy window's line waits for the end of its work: the action that
    // started the work schedules the next line once it returns.
    if (!f || f->property(kFenetreOccupee).toBool()) return;
    // A window that loads while it is first shown (its list read with the
    // events let through) would take its line before its buttons can act,
    // and a close then would come before its own loop, which would wait
    // for ever: the line waits until the window's loop runs. The same for a
    // line met while the previous one's action still works.
    const auto niveau = m_niveaux.constFind(f);
    const int boucle = QThread::currentThread()->loopLevel();
    if ((!m_actions.isEmpty() && boucle <= m_actions.last()) ||
        (niveau != m_niveaux.cend() && boucle < *niveau)) {
        QPointer<QObject> garde(f);
        QTimer::singleShot(1, f, [this, garde] { agirAuPremierPlan(garde.data()); });
        return;
    }
    if (!m_pile.isEmpty() && m_pile.last() != f) {
        m_enAttente.append(QPointer<QObject>(f));
        return;
    }
    agir(*f);
}

void DialoguesFichier::agir(QObject& f) {
    struct Action {
        QList<int>& enCours;
        explicit Action(QList<int>& e) : enCours(e) { enCours.append(QThread::currentThread()->loopLevel()); }
        ~Action() { enCours.removeLast(); }
    } actionEnCours(m_actions);
    const QString titre = f.property("windowTitle").toString();
    const auto ligne = prochaineLigne();
    if (!ligne) {
        journaliser(Genre::Fenetre, titre, f.objectName(), libelle(Reponse::Annuler));
        QPointer<QObject> garde(&f);
        QMetaObject::invokeMethod(&f, "reject", Qt::DirectConnection);
        // A window whose cancel asks a question (answered by its cancel
        // choice, the script being out) may stay open: it is closed as
        // cancelled all the same, so that the run ends.
        if (garde && garde->property("visible").toBool())
            QMetaObject::invokeMethod(garde.data(), "done", Qt::DirectConnection, Q_ARG(int, 0));
        return;
    }
    QStringList parts = ligne->split(u'\t');
    // A value typed into a masked field (a holder code) never reaches the journal.
    QStringList notees = parts;
    for (QString& affectation : notees) {
        const qsizetype egal = affectation.indexOf(u'=');
        const QObject* enfant = egal > 0 ? f.findChild<QObject*>(affectation.left(egal)) : nullptr;
        if (enfant && enfant->property("echoMode").toInt() != 0)
            affectation = affectation.left(egal + 1) + QStringLiteral("****");
    }
    if (const QObject* touche = boutonNomme(f, notees.last().trimmed());
        touche && touche->property(kSaisieMasquee).toBool())
        notees.last() = QStringLiteral("****");
    journaliser(Genre::Fenetre, titre, f.objectName(), notees.join(u'\t'));
    const QString action = parts.takeLast().trimmed();
    for (const QString& affectation : parts) {
        const qsizetype egal = affectation.indexOf(u'=');
        QObject* enfant = egal > 0 ? f.findChild<QObject*>(affectation.left(egal)) : nullptr;
        QMetaProperty prop = enfant ? enfant->metaObject()->userProperty() : QMetaProperty();
        // A tab strip takes the index of the tab to bring forward, as a
        // person clicks it before pressing a button of that tab.
        if (!prop.isValid() && enfant && enfant->inherits("QTabWidget"))
            prop = enfant->metaObject()->property(enfant->metaObject()->indexOfProperty("currentIndex"));
        if (!prop.isValid() || !prop.write(enfant, QVariant(affectation.mid(egal + 1))))
            avertir(QStringLiteral("Affectation impossible dans %1 : %2").arg(f.objectName(), affectation));
    }
    QPointer<QObject> garde(&f);
    if (QObject* bouton = boutonNomme(f, action); bouton && !accessible(bouton)) {
        // What a person cannot press does nothing: the window stays as it is.
        avertir(QStringLiteral("Bouton masqué ou inactif dans %1 : %2").arg(f.objectName(), action));
    } else if (bouton) {
        QMetaObject::invokeMethod(bouton, bouton->inherits("QAction") ? "trigger" : "click",
                                  Qt::DirectConnection);
    } else if (reponseDepuisLibelle(action) == Reponse::OK) {
        QMetaObject::invokeMethod(&f, "accept", Qt::DirectConnection);
    } else {
        if (!estAnnulation(action))
            avertir(QStringLiteral("Bouton introuvable dans %1 : %2").arg(f.objectName(), action));
        QMetaObject::invokeMethod(&f, "reject", Qt::DirectConnection);
    }
    // Still open (a refused entry, a message shown): the next line acts.
    if (garde && garde->property("visible").toBool())
        QTimer::singleShot(0, garde.data(), [this, garde] { agirAuPremierPlan(garde.data()); });
}

} // namespace dialogues
