// Saved filters edited from inside Save as Web Page and the Import and Export wizard: the open
// view follows the changed filter at once, as after View, Filter, Define Filters; and the
// import or export runs with the application's busy flag up.
#include "MainWndFixture.h"

#include "core/items/EventItem.h"
#include "core/lists/ActiveFilter.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemTypeList.h"
#include "editing/filters/FilterListDlg.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"
#include "output/web/WebPublishDlg.h"
#include "output/web/pages/WebItemsPage.h"
#include "shell/app/AppBusy.h"
#include "shell/mainwnd/ImportExportCommand.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/base/CalendarViewCtrl.h"
#include "core/items/DisplayItem.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Holds two events, one without categories and one under "Work", with a saved filter "Plain"
// applied to the Month view, so the view's contents show which definition of "Plain" it last read.
class MainWndFilterRefreshTest : public MainWndFixture
{
  protected:
    // The events and the filter are stored before OpenWindow, so the window starts with them
    // already in the file.
    void SetUp() override
    {
        MainWndFixture::SetUp();
        StoreEvent("Lunch with Ann", QString());
        StoreEvent("Board meeting", "Work");
        // "Plain": the items without categories.
        CItemFilter plain;
        plain.SetName("Plain");
        plain.SetFlags(CItemFilter::FF_NO_CATEGORIES);
        ASSERT_TRUE(m_doc.GetItemTypes().AddFilter(plain));
        ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
        Area()->ApplyFilter(CActiveFilter::KindSavedFilter, m_doc.GetItemTypes().FindFilter("Plain"));
        // At the start only the uncategorised event passes "Plain"; seeing "Board meeting" later
        // therefore proves the view re-read the changed filter.
        ASSERT_EQ(Subjects(), QStringList{"Lunch with Ann"});
    }
    void TearDown() override
    {
        // The wizard test installs a provider whose lambdas capture its locals by reference;
        // clearing it here keeps a later test from running that provider.
        CImportExportCommand::SetAsksProvider({});
        MainWndFixture::TearDown();
    }
    // Both events get the same start, 15 December 2026 at 12:00, for one hour, in the month of the
    // fixture's clock, so the filter alone decides which of them the Month view shows.
    void StoreEvent(const QString &subject, const QString &categories)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetCategories(categories);
        event.SetStart(CDateTime(2026, 12, 15, 12, 0));
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    QStringList Subjects() const
    {
        // Sorted, so comparisons do not depend on drawing order; with no view control the list
        // stays empty.
        QStringList subjects;
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i)
            subjects << view->GetEntry(i)->GetSubject();
        subjects.sort();
        return subjects;
    }
    // "Plain" now picks the items filed under "Work", changed in the real Define Filters dialog
    // and closed with Close, which stores the change.
    static void RedefinePlain(CFilterListDlg &dialog)
    {
        CFilterListModel &model = dialog.GetModel();
        // Selects each row named "Plain", so ReplaceSelected below changes the stored filter
        // rather than adding another.
        for (int row = 0; row < model.GetRowCount(); ++row)
            if (model.GetRowFilter(row) && model.GetRowFilter(row)->GetName() == "Plain")
                model.SelectRow(row);
        CItemFilter work;
        // The name stays "Plain" because the open view and the Web page's filter box find the
        // filter by that name.
        work.SetName("Plain");
        work.SetCategoryNames({"Work"});
        model.ReplaceSelected(work);
        dialog.reject();
    }
};

TEST_F(MainWndFilterRefreshTest, DefineFiltersOnTheWebItemsPageReloadsTheOpenView)
{
    QStringList shownWhileOpen;
    bool filterDialogSeen = false;
    const bool webDialogSeen = WithDialog<CWebPublishDlg>(
        [&] { Window()->RunCommand(ShellCmd::SaveAsWebPage); },
        [&](CWebPublishDlg &dialog) {
            // The Define Filters dialog is opened and closed while the Web page dialog is still
            // modal.
            filterDialogSeen = WithDialog<CFilterListDlg>([&] { dialog.ItemsPage()->define->click(); },
                                                          [&](CFilterListDlg &filters) { RedefinePlain(filters); });
            // Read before the Web page dialog closes, so it shows the view reloading as soon as
            // Define Filters closes, not when the outer dialog ends.
            shownWhileOpen = Subjects();
            // After the list reloads, "Plain" is still the first entry in the page's filter box.
            EXPECT_EQ(dialog.ItemsPage()->filter->findText("Plain"), 0);
        });
    ASSERT_TRUE(webDialogSeen);
    ASSERT_TRUE(filterDialogSeen);
    EXPECT_EQ(shownWhileOpen, QStringList{"Board meeting"});
    EXPECT_EQ(Subjects(), QStringList{"Board meeting"});
    // The other views resolve the changed filter too when they come up with it.
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

TEST_F(MainWndFilterRefreshTest, FiltersInTheWizardReloadTheOpenViewAndTheRunIsBusy)
{
    QStringList shownAfterFilters;
    bool busyDuringExport = false;
    // Starts from the command's usual dialog asks and replaces only how the sheet runs and the new
    // data file question.
    CImportExportCommand::SetAsksProvider([&](CCalendarDocument &document, QWidget *parent) {
        CImportExportCommand::Asks asks = CImportExportCommand::DialogAsks(document, parent);
        asks.runSheet = [&](CIESheet &sheet) {
            sheet.restart();
            sheet.show();
            // Export is chosen before the two steps forward, which bring the sheet to the page
            // whose Filters and path are used next.
            sheet.StartPage()->ExportButton()->setChecked(true);
            sheet.next();
            sheet.next();
            // The wizard's own Define Filters dialog, as a person opens it from "Filters...".
            EXPECT_TRUE(WithDialog<CFilterListDlg>([&] { sheet.BrowsePage()->DefineFilters(); },
                                                   [&](CFilterListDlg &filters) { RedefinePlain(filters); }));
            // Read while the wizard is still open, before Finish.
            shownAfterFilters = Subjects();
            sheet.BrowsePage()->PathEdit()->setText(m_dir.filePath("export.qv0"));
            sheet.button(QWizard::FinishButton)->click();
            return sheet.result();
        };
        asks.sheet.newDataFile = [&](QWidget *, QString &name, QString &password) {
            // This ask comes during the export run, so reading the busy flag here shows whether
            // the run holds it up.
            busyDuringExport = CAppBusy::IsBusy();
            name = "Copy";
            password.clear();
            return true;
        };
        return asks;
    });
    // The flag starts down, so a true reading during the run shows the command raised it, and the
    // check at the end shows it was lowered again.
    ASSERT_FALSE(CAppBusy::IsBusy());
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    EXPECT_EQ(shownAfterFilters, QStringList{"Board meeting"});
    EXPECT_EQ(Subjects(), QStringList{"Board meeting"});
    EXPECT_TRUE(busyDuringExport);
    EXPECT_FALSE(CAppBusy::IsBusy());
    // The written file shows the export ran to its end after Finish.
    EXPECT_TRUE(QFile::exists(m_dir.filePath("export.qv0")));
}

} // namespace
