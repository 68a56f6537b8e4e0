// Starts and ends the test process's own X server, window manager and tray.
#include "common/desktop/DesktopSession.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Child
{
    pid_t pid = -1;
};
std::vector<Child> &Children()
{
    static std::vector<Child> children;
    return children;
}
bool &Up()
{
    static bool up = false;
    return up;
}

// Starts `argv` with its output thrown away; the child dies with this process, however it ends.
// `keepFd` stays open in the child (the X server's display pipe).
pid_t Spawn(const std::vector<QByteArray> &argv, int keepFd = -1)
{
    std::vector<char *> args;
    for (const QByteArray &a : argv)
        args.push_back(const_cast<char *>(a.constData()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    setpgid(0, 0);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    execvp(args[0], args.data());
    _exit(127);
}

bool Exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void StopAtExit()
{
    DesktopSession::Stop();
}

// Reads what a child writes into `fd` up to its first line end; empty when it wrote none in time.
QByteArray ReadLine(int fd, pid_t child)
{
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    while (!line.endsWith('\n') && waited.elapsed() < 20000) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buffer[256];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            line.append(buffer, n);
        }
        if (Exited(child))
            break;
    }
    close(fd);
    return line.endsWith('\n') ? line.trimmed() : QByteArray();
}

// A message bus of the desktop's own; its address, or empty.
QByteArray StartBus()
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t bus = Spawn({"dbus-daemon", "--session", "--nofork", "--print-address=" + QByteArray::number(pipeFds[1])},
                            pipeFds[1]);
    close(pipeFds[1]);
    Children().push_back({bus});
    return ReadLine(pipeFds[0], bus);
}
} // namespace

namespace
{
QMap<QString, QSize> &AskedScreens()
{
    static QMap<QString, QSize> screens;
    return screens;
}
} // namespace

bool DesktopSession::AskScreen(const char *suite, QSize size)
{
    AskedScreens().insert(QString::fromLatin1(suite), size);
    return true;
}

QSize DesktopSession::ScreenFor(const QString &filter)
{
    // "Suite.*" or "Suite.Test": the suite's own screen. Several patterns, or a negative part,
    // may mix suites: the ordinary screen.
    if (filter.contains(QLatin1Char(':')) || filter.contains(QLatin1Char('-')))
        return kScreen;
    return AskedScreens().value(filter.section(QLatin1Char('.'), 0, 0), kScreen);
}

bool DesktopSession::Start(QString &error, QSize screen)
{
    if (Up())
        return true;
    for (const char *program : {"Xvfb", "openbox", "xdotool", "dbus-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            error = QStringLiteral("%1 is not installed (scripts/setup.sh --tests installs it)").arg(program);
            return false;
        }
    // The server picks a free display itself and writes its number into the pipe once it
    // takes connections.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = QStringLiteral("no pipe for the X server");
        return false;
    }
    const pid_t server = Spawn({"Xvfb", "-displayfd", QByteArray::number(pipeFds[1]), "-screen", "0",
                                QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()).toLatin1(),
                                "-nolisten", "tcp", "-noreset"},
                               pipeFds[1]);
    close(pipeFds[1]);
    Children().push_back({server});
    std::atexit(StopAtExit);
    const QByteArray display = ReadLine(pipeFds[0], server);
    if (display.isEmpty()) {
        error = QStringLiteral("the X server did not come up");
        Stop();
        return false;
    }
    qputenv("DISPLAY", ":" + display);
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A session bus as a desktop has, and a bus that stands for the system bus: what the
    // program hears from the session (logind's notices) is what a test puts there, never the
    // machine's own.
    const QByteArray sessionBus = StartBus();
    const QByteArray systemBus = StartBus();
    if (sessionBus.isEmpty() || systemBus.isEmpty()) {
        error = QStringLiteral("the message buses did not come up");
        Stop();
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionBus);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus);

    // The window manager runs its start-up command once it manages the screen.
    static QTemporaryDir scratch;
    const QByteArray ready = QFile::encodeName(scratch.filePath(QStringLiteral("wm-ready")));
    Children().push_back({Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready})});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(QFile::decodeName(ready)) && waited.elapsed() < 20000)
        QThread::msleep(20);
    if (!QFile::exists(QFile::decodeName(ready))) {
        error = QStringLiteral("the window manager did not start");
        Stop();
        return false;
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
        Children().push_back({Spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                     "--height", "32"})});
    Up() = true;
    return true;
}

void DesktopSession::Stop()
{
    auto &children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (it->pid <= 0)
            continue;
        kill(it->pid, SIGTERM);
        QElapsedTimer waited;
        waited.start();
        while (!Exited(it->pid)) {
            if (waited.elapsed() > 2000) {
                kill(it->pid, SIGKILL);
                waitpid(it->pid, nullptr, 0);
                break;
            }
            QThread::msleep(10);
        }
        it->pid = -1;
    }
    children.clear();
    Up() = false;
}

bool DesktopSession::IsUp()
{
    return Up();
}
