// CCalendarApp: the application: one copy per user, start-up in the tray with the hidden frame,
// the calendar document for the life of the process, the open requests of later copies, and
// the commands that work without the main window (About, links, sounds, reminders).
#pragma once

#include "core/document/CalendarDocument.h"
#include "core/document/DocumentShell.h"
#include "shell/app/CommandLine.h"
#include "toolkit/commands/CommandTarget.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

class CMainFrame;
class IKeyboardState;
class CMessageBoxPort;
class IMessagePort;
class CPasswordPromptPort;
class CSessionLending;
class CSingleInstance;

class CCalendarApp : public QObject, public IDocumentShell, public ICommandTarget
{
    Q_OBJECT

  public:
    // `instanceKey` keeps the single-instance names of tests apart; empty in the program.
    explicit CCalendarApp(const QString &instanceKey = QString());
    ~CCalendarApp() override;

    // The boxes go to this port in place of the desktop's message boxes from the start on
    // (tests record them there); call before InitInstance.
    void UseMessagePort(IMessagePort *port) { m_ownPort = port; }
    // The keys held at start come from here in place of the window system's keyboard (tests hold
    // Shift there); call before InitInstance.
    void UseKeyboardState(const IKeyboardState *keyboard) { m_keyboard = keyboard; }
    // The process's exit status after a failure: start-up that could not finish, or a failure
    // the program could not go on after (QuitWithCode).
    static constexpr int kFailedExitStatus = 1;

    // True to run the event loop; false to end at once with ExitCode (also when the program was
    // asked to end while it started).
    bool InitInstance(const QStringList &arguments);
    // Runs the event loop until the program ends, then lets go of its windows and its file;
    // the process's exit status.
    int Run();
    // 0, or the failure's status once start-up or the run failed.
    int ExitCode() const { return m_exitCode; }

    // A data file handed over by a desktop launch or a later copy (the shell's open request).
    bool OnOpenRequest(const QString &path);
    // One request line from a later copy.
    void OnInstanceRequest(const QString &request);

    CCalendarDocument &Document() { return m_document; }
    CSessionLending &Lending() { return *m_lending; }
    CMainFrame &Frame() { return *m_frame; }

    // IDocumentShell
    void SetWaitCursor(bool on) override;
    void OpenItemEditor(CItemRef &holder, bool readOnly) override;
    void CloseSessionWindows() override;
    void RunIdleOnce() override;
    HRESULT SavePublishOptions(CDataFile &file) override;
    bool ChooseSaveElsewherePath(const QString &lostPath, QString &path) override;
    void DataFileMovedTo(const QString &path) override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI &ui) override;

  protected:
    // The session manager's last word (the end of the session) ends the program as -quit does.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The frame has ended the program: the loop returns, and the windows go once it has.
    void OnFrameClosed();
    void OpenLink(const QString &url);
    // The web page or mail address a link command opens.
    static QString LinkOfCommand(int id);
    // Carries out the requests that came while a dialog, a box or an import had the program,
    // once none has.
    void RunWaitingRequests();

    CCalendarDocument m_document;
    std::unique_ptr<CMessageBoxPort> m_messagePort;
    IMessagePort *m_ownPort = nullptr;
    const IKeyboardState *m_keyboard = nullptr;
    std::unique_ptr<CPasswordPromptPort> m_passwordPrompt;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CSessionLending> m_lending;
    CMainFrame *m_frame = nullptr;
    bool m_starting = false;
    bool m_inLoop = false;
    int m_exitCode = 0;
    QStringList m_waitingRequests;
    QTimer m_waitingRetry;
};

// True when the program has a display to show its windows on (or runs on a platform that
// needs none, such as offscreen).
bool HasDisplay();
