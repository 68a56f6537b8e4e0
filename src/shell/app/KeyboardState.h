// IKeyboardState: the keys a person holds down, as the start reads them (Shift opens the last
// data file read-only for that start). The program asks the window system; tests hold keys of
// their own.
#pragma once

class IKeyboardState
{
  public:
    virtual ~IKeyboardState() = default;
    virtual bool IsShiftHeld() const = 0;

    // The window system's keyboard.
    static const IKeyboardState &System();
};
