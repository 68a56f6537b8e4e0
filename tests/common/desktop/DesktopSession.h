// A desktop of the test process's own: a virtual X server with a window manager and a tray, a
// session bus and a stand-in for the system bus, started before the application object and
// ended with the process. Every desktop test program
// has one, so that they run side by side without taking each other's focus or pointer.
#pragma once

#include <QString>

class DesktopSession
{
  public:
    // Starts Xvfb on a free display, openbox on it and, where installed, a tray, and two message
    // buses; sets DISPLAY and the buses' addresses for this process and the programs it starts. False with `error` set when the desktop could
    // not be had (a missing program, a server that did not come up).
    static bool Start(QString &error);
    // Ends what Start started (also done at the process's exit).
    static void Stop();
    // True once Start succeeded.
    static bool IsUp();
};
