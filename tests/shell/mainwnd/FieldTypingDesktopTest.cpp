// The typed fields a person meets from the main window besides the editors, typed into on the
// desktop: Go To Date, the print dialog's range and copies, the work day's times in Options and
// the Find bar with its dates. Each field ends holding what was typed, or its dialog refuses it
// with its message and the focus on it; what is kept is what the field showed.
#include "containers/lists/SearchContainer.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "core/system/AppSettings.h"
#include "core/system/Profile.h"
#include "editing/base/EditingStrings.h"
#include "exchange/backup/BackupPaths.h"
#include "output/print/PrintDialogModel.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/app/DesktopAppFixture.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsDlg.h"
#include "toolkit/bars/DateFieldFactory.h"
#include "toolkit/bars/FindBar.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/navigator/DateDropDown.h"
#include "toolkit/navigator/DatePickerCtrl.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using DP = DesktopPerson;
using FT = FieldTyping;

class FieldTypingDesktopTest : public DesktopAppFixture
{
  protected:
    CViewContainer *Active() const
    {
        auto *area = dynamic_cast<CMainBaseArea *>(&Window()->CentralArea());
        return area ? area->ActiveContainer() : nullptr;
    }
};

// Go To Date takes a date typed or pasted whole and refuses, on its field, what is no date.
TEST_F(FieldTypingDesktopTest, GoToDateTakesTheDateTyped)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    InDialog(ShellCmd::GoToDate, [&](QWidget &d) {
        auto *date = Field<CDatePickerCtrl>(d, "date");
        for (const char *typed : {"9 Mar", "Fri 9 Mar 2027", "29 Feb 2027"}) {
            SCOPED_TRACE(typed);
            Refused(
                d, date, [&] { FT::Retype(date, QString::fromLatin1(typed)); },
                EditingText(EditText::InvalidDate));
        }
        FT::Repaste(date, QStringLiteral("2027-03-09"));
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GetFirstShownDate().DatePart(), CDateTime(2027, 3, 9));
}

// The print dialog: a start date typed over the one shown is taken whole (the old day stayed with
// the new month and year, and a week printed from the wrong day); a number of copies it cannot
// take is refused with a message (1000 was cut to 100 key by key); the request printed holds what
// was typed.
TEST_F(FieldTypingDesktopTest, ThePrintDialogPrintsTheRangeAndCopiesTyped)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PrintRequest printed;
    int copies = 0;
    bool accepted = false;
    InDialog(ShellCmd::Print, [&](QWidget &w) {
        auto *dialog = qobject_cast<CPrintDialogQV *>(&w);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->PrintsToPdf()) << "no printer but the PDF file here";
        QObject::connect(dialog, &QDialog::accepted, dialog, [&, dialog] {
            printed = dialog->Request();
            copies = CPrintDialogModel::ReadCopies(FT::TextOf(Field<QLineEdit>(*dialog, "copies"))->text());
            accepted = true;
        });
        auto *start = Field<CDatePickerCtrl>(w, "rangeStart");
        auto *end = Field<CDatePickerCtrl>(w, "rangeEnd");
        auto *count = Field<QLineEdit>(w, "copies");
        FT::Retype(start, QStringLiteral("11 Jan 2027"));
        FT::Retype(end, QStringLiteral("17 Jan 2027"));
        FT::Retype(start, QStringLiteral("14 Dec 2026"));
        DP::Key(QStringLiteral("Tab"));
        EXPECT_EQ(DateFieldValue(start), CDateTime(2026, 12, 14));
        const QString print = QStringLiteral("Print");
        Refused(
            w, start, [&] { FT::Retype(start, QStringLiteral("31 Feb 2027")); },
            EditingText(EditText::InvalidDate), print);
        FT::Retype(start, QStringLiteral("14 Dec 2026"));
        for (const char *typed : {"1000", "0", "two"}) {
            SCOPED_TRACE(typed);
            Refused(
                w, count, [&] { FT::Retype(count, QString::fromLatin1(typed)); },
                CPrintDialogModel::CopiesWarning(), print);
        }
        FT::Repaste(count, QStringLiteral("2"));
        FT::Retype(Field<QLineEdit>(w, "file"), dir.filePath(QStringLiteral("typed.pdf")));
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(printed.rangeStart.DatePart(), CDateTime(2026, 12, 14));
    EXPECT_EQ(printed.rangeEnd.DatePart(), CDateTime(2027, 1, 17));
    EXPECT_EQ(copies, 2);
}

// Options: the work day's times typed whole, refused on their field when they are no time (a
// minute past 59 was cut to another time key by key); OK keeps what was typed.
TEST_F(FieldTypingDesktopTest, OptionsKeepTheWorkDayTimesTyped)
{
    InDialog(ShellCmd::Options, [&](QWidget &d) {
        const QList<CTimeComboBox *> times = d.findChildren<CTimeComboBox *>();
        ASSERT_GE(times.size(), 2);
        CTimeComboBox *start = times[0];
        CTimeComboBox *end = times[1];
        const QString refused = EditingText(EditText::InvalidTime);
        {
            SCOPED_TRACE("start 1260");
            Refused(
                d, start, [&] { FT::Retype(start, QStringLiteral("1260")); }, refused);
        }
        FT::Retype(start, QStringLiteral("0830"));
        {
            SCOPED_TRACE("end 25:00");
            Refused(
                d, end, [&] { FT::Retype(end, QStringLiteral("25:00")); }, refused);
        }
        FT::Retype(end, QStringLiteral("5:30 pm"));
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("WTS"), 0),
              AppSettings::PackTime(8, 30));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("WTE"), 0),
              AppSettings::PackTime(17, 30));
}

// The Find bar searches for what is typed: a shorter text after a longer one is not completed
// from the history (Enter searched the completion), a paste, Backspace over part of it; Enter on
// an empty text and a start date that is no date are refused on their field; a field with no date
// opens its drop-down with F4 and Alt+Down.
TEST_F(FieldTypingDesktopTest, TheFindBarSearchesForWhatIsTyped)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Find));
    DP::Settle(200);
    auto *search = dynamic_cast<CSearchContainer *>(Active());
    ASSERT_NE(search, nullptr);
    CFindBar *bar = search->GetFindBar();
    ASSERT_NE(bar, nullptr);
    QComboBox *combo = bar->SearchCombo();
    const auto find = [&](const std::function<void()> &type, const QString &searched) {
        type();
        EXPECT_EQ(combo->currentText(), searched) << "the text typed, as typed";
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
        EXPECT_EQ(combo->currentText(), searched) << "the text searched for";
        return search->GetItemCount();
    };
    const int lunchWithAnn =
        find([&] { FT::Retype(combo, QStringLiteral("Lunch with Ann")); }, QStringLiteral("Lunch with Ann"));
    EXPECT_GE(lunchWithAnn, 1);
    EXPECT_GE(find([&] { FT::Retype(combo, QStringLiteral("Lunch")); }, QStringLiteral("Lunch")),
              lunchWithAnn);
    EXPECT_GE(find([&] { FT::Repaste(combo, QStringLiteral("Gym")); }, QStringLiteral("Gym")), 1);
    find(
        [&] {
            FT::Retype(combo, QStringLiteral("Gymnasium"));
            DP::Keys(QStringList(6, QStringLiteral("BackSpace")));
        },
        QStringLiteral("Gym"));

    // Enter at once on an empty text.
    FT::ClickInto(combo);
    DP::Keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    EXPECT_EQ(Shown(FT::Keys({QStringLiteral("Return")})),
              "You cannot search if the field is empty. Please enter a text you would like to search for.");
    EXPECT_TRUE(FT::HasFocus(combo));

    // A start date typed that is no date; then dates typed whole.
    auto *start = qobject_cast<CDatePickerCtrl *>(bar->StartField());
    auto *end = qobject_cast<CDatePickerCtrl *>(bar->EndField());
    ASSERT_TRUE(start && end && start->NoneBox() && end->NoneBox());
    FT::Retype(combo, QStringLiteral("Gym"));
    DP::Click(start->NoneBox());
    FT::Retype(start, QStringLiteral("31 Feb 2027"));
    EXPECT_EQ(Shown(FT::Keys({QStringLiteral("Return")})), EditingText(EditText::InvalidDate).toStdString());
    EXPECT_TRUE(FT::HasFocus(start));
    EXPECT_EQ(FT::TextOf(start)->text(), QStringLiteral("31 Feb 2027"));
    EXPECT_TRUE(FT::HasTextChosen(start));
    FT::Retype(start, QStringLiteral("1 Dec 2026"));
    EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
    EXPECT_EQ(DateFieldValue(start), CDateTime(2026, 12, 1));

    // The end holds no date: its box has the focus, and F4 or Alt+Down open the drop-down there.
    ASSERT_FALSE(end->NoneBox()->isChecked());
    DP::Click(end->NoneBox());
    DP::Click(end->NoneBox());
    ASSERT_FALSE(end->NoneBox()->isChecked());
    for (const char *key : {"F4", "alt+Down"}) {
        SCOPED_TRACE(key);
        DP::Key(QString::fromLatin1(key));
        ASSERT_NE(end->DropDown(), nullptr);
        EXPECT_TRUE(end->DropDown()->isVisible());
        DP::Key(QStringLiteral("Escape"));
        EXPECT_FALSE(end->DropDown()->isVisible());
        EXPECT_TRUE(DateFieldValue(end).IsNull());
    }
}

// A saved filter's name: Enter at once on an empty name and a name of spaces are refused on the
// field, a pasted name that differs from another only in case is refused, a name typed key by key
// and one cut back with Backspace are the names saved.
TEST_F(FieldTypingDesktopTest, SavedFilterNamesAreTypedOrRefused)
{
    const QString noName = QStringLiteral("You must give the filter a name.");
    const QString taken =
        QStringLiteral("Another filter with this name already exists. Enter a different name.");
    InDialog(ShellCmd::DefineFilters, [&](QWidget &list) {
        // Opens a new filter, types its name as `type` does and checks the first item type, so
        // only the name can be refused.
        const auto create = [&](const std::function<void(QWidget &, QLineEdit *)> &act) {
            const int seen =
                DP::WhenModal([&] { DP::Click(Field<QWidget>(list, "create")); },
                              [&](QWidget &e) {
                                  auto *types = Field<QListWidget>(e, "types");
                                  // The types' own "Selected only" (the categories have one too).
                                  for (auto *radio : types->parentWidget()->findChildren<QRadioButton *>())
                                      if (radio->text() == QStringLiteral("&Selected only"))
                                          DP::ClickChoice(radio);
                                  EXPECT_TRUE(types->isEnabled());
                                  const QRect first = types->visualItemRect(types->item(0));
                                  DP::Click(types->viewport(), first.center(), 1, true);
                                  EXPECT_EQ(types->item(0)->checkState(), Qt::Checked);
                                  act(e, Field<QLineEdit>(e, "name"));
                                  return false;
                              },
                              60000);
            EXPECT_EQ(seen, 1);
        };
        create([&](QWidget &e, QLineEdit *name) {
            FT::ClickInto(name);
            EXPECT_EQ(Shown(FT::Keys({QStringLiteral("Return")})), noName.toStdString());
            EXPECT_TRUE(FT::HasFocus(name));
            Refused(
                e, name, [&] { FT::Retype(name, QStringLiteral("   ")); }, noName);
            FT::Retype(name, QStringLiteral("Work"));
            EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
            EXPECT_FALSE(e.isVisible());
        });
        create([&](QWidget &e, QLineEdit *name) {
            Refused(
                e, name, [&] { FT::Repaste(name, QStringLiteral(" WORK ")); }, taken);
            FT::Retype(name, QStringLiteral("Workshop"));
            DP::Keys(QStringList(3, QStringLiteral("BackSpace")));
            EXPECT_EQ(name->text(), QStringLiteral("Works"));
            EXPECT_EQ("", Shown(FT::Press(e)));
            EXPECT_FALSE(e.isVisible());
        });
        EXPECT_EQ("", Shown(FT::Press(list, QStringLiteral("Close"))));
    });
    CItemTypeList &types = m_app->Document().GetItemTypes();
    EXPECT_GE(types.FindFilter(QStringLiteral("Work")), 0);
    EXPECT_GE(types.FindFilter(QStringLiteral("Works")), 0);
    EXPECT_LT(types.FindFilter(QStringLiteral("Workshop")), 0);
    EXPECT_EQ(types.GetFilterCount(), 2);
}

// The refusals of the dialogs that check a value at OK, past the editors and the ones above: a
// print style's Print from time that is no time, the open calendar's own file as the archive,
// and a new item type without a name. Each box gives its field the focus back with what was typed
// chosen.
TEST_F(FieldTypingDesktopTest, OtherDialogsRefuseOnTheFieldAndChooseIt)
{
    {
        SCOPED_TRACE("Page Setup, Day: Print from");
        InDialog(ShellCmd::PageSetupDay, [&](QWidget &d) {
            ASSERT_NE(dynamic_cast<CPrintStyleDlg *>(&d), nullptr);
            auto *from = d.findChildren<CTimeComboBox *>().value(0);
            ASSERT_NE(from, nullptr);
            Refused(
                d, from, [&] { FT::Retype(from, QStringLiteral("25:00")); },
                QStringLiteral("Please specify a valid time."));
            EXPECT_EQ("", Shown(FT::Press(d, QStringLiteral("Cancel"), QStringLiteral("No"))));
        });
    }
    {
        SCOPED_TRACE("Archive: the open calendar's own file");
        const QString open = m_app->Document().GetDataFile().GetPath();
        InDialog(ShellCmd::Archive, [&](QWidget &d) {
            auto *path = Field<QLineEdit>(d, "path");
            Refused(
                d, path, [&] { FT::Repaste(path, open); },
                CBackupPaths::CheckText(CBackupPaths::Check::SameAsOpenFile, open));
            EXPECT_EQ("", Shown(FT::Press(d, QStringLiteral("Cancel"), QStringLiteral("No"))));
        });
    }
    {
        SCOPED_TRACE("Options, Item Types, Create: the name");
        InDialog(ShellCmd::Options, [&](QWidget &d) {
            auto *options = dynamic_cast<COptionsDlg *>(&d);
            ASSERT_NE(options, nullptr);
            QTabBar *tabs = options->Sheet()->tabBar();
            DP::Click(tabs, tabs->tabRect(1).center());
            ASSERT_EQ(options->Sheet()->currentIndex(), 1);
            const int seen =
                DP::WhenModal([&] { DP::Click(DP::Button(d, QStringLiteral("Create..."))); },
                              [&](QWidget &editor) {
                                  auto *name = Field<QLineEdit>(editor, "name");
                                  Refused(
                                      editor, name,
                                      [&] {
                                          FT::ClickInto(name);
                                          DP::Keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
                                      },
                                      EditingText(EditText::TypeNameMissing));
                                  FT::Press(editor, QStringLiteral("Cancel"), QStringLiteral("No"));
                                  return false;
                              });
            EXPECT_EQ(seen, 1);
            EXPECT_EQ("", Shown(FT::Press(d, QStringLiteral("Cancel"), QStringLiteral("No"))));
        });
    }
}

} // namespace
