// CX11Windows: what the program tells the X window manager about its windows beyond what Qt
// says, through the X connection Qt already has. Elsewhere (Wayland, offscreen) the calls do
// nothing.
#pragma once

class QWidget;

class CX11Windows
{
  public:
    // Asks for a minimised window back as the window system's own way does (mapping an iconic
    // window, ICCCM): the window manager gives it back its full-screen or maximised state and the
    // dialogs it minimised with it. Qt's way (setWindowState) takes full screen off and on again
    // on the way, and the desktop reports the window not full screen for a moment. False where
    // there is no such way: the caller goes Qt's way.
    static bool MapIconified(QWidget *window);
    // The window stands as a helper of the program's windows (a utility window transient for the
    // program's group, out of the task bar), or as a window of its own.
    static void SetGroupHelper(QWidget *window, bool helper);
    // Keeps the window out of the task bar, or lets it back in.
    static void SetSkipTaskbar(QWidget *window, bool skip);
};
