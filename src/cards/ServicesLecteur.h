#pragma once
// What the reader commands (configuration, clock, software download) ask of
// the services around them: the reader resource names, the texts of the
// card-services codes, the error dialog, the group viewer and the clock
// confirmation window. The run uses ServicesLecteur itself, whose methods call
// the real services; tests derive from it to watch or replace a call.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct ContexteExecution;

class ServicesLecteur {
public:
    explicit ServicesLecteur(ContexteExecution& contexte) : m_contexte(contexte) {}
    virtual ~ServicesLecteur() = default;

    ContexteExecution& contexte() { return m_contexte; }

    // Resource of the reader chosen for the run: 0 the CPS card, 1 the
    // Vorara card, 2 the SESAM-Vorara software.
    virtual QString nomLADLecteur(int index);
    // Text of a card-services code, trimmed and ended by CR LF.
    virtual QString libelleErreurSSV(std::int32_t code);
    // The error dialog of the common services (number, message, title, help).
    virtual void afficherMessageErreur(std::int32_t numero, const QString& message, const QString& titre,
                                       const QString& aide);
    // Shows a group buffer in the information-group viewer, modally (the
    // core, which has no window, notes it in the trace).
    virtual void afficherGroupeInfo(const QByteArray& tampon);
    // The confirmation window of the reader clock: shows the date and time
    // "YYYYMMDDHHNN" and gives back the one chosen, or the empty text when
    // the user abandoned. The core has no window: it abandons.
    virtual QString confirmerDateHeure(const QString& dateHeure);
    virtual void ecrireTrace(const QString& texte);
    // Debugging switch: every card-services buffer goes to the group viewer
    // first (key Visu_API of section [CNDA] of VORARA.INI reads "OUI").
    virtual bool visuGroupesSSV();

protected:
    ContexteExecution& m_contexte;
};

// "ERR" with the code in capital hexadecimal without leading zeros, a blank
// and the first line of the code's text: the answer to a card-services
// failure.
QString LigneErreurSSV(ServicesLecteur& s, std::int32_t code);
