// Starts of the real program, each followed by a plain start: read-only exactly when the person
// asked for it (Shift held at that start, the "open read-only" setting, File > Open's read-only
// box), and the due reminders come whenever the calendar is open for writing. Only a tick the
// person set in File > Open's box is kept for the starts after it.
#include "shell/app/DesktopProgramFixture.h"

#include "core/items/ItemTestUtil.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>

namespace {

// The keyboard at start: Shift held or not.
class HeldKeys : public IKeyboardState
{
  public:
    bool IsShiftHeld() const override { return shift; }
    bool shift = false;
};

class ReadOnlyStartDesktopTest : public DesktopProgramFixture
{
  protected:
    void SetUp() override
    {
        DesktopProgramFixture::SetUp();
        m_keyboard = &m_keys;
    }

    // A start at 08:50 with the main window, as the person starts it; the timers' rounds run.
    void StartAt850(bool shift)
    {
        m_keys.shift = shift;
        SetClock(At(2024, 3, 12, 8, 50));
        StartProgram(true);
        Due();
    }
    bool ReadOnlyShown() const { return Window()->windowTitle().contains(QStringLiteral("(Read-Only)")); }

    // File > Open on the calendar, the chooser's read-only box as given.
    void FileOpen(bool readOnly)
    {
        const QString path = Doc().GetDataFile().GetPath();
        CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(Doc());
        asks.chooseOpenPath = [=](QWidget *, const QString &, QString &chosen, bool &chosenReadOnly) {
            chosen = path;
            chosenReadOnly = readOnly;
            return true;
        };
        Window()->FileCommands().SetAsks(asks);
        // The file open now is opened anew in the chosen way: closed first.
        Window()->FileCommands().OnClose();
        DesktopPerson::Activate(Window());
        DesktopPerson::Key(QStringLiteral("ctrl+o"));
        ASSERT_TRUE(WaitUntil([&] { return Doc().IsOpen() && Doc().IsReadOnly() == readOnly; }));
    }

    // File > Open on the calendar through the program's own file dialog: its read-only box is
    // ticked as it comes up exactly when `preTicked`; the person ticks it when `tick` and it is
    // not, the file is chosen and Open pressed.
    void FileOpenInDialog(bool tick, bool preTicked)
    {
        const QString path = Doc().GetDataFile().GetPath();
        Window()->FileCommands().SetAsks(CDataFileCommands::DialogAsks(Doc()));
        Window()->FileCommands().OnClose();
        const QString box = QStringLiteral("Open as read-only");
        Answer([&] { Window()->RunCommand(ShellCmd::FileOpen); },
               {{QStringLiteral("Open Data File"), tick && !preTicked ? box : QString(), {}, QStringLiteral("Open"),
                 false, [&](QWidget &dialog) {
                     auto *readOnly = dialog.findChild<QCheckBox *>();
                     ASSERT_NE(readOnly, nullptr);
                     EXPECT_EQ(readOnly->isChecked(), preTicked);
                     // The calendar's whole path in the file name field, as typed there.
                     auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                     ASSERT_NE(name, nullptr);
                     name->setText(path);
                     QAbstractButton *open = DesktopPerson::Button(dialog, QStringLiteral("Open"));
                     ASSERT_NE(open, nullptr);
                     EXPECT_TRUE(WaitUntil([&] { return open->isEnabled(); })) << "the file was not taken";
                 }}});
        ASSERT_TRUE(WaitUntil([&] { return Doc().IsOpen(); }));
    }

    HeldKeys m_keys;
};

TEST_F(ReadOnlyStartDesktopTest, EachStartIsReadOnlyExactlyWhenAskedAndRemindersComeOtherwise)
{
    const QString subject = QStringLiteral("Dentist");
    // A plain start: the calendar is written to, and its reminder comes.
    SetClock(At(2024, 3, 12, 8, 0));
    StartProgram(true);
    AddEvent(subject, At(2024, 3, 12, 9, 0));
    Stop();

    struct Row
    {
        const char *name;
        std::function<void()> before; // the start itself, or what the person does before the end
        bool readOnly;                // the calendar as that start opened it
        bool nextReadOnly;            // at the plain start after it
    };
    const Row rows[] = {
        {"plain start", [this] { StartAt850(false); }, false, false},
        {"Shift held", [this] { StartAt850(true); }, true, false},
        {"open read-only setting",
         [this] {
             WriteProfileInt(QStringLiteral("Common"), QStringLiteral("OROA"), 1);
             StartAt850(false);
             WriteProfileInt(QStringLiteral("Common"), QStringLiteral("OROA"), 0);
         },
         true, false},
        {"File > Open read-only",
         [this] {
             StartAt850(false);
             FileOpen(true);
         },
         true, true},
        // The box the setting ticked, left so: the setting's choice, not the person's.
        {"open read-only setting, File > Open's box left ticked",
         [this] {
             WriteProfileInt(QStringLiteral("Common"), QStringLiteral("OROA"), 1);
             StartAt850(false);
             FileOpenInDialog(false, true);
             WriteProfileInt(QStringLiteral("Common"), QStringLiteral("OROA"), 0);
         },
         true, false},
        {"File > Open's box ticked by the person",
         [this] {
             StartAt850(false);
             FileOpenInDialog(true, false);
         },
         true, true},
        {"File > Open for writing",
         [this] {
             StartAt850(false);
             FileOpen(false);
         },
         false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        ASSERT_TRUE(Doc().IsOpen());
        EXPECT_EQ(Doc().IsReadOnly(), row.readOnly);
        EXPECT_EQ(ReadOnlyShown(), row.readOnly) << Window()->windowTitle().toStdString();
        // The timers' next minute.
        Frame().OnTimer(CCalendarDocument::kScanTimer);
        Due();
        // A read-only calendar keeps no reminder: its answers could not be stored.
        EXPECT_EQ(Reminder(subject) != nullptr, !row.readOnly);
        Stop();

        SCOPED_TRACE("the plain start after it");
        StartAt850(false);
        EXPECT_EQ(Doc().IsReadOnly(), row.nextReadOnly);
        EXPECT_EQ(ReadOnlyShown(), row.nextReadOnly);
        EXPECT_EQ(Reminder(subject) != nullptr, !row.nextReadOnly) << "the due reminder";
        Stop();
    }
}

} // namespace
