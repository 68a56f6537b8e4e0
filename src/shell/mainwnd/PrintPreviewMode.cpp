// Switching the main window into print preview and back, and the commands while it shows.
#include "shell/mainwnd/PrintPreviewMode.h"

#include "core/system/Messages.h"
#include "output/print/PrintPreviewBar.h"
#include "output/print/PrintPreviewView.h"
#include "output/print/PrintRequest.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QTimer>
#include <algorithm>

namespace {
// The window's commands that act on no pane, view or file: they go on while the preview shows.
bool PassesThePreview(int id)
{
    using namespace ShellCmd;
    switch (id) {
    case FullScreen:
    case CloseWindow:
    case Exit:
    case HelpTopics:
    case KeyboardShortcuts:
    case Web:
    case OnlineHelp:
    case Support:
    case Newsletter:
    case About:
    case SoundEnable:
    case SoundDisable:
    case EnableReminders:
    case MinimiseAllReminders:
    case RestoreAllReminders:
    case StopAllSounds:
        return true;
    default:
        return false;
    }
}
} // namespace

CPrintPreviewMode::CPrintPreviewMode(QWidget &window, CCommandRouter &router, QBoxLayout &column, int index,
                                     std::vector<QWidget *> makeWay)
    : m_window(window), m_router(router), m_column(column), m_index(index), m_makeWay(std::move(makeWay))
{
}

CPrintPreviewMode::~CPrintPreviewMode()
{
    End();
}

void CPrintPreviewMode::Start(const PrintJobContext &context)
{
    if (m_view)
        return; // one preview at a time
    auto *view = new CPrintPreviewView(context, CurrentPrintRequest(), &m_window);
    // The page chosen in the print dialog was for the preview it asked for: this one, and a
    // print from it.
    CurrentPrintRequest().page.reset();
    view->hide();
    QString error;
    if (!view->Start(error)) {
        // The view and its hold on the reminder windows go before anything is said.
        delete view;
        if (!error.isEmpty())
            ShowMessageBox(&m_window, true, error, MessageIcon::Warning);
        return;
    }
    m_view = view;
    m_focus = QApplication::focusWidget();
    m_hidden.clear();
    for (QWidget *w : m_makeWay)
        if (w && w->isVisibleTo(&m_window)) {
            m_hidden.emplace_back(w);
            w->hide();
        }
    m_column.insertWidget(m_index, m_view, 1);
    m_view->show();
    m_view->setFocus();
    m_router.SetCover(&m_window, this);
    emit activeChanged(true);
    connect(m_view, &CPrintPreviewView::closeRequested, this, [this] {
        // Out of the bar's own signal first: the view goes with the preview.
        QTimer::singleShot(0, this, [this] { End(); });
    });
    connect(m_view, &CPrintPreviewView::printRequested, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!m_view)
                return;
            // What is printed is what the preview showed: its style, range and page.
            const PrintRequest shown = m_view->Request();
            End();
            CurrentPrintRequest() = shown;
            if (m_print)
                m_print();
        });
    });
}

void CPrintPreviewMode::End()
{
    if (!m_view)
        return;
    m_router.RemoveCover(&m_window);
    CPrintPreviewView *view = m_view;
    m_view = nullptr;
    m_column.removeWidget(view);
    view->hide();
    // Deleting the view releases its hold on the reminder windows.
    delete view;
    for (const QPointer<QWidget> &w : m_hidden)
        if (w)
            w->show();
    m_hidden.clear();
    if (m_focus && m_focus->isVisible())
        m_focus->setFocus();
    m_focus.clear();
    emit activeChanged(false);
}

bool CPrintPreviewMode::MakesWay(QWidget *widget) const
{
    return std::find(m_makeWay.begin(), m_makeWay.end(), widget) != m_makeWay.end();
}

bool CPrintPreviewMode::IsShown(QWidget *widget) const
{
    if (!widget)
        return false;
    if (m_view && MakesWay(widget))
        return std::find(m_hidden.begin(), m_hidden.end(), widget) != m_hidden.end();
    return widget->isVisibleTo(&m_window);
}

void CPrintPreviewMode::SetShown(QWidget *widget, bool on)
{
    if (!widget)
        return;
    if (!m_view || !MakesWay(widget)) {
        widget->setVisible(on);
        return;
    }
    const auto it = std::find(m_hidden.begin(), m_hidden.end(), widget);
    if (on && it == m_hidden.end())
        m_hidden.emplace_back(widget);
    else if (!on && it != m_hidden.end())
        m_hidden.erase(it);
}

bool CPrintPreviewMode::OnCommand(int id)
{
    if (!m_view)
        return false;
    // Print prints what the preview shows.
    if (id == ShellCmd::Print)
        id = CPrintPreviewBar::CmdPrint;
    if (m_view->Bar()->Action(id))
        return m_view->OnCommand(id);
    if (PassesThePreview(id))
        return RouteCommand(m_router.RouteBehind(&m_window), id);
    return false;
}

bool CPrintPreviewMode::OnUpdateCommand(int id, CCmdUI &ui)
{
    if (!m_view)
        return false;
    const int own = id == ShellCmd::Print ? int(CPrintPreviewBar::CmdPrint) : id;
    if (m_view->Bar()->Action(own)) {
        ui.Enable(m_view->IsCommandEnabled(own));
        return true;
    }
    // The others keep their check marks and texts; only those that touch nothing hidden run.
    ui = RouteUpdate(m_router.RouteBehind(&m_window), id);
    if (!PassesThePreview(id))
        ui.Enable(false);
    return true;
}
