// Result codes to texts and the message boxes of the program.
#include "core/system/Messages.h"

#include "core/system/ConstStrings.h"
#include "core/system/StringTable.h"

#include <QtGlobal>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {
// Null until SetMessagePort is called; while it is null every box goes to qWarning instead and
// answers as if it was dismissed.
IMessagePort *g_port = nullptr;
std::function<bool()> g_isDataFileOpen;
std::function<void(bool)> g_enableReminderWindows;
// Reminder windows stay disabled while this is above zero; only Enter/LeaveReminderWindowsHold
// change it.
int g_reminderHoldNesting = 0;
std::function<QObject *()> g_defaultOwner;
std::function<void()> g_closeMainWindow;
std::function<bool(QObject *, HRESULT, const QString &)> g_writeFailureReporter;
// Raised by NestingGuard and EnterMessageBox, lowered by their counterparts; GetMessageBoxNesting
// reads it.
int g_messageBoxNesting = 0;
HRESULT g_exitCode = S_OK;

// ReportError adds no closed-file hint to the text of this code.
constexpr HRESULT kNoHintCode = 0x80040508;

// The own codes and their texts. A null text is a silent code; %s takes the support address.
struct OwnText
{
    HRESULT code;
    const char *text;
};

constexpr const char *kItemLoadText = "Cannot load an item. It could be deleted by another user.\n\n"
                                      "Use View | Refresh menu item to update the events.";
constexpr const char *kIcalFormatText = "iCalendar Import failed.  The input file is not properly formatted.";

// OwnCodeText searches this table by binary search, so it must stay sorted by code. An entry with
// a null text makes the code known but textless: ErrorCodeToText then returns empty and
// ReportError shows no box.
constexpr OwnText kOwnTexts[] = {
    {0x80040501, nullptr},
    {0x80040502, nullptr},
    {0x80040503, nullptr},
    {0x80040504, nullptr},
    {0x80040509, kItemLoadText},
    {0x8004050A, "Not enough resources in system.\nProgram will be unloaded."},
    {0x8004050B, nullptr},
    {0x8004050C, "The data file is corrupted. The specified data type is invalid."},
    {0x8004050D, "Internal application error."},
    {0x8004050E, "Function not implemented."},
    {0x8004050F, nullptr},
    {0x80040513, "You cannot open a backup file. Please use the Restore command."},
    {0x80040514, "Please select a backup file to restore. (*.QBF)"},
    {0x80040517, nullptr},
    {0x80040520, "Data file is not loaded."},
    {0x80040521, "Unexpected file format."},
    {0x80040522, "The data file is corrupted. Please contact %s"},
    {0x80040523, "Invalid data file version."},
    {0x80040524, "The data file has been created by using new version of Tessivo."},
    {0x80040525, "The data file is full.\nPlease delete unused events."},
    {0x80040526, "The data file is corrupted."},
    {0x80040527, "Unexpected data file format."},
    {0x8004052C, "The data file could not be written completely. To keep what it holds whole, "
                 "nothing more is saved to it until it is opened again."},
    {0x8004052D, "The data file could not be written to the disk: the disk may be full, removed or failing."},
    {0x8004052E, "You have already tried to convert the data file to the new format.\n"
                 "The process was not successfull.\n\nPlease contact %s"},
    {0x80040530, "The \"vadov.dll\" file could not be found.\nReinstall software."},
    {0x80040532, "Reinstall Wendalink for Palm."},
    {0x80040534, "The \"impqv.dll\" file could not be found.\nReinstall software."},
    {0x80040535, "The \"libical.dll\" file could not be found or incompatible version of the file.\n"
                 "Reinstall software."},
    {0x80040536, kIcalFormatText},
    {0x80040537, kIcalFormatText},
    {0x80040539, "Incompatible version of Wendalink for Pocket PC.\n\nUpdate the program or contact %s"},
};

static_assert(std::is_sorted(std::begin(kOwnTexts), std::end(kOwnTexts),
                             [](const OwnText &a, const OwnText &b) { return a.code < b.code; }),
              "own code table must stay sorted");

// Texts for the system codes the program produces (see SystemCodeFromErrno).
struct SystemText
{
    std::uint32_t code;
    const char *text;
};

// Searched by binary search in SystemErrorText; a code missing here makes ErrorCodeToText fall
// back to the unknown-error text.
constexpr SystemText kSystemTexts[] = {
    {2, "The file cannot be found."},
    {3, "The path cannot be found."},
    {5, "Access is denied."},
    {8, "There is not enough memory to process this command."},
    {14, "There is not enough memory to complete this operation."},
    {32, "The file is in use by another process."},
    {33, "Another process has locked a portion of the file."},
    {38, "The end of the file has been reached."},
    {80, "The file already exists."},
    {87, "A parameter is incorrect."},
    {112, "There is not enough space on the disk."},
    {123, "The file name, folder name or volume label is incorrect."},
    {126, "The module cannot be found."},
    {127, "The procedure cannot be found."},
    {183, "The file cannot be created because it already exists."},
    {1117, "The request failed because of an I/O device error."},
};

static_assert(std::is_sorted(std::begin(kSystemTexts), std::end(kSystemTexts),
                             [](const SystemText &a, const SystemText &b) { return a.code < b.code; }),
              "system text table must stay sorted");

QString SupportAddress()
{
    return GetConstString(ConstName::SupportAddress);
}

// Prints the code in hexadecimal and adds the support address, as UTF-8 for the %s.
QString UnknownErrorText(HRESULT code)
{
    return QString::asprintf(
        "Unknown error has occurred: %#08x.\nPlease send a copy of this information to %s",
        static_cast<unsigned>(code), SupportAddress().toUtf8().constData());
}

// The answer a box gives when there is no port: Ok for a plain box, No for Yes/No, Cancel for any
// other set of buttons.
int DismissedResult(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
        return MessageResult::No;
    default:
        return MessageResult::Cancel;
    }
}

// Counts a modal box for as long as it is up.
class NestingGuard
{
  public:
    // Declared as a local variable, so the count drops again on every way out of the enclosing
    // scope.
    NestingGuard() { ++g_messageBoxNesting; }
    ~NestingGuard() { --g_messageBoxNesting; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;
};
} // namespace

void SetMessagePort(IMessagePort *port)
{
    g_port = port;
}
IMessagePort *GetMessagePort()
{
    return g_port;
}

void SetDataFileOpenQuery(std::function<bool()> isOpen)
{
    g_isDataFileOpen = std::move(isOpen);
}
void SetReminderWindowsEnabler(std::function<void(bool)> enable)
{
    g_enableReminderWindows = std::move(enable);
}
void SetDefaultOwnerProvider(std::function<QObject *()> provider)
{
    g_defaultOwner = std::move(provider);
}
void SetMainWindowCloser(std::function<void()> close)
{
    g_closeMainWindow = std::move(close);
}
void SetWriteFailureReporter(std::function<bool(QObject *owner, HRESULT code, const QString &lead)> report)
{
    g_writeFailureReporter = std::move(report);
}

bool ReportWriteFailure(HRESULT code, QObject *owner, const QString &lead)
{
    // S_OK and S_FALSE never reach the reporter. With no reporter set this returns false, so
    // callers go on to show the code's own text.
    return code != S_OK && code != S_FALSE && g_writeFailureReporter &&
           g_writeFailureReporter(owner, code, lead);
}

bool IsDataFileOpen()
{
    return g_isDataFileOpen && g_isDataFileOpen();
}

void EnableReminderWindows(bool enable)
{
    if (g_enableReminderWindows)
        g_enableReminderWindows(enable);
}

void EnterReminderWindowsHold()
{
    // Only the step from 0 to 1 disables the windows. Example: a dialog enters (0→1, disabled), a
    // box over it enters (1→2), the box leaves (2→1, still disabled), the dialog leaves (1→0,
    // enabled).
    if (g_reminderHoldNesting++ == 0)
        EnableReminderWindows(false);
}

void LeaveReminderWindowsHold()
{
    if (g_reminderHoldNesting == 0)
        return; // unbalanced: never enable twice
    if (--g_reminderHoldNesting == 0)
        EnableReminderWindows(true);
}

int GetReminderWindowsHoldNesting()
{
    return g_reminderHoldNesting;
}

QObject *GetMainActivePopup()
{
    return g_defaultOwner ? g_defaultOwner() : nullptr;
}

QString SystemErrorText(std::uint32_t systemCode)
{
    // Finds the first entry not below the code; a missing code or a differing entry gives an empty
    // text.
    const auto it = std::lower_bound(std::begin(kSystemTexts), std::end(kSystemTexts), systemCode,
                                     [](const SystemText &e, std::uint32_t key) { return e.code < key; });
    if (it == std::end(kSystemTexts) || it->code != systemCode)
        return {};
    return QString::fromUtf8(it->text);
}

namespace {
// The table text of an own code; `known` tells whether the table holds the code at all.
QString OwnCodeText(HRESULT code, bool &known)
{
    const auto it = std::lower_bound(std::begin(kOwnTexts), std::end(kOwnTexts), code,
                                     [](const OwnText &e, HRESULT key) { return e.code < key; });
    // `known` is true for a code in the table even when its text is null, which lets
    // ErrorCodeToText stay silent for those codes instead of showing the unknown-error text.
    known = it != std::end(kOwnTexts) && it->code == code;
    if (!known || !it->text)
        return {};
    QString text = QString::fromUtf8(it->text);
    // Every "%s" is replaced, not just the first one.
    if (text.contains(QLatin1String("%s")))
        text.replace(QLatin1String("%s"), SupportAddress());
    return text;
}

QString SystemCodeText(HRESULT code)
{
    // A system error either wrapped (0x80070000 + code) or bare.
    std::uint32_t systemCode = code;
    // Example: 0x80070005 becomes 5 ("Access is denied."). A bare 5 also finds that text. A code
    // above 0xFFFF that is not wrapped gets no text.
    if ((code & 0xFFFF0000u) == 0x80070000u)
        systemCode = code & 0xFFFFu;
    return systemCode <= 0xFFFFu ? SystemErrorText(systemCode) : QString();
}
} // namespace

QString KnownCodeText(HRESULT code)
{
    if (code == S_OK || code == S_FALSE)
        return {};
    bool known = false;
    // Unlike ErrorCodeToText, this never beeps and never builds the unknown-error text, so an
    // unknown code gives an empty text.
    return IsOwnCode(code) ? OwnCodeText(code, known) : SystemCodeText(code);
}

QString ErrorCodeToText(HRESULT code)
{
    if (code == S_OK || code == S_FALSE)
        return {};

    if (IsOwnCode(code)) {
        bool known = false;
        QString text = OwnCodeText(code, known);
        if (known)
            return text;
        // Only an own code missing from the table beeps; own codes whose table text is null return
        // their empty text silently.
        if (g_port)
            g_port->Beep();
        return UnknownErrorText(code);
    }

    // A system or foreign code with no table text still gets a text, namely the unknown-error text
    // with the code.
    QString text = SystemCodeText(code);
    if (text.isEmpty())
        text = UnknownErrorText(code);
    return text;
}

namespace {
int RunMessageBox(const MessageBoxRequest &request, bool disableReminders)
{
    // With no port, the text is only logged and the dismissed answer is returned, so callers never
    // wait on a box.
    if (!g_port) {
        qWarning("%s: %s", qUtf8Printable(request.caption), qUtf8Printable(request.text));
        return DismissedResult(request.buttons);
    }
    // Every box counts, questions too: the tray and the hot keys open nothing under one.
    NestingGuard counted;
    if (disableReminders)
        EnterReminderWindowsHold();
    const int result = g_port->ShowMessageBox(request);
    if (disableReminders)
        LeaveReminderWindowsHold();
    return result;
}

MessageBoxRequest MakeRequest(QObject *owner, const QString &text, MessageIcon icon, MessageButtons buttons)
{
    MessageBoxRequest request;
    request.owner = owner;
    // Every box of these functions is captioned with the program name; callers can choose only the
    // text, icon and buttons.
    request.caption = GetConstString(ConstName::ProgramName);
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    return request;
}
} // namespace

int ShowMessageBox(QObject *owner, bool disableReminders, const QString &text, MessageIcon icon,
                   MessageButtons buttons, int defaultButton, bool topmost, int helpContext)
{
    MessageBoxRequest request = MakeRequest(owner, text, icon, buttons);
    request.defaultButton = defaultButton;
    request.topmost = topmost;
    request.helpContext = helpContext;
    return RunMessageBox(request, disableReminders);
}

int ShowError(int stringId, QObject *owner)
{
    return ShowErrorText(LoadResString(stringId), owner);
}
int ShowWarning(int stringId, QObject *owner)
{
    return ShowWarningText(LoadResString(stringId), owner);
}

int ShowErrorText(const QString &text, QObject *owner)
{
    // Errors, information and warnings are topmost and do not hold the reminder windows. The owner
    // stays null when none is passed.
    return ShowMessageBox(owner, false, text, MessageIcon::Error, MessageButtons::Ok, 0, true);
}

int ShowInfoText(const QString &text, QObject *owner)
{
    return ShowMessageBox(owner, false, text, MessageIcon::Information, MessageButtons::Ok, 0, true);
}

int ShowWarningText(const QString &text, QObject *owner)
{
    return ShowMessageBox(owner, false, text, MessageIcon::Warning, MessageButtons::Ok, 0, true);
}

int AskQuestion(const QString &text, QObject *owner, MessageButtons buttons, int defaultButton)
{
    // Questions fall back to the main window's active popup as owner, hold the reminder windows
    // and are not topmost.
    return ShowMessageBox(owner ? owner : GetMainActivePopup(), true, text, MessageIcon::Question, buttons,
                          defaultButton);
}

int ShowErrorTextModal(const QString &text, QObject *owner, bool disableReminders, const QString &details)
{
    MessageBoxRequest request =
        MakeRequest(owner ? owner : GetMainActivePopup(), text, MessageIcon::Error, MessageButtons::Ok);
    request.details = details;
    return RunMessageBox(request, disableReminders);
}

int GetMessageBoxNesting()
{
    return g_messageBoxNesting;
}

void EnterMessageBox()
{
    ++g_messageBoxNesting;
}

void LeaveMessageBox()
{
    // A leave without a matching enter is ignored, so the count never goes below zero.
    if (g_messageBoxNesting > 0)
        --g_messageBoxNesting;
}

HRESULT ReportError(HRESULT code, QObject *owner, bool disableReminders)
{
    // The write-failure reporter gets first say. When it reports the failure, no second box shows.
    if (ReportWriteFailure(code, owner))
        return code;
    QString text = ErrorCodeToText(code);
    // Empty for S_OK, S_FALSE and own codes with a null table text; these return without a box.
    if (text.isEmpty())
        return code;
    // Without an open data file the text gets the closed-file hint, unless the code is
    // kNoHintCode.
    if (code != kNoHintCode && !IsDataFileOpen())
        text += GetConstString(ConstName::ClosedFileHint);
    ShowErrorTextModal(text, owner, disableReminders);
    return code;
}

void ReportFailureWithLead(HRESULT code, const QString &lead, const QString &tail, QObject *owner)
{
    if (code == S_OK || IsQuietCode(code))
        return;
    // The calendar's own file that refuses changes after a failed write says so itself.
    if (ReportWriteFailure(code, owner, lead))
        return;
    QString text = lead;
    // The reason goes under the lead only when the code has a text; `tail` follows after a blank
    // line.
    if (const QString reason = ErrorCodeToText(code); !reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    if (!tail.isEmpty())
        text += QStringLiteral("\n\n") + tail;
    ShowErrorTextModal(text, owner);
}

void QuitWithCode(HRESULT code, bool silent)
{
    // Stored before the report and the closing, so GetExitCode already returns it while they run.
    g_exitCode = code;
    if (!silent)
        ReportError(code);
    // Without a closer set, the code is only stored and reported, and nothing closes.
    if (g_closeMainWindow)
        g_closeMainWindow();
}

HRESULT GetExitCode()
{
    return g_exitCode;
}
