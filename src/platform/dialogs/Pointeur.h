#pragma once
// The screen's mouse pointer as the old program set it: one state for the
// whole screen, the hourglass or the default pointer, and not a stack. A
// stage that sets the hourglass and a dialog that puts the default pointer
// back at its load therefore never leave a pointer behind them. Without a
// screen (no Qt application) nothing is shown and the state stays default.
namespace dialogues {

enum class Pointeur { Defaut, Sablier };

void definirPointeur(Pointeur p);
Pointeur pointeurActuel();

// The default pointer while a box waits for an answer, the pointer of
// before once it is closed.
class PointeurDefautPendant {
public:
    PointeurDefautPendant();
    ~PointeurDefautPendant();
    PointeurDefautPendant(const PointeurDefautPendant&) = delete;
    PointeurDefautPendant& operator=(const PointeurDefautPendant&) = delete;

private:
    bool m_sablier = false;
};

} // namespace dialogues
