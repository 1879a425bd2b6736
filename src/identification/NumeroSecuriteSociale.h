#pragma once
// The check of a social-security number (NIR) typed with its key, as the
// identification windows ask for the patient's and the insured person's.
#include <QString>

namespace dialogues {
class Dialogues;
}

// The 15-character number and key when the 13-character number and its key
// agree; otherwise an empty text after a warning box titled
// "N° immatriculation " + `sujet` ("du patient", "de l'assuré"). A one-digit
// key is read as "0" + key. The number is taken as typed: blanks count in
// its length and it is never trimmed.
QString VerifNumeroSecuriteSociale(dialogues::Dialogues& ihm, const QString& numero, const QString& cle,
                                   const QString& sujet);
