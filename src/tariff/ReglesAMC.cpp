#include "tariff/ReglesAMC.h"

#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

#include <QStringList>

namespace {

using dialogues::Icone;

bool RegimeAdmis(const QString& regimes, const QString& cle) {
    if (cle.isEmpty() || regimes.isEmpty()) return true;
    return regimes.contains(cle) != regimes.startsWith(u'-');
}

// The rules of one base in code order; false when the table cannot be read
// (after its message) or holds no rule.
bool ChargerBase(const db::Base& base, bool propres, dialogues::Dialogues& ihm, QList<LigneRegleAMC>& liste,
                 const QString& cle, bool marquer) {
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(base, QStringLiteral("AMC_Liste_REGLES"), rs);
    if (e.echec()) {
        ihm.information(QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                        propres ? QStringLiteral("Lecture des règles de calcul AMC saisies par le PS")
                                : QStringLiteral("Lecture des règles de calcul AMC du dictionnaire"),
                        Icone::Exclamation);
        return false;
    }
    // An empty table adds nothing and says nothing.
    if (rs.premier().echec() || !rs.courant()) return false;
    for (; rs.courant(); rs.suivant()) {
        if (!RegimeAdmis(rs.champ(QStringLiteral("Regimes")).texte().trimmed(), cle)) continue;
        const QString libelle = rs.champ(QStringLiteral("Libelle Regle")).texte();
        liste.append({(propres && marquer ? QStringLiteral("(*) ") : QString()) + libelle,
                      static_cast<std::int32_t>(rs.champ(QStringLiteral("Code Regle")).entier())});
    }
    return true;
}

// The items of a list cut at `separateur`, trimmed, the empty ones dropped.
QStringList Elements(const QString& liste, QChar separateur) {
    QStringList elements;
    for (const QString& e : liste.split(separateur)) {
        const QString t = e.trimmed();
        if (!t.isEmpty()) elements << t;
    }
    return elements;
}

// An item's leading number as the old Val read it, written with at least
// `chiffres` digits after its sign ("5" gives 05, "-5" gives -05).
QString NombreDeLElement(const QString& element, int chiffres) {
    const std::int64_t n = ValEntier(element);
    const QString absolu = QString::number(n < 0 ? -n : n).rightJustified(chiffres, u'0');
    return n < 0 ? u'-' + absolu : absolu;
}

} // namespace

bool ChargeListeReglesAMC(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                          QList<LigneRegleAMC>& liste, std::int16_t regime, std::int16_t sources,
                          bool marquer) {
    const QString cle =
        regime >= 0 ? u'@' + QString::number(regime).rightJustified(2, u'0') + u'@' : QString();
    bool ok = true;
    if (sources & kReglesDictionnaire)
        ok = ChargerBase(bases.BaseDico, false, ihm, liste, cle, marquer) && ok;
    if (sources & kReglesPropres) ok = ChargerBase(bases.BaseGroupe, true, ihm, liste, cle, marquer) && ok;
    return ok;
}

bool RequeteVide(const db::Base& groupe, const QString& sql, const QList<db::Valeur>& parametres) {
    db::Recordset rs;
    if (groupe.ouvrirRequete(sql, parametres, rs).echec()) return true;
    return !rs.courant();
}

bool SupprimeRegleAMC(const db::Base& groupe, dialogues::Dialogues& ihm, std::int16_t code) {
    if (code < kPremiereRegleAMCPropre) return false;
    const QString liens = QStringLiteral("FROM AMC_Organismes WHERE [Code Regle] = ? OR [Code Regle2] = ?");
    bool avecLiens = true;
    if (!RequeteVide(groupe, QStringLiteral("SELECT * ") + liens, {code, code})) {
        const dialogues::Reponse r = ihm.message(
            {QStringLiteral(
                 "La règle est reliée à certains N° d'organismes.\r\nSupprimer également les liaisons ?"),
             QStringLiteral("Suppression de la règle N° %1").arg(code), Icone::Question,
             dialogues::Boutons::OuiNonAnnuler});
        if (r == dialogues::Reponse::Annuler) return false;
        avecLiens = r == dialogues::Reponse::Oui;
    }
    QStringList ordres{QStringLiteral("DELETE FROM AMC_Liste_REGLES WHERE [Code Regle] = ?"),
                       QStringLiteral("DELETE FROM AMC_REGLES WHERE [Code Regle] = ?")};
    if (avecLiens) ordres << QStringLiteral("DELETE ") + liens;
    for (const QString& sql : ordres) {
        const QList<db::Valeur> valeurs =
            sql.contains(QStringLiteral("Regle2")) ? QList<db::Valeur>{code, code} : QList<db::Valeur>{code};
        if (const db::Erreur e = groupe.executer(sql, valeurs); e.echec()) {
            ihm.information(QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                            QStringLiteral("Erreur"), Icone::Exclamation);
            return false;
        }
    }
    return true;
}

QString AjouteElementListe(const QString& liste, const QString& valeur) {
    QString l = liste.trimmed();
    qsizetype debut = 0;
    qsizetype fin = l.size();
    while (debut < fin && (l.at(debut) == u' ' || l.at(debut) == u','))
        ++debut;
    while (fin > debut && (l.at(fin - 1) == u' ' || l.at(fin - 1) == u','))
        --fin;
    l = l.mid(debut, fin - debut);
    if (l.isEmpty()) return valeur.trimmed();
    if ((u',' + l + u',').contains(u',' + valeur + u',')) return l;
    return l + u',' + valeur;
}

QString ListeArobaseVersVirgules(const QString& liste, bool nombres) {
    QStringList elements = Elements(liste, u'@');
    if (nombres)
        for (QString& e : elements)
            e = NombreDeLElement(e, 1);
    return elements.join(u',');
}

QString ListeVirgulesVersArobase(const QString& liste, bool nombres) {
    QStringList elements = Elements(liste, u',');
    if (elements.isEmpty()) return {};
    if (nombres)
        for (QString& e : elements)
            e = NombreDeLElement(e, 2);
    return u'@' + elements.join(u'@') + u'@';
}

QString FormatIdentificationMutuelle(const QString& identifiant, bool completerParBlancs) {
    const QString s = MajusculesSansAccents(identifiant).trimmed();
    if (s == u"M" || s == u"R") return completerParBlancs ? s.rightJustified(10, u' ') : s;
    return s.size() > 10 ? s.right(10) : s.rightJustified(10, u'0');
}
