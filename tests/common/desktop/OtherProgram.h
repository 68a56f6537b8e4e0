// Another program on the test's desktop: a small window of a program that is not the one under
// test, which a person activates to switch away from the program, and leaves again by activating
// the program's window (DesktopPerson::Activate) without a click.
#pragma once

#include <QProcess>
#include <QString>

class OtherProgram
{
  public:
    // Starts it and waits for its window; IsUp tells whether that came.
    OtherProgram();
    // Ends it.
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    bool IsUp() const { return !m_window.isEmpty(); }
    // Its window id, as xdotool names it.
    QString Window() const { return m_window; }
    // Makes its window the active one, as a click on its taskbar entry does, and waits until the
    // program under test has learnt that it no longer is; false when it never did.
    bool Activate();

  private:
    QProcess m_process;
    QString m_window;
};
