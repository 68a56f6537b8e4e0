// A calendar opened read-only, and the dialogs a person opens on it from the real main window:
// each list and editor comes up without anything that would change the file, instead of taking
// the changes and refusing them only at OK.
#include "MainWndFixture.h"

#include "core/items/EventItem.h"
#include "core/lists/CategoryList.h"
#include "editing/event/EditEventDlg.h"
#include "editing/lists/NamedListDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsOtherPage.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class ReadOnlyCalendarDialogsTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        m_doc.GetLocationList().Add(CCategory(QStringLiteral("Library")));
        ASSERT_EQ(m_doc.GetLocationList().Save(m_doc.GetDataFile()), S_OK);
        CEventItem dentist;
        dentist.SetSubject(QStringLiteral("Dentist"));
        dentist.SetStart(CDateTime(2026, 12, 15, 9, 0));
        dentist.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(dentist, true), S_OK);
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
        ASSERT_TRUE(m_doc.IsReadOnly());
        OpenWindow();
    }
    static QPushButton *Button(QWidget &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static QPushButton *Ok(QWidget &dialog)
    {
        return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    }
};

TEST_F(ReadOnlyCalendarDialogsTest, TheLocationListOpensReadOnlyFromOptions)
{
    bool listSeen = false;
    ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); },
                                        [&](COptionsDlg &options) {
                                            QPushButton *setup = options.OtherPage()->SetupButton();
                                            ASSERT_TRUE(setup->isEnabled()) << "the list is there to see";
                                            listSeen = WithDialog<CNamedListDlg>(
                                                [&] { setup->click(); },
                                                [&](CNamedListDlg &list) {
                                                    ASSERT_EQ(list.GetList()->count(), 1);
                                                    EXPECT_FALSE(list.GetEdit()->isEnabled());
                                                    for (const char *name : {"add", "delete", "reset"})
                                                        EXPECT_FALSE(Button(list, name)->isEnabled()) << name;
                                                    list.GetList()->setCurrentRow(0);
                                                    EXPECT_FALSE(Button(list, "delete")->isEnabled());
                                                    EXPECT_FALSE(Ok(list)->isEnabled());
                                                    list.accept();
                                                    EXPECT_TRUE(m_messages.shown.isEmpty())
                                                        << m_messages.LastText().toStdString();
                                                });
                                        }));
    EXPECT_TRUE(listSeen);
    EXPECT_EQ(m_doc.GetLocationList().GetCount(), 1);
}

// Define Filters is grey; an item opens in its editor with OK grey.
TEST_F(ReadOnlyCalendarDialogsTest, AnItemOpensReadOnly)
{
    EXPECT_FALSE(Window()->CommandState(ShellCmd::DefineFilters).enabled);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, CDateTime(2026, 12, 15));
    ASSERT_TRUE(ClickEntry(*Active()->GetViewCtrl(), [](const QString &s) { return s == "Dentist"; }));
    ASSERT_TRUE(
        WithDialog<CEditEventDlg>([&] { Active()->OnCommand(ContainerCmd::OpenItem); },
                                  [&](CEditEventDlg &editor) { EXPECT_FALSE(Ok(editor)->isEnabled()); }));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

} // namespace
