// The program as it starts: the real application object with its hidden frame and main window,
// in a throwaway profile, data folder and autostart folder, with its message boxes recorded (or,
// on the desktop, shown) and the sound device faked.
#pragma once

#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/system/AppSettings.h"
#include "core/system/Profile.h"
#include "core/system/ProgramPaths.h"
#include "shell/app/CalendarApp.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/app/KeyboardState.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/sound/FakeSoundOutput.h"
#include "shell/sound/SoundPlayer.h"
#include "shell/tray/MainFrame.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class AppStartFixture : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settingsBefore = ProgramSettings();
        SetStandardFolders({m_dir.filePath(QStringLiteral("data")), m_dir.filePath(QStringLiteral("docs")),
                            m_dir.filePath(QStringLiteral("shared"))});
        CSoundPlayer::SetDefaultOutput(&m_sound);
        CFirstRunDefaults::SetAutostartFolder(m_dir.filePath(QStringLiteral("autostart")));
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("UFUS"), 0); // no session bus here
    }
    void TearDown() override
    {
        Stop();
        CSoundPlayer::SetDefaultOutput(nullptr);
        CFirstRunDefaults::SetAutostartFolder(QString());
        ResetStandardFolders();
        ProgramSettings() = m_settingsBefore;
    }

    // The single-instance key of the copy Start made last. The process number alone is not
    // enough: a test process that was killed leaves its lock behind, and a later process given
    // the same number (they wrap round) would take it for a copy of itself that runs.
    QString InstanceKey() const
    {
        return QStringLiteral("app-start-%1-%2-%3")
            .arg(QCoreApplication::applicationPid())
            .arg(QFileInfo(m_dir.path()).fileName())
            .arg(m_starts);
    }
    // The program as it starts with these arguments, its boxes recorded.
    void Start(const QStringList &arguments)
    {
        Stop();
        m_messages.shown.clear();
        ++m_starts;
        m_app = std::make_unique<CCalendarApp>(InstanceKey());
        if (!m_realBoxes)
            m_app->UseMessagePort(&m_messages);
        if (m_keyboard)
            m_app->UseKeyboardState(m_keyboard);
        ASSERT_TRUE(m_app->InitInstance(arguments));
        QCoreApplication::processEvents();
    }
    void Stop()
    {
        if (!m_app)
            return;
        m_app->Document().SetTimerPort(nullptr);
        // The windows that closed themselves go while the program that owns them is there, as
        // its event loop ends them before it returns: a reminder window left for later would
        // take the next start's events with its owner gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_app->Frame().GetMainWnd();
        m_app.reset();
        SetMessagePort(&m_messages);
    }
    CMainWnd *Window() const { return m_app ? m_app->Frame().GetMainWnd() : nullptr; }

    // The desktop tests show the program's own boxes and answer them through their buttons.
    bool m_realBoxes = false;
    // The keys held at start, in place of the window system's keyboard; null: the system's.
    const IKeyboardState *m_keyboard = nullptr;
    TempProfile m_profile;
    QTemporaryDir m_dir;
    FakeMessagePort m_messages;
    FakeSoundOutput m_sound;
    AppSettings m_settingsBefore;
    std::unique_ptr<CCalendarApp> m_app;
    int m_starts = 0;
};
