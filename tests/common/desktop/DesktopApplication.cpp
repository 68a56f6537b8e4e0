// The desktop tests run under a QApplication on a real X server of their own, with a window
// manager and a tray: the process starts them before the application object. Listing the tests
// (which the build does) needs no desktop.
#include "common/desktop/DesktopSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

QCoreApplication *makeTestApplication(int &argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    // The tests this run selects, as gtest took them off the command line.
    const QString filter = QString::fromStdString(GTEST_FLAG_GET(filter));
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }
    QString error;
    if (!DesktopSession::Start(error, DesktopSession::ScreenFor(filter))) {
        std::fprintf(stderr, "The desktop tests need a desktop of their own: %s\n", qPrintable(error));
        std::exit(1);
    }
    auto *app = new QApplication(argc, argv);
    // The tray comes up a moment after the window manager.
    QElapsedTimer waited;
    waited.start();
    while (!QSystemTrayIcon::isSystemTrayAvailable() && waited.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return app;
}
