// A calendar opened read-only, and the dialogs a person opens on it from the real main window:
// each list and editor comes up without anything that would change the file, instead of taking
// the changes and refusing them only at OK.
#include "MainWndFixture.h"

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/CategoryList.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "editing/lists/NamedListDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsOtherPage.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace {

class ReadOnlyCalendarDialogsTest : public MainWndFixture
{
  protected:
    // The location and both items are written while the file is still writable. The file is then
    // closed and opened again with the last argument true. IsReadOnly confirms that mode before
    // the window opens, so every dialog below sees a read-only document with one location, one
    // event and one task.
    void SetUp() override
    {
        MainWndFixture::SetUp();
        // This single location is the one row the location list must later show, and the count
        // that must still be 1 when the test ends.
        m_doc.GetLocationList().Add(CCategory(QStringLiteral("Library")));
        ASSERT_EQ(m_doc.GetLocationList().Save(m_doc.GetDataFile()), S_OK);
        CEventItem dentist;
        dentist.SetSubject(QStringLiteral("Dentist"));
        dentist.SetStart(CDateTime(2026, 12, 15, 9, 0));
        dentist.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(dentist, true), S_OK);
        CTaskItem call;
        call.SetSubject(QStringLiteral("Call Ann"));
        call.SetDueDate(CDateTime(2026, 12, 15));
        ASSERT_EQ(m_doc.StoreTask(call, true), S_OK);
        m_doc.CloseCalendarFile();
        // Reopening with the last argument true is what puts the document in read-only mode, as
        // the next assertion checks.
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
        ASSERT_TRUE(m_doc.IsReadOnly());
        OpenWindow();
    }
    static QPushButton *Button(QWidget &dialog, const char *name)
    {
        // Finds the button by its object name, not by its caption.
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static QPushButton *Ok(QWidget &dialog)
    {
        // Takes the first button box in the dialog and its standard OK button; the editors and the
        // list are all expected to have one.
        return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    }
    // The subject, the notes and the categories take no typing and look it: their field is the
    // button face where the picture shows it, as the grey fields beside them, not the white of a
    // field that takes text.
    static void ExpectTextsShownReadOnly(QDialog &editor)
    {
        // The Button role of the editor's own palette is the grey that each sampled field pixel
        // must match.
        const QColor face = editor.palette().color(QPalette::Button);
        for (const char *name : {"subject", "notes", "categories"}) {
            SCOPED_TRACE(name);
            auto *field = editor.findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr);
            // Only text edits and line edits can report read-only; a field of another kind is
            // judged by its colour alone.
            if (auto *text = qobject_cast<QTextEdit *>(field))
                EXPECT_TRUE(text->isReadOnly());
            else if (auto *line = qobject_cast<QLineEdit *>(field))
                EXPECT_TRUE(line->isReadOnly());
            const QImage shot = field->grab().toImage();
            // The pixel 8 from the right edge at mid-height, for example (192, 10) in a 200x20
            // grab, lies past any text, so it shows the field's background.
            EXPECT_EQ(shot.pixelColor(shot.width() - 8, shot.height() / 2), face)
                << "the field looks as one that takes text";
        }
    }
};

TEST_F(ReadOnlyCalendarDialogsTest, TheLocationListOpensReadOnlyFromOptions)
{
    bool listSeen = false;
    ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); },
                                        [&](COptionsDlg &options) {
                                            QPushButton *setup = options.OtherPage()->SetupButton();
                                            // Even read-only, Setup stays enabled so the list can
                                            // be viewed; the checks below then find everything
                                            // that would change it grey.
                                            ASSERT_TRUE(setup->isEnabled()) << "the list is there to see";
                                            listSeen = WithDialog<CNamedListDlg>(
                                                [&] { setup->click(); },
                                                [&](CNamedListDlg &list) {
                                                    ASSERT_EQ(list.GetList()->count(), 1);
                                                    // The edit field that would name a new or renamed
                                                    // location is disabled, so nothing can be typed into
                                                    // it.
                                                    EXPECT_FALSE(list.GetEdit()->isEnabled());
                                                    for (const char *name : {"add", "delete", "reset"})
                                                        EXPECT_FALSE(Button(list, name)->isEnabled()) << name;
                                                    // Picking a row is what would normally enable
                                                    // Delete, so Delete is checked again after a row is
                                                    // current.
                                                    list.GetList()->setCurrentRow(0);
                                                    EXPECT_FALSE(Button(list, "delete")->isEnabled());
                                                    EXPECT_FALSE(Ok(list)->isEnabled());
                                                    // The list is closed through accept even though OK
                                                    // is grey. No message may appear, and the location
                                                    // count checked after the dialogs must stay at 1.
                                                    list.accept();
                                                    EXPECT_TRUE(m_messages.shown.isEmpty())
                                                        << m_messages.LastText().toStdString();
                                                });
                                        }));
    // An ASSERT inside the inner lambda only leaves that lambda, so this flag shows the list
    // dialog was actually reached.
    EXPECT_TRUE(listSeen);
    EXPECT_EQ(m_doc.GetLocationList().GetCount(), 1);
}

// Define Filters is grey; an event and a task open in their editors with OK grey and their text
// fields read-only.
TEST_F(ReadOnlyCalendarDialogsTest, AnItemOpensReadOnly)
{
    // Define Filters would change the file, so its command must already be disabled before any
    // view is opened.
    EXPECT_FALSE(Window()->CommandState(ShellCmd::DefineFilters).enabled);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    // Moves the week to the dentist's day so its entry is in view for ClickEntry.
    Active()->GoToDate(1, CDateTime(2026, 12, 15));
    // Selecting the entry first is what makes OpenItem open this event and not some other entry.
    ASSERT_TRUE(ClickEntry(*Active()->GetViewCtrl(), [](const QString &s) { return s == "Dentist"; }));
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Active()->OnCommand(ContainerCmd::OpenItem); },
                                          [&](CEditEventDlg &editor) {
                                              EXPECT_FALSE(Ok(editor)->isEnabled());
                                              ExpectTextsShownReadOnly(editor);
                                          }));
    // Opening an item read-only must not produce any refusal message on the way in or out.
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    // The task list view is a separate view, so the task is clicked again there before OpenItem.
    ASSERT_TRUE(ClickEntry(*Active()->GetViewCtrl(), [](const QString &s) { return s == "Call Ann"; }));
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { Active()->OnCommand(ContainerCmd::OpenItem); },
                                         [&](CEditTaskDlg &editor) {
                                             EXPECT_FALSE(Ok(editor)->isEnabled());
                                             ExpectTextsShownReadOnly(editor);
                                         }));
}

} // namespace
