// A desktop of the test process's own: a virtual X server with a window manager and a tray, a
// session bus and a stand-in for the system bus, started before the application object and
// ended with the process. Every desktop test program
// has one, so that they run side by side without taking each other's focus or pointer.
#pragma once

#include <QSize>
#include <QString>

class DesktopSession
{
  public:
    // The screen every desktop test process gets unless its tests ask for another.
    static constexpr QSize kScreen{1600, 1000};
    // Asks for a screen of `size` for the process that runs the tests of `suite` alone (as each
    // suite runs in a process of its own): a test of how windows fit a small screen. Call it
    // from a static initialiser of the suite's file; the value is only for that.
    static bool AskScreen(const char *suite, QSize size);
    // The screen for a run of the tests that the filter (gtest's --gtest_filter) selects: the
    // one a suite asked for when the filter names that suite alone, else kScreen.
    static QSize ScreenFor(const QString &filter);

    // Starts Xvfb on a free display, openbox on it and, where installed, a tray, and two message
    // buses; sets DISPLAY and the buses' addresses for this process and the programs it starts. False with `error` set when the desktop could
    // not be had (a missing program, a server that did not come up).
    static bool Start(QString &error, QSize screen = kScreen);
    // Ends what Start started (also done at the process's exit).
    static void Stop();
    // True once Start succeeded.
    static bool IsUp();
};
