// The Field Chooser reached as a person reaches it, from Customize View of the Event List and of
// the Tasks in the real main window: fields checked, unchecked and moved in turn, OK, and the
// chooser again shows the list's columns as chosen, the view has them, and a new start of the
// window keeps them; Cancel keeps what was there; no field checked leaves the Subject alone.
#include "MainWndFixture.h"

#include "common/DialogWalk.h"
#include "containers/customize/CustomizeListViewDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/list/FieldChooserDlg.h"
#include "views/list/ItemListCtrl.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace DialogWalk;

class FieldChooserSequenceTest : public MainWndFixture
{
  protected:
    // Customize View, Fields...: `act` on the Field Chooser, closed with OK when `ok`, else
    // cancelled; Customize View is then closed with OK. The chooser's rows when `act` was done.
    QString Choose(const std::function<void(CFieldChooserDlg &)> &act, bool ok)
    {
        QString rows;
        const bool customize = WithDialog<CCustomizeListViewDlg>(
            [&] { Window()->RunCommand(ShellCmd::CustomizeView); },
            [&](CCustomizeListViewDlg &d) {
                EXPECT_TRUE(
                    WithModal<CFieldChooserDlg>([&] { d.FieldsButton()->click(); },
                                                [&](CFieldChooserDlg &chooser) {
                                                    if (act)
                                                        act(chooser);
                                                    rows = Checked(Read(chooser).value(QStringLiteral(
                                                        "Check the fields to make visible in this view")));
                                                    if (ok)
                                                        chooser.accept();
                                                    else
                                                        chooser.reject();
                                                }));
                d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
        EXPECT_TRUE(customize);
        return rows;
    }
    // The checked rows, in order: the unchecked ones follow in the view's own order.
    static QString Checked(const QString &rows)
    {
        QStringList checked;
        for (const QString &row : rows.split(QStringLiteral(" | ")))
            if (row.endsWith(QStringLiteral(" [x]")))
                checked << row.chopped(4);
        return checked.join(QStringLiteral(", "));
    }
    // The list's columns as its header shows them, by field id.
    std::vector<int> Columns() const
    {
        std::vector<int> ids;
        if (auto *list = dynamic_cast<CItemListCtrl *>(Active()->GetViewCtrl()))
            for (int i = 0; i < list->Columns().Count(); ++i)
                ids.push_back(list->Columns().IdAt(i));
        return ids;
    }
    static QPushButton *Button(CFieldChooserDlg &chooser, const char *text)
    {
        for (QPushButton *b : chooser.findChildren<QPushButton *>())
            if (Plain(b->text()) == QLatin1String(text))
                return b;
        return nullptr;
    }
    // Every row's box clicked, then the last row moved up to the top and the first down by one.
    static void WalkEveryRow(CFieldChooserDlg &chooser)
    {
        QListWidget *list = chooser.findChild<QListWidget *>(QStringLiteral("fields"));
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        list->setCurrentRow(list->count() - 1);
        for (int n = 0; n < list->count(); ++n)
            Button(chooser, "Move Up")->click();
        list->setCurrentRow(1);
        Button(chooser, "Move Down")->click();
    }
};

TEST_F(FieldChooserSequenceTest, TheChosenColumnsAreKeptAndCancelKeepsThem)
{
    OpenWindow();
    for (const int view : {ShellCmd::ViewEventList, ShellCmd::ViewTasks}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(Window()->RunCommand(view));
        const QString set = Choose(WalkEveryRow, true);
        ASSERT_FALSE(set.isEmpty());
        const std::vector<int> columns = Columns();
        EXPECT_EQ(Choose(nullptr, false), set);
        // A new window over the same settings.
        delete Window();
        m_frame.reset();
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(view));
        EXPECT_EQ(Columns(), columns);
        EXPECT_EQ(Choose(nullptr, false), set);

        Choose(WalkEveryRow, false);
        EXPECT_EQ(Choose(nullptr, false), set);
        EXPECT_EQ(Columns(), columns);
    }
}

// With every field unchecked the list keeps one column: the Subject.
TEST_F(FieldChooserSequenceTest, NoFieldCheckedLeavesTheSubject)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    const QString rows = Choose(
        [](CFieldChooserDlg &chooser) {
            QListWidget *list = chooser.findChild<QListWidget *>(QStringLiteral("fields"));
            for (int row = 0; row < list->count(); ++row)
                list->item(row)->setCheckState(Qt::Unchecked);
        },
        true);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(Columns(), std::vector<int>{4});
    EXPECT_EQ(Choose(nullptr, false), QStringLiteral("Subject"));
}

} // namespace
