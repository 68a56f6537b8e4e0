// The window system's keyboard state.
#include "shell/app/KeyboardState.h"

#include <QGuiApplication>

namespace {

class SystemKeyboardState final : public IKeyboardState
{
  public:
    bool IsShiftHeld() const override
    {
        // The window system is asked at the moment of the call, so a key held since before the
        // first event still counts.
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    }
};

} // namespace

const IKeyboardState &IKeyboardState::System()
{
    // A single instance is built on the first call and shared by every caller after it.
    static const SystemKeyboardState state;
    return state;
}
