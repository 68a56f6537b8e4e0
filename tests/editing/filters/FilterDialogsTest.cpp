// The Define Filters and Edit Filter dialogs offscreen: create, rename refusal, delete, the
// result of Apply Filter, and renders.
#include "../DialogRenders.h"

#include "common/FakeFixedObjectStore.h"
#include "common/FakeMessagePort.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "editing/filters/FilterEditDlg.h"
#include "editing/filters/FilterListDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class FilterDialogsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Predefined item types come first, so a failure here stops the test before either filter
        // is added to the list.
        ASSERT_EQ(types.CreatePredefinedTypes(), S_OK);
        CItemFilter work;
        work.SetName(QStringLiteral("Work"));
        work.SetCategoryNames({QStringLiteral("Business")});
        types.AddFilter(work);
        CItemFilter home;
        home.SetName(QStringLiteral("home things"));
        // "home things" carries three flags, so the list holds one filter with flags and one
        // without.
        home.SetFlags(CItemFilter::FF_UNDEFINED_TYPE | CItemFilter::FF_TYPES_ALL_BUT | CItemFilter::FF_OR);
        home.SetCategoryNames({QStringLiteral("Personal")});
        types.AddFilter(home);
    }
    FakeMessagePort messages;
    FakeFixedObjectStore file;
    CItemTypeList types;
    // The category names both dialogs offer in their category lists.
    const QStringList categories{QStringLiteral("Business"), QStringLiteral("Personal")};
};

TEST_F(FilterDialogsTest, RowsSortedDetailsShownAndApplyGivesTheName)
{
    // Rows come sorted without regard to case: "home things" is first although it was added after
    // "Work", while plain code-point order would put 'W' (87) before 'h' (104).
    CFilterListDlg dialog(file, types, categories);
    ASSERT_EQ(dialog.GetList()->count(), 2);
    EXPECT_EQ(dialog.GetList()->item(0)->text(), QStringLiteral("home things"));
    // Whatever row is current when the dialog is accepted gives the name that GetResult returns,
    // here row 1, "Work".
    dialog.GetList()->setCurrentRow(1);
    RenderDialog(dialog, "filter_list");
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), QStringLiteral("Work"));
}

TEST_F(FilterDialogsTest, DeleteIsStoredOnClose)
{
    // Yes answers the confirmation that OnDelete asks before removing the current row.
    messages.answer = MessageResult::Yes;
    CFilterListDlg dialog(file, types, categories);
    dialog.GetList()->setCurrentRow(1);
    dialog.OnDelete();
    EXPECT_EQ(dialog.GetList()->count(), 1);
    // Deleting the last of two rows moves the current row to the one that is now last, row 0.
    EXPECT_EQ(dialog.GetList()->currentRow(), 0) << "the new last row";
    // Even Cancel ends with Accepted once something was changed; GetResult stays empty because no
    // filter was chosen, and the change reaches the store with at least one write.
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "closing after a change ends with OK";
    EXPECT_TRUE(dialog.GetResult().isEmpty());
    EXPECT_EQ(types.GetFilterCount(), 1);
    EXPECT_GE(file.writes, 1);
}

TEST_F(FilterDialogsTest, EditorRefusesAnotherFiltersNameInAnyCase)
{
    CItemFilter edited;
    edited.CopyFrom(*types.GetFilter(0));
    // Index 0 is the edited filter's own place among the names given, so "HOME THINGS" clashes
    // with the other filter "home things" when names are compared without regard to case.
    CFilterEditDlg dialog(edited, 0, {QStringLiteral("Work"), QStringLiteral("home things")},
                          {QStringLiteral("Appointment"), QStringLiteral("Meeting")}, categories);
    dialog.GetNameEdit()->setText(QStringLiteral("HOME THINGS"));
    // The dialog is shown first so that isVisible tells whether the refusal kept it open.
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.LastText(),
              QStringLiteral("Another filter with this name already exists. Enter a different name."));
    // "WORK" differs from the filter's own name only in case, and its own index is skipped, so
    // this accept goes through and writes the name back.
    dialog.GetNameEdit()->setText(QStringLiteral("WORK"));
    dialog.accept();
    EXPECT_EQ(edited.GetName(), QStringLiteral("WORK")) << "its own name in another case is fine";
}

TEST_F(FilterDialogsTest, EditorRenders)
{
    CItemFilter fresh;
    // Index -1 means a new filter: the title says Create, and the type list stays disabled until
    // "selected only" is chosen.
    CFilterEditDlg create(fresh, -1, {}, {QStringLiteral("Appointment"), QStringLiteral("Birthday")},
                          categories);
    EXPECT_EQ(create.windowTitle(), QStringLiteral("Create a New Filter"));
    EXPECT_FALSE(create.GetTypeList()->isEnabled());
    create.ChooseTypes(FilterChoice::SelectedOnly);
    create.GetTypeList()->item(1)->setCheckState(Qt::Checked);
    RenderDialog(create, "filter_edit");
}

// A calendar opened read-only refuses the write: every way of closing the dialog still closes it,
// says that the changes were not kept, and leaves the filters as the file has them.
TEST_F(FilterDialogsTest, FailedSaveStillClosesAndKeepsTheFiltersOfTheFile)
{
    // The calendar file is created in a temporary folder and given both filters through a writer
    // opened with false; each pass below opens it with true, which the test expects to refuse
    // writes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.qvd"));
    ASSERT_EQ(CDataFile().Create(path, QStringLiteral("Home"), QString()), S_OK);
    {
        CDataFile writer;
        ASSERT_EQ(writer.Open(path, false), S_OK);
        ASSERT_EQ(writer.Validate(), S_OK);
        ASSERT_EQ(types.Save(writer), S_OK);
    }
    // Buttons are found by their exact text, mnemonic '&' included; a missing button fails the
    // test instead of doing nothing.
    const auto click = [](CFilterListDlg &d, const QString &text) {
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == text)
                return b->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    };
    // Apply Filter is one of the four ways because even it ends Rejected once the save of a
    // deletion has failed.
    const std::pair<const char *, std::function<void(CFilterListDlg &)>> ways[] = {
        {"Close", [&](CFilterListDlg &d) { click(d, QStringLiteral("Close")); }},
        {"Esc", [](CFilterListDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"window", [](CFilterListDlg &d) { d.close(); }},
        {"Apply Filter", [&](CFilterListDlg &d) { click(d, QStringLiteral("&Apply Filter")); }},
    };
    for (const auto &[way, close] : ways) {
        SCOPED_TRACE(way);
        // Each way opens the file and loads the list again, so nothing is left over from the way
        // before.
        CDataFile file;
        ASSERT_EQ(file.Open(path, true), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        CItemTypeList loaded;
        ASSERT_EQ(loaded.Load(file), S_OK);
        ASSERT_EQ(loaded.GetFilterCount(), 2);
        messages.shown.clear();
        messages.answer = MessageResult::Yes;
        CFilterListDlg dialog(file, loaded, categories);
        dialog.show();
        dialog.OnDelete();
        ASSERT_EQ(dialog.GetList()->count(), 1);
        // Cleared after the delete confirmation, so that the one message counted is the one about
        // the unsaved changes.
        messages.shown.clear();
        close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "nothing was changed";
        EXPECT_TRUE(dialog.GetResult().isEmpty());
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].text.startsWith(QString::fromUtf8(kFilterChangesNotSaved)));
        EXPECT_TRUE(messages.shown[0].text.contains(ErrorCodeToText(0x80070005)));
        // Though a row was deleted, the loaded list is back to the two filters the file holds.
        ASSERT_EQ(loaded.GetFilterCount(), 2) << "the list in memory is what the file holds";
    }

    // Told that the calendar is read-only, the dialog only applies a filter.
    CDataFile file;
    ASSERT_EQ(file.Open(path, true), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    CItemTypeList loaded;
    ASSERT_EQ(loaded.Load(file), S_OK);
    messages.shown.clear();
    // The last argument tells the dialog that the calendar is read-only, which disables Create,
    // Edit and Delete.
    CFilterListDlg dialog(file, loaded, categories, nullptr, true);
    dialog.show();
    for (const char *name : {"create", "edit", "delete"})
        EXPECT_FALSE(dialog.findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled()) << name;
    QListWidget *list = dialog.GetList();
    bool editorOpened = false;
    // Queued before the double-click: if the click opened a modal editor, its event loop would run
    // this timer and close it; otherwise the timer runs in processEvents and finds no editor.
    QTimer::singleShot(0, &dialog, [&editorOpened] {
        if (auto *editor = qobject_cast<CFilterEditDlg *>(QApplication::activeModalWidget())) {
            editorOpened = true;
            editor->reject();
        }
    });
    // Four pixels above the viewport's bottom edge lies below both rows, where a double-click
    // would start Create in a dialog that can change the list.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(list->viewport()->width() / 2, list->viewport()->height() - 4));
    QCoreApplication::processEvents();
    EXPECT_FALSE(editorOpened);
    list->setCurrentRow(1);
    click(dialog, QStringLiteral("&Apply Filter"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetResult(), QStringLiteral("Work"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Ctrl+click clears the selection: nothing is left for Apply Filter, Edit or Delete. A
// double-click below the rows starts Create; one on a row edits that row.
TEST_F(FilterDialogsTest, ButtonsFollowTheSelectionAndDoubleClicksCreateOrEdit)
{
    CFilterListDlg dialog(file, types, categories);
    dialog.show();
    QListWidget *list = dialog.GetList();
    QPushButton *edit = dialog.findChild<QPushButton *>(QStringLiteral("edit"));
    QPushButton *remove = dialog.findChild<QPushButton *>(QStringLiteral("delete"));
    QPushButton *apply = nullptr;
    // Apply Filter has no object name to search for, so it is found by its text.
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("&Apply Filter"))
            apply = b;
    ASSERT_TRUE(edit && remove && apply);
    ASSERT_TRUE(apply->isEnabled());
    const QPoint firstRow = list->visualItemRect(list->item(0)).center();
    // Ctrl+click on the selected first row takes it out of the selection, which leaves no row
    // selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, firstRow);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // With nothing selected, the model reports default-constructed details.
    EXPECT_EQ(dialog.GetModel().GetSelectedDetails(), FilterDetails());

    // Each double-click opens the editor; which one shows in its title and name.
    QString title, name;
    // Each timer fires once, so it is queued anew before every double-click; it runs inside the
    // editor's modal loop, records the title and name, and closes the editor.
    const auto closeEditor = [&] {
        QTimer::singleShot(0, &dialog, [&] {
            if (auto *editor = qobject_cast<CFilterEditDlg *>(QApplication::activeModalWidget())) {
                title = editor->windowTitle();
                name = editor->GetNameEdit()->text();
                editor->reject();
            }
        });
    };
    closeEditor();
    const QPoint below(list->viewport()->width() / 2, list->viewport()->height() - 4);
    // Asserted empty so that the double-click below really lands on no row.
    ASSERT_EQ(list->itemAt(below), nullptr);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(title, QString::fromUtf8(kNewFilterTitle));
    EXPECT_TRUE(name.isEmpty());

    closeEditor();
    const QPoint secondRow = list->visualItemRect(list->item(1)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, secondRow);
    EXPECT_EQ(name, QStringLiteral("Work"));
    // The double-click on row 1 also selected it, so the buttons are enabled again.
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
}

} // namespace
