// Start-up, the single instance, and the application's own commands.
#include "shell/app/CalendarApp.h"

#include "shell/app/AppBusy.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/items/ItemRef.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/OpenErrorMessage.h"
#include "core/system/Profile.h"
#include "core/system/ProgramPaths.h"
#include "core/system/ReadingOrder.h"
#include "editing/base/DialogEx.h"
#include "editing/datafile/PasswordPromptPort.h"
#include "exchange/backup/dialogs/BackupFileChooser.h"
#include "output/web/WebPublishOptions.h"
#include "shell/app/AboutDlg.h"
#include "shell/app/EndSignalWatcher.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/app/KeyboardPage.h"
#include "shell/app/KeyboardState.h"
#include "shell/app/LogindWatcher.h"
#include "shell/app/MessageBoxPort.h"
#include "shell/app/ProgramHelp.h"
#include "shell/app/SessionLending.h"
#include "shell/app/SingleInstance.h"
#include "shell/datafile/RecentFileList.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/reminders/ReminderShell.h"
#include "shell/reminders/ReminderWindows.h"
#include "shell/tray/MainFrame.h"
#include "shell/tray/TrayArt.h"
#include "shell/tray/TrayRules.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/controls/LinkOpener.h"
#include "toolkit/menus/MenuLookStyle.h"
#include "views/drawing/ItemTypeArtResources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <malloc.h>
#include <utility>

namespace {
// A dialog or a box waits for the person: modal, or one that runs on its own from the tray
// (Options, an editor) over the open file; or an import runs.
bool PersonIsBusy()
{
    return QApplication::activeModalWidget() || CMainFrame::DialogRunsAlone() || CAppBusy::IsBusy();
}
} // namespace

bool HasDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")) &&
        !platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform.startsWith(QLatin1String("xcb")))
        return !qEnvironmentVariableIsEmpty("DISPLAY");
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

CCalendarApp::CCalendarApp(const QString &instanceKey)
    : m_instance(std::make_unique<CSingleInstance>(instanceKey)),
      m_lending(std::make_unique<CSessionLending>(m_document))
{
}

CCalendarApp::~CCalendarApp()
{
    if (CCalendarDocument::GetApplicationDocument() == &m_document) {
        m_document.SetShell(nullptr);
        m_document.SetTimerPort(nullptr);
        m_document.SetPasswordPrompt(nullptr);
    }
    if (qApp)
        qApp->removeEventFilter(this);
    SetMainWindowCloser(nullptr);
    SetDefaultOwnerProvider(nullptr);
    delete m_frame;
    SetMessagePort(nullptr);
}

bool CCalendarApp::InitInstance(const QStringList &arguments)
{
    m_starting = true;
    const CommandLine line = CommandLine::Parse(arguments);

    if (!m_instance->BecomeFirst()) {
        // A later copy: hand the request to the running one and end, unless that one is ending
        // and refuses it: then this copy waits for it to end and runs in its place.
        QString request = QString::fromLatin1(CSingleInstance::kRestore);
        if (line.switchGiven == CommandLine::Switch::Quit ||
            line.switchGiven == CommandLine::Switch::Uninstall)
            request = QString::fromLatin1(CSingleInstance::kQuit);
        else if (!line.openPath.isEmpty())
            request = QString::fromLatin1(CSingleInstance::kOpenPrefix) + line.openPath;
        if (line.switchGiven == CommandLine::Switch::Uninstall)
            CFirstRunDefaults::RemoveAutostartEntry();
        const CSingleInstance::Handover handover = m_instance->HandOver(request);
        if (handover != CSingleInstance::Handover::First) {
            m_exitCode = handover == CSingleInstance::Handover::Taken ? 0 : 1;
            return false;
        }
    }
    if (line.switchGiven == CommandLine::Switch::Uninstall) {
        CFirstRunDefaults::RemoveAutostartEntry();
        return false;
    }
    if (line.switchGiven == CommandLine::Switch::Quit)
        return false; // nothing runs that could be told to quit
    const bool noHideSwitch = line.switchGiven == CommandLine::Switch::NoHide;

    QApplication::setQuitOnLastWindowClosed(false);
    // Menus, the menu bar and the toolbars draw in the program's look only through its style.
    if (!qobject_cast<CMenuLookStyle *>(QApplication::style()))
        QApplication::setStyle(new CMenuLookStyle);
    QApplication::setWindowIcon(MakeProgramIcon());
    QApplication::setApplicationDisplayName(GetConstString(ConstName::ProgramName));
    m_messagePort = std::make_unique<CMessageBoxPort>();
    SetMessagePort(m_ownPort ? m_ownPort : m_messagePort.get());

    // The built-in item-type icons, which new files and Restore in Options take their art from.
    RegisterItemTypeArt();
    UpdateToday();
    BuildLocaleFormats();
    ApplyFirstRunDefaults(CProfile::Instance());
    // "RTL", or the user's language: every dialog and list lays out by it from here on.
    SettleReadingOrder();
    ProgramSettings().Load(CProfile::Instance(), AppSettingsEnvironment::FromSystem(noHideSwitch));
    ApplyCalendarRules(ProgramSettings());
    // The switch, or the stored "nohide" when the switch was not given.
    const bool noHide = ProgramSettings().noHide != 0;

    m_document.RegisterAsApplicationDocument();
    m_passwordPrompt = std::make_unique<CPasswordPromptPort>();
    m_document.SetPasswordPrompt(m_passwordPrompt.get());
    m_document.SetShell(this);
    m_frame = new CMainFrame(m_document);
    m_frame->SetApplicationTarget(this);
    m_frame->SetNoHide(noHide);
    m_document.SetTimerPort(m_frame);
    if (!m_frame->Create()) {
        m_exitCode = kFailedExitStatus;
        return false;
    }
    m_frame->SetTearDownByOwner(true);
    connect(m_frame, &CMainFrame::Closed, this, &CCalendarApp::OnFrameClosed);
    // A failure the program cannot go on after ends it as Exit does, once its box is answered,
    // and the process tells whoever started it that it failed.
    SetMainWindowCloser([this] {
        if (GetExitCode() != S_OK)
            m_exitCode = kFailedExitStatus;
        if (m_frame)
            m_frame->EndOnRequest();
    });
    // The end of the session, a kill, the terminal closing: ended as -quit ends it.
    qApp->installEventFilter(this);
    connect(new CEndSignalWatcher(this), &CEndSignalWatcher::EndRequested, m_frame,
            &CMainFrame::EndOnRequest);
    // A box given no owner stands over what the person works in: a modal dialog, else the main
    // window while it shows, else an editor opened from the tray; otherwise it stands alone.
    SetDefaultOwnerProvider([this]() -> QObject * {
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        CMainWnd *window = m_frame ? m_frame->GetMainWnd() : nullptr;
        if (window && window->isVisible())
            return window;
        // An editor that runs on its own, opened from the tray.
        QDialog *alone = CDialogEx::GetCurrentDialog();
        return alone && alone->isVisible() ? alone : nullptr;
    });
    connect(m_instance.get(), &CSingleInstance::RequestReceived, this, &CCalendarApp::OnInstanceRequest);
    m_waitingRetry.setInterval(200);
    connect(&m_waitingRetry, &QTimer::timeout, this, &CCalendarApp::RunWaitingRequests);
    if (ProgramSettings().followSessionChanges) {
        auto *watcher = new CLogindWatcher(QDBusConnection::systemBus(), this);
        connect(watcher, &CLogindWatcher::SessionLeft, this,
                [this] { m_lending->OnSessionLeft(PersonIsBusy()); });
        connect(watcher, &CLogindWatcher::SessionBack, this, [this] {
            if (m_lending->OnSessionBack() == S_OK && m_frame->GetMainWnd())
                m_frame->GetMainWnd()->RefreshViews(true, true);
            m_frame->UpdateTrayIcon();
        });
    }

    StartShowState start;
    start.hideMainWindow = GetProfileInt(ConstName::Common, ConstName::HMW, 0) != 0;
    start.noHide = noHide;
    if (line.openPath.isEmpty()) {
        const bool shift = (m_keyboard ? *m_keyboard : IKeyboardState::System()).IsShiftHeld();
        const QString last = GetProfileString(ConstName::Common, ConstName::L0);
        // What the open finds damaged is told once the window shows what it opened.
        m_document.HoldOpenReport();
        HRESULT hr = m_document.OpenLastCalendarFile(shift);
        // The last file is no longer there: the person is told which, rather than meeting an
        // empty window.
        if (hr == S_FALSE && !last.isEmpty())
            hr = HresultFromSystem(SystemError::FileNotFound);
        if (hr != S_OK) {
            m_document.CloseCalendarFile();
            m_frame->SetStartupError(hr, last);
            start.openFailed = true;
        } else {
            start.readOnly = m_document.IsReadOnly();
        }
    }
    m_frame->AddTrayIcon();
    start.hasTray = m_frame->HasTrayIcon();
    const bool show = ShowMainWindowAtStart(start);
    if (m_document.ArmReminderTimer() == 0) {
        ReportError(0x8004050A);
        m_exitCode = kFailedExitStatus;
        return false;
    }
    if (!line.openPath.isEmpty())
        OnOpenRequest(line.openPath);
    else if (show && !m_frame->IsClosing())
        m_frame->Restore();
    m_document.ShowHeldOpenReport();
    m_starting = false;
    // Asked to end while it started (a box of the start was up): it ends here, as it would
    // have once its loop ran.
    if (m_frame->IsClosing()) {
        m_frame->TearDown();
        return false;
    }
    if (!m_frame->GetMainWnd())
        malloc_trim(0); // sitting in the tray: give memory back
    return true;
}

int CCalendarApp::Run()
{
    m_inLoop = true;
    int rc = QApplication::exec();
    m_inLoop = false;
    m_frame->TearDown();
    // A failure that ended the program ended the loop as Exit does.
    if (rc == 0)
        rc = m_exitCode;
    return rc;
}

void CCalendarApp::OnFrameClosed()
{
    // Ending: a later copy asking from now on runs in this one's place.
    m_instance->StopListening();
    m_waitingRequests.clear();
    m_waitingRetry.stop();
    if (m_inLoop)
        QCoreApplication::exit(0); // Run lets go of the windows once every loop has returned
    else if (!m_starting)
        m_frame->TearDown(); // no loop of the program runs: nothing of it is on the way
}

bool CCalendarApp::eventFilter(QObject *watched, QEvent *event)
{
    // Once the program ends its own way, the loop returns without it as well.
    if (watched == qApp && event->type() == QEvent::Quit && m_frame) {
        m_frame->EndOnRequest();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CCalendarApp::OnInstanceRequest(const QString &request)
{
    if (m_frame->IsClosing())
        return;
    // -quit ends the program whatever is up: a box or a dialog closes as Cancel.
    if (request == QLatin1String(CSingleInstance::kQuit)) {
        m_frame->EndOnRequest();
        return;
    }
    // Any other request that comes while a dialog or a box waits for the person (an editor
    // opened from the tray among them), or an import runs, would be lost under them or pull the
    // file away from them: it waits, in order, and is carried out after. What holds the program
    // comes forward meanwhile, with the main window it stands over back as it was; no window
    // opens under it.
    if (PersonIsBusy() || !m_waitingRequests.isEmpty()) {
        m_waitingRequests << request;
        if (!m_waitingRetry.isActive())
            m_waitingRetry.start();
        BringProgramToFront(nullptr);
        return;
    }
    if (request.startsWith(QLatin1String(CSingleInstance::kOpenPrefix))) {
        OnOpenRequest(request.mid(int(qstrlen(CSingleInstance::kOpenPrefix))));
        return;
    }
    // As a click on the tray icon: what the person works in comes forward, and the main window
    // opens unless an editor runs without it.
    BringProgramToFront(nullptr);
    m_frame->RunCommand(ShellCmd::Restore);
}

void CCalendarApp::RunWaitingRequests()
{
    while (!m_waitingRequests.isEmpty() && !m_frame->IsClosing()) {
        if (PersonIsBusy())
            return; // the timer tries again
        const QString request = m_waitingRequests.takeFirst();
        // Those behind it still wait while this one runs (it may show a box of its own).
        const QStringList behind = std::exchange(m_waitingRequests, {});
        OnInstanceRequest(request);
        m_waitingRequests = behind + m_waitingRequests;
    }
    m_waitingRetry.stop();
}

bool CCalendarApp::OnOpenRequest(const QString &path)
{
    if (PersonIsBusy() || m_lending->IsLent()) {
        // A dialog or an import is running (opening another file under it would pull the file
        // away), or the file is lent while the session is away.
        if (CMainFrame::DialogRunsAlone())
            BringProgramToFront(nullptr);
        else
            m_frame->Restore();
        QApplication::beep();
        return false;
    }
    m_frame->Restore();
    if (QFileInfo(path).suffix().compare(QStringLiteral("zaz"), Qt::CaseInsensitive) == 0) {
        // A holiday file is imported, not opened: the box's Help (its default button)
        // shows how.
        ShowMessageBox(GetMainActivePopup(), true,
                       QStringLiteral("You need to import the Holiday file into the program. Click Help."),
                       MessageIcon::Information, MessageButtons::Ok, 1, false,
                       CProgramHelp::HolidayImportTopic);
        return true;
    }
    const bool readOnly = GetProfileInt(ConstName::Common, ConstName::OROA, 0) != 0;
    if (m_document.IsOpen() && IsSameDataFilePath(path, m_document.GetDataFile().GetPath()))
        return true;
    // A file that is refused leaves the calendar that was open open. What the open finds
    // damaged is told once the window shows the file.
    m_document.HoldOpenReport();
    // "OROA" decides each open anew: not kept as the person's choice for the next start.
    const HRESULT hr = m_document.OpenInstead(path, readOnly, false);
    // Asked to end under the open's own boxes: what is left goes with the program.
    if (m_frame->IsClosing())
        return true;
    CMainWnd *window = m_frame->GetMainWnd();
    if (hr == S_OK && window)
        window->AddRecentFile(path);
    const bool refused = hr != S_OK && hr != 1 && !IsQuietCode(hr);
    if (refused && !m_document.IsOpen())
        m_document.HandleOpenError(path, hr);
    if (window)
        window->RefreshViews(true, false);
    m_frame->UpdateTrayIcon();
    if (refused && m_document.IsOpen())
        ReportOpenError(path, hr);
    m_document.ShowHeldOpenReport();
    return true;
}

void CCalendarApp::SetWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CCalendarApp::OpenItemEditor(CItemRef &holder, bool readOnly)
{
    // The item a reminder's Convert made: its editor opens as one opened from a reminder does.
    if (!m_frame || !holder.GetItem())
        return;
    m_frame->Reminders().Shell().OpenItemEditor(std::make_unique<CItemRef>(std::move(holder)), false,
                                                ProgramSettings().remindersTopmost != 0, readOnly);
}

void CCalendarApp::CloseSessionWindows()
{
    // Pop-ups above the main window close; a modal dialog is never torn down under its loop.
    if (CMainWnd *window = m_frame ? m_frame->GetMainWnd() : nullptr)
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget != window && widget->isVisible() && widget->isWindow() && !widget->isModal() &&
                widget->windowType() == Qt::Popup)
                widget->close();
}

void CCalendarApp::RunIdleOnce()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

HRESULT CCalendarApp::SavePublishOptions(CDataFile &file)
{
    // Formats before the file kept its own publishing options kept them in the "Web" settings:
    // the converted file carries them from now on.
    CWebPublishOptions options;
    options.LoadFromProfile(CProfile::Instance());
    return options.SaveToDataFile(file);
}

bool CCalendarApp::ChooseSaveElsewherePath(const QString &lostPath, QString &path)
{
    // The lost file's folder when it is still there, else the data folder.
    CBackupFileChooser::Request request;
    request.title = QStringLiteral("Save Calendar As");
    request.filter = QStringLiteral("Tessivo Data File (*.qv0);;All Files (*)");
    request.defaultSuffix = QStringLiteral("qv0");
    const QFileInfo lost(lostPath);
    request.startFolder = lost.absoluteDir().exists() ? lost.absolutePath() : GetDataFolder();
    request.startName = lost.fileName();
    QWidget *parent = m_frame ? m_frame->GetMainWnd() : nullptr;
    return CBackupFileChooser::Choose(parent, request, path);
}

void CCalendarApp::DataFileMovedTo(const QString &path)
{
    // The main window keeps the list it shows; without one, the stored list is what it reads
    // when it is built again.
    if (CMainWnd *window = m_frame ? m_frame->GetMainWnd() : nullptr) {
        window->AddRecentFile(path);
        return;
    }
    CRecentFileListEx recent;
    recent.ReadList(CProfile::Instance());
    recent.Add(path);
    recent.WriteList(CProfile::Instance());
}

void CCalendarApp::OpenLink(const QString &url)
{
    CLinkOpener::Open(QUrl(url));
}

namespace {
// Fixed name table entries of the web and mail links.
constexpr int kLinkShortVersion = 3; // "4.0"
constexpr int kLinkMainPage = 7;     // "/index.html?src=qv-main%s&version="
constexpr int kLinkHelpPage = 9;     // "/help/?version="
constexpr int kLinkSupportSubject = 13;
constexpr int kLinkNewsletterSubject = 14;
} // namespace

QString CCalendarApp::LinkOfCommand(int id)
{
    using namespace ConstName;
    // The pages tell which version asks; the mails carry their subject with it.
    const QString site = GetConstString(WebSite);
    const QString mail = GetConstString(MailTo) + GetConstString(SupportAddress);
    switch (id) {
    case ShellCmd::Web:
        return site + GetConstString(kLinkMainPage).replace(QLatin1String("%s"), QString()) +
               GetConstString(VersionText);
    case ShellCmd::OnlineHelp:
        return site + GetConstString(kLinkHelpPage) + GetConstString(VersionText);
    case ShellCmd::Support:
        return mail + GetConstString(kLinkSupportSubject) + GetConstString(kLinkShortVersion);
    case ShellCmd::Newsletter:
        return mail + GetConstString(kLinkNewsletterSubject) + GetConstString(VersionText);
    default:
        return {};
    }
}

bool CCalendarApp::OnCommand(int id)
{
    switch (id) {
    case ShellCmd::About:
        ShowAboutDialog(m_frame->GetMainWnd());
        return true;
    case ShellCmd::Web:
    case ShellCmd::OnlineHelp:
    case ShellCmd::Support:
    case ShellCmd::Newsletter:
        OpenLink(LinkOfCommand(id));
        return true;
    case ShellCmd::HelpTopics:
        CProgramHelp::Open(0);
        return true;
    case ShellCmd::KeyboardShortcuts:
        // The installed help's page, else one made from the keys the program has.
        if (!CProgramHelp::InstalledTopicPage(CProgramHelp::KeyboardTopic).isEmpty())
            CProgramHelp::Open(CProgramHelp::KeyboardTopic);
        else
            CProgramHelp::OpenFile(CKeyboardPage::Write(CCommandTable::Instance()));
        return true;
    case ShellCmd::SoundEnable:
    case ShellCmd::SoundDisable:
        ProgramSettings().soundOn = id == ShellCmd::SoundEnable ? 1 : 0;
        WriteProfileInt(ConstName::Common, ConstName::SoundE, ProgramSettings().soundOn);
        if (id == ShellCmd::SoundDisable)
            m_frame->Reminders().StopAllSounds(); // the ones ringing now fall silent too
        return true;
    case ShellCmd::EnableReminders:
        m_frame->ToggleReminders();
        return true;
    case ShellCmd::Options:
        RunOptionsCommand(m_document, *m_frame);
        return true;
    case ShellCmd::MinimiseAllReminders:
        m_frame->Reminders().MinimiseAll();
        return true;
    case ShellCmd::RestoreAllReminders:
        m_frame->Reminders().RestoreAll();
        return true;
    case ShellCmd::StopAllSounds:
        m_frame->Reminders().StopAllSounds();
        return true;
    default:
        return false;
    }
}

bool CCalendarApp::OnUpdateCommand(int id, CCmdUI &ui)
{
    const bool writable = m_document.IsOpen() && !m_document.IsReadOnly();
    switch (id) {
    case ShellCmd::About:
    case ShellCmd::Options:
        // Not over an editor that runs without the main window: Options could change the item
        // types it holds.
        ui.Enable(!CMainFrame::DialogRunsAlone());
        return true;
    case ShellCmd::Web:
    case ShellCmd::OnlineHelp:
    case ShellCmd::Support:
    case ShellCmd::Newsletter:
    case ShellCmd::HelpTopics:
    case ShellCmd::KeyboardShortcuts:
        ui.Enable(true);
        return true;
    case ShellCmd::SoundEnable:
        ui.Enable(ProgramSettings().soundOn == 0);
        return true;
    case ShellCmd::SoundDisable:
        ui.Enable(ProgramSettings().soundOn != 0);
        return true;
    case ShellCmd::EnableReminders:
        // A calendar that takes no writes shows no reminders: the entry is grey and unticked
        // wherever it shows (the tray's menu as the main window's).
        ui.Enable(writable);
        ui.SetCheck(writable && m_frame->AreRemindersOn());
        return true;
    case ShellCmd::MinimiseAllReminders:
    case ShellCmd::RestoreAllReminders:
    case ShellCmd::StopAllSounds:
        ui.Enable(writable);
        return true;
    // New Task is the frame's; the page setup goes by print style in the main window's File
    // menu, and this one has no entry.
    case ShellCmd::NewTask:
    case ShellCmd::PrintSetup:
        ui.Enable(false);
        return true;
    default:
        return false;
    }
}
