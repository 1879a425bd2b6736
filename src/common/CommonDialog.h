#pragma once
// The program's own class over the common dialogs (file, printer, font,
// colour, help): the caller sets properties, calls one Show operation, then
// reads what it filled. Every Show records its outcome in APIReturn (1 when
// the user confirmed) and ExtendedError. The dialogs themselves go through
// the dialog layer.
#include <QString>
#include <cstdint>

namespace dialogues {
class Dialogues;
}

class CCommonDialog {
public:
    explicit CCommonDialog(dialogues::Dialogues& ihm) : m_ihm(ihm) {}

    void ShowColor();
    void ShowFont();
    // No help viewer exists on this system: APIReturn stays 0.
    void ShowHelp();
    void ShowOpen();
    void ShowSave();
    void ShowPrinter();

    // Inputs and outputs, with the old names and defaults (0, false, empty).
    QString fileName;
    QString Filter;
    std::int16_t FilterIndex = 0;
    std::int32_t Color = 0; // RGB, red in the low byte
    std::int32_t Copies = 0;
    QString DefaultExt;
    QString DialogTitle;
    std::int32_t Flags = 0;
    bool FontBold = false;
    bool FontItalic = false;
    QString FontName;
    std::int32_t FontSize = 0;
    bool FontStrikethru = false;
    bool FontUnderline = false;
    std::int32_t FromPage = 0;
    std::int32_t hdc = 0;
    std::int32_t HelpCommand = 0;
    QString HelpContext;
    QString HelpFile;
    QString HelpKey;
    QString InitDir;
    std::int32_t Max = 0;
    std::int32_t MaxFileSize = 0;
    std::int32_t Min = 0;
    bool PrinterDefault = false;
    std::int32_t ToPage = 0;
    QString FileTitle;
    std::int32_t hWndOwner = 0;
    std::int32_t dwHlpData = 0;
    std::int16_t Orientation = 0;

    // Outputs only.
    std::int16_t Action() const { return m_action; }
    std::int32_t APIReturn() const { return m_apiReturn; }
    std::int32_t ExtendedError() const { return m_extendedError; }
    const QString& PrinterDriver() const { return m_printerDriver; }
    const QString& PrinterName() const { return m_printerName; }
    const QString& PrinterPort() const { return m_printerPort; }
    bool IsDefaultPrinter() const { return m_isDefaultPrinter; }
    std::int16_t PaperSize() const { return m_paperSize; }
    std::int16_t PrintQuality() const { return m_printQuality; }
    std::int16_t SourcePapier() const { return m_sourcePapier; }
    std::int16_t Duplex() const { return m_duplex; }
    std::int16_t PrintColor() const { return m_printColor; }

private:
    void commencer(std::int16_t action);
    void fichier(bool enregistrer);
    void erreur(int numero, const QString& description, const QString& titre);

    dialogues::Dialogues& m_ihm;
    std::int16_t m_action = 0;
    std::int32_t m_apiReturn = 0;
    std::int32_t m_extendedError = 0;
    QString m_printerDriver;
    QString m_printerName;
    QString m_printerPort;
    bool m_isDefaultPrinter = false;
    std::int16_t m_paperSize = 0;
    std::int16_t m_printQuality = 0;
    std::int16_t m_sourcePapier = 0;
    std::int16_t m_duplex = 0;
    std::int16_t m_printColor = 0;
};
