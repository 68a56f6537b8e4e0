// Linked with the program's own main: the whole program, with a person at its keyboard and a
// desktop with a tray around it. $TESSIVO_DRIVE says what the person does once the main window
// shows (each step is written to stderr as "driver: ..."):
//   file-exit     Alt+F, then X: File > Exit
//   tray-exit     the tray icon's menu, then X: its Exit
//   close-window  the window manager's close button on the main window
//   close-window-no-tray  the same on a desktop without a tray
//   session-end   the session manager ends the session (its last word to the program)
//   wait          nothing: the test acts from outside (another copy, a signal)
//   slow-end      as wait; once the program has begun to end, its loop goes on for two seconds
//                 more ("driver: ending"), as while a box or a print job winds down
//   wait-box      nothing, once a message box is up
// Once the program has let go of everything, the top-level windows still alive are named
// ("driver: left at exit: ...").
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/commands/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

void Say(const QString &line)
{
    std::fprintf(stderr, "driver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// The tray icon's menu: the one menu of its own that holds Exit.
QMenu *TrayMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && !menu->parentWidget())
            for (QAction *action : menu->actions())
                if (CommandIdOf(action) == ShellCmd::Exit)
                    return menu;
    return nullptr;
}

// One step a tick: the person waits for what they act on to show.
class CDriver : public QObject
{
  public:
    explicit CDriver(const QByteArray &how) : QObject(qApp), m_how(how)
    {
        connect(&m_tick, &QTimer::timeout, this, &CDriver::Step);
        m_tick.start(50);
    }

  private:
    void Step()
    {
        CMainWnd *window = CMainWnd::Instance();
        if (m_step == 0) {
            const bool boxUp = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr;
            if (m_how == "wait-box" ? !boxUp : !(window && window->isVisible()))
                return;
            Say(QStringLiteral("ready"));
            ++m_step;
            if (m_how == "wait" || m_how == "wait-box" || m_how == "slow-end")
                m_tick.stop();
            return;
        }
        if (m_how == "file-exit") {
            if (m_step == 1) {
                QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
                ++m_step;
            } else if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                Say(QStringLiteral("File > Exit"));
                m_tick.stop();
                QTest::keyClick(menu, Qt::Key_X);
            }
        } else if (m_how == "tray-exit") {
            QMenu *menu = TrayMenu();
            if (m_step == 1 && menu) {
                // What the tray host does on a right click on the icon.
                menu->popup(QPoint(1200, 700));
                ++m_step;
            } else if (menu && menu->isVisible()) {
                Say(QStringLiteral("tray menu > Exit"));
                m_tick.stop();
                QTest::keyClick(menu, Qt::Key_X);
            }
        } else if (m_how.startsWith("close-window")) {
            Say(QStringLiteral("close button"));
            m_tick.stop();
            // What a window manager's close button ends in: a close event to the window.
            QCloseEvent close;
            QCoreApplication::sendEvent(window->windowHandle(), &close);
        } else if (m_how == "session-end") {
            Say(QStringLiteral("session ends"));
            m_tick.stop();
            // The session manager's last word reaches the application as this event.
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        }
    }

    QByteArray m_how;
    QTimer m_tick;
    int m_step = 0;
};

void NameWhatIsLeft()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        Say(QStringLiteral("left at exit: %1 '%2'")
                .arg(QLatin1String(widget->metaObject()->className()), widget->objectName()));
}

// The crash dialog process the program starts after a failure: the person reads the report
// (here it goes to stderr, where the test shows it) and closes the dialog.
void CloseCrashDialog()
{
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--crash-report"));
    if (at >= 0 && at + 1 < arguments.size()) {
        QFile report(arguments.at(at + 1));
        if (report.open(QIODevice::ReadOnly))
            Say(QStringLiteral("crash report:\n") + QString::fromUtf8(report.readAll()));
    }
    auto *closer = new QTimer(qApp);
    QObject::connect(closer, &QTimer::timeout, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->done(QDialog::Rejected);
    });
    closer->start(100);
}

void StartDriving()
{
    const QByteArray how = qgetenv("TESSIVO_DRIVE");
    if (how.isEmpty())
        return;
    if (how.endsWith("-no-tray"))
        CMainFrame::SetTrayHostProbe([] { return false; });
    // Once the application object exists and its loop runs.
    QMetaObject::invokeMethod(
        qApp,
        [how] {
            if (QCoreApplication::arguments().contains(QStringLiteral("--crash-report"))) {
                CloseCrashDialog();
                return;
            }
            new CDriver(how);
            qAddPostRoutine(NameWhatIsLeft);
            if (how == "slow-end")
                QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
                    Say(QStringLiteral("ending"));
                    QEventLoop lingering;
                    QTimer::singleShot(2000, &lingering, &QEventLoop::quit);
                    lingering.exec();
                });
        },
        Qt::QueuedConnection);
}

struct Install
{
    Install()
    {
        qAddPreRoutine(StartDriving);
        // The desktop has a tray that takes the program's icon.
        CMainFrame::SetTrayHostProbe([] { return true; });
    }
} install;

} // namespace
