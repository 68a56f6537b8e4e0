// The task editor and task recurrence windows offscreen: the coupling seen in the controls, OK
// storing into the file, the recurrence dialog's focus on a refusal, and renders of each.
#include "core/document/DocumentTestSupport.h"

#include "common/DialogChecks.h"
#include "../DialogRenders.h"
#include "core/items/RecurrenceBits.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/NotesEdit.h"
#include "editing/base/ReminderWindowPort.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"
#include "editing/task/PriorityComboDelegate.h"
#include "editing/task/TaskRecurrenceDlg.h"
#include "toolkit/drawing/ImagePixelsQt.h"
#include "toolkit/navigator/DatePickerCtrl.h"
#include "toolkit/navigator/DropButton.h"

#include <QRadioButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QAbstractItemView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <set>

namespace {

using namespace document_test;

class EditTaskDlgTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
    }
    TaskEditorContext Context()
    {
        m_store = std::make_unique<CDocumentTaskStore>(m_doc);
        return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()};
    }
    std::uint32_t StoreSeries()
    {
        CTaskItem t;
        t.SetSubject(QStringLiteral("Water plants"));
        t.SetDueDate(At(2024, 3, 11));
        t.SetRecurrence(Recur::ByDate | Recur::Weekly | Recur::Monday, 1, 0, At(2024, 3, 11), CDateTime(0.0));
        t.SetReminderTime(At(2024, 3, 11, 8, 30));
        t.SetFlag(CCalendarItem::FlagReminder, true);
        EXPECT_EQ(m_doc.StoreTask(t, false), S_OK);
        return t.GetRecordId();
    }
    std::unique_ptr<CDocumentTaskStore> m_store;
};

// Choosing 100% in the percent combo couples the other controls; OK then stores the task with the
// subject typed and the due date given at creation.
TEST_F(EditTaskDlgTest, PercentComboCompletesAndOkStores)
{
    auto holder = std::make_unique<CItemRef>(2);
    holder->GetTask()->SetDueDate(At(2024, 3, 15));
    CEditTaskDlg dialog(std::move(holder), Context(), false, nullptr, EventEditorSettings());
    ASSERT_TRUE(dialog.IsLoaded());
    dialog.show();
    dialog.findChild<CNotesEdit *>(QStringLiteral("subject"))->setPlainText(QStringLiteral("File taxes"));
    auto *percent = dialog.findChild<QComboBox *>(QStringLiteral("percent"));
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it to run the editor's coupling; entry 4 is 100%.
    percent->setCurrentIndex(4);
    emit percent->activated(4);
    // Completing by percent sets status entry 2, Completed, and greys out the recurrence button,
    // as the model's step table also shows.
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("status"))->currentIndex(), 2);
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("recurrence"))->isEnabled());
    EXPECT_TRUE(
        dialog.findChild<CDatePickerCtrl *>(QStringLiteral("completionDate"))->NoneBox()->isChecked());
    // Clicking the OK button goes the same way a person's click would; a result of 1 means the
    // task was stored.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.GetResult(), 1);
    std::vector<CTaskItem> stored;
    // Reads back every task in the file; exactly one must be there, so OK stored the new task
    // once.
    m_doc.EnumAllTasks([&](std::uint32_t id) {
        CTaskItem t(id);
        m_doc.LoadTask(t);
        stored.push_back(t);
        return S_OK;
    });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].GetSubject(), QStringLiteral("File taxes"));
    EXPECT_TRUE(stored[0].IsCompleted());
    // The due date set before the editor opened survives the round trip through the file
    // unchanged.
    EXPECT_EQ(stored[0].GetDueDate(), At(2024, 3, 15));
}

// Reminder time text that is not a time is refused by OK, not replaced by the time shown before.
TEST_F(EditTaskDlgTest, ReminderTimeThatIsNoTimeIsRefused)
{
    // The task is stored first so the editor opens an existing task, whose reminder in the file
    // the refused OK must leave as it was.
    CTaskItem t;
    t.SetSubject(QStringLiteral("Renew passport"));
    t.SetDueDate(At(2024, 3, 11));
    t.SetReminderTime(At(2024, 3, 11, 8, 30));
    t.SetFlag(CCalendarItem::FlagReminder, true);
    ASSERT_EQ(m_doc.StoreTask(t, false), S_OK);
    const std::uint32_t id = t.GetRecordId();
    auto holder = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindTask, id), S_OK);
    CEditTaskDlg dialog(std::move(holder), Context(), false, nullptr, EventEditorSettings());
    ASSERT_TRUE(dialog.IsLoaded());
    dialog.show();
    // The focus checks below need the dialog to be the active window, which an offscreen dialog is
    // not made by show alone.
    QApplication::setActiveWindow(&dialog);
    auto *time = dialog.findChild<QComboBox *>(QStringLiteral("reminderTime"));
    ASSERT_TRUE(time && time->isEnabled());
    time->setFocus();
    time->lineEdit()->selectAll();
    // Digits are typed over the selected text; the field keeps them as typed and does not reformat
    // while typing.
    QTest::keyClicks(time, QStringLiteral("16170"));
    EXPECT_EQ(time->currentText(), QStringLiteral("16170")) << "every keystroke stays";
    time->lineEdit()->selectAll();
    // A minute of 99 makes text that is no time of day.
    QTest::keyClicks(time, QStringLiteral("7:99"));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // Result 0 means OK stored nothing; the message names the invalid time and focus goes back to
    // the time field.
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::InvalidTime));
    EXPECT_TRUE(time->hasFocus());
    CTaskItem stored(id);
    ASSERT_EQ(m_doc.LoadTask(stored), S_OK);
    EXPECT_EQ(stored.GetReminderTime(), At(2024, 3, 11, 8, 30));
    // The refused text stays for the person to mend; it is not replaced by the time before,
    // which OK would then go on refusing.
    EXPECT_EQ(time->currentText(), QStringLiteral("7:99"));
    // Clearing the shown messages proves the second OK shows the refusal again, rather than the
    // test reading the first one.
    m_messages.shown.clear();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::InvalidTime));
    time->setFocus();
    time->lineEdit()->selectAll();
    // Valid text again, before the span below replaces it.
    QTest::keyClicks(time, QStringLiteral("8:30"));

    // "+" puts the reminder that long after now (12 March 2024 here), in the editor as far as ten
    // years ahead.
    time->setFocus();
    time->lineEdit()->selectAll();
    QTest::keyClicks(time, QStringLiteral("+400 days"));
    // The span is applied when the field loses focus; sending FocusOut by hand does that now, so
    // the time typed next acts on the shifted day instead of replacing the span text.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(time, &leave);
    time->setFocus();
    time->lineEdit()->selectAll();
    // "915" sets the time of day to 09:15 on the day the span gave: 12 March 2024 plus 400 days is
    // 16 April 2025 (365 days to 12 March 2025, then 35 more).
    QTest::keyClicks(time, QStringLiteral("915"));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.GetResult(), 1);
    ASSERT_EQ(m_doc.LoadTask(stored), S_OK);
    EXPECT_EQ(stored.GetReminderTime(), At(2025, 4, 16, 9, 15));
}

TEST_F(EditTaskDlgTest, CancelAsksOnlyAfterChangesAndYesSaves)
{
    SetDataFileOpenQuery([] { return true; });
    CEditTaskDlg untouched(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
    // An editor with no changes closes on Cancel without asking anything.
    untouched.reject();
    EXPECT_TRUE(m_messages.shown.isEmpty());

    CEditTaskDlg typed(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
    // Typing a subject marks the editor changed, so Cancel now asks whether to save.
    typed.findChild<CNotesEdit *>(QStringLiteral("subject"))->setPlainText(QStringLiteral("Call Ann"));
    // Answering Cancel to the question stores nothing, and the editor can be rejected again below.
    m_messages.answer = MessageResult::Cancel;
    typed.reject();
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::SaveChangesQuestion));
    // Yes stores the task and ends with result 1, as OK does.
    m_messages.answer = MessageResult::Yes;
    typed.reject();
    EXPECT_EQ(typed.GetResult(), 1) << "Yes saves as OK does";
    int count = 0;
    m_doc.EnumAllTasks([&](std::uint32_t) {
        ++count;
        return S_OK;
    });
    // Exactly one task: the Cancel answer stored nothing and Yes stored once.
    EXPECT_EQ(count, 1);
    SetDataFileOpenQuery({});
}

// The window shows the icons of the task's item type, and follows the type chosen.
TEST_F(EditTaskDlgTest, TheWindowShowsTheIconsOfTheTasksItemType)
{
    // Copies the item types with their large and small image lists, paints every image one solid
    // colour, red for even type indices and blue for odd, and writes them back, so one pixel tells
    // which type's icon is shown.
    CItemTypeList &list = m_doc.GetItemTypes();
    ItemTypeArray types;
    CImageList large, small;
    ASSERT_TRUE(list.CopyTypes(types, large, small));
    ASSERT_GE(types.size(), 2u);
    const QColor marks[] = {QColor(200, 40, 40), QColor(40, 120, 200)};
    for (int i = 0; i < int(types.size()); ++i) {
        for (const int size : {16, 32}) {
            QImage icon(size, size, QImage::Format_ARGB32);
            icon.fill(marks[i % 2]);
            ASSERT_TRUE((size == 16 ? small : large).Replace(i, PixelsFromImage(icon, size, size)));
        }
    }
    ASSERT_TRUE(list.SetTypes(types, large, small));
    // The editor finds the icons through the catalog; the Unset guard sets it back to nullptr on
    // every exit from the test, a failed ASSERT included, so later tests don't see this list.
    SetItemTypeCatalog(&list);
    struct Unset
    {
        ~Unset() { SetItemTypeCatalog(nullptr); }
    } unset;

    auto holder = std::make_unique<CItemRef>(2);
    // Type 1 has the blue icons.
    holder->GetTask()->SetItemType(1);
    CEditTaskDlg dialog(std::move(holder), Context(), false, nullptr, EventEditorSettings());
    // Samples the centre pixel of the window icon at the given size.
    auto colour = [&](int size) {
        return dialog.windowIcon().pixmap(size, size).toImage().pixelColor(size / 2, size / 2).rgb();
    };
    EXPECT_EQ(colour(16), marks[1].rgb());
    EXPECT_EQ(colour(32), marks[1].rgb());
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("type"));
    combo->setCurrentIndex(0);
    // Choosing type 0 swaps the window icon to red; activated is emitted because setCurrentIndex
    // alone does not send it.
    emit combo->activated(0);
    EXPECT_EQ(colour(16), marks[0].rgb());
}

TEST_F(EditTaskDlgTest, OpenTaskEditorRefusesAHolderWithoutATask)
{
    // A holder built with 1 and a null holder both give 0, so no editor is run for either.
    EXPECT_EQ(
        CEditTaskDlg::OpenTaskEditor(std::make_unique<CItemRef>(1), Context(), nullptr, false, false, false),
        0);
    EXPECT_EQ(CEditTaskDlg::OpenTaskEditor(nullptr, Context(), nullptr, false, false, false), 0);
}

TEST_F(EditTaskDlgTest, RecurrenceDialogFocusesTheSecondWeekdayWhenNoneIsTicked)
{
    CTaskItem task;
    // The due date of 13 March 2024 sets the day the recurrence dialog starts from.
    task.SetDueDate(At(2024, 3, 13));
    CTaskRecurrenceDlg dialog(task, false);
    dialog.show();
    for (int i = 0; i < 7; ++i)
        dialog.findChild<QCheckBox *>(QStringLiteral("weekday%1").arg(i))->setChecked(false);
    QApplication::setActiveWindow(&dialog);
    // Accepting with no weekday ticked is refused: the result stays Rejected, focus lands on
    // weekday1, and the task gets no recurrence.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "stays open";
    EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QCheckBox *>(QStringLiteral("weekday1")));
    EXPECT_FALSE(task.IsRecurring());
}

// The reminder windows as the editor sees them: the open task ids, the held ones and the closes.
class OpenReminders : public IReminderWindowPort
{
  public:
    // Only keys of kind 2 are matched, and only when their id is in open.
    bool IsReminderWindowOpen(const CItemKey &key) const override
    {
        return key.kind == 2 && open.count(key.itemId) != 0;
    }
    QWidget *GetReminderWindow(const CItemKey &) const override { return nullptr; }
    // held is a set, so holding twice keeps one entry and a single release frees it.
    void HoldReminderWindow(const CItemKey &key, bool hold) override
    {
        if (hold)
            held.insert(key.itemId);
        else
            held.erase(key.itemId);
    }
    // Closing removes the id from open only; held is checked on its own by the tests.
    void CloseReminderWindow(const CItemKey &key) override { open.erase(key.itemId); }
    // open and held are public so the tests set and read them directly.
    std::set<std::uint32_t> open;
    std::set<std::uint32_t> held;
};

// Editor tests that see the reminder windows through OpenReminders.
class TaskReminderWindowTest : public EditTaskDlgTest
{
  public:
    // The same context as Context, with the fake windows plugged in.
    TaskEditorContext WithWindows()
    {
        TaskEditorContext context = Context();
        context.reminderWindows = &m_windows;
        return context;
    }
    // Loads a stored task into a new holder; EXPECT rather than ASSERT, since fatal assertions
    // can't be used in a function that returns a value.
    std::unique_ptr<CItemRef> Stored(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindTask, id), S_OK);
        return holder;
    }
    // Reads the task as it now stands in the file.
    CTaskItem Load(std::uint32_t id)
    {
        CTaskItem t(id);
        EXPECT_EQ(m_doc.LoadTask(t), S_OK);
        return t;
    }
    OpenReminders m_windows;
};

TEST_F(TaskReminderWindowTest, TheWindowIsHeldWhileTheEditorRunsAndComesBackOnCancel)
{
    const std::uint32_t id = StoreSeries();
    const std::uint32_t other = StoreSeries();
    // Two stored series, both with windows open, show that only the edited one is held.
    m_windows.open = {id, other};
    {
        CEditTaskDlg editor(Stored(id), WithWindows(), false, nullptr, EventEditorSettings());
        EXPECT_EQ(m_windows.held, std::set<std::uint32_t>{id}) << "only the edited task's window";
        // Cancel releases the hold at once.
        editor.reject();
        EXPECT_TRUE(m_windows.held.empty());
    }
    // A new task has no window to hold.
    CEditTaskDlg fresh(std::make_unique<CItemRef>(2), WithWindows(), false, nullptr, EventEditorSettings());
    EXPECT_TRUE(m_windows.held.empty());
    // An editor that goes without Cancel lets the window go too.
    {
        // Destroying this editor at the end of the block, without reject, also releases the hold.
        CEditTaskDlg editor(Stored(id), WithWindows(), false, nullptr, EventEditorSettings());
        EXPECT_EQ(m_windows.held.size(), 1u);
    }
    EXPECT_TRUE(m_windows.held.empty());
    // Holding and releasing never closed either window.
    EXPECT_EQ(m_windows.open.size(), 2u);
}

TEST_F(TaskReminderWindowTest, DeleteFromTheEditorClosesTheWindow)
{
    const std::uint32_t id = StoreSeries();
    const std::uint32_t other = StoreSeries();
    m_windows.open = {id, other};
    CTaskItem single;
    single.SetSubject(QStringLiteral("Single"));
    single.SetDueDate(At(2024, 3, 12));
    ASSERT_EQ(m_doc.StoreTask(single, false), S_OK);
    // The single task's window is open beside the two series' windows.
    m_windows.open.insert(single.GetRecordId());
    // Yes answers the delete question.
    m_messages.answer = MessageResult::Yes;
    CEditTaskDlg editor(Stored(single.GetRecordId()), WithWindows(), false, nullptr, EventEditorSettings());
    // Deleting closes only the deleted task's window, leaves the series' windows open, releases
    // the hold and removes the task from the file.
    editor.OnDelete();
    EXPECT_EQ(m_windows.open, (std::set<std::uint32_t>{id, other}));
    EXPECT_TRUE(m_windows.held.empty());
    CTaskItem gone(single.GetRecordId());
    EXPECT_NE(m_doc.LoadTask(gone), S_OK);
}

// On a full disk OK and Delete say what was not done and the editor stays open on the task,
// whose reminder window stays too; Cancel then closes it when asked, and the calendar, in memory
// and in the file, holds the task as it was.
TEST_F(TaskReminderWindowTest, AFullDiskIsSaidAndTheEditorClosesWhenAsked)
{
    SetDataFileOpenQuery([] { return true; });
    CTaskItem t;
    t.SetSubject(QStringLiteral("Renew passport"));
    t.SetDueDate(At(2024, 3, 14));
    ASSERT_EQ(m_doc.StoreTask(t, false), S_OK);
    const std::uint32_t id = t.GetRecordId();
    m_windows.open = {id};
    CEditTaskDlg editor(Stored(id), WithWindows(), false, nullptr, EventEditorSettings());
    editor.show();
    editor.findChild<CNotesEdit *>(QStringLiteral("subject"))->setPlainText(QStringLiteral("Renew it today"));
    {
        // DiskFull makes writes to the data file fail until the end of this block.
        DiskFull full(m_doc.GetDataFile());
        // OK fails: the editor stays visible with result 0 and shows TaskNotSaved, a blank line,
        // then a reason that is not empty.
        editor.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.GetResult(), 0);
        const QString notSaved = EditingText(EditText::TaskNotSaved);
        EXPECT_TRUE(m_messages.LastText().startsWith(notSaved + QStringLiteral("\n\n")))
            << m_messages.LastText().toStdString();
        EXPECT_GT(m_messages.LastText().size(), notSaved.size() + 2) << "the reason follows";

        m_messages.answer = MessageResult::Yes;
        // Delete fails the same way; the task's window stays open and is still held by the editor.
        editor.OnDelete();
        EXPECT_TRUE(m_messages.LastText().startsWith(EditingText(EditText::TaskNotDeleted)))
            << m_messages.LastText().toStdString();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(m_windows.open, std::set<std::uint32_t>{id});
        EXPECT_EQ(m_windows.held, std::set<std::uint32_t>{id});

        m_messages.answer = MessageResult::No; // "Do you want to save changes?"
        // No to the save question closes the editor without saving and releases the hold.
        editor.reject();
        EXPECT_EQ(m_messages.LastText(), EditingText(EditText::SaveChangesQuestion));
        EXPECT_FALSE(editor.isVisible());
        EXPECT_TRUE(m_windows.held.empty());
    }
    // The subject in memory is still the old one; closing and reopening the file shows the same
    // subject on disk.
    EXPECT_EQ(Load(id).GetSubject(), QStringLiteral("Renew passport"));
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_EQ(Load(id).GetSubject(), QStringLiteral("Renew passport"));
    SetDataFileOpenQuery({});
}

TEST_F(TaskReminderWindowTest, SavingASeriesWithItsWindowOpenHandlesItUpToNow)
{
    const std::uint32_t id = StoreSeries();
    // The handled-up-to time the series was stored with, read before the clock moves.
    const CDateTime handled = Load(id).GetHandledUpTo();
    // 12 March 08:50 is later than the first reminder, 11 March 08:30.
    SetClock(At(2024, 3, 12, 8, 50));
    struct Case
    {
        bool windowOpen;
        const char *subject;
    };
    // Each case saves a different subject, so each accept stores a change.
    for (const Case &c : {Case{false, "Water the plants"}, Case{true, "Water all plants"}}) {
        SCOPED_TRACE(c.subject);
        m_windows.open.clear();
        if (c.windowOpen)
            m_windows.open.insert(id);
        CEditTaskDlg editor(Stored(id), WithWindows(), false, nullptr, EventEditorSettings());
        editor.findChild<CNotesEdit *>(QStringLiteral("subject"))->setPlainText(QString::fromUtf8(c.subject));
        editor.accept();
        ASSERT_EQ(editor.GetResult(), 1);
        const CTaskItem stored = Load(id);
        EXPECT_EQ(stored.GetSubject(), QString::fromUtf8(c.subject));
        // With the window open, saving moves handled-up-to to now, 12 March 08:50; without it the
        // stored value stays.
        EXPECT_EQ(stored.GetHandledUpTo(), c.windowOpen ? At(2024, 3, 12, 8, 50) : handled);
    }
}

TEST(PriorityComboDelegateTest, RowColoursAndImagePlace)
{
    // Each role gets its own colour, so each pair in RowColors shows which roles it came from.
    QPalette palette;
    palette.setColor(QPalette::Highlight, Qt::darkBlue);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Dark, Qt::gray);
    palette.setColor(QPalette::Button, Qt::lightGray);
    palette.setColor(QPalette::Base, Qt::yellow);
    palette.setColor(QPalette::Text, Qt::black);
    using Colors = CPriorityComboDelegate::RowColors;
    // Selected wins over disabled.
    EXPECT_EQ(CPriorityComboDelegate::ColorsFor(palette, true, false), (Colors{Qt::white, Qt::darkBlue}));
    // Not selected and third argument false gives Dark text on Button; with it true, Text on Base.
    EXPECT_EQ(CPriorityComboDelegate::ColorsFor(palette, false, false), (Colors{Qt::gray, Qt::lightGray}));
    EXPECT_EQ(CPriorityComboDelegate::ColorsFor(palette, false, true), (Colors{Qt::black, Qt::yellow}));
    // Urgent shows image 4, Lowest image 0.
    EXPECT_EQ(CPriorityComboDelegate::ImageIndex(0), 4);
    EXPECT_EQ(CPriorityComboDelegate::ImageIndex(4), 0);
    // 5 is past the last priority, so there is no image.
    EXPECT_EQ(CPriorityComboDelegate::ImageIndex(5), -1);
    // The image sits 2 pixels in from the row's left and top and is 14 pixels square.
    EXPECT_EQ(CPriorityComboDelegate::ImageRect(QRect(10, 20, 100, 18)), QRect(12, 22, 14, 14));
    // The text starts right of the image, which ends at 12 + 14.
    EXPECT_GT(CPriorityComboDelegate::TextRect(QRect(10, 20, 100, 18)).left(), 12 + 14);
}

TEST(PriorityComboDelegateTest, EveryPriorityButNormalHasItsOwnImage)
{
    // Counts pixels with any alpha, so a blank image gives 0.
    auto opaque = [](const QPixmap &pixmap) {
        const QImage image = pixmap.toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    QList<QImage> seen;
    for (int p = 0; p <= 4; ++p) {
        const QPixmap image = CPriorityComboDelegate::PriorityImage(p);
        EXPECT_EQ(image.size(), QSize(14, 14));
        // Priority 2, Normal, is a blank image of the same size.
        if (p == 2) {
            EXPECT_EQ(opaque(image), 0) << "Normal draws nothing";
            continue;
        }
        EXPECT_GT(opaque(image), 10) << p;
        // Every other image must differ from each one before it.
        EXPECT_FALSE(seen.contains(image.toImage())) << p;
        seen << image.toImage();
    }
}

TEST_F(EditTaskDlgTest, Renders)
{
    // A new task from 12 to 15 March 2024.
    auto fresh = std::make_unique<CItemRef>(2);
    fresh->GetTask()->SetDueDate(At(2024, 3, 15));
    fresh->GetTask()->SetStartDate(At(2024, 3, 12));
    CEditTaskDlg created(std::move(fresh), Context(), false, nullptr, EventEditorSettings());
    created.findChild<CNotesEdit *>(QStringLiteral("subject"))
        ->setPlainText(QStringLiteral("Renew passport"));
    created.findChild<CNotesEdit *>(QStringLiteral("notes"))
        ->setPlainText(QStringLiteral("Photos from https://example.org/photos\nBring the old one."));
    RenderDialog(created, "task_editor_new");
    ExpectHeadingRules(created);
    // Each date field's drop button stands level with its text, also in the Notify row beside
    // taller buttons.
    for (CDatePickerCtrl *picker : created.findChildren<CDatePickerCtrl *>()) {
        SCOPED_TRACE(picker->objectName().toStdString());
        // Both rectangles are taken in dialog coordinates, so pickers in different rows compare
        // alike.
        const QRect text(picker->Edit()->mapTo(&created, QPoint()), picker->Edit()->size());
        const QRect button(picker->Button()->mapTo(&created, QPoint()), picker->Button()->size());
        EXPECT_EQ(button.top(), text.top());
        EXPECT_EQ(button.bottom(), text.bottom());
    }

    const std::uint32_t id = StoreSeries();
    auto series = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*series, CCalendarItem::KindTask, id), S_OK);
    CEditTaskDlg whole(std::move(series), Context(), false, nullptr, EventEditorSettings());
    // A series opens with the status combo greyed out.
    EXPECT_FALSE(whole.findChild<QComboBox *>(QStringLiteral("status"))->isEnabled());
    RenderDialog(whole, "task_editor_series");

    // The priority list as it drops down: a row per priority, High selected.
    auto *priority = whole.findChild<QComboBox *>(QStringLiteral("priority"));
    ASSERT_TRUE(priority);
    QAbstractItemView *list = priority->view();
    // Five rows of 18 pixels, one per priority, painted by the combo's own delegate.
    QImage rows(160, 5 * 18, QImage::Format_ARGB32);
    rows.fill(Qt::white);
    {
        QPainter painter(&rows);
        for (int p = 0; p <= 4; ++p) {
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.rect = QRect(0, p * 18, rows.width(), 18);
            option.font = priority->font();
            // Row 1, High, is painted selected.
            option.state = QStyle::State_Enabled | (p == 1 ? QStyle::State_Selected : QStyle::State_None);
            priority->itemDelegate()->paint(&painter, option, priority->model()->index(p, 0));
        }
    }
    QDir dir(QCoreApplication::applicationDirPath());
    // Saved beside the test binary under renders.
    rows.save(dir.filePath(QStringLiteral("renders/task_editor_priority_list.png")));
    // Index 0 is Urgent.
    priority->setCurrentIndex(0);
    RenderDialog(whole, "task_editor_urgent");

    auto one = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*one, CCalendarItem::KindTask, id), S_OK);
    // Clearing the task's record id makes the editor open it as one occurrence of the series, with
    // Modify Series shown.
    one->GetTask()->SetRecordId(0);
    CEditTaskDlg occurrence(std::move(one), Context(), false, nullptr, EventEditorSettings());
    EXPECT_TRUE(
        occurrence.findChild<QPushButton *>(QStringLiteral("modifySeries"))->isVisibleTo(&occurrence));
    RenderDialog(occurrence, "task_editor_occurrence");
    ExpectHeadingRules(occurrence);

    CTaskItem task;
    task.SetDueDate(At(2024, 3, 13));
    // A task with the Regenerate and Monthly bits opens the recurrence dialog; each period is then
    // clicked in turn.
    task.SetRecurrence(Recur::Regenerate | Recur::Monthly, 2, 0, At(2024, 3, 13), At(2024, 12, 31));
    CTaskRecurrenceDlg recurrence(task, false);
    // Each period's page as its radio button shows it.
    for (const char *period : {"daily", "weekly", "monthly", "yearly"}) {
        auto *radio = recurrence.findChild<QRadioButton *>(QString::fromLatin1(period));
        ASSERT_NE(radio, nullptr);
        // click emits clicked as a person's click does, so the dialog shows that period's page
        // before each render.
        radio->click();
        RenderDialog(recurrence, ("task_recurrence_" + std::string(period)).c_str());
    }
}

} // namespace
