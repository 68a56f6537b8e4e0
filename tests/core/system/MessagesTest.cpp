/*
 * Checks how result codes become message texts and how they are shown through a fake port. It
 * covers which codes in the program's own range are silent, which have a named text, and which
 * fall back to the unknown-error text with a beep. It also covers how system and errno-based codes
 * read and when the closed-data-file hint is added. The fixture installs hooks for the open-file
 * query, the reminder windows, the default box owner and the main-window closer, and the tests
 * read what those hooks recorded next to the boxes and beeps the port captured. Later tests cover
 * box nesting, boxes from string ids, questions, running with no port, and QuitWithCode.
 */
#include "core/system/Messages.h"
#include "common/FakeMessagePort.h"
#include "core/system/StringTable.h"

#include <QObject>
#include <QSet>
#include <cerrno>
#include <gtest/gtest.h>

namespace {
// Expected tail of a reported error whenever the open-file hook answers false; the leading newline
// puts it on a line of its own after the error text.
const QString kHint = QStringLiteral("\nData File is closed.\nOpen a Data File.");
// Support address that the fallback text and several named texts end with.
const QString kSupport = QStringLiteral("support@tessivo.example");

// Builds the expected fallback text for a code that has no text. `code` is the code as lower-case
// hex with a "0x" prefix, in the same form the loop and the literal cases spell it, e.g.
// UnknownText("0x80040533").
QString UnknownText(const char *code)
{
    return QStringLiteral("Unknown error has occurred: %1.\nPlease send a copy of this information to %2")
        .arg(QLatin1String(code), kSupport);
}

// Installs the fake port and the shell's hooks, and removes them afterwards.
class MessagesTest : public testing::Test
{
  protected:
    // Each hook reads or writes a fixture member through `this`, so a test steers the open-file
    // answer by setting fileOpen and afterwards inspects reminderCalls and closes. Boxes with no
    // explicit owner are expected to get mainPopup.
    void SetUp() override
    {
        SetDataFileOpenQuery([this] { return fileOpen; });
        SetReminderWindowsEnabler([this](bool enable) { reminderCalls.append(enable); });
        SetDefaultOwnerProvider([this] { return &mainPopup; });
        SetMainWindowCloser([this] { ++closes; });
    }
    // The hooks are cleared before the members they capture through `this` are destroyed, so no
    // later call reaches a dead fixture.
    void TearDown() override
    {
        SetDataFileOpenQuery(nullptr);
        SetReminderWindowsEnabler(nullptr);
        SetDefaultOwnerProvider(nullptr);
        SetMainWindowCloser(nullptr);
        // Resets the stored exit code so the next test starts at S_OK. The `true` keeps this call
        // from showing a box, as the quit test shows for its second call.
        QuitWithCode(S_OK, true);
    }

    // Records each box shown in `shown` and each beep in `beeps`; tests compare counts taken
    // before and after a call.
    FakeMessagePort port;
    // Answer of the open-file query. It is false by default, so reported errors get kHint unless a
    // case sets it to true.
    bool fileOpen = false;
    // One entry per call of the reminder-window hook, in order: false for disable, true for
    // enable.
    QList<bool> reminderCalls;
    QObject mainPopup;
    // How many times the main-window closer ran.
    int closes = 0;
};
} // namespace

// Walks every code from 0x80040502 to 0x8004052E, 45 in all: 6 must be silent, 18 must have a
// named text, and the remaining 21 must give the fallback text with exactly one beep each.
TEST_F(MessagesTest, EveryOwnCodeInTheCoreRangeHasItsText)
{
    const QSet<HRESULT> silent = {0x80040502, 0x80040503, 0x80040504, 0x8004050B, 0x8004050F, 0x80040517};
    const QSet<HRESULT> named = {0x80040509, 0x8004050A, 0x8004050C, 0x8004050D, 0x8004050E, 0x80040513,
                                 0x80040514, 0x80040520, 0x80040521, 0x80040522, 0x80040523, 0x80040524,
                                 0x80040525, 0x80040526, 0x80040527, 0x8004052C, 0x8004052D, 0x8004052E};
    for (HRESULT code = 0x80040502; code <= 0x8004052E; ++code) {
        // Snapshot of the beep count so each iteration checks only the beep caused by its own
        // code.
        const int beepsBefore = port.beeps;
        const QString text = ErrorCodeToText(code);
        // Written out independently of the program's own printf-style call.
        const QString hex = QStringLiteral("0x") + QString::number(code, 16);
        if (silent.contains(code)) {
            EXPECT_TRUE(text.isEmpty()) << qPrintable(hex);
        } else if (named.contains(code)) {
            EXPECT_FALSE(text.isEmpty()) << qPrintable(hex);
            // A named text must also differ from the fallback, which is non-empty too and would
            // otherwise pass the check above.
            EXPECT_FALSE(text.startsWith(QStringLiteral("Unknown error"))) << qPrintable(hex);
            EXPECT_EQ(port.beeps, beepsBefore) << qPrintable(hex);
        } else {
            EXPECT_EQ(text, UnknownText(qPrintable(hex))) << qPrintable(hex);
            // Unknown codes in the program's own range beep once each, unlike unknown system
            // codes, which the next test expects to stay quiet.
            EXPECT_EQ(port.beeps, beepsBefore + 1) << qPrintable(hex);
        }
    }
}

// Exact texts for a sample of codes. 0, 1 and 0x80040501, just below the range, are empty. Two
// import codes share one text. 0x80040533 falls in a gap and gets the fallback.
TEST_F(MessagesTest, TextsOfSelectedCodes)
{
    const struct
    {
        HRESULT code;
        QString text;
    } cases[] = {
        {0, QString()},
        {1, QString()},
        {0x80040501, QString()},
        {0x80040509, QStringLiteral("Cannot load an item. It could be deleted by another user.\n\n"
                                    "Use View | Refresh menu item to update the events.")},
        {0x8004050A, QStringLiteral("Not enough resources in system.\nProgram will be unloaded.")},
        {0x80040520, QStringLiteral("Data file is not loaded.")},
        {0x80040522, QStringLiteral("The data file is corrupted. Please contact ") + kSupport},
        {0x8004052E, QStringLiteral("You have already tried to convert the data file to the new format.\n"
                                    "The process was not successfull.\n\nPlease contact ") +
                         kSupport},
        {0x80040530, QStringLiteral("The \"vadov.dll\" file could not be found.\nReinstall software.")},
        {0x80040535, QStringLiteral("The \"libical.dll\" file could not be found or incompatible version of "
                                    "the file.\nReinstall software.")},
        {0x80040536, QStringLiteral("iCalendar Import failed.  The input file is not properly formatted.")},
        {0x80040537, QStringLiteral("iCalendar Import failed.  The input file is not properly formatted.")},
        {0x80040539,
         QStringLiteral("Incompatible version of Wendalink for Pocket PC.\n\nUpdate the program or "
                        "contact ") +
             kSupport},
        {0x80040533, UnknownText("0x80040533")},
    };
    // std::hex makes a failure print the code in hex, the form the table uses.
    for (const auto &c : cases)
        EXPECT_EQ(ErrorCodeToText(c.code), c.text) << std::hex << c.code;
}

// A Windows error number reads the same bare or wrapped with the 0x8007 facility, since the
// wrapped form keeps 5 in its low 16 bits.
TEST_F(MessagesTest, SystemCodesBareOrWrapped)
{
    EXPECT_EQ(ErrorCodeToText(5), QStringLiteral("Access is denied."));
    EXPECT_EQ(ErrorCodeToText(0x80070005), QStringLiteral("Access is denied."));
    EXPECT_EQ(ErrorCodeToText(E_OUT_OF_MEMORY), SystemErrorText(14));
    EXPECT_FALSE(SystemErrorText(14).isEmpty());
    // Every code the errno mapping produces has a text of its own.
    for (const int err : {ENOENT, ENOTDIR, EACCES, ENOMEM, EEXIST, ENOSPC, EINVAL, EAGAIN, EBUSY, EIO, ELOOP})
        EXPECT_FALSE(ErrorCodeToText(HresultFromErrno(err)).startsWith(QStringLiteral("Unknown"))) << err;
    // A system code without a text: the unknown-error text, and no beep.
    EXPECT_EQ(ErrorCodeToText(0x80070FFF), UnknownText("0x80070fff"));
    // A generic failure code has no text either and falls back the same way.
    EXPECT_EQ(ErrorCodeToText(0x80004005), UnknownText("0x80004005"));
    // No beep across the whole test: the errno-mapped and unknown system codes above do not beep.
    EXPECT_EQ(port.beeps, 0);
}

// ReportError is expected to return the code it was given and show at most one error box. kHint is
// added only when the query answers false. 0x80040508 gets the fallback without the hint even when
// no file is open, while 0x80040533 gets it, so the hint depends on the code and not only on there
// being a text.
TEST_F(MessagesTest, ClosedFileHintAppearsOnlyWithoutAnOpenFile)
{
    const struct
    {
        HRESULT code;
        bool fileOpen;
        QString shown; // empty: no box
    } cases[] = {
        {0x80040520, false, QStringLiteral("Data file is not loaded.") + kHint},
        {0x80040520, true, QStringLiteral("Data file is not loaded.")},
        {0x80040508, false, UnknownText("0x80040508")},
        {0x80040508, true, UnknownText("0x80040508")},
        {5, false, QStringLiteral("Access is denied.") + kHint},
        {5, true, QStringLiteral("Access is denied.")},
        {0x80040533, false, UnknownText("0x80040533") + kHint},
        {0, false, QString()},
        {1, false, QString()},
        {0x80040502, false, QString()},
        {0x8004050F, false, QString()},
    };
    for (const auto &c : cases) {
        // Cleared for each case so that the size check refers to this call alone.
        port.shown.clear();
        fileOpen = c.fileOpen;
        EXPECT_EQ(ReportError(c.code), c.code);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(port.shown.isEmpty()) << std::hex << c.code;
            continue;
        }
        // ASSERT stops the case before first() could be called on an empty list.
        ASSERT_EQ(port.shown.size(), 1) << std::hex << c.code;
        const MessageBoxRequest &box = port.shown.first();
        EXPECT_EQ(box.text, c.shown) << std::hex << c.code;
        EXPECT_EQ(box.caption, QStringLiteral("Tessivo"));
        EXPECT_EQ(box.icon, MessageIcon::Error);
    }
}

TEST_F(MessagesTest, ModalBoxesCountWhileOpenAndDisableReminders)
{
    QObject owner;
    QList<int> nestingWhileUp;
    // onShow runs while a box is up, so the nesting value sampled there counts that box too.
    port.onShow = [&](const MessageBoxRequest &) { nestingWhileUp.append(GetMessageBoxNesting()); };

    // fileOpen is false and no owner is passed, so the owner comes from the default-owner hook.
    ReportError(0x80040520);
    EXPECT_EQ(port.shown.last().owner, &mainPopup); // the main window's popup by default
    // This box passes `false` and is expected to leave the reminder windows alone, unlike the
    // report above and the default call further down.
    ShowErrorTextModal(QStringLiteral("careful"), &owner, false);
    EXPECT_EQ(port.shown.last().owner, &owner);
    EXPECT_EQ(port.shown.last().icon, MessageIcon::Error);
    ShowInfoText(QStringLiteral("plain box"));

    // Every box counts, a plain one too.
    EXPECT_EQ(nestingWhileUp, (QList<int>{1, 1, 1}));
    EXPECT_EQ(GetMessageBoxNesting(), 0);
    // Only the report asked for the reminder windows to be disabled, and enabled them again.
    EXPECT_EQ(reminderCalls, (QList<bool>{false, true}));

    // A box opened from inside another counts twice.
    nestingWhileUp.clear();
    // The inner box opens from inside the outer one's show callback, so the second sample sees a
    // nesting of 2.
    port.onShow = [&](const MessageBoxRequest &r) {
        nestingWhileUp.append(GetMessageBoxNesting());
        if (r.text == QStringLiteral("outer"))
            ShowErrorTextModal(QStringLiteral("inner"));
    };
    // Cleared so that only the nested run's calls are compared.
    reminderCalls.clear();
    ShowErrorTextModal(QStringLiteral("outer"));
    EXPECT_EQ(nestingWhileUp, (QList<int>{1, 2}));
    EXPECT_EQ(GetMessageBoxNesting(), 0);
    // The inner box closing does not enable the windows under the outer one.
    EXPECT_EQ(reminderCalls, (QList<bool>{false, true}));
    // Each disable of the reminder windows is matched by its release, so the hold count is back to
    // 0.
    EXPECT_EQ(GetReminderWindowsHoldNesting(), 0);
}

TEST_F(MessagesTest, BoxesFromStringIdsAndQuestions)
{
    // A string id the table knows gives its text, shown with a warning icon.
    ShowWarning(59176);
    EXPECT_EQ(port.LastText(), QStringLiteral("Default Beep"));
    EXPECT_EQ(port.shown.last().icon, MessageIcon::Warning);
    // An id with no string gives the unknown-resource text. Error boxes from ids are expected to
    // be topmost.
    ShowError(1);
    EXPECT_EQ(port.LastText(),
              QStringLiteral("Unknown resource 1.\n\nPlease contact ") + kSupport + QLatin1Char('.'));
    EXPECT_EQ(port.shown.last().icon, MessageIcon::Error);
    EXPECT_TRUE(port.shown.last().topmost);

    // The fake port returns `answer` to any question. AskQuestion passes its buttons and its
    // default-button index (1 here) through to the request.
    port.answer = MessageResult::No;
    EXPECT_EQ(AskQuestion(QStringLiteral("Replace?"), nullptr, MessageButtons::YesNo, 1), MessageResult::No);
    EXPECT_EQ(port.shown.last().buttons, MessageButtons::YesNo);
    EXPECT_EQ(port.shown.last().defaultButton, 1);
}

// With no port, nothing blocks. Each question gets the declining answer of its button set: No for
// the default buttons and Cancel for YesNoCancel. An info box gets Ok, and ReportError still
// returns its code.
TEST_F(MessagesTest, WithoutAPortNothingBlocksAndQuestionsAreDeclined)
{
    SetMessagePort(nullptr);
    EXPECT_EQ(AskQuestion(QStringLiteral("Delete?")), MessageResult::No);
    EXPECT_EQ(AskQuestion(QStringLiteral("Save?"), nullptr, MessageButtons::YesNoCancel),
              MessageResult::Cancel);
    EXPECT_EQ(ShowInfoText(QStringLiteral("fyi")), MessageResult::Ok);
    EXPECT_EQ(ReportError(0x80040520), 0x80040520u);
    SetMessagePort(&port);
    // Nothing reached the fake while it was detached.
    EXPECT_TRUE(port.shown.isEmpty());
}

// QuitWithCode stores the code, reports it in a box and calls the closer. With `true` it stores
// and closes but shows no box, so the box count stays at 1 while closes reaches 2.
TEST_F(MessagesTest, QuitStoresTheCodeReportsItAndClosesTheMainWindow)
{
    EXPECT_EQ(GetExitCode(), S_OK);
    QuitWithCode(0x8004050A);
    EXPECT_EQ(GetExitCode(), 0x8004050Au);
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_TRUE(port.LastText().startsWith(QStringLiteral("Not enough resources in system.")));
    EXPECT_EQ(closes, 1);

    QuitWithCode(0x80040526, true);
    EXPECT_EQ(GetExitCode(), 0x80040526u);
    EXPECT_EQ(port.shown.size(), 1);
    EXPECT_EQ(closes, 2);
}
