/*
 * Carries the logic of the shared dialogs without knowing their window classes. An opener puts its
 * request in the fields of `DialoguesCommuns`, has a window shown modally by name, and reads the
 * same fields once it has closed. The validation functions take the typed text while a window is
 * open, show their refusals through the dialog layer and write the answer back into those fields.
 * The fields outlive each window, so the load step has to run before the opener sets them, or
 * values of the previous use remain. The remaining functions build captions, printout lines and
 * help texts, or wait while events are handled.
 */
#include "common/DialoguesCommuns.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "foundation/Textes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QVariant>

#include <algorithm>

using dialogues::Boutons;
using dialogues::Icone;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

int ouvrir(DialoguesCommuns& communs, const QString& nom,
           const std::function<void(QObject&)>& preparer = {}) {
    // With no opener installed nothing is shown and the fields stay as the caller set them, so the
    // callers below then read back their own starting values.
    return communs.ouvrirFenetre ? communs.ouvrirFenetre(nom, preparer) : 0;
}
} // namespace

std::unique_ptr<QObject> CreerFenetre(ContexteExecution& ctx, const QString& nom) {
    return ctx.gestionnaires.creerFenetre(ctx, AppelGestionnaire(nom));
}

// The window belongs to this call and is destroyed on return, so whatever it has to hand back must
// already be in the shared fields or in the result code. `preparer` runs after construction and
// before display; it is not called when 0 is returned for want of a window or of a dialog layer.
int OuvrirFenetreCommune(ContexteExecution& ctx, const QString& nom,
                         const std::function<void(QObject&)>& preparer) {
    auto fenetre = CreerFenetre(ctx, nom);
    if (!fenetre || !ctx.dialogues) return 0;
    if (preparer) preparer(*fenetre);
    return ctx.ihm().fenetre(*fenetre);
}

// --- InfoMess -------------------------------------------------------------

QString TexteInfoMess(std::int32_t numero, const QString& message) {
    if (numero == 0) return message;
    // Negative numbers in their 32-bit two's-complement form; the last four
    // digits only, as the card-services codes have them.
    const QString hexa = QString::number(static_cast<std::uint32_t>(numero), 16).toUpper();
    // The zeros in front pad short codes and `right(4)` cuts long ones: 5 gives "00005", then
    // "0005"; -4095 gives "FFFFF001", then "F001".
    const QString quatre = (QStringLiteral("0000") + hexa).right(4);
    return QStringLiteral("Erreur N° ") + quatre + QStringLiteral("H") + kCrLf + message;
}

// A lookup function, when set, replaces the dictionary entirely: its nullopt becomes an empty help
// text and the table is not tried afterwards.
QString AideCodeErreur(const DialoguesCommuns& communs, const db::BasesOuvertes& bases, std::int32_t numero) {
    if (communs.rechercheAide) return communs.rechercheAide(numero).value_or(QString());
    // Every failure (no dictionary, no table, no row) gives a box without help.
    db::Recordset table;
    if (db::ouvrirSurCle(bases.BaseDico, QStringLiteral("CODE ERREUR"), table).echec() ||
        !db::trouverCle(table, {db::Valeur(numero)}))
        return {};
    return table.champ(QStringLiteral("Aide")).texte();
}

// All four fields are replaced together, so nothing of an earlier error can show beside the new
// one. The window's result code is dropped: this box has no answer to give.
void AfficherMessageErreur(DialoguesCommuns& communs, std::int32_t numero, const QString& message,
                           const QString& titre, const QString& aide) {
    communs.infoMess = ChampsInfoMess{numero, message, titre, aide};
    ouvrir(communs, QStringLiteral("InfoMess"));
}

// --- SaisieInfo -----------------------------------------------------------

void ChargerSaisieInfo(DialoguesCommuns& communs) {
    communs.saisieInfo = ChampsSaisieInfo{};
}

// Returns the field whatever closed the window, so a default entry set by the caller comes back if
// nothing overwrites it.
QString MontrerSaisieInfo(DialoguesCommuns& communs) {
    ouvrir(communs, QStringLiteral("SaisieInfo"));
    return communs.saisieInfo.sInfoSaisie;
}

// Digits-only is tested first and wins if both modes are set. In the alphanumeric mode the filter
// may answer with a different code from the one typed; that code is then turned back into a
// character, so the field can receive something other than the key pressed.
QChar FiltrerCaractereSaisieInfo(const ChampsSaisieInfo& champs, QChar c) {
    // The key filters work on the Windows-1252 code of the typed character,
    // as the old key events gave it; a character the code page lacks has
    // no code and passes only where nothing is refused.
    const unsigned char code = cp1252::octet(c);
    if (champs.bChiffresSeulement)
        return code != 0 && FiltreSaisieNumerique(code, champs.bAutoriserDecimales) != 0 ? c : QChar();
    if (champs.bChiffreOuMajuscule) {
        // A character outside the code page cannot be judged by the filter, so only the strict
        // setting refuses it.
        if (code == 0) return champs.bStric ? QChar() : c;
        const std::int16_t f = FiltreSaisieAlphanumerique(code, champs.bAutoriserEspaces, champs.bStric);
        if (f == 0) return QChar();
        return f == code ? c : cp1252::caractere(static_cast<unsigned char>(f));
    }
    return c;
}

bool ValiderSaisieInfo(DialoguesCommuns& communs, dialogues::Dialogues& ihm, const QString& texte) {
    auto& champs = communs.saisieInfo;
    champs.sInfoSaisie = texte;
    if (texte.trimmed().isEmpty()) {
        ihm.message({QStringLiteral("Vous n'avez saisi aucune information."), champs.sTitreFen,
                     Icone::Exclamation, Boutons::OK, 0});
        return false;
    }
    // What the keys let through, checked again on the whole text: a paste
    // or a script skips them.
    const QString t = texte.trimmed();
    // A maximum of 0 means no limit. The length is taken on the trimmed text, so spaces around the
    // entry do not count, although the stored entry keeps them.
    if (champs.iNbCaracteresMaxi > 0 && t.size() > champs.iNbCaracteresMaxi) {
        ihm.message({QStringLiteral("La saisie ne doit pas dépasser ") +
                         QString::number(champs.iNbCaracteresMaxi) + QStringLiteral(" caractères."),
                     champs.sTitreFen, Icone::Exclamation, Boutons::OK, 0});
        return false;
    }
    // Runs each character through the same filter as the keys, so both checks agree on whether
    // decimals are allowed. Inner spaces are tested too, since only the ends were trimmed.
    if (champs.bChiffresSeulement && std::any_of(t.cbegin(), t.cend(), [&champs](QChar c) {
            return FiltrerCaractereSaisieInfo(champs, c).isNull();
        })) {
        ihm.message({QStringLiteral("Seuls des chiffres peuvent être saisis."), champs.sTitreFen,
                     Icone::Exclamation, Boutons::OK, 0});
        return false;
    }
    return true;
}

// --- AfficheInfos ---------------------------------------------------------

void ChargerAfficheInfos(DialoguesCommuns& communs) {
    communs.afficheInfos = ChampsAfficheInfos{};
}

void MontrerAfficheInfos(DialoguesCommuns& communs) {
    ouvrir(communs, QStringLiteral("AfficheInfos"));
}

// An empty text gives no lines at all, not even the caption. Otherwise "a", CR LF, "b" under a
// caption gives seven lines: the caption, three empty ones, "a", "b" and a last empty one. A lone
// LF does not start a new line here.
QStringList LignesImpressionInfos(const QString& titre, const QString& texte) {
    if (texte.isEmpty()) return {};
    // The caption on line 1, then the printer's position goes back to the
    // top and two CR LF lines advance it by two each: the text begins on
    // line 5.
    QStringList lignes{titre, QString(), QString(), QString()};
    lignes << texte.split(kCrLf);
    lignes << QString();
    return lignes;
}

// --- saisie_date ----------------------------------------------------------

namespace {
std::optional<QDate> dateDepuisTexte(const QString& t) {
    const QDate d = LireDateAuFormat(t.trimmed(), FormatDate::JJMMAAAA);
    if (d.isValid()) return d;
    return std::nullopt;
}
} // namespace

// A bound counts only when its message is filled, whatever its date holds. The result starts with
// CR LF because it is appended to that message. When both bounds are the same day, that single
// date is named instead of a range.
QString TexteBornesDate(const ChampsSaisieDate& c) {
    const bool inf = !c.sMessInf.isEmpty(), sup = !c.sMessSup.isEmpty();
    if (!inf && !sup) return {};
    QString t = kCrLf + QStringLiteral("Date autorisée : ");
    if (inf && sup)
        t += c.dDateInf != c.dDateSup ? QStringLiteral("entre ") + FormatJJMMAAAA(c.dDateInf) +
                                            QStringLiteral(" et ") + FormatJJMMAAAA(c.dDateSup)
                                      : FormatJJMMAAAA(c.dDateInf);
    else if (inf)
        t += QStringLiteral("supérieure ou égale au ") + FormatJJMMAAAA(c.dDateInf);
    else
        t += QStringLiteral("inférieure ou égale au ") + FormatJJMMAAAA(c.dDateSup);
    return t;
}

// Both bounds are inclusive: a date equal to either one passes. The lower bound is tested first,
// so at most one message is shown.
bool TestLimitesDate(const DialoguesCommuns& communs, dialogues::Dialogues& ihm, const QDate& date) {
    const auto& c = communs.saisieDate;
    const QString* message = nullptr;
    if (!c.sMessInf.isEmpty() && date < c.dDateInf)
        message = &c.sMessInf;
    else if (!c.sMessSup.isEmpty() && date > c.dDateSup)
        message = &c.sMessSup;
    if (!message) return true;
    ihm.message({*message + TexteBornesDate(c), QStringLiteral("Date incorrecte"), Icone::Exclamation,
                 Boutons::OK, 0});
    return false;
}

// The steps run from reading to bounds to answer. A text the reader refuses leaves `texte` alone,
// while one refused by the bounds has already been rewritten, so the user sees which date was
// understood. `bOk` is set last, once everything has passed, because `SaisirDate` relies on it.
// Without a reader installed nothing can be accepted.
bool ValiderSaisieDate(DialoguesCommuns& communs, dialogues::Dialogues& ihm, QString& texte,
                       const QString& titreFenetre) {
    if (!communs.analyseSaisieDate) return false;
    QString lu = texte;
    if (communs.analyseSaisieDate(ihm, lu, titreFenetre) != 0) return false;
    texte = lu;
    const auto date = dateDepuisTexte(lu);
    if (!date || !TestLimitesDate(communs, ihm, *date)) return false;
    communs.saisieDate.sDate = FormatJJMMAAAA(*date);
    communs.saisieDate.bOk = true;
    return true;
}

// `date` is both the starting value and the result, and is changed only when the entry was
// validated. A cancelled window, or one that could not be built, leaves `bOk` false and the
// caller's text intact.
bool SaisirDate(DialoguesCommuns& communs, const QString& titre, QString& date, const QString& dateInf,
                const QString& messInf, const QString& dateSup, const QString& messSup) {
    auto& c = communs.saisieDate;
    // Loading empties the texts and the answer; the bound dates stay and
    // count only with their message.
    c.sDate.clear();
    c.sTitre.clear();
    c.sMessInf.clear();
    c.sMessSup.clear();
    c.bOk = false;
    // A bound needs both a readable date and a message. If either is missing the message stays
    // empty, which is what switches the bound off in `TestLimitesDate`.
    if (auto d = dateDepuisTexte(dateInf); d && !messInf.isEmpty()) {
        c.dDateInf = *d;
        c.sMessInf = messInf;
    }
    if (auto d = dateDepuisTexte(dateSup); d && !messSup.isEmpty()) {
        c.dDateSup = *d;
        c.sMessSup = messSup;
    }
    c.sTitre = titre;
    c.sDate = date;
    ouvrir(communs, QStringLiteral("saisie_date"));
    if (!c.bOk) return false;
    date = c.sDate;
    return true;
}

QString AideFormatsDate() {
    const QStringList lignes{
        QStringLiteral("Principaux formats de date abrégée reconnus :"),
        QString(73, u'-'),
        QStringLiteral("JJ/MM/AAAA ou JJMMAAAA    (exemples: 18/02/2002, 18022002)"),
        QStringLiteral("JJ/MM/AA ou JJMMAA        (année pivot = 30, année 1930 à 2029)"),
        QStringLiteral("JJMAA ou JMMAA            (exemples: 31702 -> 31/07/2002, 31202 -> 03/12/2002)"),
        QStringLiteral("JMAA                           (exemple: 1299 -> 01/02/1999)"),
        QStringLiteral("JMA                       (exemple: 122 sera interprété 01/02/2002)"),
        QString(),
        QStringLiteral("La date est interprétée et remise au format JJ/MM/AAAA lorsque vous changez de champ "
                       "(touche Tabulation "),
        QStringLiteral("ou clic de souris hors du champ date). Vérifiez systématiquement la date interprétée "
                       "d'après votre saisie."),
        QString(),
        QStringLiteral("Autres exemples de dates reconnues :"),
        QString(60, u'-'),
        QStringLiteral("1 février 2002, 1 fév 02, 01.02.02, 01-02-02, 01 02 02, etc.."),
        QString(),
        QStringLiteral("Note:"),
        QString(8, u'-'),
        QStringLiteral(
            "Pour rectifier une date d'un jour, un mois ou un an, lorsque le curseur de saisie est dans "
            "le champ date,"),
        QStringLiteral("appuyez sur :"),
        QStringLiteral("<Flèche Haut> ou <Flèche Bas> pour avancer ou reculer la date d'un jour"),
        QStringLiteral("Shift + <Flèche Haut> ou <Flèche Bas> pour avancer ou reculer la date d'un mois"),
        QStringLiteral("Ctrl + <Flèche Haut> ou <Flèche Bas> pour avancer ou reculer la date d'un an"),
    };
    // `join` puts CR LF between the lines only, so the last one gets its own here.
    return lignes.join(kCrLf) + kCrLf;
}

// --- SelecTypeImp ---------------------------------------------------------

void ChargerSelecTypeImp(DialoguesCommuns& communs) {
    auto& c = communs.selecTypeImp;
    // Copied out first, because the assignment below replaces the whole structure, this caption
    // included.
    const QString premier = c.sOptSelect0; // the opener's, never reset
    c = ChampsSelecTypeImp{};
    c.sOptSelect0 = premier;
}

// The opener's caption takes precedence. Otherwise the count appears from two elements up: 5 gives
// "Les 5 éléments sélectionnés dans la liste", while 0 and 1 give the wording without a number.
QString LibellePremierChoix(const ChampsSelecTypeImp& c) {
    if (!c.sOptSelect0.isEmpty()) return c.sOptSelect0;
    if (c.iNbElem >= 2)
        return QStringLiteral("Les X éléments sélectionnés dans la liste")
            .replace(u'X', QString::number(c.iNbElem));
    return QStringLiteral("Les éléments sélectionnés dans la liste ");
}

// --- Wait and obsolete commands -------------------------------------------

void Attente(int secondes) {
    // Only whole seconds are compared: a wait of 4 begun at 10.9 starts from 10 and ends at 14.0,
    // after 3.1 seconds.
    const qint64 debut = QDateTime::currentSecsSinceEpoch();
    for (;;) {
        // Handlers can run in here, before `Attente` returns, so a caller must expect shared state
        // to have changed across the wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (QDateTime::currentSecsSinceEpoch() - debut >= secondes) return;
        // A short pause instead of a busy loop; events are handled each pass.
        QThread::msleep(20);
    }
}

void FonctionObsolete(dialogues::Dialogues& ihm) {
    // Held in a local so that the notice lasts through the wait below.
    const auto fenetre = ihm.attente(
        {QStringLiteral("Fonction obsolète..."),
         QStringLiteral("\nCette fonction n'existe plus\n\ndans cette version du module FSE"), true});
    Attente(4);
}

// The buffer is captured by reference, which holds because the window is prepared and closed
// before this call returns. It travels as a property named "GroupInfo", so no window type is
// needed here; the viewer must read that same name.
void AfficherGroupeInfo(DialoguesCommuns& communs, const QByteArray& tampon) {
    ouvrir(communs, QStringLiteral("visu_grp"),
           [&tampon](QObject& fenetre) { fenetre.setProperty("GroupInfo", tampon); });
}
