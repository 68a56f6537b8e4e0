// The small dialogs of the real main window one after another: Go To Date moved, then opened
// again on the date it moved to, then cancelled; an occurrence opened through the
// occurrence-or-series prompt with each answer, changed and shown by Properties; Insert date and
// time chosen and cancelled in an editor's notes.
#include "MainWndFixture.h"

#include "editing/DialogTyping.h"

#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "editing/base/GoToDateDlg.h"
#include "editing/base/InsertDateTimeDlg.h"
#include "editing/base/NotesEdit.h"
#include "editing/base/RecurrencePromptDlg.h"
#include "editing/event/EditEventDlg.h"
#include "editing/properties/PropertiesDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/navigator/DatePickerCtrl.h"
#include "views/base/CalendarViewCtrl.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class SmallDialogsSequenceTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        CEventItem standup;
        standup.SetSubject(QStringLiteral("Standup"));
        standup.SetStart(CDateTime(2026, 12, 14, 9, 0));
        standup.SetDuration(CDateSpan::FromMinutes(30));
        // Repeats daily from the event's own start, so each day of the week shown from the 14th
        // has an occurrence to select.
        standup.SetRecurrence(Recur::ByDate | Recur::Daily, 1, 0, standup.GetStart(), CDateTime(0.0));
        // m_series is read only after StoreEvent, and the tests later pass it to LoadEvent to
        // reload the series with its exceptions.
        ASSERT_EQ(m_doc.StoreEvent(standup, true), S_OK);
        m_series = standup.GetRecordId();
        OpenWindow();
        // The Week view keeps the 16th and the 17th on the page that starts from the 14th, so
        // SelectOccurrence can find both without scrolling.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
        Active()->GoToDate(1, CDateTime(2026, 12, 14));
        // Lets the view lay out its entries, so the GetEntryRect calls in SelectOccurrence get
        // real rectangles.
        QApplication::processEvents();
    }
    CCalendarViewCtrl &View() const { return *Active()->GetViewCtrl(); }
    // Selects the occurrence on `day` of December.
    bool SelectOccurrence(int day)
    {
        CCalendarViewCtrl &view = View();
        // Takes the first entry starting on that day whose rectangle is visible. Only the day
        // number is compared, which is enough while the shown week lies inside December.
        for (int i = 0; i < view.GetEntryCount(); ++i) {
            const QRect r = view.GetEntryRect(i);
            if (view.GetEntry(i)->GetStart().GetDay() != day || r.isEmpty())
                continue;
            // The press and release carry no modifier, so the click replaces any earlier selection
            // instead of adding to it.
            view.OnLeftDown(r.center(), 0);
            view.OnLeftButtonUp(r.center());
            QApplication::processEvents();
            return true;
        }
        // No visible entry starts on that day, and nothing was clicked.
        return false;
    }
    // Open on the selection, answering the prompt with `answer` (0 occurrence, 1 series, -1
    // Cancel); `act` in the editor when one comes. Whether an editor came.
    bool OpenWithAnswer(int answer, const std::function<void(CEditEventDlg &)> &act)
    {
        bool prompted = false;
        bool edited = false;
        // OnCommand below runs the prompt and the editor as modal loops, so the timer is the only
        // way to act inside them. It polls every 10 ms and handles whichever dialog is the active
        // modal widget.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *prompt = dynamic_cast<CRecurrencePromptDlg *>(modal)) {
                prompted = true;
                if (answer < 0) {
                    prompt->reject();
                    return;
                }
                // The radio buttons are found by object name, and answer 1 checks "series" while 0
                // checks "occurrence". If either name is missing, findChild yields null here.
                prompt
                    ->findChild<QRadioButton *>(answer ? QStringLiteral("series")
                                                       : QStringLiteral("occurrence"))
                    ->setChecked(true);
                prompt->accept();
            } else if (auto *editor = dynamic_cast<CEditEventDlg *>(modal)) {
                // Stopped before act runs, so the handler is not entered again while act's own
                // clicks or nested dialogs spin the event loop.
                timer.stop();
                edited = true;
                act(*editor);
                // If act has not closed the editor, it is rejected so OnCommand can return. This
                // is what discards the series editor in the second test.
                if (editor->isVisible())
                    editor->reject();
            }
        });
        timer.start();
        Active()->OnCommand(ContainerCmd::OpenItem);
        // Also covers the Cancel answer, where no editor ever appears to stop the timer.
        timer.stop();
        // Each answer, Cancel included, is expected to go through the prompt, because the
        // selection is an occurrence of a recurring event.
        EXPECT_TRUE(prompted);
        return edited;
    }
    // The text of the Properties row labelled `label`.
    static QString Row(CPropertiesDlg &d, const QString &label)
    {
        // Walks every form layout in the dialog. Only rows whose label and field are both QLabels
        // are compared, and the label must match exactly, colon included. An empty string means no
        // such row.
        for (QFormLayout *form : d.findChildren<QFormLayout *>())
            for (int row = 0; row < form->rowCount(); ++row) {
                auto *name = form->itemAt(row, QFormLayout::LabelRole);
                auto *value = form->itemAt(row, QFormLayout::FieldRole);
                auto *nameLabel = name ? qobject_cast<QLabel *>(name->widget()) : nullptr;
                auto *valueLabel = value ? qobject_cast<QLabel *>(value->widget()) : nullptr;
                if (nameLabel && valueLabel && nameLabel->text() == label)
                    return valueLabel->text();
            }
        return QString();
    }

    std::uint32_t m_series = 0;
};

// Go To Date opens on the date shown, moves the view, opens again on the date it moved to, and
// Cancel leaves the view where it is.
TEST_F(SmallDialogsSequenceTest, GoToDateOpensOnWhereTheLastOneWent)
{
    // Reads into `shown` the date the picker opened on before setting the target, then closes with
    // OK or Cancel. The result is WithDialog's own return value.
    const auto goTo = [&](const QDate &date, bool ok, QDate &shown) {
        return WithDialog<CGoToDateDlg>(
            [&] { Window()->RunCommand(ShellCmd::GoToDate); },
            [&](CGoToDateDlg &d) {
                auto *picker = d.findChild<CDatePickerCtrl *>();
                CDateTime current;
                EXPECT_TRUE(picker->GetDateTime(current));
                shown = QDate(current.GetYear(), current.GetMonth(), current.GetDay());
                picker->SetDateTime(CDateTime(date.year(), date.month(), date.day()));
                if (ok)
                    d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                else
                    d.reject();
            });
    };
    QDate shown;
    ASSERT_TRUE(goTo(QDate(2027, 2, 3), true, shown));
    EXPECT_EQ(shown, QDate(2026, 12, 14));
    // The view may start earlier than the date chosen. The check only requires that the first
    // shown day lies within the seven days up to and including 3 February 2027.
    const CDateTime moved = Active()->GetFirstShownDate();
    EXPECT_LE(moved, CDateTime(2027, 2, 3));
    EXPECT_GT(moved + CDateSpan(7.0), CDateTime(2027, 2, 3));
    ASSERT_TRUE(goTo(QDate(2028, 5, 5), false, shown));
    // 3 February is the date chosen, not necessarily the view's first shown day. This checks that
    // the dialog reopens on the date last gone to.
    EXPECT_EQ(shown, QDate(2027, 2, 3));
    EXPECT_EQ(Active()->GetFirstShownDate(), moved) << "Cancel moved the view";
}

// The prompt's answers, one after another on the same occurrence: Cancel opens nothing, the
// occurrence opens alone and its change is kept as its own, the series opens whole; Properties
// then shows the occurrence with its new time and the series with its changed occurrence.
TEST_F(SmallDialogsSequenceTest, AnOccurrenceThroughThePromptAndThenItsProperties)
{
    ASSERT_TRUE(SelectOccurrence(16));
    // Cancelling the prompt must open no editor at all.
    EXPECT_FALSE(OpenWithAnswer(-1, [](CEditEventDlg &) {}));

    ASSERT_TRUE(OpenWithAnswer(0, [](CEditEventDlg &editor) {
        EXPECT_TRUE(editor.GetModel().IsOccurrence());
        EXPECT_TRUE(editor.windowTitle().startsWith(QStringLiteral("Modify an occurrence")))
            << editor.windowTitle().toStdString();
        // Only the start time changes, so the stored exception keeps the 16th and moves it from
        // 9:00 to 10:00.
        TypeOver(editor.findChild<QComboBox *>(QStringLiteral("startTime")), QStringLiteral("10:00"));
        editor.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(editor.GetResult(), 1);
    }));
    CEventItem stored(m_series);
    ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
    // The change is kept as one exception of the series rather than as a separate event, with
    // newStart 16 December 2026 at 10:00.
    ASSERT_EQ(stored.GetExceptionCount(), 1);
    EXPECT_EQ(stored.GetExceptions()[0].newStart, CDateTime(2026, 12, 16, 10, 0));

    // The occurrence is selected again before each command, so the command acts on the 16th's
    // current entry.
    ASSERT_TRUE(SelectOccurrence(16));
    // The act here makes no change, so the handler rejects the series editor and nothing is
    // stored.
    ASSERT_TRUE(OpenWithAnswer(1, [](CEditEventDlg &editor) {
        EXPECT_FALSE(editor.GetModel().IsOccurrence());
        EXPECT_TRUE(editor.windowTitle().startsWith(QStringLiteral("Modify Recurring")))
            << editor.windowTitle().toStdString();
    }));

    ASSERT_TRUE(SelectOccurrence(16));
    QString start, recurrence;
    // Stays -1 if the dialog has no exception list, which fails the check below.
    int exceptionRows = -1;
    ASSERT_TRUE(WithDialog<CPropertiesDlg>([&] { Active()->OnCommand(ContainerCmd::Properties); },
                                           [&](CPropertiesDlg &d) {
                                               start = Row(d, QStringLiteral("Start:"));
                                               if (auto *list = d.ExceptionList())
                                                   exceptionRows = list->topLevelItemCount();
                                           }));
    // Shows that Properties reports the occurrence with its moved time and its own day, not the
    // series' 9:00 start on the 14th.
    EXPECT_TRUE(start.contains(QStringLiteral("10:00"))) << start.toStdString();
    EXPECT_TRUE(start.contains(QStringLiteral("16"))) << start.toStdString();
    EXPECT_EQ(exceptionRows, 1);

    ASSERT_TRUE(SelectOccurrence(17));
    ASSERT_TRUE(
        WithDialog<CPropertiesDlg>([&] { Active()->OnCommand(ContainerCmd::Properties); },
                                   [&](CPropertiesDlg &d) { start = Row(d, QStringLiteral("Start:")); }));
    EXPECT_TRUE(start.contains(QStringLiteral("17")))
        << "the occurrence picked, not the series' first: " << start.toStdString();
    // The unchanged 17th still shows the series time. "9:00" also matches inside "09:00".
    EXPECT_TRUE(start.contains(QStringLiteral("9:00"))) << start.toStdString();
}

// Insert date and time in the notes: a row chosen is inserted where the cursor stands and
// stored by OK; Cancel inserts nothing.
TEST_F(SmallDialogsSequenceTest, InsertDateAndTimeChosenThenCancelled)
{
    QString notes;
    ASSERT_TRUE(WithDialog<CEditEventDlg>(
        [&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
        [&](CEditEventDlg &editor) {
            auto *field = editor.findChild<CNotesEdit *>(QStringLiteral("notes"));
            // Leaves the cursor after "Seen ", where the chosen text is expected to be inserted.
            TypeText(field, QStringLiteral("Seen "));
            QString chosen;
            EXPECT_TRUE(WithModal<CInsertDateTimeDlg>(
                [&] { QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); },
                [&](CInsertDateTimeDlg &d) {
                    d.GetList()->setCurrentRow(0);
                    d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                    // Read after OK, so it holds the text of row 0 as the dialog returned it.
                    chosen = d.GetResult();
                }));
            EXPECT_FALSE(chosen.isEmpty());
            // The insertion happens at the cursor, right after the typed text.
            EXPECT_EQ(field->GetStoredText(), QStringLiteral("Seen ") + chosen);
            EXPECT_TRUE(WithModal<CInsertDateTimeDlg>(
                [&] { QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); },
                [&](CInsertDateTimeDlg &d) {
                    // A different row is chosen before cancelling, so any insertion would show in
                    // the stored text.
                    d.GetList()->setCurrentRow(2);
                    d.reject();
                }));
            EXPECT_EQ(field->GetStoredText(), QStringLiteral("Seen ") + chosen);
            notes = field->GetStoredText();
            // The subject lets the loop below find this event among the stored ones, since the
            // fixture's series is called Standup.
            editor.findChild<CNotesEdit *>(QStringLiteral("subject"))->setPlainText(QStringLiteral("Note"));
            editor.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }));
    bool found = false;
    m_doc.EnumAllEvents([&](std::uint32_t id) {
        CEventItem e(id);
        if (m_doc.LoadEvent(e) == S_OK && e.GetSubject() == QStringLiteral("Note"))
            found = e.GetNotes().startsWith(notes);
        return S_OK;
    });
    EXPECT_TRUE(found);
}

} // namespace
