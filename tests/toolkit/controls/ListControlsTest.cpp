// The in-place edit's reported keys and the tip list box's selection rules, driven with
// synthetic keys and mouse.
#include "toolkit/controls/InPlaceEdit.h"
#include "toolkit/controls/TipListBox.h"

#include "ControlInput.h"
#include "RenderGallery.h"
#include "common/PaintProbe.h"
#include "common/TempProfile.h"
#include "core/items/DisplayItem.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace controlinput;

// CreateEditWindow(false) makes a hidden single-line editor with the given id. Escape, Tab and
// Return are reported through keyNotify as 27, 9 and 13, and never reach the text. Asking again
// for the same kind reuses the window, while the other kind builds a multi-line editor. That
// editor too reports Return and Tab without taking them in, which brings the reported keys to
// five.
TEST(InPlaceEdit, ReportsTabEnterEscapeAndKeepsThemOut)
{
    QWidget parent;
    parent.resize(200, 100);
    CInPlaceEdit edit;
    ASSERT_TRUE(edit.CreateEditWindow(false, &parent, 804, parent.font()));
    QWidget *window = edit.Window();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(window));
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(edit.ControlId(), 804);

    std::vector<int> keys;
    int focusLost = 0;
    QObject::connect(&edit, &CInPlaceEdit::keyNotify, [&keys](int key, unsigned) { keys.push_back(key); });
    QObject::connect(&edit, &CInPlaceEdit::focusLost, [&focusLost] { ++focusLost; });
    Type(window, QStringLiteral("Lunch"));
    Key(window, Qt::Key_Escape);
    Key(window, Qt::Key_Tab, QStringLiteral("\t"));
    Key(window, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(keys, (std::vector<int>{27, 9, 13}));
    EXPECT_EQ(edit.Text(), "Lunch");
    FocusOut(window);
    EXPECT_EQ(focusLost, 1);

    // The same kind again keeps the window; the other kind replaces it.
    EXPECT_TRUE(edit.CreateEditWindow(false, &parent, 804, parent.font()));
    EXPECT_EQ(edit.Window(), window);
    ASSERT_TRUE(edit.CreateEditWindow(true, &parent, 804, parent.font()));
    auto *multi = qobject_cast<QPlainTextEdit *>(edit.Window());
    ASSERT_TRUE(multi);
    Type(multi, QStringLiteral("Two"));
    Key(multi, Qt::Key_Return, QStringLiteral("\r"));
    Key(multi, Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(edit.Text(), "Two");
    EXPECT_EQ(keys.size(), 5u);
}

namespace {
// Builds a display item with the given id, kind and subject, occurring on one fixed day from nine
// to ten, so that the occurrence-date matching in SelectItemByKey has a known date.
std::unique_ptr<CDisplayItem> Entry(std::uint32_t id, const char *subject, int kind = 1)
{
    auto item = std::make_unique<CDisplayItem>();
    item->SetItemRef(id);
    item->SetKind(kind);
    item->SetSubject(QString::fromUtf8(subject));
    item->SetOccurrenceDate(CDateTime(2025, 3, 4));
    item->SetStart(CDateTime(2025, 3, 4, 9, 0, 0));
    item->SetEnd(CDateTime(2025, 3, 4, 10, 0, 0));
    return item;
}

// The list keeps raw pointers to the items. Because items is declared before list, the items are
// destroyed after the list, which keeps the pointers valid for the list's whole life. The five
// entries get ids 100 to 104, and changes counts selChange reports.
struct ListFixture
{
    std::vector<std::unique_ptr<CDisplayItem>> items;
    CTipListBox list;
    int changes = 0;
    ListFixture()
    {
        const char *subjects[] = {"Dentist", "Lunch with Ann", "Budget review", "Call the bank", "Gym"};
        for (int i = 0; i < 5; ++i) {
            items.push_back(Entry(std::uint32_t(100 + i), subjects[i]));
            list.AddEntry(items.back()->GetSubject(), items.back().get());
        }
        list.resize(200, 120);
        QObject::connect(&list, &CTipListBox::selChange, [this] { ++changes; });
    }
    // Returns the row's centre in viewport coordinates, which is why the mouse events go to
    // viewport() rather than to the list.
    QPoint RowPoint(int row) const { return list.visualItemRect(list.item(row)).center(); }
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }
};
} // namespace

TEST(TipListBox, RightPressRule)
{
    using R = CTipListBox::RightPress;
    // Row -1 means no entry lies under the press.
    EXPECT_EQ(CTipListBox::RightPressAction(-1, false), R::ClearAll);
    EXPECT_EQ(CTipListBox::RightPressAction(2, true), R::MoveCaret);
    EXPECT_EQ(CTipListBox::RightPressAction(2, false), R::SelectOnly);

    ListFixture f;
    // SelectAll sends a single selChange for the whole batch. Rows selected or cleared directly on
    // items are not counted, since changes is reset afterwards.
    f.list.SelectAll();
    EXPECT_EQ(f.changes, 1);
    f.list.item(4)->setSelected(false);
    f.list.item(3)->setSelected(false);
    f.changes = 0;
    ASSERT_EQ(f.Selected(), (std::vector<int>{0, 1, 2}));

    Press(f.list.viewport(), f.RowPoint(1), Qt::RightButton); // a selected entry: caret only
    EXPECT_EQ(f.Selected(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.list.currentRow(), 1);
    EXPECT_EQ(f.changes, 0);

    Press(f.list.viewport(), f.RowPoint(3), Qt::RightButton); // an unselected one: it alone
    EXPECT_EQ(f.Selected(), (std::vector<int>{3}));
    EXPECT_EQ(f.list.currentRow(), 3);
    EXPECT_EQ(f.changes, 1);

    // y = 115 in a list 120 pixels high lies below the fifth row, so the press clears the
    // selection and reports once.
    Press(f.list.viewport(), QPoint(100, 115), Qt::RightButton); // below every entry
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_EQ(f.changes, 2);
}

TEST(TipListBox, SelectionOperations)
{
    ListFixture f;
    EXPECT_EQ(f.list.GetCurrentSelection(true), -1);
    f.list.item(1)->setSelected(true);
    f.list.item(3)->setSelected(true);
    f.list.setCurrentRow(3, QItemSelectionModel::NoUpdate);
    // With true, GetCurrentSelection returns the caret row when it is selected and otherwise the
    // first selected row. With false, it always returns the first selected row. It returns -1 when
    // nothing is selected.
    EXPECT_EQ(f.list.GetCurrentSelection(true), 3);
    EXPECT_EQ(f.list.GetCurrentSelection(false), 1);
    f.list.setCurrentRow(2, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(f.list.GetCurrentSelection(true), 1); // the caret entry is not selected

    f.changes = 0;
    // An entry matches only on id, occurrence date and kind together. A match selects that entry
    // alone, moves the caret to it and reports once.
    EXPECT_EQ(f.list.SelectItemByKey(102, CDateTime(2025, 3, 4), 1), 5);
    EXPECT_EQ(f.Selected(), (std::vector<int>{2}));
    EXPECT_EQ(f.list.currentRow(), 2);
    EXPECT_EQ(f.changes, 1);
    f.list.SelectItemByKey(102, CDateTime(2025, 3, 5), 1); // another occurrence: no match
    f.list.SelectItemByKey(102, CDateTime(2025, 3, 4), 2); // a task of that id: no match
    EXPECT_EQ(f.Selected(), (std::vector<int>{2}));
    EXPECT_EQ(f.changes, 1);

    f.list.DeselectAll();
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_EQ(f.changes, 2);

    // A left drag does not extend the selection.
    Press(f.list.viewport(), f.RowPoint(0));
    Move(f.list.viewport(), f.RowPoint(3));
    Release(f.list.viewport(), f.RowPoint(3));
    // Dragging with the left button keeps only the row pressed first.
    EXPECT_EQ(f.Selected(), (std::vector<int>{0}));

    EXPECT_TRUE(f.list.TipText(1, false).contains(QStringLiteral("Lunch with Ann")));
    // A row past the end gives an empty tip rather than failing.
    EXPECT_EQ(f.list.TipText(9, false), QString());
}

TEST(TipListBox, TipsShowTheCaptionDetailedWithTheNotesSetting)
{
    // The temporary profile keeps the setting written below from leaking into other tests.
    TempProfile profile;
    ListFixture f;
    f.items.at(1)->SetNotes(QStringLiteral("Bring the papers"));
    std::vector<std::pair<int, QString>> tips;
    QObject::connect(&f.list, &CTipListBox::tipShown,
                     [&tips](int row, const QString &text) { tips.emplace_back(row, text); });
    auto hover = [&f](QPoint pos) {
        QHelpEvent help(QEvent::ToolTip, pos, f.list.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(f.list.viewport(), &help);
    };
    hover(f.RowPoint(1));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips.at(0).first, 1);
    EXPECT_TRUE(tips.at(0).second.contains(QStringLiteral("Lunch with Ann")));
    EXPECT_FALSE(tips.at(0).second.contains(QStringLiteral("Bring the papers")));

    // After the notes setting is written, the next tip includes the item's notes. The setting is
    // read at the moment the tip is shown, so no rebuild is needed.
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("SN"), 1);
    hover(f.RowPoint(1));
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_TRUE(tips.at(1).second.contains(QStringLiteral("Bring the papers")));

    hover(QPoint(100, 115)); // below every entry: no tip
    EXPECT_EQ(tips.size(), 2u);
    // Hides any tooltip the hovers left visible, so it does not carry into later tests.
    QToolTip::hideText();
}

TEST(ListControls, Render)
{
    ListFixture l;
    l.list.item(1)->setSelected(true);
    l.list.item(2)->setSelected(true);
    QWidget parent;
    parent.resize(160, 24);
    CInPlaceEdit edit;
    edit.CreateEditWindow(false, &parent, 804, parent.font());
    edit.SetText(QStringLiteral("Lunch with Ann"));
    edit.Window()->setGeometry(2, 2, 156, 20);
    edit.Window()->show();
    // Writes one strip image of the list with two selected rows and a visible single-line editor.
    // Only the saving is checked.
    EXPECT_TRUE(rendergallery::Save(rendergallery::Strip({&l.list, &parent}),
                                    "list_controls"));
}
