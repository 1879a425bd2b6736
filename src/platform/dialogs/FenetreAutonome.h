#pragma once
// A window that does its work as soon as it shows and then closes itself (a
// card reading under way, with a button to stop it) sets this property to
// true on itself. It asks nothing, so the scripted dialog layers let it run
// rather than taking an answer for it; its own boxes are scripted as usual.
namespace dialogues {

inline constexpr char kFenetreAutonome[] = "fenetreAutonome";

// A window that runs a long piece of work of its own while it stays open
// (a card transaction polling its terminal) sets this property to true on
// itself for that time. A script's next line then waits: it acts once the
// work is over, or when the window asks for one input through
// Dialogues::entreeAttendue.
inline constexpr char kFenetreOccupee[] = "fenetreOccupee";

// A button whose press types part of a secret (a digit of a card's code on
// a keypad) carries this property set to true: a scripted run's journal
// writes "****" for it, as it does for a value typed into a masked field.
inline constexpr char kSaisieMasquee[] = "saisieMasquee";

} // namespace dialogues
