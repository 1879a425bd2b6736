/*
 * Runs the file, colour, font and printer dialogs through the dialog layer and copies their
 * answers into the object's properties. Each Show operation calls commencer first, which clears
 * the outcome, and sets m_apiReturn to 1 only once it holds a usable answer, so a cancelled dialog
 * leaves 0. Many properties serve as both input and output: what one call fills is the starting
 * value of the next.
 */
#include "common/CommonDialog.h"

#include "platform/dialogs/Dialogues.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

namespace {
// ShowPrinter puts this into the fields the dialog gives no answer for, so a reader of PaperSize
// or Duplex must take it as "no value", not as a setting.
constexpr std::int16_t kSansValeur = 9999;
constexpr int kErreurDepassement = 6;

bool tientSur16Bits(std::int32_t v) {
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}
} // namespace

void CCommonDialog::commencer(std::int16_t action) {
    m_action = action;
    m_apiReturn = 0;
    m_extendedError = 0;
}

// Clears the result before the box, so a caller sees a refused call just as it sees a cancelled
// one. The number appears only in the text; m_extendedError stays 0.
void CCommonDialog::erreur(int numero, const QString& description, const QString& titre) {
    m_apiReturn = 0;
    m_ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(numero).arg(description), titre,
                   dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

void CCommonDialog::ShowOpen() {
    fichier(false);
}
void CCommonDialog::ShowSave() {
    fichier(true);
}

void CCommonDialog::fichier(bool enregistrer) {
    commencer(enregistrer ? 2 : 1);
    // The size counts a closing null: 260 keeps at most 259 characters, and 0 or a negative size
    // falls back to 256, hence 255 characters.
    const int taille = MaxFileSize > 0 ? MaxFileSize : 256;
    dialogues::ChoixFichier c;
    c.titre = DialogTitle;
    c.dossierInitial = InitDir;
    // The old buffer held taille - 1 characters and its null.
    c.nomInitial = fileName.left(taille - 1).trimmed();
    c.filtre = Filter;
    c.indexFiltre = FilterIndex;
    c.extensionParDefaut = DefaultExt;
    const auto choix = enregistrer ? m_ihm.fichierAEnregistrer(c) : m_ihm.fichierAOuvrir(c);
    // Cleared before the answer is tested, so cancelling also loses the name the caller had put
    // in. ShowColor and ShowFont, by contrast, keep the old values on cancel.
    fileName.clear();
    FileTitle.clear();
    if (!choix || choix->trimmed().isEmpty()) return;
    m_apiReturn = 1;
    fileName = choix->left(taille - 1).trimmed();
    // Taken from the name already cut, so that both properties agree when a long path was
    // shortened.
    FileTitle = QFileInfo(fileName).fileName();
}

void CCommonDialog::ShowColor() {
    commencer(3);
    // Red sits in the low byte, so Color 255 gives r = 255, v = 0, b = 0 and the text "#ff0000".
    const int r = Color & 0xFF, v = (Color >> 8) & 0xFF, b = (Color >> 16) & 0xFF;
    const QString initiale = QStringLiteral("#%1%2%3")
                                 .arg(r, 2, 16, QLatin1Char('0'))
                                 .arg(v, 2, 16, QLatin1Char('0'))
                                 .arg(b, 2, 16, QLatin1Char('0'));
    const auto choix = m_ihm.couleur(DialogTitle, initiale);
    // Any form other than "#rrggbb" counts as a cancellation and leaves Color as it was.
    if (!choix || choix->size() != 7 || !choix->startsWith(u'#')) return;
    bool ok = false;
    // "#ff8000" reads as 0xFF8000; swapping its outer bytes below stores 0x0080FF.
    const int rgb = choix->mid(1).toInt(&ok, 16);
    if (!ok) return;
    m_apiReturn = 1;
    // "#rrggbb" to the old value with red in the low byte.
    Color = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

void CCommonDialog::ShowFont() {
    commencer(4);
    // The face name is not handed to the dialog, only the size and styles.
    dialogues::Police initiale;
    initiale.taille = FontSize > 0 ? FontSize : 0;
    initiale.gras = FontBold;
    initiale.italique = FontItalic;
    initiale.souligne = FontUnderline;
    initiale.barre = FontStrikethru;
    // Without a positive size the dialog receives an empty text, so the style flags prepared above
    // are not passed either.
    const auto choix =
        m_ihm.police(DialogTitle, initiale.taille > 0 ? dialogues::textePolice(initiale) : QString());
    if (!choix) return;
    const auto p = dialogues::policeDepuisTexte(*choix);
    if (!p) return;
    m_apiReturn = 1;
    FontBold = p->gras;
    FontItalic = p->italique;
    FontUnderline = p->souligne;
    FontStrikethru = p->barre;
    FontName = p->famille;
    // Tenths of a point rounded to the point, halves to the even one.
    FontSize = static_cast<std::int32_t>(std::nearbyint(std::round(p->taille * 10) / 10));
}

void CCommonDialog::ShowHelp() {
    commencer(6);
}

void CCommonDialog::ShowPrinter() {
    commencer(5);
    // Emptied before the range check, so that a refused or cancelled call leaves no printer name
    // from an earlier one.
    m_printerDriver.clear();
    m_printerName.clear();
    m_printerPort.clear();
    m_paperSize = m_printQuality = m_sourcePapier = m_duplex = m_printColor = kSansValeur;
    // These properties are 32 bits wide but must fit in 16: a ToPage of 40000 shows error 6 and
    // the dialog does not open.
    for (std::int32_t v : {FromPage, ToPage, Min, Max, Copies})
        if (!tientSur16Bits(v)) {
            erreur(kErreurDepassement, QStringLiteral("Dépassement de capacité"),
                   QStringLiteral("Impression"));
            return;
        }
    dialogues::ChoixImprimante c;
    c.titre = DialogTitle;
    c.copies = Copies;
    c.orientation = Orientation;
    c.dePage = FromPage;
    c.aPage = ToPage;
    c.min = Min;
    c.max = Max;
    const auto choix = m_ihm.imprimanteDetaillee(c);
    if (!choix) return;
    m_apiReturn = 1;
    // Without a page choice, the caller's own range and limits stay untouched.
    if (choix->pagesChoisies) {
        FromPage = choix->dePage;
        ToPage = choix->aPage;
        Min = choix->min;
        Max = choix->max;
    }
    m_isDefaultPrinter = choix->parDefaut;
    // Linux printers have a name only; driver and port stay empty.
    m_printerName = choix->nom;
    Copies = choix->copies;
    Orientation = static_cast<std::int16_t>(choix->orientation);
}
