// The main window after the Options dialog's OK.
#include "shell/options/MainWndOptionsTarget.h"

#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "shell/tray/MainFrame.h"
#include "shell/mainwnd/CentralArea.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "toolkit/style/MenuLook.h"

#include <QApplication>
#include <QLayout>
#include <QToolBar>

namespace {

void RefreshWindowViews(CMainWnd &window)
{
    // The views keep what they read of the options: working hours, task colours.
    window.CentralArea().ReloadViewOptions();
    window.RefreshViews(true, true);
    // What shows item types without being reloaded (the details pane's type field) reads the
    // types and their gradient as it paints.
    for (QWidget *child : window.findChildren<QWidget *>())
        child->update();
}

} // namespace

CMainWndOptionsTarget::CMainWndOptionsTarget(CMainFrame &frame) : m_frame(&frame) {}

CMainWnd *CMainWndOptionsTarget::Window() const
{
    return m_frame ? m_frame->GetMainWnd() : nullptr;
}

bool CMainWndOptionsTarget::HasWindow() const
{
    return Window() != nullptr;
}

void CMainWndOptionsTarget::RefreshPaneColors()
{
    CMenuLook::Instance().UpdateColors(QApplication::palette(), LookOptions::FromProfile());
    if (CMainWnd *window = Window())
        window->RefreshLook();
}

void CMainWndOptionsTarget::LayOutPanes()
{
    if (CMainWnd *window = Window())
        if (QLayout *layout = window->layout()) {
            layout->invalidate();
            layout->activate();
        }
}

void CMainWndOptionsTarget::RebuildToolBar()
{
    // The window's own toolbar, found by its name until the window rebuilds it itself.
    CMainWnd *window = Window();
    QToolBar *bar = window ? window->findChild<QToolBar *>(QStringLiteral("toolBar")) : nullptr;
    if (!bar)
        return;
    const int edge = ToolBarIconSize(GetProfileInt(ConstName::Common, ConstName::TLI, 1) != 0);
    if (bar->iconSize() != QSize(edge, edge))
        bar->setIconSize(QSize(edge, edge));
}

void CMainWndOptionsTarget::RefreshViews()
{
    CMainWnd *window = Window();
    if (!window)
        return;
    // A print preview that shows (Options opened from the tray) stays as it is: taking the views
    // anew would end it. The panes it covers take the options once it ends.
    CPrintPreviewMode &preview = window->PreviewMode();
    if (preview.IsActive()) {
        QObject::connect(
            &preview, &CPrintPreviewMode::activeChanged, window,
            [window](bool active) {
                if (!active)
                    RefreshWindowViews(*window);
            },
            Qt::SingleShotConnection);
        return;
    }
    RefreshWindowViews(*window);
}
