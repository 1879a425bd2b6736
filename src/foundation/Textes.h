#pragma once
// Small text helpers shared by the windows and the file writers: names in
// capitals without accents (the form the card services and the transmission
// files expect), the key filters of number and letter fields, cutting and
// padding to a width, the cuts of texts returned by outside libraries, and
// the labels of long-term-illness codes and payment-mode words.
#include <QString>
#include <cstdint>

// Each character by its Windows-1252 code: digits and capitals kept, small
// and accented letters to their capital without accent, anything else (and
// any character outside the code page) to a blank. Same length as the text.
QString MajusculesSansAccents(const QString& texte);
// The same, "-" kept when garderTiret (PARAMETRES code 102 non-zero).
QString MajusculesSansAccentsTiret(const QString& texte, bool garderTiret);
// MajusculesSansAccents when normaliser (PARAMETRES code 59 non-zero), else
// the text unchanged.
QString NormaliserSelonParametre(const QString& texte, bool normaliser);
// One key code: a letter to its capital without accent, any other code
// unchanged.
std::int16_t MajusculeSansAccent(std::int16_t code);

// The key code a field receives, 0 refusing the key.
std::int16_t FiltreSaisieNumerique(std::int16_t touche, std::int16_t separateursAutorises);
std::int16_t FiltreSaisieAlphanumerique(std::int16_t touche, std::int16_t blancAutorise,
                                        std::int16_t autresRefuses);

// True when the text is not blank and reads as a number by the French
// conventions alone.
bool EstNumerique(const QString& texte);

// Cut or padded to the length: alignment 1 keeps the start and pads after,
// any other keeps the end and pads before. Empty for a length of 0 or less.
QString CadrerTexte(const QString& texte, std::int16_t longueur, std::int16_t alignement,
                    unsigned char remplissage);
QString NoAMCSur10(const QString& numero);
bool EstCMUCaisse(const QString& numero);
bool EstCMUAutreOrganisme(const QString& numero);

QString SupprimeZerosGauche(const QString& texte);
QString SupprimerBlancs(const QString& texte);
// Blanks (spaces only, as the old trimming did) removed at both ends; tabs
// stay.
QString SansBlancsAutour(const QString& texte);
// A text for one field of an answer line or a parameter: each control
// character (line breaks, tabs, NUL included) and each character of
// `separateurs` becomes a blank, so that the text can neither end its line
// nor shift the fields after it. Same length as the text.
QString TexteSurUneLigne(const QString& texte, const QString& separateurs = {});
// Every occurrence replaced, left to right, never searching inside an inserted
// replacement. An empty searched text changes nothing.
void RemplacerTexte(QString& texte, const QString& cherche, const QString& remplacement);
std::int16_t NbOccurrences(const QString& texte, const QString& cherche);

QString ChaineAvantNul(const QString& texte);
QString ChaineSansNul(const QString& texte);
QString TexteAvantNul(const QString& texte, std::int16_t garderBlancs);

QString LibelleALD(const QString& code);
// 1 cheque, 2 card, 3 cash, 4 free of charge, 101 not paid, 0 anything else.
std::int16_t TypeModeReglement(const QString& texte);
