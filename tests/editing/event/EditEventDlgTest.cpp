// The event editor's window offscreen: typed into from key events and saved into the file, its
// states for a series and an occurrence, and renders of the editor and the recurrence dialog.
#include "EventSaveFixture.h"

#include "../DialogRenders.h"
#include "../DialogTyping.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/EditorFields.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/event/EventRecurrenceDlg.h"
#include "toolkit/drawing/ImagePixelsQt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace event_save_test {
namespace {

class EditEventDlgTest : public EventSaveFixture
{
  public:
    // Each call makes a new store over m_doc and keeps it in m_store, so the store outlives the
    // call; the returned context points into that store, the document's master list and its data
    // file.
    EventEditorContext Context()
    {
        m_store = std::make_unique<CDocumentEventStore>(m_doc);
        return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()};
    }
    // A new, unsaved event starting at start and lasting one hour, so its end is one hour after
    // start unless a test changes it.
    std::unique_ptr<CItemRef> NewHolder(const CDateTime &start)
    {
        auto holder = std::make_unique<CItemRef>(1);
        holder->GetEvent()->SetStart(start);
        holder->GetEvent()->SetDuration(Hours(1));
        return holder;
    }
    std::unique_ptr<CDocumentEventStore> m_store;
};

TEST_F(EditEventDlgTest, TypedSubjectTimesAndRecurrenceReachTheFile)
{
    // A Monday start, so the Recurrence dialog below opens weekly on Mondays.
    auto holder = NewHolder(At(2024, 5, 6, 9, 0));
    CEditEventDlg dialog(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    ASSERT_TRUE(dialog.IsLoaded());
    dialog.show();
    auto *subject = dialog.findChild<CNotesEdit *>(QStringLiteral("subject"));
    ASSERT_NE(subject, nullptr);
    // TypeText sends key events, so the field fills as it would from a keyboard.
    TypeText(subject, QStringLiteral("Team lunch"));
    EXPECT_EQ(subject->toPlainText(), QStringLiteral("Team lunch"));

    // The start time typed and left with Tab moves the end; so does the duration.
    auto *endTime = dialog.findChild<QWidget *>(QStringLiteral("endTime"));
    // TypeOver replaces the text and leaves the field with Tab; 12:00 plus the one-hour duration
    // puts the end at 13:00.
    TypeOver(dialog.findChild<QComboBox *>(QStringLiteral("startTime")), QStringLiteral("12:00"));
    // The end field holds a time alone, on the fixed day 1899-12-30 that the expectations use.
    EXPECT_EQ(CEditorFields::GetTime(endTime), CDateTime(1899, 12, 30, 13, 0, 0));
    // A 90-minute duration from 12:00 moves the end to 13:30.
    TypeOver(dialog.findChild<QComboBox *>(QStringLiteral("duration")), QStringLiteral("90"));
    EXPECT_EQ(CEditorFields::GetTime(endTime), CDateTime(1899, 12, 30, 13, 30, 0));

    // Recurrence: weekly on Mondays, as the dialog opens for a Monday start.
    QTimer::singleShot(0, &dialog, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *recurrence = qobject_cast<CEventRecurrenceDlg *>(w)) {
                recurrence->accept();
                return;
            }
        }
    });
    dialog.OnRecurrence();
    EXPECT_TRUE(dialog.GetModel().GetEvent().IsRecurring());
    EXPECT_EQ(dialog.findChild<QStackedWidget *>()->currentIndex(), 1) << "a series shows its pattern";

    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    ok->click();
    EXPECT_EQ(dialog.GetResult(), 1);
    // Reopened reads back what reached the file; 1.5 / 24 is 90 minutes as a fraction of a day.
    const auto records = Reopened();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], Rec("Team lunch", At(2024, 5, 6, 12, 0), 1.5 / 24, true));
}

// Enter right after the Recurrence dialog closed (the focus back on its button) is the editor's
// OK, not the Recurrence dialog again.
TEST_F(EditEventDlgTest, EnterAfterTheRecurrenceDialogIsOk)
{
    CEditEventDlg dialog(NewHolder(At(2024, 5, 6, 9, 0)), Context(), false, false, nullptr,
                         EventEditorSettings());
    ASSERT_TRUE(dialog.IsLoaded());
    dialog.show();
    // Activating the editor makes the key events below go to its focus widget.
    QApplication::setActiveWindow(&dialog);
    TypeText(dialog.findChild<CNotesEdit *>(QStringLiteral("subject")), QStringLiteral("Swim"));
    int opened = 0;
    // Counts each Recurrence dialog found open; the visibility check skips a closed one that is
    // still among the top-level windows.
    const auto acceptRecurrence = [&opened] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *recurrence = qobject_cast<CEventRecurrenceDlg *>(w);
                recurrence && recurrence->isVisible()) {
                ++opened;
                QTest::keyClick(recurrence, Qt::Key_Return);
                return;
            }
        }
    };
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("recurrence"));
    ASSERT_NE(button, nullptr);
    button->setFocus();
    QTimer::singleShot(0, &dialog, acceptRecurrence);
    // Space on the focused Recurrence button opens the dialog, and the queued callback accepts it
    // with Return.
    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_EQ(opened, 1);
    ASSERT_TRUE(dialog.GetModel().GetEvent().IsRecurring());
    // Queued again: if Return on the editor opened the Recurrence dialog a second time, this
    // callback would find it and count it.
    QTimer::singleShot(0, &dialog, acceptRecurrence);
    // Focus may be nowhere when no window is active, so the button stands in.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : button;
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(opened, 1) << "Enter opened the Recurrence dialog again";
    EXPECT_EQ(dialog.GetResult(), 1);
    EXPECT_EQ(Reopened().size(), 1u);
}

TEST_F(EditEventDlgTest, StartTimeTypedButNotLeftIsSavedByOk)
{
    CEditEventDlg dialog(NewHolder(At(2024, 5, 6, 9, 0)), Context(), false, false, nullptr,
                         EventEditorSettings());
    ASSERT_TRUE(dialog.IsLoaded());
    dialog.show();
    TypeText(dialog.findChild<CNotesEdit *>(QStringLiteral("subject")), QStringLiteral("Call"));
    // TypeInto types without leaving the field, so no Tab has moved the end yet; OK must read the
    // field itself, saving 14:30 with the one-hour duration.
    TypeInto(dialog.findChild<QComboBox *>(QStringLiteral("startTime")), QStringLiteral("14:30"));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.GetResult(), 1);
    const auto records = Reopened();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], Rec("Call", At(2024, 5, 6, 14, 30), 1.0 / 24));
}

// A time field keeps every keystroke, and OK refuses text that is not a time instead of keeping
// the time shown before.
TEST_F(EditEventDlgTest, TimesThatAreNoTimesAreRefused)
{
    CEditEventDlg dialog(NewHolder(At(2024, 5, 6, 9, 0)), Context(), false, false, nullptr,
                         EventEditorSettings());
    ASSERT_TRUE(dialog.IsLoaded());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    TypeText(dialog.findChild<CNotesEdit *>(QStringLiteral("subject")), QStringLiteral("Call"));
    auto *start = dialog.findChild<QComboBox *>(QStringLiteral("startTime"));
    // Keystrokes that form no time are kept as typed, not dropped.
    TypeInto(start, QStringLiteral("16170"));
    EXPECT_EQ(start->currentText(), QStringLiteral("16170"));

    // Each field in turn is given 16:70, whose minutes are out of range, and then corrected before
    // the next field.
    for (const char *field : {"startTime", "endTime"}) {
        SCOPED_TRACE(field);
        auto *box = dialog.findChild<QComboBox *>(QString::fromLatin1(field));
        TypeOver(box, QStringLiteral("16:70"));
        // Cleared so the count below holds only the box from this OK.
        m_messages.shown.clear();
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.GetResult(), 0);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.shown[0].text, QStringLiteral("Please specify a valid time."));
        EXPECT_TRUE(box->hasFocus());
        int stored = 0;
        // Counting the document's records shows the refused OK stored nothing; the comma operator
        // counts and then returns S_OK.
        m_doc.EnumAllEvents([&](std::uint32_t) { return ++stored, S_OK; });
        EXPECT_EQ(stored, 0);
        // The field name is compared as text through std::string, not as a pointer. A start of
        // 16:00 and an end of 17:15 give 75 minutes, the 1.25 / 24 of a day expected below.
        TypeOver(box, field == std::string("startTime") ? QStringLiteral("16:00") : QStringLiteral("17:15"));
    }
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.GetResult(), 1);
    const auto records = Reopened();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], Rec("Call", At(2024, 5, 6, 16, 0), 1.25 / 24));
}

TEST_F(EditEventDlgTest, RecurrenceDialogRefusesATimeThatIsNoTime)
{
    CEventItem event;
    event.SetStart(At(2024, 5, 6, 9, 0));
    event.SetDuration(Hours(1));
    for (const char *field : {"startTime", "endTime"}) {
        SCOPED_TRACE(field);
        // A fresh dialog for each field, over the same event, which must stay non-recurring when
        // OK is refused.
        CEventRecurrenceDlg dialog(event, false);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        auto *box = dialog.findChild<QComboBox *>(QString::fromLatin1(field));
        ASSERT_NE(box, nullptr);
        TypeOver(box, QStringLiteral("16:70"));
        m_messages.shown.clear();
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.shown[0].text, EditingText(EditText::PatternNotValid));
        EXPECT_TRUE(box->hasFocus());
        EXPECT_FALSE(event.IsRecurring());
    }
}

TEST_F(EditEventDlgTest, CancelAsksOnlyWhenModified)
{
    CEditEventDlg dialog(NewHolder(At(2024, 5, 6, 9, 0)), Context(), false, false, nullptr,
                         EventEditorSettings());
    // Nothing was changed, so Cancel closes without a box.
    dialog.reject();
    EXPECT_TRUE(m_messages.shown.isEmpty());

    CEditEventDlg typed(NewHolder(At(2024, 5, 6, 9, 0)), Context(), false, false, nullptr,
                        EventEditorSettings());
    // One character in the notes marks the editor as changed.
    typed.findChild<CNotesEdit *>(QStringLiteral("notes"))->setPlainText(QStringLiteral("x"));
    // answer is what the fake port returns for the next box, which must be the three-button save
    // question.
    m_messages.answer = MessageResult::Cancel;
    typed.reject();
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("Do you want to save changes?"));
    EXPECT_EQ(m_messages.shown.last().icon, MessageIcon::Warning);
    EXPECT_EQ(m_messages.shown.last().buttons, MessageButtons::YesNoCancel);
}

TEST_F(EditEventDlgTest, DeleteAsksThenRemovesTheEvent)
{
    const std::uint32_t id = AddEvent(QStringLiteral("Dentist"), At(2024, 5, 3, 14, 0), Minutes(15));
    auto holder = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
    CEditEventDlg dialog(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    // No leaves the event in place, so one record is read back.
    m_messages.answer = MessageResult::No;
    dialog.OnDelete();
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("Are you sure you want to delete the 'Dentist' item?"));
    EXPECT_EQ(m_messages.shown.last().icon, MessageIcon::Warning);
    EXPECT_EQ(Reopened().size(), 1u);

    auto again = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*again, CCalendarItem::KindEvent, id), S_OK);
    // A second editor on the same record, since the first was answered No.
    CEditEventDlg second(std::move(again), Context(), false, false, nullptr, EventEditorSettings());
    m_messages.answer = MessageResult::Yes;
    second.OnDelete();
    EXPECT_EQ(second.GetResult(), 0);
    // Every record read back carries the deleted mark.
    for (const StoredEvent &e : Reopened())
        EXPECT_TRUE(e.deleted) << "no live record is left";
}

TEST_F(EditEventDlgTest, WithoutAParentTheEditorRunsModelessAndDeletesItself)
{
    std::vector<bool> calls;
    // Records each call to the reminder-window switch, so their order can be checked.
    SetReminderWindowsEnabler([&calls](bool enable) { calls.push_back(enable); });
    // Without a parent, the editor is opened and left running; the call returns at once, and the
    // editor is then found among the top-level windows.
    CEditEventDlg::OpenEventEditor(NewHolder(At(2024, 5, 6, 9, 0)), Context(), nullptr, false, false, false,
                                   false);
    QPointer<CEditEventDlg> editor;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<CEditEventDlg *>(w))
            editor = found;
    }
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->IsModeless());
    // Opening the modeless editor turns reminder windows off once.
    EXPECT_EQ(calls, std::vector<bool>{false});
    editor->reject();
    // Closing schedules the deletion; sending the posted DeferredDelete events carries it out now,
    // so the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    // Cleared so later tests do not call into this test's vector.
    SetReminderWindowsEnabler(nullptr);
}

TEST_F(EditEventDlgTest, ResizedEditorKeepsItsSizeWithTheEvent)
{
    const std::uint32_t id = StoreWeeklySeries();
    {
        auto holder = std::make_unique<CItemRef>();
        ASSERT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
        CEditEventDlg dialog(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
        dialog.resize(dialog.width() + 60, dialog.height() + 40);
        dialog.accept();
        EXPECT_EQ(dialog.GetResult(), 1);
    }
    auto holder = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
    EXPECT_TRUE(holder->GetEvent()->HasFlag(CCalendarItem::FlagEditorWindowSize));
    CEditEventDlg reopened(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    // The expected size is the starting 520 by 560 plus the 60 and 40 added above.
    EXPECT_EQ(reopened.width(), 520 + 60);
    EXPECT_EQ(reopened.height(), 560 + 40);
}

// Typing in the notes of a stored event and taking it back: Undo steps back over what was typed
// (and only that: a freshly opened field has nothing to undo), Redo brings it again with its link,
// and what OK stores is what the field shows.
TEST_F(EditEventDlgTest, NotesTypingIsUndoneAndRedoneWithItsLinks)
{
    const QString stored = QStringLiteral("Agenda at https://example.org/agenda");
    CEventItem event;
    event.SetSubject(QStringLiteral("Review"));
    event.SetStart(At(2024, 5, 6, 9, 0));
    event.SetDuration(Hours(1));
    event.SetNotes(stored);
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    auto holder = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, event.GetRecordId()), S_OK);
    CEditEventDlg dialog(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    ASSERT_TRUE(dialog.IsLoaded());
    dialog.show();
    auto *notes = dialog.findChild<CNotesEdit *>(QStringLiteral("notes"));
    ASSERT_NE(notes, nullptr);
    // Reads whether the notes menu's first entry, Undo, is enabled.
    const auto undoEntry = [notes] {
        std::unique_ptr<QMenu> menu(notes->CreateNotesMenu(nullptr));
        return menu->actions().first()->isEnabled();
    };
    EXPECT_FALSE(undoEntry()) << "nothing typed yet";
    // Asks for the link at a text position, aiming two pixels right of the cursor so that the
    // point falls inside the character there.
    const auto linkAt = [notes](int position) {
        QTextCursor cursor(notes->document());
        cursor.setPosition(position);
        return notes->LinkAt(notes->cursorRect(cursor).center() + QPoint(2, 0));
    };
    // "Agenda at " takes 10 characters, so position 12 lies inside the URL.
    EXPECT_EQ(linkAt(12).toString(), QStringLiteral("https://example.org/agenda"));

    notes->moveCursor(QTextCursor::End);
    TypeText(notes, QStringLiteral(", notes at www.test.net"));
    const QString typed = stored + QStringLiteral(", notes at www.test.net");
    ASSERT_EQ(notes->toPlainText().toStdString(), typed.toStdString());
    EXPECT_TRUE(undoEntry());
    int undos = 0;
    // Presses Ctrl+Z until the text is back as opened, capped at 30 presses so a stuck undo cannot
    // loop forever; undos counts the steps Redo must repeat.
    while (notes->toPlainText() != stored && undos < 30) {
        QTest::keyClick(notes, Qt::Key_Z, Qt::ControlModifier);
        ++undos;
    }
    EXPECT_EQ(notes->toPlainText().toStdString(), stored.toStdString())
        << "Undo never reached the text as opened";
    EXPECT_FALSE(undoEntry()) << "Undo went past the text as opened";
    for (int i = 0; i < undos; ++i)
        QTest::keyClick(notes, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(notes->toPlainText().toStdString(), typed.toStdString())
        << "Redo did not bring the typing back";
    EXPECT_EQ(linkAt(int(typed.size()) - 5).toString(), QStringLiteral("http://www.test.net"));
    EXPECT_FALSE(linkAt(int(stored.size()) + 3).isValid());

    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.GetResult(), 1);
    // Closing and opening the file again makes the check read the stored record, not the editor's
    // copy.
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    auto again = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*again, CCalendarItem::KindEvent, event.GetRecordId()), S_OK);
    // Stored notes end with a line end.
    EXPECT_EQ(again->GetEvent()->GetNotes().toStdString(), (typed + QStringLiteral("\r\n")).toStdString());
}

TEST_F(EditEventDlgTest, RendersOfTheEditorAndTheRecurrenceDialog)
{
    // A location and a type are set so the render shows filled fields.
    m_doc.GetLocationList().Add(CCategory(QStringLiteral("Room 2")));
    auto holder = NewHolder(At(2024, 5, 6, 9, 0));
    holder->GetEvent()->SetItemTypeName(QStringLiteral("Meeting"));
    CEditEventDlg fresh(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    fresh.findChild<CNotesEdit *>(QStringLiteral("notes"))
        ->setPlainText(QStringLiteral("Agenda at https://example.org/agenda\nBring the slides."));
    RenderDialog(fresh, "editor_new");
    ExpectHeadingRules(fresh);

    const std::uint32_t id = StoreWeeklySeries();
    auto series = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*series, CCalendarItem::KindEvent, id), S_OK);
    CEditEventDlg whole(std::move(series), Context(), false, false, nullptr, EventEditorSettings());
    // isVisibleTo asks whether the button would show along with the dialog, which itself is never
    // shown here; a whole series has no Modify Series button.
    EXPECT_FALSE(whole.findChild<QPushButton *>(QStringLiteral("modifySeries"))->isVisibleTo(&whole));
    RenderDialog(whole, "editor_series");

    auto one = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*one, CCalendarItem::KindEvent, id), S_OK);
    // Loaded as the series, then made into one occurrence: its date is set, that date is entered
    // as an exception, and its record id is reset to 0.
    one->SetOccurrenceDate(At(2024, 5, 13, 9, 0));
    one->GetEvent()->InsertException(At(2024, 5, 13, 9, 0));
    one->GetEvent()->SetRecordId(0);
    // The fourth argument is true for this occurrence, which gets Modify Series and loses the
    // Recurrence button.
    CEditEventDlg occurrence(std::move(one), Context(), false, true, nullptr, EventEditorSettings());
    ASSERT_TRUE(occurrence.IsLoaded());
    EXPECT_TRUE(
        occurrence.findChild<QPushButton *>(QStringLiteral("modifySeries"))->isVisibleTo(&occurrence));
    EXPECT_FALSE(occurrence.findChild<QPushButton *>(QStringLiteral("recurrence"))->isEnabled());
    RenderDialog(occurrence, "editor_occurrence");
    ExpectHeadingRules(occurrence);

    CEventItem event =
        MakeSeries(At(2024, 5, 8, 9, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Wednesday, 1);
    CEventRecurrenceDlg recurrence(event, false);
    // Each period's page as its radio button shows it.
    for (const char *period : {"daily", "weekly", "monthly", "yearly"}) {
        auto *radio = recurrence.findChild<QRadioButton *>(QString::fromLatin1(period));
        ASSERT_NE(radio, nullptr);
        radio->click();
        RenderDialog(recurrence, ("recurrence_" + std::string(period)).c_str());
    }
}

// The type choices carry each type's small icon, and the type's own colours where it has them.
TEST_F(EditEventDlgTest, TypeChoicesShowEachTypesIconAndColours)
{
    CItemTypeList &list = m_doc.GetItemTypes();
    ItemTypeArray types;
    CImageList large, small;
    ASSERT_TRUE(list.CopyTypes(types, large, small));
    ASSERT_GE(types.size(), 2u);
    // Three colours, reused in turn through i % 3, so each type's drawn mark differs from its
    // neighbours'.
    const QColor marks[] = {QColor(200, 40, 40), QColor(40, 120, 200), QColor(40, 160, 60)};
    for (int i = 0; i < int(types.size()); ++i) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setBrush(marks[i % 3]);
        // The circle covers the centre, so pixel (8, 8) below reads the mark's colour; the large
        // icon's circle likewise covers (16, 16).
        painter.drawEllipse(2, 2, 11, 11);
        painter.end();
        ASSERT_TRUE(small.Replace(i, PixelsFromImage(icon, 16, 16)));
        QImage big(32, 32, QImage::Format_ARGB32);
        big.fill(Qt::transparent);
        QPainter bigPainter(&big);
        bigPainter.setBrush(marks[i % 3]);
        bigPainter.drawEllipse(4, 4, 23, 23);
        bigPainter.end();
        ASSERT_TRUE(large.Replace(i, PixelsFromImage(big, 32, 32)));
    }
    types[1]->SetFlags(types[1]->GetFlags() | CItemType::kFlagOwnColors);
    // The stored value's low byte comes out as red: 0x00C0FFFF reads back as red FF, green FF,
    // blue C0, as checked below.
    types[1]->SetFillColor(0x00C0FFFF); // light yellow
    types[1]->SetTextColor(0x00800000); // navy
    // Type 0 has its own colours cleared, so its choice carries no background.
    types[0]->SetFlags(types[0]->GetFlags() & ~CItemType::kFlagOwnColors);
    ASSERT_TRUE(list.SetTypes(types, large, small));
    SetItemTypeCatalog(&list);
    // Its destructor clears the catalog when the test ends, including when an ASSERT returns
    // early.
    struct Unset
    {
        ~Unset() { SetItemTypeCatalog(nullptr); }
    } unset;

    CEditEventDlg dialog(NewHolder(At(2024, 5, 6, 9, 0)), Context(), false, false, nullptr,
                         EventEditorSettings());
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("type"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), list.GetTypeCount());
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_FALSE(combo->itemIcon(i).isNull()) << i;
    const QImage first = combo->itemIcon(0).pixmap(16, 16).toImage();
    EXPECT_EQ(first.pixelColor(8, 8).rgb(), marks[0].rgb());
    EXPECT_EQ(combo->itemData(1, Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(combo->itemData(1, Qt::ForegroundRole).value<QColor>(), QColor(0x00, 0x00, 0x80));
    EXPECT_FALSE(combo->itemData(0, Qt::BackgroundRole).isValid()) << "no colours of its own";

    // The window shows the icons of the event's type, small and large, and follows a new choice.
    auto iconColour = [&](int size) {
        // Reads the centre pixel of the window icon drawn at the given size.
        return dialog.windowIcon().pixmap(size, size).toImage().pixelColor(size / 2, size / 2).rgb();
    };
    for (const int chosen : {0, 1}) {
        combo->setCurrentIndex(chosen);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted by hand.
        emit combo->activated(chosen);
        EXPECT_EQ(iconColour(16), marks[chosen % 3].rgb()) << chosen;
        EXPECT_EQ(iconColour(32), marks[chosen % 3].rgb()) << chosen;
    }
    // The window icon holds an image of its own at 32 pixels, not only a scaled 16-pixel one.
    EXPECT_TRUE(dialog.windowIcon().availableSizes().contains(QSize(32, 32)));

    combo->setCurrentIndex(1);
    emit combo->activated(1);
    RenderDialog(dialog, "editor_type_choices");
    // The popup is a window of its own; showing it and processing events lets it be rendered.
    combo->showPopup();
    QCoreApplication::processEvents();
    RenderDialog(*combo->view()->window(), "editor_type_popup");
    combo->hidePopup();
}

// An event whose item type was deleted chooses no type: its Type box reads "< undefined >", not
// an empty box.
TEST_F(EditEventDlgTest, AnEventWhoseTypeWasDeletedShowsUndefined)
{
    CItemTypeList &list = m_doc.GetItemTypes();
    SetItemTypeCatalog(&list);
    struct Unset
    {
        ~Unset() { SetItemTypeCatalog(nullptr); }
    } unset;
    CEventItem event;
    event.SetSubject(QStringLiteral("Lunch"));
    event.SetStart(At(2024, 5, 6, 12, 0));
    event.SetDuration(Hours(1));
    // The index and the name both point at type 1, which is then deleted.
    event.SetItemTypeIndex(1);
    event.SetItemTypeName(list.GetType(1)->GetName());
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    // The type deleted, as Options deletes it.
    ItemTypeArray types;
    CImageList large, small;
    ASSERT_TRUE(list.CopyTypes(types, large, small));
    // An order naming every type except 1 drops type 1 when it is passed to SetTypes.
    std::vector<int> order;
    for (int i = 0; i < int(types.size()); ++i)
        if (i != 1)
            order.push_back(i);
    ASSERT_TRUE(list.SetTypes(types, large, small, &order));
    ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);

    auto holder = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, event.GetRecordId()), S_OK);
    CEditEventDlg dialog(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("type"));
    ASSERT_NE(combo, nullptr);
    // No type matches, so none is chosen; with index -1 the combo box shows its placeholder text.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), EditingText(EditText::UndefinedType))
        << "an empty Type box in place of \"< undefined >\"";
    RenderDialog(dialog, "editor_type_undefined");
}

} // namespace
} // namespace event_save_test
