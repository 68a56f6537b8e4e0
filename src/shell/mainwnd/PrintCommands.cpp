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
#include "shell/mainwnd/PrintPreviewMode.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/commands/CommandTarget.h"

CPrintCommands::CPrintCommands(CCalendarDocument &document, CMainFrame &frame, ICentralArea *const &central)
    : m_document(document), m_frame(frame), m_central(central)
{
}

void CPrintCommands::SetPreviewMode(CPrintPreviewMode *preview)
{
    m_preview = preview;
    if (m_preview)
        m_preview->SetPrintHandler([this] { m_frame.DoPrintJob(false, CItemKeyArray()); });
}

namespace {
// The Page Setup commands of the styles this program prints.
int PageSetupStyle(int id)
{
    switch (id) {
    case ShellCmd::PageSetupDay:
        return 257;
    case ShellCmd::PageSetupMultiDay:
        return 258;
    case ShellCmd::PageSetupWeek:
        return 259;
    case ShellCmd::PageSetupMonth:
        return 260;
    case ShellCmd::PageSetupYear:
        return 261;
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

bool IsListKind(int kind)
{
    return kind >= 6 && kind <= 8;
}
} // namespace

int CPrintCommands::ViewPrintStyle(int viewKind)
{
    // The lists print as tables (Memo stays a choice in the dialog).
    if (IsListKind(viewKind))
        return CPrintRun::kStyleTable;
    // Day 257, Multi-day 258, Week 259, Month 260, Year 261.
    return viewKind >= 1 && viewKind <= 5 ? 256 + viewKind : CPrintRun::kStyleDetails;
}

int CPrintCommands::PreviewStyle(int id)
{
    switch (id) {
    case ShellCmd::PreviewDay:
        return 257;
    case ShellCmd::PreviewMultiDay:
        return 258;
    case ShellCmd::PreviewWeek:
        return 259;
    case ShellCmd::PreviewMonth:
        return 260;
    case ShellCmd::PreviewYear:
        return 261;
    case ShellCmd::PreviewTable:
        return CPrintRun::kStyleTable;
    case ShellCmd::PreviewDetails:
        return CPrintRun::kStyleDetails;
    case ShellCmd::PreviewMemo:
        return CPrintRun::kStyleMemo;
    default:
        return 0;
    }
}

bool CPrintCommands::Handles(int id) const
{
    // While the preview shows, its own commands and Print are its (the route's cover).
    return id == ShellCmd::Print || id == ShellCmd::PrintPreview || id == ShellCmd::PrintPreviewRun ||
           PageSetupStyle(id) != 0 || PreviewStyle(id) != 0;
}

bool CPrintCommands::OnCommand(int id)
{
    if (!Handles(id))
        return false;
    if (id == ShellCmd::Print) {
        OnPrint();
        return true;
    }
    if (id == ShellCmd::PrintPreview) {
        OnPrintPreview(0);
        return true;
    }
    if (id == ShellCmd::PrintPreviewRun) {
        StartPreview();
        return true;
    }
    if (const int style = PreviewStyle(id)) {
        OnPrintPreview(style);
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
    bool enable = m_document.GetDataFile().IsOpen() && !CPrintJobRunner::IsRunning();
    if (id == ShellCmd::PrintPreview || id == ShellCmd::PrintPreviewRun || PreviewStyle(id) != 0)
        enable = enable && m_preview != nullptr;
    ui.Enable(enable);
    return true;
}

void CPrintCommands::OnPageSetup(int styleId)
{
    CDataFile &file = m_document.GetDataFile();
    QWidget *parent = m_central ? m_central->Widget()->window() : nullptr;
    const int kind = m_central ? m_central->ActiveViewKind() : 0;
    // The lists preview neither Details nor the calendar styles.
    const bool offerPreview =
        m_preview && !(IsListKind(kind) && (styleId == CPrintRun::kStyleDetails || (styleId >= 257 && styleId <= 261)));
    TakeViewRange(CurrentPrintRequest());
    CPrintStyleDlg dialog(styleId, &file, file.IsReadOnly(), parent, offerPreview);
    EnableReminderWindows(false);
    const bool ok = dialog.exec() == QDialog::Accepted;
    EnableReminderWindows(true);
    if (ok && dialog.PreviewRequested()) {
        PrintRequest &request = CurrentPrintRequest();
        request.flags = 0;
        request.style = styleId;
        StartPreview();
    }
}

void CPrintCommands::OnPrintPreview(int styleId)
{
    if (m_preview && m_preview->IsActive())
        return;
    PrintRequest &request = CurrentPrintRequest();
    const int kind = m_central ? m_central->ActiveViewKind() : 0;
    request.style = styleId ? styleId : ViewPrintStyle(kind);
    TakeViewRange(request);
    // The calendar views preview their period; the lists, and Memo, what the view holds.
    request.flags = kind >= 1 && kind <= 5 && request.style != CPrintRun::kStyleMemo ? PrintRequest::FlagDateRange : 0;
    StartPreview();
}

void CPrintCommands::StartPreview()
{
    if (!m_preview || m_preview->IsActive() || !m_document.GetDataFile().IsOpen())
        return;
    PrintJobContext context;
    context.document = &m_document;
    context.active = m_central ? m_central->PrintContainer() : nullptr;
    context.parent = m_central ? m_central->Widget()->window() : nullptr;
    m_preview->Start(context);
}

void CPrintCommands::OnPrint()
{
    PrintRequest &request = CurrentPrintRequest();
    const int styleBefore = request.style;
    const int kind = m_central ? m_central->ActiveViewKind() : 0;
    CViewContainer *container = m_central ? m_central->PrintContainer() : nullptr;
    request.style = ViewPrintStyle(kind);
    // A view with a print style of its own offers that style first.
    if (container) {
        int style = 0;
        CDateTime start, end;
        container->GetDefaultPrintRange(style, start, end);
        if (!CPrintRun::StyleName(style).isEmpty())
            request.style = style;
    }
    TakeViewRange(request);
    // Another style starts from its own choices: "selected items only" of a Memo printed from a
    // menu must not cut a Table down to those items.
    if (request.style != styleBefore)
        request.flags = 0;
    m_frame.DoPrintJob(false, CItemKeyArray());
}

void CPrintCommands::TakeViewRange(PrintRequest &request) const
{
    CViewContainer *container = m_central ? m_central->PrintContainer() : nullptr;
    if (!container)
        return;
    request.rangeStart = container->GetFirstShownDate();
    request.rangeEnd = container->GetLastShownDate();
    // The view's own period (the month of the Month view, not the neighbouring days its grid
    // shows), which a whole-period style would otherwise widen by a page.
    int style = 0;
    CDateTime start, end;
    container->GetDefaultPrintRange(style, start, end);
    if (style != 0 && start.GetStatus() == CDateTime::valid && end.GetStatus() == CDateTime::valid) {
        request.rangeStart = start;
        request.rangeEnd = end;
    }
}

void CPrintCommands::OnPrintSelected()
{
    PrintRequest &request = CurrentPrintRequest();
    request.style = CPrintRun::kStyleMemo;
    request.flags = PrintRequest::FlagSelectedOnly;
    m_frame.DoPrintJob(true, CItemKeyArray());
}
