// The Save as Web Page command.
#include "shell/mainwnd/WebPageCommand.h"

#include "containers/base/ViewContainer.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "output/web/WebPublishDlg.h"
#include "output/web/WebPublisher.h"
#include "output/web/pages/WebGeneralPage.h"
#include "output/web/pages/WebItemsPage.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/MainWnd.h"

CWebPageCommand::CWebPageCommand(CCalendarDocument &document, QWidget *mainWindow)
    : m_document(document), m_mainWindow(mainWindow)
{
}

// Falls back to now when the central area is not a CMainBaseArea or has no active container. It
// also falls back when that container's date is invalid or has the value 0.0.
CDateTime CWebPageCommand::StartDate(QWidget *centralArea)
{
    if (auto *area = dynamic_cast<CMainBaseArea *>(centralArea))
        if (CViewContainer *container = area->ActiveContainer()) {
            const CDateTime date = container->GetCurrentDate();
            if (date.IsValid() && date.Value() != 0.0)
                return date;
        }
    return GetNow();
}

bool CWebPageCommand::Run(const CDateTime &startDate)
{
    if (!m_document.IsOpen())
        return false;
    CWebPublishDlg dialog(m_document, startDate, m_mainWindow);
    // A dialog that failed to load is never shown: its result code is reported and no pages are
    // written.
    if (dialog.LoadResult() != S_OK) {
        ReportError(dialog.LoadResult(), m_mainWindow);
        return false;
    }
    // Filters edited on the Items page are the views' filters too.
    dialog.ItemsPage()->SetFiltersChanged([this] {
        // The window and area are looked up on each change; if either cast fails, the change is
        // not passed on to the views.
        if (auto *window = qobject_cast<CMainWnd *>(m_mainWindow))
            if (auto *area = dynamic_cast<CMainBaseArea *>(&window->CentralArea()))
                area->FiltersChanged();
    });
    // Only a result of 1 goes on to publish; any other result ends the command with false and no
    // pages.
    if (dialog.RunModal(true) != 1)
        return false;
    // The page's values are read after the modal loop returns, while the dialog still lives on the
    // stack.
    const QString path = dialog.GeneralPage()->OutputPath();
    const CDateTime month = dialog.GeneralPage()->InitialMonth();
    const bool open = dialog.GeneralPage()->OpenInBrowser();
    // The options as the dialog left them: a read-only file did not keep them.
    return CWebPublisher::Publish(m_document, CProfile::Instance(), path, month, open, &dialog.Options());
}
