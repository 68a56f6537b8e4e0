// The print commands of the main window.
#include "shell/mainwnd/PrintCommands.h"

#include "containers/base/ViewContainer.h"
#include "core/document/CalendarDocument.h"
#include "core/system/Messages.h"
#include "editing/base/ItemKey.h"
#include "output/print/PrintJobRunner.h"
#include "output/print/PrintRequest.h"
#include "output/print/PrintRun.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/mainwnd/CentralArea.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/commands/CommandTarget.h"

CPrintCommands::CPrintCommands(CCalendarDocument &document, CMainFrame &frame, ICentralArea *const &central)
    : m_document(document), m_frame(frame), m_central(central)
{
}

namespace {
// The Page Setup commands of the styles this program prints.
int PageSetupStyle(int id)
{
    switch (id) {
    case ShellCmd::PageSetupTable:
        return CPrintRun::kStyleTable;
    case ShellCmd::PageSetupDetails:
        return CPrintRun::kStyleDetails;
    case ShellCmd::PageSetupMemo:
        return CPrintRun::kStyleMemo;
    default:
        return 0;
    }
}
} // namespace

bool CPrintCommands::Handles(int id) const
{
    return id == ShellCmd::Print || PageSetupStyle(id) != 0;
}

bool CPrintCommands::OnCommand(int id)
{
    if (id == ShellCmd::Print) {
        OnPrint();
        return true;
    }
    if (const int style = PageSetupStyle(id)) {
        OnPageSetup(style);
        return true;
    }
    return false;
}

bool CPrintCommands::OnUpdate(int id, CCmdUI &ui) const
{
    if (!Handles(id))
        return false;
    ui.Enable(m_document.GetDataFile().IsOpen() && !CPrintJobRunner::IsRunning());
    return true;
}

void CPrintCommands::OnPageSetup(int styleId)
{
    CDataFile &file = m_document.GetDataFile();
    QWidget *parent = m_central ? m_central->Widget()->window() : nullptr;
    CPrintStyleDlg dialog(styleId, &file, file.IsReadOnly(), parent);
    EnableReminderWindows(false);
    dialog.exec();
    EnableReminderWindows(true);
}

void CPrintCommands::OnPrint()
{
    PrintRequest &request = CurrentPrintRequest();
    const int kind = m_central ? m_central->ActiveViewKind() : 0;
    CViewContainer *container = m_central ? m_central->PrintContainer() : nullptr;
    if (kind >= 6 && kind <= 8) {
        // The lists print as tables (Memo stays a choice in the dialog).
        request.style = CPrintRun::kStyleTable;
    } else {
        // The calendar views' own styles are not printed yet: their items print as Details.
        request.style = CPrintRun::kStyleDetails;
    }
    if (container) {
        request.rangeStart = container->GetFirstShownDate();
        request.rangeEnd = container->GetLastShownDate();
    }
    // A view whose own print style is built offers that style and its range first.
    if (container) {
        int style = 0;
        CDateTime start, end;
        container->GetDefaultPrintRange(style, start, end);
        if (style != 0 && CPrintRun::IsStyleBuilt(style)) {
            request.style = style;
            request.rangeStart = start;
            request.rangeEnd = end;
        }
    }
    m_frame.DoPrintJob(false, CItemKeyArray());
}

void CPrintCommands::OnPrintSelected()
{
    PrintRequest &request = CurrentPrintRequest();
    request.style = CPrintRun::kStyleMemo;
    request.flags = PrintRequest::FlagSelectedOnly;
    m_frame.DoPrintJob(true, CItemKeyArray());
}
