#pragma once
// A window that does its work as soon as it shows and then closes itself (a
// card reading under way, with a button to stop it) sets this property to
// true on itself. It asks nothing, so the scripted dialog layers let it run
// rather than taking an answer for it; its own boxes are scripted as usual.
namespace dialogues {

inline constexpr char kFenetreAutonome[] = "fenetreAutonome";

} // namespace dialogues
