// The small dialogs: Go To Date, Date and Time with the time of OK, the notes field's menu and
// links, and renders of them and of the occurrence-or-series prompt.
#include "../DialogRenders.h"

#include "common/FakeMessagePort.h"
#include "core/dates/DateRules.h"
#include "core/items/ItemTestUtil.h"
#include "editing/base/DateTimeChoices.h"
#include "editing/base/GoToDateDlg.h"
#include "editing/base/InsertDateTimeDlg.h"
#include "editing/base/LinkDetector.h"
#include "editing/base/NotesEdit.h"
#include "editing/base/RecurrencePromptDlg.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// For 3 May 2024 at 14:05:09 the US locale gives eight rows, with row 5 the 12-hour "2:05:09 PM"
// and rows 6 and 7 the 24-hour "14:05" and "14:05:09". The German locale already writes 24-hour
// times, so it gets no such extra rows and stops at six, ending with "14:05:09".
TEST(InsertDateTimeTest, TwentyFourHourRowsOnlyForTwelveHourLocales)
{
    const CDateTime now = At(2024, 5, 3, 14, 5, 9);
    const QStringList us = CDateTimeChoices::Rows(now, QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(us.size(), 8);
    EXPECT_EQ(us[6], QStringLiteral("14:05"));
    EXPECT_EQ(us[7], QStringLiteral("14:05:09"));
    EXPECT_EQ(us[5], QStringLiteral("2:05:09 PM"));
    EXPECT_TRUE(us[1].contains(QStringLiteral("May")));
    const QStringList de = CDateTimeChoices::Rows(now, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.size(), 6);
    EXPECT_EQ(de[5], QStringLiteral("14:05:09"));
}

// The now provider reads `now` by reference. Moving it from 9:00:00 to 9:01:30 after the dialog is
// built shows that the text comes from the clock read at accept, not at construction: row 7 of a
// US list then yields "09:01:30".
TEST(InsertDateTimeTest, TheTimeOfOkIsInserted)
{
    CDateTime now = At(2024, 5, 3, 9, 0);
    SetNowProvider([&now] { return now; });
    CInsertDateTimeDlg dialog(nullptr, QLocale(QLocale::English, QLocale::UnitedStates));
    dialog.GetList()->setCurrentRow(7);
    now = At(2024, 5, 3, 9, 1, 30);
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), QStringLiteral("09:01:30"));
    RenderDialog(dialog, "insert_date_time");
    // Sets the provider back to an empty one so that later tests do not read this test's fixed
    // clock.
    SetNowProvider({});
}

// 29 February 2024 is a leap day; an accept with nothing changed must give back exactly that date.
TEST(GoToDateTest, KeepsTheDateGiven)
{
    CGoToDateDlg dialog(At(2024, 2, 29));
    dialog.accept();
    EXPECT_EQ(dialog.GetDate(), At(2024, 2, 29));
    RenderDialog(dialog, "go_to_date");
}

// With all four flags set, copy stays and every editing command is off. With only the third flag
// set, paste and insert date/time are on, while cut, copy, clear and undo stay off.
TEST(NotesEditTest, ReadOnlyMenuLacksInsertAndEditing)
{
    const auto ro = NotesCommandState::For(true, true, true, true);
    EXPECT_TRUE(ro.copy);
    EXPECT_FALSE(ro.cut || ro.paste || ro.undo || ro.clear || ro.insertDateTime);
    const auto rw = NotesCommandState::For(false, false, true, false);
    EXPECT_TRUE(rw.paste && rw.insertDateTime);
    EXPECT_FALSE(rw.cut || rw.copy || rw.clear || rw.undo);

    // The real menu of a read-only field is checked by its texts: no action may mention "Date".
    CNotesEdit edit;
    edit.setReadOnly(true);
    // The test owns the returned menu, so the unique_ptr deletes it at the end.
    std::unique_ptr<QMenu> menu(edit.CreateNotesMenu(nullptr));
    for (QAction *action : menu->actions())
        EXPECT_FALSE(action->text().contains(QStringLiteral("Date"))) << action->text().toStdString();
}

// A changed field reports the change once, when the focus leaves it: not while its own context
// menu is open (the menu takes the focus for a while), and not again without a further change.
TEST(NotesEditTest, ChangeIsReportedWhenTheFocusLeavesNotForItsMenu)
{
    QWidget window;
    auto *edit = new CNotesEdit(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 120);
    window.resize(300, 160);
    window.show();
    // The window must be active for the setFocus calls below to produce real focus-in and
    // focus-out events.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int changes = 0;
    QObject::connect(edit, &CNotesEdit::notesChanged, [&changes] { ++changes; });
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edit, QStringLiteral("Dentist"));
    int changesWhileOpen = -1;
    bool menuSeen = false;
    // A zero-delay timer fires inside the event loop the context menu runs. It records the count
    // while the menu is up and closes the menu, which lets sendEvent below return.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            menuSeen = true;
            changesWhileOpen = changes;
            menu->close();
        }
    });
    // A keyboard-reason event at (5, 5) of the viewport, where the text edit receives its
    // context-menu events.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit->viewport(), &menuKey);
    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(changesWhileOpen, 0);
    // The focus comes back with the popup reason, as it does after a menu. Only the following move
    // to the other field is the leave that reports the typed change.
    edit->setFocus(Qt::PopupFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(changes, 1);
    // Entering and leaving again with no typing in between must not report a second change.
    edit->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(changes, 1);
}

// Exposes the protected insertFromMimeData, so a test can paste a chosen MIME payload without the
// clipboard.
class PasteProbe : public CNotesEdit
{
  public:
    using CNotesEdit::CNotesEdit;
    void Paste(const QMimeData *data) { insertFromMimeData(data); }
};

TEST(NotesEditTest, PastesPlainTextLimitsLengthAndKeepsRecordLineEnds)
{
    // 12 is the field's length limit in characters.
    PasteProbe edit(nullptr, 12);
    // With plain-text paste on, only the text part "bold text" arrives; the HTML bold is dropped,
    // so no 700 weight shows in the document.
    edit.SetPlainTextPaste(true);
    QMimeData rich;
    rich.setHtml(QStringLiteral("<b>bold</b> text"));
    rich.setText(QStringLiteral("bold text"));
    edit.Paste(&rich);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("bold text"));
    EXPECT_FALSE(edit.document()->toHtml().contains(QStringLiteral("font-weight:700")));
    // "bold text" is 9 characters; adding " and more" would make 18, so the text is cut to 12.
    edit.textCursor().insertText(QStringLiteral(" and more"));
    EXPECT_EQ(edit.toPlainText().size(), 12) << "cut at the limit";
    // The field shows a CRLF pair as a single line break, yet GetStoredText gives the CRLF back.
    edit.SetStoredText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(edit.GetStoredText(), QStringLiteral("a\r\nb"));
}

// A paste cut at the limit is taken back by one Undo, to the text before it; Redo pastes it again;
// keys typed into the full field go nowhere.
TEST(NotesEditTest, UndoOfAPasteCutAtTheLimitGivesTheTextBefore)
{
    // "Agenda" has 6 characters and the pasted text has 16. Under a 12-character limit only the
    // first 6 pasted characters, " and t", are kept.
    PasteProbe edit(nullptr, 12);
    edit.SetStoredText(QStringLiteral("Agenda"));
    edit.moveCursor(QTextCursor::End);
    QMimeData data;
    data.setText(QStringLiteral(" and the minutes"));
    edit.Paste(&data);
    ASSERT_EQ(edit.toPlainText(), QStringLiteral("Agenda and t"));
    edit.undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Agenda"));
    // The cut paste is a single undo step, with nothing left below it.
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    edit.redo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Agenda and t"));

    // A key typed into the full field goes nowhere; Undo still takes back the paste.
    edit.show();
    edit.setFocus();
    // Keys typed into the full field are dropped and add no undo step, so Ctrl+Z still takes back
    // the paste.
    QTest::keyClicks(&edit, QStringLiteral("xy"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Agenda and t"));
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Agenda"));
}

TEST(LinkDetectorTest, FindsWebAndMailLinksOnly)
{
    // Of the four candidates only the ftp link is left out. A trailing comma or period is not
    // taken into the URL, and a bare www host gets http.
    const auto links = CLinkDetector::Find(
        QStringLiteral("See https://example.org/a?b=1, www.test.net. Mail mailto:me@x.org; not ftp://x.org"));
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].url.toString(), QStringLiteral("https://example.org/a?b=1"));
    EXPECT_EQ(links[1].url.toString(), QStringLiteral("http://www.test.net"));
    EXPECT_EQ(links[2].url.scheme(), QStringLiteral("mailto"));
    EXPECT_FALSE(CLinkDetector::MayOpen(QUrl(QStringLiteral("file:///etc/passwd"))));
}

TEST(NotesEditTest, TypedLinkBecomesALink)
{
    CNotesEdit edit;
    edit.resize(400, 100);
    edit.show();
    edit.setPlainText(QStringLiteral("go to https://example.org now"));
    // Turns a character position into a point inside that character: the centre of the cursor
    // rectangle moved 2 pixels right, so the hit test lands past the boundary before it.
    const auto linkAt = [&edit](int position) {
        QTextCursor c(edit.document());
        c.setPosition(position);
        return edit.LinkAt(edit.cursorRect(c).center() + QPoint(2, 0));
    };
    // "go to " is 6 characters, so the URL starts at 6 and position 10 lies inside it; position 2
    // lies in "go".
    EXPECT_EQ(linkAt(10).toString(), QStringLiteral("https://example.org"));
    EXPECT_TRUE(linkAt(2).isEmpty());
    // The link is marked by a layout format, not in the document text: one underlined range that
    // starts at 6.
    const QTextLayout *layout = edit.document()->firstBlock().layout();
    ASSERT_EQ(layout->formats().size(), 1);
    EXPECT_EQ(layout->formats()[0].start, 6);
    EXPECT_TRUE(layout->formats()[0].format.fontUnderline());
}

TEST(RecurrencePromptRender, Prompt)
{
    // The second render uses a 100-character run of one letter with no spaces, to show how the
    // prompt lays out a subject with no break points.
    CRecurrencePromptDlg prompt(1, 0, QStringLiteral("Weekly planning meeting with the whole team"));
    RenderDialog(prompt, "recurrence_prompt");
    CRecurrencePromptDlg remove(2, 1, QString(100, QLatin1Char('x')));
    RenderDialog(remove, "recurrence_prompt_delete_task");
}

} // namespace
